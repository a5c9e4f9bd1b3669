#ifndef NORVCLI_RAID_PHYSICALDEVICE_H
#define NORVCLI_RAID_PHYSICALDEVICE_H

// One drive attached to the controller. Apart from its links to the array and the spare it
// belongs to it holds no state: every operation hands its arguments unchanged to the drive's
// data object and returns its result. Drives belong to the drive cache of the firmware layer,
// which lives until the RAID manager's next refresh.

#include "raid/pd/PdData.h"

class Spare;

class PhysicalDevice : public RaidElement {
public:
    PhysicalDevice(RaidElementData* data, Controller* controller)
        : RaidElement(data, controller), pdData_(static_cast<PdData*>(data)), array_(nullptr), spare_(nullptr) {}

    // The data's text, then the spare's when the drive is one, else a line end.
    string print() override;
    string printStateAndSize();
    string printSecurityAndLink();
    int setArray(Array* array) {
        array_ = array;
        return 0;
    }
    int setSpare(Spare* spare) {
        spare_ = spare;
        return 0;
    }
    // Always 0; null when the drive is in no array.
    int getArray(Array** out) {
        *out = array_;
        return 0;
    }
    // The spare element of a hot-spare drive; null for any other drive.
    Spare* getSpare() const { return spare_; }

#define PD_OP(RF, RD, FNAME, DNAME, PARAMS, ARGS)                                                                      \
    RF FNAME PARAMS { return pdData_->DNAME ARGS; }
#define PD_OP_NARROW(FNAME, DNAME)                                                                                     \
    int FNAME(uint8_t* out) {                                                                                          \
        uint16_t wide = 0;                                                                                             \
        int status = pdData_->DNAME(&wide);                                                                            \
        if (status == 0)                                                                                               \
            *out = static_cast<uint8_t>(wide);                                                                         \
        return status;                                                                                                 \
    }
#include "raid/pd/PdOps.def"
#undef PD_OP
#undef PD_OP_NARROW

    // Null for null data; otherwise a new element that owns the data.
    static RaidElement* create(RaidElementData* data, Controller* controller) {
        return data ? new PhysicalDevice(data, controller) : nullptr;
    }

private:
    PdData* pdData_;
    Array* array_;
    Spare* spare_;
};

#endif
