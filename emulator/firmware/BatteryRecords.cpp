// The battery backup unit's records: the design record (make, capacities, the cache-backup
// module's firmware version).
#include "Firmware.h"

namespace emu {

namespace {

namespace design {
enum : size_t { Size = 64, Date = 0, Capacity = 4, Voltage = 6, Specification = 8, Serial = 10, PackStatus = 12,
                Manufacturer = 14, ManufacturerWidth = 12, DeviceName = 26, DeviceNameWidth = 8, Chemistry = 34,
                ChemistryWidth = 5, LearnModeSupport = 47, TransparentLearn = 48, ModuleVersion = 49,
                ModuleVersionWidth = 8, AppData = 57 };
}

// Without a pack there is nothing to read.
const uint8_t FwNoBattery = 0x22;

// Fixed-width text that fills its field without a terminator when it is that long.
void putFixedText(Record& r, size_t off, size_t width, const std::string& text) {
    r.putBytes(off, reinterpret_cast<const uint8_t*>(text.data()), text.size() < width ? text.size() : width);
}

uint8_t readDesign(FirmwareContext& ctx, DcmdRequest& rq) {
    const Battery& b = ctx.controller.battery;
    if (!b.present)
        return FwNoBattery;
    const BatteryDesign& d = b.design;
    Record r(design::Size);
    r.put32(design::Date, (d.manufactureDay & 0x1F) | ((d.manufactureMonth & 0x0F) << 5) |
                              ((d.manufactureYear & 0xFFFF) << 9));
    r.put16(design::Capacity, d.designCapacity);
    r.put16(design::Voltage, d.designVoltage);
    r.put16(design::Specification, d.specificationInfo);
    r.put16(design::Serial, d.serialNumber);
    r.put16(design::PackStatus, d.packStatus);
    putFixedText(r, design::Manufacturer, design::ManufacturerWidth, d.manufacturer);
    putFixedText(r, design::DeviceName, design::DeviceNameWidth, d.deviceName);
    putFixedText(r, design::Chemistry, design::ChemistryWidth, d.chemistry);
    r.put8(design::LearnModeSupport, d.learnModeSupported);
    r.put8(design::TransparentLearn, d.transparentLearn);
    putFixedText(r, design::ModuleVersion, design::ModuleVersionWidth, d.moduleVersion);
    r.put8(design::AppData, d.appData);
    return answer(rq, r);
}

const DcmdRow kBatteryCommands[] = {
    {0x05030000, Transfer::ToHost, readDesign},
};
DcmdTableRegistration registerBatteryCommands(kBatteryCommands, sizeof kBatteryCommands / sizeof kBatteryCommands[0]);

} // namespace

} // namespace emu
