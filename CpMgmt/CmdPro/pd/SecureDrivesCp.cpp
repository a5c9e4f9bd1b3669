// PDINSTANTSECUREERASE (PdReprovisionCp, which refuses the older PDREPROVISION) and LDMAKESECURE
// (LdMakeSecureCp).
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "CpMgmt/CmdPro/common/LdReportSupport.h"
#include "CpMgmt/CmdPro/common/WalkFailure.h"
#include "CpMgmt/CommandProcessor.h"
#include "CpMgmt/CpController.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/manager/RaidManager.h"
#include "raid/ld/VirtualDisk.h"
#include "core/CtMessage.h"
#include "core/EnclSlotId.h"
#include "core/FirmwareStatusTexts.h"
#include "frontend/ParsedObjectsLdCfg.h"
#include "frontend/ParsedObjectsPd.h"
#include "frontend/TokenCodes.h"
#include "raid/adapter/Adapter.h"

namespace {

enum : unsigned int {
    MsgSecureFailed = 0x36109,
    MsgSecured = 0x3610a,
    MsgSecureNotAllowed = 0x3610b,
    MsgEraseNotAllowed = 0x36110,
    MsgErased = 0x36111,
    MsgEraseFailed = 0x36112,
    MsgReprovisionDeprecated = 0x3611a,
};

const uint8_t kAllLds = 64;

class PdReprovisionCp : public CommandProcessor {
public:
    int process(CpController* context, ParsedObject* command) override;
    static CommandProcessor* create(unsigned short key) { return key == 0 ? new PdReprovisionCp() : nullptr; }
    static ArrayList<unsigned short>* commandIds() {
        return newCodeList({TOKEN_PDINSTANTSECUREERASE, TOKEN_PDREPROVISION});
    }
};

class LdMakeSecureCp : public CommandProcessor {
public:
    int process(CpController* context, ParsedObject* command) override;
    static CommandProcessor* create(unsigned short key) { return key == 0 ? new LdMakeSecureCp() : nullptr; }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_LDMAKESECURE}); }
};

CpRegistration<PdReprovisionCp> gPdReprovisionCpRegistration;
CpRegistration<LdMakeSecureCp> gLdMakeSecureCpRegistration;

// Whether DRIVE may be erased although it cannot be erased instantly: a drive locked by a foreign
// key on a controller that encrypts. 0 with the answer in *ALLOWED, or the status of a read that
// failed, after a line naming what could not be read.
int reprovisionAllowed(Adapter* adapter, PhysicalDevice* drive, uint8_t number, uint16_t enclosure, uint8_t slot,
                       uint8_t* allowed) {
    *allowed = 0;
    uint8_t encryption = 0;
    int status = adapter->isEncryptionSupported(&encryption);
    if (status != 0) {
        CtMessage::print(MSG_ADAPTER_GET_FAILED, number);
        return status;
    }
    uint8_t foreign = 0, locked = 0;
    // These two answer 1 when the drive's record cannot be read.
    if (drive->isForeignLocked(&foreign) != 0 || drive->isLocked(&locked) != 0) {
        CtMessage::print(MSG_DRIVE_UNREADABLE, number, formatEnclosureId(enclosure), slot);
        return -1;
    }
    *allowed = foreign == 1 && encryption == 1 && locked == 1;
    return 0;
}

VirtualDisk* vdWithTargetId(ArrayList<VirtualDisk*>* vds, uint16_t targetId) {
    for (unsigned int i = 0; i < vds->getCount(); ++i) {
        VirtualDisk* vd = vds->get(static_cast<unsigned char>(i));
        if (vd && vd->getTargetId() == targetId)
            return vd;
    }
    return nullptr;
}

} // namespace

