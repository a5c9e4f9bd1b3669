// Requests the kernel driver answers itself rather than passing them to the firmware: where the
// controller sits on the PCI bus.
#include "Firmware.h"

namespace emu {

namespace {

// PCI location: 112 bytes, the bus number at 0 and the device number at 4.
namespace pciloc {
enum : size_t { Size = 112, Bus = 0, Device = 4 };
}

uint8_t readPciLocation(FirmwareContext& ctx, DcmdRequest& rq) {
    Record r(pciloc::Size);
    r.put32(pciloc::Bus, ctx.controller.pci.bus);
    r.put8(pciloc::Device, ctx.controller.pci.device);
    return answer(rq, r);
}

const DcmdRow kDriverRequests[] = {
    {0xF0010200, Transfer::ToHost, readPciLocation},
};
DcmdTableRegistration registerDriverRequests(kDriverRequests, sizeof kDriverRequests / sizeof kDriverRequests[0]);

} // namespace

} // namespace emu
