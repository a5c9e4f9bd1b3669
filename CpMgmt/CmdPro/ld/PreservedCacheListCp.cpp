// -GetPreservedCacheList: the target ids whose cache data the controller keeps, each with its
// logical drive's name and size, or "Missing" when the drive is gone.
#include "CpMgmt/CmdPro/common/LdReportSupport.h"
#include "CpMgmt/CmdPro/common/PreservedCache.h"
#include "CpMgmt/CmdPro/common/WalkFailure.h"

#include "raid/adapter/Adapter.h"
#include "raid/manager/RaidManager.h"
#include "raid/ld/VirtualDisk.h"
#include "core/CtMessage.h"
#include "frontend/TokenCodes.h"

#include <stdio.h>
#include <string.h>

using namespace ldreport;

class PreservedCacheListCp : public CommandProcessor {
public:
    bool isReport(const ParsedObject&) const override { return true; }
    int process(CpController* context, ParsedObject* command) override;
    static CommandProcessor* create(unsigned short key) { return createForKey<PreservedCacheListCp>(key); }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_PRESERVEDCACHELIST}); }
};

namespace {
CpRegistration<PreservedCacheListCp> gPreservedCacheListCpRegistration;

const unsigned int MSG_KEPT_FOR_TARGET = 0x3200b;
const size_t kTextSize = 80;
const size_t kNameWidth = 16;
const uint64_t kBlocksPerMb = 2048;

// "NAME, Size:NMB, Offline " (no name part for an unnamed drive): 0, or the status of a name or
// size that could not be read, which is not shown as an empty name or a size of 0. The name field
// holds 16 bytes and ends without a NUL when it is full.
int describeDrive(VirtualDisk* vd, char* text, size_t size) {
    char* field = nullptr;
    char name[kNameWidth + 1] = {0};
    int status = vd->getName(&field);
    if (status != 0)
        return status;
    if (field)
        strncpy(name, field, kNameWidth);
    uint64_t blocks = 0;
    status = vd->getSize(&blocks);
    if (status != 0)
        return status;
    snprintf(text, size, "%s%sSize:%lldMB, Offline ", name, name[0] ? ", " : "",
             static_cast<long long>(blocks / kBlocksPerMb));
    return 0;
}

} // namespace

int PreservedCacheListCp::process(CpController* context, ParsedObject*) {
    uint8_t adapterNumber = ldreport::adapterNumber(context);
    RaidManager* manager = nullptr;
    Adapter* adapter = nullptr;
    uint64_t map = 0;
    int result = 0;
    if (preservedcache::begin(context, adapterNumber, &manager, &adapter, &map, &result) == preservedcache::Start::End)
        return result;
    CtMessage::print(MSG_ADAPTER_HEADING, adapterNumber);
    ArrayList<VirtualDisk*>* vds = nullptr;
    // An unread list ends the command with 1, the refusal described.
    if (manager->getVirtualDisks(&vds) != 0) {
        CtMessage::print(MSG_VD_LIST_FAILED);
        return describedFailure(-1);
    }
    uint8_t maxVds = 0;
    if (adapter->getMaxVds(&maxVds) != 0) {
        CtMessage::print(MSG_ADAPTER_UNREACHABLE, adapterNumber);
        return -1;
    }
    // A drive whose name or size cannot be read is named, and the list goes on.
    WalkFailure unread;
    for (unsigned t = 0; t < maxVds; ++t) {
        if (!preservedcache::holdsCache(map, t))
            continue;
        int index = -1;
        VirtualDisk* vd = vdWithTargetId(vds, t, &index);
        if (!vd) {
            CtMessage::print(MSG_KEPT_FOR_TARGET, t, "Missing");
            continue;
        }
        char text[kTextSize];
        const int status = describeDrive(vd, text, sizeof text);
        if (status != 0) {
            CtMessage::print(MSG_VD_UNREADABLE, adapterNumber, static_cast<int>(t));
            unread.first(status);
            continue;
        }
        CtMessage::print(MSG_VD_STATE, index, t, text);
    }
    return unread.result();
}
