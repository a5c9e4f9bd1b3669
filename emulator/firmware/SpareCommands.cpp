// Hot spares made one drive at a time (0x04040000): an unconfigured good drive becomes a global
// spare, or a spare dedicated to the arrays the request names, and takes at once a row that an
// array it may serve has lost; removing one (0x04050000) makes the drive unconfigured good again.

#include "DriveStates.h"

#include "emulator/ConfigBuilder.h"

#include <algorithm>

namespace emu {

namespace {

// The spare request: the spare entry of the configuration record.
namespace sparerq {
enum : size_t { Size = 40, DeviceId = 0x00, Sequence = 0x02, Flags = 0x04, ArrayCount = 0x07, Arrays = 0x08 };
const size_t MaxArrays = (Size - Arrays) / 2;
const uint8_t kDedicated = 0x01, kRevertible = 0x02, kAffinity = 0x04;
} // namespace sparerq

bool arrayExists(const Controller& c, uint32_t ref) {
    for (const ConfigArray& a : c.config.arrays)
        if (a.ref == ref)
            return true;
    return false;
}

uint8_t makeSpare(FirmwareContext& ctx, DcmdRequest& rq) {
    if (rq.length < sparerq::Size || !rq.data)
        return FwInvalidParameter;
    const uint8_t* p = rq.data;
    const uint32_t deviceId = le16(p + sparerq::DeviceId);
    Controller& c = ctx.controller;
    auto drive = std::find_if(c.drives.begin(), c.drives.end(), [&](const Drive& d) { return d.deviceId == deviceId; });
    if (drive == c.drives.end())
        return FwDeviceNotFound;
    if (drive->sequence != le16(p + sparerq::Sequence) || drive->state != "unconfigured-good")
        return FwInvalidParameter;
    Spare spare;
    spare.deviceId = deviceId;
    const uint8_t flags = p[sparerq::Flags];
    spare.dedicated = (flags & sparerq::kDedicated) != 0;
    spare.revertible = (flags & sparerq::kRevertible) != 0;
    spare.enclosureAffinity = (flags & sparerq::kAffinity) != 0;
    const size_t count = p[sparerq::ArrayCount];
    if (spare.dedicated && (count == 0 || count > sparerq::MaxArrays))
        return FwInvalidParameter;
    for (size_t i = 0; spare.dedicated && i < count; ++i) {
        const uint32_t ref = le16(p + sparerq::Arrays + 2 * i);
        if (!arrayExists(c, ref))
            return FwInvalidParameter;
        spare.arrays.push_back(ref);
    }
    setDriveState(c, *drive, "hot-spare");
    addSpareEntry(c, spare);
    driveChanged(ctx, *drive);
    takeOverLostRows(ctx);
    return FwOk;
}

uint8_t removeSpare(FirmwareContext& ctx, DcmdRequest& rq) {
    Controller& c = ctx.controller;
    uint8_t status = FwOk;
    Drive* drive = driveByReference(c, rq, status);
    if (!drive)
        return status;
    auto spare = std::find_if(c.config.spares.begin(), c.config.spares.end(),
                              [&](const Spare& s) { return s.deviceId == drive->deviceId; });
    if (spare == c.config.spares.end())
        return FwWrongState;
    noteSpareRemoved(c, *spare);
    c.config.spares.erase(spare);
    setDriveState(c, *drive, "unconfigured-good");
    driveChanged(ctx, *drive);
    return FwOk;
}

const DcmdRow kSpareCommands[] = {
    {0x04040000, Transfer::FromHost, makeSpare},
    {0x04050000, Transfer::None, removeSpare},
};
DcmdTableRegistration registerSpareCommands(kSpareCommands, sizeof kSpareCommands / sizeof kSpareCommands[0]);

} // namespace

} // namespace emu
