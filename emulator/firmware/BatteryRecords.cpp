// The battery backup unit's records: the design record (make, capacities, the cache-backup
// module's firmware version), status, capacity, properties (read and write), the learn-mode
// list, the gas gauge's EEPROM; learn, manufacturing sleep and seal; and the controller's
// firmware time that learn schedules count in.
#include "Firmware.h"

namespace emu {

namespace {

namespace status {
// Fields 0 to 31 are common to every battery type; bytes 32 to 45 are laid out per type, and
// ChargeTime at 46 is written whatever the type.
enum : size_t {
    Size = 64,
    Type = 0,
    Variant = 1,
    Voltage = 2,
    Current = 4,
    Temperature = 6,
    Flags = 8,
    GasGaugeStatus = 32,
    RelativeCharge = 34,
    ChargerSystemState = 36,
    ChargerSystemCtrl = 38,
    ChargingCurrent = 40,
    AbsoluteCharge = 42,
    MaxError = 44,
    ChargeTime = 46
};
// Type 2 lays its gas-gauge details out differently.
enum : size_t { ChargerStatus2 = 36, RemainingCapacity2 = 38, FullChargeCapacity2 = 40, HealthGood2 = 42 };
// Type 6 keeps the pack energy's low byte at 32 and its high byte at 35.
enum : size_t { EnergyLow6 = 32, Capacitance6 = 33, ReserveSpace6 = 34, EnergyHigh6 = 35 };
} // namespace status
namespace capacity {
// Every field is a 16-bit word at an even offset; bytes 22 to 47 are never written and stay zero.
enum : size_t {
    Size = 48,
    RelativeCharge = 0,
    AbsoluteCharge = 2,
    RemainingCapacity = 4,
    FullChargeCapacity = 6,
    RunTimeToEmpty = 8,
    AverageTimeToEmpty = 10,
    TimeToFull = 12,
    CycleCount = 14,
    MaxError = 16,
    RemainingCapacityAlarm = 18,
    RemainingTimeAlarm = 20
};
}
namespace design {
// Text fields sit side by side: Manufacturer covers 14 to 25, DeviceName 26 to 33, Chemistry 34 to
// 38 and ModuleVersion 49 to 56. Bytes 39 to 46 are never written here.
enum : size_t {
    Size = 64,
    Date = 0,
    Capacity = 4,
    Voltage = 6,
    SpecificationInfo = 8,
    Serial = 10,
    PackStatus = 12,
    Manufacturer = 14,
    ManufacturerWidth = 12,
    DeviceName = 26,
    DeviceNameWidth = 8,
    Chemistry = 34,
    ChemistryWidth = 5,
    LearnModeSupport = 47,
    TransparentLearn = 48,
    ModuleVersion = 49,
    ModuleVersionWidth = 8,
    AppData = 57
};
}
namespace props {
// Two 32-bit words, then three single bytes; the 21 bytes from Rest to Size are carried as
// propertyBytes.
enum : size_t { Size = 32, LearnPeriod = 0, NextLearn = 4, LearnDelay = 8, AutoLearnMode = 9, BbuMode = 10, Rest = 11 };
}
namespace modes {
// A 4-byte count comes first, then 8-byte entries whose fields are offsets inside the entry. For
// example, three modes give a record of 4 + 3 * 8 = 28 bytes.
enum : size_t { Count = 0, Entries = 4, EntrySize = 8, Mode = 0, Retention = 1, ServiceLife = 2, Flags = 4 };
}
namespace eep {
// Command, Offset and ByteCount are request mailbox offsets. The 9-byte reply holds the command at
// 0, the 16-bit offset at 1, the 32-bit count at 3 and two data bytes at 7 and 8.
enum : size_t {
    Command = 0,
    Offset = 4,
    ByteCount = 8,
    ReplySize = 9,
    ReplyCommand = 0,
    ReplyOffset = 1,
    ReplyByteCount = 3,
    ReplyData = 7
};
const uint8_t ReadCommand = 1;
} // namespace eep

// Absolute seconds of the virtual clock: its boot epoch plus the seconds it has run since boot.
uint64_t now(const FirmwareContext& ctx) { return ctx.host.clock.bootEpoch + ctx.host.clock.seconds; }

uint8_t readStatus(FirmwareContext& ctx, DcmdRequest& rq) {
    const Battery& b = ctx.controller.battery;
    Record r(status::Size);
    if (!b.present)
        return answer(rq, r); // type 0: no battery
    r.put8(status::Type, b.type);
    r.put8(status::Variant, b.variant);
    r.put16(status::Voltage, b.voltageMv);
    r.put16(status::Current, static_cast<uint32_t>(b.currentMa));
    r.put16(status::Temperature, b.temperature);
    r.put32(status::Flags, b.statusFlags);
    // Type 6 splits its 16-bit pack energy across two bytes that are not adjacent. For example,
    // 1000 J (0x03E8) puts 0xE8 at 32 and 0x03 at 35.
    if (b.type == 6) {
        r.put8(status::EnergyLow6, b.packEnergyJ);
        r.put8(status::Capacitance6, b.capacitance);
        r.put8(status::ReserveSpace6, b.reserveSpace);
        r.put8(status::EnergyHigh6, b.packEnergyJ >> 8);
    } else if (b.type == 2) {
        r.put16(status::GasGaugeStatus, b.gasGaugeStatus);
        r.put16(status::RelativeCharge, b.chargePercent);
        r.put16(status::ChargerStatus2, b.chargerStatus);
        r.put16(status::RemainingCapacity2, b.remainingCapacityMah);
        r.put16(status::FullChargeCapacity2, b.fullChargeCapacityMah);
        r.put8(status::HealthGood2, b.healthGood);
    } else {
        r.put16(status::GasGaugeStatus, b.gasGaugeStatus);
        r.put16(status::RelativeCharge, b.chargePercent);
        r.put16(status::ChargerSystemState, b.chargerSystemState);
        r.put16(status::ChargerSystemCtrl, b.chargerSystemCtrl);
        r.put16(status::ChargingCurrent, b.chargingCurrentMa);
        r.put16(status::AbsoluteCharge, b.absoluteChargePercent);
        r.put16(status::MaxError, b.maxErrorPercent);
    }
    r.put8(status::ChargeTime, b.chargeTimeHours);
    return answer(rq, r);
}

// Unlike status and design, which answer zeros without a pack, this record is refused with
// FwNoBattery.
uint8_t readCapacity(FirmwareContext& ctx, DcmdRequest& rq) {
    const Battery& b = ctx.controller.battery;
    if (!b.present)
        return FwNoBattery;
    Record r(capacity::Size);
    r.put16(capacity::RelativeCharge, b.chargePercent);
    r.put16(capacity::AbsoluteCharge, b.absoluteChargePercent);
    r.put16(capacity::RemainingCapacity, b.remainingCapacityMah);
    r.put16(capacity::FullChargeCapacity, b.fullChargeCapacityMah);
    r.put16(capacity::RunTimeToEmpty, b.runTimeToEmpty);
    r.put16(capacity::AverageTimeToEmpty, b.averageTimeToEmpty);
    r.put16(capacity::TimeToFull, b.timeToFullCharge);
    r.put16(capacity::CycleCount, b.cycleCount);
    r.put16(capacity::MaxError, b.maxErrorPercent);
    r.put16(capacity::RemainingCapacityAlarm, b.remainingCapacityAlarm);
    r.put16(capacity::RemainingTimeAlarm, b.remainingTimeAlarm);
    return answer(rq, r);
}

// Without a pack the record reads as zeros: the status report still names the missing battery.
uint8_t readDesign(FirmwareContext& ctx, DcmdRequest& rq) {
    const Battery& b = ctx.controller.battery;
    Record r(design::Size);
    if (!b.present)
        return answer(rq, r);
    const BatteryDesign& d = b.design;
    // Day goes in bits 0-4 and month in bits 5-8, with the full year from bit 9 (the board's
    // packedDate stores years since 2000 instead). For example, 3 June 2015 packs as 3 | 6<<5 |
    // 2015<<9 = 1031875.
    r.put32(design::Date,
            (d.manufactureDay & 0x1F) | ((d.manufactureMonth & 0x0F) << 5) | ((d.manufactureYear & 0xFFFF) << 9));
    r.put16(design::Capacity, d.designCapacity);
    r.put16(design::Voltage, d.designVoltage);
    r.put16(design::SpecificationInfo, d.specificationInfo);
    r.put16(design::Serial, d.serialNumber);
    r.put16(design::PackStatus, d.packStatus);
    r.putFixedText(design::Manufacturer, design::ManufacturerWidth, d.manufacturer);
    r.putFixedText(design::DeviceName, design::DeviceNameWidth, d.deviceName);
    r.putFixedText(design::Chemistry, design::ChemistryWidth, d.chemistry);
    r.put8(design::LearnModeSupport, d.learnModeSupported);
    r.put8(design::TransparentLearn, d.transparentLearn);
    r.putFixedText(design::ModuleVersion, design::ModuleVersionWidth, d.moduleVersion);
    r.put8(design::AppData, d.appData);
    return answer(rq, r);
}

uint8_t readProperties(FirmwareContext& ctx, DcmdRequest& rq) {
    const Battery& b = ctx.controller.battery;
    if (!b.present)
        return FwNoBattery;
    Record r(props::Size);
    r.put32(props::LearnPeriod, b.learnPeriodSeconds);
    r.put32(props::NextLearn, b.nextLearnTime);
    r.put8(props::LearnDelay, b.learnDelayHours);
    r.put8(props::AutoLearnMode, b.autoLearnMode);
    r.put8(props::BbuMode, b.bbuMode);
    // At most the 21 bytes after Rest are copied; a shorter stored list leaves the remainder zero.
    for (size_t i = 0; i < b.propertyBytes.size() && props::Rest + i < props::Size; ++i)
        r.put8(props::Rest + i, b.propertyBytes[i]);
    return answer(rq, r);
}

uint8_t writeProperties(FirmwareContext& ctx, DcmdRequest& rq) {
    Battery& b = ctx.controller.battery;
    if (!b.present)
        return FwNoBattery;
    if (!rq.data || rq.length < props::Size)
        return FwInvalidParameter;
    const uint8_t* p = rq.data;
    b.learnPeriodSeconds = le32(p + props::LearnPeriod);
    b.nextLearnTime = le32(p + props::NextLearn);
    b.learnDelayHours = p[props::LearnDelay];
    b.autoLearnMode = p[props::AutoLearnMode];
    b.bbuMode = p[props::BbuMode];
    // All 21 trailing bytes are kept as sent, so a later read returns them unchanged.
    b.propertyBytes.assign(p + props::Rest, p + props::Size);
    ctx.changed = true;
    return FwOk;
}

// The whole list; the host reads what its data area holds (the count first, to size the
// second read).
uint8_t readLearnModes(FirmwareContext& ctx, DcmdRequest& rq) {
    const Battery& b = ctx.controller.battery;
    if (!b.present)
        return FwNoBattery;
    // The record grows with the list, so a host with a small data area gets only the count and the
    // first entries.
    Record r(modes::Entries + modes::EntrySize * b.learnModes.size());
    r.put32(modes::Count, static_cast<uint32_t>(b.learnModes.size()));
    for (size_t i = 0; i < b.learnModes.size(); ++i) {
        const BatteryLearnMode& m = b.learnModes[i];
        size_t at = modes::Entries + modes::EntrySize * i;
        r.put8(at + modes::Mode, m.mode);
        r.put8(at + modes::Retention, m.retentionHours);
        r.put8(at + modes::ServiceLife, m.serviceLife);
        r.put8(at + modes::Flags, m.flags);
    }
    return answer(rq, r);
}

// Seconds since 2000-01-01 00:00:00 of the controller's clock, the same clock the time record
// shows.
uint8_t readFirmwareTime(FirmwareContext& ctx, DcmdRequest& rq) {
    Record r(4);
    uint64_t t = now(ctx);
    const uint64_t epoch = static_cast<uint64_t>(kFirmwareEpochSeconds);
    // Before the firmware epoch the value clamps to 0 rather than wrapping, and it is cut to 32
    // bits.
    r.put32(0, static_cast<uint32_t>(t > epoch ? t - epoch : 0));
    return answer(rq, r);
}

// A word of the gas gauge's EEPROM: the reply echoes the request and carries the two bytes at
// the offset.
uint8_t readGasGaugeEeprom(FirmwareContext& ctx, DcmdRequest& rq) {
    const Battery& b = ctx.controller.battery;
    if (!b.present)
        return FwNoBattery;
    // Only the read command is accepted; any other command value in mailbox byte 0 is refused.
    if (rq.mailbox[eep::Command] != eep::ReadCommand)
        return FwInvalidParameter;
    uint32_t offset = le16(rq.mailbox + eep::Offset);
    // The byte count is only echoed back; whatever it asks for, at most two data bytes are
    // returned.
    uint32_t count = le32(rq.mailbox + eep::ByteCount);
    if (offset >= b.eeprom.size())
        return FwInvalidParameter;
    Record r(eep::ReplySize);
    r.put8(eep::ReplyCommand, eep::ReadCommand);
    r.put16(eep::ReplyOffset, offset);
    r.put32(eep::ReplyByteCount, count);
    r.put8(eep::ReplyData, b.eeprom[offset]);
    // At the last EEPROM byte only one byte exists. For example, with 256 bytes and offset 255,
    // byte 7 is eeprom[255] and byte 8 stays zero.
    if (offset + 1 < b.eeprom.size())
        r.put8(eep::ReplyData + 1, b.eeprom[offset + 1]);
    return answer(rq, r);
}

uint8_t startLearn(FirmwareContext& ctx, DcmdRequest&) {
    Battery& b = ctx.controller.battery;
    if (!b.present)
        return FwNoBattery;
    // The learn end is counted in seconds since boot, not in the epoch time that now() returns. A
    // zero learnSeconds still gives one second, so the end always lies after the start.
    b.statusFlags |= BatteryLearnCycleActive;
    b.learnEndsAt = ctx.host.clock.seconds + (b.learnSeconds ? b.learnSeconds : 1);
    ctx.changed = true;
    // The state is changed and marked before followBattery runs, so that call sees the active
    // learn flag and its end time.
    followBattery(ctx);
    return FwOk;
}

uint8_t manufacturingSleep(FirmwareContext& ctx, DcmdRequest&) {
    Battery& b = ctx.controller.battery;
    if (!b.present)
        return FwNoBattery;
    // Sleeping is only set here; no command in this table clears it.
    b.sleeping = true;
    ctx.changed = true;
    return FwOk;
}

uint8_t manufacturingSeal(FirmwareContext& ctx, DcmdRequest&) {
    Battery& b = ctx.controller.battery;
    if (!b.present)
        return FwNoBattery;
    // Sealing likewise is only ever set by this table.
    b.sealed = true;
    ctx.changed = true;
    return FwOk;
}

// Each row pairs an opcode with its data direction and handler. The registration object below
// hands the table over when it is constructed during static initialization.
const DcmdRow kBatteryCommands[] = {
    // clang-format off
    {0x05010000, Transfer::ToHost, readStatus},
    {0x05020000, Transfer::ToHost, readCapacity},
    {0x05030000, Transfer::ToHost, readDesign},
    {0x05040000, Transfer::None, startLearn},
    {0x05050100, Transfer::ToHost, readProperties},
    {0x05050200, Transfer::FromHost, writeProperties},
    {0x05060100, Transfer::None, manufacturingSleep},
    {0x05060200, Transfer::None, manufacturingSeal},
    {0x05070100, Transfer::ToHost, readLearnModes},
    {0x01080201, Transfer::ToHost, readFirmwareTime},
    {0x010EE100, Transfer::ToHost, readGasGaugeEeprom},
    // clang-format on
};
DcmdTableRegistration registerBatteryCommands(kBatteryCommands, sizeof kBatteryCommands / sizeof kBatteryCommands[0]);

} // namespace

// Undoes what startLearn set: clears the active-learn flag and the end time together.
void endLearnCycle(Controller& c) {
    c.battery.statusFlags &= ~BatteryLearnCycleActive;
    c.battery.learnEndsAt = 0;
}

} // namespace emu
