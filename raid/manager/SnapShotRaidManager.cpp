/*
 * Keeps a snapshot of one controller's RAID state (adapter, unconfigured and JBOD drives,
 * configuration, and a list of drives gathered from those) and answers queries from it, asking the
 * data source when a piece is absent. refresh drops the old snapshot and rebuilds it in a fixed
 * order: adapter, unconfigured drives, JBOD drives, configuration with each array's drives, then
 * the drive-mix flags. Failed reads are recorded in configStatus_, configLastStatus_ and
 * refreshRefusal_, so that configFailure and refreshFailure can later put the driver's last status
 * back. The remaining methods judge from the snapshot whether drives, spares and span lists can
 * take part in new virtual disks, spares or replacements.
 */
#include "raid/manager/SnapShotRaidManager.h"

#include "controller/Controller.h"

#include "controller/Opcodes.h"
#include "raid/adapter/Adapter.h"
#include "raid/manager/Array.h"
#include "raid/manager/DiskGroup.h"
#include "raid/pd/DriveMixPolicy.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/manager/Spare.h"
#include "raid/ld/VirtualDisk.h"
#include "raid/manager/ConfigRecords.h"
#include "controller/LeBytes.h"
#include "core/TesError.h"
#include "core/EnclSlotId.h"

namespace {

// Returned by getSortedDrives when no unconfigured drive passes its filters, including when the
// unconfigured list is null or empty.
const int kStatusNoDrive = 12;

// Adds every element of FROM to TO in order. A null FROM counts as empty, and the first refused
// add stops the copy and returns false.
template <class T>
bool appendAll(PdList* to, ArrayList<T*>* from) {
    for (unsigned char i = 0; from && i < from->getCount(); ++i)
        if (!to->add(from->get(i)))
            return false;
    return true;
}

// A qsort-style comparator that orders drives by coerced size, smallest first. For example, 500
// against 1000 gives -1. A size that cannot be read stays 0, so that drive sorts first.
int compareCoercedSize(const void* left, const void* right) {
    PhysicalDevice* a = *static_cast<PhysicalDevice* const*>(left);
    PhysicalDevice* b = *static_cast<PhysicalDevice* const*>(right);
    uint64_t sa = 0, sb = 0;
    a->getCoercedSize(&sa);
    b->getCoercedSize(&sb);
    return sa < sb ? -1 : (sa > sb ? 1 : 0);
}

// Matches by pointer identity only. A different object for the same slot does not count, and a
// null list holds nothing.
bool contains(PdList* list, PhysicalDevice* drive) {
    for (unsigned char i = 0; list && i < list->getCount(); ++i)
        if (list->get(i) == drive)
            return true;
    return false;
}

// True when some spare's physical device is DRIVE. Null spares and spares whose device cannot be
// read are passed over.
bool sparesHoldDrive(ArrayList<Spare*>* spares, PhysicalDevice* drive) {
    for (unsigned char i = 0; spares && i < spares->getCount(); ++i) {
        PhysicalDevice* d = nullptr;
        if (spares->get(i) && spares->get(i)->getPhysicalDevice(&d) == 0 && d == drive)
            return true;
    }
    return false;
}

} // namespace

// configStatus_ starts at -1, so configFailure reports a failure before any configuration has been
// read.
SnapShotRaidManager::SnapShotRaidManager(Controller* controller, RmData* data)
    : RaidManager(controller, data), driveMixPolicy_(nullptr), adapter_(nullptr), knownDrives_(nullptr),
      config_(nullptr), unconfiguredDrives_(nullptr), jbodDrives_(nullptr), physicalDrives_(nullptr), configStatus_(-1),
      configLastStatus_(0), refreshRefusal_(0), foreignConfigCount_(-1) {}

SnapShotRaidManager::~SnapShotRaidManager() { dropSnapshot(); }

// Called by the destructor and at the start of refresh. Each pointer is nulled, so a second call
// or a later getter never reaches a freed object.
void SnapShotRaidManager::dropSnapshot() {
    delete knownDrives_;
    delete unconfiguredDrives_;
    delete jbodDrives_;
    delete physicalDrives_;
    physicalDrives_ = nullptr;
    // The configuration goes before the drive cache is dropped: its arrays unlink from spares.
    delete config_;
    delete adapter_;
    knownDrives_ = unconfiguredDrives_ = jbodDrives_ = nullptr;
    config_ = nullptr;
    adapter_ = nullptr;
}

