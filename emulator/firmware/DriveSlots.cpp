// What happens to the emulated controller when a drive fails on its own, is pulled out of its slot
// or a new one is pushed in: the states follow as the firmware would set them, a lost member's
// rows wait for a replacement (a hot spare takes them when it may) and a new drive in a lost
// member's slot takes its data back.
#include "DriveStates.h"

#include "emulator/ConfigBuilder.h"
#include "emulator/HostState.h"

#include <algorithm>

namespace emu {

namespace {

const uint32_t kNoEnclosure = 0xFFFF;
const uint32_t kFirstDeviceId = 8, kLastDeviceId = 0xFFFE;

// Drive operations reading from or writing to the drive end with it.
void dropDriveOperations(Controller& c, uint32_t deviceId) {
    c.operations.erase(std::remove_if(c.operations.begin(), c.operations.end(),
                                      [&](const Operation& op) {
                                          return op.kind.compare(0, 3, "pd-") == 0 &&
                                                 (op.target == deviceId || op.partner == deviceId);
                                      }),
                       c.operations.end());
}

void dropSpare(Controller& c, uint32_t deviceId) {
    for (const Spare& s : c.config.spares)
        if (s.deviceId == deviceId)
            noteSpareRemoved(c, s);
    c.config.spares.erase(std::remove_if(c.config.spares.begin(), c.config.spares.end(),
                                         [&](const Spare& s) { return s.deviceId == deviceId; }),
                          c.config.spares.end());
}

} // namespace

void failDrive(FirmwareContext& ctx, Drive& d) {
    Controller& c = ctx.controller;
    dropDriveOperations(c, d.deviceId);
    if (isMember(c, d.deviceId)) {
        setDriveState(c, d, "failed");
        refreshLdStates(c, d.deviceId);
        driveChanged(ctx, d);
        takeOverLostRows(ctx);
        return;
    }
    dropSpare(c, d.deviceId);
    setDriveState(c, d, "unconfigured-bad");
    driveChanged(ctx, d);
}

void pullDrive(FirmwareContext& ctx, uint32_t deviceId) {
    Controller& c = ctx.controller;
    Drive* d = findDrive(c, deviceId);
    if (!d)
        return;
    dropDriveOperations(c, deviceId);
    dropSpare(c, deviceId);
    // The rows of a member are missing now, and no longer name a device id that a new drive may
    // take; they remember the slot, where a new drive takes them back.
    vacateMemberRows(c, deviceId, d->enclosureId, d->slot);
    noteDriveRemoved(c, *d);
    c.drives.erase(c.drives.begin() + (d - c.drives.data()));
    refreshLdStates(c, kNoDrive);
    ctx.changed = true;
    takeOverLostRows(ctx);
}

Drive* insertDrive(FirmwareContext& ctx, const Drive& kind, uint32_t enclosureId, uint32_t slot, std::string& error) {
    Controller& c = ctx.controller;
    if (enclosureId != kNoEnclosure) {
        auto e = std::find_if(c.enclosures.begin(), c.enclosures.end(),
                              [&](const Enclosure& x) { return x.deviceId == enclosureId; });
        if (e == c.enclosures.end() || slot >= e->slots) {
            error = "no slot " + std::to_string(enclosureId) + ":" + std::to_string(slot);
            return nullptr;
        }
    }
    for (const Drive& d : c.drives)
        if (d.enclosureId == enclosureId && d.slot == slot) {
            error = "slot " + std::to_string(enclosureId) + ":" + std::to_string(slot) + " holds a drive";
            return nullptr;
        }
    uint32_t id = kFirstDeviceId;
    while (id <= kLastDeviceId && deviceIdTaken(c, id))
        ++id;
    if (id > kLastDeviceId) {
        error = "no free device id";
        return nullptr;
    }
    // The controller's place on the host names the drive as the host's own drives are named.
    const Host& host = ctx.host;
    size_t place = 0;
    while (place < host.controllers.size() && &host.controllers[place] != &c)
        ++place;
    unsigned number = 0;
    if (place == host.controllers.size() || !freeDriveNumber(c, host.hostId, static_cast<unsigned>(place), number)) {
        error = "no free drive name";
        return nullptr;
    }
    const DriveNames names = driveNames(host.hostId, static_cast<unsigned>(place), number);
    Drive fresh;
    fresh.deviceId = id;
    fresh.enclosureId = enclosureId;
    fresh.slot = slot;
    fresh.connector = kind.connector;
    fresh.interface = kind.interface;
    fresh.media = kind.media;
    fresh.rawBlocks = kind.rawBlocks;
    fresh.vendor = kind.vendor;
    fresh.model = kind.model;
    fresh.firmware = kind.firmware;
    fresh.sectorSize = kind.sectorSize;
    fresh.serial = names.serial;
    fresh.sasAddress = names.sasAddress;
    c.drives.push_back(fresh);
    Drive& inserted = c.drives.back();
    noteDriveInserted(c, inserted);
    ctx.changed = true;
    takeBackRowsOfSlot(ctx, inserted);
    return &inserted;
}

} // namespace emu
