// The controller's preparation before a command: the RAID model's part of the command context.
#include "CpController.h"

#include "core/TesError.h"

int CpController::prepareController(uint8_t) {
    // Until the RAID model exists there is nothing to refresh or check. Its issue fills this in:
    // RaidManager::getInstance (none: message 0x30021, -1), refresh (its status), getAdapter
    // (message 0x30023 and the status), the OEM id setting gOemWording (0, then 1 for OEM id 2),
    // the forward compatibility check (message 0x36019, -1) and the backward one (0x36018, -1).
    gOemWording = 0;
    return 0;
}

// The dispatcher's end of the run: the RAID-model issue releases every RAID manager here
// (RaidManager::releaseAll) before the controllers go.
void releaseRaidManagers() {}
