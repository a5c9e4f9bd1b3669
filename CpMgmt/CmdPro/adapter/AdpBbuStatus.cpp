// -AdpBbuCmd -GetBbuStatus: the battery type, its state from the firmware's status flags, the
// electrical values, every flag as text and the gas-gauge details of the battery type.
#include "CpMgmt/CmdPro/adapter/AdpBbuCp.h"

#include "controller/LeBytes.h"
#include "controller/Opcodes.h"
#include "core/CtMessage.h"
#include "core/MessageCatalog.h"
#include "frontend/ParsedObjectsAdapter.h"

#include <stdio.h>
#include <string.h>

namespace {

enum : unsigned int {
    MSG_STATUS_HEADER = 0x31301,
    MSG_TYPE = 0x31302,
    MSG_ELECTRICAL = 0x31303,
    MSG_DETAILS = 0x31305,
    MSG_DETAILS_TYPE2 = 0x31306,
    MSG_FLAGS = 0x3130a,
    MSG_GAS_GAUGE = 0x3130b,
    MSG_DETAILS_TYPE6 = 0x37213,
};

const char* const kTypeNames[8] = {"No Battery", "Varko", "BBU", "ZCR Legacy", "Orvel3", "Varko08", "ZEV-C", "Unknown"};

// The flags whose set bit makes the battery other than optimal, by battery type.
uint32_t watchedFlags(uint8_t type) {
    using namespace bbu;
    // Types 1 and 4 share one set of watched flags; the type codes are those of the status
    // record's battery type.
    switch (type) {
        case 1:
        case 4:
            return FlagPackMissing | FlagVoltageLow | FlagDischarging | FlagLearnRequested | FlagLearnActive |
                   FlagReplacePack | FlagCapacityLow;
        case 2: return FlagPackMissing | FlagReplacePack | FlagCapacityLow;
        case 5: return FlagPackMissing | FlagVoltageLow | FlagReplacePack | FlagCapacityLow;
        case 6:
            return FlagPackMissing | FlagVoltageLow | FlagLearnActive | FlagI2cErrors | FlagCapacityLow |
                   FlagNoCacheOffloadSpace | FlagMicrocodeUpdate;
        default:
            // Types without a set of their own (3, the legacy pack, and any newer type) watch what
            // every pack reports: missing, replacement required and capacity low. Without it no
            // flag at all would ever make such a battery anything but optimal.
            return FlagPackMissing | FlagReplacePack | FlagCapacityLow;
    }
}

// FLAGS may be any bit field; the status flags and the gas-gauge word both go through it.
const char* yesNo(uint32_t flags, uint32_t bit) { return (flags & bit) ? "Yes" : "No"; }

void printText(const char* text) { CtMessage::print(MSG_TEXT, text); }

} // namespace

// Checks run in a fixed order, so the first matching case wins. A flag outside the type's watched
// set cannot move the state from optimal by itself: type 2 with only FlagVoltageLow is optimal.
// Example: type 2 with FlagReplacePack and FlagLearnRequested is watched, is not failed because a
// learn is requested, and ends as StateManualLearn.
AdpBbuCp::BatteryState AdpBbuCp::batteryState(uint8_t type, uint32_t flags, bool present) {
    using namespace bbu;
    if ((flags & FlagPackMissing) || type == 0 || !present)
        return StateMissing;
    if ((flags & watchedFlags(type)) == 0)
        return StateOptimal;
    // A pack needing replacement counts as failed only when no learn is requested, and low voltage
    // only when it is neither learning nor charging.
    if (((flags & FlagReplacePack) && !(flags & FlagLearnRequested)) || (flags & FlagNoCacheOffloadSpace) ||
        ((flags & FlagVoltageLow) && !(flags & FlagLearnActive) && !(flags & FlagCharging)))
        return StateFailed;
    // A transparent learn keeps the battery optimal while it runs.
    if (flags & FlagLearnActive)
        return (flags & FlagTransparentLearn) ? StateOptimal : StateLearning;
    if (flags & FlagLearnRequested)
        return StateManualLearn;
    if (flags & FlagMicrocodeUpdate)
        return StateMicrocodeCorrupt;
    if (flags & FlagPackAboutToFail)
        return StateAboutToFail;
    if ((flags & FlagCharging) && (flags & FlagCapacityLow))
        return StateDegradedCharging;
    if (flags & FlagI2cErrors)
        return StateCommunicationFailure;
    return StateUnknown;
}

