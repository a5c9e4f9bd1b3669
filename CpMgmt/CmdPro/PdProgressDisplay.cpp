#include "PdProgressDisplay.h"

#include "CommandProcessor.h"
#include "CpController.h"
#include "DriveReport.h"
#include "PdOperationSupport.h"
#include "PhysicalDevice.h"
#include "RaidManager.h"
#include "core/CtMessage.h"
#include "core/MessageCatalog.h"
#include "frontend/EnclSlotId.h"
#include "frontend/ParsedObjectBases.h"
#include "os/OsSeam.h"

#include <vector>

namespace {

enum : unsigned int {
    MsgTitleClear = 0x33206,
    MsgTitleRebuild = 0x33306,
    MsgTitleCopyBack = 0x36051,
    MsgNotClearing = 0x33200,
    MsgNotRebuilding = 0x33300,
    MsgDriveNotFound = 0x33005,
    MsgNotInCopyBack = 0x36048,
};

// How one operation shows on the screen.
struct DriveDisplayVariant {
    uint32_t bit;           // its running (and suspended) bit in the progress record
    uint32_t pair;          // where its (progress, elapsed) pair lies
    unsigned int title;     // title message
    bool zeroMeansDone;     // a progress of 0 after the first read cycle reads as 100
    bool clearsOnExit;      // the screen is cleared when the display ends
    bool findsDriveAgain;   // the drive is looked up again at every read (its failures not shown)
};
const DriveDisplayVariant kRebuild = {pdprogress::RebuildBit, pdprogress::RebuildPair, MsgTitleRebuild, false, true, false};
const DriveDisplayVariant kCopyBack = {pdprogress::CopyBackBit, pdprogress::RebuildPair, MsgTitleCopyBack, true, true, false};
const DriveDisplayVariant kClear = {pdprogress::ClearBit, pdprogress::ClearPair, MsgTitleClear, true, false, true};

// A drive on the screen; its entry starts zeroed until its first successful read.
struct ShownDrive {
    PhysicalDevice* drive;
    uint16_t enclosure; // as resolved when the drives were chosen
    uint8_t slot;
};

// A refused drive's text stays on the screen a moment before the display clears it.
void pauseAfterRefusal() { osSeam().runShell("sleep 5"); }

int runDisplay(CpController* context, const DriveDisplayVariant& variant, const std::vector<ShownDrive>& shown) {
    (void)context;
    (void)variant;
    (void)shown;
    return -1;
}

} // namespace

int displayRebuildProgress(CpController* context, ArrayList<PdIdListObject*>* drives) {
    RaidManager* manager = context ? RaidManager::getInstance(context->getController()) : nullptr;
    if (!manager)
        return -1;
    std::vector<ShownDrive> shown;
    bool refused = false;
    for (unsigned char i = 0; drives && i < drives->getCount(); ++i) {
        uint16_t enclosure = drives->get(i)->getEnclId();
        const uint8_t slot = drives->get(i)->getSlotId();
        int status = resolveEnclosureId(context, &enclosure);
        if (status != 0)
            return status;
        EnclSlotId address(enclosure, slot);
        PhysicalDevice* drive = manager->findPhysicalDevice(&address);
        if (!drive)
            continue;
        // A drive whose record cannot be read is taken as not rebuilding.
        PdProgress progress;
        progress.read(drive);
        if (progress.running(kRebuild.bit) && !progress.suspended(kRebuild.bit)) {
            shown.push_back({drive, enclosure, slot});
            continue;
        }
        refused = true;
        if (progress.suspended(kRebuild.bit))
            CtMessage::print(MSG_TEXT, "PD is in Suspend Stage :- ");
        CtMessage::print(MsgNotRebuilding, formatEnclosureId(enclosure), slot);
    }
    if (refused)
        pauseAfterRefusal();
    return shown.empty() ? 0 : runDisplay(context, kRebuild, shown);
}

int displayCopyBackProgress(CpController* context, uint8_t adapter, ArrayList<PdIdListObject*>* drives) {
    RaidManager* manager = context ? RaidManager::getInstance(context->getController()) : nullptr;
    if (!manager || !drives || drives->getCount() == 0)
        return -1;
    uint16_t enclosure = drives->get(0)->getEnclId();
    const uint8_t slot = drives->get(0)->getSlotId();
    int status = resolveEnclosureId(context, &enclosure);
    if (status != 0)
        return status;
    EnclSlotId address(enclosure, slot);
    PhysicalDevice* drive = manager->findPhysicalDevice(&address);
    if (!drive) {
        CtMessage::print(MsgDriveNotFound, adapter, formatEnclosureId(enclosure), slot);
        return -1;
    }
    PdProgress progress;
    progress.read(drive);
    if (progress.running(kCopyBack.bit) && !progress.suspended(kCopyBack.bit))
        return runDisplay(context, kCopyBack, {{drive, enclosure, slot}});
    if (progress.suspended(kCopyBack.bit))
        CtMessage::print(MSG_TEXT, "PD-Copyback is in Suspend Stage\n");
    else
        CtMessage::print(MsgNotInCopyBack);
    pauseAfterRefusal();
    return 0;
}

int displayClearProgress(CpController* context, ArrayList<EnclSlotId*>* drives) {
    RaidManager* manager = context ? RaidManager::getInstance(context->getController()) : nullptr;
    if (!manager)
        return -1;
    std::vector<ShownDrive> shown;
    for (unsigned char i = 0; drives && i < drives->getCount(); ++i) {
        uint16_t enclosure = drives->get(i)->getEnclosureId();
        const uint8_t slot = drives->get(i)->getSlot();
        int status = resolveEnclosureId(context, &enclosure);
        if (status != 0)
            return status;
        EnclSlotId address(enclosure, slot);
        PhysicalDevice* drive = manager->findPhysicalDevice(&address);
        if (!drive)
            return -1;
        PdProgress progress;
        progress.read(drive);
        if (!progress.running(kClear.bit)) {
            CtMessage::print(MsgNotClearing, formatEnclosureId(enclosure), slot);
            return -1;
        }
        shown.push_back({drive, enclosure, slot});
    }
    return shown.empty() ? 0 : runDisplay(context, kClear, shown);
}
