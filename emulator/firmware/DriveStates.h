#ifndef NORVCLI_EMULATOR_FIRMWARE_DRIVESTATES_H
#define NORVCLI_EMULATOR_FIRMWARE_DRIVESTATES_H

// The emulated firmware's drive-state machine (DriveStates.cpp), for the areas that change drives.

#include "Firmware.h"

#include <string>

namespace emu {

// Refusals of the drive requests.
enum : uint8_t {
    FwSequenceMismatch = 0x04,
    FwRowHeld = 0x0A,    // a drive already holds the row a replacement names
    FwInvalidRow = 0x28, // the row is not one of the array's
    FwWrongState = 0x32,
    FwConversionLimit = 0x5F,
};

// The drive operations the controller information offers or denies (its byte 0x5EC, as the adapter
// report shows it): the firmware accepts what it reports and nothing more.
enum : uint32_t {
    PdForceOnline = 0x01,
    PdForceOffline = 0x02,
    PdForceRebuild = 0x04,
    PdDenyForceGoodBad = 0x10,
    PdDenyMissingReplace = 0x20,
    PdDenyClear = 0x40,
    PdDenyLocate = 0x80,
};
inline bool pdOperationBit(const Controller& c, uint32_t bit) { return (c.capabilities.pdOps & bit) != 0; }

// The drive whose reference (device id, sequence number) the first mailbox word holds; null with
// STATUS 12 for an unknown device id, 4 for a stale sequence number.
Drive* driveByReference(Controller& c, const DcmdRequest& rq, uint8_t& status);

// Whether DEVICEID holds a row of an array of the configuration.
bool isMember(const Controller& c, uint32_t deviceId);

// Whether a state change request may move D to the state named TO.
bool allowedTransition(const Controller& c, const Drive& d, const std::string& to);

// Saves the change and moves the drive's sequence number on, so older references go stale.
void driveChanged(FirmwareContext& ctx, Drive& d);

// Whether A holds logical drives and every one of them still serves data (none is offline).
bool arrayServesData(const Controller& c, const ConfigArray& a);

// Seconds a rebuild, clear or copyback takes at the controller's rebuild rate.
uint64_t driveOperationSeconds(const Controller& c);

// Whether a rebuild, clear, copyback or secure erase reads from or writes to the drive.
bool runsDriveOperation(const Controller& c, uint32_t deviceId);

// Whether the rows of DEVICEID still have their data elsewhere: no logical drive on its arrays is
// offline.
bool rebuildsFromData(const Controller& c, uint32_t deviceId);

// D, a member, starts rebuilding its rows now.
void beginRebuild(FirmwareContext& ctx, Drive& d);

// A copyback from the online member SOURCE to the free drive DESTINATION starts now.
void beginCopyBack(FirmwareContext& ctx, Drive& source, Drive& destination);

// Whether the drive DEVICEID of a row is gone: the row is missing (0xFFFF), or names a drive
// the controller no longer has.
bool rowMissing(const Controller& c, uint32_t deviceId);

// Whether D may serve in a row of A: FwOk, FwDriveUnsuitable when its kind or sector size cannot
// share the array with the drives still in it, FwNotEnoughCapacity when it is smaller than a row.
uint8_t rowFit(const Controller& c, const ConfigArray& a, const Drive& d);

// Unless automatic rebuild is disabled, each lost row of an array that still serves data (its
// drive missing, offline or failed) is taken by the first hot spare that may serve the array,
// which rebuilds it. The firmware looks whenever a member is lost, a spare is made or automatic
// rebuild is switched on.
void takeOverLostRows(FirmwareContext& ctx);

// A new drive arrived in INSERTED's slot: with copyback enabled, the spare that took the slot's
// member's place copies its data back to it; else, with automatic rebuild, it takes the missing
// row the slot's drive left and rebuilds it.
void takeBackRowsOfSlot(FirmwareContext& ctx, Drive& inserted);

// The spare SPAREID, which took over a row, holds its data now: a free drive already waiting in
// the slot of the member it replaced takes the data back (with copyback enabled).
void copyBackToWaitingDrives(FirmwareContext& ctx, uint32_t spareId);

// A copyback from the drive DEVICEID ended: when it was a spare that had taken over, SPARE is the
// spare it is again, as it was (true); false when it goes free.
bool takeBackSpare(Controller& c, uint32_t deviceId, Spare& spare);

// The rebuild of D stopped before it held its rows' data, which nothing is left to rebuild from:
// D leaves its rows, free (unconfigured good); the rows are missing again, each waiting for a new
// drive in the slot of the member it lost (the one a spare took it from, or D's own), and a spare
// that had taken them over is no spare any more. A failed member it replaced is released.
void leaveRowsUnrebuilt(Controller& c, Drive& d);

// A rebuild ended: a failed drive whose row a spare took is out of the configuration now, and
// unconfigured bad.
void releaseReplacedFailedDrives(Controller& c);

// A drive fails on its own: a member is failed and stays in its rows until it is replaced (by a
// spare, or by hand), any other drive is unconfigured bad. Operations on it end.
void failDrive(FirmwareContext& ctx, Drive& d);
// The drive with DEVICEID is pulled out of its slot; a member's rows are missing from then on.
void pullDrive(FirmwareContext& ctx, uint32_t deviceId);
// A new unconfigured drive of KIND's make and size is pushed into the free slot
// ENCLOSUREID:SLOT (enclosure 0xFFFF: a drive without an enclosure), with a device id nothing on
// the controller holds; null with ERROR when the slot is not there or not free.
Drive* insertDrive(FirmwareContext& ctx, const Drive& kind, uint32_t enclosureId, uint32_t slot, std::string& error);

} // namespace emu

#endif
