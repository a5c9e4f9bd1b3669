// -AdpPR: the controller's patrol read, which reads every configured drive to find media errors.
// Its mode, delay, start time, concurrency and SSD participation live in the firmware's
// patrol-read properties; start, stop, suspend and resume are firmware commands of their own.
#include "CpMgmt/CmdPro/common/AdapterCpSupport.h"
#include "CpMgmt/CmdPro/common/WalkFailure.h"
#include "CpMgmt/CmdPro/common/LdReportSupport.h"

#include "raid/adapter/Adapter.h"
#include "ParsedObjectsAdapter.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/pd/PdStates.h"
#include "raid/manager/RaidManager.h"
#include "core/CtMessage.h"
#include "core/FirmwareStatusTexts.h"
#include "core/MessageCatalog.h"
#include "frontend/TokenCodes.h"

#include <stdio.h>
#include <string.h>

using namespace ldreport;

// Runs the patrol-read command. process gets the controller's RaidManager and Adapter, then sends
// the parsed operation to the mode table or to one helper per operation. Suspend and resume must
// first pass the background suspend/resume support check. Each helper makes its Adapter calls and
// prints its own confirmation or failure line. The setters pass their status through
// describedResult or refusalStatus, while start, stop and suspend/resume return the raw firmware
// status. The information report reads each property in turn, keeps going past failures and ends
// with the first one.
class AdpPatrolReadCp : public CommandProcessor {
public:
    bool isReport(const ParsedObject& command) const override;
    int process(CpController* context, ParsedObject* command) override;
    static CommandProcessor* create(unsigned short key) { return createForKey<AdpPatrolReadCp>(key); }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_ADPPR}); }
};

