// -AdpBbuCmd: dispatch, the battery records and the reports other than the status, the learn
// schedule and the property file.
#include "CpMgmt/CmdPro/adapter/AdpBbuCp.h"
#include "CpMgmt/CmdPro/common/WalkFailure.h"
#include "CpMgmt/CmdPro/common/AdapterCpSupport.h"

#include "controller/Opcodes.h"
#include "raid/adapter/Adapter.h"
#include "CpMgmt/CmdPro/common/CpKeys.h"
#include "CpMgmt/CpController.h"
#include "raid/manager/RaidManager.h"
#include "controller/Controller.h"
#include "controller/ControllerId.h"
#include "controller/DpParams.h"
#include "controller/LeBytes.h"
#include "core/CtMessage.h"
#include "core/FirmwareStatusTexts.h"
#include "core/FirmwareTime.h"
#include "core/Logs.h"
#include "core/MessageCatalog.h"
#include "frontend/ParsedObjectsAdapter.h"
#include "frontend/TokenCodes.h"

#include <stdio.h>
#include <string.h>

namespace {

// A file-scope CpRegistration for the battery processor, built when the program's static objects
// are constructed.
CpRegistration<AdpBbuCp> gAdpBbuCpRegistration;

enum : unsigned int {
    MSG_CAPACITY = 0x31307,
    MSG_DESIGN = 0x31308,
    MSG_PROPERTIES = 0x31309,
    MSG_DESIGN_ZEV = 0x37214,
    MSG_MODE = 0x37217,
};

// The OEM whose firmware reports 0 for values it does not know.
const int32_t kOemNotAvailableZero = 6;
// A time field holding 0xFFFF is printed as the not-charging text instead of a duration.
const uint16_t kNoTime = 0xFFFF;
const uint8_t kZevBatteryType = 6;
// The firmware's answer to a battery read on a controller without a battery.
const int kStatusBatteryAbsent = 34;
const uint8_t kVarko08BatteryType = 5;

const char* const kNotCharging = "Battery is not being charged. ";

void printText(const char* text) { CtMessage::print(MSG_TEXT, text); }

// A report of its own ends a failed read with 1, the firmware's refusal described. Inside the full
// report the same reports keep the read's status, which tells a missing battery from a failure.
int ownReportResult(int status) { return status == 0 ? 0 : describedFailure(-1); }

} // namespace

// Maps a mode entry's retention hours: 24 and 48 get a plus sign, and every other value, 0
// included, reads "12+".
const char* AdpBbuCp::retentionText(uint8_t hours) { return hours == 24 ? "24+" : hours == 48 ? "48+" : "12+"; }

// Code 3 reads balanced, 5 reads best, and any other value reads moderate.
const char* AdpBbuCp::serviceLifeText(uint8_t code) { return code == 3 ? "balanced" : code == 5 ? "best" : "moderate"; }

// Mode 2 warns via event; mode 0 is learning enabled, shown as Transparent when the design
// record's transparent-learn byte is set; every other mode reads Disabled.
const char* AdpBbuCp::autoLearnModeText(uint8_t mode, bool transparentLearn) {
    if (mode == 2)
        return "Warn via Event";
    if (mode == 0)
        return transparentLearn ? "Transparent" : "Enabled";
    return "Disabled";
}

// Zeroing each cached record also clears its read flag, so the first report on this object asks
// the firmware for every record it needs.
AdpBbuCp::AdpBbuCp() : bbuPresent_(0) {
    memset(&status_, 0, sizeof status_);
    memset(&design_, 0, sizeof design_);
    memset(&properties_, 0, sizeof properties_);
}

AdpBbuCp::~AdpBbuCp() {}

CommandProcessor* AdpBbuCp::create(unsigned short key) { return createForAcceptedKey<AdpBbuCp>(key); }

ArrayList<unsigned short>* AdpBbuCp::commandIds() {
    static const uint16_t kCodes[] = {TOKEN_ADPBBUCMD};
    return commandCodeList(kCodes, 1);
}

// Sends OPCODE with an empty mailbox and a length of 0; a null context or controller gives -1
// without reaching the firmware, otherwise the controller's status comes back unchanged.
int AdpBbuCp::sendDcmd(uint32_t opcode, void* buffer, CpController* context) {
    Controller* controller = context ? context->getController() : 0;
    if (!controller)
        return -1;
    return controller->sendDcmd(opcode, 0, 0, 0, buffer, 0);
}

