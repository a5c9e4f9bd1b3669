// Taking configuration apart in the emulated firmware: deleting one logical drive and clearing
// the whole configuration. A refused request leaves the state as it was; an accepted one is
// saved, so the next run sees the drives it freed.
#include "Firmware.h"

#include "emulator/ConfigBuilder.h"

#include <algorithm>

namespace emu {

namespace {

enum : uint32_t {
    OpLdDelete = 0x03090000,
    OpConfigClear = 0x04030000,
};

// Mailbox of a logical-drive delete: the logical-drive reference (target id, a byte the
// firmware ignores, sequence number); the request byte at 4 changes nothing here.
namespace del {
enum : size_t { TargetId = 0x00, Sequence = 0x02 };
}
// Mailbox of a clear: byte 0 set forces it past cached data.
namespace clr {
enum : size_t { Force = 0x00 };
}

// Refusals the configuration commands answer with.
enum : uint8_t {
    FwReconstructionRunning = 29,
    FwCachedDataPresent = 102,
};

// What a drive that leaves the configuration becomes.
void release(Controller& c, uint32_t deviceId) {
    Drive* d = findDrive(c, deviceId);
    if (!d)
        return;
    if (d->state == "failed")
        setDriveState(c, *d, "unconfigured-bad");
    else if (d->state == "configured-shielded" || d->state == "hot-spare-shielded")
        setDriveState(c, *d, "unconfigured-shielded");
    else
        setDriveState(c, *d, "unconfigured-good");
}

bool reconstructing(const Controller& c, uint32_t targetId) {
    return std::any_of(c.operations.begin(), c.operations.end(),
                       [&](const Operation& op) { return op.kind == "ld-recon" && op.target == targetId; });
}

bool isLdOperation(const Operation& op) { return op.kind.compare(0, 3, "ld-") == 0; }

// An SSD caching volume holds cached data while a logical drive it caches still exists.
bool holdsCachedData(const Controller& c, const LogicalDrive& cache) {
    if (!cache.sscd)
        return false;
    for (uint32_t t : cache.cachedTargets)
        for (const LogicalDrive& l : c.config.logicalDrives)
            if (l.targetId == t && !l.sscd)
                return true;
    return false;
}

void forgetBootLd(Controller& c, uint32_t targetId) {
    if (c.bios.bootKind == 0 && c.bios.bootDevice == targetId)
        c.bios.bootDevice = 255;
}

// Array references stay 0..n-1 in array order: every span and dedicated spare follows its array
// to its new number.
void compactArrayRefs(Controller& c) {
    std::vector<std::pair<uint32_t, uint32_t>> renames;
    for (size_t i = 0; i < c.config.arrays.size(); ++i) {
        renames.push_back({c.config.arrays[i].ref, static_cast<uint32_t>(i)});
        c.config.arrays[i].ref = static_cast<uint32_t>(i);
    }
    auto renamed = [&](uint32_t ref) {
        for (const auto& r : renames)
            if (r.first == ref)
                return r.second;
        return ref;
    };
    for (LogicalDrive& l : c.config.logicalDrives)
        for (LdSpan& s : l.spans)
            s.array = renamed(s.array);
    for (Spare& s : c.config.spares)
        for (uint32_t& a : s.arrays)
            a = renamed(a);
}

// Drops the arrays no logical drive uses any more, with the dedicated spares that served only
// them; their drives leave the configuration.
void dropUnusedArrays(Controller& c) {
    std::vector<uint32_t> dropped;
    auto used = [&](uint32_t ref) {
        for (const LogicalDrive& l : c.config.logicalDrives)
            for (const LdSpan& s : l.spans)
                if (s.array == ref)
                    return true;
        return false;
    };
    std::vector<ConfigArray> kept;
    for (const ConfigArray& a : c.config.arrays) {
        if (used(a.ref)) {
            kept.push_back(a);
            continue;
        }
        dropped.push_back(a.ref);
        for (uint32_t id : a.drives)
            release(c, id);
    }
    c.config.arrays = kept;
    std::vector<Spare> spares;
    for (Spare& s : c.config.spares) {
        if (!s.dedicated) {
            spares.push_back(s);
            continue;
        }
        s.arrays.erase(std::remove_if(s.arrays.begin(), s.arrays.end(),
                                      [&](uint32_t ref) {
                                          return std::find(dropped.begin(), dropped.end(), ref) != dropped.end();
                                      }),
                       s.arrays.end());
        if (s.arrays.empty())
            release(c, s.deviceId);
        else
            spares.push_back(s);
    }
    c.config.spares = spares;
    compactArrayRefs(c);
}

} // namespace

void removeLogicalDrive(Controller& c, uint32_t target) {
    c.config.logicalDrives.erase(std::remove_if(c.config.logicalDrives.begin(), c.config.logicalDrives.end(),
                                                [&](const LogicalDrive& l) { return l.targetId == target; }),
                                 c.config.logicalDrives.end());
    for (LogicalDrive& cache : c.config.logicalDrives)
        cache.cachedTargets.erase(std::remove(cache.cachedTargets.begin(), cache.cachedTargets.end(), target),
                                  cache.cachedTargets.end());
    c.operations.erase(std::remove_if(c.operations.begin(), c.operations.end(),
                                      [&](const Operation& op) { return isLdOperation(op) && op.target == target; }),
                       c.operations.end());
    forgetBootLd(c, target);
    dropUnusedArrays(c);
}

namespace {

uint8_t deleteLd(FirmwareContext& ctx, DcmdRequest& rq) {
    Controller& c = ctx.controller;
    uint32_t target = rq.mailbox[del::TargetId];
    uint32_t sequence = le16(rq.mailbox + del::Sequence);
    auto ld = std::find_if(c.config.logicalDrives.begin(), c.config.logicalDrives.end(),
                           [&](const LogicalDrive& l) { return l.targetId == target; });
    if (ld == c.config.logicalDrives.end())
        return FwDeviceNotFound;
    // A reference from before a change of the drive names a drive that is no more.
    if (ld->sequence != sequence)
        return FwInvalidParameter;
    if (reconstructing(c, target))
        return FwReconstructionRunning;
    removeLogicalDrive(c, target);
    ctx.changed = true;
    return FwOk;
}

uint8_t clearConfig(FirmwareContext& ctx, DcmdRequest& rq) {
    Controller& c = ctx.controller;
    for (const LogicalDrive& l : c.config.logicalDrives) {
        if (reconstructing(c, l.targetId))
            return FwReconstructionRunning;
        if (holdsCachedData(c, l) && rq.mailbox[clr::Force] == 0)
            return FwCachedDataPresent;
    }
    for (const ConfigArray& a : c.config.arrays)
        for (uint32_t id : a.drives)
            release(c, id);
    for (const Spare& s : c.config.spares)
        release(c, s.deviceId);
    for (const LogicalDrive& l : c.config.logicalDrives)
        forgetBootLd(c, l.targetId);
    c.operations.erase(std::remove_if(c.operations.begin(), c.operations.end(), isLdOperation), c.operations.end());
    c.config = Configuration();
    logControllerEvent(ctx.host, c, evcode::ConfigCleared, EvInfo, LocaleConfig, "Configuration cleared");
    ctx.changed = true;
    return FwOk;
}

const DcmdRow kConfigDeleteCommands[] = {
    {OpLdDelete, Transfer::None, deleteLd},
    {OpConfigClear, Transfer::None, clearConfig},
};
DcmdTableRegistration registerConfigDeleteCommands(kConfigDeleteCommands,
                                                   sizeof kConfigDeleteCommands / sizeof kConfigDeleteCommands[0]);

} // namespace

} // namespace emu
