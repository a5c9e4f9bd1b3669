#ifndef NORVCLI_RAID_RMDATATGO_H
#define NORVCLI_RAID_RMDATATGO_H

// The RAID manager's data over the controller firmware: the drive cache, the firmware lists
// (through the controller's TgoData cache) and the configuration blob parsed into elements.

#include "raid/manager/RaidManager.h"

#include <map>

class Array;
class DiskGroup;
class Spare;
class TgoData;

class RmDataTgo : public RmData {
public:
    explicit RmDataTgo(Controller* controller);
    // The controller's list cache and every cached drive go with it.
    ~RmDataTgo() override;

    // The creator registered in the RAID-data factory: always a new object for the controller.
    static RmData* create(Controller* controller);

    int getAdapter(Adapter** out) override;
    int resetPdCache() override;

    PhysicalDevice* findPhysicalDevice(EnclSlotId* address) override;
    int lookUpPhysicalDevice(EnclSlotId* address, PhysicalDevice** out) override;
    PhysicalDevice* findPhysicalDeviceById(uint16_t deviceId) override;
    int getDriveCount(uint16_t* out) override;
    int getForeignLockedDriveCount(uint16_t* out) override;
    int getEkmAttentionDriveCount(uint16_t* out) override;
    int findVirtualDisk(VdId* id, VirtualDisk** out) override;
    int resolveVdId(VdId* id, VirtualDisk* found, uint8_t fill) override;
    int getVdCount(uint8_t* out) override;
    int spinUpDrives(SpanDriveLists* spans, uint32_t* sent, uint32_t* found) override;
    int getPhysicalDrives(PdList** out) override;
    int getUnconfiguredDrives(PdList** out) override;
    int getJbodDrives(PdList** out) override;
    int getEnclosureCount(int* out) override;
    int getEnclosureDeviceId(int index, uint16_t* out) override;
    int getEnclosureField(uint16_t enclosureDeviceId, uint8_t* out) override;
    int getConfig(RmCfg** out) override;
    int createVirtualDisk(VirtualDisk** out, uint8_t p1, uint8_t p2, uint8_t p3, uint8_t p4, uint8_t p5) override;
    int isNewVdAllowed(uint8_t* out) override {
        *out = 1;
        return 0;
    }
    int isNewVdOnDiskGroupAllowed(DiskGroup*, uint8_t* out) override {
        *out = 1;
        return 0;
    }
    int addVdOnDrives(UnConfiguredVd* vd) override;
    int addVdOnFreeSpace(UnCfgdVdOnFreeSpOnPd* vd) override;
    uint8_t isVdPresent(uint8_t targetId, uint8_t reread) override;
    int findVd(uint8_t targetId, uint8_t reread, uint8_t* present) override;
    int sortVirtualDisks(ArrayList<VirtualDisk*>* list) override;
    int parseConfig(uint8_t* blob, uint32_t length, RmCfg** out) override;
    int getVdDrives(PdList* drives, uint8_t targetId) override;
    // Removing configuration: the operating system is told first, then the firmware.
    int deleteVirtualDisk(VdId* id, uint8_t keepExposed, uint8_t force, int ldState) override;
    int clearConfiguration(uint8_t force) override;
    int addVdFromRequest(DriveListLdParams* request) override;
    int addSpannedVd(VirtualDisk* vd, SpanDriveLists* spans, SpannedLdParams* request) override;
    int sendLdGroupF03(uint8_t target, void* buffer, int32_t length) override;
    int readLdGroupF08(uint8_t target, void** out) override;
    int sendLdGroupF09(uint8_t target, void* buffer) override;
    int readLdGroupF0A(void** out) override;
    int getSscdCount(uint8_t* out) override;
    int getSscdCacheMode(uint8_t* out) override;
    int getCacheAssociations(void** out, uint8_t selector) override;
    int setCacheAssociation(uint8_t targetId, uint8_t associate) override;
    int isVdCached(uint8_t targetId, uint8_t* out) override;
    uint8_t checkVdsReadable() override;
    int scanForeignConfigs() override;
    int getForeignConfig(RmCfg** out, uint8_t index, uint8_t preview) override;
    int importForeignConfig(uint8_t index) override;
    int clearForeignConfig(uint8_t index) override;
    int getConflictingForeignDrives(PdList* drives) override;
    int saveConfiguration(const char* fileName) override;
    int restoreConfiguration(const char* fileName) override;
    const char* getFailedStep() const override { return failedStep_; }
    void forgetFailedStep() override { failedStep_ = nullptr; }
    // STEP as the one the restore or creation under way stopped at.
    void noteFailedStep(const char* step) { failedStep_ = step; }

