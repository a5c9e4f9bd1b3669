/*
 * Implements the adapter data interface over firmware commands sent with sendDcmd, keeping lazily
 * loaded copies of several firmware records in heap buffers that the object owns. A CachedRecord
 * names a record's read and write opcodes, its size, its cache member and its dirty flag. load
 * reads a record once; setters edit the cached bytes and raise the dirty flag, and the matching
 * save call writes the whole record back. The controller information starts from the copy the
 * Controller keeps, not from a command. Single actions, configuration pages and cache association
 * lists go straight to the firmware and are not cached.
 */
#include "raid/adapter/AdapterDataTgo.h"

#include "controller/Opcodes.h"
#include "raid/adapter/AdapterRecords.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/ld/VirtualDisk.h"
#include "controller/Controller.h"
#include "controller/LeBytes.h"
#include "controller/TgoDataProvider.h"

#include <algorithm>
#include <new>
#include <string.h>

namespace {

// Bytes read for the OEM switches record; getOemId takes its first byte.
const uint32_t kOemSwitchesSize = 24;
// Size of the buffer runDiagnostic hands the start command; it is freed as soon as the command
// returns.
const uint32_t kDiagnosticBufferSize = 204800;
// Firmware status that getAlarmState turns into state 3 with a success result.
const uint8_t kStatusNoAlarm = 0x22;
// OEM id for which driveCountEntry reports a minimum of four drives for levels 6 and 34.
const int kOemSecondWording = 2;
// Boot-device value treated as none by the boot getters, alongside kNoBootDeviceCleared.
const uint16_t kNoBootDevice = 255;
// The clear operations write this; older records say 255. Both mean no boot device.
const uint16_t kNoBootDeviceCleared = 0xFFFF;
// Cache association list layout: a 12-byte header with the entry count at offset 4, then 12-byte
// entries, with at most 64 entries accepted from the firmware.
const uint32_t kSscListHeader = 12;
const uint32_t kSscEntry = 12;
const uint32_t kMaxSscEntries = 64;

// Reads one bit of a record byte as 0 or 1. The offset is in bytes and bits count from the least
// significant end. Example: byte 0x44, bit 2 gives 1.
uint8_t bitOf(const uint8_t* record, uint32_t offset, int bit) {
    return static_cast<uint8_t>((record[offset] >> bit) & 1);
}

// True when the LinuxTgoDataProvider singleton is absent; commands that check it fail with -1
// before anything is sent.
bool hasNoDriverTransport() { return LinuxTgoDataProvider::getInstance() == nullptr; }

// Heap buffer of SIZE zero bytes, or null when allocation fails; the nothrow form lets callers
// return -1 instead of throwing. Callers free it with delete[].
uint8_t* newZeroed(uint32_t size) {
    uint8_t* b = new (std::nothrow) uint8_t[size];
    if (b)
        memset(b, 0, size);
    return b;
}

// Copies a fixed-width text field into OUT, stopping at the first zero byte or at WIDTH, whichever
// comes first. At most 127 characters are kept, so the terminator always fits in the local array.
// Example: width 16 holding ABC and then zeros gives ABC.
void assignText(string& out, const uint8_t* text, uint32_t width) {
    uint32_t n = 0;
    while (n < width && text[n])
        ++n;
    char copy[128];
    if (n >= sizeof copy)
        n = sizeof copy - 1;
    memcpy(copy, text, n);
    copy[n] = 0;
    out = copy;
}

// Builds a new list holding COUNT values in order. If an add fails, the partial list is deleted
// and null is returned. The caller owns the result.
ArrayList<unsigned char>* newList(const uint8_t* values, int count) {
    ArrayList<unsigned char>* list = new ArrayList<unsigned char>(4);
    for (int i = 0; list && i < count; ++i) {
        if (!list->add(values[i])) {
            delete list;
            return nullptr;
        }
    }
    return list;
}

} // namespace

// Every cache starts null and is filled on first use; no firmware command is sent at construction.
AdapterDataTgo::AdapterDataTgo(Controller* controller, RaidElementId* id)
    : AdapterData(controller, id), properties_(nullptr), eventLogInfo_(nullptr), biosData_(nullptr),
      controllerInfo_(nullptr), defaultSettings_(nullptr), patrolReadProperties_(nullptr), allowedOperations_(0),
      muxModes_(nullptr), connectors_(nullptr), ccSchedule_(nullptr), phyInfo_(nullptr), oemSwitches_(nullptr),
      propertiesDirty_(false), muxDirty_(false), biosDirty_(false) {}

// The object owns every cached record buffer, so each is released here with delete[].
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
    delete[] oemSwitches_;
}

// Each entry gives read opcode, write opcode, byte size, cache member and dirty flag. Entries with
// write opcode 0 and a null dirty flag are read-only; in this file only properties, BIOS data and
// mux modes are written back.
const AdapterDataTgo::CachedRecord AdapterDataTgo::kProperties = {opcode::PropertiesRead, opcode::PropertiesWrite,
                                                                  props::Size, &AdapterDataTgo::properties_,
                                                                  &AdapterDataTgo::propertiesDirty_};
const AdapterDataTgo::CachedRecord AdapterDataTgo::kBiosData = {
    opcode::BiosRead, opcode::BiosWrite, bios::Size, &AdapterDataTgo::biosData_, &AdapterDataTgo::biosDirty_};
const AdapterDataTgo::CachedRecord AdapterDataTgo::kDefaultSettings = {opcode::DefaultSettingsRead, 0, defaults::Size,
                                                                       &AdapterDataTgo::defaultSettings_, nullptr};
const AdapterDataTgo::CachedRecord AdapterDataTgo::kMuxModes = {opcode::MuxRead, opcode::MuxWrite, mux::Size,
                                                                &AdapterDataTgo::muxModes_, &AdapterDataTgo::muxDirty_};
const AdapterDataTgo::CachedRecord AdapterDataTgo::kConnectors = {opcode::ConnectorList, 0, connectors::Size,
                                                                  &AdapterDataTgo::connectors_, nullptr};
const AdapterDataTgo::CachedRecord AdapterDataTgo::kPhyInfo = {opcode::PhyInfo, 0, phys::Size,
                                                               &AdapterDataTgo::phyInfo_, nullptr};
const AdapterDataTgo::CachedRecord AdapterDataTgo::kOemSwitches = {opcode::OemSwitches, 0, kOemSwitchesSize,
                                                                   &AdapterDataTgo::oemSwitches_, nullptr};

// Reads the record into a fresh zeroed buffer only when nothing is cached. A kept buffer is
// returned from directly, so later firmware changes are not seen while it lives. On a failed read
// the buffer is freed and the cache stays null, so the next call tries again.
int AdapterDataTgo::load(const CachedRecord& record) {
    if (this->*record.cache)
        return 0;
    uint8_t* buffer = newZeroed(record.size);
    if (!buffer)
        return -1;
    int status = sendDcmd(getController(), record.readOpcode, 0, buffer, record.size);
    if (status != 0) {
        delete[] buffer;
        return status;
    }
    this->*record.cache = buffer;
    return 0;
}

// Writes a dirty record back whole; a clean record costs no command and returns 0. The flag drops
// before the write is sent, whatever its outcome. A dirty flag with no cached buffer returns -1.
int AdapterDataTgo::save(const CachedRecord& record) {
    if (!(this->*record.dirty))
        return 0;
    this->*record.dirty = false;
    if (!(this->*record.cache))
        return -1;
    return sendDcmd(getController(), record.writeOpcode, 0, this->*record.cache, record.size);
}

int AdapterDataTgo::loadControllerInfo() {
    // The controller keeps the one copy discovery read; the cache starts from it.
    if (controllerInfo_)
        return 0;
    const uint8_t* record = nullptr;
    int status = getController() ? getController()->getControllerInfo(&record) : -1;
    if (status != 0)
        return status;
    // The copy is sized to this file's record layout. A shorter controller copy leaves the
    // remaining bytes zero; from a longer one, only info::Size bytes are taken.
    uint8_t* copy = newZeroed(info::Size);
    if (!copy)
        return -1;
    memcpy(copy, record, std::min<size_t>(info::Size, kControllerInfoSize));
    controllerInfo_ = copy;
    return 0;
}
// Thin loaders and the properties saver, each bound to its CachedRecord entry.
int AdapterDataTgo::loadDefaultSettings() { return load(kDefaultSettings); }
int AdapterDataTgo::loadConnectors() { return load(kConnectors); }
int AdapterDataTgo::loadProperties() { return load(kProperties); }
int AdapterDataTgo::saveProperties() { return save(kProperties); }
int AdapterDataTgo::loadBiosData() { return load(kBiosData); }
int AdapterDataTgo::loadMuxConnectorModes() { return load(kMuxModes); }

int AdapterDataTgo::loadPhyInfo() { return load(kPhyInfo); }

// Field access over the cached records. Getters write only after a successful load; setters
// change the cache and mark it dirty only after a successful load.
template <class T>
int AdapterDataTgo::propertyGet(uint32_t offset, int width, bool nonZero, T* out) {
    int status = loadProperties();
    if (status != 0)
        return status;
    // Width 2 reads a 16-bit field through u16At; any other width reads one byte. With nonZero the
    // field is reduced to 0 or 1, so a stored 5 reads as 1.
    uint32_t value = width == 2 ? u16At(properties_, offset) : u8At(properties_, offset);
    *out = static_cast<T>(nonZero ? (value != 0) : value);
    return 0;
}

template <class T>
int AdapterDataTgo::propertyGetBit(uint32_t offset, int bit, T* out) {
    int status = loadProperties();
    if (status != 0)
        return status;
    *out = static_cast<T>(bitOf(properties_, offset, bit));
    return 0;
}

// Writes the low WIDTH bytes of VALUE into the cached properties, so a 16-bit width truncates:
// 0x12345 stores 0x2345. Nothing reaches the firmware until saveProperties.
int AdapterDataTgo::propertySet(uint32_t offset, int width, uint32_t value) {
    int status = loadProperties();
    if (status != 0)
        return status;
    if (width == 2)
        putU16(properties_, offset, static_cast<uint16_t>(value));
    else
        putU8(properties_, offset, static_cast<uint8_t>(value));
    propertiesDirty_ = true;
    return 0;
}

