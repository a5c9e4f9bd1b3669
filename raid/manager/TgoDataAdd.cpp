// The firmware list cache's own way of adding a logical drive: on drives named by enclosure and
// slot, or spanning lists of drive elements with the policies of a logical-drive element.
#include "controller/Opcodes.h"
#include "raid/manager/TgoData.h"

#include "raid/adapter/AdapterRecords.h"
#include "raid/manager/AddConfigParams.h"
#include "raid/manager/ConfigRecords.h"
#include "raid/ld/NewVdBlob.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/ld/UnConfiguredVd.h"
#include "raid/ld/VirtualDisk.h"
#include "controller/Controller.h"
#include "controller/LeBytes.h"
#include "core/EnclSlotId.h"

#include <cstdio>
#include <cstring>
#include <new>

using namespace newvdblob;

namespace {

// The target-id list this cache consults: the ids listed for snapshots.
const uint8_t kListedTargetsQuery = 1;
const uint8_t kSnapshotsBit = 6; // of the fourth controller-operations byte
// The value findDeviceId returns for no drive, outside the range of any 16-bit device id, so it
// cannot match a real drive.
const uint32_t kNoDevice = 0xFFFFFFFF;

// The level of the size rule for a primary level of a spanned record; 255 for none.
uint8_t spanRuleLevel(uint8_t primary) {
    // Maps a primary level and its spanned form to the base level whose sizing rule splits a
    // requested size; for example, 5 and 0x21 both give 5.
    switch (primary) {
        case 1:
        case ldrec::kRaid1E:
        case 0x20: return 1;
        case 5:
        case 0x21: return 5;
        case 6:
        case 0x22: return 6;
        default: return 255;
    }
}

} // namespace

// Each policy field sets its bits independently; for example, writePolicy 0, readPolicy 1,
// ioPolicy 0 and badBbuWriteCache 0 give 0x01 | 0x0C | 0x60 = 0x6D, and the strip code passes
// through unchanged.
void DriveListLdParams::getCachePolicy(uint8_t* policy, uint8_t* strip) const {
    uint8_t p = 0;
    if (writePolicy == 0)
        p |= 0x01;
    if (readPolicy == 0)
        p |= 0x04;
    else if (readPolicy == 1)
        p |= 0x0C;
    if (ioPolicy == 0)
        p |= 0x60;
    if (badBbuWriteCache == 1)
        p |= 0x10;
    *policy = p;
    *strip = stripSizeCode;
}

uint32_t TgoData::findDeviceId(uint16_t enclosure, uint8_t slot) {
    uint8_t* list = nullptr;
    // A drive list that cannot be read answers the same as a drive not found.
    if (getPdList(&list) != 0)
        return kNoDevice;
    uint32_t count = u32At(list, pdlist::Count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = list + pdlist::Entries + i * pdlist::EntrySize;
        // Only entries with SCSI type 0 match, so another device at the same enclosure and slot is
        // skipped.
        if (u16At(entry, pdlist::EnclosureDeviceId) == enclosure && entry[pdlist::Slot] == slot &&
            entry[pdlist::ScsiType] == 0)
            return u16At(entry, pdlist::DeviceId);
    }
    return kNoDevice;
}

int TgoData::findArrayOfDrive(uint16_t enclosure, uint8_t slot) {
    uint32_t id = findDeviceId(enclosure, slot);
    uint8_t* config = nullptr;
    if (id == kNoDevice || getConfig(&config, 0) != 0)
        return -1;
    // Arrays are walked only as far as the cached record's length covers them, and members are
    // capped at 32 per entry; the first array that lists the drive is returned.
    uint32_t arrays = arrayRecordsWithin(config, configLength_);
    for (uint32_t a = 0; a < arrays; ++a) {
        const uint8_t* rec = arrayRecord(config, a);
        uint32_t members = rec[arrayrec::DriveCount];
        if (members > arrayrec::MaxDrives)
            members = arrayrec::MaxDrives;
        for (uint32_t m = 0; m < members; ++m)
            if (u16At(rec, arrayrec::Drives + m * arrayrec::DriveEntrySize + arrayrec::DriveId) == id)
                return static_cast<int>(a);
    }
    return -1;
}

