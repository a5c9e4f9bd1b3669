// -AdpAutoRbld: shows, enables or disables the automatic rebuild of the controller, a flag of
// its properties record kept by the RAID model.
#include "CpMgmt/CmdPro/common/AdapterCpSupport.h"
#include "CpMgmt/CmdPro/common/CpKeys.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "CpMgmt/CommandProcessor.h"
#include "CpMgmt/CpController.h"
#include "core/CtMessage.h"
#include "core/FirmwareStatusTexts.h"
#include "frontend/ParsedObjectsAdapter.h"
#include "frontend/TokenCodes.h"
#include "raid/adapter/Adapter.h"

// Handles only the -AdpAutoRbld token: create builds a processor for a key that
// createForAcceptedKey accepts, and commandIds lists that single code.
class AdpAutoRbldCp : public CommandProcessor {
public:
    bool isReport(const ParsedObject& command) const override;
    int process(CpController* context, ParsedObject* command) override;

    static CommandProcessor* create(unsigned short key) { return createForAcceptedKey<AdpAutoRbldCp>(key); }
    static ArrayList<unsigned short>* commandIds() {
        static const uint16_t kCodes[] = {TOKEN_ADPAUTORBLD};
        return commandCodeList(kCodes, 1);
    }
};

namespace {

// A file-scope CpRegistration for this processor, built when the program's static objects are
// constructed.
CpRegistration<AdpAutoRbldCp> gAdpAutoRbldCpRegistration;

enum : unsigned int {
    MsgAutoRebuild = 0x31400,
};

} // namespace

// Only the display operation counts as a report; enable, disable and a command of another parsed
// type do not.
bool AdpAutoRbldCp::isReport(const ParsedObject& command) const {
    const AdpAutoRbldParsedObject* po = dynamic_cast<const AdpAutoRbldParsedObject*>(&command);
    return po && po->getOperation() == TOKEN_DISPLAY;
}

int AdpAutoRbldCp::process(CpController* context, ParsedObject* command) {
    // The number is taken before the cast so that the cast failure message can name the adapter.
    const uint8_t number = adapterNumberOf(context);
    AdpAutoRbldParsedObject* po = dynamic_cast<AdpAutoRbldParsedObject*>(command);
    if (!po) {
        CtMessage::print(MSG_CAST_FAILED, number, "AdpAutoRbldCp::process(): PoPtr...");
        return -1;
    }
    Adapter* adapter = adapterOf(context, number);
    if (!adapter)
        return -1;
    const uint16_t operation = po->getOperation();
    if (operation == TOKEN_DISPLAY) {
        // isAutoRebuildDisabled fills this flag: nonzero prints Disabled, 0 prints Enabled.
        uint8_t disabled = 0;
        const int status = adapter->isAutoRebuildDisabled(&disabled);
        if (status != 0) {
            CtMessage::print(MSG_ADAPTER_GET_FAILED, number);
            return describedFailure(-1);
        }
        CtMessage::print(MsgAutoRebuild, number, disabled ? "Disabled" : "Enabled");
        return 0;
    }
    // Any operation other than display, enable or disable is refused before the adapter is
    // changed.
    if (operation != TOKEN_ENABLE && operation != TOKEN_DISABLE) {
        CtMessage::print(MSG_BAD_OPTION);
        return -1;
    }
    // The stored flag is the inverse of the option: disable writes 1 and enable writes 0.
    const uint8_t disable = operation == TOKEN_DISABLE ? 1 : 0;
    int status = adapter->setAutoRebuildDisabled(&disable);
    if (status != 0) {
        CtMessage::print(MSG_ADAPTER_SET_FAILED, number);
        return describedFailure(-1);
    }
    // The record is cached by the change above; a failed reload leaves that change in place.
    if (adapter->loadProperties() != 0)
        CtMessage::print(MSG_ADAPTER_SET_FAILED, number);
    // A failed save ends the command with a described failure although the set call succeeded; on
    // success the printed state comes from the requested flag, not from a re-read of the record.
    status = adapter->saveProperties();
    if (status != 0) {
        CtMessage::print(MSG_ADAPTER_SET_FAILED, number);
        return describedFailure(-1);
    }
    CtMessage::print(MsgAutoRebuild, number, disable ? "Disabled" : "Enabled");
    return 0;
}