const char* AdpBbuCp::batteryStateText(BatteryState state) {
    switch (state) {
        case StateMissing: return "Battery State: Missing\n";
        case StateOptimal: return "Battery State: Optimal\n";
        case StateFailed: return "Battery State: Failed\n";
        case StateLearning: return "Battery State: Learning\n";
        case StateManualLearn: return "Battery State: Degraded(Need Attention) \n\t\tA manual learn is required.\n";
        case StateMicrocodeCorrupt:
            return "Battery State: Degraded(Need Attention) \n\t\tBattery FW is corrupted and needs to be updated.\n";
        case StateAboutToFail:
            return "Battery State: Degraded(Need Attention) \n\t\tBattery is about to fail, replace the pack.\t\n";
        case StateDegradedCharging: return "Battery State: Degraded(Charging)\n";
        case StateCommunicationFailure: return "Battery State: Degraded(Communication Failure)\n";
        default: return "Battery State: Unknown\n";
    }
}

// Both records come through the per-run cache; a failed read is reported here and its status
// returned.
int AdpBbuCp::showStatus(CpController* context, AdpBbuPo* po) {
    const uint8_t* status = 0;
    const uint8_t* design = 0;
    int result = readRecord(context, opcode::BatteryStatus, &status);
    if (result != 0) {
        failureReport(context, opcode::BatteryStatus, result, "Get BBU Status Failed.");
        return result;
    }
    result = readRecord(context, opcode::BatteryDesign, &design);
    if (result != 0) {
        failureReport(context, opcode::BatteryDesign, result, "Get BBU Design Info Failed.");
        return result;
    }
    return printStatus(context, po, status, design);
}

// Returns 0 when the battery is missing or its state unknown, as only the state line is printed
// then.
int AdpBbuCp::printStatus(CpController* context, AdpBbuPo* po, const uint8_t* s, const uint8_t* d) {
    using namespace bbu;
    uint8_t type = s[status::Type];
    uint8_t variant = s[status::Variant];
    uint32_t flags = u32At(s, status::Flags);
    CtMessage::print(MSG_STATUS_HEADER, po->getAdapter());

    // Newer packs name themselves in the design record; the name fills its 8 bytes without a
    // terminator when it is that long.
    char deviceName[design::DeviceNameWidth + 1];
    // The precision caps the read at 8 bytes, so a name with no terminator is still cut and
    // terminated.
    snprintf(deviceName, sizeof deviceName, "%.8s", reinterpret_cast<const char*>(d + design::DeviceName));
    // Types below 6, apart from type 5 with a nonzero variant, take their name from kTypeNames, so
    // only entries 0 to 5 are ever used.
    bool namedByDesign = type >= 6 || (type == 5 && variant != 0);
    CtMessage::print(MSG_TYPE, namedByDesign ? deviceName : kTypeNames[type]);

    // A zero type or a clear battery-present flag shows Missing before any flags are looked at.
    if (type == 0 || !bbuPresent_) {
        printText(batteryStateText(StateMissing));
        return 0;
    }
    BatteryState state = batteryState(type, flags, bbuPresent_ != 0);
    if (state == StateMissing || state == StateUnknown) {
        printText(batteryStateText(state));
        return 0;
    }
    // The current is shown as signed, so a current the record holds above 0x7FFF prints as
    // negative.
    CtMessage::print(MSG_ELECTRICAL, u16At(s, status::Voltage), static_cast<int16_t>(u16At(s, status::Current)),
                     u16At(s, status::Temperature));
    printText(batteryStateText(state));
    // A failure here is reported at once but returned only after the rest of the status is
    // printed.
    const int designMode = printDesignMode(context);

    if (flags & FlagCharging)
        printText("BBU Firmware Status:\n\n  Charging Status              : Charging\n");
    else if (flags & FlagDischarging)
        printText("BBU Firmware Status:\n\n  Charging Status              : Discharging\n");
    else
        printText("BBU Firmware Status:\n\n  Charging Status              : None\n");
    CtMessage::print(MSG_FLAGS, (flags & FlagVoltageLow) ? "Low" : "OK", (flags & FlagTemperatureHigh) ? "High" : "OK",
                     yesNo(flags, FlagLearnRequested), yesNo(flags, FlagLearnActive),
                     (flags & FlagLearnFailed) ? "Failed" : "OK", yesNo(flags, FlagLearnTimeout),
                     yesNo(flags, FlagI2cErrors), yesNo(flags, FlagPackMissing), yesNo(flags, FlagReplacePack),
                     yesNo(flags, FlagCapacityLow), yesNo(flags, FlagPeriodicLearn), yesNo(flags, FlagTransparentLearn),
                     yesNo(flags, FlagNoCacheOffloadSpace), yesNo(flags, FlagPackAboutToFail),
                     yesNo(flags, FlagMicrocodeUpdate));

    uint16_t gauge = u16At(s, status::GasGaugeStatus);
    // Types 5, 6 and type 2 with a nonzero variant show the raw gas-gauge word in hex; other type
    // 2 packs and types 1, 3 and 4 show one Yes or No per bit.
    if (type == 5 || type == 6 || (type == 2 && variant != 0)) {
        printText("\nBBU GasGauge Status: 0x");
        CtMessage::print(MSG_HEX4, gauge);
        CtMessage::print(MSG_NEWLINE);
    } else if (type == 1 || type == 3 || type == 4 || type == 2) {
        CtMessage::print(MSG_GAS_GAUGE, yesNo(gauge, 1u << 4), yesNo(gauge, 1u << 5), yesNo(gauge, 1u << 6),
                         yesNo(gauge, 1u << 7), yesNo(gauge, 1u << 8), yesNo(gauge, 1u << 11), yesNo(gauge, 1u << 12),
                         yesNo(gauge, 1u << 14), yesNo(gauge, 1u << 15));
    }

    // The charge details fit the record layout of the type: types 1, 3, 4 and 5 share one layout,
    // while 2 and 6 each have their own, and any other type prints none.
    if (type == 1 || type == 3 || type == 4 || type == 5) {
        CtMessage::print(MSG_DETAILS, u16At(s, status::RelativeCharge), u16At(s, status::ChargerSystemState),
                         u16At(s, status::ChargerSystemCtrl), u16At(s, status::ChargingCurrent),
                         u16At(s, status::AbsoluteCharge), u16At(s, status::MaxError));
    } else if (type == 2) {
        uint16_t charger = u16At(s, status::ChargerStatus2);
        const char* chargerText = charger == 0   ? "Off"
                                  : charger == 1 ? "Complete"
                                  : charger == 2 ? "In Progress"
                                                 : "Unknown";
        CtMessage::print(MSG_DETAILS_TYPE2, u16At(s, status::RelativeCharge), chargerText,
                         u16At(s, status::RemainingCapacity2), u16At(s, status::FullChargeCapacity2),
                         s[status::HealthGood2] ? "Yes" : "No");
    } else if (type == 6) {
        // The energy is two bytes joined high first: high 0x01 and low 0x2C give 300.
        CtMessage::print(MSG_DETAILS_TYPE6, s[status::EnergyHigh6] * 256 + s[status::EnergyLow6],
                         s[status::Capacitance6], s[status::ReserveSpace6]);
    }
    return designMode;
}

