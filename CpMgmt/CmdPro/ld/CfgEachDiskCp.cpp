// -CfgEachDskRaid0: one single-drive RAID 0 logical drive per available drive.
#include "CpMgmt/CmdPro/ld/CfgEachDiskCp.h"
#include "CpMgmt/CmdPro/common/LdReportSupport.h"

#include "controller/Opcodes.h"
#include "raid/adapter/Adapter.h"
#include "CpController.h"
#include "CpMgmt/CmdPro/common/CpKeys.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "ParsedObjectsLdCfg.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/manager/RaidElement.h"
#include "raid/manager/RaidManager.h"
#include "raid/ld/UnConfiguredVd.h"
#include "core/CtMessage.h"
#include "core/FirmwareStatusTexts.h"
#include "core/CtPrint.h"
#include "core/MessageCatalog.h"
#include "core/TesError.h"
#include "frontend/TokenCodes.h"

#include <memory>
#include <stdio.h>
#include <vector>

namespace {

CpRegistration<CfgEachDiskCp> gCfgEachDiskCpRegistration;

const unsigned int MSG_SPINNING_UP = 0x36075;
const unsigned int MSG_SPIN_UP_FAILED = 0x36076;
const unsigned int MSG_SPUN_UP = 0x36077;

// The result the RAID model gives a drive it will not take.
const int kDriveRefused = 38;
const int kNoDrive = 12;
// The RAID model's answer when none of the unconfigured drives is available for a logical drive.
const int kNoAvailableDrive = 11;

const uint8_t kEncryptionFde = 1;
const uint8_t kEncryptionSecure = 3;
const uint8_t kMediaSsd = 1;
const uint8_t kNotGiven = 0xFF;
const uint8_t kPiEnabled = 8;
const uint8_t kRaid0 = 0;

// The lines this command formats itself go out whole through one 512-byte buffer.
template <typename... Args>
void printFormatted(const char* format, Args... args) {
    char line[512];
    snprintf(line, sizeof line, format, args...);
    printString(string(line));
}

bool isListed(const ArrayList<uint16_t>& ids, uint16_t id) {
    for (unsigned char i = 0; i < ids.getCount(); ++i)
        if (ids.get(i) == id)
            return true;
    return false;
}

// The drives the walk could not configure, each with its first failure and the last status that
// failure left, in the order they failed; a drive configured later leaves the list. The first one
// left is the walk's result, and its last status is put back for the description at the end.
class DriveFailures {
public:
    void add(uint16_t deviceId, int status) {
        for (const Failure& f : failures_)
            if (f.deviceId == deviceId)
                return;
        failures_.push_back({deviceId, status != 0 ? status : -1, TesError::peekLastStatus()});
    }
    int result() const { return failures_.empty() ? 0 : failures_.front().status; }
    ~DriveFailures() {
        if (!failures_.empty())
            TesError::setLastStatus(failures_.front().lastStatus);
    }

private:
    struct Failure {
        uint16_t deviceId;
        int status;
        uint32_t lastStatus;
    };
    std::vector<Failure> failures_;
};

} // namespace

CommandProcessor* CfgEachDiskCp::create(unsigned short key) { return createForAcceptedKey<CfgEachDiskCp>(key); }

ArrayList<unsigned short>* CfgEachDiskCp::commandIds() { return newCodeList({TOKEN_ADPCFGEACHDSKRAID0}); }

