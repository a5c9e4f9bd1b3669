// -CfgLdDel and -CfgVeltaMoreDel: delete the selected logical drives, each command only its own
// kind of drive when the controller does SSD caching. A refused or failed deletion ends the
// command (drives deleted before it stay deleted); every failure, also one the command goes on
// after, leaves the result non-zero.
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "CpMgmt/CmdPro/common/LdReportSupport.h"
#include "CpMgmt/CmdPro/common/WalkFailure.h"

#include "raid/adapter/Adapter.h"
#include "ParsedObjectsLdCfg.h"
#include "raid/manager/RaidElement.h"
#include "raid/manager/RaidManager.h"
#include "raid/ld/VirtualDisk.h"
#include "controller/LeBytes.h"
#include "core/CtMessage.h"
#include "core/FirmwareStatusTexts.h"
#include "core/MessageCatalog.h"
#include "frontend/TokenCodes.h"

#include <stdio.h>

using namespace ldreport;

class LdDelCp : public CommandProcessor {
public:
    int process(CpController* context, ParsedObject* command) override;
    static CommandProcessor* create(unsigned short key) { return createForKey<LdDelCp>(key); }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_LDDEL, TOKEN_CFGVELTAMOREDEL}); }
};

namespace {
CpRegistration<LdDelCp> gLdDelCpRegistration;

const unsigned int MSG_DELETED = 0x32201;
const unsigned int MSG_DELETE_FAILED = 0x32202;

// The SSD-cache association list of a logical drive: a count, then one target id per entry.
namespace assoc {
enum : uint32_t { Count = 0x04, Targets = 0x0B, MaxEntries = 64 };
}

// Whether TARGETID is among the associations. The list is count x 12 bytes (12 for none), so
// no more than COUNT target bytes are read from offset 11, and never a count beyond the list.
bool listsTarget(const uint8_t* list, uint16_t targetId) {
    uint32_t count = u32At(list, assoc::Count);
    if (count > assoc::MaxEntries)
        count = assoc::MaxEntries;
    for (uint32_t i = 0; i < count; ++i)
        if (list[assoc::Targets + i] == static_cast<uint8_t>(targetId))
            return true;
    return false;
}

// What one item ended with: go on with the next one, or end the command.
enum class Next { Item, End };
// What the kind checks decide about one drive.
enum class Verdict { Delete, PassOver, End };

struct Deletion {
    RaidManager* manager;
    Adapter* adapter;
    LdDelParsedObject* po;
    ArrayList<VirtualDisk*>* snapshot;
    uint8_t adapterNumber;
    // The first failure is the command's result: a later one, or a deletion that goes through,
    // never hides it.
    WalkFailure failure;

