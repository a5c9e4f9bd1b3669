#ifndef NORVCLI_RAID_ADAPTERDATA_H
#define NORVCLI_RAID_ADAPTERDATA_H

// The data interface behind the adapter element: every controller-level question or change.
// Results: 0 success, -1 failure, or a firmware status handed up; out-values written on success.

#include "raid/manager/RaidElement.h"

#include <stdint.h>
#include <time.h>

class PhysicalDevice;
class VirtualDisk;

class AdapterData : public RaidElementData {
public:
    AdapterData(Controller* controller, RaidElementId* id) : RaidElementData(controller, id) {}

#define ADAPTER_OP(R, NAME, PARAMS, ARGS) virtual R NAME PARAMS = 0;
#define ADAPTER_DATA_OP ADAPTER_OP
#include "raid/adapter/AdapterOps.def"
#undef ADAPTER_OP
#undef ADAPTER_DATA_OP
};

#endif
