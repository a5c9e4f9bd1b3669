// -CfgLdAdd and -CfgSpanAdd: the command's checks and messages, the drive lists resolved to
// drives, one logical drive per size, and the hot spares.
#include "CpMgmt/CmdPro/ld/LdAddCp.h"

#include "controller/Opcodes.h"
#include "raid/adapter/Adapter.h"
#include "raid/manager/Array.h"
#include "CpMgmt/CmdPro/common/CpKeys.h"
#include "CpController.h"
#include "raid/manager/DiskGroup.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "ParsedObjectsLdCfg.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/pd/PdStates.h"
#include "raid/manager/RaidManager.h"
#include "raid/manager/Span.h"
#include "raid/ld/UnConfiguredVd.h"
#include "raid/ld/VirtualDisk.h"
#include "core/CtMessage.h"
#include "core/Logs.h"
#include "core/MessageCatalog.h"
#include "core/TesError.h"
#include "core/EnclSlotId.h"
#include "frontend/TokenCodes.h"

#include <stdio.h>

namespace {

CpRegistration<LdAddCp> gLdAddCpRegistration;

const unsigned int MSG_NOT_A_DISK = 0x35071;
const unsigned int MSG_NO_SPANNED_SLICING = 0x35076;
const unsigned int MSG_CONFIGURATION_NOT_POSSIBLE = 0x35078;
const unsigned int MSG_FREE_SPACE_NOT_FOUND = 0x3505b;
const unsigned int MSG_UNEQUAL_ARRAYS = 0x35083;

// The result of each code the span check gives (index 0 is never used).
const int kSpanCheckResults[] = {0, 11, 38, 3, 3, 3, 3, 3, 3, 9, 3, 3, 3};
const int kSpanCheckCodes = sizeof kSpanCheckResults / sizeof kSpanCheckResults[0];

const uint8_t kFirstSpannedLevel = 10;
// Media type value that counts a member drive as SSD when its media type reads successfully.
const uint8_t kMediaSsd = 1;
// While afterLd holds this value, the loop in process never replaces it with the target id of the
// drive just created.
const uint8_t kAfterLdNone = 0xFF;
// The result of a drive named on the command line that is not there.
const int kDriveNotFound = 12;

// Drives in any of these three states are refused both as members of the new logical drive and as
// hot spares.
bool isShielded(uint16_t state) {
    return state == pdstate::UnconfiguredShielded || state == pdstate::HotSpareShielded ||
           state == pdstate::ConfiguredShielded;
}

// The span check's message and result; 0 for code 0. A code the table does not know still
// fails the command with a message.
int reportSpanCheck(int code, uint8_t adapterNo) {
    if (code == 0)
        return 0;
    // A code outside 1 to 12, such as 13 or -1, would index past the table; it prints the general
    // configure-failed message and gives 3.
    if (code < 0 || code >= kSpanCheckCodes) {
        CtMessage::print(MSG_CONFIGURE_FAILED, adapterNo);
        return 3;
    }
    // The message id is the base plus the code; code 2, for example, prints the base+2 message and
    // returns 38.
    CtMessage::print(MSG_SPAN_CHECK_BASE + static_cast<unsigned int>(code));
    return kSpanCheckResults[code];
}

// Status 26 has two causes: a limit of logical drives (the controller's, an array's, or the
// firmware's own answer), which is recorded as the firmware's status 26 for the end of the run,
// and an array without a free segment left, which records nothing. Each is said in its own words:
// the status alone does not tell the user which one stopped the creation.
void reportLimit(int status) {
    if (status != kFwStatusLdLimit)
        return;
    // The last status is only peeked at, so it stays recorded for the end of the run. Example: a
    // pending firmware status whose low 16 bits are 26 prints the limit message; any other last
    // status prints the free-space message.
    const uint32_t last = TesError::peekLastStatus();
    const bool limit = isPendingFirmwareStatus(last) && (last & 0xFFFF) == static_cast<uint32_t>(kFwStatusLdLimit);
    CtMessage::print(limit ? MSG_VD_LIMIT : MSG_FREE_SPACE_NOT_FOUND);
}

// STATUS after the command's failure message; 0 stays 0.
int reportFailure(int status, uint8_t adapterNo) {
    // The limit wording, if any, comes before the summary message.
    reportLimit(status);
    if (status != 0)
        CtMessage::print(MSG_CONFIGURE_FAILED, adapterNo);
    return status;
}

} // namespace

