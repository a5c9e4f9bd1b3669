// Building one new logical drive for -CfgLdAdd and -CfgSpanAdd: on the unconfigured drives the
// command named, or in a free segment of the disk group they form.
#include "CpMgmt/CmdPro/ld/LdAddCp.h"

#include "raid/adapter/Adapter.h"
#include "raid/manager/Array.h"
#include "CpController.h"
#include "raid/manager/DiskGroup.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "CpMgmt/CmdPro/common/DriveSpinUp.h"
#include "ParsedObjectsLdCfg.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/manager/RaidManager.h"
#include "raid/ld/UnConfiguredVd.h"
#include "raid/ld/VirtualDisk.h"
#include "core/CtMessage.h"
#include "core/FirmwareStatusTexts.h"
#include "core/MessageCatalog.h"

#include <memory>
#include <stdio.h>

namespace {

// Catalog message ids for CtMessage::print: the first follows every refusal of a drive the build
// will not take, the second a free-space encryption that differs from the disk group's.
const unsigned int MSG_DRIVE_NOT_SUITABLE = 0x35052;
const unsigned int MSG_ENCRYPTION_MISMATCH = 0x35088;

// The result the span check gives a drive without the attributes the command needs.
const int kDriveNotSuitable = 38;

// One log line per builder, handed to refuseUnreadDefaults and applyPowerSavingPolicy, so the two
// builders log under distinct lines.
const int kLogLineCreateVd = 1039;
const int kLogLineCreateMoreVds = 1340;

// kPiEnabled is what setPiEnabled gets when the command asks for PI (0 otherwise); the encryption
// codes are those getEncryption yields; kNotGiven marks both "no AFTERLD" and an encryption that
// was not typed.
const uint8_t kPiEnabled = 8;
const uint8_t kEncryptionFde = 1;
const uint8_t kEncryptionSecure = 3;
const uint8_t kNotGiven = 0xFF;

// Linear search of the model's level codes; a null list holds no level, so the callers refuse with
// refuseLevel rather than failing on it.
bool hasLevel(ArrayList<unsigned char>* levels, uint8_t code) {
    for (unsigned char i = 0; levels && i < levels->getCount(); ++i)
        if (levels->get(i) == code)
            return true;
    return false;
}

// Secure encryption is FDE as far as the drives are concerned.
uint8_t driveEncryption(uint8_t encryption) { return encryption == kEncryptionSecure ? kEncryptionFde : encryption; }

// Segment lists are released through ConfigurationCp::freeSpaceSegments, not delete, so every
// early return in createMoreVds frees both lists it reads.
struct SegmentsDeleter {
    void operator()(SegmentList* list) const { ConfigurationCp::freeSpaceSegments(list); }
};
typedef std::unique_ptr<SegmentList, SegmentsDeleter> OwnedSegments;

// Without a target, the first free segment; with one, the segment right behind the logical drive
// AFTERLD when it is free. Null when there is none.
ArraySpaceInfo* chooseSegment(SegmentList* segments, uint8_t afterLd) {
    // Segments are walked in list order. Example with [LD 2, free, LD 5]: AFTERLD 0xFF gives the
    // free one at index 1; AFTERLD 2 gives index 1 as well; AFTERLD 5 gives null, since nothing
    // follows it; AFTERLD 7 matches nothing and also gives null.
    for (unsigned char i = 0; i < segments->getCount(); ++i) {
        ArraySpaceInfo* segment = segments->get(i);
        if (afterLd == kNotGiven) {
            if (!segment->getVirtualDisk())
                return segment;
        } else if (segment->getVirtualDisk() && segment->getVirtualDisk()->getTargetId() == afterLd) {
            // The neighbour is read only when it exists; a matching logical drive whose successor
            // is another logical drive ends the search with null, and no later free segment is
            // tried.
            ArraySpaceInfo* next = i + 1 < segments->getCount() ? segments->get(static_cast<unsigned char>(i + 1))
                                                                : nullptr;
            return next && !next->getVirtualDisk() ? next : nullptr;
        }
    }
    return nullptr;
}

// 30, after the reason: the RAID level typed, then WHY.
int refuseLevel(uint8_t typedLevel, const char* why) {
    // The fixed buffer lets snprintf cut an over-long reason short; 30 is the same result LdAutoCp
    // gives when a spanned level lacks a second array.
    char reason[96];
    snprintf(reason, sizeof reason, "RAID %d %s.\n", typedLevel, why);
    CtMessage::print(MSG_TEXT, reason);
    return 30;
}

} // namespace

