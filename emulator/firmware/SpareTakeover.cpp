// Lost members come back as on a controller: when a member of a redundant array is lost (offline,
// failed, marked missing, pulled), the first usable spare (one dedicated to that array before a
// global one) takes its row and rebuilds it, unless automatic rebuild is disabled; a spare made
// later, or automatic rebuild switched on later, takes the rows still lost. When a new drive
// arrives in a lost member's slot, the data copies back to it from the spare that took over (with
// copyback enabled, the spare then returning to the spares), or it takes the row still missing
// there and rebuilds it; a new drive that arrives while the spare still rebuilds waits, and the
// data copies back to it once the rebuild ends. Every drive that takes a row fits it as the
// configuration's own members must: the kinds the controller lets share an array, one sector
// size, room for the row.
#include "DriveStates.h"

#include "emulator/ConfigBuilder.h"

#include <algorithm>

namespace emu {

namespace {

const uint32_t kCopyBackDisabled = 0x01; // first flag byte of the controller properties
// The place of a lost row whose drive left no trace: no enclosure, and a slot number no slot has.
const uint32_t kNoEnclosure = 0xFFFF, kUnknownSlot = 0xFFFF;

// A spare may take a row of A: free and fit for the row.
bool spareFits(const Controller& c, const ConfigArray& a, const Drive& spare) {
    return spare.state == "hot-spare" && !runsDriveOperation(c, spare.deviceId) && rowFit(c, a, spare) == FwOk;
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

// The slot a lost row's drive sits in, or sat in when it left.
void slotOfLostRow(const Controller& c, const ConfigArray& a, size_t row, uint32_t& enclosureId, uint32_t& slot) {
    enclosureId = kNoEnclosure;
    slot = kUnknownSlot;
    if (const Drive* d = findDrive(c, a.drives[row])) {
        enclosureId = d->enclosureId;
        slot = d->slot;
        return;
    }
    for (const VacatedRow& v : a.vacated)
        if (v.row == row) {
            enclosureId = v.enclosureId;
            slot = v.slot;
            return;
        }
}

bool takeOverRow(FirmwareContext& ctx, ConfigArray& a, size_t row) {
    Controller& c = ctx.controller;
    const Spare* chosen = pickSpare(c, a);
    if (!chosen)
        return false;
    SpareTakeover takeover;
    takeover.spare = *chosen;
    slotOfLostRow(c, a, row, takeover.enclosureId, takeover.slot);
    noteSpareRemoved(c, *chosen);
    c.config.spares.erase(c.config.spares.begin() + (chosen - c.config.spares.data()));
    Drive* spare = findDrive(c, takeover.spare.deviceId);
    Drive* lost = findDrive(c, a.drives[row]);
    fillRow(a, row, spare->deviceId);
    // An offline member is free again at once; a failed one stays failed until the spare holds
    // its data.
    if (lost && lost->state == "offline") {
        setDriveState(c, *lost, "unconfigured-good");
        driveChanged(ctx, *lost);
    }
    c.spareTakeovers.push_back(takeover);
    beginRebuild(ctx, *spare);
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

bool rowMissing(const Controller& c, uint32_t deviceId) { return deviceId == kNoDrive || !findDrive(c, deviceId); }

uint8_t rowFit(const Controller& c, const ConfigArray& a, const Drive& d) {
    switch (rowFitOf(c, a, d)) {
        case RowFit::Fits: return FwOk;
        case RowFit::Unsuitable: return FwDriveUnsuitable;
        case RowFit::TooSmall: break;
    }
    return FwNotEnoughCapacity;
}

void takeOverLostRows(FirmwareContext& ctx) {
    Controller& c = ctx.controller;
    if (c.properties.autoRebuildDisabled != 0)
        return;
    for (ConfigArray& a : c.config.arrays) {
        if (!arrayServesData(c, a))
            continue;
        for (size_t row = 0; row < a.drives.size(); ++row)
            if (rowLost(c, a.drives[row]))
                takeOverRow(ctx, a, row);
    }
}

namespace {

// A new drive, free, in the slot whose member the spare of T took over.
bool waitsInSlot(const Controller& c, const SpareTakeover& t, const Drive& d) {
    return d.enclosureId == t.enclosureId && d.slot == t.slot && d.state == "unconfigured-good" && !d.foreign &&
           !driveInConfiguration(c, d.deviceId) && !runsDriveOperation(c, d.deviceId);
}

// With copyback enabled, the spare of T, once it holds the row's data (online, its rebuild over),
// copies it back to DESTINATION when it has room and the sector size.
bool copyBackToSlot(FirmwareContext& ctx, const SpareTakeover& t, Drive& destination) {
    Controller& c = ctx.controller;
    if ((c.properties.flags0 & kCopyBackDisabled) != 0)
        return false;
    Drive* source = findDrive(c, t.spare.deviceId);
    if (!source || source->state != "online" || !driveInConfiguration(c, source->deviceId) ||
        runsDriveOperation(c, source->deviceId) || source->sectorSize != destination.sectorSize ||
        coercedBlocks(destination) < coercedBlocks(*source))
        return false;
    beginCopyBack(ctx, *source, destination);
    return true;
}

} // namespace

void copyBackToWaitingDrives(FirmwareContext& ctx, uint32_t spareId) {
    Controller& c = ctx.controller;
    for (const SpareTakeover& t : c.spareTakeovers) {
        if (t.spare.deviceId != spareId)
            continue;
        Drive* waiting = findDrive(c, t.waiting);
        if (waiting && waitsInSlot(c, t, *waiting))
            copyBackToSlot(ctx, t, *waiting);
        return;
    }
}

void takeBackRowsOfSlot(FirmwareContext& ctx, Drive& inserted) {
    Controller& c = ctx.controller;
    if (inserted.state != "unconfigured-good" || inserted.foreign)
        return;
    for (SpareTakeover& t : c.spareTakeovers) {
        if (t.enclosureId != inserted.enclosureId || t.slot != inserted.slot)
            continue;
        if ((c.properties.flags0 & kCopyBackDisabled) != 0)
            break;
        // A new drive that cannot take the data yet (the spare still rebuilds) takes it later.
        if (!copyBackToSlot(ctx, t, inserted))
            t.waiting = inserted.deviceId;
        return;
    }
    if (c.properties.autoRebuildDisabled != 0)
        return;
    for (ConfigArray& a : c.config.arrays) {
        if (!arrayServesData(c, a))
            continue;
        for (const VacatedRow& v : a.vacated) {
            if (v.enclosureId != inserted.enclosureId || v.slot != inserted.slot || v.row >= a.drives.size() ||
                !rowMissing(c, a.drives[v.row]) || rowFit(c, a, inserted) != FwOk)
                continue;
            fillRow(a, v.row, inserted.deviceId);
            beginRebuild(ctx, inserted);
            return;
        }
    }
}

bool takeBackSpare(Controller& c, uint32_t deviceId, Spare& spare) {
    for (size_t i = 0; i < c.spareTakeovers.size(); ++i) {
        if (c.spareTakeovers[i].spare.deviceId != deviceId)
            continue;
        spare = c.spareTakeovers[i].spare;
        c.spareTakeovers.erase(c.spareTakeovers.begin() + static_cast<long>(i));
        // A dedicated spare returns only to arrays that are still there.
        spare.arrays.erase(std::remove_if(spare.arrays.begin(), spare.arrays.end(),
                                          [&](uint32_t ref) {
                                              return std::none_of(c.config.arrays.begin(), c.config.arrays.end(),
                                                                  [&](const ConfigArray& a) { return a.ref == ref; });
                                          }),
                           spare.arrays.end());
        return !spare.dedicated || !spare.arrays.empty();
    }
    return false;
}

void leaveRowsUnrebuilt(Controller& c, Drive& d) {
    uint32_t enclosureId = d.enclosureId, slot = d.slot;
    for (size_t i = 0; i < c.spareTakeovers.size(); ++i)
        if (c.spareTakeovers[i].spare.deviceId == d.deviceId) {
            enclosureId = c.spareTakeovers[i].enclosureId;
            slot = c.spareTakeovers[i].slot;
            c.spareTakeovers.erase(c.spareTakeovers.begin() + static_cast<long>(i));
            break;
        }
    vacateMemberRows(c, d.deviceId, enclosureId, slot);
    setDriveState(c, d, "unconfigured-good");
    ++d.sequence;
    releaseReplacedFailedDrives(c);
    refreshLdStates(c, kNoDrive);
}

void releaseReplacedFailedDrives(Controller& c) {
    for (Drive& d : c.drives)
        if (d.state == "failed" && !isMember(c, d.deviceId)) {
            setDriveState(c, d, "unconfigured-bad");
            ++d.sequence;
        }
}

} // namespace emu
