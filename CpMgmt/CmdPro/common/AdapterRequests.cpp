/*
 * Sends the processors' own firmware commands and fetches the controller information.
 * readControllerInfo goes through readModelRecord, which prefers the copy the RAID manager's
 * adapter already holds. When no manager or adapter can be had, it falls back to a direct firmware
 * request through sendOwnCommand.
 */
#include "CpMgmt/CmdPro/common/AdapterRequests.h"

#include "CpMgmt/CmdPro/common/AdapterCpSupport.h"
#include "CpMgmt/CpController.h"
#include "controller/Controller.h"
#include "controller/LeBytes.h"
#include "controller/Opcodes.h"
#include "raid/adapter/Adapter.h"
#include "raid/manager/RaidManager.h"

#include <string.h>

namespace {} // namespace

int sendAdapterDcmd(CpController* context, uint32_t opcode, void* buffer, uint32_t length, uint32_t mailboxWord0) {
    // A null context is not refused here; a null controller is passed on to sendDcmd.
    return sendDcmd(context ? context->getController() : nullptr, opcode, mailboxWord0, buffer, length);
}

void sendOwnCommand(Controller* controller, uint32_t opcode, void* buffer, int* status) {
    *status = controller->sendDcmd(opcode, 0, 0, 0, buffer, 0);
}

void readModelRecord(Controller* controller, ModelRecord get, uint32_t opcode, uint8_t* buffer, size_t size,
                     int* status) {
    RaidManager* manager = RaidManager::getInstance(controller);
    Adapter* adapter = 0;
    // Any gap in the chain, whether no manager, a failed getAdapter or a null adapter, sends the
    // request to the firmware instead of failing.
    if (!manager || manager->getAdapter(&adapter) != 0 || !adapter) {
        sendOwnCommand(controller, opcode, buffer, status);
        return;
    }
    *status = adaptercp::copyKeptRecord(adapter, get, buffer, size);
}

int readControllerInfo(CpController* context, uint8_t* buffer) {
    Controller* controller = context ? context->getController() : nullptr;
    if (!controller)
        return -1;
    int status = 0;
    readModelRecord(controller, &Adapter::getControllerInfoRecord, opcode::ControllerInfo, buffer, kControllerInfoSize,
                    &status);
    return status;
}
