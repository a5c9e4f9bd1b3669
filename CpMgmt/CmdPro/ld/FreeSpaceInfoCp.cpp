// -CfgFreeSpaceinfo: per disk group and span, the free segments of the configuration with the
// logical-drive capacity each would give, and a total per span.
#include "CpMgmt/CmdPro/common/LdReportSupport.h"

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
    int process(CpController* context, ParsedObject* command) override;
    static CommandProcessor* create(unsigned short key) { return createForKey<FreeSpaceInfoCp>(key); }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_ADPFREESPACEINFO}); }

private:
    static void showSpan(Array* array, unsigned char index);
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
    for (unsigned char i = 0; i < groups->getCount(); ++i) {
        ArrayList<Array*>* arrays = nullptr;
        if (!groups->get(i) || groups->get(i)->getArrays(&arrays) != 0 || !arrays) {
            CtMessage::print(MSG_FAILED_TO_GET, "Array list");
            return -1;
        }
        CtMessage::print(MSG_GROUP_SPANS, i, arrays->getCount());
        for (unsigned char j = 0; j < arrays->getCount(); ++j) {
            if (!arrays->get(j)) {
                CtMessage::print(MSG_FAILED_TO_GET, "Array");
                return -1;
            }
            showSpan(arrays->get(j), j);
        }
    }
    return 0;
}

void FreeSpaceInfoCp::showSpan(Array* array, unsigned char index) {
    SegmentList* segments = nullptr;
    if (array->getFreeSegments(&segments) != 0 || !segments) {
        CtMessage::print(MSG_SPAN_SLOTS, index, 0);
        return;
    }
    CtMessage::print(MSG_SPAN_SLOTS, index, segments->getCount());
    unsigned long long total = 0;
    char text[NUMBER_TEXT_LEN];
    for (unsigned char k = 0; k < segments->getCount(); ++k) {
        uint64_t capacity = 0;
        ArraySpaceInfo* segment = segments->get(k);
        if (!segment || array->getUsableCapacity(segment, &capacity) != 0)
            continue;
        CtMessage::print(segment->getVirtualDisk() ? MSG_VD_SLOT : MSG_FREE_SLOT, k);
        CtMessage::print(MSG_FREE_SPACE, static_cast<unsigned long long>(capacity));
        formatBlocks(capacity, text);
        CtMessage::print(MSG_SLOT_BLOCKS, text);
        total += capacity;
    }
    CtMessage::print(MSG_SPAN_TOTAL, index, total);
    formatBlocks(total, text);
    CtMessage::print(MSG_TOTAL_BLOCKS, text);
    deleteSegments(segments);
}
