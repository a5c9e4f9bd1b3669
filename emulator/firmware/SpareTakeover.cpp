// Hot spares take over on their own, as the controller's firmware does: when a member of a
// redundant array is lost (offline, failed, marked missing, pulled), the first usable spare (one
// dedicated to that array before a global one) takes its row and rebuilds it, unless automatic
// rebuild is disabled. When a new drive later arrives in the lost member's slot and copyback is
// enabled, the data copies back to it and the spare returns to the spares.
#include "DriveStates.h"

#include "emulator/ConfigBuilder.h"

#include <algorithm>

namespace emu {

namespace {

const uint32_t kCopyBackDisabled = 0x01; // first flag byte of the controller properties

// Drive-mix bits of the controller information the firmware itself obeys.
const uint32_t kHddSasSataMix = 1u << 3, kSsdSasSataMix = 1u << 5, kHddSsdMix = 1u << 6;

bool solidState(const Drive& d) { return d.media == "SSD"; }
bool sas(const Drive& d) { return d.interface == "SAS"; }

// Whether two drives may serve in one array under the controller's drive-mix bits.
bool mixAllowed(const Controller& c, const Drive& a, const Drive& b) {
    const uint32_t mix = c.capabilities.driveMix;
    if (solidState(a) != solidState(b))
        return (mix & kHddSsdMix) != 0;
    if (sas(a) == sas(b))
        return true;
    return (mix & (solidState(a) ? kSsdSasSataMix : kHddSasSataMix)) != 0;
}

bool runsDriveOperation(const Controller& c, uint32_t deviceId) {
    return std::any_of(c.operations.begin(), c.operations.end(), [&](const Operation& op) {
        return op.kind.compare(0, 3, "pd-") == 0 && (op.target == deviceId || op.partner == deviceId);
    });
}

// A spare may take a row of A: free, large enough for the array's share of each drive, of the
// members' sector size and allowed to mix with every member still present.
bool spareFits(const Controller& c, const ConfigArray& a, const Drive& spare) {
    if (spare.state != "hot-spare" || runsDriveOperation(c, spare.deviceId) || coercedBlocks(spare) < a.sizeBlocks)
        return false;
    for (uint32_t id : a.drives) {
        const Drive* member = findDrive(c, id);
        if (member && (member->sectorSize != spare.sectorSize || !mixAllowed(c, spare, *member)))
            return false;
    }
    return true;
}

// Dedicated spares of the array come first, then the global ones, each in the order made.
const Spare* pickSpare(const Controller& c, const ConfigArray& a) {
    for (int dedicatedPass = 1; dedicatedPass >= 0; --dedicatedPass)
        for (const Spare& s : c.config.spares) {
            if (s.dedicated != (dedicatedPass == 1))
                continue;
            if (s.dedicated && std::find(s.arrays.begin(), s.arrays.end(), a.ref) == s.arrays.end())
                continue;
            const Drive* d = findDrive(c, s.deviceId);
            if (d && spareFits(c, a, *d))
                return &s;
        }
    return nullptr;
}

bool rowLost(const Controller& c, uint32_t id) {
    const Drive* d = findDrive(c, id);
    return !d || d->state == "offline" || d->state == "failed";
}

// The lost member leaves its row for good: an offline drive is free again, a failed one is bad.
void releaseLostMember(FirmwareContext& ctx, Drive& lost) {
    lost.state = lost.state == "failed" ? "unconfigured-bad" : "unconfigured-good";
    driveChanged(ctx, lost);
}

bool takeOverRow(FirmwareContext& ctx, ConfigArray& a, size_t row, uint32_t lostEnclosure, uint32_t lostSlot) {
    Controller& c = ctx.controller;
    const Spare* chosen = pickSpare(c, a);
    if (!chosen)
        return false;
    SpareTakeover takeover;
    takeover.spare = *chosen;
    takeover.enclosureId = lostEnclosure;
    takeover.slot = lostSlot;
    c.config.spares.erase(c.config.spares.begin() + (chosen - c.config.spares.data()));
    Drive* spare = findDrive(c, takeover.spare.deviceId);
    Drive* lost = findDrive(c, a.drives[row]);
    a.drives[row] = spare->deviceId;
    if (lost)
        releaseLostMember(ctx, *lost);
    c.spareTakeovers.push_back(takeover);
    spare->state = "rebuild";
    startOperation(ctx, "pd-rebuild", spare->deviceId, driveOperationSeconds(c));
    refreshLdStates(c, spare->deviceId);
    driveChanged(ctx, *spare);
    return true;
}

} // namespace

bool arrayServesData(const Controller& c, const ConfigArray& a) {
    bool used = false;
    for (const LogicalDrive& l : c.config.logicalDrives)
        for (const LdSpan& span : l.spans)
            if (span.array == a.ref) {
                if (l.state == "offline")
                    return false;
                used = true;
            }
    return used;
}

void replaceLostMember(FirmwareContext& ctx, uint32_t lostDeviceId, uint32_t lostEnclosure, uint32_t lostSlot) {
    Controller& c = ctx.controller;
    if (c.properties.autoRebuildDisabled != 0)
        return;
    for (ConfigArray& a : c.config.arrays) {
        if (!arrayServesData(c, a))
            continue;
        for (size_t row = 0; row < a.drives.size(); ++row)
            if (a.drives[row] == lostDeviceId && rowLost(c, lostDeviceId))
                takeOverRow(ctx, a, row, lostEnclosure, lostSlot);
    }
}

void copyBackToInsertedDrive(FirmwareContext& ctx, Drive& inserted) {
    Controller& c = ctx.controller;
    if ((c.properties.flags0 & kCopyBackDisabled) != 0 || inserted.state != "unconfigured-good")
        return;
    for (const SpareTakeover& t : c.spareTakeovers) {
        if (t.enclosureId != inserted.enclosureId || t.slot != inserted.slot)
            continue;
        Drive* source = findDrive(c, t.spare.deviceId);
        if (!source || source->state != "online" || !driveInConfiguration(c, source->deviceId) ||
            runsDriveOperation(c, source->deviceId) || source->sectorSize != inserted.sectorSize ||
            coercedBlocks(inserted) < coercedBlocks(*source))
            return;
        beginCopyBack(ctx, *source, inserted);
        return;
    }
}

bool restoreTakenOverSpare(Controller& c, uint32_t deviceId) {
    for (size_t i = 0; i < c.spareTakeovers.size(); ++i) {
        if (c.spareTakeovers[i].spare.deviceId != deviceId)
            continue;
        Spare spare = c.spareTakeovers[i].spare;
        c.spareTakeovers.erase(c.spareTakeovers.begin() + static_cast<long>(i));
        // A dedicated spare returns only to arrays that are still there.
        spare.arrays.erase(std::remove_if(spare.arrays.begin(), spare.arrays.end(),
                                          [&](uint32_t ref) {
                                              return std::none_of(c.config.arrays.begin(), c.config.arrays.end(),
                                                                  [&](const ConfigArray& a) { return a.ref == ref; });
                                          }),
                           spare.arrays.end());
        if (spare.dedicated && spare.arrays.empty())
            return false;
        c.config.spares.push_back(spare);
        return true;
    }
    return false;
}

} // namespace emu
