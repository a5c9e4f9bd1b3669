#ifndef NORVCLI_EMULATOR_HOSTMODEL_H
#define NORVCLI_EMULATOR_HOSTMODEL_H

// The whole emulated host as data: what the state file holds. Every record type lists its fields
// once, in describe(), and that one list serves reading the file, writing it and the defaults
// (a field missing from the file keeps the value its member initializer gives).
//
// A later area adds a field by adding a member with its default here and one io.field line in the
// record's describe(); a new record type gets a struct and a describe() of its own.

#include "HostCachingModel.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace emu {

struct PciLocation {
    uint32_t domain = 0;
    uint32_t bus = 2;
    uint32_t device = 0;
    uint32_t function = 0;
};
template <class Io>
void describe(Io& io, PciLocation& r) {
    io.field("domain", r.domain);
    io.field("bus", r.bus);
    io.field("device", r.device);
    io.field("function", r.function);
}

// One image in the controller's flash ("APP", "BIOS", "BTBL", ...).
struct ImageComponent {
    std::string name;
    std::string version;
};
template <class Io>
void describe(Io& io, ImageComponent& r) {
    io.field("name", r.name);
    io.field("version", r.version);
}

struct ControllerIdentity {
    // The maker's own PCI vendor id, as the tool knows it; the model numbers are invented.
    uint32_t vendorId = 0x1F2E;
    uint32_t deviceId = 0x0079;
    uint32_t subVendorId = 0x1F2E;
    uint32_t subDeviceId = 0x7108;
    uint32_t controllerId = 0;
    std::string chipRevision = "B4";
    std::string productName = "NorvRAID SAS N7108-8i";
    std::string serialNumber = "SV00000001";
    std::string packageVersion = "7.4.0-0112";
    uint32_t oemId = 0;
    uint32_t oemClusterDisable = 0;
    uint32_t oemSasDisable = 0;
    uint32_t oemSscAssociationList = 0;
    std::vector<ImageComponent> images = {{"APP", "7.410.12-0305"},
                                          {"BIOS", "5.12.01.0_6.03.00.00_0x0501000A"},
                                          {"BTBL", "4.01.00.00-0000"},
                                          {"NVDATA", "4.02.01-0009"}};
    std::vector<ImageComponent> pendingImages;
    uint64_t sasAddress = 0x5000ABCD00001200ULL;
    // The signature word a firmware image must carry to be flashed here ("NVR7").
    uint32_t imageSignature = 0x3752564E;
};
template <class Io>
void describe(Io& io, ControllerIdentity& r) {
    io.field("vendorId", r.vendorId);
    io.field("deviceId", r.deviceId);
    io.field("subVendorId", r.subVendorId);
    io.field("subDeviceId", r.subDeviceId);
    io.field("controllerId", r.controllerId);
    io.field("chipRevision", r.chipRevision);
    io.field("productName", r.productName);
    io.field("serialNumber", r.serialNumber);
    io.field("packageVersion", r.packageVersion);
    io.field("oemId", r.oemId);
    io.field("oemClusterDisable", r.oemClusterDisable);
    io.field("oemSasDisable", r.oemSasDisable);
    io.field("oemSscAssociationList", r.oemSscAssociationList);
    io.field("images", r.images);
    io.field("pendingImages", r.pendingImages);
    io.field("sasAddress", r.sasAddress);
    io.field("imageSignature", r.imageSignature);
}

// Limits and sizes the controller reports about itself.
struct ControllerLimits {
    uint32_t maxArmsPerLd = 32;
    uint32_t maxSpansPerLd = 8;
    uint32_t maxArrays = 128;
    uint32_t maxLds = 64;
    uint32_t maxParallelCommands = 1008;
    uint32_t maxSgElements = 80;
    uint32_t maxTransferSectors = 2048;
    uint32_t maxStripsPerIo = 42;
    uint32_t minStripSizeExp = 4;  // 2^(n-1) KB: 8 KB
    uint32_t maxStripSizeExp = 11; // 1 MB
    uint32_t maxLdsPerArray = 16;
    uint32_t maxPartitionsPerArray = 16;
    uint32_t maxConfigurablePds = 240;
    uint32_t maxSpinupPerMinute = 0;
    uint32_t frontEndPorts = 0;
    uint32_t backEndPorts = 8;
    uint32_t cacheMemoryMb = 512;
    uint32_t currentCacheMb = 512;
    uint32_t ddfSizeMb = 512;
    uint32_t maxSscSizeGb = 512;
    uint32_t currentSscSizeGb = 0;
    uint32_t eccBucketCount = 0;
    uint32_t nvramKb = 32;
    uint32_t flashMb = 16;
    // Minimum (bits 0-3) and maximum (bits 4-15) drives per RAID level slot; the spanned levels
    // count the drives of all spans together (256: eight spans of 32).
    std::vector<uint32_t> driveCounts = {0x201, 0x202, 0x203, 0, 0x203, 0x1004, 0x1006, 0x1006, 0x203, 0x1004};
};
template <class Io>
void describe(Io& io, ControllerLimits& r) {
    io.field("maxArmsPerLd", r.maxArmsPerLd);
    io.field("maxSpansPerLd", r.maxSpansPerLd);
    io.field("maxArrays", r.maxArrays);
    io.field("maxLds", r.maxLds);
    io.field("maxParallelCommands", r.maxParallelCommands);
    io.field("maxSgElements", r.maxSgElements);
    io.field("maxTransferSectors", r.maxTransferSectors);
    io.field("maxStripsPerIo", r.maxStripsPerIo);
    io.field("minStripSizeExp", r.minStripSizeExp);
    io.field("maxStripSizeExp", r.maxStripSizeExp);
    io.field("maxLdsPerArray", r.maxLdsPerArray);
    io.field("maxPartitionsPerArray", r.maxPartitionsPerArray);
    io.field("maxConfigurablePds", r.maxConfigurablePds);
    io.field("maxSpinupPerMinute", r.maxSpinupPerMinute);
    io.field("frontEndPorts", r.frontEndPorts);
    io.field("backEndPorts", r.backEndPorts);
    io.field("cacheMemoryMb", r.cacheMemoryMb);
    io.field("currentCacheMb", r.currentCacheMb);
    io.field("ddfSizeMb", r.ddfSizeMb);
    io.field("maxSscSizeGb", r.maxSscSizeGb);
    io.field("currentSscSizeGb", r.currentSscSizeGb);
    io.field("eccBucketCount", r.eccBucketCount);
    io.field("nvramKb", r.nvramKb);
    io.field("flashMb", r.flashMb);
    io.field("driveCounts", r.driveCounts);
}

// Capability and status bit fields, kept as the bytes the firmware reports (bit meanings are
// named where the records are laid out). The battery-present bit follows the battery itself.
struct ControllerCapabilities {
    uint32_t hostInterface = 0x02; // PCI Express
    uint32_t hostLinkSpeed = 8;
    uint32_t maxHostLinkSpeed = 8;   // the highest link speed value the controller accepts
    uint32_t deviceInterface = 0x1A; // SAS 3G, SATA 3G, SAS 6G
    uint32_t hardwarePresent = 0x36; // alarm, NVRAM, cache memory, flash (battery added when present)
    uint32_t sensors = 0x0C;
    uint32_t rocTemperature = 62;
    uint32_t boardTemperature = 41;
    uint32_t raidLevels = 0xF7; // 0, 1, 5, 6, 10, 50, 60 (no 1E)
    uint32_t raidLayout = 0x00;
    uint32_t controllerOps = 0x5D37FFBF; // bit 28: growth in place without new drives
    uint32_t ldOps = 0x7F3F;
    uint32_t manualSscAssociation = 0;
    uint32_t pdOps = 0x4B07;
    uint32_t driveMix = 0x0F; // SAS, SATA, mixed enclosure, HDD SAS/SATA mix in an LD
    uint32_t statusBits = 0;
    uint32_t extendedCaps = 0x800081;
    uint32_t lockKeyBinding = 0;
    uint32_t clusterPermitted = 0;
    uint32_t clusterActive = 0;
    uint32_t correctableMemoryErrors = 0;
    uint32_t uncorrectableMemoryErrors = 0;
    // Application levels the firmware asks of the tool: forward (it requires) and backward.
    uint32_t forwardLevel = 0;
    uint32_t backwardLevel = 0;
};
template <class Io>
void describe(Io& io, ControllerCapabilities& r) {
    io.field("hostInterface", r.hostInterface);
    io.field("hostLinkSpeed", r.hostLinkSpeed);
    io.field("maxHostLinkSpeed", r.maxHostLinkSpeed);
    io.field("deviceInterface", r.deviceInterface);
    io.field("hardwarePresent", r.hardwarePresent);
    io.field("sensors", r.sensors);
    io.field("rocTemperature", r.rocTemperature);
    io.field("boardTemperature", r.boardTemperature);
    io.field("raidLevels", r.raidLevels);
    io.field("raidLayout", r.raidLayout);
    io.field("controllerOps", r.controllerOps);
    io.field("ldOps", r.ldOps);
    io.field("manualSscAssociation", r.manualSscAssociation);
    io.field("pdOps", r.pdOps);
    io.field("driveMix", r.driveMix);
    io.field("statusBits", r.statusBits);
    io.field("extendedCaps", r.extendedCaps);
    io.field("lockKeyBinding", r.lockKeyBinding);
    io.field("clusterPermitted", r.clusterPermitted);
    io.field("clusterActive", r.clusterActive);
    io.field("correctableMemoryErrors", r.correctableMemoryErrors);
    io.field("uncorrectableMemoryErrors", r.uncorrectableMemoryErrors);
    io.field("forwardLevel", r.forwardLevel);
    io.field("backwardLevel", r.backwardLevel);
}