int CfgEachDiskCp::process(CpController* context, ParsedObject* command) {
    const uint8_t adapterNo = adapterNumberOf(context);
    CfgAddParsedObject* po = dynamic_cast<CfgAddParsedObject*>(command);
    if (!po) {
        CtMessage::print(MSG_CAST_FAILED, adapterNo, "CfgAddParsedObject *");
        return -1;
    }
    Adapter* adapter = nullptr;
    if (takeRaidManager(context, &adapter) != 0)
        return -1;
    int encryptionChecked = checkEncryptionForOem(po, adapter);
    if (encryptionChecked != 0)
        return encryptionChecked;
    const uint8_t powerPolicy = po->getPowerPolicy();
    PdList* drives = nullptr;
    int status = raidManager->getUnconfiguredDrives(&drives);
    if (status != 0) {
        CtMessage::print(MSG_OPERATION_FAILED, adapterNo, "to get unconfig pd list");
        return status;
    }
    if (!drives) {
        CtMessage::print(MSG_OPERATION_FAILED, adapterNo, "creating pdListPtr");
        return kNoDrive;
    }
    if (drives->getCount() == 0) {
        printFormatted("\nThere is no configurable physical drive available on adapter %d.\n", adapterNo);
        return kNoDrive;
    }
    status = checkCreationAllowed(adapterNo);
    if (status != 0)
        return status;
    status = checkPiSupport(adapter, po->isEnblPI());
    if (status != 0)
        return status;

    // Every success restarts the walk over a fresh list; no more successes than drives first
    // found can come, so the rounds are bounded whatever the firmware answers.
    const unsigned int maxRounds = drives->getCount();
    unsigned int configured = 0;
    // Drives whose availability could not be asked are passed over from then on.
    ArrayList<uint16_t> unanswered(4);
    DriveFailures failures;
    int result = 0;
    bool osStepFailed = false;
    // A solid-state drive that refuses the power-saving policy is passed over, as the walk's
    // contract says, and the drives it did make stand; only a walk that made none was refused.
    bool policyRefused = false;
    // A configuration the operating system was not told of because a read of the firmware was
    // refused ends the run describing that refusal; the drives after it would leave their own
    // successes. Declared after the failures, whose first one wins where there is one.
    KeptLastStatus osStepStatus{KeptLastStatus::Later{}};
    unsigned char index = 0;
    while (drives && index < drives->getCount()) {
        PhysicalDevice* drive = drives->get(index++);
        if (!drive)
            continue;
        uint16_t deviceId = 0xFFFF;
        drive->getDeviceId(&deviceId);
        if (isListed(unanswered, deviceId))
            continue;
        uint16_t enclosure = 0;
        uint8_t slot = 0;
        drive->getEnclosureDeviceId(&enclosure);
        drive->getSlotNumber(&slot);
        uint8_t available = 0;
        status = drive->isAvailableForConfig(&available);
        if (status != 0) {
            // Whether it could be configured is not known: it is named, and not configured.
            failures.add(deviceId, status);
            printFormatted("Failed to configure physical device at Encl-%d:Slot-%d.\n", enclosure, slot);
            unanswered.add(deviceId);
            continue;
        }
        if (!available)
            continue;
        if (po->isEnblPI()) {
            uint8_t eligible = 0;
            if (drive->isPiEligible(&eligible) != 0)
                return -1;
            if (!eligible) {
                CtMessage::print(MSG_TEXT, "PD Doesn't support PI\n");
                return -1;
            }
        }
        uint8_t media = 0;
        drive->getMediaType(&media);
        if (media == kMediaSsd && (powerPolicy == 2 || powerPolicy == 6)) {
            printFormatted("Invalid power savings level input for physical device at Encl-%d:Slot-%d.\n", enclosure,
                           slot);
            policyRefused = true;
            continue;
        }
        result = createVdOnDrive(context, po, drive);
        if (result != 0 && result != kOsStepFailed) {
            failures.add(deviceId, result);
            printFormatted("Failed to configure physical device at Encl-%d:Slot-%d.\n", enclosure, slot);
            continue;
        }
        // A drive refused before and configured now stays a failure of the walk: its refusal was
        // reported, and the run ends with it.
        printFormatted("Configured physical device at Encl-%d:Slot-%d.\n", enclosure, slot);
        if (result == kOsStepFailed) {
            if (!osStepFailed)
                osStepStatus.keep();
            osStepFailed = true;
            CtMessage::print(MSG_OS_STEP_FAILED);
            printFormatted("Configured physical device at Encl-%d:Slot-%d.\n", enclosure, slot);
        }
        ++configured;
        if (configured >= maxRounds)
            break;
        // The drive objects and their states change with the new logical drive: read them anew.
        raidManager->refresh();
        drives = nullptr;
        status = raidManager->getUnconfiguredDrives(&drives);
        if (status != 0 || !drives) {
            // The drives left cannot be told: the walk ends, and says why.
            CtMessage::print(MSG_OPERATION_FAILED, adapterNo, "to get unconfig pd list");
            failures.add(0xFFFF, status != 0 ? status : -1);
            break;
        }
        if (drives->getCount() > 0) {
            uint8_t allowed = 0;
            uint8_t someDriveNotPi = 0;
            status = raidManager->canCreateVdOnDrives(&allowed, &someDriveNotPi);
            // The model answers a controller full of logical drives with its own status, and one
            // whose drives left are none of them available with 11: the walk is done.
            if (status == kNoAvailableDrive && !allowed)
                break;
            if (status == kFwStatusLdLimit) {
                allowed = 0;
            } else if (status != 0) {
                CtMessage::print(MSG_OPERATION_FAILED, adapterNo, "to check if configuration is allowed");
                failures.add(0xFFFF, status);
                break;
            }
            if (!allowed) {
                printFormatted("\nNo More Configuration is allowed on adapter %d.\n", adapterNo);
                break;
            }
        }
        // What the walk reads next it took from that refresh: a drive record passed over there
        // would leave a drive out of the walk or in it as whatever its empty record says.
        status = passedOverByRefresh(raidManager, adapterNo);
        if (status != 0) {
            failures.add(0xFFFF, status);
            break;
        }
        index = 0;
    }
    printFormatted("\n%d physical devices are Configured on adapter %d.\n", configured, adapterNo);
    // The first failure of the walk is the result, however the drives after it went; then a
    // configuration the operating system was not told of.
    if (failures.result() != 0)
        return failures.result();
    if (policyRefused && configured == 0)
        return -1;
    return osStepFailed ? kOsStepFailed : 0;
}

