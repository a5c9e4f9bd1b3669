// -CfgAllFreeDrv: the available drives in size order, split into spans, one logical drive of
// the greatest size over them, and the drives left made hot spares.
#include "CpMgmt/CmdPro/ld/LdAutoCp.h"

#include "raid/adapter/Adapter.h"
#include "raid/manager/Array.h"
#include "CpController.h"
#include "CpMgmt/CmdPro/common/CpKeys.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "ParsedObjectsLdCfg.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/manager/RaidElement.h"
#include "raid/manager/RaidManager.h"
#include "raid/ld/VirtualDisk.h"
#include "core/CtMessage.h"
#include "core/FirmwareStatusTexts.h"
#include "core/Logs.h"
#include "core/MessageCatalog.h"
#include "frontend/TokenCodes.h"

#include <memory>
#include <stdio.h>

namespace {

CpRegistration<LdAutoCp> gLdAutoCpRegistration;

const unsigned int MSG_NO_CONFIGURABLE_DISK = 0x35079;

const uint8_t kFirstSpannedLevel = 10;

// The failure message never goes with a success: a status of 0 becomes -1.
int configureFailed(int status, uint8_t adapterNo) {
    CtMessage::print(MSG_CONFIGURE_FAILED, adapterNo);
    return status != 0 ? status : -1;
}

// Names what getSortedDrives could not read, ahead of the command's own message, which would
// otherwise say only that no drive is free.
void nameUnreadDrives(const UnreadDrives& unread, uint8_t adapterNo) {
    if (unread.drive) {
        printDriveUnreadable(unread.drive, adapterNo);
    } else if (unread.failed) {
        char line[112];
        snprintf(line, sizeof line,
                 "Adapter %d: Failed to read the drive list and the configuration to find the free drives.\n",
                 adapterNo);
        CtMessage::print(MSG_TEXT, line);
    }
}

} // namespace

CommandProcessor* LdAutoCp::create(unsigned short key) { return createForAcceptedKey<LdAutoCp>(key); }

ArrayList<unsigned short>* LdAutoCp::commandIds() { return newCodeList({TOKEN_ADPCFGALLFREEDRV}); }

int LdAutoCp::splitIntoSpans(ArrayList<PhysicalDevice*>* sorted, unsigned int n, unsigned int spans) {
    deleteSpanDrives();
    spanDrives = new ArrayList<ArrayList<PhysicalDevice*>*>(4);
    if (!spanDrives) {
        CtMessage::print(MSG_NO_MEMORY, "Pd List");
        return -1;
    }
    const unsigned int perSpan = n / spans;
    unsigned int index = n;
    for (unsigned int s = 0; s < spans; ++s) {
        ArrayList<PhysicalDevice*>* span = new ArrayList<PhysicalDevice*>(4);
        if (!span || !spanDrives->add(span)) {
            delete span;
            CtMessage::print(MSG_NO_MEMORY, "Pd List");
            return -1;
        }
        for (unsigned int d = 0; d < perSpan && index > 0; ++d)
            span->add(sorted->get(static_cast<unsigned char>(--index)));
    }
    return 0;
}

