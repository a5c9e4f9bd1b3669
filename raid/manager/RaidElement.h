#ifndef NORVCLI_RAID_RAIDELEMENT_H
#define NORVCLI_RAID_RAIDELEMENT_H

// What every element of the RAID model shares. A facade (Adapter, PhysicalDevice, VirtualDisk,
// ...) owns the data object that holds the firmware's answers; the data object owns the element's
// identifier. Only the firmware layer decides which data class stands behind a facade: it hands
// the data object to the element factory, which picks the facade class by type code.

#include "core/CppStr.h"
#include "core/Functor.h"
#include "core/List.h"

#include <stdint.h>

class Controller;
class ControllerId;

class RaidElementId {
public:
    virtual string print() const = 0;
    virtual ~RaidElementId() = 0;
};

class VdId : public RaidElementId {
public:
    VdId() : targetId_(255) {}
    // The 8-bit target id that the command line and the messages use.
    uint8_t getTargetId() const { return targetId_; }
    void setTargetId(uint8_t targetId) { targetId_ = targetId; }
    virtual uint16_t getFirmwareTargetId() const = 0;
    // 1 when OTHER names the same virtual disk, else 0.
    virtual uint8_t equals(const VdId* other) const = 0;

private:
    uint8_t targetId_;
};

// A virtual disk as the controller firmware names it. The sequence number is -1 until the
// firmware layer fills it in (a disk about to be created, or a boot disk read from the BIOS data).
class VdIdTgo : public VdId {
public:
    VdIdTgo(uint16_t targetId, int16_t sequenceNumber);
    string print() const override;
    uint16_t getFirmwareTargetId() const override { return targetId_; }
    // The sequence number does not take part: the firmware renumbers it on every change.
    uint8_t equals(const VdId* other) const override;

    uint16_t getSequenceNumber() const { return static_cast<uint16_t>(sequenceNumber_); }
    void setTargetId(uint16_t targetId);
    void setSequenceNumber(uint16_t sequenceNumber) { sequenceNumber_ = static_cast<int16_t>(sequenceNumber); }

private:
    uint16_t targetId_;
    int16_t sequenceNumber_;
};

class RaidElementData {
public:
    RaidElementData(Controller* controller, RaidElementId* id);
    virtual string print() = 0;
    virtual ~RaidElementData();

    RaidElementId* getId() const { return id_; }
    Controller* getController() const { return controller_; }
    ControllerId* getControllerId() const { return controllerId_; }

private:
    RaidElementData(const RaidElementData&);
    RaidElementData& operator=(const RaidElementData&);

    Controller* controller_;
    ControllerId* controllerId_;
    RaidElementId* id_;
};

class RaidElement {
public:
    RaidElement(RaidElementData* data, Controller* controller) : controller_(controller), data_(data) {}
    virtual string print() = 0;
    virtual ~RaidElement() { delete data_; }

    RaidElementId* getId() const { return data_ ? data_->getId() : nullptr; }
    Controller* getController() const { return controller_; }

protected:
    RaidElementData* getData() const { return data_; }

private:
    RaidElement(const RaidElement&);
    RaidElement& operator=(const RaidElement&);

    Controller* controller_;
    RaidElementData* data_;
};

// Element type codes of the factory.
enum RaidElementType {
    kElementAdapter = 0,
    kElementPhysicalDrive = 1,
    kElementVirtualDisk = 2,
    kElementArray = 3,
    kElementDiskGroup = 4,
    kElementSpare = 5,
    kElementSpan = 6,
    kElementTypes = 16,
};

typedef CBFunctor2wRet<RaidElementData*, Controller*, RaidElement*> RaidElementCreator;

class RaidElementFactory {
public:
    static RaidElementFactory* getInstance();
    // False when the type is out of range or the creator could not be stored.
    virtual bool registerCreator(uint8_t type, const RaidElementCreator& creator);
    // The first element a creator of TYPE makes over DATA; null when none does. The element owns
    // DATA; on null DATA stays the caller's.
    virtual RaidElement* create(uint8_t type, RaidElementData* data, Controller* controller);
    virtual ~RaidElementFactory();

private:
    RaidElementFactory();
    RaidElementFactory(const RaidElementFactory&);
    RaidElementFactory& operator=(const RaidElementFactory&);

    ArrayList<RaidElementCreator>* creators_[kElementTypes];
};

// Fills the element factory and the RAID-data factory; the RAID-manager registry calls it once.
void registerRaidCreators();

#endif
