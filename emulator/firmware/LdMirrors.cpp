// Split mirrors of logical drives in the emulated firmware: the mirror's configuration, answered
// in the configuration record's format (0x03110200), and the join that takes the mirror back
// (0x03110300, mailbox byte 4 the data source: 0 the logical drive, 1 the mirror).
#include "Firmware.h"

namespace emu {

namespace {

const uint8_t kDataSourceMirror = 1;

uint8_t readMirrorConfig(FirmwareContext& ctx, DcmdRequest& rq) {
    const LdMirror* m = findMirror(ctx.controller, rq.mailbox[0]);
    if (!findLogicalDrive(ctx.controller, rq.mailbox[0]))
        return FwDeviceNotFound;
    if (!m)
        return FwInvalidParameter;
    return answer(rq, configurationRecord(ctx.controller, m->config));
}

uint8_t joinMirror(FirmwareContext& ctx, DcmdRequest& rq) {
    Controller& c = ctx.controller;
    if (!findLogicalDrive(c, rq.mailbox[0]))
        return FwDeviceNotFound;
    if (rq.mailbox[4] > kDataSourceMirror)
        return FwInvalidParameter;
    for (size_t i = 0; i < c.mirrors.size(); ++i)
        if (c.mirrors[i].target == rq.mailbox[0]) {
            c.mirrors.erase(c.mirrors.begin() + i);
            ctx.changed = true;
            return FwOk;
        }
    return FwInvalidParameter;
}

const DcmdRow kMirrorCommands[] = {
    {0x03110200, Transfer::ToHost, readMirrorConfig},
    {0x03110300, Transfer::None, joinMirror},
};
DcmdTableRegistration registerMirrorCommands(kMirrorCommands, sizeof kMirrorCommands / sizeof kMirrorCommands[0]);

} // namespace

const LdMirror* findMirror(const Controller& c, uint32_t targetId) {
    for (const LdMirror& m : c.mirrors)
        if (m.target == targetId)
            return &m;
    return nullptr;
}

} // namespace emu