int SnapShotRaidManager::refresh() {
    // A refresh after an adapter was made reloads the controller information too; the first
    // one starts from the copy discovery read.
    if (adapter_ && getController())
        getController()->forgetControllerInfo();
    // The previous snapshot is gone from here on, so a refresh that fails on the adapter leaves
    // nothing cached.
    dropSnapshot();
    // A drive list or a drive's record refused is passed over (the drive cache, the lists below),
    // and the configuration is read past it: the caller that needs every read asks refreshFailure.
    FirstRefusal passedOver;
    // Drive records are read afresh, so the lists built below do not describe drives as the last
    // refresh saw them.
    getData()->resetPdCache();
    // Only a failure to make the adapter fails the refresh: without it nothing else can be asked.
    configStatus_ = -1;
    configLastStatus_ = 0;
    refreshRefusal_ = 0;
    int status = getData()->getAdapter(&adapter_);
    if (status != 0)
        return status;
    // The reads after a refused one (the drive-mix flags) would leave the run describing them: the
    // refusal stays the last status the refresh leaves, for the caller that finds no configuration.
    KeptLastStatus refusal{KeptLastStatus::Later{}};
    // The unconfigured drives are read first. Their status and the driver's last status are kept
    // for configFailure, because later requests overwrite the last status.
    configStatus_ = getData()->getUnconfiguredDrives(&unconfiguredDrives_);
    configLastStatus_ = TesError::peekLastStatus();
    if (configStatus_ == 0) {
        // knownDrives_ collects the unconfigured drives, then the JBOD drives, then each array's
        // drives. lookUpPhysicalDevice searches it before asking the data source.
        knownDrives_ = new PdList(4);
        if (knownDrives_) {
            appendAll(knownDrives_, unconfiguredDrives_);
            // A failed JBOD read does not stop the refresh: jbodDrives_ stays null and the
            // configuration is still read.
            if (getData()->getJbodDrives(&jbodDrives_) == 0)
                appendAll(knownDrives_, jbodDrives_);
            else
                jbodDrives_ = nullptr;
            configStatus_ = getData()->getConfig(&config_);
            configLastStatus_ = TesError::peekLastStatus();
            // A refused configuration read leaves config_ null. Every getter that needs it then
            // returns configFailure(), which restores the status kept here.
            if (configStatus_ != 0) {
                config_ = nullptr;
                refusal.keep();
            }
            // Adding the array members makes configured drives findable by enclosure and slot as
            // well.
            if (config_ && config_->getArrays()) {
                ArrayList<Array*>* arrays = config_->getArrays();
                for (unsigned char i = 0; i < arrays->getCount(); ++i) {
                    PdList* drives = nullptr;
                    if (arrays->get(i) && arrays->get(i)->getDrives(&drives) == 0)
                        appendAll(knownDrives_, drives);
                }
            }
        }
    } else {
        // Without the unconfigured drives neither the configuration nor knownDrives_ is read.
        // config_ stays null and configStatus_ holds the failure.
        unconfiguredDrives_ = nullptr;
        refusal.keep();
    }
    // Only refusals passed over while reading drive records and lists are recorded here, for
    // refreshFailure.
    refreshRefusal_ = passedOver.status();
    driveMixPolicy_ = DriveMixPolicy::getInstance();
    // A mix flag whose read fails is handed to the policy as 0, and the policy is set even when
    // the configuration read failed.
    uint8_t hddSsd = 0, ssdSasSata = 0, hddSasSata = 0;
    if (adapter_->isHddSsdMixInVdAllowed(&hddSsd) != 0)
        hddSsd = 0;
    if (adapter_->isHddSasSataMixInVdAllowed(&hddSasSata) != 0)
        hddSasSata = 0;
    if (adapter_->isSsdSasSataMixInVdAllowed(&ssdSasSata) != 0)
        ssdSasSata = 0;
    driveMixPolicy_->setFlags(hddSsd, ssdSasSata, hddSasSata);
    // Returns 0 even when the drive lists or configuration could not be read. Callers learn of
    // that from the getters, configFailure or refreshFailure.
    return 0;
}

