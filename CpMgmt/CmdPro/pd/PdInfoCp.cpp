// PDINFO: the full report of every drive named on the command line, in command-line order.
#include "CommandProcessor.h"
#include "CpController.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "CpMgmt/CmdPro/common/WalkFailure.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/manager/RaidManager.h"
#include "core/CtMessage.h"
#include "core/EnclSlotId.h"
#include "frontend/ParsedObjectsPd.h"
#include "frontend/TokenCodes.h"

namespace {

class PdInfoCp : public CommandProcessor {
public:
    bool isReport(const ParsedObject&) const override { return true; }
    int process(CpController* context, ParsedObject* command) override {
        uint8_t adapter = adapterNumberOf(context);
        PdInfoParsedObject* info = dynamic_cast<PdInfoParsedObject*>(command);
        if (!info) {
            CtMessage::print(MSG_CAST_FAILED, adapter, "PdInfoParsedObject *");
            return -1;
        }
        RaidManager* manager = raidManagerOf(context, info->getAdapter());
        if (!manager)
            return -1;
        ArrayList<EnclSlotId*>* drives = info->getPhysDrvList();
        // The other drives are still reported; the command ends with the first failure, so that
        // a drive not found after an unread one does not hide the firmware's answer.
        WalkFailure failure;
        const int configRead = readConfiguration(manager);
        if (configRead != 0)
            failure.first(configRead);
        for (unsigned char i = 0; drives && i < drives->getCount(); ++i) {
            uint16_t enclosure = drives->get(i)->getEnclosureId();
            uint8_t slot = drives->get(i)->getSlot();
            int status = resolveEnclosureId(context, &enclosure);
            if (status != 0)
                return status;
            PhysicalDevice* drive = nullptr;
            status = lookUpDrive(manager, adapter, enclosure, slot, &drive);
            if (status != 0) {
                failure.first(status);
                continue;
            }
            if (drive) {
                status = printDriveReport(drive, adapter, true);
                if (status != 0)
                    failure.first(status);
                continue;
            }
            CtMessage::print(MSG_DRIVE_NOT_FOUND, adapter, formatEnclosureId(enclosure), slot);
            // A script must still learn that one was missing.
            failure.first(-1);
        }
        if (configRead != 0)
            CtMessage::print(MSG_CONFIG_UNREADABLE);
        return failure.result();
    }

    static CommandProcessor* create(unsigned short key) { return key == 0 ? new PdInfoCp() : nullptr; }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_PDINFO}); }
};

CpRegistration<PdInfoCp> gPdInfoCpRegistration;

} // namespace
