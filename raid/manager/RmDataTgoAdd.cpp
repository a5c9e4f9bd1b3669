// Adding a new logical drive: the configuration blob that holds exactly the new drive and its
// arrays, on fresh drives or in a free segment of a disk group, sent with the add-configuration
// command and made visible to the operating system.
#include "controller/Opcodes.h"
#include "raid/manager/RmDataTgo.h"

#include "raid/adapter/Adapter.h"
#include "raid/manager/Array.h"
#include "raid/manager/ConfigRecords.h"
#include "raid/manager/DiskGroup.h"
#include "raid/ld/NewVdBlob.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/manager/TgoData.h"
#include "raid/ld/UnConfiguredVd.h"
#include "raid/ld/VirtualDisk.h"
#include "controller/Controller.h"
#include "controller/LeBytes.h"
#include "controller/LinExpLd.h"

#include <cstring>
#include <new>

using namespace newvdblob;

namespace {

// The selector passed to readTargetList that asks for the list of target ids the firmware keeps
// for itself.
const uint8_t kReservedTargetsQuery = 2;

// Cache-policy bits of a logical-drive record.
enum : uint8_t {
    kWriteBack = 0x01,
    kReadAhead = 0x04,
    kAdaptiveReadAhead = 0x08,
    kBadBbuWriteBack = 0x10,
    // Two bits that the IO policy always sets or clears together.
    kCachedIo = 0x60,
};

// Written as the secondary RAID level of a spanned logical drive when the adapter reports
// unequal-span support (isSrl3Supported); every other case writes 0.
const uint8_t kSecondaryUnequalSpans = 3;

// Member J of array record REC from the drive element; OWNSTATE keeps the drive's own state.
int putDrive(uint8_t* rec, uint32_t j, PhysicalDevice* drive, bool ownState) {
    // With OWNSTATE false the member is listed with the online state. A null drive gives -1 and
    // leaves the record untouched.
    uint16_t deviceId = 0, sequence = 0, state = kMemberOnline;
    int status = drive ? drive->getDeviceId(&deviceId) : -1;
    if (status == 0)
        status = drive->getSequenceNumber(&sequence);
    if (status == 0 && ownState)
        status = drive->getFirmwareState(&state);
    // The member is written only when every read succeeded, so a failed read leaves slot J as it
    // was and returns that read's status.
    if (status == 0)
        putMember(rec, j, deviceId, sequence, state);
    return status;
}

} // namespace

// The adapter of the controller's manager: the one whose controller information is already read.
static int managerAdapter(Controller* controller, Adapter** out) {
    // A null controller, a missing manager or a successful call that yields no adapter all give
    // -1, so callers may use *out whenever this returns 0.
    RaidManager* manager = controller ? RaidManager::getInstance(controller) : nullptr;
    if (!manager)
        return -1;
    int status = manager->getAdapter(out);
    return status != 0 ? status : (*out ? 0 : -1);
}

// Passes REREAD through unchanged to isVdPresent.
uint8_t RmDataTgo::isTargetIdInConfig(uint8_t targetId, uint8_t reread) { return isVdPresent(targetId, reread); }

// On failure *out is left untouched and the step is recorded for getFailedStep.
int RmDataTgo::getReservedTargetIds(void** out) {
    uint8_t* list = nullptr;
    int status = readTargetList(getController(), kReservedTargetsQuery, &list);
    if (status == 0)
        *out = list;
    else
        noteFailedStep("Reserved Target Id List Read");
    return status;
}