int LdAutoCp::process(CpController* context, ParsedObject* command) {
    AppLog::logAndPrint("CpMgmt/CmdPro/LdAutoCp", 114, 3, 0, apstring(getAppLogDebugString(0x30A)));
    const uint8_t adapterNo = adapterNumberOf(context);
    CfgAutoParsedObject* po = dynamic_cast<CfgAutoParsedObject*>(command);
    if (!po) {
        CtMessage::print(MSG_CAST_FAILED, adapterNo, "CfgAutoParsedObject *");
        return -1;
    }
    Adapter* adapter = nullptr;
    if (takeRaidManager(context, &adapter) != 0)
        return -1;
    PdList* listed = nullptr;
    UnreadDrives unread;
    int status = raidManager->getSortedDrives(&listed, po->isSataOnly(), &unread);
    std::unique_ptr<PdList> sorted(listed);
    if (!sorted) {
        nameUnreadDrives(unread, adapterNo);
        CtMessage::print(MSG_NO_CONFIGURABLE_DISK, adapterNo);
        return status != 0 ? refusalStatus(status) : -1;
    }
    unsigned int k = po->getSpanCount();
    const unsigned int spares = po->getHspCount();
    if (po->raidLevel >= kFirstSpannedLevel && k <= 1) {
        CtMessage::print(MSG_TWO_ARRAYS_NEEDED);
        return 30;
    }
    // No span to split into, or no drive left for the logical drive once the spares are kept
    // out: nothing sound can be built.
    if (k == 0)
        return configureFailed(refuseCreation(-1, "A Virtual Drive takes at least one span; 0 given."), adapterNo);
    if (spares >= sorted->getCount())
        return configureFailed(refuseCreation(-1,
                                              "%u Hot Spares leave none of the %u free drives for the Virtual Drive.",
                                              spares, static_cast<unsigned int>(sorted->getCount())),
                               adapterNo);
    const unsigned int n = sorted->getCount() - spares;
    VdIdTgo* newId = nullptr;
    int built = status;
    for (;;) {
        if (k == 1 || n % k == 0) {
            status = splitIntoSpans(sorted.get(), n, k);
            if (status != 0)
                return status;
            status = checkCreationAllowed(adapterNo);
            if (status != 0)
                return status;
            built = createVd(context, po, &newId);
            // Made but not known to the operating system, or not associated with the cache:
            // the drives are taken, so no build with fewer spans may follow.
            if (built == 0 || built == kOsStepFailed || built == kCreatedNotAssociated)
                break;
            delete newId;
            newId = nullptr;
        }
        if (k <= 2) {
            nameFailedStep(adapterNo);
            return configureFailed(built, adapterNo);
        }
        --k;
    }
    std::unique_ptr<VdIdTgo> ownedId(newId);
    int result = 0;
    if (built == kOsStepFailed) {
        CtMessage::print(MSG_OS_STEP_FAILED);
        result = kOsStepFailed;
    } else if (built == kCreatedNotAssociated) {
        result = -1;
    }
    if (spares == 0) {
        if (result == 0)
            CtMessage::print(MSG_CONFIGURED, adapterNo);
        return result;
    }
    status = refreshModel(raidManager, adapterNo);
    if (status != 0)
        return configureFailed(status, adapterNo);
    listed = nullptr;
    status = raidManager->getSortedDrives(&listed, po->isSataOnly(), &unread);
    sorted.reset(listed);
    // The drives the logical drive did not take were found a moment ago.
    if (!sorted) {
        nameUnreadDrives(unread, adapterNo);
        return configureFailed(refusalStatus(status), adapterNo);
    }
    status = makeHotSpares(context, sorted.get(), newId, po);
    if (status != 0)
        return configureFailed(status, adapterNo);
    if (result == 0)
        CtMessage::print(MSG_CONFIGURED, adapterNo);
    return result;
}

int LdAutoCp::makeHotSpares(CpController* context, ArrayList<PhysicalDevice*>* drives, VdIdTgo* vdId,
                            CfgAutoParsedObject* po) {
    (void)context;
    if (!po)
        return -1;
    if (!drives || drives->getCount() == 0)
        return 0;
    std::unique_ptr<ArrayList<Array*>> arrays;
    if (vdId && po->isDedicated()) {
        arrays.reset(new ArrayList<Array*>(4));
        if (!arrays)
            return -1;
        VirtualDisk* vd = nullptr;
        int status = collectVdArrays(vdId, &vd, arrays.get());
        if (status != 0)
            return status;
    }
    int status = 0;
    // Every drive still available becomes a spare, not only the number kept out: those are the
    // drives the logical drive could not use.
    for (unsigned char i = 0; i < drives->getCount() && drives->get(i) && status == 0; ++i)
        status = drives->get(i)->makeHotSpare(arrays.get(), po->isRevertible(), po->isEnclAffinity());
    return status;
}
