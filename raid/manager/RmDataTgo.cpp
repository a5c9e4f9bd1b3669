/*
 * Reads a controller's firmware lists (drives, logical drives, enclosures) and its configuration
 * blob through the controller's TgoData, and turns their entries into RAID elements made by the
 * element factory. Drive elements live in a drive cache owned by this object and are indexed by
 * device id, so a lookup and a configuration parse hand out the same element for one drive until
 * resetPdCache drops and refills the cache. A blob is validated once by checkBlob, and its layout
 * is then used by blobUsesDrive, parseBlob, findVd and getVdDrives, which index the records
 * without further bound checks. parseBlob links the virtual disks, spans, arrays, disk groups and
 * spares of a new RmCfg to the cached drives, so the cache must outlive any configuration built
 * from it. Drives waiting for spin-up are kept process-wide between calls.
 */
#include "raid/manager/RmDataTgo.h"

#include "raid/adapter/Adapter.h"
#include "raid/adapter/AdapterDataTgo.h"
#include "raid/adapter/AdapterRecords.h"
#include "raid/manager/Array.h"
#include "raid/manager/ConfigDataTgo.h"
#include "raid/manager/ConfigRecords.h"
#include "raid/manager/DiskGroup.h"
#include "raid/pd/PdDataTgo.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/manager/RaidIds.h"
#include "raid/manager/Span.h"
#include "raid/manager/Spare.h"
#include "raid/manager/TgoData.h"
#include "raid/ld/VdDataTgo.h"
#include "raid/ld/VirtualDisk.h"
#include "controller/Controller.h"
#include "controller/LeBytes.h"
#include "core/EnclSlotId.h"

#include <new>

namespace {

// Drives waiting to be spun up: a failed request leaves them for the next one, which sends them
// without collecting anew. The list belongs to the process, not to one controller's data.
struct PendingSpinUp {
    // Device ids collected for spin-up; once pdlist::MaxEntries are held, further drives are not
    // recorded.
    uint16_t ids[pdlist::MaxEntries];
    // Zero means nothing is pending, so the next spinUpDrives collects from its spans again; any
    // other value makes it resend these ids.
    uint32_t count;
};

// A function-local static is made on the first call and shared by every RmDataTgo object,
// whichever controller it serves.
PendingSpinUp& pendingSpinUp() {
    static PendingSpinUp pending = {{}, 0};
    return pending;
}

// Deletes each element and then the list itself; a null list skips the loop, and deleting null
// does nothing.
template <class T>
void deleteAll(ArrayList<T*>* list) {
    for (unsigned char i = 0; list && i < list->getCount(); ++i)
        delete list->get(i);
    delete list;
}

// An element through the factory; DATA is released when no element takes it.
template <class E>
E* makeElement(uint8_t type, RaidElementData* data, Controller* controller) {
    // With no data there is nothing to wrap and nothing to release.
    if (!data)
        return nullptr;
    RaidElement* element = RaidElementFactory::getInstance()->create(type, data, controller);
    // The factory may return an element of another class for TYPE; the cast then yields null and
    // the element is discarded.
    E* typed = dynamic_cast<E*>(element);
    // When the factory did build an element, that element already holds DATA, so only the element
    // is deleted; DATA is deleted directly only when no element exists, which keeps it from being
    // released twice.
    if (!typed) {
        if (element)
            delete element;
        else
            delete data;
    }
    return typed;
}

// Peripheral device types from the SCSI standard: 0 is a direct-access block device and 1 a
// sequential-access device.
bool isDiskOrTape(uint8_t scsiType) { return scsiType == 0 || scsiType == 1; }

// Linear search of ARRAYS; an array whose reference cannot be read is passed over rather than
// failing the search, and a null list yields null.
Array* findArrayByRef(ArrayList<Array*>* arrays, uint16_t ref) {
    for (unsigned char i = 0; arrays && i < arrays->getCount(); ++i) {
        uint16_t r = 0;
        if (arrays->get(i) && arrays->get(i)->getArrayRef(&r) == 0 && r == ref)
            return arrays->get(i);
    }
    return nullptr;
}

// qsort-style comparator ordering by target id. A null element sorts as 255, so target ids 2, 0
// and a null element come out as 0, 2, null.
int compareTargetIds(const void* left, const void* right) {
    VirtualDisk* a = *static_cast<VirtualDisk* const*>(left);
    VirtualDisk* b = *static_cast<VirtualDisk* const*>(right);
    uint16_t ta = a ? a->getTargetId() : 255, tb = b ? b->getTargetId() : 255;
    // Equal ids compare as greater, so this never returns 0.
    return ta < tb ? -1 : 1;
}

} // namespace

// Every drive entry of every array record of a checked blob.
bool blobUsesDrive(const uint8_t* blob, uint16_t deviceId) {
    // Assumes BLOB has passed checkBlob, so the array count and each record's drive count are
    // within bounds.
    uint32_t arrays = u16At(blob, cfgrec::ArrayCount);
    for (uint32_t a = 0; a < arrays; ++a) {
        // Array records follow the header back to back, each cfgrec::ArrayEntry bytes long.
        const uint8_t* rec = blob + cfgrec::Header + a * cfgrec::ArrayEntry;
        uint32_t n = rec[arrayrec::DriveCount];
        // The drive count is capped at arrayrec::MaxDrives as well, so an entry beyond the
        // record's drive slots is never read.
        for (uint32_t d = 0; d < n && d < arrayrec::MaxDrives; ++d)
            if (u16At(rec, arrayrec::Drives + d * arrayrec::DriveEntrySize + arrayrec::DriveId) == deviceId)
                return true;
    }
    return false;
}

