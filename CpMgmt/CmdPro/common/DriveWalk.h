#ifndef NORVCLI_CPMGMT_CMDPRO_DRIVEWALK_H
#define NORVCLI_CPMGMT_CMDPRO_DRIVEWALK_H

// The walk the drive-changing commands share: each typed drive in command-line order, its
// placeholder enclosure resolved, looked up in the RAID model and handed to the command's step.
// The first step that fails ends the walk with its result; drives handled before it stay changed.

#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "raid/manager/RaidManager.h"
#include "core/List.h"
#include "core/EnclSlotId.h"
#include "frontend/ParsedObjectBases.h"

inline uint16_t typedEnclosure(const EnclSlotId* d) { return d->getEnclosureId(); }
inline uint8_t typedSlot(const EnclSlotId* d) { return d->getSlot(); }
inline uint16_t typedEnclosure(const PdIdListObject* d) { return d->getEnclId(); }
inline uint8_t typedSlot(const PdIdListObject* d) { return d->getSlotId(); }

// STEP(PhysicalDevice* drive or null when not found, uint16_t enclosure, uint8_t slot) -> result.
template <class T, class Step>
int walkDrives(CpController* context, RaidManager* manager, ArrayList<T*>* drives, Step step) {
    for (unsigned char i = 0; drives && i < drives->getCount(); ++i) {
        uint16_t enclosure = typedEnclosure(drives->get(i));
        uint8_t slot = typedSlot(drives->get(i));
        int status = resolveEnclosureId(context, &enclosure);
        if (status != 0)
            return status;
        EnclSlotId address(enclosure, slot);
        status = step(manager->findPhysicalDevice(&address), enclosure, slot);
        if (status != 0)
            return status;
    }
    return 0;
}

#endif
