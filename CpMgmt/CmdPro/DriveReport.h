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
// The context's adapter (and, when MANAGER is given, its RAID manager); null after message
// 0x30021 or 0x30023 with ADAPTER.
Adapter* adapterOf(CpController* context, uint8_t adapter, RaidManager** manager = nullptr);
// The identification, state-and-size and security-and-link texts of DRIVE.
void printDriveReport(PhysicalDevice* drive);
// Replaces the placeholder 0xCCCC by the controller's only enclosure (0xFFFF when it has none).
// 0; 1 several enclosures, 2 an enclosure and directly attached drives (each after its
// message); -1 without a RAID manager or when the enclosures cannot be counted.
int resolveEnclosureId(CpController* context, uint16_t* enclosureId);
// The drive TYPED names, its enclosure resolved into *ENCLOSURE. Null with *STATUS the resolution's
// status when that failed, or -1 after message 0x33005 when no such drive is found.
PhysicalDevice* findTypedDrive(CpController* context, RaidManager* manager, uint8_t adapter,
                               const EnclSlotId* typed, uint16_t* enclosure, int* status);

#endif
