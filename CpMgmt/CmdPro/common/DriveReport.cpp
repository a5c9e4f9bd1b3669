/*
 * Shared steps of the drive commands: finding a context's RAID manager and adapter, refreshing the
 * model, and reading a drive's record before it is reported or judged. It also resolves a typed
 * enclosure and slot to a drive. Each failing step prints its own message before returning its
 * status, so callers only pass the status on. A typed drive goes through findTypedDrive, then
 * resolveEnclosureId, then lookUpDrive.
 */
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "core/FirmwareStatusTexts.h"

#include "CommandProcessor.h"
#include "CpController.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/manager/RaidIds.h"
#include "raid/manager/RaidManager.h"
#include "controller/Controller.h"
#include "controller/ControllerId.h"
#include "core/CtMessage.h"
#include "core/MessageCatalog.h"
#include "core/EnclSlotId.h"

#include <stdio.h>

namespace {

const uint16_t kEnclosurePlaceholder = 0xCCCC;
const unsigned int MSG_SEVERAL_ENCLOSURES = 0x33008;
const unsigned int MSG_DIRECT_AND_ENCLOSURE = 0x33009;

} // namespace

uint8_t adapterNumberOf(CpController* context) {
    Controller* controller = context ? context->getController() : nullptr;
    // Answers 0 when there is no controller or no controller id.
    return controller && controller->getControllerId() ? controller->getControllerId()->getNumber() : 0;
}

RaidManager* raidManagerOf(CpController* context, uint8_t adapter) {
    RaidManager* manager = context ? RaidManager::getInstance(context->getController()) : nullptr;
    if (!manager)
        CtMessage::print(MSG_NO_RAID_MANAGER, adapter);
    return manager;
}

int refreshModel(RaidManager* manager, uint8_t adapter) {
    const int status = refreshPassingOver(manager, adapter);
    // The refresh's own failure is checked first; the reads it passed over are checked only after
    // it succeeded, so at most one message is printed.
    return status != 0 ? status : passedOverByRefresh(manager, adapter);
}

int refreshPassingOver(RaidManager* manager, uint8_t adapter) {
    const int status = manager->refresh();
    if (status != 0)
        CtMessage::print(MSG_RM_INIT_FAILED, adapter);
    return status;
}

int passedOverByRefresh(RaidManager* manager, uint8_t adapter) {
    const int status = manager->refreshFailure();
    if (status != 0)
        CtMessage::print(MSG_RM_INIT_FAILED, adapter);
    return status;
}

Adapter* adapterOf(CpController* context, uint8_t adapter, RaidManager** manager) {
    RaidManager* found = raidManagerOf(context, adapter);
    if (!found)
        return nullptr;
    Adapter* element = nullptr;
    if (found->getAdapter(&element) != 0 || !element) {
        CtMessage::print(MSG_ADAPTER_UNREACHABLE, adapter);
        return nullptr;
    }
    // MANAGER is written only on success, so the caller's variable is untouched when null is
    // returned.
    if (manager)
        *manager = found;
    return element;
}

int readDriveRecord(PhysicalDevice* drive) {
    // Any field of the record loads it; the state is one every report prints.
    uint16_t state = 0;
    return drive ? drive->getFirmwareState(&state) : -1;
}

void printDriveUnreadable(PhysicalDevice* drive, uint8_t adapter) {
    const PdIdTgo* id = drive ? dynamic_cast<const PdIdTgo*>(drive->getId()) : nullptr;
    // Without an enclosure-slot id, the message names enclosure 0xFFFF and slot 0.
    uint16_t enclosure = id ? id->getEnclosureId() : 0xFFFF;
    uint8_t slot = id ? id->getSlotNumber() : 0;
    CtMessage::print(MSG_DRIVE_UNREADABLE, adapter, formatEnclosureId(enclosure), slot);
}

