#ifndef NORVCLI_CONTROLLER_OPCODES_H
#define NORVCLI_CONTROLLER_OPCODES_H

// Every firmware opcode the program sends, named once. The high byte is the area (0x01
// controller, 0x02 drive, 0x03 logical drive, 0x04 configuration, 0x05 battery, 0x07 SAS PHYs
// and connectors, 0x09 enclosures, 0x0A drive performance statistics, 0xF0 the driver itself);
// the firmware's length and direction tables (FirmwareTables.cpp) keep their own copies of the
// numbers, since that table is what the firmware itself answers to.

#include <stdint.h>

namespace opcode {

enum : uint32_t {
    // Controller.
    ControllerInfo = 0x01010000,
    PropertiesRead = 0x01020100,
    PropertiesWrite = 0x01020200,
    AlarmRead = 0x01030100,
    AlarmEnable = 0x01030200,
    AlarmDisable = 0x01030300,
    AlarmSilence = 0x01030400,
    EventLogInfo = 0x01040100,
    EventLogClear = 0x01040200,
    EventsRead = 0x01040300,
    EventCount = 0x01040400,
    Shutdown = 0x01050000,
    PatrolReadStatus = 0x01070100,
    PatrolReadPropertiesRead = 0x01070200,
    PatrolReadPropertiesWrite = 0x01070300,
    PatrolReadStart = 0x01070400,
    PatrolReadStop = 0x01070500,
    PatrolReadSuspendResume = 0x01070600,
    TimeRead = 0x01080101,
    TimeWrite = 0x01080102,
    FirmwareTime = 0x01080201,
    TermLogClear = 0x01090100,
    TermLogRead = 0x01090200,
    BbuTermLogGet = 0x010A0100,
    BbuTermLogOff = 0x010A0200,
    BbuTermLogOn = 0x010A0300,
    BbuTermLogOffThisBoot = 0x010A0400,
    Variables = 0x010B0100,
    BiosRead = 0x010C0100,
    BiosWrite = 0x010C0200,
    FactoryDefaults = 0x010D0000,
    PciIdentity = 0x010E0100,
    SetPciLinkSpeed = 0x010E0103,
    DefaultSettingsRead = 0x010E0201,
    DefaultSettingsWrite = 0x010E0202,
    ManufacturingData = 0x010E0301,
    BatteryFru = 0x010E0302,
    OemSwitches = 0x010E8481,
    GasGaugeEeprom = 0x010EE100,
    FlashOpen = 0x010F0100,
    FlashDownload = 0x010F0200,
    FlashWrite = 0x010F0300,
    FlashClose = 0x010F0400,
    FlushCache = 0x01101000,
    DiagnosticStart = 0x01120100,
    DiagnosticStop = 0x01120200,
    PdPrepareDownload = 0x01130200,
    CcStatus = 0x01140100,
    CcScheduleRead = 0x01140200,
    CcScheduleWrite = 0x01140300,
    SetKey = 0x01150100,
    KeyText = 0x01150200,
    GetKeyId = 0x01150301,
    SetKeyId = 0x01150302,
    VerifyKey = 0x01150500,
    ApplyKey = 0x01150700,
    EscrowKey = 0x01150800,
    DestroyKey = 0x01150900,
    PerfMonControl = 0x01170100,
    PerfMonResults = 0x01170200,
    AecControl = 0x01180100,
    AecSegment = 0x01180200,
    AecSettings = 0x01180300,
    Downgrade = 0x01190000,

    // Drives.
    PdList = 0x02010000,
    PdListQuery = 0x02010100,
    PdInfo = 0x02020000,
    PdSetState = 0x02030100,
    PdRebuildStart = 0x02040100,
    PdRebuildStop = 0x02040200,
    PdClearStart = 0x02050100,
    PdClearStop = 0x02050200,
    PdProgress = 0x02060000,
    PdLocateStart = 0x02070100,
    PdLocateStop = 0x02070200,
    PdMarkMissing = 0x02080100,
    PdReplaceMissing = 0x02080200,
    PdPrepareRemoval = 0x02090100,
    PdUndoPrepareRemoval = 0x02090200,
    PdAllowedOperations = 0x020A0000,
    PdCopyBackStart = 0x020B0100,
    PdCopyBackStop = 0x020B0200,
    PdEraseForeignLocked = 0x020C0100,
    PdInstantSecureErase = 0x020C0300,
    PdSpinUp = 0x020D0200,
    PdRebuildSuspendResume = 0x020E0100,
    PdCopyBackSuspendResume = 0x020E0200,
    PdSecureEraseStart = 0x020F0100,
    PdSecureEraseStop = 0x020F0200,