// Status and design opcodes pick their own caches and any other opcode, such as the properties
// read, lands in the properties cache; BYTES then points into this object and stays valid as long
// as it does.
int AdpBbuCp::readRecord(CpController* context, uint32_t opcode, const uint8_t** bytes) {
    CachedRecord* record = opcode == opcode::BatteryStatus   ? &status_
                           : opcode == opcode::BatteryDesign ? &design_
                                                             : &properties_;
    // Only a record that was read is kept: after a failure each report asks the firmware again.
    if (!record->read) {
        // Cleared before each attempt, so a failed read leaves no bytes of an earlier attempt
        // behind.
        memset(record->bytes, 0, sizeof record->bytes);
        const int status = sendDcmd(opcode, record->bytes, context);
        if (status != 0)
            return status;
        record->read = true;
    }
    *bytes = record->bytes;
    return 0;
}

void AdpBbuCp::logFailure(uint32_t opcode, int status) {
    // The log names this file's tag and the line of this call, not the caller's line.
    AppLog::logFirmwareFailure("CpMgmt/CmdPro/AdBbuCp", __LINE__, opcode, status);
}

// Logs the failure, then prints TEXT for the adapter; the caller still returns the status itself.
void AdpBbuCp::failureReport(CpController* context, uint32_t opcode, int status, const char* text) {
    logFailure(opcode, status);
    CtMessage::print(MSG_ADAPTER_TEXT, adapterNumber(context), text);
}

// Falls back to adapter 0 when the context, its controller or the controller's id is null.
uint8_t AdpBbuCp::adapterNumber(CpController* context) const {
    Controller* controller = context ? context->getController() : 0;
    ControllerId* id = controller ? controller->getControllerId() : 0;
    return id ? id->getNumber() : 0;
}

// The command context has refreshed this controller's model for the command already; a second
// refresh would read every record again.
Adapter* AdpBbuCp::reachAdapter(CpController* context, uint8_t adapter) {
    RaidManager* manager = RaidManager::getInstance(context->getController());
    if (!manager) {
        CtMessage::print(MSG_NO_RAID_MANAGER, adapter);
        return 0;
    }
    Adapter* a = 0;
    // A nonzero result and a null adapter are both reported as unreachable.
    if (manager->getAdapter(&a) != 0 || !a) {
        CtMessage::print(MSG_ADAPTER_UNREACHABLE, adapter);
        return 0;
    }
    return a;
}

// Goes through the status cache, so later reports reuse the same record; TYPE is written only when
// the read succeeds.
int AdpBbuCp::getBatteryType(CpController* context, uint8_t* type) {
    const uint8_t* status = 0;
    const int read = readRecord(context, opcode::BatteryStatus, &status);
    if (read != 0)
        return read;
    *type = u8At(status, bbu::status::Type);
    return 0;
}

// Only read-only subcommands count as reports; learn, sleep, seal, set properties and schedule
// learn do not.
bool AdpBbuCp::isReport(const ParsedObject& command) const {
    const AdpBbuPo* po = dynamic_cast<const AdpBbuPo*>(&command);
    if (!po)
        return false;
    switch (po->getSubCommand()) {
        case BBU_GET_STATUS:
        case BBU_GET_CAPACITY:
        case BBU_GET_DESIGN:
        case BBU_GET_PROPERTIES:
        case BBU_GET_GG_EEP_DATA:
        case BBU_GET_MODES:
        case BBU_FULL_REPORT: return true;
        default: return false;
    }
}