// Returns false without touching the records when anything falls outside LENGTH. With 2 arrays, 1
// logical drive and no spares, the blob needs Header + 2·ArrayEntry + LdEntry bytes; a shorter
// LENGTH is refused.
bool checkBlob(uint8_t* blob, uint32_t length, BlobLayout* layout) {
    if (!blob || length < cfgrec::Header)
        return false;
    uint32_t arrays = u16At(blob, cfgrec::ArrayCount);
    uint32_t lds = u16At(blob, cfgrec::LdCount);
    uint32_t spares = u16At(blob, cfgrec::SpareCount);
    // The per-section limits are checked before any size is computed, so NEEDS is only ever built
    // from bounded counts.
    if (arrays > cfgrec::MaxArrays || lds > cfgrec::MaxLds || spares > cfgrec::MaxSpares)
        return false;
    // A section's declared record size must match the fixed entry size only when the section has
    // records; an empty section may declare any size.
    if ((arrays && u16At(blob, cfgrec::ArraySize) != cfgrec::ArrayEntry) ||
        (lds && u16At(blob, cfgrec::LdSize) != cfgrec::LdEntry) ||
        (spares && u16At(blob, cfgrec::SpareSize) != cfgrec::SpareEntry))
        return false;
    uint32_t needs = cfgrec::Header + arrays * cfgrec::ArrayEntry + lds * cfgrec::LdEntry + spares * cfgrec::SpareEntry;
    if (needs > length)
        return false;
    // LAYOUT is filled only after the length check, so its record pointers lie inside the blob; a
    // false return later still leaves it partly written, and callers ignore it then.
    layout->arrays = arrays;
    layout->lds = lds;
    layout->spares = spares;
    layout->arrayRecords = blob + cfgrec::Header;
    layout->ldRecords = blob + cfgrec::Header + arrays * cfgrec::ArrayEntry;
    layout->spareRecords = layout->ldRecords + lds * cfgrec::LdEntry;
    // Bounding each record's drive, span and array counts here is what lets the later loops over
    // rec[SpanDepth], arrayRec[DriveCount] and rec[ArrayCount] index their slots without checks of
    // their own.
    for (uint32_t a = 0; a < arrays; ++a)
        if (layout->arrayRecords[a * cfgrec::ArrayEntry + arrayrec::DriveCount] > arrayrec::MaxDrives)
            return false;
    for (uint32_t l = 0; l < lds; ++l)
        if (layout->ldRecords[l * cfgrec::LdEntry + ldrec::SpanDepth] > ldrec::MaxSpans)
            return false;
    for (uint32_t s = 0; s < spares; ++s)
        if (layout->spareRecords[s * cfgrec::SpareEntry + sparerec::ArrayCount] > sparerec::MaxArrays)
            return false;
    return true;
}

// Returns a pointer into LIST, the TgoData copy, for the first entry with TARGETID, or null; the
// count is capped at ldlist::MaxEntries.
const uint8_t* ldListEntry(const uint8_t* list, uint8_t targetId) {
    uint32_t n = u32At(list, ldlist::Count);
    for (uint32_t i = 0; i < n && i < ldlist::MaxEntries; ++i) {
        const uint8_t* e = list + ldlist::Entries + i * ldlist::EntrySize;
        if (e[ldlist::TargetId] == targetId)
            return e;
    }
    return nullptr;
}

// The TgoData is per controller and taken here, and the destructor releases it; the drive cache
// and the enclosure list are made lazily.
RmDataTgo::RmDataTgo(Controller* controller)
    : RmData(controller), tgoData_(TgoData::getInstance(controller)), driveCache_(nullptr), enclosureList_(nullptr) {}

// The enclosure list is a new[] buffer this object received from getEnclosureList, so it is freed
// here with delete[].
RmDataTgo::~RmDataTgo() {
    TgoData::release(getController());
    dropDriveCache();
    delete[] enclosureList_;
}

// The creator signature RmDataFactory calls; the caller owns the new object.
RmData* RmDataTgo::create(Controller* controller) { return new RmDataTgo(controller); }

// Each call builds a fresh data object and element; the caller owns the adapter, and the -1 case
// leaves *OUT untouched.
int RmDataTgo::getAdapter(Adapter** out) {
    Adapter* adapter = makeElement<Adapter>(kElementAdapter, new AdapterDataTgo(getController(), nullptr),
                                            getController());
    if (!adapter)
        return -1;
    *out = adapter;
    return 0;
}

// TgoData is reset first, so the drive list read next is fresh rather than a cached copy. A failed
// read leaves the cache empty, and the call still returns 0; drives are then made one at a time as
// they are looked up.
int RmDataTgo::resetPdCache() {
    if (tgoData_)
        tgoData_->reset();
    dropDriveCache();
    if (getAllDrives(&driveCache_) != 0)
        driveCache_ = nullptr;
    // The list is indexed only once it is complete; getAllDrives in its uncached form does not
    // touch the index.
    for (unsigned char i = 0; driveCache_ && i < driveCache_->getCount(); ++i)
        indexDrive(driveCache_->get(i));
    return 0;
}

