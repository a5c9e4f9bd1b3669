#ifndef NORVCLI_CPMGMT_CMDPRO_DRIVEREPORT_H
#define NORVCLI_CPMGMT_CMDPRO_DRIVEREPORT_H

// What the drive commands share: the adapter number of a context, the RAID manager (with its
// message when there is none), the full report of one drive, and the resolution of the
// placeholder enclosure of a typed drive.

#include <stdint.h>

class Adapter;
class CpController;
class EnclSlotId;
class PhysicalDevice;
class RaidManager;

uint8_t adapterNumberOf(CpController* context);
// The context's RAID manager; null after message 0x30021 with ADAPTER.
RaidManager* raidManagerOf(CpController* context, uint8_t adapter);
// A processor's own refresh of MANAGER, which it then works from: 0, or after message 0x30022 for
// ADAPTER the status of the refresh or of the first read it passed over (a drive list, a drive's
// record, the configuration). The command context's refresh may pass them over; a processor's may
// not, as nothing reads them again after it.
int refreshModel(RaidManager* manager, uint8_t adapter);
// The first half of refreshModel: 0, or after message 0x30022 the status of a refresh that could
// not be made at all; what it passed over is for passedOverByRefresh to tell.
int refreshPassingOver(RaidManager* manager, uint8_t adapter);
// The second half of refreshModel, for a processor that reads again first what its own messages
// name: 0, or after message 0x30022 the status of the first read MANAGER's last refresh passed over.
int passedOverByRefresh(RaidManager* manager, uint8_t adapter);
// The context's adapter (and, when MANAGER is given, its RAID manager); null after message
// 0x30021 or 0x30023 with ADAPTER.
Adapter* adapterOf(CpController* context, uint8_t adapter, RaidManager** manager = nullptr);
// The identification, state-and-size and security-and-link texts of DRIVE: 0. When the drive's
// record cannot be read nothing of it is printed but message 0x33006 naming the drive as the
// drive list gives it, on ADAPTER, and the answer is the read's status. A drive that is not there
// keeps its empty texts and is no failure, unless the drive list placed it (LISTED): the list says
// it is there, so the firmware's no-device answer is a read that failed.
int printDriveReport(PhysicalDevice* drive, uint8_t adapter, bool listed = false);
// Reads DRIVE's record once, before anything of it is printed or compared: 0 or its status.
int readDriveRecord(PhysicalDevice* drive);
// The configuration the drive reports place their drives in, read again when the refresh before
// the command could not read it: 0, or the status of the read. Nothing is printed: a report reads
// it before its drives and, when it failed, names it with message 0x35021 after them (their
// drive-group positions and spare lines are missing).
int readConfiguration(RaidManager* manager);
// Message 0x33006 for DRIVE, located by its drive-list entry, which needs no record.
void printDriveUnreadable(PhysicalDevice* drive, uint8_t adapter);
// Replaces the placeholder 0xCCCC by the controller's only enclosure (0xFFFF when it has none).
// 0; 1 several enclosures, 2 an enclosure and directly attached drives (each after its
// message); -1 without a RAID manager or when the enclosures cannot be counted.
int resolveEnclosureId(CpController* context, uint16_t* enclosureId);
// The drive at ENCLOSURE and SLOT into *DRIVE, null where the firmware lists none there: 0, or after
// a line naming the drives that could not be read to tell, the read's status (-1 when it gave
// none). A failed read is no absence: the caller's not-found message is for a drive not there.
int lookUpDrive(RaidManager* manager, uint8_t adapter, uint16_t enclosure, uint8_t slot, PhysicalDevice** drive);
// lookUpDrive for a command that then judges the drive by its record (its state, kind or sector
// size): the record of the drive found is read first. One that cannot be read is named (message
// 0x33006) and its read's status is the answer (its firmware status where it had one), so that the
// drive is not taken for one without what the command needs.
int lookUpReadDrive(RaidManager* manager, uint8_t adapter, uint16_t enclosure, uint8_t slot, PhysicalDevice** drive);
// The drive TYPED names, its enclosure resolved into *ENCLOSURE. Null with *STATUS the resolution's
// status when that failed or the drive list's (lookUpDrive), or -1 after message 0x33005 when no
// such drive is found.
PhysicalDevice* findTypedDrive(CpController* context, RaidManager* manager, uint8_t adapter, const EnclSlotId* typed,
                               uint16_t* enclosure, int* status);

#endif
