/*
 * Models a logical drive before it is created, in two forms: one placed on free space of an
 * existing disk group, and one built from unconfigured drives arranged in spans. The base class
 * holds the name, RAID level, size and policies, starting from adapter defaults read by the two
 * factory functions. It reaches the adapter through RaidManager on every call rather than keeping
 * it. NewVdSizing converts a span's drive count and per-drive blocks into data blocks and back.
 * Both forms use it in getMaxSize and normaliseSizeOnSpans, which fitSize and validateSize build
 * on. The usual order is: create, set the level, choose a segment or spans, set the size, then fit
 * and validate.
 */
#include "raid/ld/UnConfiguredVd.h"

#include "raid/adapter/Adapter.h"
#include "raid/manager/Array.h"
#include "raid/manager/DiskGroup.h"
#include "raid/pd/DriveMixPolicy.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/manager/RaidManager.h"
#include "raid/ld/VirtualDisk.h"

#include <cstring>

namespace {

// With this OEM id, setRaidLevel forces the write policy to 0.
const int32_t kOemForcingWriteBack = 2;

// These two levels mirror every block, so a span's data is half its raw capacity.
bool isMirrored(uint8_t level) { return level == kNewVdRaid1 || level == kNewVdRaid10; }

// Drives of a span that carry data, or 0 for a level without a rule or too few drives.
uint32_t dataDrives(uint8_t level, uint32_t drives) {
    // Parity levels lose one or two drives per span. For example, RAID 5 on 4 drives gives 3, and
    // RAID 6 on 2 drives gives 0, which spanData and perDriveFor treat as an error.
    switch (level) {
        case kNewVdRaid0: return drives;
        case kNewVdRaid5:
        case kNewVdRaid50: return drives > 1 ? drives - 1 : 0;
        case kNewVdRaid6:
        case kNewVdRaid60: return drives > 2 ? drives - 2 : 0;
        default: return 0;
    }
}

// Filled by readDefaults and handed to the constructors of both forms.
struct AdapterDefaults {
    uint8_t stripExponent, ioPolicy, readPolicy, writePolicy, badBbuWriteCache;
};

// The adapter's defaults for a new logical drive. A controller that reports both unequal spans
// and spanned slicing has no layout the blob can describe, so it is refused too.
int readDefaults(Controller* controller, AdapterDefaults* out) {
    // Any failing getter gives -1, and OUT may then be partly written.
    RaidManager* manager = controller ? RaidManager::getInstance(controller) : nullptr;
    Adapter* adapter = nullptr;
    if (!manager || manager->getAdapter(&adapter) != 0 || !adapter)
        return -1;
    uint8_t slicing = 0, unequal = 0;
    if (adapter->getDefaultStripSize(&out->stripExponent) != 0 || adapter->getDefaultIoPolicy(&out->ioPolicy) != 0 ||
        adapter->getDefaultReadPolicy(&out->readPolicy) != 0 ||
        adapter->getDefaultWritePolicy(&out->writePolicy) != 0 ||
        adapter->getDefaultBadBbuWriteCache(&out->badBbuWriteCache) != 0 ||
        adapter->isSpannedArraySlicingSupported(&slicing) != 0 || adapter->isSrl3Supported(&unequal) != 0)
        return -1;
    return slicing && unequal ? -1 : 0;
}

// A drive's class for counting: solid state doubles it, a non-SAS interface adds one. With
// STRICT a type other than SAS (2) or SATA (3) counts as unreadable.
bool readDriveClass(PhysicalDevice* drive, bool strict, int* out) {
    // The class is always 0 to 3, so it can index a four-entry count table. For example, SAS HDD
    // (type 2, media 0) gives 0 and SATA SSD (type 3, media nonzero) gives 3. Without STRICT, any
    // type other than 2 is counted like SATA.
    uint8_t type = 0, media = 0;
    if (!drive || drive->getPdType(&type) != 0 || drive->getMediaType(&media) != 0)
        return false;
    if (strict && type != 2 && type != 3)
        return false;
    *out = 2 * (media != 0 ? 1 : 0) + (type == 2 ? 0 : 1);
    return true;
}

uint64_t smaller(uint64_t a, uint64_t b) { return a < b ? a : b; }

} // namespace

