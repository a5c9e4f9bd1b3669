#ifndef NORVCLI_CPMGMT_CMDPRO_PRESERVEDCACHE_H
#define NORVCLI_CPMGMT_CMDPRO_PRESERVEDCACHE_H

// What the preserved-cache list and discard share: the controller's map of the target ids whose
// cache data the firmware keeps.

#include "CpController.h"
#include "core/List.h"

#include <stdint.h>

class Adapter;
class RaidManager;

namespace preservedcache {

// The first steps of both commands on the controller of CONTEXT: its RAID manager, adapter and
// preserved-cache map. Proceed: go on with MANAGER, ADAPTER and MAP; End: the command ends with
// RESULT after the message that says why (an empty map is 0).
enum class Start { Proceed, End };
Start begin(CpController* context, uint8_t adapterNumber, RaidManager** manager, Adapter** adapter, uint64_t* map,
            int* result);

// Whether MAP says TARGETID holds preserved cache. The map has one bit per target id 0-63; a
// controller may serve more logical drives, whose target ids have no bit.
bool holdsCache(uint64_t map, unsigned targetId);

} // namespace preservedcache

#endif