// The controller properties, named after the settings they hold; the three flag bytes keep
// their bits as the firmware numbers them.
struct ControllerProperties {
    uint32_t sequenceNumber = 1;
    uint32_t predictiveFailPollInterval = 300;
    uint32_t interruptThrottleCount = 16;
    uint32_t interruptThrottleTimeout = 50;
    uint32_t rebuildRate = 30;
    uint32_t patrolReadRate = 30;
    uint32_t bgiRate = 30;
    uint32_t checkConsistencyRate = 30;
    uint32_t reconstructionRate = 30;
    uint32_t cacheFlushInterval = 4;
    uint32_t spinupDriveCount = 4;
    uint32_t spinupDelay = 12;
    uint32_t clusterEnabled = 0;
    uint32_t coercionMode = 1;
    uint32_t alarmEnabled = 1;
    uint32_t autoRebuildDisabled = 0;
    uint32_t batteryWarningDisabled = 0;
    uint32_t eccBucketSize = 15;
    uint32_t eccBucketLeakRate = 1440;
    uint32_t restoreHotSpareOnInsertion = 0;
    uint32_t exposeEnclosureDevices = 1;
    uint32_t maintainPdFailHistory = 1;
    uint32_t hostRequestReorderingDisabled = 0;
    uint32_t abortCcOnError = 0;
    uint32_t loadBalanceMode = 0;
    uint32_t backplaneAutoDetectDisabled = 0;
    uint32_t snapshotSpace = 0;
    uint32_t flags0 = 0x00;
    uint32_t flags1 = 0x00;
    uint32_t flags2 = 0x00;
    uint32_t reserved23 = 0;
    uint32_t autoSnapshotSpace = 0;
    uint32_t viewSpace = 0;
    uint32_t spinDownTime = 30;
    uint32_t defaultPowerSavingPolicy = 0;
    uint32_t powerSavingDisableHours = 0;
    uint32_t powerSavingDisableFrom = 0;
    uint32_t enclosureSpinupDriveCount = 2;
    uint32_t enclosureSpinupDelay = 6;
    uint32_t reserved2E = 0;
    uint32_t perfMode = 0;
    std::vector<uint32_t> perfTuning = {0, 0, 0, 0}; // bytes 0x30-0x33
    std::vector<uint32_t> reservedTail;              // bytes from 0x34 on, as written
};
template <class Io>
void describe(Io& io, ControllerProperties& r) {
    io.field("sequenceNumber", r.sequenceNumber);
    io.field("predictiveFailPollInterval", r.predictiveFailPollInterval);
    io.field("interruptThrottleCount", r.interruptThrottleCount);
    io.field("interruptThrottleTimeout", r.interruptThrottleTimeout);
    io.field("rebuildRate", r.rebuildRate);
    io.field("patrolReadRate", r.patrolReadRate);
    io.field("bgiRate", r.bgiRate);
    io.field("checkConsistencyRate", r.checkConsistencyRate);
    io.field("reconstructionRate", r.reconstructionRate);
    io.field("cacheFlushInterval", r.cacheFlushInterval);
    io.field("spinupDriveCount", r.spinupDriveCount);
    io.field("spinupDelay", r.spinupDelay);
    io.field("clusterEnabled", r.clusterEnabled);
    io.field("coercionMode", r.coercionMode);
    io.field("alarmEnabled", r.alarmEnabled);
    io.field("autoRebuildDisabled", r.autoRebuildDisabled);
    io.field("batteryWarningDisabled", r.batteryWarningDisabled);
    io.field("eccBucketSize", r.eccBucketSize);
    io.field("eccBucketLeakRate", r.eccBucketLeakRate);
    io.field("restoreHotSpareOnInsertion", r.restoreHotSpareOnInsertion);
    io.field("exposeEnclosureDevices", r.exposeEnclosureDevices);
    io.field("maintainPdFailHistory", r.maintainPdFailHistory);
    io.field("hostRequestReorderingDisabled", r.hostRequestReorderingDisabled);
    io.field("abortCcOnError", r.abortCcOnError);
    io.field("loadBalanceMode", r.loadBalanceMode);
    io.field("backplaneAutoDetectDisabled", r.backplaneAutoDetectDisabled);
    io.field("snapshotSpace", r.snapshotSpace);
    io.field("flags0", r.flags0);
    io.field("flags1", r.flags1);
    io.field("flags2", r.flags2);
    io.field("reserved23", r.reserved23);
    io.field("autoSnapshotSpace", r.autoSnapshotSpace);
    io.field("viewSpace", r.viewSpace);
    io.field("spinDownTime", r.spinDownTime);
    io.field("defaultPowerSavingPolicy", r.defaultPowerSavingPolicy);
    io.field("powerSavingDisableHours", r.powerSavingDisableHours);
    io.field("powerSavingDisableFrom", r.powerSavingDisableFrom);
    io.field("enclosureSpinupDriveCount", r.enclosureSpinupDriveCount);
    io.field("enclosureSpinupDelay", r.enclosureSpinupDelay);
    io.field("reserved2E", r.reserved2E);
    io.field("perfMode", r.perfMode);
    io.field("perfTuning", r.perfTuning);
    io.field("reservedTail", r.reservedTail);
}

// An enclosure and the elements its enclosure services report. Each element list holds one
// SES element status code per element (1 OK, 2 critical, 3 non-critical, 5 not installed, ...);
// the slots report themselves from the drives in them.
struct Enclosure {
    uint32_t deviceId = 32;
    uint32_t slots = 12;
    std::string vendor = "NORVBP";
    std::string product = "NVX28EXP";
    std::string revision = "0717";
    uint32_t connector = 0; // 0xFF: hangs on no connector of the controller
    uint32_t type = 2;      // 1 SAFTE, 2 SES, 3 SGPIO
    uint32_t status = 0;    // 0 normal, other values a fault
    uint32_t position = 1;
    uint32_t partner = 0xFFFF; // device id of the partner enclosure
    std::string serial = "NE000001";
    std::vector<uint32_t> powerSupplies = {1, 1};
    std::vector<uint32_t> fans = {1, 1, 1};
    uint32_t fanSpeed = 4;                         // speed code of the running fans: 1 low, 4 medium, 7 high
    std::vector<uint32_t> temperatures = {27, 31}; // degrees Celsius, each sensor OK
    std::vector<uint32_t> alarms = {1};
    std::vector<uint32_t> sims = {1};
    std::vector<int32_t> voltages = {500, 1200}; // in 10 mV units, each sensor OK
    // Field-replaceable-unit data answered on the identification pages of "Vyl" enclosures.
    std::string fruPartNumber = "NV-81342";
    std::string moduleSerial = "NM0001";
    std::string zoningMode = "ZM00";
};
template <class Io>
void describe(Io& io, Enclosure& r) {
    io.field("deviceId", r.deviceId);
    io.field("slots", r.slots);
    io.field("vendor", r.vendor);
    io.field("product", r.product);
    io.field("revision", r.revision);
    io.field("connector", r.connector);
    io.field("type", r.type);
    io.field("status", r.status);
    io.field("position", r.position);
    io.field("partner", r.partner);
    io.field("serial", r.serial);
    io.field("powerSupplies", r.powerSupplies);
    io.field("fans", r.fans);
    io.field("fanSpeed", r.fanSpeed);
    io.field("temperatures", r.temperatures);
    io.field("alarms", r.alarms);
    io.field("sims", r.sims);
    io.field("voltages", r.voltages);
    io.field("fruPartNumber", r.fruPartNumber);
    io.field("moduleSerial", r.moduleSerial);
    io.field("zoningMode", r.zoningMode);
}

// One of the longest commands a drive ran: time stamps in counts, the firmware time, the CDB bytes.
struct LongCommand {
    uint32_t start = 0;
    uint32_t end = 0;
    uint32_t time = 0;
    std::vector<uint32_t> cdb;
};
template <class Io>
void describe(Io& io, LongCommand& r) {
    io.field("start", r.start);
    io.field("end", r.end);
    io.field("time", r.time);
    io.field("cdb", r.cdb);
}

// A drive's performance statistics: running averages, extended counters (0xFFFFFFFF: not
// available), the 38-bin response-time histogram and up to ten longest commands.
struct DriveStatistics {
    uint32_t iops = 120;
    uint32_t rateKb = 51200;
    uint32_t responseCounts = 2500;
    uint32_t queueDepth = 4;
    uint64_t sectorsRead = 123456789;
    uint64_t sectorsWritten = 23456789;
    uint64_t sectorsWrittenFua = 3456;
    uint32_t readCommands = 456789;
    uint32_t writeCommands = 98765;
    uint32_t fuaCommands = 0xFFFFFFFF;
    uint32_t flushCommands = 321;
    std::vector<uint32_t> histogram = {5, 17, 40, 22, 9, 4, 3, 2, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0,
                                       0, 0,  0,  0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2};
    std::vector<LongCommand> longest = {{1000, 251000, 827193600, {0x28, 0, 0, 0, 0x10, 0, 0, 0, 8, 0}},
                                        {5000, 105000, 0xFF000010, {0x2A, 0, 0, 1, 0, 0, 0, 0, 0x80, 0}}};
};
template <class Io>
void describe(Io& io, DriveStatistics& r) {
    io.field("iops", r.iops);
    io.field("rateKb", r.rateKb);
    io.field("responseCounts", r.responseCounts);
    io.field("queueDepth", r.queueDepth);
    io.field("sectorsRead", r.sectorsRead);
    io.field("sectorsWritten", r.sectorsWritten);
    io.field("sectorsWrittenFua", r.sectorsWrittenFua);
    io.field("readCommands", r.readCommands);
    io.field("writeCommands", r.writeCommands);
    io.field("fuaCommands", r.fuaCommands);
    io.field("flushCommands", r.flushCommands);
    io.field("histogram", r.histogram);
    io.field("longest", r.longest);
}
const size_t kHistogramBins = 38, kLongestCommands = 10, kLongCommandCdb = 16;