namespace NewVdSizing {

// ANDing a block count with the mask rounds it down to a whole strip. For example, exponent 7
// turns 1000 into 896. Exponents of 64 or more give 0 instead of an undefined shift.
uint64_t stripMask(uint8_t stripExponent) {
    return stripExponent >= 64 ? 0 : ~static_cast<uint64_t>(0) << stripExponent;
}

// The check keeps drives × perDrive from overflowing. For example, RAID 5 on 4 drives of 1000
// blocks gives 3000, and RAID 1 on 2 drives gives 1000. A mirrored span with an odd drive count
// rounds down.
int spanData(uint8_t level, uint32_t drives, uint64_t perDrive, uint64_t* out) {
    if (drives == 0 || perDrive > ~static_cast<uint64_t>(0) / drives)
        return -1;
    if (isMirrored(level)) {
        *out = drives * perDrive / 2;
        return 0;
    }
    uint32_t data = dataDrives(level, drives);
    if (data == 0)
        return -1;
    *out = data * perDrive;
    return 0;
}

// The inverse of spanData, rounding down. For example, RAID 6 on 6 drives with 4000 data blocks
// gives 1000 per drive, and RAID 10 on 4 drives with 2000 gives 2 × 2000 / 4 = 1000.
int perDriveFor(uint8_t level, uint32_t drives, uint64_t spanDataSize, uint64_t* out) {
    if (drives == 0)
        return -1;
    if (isMirrored(level)) {
        if (spanDataSize > ~static_cast<uint64_t>(0) / 2)
            return -1;
        *out = 2 * spanDataSize / drives;
        return 0;
    }
    uint32_t data = dataDrives(level, drives);
    if (data == 0)
        return -1;
    *out = spanDataSize / data;
    return 0;
}

} // namespace NewVdSizing

// ---------------------------------------------------------------------------------------------
// UnConfiguredVd

UnConfiguredVd::UnConfiguredVd(Controller* controller, uint8_t stripExponent, uint8_t ioPolicy, uint8_t writePolicy,
                               uint8_t readPolicy, uint8_t cachedBadBbu)
    : controller_(controller), size_(0), raidLevel_(kNewVdRaidUnset), stripExponent_(stripExponent), piEnabled_(0),
      ioPolicy_(ioPolicy), readPolicy_(readPolicy), writePolicy_(writePolicy), cachedBadBbu_(cachedBadBbu),
      diskCachePolicy_(0), vdId_(nullptr), secured_(0), powerSavingPolicy_(0), sscd_(0) {
    // The disk cache policy is read now. If that fails, the flag makes setRaidLevel try again, and
    // a second failure makes setRaidLevel fail.
    memset(name_, 0, sizeof name_);
    RaidManager* manager = nullptr;
    Adapter* adapter = nullptr;
    uint8_t policy = 0;
    if (reachAdapter(&manager, &adapter) == 0 && adapter->getDefaultDiskCachePolicy(&policy) == 0)
        diskCachePolicy_ = policy;
    else
        diskCachePolicyUnread_ = true;
}

// The outputs are written only on success. A failing status from getAdapter is passed through as
// it is, and a missing manager or adapter gives -1.
int UnConfiguredVd::reachAdapter(RaidManager** manager, Adapter** adapter) {
    RaidManager* m = controller_ ? RaidManager::getInstance(controller_) : nullptr;
    if (!m)
        return -1;
    Adapter* a = nullptr;
    int status = m->getAdapter(&a);
    if (status != 0)
        return status;
    if (!a)
        return -1;
    *manager = m;
    *adapter = a;
    return 0;
}

// The name must leave room for a terminating zero. A longer name is rejected and the old name is
// kept. Zeroing first clears any tail left by a longer previous name.
int UnConfiguredVd::setName(const char* name) {
    if (!name || strlen(name) > sizeof name_ - 1)
        return -1;
    memset(name_, 0, sizeof name_);
    memcpy(name_, name, strlen(name));
    return 0;
}

int UnConfiguredVd::setRaidLevel(uint8_t level) {
    // The level is stored before the adapter is reached, so it stays set even when this call then
    // fails.
    raidLevel_ = level;
    RaidManager* manager = nullptr;
    Adapter* adapter = nullptr;
    int32_t oemId = 0;
    // The OEM id decides the write policy: one that cannot be read is the answer, not a guess.
    int status = reachAdapter(&manager, &adapter);
    if (status == 0)
        status = adapter->getOemId(&oemId);
    if (status != 0)
        return status;
    if (oemId == kOemForcingWriteBack)
        writePolicy_ = 0;
    if (diskCachePolicyUnread_) {
        uint8_t policy = 0;
        status = adapter->getDefaultDiskCachePolicy(&policy);
        if (status != 0)
            return status;
        diskCachePolicy_ = policy;
        diskCachePolicyUnread_ = false;
    }
    return 0;
}

// A null id is rejected and the previous one is kept.
int UnConfiguredVd::setVdId(VdIdTgo* id) {
    if (!id)
        return -1;
    vdId_ = id;
    return 0;
}

int UnConfiguredVd::getStripMask(uint64_t* out) const {
    *out = NewVdSizing::stripMask(stripExponent_);
    return 0;
}

