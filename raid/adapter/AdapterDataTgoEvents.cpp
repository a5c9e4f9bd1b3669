// The controller's event log, its event capture and its drive performance monitoring: thin
// commands whose answers the processors read. Only the event-log information block stays here,
// and it is read again at every call because the log moves under the tool.
#include "controller/Opcodes.h"
#include "raid/adapter/AdapterDataTgo.h"

#include "controller/Controller.h"

#include <new>
#include <string.h>

namespace {

const uint32_t kEventLogInfoSize = 20;
const uint32_t kAecSettingsSize = 40;
const uint32_t kAecSegmentSize = 0x8000;
const uint32_t kDpmConfigSize = 16;

// Event-capture control actions (mailbox word 0).
enum : uint32_t { AecDisable = 0, AecStop = 1, AecStart = 2, AecMode = 3, AecSetMask = 4, AecClearMask = 5 };
// Drive performance monitoring control actions.
const uint8_t kDpmClearStatistics = 2;

} // namespace

int AdapterDataTgo::clearEventLog() { return sendDcmd(getController(), opcode::EventLogClear, 0, 0, 0, nullptr, 0); }

int AdapterDataTgo::getEventLogInfo(void** out) {
    if (!eventLogInfo_) {
        eventLogInfo_ = new (std::nothrow) uint8_t[kEventLogInfoSize];
        if (!eventLogInfo_)
            return -1;
    }
    memset(eventLogInfo_, 0, kEventLogInfoSize);
    int status = sendDcmd(getController(), opcode::EventLogInfo, 0, 0, 0, eventLogInfo_, kEventLogInfoSize);
    if (status != 0) {
        delete[] eventLogInfo_;
        eventLogInfo_ = nullptr;
        return status;
    }
    *out = eventLogInfo_;
    return 0;
}

int AdapterDataTgo::getEventCount(void* out, uint32_t sequence, uint32_t filter) {
    return sendDcmd(getController(), opcode::EventCount, sequence, filter, 0, out, 4);
}

int AdapterDataTgo::getEvents(uint32_t startSequence, void* buffer, uint32_t length, uint32_t filter) {
    return sendDcmd(getController(), opcode::EventsRead, startSequence, filter, 0, buffer, length);
}

int AdapterDataTgo::startAec(uint32_t value) {
    return sendDcmd(getController(), opcode::AecControl, AecStart, value, 0, nullptr, 0);
}

int AdapterDataTgo::stopAec() { return sendDcmd(getController(), opcode::AecControl, AecStop, 0, 0, nullptr, 0); }

int AdapterDataTgo::disableAec() { return sendDcmd(getController(), opcode::AecControl, AecDisable, 0, 0, nullptr, 0); }

int AdapterDataTgo::setAecMode(uint8_t mode) {
    return sendDcmd(getController(), opcode::AecControl, AecMode, mode, 0, nullptr, 0);
}

int AdapterDataTgo::readAecData(void* buffer, uint32_t index, int32_t* length) {
    // The transport hands the mailbox back as it was sent: the length word it would report is the
    // request's own 0.
    int status = sendDcmd(getController(), opcode::AecSegment, index, 0, 0, buffer, kAecSegmentSize);
    if (length && status != 3)
        *length = 0;
    return status;
}

int AdapterDataTgo::getAecSettings(void* buffer) {
    memset(buffer, 0, kAecSettingsSize);
    return sendDcmd(getController(), opcode::AecSettings, 0, 0, 0, buffer, kAecSettingsSize);
}

int AdapterDataTgo::setAecFilterMask(uint32_t mask, uint8_t eventClass) {
    return sendDcmd(getController(), opcode::AecControl, AecSetMask, eventClass, mask, nullptr, 0);
}

int AdapterDataTgo::clearAecFilterMask(uint32_t mask, uint8_t eventClass) {
    return sendDcmd(getController(), opcode::AecControl, AecClearMask, eventClass, mask, nullptr, 0);
}

int AdapterDataTgo::getDpmConfig(uint8_t* enabled, void* copy) {
    uint8_t config[kDpmConfigSize];
    memset(config, 0, sizeof config);
    int status = sendDcmd(getController(), opcode::DpmConfig, 0, 0, 0, config, sizeof config);
    if (status != 0)
        return status;
    *enabled = config[0];
    if (copy)
        memcpy(copy, config, sizeof config);
    return 0;
}

int AdapterDataTgo::controlDpm(uint8_t action, uint8_t mask) {
    if (action > kDpmClearStatistics)
        return 0;
    return sendDcmd(getController(), opcode::DpmControl, action, action == kDpmClearStatistics ? mask : 0, 0, nullptr,
                    0);
}
