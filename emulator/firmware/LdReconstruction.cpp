// Reconstruction of logical drives in the emulated firmware: what a reconstruction record asks
// for and whether the drive can take it, what the configuration looks like once it completes
// (the operation engine runs it on the clock), and the array resize a growth in place sends
// first (0x04060000).
#include "Firmware.h"

#include "emulator/ConfigBuilder.h"

#include <algorithm>

namespace emu {

namespace {

// Reconstruction record (136 bytes).
namespace rc {
enum : size_t {
    Size = 136,
    Mode = 0x04,
    Level = 0x05,
    Count = 0x06,
    Option = 0x07,
    Drives = 0x08,
    Entry = 4,
    MaxDrives = 32
};
enum : uint32_t { Grow = 0, Add = 1, Remove = 2 };
} // namespace rc

// Array record (288 bytes) as the resize carries it.
namespace ar {
enum : size_t { Size = 288, Blocks = 0x00, Ref = 0x0A };
}

const uint8_t FwOperationNotPossible = 0x32;
const uint64_t kMiBBlocks = 0x800;

ConfigArray* findArray(Configuration& k, uint32_t ref) {
    for (ConfigArray& a : k.arrays)
        if (a.ref == ref)
            return &a;
    return nullptr;
}
const ConfigArray* findArray(const Configuration& k, uint32_t ref) {
    return findArray(const_cast<Configuration&>(k), ref);
}

bool contains(const std::vector<uint32_t>& list, uint32_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// How many logical drives have a span on the array.
size_t drivesOnArray(const Configuration& k, uint32_t ref) {
    size_t n = 0;
    for (const LogicalDrive& l : k.logicalDrives)
        for (const LdSpan& s : l.spans)
            n += s.array == ref ? 1 : 0;
    return n;
}

// The blocks free on the array right behind SPAN: up to the next span of any logical drive, or
// the array's end.
uint64_t freeBehind(const Configuration& k, const ConfigArray& a, const LdSpan& span) {
    uint64_t end = span.startBlock + span.blocks;
    uint64_t limit = a.sizeBlocks;
    for (const LogicalDrive& l : k.logicalDrives)
        for (const LdSpan& s : l.spans)
            if (s.array == a.ref && s.startBlock >= end && s.startBlock < limit)
                limit = s.startBlock;
    return limit > end ? limit - end : 0;
}

uint8_t planGrowth(const Controller& c, const LogicalDrive& l, const std::vector<uint32_t>& drives,
                   ReconstructionPlan& plan) {
    // The drives listed are those of one of the drive's arrays: the one to grow into.
    for (const LdSpan& s : l.spans) {
        const ConfigArray* a = findArray(c.config, s.array);
        if (!a || a->drives.size() != drives.size())
            continue;
        if (std::all_of(drives.begin(), drives.end(), [&](uint32_t id) { return contains(a->drives, id); })) {
            if (freeBehind(c.config, *a, s) < kMiBBlocks)
                return FwOperationNotPossible;
            plan.arrays.push_back(a->ref);
            return FwOk;
        }
    }
    return FwInvalidParameter;
}

} // namespace

uint8_t planReconstruction(const Controller& c, const LogicalDrive& l, const uint8_t* rec, ReconstructionPlan& plan) {
    const uint32_t mode = rec[rc::Mode], count = rec[rc::Count];
    if (count > rc::MaxDrives || mode > rc::Remove)
        return FwInvalidParameter;
    std::vector<uint32_t> drives;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t id = le16(rec + rc::Drives + i * rc::Entry);
        if (contains(drives, id))
            return FwInvalidParameter;
        drives.push_back(id);
    }
    plan.planned = true;
    plan.mode = mode;
    plan.level = rec[rc::Level];
    plan.percent = mode == rc::Grow ? rec[rc::Option] : 0;
    if (plan.percent > 100)
        return FwInvalidParameter;
    if (l.spans.empty())
        return FwOperationNotPossible;
    if (mode == rc::Grow && plan.percent > 0) {
        // A growth keeps the drive's level.
        plan.level = l.raidLevel;
        return planGrowth(c, l, drives, plan);
    }
    // Level changes and drive changes take a drive of one span that has its array to itself.
    const ConfigArray* a = findArray(c.config, l.spans[0].array);
    if (l.spans.size() != 1 || !a || drivesOnArray(c.config, a->ref) != 1)
        return FwOperationNotPossible;
    size_t members = a->drives.size();
    for (uint32_t id : drives) {
        const Drive* d = findDrive(c, id);
        if (!d)
            return FwDeviceNotFound;
        if (mode == rc::Add) {
            if (d->state != "unconfigured-good" || d->foreign || driveInConfiguration(c, id) ||
                coercedBlocks(*d) < a->sizeBlocks)
                return FwOperationNotPossible;
        } else if (mode == rc::Remove && !contains(a->drives, id)) {
            return FwInvalidParameter;
        }
    }
    if (mode == rc::Grow && !drives.empty())
        return FwInvalidParameter;
    members = mode == rc::Add ? members + drives.size() : mode == rc::Remove ? members - drives.size() : members;
    if (!validLevel(plan.level, static_cast<uint32_t>(members), 1))
        return FwOperationNotPossible;
    plan.drives = drives;
    return FwOk;
}

void applyReconstruction(Controller& c, const Operation& op) {
    LogicalDrive* l = findLogicalDrive(c, op.target);
    const ReconstructionPlan& plan = op.reconstruction;
    if (!l || l->spans.empty())
        return;
    if (plan.mode == rc::Grow && plan.percent > 0) {
        for (uint32_t ref : plan.arrays) {
            ConfigArray* a = findArray(c.config, ref);
            for (LdSpan& s : l->spans)
                if (a && s.array == ref)
                    s.blocks += (freeBehind(c.config, *a, s) * plan.percent / 100) & ~(kMiBBlocks - 1);
        }
    } else {
        ConfigArray* a = findArray(c.config, l->spans[0].array);
        if (!a)
            return;
        for (uint32_t id : plan.drives) {
            Drive* d = nullptr;
            for (Drive& candidate : c.drives)
                if (candidate.deviceId == id)
                    d = &candidate;
            if (plan.mode == rc::Add) {
                a->drives.push_back(id);
                if (d)
                    setDriveState(c, *d, "online");
            } else {
                a->drives.erase(std::remove(a->drives.begin(), a->drives.end(), id), a->drives.end());
                if (d)
                    setDriveState(c, *d, "unconfigured-good");
            }
            if (d)
                ++d->sequence;
        }
        l->raidLevel = plan.level;
    }
    ++l->sequence;
}

namespace {

// The array takes the size the host sent: no more than its smallest member holds, no less than
// its logical drives use.
uint8_t resizeArray(FirmwareContext& ctx, DcmdRequest& rq) {
    if (!rq.data || rq.length < ar::Size)
        return FwInvalidParameter;
    Controller& c = ctx.controller;
    ConfigArray* a = findArray(c.config, le16(rq.data + ar::Ref));
    if (!a)
        return FwDeviceNotFound;
    uint64_t size = le32(rq.data + ar::Blocks) | static_cast<uint64_t>(le32(rq.data + ar::Blocks + 4)) << 32;
    uint64_t used = 0;
    for (const LogicalDrive& l : c.config.logicalDrives)
        for (const LdSpan& s : l.spans)
            if (s.array == a->ref)
                used = std::max(used, s.startBlock + s.blocks);
    for (uint32_t id : a->drives) {
        const Drive* d = findDrive(c, id);
        if (d && coercedBlocks(*d) < size)
            return FwInvalidParameter;
    }
    if (size < used)
        return FwInvalidParameter;
    if (a->sizeBlocks != size) {
        a->sizeBlocks = size;
        ctx.changed = true;
    }
    return FwOk;
}

const DcmdRow kArrayCommands[] = {
    {0x04060000, Transfer::FromHost, resizeArray},
};
DcmdTableRegistration registerArrayCommands(kArrayCommands, sizeof kArrayCommands / sizeof kArrayCommands[0]);

} // namespace

} // namespace emu
