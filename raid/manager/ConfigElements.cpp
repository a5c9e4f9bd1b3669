// The element facades of the configuration: drives, virtual disks, arrays, disk groups and spares.
#include "raid/adapter/Adapter.h"
#include "raid/manager/Array.h"
#include "raid/manager/DiskGroup.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/manager/RaidIds.h"
#include "raid/manager/RaidManager.h"
#include "raid/manager/Span.h"
#include "raid/manager/Spare.h"
#include "raid/ld/VirtualDisk.h"
#include "core/TesError.h"

#include <stdio.h>

namespace {

// The device id of an array row that holds no drive: with the firmware's no-device answer it makes
// a member missing.
const uint16_t kNoDeviceId = 0xFFFF;

bool isEmptyRow(PhysicalDevice* drive) {
    // Only an id of the PdIdTgo kind with device id 0xFFFF marks an empty row. A drive with any
    // other kind of id is never an empty row.
    const PdIdTgo* id = dynamic_cast<const PdIdTgo*>(drive->getId());
    return id && id->getDeviceId() == kNoDeviceId;
}

template <class T>
int appendCreating(ArrayList<T*>*& list, T* item) {
    // The caller's member pointer is passed by reference, so the first add creates the list in
    // place with room for 4. A list created here stays even when the add fails, which returns -1.
    if (!list)
        list = new ArrayList<T*>(4);
    return list && list->add(item) ? 0 : -1;
}

template <class T>
bool contains(const ArrayList<T*>* list, const T* item) {
    for (unsigned char i = 0; list && i < list->getCount(); ++i)
        if (list->get(i) == item)
            return true;
    return false;
}

// Data drives among N drives of a span of LEVEL, and the shares of one span's blocks that hold
// data and redundancy; false for a level without a rule or too few drives to hold one.
bool dataDrives(uint8_t level, uint32_t n, uint32_t* data) {
    // For example, level 5 with 4 drives gives 3 data drives, level 6 with 2 drives is refused,
    // and level 1 with 3 drives gives 1.
    switch (level) {
        case 0: *data = n; return n >= 1;
        case 1: *data = n / 2; return n >= 2;
        case 5: *data = n >= 1 ? n - 1 : 0; return n >= 2;
        case 6: *data = n >= 2 ? n - 2 : 0; return n >= 3;
        default: return false;
    }
}

// Whether ARRAY, when it has a firmware record, holds a present foreign drive.
int recordedForeignDrive(Array* array, bool* found) {
    uint8_t empty = 0, foreign = 0;
    int status = array->isEmpty(&empty);
    // An array without a firmware record reports no foreign drive with status 0, so callers pass
    // over such arrays instead of failing.
    if (status == 0 && !empty)
        status = array->hasForeignDrive(&foreign);
    *found = status == 0 && foreign == 1;
    return status;
}

} // namespace

string PhysicalDevice::print() {
    string text = pdData_->print();
    // A spare's own text ends with its line end, so none is added after it.
    if (spare_)
        return text + spare_->print();
    return text + string("\n");
}

string PhysicalDevice::printStateAndSize() { return pdData_->printStateAndSize() + string("\n"); }

string PhysicalDevice::printSecurityAndLink() { return pdData_->printSecurityAndLink() + string("\n"); }

VirtualDisk::~VirtualDisk() { delete dedicatedSpares_; }

uint16_t VirtualDisk::getTargetId() const {
    const VdId* id = dynamic_cast<const VdId*>(getId());
    // 255 also covers an id that is not a VdId.
    return id ? id->getFirmwareTargetId() : 255;
}

