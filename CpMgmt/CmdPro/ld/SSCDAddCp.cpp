// -CfgVeltaMoreAdd and -Veltamore: the SSD caching logical drive and its associations.
#include "CpMgmt/CmdPro/ld/SSCDAddCp.h"

#include "raid/adapter/Adapter.h"
#include "CpController.h"
#include "CpMgmt/CmdPro/common/CpKeys.h"
#include "raid/manager/DiskGroup.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "CpMgmt/CmdPro/common/LdReportSupport.h"
#include "ParsedObjectsLdCfg.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/manager/RaidElement.h"
#include "raid/manager/RaidManager.h"
#include "raid/ld/UnConfiguredVd.h"
#include "raid/ld/VirtualDisk.h"
#include "core/CtMessage.h"
#include "core/CtPrint.h"
#include "core/FirmwareStatusTexts.h"
#include "core/MessageCatalog.h"
#include "core/EnclSlotId.h"
#include "frontend/TokenCodes.h"

#include <memory>
#include <stdio.h>

namespace {

CpRegistration<SSCDAddCp> gSSCDAddCpRegistration;

const unsigned int MSG_NOT_SSD = 0x33307;

const uint8_t kMediaSsd = 1;
const uint8_t kWriteBack = 0;
// These are the only two values compared with po->assignOrRemove. Any other value makes the add
// path end after creation without touching associations. In changeAssociations, any value other
// than kRemove takes the assignment branches.
const uint8_t kAssign = 1, kRemove = 2;
// Only a list holding this single id means every logical drive. If 64 appears among other ids, it
// is taken as plain target id 64.
const uint8_t kAllLds = 64;
// A span with more drives than this stops the span loop in createSscd. The span count then falls
// short, so the creation is undone and returns 3.
const unsigned int kMaxRowSize = 32;

// Linear search that returns true on the first match, and false for an empty list.
bool holds(const ArrayList<unsigned char>& ids, unsigned char id) {
    for (unsigned char i = 0; i < ids.getCount(); ++i)
        if (ids.get(i) == id)
            return true;
    return false;
}

// A caching drive cannot join its own association list, so it is reported and skipped instead of
// ending the command.
void printCacheVdSkipped(uint16_t targetId) {
    CtMessage::print(MSG_TEXT, " VD : ");
    CtMessage::print(MSG_NUMBER, targetId);
    CtMessage::print(MSG_TEXT, " is SSCD VD, Can't associate to Velta More Pool\n");
}

} // namespace

CommandProcessor* SSCDAddCp::create(unsigned short key) { return createForAcceptedKey<SSCDAddCp>(key); }

ArrayList<unsigned short>* SSCDAddCp::commandIds() { return newCodeList({TOKEN_CFGVELTAMOREADD, TOKEN_VELTAMORE}); }

SSCDAddCp::~SSCDAddCp() { delete sscdId; }

