// -CfgClr: the controller's whole configuration (logical drives, arrays, hot spares) goes in one
// firmware request. Without -Force the firmware refuses while an SSD cache holds data of a
// logical drive; the user is then told to force it.
#include "CpMgmt/CmdPro/common/LdReportSupport.h"

#include "ParsedObjectsLdCfg.h"
#include "raid/manager/RaidManager.h"
#include "core/CtMessage.h"
#include "core/FirmwareStatusTexts.h"
#include "core/MessageCatalog.h"
#include "frontend/TokenCodes.h"

using namespace ldreport;

class AdpCfgClrCp : public CommandProcessor {
public:
    int process(CpController* context, ParsedObject* command) override;
    static CommandProcessor* create(unsigned short key) { return createForKey<AdpCfgClrCp>(key); }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_ADPCFGCLR}); }
};

namespace {
CpRegistration<AdpCfgClrCp> gAdpCfgClrCpRegistration;

const unsigned int MSG_CLEARED = 0x35001;
const unsigned int MSG_CLEAR_FAILED = 0x35002;
const int kCachedDataPresent = 102;
} // namespace

int AdpCfgClrCp::process(CpController* context, ParsedObject* command) {
    AdpCfgClrParsedObject* po = dynamic_cast<AdpCfgClrParsedObject*>(command);
    if (!po) {
        CtMessage::print(MSG_CAST_FAILED, adapterNumber(context), "AdpCfgClrParsedObject *");
        return -1;
    }
    uint8_t adapter = po->getAdapter();
    RaidManager* manager = RaidManager::getInstance(context->getController());
    if (!manager) {
        CtMessage::print(MSG_NO_RAID_MANAGER, adapter);
        return -1;
    }
    int status = 0;
    if (po->force == 1) {
        status = manager->clearConfiguration(1);
    } else {
        status = manager->clearConfiguration(0);
        if (status == kCachedDataPresent)
            CtMessage::print(MSG_USE_FORCE);
        CtMessage::print(MSG_NEWLINE);
    }
    if (status == 0) {
        CtMessage::print(MSG_CLEARED, adapter);
        return 0;
    }
    if (status == kOsStepFailed) {
        CtMessage::print(MSG_OS_STEP_FAILED);
        return kOsStepFailed;
    }
    CtMessage::print(MSG_CLEAR_FAILED, adapter);
    // The model's answer is the result: a clear it held back because the drives it would let go of
    // could not be read is its -1, and that read's refusal is described.
    return describedResult(status);
}
