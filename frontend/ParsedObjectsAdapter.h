/*
 * Declares the parsed objects that carry one controller-level command's options from its parser to
 * its processor. Commands with nothing beyond the code and the adapter use PlainParsedObject,
 * whose clone rebuilds them from those two values. Every other class keeps fields set by its
 * constructor, and its clone feeds them back through it. Absent options travel as sentinel values
 * chosen per field, such as 255, 0xFFFF or an all-zero start time, so readers compare against
 * those. The controller-count and version objects answer null from clone instead of a copy.
 */
#ifndef NORVCLI_FRONTEND_PARSEDOBJECTSADAPTER_H
#define NORVCLI_FRONTEND_PARSEDOBJECTSADAPTER_H

// Parsed objects of the controller-level commands, and of the version, help, count and
// enclosure commands.

#include <stdint.h>
#include <time.h>

#include "ParsedObjectBases.h"

// This class and the plain ones down to ObjNumberParsedObject add nothing of their own. The
// inherited constructor takes the code and adapter, and PlainParsedObject's clone builds a Self,
// so each clone keeps its exact class.
class AdpShutDownParsedObject : public PlainParsedObject<AdpShutDownParsedObject> {
public:
    using PlainParsedObject::PlainParsedObject;
};

class PhyErrCtParsedObject : public PlainParsedObject<PhyErrCtParsedObject> {
public:
    using PlainParsedObject::PlainParsedObject;
};

class AdpAllInOneLogParsedObject : public PlainParsedObject<AdpAllInOneLogParsedObject> {
public:
    using PlainParsedObject::PlainParsedObject;
};

class AdpGetPciInfoParsedObject : public PlainParsedObject<AdpGetPciInfoParsedObject> {
public:
    using PlainParsedObject::PlainParsedObject;
};

class AdpDowngradeParsedObject : public PlainParsedObject<AdpDowngradeParsedObject> {
public:
    using PlainParsedObject::PlainParsedObject;
};

class AdpRestartParsedObject : public PlainParsedObject<AdpRestartParsedObject> {
public:
    using PlainParsedObject::PlainParsedObject;
};

class AdpAllInfoParsedObject : public PlainParsedObject<AdpAllInfoParsedObject> {
public:
    using PlainParsedObject::PlainParsedObject;
};

class AdpCacheFlushParsedObject : public PlainParsedObject<AdpCacheFlushParsedObject> {
public:
    using PlainParsedObject::PlainParsedObject;
};

class AdpFacDefSetPo : public PlainParsedObject<AdpFacDefSetPo> {
public:
    using PlainParsedObject::PlainParsedObject;
};

// ENCINFO or ENCSTATUS, as typed.
class EncInfoParsedObject : public PlainParsedObject<EncInfoParsedObject> {
public:
    using PlainParsedObject::PlainParsedObject;
};

// LDGETNUM or PDGETNUM, as typed.
class ObjNumberParsedObject : public PlainParsedObject<ObjNumberParsedObject> {
public:
    using PlainParsedObject::PlainParsedObject;
};

// The dispatcher answers the controller count itself, for no adapter in particular.
class AdpCountParsedObject : public ParsedObject {
public:
    // Adapter 255, since the object targets no controller.
    explicit AdpCountParsedObject(uint16_t commandId) : ParsedObject(commandId, 255) {}
    // Answers null instead of a copy.
    ParsedObject* clone() const override { return 0; }
};

// Carries a mode and a connector list held by value.
class MuxModeParsedObject : public ParsedObject {
public:
    // The connector-list entry that stands for every connector.
    static constexpr uint8_t kAllConnectors = 255;

    // An entry 255 in connectors stands for all connectors; null gives an empty list.
    MuxModeParsedObject(uint16_t commandId, uint16_t mode, const ArrayList<unsigned char>* connectors, uint8_t adapter);
    ParsedObject* clone() const override;

    uint16_t getMode() const { return mode_; }
    uint8_t getConnectorCount() const { return connectors_.getCount(); }
    // 255 for an index at or past the end.
    uint8_t getConnectorAt(uint8_t index) const;

private:
    uint16_t mode_;
    // Held by value with capacity 4 and filled by copying, so no pointer to the caller's list is
    // kept.
    ArrayList<unsigned char> connectors_;
};

// One operation value with the adapter; the clone rebuilds the object from these two.
class PdMappingParsedObject : public ParsedObject {
public:
    PdMappingParsedObject(uint16_t commandId, uint16_t operation, uint8_t adapter)
        : ParsedObject(commandId, adapter), operation_(operation) {}
    ParsedObject* clone() const override;

