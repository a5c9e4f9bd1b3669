// -AdpBbuCmd -ScheduleLearn and -SetBbuProperties: the two sub-commands that change the battery
// properties record, and the firmware-time conversion the learn schedule counts in.
#include "CpMgmt/CmdPro/adapter/AdpBbuCp.h"

#include "controller/Opcodes.h"
#include "raid/adapter/Adapter.h"
#include "CpMgmt/CpController.h"
#include "controller/Controller.h"
#include "controller/LeBytes.h"
#include "core/CtMessage.h"
#include "core/FirmwareTime.h"
#include "core/FileIO.h"
#include "core/FirmwareStatusTexts.h"
#include "core/MessageCatalog.h"
#include "frontend/ParsedObjectsAdapter.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

enum : unsigned int {
    MSG_NO_REAL_TIME_SCHEDULING = 0x37218,
};

// Battery type codes as the status record reports them: the ZEV-C pack is refused schedule and
// property changes when it learns transparently, and only the Varko08 pack may take a bbuMode.
const uint8_t kZevBatteryType = 6;
const uint8_t kVarko08BatteryType = 5;
const int kSecondsPerDay = 86400;
const int kSecondsPerWeek = 604800;
// The reader takes a line in pieces of this many characters.
const int kLineLength = 254;

const char* const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

void printText(const char* text) { CtMessage::print(MSG_TEXT, text); }

} // namespace

// Counts from the weekday and time of NOW in local time. Example: Wednesday 10:15:20, DAY 1, HOUR
// 2 gives d 5 and withinDay (2-10)*3600-900-20 = -29720, so offset 432000-29720 = 402280, landing
// on Monday 02:00:00.
int AdpBbuCp::nextLearnTime(uint32_t now, uint8_t day, uint8_t hour, uint32_t* next) {
    const time_t base = getFirmwareTimeBase();
    const time_t t = base + static_cast<time_t>(now);
    struct tm lt;
    if (!localtime_r(&t, &lt))
        return -1;
    const int w = lt.tm_wday, h = lt.tm_hour, m = lt.tm_min, s = lt.tm_sec;
    // d is how many days ahead DAY lies, 0 to 6, wrapping past Saturday: from Friday (5) to
    // Tuesday (2) is 7-5+2 = 4.
    const int d = w == day ? 0 : w < day ? day - w : 7 - w + day;
    int64_t offset;
    // Seconds from now to HOUR:00:00 today; negative once that moment has passed, so adding whole
    // days still lands exactly on the hour.
    const int64_t withinDay = static_cast<int64_t>(hour - h) * 3600 - m * 60 - s;
    // Only a same-day hour that is still ahead is used today; a passed hour, or the right hour
    // with minutes gone, moves a full week on.
    if (d == 0 && h < hour)
        offset = withinDay;
    else if (d == 0 && (h > hour || m != 0))
        offset = static_cast<int64_t>(7) * kSecondsPerDay + withinDay;
    else if (d == 0)
        return -1; // the hour has just begun: neither now nor a week ahead
    else
        offset = static_cast<int64_t>(d) * kSecondsPerDay + withinDay;
    time_t t2 = t + static_cast<time_t>(offset);
    struct tm lt2;
    if (!localtime_r(&t2, &lt2))
        return -1;
    // When local time at the result is daylight saving, getDstOffset() is added before it is
    // turned back into a firmware time.
    if (lt2.tm_isdst == 1)
        t2 += getDstOffset();
    int64_t result = static_cast<int64_t>(t2 - base);
    // Firmware times count seconds from getFirmwareTimeBase() in 32 bits, so a result before the
    // base or past UINT32_MAX cannot be stored.
    if (result < 0 || result > static_cast<int64_t>(UINT32_MAX))
        return -1;
    *next = static_cast<uint32_t>(result);
    return 0;
}

int AdpBbuCp::getFirmwareTime(CpController* context, uint32_t* seconds) {
    // The firmware answers with 4 little-endian bytes of seconds; on failure the report is made
    // here, so callers only pass the status on.
    uint8_t buffer[4] = {0, 0, 0, 0};
    int status = sendDcmd(opcode::FirmwareTime, buffer, context);
    if (status != 0) {
        failureReport(context, opcode::FirmwareTime, status, "Get FW Time Failed.");
        return status;
    }
    *seconds = u32At(buffer, 0);
    return 0;
}

