// The closed storage library's stand-in. It answers from the emulated host named by
// NORVCLI_EMULATOR: the transport's probe and controller list (one entry per RAID controller of
// the host, numbered 0x100, 0x200, ..., then one per flash accelerator card), each controller's
// information, the cards' health, and the host-caching driver's requests, whose state is the
// host state file's own section "hostCaching", read and written under the file's lock.
// Without an emulated host it knows no controller and no host-caching driver.
#include "CallerMemory.h"
#include "HostState.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using emu::CachingDevice;
using emu::FlashCard;
using emu::Host;
using emu::HostCaching;

// The command record.
enum : size_t { kGroup = 0, kOperation = 1, kControllerId = 4, kDataLength = 28, kDataAddress = 32 };
// Results of the library itself, and the host-caching driver's statuses.
enum : int {
    kOk = 0,
    kBadRecord = 2,
    kUnsupported = 3,
    // Codes from 0x6001 up are the host-caching driver's statuses. kNotValid is also the answer
    // for a controller id, card or device entry that the emulated host does not know.
    kDriverNotLoaded = 0x6001,
    kNoCacheDevice = 0x6002,
    kNoConfiguration = 0x6003,
    kInternal = 0x6007,
    kAlreadyConfigured = 0x6008,
    kLimitReached = 0x6009,
    kBusy = 0x600B,
    kNotConfigured = 0x600E,
    kVdsRemain = 0x600F,
    kNotValid = 0x8019,
};

// The controller list: a 16-bit count, then 32-bit ids from offset 4.
const uint32_t kListSize = 68, kListIds = 4, kIdStep = 0x100;

// VmohDevice.
const uint32_t kDeviceSize = 832;
// These are byte offsets inside one device entry. DvConfiguredMark is inverted, as putDevice
// writes it: 0 for a configured device and 1 for one that is not.
enum : uint32_t { DvNode = 0, DvMappedPath = 256, DvIdentifier = 512, DvVendor = 576, DvModel = 640,
                  DvScsiId = 704, DvState = 801, DvConfiguredMark = 803, DvContent = 804, DvBlocks = 808 };
// VmohDeviceList: a count, then 256 device slots.
const uint32_t kDeviceListSize = 213016, kDeviceListSlots = 4;
// VmohConfigInfo.
const uint32_t kConfigInfoSize = 426320;
// The VD list follows the cache-device list directly, so CiVds is the cache devices' offset plus
// one whole VmohDeviceList.
enum : uint32_t { CiVersion = 13, CiGroupName = 14, CiCacheDevices = 270, CiVds = 270 + kDeviceListSize };
// VmohPerfStats.
const uint32_t kPerfStatsSize = 368;
// Counts up to PsQueueDepth are 32-bit fields; from PsTotalBlocks on, every field is 64-bit, 8
// bytes apart.
enum : uint32_t { PsGroupName = 0, PsVds = 256, PsCacheDevices = 260, PsQueueDepth = 264, PsTotalBlocks = 268,
                  PsBlocksInUse = 276, PsLineBlocks = 284, PsWindowBlocks = 292, PsReads = 300, PsWrites = 308,
                  PsHits = 316, PsMisses = 324 };
// LibControllerInfo.
const uint32_t kControllerInfoSize = 2048;
// Images are kLcImageSize-byte records from LcImages, each with name, version and build at their
// own offsets. Backend SAS addresses are split into two runs: the first eight start at
// LcBackendLow, the rest at LcBackendHigh.
enum : uint32_t { LcVendorId = 0, LcDeviceId = 2, LcSubVendorId = 4, LcHostInterface = 32, LcSasAddress = 40,
                  LcPortCount = 111, LcBackendLow = 112, LcImageCount = 180, LcImages = 184, LcImageSize = 72,
                  LcImageName = 0, LcImageVersion = 8, LcImageBuild = 40, LcProductName = 1344, LcSerial = 1424,
                  LcPresence = 1456, LcClusterActive = 1497, LcSecurity = 1507, LcClusterEnabled = 1552,
                  LcCoercion = 1553, LcFeatures = 1568, LcPackageVersion = 1600, LcBackendHigh = 1696,
                  LcMetadataSize = 1926, LcCacheBits = 1956 };
