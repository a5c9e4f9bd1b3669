#ifndef NORVCLI_RAID_SPAN_H
#define NORVCLI_RAID_SPAN_H

// One span of a virtual disk: where it starts and how long it is on each drive of its array.
// Spans belong to their virtual disk's data object.

#include "raid/manager/ElementData.h"

class Array;

class Span : public RaidElement {
public:
    Span(RaidElementData* data, Controller* controller)
        : RaidElement(data, controller), spanData_(static_cast<SpanData*>(data)), array_(nullptr) {}
    string print() override { return string(""); }

    void setArray(Array* array) { array_ = array; }
    // -1 when the span names no array.
    int getArray(Array** out) {
        if (!array_)
            return -1;
        *out = array_;
        return 0;
    }
    int getStartBlock(uint64_t* out) { return spanData_ ? spanData_->getStartBlock(out) : -1; }
    int getBlockCount(uint64_t* out) { return spanData_ ? spanData_->getBlockCount(out) : -1; }

    // Null for null data; otherwise a new element that owns the data.
    static RaidElement* create(RaidElementData* data, Controller* controller) {
        return data ? new Span(data, controller) : nullptr;
    }

private:
    SpanData* spanData_;
    Array* array_;
};

#endif
