// -AdpFacDefSet: asks the controller to restore its factory default settings. A refusal hands
// the firmware's status up unchanged, so that the exit code names it.
#include "CpMgmt/CmdPro/common/CpKeys.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "CpMgmt/CommandProcessor.h"
#include "CpMgmt/CpController.h"
#include "controller/Controller.h"
#include "controller/Opcodes.h"
#include "core/CtMessage.h"
#include "frontend/ParsedObjectsAdapter.h"
#include "frontend/TokenCodes.h"

// Holds no state of its own: each run sends one firmware command through the context's controller
// and reports the outcome.
class AdpFacDefSetCp : public CommandProcessor {
public:
    int process(CpController* context, ParsedObject* command) override;

    static CommandProcessor* create(unsigned short key) { return createForAcceptedKey<AdpFacDefSetCp>(key); }
    static ArrayList<unsigned short>* commandIds() {
        static const uint16_t kCodes[] = {TOKEN_ADPFACDEFSET};
        return commandCodeList(kCodes, 1);
    }
};

namespace {

CpRegistration<AdpFacDefSetCp> gAdpFacDefSetCpRegistration;

enum : unsigned int {
    MsgDone = 0x31701,
    MsgFailed = 0x31702,
};

} // namespace

int AdpFacDefSetCp::process(CpController* context, ParsedObject* command) {
    AdpFacDefSetPo* po = dynamic_cast<AdpFacDefSetPo*>(command);
    if (!po) {
        CtMessage::print(MSG_CAST_FAILED, adapterNumberOf(context), "AdpFacDefSetPo *");
        return -1;
    }
    Controller* controller = context->getController();
    // Status starts at -1, so a context without a controller takes the failure path and returns -1
    // without sending anything.
    int status = -1;
    if (controller) {
        // The opcode alone carries the request: no mailbox values and no data buffer travel with
        // it.
        status = controller->sendDcmd(opcode::FactoryDefaults, 0, 0, 0, nullptr, 0);
    }
    // Any nonzero status, the firmware's own or the -1 above, is returned as it stands; only
    // success prints the reboot notice.
    if (status != 0) {
        CtMessage::print(MsgFailed, po->getAdapter());
        return status;
    }
    CtMessage::print(MsgDone, po->getAdapter());
    CtMessage::print(MSG_REBOOT);
    return 0;
}
