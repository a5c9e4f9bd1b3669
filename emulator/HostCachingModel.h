#ifndef NORVCLI_EMULATOR_HOSTCACHINGMODEL_H
#define NORVCLI_EMULATOR_HOSTCACHINGMODEL_H

// The host side of the closed storage library: the host-caching driver with its cache group
// (cache devices and the VDs they cache) and the flash accelerator cards. Only the library's
// stand-in reads and changes it; it lives in the host state file so that norvemu set reaches it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace emu {

// The widths of the library records' fields that carry these values (a text may fill its field
// whole, without an end mark).
const size_t kCachingNodeWidth = 256, kCachingPathWidth = 256, kCachingIdentifierWidth = 64, kCachingVendorWidth = 64,
             kCachingModelWidth = 64, kCachingScsiIdWidth = 97, kCachingGroupNameWidth = 256, kCachingListSlots = 256;
const size_t kCardProductWidth = 80, kCardSerialWidth = 32, kCardPackageWidth = 96, kCardImageNameWidth = 8,
             kCardImageVersionWidth = 32, kCardImageBuildWidth = 32, kCardMaxImages = 16, kCardMaxPorts = 16;
// The library's controller list holds 16 ids.
const size_t kLibraryMaxControllers = 16;

// A block device the host-caching driver offers: as a cache device or as a VD to cache.
struct CachingDevice {
    std::string scsiId;     // the short name the command line uses ("sdb")
    std::string node;       // "/dev/sdb"
    std::string identifier; // shown in brackets after the node
    std::string mappedPath;
    std::string vendor;
    std::string model;
    uint64_t blocks = 0; // 512-byte blocks
    uint32_t state = 0;  // 0 online, 2 ready for online, others offline
    // What the device holds: 0 nothing, 2 file system, 4 partition table, 8 volume manager data,
    // 16 root or swap, 32 a foreign cache device.
    uint32_t content = 0;
    bool configured = false;
    bool busy = false; // the driver refuses to change it
};
template <class Io>
void describe(Io& io, CachingDevice& r) {
    io.field("scsiId", r.scsiId);
    io.field("node", r.node);
    io.field("identifier", r.identifier);
    io.field("mappedPath", r.mappedPath);
    io.field("vendor", r.vendor);
    io.field("model", r.model);
    io.field("blocks", r.blocks);
    io.field("state", r.state);
    io.field("content", r.content);
    io.field("configured", r.configured);
    io.field("busy", r.busy);
}

struct CardImage {
    std::string name; // "APP", "BIOS", "NVDATA", ...
    std::string version;
    std::string buildTime;
};
template <class Io>
void describe(Io& io, CardImage& r) {
    io.field("name", r.name);
    io.field("version", r.version);
    io.field("buildTime", r.buildTime);
}

// A flash accelerator card, listed by the library after the RAID controllers.
struct FlashCard {
    uint32_t vendorId = 0x1F2E;
    uint32_t deviceId = 0x7E;
    uint32_t subVendorId = 0x1F2E;
    std::string productName = "NorvFlash Solvantor SV-800";
    std::string serialNumber = "SF00000001";
    std::string packageVersion = "12.0.1-0042";
    uint64_t sasAddress = 0x5000ABCD0000F100ULL;
    uint32_t hostInterface = 2; // bits: 1 PCIX, 2 PCIE, 4 iSCSI, 8 SAS-3G
    uint32_t portCount = 4;
    std::vector<uint64_t> backendSasAddresses = {0x5000ABCD0000F110ULL, 0x5000ABCD0000F111ULL, 0x5000ABCD0000F112ULL,
                                                 0x5000ABCD0000F113ULL};
    std::vector<CardImage> images = {{"APP", "12.0.1.0042", "Mar 03 2026 10:12:44"},
                                     {"BIOS", "6.01.02.0", "Feb 11 2026 08:00:01"},
                                     {"NVDATA", "3.1402.00-0005", ""}};
    bool batteryPresent = false;
    bool alarmPresent = true;
    bool nvramPresent = true;
    bool clusterEnabled = false;
    bool clusterActive = false;
    uint32_t coercionMode = 0; // 0 1GB, 1 128MB, 2 adaptive, 3 none
    bool ncqDisabled = false;
    bool ssdProtection = true;
    uint32_t metadataSizeMb = 512;
    bool shieldStateSupported = true;
    bool ssdDiskCacheDisabled = false;
    bool driveSecurityCapable = false;
    // Health: auxiliary power 0 not present, 255 not supported, other present; status 0 good,
    // 1 warning, 2 error, 255 unknown.
    uint32_t auxiliaryPower = 1;
    uint32_t lifeCurveStatus = 100;
    uint32_t lifeLeftPercent = 97;
    uint32_t status = 0;
};
template <class Io>
void describe(Io& io, FlashCard& r) {
    io.field("vendorId", r.vendorId);
    io.field("deviceId", r.deviceId);
    io.field("subVendorId", r.subVendorId);
    io.field("productName", r.productName);
    io.field("serialNumber", r.serialNumber);
    io.field("packageVersion", r.packageVersion);
    io.field("sasAddress", r.sasAddress);
    io.field("hostInterface", r.hostInterface);
    io.field("portCount", r.portCount);
    io.field("backendSasAddresses", r.backendSasAddresses);
    io.field("images", r.images);
    io.field("batteryPresent", r.batteryPresent);
    io.field("alarmPresent", r.alarmPresent);
    io.field("nvramPresent", r.nvramPresent);
    io.field("clusterEnabled", r.clusterEnabled);
    io.field("clusterActive", r.clusterActive);
    io.field("coercionMode", r.coercionMode);
    io.field("ncqDisabled", r.ncqDisabled);
    io.field("ssdProtection", r.ssdProtection);
    io.field("metadataSizeMb", r.metadataSizeMb);
    io.field("shieldStateSupported", r.shieldStateSupported);
    io.field("ssdDiskCacheDisabled", r.ssdDiskCacheDisabled);
    io.field("driveSecurityCapable", r.driveSecurityCapable);
    io.field("auxiliaryPower", r.auxiliaryPower);
    io.field("lifeCurveStatus", r.lifeCurveStatus);
    io.field("lifeLeftPercent", r.lifeLeftPercent);
    io.field("status", r.status);
}

