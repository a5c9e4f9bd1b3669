// -GetBbtEntries: the corrected and uncorrected entry counts of the bad-block tables, one drive
// at a time or all drives with one request.
#include "CpMgmt/CmdPro/common/AdapterRequests.h"
#include "CpMgmt/CmdPro/common/LdReportSupport.h"
#include "CpMgmt/CmdPro/common/WalkFailure.h"

#include "ParsedObjectsLdCfg.h"
#include "controller/Opcodes.h"
#include "raid/manager/RaidElement.h"
#include "raid/manager/RaidManager.h"
#include "raid/ld/VirtualDisk.h"
#include "controller/LeBytes.h"
#include "core/CtMessage.h"
#include "core/Logs.h"
#include "core/MessageCatalog.h"
#include "frontend/TokenCodes.h"

#include <string.h>

using namespace ldreport;

class LdBbtEntriesCp : public CommandProcessor {
public:
    bool isReport(const ParsedObject&) const override { return true; }
    int process(CpController* context, ParsedObject* command) override;
    static CommandProcessor* create(unsigned short key) { return createForKey<LdBbtEntriesCp>(key); }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_LDGETBBTENTRIES}); }

    // The single-drive request for the drive of REFERENCE and its table; the request's status.
    static int showLdCounts(CpController* context, uint32_t reference);
    // The all-drives request and the table of the drives of SORTED; the request's status.
    static int showAllCounts(CpController* context, ArrayList<VirtualDisk*>* sorted);
};

namespace {
CpRegistration<LdBbtEntriesCp> gLdBbtEntriesCpRegistration;

const char* const kLogSource = "CpMgmt/CmdPro/LdBbtECp";
const unsigned int MSG_COUNT = 0x7;
const int kStatusBbmDisabled = 1, kStatusInvalidTarget = 12;

// Counts of one drive, and the all-drives record: the number of entries, then 64 entries of the
// same layout indexed by target id.
namespace bbt {
enum : uint32_t {
    EntrySize = 32,
    Corrected = 0x00,
    Uncorrected = 0x08,
    AllSize = 2056,
    Count = 0x00,
    Entries = 0x08,
    MaxEntries = 64,
};
}

// Logical-drive reference: target id, a zero byte, the 16-bit sequence number.
uint32_t ldReference(VirtualDisk* vd) {
    const VdIdTgo* id = dynamic_cast<const VdIdTgo*>(vd->getId());
    uint32_t sequence = id ? id->getSequenceNumber() : 0xFFFF;
    return (vd->getTargetId() & 0xFF) | (sequence << 16);
}

void printHeader() {
    CtMessage::print(MSG_TEXT, "TargetID        ");
    CtMessage::print(MSG_TEXT, "Corrected Entries        ");
    CtMessage::print(MSG_TEXT, "UnCorrected Entries");
    CtMessage::print(MSG_NEWLINE);
}

// The counts are 64-bit and travel to the conversion as 64-bit values.
void printRow(int targetId, const uint8_t* entry) {
    CtMessage::print(MSG_NUMBER, targetId);
    CtMessage::print(MSG_TEXT, "              ");
    CtMessage::print(MSG_COUNT, static_cast<long long>(u64At(entry, bbt::Corrected)));
    CtMessage::print(MSG_TEXT, "                      ");
    CtMessage::print(MSG_COUNT, static_cast<long long>(u64At(entry, bbt::Uncorrected)));
    CtMessage::print(MSG_NEWLINE);
}

// The log names the read that failed.
void reportFailure(uint8_t adapterNumber, uint32_t failedOpcode, int status, int line, const char* text) {
    AppLog::logFirmwareFailure(kLogSource, line, failedOpcode, status);
    CtMessage::print(MSG_ADAPTER_TEXT, adapterNumber, text);
}

} // namespace

int LdBbtEntriesCp::showLdCounts(CpController* context, uint32_t reference) {
    uint8_t counts[bbt::EntrySize];
    memset(counts, 0, sizeof counts);
    int status = sendAdapterDcmd(context, opcode::LdBadBlocksOneDrive, counts, sizeof counts, reference);
    uint8_t adapterNumber = ldreport::adapterNumber(context);
    if (status == 0) {
        printHeader();
        printRow(reference & 0xFF, counts);
    } else if (status == kStatusBbmDisabled) {
        CtMessage::print(MSG_ADAPTER_TEXT, adapterNumber, "LD bad block management is not enabled.");
    } else if (status == kStatusInvalidTarget) {
        CtMessage::print(MSG_ADAPTER_TEXT, adapterNumber, "TargetId is invalid.");
    } else {
        reportFailure(adapterNumber, opcode::LdBadBlocksOneDrive, status, __LINE__, "Get LD BBM Log Failed.");
    }
    return status;
}

