// -FwTermLog: the firmware's terminal log, read chunk by chunk from the start, cleared, or
// whether the battery keeps its history across a power loss.
#include "CpMgmt/CmdPro/common/AdapterRequests.h"
#include "CpMgmt/CmdPro/common/CpKeys.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "CpMgmt/CommandProcessor.h"
#include "controller/LeBytes.h"
#include "controller/Opcodes.h"
#include "core/CtMessage.h"
#include "core/MessageCatalog.h"
#include "frontend/ParsedObjectsAdapter.h"
#include "frontend/TokenCodes.h"

#include <string.h>

class AdpTTYLogCp : public CommandProcessor {
public:
    bool isReport(const ParsedObject& command) const override;
    int process(CpController* context, ParsedObject* command) override;
    static CommandProcessor* create(unsigned short key) { return createForAcceptedKey<AdpTTYLogCp>(key); }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_ADPTERMLOG}); }

    // The chunk of the log at OFFSET into BUFFER; the status.
    static int readTermLogChunk(uint32_t length, uint32_t offset, uint8_t* buffer, CpController* context);
    // Every sub-command but the display; the status, or -1 for an unknown one.
    static int runSubCommand(CpController* context, uint8_t subCommand);

private:
    static int display(CpController* context, uint8_t adapter);
};

namespace {

CpRegistration<AdpTTYLogCp> gAdpTTYLogCpRegistration;

const unsigned int MSG_SEND_FAILED = 0x3000a, MSG_CLEARED = 0x31a10, MSG_BBU_SET = 0x31a11, MSG_BBU_STATE = 0x31a12;

// Terminal-log chunk: 1024 bytes travel into a buffer four bytes longer, zeroed first, so that a
// chunk whose text fills it still ends.
namespace chunk {
enum : uint32_t { Transfer = 1024, Buffer = Transfer + 4, Count = 4, Text = 8, MaxText = Transfer - Text };
}

// A firmware that goes on reporting full chunks must not keep the tool reading forever: no
// terminal log is larger than this.
const uint32_t kMaxLogBytes = 1024 * 1024;

const uint8_t kDisplay = 1;
const uint8_t kBbuGet = 5;

struct SubCommand {
    uint8_t value;
    uint32_t opcode;
    const char* setting; // what a battery setting was set to
};
const SubCommand kSubCommands[] = {
    // clang-format off
    {0, opcode::TermLogClear, nullptr},
    {2, opcode::BbuTermLogOn, "ON"},
    {3, opcode::BbuTermLogOff, "OFF"},
    {4, opcode::BbuTermLogOffThisBoot, "temporarily off for this boot"},
    {kBbuGet, opcode::BbuTermLogGet, nullptr},
    // clang-format on
};

const char* bbuHistoryName(uint8_t value) {
    switch (value) {
        case 0: return "OFF";
        case 1: return "ON";
        case 2: return "temporarily off for this boot";
        default: return "Unknown";
    }
}

} // namespace

int AdpTTYLogCp::readTermLogChunk(uint32_t length, uint32_t offset, uint8_t* buffer, CpController* context) {
    return sendAdapterDcmd(context, opcode::TermLogRead, buffer, length, offset);
}

int AdpTTYLogCp::runSubCommand(CpController* context, uint8_t subCommand) {
    const uint8_t adapter = adapterNumberOf(context);
    for (const SubCommand& s : kSubCommands) {
        if (s.value != subCommand)
            continue;
        uint8_t reply = 0;
        int status = sendAdapterDcmd(context, s.opcode, s.value == kBbuGet ? &reply : nullptr, 0);
        if (status != 0) {
            CtMessage::print(MSG_SEND_FAILED, adapter);
            return status;
        }
        if (s.value == kBbuGet)
            CtMessage::print(MSG_BBU_STATE, bbuHistoryName(reply), adapter);
        else if (s.setting)
            CtMessage::print(MSG_BBU_SET, s.setting, adapter);
        else
            CtMessage::print(MSG_CLEARED, adapter);
        return 0;
    }
    return -1;
}

int AdpTTYLogCp::display(CpController* context, uint8_t adapter) {
    CtMessage::print(MSG_TERM_LOG_HEADING, adapter);
    uint8_t buffer[chunk::Buffer];
    for (uint32_t offset = 0;;) {
        memset(buffer, 0, sizeof buffer);
        int status = readTermLogChunk(chunk::Transfer, offset, buffer, context);
        const uint32_t count = u32At(buffer, chunk::Count);
        // A count the chunk cannot hold is as unreadable as a failed read.
        if (status == 0 && count > chunk::MaxText)
            status = -1;
        if (status != 0) {
            CtMessage::print(MSG_TERM_LOG_READ_FAILED);
            return status;
        }
        CtMessage::print(MSG_TEXT, reinterpret_cast<const char*>(buffer + chunk::Text));
        if (count < chunk::MaxText)
            return 0;
        offset += count;
        if (offset >= kMaxLogBytes) {
            CtMessage::print(MSG_TERM_LOG_READ_FAILED);
            return -1;
        }
    }
}

bool AdpTTYLogCp::isReport(const ParsedObject& command) const {
    const AdpTTYLogPo* po = dynamic_cast<const AdpTTYLogPo*>(&command);
    return po && po->getSubCommand() == kDisplay;
}

int AdpTTYLogCp::process(CpController* context, ParsedObject* command) {
    const uint8_t adapter = adapterNumberOf(context);
    AdpTTYLogPo* po = dynamic_cast<AdpTTYLogPo*>(command);
    if (!po) {
        CtMessage::print(MSG_CAST_FAILED, adapter, "AdpTTYLogPo *");
        return -1;
    }
    if (po->getSubCommand() != kDisplay)
        return runSubCommand(context, po->getSubCommand());
    return display(context, adapter);
}