// Returns 0 when the battery has no mode list, when no mode is set or when none matches; only
// failed reads give a nonzero result, after their report.
int AdpBbuCp::printDesignMode(CpController* context) {
    const uint8_t* p = 0;
    int status = readRecord(context, opcode::BatteryPropertiesRead, &p);
    if (status != 0) {
        failureReport(context, opcode::BatteryPropertiesRead, status, "Get BBU Properties Failed.");
        return status;
    }
    uint8_t* list = 0;
    uint32_t entries = 0;
    status = readModeList(context, &list, &entries);
    // A battery without modes has no design mode to show; any other failure is named.
    if (status == bbu::modes::NotAvailable)
        return 0;
    if (status != 0) {
        failureReport(context, opcode::BatteryModesRead, status, "Get BBU Modes Failed.");
        return status;
    }
    // Mode 0 means no design mode is set, so the loop does not run.
    uint8_t mode = p[bbu::props::BbuMode];
    for (uint32_t i = 0; mode != 0 && i < entries; ++i) {
        // Entries follow a header of bbu::modes::Entries bytes, each bbu::modes::EntrySize long,
        // and the first entry whose mode matches is printed.
        const uint8_t* e = list + bbu::modes::Entries + bbu::modes::EntrySize * i;
        if (e[bbu::modes::Mode] != mode)
            continue;
        char line[160];
        snprintf(line, sizeof line, "Design Mode  : %s Hrs retention with a %s learn cycle and %s service life.\n\n",
                 retentionText(e[bbu::modes::Retention]),
                 (e[bbu::modes::Flags] & 1) ? "transparent" : "non-transparent",
                 serviceLifeText(e[bbu::modes::ServiceLife]));
        printText(line);
        break;
    }
    // readModeList hands the list to the caller, so it is freed here after the search.
    delete[] list;
    return 0;
}