// An OS-step failure or a drive created but not associated is stored in running and answered with
// 0. The caller then goes on to the spares and the next sizes, but the final result is nonzero and
// the success message is not printed. Any other failure names the failed step, when the manager
// has one, and is returned.
int LdAddCp::takeBuildStatus(int status, uint8_t adapterNo, int* running) const {
    if (status == kOsStepFailed) {
        CtMessage::print(MSG_OS_STEP_FAILED, adapterNo);
        *running = kOsStepFailed;
        return 0;
    }
    if (status == kCreatedNotAssociated) {
        *running = -1;
        return 0;
    }
    if (status != 0)
        nameFailedStep(adapterNo);
    return reportFailure(status, adapterNo);
}

void LdAddCp::nameFailedStep(uint8_t adapterNo) const {
    if (const char* step = raidManager ? raidManager->getFailedStep() : nullptr)
        CtMessage::print(MSG_OPERATION_FAILED, adapterNo, step);
}

CommandProcessor* LdAddCp::create(unsigned short key) { return createForAcceptedKey<LdAddCp>(key); }

ArrayList<unsigned short>* LdAddCp::commandIds() { return newCodeList({TOKEN_ADPCFGADD, TOKEN_ADPCFGSPANADD}); }

LdAddCp::~LdAddCp() { deleteSpanDrives(); }

// Frees each per-array list and then the outer list, and resets the pointer. A second call, from
// the next collection or from the destructor, then does nothing.
void LdAddCp::deleteSpanDrives() {
    if (!spanDrives)
        return;
    for (unsigned char i = 0; i < spanDrives->getCount(); ++i)
        delete spanDrives->get(i);
    delete spanDrives;
    spanDrives = nullptr;
}

