// -AdpBootDrive: shows, sets or clears the device the controller BIOS boots from, a logical
// drive or a JBOD drive, kept in the BIOS data record the RAID model caches.
#include "CpMgmt/CmdPro/common/AdapterCpSupport.h"
#include "CpMgmt/CmdPro/common/CpKeys.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "CpMgmt/CmdPro/common/LdReportSupport.h"
#include "CpMgmt/CommandProcessor.h"
#include "CpMgmt/CpController.h"
#include "core/CtMessage.h"
#include "core/FirmwareStatusTexts.h"
#include "frontend/ParsedObjectsAdapter.h"
#include "frontend/TokenCodes.h"
#include "raid/adapter/Adapter.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/manager/RaidManager.h"
#include "raid/ld/VirtualDisk.h"

// Shows, sets or clears the device the controller BIOS boots from. process takes the controller
// model the command context has already refreshed, then either reports the current boot device or
// routes the change by the parsed target: a non-empty drive list means a JBOD drive, otherwise the
// logical drive number. Each change path first checks that its target exists (and, for a drive,
// that it is JBOD), then hands it to changeBootDevice, which loads, edits and saves the BIOS data
// record in that order.
class AdpBootDriveCp : public CommandProcessor {
public:
    bool isReport(const ParsedObject& command) const override;
    int process(CpController* context, ParsedObject* command) override;

    static CommandProcessor* create(unsigned short key) { return createForAcceptedKey<AdpBootDriveCp>(key); }
    static ArrayList<unsigned short>* commandIds() {
        static const uint16_t kCodes[] = {TOKEN_ADPBOOTDRV};
        return commandCodeList(kCodes, 1);
    }
};