// Whether target ids may be reserved by the firmware at all; RESERVED gets the list when so.
// A list that cannot be read leaves every target id in doubt: the read's status.
static int readReservedTargets(RmDataTgo* data, Adapter* adapter, uint8_t** reserved) {
    // A controller that cannot tell whether it keeps target ids is asked for its list anyway.
    uint8_t snapshots = 0, ssc = 0;
    if (adapter->isSnapshotSupported(&snapshots) != 0 || adapter->isSscSupported(&ssc) != 0)
        snapshots = 1;
    *reserved = nullptr;
    // When neither snapshots nor SSC are supported, no list is read: status 0 with RESERVED null,
    // meaning nothing is reserved.
    if (!snapshots && !ssc)
        return 0;
    void* list = nullptr;
    int status = data->getReservedTargetIds(&list);
    if (status != 0)
        return status;
    *reserved = static_cast<uint8_t*>(list);
    return 0;
}

// Any failure to find the adapter or read the list answers 1, so an id whose state is unknown is
// treated as reserved and never handed out.
uint8_t RmDataTgo::isTargetIdReserved(uint8_t targetId) {
    Adapter* adapter = nullptr;
    uint8_t* reserved = nullptr;
    if (managerAdapter(getController(), &adapter) != 0)
        return 1;
    if (readReservedTargets(this, adapter, &reserved) != 0)
        return 1;
    // A null list means the firmware keeps no target ids, so the id is not reserved.
    uint8_t listed = reserved ? listsTarget(reserved, targetId) : 0;
    delete[] reserved;
    return listed;
}

// The search covers ids 0 to maxVds - 1 and takes the lowest one that is neither in the
// configuration nor reserved. For example, with maxVds 4, ids 0 and 1 configured and 2 reserved,
// *out becomes 3. An unreadable maxVds becomes 0, so no id is tried and the result is -1.
int RmDataTgo::findFreeTargetId(uint8_t* out) {
    Adapter* adapter = nullptr;
    if (managerAdapter(getController(), &adapter) != 0)
        return -1;
    uint8_t maxVds = 0;
    if (adapter->getMaxVds(&maxVds) != 0)
        maxVds = 0;
    // Neither a configuration nor a reserved list that cannot be read may let a taken target id
    // pass as free; each is read once for the whole search.
    uint8_t* config = nullptr;
    uint8_t* reserved = nullptr;
    int status = tgoData_ ? tgoData_->getConfig(&config, 0) : -1;
    if (status == 0)
        status = readReservedTargets(this, adapter, &reserved);
    if (status != 0)
        return status;
    int result = -1;
    // The loop ends at the first free id because result turns 0; when every id is taken, *out is
    // left untouched and -1 comes back.
    for (uint32_t t = 0; t < maxVds && result != 0; ++t) {
        uint8_t target = static_cast<uint8_t>(t);
        if (isTargetIdInConfig(target, 0) || (reserved && listsTarget(reserved, target)))
            continue;
        *out = target;
        result = 0;
    }
    // RESERVED is null or the list from readReservedTargets; it is freed on both outcomes of the
    // search.
    delete[] reserved;
    return result;
}

