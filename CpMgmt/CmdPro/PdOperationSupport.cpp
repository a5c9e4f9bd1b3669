/*
 * Reads a drive's progress record and turns an operation's progress and elapsed time into one text
 * line with a 50-column bar. It also runs a suspend or resume request on a drive after asking the
 * drive whether that request is allowed, and prints every outcome with the device id. The read
 * keeps the last good record, and the accessors take bit masks or pair offsets within it.
 */
#include "PdOperationSupport.h"

#include "PhysicalDevice.h"
#include "controller/LeBytes.h"
#include "core/CtMessage.h"
#include "core/MessageCatalog.h"

#include <stdio.h>
#include <string.h>

namespace {

const int kBarColumns = 50;
// Where the percentage (or ERROR) stands in the bar.
const int kHundredsColumn = 22, kTensColumn = 23, kUnitsColumn = 24, kBlankColumn = 25, kPercentColumn = 26;
const char kErrorText[] = "ERROR";
// The outcome texts are built in a buffer of this size.
const size_t kTextBuffer = 100;

} // namespace

int PdProgress::read(PhysicalDevice* drive) {
    uint8_t answer[pdprogress::Size] = {};
    int status = drive ? drive->getProgress(answer) : -1;
    // Bytes change only on success; after a failed read they keep their earlier contents.
    if (status == 0)
        memcpy(bytes, answer, sizeof bytes);
    return status;
}

bool PdProgress::running(uint32_t bit) const { return (u32At(bytes, pdprogress::Running) & bit) != 0; }
bool PdProgress::suspended(uint32_t bit) const { return (u32At(bytes, pdprogress::Suspended) & bit) != 0; }
uint16_t PdProgress::progress(uint32_t pair) const { return u16At(bytes, pair + pdprogress::PairProgress); }
uint16_t PdProgress::elapsed(uint32_t pair) const { return u16At(bytes, pair + pdprogress::PairElapsed); }

// Scales against the complete value: half of kComplete gives 50. The product is computed unsigned
// before the division.
int progressPercent(uint16_t progress) { return static_cast<int>(100u * progress / pdprogress::kComplete); }
int progressMinutes(uint16_t elapsedSeconds) { return elapsedSeconds / 60; }

std::string printProgressLine(const ProgressLineItem& item, bool zeroMeansDone) {
    char text[64];
    if (item.enclosure == 0xFFFF)
        snprintf(text, sizeof text, "       -- :%.2d     ", item.slot);
    else
        snprintf(text, sizeof text, "       %.3d :%.2d     ", item.enclosure, item.slot);
    std::string line = text;
    // With zeroMeansDone a progress of 0 shows as 100 percent.
    int percent = zeroMeansDone && item.progress == 0 ? 100 : progressPercent(item.progress);
    for (int column = 0; column < kBarColumns; ++column) {
        // Each '#' stands for 2 percent: 37 fills columns 0 to 17, and the rest are '*'.
        char c = column < percent / 2 ? '#' : '*';
        if (item.error) {
            // The five columns 22 to 26 take the five letters of ERROR in place of the number.
            if (column >= kHundredsColumn && column <= kPercentColumn)
                c = kErrorText[column - kHundredsColumn];
        } else if (column == kHundredsColumn && percent == 100) {
            c = '1';
        } else if (column == kTensColumn) {
            c = static_cast<char>('0' + percent / 10 % 10);
        } else if (column == kUnitsColumn) {
            c = static_cast<char>('0' + percent % 10);
        } else if (column == kBlankColumn) {
            c = ' ';
        } else if (column == kPercentColumn) {
            c = '%';
        }
        line += c;
    }
    // Elapsed seconds shown as hours, minutes and seconds: 3725 gives 01:02:05.
    snprintf(text, sizeof text, " %.2d:%.2d:%.2d\n\r", item.elapsed / 3600, item.elapsed % 3600 / 60,
             item.elapsed % 60);
    return line + text;
}

namespace {

void printDeviceIdText(const char* text, uint16_t deviceId) {
    char buffer[kTextBuffer];
    snprintf(buffer, sizeof buffer, "%s %d", text, deviceId);
    CtMessage::print(MSG_TEXT, buffer);
}

void printDeviceIdStatus(const char* text, uint16_t deviceId, int status) {
    char buffer[kTextBuffer];
    snprintf(buffer, sizeof buffer, "%s %d retCode = 0x%X", text, deviceId, static_cast<unsigned int>(status));
    CtMessage::print(MSG_TEXT, buffer);
}

} // namespace

// Asks the permission first. A failed query or a zero answer stops before the request is sent;
// each failure prints its text and returns -1, and only a request that succeeds prints done.
int suspendOrResume(PhysicalDevice* drive, uint16_t deviceId, const SuspendResumeTexts& texts,
                    DrivePermission permission, DriveRequest request) {
    uint8_t allowed = 0;
    int status = (drive->*permission)(&allowed);
    if (status != 0) {
        printDeviceIdStatus(texts.queryFailed, deviceId, status);
        return -1;
    }
    if (!allowed) {
        printDeviceIdText(texts.notAllowed, deviceId);
        return -1;
    }
    status = (drive->*request)();
    if (status != 0) {
        printDeviceIdStatus(texts.failed, deviceId, status);
        return -1;
    }
    printDeviceIdText(texts.done, deviceId);
    return 0;
}