int readConfiguration(RaidManager* manager) {
    RmCfg* config = nullptr;
    int status = manager ? manager->getConfig(&config) : -1;
    // A successful call that yields no configuration counts as -1.
    return status == 0 && !config ? -1 : status;
}

int printDriveReport(PhysicalDevice* drive, uint8_t adapter, bool listed) {
    // The texts leave out every line whose value cannot be had: a drive whose record cannot be
    // read would print as blank lines and pass for reported.
    int status = readDriveRecord(drive);
    // A drive that is not listed and whose read answers kStatusNoDevice still has its texts
    // printed, and the result is 0. Any other failure, or a listed drive with any failure, prints
    // only the unreadable line and returns the status.
    if (status != 0 && (listed || status != kStatusNoDevice)) {
        printDriveUnreadable(drive, adapter);
        return status;
    }
    CtMessage::print(MSG_TEXT, drive->print().c_str());
    CtMessage::print(MSG_TEXT, drive->printStateAndSize().c_str());
    CtMessage::print(MSG_TEXT, drive->printSecurityAndLink().c_str());
    return 0;
}

int resolveEnclosureId(CpController* context, uint16_t* enclosureId) {
    RaidManager* manager = raidManagerOf(context, adapterNumberOf(context));
    if (!manager)
        return -1;
    // The manager is looked up even when no placeholder was typed, so a context without a manager
    // fails with -1 either way.
    if (*enclosureId != kEnclosurePlaceholder)
        return 0;
    uint16_t only = 0xFFFF;
    // Statuses 0, 1 and 2 are handled below; any other status is returned with no message printed
    // here.
    int status = manager->getOnlyEnclosureId(&only);
    if (status == 0)
        *enclosureId = only;
    else if (status == 1)
        CtMessage::print(MSG_SEVERAL_ENCLOSURES);
    else if (status == 2)
        CtMessage::print(MSG_DIRECT_AND_ENCLOSURE);
    return status;
}

PhysicalDevice* findTypedDrive(CpController* context, RaidManager* manager, uint8_t adapter, const EnclSlotId* typed,
                               uint16_t* enclosure, int* status) {
    *enclosure = typed->getEnclosureId();
    *status = resolveEnclosureId(context, enclosure);
    if (*status != 0)
        return nullptr;
    PhysicalDevice* drive = nullptr;
    *status = lookUpDrive(manager, adapter, *enclosure, typed->getSlot(), &drive);
    // A lookup that succeeded but found no drive becomes -1 after the not-found message; a failed
    // lookup keeps its own status and line.
    if (*status == 0 && !drive) {
        CtMessage::print(MSG_DRIVE_NOT_FOUND, adapter, formatEnclosureId(*enclosure), typed->getSlot());
        *status = -1;
    }
    return drive;
}

int lookUpDrive(RaidManager* manager, uint8_t adapter, uint16_t enclosure, uint8_t slot, PhysicalDevice** drive) {
    EnclSlotId address(enclosure, slot);
    const int status = manager->lookUpPhysicalDevice(&address, drive);
    if (status == 0)
        return 0;
    char line[128];
    snprintf(line, sizeof line, "Adapter %d: Failed to read the drives to find Device at Enclosure - %s, Slot - %d.\n",
             adapter, formatEnclosureId(enclosure), slot);
    CtMessage::print(MSG_TEXT, line);
    return refusalStatus(status);
}

int lookUpReadDrive(RaidManager* manager, uint8_t adapter, uint16_t enclosure, uint8_t slot, PhysicalDevice** drive) {
    int status = lookUpDrive(manager, adapter, enclosure, slot, drive);
    // Finding no drive is not an error here: status 0 with a null drive goes back to the caller
    // for its own not-found handling.
    if (status != 0 || !*drive)
        return status;
    status = readDriveRecord(*drive);
    if (status == 0)
        return 0;
    printDriveUnreadable(*drive, adapter);
    return refusalStatus(status);
}