// The policy starts at 0, so each setting only adds or removes its own bits. Read 0 gives
// read-ahead alone, 1 adds adaptive, 2 clears both. Write 1 clears write-back, 3 sets it with
// bad-BBU write-back, and 0 sets it only with cache memory. IO 0 caches only with memory, and 1
// clears it. For example, read 1, write 0, io 0, badBbu 0 with memory gives 0x04|0x08|0x01|0x60 =
// 0x6D. Unlisted values leave their bits clear.
int RmDataTgo::buildCachePolicy(UnConfiguredVd* vd, uint8_t* out) {
    Adapter* adapter = nullptr;
    uint8_t memory = 0;
    // Without an answer the controller is taken to have no cache memory: nothing is cached then.
    if (managerAdapter(getController(), &adapter) != 0 || adapter->isCacheMemoryPresent(&memory) != 0)
        memory = 0;
    uint8_t read = 0, write = 0, io = 0, badBbu = 0;
    int status = vd->getReadPolicy(&read);
    if (status == 0)
        status = vd->getWritePolicy(&write);
    if (status == 0)
        status = vd->getIoPolicy(&io);
    if (status == 0)
        status = vd->getCachedBadBbu(&badBbu);
    if (status != 0)
        return status;
    uint8_t policy = 0;
    if (read == 0)
        policy = (policy | kReadAhead) & ~kAdaptiveReadAhead;
    else if (read == 1)
        policy |= kReadAhead | kAdaptiveReadAhead;
    else if (read == 2)
        policy &= ~(kReadAhead | kAdaptiveReadAhead);
    if (write == 1)
        policy &= ~kWriteBack;
    else if (write == 3)
        policy |= kWriteBack | kBadBbuWriteBack;
    else if (write == 0)
        policy = memory ? (policy | kWriteBack) : (policy & ~kWriteBack);
    if (io == 0)
        policy = memory ? (policy | kCachedIo) : (policy & ~kCachedIo);
    else if (io == 1)
        policy &= ~kCachedIo;
    // Without cache memory the bad-BBU setting is ignored, so write 3 still keeps the bit it set
    // above.
    if (memory && badBbu == 0)
        policy = write == 3 ? (policy | kBadBbuWriteBack) : (policy & ~kBadBbuWriteBack);
    else if (memory && badBbu == 1)
        policy |= kBadBbuWriteBack;
    *out = policy;
    return 0;
}

// What every new logical-drive record carries: target id (also given to the description as its
// id), cache policies, disk cache, name, state, and the layout of SPANS spans of DRIVES drives
// each. LEVEL gets the description's RAID level.
static int putLdRecord(RmDataTgo* data, UnConfiguredVd* vd, uint8_t* ld, uint32_t drives, uint32_t spans,
                       uint8_t* level) {
    LdHead head;
    const char* name = nullptr;
    vd->getRaidLevel(level);
    // The level is checked first, so an unsupported level or drive count fails before a target id
    // is searched for.
    if (primaryLevel(*level, drives, &head.primary, &head.qualifier) != 0)
        return -1;
    int found = data->findFreeTargetId(&head.target);
    if (found != 0)
        return found;
    VdIdTgo* id = new (std::nothrow) VdIdTgo(head.target, -1);
    if (!id)
        return -1;
    // The description takes its new id before the cache policy is built, so a later failure leaves
    // the description holding the new target id.
    vd->setVdId(id);
    int status = data->buildCachePolicy(vd, &head.defaultCache);
    if (status != 0)
        return status;
    head.currentCache = head.defaultCache;
    vd->getDiskCachePolicy(&head.diskCache);
    vd->getStripSize(&head.strip);
    vd->isSecured(&head.encryption);
    head.drivesPerSpan = static_cast<uint8_t>(drives);
    head.spanDepth = static_cast<uint8_t>(spans);
    putLdHead(ld, head);
    vd->getName(&name);
    size_t length = name ? strlen(name) : 0;
    // A name of NameWidth bytes or longer is cut to NameWidth - 1 bytes; no terminator is written
    // here.
    memcpy(ld + ldrec::Name, name ? name : "", length < ldrec::NameWidth ? length : ldrec::NameWidth - 1);
    return 0;
}