// Builds id, then data, then element; once the data exists, makeElement releases it if no element
// takes it.
PhysicalDevice* RmDataTgo::makePhysicalDevice(uint8_t enclosureIndex, uint8_t slot, uint16_t deviceId,
                                              uint16_t enclosureId) {
    PdIdTgo* id = new PdIdTgo(enclosureIndex, slot, deviceId, enclosureId);
    if (!id)
        return nullptr;
    PdDataTgo* data = new PdDataTgo(getController(), id);
    if (!data) {
        delete id;
        return nullptr;
    }
    return makeElement<PhysicalDevice>(kElementPhysicalDrive, data, getController());
}

// The cache takes ownership of DRIVE. If it cannot be added, the drive is deleted and null
// returned, so a caller never holds an element nobody owns.
PhysicalDevice* RmDataTgo::cacheDrive(PhysicalDevice* drive) {
    if (!drive)
        return nullptr;
    if (!driveCache_)
        driveCache_ = new PdList(4);
    if (!driveCache_ || !driveCache_->add(drive)) {
        delete drive;
        return nullptr;
    }
    indexDrive(drive);
    return drive;
}

// Only drives with a PdIdTgo id are indexed. std::map::insert keeps an existing entry, so with a
// duplicate device id the first element stays the one found.
void RmDataTgo::indexDrive(PhysicalDevice* drive) {
    const PdIdTgo* id = drive ? dynamic_cast<const PdIdTgo*>(drive->getId()) : nullptr;
    if (id)
        driveIndex_.insert(std::make_pair(id->getDeviceId(), drive));
}

PhysicalDevice* RmDataTgo::cachedDrive(uint16_t deviceId) const {
    std::map<uint16_t, PhysicalDevice*>::const_iterator found = driveIndex_.find(deviceId);
    return found == driveIndex_.end() ? nullptr : found->second;
}

// The index is cleared first because it holds pointers to the elements deleted next.
void RmDataTgo::dropDriveCache() {
    driveIndex_.clear();
    deleteAll(driveCache_);
    driveCache_ = nullptr;
}

// Has two ownership modes. When CACHED, elements come from or go into the drive cache and the
// returned list only borrows them, so a failure deletes just the list. Otherwise every element is
// new and owned by the list, so a failure deletes them all; countDrives uses this mode and deletes
// the list's elements itself.
int RmDataTgo::getAllDrives(PdList** out, bool disksOnly, bool cached) {
    uint8_t* list = nullptr;
    int status = tgoData_ ? tgoData_->getPdList(&list) : -1;
    if (status != 0)
        return status;
    // LIST belongs to TgoData's cache and is not freed here.
    uint32_t n = u32At(list, pdlist::Count);
    PdList* drives = new PdList(4);
    if (!drives)
        return -1;
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* e = list + pdlist::Entries + i * pdlist::EntrySize;
        if (disksOnly && !isDiskOrTape(e[pdlist::ScsiType]))
            continue;
        PhysicalDevice* drive = cached ? cachedDrive(u16At(e, pdlist::DeviceId)) : nullptr;
        // A drive first met in the list is located by its entry, so that it can be named even
        // when its own record cannot be read.
        if (!drive) {
            drive = makePhysicalDevice(e[pdlist::EnclosureIndex], e[pdlist::Slot], u16At(e, pdlist::DeviceId),
                                       u16At(e, pdlist::EnclosureDeviceId));
            if (cached)
                drive = cacheDrive(drive);
        }
        // In cached mode a drive that cacheDrive could not keep has already been deleted and
        // arrives here as null.
        if (!drive || !drives->add(drive)) {
            if (cached) {
                delete drives;
            } else {
                delete drive;
                deleteAll(drives);
            }
            return -1;
        }
    }
    *out = drives;
    return 0;
}

int RmDataTgo::getPhysicalDrives(PdList** out) {
    // The drive elements the cache already holds, in the firmware list's order: every disk or
    // tape whatever its state, each record read at most once per run. The list is the caller's;
    // its elements stay the cache's.
    return getAllDrives(out, true, true);
}

// Folds the status into the result: a failed read and an absent drive both give null.
PhysicalDevice* RmDataTgo::findPhysicalDevice(EnclSlotId* address) {
    PhysicalDevice* drive = nullptr;
    return lookUpPhysicalDevice(address, &drive) == 0 ? drive : nullptr;
}

