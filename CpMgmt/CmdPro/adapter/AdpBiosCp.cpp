// -AdpBIOS: shows the controller BIOS settings or changes one of them (enabled, what the BIOS
// does on a boot-time error, automatic selection of the boot logical drive). The command reads
// and writes the 64-byte BIOS data record itself, not through the RAID model's cache.
#include "CpMgmt/CmdPro/common/AdapterRequests.h"
#include "CpMgmt/CmdPro/common/CpKeys.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "CpMgmt/CommandProcessor.h"
#include "CpMgmt/CpController.h"
#include "controller/Controller.h"
#include "controller/LeBytes.h"
#include "controller/Opcodes.h"
#include "core/CtMessage.h"
#include "core/MessageCatalog.h"
#include "frontend/ParsedObjectsAdapter.h"
#include "frontend/TokenCodes.h"
#include "raid/adapter/AdapterRecords.h"

#include <string.h>

class AdpBiosCp : public CommandProcessor {
public:
    AdpBiosCp() { memset(record_, 0, sizeof record_); }
    bool isReport(const ParsedObject& command) const override;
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

enum : unsigned int {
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

// Error modes of byte 3, as -Dsply words them.
const char* const kErrorModeShown[] = {"Stop on", "Bypass", "Ignore", "Safe Mode"};

// One change: the byte it sets and the value it writes, which is also the value that counts as
// "already so". That matches the firmware's own reading of the bytes: enabling acts on any
// non-zero disabled byte, but only exactly 1 counts as already disabled (and the same for the
// automatic boot selection, the other way round).
struct ChangeRow {
    uint16_t operation;
    uint32_t offset;
    uint8_t value;
    const char* shown;  // in the "already" and success lines
    const char* action; // in the failure line
    unsigned int already, changed, failed;
    bool needsHeadlessModes; // ignore and safe mode exist only where the controller says so
};
const ChangeRow kChanges[] = {
    {TOKEN_ENABLE, bios::Disabled, 0, "Enabled", "Enable", MsgAlready, MsgChanged, MsgChangeFailed, false},
    {TOKEN_DISABLE, bios::Disabled, 1, "Disabled", "Disable", MsgAlready, MsgChanged, MsgChangeFailed, false},
    {TOKEN_STOPONERROR, bios::ErrorHandling, 0, "Stop On Error", "Stop On Error", MsgAlready, MsgModeSet, MsgModeFailed,
     false},
    {TOKEN_BYPASSERROR, bios::ErrorHandling, 1, "Bypass Error", "Bypass Error", MsgAlready, MsgModeSet, MsgModeFailed,
     false},
    {TOKEN_HEADLESSCONTINUEONERROR, bios::ErrorHandling, 2, "Ignore Error", "Ignore Error", MsgAlready, MsgModeSet,
     MsgModeFailed, true},
    {TOKEN_HEADLESSAFEMODE, bios::ErrorHandling, 3, "Safe Mode", "Safe Mode", MsgAlready, MsgModeSet, MsgModeFailed,
     true},
    {TOKEN_ENBLAUTOSELECTBOOTLD, bios::AutoSelectBoot, 1, "Enabled", "Enable", MsgAutoSelectAlready,
     MsgAutoSelectChanged, MsgAutoSelectFailed, false},
    {TOKEN_DSBLAUTOSELECTBOOTLD, bios::AutoSelectBoot, 0, "Disabled", "Disable", MsgAutoSelectAlready,
     MsgAutoSelectChanged, MsgAutoSelectFailed, false},
};

} // namespace

int AdpBiosCp::sendBiosDcmd(uint32_t opcode, CpController* context) {
    if (opcode == opcode::BiosWrite)
        bios::sealChecksum(record_);
    return sendAdapterDcmd(context, opcode, record_, 0);
}

void AdpBiosCp::display(uint8_t adapter) {
    CtMessage::print(MsgState, adapter, u8At(record_, bios::Disabled) ? "Disabled" : "Enabled");
    uint8_t mode = u8At(record_, bios::ErrorHandling);
    if (mode < sizeof kErrorModeShown / sizeof kErrorModeShown[0])
        CtMessage::print(MsgErrorMode, kErrorModeShown[mode]);
    CtMessage::print(MsgAutoSelectState, adapter, u8At(record_, bios::AutoSelectBoot) ? "Enabled" : "Disabled");
}

int AdpBiosCp::change(uint16_t operation, uint8_t adapter, bool headlessModes, CpController* context) {
    for (const ChangeRow& row : kChanges) {
        if (row.operation != operation)
            continue;
        if (u8At(record_, row.offset) == row.value) {
            CtMessage::print(row.already, row.shown, adapter);
            return 0;
        }
        // A mode the controller's BIOS does not have is refused in the words of a failed change:
        // the run does not end without saying why.
        if (row.needsHeadlessModes && !headlessModes) {
            CtMessage::print(row.failed, row.action, adapter);
            return -1;
        }
        putU8(record_, row.offset, row.value);
        const int status = sendBiosDcmd(opcode::BiosWrite, context);
        if (status != 0) {
            CtMessage::print(row.failed, row.action, adapter);
            return status;
        }
        CtMessage::print(row.changed, row.shown, adapter);
        return 0;
    }
    return 0;
}

bool AdpBiosCp::isReport(const ParsedObject& command) const {
    const AdpBiosParsedObject* po = dynamic_cast<const AdpBiosParsedObject*>(&command);
    return po && po->getOperation() == TOKEN_DISPLAY;
}

int AdpBiosCp::process(CpController* context, ParsedObject* command) {
    const uint8_t adapter = adapterNumberOf(context);
    AdpBiosParsedObject* po = dynamic_cast<AdpBiosParsedObject*>(command);
    if (!po) {
        CtMessage::print(MSG_CAST_FAILED, adapter, "AdpBiosCp::process(): PoPtr...");
        return -1;
    }
    uint8_t info[info::Size];
    memset(info, 0, sizeof info);
    int status = sendAdapterDcmd(context, opcode::ControllerInfo, info, sizeof info);
    if (status != 0) {
        CtMessage::print(MSG_OPERATION_FAILED, adapter, "AdpAll information");
        return status;
    }
    status = sendBiosDcmd(opcode::BiosRead, context);
    if (status != 0) {
        // The zeroed record is not the controller's: showing it would report settings it does
        // not have, and writing it back would replace all of them with zeros.
        memset(record_, 0, sizeof record_);
        CtMessage::print(MSG_ADAPTER_GET_FAILED, adapter);
        return status;
    }
    const uint16_t operation = po->getOperation();
    if (operation == TOKEN_DISPLAY) {
        display(adapter);
        return 0;
    }
    const bool headlessModes = (u8At(info, info::FlashAndBiosCaps) & info::BiosHeadlessModesBit) != 0;
    return change(operation, adapter, headlessModes, context);
}
