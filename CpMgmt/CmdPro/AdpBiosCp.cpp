// -AdpBIOS: shows the controller BIOS settings or changes one of them (enabled, what the BIOS
// does on a boot-time error, automatic selection of the boot logical drive). The command reads
// and writes the 64-byte BIOS data record itself, not through the RAID model's cache.
#include "CmdPro/CpKeys.h"
#include "CmdPro/DriveReport.h"
#include "CpMgmt/CommandProcessor.h"
#include "CpMgmt/CpController.h"
#include "controller/Controller.h"
#include "controller/DpParams.h"
#include "controller/LeBytes.h"
#include "core/CtMessage.h"
#include "core/MessageCatalog.h"
#include "frontend/ParsedObjectsAdapter.h"
#include "frontend/TokenCodes.h"
#include "raid/AdapterRecords.h"

#include <string.h>

class AdpBiosCp : public CommandProcessor {
public:
    AdpBiosCp() { memset(record_, 0, sizeof record_); }
    int process(CpController* context, ParsedObject* command) override;

    static CommandProcessor* create(unsigned short key) { return createForAcceptedKey<AdpBiosCp>(key); }
    static ArrayList<unsigned short>* commandIds() {
        static const uint16_t kCodes[] = {TOKEN_ADPBIOS};
        return commandCodeList(kCodes, 1);
    }

private:
    // Sends OPCODE with the BIOS record; a write gets its checksum first.
    int sendBiosDcmd(uint32_t opcode, CpController* context);
    void display(uint8_t adapter);
    int change(uint16_t operation, uint8_t adapter, bool headlessModes, CpController* context);

    uint8_t record_[bios::Size];
};

namespace {

CpRegistration<AdpBiosCp> gAdpBiosCpRegistration;

enum : uint32_t { OpControllerInfo = 0x01010000, OpBiosRead = 0x010C0100, OpBiosWrite = 0x010C0200 };

enum : unsigned int {
    MsgDynamicCastFailed = 0x11,
    MsgReadFailed = 0x30007,
    MsgOperationFailed = 0x36017,
    MsgChanged = 0x31402,
    MsgAlready = 0x31403,
    MsgChangeFailed = 0x31404,
    MsgState = 0x31405,
    MsgErrorMode = 0x31406,
    MsgModeSet = 0x31407,
    MsgModeFailed = 0x31408,
    MsgAutoSelectChanged = 0x37136,
    MsgAutoSelectAlready = 0x37137,
    MsgAutoSelectState = 0x37138,
    MsgAutoSelectFailed = 0x37139,
};

// Error modes of byte 3.
const char* const kErrorModeShown[] = {"Stop on", "Bypass", "Ignore", "Safe Mode"};

struct ErrorModeRow {
    uint16_t operation;
    uint8_t mode;
    const char* name;
    bool needsHeadlessModes; // ignore and safe mode exist only where the controller says so
};
const ErrorModeRow kErrorModes[] = {
    {TOKEN_STOPONERROR, 0, "Stop On Error", false},
    {TOKEN_BYPASSERROR, 1, "Bypass Error", false},
    {TOKEN_HEADLESSCONTINUEONERROR, 2, "Ignore Error", true},
    {TOKEN_HEADLESSAFEMODE, 3, "Safe Mode", true},
};

int sendRecord(CpController* context, uint32_t opcode, void* buffer, uint32_t length) {
    Controller* controller = context->getController();
    if (!controller)
        return -1;
    DcmdTgoDpParams params(opcode, 0, 0, 0, buffer, length);
    return controller->sendCommand(&params);
}

} // namespace

int AdpBiosCp::sendBiosDcmd(uint32_t opcode, CpController* context) {
    if (opcode == OpBiosWrite)
        bios::sealChecksum(record_);
    return sendRecord(context, opcode, record_, 0);
}

void AdpBiosCp::display(uint8_t adapter) {
    CtMessage::print(MsgState, adapter, u8At(record_, bios::Disabled) ? "Disabled" : "Enabled");
    uint8_t mode = u8At(record_, bios::ErrorHandling);
    if (mode < sizeof kErrorModeShown / sizeof kErrorModeShown[0])
        CtMessage::print(MsgErrorMode, kErrorModeShown[mode]);
    CtMessage::print(MsgAutoSelectState, adapter, u8At(record_, bios::AutoSelectBoot) ? "Enabled" : "Disabled");
}

