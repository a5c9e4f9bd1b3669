#ifndef NORVCLI_RAID_ELEMENTDATA_H
#define NORVCLI_RAID_ELEMENTDATA_H

// The data interfaces behind arrays, spans, spares and disk groups. Results: 0 success, -1
// failure, or a firmware status handed up; out-values are written on success only.

#include "raid/manager/RaidIds.h"

#include <stdint.h>

class ArrayData : public RaidElementData {
public:
    ArrayData(Controller* controller, ArrayId* id) : RaidElementData(controller, id) {}
    // Blocks per member drive.
    virtual int getSize(uint64_t* out) = 0;
    virtual int getArrayRef(uint16_t* out) = 0;
    // The adapter's limit of virtual disks per array (16 when the firmware gives 0).
    virtual int getMaxVdsPerArray(uint8_t* out) = 0;
    // 1 when no firmware array record is attached.
    virtual int isEmpty(uint8_t* out) = 0;
    // Stores SIZE in the record and asks the firmware to resize the array.
    virtual int resize(const uint64_t* size) = 0;
};

class SpanData : public RaidElementData {
public:
    explicit SpanData(Controller* controller) : RaidElementData(controller, nullptr) {}
    virtual int getStartBlock(uint64_t* out) = 0;
    // Blocks of the span on each member drive.
    virtual int getBlockCount(uint64_t* out) = 0;
};

class SpareData : public RaidElementData {
public:
    explicit SpareData(Controller* controller) : RaidElementData(controller, nullptr) {}
    virtual int hasEnclosureAffinity(uint8_t* out) = 0;
    virtual int isRevertible(uint8_t* out) = 0;
};

// A disk group holds nothing of the firmware's but its running number.
class DgData : public RaidElementData {
public:
    DgData(Controller* controller, DiskGroupId* id) : RaidElementData(controller, id) {}
    string print() override { return string(""); }
};

#endif
