#ifndef NORVCLI_RAID_VMOHRECORDS_H
#define NORVCLI_RAID_VMOHRECORDS_H

// The closed storage library's replies for host caching and the flash accelerator cards, read by
// offset. The library's texts need not end inside their fields: each is copied within its width.
// Counts are held to the slots their record has.

#include <stdint.h>

#include <string>

namespace vmoh {

// Requests: groups and the operations outside the caching sub-commands.
const uint8_t kGroupTransport = 0, kGroupController = 1, kGroupCard = 10, kGroupCaching = 11;
const uint8_t kOpControllerList = 3, kOpControllerInfo = 0, kOpCardHealth = 2;
const uint8_t kOpCacheCandidates = 1, kOpVdCandidates = 2, kOpConfigInfo = 3, kOpClear = 5, kOpPerfStats = 10;

// Record sizes.
const uint32_t kConfigInfoSize = 426320, kDeviceListSize = 213016, kDeviceSize = 832, kPerfStatsSize = 368,
               kControllerListSize = 68, kControllerInfoSize = 2048, kCardHealthSize = 22;
const uint32_t kDeviceListSlots = 256;
const uint16_t kFlashCardDeviceId = 0x7E;

// Library statuses.
const int kStatusDriverNotLoaded = 0x6001, kStatusNoCacheDevice = 0x6002, kStatusNoConfiguration = 0x6003,
          kStatusInternal = 0x6007, kStatusAlreadyConfigured = 0x6008, kStatusLimitReached = 0x6009,
          kStatusBusy = 0x600B, kStatusNotConfigured = 0x600E, kStatusVdsRemain = 0x600F, kStatusDriverMissing = 0x800A,
          kStatusNotValid = 0x8019;

// A text field of WIDTH bytes at OFFSET, up to its first zero.
std::string fieldText(const uint8_t* record, uint32_t offset, uint32_t width);

// One VmohDevice entry (832 bytes).
class Device {
public:
    explicit Device(const uint8_t* entry) : e_(entry) {}
    const uint8_t* bytes() const { return e_; }
    std::string node() const;
    std::string mappedPath() const;
    std::string identifier() const;
    std::string vendor() const;
    std::string model() const;
    std::string scsiId() const;
    uint8_t state() const;
    // 0 marks a configured device.
    uint8_t configuredMark() const;
    uint32_t content() const;
    uint64_t blocks() const;

private:
    const uint8_t* e_;
};

// A VmohDeviceList (213016 bytes): a count and 256 slots.
class DeviceList {
public:
    explicit DeviceList(const uint8_t* list) : l_(list) {}
    // The count, held to the 256 slots.
    uint32_t count() const;
    Device slot(uint32_t index) const;
    // Whether a slot holds SCSIID (compared exactly); empty slots never match.
    bool holds(const std::string& scsiId) const;

private:
    const uint8_t* l_;
};

// VmohConfigInfo (426320 bytes).
class ConfigInfo {
public:
    explicit ConfigInfo(const uint8_t* info) : c_(info) {}
    uint8_t majorVersion() const;
    uint8_t minorVersion() const;
    std::string groupName() const;
    DeviceList cacheDevices() const;
    DeviceList vds() const;

private:
    const uint8_t* c_;
};

// VmohPerfStats (368 bytes).
class PerfStats {
public:
    explicit PerfStats(const uint8_t* stats) : s_(stats) {}
    std::string groupName() const;
    uint32_t vdCount() const;
    uint32_t cacheDeviceCount() const;
    uint32_t queueDepth() const;
    uint64_t totalCacheBlocks() const;
    uint64_t cacheBlocksInUse() const;
    uint64_t cacheLineBlocks() const;
    uint64_t cacheWindowBlocks() const;
    uint64_t reads() const;
    uint64_t writes() const;
    uint64_t cacheHits() const;
    uint64_t cacheMisses() const;

private:
    const uint8_t* s_;
};

// LibControllerList (68 bytes).
class ControllerList {
public:
    explicit ControllerList(const uint8_t* list) : l_(list) {}
    // The count, held to the 16 ids the record has.
    uint16_t count() const;
    uint32_t id(uint16_t index) const;

private:
    const uint8_t* l_;
};

// LibControllerInfo (2048 bytes).
class ControllerInfo {
public:
    static const uint32_t kMaxImages = 16, kMaxPorts = 16;
    explicit ControllerInfo(const uint8_t* info) : c_(info) {}
    uint16_t vendorId() const;
    uint16_t deviceId() const;
    uint16_t subVendorId() const;
    uint8_t hostInterface() const;
    uint64_t sasAddress() const;
    uint8_t portCount() const;
    // Ports 0-7 and 8-15 sit in two places of the record.
    uint64_t backendSasAddress(uint32_t port) const;
    // The component count, held to the 16 the record has.
    uint32_t imageCount() const;
    std::string imageName(uint32_t index) const;
    std::string imageVersion(uint32_t index) const;
    std::string imageBuildTime(uint32_t index) const;
    std::string productName() const;
    std::string serialNumber() const;
    bool batteryPresent() const;
    bool alarmPresent() const;
    bool nvramPresent() const;
    bool clusterActive() const;
    bool driveSecurityCapable() const;
    bool clusterEnabled() const;
    uint8_t coercionMode() const;
    bool ncqDisabled() const;
    bool ssdProtectionEnabled() const;
    std::string packageVersion() const;
    uint16_t metadataSizeMb() const;
    bool shieldStateSupported() const;
    bool ssdDiskCacheDisabled() const;

private:
    const uint8_t* c_;
};

// SolvantorHealth (22 bytes).
class CardHealth {
public:
    explicit CardHealth(const uint8_t* health) : h_(health) {}
    uint16_t auxiliaryPower() const;
    uint16_t lifeCurveStatus() const;
    uint32_t lifeLeftPercent() const;
    uint32_t status() const;

private:
    const uint8_t* h_;
};

} // namespace vmoh

#endif
