// -AdpDowngrade: the firmware prepares the controller to run without its memory module.
#include "CpMgmt/CmdPro/common/AdapterRequests.h"
#include "CpMgmt/CmdPro/common/CpKeys.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "CpMgmt/CommandProcessor.h"
#include "core/CtMessage.h"
#include "core/MessageCatalog.h"
#include "frontend/ParsedObjectsAdapter.h"
#include "frontend/TokenCodes.h"
#include "raid/adapter/Adapter.h"

// Handles the downgrade command: it checks that the parsed command has the expected type, asks the
// adapter to downgrade and prints shutdown instructions on success or a failure line otherwise.
class AdpDowngradeCp : public CommandProcessor {
public:
    int process(CpController* context, ParsedObject* command) override;
    static CommandProcessor* create(unsigned short key) { return createForAcceptedKey<AdpDowngradeCp>(key); }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_ADPDOWNGRADE}); }
};

namespace {
CpRegistration<AdpDowngradeCp> gAdpDowngradeCpRegistration;
}

int AdpDowngradeCp::process(CpController* context, ParsedObject* command) {
    const uint8_t adapter = adapterNumberOf(context);
    // Only the type is checked; no field of the parsed object is read.
    if (!dynamic_cast<AdpDowngradeParsedObject*>(command)) {
        CtMessage::print(MSG_CAST_FAILED, adapter, "DowngradeParsedObject *");
        return -1;
    }
    Adapter* element = adapterOf(context, adapter);
    // No adapter gives -1 with no message of its own.
    if (!element)
        return -1;
    // The adapter's status is returned unchanged; only zero versus non-zero chooses the printed
    // text.
    int status = element->downgradeController();
    CtMessage::print(MSG_TEXT, status == 0 ? "Please shut down your system and ensure that the memory module is "
                                             "disconnected from the controller and reboot the system.\n"
                                           : "Failed to downgrade the controller.\n");
    return status;
}
