// The SSD caching volume's association list written as a whole (0x03100100): the logical
// drives it caches from then on.

#include "Firmware.h"

#include <algorithm>

namespace emu {

namespace {

// Association list: size at 0, count at 4, one target id per byte from 0x0B.
namespace assoc {
enum : size_t { Header = 12, Count = 0x04, Targets = 0x0B };
}

const uint8_t kAnyCacheVolume = 0xFF;

uint8_t writeCacheAssociations(FirmwareContext& ctx, DcmdRequest& rq) {
    if (!rq.data || rq.length < assoc::Header)
        return FwInvalidParameter;
    Controller& c = ctx.controller;
    auto cache = std::find_if(c.config.logicalDrives.begin(), c.config.logicalDrives.end(), [&](const LogicalDrive& l) {
        return l.sscd && (rq.mailbox[0] == kAnyCacheVolume || l.targetId == rq.mailbox[0]);
    });
    if (cache == c.config.logicalDrives.end())
        return FwDeviceNotFound;
    const uint32_t count = le32(rq.data + assoc::Count);
    if (count > rq.length - assoc::Targets)
        return FwInvalidParameter;
    std::vector<uint32_t> targets;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t target = rq.data[assoc::Targets + i];
        auto ld = std::find_if(c.config.logicalDrives.begin(), c.config.logicalDrives.end(),
                               [&](const LogicalDrive& l) { return l.targetId == target; });
        if (ld == c.config.logicalDrives.end() || ld->sscd)
            return FwInvalidParameter;
        targets.push_back(target);
    }
    cache->cachedTargets = targets;
    ctx.changed = true;
    return FwOk;
}

const DcmdRow kSscCommands[] = {
    {0x03100100, Transfer::FromHost, writeCacheAssociations},
};
DcmdTableRegistration registerSscCommands(kSscCommands, sizeof kSscCommands / sizeof kSscCommands[0]);

} // namespace

} // namespace emu
