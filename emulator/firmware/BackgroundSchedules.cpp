// The controller's own periodic background operations in the emulated firmware: patrol read
// (its properties, status, start, stop, suspend and resume), the schedule of automatic
// consistency checks with its status, and the drive progress record that shows which drives a
// patrol read is reading.
#include "Firmware.h"

#include <algorithm>

namespace emu {

namespace {

enum : uint32_t {
    OpPrStatus = 0x01070100,
    OpPrPropertiesRead = 0x01070200,
    OpPrPropertiesWrite = 0x01070300,
    OpPrStart = 0x01070400,
    OpPrStop = 0x01070500,
    OpPrSuspendResume = 0x01070600,
    OpCcStatus = 0x01140100,
    OpCcScheduleRead = 0x01140200,
    OpCcScheduleWrite = 0x01140300,
    OpPdProgress = 0x02060000,
};

// Firmware statuses of patrol read.
const uint8_t FwPatrolReadDisabled = 39;
const uint8_t FwNoDriveForPatrolRead = 88;

// Patrol-read properties (208 bytes).
namespace prp {
enum : size_t {
    Size = 208,
    Mode = 0x00,
    MaxConcurrent = 0x01,
    SsdEnabled = 0x02,
    CarriedFirst = 0x03,
    NextStart = 0xC4,
    Delay = 0xC8,
    CarriedTail = 0xCC,
};
}

// Consistency-check schedule (168 bytes).
namespace ccs {
enum : size_t {
    Size = 168,
    Mode = 0x00,
    CarriedHead = 0x01,
    ExcludedCount = 0x03,
    Excluded = 0x04,
    Start = 0x98,
    Delay = 0x9C,
    CarriedTail = 0xA0,
};
}

// Status record of both operations (16 bytes).
namespace st {
enum : size_t { Size = 16, Iterations = 0x00, State = 0x04, Done = 0x05 };
}

// Drive progress record (32 bytes): operations running (bit flags), one (progress, elapsed
// seconds) pair per operation, operations suspended (bit flags).
namespace pdp {
enum : size_t { Size = 32, Running = 0x00, Pairs = 0x04, Suspended = 0x10 };
}

// The drive operations the progress record shows, by the state file's operation kind: its bit
// in the running and suspended words and where its pair lies. Copyback shares the rebuild pair.
struct DriveOperationKind {
    const char* kind;
    uint32_t bit;
    size_t pair;
};
const DriveOperationKind kDriveOperations[] = {
    {"pd-rebuild", 0, 0x04},
    {"pd-clear", 2, 0x0C},
    {"pd-copyback", 3, 0x04},
    // A secure erase shares the clear's pair.
    {"pd-erase", 4, 0x0C},
};
const uint32_t kPatrolReadBit = 1;
const size_t kPatrolReadPair = 0x08;

enum : uint32_t { PrStopped = 0, PrReady = 1, PrActive = 2, PrSuspended = 3 };

// Bytes the firmware does not interpret, kept as written; none are kept while all are zero, so
// that the state file shows only what someone set.
void keepCarried(std::vector<uint32_t>& carried, const uint8_t* b, size_t first, size_t end, size_t tailFirst,
                 size_t tailEnd) {
    carried.assign(b + first, b + end);
    carried.insert(carried.end(), b + tailFirst, b + tailEnd);
    if (std::all_of(carried.begin(), carried.end(), [](uint32_t v) { return v == 0; }))
        carried.clear();
}

// The drives a patrol read reads: the online members of the arrays that logical drives use, in
// device-id order, each once.
std::vector<uint32_t> patrolReadDrives(const Controller& c) {
    std::vector<uint32_t> arrays;
    for (const LogicalDrive& l : c.config.logicalDrives)
        for (const LdSpan& s : l.spans)
            arrays.push_back(s.array);
    std::vector<uint32_t> drives;
    for (const ConfigArray& a : c.config.arrays) {
        if (std::find(arrays.begin(), arrays.end(), a.ref) == arrays.end())
            continue;
        for (uint32_t id : a.drives) {
            const Drive* d = findDrive(c, id);
            if (d && d->state == "online" && std::find(drives.begin(), drives.end(), id) == drives.end())
                drives.push_back(id);
        }
    }
    std::sort(drives.begin(), drives.end());
    return drives;
}

uint32_t windowOf(const PatrolRead& pr, size_t total) {
    return pr.maxConcurrent == 0 ? static_cast<uint32_t>(total) : pr.maxConcurrent;
}

} // namespace

// Each whole stretch of secondsPerDrive reads one window of drives; the last one ends the iteration.
bool patrolReadEndsAt(const Controller& c, uint64_t& at) {
    const PatrolRead& pr = c.patrolRead;
    if (pr.state != PrActive)
        return false;
    const size_t total = patrolReadDrives(c).size();
    const uint64_t window = std::max<uint64_t>(1, windowOf(pr, total));
    const uint64_t left = total > pr.progress ? total - pr.progress : 0;
    const uint64_t stretches = (left + window - 1) / window;
    const uint32_t perDrive = pr.secondsPerDrive == 0 ? 1 : pr.secondsPerDrive;
    // Without drives left to read it ends as soon as it started.
    at = pr.progressUpdatedAt + stretches * perDrive;
    return true;
}

bool advancePatrolRead(const Host& h, Controller& c) {
    PatrolRead& pr = c.patrolRead;
    if (pr.state != PrActive)
        return false;
    const size_t total = patrolReadDrives(c).size();
    const uint64_t now = h.clock.seconds;
    if (total == 0 || pr.progress >= total) {
        pr.state = PrReady;
        pr.progress = 0;
        ++pr.iterations;
        return true;
    }
    const uint32_t perDrive = pr.secondsPerDrive == 0 ? 1 : pr.secondsPerDrive;
    if (now <= pr.progressUpdatedAt || now - pr.progressUpdatedAt < perDrive)
        return false;
    const uint64_t stretches = (now - pr.progressUpdatedAt) / perDrive;
    // More stretches than drives end the read all the same; counting them all could overflow.
    const uint64_t done = pr.progress + std::min<uint64_t>(stretches, total) * windowOf(pr, total);
    pr.progressUpdatedAt += stretches * perDrive;
    if (done >= total) {
        pr.state = PrReady;
        pr.progress = 0;
        ++pr.iterations;
    } else {
        pr.progress = static_cast<uint32_t>(done);
    }
    return true;
}

namespace {

uint8_t answerStatus(DcmdRequest& rq, uint32_t iterations, uint32_t state, uint32_t done) {
    Record r(st::Size);
    r.put32(st::Iterations, iterations);
    r.put8(st::State, state);
    r.put8(st::Done, done);
    return answer(rq, r);
}

uint8_t readPrStatus(FirmwareContext& ctx, DcmdRequest& rq) {
    if (advancePatrolRead(ctx.host, ctx.controller))
        ctx.changed = true;
    const PatrolRead& pr = ctx.controller.patrolRead;
    return answerStatus(rq, pr.iterations, pr.state, pr.progress);
}

uint8_t readPrProperties(FirmwareContext& ctx, DcmdRequest& rq) {
    const PatrolRead& pr = ctx.controller.patrolRead;
    Record r(prp::Size);
    r.put8(prp::Mode, pr.mode);
    r.put8(prp::MaxConcurrent, pr.maxConcurrent);
    r.put8(prp::SsdEnabled, pr.ssdEnabled);
    const size_t head = prp::NextStart - prp::CarriedFirst;
    for (size_t i = 0; i < pr.carried.size() && i < head + (prp::Size - prp::CarriedTail); ++i)
        r.put8(i < head ? prp::CarriedFirst + i : prp::CarriedTail + (i - head), pr.carried[i]);
    r.put32(prp::NextStart, pr.nextStart);
    r.put32(prp::Delay, pr.delay);
    return answer(rq, r);
}

uint8_t writePrProperties(FirmwareContext& ctx, DcmdRequest& rq) {
    if (rq.length < prp::Size)
        return FwInvalidParameter;
    const uint8_t* b = rq.data;
    PatrolRead& pr = ctx.controller.patrolRead;
    pr.mode = b[prp::Mode];
    pr.maxConcurrent = b[prp::MaxConcurrent];
    pr.ssdEnabled = b[prp::SsdEnabled];
    pr.nextStart = le32(b + prp::NextStart);
    pr.delay = le32(b + prp::Delay);
    keepCarried(pr.carried, b, prp::CarriedFirst, prp::NextStart, prp::CarriedTail, prp::Size);
    ctx.changed = true;
    return FwOk;
}

uint8_t startPatrolRead(FirmwareContext& ctx, DcmdRequest&) {
    Controller& c = ctx.controller;
    if (advancePatrolRead(ctx.host, c))
        ctx.changed = true;
    PatrolRead& pr = c.patrolRead;
    if (pr.mode == 2)
        return FwPatrolReadDisabled;
    if (patrolReadDrives(c).empty())
        return FwNoDriveForPatrolRead;
    if (pr.state == PrActive || pr.state == PrSuspended)
        return FwOk;
    pr.state = PrActive;
    pr.progress = 0;
    pr.progressUpdatedAt = ctx.host.clock.seconds;
    ctx.changed = true;
    return FwOk;
}

uint8_t stopPatrolRead(FirmwareContext& ctx, DcmdRequest&) {
    PatrolRead& pr = ctx.controller.patrolRead;
    if (pr.mode == 2)
        return FwPatrolReadDisabled;
    pr.state = PrStopped;
    pr.progress = 0;
    ctx.changed = true;
    return FwOk;
}

// Mailbox byte 0: 0 suspend, 1 resume. Only a running read can be suspended and only a suspended
// one resumed; a resumed read goes on from the drives it had done.
uint8_t suspendResumePatrolRead(FirmwareContext& ctx, DcmdRequest& rq) {
    Controller& c = ctx.controller;
    if (advancePatrolRead(ctx.host, c))
        ctx.changed = true;
    PatrolRead& pr = c.patrolRead;
    if (rq.mailbox[0] == 0 && pr.state == PrActive) {
        pr.state = PrSuspended;
    } else if (rq.mailbox[0] == 1 && pr.state == PrSuspended) {
        pr.state = PrActive;
        pr.progressUpdatedAt = ctx.host.clock.seconds;
    } else {
        return FwInvalidParameter;
    }
    ctx.changed = true;
    return FwOk;
}

uint8_t readCcStatus(FirmwareContext& ctx, DcmdRequest& rq) {
    const CcSchedule& s = ctx.controller.ccSchedule;
    return answerStatus(rq, s.iterations, s.state, s.progress);
}

uint8_t readCcSchedule(FirmwareContext& ctx, DcmdRequest& rq) {
    const CcSchedule& s = ctx.controller.ccSchedule;
    Record r(ccs::Size);
    r.put8(ccs::Mode, s.mode);
    const size_t n = std::min(s.excludedTargets.size(), kCcScheduleMaxExcluded);
    r.put8(ccs::ExcludedCount, n);
    for (size_t i = 0; i < n; ++i)
        r.put16(ccs::Excluded + 2 * i, s.excludedTargets[i]);
    r.put32(ccs::Start, s.start);
    r.put32(ccs::Delay, s.delay);
    const size_t head = ccs::ExcludedCount - ccs::CarriedHead;
    for (size_t i = 0; i < s.carried.size() && i < head + (ccs::Size - ccs::CarriedTail); ++i)
        r.put8(i < head ? ccs::CarriedHead + i : ccs::CarriedTail + (i - head), s.carried[i]);
    return answer(rq, r);
}

// The excluded ids are kept as sent; a count beyond what the record holds is refused.
uint8_t writeCcSchedule(FirmwareContext& ctx, DcmdRequest& rq) {
    if (rq.length < ccs::Size)
        return FwInvalidParameter;
    const uint8_t* b = rq.data;
    const size_t n = b[ccs::ExcludedCount];
    if (n > kCcScheduleMaxExcluded)
        return FwInvalidParameter;
    CcSchedule& s = ctx.controller.ccSchedule;
    s.mode = b[ccs::Mode];
    s.excludedTargets.clear();
    for (size_t i = 0; i < n; ++i)
        s.excludedTargets.push_back(le16(b + ccs::Excluded + 2 * i));
    s.start = le32(b + ccs::Start);
    s.delay = le32(b + ccs::Delay);
    keepCarried(s.carried, b, ccs::CarriedHead, ccs::ExcludedCount, ccs::CarriedTail, ccs::Size);
    ctx.changed = true;
    return FwOk;
}

uint8_t readPdProgress(FirmwareContext& ctx, DcmdRequest& rq) {
    Controller& c = ctx.controller;
    const uint32_t deviceId = le16(rq.mailbox);
    if (!findDrive(c, deviceId))
        return FwDeviceNotFound;
    if (advancePatrolRead(ctx.host, c))
        ctx.changed = true;
    return answer(rq, pdProgressRecord(ctx.host, c, deviceId));
}

const DcmdRow kScheduleCommands[] = {
    {OpPrStatus, Transfer::ToHost, readPrStatus},
    {OpPrPropertiesRead, Transfer::ToHost, readPrProperties},
    {OpPrPropertiesWrite, Transfer::FromHost, writePrProperties},
    {OpPrStart, Transfer::None, startPatrolRead},
    {OpPrStop, Transfer::None, stopPatrolRead},
    {OpPrSuspendResume, Transfer::None, suspendResumePatrolRead},
    {OpCcStatus, Transfer::ToHost, readCcStatus},
    {OpCcScheduleRead, Transfer::ToHost, readCcSchedule},
    {OpCcScheduleWrite, Transfer::FromHost, writeCcSchedule},
    {OpPdProgress, Transfer::ToHost, readPdProgress},
};
DcmdTableRegistration registerScheduleCommands(kScheduleCommands,
                                               sizeof kScheduleCommands / sizeof kScheduleCommands[0]);

} // namespace

Record pdProgressRecord(const Host& h, const Controller& c, uint32_t deviceId) {
    Record r(pdp::Size);
    uint32_t running = 0, suspended = 0;
    for (const Operation& op : c.operations) {
        // A copyback shows on both of its drives.
        if (op.target != deviceId && !(op.kind == "pd-copyback" && op.partner == deviceId))
            continue;
        for (const DriveOperationKind& k : kDriveOperations) {
            if (op.kind != k.kind)
                continue;
            const uint64_t elapsed = operationRunningSeconds(h, op);
            running |= 1u << k.bit;
            if (op.suspended)
                suspended |= 1u << k.bit;
            r.put16(k.pair, operationProgress(h, op));
            r.put16(k.pair + 2, elapsed > 0xFFFF ? 0xFFFF : elapsed);
        }
    }
    // A patrol read shows on the window of drives it is reading (the drives after those done).
    const PatrolRead& pr = c.patrolRead;
    if (pr.state == PrActive || pr.state == PrSuspended) {
        const std::vector<uint32_t> drives = patrolReadDrives(c);
        const size_t first = pr.progress, last = first + windowOf(pr, drives.size());
        for (size_t i = first; i < last && i < drives.size(); ++i) {
            if (drives[i] != deviceId)
                continue;
            running |= 1u << kPatrolReadBit;
            if (pr.state == PrSuspended)
                suspended |= 1u << kPatrolReadBit;
            const uint64_t elapsed = h.clock.seconds > pr.progressUpdatedAt ? h.clock.seconds - pr.progressUpdatedAt
                                                                            : 0;
            const uint32_t perDrive = pr.secondsPerDrive == 0 ? 1 : pr.secondsPerDrive;
            r.put16(kPatrolReadPair,
                    pr.state == PrSuspended ? 0 : std::min<uint64_t>(0xFFFF, elapsed * 0xFFFF / perDrive));
            r.put16(kPatrolReadPair + 2, std::min<uint64_t>(0xFFFF, elapsed));
        }
    }
    r.put32(pdp::Running, running);
    r.put32(pdp::Suspended, suspended);
    return r;
}

} // namespace emu