// Used when the model cannot build its new-object template; the reason is reported under LOGLINE,
// then describedFailure turns -1 into the described firmware refusal.
int LdAddCp::refuseUnreadDefaults(int logLine) {
    reportDefaultsUnread(0, logLine);
    return describedFailure(-1);
}

void LdAddCp::sayWhyNotTaken(UnCfgdVdOnFreshPd* vd, PhysicalDevice* drive, ArrayList<PhysicalDevice*>* taken,
                             uint8_t typedLevel) {
    // Place and kind are read once for all three messages. The drive-mix policy is tried against
    // each drive already taken, in order, and only the first conflict is named; with none,
    // eligibility decides; a drive that passes both is one canAddDriveToSpan refused, and the
    // message stays generic.
    const string place = drivePlace(drive);
    const string kind = driveKind(drive);
    for (unsigned char i = 0; taken && i < taken->getCount(); ++i)
        if (raidManager->isDriveMixAllowed(drive, taken->get(i)) != 1) {
            refuseCreation(0, "Physical Drive at %s, a %s, may not share an array with the %s at %s.", place.c_str(),
                           kind.c_str(), driveKind(taken->get(i)).c_str(), drivePlace(taken->get(i)).c_str());
            return;
        }
    if (!vd->isDriveEligible(drive))
        refuseCreation(0, "Physical Drive at %s, a %s, has too few free drives it may be mixed with for RAID %d.",
                       place.c_str(), kind.c_str(), typedLevel);
    else
        refuseCreation(0, "Physical Drive at %s cannot be added to its array.", place.c_str());
}

// A nonzero result stops createVd before any strip, policy or size is set.
int LdAddCp::spinUpDrives(ArrayList<ArrayList<PhysicalDevice*>*>* spans) {
    return spinUpListedDrives(raidManager, spans);
}