// A size equal to the maximum is kept exactly. Any other size is recomputed on the spans, which
// rounds each drive's share down to a strip. Both the size and the level must be set first.
int UnConfiguredVd::fitSize(uint64_t* out) {
    if (size_ == 0 || raidLevel_ == kNewVdRaidUnset)
        return -1;
    uint64_t maximum = 0;
    if (getMaxSize(&maximum) == 0 && size_ == maximum) {
        *out = size_;
        return 0;
    }
    return normaliseSizeOnSpans(size_, out);
}

// VALID stays 0 on every early return. The size must already be its own fitted value, so callers
// fit the size before validating it. The free-space form passes true, so a spanned level there
// needs slicing support even at the maximum size.
int UnConfiguredVd::validateSize(uint8_t* valid, bool alwaysSliced) {
    *valid = 0;
    uint64_t maximum = 0, fitted = 0;
    int status = getMaxSize(&maximum);
    if (status != 0)
        return status;
    if (size_ == 0 || size_ > maximum)
        return -1;
    status = fitSize(&fitted);
    if (status != 0)
        return status;
    if (fitted != size_)
        return -1;
    RaidManager* manager = nullptr;
    Adapter* adapter = nullptr;
    status = reachAdapter(&manager, &adapter);
    if (status != 0)
        return status;
    if (adapter->isSpannedRaidLevel(raidLevel_) == 1 && (alwaysSliced || size_ < maximum)) {
        uint8_t slicing = 0;
        status = adapter->isSpannedArraySlicingSupported(&slicing);
        if (status != 0)
            return status;
        // Without slicing a spanned logical drive must take all of its drives.
        if (slicing == 0)
            return -1;
    }
    *valid = 1;
    return 0;
}

// Each generated method forwards to the adapter method of the same name, with the status of
// reachAdapter taking precedence.
#define UNCONFIGURED_VD_ADAPTER_LIST(NAME)                                                                             \
    int UnConfiguredVd::NAME(ArrayList<unsigned char>** out) {                                                         \
        RaidManager* manager = nullptr;                                                                                \
        Adapter* adapter = nullptr;                                                                                    \
        int status = reachAdapter(&manager, &adapter);                                                                 \
        return status != 0 ? status : adapter->NAME(out);                                                              \
    }
UNCONFIGURED_VD_ADAPTER_LIST(getSupportedStripSizes)
UNCONFIGURED_VD_ADAPTER_LIST(getSupportedWritePolicies)
UNCONFIGURED_VD_ADAPTER_LIST(getSupportedReadPolicies)
UNCONFIGURED_VD_ADAPTER_LIST(getSupportedIoPolicies)
#undef UNCONFIGURED_VD_ADAPTER_LIST

// ---------------------------------------------------------------------------------------------
// On free space

UnCfgdVdOnFreeSpOnPd::UnCfgdVdOnFreeSpOnPd(Controller* controller, DiskGroup* group, uint8_t stripExponent,
                                           uint8_t ioPolicy, uint8_t writePolicy, uint8_t readPolicy,
                                           uint8_t cachedBadBbu)
    : UnConfiguredVd(controller, stripExponent, ioPolicy, writePolicy, readPolicy, cachedBadBbu), diskGroup_(group),
      segment_(nullptr) {}

// The drive count of the first array stands for every array. The empty-list check is what keeps
// getMaxSize from dividing by a zero array count.
int UnCfgdVdOnFreeSpOnPd::layout(ArrayList<Array*>** arrays, uint32_t* drives) {
    ArrayList<Array*>* list = nullptr;
    if (!diskGroup_ || diskGroup_->getArrays(&list) != 0 || !list || list->getCount() == 0 || !list->get(0))
        return -1;
    ArrayList<PhysicalDevice*>* members = nullptr;
    int status = list->get(0)->getDrives(&members);
    if (status != 0)
        return status;
    *arrays = list;
    *drives = members ? members->getCount() : 0;
    return 0;
}

// Takes the level of the first logical drive in the first array, which must be homogeneous. A span
// depth of 1 picks the single-span form, and any other depth picks the spanned one. For example,
// level 5 with depth 2 gives RAID 50.
int UnCfgdVdOnFreeSpOnPd::groupLevel(uint8_t* out) {
    ArrayList<Array*>* arrays = nullptr;
    if (!diskGroup_ || diskGroup_->getArrays(&arrays) != 0 || !arrays || !arrays->get(0) ||
        arrays->get(0)->isHomogeneous() != 1)
        return -1;
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (arrays->get(0)->getVirtualDisks(&vds) != 0 || !vds || !vds->get(0))
        return -1;
    uint8_t level = 0, depth = 0;
    int status = vds->get(0)->getRaidLevel(&level);
    if (status == 0)
        status = vds->get(0)->getSpanDepth(&depth);
    if (status != 0)
        return status;
    uint8_t found;
    switch (level) {
        case 0: found = kNewVdRaid0; break;
        case 1: found = depth == 1 ? kNewVdRaid1 : kNewVdRaid10; break;
        case 5: found = depth == 1 ? kNewVdRaid5 : kNewVdRaid50; break;
        case 6: found = depth == 1 ? kNewVdRaid6 : kNewVdRaid60; break;
        default: return -1;
    }
    *out = found;
    return 0;
}

