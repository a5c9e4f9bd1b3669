// -SecureErase: starts, stops and reports the secure erase of drives (-PhysDrv) or of logical
// drives (-L). Every named entry is walked; one refused for its state or not allowed, or whose
// state or progress cannot be read, is reported and skipped, and the command then ends with its
// first failure, so a script never reads success from an erase that never started. A start or
// stop the firmware refuses ends the walk. An erase that is not running is only reported.
#include "CpMgmt/CmdPro/common/LdReportSupport.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "CpMgmt/CmdPro/common/ProgressDisplay.h"
#include "CpMgmt/CmdPro/common/WalkFailure.h"

#include "ParsedObjectsLdCfg.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/manager/RaidIds.h"
#include "raid/manager/RaidManager.h"
#include "raid/ld/VirtualDisk.h"
#include "controller/LeBytes.h"
#include "core/CtMessage.h"
#include "core/MessageCatalog.h"
#include "core/ProgressTerminal.h"
#include "core/EnclSlotId.h"
#include "frontend/TokenCodes.h"

#include <string.h>

#include <vector>

using namespace ldreport;

class SecureEraseCp : public CommandProcessor {
public:
    bool isReport(const ParsedObject& command) const override {
        const SecureErasePo* po = dynamic_cast<const SecureErasePo*>(&command);
        return po && (po->getOperation() == TOKEN_SHOWPROG || po->getOperation() == TOKEN_PROGDSPLY);
    }
    int process(CpController* context, ParsedObject* command) override;
    static CommandProcessor* create(unsigned short key) { return createForKey<SecureEraseCp>(key); }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_SECUREERASE}); }

    // The full-screen display of the erases of the -L list, or of the -PhysDrv drives.
    int displayProgress(CpController* context, SecureErasePo* po);

private:
    int eraseDrives(CpController* context, RaidManager* manager, SecureErasePo* po);
    int eraseLogicalDrives(RaidManager* manager, SecureErasePo* po);
    int oneLogicalDrive(VirtualDisk* vd, uint8_t n, SecureErasePo* po);
    // Fills the logical-drive progress record (zeroed first): the read's status.
    int readLdProgress(VirtualDisk* vd);
    // A drive or logical drive the walk had to pass over fails the command once the walk is done;
    // the walk's first failure is its result.
    void fail(int status) { failure_->first(status); }
    void refuse() { fail(-1); }

    uint8_t adapter_ = 0;
    WalkFailure* failure_ = nullptr;
    uint8_t ldProgress_[36];
};

namespace {
CpRegistration<SecureEraseCp> gSecureEraseCpRegistration;

const unsigned int MSG_PD_WRONG_STATE = 0x3360b;
const unsigned int MSG_PD_START_FAILED = 0x3360d;
const unsigned int MSG_PD_STOP_FAILED = 0x3360e;
const unsigned int MSG_PD_STARTED = 0x3360f;
const unsigned int MSG_PD_STOPPED = 0x33610;
const unsigned int MSG_PD_PROGRESS_FAILED = 0x33611;
const unsigned int MSG_PD_IDLE = 0x33612;
const unsigned int MSG_PD_PROGRESS = 0x33613;
const unsigned int MSG_PD_NO_STOP = 0x33614;
const unsigned int MSG_LD_WRONG_STATE = 0x3700a;
const unsigned int MSG_LD_NOT_ALLOWED = 0x3700b;
const unsigned int MSG_LD_START_FAILED = 0x3700c;
const unsigned int MSG_LD_STARTED = 0x3700d;
const unsigned int MSG_LD_NO_STOP = 0x3700e;
const unsigned int MSG_LD_STOP_FAILED = 0x3700f;
const unsigned int MSG_LD_STOPPED = 0x37010;
const unsigned int MSG_LD_IDLE = 0x37011;
const unsigned int MSG_LD_PROGRESS = 0x37012;
const unsigned int MSG_LD_PROGRESS_FAILED = 0x37013;

// Secure erase in the progress records: bit 4 of the running word; its (progress, elapsed
// seconds) pair at 12 of the drive record and at 4 of the logical-drive record.
const uint32_t kEraseBit = 0x10;
const uint32_t kPdRecordSize = 32, kPdPair = 12;
const uint32_t kLdPair = 4;
const uint16_t kUnconfiguredGood = 0;
const uint8_t kAllLds = 64;

// SIMPLE 0, NORMAL 1, THOROUGH 2; any other value goes as its low byte (none: 0, Simple).
uint8_t eraseMode(uint16_t type) {
    switch (type) {
        case TOKEN_SIMPLE: return 0;
        case TOKEN_NORMAL: return 1;
        case TOKEN_THOROUGH: return 2;
        default: return static_cast<uint8_t>(type);
    }
}

// A record the firmware did not fill decides nothing: it starts zeroed, and the caller looks at
// the read's status.
int readDriveProgress(PhysicalDevice* drive, uint8_t* record) {
    memset(record, 0, kPdRecordSize);
    return drive->getProgress(record);
}

int percentOf(const uint8_t* record, uint32_t pair) { return u16At(record, pair) * 100 / 65535; }
int minutesOf(const uint8_t* record, uint32_t pair) { return u16At(record, pair + 2) / 60; }

} // namespace

