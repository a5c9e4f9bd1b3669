/*
 * Implements the identifier, data-ownership and factory parts of the RAID element model. VdIdTgo
 * keeps the firmware's 16-bit target id and a sequence number beside the 8-bit id held by VdId,
 * and RaidElementData deletes the identifier it was given. The singleton factory keeps, per type
 * code, a list of creators that it tries in registration order. registerRaidCreators fills that
 * factory from a fixed table of facade creators and adds the single RAID-data creator.
 */
#include "raid/manager/RaidElement.h"

#include "raid/adapter/Adapter.h"
#include "raid/manager/Array.h"
#include "raid/manager/DiskGroup.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/manager/RaidManager.h"
#include "raid/manager/RmDataTgo.h"
#include "raid/manager/Span.h"
#include "raid/manager/Spare.h"
#include "raid/ld/VirtualDisk.h"
#include "controller/Controller.h"

#include <stdio.h>

RaidElementId::~RaidElementId() {}

VdIdTgo::VdIdTgo(uint16_t targetId, int16_t sequenceNumber) : targetId_(targetId), sequenceNumber_(sequenceNumber) {
    // The base keeps only the low 8 bits, so target id 300 reads as 44 through getTargetId while
    // getFirmwareTargetId still gives 300.
    VdId::setTargetId(static_cast<uint8_t>(targetId));
}

string VdIdTgo::print() const {
    char text[40];
    snprintf(text, sizeof text, "VD %u (sequence %d)", targetId_, sequenceNumber_);
    return string(text);
}

void VdIdTgo::setTargetId(uint16_t targetId) {
    targetId_ = targetId;
    VdId::setTargetId(static_cast<uint8_t>(targetId));
}

// Only another VdIdTgo can match, and only the 16-bit firmware ids are compared.
uint8_t VdIdTgo::equals(const VdId* other) const {
    if (!other || !dynamic_cast<const VdIdTgo*>(other))
        return 0;
    return other->getFirmwareTargetId() == targetId_ ? 1 : 0;
}

// With a null controller the controller id is null as well.
RaidElementData::RaidElementData(Controller* controller, RaidElementId* id)
    : controller_(controller), controllerId_(controller ? controller->getControllerId() : nullptr), id_(id) {}

RaidElementData::~RaidElementData() { delete id_; }

RaidElementFactory* RaidElementFactory::getInstance() {
    static RaidElementFactory factory;
    return &factory;
}

RaidElementFactory::RaidElementFactory() {
    for (int i = 0; i < kElementTypes; ++i)
        creators_[i] = nullptr;
}

RaidElementFactory::~RaidElementFactory() {
    for (int i = 0; i < kElementTypes; ++i)
        delete creators_[i];
}

bool RaidElementFactory::registerCreator(uint8_t type, const RaidElementCreator& creator) {
    if (type >= kElementTypes)
        return false;
    // The list for a type is made on its first registration, with room for 4 creators.
    if (!creators_[type])
        creators_[type] = new ArrayList<RaidElementCreator>(4);
    return creators_[type] && creators_[type]->add(creator);
}

RaidElement* RaidElementFactory::create(uint8_t type, RaidElementData* data, Controller* controller) {
    if (type >= kElementTypes || !creators_[type])
        return nullptr;
    // The first creator that returns non-null wins, so a creator signals "not mine" by returning
    // null and DATA then stays with the caller.
    for (unsigned char i = 0; i < creators_[type]->getCount(); ++i) {
        RaidElement* element = creators_[type]->get(i)(data, controller);
        if (element)
            return element;
    }
    return nullptr;
}

namespace {

struct ElementCreatorRow {
    uint8_t type;
    RaidElement* (*create)(RaidElementData*, Controller*);
};
const ElementCreatorRow kElementCreators[] = {
    {kElementAdapter, &Adapter::create},
    {kElementPhysicalDrive, &PhysicalDevice::create},
    {kElementVirtualDisk, &VirtualDisk::create},
    {kElementArray, &ArrayHmg::create},
    {kElementDiskGroup, &DiskGroup::create},
    {kElementSpare, &Spare::create},
    {kElementSpan, &Span::create},
};

} // namespace

void registerRaidCreators() {
    RaidElementFactory* elements = RaidElementFactory::getInstance();
    if (!elements)
        return;
    // Each row adds one creator to its type's list; a second call would append duplicates behind
    // the first ones.
    for (const ElementCreatorRow& row : kElementCreators)
        elements->registerCreator(row.type, makeFunctor(row.create));
    RmDataFactory* data = RmDataFactory::getInstance();
    if (data)
        data->registerCreator(makeFunctor(&RmDataTgo::create));
}
