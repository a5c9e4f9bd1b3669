/*
 * Answers a drive's questions from two sources: the firmware's drive information record, which
 * loadRecord fetches at first need and keeps until destruction, and the allowed-operations block,
 * which blockBit re-reads at each call. The field, bit and wordBit helpers decode little-endian
 * values or single bits at record offsets and hand back the load status unchanged when the fetch
 * fails. Enclosure and connector queries follow the enclosure's device id to that drive's own
 * object through the RAID manager, and a file-wide hop counter stops rings of records. The adapter
 * and other drives are always reached through the RaidManager for this object's controller.
 */
#include "raid/pd/PdDataTgo.h"

#include "controller/Opcodes.h"
#include "raid/adapter/Adapter.h"
#include "raid/manager/ConfigRecords.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/manager/RaidManager.h"
#include "controller/Controller.h"
#include "controller/LeBytes.h"
#include "core/TesError.h"

#include <new>
#include <string.h>

namespace {

// Builds the value byte by byte, lowest byte first, so host byte order and alignment do not
// matter: bytes 0x34 0x12 give a uint16_t of 0x1234. The caller keeps offset + sizeof(T) within
// the record.
template <class T>
T readLe(const uint8_t* record, uint32_t offset) {
    uint64_t v = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        v |= static_cast<uint64_t>(record[offset + i]) << (8 * i);
    return static_cast<T>(v);
}

// A drive names its enclosure by device id, and the enclosure's answers are asked of that drive.
// Records that name each other in a ring would pass the question round for ever; a real chain
// is a drive, then its enclosure device, so a few hops are plenty.
const int kMaxEnclosureHops = 4;
// Counts the enclosure lookups in progress on the call stack across every drive object, so a ring
// is cut wherever it starts.
int gEnclosureHops = 0;

// Scoped guard: the count rises on entry and falls when the lookup returns by any path. With
// kMaxEnclosureHops at 4, the fifth nested hop is tooFar, and its lookup gives up with -1.
struct EnclosureHop {
    EnclosureHop() { ++gEnclosureHops; }
    ~EnclosureHop() { --gEnclosureHops; }
    bool tooFar() const { return gEnclosureHops > kMaxEnclosureHops; }
};

} // namespace

// configState_ starts at 0xFFFF and outdated_ at 0, and no firmware request is made until a query
// needs the record.
PdDataTgo::PdDataTgo(Controller* controller, PdIdTgo* id)
    : PdData(controller, id), driveId_(id), record_(nullptr), allowedOps_(0), configState_(0xFFFF), outdated_(0) {}

PdDataTgo::~PdDataTgo() { delete[] record_; }

// Returns 0 at once when the record is already held, so only the first successful call costs a
// firmware request. On a failing status the buffer is freed and record_ set back to null, so the
// next query retries; the firmware status, such as kStatusNoDevice, is returned as is.
int PdDataTgo::loadRecord() {
    if (!driveId_)
        return -1;
    if (record_)
        return 0;
    record_ = new (std::nothrow) uint8_t[pdrec::Size];
    if (!record_)
        return -1;
    // Zeroed so that any bytes the firmware does not fill read as 0.
    memset(record_, 0, pdrec::Size);
    int status = getController()
                     ? getController()->sendDcmd(opcode::PdInfo, driveId_->getDeviceId(), 0, 0, record_, pdrec::Size)
                     : -1;
    if (status != 0) {
        delete[] record_;
        record_ = nullptr;
    }
    return status;
}

// Loads the record if needed, then decodes T at offset; *out stays untouched on failure.
template <class T>
int PdDataTgo::field(uint32_t offset, T* out) {
    int status = loadRecord();
    if (status != 0)
        return status;
    *out = readLe<T>(record_, offset);
    return 0;
}

// Reads one bit of a single record byte, e.g. bitNumber 4 of byte 0x10 gives 1.
template <class T>
int PdDataTgo::bit(uint32_t offset, int bitNumber, T* out) {
    int status = loadRecord();
    if (status != 0)
        return status;
    *out = static_cast<T>((record_[offset] >> bitNumber) & 1);
    return 0;
}

