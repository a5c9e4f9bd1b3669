/*
 * Picks the drives for the rebuild, copyback and clear progress screens, then runs the shared
 * screen in the matching variant. Each typed drive has its placeholder enclosure resolved and is
 * looked up in the RAID model, and its progress record is read to decide whether it is shown.
 * Rebuild shows every running drive and names the others. Copyback looks only at the first listed
 * drive. Clear ends the command at the first drive that is missing or idle, and re-looks up every
 * drive on each screen read through ClearProgressItems.
 */
#include "CpMgmt/CmdPro/common/PdProgressDisplay.h"

#include "CommandProcessor.h"
#include "CpController.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "core/FirmwareStatusTexts.h"
#include "CpMgmt/CmdPro/common/PdOperationSupport.h"
#include "raid/pd/PhysicalDevice.h"
#include "CpMgmt/CmdPro/common/ProgressDisplay.h"
#include "raid/manager/RaidManager.h"
#include "core/CtMessage.h"
#include "core/MessageCatalog.h"
#include "core/ProgressTerminal.h"
#include "core/EnclSlotId.h"
#include "frontend/ParsedObjectBases.h"

#include <string.h>

#include <vector>

namespace {

using progress::DriveProgressItems;
using progress::Variant;
using progress::VariantId;

// A refused drive's text stays on the screen a moment before the display clears it.
const unsigned kRefusalPause = 5;

// Drives being cleared are looked up again, by the enclosure and slot they were chosen at, at
// every read.
class ClearProgressItems : public DriveProgressItems {
public:
    ClearProgressItems(RaidManager* manager, const std::vector<Drive>& drives)
        : DriveProgressItems(drives), manager_(manager) {}
    Outcome read(unsigned i, uint8_t* record, int* status) override {
        // The record is zeroed first, so a failed lookup or query leaves no stale bits for the
        // screen to read as running.
        memset(record, 0, progress::pdrec::Size);
        EnclSlotId address(drive(i).enclosure, drive(i).slot);
        PhysicalDevice* pd = nullptr;
        *status = manager_->lookUpPhysicalDevice(&address, &pd);
        if (*status != 0 || !pd) {
            // A drive list that could not be read ends the display with its status.
            *status = *status != 0 ? refusalStatus(*status) : -1;
            return LookupFailed;
        }
        *status = pd->getProgress(record);
        return *status == 0 ? Read : ReadFailed;
    }

private:
    RaidManager* manager_;
};

RaidManager* managerOf(CpController* context) {
    // A null context gives a null manager, which each display turns into -1.
    return context ? RaidManager::getInstance(context->getController()) : nullptr;
}

// The drive the entry names, its enclosure resolved into *ENCLOSURE; null when not found, with
// *STATUS the failure of the resolution or of the drive list read (0 when the drive is simply not
// there).
PhysicalDevice* resolveDrive(CpController* context, RaidManager* manager, uint16_t* enclosure, uint8_t slot,
                             int* status) {
    *status = resolveEnclosureId(context, enclosure);
    PhysicalDevice* drive = nullptr;
    // When the enclosure cannot be resolved the lookup is skipped, so DRIVE stays null with a
    // non-zero *STATUS.
    if (*status == 0)
        *status = lookUpDrive(manager, adapterNumberOf(context), *enclosure, slot, &drive);
    return drive;
}

int showDrives(ProgressTerminal& terminal, const Variant& v, DriveProgressItems& items) {
    // One zero for each shown drive.
    std::vector<uint8_t> skip(items.count(), 0);
    return progress::runScreen(terminal, v, items, skip);
}

} // namespace