// P is a properties record and D a design record; the text is gathered in one buffer and printed
// as a single message.
void AdpBbuCp::printLearnSchedule(const uint8_t* p, const uint8_t* d) {
    char text[512];
    size_t used = 0;
    uint8_t mode = p[bbu::props::AutoLearnMode];
    used += static_cast<size_t>(
        snprintf(text + used, sizeof text - used, "%s\n\n", "Battery Learn Scheduling Information:"));
    used += static_cast<size_t>(snprintf(text + used, sizeof text - used, "%s %s\n", "Auto Learn Mode: ",
                                         autoLearnModeText(mode, d[bbu::design::TransparentLearn] != 0)));
    struct tm t;
    // Auto learn mode 0 is the scheduled mode (scheduleLearn writes 0 when it starts a schedule),
    // so only then is the stored next learn time shown; a time that cannot be converted also
    // prints None.
    if (mode == 0 && firmwareTimeToLocal(u32At(p, bbu::props::NextLearn), &t))
        used += static_cast<size_t>(snprintf(text + used, sizeof text - used, "%s %s, %s %d, %d at %.2d:%.2d:%.2d \n",
                                             "Schedule Time:", kBbuDayNames[t.tm_wday % 7], kMonthNames[t.tm_mon % 12],
                                             t.tm_mday, t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec));
    else
        used += static_cast<size_t>(snprintf(text + used, sizeof text - used, "%s %s\n", "Schedule Time:", "None"));
    // LearnPeriod is in seconds and is shown in whole weeks, cut down: 2419200 seconds prints 4
    // Weeks.
    snprintf(text + used, sizeof text - used, "%s %d Weeks\n",
             "Interval :", static_cast<uint8_t>(u32At(p, bbu::props::LearnPeriod) / kSecondsPerWeek));
    printText(text);
}

