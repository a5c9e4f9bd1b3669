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

// Whether A holds logical drives and every one of them still serves data (none is offline).
bool arrayServesData(const Controller& c, const ConfigArray& a);

// Seconds a rebuild, clear or copyback takes at the controller's rebuild rate.
uint64_t driveOperationSeconds(const Controller& c);

// A copyback from the online member SOURCE to the free drive DESTINATION starts now.
void beginCopyBack(FirmwareContext& ctx, Drive& source, Drive& destination);

// The member with LOSTDEVICEID (offline, failed or gone; kept in its rows) is lost from the slot
// LOSTENCLOSURE:LOSTSLOT: unless automatic rebuild is disabled, a usable hot spare of each
// redundant array that held it takes its row and rebuilds. 0xFFFF stands for the rows a member
// marked missing left.
void replaceLostMember(FirmwareContext& ctx, uint32_t lostDeviceId, uint32_t lostEnclosure, uint32_t lostSlot);

// A new drive arrived in INSERTED's slot: with copyback enabled, the spare that took the slot's
// member's place copies its data back to it.
void copyBackToInsertedDrive(FirmwareContext& ctx, Drive& inserted);

// A copyback from the drive DEVICEID ended: when it was a spare that had taken over, it is a spare
// again as it was (true); false when it goes free.
bool restoreTakenOverSpare(Controller& c, uint32_t deviceId);

// A drive fails on its own: a member is failed (and replaced by a spare), any other drive is
// unconfigured bad. Operations on it end.
void failDrive(FirmwareContext& ctx, Drive& d);
// The drive with DEVICEID is pulled out of its slot; a member's rows stay lost until a spare
// takes them.
void pullDrive(FirmwareContext& ctx, uint32_t deviceId);
// A new unconfigured drive of KIND's make and size is pushed into the free slot
// ENCLOSUREID:SLOT (enclosure 0xFFFF: a drive without an enclosure); null with ERROR when the slot
// is not there or not free.
Drive* insertDrive(FirmwareContext& ctx, const Drive& kind, uint32_t enclosureId, uint32_t slot, std::string& error);

} // namespace emu

#endif