int AdapterDataTgo::propertySetBit(uint32_t offset, int bit, uint32_t value) {
    int status = loadProperties();
    if (status != 0)
        return status;
    // Only the low bit of VALUE counts: 1 or 3 sets the bit, while 0 or 2 clears it. The byte's
    // other bits keep their cached values.
    uint8_t mask = static_cast<uint8_t>(1u << bit);
    uint8_t byte = u8At(properties_, offset);
    putU8(properties_, offset, (value & 1) ? (byte | mask) : (byte & ~mask));
    propertiesDirty_ = true;
    return 0;
}

// The controller information is only read in this file: no setter or dirty flag exists for it.
template <class T>
int AdapterDataTgo::infoGet(uint32_t offset, int width, T* out) {
    int status = loadControllerInfo();
    if (status != 0)
        return status;
    *out = static_cast<T>(width == 2 ? u16At(controllerInfo_, offset) : u8At(controllerInfo_, offset));
    return 0;
}

template <class T>
int AdapterDataTgo::infoGetBit(uint32_t offset, int bit, T* out) {
    int status = loadControllerInfo();
    if (status != 0)
        return status;
    *out = static_cast<T>(bitOf(controllerInfo_, offset, bit));
    return 0;
}

// Returns the bit directly, or UNREADABLE when the controller information cannot be loaded; the
// load status itself is not passed on.
uint8_t AdapterDataTgo::infoBitOr(uint32_t offset, int bit, uint8_t unreadable) {
    return loadControllerInfo() == 0 ? bitOf(controllerInfo_, offset, bit) : unreadable;
}

// Default settings fields are read as single bytes.
template <class T>
int AdapterDataTgo::defaultsGet(uint32_t offset, T* out) {
    int status = loadDefaultSettings();
    if (status != 0)
        return status;
    *out = static_cast<T>(u8At(defaultSettings_, offset));
    return 0;
}

// Controller properties: one line per setting.
int AdapterDataTgo::getPropertiesSequenceNumber(uint16_t* out) { return propertyGet(props::Sequence, 2, false, out); }
int AdapterDataTgo::setPropertiesSequenceNumber(const uint16_t* value) {
    return propertySet(props::Sequence, 2, *value);
}
int AdapterDataTgo::getPredictiveFailPollInterval(uint16_t* out) {
    return propertyGet(props::PredictiveFailPoll, 2, false, out);
}
int AdapterDataTgo::setPredictiveFailPollInterval(const uint16_t* value) {
    return propertySet(props::PredictiveFailPoll, 2, *value);
}
int AdapterDataTgo::getInterruptThrottleCount(uint16_t* out) {
    return propertyGet(props::ThrottleCount, 2, false, out);
}
int AdapterDataTgo::setInterruptThrottleCount(const uint16_t* value) {
    return propertySet(props::ThrottleCount, 2, *value);
}
int AdapterDataTgo::getInterruptThrottleTimeout(uint16_t* out) {
    return propertyGet(props::ThrottleTimeout, 2, false, out);
}
int AdapterDataTgo::setInterruptThrottleTimeout(const uint16_t* value) {
    return propertySet(props::ThrottleTimeout, 2, *value);
}
int AdapterDataTgo::getRebuildRate(uint8_t* out) { return propertyGet(props::RebuildRate, 1, false, out); }
int AdapterDataTgo::setRebuildRate(const uint8_t* value) { return propertySet(props::RebuildRate, 1, *value); }
int AdapterDataTgo::getPatrolReadRate(uint8_t* out) { return propertyGet(props::PatrolReadRate, 1, false, out); }
int AdapterDataTgo::setPatrolReadRate(const uint8_t* value) { return propertySet(props::PatrolReadRate, 1, *value); }
int AdapterDataTgo::getBgiRate(uint8_t* out) { return propertyGet(props::BgiRate, 1, false, out); }
int AdapterDataTgo::setBgiRate(const uint8_t* value) { return propertySet(props::BgiRate, 1, *value); }
int AdapterDataTgo::getCheckConsistencyRate(uint8_t* out) { return propertyGet(props::CcRate, 1, false, out); }
int AdapterDataTgo::setCheckConsistencyRate(const uint8_t* value) { return propertySet(props::CcRate, 1, *value); }
int AdapterDataTgo::getReconstructionRate(uint8_t* out) {
    return propertyGet(props::ReconstructionRate, 1, false, out);
}
int AdapterDataTgo::setReconstructionRate(const uint8_t* value) {
    return propertySet(props::ReconstructionRate, 1, *value);
}
int AdapterDataTgo::getCacheFlushInterval(uint8_t* out) {
    return propertyGet(props::CacheFlushInterval, 1, false, out);
}
int AdapterDataTgo::setCacheFlushInterval(const uint8_t* value) {
    return propertySet(props::CacheFlushInterval, 1, *value);
}
int AdapterDataTgo::getSpinupDriveCount(uint8_t* out) { return propertyGet(props::SpinupDriveCount, 1, false, out); }
int AdapterDataTgo::setSpinupDriveCount(const uint8_t* value) {
    return propertySet(props::SpinupDriveCount, 1, *value);
}
int AdapterDataTgo::getSpinupDelay(uint8_t* out) { return propertyGet(props::SpinupDelay, 1, false, out); }
int AdapterDataTgo::setSpinupDelay(const uint8_t* value) { return propertySet(props::SpinupDelay, 1, *value); }
// isClusterEnabled is the one property getter here that reads with nonZero, so any nonzero byte
// reads as 1; the others hand back the raw value.
int AdapterDataTgo::isClusterEnabled(uint8_t* out) { return propertyGet(props::ClusterEnabled, 1, true, out); }
int AdapterDataTgo::setClusterEnabled(uint8_t value) { return propertySet(props::ClusterEnabled, 1, value); }
int AdapterDataTgo::getCoercionMode(uint8_t* out) { return propertyGet(props::CoercionMode, 1, false, out); }
int AdapterDataTgo::setCoercionMode(const uint8_t* value) { return propertySet(props::CoercionMode, 1, *value); }
int AdapterDataTgo::isAutoRebuildDisabled(uint8_t* out) {
    return propertyGet(props::AutoRebuildDisabled, 1, false, out);
}
int AdapterDataTgo::setAutoRebuildDisabled(const uint8_t* value) {
    return propertySet(props::AutoRebuildDisabled, 1, *value);
}
int AdapterDataTgo::isBatteryWarningDisabled(uint8_t* out) {
    return propertyGet(props::BatteryWarningDisabled, 1, false, out);
}
int AdapterDataTgo::setBatteryWarningDisabled(uint8_t value) {
    return propertySet(props::BatteryWarningDisabled, 1, value);
}
int AdapterDataTgo::getEccBucketSize(uint8_t* out) { return propertyGet(props::EccBucketSize, 1, false, out); }
int AdapterDataTgo::setEccBucketSize(uint8_t value) { return propertySet(props::EccBucketSize, 1, value); }
int AdapterDataTgo::getEccBucketLeakRate(uint16_t* out) { return propertyGet(props::EccBucketLeakRate, 2, false, out); }
int AdapterDataTgo::setEccBucketLeakRate(uint16_t value) { return propertySet(props::EccBucketLeakRate, 2, value); }
int AdapterDataTgo::isRestoreHotSpareOnInsertion(uint8_t* out) {
    return propertyGet(props::RestoreHotSpare, 1, false, out);
}
int AdapterDataTgo::setRestoreHotSpareOnInsertion(uint8_t value) {
    return propertySet(props::RestoreHotSpare, 1, value);
}
int AdapterDataTgo::isEnclosureDeviceExposed(uint8_t* out) {
    return propertyGet(props::ExposeEnclosures, 1, false, out);
}
int AdapterDataTgo::setEnclosureDeviceExposed(const uint8_t* value) {
    return propertySet(props::ExposeEnclosures, 1, *value);
}
int AdapterDataTgo::isPdFailHistoryMaintained(uint8_t* out) { return propertyGet(props::PdFailHistory, 1, false, out); }
int AdapterDataTgo::setPdFailHistoryMaintained(const uint8_t* value) {
    return propertySet(props::PdFailHistory, 1, *value);
}
int AdapterDataTgo::getAbortCcOnError(uint8_t* out) { return propertyGet(props::AbortCcOnError, 1, false, out); }
int AdapterDataTgo::setAbortCcOnError(uint8_t value) { return propertySet(props::AbortCcOnError, 1, value); }
int AdapterDataTgo::getLoadBalanceMode(int32_t* out) { return propertyGet(props::LoadBalance, 1, false, out); }
// The mode is stored in one byte, so only the low byte of the 32-bit value is written.
int AdapterDataTgo::setLoadBalanceMode(const int32_t* value) { return propertySet(props::LoadBalance, 1, *value); }
int AdapterDataTgo::getBackplaneAutoDetectDisabled(uint8_t* out) {
    return propertyGet(props::BackplaneDetect, 1, false, out);
}
int AdapterDataTgo::setBackplaneAutoDetectDisabled(const uint8_t* value) {
    return propertySet(props::BackplaneDetect, 1, *value);
}
int AdapterDataTgo::getSnapshotSpace(uint8_t* out) { return propertyGet(props::SnapshotSpace, 1, false, out); }
int AdapterDataTgo::setSnapshotSpace(uint8_t value) { return propertySet(props::SnapshotSpace, 1, value); }
// The Flags bytes hold independent switches, each changed alone by propertySetBit so the
// neighbouring bits in the same byte survive.
int AdapterDataTgo::isCopybackDisabled(int32_t* out) { return propertyGetBit(props::Flags0, 0, out); }
int AdapterDataTgo::setCopybackDisabled(const int32_t* value) { return propertySetBit(props::Flags0, 0, *value); }
int AdapterDataTgo::isCopybackOnSmartErrorEnabled(int32_t* out) { return propertyGetBit(props::Flags0, 1, out); }
int AdapterDataTgo::setCopybackOnSmartErrorEnabled(const int32_t* value) {
    return propertySetBit(props::Flags0, 1, *value);
}
int AdapterDataTgo::isPrCorrectUnconfiguredAreas(int32_t* out) { return propertyGetBit(props::Flags0, 2, out); }
int AdapterDataTgo::setPrCorrectUnconfiguredAreas(const int32_t* value) {
    return propertySetBit(props::Flags0, 2, *value);
}
int AdapterDataTgo::isFdeOnlyEncryption(int32_t* out) { return propertyGetBit(props::Flags0, 3, out); }
int AdapterDataTgo::setFdeOnlyEncryption(const int32_t* value) { return propertySetBit(props::Flags0, 3, *value); }
int AdapterDataTgo::isNcqDisabled(int32_t* out) { return propertyGetBit(props::Flags0, 4, out); }
int AdapterDataTgo::setNcqDisabled(uint32_t value) { return propertySetBit(props::Flags0, 4, value); }
int AdapterDataTgo::isSsdCopybackOnSmartErrorEnabled(int32_t* out) { return propertyGetBit(props::Flags0, 5, out); }
int AdapterDataTgo::setSsdCopybackOnSmartErrorEnabled(const int32_t* value) {
    return propertySetBit(props::Flags0, 5, *value);
}
int AdapterDataTgo::isSsdPatrolReadEnabled(uint8_t* out) { return propertyGetBit(props::Flags0, 6, out); }
int AdapterDataTgo::setSsdPatrolReadEnabled(uint8_t value) { return propertySetBit(props::Flags0, 6, value); }
int AdapterDataTgo::isUnconfiguredSpinDownEnabled(int32_t* out) { return propertyGetBit(props::Flags0, 7, out); }
int AdapterDataTgo::setUnconfiguredSpinDownEnabled(uint32_t value) { return propertySetBit(props::Flags0, 7, value); }
int AdapterDataTgo::isAutoEnhancedImportEnabled(int32_t* out) { return propertyGetBit(props::Flags1, 0, out); }
int AdapterDataTgo::setAutoEnhancedImportEnabled(uint32_t value) { return propertySetBit(props::Flags1, 0, value); }
int AdapterDataTgo::isOnlineControllerResetDisabled(uint8_t* out) { return propertyGetBit(props::Flags1, 2, out); }
int AdapterDataTgo::setOnlineControllerResetDisabled(uint8_t value) { return propertySetBit(props::Flags1, 2, value); }
int AdapterDataTgo::isBootWithPinnedCacheAllowed(uint8_t* out) { return propertyGetBit(props::Flags1, 3, out); }
int AdapterDataTgo::setBootWithPinnedCacheAllowed(uint8_t value) { return propertySetBit(props::Flags1, 3, value); }
int AdapterDataTgo::isHotSpareSpinDownDisabled(int32_t* out) { return propertyGetBit(props::Flags1, 4, out); }
int AdapterDataTgo::setHotSpareSpinDownDisabled(uint32_t value) { return propertySetBit(props::Flags1, 4, value); }
int AdapterDataTgo::isJbodEnabled(int32_t* out) { return propertyGetBit(props::Flags1, 5, out); }
int AdapterDataTgo::setJbodEnabled(const int32_t* value) { return propertySetBit(props::Flags1, 5, *value); }
int AdapterDataTgo::isCacheBypassDisabled(int32_t* out) { return propertyGetBit(props::Flags1, 6, out); }
int AdapterDataTgo::setCacheBypassDisabled(const int32_t* value) { return propertySetBit(props::Flags1, 6, *value); }
int AdapterDataTgo::isDiskActivityUsedForLocate(uint8_t* out) { return propertyGetBit(props::Flags1, 7, out); }
int AdapterDataTgo::setDiskActivityUsedForLocate(uint8_t value) { return propertySetBit(props::Flags1, 7, value); }
int AdapterDataTgo::isPiEnabled(uint8_t* out) { return propertyGetBit(props::Flags2, 0, out); }
int AdapterDataTgo::setPiEnabled(const uint8_t* value) { return propertySetBit(props::Flags2, 0, *value); }
int AdapterDataTgo::isForeignPiImportPrevented(uint8_t* out) { return propertyGetBit(props::Flags2, 1, out); }
int AdapterDataTgo::setForeignPiImportPrevented(const uint8_t* value) {
    return propertySetBit(props::Flags2, 1, *value);
}
int AdapterDataTgo::isEmergencyGlobalSpareEnabled(uint8_t* out) { return propertyGetBit(props::Flags2, 2, out); }
int AdapterDataTgo::setEmergencyGlobalSpareEnabled(const uint8_t* value) {
    return propertySetBit(props::Flags2, 2, *value);
}
int AdapterDataTgo::isEmergencyUnconfiguredGoodSpareEnabled(uint8_t* out) {
    return propertyGetBit(props::Flags2, 3, out);
}
int AdapterDataTgo::setEmergencyUnconfiguredGoodSpareEnabled(const uint8_t* value) {
    return propertySetBit(props::Flags2, 3, *value);
}
int AdapterDataTgo::isEmergencySpareForSmarterEnabled(uint8_t* out) { return propertyGetBit(props::Flags2, 4, out); }
int AdapterDataTgo::setEmergencySpareForSmarterEnabled(const uint8_t* value) {
    return propertySetBit(props::Flags2, 4, *value);
}
int AdapterDataTgo::isSgpioForcedForQuadOnly(uint8_t* out) { return propertyGetBit(props::Flags2, 5, out); }
int AdapterDataTgo::setSgpioForcedForQuadOnly(const uint8_t* value) { return propertySetBit(props::Flags2, 5, *value); }
int AdapterDataTgo::getAutoSnapshotSpace(uint8_t* out) { return propertyGet(props::AutoSnapshotSpace, 1, false, out); }
int AdapterDataTgo::setAutoSnapshotSpace(uint8_t value) { return propertySet(props::AutoSnapshotSpace, 1, value); }
int AdapterDataTgo::getViewSpace(uint8_t* out) { return propertyGet(props::ViewSpace, 1, false, out); }
int AdapterDataTgo::setViewSpace(uint8_t value) { return propertySet(props::ViewSpace, 1, value); }
int AdapterDataTgo::getSpinDownTime(uint16_t* out) { return propertyGet(props::SpinDownTime, 2, false, out); }
int AdapterDataTgo::setSpinDownTime(uint16_t value) { return propertySet(props::SpinDownTime, 2, value); }
int AdapterDataTgo::getDefaultPowerSavingPolicy(uint8_t* out) {
    return propertyGet(props::PowerSavingPolicy, 1, false, out);
}
int AdapterDataTgo::setDefaultPowerSavingPolicy(uint8_t value) {
    return propertySet(props::PowerSavingPolicy, 1, value);
}
int AdapterDataTgo::getPowerSavingDisableInterval(uint8_t* out) {
    return propertyGet(props::PowerSavingHours, 1, false, out);
}
int AdapterDataTgo::setPowerSavingDisableInterval(uint8_t value) {
    return propertySet(props::PowerSavingHours, 1, value);
}
int AdapterDataTgo::getPowerSavingDisableTime(uint16_t* out) {
    return propertyGet(props::PowerSavingFrom, 2, false, out);
}
int AdapterDataTgo::setPowerSavingDisableTime(uint16_t value) { return propertySet(props::PowerSavingFrom, 2, value); }
int AdapterDataTgo::getEnclosureSpinupDriveCount(uint8_t* out) {
    return propertyGet(props::EnclosureSpinupCount, 1, false, out);
}
int AdapterDataTgo::setEnclosureSpinupDriveCount(uint8_t value) {
    return propertySet(props::EnclosureSpinupCount, 1, value);
}
int AdapterDataTgo::getEnclosureSpinupDelay(uint8_t* out) {
    return propertyGet(props::EnclosureSpinupDelay, 1, false, out);
}
int AdapterDataTgo::setEnclosureSpinupDelay(uint8_t value) {
    return propertySet(props::EnclosureSpinupDelay, 1, value);
}