int displayRebuildProgress(CpController* context, ArrayList<PdIdListObject*>* drives, ProgressTerminal& terminal) {
    const Variant& v = progress::variant(VariantId::DriveRebuild);
    RaidManager* manager = managerOf(context);
    if (!manager)
        return -1;
    std::vector<DriveProgressItems::Drive> shown;
    bool refused = false;
    for (unsigned char i = 0; drives && i < drives->getCount(); ++i) {
        uint16_t enclosure = drives->get(i)->getEnclId();
        const uint8_t slot = drives->get(i)->getSlotId();
        int status = 0;
        PhysicalDevice* drive = resolveDrive(context, manager, &enclosure, slot, &status);
        // A resolution or drive-list failure ends the command at once; drives already chosen are
        // not shown.
        if (status != 0)
            return status;
        // A typed drive that is not there is passed over without a message.
        if (!drive)
            continue;
        // A drive whose record cannot be read is taken as not rebuilding.
        PdProgress record;
        record.read(drive);
        if (progress::runningBeforeScreen(v, record.bytes)) {
            shown.push_back({drive, enclosure, slot});
            continue;
        }
        // A drive that is not running is refused: the suspended text, if its bit is set, goes
        // before the not-rebuilding message.
        refused = true;
        if (record.suspended(v.suspendedBit))
            CtMessage::print(MSG_TEXT, v.suspendedText);
        CtMessage::print(v.idleMessage, formatEnclosureId(enclosure), slot);
    }
    // A single pause covers all refusals, so their texts can be read before the screen is drawn.
    if (refused)
        terminal.pause(kRefusalPause);
    // When no drive is running the result is 0, even if every drive was refused.
    if (shown.empty())
        return 0;
    DriveProgressItems items(shown);
    return showDrives(terminal, v, items);
}

int displayCopyBackProgress(CpController* context, uint8_t adapter, ArrayList<PdIdListObject*>* drives,
                            ProgressTerminal& terminal) {
    const Variant& v = progress::variant(VariantId::DriveCopyback);
    RaidManager* manager = managerOf(context);
    // An empty or missing list ends with -1 and no message; drives after the first are never
    // looked at.
    if (!manager || !drives || drives->getCount() == 0)
        return -1;
    uint16_t enclosure = drives->get(0)->getEnclId();
    const uint8_t slot = drives->get(0)->getSlotId();
    int status = 0;
    PhysicalDevice* drive = resolveDrive(context, manager, &enclosure, slot, &status);
    if (status != 0)
        return status;
    if (!drive) {
        CtMessage::print(MSG_DRIVE_NOT_FOUND, adapter, formatEnclosureId(enclosure), slot);
        return -1;
    }
    PdProgress record;
    record.read(drive);
    if (progress::runningBeforeScreen(v, record.bytes)) {
        DriveProgressItems items({{drive, enclosure, slot}});
        return showDrives(terminal, v, items);
    }
    // Suspended: its own text alone; else the not-in-copyback text.
    if (record.suspended(v.suspendedBit))
        CtMessage::print(MSG_TEXT, v.suspendedText);
    else
        CtMessage::print(v.idleMessage);
    // A refused copyback still ends with 0, after its text stays on screen for the pause.
    terminal.pause(kRefusalPause);
    return 0;
}

int displayClearProgress(CpController* context, ArrayList<EnclSlotId*>* drives, ProgressTerminal& terminal) {
    const Variant& v = progress::variant(VariantId::DriveClear);
    RaidManager* manager = managerOf(context);
    if (!manager)
        return -1;
    std::vector<DriveProgressItems::Drive> shown;
    for (unsigned char i = 0; drives && i < drives->getCount(); ++i) {
        uint16_t enclosure = drives->get(i)->getEnclosureId();
        const uint8_t slot = drives->get(i)->getSlot();
        int status = 0;
        PhysicalDevice* drive = resolveDrive(context, manager, &enclosure, slot, &status);
        if (status != 0)
            return status;
        // A missing drive ends the command with -1; this function prints nothing for it.
        if (!drive)
            return -1;
        PdProgress record;
        record.read(drive);
        // Only the active bit is tested here; the first idle drive ends the command before any
        // screen opens.
        if (!record.running(v.activeBit)) {
            CtMessage::print(v.idleMessage, formatEnclosureId(enclosure), slot);
            return -1;
        }
        shown.push_back({drive, enclosure, slot});
    }
    if (shown.empty())
        return 0;
    // Unlike the other two variants, each screen read looks the drive up again by enclosure and
    // slot instead of using the stored pointer.
    ClearProgressItems items(manager, shown);
    return showDrives(terminal, v, items);
}
