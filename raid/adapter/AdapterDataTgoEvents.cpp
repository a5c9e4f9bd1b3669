// The controller's event log, its event capture and its drive performance monitoring: thin
// commands whose answers the processors read. Only the event-log information block stays here,
// and it is read again at every call because the log moves under the tool.
#include "raid/adapter/AdapterDataTgo.h"

#include "controller/Controller.h"
#include "controller/DpParams.h"

#include <new>
#include <string.h>

namespace {

enum : uint32_t {
    OpEventLogInfo = 0x01040100,
    OpEventLogClear = 0x01040200,
    OpEventsRead = 0x01040300,
    OpEventCount = 0x01040400,
    OpAecControl = 0x01180100,
    OpAecSegment = 0x01180200,
    OpAecSettings = 0x01180300,
    OpDpmConfig = 0x0A010000,
    OpDpmControl = 0x0A030000,
};

const uint32_t kEventLogInfoSize = 20;
const uint32_t kAecSettingsSize = 40;
const uint32_t kAecSegmentSize = 0x8000;
const uint32_t kDpmConfigSize = 16;

// Event-capture control actions (mailbox word 0).
enum : uint32_t { AecDisable = 0, AecStop = 1, AecStart = 2, AecMode = 3, AecSetMask = 4, AecClearMask = 5 };
// Drive performance monitoring control actions.
const uint8_t kDpmClearStatistics = 2;

int sendWords(Controller* controller, uint32_t opcode, uint32_t w0, uint32_t w1, uint32_t w2, void* buffer,
              uint32_t length) {
    if (!controller)
        return -1;
    DcmdTgoDpParams params(opcode, w0, w1, w2, buffer, length);
    return controller->sendCommand(&params);
}

} // namespace

int AdapterDataTgo::clearEventLog() { return sendWords(getController(), OpEventLogClear, 0, 0, 0, nullptr, 0); }

int AdapterDataTgo::getEventLogInfo(void** out) {
    if (!eventLogInfo_) {
        eventLogInfo_ = new (std::nothrow) uint8_t[kEventLogInfoSize];
        if (!eventLogInfo_)
            return -1;
    }
    memset(eventLogInfo_, 0, kEventLogInfoSize);
    int status = sendWords(getController(), OpEventLogInfo, 0, 0, 0, eventLogInfo_, kEventLogInfoSize);
    if (status != 0) {
        delete[] eventLogInfo_;
        eventLogInfo_ = nullptr;
        return status;
    }
    *out = eventLogInfo_;
    return 0;
}

int AdapterDataTgo::getEventCount(void* out, uint32_t sequence, uint32_t filter) {
    return sendWords(getController(), OpEventCount, sequence, filter, 0, out, 4);
}

int AdapterDataTgo::getEvents(uint32_t startSequence, void* buffer, uint32_t length, uint32_t filter) {
    return sendWords(getController(), OpEventsRead, startSequence, filter, 0, buffer, length);
}

int AdapterDataTgo::startAec(uint32_t value) {
    return sendWords(getController(), OpAecControl, AecStart, value, 0, nullptr, 0);
}

int AdapterDataTgo::stopAec() { return sendWords(getController(), OpAecControl, AecStop, 0, 0, nullptr, 0); }

int AdapterDataTgo::disableAec() { return sendWords(getController(), OpAecControl, AecDisable, 0, 0, nullptr, 0); }

int AdapterDataTgo::setAecMode(uint8_t mode) {
    return sendWords(getController(), OpAecControl, AecMode, mode, 0, nullptr, 0);
}

int AdapterDataTgo::readAecData(void* buffer, uint32_t index, int32_t* length) {
    // The transport hands the mailbox back as it was sent: the length word it would report is the
    // request's own 0.
    int status = sendWords(getController(), OpAecSegment, index, 0, 0, buffer, kAecSegmentSize);
    if (length && status != 3)
        *length = 0;
    return status;
}

int AdapterDataTgo::getAecSettings(void* buffer) {
    memset(buffer, 0, kAecSettingsSize);
    return sendWords(getController(), OpAecSettings, 0, 0, 0, buffer, kAecSettingsSize);
}

int AdapterDataTgo::setAecFilterMask(uint32_t mask, uint8_t eventClass) {
    return sendWords(getController(), OpAecControl, AecSetMask, eventClass, mask, nullptr, 0);
}

int AdapterDataTgo::clearAecFilterMask(uint32_t mask, uint8_t eventClass) {
    return sendWords(getController(), OpAecControl, AecClearMask, eventClass, mask, nullptr, 0);
}

int AdapterDataTgo::getDpmConfig(uint8_t* enabled, void* copy) {
    uint8_t config[kDpmConfigSize];
    memset(config, 0, sizeof config);
    int status = sendWords(getController(), OpDpmConfig, 0, 0, 0, config, sizeof config);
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
    return sendWords(getController(), OpDpmControl, action, action == kDpmClearStatistics ? mask : 0, 0, nullptr, 0);
}