// The library answers STATUS to every request of GROUP and OPERATION while this stands, but for
// the first AFTER of them, which it answers as it would without it (each one counts AFTER down):
// a walk over several devices fails at a later one.
struct LibraryStatus {
    uint32_t group = 0;
    uint32_t operation = 0;
    uint32_t status = 0;
    uint32_t after = 0;
};
template <class Io>
void describe(Io& io, LibraryStatus& r) {
    io.field("group", r.group);
    io.field("operation", r.operation);
    io.field("status", r.status);
    io.field("after", r.after);
}

inline CachingDevice cachingDevice(const char* name, unsigned target, const char* vendor, const char* model,
                                   uint64_t blocks) {
    CachingDevice d;
    d.scsiId = name;
    d.node = std::string("/dev/") + name;
    d.identifier = "0:0:" + std::to_string(target) + ":0";
    d.mappedPath = "/dev/sg" + std::to_string(target);
    d.vendor = vendor;
    d.model = model;
    d.blocks = blocks;
    return d;
}

struct HostCaching {
    bool driverLoaded = true;
    uint32_t driverMajor = 2; // the version byte holds 5 bits of major, 3 of minor
    uint32_t driverMinor = 1;
    std::string groupName = "pelsokq_cg0"; // the cache group's name once it has a cache device
    std::vector<CachingDevice> cacheDevices = {cachingDevice("sdb", 1, "TARNEX", "TX400SSDSAS12", 781422768ULL),
                                               cachingDevice("sdc", 2, "TARNEX", "TX400SSDSAS12", 781422768ULL)};
    std::vector<CachingDevice> vds = {cachingDevice("sdd", 3, "NORVRAID", "N7108-8i VD0", 3907029168ULL),
                                      cachingDevice("sde", 4, "NORVRAID", "N7108-8i VD1", 1953525168ULL)};
    // Limits of the driver: cache devices, total cache blocks, VDs.
    uint32_t maxCacheDevices = 8;
    uint64_t maxCacheBlocks = 0xFFFFFFFFFFFFULL;
    uint32_t maxVds = 16;
    // Performance counters of the cache group.
    uint32_t queueDepth = 64;
    uint64_t cacheBlocksInUse = 1048576;
    uint64_t cacheLineBlocks = 128;
    uint64_t cacheWindowBlocks = 2048;
    uint64_t reads = 120344;
    uint64_t writes = 51020;
    uint64_t cacheHits = 98211;
    uint64_t cacheMisses = 22133;
    std::vector<FlashCard> cards = {FlashCard()};
    std::vector<LibraryStatus> statuses;
};
template <class Io>
void describe(Io& io, HostCaching& r) {
    io.field("driverLoaded", r.driverLoaded);
    io.field("driverMajor", r.driverMajor);
    io.field("driverMinor", r.driverMinor);
    io.field("groupName", r.groupName);
    io.field("cacheDevices", r.cacheDevices);
    io.field("vds", r.vds);
    io.field("maxCacheDevices", r.maxCacheDevices);
    io.field("maxCacheBlocks", r.maxCacheBlocks);
    io.field("maxVds", r.maxVds);
    io.field("queueDepth", r.queueDepth);
    io.field("cacheBlocksInUse", r.cacheBlocksInUse);
    io.field("cacheLineBlocks", r.cacheLineBlocks);
    io.field("cacheWindowBlocks", r.cacheWindowBlocks);
    io.field("reads", r.reads);
    io.field("writes", r.writes);
    io.field("cacheHits", r.cacheHits);
    io.field("cacheMisses", r.cacheMisses);
    io.field("cards", r.cards);
    io.field("statuses", r.statuses);
}

} // namespace emu

#endif
