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
    putU32(record, kLibDataLength, length);
    // The library takes the buffer by its 32-bit address: the program is built for i386.
    putU32(record, kLibDataAddress, addressOf(data));
    PellanoxIr2DpParams params(record);
    return controller->sendCommand(&params);
}
