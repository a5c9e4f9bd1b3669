// The battery's values are held wider than the record fields that carry them; a value that
// does not fit its field would reach the tool cut into another one.
#include "HostState.h"

namespace emu {

// Returns the first value that does not fit the record field it travels in, as "name: number out
// of range", or an empty string when every value fits. Checks run in a fixed order: the table
// first, then currentMa, then each byte of propertyBytes and eeprom, then each learn mode. So only
// the first failure is ever reported.
std::string batteryRangeError(const Battery& b) {
    // Each row pairs a field's name with its value widened to 64 bits and the largest value its
    // record field holds. For the three list rows, the value is the list's length. Manufacture
    // month and day take the calendar bounds 12 and 31 rather than a byte width. Only the upper
    // bound is checked, so zero passes.
    const struct {
        const char* name;
        uint64_t value;
        uint64_t max;
    } fields[] = {
        {"type", b.type, 0xFF},
        {"variant", b.variant, 0xFF},
        {"voltageMv", b.voltageMv, 0xFFFF},
        {"temperature", b.temperature, 0xFFFF},
        {"gasGaugeStatus", b.gasGaugeStatus, 0xFFFF},
        {"chargePercent", b.chargePercent, 0xFFFF},
        {"absoluteChargePercent", b.absoluteChargePercent, 0xFFFF},
        {"chargerSystemState", b.chargerSystemState, 0xFFFF},
        {"chargerSystemCtrl", b.chargerSystemCtrl, 0xFFFF},
        {"chargingCurrentMa", b.chargingCurrentMa, 0xFFFF},
        {"maxErrorPercent", b.maxErrorPercent, 0xFFFF},
        {"chargerStatus", b.chargerStatus, 0xFFFF},
        {"healthGood", b.healthGood, 0xFF},
        {"packEnergyJ", b.packEnergyJ, 0xFFFF},
        {"capacitance", b.capacitance, 0xFF},
        {"reserveSpace", b.reserveSpace, 0xFF},
        {"chargeTimeHours", b.chargeTimeHours, 0xFF},
        {"remainingCapacityMah", b.remainingCapacityMah, 0xFFFF},
        {"fullChargeCapacityMah", b.fullChargeCapacityMah, 0xFFFF},
        {"runTimeToEmpty", b.runTimeToEmpty, 0xFFFF},
        {"averageTimeToEmpty", b.averageTimeToEmpty, 0xFFFF},
        {"timeToFullCharge", b.timeToFullCharge, 0xFFFF},
        {"cycleCount", b.cycleCount, 0xFFFF},
        {"remainingCapacityAlarm", b.remainingCapacityAlarm, 0xFFFF},
        {"remainingTimeAlarm", b.remainingTimeAlarm, 0xFFFF},
        {"design.manufactureYear", b.design.manufactureYear, 0xFFFF},
        {"design.manufactureMonth", b.design.manufactureMonth, 12},
        {"design.manufactureDay", b.design.manufactureDay, 31},
        {"design.designCapacity", b.design.designCapacity, 0xFFFF},
        {"design.designVoltage", b.design.designVoltage, 0xFFFF},
        {"design.specificationInfo", b.design.specificationInfo, 0xFFFF},
        {"design.serialNumber", b.design.serialNumber, 0xFFFF},
        {"design.packStatus", b.design.packStatus, 0xFFFF},
        {"design.learnModeSupported", b.design.learnModeSupported, 0xFF},
        {"design.transparentLearn", b.design.transparentLearn, 0xFF},
        {"design.appData", b.design.appData, 0xFF},
        {"learnDelayHours", b.learnDelayHours, 0xFF},
        {"autoLearnMode", b.autoLearnMode, 0xFF},
        {"bbuMode", b.bbuMode, 0xFF},
        // The properties record keeps 21 bytes after the BBU mode.
        {"propertyBytes", b.propertyBytes.size(), 21},
        // A mode number is one byte: no list names more modes than that.
        {"learnModes", b.learnModes.size(), 255},
        // The gas-gauge read addresses its EEPROM with 16 bits.
        {"eeprom", b.eeprom.size(), 0x10000},
    };
    for (const auto& f : fields)
        if (f.value > f.max)
            return std::string(f.name) + ": number out of range";
    // The current travels signed, so it is checked on its own against the 16-bit signed range. For
    // example, -40000 fails and -32768 passes.
    if (b.currentMa < -32768 || b.currentMa > 32767)
        return "currentMa: number out of range";
    // The table bounded the list's length; here each element must itself fit one byte, so 0x100
    // fails and 0xFF passes.
    for (uint32_t v : b.propertyBytes)
        if (v > 0xFF)
            return "propertyBytes: number out of range";
    for (uint32_t v : b.eeprom)
        if (v > 0xFF)
            return "eeprom: number out of range";
    // Each of the four values of a learn mode travels as one byte.
    for (const BatteryLearnMode& m : b.learnModes)
        if (m.mode > 0xFF || m.retentionHours > 0xFF || m.serviceLife > 0xFF || m.flags > 0xFF)
            return "learnModes: number out of range";
    // An empty string means every value fits.
    return "";
}

} // namespace emu
