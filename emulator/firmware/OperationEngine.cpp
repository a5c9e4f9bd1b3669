// The operation engine of the emulated firmware: long operations run on the virtual clock. Their
// progress is computed from the clock on every read and their completion is applied the next
// time the firmware is asked anything, so nothing has to run between two commands. Further kinds
// (secure erase, drive operations) add a row to kKinds with their own effect.
#include "Firmware.h"

#include <algorithm>

namespace emu {

namespace {

enum : uint32_t {
    OpCheckStart = 0x03050100,
    OpCheckStop = 0x03050200,
    OpInitStart = 0x03060100,
    OpInitStop = 0x03060200,
    OpBgSuspendResume = 0x03120200,
    OpReconstruct = 0x03070100,
};

const size_t kReconstructionRecord = 136;

// Firmware statuses of refused operation requests.
enum : uint8_t {
    FwOperationNotPossible = 0x32, // a conflicting operation runs, or the drive forbids it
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

Operation* findOperation(Controller& c, const char* kind, uint32_t target) {
    for (Operation& op : c.operations)
        if (op.kind == kind && op.target == target)
            return &op;
    return nullptr;
}

bool runsOn(const Controller& c, uint32_t target) {
    return std::any_of(c.operations.begin(), c.operations.end(),
                       [&](const Operation& op) { return op.target == target && op.kind.compare(0, 3, "ld-") == 0; });
}

void removeOperation(Controller& c, const Operation* op) {
    c.operations.erase(c.operations.begin() + (op - c.operations.data()));
}

uint32_t targetOf(const DcmdRequest& rq) { return rq.mailbox[0]; }
uint8_t valueOf(const DcmdRequest& rq) { return rq.mailbox[4]; }

void start(FirmwareContext& ctx, const char* kind, uint32_t target) {
    Operation op;
    op.kind = kind;
    op.target = target;
    op.startedAt = ctx.host.clock.seconds;
    ctx.controller.operations.push_back(op);
    ctx.changed = true;
}

uint8_t startCheck(FirmwareContext& ctx, DcmdRequest& rq) {
    LogicalDrive* l = findLogicalDrive(ctx.controller, targetOf(rq));
    if (!l)
        return FwDeviceNotFound;
    if (runsOn(ctx.controller, l->targetId) || !(l->allowedOps & kAllowedCheck))
        return FwOperationNotPossible;
    start(ctx, "ld-check", l->targetId);
    return FwOk;
}

// Stops a check, or a background initialisation, which the firmware ends with the same request.
uint8_t stopCheck(FirmwareContext& ctx, DcmdRequest& rq) {
    Controller& c = ctx.controller;
    if (!findLogicalDrive(c, targetOf(rq)))
        return FwDeviceNotFound;
    Operation* op = findOperation(c, "ld-check", targetOf(rq));
    if (!op)
        op = findOperation(c, "ld-bgi", targetOf(rq));
    if (!op)
        return FwNothingRunning;
    removeOperation(c, op);
    ctx.changed = true;
    return FwOk;
}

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
        ctx.changed = true;
    }
    return FwOk;
}

uint8_t stopInit(FirmwareContext& ctx, DcmdRequest& rq) {
    Controller& c = ctx.controller;
    if (!findLogicalDrive(c, targetOf(rq)))
        return FwDeviceNotFound;
    Operation* op = findOperation(c, "ld-init", targetOf(rq));
    if (!op)
        return FwNothingRunning;
    removeOperation(c, op);
    ctx.changed = true;
    return FwOk;
}

// Value 0 suspends, 1 resumes the check or background initialisation of the drive.
uint8_t suspendResumeBg(FirmwareContext& ctx, DcmdRequest& rq) {
    Controller& c = ctx.controller;
    LogicalDrive* l = findLogicalDrive(c, targetOf(rq));
    if (!l)
        return FwDeviceNotFound;
    bool resume = valueOf(rq) == 1;
    if (valueOf(rq) > 1)
        return FwInvalidParameter;
    Operation* op = findOperation(c, "ld-check", l->targetId);
    if (!op)
        op = findOperation(c, "ld-bgi", l->targetId);
    if (!op)
        return FwNothingRunning;
    if (op->suspended == !resume)
        return FwOperationNotPossible;
    uint64_t now = ctx.host.clock.seconds;
    if (resume) {
        op->suspendedSeconds += now > op->suspendedAt ? now - op->suspendedAt : 0;
        op->suspended = false;
    } else {
        op->suspended = true;
        op->suspendedAt = now;
    }
    ctx.changed = true;
    return FwOk;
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
};
DcmdTableRegistration registerEngineCommands(kEngineCommands, sizeof kEngineCommands / sizeof kEngineCommands[0]);

} // namespace

LogicalDrive* findLogicalDrive(Controller& c, uint32_t targetId) {
    for (LogicalDrive& l : c.config.logicalDrives)
        if (l.targetId == targetId)
            return &l;
    return nullptr;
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
    uint64_t gained = running >= duration          ? 0xFFFFull
                      : running < (1ull << 47)     ? running * 0xFFFFull / duration
                                                   : running / (duration / 0xFFFFull);
    return static_cast<uint32_t>(std::min<uint64_t>(0xFFFF, start + gained));
}

bool settleOperations(const Host& h, Controller& c) {
    bool changed = false;
    for (size_t i = 0; i < c.operations.size();) {
        Operation op = c.operations[i];
        const Kind* k = kindOf(op);
        if (k && completes(*k, op) && operationProgress(h, op) >= 0xFFFF) {
            c.operations.erase(c.operations.begin() + i);
            k->complete(c, op);
            changed = true;
            continue;
        }
        ++i;
    }
    return changed;
}

uint32_t ldAllowedOperations(const Controller& c, const LogicalDrive& l) {
    // The security side decides the make-secure bit; the running operations decide these two.
    uint32_t word = ldAllowedOps(c, l) & ~(kAllowedSuspend | kAllowedResume);
    for (const Operation& op : c.operations)
        if (op.target == l.targetId && (op.kind == "ld-check" || op.kind == "ld-bgi"))
            word |= op.suspended ? kAllowedResume : kAllowedSuspend;
    if (findMirror(c, l.targetId))
        word |= kHasMirror;
    return word;
}

} // namespace emu
