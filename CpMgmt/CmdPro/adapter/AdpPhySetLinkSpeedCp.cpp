// -PhySetLinkSpeed: the link speed of one SAS PHY.
#include "CpMgmt/CmdPro/common/AdapterRequests.h"
#include "CpMgmt/CmdPro/common/CpKeys.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "CpMgmt/CommandProcessor.h"
#include "controller/LeBytes.h"
#include "controller/Opcodes.h"
#include "core/CtMessage.h"
#include "core/MessageCatalog.h"
#include "frontend/ParsedObjectsAdapter.h"
#include "frontend/TokenCodes.h"

#include <string.h>

// Sets the link speed of one SAS PHY. process first checks the requested speed against the five
// accepted codes. For code 8 it then reads the controller information to confirm 12 Gb/s support.
// Last, it sends the set-speed firmware command with the PHY and speed packed into the mailbox.
// Each refusal prints its own line and returns -1, while firmware failures return the firmware
// status.
class AdpPhySetLinkSpeedCp : public CommandProcessor {
public:
    int process(CpController* context, ParsedObject* command) override;
    static CommandProcessor* create(unsigned short key) { return createForAcceptedKey<AdpPhySetLinkSpeedCp>(key); }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_PHYSETLINKSPEED}); }
};

namespace {

CpRegistration<AdpPhySetLinkSpeedCp> gAdpPhySetLinkSpeedCpRegistration;

// Controller information: the device interfaces, bit 5 SAS at 12 Gb/s.
const size_t kDeviceInterface = 0x068;
const uint8_t kSas12G = 0x20;
const uint8_t kSpeed12G = 8;

// Mailbox byte 0 the PHY, byte 1 the speed.
int sendPhyDcmd(uint32_t opcode, void* buffer, uint8_t mailbox0, uint8_t mailbox1, CpController* context) {
    // The PHY goes in the low byte and the speed in the next, so PHY 3 at speed 8 gives 0x0803.
    return sendAdapterDcmd(context, opcode, buffer, 0, mailbox0 | (static_cast<uint32_t>(mailbox1) << 8));
}

} // namespace

int AdpPhySetLinkSpeedCp::process(CpController* context, ParsedObject* command) {
    const uint8_t adapter = adapterNumberOf(context);
    AdpPhySetLinkSpeedParsedObject* po = dynamic_cast<AdpPhySetLinkSpeedParsedObject*>(command);
    if (!po) {
        CtMessage::print(MSG_CAST_FAILED, adapter, "AdpPhySetLinkSpeedParsedObject *");
        return -1;
    }
    const uint8_t speed = po->getSpeed();
    if (speed != 0 && speed != 1 && speed != 2 && speed != 4 && speed != kSpeed12G) {
        CtMessage::print(MSG_TEXT, "Phy-Link-Speed can have only 5 values(0,1,2,4 and 8).\n");
        return -1;
    }
    // The record is zero-initialised, so a capability bit counts as absent unless the read set it.
    uint8_t info[kControllerInfoSize] = {};
    int status = readControllerInfo(context, info);
    if (status != 0) {
        memset(info, 0, sizeof info);
        CtMessage::print(MSG_OPERATION_FAILED, adapter, "Controller information");
        return status;
    }
    // Only code 8 looks at the interface byte; codes 0, 1, 2 and 4 are sent without a capability
    // check.
    if (speed == kSpeed12G && !(u8At(info, kDeviceInterface) & kSas12G)) {
        CtMessage::print(MSG_TEXT, " Requested Phy-Link-Speed is not supported on this controller\n");
        return -1;
    }
    // No data buffer goes with the command, because the mailbox carries both values.
    status = sendPhyDcmd(opcode::SetPhyLinkSpeed, nullptr, po->getPhy(), speed, context);
    if (status != 0)
        CtMessage::print(MSG_PHY_READ_FAILED, adapter);
    return status;
}
