#include "CpMgmt/CmdPro/common/PreservedCache.h"

#include "CpMgmt/CmdPro/common/LdReportSupport.h"

#include "raid/adapter/Adapter.h"
#include "raid/manager/RaidManager.h"
#include "raid/ld/VirtualDisk.h"
#include "controller/LeBytes.h"
#include "core/CtMessage.h"

#include <string.h>

namespace preservedcache {

namespace {
const unsigned int MSG_NO_PRESERVED_CACHE = 0x32007;
const size_t kMapSize = 8;
const unsigned kMapBits = 64;
} // namespace

Start begin(CpController* context, uint8_t adapterNumber, RaidManager** manager, Adapter** adapter, uint64_t* map,
            int* result) {
    *manager = RaidManager::getInstance(context->getController());
    if (!*manager) {
        CtMessage::print(MSG_NO_RAID_MANAGER, adapterNumber);
        *result = -1;
        return Start::End;
    }
    *adapter = ldreport::managerAdapter(*manager, adapterNumber);
    if (!*adapter) {
        *result = -1;
        return Start::End;
    }
    uint8_t record[kMapSize];
    memset(record, 0, sizeof record);
    // An unread map is no answer: taking it for an empty one would tell that no cache data is left
    // when the controller was never asked, so its own line says so. Nothing is done on this
    // controller, and the command ends with the failed read.
    const int status = (*adapter)->getPreservedCacheList(record);
    if (status != 0) {
        CtMessage::print(MSG_ADAPTER_TEXT, adapterNumber, "Get Preserved Cache List Failed.");
        *result = status;
        return Start::End;
    }
    *map = u64At(record, 0);
    if (*map == 0) {
        CtMessage::print(MSG_NO_PRESERVED_CACHE, adapterNumber);
        *result = 0;
        return Start::End;
    }
    return Start::Proceed;
}

bool holdsCache(uint64_t map, unsigned targetId) { return targetId < kMapBits && ((map >> targetId) & 1) != 0; }

} // namespace preservedcache