// Takes the bit from the 32-bit allowed-operations word inside the record, not from the separately
// queried block that blockBit uses.
int PdDataTgo::wordBit(int bitNumber, uint8_t* out) {
    int status = loadRecord();
    if (status != 0)
        return status;
    *out = static_cast<uint8_t>((u32At(record_, pdrec::AllowedOps) >> bitNumber) & 1);
    return 0;
}

Adapter* PdDataTgo::getAdapter() {
    RaidManager* manager = RaidManager::getInstance(getController());
    Adapter* adapter = nullptr;
    if (!manager || manager->getAdapter(&adapter) != 0)
        return nullptr;
    return adapter;
}

PhysicalDevice* PdDataTgo::findDrive(uint16_t deviceId) {
    RaidManager* manager = RaidManager::getInstance(getController());
    return manager ? manager->findPhysicalDeviceById(deviceId) : nullptr;
}

// Returns status 0 with *supported 0 when the adapter does not offer the query, leaving
// allowedOps_ as it was. Otherwise allowedOps_ is overwritten from the four-byte block whatever
// the command's status.
int PdDataTgo::readAllowedOpsBlock(uint8_t* supported) {
    Adapter* adapter = getAdapter();
    if (!adapter)
        return -1;
    int status = adapter->isAllowedOpsQuerySupported(supported);
    if (status != 0 || *supported == 0)
        return status;
    uint8_t block[4] = {0, 0, 0, 0};
    uint16_t deviceId = 0;
    status = getDeviceId(&deviceId);
    if (status != 0)
        return status;
    status = getController()->sendDcmd(opcode::PdAllowedOperations, deviceId, 0, 0, block, sizeof block);
    allowedOps_ = u32At(block, 0);
    return status;
}

// Without adapter support, every operation is reported as allowed (1); a failed query returns its
// status and leaves *out untouched.
int PdDataTgo::blockBit(int bitNumber, uint8_t* out) {
    uint8_t supported = 0;
    int status = readAllowedOpsBlock(&supported);
    if (status != 0)
        return status;
    *out = supported ? static_cast<uint8_t>((allowedOps_ >> bitNumber) & 1) : 1;
    return 0;
}

int PdDataTgo::getEnclosureIndex(uint8_t* out) { return field(pdrec::EnclosureIndex, out); }
int PdDataTgo::getEnclosureDeviceId(uint16_t* out) { return field(pdrec::EnclosureDeviceId, out); }
int PdDataTgo::getSlotNumber(uint8_t* out) { return field(pdrec::Slot, out); }
int PdDataTgo::getSequenceNumber(uint16_t* out) { return field(pdrec::SequenceNumber, out); }
int PdDataTgo::getDeviceId(uint16_t* out) { return field(pdrec::DeviceId, out); }

// Gives -1 unless the drive counts as enclosed and the adapter reports connector info as exactly
// 1; note that isInEnclosure also yields 1 when its own check fails.
int PdDataTgo::enclosureOf(uint16_t* enclosure, uint16_t* self) {
    Adapter* adapter = getAdapter();
    uint8_t connectors = 0;
    if (!isInEnclosure() || !adapter || adapter->isConnectorInfoSupported(&connectors) != 0 || connectors != 1)
        return -1;
    int status = getEnclosureDeviceId(enclosure);
    return status != 0 ? status : getDeviceId(self);
}

int PdDataTgo::getEnclosurePosition(uint8_t* out) {
    uint16_t enclosure = 0, self = 0;
    int status = enclosureOf(&enclosure, &self);
    if (status != 0)
        return status;
    // A drive whose enclosure id equals its own id is the enclosure device itself and reads its
    // own record.
    if (enclosure == self)
        return field(pdrec::EnclosurePosition, out);
    // Otherwise the question passes to the enclosure's drive object, and the hop guard ends chains
    // of records that point at each other.
    EnclosureHop hop;
    PhysicalDevice* enclosureDrive = hop.tooFar() ? nullptr : findDrive(enclosure);
    return enclosureDrive && enclosureDrive->getEnclosurePosition(out) == 0 ? 0 : -1;
}