int UnCfgdVdOnFreeSpOnPd::getSupportedRaidLevels(ArrayList<unsigned char>** out) {
    uint8_t found = 0;
    if (!out)
        return -1;
    int status = groupLevel(&found);
    if (status != 0)
        return status;
    // Free space can only take the level the group already has, so exactly one level is offered.
    ArrayList<unsigned char>* list = new ArrayList<unsigned char>(4);
    if (!list || !list->add(found)) {
        delete list;
        return -1;
    }
    // The level is assigned directly, so setRaidLevel's OEM write-policy and disk-cache steps do
    // not run here.
    raidLevel_ = found;
    *out = list;
    return 0;
}

int UnCfgdVdOnFreeSpOnPd::getFreeSegments(ArrayList<ArraySpaceInfo*>** out) {
    ArrayList<Array*>* arrays = nullptr;
    if (!out || !diskGroup_ || diskGroup_->getArrays(&arrays) != 0 || !arrays)
        return -1;
    // Only a homogeneous first array is accepted. Any other kind gives -1.
    Array* first = dynamic_cast<ArrayHmg*>(arrays->get(0));
    if (!first)
        return -1;
    SegmentList* segments = nullptr;
    int status = first->getFreeSegments(&segments);
    if (status != 0)
        return status;
    // Walks backwards so each removeAt only shifts entries already visited. Segments dropped here
    // are deleted, and the caller receives the list of what remains.
    for (unsigned char i = segments->getCount(); i > 0; --i) {
        uint64_t usable = 0;
        ArraySpaceInfo* segment = segments->get(i - 1);
        // A segment whose capacity cannot be told is no place for a logical drive either.
        if (first->getUsableCapacity(segment, &usable) != 0 || usable < kMinNewVdSize) {
            delete segment;
            segments->removeAt(i - 1);
        }
    }
    *out = segments;
    return 0;
}

// getMaxSize needs a segment, so it fails until one is set here.
int UnCfgdVdOnFreeSpOnPd::setFreeSegment(ArraySpaceInfo* segment) {
    if (!segment)
        return -1;
    segment_ = segment;
    return 0;
}

int UnCfgdVdOnFreeSpOnPd::getFreeSegment(ArraySpaceInfo** out) const {
    if (!out)
        return -1;
    *out = segment_;
    return 0;
}

// Treats the segment's size as the space on each drive and rounds it down to a strip before
// converting it to data. For example, RAID 5 with 3 drives per array, 10000 blocks and exponent 7:
// 9984 per drive gives 19968 per array, and two arrays give 39936.
int UnCfgdVdOnFreeSpOnPd::getMaxSize(uint64_t* out) {
    ArrayList<Array*>* arrays = nullptr;
    uint32_t drives = 0;
    if (!segment_ || raidLevel_ == kNewVdRaidUnset)
        return -1;
    int status = layout(&arrays, &drives);
    if (status != 0)
        return status;
    uint64_t perArray = 0;
    status = NewVdSizing::spanData(raidLevel_, drives, segment_->getSize() & NewVdSizing::stripMask(stripExponent_),
                                   &perArray);
    if (status != 0)
        return status;
    uint32_t n = arrays->getCount();
    if (perArray > ~static_cast<uint64_t>(0) / n)
        return -1;
    *out = n * perArray;
    return 0;
}

// The request is raised to the minimum and split evenly over the arrays. Each array's share goes
// to per-drive blocks, is rounded down to a strip, and comes back as data. For example, RAID 1
// over two 2-drive arrays with 5000 requested and exponent 7: 2500 per drive rounds to 2432, for a
// total of 4864. The adapter is not used, but it must be reachable.
int UnCfgdVdOnFreeSpOnPd::normaliseSizeOnSpans(uint64_t requested, uint64_t* out) {
    ArrayList<Array*>* arrays = nullptr;
    uint32_t ignored = 0;
    RaidManager* manager = nullptr;
    Adapter* adapter = nullptr;
    if (raidLevel_ == kNewVdRaidUnset || reachAdapter(&manager, &adapter) != 0)
        return -1;
    int status = layout(&arrays, &ignored);
    if (status != 0)
        return status;
    if (requested < kMinNewVdSize)
        requested = kMinNewVdSize;
    uint64_t perSpan = requested / arrays->getCount();
    uint64_t mask = NewVdSizing::stripMask(stripExponent_);
    uint64_t total = 0;
    for (unsigned char i = 0; i < arrays->getCount(); ++i) {
        ArrayList<PhysicalDevice*>* members = nullptr;
        status = arrays->get(i) ? arrays->get(i)->getDrives(&members) : -1;
        if (status != 0)
            return status;
        uint32_t d = members ? members->getCount() : 0;
        uint64_t perDrive = 0, data = 0;
        status = NewVdSizing::perDriveFor(raidLevel_, d, perSpan, &perDrive);
        if (status == 0)
            status = NewVdSizing::spanData(raidLevel_, d, perDrive & mask, &data);
        if (status != 0)
            return status;
        total += data;
    }
    *out = total;
    return 0;
}