int PdReprovisionCp::process(CpController* context, ParsedObject* parsed) {
    PdReprovisionParsedObject* command = dynamic_cast<PdReprovisionParsedObject*>(parsed);
    if (!command)
        return -1;
    if (command->getCommandId() == TOKEN_PDREPROVISION) {
        CtMessage::print(MsgReprovisionDeprecated);
        return -1;
    }
    const uint8_t number = adapterNumberOf(context);
    RaidManager* manager = nullptr;
    Adapter* adapter = adapterOf(context, number, &manager);
    if (!adapter)
        return -1;
    ArrayList<EnclSlotId*>* drives = command->getPhysDrvList();
    // A drive left unerased fails the line, although the walk goes on to the others: a script
    // must not take data that is still there for erased. The walk ends with its first failure.
    WalkFailure failure;
    for (unsigned int i = 0; drives && i < drives->getCount(); ++i) {
        EnclSlotId* typed = drives->get(static_cast<unsigned char>(i));
        const uint8_t slot = typed->getSlot();
        uint16_t enclosure = 0;
        int status = 0;
        PhysicalDevice* drive = findTypedDrive(context, manager, number, typed, &enclosure, &status);
        if (!drive) {
            failure.first(status);
            return failure.result();
        }
        // Whether and how a drive may be erased is read, never assumed: a drive whose answers
        // cannot be read is named and left as it is, and the others are still handled.
        uint8_t instant = 0;
        status = drive->isInstantSecureEraseAllowed(&instant);
        if (status != 0) {
            CtMessage::print(MSG_DRIVE_UNREADABLE, number, formatEnclosureId(enclosure), slot);
            failure.first(status);
            continue;
        }
        if (instant == 1) {
            if (command->force != 1) {
                CtMessage::print(MSG_USE_FORCE);
                return -1;
            }
            status = drive->instantSecureErase();
        } else {
            uint8_t allowed = 0;
            status = reprovisionAllowed(adapter, drive, number, enclosure, slot, &allowed);
            if (status != 0) {
                failure.first(status);
                continue;
            }
            if (!allowed) {
                CtMessage::print(MsgEraseNotAllowed, number, formatEnclosureId(enclosure), slot);
                failure.first(-1);
                continue;
            }
            if (command->force != 1) {
                CtMessage::print(MSG_USE_FORCE);
                return -1;
            }
            status = drive->reprovision();
        }
        if (status != 0) {
            // The firmware's status is handed up, so that the run ends describing why.
            CtMessage::print(MsgEraseFailed, number, formatEnclosureId(enclosure), slot);
            failure.first(status);
            return failure.result();
        }
        CtMessage::print(MsgErased, number, formatEnclosureId(enclosure), slot);
    }
    return failure.result();
}

int LdMakeSecureCp::process(CpController* context, ParsedObject* parsed) {
    LdMakeSecureParsedObject* command = dynamic_cast<LdMakeSecureParsedObject*>(parsed);
    if (!command)
        return -1;
    const uint8_t number = adapterNumberOf(context);
    unsigned int count = command->getLdCount();
    RaidManager* manager = raidManagerOf(context, number);
    if (!manager)
        return -1;
    // An unread count or list ends the command with 1, the refusal described after the line naming
    // what could not be read.
    uint8_t vdCount = 0;
    if (manager->getVdCount(&vdCount) != 0) {
        CtMessage::print(MSG_VD_COUNT_FAILED, number);
        return describedFailure(-1);
    }
    const bool all = command->getLdAt(0) == kAllLds;
    if (all)
        count = vdCount;
    if (vdCount == 0) {
        CtMessage::print(MSG_NO_VD, number);
        return 0;
    }
    // The logical drives come from the configuration, read again when the refresh before the
    // command could not read it.
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (readConfiguration(manager) != 0 || manager->getVirtualDisks(&vds) != 0 || !vds) {
        CtMessage::print(MSG_OPERATION_FAILED, number, "LD");
        return describedFailure(-1);
    }
    manager->sortVirtualDisks(vds);
    // A logical drive that is absent or may not be secured fails the command, though the others
    // are still secured: a drive secured after it must not pass the run off as done.
    WalkFailure failure;
    for (unsigned int position = 0; position < count; ++position) {
        VirtualDisk* vd = nullptr;
        uint16_t targetId = 0;
        if (all) {
            // The count and the list may disagree: a position past the list has no drive.
            vd = position < vds->getCount() ? vds->get(static_cast<unsigned char>(position)) : nullptr;
            targetId = vd ? vd->getTargetId() : static_cast<uint16_t>(position);
        } else {
            targetId = command->getLdAt(static_cast<uint8_t>(position));
            int unread = 0;
            ldreport::Lookup found = ldreport::lookUpVd(manager, number, static_cast<uint8_t>(targetId), 0, &unread);
            if (found != ldreport::Lookup::Found) {
                failure.first(unread != 0 ? unread : -1);
                continue;
            }
            vd = vdWithTargetId(vds, targetId);
        }
        if (!vd) {
            CtMessage::print(MSG_VD_MISSING, number, targetId);
            failure.first(-1);
            continue;
        }
        CtMessage::print(MSG_VD_HEADING, "", targetId, vd->getTargetId());
        // A drive whose answer cannot be read is named, not taken for one that may not be secured.
        uint8_t allowed = 0;
        int status = vd->isMakeSecureAllowed(&allowed);
        if (status != 0) {
            CtMessage::print(MSG_VD_UNREADABLE, number, targetId);
            failure.first(status);
            continue;
        }
        if (allowed != 1) {
            CtMessage::print(MsgSecureNotAllowed);
            failure.first(-1);
            continue;
        }
        status = vd->makeSecure();
        if (status != 0) {
            CtMessage::print(MsgSecureFailed);
            failure.first(status);
            return failure.result();
        }
        CtMessage::print(MsgSecured);
    }
    return failure.result();
}
