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

uint8_t runDcmd(FirmwareContext& ctx, DcmdRequest& rq) {
    // Operations that ended since the last command are completed before anything is answered.
    if (settleOperations(ctx.host, ctx.controller))
        ctx.changed = true;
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

uint8_t answer(DcmdRequest& rq, const Record& rec) {
    size_t n = rec.size() < rq.length ? rec.size() : rq.length;
    if (n > 0)
        memcpy(rq.data, rec.data(), n);
    return FwOk;
}

} // namespace emu
