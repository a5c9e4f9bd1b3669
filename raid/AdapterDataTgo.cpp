/*
 * Holds the adapter's firmware records: the constructor starts every record pointer null and every
 * dirty flag false, and the destructor frees whatever records were loaded.
 */
#include "AdapterDataTgo.h"

AdapterDataTgo::AdapterDataTgo(Controller* controller, RaidElementId* id)
    : AdapterData(controller, id), properties_(nullptr), eventLogInfo_(nullptr), biosData_(nullptr),
      controllerInfo_(nullptr), defaultSettings_(nullptr), patrolReadProperties_(nullptr),
      allowedOperations_(0), muxModes_(nullptr), connectors_(nullptr), ccSchedule_(nullptr),
      phyInfo_(nullptr), propertiesDirty_(false), muxDirty_(false), biosDirty_(false) {}

AdapterDataTgo::~AdapterDataTgo() {
    delete[] properties_;
    delete[] eventLogInfo_;
    delete[] biosData_;
    delete[] controllerInfo_;
    delete[] patrolReadProperties_;
    delete[] defaultSettings_;
    delete[] muxModes_;
    delete[] connectors_;
    delete[] ccSchedule_;
    delete[] phyInfo_;
}

// These loaders and both boot queries answer -1 without sending anything, so their records stay
// null and their outputs untouched.
int AdapterDataTgo::loadControllerInfo() { return -1; }
int AdapterDataTgo::loadDefaultSettings() { return -1; }
int AdapterDataTgo::loadConnectors() { return -1; }
int AdapterDataTgo::loadPhyInfo() { return -1; }
int AdapterDataTgo::getBootVdId(VdIdTgo**) { return -1; }
int AdapterDataTgo::getBootPdDeviceId(uint16_t*) { return -1; }
