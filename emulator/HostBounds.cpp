#include "HostBounds.h"

#include "HostState.h"

#include <set>
#include <utility>

namespace emu {

namespace {

// The enclosure list gives each element count, the slot count included, one byte; a drive's
// slot is one byte of the drive list, device ids two bytes.
const uint64_t kByteField = 0xFF;
const uint64_t kWordField = 0xFFFF;
// The preserved-cache map has one bit per target id.
const uint64_t kPreservedCacheMapBits = 64;
// A snapshot point's name in its 16-byte field, with the terminator.
const uint64_t kSnapshotNameWidth = 15;

struct Bound {
    std::string& why;
    bool check(const std::string& path, uint64_t value, uint64_t max) {
        if (value <= max)
            return true;
        why = path + ": " + std::to_string(value) + " is more than its record holds (" + std::to_string(max) + ")";
        return false;
    }
    // A text the firmware lays into a fixed field: a longer one would be shown cut.
    bool fits(const std::string& path, const std::string& text, size_t width) {
        if (text.size() <= width)
            return true;
        why = path + ": \"" + text + "\" is longer than its record's field (" + std::to_string(width) + " characters)";
        return false;
    }
};

// Identification fields: standard INQUIRY data (vendor, product, revision, serial number), the
// FRU number of the maker's drives, the enclosure's vital product data pages, and the strings of
// ATA IDENTIFY DEVICE, from which a SATA drive's serial number, model and firmware are shown.
enum : size_t {
    kVendorWidth = 8,
    kProductWidth = 16,
    kRevisionWidth = 4,
    kSerialWidth = 8,
    kFruWidth = 12,
    kFruPartNumberWidth = 8,
    kModuleSerialWidth = 6,
    kZoningModeWidth = 4,
    kAtaSerialWidth = 20,
    kAtaModelWidth = 40,
    kAtaFirmwareWidth = 8,
};

bool enclosureTextsFit(Bound& bound, const std::string& path, const Enclosure& e) {
    return bound.fits(path + ".vendor", e.vendor, kVendorWidth) &&
           bound.fits(path + ".product", e.product, kProductWidth) &&
           bound.fits(path + ".revision", e.revision, kRevisionWidth) &&
           bound.fits(path + ".serial", e.serial, kSerialWidth) &&
           bound.fits(path + ".fruPartNumber", e.fruPartNumber, kFruPartNumberWidth) &&
           bound.fits(path + ".moduleSerial", e.moduleSerial, kModuleSerialWidth) &&
           bound.fits(path + ".zoningMode", e.zoningMode, kZoningModeWidth);
}

// A SATA drive is identified by its ATA strings (its translated INQUIRY data is the ATA layer's
// own), every other drive by its INQUIRY data.
bool driveTextsFit(Bound& bound, const std::string& path, const Drive& d) {
    if (d.interface == "SATA")
        return bound.fits(path + ".serial", d.serial, kAtaSerialWidth) &&
               bound.fits(path + ".model", d.model, kAtaModelWidth) &&
               bound.fits(path + ".firmware", d.firmware, kAtaFirmwareWidth);
    return bound.fits(path + ".vendor", d.vendor, kVendorWidth) &&
           bound.fits(path + ".model", d.model, kProductWidth) &&
           bound.fits(path + ".firmware", d.firmware, kRevisionWidth) &&
           bound.fits(path + ".serial", d.serial, kSerialWidth) && bound.fits(path + ".fru", d.fru, kFruWidth);
}

bool enclosureWithinBounds(Bound& bound, const std::string& path, const Enclosure& e) {
    return bound.check(path + ".deviceId", e.deviceId, kWordField) &&
           bound.check(path + ".slots", e.slots, kByteField) &&
           bound.check(path + ".powerSupplies", e.powerSupplies.size(), kByteField) &&
           bound.check(path + ".fans", e.fans.size(), kByteField) &&
           bound.check(path + ".temperatures", e.temperatures.size(), kByteField) &&
           bound.check(path + ".alarms", e.alarms.size(), kByteField) &&
           bound.check(path + ".sims", e.sims.size(), kByteField) &&
           bound.check(path + ".voltages", e.voltages.size(), kByteField);
}

// The snapshot record counts points and views in one byte each and names them in 16-byte fields.
bool snapshotsWithinBounds(Bound& bound, const std::string& path, const LogicalDrive& l) {
    const std::pair<const char*, const std::vector<std::string>*> lists[] = {{".snapshotPoints", &l.snapshotPoints},
                                                                             {".snapshotViews", &l.snapshotViews}};
    for (const auto& list : lists) {
        if (!bound.check(path + list.first, list.second->size(), kByteField))
            return false;
        for (size_t i = 0; i < list.second->size(); ++i)
            if (!bound.check(path + list.first + "[" + std::to_string(i) + "]", (*list.second)[i].size(),
                             kSnapshotNameWidth))
                return false;
    }
    return true;
}

// An array's record lists at most 32 members, each once; a member the controller lost is listed
// as the missing drive's id and may be so more than once.
const uint64_t kArrayMaxDrives = 32;
const uint32_t kMissingMember = 0xFFFF;

bool arraysPossible(Bound& bound, const std::string& path, const std::vector<ConfigArray>& arrays) {
    for (size_t i = 0; i < arrays.size(); ++i) {
        const std::vector<uint32_t>& members = arrays[i].drives;
        const std::string at = path + "[" + std::to_string(i) + "].drives";
        if (!bound.check(at, members.size(), kArrayMaxDrives))
            return false;
        std::set<uint32_t> seen;
        for (uint32_t id : members) {
            if (id != kMissingMember && !seen.insert(id).second) {
                bound.why = at + ": device id " + std::to_string(id) + " is a member twice";
                return false;
            }
        }
    }
    return true;
}

} // namespace

std::string unusableStateText(const std::string& file, const std::string& why) {
    return "emulated host state " + file + " is unusable: " + why;
}

bool withinRecordBounds(const Host& host, std::string& why) {
    Bound bound{why};
    for (size_t c = 0; c < host.controllers.size(); ++c) {
        const Controller& controller = host.controllers[c];
        const std::string path = "controllers[" + std::to_string(c) + "]";
        for (size_t i = 0; i < controller.enclosures.size(); ++i)
            if (!enclosureWithinBounds(bound, path + ".enclosures[" + std::to_string(i) + "]",
                                       controller.enclosures[i]) ||
                !enclosureTextsFit(bound, path + ".enclosures[" + std::to_string(i) + "]", controller.enclosures[i]))
                return false;
        for (size_t i = 0; i < controller.drives.size(); ++i) {
            const Drive& d = controller.drives[i];
            const std::string at = path + ".drives[" + std::to_string(i) + "]";
            if (!bound.check(at + ".deviceId", d.deviceId, kWordField) ||
                !bound.check(at + ".enclosureId", d.enclosureId, kWordField) ||
                !bound.check(at + ".slot", d.slot, kByteField) || !bound.check(at + ".paths", d.paths, kByteField) ||
                !bound.check(at + ".sectorSize", d.sectorSize, kWordField) ||
                !bound.check(at + ".keyId", d.keyId.size(), kKeyIdWidth) || !driveTextsFit(bound, at, d))
                return false;
            // A drive without an enclosure names its connector by index into the connector list.
            if (d.enclosureId == kWordField && !controller.connectors.empty() &&
                !bound.check(at + ".connector", d.connector, controller.connectors.size() - 1))
                return false;
        }
        if (!bound.check(path + ".limits.nvramKb", controller.limits.nvramKb, kWordField) ||
            !bound.check(path + ".limits.flashMb", controller.limits.flashMb, kWordField))
            return false;
        // A reconstruction's drives come from its 32-entry record; a logical drive has 8 spans.
        for (size_t i = 0; i < controller.operations.size(); ++i) {
            const ReconstructionPlan& plan = controller.operations[i].reconstruction;
            const std::string at = path + ".operations[" + std::to_string(i) + "].reconstruction";
            if (!bound.check(at + ".drives", plan.drives.size(), 32) ||
                !bound.check(at + ".arrays", plan.arrays.size(), 8))
                return false;
        }
        // Lists laid out in fixed records: no more items than the record has room for.
        if (!bound.check(path + ".ccSchedule.excludedTargets", controller.ccSchedule.excludedTargets.size(),
                         kCcScheduleMaxExcluded) ||
            !bound.check(path + ".ccSchedule.carried", controller.ccSchedule.carried.size(), kCcScheduleCarriedBytes) ||
            !bound.check(path + ".patrolRead.carried", controller.patrolRead.carried.size(), kPatrolReadCarriedBytes) ||
            !bound.check(path + ".keyStore.keyId", controller.keyStore.keyId.size(), kKeyIdWidth) ||
            !bound.check(path + ".keyStore.pendingKeyId", controller.keyStore.pendingKeyId.size(), kKeyIdWidth) ||
            !bound.check(path + ".missingLdPreservedCache", controller.missingLdPreservedCache.size(),
                         kPreservedCacheMapBits))
            return false;
        if (!arraysPossible(bound, path + ".config.arrays", controller.config.arrays))
            return false;
        for (size_t i = 0; i < controller.config.logicalDrives.size(); ++i)
            if (!snapshotsWithinBounds(bound, path + ".config.logicalDrives[" + std::to_string(i) + "]",
                                       controller.config.logicalDrives[i]))
                return false;
        // A foreign set is read in the configuration's own format.
        if (!bound.check(path + ".foreignConfigs", controller.foreignConfigs.size(), kMaxForeignConfigs))
            return false;
        for (size_t i = 0; i < controller.foreignConfigs.size(); ++i) {
            const Configuration& k = controller.foreignConfigs[i].config;
            const std::string at = path + ".foreignConfigs[" + std::to_string(i) + "].config";
            if (!bound.check(at + ".arrays", k.arrays.size(), 128) ||
                !arraysPossible(bound, at + ".arrays", k.arrays) ||
                !bound.check(at + ".logicalDrives", k.logicalDrives.size(), 64) ||
                !bound.check(at + ".spares", k.spares.size(), 256))
                return false;
        }
        const std::string battery = batteryRangeError(controller.battery);
        if (!battery.empty()) {
            why = path + ".battery." + battery;
            return false;
        }
    }
    for (size_t i = 0; i < host.faults.scsi.size(); ++i) {
        const ScsiFault& f = host.faults.scsi[i];
        const std::string at = "faults.scsi[" + std::to_string(i) + "]";
        if (!bound.check(at + ".deviceId", f.deviceId, kWordField) ||
            !bound.check(at + ".cdbOpcode", f.cdbOpcode, kByteField) ||
            !bound.check(at + ".scsiStatus", f.scsiStatus, kByteField) ||
            !bound.check(at + ".sense", f.sense.size(), kMaxSenseBytes))
            return false;
        for (size_t b = 0; b < f.sense.size(); ++b)
            if (!bound.check(at + ".sense[" + std::to_string(b) + "]", f.sense[b], kByteField))
                return false;
    }
    return hostCachingWithinBounds(host, why);
}

} // namespace emu