int VirtualDisk::getDedicatedSpares(ArrayList<Spare*>** out) {
    ArrayList<Span*>* spans = nullptr;
    // Spans that cannot be read count as none, which leaves an empty result and so null.
    if (vdData_->getSpans(&spans) != 0)
        spans = nullptr;
    // The first list built is kept and returned unchanged on later calls. Spans or spares added
    // afterwards are not seen.
    if (dedicatedSpares_) {
        *out = dedicatedSpares_;
        return 0;
    }
    int status = 0;
    dedicatedSpares_ = new ArrayList<Spare*>(4);
    for (unsigned char i = 0; spans && dedicatedSpares_ && i < spans->getCount(); ++i) {
        Array* array = nullptr;
        Span* span = spans->get(i);
        status = span ? span->getArray(&array) : -1;
        // A span whose array cannot be found is skipped. The status returned is that of the last
        // span's lookup.
        if (status != 0)
            continue;
        ArrayList<Spare*>* spares = nullptr;
        array->getSpares(&spares);
        for (unsigned char k = 0; spares && k < spares->getCount(); ++k) {
            // The model holds one drive object per device, so a spare dedicated to several of
            // these arrays is found again by its drive, without reading the drive's record: a
            // drive whose record cannot be read is still listed, and its caller learns why.
            PhysicalDevice* drive = nullptr;
            Spare* spare = spares->get(k);
            if (!spare || spare->getPhysicalDevice(&drive) != 0 || !drive)
                continue;
            bool known = false;
            // Spares are matched by their drive object, so the same device dedicated to two of
            // these arrays is listed once.
            for (unsigned char j = 0; j < dedicatedSpares_->getCount() && !known; ++j) {
                PhysicalDevice* other = nullptr;
                known = dedicatedSpares_->get(j)->getPhysicalDevice(&other) == 0 && other == drive;
            }
            if (!known)
                dedicatedSpares_->add(spare);
        }
    }
    // An empty result is stored as null, so the next call builds the list again.
    if (dedicatedSpares_ && dedicatedSpares_->getCount() == 0) {
        delete dedicatedSpares_;
        dedicatedSpares_ = nullptr;
    }
    *out = dedicatedSpares_;
    return status;
}

int VirtualDisk::hasForeignDrive(uint8_t* out) {
    ArrayList<Span*>* spans = nullptr;
    int status = vdData_->getSpans(&spans);
    if (status != 0)
        return status;
    // The first foreign drive ends the search. A null span fails with -1, and an array without a
    // record counts as no foreign drive.
    for (unsigned char i = 0; i < spans->getCount(); ++i) {
        Span* span = spans->get(i);
        Array* array = nullptr;
        if (!span)
            return -1;
        status = span->getArray(&array);
        bool foreign = false;
        if (status == 0)
            status = recordedForeignDrive(array, &foreign);
        if (status != 0)
            return status;
        if (foreign) {
            *out = 1;
            return 0;
        }
    }
    *out = 0;
    return 0;
}

int Spare::addArray(Array* array) { return appendCreating(arrays_, array); }

void Spare::removeArray(Array* array) {
    for (unsigned char i = 0; arrays_ && i < arrays_->getCount(); ++i) {
        if (arrays_->get(i) == array) {
            arrays_->removeAt(i);
            return;
        }
    }
}

string Spare::print() {
    string text("Hotspare Information: \n");
    // A spare with an array list is dedicated; one that never had an array added is global.
    text = text + string("Type: ") + string(arrays_ ? "Dedicated" : "Global");
    uint8_t flag = 0;
    // A flag whose record cannot be read is left out, the same as a clear flag.
    if (hasEnclosureAffinity(&flag) == 0 && flag == 1)
        text = text + string(", with enclosure affinity");
    flag = 0;
    if (isRevertible(&flag) == 0 && flag == 1)
        text = text + string(", is revertible");
    text = text + string("\n");
    if (arrays_) {
        text = text + string("Array #: ");
        bool first = true;
        for (unsigned char i = 0; i < arrays_->getCount(); ++i) {
            uint16_t ref = 0;
            Array* array = arrays_->get(i);
            if (!array || array->getArrayRef(&ref) != 0)
                continue;
            char number[16];
            // Arrays whose reference cannot be read are skipped without leaving a separator, so
            // references 0 and 2 print as "Array #: 0, 2".
            snprintf(number, sizeof number, "%s%d", first ? "" : ", ", ref);
            text = text + string(number);
            first = false;
        }
    }
    return text + string("\n");
}

int DiskGroup::addArray(Array* array) { return appendCreating(arrays_, array); }

string DiskGroup::print() {
    // A group with no arrays prints nothing at all.
    if (!arrays_)
        return string("");
    char text[32];
    snprintf(text, sizeof text, "Number of Spans: %d\n", arrays_->getCount());
    return string(text);
}

uint8_t DiskGroup::getIndex() const {
    const DiskGroupId* id = dynamic_cast<const DiskGroupId*>(getId());
    // 255 stands for a group whose id is not a DiskGroupId.
    return id ? id->getIndex() : 255;
}