// SolvantorHealth.
const uint32_t kHealthSize = 22;
// Two 16-bit fields are followed by two 32-bit ones.
enum : uint32_t { HeAuxPower = 0, HeLifeCurve = 2, HeLifeLeft = 4, HeStatus = 8 };

// Reads little-endian: the bytes 78 56 34 12 give 0x12345678.
uint32_t get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Only the low 16 bits are written, so a value above 0xFFFF loses its high part.
void put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// Writes the bytes least significant first, matching get32.
void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void put64(uint8_t* p, uint64_t v) {
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// A text fills at most WIDTH bytes; one that fills it whole has no end mark, as the driver's do.
void putText(uint8_t* p, const std::string& text, size_t width) {
    // Nothing past the copied text is written, so a shorter text ends in zeros only because every
    // caller clears the area first.
    memcpy(p, text.data(), text.size() < width ? text.size() : width);
}

// The state file NORVCLI_EMULATOR names, resolved as the tool resolves it: the same file, lock
// and all, through whatever spelling. False when none is named or it cannot be used.
bool stateFile(std::string& file) {
    // A set but empty variable counts as naming no file.
    const char* state = getenv("NORVCLI_EMULATOR");
    std::string error;
    return state && *state && emu::resolveStateFile(state, file, error);
}

// Index 0 gives 0x100 and index 2 gives 0x300. RAID controllers take the first indices and flash
// cards the ones after them.
uint32_t controllerIdAt(size_t index) {
    return kIdStep * static_cast<uint32_t>(index + 1);
}

// The size check comes before anything is written. The stored count is the full count even when
// fewer ids fit. A 68-byte area has room for (68 - 4) / 4 = 16 ids, so a host with 20 entries gets
// count 20 but only ids 0x100 through 0x1000.
int listControllers(const Host* host, uint8_t* area, uint32_t length) {
    if (length < kListSize)
        return kBadRecord;
    memset(area, 0, length);
    // Without a host the list is all zeros, and so reports no controllers.
    uint32_t count = host ? static_cast<uint32_t>(host->controllers.size() + host->hostCaching.cards.size()) : 0;
    uint32_t room = (length - kListIds) / 4;
    uint32_t listed = count < room ? count : room;
    put16(area, count);
    for (uint32_t i = 0; i < listed; ++i)
        put32(area + kListIds + 4 * i, controllerIdAt(i));
    return kOk;
}

// The card a library id names, or null for a RAID controller or an unknown id.
const FlashCard* cardOf(const Host& host, uint32_t id) {
    // Cards are numbered after every RAID controller: with two RAID controllers, the first card is
    // 0x300.
    size_t raid = host.controllers.size();
    for (size_t i = 0; i < host.hostCaching.cards.size(); ++i)
        if (controllerIdAt(raid + i) == id)
            return &host.hostCaching.cards[i];
    return nullptr;
}

void putImage(uint8_t* info, size_t index, const std::string& name, const std::string& version,
              const std::string& build) {
    uint8_t* at = info + LcImages + LcImageSize * index;
    putText(at + LcImageName, name, emu::kCardImageNameWidth);
    putText(at + LcImageVersion, version, emu::kCardImageVersionWidth);
    putText(at + LcImageBuild, build, emu::kCardImageBuildWidth);
}

// Cards are looked up first, then RAID controllers. Because the whole area is cleared first, any
// field not written below reads as zero.
int controllerInfo(const Host& host, uint32_t id, uint8_t* info, uint32_t length) {
    if (length < kControllerInfoSize)
        return kBadRecord;
    memset(info, 0, length);
    if (const FlashCard* card = cardOf(host, id)) {
        put16(info + LcVendorId, card->vendorId);
        put16(info + LcDeviceId, card->deviceId);
        put16(info + LcSubVendorId, card->subVendorId);
        info[LcHostInterface] = static_cast<uint8_t>(card->hostInterface);
        put64(info + LcSasAddress, card->sasAddress);
        info[LcPortCount] = static_cast<uint8_t>(card->portCount);
        // Addresses 0 to 7 go to LcBackendLow + 8p; address 9, for example, goes to LcBackendHigh
        // + 8.
        for (size_t p = 0; p < card->backendSasAddresses.size() && p < emu::kCardMaxPorts; ++p)
            put64(info + (p < 8 ? LcBackendLow + 8 * p : LcBackendHigh + 8 * (p - 8)), card->backendSasAddresses[p]);
        // The stored count is the card's full image count, even though at most kCardMaxImages
        // image records are written.
        put32(info + LcImageCount, static_cast<uint32_t>(card->images.size()));
        for (size_t i = 0; i < card->images.size() && i < emu::kCardMaxImages; ++i)
            putImage(info, i, card->images[i].name, card->images[i].version, card->images[i].buildTime);
        putText(info + LcProductName, card->productName, emu::kCardProductWidth);
        putText(info + LcSerial, card->serialNumber, emu::kCardSerialWidth);
        // The presence bits are battery 1, alarm 2 and NVRAM 4.
        info[LcPresence] = static_cast<uint8_t>((card->batteryPresent ? 1 : 0) | (card->alarmPresent ? 2 : 0) |
                                                (card->nvramPresent ? 4 : 0));
        info[LcClusterActive] = card->clusterActive ? 1 : 0;
        info[LcSecurity] = card->driveSecurityCapable ? 4 : 0;
        info[LcClusterEnabled] = card->clusterEnabled ? 1 : 0;
        info[LcCoercion] = static_cast<uint8_t>(card->coercionMode);
        info[LcFeatures] = static_cast<uint8_t>((card->ncqDisabled ? 0x10 : 0) | (card->ssdProtection ? 0x20 : 0));
        putText(info + LcPackageVersion, card->packageVersion, emu::kCardPackageWidth);
        put16(info + LcMetadataSize, card->metadataSizeMb);
        info[LcCacheBits] = static_cast<uint8_t>((card->shieldStateSupported ? 0x20 : 0) |
                                                 (card->ssdDiskCacheDisabled ? 0x40 : 0));
        return kOk;
    }
    for (size_t i = 0; i < host.controllers.size(); ++i) {
        if (controllerIdAt(i) != id)
            continue;
        const emu::ControllerIdentity& c = host.controllers[i].identity;
        put16(info + LcVendorId, c.vendorId);
        put16(info + LcDeviceId, c.deviceId);
        put16(info + LcSubVendorId, c.subVendorId);
        // A RAID controller always reports host interface 2 and eight ports. Its image count is
        // capped at kCardMaxImages, and its images carry no build time.
        info[LcHostInterface] = 2;
        put64(info + LcSasAddress, c.sasAddress);
        info[LcPortCount] = 8;
        size_t images = c.images.size() < emu::kCardMaxImages ? c.images.size() : emu::kCardMaxImages;
        put32(info + LcImageCount, static_cast<uint32_t>(images));
        for (size_t k = 0; k < images; ++k)
            putImage(info, k, c.images[k].name, c.images[k].version, "");
        putText(info + LcProductName, c.productName, emu::kCardProductWidth);
        putText(info + LcSerial, c.serialNumber, emu::kCardSerialWidth);
        putText(info + LcPackageVersion, c.packageVersion, emu::kCardPackageWidth);
        return kOk;
    }
    return kNotValid;
}

// The length is checked before the id, so a short area gives kBadRecord even for an unknown id. A
// RAID controller's id gives kNotValid, because only cards have health.
int cardHealth(const Host& host, uint32_t id, uint8_t* health, uint32_t length) {
    if (length < kHealthSize)
        return kBadRecord;
    const FlashCard* card = cardOf(host, id);
    if (!card)
        return kNotValid;
    memset(health, 0, length);
    put16(health + HeAuxPower, card->auxiliaryPower);
    put16(health + HeLifeCurve, card->lifeCurveStatus);
    put32(health + HeLifeLeft, card->lifeLeftPercent);
    put32(health + HeStatus, card->status);
    return kOk;
}

void putDevice(uint8_t* entry, const CachingDevice& d) {
    putText(entry + DvNode, d.node, emu::kCachingNodeWidth);
    putText(entry + DvMappedPath, d.mappedPath, emu::kCachingPathWidth);
    putText(entry + DvIdentifier, d.identifier, emu::kCachingIdentifierWidth);
    putText(entry + DvVendor, d.vendor, emu::kCachingVendorWidth);
    putText(entry + DvModel, d.model, emu::kCachingModelWidth);
    putText(entry + DvScsiId, d.scsiId, emu::kCachingScsiIdWidth);
    entry[DvState] = static_cast<uint8_t>(d.state);
    // A configured device gets 0 and any other gets 1.
    entry[DvConfiguredMark] = d.configured ? 0 : 1;
    put32(entry + DvContent, d.content);
    put64(entry + DvBlocks, d.blocks);
}

// The devices of DEVICES (all, or only the configured ones) as a VmohDeviceList at LIST.
void putDeviceList(uint8_t* list, const std::vector<CachingDevice>& devices, bool configuredOnly) {
    // Devices that are skipped take no slot, so the written entries are packed. The stored count
    // is the number written, never more than kCachingListSlots.
    uint32_t count = 0;
    for (const CachingDevice& d : devices) {
        if (count >= emu::kCachingListSlots)
            break;
        if (configuredOnly && !d.configured)
            continue;
        putDevice(list + kDeviceListSlots + kDeviceSize * count, d);
        ++count;
    }
    put32(list, count);
}

uint32_t configuredCount(const std::vector<CachingDevice>& devices) {
    uint32_t n = 0;
    for (const CachingDevice& d : devices)
        n += d.configured ? 1 : 0;
    return n;
}

// A cache group exists only while at least one cache device is configured; a group name or cached
// VDs alone do not make one.
bool hasCacheGroup(const HostCaching& hc) {
    return configuredCount(hc.cacheDevices) > 0;
}

// The area is cleared even when kNoConfiguration is returned. The version byte holds the major
// version above the minor version's low three bits: major 2 and minor 1 give 0x11.
int configInfo(const HostCaching& hc, uint8_t* info, uint32_t length) {
    if (length < kConfigInfoSize)
        return kBadRecord;
    memset(info, 0, length);
    if (!hasCacheGroup(hc))
        return kNoConfiguration;
    info[CiVersion] = static_cast<uint8_t>(hc.driverMajor << 3 | (hc.driverMinor & 7));
    putText(info + CiGroupName, hc.groupName, emu::kCachingGroupNameWidth);
    putDeviceList(info + CiCacheDevices, hc.cacheDevices, true);
    putDeviceList(info + CiVds, hc.vds, true);
    return kOk;
}

// Total blocks count only configured cache devices, and blocks in use are clamped to that total.
// With 100 configured blocks and cacheBlocksInUse at 150, the stored value is 100.
int perfStats(const HostCaching& hc, uint8_t* stats, uint32_t length) {
    if (length < kPerfStatsSize)
        return kBadRecord;
    memset(stats, 0, length);
    if (!hasCacheGroup(hc))
        return kNoConfiguration;
    uint64_t total = 0;
    for (const CachingDevice& d : hc.cacheDevices)
        total += d.configured ? d.blocks : 0;
    putText(stats + PsGroupName, hc.groupName, emu::kCachingGroupNameWidth);
    put32(stats + PsVds, configuredCount(hc.vds));
    put32(stats + PsCacheDevices, configuredCount(hc.cacheDevices));
    put32(stats + PsQueueDepth, hc.queueDepth);
    put64(stats + PsTotalBlocks, total);
    put64(stats + PsBlocksInUse, hc.cacheBlocksInUse < total ? hc.cacheBlocksInUse : total);
    put64(stats + PsLineBlocks, hc.cacheLineBlocks);
    put64(stats + PsWindowBlocks, hc.cacheWindowBlocks);
    put64(stats + PsReads, hc.reads);
    put64(stats + PsWrites, hc.writes);
    put64(stats + PsHits, hc.cacheHits);
    put64(stats + PsMisses, hc.cacheMisses);
    return kOk;
}

// The SCSI id is read up to its field width, whether or not it has an end mark. An entry with an
// empty id matches no device, even a device whose own id is empty.
CachingDevice* findDevice(std::vector<CachingDevice>& devices, const uint8_t* entry) {
    const char* id = reinterpret_cast<const char*>(entry + DvScsiId);
    std::string name(id, strnlen(id, emu::kCachingScsiIdWidth));
    for (CachingDevice& d : devices)
        if (!name.empty() && d.scsiId == name)
            return &d;
    return nullptr;
}

// One change of the cache group; the state changes only on success.
int changeDevice(HostCaching& hc, uint8_t operation, const uint8_t* entry) {
    // Operations 6 and 7 act on cache devices; 8, 9 and 12 act on VDs.
    const bool cacheDevice = operation == 6 || operation == 7;
    CachingDevice* d = findDevice(cacheDevice ? hc.cacheDevices : hc.vds, entry);
    if (!d)
        return kNotValid;
    switch (operation) {
    case 6: {
        if (d->configured)
            return kAlreadyConfigured;
        if (d->busy)
            return kBusy;
        // The limits count the candidate device too. With maxCacheBlocks 100 and 60 blocks already
        // configured, adding a 50-block device gives 110 and kLimitReached. The count check
        // refuses a device once the configured count already equals maxCacheDevices.
        uint64_t blocks = d->blocks;
        for (const CachingDevice& c : hc.cacheDevices)
            blocks += c.configured ? c.blocks : 0;
        if (configuredCount(hc.cacheDevices) >= hc.maxCacheDevices || blocks > hc.maxCacheBlocks)
            return kLimitReached;
        d->configured = true;
        d->content = 0; // what the device held is gone
        return kOk;
    }
    case 7:
        if (!d->configured)
            return kNotConfigured;
        if (d->busy)
            return kBusy;
        // The last configured cache device cannot be removed while any VD is still cached.
        if (configuredCount(hc.cacheDevices) == 1 && configuredCount(hc.vds) > 0)
            return kVdsRemain;
        d->configured = false;
        return kOk;
    case 8:
        if (!hasCacheGroup(hc))
            return kNoCacheDevice;
        if (d->configured)
            return kAlreadyConfigured;
        if (d->busy)
            return kBusy;
        if (configuredCount(hc.vds) >= hc.maxVds)
            return kLimitReached;
        d->configured = true;
        // A newly cached VD starts in state 0, the state that operation 12 returns a waiting VD
        // to.
        d->state = 0;
        return kOk;
    case 9:
        if (!d->configured)
            return kInternal; // the driver's word for a VD it does not cache
        if (d->busy)
            return kBusy;
        d->configured = false;
        return kOk;
    default: // 12: a cached VD that waits for its cache comes back online
        if (!d->configured)
            return kNotConfigured;
        if (d->busy)
            return kBusy;
        // Only a VD in state 2 can be brought back online this way; any other state gives
        // kInternal.
        if (d->state != 2)
            return kInternal;
        d->state = 0;
        return kOk;
    }
}

// A status a test has set for this request, or -1. A status that still lets requests through
// counts this one down, and COUNTED says the state must be saved for it.
int injectedStatus(Host& host, uint8_t group, uint8_t operation, bool& counted) {
    // The first entry that matches group and operation decides. Its after field counts the
    // requests still let through: with after 2, two requests pass and count it down, and the third
    // gets the status. The entry stays in place, so every later matching request gets the status
    // too.
    counted = false;
    for (emu::LibraryStatus& s : host.hostCaching.statuses) {
        if (s.group != group || s.operation != operation)
            continue;
        if (s.after == 0)
            return static_cast<int>(s.status);
        --s.after;
        counted = true;
        return -1;
    }
    return -1;
}

int hostCaching(const uint8_t* record, uint8_t* data, uint32_t length) {
    // Without a state file, host caching answers as if the driver were not loaded. The lock object
    // lives until return, so the load, the change and the save below happen as one step.
    std::string file;
    if (!stateFile(file))
        return kDriverNotLoaded;
    emu::StateLock lock(file);
    Host host;
    bool existed = false;
    std::string error;
    // A state file that cannot be loaded gives kUnsupported.
    if (!emu::loadHost(file, host, existed, error))
        return kUnsupported;
    // The transport addresses every host-caching request to the first controller it listed.
    if (host.controllers.size() + host.hostCaching.cards.size() == 0 ||
        get32(record + kControllerId) != controllerIdAt(0))
        return kBadRecord;
    bool counted = false;
    int injected = injectedStatus(host, record[kGroup], record[kOperation], counted);
    if (injected >= 0)
        return injected;
    // The countdown is saved at once, so it counts even when the request fails further on.
    if (counted && !emu::saveHost(file, host, error))
        return kInternal;
    HostCaching& hc = host.hostCaching;
    // This check comes after injection, so a test can inject a status even while the driver is not
    // loaded.
    if (!hc.driverLoaded)
        return kDriverNotLoaded;
    const uint8_t operation = record[kOperation];
    switch (operation) {
    case 1:
    case 2:
        if (length < kDeviceListSize)
            return kBadRecord;
        // The list operations clear the whole area and list every device, configured or not;
        // operation 1 lists cache devices and 2 lists VDs.
        memset(data, 0, length);
        putDeviceList(data, operation == 1 ? hc.cacheDevices : hc.vds, false);
        return kOk;
    case 3:
        return configInfo(hc, data, length);
    // Operation 5 unconfigures every VD and cache device. It needs a config-info-sized area but
    // reads nothing from it.
    case 5:
        if (length < kConfigInfoSize)
            return kBadRecord;
        for (CachingDevice& d : hc.vds)
            d.configured = false;
        for (CachingDevice& d : hc.cacheDevices)
            d.configured = false;
        break;
    case 6:
    case 7:
    case 8:
    case 9:
    case 12: {
        if (length < kDeviceSize)
            return kBadRecord;
        // The device entry is read from the start of the caller's data area; only its SCSI id is
        // used to find the device.
        int status = changeDevice(hc, operation, data);
        if (status != kOk)
            return status;
        break;
    }
    case 10:
        return perfStats(hc, data, length);
    default:
        return kUnsupported;
    }
    // Only operations that change state reach this point; every read returns earlier without
    // saving.
    return emu::saveHost(file, host, error) ? kOk : kInternal;
}

} // namespace

