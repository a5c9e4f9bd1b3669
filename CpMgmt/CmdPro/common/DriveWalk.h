#ifndef NORVCLI_CPMGMT_CMDPRO_DRIVEWALK_H
#define NORVCLI_CPMGMT_CMDPRO_DRIVEWALK_H

// The walk the drive-changing commands share: each typed drive in command-line order, its
// placeholder enclosure resolved, looked up in the RAID model and handed to the command's step.
// The first step that fails ends the walk with its result; drives handled before it stay changed.
// A typed drive the model does not hold is named by NOTFOUND(enclosure, slot), then RULE applies;
// with FailAtEnd the walk ends with -1 once the others are handled. A drive list that cannot be
// read to tell ends the walk with its status.

#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "CpMgmt/CmdPro/common/MissingDrive.h"
#include "CpMgmt/CmdPro/common/WalkFailure.h"
#include "CommandProcessor.h"
#include "core/CtMessage.h"
#include "core/MessageIds.h"
#include "raid/manager/RaidManager.h"
#include "core/List.h"
#include "core/EnclSlotId.h"
#include "frontend/ParsedObjectBases.h"

inline uint16_t typedEnclosure(const EnclSlotId* d) { return d->getEnclosureId(); }
inline uint8_t typedSlot(const EnclSlotId* d) { return d->getSlot(); }
inline uint16_t typedEnclosure(const PdIdListObject* d) { return d->getEnclId(); }
inline uint8_t typedSlot(const PdIdListObject* d) { return d->getSlotId(); }

// STEP(PhysicalDevice* drive, uint16_t enclosure, uint8_t slot) -> result.
template <class T, class NotFound, class Step>
int walkDrives(CpController* context, RaidManager* manager, ArrayList<T*>* drives, MissingDrive rule, NotFound notFound,
               Step step) {
    int pending = 0;
    for (unsigned char i = 0; drives && i < drives->getCount(); ++i) {
        uint16_t enclosure = typedEnclosure(drives->get(i));
        uint8_t slot = typedSlot(drives->get(i));
        int status = resolveEnclosureId(context, &enclosure);
        if (status != 0)
            return status;
        PhysicalDevice* drive = nullptr;
        status = lookUpDrive(manager, adapterNumberOf(context), enclosure, slot, &drive);
        if (status != 0)
            return status;
        if (!drive) {
            notFound(enclosure, slot);
            if (rule == MissingDrive::Stop)
                return -1;
            if (rule == MissingDrive::FailAtEnd)
                pending = -1;
            continue;
        }
        status = step(drive, enclosure, slot);
        if (status != 0)
            return status;
    }
    return pending;
}

// The walk of a command that handles every typed drive whatever the ones before it answered: a
// step's failure is kept and the next drive handled; the first failure is the result. A drive not
// found ends the walk, a failure before it staying the result.
template <class T, class NotFound, class Step>
int walkEveryDrive(CpController* context, RaidManager* manager, ArrayList<T*>* drives, NotFound notFound, Step step) {
    WalkFailure failure;
    int walked = walkDrives(context, manager, drives, MissingDrive::Stop, notFound,
                            [&](PhysicalDevice* drive, uint16_t enclosure, uint8_t slot) {
                                int status = step(drive, enclosure, slot);
                                if (status != 0)
                                    failure.first(status);
                                return 0;
                            });
    if (walked != 0)
        failure.first(walked);
    return failure.result();
}

// The message for a typed drive the model does not hold, on ADAPTER.
inline auto driveNotFound(uint8_t adapter) {
    return [adapter](uint16_t enclosure, uint8_t slot) {
        CtMessage::print(MSG_DRIVE_NOT_FOUND, adapter, formatEnclosureId(enclosure), slot);
    };
}

#endif