int TgoData::findFreeTargetId(uint8_t* target) {
    const uint8_t* info = nullptr;
    // The controller information gives the number of target ids to try and the operations bit that
    // decides whether a listed-target read is needed.
    int status = controller_ ? controller_->getControllerInfo(&info) : -1;
    if (status != 0)
        return status;
    // A configuration or a list that cannot be read would let a taken target id pass as free;
    // each is read once for the whole search.
    uint8_t* config = nullptr;
    uint8_t* listed = nullptr;
    status = getConfig(&config, 0);
    // Without that bit, listed stays null and only the configuration's logical drives count as
    // taken.
    if (status == 0 && ((info[info::ControllerOps + 3] >> kSnapshotsBit) & 1))
        status = readTargetList(controller_, kListedTargetsQuery, &listed);
    if (status != 0)
        return status;
    uint32_t arrays = u16At(config, cfgrec::ArrayCount), lds = u16At(config, cfgrec::LdCount);
    uint32_t ldStart = cfgrec::Header + arrays * cfgrec::ArrayEntry;
    int result = -1;
    // Target ids are tried from 0 upward, stopping at the first free one; for example, with 4
    // allowed and logical drives at 0 and 1, the result is 2, and -1 when every id is taken.
    for (uint32_t t = 0; t < info[info::MaxLds] && result != 0; ++t) {
        bool taken = listed && listsTarget(listed, static_cast<uint8_t>(t));
        // A logical-drive entry that would end past the cached length is not read.
        for (uint32_t l = 0; l < lds && !taken && ldStart + (l + 1) * cfgrec::LdEntry <= configLength_; ++l)
            taken = config[ldStart + l * cfgrec::LdEntry + ldrec::TargetId] == t;
        if (!taken) {
            *target = static_cast<uint8_t>(t);
            result = 0;
        }
    }
    delete[] listed;
    return result;
}

int TgoData::addConfigOnDrives(DriveListLdParams* params) {
    // All checks here happen before any firmware command.
    uint32_t n = params && params->drives ? params->drives->getCount() : 0;
    uint64_t ignored = 0;
    // An array entry holds 32 members; a level without a size rule sends nothing at all, and one
    // list of drives is one span: no spanned level.
    uint8_t level = params ? params->raidLevel : static_cast<uint8_t>(kNewVdRaidUnset);
    bool plain = level == kNewVdRaid0 || level == kNewVdRaid1 || level == kNewVdRaid5 || level == kNewVdRaid6;
    // perDriveFor with a size of 0 serves only as a check that the level has a rule for n drives.
    if (n == 0 || n > arrayrec::MaxDrives || !plain || NewVdSizing::perDriveFor(level, n, 0, &ignored) != 0)
        return -1;
    AddMember members[arrayrec::MaxDrives];
    int existing = -1;
    uint64_t smallest = 0;
    for (uint32_t i = 0; i < n; ++i) {
        EnclSlotId* address = params->drives->get(static_cast<unsigned char>(i));
        uint32_t id = address ? findDeviceId(address->getEnclosureId(), address->getSlot()) : kNoDevice;
        if (id == kNoDevice)
            return -1;
        // The first drive found in an array picks the array; later drives are not checked against
        // it.
        if (existing < 0)
            existing = findArrayOfDrive(address->getEnclosureId(), address->getSlot());
        uint8_t info[pdrec::Size] = {};
        int status = controller_->sendDcmd(opcode::PdInfo, id, 0, 0, info, sizeof info);
        if (status != 0)
            return status;
        members[i].deviceId = static_cast<uint16_t>(id);
        members[i].sequence = u16At(info, pdrec::SequenceNumber);
        members[i].state = u16At(info, pdrec::FirmwareState);
        members[i].coercedSize = u64At(info, pdrec::CoercedSize);
        // The smallest coerced size over the drives, used when a new array is made.
        smallest = i == 0 || members[i].coercedSize < smallest ? members[i].coercedSize : smallest;
    }
    uint8_t* config = nullptr;
    if (existing >= 0 && getConfig(&config, 0) == 0)
        smallest = u64At(arrayRecord(config, static_cast<uint32_t>(existing)), arrayrec::Size);
    uint8_t* blob = nullptr;
    int status = buildConfigOnDrives(params, 0, existing, smallest, members, &blob);
    if (status == 0)
        status = send(opcode::ConfigAdd, 0, blob, u32At(blob, cfgrec::TotalSize));
    // blob starts null and is set only by a successful build, so this delete is correct on every
    // path.
    delete[] blob;
    return status;
}