int RmDataTgo::buildFreeSpaceConfig(UnCfgdVdOnFreeSpOnPd* vd, uint8_t** out) {
    DiskGroup* group = nullptr;
    ArrayList<Array*>* arrays = nullptr;
    // A group with no arrays, or with more than MaxSpans, is refused: each array becomes one span
    // of the new logical drive.
    if (!vd || vd->getDiskGroup(&group) != 0 || !group)
        return -1;
    int status = group->getArrays(&arrays);
    if (status != 0)
        return status;
    uint32_t n = arrays ? arrays->getCount() : 0;
    if (n == 0 || n > ldrec::MaxSpans)
        return -1;
    uint8_t* blob = newBlob(n);
    if (!blob)
        return -1;
    *out = blob;
    uint32_t d = 0;
    for (uint32_t i = 0; i < n; ++i) {
        // The cast cannot lose bits because n is at most MaxSpans.
        Array* array = arrays->get(static_cast<unsigned char>(i));
        uint16_t ref = 0;
        ArrayList<PhysicalDevice*>* members = nullptr;
        ArrayList<VirtualDisk*>* vds = nullptr;
        status = array ? array->getArrayRef(&ref) : -1;
        if (status == 0)
            status = array->getDrives(&members);
        if (status == 0)
            status = array->getVirtualDisks(&vds);
        if (status != 0)
            return status;
        uint32_t count = members ? members->getCount() : 0;
        if (count == 0 || count > arrayrec::MaxDrives)
            return -1;
        // The first array's member count becomes the drives-per-span value for the logical drive
        // record and the per-drive sizing.
        if (i == 0)
            d = count;
        uint8_t state = kLdOptimal;
        // The array's state is the state of its first logical drive; an array with none counts as
        // optimal.
        if (vds && vds->get(0) && (status = vds->get(0)->getState(&state)) != 0)
            return status;
        uint8_t* rec = arrayRecord(blob, i);
        if (state != kLdOptimal) {
            // A degraded array goes back as the firmware holds it: missing members included.
            uint8_t* config = nullptr;
            status = tgoData_ ? tgoData_->getConfig(&config, 0) : -1;
            if (status != 0)
                return status;
            // Only array records that fit in the cached configuration's length are searched; an
            // array whose ref is absent there fails the build with -1.
            uint32_t known = arrayRecordsWithin(config, tgoData_->getConfigLength());
            bool copied = false;
            for (uint32_t a = 0; a < known && !copied; ++a)
                if (u16At(arrayRecord(config, a), arrayrec::ArrayRef) == ref) {
                    memcpy(rec, arrayRecord(config, a), cfgrec::ArrayEntry);
                    copied = true;
                }
            if (!copied)
                return -1;
            continue;
        }
        uint64_t size = 0;
        status = array->getSize(&size);
        if (status != 0)
            return status;
        // An optimal array is rebuilt from its description, and its members keep their own
        // firmware states.
        putArrayHead(rec, ref, count, size);
        for (uint32_t j = 0; j < count; ++j)
            if ((status = putDrive(rec, j, members->get(static_cast<unsigned char>(j)), true)) != 0)
                return status;
    }
    // The logical drive record sits right after the header and the N array entries; for N = 2 it
    // starts at Header + 2 * ArrayEntry.
    uint8_t* ld = blob + cfgrec::Header + n * cfgrec::ArrayEntry;
    uint8_t level = 0, powerSaving = 0, pi = 0;
    status = putLdRecord(this, vd, ld, d, n, &level);
    if (status != 0)
        return status;
    putU8(ld, ldrec::SecondaryRaidLevel, 0);
    vd->getPowerSavingPolicy(&powerSaving);
    vd->isPiEnabled(&pi);
    putU8(ld, ldrec::PowerSavingPolicy, powerSaving);
    putU8(ld, ldrec::PiType, pi);
    ArraySpaceInfo* segment = nullptr;
    if (vd->getFreeSegment(&segment) != 0 || !segment)
        return -1;
    uint64_t size = 0, perDrive = 0;
    vd->getSize(&size);
    // The requested size is split evenly over the spans before the per-drive size is worked out;
    // for example, 200 GiB over 2 spans sizes each span for 100 GiB.
    status = NewVdSizing::perDriveFor(level, d, size / n, &perDrive);
    if (status != 0)
        return status;
    for (uint32_t i = 0; i < n; ++i) {
        uint16_t ref = u16At(arrayRecord(blob, i), arrayrec::ArrayRef);
        // Every span starts at the free segment's start and uses the ref of the array record in
        // the same position.
        putSpan(ld, i, segment->getStart(), perDrive, ref);
    }
    return 0;
}

