#ifndef NORVCLI_CPMGMT_CMDPRO_LDEXPANSIONSIZING_H
#define NORVCLI_CPMGMT_CMDPRO_LDEXPANSIONSIZING_H

// How far a logical drive could grow into the capacity its array's drives hold beyond the array.

#include <stdint.h>

// The blocks a logical drive of LEVEL (0, 1, 5, 6) over DRIVES drives of SMALLEST blocks each
// would hold, less the VDSIZE it holds already. 0 when the drives hold no more (a count at or
// below the level's parity holds nothing). False for another level.
bool growableWithinDrives(uint8_t level, uint32_t drives, uint64_t smallest, uint64_t vdSize, uint64_t* out);

#endif
