#include "Firmware.h"

#include <vector>

namespace emu {

namespace {

std::vector<DcmdRow>& dcmdTable() {
    static std::vector<DcmdRow> rows;
    return rows;
}

} // namespace

DcmdTableRegistration::DcmdTableRegistration(const DcmdRow* rows, size_t count) {
    dcmdTable().insert(dcmdTable().end(), rows, rows + count);
}

namespace {

uint8_t dispatch(FirmwareContext& ctx, DcmdRequest& rq) {
    for (const DcmdRow& row : dcmdTable()) {
        if (row.opcode != rq.opcode)
            continue;
        if (row.transfer == Transfer::None) {
            rq.data = nullptr;
            rq.length = 0;
        }
        return row.handler(ctx, rq);
    }
    return FwInvalidCommand;
}

} // namespace

uint8_t runDcmd(FirmwareContext& ctx, DcmdRequest& rq) {
    // What ended since the last command is over, and logged when it ended, before anything is
    // answered.
    if (settleOperations(ctx.host, ctx.controller))
        ctx.changed = true;
    const EventSnapshot before = takeEventSnapshot(ctx.controller);
    const uint8_t status = dispatch(ctx, rq);
    // An operation that the command left without what it works from ends with it.
    if (endStrandedOperations(ctx.controller))
        ctx.changed = true;
    const uint32_t newest = ctx.controller.eventLog.newest;
    logChangesSince(ctx.host, ctx.controller, before);
    if (ctx.controller.eventLog.newest != newest)
        ctx.changed = true;
    return status;
}

uint8_t answer(DcmdRequest& rq, const Record& rec) {
    size_t n = rec.size() < rq.length ? rec.size() : rq.length;
    if (n > 0)
        memcpy(rq.data, rec.data(), n);
    return FwOk;
}

// Linear walks: a controller holds at most a few hundred drives and 256 logical drives.
template <class C, class D>
D* findDriveIn(C& c, uint32_t deviceId) {
    for (D& d : c.drives)
        if (d.deviceId == deviceId)
            return &d;
    return nullptr;
}

template <class C, class L>
L* findLogicalDriveIn(C& c, uint32_t targetId) {
    for (L& l : c.config.logicalDrives)
        if (l.targetId == targetId)
            return &l;
    return nullptr;
}

Drive* findDrive(Controller& c, uint32_t deviceId) { return findDriveIn<Controller, Drive>(c, deviceId); }
const Drive* findDrive(const Controller& c, uint32_t deviceId) {
    return findDriveIn<const Controller, const Drive>(c, deviceId);
}
LogicalDrive* findLogicalDrive(Controller& c, uint32_t targetId) {
    return findLogicalDriveIn<Controller, LogicalDrive>(c, targetId);
}
const LogicalDrive* findLogicalDrive(const Controller& c, uint32_t targetId) {
    return findLogicalDriveIn<const Controller, const LogicalDrive>(c, targetId);
}

} // namespace emu