// Searches the cache first, and only direct-access drives (type 0) match. A drive whose type
// cannot be read is passed over, but one whose enclosure or slot cannot be read stops the search
// with that status, since it might be the drive asked for. For enclosure 8 slot 3, a cached type-0
// drive reporting 8 and 3 is returned without reading the firmware list.
int RmDataTgo::lookUpPhysicalDevice(EnclSlotId* address, PhysicalDevice** out) {
    *out = nullptr;
    if (!address)
        return -1;
    for (unsigned char i = 0; driveCache_ && i < driveCache_->getCount(); ++i) {
        PhysicalDevice* drive = driveCache_->get(i);
        uint8_t type = 255, slot = 0;
        uint16_t enclosure = 0;
        if (!drive || drive->getScsiDeviceType(&type) != 0 || type != 0)
            continue;
        int status = drive->getEnclosureDeviceId(&enclosure);
        if (status == 0)
            status = drive->getSlotNumber(&slot);
        if (status != 0)
            return status;
        if (enclosure == address->getEnclosureId() && slot == address->getSlot()) {
            *out = drive;
            return 0;
        }
    }
    // Not in the cache: the firmware list is scanned, and a matching entry becomes a new cached
    // element. No match is answered with 0 and a null drive.
    uint8_t* list = nullptr;
    const int status = tgoData_ ? tgoData_->getPdList(&list) : -1;
    if (status != 0)
        return status;
    uint32_t n = u32At(list, pdlist::Count);
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* e = list + pdlist::Entries + i * pdlist::EntrySize;
        if (u16At(e, pdlist::EnclosureDeviceId) == address->getEnclosureId() && e[pdlist::Slot] == address->getSlot() &&
            e[pdlist::ScsiType] == 0) {
            *out = cacheDrive(makePhysicalDevice(e[pdlist::EnclosureIndex], e[pdlist::Slot], u16At(e, pdlist::DeviceId),
                                                 u16At(e, pdlist::EnclosureDeviceId)));
            return 0;
        }
    }
    return 0;
}

// Lookup order: the index, then the firmware list, then a placeholder. A list read failure also
// falls through to the placeholder. Because each new element is cached and indexed, a second call
// with the same id returns the same element.
PhysicalDevice* RmDataTgo::findPhysicalDeviceById(uint16_t deviceId) {
    if (PhysicalDevice* drive = cachedDrive(deviceId))
        return drive;
    uint8_t* list = nullptr;
    if (tgoData_ && tgoData_->getPdList(&list) == 0) {
        uint32_t n = u32At(list, pdlist::Count);
        for (uint32_t i = 0; i < n; ++i) {
            const uint8_t* e = list + pdlist::Entries + i * pdlist::EntrySize;
            if (u16At(e, pdlist::DeviceId) == deviceId)
                return cacheDrive(makePhysicalDevice(e[pdlist::EnclosureIndex], e[pdlist::Slot], deviceId,
                                                     u16At(e, pdlist::EnclosureDeviceId)));
        }
    }
    // Also a drive the firmware does not list gets an element: a missing member (0xFFFF) is one.
    return cacheDrive(makePhysicalDevice(255, 255, deviceId, 0xFFFF));
}

// Counts disk and tape entries straight from the firmware list without making any element.
int RmDataTgo::getDriveCount(uint16_t* out) {
    uint8_t* list = nullptr;
    int status = tgoData_ ? tgoData_->getPdList(&list) : -1;
    if (status != 0)
        return status;
    uint32_t n = u32At(list, pdlist::Count);
    uint16_t count = 0;
    for (uint32_t i = 0; i < n; ++i)
        if (isDiskOrTape(list[pdlist::Entries + i * pdlist::EntrySize + pdlist::ScsiType]))
            ++count;
    *out = count;
    return 0;
}

// Works on an uncached list of fresh elements, deleted before returning. A drive counts when it
// reads as both foreign-locked and locked and, for EKM, also as needing attention; a value that
// cannot be read stays 0 and does not count.
int RmDataTgo::countDrives(bool ekm, uint16_t* out) {
    PdList* drives = nullptr;
    int status = getAllDrives(&drives);
    if (status != 0)
        return status;
    uint16_t count = 0;
    for (unsigned char i = 0; i < drives->getCount(); ++i) {
        PhysicalDevice* d = drives->get(i);
        uint8_t foreignLocked = 0, locked = 0, attention = 0;
        d->isForeignLocked(&foreignLocked);
        d->isLocked(&locked);
        if (ekm && d->needsEkmAttention(&attention) != 0)
            attention = 0;
        if (foreignLocked == 1 && locked == 1 && (!ekm || attention == 1))
            ++count;
    }
    deleteAll(drives);
    *out = count;
    return 0;
}

int RmDataTgo::getForeignLockedDriveCount(uint16_t* out) { return countDrives(false, out); }

int RmDataTgo::getEkmAttentionDriveCount(uint16_t* out) { return countDrives(true, out); }

// Fills in only a missing sequence number (0xFFFF), and only when FILL is set and the key names a
// firmware target. A target absent from the logical-drive list still returns 0, with the sequence
// number left missing.
int RmDataTgo::resolveVdId(VdId* id, VirtualDisk*, uint8_t fill) {
    VdIdTgo* key = dynamic_cast<VdIdTgo*>(id);
    if (!fill || !key || key->getFirmwareTargetId() == 255)
        return -1;
    if (key->getSequenceNumber() != 0xFFFF)
        return 0;
    uint8_t* list = nullptr;
    int status = tgoData_ ? tgoData_->getLdList(&list) : -1;
    if (status != 0)
        return status;
    const uint8_t* entry = ldListEntry(list, static_cast<uint8_t>(key->getFirmwareTargetId()));
    if (entry)
        key->setSequenceNumber(u16At(entry, ldlist::SequenceNumber));
    return 0;
}

