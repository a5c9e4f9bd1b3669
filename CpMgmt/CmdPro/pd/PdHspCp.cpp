// -PDHSP: makes the typed drives hot spares (global or dedicated to arrays by their position in
// the configuration) or takes the role away. The command reads the drive list, the configuration,
// each drive record and the controller information itself and sends its own spare requests; the
// RAID model only answers the sector sizes a dedicated spare must share with its arrays.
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
#include "frontend/ParsedObjectsPd.h"
#include "frontend/TokenCodes.h"
#include "raid/manager/ConfigRecords.h"
#include "raid/manager/TgoData.h"

#include <string.h>

namespace {

// The processor's own results.
enum : int { ResultArrayOutOfRange = 9, ResultArrayMember = 11, ResultNoDisk = 12 };

// The controller information block is read into a buffer of this size; the byte at kSpareOps,
// masked with kRevertibleSpares, decides whether a revertible request is honoured.
const uint32_t kControllerInfoSize = 2048;
const uint32_t kSpareOps = 1505;
const uint8_t kRevertibleSpares = 0x04;

const char* const kOperation = "PD hotspare";
const unsigned int MsgTooManyArrays = 0x37320;
const unsigned int MsgNoSuchArray = 0x37321;
const unsigned int MsgArrayMember = 0x37322;
const unsigned int MsgNotADisk = 0x37323;

// process stores the context, controller, parsed object and adapter number in members so that the
// per-drive helpers can use them. The drive list and configuration are read once per command and
// shared by every drive.
class PdHspCp : public CommandProcessor {
public:
    int process(CpController* context, ParsedObject* command) override;

    static CommandProcessor* create(unsigned short key) { return key == 0 ? new PdHspCp() : nullptr; }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_PDHSP}); }

private:
    int handleDrive(uint16_t enclosure, uint8_t slot);
    int makeSpare(uint16_t enclosure, uint8_t slot);
    int removeSpare(uint16_t enclosure, uint8_t slot);
    int sectorSizeOf(uint16_t deviceId, uint16_t* size);
    // Prints the generic hot-spare failure for this adapter and passes the given result through,
    // so call sites can refuse in one line.
    int refuse(int result) {
        CtMessage::print(MSG_OPERATION_FAILED, adapter_, kOperation);
        return result;
    }

    CpController* context_ = nullptr;
    Controller* controller_ = nullptr;
    PdHspParsedObject* hsp_ = nullptr;
    uint8_t adapter_ = 0;
    DriveListRead list_;
    ConfigRead config_;
    // Holds the current drive's record. handleDrive fills it, and makeSpare and removeSpare read
    // the device id from it, so they must only run after that read succeeds.
    uint8_t record_[pdrec::Size] = {};
    // The spare request: a header, then two bytes per dedicated array reference, with room for
    // sparerec::MaxArrays of them.
    uint8_t spare_[sparerec::Arrays + 2 * sparerec::MaxArrays] = {};
};

CpRegistration<PdHspCp> gPdHspCpRegistration;

int PdHspCp::process(CpController* context, ParsedObject* command) {
    context_ = context;
    // A null context leaves the controller null.
    controller_ = context ? context->getController() : nullptr;
    adapter_ = adapterNumberOf(context);
    hsp_ = dynamic_cast<PdHspParsedObject*>(command);
    if (!hsp_) {
        CtMessage::print(MSG_CAST_FAILED, adapter_, "PdHspParsedObject *");
        return -1;
    }
    // The spare record holds so many array references; more are refused before anything is sent.
    if (hsp_->arrays && hsp_->arrays->getCount() > sparerec::MaxArrays) {
        CtMessage::print(MsgTooManyArrays, static_cast<int>(sparerec::MaxArrays),
                         static_cast<int>(hsp_->arrays->getCount()));
        return refuse(-1);
    }
    // The drive list, the configuration header and then the whole configuration are read in that
    // order; the first failure stops the rest and is refused with its status.
    int status = readDriveList(controller_, list_);
    if (status == 0) {
        status = readConfigHeader(controller_, config_);
        if (status == 0)
            status = readConfigWhole(controller_, config_);
    }
    if (status != 0)
        return refuse(status);
    // Drives are handled in command-line order and the loop ends at the first failure; drives
    // handled before it stay changed.
    for (unsigned char i = 0; hsp_->drives && i < hsp_->drives->getCount(); ++i) {
        uint16_t enclosure = hsp_->drives->get(i)->getEnclId();
        status = resolveEnclosureId(context, &enclosure);
        if (status == 0)
            status = handleDrive(enclosure, hsp_->drives->get(i)->getSlotId());
        if (status != 0)
            return status;
    }
    return 0;
}