int UnCfgdVdOnFreeSpOnPd::getFittedSize(uint64_t* out) { return fitSize(out); }

// The level chosen must match the group's own level. Otherwise -1 is returned before any size
// check.
int UnCfgdVdOnFreeSpOnPd::validate(uint8_t* valid) {
    // The arrays keep the level of the logical drives they hold.
    uint8_t level = 0;
    *valid = 0;
    int status = groupLevel(&level);
    if (status != 0)
        return status;
    return level == raidLevel_ ? validateSize(valid, true) : -1;
}

// ---------------------------------------------------------------------------------------------
// On fresh drives

UnCfgdVdOnFreshPd::UnCfgdVdOnFreshPd(Controller* controller, uint8_t stripExponent, uint8_t ioPolicy,
                                     uint8_t writePolicy, uint8_t readPolicy, uint8_t cachedBadBbu)
    : UnConfiguredVd(controller, stripExponent, ioPolicy, writePolicy, readPolicy, cachedBadBbu), drivesPerSpan_(0),
      spans_(nullptr), candidates_(nullptr), neededLevel_(kNewVdRaidUnset), neededDrives_(0) {}

// Deletes only the candidate list this object built in getCandidateDrives.
UnCfgdVdOnFreshPd::~UnCfgdVdOnFreshPd() { delete candidates_; }

// Rebuilds the list on each call and deletes the previous one, so a list returned by an earlier
// call is no longer valid afterwards.
int UnCfgdVdOnFreshPd::getCandidateDrives(ArrayList<PhysicalDevice*>** out) {
    RaidManager* manager = controller_ ? RaidManager::getInstance(controller_) : nullptr;
    if (!manager || !out)
        return -1;
    PdList* unconfigured = nullptr;
    int status = manager->getUnconfiguredDrives(&unconfigured);
    if (status != 0)
        return status;
    delete candidates_;
    candidates_ = new PdList(4);
    bool sound = candidates_ != nullptr && unconfigured != nullptr;
    // Drives not available for configuration are skipped. A null drive or a failed add discards
    // the whole list.
    for (unsigned char i = 0; sound && i < unconfigured->getCount(); ++i) {
        PhysicalDevice* drive = unconfigured->get(i);
        uint8_t available = 0;
        if (!drive) {
            sound = false;
            break;
        }
        if (drive->isAvailableForConfig(&available) == 0 && available == 1)
            sound = candidates_->add(drive);
    }
    // An empty result also clears candidates_, so later eligibility checks return 0 until a call
    // succeeds.
    if (!sound || candidates_->getCount() == 0) {
        delete candidates_;
        candidates_ = nullptr;
        return -1;
    }
    *out = candidates_;
    return 0;
}

// Counts the candidates the mix policy allows beside DRIVE's class. DRIVE itself is counted if it
// is among the candidates and compatible with itself. DRIVE must have a strict class, while
// unreadable candidates are just skipped.
uint8_t UnCfgdVdOnFreshPd::hasEnoughCompatibleCandidates(PhysicalDevice* drive) {
    RaidManager* manager = nullptr;
    Adapter* adapter = nullptr;
    int own = 0;
    if (!readDriveClass(drive, true, &own) || reachAdapter(&manager, &adapter) != 0)
        return 0;
    DriveMixPolicy* policy = DriveMixPolicy::getInstance();
    uint32_t perClass[4] = {0, 0, 0, 0};
    uint32_t compatible = 0;
    for (unsigned char i = 0; i < candidates_->getCount(); ++i) {
        int other = 0;
        if (!readDriveClass(candidates_->get(i), false, &other))
            continue;
        ++perClass[other];
        if (policy->isAllowed(own, other))
            ++compatible;
    }
    // When media may mix but interfaces within the other medium may not, the smaller interface
    // group of that medium cannot join. It is subtracted, stopping at zero. Classes from kSasSsd
    // up count as solid state.
    if (policy->isHddSsdMixAllowed()) {
        bool solidState = own >= kSasSsd;
        uint32_t taken = 0;
        if (!solidState && !policy->isSsdSasSataMixAllowed() && policy->isHddSasSataMixAllowed())
            taken = smaller(perClass[kSasSsd], perClass[kSataSsd]);
        if (solidState && !policy->isHddSasSataMixAllowed() && policy->isSsdSasSataMixAllowed())
            taken = smaller(perClass[kSasHdd], perClass[kSataHdd]);
        compatible = compatible > taken ? compatible - taken : 0;
    }
    // The required drive count, minimum spans × minimum drives per span, is cached per level and
    // read again only when the level changes or is unset.
    if (neededLevel_ != raidLevel_ || raidLevel_ == kNewVdRaidUnset) {
        uint8_t minSpans = 0, minDrives = 0;
        if (adapter->getMinSpans(&minSpans, raidLevel_) != 0 ||
            adapter->getMinDrivesPerSpan(&minDrives, raidLevel_) != 0)
            return 0;
        neededLevel_ = raidLevel_;
        neededDrives_ = static_cast<uint16_t>(minSpans * minDrives);
    }
    return compatible >= neededDrives_ ? 1 : 0;
}

