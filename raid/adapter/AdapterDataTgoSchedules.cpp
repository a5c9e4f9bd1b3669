// Patrol read and the schedule of automatic consistency checks: the controller runs both on its
// own; the tool reads and changes their settings records, starts, stops, suspends and resumes
// patrol read, and reads their status records.
#include "controller/Opcodes.h"
#include "raid/adapter/AdapterDataTgo.h"

#include "controller/Controller.h"
#include "controller/LeBytes.h"
#include "core/FirmwareTime.h"

#include <string.h>

namespace {

// Patrol-read properties (208 bytes).
namespace prp {
enum : uint32_t { Size = 208, Mode = 0x00, MaxConcurrent = 0x01, SsdEnabled = 0x02, NextStart = 0xC4, Delay = 0xC8 };
}

// Consistency-check schedule (168 bytes): at most 74 excluded logical drives, 16 bits each.
namespace ccs {
enum : uint32_t {
    Size = 168,
    Mode = 0x00,
    ExcludedCount = 0x03,
    Excluded = 0x04,
    MaxExcluded = 74,
    Start = 0x98,
    Delay = 0x9C
};
}

// Status record of both operations (16 bytes).
namespace opst {
enum : uint32_t { Size = 16, Iterations = 0x00, State = 0x04, Done = 0x05 };
}

const uint32_t kContinuous = 0xFFFFFFFF;
const uint8_t kPatrolReadActive = 2;
const uint8_t kSuspend = 0, kResume = 1;
// The schedule read answers this when the controller does not schedule checks.
const int kCcSchedulingUnsupported = 2;
// Patrol read of SSDs must be allowed in the controller properties (byte 0x20 bit 6).
const uint32_t kPropertiesFlags0 = 0x20;
const int kSsdPatrolReadBit = 6;

} // namespace

const AdapterDataTgo::CachedRecord AdapterDataTgo::kPatrolReadProperties = {
    opcode::PatrolReadPropertiesRead, opcode::PatrolReadPropertiesWrite, prp::Size,
    &AdapterDataTgo::patrolReadProperties_, nullptr};
const AdapterDataTgo::CachedRecord AdapterDataTgo::kCcSchedule = {opcode::CcScheduleRead, opcode::CcScheduleWrite,
                                                                  ccs::Size, &AdapterDataTgo::ccSchedule_, nullptr};

int AdapterDataTgo::sendScheduleCommand(uint32_t opcode, uint8_t mailbox0, uint8_t* buffer, uint32_t length) {
    Controller* controller = getController();
    if (!controller)
        return -1;
    return controller->sendDcmd(opcode, mailbox0, 0, 0, buffer, length);
}

int AdapterDataTgo::loadPatrolReadProperties() { return load(kPatrolReadProperties); }

// Every change goes to the firmware at once, the whole record in one write.
int AdapterDataTgo::savePatrolReadProperties() {
    if (!patrolReadProperties_)
        return -1;
    return sendScheduleCommand(opcode::PatrolReadPropertiesWrite, 0, patrolReadProperties_, prp::Size);
}

int AdapterDataTgo::loadCcSchedule() { return load(kCcSchedule); }

int AdapterDataTgo::saveCcSchedule() {
    if (!ccSchedule_)
        return 1;
    return sendScheduleCommand(opcode::CcScheduleWrite, 0, ccSchedule_, ccs::Size);
}

int AdapterDataTgo::getPatrolReadStatus(uint8_t* status) {
    memset(status, 0, opst::Size);
    return sendScheduleCommand(opcode::PatrolReadStatus, 0, status, opst::Size);
}

int AdapterDataTgo::getCcStatus(uint8_t* status) {
    memset(status, 0, opst::Size);
    return sendScheduleCommand(opcode::CcStatus, 0, status, opst::Size);
}

// A field of a fresh consistency-check status record; -1 when the record cannot be read.
template <class T>
int AdapterDataTgo::ccStatusField(uint32_t offset, T* out) {
    uint8_t status[opst::Size];
    const int read = getCcStatus(status);
    if (read != 0)
        return read;
    *out = static_cast<T>(sizeof(T) == 4 ? u32At(status, offset) : u8At(status, offset));
    return 0;
}

