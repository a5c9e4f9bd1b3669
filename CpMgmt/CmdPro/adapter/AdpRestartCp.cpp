// -AdpRestart: the controller restarts, where its information record says it can.
#include "CpMgmt/CmdPro/common/AdapterRequests.h"
#include "CpMgmt/CmdPro/common/CpKeys.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "CpMgmt/CommandProcessor.h"
#include "controller/LeBytes.h"
#include "core/CtMessage.h"
#include "core/MessageCatalog.h"
#include "frontend/ParsedObjectsAdapter.h"
#include "frontend/TokenCodes.h"
#include "raid/adapter/Adapter.h"

#include <string.h>

class AdpRestartCp : public CommandProcessor {
public:
    AdpRestartCp() { memset(info_, 0, sizeof info_); }
    int process(CpController* context, ParsedObject* command) override;
    static CommandProcessor* create(unsigned short key) { return createForAcceptedKey<AdpRestartCp>(key); }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_ADPRESTART}); }

private:
    uint8_t info_[kControllerInfoSize];
};

namespace {

CpRegistration<AdpRestartCp> gAdpRestartCpRegistration;

// Controller information: bit 0 of this byte says the controller can restart on request.
const size_t kRestartCapsByte = 0x7A6;
const uint8_t kRestartSupported = 0x01;
const uint8_t kRestartMode = 1;

} // namespace

int AdpRestartCp::process(CpController* context, ParsedObject* command) {
    AdpRestartParsedObject* po = dynamic_cast<AdpRestartParsedObject*>(command);
    if (!po) {
        // Without a parsed object only the controller knows its number.
        CtMessage::print(MSG_CAST_FAILED, adapterNumberOf(context), "AdpRestartParsedObject *");
        return -1;
    }
    const uint8_t adapter = po->getAdapter();
    Adapter* element = adapterOf(context, adapter);
    if (!element)
        return -1;
    int status = readControllerInfo(context, info_);
    if (status != 0) {
        memset(info_, 0, sizeof info_);
        CtMessage::print(MSG_OPERATION_FAILED, adapter, "AdpAll information");
        return status;
    }
    if (u8At(info_, kRestartCapsByte) & kRestartSupported) {
        status = element->restart(kRestartMode);
        // A restart that went through prints nothing; one that did not says so.
        if (status != 0)
            CtMessage::print(MSG_OPERATION_FAILED, adapter, "Adapter Restart");
        return status;
    }
    CtMessage::print(MSG_TEXT, "Adapter Restart is not supported\n");
    return -1;
}