// A drive firmware download the controller was told of: the prepared image size and transfer
// count, and what has arrived of it (the first four bytes become the drive's firmware revision).
struct DriveFirmwareDownload {
    bool prepared = false;
    uint32_t size = 0;
    uint32_t transfers = 0;
    uint32_t received = 0; // bytes
    uint32_t chunks = 0;   // transfers
    std::string revision;  // the image's first four bytes
    bool awaitingActivation = false;
};
template <class Io>
void describe(Io& io, DriveFirmwareDownload& r) {
    io.field("prepared", r.prepared);
    io.field("size", r.size);
    io.field("transfers", r.transfers);
    io.field("received", r.received);
    io.field("chunks", r.chunks);
    io.field("revision", r.revision);
    io.field("awaitingActivation", r.awaitingActivation);
}

// The bits of a drive's security byte.
enum DriveSecurityBits : uint32_t {
    DriveFdeCapable = 0x01,
    DriveSecurityEnabled = 0x02,
    DriveSecured = 0x04,
    DriveLocked = 0x08,
    DriveForeignKey = 0x10, // secured by a key this controller does not hold
    DriveEkm = 0x20,
};

struct Drive {
    uint32_t deviceId = 0;
    uint32_t sequence = 1;
    uint32_t enclosureId = 32; // 0xFFFF: attached without an enclosure
    uint32_t slot = 0;
    std::string interface = "SAS"; // "SAS" or "SATA"
    std::string media = "HDD";     // "HDD" or "SSD"
    uint64_t rawBlocks = 0;
    std::string state = "unconfigured-good";
    std::string vendor;
    std::string model;
    std::string serial;
    std::string firmware;
    uint64_t sasAddress = 0;
    uint32_t temperature = 30;
    uint32_t mediaErrors = 0;
    uint32_t otherErrors = 0;
    uint32_t predictiveFailures = 0;
    uint32_t powerState = 0;  // 0 spun up, 0xFF in transition, other values spun down
    bool foreign = false;     // carries another controller's configuration
    uint32_t security = 0;    // DriveSecurityBits
    uint32_t scsiType = 0;    // 0 disk, 1 tape
    uint32_t paths = 1;       // paths the drive record claims; path i has the SAS address sasAddress + i
    std::string fru;          // FRU number a "VYL-QTRN" drive answers in its INQUIRY data
    uint64_t diagnosedAt = 0; // end of the last successful diagnostics, seconds since the epoch (UTC); 0 never
    DriveStatistics statistics;
    uint32_t sectorSize = 512;       // bytes of a user data block (the record holds 16 bits)
    bool locate = false;             // the locate indication is on
    bool preparedForRemoval = false; // spun down for removal
    // Entries of the primary and grown defect lists; a negative count makes the drive fail the
    // defect read.
    int32_t primaryDefects = 0;
    int32_t grownDefects = 0;
    std::string keyId;   // the key id of the key that secured it
    bool bridge = false; // a SATA drive behind a SAS-SATA bridge
    // The drive allowed-operations block (bit 16: firmware download), answered when the
    // controller offers the query.
    uint32_t allowedOpsBlock = 0x10000;
    DriveFirmwareDownload download;
    // The controller connector a drive without an enclosure hangs on (the connectors list).
    uint32_t connector = 0;
};
// The blocks a drive offers: the raw size less the reserved area, coerced down to whole MiB.
inline uint64_t nonCoercedBlocks(const Drive& d) { return d.rawBlocks > 0x10000 ? d.rawBlocks - 0x10000 : 0; }
inline uint64_t coercedBlocks(const Drive& d) { return nonCoercedBlocks(d) & ~static_cast<uint64_t>(0x7FF); }
template <class Io>
void describe(Io& io, Drive& r) {
    io.field("deviceId", r.deviceId);
    io.field("sequence", r.sequence);
    io.field("enclosureId", r.enclosureId);
    io.field("slot", r.slot);
    io.field("interface", r.interface);
    io.field("media", r.media);
    io.field("rawBlocks", r.rawBlocks);
    io.field("state", r.state);
    io.field("vendor", r.vendor);
    io.field("model", r.model);
    io.field("serial", r.serial);
    io.field("firmware", r.firmware);
    io.field("sasAddress", r.sasAddress);
    io.field("temperature", r.temperature);
    io.field("mediaErrors", r.mediaErrors);
    io.field("otherErrors", r.otherErrors);
    io.field("predictiveFailures", r.predictiveFailures);
    io.field("powerState", r.powerState);
    io.field("foreign", r.foreign);
    io.field("security", r.security);
    io.field("scsiType", r.scsiType);
    io.field("paths", r.paths);
    io.field("fru", r.fru);
    io.field("diagnosedAt", r.diagnosedAt);
    io.field("statistics", r.statistics);
    io.field("sectorSize", r.sectorSize);
    io.field("locate", r.locate);
    io.field("preparedForRemoval", r.preparedForRemoval);
    io.field("primaryDefects", r.primaryDefects);
    io.field("grownDefects", r.grownDefects);
    io.field("keyId", r.keyId);
    io.field("bridge", r.bridge);
    io.field("allowedOpsBlock", r.allowedOpsBlock);
    io.field("download", r.download);
    io.field("connector", r.connector);
}

// One entry of the battery's learn-mode list.
struct BatteryLearnMode {
    uint32_t mode = 1;
    uint32_t retentionHours = 48; // 12, 24 or 48
    uint32_t serviceLife = 3;     // 3 balanced, 5 best, other moderate
    uint32_t flags = 0;           // bit 0: transparent learn
};
template <class Io>
void describe(Io& io, BatteryLearnMode& r) {
    io.field("mode", r.mode);
    io.field("retentionHours", r.retentionHours);
    io.field("serviceLife", r.serviceLife);
    io.field("flags", r.flags);
}

// What the battery pack and its cache-backup module say of their make.
struct BatteryDesign {
    uint32_t manufactureYear = 2024;
    uint32_t manufactureMonth = 3;
    uint32_t manufactureDay = 14;
    uint32_t designCapacity = 1500; // mAh (joules for a capacitor module)
    uint32_t designVoltage = 3700;  // mV
    uint32_t specificationInfo = 0x21;
    uint32_t serialNumber = 4711;
    uint32_t packStatus = 0x0200;
    std::string manufacturer = "NORVTEK";
    std::string deviceName = "NBU2-P";
    std::string chemistry = "LION";
    uint32_t learnModeSupported = 0;
    uint32_t transparentLearn = 0;
    std::string moduleVersion = "2.05.01"; // firmware of the cache-backup module
    uint32_t appData = 0;
};
template <class Io>
void describe(Io& io, BatteryDesign& r) {
    io.field("manufactureYear", r.manufactureYear);
    io.field("manufactureMonth", r.manufactureMonth);
    io.field("manufactureDay", r.manufactureDay);
    io.field("designCapacity", r.designCapacity);
    io.field("designVoltage", r.designVoltage);
    io.field("specificationInfo", r.specificationInfo);
    io.field("serialNumber", r.serialNumber);
    io.field("packStatus", r.packStatus);
    io.field("manufacturer", r.manufacturer);
    io.field("deviceName", r.deviceName);
    io.field("chemistry", r.chemistry);
    io.field("learnModeSupported", r.learnModeSupported);
    io.field("transparentLearn", r.transparentLearn);
    io.field("moduleVersion", r.moduleVersion);
    io.field("appData", r.appData);
}

