// The long drive operations: rebuild, clear and copyback started and stopped, rebuild and
// copyback suspended and resumed. Each request names the drive by its reference.
#include "raid/pd/PdDataTgo.h"
#include "raid/pd/PhysicalDevice.h"
#include "controller/Controller.h"
#include "controller/DpParams.h"

namespace {

enum : uint32_t {
    OpRebuildStart = 0x02040100,
    OpRebuildStop = 0x02040200,
    OpClearStart = 0x02050100,
    OpClearStop = 0x02050200,
    OpCopyBackStart = 0x020B0100,
    OpCopyBackStop = 0x020B0200,
    OpRebuildSuspendResume = 0x020E0100,
    OpCopyBackSuspendResume = 0x020E0200,
};

// The second mailbox word of a suspend or resume request.
const uint32_t kSuspend = 0, kResume = 1;

} // namespace

int PdDataTgo::startRebuild() { return sendReferenced(OpRebuildStart, 0); }
int PdDataTgo::stopRebuild() { return sendReferenced(OpRebuildStop, 0); }
int PdDataTgo::startClear() { return sendReferenced(OpClearStart, 0); }
int PdDataTgo::stopClear() { return sendReferenced(OpClearStop, 0); }
int PdDataTgo::stopCopyBack() { return sendReferenced(OpCopyBackStop, 0); }
int PdDataTgo::suspendRebuild() { return sendReferenced(OpRebuildSuspendResume, kSuspend); }
int PdDataTgo::resumeRebuild() { return sendReferenced(OpRebuildSuspendResume, kResume); }
int PdDataTgo::suspendCopyBack() { return sendReferenced(OpCopyBackSuspendResume, kSuspend); }
int PdDataTgo::resumeCopyBack() { return sendReferenced(OpCopyBackSuspendResume, kResume); }

// Sent for the source drive (this one): the destination's reference comes first in the mailbox.
int PdDataTgo::startCopyBack(PhysicalDevice* target) {
    if (!target)
        return -1;
    uint32_t source = 0, destination = 0;
    int status = driveReference(&source);
    if (status != 0)
        return status;
    status = target->getDeviceRef(&destination);
    if (status != 0)
        return status;
    DcmdTgoDpParams params(OpCopyBackStart, destination, source, 0, nullptr, 0);
    return getController()->sendCommand(&params);
}