// Returns 1 when the adapter lacks real-time scheduling, 0 after the info report or a successful
// write, else a failure status or -1.
int AdpBbuCp::scheduleLearn(CpController* context, AdpBbuPo* po) {
    const uint8_t* cached = 0;
    int status = readRecord(context, opcode::BatteryPropertiesRead, &cached);
    if (status != 0) {
        failureReport(context, opcode::BatteryPropertiesRead, status, "Get BBU Properties Failed.");
        return describedFailure(-1);
    }
    // The change is built on a copy so the cached record stays as the firmware sent it if the
    // write is never made or fails.
    uint8_t p[bbu::props::Size];
    memcpy(p, cached, sizeof p);
    const uint8_t adapter = adapterNumber(context);
    Adapter* a = reachAdapter(context, adapter);
    if (!a)
        return -1;
    if (!a->isRealTimeSchedulerSupported()) {
        CtMessage::print(MSG_NO_REAL_TIME_SCHEDULING, adapter);
        return 1;
    }
    const uint8_t* d = 0;
    status = readRecord(context, opcode::BatteryDesign, &d);
    if (status != 0) {
        failureReport(context, opcode::BatteryDesign, status, "Get BBU Design Info Failed.");
        return describedFailure(-1);
    }
    uint8_t mode = po->getScheduleLearnMode();
    uint8_t type = 0;
    // The type decides whether the schedule may change: one that cannot be read changes nothing.
    status = getBatteryType(context, &type);
    // The info mode only reads, so it goes on even when the battery type cannot be read.
    if (status != 0 && mode != BBU_SCHEDULE_INFO) {
        failureReport(context, opcode::BatteryStatus, status, "Get BBU Status Failed.");
        return status;
    }
    if (d[bbu::design::TransparentLearn] != 0 && type == kZevBatteryType && mode != BBU_SCHEDULE_INFO) {
        CtMessage::print(MSG_ADAPTER_TEXT, adapter,
                         "Can not set bbu Schedule Learn for ZEVC Battery with Transparent Learn.");
        return -1;
    }
    char text[128] = "";
    // Disable writes auto learn mode 1 and start writes 0 with a new next learn time; any other
    // mode returns -1 without a write.
    switch (mode) {
        case BBU_SCHEDULE_DISABLE:
            p[bbu::props::AutoLearnMode] = 1;
            snprintf(text, sizeof text, "Disable:");
            break;
        case BBU_SCHEDULE_INFO: printLearnSchedule(p, d); return 0;
        case BBU_SCHEDULE_START: {
            uint32_t now = 0;
            status = getFirmwareTime(context, &now);
            if (status != 0)
                return status;
            uint32_t next = 0;
            // Weekdays run 0 to 6 from Sunday; a later day, or a time nextLearnTime cannot give,
            // fails before anything is written.
            if (po->day > 6 || nextLearnTime(now, po->day, po->getStartTime()[BBU_START_TIME_HOUR], &next) != 0) {
                CtMessage::print(MSG_ADAPTER_TEXT, adapter, "Battery Learn Scheduling Operation Failed.");
                return -1;
            }
            putU32(p, bbu::props::NextLearn, next);
            p[bbu::props::AutoLearnMode] = 0;
            break;
        }
        default: return -1;
    }
    // The whole properties record is written back, so fields this command leaves alone keep the
    // values just read.
    status = sendDcmd(opcode::BatteryPropertiesWrite, p, context);
    properties_.read = false; // whatever the write did, the next read asks the firmware again
    size_t used = strlen(text);
    if (status != 0) {
        snprintf(text + used, sizeof text - used, " %s", "Battery Learn Scheduling Operation Failed.");
        logFailure(opcode::BatteryPropertiesWrite, status);
        CtMessage::print(MSG_ADAPTER_TEXT, adapter, text);
        return status;
    }
    snprintf(text + used, sizeof text - used, " %s", "Battery Learn Scheduling Operation Successful.");
    CtMessage::print(MSG_ADAPTER_TEXT, adapter, text);
    // After a start the record is read again from the firmware, so the schedule printed is the one
    // the firmware kept, not the one sent.
    if (mode == BBU_SCHEDULE_START) {
        status = readRecord(context, opcode::BatteryPropertiesRead, &cached);
        if (status != 0) {
            failureReport(context, opcode::BatteryPropertiesRead, status, "Get BBU Properties Failed.");
            return describedFailure(-1);
        }
        printLearnSchedule(cached, d);
    }
    return 0;
}

// Trailing space goes first so LENGTH then marks the end for the leading scan. Example: "  ab "
// drops to "  ab", start 2, and memmove shifts 3 bytes, "ab" and its terminator.
void AdpBbuCp::trim(char* text) {
    size_t length = strlen(text);
    while (length > 0 && isspace(static_cast<unsigned char>(text[length - 1])))
        text[--length] = '\0';
    size_t start = 0;
    while (start < length && isspace(static_cast<unsigned char>(text[start])))
        ++start;
    if (start > 0)
        memmove(text, text + start, length - start + 1);
}

// Digits after the first non-digit are ignored, so "12h" gives 12.
int AdpBbuCp::propertyValue(const char* text, uint32_t max, uint32_t* value) {
    if (!isdigit(static_cast<unsigned char>(text[0])))
        return -1;
    uint32_t v = 0;
    for (; isdigit(static_cast<unsigned char>(*text)); ++text) {
        // The check after each digit refuses a value as soon as it passes MAX: "300" with MAX 255
        // fails at 300.
        v = v * 10 + static_cast<uint32_t>(*text - '0');
        if (v > max)
            return -1;
    }
    *value = v;
    return 0;
}