// The probe is answered before the data address is looked at, so a probe needs no data area.
extern "C" __attribute__((visibility("default"))) int ProcessLibCommandIR2(void* command) {
    uint8_t* record = static_cast<uint8_t*>(command);
    if (!record)
        return kBadRecord;
    const uint8_t group = record[kGroup], operation = record[kOperation];
    const uint32_t length = get32(record + kDataLength);
    if (group == 0 && operation == 0)
        return kOk; // the probe
    // Data the library cannot reach is a bad record, as missing data is.
    uint8_t* data;
    // The 32-bit address and the length are resolved through callerArea, and a failed lookup gives
    // kBadRecord just as a null area does.
    if (!emu::callerArea(get32(record + kDataAddress), length, data) || !data)
        return kBadRecord;
    // Host-caching requests load the state and take the lock themselves.
    if (group == 11)
        return hostCaching(record, data, length);
    Host host;
    bool hasHost = false;
    std::string file;
    // The lock ends at this block's closing brace, so the answer below is built from the copy in
    // memory. If loading fails, hasHost stays false: listing then reports no controllers, and the
    // other requests give kUnsupported.
    if (stateFile(file)) {
        emu::StateLock lock(file);
        bool existed = false;
        std::string error;
        hasHost = emu::loadHost(file, host, existed, error);
        bool counted = false;
        int injected = hasHost ? injectedStatus(host, group, operation, counted) : -1;
        if (injected >= 0)
            return injected;
        if (counted && !emu::saveHost(file, host, error))
            return kInternal;
    }
    switch (group) {
    case 0:
        // Operations 3 and 10 both return the same controller list.
        if (operation == 3 || operation == 10)
            return listControllers(hasHost ? &host : nullptr, data, length);
        return kUnsupported;
    case 1:
        return operation == 0 && hasHost ? controllerInfo(host, get32(record + kControllerId), data, length)
                                         : kUnsupported;
    case 10:
        return operation == 2 && hasHost ? cardHealth(host, get32(record + kControllerId), data, length)
                                         : kUnsupported;
    default:
        return kUnsupported;
    }
}