// Controller information: capabilities, one line per bit.
int AdapterDataTgo::isRevertibleHotSpareSupported(uint16_t* out) { return infoGetBit(info::ControllerOps + 1, 2, out); }
// Capability offsets such as ControllerOps + 3 address bytes past the start of each capability
// area in the controller information.
int AdapterDataTgo::isHddSsdMixInVdAllowed(uint8_t* out) { return infoGetBit(info::DriveMix, 6, out); }
int AdapterDataTgo::isSsdSasSataMixInVdAllowed(uint8_t* out) { return infoGetBit(info::DriveMix, 5, out); }
int AdapterDataTgo::isHddSasSataMixInVdAllowed(uint8_t* out) { return infoGetBit(info::DriveMix, 3, out); }
int AdapterDataTgo::isPhyErrorCountersExtSupported(uint8_t* out) { return infoGetBit(info::ControllerOps + 3, 3, out); }
int AdapterDataTgo::isDiskCachePolicyChangeSupported(uint8_t* out) { return infoGetBit(info::LdOps, 4, out); }
int AdapterDataTgo::isMoreThan8PhysSupported(uint8_t* out) { return infoGetBit(info::ControllerOps + 2, 2, out); }
int AdapterDataTgo::isAllowedOpsQuerySupported(uint8_t* out) { return infoGetBit(info::ControllerOps + 2, 6, out); }
int AdapterDataTgo::isAlarmPresent(uint8_t* out) { return infoGetBit(info::HardwarePresent, 1, out); }
int AdapterDataTgo::isCacheMemoryPresent(uint8_t* out) { return infoGetBit(info::HardwarePresent, 4, out); }
int AdapterDataTgo::isForeignConfigAllSupported(uint8_t* out) { return infoGetBit(info::ControllerOps + 2, 4, out); }
int AdapterDataTgo::isConnectorInfoSupported(uint8_t* out) { return infoGetBit(info::ControllerOps + 2, 5, out); }
int AdapterDataTgo::isEnclosurePartnerSupported(uint8_t* out) { return infoGetBit(info::ControllerOps + 3, 0, out); }
int AdapterDataTgo::isSecurityKeyAssigned(uint8_t* out) { return infoGetBit(info::StatusBits, 1, out); }
int AdapterDataTgo::isSecurityKeyFailed(uint8_t* out) { return infoGetBit(info::StatusBits, 2, out); }
int AdapterDataTgo::isEncryptionSupported(uint8_t* out) { return infoGetBit(info::ControllerOps + 3, 2, out); }
int AdapterDataTgo::isOceWithoutDrivesSupported(uint8_t* out) { return infoGetBit(info::ControllerOps + 3, 4, out); }
int AdapterDataTgo::isPdSpinDownSupported(uint8_t* out) { return infoGetBit(info::PdOps + 1, 0, out); }
int AdapterDataTgo::isPdSpinUpSupported(uint8_t* out) { return infoGetBit(info::PdOps + 1, 1, out); }
int AdapterDataTgo::isLdBbmSupported(uint8_t* out) { return infoGetBit(info::LdOps + 1, 1, out); }
int AdapterDataTgo::isSnapshotSupported(uint8_t* out) { return infoGetBit(info::ControllerOps + 3, 6, out); }
// Reads the same bit as isSnapshotSupported, into a 32-bit value.
int AdapterDataTgo::getSnapshotSupport(int32_t* out) { return infoGetBit(info::ControllerOps + 3, 6, out); }
int AdapterDataTgo::isExternalKeyManagementSupported(uint8_t* out) {
    return infoGetBit(info::ControllerOps + 3, 5, out);
}
int AdapterDataTgo::isPiSupported(uint8_t* out) { return infoGetBit(info::ExtendedCaps, 0, out); }
int AdapterDataTgo::isBreakMirrorSupported(uint8_t* out) { return infoGetBit(info::LdOps + 1, 6, out); }
int AdapterDataTgo::isPdTemperatureSupported(uint8_t* out) { return infoGetBit(info::PdOps + 1, 3, out); }
int AdapterDataTgo::isMaxPowerSavingWithoutCacheSupported(uint8_t* out) { return infoGetBit(info::LdOps + 1, 5, out); }
int AdapterDataTgo::isLdPowerSavingSupported(uint8_t* out) { return infoGetBit(info::LdOps + 1, 4, out); }
int AdapterDataTgo::isSsdWriteCacheChangeBlocked(uint8_t* out) { return infoGetBit(info::ExtendedCaps, 6, out); }
int AdapterDataTgo::isBgOpSuspendResumeSupported(uint8_t* out) { return infoGetBit(info::ExtendedCaps, 7, out); }
int AdapterDataTgo::isEmergencySpareSupported(uint8_t* out) { return infoGetBit(info::ExtendedCaps + 1, 0, out); }
int AdapterDataTgo::isEmulatedDriveSupported(uint8_t* out) { return infoGetBit(info::ExtendedCaps + 2, 1, out); }
int AdapterDataTgo::getStatusBit1(uint8_t* out) { return infoGetBit(info::StatusBits + 1, 1, out); }
int AdapterDataTgo::isSscRedundancySupported(uint8_t* out) { return infoGetBit(info::LdOps + 1, 7, out); }
int AdapterDataTgo::isSscRaid5Supported(uint8_t* out) { return infoGetBit(info::RaidLayout, 6, out); }
int AdapterDataTgo::getRaidCapabilityBit7(uint8_t* out) { return infoGetBit(info::RaidLayout, 7, out); }
int AdapterDataTgo::isManualSscAssociationAllowed(uint8_t* out) {
    return infoGetBit(info::ManualSscAssociation, 0, out);
}
// Controller information: limits and values.
int AdapterDataTgo::getEccBucketCount(uint16_t* out) { return infoGet(info::EccBucketCount, 2, out); }
int AdapterDataTgo::getDdfSize(uint16_t* out) { return infoGet(info::DdfSize, 2, out); }
int AdapterDataTgo::getMinStripSize(uint8_t* out) { return infoGet(info::MinStripSize, 1, out); }
int AdapterDataTgo::getMaxStripSize(uint8_t* out) { return infoGet(info::MaxStripSize, 1, out); }
int AdapterDataTgo::getMaxVds(uint8_t* out) { return infoGet(info::MaxLds, 1, out); }
int AdapterDataTgo::getLockKeyBinding(uint8_t* out) { return infoGet(info::LockKeyBinding, 1, out); }
int AdapterDataTgo::getMaxSscSize(uint16_t* out) { return infoGet(info::MaxSscSize, 2, out); }
int AdapterDataTgo::getCurrentSscSize(uint16_t* out) { return infoGet(info::CurrentSscSize, 2, out); }
// Controller information: flags answered directly, with a fixed answer when unreadable.
uint8_t AdapterDataTgo::isRealTimeSchedulerSupported() { return infoBitOr(info::ExtendedCaps + 1, 7, 0); }
// These return the bit itself with no status. isPdNcqSettingSupported alone answers 1 when the
// information is unreadable; the others answer 0.
uint8_t AdapterDataTgo::isBbuPresent() { return infoBitOr(info::HardwarePresent, 0, 0); }
uint8_t AdapterDataTgo::isControllerHeadless() { return infoBitOr(info::ExtendedCaps + 2, 2, 0); }
uint8_t AdapterDataTgo::isSafeModeBoot() { return infoBitOr(info::StatusBits + 1, 2, 0); }
uint8_t AdapterDataTgo::isPdNcqSettingSupported() { return infoBitOr(info::PdOps + 1, 6, 1); }

