#ifndef NORVCLI_RAID_SPAN_H
#define NORVCLI_RAID_SPAN_H

// The span element. Its operations forward to its data object; the configuration side of the
// RAID model adds them.

#include "RaidElement.h"

class Span : public RaidElement {
public:
    Span(RaidElementData* data, Controller* controller) : RaidElement(data, controller) {}
    string print() override { return getData() ? getData()->print() : string(""); }

    // Null for null data; otherwise a new element that owns the data.
    static RaidElement* create(RaidElementData* data, Controller* controller) {
        return data ? new Span(data, controller) : nullptr;
    }
};

#endif