int PdDataTgo::connectorIndex(uint8_t* out) {
    uint16_t enclosure = 0, self = 0;
    int status = enclosureOf(&enclosure, &self);
    if (status != 0)
        return status;
    if (enclosure != self) {
        EnclosureHop hop;
        PhysicalDevice* enclosureDrive = hop.tooFar() ? nullptr : findDrive(enclosure);
        return enclosureDrive && enclosureDrive->getConnectorIndex(out) == 0 ? 0 : -1;
    }
    // record_ is loaded here because enclosureOf read the device id. The path count is capped at
    // MaxPaths so indexes stay inside the connector array. Only the first four paths have passive
    // flags, and the first non-passive path with a connector other than 0xFF wins: flags 0x01 with
    // connectors 0xFF, 3 gives 3.
    uint8_t paths = record_[pdrec::PathCount];
    if (paths > pdrec::MaxPaths)
        paths = pdrec::MaxPaths;
    for (uint8_t i = 0; i < paths; ++i) {
        bool passive = i < 4 && ((record_[pdrec::PathFlags] >> i) & 1);
        uint8_t connector = record_[pdrec::Connectors + i];
        if (!passive && connector != 0xFF) {
            *out = connector;
            return 0;
        }
    }
    // When no path is usable, the method still returns 0 with *out unchanged, so callers see their
    // own starting value, such as the 255 set by getConnectorName and getConnectorLocation.
    return 0;
}

int PdDataTgo::getConnectorIndex(uint8_t* out) { return connectorIndex(out); }

int PdDataTgo::getConnectorName(string** out) {
    uint8_t index = 255;
    int status = connectorIndex(&index);
    if (status != 0)
        return status;
    Adapter* adapter = getAdapter();
    return adapter && adapter->getConnectorName(index, out) == 0 ? 0 : -1;
}

int PdDataTgo::getConnectorLocation(uint8_t* out) {
    uint8_t index = 255;
    int status = connectorIndex(&index);
    if (status != 0)
        return status;
    Adapter* adapter = getAdapter();
    return adapter && adapter->getConnectorAttribute(index, out) == 0 ? 0 : -1;
}

// The default of 1 is returned whenever inEnclosure fails, so an undecided drive is treated as
// enclosed.
uint8_t PdDataTgo::isInEnclosure() {
    uint8_t inside = 1;
    return inEnclosure(&inside) == 0 ? inside : 1;
}

// A drive with unreadable ids, or with enclosure id 0xFFFF, is outside; a drive that is its own
// enclosure is inside. Every other path leaves the answer at 1 unless the connector count check
// below clears it.
int PdDataTgo::inEnclosure(uint8_t* out) {
    *out = 0;
    uint16_t enclosure = 0, self = 0;
    if (getEnclosureDeviceId(&enclosure) != 0 || getDeviceId(&self) != 0 || enclosure == 0xFFFF)
        return 0;
    *out = 1;
    if (enclosure == self)
        return 0;
    Adapter* adapter = getAdapter();
    if (!adapter)
        return 0;
    uint8_t connectors = 0;
    int status = adapter->isConnectorInfoSupported(&connectors);
    if (status != 0 || connectors != 1)
        return status;
    EnclosureHop hop;
    PhysicalDevice* enclosureDrive = hop.tooFar() ? nullptr : findDrive(enclosure);
    if (!enclosureDrive)
        return 0;
    // The enclosure's own record tells its connector: one that cannot be read leaves the drive's
    // place unknown, not taken for a place in the enclosure.
    uint16_t enclosureOfEnclosure = 0;
    status = enclosureDrive->getEnclosureDeviceId(&enclosureOfEnclosure);
    if (status != 0)
        return status;
    uint8_t index = 0;
    if (enclosureDrive->getConnectorIndex(&index) != 0)
        return 0;
    uint8_t count = 0;
    status = adapter->getConnectorCount(&count);
    // Only an index at or beyond the adapter's connector count clears the answer: with 2
    // connectors, index 2 gives 0 and index 1 gives 1.
    if (status == 0)
        *out = index < count ? 1 : 0;
    return status;
}