// Puts the first refusal passed over in the last refresh back as the driver's last status. A
// pending firmware status is reduced to its low 16 bits, so a value whose low half is 0x0023
// returns 35. Any other refusal returns -1.
int SnapShotRaidManager::refreshFailure() {
    if (refreshRefusal_ == 0)
        return 0;
    TesError::setLastStatus(refreshRefusal_);
    return isPendingFirmwareStatus(refreshRefusal_) ? static_cast<int>(refreshRefusal_ & 0xFFFF) : -1;
}

// Reads the configuration only when the snapshot lacks one. A failure is recorded exactly as
// refresh records it, so configFailure stays accurate after this call.
int SnapShotRaidManager::getConfig(RmCfg** out) {
    if (!config_) {
        int status = getData()->getConfig(&config_);
        if (status != 0) {
            config_ = nullptr;
            configStatus_ = status;
            configLastStatus_ = TesError::peekLastStatus();
            return status;
        }
        configStatus_ = 0;
    }
    *out = config_;
    return 0;
}

int SnapShotRaidManager::configFailure() {
    // The requests since have overwritten the driver's last status: the end of the run describes
    // the read that failed.
    if (configStatus_ == 0)
        return -1;
    if (configLastStatus_ != 0)
        TesError::setLastStatus(configLastStatus_);
    return configStatus_;
}

// Reads the adapter lazily when refresh has not made one. On failure out is left untouched.
int SnapShotRaidManager::getAdapter(Adapter** out) {
    if (!adapter_) {
        int status = getData()->getAdapter(&adapter_);
        if (status != 0)
            return status;
    }
    *out = adapter_;
    return 0;
}

// Like the three getters below, this hands out a collection owned by config_ and reports the
// recorded configuration failure when there is none.
int SnapShotRaidManager::getDiskGroups(ArrayList<DiskGroup*>** out) {
    if (!config_)
        return configFailure();
    *out = config_->getDiskGroups();
    return 0;
}

int SnapShotRaidManager::getVirtualDisks(ArrayList<VirtualDisk*>** out) {
    if (!config_)
        return configFailure();
    *out = config_->getVirtualDisks();
    return 0;
}

int SnapShotRaidManager::getArrays(ArrayList<Array*>** out) {
    if (!config_)
        return configFailure();
    *out = config_->getArrays();
    return 0;
}

int SnapShotRaidManager::getSpares(ArrayList<Spare*>** out) {
    if (!config_)
        return configFailure();
    *out = config_->getSpares();
    return 0;
}

int SnapShotRaidManager::getPhysicalDrives(PdList** out) {
    // Not the known drives: those leave out the shielded ones, which are physical drives too.
    if (!physicalDrives_) {
        // A failed read leaves physicalDrives_ null, so the next call tries again.
        int status = getData()->getPhysicalDrives(&physicalDrives_);
        if (status != 0) {
            physicalDrives_ = nullptr;
            return status;
        }
    }
    *out = physicalDrives_;
    return 0;
}

// Without a configuration every call goes to the data source and nothing is cached. With one, the
// snapshot's list is returned, which may be null if it was never read.
int SnapShotRaidManager::getUnconfiguredDrives(PdList** out) {
    if (!config_)
        return getData()->getUnconfiguredDrives(out);
    *out = unconfiguredDrives_;
    return 0;
}

// The snapshot's list is null when the JBOD read failed during refresh, and that null is returned
// with status 0.
int SnapShotRaidManager::getJbodDrives(PdList** out) {
    if (!config_)
        return getData()->getJbodDrives(out);
    *out = jbodDrives_;
    return 0;
}

// Drops the status: a failed lookup and an unknown slot both give null.
PhysicalDevice* SnapShotRaidManager::findPhysicalDevice(EnclSlotId* id) {
    PhysicalDevice* drive = nullptr;
    return lookUpPhysicalDevice(id, &drive) == 0 ? drive : nullptr;
}

// Only known drives of SCSI device type 0 or 1 are compared. Others are skipped, and a drive whose
// enclosure or slot cannot be read ends the scan early. Both a miss and an early end fall through
// to the data source.
int SnapShotRaidManager::lookUpPhysicalDevice(EnclSlotId* id, PhysicalDevice** out) {
    *out = nullptr;
    if (!id)
        return -1;
    for (unsigned char i = 0; knownDrives_ && i < knownDrives_->getCount(); ++i) {
        PhysicalDevice* drive = knownDrives_->get(i);
        uint8_t type = 255, slot = 0;
        uint16_t enclosure = 0;
        // type starts at 255, so a drive whose type read fails is skipped.
        if (!drive || drive->getScsiDeviceType(&type) != 0 || (type != 0 && type != 1))
            continue;
        if (drive->getEnclosureDeviceId(&enclosure) != 0 || drive->getSlotNumber(&slot) != 0)
            break;
        if (enclosure == id->getEnclosureId() && slot == id->getSlot()) {
            *out = drive;
            return 0;
        }
    }
    return getData()->lookUpPhysicalDevice(id, out);
}