int CfgEachDiskCp::createVdOnDrive(CpController* context, CfgAddParsedObject* po, PhysicalDevice* drive) {
    const uint8_t adapterNo = adapterNumberOf(context);
    std::unique_ptr<UnCfgdVdOnFreshPd> vd(createUnCfgdVdOnFreshPd(context->getController()));
    // Without the adapter's defaults there is nothing sound to build on.
    if (!vd)
        return reportDefaultsUnread(0, __LINE__, "CpMgmt/CmdPro/CfgEachDiskCp");
    int levelSet = setNewVdLevel(vd.get(), kRaid0, adapterNo);
    if (levelSet != 0)
        return levelSet;
    ArrayList<PhysicalDevice*>* candidates = nullptr;
    vd->getCandidateDrives(&candidates);
    std::unique_ptr<ArrayList<PhysicalDevice*>> driveList(new ArrayList<PhysicalDevice*>(4));
    if (!driveList)
        return -1;
    if (!vd->isDriveEligible(drive) || !vd->canAddDriveToSpan(drive))
        return kDriveRefused;
    driveList->add(drive);
    Adapter* adapter = nullptr;
    if (raidManager->getAdapter(&adapter) != 0 || !adapter) {
        CtMessage::print(MSG_ADAPTER_UNREACHABLE, adapterNo);
        return -1;
    }
    uint8_t spinUpSupported = 0;
    if (adapter->isPdSpinUpSupported(&spinUpSupported) == 0 && spinUpSupported) {
        int status = spinUpDrive(drive);
        if (status != 0)
            return status;
    }
    uint16_t sectorSize = 0;
    drive->getSectorSize(&sectorSize);
    uint16_t blockSize = sectorSize;
    uint8_t stripCode = 0xFF;
    int status = getStripSizeCode(po, &stripCode, &blockSize);
    if (status != 0)
        return refuseCreation(status, "Strip size %d KB is not possible on drives of %d-byte sectors.",
                              static_cast<int>(po->stripSize), static_cast<int>(blockSize));
    if (stripCode == 0xFF) {
        uint8_t sectorShift = 0;
        for (uint16_t sectors = sectorSize / 512; sectors > 1; sectors >>= 1)
            ++sectorShift;
        uint8_t defaultCode = 0;
        vd->getStripSize(&defaultCode);
        // A default below one strip of the drive's sectors has no code to give.
        if (defaultCode < sectorShift)
            return refuseCreation(3, "The adapter's default strip size is too small for drives of %d-byte sectors.",
                                  static_cast<int>(sectorSize));
        stripCode = static_cast<uint8_t>(defaultCode - sectorShift);
    }
    vd->setStripSize(stripCode);
    ArrayList<ArrayList<PhysicalDevice*>*>* spans = new ArrayList<ArrayList<PhysicalDevice*>*>(4);
    if (!spans)
        return -1;
    spans->add(driveList.release());
    *vd->getSpans() = spans;
    vd->setDrivesPerSpan(1);
    applyTypedPolicies(po, vd.get());
    if (po->encryption != kNotGiven) {
        uint8_t encryption = 0;
        getEncryption(po, &encryption);
        vd->setSecured(encryption == kEncryptionSecure ? kEncryptionFde : encryption);
    }
    uint8_t media = 0;
    drive->getMediaType(&media);
    anyDriveSsd = media == kMediaSsd ? 1 : 0;
    status = applySsdWriteCacheRule(vd.get());
    if (status == 0) {
        vd->setPiEnabled(po->isEnblPI() ? kPiEnabled : 0);
        uint64_t size = 0;
        drive->getCoercedSize(&size);
        vd->setSize(size);
        uint64_t fitted = 0;
        status = vd->getCreatableSize(&fitted);
        if (status == 0) {
            vd->setSize(fitted);
            status = raidManager->addVdOnDrives(vd.get());
        }
    }
    VdIdTgo* newId = nullptr;
    vd->getVdId(&newId);
    if (newId && status == 0) {
        const uint8_t targetId = static_cast<uint8_t>(newId->getFirmwareTargetId());
        CtMessage::print(MSG_CREATED, adapterNo, targetId);
        // The logical drive stands whether or not the cache takes it.
        if (po->cache)
            associateVdWithCache(targetId, adapterNo);
    }
    delete newId;
    deleteSpanLists(spans);
    *vd->getSpans() = nullptr;
    return status;
}

int CfgEachDiskCp::spinUpDrive(PhysicalDevice* drive) {
    uint16_t enclosure = 0;
    uint8_t slot = 0;
    uint8_t power = 0;
    drive->getEnclosureDeviceId(&enclosure);
    drive->getSlotNumber(&slot);
    int status = drive->getPowerState(&power);
    if (status != 0 || power == 0)
        return status;
    CtMessage::print(MSG_SPINNING_UP, formatEnclosureId(enclosure), slot);
    status = drive->spinUp();
    CtMessage::print(status == 0 ? MSG_SPUN_UP : MSG_SPIN_UP_FAILED, formatEnclosureId(enclosure), slot);
    return status;
}
