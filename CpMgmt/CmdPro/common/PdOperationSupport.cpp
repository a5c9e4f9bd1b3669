/*
 * Implements what the long drive operations share. A drive's progress record is read into a zeroed
 * buffer and then answered through bit tests and 16-bit field reads. Percent and minute values are
 * derived from raw progress numbers. One drive's screen line is built through the progress
 * helpers. A suspend or resume first asks the drive's permission and only then sends the request,
 * and each outcome is printed as a text with the device id appended.
 */
#include "CpMgmt/CmdPro/common/PdOperationSupport.h"

#include "raid/pd/PhysicalDevice.h"
#include "controller/LeBytes.h"
#include "core/CtMessage.h"
#include "core/MessageCatalog.h"
#include "core/MessageIds.h"
#include "CommandProcessor.h"

#include <stdio.h>
#include <string.h>

namespace {

// The outcome texts are built in a buffer of this size.
const size_t kTextBuffer = 100;
// Holds one whole progress-screen line; the drive's position is formatted first into its own
// 48-byte buffer.
const size_t kLineBuffer = 160;

} // namespace

int PdProgress::read(PhysicalDevice* drive) {
    // Reading into a local buffer means a failed query leaves bytes as they were, so a fresh
    // record stays zero and reads as no operation running.
    uint8_t answer[progress::pdrec::Size] = {};
    int status = drive ? drive->getProgress(answer) : -1;
    if (status == 0)
        memcpy(bytes, answer, sizeof bytes);
    return status;
}

bool PdProgress::running(int bit) const { return progress::recordBit(bytes, progress::pdrec::Active, bit); }
bool PdProgress::suspended(int bit) const { return progress::recordBit(bytes, progress::pdrec::Suspended, bit); }
// Each PAIR offset names a 16-bit progress value, followed two bytes later by its 16-bit elapsed
// seconds.
uint16_t PdProgress::progress(uint32_t pair) const { return u16At(bytes, pair); }
uint16_t PdProgress::elapsed(uint32_t pair) const { return u16At(bytes, pair + 2); }

int progressPercent(uint16_t value) { return static_cast<int>(progress::percentOf(value)); }
// For example, 125 seconds gives 2 minutes.
int progressMinutes(uint16_t elapsedSeconds) { return elapsedSeconds / 60; }

std::string printProgressLine(const ProgressLineItem& item, bool zeroMeansDone) {
    char position[48], line[kLineBuffer];
    progress::formatDrivePosition(item.enclosure, item.slot, position, sizeof position);
    progress::formatLine(position, progress::Pair{item.progress, item.elapsed},
                         progress::LineStyle{'*', item.error, zeroMeansDone}, line, sizeof line);
    // The stack buffer is copied into the returned std::string.
    return line;
}

namespace {

void printDeviceIdText(const char* text, uint16_t deviceId) {
    char buffer[kTextBuffer];
    snprintf(buffer, sizeof buffer, "%s %d", text, deviceId);
    CtMessage::print(MSG_TEXT, buffer);
}

void printDeviceIdStatus(const char* text, uint16_t deviceId, int status) {
    char buffer[kTextBuffer];
    // The status is shown as unsigned hex, so a status of -1 appears as 0xFFFFFFFF.
    snprintf(buffer, sizeof buffer, "%s %d retCode = 0x%X", text, deviceId, static_cast<unsigned int>(status));
    CtMessage::print(MSG_TEXT, buffer);
}

} // namespace

int suspendOrResume(PhysicalDevice* drive, uint16_t deviceId, const SuspendResumeTexts& texts,
                    DrivePermission permission, DriveRequest request) {
    uint8_t allowed = 0;
    // DRIVE must not be null here, unlike in PdProgress::read.
    int status = (drive->*permission)(&allowed);
    // A refusal ends with the firmware's status, so that the run describes it too.
    if (status != 0) {
        printDeviceIdStatus(texts.queryFailed, deviceId, status);
        return status;
    }
    if (!allowed) {
        printDeviceIdText(texts.notAllowed, deviceId);
        // The query itself succeeded, so there is no firmware status to hand up; -1 stands for the
        // refusal.
        return -1;
    }
    status = (drive->*request)();
    if (status != 0) {
        printDeviceIdStatus(texts.failed, deviceId, status);
        return status;
    }
    printDeviceIdText(texts.done, deviceId);
    return 0;
}

int deviceIdOrNamed(PhysicalDevice* drive, uint8_t adapter, uint16_t enclosure, uint8_t slot, uint16_t* deviceId) {
    int status = drive->getDeviceId(deviceId);
    if (status != 0)
        CtMessage::print(MSG_DRIVE_UNREADABLE, adapter, formatEnclosureId(enclosure), slot);
    return status;
}
