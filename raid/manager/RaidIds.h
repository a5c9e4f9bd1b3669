#ifndef NORVCLI_RAID_RAIDIDS_H
#define NORVCLI_RAID_RAIDIDS_H

// Identifiers of drives, arrays and disk groups. Each is owned by the data object it was given to.

#include "raid/manager/RaidElement.h"

class PhysicalDeviceId : public RaidElementId {};

// A drive as the firmware lists it. A drive looked up by device id alone carries 255, 255 and
// 0xFFFF for what the drive list would have told.
class PdIdTgo : public PhysicalDeviceId {
public:
    PdIdTgo(uint8_t enclosureIndex, uint8_t slot, uint16_t deviceId, uint16_t enclosureId)
        : enclosureIndex_(enclosureIndex), slot_(slot), deviceId_(deviceId), enclosureId_(enclosureId) {}
    string print() const override { return string(""); }
    uint16_t getDeviceId() const { return deviceId_; }
    uint16_t getEnclosureId() const { return enclosureId_; }
    uint8_t getEnclosureIndex() const { return enclosureIndex_; }
    uint8_t getSlotNumber() const { return slot_; }

private:
    uint8_t enclosureIndex_;
    uint8_t slot_;
    uint16_t deviceId_;
    uint16_t enclosureId_;
};

class ArrayId : public RaidElementId {};

// The array reference that spans and spares name the array by.
class ArrayIdTgo : public ArrayId {
public:
    explicit ArrayIdTgo(uint16_t arrayRef) : arrayRef_(arrayRef) {}
    string print() const override { return string(""); }
    uint16_t getArrayRef() const { return arrayRef_; }

private:
    uint16_t arrayRef_;
};

// Disk groups are numbered from 0 in the order the configuration reader meets them.
class DiskGroupId : public RaidElementId {
public:
    explicit DiskGroupId(uint8_t index) : index_(index) {}
    string print() const override { return string(""); }
    uint8_t getIndex() const { return index_; }

private:
    uint8_t index_;
};

#endif
