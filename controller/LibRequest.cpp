/*
 * Builds one zeroed library command record with the group, operation and controller id at their
 * offsets, then hands it with the caller's buffer to the controller's sendCommand.
 */
#include "LibRequest.h"

#include "Controller.h"
#include "DpParams.h"
#include "LeBytes.h"
#include "PellanoxIr2.h"

#include <string.h>

int sendLibRequest(Controller* controller, uint8_t group, uint8_t operation, uint32_t controllerId, void* data,
                   uint32_t length) {
    if (!controller)
        return -1;
    uint8_t record[kLibCommandSize];
    memset(record, 0, sizeof record);
    putU8(record, kLibClass, group);
    putU8(record, kLibCode, operation);
    putU32(record, kLibControllerId, controllerId);
    PellanoxIr2DpParams params(record, data, length);
    return controller->sendCommand(&params);
}
