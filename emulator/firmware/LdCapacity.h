#ifndef NORVCLI_EMULATOR_FIRMWARE_LDCAPACITY_H
#define NORVCLI_EMULATOR_FIRMWARE_LDCAPACITY_H

// What a logical drive holds: its primary level, its drives per span and its blocks of data.
// The configuration records report them and the SSD cache's current size adds them up.

#include "HostModel.h"

#include <stdint.h>

namespace emu {

// The level a spanned level is made of (RAID 50 is RAID 5 in spans); others stay as they are.
uint32_t primaryLevel(uint32_t level);
// The blocks of data a logical drive holds.
uint64_t dataBlocks(const LogicalDrive& l, uint32_t perSpan);
// The drives of the array of the logical drive's first span; 0 when it has none.
uint32_t drivesPerSpan(const Controller& c, const LogicalDrive& l);
// The current size of the SSD cache in GB: the configured base and every caching logical drive.
uint32_t currentSscSizeGb(const Controller& c);

} // namespace emu

#endif