// Controller properties: placeholders and the alarm.
int AdapterDataTgo::getReservedSettingA(uint8_t*) { return loadProperties(); }
// The reserved getters only load the properties and leave OUT untouched, so a caller sees just the
// load status. The first two reserved setters likewise ignore their value.
int AdapterDataTgo::getReservedSettingB(uint8_t*) { return loadProperties(); }
int AdapterDataTgo::getReservedSettingC(uint8_t*) { return loadProperties(); }
int AdapterDataTgo::getReservedSettingD(uint8_t*) { return loadProperties(); }
int AdapterDataTgo::setReservedSettingA(uint32_t) { return loadProperties(); }
int AdapterDataTgo::setReservedSettingB(uint32_t) { return loadProperties(); }

// Changes no byte but marks the properties dirty, so the next saveProperties writes the cached
// record back whole.
int AdapterDataTgo::setReservedSettingC(uint8_t) {
    int status = loadProperties();
    if (status == 0)
        propertiesDirty_ = true;
    return status;
}

// Same effect as setReservedSettingC; the value is not stored anywhere.
int AdapterDataTgo::setReservedSettingD(uint8_t value) { return setReservedSettingC(value); }

// Asks the firmware each time instead of using the cache. A reply byte of 0 gives 0 and any other
// gives 1. The no-alarm status gives 3 with result 0, and any other failing status is returned
// with OUT unchanged.
int AdapterDataTgo::getAlarmState(uint8_t* out) {
    uint8_t reply = 0;
    int status = sendDcmd(getController(), opcode::AlarmRead, 0, &reply, 1);
    if (status == kStatusNoAlarm) {
        *out = 3;
        return 0;
    }
    if (status == 0)
        *out = reply != 0;
    return status;
}

// MODE indexes kOpcodes: 0 disables, 1 enables and 2 silences. A larger value returns -1 before
// any command is sent. Silencing leaves the cached flag alone, and a properties cache not yet
// loaded is not loaded for this.
int AdapterDataTgo::setAlarmState(uint8_t mode) {
    static const uint32_t kOpcodes[] = {opcode::AlarmDisable, opcode::AlarmEnable, opcode::AlarmSilence};
    if (mode > 2)
        return -1;
    int status = sendDcmd(getController(), kOpcodes[mode], 0, nullptr, 0);
    // The firmware applied the change itself: the cache follows without becoming dirty.
    if (status == 0 && mode <= 1 && properties_)
        putU8(properties_, props::AlarmEnabled, mode);
    return status;
}

// Performance mode: written to the properties, read back from the copy in the controller
// information (what the firmware last reported).
int AdapterDataTgo::getPerfMode(uint8_t* out) {
    // Only the low two bits of the byte form the mode. Example: a stored 0x06 reads as 2.
    int status = loadControllerInfo();
    if (status == 0)
        *out = u8At(controllerInfo_, info::Properties + props::PerfMode) & 3;
    return status;
}

// Keeps the high six bits of the cached byte and replaces the low two with VALUE's low two.
// Example: byte 0xA6 and value 1 give 0xA5.
int AdapterDataTgo::setPerfMode(uint8_t value) {
    int status = loadProperties();
    if (status != 0)
        return status;
    uint8_t byte = u8At(properties_, props::PerfMode);
    putU8(properties_, props::PerfMode, static_cast<uint8_t>((byte & ~3u) | (value & 3u)));
    propertiesDirty_ = true;
    return 0;
}

// Each mode owns two consecutive bytes in the tuning table, flush lines then drive latency.
// Example: mode 2 reads PerfTuning + 4 and + 5. Modes above props::MaxPerfTuningMode are refused
// before anything loads.
int AdapterDataTgo::getPerfModeTuning(uint8_t mode, uint8_t* maxFlushLines, uint8_t* maxPdLatency) {
    if (mode > props::MaxPerfTuningMode)
        return -1;
    int status = loadControllerInfo();
    if (status != 0)
        return status;
    *maxFlushLines = u8At(controllerInfo_, info::Properties + props::PerfTuning + 2 * mode);
    *maxPdLatency = u8At(controllerInfo_, info::Properties + props::PerfTuning + 2 * mode + 1);
    return 0;
}

int AdapterDataTgo::setPerfModeTuning(uint8_t mode, uint8_t maxFlushLines, uint8_t maxPdLatency) {
    // A pair past the record would overwrite whatever follows it.
    if (mode > props::MaxPerfTuningMode)
        return -1;
    int status = loadProperties();
    if (status != 0)
        return status;
    // The pair goes into the properties cache. getPerfModeTuning reads the controller information
    // copy, which this setter does not change.
    putU8(properties_, props::PerfTuning + 2 * mode, maxFlushLines);
    putU8(properties_, props::PerfTuning + 2 * mode + 1, maxPdLatency);
    propertiesDirty_ = true;
    return 0;
}

