#ifndef NORVCLI_RAID_SPARE_H
#define NORVCLI_RAID_SPARE_H

// A hot-spare drive: global, or dedicated to the arrays it lists. Spare elements are never
// deleted while the program runs: each holds a drive of the firmware layer's drive cache.

#include "raid/manager/ElementData.h"

class Array;
class PhysicalDevice;

class Spare : public RaidElement {
public:
    Spare(RaidElementData* data, Controller* controller)
        : RaidElement(data, controller), spareData_(static_cast<SpareData*>(data)), drive_(nullptr), arrays_(nullptr) {}
    ~Spare() override { delete arrays_; }
    string print() override;

    void setPhysicalDevice(PhysicalDevice* drive) { drive_ = drive; }
    int addArray(Array* array);
    // Drops ARRAY from the dedicated arrays (its first occurrence).
    void removeArray(Array* array);
    // -1 for a global spare.
    int getArrays(ArrayList<Array*>** out) {
        if (!arrays_)
            return -1;
        *out = arrays_;
        return 0;
    }
    int getPhysicalDevice(PhysicalDevice** out) {
        if (!drive_)
            return -1;
        *out = drive_;
        return 0;
    }
    int hasEnclosureAffinity(uint8_t* out) { return spareData_->hasEnclosureAffinity(out); }
    int isRevertible(uint8_t* out) { return spareData_->isRevertible(out); }

    // Null for null data; otherwise a new element that owns the data.
    static RaidElement* create(RaidElementData* data, Controller* controller) {
        return data ? new Spare(data, controller) : nullptr;
    }

private:
    SpareData* spareData_;
    PhysicalDevice* drive_;
    ArrayList<Array*>* arrays_;
};

#endif