// The battery backup unit: what its status, capacity, design and properties records, its
// learn-mode list, its gas gauge's EEPROM and its FRU area hold. Which gas-gauge fields the
// status record carries depends on the type (1 to 6; 0 is no battery).
struct Battery {
    bool present = true;
    uint32_t type = 1;
    uint32_t variant = 0;
    uint32_t voltageMv = 4012;
    int32_t currentMa = 0;
    uint32_t temperature = 29;
    uint32_t statusFlags = 0;
    uint32_t gasGaugeStatus = 0x00A0; // fully charged, initialised
    uint32_t chargePercent = 100;     // relative state of charge
    uint32_t absoluteChargePercent = 97;
    uint32_t chargerSystemState = 1;
    uint32_t chargerSystemCtrl = 0;
    uint32_t chargingCurrentMa = 0;
    uint32_t maxErrorPercent = 2;
    uint32_t chargerStatus = 1; // type 2: 0 off, 1 complete, 2 in progress
    uint32_t healthGood = 1;    // type 2
    uint32_t packEnergyJ = 288; // type 6
    uint32_t capacitance = 91;  // type 6
    uint32_t reserveSpace = 12; // type 6
    uint32_t chargeTimeHours = 6;
    // Capacity record. A pack holds no more than it was designed for, less as it wears: fully
    // charged (chargePercent) at absoluteChargePercent of design.designCapacity.
    uint32_t remainingCapacityMah = 1455;
    uint32_t fullChargeCapacityMah = 1455;
    uint32_t runTimeToEmpty = 0xFFFF;
    uint32_t averageTimeToEmpty = 0xFFFF;
    uint32_t timeToFullCharge = 0xFFFF;
    uint32_t cycleCount = 17;
    uint32_t remainingCapacityAlarm = 150;
    uint32_t remainingTimeAlarm = 10;
    // Properties record
    uint32_t learnPeriodSeconds = 2419200; // 28 days
    uint32_t nextLearnTime = 820540800;    // firmware time: 2026-01-01 00:00:00
    uint32_t learnDelayHours = 0;
    uint32_t autoLearnMode = 0;
    uint32_t bbuMode = 2;
    std::vector<uint32_t> propertyBytes; // bytes 11 on, as the firmware keeps them
    std::vector<BatteryLearnMode> learnModes = {{1, 12, 5, 0}, {2, 24, 3, 1}, {3, 48, 4, 0}};
    std::vector<uint32_t> eeprom = {0x34, 0x12, 0x00, 0x10, 0x78, 0x56};
    // A learn cycle runs learnSeconds of the virtual clock; learnEndsAt 0: none running.
    uint32_t learnSeconds = 3600;
    uint64_t learnEndsAt = 0;
    bool sleeping = false;
    bool sealed = false;
    std::string fru = "12345678";
    BatteryDesign design;
};
template <class Io>
void describe(Io& io, Battery& r) {
    io.field("present", r.present);
    io.field("type", r.type);
    io.field("variant", r.variant);
    io.field("voltageMv", r.voltageMv);
    io.field("currentMa", r.currentMa);
    io.field("temperature", r.temperature);
    io.field("statusFlags", r.statusFlags);
    io.field("gasGaugeStatus", r.gasGaugeStatus);
    io.field("chargePercent", r.chargePercent);
    io.field("absoluteChargePercent", r.absoluteChargePercent);
    io.field("chargerSystemState", r.chargerSystemState);
    io.field("chargerSystemCtrl", r.chargerSystemCtrl);
    io.field("chargingCurrentMa", r.chargingCurrentMa);
    io.field("maxErrorPercent", r.maxErrorPercent);
    io.field("chargerStatus", r.chargerStatus);
    io.field("healthGood", r.healthGood);
    io.field("packEnergyJ", r.packEnergyJ);
    io.field("capacitance", r.capacitance);
    io.field("reserveSpace", r.reserveSpace);
    io.field("chargeTimeHours", r.chargeTimeHours);
    io.field("remainingCapacityMah", r.remainingCapacityMah);
    io.field("fullChargeCapacityMah", r.fullChargeCapacityMah);
    io.field("runTimeToEmpty", r.runTimeToEmpty);
    io.field("averageTimeToEmpty", r.averageTimeToEmpty);
    io.field("timeToFullCharge", r.timeToFullCharge);
    io.field("cycleCount", r.cycleCount);
    io.field("remainingCapacityAlarm", r.remainingCapacityAlarm);
    io.field("remainingTimeAlarm", r.remainingTimeAlarm);
    io.field("learnPeriodSeconds", r.learnPeriodSeconds);
    io.field("nextLearnTime", r.nextLearnTime);
    io.field("learnDelayHours", r.learnDelayHours);
    io.field("autoLearnMode", r.autoLearnMode);
    io.field("bbuMode", r.bbuMode);
    io.field("propertyBytes", r.propertyBytes);
    io.field("learnModes", r.learnModes);
    io.field("eeprom", r.eeprom);
    io.field("learnSeconds", r.learnSeconds);
    io.field("learnEndsAt", r.learnEndsAt);
    io.field("sleeping", r.sleeping);
    io.field("sealed", r.sealed);
    io.field("fru", r.fru);
    io.field("design", r.design);
}

// The device id a missing row of an array holds.
const uint32_t kNoDrive = 0xFFFF;

// The slot a lost member sat in while its row waits for a drive: a new drive pushed into that
// slot takes the row back.
struct VacatedRow {
    uint32_t row = 0;
    uint32_t enclosureId = 0xFFFF;
    uint32_t slot = 0;
};
template <class Io>
void describe(Io& io, VacatedRow& r) {
    io.field("row", r.row);
    io.field("enclosureId", r.enclosureId);
    io.field("slot", r.slot);
}

// One array of the configuration: the drives it is made of (0xFFFF for a missing member), the
// blocks it uses on each, and where the drives of its missing rows were.
struct ConfigArray {
    uint32_t ref = 0;
    uint64_t sizeBlocks = 0;
    std::vector<uint32_t> drives;
    std::vector<VacatedRow> vacated;
};
template <class Io>
void describe(Io& io, ConfigArray& r) {
    io.field("ref", r.ref);
    io.field("sizeBlocks", r.sizeBlocks);
    io.field("drives", r.drives);
    io.field("vacated", r.vacated);
}

// Where one span of a logical drive lies: on which array, from which block, how many blocks.
struct LdSpan {
    uint32_t array = 0;
    uint64_t startBlock = 0;
    uint64_t blocks = 0;
};
template <class Io>
void describe(Io& io, LdSpan& r) {
    io.field("array", r.array);
    io.field("startBlock", r.startBlock);
    io.field("blocks", r.blocks);
}

// A logical drive. raidLevel is the level as an administrator names it (0, 1, 5, 6, 10, 50, 60,
// or 17 for RAID 1E); the records derive the primary and secondary levels from it.
struct LogicalDrive {
    uint32_t targetId = 0;
    uint32_t sequence = 1;
    std::string name;
    uint32_t raidLevel = 0;
    // Secondary level a spanned drive's record carries: 3 its spans take their arrays whole and
    // may differ in size, 0 its spans are alike (room may be left on its arrays).
    uint32_t secondaryLevel = 3;
    std::vector<LdSpan> spans;
    std::string state = "optimal";
    uint32_t stripSizeExp = 7; // 64 KB
    uint32_t defaultCachePolicy = 0x65;
    uint32_t currentCachePolicy = 0x65;
    uint32_t accessPolicy = 0;
    uint32_t diskCachePolicy = 0;
    uint32_t encryption = 0;
    bool consistent = true;
    bool bgiDisabled = false; // automatic background initialisation switched off
    bool blockLifted = false; // the block of an offline SSD caching volume was removed
    // An SSD caching volume and the target ids of the logical drives it caches.
    bool sscd = false;
    std::vector<uint32_t> cachedTargets;
    bool preservedCache = false;
    // Entries of its bad-block table: blocks the controller corrected and those it could not.
    uint64_t badBlocksCorrected = 0;
    uint64_t badBlocksUncorrected = 0;
    bool snapshot = false; // a snapshot is enabled on it
    // The snapshot points taken on it (their names, oldest first) and the views opened on them
    // (the name of the point each shows).
    std::vector<std::string> snapshotPoints;
    std::vector<std::string> snapshotViews;
    uint32_t powerSavingPolicy = 0;
    uint32_t currentPowerSavingPolicy = 0;
    uint32_t powerCapabilities = 0; // bit 0 spin-up in a minute, 1 T10 power conditions, 2 max with cache
    uint32_t piType = 0;
    // The allowed-operations word: check, reconstruction, make secure, secure erase and its abort.
    uint32_t allowedOps = 0x00600054;
    // The world-wide name its device-identification page carries; 0 for one derived from the target.
    uint64_t identifier = 0;
    bool secured = false; // made secure with the controller's key
};
template <class Io>
void describe(Io& io, LogicalDrive& r) {
    io.field("targetId", r.targetId);
    io.field("sequence", r.sequence);
    io.field("name", r.name);
    io.field("raidLevel", r.raidLevel);
    io.field("secondaryLevel", r.secondaryLevel);
    io.field("spans", r.spans);
    io.field("state", r.state);
    io.field("stripSizeExp", r.stripSizeExp);
    io.field("defaultCachePolicy", r.defaultCachePolicy);
    io.field("currentCachePolicy", r.currentCachePolicy);
    io.field("accessPolicy", r.accessPolicy);
    io.field("diskCachePolicy", r.diskCachePolicy);
    io.field("encryption", r.encryption);
    io.field("consistent", r.consistent);
    io.field("bgiDisabled", r.bgiDisabled);
    io.field("blockLifted", r.blockLifted);
    io.field("sscd", r.sscd);
    io.field("cachedTargets", r.cachedTargets);
    io.field("preservedCache", r.preservedCache);
    io.field("badBlocksCorrected", r.badBlocksCorrected);
    io.field("badBlocksUncorrected", r.badBlocksUncorrected);
    io.field("snapshot", r.snapshot);
    io.field("snapshotPoints", r.snapshotPoints);
    io.field("snapshotViews", r.snapshotViews);
    io.field("powerSavingPolicy", r.powerSavingPolicy);
    io.field("currentPowerSavingPolicy", r.currentPowerSavingPolicy);
    io.field("powerCapabilities", r.powerCapabilities);
    io.field("piType", r.piType);
    io.field("allowedOps", r.allowedOps);
    io.field("identifier", r.identifier);
    io.field("secured", r.secured);
}