// Controller information: texts, limits with their stand-in values, compatibility.
int AdapterDataTgo::imageVersion(const char* name, size_t prefix, string& out) {
    // Scans the image table for the first entry whose name starts with the PREFIX bytes of NAME,
    // and copies that entry's version text. The count is clamped to info::MaxImages so the scan
    // stays inside the table. No match returns -1 with OUT unchanged.
    int status = loadControllerInfo();
    if (status != 0)
        return status;
    uint32_t count = u32At(controllerInfo_, info::ImageCount);
    if (count > info::MaxImages)
        count = info::MaxImages;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = controllerInfo_ + info::Images + i * info::ImageEntrySize;
        if (memcmp(entry, name, prefix) == 0) {
            // The version text fills the rest of the entry after info::ImageVersion.
            assignText(out, entry + info::ImageVersion, info::ImageEntrySize - info::ImageVersion);
            return 0;
        }
    }
    return -1;
}

// Each name is compared over its own length only, so any entry name that begins with it matches.
int AdapterDataTgo::getFirmwareVersion(string& out) { return imageVersion("APP", 3, out); }
int AdapterDataTgo::getBiosVersion(string& out) { return imageVersion("BIOS", 4, out); }
int AdapterDataTgo::getBootBlockVersion(string& out) { return imageVersion("BTBL", 4, out); }

int AdapterDataTgo::getProductName(string& out) {
    int status = loadControllerInfo();
    if (status == 0)
        assignText(out, controllerInfo_ + info::ProductName, info::ProductNameWidth);
    return status;
}

int AdapterDataTgo::getPackageVersion(string& out) {
    int status = loadControllerInfo();
    if (status == 0)
        assignText(out, controllerInfo_ + info::PackageVersion, info::PackageVersionWidth);
    return status;
}

// Reports 0 whenever the information loads; a load failure returns its status with OUT unchanged.
int AdapterDataTgo::isSrl3Supported(uint8_t* out) {
    int status = loadControllerInfo();
    if (status == 0)
        *out = 0;
    return status;
}

// Reports 1 when bit 2 or bit 3 of the RAID layout byte is set.
int AdapterDataTgo::isPrl11Supported(uint8_t* out) {
    int status = loadControllerInfo();
    if (status == 0)
        *out = bitOf(controllerInfo_, info::RaidLayout, 2) | bitOf(controllerInfo_, info::RaidLayout, 3);
    return status;
}

// Reports 1 without consulting the firmware.
int AdapterDataTgo::isSpannedArraySlicingSupported(uint8_t* out) {
    *out = 1;
    return 0;
}

// Any nonzero MaxSscSize counts as support.
int AdapterDataTgo::isSscSupported(uint8_t* out) {
    int status = loadControllerInfo();
    if (status == 0)
        *out = u16At(controllerInfo_, info::MaxSscSize) != 0;
    return status;
}

// With no key assigned (StatusBits bit 1 clear), the key is reported unusable. With one assigned,
// the key-failed bit decides. Example: bits 1 and 2 both clear give 1.
int AdapterDataTgo::isSecurityKeyUnusable(uint8_t* out) {
    int status = loadControllerInfo();
    if (status == 0)
        *out = bitOf(controllerInfo_, info::StatusBits, 1) ? bitOf(controllerInfo_, info::StatusBits, 2) : 1;
    return status;
}

// A zero limit from the firmware is reported as 16.
int AdapterDataTgo::getMaxVdsPerArray(uint8_t* out) {
    int status = loadControllerInfo();
    if (status == 0) {
        uint8_t value = u8At(controllerInfo_, info::MaxLdsPerArray);
        *out = value ? value : 16;
    }
    return status;
}

// A zero partition limit falls back to the raw MaxLdsPerArray byte, without the 16 that
// getMaxVdsPerArray puts in place of a zero.
int AdapterDataTgo::getMaxPartitionsPerArray(uint8_t* out) {
    int status = loadControllerInfo();
    if (status == 0) {
        uint8_t value = u8At(controllerInfo_, info::MaxPartitionsPerArray);
        *out = value ? value : u8At(controllerInfo_, info::MaxLdsPerArray);
    }
    return status;
}

// A zero limit reads as 16.
int AdapterDataTgo::getMaxConfigurablePds(uint16_t* out) {
    int status = loadControllerInfo();
    if (status == 0) {
        uint16_t value = u16At(controllerInfo_, info::MaxConfigurablePds);
        *out = value ? value : 16;
    }
    return status;
}

int AdapterDataTgo::isRebootRequired(uint8_t* out) {
    // The flag is asked of the firmware now: the controller's kept copy goes with the cache's,
    // and every later query sees the new one.
    delete[] controllerInfo_;
    controllerInfo_ = nullptr;
    if (getController())
        getController()->forgetControllerInfo();
    return infoGetBit(info::StatusBits, 6, out);
}

// Bit 3 of the sensor byte marks a board sensor (bit 2 in getRocTemperature marks the ROC one).
// The temperature byte is copied whatever that bit says.
int AdapterDataTgo::getControllerTemperature(uint8_t* present, uint8_t* celsius) {
    int status = loadControllerInfo();
    if (status == 0) {
        *present = bitOf(controllerInfo_, info::Sensors, 3);
        *celsius = u8At(controllerInfo_, info::BoardTemperature);
    }
    return status;
}

int AdapterDataTgo::getRocTemperature(uint8_t* present, uint8_t* celsius) {
    int status = loadControllerInfo();
    if (status == 0) {
        *present = bitOf(controllerInfo_, info::Sensors, 2);
        *celsius = u8At(controllerInfo_, info::RocTemperature);
    }
    return status;
}

// This program serves application level 0 both ways: any forward level the firmware requires
// is beyond it, and no backward level can be below it.
int AdapterDataTgo::checkFirmwareForwardCompatibility(uint8_t* mismatch, uint16_t* fw, uint16_t* app) {
    // Example: a required forward level of 1 gives mismatch 1; level 0 gives mismatch 0.
    int status = loadControllerInfo();
    if (status != 0)
        return status;
    *fw = u16At(controllerInfo_, info::ForwardLevel);
    *app = 0;
    *mismatch = *fw > *app;
    return 0;
}

int AdapterDataTgo::checkFirmwareBackwardCompatibility(uint8_t* mismatch, uint16_t* fw, uint16_t* app) {
    int status = loadControllerInfo();
    if (status != 0)
        return status;
    *fw = u16At(controllerInfo_, info::BackwardLevel);
    *app = 0;
    *mismatch = *fw < *app;
    return 0;
}

// OEM id, allowed operations and single commands.
int AdapterDataTgo::getOemId(int32_t* out) {
    // Fails with -1 without the driver transport, before any read; getOemSwitches makes no such
    // check. Only the first switches byte is the id, widened to 32 bits.
    if (hasNoDriverTransport())
        return -1;
    int status = load(kOemSwitches);
    if (status == 0)
        *out = oemSwitches_[0];
    return status;
}

// Every logical drive's property text consults these records: one read per run serves them all.
int AdapterDataTgo::getOemSwitches(const uint8_t** out) {
    int status = load(kOemSwitches);
    if (status == 0)
        *out = oemSwitches_;
    return status;
}

// Hands out a pointer into the cache. It stays valid until the cache is dropped, as
// isRebootRequired does.
int AdapterDataTgo::getControllerInfoRecord(const uint8_t** out) {
    int status = loadControllerInfo();
    if (status == 0)
        *out = controllerInfo_;
    return status;
}

// Points into the cached defaults, which writeDefaultSettings updates in place once they are
// loaded.
int AdapterDataTgo::getDefaultSettingsRecord(const uint8_t** out) {
    int status = loadDefaultSettings();
    if (status == 0)
        *out = defaultSettings_;
    return status;
}

// The block goes back whole: the firmware takes no partial default settings. The cached copy
// follows only what the firmware accepted.
int AdapterDataTgo::writeDefaultSettings(const uint8_t* block) {
    if (!block)
        return -1;
    // BLOCK must hold defaults::Size bytes. They are copied so the command works on this object's
    // own buffer.
    uint8_t copy[defaults::Size];
    memcpy(copy, block, sizeof copy);
    int status = sendDcmd(getController(), opcode::DefaultSettingsWrite, 0, copy, sizeof copy);
    // A cache that was never loaded stays unloaded, and the next load reads the record from the
    // firmware.
    if (status == 0 && defaultSettings_)
        memcpy(defaultSettings_, copy, sizeof copy);
    return status;
}

// When the firmware cannot be asked, every operation is reported allowed (1). Otherwise each call
// sends the query afresh, keeps the 32-bit word in allowedOperations_ and returns bit BIT of it.
// Example: word 0x2 gives 1 for bit 1 and 0 for bit 0.
int AdapterDataTgo::allowedOperationBit(int bit, uint8_t* out) {
    uint8_t supported = 0;
    int status = isAllowedOpsQuerySupported(&supported);
    if (status != 0)
        return status;
    if (!supported) {
        *out = 1;
        return 0;
    }
    uint8_t word[4] = {0, 0, 0, 0};
    status = sendDcmd(getController(), opcode::ConfigAllowedOperations, 0, word, sizeof word);
    if (status != 0)
        return status;
    allowedOperations_ = u32At(word, 0);
    *out = static_cast<uint8_t>((allowedOperations_ >> bit) & 1);
    return 0;
}

int AdapterDataTgo::getCfgAllowedOpBit1(uint8_t* out) { return allowedOperationBit(1, out); }
int AdapterDataTgo::getCfgAllowedOpBit0(uint8_t* out) { return allowedOperationBit(0, out); }

int AdapterDataTgo::restoreFactoryDefaults() {
    return sendDcmd(getController(), opcode::FactoryDefaults, 0, nullptr, 0);
}
int AdapterDataTgo::flushCache() { return sendDcmd(getController(), opcode::FlushCache, 3, nullptr, 0); }
// Shutdown and restart share one opcode. Shutdown puts MODE in the low byte and restart puts it
// one byte higher. Example: mode 1 sends 0x001 for shutdown and 0x100 for restart.
int AdapterDataTgo::shutdown(uint8_t mode) { return sendDcmd(getController(), opcode::Shutdown, mode, nullptr, 0); }
int AdapterDataTgo::restart(uint8_t mode) {
    return sendDcmd(getController(), opcode::Shutdown, static_cast<uint32_t>(mode) << 8, nullptr, 0);
}
int AdapterDataTgo::downgradeController() { return sendDcmd(getController(), opcode::Downgrade, 0, nullptr, 0); }
// The firmware fills 8 bytes at OUT, which the caller must provide.
int AdapterDataTgo::getPreservedCacheList(void* out) {
    return sendDcmd(getController(), opcode::PreservedCacheList, 0, out, 8);
}
// The target id goes in the low byte with bit 8 set. Example: target 5 sends 0x105.
int AdapterDataTgo::discardPreservedCache(uint8_t targetId) {
    return sendDcmd(getController(), opcode::PreservedCacheDiscard, targetId | (1u << 8), nullptr, 0);
}

