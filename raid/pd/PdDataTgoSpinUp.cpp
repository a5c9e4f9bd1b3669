// Spinning up one drive: the spin-up list (opcode::PdSpinUp) naming this drive alone.
#include "controller/Opcodes.h"
#include "raid/pd/PdDataTgo.h"

#include "raid/adapter/Adapter.h"
#include "controller/Controller.h"
#include "controller/LeBytes.h"
#include "os/OsSeam.h"

#include <string.h>

namespace {

// The spin-up list with one device id: size at 0, drive count at 4 (the firmware writes back
// how many it took), device ids from 0x0A.
namespace spinrq {
enum : size_t { Size = 12, Length = 0x00, Count = 0x04, DeviceIds = 0x0A };
}

// A power-state update is under way (85) or another one is (86): the firmware takes the request
// again after a while.
const int kPowerUpdateInProgress = 85;
const int kOtherPowerUpdate = 86;
// Five seconds apart, ten minutes of busy answers end the wait: the firmware never keeps us.
const unsigned int kMaxBusyAnswers = 120;

} // namespace

int PdDataTgo::spinUp() {
    Adapter* adapter = getAdapter();
    if (!adapter)
        return -1;
    uint8_t supported = 0;
    int status = adapter->isPdSpinUpSupported(&supported);
    if (status != 0)
        return status;
    if (!supported)
        return 0;
    uint16_t power = 0;
    status = getPowerState(&power);
    if (status != 0)
        return status;
    if (power == 0)
        return 0;
    uint16_t deviceId = 0;
    status = getDeviceId(&deviceId);
    if (status != 0)
        return status;
    uint8_t copy[spinrq::Size] = {};
    putU32(copy, spinrq::Length, spinrq::Size);
    putU32(copy, spinrq::Count, 1);
    putU16(copy, spinrq::DeviceIds, deviceId);
    uint8_t request[spinrq::Size];
    for (unsigned int answer = 0;; ++answer) {
        // The firmware writes into the request: every attempt starts from the copy.
        memcpy(request, copy, sizeof request);
        status = getController()->sendDcmd(opcode::PdSpinUp, 0, 0, 0, request, sizeof request);
        if (status != kPowerUpdateInProgress && status != kOtherPowerUpdate)
            break;
        if (answer + 1 >= kMaxBusyAnswers)
            return -1;
        osSeam().runShell("sleep 5");
    }
    if (status != 0)
        return status;
    return u32At(request, spinrq::Count) == 0 ? -1 : 0;
}
