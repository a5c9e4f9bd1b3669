// Drive state changes and the short drive requests that name the drive by its reference (device
// id and sequence number): mark missing, locate, prepare for removal, hot-spare removal.
#include "controller/Opcodes.h"
#include "raid/pd/PdDataTgo.h"

#include "raid/manager/ConfigRecords.h"
#include "controller/Controller.h"
#include "controller/LeBytes.h"

int PdDataTgo::driveReference(uint32_t* reference) {
    int status = loadRecord();
    if (status != 0)
        return status;
    *reference = u32At(record_, pdrec::DeviceId);
    return 0;
}

int PdDataTgo::sendReferenced(uint32_t opcode, uint32_t mbox1) {
    uint32_t reference = 0;
    int status = driveReference(&reference);
    if (status != 0)
        return status;
    return getController()->sendDcmd(opcode, reference, mbox1, 0, nullptr, 0);
}

int PdDataTgo::setFirmwareState(uint16_t state) {
    int status = loadRecord();
    if (status != 0)
        return status;
    // Asking for the state the drive already has is refused here: the firmware would answer a
    // needless request with an error of its own.
    if (u16At(record_, pdrec::FirmwareState) == state)
        return -1;
    status = sendReferenced(opcode::PdSetState, state);
    // A refusal travels up as the firmware gave it: the run ends with its code and description,
    // and callers tell the conversion limit (95) apart by it.
    if (status == 0)
        putU16(record_, pdrec::FirmwareState, state);
    return status;
}

int PdDataTgo::markMissing() { return sendReferenced(opcode::PdMarkMissing, 0); }
int PdDataTgo::prepareForRemoval() { return sendReferenced(opcode::PdPrepareRemoval, 0); }
int PdDataTgo::undoPrepareForRemoval() { return sendReferenced(opcode::PdUndoPrepareRemoval, 0); }
int PdDataTgo::removeHotSpare() { return sendReferenced(opcode::RemoveSpare, 0); }

int PdDataTgo::startLocate(uint16_t duration) {
    uint16_t deviceId = 0;
    int status = getDeviceId(&deviceId);
    if (status != 0)
        return status;
    return getController()->sendDcmd(opcode::PdLocateStart, deviceId | (static_cast<uint32_t>(duration) << 16), 0, 0,
                                     nullptr, 0);
}

int PdDataTgo::stopLocate() {
    uint16_t deviceId = 0;
    int status = getDeviceId(&deviceId);
    if (status != 0)
        return status;
    return getController()->sendDcmd(opcode::PdLocateStop, deviceId, 0, 0, nullptr, 0);
}
