// -LDBBMClr: clears the bad-block table of each selected logical drive that has entries.
#include "CpMgmt/CmdPro/common/LdReportSupport.h"

#include "raid/adapter/Adapter.h"
#include "ParsedObjectsLdCfg.h"
#include "raid/manager/RaidManager.h"
#include "raid/ld/VirtualDisk.h"
#include "core/CtMessage.h"
#include "core/MessageCatalog.h"
#include "frontend/TokenCodes.h"

using namespace ldreport;

class LdBBMClearCp : public CommandProcessor {
public:
    int process(CpController* context, ParsedObject* command) override;
    static CommandProcessor* create(unsigned short key) { return createForKey<LdBBMClearCp>(key); }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_LDBBMCLR}); }
};

namespace {
CpRegistration<LdBBMClearCp> gLdBBMClearCpRegistration;

const unsigned int MSG_CLEAR_FAILED = 0x36300, MSG_CLEARED = 0x36301, MSG_NOTHING_TO_CLEAR = 0x36302,
                   MSG_NOT_SUPPORTED = 0x36303;

} // namespace

int LdBBMClearCp::process(CpController* context, ParsedObject* command) {
    uint8_t adapterNumber = ldreport::adapterNumber(context);
    LdBBMClearParsedObject* po = dynamic_cast<LdBBMClearParsedObject*>(command);
    if (!po) {
        CtMessage::print(MSG_CAST_FAILED, adapterNumber, "LdBBMClearParsedObject *...");
        return -1;
    }
    RaidManager* manager = RaidManager::getInstance(context->getController());
    if (!manager) {
        CtMessage::print(MSG_NO_RAID_MANAGER, adapterNumber);
        return -1;
    }
    Adapter* adapter = managerAdapter(manager, adapterNumber);
    if (!adapter)
        return -1;
    uint8_t supported = 0;
    // Support that cannot be read is not taken for none: the read's failure is the result.
    int status = adapter->isLdBbmSupported(&supported);
    if (status != 0) {
        CtMessage::print(MSG_ADAPTER_UNREACHABLE, adapterNumber);
        return status;
    }
    uint8_t vdCount = 0;
    // An unread count ends the command with 1, the refusal described.
    if (manager->getVdCount(&vdCount) != 0) {
        CtMessage::print(MSG_VD_COUNT_FAILED, adapterNumber);
        return describedFailure(-1);
    }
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
    bool all = po->getLdAt(0) == 64;
    unsigned items = all ? vds->getCount() : po->getLdCount();
    int result = -1;
    // A listed drive that does not exist fails the command, also when others were cleared.
    bool missing = false;
    for (unsigned i = 0; i < items; ++i) {
        VirtualDisk* vd = nullptr;
        if (all) {
            vd = vds->get(static_cast<unsigned char>(i));
        } else {
            uint8_t n = po->getLdAt(static_cast<uint8_t>(i));
            int unread = 0;
            Lookup found = lookUpVd(manager, adapterNumber, n, 0, &unread);
            // A drive the configuration could not be read for is not taken for a missing one.
            if (found == Lookup::Unread)
                return unread;
            if (found == Lookup::Missing) {
                missing = true;
                continue;
            }
            vd = vdWithTargetId(vds, n);
        }
        if (!vd)
            continue;
        if (!supported) {
            CtMessage::print(MSG_NOT_SUPPORTED);
            return -1;
        }
        uint8_t hasEntries = 0;
        result = vd->hasBadBlocks(&hasEntries);
        // A table that could not be looked at is not reported as empty.
        if (result != 0) {
            CtMessage::print(MSG_CLEAR_FAILED);
            return result;
        }
        if (!hasEntries) {
            CtMessage::print(MSG_NOTHING_TO_CLEAR);
            continue;
        }
        result = vd->clearBadBlocks();
        if (result != 0) {
            CtMessage::print(MSG_CLEAR_FAILED);
            return result;
        }
        CtMessage::print(MSG_CLEARED);
    }
    return result == 0 && missing ? -1 : result;
}