    uint16_t getOperation() const { return operation_; }

private:
    uint16_t operation_;
};

// Carries a sub-command, a mode, a delay, a start time and an optional list of excluded logical
// drives.
class AdpCCSchedParsedObject : public ParsedObject {
public:
    // The start time is taken only when its year is set; the excluded list only when it holds
    // at least one logical drive.
    AdpCCSchedParsedObject(uint16_t commandId, int32_t subCommand, int32_t mode, int32_t delay,
                           const struct tm* startTime, const ArrayList<unsigned char>* excludedLds, uint8_t adapter);
    ParsedObject* clone() const override;
    ~AdpCCSchedParsedObject() override;

    int32_t getSubCommand() const { return subCommand_; }
    int32_t getMode() const { return mode_; }
    int32_t getDelay() const { return delay_; }
    const struct tm* getStartTime() const { return &startTime_; }
    // Null when no excluded drive was given or the given list was empty; otherwise a list this
    // object owns.
    const ArrayList<unsigned char>* getExcludedLdList() const { return excludedLds_; }

private:
    int32_t subCommand_;
    int32_t mode_;
    int32_t delay_;
    struct tm startTime_;
    // Owned: the destructor deletes it and clone makes a fresh copy.
    ArrayList<unsigned char>* excludedLds_;
};

// A file name and a write flag. The name is held as a string copy, so the caller's string need not
// outlive the object.
class AdpSettingsPo : public ParsedObject {
public:
    AdpSettingsPo(uint16_t commandId, const string& fileName, uint8_t write, uint8_t adapter)
        : ParsedObject(commandId, adapter), fileName_(fileName), write_(write) {}
    ParsedObject* clone() const override;

    string getFileName() const { return fileName_; }
    uint8_t isWrite() const { return write_; }

private:
    string fileName_;
    uint8_t write_;
};

class ShowSummaryPo : public ParsedObject {
public:
    ShowSummaryPo(uint16_t commandId, const string& fileName, uint8_t fileGiven, uint8_t adapter)
        : ParsedObject(commandId, adapter), fileGiven(fileGiven), fileName_(fileName) {}
    ParsedObject* clone() const override;

    string getFileName() const { return fileName_; }

    // Public field, passed through clone together with the file name.
    uint8_t fileGiven;

private:
    string fileName_;
};

class AdAECPo : public ParsedObject {
public:
    // The parameters come in a different order from the declared fields; clone must pass them in
    // this parameter order, not in field order.
    AdAECPo(uint16_t commandId, uint8_t subCommand, int32_t numEvents, uint8_t captureMode, int32_t filterMask,
            uint8_t group, const string& fileName, uint8_t adapter)
        : ParsedObject(commandId, adapter), fileName_(fileName), subCommand_(subCommand), captureMode_(captureMode),
          group_(group), numEvents_(numEvents), filterMask_(filterMask) {}
    ParsedObject* clone() const override;

    string getFileName() const { return fileName_; }
    uint8_t getSubCommand() const { return subCommand_; }
    int32_t getNumEvents() const { return numEvents_; }
    uint8_t getCaptureMode() const { return captureMode_; }
    int32_t getFilterMask() const { return filterMask_; }
    uint8_t getGroup() const { return group_; }

private:
    string fileName_;
    uint8_t subCommand_;
    uint8_t captureMode_;
    uint8_t group_;
    int32_t numEvents_;
    int32_t filterMask_;
};

// A phy number and a speed for one controller.
class AdpPhySetLinkSpeedParsedObject : public ParsedObject {
public:
    AdpPhySetLinkSpeedParsedObject(uint16_t commandId, uint8_t phy, uint8_t speed, uint8_t adapter)
        : ParsedObject(commandId, adapter), phy_(phy), speed_(speed) {}
    ParsedObject* clone() const override;

    uint8_t getPhy() const { return phy_; }
    uint8_t getSpeed() const { return speed_; }

private:
    uint8_t phy_;
    uint8_t speed_;
};

// One speed value for one controller.
class PciLinkSpeedParsedObject : public ParsedObject {
public:
    PciLinkSpeedParsedObject(uint16_t commandId, uint8_t speed, uint8_t adapter)
        : ParsedObject(commandId, adapter), speed_(speed) {}
    ParsedObject* clone() const override;

    uint8_t getSpeed() const { return speed_; }

private:
    uint8_t speed_;
};

