// -LDRecon: starts the reconstruction of one logical drive (a change of RAID level, with drives
// added or removed), shows its progress as one line, or in the full-screen progress display.
#include "CpMgmt/CmdPro/common/LdReportSupport.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "CpMgmt/CmdPro/common/DriveSpinUp.h"
#include "CpMgmt/CmdPro/common/ProgressDisplay.h"

#include "ParsedObjectsLdCfg.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/manager/RaidElement.h"
#include "raid/manager/RaidManager.h"
#include "raid/ld/VirtualDisk.h"
#include "controller/LeBytes.h"
#include "core/CtMessage.h"
#include "core/MessageCatalog.h"
#include "core/ProgressTerminal.h"
#include "frontend/TokenCodes.h"

#include <memory>
#include <string.h>

using namespace ldreport;

class LdReconstructCp : public CommandProcessor {
public:
    bool isReport(const ParsedObject& command) const override {
        const LdReconstructParsedObject* po = dynamic_cast<const LdReconstructParsedObject*>(&command);
        return po && (po->getOperation() == TOKEN_SHOWPROG || po->getOperation() == TOKEN_PROGDSPLY);
    }
    int process(CpController* context, ParsedObject* command) override;
    static CommandProcessor* create(unsigned short key) { return createForKey<LdReconstructCp>(key); }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_LDRECON}); }

    // The firmware's reconstruction record holds this many drive entries.
    static const unsigned kMaxListedDrives = 32;

private:
    int start(CpController* context, RaidManager* manager, LdReconstructParsedObject* po, VirtualDisk* vd,
              uint8_t adapter);
    // 0 and the drive added to DRIVES, or the command's result after its message.
    int takeDrive(CpController* context, RaidManager* manager, LdReconstructParsedObject* po, VirtualDisk* vd,
                  const EnclSlotId* typed, uint8_t adapter, ArrayList<PhysicalDevice*>* drives);
    int spinUpDrives(RaidManager* manager, ArrayList<PhysicalDevice*>* drives);
    // The full-screen display of the one logical drive; TERMINAL is the screen it runs on.
    int displayProgress(CpController* context, LdReconstructParsedObject* po, ProgressTerminal& terminal);
    // The logical drive LD of the command (VD) and the controller's MANAGER: 0, or the command's
    // result after its message. A controller without logical drives says so; the display then
    // ends, the other operations go on to the drive's presence test, which fails as well.
    int findDrive(CpController* context, uint8_t ld, bool display, RaidManager** manager, VirtualDisk** vd);

    uint8_t record_[progress::ldrec::Size];
    // The logical drive when the lookup made it for this command rather than handing out the
    // snapshot's.
    std::unique_ptr<VirtualDisk> ownedVd_;
};

namespace {
CpRegistration<LdReconstructCp> gLdReconstructCpRegistration;

const unsigned int MSG_RECON_PROGRESS = 0x3230c;
const unsigned int MSG_RECON_IDLE = 0x3230d;
const unsigned int MSG_RECON_STARTED = 0x3230e;
const unsigned int MSG_RECON_FAILED = 0x3230f;

// The reconstruction's running bit and pair in the logical-drive progress record.
bool reconstructionRuns(const uint8_t* record) {
    return progress::recordBit(record, progress::ldrec::Active, progress::ldrec::Recon);
}
const uint32_t kReconPair = progress::ldrec::pairOffset(progress::ldrec::Recon);

// Modes of the reconstruction record.
const uint8_t kModeLevelOnly = 0, kModeAdd = 1, kModeRemove = 2;

} // namespace

int LdReconstructCp::process(CpController* context, ParsedObject* command) {
    uint8_t adapter = adapterNumber(context);
    LdReconstructParsedObject* po = dynamic_cast<LdReconstructParsedObject*>(command);
    if (!po) {
        CtMessage::print(MSG_CAST_FAILED, adapter, "LdRecnPoPtr");
        return -1;
    }
    if (po->getOperation() == TOKEN_PROGDSPLY) {
        CursesTerminal terminal;
        return displayProgress(context, po, terminal);
    }
    RaidManager* manager = nullptr;
    VirtualDisk* vd = nullptr;
    int status = findDrive(context, po->getLd(), false, &manager, &vd);
    if (status != 0)
        return status;
    uint8_t ld = po->getLd();
    VdIdTgo id(ld, -1);
    if (po->getOperation() == TOKEN_SHOWPROG) {
        memset(record_, 0, sizeof record_);
        status = vd->getProgress(record_);
        if (status != 0) {
            CtMessage::print(MSG_PROGRESS_FAILED, ld);
            return status;
        }
        if (reconstructionRuns(record_))
            CtMessage::print(MSG_RECON_PROGRESS, ld, id.getFirmwareTargetId(),
                             progress::percentOf(u16At(record_, kReconPair)), u16At(record_, kReconPair + 2) / 60);
        else
            CtMessage::print(MSG_RECON_IDLE, ld);
        return 0;
    }
    if (po->getOperation() == TOKEN_START)
        return start(context, manager, po, vd, adapter);
    return 0;
}