int LdAddCp::createVd(CpController* context, CfgAddParsedObject* po, VdIdTgo** id) {
    // Clears the remembered failing request so nameFailedStep can only name a step of this build.
    raidManager->forgetFailedStep();
    Adapter* adapter = nullptr;
    if (!po || raidManager->getAdapter(&adapter) != 0 || !adapter)
        return -1;
    ArrayList<unsigned char>* adapterLevels = nullptr;
    int status = adapter->getSupportedRaidLevels(&adapterLevels);
    // The level list becomes this method's to free, and is released on every return, including the
    // failed-read one just below.
    std::unique_ptr<ArrayList<unsigned char>> ownedAdapterLevels(adapterLevels);
    if (status != 0)
        return status;
    // The adapter's PI support is judged before any drive is looked at.
    status = checkPiSupport(adapter, po->isEnblPI());
    if (status != 0)
        return status;
    // The typed level is turned into the model's code, since both level lists hold codes and not
    // typed numbers.
    const uint8_t level = raidLevelCode(po->raidLevel);
    if (!adapterLevels || !hasLevel(adapterLevels, level))
        return refuseLevel(po->raidLevel, "is not supported by the adapter");
    // Every span is sized by the first list; spanDrives must already hold at least one list, as
    // built by collectSpanDrives or LdAutoCp::splitIntoSpans.
    const unsigned char drivesPerSpan = spanDrives->get(0)->getCount();
    std::unique_ptr<UnCfgdVdOnFreshPd> vd(createUnCfgdVdOnFreshPd(context->getController()));
    // Without the adapter's defaults there is nothing sound to build on.
    if (!vd)
        return refuseUnreadDefaults(kLogLineCreateVd);
    ArrayList<PhysicalDevice*>* candidates = nullptr;
    vd->getCandidateDrives(&candidates);
    ArrayList<unsigned char>* creatable = nullptr;
    status = vd->getCreatableRaidLevels(&creatable);
    std::unique_ptr<ArrayList<unsigned char>> ownedCreatable(creatable);
    // -1 from the creatable-level read is let through; the list check that follows then decides.
    if (status != 0 && status != -1)
        return status;
    if (!creatable || !hasLevel(creatable, level))
        return refuseLevel(po->raidLevel, "cannot be made on the drives given");
    // The level is set first because the per-span drive limits below are read for that level.
    status = setNewVdLevel(vd.get(), level, adapterNumberOf(context));
    if (status != 0)
        return status;
    uint8_t minDrives = 0;
    uint8_t maxDrives = 0;
    adapter->getMinDrivesPerSpan(&minDrives, level);
    adapter->getMaxDrivesPerSpan(&maxDrives, level);
    // A span outside the adapter's limits for the level is refused with 3: for example, with
    // limits of 3 to 32, a span of 2 drives is refused.
    if (drivesPerSpan < minDrives || drivesPerSpan > maxDrives)
        return refuseCreation(3, "RAID %d takes %d to %d drives in each array; %d given.", po->raidLevel, minDrives,
                              maxDrives, drivesPerSpan);
    vd->setDrivesPerSpan(drivesPerSpan);
    // The model reads its spans through this pointer; the lists are freed after the add and the
    // pointer cleared, so vd no longer refers to them.
    ArrayList<ArrayList<PhysicalDevice*>*>* spans = new ArrayList<ArrayList<PhysicalDevice*>*>(4);
    if (!spans)
        return -1;
    *vd->getSpans() = spans;
    uint8_t encryption = 0;
    getEncryption(po, &encryption);
    // Secure encryption counts as FDE, so a secured drive passes the check below under either
    // code.
    encryption = driveEncryption(encryption);
    int result = 0;
    // result ends the outer loop too, because each break leaves only the inner loop.
    for (unsigned char s = 0; s < spanDrives->getCount() && result == 0; ++s) {
        ArrayList<PhysicalDevice*>* typed = spanDrives->get(s);
        ArrayList<PhysicalDevice*>* taken = new ArrayList<PhysicalDevice*>(4);
        if (!taken || !spans->add(taken)) {
            delete taken;
            result = -1;
            break;
        }
        // The first drive of each span sets the reference, so sector sizes are compared within a
        // span only.
        uint16_t reference = 0;
        for (unsigned char d = 0; d < typed->getCount() && result == 0; ++d) {
            PhysicalDevice* drive = typed->get(d);
            uint8_t secured = 0;
            uint16_t sectorSize = 0;
            drive->isSecured(&secured);
            drive->getSectorSize(&sectorSize);
            if (d == 0)
                reference = sectorSize;
            if (sectorSize != reference) {
                CtMessage::print(MSG_TEXT, "Cannot create configuration with disks of different block size.");
                result = -1;
                break;
            }
            // A failed PI read gives 1 with no message of its own; an ineligible drive gets a
            // named refusal.
            if (po->isEnblPI()) {
                uint8_t eligible = 0;
                if (drive->isPiEligible(&eligible) != 0) {
                    result = 1;
                    break;
                }
                // A drive without protection information would leave the logical drive short
                // of the drives the command named.
                if (!eligible) {
                    refuseCreation(0, "Physical Drive at %s does not support PI.", drivePlace(drive).c_str());
                    CtMessage::print(MSG_DRIVE_NOT_SUITABLE);
                    result = kDriveNotSuitable;
                    break;
                }
            }
            // A drive the model will not take (in use, or of a class the drive-mix policy keeps
            // apart from the others) refuses the whole build: a logical drive on fewer drives
            // than named would be another logical drive than the one asked for.
            if (!vd->isDriveEligible(drive) || !vd->canAddDriveToSpan(drive)) {
                sayWhyNotTaken(vd.get(), drive, taken, po->raidLevel);
                CtMessage::print(MSG_DRIVE_NOT_SUITABLE);
                result = kDriveNotSuitable;
                break;
            }
            // A secured drive is used only when the encryption is FDE or secure, or the command
            // forces it.
            if (secured && encryption != kEncryptionFde && !po->force) {
                CtMessage::print(MSG_SECURED_DRIVE);
                result = -1;
                break;
            }
            // A failed append stops the build with -1, with no message.
            if (!taken->add(drive))
                result = -1;
        }
    }
    // The model refuses these without saying why; they are asked only once every drive has passed
    // the checks above, so that a drive that may not be used is refused as such.
    if (result == 0)
        result = refuseRepeatedDrive(spanDrives, -1);
    // RAID 1 and 10 need an even count in each array: 3 drives per span is refused with 3.
    if (result == 0 && (po->raidLevel == 1 || po->raidLevel == 10) && drivesPerSpan % 2 != 0)
        result = refuseCreation(3, "RAID %d takes an even number of drives in each array; %d given.", po->raidLevel,
                                drivesPerSpan);
    uint8_t maxSpans = 0;
    // When the span limit cannot be read, the count is not checked here and the add decides.
    if (result == 0 && adapter->getMaxSpans(&maxSpans, level) == 0 && spanDrives->getCount() > maxSpans)
        result = refuseCreation(-1, "RAID %d takes at most %d arrays; %d given.", po->raidLevel, maxSpans,
                                spanDrives->getCount());
    // Drives are spun up only once every check has passed, so a refused build leaves them as they
    // were.
    if (result == 0)
        result = spinUpDrives(spanDrives);
    if (result == 0) {
        // The sector size passed on is that of the first drive of the last span; the spans were
        // checked against one size each.
        ArrayList<PhysicalDevice*>* last = spans->getCount() > 0
                                               ? spans->get(static_cast<unsigned char>(spans->getCount() - 1))
                                               : nullptr;
        uint16_t sectorSize = 0;
        if (last && last->getCount() > 0)
            last->get(0)->getSectorSize(&sectorSize);
        // The secured state is set only when encryption was typed; otherwise the model's default
        // stands.
        if (po->encryption != kNotGiven)
            vd->setSecured(encryption);
        // A build on fresh drives always takes the first size typed.
        result = applyStripPoliciesAndSize(context, po, vd.get(), sectorSize, 0);
    }
    if (result == 0)
        result = applyPowerSavingPolicy(vd.get(), po->getPowerPolicy(), kLogLineCreateVd);
    if (result == 0) {
        vd->setPiEnabled(po->isEnblPI() ? kPiEnabled : 0);
        // kOsStepFailed from the add still means the logical drive exists, so it goes on to
        // reportCreated like a success.
        result = raidManager->addVdOnDrives(vd.get());
    }
    deleteSpanLists(spans);
    *vd->getSpans() = nullptr;
    // Any other failure means nothing was made; the id the model may hold is freed and never
    // handed out.
    if (result != 0 && result != kOsStepFailed)
        return discardId(vd.get(), result);
    return reportCreated(context, po, result, vd.get(), id);
}