PhysicalDevice* SnapShotRaidManager::findPhysicalDeviceById(uint16_t deviceId) {
    // Every known drive is an element of the data source's drive cache, which keeps them by
    // device id: it answers without reading a record per drive looked at.
    return getData()->findPhysicalDeviceById(deviceId);
}

// Looks the target id up among the snapshot's virtual disks and has the data source resolve ID
// against the disk found. That call's status is returned, with out set even when it fails.
int SnapShotRaidManager::findVirtualDisk(VdId* id, VirtualDisk** out) {
    ArrayList<VirtualDisk*>* vds = config_ ? config_->getVirtualDisks() : nullptr;
    for (unsigned char i = 0; id && vds && i < vds->getCount(); ++i) {
        VirtualDisk* vd = vds->get(i);
        const VdId* vdId = vd ? dynamic_cast<const VdId*>(vd->getId()) : nullptr;
        // A disk without a VdId ends the scan, and the data source is asked instead.
        if (!vdId)
            break;
        if (vdId->getFirmwareTargetId() == id->getFirmwareTargetId()) {
            int status = getData()->resolveVdId(id, vd, 1);
            *out = vd;
            return status;
        }
    }
    // Any data-source failure is reported as -1, not as its own code.
    return getData()->findVirtualDisk(id, out) == 0 ? 0 : -1;
}

int SnapShotRaidManager::deleteVirtualDisk(VdId* id, uint8_t keepExposed, uint8_t flag) {
    // The operating system's side needs the drive's state: the snapshot has read its record
    // already, and the firmware is not asked for it again.
    int ldState = -1;
    // ldState stays -1 when the disk is absent from the snapshot or its state cannot be read. The
    // data source then removes the single target without a known state.
    ArrayList<VirtualDisk*>* vds = config_ ? config_->getVirtualDisks() : nullptr;
    for (unsigned char i = 0; id && vds && i < vds->getCount(); ++i) {
        VirtualDisk* vd = vds->get(i);
        const VdId* vdId = vd ? dynamic_cast<const VdId*>(vd->getId()) : nullptr;
        uint8_t state = 0;
        if (vdId && vdId->getFirmwareTargetId() == id->getFirmwareTargetId() && vd->getState(&state) == 0) {
            ldState = state;
            break;
        }
    }
    return getData()->deleteVirtualDisk(id, keepExposed, flag, ldState);
}

// Returns 0 with 0xFFFF when there are no enclosures, 1 when there is more than one, and -1 when
// the count cannot be read. With exactly one enclosure, the drives' enclosure id is used.
int SnapShotRaidManager::getOnlyEnclosureId(uint16_t* out) {
    int count = 0;
    if (getEnclosureCount(&count) != 0)
        return -1;
    if (count == 0) {
        *out = 0xFFFF;
        return 0;
    }
    if (count > 1)
        return 1;
    // The known drives exist only after a refresh that read the configuration, so one is run here;
    // its status is not checked.
    if (!config_)
        refresh();
    if (knownDrives_ && knownDrives_->getCount() > 0) {
        uint16_t value = 0;
        // Each known drive's enclosure id is read, and 2 is returned as soon as one reads 0xFFFF.
        // Otherwise out gets the value read for the last drive.
        for (unsigned char i = 0; i < knownDrives_->getCount(); ++i) {
            knownDrives_->get(i)->getEnclosureDeviceId(&value);
            if (value == 0xFFFF)
                return 2;
        }
        *out = value;
        return 0;
    }
    // With no known drive the id comes from enclosure index 0.
    return getEnclosureDeviceId(0, out) == 0 ? 0 : -1;
}

