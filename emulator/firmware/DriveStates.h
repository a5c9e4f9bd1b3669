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

} // namespace emu

#endif