int PdHspCp::handleDrive(uint16_t enclosure, uint8_t slot) {
    // Two lookups are made. If the first finds nothing, the drive is reported missing with
    // ResultNoDisk and no generic message. If only the second fails, the position is reported as
    // not a disk and the generic failure is printed too.
    if (!list_.find(enclosure, slot, true)) {
        CtMessage::print(MSG_DRIVE_NOT_FOUND, adapter_, formatEnclosureId(enclosure), slot);
        return ResultNoDisk;
    }
    const uint8_t* disk = list_.find(enclosure, slot, false);
    if (!disk) {
        CtMessage::print(MsgNotADisk, formatEnclosureId(enclosure), slot);
        return refuse(ResultNoDisk);
    }
    uint16_t deviceId = u16At(disk, pdlist::DeviceId);
    // A drive the configuration already holds as an array member is refused before its record is
    // read.
    if (config_.holdsDrive(deviceId)) {
        CtMessage::print(MsgArrayMember, formatEnclosureId(enclosure), slot);
        return refuse(ResultArrayMember);
    }
    // An unreadable record names the drive and returns the firmware status without the generic
    // failure message.
    int status = readDriveRecord(controller_, deviceId, record_);
    if (status != 0) {
        CtMessage::print(MSG_DRIVE_UNREADABLE, adapter_, formatEnclosureId(enclosure), slot);
        return status;
    }
    return hsp_->set ? makeSpare(enclosure, slot) : removeSpare(enclosure, slot);
}

// The sector size comes from the RAID model, not from a request of its own. A missing manager or
// an unknown device id gives -1.
int PdHspCp::sectorSizeOf(uint16_t deviceId, uint16_t* size) {
    RaidManager* manager = RaidManager::getInstance(controller_);
    PhysicalDevice* drive = manager ? manager->findPhysicalDeviceById(deviceId) : nullptr;
    return drive ? drive->getSectorSize(size) : -1;
}

int PdHspCp::makeSpare(uint16_t enclosure, uint8_t slot) {
    // The buffer is a member reused for every drive, so it is cleared first; otherwise a previous
    // drive's array references would be sent again.
    memset(spare_, 0, sizeof spare_);
    memcpy(spare_ + sparerec::DeviceId, record_ + pdrec::DeviceId, 4);
    uint8_t info[kControllerInfoSize] = {};
    // The controller information is fetched again for each drive made a spare.
    int status = controller_->sendDcmd(opcode::ControllerInfo, 0, 0, 0, info, sizeof info);
    if (status != 0)
        return refuse(status);
    uint8_t flags = 0;
    // A revertible spare is asked for only when both the controller and the command ask for it;
    // otherwise the flag is dropped without a message.
    if ((info[kSpareOps] & kRevertibleSpares) && hsp_->revertible)
        flags |= sparerec::Revertible;
    if (hsp_->dedicated)
        flags |= sparerec::Dedicated;
    if (hsp_->enclAffinity)
        flags |= sparerec::EnclosureAffinity;
    spare_[sparerec::Flags] = flags;
    if (hsp_->dedicated) {
        uint16_t driveSize = 0;
        status = sectorSizeOf(u16At(record_, pdrec::DeviceId), &driveSize);
        if (status != 0)
            return refuse(status);
        // A dedicated spare without an array list is sent with an array count of 0.
        unsigned char count = hsp_->arrays ? hsp_->arrays->getCount() : 0;
        spare_[sparerec::ArrayCount] = count;
        for (unsigned char j = 0; j < count; ++j) {
            uint32_t number = *hsp_->arrays->get(j);
            // Arrays are numbered by their position in the configuration. With three arrays, 0 to
            // 2 are accepted and 3 is refused with ResultArrayOutOfRange.
            if (number >= config_.arrays) {
                CtMessage::print(MsgNoSuchArray, static_cast<int>(number), adapter_, static_cast<int>(config_.arrays));
                return refuse(ResultArrayOutOfRange);
            }
            const uint8_t* array = config_.array(number);
            // The array's sector size is that of its first drive present; a row waiting for a
            // replacement names no drive.
            uint16_t memberId = arrayrec::kNoDrive;
            for (uint32_t row = 0; row < ConfigRead::rows(array) && memberId == arrayrec::kNoDrive; ++row)
                memberId = ConfigRead::rowDeviceId(array, row);
            uint16_t arraySize = 0;
            // An array whose rows all name no drive has no sector size to compare, so it is
            // refused with -1.
            status = memberId == arrayrec::kNoDrive ? -1 : sectorSizeOf(memberId, &arraySize);
            if (status != 0)
                return refuse(status);
            // A mismatch prints its own text and returns -1 without the generic failure; arrays
            // checked before it have already been written into the buffer, but nothing has been
            // sent.
            if (arraySize != driveSize) {
                CtMessage::print(MSG_TEXT,
                                 "Failed to assign Ded. HS to one or more arrays due to sector size mismatch . \n");
                return -1;
            }
            // Entry j is written at Arrays + 2j; for example, the third array's reference goes to
            // Arrays + 4.
            putU16(spare_, sparerec::Arrays + 2u * j, u16At(array, arrayrec::ArrayRef));
        }
    }
    // The whole buffer is sent, even for a global spare whose array area stays zero.
    status = controller_->sendDcmd(opcode::MakeSpare, 0, 0, 0, spare_, sizeof spare_);
    CtMessage::print(MSG_SPARE_RESULT, adapter_, "Set", formatEnclosureId(enclosure), slot,
                     status == 0 ? "Success" : "Failed");
    return status;
}

int PdHspCp::removeSpare(uint16_t enclosure, uint8_t slot) {
    // Removal needs only the device id from the record, passed as a request parameter with no data
    // buffer.
    int status = controller_->sendDcmd(opcode::RemoveSpare, u32At(record_, pdrec::DeviceId), 0, 0, nullptr, 0);
    CtMessage::print(MSG_SPARE_RESULT, adapter_, "Remove", formatEnclosureId(enclosure), slot,
                     status == 0 ? "Success" : "Failed");
    return status;
}

} // namespace