// Needs candidates from getCandidateDrives first. Without them every drive is refused.
uint8_t UnCfgdVdOnFreshPd::isDriveEligible(PhysicalDevice* drive) {
    if (!candidates_ || !drive)
        return 0;
    return hasEnoughCompatibleCandidates(drive);
}

uint8_t UnCfgdVdOnFreshPd::canAddDriveToSpan(PhysicalDevice* drive) {
    if (!candidates_ || !drive || raidLevel_ == kNewVdRaidUnset)
        return 0;
    // With no spans yet, any drive can start the first one.
    if (!spans_ || spans_->getCount() == 0)
        return 1;
    RaidManager* manager = nullptr;
    Adapter* adapter = nullptr;
    if (reachAdapter(&manager, &adapter) != 0)
        return 0;
    ArrayList<PhysicalDevice*>* last = spans_->get(spans_->getCount() - 1);
    if (manager->isDriveMixAllowedWithList(drive, last) != 1)
        return 0;
    // A spanned level limits a span to drivesPerSpan_, while other levels use the adapter's
    // maximum. A drive is accepted if the last span has room or another span may be opened. For
    // example, with drivesPerSpan_ 4, a full last span and 1 of 8 spans used, the answer is 1.
    uint8_t limit = drivesPerSpan_, maxSpans = 0;
    if (adapter->isSpannedRaidLevel(raidLevel_) != 1 && adapter->getMaxDrivesPerSpan(&limit, raidLevel_) != 0)
        return 0;
    if (adapter->getMaxSpans(&maxSpans, raidLevel_) != 0)
        return 0;
    uint32_t inLast = last ? last->getCount() : 0;
    return inLast < limit || spans_->getCount() < maxSpans ? 1 : 0;
}

int UnCfgdVdOnFreshPd::setDrivesPerSpan(uint8_t drives) {
    // Mirrored levels need even spans, so 5 becomes 4. The level in force at this moment decides,
    // so set the level before this.
    drivesPerSpan_ = isMirrored(raidLevel_) ? static_cast<uint8_t>(drives & ~1u) : drives;
    return 0;
}

int UnCfgdVdOnFreshPd::getDrivesPerSpan(uint8_t* out) const {
    // 0 means not set.
    if (drivesPerSpan_ == 0)
        return -1;
    *out = drivesPerSpan_;
    return 0;
}

int UnCfgdVdOnFreshPd::getSupportedRaidLevels(ArrayList<unsigned char>** out) {
    RaidManager* manager = nullptr;
    Adapter* adapter = nullptr;
    if (!candidates_ || !out)
        return -1;
    int status = reachAdapter(&manager, &adapter);
    if (status != 0)
        return status;
    // Drives with an unreadable or other interface are left out. Interface groups that may not mix
    // lose their smaller group, and if media may not mix, the smaller medium is dropped. For
    // example, 3 SAS HDD, 2 SATA HDD and 1 SAS SSD with neither mix allowed leaves 6 − 2 − 1 = 3,
    // enough for a level needing 3 drives but not 4.
    uint32_t perClass[4] = {0, 0, 0, 0};
    for (unsigned char i = 0; i < candidates_->getCount(); ++i) {
        int cls = 0;
        if (readDriveClass(candidates_->get(i), true, &cls))
            ++perClass[cls];
    }
    DriveMixPolicy* policy = DriveMixPolicy::getInstance();
    uint32_t total = perClass[0] + perClass[1] + perClass[2] + perClass[3];
    uint32_t ssd = perClass[kSasSsd] + perClass[kSataSsd];
    if (!policy->isSsdSasSataMixAllowed()) {
        ssd -= smaller(perClass[kSasSsd], perClass[kSataSsd]);
        total -= smaller(perClass[kSasSsd], perClass[kSataSsd]);
    }
    uint32_t hdd = perClass[kSasHdd] + perClass[kSataHdd];
    if (!policy->isHddSasSataMixAllowed()) {
        hdd -= smaller(perClass[kSasHdd], perClass[kSataHdd]);
        total -= smaller(perClass[kSasHdd], perClass[kSataHdd]);
    }
    if (!policy->isHddSsdMixAllowed())
        total -= smaller(ssd, hdd);
    ArrayList<unsigned char>* offered = nullptr;
    status = adapter->getSupportedRaidLevels(&offered);
    if (status != 0 || !offered)
        return -1;
    ArrayList<unsigned char>* levels = new ArrayList<unsigned char>(4);
    for (unsigned char i = 0; levels && i < offered->getCount(); ++i) {
        uint8_t level = offered->get(i), minSpans = 0, minDrives = 0;
        if (adapter->getMinSpans(&minSpans, level) == 0 && adapter->getMinDrivesPerSpan(&minDrives, level) == 0 &&
            static_cast<uint16_t>(minSpans * minDrives) <= total)
            levels->add(level);
    }
    delete offered;
    if (!levels || levels->getCount() == 0) {
        delete levels;
        return -1;
    }
    *out = levels;
    return 0;
}

