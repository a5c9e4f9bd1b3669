#ifndef NORVCLI_EMULATOR_CONFIGBUILDER_H
#define NORVCLI_EMULATOR_CONFIGBUILDER_H

// Builds configurations into an emulated controller the way the firmware would hold them after
// the administrator made them: arrays of free drives, logical drives spanning them, spares. norvemu
// and the tests use the same steps, so a state made either way looks the same.

#include "emulator/HostModel.h"

#include <string>
#include <vector>

namespace emu {

// The one way a drive, logical drive or spare of C changes: each is noted in C's changes, in the
// order made, for the event log (a state set to the state held notes nothing).
void setDriveState(Controller& c, Drive& d, const std::string& state);
void noteDriveInserted(Controller& c, const Drive& d);
// D leaves the controller; the caller takes it out of the drive list after.
void noteDriveRemoved(Controller& c, const Drive& d);
void noteLdCreated(Controller& c, const LogicalDrive& l);
void setLdState(Controller& c, LogicalDrive& l, const std::string& state);
// S is added to (or, for the latter, was taken from) C's spares.
void addSpareEntry(Controller& c, const Spare& s);
void noteSpareMade(Controller& c, const Spare& s);
void noteSpareRemoved(Controller& c, const Spare& s);

// Firmware codes of the state names the state file uses; 0xFFFF for an unknown name.
uint32_t driveStateCode(const std::string& state);
// The configuration entry a drive in a state has: none, a place in an array, a spare's.
enum class DriveEntry { None, Array, Spare };
DriveEntry driveStateEntry(const std::string& state);
// Why drive D of C cannot be in STATE (it lacks the entry the state needs, or has one the state
// rules out); empty when it can.
std::string driveStateEntryMissing(const Controller& c, const Drive& d, const std::string& state);
uint32_t ldStateCode(const std::string& state);
// The state L has from the rows of its arrays whose drive serves data: optimal, degraded
// (partially for a first lost row of RAID 6), or offline beyond what the level tolerates.
const char* ldStateOf(const Controller& c, const LogicalDrive& l);
// Each logical drive on an array that holds DEVICEID (kNoDrive: a missing row) takes that state.
void refreshLdStates(Controller& c, uint32_t deviceId);
// Whether L still holds a full second copy or parity of its data, which a consistency check or a
// background initialisation compares against: never at RAID 0, and not once a member is lost,
// except the one loss a RAID 6 or 60 takes.
bool keepsRedundancy(const LogicalDrive& l);
// Whether an operation of KIND (the operation engine's kind) can run on L: a check or a background
// initialisation needs its redundancy; a reconstruction or a secure erase works through every
// member's data, which an offline drive no longer has.
bool ldOperationCanRun(const LogicalDrive& l, const std::string& kind);
// Why OP cannot run on C's logical drive for want of what it needs; empty when it can.
std::string ldOperationMissing(const Controller& c, const Operation& op);
// Whether LEVEL (0, 1, 5, 6, 10, 50, 60, 17) can be made of SPANS spans of PERSPAN drives each.
bool validLevel(uint32_t level, uint32_t perSpan, uint32_t spans);
// Whether a drive is a member of an array or a spare.
bool driveInConfiguration(const Controller& c, uint32_t deviceId);
// Whether a new device may not take ID: a drive or an enclosure has it, or a row or a spare of
// any configuration the controller keeps (its own, a split mirror's, a foreign one) names it.
bool deviceIdTaken(const Controller& c, uint32_t id);
// DEVICEID (0xFFFF: none) takes row ROW of A, which no longer waits for the drive of its slot.
void fillRow(ConfigArray& a, size_t row, uint32_t deviceId);
// The member DEVICEID leaves each of its rows, which are missing from now on; its slot
// ENCLOSUREID:SLOT is remembered with them.
void vacateMemberRows(Controller& c, uint32_t deviceId, uint32_t enclosureId, uint32_t slot);
// Whether one logical drive may hold DRIVES together under the controller's drive-mix defaults.
bool driveMixAllowed(const Controller& c, const std::vector<const Drive*>& drives);
// Whether D may take a row of A: its kind may serve beside the drives still in A and it has their
// sector size (else Unsuitable), and it holds a row (else TooSmall).
enum class RowFit { Fits, Unsuitable, TooSmall };
RowFit rowFitOf(const Controller& c, const ConfigArray& a, const Drive& d);

// A logical drive of LEVEL (0, 1, 5, 6, 10, 50, 60, 17) on SPANS new arrays of DRIVESPERSPAN free
// drives each, using PERCENT of each array from its start. Its target id is the lowest free one.
bool addLogicalDrive(Controller& c, uint32_t level, uint32_t drivesPerSpan, uint32_t spans, uint32_t percent,
                     std::string& error);
// An SSD caching volume of LEVEL on DRIVES free drives (made solid-state), caching the logical
// drives with the target ids TARGETS.
bool addSscd(Controller& c, uint32_t level, uint32_t drives, const std::vector<uint32_t>& targets, std::string& error);
// A background operation of KIND ("ld-check", "ld-bgi", "ld-init", "ld-recon", "ld-erase",
// "ld-erase-deletevd") running on the logical drive with TARGETID, PROGRESS of 0xFFFF done,
// started at the clock's current second. It runs only where ldOperationCanRun lets it.
bool startLdOperation(Controller& c, const std::string& kind, uint32_t targetId, uint32_t progress, uint64_t now,
                      std::string& error);
// A free drive as a spare: global, or dedicated to the arrays of logical drive LDINDEX.
bool addSpare(Controller& c, bool dedicated, uint32_t ldIndex, bool revertible, bool affinity, std::string& error);
// The next N free drives carry a foreign configuration: one logical drive over all of them.
bool markForeign(Controller& c, uint32_t n, std::string& error);
// C, made by hand, goes on as its firmware would carry it on once up: each drive in the rebuild
// state rebuilds its rows, each drive in the copyback state takes the data of the first online
// member it can hold, and a usable spare takes each row that is lost (unless automatic rebuild is
// disabled), on the clock of a new host. False with ERROR ("drives[I].state: why") where a drive's
// state has no operation the firmware could run: a rebuild whose logical drive is offline, a
// copyback with no member to copy.
bool carryOn(Controller& c, std::string& error);
// Logical drive LDINDEX loses the first member of its first array: the drive is pulled and the
// logical drive takes the state that loss gives it; a spare that may serve the array takes the
// row and rebuilds it, unless automatic rebuild is disabled.
bool pullMember(Controller& c, uint32_t ldIndex, std::string& error);

} // namespace emu

#endif