namespace {

CpRegistration<AdpBootDriveCp> gAdpBootDriveCpRegistration;

enum : unsigned int {
    MsgBootVd = 0x31501,
    MsgBootVdFailed = 0x31502,
    MsgBootVdSet = 0x31503,
    MsgBootVdSetFailed = 0x31504,
    MsgNoBootDevice = 0x31505,
    MsgBootPdFailed = 0x31506,
    MsgNotJbod = 0x31507,
    MsgBootVdUnset = 0x31508,
    MsgBootVdUnsetFailed = 0x31509,
    MsgBootPdSetFailed = 0x33607,
    MsgBootPdSet = 0x33608,
    MsgBootPd = 0x33609,
    MsgBootPdUnsetFailed = 0x33616,
    MsgBootPdUnset = 0x33617,
};

// The firmware state a drive must have exactly to be taken as a boot drive; any other value is
// refused with MsgNotJbod.
const uint16_t kStateJbod = 0x40;

// Both boot devices are read before either is shown, so a failed read of the second still ends the
// report with its failure message and 1, not with a half answer. A boot logical drive, when
// present, is shown in place of a boot drive.
int showBootDevice(Adapter* adapter, uint8_t number) {
    VirtualDisk* vd = nullptr;
    int status = adapter->getBootVirtualDisk(&vd);
    if (status != 0) {
        CtMessage::print(MsgBootVdFailed, number);
        return describedFailure(-1);
    }
    PhysicalDevice* drive = nullptr;
    status = adapter->getBootPhysicalDevice(&drive);
    if (status != 0) {
        CtMessage::print(MsgBootPdFailed, number);
        return describedFailure(-1);
    }
    if (vd) {
        const VdId* id = dynamic_cast<const VdId*>(vd->getId());
        // 255 stands in for the logical drive number only when the disk's id is not a VdId.
        CtMessage::print(MsgBootVd, number, id ? id->getTargetId() : 255, vd->getTargetId());
        return 0;
    }
    if (drive) {
        uint16_t enclosure = 0xFFFF;
        uint8_t slot = 0;
        // A drive whose record cannot be read has no place to show: a default one would name
        // another drive.
        status = drive->getEnclosureDeviceId(&enclosure);
        if (status == 0)
            status = drive->getSlotNumber(&slot);
        if (status != 0) {
            CtMessage::print(MsgBootPdFailed, number);
            return describedFailure(-1);
        }
        CtMessage::print(MsgBootPd, number, enclosure, slot);
        return 0;
    }
    // Neither a boot logical drive nor a boot drive is set: this is a normal answer and returns 0.
    CtMessage::print(MsgNoBootDevice, number);
    return 0;
}

// Load, change and save run one after another, each only after the one before succeeded.
template <class Element>
int changeBootDevice(Adapter* adapter, int (Adapter::*change)(Element*), Element* element) {
    int status = adapter->loadBiosData();
    if (status == 0)
        status = (adapter->*change)(element);
    if (status == 0)
        status = adapter->saveBiosData();
    return status;
}

int changeBootDrive(CpController* context, RaidManager* manager, Adapter* adapter, AdpBootDriveParsedObject* po,
                    bool set) {
    // Only the first drive of the list is used; process calls this only when the list has at least
    // one entry.
    const EnclSlotId* typed = po->getPhysDrvList()->get(0);
    uint16_t enclosure = typed->getEnclosureId();
    const uint8_t slot = typed->getSlot();
    // The typed enclosure may be rewritten here; a failure returns this call's own status
    // unchanged.
    int status = resolveEnclosureId(context, &enclosure);
    if (status != 0)
        return status;
    PhysicalDevice* drive = nullptr;
    // A drive list that cannot be read ends the change with 1, as its other refusals do.
    if (lookUpDrive(manager, po->getAdapter(), enclosure, slot, &drive) != 0)
        return describedFailure(-1);
    if (!drive) {
        CtMessage::print(MSG_DRIVE_NOT_FOUND, po->getAdapter(), formatEnclosureId(enclosure), slot);
        return -1;
    }
    uint16_t state = 0;
    // A drive whose state cannot be read is neither taken nor called a non-JBOD drive.
    status = drive->getFirmwareState(&state);
    if (status != 0) {
        printDriveUnreadable(drive, po->getAdapter());
        return describedFailure(-1);
    }
    if (state != kStateJbod) {
        CtMessage::print(MsgNotJbod, po->getAdapter(), formatEnclosureId(enclosure), slot);
        return -1;
    }
    const uint8_t number = adapterNumberOf(context);
    // The same load, change and save sequence serves both directions; set only picks which Adapter
    // member runs.
    status = changeBootDevice(adapter, set ? &Adapter::setBootPd : &Adapter::clearBootPd, drive);
    if (status != 0) {
        CtMessage::print(set ? MsgBootPdSetFailed : MsgBootPdUnsetFailed, number);
        return describedFailure(-1);
    }
    CtMessage::print(set ? MsgBootPdSet : MsgBootPdUnset, number);
    return 0;
}

int changeBootVd(CpController* context, RaidManager* manager, Adapter* adapter, uint8_t ld, bool set) {
    const uint8_t number = adapterNumberOf(context);
    uint8_t count = 0;
    // A count that cannot be read ends the change before any lookup, with MSG_VD_COUNT_FAILED.
    int status = manager->getVdCount(&count);
    if (status != 0) {
        CtMessage::print(MSG_VD_COUNT_FAILED, number);
        return describedFailure(-1);
    }
    int unread = 0;
    // lookUpVd prints its own message: an unread configuration returns the status it left in
    // unread, a missing drive returns -1, and only a found drive goes on.
    switch (ldreport::lookUpVd(manager, number, ld, 0, &unread)) {
        case ldreport::Lookup::Unread: return unread;
        case ldreport::Lookup::Missing: return -1;
        default: break;
    }
    VdIdTgo id(ld, -1);
    VirtualDisk* vd = nullptr;
    // Either a failed search or a search that yields no disk is reported as a missing drive.
    if (manager->findVirtualDisk(&id, &vd) != 0 || !vd) {
        CtMessage::print(MSG_VD_MISSING, number, ld);
        return -1;
    }
    status = changeBootDevice(adapter, set ? &Adapter::setBootVd : &Adapter::clearBootVd, vd);
    if (status != 0) {
        CtMessage::print(set ? MsgBootVdSetFailed : MsgBootVdUnsetFailed, number);
        return describedFailure(-1);
    }
    // Unlike the failure lines, the success line names the logical drive and its target id before
    // the adapter number.
    CtMessage::print(set ? MsgBootVdSet : MsgBootVdUnset, ld, vd->getTargetId(), number);
    return 0;
}

} // namespace

bool AdpBootDriveCp::isReport(const ParsedObject& command) const {
    const AdpBootDriveParsedObject* po = dynamic_cast<const AdpBootDriveParsedObject*>(&command);
    // A parsed object of another type is never a report.
    return po && po->getOperation() == TOKEN_GET;
}

int AdpBootDriveCp::process(CpController* context, ParsedObject* command) {
    const uint8_t number = adapterNumberOf(context);
    // The command context refreshed this controller's model just before the command; a second
    // refresh would read every list again.
    RaidManager* manager = nullptr;
    Adapter* adapter = adapterOf(context, number, &manager);
    if (!adapter)
        return -1;
    AdpBootDriveParsedObject* po = dynamic_cast<AdpBootDriveParsedObject*>(command);
    if (!po) {
        CtMessage::print(MSG_OPERATION_FAILED, number, "Adapter Boot drive");
        return -1;
    }
    const uint16_t operation = po->getOperation();
    if (operation == TOKEN_GET)
        return showBootDevice(adapter, number);
    // Any operation other than TOKEN_GET and TOKEN_UNSET counts as a set.
    const bool set = operation != TOKEN_UNSET;
    ArrayList<EnclSlotId*>* drives = po->getPhysDrvList();
    // A null or empty drive list falls through to the logical drive named by getLd.
    if (drives && drives->getCount() > 0)
        return changeBootDrive(context, manager, adapter, po, set);
    return changeBootVd(context, manager, adapter, po->getLd(), set);
}
