// The drive progress record: which operations run on a drive (rebuild, patrol read, clear,
// copyback), how far each has come and which are suspended.
#include "controller/Opcodes.h"
#include "raid/pd/PdDataTgo.h"

#include "controller/Controller.h"

#include <string.h>

namespace {
const uint32_t kPdProgressSize = 32;
} // namespace

// OUT (32 bytes) is written only when the firmware answered.
int PdDataTgo::getProgress(void* out) {
    uint16_t deviceId = 0;
    int status = getDeviceId(&deviceId);
    if (status != 0)
        return status;
    if (!getController())
        return -1;
    uint8_t progress[kPdProgressSize];
    memset(progress, 0, sizeof progress);
    status = getController()->sendDcmd(opcode::PdProgress, deviceId, 0, 0, progress, sizeof progress);
    if (status == 0)
        memcpy(out, progress, sizeof progress);
    return status;
}
