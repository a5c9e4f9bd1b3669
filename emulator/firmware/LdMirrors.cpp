// Split mirrors of logical drives in the emulated firmware: the mirror's configuration, answered
// in the configuration record's format (0x03110200), and the join that takes the mirror back
// (0x03110300, mailbox byte 4 the data source: 0 the logical drive, 1 the mirror).
#include "Firmware.h"

namespace emu {

namespace {

const uint8_t kDataSourceMirror = 1;

// The join writes the mirror's drives back into the logical drive: every one must be there and
// able to take data. The firmware answers for the first that is not.
uint8_t mirrorDrivesUsable(const Controller& c, const LdMirror& m) {
    for (const ConfigArray& a : m.config.arrays) {
        for (uint32_t id : a.drives) {
            const Drive* d = findDrive(c, id);
            if (!d)
                return FwDeviceNotFound;
            if (d->state == "failed" || d->state == "offline" || d->state == "unconfigured-bad")
                return FwDeviceWrongState;
        }
    }
    return FwOk;
}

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
            uint8_t refusal = mirrorDrivesUsable(c, c.mirrors[i]);
            if (refusal != FwOk)
                return refusal;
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