// The buffer only receives the command's data and is freed right after; only the status reaches
// the caller.
int AdapterDataTgo::runDiagnostic(uint32_t seconds) {
    uint8_t* buffer = new (std::nothrow) uint8_t[kDiagnosticBufferSize];
    if (!buffer)
        return -1;
    int status = sendDcmd(getController(), opcode::DiagnosticStart, seconds, buffer, kDiagnosticBufferSize);
    delete[] buffer;
    return status;
}

// Needs the driver transport, unlike runDiagnostic.
int AdapterDataTgo::stopDiagnostic() {
    if (hasNoDriverTransport())
        return -1;
    return sendDcmd(getController(), opcode::DiagnosticStop, 0, nullptr, 0);
}

int AdapterDataTgo::setSscAssociations(int32_t* block) {
    if (!block)
        return -1;
    // BLOCK[0] gives how many bytes are sent, starting at BLOCK itself. Example of the masking
    // below: status 0x1FF returns 0xFF, while -1 returns -1.
    uint32_t length = static_cast<uint32_t>(block[0]);
    int status = sendDcmd(getController(), opcode::CacheAssociationsSet, 255, block, length);
    // The firmware's answer counts by its low byte only; a driver call that failed stays a
    // failure rather than becoming status 255.
    return status < 0 ? status : status & 0xFF;
}

// Reads in two steps: the 12-byte header first, for the count at offset 4, then the full list
// sized for that count. A count above 64 is refused. The caller owns the returned buffer and frees
// it with delete[].
int AdapterDataTgo::getSscAssociations(void** out, uint8_t cacheVd) {
    uint8_t header[kSscListHeader];
    memset(header, 0, sizeof header);
    int status = sendDcmd(getController(), opcode::CacheAssociationsGet, cacheVd, header, sizeof header);
    if (status != 0)
        return status;
    uint32_t entries = u32At(header, 4);
    if (entries > kMaxSscEntries)
        return -1;
    // With no entries, the header alone is returned. Otherwise the buffer holds COUNT entries of
    // 12 bytes. Example: 3 entries read 36 bytes.
    uint32_t size = entries == 0 ? kSscListHeader : entries * kSscEntry;
    uint8_t* list = newZeroed(size);
    if (!list)
        return -1;
    if (entries == 0) {
        memcpy(list, header, sizeof header);
        *out = list;
        return 0;
    }
    status = sendDcmd(getController(), opcode::CacheAssociationsGet, cacheVd, list, size);
    // The list may have grown since its count was read: its readers walk the count it holds.
    if (status == 0 && u32At(list, 4) > entries)
        status = -1;
    if (status != 0) {
        delete[] list;
        return status;
    }
    *out = list;
    return 0;
}

// BIOS data and boot device.
int AdapterDataTgo::saveBiosData() {
    // The checksum is sealed only over changed data, just before the write. A clean record sends
    // nothing and returns 0.
    if (biosDirty_ && biosData_)
        bios::sealChecksum(biosData_);
    return save(kBiosData);
}

// The BIOS record stores a disabled flag, so a zero byte reads as enabled. setBiosEnabled stores
// the inverse: value 1 writes 0.
int AdapterDataTgo::isBiosEnabled(uint8_t* out) {
    int status = loadBiosData();
    if (status == 0)
        *out = u8At(biosData_, bios::Disabled) == 0;
    return status;
}

int AdapterDataTgo::setBiosEnabled(uint8_t value) {
    int status = loadBiosData();
    if (status == 0) {
        putU8(biosData_, bios::Disabled, value == 0);
        biosDirty_ = true;
    }
    return status;
}

// Same inversion: stop-on-error is reported when the error-handling byte is 0.
int AdapterDataTgo::isBiosStopOnError(uint8_t* out) {
    int status = loadBiosData();
    if (status == 0)
        *out = u8At(biosData_, bios::ErrorHandling) == 0;
    return status;
}

int AdapterDataTgo::setBiosStopOnError(uint8_t value) {
    int status = loadBiosData();
    if (status == 0) {
        putU8(biosData_, bios::ErrorHandling, value == 0);
        biosDirty_ = true;
    }
    return status;
}

int AdapterDataTgo::getKeyAgentFlags(uint8_t* out) {
    int status = loadBiosData();
    if (status == 0)
        *out = u8At(biosData_, bios::KeyAgents);
    return status;
}

// Device and kind are written together. Kind 0 marks a virtual disk and nonzero a drive, as
// getBootVdId and getBootPdDeviceId read them. Nothing is sent until saveBiosData.
int AdapterDataTgo::setBootDevice(uint16_t device, uint8_t kind) {
    int status = loadBiosData();
    if (status == 0) {
        putU16(biosData_, bios::BootDevice, device);
        putU8(biosData_, bios::BootKind, kind);
        biosDirty_ = true;
    }
    return status;
}

int AdapterDataTgo::bootDriveId(PhysicalDevice* drive, uint16_t* deviceId) {
    return drive ? drive->getDeviceId(deviceId) : -1;
}

// The disk's id must be a VdIdTgo, whose firmware target id becomes the boot device. Any other id
// returns -1 with the BIOS cache unchanged.
int AdapterDataTgo::setBootVd(VirtualDisk* vd) {
    const VdIdTgo* id = vd ? dynamic_cast<const VdIdTgo*>(vd->getId()) : nullptr;
    if (!id)
        return -1;
    return setBootDevice(id->getFirmwareTargetId(), 0);
}

// A drive whose device id cannot be read leaves the record unchanged and returns that status.
int AdapterDataTgo::setBootPd(PhysicalDevice* drive) {
    uint16_t deviceId = 0;
    int status = bootDriveId(drive, &deviceId);
    return status != 0 ? status : setBootDevice(deviceId, 1);
}

// Writes the cleared value with kind 0; the disk argument is not consulted.
int AdapterDataTgo::clearBootVd(VirtualDisk*) { return setBootDevice(kNoBootDeviceCleared, 0); }

// The drive must still yield a device id before the entry is cleared, though the id itself is not
// written.
int AdapterDataTgo::clearBootPd(PhysicalDevice* drive) {
    uint16_t deviceId = 0;
    int status = bootDriveId(drive, &deviceId);
    return status != 0 ? status : setBootDevice(kNoBootDeviceCleared, 0);
}

// Returns 0 with OUT unchanged when there is no boot device or when it is a drive. Otherwise OUT
// gets a new id built from the device number, which the caller deletes, as
// Adapter::getBootVirtualDisk does.
int AdapterDataTgo::getBootVdId(VdIdTgo** out) {
    int status = loadBiosData();
    if (status != 0)
        return status;
    uint16_t device = u16At(biosData_, bios::BootDevice);
    if (device == kNoBootDevice || device == kNoBootDeviceCleared || u8At(biosData_, bios::BootKind))
        return 0;
    *out = new VdIdTgo(device, -1);
    return 0;
}

// Mirrors getBootVdId for drives, requiring a nonzero boot kind. OUT is checked only after the
// no-boot-drive cases, so a null OUT still returns 0 there.
int AdapterDataTgo::getBootPdDeviceId(uint16_t* out) {
    int status = loadBiosData();
    if (status != 0)
        return status;
    uint16_t device = u16At(biosData_, bios::BootDevice);
    if (device == kNoBootDevice || device == kNoBootDeviceCleared || !u8At(biosData_, bios::BootKind))
        return 0;
    if (!out)
        return -1;
    *out = device;
    return 0;
}

// Default settings and creation limits.
int AdapterDataTgo::getDefaultWritePolicy(uint8_t* out) {
    // Maps the firmware code to this program's value: 0 gives 1, 1 gives 0 and 2 gives 2. Codes
    // above 2 return -1 with OUT unchanged.
    static const uint8_t kByFirmwareCode[] = {1, 0, 2};
    uint8_t code = 0;
    int status = defaultsGet(defaults::WritePolicy, &code);
    if (status != 0)
        return status;
    if (code > 2)
        return -1;
    *out = kByFirmwareCode[code];
    return 0;
}

int AdapterDataTgo::getDefaultReadPolicy(uint8_t* out) {
    // Firmware code 0 gives 2, 1 gives 0 and 2 gives 1. An unknown code is handed back raw in OUT
    // along with -1.
    static const uint8_t kByFirmwareCode[] = {2, 0, 1};
    uint8_t code = 0;
    int status = defaultsGet(defaults::ReadPolicy, &code);
    if (status != 0)
        return status;
    if (code > 2) {
        *out = code;
        return -1;
    }
    *out = kByFirmwareCode[code];
    return 0;
}

// Code 1 gives 0; every other code, including 0, gives 1.
int AdapterDataTgo::getDefaultIoPolicy(uint8_t* out) {
    uint8_t code = 0;
    int status = defaultsGet(defaults::IoPolicy, &code);
    if (status == 0)
        *out = code == 1 ? 0 : 1;
    return status;
}

// Only 0 and 1 are accepted; larger codes return -1 with OUT unchanged.
int AdapterDataTgo::getDefaultBadBbuWriteCache(uint8_t* out) {
    uint8_t code = 0;
    int status = defaultsGet(defaults::BadBbuWriteCache, &code);
    if (status != 0)
        return status;
    if (code > 1)
        return -1;
    *out = code;
    return 0;
}

int AdapterDataTgo::getDefaultStripSize(uint8_t* out) { return defaultsGet(defaults::StripSize, out); }
int AdapterDataTgo::getUncertifiedDrivePolicy(uint8_t* out) { return defaultsGet(defaults::UncertifiedDrives, out); }
int AdapterDataTgo::getDefaultPowerSavingOptions(uint8_t* out) {
    return defaultsGet(defaults::PowerSavingOptions, out);
}

