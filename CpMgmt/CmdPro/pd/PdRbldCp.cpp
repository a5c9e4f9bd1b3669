// -PDRbld: start, stop, suspend and resume a drive's rebuild, show its progress, or follow it on
// the progress screen. Every listed drive is handled and reported; the first failure is the
// command's result.
#include "CommandProcessor.h"
#include "CpController.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "CpMgmt/CmdPro/common/DriveWalk.h"
#include "CpMgmt/CmdPro/common/PdOperationSupport.h"
#include "CpMgmt/CmdPro/common/PdProgressDisplay.h"
#include "core/ProgressTerminal.h"
#include "raid/adapter/Adapter.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/manager/RaidManager.h"
#include "core/CtMessage.h"
#include "core/MessageCatalog.h"
#include "core/EnclSlotId.h"
#include "frontend/ParsedObjectsPd.h"
#include "frontend/TokenCodes.h"

namespace {

// Runs the rebuild command on the drives of one adapter. Progress display goes straight to a
// curses screen and needs no RAID manager. Every other operation first gets the adapter through
// the RAID manager; suspend and resume also need firmware support for suspending background
// operations. Each drive named then gets the chosen operation and its own report. One status
// variable is shared by the adapter lookup and the per-drive lambda, which resets it for each
// drive.
enum : unsigned int {
    MsgSequenceStale = 0x33004,
    MsgNotRebuilding = 0x33300,
    MsgProgress = 0x33301,
    MsgStarted = 0x33302,
    MsgCannotRebuild = 0x33303,
    MsgStopped = 0x33304,
    MsgNotInRebuildState = 0x33305,
};

// Start and stop return these two codes, and reportStartStop gives each one its own message. Any
// other nonzero code gets the generic rebuild failure.
enum : int { StatusSequenceStale = 4, StatusWrongState = 50 };

// The four texts are in this order: the allowed-query failed, the operation is not allowed, the
// operation failed, the operation succeeded. kResumeTexts keeps the same order.
const SuspendResumeTexts kSuspendTexts = {
    "Failed to Get PD Rebuild Suspend Allowed Operation PDID=", "PD Rebuild Suspend Operation is not allowed. PDID=",
    "PD Rebuild Suspend Operation is Failed. PDID=", "PD Rebuild Suspend Operation is Successfull. PDID="};
const SuspendResumeTexts kResumeTexts = {
    "Failed to Get PD Rebuild Resume Allowed Operation PDID=", "PD Rebuild Resume Operation is not allowed. PDID=",
    "PD Rebuild Resume Operation is Failed. PDID=", "PD Rebuild Resume Operation is Successfull. PDID="};

// Writes the progress read's status through STATUS, so only a failed read fails the drive. A drive
// that is not rebuilding, or whose rebuild is suspended, still leaves status 0.
void showProgress(PhysicalDevice* drive, uint8_t adapter, const char* enclosure, uint8_t slot, int* status) {
    PdProgress progress;
    *status = progress.read(drive);
    if (*status != 0) {
        CtMessage::print(MSG_OPERATION_FAILED, adapter, "to get progress on PD");
        return;
    }
    // The suspended check is made only when a rebuild is running, so an idle drive never reports
    // the suspend stage.
    if (!progress.running(progress::pdrec::Rebuild))
        CtMessage::print(MsgNotRebuilding, enclosure, slot);
    else if (progress.suspended(progress::pdrec::Rebuild))
        CtMessage::print(MSG_TEXT, "PD-Rebuild is in Suspend Stage\n");
    else
        CtMessage::print(MsgProgress, enclosure, slot, progressPercent(progress.progress(progress::pdrec::RebuildPair)),
                         progressMinutes(progress.elapsed(progress::pdrec::RebuildPair)));
}

// START picks between the start and stop wording. For example, StatusWrongState (50) prints
// MsgCannotRebuild after a start and MsgNotInRebuildState after a stop.
void reportStartStop(int status, bool start, uint8_t adapter, const char* enclosure, uint8_t slot) {
    switch (status) {
        case 0: CtMessage::print(start ? MsgStarted : MsgStopped, enclosure, slot); break;
        case StatusSequenceStale: CtMessage::print(MsgSequenceStale); break;
        case kStatusNoDevice: CtMessage::print(MSG_DRIVE_NOT_FOUND, adapter, enclosure, slot); break;
        case StatusWrongState:
            CtMessage::print(start ? MsgCannotRebuild : MsgNotInRebuildState, enclosure, slot);
            break;
        default: CtMessage::print(MSG_OPERATION_FAILED, adapter, "rebuild"); break;
    }
}

class PdRbldCp : public CommandProcessor {
public:
    // Only show-progress and progress-display count as reports. A command of any other parsed type
    // gives false.
    bool isReport(const ParsedObject& command) const override {
        const PdRebuildParsedObject* po = dynamic_cast<const PdRebuildParsedObject*>(&command);
        return po && (po->getOperation() == TOKEN_SHOWPROG || po->getOperation() == TOKEN_PROGDSPLY);
    }
    int process(CpController* context, ParsedObject* command) override {
        uint8_t adapterNumber = adapterNumberOf(context);
        PdRebuildParsedObject* rebuild = dynamic_cast<PdRebuildParsedObject*>(command);
        if (!rebuild) {
            CtMessage::print(MSG_CAST_FAILED, adapterNumber, "PdRebuildParsedObject *");
            return -1;
        }
        const uint16_t operation = rebuild->getOperation();
        // The screen takes over before any adapter or manager lookup, and the terminal object
        // lives only for this call.
        if (operation == TOKEN_PROGDSPLY) {
            CursesTerminal terminal;
            return displayRebuildProgress(context, rebuild->drives, terminal);
        }
        RaidManager* manager = raidManagerOf(context, adapterNumber);
        if (!manager)
            return -1;
        Adapter* adapter = nullptr;
        int status = manager->getAdapter(&adapter);
        // A zero status with no adapter still returns -1, so the caller never sees success without
        // an adapter.
        if (status != 0 || !adapter) {
            CtMessage::print(MSG_TEXT, "Fail To Get Adapter.");
            return status != 0 ? status : -1;
        }
        // Support is checked once for the whole command, before any drive is touched.
        const bool suspendResume = operation == TOKEN_SUSPEND || operation == TOKEN_RESUME;
        if (suspendResume) {
            uint8_t supported = 0;
            status = adapter->isBgOpSuspendResumeSupported(&supported);
            if (status != 0) {
                CtMessage::print(MSG_TEXT, "Fail To Get Adapter allowed  Operations.");
                return status;
            }
            // A controller that cannot suspend refuses the command: nothing was done.
            if (!supported) {
                CtMessage::print(MSG_TEXT, "FW not Supported BG Suspend Resume Operations.");
                return -1;
            }
        }
        // No rebuild operation answers to this number: nothing is sent.
        const bool known = suspendResume || operation == TOKEN_SHOWPROG || operation == TOKEN_START ||
                           operation == TOKEN_STOP;
        if (!known && rebuild->drives && rebuild->drives->getCount() > 0) {
            CtMessage::print(MSG_OPERATION_FAILED, adapterNumber, "rebuild");
            return -1;
        }
        // Every drive is handled; an earlier drive's failure is not hidden by a later success.
        return walkEveryDrive(
            context, manager, rebuild->drives, driveNotFound(adapterNumber),
            [&](PhysicalDevice* drive, uint16_t enclosureId, uint8_t slot) {
                const char* enclosure = formatEnclosureId(enclosureId);
                uint16_t deviceId = 0;
                if (suspendResume) {
                    // Only suspend and resume need the device id. A failed lookup ends this drive
                    // with that status and sends nothing.
                    int read = deviceIdOrNamed(drive, adapterNumber, enclosureId, slot, &deviceId);
                    if (read != 0)
                        return read;
                }
                // Status is captured by reference and still holds the adapter lookup's result, so
                // it is cleared for each drive. showProgress then fills it through the pointer.
                status = 0;
                switch (operation) {
                    case TOKEN_SHOWPROG: showProgress(drive, adapterNumber, enclosure, slot, &status); break;
                    case TOKEN_SUSPEND:
                        status = suspendOrResume(drive, deviceId, kSuspendTexts,
                                                 &PhysicalDevice::isRebuildSuspendAllowed,
                                                 &PhysicalDevice::suspendRebuild);
                        break;
                    case TOKEN_RESUME:
                        status = suspendOrResume(drive, deviceId, kResumeTexts, &PhysicalDevice::isRebuildResumeAllowed,
                                                 &PhysicalDevice::resumeRebuild);
                        break;
                    default:
                        // When drives are listed, unknown operations were refused above, so this
                        // branch runs only for start and stop.
                        status = operation == TOKEN_START ? drive->startRebuild() : drive->stopRebuild();
                        reportStartStop(status, operation == TOKEN_START, adapterNumber, enclosure, slot);
                        break;
                }
                return status;
            });
    }

    // Only key 0 builds a processor; any other key gives nullptr.
    static CommandProcessor* create(unsigned short key) { return key == 0 ? new PdRbldCp() : nullptr; }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_PDRBLD}); }
};

// The registration object at namespace scope registers the processor under TOKEN_PDRBLD, which
// commandIds lists.
CpRegistration<PdRbldCp> gPdRbldCpRegistration;

} // namespace
