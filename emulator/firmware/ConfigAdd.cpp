// Adding configuration to the emulated firmware: the add-configuration blob (new arrays of
// unconfigured drives, or the existing arrays whose free space a new logical drive takes, the
// logical-drive records, hot spares) is checked whole and applied only when all of it is sound.
#include "Firmware.h"
#include "LdCapacity.h"

#include "emulator/ConfigBuilder.h"

#include <algorithm>
#include <set>

namespace emu {

namespace {

enum : uint32_t { OpAddConfig = 0x04020000 };

// The blob as the firmware reads it.
namespace blob {
enum : size_t {
    Header = 32,
    TotalSize = 0x00,
    ArrayCount = 0x04,
    ArraySize = 0x06,
    LdCount = 0x08,
    LdSize = 0x0A,
    SpareCount = 0x0C,
    SpareSize = 0x0E,
};
}
namespace arr {
enum : size_t {
    Size = 288,
    Blocks = 0x00,
    DriveCount = 0x08,
    Ref = 0x0A,
    Drives = 0x20,
    DriveEntry = 8,
    DriveId = 0x00,
    DriveSequence = 0x02,
    MaxDrives = 32
};
}
namespace ldr {
enum : size_t {
    Size = 256,
    TargetId = 0x00,
    Name = 0x04,
    NameWidth = 16,
    DefaultCache = 0x14,
    Access = 0x15,
    DiskCache = 0x16,
    CurrentCache = 0x17,
    PowerSaving = 0x1A,
    PrimaryLevel = 0x20,
    SecondaryLevel = 0x22,
    StripSize = 0x23,
    DrivesPerSpan = 0x24,
    SpanDepth = 0x25,
    Encryption = 0x2A,
    Sscd = 0x2F,
    PiType = 0x31,
    Spans = 0x40,
    SpanSize = 24,
    SpanStart = 0x00,
    SpanBlocks = 0x08,
    SpanArray = 0x10,
    MaxSpans = 8,
};
}
namespace spr {
enum : size_t { Size = 40, DeviceId = 0x00, Flags = 0x04, ArrayCount = 0x07, Arrays = 0x08, MaxArrays = 16 };
}

const uint32_t kRaid1E = 0x11;

uint64_t le64(const uint8_t* p) { return le32(p) | (static_cast<uint64_t>(le32(p + 4)) << 32); }

ConfigArray* findArray(Controller& c, uint32_t ref) {
    for (ConfigArray& a : c.config.arrays)
        if (a.ref == ref)
            return &a;
    return nullptr;
}

// A drive the firmware may make a member of a new array or a hot spare.
uint8_t checkFreeDrive(const Controller& c, const Drive* d) {
    if (!d || d->scsiType != 0)
        return FwDeviceNotFound;
    if (driveInConfiguration(c, d->deviceId))
        return FwResourceInUse;
    if (d->state != "unconfigured-good" || d->foreign || (d->security & DriveLocked))
        return FwDeviceWrongState;
    return FwOk;
}

// The level an administrator names, from the record's primary level and span depth.
bool administrativeLevel(uint32_t primary, uint32_t depth, uint32_t* out) {
    switch (primary) {
        case 0: *out = 0; return true;
        case 1: *out = depth > 1 ? 10 : 1; return true;
        case kRaid1E: *out = depth > 1 ? 10 : 17; return true;
        case 5: *out = depth > 1 ? 50 : 5; return true;
        case 6: *out = depth > 1 ? 60 : 6; return true;
        default: return false;
    }
}

// The capability bit of each level: 0, 1, 5, 1E, 6, 10, 50, 60. A mirror of more than two drives
// is laid out as RAID 1E by any controller that mirrors.
bool levelSupported(const Controller& c, uint32_t level) {
    const uint32_t levels[] = {0, 1, 5, 17, 6, 10, 50, 60};
    if (level == 17 && levelSupported(c, 1))
        return true;
    for (uint32_t bit = 0; bit < 8; ++bit)
        if (levels[bit] == level)
            return (c.capabilities.raidLevels >> bit) & 1;
    return false;
}

bool enoughDrives(uint32_t primary, uint32_t drives) {
    switch (primary) {
        case 0: return drives >= 1;
        case 1: return drives == 2;
        case kRaid1E: return drives >= 3;
        case 5: return drives >= 3;
        case 6: return drives >= 3;
        default: return false;
    }
}

// Blocks of an array taken by the spans of LDS.
bool overlaps(const std::vector<LogicalDrive>& lds, uint32_t ref, uint64_t start, uint64_t blocks) {
    for (const LogicalDrive& l : lds)
        for (const LdSpan& s : l.spans)
            if (s.array == ref && start < s.startBlock + s.blocks && s.startBlock < start + blocks)
                return true;
    return false;
}

// Logical drives of LDS with a span on array REF.
uint32_t drivesOnArray(const std::vector<LogicalDrive>& lds, uint32_t ref) {
    uint32_t count = 0;
    for (const LogicalDrive& l : lds)
        for (const LdSpan& s : l.spans)
            count += s.array == ref ? 1 : 0;
    return count;
}

uint64_t nextIdentifier(const Controller& c) {
    uint64_t base = (0x6ULL << 60) | ((c.identity.sasAddress & 0xFFFFFFFFFFULL) << 20);
    uint64_t serial = 0;
    for (const LogicalDrive& l : c.config.logicalDrives)
        serial = std::max(serial, l.identifier & 0xFFFFF);
    return base | ((serial + 1) & 0xFFFFF);
}

// The whole blob, checked: nothing of it is applied unless every part passes.
struct Addition {
    std::vector<ConfigArray> newArrays;
    std::vector<LogicalDrive> lds;
    std::vector<Spare> spares;
    std::set<uint32_t> newMembers;
};

uint8_t readArrays(Controller& c, const uint8_t* p, uint32_t count, Addition& add) {
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* rec = p + blob::Header + i * arr::Size;
        uint32_t ref = le16(rec + arr::Ref), n = rec[arr::DriveCount];
        if (n == 0 || n > arr::MaxDrives)
            return FwInvalidParameter;
        std::vector<uint32_t> ids;
        for (uint32_t j = 0; j < n; ++j)
            ids.push_back(le16(rec + arr::Drives + j * arr::DriveEntry + arr::DriveId));
        if (ConfigArray* existing = findArray(c, ref)) {
            // Free space of an array the configuration has: the blob must name its very members.
            if (existing->drives != ids)
                return FwInvalidParameter;
            continue;
        }
        for (const ConfigArray& other : add.newArrays)
            if (other.ref == ref)
                return FwInvalidParameter;
        ConfigArray a;
        a.ref = ref;
        a.sizeBlocks = le64(rec + arr::Blocks);
        for (uint32_t j = 0; j < n; ++j) {
            const uint8_t* entry = rec + arr::Drives + j * arr::DriveEntry;
            Drive* d = findDrive(c, ids[j]);
            uint8_t status = checkFreeDrive(c, d);
            if (status != FwOk)
                return status;
            if (le16(entry + arr::DriveSequence) != d->sequence)
                return FwInvalidParameter;
            if (!add.newMembers.insert(ids[j]).second)
                return FwInvalidParameter;
            if (a.sizeBlocks == 0 || a.sizeBlocks > coercedBlocks(*d))
                return FwNotEnoughCapacity;
        }
        a.drives = ids;
        add.newArrays.push_back(a);
    }
    return FwOk;
}

const ConfigArray* arrayOf(const Controller& c, const Addition& add, uint32_t ref) {
    for (const ConfigArray& a : add.newArrays)
        if (a.ref == ref)
            return &a;
    for (const ConfigArray& a : c.config.arrays)
        if (a.ref == ref)
            return &a;
    return nullptr;
}

bool targetTaken(const Controller& c, const Addition& add, uint32_t target) {
    for (const LogicalDrive& l : c.config.logicalDrives)
        if (l.targetId == target)
            return true;
    for (const LogicalDrive& l : add.lds)
        if (l.targetId == target)
            return true;
    return std::find(c.reservedTargetIds.begin(), c.reservedTargetIds.end(), target) != c.reservedTargetIds.end();
}

uint8_t readLd(Controller& c, const uint8_t* rec, Addition& add) {
    LogicalDrive l;
    l.targetId = rec[ldr::TargetId];
    if (c.config.logicalDrives.size() + add.lds.size() >= c.limits.maxLds)
        return FwTooManyLds;
    if (l.targetId >= c.limits.maxLds)
        return FwInvalidParameter;
    if (targetTaken(c, add, l.targetId))
        return FwResourceInUse;
    uint32_t primary = rec[ldr::PrimaryLevel], depth = rec[ldr::SpanDepth], perSpan = rec[ldr::DrivesPerSpan];
    if (depth == 0 || depth > ldr::MaxSpans || !administrativeLevel(primary, depth, &l.raidLevel))
        return FwInvalidParameter;
    if (!levelSupported(c, l.raidLevel))
        return FwLevelNotPossible;
    if (!enoughDrives(primary, perSpan))
        return FwInvalidParameter;
    std::vector<const Drive*> members;
    std::set<uint32_t> refs;
    for (uint32_t i = 0; i < depth; ++i) {
        const uint8_t* s = rec + ldr::Spans + i * ldr::SpanSize;
        LdSpan span;
        span.array = le16(s + ldr::SpanArray);
        span.startBlock = le64(s + ldr::SpanStart);
        span.blocks = le64(s + ldr::SpanBlocks);
        const ConfigArray* a = arrayOf(c, add, span.array);
        if (!a || !refs.insert(span.array).second || a->drives.size() != perSpan)
            return FwInvalidParameter;
        if (span.blocks == 0 || span.startBlock > a->sizeBlocks || span.blocks > a->sizeBlocks - span.startBlock)
            return FwNotEnoughCapacity;
        // Neither the logical drives there are nor one added before in the same blob may hold them.
        if (overlaps(c.config.logicalDrives, span.array, span.startBlock, span.blocks) ||
            overlaps(add.lds, span.array, span.startBlock, span.blocks))
            return FwResourceInUse;
        // An array keeps the level of the logical drives it holds.
        for (const std::vector<LogicalDrive>* lds : {&c.config.logicalDrives, &add.lds})
            for (const LogicalDrive& other : *lds)
                for (const LdSpan& os : other.spans)
                    if (os.array == span.array && other.raidLevel != l.raidLevel)
                        return FwLevelNotPossible;
        if (drivesOnArray(c.config.logicalDrives, span.array) + drivesOnArray(add.lds, span.array) >=
            c.limits.maxLdsPerArray)
            return FwTooManyLds;
        // The drives of an array the configuration has are together already.
        for (uint32_t id : a->drives)
            if (const Drive* d = findDrive(c, id))
                if (add.newMembers.count(id))
                    members.push_back(d);
        l.spans.push_back(span);
    }
    if (!driveMixAllowed(c, members))
        return FwDriveUnsuitable;
    l.encryption = rec[ldr::Encryption];
    // A secured logical drive is secured with the controller's key from its first block on: every
    // creation that asks for it, whatever command built the record, needs that key.
    if (l.encryption != kEncryptionNone) {
        std::vector<uint32_t> drives;
        for (const LdSpan& span : l.spans)
            for (uint32_t id : arrayOf(c, add, span.array)->drives)
                drives.push_back(id);
        uint8_t refusal = securingRefusal(c, drives);
        if (refusal != FwOk)
            return refusal;
    }
    const char* name = reinterpret_cast<const char*>(rec + ldr::Name);
    l.name.assign(name, strnlen(name, ldr::NameWidth - 1));
    l.sequence = 1;
    l.secondaryLevel = rec[ldr::SecondaryLevel];
    l.stripSizeExp = rec[ldr::StripSize];
    if (l.stripSizeExp < c.limits.minStripSizeExp || l.stripSizeExp > c.limits.maxStripSizeExp)
        return FwInvalidParameter;
    l.defaultCachePolicy = rec[ldr::DefaultCache];
    // What the cache works with is the firmware's to say, beside the battery as it is now.
    l.currentCachePolicy = currentCachePolicy(c.battery, l.defaultCachePolicy);
    l.accessPolicy = rec[ldr::Access];
    l.diskCachePolicy = rec[ldr::DiskCache];
    l.sscd = rec[ldr::Sscd] != 0;
    l.powerSavingPolicy = rec[ldr::PowerSaving];
    l.currentPowerSavingPolicy = rec[ldr::PowerSaving];
    l.piType = rec[ldr::PiType];
    l.identifier = 0;
    add.lds.push_back(l);
    return FwOk;
}

uint8_t readSpare(Controller& c, const uint8_t* rec, Addition& add) {
    Spare s;
    s.deviceId = le16(rec + spr::DeviceId);
    uint8_t status = checkFreeDrive(c, findDrive(c, s.deviceId));
    if (status != FwOk)
        return status;
    if (!add.newMembers.insert(s.deviceId).second)
        return FwInvalidParameter;
    uint32_t flags = rec[spr::Flags];
    s.dedicated = flags & 0x01;
    s.revertible = flags & 0x02;
    s.enclosureAffinity = flags & 0x04;
    uint32_t n = s.dedicated ? rec[spr::ArrayCount] : 0;
    if (n > spr::MaxArrays || (s.dedicated && n == 0))
        return FwInvalidParameter;
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t ref = le16(rec + spr::Arrays + 2 * i);
        if (!arrayOf(c, add, ref))
            return FwInvalidParameter;
        s.arrays.push_back(ref);
    }
    add.spares.push_back(s);
    return FwOk;
}