// VALID stays 0 on every failure. A spanned level without drives per span gives status 0 with
// VALID 0, so callers must check both.
int UnCfgdVdOnFreshPd::validateSpans(uint8_t* valid) {
    *valid = 0;
    RaidManager* manager = nullptr;
    Adapter* adapter = nullptr;
    if (!spans_ || raidLevel_ == kNewVdRaidUnset)
        return -1;
    int status = reachAdapter(&manager, &adapter);
    if (status != 0)
        return status;
    bool spanned = adapter->isSpannedRaidLevel(raidLevel_) == 1;
    if (spanned && drivesPerSpan_ == 0)
        return 0;
    uint8_t minDrives = 0, maxDrives = 0, maxSpans = 0, minSpans = 0;
    if ((status = adapter->getMinDrivesPerSpan(&minDrives, raidLevel_)) != 0 ||
        (status = adapter->getMaxDrivesPerSpan(&maxDrives, raidLevel_)) != 0 ||
        (status = adapter->getMaxSpans(&maxSpans, raidLevel_)) != 0 ||
        (status = adapter->getMinSpans(&minSpans, raidLevel_)) != 0)
        return status;
    uint32_t spanCount = spans_->getCount();
    // A span count of 0 is no logical drive, whatever limits the controller reports.
    if (spanCount == 0 || spanCount < minSpans || spanCount > maxSpans)
        return -1;
    for (unsigned char i = 0; i < spanCount; ++i) {
        ArrayList<PhysicalDevice*>* span = spans_->get(i);
        uint32_t n = span ? span->getCount() : 0;
        // Every span must be non-empty, even for a mirrored level, and within the adapter's
        // limits. For a spanned level every span must hold exactly drivesPerSpan_ drives.
        if (isMirrored(raidLevel_) && n % 2 != 0)
            return -1;
        if (spanned && n != drivesPerSpan_)
            return -1;
        if (n == 0 || n < minDrives || n > maxDrives)
            return -1;
        // Every member must be a drive free for a configuration, and only once: the firmware
        // would otherwise be asked for another logical drive than the one described.
        for (unsigned char j = 0; j < n; ++j) {
            PhysicalDevice* drive = span->get(j);
            uint8_t available = 0;
            if (!drive || drive->isAvailableForConfig(&available) != 0 || available != 1)
                return -1;
            // Compares the drive with every earlier position: all drives of the earlier spans, and
            // those before J in this span.
            for (unsigned char k = 0; k <= i; ++k) {
                ArrayList<PhysicalDevice*>* other = spans_->get(k);
                unsigned char end = k == i ? j : (other ? other->getCount() : 0);
                for (unsigned char m = 0; m < end; ++m)
                    if (other->get(m) == drive)
                        return -1;
            }
        }
    }
    *valid = 1;
    return 0;
}

// Given a SPAN, looks only at its drives. Given null, looks at every span. No drives at all gives
// -1, and any drive whose size cannot be read aborts with its status.
int UnCfgdVdOnFreshPd::smallestCoercedSize(ArrayList<PhysicalDevice*>* span, uint64_t* out) {
    bool any = false;
    uint64_t least = 0;
    unsigned char count = span ? 1 : (spans_ ? spans_->getCount() : 0);
    for (unsigned char s = 0; s < count; ++s) {
        ArrayList<PhysicalDevice*>* drives = span ? span : spans_->get(s);
        for (unsigned char i = 0; drives && i < drives->getCount(); ++i) {
            uint64_t size = 0;
            int status = drives->get(i) ? drives->get(i)->getCoercedSize(&size) : -1;
            if (status != 0)
                return status;
            least = any ? smaller(least, size) : size;
            any = true;
        }
    }
    if (!any)
        return -1;
    *out = least;
    return 0;
}