struct Spare {
    uint32_t deviceId = 0;
    bool dedicated = false;
    std::vector<uint32_t> arrays; // array references of a dedicated spare
    bool revertible = false;
    bool enclosureAffinity = false;
};
template <class Io>
void describe(Io& io, Spare& r) {
    io.field("deviceId", r.deviceId);
    io.field("dedicated", r.dedicated);
    io.field("arrays", r.arrays);
    io.field("revertible", r.revertible);
    io.field("enclosureAffinity", r.enclosureAffinity);
}

// A hot spare that became a member in place of a lost one: the spare as it was, and the slot the
// lost member held, where a new drive takes the data back.
struct SpareTakeover {
    Spare spare;
    uint32_t enclosureId = 0xFFFF;
    uint32_t slot = 0;
};
template <class Io>
void describe(Io& io, SpareTakeover& r) {
    io.field("spare", r.spare);
    io.field("enclosureId", r.enclosureId);
    io.field("slot", r.slot);
}

struct Configuration {
    std::vector<ConfigArray> arrays;
    std::vector<LogicalDrive> logicalDrives;
    std::vector<Spare> spares;
};
template <class Io>
void describe(Io& io, Configuration& r) {
    io.field("arrays", r.arrays);
    io.field("logicalDrives", r.logicalDrives);
    io.field("spares", r.spares);
}

// The split mirror a logical drive carries: the configuration of the mirror's own drives.
struct LdMirror {
    uint32_t target = 0;
    Configuration config;
};
template <class Io>
void describe(Io& io, LdMirror& r) {
    io.field("target", r.target);
    io.field("config", r.config);
}

// One event of the controller's log. The class is the firmware's signed byte (0xFE is -2); args
// are the bytes of the 96-byte argument area from its start, laid out as argType says.
struct Event {
    uint32_t sequence = 0;
    uint32_t time = 0;
    uint32_t code = 0;
    uint32_t locale = 0;
    uint32_t eventClass = 0;
    std::string description;
    uint32_t argType = 0;
    std::vector<uint32_t> args;
};
template <class Io>
void describe(Io& io, Event& r) {
    io.field("sequence", r.sequence);
    io.field("time", r.time);
    io.field("code", r.code);
    io.field("locale", r.locale);
    io.field("class", r.eventClass);
    io.field("description", r.description);
    io.field("argType", r.argType);
    io.field("args", r.args);
}
const size_t kEventArgBytes = 96;

// The landmarks of the event log, as sequence numbers; extraClaimed makes the event read claim
// that many records more than it wrote. The log keeps its newest SIZE events.
struct EventLog {
    uint32_t newest = 0;
    uint32_t oldest = 0;
    uint32_t clear = 0;
    uint32_t shutdown = 0;
    uint32_t boot = 0;
    uint32_t extraClaimed = 0;
    uint32_t size = 512;
};
template <class Io>
void describe(Io& io, EventLog& r) {
    io.field("newest", r.newest);
    io.field("oldest", r.oldest);
    io.field("clear", r.clear);
    io.field("shutdown", r.shutdown);
    io.field("boot", r.boot);
    io.field("extraClaimed", r.extraClaimed);
    io.field("size", r.size);
}

// The rising runs of the event list's sequence numbers (where each starts), as the event read
// found them. It belongs to one Controller object: a copy or an assignment starts without it, and
// a list that moved, changed length or changed ends is looked at afresh. The firmware appends to
// its log and drops from its front; it never renumbers an event in place.
struct EventOrder {
    EventOrder() {}
    EventOrder(const EventOrder&) {}
    EventOrder& operator=(const EventOrder&) { return *this; }
    const void* list = nullptr;
    size_t length = 0;
    uint32_t first = 0;
    uint32_t last = 0;
    std::vector<size_t> runStarts;
};

// The advanced event capture's settings; segments are the 32 KB segments captured.
struct EventCapture {
    uint32_t enabled = 0;
    uint32_t started = 0;
    uint32_t fullMode = 0;
    uint32_t eventsToCapture = 0;
    uint32_t eventsCaptured = 0;
    uint32_t segments = 0;
    uint32_t hostFilterMask = 0;
    uint32_t firmwareFilterMask = 0;
};
template <class Io>
void describe(Io& io, EventCapture& r) {
    io.field("enabled", r.enabled);
    io.field("started", r.started);
    io.field("fullMode", r.fullMode);
    io.field("eventsToCapture", r.eventsToCapture);
    io.field("eventsCaptured", r.eventsCaptured);
    io.field("segments", r.segments);
    io.field("hostFilterMask", r.hostFilterMask);
    io.field("firmwareFilterMask", r.firmwareFilterMask);
}

// Drive performance monitoring: its configuration; the statistics are the drives' own.
struct DpmConfig {
    uint32_t enabled = 1;
    uint32_t maxAveragingCommands = 32;
    uint32_t maxLatencyCommands = 10;
    uint32_t timeStampFrequency = 1000000; // counts per second
};
template <class Io>
void describe(Io& io, DpmConfig& r) {
    io.field("enabled", r.enabled);
    io.field("maxAveragingCommands", r.maxAveragingCommands);
    io.field("maxLatencyCommands", r.maxLatencyCommands);
    io.field("timeStampFrequency", r.timeStampFrequency);
}

// The performance monitor: running since startedAt (clock seconds) or stopped, and the metrics it
// reports. cacheCounts: cache read, cache write, SSC read and SSC write counts by request size
// (6 each); ldCounts: read and write counts by size (6 each), then by randomness (7 each);
// sscCounts: windows allocated, new windows, cache lines in use, windows with them, reads,
// writes, then the read- and write-access histograms (11 each).
struct PerfMonitor {
    uint32_t running = 0;
    uint32_t interval = 0;
    uint64_t startedAt = 0;
    uint32_t dirtyCachePct = 12;
    uint32_t cacheUsedPct = 47;
    uint32_t readAheadCacheMb = 64;
    uint32_t readAheadSscMb = 16;
    uint32_t unusedReadAheadCacheMb = 9;
    uint32_t unusedReadAheadSscMb = 3;
    uint32_t flushBlockMs = 5;
    std::vector<uint32_t> cacheCounts = std::vector<uint32_t>{11, 12, 13, 14, 15, 16, 21, 22, 23, 24, 25, 26,
                                                              31, 32, 33, 34, 35, 36, 41, 42, 43, 44, 45, 46};
    uint32_t idleSeconds = 17;
    uint32_t mbRead = 2048;
    uint32_t mbWritten = 1024;
    std::vector<uint32_t> ldCounts = std::vector<uint32_t>{101, 102, 103, 104, 105, 106, 201, 202, 203,
                                                           204, 205, 206, 301, 302, 303, 304, 305, 306,
                                                           307, 401, 402, 403, 404, 405, 406, 407};
    std::vector<uint32_t> sscCounts = std::vector<uint32_t>{8, 2,  5,  3,  700, 300, 1,  2,  3,  4,  5,  6,  7,  8,
                                                            9, 10, 11, 12, 13,  14,  15, 16, 17, 18, 19, 20, 21, 22};
};
template <class Io>
void describe(Io& io, PerfMonitor& r) {
    io.field("running", r.running);
    io.field("interval", r.interval);
    io.field("startedAt", r.startedAt);
    io.field("dirtyCachePct", r.dirtyCachePct);
    io.field("cacheUsedPct", r.cacheUsedPct);
    io.field("readAheadCacheMb", r.readAheadCacheMb);
    io.field("readAheadSscMb", r.readAheadSscMb);
    io.field("unusedReadAheadCacheMb", r.unusedReadAheadCacheMb);
    io.field("unusedReadAheadSscMb", r.unusedReadAheadSscMb);
    io.field("flushBlockMs", r.flushBlockMs);
    io.field("cacheCounts", r.cacheCounts);
    io.field("idleSeconds", r.idleSeconds);
    io.field("mbRead", r.mbRead);
    io.field("mbWritten", r.mbWritten);
    io.field("ldCounts", r.ldCounts);
    io.field("sscCounts", r.sscCounts);
}

// What a reconstruction started by the host changes once it completes: the new RAID level, the
// drives added (mode 1) or removed (mode 2), and for a growth in place (mode 0 with a share) the
// arrays whose free space the logical drive takes, by that percentage.
struct ReconstructionPlan {
    bool planned = false; // false: an operation set up in the state, which only runs
    uint32_t level = 0;
    uint32_t mode = 0;
    std::vector<uint32_t> drives;
    uint32_t percent = 0;
    std::vector<uint32_t> arrays;
};
template <class Io>
void describe(Io& io, ReconstructionPlan& r) {
    io.field("planned", r.planned);
    io.field("level", r.level);
    io.field("mode", r.mode);
    io.field("drives", r.drives);
    io.field("percent", r.percent);
    io.field("arrays", r.arrays);
}

// A background operation in progress (rebuild, check, initialisation, ...). The logical-drive
// kinds are "ld-check", "ld-bgi", "ld-init" and "ld-recon", their target the target id; the
// elapsed time is the clock's seconds since startedAt.
struct Operation {
    std::string kind;
    uint32_t target = 0;
    uint32_t progress = 0; // of 0xFFFF, at startedAt
    uint64_t startedAt = 0;
    // Seconds of running time from 0 to 0xFFFF; 0: the kind's default.
    uint64_t duration = 0;
    // Suspended since suspendedAt; suspendedSeconds: earlier suspensions, which do not count.
    bool suspended = false;
    uint64_t suspendedAt = 0;
    uint64_t suspendedSeconds = 0;
    // A copyback's destination drive (0xFFFF none) and the state it had before, which a stop
    // gives back to it.
    uint32_t partner = 0xFFFF;
    std::string partnerState;
    ReconstructionPlan reconstruction; // "ld-recon" only
};
template <class Io>
void describe(Io& io, Operation& r) {
    io.field("kind", r.kind);
    io.field("target", r.target);
    io.field("progress", r.progress);
    io.field("startedAt", r.startedAt);
    io.field("duration", r.duration);
    io.field("suspended", r.suspended);
    io.field("suspendedAt", r.suspendedAt);
    io.field("suspendedSeconds", r.suspendedSeconds);
    io.field("partner", r.partner);
    io.field("partnerState", r.partnerState);
    io.field("reconstruction", r.reconstruction);
}