    // Logical drives.
    LdList = 0x03010000,
    LdTargetIdList = 0x03010100,
    LdInfo = 0x03020000,
    LdProperties = 0x03040000,
    LdRemoveBlockedAccess = 0x03040010,
    LdCheckStart = 0x03050100,
    LdCheckStop = 0x03050200,
    LdSetConsistent = 0x0305E100,
    LdInitStart = 0x03060100,
    LdInitStop = 0x03060200,
    LdReconstruct = 0x03070100,
    LdProgress = 0x03080000,
    LdDelete = 0x03090000,
    LdAllowedOperations = 0x030B0000,
    LdMakeSecure = 0x030C0000,
    PreservedCacheList = 0x030D0000,
    PreservedCacheDiscard = 0x030D0100,
    LdClearBadBlocks = 0x030E0000,
    LdBadBlocksOneDrive = 0x030E0100,
    LdBadBlocksAllDrives = 0x030E0200,
    Snapshot01 = 0x030F0100,
    Snapshot02 = 0x030F0200,
    Snapshot03 = 0x030F0300,
    Snapshot04 = 0x030F0400,
    Snapshot05 = 0x030F0500,
    Snapshot06 = 0x030F0600,
    Snapshot07 = 0x030F0700,
    Snapshot08 = 0x030F0800,
    Snapshot09 = 0x030F0900,
    Snapshot0A = 0x030F0A00,
    SnapshotList0B = 0x030F0B00,
    SnapshotList0C = 0x030F0C00,
    Snapshot0D = 0x030F0D00,
    CacheAssociationsSet = 0x03100100,
    CacheAssociationsGet = 0x03100200,
    MirrorBreak = 0x03110100,
    MirrorConfig = 0x03110200,
    MirrorJoin = 0x03110300,
    ReconstructionSuspendResume = 0x03120100,
    BgOperationSuspendResume = 0x03120200,
    LdSecureEraseStart = 0x03130100,
    LdSecureEraseStop = 0x03130200,
    LdDisablePi = 0x03140100,

    // Configuration.
    ConfigRead = 0x04010000,
    ConfigAdd = 0x04020000,
    ConfigClear = 0x04030000,
    MakeSpare = 0x04040000,
    RemoveSpare = 0x04050000,
    ArrayResize = 0x04060000,
    ForeignScan = 0x04060100,
    ForeignRead = 0x04060200,
    ForeignPreview = 0x04060300,
    ForeignImport = 0x04060400,
    ForeignClear = 0x04060500,
    ConfigAllowedOperations = 0x04070000,

    // Battery.
    BatteryStatus = 0x05010000,
    BatteryCapacity = 0x05020000,
    BatteryDesign = 0x05030000,
    BatteryLearn = 0x05040000,
    BatteryPropertiesRead = 0x05050100,
    BatteryPropertiesWrite = 0x05050200,
    BatteryMfgSleep = 0x05060100,
    BatteryMfgSeal = 0x05060200,
    BatteryModesRead = 0x05070100,

    // SAS PHYs and connectors.
    PhyInfo = 0x07010000,
    MuxRead = 0x07020100,
    MuxWrite = 0x07020200,
    ConnectorList = 0x07030000,
    SasConfigPage = 0x07040000,
    SetPhyLinkSpeed = 0x07050000,

    // Enclosures.
    EnclosureList = 0x09010000,

    // Drive performance statistics.
    DpmConfig = 0x0A010000,
    DpmStatistics = 0x0A020000,
    DpmControl = 0x0A030000,

    // The driver itself.
    DriverPciLocation = 0xF0010200,
};

} // namespace opcode

// Firmware status 26: the controller, or an array, holds all the logical drives it can. The model
// answers with the bare status and leaves the last-status word (area 0x0201 of a firmware status
// still pending) for the processor that has to tell which limit stopped a creation.
const int kFwStatusLdLimit = 26;
const uint32_t kLastStatusLdLimit = 0x0201001A;

#endif
