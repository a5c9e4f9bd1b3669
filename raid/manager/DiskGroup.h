#ifndef NORVCLI_RAID_DISKGROUP_H
#define NORVCLI_RAID_DISKGROUP_H

// The arrays that one spanned virtual disk covers. The group lists its arrays; it owns neither
// them nor anything of the firmware's.

#include "raid/manager/ElementData.h"

class Array;

class DiskGroup : public RaidElement {
public:
    DiskGroup(RaidElementData* data, Controller* controller) : RaidElement(data, controller), arrays_(nullptr) {}
    ~DiskGroup() override { delete arrays_; }
    string print() override;

    int addArray(Array* array);
    // -1 when the group has no arrays.
    int getArrays(ArrayList<Array*>** out) {
        if (!arrays_)
            return -1;
        *out = arrays_;
        return 0;
    }
    int hasForeignDrive(uint8_t* out);
    // The running number the configuration reader gave the group.
    uint8_t getIndex() const;

    // Null for null data; otherwise a new element that owns the data.
    static RaidElement* create(RaidElementData* data, Controller* controller) {
        return data ? new DiskGroup(data, controller) : nullptr;
    }

private:
    ArrayList<Array*>* arrays_;
};

#endif
