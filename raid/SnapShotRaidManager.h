/*
 * Keeps one Adapter as its snapshot. getAdapter builds it through RmData on first use and then
 * hands out the same object. refresh deletes it, has RmData reset its drive cache and builds a new
 * one, and the destructor deletes it too. The inline operations answer without reaching the
 * firmware: a null pointer, -1, or 0 from the uint8_t predicates, leaving their output arguments
 * untouched.
 */
#ifndef NORVCLI_RAID_SNAPSHOTRAIDMANAGER_H
#define NORVCLI_RAID_SNAPSHOTRAIDMANAGER_H

// The RAID manager over a snapshot of the firmware's state, rebuilt by refresh. The adapter side
// is in place; the configuration operations answer failure until the configuration side of the
// model is built.

#include "RaidManager.h"

class SnapShotRaidManager : public RaidManager {
public:
    SnapShotRaidManager(Controller* controller, RmData* data);
    ~SnapShotRaidManager() override;

    // Null means no drive matches; callers get no other answer from these two.
    PhysicalDevice* findPhysicalDevice(EnclSlotId*) override { return nullptr; }
    PhysicalDevice* findPhysicalDeviceById(uint16_t) override { return nullptr; }
    int getOnlyEnclosureId(uint16_t*) override { return -1; }
    // Only the adapter build's status is returned; the result of the drive-cache reset is ignored.
    int refresh() override;
    int getConfig(RmCfg**) override { return -1; }
    // Returns the cached adapter when present. With RmDataTgo a failed build leaves adapter_ null
    // and *out unset, so the next call tries again.
    int getAdapter(Adapter** out) override;
    int getDiskGroups(ArrayList<DiskGroup*>**) override { return -1; }
    int findVirtualDisk(VdId*, VirtualDisk**) override { return -1; }
    int deleteVirtualDisk(VdId*, uint8_t, uint8_t) override { return -1; }
    int getVdCount(uint8_t*) override { return -1; }
    int getVirtualDisks(ArrayList<VirtualDisk*>**) override { return -1; }
    int getArrays(ArrayList<Array*>**) override { return -1; }
    int getSpares(ArrayList<Spare*>**) override { return -1; }
    int getPhysicalDrives(PdList**) override { return -1; }
    int getUnconfiguredDrives(PdList**) override { return -1; }
    int getJbodDrives(PdList**) override { return -1; }
    int getSortedDrives(PdList**, uint8_t) override { return -1; }
    int getDriveCount(uint16_t*) override { return -1; }
    int canReplaceDrive(PhysicalDevice*, PhysicalDevice*, uint8_t*) override { return -1; }
    int spinUpDrives(SpanDriveLists*, uint32_t*, uint32_t*) override { return -1; }
    int getEnclosureCount(int*) override { return -1; }
    int getEnclosureDeviceId(int, uint16_t*) override { return -1; }
    int getEnclosureField(uint16_t, uint8_t*) override { return -1; }
    int clearConfiguration(uint8_t) override { return -1; }
    int saveConfiguration(const string&) override { return -1; }
    int restoreConfiguration(const string&) override { return -1; }
    int addVdFromRequest(void*) override { return -1; }
    int addSpannedVd(PhysicalDevice*, SpanDriveLists*, void*) override { return -1; }
    int createVirtualDisk(VirtualDisk**, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) override { return -1; }
    // Even the count answers -1 here rather than zero foreign configurations.
    int getForeignConfigCount() override { return -1; }
    int getForeignConfig(RmCfg**, uint8_t, uint8_t) override { return -1; }
    int importForeignConfig(uint8_t) override { return -1; }
    int clearForeignConfig(uint8_t) override { return -1; }
    int getConflictingForeignDrives(PdList*) override { return -1; }
    int canCreateVdOnDrives(uint8_t*, uint8_t*) override { return -1; }
    int canCreateVdOnDiskGroup(DiskGroup*, uint8_t*) override { return -1; }
    int addVdOnDrives(UnConfiguredVd*) override { return -1; }
    int addVdOnFreeSpace(UnCfgdVdOnFreeSpOnPd*) override { return -1; }
    int isDriveAvailable(PhysicalDevice*, uint8_t*) override { return -1; }
    int isDriveUsableAsSpareForArray(PhysicalDevice*, Array*, uint8_t*) override { return -1; }
    int isSpareUsableForArray(Spare*, Array*, uint8_t*) override { return -1; }
    // 0 here means the mix is not allowed; isDriveMixAllowedWithList, isVdPresent and
    // checkVdsReadable likewise answer no.
    uint8_t isDriveMixAllowed(PhysicalDevice*, PhysicalDevice*) override { return 0; }
    uint8_t isDriveMixAllowedWithList(PhysicalDevice*, PdList*) override { return 0; }
    int getForeignLockedDriveCount(uint16_t*) override { return -1; }
    int getEkmAttentionDriveCount(uint16_t*) override { return -1; }
    int checkSpans(SpanDriveLists*, DiskGroup**) override { return -1; }
    int getLastFirmwareStatus() override;
    int sendLdGroupF03(int32_t, void*, int32_t) override { return -1; }
    int readLdGroupF08(uint8_t, void**) override { return -1; }
    int sendLdGroupF09(uint8_t, void*) override { return -1; }
    int readLdGroupF0A(void**) override { return -1; }
    int getReservedTargetIds(void**) override { return -1; }
    uint8_t isVdPresent(uint8_t, uint8_t) override { return 0; }
    int sortVirtualDisks(ArrayList<VirtualDisk*>*) override { return -1; }
    int loadConfigFromBuffer(uint8_t*) override { return -1; }
    int getVdDrives(PdList*, uint8_t) override { return -1; }
    int getSscdCount(uint8_t*) override { return -1; }
    int getSscdCacheMode(uint8_t*) override { return -1; }
    int getCacheAssociations(void**, uint8_t) override { return -1; }
    int setCacheAssociation(uint8_t, uint8_t) override { return -1; }
    int isVdCached(uint8_t, uint8_t*) override { return -1; }
    uint8_t checkVdsReadable() override { return 0; }

private:
    // Deletes the adapter and nulls the pointer, so a later getAdapter builds anew and a second
    // drop deletes nothing.
    void dropSnapshot();

    // Owned here: the pointer getAdapter hands out is deleted by the next refresh or by
    // destruction, so callers must not keep it across either.
    Adapter* adapter_;
};

#endif