    // Every entry of the firmware drive list (disks and tapes only with DISKSONLY): new elements
    // the caller owns, or with CACHED the cache's own elements in a list the caller owns.
    int getAllDrives(PdList** out, bool disksOnly = false, bool cached = false);
    // The parser with the foreign marking: drive entries give their drives a configuration
    // state, and those listed with sequence number 0 are marked outdated.
    int parseBlob(uint8_t* blob, uint32_t length, uint8_t foreign, RmCfg** out);

    // The pieces of a new logical drive's configuration blob. The builders hand the blob out as
    // soon as it exists (new[]; the caller deletes it on success and on failure); it holds only
    // the new logical drive and its arrays.
    int findFreeTargetId(uint8_t* out);
    // The target ids the firmware keeps for itself (new[], the caller deletes it): count at +4,
    // one byte per target id from +11.
    int getReservedTargetIds(void** out) override;
    uint8_t isTargetIdInConfig(uint8_t targetId, uint8_t reread);
    uint8_t isTargetIdReserved(uint8_t targetId);
    int buildCachePolicy(UnConfiguredVd* vd, uint8_t* out);
    int buildFreeSpaceConfig(UnCfgdVdOnFreeSpOnPd* vd, uint8_t** out);
    int buildNewDrivesConfig(UnConfiguredVd* vd, uint8_t** out);

private:
    const char* failedStep_ = nullptr;
    RmDataTgo(const RmDataTgo&);
    RmDataTgo& operator=(const RmDataTgo&);

    PhysicalDevice* makePhysicalDevice(uint8_t enclosureIndex, uint8_t slot, uint16_t deviceId, uint16_t enclosureId);
    PhysicalDevice* cacheDrive(PhysicalDevice* drive);
    // The cached drive made for DEVICEID, found without reading any drive's record; null when
    // none is cached.
    PhysicalDevice* cachedDrive(uint16_t deviceId) const;
    void indexDrive(PhysicalDevice* drive);
    void dropDriveCache();
    int countDrives(bool ekm, uint16_t* out);
    // Reads the information record of every listed logical drive: how many are SSD caching
    // volumes, and how many of those write back.
    int countSscds(uint8_t* sscds, uint8_t* writeBack);
    int loadEnclosures();

    TgoData* tgoData_;
    PdList* driveCache_;
    // The cache by device id: a large host looks drives up by id for every member, spare and
    // list entry, and a scan of the whole cache for each grows with the square of the drives.
    // The first element made for an id answers for it.
    std::map<uint16_t, PhysicalDevice*> driveIndex_;
    uint8_t* enclosureList_;
};

// The blob's sections, once its header and records have been checked against LENGTH: what the
// parser walks can never reach past the buffer, and no count can outrun its counter.
struct BlobLayout {
    uint32_t arrays, lds, spares;
    const uint8_t* arrayRecords;
    uint8_t* ldRecords;
    const uint8_t* spareRecords;
};
// False when BLOB's counts, record sizes, drive counts, span depths or spare array counts do not
// fit the LENGTH bytes it has.
bool checkBlob(uint8_t* blob, uint32_t length, BlobLayout* layout);
// Whether an array record of a checked blob lists the drive.
bool blobUsesDrive(const uint8_t* blob, uint16_t deviceId);

// The logical-drive list entry of TARGETID (found by its id, not by its place in the list); null
// when the list has none.
const uint8_t* ldListEntry(const uint8_t* list, uint8_t targetId);

#endif