// Builds a new list, owned by the caller, of unconfigured drives available for configuration,
// optionally only those of pd type 3, sorted by coerced size from smallest. UNREAD tells which
// drive's record could not be read, and a null UNREAD is replaced by a local.
int SnapShotRaidManager::getSortedDrives(PdList** out, uint8_t sataOnly, UnreadDrives* unread) {
    UnreadDrives ignored;
    if (!unread)
        unread = &ignored;
    *unread = UnreadDrives();
    PdList* unconfigured = nullptr;
    int status = getUnconfiguredDrives(&unconfigured);
    if (status != 0) {
        unread->failed = true;
        return status;
    }
    PdList* sorted = new PdList(4);
    if (!sorted)
        return -1;
    for (unsigned char i = 0; unconfigured && i < unconfigured->getCount(); ++i) {
        PhysicalDevice* drive = unconfigured->get(i);
        // A null entry abandons the whole list with -1, not just that entry.
        if (!drive) {
            delete sorted;
            return -1;
        }
        // A drive whose record cannot be read may be free: it is not left out as if it were not,
        // which would build on fewer drives than the controller has free.
        uint8_t available = 0, type = 0;
        status = drive->isAvailableForConfig(&available);
        if (status != 0) {
            delete sorted;
            unread->failed = true;
            unread->drive = drive;
            return status;
        }
        if (available != 1)
            continue;
        // With sataOnly, a drive whose type cannot be read is left out.
        if (sataOnly && (drive->getPdType(&type) != 0 || type != 3))
            continue;
        sorted->add(drive);
    }
    if (sorted->getCount() == 0) {
        delete sorted;
        return kStatusNoDrive;
    }
    // Smallest first, so a caller taking drives from the front builds on the smallest capacity
    // that fits.
    sorted->sort(&compareCoercedSize);
    *out = sorted;
    return 0;
}

int SnapShotRaidManager::isDriveAvailable(PhysicalDevice* drive, uint8_t* out) {
    return drive ? drive->isAvailableForConfig(out) : -1;
}

uint8_t SnapShotRaidManager::isDriveMixAllowed(PhysicalDevice* a, PhysicalDevice* b) {
    // Uses the policy whose flags the last refresh set. Before any refresh the shared instance is
    // asked with whatever flags it holds.
    DriveMixPolicy* policy = driveMixPolicy_ ? driveMixPolicy_ : DriveMixPolicy::getInstance();
    return policy->isAllowed(DriveMixPolicy::classOf(a), DriveMixPolicy::classOf(b));
}

// Returns 1 only when DRIVE may mix with every present entry. Null entries and missing drives are
// skipped, and so is an entry whose missing flag cannot be read, because missing starts at 1. An
// empty or null list gives 1.
uint8_t SnapShotRaidManager::isDriveMixAllowedWithList(PhysicalDevice* drive, PdList* drives) {
    for (unsigned char i = 0; drives && i < drives->getCount(); ++i) {
        PhysicalDevice* entry = drives->get(i);
        uint8_t missing = 1;
        if (!entry)
            continue;
        entry->isMissing(&missing);
        if (missing == 1)
            continue;
        if (isDriveMixAllowed(drive, entry) != 1)
            return 0;
    }
    return 1;
}

// A spare suits an array only when the array is redundant, the spare's drive may mix with the
// members, and its coerced size is at least the array's size. For example, 1000 against 1200 gives
// 0. A read failure returns its status with out unset.
int SnapShotRaidManager::isSpareUsableForArray(Spare* spare, Array* array, uint8_t* out) {
    if (!spare || !array)
        return -1;
    uint8_t redundant = 0;
    int status = array->isRedundant(&redundant);
    if (status != 0)
        return status;
    if (!redundant) {
        *out = 0;
        return 0;
    }
    PhysicalDevice* drive = nullptr;
    PdList* drives = nullptr;
    status = spare->getPhysicalDevice(&drive);
    if (status == 0)
        status = array->getDrives(&drives);
    if (status != 0)
        return status;
    if (!isDriveMixAllowedWithList(drive, drives)) {
        *out = 0;
        return 0;
    }
    uint64_t size = 0, arraySize = 0;
    status = drive->getCoercedSize(&size);
    if (status == 0)
        status = array->getSize(&arraySize);
    if (status != 0)
        return status;
    *out = size >= arraySize ? 1 : 0;
    return 0;
}