// Gives 1 only when the manager's enclosure field for this drive's enclosure id reads 0xFF; any
// failure gives 0.
uint8_t PdDataTgo::isEnclosureUnlisted() {
    uint16_t enclosure = 0;
    RaidManager* manager = RaidManager::getInstance(getController());
    if (!manager || getEnclosureDeviceId(&enclosure) != 0)
        return 0;
    uint8_t value = 0;
    return manager->getEnclosureField(enclosure, &value) == 0 && value == 0xFF ? 1 : 0;
}

uint8_t PdDataTgo::isWidePortCapable() {
    uint8_t v = 0;
    return bit(pdrec::PathFlags, 7, &v) == 0 ? v : 0;
}

int PdDataTgo::getMediaErrorCount(uint32_t* out) { return field(pdrec::MediaErrors, out); }
int PdDataTgo::getOtherErrorCount(uint32_t* out) { return field(pdrec::OtherErrors, out); }
int PdDataTgo::getPredictiveFailureCount(uint32_t* out) { return field(pdrec::PredictiveFailures, out); }
int PdDataTgo::getLastPredictiveFailureEventSeqNum(uint32_t* out) { return field(pdrec::LastPredictiveEvent, out); }
int PdDataTgo::getRawSize(uint64_t* out) { return field(pdrec::RawSize, out); }
int PdDataTgo::getNonCoercedSize(uint64_t* out) { return field(pdrec::NonCoercedSize, out); }
int PdDataTgo::getCoercedSize(uint64_t* out) { return field(pdrec::CoercedSize, out); }
int PdDataTgo::getFirmwareState(uint16_t* out) { return field(pdrec::FirmwareState, out); }

// Hands out a pointer into the cached record, which stays valid while this object holds it.
int PdDataTgo::getSasAddresses(void** out) {
    int status = loadRecord();
    if (status == 0)
        *out = record_ + pdrec::SasAddresses;
    return status;
}

int PdDataTgo::getInquiryData(void** out) {
    int status = loadRecord();
    if (status == 0)
        *out = record_ + pdrec::Inquiry;
    return status;
}

int PdDataTgo::unimplementedOperation() { return -1; }

int PdDataTgo::getScsiDeviceType(uint8_t* out) { return field(pdrec::ScsiType, out); }

// Always returns 0. Any load failure reports the drive as missing (*out 1), but only the no-device
// status also resets the last status.
int PdDataTgo::isMissing(uint8_t* out) {
    int status = loadRecord();
    *out = status == 0 ? 0 : 1;
    // An absent drive is an answer, not the run's firmware error.
    if (status == kStatusNoDevice)
        TesError::setLastStatus(0);
    return 0;
}

// The type is the high nibble of its byte, so 0x25 gives 2.
int PdDataTgo::getPdType(uint8_t* out) {
    int status = loadRecord();
    if (status == 0)
        *out = record_[pdrec::PdType] >> 4;
    return status;
}

int PdDataTgo::getMediaType(uint8_t* out) { return field(pdrec::MediaType, out); }

int PdDataTgo::getSectorSize(uint16_t* out) { return field(pdrec::SectorSize, out); }

// Widened from the record's single byte; *out is written only on success.
int PdDataTgo::getPhysicalSectorShift(uint16_t* out) {
    uint8_t v = 0;
    int status = field(pdrec::PhysicalSectorShift, &v);
    if (status == 0)
        *out = v;
    return status;
}

int PdDataTgo::getDeviceSpeed(uint8_t* out) { return field(pdrec::DeviceSpeed, out); }