namespace {

CpRegistration<AdpPatrolReadCp> gAdpPatrolReadCpRegistration;

const unsigned int MSG_MODE_SET = 0x31b00;
const unsigned int MSG_MODE_FAILED = 0x31b01;
const unsigned int MSG_STARTED = 0x31b02;
const unsigned int MSG_START_FAILED = 0x31b03;
const unsigned int MSG_STOPPED = 0x31b04;
const unsigned int MSG_STOP_FAILED = 0x31b05;
const unsigned int MSG_INFO_HEADING = 0x31b06;
const unsigned int MSG_INFO_MODE = 0x31b07;
const unsigned int MSG_INFO_DELAY_TEXT = 0x31b08;
const unsigned int MSG_INFO_DELAY_HOURS = 0x31b09;
const unsigned int MSG_INFO_ITERATIONS = 0x31b0a;
const unsigned int MSG_INFO_STATE = 0x31b0b;
const unsigned int MSG_INFO_DRIVES_DONE = 0x31b0c;
const unsigned int MSG_DELAY_SET = 0x31b0d;
const unsigned int MSG_DELAY_FAILED = 0x31b0f;
const unsigned int MSG_INFO_SSD = 0x31b10;
const unsigned int MSG_SSD_SET = 0x31b11;
const unsigned int MSG_SSD_FAILED = 0x31b12;
const unsigned int MSG_NO_DRIVE_TO_READ = 0x31b13;
const unsigned int MSG_START_TIME_FAILED = 0x31b14;
const unsigned int MSG_START_TIME_SET = 0x31b15;
const unsigned int MSG_MAX_CONCURRENT_FAILED = 0x31b16;
const unsigned int MSG_MAX_CONCURRENT_SET = 0x31b17;

// Firmware statuses: no drive can take part; patrol read is disabled (a stop then counts as done).
const int kStatusNoDriveToRead = 88;
const int kStatusPatrolReadDisabled = 39;

// These are the states getPatrolReadState reports. stateName calls any other value Unknown, and
// showInfo may show a value above Active that is not Aborted as Suspend.
const uint8_t kStateStopped = 0, kStateReady = 1, kStateActive = 2, kStateAborted = 255;
// An all-ones delay is shown as Continuous in the report, and setDelay sends it when given 0
// hours.
const uint32_t kContinuous = 0xFFFFFFFF;
// The drive progress record: running operations at byte 0, suspended ones at byte 16; bit 1 is
// patrol read in both.
const uint32_t kProgressSize = 32, kProgressRunning = 0, kProgressSuspended = 16;
const uint8_t kPatrolReadProgressBit = 0x02;
// The firmware keeps the concurrency in one byte: a larger number would be stored cut.
const uint16_t kMaxConcurrentDrives = 255;

// The three mode options: the firmware's mode and the name the confirmation gives it.
struct ModeRow {
    // The token is the parsed operation that selects the row, mode is what setPatrolReadMode
    // receives, and name goes into the success message.
    uint16_t token;
    uint8_t mode;
    const char* name;
};
// process searches this linearly before its switch, so these three tokens never reach the switch.
// kModeNames is indexed by the same modes, 0 to 2.
const ModeRow kModes[] = {
    {TOKEN_PRENABLEAUTO, 0, "AUTO"},
    {TOKEN_PRENABLEMANUAL, 1, "MANUAL"},
    {TOKEN_DISABLE, 2, "DISABLED"},
};
// Mode names of the information, by the firmware's mode.
const char* const kModeNames[] = {"Auto", "Manual", "Disabled"};

// It returns a static string and never null; any state not listed gives Unknown.
const char* stateName(uint8_t state) {
    switch (state) {
        case kStateStopped: return "Stopped";
        case kStateReady: return "Ready";
        case kStateActive: return "Active";
        case kStateAborted: return "Aborted";
        default: return "Unknown";
    }
}

// A suspended patrol read shows only on the drives it was reading: an online drive whose
// progress record has patrol read both running and suspended.
bool isSuspendedOnADrive(RaidManager* manager) {
    PdList* drives = nullptr;
    // A refused or empty drive list counts as nothing suspended, so showInfo falls back to
    // stateName.
    if (manager->getPhysicalDrives(&drives) != 0 || !drives)
        return false;
    for (unsigned char i = 0; i < drives->getCount(); ++i) {
        PhysicalDevice* drive = drives->get(i);
        uint16_t state = 0;
        // Drives whose state cannot be read, or that are not online, are skipped rather than
        // counted as failures.
        if (!drive || drive->getFirmwareState(&state) != 0 || state != pdstate::Online)
            continue;
        uint8_t progress[kProgressSize];
        // The record is zeroed first, so any byte getProgress does not set reads as no operation.
        memset(progress, 0, sizeof progress);
        if (drive->getProgress(progress) != 0)
            continue;
        // For example, 0x02 at byte 0 and at byte 16 gives true. 0x02 at byte 0 alone means patrol
        // read is running on that drive, not suspended.
        if ((progress[kProgressRunning] & kPatrolReadProgressBit) &&
            (progress[kProgressSuspended] & kPatrolReadProgressBit))
            return true;
    }
    return false;
}

// Every line is shown, a value that could not be read as "Unknown"; the report ends with a line
// naming what it could not read and with its first failure. The mode and the delay are the
// report's own: an unknown or unread one gives 1, an unread one's refusal described.
int showInfo(RaidManager* manager, Adapter* adapter, uint8_t number) {
    // failure keeps the first status given to first(), and describedResult turns it into the
    // report's result after every line is printed.
    WalkFailure failure;
    // unread only decides whether the closing failure line is printed. It is set for refused
    // reads, not for values that were read but are out of range.
    bool unread = false;
    CtMessage::print(MSG_INFO_HEADING, number);
    uint8_t mode = 0;
    int status = adapter->getPatrolReadMode(&mode);
    // A mode of 3 or more, read without error, prints Unknown and fails the result with -1, but it
    // does not print the closing failure line.
    if (status == 0 && mode < sizeof kModeNames / sizeof kModeNames[0]) {
        CtMessage::print(MSG_INFO_MODE, kModeNames[mode]);
    } else {
        CtMessage::print(MSG_INFO_MODE, "Unknown");
        failure.first(-1);
        unread = unread || status != 0;
    }
    uint32_t delay = 0;
    status = adapter->getPatrolReadExecutionDelay(&delay);
    // A delay of 0 is shown like an unread one. Otherwise the seconds are shown as whole hours, so
    // 5400 gives 1.
    if (status != 0 || delay == 0) {
        CtMessage::print(MSG_INFO_DELAY_TEXT, "Unknown");
        failure.first(-1);
        unread = unread || status != 0;
    } else if (delay == kContinuous) {
        CtMessage::print(MSG_INFO_DELAY_TEXT, "Continuous");
    } else {
        CtMessage::print(MSG_INFO_DELAY_HOURS, static_cast<int>(delay / 3600));
    }
    uint32_t iterations = 0;
    status = adapter->getPatrolReadIterations(&iterations);
    if (status == 0) {
        CtMessage::print(MSG_INFO_ITERATIONS, static_cast<unsigned long>(iterations));
    } else {
        // A literal line stands in for the numeric message, because there is no number to give it.
        CtMessage::print(MSG_TEXT, "Number of iterations completed: Unknown \n");
        failure.first(status);
        unread = true;
    }
    struct tm next;
    // The struct is zeroed, so any field the read leaves unset prints as 0.
    memset(&next, 0, sizeof next);
    // -1 is a next start the firmware's time cannot give; only a refused read is a failure.
    status = adapter->getPatrolReadNextStartTime(&next);
    // The month is 0-based and the year counts from 1900, so both are shifted to the shown form
    // before printing.
    if (status == 0)
        CtMessage::print(MSG_NEXT_START, next.tm_mon + 1, next.tm_mday, next.tm_year + 1900, next.tm_hour);
    else if (status != -1)
        failure.first(status);
    // This is the same test as just above, so a status of -1 leaves unread as it was.
    unread = unread || (status != 0 && status != -1);
    uint8_t state = 0;
    status = adapter->getPatrolReadState(&state);
    if (status != 0) {
        CtMessage::print(MSG_INFO_STATE, "Unknown");
        failure.first(status);
        unread = true;
    } else if (state > kStateActive && state != kStateAborted && isSuspendedOnADrive(manager)) {
        CtMessage::print(MSG_INFO_STATE, "Suspend");
    } else {
        CtMessage::print(MSG_INFO_STATE, stateName(state));
        // The count of completed drives is read only while the state is Active.
        if (state == kStateActive) {
            uint8_t done = 0;
            status = adapter->getPatrolReadPdsCompleted(&done);
            if (status == 0) {
                CtMessage::print(MSG_INFO_DRIVES_DONE, number, static_cast<int>(done));
            } else {
                char line[64];
                // snprintf puts the adapter number into the line; the text with a three-digit
                // number fits well within 64 bytes.
                snprintf(line, sizeof line, "Adapter %d: Number of PDs completed: Unknown\n", number);
                CtMessage::print(MSG_TEXT, line);
                failure.first(status);
                unread = true;
            }
        }
    }
    uint8_t ssd = 0;
    status = adapter->isPatrolReadOnSsdEnabled(&ssd);
    if (status == 0) {
        CtMessage::print(MSG_INFO_SSD, ssd ? "Enabled" : "Disabled");
    } else {
        CtMessage::print(MSG_INFO_SSD, "Unknown");
        // Unlike the other reads, the SSD read's status passes through refusalStatus before it is
        // recorded.
        failure.first(refusalStatus(status));
        unread = true;
    }
    // One closing line covers every refused read and is printed after all the values.
    if (unread)
        CtMessage::print(MSG_OPERATION_FAILED, number, "Patrol Read information read");
    return failure.describedResult();
}

int setMode(Adapter* adapter, const ModeRow& row, uint8_t number) {
    // The raw firmware status goes to describedResult; the mode name is printed only on success.
    int status = adapter->setPatrolReadMode(row.mode);
    if (status != 0)
        CtMessage::print(MSG_MODE_FAILED, number);
    else
        CtMessage::print(MSG_MODE_SET, number, row.name);
    return describedResult(status);
}

int start(Adapter* adapter, uint8_t number) {
    // The firmware status is returned unchanged. Status 88 prints its own no-drive message instead
    // of the generic start failure.
    int status = adapter->startPatrolRead();
    if (status == 0)
        CtMessage::print(MSG_STARTED, number);
    else if (status == kStatusNoDriveToRead)
        CtMessage::print(MSG_NO_DRIVE_TO_READ, number);
    else
        CtMessage::print(MSG_START_FAILED, number);
    return status;
}

int stop(Adapter* adapter, uint8_t number) {
    uint8_t state = 0;
    // A state that could not be read is not taken for a running patrol read.
    const int read = adapter->getPatrolReadState(&state);
    if (read != 0) {
        CtMessage::print(MSG_STOP_FAILED, number);
        // The state read's own status is returned, since no stop was attempted.
        return read;
    }
    if (state == kStateStopped) {
        CtMessage::print(MSG_TEXT, "No Patrol Read is in progress\n");
        return 0;
    }
    int status = adapter->stopPatrolRead();
    // A disabled patrol read, status 39, prints the stopped message, but 39 is still the value
    // returned.
    if (status == 0 || status == kStatusPatrolReadDisabled)
        CtMessage::print(MSG_STOPPED, number);
    else
        CtMessage::print(MSG_STOP_FAILED, number);
    return status;
}

int setDelay(Adapter* adapter, uint16_t hours, uint8_t number) {
    char text[32];
    // 0 hours sends the all-ones value and confirms with Immediate. Other hours become seconds: 24
    // gives 86400, and even 65535 gives 235,926,000, which fits in 32 bits.
    uint32_t seconds = kContinuous;
    if (hours == 0) {
        snprintf(text, sizeof text, "Immediate");
    } else {
        seconds = static_cast<uint32_t>(hours) * 3600u;
        snprintf(text, sizeof text, "%d hours", hours);
    }
    int status = adapter->setPatrolReadExecutionDelay(seconds);
    if (status != 0)
        CtMessage::print(MSG_DELAY_FAILED, number);
    else
        CtMessage::print(MSG_DELAY_SET, number, text);
    return describedResult(status);
}

int setMaxConcurrent(Adapter* adapter, uint16_t drives, uint8_t number) {
    // For example, 300 prints the failure message and returns -1 without a firmware call, while
    // 255 is sent as it is.
    if (drives > kMaxConcurrentDrives) {
        CtMessage::print(MSG_MAX_CONCURRENT_FAILED, number);
        return -1;
    }
    // The check above keeps this cast from cutting the count.
    int status = adapter->setPatrolReadMaxConcurrentPds(static_cast<uint8_t>(drives));
    if (status != 0)
        CtMessage::print(MSG_MAX_CONCURRENT_FAILED, number);
    else
        CtMessage::print(MSG_MAX_CONCURRENT_SET, number);
    return describedResult(status);
}

int setStartTime(Adapter* adapter, const struct tm* start, uint8_t number) {
    // A null start or a tm_year of 0 returns -1 without printing anything or calling the firmware.
    if (!start || start->tm_year == 0)
        return -1;
    int status = adapter->setPatrolReadStartTime(start);
    if (status != 0)
        CtMessage::print(MSG_START_TIME_FAILED, number);
    else
        CtMessage::print(MSG_START_TIME_SET, number);
    return describedResult(status);
}

int suspendOrResume(Adapter* adapter, bool suspend) {
    // Unlike the other helpers, these messages do not name the adapter. A failure prints the text,
    // then the status in hex, then a newline.
    int status = suspend ? adapter->suspendPatrolRead() : adapter->resumePatrolRead();
    if (status != 0) {
        CtMessage::print(MSG_TEXT,
                         suspend ? "Patrol Read Suspend Fail retCode = 0x" : "Patrol Read Resume Fail retCode = 0x");
        CtMessage::print(MSG_HEX4, status);
        CtMessage::print(MSG_NEWLINE);
        return status;
    }
    CtMessage::print(MSG_TEXT, suspend ? "Patrol Read Suspend Successfull." : "Patrol Read Resume Successfull.");
    CtMessage::print(MSG_NEWLINE);
    return 0;
}

int setSsd(Adapter* adapter, bool enable, uint8_t number) {
    // The status passes through refusalStatus, as showInfo does for the SSD read.
    int status = adapter->setPatrolReadOnSsd(enable ? 1 : 0);
    if (status != 0)
        CtMessage::print(MSG_SSD_FAILED, number);
    else
        CtMessage::print(MSG_SSD_SET, number, enable ? "ENABLED" : "DISABLED");
    return refusalStatus(status);
}

} // namespace

