// -AdpGetProp and -AdpSetProp: one controller property, named by its id. Most properties are
// fields of the controller-properties record, which the adapter caches: a set changes the cached
// record and writes it back once at the end, only when every step succeeded. The property table
// below holds, per id, how to read and show it and how to write it and say so.
#include "CpMgmt/CmdPro/common/AdapterCpSupport.h"
#include "CpMgmt/CmdPro/common/WalkFailure.h"
#include "CpMgmt/CmdPro/common/CpKeys.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "CpMgmt/CmdPro/common/WriteBackCheck.h"
#include "CpMgmt/CommandProcessor.h"
#include "CpMgmt/CpController.h"
#include "controller/Opcodes.h"
#include "core/CtMessage.h"
#include "core/FirmwareStatusTexts.h"
#include "core/Logs.h"
#include "core/MessageCatalog.h"
#include "frontend/ParsedObjectsAdapter.h"
#include "frontend/TokenCodes.h"
#include "raid/adapter/Adapter.h"
#include "raid/adapter/AdapterRecords.h"

#include <stdio.h>
#include <string.h>

// Reads or writes one controller property chosen by id. process copies the controller information
// into a Job, applies the power-saving and emergency-spare gates, finds the id's row in
// kProperties and runs its get or set path. A row names either a typed Adapter reader or writer
// with a message and wording, or a branch function that does its own work. A set loads the
// properties, lets the row change them and saves them only on success, then prints Job::text.
// Job::endNow lets a branch end the command with its own line.
class AdpPropertyCp : public CommandProcessor {
public:
    bool isReport(const ParsedObject& command) const override {
        return command.getCommandId() == TOKEN_GET_ADPPROPERTY;
    }
    int process(CpController* context, ParsedObject* command) override;
    static CommandProcessor* create(unsigned short key) { return createForAcceptedKey<AdpPropertyCp>(key); }
    static ArrayList<unsigned short>* commandIds() {
        return newCodeList({TOKEN_SET_ADPPROPERTY, TOKEN_GET_ADPPROPERTY});
    }
};

namespace {

CpRegistration<AdpPropertyCp> gAdpPropertyCpRegistration;

// This source name goes to AppLog and to checkWriteBackPossible.
const char* const kLogSource = "CpMgmt/CmdPro/AdPropCp";

enum : unsigned int {
    MsgGetFailed = 0x31c11,
    MsgSetSuccess = 0x31c12,
    MsgSetFailed = 0x31c13,
    MsgAlarm = 0x31c0d,
    MsgCoercion = 0x31c0a,
    MsgBackplane = 0x31c15,
    MsgLoadBalance = 0x36059,
    MsgPiNotSupported = 0x31f0b,
    MsgSpinDownNotSupported = 0x36117,
    MsgWriteBackNotPossible = 0x36081,
    MsgWriteBackPossible = 0x36082,
    MsgPowerSavingPolicy = 0x36505,
    MsgPowerSavingTime = 0x36507,
    MsgDpm = 0x3720c,
    MsgOperationNotSupported = 0x37215,
};

// These ids have no token constant; the alarm, NCQ and auto-enhanced-import rows use them.
const uint16_t kAlarm = 284;
const uint16_t kNcq = 4176;
const uint16_t kAutoEnhancedImport = 4177;

// The performance tuning is written in the units each OEM's firmware counts: latency in steps of
// 25 ms for OEM 2, ordered I/Os in tens for the others.
const int32_t kLatencyOemId = 2;
const int kLatencyStep = 25;
const int kOrderedIoStep = 10;
// Both outputs of getPerfModeTuning are preset to this before the call.
const uint8_t kNotGiven = 255;

// These bounds are inclusive: 30 and 1440 are accepted, 29 and 1441 are not.
const uint16_t kMinSpinDownMinutes = 30;
const uint16_t kMaxSpinDownMinutes = 1440;

// In the default options, all-ones means power saving is off, and bit 6 must be set before a
// disable schedule is allowed.
const uint8_t kPowerSavingsDisabled = 0xFF;
const uint8_t kPowerSavingScheduleBit = 1u << 6;
// These are policy codes. Asking for 2 on a controller without the capability in
// kMaxWithoutCaching sends 6 instead.
const uint8_t kPolicyMaximum = 2;
const uint8_t kPolicyMaximumWithoutCaching = 6;

// Capability bits of the controller information the command tests itself.
struct InfoBit {
    // offset indexes Job::info and bit picks the bit in that byte; has() returns that bit.
    uint32_t offset;
    int bit;
};
const InfoBit kLdPowerSaving = {info::LdOps + 1, 4};
const InfoBit kMaxWithoutCaching = {info::LdOps + 1, 5};
const InfoBit kEmergencySpare = {info::ExtendedCaps + 1, 0};
const InfoBit kPerfTuning = {info::ExtendedCaps + 1, 5};
const InfoBit kSsdPatrolRead = {info::ExtendedCaps + 1, 6};

// What one call works with.
struct Job {
    CpController* context;
    Adapter* adapter;
    const AdpPropertyPo* po;
    uint8_t number; // the adapter number of the messages
    // It is filled only by readOemId on the perf-mode paths and stays 0 otherwise.
    int32_t oemId;
    // This copy of the controller information record is read once in process, before any branch
    // runs.
    uint8_t info[info::Size];
    bool endNow;    // the command ends at once with -1: no failure line, nothing written
    // It is written by writeAndSay or by a set branch, printed only after saveProperties succeeds,
    // and snprintf limits it to 255 characters.
    char text[256]; // the set path's success text

