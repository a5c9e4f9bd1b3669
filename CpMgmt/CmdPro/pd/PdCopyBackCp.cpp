// -PDCpyBk: copy a member's data to a free drive that then takes its place (start names the
// source and the destination), stop, suspend and resume it, show its progress, or follow it on
// the progress screen. The other operations name the source drive alone.
#include "CommandProcessor.h"
#include "CpController.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "CpMgmt/CmdPro/common/PdOperationSupport.h"
#include "CpMgmt/CmdPro/common/PdProgressDisplay.h"
#include "core/ProgressTerminal.h"
#include "raid/adapter/Adapter.h"
#include "CpMgmt/CmdPro/common/AdapterCpSupport.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/manager/RaidManager.h"
#include "core/CtMessage.h"
#include "core/MessageCatalog.h"
#include "core/EnclSlotId.h"
#include "frontend/ParsedObjectsPd.h"
#include "frontend/TokenCodes.h"

namespace {

// The stop path reuses MsgNotInCopyBack for any failed stop request, so that message appears
// whatever status the firmware gave.
enum : unsigned int {
    MsgProgress = 0x36046,
    MsgCannotStart = 0x36047,
    MsgNotInCopyBack = 0x36048,
    MsgStarted = 0x36049,
    MsgStopped = 0x36050,
    MsgInvalidDrives = 0x36057,
};

// Both text sets are handed to suspendOrResume in the same order, so that one routine serves
// suspend and resume and only the wording and the two member functions differ.
const SuspendResumeTexts kSuspendTexts = {
    "Failed to get copyback suspend allowed. pdid = ", "PD Copy Back Suspend Operation is not allowed. PDID=",
    "Suspend Copy Back Operation Failed. PdId = ", "Suspend Copy Back Operation Successfull. PdId = "};
const SuspendResumeTexts kResumeTexts = {
    "Failed to get copyback resume allowed. pdid = ", "PD Copy Back Resume Operation is not allowed. PDID=",
    "Resume Copy Back Operation Failed. PdId = ", "Resume Copy Back Operation Successfull. PdId = "};

// The progress record is read once. A failed read names the adapter but not the drive, and the
// firmware status is returned unchanged.
int showProgress(PhysicalDevice* drive, uint8_t adapter, const char* enclosure, uint8_t slot) {
    PdProgress progress;
    int status = progress.read(drive);
    if (status != 0) {
        CtMessage::print(MSG_OPERATION_FAILED, adapter, "to get progress on PD");
        return status;
    }
    // Running is tested before suspended, so a copyback that is not running reports
    // MsgNotInCopyBack whatever its suspend state. Both report-only outcomes return 0.
    if (!progress.running(progress::pdrec::Copyback))
        CtMessage::print(MsgNotInCopyBack);
    else if (progress.suspended(progress::pdrec::Copyback))
        CtMessage::print(MSG_TEXT, "PD-Copyback is in Suspend Stage\n");
    else
        CtMessage::print(MsgProgress, enclosure, slot, progressPercent(progress.progress(progress::pdrec::RebuildPair)),
                         progressMinutes(progress.elapsed(progress::pdrec::RebuildPair)));
    return 0;
}

// The destination must have the source's sector size; nothing is sent otherwise, nor when a
// drive's size cannot be read (that drive is named).
int start(CpController* context, RaidManager* manager, uint8_t adapter, PhysicalDevice* source,
          const EnclSlotId& sourceAt, const PdIdListObject* listed) {
    // The second listed drive is the destination. Its typed enclosure is resolved by
    // findTypedDrive into enclosure, which the destination's error message then uses.
    EnclSlotId typed(listed->getEnclId(), listed->getSlotId());
    uint16_t enclosure = 0;
    int status = 0;
    PhysicalDevice* destination = findTypedDrive(context, manager, adapter, &typed, &enclosure, &status);
    // When no destination is found, the status findTypedDrive set is returned as it is and nothing
    // is sent.
    if (!destination)
        return status;
    uint16_t sourceSize = 0, destinationSize = 0;
    // The source is read first. Its failure names the source by sourceAt, the resolved enclosure
    // the caller found and the typed slot.
    status = source->getSectorSize(&sourceSize);
    if (status != 0) {
        CtMessage::print(MSG_DRIVE_UNREADABLE, adapter, formatEnclosureId(sourceAt.getEnclosureId()),
                         sourceAt.getSlot());
        return status;
    }
    status = destination->getSectorSize(&destinationSize);
    if (status != 0) {
        CtMessage::print(MSG_DRIVE_UNREADABLE, adapter, formatEnclosureId(enclosure), typed.getSlot());
        return status;
    }
    // For example, a 512-byte source with a 4096-byte destination is refused with -1 before any
    // copyback request is sent.
    if (sourceSize != destinationSize) {
        CtMessage::print(MSG_TEXT, "Cannot perform CopyBack operation on drives with different Sector size");
        return -1;
    }
    status = source->startCopyBack(destination);
    // Neither the success nor the failure message names a drive; the caller receives the firmware
    // status.
    CtMessage::print(status == 0 ? MsgStarted : MsgCannotStart);
    return status;
}

class PdCopyBackCp : public CommandProcessor {
public:
    // Showing progress and following it on the progress screen are the two report operations;
    // every other operation changes the drive.
    bool isReport(const ParsedObject& command) const override {
        const PdCopyBackParsedObject* po = dynamic_cast<const PdCopyBackParsedObject*>(&command);
        return po && (po->getOperation() == TOKEN_SHOWPROG || po->getOperation() == TOKEN_PROGDSPLY);
    }
    int process(CpController* context, ParsedObject* command) override {
        uint8_t adapterNumber = adapterNumberOf(context);
        PdCopyBackParsedObject* copyBack = dynamic_cast<PdCopyBackParsedObject*>(command);
        if (!copyBack) {
            CtMessage::print(MSG_CAST_FAILED, adapterNumber, "PdCopyBackParsedObject *");
            return -1;
        }
        const uint16_t operation = copyBack->getOperation();
        ArrayList<PdIdListObject*>* drives = copyBack->drives;
        // A missing drive list counts as zero drives and is refused by the count check below.
        const unsigned int count = drives ? drives->getCount() : 0;
        // Start needs exactly two drives (source, then destination); every other operation, the
        // progress screen included, needs exactly one. A stop naming two drives is refused before
        // anything is looked up.
        if (count != (operation == TOKEN_START ? 2u : 1u)) {
            CtMessage::print(MsgInvalidDrives);
            return -1;
        }
        // The progress screen is served before the adapter is looked up, and it takes the adapter
        // from the parsed object rather than from the context.
        if (operation == TOKEN_PROGDSPLY) {
            CursesTerminal terminal;
            return displayCopyBackProgress(context, copyBack->getAdapter(), drives, terminal);
        }
        RaidManager* manager = nullptr;
        Adapter* adapter = adapterOf(context, adapterNumber, &manager);
        if (!adapter)
            return -1;
        int status = 0;
        // Suspend and resume first require the adapter to allow background suspend and resume;
        // without that, no drive is looked up.
        if (operation == TOKEN_SUSPEND || operation == TOKEN_RESUME) {
            status = adaptercp::requireBgSuspendResume(adapter);
            if (status != 0)
                return status;
        }
        // The first listed drive is the source for every operation.
        EnclSlotId typed(drives->get(0)->getEnclId(), drives->get(0)->getSlotId());
        uint16_t enclosureId = 0;
        PhysicalDevice* source = findTypedDrive(context, manager, adapterNumber, &typed, &enclosureId, &status);
        if (!source)
            return status;
        uint16_t deviceId = 0;
        // Only suspend and resume need the device id; deviceIdOrNamed returns a nonzero status
        // when it cannot supply one.
        if (operation == TOKEN_SUSPEND || operation == TOKEN_RESUME) {
            status = deviceIdOrNamed(source, adapterNumber, enclosureId, typed.getSlot(), &deviceId);
            if (status != 0)
                return status;
        }
        // sourceAt pairs the resolved enclosure with the typed slot so that start can name the
        // source if its sector size cannot be read.
        const EnclSlotId sourceAt(enclosureId, typed.getSlot());
        switch (operation) {
            case TOKEN_SHOWPROG:
                return showProgress(source, adapterNumber, formatEnclosureId(enclosureId), typed.getSlot());
            case TOKEN_SUSPEND:
                return suspendOrResume(source, deviceId, kSuspendTexts, &PhysicalDevice::isCopyBackSuspendAllowed,
                                       &PhysicalDevice::suspendCopyBack);
            case TOKEN_RESUME:
                return suspendOrResume(source, deviceId, kResumeTexts, &PhysicalDevice::isCopyBackResumeAllowed,
                                       &PhysicalDevice::resumeCopyBack);
            case TOKEN_START: return start(context, manager, adapterNumber, source, sourceAt, drives->get(1));
            case TOKEN_STOP:
                status = source->stopCopyBack();
                CtMessage::print(status == 0 ? MsgStopped : MsgNotInCopyBack);
                return status;
            // Any other operation sends nothing and returns 0.
            default: return 0;
        }
    }

    // A processor is made only for key 0; any other key gets nullptr.
    static CommandProcessor* create(unsigned short key) { return key == 0 ? new PdCopyBackCp() : nullptr; }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_PDCPYBK}); }
};

CpRegistration<PdCopyBackCp> gPdCopyBackCpRegistration;

} // namespace