// Checks run in order: cast, manager, encryption, PI, array count, slicing, drive lookup, spares,
// power policy and span check. Only then is anything created: a new disk group first when the span
// check finds none, then one logical drive per remaining size on the group.
int LdAddCp::process(CpController* context, ParsedObject* command) {
    AppLog::logAndPrint("CpMgmt/CmdPro/LdAddCp", 301, 3, 0, apstring(getAppLogDebugString(0x308)));
    const uint8_t adapterNo = adapterNumberOf(context);
    CfgAddParsedObject* po = dynamic_cast<CfgAddParsedObject*>(command);
    if (!po) {
        CtMessage::print(MSG_CAST_FAILED, adapterNo, "CfgAddParsedObject *");
        return -1;
    }
    allDrivesSsd = 0;
    Adapter* adapter = nullptr;
    if (takeRaidManager(context, &adapter) != 0)
        return -1;
    int encryptionChecked = checkEncryptionForOem(po, adapter);
    if (encryptionChecked != 0)
        return encryptionChecked;
    int status = checkPiSupport(adapter, po->isEnblPI());
    if (status != 0)
        return status;
    ArrayList<ArrayList<PdIdListObject*>*>* arrays = po->getArrays();
    const unsigned char arrayCount = arrays ? arrays->getCount() : 0;
    // For example, a level of 10 or above with a single array fails with 30 before any drive is
    // looked up.
    if (po->raidLevel >= kFirstSpannedLevel && arrayCount < 2) {
        CtMessage::print(MSG_TWO_ARRAYS_NEEDED);
        return 30;
    }
    ArrayList<unsigned long long*>* sizes = po->getSizes();
    const unsigned char sizeCount = sizes ? sizes->getCount() : 0;
    // Several sizes on more than one array need spanned slicing. If the query fails, slicing stays
    // 0 and is treated as unsupported.
    if (sizeCount > 0 && arrayCount > 1) {
        uint8_t slicing = 0;
        adapter->isSpannedArraySlicingSupported(&slicing);
        if (!slicing) {
            CtMessage::print(MSG_NO_SPANNED_SLICING, adapterNo);
            return 3;
        }
    }
    status = reportFailure(collectSpanDrives(context, po), adapterNo);
    if (status != 0)
        return status;
    status = reportFailure(checkSparesAreNotMembers(context, po->getHspList()), adapterNo);
    if (status != 0)
        return status;
    if (allDrivesSsd && (po->getPowerPolicy() == 2 || po->getPowerPolicy() == 6)) {
        CtMessage::print(MSG_TEXT, "Invalid power savings level input.\n");
        return -1;
    }
    DiskGroup* group = nullptr;
    // A non-null group means the drives already form an existing disk group, so no new one is
    // created from them.
    status = reportSpanCheck(raidManager->checkSpans(spanDrives, &group), adapterNo);
    if (status != 0)
        return status;

    uint8_t afterLd = po->getAfterLd();
    unsigned int created = 0;
    VdIdTgo* newId = nullptr;
    int running = 0;
    ArrayList<PdIdListObject*>* spares = po->getHspList();
    const bool haveSpares = spares && spares->getCount() > 0;
    // A new disk group is created with the first logical drive. created becomes 1, so the loop
    // below starts at size index 1.
    if (!group) {
        status = checkCreationAllowed(adapterNo);
        if (status != 0)
            return status;
        status = takeBuildStatus(createVd(context, po, &newId), adapterNo, &running);
        // Spares are set only once the creation succeeded, for the drive it reports in newId.
        if (status == 0 && haveSpares)
            status = reportFailure(setHotSpares(context, spares, newId), adapterNo);
        if (status != 0) {
            delete newId;
            return status;
        }
        ++created;
    }
    // Without sizes one logical drive is made. With three sizes and a new group, createVd makes
    // the first and the loop runs i = 1 and 2.
    const unsigned int wanted = sizeCount > 0 ? sizeCount : 1;
    for (unsigned int i = created; i < wanted; ++i) {
        // Every creation after the first needs the model refreshed. The members are then looked up
        // again so that the span check finds the disk group as it now stands.
        if (i > 0) {
            // Each refresh rebuilds the drive and disk-group objects the previous lists held.
            status = refreshModel(raidManager, adapterNo);
            if (status != 0) {
                running = status;
                break;
            }
            // afterLd follows the drive just created: the next one is placed after its target id.
            if (newId && afterLd != kAfterLdNone) {
                VirtualDisk* previous = nullptr;
                if (raidManager->findVirtualDisk(newId, &previous) == 0 && previous)
                    afterLd = static_cast<uint8_t>(previous->getTargetId());
            }
            status = reportFailure(collectSpanDrives(context, po), adapterNo);
            if (status != 0) {
                running = status;
                break;
            }
            group = nullptr;
            status = reportSpanCheck(raidManager->checkSpans(spanDrives, &group), adapterNo);
            // This failure returns at once with the span check's result, in place of any status
            // already kept in running.
            if (status != 0) {
                delete newId;
                return status;
            }
        }
        uint8_t allowed = 0;
        // A rebuilding disk group fails with the summary message; status 26 (a limit reached or
        // no free segment left) fails with its own words only.
        status = group ? raidManager->canCreateVdOnDiskGroup(group, &allowed) : 3;
        if (status != kFwStatusLdLimit)
            status = reportFailure(status, adapterNo);
        else
            reportLimit(status);
        if (status != 0) {
            running = status;
            break;
        }
        // A refusal returns 11; logical drives created in earlier rounds stay.
        if (!allowed) {
            CtMessage::print(MSG_CONFIGURATION_NOT_POSSIBLE, adapterNo);
            delete newId;
            return 11;
        }
        // The previous id is released before createMoreVds hands back the id of the new drive.
        delete newId;
        newId = nullptr;
        status = takeBuildStatus(createMoreVds(context, po, group, &newId, static_cast<uint8_t>(i), afterLd), adapterNo,
                                 &running);
        // Only when the first logical drive went into an existing disk group do the spares follow it.
        if (status == 0 && i == 0 && haveSpares)
            status = reportFailure(setHotSpares(context, spares, newId), adapterNo);
        if (status != 0) {
            running = status;
            break;
        }
    }
    delete newId;
    // The success message appears only when no build step recorded a status and the loop ended
    // without a break.
    if (running == 0)
        CtMessage::print(MSG_CONFIGURED, adapterNo);
    return running;
}

