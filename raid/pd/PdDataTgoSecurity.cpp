// A drive's security commands: its key id, the instant secure erase and the erase of a drive
// locked by a foreign key.
#include "controller/Opcodes.h"
#include "raid/pd/PdDataTgo.h"

#include "controller/Controller.h"

namespace {

const uint32_t kKeyIdSize = 256;

} // namespace

int PdDataTgo::getSecurityKeyId(string& out) {
    uint16_t deviceId = 0;
    int status = getDeviceId(&deviceId);
    if (status != 0)
        return status;
    // One byte past the field ends a key id that fills it.
    uint8_t answer[kKeyIdSize + 1] = {};
    status = getController() ? getController()->sendDcmd(opcode::GetKeyId, deviceId, 0, 0, answer, kKeyIdSize) : -1;
    if (status == 0)
        out = reinterpret_cast<const char*>(answer);
    return status;
}

// Both erases name the drive by its device id and the sequence number of its record, so that a
// drive replaced since the record was read is not erased.
static int sendErase(PdDataTgo* drive, Controller* controller, uint32_t opcode) {
    uint16_t deviceId = 0, sequence = 0;
    int status = drive->getDeviceId(&deviceId);
    if (status == 0)
        status = drive->getSequenceNumber(&sequence);
    if (status != 0)
        return status;
    if (!controller)
        return -1;
    return controller->sendDcmd(opcode, deviceId | static_cast<uint32_t>(sequence) << 16, 0, 0, nullptr, 0);
}

int PdDataTgo::instantSecureErase() { return sendErase(this, getController(), opcode::PdInstantSecureErase); }
int PdDataTgo::reprovision() { return sendErase(this, getController(), opcode::PdEraseForeignLocked); }