// Unlike isSpareUsableForArray, the drive must also be available for configuration and is measured
// against the array's smallest member. For example, 900 against a smallest member of 800 gives 1.
int SnapShotRaidManager::isDriveUsableAsSpareForArray(PhysicalDevice* drive, Array* array, uint8_t* out) {
    if (!drive || !array)
        return -1;
    uint8_t redundant = 0, available = 0;
    int status = array->isRedundant(&redundant);
    if (status != 0)
        return status;
    if (!redundant) {
        *out = 0;
        return 0;
    }
    status = drive->isAvailableForConfig(&available);
    if (status != 0)
        return status;
    if (!available) {
        *out = 0;
        return 0;
    }
    PdList* drives = nullptr;
    status = array->getDrives(&drives);
    if (status != 0)
        return status;
    if (!isDriveMixAllowedWithList(drive, drives)) {
        *out = 0;
        return 0;
    }
    uint64_t size = 0, smallest = 0;
    status = drive->getCoercedSize(&size);
    if (status == 0)
        status = array->getSmallestDriveSize(&smallest);
    if (status != 0)
        return status;
    *out = size >= smallest ? 1 : 0;
    return 0;
}

// Always returns 0, and the verdict is only in out, which starts at 0. An online member may be
// replaced by a candidate at least as large that is unconfigured good, or is a hot spare that is
// global or dedicated to this array. An unconfigured-good or hot-spare member may take over from
// an online candidate no larger than itself when copy-back may start.
int SnapShotRaidManager::canReplaceDrive(PhysicalDevice* member, PhysicalDevice* candidate, uint8_t* out) {
    *out = 0;
    Array* array = nullptr;
    PdList* drives = nullptr;
    if (!member || !candidate || member->getArray(&array) != 0 || !array || array->getDrives(&drives) != 0 || !drives ||
        !isDriveMixAllowedWithList(candidate, drives))
        return 0;
    uint16_t memberState = 0, candidateState = 0;
    uint64_t memberSize = 0, candidateSize = 0;
    // These reads are unchecked, so a failure leaves state 0 and size 0, and the case tests below
    // run on those values.
    member->getFirmwareState(&memberState);
    candidate->getFirmwareState(&candidateState);
    member->getCoercedSize(&memberSize);
    candidate->getCoercedSize(&candidateSize);
    if (memberState == pdstate::Online) {
        if (candidateSize < memberSize)
            return 0;
        if (candidateState == pdstate::UnconfiguredGood) {
            *out = 1;
        } else if (candidateState == pdstate::HotSpare) {
            ArrayList<Spare*>* global = config_ ? config_->getSpares() : nullptr;
            ArrayList<Spare*>* dedicated = nullptr;
            array->getSpares(&dedicated);
            *out = sparesHoldDrive(global, candidate) || sparesHoldDrive(dedicated, candidate) ? 1 : 0;
        }
    } else if (memberState == pdstate::UnconfiguredGood || memberState == pdstate::HotSpare) {
        if (memberSize < candidateSize)
            return 0;
        uint8_t allowed = 0;
        if (candidateState == pdstate::Online && candidate->isCopyBackStartAllowed(&allowed) == 0 && allowed)
            *out = 1;
    }
    return 0;
}

// Sets FULL only when the VD count, the adapter and its maximum were all read, and otherwise
// returns the first failing status.
int SnapShotRaidManager::vdLimitReached(bool* full) {
    uint8_t count = 0, max = 0;
    Adapter* adapter = nullptr;
    int status = getVdCount(&count);
    if (status == 0)
        status = getAdapter(&adapter);
    if (status == 0)
        status = adapter->getMaxVds(&max);
    // A controller holding more than it now allows is full as well.
    if (status == 0)
        *full = count >= max;
    return status;
}

// Checks the VD limit first and then looks for one available unconfigured drive. If one is found,
// the data source has the final say. someDriveNotPiEligible reflects only the drives checked up to
// and including the first available one.
int SnapShotRaidManager::canCreateVdOnDrives(uint8_t* out, uint8_t* someDriveNotPiEligible) {
    *someDriveNotPiEligible = 0;
    bool full = false;
    int status = vdLimitReached(&full);
    if (status != 0)
        return status;
    if (full) {
        *out = 0;
        return kFwStatusLdLimit;
    }
    PdList* drives = nullptr;
    status = getUnconfiguredDrives(&drives);
    if (status != 0)
        return status;
    bool any = false;
    for (unsigned char i = 0; drives && i < drives->getCount() && !any; ++i) {
        uint8_t available = 0, eligible = 1;
        status = drives->get(i)->isAvailableForConfig(&available);
        if (status != 0)
            return status;
        if (drives->get(i)->isPiEligible(&eligible) == 0 && eligible == 0)
            *someDriveNotPiEligible = 1;
        any = available == 1;
    }
    if (!any) {
        *out = 0;
        // No unconfigured drive is available (or the list is empty): 11, with out 0.
        return 11;
    }
    return getData()->isNewVdAllowed(out);
}