// A missing sequence number is written back into the caller's key. The element is then given its
// own copy of the id, so the caller's id stays the caller's.
int RmDataTgo::findVirtualDisk(VdId* id, VirtualDisk** out) {
    VdIdTgo* key = dynamic_cast<VdIdTgo*>(id);
    if (!key || key->getFirmwareTargetId() == 255)
        return -1;
    uint8_t* list = nullptr;
    int status = tgoData_ ? tgoData_->getLdList(&list) : -1;
    if (status != 0)
        return status;
    // Target ids need not be consecutive (0 and 2 without 1): the entry is found by its id.
    const uint8_t* entry = ldListEntry(list, static_cast<uint8_t>(key->getFirmwareTargetId()));
    if (!entry)
        return -1;
    if (key->getSequenceNumber() == 0xFFFF)
        key->setSequenceNumber(u16At(entry, ldlist::SequenceNumber));
    VdIdTgo* own = new VdIdTgo(key->getFirmwareTargetId(), static_cast<int16_t>(key->getSequenceNumber()));
    VirtualDisk* vd = own ? makeElement<VirtualDisk>(kElementVirtualDisk, new VdDataTgo(getController(), own),
                                                     getController())
                          : nullptr;
    if (!vd)
        return -1;
    *out = vd;
    return 0;
}

// The firmware's 32-bit count is narrowed to eight bits.
int RmDataTgo::getVdCount(uint8_t* out) {
    uint8_t* list = nullptr;
    int status = tgoData_ ? tgoData_->getLdList(&list) : -1;
    if (status == 0)
        *out = static_cast<uint8_t>(u32At(list, ldlist::Count));
    return status;
}

// Has two phases. Collecting happens only when nothing is pending, and only then is *FOUND
// written; sending follows. Three span drives, one of them with power state 0, give two pending
// ids and *FOUND 2. If the send fails, the next call resends those two without reading SPANS and
// leaves *FOUND as it was.
int RmDataTgo::spinUpDrives(SpanDriveLists* spans, uint32_t* sent, uint32_t* found) {
    PendingSpinUp& pending = pendingSpinUp();
    if (pending.count == 0) {
        const uint8_t* info = nullptr;
        int status = getController() ? getController()->getControllerInfo(&info) : -1;
        if (status != 0)
            return status;
        // The spin-up capability: bit 9 of the drive operations.
        if (!((info[info::PdOps + 1] >> 1) & 1))
            return 0;
        for (unsigned char s = 0; spans && s < spans->getCount(); ++s) {
            PdList* span = spans->get(s);
            for (unsigned char d = 0; span && d < span->getCount(); ++d) {
                PhysicalDevice* drive = span->get(d);
                uint8_t power = 0;
                uint16_t deviceId = 0;
                if (!drive)
                    continue;
                status = drive->getPowerState(&power);
                if (status != 0)
                    return status;
                // Drives reporting power state 0 are not collected.
                if (power == 0)
                    continue;
                status = drive->getDeviceId(&deviceId);
                if (status != 0)
                    return status;
                if (pending.count < pdlist::MaxEntries)
                    pending.ids[pending.count++] = deviceId;
            }
        }
        *found = pending.count;
    }
    if (pending.count == 0)
        return 0;
    int status = tgoData_ ? tgoData_->spinUpDrives(pending.count, pending.ids, sent) : -1;
    // Only a successful send clears the pending list.
    if (status == 0)
        pending.count = 0;
    return status;
}

// Returns the cached elements of disk and tape entries named in no array record of the current
// configuration, leaving out those whose firmware state is JBOD or one of the shielded states. A
// state that cannot be read stays 0 and does not exclude the drive. Status 3 reports a drive
// element that could not be made.
int RmDataTgo::getUnconfiguredDrives(PdList** out) {
    uint8_t* list = nullptr;
    uint8_t* blob = nullptr;
    int status = tgoData_ ? tgoData_->getPdList(&list) : -1;
    if (status == 0)
        status = tgoData_->getConfig(&blob, 0);
    if (status != 0)
        return status;
    uint32_t n = u32At(list, pdlist::Count);
    // The capacity is clamped to fit an unsigned char: 2 entries give 4 and 300 give 252.
    PdList* drives = new PdList(static_cast<unsigned char>(n < 4 ? 4 : (n > 252 ? 252 : n)));
    if (!drives)
        return -1;
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* e = list + pdlist::Entries + i * pdlist::EntrySize;
        uint16_t deviceId = u16At(e, pdlist::DeviceId);
        if (!isDiskOrTape(e[pdlist::ScsiType]) || blobUsesDrive(blob, deviceId))
            continue;
        PhysicalDevice* drive = findPhysicalDeviceById(deviceId);
        if (!drive) {
            delete drives;
            return 3;
        }
        uint16_t state = 0;
        drive->getFirmwareState(&state);
        if (state == pdstate::Jbod || state == pdstate::UnconfiguredShielded || state == pdstate::HotSpareShielded ||
            state == pdstate::ConfiguredShielded)
            continue;
        drives->add(drive);
    }
    *out = drives;
    return 0;
}

