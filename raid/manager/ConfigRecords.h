#ifndef NORVCLI_RAID_CONFIGRECORDS_H
#define NORVCLI_RAID_CONFIGRECORDS_H

// Offsets of the firmware's configuration records (the blob's header is in TgoData.h), of the
// drive information record and of the logical-drive information record, named once here.

#include "raid/pd/PdStates.h"

#include <stdint.h>

// Array record of the configuration blob (288 bytes).
namespace arrayrec {
enum : uint32_t {
    Size = 0x00,
    DriveCount = 0x08,
    ArrayRef = 0x0A,
    Drives = 0x20,
    DriveEntrySize = 8,
    MaxDrives = 32,
    DriveId = 0x00,
    DriveSequence = 0x02,
    DriveState = 0x04,
};
const uint16_t kNoDrive = 0xFFFF;
} // namespace arrayrec

// Logical-drive entry: the 256-byte record of the configuration blob and the head of the
// 384-byte logical-drive information record.
namespace ldrec {
enum : uint32_t {
    TargetId = 0x00,
    SequenceNumber = 0x02,
    Name = 0x04,
    NameWidth = 16,
    DefaultCachePolicy = 0x14,
    AccessPolicy = 0x15,
    DiskCachePolicy = 0x16,
    CurrentCachePolicy = 0x17,
    BgiDisabled = 0x18,
    PropertyFlags = 0x19,
    PowerSavingPolicy = 0x1A,
    CurrentPowerSavingPolicy = 0x1B,
    Parameters = 0x20,
    PropertiesSize = 32,
    RaidLevel = 0x20,
    RaidQualifier = 0x21,
    SecondaryRaidLevel = 0x22,
    StripSize = 0x23,
    DrivesPerSpan = 0x24,
    SpanDepth = 0x25,
    State = 0x26,
    InitState = 0x27,
    Consistent = 0x28,
    Encryption = 0x2A,
    PreservedCache = 0x2B,
    BadBlocks = 0x2C,
    SnapshotEnabled = 0x2D,
    Sscd = 0x2F,
    PowerCapabilities = 0x30,
    PiType = 0x31,
    SscdOffline = 0x32,
    CurrentAccessPolicy = 0x33,
    Spans = 0x40,
    SpanEntrySize = 24,
    MaxSpans = 8,
    // The information record only.
    InfoSize = 384,
    InfoBlocks = 0x100,
    Progress = 0x108,
    ProgressSize = 36,
    Owner = 0x12C,
    SizeOnly = 0x12F,
};
const uint8_t kRaid1E = 17;
} // namespace ldrec

// Span entry inside a logical-drive entry (24 bytes).
namespace spanrec {
enum : uint32_t { StartBlock = 0x00, BlockCount = 0x08, ArrayRef = 0x10 };
}

// Spare record of the configuration blob (40 bytes).
namespace sparerec {
enum : uint32_t {
    DeviceId = 0x00,
    SequenceNumber = 0x02,
    Flags = 0x04,
    ArrayCount = 0x07,
    Arrays = 0x08,
    MaxArrays = 16
};
enum : uint8_t { Dedicated = 0x01, Revertible = 0x02, EnclosureAffinity = 0x04 };
} // namespace sparerec

// Drive information record (512 bytes).
namespace pdrec {
enum : uint32_t {
    Size = 512,
    DeviceId = 0x000,
    SequenceNumber = 0x002,
    Inquiry = 0x004,
    NotSupported = 0x0A4,
    ScsiType = 0x0A5,
    DeviceSpeed = 0x0A7,
    MediaErrors = 0x0A8,
    OtherErrors = 0x0AC,
    PredictiveFailures = 0x0B0,
    LastPredictiveEvent = 0x0B4,
    FirmwareState = 0x0B8,
    LinkSpeed = 0x0BB,
    ConfigUse = 0x0BC,
    PdType = 0x0BD,
    PathCount = 0x0C0,
    PathFlags = 0x0C1,
    Connectors = 0x0C2,
    MaxPaths = 6,
    SasAddresses = 0x0C8,
    RawSize = 0x0E8,
    NonCoercedSize = 0x0F0,
    CoercedSize = 0x0F8,
    EnclosureDeviceId = 0x100,
    EnclosureIndex = 0x102,
    Slot = 0x103,
    PowerState = 0x166,
    EnclosurePosition = 0x167,
    AllowedOps = 0x168,
    CopyBackPartner = 0x16C,
    EnclosurePartner = 0x16E,
    Security = 0x170,
    MediaType = 0x172,
    NotCertified = 0x173,
    Bridge = 0x190,
    Temperature = 0x192,
    PhysicalSectorShift = 0x193,
    SectorSize = 0x194,
    PiFlags = 0x198,
    SpareFlags = 0x199,
};
// Bits of the configuration-use byte that mark the drive as used, and the foreign one among them.
const uint8_t kConfigUsed = 0x1E;
const uint8_t kConfigForeign = 0x10;
} // namespace pdrec

#endif