// Patrol read: commands.
int AdapterDataTgo::startPatrolRead() { return sendScheduleCommand(opcode::PatrolReadStart, 0, nullptr, 0); }
int AdapterDataTgo::stopPatrolRead() { return sendScheduleCommand(opcode::PatrolReadStop, 0, nullptr, 0); }
int AdapterDataTgo::suspendPatrolRead() {
    return sendScheduleCommand(opcode::PatrolReadSuspendResume, kSuspend, nullptr, 0);
}
int AdapterDataTgo::resumePatrolRead() {
    return sendScheduleCommand(opcode::PatrolReadSuspendResume, kResume, nullptr, 0);
}

// Patrol read: settings.
int AdapterDataTgo::getPatrolReadMode(uint8_t* out) {
    const int status = loadPatrolReadProperties();
    if (status == 0)
        *out = u8At(patrolReadProperties_, prp::Mode);
    return status;
}

// A setter whose record cannot be loaded answers -1, the command's own code for a change it could
// not make; the refusal is left pending for the command to describe.
int AdapterDataTgo::setPatrolReadMode(uint8_t mode) {
    if (loadPatrolReadProperties() != 0)
        return -1;
    putU8(patrolReadProperties_, prp::Mode, mode);
    return savePatrolReadProperties();
}

int AdapterDataTgo::setPatrolReadMaxConcurrentPds(uint8_t value) {
    if (loadPatrolReadProperties() != 0)
        return -1;
    putU8(patrolReadProperties_, prp::MaxConcurrent, value);
    return savePatrolReadProperties();
}

int AdapterDataTgo::setPatrolReadExecutionDelay(uint32_t seconds) {
    if (loadPatrolReadProperties() != 0)
        return -1;
    putU32(patrolReadProperties_, prp::Delay, seconds);
    return savePatrolReadProperties();
}

int AdapterDataTgo::getPatrolReadExecutionDelay(uint32_t* out) {
    const int status = loadPatrolReadProperties();
    if (status == 0)
        *out = u32At(patrolReadProperties_, prp::Delay);
    return status;
}

int AdapterDataTgo::setPatrolReadOnSsd(uint8_t value) {
    int status = loadProperties();
    if (status != 0)
        return status;
    status = loadPatrolReadProperties();
    if (status != 0)
        return status;
    if (((u8At(properties_, kPropertiesFlags0) >> kSsdPatrolReadBit) & 1) == 0)
        return -1;
    putU8(patrolReadProperties_, prp::SsdEnabled, value);
    return savePatrolReadProperties();
}

int AdapterDataTgo::isPatrolReadOnSsdEnabled(uint8_t* out) {
    int status = loadProperties();
    if (status != 0)
        return status;
    status = loadPatrolReadProperties();
    if (status == 0)
        *out = u8At(patrolReadProperties_, prp::SsdEnabled);
    return status;
}

// A time that cannot become firmware time is refused and nothing is written: storing the old
// value while reporting success would tell the user a start time the controller never got.
int AdapterDataTgo::setPatrolReadStartTime(const struct tm* value) {
    if (!value)
        return -1;
    if (loadPatrolReadProperties() != 0)
        return -1;
    uint32_t seconds = 0;
    if (!localToFirmwareTime(value, &seconds))
        return -1;
    putU32(patrolReadProperties_, prp::NextStart, seconds);
    return savePatrolReadProperties();
}

int AdapterDataTgo::getPatrolReadNextStartTime(struct tm* out) {
    int status = loadPatrolReadProperties();
    if (status != 0)
        return status;
    return firmwareTimeToLocal(u32At(patrolReadProperties_, prp::NextStart), out) ? 0 : -1;
}

// Patrol read: status, one read for each value.
int AdapterDataTgo::getPatrolReadState(uint8_t* out) {
    uint8_t status[opst::Size];
    const int read = getPatrolReadStatus(status);
    if (read == 0)
        *out = u8At(status, opst::State);
    return read;
}

int AdapterDataTgo::getPatrolReadIterations(uint32_t* out) {
    uint8_t status[opst::Size];
    const int read = getPatrolReadStatus(status);
    if (read == 0)
        *out = u32At(status, opst::Iterations);
    return read;
}

// Only an active patrol read counts drives done.
int AdapterDataTgo::getPatrolReadPdsCompleted(uint8_t* out) {
    uint8_t status[opst::Size];
    const int read = getPatrolReadStatus(status);
    if (read == 0)
        *out = u8At(status, opst::State) == kPatrolReadActive ? u8At(status, opst::Done) : 0;
    return read;
}

