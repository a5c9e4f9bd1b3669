// The long drive operations of the emulated firmware: rebuild, clear and copyback, started,
// stopped, suspended and resumed by drive reference. They run in the operation engine on the
// virtual clock at the controller's rebuild rate; their progress shows in the drive progress
// record and their completion changes drive and logical-drive states.
#include "DriveStates.h"

#include "emulator/ConfigBuilder.h"

#include <algorithm>

namespace emu {

namespace {

enum : uint32_t {
    OpRebuildStart = 0x02040100,
    OpRebuildStop = 0x02040200,
    OpClearStart = 0x02050100,
    OpClearStop = 0x02050200,
    OpCopyBackStart = 0x020B0100,
    OpCopyBackStop = 0x020B0200,
    OpRebuildSuspendResume = 0x020E0100,
    OpCopyBackSuspendResume = 0x020E0200,
};

// Mailbox: the drive reference; the copyback start names the destination first and the source
// after it; suspend and resume carry 0 (suspend) or 1 (resume) after the reference.
namespace mb {
enum : size_t { Reference = 0x00, SourceReference = 0x04, Resume = 0x04 };
}

const char* const kRebuild = "pd-rebuild";
const char* const kClear = "pd-clear";
const char* const kCopyBack = "pd-copyback";

// Seconds an operation takes at the default rate of 30; a higher rate is faster.
const uint64_t kSecondsAtDefaultRate = 180;
const uint32_t kDefaultRate = 30, kMaxRate = 100;

const uint32_t kAllowRebuildSuspend = 1u << 20, kAllowRebuildResume = 1u << 21, kAllowCopyBackSuspend = 1u << 22,
               kAllowCopyBackResume = 1u << 23;

// The drive referenced at OFFSET of the mailbox.
Drive* referencedAt(Controller& c, const DcmdRequest& rq, size_t offset, uint8_t& status) {
    DcmdRequest shifted;
    memcpy(shifted.mailbox, rq.mailbox + offset, 4);
    return driveByReference(c, shifted, status);
}

// The copyback that reads from or writes to the drive.
Operation* copyBackOf(Controller& c, uint32_t deviceId) {
    for (Operation& op : c.operations)
        if (op.kind == kCopyBack && (op.target == deviceId || op.partner == deviceId))
            return &op;
    return nullptr;
}

// A member whose logical drives still serve data without it: they are degraded, not offline.
bool redundantMember(const Controller& c, uint32_t deviceId) {
    bool found = false;
    for (const ConfigArray& a : c.config.arrays) {
        if (std::find(a.drives.begin(), a.drives.end(), deviceId) == a.drives.end())
            continue;
        if (!arrayServesData(c, a))
            return false;
        found = true;
    }
    return found;
}

uint8_t startRebuild(FirmwareContext& ctx, DcmdRequest& rq) {
    Controller& c = ctx.controller;
    uint8_t status = FwOk;
    Drive* d = driveByReference(c, rq, status);
    if (!d)
        return status;
    // A failed member rebuilds in place only where the controller offers to force it.
    bool lost = d->state == "offline" || (d->state == "failed" && pdOperationBit(c, PdForceRebuild));
    bool startable = (lost && redundantMember(c, d->deviceId)) || d->state == "rebuild";
    if (!startable || runsDriveOperation(c, d->deviceId))
        return FwWrongState;
    beginRebuild(ctx, *d);
    return FwOk;
}

// A stopped rebuild leaves the drive offline: it holds no complete copy.
uint8_t stopRebuild(FirmwareContext& ctx, DcmdRequest& rq) {
    Controller& c = ctx.controller;
    uint8_t status = FwOk;
    Drive* d = driveByReference(c, rq, status);
    if (!d)
        return status;
    Operation* op = findOperation(c, kRebuild, d->deviceId);
    if (!op)
        return FwWrongState;
    removeOperation(c, op);
    setDriveState(c, *d, "offline");
    refreshLdStates(c, d->deviceId);
    driveChanged(ctx, *d);
    return FwOk;
}

uint8_t startClear(FirmwareContext& ctx, DcmdRequest& rq) {
    Controller& c = ctx.controller;
    uint8_t status = FwOk;
    Drive* d = driveByReference(c, rq, status);
    if (!d)
        return status;
    if (pdOperationBit(c, PdDenyClear))
        return FwInvalidCommand;
    if (d->state != "unconfigured-good" || driveInConfiguration(c, d->deviceId) || runsDriveOperation(c, d->deviceId))
        return FwWrongState;
    startOperation(ctx, kClear, d->deviceId, driveOperationSeconds(c));
    return FwOk;
}

uint8_t stopClear(FirmwareContext& ctx, DcmdRequest& rq) {
    Controller& c = ctx.controller;
    uint8_t status = FwOk;
    Drive* d = driveByReference(c, rq, status);
    if (!d)
        return status;
    Operation* op = findOperation(c, kClear, d->deviceId);
    if (!op)
        return FwWrongState;
    removeOperation(c, op);
    ctx.changed = true;
    return FwOk;
}

// From an online member to an unconfigured good drive or a hot spare of the same sector size.
uint8_t startCopyBack(FirmwareContext& ctx, DcmdRequest& rq) {
    Controller& c = ctx.controller;
    uint8_t status = FwOk;
    Drive* destination = referencedAt(c, rq, mb::Reference, status);
    if (!destination)
        return status;
    Drive* source = referencedAt(c, rq, mb::SourceReference, status);
    if (!source)
        return status;
    bool freeDestination = (destination->state == "unconfigured-good" &&
                            !driveInConfiguration(c, destination->deviceId)) ||
                           destination->state == "hot-spare";
    if (source == destination || source->state != "online" || !driveInConfiguration(c, source->deviceId) ||
        !freeDestination || source->sectorSize != destination->sectorSize || runsDriveOperation(c, source->deviceId) ||
        runsDriveOperation(c, destination->deviceId))
        return FwWrongState;
    beginCopyBack(ctx, *source, *destination);
    return FwOk;
}

uint8_t stopCopyBack(FirmwareContext& ctx, DcmdRequest& rq) {
    Controller& c = ctx.controller;
    uint8_t status = FwOk;
    Drive* d = driveByReference(c, rq, status);
    if (!d)
        return status;
    Operation* op = copyBackOf(c, d->deviceId);
    if (!op)
        return FwWrongState;
    Drive* destination = findDrive(c, op->partner);
    if (destination) {
        setDriveState(c, *destination, op->partnerState.empty() ? "unconfigured-good" : op->partnerState);
        driveChanged(ctx, *destination);
    }
    removeOperation(c, op);
    ctx.changed = true;
    // A hot spare that was the destination is free to serve again.
    takeOverLostRows(ctx);
    return FwOk;
}

uint8_t suspendResume(FirmwareContext& ctx, DcmdRequest& rq) {
    Controller& c = ctx.controller;
    uint8_t status = FwOk;
    Drive* d = driveByReference(c, rq, status);
    if (!d)
        return status;
    if (rq.mailbox[mb::Resume] > 1)
        return FwInvalidParameter;
    Operation* op = rq.opcode == OpRebuildSuspendResume ? findOperation(c, kRebuild, d->deviceId)
                                                        : copyBackOf(c, d->deviceId);
    if (!op)
        return FwWrongState;
    if (!suspendOperation(ctx, *op, rq.mailbox[mb::Resume] == 0))
        return FwWrongState;
    return FwOk;
}

const DcmdRow kDriveOperationCommands[] = {
    {OpRebuildStart, Transfer::None, startRebuild},
    {OpRebuildStop, Transfer::None, stopRebuild},
    {OpClearStart, Transfer::None, startClear},
    {OpClearStop, Transfer::None, stopClear},
    {OpCopyBackStart, Transfer::None, startCopyBack},
    {OpCopyBackStop, Transfer::None, stopCopyBack},
    {OpRebuildSuspendResume, Transfer::None, suspendResume},
    {OpCopyBackSuspendResume, Transfer::None, suspendResume},
};
DcmdTableRegistration registerDriveOperationCommands(kDriveOperationCommands, sizeof kDriveOperationCommands /
                                                                                  sizeof kDriveOperationCommands[0]);

// The destination takes the source's row; when it was a hot spare, the source takes its place
// among the spares, else the source is free again.
void completeCopyBack(Controller& c, const Operation& op) {
    Drive* source = findDrive(c, op.target);
    Drive* destination = findDrive(c, op.partner);
    if (!source || !destination)
        return;
    for (ConfigArray& a : c.config.arrays)
        std::replace(a.drives.begin(), a.drives.end(), source->deviceId, destination->deviceId);
    Spare* swapped = nullptr;
    for (Spare& s : c.config.spares)
        if (s.deviceId == destination->deviceId) {
            noteSpareRemoved(c, s);
            s.deviceId = source->deviceId;
            swapped = &s;
        }
    Spare back;
    const bool returns = !swapped && takeBackSpare(c, source->deviceId, back);
    setDriveState(c, *destination, "online");
    setDriveState(c, *source, swapped || returns ? "hot-spare" : "unconfigured-good");
    ++destination->sequence;
    ++source->sequence;
    refreshLdStates(c, destination->deviceId);
    if (swapped)
        noteSpareMade(c, *swapped);
    if (returns)
        addSpareEntry(c, back);
}

} // namespace

bool rebuildsFromData(const Controller& c, uint32_t deviceId) {
    for (const ConfigArray& a : c.config.arrays)
        if (std::find(a.drives.begin(), a.drives.end(), deviceId) != a.drives.end())
            for (const LogicalDrive& l : c.config.logicalDrives)
                for (const LdSpan& span : l.spans)
                    if (span.array == a.ref && l.state == "offline")
                        return false;
    return true;
}

uint64_t driveOperationSeconds(const Controller& c) {
    uint32_t rate = std::min(std::max<uint32_t>(c.properties.rebuildRate, 1), kMaxRate);
    return std::max<uint64_t>(1, kSecondsAtDefaultRate * kDefaultRate / rate);
}

bool runsDriveOperation(const Controller& c, uint32_t deviceId) {
    return std::any_of(c.operations.begin(), c.operations.end(), [&](const Operation& op) {
        return op.kind.compare(0, 3, "pd-") == 0 && (op.target == deviceId || op.partner == deviceId);
    });
}

void beginRebuild(FirmwareContext& ctx, Drive& d) {
    startOperation(ctx, kRebuild, d.deviceId, driveOperationSeconds(ctx.controller));
    setDriveState(ctx.controller, d, "rebuild");
    refreshLdStates(ctx.controller, d.deviceId);
    driveChanged(ctx, d);
}

void beginCopyBack(FirmwareContext& ctx, Drive& source, Drive& destination) {
    Operation& op = startOperation(ctx, kCopyBack, source.deviceId, driveOperationSeconds(ctx.controller));
    op.partner = destination.deviceId;
    op.partnerState = destination.state;
    setDriveState(ctx.controller, destination, "copyback");
    driveChanged(ctx, destination);
}

void completeDriveOperation(Controller& c, const Operation& op) {
    if (op.kind == kRebuild) {
        Drive* d = findDrive(c, op.target);
        if (!d)
            return;
        setDriveState(c, *d, "online");
        ++d->sequence;
        refreshLdStates(c, d->deviceId);
        releaseReplacedFailedDrives(c);
    } else if (op.kind == kCopyBack) {
        completeCopyBack(c, op);
    }
    // A clear leaves the drive as it was.
}

bool rebuildWithoutSource(const Controller& c, const Operation& op) {
    const Drive* d = op.kind == kRebuild ? findDrive(c, op.target) : nullptr;
    return d && !rebuildsFromData(c, d->deviceId);
}

bool abortRebuildsWithoutSource(Controller& c) {
    bool aborted = false;
    for (size_t i = 0; i < c.operations.size();) {
        Drive* d = rebuildWithoutSource(c, c.operations[i]) ? findDrive(c, c.operations[i].target) : nullptr;
        if (!d) {
            ++i;
            continue;
        }
        c.operations.erase(c.operations.begin() + static_cast<long>(i));
        leaveRowsUnrebuilt(c, *d);
        aborted = true;
    }
    return aborted;
}

void followDriveOperation(FirmwareContext& ctx, const Operation& op) {
    if (op.kind == kRebuild)
        copyBackToWaitingDrives(ctx, op.target);
    else if (op.kind == kCopyBack)
        takeOverLostRows(ctx);
}

uint32_t driveOperationAllowedOps(const Controller& c, uint32_t deviceId) {
    uint32_t word = 0;
    for (const Operation& op : c.operations) {
        if (op.kind == kRebuild && op.target == deviceId)
            word |= op.suspended ? kAllowRebuildResume : kAllowRebuildSuspend;
        if (op.kind == kCopyBack && (op.target == deviceId || op.partner == deviceId))
            word |= op.suspended ? kAllowCopyBackResume : kAllowCopyBackSuspend;
    }
    return word;
}

} // namespace emu