// The list comes from a query rather than the plain drive list; the device id is read at the start
// of each entry, and only drives whose state reads as JBOD are kept.
int RmDataTgo::getJbodDrives(PdList** out) {
    uint8_t* list = nullptr;
    int status = tgoData_ ? tgoData_->getPdListByQuery(&list) : -1;
    if (status != 0)
        return status;
    PdList* drives = new PdList(4);
    if (!drives)
        return -1;
    uint32_t n = u32At(list, pdlist::Count);
    for (uint32_t i = 0; i < n; ++i) {
        PhysicalDevice* drive = findPhysicalDeviceById(u16At(list, pdlist::Entries + i * pdlist::EntrySize));
        if (!drive) {
            delete drives;
            return 3;
        }
        uint16_t state = 0;
        if (drive->getFirmwareState(&state) == 0 && state == pdstate::Jbod)
            drives->add(drive);
    }
    *out = drives;
    return 0;
}

// Read once for the life of this object; resetPdCache does not drop it.
int RmDataTgo::loadEnclosures() {
    if (enclosureList_)
        return 0;
    return tgoData_ ? tgoData_->getEnclosureList(&enclosureList_) : -1;
}

int RmDataTgo::getEnclosureCount(int* out) {
    int status = loadEnclosures();
    if (status == 0)
        *out = static_cast<int>(u32At(enclosureList_, enclist::Count));
    return status;
}

int RmDataTgo::getEnclosureDeviceId(int index, uint16_t* out) {
    int status = loadEnclosures();
    if (status != 0)
        return status;
    if (index < 0 || static_cast<uint32_t>(index) >= u32At(enclosureList_, enclist::Count))
        return -1;
    *out = u16At(enclosureList_, enclist::Entries + index * enclist::EntrySize + enclist::DeviceId);
    return 0;
}

// Copies byte enclist::Byte13 of the first entry with the device id. An id no entry has returns 0
// with *OUT untouched.
int RmDataTgo::getEnclosureField(uint16_t enclosureDeviceId, uint8_t* out) {
    int status = loadEnclosures();
    if (status != 0)
        return status;
    uint32_t n = u32At(enclosureList_, enclist::Count);
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* e = enclosureList_ + enclist::Entries + i * enclist::EntrySize;
        if (u16At(e, enclist::DeviceId) == enclosureDeviceId) {
            *out = e[enclist::Byte13];
            break;
        }
    }
    return 0;
}

// The blob stays TgoData's; the configuration built from it is new and belongs to the caller, and
// it is marked as not foreign.
int RmDataTgo::getConfig(RmCfg** out) {
    uint8_t* blob = nullptr;
    int status = tgoData_ ? tgoData_->getConfig(&blob, 0) : -1;
    if (status != 0)
        return status;
    return parseBlob(blob, tgoData_->getConfigLength(), 0, out);
}

int RmDataTgo::parseConfig(uint8_t* blob, uint32_t length, RmCfg** out) { return parseBlob(blob, length, 0, out); }

