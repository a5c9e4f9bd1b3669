/*
 * Reads fixed-layout reply records from the storage library for host caching and flash accelerator
 * cards, without copying them. Each class wraps a pointer to a record buffer that its caller owns
 * and must keep alive, and each accessor reads one field at a fixed byte offset through the
 * u8At/u16At/u32At/u64At helpers. Text fields go through fieldText, which stops at the field's
 * width even when the record puts no zero byte inside it. DeviceList and ConfigInfo return further
 * views into the same buffer, so every Device or DeviceList they return stays valid only as long
 * as that buffer does.
 */
#include "raid/adapter/VmohRecords.h"

#include "controller/LeBytes.h"

#include <string.h>

namespace vmoh {

namespace {

// VmohDevice.
enum : uint32_t {
    // Byte offsets within one 832-byte device entry. Each *Width is the size of the text field
    // that starts at the matching offset.
    DvNode = 0,
    DvNodeWidth = 256,
    DvMappedPath = 256,
    DvMappedPathWidth = 256,
    DvIdentifier = 512,
    DvIdentifierWidth = 64,
    DvVendor = 576,
    DvVendorWidth = 64,
    DvModel = 640,
    DvModelWidth = 64,
    DvScsiId = 704,
    DvScsiIdWidth = 97,
    DvState = 801,
    DvConfiguredMark = 803,
    DvContent = 804,
    DvBlocks = 808
};
// VmohDeviceList.
enum : uint32_t { DlCount = 0, DlSlots = 4 };
// VmohConfigInfo.
enum : uint32_t {
    CiVersion = 13,
    CiGroupName = 14,
    CiGroupNameWidth = 256,
    CiCacheDevices = 270,
    // The virtual-drive list starts right after the cache-device list: 270 + 213016 = 213286.
    CiVds = CiCacheDevices + kDeviceListSize
};
// VmohPerfStats.
enum : uint32_t {
    PsGroupName = 0,
    PsGroupNameWidth = 256,
    PsVds = 256,
    PsCacheDevices = 260,
    PsQueueDepth = 264,
    // The 64-bit counters from here on sit at 8-byte steps.
    PsTotalBlocks = 268,
    PsBlocksInUse = 276,
    PsLineBlocks = 284,
    PsWindowBlocks = 292,
    PsReads = 300,
    PsWrites = 308,
    PsHits = 316,
    PsMisses = 324
};
// LibControllerList.
enum : uint32_t { ClCount = 0, ClIds = 4, ClMaxIds = 16 };
// LibControllerInfo.
enum : uint32_t {
    LcVendorId = 0,
    LcDeviceId = 2,
    LcSubVendorId = 4,
    LcHostInterface = 32,
    LcSasAddress = 40,
    LcPortCount = 111,
    // Backend addresses for ports 0-7 are 8 bytes each from here. Ports 8-15 continue at
    // LcBackendHigh.
    LcBackendLow = 112,
    LcImageCount = 180,
    LcImages = 184,
    // The stride of one firmware-image entry. The LcImage* offsets that follow are relative to the
    // start of an entry, not of the record.
    LcImageSize = 72,
    LcImageName = 0,
    LcImageNameWidth = 8,
    LcImageVersion = 8,
    LcImageVersionWidth = 32,
    LcImageBuild = 40,
    LcImageBuildWidth = 32,
    LcProductName = 1344,
    LcProductNameWidth = 80,
    LcSerial = 1424,
    LcSerialWidth = 32,
    LcPresence = 1456,
    LcClusterActive = 1497,
    LcSecurity = 1507,
    LcClusterEnabled = 1552,
    LcCoercion = 1553,
    LcFeatures = 1568,
    LcPackageVersion = 1600,
    LcPackageVersionWidth = 96,
    LcBackendHigh = 1696,
    LcMetadataSize = 1926,
    LcCacheBits = 1956
};
// SolvantorHealth.
enum : uint32_t { HeAuxPower = 0, HeLifeCurve = 2, HeLifeLeft = 4, HeStatus = 8 };

} // namespace

// strnlen stops at the first zero or at WIDTH, whichever comes first. An unterminated field
// therefore yields exactly WIDTH bytes and nothing from the next field. An all-zero field yields
// an empty string.
std::string fieldText(const uint8_t* record, uint32_t offset, uint32_t width) {
    const char* start = reinterpret_cast<const char*>(record + offset);
    return std::string(start, strnlen(start, width));
}

std::string Device::node() const { return fieldText(e_, DvNode, DvNodeWidth); }
std::string Device::mappedPath() const { return fieldText(e_, DvMappedPath, DvMappedPathWidth); }
std::string Device::identifier() const { return fieldText(e_, DvIdentifier, DvIdentifierWidth); }
std::string Device::vendor() const { return fieldText(e_, DvVendor, DvVendorWidth); }
std::string Device::model() const { return fieldText(e_, DvModel, DvModelWidth); }
// The SCSI id field is 97 bytes wide. DeviceList::holds compares this whole text.
std::string Device::scsiId() const { return fieldText(e_, DvScsiId, DvScsiIdWidth); }
// state, configuredMark, content and blocks follow the text fields at offsets 801, 803, 804 and
// 808. The bytes at 802 and 805-807 are not read.
uint8_t Device::state() const { return u8At(e_, DvState); }
uint8_t Device::configuredMark() const { return u8At(e_, DvConfiguredMark); }
uint32_t Device::content() const { return u32At(e_, DvContent); }
uint64_t Device::blocks() const { return u64At(e_, DvBlocks); }

// The count comes from the reply, so it is clamped to the 256 slots the record has. A reply
// claiming 300 entries yields 256.
uint32_t DeviceList::count() const {
    uint32_t n = u32At(l_, DlCount);
    return n < kDeviceListSlots ? n : kDeviceListSlots;
}

// Slots are 832 bytes apart after the 4-byte count. For example, slot 2 starts at byte 4 + 1664 =
// 1668. The index is not checked here, so callers keep it below count().
Device DeviceList::slot(uint32_t index) const { return Device(l_ + DlSlots + kDeviceSize * index); }

// Scans all 256 slots, not just count(), so a stale id in a slot past the count still matches.
// Skipping empty ids keeps an empty SCSIID from matching every unused slot.
bool DeviceList::holds(const std::string& scsiId) const {
    for (uint32_t i = 0; i < kDeviceListSlots; ++i) {
        std::string id = slot(i).scsiId();
        if (!id.empty() && id == scsiId)
            return true;
    }
    return false;
}

// The version byte packs the major version in its top five bits and the minor version in its low
// three. For example, 0x1A (26) gives major 3 and minor 2.
uint8_t ConfigInfo::majorVersion() const { return u8At(c_, CiVersion) >> 3; }
uint8_t ConfigInfo::minorVersion() const { return u8At(c_, CiVersion) & 7; }
std::string ConfigInfo::groupName() const { return fieldText(c_, CiGroupName, CiGroupNameWidth); }
DeviceList ConfigInfo::cacheDevices() const { return DeviceList(c_ + CiCacheDevices); }
DeviceList ConfigInfo::vds() const { return DeviceList(c_ + CiVds); }

std::string PerfStats::groupName() const { return fieldText(s_, PsGroupName, PsGroupNameWidth); }
uint32_t PerfStats::vdCount() const { return u32At(s_, PsVds); }
uint32_t PerfStats::cacheDeviceCount() const { return u32At(s_, PsCacheDevices); }
uint32_t PerfStats::queueDepth() const { return u32At(s_, PsQueueDepth); }
uint64_t PerfStats::totalCacheBlocks() const { return u64At(s_, PsTotalBlocks); }
uint64_t PerfStats::cacheBlocksInUse() const { return u64At(s_, PsBlocksInUse); }
uint64_t PerfStats::cacheLineBlocks() const { return u64At(s_, PsLineBlocks); }
uint64_t PerfStats::cacheWindowBlocks() const { return u64At(s_, PsWindowBlocks); }
uint64_t PerfStats::reads() const { return u64At(s_, PsReads); }
uint64_t PerfStats::writes() const { return u64At(s_, PsWrites); }
uint64_t PerfStats::cacheHits() const { return u64At(s_, PsHits); }
uint64_t PerfStats::cacheMisses() const { return u64At(s_, PsMisses); }

// Clamped to 16 like the other counts. id() does not check its index against this value.
uint16_t ControllerList::count() const {
    uint16_t n = u16At(l_, ClCount);
    return n < ClMaxIds ? n : static_cast<uint16_t>(ClMaxIds);
}
uint32_t ControllerList::id(uint16_t index) const { return u32At(l_, ClIds + 4u * index); }

uint16_t ControllerInfo::vendorId() const { return u16At(c_, LcVendorId); }
uint16_t ControllerInfo::deviceId() const { return u16At(c_, LcDeviceId); }
uint16_t ControllerInfo::subVendorId() const { return u16At(c_, LcSubVendorId); }
uint8_t ControllerInfo::hostInterface() const { return u8At(c_, LcHostInterface); }
uint64_t ControllerInfo::sasAddress() const { return u64At(c_, LcSasAddress); }
uint8_t ControllerInfo::portCount() const { return u8At(c_, LcPortCount); }
// Ports 16 and up return 0. Otherwise port 3 reads offset 112 + 24 = 136, and port 10 reads the
// second block at 1696 + 16 = 1712.
uint64_t ControllerInfo::backendSasAddress(uint32_t port) const {
    if (port >= kMaxPorts)
        return 0;
    return port < 8 ? u64At(c_, LcBackendLow + 8 * port) : u64At(c_, LcBackendHigh + 8 * (port - 8));
}
// Clamped to 16, the number of 72-byte image entries between offsets 184 and 1336.
uint32_t ControllerInfo::imageCount() const {
    uint32_t n = u32At(c_, LcImageCount);
    return n < kMaxImages ? n : kMaxImages;
}
// Image 2's name starts at 184 + 144 = 328. Its version starts 8 bytes later and its build time 40
// bytes later.
std::string ControllerInfo::imageName(uint32_t index) const {
    return fieldText(c_, LcImages + LcImageSize * index + LcImageName, LcImageNameWidth);
}
std::string ControllerInfo::imageVersion(uint32_t index) const {
    return fieldText(c_, LcImages + LcImageSize * index + LcImageVersion, LcImageVersionWidth);
}
std::string ControllerInfo::imageBuildTime(uint32_t index) const {
    return fieldText(c_, LcImages + LcImageSize * index + LcImageBuild, LcImageBuildWidth);
}
std::string ControllerInfo::productName() const { return fieldText(c_, LcProductName, LcProductNameWidth); }
std::string ControllerInfo::serialNumber() const { return fieldText(c_, LcSerial, LcSerialWidth); }
// Bits 0, 1 and 2 of the presence byte carry battery, alarm and NVRAM presence respectively.
bool ControllerInfo::batteryPresent() const { return (u8At(c_, LcPresence) & 0x01) != 0; }
bool ControllerInfo::alarmPresent() const { return (u8At(c_, LcPresence) & 0x02) != 0; }
bool ControllerInfo::nvramPresent() const { return (u8At(c_, LcPresence) & 0x04) != 0; }
bool ControllerInfo::clusterActive() const { return u8At(c_, LcClusterActive) != 0; }
bool ControllerInfo::driveSecurityCapable() const { return (u8At(c_, LcSecurity) & 0x04) != 0; }
bool ControllerInfo::clusterEnabled() const { return u8At(c_, LcClusterEnabled) != 0; }
uint8_t ControllerInfo::coercionMode() const { return u8At(c_, LcCoercion); }
// Two feature flags share one byte: 0x10 for NCQ disabled and 0x20 for SSD protection.
bool ControllerInfo::ncqDisabled() const { return (u8At(c_, LcFeatures) & 0x10) != 0; }
bool ControllerInfo::ssdProtectionEnabled() const { return (u8At(c_, LcFeatures) & 0x20) != 0; }
std::string ControllerInfo::packageVersion() const { return fieldText(c_, LcPackageVersion, LcPackageVersionWidth); }
uint16_t ControllerInfo::metadataSizeMb() const { return u16At(c_, LcMetadataSize); }
bool ControllerInfo::shieldStateSupported() const { return (u8At(c_, LcCacheBits) & 0x20) != 0; }
bool ControllerInfo::ssdDiskCacheDisabled() const { return (u8At(c_, LcCacheBits) & 0x40) != 0; }

// The health record is four fields: two 16-bit values, then two 32-bit values from offset 4.
uint16_t CardHealth::auxiliaryPower() const { return u16At(h_, HeAuxPower); }
uint16_t CardHealth::lifeCurveStatus() const { return u16At(h_, HeLifeCurve); }
uint32_t CardHealth::lifeLeftPercent() const { return u32At(h_, HeLifeLeft); }
uint32_t CardHealth::status() const { return u32At(h_, HeStatus); }

} // namespace vmoh