// Builds spanDrives with one list of drives per command-line array, in command order, and records
// whether the drives are SSDs. An early return leaves the lists built so far; the next call or the
// destructor frees them.
int LdAddCp::collectSpanDrives(CpController* context, CfgAddParsedObject* po) {
    deleteSpanDrives();
    allDrivesSsd = 0;
    anyDriveSsd = 0;
    ArrayList<ArrayList<PdIdListObject*>*>* arrays = po->getArrays();
    if (!arrays || arrays->getCount() == 0)
        return -1;
    spanDrives = new ArrayList<ArrayList<PhysicalDevice*>*>(4);
    if (!spanDrives) {
        CtMessage::print(MSG_NO_MEMORY, "Pd List");
        return -1;
    }
    for (unsigned char a = 0; a < arrays->getCount(); ++a) {
        ArrayList<PdIdListObject*>* typed = arrays->get(a);
        // Each array is compared with the one before it, so all arrays end up the same size. For
        // example, arrays of 3 and 2 drives fail with 9.
        if (a > 0 && typed->getCount() != arrays->get(a - 1)->getCount()) {
            CtMessage::print(MSG_UNEQUAL_ARRAYS);
            return 9;
        }
        ArrayList<PhysicalDevice*>* drives = new ArrayList<PhysicalDevice*>(4);
        // A list that could not be added is not reachable from spanDrives, so it is freed here;
        // once added, it is freed by deleteSpanDrives.
        if (!drives || !spanDrives->add(drives)) {
            delete drives;
            CtMessage::print(MSG_NO_MEMORY, "Pd List");
            return -1;
        }
        unsigned char ssdCount = 0;
        uint16_t enclosure = 0;
        uint8_t slot = 0;
        for (unsigned char d = 0; d < typed->getCount(); ++d) {
            enclosure = typed->get(d)->getEnclId();
            slot = typed->get(d)->getSlotId();
            // The enclosure id from the command line may be rewritten here before the lookup.
            int status = resolveEnclosureId(context, &enclosure);
            if (status != 0)
                return status;
            PhysicalDevice* drive = nullptr;
            status = lookUpReadDrive(raidManager, adapterNumberOf(context), enclosure, slot, &drive);
            if (status != 0)
                return status;
            // A missing drive stops this array. The check below then names it by the enclosure and
            // slot still held, and returns 12.
            if (!drive)
                break;
            uint8_t media = 0;
            if (drive->getMediaType(&media) == 0 && media == kMediaSsd)
                ++ssdCount;
            uint16_t state = 0;
            drive->getFirmwareState(&state);
            if (isShielded(state)) {
                CtMessage::print(MSG_TEXT, "Cannot create configuration with disks in Shielded state. \n");
                return -1;
            }
            if (!drives->add(drive))
                return -1;
        }
        if (drives->getCount() < typed->getCount()) {
            CtMessage::print(MSG_NOT_A_DISK, formatEnclosureId(enclosure), slot);
            return kDriveNotFound;
        }
        if (ssdCount > 0)
            anyDriveSsd = 1;
        allDrivesSsd = ssdCount == drives->getCount() ? 1 : 0;
    }
    return 0;
}

// Spares are matched by object identity against the members collected just before. No refresh
// happens in between, so both lookups come from the same model. A spare that is not found is
// skipped here.
int LdAddCp::checkSparesAreNotMembers(CpController* context, ArrayList<PdIdListObject*>* spares) {
    const uint8_t adapterNo = adapterNumberOf(context);
    for (unsigned char i = 0; spares && i < spares->getCount(); ++i) {
        uint16_t enclosure = spares->get(i)->getEnclId();
        const uint8_t slot = spares->get(i)->getSlotId();
        int status = resolveEnclosureId(context, &enclosure);
        if (status != 0)
            return status;
        PhysicalDevice* spare = nullptr;
        status = lookUpDrive(raidManager, adapterNo, enclosure, slot, &spare);
        if (status != 0)
            return status;
        for (unsigned char a = 0; spare && spanDrives && a < spanDrives->getCount(); ++a)
            for (unsigned char d = 0; spanDrives->get(a) && d < spanDrives->get(a)->getCount(); ++d) {
                if (spanDrives->get(a)->get(d) != spare)
                    continue;
                char line[160];
                // snprintf cuts the line to the 160-byte buffer if the enclosure text is long.
                snprintf(line, sizeof line,
                         "Physical Drive at EnclId-%s SlotId-%d is a member of the new Virtual Drive and cannot "
                         "be its Hot Spare.\n",
                         formatEnclosureId(enclosure), slot);
                CtMessage::print(MSG_TEXT, line);
                CtMessage::print(MSG_SPARE_RESULT, adapterNo, "Set", formatEnclosureId(enclosure), slot, "Failed");
                return -1;
            }
    }
    return 0;
}