int AdpBbuCp::process(CpController* context, ParsedObject* command) {
    AdpBbuPo* po = dynamic_cast<AdpBbuPo*>(command);
    if (!po || !context) {
        // 255 stands in the message when there is no command to ask for its adapter.
        CtMessage::print(MSG_CAST_FAILED, command ? command->getAdapter() : 255, "AdpBbuPo *");
        return -1;
    }
    Adapter* adapter = reachAdapter(context, adapterNumber(context));
    if (!adapter)
        return -1;
    // Taken once per command from the adapter model.
    bbuPresent_ = adapter->isBbuPresent();
    uint8_t type = 0;
    // A failed read is not reported here: type falls back to 0 and each handler's own read asks
    // the firmware again, as nothing was cached.
    if (getBatteryType(context, &type) != 0)
        type = 0;

    switch (po->getSubCommand()) {
        case BBU_GET_STATUS: return showStatus(context, po);
        case BBU_GET_CAPACITY: return showCapacity(context, po);
        // Design and properties pass through ownReportResult, which turns a nonzero firmware
        // status into the described failure; the other handlers return their own results.
        case BBU_GET_DESIGN: return ownReportResult(showDesignInfo(context, po));
        case BBU_LEARN:
        case BBU_MFG_SLEEP:
        case BBU_MFG_SEAL: return runBatteryAction(context, po);
        case BBU_GET_PROPERTIES: return ownReportResult(showProperties(context, po));
        case BBU_SET_PROPERTIES: return setPropertiesFromFile(context, po);
        case BBU_GET_GG_EEP_DATA: return getGgEepData(context, po);
        case BBU_GET_MODES: return showModes(context, po);
        case BBU_SCHEDULE_LEARN: return scheduleLearn(context, po);
        case BBU_FULL_REPORT: {
            // A controller without a battery answers the capacity and property reads with the
            // status that the battery is not there: each part reports its own failure, and that
            // absence is no failure of the report.
            // Any other failure of a part ends the report with the first one, after the others
            // were shown.
            WalkFailure failure;
            const int status = showStatus(context, po);
            if (status != 0)
                failure.first(status);
            // The status record the report has just read decides the parts; one read before it
            // that failed decides nothing.
            if (status == 0)
                getBatteryType(context, &type);
            typedef int (AdpBbuCp::*Part)(CpController*, AdpBbuPo*);
            // After the status, charge time, capacity, design and properties run in this order;
            // the capacity part is skipped for kZevBatteryType batteries.
            const Part parts[] = {&AdpBbuCp::showChargeTime, &AdpBbuCp::showCapacity, &AdpBbuCp::showDesignInfo,
                                  &AdpBbuCp::showProperties};
            for (Part part : parts) {
                if (part == &AdpBbuCp::showCapacity && type == kZevBatteryType)
                    continue;
                const int result = (this->*part)(context, po);
                // kStatusBatteryAbsent from a part is not recorded, so on a controller without a
                // battery those parts print their failure text but do not decide the result.
                if (result != 0 && result != kStatusBatteryAbsent)
                    failure.first(result);
            }
            return failure.result();
        }
        default: return -1;
    }
}

// Appends to whatever TEXT already holds and leaves out zero parts: 1565 minutes is 1 day with 125
// left, giving "1 Day, 2 Hour, 5 Min.", while 0 appends nothing; snprintf returns the length it
// wanted, so after truncation USED can pass SIZE and the used < size checks stop later writes.
void AdpBbuCp::formatMinutes(uint16_t minutes, char* text, size_t size) {
    size_t used = strlen(text);
    unsigned days = minutes / 1440u, rest = minutes % 1440u;
    if (days != 0 && used < size)
        used += static_cast<size_t>(snprintf(text + used, size - used, "%u Day, ", days));
    if (rest / 60u != 0 && used < size)
        used += static_cast<size_t>(snprintf(text + used, size - used, "%u Hour, ", rest / 60u));
    if (rest % 60u != 0 && used < size)
        snprintf(text + used, size - used, "%u Min.", rest % 60u);
}