// Each span is sized by the smallest drive of all spans, unless the adapter supports unequal
// spans, in which case each span uses its own smallest drive. For example, with RAID 50 in 3-drive
// spans, smallest drives of 1000 and 2000 and exponent 0, the result is 2000 + 2000 = 4000, or
// 2000 + 4000 = 6000 with unequal spans.
int UnCfgdVdOnFreshPd::getMaxSize(uint64_t* out) {
    RaidManager* manager = nullptr;
    Adapter* adapter = nullptr;
    int status = reachAdapter(&manager, &adapter);
    if (status != 0)
        return status;
    uint8_t valid = 0;
    status = validateSpans(&valid);
    if (status != 0 || valid == 0)
        return status != 0 ? status : -1;
    uint64_t smallestAll = 0;
    status = smallestCoercedSize(nullptr, &smallestAll);
    if (status != 0)
        return status;
    uint8_t unequal = 0;
    status = adapter->isSrl3Supported(&unequal);
    if (status != 0)
        return status;
    uint64_t mask = NewVdSizing::stripMask(stripExponent_);
    uint64_t total = 0;
    for (unsigned char i = 0; i < spans_->getCount(); ++i) {
        ArrayList<PhysicalDevice*>* span = spans_->get(i);
        uint64_t perDrive = smallestAll, data = 0;
        if (unequal && (status = smallestCoercedSize(span, &perDrive)) != 0)
            return status;
        status = NewVdSizing::spanData(raidLevel_, span->getCount(), perDrive & mask, &data);
        if (status != 0)
            return status;
        // Drive sizes no logical drive can reach must not wrap into a small maximum.
        if (data > ~static_cast<uint64_t>(0) - total)
            return -1;
        total += data;
    }
    *out = total;
    return 0;
}

// The first span's drive count is used for every span, and the result is span count × one span's
// data. For example, RAID 60 with two 4-drive spans, 10000 requested and exponent 7: 5000 per span
// gives 2500 per drive, which rounds to 2432, so each span holds 4864 and the total is 9728.
int UnCfgdVdOnFreshPd::normaliseSizeOnSpans(uint64_t requested, uint64_t* out) {
    if (raidLevel_ == kNewVdRaidUnset)
        return -1;
    if (requested < kMinNewVdSize)
        requested = kMinNewVdSize;
    uint8_t valid = 0;
    int status = validateSpans(&valid);
    if (status != 0 || valid == 0)
        return status != 0 ? status : -1;
    uint32_t spanCount = spans_->getCount();
    uint32_t d = spans_->get(0)->getCount();
    uint64_t perDrive = 0, data = 0;
    status = NewVdSizing::perDriveFor(raidLevel_, d, requested / spanCount, &perDrive);
    if (status == 0)
        status = NewVdSizing::spanData(raidLevel_, d, perDrive & NewVdSizing::stripMask(stripExponent_), &data);
    if (status != 0)
        return status;
    *out = spanCount * data;
    return 0;
}

int UnCfgdVdOnFreshPd::getFittedSize(uint64_t* out) { return fitSize(out); }

// Passes false, so a spanned level at its full size needs no slicing support.
int UnCfgdVdOnFreshPd::validate(uint8_t* valid) { return validateSize(valid, false); }

// ---------------------------------------------------------------------------------------------
// Creation

UnCfgdVdOnFreshPd* createUnCfgdVdOnFreshPd(Controller* controller) {
    // A controller whose defaults cannot be read, or that reports both unequal spans and spanned
    // slicing, gets no object.
    AdapterDefaults d;
    if (readDefaults(controller, &d) != 0)
        return nullptr;
    return new UnCfgdVdOnFreshPd(controller, d.stripExponent, d.ioPolicy, d.writePolicy, d.readPolicy,
                                 d.badBbuWriteCache);
}

UnCfgdVdOnFreeSpOnPd* createUnCfgdVdOnFreeSpOnPd(Controller* controller, DiskGroup* group) {
    AdapterDefaults d;
    if (!controller || !group || readDefaults(controller, &d) != 0)
        return nullptr;
    UnCfgdVdOnFreeSpOnPd* vd = new UnCfgdVdOnFreeSpOnPd(controller, group, d.stripExponent, d.ioPolicy, d.writePolicy,
                                                        d.readPolicy, d.badBbuWriteCache);
    ArrayList<Array*>* arrays = nullptr;
    ArrayList<VirtualDisk*>* vds = nullptr;
    uint8_t secured = 0;
    // The secured flag is copied from the group's first logical drive when it can be read.
    // Otherwise it keeps its initial 0, and the object is still returned.
    if (vd && group->getArrays(&arrays) == 0 && arrays && arrays->get(0) && arrays->get(0)->isHomogeneous() == 1 &&
        arrays->get(0)->getVirtualDisks(&vds) == 0 && vds && vds->get(0) && vds->get(0)->isSecured(&secured) == 0)
        vd->setSecured(secured);
    return vd;
}