// Logical-drive records are built in order. For each span the array it names is found or built
// from its array record and linked to its member drives, and newly built arrays join the disk
// group of the record that introduced them. Spares follow, and last, virtual disks with a foreign
// drive are marked record-optional. If LD0 spans new arrays A and B and LD1 uses A, group 0 holds
// A and B, LD1 makes no group, and A carries both virtual disks.
int RmDataTgo::parseBlob(uint8_t* blob, uint32_t length, uint8_t foreign, RmCfg** out) {
    BlobLayout layout;
    if (!checkBlob(blob, length, &layout))
        return -1;
    Controller* controller = getController();
    RmCfg* cfg = new RmCfg();
    ArrayList<DiskGroup*>* groups = new ArrayList<DiskGroup*>(4);
    // Capacity comes from the record counts, with 4 for an empty section.
    ArrayList<Array*>* arrays = new ArrayList<Array*>(static_cast<unsigned char>(layout.arrays ? layout.arrays : 4));
    ArrayList<VirtualDisk*>* vds = new ArrayList<VirtualDisk*>(static_cast<unsigned char>(layout.lds ? layout.lds : 4));
    ArrayList<Spare*>* spares = new ArrayList<Spare*>(4);
    if (!cfg || !groups || !arrays || !vds || !spares) {
        delete cfg;
        delete groups;
        delete arrays;
        delete vds;
        delete spares;
        return -1;
    }
    // From here the configuration owns what is built, so a failure halfway releases it whole.
    cfg->setDiskGroups(groups);
    cfg->setArrays(arrays);
    cfg->setVirtualDisks(vds);
    cfg->setSpares(spares);
    uint8_t groupNumber = 0;
    int status = 0;
    // The loop stops at the first failure; STATUS carries it to the cleanup below.
    for (uint32_t l = 0; l < layout.lds && status == 0; ++l) {
        uint8_t* rec = layout.ldRecords + l * cfgrec::LdEntry;
        VdIdTgo* id = new VdIdTgo(rec[ldrec::TargetId], static_cast<int16_t>(u16At(rec, ldrec::SequenceNumber)));
        VdDataTgo* data = id ? new VdDataTgo(controller, id) : nullptr;
        if (id && !data)
            delete id;
        if (data) {
            data->setPropertiesEntry(rec);
            data->setParametersEntry(rec + ldrec::Parameters);
            if (foreign)
                data->setForeign();
        }
        VirtualDisk* vd = makeElement<VirtualDisk>(kElementVirtualDisk, data, controller);
        if (!vd || !vds->add(vd)) {
            delete vd;
            status = -1;
            break;
        }
        DiskGroup* group = nullptr;
        // The span depth was bounded by checkBlob, so the span slots indexed here lie inside the
        // record.
        for (uint32_t s = 0; s < rec[ldrec::SpanDepth] && status == 0; ++s) {
            const uint8_t* spanRec = rec + ldrec::Spans + s * ldrec::SpanEntrySize;
            uint16_t ref = u16At(spanRec, spanrec::ArrayRef);
            Array* array = findArrayByRef(arrays, ref);
            if (!array) {
                uint8_t* arrayRec = nullptr;
                // An array reference with no matching array record still yields an array element,
                // built over a null entry and with no member drives.
                for (uint32_t a = 0; a < layout.arrays && !arrayRec; ++a) {
                    const uint8_t* candidate = layout.arrayRecords + a * cfgrec::ArrayEntry;
                    if (u16At(candidate, arrayrec::ArrayRef) == ref)
                        arrayRec = const_cast<uint8_t*>(candidate);
                }
                ArrayIdTgo* arrayId = new ArrayIdTgo(ref);
                ArrayDataTgo* arrayData = arrayId ? new ArrayDataTgo(controller, arrayId) : nullptr;
                if (arrayId && !arrayData)
                    delete arrayId;
                if (arrayData)
                    arrayData->setArrayEntry(arrayRec);
                array = makeElement<Array>(kElementArray, arrayData, controller);
                if (!array || !arrays->add(array)) {
                    delete array;
                    status = -1;
                    break;
                }
                uint32_t members = arrayRec ? arrayRec[arrayrec::DriveCount] : 0;
                for (uint32_t d = 0; d < members; ++d) {
                    const uint8_t* entry = arrayRec + arrayrec::Drives + d * arrayrec::DriveEntrySize;
                    // This lookup returns null only when the element could not be cached; the
                    // remaining members of the record are then left unlinked.
                    PhysicalDevice* drive = findPhysicalDeviceById(u16At(entry, arrayrec::DriveId));
                    if (!drive)
                        break;
                    // For a foreign configuration, each member drive takes its state from the
                    // array entry, and a drive whose entry has sequence 0 is marked outdated.
                    if (foreign) {
                        drive->setConfigState(u16At(entry, arrayrec::DriveState));
                        if (u16At(entry, arrayrec::DriveSequence) == 0)
                            drive->markOutdated();
                    }
                    array->addDrive(drive);
                    drive->setArray(array);
                }
                // The group is made only once per logical-drive record, when its first new array
                // appears, and groups are numbered in the order they are made.
                if (!group) {
                    DiskGroupId* groupId = new DiskGroupId(groupNumber);
                    DgData* groupData = groupId ? new DgData(controller, groupId) : nullptr;
                    if (groupId && !groupData)
                        delete groupId;
                    group = makeElement<DiskGroup>(kElementDiskGroup, groupData, controller);
                    if (!group || !groups->add(group)) {
                        delete group;
                        status = -1;
                        break;
                    }
                    ++groupNumber;
                }
                group->addArray(array);
                array->setDiskGroup(group);
            }
            // Runs for every span, so an array used by two spans of one logical drive is given
            // that virtual disk twice.
            array->addVirtualDisk(vd);
            SpanDataTgo* spanData = new SpanDataTgo(controller);
            if (spanData)
                spanData->setSpanEntry(spanRec);
            Span* span = makeElement<Span>(kElementSpan, spanData, controller);
            if (!span || vd->addSpan(span) != 0) {
                delete span;
                status = -1;
                break;
            }
            span->setArray(array);
        }
    }
    // A dedicated spare is linked to each array it names, and every one must already have been
    // built by a logical-drive record, otherwise parsing fails. A global spare goes into the
    // configuration's spares list instead.
    for (uint32_t k = 0; k < layout.spares && status == 0; ++k) {
        const uint8_t* rec = layout.spareRecords + k * cfgrec::SpareEntry;
        SpareDataTgo* data = new SpareDataTgo(controller);
        if (data)
            data->setSpareEntry(rec);
        Spare* spare = makeElement<Spare>(kElementSpare, data, controller);
        PhysicalDevice* drive = spare ? findPhysicalDeviceById(u16At(rec, sparerec::DeviceId)) : nullptr;
        if (!drive) {
            delete spare;
            status = -1;
            break;
        }
        drive->setSpare(spare);
        spare->setPhysicalDevice(drive);
        if (rec[sparerec::Flags] & sparerec::Dedicated) {
            for (uint32_t r = 0; r < rec[sparerec::ArrayCount]; ++r) {
                Array* array = findArrayByRef(arrays, u16At(rec, sparerec::Arrays + 2 * r));
                if (!array) {
                    status = -1;
                    break;
                }
                array->addSpare(spare);
                spare->addArray(array);
            }
        } else if (!spares->add(spare)) {
            status = -1;
        }
    }
    // Runs only when everything before it succeeded; a failed read of a virtual disk's drives
    // fails the whole parse.
    for (unsigned char i = 0; status == 0 && i < vds->getCount(); ++i) {
        uint8_t foreignDrive = 0;
        status = vds->get(i)->hasForeignDrive(&foreignDrive);
        if (status == 0 && foreignDrive == 1)
            vds->get(i)->setRecordOptional();
    }
    // Only links to this configuration's arrays are cleared; drives linked to arrays of another
    // configuration keep those links.
    if (status != 0) {
        // Drives keep no links into a configuration that is going away.
        for (unsigned char i = 0; driveCache_ && i < driveCache_->getCount(); ++i) {
            Array* linked = nullptr;
            driveCache_->get(i)->getArray(&linked);
            for (unsigned char a = 0; linked && a < arrays->getCount(); ++a)
                if (arrays->get(a) == linked)
                    driveCache_->get(i)->setArray(nullptr);
        }
        delete cfg;
        return status;
    }
    *out = cfg;
    return 0;
}

