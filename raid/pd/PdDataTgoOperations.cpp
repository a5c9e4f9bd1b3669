// The long drive operations: rebuild, clear and copyback started and stopped, rebuild and
// copyback suspended and resumed. Each request names the drive by its reference.
#include "controller/Opcodes.h"
#include "raid/pd/PdDataTgo.h"
#include "raid/pd/PhysicalDevice.h"
#include "controller/Controller.h"

namespace {

// The second mailbox word of a suspend or resume request.
const uint32_t kSuspend = 0, kResume = 1;

} // namespace

int PdDataTgo::startRebuild() { return sendReferenced(opcode::PdRebuildStart, 0); }
int PdDataTgo::stopRebuild() { return sendReferenced(opcode::PdRebuildStop, 0); }
int PdDataTgo::startClear() { return sendReferenced(opcode::PdClearStart, 0); }
int PdDataTgo::stopClear() { return sendReferenced(opcode::PdClearStop, 0); }
int PdDataTgo::stopCopyBack() { return sendReferenced(opcode::PdCopyBackStop, 0); }
int PdDataTgo::suspendRebuild() { return sendReferenced(opcode::PdRebuildSuspendResume, kSuspend); }
int PdDataTgo::resumeRebuild() { return sendReferenced(opcode::PdRebuildSuspendResume, kResume); }
int PdDataTgo::suspendCopyBack() { return sendReferenced(opcode::PdCopyBackSuspendResume, kSuspend); }
int PdDataTgo::resumeCopyBack() { return sendReferenced(opcode::PdCopyBackSuspendResume, kResume); }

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
    return getController()->sendDcmd(opcode::PdCopyBackStart, destination, source, 0, nullptr, 0);
}
