#ifndef NORVCLI_RAID_PHYSICALDEVICE_H
#define NORVCLI_RAID_PHYSICALDEVICE_H

// The physical drive element. Its operations forward to its data object; the configuration side of the
// RAID model adds them.

#include "RaidElement.h"

class PhysicalDevice : public RaidElement {
public:
    PhysicalDevice(RaidElementData* data, Controller* controller) : RaidElement(data, controller) {}
    string print() override { return getData() ? getData()->print() : string(""); }
    // The firmware device id; forwards to the drive's data once the drive data exists.
    virtual int getDeviceId(uint16_t* out) { (void)out; return -1; }

    // Null for null data; otherwise a new element that owns the data.
    static RaidElement* create(RaidElementData* data, Controller* controller) {
        return data ? new PhysicalDevice(data, controller) : nullptr;
    }
};

#endif