// The checks run in a fixed order: the parsed object, the manager, the adapter, SSC capacity, PI
// support, and only then the command is told apart. -Veltamore goes straight to
// changeAssociations. -CfgVeltaMoreAdd builds one span from the listed drives, creates the cache
// and then, if asked, assigns drives to it.
int SSCDAddCp::process(CpController* context, ParsedObject* command) {
    CfgSSCDAddParsedObject* po = dynamic_cast<CfgSSCDAddParsedObject*>(command);
    // The number comes from the parsed object when the cast worked and from the context otherwise,
    // so even the cast-failure message names an adapter.
    const uint8_t adapterNo = po ? po->getAdapter() : adapterNumberOf(context);
    if (!po) {
        CtMessage::print(MSG_CAST_FAILED, adapterNo, "CfgSSCAddParsedObject *");
        return -1;
    }
    // This is kept in a member because createSscd and changeAssociations both use raidManager and
    // rely on this assignment having run first.
    raidManager = context ? RaidManager::getInstance(context->getController()) : nullptr;
    if (!raidManager) {
        CtMessage::print(MSG_NO_RAID_MANAGER, adapterNo);
        return -1;
    }
    Adapter* adapter = nullptr;
    if (raidManager->getAdapter(&adapter) != 0 || !adapter)
        return -1;
    uint16_t maxSize = 0;
    uint16_t currentSize = 0;
    // Read statuses are ignored, so a failed read leaves 0. A maxSize of 0 is reported as
    // unsupported. Example: with max 2 and current 2, the command is refused before it is told
    // apart, so this applies to -Veltamore as well.
    adapter->getMaxSscSize(&maxSize);
    adapter->getCurrentSscSize(&currentSize);
    if (maxSize == 0 || currentSize > maxSize) {
        CtMessage::print(MSG_TEXT, "SSC is not supported \n");
        return -1;
    }
    if (currentSize == maxSize) {
        CtMessage::print(MSG_TEXT, "Maximum SSC is already configured to ");
        CtMessage::print(MSG_NUMBER, maxSize);
        CtMessage::print(MSG_NEWLINE);
        return -1;
    }
    // The PI check also precedes the split, so it binds both commands.
    int status = checkPiSupport(adapter, po->isEnblPI());
    if (status != 0)
        return status;
    if (po->getCommandId() != TOKEN_CFGVELTAMOREADD)
        return changeAssociations(context, po);
    ArrayList<EnclSlotId*>* typed = po->getPhysDrvList();
    if (!typed)
        return -1;
    uint8_t redundancy = 0;
    // The status is ignored, so a failed read leaves redundancy at 0 and a write-back request is
    // then refused.
    adapter->isSscRedundancySupported(&redundancy);
    if (po->getWritePolicy() == kWriteBack && !redundancy) {
        CtMessage::print(MSG_TEXT, "SSC is not supported WriteBack Mode \n");
        return -1;
    }
    // Any span list left from an earlier run is dropped first. spanDrives then holds exactly one
    // span, drives. If drives could not be added to spanDrives, it is deleted here because nothing
    // else refers to it.
    deleteSpanDrives();
    spanDrives = new ArrayList<ArrayList<PhysicalDevice*>*>(4);
    ArrayList<PhysicalDevice*>* drives = new ArrayList<PhysicalDevice*>(4);
    if (!spanDrives || !drives || !spanDrives->add(drives)) {
        delete drives;
        CtMessage::print(MSG_NO_MEMORY, "Pd List");
        return -1;
    }
    // Each typed address is resolved, looked up and checked to be an SSD. The first failure ends
    // the command with its status, and no cache is made.
    for (unsigned char i = 0; i < typed->getCount(); ++i) {
        uint16_t enclosure = typed->get(i)->getEnclosureId();
        const uint8_t slot = typed->get(i)->getSlot();
        status = resolveEnclosureId(context, &enclosure);
        if (status != 0)
            return status;
        PhysicalDevice* drive = nullptr;
        status = lookUpReadDrive(raidManager, adapterNo, enclosure, slot, &drive);
        if (status != 0)
            return status;
        if (!drive) {
            CtMessage::print(MSG_DRIVE_NOT_FOUND, adapterNo, formatEnclosureId(enclosure), slot);
            return -1;
        }
        uint8_t media = 0;
        drive->getMediaType(&media);
        // The media status is ignored, so a failed read leaves 0. That is not kMediaSsd, so the
        // drive is refused.
        if (media != kMediaSsd) {
            CtMessage::print(MSG_NOT_SSD, adapterNo, formatEnclosureId(enclosure), slot);
            return -1;
        }
        if (!drives->add(drive))
            return -1;
    }
    DiskGroup* group = nullptr;
    const int code = raidManager->checkSpans(spanDrives, &group);
    if (code != 0) {
        // The check's code selects a message offset from the base. For example, code 2 prints
        // MSG_SPAN_CHECK_BASE + 2.
        CtMessage::print(MSG_SPAN_CHECK_BASE + static_cast<unsigned int>(code));
        return -1;
    }
    if (group) {
        // The drives already form a disk group: the cache is never made on drives in use.
        refuseCreation(0, "The drives given already hold a Virtual Drive.");
        fputs("\n error in configuration \n", stdout);
        fflush(stdout);
        return -1;
    }
    status = checkCreationAllowed(adapterNo);
    if (status != 0)
        return status;
    status = createSscd(context, po);
    // An OS-step failure gets its own message. Any other failure first names the failed step that
    // createSscd recorded after clearing the previous one.
    if (status == kOsStepFailed) {
        CtMessage::print(MSG_OS_STEP_FAILED);
        return status;
    }
    if (status != 0) {
        nameFailedStep(adapterNumberOf(context));
        CtMessage::print(MSG_CONFIGURE_FAILED, adapterNumberOf(context));
        return status;
    }
    // This is reached only after a successful creation. sscdId is now set, so changeAssociations
    // reloads the model before using it.
    if (po->assignOrRemove == kAssign)
        return changeAssociations(context, po);
    return 0;
}