// Each "already so" test matches the firmware's own reading of the byte: enabling acts on any
// non-zero disabled byte, but only exactly 1 counts as already disabled (and the same for the
// automatic boot selection, the other way round).
int AdpBiosCp::change(uint16_t operation, uint8_t adapter, bool headlessModes, CpController* context) {
    switch (operation) {
    case TOKEN_ENABLE:
    case TOKEN_DISABLE: {
        const bool enable = operation == TOKEN_ENABLE;
        const uint8_t disabled = u8At(record_, bios::Disabled);
        if (enable ? disabled == 0 : disabled == 1) {
            CtMessage::print(MsgAlready, enable ? "Enabled" : "Disabled", adapter);
            return 0;
        }
        putU8(record_, bios::Disabled, enable ? 0 : 1);
        if (sendBiosDcmd(OpBiosWrite, context) != 0) {
            CtMessage::print(MsgChangeFailed, enable ? "Enable" : "Disable", adapter);
            return -1;
        }
        CtMessage::print(MsgChanged, enable ? "Enabled" : "Disabled", adapter);
        return 0;
    }
    case TOKEN_ENBLAUTOSELECTBOOTLD:
    case TOKEN_DSBLAUTOSELECTBOOTLD: {
        const bool enable = operation == TOKEN_ENBLAUTOSELECTBOOTLD;
        const uint8_t selected = u8At(record_, bios::AutoSelectBoot);
        if (enable ? selected == 1 : selected == 0) {
            CtMessage::print(MsgAutoSelectAlready, enable ? "Enabled" : "Disabled", adapter);
            return 0;
        }
        putU8(record_, bios::AutoSelectBoot, enable ? 1 : 0);
        if (sendBiosDcmd(OpBiosWrite, context) != 0) {
            CtMessage::print(MsgAutoSelectFailed, enable ? "Enable" : "Disable", adapter);
            return -1;
        }
        CtMessage::print(MsgAutoSelectChanged, enable ? "Enabled" : "Disabled", adapter);
        return 0;
    }
    default:
        break;
    }
    for (const ErrorModeRow& row : kErrorModes) {
        if (row.operation != operation)
            continue;
        if (u8At(record_, bios::ErrorHandling) == row.mode) {
            CtMessage::print(MsgAlready, row.name, adapter);
            return 0;
        }
        if (row.needsHeadlessModes && !headlessModes)
            return -1;
        putU8(record_, bios::ErrorHandling, row.mode);
        if (sendBiosDcmd(OpBiosWrite, context) != 0) {
            CtMessage::print(MsgModeFailed, row.name, adapter);
            return -1;
        }
        CtMessage::print(MsgModeSet, row.name, adapter);
        return 0;
    }
    return 0;
}

int AdpBiosCp::process(CpController* context, ParsedObject* command) {
    const uint8_t adapter = adapterNumberOf(context);
    AdpBiosParsedObject* po = dynamic_cast<AdpBiosParsedObject*>(command);
    if (!po) {
        CtMessage::print(MsgDynamicCastFailed, adapter, "AdpBiosCp::process(): PoPtr...");
        return -1;
    }
    uint8_t info[info::Size];
    memset(info, 0, sizeof info);
    int status = sendRecord(context, OpControllerInfo, info, sizeof info);
    if (status != 0) {
        CtMessage::print(MsgOperationFailed, adapter, "AdpAll information");
        return status;
    }
    if (sendBiosDcmd(OpBiosRead, context) != 0) {
        // The zeroed record is not the controller's: showing it would report settings it does
        // not have, and writing it back would replace all of them with zeros.
        memset(record_, 0, sizeof record_);
        CtMessage::print(MsgReadFailed, adapter);
        return -1;
    }
    const uint16_t operation = po->getOperation();
    if (operation == TOKEN_DISPLAY) {
        display(adapter);
        return 0;
    }
    const bool headlessModes = (u8At(info, info::FlashAndBiosCaps) & info::BiosHeadlessModesBit) != 0;
    return change(operation, adapter, headlessModes, context);
}
