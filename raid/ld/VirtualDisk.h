#ifndef NORVCLI_RAID_VIRTUALDISK_H
#define NORVCLI_RAID_VIRTUALDISK_H

// One logical drive. Apart from a cache of its dedicated spares it holds no state: every
// operation hands its arguments unchanged to its data object and returns its result. Its
// identifier (getId) is the data object's VdIdTgo.

#include "raid/ld/VdData.h"

class Spare;

class VirtualDisk : public RaidElement {
public:
    VirtualDisk(RaidElementData* data, Controller* controller)
        : RaidElement(data, controller), vdData_(static_cast<VdData*>(data)), dedicatedSpares_(nullptr) {}
    ~VirtualDisk() override;
    string print() override { return vdData_->print(); }

    // The spares dedicated to the arrays of this virtual disk's spans, each drive once; null
    // when there are none. Built on the first call and kept: the list is this element's.
    int getDedicatedSpares(ArrayList<Spare*>** out);
    // 1 when a present member drive of one of the span arrays is foreign.
    int hasForeignDrive(uint8_t* out);
    // The firmware target id; 255 when the element has no identifier.
    uint16_t getTargetId() const;

#define VD_OP(RF, RD, FNAME, DNAME, PARAMS, ARGS)                                                                      \
    RF FNAME PARAMS { return vdData_->DNAME ARGS; }
#include "raid/ld/VdOps.def"
#undef VD_OP

    // Null for null data; otherwise a new element that owns the data.
    static RaidElement* create(RaidElementData* data, Controller* controller) {
        return data ? new VirtualDisk(data, controller) : nullptr;
    }

private:
    VdData* vdData_;
    ArrayList<Spare*>* dedicatedSpares_;
};

#endif