// Target 255 and sequence -1 mark a virtual disk the firmware does not yet hold; P1 to P5 go to
// the data object unchanged, and the caller owns the result.
int RmDataTgo::createVirtualDisk(VirtualDisk** out, uint8_t p1, uint8_t p2, uint8_t p3, uint8_t p4, uint8_t p5) {
    VdIdTgo* id = new VdIdTgo(255, -1);
    VdDataTgo* data = id ? new VdDataTgo(getController(), id, p1, p2, p3, p4, p5, 0) : nullptr;
    if (id && !data)
        delete id;
    VirtualDisk* vd = makeElement<VirtualDisk>(kElementVirtualDisk, data, getController());
    if (!vd)
        return -1;
    *out = vd;
    return 0;
}

// The status is dropped, so a failed read reads as absent; findVd tells the two apart.
uint8_t RmDataTgo::isVdPresent(uint8_t targetId, uint8_t reread) {
    uint8_t present = 0;
    return findVd(targetId, reread, &present) == 0 ? present : 0;
}

// A re-read yields a new[] copy owned here and freed on every path, while the cached blob and the
// elements built from it are left alone. A blob that fails checkBlob answers 0 with *PRESENT 0.
int RmDataTgo::findVd(uint8_t targetId, uint8_t reread, uint8_t* present) {
    *present = 0;
    if (!tgoData_)
        return -1;
    // A re-read is asked and dropped: the cached configuration has elements pointing into it and
    // room for only a few replacements per run, while a progress display asks every second.
    uint8_t* fresh = nullptr;
    uint8_t* blob = nullptr;
    uint32_t length = 0;
    int status = 0;
    if (reread) {
        status = tgoData_->readConfigCopy(&fresh, &length);
        blob = fresh;
    } else {
        status = tgoData_->getConfig(&blob, 0);
        length = tgoData_->getConfigLength();
    }
    if (status != 0) {
        delete[] fresh;
        return status;
    }
    BlobLayout layout;
    if (checkBlob(blob, length, &layout))
        for (uint32_t l = 0; l < layout.lds && !*present; ++l)
            *present = layout.ldRecords[l * cfgrec::LdEntry + ldrec::TargetId] == targetId;
    delete[] fresh;
    return 0;
}

// Sorts in place by ascending target id, with null entries last.
int RmDataTgo::sortVirtualDisks(ArrayList<VirtualDisk*>* list) {
    if (!list)
        return -1;
    list->sort(&compareTargetIds);
    return 0;
}

// Appends to DRIVES without clearing it, taking members only from the first record with TARGETID,
// in span order and then in array-record order. Ids the cache lacks are skipped rather than
// created. Target 3 spanning arrays A and B, with two drives each, appends A's two drives and then
// B's.
int RmDataTgo::getVdDrives(PdList* drives, uint8_t targetId) {
    if (!drives)
        return -1;
    // The cache is filled on first use, so the members found are the same elements the rest of the
    // snapshot uses.
    if (!driveCache_ && resetPdCache() != 0)
        return -1;
    uint8_t* blob = nullptr;
    int status = tgoData_ ? tgoData_->getConfig(&blob, 0) : -1;
    if (status != 0)
        return status;
    BlobLayout layout;
    if (!checkBlob(blob, tgoData_->getConfigLength(), &layout))
        return -1;
    for (uint32_t l = 0; l < layout.lds; ++l) {
        const uint8_t* rec = layout.ldRecords + l * cfgrec::LdEntry;
        if (rec[ldrec::TargetId] != targetId)
            continue;
        for (uint32_t s = 0; s < rec[ldrec::SpanDepth]; ++s) {
            uint16_t ref = u16At(rec, ldrec::Spans + s * ldrec::SpanEntrySize + spanrec::ArrayRef);
            for (uint32_t a = 0; a < layout.arrays; ++a) {
                const uint8_t* arrayRec = layout.arrayRecords + a * cfgrec::ArrayEntry;
                if (u16At(arrayRec, arrayrec::ArrayRef) != ref)
                    continue;
                for (uint32_t d = 0; d < arrayRec[arrayrec::DriveCount]; ++d) {
                    uint16_t id = u16At(arrayRec, arrayrec::Drives + d * arrayrec::DriveEntrySize);
                    // Only the members: the cache's other entries (enclosures among them)
                    // are not read for this.
                    if (PhysicalDevice* member = cachedDrive(id))
                        drives->add(member);
                }
            }
        }
        // Further records with the same target id are not read.
        break;
    }
    return 0;
}