// Consistency-check scheduling. The schedule is read afresh; the firmware's "not supported"
// answer is an answer, any other failure of the read is the check's failure.
int AdapterDataTgo::isCcSchedulingSupported(uint8_t* out) {
    delete[] ccSchedule_;
    ccSchedule_ = nullptr;
    const int status = loadCcSchedule();
    if (status == kCcSchedulingUnsupported) {
        *out = 0;
        return 0;
    }
    if (status == 0)
        *out = 1;
    return status;
}

// Everything is checked before the cached schedule changes: a list the record cannot hold or a
// start time that cannot become firmware time refuses the whole change.
int AdapterDataTgo::setCcSchedule(uint8_t mode, ArrayList<unsigned short>* excludedVds, struct tm* start,
                                  int32_t delay) {
    if (loadCcSchedule() != 0)
        return -1;
    if (excludedVds && excludedVds->getCount() > ccs::MaxExcluded)
        return -1;
    const bool startGiven = start && (start->tm_mday != 0 || start->tm_year != 0);
    uint32_t startSeconds = 0;
    if (startGiven && !localToFirmwareTime(start, &startSeconds))
        return -1;
    putU8(ccSchedule_, ccs::Mode, mode);
    if (excludedVds) {
        putU8(ccSchedule_, ccs::ExcludedCount, excludedVds->getCount());
        for (unsigned char i = 0; i < excludedVds->getCount(); ++i)
            putU16(ccSchedule_, ccs::Excluded + 2u * i, excludedVds->get(i));
    }
    if (startGiven)
        putU32(ccSchedule_, ccs::Start, startSeconds);
    if (delay != -1)
        putU32(ccSchedule_, ccs::Delay, delay == 0 ? kContinuous : static_cast<uint32_t>(delay));
    return saveCcSchedule();
}

int AdapterDataTgo::setCcStartTime(const struct tm* value) {
    if (!value)
        return -1;
    if (loadCcSchedule() != 0)
        return -1;
    uint32_t seconds = 0;
    if (!localToFirmwareTime(value, &seconds))
        return -1;
    putU32(ccSchedule_, ccs::Start, seconds);
    return saveCcSchedule();
}

int AdapterDataTgo::setCcExecutionDelay(uint32_t seconds) {
    if (loadCcSchedule() != 0)
        return -1;
    putU32(ccSchedule_, ccs::Delay, seconds == 0 ? kContinuous : seconds);
    return saveCcSchedule();
}

int AdapterDataTgo::getCcMode(uint8_t* out) {
    if (const int read = loadCcSchedule())
        return read;
    *out = u8At(ccSchedule_, ccs::Mode);
    return 0;
}

int AdapterDataTgo::getCcExecutionDelay(uint32_t* out) {
    if (const int read = loadCcSchedule())
        return read;
    uint32_t seconds = u32At(ccSchedule_, ccs::Delay);
    *out = seconds == kContinuous ? 0 : seconds;
    return 0;
}

int AdapterDataTgo::getCcStartTime(struct tm* out) {
    if (const int read = loadCcSchedule())
        return read;
    return firmwareTimeToLocal(u32At(ccSchedule_, ccs::Start), out) ? 0 : -1;
}

// The count byte can say up to 255; the record holds 74 ids and no more are read.
int AdapterDataTgo::getCcExcludedVds(ArrayList<unsigned short>* list) {
    if (!list)
        return -1;
    if (const int read = loadCcSchedule())
        return read;
    uint32_t count = u8At(ccSchedule_, ccs::ExcludedCount);
    if (count > ccs::MaxExcluded)
        count = ccs::MaxExcluded;
    for (uint32_t i = 0; i < count; ++i)
        if (!list->add(u16At(ccSchedule_, ccs::Excluded + 2 * i)))
            return -1;
    return 0;
}

int AdapterDataTgo::getCcState(uint8_t* out) { return ccStatusField(opst::State, out); }
int AdapterDataTgo::getCcIterations(uint32_t* out) { return ccStatusField(opst::Iterations, out); }
int AdapterDataTgo::getCcVdsCompleted(uint8_t* out) { return ccStatusField(opst::Done, out); }