int DiskGroup::hasForeignDrive(uint8_t* out) {
    for (unsigned char i = 0; arrays_ && i < arrays_->getCount(); ++i) {
        bool foreign = false;
        int status = arrays_->get(i) ? recordedForeignDrive(arrays_->get(i), &foreign) : -1;
        if (status != 0)
            return status;
        if (foreign) {
            *out = 1;
            return 0;
        }
    }
    *out = 0;
    return 0;
}

Array::~Array() {
    // Each dedicated spare is told to drop this array, so its list keeps no pointer to a deleted
    // array. The lists are deleted, but the elements in them are not.
    for (unsigned char i = 0; spares_ && i < spares_->getCount(); ++i)
        if (spares_->get(i))
            spares_->get(i)->removeArray(this);
    delete spares_;
    delete virtualDisks_;
    delete drives_;
}

bool Array::hasRecord() {
    // empty starts at 1, so a failed query also counts as no record.
    uint8_t empty = 1;
    return arrayData_->isEmpty(&empty) == 0 && empty == 0;
}

string Array::print() {
    char text[160];
    // Each empty "%s" argument inserts nothing. Counts of lists never created read 0.
    snprintf(text, sizeof text, "Number of PDs: %d\n%sNumber of VDs: %d\n%sNumber of dedicated Hotspares: %d\n",
             drives_ ? drives_->getCount() : 0, "", virtualDisks_ ? virtualDisks_->getCount() : 0, "",
             spares_ ? spares_->getCount() : 0);
    return arrayData_->print() + string(text);
}

int Array::addVirtualDisk(VirtualDisk* vd) { return appendCreating(virtualDisks_, vd); }

int Array::addDrive(PhysicalDevice* drive) { return appendCreating(drives_, drive); }

int Array::addSpare(Spare* spare) { return appendCreating(spares_, spare); }

int Array::getDrives(ArrayList<PhysicalDevice*>** out) {
    // Both a firmware record and at least one added drive are required.
    if (!hasRecord() || !drives_)
        return -1;
    *out = drives_;
    return 0;
}

int Array::getVirtualDisks(ArrayList<VirtualDisk*>** out) {
    if (!virtualDisks_)
        return -1;
    *out = virtualDisks_;
    return 0;
}

int Array::getDiskGroup(DiskGroup** out) {
    if (!diskGroup_)
        return -1;
    *out = diskGroup_;
    return 0;
}

int Array::getSize(uint64_t* out) { return hasRecord() ? arrayData_->getSize(out) : -1; }

int Array::getArrayRef(uint16_t* out) { return hasRecord() ? arrayData_->getArrayRef(out) : -1; }

int Array::getMaxVdsPerArray(uint8_t* out) { return hasRecord() ? arrayData_->getMaxVdsPerArray(out) : -1; }

int Array::getSmallestDriveSize(uint64_t* out) {
    ArrayList<PhysicalDevice*>* drives = nullptr;
    int status = getDrives(&drives);
    if (status != 0)
        return status;
    uint64_t smallest = 0;
    bool any = false;
    for (unsigned char i = 0; i < drives->getCount(); ++i) {
        PhysicalDevice* drive = drives->get(i);
        if (!drive)
            continue;
        uint64_t size = 0;
        status = drive->getCoercedSize(&size);
        // Only a row without a drive is a missing member, and the firmware's no-device answer for
        // it is no error of the run. A drive's record that cannot be read is no absence: a size
        // taken on the other members alone, or 0 with none read, would be shown or written as
        // the array's.
        if (status == kStatusNoDevice && isEmptyRow(drive)) {
            // The no-device answer for an empty row is cleared, so it does not remain the run's
            // last status. With members of 1000 and 900 blocks and one empty row, the result is
            // 900.
            TesError::setLastStatus(0);
            continue;
        }
        // Any other failure stops the scan, so a partial minimum is never returned.
        if (status != 0)
            return status;
        if (!any || size < smallest)
            smallest = size;
        any = true;
    }
    *out = smallest;
    return 0;
}