// Refuses when the VD limit is reached, any member of the group is rebuilding (28), an array has
// no virtual disk or cannot list them (3), or an array is at its own VD maximum. Otherwise the
// data source decides.
int SnapShotRaidManager::canCreateVdOnDiskGroup(DiskGroup* group, uint8_t* out) {
    bool full = false;
    int status = vdLimitReached(&full);
    if (status != 0)
        return status;
    if (full) {
        *out = 0;
        TesError::setLastStatus(kLastStatusLdLimit);
        return kFwStatusLdLimit;
    }
    ArrayList<Array*>* arrays = nullptr;
    if (!group)
        return -1;
    status = group->getArrays(&arrays);
    if (status != 0)
        return status;
    for (unsigned char i = 0; i < arrays->getCount(); ++i) {
        Array* array = arrays->get(i);
        PdList* drives = nullptr;
        if (array && array->getDrives(&drives) == 0) {
            for (unsigned char d = 0; d < drives->getCount(); ++d) {
                uint16_t state = 0;
                if (drives->get(d)->getFirmwareState(&state) == 0 && state == pdstate::Rebuild)
                    return 28;
            }
        }
        ArrayList<VirtualDisk*>* vds = nullptr;
        if (!array || array->getVirtualDisks(&vds) != 0 || vds->getCount() == 0) {
            *out = 0;
            return 3;
        }
        uint8_t perArray = 0;
        if (array->getMaxVdsPerArray(&perArray) == 0 && vds->getCount() >= perArray) {
            *out = 0;
            TesError::setLastStatus(kLastStatusLdLimit);
            return kFwStatusLdLimit;
        }
        // The free segments are read only to prove they can be. They are released at once, and a
        // failed read is returned.
        SegmentList* free = nullptr;
        status = array->getFreeSegments(&free);
        if (status != 0)
            return status;
        deleteSegments(free);
    }
    return getData()->isNewVdOnDiskGroupAllowed(group, out);
}