// Any nonzero byte reads as 1.
int AdapterDataTgo::isSingleSpanR1EAsR10(uint8_t* out) {
    uint8_t value = 0;
    int status = defaultsGet(defaults::SingleSpanR1E, &value);
    if (status == 0)
        *out = value != 0;
    return status;
}

// Joining is allowed when bit 4 of the flags byte is clear, so a byte with 0x10 set gives 0.
int AdapterDataTgo::isJoinMirrorAllowed(uint8_t* out) {
    uint8_t flags = 0;
    int status = defaultsGet(defaults::Flags40, &flags);
    if (status == 0)
        *out = ((flags >> 4) & 1) == 0;
    return status;
}

// Decided by OEM id alone, not by the default settings record: ids 7 and 9 give 2, all others 0.
// Without the driver transport, the getOemId failure is returned.
int AdapterDataTgo::getDefaultDiskCachePolicy(uint8_t* out) {
    int32_t oemId = 0;
    int status = getOemId(&oemId);
    if (status != 0)
        return status;
    *out = (oemId == 7 || oemId == 9) ? 2 : 0;
    return 0;
}

// Codes 32, 33 and 34 count as spanned; 35, though in the drive-count table, does not.
uint8_t AdapterDataTgo::isSpannedRaidLevel(uint8_t level) { return level >= 32 && level <= 34; }

// Spanned levels need at least two spans and others one; no firmware call is made.
int AdapterDataTgo::getMinSpans(uint8_t* out, uint8_t level) {
    *out = isSpannedRaidLevel(level) ? 2 : 1;
    return 0;
}

// Non-spanned levels report 1 without using the span limit, though the information still has to
// load.
int AdapterDataTgo::getMaxSpans(uint8_t* out, uint8_t level) {
    int status = loadControllerInfo();
    if (status == 0)
        *out = isSpannedRaidLevel(level) ? u8At(controllerInfo_, info::MaxSpans) : 1;
    return status;
}

// The drive-count table: one 16-bit entry per level, minimum in bits 0-3, maximum in bits 4-15.
int AdapterDataTgo::driveCountEntry(uint8_t level, bool maximum, uint8_t* out) {
    // Each row maps a level to the drive-count table entry holding its minimum and its maximum. A
    // separate maximum entry is used when isPrl11Supported reports 1. Levels not in the table
    // return -1 before anything loads.
    struct Row {
        uint8_t level;
        uint8_t minEntry;
        uint8_t maxEntry;
        uint8_t maxEntryPrl11;
    };
    static const Row kTable[] = {
        {0, 0, 0, 0},  {1, 1, 1, 8},  {5, 2, 2, 2},  {6, 4, 4, 4},
        {32, 5, 5, 9}, {33, 6, 6, 6}, {34, 7, 7, 7}, {35, 8, 8, 8},
    };
    const Row* row = nullptr;
    // Levels in the table are distinct, so at most one row matches.
    for (const Row& r : kTable)
        if (r.level == level)
            row = &r;
    if (!row)
        return -1;
    int status = loadControllerInfo();
    if (status != 0)
        return status;
    bool spanned = isSpannedRaidLevel(level);
    uint32_t value;
    if (!maximum) {
        // Minimum: the low four bits of the entry, halved for spanned levels. Example: entry
        // 0x0104 gives 4, or 2 for level 32. For levels 6 and 34 the OEM check then sets 4
        // whatever the entry holds.
        value = u16At(controllerInfo_, info::DriveCounts + 2 * row->minEntry) & 0x0F;
        if (spanned)
            value /= 2;
        if (level == 6 || level == 34) {
            int32_t oemId = 0;
            if (getOemId(&oemId) == 0 && oemId == kOemSecondWording)
                value = 4;
        }
    } else {
        uint8_t prl11 = 0;
        // Its status is not checked; if it fails, prl11 stays 0 and the ordinary entry is used.
        isPrl11Supported(&prl11);
        uint8_t entry = prl11 ? row->maxEntryPrl11 : row->maxEntry;
        // Maximum: bits 4 to 15 of the entry, divided by the span limit for spanned levels.
        // Example: entry 0x0202 gives 32, and with 8 spans a spanned level gets 4.
        value = u16At(controllerInfo_, info::DriveCounts + 2 * entry) >> 4;
        if (spanned) {
            uint8_t spans = u8At(controllerInfo_, info::MaxSpans);
            // A controller that reports no span limit cannot have spanned drives counted.
            if (spans == 0)
                return -1;
            value /= spans;
        }
    }
    // The count travels in a byte; a larger one is reported as the largest a byte holds.
    *out = static_cast<uint8_t>(value > 255 ? 255 : value);
    return 0;
}

int AdapterDataTgo::getMinDrivesPerSpan(uint8_t* out, uint8_t level) { return driveCountEntry(level, false, out); }
int AdapterDataTgo::getMaxDrivesPerSpan(uint8_t* out, uint8_t level) { return driveCountEntry(level, true, out); }

int AdapterDataTgo::getSupportedRaidLevels(ArrayList<unsigned char>** out) {
    // Each row gives a level code and the bit of the RAID level byte that enables it. Spanned
    // levels reuse their base level's bit and also need the spanning bit in ControllerOps + 1.
    // Example: level bits 0 and 1 set with spanning gives 0, 1 and 32.
    struct Level {
        uint8_t code;
        uint8_t bit;
        bool spanned;
    };
    static const Level kLevels[] = {{0, 0, false}, {1, 1, false}, {5, 2, false}, {6, 4, false},
                                    {32, 1, true}, {33, 2, true}, {34, 4, true}};
    int status = loadControllerInfo();
    if (status != 0)
        return status;
    bool spanning = bitOf(controllerInfo_, info::ControllerOps + 1, 0);
    // Seven rows, so seven slots always suffice.
    uint8_t codes[7];
    int n = 0;
    for (const Level& l : kLevels)
        if ((!l.spanned || spanning) && bitOf(controllerInfo_, info::RaidLevels, l.bit))
            codes[n++] = l.code;
    ArrayList<unsigned char>* list = newList(codes, n);
    if (!list)
        return -1;
    *out = list;
    return 0;
}

int AdapterDataTgo::getSupportedStripSizes(ArrayList<unsigned char>** out) {
    int status = loadControllerInfo();
    if (status != 0)
        return status;
    // Lists every value from MinStripSize to MaxStripSize inclusive; 256 slots cover any byte
    // range. Example: 3 and 5 give 3, 4, 5. A minimum above the maximum gives an empty list.
    uint8_t exponents[256];
    int n = 0;
    for (uint32_t e = u8At(controllerInfo_, info::MinStripSize); e <= u8At(controllerInfo_, info::MaxStripSize); ++e)
        exponents[n++] = static_cast<uint8_t>(e);
    ArrayList<unsigned char>* list = newList(exponents, n);
    if (!list)
        return -1;
    *out = list;
    return 0;
}

// Fixed lists, not read from the firmware. Each is in the order its default mapping above produces
// for codes 0, 1 and 2; for writes, code 0 gives 1 and code 1 gives 0.
int AdapterDataTgo::getSupportedWritePolicies(ArrayList<unsigned char>** out) {
    static const uint8_t kPolicies[] = {1, 0};
    *out = newList(kPolicies, 2);
    return *out ? 0 : -1;
}

int AdapterDataTgo::getSupportedReadPolicies(ArrayList<unsigned char>** out) {
    static const uint8_t kPolicies[] = {2, 0, 1};
    *out = newList(kPolicies, 3);
    return *out ? 0 : -1;
}

int AdapterDataTgo::getSupportedIoPolicies(ArrayList<unsigned char>** out) {
    static const uint8_t kPolicies[] = {1, 0};
    *out = newList(kPolicies, 2);
    return *out ? 0 : -1;
}

// Multiplexer modes, connectors and PHYs. Counts are bounded by the room their records have.
int AdapterDataTgo::getMuxConnectorCount(uint8_t* out) {
    // The stored count is capped at mux::MaxConnectors, so indexes taken from it stay inside the
    // record.
    int status = loadMuxConnectorModes();
    if (status != 0)
        return status;
    uint8_t count = u8At(muxModes_, mux::Count);
    *out = count > mux::MaxConnectors ? static_cast<uint8_t>(mux::MaxConnectors) : count;
    return 0;
}

// INDEX must be below the capped count.
int AdapterDataTgo::getMuxConnectorMode(uint8_t* out, uint8_t index) {
    uint8_t count = 0;
    int status = getMuxConnectorCount(&count);
    if (status != 0)
        return status;
    if (index >= count)
        return -1;
    *out = u8At(muxModes_, mux::Modes + index);
    return 0;
}

// Works only on modes already cached: with nothing loaded it returns -1 instead of loading. Mode 0
// is refused, and so is any connector whose current mode is 0, so such a connector keeps mode 0.
int AdapterDataTgo::setMuxConnectorMode(uint8_t mode, uint8_t index) {
    if (!muxModes_)
        return -1;
    uint8_t count = 0;
    int status = getMuxConnectorCount(&count);
    if (status != 0)
        return status;
    if (index >= count || mode == 0 || u8At(muxModes_, mux::Modes + index) == 0)
        return -1;
    putU8(muxModes_, mux::Modes + index, mode);
    muxDirty_ = true;
    return 0;
}

// An unloaded record returns -1 here, where save alone would return 0 for a clean flag.
int AdapterDataTgo::saveMuxConnectorModes() {
    if (!muxModes_)
        return -1;
    return save(kMuxModes);
}

// Capped at connectors::MaxConnectors, like the mux count.
int AdapterDataTgo::getConnectorCount(uint8_t* out) {
    int status = loadConnectors();
    if (status != 0)
        return status;
    uint8_t count = u8At(connectors_, connectors::Count);
    *out = count > connectors::MaxConnectors ? static_cast<uint8_t>(connectors::MaxConnectors) : count;
    return 0;
}

// The attribute is the first byte of the connector's entry.
int AdapterDataTgo::getConnectorAttribute(uint8_t index, uint8_t* out) {
    uint8_t count = 0;
    int status = getConnectorCount(&count);
    if (status != 0)
        return status;
    if (index >= count)
        return -1;
    *out = u8At(connectors_, connectors::Entries + index * connectors::EntrySize);
    return 0;
}