// The capacity record is read fresh on every call; only the status record comes from the cache.
int AdpBbuCp::showCapacity(CpController* context, AdpBbuPo* po) {
    uint8_t cap[bbu::capacity::Size];
    memset(cap, 0, sizeof cap);
    int status = sendDcmd(opcode::BatteryCapacity, cap, context);
    if (status != 0) {
        failureReport(context, opcode::BatteryCapacity, status, "Get BBU Capacity Info Failed.");
        return status;
    }
    const uint8_t* rec = 0;
    status = readRecord(context, opcode::BatteryStatus, &rec);
    if (status != 0) {
        failureReport(context, opcode::BatteryStatus, status, "Get BBU Status Failed.");
        return status;
    }
    Adapter* adapter = reachAdapter(context, po->getAdapter());
    if (!adapter)
        return -1;
    int32_t oemId = 0;
    const int oemRead = adapter->getOemId(&oemId);

    char runTime[64] = "", averageTime[64] = "", fullTime[64] = "";
    uint16_t run = u16At(cap, bbu::capacity::RunTimeToEmpty);
    uint16_t average = u16At(cap, bbu::capacity::AverageTimeToEmpty);
    uint16_t full = u16At(cap, bbu::capacity::TimeToFull);
    // A zero time-to-full cannot be judged without the OEM id, so an unread id ends the report
    // through oemIdUnread before anything is printed; with a nonzero time an unread id leaves
    // oemId at 0 and printing goes on.
    if (full == 0 && oemRead != 0)
        return adaptercp::oemIdUnread(po->getAdapter(), oemRead);
    if (run == kNoTime)
        snprintf(runTime, sizeof runTime, "%s", kNotCharging);
    else
        formatMinutes(run, runTime, sizeof runTime);
    if (average == kNoTime)
        snprintf(averageTime, sizeof averageTime, "%s", kNotCharging);
    else
        formatMinutes(average, averageTime, sizeof averageTime);
    // 0xFFFF is checked first; only the OEM that reports 0 for unknown values gets N/A, and for
    // any other OEM a 0 formats to an empty text.
    if (full == kNoTime)
        snprintf(fullTime, sizeof fullTime, "%s", kNotCharging);
    else if (oemId == kOemNotAvailableZero && full == 0)
        snprintf(fullTime, sizeof fullTime, "N/A ");
    else
        formatMinutes(full, fullTime, sizeof fullTime);
    CtMessage::print(MSG_CAPACITY, po->getAdapter(), u16At(cap, bbu::capacity::RelativeCharge),
                     u16At(cap, bbu::capacity::AbsoluteCharge), u16At(cap, bbu::capacity::RemainingCapacity),
                     u16At(cap, bbu::capacity::FullChargeCapacity), runTime, averageTime, fullTime,
                     u16At(cap, bbu::capacity::CycleCount));
    // The three alarm lines are left out for kVarko08BatteryType batteries.
    if (u8At(rec, bbu::status::Type) != kVarko08BatteryType) {
        char line[160];
        snprintf(line, sizeof line, "%s = %d %%\n", "Max Error", u16At(cap, bbu::capacity::MaxError));
        printText(line);
        snprintf(line, sizeof line, "%s = %d mAh\n", "Remaining Capacity Alarm",
                 u16At(cap, bbu::capacity::RemainingCapacityAlarm));
        printText(line);
        snprintf(line, sizeof line, "%s = %d Min\n", "Remining Time Alarm",
                 u16At(cap, bbu::capacity::RemainingTimeAlarm));
        printText(line);
    }
    return 0;
}

