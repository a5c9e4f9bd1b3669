// V, HELP, H and ?: the version banner in the wording of the controller's OEM id, then for the
// help commands the usage text or one topic's page. Runs without a controller too.
#include "CpMgmt/CmdPro/common/CpKeys.h"
#include "CpMgmt/CmdPro/help/HelpText.h"
#include "CpMgmt/CommandProcessor.h"
#include "CpMgmt/CpController.h"
#include "core/CtMessage.h"
#include "core/CtPrint.h"
#include "core/MessageCatalog.h"
#include "frontend/ParsedObjectsAdapter.h"
#include "frontend/TokenCodes.h"
#include "raid/adapter/Adapter.h"
#include "raid/manager/RaidManager.h"

class AppVersionCp : public CommandProcessor {
public:
    AppVersionCp() : oemId(HelpText::kDefaultOemId) {}
    bool isReport(const ParsedObject&) const override { return true; }
    int process(CpController* context, ParsedObject* command) override;

    static CommandProcessor* create(unsigned short) { return new AppVersionCp(); }
    static ArrayList<unsigned short>* commandIds() {
        static const uint16_t kCodes[] = {TOKEN_APPVERSION, TOKEN_HELP, TOKEN_HELP_SHT, TOKEN_Q_MARK};
        return commandCodeList(kCodes, 4);
    }

private:
    uint8_t oemId;
};

namespace {

CpRegistration<AppVersionCp> gAppVersionCpRegistration;

// Each piece goes out on its own, through the catalog, so paging, -Silent and the output log
// apply to it as to any printed text.
void printPiece(void*, const char* text) { CtMessage::print(MSG_TEXT, text); }

// The context's preparation has just read the OEM switches into the adapter's cache: asking the
// adapter costs no second round trip. A controller that does not answer keeps the standard
// wording.
uint8_t oemIdOf(Controller* controller) {
    RaidManager* manager = controller ? RaidManager::getInstance(controller) : 0;
    Adapter* adapter = 0;
    int oemId = 0;
    if (!manager || manager->getAdapter(&adapter) != 0 || !adapter || adapter->getOemId(&oemId) != 0)
        return HelpText::kDefaultOemId;
    return static_cast<uint8_t>(oemId);
}

} // namespace

int AppVersionCp::process(CpController* context, ParsedObject* command) {
    AppVersionParsedObject* request = dynamic_cast<AppVersionParsedObject*>(command);
    if (!request)
        return -1;
    oemId = oemIdOf(context ? context->getController() : 0);
    char version[HelpText::kAppVersionTextLength + 1];
    printString(string(HelpText::formatVersionBanner(oemId, HelpText::copyAppVersionString(version)).c_str()));
    if (request->getCommandId() == TOKEN_APPVERSION)
        return 0;
    const string topic = request->getTopic();
    return HelpText::renderHelpTopic(topic.c_str(), oemId, printPiece, 0);
}