int LdBbtEntriesCp::showAllCounts(CpController* context, ArrayList<VirtualDisk*>* sorted) {
    uint8_t record[bbt::AllSize];
    memset(record, 0, sizeof record);
    int status = sendAdapterDcmd(context, opcode::LdBadBlocksAllDrives, record, sizeof record);
    uint8_t adapterNumber = ldreport::adapterNumber(context);
    if (status == 0) {
        printHeader();
        uint32_t entries = u32At(record, bbt::Count);
        for (unsigned char i = 0; sorted && i < sorted->getCount() && i < entries; ++i) {
            VirtualDisk* vd = sorted->get(i);
            int targetId = vd ? vd->getTargetId() : 0xFF;
            // The record has an entry for each of the target ids 0-63 only.
            if (targetId >= static_cast<int>(bbt::MaxEntries)) {
                CtMessage::print(MSG_NUMBER, targetId);
                CtMessage::print(MSG_TEXT, "    In valid Target ID");
                CtMessage::print(MSG_NEWLINE);
                continue;
            }
            printRow(targetId, record + bbt::Entries + targetId * bbt::EntrySize);
        }
    } else if (status == kStatusBbmDisabled) {
        CtMessage::print(MSG_ADAPTER_TEXT, adapterNumber, "LD bad block management is not enabled.");
    } else {
        reportFailure(adapterNumber, opcode::LdBadBlocksAllDrives, status, __LINE__, "Get LD BBM Log List Failed.");
    }
    return status;
}

int LdBbtEntriesCp::process(CpController* context, ParsedObject* command) {
    uint8_t adapterNumber = ldreport::adapterNumber(context);
    LdBbtEntriesParsedObject* po = dynamic_cast<LdBbtEntriesParsedObject*>(command);
    if (!po) {
        CtMessage::print(MSG_CAST_FAILED, adapterNumber, "LdBbtEntriesParsedObject *...");
        return -1;
    }
    RaidManager* manager = RaidManager::getInstance(context->getController());
    if (!manager) {
        CtMessage::print(MSG_NO_RAID_MANAGER, adapterNumber);
        return -1;
    }
    uint8_t vdCount = 0;
    // An unread count ends the command with 1, the refusal described.
    if (manager->getVdCount(&vdCount) != 0) {
        CtMessage::print(MSG_VD_COUNT_FAILED, adapterNumber);
        return describedFailure(-1);
    }
    CtMessage::print(MSG_VD_INFO_HEADING, adapterNumber);
    if (vdCount == 0) {
        CtMessage::print(MSG_NO_VD, adapterNumber);
        return 0;
    }
    ArrayList<VirtualDisk*>* vds = nullptr;
    // An unread list ends the command with 1, as an unread count does.
    if (sortedVirtualDisks(manager, &vds) != 0) {
        CtMessage::print(MSG_VD_LIST_FAILED);
        return describedFailure(-1);
    }
    if (po->getLdAt(0) == 64)
        return showAllCounts(context, vds);
    // A listed drive that does not exist, or whose table cannot be read, is named and the others
    // still shown; the first failure is the command's result.
    WalkFailure failure;
    for (uint8_t i = 0; i < po->getLdCount(); ++i) {
        uint8_t n = po->getLdAt(i);
        int unread = 0;
        if (lookUpVd(manager, adapterNumber, n, 0, &unread) != Lookup::Found) {
            failure.first(unread != 0 ? unread : -1);
            continue;
        }
        VirtualDisk* vd = vdWithTargetId(vds, n);
        // Present in the configuration yet not in its list: nothing could be asked for it.
        if (!vd)
            CtMessage::print(MSG_FAILED_TO_GET, "VD object");
        int status = vd ? showLdCounts(context, ldReference(vd)) : -1;
        if (status != 0)
            failure.first(status);
    }
    return failure.result();
}
