#ifndef NORVCLI_RAID_ARRAY_H
#define NORVCLI_RAID_ARRAY_H

// The array element; ArrayHmg is the concrete one the factory makes. Its operations forward to
// its data object; the configuration side of the RAID model adds them.

#include "RaidElement.h"

class Array : public RaidElement {
public:
    Array(RaidElementData* data, Controller* controller) : RaidElement(data, controller) {}
    string print() override { return getData() ? getData()->print() : string(""); }
};

class ArrayHmg : public Array {
public:
    ArrayHmg(RaidElementData* data, Controller* controller) : Array(data, controller) {}

    // Null for null data; otherwise a new element that owns the data.
    static RaidElement* create(RaidElementData* data, Controller* controller) {
        return data ? new ArrayHmg(data, controller) : nullptr;
    }
};

#endif
