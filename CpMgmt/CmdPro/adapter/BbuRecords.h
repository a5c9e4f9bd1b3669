#ifndef NORVCLI_CPMGMT_CMDPRO_BBURECORDS_H
#define NORVCLI_CPMGMT_CMDPRO_BBURECORDS_H

// The battery backup unit's firmware records, read by offset (all little-endian).

#include <stddef.h>
#include <stdint.h>

namespace bbu {

namespace status {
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
// Type 2 keeps other details after the relative state of charge.
enum : size_t { ChargerStatus2 = 36, RemainingCapacity2 = 38, FullChargeCapacity2 = 40, HealthGood2 = 42 };
// Type 6: pack energy from bytes 35 (high) and 32 (low), capacitance, reserve space.
enum : size_t { EnergyLow6 = 32, Capacitance6 = 33, ReserveSpace6 = 34, EnergyHigh6 = 35 };
} // namespace status

// Bits of the status record's firmware status flags.
enum : uint32_t {
    FlagPackMissing = 1u << 0,
    FlagVoltageLow = 1u << 1,
    FlagTemperatureHigh = 1u << 2,
    FlagCharging = 1u << 3,
    FlagDischarging = 1u << 4,
    FlagLearnRequested = 1u << 5,
    FlagLearnActive = 1u << 6,
    FlagLearnFailed = 1u << 7,
    FlagLearnTimeout = 1u << 8,
    FlagI2cErrors = 1u << 9,
    FlagReplacePack = 1u << 10,
    FlagCapacityLow = 1u << 11,
    FlagPeriodicLearn = 1u << 12,
    FlagTransparentLearn = 1u << 13,
    FlagNoCacheOffloadSpace = 1u << 14,
    FlagPackAboutToFail = 1u << 15,
    FlagMicrocodeUpdate = 1u << 17,
};

namespace capacity {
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
enum : size_t {
    Size = 64,
    Date = 0,
    Capacity = 4,
    Voltage = 6,
    SpecificationInfo = 8,
    Serial = 10,
    PackStatConfig = 12,
    Manufacturer = 14,
    DeviceName = 26,
    DeviceNameWidth = 8,
    Chemistry = 34,
    ModeSupport = 47,
    TransparentLearn = 48,
    ModuleVersion = 49,
    ModuleVersionWidth = 8,
    AppData = 57
};
}

namespace props {
enum : size_t { Size = 32, LearnPeriod = 0, NextLearn = 4, LearnDelay = 8, AutoLearnMode = 9, BbuMode = 10 };
}

namespace fru {
enum : size_t { Size = 32, Battery = 0, Module = 8, Width = 8 };
}

namespace modes {
enum : size_t {
    Count = 0,
    Entries = 4,
    EntrySize = 8,
    Mode = 0,
    Retention = 1,
    ServiceLife = 2,
    Flags = 4,
    FirstReadSize = 12
};
// The firmware's answer to a mode-list read on a battery that has no modes.
const int NotAvailable = 2;
} // namespace modes

namespace eep {
enum : size_t { MailboxCommand = 0, MailboxOffset = 4, MailboxByteCount = 8, ReplySize = 9, ReplyValue = 7 };
const uint8_t ReadCommand = 1;
} // namespace eep

} // namespace bbu

#endif