// Derives from the all-info object rather than from ParsedObject directly, so it can also be
// treated as that type.
class AdpPhyInfoParsedObject : public AdpAllInfoParsedObject {
public:
    AdpPhyInfoParsedObject(uint16_t commandId, uint8_t phy, uint8_t adapter)
        : AdpAllInfoParsedObject(commandId, adapter), phy_(phy) {}
    // Overridden so that phy_ survives copying. The inherited PlainParsedObject clone would build
    // a plain AdpAllInfoParsedObject and drop it.
    ParsedObject* clone() const override;

    uint8_t getPhy() const { return phy_; }

private:
    uint8_t phy_;
};

// A firmware file name, three flags and a firmware type.
class AdpFwFlashPo : public ParsedObject {
public:
    // The adapter stands before the firmware type.
    AdpFwFlashPo(uint16_t commandId, const string& fileName, uint8_t resetNow, uint8_t noSigChk, uint8_t noVerChk,
                 uint8_t adapter, uint8_t fwType)
        : ParsedObject(commandId, adapter), fileName_(fileName), fwType_(fwType), resetNow_(resetNow),
          noSigChk_(noSigChk), noVerChk_(noVerChk) {}
    ParsedObject* clone() const override;

    string getFileName() const { return fileName_; }
    uint8_t isResetNow() const { return resetNow_; }
    uint8_t isNoSigChk() const { return noSigChk_; }
    uint8_t isNoVerChk() const { return noVerChk_; }
    uint8_t getFwType() const { return fwType_; }

private:
    string fileName_;
    uint8_t fwType_;
    uint8_t resetNow_;
    uint8_t noSigChk_;
    uint8_t noVerChk_;
};

// One property setting with up to two values and two PERFMODE tuning limits; the constructor the
// parser calls decides which fields hold 255.
class AdpPropertyPo : public ParsedObject {
public:
    // The fields a form does not take are 255.
    AdpPropertyPo(uint16_t commandId, uint16_t propertyId, int32_t value, uint8_t adapter);
    AdpPropertyPo(uint16_t commandId, uint16_t propertyId, int32_t value, int32_t secondValue, uint8_t adapter);
    // The full form: both shorter forms delegate to it, and clone calls it.
    AdpPropertyPo(uint16_t commandId, uint16_t propertyId, int32_t value, uint8_t maxFlushLines, int32_t secondValue,
                  uint8_t maxPdLatencyMs, uint8_t adapter);
    ParsedObject* clone() const override;

    uint16_t getPropertyId() const { return propertyId_; }
    int32_t getValue() const { return value_; }
    uint8_t getMaxFlushLines() const { return maxFlushLines_; }
    int32_t getSecondValue() const { return secondValue_; }
    uint8_t getMaxPdLatencyMs() const { return maxPdLatencyMs_; }
    // Which tuning value of PERFMODE was typed: 255 is a value a user can type, so it cannot
    // also stand for "not given".
    enum : uint8_t { kOrderedIosGiven = 1, kLatencyGiven = 2 };
    // Takes a bit mask of kOrderedIosGiven and kLatencyGiven; for example, 3 marks both values as
    // typed.
    void setTuningGiven(uint8_t given) { tuningGiven_ = given; }
    bool isOrderedIosGiven() const { return (tuningGiven_ & kOrderedIosGiven) != 0; }
    bool isLatencyGiven() const { return (tuningGiven_ & kLatencyGiven) != 0; }

private:
    uint16_t propertyId_;
    int32_t value_;
    uint8_t maxFlushLines_;
    int32_t secondValue_;
    uint8_t maxPdLatencyMs_;
    // 0 by default, so an object built without setTuningGiven reports neither tuning value as
    // typed.
    uint8_t tuningGiven_ = 0;
};

// One operation value with the adapter.
class AdpBiosParsedObject : public ParsedObject {
public:
    AdpBiosParsedObject(uint16_t commandId, uint16_t operation, uint8_t adapter)
        : ParsedObject(commandId, adapter), operation_(operation) {}
    ParsedObject* clone() const override;

    uint16_t getOperation() const { return operation_; }

private:
    uint16_t operation_;
};

// One operation value with the adapter.
class AdpAutoRbldParsedObject : public ParsedObject {
public:
    AdpAutoRbldParsedObject(uint16_t commandId, uint16_t operation, uint8_t adapter)
        : ParsedObject(commandId, adapter), operation_(operation) {}
    ParsedObject* clone() const override;

    uint16_t getOperation() const { return operation_; }

private:
    uint16_t operation_;
};

