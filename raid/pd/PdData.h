#ifndef NORVCLI_RAID_PDDATA_H
#define NORVCLI_RAID_PDDATA_H

// The data interface behind a drive element. Results: 0 success, -1 failure, or a firmware
// status handed up; out-values are written on success only unless an operation says otherwise.

#include "raid/manager/RaidIds.h"

#include <stdint.h>

class Array;
class PhysicalDevice;

// The firmware's answer for a drive it does not know: for a missing member of an array an
// absence, not a failed read.
const int kStatusNoDevice = 12;

class PdData : public RaidElementData {
public:
    PdData(Controller* controller, PhysicalDeviceId* id) : RaidElementData(controller, id) {}
    virtual string printStateAndSize() = 0;
    virtual string printSecurityAndLink() = 0;

#define PD_OP(RF, RD, FNAME, DNAME, PARAMS, ARGS) virtual RD DNAME PARAMS = 0;
#define PD_OP_NARROW(FNAME, DNAME) virtual int DNAME(uint16_t* out) = 0;
#include "raid/pd/PdOps.def"
#undef PD_OP
#undef PD_OP_NARROW
};

#endif
