// -AdpDiag: the controller's self-diagnostic, which the command waits for.
#include "CpMgmt/CmdPro/common/AdapterRequests.h"
#include "CpMgmt/CmdPro/common/CpKeys.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "CpMgmt/CommandProcessor.h"
#include "core/CtMessage.h"
#include "frontend/ParsedObjectsAdapter.h"
#include "frontend/TokenCodes.h"
#include "raid/adapter/Adapter.h"

class AdpDiagCp : public CommandProcessor {
public:
    int process(CpController* context, ParsedObject* command) override;
    static CommandProcessor* create(unsigned short key) { return createForAcceptedKey<AdpDiagCp>(key); }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_ADPDIAG}); }
};

namespace {

CpRegistration<AdpDiagCp> gAdpDiagCpRegistration;

const unsigned int MSG_PERFORMING = 0x31601, MSG_COMPLETED = 0x31602, MSG_ERROR = 0x31603, MSG_NOT_STARTED = 0x31604,
                   MSG_TOO_LONG = 0x31605;
// A longer diagnostic keeps the controller from the driver long enough for the driver to give
// up on it.
const uint32_t kMaxSeconds = 180;

} // namespace

int AdpDiagCp::process(CpController* context, ParsedObject* command) {
    const uint8_t adapter = adapterNumberOf(context);
    AdpDiagParsedObject* po = dynamic_cast<AdpDiagParsedObject*>(command);
    if (!po) {
        CtMessage::print(MSG_CAST_FAILED, adapter, "AdpDiagParsedObject");
        return -1;
    }
    // Compared unsigned: a negative duration is as long as any.
    const uint32_t seconds = static_cast<uint32_t>(po->getDuration());
    if (seconds > kMaxSeconds) {
        CtMessage::print(MSG_TOO_LONG, adapter);
        CtMessage::print(MSG_NOT_STARTED, adapter);
        return -1;
    }
    Adapter* element = adapterOf(context, adapter);
    if (!element)
        return -1;
    CtMessage::print(MSG_PERFORMING, adapter, static_cast<long>(seconds));
    int status = element->runDiagnostic(seconds);
    CtMessage::print(status == 0 ? MSG_COMPLETED : MSG_ERROR, adapter);
    return status;
}