// A partner of 0xFFFF means none and gives -1. Any other id returns 0 with whatever the manager's
// lookup yields.
int PdDataTgo::getCopyBackPartner(PhysicalDevice** out) {
    int status = loadRecord();
    if (status != 0)
        return status;
    RaidManager* manager = RaidManager::getInstance(getController());
    uint16_t partner = u16At(record_, pdrec::CopyBackPartner);
    if (!manager || partner == 0xFFFF)
        return -1;
    *out = manager->findPhysicalDeviceById(partner);
    return 0;
}

int PdDataTgo::getLinkSpeed(uint8_t* out) { return field(pdrec::LinkSpeed, out); }
int PdDataTgo::isNotCertified(uint8_t* out) { return field(pdrec::NotCertified, out); }
int PdDataTgo::isNotSupported(uint8_t* out) { return field(pdrec::NotSupported, out); }

// The drive is available only when all four conditions hold: it is not flagged unsupported, its
// firmware state is UnconfiguredGood, the config-use bit is clear, and its SCSI type is 0.
int PdDataTgo::isAvailableForConfig(uint8_t* out) {
    int status = loadRecord();
    if (status != 0)
        return status;
    *out = record_[pdrec::NotSupported] == 0 && u16At(record_, pdrec::FirmwareState) == pdstate::UnconfiguredGood &&
                   (record_[pdrec::ConfigUse] & pdrec::kConfigUsed) == 0 && record_[pdrec::ScsiType] == 0
               ? 1
               : 0;
    return 0;
}

int PdDataTgo::isForeign(uint8_t* out) { return bit(pdrec::ConfigUse, 4, out); }

int PdDataTgo::getAllowedOpBit0(uint8_t* out) { return blockBit(0, out); }
int PdDataTgo::getAllowedOpBit1(uint8_t* out) { return blockBit(1, out); }
int PdDataTgo::getAllowedOpBit2(uint8_t* out) { return blockBit(2, out); }
int PdDataTgo::getAllowedOpBit3(uint8_t* out) { return blockBit(3, out); }
int PdDataTgo::getAllowedOpBit4(uint8_t* out) { return blockBit(4, out); }
int PdDataTgo::getAllowedOpBit5(uint8_t* out) { return blockBit(5, out); }
int PdDataTgo::getAllowedOpBit6(uint8_t* out) { return blockBit(6, out); }
int PdDataTgo::getAllowedOpBit7(uint8_t* out) { return blockBit(7, out); }
int PdDataTgo::getAllowedOpBit8(uint8_t* out) { return blockBit(8, out); }
int PdDataTgo::getAllowedOpBit9(uint8_t* out) { return blockBit(9, out); }
int PdDataTgo::getAllowedOpBit10(uint8_t* out) { return blockBit(10, out); }
int PdDataTgo::getAllowedOpBit11(uint8_t* out) { return blockBit(11, out); }
int PdDataTgo::getAllowedOpBit12(uint8_t* out) { return blockBit(12, out); }

int PdDataTgo::setConfigState(uint16_t state) {
    configState_ = state;
    return 0;
}
int PdDataTgo::getConfigState(uint16_t* out) {
    *out = configState_;
    return 0;
}
uint8_t PdDataTgo::isOutdated() { return outdated_; }

uint8_t PdDataTgo::hasForeignFlag() {
    uint8_t v = 0;
    return isForeign(&v) == 0 ? v : 0;
}

int PdDataTgo::markOutdated() {
    outdated_ = 1;
    return 0;
}

uint8_t PdDataTgo::isCommissionedSpare() {
    uint8_t v = 0;
    return bit(pdrec::PiFlags, 7, &v) == 0 ? v : 0;
}

uint8_t PdDataTgo::isEmergencySpare() {
    uint8_t v = 0;
    return bit(pdrec::SpareFlags, 0, &v) == 0 ? v : 0;
}

uint8_t PdDataTgo::isImportable() {
    // Bit 13 of the block as the last block query left it: a drive never asked counts as
    // importable.
    return loadRecord() == 0 && hasForeignFlag() == 1 && ((allowedOps_ >> 13) & 1) == 0 ? 1 : 0;
}

