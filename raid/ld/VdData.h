#ifndef NORVCLI_RAID_VDDATA_H
#define NORVCLI_RAID_VDDATA_H

// The data interface behind a virtual-disk element. Results: 0 success, -1 failure, or a
// firmware status handed up; out-values are written on success only.

#include "raid/manager/RaidElement.h"

#include <stdint.h>

class PhysicalDevice;
class Span;

class VdData : public RaidElementData {
public:
    VdData(Controller* controller, VdId* id) : RaidElementData(controller, id) {}

#define VD_OP(RF, RD, FNAME, DNAME, PARAMS, ARGS) virtual RD DNAME PARAMS = 0;
#include "raid/ld/VdOps.def"
#undef VD_OP
};

#endif
