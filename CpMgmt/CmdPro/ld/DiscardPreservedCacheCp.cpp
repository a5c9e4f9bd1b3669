// -DiscardPreservedCache: drops the cache data the controller keeps for the selected logical
// drives. A first pass lifts the block of drives whose SSD cache went offline and refuses the
// whole command when an offline drive holds cache data and -force was not given; the second
// pass discards, and deletes each offline drive whose cache it discarded.
#include "CpMgmt/CmdPro/common/LdReportSupport.h"
#include "CpMgmt/CmdPro/common/PreservedCache.h"

#include "raid/adapter/Adapter.h"
#include "ParsedObjectsLdCfg.h"
#include "raid/manager/RaidElement.h"
#include "raid/manager/RaidManager.h"
#include "raid/ld/VirtualDisk.h"
#include "core/CtMessage.h"
#include "core/MessageCatalog.h"
#include "frontend/TokenCodes.h"

using namespace ldreport;

class DiscardPreservedCacheCp : public CommandProcessor {
public:
    int process(CpController* context, ParsedObject* command) override;
    static CommandProcessor* create(unsigned short key) { return createForKey<DiscardPreservedCacheCp>(key); }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_DISCARDPRESERVEDCACHE}); }
};

namespace {
CpRegistration<DiscardPreservedCacheCp> gDiscardPreservedCacheCpRegistration;

const unsigned int MSG_NO_CACHE_DATA = 0x32008;
const unsigned int MSG_CLEARED = 0x32009;
const unsigned int MSG_NOT_CLEARED = 0x3200a;
const uint8_t kStateOffline = 0, kAccessBlocked = 3;
const char* const kRemoveBlocked = "Remove Blocked access ";

// What the drive's record says about the drive as the passes judge it.
struct DriveView {
    uint8_t state;
    bool blocked;      // its current access is blocked
    bool cacheOffline; // an SSD caching drive that caches it is offline
};

int readView(VirtualDisk* vd, DriveView* view) {
    uint8_t state = 0, access = 0, cacheOffline = 0;
    int status = vd->getState(&state);
    if (status == 0)
        status = vd->getCurrentAccessPolicy(&access);
    if (status == 0)
        status = vd->isSscdOffline(&cacheOffline);
    view->state = state;
    view->blocked = access == kAccessBlocked;
    view->cacheOffline = cacheOffline == 1;
    return status;
}

struct Discard {
    RaidManager* manager;
    Adapter* adapter;
    ArrayList<VirtualDisk*>* vds;
    uint64_t map;
    uint8_t adapterNumber;
    bool all;
    bool force;

    enum class Next { Item, End };
    Next check(uint8_t n, int* result);
    Next discard(uint8_t n, int* result);
};

Discard::Next Discard::check(uint8_t n, int* result) {
    VirtualDisk* vd = preservedcache::holdsCache(map, n) ? vdWithTargetId(vds, n) : nullptr;
    if (!vd)
        return Next::Item;
    DriveView view = {};
    int status = readView(vd, &view);
    // Whether the drive is offline decides what the discard may do to it: not knowing, nothing is
    // discarded.
    if (status != 0) {
        CtMessage::print(MSG_NOT_CLEARED, n);
        *result = status;
        return Next::End;
    }
    if (view.blocked && view.cacheOffline) {
        // One request with the all flag lifts the block of every logical drive.
        status = vd->removeBlockedAccess(all ? 1 : 0);
        if (status != 0) {
            CtMessage::print(MSG_VD_SAVE_FAILED, kRemoveBlocked, adapterNumber, n);
            *result = status;
            return Next::End;
        }
        if (all)
            CtMessage::print(MSG_ADAPTER_TEXT, adapterNumber, "Remove Blocked access is Success");
        else
            CtMessage::print(MSG_SET_SUCCESS, kRemoveBlocked, adapterNumber, n, n);
    }
    if (view.state == kStateOffline && !force) {
        if (!view.blocked && !view.cacheOffline)
            CtMessage::print(MSG_TEXT, "\n One or more virtual drives are Offline. In order to discard preserved cache "
                                       "use -force option. This will discard the preserved cache & delete the offline "
                                       "virtual drives.\n");
        // Nothing is discarded: a script must not read the refusal as a discard done.
        *result = -1;
        return Next::End;
    }
    return Next::Item;
}

Discard::Next Discard::discard(uint8_t n, int* result) {
    if (!preservedcache::holdsCache(map, n)) {
        if (!all)
            CtMessage::print(MSG_NO_CACHE_DATA, n);
        return Next::Item;
    }
    VirtualDisk* vd = vdWithTargetId(vds, n);
    DriveView view = {};
    if (vd) {
        // The check pass read the same record: a drive it could not read ended the command.
        readView(vd, &view);
        // The cache of a drive blocked behind an offline SSD cache is what brings its data back.
        if (view.blocked || view.cacheOffline)
            return Next::Item;
    }
    int status = adapter->discardPreservedCache(n);
    if (status != 0) {
        CtMessage::print(MSG_NOT_CLEARED, n);
        *result = status;
        return Next::End;
    }
    CtMessage::print(MSG_CLEARED, n);
    if (!vd || view.state != kStateOffline)
        return Next::Item;
    VdIdTgo id(n, -1);
    status = manager->deleteVirtualDisk(&id, vd->isSscd() ? 1 : 0, 0);
    if (status != 0) {
        CtMessage::print(MSG_TEXT, "Deletion of offline virtual drive failed. \n");
        *result = status;
        return Next::End;
    }
    return Next::Item;
}

} // namespace

int DiscardPreservedCacheCp::process(CpController* context, ParsedObject* command) {
    uint8_t adapterNumber = ldreport::adapterNumber(context);
    LdInfoParsedObject* po = dynamic_cast<LdInfoParsedObject*>(command);
    if (!po) {
        CtMessage::print(MSG_CAST_FAILED, adapterNumber, "DiscardPreservedCacheParsedObject *...");
        return -1;
    }
    Discard run = {nullptr, nullptr, nullptr, 0, adapterNumber, po->getLdAt(0) == 64, po->isForce() == 1};
    int result = 0;
    if (preservedcache::begin(context, adapterNumber, &run.manager, &run.adapter, &run.map, &result) ==
        preservedcache::Start::End)
        return result;
    unsigned items = po->getLdCount();
    if (run.all) {
        uint8_t maxVds = 0;
        if (run.adapter->getMaxVds(&maxVds) != 0) {
            CtMessage::print(MSG_ADAPTER_UNREACHABLE, adapterNumber);
            return -1;
        }
        items = maxVds;
    }
    CtMessage::print(MSG_ADAPTER_HEADING, adapterNumber);
    int status = run.manager->getVirtualDisks(&run.vds);
    if (status != 0) {
        CtMessage::print(MSG_VD_LIST_FAILED);
        return status;
    }
    auto item = [&](unsigned i) { return run.all ? static_cast<uint8_t>(i) : po->getLdAt(static_cast<uint8_t>(i)); };
    for (unsigned i = 0; i < items; ++i)
        if (run.check(item(i), &result) == Discard::Next::End)
            return result;
    for (unsigned i = 0; i < items; ++i)
        if (run.discard(item(i), &result) == Discard::Next::End)
            return result;
    return 0;
}
