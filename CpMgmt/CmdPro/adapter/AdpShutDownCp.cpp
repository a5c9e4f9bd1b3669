// -AdpShutDown: the controller shuts down.
#include "CpMgmt/CmdPro/common/AdapterRequests.h"
#include "CpMgmt/CmdPro/common/CpKeys.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "CpMgmt/CommandProcessor.h"
#include "core/CtMessage.h"
#include "frontend/ParsedObjectsAdapter.h"
#include "frontend/TokenCodes.h"
#include "raid/adapter/Adapter.h"

// Shuts down the controller named in the parsed command and reports the outcome.
class AdpShutDownCp : public CommandProcessor {
public:
    int process(CpController* context, ParsedObject* command) override;
    static CommandProcessor* create(unsigned short key) { return createForAcceptedKey<AdpShutDownCp>(key); }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_ADPSHUTDOWN}); }
};

namespace {

CpRegistration<AdpShutDownCp> gAdpShutDownCpRegistration;

const unsigned int MSG_SHUT_DOWN = 0x31f03, MSG_SHUTDOWN_FAILED = 0x31f04;
// Mode value passed to Adapter::shutdown.
const uint8_t kShutdownMode = 1;

} // namespace

int AdpShutDownCp::process(CpController* context, ParsedObject* command) {
    AdpShutDownParsedObject* po = dynamic_cast<AdpShutDownParsedObject*>(command);
    if (!po) {
        // Without a parsed object only the controller knows its number.
        CtMessage::print(MSG_CAST_FAILED, adapterNumberOf(context), "AdpShutDownParsedObject *");
        return -1;
    }
    // The number comes from the command, and the same number is used in the result message.
    const uint8_t adapter = po->getAdapter();
    Adapter* element = adapterOf(context, adapter);
    if (!element)
        return -1;
    int status = element->shutdown(kShutdownMode);
    // Either message names the adapter, and the controller's status becomes the command's result.
    CtMessage::print(status == 0 ? MSG_SHUT_DOWN : MSG_SHUTDOWN_FAILED, adapter);
    return status;
}