int RmDataTgo::buildNewDrivesConfig(UnConfiguredVd* vd, uint8_t** out) {
    // Only descriptions on fresh drives carry spans; any other kind fails with -1 before any blob
    // is made.
    UnCfgdVdOnFreshPd* fresh = dynamic_cast<UnCfgdVdOnFreshPd*>(vd);
    ArrayList<ArrayList<PhysicalDevice*>*>* spans = fresh ? *fresh->getSpans() : nullptr;
    Adapter* adapter = nullptr;
    if (!spans || managerAdapter(getController(), &adapter) != 0)
        return -1;
    uint8_t unequal = 0, slicing = 0;
    int status = adapter->isSrl3Supported(&unequal);
    if (status == 0)
        status = adapter->isSpannedArraySlicingSupported(&slicing);
    if (status != 0)
        return status;
    // An adapter that reports both unequal spans and spanned-array slicing is refused.
    if (unequal && slicing)
        return -1;
    uint32_t n = spans->getCount();
    if (n == 0 || n > ldrec::MaxSpans)
        return -1;
    uint8_t* blob = newBlob(n);
    if (!blob)
        return -1;
    *out = blob;
    uint8_t* config = nullptr;
    status = tgoData_ ? tgoData_->getConfig(&config, 0) : -1;
    if (status != 0)
        return status;
    uint32_t known = arrayRecordsWithin(config, tgoData_->getConfigLength());
    // If the cached configuration holds fewer array records than its header counts, no free array
    // refs can be chosen from it, so the build stops.
    if (known != u16At(config, cfgrec::ArrayCount))
        return -1;

    uint16_t refs[ldrec::MaxSpans];
    // REFS gets N array refs for the new arrays, picked from among those the current configuration
    // does not use.
    freeArrayRefs(config, tgoData_->getConfigLength(), n, refs);

    uint64_t mask = 0, smallestAll = 0, spanSize[ldrec::MaxSpans] = {};
    vd->getStripMask(&mask);
    // spanSize[i] is the smallest coerced size in span i, and smallestAll is the smallest over
    // every span. For spans {500, 400} and {450, 600}, that gives 400 and 450, with smallestAll
    // 400.
    for (uint32_t i = 0; i < n; ++i) {
        ArrayList<PhysicalDevice*>* span = spans->get(static_cast<unsigned char>(i));
        uint32_t count = span ? span->getCount() : 0;
        if (count == 0 || count > arrayrec::MaxDrives)
            return -1;
        for (uint32_t j = 0; j < count; ++j) {
            uint64_t size = 0;
            PhysicalDevice* drive = span->get(static_cast<unsigned char>(j));
            if ((status = drive ? drive->getCoercedSize(&size) : -1) != 0)
                return status;
            spanSize[i] = j == 0 || size < spanSize[i] ? size : spanSize[i];
        }
        smallestAll = i == 0 || spanSize[i] < smallestAll ? spanSize[i] : smallestAll;
    }
    for (uint32_t i = 0; i < n; ++i) {
        ArrayList<PhysicalDevice*>* span = spans->get(static_cast<unsigned char>(i));
        uint8_t* rec = arrayRecord(blob, i);
        uint32_t count = span->getCount();
        // With unequal spans each array keeps its own smallest size; otherwise every array is cut
        // to smallestAll, and either size is rounded by the strip mask.
        putArrayHead(rec, refs[i], count, (unequal ? spanSize[i] : smallestAll) & mask);
        for (uint32_t j = 0; j < count; ++j)
            if ((status = putDrive(rec, j, span->get(static_cast<unsigned char>(j)), false)) != 0)
                return status;
    }

    uint8_t* ld = blob + cfgrec::Header + n * cfgrec::ArrayEntry;
    // Drives per span come from the first span; the other spans may have other counts, since each
    // is checked on its own above.
    uint32_t d = spans->get(0)->getCount();
    uint8_t level = 0, sscd = 0, powerSaving = 0, pi = 0;
    status = putLdRecord(this, vd, ld, d, n, &level);
    if (status != 0)
        return status;
    bool spanned = level == kNewVdRaid10 || level == kNewVdRaid50 || level == kNewVdRaid60;
    vd->isSscd(&sscd);
    vd->getPowerSavingPolicy(&powerSaving);
    vd->isPiEnabled(&pi);
    putU8(ld, ldrec::Sscd, sscd);
    // A caching volume gets no power-saving or PI fields.
    if (!sscd) {
        putU8(ld, ldrec::PowerSavingPolicy, powerSaving);
        putU8(ld, ldrec::PiType, pi);
    }
    putU8(ld, ldrec::SecondaryRaidLevel, spanned && unequal ? kSecondaryUnequalSpans : 0);

    uint64_t size = 0, maximum = 0;
    vd->getSize(&size);
    status = fresh->getMaxSize(&maximum);
    if (status != 0)
        return status;
    // A drive of the full maximum size uses each array's whole masked size per drive. A smaller
    // spanned drive splits the size over the spans, and a non-spanned one uses the size as a
    // whole.
    bool partial = size < maximum;
    for (uint32_t i = 0; i < n; ++i) {
        uint64_t perDrive = 0;
        if (spanned && !partial)
            perDrive = (unequal ? spanSize[i] : smallestAll) & mask;
        else if ((status = NewVdSizing::perDriveFor(level, d, spanned ? size / n : size, &perDrive)) != 0)
            return status;
        // New arrays are empty, so every span starts at 0.
        putSpan(ld, i, 0, perDrive, refs[i]);
    }
    return 0;
}

