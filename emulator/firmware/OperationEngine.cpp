// The operation engine of the emulated firmware: long operations run on the virtual clock. Their
// progress is computed from the clock on every read and their completion is applied the next
// time the firmware is asked anything, so nothing has to run between two commands. Further kinds
// add a row to kKinds with their own effect. The drive operations (rebuild, clear, copyback; their
// requests in DriveOperations.cpp) and the secure erase of drives run here too, on the device id.
#include "Firmware.h"

#include "emulator/ConfigBuilder.h"

#include <algorithm>
#include <initializer_list>

namespace emu {

namespace {

enum : uint32_t {
    OpCheckStart = 0x03050100,
    OpCheckStop = 0x03050200,
    OpInitStart = 0x03060100,
    OpInitStop = 0x03060200,
    OpBgSuspendResume = 0x03120200,
    OpPdEraseStart = 0x020F0100,
    OpPdEraseStop = 0x020F0200,
    OpLdEraseStart = 0x03130100,
    OpLdEraseStop = 0x03130200,
    OpReconstruct = 0x03070100,
};

// Secure erase: of a drive (by device id), of a logical drive, and of a logical drive that goes
// when its erase ends (the DeleteVd flag of the start request).
const char* const kPdErase = "pd-erase";
const char* const kLdErase = "ld-erase";
const char* const kLdEraseDeleting = "ld-erase-deletevd";
// Erase requests: mode at mailbox byte 4 (0 simple, 1 normal, 2 thorough), the two patterns at
// 5 and 6, the DeleteVd flag of a logical drive's erase at 7.
namespace erase {
enum : size_t { Mode = 4, DeleteVd = 7 };
const uint8_t kMaxMode = 2;
// A simple erase takes a minute of the clock, normal three, thorough five.
inline uint64_t secondsFor(uint8_t mode) { return 60 * (1 + 2 * static_cast<uint64_t>(mode)); }
} // namespace erase
const uint32_t kAllowedSecureErase = 1u << 21;
const uint32_t kDriveEraseAllowed = 1u << 24, kDriveEraseAbortAllowed = 1u << 25;

const size_t kReconstructionRecord = 136;

// Firmware statuses of refused operation requests: a conflicting operation runs, or the drive
// forbids it; nothing runs to stop.
enum : uint8_t {
    FwOperationNotPossible = FwDeviceWrongState,
    FwNothingRunning = 0x09,
};

// The allowed-operations bits that follow the running state: suspend and resume of a check or a
// background initialisation.
const uint32_t kAllowedSuspend = 1u << 17, kAllowedResume = 1u << 18, kAllowedCheck = 1u << 2;
const uint32_t kAllowedReconstruction = 1u << 4, kHasMirror = 1u << 16;

typedef void (*Completion)(Controller& c, const Operation& op);

void leaveConsistent(Controller& c, const Operation& op) {
    for (LogicalDrive& l : c.config.logicalDrives)
        if (l.targetId == op.target)
            l.consistent = true;
}

// An erased drive is unconfigured good as it was; an erased logical drive stays configured.
void eraseEnded(Controller&, const Operation&) {}

void deleteErasedLd(Controller& c, const Operation& op) { removeLogicalDrive(c, op.target); }

struct Kind {
    const char* name;
    uint64_t defaultSeconds;
    Completion complete; // null: the operation stays at its end until something else ends it
};

// A reconstruction the host started completes with its plan; one set up in the state has none
// and stays at its end.
void completeReconstruction(Controller& c, const Operation& op) { applyReconstruction(c, op); }

const Kind kKinds[] = {
    {"ld-check", 60, leaveConsistent},
    {"ld-bgi", 60, leaveConsistent},
    {"ld-init", 60, leaveConsistent},
    {"ld-recon", 120, completeReconstruction},
    {"pd-rebuild", 180, completeDriveOperation},
    {"pd-clear", 180, completeDriveOperation},
    {"pd-copyback", 180, completeDriveOperation},
    {kPdErase, 60, eraseEnded},
    {kLdErase, 60, eraseEnded},
    {kLdEraseDeleting, 60, deleteErasedLd},
};

bool completes(const Kind& k, const Operation& op) {
    return k.complete && (k.complete != completeReconstruction || op.reconstruction.planned);
}

const Kind* kindOf(const Operation& op) {
    for (const Kind& k : kKinds)
        if (op.kind == k.name)
            return &k;
    return nullptr;
}

bool runsOn(const Controller& c, uint32_t target) {
    return std::any_of(c.operations.begin(), c.operations.end(),
                       [&](const Operation& op) { return op.target == target && op.kind.compare(0, 3, "ld-") == 0; });
}

uint32_t targetOf(const DcmdRequest& rq) { return rq.mailbox[0]; }
uint8_t valueOf(const DcmdRequest& rq) { return rq.mailbox[4]; }

void start(FirmwareContext& ctx, const char* kind, uint32_t target) { startOperation(ctx, kind, target); }

// Why a check cannot compare L's data against its redundancy: its level has none, it is offline,
// or it lost a member it needed.
uint8_t redundancyRefusal(const LogicalDrive& l) {
    if (keepsRedundancy(l))
        return FwOk;
    return l.raidLevel == 0 ? FwLevelNotPossible : l.state == "offline" ? FwLdOffline : FwLdNotOptimal;
}

uint8_t startCheck(FirmwareContext& ctx, DcmdRequest& rq) {
    LogicalDrive* l = findLogicalDrive(ctx.controller, targetOf(rq));
    if (!l)
        return FwDeviceNotFound;
    uint8_t refusal = redundancyRefusal(*l);
    if (refusal != FwOk)
        return refusal;
    if (runsOn(ctx.controller, l->targetId) || !(ldAllowedOperations(ctx.controller, *l) & kAllowedCheck))
        return FwOperationNotPossible;
    start(ctx, "ld-check", l->targetId);
    return FwOk;
}

// The operation of the first of KINDS that runs on logical drive TARGET: one request serves
// operations of more than one kind.
Operation* runningOneOf(Controller& c, std::initializer_list<const char*> kinds, uint32_t target) {
    for (const char* kind : kinds)
        if (Operation* op = findOperation(c, kind, target))
            return op;
    return nullptr;
}

uint8_t stopLdOperation(FirmwareContext& ctx, DcmdRequest& rq, std::initializer_list<const char*> kinds) {
    Controller& c = ctx.controller;
    if (!findLogicalDrive(c, targetOf(rq)))
        return FwDeviceNotFound;
    Operation* op = runningOneOf(c, kinds, targetOf(rq));
    if (!op)
        return FwNothingRunning;
    removeOperation(c, op);
    ctx.changed = true;
    return FwOk;
}

// Stops a check, or a background initialisation, which the firmware ends with the same request.
uint8_t stopCheck(FirmwareContext& ctx, DcmdRequest& rq) { return stopLdOperation(ctx, rq, {"ld-check", "ld-bgi"}); }

// A full initialisation runs on the clock; a fast one only clears the start of the drive and is
// done at once. Either leaves the drive consistent.
uint8_t startInit(FirmwareContext& ctx, DcmdRequest& rq) {
    LogicalDrive* l = findLogicalDrive(ctx.controller, targetOf(rq));
    if (!l)
        return FwDeviceNotFound;
    if (runsOn(ctx.controller, l->targetId))
        return FwOperationNotPossible;
    if (valueOf(rq) == 1) {
        start(ctx, "ld-init", l->targetId);
    } else {
        l->consistent = true;
        logOperationEvent(ctx.host, ctx.controller, "ld-init", l->targetId, PhaseStarted);
        logOperationEvent(ctx.host, ctx.controller, "ld-init", l->targetId, PhaseCompleted);
        ctx.changed = true;
    }
    return FwOk;
}

uint8_t stopInit(FirmwareContext& ctx, DcmdRequest& rq) { return stopLdOperation(ctx, rq, {"ld-init"}); }

// Value 0 suspends, 1 resumes the check or background initialisation of the drive.
uint8_t suspendResumeBg(FirmwareContext& ctx, DcmdRequest& rq) {
    Controller& c = ctx.controller;
    LogicalDrive* l = findLogicalDrive(c, targetOf(rq));
    if (!l)
        return FwDeviceNotFound;
    bool resume = valueOf(rq) == 1;
    if (valueOf(rq) > 1)
        return FwInvalidParameter;
    Operation* op = runningOneOf(c, {"ld-check", "ld-bgi"}, l->targetId);
    if (!op)
        return FwNothingRunning;
    if (!suspendOperation(ctx, *op, !resume))
        return FwOperationNotPossible;
    return FwOk;
}

bool driveErasable(const Controller& c, const Drive& d) {
    return d.state == "unconfigured-good" && !d.foreign && !driveInConfiguration(c, d.deviceId);
}

uint8_t startDriveErase(FirmwareContext& ctx, DcmdRequest& rq) {
    Controller& c = ctx.controller;
    Drive* d = findDrive(c, le16(rq.mailbox));
    if (!d)
        return FwDeviceNotFound;
    // A reference from before a change of the drive names a drive that is no more.
    if (d->sequence != le16(rq.mailbox + 2) || rq.mailbox[erase::Mode] > erase::kMaxMode)
        return FwInvalidParameter;
    if (!driveErasable(c, *d) || findOperation(c, kPdErase, d->deviceId))
        return FwOperationNotPossible;
    start(ctx, kPdErase, d->deviceId);
    c.operations.back().duration = erase::secondsFor(rq.mailbox[erase::Mode]);
    return FwOk;
}

uint8_t stopDriveErase(FirmwareContext& ctx, DcmdRequest& rq) {
    Controller& c = ctx.controller;
    Drive* d = findDrive(c, le16(rq.mailbox));
    if (!d)
        return FwDeviceNotFound;
    Operation* op = findOperation(c, kPdErase, d->deviceId);
    if (!op)
        return FwNothingRunning;
    removeOperation(c, op);
    ctx.changed = true;
    return FwOk;
}

uint8_t startLdErase(FirmwareContext& ctx, DcmdRequest& rq) {
    Controller& c = ctx.controller;
    LogicalDrive* l = findLogicalDrive(c, targetOf(rq));
    if (!l)
        return FwDeviceNotFound;
    if (rq.mailbox[erase::Mode] > erase::kMaxMode)
        return FwInvalidParameter;
    if (l->state == "offline" || !(ldAllowedOperations(c, *l) & kAllowedSecureErase) || runsOn(c, l->targetId))
        return FwOperationNotPossible;
    start(ctx, rq.mailbox[erase::DeleteVd] ? kLdEraseDeleting : kLdErase, l->targetId);
    c.operations.back().duration = erase::secondsFor(rq.mailbox[erase::Mode]);
    return FwOk;
}

uint8_t stopLdErase(FirmwareContext& ctx, DcmdRequest& rq) {
    return stopLdOperation(ctx, rq, {kLdErase, kLdEraseDeleting});
}

// A change of level or of member drives, or a growth into the array's free space (mode 0 with a
// share). A growth of a further span of a spanned drive joins the growth that runs on it.
uint8_t startReconstruction(FirmwareContext& ctx, DcmdRequest& rq) {
    Controller& c = ctx.controller;
    if (!rq.data || rq.length < kReconstructionRecord)
        return FwInvalidParameter;
    LogicalDrive* l = findLogicalDrive(c, targetOf(rq));
    if (!l)
        return FwDeviceNotFound;
    // Every member's data moves: a logical drive that lost one has none to move for it.
    if (l->state != "optimal")
        return l->state == "offline" ? FwLdOffline : FwLdNotOptimal;
    if (!(ldAllowedOperations(c, *l) & kAllowedReconstruction))
        return FwOperationNotPossible;
    ReconstructionPlan plan;
    uint8_t status = planReconstruction(c, *l, rq.data, plan);
    if (status != FwOk)
        return status;
    Operation* running = findOperation(c, "ld-recon", l->targetId);
    if (running && running->reconstruction.planned && running->reconstruction.percent == plan.percent &&
        plan.percent > 0 && !plan.arrays.empty() &&
        std::find(running->reconstruction.arrays.begin(), running->reconstruction.arrays.end(), plan.arrays[0]) ==
            running->reconstruction.arrays.end()) {
        running->reconstruction.arrays.push_back(plan.arrays[0]);
        ctx.changed = true;
        return FwOk;
    }
    if (runsOn(c, l->targetId))
        return FwOperationNotPossible;
    start(ctx, "ld-recon", l->targetId);
    c.operations.back().reconstruction = plan;
    return FwOk;
}

const DcmdRow kEngineCommands[] = {
    {OpReconstruct, Transfer::FromHost, startReconstruction},
    {OpCheckStart, Transfer::None, startCheck},
    {OpCheckStop, Transfer::None, stopCheck},
    {OpInitStart, Transfer::None, startInit},
    {OpInitStop, Transfer::None, stopInit},
    {OpBgSuspendResume, Transfer::None, suspendResumeBg},
    {OpPdEraseStart, Transfer::None, startDriveErase},
    {OpPdEraseStop, Transfer::None, stopDriveErase},
    {OpLdEraseStart, Transfer::None, startLdErase},
    {OpLdEraseStop, Transfer::None, stopLdErase},
};
DcmdTableRegistration registerEngineCommands(kEngineCommands, sizeof kEngineCommands / sizeof kEngineCommands[0]);

} // namespace

Operation* findOperation(Controller& c, const char* kind, uint32_t target) {
    for (Operation& op : c.operations)
        if (op.kind == kind && op.target == target)
            return &op;
    return nullptr;
}

void removeOperation(Controller& c, const Operation* op) {
    c.operations.erase(c.operations.begin() + (op - c.operations.data()));
}

Operation& startOperation(FirmwareContext& ctx, const char* kind, uint32_t target, uint64_t duration) {
    Operation op;
    op.kind = kind;
    op.target = target;
    op.startedAt = ctx.host.clock.seconds;
    op.duration = duration;
    ctx.controller.operations.push_back(op);
    ctx.changed = true;
    return ctx.controller.operations.back();
}

bool suspendOperation(FirmwareContext& ctx, Operation& op, bool suspend) {
    if (op.suspended == suspend)
        return false;
    uint64_t now = ctx.host.clock.seconds;
    if (!suspend) {
        op.suspendedSeconds += now > op.suspendedAt ? now - op.suspendedAt : 0;
        op.suspended = false;
    } else {
        op.suspended = true;
        op.suspendedAt = now;
    }
    ctx.changed = true;
    return true;
}

uint64_t operationRunningSeconds(const Host& h, const Operation& op) {
    uint64_t now = h.clock.seconds;
    uint64_t end = op.suspended && op.suspendedAt < now ? op.suspendedAt : now;
    uint64_t span = end > op.startedAt ? end - op.startedAt : 0;
    return span > op.suspendedSeconds ? span - op.suspendedSeconds : 0;
}

uint32_t operationProgress(const Host& h, const Operation& op) {
    const Kind* k = kindOf(op);
    uint64_t duration = op.duration != 0 ? op.duration : (k ? k->defaultSeconds : 60);
    uint64_t start = op.progress > 0xFFFF ? 0xFFFF : op.progress;
    uint64_t running = operationRunningSeconds(h, op);
    // No product of two state values may wrap: a run past its duration is simply complete.
    uint64_t gained = running >= duration      ? 0xFFFFull
                      : running < (1ull << 47) ? running * 0xFFFFull / duration
                                               : running / (duration / 0xFFFFull);
    return static_cast<uint32_t>(std::min<uint64_t>(0xFFFF, start + gained));
}

namespace {

bool ldOperationStranded(const Controller& c, const Operation& op) {
    const LogicalDrive* l = op.kind.compare(0, 3, "ld-") == 0 ? findLogicalDrive(c, op.target) : nullptr;
    return l && !ldOperationCanRun(*l, op.kind);
}

// What endStrandedOperations would end: an operation that lost what it works from on its
// logical drive, or a rebuild whose logical drive lost the copy it rebuilds from.
bool cannotGoOn(const Controller& c, const Operation& op) {
    return ldOperationStranded(c, op) || rebuildWithoutSource(c, op);
}

} // namespace

bool endStrandedOperations(Controller& c) {
    const bool rebuildsAborted = abortRebuildsWithoutSource(c);
    const size_t before = c.operations.size();
    c.operations.erase(std::remove_if(c.operations.begin(), c.operations.end(),
                                      [&](const Operation& op) { return ldOperationStranded(c, op); }),
                       c.operations.end());
    return rebuildsAborted || c.operations.size() != before;
}

namespace {

// The virtual second at which OP, left to run, reaches its end: the least running time whose
// progress is complete, after its start and its pauses.
uint64_t operationEndsAt(const Host& h, const Operation& op) {
    const Kind* k = kindOf(op);
    const uint64_t duration = op.duration != 0 ? op.duration : (k ? k->defaultSeconds : 60);
    const uint64_t need = 0xFFFF - std::min<uint64_t>(op.progress, 0xFFFF);
    uint64_t running = duration;
    if (duration < (1ull << 47))
        running = std::min(duration, (need * duration + 0xFFFE) / 0xFFFF);
    const uint64_t at = op.startedAt + op.suspendedSeconds + running;
    // Whatever rounding the long-duration arithmetic does, the end is never later than now.
    return at < h.clock.seconds ? at : h.clock.seconds;
}

// What the clock can end: a long operation (by its index), the patrol read, the learn cycle.
enum class Ends { Operation, PatrolRead, LearnCycle };
struct Ending {
    Ends what;
    size_t index;
    uint64_t at;
};

// The first of what has ended by now; the operations come first among those ending together.
bool firstEnded(const Host& h, const Controller& c, Ending& first) {
    bool found = false;
    const uint64_t now = h.clock.seconds;
    auto consider = [&](Ends what, size_t index, uint64_t at) {
        if (!found || at < first.at) {
            first = Ending{what, index, at};
            found = true;
        }
    };
    for (size_t i = 0; i < c.operations.size(); ++i) {
        const Operation& op = c.operations[i];
        const Kind* k = kindOf(op);
        if (k && completes(*k, op) && operationProgress(h, op) >= 0xFFFF)
            consider(Ends::Operation, i, operationEndsAt(h, op));
    }
    uint64_t at = 0;
    if (patrolReadEndsAt(c, at) && at <= now)
        consider(Ends::PatrolRead, 0, at);
    if (c.battery.learnEndsAt != 0 && c.battery.learnEndsAt <= now)
        consider(Ends::LearnCycle, 0, c.battery.learnEndsAt);
    return found;
}

void endOne(Host& h, Controller& c, const Ending& e) {
    if (e.what == Ends::PatrolRead) {
        advancePatrolRead(h, c);
    } else if (e.what == Ends::LearnCycle) {
        endLearnCycle(c);
    } else {
        const Operation op = c.operations[e.index];
        c.operations.erase(c.operations.begin() + e.index);
        kindOf(op)->complete(c, op);
        FirmwareContext ctx{h, c, false};
        followDriveOperation(ctx, op);
    }
}

} // namespace

bool settleOperations(Host& h, Controller& c) {
    const uint64_t now = h.clock.seconds;
    // Every command settles every controller, and a snapshot copies all of a controller's drives:
    // one is taken only where something ends, so that a command's cost does not grow with the
    // drives of controllers where nothing did.
    bool changed = false;
    if (std::any_of(c.operations.begin(), c.operations.end(), [&](const Operation& op) { return cannotGoOn(c, op); })) {
        const EventSnapshot before = takeEventSnapshot(c);
        changed = endStrandedOperations(c);
        logChangesSince(h, c, before);
    }
    Ending e = {};
    while (firstEnded(h, c, e)) {
        // The clock stands at the end while it is applied, so that its events, and anything
        // it starts, carry the time it ended rather than the time someone next looked.
        h.clock.seconds = e.at;
        const EventSnapshot before = takeEventSnapshot(c);
        endOne(h, c, e);
        logChangesSince(h, c, before);
        // The cache goes back to write back once the learn cycle is over, and is logged after it.
        if (e.what == Ends::LearnCycle) {
            FirmwareContext ctx{h, c, false};
            followBattery(ctx);
        }
        h.clock.seconds = now;
        changed = true;
    }
    return changed;
}

uint32_t ldAllowedOperations(const Controller& c, const LogicalDrive& l) {
    // The security side decides the make-secure bit; the running operations decide these two.
    uint32_t word = ldAllowedOps(c, l) & ~(kAllowedSuspend | kAllowedResume);
    if (!keepsRedundancy(l))
        word &= ~kAllowedCheck;
    if (l.state != "optimal")
        word &= ~kAllowedReconstruction;
    for (const Operation& op : c.operations)
        if (op.target == l.targetId && (op.kind == "ld-check" || op.kind == "ld-bgi"))
            word |= op.suspended ? kAllowedResume : kAllowedSuspend;
    if (findMirror(c, l.targetId))
        word |= kHasMirror;
    return word;
}

uint32_t driveEraseAllowedOps(const Controller& c, const Drive& d) {
    bool running = std::any_of(c.operations.begin(), c.operations.end(),
                               [&](const Operation& op) { return op.kind == kPdErase && op.target == d.deviceId; });
    if (running)
        return kDriveEraseAbortAllowed;
    return driveErasable(c, d) ? kDriveEraseAllowed : 0;
}

bool isLdErase(const Operation& op) { return op.kind == kLdErase || op.kind == kLdEraseDeleting; }

} // namespace emu
