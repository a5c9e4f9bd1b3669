#ifndef NORVCLI_RAID_ADAPTERRECORDS_H
#define NORVCLI_RAID_ADAPTERRECORDS_H

// Offsets of the controller-level firmware records, named once each.

#include <stdint.h>

namespace info { // controller information, 2048 bytes
enum : uint32_t {
    Size = 2048,
    VendorId = 0x000,
    DeviceId = 0x002,
    ImageSignature = 0x0B0,
    ImageCount = 0x0B4,
    Images = 0x0B8,
    ImageEntrySize = 72,
    ImageVersion = 8,
    MaxImages = 8,
    MaxSpans = 0x53D,
    MaxLds = 0x53F,
    ProductName = 0x540,
    ProductNameWidth = 80,
    HardwarePresent = 0x5B0,
    Sensors = 0x5B1,
    RaidLevels = 0x5DC,
    RaidLayout = 0x5DD,
    ControllerOps = 0x5E0,
    LdOps = 0x5E4,
    ManualSscAssociation = 0x5E6,
    MinStripSize = 0x5E8,
    MaxStripSize = 0x5E9,
    PdOps = 0x5EC,
    DriveMix = 0x5F0,
    EccBucketCount = 0x5F4,
    StatusBits = 0x5F8,
    ForwardLevel = 0x5FC,
    BackwardLevel = 0x5FE,
    Properties = 0x600,
    PackageVersion = 0x640,
    PackageVersionWidth = 96,
    DriveCounts = 0x760,
    DdfSize = 0x786,
    MaxLdsPerArray = 0x788,
    MaxPartitionsPerArray = 0x789,
    LockKeyBinding = 0x78A,
    MaxSscSize = 0x790,
    CurrentSscSize = 0x792,
    ExtendedCaps = 0x7A4,
    RocTemperature = 0x7C9,
    BoardTemperature = 0x7CA,
    MaxConfigurablePds = 0x7CC,
    // Byte 1958: bit 0 online firmware update, bit 2 the BIOS ignore-error and safe modes.
    FlashAndBiosCaps = 0x7A6,
    OnlineFwUpdateBit = 0x01,
    BiosHeadlessModesBit = 0x04,
};
}

namespace props { // controller properties, 64 bytes
enum : uint32_t {
    Size = 64,
    Sequence = 0x00,
    PredictiveFailPoll = 0x02,
    ThrottleCount = 0x04,
    ThrottleTimeout = 0x06,
    RebuildRate = 0x08,
    PatrolReadRate = 0x09,
    BgiRate = 0x0A,
    CcRate = 0x0B,
    ReconstructionRate = 0x0C,
    CacheFlushInterval = 0x0D,
    SpinupDriveCount = 0x0E,
    SpinupDelay = 0x0F,
    ClusterEnabled = 0x10,
    CoercionMode = 0x11,
    AlarmEnabled = 0x12,
    AutoRebuildDisabled = 0x13,
    BatteryWarningDisabled = 0x14,
    EccBucketSize = 0x15,
    EccBucketLeakRate = 0x16,
    RestoreHotSpare = 0x18,
    ExposeEnclosures = 0x19,
    PdFailHistory = 0x1A,
    AbortCcOnError = 0x1C,
    LoadBalance = 0x1D,
    BackplaneDetect = 0x1E,
    SnapshotSpace = 0x1F,
    Flags0 = 0x20,
    Flags1 = 0x21,
    Flags2 = 0x22,
    AutoSnapshotSpace = 0x24,
    ViewSpace = 0x25,
    SpinDownTime = 0x26,
    PowerSavingPolicy = 0x28,
    PowerSavingHours = 0x29,
    PowerSavingFrom = 0x2A,
    EnclosureSpinupCount = 0x2C,
    EnclosureSpinupDelay = 0x2D,
    PerfMode = 0x2F,
    PerfTuning = 0x30,
    // The record holds the tuning pairs of performance modes 0 and 1; a higher mode's pair would
    // land on the bytes after them.
    MaxPerfTuningMode = 1,
};
}

namespace bios { // BIOS data, 64 bytes
enum : uint32_t {
    Size = 64,
    BootDevice = 0x00,
    Disabled = 0x02,
    ErrorHandling = 0x03,
    BootKind = 0x08,
    KeyAgents = 0x09,
    AutoSelectBoot = 0x0A,
    Checksum = 0x3F
};
// The firmware refuses a record whose 64 bytes do not sum to 0: the last byte makes them so.
inline void sealChecksum(uint8_t* record) {
    uint8_t sum = 0;
    for (uint32_t i = 0; i < Checksum; ++i)
        sum = static_cast<uint8_t>(sum + record[i]);
    record[Checksum] = static_cast<uint8_t>(0u - sum);
}
} // namespace bios

namespace defaults { // default settings, 72 bytes
enum : uint32_t {
    Size = 72,
    StripSize = 0x0A,
    WritePolicy = 0x0C,
    ReadPolicy = 0x0D,
    BadBbuWriteCache = 0x0E,
    IoPolicy = 0x0F,
    UncertifiedDrives = 0x31,
    SingleSpanR1E = 0x32,
    PowerSavingOptions = 0x37,
    Flags40 = 0x40
};
}

namespace mux { // multiplexer modes, 5 bytes
enum : uint32_t { Size = 5, Count = 0, Modes = 1, MaxConnectors = 4 };
}

namespace connectors { // connector list, 168 bytes
enum : uint32_t { Size = 168, Count = 0, Entries = 0x08, EntrySize = 20, Name = 4, NameWidth = 16, MaxConnectors = 8 };
}

namespace phys { // PHY block, 264 bytes
enum : uint32_t { Size = 264, Count = 0, Entries = 0x08, EntrySize = 16, Attached = 11, MaxPhys = 16 };
}

namespace cfgpage { // configuration-page request
enum : uint32_t {
    Action = 0x00,
    Flag = 0x01,
    Magic = 0x04,
    ExtType = 0x06,
    DataLength = 0x15,
    PageNumber = 0x16,
    PageType = 0x17,
    Address = 0x18,
    SecondGroup = 0x1C,
    Data = 0x1F,
    Overhead = 31
};
}

#endif