int SecureEraseCp::process(CpController* context, ParsedObject* command) {
    SecureErasePo* po = dynamic_cast<SecureErasePo*>(command);
    if (!po) {
        CtMessage::print(MSG_CAST_FAILED, command ? command->getAdapter() : adapterNumber(context), "SecureErasePo *");
        return -1;
    }
    adapter_ = adapterNumber(context);
    if (po->getOperation() == TOKEN_PROGDSPLY)
        return displayProgress(context, po);
    RaidManager* manager = RaidManager::getInstance(context->getController());
    if (!manager) {
        CtMessage::print(MSG_NO_RAID_MANAGER, adapter_);
        return -1;
    }
    Adapter* adapter = nullptr;
    if (manager->getAdapter(&adapter) != 0 || !adapter) {
        CtMessage::print(MSG_ADAPTER_UNREACHABLE, adapter_);
        return -1;
    }
    WalkFailure failure;
    failure_ = &failure;
    int status = po->getLdCount() == 0 ? eraseDrives(context, manager, po) : eraseLogicalDrives(manager, po);
    failure_ = nullptr;
    if (status != 0)
        failure.first(status);
    return failure.describedResult();
}

int SecureEraseCp::eraseDrives(CpController* context, RaidManager* manager, SecureErasePo* po) {
    ArrayList<EnclSlotId*>* typed = po->getPhysDrvList();
    for (unsigned char i = 0; typed && i < typed->getCount(); ++i) {
        uint16_t enclosure = 0;
        int status = 0;
        PhysicalDevice* drive = findTypedDrive(context, manager, adapter_, typed->get(i), &enclosure, &status);
        if (!drive)
            return status;
        const char* encl = formatEnclosureId(enclosure);
        uint8_t slot = typed->get(i)->getSlot();
        if (po->getOperation() == TOKEN_START) {
            // Only an unconfigured drive is erased: one whose state cannot be read is named and
            // left as it is.
            uint16_t state = 0xFFFF;
            status = drive->getFirmwareState(&state);
            if (status != 0) {
                CtMessage::print(MSG_DRIVE_UNREADABLE, adapter_, encl, slot);
                fail(status);
                continue;
            }
            if (state != kUnconfiguredGood) {
                CtMessage::print(MSG_PD_WRONG_STATE, adapter_, encl, slot);
                refuse();
                continue;
            }
            status = drive->startSecureErase(eraseMode(po->getEraseType()), po->getErasePattern1(),
                                             po->getErasePattern2());
            if (status != 0) {
                CtMessage::print(MSG_PD_START_FAILED, adapter_, formatEnclosureId(enclosure), slot);
                return status;
            }
            CtMessage::print(MSG_PD_STARTED, adapter_, formatEnclosureId(enclosure), slot);
            continue;
        }
        if (po->getOperation() != TOKEN_STOP && po->getOperation() != TOKEN_SHOWPROG)
            continue;
        // A failed read is no running erase: it is named and the next drive handled. The report or
        // the stop ends with the failure: an erase that may still run was not stopped. The
        // report's own code for it is 1, the refusal described; a stop keeps the read's status.
        uint8_t record[kPdRecordSize];
        status = readDriveProgress(drive, record);
        if (status != 0) {
            CtMessage::print(MSG_PD_PROGRESS_FAILED, adapter_, formatEnclosureId(enclosure), slot);
            fail(po->getOperation() == TOKEN_SHOWPROG ? -1 : status);
            continue;
        }
        if (!(u32At(record, 0) & kEraseBit)) {
            CtMessage::print(MSG_PD_IDLE, formatEnclosureId(enclosure), slot);
            continue;
        }
        if (po->getOperation() == TOKEN_SHOWPROG) {
            CtMessage::print(MSG_PD_PROGRESS, formatEnclosureId(enclosure), slot, percentOf(record, kPdPair),
                             minutesOf(record, kPdPair));
            continue;
        }
        if (drive->isSecureEraseAbortAllowed() != 1) {
            CtMessage::print(MSG_PD_NO_STOP, adapter_, formatEnclosureId(enclosure), slot);
            refuse();
            continue;
        }
        status = drive->stopSecureErase();
        if (status != 0) {
            CtMessage::print(MSG_PD_STOP_FAILED, adapter_, formatEnclosureId(enclosure), slot);
            return status;
        }
        CtMessage::print(MSG_PD_STOPPED, adapter_, formatEnclosureId(enclosure), slot);
    }
    return 0;
}

