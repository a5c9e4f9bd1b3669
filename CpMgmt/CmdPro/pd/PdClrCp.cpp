// -PDClear: start or stop clearing drives, show the clear's progress, or follow it on the
// progress screen. The first drive that fails to start or stop ends the command; drives before it
// stay changed. The progress report names a drive it cannot read and goes on with the others.
#include "CommandProcessor.h"
#include "CpController.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "CpMgmt/CmdPro/common/DriveWalk.h"
#include "CpMgmt/CmdPro/common/PdOperationSupport.h"
#include "CpMgmt/CmdPro/common/PdProgressDisplay.h"
#include "core/ProgressTerminal.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/manager/RaidManager.h"
#include "core/CtMessage.h"
#include "core/EnclSlotId.h"
#include "frontend/ParsedObjectsPd.h"
#include "frontend/TokenCodes.h"

namespace {

enum : unsigned int {
    MsgNotClearing = 0x33200,
    MsgProgress = 0x33201,
    MsgStarted = 0x33202,
    MsgStartFailed = 0x33203,
    MsgStopped = 0x33204,
    MsgStopFailed = 0x33205,
};

// The operation numbers of the clear parsed object.
enum : uint8_t { ClearStart = 0, ClearStop = 1, ClearShowProgress = 2, ClearDisplay = 3 };

int clearDrive(PhysicalDevice* drive, uint8_t operation, uint8_t adapter, const char* enclosure, uint8_t slot) {
    if (operation == ClearShowProgress) {
        PdProgress progress;
        int status = progress.read(drive);
        if (status != 0) {
            CtMessage::print(MSG_OPERATION_FAILED, adapter, "to get progress on PD");
            return status;
        }
        if (progress.running(progress::pdrec::Clear))
            CtMessage::print(MsgProgress, enclosure, slot,
                             progressPercent(progress.progress(progress::pdrec::ClearPair)),
                             progressMinutes(progress.elapsed(progress::pdrec::ClearPair)));
        else
            CtMessage::print(MsgNotClearing, enclosure, slot);
        return 0;
    }
    const bool start = operation == ClearStart;
    int status = start ? drive->startClear() : drive->stopClear();
    if (status == 0)
        CtMessage::print(start ? MsgStarted : MsgStopped, enclosure, slot);
    else
        CtMessage::print(start ? MsgStartFailed : MsgStopFailed, enclosure, slot);
    return status;
}

class PdClrCp : public CommandProcessor {
public:
    bool isReport(const ParsedObject& command) const override {
        const PdClrParsedObject* po = dynamic_cast<const PdClrParsedObject*>(&command);
        return po && (po->operation == ClearShowProgress || po->operation == ClearDisplay);
    }
    int process(CpController* context, ParsedObject* command) override {
        uint8_t adapter = adapterNumberOf(context);
        PdClrParsedObject* clear = dynamic_cast<PdClrParsedObject*>(command);
        if (!clear) {
            CtMessage::print(MSG_CAST_FAILED, adapter, "PdClrParsedObject *");
            return -1;
        }
        RaidManager* manager = raidManagerOf(context, adapter);
        if (!manager)
            return -1;
        const uint8_t operation = clear->operation;
        if (operation == ClearDisplay) {
            CursesTerminal terminal;
            return displayClearProgress(context, clear->getPhysDrvList(), terminal);
        }
        // No clear operation answers to this number (a suspend or resume line): nothing is sent.
        if (operation > ClearDisplay)
            return -1;
        auto step = [&](PhysicalDevice* drive, uint16_t enclosure, uint8_t slot) {
            return clearDrive(drive, operation, adapter, formatEnclosureId(enclosure), slot);
        };
        if (operation == ClearShowProgress)
            return walkEveryDrive(context, manager, clear->getPhysDrvList(), driveNotFound(adapter), step);
        return walkDrives(context, manager, clear->getPhysDrvList(), MissingDrive::Stop, driveNotFound(adapter), step);
    }

    static CommandProcessor* create(unsigned short key) { return key == 0 ? new PdClrCp() : nullptr; }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_PDCLEAR}); }
};

CpRegistration<PdClrCp> gPdClrCpRegistration;

} // namespace