uint8_t addConfig(FirmwareContext& ctx, DcmdRequest& rq) {
    Controller& c = ctx.controller;
    const uint8_t* p = rq.data;
    if (!p || rq.length < blob::Header)
        return FwInvalidParameter;
    uint32_t arrays = le16(p + blob::ArrayCount), lds = le16(p + blob::LdCount), spares = le16(p + blob::SpareCount);
    uint64_t size = blob::Header + static_cast<uint64_t>(arrays) * arr::Size + lds * ldr::Size + spares * spr::Size;
    if ((arrays && le16(p + blob::ArraySize) != arr::Size) || (lds && le16(p + blob::LdSize) != ldr::Size) ||
        (spares && le16(p + blob::SpareSize) != spr::Size) || le32(p + blob::TotalSize) != size || size > rq.length)
        return FwInvalidParameter;
    if (lds == 0 && spares == 0)
        return FwInvalidParameter;
    Addition add;
    uint8_t status = readArrays(c, p, arrays, add);
    // Only the new arrays count: free space of an array the configuration has takes no array.
    if (status == FwOk && c.config.arrays.size() + add.newArrays.size() > c.limits.maxArrays)
        status = FwResourceInUse;
    const uint8_t* ldRecords = p + blob::Header + arrays * arr::Size;
    for (uint32_t i = 0; status == FwOk && i < lds; ++i)
        status = readLd(c, ldRecords + i * ldr::Size, add);
    const uint8_t* spareRecords = ldRecords + lds * ldr::Size;
    for (uint32_t i = 0; status == FwOk && i < spares; ++i)
        status = readSpare(c, spareRecords + i * spr::Size, add);
    if (status != FwOk)
        return status;
    // Every new array must carry a logical drive: an array of nothing is no configuration.
    for (const ConfigArray& a : add.newArrays) {
        bool used = false;
        for (const LogicalDrive& l : add.lds)
            for (const LdSpan& s : l.spans)
                used = used || s.array == a.ref;
        if (!used)
            return FwInvalidParameter;
    }

    // A caching logical drive may not take the SSD cache past its maximum size.
    bool caching = false;
    for (const LogicalDrive& l : add.lds)
        caching = caching || l.sscd;
    if (caching) {
        Controller grown = c;
        for (const ConfigArray& a : add.newArrays)
            grown.config.arrays.push_back(a);
        for (const LogicalDrive& l : add.lds)
            grown.config.logicalDrives.push_back(l);
        if (currentSscSizeGb(grown) > c.limits.maxSscSizeGb)
            return FwNotEnoughCapacity;
    }

    for (const ConfigArray& a : add.newArrays) {
        for (uint32_t id : a.drives)
            setDriveState(c, *findDrive(c, id), "online");
        c.config.arrays.push_back(a);
    }
    for (LogicalDrive& l : add.lds) {
        l.identifier = nextIdentifier(c);
        c.config.logicalDrives.push_back(l);
        // One made on an array that misses a member, or whose member is offline, failed or
        // rebuilding, starts as the logical drives already there.
        c.config.logicalDrives.back().state = ldStateOf(c, c.config.logicalDrives.back());
        noteLdCreated(c, c.config.logicalDrives.back());
        // A logical drive created encrypted is secured with the key at once, as make-secure does.
        if (l.encryption != kEncryptionNone)
            secureLogicalDrive(c, c.config.logicalDrives.back());
    }
    for (const Spare& s : add.spares) {
        setDriveState(c, *findDrive(c, s.deviceId), "hot-spare");
        addSpareEntry(c, s);
    }
    ctx.changed = true;
    return FwOk;
}

const DcmdRow kConfigAddCommands[] = {
    {OpAddConfig, Transfer::FromHost, addConfig},
};
DcmdTableRegistration registerConfigAddCommands(kConfigAddCommands,
                                                sizeof kConfigAddCommands / sizeof kConfigAddCommands[0]);

} // namespace

std::vector<uint8_t> ldIdentificationPage(const Controller& c, const LogicalDrive& l) {
    // A logical drive made before identifiers were kept gets one from its controller and target.
    uint64_t id = l.identifier
                      ? l.identifier
                      : (0x6ULL << 60) | ((c.identity.sasAddress & 0xFFFFFFFFFFULL) << 20) | 0x80000 | l.targetId;
    std::vector<uint8_t> page = {0x00, 0x83, 0x00, 12, 0x01, 0x03, 0x00, 0x08};
    for (int i = 0; i < 8; ++i)
        page.push_back(static_cast<uint8_t>(id >> (8 * (7 - i))));
    return page;
}

} // namespace emu