int SecureEraseCp::readLdProgress(VirtualDisk* vd) {
    memset(ldProgress_, 0, sizeof ldProgress_);
    return vd->getProgress(ldProgress_);
}

int SecureEraseCp::eraseLogicalDrives(RaidManager* manager, SecureErasePo* po) {
    uint8_t vdCount = 0;
    // An unread count ends the command with 1; the walk's end describes the refusal.
    if (manager->getVdCount(&vdCount) != 0) {
        CtMessage::print(MSG_OPERATION_FAILED, adapter_, "LD");
        return -1;
    }
    bool all = po->getLdAt(0) == kAllLds;
    unsigned items = all ? vdCount : po->getLdCount();
    if (vdCount == 0 || items == 0) {
        CtMessage::print(MSG_NO_VD, adapter_);
        return -1;
    }
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (manager->getVirtualDisks(&vds) != 0 || !vds)
        vds = nullptr;
    else
        manager->sortVirtualDisks(vds);
    return walkSelected(
        manager, vds, po, all, items, adapter_, {MissingDrive::Skip, MissingDrive::Skip},
        [&](VirtualDisk* vd, uint8_t n, int) { return oneLogicalDrive(vd, n, po); }, [&](int status) { fail(status); });
}

// 0, or the status that ends the command.
int SecureEraseCp::oneLogicalDrive(VirtualDisk* vd, uint8_t n, SecureErasePo* po) {
    if (po->getOperation() == TOKEN_START) {
        // A drive whose state cannot be read is named and left as it is.
        uint8_t state = 0;
        int status = vd->getState(&state);
        if (status != 0) {
            CtMessage::print(MSG_VD_UNREADABLE, adapter_, n);
            fail(status);
            return 0;
        }
        if (state == 0) {
            CtMessage::print(MSG_LD_WRONG_STATE, adapter_, n);
            refuse();
            return 0;
        }
        if (vd->isSecureEraseAllowed() != 1) {
            CtMessage::print(MSG_LD_NOT_ALLOWED, adapter_, n);
            refuse();
            return 0;
        }
        status = vd->startSecureErase(eraseMode(po->getEraseType()), po->deleteVd ? 1 : 0, po->getErasePattern1(),
                                      po->getErasePattern2());
        if (status != 0) {
            CtMessage::print(MSG_LD_START_FAILED, adapter_, n);
            return status;
        }
        CtMessage::print(MSG_LD_STARTED, adapter_, n);
        return 0;
    }
    if (po->getOperation() != TOKEN_STOP && po->getOperation() != TOKEN_SHOWPROG)
        return 0;
    // As for a drive: a read that failed is named, the walk goes on and ends with the failure.
    int status = readLdProgress(vd);
    if (status != 0) {
        CtMessage::print(MSG_LD_PROGRESS_FAILED, adapter_, n);
        fail(po->getOperation() == TOKEN_SHOWPROG ? -1 : status);
        return 0;
    }
    if (!(u32At(ldProgress_, 0) & kEraseBit)) {
        CtMessage::print(MSG_LD_IDLE, n);
        return 0;
    }
    if (po->getOperation() == TOKEN_SHOWPROG) {
        CtMessage::print(MSG_LD_PROGRESS, n, vd->getTargetId(), percentOf(ldProgress_, kLdPair),
                         minutesOf(ldProgress_, kLdPair));
        return 0;
    }
    if (vd->isSecureEraseAbortAllowed() != 1) {
        CtMessage::print(MSG_LD_NO_STOP, adapter_, n);
        refuse();
        return 0;
    }
    status = vd->stopSecureErase();
    if (status != 0) {
        CtMessage::print(MSG_LD_STOP_FAILED, adapter_, n);
        return status;
    }
    CtMessage::print(MSG_LD_STOPPED, adapter_, n);
    return 0;
}

