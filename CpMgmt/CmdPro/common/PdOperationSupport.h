#ifndef NORVCLI_CPMGMT_CMDPRO_PDOPERATIONSUPPORT_H
#define NORVCLI_CPMGMT_CMDPRO_PDOPERATIONSUPPORT_H

// What the long drive operations (rebuild, copyback, clear) share: the drive progress record as
// they read it, its percent and minute arithmetic, the line of one drive on the progress screen,
// and the texts that name a drive and its device id.

#include <stdint.h>

#include <string>

#include "CpMgmt/CmdPro/common/ProgressDisplay.h"

class PhysicalDevice;

// One drive's progress record (laid out in progress::pdrec). A record that could not be read
// stays zero: no operation runs.
struct PdProgress {
    uint8_t bytes[progress::pdrec::Size] = {};

    // 0, or the status of the query.
    int read(PhysicalDevice* drive);
    bool running(int bit) const;
    bool suspended(int bit) const;
    uint16_t progress(uint32_t pair) const;
    uint16_t elapsed(uint32_t pair) const;
};

// Whole percent of a progress value (0xFFFF is 100), truncated.
int progressPercent(uint16_t progress);
// Whole minutes of elapsed seconds, truncated.
int progressMinutes(uint16_t elapsedSeconds);

// One drive on the progress screen.
struct ProgressLineItem {
    uint16_t enclosure; // 0xFFFF: the drive is in no enclosure
    uint8_t slot;
    uint16_t progress; // of 0xFFFF
    uint16_t elapsed;  // seconds
    bool error;        // its last progress query failed
};

// The line of ITEM as the shared display draws a drive: position, the 50-column bar ('*' filler)
// with the percentage (or ERROR) at columns 22-26, the elapsed time, ending in "\n\r". With
// ZEROMEANSDONE a progress of 0 reads as 100: the firmware's answer for a drive whose copyback
// or clear has just ended.
std::string printProgressLine(const ProgressLineItem& item, bool zeroMeansDone);

// The outcome texts of a drive operation's suspend or resume: the permission query failed, the
// permission is not given, the request failed, done. Each is printed followed by " DEVICEID"
// (and " retCode = 0x.." for the failures), without a line end.
struct SuspendResumeTexts {
    const char* queryFailed;
    const char* notAllowed;
    const char* failed;
    const char* done;
};
typedef int (PhysicalDevice::*DrivePermission)(uint8_t* out);
typedef int (PhysicalDevice::*DriveRequest)();
// Asks PERMISSION of DRIVE, then sends REQUEST: 0 when done; the firmware's status when the
// question or the request failed; -1 when the firmware does not allow it.
int suspendOrResume(PhysicalDevice* drive, uint16_t deviceId, const SuspendResumeTexts& texts,
                    DrivePermission permission, DriveRequest request);

// DRIVE's device id, which the suspend and resume texts show. A drive whose record cannot be read
// is named (on ADAPTER, at ENCLOSURE and SLOT) and the read's status is the result.
int deviceIdOrNamed(PhysicalDevice* drive, uint8_t adapter, uint16_t enclosure, uint8_t slot, uint16_t* deviceId);

#endif
