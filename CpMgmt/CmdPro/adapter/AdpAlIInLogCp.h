#ifndef NORVCLI_CPMGMT_CMDPRO_ADALILOGCP_H
#define NORVCLI_CPMGMT_CMDPRO_ADALILOGCP_H

// -AdpAlILog: the one-shot report of a controller for a support request. Host facts, the
// controller's identity, limits, properties and battery, every device, every logical drive, the
// whole event history and the firmware terminal log, in one pass.

#include "controller/Controller.h"
#include "CpMgmt/CommandProcessor.h"
#include "core/CppStr.h"

#include <stddef.h>
#include <stdint.h>
#include <time.h>

class Controller;
class RaidManager;
class WalkFailure;

class AdpAlIInLogCp : public CommandProcessor {
public:
    static const size_t kInfoSize = kControllerInfoSize;
    static const size_t kBatterySize = 64;
    static const size_t kEventTimeSize = 100;
    static const size_t kLineSize = 80;

    AdpAlIInLogCp();
    bool isReport(const ParsedObject&) const override { return true; }
    int process(CpController* context, ParsedObject* command) override;

    static CommandProcessor* create(unsigned short key);
    static ArrayList<unsigned short>* commandIds();

    // The time text of an event time stamp into TEXT (kEventTimeSize bytes): a date, or
    // days:hours:minutes since boot, each followed by a blank.
    static void formatEventTime(uint32_t stamp, char* text);
    static bool isLeapYear(int year);
    // The "Date/Time:" line of a local time (12-hour clock, AM/PM) into LINE (kLineSize bytes).
    static void formatDateTimeLine(const struct tm& local, char* line);
    // MB of BLOCKS of SECTORSIZE bytes (0 counts as 512).
    static uint64_t sizeInMb(uint64_t blocks, uint16_t sectorSize);
    // Blocks of redundancy of a whole logical drive of SIZE blocks at LEVEL with DRIVES per span.
    static uint64_t redundantBlocks(uint8_t level, uint8_t drives, uint8_t spans, uint64_t size);
    // The strip-size line's value: the code and half of 2 to its power in KB.
    static string stripSizeText(uint8_t code);
    // The RAID levels of the controller information's level bytes, blank-separated, "NONE" for none.
    static string raidLevelText(uint8_t levels, uint8_t layout);
    // One event line of the history: EVENT (256 bytes) shown with SEQUENCE.
    static string eventLine(const uint8_t* event, uint32_t sequence);

private:
    void printAdapterReport(CpController* context, uint8_t adapter, WalkFailure* failure);
    void printControllerSections();
    void printBattery();
    int printDeviceInformation(CpController* context, uint8_t adapter);
    int printDefectCounts(CpController* context, uint8_t target, uint8_t adapter);
    int printLogicalDrives(CpController* context, uint8_t adapter);
    void printRedundantSpace(const uint8_t* ld);
    int printLdDeviceIds(uint8_t targetId, uint8_t adapter);
    int printNvramEventHistory(CpController* context, uint8_t adapter);
    // 0, or the status of the read that ended the log.
    int printTermLog(Controller* controller, uint8_t adapter);
    uint16_t ldSectorSize(uint8_t targetId);

    RaidManager* manager_;
    uint8_t info_[kInfoSize];
    uint8_t battery_[kBatterySize];
    uint8_t design_[kBatterySize];
    // The statuses of the two battery reads: a record that was not read is not shown as one.
    int batteryStatus_ = 0;
    int designStatus_ = 0;
};

#endif
