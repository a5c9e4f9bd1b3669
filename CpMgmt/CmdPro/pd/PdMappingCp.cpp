// -DirectPdMapping: whether the controller maps drives directly (a default setting), shown or
// changed; a change takes effect after a reboot.
#include "CpMgmt/CmdPro/common/AdapterRequests.h"
#include "CpMgmt/CmdPro/common/CpKeys.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "CpMgmt/CommandProcessor.h"
#include "controller/LeBytes.h"
#include "core/CtMessage.h"
#include "core/FirmwareStatusTexts.h"
#include "frontend/ParsedObjectsAdapter.h"
#include "frontend/TokenCodes.h"
#include "raid/adapter/Adapter.h"

#include <string.h>

class PdMappingCp : public CommandProcessor {
public:
    int process(CpController* context, ParsedObject* command) override;
    static CommandProcessor* create(unsigned short key) { return createForAcceptedKey<PdMappingCp>(key); }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_DIRECTPDMAPPING}); }
};

namespace {

CpRegistration<PdMappingCp> gPdMappingCpRegistration;

const unsigned int MSG_SET_DONE = 0x31703, MSG_SHOW = 0x31704, MSG_NEEDS_REBOOT = 0x31705;
// Default-settings block.
namespace defaults {
enum : size_t { Size = 72, DirectPdMapping = 0x1F };
}

} // namespace

int PdMappingCp::process(CpController* context, ParsedObject* command) {
    const uint8_t adapter = adapterNumberOf(context);
    PdMappingParsedObject* po = dynamic_cast<PdMappingParsedObject*>(command);
    if (!po) {
        CtMessage::print(MSG_CAST_FAILED, adapter, "PdMappingParsedObject *");
        return -1;
    }
    Adapter* element = adapterOf(context, adapter);
    if (!element)
        return -1;
    // The setting is one byte of the default-settings block, which goes back to the firmware
    // whole. A failed read or write ends the command with 1, the firmware's refusal described.
    uint8_t block[defaults::Size];
    memset(block, 0, sizeof block);
    const uint8_t* record = nullptr;
    if (element->getDefaultSettingsRecord(&record) != 0 || !record) {
        CtMessage::print(MSG_ADAPTER_GET_FAILED, adapter);
        return describedFailure(-1);
    }
    memcpy(block, record, sizeof block);
    const uint16_t operation = po->getOperation();
    if (operation == TOKEN_DISPLAY) {
        CtMessage::print(MSG_SHOW, adapter, u8At(block, defaults::DirectPdMapping) ? "Enabled" : "Disabled");
        return 0;
    }
    if (operation == TOKEN_ENABLE)
        putU8(block, defaults::DirectPdMapping, 1);
    else if (operation == TOKEN_DISABLE)
        putU8(block, defaults::DirectPdMapping, 0);
    if (element->writeDefaultSettings(block) != 0) {
        CtMessage::print(MSG_ADAPTER_SET_FAILED, adapter);
        return describedFailure(-1);
    }
    CtMessage::print(MSG_SET_DONE, adapter);
    CtMessage::print(MSG_NEEDS_REBOOT);
    return 0;
}
