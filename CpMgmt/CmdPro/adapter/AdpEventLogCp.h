#ifndef NORVCLI_CPMGMT_CMDPRO_ADEVLGCP_H
#define NORVCLI_CPMGMT_CMDPRO_ADEVLGCP_H

// -AdpEventLog: the event log's sequence numbers, its clear, and copies of its events into a text
// file (since a landmark of the log, the newest n, or the consistency-check inconsistencies of
// logical drives). The event record and its text form are here too.

#include "CpMgmt/CommandProcessor.h"

#include <stdint.h>

class Adapter;
class AdpEventLogPo;
class FileHandle;

// Event records as the firmware lists them.
namespace evrec {
enum : uint32_t {
    Size = 256,
    Sequence = 0,
    Time = 4,
    Code = 8,
    Locale = 12,
    Class = 15,
    ArgType = 16,
    Args = 32,
    ArgsSize = 96,
    Description = 128,
};
}
namespace evlist {
enum : uint32_t { Count = 0, Records = 8, ChunkRecords = 128 };
}

class AdpEventLogCp : public CommandProcessor {
public:
    AdpEventLogCp() : noMatch_(1), refused_(false) {}
    bool isReport(const ParsedObject& command) const override;
    int process(CpController* context, ParsedObject* command) override;

    static CommandProcessor* create(unsigned short key);
    static ArrayList<unsigned short>* commandIds();

    // The text block of one 256-byte event record; 0, or -1 at the first line that could not be
    // written (the lines before it stay in the file).
    static int writeEvent(const uint8_t* record, FileHandle* file);
    static int writeDriveAddress(const uint8_t* at, FileHandle* file);
    static int writeLdTarget(const uint8_t* at, FileHandle* file);

private:
    int clearLog(CpController* context, AdpEventLogPo* command);
    int showLogInfo(CpController* context, AdpEventLogPo* command);
    int writeEvents(CpController* context, AdpEventLogPo* command, uint8_t subCommand);
    int writeLatestEvents(CpController* context, AdpEventLogPo* command);
    int writeCcInconsistencies(CpController* context, AdpEventLogPo* command);
    // Notes an event that passes the severity filter.
    bool passesFilter(const uint8_t* record, uint8_t mask);

    int32_t noMatch_;
    // The sub-command ended with its own -1 after a request the firmware refused, whose
    // description follows the failure line.
    bool refused_;
};

#endif
