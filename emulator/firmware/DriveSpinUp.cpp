// The spin-up list (0x020D0200): the drives named come up, and the firmware writes back how many
// it took.

#include "Firmware.h"

namespace emu {

namespace {

// Spin-up list: size at 0, drive count at 4 (answered in place), device ids from 0x0A.
namespace spinup {
enum : size_t { Header = 10, Count = 0x04, DeviceIds = 0x0A };
}

uint8_t spinUpDrives(FirmwareContext& ctx, DcmdRequest& rq) {
    if (!rq.data || rq.length < spinup::Header)
        return FwInvalidParameter;
    const uint32_t count = le32(rq.data + spinup::Count);
    if (count > (rq.length - spinup::Header) / 2)
        return FwInvalidParameter;
    uint32_t taken = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t deviceId = le16(rq.data + spinup::DeviceIds + 2 * i);
        for (Drive& d : ctx.controller.drives) {
            if (d.deviceId != deviceId)
                continue;
            if (d.powerState != 0) {
                d.powerState = 0;
                ctx.changed = true;
            }
            ++taken;
        }
    }
    for (size_t b = 0; b < 4; ++b)
        rq.data[spinup::Count + b] = static_cast<uint8_t>(taken >> (8 * b));
    return FwOk;
}

const DcmdRow kSpinUpCommands[] = {
    {0x020D0200, Transfer::Both, spinUpDrives},
};
DcmdTableRegistration registerSpinUpCommands(kSpinUpCommands, sizeof kSpinUpCommands / sizeof kSpinUpCommands[0]);

} // namespace

} // namespace emu