// The option ROM's settings (the BIOS data record).
struct BiosSettings {
    uint32_t bootDevice = 255; // 255 or 0xFFFF: none
    uint32_t bootKind = 0;     // 0 logical drive, 1 physical drive
    uint32_t disabled = 0;
    uint32_t errorHandling = 0;
    uint32_t keyAgents = 0;
    std::vector<uint32_t> carried; // bytes 0x04-0x07 and 0x0A-0x3E as last written
};
template <class Io>
void describe(Io& io, BiosSettings& r) {
    io.field("bootDevice", r.bootDevice);
    io.field("bootKind", r.bootKind);
    io.field("disabled", r.disabled);
    io.field("errorHandling", r.errorHandling);
    io.field("keyAgents", r.keyAgents);
    io.field("carried", r.carried);
}

// The SAS side of the board: named connectors with their multiplexer modes, PHYs, and the
// defaults the firmware applies to new logical drives.
struct Connector {
    std::string name = "Port 0 - 3";
    uint32_t location = 2; // 2 internal, 3 external
    uint32_t muxMode = 0;  // 0: the connector has no selectable mode
};
template <class Io>
void describe(Io& io, Connector& r) {
    io.field("name", r.name);
    io.field("location", r.location);
    io.field("muxMode", r.muxMode);
}

// A PHY and the device attached to it, as the PHY block reports them.
struct Phy {
    bool attached = true;
    uint64_t sasAddress = 0; // of the attached device
    uint32_t identifier = 0; // the attached device's PHY identifier
    uint32_t deviceBits = 1; // bits 0-2 device type (1 end device, 2 edge, 3 fanout expander), 3-7 protocols
    uint32_t targetBits = 2; // bit 0 STP target, bit 1 SSP target
    uint32_t linkRate = 4;   // 0 no limit, 1 1.5 Gb/s, 2 3.0 Gb/s, 4 6.0 Gb/s, 8 12 Gb/s
    std::vector<uint32_t> errorCounters = {0, 0, 0, 0, 0, 0, 0}; // seven 32-bit counters
};
template <class Io>
void describe(Io& io, Phy& r) {
    io.field("attached", r.attached);
    io.field("sasAddress", r.sasAddress);
    io.field("identifier", r.identifier);
    io.field("deviceBits", r.deviceBits);
    io.field("targetBits", r.targetBits);
    io.field("linkRate", r.linkRate);
    io.field("errorCounters", r.errorCounters);
}

// The board's eight PHYs, each with an SAS end device (an SSP target) at 6.0 Gb/s.
inline std::vector<Phy> defaultPhys() {
    std::vector<Phy> phys(8);
    for (size_t i = 0; i < phys.size(); ++i) {
        phys[i].sasAddress = 0x5000C50012A4B100ull + 4 * i;
        phys[i].identifier = static_cast<uint32_t>(i % 2);
    }
    return phys;
}

// The firmware's boot trace on a board that has run a while: a few kilobytes, so that the terminal
// log is read in several chunks. The log's event lines follow it. It tells what the board has
// (MEMORYMB of cache memory, a patrol read every PATROLDELAY seconds), as the rest of the host does.
inline std::string defaultTerminalLog(uint32_t memoryMb, uint32_t patrolDelay) {
    char memory[64], patrol[64];
    snprintf(memory, sizeof memory, "ChipRev: B1  BoardRev: 03  Memory: %uMB", memoryMb);
    snprintf(patrol, sizeof patrol, "Patrol Read: next start in %u hours", patrolDelay / 3600);
    const char* const lines[] = {"Firmware initializing...", memory, patrol};
    std::string log;
    for (unsigned int i = 0; log.size() < 3000; ++i) {
        char stamp[32];
        snprintf(stamp, sizeof stamp, "T%u.%03u: ", 100 + i * 7, (i * 379) % 1000);
        log += stamp;
        log += lines[i % (sizeof lines / sizeof lines[0])];
        log += "\n";
    }
    return log;
}

struct DefaultSettings {
    uint32_t stripSizeExp = 7; // 64 KB
    uint32_t writePolicy = 1;  // firmware code: 0 write-through, 1 write-back, 2 adaptive
    uint32_t readPolicy = 2;   // firmware code: 0 none, 1 read-ahead, 2 adaptive
    uint32_t badBbuWriteCache = 0;
    uint32_t ioPolicy = 0; // 1 cached
    uint32_t uncertifiedDrives = 1;
    uint32_t singleSpanR1EAsR10 = 0;
    uint32_t powerSavingOptions = 0;
    uint32_t flags40 = 0;
    // The manufacturing defaults the adapter report shows, one byte each unless named wider.
    uint32_t phyPolarity = 0;
    uint32_t backgroundRate = 30;
    uint32_t flushTime = 4;
    uint32_t smartMode = 1;    // 0 mode 6, 2 mode 2, other disabled
    uint32_t alarmEnabled = 1; // 0: the report says the alarm is disabled
    uint32_t coercionMode = 1; // 0 none, 2 1 GB, other 128 MB
    uint32_t zcrConfig = 0;
    uint32_t dirtyLedShowsDriveActivity = 0;
    uint32_t biosContinueOnError = 0;
    uint32_t spinDownMode = 0;
    uint32_t allowedDeviceType = 0; // 0 SAS/SATA mix, 2 SATA only, other SAS only
    uint32_t allowMixInEnclosure = 1;
    uint32_t allowHddSasSataMix = 1;
    uint32_t allowSataInCluster = 0;
    uint32_t maxChainedEnclosures = 16;
    uint32_t disableCtrlR = 0;
    uint32_t enableTarnVue = 1;
    uint32_t phyPolaritySplit = 0;
    uint32_t directPdMapping = 0;
    uint32_t biosEnumerateLds = 1;
    uint32_t restoreHotSpareOnInsertion = 0;
    uint32_t exposeEnclosureDevices = 1;
    uint32_t maintainPdFailHistory = 1;
    uint32_t disablePuncturing = 0;
    uint32_t zeroBasedEnclosureEnumeration = 0;
    uint32_t prebootCliDisabled = 0;
    uint32_t ledShowDriveActivity = 1;
    uint32_t backplaneDetect = 0; // 1 i2c SEP, 2 SGPIO, 3 none, other both
    uint32_t useFdeOnly = 0;
    uint32_t enableLedHeader = 0;
    uint32_t allowSsdSasSataMix = 0;
    uint32_t allowHddSsdMix = 0;
    uint32_t postDelay = 90;
    uint32_t enableCrashDump = 0;
    uint32_t enableLdBbm = 1;
    uint32_t maxLdsPerArrayCode = 0; // 0: 16, 1: 64
    uint32_t disableOnlineControllerReset = 0;
    uint32_t spinDownTimeMinutes = 30; // 16 bits
    uint32_t blockSize = 72;           // the defaults size byte; 0 stands for 64
    uint32_t enableJbod = 0;
    uint32_t cmeDetectSeconds = 0; // 0 stands for 60
    uint32_t quadPortConnectorMap = 0;
    uint32_t failPdOnSmarter = 0;
    uint32_t nonRevertibleSpares = 0;
    uint32_t snapVdSpace = 0;
    uint32_t autoSnapVdSpace = 0;
    uint32_t viewSpace = 0;
    uint32_t flags41 = 0; // emergency spares, SMARTer (bits 6 and 7)
    // The block's bytes no setting names (0x3D, 0x42, 0x43, 0x45-0x47), as last written.
    std::vector<uint32_t> unnamedBytes;
};
template <class Io>
void describe(Io& io, DefaultSettings& r) {
    io.field("stripSizeExp", r.stripSizeExp);
    io.field("writePolicy", r.writePolicy);
    io.field("readPolicy", r.readPolicy);
    io.field("badBbuWriteCache", r.badBbuWriteCache);
    io.field("ioPolicy", r.ioPolicy);
    io.field("uncertifiedDrives", r.uncertifiedDrives);
    io.field("singleSpanR1EAsR10", r.singleSpanR1EAsR10);
    io.field("powerSavingOptions", r.powerSavingOptions);
    io.field("flags40", r.flags40);
    io.field("phyPolarity", r.phyPolarity);
    io.field("backgroundRate", r.backgroundRate);
    io.field("flushTime", r.flushTime);
    io.field("smartMode", r.smartMode);
    io.field("alarmEnabled", r.alarmEnabled);
    io.field("coercionMode", r.coercionMode);
    io.field("zcrConfig", r.zcrConfig);
    io.field("dirtyLedShowsDriveActivity", r.dirtyLedShowsDriveActivity);
    io.field("biosContinueOnError", r.biosContinueOnError);
    io.field("spinDownMode", r.spinDownMode);
    io.field("allowedDeviceType", r.allowedDeviceType);
    io.field("allowMixInEnclosure", r.allowMixInEnclosure);
    io.field("allowHddSasSataMix", r.allowHddSasSataMix);
    io.field("allowSataInCluster", r.allowSataInCluster);
    io.field("maxChainedEnclosures", r.maxChainedEnclosures);
    io.field("disableCtrlR", r.disableCtrlR);
    io.field("enableTarnVue", r.enableTarnVue);
    io.field("phyPolaritySplit", r.phyPolaritySplit);
    io.field("directPdMapping", r.directPdMapping);
    io.field("biosEnumerateLds", r.biosEnumerateLds);
    io.field("restoreHotSpareOnInsertion", r.restoreHotSpareOnInsertion);
    io.field("exposeEnclosureDevices", r.exposeEnclosureDevices);
    io.field("maintainPdFailHistory", r.maintainPdFailHistory);
    io.field("disablePuncturing", r.disablePuncturing);
    io.field("zeroBasedEnclosureEnumeration", r.zeroBasedEnclosureEnumeration);
    io.field("prebootCliDisabled", r.prebootCliDisabled);
    io.field("ledShowDriveActivity", r.ledShowDriveActivity);
    io.field("backplaneDetect", r.backplaneDetect);
    io.field("useFdeOnly", r.useFdeOnly);
    io.field("enableLedHeader", r.enableLedHeader);
    io.field("allowSsdSasSataMix", r.allowSsdSasSataMix);
    io.field("allowHddSsdMix", r.allowHddSsdMix);
    io.field("postDelay", r.postDelay);
    io.field("enableCrashDump", r.enableCrashDump);
    io.field("enableLdBbm", r.enableLdBbm);
    io.field("maxLdsPerArrayCode", r.maxLdsPerArrayCode);
    io.field("disableOnlineControllerReset", r.disableOnlineControllerReset);
    io.field("spinDownTimeMinutes", r.spinDownTimeMinutes);
    io.field("blockSize", r.blockSize);
    io.field("enableJbod", r.enableJbod);
    io.field("cmeDetectSeconds", r.cmeDetectSeconds);
    io.field("quadPortConnectorMap", r.quadPortConnectorMap);
    io.field("failPdOnSmarter", r.failPdOnSmarter);
    io.field("nonRevertibleSpares", r.nonRevertibleSpares);
    io.field("snapVdSpace", r.snapVdSpace);
    io.field("autoSnapVdSpace", r.autoSnapVdSpace);
    io.field("viewSpace", r.viewSpace);
    io.field("flags41", r.flags41);
    io.field("unnamedBytes", r.unnamedBytes);
}

