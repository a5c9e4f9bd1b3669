#ifndef NORVCLI_RAID_ARRAY_H
#define NORVCLI_RAID_ARRAY_H

// One firmware array: drives of equal used size on which virtual disks are carved, with its free
// space as a list of segments. ArrayHmg is the concrete one the factory makes.

#include "raid/manager/ElementData.h"

class DiskGroup;
class PhysicalDevice;
class Spare;
class VirtualDisk;

// One segment of an array: the occupying virtual disk, or none for free space. Sizes in blocks
// per member drive.
class ArraySpaceInfo {
public:
    ArraySpaceInfo(uint64_t start, uint64_t size, VirtualDisk* vd) : start_(start), size_(size), vd_(vd) {}
    virtual ~ArraySpaceInfo() {}
    uint64_t getStart() const { return start_; }
    uint64_t getSize() const { return size_; }
    VirtualDisk* getVirtualDisk() const { return vd_; }
    // Same start and size; the virtual disks are not compared.
    uint8_t equals(const ArraySpaceInfo* other) const {
        return other && other->start_ == start_ && other->size_ == size_ ? 1 : 0;
    }

private:
    uint64_t start_;
    uint64_t size_;
    VirtualDisk* vd_;
};

typedef ArrayList<ArraySpaceInfo*> SegmentList;

class Array : public RaidElement {
public:
    Array(RaidElementData* data, Controller* controller)
        : RaidElement(data, controller), arrayData_(static_cast<ArrayData*>(data)), drives_(nullptr),
          virtualDisks_(nullptr), diskGroup_(nullptr), spares_(nullptr) {}
    // Leaves the dedicated spares without this array; the elements in the lists stay.
    ~Array() override;
    string print() override;
    virtual int isHomogeneous() = 0;
    virtual int isRedundant(uint8_t* out) = 0;

    int setDiskGroup(DiskGroup* group) {
        diskGroup_ = group;
        return 0;
    }
    int addVirtualDisk(VirtualDisk* vd);
    int addDrive(PhysicalDevice* drive);
    int addSpare(Spare* spare);
    // -1 without a firmware record or without drives.
    int getDrives(ArrayList<PhysicalDevice*>** out);
    int getVirtualDisks(ArrayList<VirtualDisk*>** out);
    // Always 0; null when no spare is dedicated to the array.
    int getSpares(ArrayList<Spare*>** out) {
        *out = spares_;
        return 0;
    }
    int getDiskGroup(DiskGroup** out);
    int getSize(uint64_t* out);
    int getArrayRef(uint16_t* out);
    int getMaxVdsPerArray(uint8_t* out);
    int isEmpty(uint8_t* out) { return arrayData_->isEmpty(out); }
    // Smallest coerced size of the members that are present; 0 when none is.
    int getSmallestDriveSize(uint64_t* out);
    int resizeToSmallestDrive();
    // Occupied and free segments in block order; a new list of new segments for the caller.
    int getSpaceSegments(SegmentList** out);
    // The free segments only, as above; 26 when there is none.
    int getFreeSegments(SegmentList** out);
    // What a virtual disk of the array's RAID level would get from SEGMENT.
    int getUsableCapacity(const ArraySpaceInfo* segment, uint64_t* out);
    // 0 when both arrays have the same free segments; 11 when either has none, 12 when they differ.
    int hasSameFreeSegments(Array* other);
    int hasForeignDrive(uint8_t* out);

private:
    bool hasRecord();
    int footprint(VirtualDisk* vd, uint64_t arraySize, uint64_t* out);

    ArrayData* arrayData_;
    ArrayList<PhysicalDevice*>* drives_;
    ArrayList<VirtualDisk*>* virtualDisks_;
    DiskGroup* diskGroup_;
    ArrayList<Spare*>* spares_;
};

class ArrayHmg : public Array {
public:
    ArrayHmg(RaidElementData* data, Controller* controller) : Array(data, controller) {}
    int isHomogeneous() override { return 1; }
    // 1 when the array's first virtual disk is of RAID level 1, 5 or 6.
    int isRedundant(uint8_t* out) override;

    // Null for null data; otherwise a new element that owns the data.
    static RaidElement* create(RaidElementData* data, Controller* controller) {
        return data ? new ArrayHmg(data, controller) : nullptr;
    }
};

void deleteSegments(SegmentList* list);

#endif