int LdAddCp::createMoreVds(CpController* context, CfgAddParsedObject* po, DiskGroup* group, VdIdTgo** id, uint8_t index,
                           uint8_t afterLd) {
    // Cleared for the same reason as in createVd: a previous build's failing step must not be
    // named.
    raidManager->forgetFailedStep();
    if (!po)
        return -1;
    ArrayList<Array*>* arrays = nullptr;
    int status = group->getArrays(&arrays);
    if (status != 0)
        return status;
    if (!arrays)
        return 3;
    // The free space is read from the group's first array only.
    Array* first = arrays->getCount() > 0 ? arrays->get(0) : nullptr;
    if (!first)
        return -1;
    SegmentList* listed = nullptr;
    status = first->getSpaceSegments(&listed);
    if (status != 0)
        return status;
    OwnedSegments segments(listed);
    if (!segments)
        return 3;
    ArraySpaceInfo* chosen = chooseSegment(segments.get(), afterLd);
    // Distinct messages for "no space behind AFTERLD" and "no free space at all"; both give 3.
    if (!chosen && afterLd != kNotGiven)
        return refuseCreation(3, "There is no free space right after Virtual Drive %d.", afterLd);
    if (!chosen)
        return refuseCreation(3, "There is no free space left on the drives given.");
    std::unique_ptr<UnCfgdVdOnFreeSpOnPd> vd(createUnCfgdVdOnFreeSpOnPd(context->getController(), group));
    // Without the adapter's defaults there is nothing sound to build on.
    if (!vd)
        return refuseUnreadDefaults(kLogLineCreateMoreVds);
    // The model offers only segments large enough for a logical drive; the one chosen must be one.
    listed = nullptr;
    // The chosen segment is searched for with equals among the model's own offered segments, and
    // the model's instance is used from here on.
    vd->getFreeSegments(&listed);
    OwnedSegments offered(listed);
    ArraySpaceInfo* matching = nullptr;
    for (unsigned char i = 0; offered && i < offered->getCount() && !matching; ++i)
        if (offered->get(i)->equals(chosen))
            matching = offered->get(i);
    if (!matching)
        return refuseCreation(3, "The free space chosen is too small for a Virtual Drive.");
    const uint8_t level = raidLevelCode(po->raidLevel);
    ArrayList<unsigned char>* creatable = nullptr;
    vd->getCreatableRaidLevels(&creatable);
    std::unique_ptr<ArrayList<unsigned char>> ownedCreatable(creatable);
    if (!creatable || !hasLevel(creatable, level))
        return refuseLevel(po->raidLevel, "cannot be made on the drives given");
    // Placing the segment can fail outright, or be taken and then judged invalid; both give the
    // same refusal.
    if (vd->setFreeSegment(matching) != 0 || !vd->isFreeSegmentValid())
        return refuseCreation(3, "The free space chosen cannot hold a Virtual Drive.");
    uint8_t encryption = 0;
    uint8_t secured = 0;
    getEncryption(po, &encryption);
    vd->isSecured(&secured);
    // The typed encryption must match the group's secured state: secure maps to FDE, so it matches
    // an FDE-secured group.
    if (driveEncryption(encryption) != secured) {
        CtMessage::print(MSG_ENCRYPTION_MISMATCH);
        return -1;
    }
    // In free space the power-saving rules are judged before the strip size and the size.
    status = applyPowerSavingPolicy(vd.get(), po->getPowerPolicy(), kLogLineCreateMoreVds);
    if (status != 0)
        return status;
    // The level is set after the power-saving policy here, the reverse of the fresh-drive order.
    status = setNewVdLevel(vd.get(), level, adapterNumberOf(context));
    if (status != 0)
        return status;
    vd->setPiEnabled(po->isEnblPI() ? kPiEnabled : 0);
    ArrayList<PhysicalDevice*>* drives = nullptr;
    uint16_t sectorSize = 0;
    // The sector size comes from the first drive of the first array; it stays 0 when that read
    // fails.
    if (first->getDrives(&drives) == 0 && drives && drives->getCount() > 0)
        drives->get(0)->getSectorSize(&sectorSize);
    // INDEX picks which typed size this logical drive takes.
    int result = applyStripPoliciesAndSize(context, po, vd.get(), sectorSize, index);
    if (result == 0)
        result = raidManager->addVdOnFreeSpace(vd.get());
    if (result != 0 && result != kOsStepFailed)
        return discardId(vd.get(), result);
    return reportCreated(context, po, result, vd.get(), id);
}