// A fresh unconfigured drive is built from the adapter's defaults and given a level, write policy
// and drives per span. It receives copies of the spans checked for eligibility, is sized, marked
// as a cache and added. The span lists are freed after the add, whatever its status.
int SSCDAddCp::createSscd(CpController* context, CfgSSCDAddParsedObject* po) {
    raidManager->forgetFailedStep();
    const uint8_t adapterNo = adapterNumberOf(context);
    Adapter* adapter = nullptr;
    // This guards calls made without process having filled spanDrives or set raidManager.
    if (!spanDrives || spanDrives->getCount() == 0 || raidManager->getAdapter(&adapter) != 0 || !adapter)
        return -1;
    uint8_t redundancy = 0;
    uint8_t raid5 = 0;
    adapter->isSscRedundancySupported(&redundancy);
    adapter->isSscRaid5Supported(&raid5);
    std::unique_ptr<UnCfgdVdOnFreshPd> vd(createUnCfgdVdOnFreshPd(context->getController()));
    // Without the adapter's defaults there is nothing sound to build on.
    if (!vd)
        return reportDefaultsUnread(0, __LINE__, "CpMgmt/CmdPro/SSCDAddCp");
    ArrayList<PhysicalDevice*>* candidates = nullptr;
    vd->getCandidateDrives(&candidates);
    const uint8_t level = po->getRaidLevel();
    // Without redundancy only level 0 is accepted. With it, levels 0 and 1 are accepted, and 5
    // only when RAID 5 is also supported. Example: redundancy 1, raid5 0 and level 5 gives
    // refused.
    const bool allowed = redundancy ? (level == 0 || level == 1 || (level == 5 && raid5)) : level == 0;
    if (!allowed) {
        CtMessage::print(MSG_TEXT, "Unsupported RAID level \n");
        return -1;
    }
    int levelSet = setNewVdLevel(vd.get(), level, adapterNumberOf(context));
    if (levelSet != 0)
        return levelSet;
    vd->setWritePolicy(po->getWritePolicy());
    // The per-span count comes from the first span, which is the only one process builds.
    vd->setDrivesPerSpan(spanDrives->get(0)->getCount());
    ArrayList<ArrayList<PhysicalDevice*>*>* spans = new ArrayList<ArrayList<PhysicalDevice*>*>(1);
    if (!spans)
        return -1;
    *vd->getSpans() = spans;
    // Any break below leaves spans shorter than spanDrives, which the count check after the loop
    // turns into a refusal.
    for (unsigned char s = 0; s < spanDrives->getCount(); ++s) {
        ArrayList<PhysicalDevice*>* typed = spanDrives->get(s);
        if (typed->getCount() > kMaxRowSize) {
            CtMessage::print(MSG_TEXT, "Can't Configure more than Max Row Size =");
            CtMessage::print(MSG_NUMBER, kMaxRowSize);
            CtMessage::print(MSG_NEWLINE);
            break;
        }
        ArrayList<PhysicalDevice*>* taken = new ArrayList<PhysicalDevice*>(4);
        if (!taken)
            break;
        for (unsigned char d = 0; d < typed->getCount(); ++d) {
            PhysicalDevice* drive = typed->get(d);
            // The inner loop stops at the first drive that is ineligible, cannot join the span or
            // cannot be stored. The span is then unusable because taken is short.
            if (!vd->isDriveEligible(drive) || !vd->canAddDriveToSpan(drive) || !taken->add(drive))
                break;
        }
        bool usable = taken->getCount() == typed->getCount();
        // Only the span's last drive is asked about PI. A failed query makes the span unusable
        // silently, while a plain no prints a message.
        if (usable && po->isEnblPI()) {
            uint8_t eligible = 0;
            if (typed->get(static_cast<unsigned char>(typed->getCount() - 1))->isPiEligible(&eligible) != 0) {
                usable = false;
            } else if (!eligible) {
                CtMessage::print(MSG_TEXT, "PD Doesn't support PI\n");
                usable = false;
            }
        }
        if (!usable || !spans->add(taken)) {
            delete taken;
            break;
        }
    }
    // Example: one listed span of 33 drives breaks before any add, so 0 < 1. The lists are freed
    // and the drive's pointer is cleared so it does not refer to freed memory when vd is
    // destroyed.
    if (spans->getCount() < spanDrives->getCount()) {
        deleteSpanLists(spans);
        *vd->getSpans() = nullptr;
        CtMessage::print(MSG_OPERATION_FAILED, adapterNo, "configuration");
        return 3;
    }
    // The model refuses a drive named twice without saying why, and no id is made for it.
    if (refuseRepeatedDrive(spans, 3) != 0) {
        deleteSpanLists(spans);
        *vd->getSpans() = nullptr;
        return 3;
    }
    if (po->getName())
        vd->setName(po->getName());
    // Maximum size is set first, and the creatable size replaces it only when that read succeeds.
    uint64_t size = 0;
    vd->getMaxSize(&size);
    vd->setSize(size);
    uint64_t fitted = 0;
    if (vd->getCreatableSize(&fitted) == 0)
        vd->setSize(fitted);
    // The drive is marked as the caching kind before the add, so the new drive is made as a cache.
    vd->setSscd(1);
    int status = raidManager->addVdOnDrives(vd.get());
    // The lists are freed right after the add, and the drive's pointer is cleared before vd is
    // destroyed at return.
    deleteSpanLists(spans);
    *vd->getSpans() = nullptr;
    // Any earlier id is released, so afterwards sscdId is either this creation's id or null.
    delete sscdId;
    sscdId = nullptr;
    vd->getVdId(&sscdId);
    // A creation that failed before its target id was chosen (a read it needed failed) ends with
    // that failure, not as a cache without an id.
    if (status != 0)
        return status;
    if (!sscdId)
        return 3;
    // The firmware target id is narrowed to 8 bits for the message.
    CtMessage::print(MSG_CREATED, adapterNo, static_cast<uint8_t>(sscdId->getFirmwareTargetId()));
    return 0;
}