// Carries a sub-command, a severity mask, a count of latest events, logical drives, an append flag
// and the output file name.
class AdpEventLogPo : public ParsedObject {
public:
    // A non-null list is copied even when empty.
    AdpEventLogPo(uint16_t commandId, const string& fileName, uint8_t subCommand, uint8_t severityMask,
                  uint16_t latestCount, const ArrayList<unsigned char>* lds, uint8_t append, uint8_t adapter);
    ParsedObject* clone() const override;
    ~AdpEventLogPo() override;

    string getFileName() const { return fileName_; }
    uint8_t getSubCommand() const { return subCommand_; }
    uint8_t getSeverityMask() const { return severityMask_; }
    uint8_t isAppend() const { return append_; }
    uint16_t getLatestCount() const { return latestCount_; }
    const ArrayList<unsigned char>* getLdList() const { return lds_; }

private:
    string fileName_;
    uint8_t subCommand_;
    uint8_t severityMask_;
    uint8_t append_;
    uint16_t latestCount_;
    // Owned by this object; null when the parser gave no list, so readers test for null.
    ArrayList<unsigned char>* lds_;
    // Whether a copy was made of this object already.
    mutable bool copied_;
};

// The sub-commands the battery command processor branches on.
enum BbuSubCommand : uint8_t {
    // Numbered from 1 with no gaps, so 0 names no sub-command.
    BBU_GET_STATUS = 1,
    BBU_GET_CAPACITY = 2,
    BBU_GET_DESIGN = 3,
    BBU_LEARN = 4,
    BBU_GET_PROPERTIES = 5,
    BBU_SET_PROPERTIES = 6,
    BBU_MFG_SLEEP = 7,
    BBU_MFG_SEAL = 8,
    BBU_GET_GG_EEP_DATA = 9,
    BBU_FULL_REPORT = 10,
    BBU_GET_MODES = 11,
    BBU_SCHEDULE_LEARN = 12,
};

// Learn-schedule modes of -ScheduleLearn.
enum BbuScheduleMode : uint8_t { BBU_SCHEDULE_DISABLE = 1, BBU_SCHEDULE_INFO = 2, BBU_SCHEDULE_START = 3 };

// Day names by day value (0 Sunday to 6 Saturday); the learn schedule prints them too.
extern const char* const kBbuDayNames[7];

// Size of the battery learn start-time record: 0xFFFF, two zero bytes, the hour, three zero bytes.
const int BBU_START_TIME_SIZE = 8;
// Index of the hour byte. The 0xFFFF takes bytes 0 and 1 and the two zero bytes take 2 and 3, so
// the hour sits at 4, followed by zero bytes 5 to 7.
const int BBU_START_TIME_HOUR = 4;

// Carries a battery sub-command, a file, an offset, a byte count, a learn-schedule mode with its
// start record, and a day.
class AdpBbuPo : public ParsedObject {
public:
    // The adapter stands sixth. startTime points to BBU_START_TIME_SIZE bytes.
    AdpBbuPo(uint16_t commandId, const string& fileName, uint8_t subCommand, int32_t offset, int32_t numBytes,
             uint8_t adapter, uint8_t scheduleLearnMode, const uint8_t* startTime, uint8_t day);
    ParsedObject* clone() const override;

    string getFileName() const { return fileName_; }
    uint8_t getSubCommand() const { return subCommand_; }
    int32_t getOffset() const { return offset_; }
    int32_t getNumBytes() const { return numBytes_; }
    const uint8_t* getStartTime() const { return startTime_; }
    uint8_t getScheduleLearnMode() const { return scheduleLearnMode_; }

    // Public field; clone passes it as the last constructor argument.
    uint8_t day; // 0 Sunday to 6 Saturday, 255 none

private:
    string fileName_;
    uint8_t subCommand_;
    int32_t offset_;
    int32_t numBytes_;
    uint8_t scheduleLearnMode_;
    // The object's own copy of the record, all zero when none was given.
    uint8_t startTime_[BBU_START_TIME_SIZE];
};

// Carries an operation, a logical drive and a drive list shared with the other objects of its
// line.
class AdpBootDriveParsedObject : public ParsedObject {
public:
    AdpBootDriveParsedObject(uint16_t commandId, ArrayList<EnclSlotId*>* drives, uint16_t operation, uint8_t adapter)
        : ParsedObject(commandId, adapter), operation_(operation), ld_(255), drives_(drives) {}
    ParsedObject* clone() const override;