// A failed FRU read is only logged and shows as N/A, while a failed status or design read ends the
// report with that status.
int AdpBbuCp::showDesignInfo(CpController* context, AdpBbuPo* po) {
    uint8_t type = 0;
    int status = getBatteryType(context, &type);
    if (status != 0) {
        CtMessage::print(MSG_ADAPTER_TEXT, adapterNumber(context), "Get BBU Status Info Failed.");
        return status;
    }
    // The FRU area is optional: without it the texts read N/A.
    uint8_t fru[bbu::fru::Size];
    memset(fru, 0, sizeof fru);
    status = sendDcmd(opcode::BatteryFru, fru, context);
    if (status != 0) {
        logFailure(opcode::BatteryFru, status);
        // Cleared again so that bytes a refused read may have written do not show as FRU text.
        memset(fru, 0, sizeof fru);
    }
    const uint8_t* d = 0;
    status = readRecord(context, opcode::BatteryDesign, &d);
    if (status != 0) {
        failureReport(context, opcode::BatteryDesign, status, "Get BBU Design Info Failed.");
        return status;
    }
    char batteryFru[bbu::fru::Width + 1] = "N/A", moduleFru[bbu::fru::Width + 1] = "N/A";
    // A first byte of 0 keeps N/A; otherwise at most 8 characters are copied, as "%.8s" needs no
    // terminator.
    if (fru[bbu::fru::Battery] != 0)
        snprintf(batteryFru, sizeof batteryFru, "%.8s", reinterpret_cast<const char*>(fru + bbu::fru::Battery));
    if (fru[bbu::fru::Module] != 0)
        snprintf(moduleFru, sizeof moduleFru, "%.8s", reinterpret_cast<const char*>(fru + bbu::fru::Module));
    uint32_t date = u32At(d, bbu::design::Date);
    // The date is packed with the day in bits 0 to 4, the month in bits 5 to 8 and the year from
    // bit 9: 675 (0x2A3) gives day 3, month 5, year 1.
    int day = date & 0x1F, month = (date >> 5) & 0x0F, year = (date >> 9) & 0xFFFF;
    const char* text = reinterpret_cast<const char*>(d);
    // kZevBatteryType batteries use their own message, which adds the module FRU and leaves out
    // the specification and pack configuration fields.
    if (type == kZevBatteryType) {
        CtMessage::print(MSG_DESIGN_ZEV, po->getAdapter(), month, day, year, u16At(d, bbu::design::Capacity),
                         u16At(d, bbu::design::Voltage), u16At(d, bbu::design::Serial),
                         text + bbu::design::Manufacturer, text + bbu::design::ModuleVersion,
                         text + bbu::design::DeviceName, text + bbu::design::Chemistry, batteryFru, moduleFru);
    } else {
        CtMessage::print(MSG_DESIGN, po->getAdapter(), month, day, year, u16At(d, bbu::design::Capacity),
                         u16At(d, bbu::design::Voltage), u16At(d, bbu::design::SpecificationInfo),
                         u16At(d, bbu::design::Serial), u16At(d, bbu::design::PackStatConfig),
                         text + bbu::design::Manufacturer, text + bbu::design::ModuleVersion,
                         text + bbu::design::DeviceName, text + bbu::design::Chemistry, batteryFru);
    }
    char line[128];
    if (d[bbu::design::ModuleVersion] != 0) {
        // The version fills its 8 bytes without a terminator when it is that long.
        snprintf(line, sizeof line, "Module Version = %.8s\n", text + bbu::design::ModuleVersion);
        printText(line);
    }
    // Both bytes are printed as raw numbers, not as yes or no.
    snprintf(line, sizeof line, "%s = %d\n%s = %d\n", "  Transparent Learn", d[bbu::design::TransparentLearn],
             "  App Data", d[bbu::design::AppData]);
    printText(line);
    return 0;
}

// Reads properties, status and design in that order through the cache and stops at the first
// failure, after reporting it, with that status; P, S and D are set only for the records read
// before it.
int AdpBbuCp::readSettingRecords(CpController* context, const uint8_t** p, const uint8_t** s, const uint8_t** d) {
    int status = readRecord(context, opcode::BatteryPropertiesRead, p);
    if (status != 0) {
        failureReport(context, opcode::BatteryPropertiesRead, status, "Get BBU Properties Failed.");
        return status;
    }
    status = readRecord(context, opcode::BatteryStatus, s);
    if (status != 0) {
        failureReport(context, opcode::BatteryStatus, status, "Get BBU Status Failed.");
        return status;
    }
    status = readRecord(context, opcode::BatteryDesign, d);
    if (status != 0) {
        failureReport(context, opcode::BatteryDesign, status, "Get BBU Design Info Failed.");
        return status;
    }
    return 0;
}

int AdpBbuCp::showProperties(CpController* context, AdpBbuPo* po) {
    const uint8_t* p = 0;
    const uint8_t* s = 0;
    const uint8_t* d = 0;
    const int status = readSettingRecords(context, &p, &s, &d);
    if (status != 0)
        return status;
    char nextLearn[64] = "None";
    uint8_t mode = p[bbu::props::AutoLearnMode];
    // A next-learn time is shown only in mode 0; every other mode keeps "None".
    if (mode == 0)
        formatFirmwareTime(u32At(p, bbu::props::NextLearn), nextLearn, sizeof nextLearn);
    const char* modeText = autoLearnModeText(mode, d[bbu::design::TransparentLearn] != 0);
    // The learn period is kept in seconds and printed in whole days: 2419200 gives 28.
    CtMessage::print(MSG_PROPERTIES, po->getAdapter(),
                     static_cast<unsigned long>(u32At(p, bbu::props::LearnPeriod) / 86400u), nextLearn,
                     p[bbu::props::LearnDelay], modeText);
    // The mode line appears only for kVarko08BatteryType batteries whose design record marks mode
    // support.
    if (s[bbu::status::Type] == kVarko08BatteryType && d[bbu::design::ModeSupport] != 0) {
        char line[64];
        snprintf(line, sizeof line, "  BBU Mode = %d\n", p[bbu::props::BbuMode]);
        printText(line);
    }
    return 0;
}