bool AdpPatrolReadCp::isReport(const ParsedObject& command) const {
    const AdpPrParsedObject* po = dynamic_cast<const AdpPrParsedObject*>(&command);
    // Only the information operation is a report; a command of any other parsed type is not.
    return po && po->getOperation() == TOKEN_PRINFO;
}

int AdpPatrolReadCp::process(CpController* context, ParsedObject* command) {
    // The adapter number is taken before the cast, so even the cast-failure message names the
    // controller.
    const uint8_t number = adapterNumber(context);
    AdpPrParsedObject* po = dynamic_cast<AdpPrParsedObject*>(command);
    if (!po) {
        CtMessage::print(MSG_CAST_FAILED, number, "AdpPrParsedObject *");
        return -1;
    }
    const uint16_t operation = po->getOperation();
    const uint16_t value = po->getValue();
    int status = 0;
    // The command context has just refreshed this controller's model for the command.
    RaidManager* manager = preparedManager(context, number, &status);
    // On failure the status that preparedManager left is returned as it is.
    if (!manager)
        return status;
    Adapter* adapter = nullptr;
    if (manager->getAdapter(&adapter) != 0 || !adapter) {
        CtMessage::print(MSG_ADAPTER_UNREACHABLE, number);
        return -1;
    }
    // Suspend and resume need the controller's background suspend/resume support. A refusal ends
    // the command before any patrol-read call.
    if (operation == TOKEN_SUSPEND || operation == TOKEN_RESUME) {
        status = adaptercp::requireBgSuspendResume(adapter);
        if (status != 0)
            return status;
    }
    // The three mode tokens are handled here, so the switch below never sees them.
    for (const ModeRow& row : kModes)
        if (row.token == operation)
            return setMode(adapter, row, number);
    switch (operation) {
        case TOKEN_PRINFO: return showInfo(manager, adapter, number);
        case TOKEN_START: return start(adapter, number);
        case TOKEN_STOP: return stop(adapter, number);
        // The single parsed value is read as hours for the delay and as a drive count for
        // concurrency.
        case TOKEN_PRSETDELAY: return setDelay(adapter, value, number);
        case TOKEN_MAXCONCURRENT_PD: return setMaxConcurrent(adapter, value, number);
        case TOKEN_START_TIME: return setStartTime(adapter, po->getStartTime(), number);
        case TOKEN_SUSPEND: return suspendOrResume(adapter, true);
        case TOKEN_RESUME: return suspendOrResume(adapter, false);
        case TOKEN_PR_SSD_ENABLE: return setSsd(adapter, true, number);
        case TOKEN_PR_SSD_DISABLE: return setSsd(adapter, false, number);
        default: CtMessage::print(MSG_BAD_OPTION); return -1;
    }
}