    uint16_t getOperation() const { return operation_; }
    uint8_t getLd() const { return ld_; }
    // The constructor leaves ld_ at 255; clone copies it through this setter.
    void setLd(uint8_t ld) { ld_ = ld; }
    ArrayList<EnclSlotId*>* getPhysDrvList() const { return drives_.get(); }

private:
    uint16_t operation_;
    uint8_t ld_;
    // Counts this object as one holder of the list; the last holder destroyed frees the list and
    // its drives.
    SharedDriveList drives_;
};

// The controller date and time a command gives or asks for.
struct AdpDateTime {
    uint16_t year; // 0xFFFF: no date given
    uint8_t month;
    uint8_t day;
    uint8_t hour; // 255: no time given
    uint8_t minute;
    uint8_t second;
};

// Holds one AdpDateTime by value, which defaults to no date and no time when none is given.
class AdpTimeParsedObject : public ParsedObject {
public:
    AdpTimeParsedObject(uint16_t commandId, const AdpDateTime* dateTime, uint8_t adapter);
    ParsedObject* clone() const override;

    // 1 without touching out when no date was given; else fills out and answers 0.
    int getDateTime(AdpDateTime* out) const;

private:
    // The constructor copies the whole record, so the clone's record is independent of the source.
    AdpDateTime dateTime_;
};

// Carries only a file name.
class AdpSetVerifyPo : public ParsedObject {
public:
    AdpSetVerifyPo(uint16_t commandId, const string& fileName, uint8_t adapter)
        : ParsedObject(commandId, adapter), fileName_(fileName) {}
    ParsedObject* clone() const override;

    string getFileName() const { return fileName_; }

private:
    string fileName_;
};

// Carries an operation, a value and a start time that stays all zero when absent.
class AdpPrParsedObject : public ParsedObject {
public:
    // The start time is taken only when its year is set.
    AdpPrParsedObject(uint16_t commandId, uint16_t operation, uint16_t value, const struct tm* startTime,
                      uint8_t adapter);
    ParsedObject* clone() const override;

    uint16_t getOperation() const { return operation_; }
    uint16_t getValue() const { return value_; }
    const struct tm* getStartTime() const { return &startTime_; }

private:
    uint16_t operation_;
    uint16_t value_;
    struct tm startTime_;
};

// Carries one duration value.
class AdpDiagParsedObject : public ParsedObject {
public:
    AdpDiagParsedObject(uint16_t commandId, int32_t duration, uint8_t adapter)
        : ParsedObject(commandId, adapter), duration_(duration) {}
    ParsedObject* clone() const override;

    int32_t getDuration() const { return duration_; }

private:
    int32_t duration_;
};

// Carries only a sub-command.
class AdpTTYLogPo : public ParsedObject {
public:
    AdpTTYLogPo(uint16_t commandId, uint8_t subCommand, uint8_t adapter)
        : ParsedObject(commandId, adapter), subCommand_(subCommand) {}
    ParsedObject* clone() const override;

    uint8_t getSubCommand() const { return subCommand_; }

private:
    uint8_t subCommand_;
};

// Carries a sub-command, an option kind, an interval and an output file name.
class PerfMonParsedObject : public ParsedObject {
public:
    PerfMonParsedObject(uint16_t commandId, uint8_t subCommand, uint8_t optionKind, uint16_t interval,
                        const string& fileName, uint8_t adapter)
        : ParsedObject(commandId, adapter), subCommand_(subCommand), optionKind_(optionKind), interval_(interval),
          fileName_(fileName) {}
    ParsedObject* clone() const override;

    uint8_t getSubCommand() const { return subCommand_; }
    uint8_t getOptionKind() const { return optionKind_; }
    uint16_t getInterval() const { return interval_; }
    string getFileName() const { return fileName_; }

private:
    uint8_t subCommand_;
    uint8_t optionKind_;
    uint16_t interval_;
    string fileName_;
};

// Carries one component value.
class CliVersionPo : public ParsedObject {
public:
    CliVersionPo(uint16_t commandId, uint8_t component, uint8_t adapter)
        : ParsedObject(commandId, adapter), component_(component) {}
    ParsedObject* clone() const override;

    uint8_t getComponent() const { return component_; }

private:
    uint8_t component_;
};

// Version and help run without controllers: never copied per controller.
class AppVersionParsedObject : public ParsedObject {
public:
    // The topic is kept as a string copy.
    AppVersionParsedObject(uint16_t commandId, const string& topic, uint8_t adapter)
        : ParsedObject(commandId, adapter), topic_(topic) {}
    // Answers null, like the controller-count object.
    ParsedObject* clone() const override { return 0; }

    string getTopic() const { return topic_; }

private:
    string topic_;
};

#endif