int TgoData::buildConfigOnDrives(DriveListLdParams* params, uint8_t diskCachePolicy, int existingArray,
                                 uint64_t smallest, const AddMember* members, uint8_t** out) {
    uint32_t n = params->drives->getCount();
    // The strip code is reduced mod 64 before the mask is taken.
    uint64_t mask = NewVdSizing::stripMask(params->stripSizeCode % 64);
    uint64_t perDrive = 0;
    // A size of 0 takes the drives whole; a size the drives cannot hold is no request.
    if (params->size == 0)
        perDrive = smallest & mask;
    else if (NewVdSizing::perDriveFor(params->raidLevel, n, params->size, &perDrive) != 0)
        return -1;
    perDrive &= mask;
    // A request that rounds down to nothing, or that needs more than the smallest drive holds, is
    // refused.
    if (perDrive == 0 || perDrive > smallest)
        return -1;
    uint8_t* config = nullptr;
    if (getConfig(&config, 0) != 0)
        return -1;
    uint16_t ref = 0;
    // An existing array keeps its own reference; a new array takes one free reference from the
    // cached configuration.
    if (existingArray >= 0)
        ref = u16At(arrayRecord(config, static_cast<uint32_t>(existingArray)), arrayrec::ArrayRef);
    else
        freeArrayRefs(config, configLength_, 1, &ref);
    uint8_t target = 0, primary = 0, qualifier = 0, policy = 0, strip = 0;
    if (primaryLevel(params->raidLevel, n, &primary, &qualifier) != 0)
        return -1;
    // A controller information the firmware would not give is its failure, not a lack of ids.
    int status = findFreeTargetId(&target);
    if (status != 0)
        return status;
    uint8_t* blob = newBlob(1);
    if (!blob)
        return -1;
    *out = blob;
    uint8_t* rec = arrayRecord(blob, 0);
    putArrayHead(rec, ref, n, smallest);
    for (uint32_t i = 0; i < n; ++i)
        putMember(rec, i, members[i].deviceId, members[i].sequence,
                  existingArray >= 0 ? members[i].state : kMemberOnline);
    // The request's previous id is replaced by one naming the chosen target; a failed allocation
    // leaves it null.
    delete params->newVdId;
    params->newVdId = new (std::nothrow) VdIdTgo(target, -1);
    uint8_t* ld = ldRecord(blob);
    params->getCachePolicy(&policy, &strip);
    LdHead head;
    head.target = target;
    head.defaultCache = head.currentCache = policy;
    head.diskCache = diskCachePolicy;
    head.primary = primary;
    head.qualifier = qualifier;
    head.strip = strip;
    head.drivesPerSpan = static_cast<uint8_t>(n);
    // One list of drives is one array and one span, so the depth is 1.
    head.spanDepth = 1;
    head.encryption = params->encryptionType;
    putLdHead(ld, head);
    putU8(ld, ldrec::Sscd, params->sscd);
    putU8(ld, ldrec::PiType, static_cast<uint8_t>(params->piType));
    // The single span starts at the requested block and covers perDrive blocks of the array
    // referenced by ref.
    putSpan(ld, 0, params->startBlock, perDrive, ref);
    return 0;
}

int TgoData::addSpannedConfig(VirtualDisk* vd, ArrayList<ArrayList<PhysicalDevice*>*>* spans, SpannedLdParams* params) {
    uint32_t s = spans ? spans->getCount() : 0;
    if (!vd || !params || s == 0 || s > ldrec::MaxSpans)
        return -1;
    uint64_t smallestOfSpan[ldrec::MaxSpans] = {};
    // Every span must have as many drives as the first.
    uint32_t perSpan = spans->get(0) ? spans->get(0)->getCount() : 0;
    for (uint32_t i = 0; i < s; ++i) {
        ArrayList<PhysicalDevice*>* span = spans->get(static_cast<unsigned char>(i));
        // Spans of unlike drive counts are no logical drive the record can describe.
        if (!span || span->getCount() != perSpan || perSpan == 0 || perSpan > arrayrec::MaxDrives)
            return -1;
        for (unsigned char j = 0; j < span->getCount(); ++j) {
            uint64_t size = 0;
            int status = span->get(j) ? span->get(j)->getCoercedSize(&size) : -1;
            if (status != 0)
                return status;
            // For example, spans with coerced sizes 100, 90, 95 and 80, 120, 110 give 90 and 80.
            smallestOfSpan[i] = j == 0 || size < smallestOfSpan[i] ? size : smallestOfSpan[i];
        }
    }
    uint8_t* blob = nullptr;
    int status = buildSpannedConfig(vd, spans, params, 0, smallestOfSpan, &blob);
    if (status == 0)
        status = send(opcode::ConfigAdd, 0, blob, u32At(blob, cfgrec::TotalSize));
    delete[] blob;
    return status;
}