// Gathers the arrays under each span of the logical drive, each array added once. A missing drive,
// span or array gives 3.
int LdAddCp::collectVdArrays(VdIdTgo* vdId, VirtualDisk** vd, ArrayList<Array*>* arrays) {
    int status = raidManager->findVirtualDisk(vdId, vd);
    if (status != 0)
        return status;
    if (!*vd)
        return 3;
    ArrayList<Span*>* spans = nullptr;
    status = (*vd)->getSpans(&spans);
    if (status != 0 || !spans)
        return status != 0 ? status : 3;
    for (unsigned char i = 0; i < spans->getCount(); ++i) {
        Array* array = nullptr;
        if (!spans->get(i))
            return 3;
        status = spans->get(i)->getArray(&array);
        if (status != 0)
            return status;
        if (!array)
            return 3;
        arrays->addUnique(array, true);
    }
    return 0;
}

int LdAddCp::setHotSpares(CpController* context, ArrayList<PdIdListObject*>* spares, VdIdTgo* vdId) {
    if (!spares || spares->getCount() == 0)
        return 0;
    const uint8_t adapterNo = adapterNumberOf(context);
    // Spares serve the arrays of the logical drive just made; without it there is nothing to
    // dedicate them to, and they are not quietly made global instead.
    if (!vdId)
        return -1;
    // The refresh makes the logical drive just created visible before it is looked up by its id.
    const int refreshed = refreshModel(raidManager, adapterNo);
    if (refreshed != 0)
        return refreshed;
    VirtualDisk* vd = nullptr;
    ArrayList<Array*> vdArrays(4);
    int status = collectVdArrays(vdId, &vd, &vdArrays);
    if (status != 0)
        return status;
    ArrayList<PhysicalDevice*> members(32);
    // The sector size stays 0 when the members cannot be read. Then any spare reporting a nonzero
    // sector size is refused as a mismatch.
    uint16_t vdSectorSize = 0;
    if (raidManager->getVdDrives(&members, static_cast<uint8_t>(vd->getTargetId())) == 0 && members.getCount() > 0)
        members.get(0)->getSectorSize(&vdSectorSize);
    for (unsigned char i = 0; i < spares->getCount(); ++i) {
        uint16_t enclosure = spares->get(i)->getEnclId();
        const uint8_t slot = spares->get(i)->getSlotId();
        status = resolveEnclosureId(context, &enclosure);
        if (status != 0)
            return status;
        PhysicalDevice* drive = nullptr;
        status = lookUpReadDrive(raidManager, adapterNo, enclosure, slot, &drive);
        if (status != 0)
            return status;
        if (!drive) {
            CtMessage::print(MSG_NEWLINE);
            CtMessage::print(MSG_NEWLINE);
            CtMessage::print(MSG_DRIVE_NOT_FOUND, adapterNo, formatEnclosureId(enclosure), slot);
            CtMessage::print(MSG_SPARE_RESULT, adapterNo, "Set", formatEnclosureId(enclosure), slot, "Failed");
            // The spares set so far stay, the rest are not set, and the command does not end in
            // success.
            return kDriveNotFound;
        }
        uint16_t state = 0;
        drive->getFirmwareState(&state);
        if (isShielded(state)) {
            CtMessage::print(MSG_TEXT, "Cannot set a disk in Shielded state as hotspare.\n");
            return -1;
        }
        uint16_t sectorSize = 0;
        drive->getSectorSize(&sectorSize);
        if (sectorSize != vdSectorSize) {
            CtMessage::print(MSG_TEXT,
                             "Block size mismatch: Cannot set a disk with different block size as hotspare.\n");
            return -1;
        }
        // The spare is dedicated to the arrays of the new logical drive. Each spare's result is
        // printed, and the first failure stops the rest while the spares already set stay.
        status = drive->makeHotSpare(&vdArrays, 1, 0);
        CtMessage::print(MSG_SPARE_RESULT, adapterNo, "Set", formatEnclosureId(enclosure), slot,
                         status != 0 ? "Failed" : "Success");
        if (status != 0)
            return status;
    }
    return 0;
}