// The field is read only when the adapter reports enclosure-partner support as exactly 1;
// otherwise the result is -1 and the record is not touched.
int PdDataTgo::getEnclosurePartnerDeviceId(uint16_t* out) {
    Adapter* adapter = getAdapter();
    uint8_t supported = 0;
    if (!adapter || adapter->isEnclosurePartnerSupported(&supported) != 0 || supported != 1)
        return -1;
    return field(pdrec::EnclosurePartner, out);
}

// Reads four bytes starting at the device id offset, a wider read than getDeviceId's two.
int PdDataTgo::getDeviceRef(uint32_t* out) { return field(pdrec::DeviceId, out); }
int PdDataTgo::isCopyBackStartAllowed(uint8_t* out) { return wordBit(14, out); }
int PdDataTgo::isCopyBackStopAllowed(uint8_t* out) { return wordBit(15, out); }
int PdDataTgo::isInstantSecureEraseAllowed(uint8_t* out) { return wordBit(17, out); }
int PdDataTgo::getAllowedOpWordBit18(uint8_t* out) { return wordBit(18, out); }
int PdDataTgo::isFirmwareDownloadAllowed(uint8_t* out) { return blockBit(16, out); }

int PdDataTgo::getPowerState(uint16_t* out) {
    uint8_t v = 0;
    int status = field(pdrec::PowerState, &v);
    if (status == 0)
        *out = v;
    return status;
}

int PdDataTgo::isFdeCapable(uint16_t* out) { return bit(pdrec::Security, 0, out); }
int PdDataTgo::isSecured(uint16_t* out) { return bit(pdrec::Security, 2, out); }

// Inverted sense: returns 0 when the bit was read into *out and 1 when the record could not be
// loaded, so the bit itself is found only in *out.
uint8_t PdDataTgo::isForeignLocked(uint8_t* out) { return bit(pdrec::Security, 4, out) == 0 ? 0 : 1; }

uint8_t PdDataTgo::isLocked(uint8_t* out) { return bit(pdrec::Security, 3, out) == 0 ? 0 : 1; }

int PdDataTgo::hasSasSataBridge(uint8_t* out) {
    int status = loadRecord();
    if (status == 0)
        *out = record_[pdrec::Bridge] != 0 ? 1 : 0;
    return status;
}

int PdDataTgo::needsEkmAttention(uint8_t* out) { return bit(pdrec::Security, 5, out); }
int PdDataTgo::isPiEligible(uint16_t* out) { return bit(pdrec::PiFlags, 4, out); }

// Keeps the low three bits, so 0x13 gives 3.
int PdDataTgo::getPiType(uint16_t* out) {
    int status = loadRecord();
    if (status == 0)
        *out = record_[pdrec::PiFlags] & 0x07;
    return status;
}

int PdDataTgo::getTemperature(uint8_t* out) { return field(pdrec::Temperature, out); }
int PdDataTgo::getWidePortCapable(uint8_t* out) { return bit(pdrec::PathFlags, 7, out); }

// Starts at 1, so both an unsupported query and a failed one leave the operation reported as
// allowed.
uint8_t PdDataTgo::isSecureEraseAllowed() {
    uint8_t v = 1;
    blockBit(24, &v);
    return v;
}

uint8_t PdDataTgo::isSecureEraseAbortAllowed() {
    uint8_t v = 1;
    blockBit(25, &v);
    return v;
}

// These read the allowed-operations word inside the cached record, not the block that is
// re-queried.
int PdDataTgo::isRebuildSuspendAllowed(uint8_t* out) { return wordBit(20, out); }
int PdDataTgo::isRebuildResumeAllowed(uint8_t* out) { return wordBit(21, out); }
int PdDataTgo::isCopyBackSuspendAllowed(uint8_t* out) { return wordBit(22, out); }
int PdDataTgo::isCopyBackResumeAllowed(uint8_t* out) { return wordBit(23, out); }
