#ifndef NORVCLI_RAID_DISKGROUP_H
#define NORVCLI_RAID_DISKGROUP_H

// The disk group element. Its operations forward to its data object; the configuration side of the
// RAID model adds them.

#include "RaidElement.h"

class DiskGroup : public RaidElement {
public:
    DiskGroup(RaidElementData* data, Controller* controller) : RaidElement(data, controller) {}
    string print() override { return getData() ? getData()->print() : string(""); }

    // Null for null data; otherwise a new element that owns the data.
    static RaidElement* create(RaidElementData* data, Controller* controller) {
        return data ? new DiskGroup(data, controller) : nullptr;
    }
};

#endif