// Reads twice: the fixed head for the count, then the whole list. On success LIST is a new[]
// buffer the caller frees with delete[] and ENTRIES its entry count; on failure LIST stays null
// and a firmware status keeps its low byte, so 0x1234 returns 0x34.
int AdpBbuCp::readModeList(CpController* context, uint8_t** list, uint32_t* entries) {
    *list = 0;
    *entries = 0;
    uint8_t head[bbu::modes::FirstReadSize];
    memset(head, 0, sizeof head);
    // A failed driver call stays -1: it carries no firmware status.
    int status = sendDcmd(opcode::BatteryModesRead, head, context);
    if (status != 0)
        return status < 0 ? status : status & 0xFF;
    // The whole list in one read, its length as wide as the count makes it; a mode number is
    // one byte, so no firmware lists more than 255 modes.
    uint32_t count = u32At(head, bbu::modes::Count);
    if (count > 255)
        count = 255;
    // The header part before the first entry plus one EntrySize per entry: a count of 3 asks for
    // three entries.
    uint32_t length = count * bbu::modes::EntrySize + bbu::modes::Entries;
    uint8_t* buffer = new uint8_t[length];
    if (!buffer) {
        printText("Failed to allocate memory\n");
        return 255;
    }
    memset(buffer, 0, length);
    status = context->getController()->sendDcmd(opcode::BatteryModesRead, 0, 0, 0, buffer, length);
    if (status != 0) {
        delete[] buffer;
        return status < 0 ? status : status & 0xFF;
    }
    // Only the entries this read carried, whatever the count in it says now.
    uint32_t listed = u32At(buffer, bbu::modes::Count);
    *entries = listed < count ? listed : count;
    *list = buffer;
    return 0;
}

void AdpBbuCp::printModes(const uint8_t* list, uint32_t entries) {
    for (uint32_t i = 0; i < entries; ++i) {
        const uint8_t* e = list + bbu::modes::Entries + bbu::modes::EntrySize * i;
        CtMessage::print(MSG_MODE, retentionText(e[bbu::modes::Retention]),
                         (e[bbu::modes::Flags] & 1) ? "transparent" : "non-transparent",
                         serviceLifeText(e[bbu::modes::ServiceLife]));
    }
}

// A failed properties read ends with the described failure, while a failed mode list returns its
// status unchanged.
int AdpBbuCp::showModes(CpController* context, AdpBbuPo*) {
    const uint8_t* p = 0;
    int status = readRecord(context, opcode::BatteryPropertiesRead, &p);
    if (status != 0) {
        failureReport(context, opcode::BatteryPropertiesRead, status, "Get BBU Properties Failed.");
        return describedFailure(-1);
    }
    // A mode of 0 prints the notice but still lists the modes the firmware offers.
    if (p[bbu::props::BbuMode] == 0) {
        printText("Undefined BBU Modes.");
        CtMessage::print(MSG_NEWLINE);
    }
    uint8_t* list = 0;
    uint32_t entries = 0;
    int result = readModeList(context, &list, &entries);
    // NotAvailable gets its own text; either way the result is returned as it came.
    if (result == bbu::modes::NotAvailable) {
        failureReport(context, opcode::BatteryModesRead, result, "BBU Mode Information not available.");
    } else if (result != 0) {
        failureReport(context, opcode::BatteryModesRead, result, "Get BBU Modes Failed.");
    } else {
        printModes(list, entries);
    }
    // When the read failed, list is still null and delete[] does nothing.
    delete[] list;
    return result;
}

