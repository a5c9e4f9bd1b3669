/*
 * Keeps the last driver status in one static field and lets FirstRefusal watches nest as a stack
 * through outer_: each status set is noted by the innermost watch, and a watch going away hands
 * its first refusal to the one around it. Failed driver calls are recorded apart in file-scope
 * state.
 */
#include "TesError.h"

uint32_t TesError::lastStatus_ = 0;
FirstRefusal* TesError::watch_ = nullptr;
unsigned char gOemWording = 0;

namespace {

// Firmware completed with status 0: besides 0, the one value note does not take as a refusal.
const uint32_t kCompletedBySuccess = 0x02010000;

} // namespace

void TesError::setLastStatus(uint32_t value) {
    lastStatus_ = value;
    if (watch_)
        watch_->note(value);
}

FirstRefusal::FirstRefusal() : outer_(TesError::watch_) { TesError::watch_ = this; }

FirstRefusal::~FirstRefusal() {
    TesError::watch_ = outer_;
    if (outer_)
        outer_->note(status_);
}

void FirstRefusal::note(uint32_t value) {
    // A failed driver call leaves its return code or'ed into the value, whatever its high half.
    if (status_ == 0 && value != 0 && value != kCompletedBySuccess)
        status_ = value;
}

uint32_t TesError::takeLastStatus() {
    uint32_t value = lastStatus_;
    lastStatus_ = 0;
    return value;
}

uint32_t TesError::peekLastStatus() { return lastStatus_; }

uint32_t takeLastFirmwareStatus() { return TesError::takeLastStatus(); }

namespace {
DriverFailure gDriverFailure = {0, 0, 0};
bool gDriverFailed = false;
} // namespace

void recordDriverFailure(uint32_t opcode, int result, int error) {
    gDriverFailure.opcode = opcode;
    gDriverFailure.result = result;
    gDriverFailure.error = result == -1 ? error : 0;
    gDriverFailed = result != 0;
}

bool lastDriverFailure(uint32_t opcode, DriverFailure* failure) {
    if (!gDriverFailed || gDriverFailure.opcode != opcode)
        return false;
    if (failure)
        *failure = gDriverFailure;
    return true;
}

// Example: 0x02010005 is pending; 0x02010000 and 0x02020005 are not.
bool isPendingFirmwareStatus(uint32_t status) { return ((status >> 16) & 0xFF) == 1 && (status & 0xFFFF) != 0; }