// Checks that span lists describe either all-new drives (out null) or exactly the arrays of one
// existing disk group (out that group). Codes: 6 for a null span list or span, 7 for an empty one,
// 3 for unequal widths, so spans of 2, 2 and 3 drives stop at the third. 1 is returned when
// availability is mixed.
int SnapShotRaidManager::checkSpans(SpanDriveLists* spans, DiskGroup** out) {
    if (!spans)
        return 6;
    if (spans->getCount() == 0)
        return 7;
    unsigned char width = 0;
    for (unsigned char s = 0; s < spans->getCount(); ++s) {
        PdList* span = spans->get(s);
        if (!span)
            return 6;
        if (span->getCount() == 0)
            return 7;
        if (s == 0)
            width = span->getCount();
        else if (span->getCount() != width)
            return 3;
    }
    // The first drive's availability sets the mode every other drive must share. Its read is
    // unchecked and leaves 0 when it fails.
    uint8_t firstAvailable = 0;
    spans->get(0)->get(0)->isAvailableForConfig(&firstAvailable);
    if (!firstAvailable) {
        uint16_t state = 0;
        if (spans->get(0)->get(0)->getFirmwareState(&state) != 0)
            return 2;
    }
    for (unsigned char s = 0; s < spans->getCount(); ++s) {
        for (unsigned char d = 0; d < spans->get(s)->getCount(); ++d) {
            uint8_t available = 0;
            spans->get(s)->get(d)->isAvailableForConfig(&available);
            if ((available != 0) != (firstAvailable != 0))
                return 1;
        }
    }
    if (firstAvailable) {
        *out = nullptr;
        return 0;
    }
    bool tolerant = false;
    Array* array = nullptr;
    // In the existing-group case each span must name its array's members exactly, matched by
    // pointer or by enclosure and slot, or 5 is returned. An array tolerated for a missing member
    // skips this test.
    for (unsigned char s = 0; s < spans->getCount(); ++s) {
        PdList* span = spans->get(s);
        array = nullptr;
        PdList* members = nullptr;
        if (span->get(0)->getArray(&array) != 0 || !array || array->getDrives(&members) != 0)
            return 2;
        for (unsigned char d = 0; d < members->getCount(); ++d) {
            uint16_t id = 0;
            if (members->get(d)->getDeviceId(&id) == 0 && id != 0xFFFF)
                continue;
            // A missing member of an array whose virtual disk is not optimal: the array may
            // legitimately not match the span any more.
            ArrayList<VirtualDisk*>* vds = nullptr;
            uint8_t state = 3;
            if (array->getVirtualDisks(&vds) == 0 && vds->getCount() > 0 && vds->get(0)->getState(&state) == 0 &&
                state != 3)
                tolerant = true;
        }
        // tolerant is never reset inside the loop, so once set it also skips the member test for
        // every later span.
        if (tolerant)
            continue;
        if (members->getCount() != span->getCount())
            return 5;
        for (unsigned char d = 0; d < members->getCount(); ++d) {
            if (!contains(span, members->get(d))) {
                uint16_t enclosure = 0;
                uint8_t slot = 0;
                members->get(d)->getEnclosureDeviceId(&enclosure);
                members->get(d)->getSlotNumber(&slot);
                bool found = false;
                for (unsigned char k = 0; k < span->getCount() && !found; ++k) {
                    uint16_t e = 0;
                    uint8_t sl = 0;
                    found = span->get(k)->getEnclosureDeviceId(&e) == 0 && span->get(k)->getSlotNumber(&sl) == 0 &&
                            e == enclosure && sl == slot;
                }
                if (!found)
                    return 5;
            }
        }
    }
    // The disk group comes from the array of the last span checked.
    DiskGroup* group = nullptr;
    if (!array || array->getDiskGroup(&group) != 0)
        return 8;
    ArrayList<Array*>* groupArrays = nullptr;
    if (group->getArrays(&groupArrays) != 0 || groupArrays->getCount() == 0)
        return 9;
    // The group must have as many arrays as there are spans (10), and each of its arrays must be
    // the array of some span's first drive.
    if (groupArrays->getCount() != spans->getCount())
        return 10;
    for (unsigned char a = 0; a < groupArrays->getCount(); ++a) {
        if (!groupArrays->get(a))
            return 9;
        bool matched = false;
        for (unsigned char s = 0; s < spans->getCount() && !matched; ++s) {
            Array* spanArray = nullptr;
            DiskGroup* spanGroup = nullptr;
            if (spans->get(s)->get(0)->getArray(&spanArray) != 0 || !spanArray)
                return 9;
            if (spanArray->getDiskGroup(&spanGroup) != 0)
                return 8;
            matched = spanGroup == group && spanArray == groupArrays->get(a);
        }
        if (!matched)
            return 10;
    }
    // Every array is compared with the first for identical free segments, and the first non-zero
    // code is returned as it stands.
    for (unsigned char a = 1; a < groupArrays->getCount(); ++a) {
        int code = groupArrays->get(0)->hasSameFreeSegments(groupArrays->get(a));
        if (code != 0)
            return code;
    }
    *out = group;
    return 0;
}

int SnapShotRaidManager::getLastFirmwareStatus() {
    // Only a pending firmware status has a code to hand up: its low byte.
    uint32_t status = takeLastFirmwareStatus();
    // The stored status is taken, so a second call without a new failure gives 0.
    return isPendingFirmwareStatus(status) ? static_cast<int>(status & 0xFF) : 0;
}

// Swaps the configuration without freeing either one, so the caller owns the returned pointer.
// configStatus_ is left as it was.
RmCfg* SnapShotRaidManager::exchangeConfig(RmCfg* config) {
    RmCfg* previous = config_;
    config_ = config;
    return previous;
}

// On success config_ is replaced by the parsed configuration. On failure config_ is left as it
// was.
int SnapShotRaidManager::loadConfigFromBuffer(uint8_t* blob, uint32_t length) {
    RmCfg* parsed = nullptr;
    int status = getData()->parseConfig(blob, length, &parsed);
    if (status == 0)
        config_ = parsed;
    return status;
}

int SnapShotRaidManager::loadConfigFromBuffer(uint8_t* blob) {
    // The caller vouches that the buffer holds the size its own header names.
    return blob ? loadConfigFromBuffer(blob, u32At(blob, 0)) : -1;
}
