#include "SnapShotRaidManager.h"

#include "Adapter.h"
#include "core/TesError.h"

SnapShotRaidManager::SnapShotRaidManager(Controller* controller, RmData* data)
    : RaidManager(controller, data), adapter_(nullptr) {}

SnapShotRaidManager::~SnapShotRaidManager() { dropSnapshot(); }

void SnapShotRaidManager::dropSnapshot() {
    delete adapter_;
    adapter_ = nullptr;
}

int SnapShotRaidManager::refresh() {
    dropSnapshot();
    getData()->resetPdCache();
    // Only a failure to make the adapter fails the refresh: without it nothing else can be asked.
    return getData()->getAdapter(&adapter_);
}

int SnapShotRaidManager::getAdapter(Adapter** out) {
    if (!adapter_) {
        int status = getData()->getAdapter(&adapter_);
        if (status != 0)
            return status;
    }
    *out = adapter_;
    return 0;
}

int SnapShotRaidManager::getLastFirmwareStatus() {
    return static_cast<int>(takeLastFirmwareStatus());
}