    // For example, has(kPerfTuning) tests bit 5 of info[ExtendedCaps + 1].
    bool has(const InfoBit& b) const { return (info[b.offset] >> b.bit) & 1; }
    uint32_t value() const { return static_cast<uint32_t>(po->getValue()); }
    // It prints the line and sets endNow, so process returns -1 without its generic failure
    // message.
    int refuse(const char* line) {
        CtMessage::print(MSG_TEXT, line);
        endNow = true;
        return -1;
    }
};

// Reading and writing one field through the adapter, whatever width its operation takes.
typedef int (*Reader)(Adapter*, uint32_t*);
typedef int (*Writer)(Adapter*, uint32_t);

// Adapts a typed getter to Reader. T is widened into *out only on success, and *out is left alone
// otherwise.
template <class T, int (Adapter::*Get)(T*)>
int readField(Adapter* a, uint32_t* out) {
    T v = 0;
    int status = (a->*Get)(&v);
    if (status == 0)
        *out = static_cast<uint32_t>(v);
    return status;
}

// The value is cut to the field's width here; the parser has already kept it within the range
// the field holds.
template <class T, int (Adapter::*Set)(const T*)>
int writeByPointer(Adapter* a, uint32_t value) {
    T v = static_cast<T>(value);
    return (a->*Set)(&v);
}

// This does the same as writeByPointer, for setters that take the value itself.
template <class T, int (Adapter::*Set)(T)>
int writeByValue(Adapter* a, uint32_t value) {
    return (a->*Set)(static_cast<T>(value));
}

// These shorthands name an Adapter member inside a table row and are undefined again right after
// the table.
#define READ(T, NAME) &readField<T, &Adapter::NAME>
#define WRITE_P(T, NAME) &writeByPointer<T, &Adapter::NAME>
#define WRITE_V(T, NAME) &writeByValue<T, &Adapter::NAME>

// How a value shows: as a number, or as one of two words chosen by whether it is non-zero.
enum class Wording : uint8_t {
    Number,
    NumberLong,  // a "%ld" format
    EnabledSet,  // "Enabled" when non-zero, "Disabled" when 0
    DisabledSet, // "Disabled" when non-zero, "Enabled" when 0
    EnableSet,   // "Enable" / "Disable"
    DisableSet,  // "Disable" / "Enable"
};

// Number and NumberLong give an empty string, because their callers format the number themselves.
const char* wordFor(Wording w, uint32_t value) {
    switch (w) {
        case Wording::EnabledSet: return value ? "Enabled" : "Disabled";
        case Wording::DisabledSet: return value ? "Disabled" : "Enabled";
        case Wording::EnableSet: return value ? "Enable" : "Disable";
        case Wording::DisableSet: return value ? "Disable" : "Enable";
        default: return "";
    }
}

// A branch of its own; returns the branch's status (see Job::endNow).
typedef int (*Special)(Job&);

// Checked before the branch, on the get and the set path alike: the controller must support
// drive spin-down (ids 307, 310, 311) or PI (633).
enum class Needs : uint8_t { Nothing, SpinDown, Pi };

// runGet tries get before read and runSet tries set before write. A row with neither on a path is
// refused as a bad option.
struct PropertyRow {
    uint16_t id;
    Needs needs;
    // Get: a reader shown by message getMessage in getWording, or a special branch.
    Reader read;
    unsigned int getMessage;
    Wording getWording;
    Special get;
    // Set: a writer whose success text is setFormat with the value in setWording, or a special
    // branch that fills the text itself.
    Writer write;
    const char* setFormat;
    Wording setWording;
    Special set;
};

// Writes the value and, when that succeeded, says so with FORMAT in WORDING.
int writeAndSay(Job& j, Writer write, const char* format, Wording wording) {
    // The text is formatted only after a successful write, so a failed write leaves j.text empty.
    int status = write(j.adapter, j.value());
    if (status != 0)
        return status;
    // For example, 30 with "rebuild rate to %d%%" gives "rebuild rate to 30%". EnableSet with 1
    // and "JBOD to %s" gives "JBOD to Enable".
    if (wording == Wording::Number)
        snprintf(j.text, sizeof j.text, format, static_cast<int>(j.value()));
    else if (wording == Wording::NumberLong)
        snprintf(j.text, sizeof j.text, format, static_cast<long>(j.value()));
    else
        snprintf(j.text, sizeof j.text, format, wordFor(wording, j.value()));
    return 0;
}

// ---- Special branches ------------------------------------------------------------------------

int getAlarm(Job& j) {
    uint8_t state = 0;
    int status = j.adapter->getAlarmState(&state);
    if (status == 0) {
        // Only states 0, 1 and 3 are named; any other state prints Unknown.
        const char* text = state == 0 ? "Disabled" : state == 1 ? "Enabled" : state == 3 ? "Missing" : "Unknown";
        CtMessage::print(MsgAlarm, j.number, text);
    }
    return status;
}

int setAlarm(Job& j) {
    static const char* const kTexts[] = {"Disabled", "Enabled", "Silenced"};
    // The display keyword's value names no state to set.
    if (j.value() > 2) {
        CtMessage::print(MSG_BAD_OPTION);
        return -1;
    }
    int status = j.adapter->setAlarmState(static_cast<uint8_t>(j.value()));
    if (status == 0)
        snprintf(j.text, sizeof j.text, "alarm to %s", kTexts[j.value()]);
    return status;
}

int getCoercion(Job& j) {
    uint8_t mode = 0;
    int status = j.adapter->getCoercionMode(&mode);
    if (status == 0)
        CtMessage::print(MsgCoercion, j.number, mode == 0 ? "Disabled" : mode == 2 ? "1GB" : "128MB");
    return status;
}

int getBackplane(Job& j) {
    static const char* const kTexts[] = {"None", "SGPIO", "i2c SEP", "SGPIO/i2c SEP"};
    uint8_t value = 0;
    int status = j.adapter->getBackplaneAutoDetectDisabled(&value);
    if (status == 0)
        CtMessage::print(MsgBackplane, j.number, value < 4 ? kTexts[value] : "");
    return status;
}

int getLoadBalance(Job& j) {
    int32_t mode = 0;
    int status = j.adapter->getLoadBalanceMode(&mode);
    if (status == 0)
        CtMessage::print(MsgLoadBalance, j.number, mode == 0 ? "Auto" : "Disabled");
    return status;
}

int setLoadBalance(Job& j) {
    int32_t mode = static_cast<int32_t>(j.value());
    int status = j.adapter->setLoadBalanceMode(&mode);
    if (status == 0)
        snprintf(j.text, sizeof j.text, "Load Balance Mode to %s", mode == 0 ? "Auto" : "Disable");
    return status;
}

// The get and the set row both point here, so either path ends the command with -1 after this
// line.
int cacheBypass(Job& j) { return j.refuse("Not Supported\n"); }

int writeBack(Job& j) {
    // Without what the verdict rests on there is none to give: the unread record is named and
    // the command ends with its failure.
    int unread = 0;
    WriteBack verdict = checkWriteBackPossible(j.context, kLogSource, &unread);
    // There are three verdicts. Unread returns the unread record's status, and the other two print
    // a message and succeed.
    if (verdict == WriteBack::Unread)
        return unread;
    CtMessage::print(verdict == WriteBack::Possible ? MsgWriteBackPossible : MsgWriteBackNotPossible, j.number);
    return 0;
}

int setSpinDownTime(Job& j) {
    const uint16_t minutes = static_cast<uint16_t>(j.value());
    // For example, 20 is refused as too short and 2000 as too long, while 60 is written and shown
    // as 60 minutes.
    if (minutes < kMinSpinDownMinutes) {
        CtMessage::print(MSG_TEXT, "SpinDown time value should be greater than 30 Minutes\n");
        return -1;
    }
    if (minutes > kMaxSpinDownMinutes) {
        CtMessage::print(MSG_TEXT, "SpinDown time value should be less than 1440 Minutes\n");
        return -1;
    }
    int status = j.adapter->setSpinDownTime(minutes);
    if (status == 0)
        snprintf(j.text, sizeof j.text, "SpinDown time: %d minutes", minutes);
    return status;
}

// Codes 1 and 5 both read as Automatic. 6 reads as Maximum on controllers without the cached
// variant, matching the way setPowerSavingPolicy maps 2 to 6. Any other code gives an empty
// string.
const char* policyText(const Job& j, uint8_t policy) {
    switch (policy) {
        case 0: return "Controller defined";
        case 1:
        case 5: return "Automatic";
        case kPolicyMaximum: return "Maximum";
        case kPolicyMaximumWithoutCaching: return j.has(kMaxWithoutCaching) ? "Maximum without caching" : "Maximum";
        case 254: return "None";
        default: return "";
    }
}

int getPowerSavingPolicy(Job& j) {
    uint8_t policy = 0;
    int status = j.adapter->getDefaultPowerSavingPolicy(&policy);
    if (status == 0)
        CtMessage::print(MsgPowerSavingPolicy, j.number, policyText(j, policy));
    return status;
}

int setPowerSavingPolicy(Job& j) {
    uint8_t policy = static_cast<uint8_t>(j.value());
    if (!j.has(kMaxWithoutCaching)) {
        if (policy == kPolicyMaximumWithoutCaching)
            return j.refuse("Invalid power savings level input.\n");
        // Without the cached variant the firmware's maximum is the one without caching.
        if (policy == kPolicyMaximum)
            policy = kPolicyMaximumWithoutCaching;
    }
    int status = j.adapter->setDefaultPowerSavingPolicy(policy);
    if (status == 0)
        snprintf(j.text, sizeof j.text, "Default LD power savings policy to %s", policyText(j, policy));
    return status;
}

int getPowerSavingTime(Job& j) {
    uint16_t minutes = 0;
    int status = j.adapter->getPowerSavingDisableTime(&minutes);
    if (status == 0)
        CtMessage::print(MsgPowerSavingTime, j.number, minutes / 60, minutes % 60);
    return status;
}

int setPowerSavingSchedule(Job& j) {
    uint8_t options = 0;
    int status = j.adapter->getDefaultPowerSavingOptions(&options);
    if (status != 0) {
        CtMessage::print(MSG_TEXT, "\nFailed to read MFC default data from adapter\n");
        AppLog::logFirmwareFailure(kLogSource, __LINE__, opcode::DefaultSettingsRead, status);
        j.endNow = true;
        // endNow is set, so process returns this described -1 without printing its own failure
        // line.
        return describedFailure(-1);
    }
    // For example, 0x40 passes, while 0x3F (bit 6 clear) and 0xFF (power saving off) are refused.
    if (options == kPowerSavingsDisabled || !(options & kPowerSavingScheduleBit))
        return j.refuse("Failed to schedule disable power savings on the adapter.\n");
    // The interval comes from the first value and the time from the second. The time is written
    // only when the interval write succeeded.
    status = j.adapter->setPowerSavingDisableInterval(static_cast<uint8_t>(j.value()));
    if (status == 0)
        status = j.adapter->setPowerSavingDisableTime(static_cast<uint16_t>(j.po->getSecondValue()));
    if (status == 0)
        snprintf(j.text, sizeof j.text, "Disable LD power saving schedule ");
    return status;
}

int getDpm(Job& j) {
    uint8_t enabled = 0;
    int status = j.adapter->getDpmConfig(&enabled, nullptr);
    if (status == 0)
        CtMessage::print(MsgDpm, enabled ? "Enabled" : "Disabled", j.number);
    return status;
}

int setDpm(Job& j) {
    const uint8_t action = static_cast<uint8_t>(j.value());
    int status = j.adapter->controlDpm(action, 0);
    if (status == 0)
        snprintf(j.text, sizeof j.text, "DPM is %s", action ? "Enabled" : "Disabled");
    return status;
}

int getEmergencySpares(Job& j) {
    uint8_t supported = 0;
    // A support flag that could not be read is a failure, not a controller without the feature.
    int status = j.adapter->isEmergencySpareSupported(&supported);
    // A controller without emergency spares returns 0 and prints nothing.
    if (status != 0 || !supported)
        return status;
    uint8_t global = 0, unconfigured = 0;
    status = j.adapter->isEmergencyGlobalSpareEnabled(&global);
    if (status == 0)
        status = j.adapter->isEmergencyUnconfiguredGoodSpareEnabled(&unconfigured);
    if (status != 0)
        return status;
    // The two flags together pick one of four lines.
    const char* text = global && unconfigured ? "Emergency Spare : Unconfigured Good & Global HotSpare"
                       : global               ? "Emergency Spare : Global HotSpare"
                       : unconfigured         ? "Emergency Spare : Unconfigured Good"
                                              : "Emergency Spare : None";
    CtMessage::print(MSG_TEXT, text);
    return 0;
}

int getEmergencySmarter(Job& j) {
    uint8_t supported = 0;
    int status = j.adapter->isEmergencySpareSupported(&supported);
    if (status != 0 || !supported)
        return status;
    uint8_t enabled = 0;
    status = j.adapter->isEmergencySpareForSmarterEnabled(&enabled);
    if (status == 0) {
        CtMessage::print(MSG_TEXT, "Emergency Spare For SMARTer:");
        CtMessage::print(MSG_TEXT, " ");
        CtMessage::print(MSG_TEXT, enabled ? "Enabled" : "Disabled");
        CtMessage::print(MSG_NEWLINE);
    }
    return status;
}

int setSsdPatrolRead(Job& j) {
    if (!j.has(kSsdPatrolRead)) {
        CtMessage::print(MsgOperationNotSupported, j.number);
        return -1;
    }
    // This uses the generic writer on the caller's value, so 1 shows Enable and 0 shows Disable.
    return writeAndSay(j, WRITE_V(uint8_t, setSsdPatrolReadEnabled), "Patrol Read on SSD Devices is %s",
                       Wording::EnableSet);
}

// NCQ and automatic enhanced import share an id with their display keyword, whose value names
// no state to set.
int setFoldedFlag(Job& j, Writer write, const char* format, Wording wording) {
    // Only 0 and 1 are written; any other value prints the bad-option message.
    if (j.value() > 1) {
        CtMessage::print(MSG_BAD_OPTION);
        return -1;
    }
    return writeAndSay(j, write, format, wording);
}

// The firmware flag means disabled, so DisabledSet turns 1 into Disabled.
int setNcq(Job& j) { return setFoldedFlag(j, WRITE_V(uint32_t, setNcqDisabled), "NCQ to %s", Wording::DisabledSet); }

int setAutoEnhancedImport(Job& j) {
    return setFoldedFlag(j, WRITE_V(uint32_t, setAutoEnhancedImportEnabled), "Auto Enhanced Import to %s",
                         Wording::EnableSet);
}

// Returns 0 when the capability is present. Otherwise it refuses and sets endNow, and its callers
// return -1.
int needPerfTuning(Job& j) { return j.has(kPerfTuning) ? 0 : j.refuse("Fw Not Support Perf Tuning\n"); }

int getPerfMode(Job& j) {
    if (needPerfTuning(j) != 0)
        return -1;
    // These are the low two bits of the perf-mode byte in info's properties area. 2 and 3 print
    // nothing but still return 0.
    const uint8_t mode = j.info[info::Properties + props::PerfMode] & 3;
    CtMessage::print(MSG_TEXT, mode == 0   ? "Perf Tuned Mode : Best IOPS\n"
                               : mode == 1 ? "Perf Tuned Mode : Least Latency\n"
                                           : "");
    return 0;
}

// The OEM id chooses the perf-mode options: it is read where they are needed, and one that cannot
// be read chooses none.
int readOemId(Job& j) { return refusalStatus(j.adapter->getOemId(&j.oemId)); }

int getPerfModeValues(Job& j) {
    if (needPerfTuning(j) != 0)
        return -1;
    const int oem = readOemId(j);
    if (oem != 0)
        return oem;
    // Each mode that can be read is shown; the command ends with the first that could not.
    WalkFailure failure;
    // Modes run from 0 up to MaxPerfTuningMode inclusive. A mode that fails is skipped and the
    // rest still print.
    for (uint8_t mode = 0; mode <= props::MaxPerfTuningMode; ++mode) {
        uint8_t flushLines = kNotGiven, latency = kNotGiven;
        const int status = j.adapter->getPerfModeTuning(mode, &flushLines, &latency);
        if (status != 0) {
            failure.first(refusalStatus(status));
            continue;
        }
        char line[160];
        // OEM 2 shows the second value times 25 ms, so 4 gives 100. Other OEMs show it times 10
        // ordered I/Os, so 4 gives 40.
        if (j.oemId == kLatencyOemId)
            snprintf(line, sizeof line, "Perf Tuned Mode : %d, %s = %d, %s = %d\n", mode, " Max Flush lines",
                     flushLines, " Max PD I/O Latency(ms)", latency * kLatencyStep);
        else
            snprintf(line, sizeof line, "Perf Tuned Mode : %d, %s = %d, %s = %d\n", mode, " Max Flush lines",
                     flushLines, " Number Order IOs ", latency * kOrderedIoStep);
        CtMessage::print(MSG_TEXT, line);
    }
    return failure.result();
}

int setPerfMode(Job& j) {
    if (needPerfTuning(j) != 0)
        return -1;
    const int oem = readOemId(j);
    if (oem != 0)
        return oem;
    const uint8_t mode = static_cast<uint8_t>(j.value());
    // The mode is written first. If neither tuning option was given, the command ends with just
    // the mode text.
    int status = j.adapter->setPerfMode(mode);
    if (status != 0)
        return status;
    snprintf(j.text, sizeof j.text, "Perf Mode :  %d", mode);
    const int32_t orderedIos = j.po->getSecondValue();
    const uint8_t latency = j.po->getMaxPdLatencyMs();
    const uint8_t flushLines = j.po->getMaxFlushLines();
    if (!j.po->isOrderedIosGiven() && !j.po->isLatencyGiven())
        return 0;
    // Each OEM's firmware tunes by one of the two options only.
    if (j.oemId == kLatencyOemId) {
        if (!j.po->isLatencyGiven())
            return j.refuse("numOrderIOs is an Invalid option\n");
        // Milliseconds are turned into 25 ms steps, so 100 gives 4 and anything below 25 gives 0.
        status = j.adapter->setPerfModeTuning(mode, flushLines, static_cast<uint8_t>(latency / kLatencyStep));
        if (status == 0)
            snprintf(j.text, sizeof j.text, "Perf Mode :  %d Max Flush Lines :  %d , Max PD I/O Latency(ms) : %d \n",
                     mode, flushLines, latency);
        return status;
    }
    if (!j.po->isOrderedIosGiven())
        return j.refuse("maxPDLatency is an Invalid option\n");
    // Ordered I/Os are sent in tens, so 40 gives 4.
    status = j.adapter->setPerfModeTuning(mode, flushLines, static_cast<uint8_t>(orderedIos / kOrderedIoStep));
    if (status == 0)
        snprintf(j.text, sizeof j.text, "Perf Mode :  %d Max Flush Lines :  %d , Number of Order IOs : %d \n", mode,
                 flushLines, orderedIos);
    return status;
}

// ---- The property table ------------------------------------------------------------------------

const Reader kNoRead = nullptr;
const Writer kNoWrite = nullptr;
const Special kNone = nullptr;
const Wording N = Wording::Number;

// findRow searches this table linearly by id.
const PropertyRow kProperties[] = {
    {TOKEN_ENBL_JBOD, Needs::Nothing, READ(int32_t, isJbodEnabled), 0x36088, Wording::EnabledSet, kNone,
     WRITE_P(int32_t, setJbodEnabled), "JBOD to %s", Wording::EnableSet, kNone},
    {TOKEN_DSBL_CACHEBYPASS, Needs::Nothing, kNoRead, 0, N, cacheBypass, kNoWrite, "", N, cacheBypass},
    {TOKEN_REBUILDRATE, Needs::Nothing, READ(uint8_t, getRebuildRate), 0x31c03, N, kNone,
     WRITE_P(uint8_t, setRebuildRate), "rebuild rate to %d%%", N, kNone},
    {TOKEN_PATROLREADRATE, Needs::Nothing, READ(uint8_t, getPatrolReadRate), 0x31c04, N, kNone,
     WRITE_P(uint8_t, setPatrolReadRate), "Patrol Read Rate to %d%%", N, kNone},
    {TOKEN_BGIRATE, Needs::Nothing, READ(uint8_t, getBgiRate), 0x31c05, N, kNone, WRITE_P(uint8_t, setBgiRate),
     "BGI Rate to %d%%", N, kNone},
    {TOKEN_CCRATE, Needs::Nothing, READ(uint8_t, getCheckConsistencyRate), 0x31c06, N, kNone,
     WRITE_P(uint8_t, setCheckConsistencyRate), "Check consistency rate to %d%%", N, kNone},
    {TOKEN_RECONRATE, Needs::Nothing, READ(uint8_t, getReconstructionRate), 0x31c07, N, kNone,
     WRITE_P(uint8_t, setReconstructionRate), "Reconstruction Rate to %d%%", N, kNone},
    {TOKEN_SPINUPDRVCNT, Needs::Nothing, READ(uint8_t, getSpinupDriveCount), 0x31c08, N, kNone,
     WRITE_P(uint8_t, setSpinupDriveCount), "Spin up Drive Count to %d", N, kNone},
    {TOKEN_SPINUPDELAY, Needs::Nothing, READ(uint8_t, getSpinupDelay), 0x31c09, N, kNone,
     WRITE_P(uint8_t, setSpinupDelay), "Spin up delay to %ld", Wording::NumberLong, kNone},
    {TOKEN_COERCIONMODE, Needs::Nothing, kNoRead, 0, N, getCoercion, WRITE_P(uint8_t, setCoercionMode),
     "Coercion Mode to %d", N, kNone},
    {TOKEN_PREDFAILPOLLINT, Needs::Nothing, READ(uint16_t, getPredictiveFailPollInterval), 0x31c02, N, kNone,
     WRITE_P(uint16_t, setPredictiveFailPollInterval), "Predictive Fail Poll Interval to %d Seconds", N, kNone},
    {TOKEN_CLUSTERENABLE, Needs::Nothing, READ(uint8_t, isClusterEnabled), 0x31c0b, Wording::EnabledSet, kNone,
     WRITE_V(uint8_t, setClusterEnabled), "cluster to %s", Wording::EnableSet, kNone},
    {TOKEN_CACHEFLUSH, Needs::Nothing, READ(uint8_t, getCacheFlushInterval), 0x31c01, N, kNone,
     WRITE_P(uint8_t, setCacheFlushInterval), "Cache Flash Interval to %ld", Wording::NumberLong, kNone},
    {kAlarm, Needs::Nothing, kNoRead, 0, N, getAlarm, kNoWrite, "", N, setAlarm},
    {TOKEN_BATWARNDISABLE, Needs::Nothing, READ(uint8_t, isBatteryWarningDisabled), 0x31c0c, Wording::DisabledSet,
     kNone, WRITE_V(uint8_t, setBatteryWarningDisabled), "Battery Warning to %s", Wording::DisableSet, kNone},
    {TOKEN_ECCBUCKETSIZE, Needs::Nothing, READ(uint8_t, getEccBucketSize), 0x31c0e, N, kNone,
     WRITE_V(uint8_t, setEccBucketSize), "Ecc Bucket size to %d", N, kNone},
    {TOKEN_ECCBUCKETLEAKRATE, Needs::Nothing, READ(uint16_t, getEccBucketLeakRate), 0x31c0f, N, kNone,
     WRITE_V(uint16_t, setEccBucketLeakRate), "Ecc Bucket leak rate to %dminutes", N, kNone},
    {TOKEN_ECCBUCKETCOUNT, Needs::Nothing, READ(uint16_t, getEccBucketCount), 0x31c10, N, kNone, kNoWrite, "", N,
     kNone},
    {TOKEN_ABORTCCONERROR, Needs::Nothing, READ(uint8_t, getAbortCcOnError), 0x31c14, N, kNone,
     WRITE_V(uint8_t, setAbortCcOnError), "Abort CC On Error to %s", Wording::EnableSet, kNone},
    {TOKEN_AUTODTBACKPLANEDISABLE, Needs::Nothing, kNoRead, 0, N, getBackplane,
     WRITE_P(uint8_t, setBackplaneAutoDetectDisabled), "AutoDetect Backplane Disabled to : %d", N, kNone},
    {TOKEN_DISABLEONLINECTRLRESET, Needs::Nothing, READ(uint8_t, isOnlineControllerResetDisabled), 0x31c17,
     Wording::DisabledSet, kNone, WRITE_V(uint8_t, setOnlineControllerResetDisabled), "Online Controller Reset %s",
     Wording::DisabledSet, kNone},
    {TOKEN_ALLOWBOOTWITHPINNEDCACHE, Needs::Nothing, READ(uint8_t, isBootWithPinnedCacheAllowed), 0x31c18,
     Wording::EnabledSet, kNone, WRITE_V(uint8_t, setBootWithPinnedCacheAllowed), "Boot with Pinned Cache %s",
     Wording::EnabledSet, kNone},
    {TOKEN_RSTRHOTSPAREONINSERT, Needs::Nothing, READ(uint8_t, isRestoreHotSpareOnInsertion), 0x31c16,
     Wording::EnabledSet, kNone, WRITE_V(uint8_t, setRestoreHotSpareOnInsertion),
     "Restore Hot Spare on Insertion is %s", Wording::EnabledSet, kNone},
    {TOKEN_SSD_SMART_CPYBKENABLE, Needs::Nothing, READ(int32_t, isSsdCopybackOnSmartErrorEnabled), 0x36114,
     Wording::EnabledSet, kNone, WRITE_P(int32_t, setSsdCopybackOnSmartErrorEnabled),
     "Copyback on SMART error for SSD device is %s", Wording::EnableSet, kNone},
    {TOKEN_ENBLSPINDNUNCFGDRV, Needs::SpinDown, READ(int32_t, isUnconfiguredSpinDownEnabled), 0x36068,
     Wording::EnabledSet, kNone, WRITE_V(uint32_t, setUnconfiguredSpinDownEnabled),
     "%s Spin Down of Unconfigured Drives : ", Wording::EnableSet, kNone},
    {TOKEN_MAINT_PD_FAIL_HIST_ENBL, Needs::Nothing, READ(uint8_t, isPdFailHistoryMaintained), 0x36119,
     Wording::EnabledSet, kNone, WRITE_P(uint8_t, setPdFailHistoryMaintained), "Maintain PD Fail History is %s",
     Wording::EnableSet, kNone},
    {TOKEN_PRCORRECTUNCFGDAREAS, Needs::Nothing, READ(int32_t, isPrCorrectUnconfiguredAreas), 0x36085,
     Wording::EnabledSet, kNone, WRITE_P(int32_t, setPrCorrectUnconfiguredAreas), "PR Correct Unconfigured Areas to %s",
     Wording::EnableSet, kNone},
    {TOKEN_DSBLSPINDNHOTSPARE, Needs::SpinDown, READ(int32_t, isHotSpareSpinDownDisabled), 0x36086,
     Wording::DisabledSet, kNone, WRITE_V(uint32_t, setHotSpareSpinDownDisabled),
     "%s spin Down of Hot Spares : ", Wording::DisableSet, kNone},
    {TOKEN_SPINDOWNTIME, Needs::SpinDown, READ(uint16_t, getSpinDownTime), 0x36087, N, kNone, kNoWrite, "", N,
     setSpinDownTime},
    {TOKEN_EXPOSE_ENCL_DEV_ENBL, Needs::Nothing, READ(uint8_t, isEnclosureDeviceExposed), 0x3611b, Wording::EnabledSet,
     kNone, WRITE_P(uint8_t, setEnclosureDeviceExposed), "Expose Enclosure Devices to %s", Wording::EnableSet, kNone},
    {TOKEN_WBSUPPORT, Needs::Nothing, kNoRead, 0, N, writeBack, kNoWrite, "", N, kNone},
    {TOKEN_DEFAULT_VIEW_SPACE, Needs::Nothing, READ(uint8_t, getViewSpace), 0x36503, N, kNone,
     WRITE_V(uint8_t, setViewSpace), "Default View Space to %d Percent", N, kNone},
    {TOKEN_AUTO_SNAPSHOT_SPACE, Needs::Nothing, READ(uint8_t, getAutoSnapshotSpace), 0x36504, N, kNone,
     WRITE_V(uint8_t, setAutoSnapshotSpace), "Auto Snapshot Space to %d Percent", N, kNone},
    {TOKEN_DEFAULT_SNAPSHOT_SPACE, Needs::Nothing, READ(uint8_t, getSnapshotSpace), 0x36502, N, kNone,
     WRITE_V(uint8_t, setSnapshotSpace), "Default Snapshot Space to %d Percent", N, kNone},
    {TOKEN_USE_DISK_ACTIVITY_FOR_LOCATE, Needs::Nothing, READ(uint8_t, isDiskActivityUsedForLocate), 0x37205,
     Wording::EnabledSet, kNone, WRITE_V(uint8_t, setDiskActivityUsedForLocate), "Use Disk Activity For Locate to %s",
     Wording::EnabledSet, kNone},
    {TOKEN_CPYBKENABLE, Needs::Nothing, READ(int32_t, isCopybackDisabled), 0x36054, Wording::DisabledSet, kNone,
     WRITE_P(int32_t, setCopybackDisabled), "CopyBack to %s", Wording::DisableSet, kNone},
    {TOKEN_SMART_CPYBKENABLE, Needs::Nothing, READ(int32_t, isCopybackOnSmartErrorEnabled), 0x36058,
     Wording::EnabledSet, kNone, WRITE_P(int32_t, setCopybackOnSmartErrorEnabled), "Copyback on SMART error is %s",
     Wording::EnableSet, kNone},
    {TOKEN_LOADBALANCE, Needs::Nothing, kNoRead, 0, N, getLoadBalance, kNoWrite, "", N, setLoadBalance},
    {TOKEN_USEFDEONLYENCRYPT, Needs::Nothing, READ(int32_t, isFdeOnlyEncryption), 0x36066, Wording::EnabledSet, kNone,
     WRITE_P(int32_t, setFdeOnlyEncryption), "Use FDE Only Encryption to %s", Wording::EnableSet, kNone},
    {TOKEN_DEFAULTLDPSPOLICY, Needs::Nothing, kNoRead, 0, N, getPowerSavingPolicy, kNoWrite, "", N,
     setPowerSavingPolicy},
    {TOKEN_DISABLELDPS, Needs::Nothing, kNoRead, 0, N, kNone, kNoWrite, "", N, setPowerSavingSchedule},
    {TOKEN_SPINUPENCDRVCNT, Needs::Nothing, READ(uint8_t, getEnclosureSpinupDriveCount), 0x36508, N, kNone,
     WRITE_V(uint8_t, setEnclosureSpinupDriveCount), "Spin up enclosure drive count to %d", N, kNone},
    {TOKEN_SPINUPENCDELAY, Needs::Nothing, READ(uint8_t, getEnclosureSpinupDelay), 0x36509, N, kNone,
     WRITE_V(uint8_t, setEnclosureSpinupDelay), "Spin up enclosure delay to %d", N, kNone},
    {TOKEN_DISABLELDPSINTERVAL, Needs::Nothing, READ(uint8_t, getPowerSavingDisableInterval), 0x36506, N, kNone,
     kNoWrite, "", N, kNone},
    {TOKEN_DISABLELDPSTIME, Needs::Nothing, kNoRead, 0, N, getPowerSavingTime, kNoWrite, "", N, kNone},
    {TOKEN_DPMENABLE, Needs::Nothing, kNoRead, 0, N, getDpm, kNoWrite, "", N, setDpm},
    {TOKEN_ENBL_E_GHSP, Needs::Nothing, kNoRead, 0, N, getEmergencySpares,
     WRITE_P(uint8_t, setEmergencyGlobalSpareEnabled), "Emergency GHSP : %s", Wording::EnabledSet, kNone},
    {TOKEN_ENBL_E_UG, Needs::Nothing, kNoRead, 0, N, getEmergencySpares,
     WRITE_P(uint8_t, setEmergencyUnconfiguredGoodSpareEnabled), "Emergency Unconfigured Good Spare : %s",
     Wording::EnabledSet, kNone},
    {TOKEN_ENBL_E_SMARTER, Needs::Nothing, kNoRead, 0, N, getEmergencySmarter,
     WRITE_P(uint8_t, setEmergencySpareForSmarterEnabled), "Emergency Spare for SMARTER : %s", Wording::EnabledSet,
     kNone},
    {TOKEN_PREVENTPIIMPORT, Needs::Nothing, READ(uint8_t, isForeignPiImportPrevented), 0x31f10, Wording::EnabledSet,
     kNone, WRITE_P(uint8_t, setForeignPiImportPrevented), "Prevent PI Import to %s", Wording::EnableSet, kNone},
    {TOKEN_ENBLPI, Needs::Pi, READ(uint8_t, isPiEnabled), 0x31f0a, Wording::EnabledSet, kNone,
     WRITE_P(uint8_t, setPiEnabled), "PI to %s", Wording::EnableSet, kNone},
    {TOKEN_PERFMODE, Needs::Nothing, kNoRead, 0, N, getPerfMode, kNoWrite, "", N, setPerfMode},
    {TOKEN_PERFMODEVALUES, Needs::Nothing, kNoRead, 0, N, getPerfModeValues, kNoWrite, "", N, kNone},
    {TOKEN_SUPPORTSSDPATROLREAD, Needs::Nothing, READ(uint8_t, isSsdPatrolReadEnabled), 0x36080, Wording::EnabledSet,
     kNone, kNoWrite, "", N, setSsdPatrolRead},
    {TOKEN_FORCESGPIO, Needs::Nothing, READ(uint8_t, isSgpioForcedForQuadOnly), 0x37216, Wording::EnabledSet, kNone,
     WRITE_P(uint8_t, setSgpioForcedForQuadOnly), "ForceSGPIO to %s", Wording::EnableSet, kNone},
    {kNcq, Needs::Nothing, READ(int32_t, isNcqDisabled), 0x36201, Wording::DisabledSet, kNone, kNoWrite, "", N, setNcq},
    {kAutoEnhancedImport, Needs::Nothing, READ(int32_t, isAutoEnhancedImportEnabled), 0x36083, Wording::EnabledSet,
     kNone, kNoWrite, "", N, setAutoEnhancedImport},
};

#undef READ
#undef WRITE_P
#undef WRITE_V

// Returns null for an id without a row; runGet and runSet then print the bad-option message.
const PropertyRow* findRow(uint16_t id) {
    for (const PropertyRow& r : kProperties)
        if (r.id == id)
            return &r;
    return nullptr;
}

// Ids that need power saving on logical drives, and those that need emergency spares.
const uint16_t kPowerSavingIds[] = {TOKEN_DEFAULTLDPSPOLICY, TOKEN_DISABLELDPS,         TOKEN_SPINUPENCDRVCNT,
                                    TOKEN_SPINUPENCDELAY,    TOKEN_DISABLELDPSINTERVAL, TOKEN_DISABLELDPSTIME};
const uint16_t kEmergencySpareIds[] = {TOKEN_ENBL_E_GHSP, TOKEN_ENBL_E_UG, TOKEN_ENBL_E_SMARTER};

template <size_t N>
bool listed(const uint16_t (&ids)[N], uint16_t id) {
    // This is a linear search; an empty list never matches.
    for (uint16_t i : ids)
        if (i == id)
            return true;
    return false;
}

// What a precondition asks of the adapter and says when the controller lacks it.
struct Support {
    Needs needs;
    int (Adapter::*query)(uint8_t* out);
    unsigned int unsupported;
};
// Needs::Nothing matches no entry here, so checkSupport returns 0 without a query.
const Support kSupports[] = {
    {Needs::SpinDown, &Adapter::isPdSpinDownSupported, MsgSpinDownNotSupported},
    {Needs::Pi, &Adapter::isPiSupported, MsgPiNotSupported},
};

// 0 to go on, else the branch's status (see Job::endNow).
int checkSupport(Job& j, Needs needs, bool isGet) {
    for (const Support& s : kSupports) {
        if (s.needs != needs)
            continue;
        uint8_t supported = 0;
        int status = (j.adapter->*s.query)(&supported);
        // A refused query returns its status without setting endNow, so process prints its generic
        // failure line.
        if (status != 0)
            return status;
        if (supported)
            return 0;
        CtMessage::print(s.unsupported, j.number);
        // A get has nothing to show; it ends there.
        j.endNow = isGet;
        return -1;
    }
    return 0;
}

int runGet(Job& j, const PropertyRow* row) {
    // A missing row, or a row with no get side, is a bad option rather than a firmware failure.
    if (!row || (!row->read && !row->get)) {
        CtMessage::print(MSG_BAD_OPTION);
        return -1;
    }
    int status = checkSupport(j, row->needs, true);
    if (status != 0)
        return status;
    if (row->get)
        return row->get(j);
    uint32_t value = 0;
    status = row->read(j.adapter, &value);
    if (status != 0)
        return status;
    // Only Number and the word wordings reach here, and Number passes the value as an int.
    if (row->getWording == Wording::Number)
        CtMessage::print(row->getMessage, j.number, static_cast<int>(value));
    else
        CtMessage::print(row->getMessage, j.number, wordFor(row->getWording, value));
    return 0;
}

int runSet(Job& j, const PropertyRow* row) {
    if (!row || (!row->write && !row->set)) {
        CtMessage::print(MSG_BAD_OPTION);
        return -1;
    }
    int status = checkSupport(j, row->needs, false);
    if (status != 0)
        return status;
    // A branch fills j.text itself, while the generic path formats setFormat with the value.
    return row->set ? row->set(j) : writeAndSay(j, row->write, row->setFormat, row->setWording);
}

} // namespace