// What the board's manufacturing area and its variable list hold.
struct Manufacturing {
    uint32_t year = 2013, month = 1, day = 15;
    uint32_t reworkYear = 2014, reworkMonth = 6, reworkDay = 3;
    std::string revision = "B";
    std::string expanderFirmware = "";
    // name=value strings of the controller's variable list, in order.
    std::vector<std::string> variables = {"boardRev=B", "delaySOD=30"};
};
template <class Io>
void describe(Io& io, Manufacturing& r) {
    io.field("year", r.year);
    io.field("month", r.month);
    io.field("day", r.day);
    io.field("reworkYear", r.reworkYear);
    io.field("reworkMonth", r.reworkMonth);
    io.field("reworkDay", r.reworkDay);
    io.field("revision", r.revision);
    io.field("expanderFirmware", r.expanderFirmware);
    io.field("variables", r.variables);
}

// A firmware download in progress: the image as received so far, two hexadecimal digits a byte,
// "??" for a byte not received yet.
struct FlashState {
    bool open = false;
    uint32_t size = 0;
    std::string image;
};
template <class Io>
void describe(Io& io, FlashState& r) {
    io.field("open", r.open);
    io.field("size", r.size);
    io.field("image", r.image);
}

// Patrol read: the settings the firmware keeps (its properties record) and its run. A run moves
// on the virtual clock: while active, every secondsPerDrive the next window of maxConcurrent
// drives (all remaining ones when 0) is done; progressUpdatedAt is the clock second the drives
// done were last brought up to date. State: 0 stopped, 1 ready, 2 active, 3 suspended, 255
// aborted.
struct PatrolRead {
    uint32_t mode = 0; // 0 automatic, 1 manual, 2 disabled
    uint32_t maxConcurrent = 0;
    uint32_t ssdEnabled = 0;
    uint32_t nextStart = 821145600; // firmware seconds: 2000-01-01 + 9504 days (2026-01-08)
    uint32_t delay = 604800;        // seconds between runs (168 hours); 0xFFFFFFFF continuous
    std::vector<uint32_t> carried;  // bytes 0x03-0xC3 and 0xCC-0xCF as last written
    uint32_t state = 0;
    uint32_t iterations = 0;
    uint32_t progress = 0; // drives done in the current iteration
    uint64_t progressUpdatedAt = 0;
    uint32_t secondsPerDrive = 600;
};
template <class Io>
void describe(Io& io, PatrolRead& r) {
    io.field("mode", r.mode);
    io.field("maxConcurrent", r.maxConcurrent);
    io.field("ssdEnabled", r.ssdEnabled);
    io.field("nextStart", r.nextStart);
    io.field("delay", r.delay);
    io.field("carried", r.carried);
    io.field("state", r.state);
    io.field("iterations", r.iterations);
    io.field("progress", r.progress);
    io.field("progressUpdatedAt", r.progressUpdatedAt);
    io.field("secondsPerDrive", r.secondsPerDrive);
}

// The schedule of automatic consistency checks and the state of its current run.
struct CcSchedule {
    uint32_t mode = 1;                     // 0 disabled, 1 sequential, 2 concurrent
    std::vector<uint32_t> excludedTargets; // as written; the record holds 74
    uint32_t start = 821145600;            // firmware seconds
    uint32_t delay = 604800;               // 0xFFFFFFFF continuous
    std::vector<uint32_t> carried;         // bytes 0x01-0x02 and 0xA0-0xA7 as last written
    uint32_t state = 0;
    uint32_t iterations = 0;
    uint32_t progress = 0; // logical drives done in the current run
};
template <class Io>
void describe(Io& io, CcSchedule& r) {
    io.field("mode", r.mode);
    io.field("excludedTargets", r.excludedTargets);
    io.field("start", r.start);
    io.field("delay", r.delay);
    io.field("carried", r.carried);
    io.field("state", r.state);
    io.field("iterations", r.iterations);
    io.field("progress", r.progress);
}
const size_t kCcScheduleMaxExcluded = 74;
// Bytes of the two records that the firmware keeps without reading them.
const size_t kPatrolReadCarriedBytes = (0xC4 - 0x03) + (0xD0 - 0xCC);
const size_t kCcScheduleCarriedBytes = (0x03 - 0x01) + (0xA8 - 0xA0);

// A configuration another controller wrote on drives of this one (those drives carry `foreign`).
// Its arrays name this host's drives by device id; an id no drive here has is a missing member.
// Drives listed in outdated carry sequence number 0 in it. A set secured by a foreign key
// (keyDigest, a digest as the key store keeps them) imports only after the escrow request
// brought that key (unlocked).
struct ForeignConfig {
    Configuration config;
    std::vector<uint32_t> outdated;
    std::string keyDigest;
    bool unlocked = false;
};
template <class Io>
void describe(Io& io, ForeignConfig& r) {
    io.field("config", r.config);
    io.field("outdated", r.outdated);
    io.field("keyDigest", r.keyDigest);
    io.field("unlocked", r.unlocked);
}
// The foreign sets a scan reports fit its one-byte count.
const size_t kMaxForeignConfigs = 255;

// The controller's security key. The firmware keeps digests of the key and of the pass phrase,
// never their text, so that no secret reaches the state file. A change waits for the old key.
struct KeyStore {
    std::string keyDigest;
    std::string passphraseDigest;
    std::string keyId;
    bool external = false; // the key comes from an external key manager
    bool changePending = false;
    std::string pendingKeyDigest;
    std::string pendingPassphraseDigest;
    std::string pendingKeyId;
    bool pendingExternal = false;
};
template <class Io>
void describe(Io& io, KeyStore& r) {
    io.field("keyDigest", r.keyDigest);
    io.field("passphraseDigest", r.passphraseDigest);
    io.field("keyId", r.keyId);
    io.field("external", r.external);
    io.field("changePending", r.changePending);
    io.field("pendingKeyDigest", r.pendingKeyDigest);
    io.field("pendingPassphraseDigest", r.pendingPassphraseDigest);
    io.field("pendingKeyId", r.pendingKeyId);
    io.field("pendingExternal", r.pendingExternal);
}
// A key id fills at most its 256-byte field.
const size_t kKeyIdWidth = 256;