int SecureEraseCp::displayProgress(CpController* context, SecureErasePo* po) {
    RaidManager* manager = RaidManager::getInstance(context->getController());
    if (!manager)
        return -1;
    CursesTerminal terminal;
    if (po->getLdCount() > 0)
        return progress::displayLdList(manager, po, adapter_, progress::VariantId::SecureEraseLd, terminal);
    // The drives are found and asked once before the screen: only a running erase is shown.
    std::vector<progress::DriveProgressItems::Drive> shown;
    ArrayList<EnclSlotId*>* typed = po->getPhysDrvList();
    bool pause = false;
    // A drive whose progress cannot be read is not shown; the command ends with that failure.
    WalkFailure failure;
    for (unsigned char i = 0; typed && i < typed->getCount(); ++i) {
        uint16_t enclosure = 0;
        int status = 0;
        PhysicalDevice* drive = findTypedDrive(context, manager, adapter_, typed->get(i), &enclosure, &status);
        if (!drive) {
            failure.first(status);
            return failure.result();
        }
        uint8_t slot = typed->get(i)->getSlot();
        uint8_t record[kPdRecordSize];
        status = readDriveProgress(drive, record);
        if (status != 0) {
            // Not shown, like a drive without a running erase, under its own line.
            CtMessage::print(MSG_PD_PROGRESS_FAILED, adapter_, formatEnclosureId(enclosure), slot);
            failure.first(status);
            pause = true;
            continue;
        }
        if (!(u32At(record, 0) & kEraseBit)) {
            CtMessage::print(MSG_PD_IDLE, formatEnclosureId(enclosure), slot);
            pause = true;
            continue;
        }
        uint16_t shownEnclosure = enclosure;
        uint8_t shownSlot = slot;
        drive->getEnclosureDeviceId(&shownEnclosure);
        drive->getSlotNumber(&shownSlot);
        shown.push_back(progress::DriveProgressItems::Drive{drive, shownEnclosure, shownSlot});
    }
    // What was said of the drives not shown stays on the screen a while.
    if (pause)
        terminal.pause(5);
    if (shown.empty())
        return failure.result();
    progress::DriveProgressItems items(shown);
    int screen = progress::runScreen(terminal, progress::variant(progress::VariantId::SecureEraseDrive), items,
                                     std::vector<uint8_t>(shown.size(), 0));
    return failure.result() != 0 ? failure.result() : screen;
}