int AdpBbuCp::showChargeTime(CpController* context, AdpBbuPo* po) {
    // The OEM id decides how a zero charge time is shown, so the adapter is reached before the
    // status record.
    Adapter* adapter = reachAdapter(context, po->getAdapter());
    if (!adapter)
        return -1;
    int32_t oemId = 0;
    const int oemRead = adapter->getOemId(&oemId);
    const uint8_t* s = 0;
    int status = readRecord(context, opcode::BatteryStatus, &s);
    if (status != 0) {
        failureReport(context, opcode::BatteryStatus, status, "Get BBU ChargeTime Failed.");
        CtMessage::print(MSG_NEWLINE);
        return status;
    }
    uint8_t hours = s[bbu::status::ChargeTime];
    // As in the capacity report, a zero charge time with an unread OEM id ends through
    // oemIdUnread.
    if (hours == 0 && oemRead != 0)
        return adaptercp::oemIdUnread(po->getAdapter(), oemRead);
    char line[64];
    // 0 with the not-available OEM prints N/A; any value above 48, such as 49, prints "48 hours
    // +"; every other value prints as it is, 0 included.
    if (oemId == kOemNotAvailableZero && hours == 0)
        snprintf(line, sizeof line, "  Battery backup charge time : N/A");
    else if (hours > 48)
        snprintf(line, sizeof line, "  Battery backup charge time : 48 hours +");
    else
        snprintf(line, sizeof line, "  Battery backup charge time : %d hours", hours);
    printText(line);
    CtMessage::print(MSG_NEWLINE);
    return 0;
}

// The mailbox carries the command's offset and byte count cut to 16 and 32 bits; the reply buffer
// keeps its fixed size whatever count is asked, and the call goes through kPrivateTable.
int AdpBbuCp::getGgEepData(CpController* context, AdpBbuPo* po) {
    DcmdMailbox mailbox;
    memset(&mailbox, 0, sizeof mailbox);
    mailbox.b[bbu::eep::MailboxCommand] = bbu::eep::ReadCommand;
    putU16(mailbox.b, bbu::eep::MailboxOffset, static_cast<uint16_t>(po->getOffset()));
    putU32(mailbox.b, bbu::eep::MailboxByteCount, static_cast<uint32_t>(po->getNumBytes()));
    uint8_t reply[bbu::eep::ReplySize];
    memset(reply, 0, sizeof reply);
    int status = context->getController()->sendDcmd(opcode::GasGaugeEeprom, mailbox, reply, sizeof reply,
                                                    kPrivateTable);
    // The heading is printed before the status check, so it also precedes the failure text.
    CtMessage::print(MSG_ADAPTER_HEADING, po->getAdapter());
    // A refused read returned no data: its zeroed reply is not shown as the data.
    if (status != 0) {
        CtMessage::print(MSG_ADAPTER_TEXT, po->getAdapter(), "Get GG EEP Data Failed.");
        return status;
    }
    printText("Data Received (in decimal) = ");
    // Only the 16-bit value at ReplyValue is printed, in decimal.
    CtMessage::print(MSG_NUMBER, u16At(reply, bbu::eep::ReplyValue));
    CtMessage::print(MSG_NEWLINE);
    return status;
}

int AdpBbuCp::runBatteryAction(CpController* context, AdpBbuPo* po) {
    uint32_t opcode;
    const char* name;
    // Every subcommand other than learn and MFG sleep maps to the seal opcode.
    switch (po->getSubCommand()) {
        case BBU_LEARN:
            opcode = opcode::BatteryLearn;
            name = "BBU Learn";
            break;
        case BBU_MFG_SLEEP:
            opcode = opcode::BatteryMfgSleep;
            name = "BBU MFG Sleep";
            break;
        default:
            opcode = opcode::BatteryMfgSeal;
            name = "BBU MFG SEAL";
            break;
    }
    // Sent without a data buffer; the reply is only the status.
    int status = sendDcmd(opcode, 0, context);
    char text[64];
    if (status != 0) {
        // The failure is logged and printed with the action's name, then the command ends with the
        // described failure.
        logFailure(opcode, status);
        snprintf(text, sizeof text, "%s Failed", name);
        CtMessage::print(MSG_ADAPTER_TEXT, adapterNumber(context), text);
        return describedFailure(-1);
    }
    snprintf(text, sizeof text, "%s Succeeded.", name);
    CtMessage::print(MSG_ADAPTER_TEXT, adapterNumber(context), text);
    return 0;
}
