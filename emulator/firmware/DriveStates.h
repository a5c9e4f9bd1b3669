#ifndef NORVCLI_EMULATOR_FIRMWARE_DRIVESTATES_H
#define NORVCLI_EMULATOR_FIRMWARE_DRIVESTATES_H

// The emulated firmware's drive-state machine (DriveStates.cpp), for the areas that change drives.

#include "Firmware.h"

#include <string>

namespace emu {

// Refusals of the drive requests.
enum : uint8_t {
    FwSequenceMismatch = 0x04,
    FwWrongState = 0x32,
    FwConversionLimit = 0x5F,
};

// The drive whose reference (device id, sequence number) the first mailbox word holds; null with
// STATUS 12 for an unknown device id, 4 for a stale sequence number.
Drive* driveByReference(Controller& c, const DcmdRequest& rq, uint8_t& status);

// Whether a state change request may move D to the state named TO.
bool allowedTransition(const Controller& c, const Drive& d, const std::string& to);

// Saves the change and moves the drive's sequence number on, so older references go stale.
void driveChanged(FirmwareContext& ctx, Drive& d);

// The states of the logical drives on an array that holds DEVICEID (0xFFFF: a missing row), from
// the rows whose drive serves data: optimal, degraded (partially for a first lost row of RAID 6),
// or offline beyond what the level tolerates.
void refreshLdStates(Controller& c, uint32_t deviceId);

} // namespace emu

#endif
