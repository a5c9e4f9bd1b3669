#ifndef NORVCLI_RAID_RMDATATGO_H
#define NORVCLI_RAID_RMDATATGO_H

// The RAID manager's data over the controller firmware.

#include "RaidManager.h"

class RmDataTgo : public RmData {
public:
    explicit RmDataTgo(Controller* controller) : RmData(controller) {}
    // The controller's list cache goes with it.
    ~RmDataTgo() override;

    // The creator registered in the RAID-data factory: always a new object for the controller.
    static RmData* create(Controller* controller);

    int getAdapter(Adapter** out) override;
    int resetPdCache() override;
};

#endif