// Each recognised key changes its field in a copy of the properties record, later lines overriding
// earlier ones; the record is written once, after the whole file is read. The file is closed on
// every path once it is open.
int AdpBbuCp::setPropertiesFromFile(CpController* context, AdpBbuPo* po) {
    const uint8_t* cached = 0;
    const uint8_t* s = 0;
    const uint8_t* d = 0;
    // The status record gives the battery type and the design record the transparent-learn and
    // mode-support flags the checks below need.
    const int read = readSettingRecords(context, &cached, &s, &d);
    if (read != 0)
        return describedFailure(-1);
    uint8_t p[bbu::props::Size];
    memcpy(p, cached, sizeof p);
    const uint8_t adapter = adapterNumber(context);
    FileIO* io = FileIO::getInstance();
    FileHandle* file = io ? io->open(po->getFileName().c_str(), "r") : 0;
    if (!file) {
        CtMessage::print(MSG_ADAPTER_TEXT, adapter, "Failed open file.");
        return -1;
    }
    const bool transparentLearn = d[bbu::design::TransparentLearn] != 0;
    const uint8_t type = s[bbu::status::Type];
    if (transparentLearn && type == kZevBatteryType) {
        io->close(file);
        CtMessage::print(MSG_ADAPTER_TEXT, adapter,
                         "Can not set bbu properties for ZEVC Battery with Transparent Learn.");
        return -1;
    }
    bool changed = false;
    char line[kLineLength + 1];
    // A line longer than kLineLength arrives in several pieces, each parsed as a line of its own.
    while (io->gets(line, sizeof line, file)) {
        trim(line);
        if (line[0] == '\0')
            continue;
        char* save = 0;
        // strtok_r skips runs of '=', so "a==5" gives key "a" and text "5", while "a=5=6" keeps
        // only "5"; a line without text is skipped.
        char* key = strtok_r(line, "=", &save);
        char* text = key ? strtok_r(0, "=", &save) : 0;
        if (!key || !text)
            continue;
        trim(key);
        trim(text);
        if (key[0] == '\0' || text[0] == '\0')
            continue;
        uint32_t value = 0;
        // Unknown keys are passed over silently; they do not count as a change.
        if (strcmp(key, "learnDelayInterval") == 0) {
            // The field holds hours in one byte: a larger value is refused, never cut.
            if (propertyValue(text, 0xFF, &value) != 0) {
                io->close(file);
                CtMessage::print(MSG_ADAPTER_TEXT, adapter, "Set BBU Properties Failed.");
                return -1;
            }
            p[bbu::props::LearnDelay] = static_cast<uint8_t>(value);
            changed = true;
        } else if (strcmp(key, "bbuMode") == 0) {
            if (d[bbu::design::ModeSupport] == 0 || type != kVarko08BatteryType) {
                io->close(file);
                CtMessage::print(MSG_ADAPTER_TEXT, adapter, "Does not support BBU Mode.");
                return -1;
            }
            // bbuMode 0 is refused as well as values above 255.
            if (propertyValue(text, 0xFF, &value) != 0 || value == 0) {
                io->close(file);
                printText("\nInvalid bbuMode mode \n");
                return -1;
            }
            p[bbu::props::BbuMode] = static_cast<uint8_t>(value);
            changed = true;
        } else if (strcmp(key, "autoLearnMode") == 0) {
            // Auto learn modes run 0 to 2; mode 2 is refused on a battery that learns
            // transparently.
            if (propertyValue(text, 2, &value) != 0 || (transparentLearn && value == 2)) {
                io->close(file);
                CtMessage::print(MSG_ADAPTER_TEXT, adapter, "Set BBU Properties Failed.");
                printText("\nInvalid AutoLearn mode \n");
                return -1;
            }
            p[bbu::props::AutoLearnMode] = static_cast<uint8_t>(value);
            changed = true;
        }
    }
    io->close(file);
    // A file with no recognised key fails without writing anything.
    if (!changed) {
        CtMessage::print(MSG_ADAPTER_TEXT, adapter, "No Property match found in File. Set BBU Properties Failed.");
        return -1;
    }
    // The cache is dropped after the write, whether or not it worked, so the next report reads the
    // properties again.
    int status = sendDcmd(opcode::BatteryPropertiesWrite, p, context);
    properties_.read = false;
    if (status != 0) {
        logFailure(opcode::BatteryPropertiesWrite, status);
        CtMessage::print(MSG_ADAPTER_TEXT, adapter, "Set BBU Properties Failed.");
        return describedFailure(-1);
    }
    CtMessage::print(MSG_ADAPTER_TEXT, adapter, "Set BBU Properties Succeeded.");
    return 0;
}
