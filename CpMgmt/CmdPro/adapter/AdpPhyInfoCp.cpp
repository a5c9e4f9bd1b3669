// -PhyInfo: one SAS PHY of the controller and the device attached to it, from the PHY block.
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

#include <string>
#include <string.h>

namespace {

// PHY block: the count, then 16 entries of 16 bytes.
namespace block {
// The count is a 32-bit value at offset 0 and the entries start at byte 8. 8 + 16 × 16 = 264, so
// MaxPhys entries exactly fill Size.
enum : size_t { Size = 264, Count = 0, Entries = 8, EntrySize = 16, MaxPhys = 16 };
}
namespace entry {
// These are offsets inside one entry: an 8-byte SAS address, then single bytes for the identifier,
// the device bits, the target bits and the link rate.
enum : size_t { SasAddress = 0, Identifier = 8, DeviceBits = 12, TargetBits = 13, LinkRate = 14 };
// The device type is bits 0 to 2 of the device byte. The link rate is its byte shifted right by 2,
// so 0x10 gives 4, shown as 6.0Gb/s.
const uint8_t kDeviceTypeMask = 0x07, kLinkRateShift = 2;
} // namespace entry

} // namespace

// The PHY block lives in the object. It is cleared in the constructor and again before each read,
// so a failed or short read never shows an earlier command's entries.
class AdpPhyInfoCp : public CommandProcessor {
public:
    AdpPhyInfoCp() { memset(phyBlock_, 0, sizeof phyBlock_); }
    bool isReport(const ParsedObject&) const override { return true; }
    int process(CpController* context, ParsedObject* command) override;
    static CommandProcessor* create(unsigned short key) { return createForAcceptedKey<AdpPhyInfoCp>(key); }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_PHYINFO}); }

private:
    static int sendDcmd(uint32_t opcode, uint8_t* buffer, CpController* context) {
        // The buffer receives the whole PHY block, and no mailbox value is passed.
        return sendAdapterDcmd(context, opcode, buffer, 0);
    }

    uint8_t phyBlock_[block::Size];
};

namespace {

CpRegistration<AdpPhyInfoCp> gAdpPhyInfoCpRegistration;

const unsigned int MSG_PHY_HEADING = 0x3600c, MSG_IDENTIFIER_TYPE = 0x36038, MSG_SAS_ADDRESS = 0x36039;

// Only rate codes 0, 1, 2 and 4 are named. 3 and anything from 5 up give Not In Range, and each
// text ends in a space.
const char* linkSpeedText(uint8_t rate) {
    switch (rate) {
        case 0: return "No limit ";
        case 1: return "1.5Gb/s ";
        case 2: return "3.0Gb/s ";
        case 4: return "6.0Gb/s ";
        default: return "Not In Range ";
    }
}

// The first that applies: the device type, then the protocol bits from the lowest.
const char* deviceTypeText(uint8_t deviceBits, uint8_t targetBits) {
    static const char* const kTypes[] = {nullptr, "End Device", "Edge Expander", "Fanout Expander"};
    static const char* const kDeviceBits[] = {"SATA Device", "SMP Initiator", "STP Initiator", "SSP Initiator",
                                              "SMP Target"};
    static const char* const kTargetBits[] = {"STP Target", "SSP Target"};
    // A type of 1 to 3 wins, so 0x09 gives End Device even though bit 3 is set. 0x18 has type 0
    // and its lowest protocol bit is 3, so it gives SATA Device.
    const uint8_t type = deviceBits & entry::kDeviceTypeMask;
    if (type >= 1 && type <= 3)
        return kTypes[type];
    for (unsigned bit = 3; bit < 8; ++bit)
        if (deviceBits & (1u << bit))
            return kDeviceBits[bit - 3];
    for (unsigned bit = 0; bit < 2; ++bit)
        if (targetBits & (1u << bit))
            return kTargetBits[bit];
    // When no bit applies, an empty string is returned, never null.
    return "";
}

} // namespace

int AdpPhyInfoCp::process(CpController* context, ParsedObject* command) {
    const uint8_t adapter = adapterNumberOf(context);
    AdpPhyInfoParsedObject* po = dynamic_cast<AdpPhyInfoParsedObject*>(command);
    if (!po) {
        CtMessage::print(MSG_CAST_FAILED, adapter, "AdpPhyInfoParsedObject *");
        return -1;
    }
    memset(phyBlock_, 0, sizeof phyBlock_);
    int status = sendDcmd(opcode::PhyInfo, phyBlock_, context);
    if (status != 0) {
        CtMessage::print(MSG_PHY_READ_FAILED, adapter);
        return status;
    }
    const uint32_t phy = po->getPhy();
    // The block holds 16 entries whatever count the firmware reports.
    if (phy >= u32At(phyBlock_, block::Count) || phy >= block::MaxPhys) {
        CtMessage::print(MSG_TEXT, "Phy No. ");
        CtMessage::print(MSG_NUMBER, phy);
        CtMessage::print(MSG_TEXT, " is Invalid");
        CtMessage::print(MSG_NEWLINE);
        return -1;
    }
    // Entry n starts at 8 + 16·n, so PHY 3 starts at byte 56.
    const uint8_t* e = phyBlock_ + block::Entries + phy * block::EntrySize;
    CtMessage::print(MSG_PHY_HEADING, phy);
    CtMessage::print(MSG_SAS_ADDRESS, static_cast<unsigned long long>(u64At(e, entry::SasAddress)));
    CtMessage::print(MSG_IDENTIFIER_TYPE, u8At(e, entry::Identifier),
                     deviceTypeText(u8At(e, entry::DeviceBits), u8At(e, entry::TargetBits)));
    // The rate byte is shifted before lookup, so its two low bits play no part in the speed shown.
    const std::string speed = std::string("    Link Speed is : ") +
                              linkSpeedText(u8At(e, entry::LinkRate) >> entry::kLinkRateShift) + " \n";
    CtMessage::print(MSG_TEXT, speed.c_str());
    return 0;
}
