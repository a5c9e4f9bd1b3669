// The battery's records in the emulated firmware: its status record, from the battery of the
// state (a controller without a battery reports type 0).
#include "Firmware.h"

namespace emu {

namespace {

// Battery status record (64 bytes).
namespace bbu {
enum : size_t { Size = 64, Type = 0, Voltage = 2, Current = 4, Temperature = 6, Flags = 8 };
}

uint8_t readBatteryStatus(FirmwareContext& ctx, DcmdRequest& rq) {
    const Battery& b = ctx.controller.battery;
    Record r(bbu::Size);
    if (b.present) {
        r.put8(bbu::Type, b.typeCode);
        r.put16(bbu::Voltage, b.voltageMv);
        r.put16(bbu::Current, b.currentMa);
        r.put16(bbu::Temperature, b.temperature);
        r.put32(bbu::Flags, b.statusFlags);
    }
    return answer(rq, r);
}

const DcmdRow kBatteryCommands[] = {
    {0x05010000, Transfer::ToHost, readBatteryStatus},
};
DcmdTableRegistration registerBatteryCommands(kBatteryCommands,
                                              sizeof kBatteryCommands / sizeof kBatteryCommands[0]);

} // namespace

} // namespace emu