// On success OUT gets a new string, which the caller deletes. An out-of-range index sets OUT to
// null and returns -1.
int AdapterDataTgo::getConnectorName(uint8_t index, string** out) {
    uint8_t count = 0;
    int status = getConnectorCount(&count);
    if (status != 0)
        return status;
    if (index >= count) {
        *out = nullptr;
        return -1;
    }
    string* name = new string("");
    if (!name)
        return -1;
    assignText(*name, connectors_ + connectors::Entries + index * connectors::EntrySize + connectors::Name,
               connectors::NameWidth);
    *out = name;
    return 0;
}

// Clamped to phys::MaxPhys.
int AdapterDataTgo::getPhyCount(int32_t* out) {
    int status = loadPhyInfo();
    if (status != 0)
        return status;
    uint32_t count = u32At(phyInfo_, phys::Count);
    *out = static_cast<int32_t>(count > phys::MaxPhys ? phys::MaxPhys : count);
    return 0;
}

// INDEX is checked against the record's room, not against the reported count. An attached byte of
// 0xFF reads as unattached.
int AdapterDataTgo::isPhyUnattached(int32_t index, uint8_t* out) {
    int status = loadPhyInfo();
    if (status != 0)
        return status;
    if (index < 0 || index >= static_cast<int32_t>(phys::MaxPhys))
        return -1;
    *out = u8At(phyInfo_, phys::Entries + index * phys::EntrySize + phys::Attached) == 0xFF;
    return 0;
}

// Returns the first byte of the PHY's entry, with the same room check as isPhyUnattached.
int AdapterDataTgo::getPhyInfoByte(uint8_t* out, uint8_t index) {
    int status = loadPhyInfo();
    if (status != 0)
        return status;
    if (index >= phys::MaxPhys)
        return -1;
    *out = u8At(phyInfo_, phys::Entries + index * phys::EntrySize);
    return 0;
}

// Configuration pages travel in one buffer both ways: the request head, then the page data.
namespace {

// Request sizes cover the request head plus the page data. The variable page's first read asks for
// 48 bytes and finds its entry count at offset 0x37 of the request buffer.
const uint32_t kPageSasPhy = 0x13;
const uint32_t kPageTypeExtended = 0x0F;
const uint16_t kPageMagic = 0x001C;
const uint32_t kPhyCountersRequest = 59;
const uint32_t kPhyCountersSize = 28;
const uint32_t kPageHeaderRequest = 35;
const uint32_t kVariablePageFirstRequest = 79;
const uint32_t kVariablePageFirstLength = 48;
const uint32_t kVariablePageEntries = 0x37;
const uint32_t kVariablePageEntrySize = 20;

// A nonzero NVRAM argument selects action 6, otherwise 1; the header read uses action 0.
uint8_t pageAction(uint8_t nvram) { return nvram ? 6 : 1; }

// Fills the head fields shared by every page command into a buffer the caller has zeroed.
void pageRequest(uint8_t* r, uint8_t action, uint8_t flag, uint16_t magic, uint8_t extType, uint8_t pageNumber,
                 uint8_t pageType, uint32_t address) {
    putU8(r, cfgpage::Action, action);
    putU8(r, cfgpage::Flag, flag);
    putU16(r, cfgpage::Magic, magic);
    putU8(r, cfgpage::ExtType, extType);
    putU8(r, cfgpage::PageNumber, pageNumber);
    putU8(r, cfgpage::PageType, pageType);
    putU32(r, cfgpage::Address, address);
}

} // namespace

// PHY must be below the count from getPhyCount, so a count of 0 refuses every PHY. The non-flat
// form addresses PHYs above 7 as a second group: PHY 10 sets SecondGroup and sends address 2. The
// flat form sends the PHY number as is, with flag 1.
int AdapterDataTgo::phyErrorCounters(uint32_t phy, void* out, bool flat) {
    if (!out)
        return -1;
    int32_t count = 0;
    int status = getPhyCount(&count);
    if (status != 0)
        return status;
    if (count == 0 || phy > static_cast<uint32_t>(count - 1))
        return -1;
    uint8_t request[kPhyCountersRequest];
    memset(request, 0, sizeof request);
    uint32_t address = phy;
    if (!flat && phy > 7) {
        putU8(request, cfgpage::SecondGroup, 1);
        address = phy - 8;
    }
    pageRequest(request, 1, flat ? 1 : 0, kPageMagic, kPageSasPhy, 1, kPageTypeExtended, address);
    if (hasNoDriverTransport())
        return -1;
    status = sendDcmd(getController(), opcode::SasConfigPage, 0, request, sizeof request);
    // The 28 counter bytes are copied from the data area of the request, which the firmware
    // overwrote.
    if (status == 0)
        memcpy(out, request + cfgpage::Data, kPhyCountersSize);
    return status;
}

int AdapterDataTgo::getPhyErrorCounters(uint32_t phy, void* out) { return phyErrorCounters(phy, out, false); }
int AdapterDataTgo::getPhyErrorCountersExt(uint32_t phy, void* out) { return phyErrorCounters(phy, out, true); }

// Reads the 4-byte page header with action 0; readConfigPage takes byte 1 of it as the page
// length.
int AdapterDataTgo::readConfigPageHeader(uint8_t pageType, uint8_t extPageType, uint8_t pageNumber, uint32_t address,
                                         uint8_t* out) {
    if (!out || hasNoDriverTransport())
        return -1;
    uint8_t request[kPageHeaderRequest];
    memset(request, 0, sizeof request);
    pageRequest(request, 0, 1, kPageMagic, extPageType, pageNumber, pageType, address);
    int status = sendDcmd(getController(), opcode::SasConfigPage, 0, request, sizeof request);
    if (status == 0)
        memcpy(out, request + cfgpage::Data, 4);
    return status;
}

// ENABLE 0 refuses the read. The header's length sizes a second request, after which the page data
// is moved to the start of the same buffer and the rest is zeroed; the caller owns that buffer.
// Example: header length 40 gives a buffer of 40 + cfgpage::Overhead bytes.
int AdapterDataTgo::readConfigPage(uint8_t pageType, uint8_t extPageType, uint8_t pageNumber, uint32_t address,
                                   uint8_t nvram, void** out, uint32_t enable) {
    if (!enable || !out || hasNoDriverTransport())
        return -1;
    uint8_t header[4];
    // Any header failure becomes -1, not the firmware status.
    if (readConfigPageHeader(pageType, extPageType, pageNumber, address, header) != 0)
        return -1;
    uint32_t pageLength = header[1];
    uint32_t size = pageLength + cfgpage::Overhead;
    uint8_t* request = newZeroed(size);
    if (!request)
        return -1;
    pageRequest(request, pageAction(nvram), 1, kPageMagic, extPageType, pageNumber, pageType, address);
    int status = sendDcmd(getController(), opcode::SasConfigPage, 0, request, size);
    if (status != 0) {
        delete[] request;
        return status;
    }
    // The caller gets the page itself, at the start of a buffer of the request's size.
    memmove(request, request + cfgpage::Data, pageLength);
    memset(request + pageLength, 0, size - pageLength);
    *out = request;
    return 0;
}

// Read in two passes. The first asks for 48 bytes and takes the entry count from offset 0x37; with
// fewer than two entries, those 48 bytes are the page. Otherwise the length is entries times 20
// plus 28 (5 entries give 128), and a second request reads that much. The extended type argument
// is not used; magic and extended type go out as 0.
int AdapterDataTgo::readConfigPageVariable(uint8_t pageType, uint32_t, uint8_t pageNumber, uint32_t address,
                                           uint8_t nvram, void** out, uint32_t* length) {
    if (!out || !length || hasNoDriverTransport())
        return -1;
    uint8_t first[kVariablePageFirstRequest];
    memset(first, 0, sizeof first);
    pageRequest(first, pageAction(nvram), 1, 0, 0, pageNumber, pageType, address);
    putU8(first, cfgpage::DataLength, kVariablePageFirstLength);
    int status = sendDcmd(getController(), opcode::SasConfigPage, 0, first, sizeof first);
    if (status != 0)
        return status;
    uint32_t n = u8At(first, kVariablePageEntries);
    // Example: 11 entries give 248, the most allowed; 12 give 268 and are refused.
    uint32_t pageLength = n < 2 ? kVariablePageFirstLength : n * kVariablePageEntrySize + 28;
    // The request carries the page length in one byte: a longer page cannot be asked for.
    if (pageLength > 0xFF)
        return -1;
    uint8_t* page = newZeroed(pageLength);
    if (!page)
        return -1;
    // The caller owns PAGE, and LENGTH receives its size.
    if (n < 2) {
        memcpy(page, first + cfgpage::Data, pageLength);
    } else {
        uint32_t size = pageLength + cfgpage::Overhead;
        uint8_t* request = newZeroed(size);
        if (!request) {
            delete[] page;
            return -1;
        }
        pageRequest(request, pageAction(nvram), 1, 0, 0, pageNumber, pageType, address);
        putU8(request, cfgpage::DataLength, static_cast<uint8_t>(pageLength));
        status = sendDcmd(getController(), opcode::SasConfigPage, 0, request, size);
        if (status == 0)
            memcpy(page, request + cfgpage::Data, pageLength);
        delete[] request;
        if (status != 0) {
            delete[] page;
            return status;
        }
    }
    *out = page;
    *length = pageLength;
    return 0;
}

// Sends LENGTH bytes of DATA after the request head. LENGTH above 255 is refused, since DataLength
// is one byte. The extended type argument is not used, and the buffer is freed whatever the
// status.
int AdapterDataTgo::writeConfigPage(uint8_t pageType, uint8_t, uint8_t pageNumber, uint32_t address, uint8_t nvram,
                                    void* data, uint32_t length) {
    if (!data || hasNoDriverTransport() || length > 0xFF)
        return -1;
    uint32_t size = length + cfgpage::Overhead;
    uint8_t* request = newZeroed(size);
    if (!request)
        return -1;
    pageRequest(request, pageAction(nvram), 1, 0, 0, pageNumber, pageType, address);
    putU8(request, cfgpage::DataLength, static_cast<uint8_t>(length));
    memcpy(request + cfgpage::Data, data, length);
    int status = sendDcmd(getController(), opcode::SasConfigPage, 0, request, size);
    delete[] request;
    return status;
}