// Validate, build, send, expose. SKIPEXPOSE leaves the operating system alone.
static int addConfiguration(RmDataTgo* data, uint8_t** blob, int built, bool skipExpose) {
    // A build failure is returned as it stands, with nothing sent.
    if (built != 0)
        return built;
    Controller* controller = data->getController();
    // The command's length is the blob's own total-size field.
    int status = controller ? controller->sendDcmd(opcode::ConfigAdd, 0, 0, 0, *blob, u32At(*blob, cfgrec::TotalSize))
                            : -1;
    // A refusal of the add is the creation's own failure, which its failure line and the
    // firmware's description tell; only a call that never reached the firmware needs naming.
    if (status < 0)
        data->noteFailedStep("Config Add");
    if (status != 0 || skipExpose)
        return status;
    // A failed exposure is reported as kOsStepFailed, apart from firmware statuses; by then the
    // firmware already holds the new configuration.
    return LinExpLd::getInstance()->expose(controller, 0, kExposeAdd) != 0 ? kOsStepFailed : 0;
}

int RmDataTgo::addVdOnDrives(UnConfiguredVd* vd) {
    uint8_t valid = 0, sscd = 0;
    if (!vd)
        return -1;
    int status = vd->validate(&valid);
    // A description that validates but is not valid fails with -1.
    if (status != 0 || valid == 0)
        return status != 0 ? status : -1;
    uint8_t* blob = nullptr;
    int built = buildNewDrivesConfig(vd, &blob);
    vd->isSscd(&sscd);
    // Caching volumes (sscd 1) are not exposed to the operating system.
    status = addConfiguration(this, &blob, built, sscd == 1);
    // The blob is freed whether or not the build or the send succeeded; it is null only if no blob
    // was ever allocated.
    delete[] blob;
    return status;
}

int RmDataTgo::addVdOnFreeSpace(UnCfgdVdOnFreeSpOnPd* vd) {
    uint8_t valid = 0;
    if (!vd)
        return -1;
    int status = vd->validate(&valid);
    if (status != 0 || valid == 0)
        return status != 0 ? status : -1;
    uint8_t* blob = nullptr;
    int built = buildFreeSpaceConfig(vd, &blob);
    // Drives added on free space are always exposed.
    status = addConfiguration(this, &blob, built, false);
    delete[] blob;
    return status;
}
