/*
 * Keeps at most kMaxManagers RAID managers, one per controller, in a function-local registry.
 * getInstance registers all creators on its first call, returns the manager already made for the
 * same controller pointer, and otherwise asks the RAID-data factory for data and wraps it in a
 * SnapShotRaidManager. The registry owns each manager until releaseAll deletes them all. RmCfg
 * owns the element lists of a read configuration and the raw configuration buffer.
 */
#include "raid/manager/RaidManager.h"

#include "raid/manager/Array.h"
#include "raid/manager/DiskGroup.h"
#include "raid/manager/SnapShotRaidManager.h"
#include "raid/manager/Spare.h"
#include "raid/ld/VirtualDisk.h"
#include "controller/Controller.h"

namespace {

struct Registry {
    RaidManager* entries[RaidManager::kMaxManagers];
    uint8_t count;
    bool initialised;
};

Registry& registry() {
    static Registry r = {{}, 0, false};
    return r;
}

// A null list is a no-op; otherwise each element is deleted before the list itself.
template <class T>
void deleteElements(ArrayList<T*>* list) {
    if (!list)
        return;
    for (unsigned char i = 0; i < list->getCount(); ++i)
        delete list->get(i);
    delete list;
}

// Makes the list on the first append; 0 on success, -1 when the add fails.
template <class T>
int appendCreating(ArrayList<T*>*& list, T* item) {
    if (!list)
        list = new ArrayList<T*>(4);
    return list && list->add(item) ? 0 : -1;
}

} // namespace

RmCfg::RmCfg()
    : diskGroups_(nullptr), arrays_(nullptr), virtualDisks_(nullptr), spares_(nullptr), rawConfig_(nullptr),
      foreign_(0) {}

RmCfg::~RmCfg() {
    deleteElements(arrays_);
    deleteElements(diskGroups_);
    deleteElements(virtualDisks_);
    // The spares' drives belong to the drive cache of the firmware layer.
    delete spares_;
    // The raw configuration is an array allocation, hence delete[].
    delete[] rawConfig_;
}

int RmCfg::addVirtualDisk(VirtualDisk* vd) { return appendCreating(virtualDisks_, vd); }

int RmCfg::addArray(Array* array) { return appendCreating(arrays_, array); }

RmData::RmData(Controller* controller)
    : controller_(controller), controllerId_(controller ? controller->getControllerId() : nullptr) {}

RmDataFactory* RmDataFactory::getInstance() {
    static RmDataFactory factory;
    return &factory;
}

bool RmDataFactory::registerCreator(const RmDataCreator& creator) { return creators_.add(creator); }

// Creators are tried in registration order and the first non-null data wins.
RmData* RmDataFactory::create(Controller* controller) {
    for (unsigned char i = 0; i < creators_.getCount(); ++i) {
        RmData* data = creators_.get(i)(controller);
        if (data)
            return data;
    }
    return nullptr;
}

RaidManager::~RaidManager() { delete data_; }

RaidManager* RaidManager::getInstance(Controller* controller) {
    Registry& r = registry();
    // Runs once per process: releaseAll leaves this flag set, so creators are never registered
    // twice.
    if (!r.initialised) {
        for (int i = 0; i < kMaxManagers; ++i)
            r.entries[i] = nullptr;
        registerRaidCreators();
        r.initialised = true;
    }
    // Controllers are matched by pointer identity, not by controller id.
    for (uint8_t i = 0; i < r.count; ++i)
        if (r.entries[i] && r.entries[i]->getController() == controller)
            return r.entries[i];
    // A full registry gives null; no entry is ever evicted.
    if (r.count >= kMaxManagers)
        return nullptr;
    RmDataFactory* factory = RmDataFactory::getInstance();
    if (!factory)
        return nullptr;
    RmData* data = factory->create(controller);
    if (!data)
        return nullptr;
    RaidManager* manager = new SnapShotRaidManager(controller, data);
    if (!manager) {
        delete data;
        return nullptr;
    }
    r.entries[r.count++] = manager;
    return manager;
}

void RaidManager::releaseAll() {
    Registry& r = registry();
    // Deleting a manager deletes its RmData; the next getInstance builds a fresh manager.
    for (uint8_t i = 0; i < r.count; ++i) {
        delete r.entries[i];
        r.entries[i] = nullptr;
    }
    r.count = 0;
}
