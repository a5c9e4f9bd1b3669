// -CfgFreeSpaceinfo: per disk group and span, the free segments of the configuration with the
// logical-drive capacity each would give, and a total per span.
#include "CpMgmt/CmdPro/common/LdReportSupport.h"
#include "CpMgmt/CmdPro/common/WalkFailure.h"

#include "raid/manager/Array.h"
#include "raid/manager/DiskGroup.h"
#include "ParsedObjectsLdCfg.h"
#include "raid/manager/RaidManager.h"
#include "core/CtMessage.h"
#include "core/MessageCatalog.h"
#include "core/SizeFormat.h"
#include "frontend/TokenCodes.h"

using namespace ldreport;

class FreeSpaceInfoCp : public CommandProcessor {
public:
    bool isReport(const ParsedObject&) const override { return true; }
    int process(CpController* context, ParsedObject* command) override;
    static CommandProcessor* create(unsigned short key) { return createForKey<FreeSpaceInfoCp>(key); }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_ADPFREESPACEINFO}); }

private:
    // 0, or the status of the span's free space that could not be read (named in its place).
    static int showSpan(Array* array, unsigned char index);
};

namespace {
CpRegistration<FreeSpaceInfoCp> gFreeSpaceInfoCpRegistration;

const unsigned int MSG_GROUP_SPANS = 0x35013;
const unsigned int MSG_SPAN_SLOTS = 0x35014;
const unsigned int MSG_FREE_SLOT = 0x35015;
const unsigned int MSG_SPAN_TOTAL = 0x35016;
const unsigned int MSG_VD_SLOT = 0x3501b;
const unsigned int MSG_FREE_SPACE = 0x35020;
const unsigned int MSG_TOTAL_BLOCKS = 0x36062;
const unsigned int MSG_SLOT_BLOCKS = 0x36063;

// The answer of a span without free space.
const int kNoFreeSegment = 26;

// Blocks of 512 bytes as the size text the report shows in brackets.
void formatBlocks(unsigned long long blocks, char* text) { formatSizeKb(blocks / 2, text); }
} // namespace

int FreeSpaceInfoCp::process(CpController* context, ParsedObject* command) {
    uint8_t adapter = adapterNumber(context);
    if (!dynamic_cast<FreeSpaceInfoParsedObject*>(command)) {
        CtMessage::print(MSG_CAST_FAILED, adapter, "FreeSpaceInfoParsedObject *");
        return -1;
    }
    int status = 0;
    RaidManager* manager = preparedManager(context, adapter, &status);
    if (!manager)
        return status;
    ArrayList<DiskGroup*>* groups = nullptr;
    status = manager->getDiskGroups(&groups);
    if (status != 0 || !groups) {
        CtMessage::print(MSG_DISK_GROUP_LIST_FAILED);
        return status != 0 ? status : -1;
    }
    CtMessage::print(MSG_DISK_GROUP_COUNT, groups->getCount());
    // The report goes on past a disk group or span it cannot read, named in its place, and ends
    // with the first such failure: 1 for a disk group whose arrays cannot be read, its refusal
    // described, or the status of a span's free space.
    WalkFailure unread;
    for (unsigned char i = 0; i < groups->getCount(); ++i) {
        ArrayList<Array*>* arrays = nullptr;
        if (!groups->get(i) || groups->get(i)->getArrays(&arrays) != 0 || !arrays) {
            CtMessage::print(MSG_FAILED_TO_GET, "Array list");
            unread.first(-1);
            continue;
        }
        CtMessage::print(MSG_GROUP_SPANS, i, arrays->getCount());
        for (unsigned char j = 0; j < arrays->getCount(); ++j) {
            status = arrays->get(j) ? showSpan(arrays->get(j), j) : -1;
            if (!arrays->get(j))
                CtMessage::print(MSG_FAILED_TO_GET, "Array");
            if (status != 0)
                unread.first(status);
        }
    }
    return unread.describedResult();
}

int FreeSpaceInfoCp::showSpan(Array* array, unsigned char index) {
    SegmentList* segments = nullptr;
    int status = array->getFreeSegments(&segments);
    // A span without free space answers so; any other failure is no count of free slots.
    if (status == kNoFreeSegment || (status == 0 && !segments)) {
        CtMessage::print(MSG_SPAN_SLOTS, index, 0);
        return 0;
    }
    if (status != 0) {
        CtMessage::print(MSG_FAILED_TO_GET, "Free Space");
        return status;
    }
    CtMessage::print(MSG_SPAN_SLOTS, index, segments->getCount());
    unsigned long long total = 0;
    char text[NUMBER_TEXT_LEN];
    WalkFailure unread;
    for (unsigned char k = 0; k < segments->getCount(); ++k) {
        uint64_t capacity = 0;
        ArraySpaceInfo* segment = segments->get(k);
        status = segment ? array->getUsableCapacity(segment, &capacity) : -1;
        if (status != 0) {
            CtMessage::print(MSG_FAILED_TO_GET, "Free Space");
            unread.first(status);
            continue;
        }
        CtMessage::print(segment->getVirtualDisk() ? MSG_VD_SLOT : MSG_FREE_SLOT, k);
        CtMessage::print(MSG_FREE_SPACE, static_cast<unsigned long long>(capacity));
        formatBlocks(capacity, text);
        CtMessage::print(MSG_SLOT_BLOCKS, text);
        total += capacity;
    }
    deleteSegments(segments);
    // A total without a slot it could not read is no total.
    if (unread.result() != 0)
        return unread.result();
    CtMessage::print(MSG_SPAN_TOTAL, index, total);
    formatBlocks(total, text);
    CtMessage::print(MSG_TOTAL_BLOCKS, text);
    return 0;
}
