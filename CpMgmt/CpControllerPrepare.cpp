// The controller's preparation before a command: the RAID model brought up to date, the OEM
// wording chosen and the firmware's compatibility with this program checked.
#include "CpController.h"

#include "core/CtMessage.h"
#include "core/TesError.h"
#include "raid/adapter/Adapter.h"
#include "raid/manager/RaidManager.h"

namespace {

enum : unsigned int {
    MsgUpdateApplication = 0x36019,
    MsgUpdateFirmware = 0x36018,
};

// Controllers of this OEM word the firmware-status descriptions their own way.
const int kOemSecondWording = 2;

} // namespace

int CpController::prepareController(uint8_t adapter) {
    RaidManager* manager = RaidManager::getInstance(controller_);
    if (!manager) {
        CtMessage::print(MSG_NO_RAID_MANAGER, adapter);
        return -1;
    }
    int status = manager->refresh();
    if (status != 0)
        return status;
    Adapter* adapterElement = nullptr;
    status = manager->getAdapter(&adapterElement);
    if (status != 0 || !adapterElement) {
        CtMessage::print(MSG_ADAPTER_UNREACHABLE, adapter);
        // Without an adapter nothing can be asked of the controller, even when the manager said 0.
        return status != 0 ? status : -1;
    }

    int oemId = 0;
    gOemWording = 0;
    {
        // A refused OEM id only leaves the wording as it is: its status must not stand as the
        // run's pending failure, which would take the place of a count or of a later success.
        KeptLastStatus before;
        if (adapterElement->getOemId(&oemId) == 0 && oemId == kOemSecondWording)
            gOemWording = 1;
    }

    uint8_t mismatch = 0;
    uint16_t firmwareLevel = 0;
    uint16_t applicationLevel = 0;
    status = adapterElement->checkFirmwareForwardCompatibility(&mismatch, &firmwareLevel, &applicationLevel);
    if (status != 0)
        return status;
    if (mismatch) {
        CtMessage::print(MsgUpdateApplication, adapter, firmwareLevel, applicationLevel);
        return -1;
    }
    mismatch = 0;
    // Its status stops nothing: the forward check has just read the same record.
    adapterElement->checkFirmwareBackwardCompatibility(&mismatch, &firmwareLevel, &applicationLevel);
    if (mismatch) {
        CtMessage::print(MsgUpdateFirmware, adapter, firmwareLevel, applicationLevel);
        return -1;
    }
    // What the refresh could not read it passed over, and the processor reads again what it
    // needs: a refusal left pending here would become the result of a command that never sent the
    // request, in place of its own refusal or count.
    TesError::setLastStatus(0);
    return 0;
}

// The dispatcher's end of the run: every RAID manager goes before the controllers do.
void releaseRaidManagers() { RaidManager::releaseAll(); }
