#include "TesError.h"

uint32_t TesError::lastStatus_ = 0;
unsigned char gOemWording = 0;

void TesError::setLastStatus(uint32_t value) { lastStatus_ = value; }

uint32_t TesError::takeLastStatus() {
    uint32_t value = lastStatus_;
    lastStatus_ = 0;
    return value;
}

uint32_t TesError::peekLastStatus() { return lastStatus_; }

uint32_t takeLastFirmwareStatus() { return TesError::takeLastStatus(); }

bool isPendingFirmwareStatus(uint32_t status) { return ((status >> 16) & 0xFF) == 1 && (status & 0xFFFF) != 0; }
