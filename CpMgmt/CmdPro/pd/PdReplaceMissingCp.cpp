// -PdReplaceMissing: a drive takes the place of the missing drive at an array and row of the
// configuration. The command reads the drive list and the configuration itself and sends the
// replace request with the array's own reference.
#include "CommandProcessor.h"
#include "CpController.h"
#include "CpMgmt/CmdPro/common/DriveCommandReads.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "controller/Opcodes.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/manager/RaidManager.h"
#include "controller/Controller.h"
#include "controller/LeBytes.h"
#include "core/CtMessage.h"
#include "core/EnclSlotId.h"
#include "core/FirmwareStatusTexts.h"
#include "frontend/ParsedObjectsPd.h"
#include "frontend/TokenCodes.h"
#include "raid/manager/ConfigRecords.h"
#include "raid/manager/TgoData.h"

namespace {

enum : unsigned int {
    MsgNotMissing = 0x33503,
    MsgRowOutOfRange = 0x33504,
    MsgArrayOutOfRange = 0x33505,
    MsgReplaced = 0x33506,
    MsgReplaceFailed = 0x33507,
};

// The sector size of the first drive present in ARRAY in *SIZE, *FOUND false when every row waits
// for a drive and there is nothing to compare with. A present drive whose size cannot be read
// gives the read's status (-1 when the RAID model does not know it): the check cannot be made.
int firstPresentSectorSize(RaidManager* manager, const uint8_t* array, uint16_t* size, bool* found) {
    *found = false;
    for (uint32_t row = 0; row < ConfigRead::rows(array); ++row) {
        uint16_t id = ConfigRead::rowDeviceId(array, row);
        if (id == arrayrec::kNoDrive)
            continue;
        PhysicalDevice* drive = manager->findPhysicalDeviceById(id);
        int status = drive ? drive->getSectorSize(size) : -1;
        *found = status == 0;
        return status;
    }
    return 0;
}

class PdReplaceMissingCp : public CommandProcessor {
public:
    int process(CpController* context, ParsedObject* command) override {
        uint8_t adapter = adapterNumberOf(context);
        RaidManager* manager = raidManagerOf(context, adapter);
        if (!manager)
            return -1;
        PdReplaceMissingParsedObject* replace = dynamic_cast<PdReplaceMissingParsedObject*>(command);
        if (!replace) {
            CtMessage::print(MSG_CAST_FAILED, adapter, "PdReplaceMissingParsedObject *");
            return -1;
        }
        Controller* controller = context->getController();
        DriveListRead list;
        // An unread list ends the command with 1, the refusal described.
        if (readDriveList(controller, list) != 0) {
            CtMessage::print(MSG_OPERATION_FAILED, adapter, "read PD list");
            return describedFailure(-1);
        }
        ArrayList<EnclSlotId*>* drives = replace->getPhysDrvList();
        if (!drives || drives->getCount() == 0) {
            CtMessage::print(MSG_OPERATION_FAILED, adapter, "get PD info");
            return -1;
        }
        // Only the first drive named takes the row.
        uint16_t enclosure = drives->get(0)->getEnclosureId();
        uint8_t slot = drives->get(0)->getSlot();
        int status = resolveEnclosureId(context, &enclosure);
        if (status != 0)
            return status;
        const uint8_t* entry = list.find(enclosure, slot, true);
        if (!entry) {
            CtMessage::print(MSG_DRIVE_NOT_FOUND, adapter, formatEnclosureId(enclosure), slot);
            return -1;
        }
        uint16_t deviceId = u16At(entry, pdlist::DeviceId);
        uint8_t record[pdrec::Size];
        status = readDriveRecord(controller, deviceId, record);
        if (status != 0) {
            CtMessage::print(MSG_OPERATION_FAILED, adapter, "get PD info");
            return status;
        }
        ConfigRead config;
        status = readConfigHeader(controller, config);
        if (status == 0 && u16At(config.header, cfgrec::ArrayCount) > 1)
            status = readConfigWhole(controller, config);
        if (status != 0) {
            CtMessage::print(MSG_OPERATION_FAILED, adapter, "read configuration");
            return status;
        }
        // A drive the firmware lists but the RAID model does not know has no sector size to check.
        PhysicalDevice* replacement = manager->findPhysicalDeviceById(deviceId);
        uint16_t sectorSize = 0;
        status = replacement ? replacement->getSectorSize(&sectorSize) : -1;
        if (status != 0) {
            CtMessage::print(MSG_OPERATION_FAILED, adapter, "get PD info");
            return status;
        }
        uint8_t arrayNumber = replace->getArray();
        uint8_t row = replace->getRow();
        if (arrayNumber >= config.arrays) {
            CtMessage::print(MsgArrayOutOfRange);
            return -1;
        }
        const uint8_t* array = config.array(arrayNumber);
        if (row >= ConfigRead::rows(array)) {
            CtMessage::print(MsgRowOutOfRange, adapter);
            return -1;
        }
        if (ConfigRead::rowDeviceId(array, row) != arrayrec::kNoDrive) {
            CtMessage::print(MsgNotMissing, adapter, arrayNumber, row);
            return -1;
        }
        uint16_t arraySectorSize = 0;
        bool compared = false;
        status = firstPresentSectorSize(manager, array, &arraySectorSize, &compared);
        if (status != 0) {
            CtMessage::print(MSG_OPERATION_FAILED, adapter, "get PD info");
            return status;
        }
        if (compared && arraySectorSize != sectorSize) {
            CtMessage::print(MSG_TEXT,
                             "Cannot perform replace operation with drives having different Sector size . \n");
            return -1;
        }
        uint32_t target = (static_cast<uint32_t>(row) << 16) | u16At(array, arrayrec::ArrayRef);
        status = controller->sendDcmd(opcode::PdReplaceMissing, u32At(record, pdrec::DeviceId), target, 0, nullptr, 0);
        CtMessage::print(status == 0 ? MsgReplaced : MsgReplaceFailed, adapter, arrayNumber, row);
        return status;
    }

    static CommandProcessor* create(unsigned short key) { return key == 0 ? new PdReplaceMissingCp() : nullptr; }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_PDREPLACEMISSING}); }
};

CpRegistration<PdReplaceMissingCp> gPdReplaceMissingCpRegistration;

} // namespace