int LdReconstructCp::findDrive(CpController* context, uint8_t ld, bool display, RaidManager** manager,
                               VirtualDisk** vd) {
    uint8_t adapter = adapterNumber(context);
    *manager = RaidManager::getInstance(context->getController());
    if (!*manager) {
        CtMessage::print(MSG_NO_RAID_MANAGER, adapter);
        return -1;
    }
    uint8_t count = 0;
    int status = (*manager)->getVdCount(&count);
    if (status != 0) {
        CtMessage::print(MSG_VD_COUNT_FAILED, adapter);
        // The progress screen ends with the count's status; the command itself with 1, the refusal
        // described.
        return display ? status : describedFailure(-1);
    }
    if (count == 0) {
        CtMessage::print(MSG_NO_VD, adapter);
        if (display)
            return -1;
    }
    int unread = 0;
    switch (ldreport::lookUpVd(*manager, adapter, ld, 0, &unread)) {
        case ldreport::Lookup::Unread: return unread;
        case ldreport::Lookup::Missing: return -1;
        default: break;
    }
    VdIdTgo id(ld, -1);
    if ((*manager)->findVirtualDisk(&id, vd) != 0 || !*vd) {
        CtMessage::print(MSG_FAILED_TO_GET, "VD object");
        return -1;
    }
    ArrayList<VirtualDisk*>* vds = nullptr;
    if ((*manager)->getVirtualDisks(&vds) != 0 || !inSnapshot(vds, *vd))
        ownedVd_.reset(*vd);
    return 0;
}

int LdReconstructCp::takeDrive(CpController* context, RaidManager* manager, LdReconstructParsedObject* po,
                               VirtualDisk* vd, const EnclSlotId* typed, uint8_t adapter,
                               ArrayList<PhysicalDevice*>* drives) {
    uint16_t enclosure = typed->getEnclosureId();
    int status = resolveEnclosureId(context, &enclosure);
    if (status != 0)
        return status;
    PhysicalDevice* drive = nullptr;
    status = lookUpDrive(manager, adapter, enclosure, typed->getSlot(), &drive);
    if (status != 0)
        return status;
    if (!drive) {
        CtMessage::print(MSG_DRIVE_NOT_FOUND, adapter, formatEnclosureId(enclosure), typed->getSlot());
        CtMessage::print(MSG_OPERATION_FAILED, adapter, "LD reconstruction");
        return -1;
    }
    if (po->getAddRemove() == TOKEN_ADD) {
        PdList members(4);
        if (manager->getVdDrives(&members, static_cast<uint8_t>(po->getLd())) == 0 && members.getCount() > 0 &&
            members.get(0)) {
            // Without members to compare with there is no sector size to match.
            uint16_t memberSector = 0, newSector = 0;
            members.get(0)->getSectorSize(&memberSector);
            drive->getSectorSize(&newSector);
            if (memberSector != newSector) {
                CtMessage::print(MSG_TEXT, "Reconstruction operation failed due to sector size mismatch.");
                return -1;
            }
        }
        uint8_t ldSecured = 0, driveSecured = 0;
        vd->isSecured(&ldSecured);
        drive->isSecured(&driveSecured);
        if (ldSecured != 1 && driveSecured == 1 && po->force != 1) {
            CtMessage::print(MSG_SECURED_DRIVE);
            return -1;
        }
    }
    return drives->add(drive) ? 0 : -1;
}

int LdReconstructCp::start(CpController* context, RaidManager* manager, LdReconstructParsedObject* po, VirtualDisk* vd,
                           uint8_t adapter) {
    ArrayList<PhysicalDevice*> drives(4);
    bool addOrRemove = po->getAddRemove() == TOKEN_ADD || po->getAddRemove() == TOKEN_RMV;
    ArrayList<EnclSlotId*>* typed = addOrRemove ? po->getPhysDrvList() : nullptr;
    // More drives than the record holds would run past it: refused before anything is sent.
    if (typed && typed->getCount() > kMaxListedDrives) {
        CtMessage::print(MSG_TOO_MANY_DRIVES, static_cast<int>(kMaxListedDrives), static_cast<int>(typed->getCount()));
        CtMessage::print(MSG_OPERATION_FAILED, adapter, "LD reconstruction");
        return -1;
    }
    for (unsigned i = 0; typed && i < typed->getCount(); ++i) {
        const EnclSlotId* entry = typed->get(static_cast<unsigned char>(i));
        int status = entry ? takeDrive(context, manager, po, vd, entry, adapter, &drives) : -1;
        if (status != 0)
            return status;
    }
    uint8_t mode = po->getAddRemove() == TOKEN_ADD   ? kModeAdd
                   : po->getAddRemove() == TOKEN_RMV ? kModeRemove
                                                     : kModeLevelOnly;
    if (mode == kModeAdd) {
        int status = spinUpDrives(manager, &drives);
        if (status != 0)
            return status;
    }
    int status = vd->startReconstruction(po->getRaidLevel(), mode, &drives, 0);
    CtMessage::print(status == 0 ? MSG_RECON_STARTED : MSG_RECON_FAILED);
    return status;
}

int LdReconstructCp::spinUpDrives(RaidManager* manager, ArrayList<PhysicalDevice*>* drives) {
    std::unique_ptr<ArrayList<ArrayList<PhysicalDevice*>*>> lists(new ArrayList<ArrayList<PhysicalDevice*>*>(1));
    if (!lists || !lists->add(drives)) {
        CtMessage::print(MSG_NO_MEMORY, "pdListListPtr");
        return -1;
    }
    return spinUpListedDrives(manager, lists.get());
}

int LdReconstructCp::displayProgress(CpController* context, LdReconstructParsedObject* po, ProgressTerminal& terminal) {
    RaidManager* manager = nullptr;
    VirtualDisk* vd = nullptr;
    int status = findDrive(context, po->getLd(), true, &manager, &vd);
    if (status != 0)
        return status;
    uint8_t ld = po->getLd();
    progress::LdProgressItems items(manager, std::vector<uint8_t>(1, ld));
    // The screen opens whether or not the reconstruction runs; an idle one is said first.
    items.read(0, record_, &status);
    if (status == 0 && !reconstructionRuns(record_)) {
        CtMessage::print(MSG_RECON_IDLE, ld);
        terminal.pause(5);
    }
    return progress::runScreen(terminal, progress::variant(progress::VariantId::LdRecon), items,
                               std::vector<uint8_t>(1, 0));
}
