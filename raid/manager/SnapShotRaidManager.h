#ifndef NORVCLI_RAID_SNAPSHOTRAIDMANAGER_H
#define NORVCLI_RAID_SNAPSHOTRAIDMANAGER_H

// The RAID manager over a snapshot of the firmware's state, rebuilt by refresh: the adapter, the
// configuration with its elements, the unconfigured and JBOD drives and one merged list of every
// drive it knows. Lookups answer from the snapshot first and fall back to the firmware data.
// Deletion, clear, creation, save, restore and the foreign configurations pass straight to the
// firmware data.

#include "raid/manager/RaidManager.h"

class DriveMixPolicy;

class SnapShotRaidManager : public RaidManager {
public:
    SnapShotRaidManager(Controller* controller, RmData* data);
    ~SnapShotRaidManager() override;

    PhysicalDevice* findPhysicalDevice(EnclSlotId* id) override;
    int lookUpPhysicalDevice(EnclSlotId* id, PhysicalDevice** out) override;
    PhysicalDevice* findPhysicalDeviceById(uint16_t deviceId) override;
    int getOnlyEnclosureId(uint16_t* out) override;
    int refresh() override;
    int refreshFailure() override;
    int getConfig(RmCfg** out) override;
    int getAdapter(Adapter** out) override;
    int getDiskGroups(ArrayList<DiskGroup*>** out) override;
    int findVirtualDisk(VdId* id, VirtualDisk** out) override;
    // The snapshot keeps the deleted drive until the next refresh.
    int deleteVirtualDisk(VdId* id, uint8_t keepExposed, uint8_t flag) override;
    int getVdCount(uint8_t* out) override { return getData()->getVdCount(out); }
    int getVirtualDisks(ArrayList<VirtualDisk*>** out) override;
    int getArrays(ArrayList<Array*>** out) override;
    int getSpares(ArrayList<Spare*>** out) override;
    int getPhysicalDrives(PdList** out) override;
    int getUnconfiguredDrives(PdList** out) override;
    int getJbodDrives(PdList** out) override;
    int getSortedDrives(PdList** out, uint8_t sataOnly, UnreadDrives* unread = nullptr) override;
    int getDriveCount(uint16_t* out) override { return getData()->getDriveCount(out); }
    int canReplaceDrive(PhysicalDevice* member, PhysicalDevice* candidate, uint8_t* out) override;
    int spinUpDrives(SpanDriveLists* spans, uint32_t* sent, uint32_t* found) override {
        return getData()->spinUpDrives(spans, sent, found);
    }
    int getEnclosureCount(int* out) override { return getData()->getEnclosureCount(out); }
    int getEnclosureDeviceId(int index, uint16_t* out) override { return getData()->getEnclosureDeviceId(index, out); }
    int getEnclosureField(uint16_t id, uint8_t* out) override { return getData()->getEnclosureField(id, out); }
    int clearConfiguration(uint8_t force) override { return getData()->clearConfiguration(force); }
    int saveConfiguration(const string& fileName) override { return getData()->saveConfiguration(fileName.c_str()); }
    int restoreConfiguration(const string& fileName) override {
        return getData()->restoreConfiguration(fileName.c_str());
    }
    const char* getFailedStep() override { return getData()->getFailedStep(); }
    void forgetFailedStep() override { getData()->forgetFailedStep(); }
    int addVdFromRequest(DriveListLdParams* request) override { return getData()->addVdFromRequest(request); }
    int addSpannedVd(VirtualDisk* vd, SpanDriveLists* spans, SpannedLdParams* request) override {
        return getData()->addSpannedVd(vd, spans, request);
    }
    int createVirtualDisk(VirtualDisk** out, uint8_t p1, uint8_t p2, uint8_t p3, uint8_t p4, uint8_t p5) override {
        return getData()->createVirtualDisk(out, p1, p2, p3, p4, p5);
    }
    int getForeignConfigCount() override { return getData()->scanForeignConfigs(); }
    int getForeignConfig(RmCfg** out, uint8_t index, uint8_t preview) override {
        return getData()->getForeignConfig(out, index, preview);
    }
    int importForeignConfig(uint8_t index) override { return getData()->importForeignConfig(index); }
    int clearForeignConfig(uint8_t index) override { return getData()->clearForeignConfig(index); }
    int getConflictingForeignDrives(PdList* drives) override { return getData()->getConflictingForeignDrives(drives); }
    int canCreateVdOnDrives(uint8_t* out, uint8_t* someDriveNotPiEligible) override;
    int canCreateVdOnDiskGroup(DiskGroup* group, uint8_t* out) override;
    int addVdOnDrives(UnConfiguredVd* vd) override { return getData()->addVdOnDrives(vd); }
    int addVdOnFreeSpace(UnCfgdVdOnFreeSpOnPd* vd) override { return getData()->addVdOnFreeSpace(vd); }
    int isDriveAvailable(PhysicalDevice* drive, uint8_t* out) override;
    int isDriveUsableAsSpareForArray(PhysicalDevice* drive, Array* array, uint8_t* out) override;
    int isSpareUsableForArray(Spare* spare, Array* array, uint8_t* out) override;
    uint8_t isDriveMixAllowed(PhysicalDevice* a, PhysicalDevice* b) override;
    uint8_t isDriveMixAllowedWithList(PhysicalDevice* drive, PdList* drives) override;
    int getForeignLockedDriveCount(uint16_t* out) override { return getData()->getForeignLockedDriveCount(out); }
    int getEkmAttentionDriveCount(uint16_t* out) override { return getData()->getEkmAttentionDriveCount(out); }
    int checkSpans(SpanDriveLists* spans, DiskGroup** out) override;
    int getLastFirmwareStatus() override;
    int sendLdGroupF03(uint8_t target, void* buffer, int32_t length) override {
        return getData()->sendLdGroupF03(target, buffer, length);
    }
    int readLdGroupF08(uint8_t target, void** out) override { return getData()->readLdGroupF08(target, out); }
    int sendLdGroupF09(uint8_t target, void* buffer) override { return getData()->sendLdGroupF09(target, buffer); }
    int readLdGroupF0A(void** out) override { return getData()->readLdGroupF0A(out); }
    int getReservedTargetIds(void** out) override { return getData()->getReservedTargetIds(out); }
    uint8_t isVdPresent(uint8_t targetId, uint8_t reread) override { return getData()->isVdPresent(targetId, reread); }
    int findVd(uint8_t targetId, uint8_t reread, uint8_t* present) override {
        return getData()->findVd(targetId, reread, present);
    }
    int sortVirtualDisks(ArrayList<VirtualDisk*>* list) override { return getData()->sortVirtualDisks(list); }
    // Parses a blob of LENGTH bytes into the cached configuration.
    int loadConfigFromBuffer(uint8_t* blob) override;
    int loadConfigFromBuffer(uint8_t* blob, uint32_t length);
    int parseConfigBuffer(uint8_t* blob, uint32_t length, RmCfg** out) override {
        return getData()->parseConfig(blob, length, out);
    }
    RmCfg* exchangeConfig(RmCfg* config) override;
    int getVdDrives(PdList* drives, uint8_t targetId) override { return getData()->getVdDrives(drives, targetId); }
    int getSscdCount(uint8_t* out) override { return getData()->getSscdCount(out); }
    int getSscdCacheMode(uint8_t* out) override { return getData()->getSscdCacheMode(out); }
    int getCacheAssociations(void** out, uint8_t selector) override {
        return getData()->getCacheAssociations(out, selector);
    }
    int setCacheAssociation(uint8_t targetId, uint8_t associate) override {
        return getData()->setCacheAssociation(targetId, associate);
    }
    int isVdCached(uint8_t targetId, uint8_t* out) override { return getData()->isVdCached(targetId, out); }
    uint8_t checkVdsReadable() override { return getData()->checkVdsReadable(); }

private:
    void dropSnapshot();
    // The status of the read that left the snapshot without a configuration (-1 when none
    // failed), its firmware status made the run's last again.
    int configFailure();
    // Whether the firmware holds as many virtual disks as the adapter allows.
    int vdLimitReached(bool* full);

    DriveMixPolicy* driveMixPolicy_;
    Adapter* adapter_;
    PdList* knownDrives_;
    RmCfg* config_;
    PdList* unconfiguredDrives_;
    PdList* jbodDrives_;
    PdList* physicalDrives_; // every listed disk and tape, whatever its state
    // Why the snapshot holds no configuration: the status of the refresh's read that failed (the
    // configuration's, or the drive list's before it), -1 when none was made. The refresh goes on
    // past it; a getter that needs the configuration ends with it.
    int configStatus_;
    uint32_t configLastStatus_; // the driver's last status as that read left it
    uint32_t refreshRefusal_;   // the last status of the refresh's first refused read, 0 when none
    // Never read: the count is asked of the firmware each time, an import or a clear changes it.
    [[maybe_unused]] int32_t foreignConfigCount_;
};

#endif
