#ifndef NORVCLI_RAID_PDSTATES_H
#define NORVCLI_RAID_PDSTATES_H

// The firmware's drive states, as the drive record and the drive facade hand them up; the drive
// reports name them from here.

#include <stdint.h>

namespace pdstate {
enum : uint16_t {
    UnconfiguredGood = 0x00,
    UnconfiguredBad = 0x01,
    HotSpare = 0x02,
    Offline = 0x10,
    Failed = 0x11,
    Rebuild = 0x14,
    Online = 0x18,
    Copyback = 0x20,
    Jbod = 0x40,
    UnconfiguredShielded = 0x80,
    HotSpareShielded = 0x82,
    ConfiguredShielded = 0x90,
};
}

#endif
