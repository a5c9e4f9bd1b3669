#ifndef NORVCLI_CPMGMT_CMDPRO_ADPBBUCP_H
#define NORVCLI_CPMGMT_CMDPRO_ADPBBUCP_H

// -AdpBbuCmd: the battery backup unit's reports (status, capacity, design, properties, learn
// modes, charge time, raw gas-gauge data), its actions (learn, manufacturing sleep and seal),
// its learn schedule and its property file.

#include "CpMgmt/CmdPro/adapter/BbuRecords.h"
#include "CpMgmt/CommandProcessor.h"

#include <stddef.h>
#include <stdint.h>
#include <time.h>

class AdpBbuPo;
class Adapter;

class AdpBbuCp : public CommandProcessor {
public:
    AdpBbuCp();
    ~AdpBbuCp() override;
    bool isReport(const ParsedObject& command) const override;
    int process(CpController* context, ParsedObject* command) override;

    static CommandProcessor* create(unsigned short key);
    static ArrayList<unsigned short>* commandIds();

    enum BatteryState {
        StateMissing,
        StateOptimal,
        StateFailed,
        StateLearning,
        StateManualLearn,
        StateMicrocodeCorrupt,
        StateAboutToFail,
        StateDegradedCharging,
        StateCommunicationFailure,
        StateUnknown,
    };
    // The state the status flags of a battery of TYPE give; PRESENT is the controller's
    // battery-present flag.
    static BatteryState batteryState(uint8_t type, uint32_t flags, bool present);
    static const char* batteryStateText(BatteryState state);

    // "%d Day, %d Hour, %d Min." with the parts that are not 0, appended to TEXT.
    static void formatMinutes(uint16_t minutes, char* text, size_t size);

    // The next time weekday DAY (0 Sunday) reaches HOUR:00:00 after firmware time NOW, as a
    // firmware time: 0, or -1 when NOW lies in that very hour at minute 0 or the result does
    // not fit a firmware time.
    static int nextLearnTime(uint32_t now, uint8_t day, uint8_t hour, uint32_t* next);

    // Texts of a learn mode's retention hours ("12+", "24+", "48+") and service-life code.
    static const char* retentionText(uint8_t hours);
    static const char* serviceLifeText(uint8_t code);
    // The automatic learn mode as the reports name it.
    static const char* autoLearnModeText(uint8_t mode, bool transparentLearn);

    // Trims white space at both ends of TEXT in place.
    static void trim(char* text);
    // A property-file value: its leading decimal digits, 0 with *VALUE set, or -1 when it does
    // not start with a digit or the digits exceed MAX (never cut to fit).
    static int propertyValue(const char* text, uint32_t max, uint32_t* value);

private:
    struct CachedRecord {
        bool read;
        uint8_t bytes[64];
    };

    int sendDcmd(uint32_t opcode, void* buffer, CpController* context);
    // The status, design and properties records are read once per run (the properties again
    // after a write); a failed read is not kept, so the next report reads the record again. The
    // result is the firmware status of the read.
    int readRecord(CpController* context, uint32_t opcode, const uint8_t** bytes);
    // The properties, status and design records: 0, or -1 after the failure report of the first
    // that could not be read.
    int readSettingRecords(CpController* context, const uint8_t** properties, const uint8_t** status,
                           const uint8_t** design);
    void failureReport(CpController* context, uint32_t opcode, int status, const char* text);
    void logFailure(uint32_t opcode, int status);
    uint8_t adapterNumber(CpController* context) const;
    Adapter* reachAdapter(CpController* context, uint8_t adapter);
    int getBatteryType(CpController* context, uint8_t* type);

    int showStatus(CpController* context, AdpBbuPo* po);
    // 0, or the status of the design mode's reads, after the whole status is printed.
    int printStatus(CpController* context, AdpBbuPo* po, const uint8_t* status, const uint8_t* design);
    int printDesignMode(CpController* context);
    int showCapacity(CpController* context, AdpBbuPo* po);
    int showDesignInfo(CpController* context, AdpBbuPo* po);
    int showProperties(CpController* context, AdpBbuPo* po);
    int showModes(CpController* context, AdpBbuPo* po);
    // The learn-mode list: 0 with *LIST (owned by the caller) and *ENTRIES, the entries it
    // holds; else the low 8 bits of the failed read's status, or 255 without memory.
    int readModeList(CpController* context, uint8_t** list, uint32_t* entries);
    void printModes(const uint8_t* list, uint32_t entries);
    int showChargeTime(CpController* context, AdpBbuPo* po);
    int getGgEepData(CpController* context, AdpBbuPo* po);
    int runBatteryAction(CpController* context, AdpBbuPo* po);

    int scheduleLearn(CpController* context, AdpBbuPo* po);
    void printLearnSchedule(const uint8_t* properties, const uint8_t* design);
    int getFirmwareTime(CpController* context, uint32_t* seconds);
    int setPropertiesFromFile(CpController* context, AdpBbuPo* po);

    uint8_t bbuPresent_;
    CachedRecord status_;
    CachedRecord design_;
    CachedRecord properties_;
};

#endif