int Array::resizeToSmallestDrive() {
    // The size is written to the controller: it is taken only on every member read, so that a
    // member the firmware does not answer for, for whatever reason, refuses the resize.
    ArrayList<PhysicalDevice*>* drives = nullptr;
    int status = getDrives(&drives);
    // Unlike in getSmallestDriveSize, an empty row's no-device answer stops this pass and refuses
    // the resize. Null entries are skipped.
    for (unsigned char i = 0; status == 0 && i < drives->getCount(); ++i) {
        uint64_t memberSize = 0;
        if (PhysicalDevice* drive = drives->get(i))
            status = drive->getCoercedSize(&memberSize);
    }
    uint64_t size = 0;
    if (status == 0)
        status = getSmallestDriveSize(&size);
    return status != 0 ? status : arrayData_->resize(&size);
}

// The blocks VD takes on each member drive.
int Array::footprint(VirtualDisk* vd, uint64_t arraySize, uint64_t* out) {
    uint8_t spans = 0, perSpan = 0, level = 0;
    if (vd->getSpanDepth(&spans) != 0 || vd->getDrivesPerSpan(&perSpan) != 0 || vd->getRaidLevel(&level) != 0)
        return -1;
    if (spans > 1) {
        RaidManager* manager = RaidManager::getInstance(getController());
        Adapter* adapter = nullptr;
        if (!manager || manager->getAdapter(&adapter) != 0)
            return -1;
        uint8_t srl3 = 0;
        int status = adapter->isSrl3Supported(&srl3);
        if (status != 0)
            return status;
        // On an adapter that reports this capability, a virtual disk spanning more than one span
        // is taken to fill the whole array.
        if (srl3 == 1) {
            *out = arraySize;
            return 0;
        }
    }
    uint32_t data = 0;
    uint64_t size = 0;
    // A record without spans, or with too few drives for its level, has no footprint to compute.
    if (spans == 0 || !dataDrives(level, perSpan, &data) || data == 0 || vd->getSize(&size) != 0)
        return -1;
    uint64_t perDrive = size / spans;
    *out = level == 1 ? perDrive * 2 / perSpan : perDrive / data;
    return 0;
}

namespace {

int compareStart(const void* left, const void* right) {
    VirtualDisk* a = *static_cast<VirtualDisk* const*>(left);
    VirtualDisk* b = *static_cast<VirtualDisk* const*>(right);
    uint64_t sa = 0, sb = 0;
    // A disk whose start cannot be read sorts as equal to any other.
    if (!a || !b || a->getStartBlock(&sa) != 0 || b->getStartBlock(&sb) != 0)
        return 0;
    return sa < sb ? -1 : (sa > sb ? 1 : 0);
}

} // namespace

void deleteSegments(SegmentList* list) {
    for (unsigned char i = 0; list && i < list->getCount(); ++i)
        delete list->get(i);
    delete list;
}

int Array::getSpaceSegments(SegmentList** out) {
    uint8_t empty = 1;
    int status = arrayData_->isEmpty(&empty);
    if (status != 0)
        return status;
    if (empty || !virtualDisks_)
        return -1;
    ArrayList<VirtualDisk*> vds(*virtualDisks_);
    SegmentList* segments = new SegmentList(4);
    if (!segments)
        return -1;
    if (vds.getCount() == 1) {
        uint8_t secondary = 0;
        if (!vds.get(0) || vds.get(0)->getSecondaryRaidLevel(&secondary) != 0) {
            deleteSegments(segments);
            return -1;
        }
        // A single virtual disk with secondary level 3 yields one segment of its own start and
        // size, and no free space.
        if (secondary == 3) {
            uint64_t start = 0, size = 0;
            if (vds.get(0)->getStartBlock(&start) != 0 || vds.get(0)->getSize(&size) != 0) {
                deleteSegments(segments);
                return -1;
            }
            segments->add(new ArraySpaceInfo(start, size, vds.get(0)));
            *out = segments;
            return 0;
        }
    }
    vds.sort(&compareStart);
    uint64_t arraySize = 0;
    status = getSize(&arraySize);
    if (status != 0) {
        deleteSegments(segments);
        return status;
    }
    uint64_t position = 0;
    for (unsigned char i = 0; i < vds.getCount(); ++i) {
        VirtualDisk* vd = vds.get(i);
        uint64_t start = 0, used = 0;
        if (!vd || vd->getStartBlock(&start) != 0) {
            deleteSegments(segments);
            return -1;
        }
        status = footprint(vd, arraySize, &used);
        if (status != 0) {
            deleteSegments(segments);
            return status;
        }
        // With an array of 1000 blocks and one disk at 100 using 300, the segments are free 0-100,
        // the disk 100-400 and free 400-1000. A disk starting before the running position is
        // placed at that position.
        if (start > position) {
            segments->add(new ArraySpaceInfo(position, start - position, nullptr));
            position = start;
        }
        segments->add(new ArraySpaceInfo(position, used, vd));
        position += used;
    }
    // A footprint that reaches past the array's end leaves no free space, never a wrapped size.
    if (position < arraySize)
        segments->add(new ArraySpaceInfo(position, arraySize - position, nullptr));
    *out = segments;
    return 0;
}