int AdpPropertyCp::process(CpController* context, ParsedObject* command) {
    const uint8_t number = adapterNumberOf(context);
    const AdpPropertyPo* po = dynamic_cast<AdpPropertyPo*>(command);
    if (!po || !context || !context->getController()) {
        CtMessage::print(MSG_CAST_FAILED, number, "AdpPropertyPo *");
        return -1;
    }
    // The command id decides the path: get only reads and prints, and anything else takes the
    // load-and-save set path.
    const bool isGet = po->getCommandId() == TOKEN_GET_ADPPROPERTY;
    const uint16_t id = po->getPropertyId();
    Adapter* adapter = adapterOf(context, number);
    if (!adapter)
        return -1;

    Job j;
    j.context = context;
    j.adapter = adapter;
    j.po = po;
    j.number = number;
    j.oemId = 0;
    j.endNow = false;
    j.text[0] = 0;
    // Support is decided from the controller information; a record that could not be read
    // decides nothing, and nothing is changed.
    memset(j.info, 0, sizeof j.info);
    // Both paths need this record. If it cannot be read, the command ends before any row runs or
    // any property is loaded.
    int status = adaptercp::copyKeptRecord(adapter, &Adapter::getControllerInfoRecord, j.info, sizeof j.info);
    if (status != 0) {
        CtMessage::print(isGet ? MsgGetFailed : MsgSetFailed, number);
        AppLog::logFirmwareFailure(kLogSource, __LINE__, opcode::ControllerInfo, status);
        return status;
    }

    // These gates run before the row lookup, so an unsupported power-saving or emergency-spare id
    // is refused on get as well.
    if (listed(kPowerSavingIds, id) && !j.has(kLdPowerSaving)) {
        CtMessage::print(MSG_TEXT, "Adapter does not support Power savings on logical drives.\n");
        return -1;
    }
    if (listed(kEmergencySpareIds, id) && !j.has(kEmergencySpare)) {
        CtMessage::print(MSG_TEXT, "Adapter does not support Emergency Spare.\n");
        return -1;
    }

    const PropertyRow* row = findRow(id);
    if (isGet) {
        int result = runGet(j, row);
        // A branch that set endNow has already printed its own line. Its status is returned, and a
        // 0 would be turned into -1.
        if (j.endNow)
            return result != 0 ? result : -1;
        if (result != 0)
            CtMessage::print(MsgGetFailed, number);
        return refusalStatus(result);
    }

    // Properties are loaded before the row runs, so its writers change the freshly loaded record.
    status = adapter->loadProperties();
    if (status != 0) {
        CtMessage::print(MsgSetFailed, number);
        return refusalStatus(status);
    }
    int result = runSet(j, row);
    if (j.endNow)
        return result != 0 ? result : -1;
    // On failure nothing is saved, so the loaded changes are never written back.
    if (result != 0) {
        CtMessage::print(MsgSetFailed, number);
        return refusalStatus(result);
    }
    // A refused write ends with 1 like the command's other refusals; the firmware's answer is
    // still described.
    status = adapter->saveProperties();
    if (status != 0) {
        CtMessage::print(MsgSetFailed, number);
        AppLog::logFirmwareFailure(kLogSource, __LINE__, opcode::PropertiesWrite, status);
        return describedFailure(-1);
    }
    // j.text holds the row's confirmation, for example "rebuild rate to 30%".
    CtMessage::print(MsgSetSuccess, number, j.text);
    return 0;
}
