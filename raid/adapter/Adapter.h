#ifndef NORVCLI_RAID_ADAPTER_H
#define NORVCLI_RAID_ADAPTER_H

// The controller as a whole, as the command processors see it. It holds no state: each operation
// hands its arguments unchanged to the adapter's data object and returns its result. Only the two
// boot-device operations do more: they find the boot device among the RAID manager's elements.

#include "raid/adapter/AdapterData.h"

class Adapter : public RaidElement {
public:
    Adapter(RaidElementData* data, Controller* controller)
        : RaidElement(data, controller), adapterData_(static_cast<AdapterData*>(data)) {}
    string print() override { return adapterData_->print(); }

    // Null for null data; otherwise a new adapter that owns the data.
    static RaidElement* create(RaidElementData* data, Controller* controller);

#define ADAPTER_OP(R, NAME, PARAMS, ARGS)                                                                              \
    R NAME PARAMS { return adapterData_->NAME ARGS; }
#define ADAPTER_DATA_OP(R, NAME, PARAMS, ARGS)
#include "raid/adapter/AdapterOps.def"
#undef ADAPTER_OP
#undef ADAPTER_DATA_OP

    // The boot virtual disk named by the BIOS data, among the manager's virtual disks; 0 with OUT
    // unchanged when there is none or it is not in the snapshot.
    int getBootVirtualDisk(VirtualDisk** out);
    // The boot drive named by the BIOS data, among the manager's drives; 0 with OUT unchanged
    // when the boot device is not a drive or not found.
    int getBootPhysicalDevice(PhysicalDevice** out);

private:
    AdapterData* adapterData_;
};

#endif