int Array::getFreeSegments(SegmentList** out) {
    if (!hasRecord())
        return -1;
    SegmentList* all = nullptr;
    int status = getSpaceSegments(&all);
    if (status != 0)
        return status;
    SegmentList* free = new SegmentList(4);
    for (unsigned char i = 0; i < all->getCount(); ++i) {
        ArraySpaceInfo* segment = all->get(i);
        // Only free segments move to the new list. Occupied ones are deleted here, and the old
        // list is deleted without its elements.
        if (free && segment && !segment->getVirtualDisk())
            free->add(segment);
        else
            delete segment;
    }
    delete all;
    if (!free || free->getCount() == 0) {
        deleteSegments(free);
        return 26;
    }
    *out = free;
    return 0;
}

int Array::getUsableCapacity(const ArraySpaceInfo* segment, uint64_t* out) {
    if (!hasRecord() || !virtualDisks_ || virtualDisks_->getCount() == 0 || !segment)
        return -1;
    uint8_t level = 0;
    int status = virtualDisks_->get(0)->getRaidLevel(&level);
    if (status != 0)
        return status;
    // n counts every drive row of the array, empty rows included.
    uint32_t n = drives_ ? drives_->getCount() : 0;
    uint32_t data = 0;
    if (!dataDrives(level, n, &data))
        return -1;
    *out = level == 1 ? segment->getSize() * n / 2 : segment->getSize() * data;
    return 0;
}

int Array::hasSameFreeSegments(Array* other) {
    SegmentList* mine = nullptr;
    SegmentList* theirs = nullptr;
    if (!other || getFreeSegments(&mine) != 0)
        return 11;
    if (other->getFreeSegments(&theirs) != 0) {
        deleteSegments(mine);
        return 11;
    }
    // The comparison ignores order: each of this array's segments must match one of the other's by
    // start and size.
    int result = mine->getCount() == theirs->getCount() ? 0 : 12;
    for (unsigned char i = 0; result == 0 && i < mine->getCount(); ++i) {
        bool found = false;
        for (unsigned char j = 0; j < theirs->getCount() && !found; ++j)
            found = mine->get(i)->equals(theirs->get(j)) == 1;
        if (!found)
            result = 12;
    }
    deleteSegments(mine);
    deleteSegments(theirs);
    return result;
}

int Array::hasForeignDrive(uint8_t* out) {
    ArrayList<PhysicalDevice*>* drives = nullptr;
    int status = getDrives(&drives);
    if (status != 0)
        return status;
    for (unsigned char i = 0; i < drives->getCount(); ++i) {
        PhysicalDevice* drive = drives->get(i);
        // missing starts at 1, so a drive whose state cannot be read is passed over instead of
        // failing the search.
        uint8_t missing = 1;
        if (!drive)
            continue;
        drive->isMissing(&missing);
        if (missing == 1)
            continue;
        uint8_t foreign = 0;
        status = drive->isForeign(&foreign);
        if (status != 0)
            return status;
        if (foreign == 1) {
            *out = 1;
            return 0;
        }
    }
    *out = 0;
    return 0;
}

int ArrayHmg::isRedundant(uint8_t* out) {
    ArrayList<VirtualDisk*>* vds = nullptr;
    // Redundancy is judged by the array's first virtual disk alone. An array without one fails
    // with -1.
    if (getVirtualDisks(&vds) != 0 || vds->getCount() == 0 || !vds->get(0))
        return -1;
    uint8_t level = 0;
    int status = vds->get(0)->getRaidLevel(&level);
    if (status != 0)
        return status;
    *out = level == 1 || level == 5 || level == 6 ? 1 : 0;
    return 0;
}
