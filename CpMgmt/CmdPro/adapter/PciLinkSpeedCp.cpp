// -PciSetLinkSpeed: the controller's PCI link speed, taken by the firmware at the next reboot.
#include "CpMgmt/CmdPro/common/AdapterRequests.h"
#include "CpMgmt/CmdPro/common/CpKeys.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "CpMgmt/CommandProcessor.h"
#include "controller/LeBytes.h"
#include "controller/Opcodes.h"
#include "core/CtMessage.h"
#include "frontend/ParsedObjectsAdapter.h"
#include "frontend/TokenCodes.h"

class PciLinkSpeedCp : public CommandProcessor {
public:
    int process(CpController* context, ParsedObject* command) override;
    static CommandProcessor* create(unsigned short key) { return createForAcceptedKey<PciLinkSpeedCp>(key); }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_PCISETLINKSPEED}); }
};

namespace {

CpRegistration<PciLinkSpeedCp> gPciLinkSpeedCpRegistration;

// Controller information: the highest link speed value the controller accepts, then the current.
const size_t kMaxLinkSpeed = 0x21, kCurrentLinkSpeed = 0x22;
// The firmware's answer to a change that waits for a reboot.
const int kRebootNeeded = 0x59;
// A speed the controller does not accept ends the command without a word.
const int kSpeedNotAccepted = 1;

} // namespace

int PciLinkSpeedCp::process(CpController* context, ParsedObject* command) {
    PciLinkSpeedParsedObject* po = dynamic_cast<PciLinkSpeedParsedObject*>(command);
    if (!po) {
        CtMessage::print(MSG_CAST_FAILED, adapterNumberOf(context), "PciLinkSpeedParsedObject *");
        return -1;
    }
    const uint8_t adapter = adapterNumberOf(context);
    uint8_t info[kControllerInfoSize] = {};
    int status = readControllerInfo(context, info);
    if (status != 0) {
        CtMessage::print(MSG_OPERATION_FAILED, adapter, "Controller information");
        return status;
    }
    const uint8_t highest = u8At(info, kMaxLinkSpeed);
    if (highest == 0)
        return -1;
    const uint8_t speed = po->getSpeed();
    if (speed > highest)
        return kSpeedNotAccepted;
    if (speed == u8At(info, kCurrentLinkSpeed))
        return 0;
    status = sendAdapterDcmd(context, opcode::SetPciLinkSpeed, nullptr, 0, speed);
    // The firmware takes the speed for the next start; any other answer is a refusal.
    if (status == kRebootNeeded)
        CtMessage::print(MSG_REBOOT);
    else if (status != 0)
        CtMessage::print(MSG_OPERATION_FAILED, adapter, "PCI Link Speed set");
    return status;
}