    void fail(int status) { failure.first(status); }
    Next deleteOne(uint8_t number);
    Verdict checkKind(VirtualDisk* vd, uint16_t targetId, uint8_t ssd);
    Verdict refuse(const char* text) {
        CtMessage::print(MSG_TEXT, text);
        fail(-1);
        return Verdict::End;
    }
};

Verdict Deletion::checkKind(VirtualDisk* vd, uint16_t targetId, uint8_t ssd) {
    uint8_t sscSupported = 0;
    int status = adapter->isSscSupported(&sscSupported);
    // Without knowing whether the controller caches, the associations that would keep the drive
    // cannot be looked at: it is not deleted blind.
    if (status != 0) {
        CtMessage::print(MSG_DELETE_FAILED, adapterNumber, static_cast<int>(targetId));
        fail(status);
        return Verdict::End;
    }
    if (po->getCommandId() == TOKEN_CFGVELTAMOREDEL) {
        if (!sscSupported)
            return refuse("VeltaMore is not supported \n");
        if (!ssd)
            return po->all ? Verdict::PassOver : refuse("VD is not VeltaMore\n");
        return Verdict::Delete;
    }
    if (!sscSupported)
        return Verdict::Delete;
    if (ssd)
        return po->all ? Verdict::PassOver
                       : refuse(" Virtual Disk is an Velta More. Please Use VeltaMore Command for Deleting the VD \n");
    void* list = nullptr;
    status = vd->getCacheAssociations(&list);
    bool associated = status == 0 && list && listsTarget(static_cast<uint8_t*>(list), targetId);
    delete[] static_cast<uint8_t*>(list);
    // A list that could not be read may hide an association: without -Force the drive is kept,
    // and the user is told to force it. Forced, an association would not keep it either: it is
    // deleted, and the unread list is named and stays the result.
    if (status != 0) {
        fail(status);
        if (po->force == 1) {
            CtMessage::print(MSG_TEXT, " Failed to read the Velta More associations of the Virtual Disk \n");
            return Verdict::Delete;
        }
        CtMessage::print(MSG_TEXT, " Failed to read the Velta More associations of the Virtual Disk. Please Use force "
                                   "option to delete \n");
        return Verdict::End;
    }
    if (associated && po->force != 1)
        return refuse(" Virtual Disk is associate with Velta More. Please Use force option to delete \n");
    return Verdict::Delete;
}

Next Deletion::deleteOne(uint8_t number) {
    VdIdTgo id(number, -1);
    VirtualDisk* vd = nullptr;
    int status = manager->findVirtualDisk(&id, &vd);
    if (status != 0 || !vd) {
        // Present in the configuration but not to be found: nothing was deleted, and the
        // command says so rather than going on as if it had been.
        CtMessage::print(MSG_DELETE_FAILED, adapterNumber, number);
        fail(status);
        return Next::End;
    }
    uint16_t targetId = id.getFirmwareTargetId();
    uint8_t ssd = vd->isSscd() ? 1 : 0;
    int snapshotEnabled = vd->isSnapshotEnabled();
    Verdict verdict = Verdict::End;
    if (snapshotEnabled == 1) {
        printf("Snapshot is enabled on the Virtual Disk %d. Cannot delete Virtual Disk %d\n", number, number);
        fail(-1);
        verdict = Verdict::PassOver;
    } else if (snapshotEnabled != 0) {
        // Whether a snapshot hangs on the drive cannot be told: it is not deleted blind.
        CtMessage::print(MSG_DELETE_FAILED, adapterNumber, number);
        fail(snapshotEnabled);
    } else {
        verdict = checkKind(vd, targetId, ssd);
    }
    // A drive the lookup made for this call is this call's; one from the snapshot stays there.
    if (!inSnapshot(snapshot, vd))
        delete vd;
    if (verdict != Verdict::Delete)
        return verdict == Verdict::End ? Next::End : Next::Item;
    // The operating system lets go of every drive that has a disk (an SSD caching drive has
    // none), forced or not: a disk left bound to a deleted target would reach whatever drive
    // takes the target id next. Force goes to the firmware as the request byte.
    status = manager->deleteVirtualDisk(&id, ssd, po->force == 1 ? 1 : 0);
    if (status == 0 || status == kOsStepFailed) {
        CtMessage::print(MSG_DELETED, adapterNumber, number, targetId);
        if (status == kOsStepFailed) {
            CtMessage::print(MSG_OS_STEP_FAILED);
            fail(status);
        }
        return Next::Item;
    }
    CtMessage::print(MSG_DELETE_FAILED, adapterNumber, number);
    fail(status);
    return Next::End;
}

} // namespace

int LdDelCp::process(CpController* context, ParsedObject* command) {
    LdDelParsedObject* po = dynamic_cast<LdDelParsedObject*>(command);
    if (!po) {
        CtMessage::print(MSG_CAST_FAILED, ldreport::adapterNumber(context), "LdDelParsedObject *");
        return -1;
    }
    uint8_t adapterNumber = po->getAdapter();
    RaidManager* manager = RaidManager::getInstance(context->getController());
    if (!manager) {
        CtMessage::print(MSG_NO_RAID_MANAGER, adapterNumber);
        return -1;
    }
    const int refreshed = refreshModel(manager, adapterNumber);
    if (refreshed != 0)
        return refreshed;
    Adapter* adapter = managerAdapter(manager, adapterNumber);
    if (!adapter)
        return -1;
    uint8_t vdCount = 0;
    // An unread count ends the command with 1, the firmware's refusal described.
    if (manager->getVdCount(&vdCount) != 0) {
        CtMessage::print(MSG_VD_COUNT_FAILED, adapterNumber);
        return describedFailure(-1);
    }
    ArrayList<VirtualDisk*>* vds = nullptr;
    int status = manager->getVirtualDisks(&vds);
    if (status == 0 && vds) {
        manager->sortVirtualDisks(vds);
    } else if (po->all) {
        // -LALL deletes what the list holds: an unread list is not an empty one.
        CtMessage::print(MSG_VD_LIST_FAILED);
        return refusalStatus(status != 0 ? status : -1);
    }

    Deletion run = {manager, adapter, po, vds, adapterNumber, {}};
    unsigned items = po->all ? (vds ? vds->getCount() : 0) : (po->lds ? po->lds->getCount() : 0);
    for (unsigned i = 0; i < items; ++i) {
        uint8_t number = 0;
        if (po->all) {
            // The sorted list is the snapshot's, which no deletion changes within the run.
            if (!vds->get(static_cast<unsigned char>(i)))
                continue;
            number = static_cast<uint8_t>(vds->get(static_cast<unsigned char>(i))->getTargetId());
        } else {
            number = po->lds->get(static_cast<unsigned char>(i));
            int unread = 0;
            Lookup found = lookUpVd(manager, adapterNumber, number, 0, &unread);
            if (found == Lookup::Unread) {
                run.fail(unread);
                break;
            }
            if (found == Lookup::Missing) {
                run.fail(-1);
                continue;
            }
        }
        if (run.deleteOne(number) == Next::End)
            break;
    }
    return run.failure.result();
}
