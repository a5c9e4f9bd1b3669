// Controller-level records of the emulated firmware: controller information, controller
// properties and the OEM switches.
#include "DriveStates.h"
#include "Firmware.h"
#include "LdCapacity.h"

#include <cstdio>

namespace emu {

namespace {

// Controller information record (2048 bytes).
namespace ci {
// Byte offsets into the 2048-byte controller information record, mixed with the widths, strides
// and counts its tables use. The tables fit end to end: 8 image entries of 72 bytes from 0x0B8 end
// at 0x2F8 (PendingImageCount), the pending table from 0x2FC ends at 0x53C (MaxArms), and 8
// eight-byte front-end addresses from 0x028 end at 0x068 (DeviceInterface). Moving one offset can
// therefore overlap its neighbour.
enum : size_t {
    Size = 2048,
    VendorId = 0x000,
    DeviceId = 0x002,
    SubVendorId = 0x004,
    SubDeviceId = 0x006,
    ControllerId = 0x008,
    ChipRevision = 0x00A,
    HostInterface = 0x020,
    MaxHostLinkSpeed = 0x021,
    HostLinkSpeed = 0x022,
    FrontEndPortCount = 0x027,
    FrontEndPorts = 0x028,
    DeviceInterface = 0x068,
    BackEndPortCount = 0x06F,
    BackEndPorts0 = 0x070,
    ImageSignature = 0x0B0,
    ImageCount = 0x0B4,
    Images = 0x0B8,
    PendingImageCount = 0x2F8,
    PendingImages = 0x2FC,
    ImageEntrySize = 72,
    ImageNameWidth = 8,
    ImageVersionOffset = 8,
    ImageVersionWidth = 32,
    MaxImages = 8,
    MaxArms = 0x53C,
    MaxSpans = 0x53D,
    MaxArrays = 0x53E,
    MaxLds = 0x53F,
    ProductName = 0x540,
    ProductNameWidth = 80,
    SerialNumber = 0x590,
    SerialNumberWidth = 32,
    HardwarePresent = 0x5B0,
    Sensors = 0x5B1,
    MaxParallelCommands = 0x5B8,
    MaxSgElements = 0x5BA,
    MaxTransferSectors = 0x5BC,
    DeviceCounts = 0x5C0,
    NvramKb = 0x5CE,
    CacheMemoryMb = 0x5D0,
    FlashMb = 0x5D2,
    CorrectableErrors = 0x5D4,
    UncorrectableErrors = 0x5D6,
    ClusterPermitted = 0x5D8,
    ClusterActive = 0x5D9,
    MaxStripsPerIo = 0x5DA,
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
    BackEndPorts8 = 0x6A0,
    DriveCounts = 0x760,
    DriveCountEntries = 10,
    DdfSize = 0x786,
    MaxLdsPerArray = 0x788,
    MaxPartitionsPerArray = 0x789,
    LockKeyBinding = 0x78A,
    MaxSscSize = 0x790,
    CurrentSscSize = 0x792,
    ExpanderFirmware = 0x794,
    ExpanderFirmwareWidth = 12,
    CurrentCacheMb = 0x7A2,
    ExtendedCaps = 0x7A4,
    DriverVersion = 0x7A8,
    DriverVersionWidth = 32,
    MaxSpinupPerMinute = 0x7C8,
    RocTemperature = 0x7C9,
    BoardTemperature = 0x7CA,
    MaxConfigurablePds = 0x7CC,
};
}

// Controller properties record (64 bytes).
namespace cp {
// Byte offsets into the 64-byte controller properties record. Fields of width 2 take the next byte
// as well, so 0x17, 0x27 and 0x2B belong to EccBucketLeakRate, SpinDownTime and PowerSavingFrom.
// PerfTuning covers 0x30-0x33 and Tail covers the 12 bytes from 0x34 to the end.
enum : size_t {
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
    ReorderingDisabled = 0x1B,
    AbortCcOnError = 0x1C,
    LoadBalance = 0x1D,
    BackplaneDetect = 0x1E,
    SnapshotSpace = 0x1F,
    Flags0 = 0x20,
    Flags1 = 0x21,
    Flags2 = 0x22,
    Reserved23 = 0x23,
    AutoSnapshotSpace = 0x24,
    ViewSpace = 0x25,
    SpinDownTime = 0x26,
    PowerSavingPolicy = 0x28,
    PowerSavingHours = 0x29,
    PowerSavingFrom = 0x2A,
    EnclosureSpinupCount = 0x2C,
    EnclosureSpinupDelay = 0x2D,
    Reserved2E = 0x2E,
    PerfMode = 0x2F,
    PerfTuning = 0x30,
    PerfTuningBytes = 4,
    Tail = 0x34,
};
}

// OEM switches (24 bytes).
namespace oem {
// Only these four single-byte switches are written into the 24-byte record; no other byte is set
// here.
enum : size_t { Size = 24, OemId = 0x00, ClusterDisable = 0x01, SasDisable = 0x02, SscAssociationList = 0x0B };
}

// Opcodes that kControllerCommands binds to their handlers.
enum : uint32_t {
    OpControllerInfo = 0x01010000,
    OpPropertiesRead = 0x01020100,
    OpPropertiesWrite = 0x01020200,
    OpOemSwitches = 0x010E8481,
};

// Bit in the HardwarePresent byte that reports the battery, driven by the battery state rather
// than the configured capabilities.
const uint32_t kBatteryPresentBit = 0x01;

// Writes an image table as a count at countOff and fixed 72-byte entries from tableOff. Each entry
// holds up to 8 raw name bytes and the version text at +8, 32 bytes wide. Images past the eighth
// are dropped and not counted, so 10 images report a count of 8.
void putImages(Record& r, size_t countOff, size_t tableOff, const std::vector<ImageComponent>& images) {
    size_t n = images.size() < ci::MaxImages ? images.size() : ci::MaxImages;
    r.put32(countOff, static_cast<uint32_t>(n));
    for (size_t i = 0; i < n; ++i) {
        size_t entry = tableOff + i * ci::ImageEntrySize;
        const std::string& name = images[i].name;
        // A name of the full eight characters fills its field without a terminator.
        r.putBytes(entry, reinterpret_cast<const uint8_t*>(name.data()),
                   name.size() < ci::ImageNameWidth ? name.size() : ci::ImageNameWidth);
        r.putText(entry + ci::ImageVersionOffset, ci::ImageVersionWidth, images[i].version);
    }
}

// Exact, case-sensitive match of a state string against a list. The result is added to counters as
// 0 or 1.
bool isState(const std::string& state, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (state == n)
            return true;
    return false;
}

// Builds the whole controller information record from the controller's identity, limits,
// capabilities, battery, configuration and drive list. It also embeds the current properties
// record at 0x600 and the driver's version text. Every call rebuilds the record from the state, so
// reads always reflect the latest changes.
Record controllerInfoRecord(const Controller& c, const std::string& driverVersion) {
    const ControllerIdentity& id = c.identity;
    const ControllerLimits& lim = c.limits;
    const ControllerCapabilities& cap = c.capabilities;
    Record r(ci::Size);
    r.put16(ci::VendorId, id.vendorId);
    r.put16(ci::DeviceId, id.deviceId);
    r.put16(ci::SubVendorId, id.subVendorId);
    r.put16(ci::SubDeviceId, id.subDeviceId);
    r.put16(ci::ControllerId, id.controllerId);
    // At most the first two bytes of the revision are copied raw, with no terminator.
    r.putBytes(ci::ChipRevision, reinterpret_cast<const uint8_t*>(id.chipRevision.data()),
               id.chipRevision.size() < 2 ? id.chipRevision.size() : 2);
    r.put8(ci::HostInterface, cap.hostInterface);
    r.put8(ci::MaxHostLinkSpeed, cap.maxHostLinkSpeed);
    r.put8(ci::HostLinkSpeed, cap.hostLinkSpeed);
    // The counts are reported as the state has them (a firmware may claim more ports than its
    // tables hold); the tables themselves hold 8 front-end and 16 back-end addresses.
    r.put8(ci::FrontEndPortCount, lim.frontEndPorts);
    // Front-end addresses are derived from the controller's SAS address. Port i gets sasAddress +
    // 0x80 + i, so port 2 reports sasAddress + 0x82.
    for (uint32_t i = 0; i < lim.frontEndPorts && i < 8; ++i)
        r.put64(ci::FrontEndPorts + 8 * i, id.sasAddress + 0x80 + i);
    r.put8(ci::DeviceInterface, cap.deviceInterface);
    r.put8(ci::BackEndPortCount, lim.backEndPorts);
    // Back-end addresses are split over two tables: ports 0-7 go from 0x070 and ports 8-15 from
    // 0x6A0. For port 10 that is 0x6A0 + 16 = 0x6B0, holding sasAddress + 10.
    for (uint32_t i = 0; i < lim.backEndPorts && i < 16; ++i)
        r.put64(i < 8 ? ci::BackEndPorts0 + 8 * i : ci::BackEndPorts8 + 8 * (i - 8), id.sasAddress + i);
    r.put32(ci::ImageSignature, id.imageSignature);
    putImages(r, ci::ImageCount, ci::Images, id.images);
    putImages(r, ci::PendingImageCount, ci::PendingImages, id.pendingImages);
    r.put8(ci::MaxArms, lim.maxArmsPerLd);
    r.put8(ci::MaxSpans, lim.maxSpansPerLd);
    r.put8(ci::MaxArrays, lim.maxArrays);
    r.put8(ci::MaxLds, lim.maxLds);
    r.putText(ci::ProductName, ci::ProductNameWidth, id.productName);
    // The configured battery bit is cleared first, so the reported bit follows battery.present
    // alone.
    uint32_t hardware = cap.hardwarePresent & ~kBatteryPresentBit;
    if (c.battery.present)
        hardware |= kBatteryPresentBit;
    r.put8(ci::HardwarePresent, hardware);
    r.put8(ci::Sensors, cap.sensors);
    r.put16(ci::MaxParallelCommands, lim.maxParallelCommands);
    r.put16(ci::MaxSgElements, lim.maxSgElements);
    r.put32(ci::MaxTransferSectors, lim.maxTransferSectors);

    // Device counts: logical drives, degraded, offline, physical devices, disks, critical, failed.
    uint32_t lds = 0, degraded = 0, offline = 0, critical = 0, failed = 0;
    for (const LogicalDrive& ld : c.config.logicalDrives) {
        ++lds;
        degraded += isState(ld.state, {"degraded", "partially-degraded"});
        offline += isState(ld.state, {"offline"});
    }
    for (const Drive& d : c.drives) {
        // A drive counts as critical when it has any predictive failure, whatever its state. A
        // failed drive with predictive failures therefore counts in both critical and failed.
        critical += d.predictiveFailures > 0;
        failed += isState(d.state, {"failed"});
    }
    // The physical device count adds enclosures to drives: 6 drives and 1 enclosure give 7 devices
    // and 6 disks.
    const uint32_t counts[7] = {lds,
                                degraded,
                                offline,
                                static_cast<uint32_t>(c.drives.size() + c.enclosures.size()),
                                static_cast<uint32_t>(c.drives.size()),
                                critical,
                                failed};
    // The seven counts occupy consecutive 16-bit slots from 0x5C0 to 0x5CD, just below NvramKb.
    for (size_t i = 0; i < 7; ++i)
        r.put16(ci::DeviceCounts + 2 * i, counts[i]);

    r.put16(ci::NvramKb, lim.nvramKb);
    r.put16(ci::CacheMemoryMb, lim.cacheMemoryMb);
    r.put16(ci::FlashMb, lim.flashMb);
    r.put16(ci::CorrectableErrors, cap.correctableMemoryErrors);
    r.put16(ci::UncorrectableErrors, cap.uncorrectableMemoryErrors);
    r.put8(ci::ClusterPermitted, cap.clusterPermitted);
    r.put8(ci::ClusterActive, cap.clusterActive);
    r.put16(ci::MaxStripsPerIo, lim.maxStripsPerIo);
    r.put8(ci::RaidLevels, cap.raidLevels);
    r.put8(ci::RaidLayout, cap.raidLayout);
    r.put32(ci::ControllerOps, cap.controllerOps);
    r.put16(ci::LdOps, cap.ldOps);
    r.put8(ci::ManualSscAssociation, cap.manualSscAssociation);
    r.put8(ci::MinStripSize, lim.minStripSizeExp);
    r.put8(ci::MaxStripSize, lim.maxStripSizeExp);
    r.put16(ci::PdOps, cap.pdOps);
    r.put8(ci::DriveMix, cap.driveMix);
    r.put16(ci::EccBucketCount, lim.eccBucketCount);
    r.put16(ci::StatusBits, cap.statusBits);
    r.put16(ci::ForwardLevel, cap.forwardLevel);
    r.put16(ci::BackwardLevel, cap.backwardLevel);
    // The same 64 bytes that readProperties returns, placed in the 0x600-0x63F window.
    Record props = controllerPropertiesRecord(c);
    r.putBytes(ci::Properties, props.data(), props.size());
    r.putText(ci::PackageVersion, ci::PackageVersionWidth, id.packageVersion);
    r.putText(ci::SerialNumber, ci::SerialNumberWidth, id.serialNumber);
    // The driver tells the firmware its version when it loads.
    r.putText(ci::DriverVersion, ci::DriverVersionWidth, driverVersion);
    // At most 10 entries are written. A shorter list writes only its own entries and leaves the
    // rest of the table as the record had it.
    for (size_t i = 0; i < ci::DriveCountEntries && i < lim.driveCounts.size(); ++i)
        r.put16(ci::DriveCounts + 2 * i, lim.driveCounts[i]);
    r.put16(ci::DdfSize, lim.ddfSizeMb);
    r.put8(ci::MaxLdsPerArray, lim.maxLdsPerArray);
    r.put8(ci::MaxPartitionsPerArray, lim.maxPartitionsPerArray);
    r.put8(ci::LockKeyBinding, cap.lockKeyBinding);
    r.put16(ci::MaxSscSize, lim.maxSscSizeGb);
    // Derived from the current configuration on each call, not stored in the limits.
    r.put16(ci::CurrentSscSize, currentSscSizeGb(c));
    r.putText(ci::ExpanderFirmware, ci::ExpanderFirmwareWidth, c.manufacturing.expanderFirmware);
    r.put16(ci::CurrentCacheMb, lim.currentCacheMb);
    // The capability word is written as three little-endian bytes at 0x7A4-0x7A6: 0x123456 becomes
    // 56 34 12. Bits above 23 are not reported.
    r.put8(ci::ExtendedCaps, cap.extendedCaps);
    r.put8(ci::ExtendedCaps + 1, cap.extendedCaps >> 8);
    r.put8(ci::ExtendedCaps + 2, cap.extendedCaps >> 16);
    r.put8(ci::MaxSpinupPerMinute, lim.maxSpinupPerMinute);
    r.put8(ci::RocTemperature, cap.rocTemperature);
    r.put8(ci::BoardTemperature, cap.boardTemperature);
    r.put16(ci::MaxConfigurablePds, lim.maxConfigurablePds);
    return r;
}

// Answers with the freshly built record and the version the host's driver reported.
uint8_t readControllerInfo(FirmwareContext& ctx, DcmdRequest& rq) {
    return answer(rq, controllerInfoRecord(ctx.controller, ctx.host.driver.version));
}

uint8_t readProperties(FirmwareContext& ctx, DcmdRequest& rq) {
    return answer(rq, controllerPropertiesRecord(ctx.controller));
}

// The properties record's scalar fields, for reading it out and taking a written one back.
struct PropertyField {
    size_t offset;
    size_t width;
    // Pointer to the member that holds the field's value.
    uint32_t ControllerProperties::*member;
};
// Drives both controllerPropertiesRecord and writeProperties, so a field added here is read out
// and written back alike. Together with PerfTuning and the tail, these entries cover every one of
// the 64 bytes.
const PropertyField kPropertyFields[] = {
    {cp::Sequence, 2, &ControllerProperties::sequenceNumber},
    {cp::PredictiveFailPoll, 2, &ControllerProperties::predictiveFailPollInterval},
    {cp::ThrottleCount, 2, &ControllerProperties::interruptThrottleCount},
    {cp::ThrottleTimeout, 2, &ControllerProperties::interruptThrottleTimeout},
    {cp::RebuildRate, 1, &ControllerProperties::rebuildRate},
    {cp::PatrolReadRate, 1, &ControllerProperties::patrolReadRate},
    {cp::BgiRate, 1, &ControllerProperties::bgiRate},
    {cp::CcRate, 1, &ControllerProperties::checkConsistencyRate},
    {cp::ReconstructionRate, 1, &ControllerProperties::reconstructionRate},
    {cp::CacheFlushInterval, 1, &ControllerProperties::cacheFlushInterval},
    {cp::SpinupDriveCount, 1, &ControllerProperties::spinupDriveCount},
    {cp::SpinupDelay, 1, &ControllerProperties::spinupDelay},
    {cp::ClusterEnabled, 1, &ControllerProperties::clusterEnabled},
    {cp::CoercionMode, 1, &ControllerProperties::coercionMode},
    {cp::AlarmEnabled, 1, &ControllerProperties::alarmEnabled},
    {cp::AutoRebuildDisabled, 1, &ControllerProperties::autoRebuildDisabled},
    {cp::BatteryWarningDisabled, 1, &ControllerProperties::batteryWarningDisabled},
    {cp::EccBucketSize, 1, &ControllerProperties::eccBucketSize},
    {cp::EccBucketLeakRate, 2, &ControllerProperties::eccBucketLeakRate},
    {cp::RestoreHotSpare, 1, &ControllerProperties::restoreHotSpareOnInsertion},
    {cp::ExposeEnclosures, 1, &ControllerProperties::exposeEnclosureDevices},
    {cp::PdFailHistory, 1, &ControllerProperties::maintainPdFailHistory},
    {cp::ReorderingDisabled, 1, &ControllerProperties::hostRequestReorderingDisabled},
    {cp::AbortCcOnError, 1, &ControllerProperties::abortCcOnError},
    {cp::LoadBalance, 1, &ControllerProperties::loadBalanceMode},
    {cp::BackplaneDetect, 1, &ControllerProperties::backplaneAutoDetectDisabled},
    {cp::SnapshotSpace, 1, &ControllerProperties::snapshotSpace},
    {cp::Flags0, 1, &ControllerProperties::flags0},
    {cp::Flags1, 1, &ControllerProperties::flags1},
    {cp::Flags2, 1, &ControllerProperties::flags2},
    {cp::Reserved23, 1, &ControllerProperties::reserved23},
    {cp::AutoSnapshotSpace, 1, &ControllerProperties::autoSnapshotSpace},
    {cp::ViewSpace, 1, &ControllerProperties::viewSpace},
    {cp::SpinDownTime, 2, &ControllerProperties::spinDownTime},
    {cp::PowerSavingPolicy, 1, &ControllerProperties::defaultPowerSavingPolicy},
    {cp::PowerSavingHours, 1, &ControllerProperties::powerSavingDisableHours},
    {cp::PowerSavingFrom, 2, &ControllerProperties::powerSavingDisableFrom},
    {cp::EnclosureSpinupCount, 1, &ControllerProperties::enclosureSpinupDriveCount},
    {cp::EnclosureSpinupDelay, 1, &ControllerProperties::enclosureSpinupDelay},
    {cp::Reserved2E, 1, &ControllerProperties::reserved2E},
    {cp::PerfMode, 1, &ControllerProperties::perfMode},
};

// The rates whose change a controller logs, with the event that names the new rate (argument type
// 17: the rate as a uint32 at 0).
struct RateEvent {
    // The property whose old and new values are compared.
    uint32_t ControllerProperties::*member;
    uint32_t code;
    const char* text;
};
// Table order decides the order of the events logged when several rates change in one write.
const RateEvent kRateEvents[] = {
    {&ControllerProperties::rebuildRate, evcode::RebuildRateChanged, "Rebuild rate changed to %u%%"},
    {&ControllerProperties::patrolReadRate, evcode::PatrolReadRateChanged, "Patrol Read rate changed to %u%%"},
    {&ControllerProperties::bgiRate, evcode::BgiRateChanged, "BGI rate changed to %u%%"},
    {&ControllerProperties::checkConsistencyRate, evcode::CcRateChanged, "CC rate changed to %u%%"},
    {&ControllerProperties::reconstructionRate, evcode::ReconstructionRateChanged,
     "Reconstruction rate changed to %u%%"},
};

// Logs one informational controller event for each listed rate that differs between WAS and the
// current properties. The event's argument area holds the new rate as a 32-bit value at offset 0.
// For example, changing the rebuild rate from 30 to 60 logs "Rebuild rate changed to 60%".
void logRateChanges(FirmwareContext& ctx, const ControllerProperties& was) {
    const ControllerProperties& now = ctx.controller.properties;
    for (const RateEvent& r : kRateEvents) {
        if (was.*r.member == now.*r.member)
            continue;
        Record args(ArgAreaSize);
        args.put32(0, now.*r.member);
        char text[64];
        // Text is limited to 63 characters plus terminator; the doubled percent sign prints a
        // single one.
        snprintf(text, sizeof text, r.text, now.*r.member);
        logEvent(ctx.host, ctx.controller, r.code, EvInfo, LocaleController, ArgRate, args, text);
    }
}

// Replaces the properties with a record written by the host. The record is accepted only when it
// is at least 64 bytes and its sequence number matches the current one. Each accepted write
// advances the sequence, so the next write must start from a fresh read.
uint8_t writeProperties(FirmwareContext& ctx, DcmdRequest& rq) {
    if (rq.length < cp::Size)
        return FwInvalidParameter;
    const uint8_t* b = rq.data;
    ControllerProperties& p = ctx.controller.properties;
    // A write made from a stale copy would undo someone else's change.
    if (le16(b + cp::Sequence) != (p.sequenceNumber & 0xFFFF))
        return FwInvalidParameter;
    // Copy of the old values, kept for comparing rates once every field is overwritten.
    const ControllerProperties was = p;
    // Captured before the loop, because the loop overwrites autoRebuildDisabled.
    const bool autoRebuildWasDisabled = p.autoRebuildDisabled != 0;
    for (const PropertyField& f : kPropertyFields)
        p.*f.member = f.width == 2 ? le16(b + f.offset) : b[f.offset];
    // The tuning bytes and the 12-byte tail are replaced whole, so they read back exactly as
    // written.
    p.perfTuning.assign(b + cp::PerfTuning, b + cp::PerfTuning + cp::PerfTuningBytes);
    p.reservedTail.assign(b + cp::Tail, b + cp::Size);
    // Wraps within 16 bits: a sequence of 0xFFFF becomes 0, and 7 becomes 8.
    p.sequenceNumber = (p.sequenceNumber + 1) & 0xFFFF;
    // Marks the controller state as modified.
    ctx.changed = true;
    // Runs after the new values are in place, since it reads them from the controller.
    logRateChanges(ctx, was);
    // Rows lost while automatic rebuild was off are taken by the spares that may serve them now.
    if (autoRebuildWasDisabled && p.autoRebuildDisabled == 0)
        takeOverLostRows(ctx);
    return FwOk;
}

// Builds the 24-byte OEM switch record from the identity on each read.
uint8_t readOemSwitches(FirmwareContext& ctx, DcmdRequest& rq) {
    const ControllerIdentity& id = ctx.controller.identity;
    Record r(oem::Size);
    r.put8(oem::OemId, id.oemId);
    r.put8(oem::ClusterDisable, id.oemClusterDisable);
    r.put8(oem::SasDisable, id.oemSasDisable);
    r.put8(oem::SscAssociationList, id.oemSscAssociationList);
    return answer(rq, r);
}

// Gives each opcode its handler and its data direction: the write takes data from the host, the
// reads return data to it.
const DcmdRow kControllerCommands[] = {
    {OpControllerInfo, Transfer::ToHost, readControllerInfo},
    {OpPropertiesRead, Transfer::ToHost, readProperties},
    {OpPropertiesWrite, Transfer::FromHost, writeProperties},
    {OpOemSwitches, Transfer::ToHost, readOemSwitches},
};
// Adds this table to the command dispatch when the static object is constructed.
DcmdTableRegistration registerControllerCommands(kControllerCommands,
                                                 sizeof kControllerCommands / sizeof kControllerCommands[0]);

} // namespace

// Serialises the current properties into the 64-byte record using the same field table that
// writeProperties reads, so a record read and written back unchanged keeps every value.
Record controllerPropertiesRecord(const Controller& c) {
    const ControllerProperties& p = c.properties;
    Record r(cp::Size);
    for (const PropertyField& f : kPropertyFields) {
        if (f.width == 2)
            r.put16(f.offset, p.*f.member);
        else
            r.put8(f.offset, p.*f.member);
    }
    // At most 4 tuning bytes are written. A shorter vector leaves the remaining bytes as the
    // record was created, and extra elements are ignored.
    for (size_t i = 0; i < cp::PerfTuningBytes && i < p.perfTuning.size(); ++i)
        r.put8(cp::PerfTuning + i, p.perfTuning[i]);
    // The tail area is 64 - 0x34 = 12 bytes, and it follows the same rule as the tuning bytes.
    for (size_t i = 0; i < cp::Size - cp::Tail && i < p.reservedTail.size(); ++i)
        r.put8(cp::Tail + i, p.reservedTail[i]);
    return r;
}

} // namespace emu