int LdAddCp::applyStripPoliciesAndSize(CpController* context, CfgAddParsedObject* po, UnConfiguredVd* vd,
                                       uint16_t sectorSize, unsigned char sizeIndex) {
    // 0xFF marks "no strip size typed" and is replaced below by the adapter's default.
    uint8_t stripCode = 0xFF;
    uint16_t blockSize = sectorSize;
    // getStripSizeCode may change blockSize, and the shift and the MB figure below use the value
    // it leaves.
    int status = getStripSizeCode(po, &stripCode, &blockSize);
    if (status != 0)
        return refuseCreation(status, "Strip size %d KB is not possible on drives of %d-byte sectors.",
                              static_cast<int>(po->stripSize), static_cast<int>(blockSize));
    // The shift is log2 of blockSize/512: 512 gives 0; 4096 gives 8, then 4, then 2, then 1, so 3;
    // a blockSize of 0 gives 0.
    uint8_t sectorShift = 0;
    for (uint16_t sectors = blockSize / 512; sectors > 1; sectors >>= 1)
        ++sectorShift;
    if (stripCode == 0xFF) {
        uint8_t defaultCode = 0;
        vd->getStripSize(&defaultCode);
        // The default code is lowered by the shift, for example a default of 7 on 4096-byte
        // sectors becomes 4; a default below the shift would wrap around, so it is refused.
        if (defaultCode < sectorShift)
            return refuseCreation(3, "The adapter's default strip size is too small for drives of %d-byte sectors.",
                                  static_cast<int>(blockSize));
        stripCode = static_cast<uint8_t>(defaultCode - sectorShift);
    }
    vd->setStripSize(stripCode);
    applyTypedPolicies(po, vd);
    Adapter* adapter = nullptr;
    if (raidManager->getAdapter(&adapter) != 0 || !adapter) {
        CtMessage::print(MSG_ADAPTER_UNREACHABLE, adapterNumberOf(context));
        return -1;
    }
    status = applySsdWriteCacheRule(vd);
    if (status != 0)
        return status;
    ArrayList<unsigned long long*>* sizes = po->getSizes();
    // A missing size counts as 0. The typed size is counted in 512-byte units and is scaled down
    // to drive blocks: 2048 becomes 256 on 4096-byte sectors.
    uint64_t size = sizes && sizeIndex < sizes->getCount() ? *sizes->get(sizeIndex) : 0;
    size >>= sectorShift;
    uint64_t maxSize = 0;
    status = vd->getMaxSize(&maxSize);
    if (status != 0)
        return status;
    // A size of 0 asks for the most the drives or the segment give.
    if (size == 0)
        size = maxSize;
    // Drive blocks per MB, to state the limit in MB: 256 for 4096-byte blocks, and 2048, the
    // 512-byte figure, when the size is unknown.
    const uint64_t blocksPerMb = blockSize != 0 ? (1024u * 1024u) / blockSize : 2048u;
    if (size > maxSize)
        return refuseCreation(13, "The size asked for is larger than the %llu MB the drives give.",
                              static_cast<unsigned long long>(maxSize / blocksPerMb));
    // The requested size is set first so the model can fit it; the fitted value it returns is the
    // one the add uses.
    vd->setSize(size);
    uint64_t fitted = 0;
    status = vd->getCreatableSize(&fitted);
    if (status != 0)
        return refuseCreation(13, "A Virtual Drive of the size asked for cannot be made on the drives given.");
    vd->setSize(fitted);
    return 0;
}

// Used only where the add did not succeed; the id the caller would have owned is freed here.
int LdAddCp::discardId(UnConfiguredVd* vd, int result) {
    VdIdTgo* id = nullptr;
    vd->getVdId(&id);
    delete id;
    return result;
}

// The id is handed out even when the add gave kOsStepFailed, and the created message is printed
// only on 0. A cache association that fails replaces the status with kCreatedNotAssociated; a
// missing id returns the status untouched and prints nothing.
int LdAddCp::reportCreated(CpController* context, CfgAddParsedObject* po, int status, UnConfiguredVd* vd,
                           VdIdTgo** id) {
    VdIdTgo* newId = nullptr;
    vd->getVdId(&newId);
    *id = newId;
    if (!newId)
        return status;
    const uint8_t targetId = static_cast<uint8_t>(newId->getFirmwareTargetId());
    if (status == 0)
        CtMessage::print(MSG_CREATED, adapterNumberOf(context), targetId);
    if (po->cache && associateVdWithCache(targetId, adapterNumberOf(context)) != 0)
        return kCreatedNotAssociated;
    return status;
}