// The current association list of the cache is read, edited per the listed target ids, and written
// back whole. sscdId, when set, means the cache was just created by this run and takes priority
// over one found on the adapter.
int SSCDAddCp::changeAssociations(CpController* context, CfgSSCDAddParsedObject* po) {
    (void)context;
    const uint8_t adapterNo = po->getAdapter();
    // A cache made by this run is read afresh: its id names it. The refresh replaces every model
    // object, the adapter included, so it comes before any of them is taken.
    if (sscdId) {
        const int refreshed = refreshModel(raidManager, adapterNo);
        if (refreshed != 0)
            return refreshed;
    }
    Adapter* adapter = nullptr;
    if (raidManager->getAdapter(&adapter) != 0 || !adapter)
        return -1;
    // A failed query counts the same as not allowed.
    uint8_t manual = 0;
    if (adapter->isManualSscAssociationAllowed(&manual) != 0 || !manual) {
        CtMessage::print(MSG_TEXT, "Manual SSC Association is not allowed\n");
        return -1;
    }
    const uint8_t operation = po->assignOrRemove;
    uint8_t cacheTarget = 0;
    VirtualDisk* cacheVd = nullptr;
    // A nonzero status from the search ends the command with that status. A null cacheVd alone is
    // not an error here.
    int found = findCacheVd(&cacheVd);
    if (found != 0)
        return found;
    if (sscdId) {
        cacheTarget = static_cast<uint8_t>(sscdId->getFirmwareTargetId());
    } else if (cacheVd) {
        cacheTarget = static_cast<uint8_t>(cacheVd->getTargetId());
    } else {
        CtMessage::print(MSG_TEXT, "Failed to associate the VD as there is no VeltaMore\n");
        return -1;
    }
    uint16_t currentSize = 0;
    adapter->getCurrentSscSize(&currentSize);
    // The size read status is ignored. A failed read leaves 0, which refuses the change with the
    // operation's message.
    if (currentSize == 0 || (!sscdId && !cacheVd)) {
        CtMessage::print(MSG_TEXT, operation == kRemove ? "NO VD is associated with VeltaMore\n"
                                                        : "Failed to associate the VD as there is no VeltaMore\n");
        return -1;
    }
    ArrayList<unsigned char> ids(4);
    int read = readCacheIds(adapter, cacheTarget, &ids);
    if (read != 0)
        return read;
    // The count read from the adapter is kept so that an edit which changes nothing can be
    // detected before writing.
    const unsigned char before = ids.getCount();
    const ArrayList<unsigned char>* listed = po->getLdList();
    // Nothing listed ends with 0, and nothing is written.
    if (!listed || listed->getCount() == 0)
        return 0;
    uint8_t vdCount = 0;
    // An unread count ends the command with 1, the refusal described.
    if (raidManager->getVdCount(&vdCount) != 0) {
        CtMessage::print(MSG_OPERATION_FAILED, adapterNo, "LD");
        return describedFailure(-1);
    }
    // Removing all skips the walk and writes an empty list.
    const bool all = listed->getCount() == 1 && listed->get(0) == kAllLds;
    const bool removeAll = all && operation == kRemove;
    // With no drives, a message is printed and the walk is skipped. Then ids is unchanged, so an
    // assignment ends at the no-change failure below.
    if (vdCount == 0) {
        CtMessage::print(MSG_NO_VD, adapterNo);
    } else if (!removeAll) {
        ArrayList<unsigned char> targets(4);
        if (all) {
            ArrayList<VirtualDisk*>* vds = nullptr;
            // If the list cannot be read, targets stays empty, which also ends at the no-change
            // failure.
            if (raidManager->getVirtualDisks(&vds) == 0 && vds) {
                raidManager->sortVirtualDisks(vds);
                for (unsigned char i = 0; i < vds->getCount(); ++i) {
                    if (!vds->get(i))
                        continue;
                    if (vds->get(i)->isSscd())
                        printCacheVdSkipped(vds->get(i)->getTargetId());
                    else
                        targets.add(static_cast<unsigned char>(vds->get(i)->getTargetId()));
                }
            }
        } else {
            for (unsigned char i = 0; i < listed->getCount(); ++i)
                targets.add(listed->get(i));
        }
        ArrayList<VirtualDisk*>* vds = nullptr;
        // This status is ignored. A null list means no id is recognised as a cache.
        raidManager->getVirtualDisks(&vds);
        for (unsigned char i = 0; i < targets.getCount(); ++i) {
            const unsigned char id = targets.get(i);
            int unread = 0;
            // Any unread or missing target ends the command at once, and nothing is written for
            // the ids already handled.
            switch (ldreport::lookUpVd(raidManager, adapterNo, id, 0, &unread)) {
                case ldreport::Lookup::Unread: return unread;
                case ldreport::Lookup::Missing: return -1;
                default: break;
            }
            bool isCache = false;
            for (unsigned char v = 0; vds && v < vds->getCount(); ++v)
                if (vds->get(v) && vds->get(v)->getTargetId() == id && vds->get(v)->isSscd())
                    isCache = true;
            if (isCache) {
                printCacheVdSkipped(id);
                continue;
            }
            // If nothing is associated yet, a removal stops the walk. Then the count stays at
            // before and "failed to remove" is reported.
            if (before == 0) {
                if (operation == kRemove)
                    break;
                ids.addUnique(id, true);
            } else if (operation == kRemove) {
                if (!holds(ids, id)) {
                    CtMessage::print(MSG_TEXT, "VD is not associated with VeltaMore\n");
                    return -1;
                }
                // The walk runs backwards so removeAt does not shift entries not yet visited.
                // Every copy of the id is removed.
                for (unsigned char k = ids.getCount(); k > 0; --k)
                    if (ids.get(static_cast<unsigned char>(k - 1)) == id)
                        ids.removeAt(static_cast<unsigned char>(k - 1));
            } else {
                ids.addUnique(id, true);
            }
        }
    }
    // Example: assigning only an id that is already present leaves addUnique's count unchanged, so
    // this ends with -1.
    if (ids.getCount() == before && !removeAll) {
        CtMessage::print(MSG_TEXT,
                         operation == kRemove ? "failed to remove VD from Cache\n" : "failed to add VD to Cache \n");
        return -1;
    }
    ArrayList<unsigned char> none(1);
    // The write's status becomes the command's result, and the message is chosen by operation and
    // status.
    const int status = writeCacheIds(adapter, removeAll ? none : ids);
    if (operation == kRemove)
        CtMessage::print(MSG_TEXT,
                         status != 0 ? "Dis-association failed ! \n" : "Successfully removed VD from Cache  \n");
    else
        CtMessage::print(MSG_TEXT, status != 0 ? "Association failed ! \n" : "Successfully assigned VD to Cache  \n");
    return status;
}