struct Controller {
    uint32_t hostNumber = 0;
    std::string driver = "sas"; // "sas" (norvraid_sas) or "swr" (norvsr)
    PciLocation pci;
    ControllerIdentity identity;
    ControllerLimits limits;
    ControllerCapabilities capabilities;
    ControllerProperties properties;
    std::vector<Enclosure> enclosures;
    std::vector<Drive> drives;
    Battery battery;
    Configuration config;
    std::vector<Event> events;
    EventLog eventLog;
    EventOrder eventOrder; // not kept in the state file
    EventCapture eventCapture;
    DpmConfig dpm;
    PerfMonitor perfMonitor;
    std::vector<Operation> operations;
    BiosSettings bios;
    std::vector<Connector> connectors = {{"Port 0 - 3", 2, 1}, {"Port 4 - 7", 2, 1}};
    std::vector<Phy> phys = defaultPhys();
    DefaultSettings defaults;
    uint32_t alarmPresent = 1;
    uint32_t allowedOperations = 3;
    // Target ids the firmware keeps for itself (snapshots, SSD caching).
    std::vector<uint32_t> reservedTargetIds;
    // Target ids of logical drives that are gone while the controller still keeps their cache data.
    std::vector<uint32_t> missingLdPreservedCache;
    Manufacturing manufacturing;
    FlashState flash;
    PatrolRead patrolRead;
    CcSchedule ccSchedule;
    // Seconds the controller's clock runs ahead of the virtual clock (set with the clock write).
    int64_t clockOffset = 0;
    std::string terminalLog = defaultTerminalLog(limits.cacheMemoryMb, patrolRead.delay);
    // A firmware fault for tests: every terminal-log chunk claims this many bytes (0: the truth).
    uint32_t terminalLogClaimedCount = 0;
    uint32_t terminalLogBbu = 1;       // battery keeps the log history: 0 off, 1 on, 2 off for this boot
    uint32_t pendingHostLinkSpeed = 0; // taken at the next restart; 0: none pending
    // JBOD-to-unconfigured-good conversions the controller still allows; 0xFFFFFFFF: no limit.
    uint32_t jbodConversionsLeft = 0xFFFFFFFF;
    KeyStore keyStore;
    std::vector<ForeignConfig> foreignConfigs;
    std::vector<LdMirror> mirrors;
    // Hot spares that took the place of a lost member, kept until the data copies back.
    std::vector<SpareTakeover> spareTakeovers;
};
template <class Io>
void describe(Io& io, Controller& r) {
    io.field("hostNumber", r.hostNumber);
    io.field("driver", r.driver);
    io.field("pci", r.pci);
    io.field("identity", r.identity);
    io.field("limits", r.limits);
    io.field("capabilities", r.capabilities);
    io.field("properties", r.properties);
    io.field("enclosures", r.enclosures);
    io.field("drives", r.drives);
    io.field("battery", r.battery);
    io.field("config", r.config);
    io.field("events", r.events);
    io.field("eventLog", r.eventLog);
    io.field("eventCapture", r.eventCapture);
    io.field("dpm", r.dpm);
    io.field("perfMonitor", r.perfMonitor);
    io.field("operations", r.operations);
    io.field("bios", r.bios);
    io.field("connectors", r.connectors);
    io.field("phys", r.phys);
    io.field("defaults", r.defaults);
    io.field("alarmPresent", r.alarmPresent);
    io.field("allowedOperations", r.allowedOperations);
    io.field("reservedTargetIds", r.reservedTargetIds);
    io.field("missingLdPreservedCache", r.missingLdPreservedCache);
    io.field("manufacturing", r.manufacturing);
    io.field("flash", r.flash);
    io.field("patrolRead", r.patrolRead);
    io.field("ccSchedule", r.ccSchedule);
    io.field("clockOffset", r.clockOffset);
    io.field("terminalLog", r.terminalLog);
    io.field("terminalLogClaimedCount", r.terminalLogClaimedCount);
    io.field("terminalLogBbu", r.terminalLogBbu);
    io.field("pendingHostLinkSpeed", r.pendingHostLinkSpeed);
    io.field("jbodConversionsLeft", r.jbodConversionsLeft);
    io.field("keyStore", r.keyStore);
    io.field("foreignConfigs", r.foreignConfigs);
    io.field("mirrors", r.mirrors);
    io.field("spareTakeovers", r.spareTakeovers);
}

struct DriverInfo {
    bool loaded = true;
    uint32_t sasMajor = 251;
    uint32_t swrMajor = 250;
    std::string version = "04.120.05.00-rc1";
    // Value of the driver's support_device_change attribute; negative: no such attribute (an
    // older driver). A current driver has it and leaves device changes to the tool.
    int32_t supportDeviceChange = 0;
};
template <class Io>
void describe(Io& io, DriverInfo& r) {
    io.field("loaded", r.loaded);
    io.field("sasMajor", r.sasMajor);
    io.field("swrMajor", r.swrMajor);
    io.field("version", r.version);
    io.field("supportDeviceChange", r.supportDeviceChange);
}

// Virtual time: nothing in the emulated host waits; sleeps move this clock instead.
struct Clock {
    uint64_t bootEpoch = 1767225600; // 2026-01-01 00:00:00 UTC
    uint64_t seconds = 0;            // since boot
    // Virtual seconds per wall second; 0 jumps: a sleep moves the clock on and returns at once,
    // and the clock stands still between runs. With a pace the clock follows the wall clock from
    // wallAnchorMs (wall milliseconds since the epoch at which it showed SECONDS).
    uint32_t pace = 0;
    uint64_t wallAnchorMs = 0;
};
template <class Io>
void describe(Io& io, Clock& r) {
    io.field("bootEpoch", r.bootEpoch);
    io.field("seconds", r.seconds);
    io.field("pace", r.pace);
    io.field("wallAnchorMs", r.wallAnchorMs);
}

// A character node the product made with mknod; its sandbox file stands for it.
struct DeviceNode {
    std::string path;
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t mode = 0400;
};
template <class Io>
void describe(Io& io, DeviceNode& r) {
    io.field("path", r.path);
    io.field("major", r.major);
    io.field("minor", r.minor);
    io.field("mode", r.mode);
}

// The next COUNT firmware commands of OPCODE (on HOST, or any host when negative) answer STATUS;
// a negative count never runs out. With a non-zero ERRNO the driver call of each of them fails
// with that errno instead, and the command never reaches the firmware.
struct StatusFault {
    uint32_t opcode = 0;
    uint32_t status = 1;
    int32_t host = -1;
    int32_t count = 1;
    uint32_t after = 0; // commands of the opcode served normally before the fault strikes
    int32_t errnoValue = 0;
};
template <class Io>
void describe(Io& io, StatusFault& r) {
    io.field("opcode", r.opcode);
    io.field("status", r.status);
    io.field("host", r.host);
    io.field("count", r.count);
    io.field("after", r.after);
    io.field("errno", r.errnoValue);
}

// A pass-through to one device that its device answers with a SCSI status and sense data instead
// of running it: the next COUNT commands whose operation code (the CDB's first byte) is CDBOPCODE.
struct ScsiFault {
    uint32_t deviceId = 0;
    uint32_t cdbOpcode = 0;
    uint32_t scsiStatus = 2;                                                              // CHECK CONDITION
    std::vector<uint32_t> sense = {0x70, 0, 0x03, 0, 0, 0, 0, 0x0A, 0, 0, 0, 0, 0x11, 0}; // unrecovered read error
    int32_t host = -1;
    int32_t count = 1;
};
template <class Io>
void describe(Io& io, ScsiFault& r) {
    io.field("deviceId", r.deviceId);
    io.field("cdbOpcode", r.cdbOpcode);
    io.field("scsiStatus", r.scsiStatus);
    io.field("sense", r.sense);
    io.field("host", r.host);
    io.field("count", r.count);
}
// Sense data a device returns: fixed or descriptor format, at most 252 bytes.
const size_t kMaxSenseBytes = 252;

struct Faults {
    int32_t driverFailures = 0; // the next N driver calls fail with errno driverErrno (<0: all)
    int32_t driverErrno = 5;    // EIO
    std::vector<StatusFault> statuses;
    std::vector<ScsiFault> scsi;
};
template <class Io>
void describe(Io& io, Faults& r) {
    io.field("driverFailures", r.driverFailures);
    io.field("driverErrno", r.driverErrno);
    io.field("statuses", r.statuses);
    io.field("scsi", r.scsi);
}

// What the host's own /proc files tell the reports.
struct HostFacts {
    std::string hostName = "norvhost";
    std::string cpuModel = "NorvTek(R) Core NC-2208 CPU @ 2.10GHz";
    uint32_t cpuCount = 2;
    uint32_t memTotalKb = 8167848;
};
template <class Io>
void describe(Io& io, HostFacts& r) {
    io.field("hostName", r.hostName);
    io.field("cpuModel", r.cpuModel);
    io.field("cpuCount", r.cpuCount);
    io.field("memTotalKb", r.memTotalKb);
}

struct Host {
    uint32_t formatVersion = 1;
    // The host's own identity: the world-wide names and serial numbers of its drives are made from
    // it, so drives of two hosts never share them.
    uint32_t hostId = 0;
    std::string kernelRelease = "6.1.0-28-686-pae";
    DriverInfo driver;
    Clock clock;
    HostFacts facts;
    std::vector<Controller> controllers;
    std::vector<DeviceNode> deviceNodes;
    Faults faults;
    // The closed storage library's stand-in sits at its install path unless a test takes it away.
    bool closedLibraryInstalled = true;
    HostCaching hostCaching; // the closed library's own section
};
template <class Io>
void describe(Io& io, Host& r) {
    io.field("formatVersion", r.formatVersion);
    io.field("hostId", r.hostId);
    io.field("kernelRelease", r.kernelRelease);
    io.field("driver", r.driver);
    io.field("clock", r.clock);
    io.field("facts", r.facts);
    io.field("controllers", r.controllers);
    io.field("deviceNodes", r.deviceNodes);
    io.field("faults", r.faults);
    io.field("closedLibraryInstalled", r.closedLibraryInstalled);
    io.field("hostCaching", r.hostCaching);
}

} // namespace emu

#endif
