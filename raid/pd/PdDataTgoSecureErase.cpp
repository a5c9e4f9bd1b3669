// A drive's secure erase: started with its mode and two 8-bit patterns, stopped, and followed in
// the drive progress record (bit 4, the pair at 12).
#include "controller/Opcodes.h"
#include "raid/pd/PdDataTgo.h"

#include "controller/Controller.h"
#include "controller/DpParams.h"
#include "controller/LeBytes.h"

#include <string.h>

namespace {

// Patterns not given: the firmware request carries these two in their place.
const uint8_t kPatternOneDefault = 0xAA, kPatternTwoDefault = 0x55;

} // namespace

int PdDataTgo::startSecureErase(uint8_t mode, uint8_t pattern1, uint8_t pattern2) {
    uint32_t ref = 0;
    int status = getDeviceRef(&ref);
    if (status != 0)
        return status;
    if (!getController())
        return -1;
    DcmdMailbox mailbox;
    memset(mailbox.b, 0, sizeof mailbox.b);
    putU32(mailbox.b, 0, ref);
    putU8(mailbox.b, 4, mode);
    putU8(mailbox.b, 5, pattern1 ? pattern1 : kPatternOneDefault);
    putU8(mailbox.b, 6, pattern2 ? pattern2 : kPatternTwoDefault);
    return getController()->sendDcmd(opcode::PdSecureEraseStart, mailbox, nullptr, 0);
}

int PdDataTgo::stopSecureErase() {
    uint32_t ref = 0;
    int status = getDeviceRef(&ref);
    if (status != 0)
        return status;
    if (!getController())
        return -1;
    return getController()->sendDcmd(opcode::PdSecureEraseStop, ref, 0, 0, nullptr, 0);
}
