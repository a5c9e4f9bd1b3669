// Logical-drive commands of the emulated firmware: the allowed-operations word, the progress
// record, the SSD-cache association list and the reserved target ids.
#include "Firmware.h"

namespace emu {

namespace {

enum : uint32_t {
    OpReservedTargetIds = 0x03010100,
    OpProgress = 0x03080000,
    OpLdAllowedOps = 0x030B0000,
    OpCacheAssociations = 0x03100200,
};

// The target ids kept for snapshots (query 1) and for every reserving feature (query 2): the
// emulated firmware keeps one list for both.
const uint8_t kSnapshotTargetIdsQuery = 1, kReservedTargetIdsQuery = 2;
const uint8_t kWholeAssociationList = 0;

// Progress record (36 bytes): active bits, then one (progress, elapsed seconds) pair per
// operation in bit order.
namespace prog {
enum : size_t { Size = 36, Active = 0x00, Pairs = 0x04, PairSize = 4, Suspended = 0x18 };
}
const char* const kLdOperationKinds[] = {"ld-check", "ld-bgi", "ld-init", "ld-recon"};
const uint32_t kLdEraseBit = 4;

// Target-id list: the bytes the header and the entries take at 0, the count at 4, one target
// id per entry from 0x0B, in units of 12 bytes.
namespace tl {
enum : size_t { Unit = 12, Size = 0x00, Count = 0x04, Targets = 0x0B };
}

uint8_t answerTargetList(DcmdRequest& rq, const std::vector<uint32_t>& targets) {
    size_t n = targets.size();
    Record r(n == 0 ? tl::Unit : n * tl::Unit);
    r.put32(tl::Size, tl::Targets + n);
    r.put32(tl::Count, n);
    for (size_t i = 0; i < n; ++i)
        r.put8(tl::Targets + i, targets[i]);
    return answer(rq, r);
}

uint8_t readLdAllowedOps(FirmwareContext& ctx, DcmdRequest& rq) {
    const LogicalDrive* l = findLogicalDrive(ctx.controller, rq.mailbox[0]);
    if (!l)
        return FwDeviceNotFound;
    Record r(4);
    r.put32(0, ldAllowedOperations(ctx.controller, *l));
    return answer(rq, r);
}

uint8_t readProgress(FirmwareContext& ctx, DcmdRequest& rq) {
    if (!findLogicalDrive(ctx.controller, rq.mailbox[0]))
        return FwDeviceNotFound;
    return answer(rq, ldProgressRecord(ctx.host, ctx.controller, rq.mailbox[0]));
}

// For an SSD caching volume the drives it caches; for any other drive, and for selector 0 even
// without a logical drive 0, the controller's whole list: every drive some volume caches.
uint8_t readCacheAssociations(FirmwareContext& ctx, DcmdRequest& rq) {
    const Controller& c = ctx.controller;
    const LogicalDrive* l = findLogicalDrive(c, rq.mailbox[0]);
    if (!l && rq.mailbox[0] != kWholeAssociationList)
        return FwDeviceNotFound;
    std::vector<uint32_t> targets;
    for (const LogicalDrive& cache : c.config.logicalDrives)
        if (cache.sscd && (!l || !l->sscd || &cache == l))
            for (uint32_t t : cache.cachedTargets)
                if (findLogicalDrive(c, t))
                    targets.push_back(t);
    return answerTargetList(rq, targets);
}

uint8_t readReservedTargetIds(FirmwareContext& ctx, DcmdRequest& rq) {
    if (rq.mailbox[0] != kReservedTargetIdsQuery && rq.mailbox[0] != kSnapshotTargetIdsQuery)
        return FwInvalidParameter;
    return answerTargetList(rq, ctx.controller.reservedTargetIds);
}

const DcmdRow kLdCommands[] = {
    {OpReservedTargetIds, Transfer::ToHost, readReservedTargetIds},
    {OpProgress, Transfer::ToHost, readProgress},
    {OpLdAllowedOps, Transfer::ToHost, readLdAllowedOps},
    {OpCacheAssociations, Transfer::ToHost, readCacheAssociations},
};
DcmdTableRegistration registerLdCommands(kLdCommands, sizeof kLdCommands / sizeof kLdCommands[0]);

} // namespace

Record ldProgressRecord(const Host& h, const Controller& c, uint32_t targetId) {
    Record r(prog::Size);
    uint32_t active = 0, suspended = 0;
    for (const Operation& op : c.operations) {
        if (op.target != targetId)
            continue;
        // A secure erase reports in the first pair; nothing else runs beside it.
        if (isLdErase(op)) {
            uint64_t elapsed = operationRunningSeconds(h, op);
            active |= 1u << kLdEraseBit;
            r.put16(prog::Pairs, operationProgress(h, op));
            r.put16(prog::Pairs + 2, elapsed > 0xFFFF ? 0xFFFF : elapsed);
            continue;
        }
        for (size_t bit = 0; bit < sizeof kLdOperationKinds / sizeof kLdOperationKinds[0]; ++bit) {
            if (op.kind != kLdOperationKinds[bit])
                continue;
            uint64_t elapsed = operationRunningSeconds(h, op);
            active |= 1u << bit;
            if (op.suspended)
                suspended |= 1u << bit;
            r.put16(prog::Pairs + bit * prog::PairSize, operationProgress(h, op));
            r.put16(prog::Pairs + bit * prog::PairSize + 2, elapsed > 0xFFFF ? 0xFFFF : elapsed);
        }
    }
    r.put32(prog::Active, active);
    r.put32(prog::Suspended, suspended);
    return r;
}

bool cachedByOfflineSscd(const Controller& c, const LogicalDrive& l) {
    for (const LogicalDrive& cache : c.config.logicalDrives)
        if (cache.sscd && cache.state == "offline")
            for (uint32_t t : cache.cachedTargets)
                if (t == l.targetId)
                    return true;
    return false;
}

} // namespace emu