int TgoData::buildSpannedConfig(VirtualDisk* vd, ArrayList<ArrayList<PhysicalDevice*>*>* spans, SpannedLdParams* params,
                                uint8_t diskCachePolicy, const uint64_t* smallestOfSpan, uint8_t** out) {
    uint32_t s = spans->getCount(), perSpan = spans->get(0)->getCount();
    uint8_t* config = nullptr;
    if (getConfig(&config, 0) != 0)
        return -1;
    uint8_t current = 0, fallback = 0, secured = 0, strip = 0, level = 0;
    // Cache policies, encryption, strip and level come from the logical-drive element, not from
    // the request.
    int status = vd->getCurrentCachePolicy(&current);
    if (status == 0)
        status = vd->getDefaultCachePolicy(&fallback);
    if (status == 0)
        status = vd->isSecured(&secured);
    if (status == 0)
        status = vd->getStripSize(&strip);
    if (status == 0)
        status = vd->getRaidLevel(&level);
    if (status != 0)
        return status;
    uint8_t primary = 0, qualifier = 0, target = 0;
    if (primaryLevel(level, perSpan, &primary, &qualifier) != 0)
        return -1;
    if ((status = findFreeTargetId(&target)) != 0)
        return status;
    // The smallest over all spans sizes every array: 80 in the example above.
    uint64_t smallest = smallestOfSpan[0];
    for (uint32_t i = 1; i < s; ++i)
        smallest = smallestOfSpan[i] < smallest ? smallestOfSpan[i] : smallest;
    uint64_t mask = NewVdSizing::stripMask(strip);
    // Without a request strictly between 0 and the largest size, each span takes the smallest size
    // masked to the strip.
    bool requested = params->requestedSize > 0 && params->requestedSize < params->largestSize;
    uint64_t blocks = smallest & mask;
    if (requested) {
        uint8_t rule = spanRuleLevel(primary);
        if (rule == 255) {
            printf("\nRaid level not of span type\n");
            return -1;
        }
        // The requested size is split evenly over the spans; for example, 1000 over 2 spans asks
        // the base level's rule for 500 on perSpan drives.
        if (NewVdSizing::perDriveFor(rule, perSpan, params->requestedSize / s, &blocks) != 0)
            return -1;
    }
    uint8_t* blob = newBlob(s);
    if (!blob)
        return -1;
    *out = blob;
    uint16_t refs[ldrec::MaxSpans];
    // One free array reference per span, taken from the cached configuration.
    freeArrayRefs(config, configLength_, s, refs);
    for (uint32_t i = 0; i < s; ++i) {
        ArrayList<PhysicalDevice*>* span = spans->get(static_cast<unsigned char>(i));
        uint8_t* rec = arrayRecord(blob, i);
        putArrayHead(rec, refs[i], perSpan, smallest & mask);
        for (uint32_t j = 0; j < perSpan; ++j) {
            uint16_t id = 0, sequence = 0;
            PhysicalDevice* drive = span->get(static_cast<unsigned char>(j));
            // A failure here returns with OUT already set, so the caller still deletes the partly
            // filled blob.
            if ((status = drive->getDeviceId(&id)) != 0 || (status = drive->getSequenceNumber(&sequence)) != 0)
                return status;
            putMember(rec, j, id, sequence, kMemberOnline);
        }
    }
    // The logical-drive element now names the drive it describes.
    VdIdTgo* id = dynamic_cast<VdIdTgo*>(vd->getId());
    // Only an id of the cache's own type is updated; any other id is left as it was.
    if (id)
        id->setTargetId(target);
    uint8_t* ld = ldRecord(blob);
    LdHead head;
    head.target = target;
    head.defaultCache = fallback;
    head.currentCache = current;
    head.diskCache = diskCachePolicy;
    head.primary = primary;
    head.qualifier = qualifier;
    head.strip = strip;
    head.drivesPerSpan = static_cast<uint8_t>(perSpan);
    head.spanDepth = static_cast<uint8_t>(s);
    head.encryption = secured;
    putLdHead(ld, head);
    putU8(ld, ldrec::Sscd, params->sscd);
    putU8(ld, ldrec::PiType, static_cast<uint8_t>(params->piType));
    // Each span starts at block 0 with the same block count and refers to its own array.
    for (uint32_t i = 0; i < s; ++i)
        putSpan(ld, i, 0, blocks, refs[i]);
    return 0;
}
