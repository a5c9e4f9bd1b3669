#ifndef NORVCLI_RAID_RAIDMANAGER_H
#define NORVCLI_RAID_RAIDMANAGER_H

// The one way into a controller's RAID configuration: one manager per controller, kept in a
// process-wide registry of at most 32 until the dispatcher finishes (releaseAll). Elements handed
// out belong to the manager's snapshot and stay valid until its next refresh or its release.

#include "raid/manager/RaidElement.h"

#include <stdint.h>

class Adapter;
class Array;
class DiskGroup;
struct DriveListLdParams;
struct SpannedLdParams;
class EnclSlotId;
class PhysicalDevice;
class Span;
class Spare;
class UnCfgdVdOnFreeSpOnPd;
class UnConfiguredVd;
class VirtualDisk;

// A change the firmware made whose operating-system step (exposing or hiding a logical drive)
// failed: the controller holds the new configuration, the operating system does not know it yet.
const int kOsStepFailed = -2;
// Why a configuration file was refused before the controller was asked to take it.
const int kCfgFileUnreadable = -3;       // it cannot be opened or read whole
const int kCfgFileNotConfiguration = -4; // its length, header or structure name is not a saved configuration's
const int kCfgFileDamaged = -5;          // its checksum or its records do not hold
const int kCfgFileDriveMissing = -6;     // a drive it names is not present
const int kCfgFileUnwritable = -7;       // a configuration being saved: it cannot be created or written whole

typedef ArrayList<PhysicalDevice*> PdList;
typedef ArrayList<ArrayList<PhysicalDevice*>*> SpanDriveLists;

// A read getSortedDrives could not make, which hands out no list either: its status alone could
// not be told from the 12 of no drive qualifying. DRIVE is the drive whose record it was; null for
// the drive list or the configuration.
struct UnreadDrives {
    bool failed = false;
    PhysicalDevice* drive = nullptr;
};
class RmCfg;

// One configuration as read from the firmware. Owns its arrays, disk groups and virtual disks;
// the spares list is owned but its Spare objects are not (each holds a drive of the drive cache).
class RmCfg {
public:
    RmCfg();
    virtual ~RmCfg();

    ArrayList<DiskGroup*>* getDiskGroups() const { return diskGroups_; }
    ArrayList<Array*>* getArrays() const { return arrays_; }
    ArrayList<VirtualDisk*>* getVirtualDisks() const { return virtualDisks_; }
    ArrayList<Spare*>* getSpares() const { return spares_; }
    uint8_t* getRawConfig() const { return rawConfig_; }
    uint8_t isForeign() const { return foreign_; }

    // Each stores its argument; an earlier value is not released.
    int setDiskGroups(ArrayList<DiskGroup*>* list) {
        diskGroups_ = list;
        return 0;
    }
    int setArrays(ArrayList<Array*>* list) {
        arrays_ = list;
        return 0;
    }
    int setVirtualDisks(ArrayList<VirtualDisk*>* list) {
        virtualDisks_ = list;
        return 0;
    }
    int setSpares(ArrayList<Spare*>* list) {
        spares_ = list;
        return 0;
    }
    int setRawConfig(uint8_t* blob) {
        rawConfig_ = blob;
        return 0;
    }
    int setForeign(uint8_t foreign) {
        foreign_ = foreign;
        return 0;
    }
    int addVirtualDisk(VirtualDisk* vd);
    int addArray(Array* array);

private:
    RmCfg(const RmCfg&);
    RmCfg& operator=(const RmCfg&);

    ArrayList<DiskGroup*>* diskGroups_;
    ArrayList<Array*>* arrays_;
    ArrayList<VirtualDisk*>* virtualDisks_;
    ArrayList<Spare*>* spares_;
    uint8_t* rawConfig_;
    uint8_t foreign_;
};

// The firmware side a manager works through; RmDataTgo implements it over the firmware.
class RmData {
public:
    explicit RmData(Controller* controller);
    virtual ~RmData() {}

    Controller* getController() const { return controller_; }
    ControllerId* getControllerId() const { return controllerId_; }

    // A new adapter element over a new data object; -1 when none could be made.
    virtual int getAdapter(Adapter** out) = 0;
    // Drops every cached firmware list and drive element before the snapshot is rebuilt.
    virtual int resetPdCache() = 0;

    // The configuration side. Drives handed out belong to the drive cache (valid until the next
    // resetPdCache); lists are new and the caller's; a configuration is new and the caller's.
    virtual PhysicalDevice* findPhysicalDevice(EnclSlotId* address) = 0;
    // The drive at ADDRESS into *OUT, null where the firmware lists none: 0, or the status of the
    // drive list or record read that could not tell (a failed read is no absence).
    virtual int lookUpPhysicalDevice(EnclSlotId* address, PhysicalDevice** out) = 0;
    virtual PhysicalDevice* findPhysicalDeviceById(uint16_t deviceId) = 0;
    virtual int getDriveCount(uint16_t* out) = 0;
    virtual int getForeignLockedDriveCount(uint16_t* out) = 0;
    virtual int getEkmAttentionDriveCount(uint16_t* out) = 0;
    virtual int findVirtualDisk(VdId* id, VirtualDisk** out) = 0;
    virtual int resolveVdId(VdId* id, VirtualDisk* found, uint8_t fill) = 0;
    virtual int getVdCount(uint8_t* out) = 0;
    virtual int spinUpDrives(SpanDriveLists* spans, uint32_t* sent, uint32_t* found) = 0;
    virtual int getPhysicalDrives(PdList** out) = 0;
    virtual int getUnconfiguredDrives(PdList** out) = 0;
    virtual int getJbodDrives(PdList** out) = 0;
    virtual int getEnclosureCount(int* out) = 0;
    virtual int getEnclosureDeviceId(int index, uint16_t* out) = 0;
    virtual int getEnclosureField(uint16_t enclosureDeviceId, uint8_t* out) = 0;
    virtual int getConfig(RmCfg** out) = 0;
    virtual int createVirtualDisk(VirtualDisk** out, uint8_t p1, uint8_t p2, uint8_t p3, uint8_t p4, uint8_t p5) = 0;
    virtual int isNewVdAllowed(uint8_t* out) = 0;
    virtual int isNewVdOnDiskGroupAllowed(DiskGroup* group, uint8_t* out) = 0;
    // Validate the description, send the configuration that adds it and expose the new drive;
    // the description's vdId names it afterwards. kOsStepFailed when only the exposure failed.
    virtual int addVdOnDrives(UnConfiguredVd* vd) = 0;
    virtual int addVdOnFreeSpace(UnCfgdVdOnFreeSpOnPd* vd) = 0;
    virtual uint8_t isVdPresent(uint8_t targetId, uint8_t reread) = 0;
    // Whether a logical drive of the configuration has TARGETID, in *PRESENT: 0, or the status of
    // the configuration read that could not tell (a failed read is no absence).
    virtual int findVd(uint8_t targetId, uint8_t reread, uint8_t* present) = 0;
    virtual int sortVirtualDisks(ArrayList<VirtualDisk*>* list) = 0;
    // Parses a configuration blob of LENGTH bytes; counts and record sizes are checked against it.
    virtual int parseConfig(uint8_t* blob, uint32_t length, RmCfg** out) = 0;
    virtual int getVdDrives(PdList* drives, uint8_t targetId) = 0;
    // 0, the firmware status, or kOsStepFailed when the firmware changed but the operating system was not
    // told; -1 when the logical drive is not in the firmware's list.
    // LDSTATE: the drive's state as the snapshot holds it, or -1 when it has none.
    virtual int deleteVirtualDisk(VdId* id, uint8_t keepExposed, uint8_t force, int ldState) = 0;
    virtual int clearConfiguration(uint8_t force) = 0;
    // Foreign configurations: the count (-1 when the scan fails), one configuration or all (255)
    // as read or as after an import (null and 0 when it holds neither logical drives nor spares),
    // import (kOsStepFailed when only the operating system was not told) and clear.
    virtual int scanForeignConfigs() { return -1; }
    virtual int getForeignConfig(RmCfg**, uint8_t, uint8_t) { return -1; }
    virtual int importForeignConfig(uint8_t) { return -1; }
    virtual int clearForeignConfig(uint8_t) { return -1; }
    virtual int getConflictingForeignDrives(PdList*) { return -1; }
    // The configuration file: the blob and the controller properties behind a checked header.
    virtual int saveConfiguration(const char*) { return -1; }
    virtual int restoreConfiguration(const char*) { return -1; }
    // The step the last failed restore (once the file was read) or creation of a logical drive
    // stopped at, in words; null when it stopped before any of them.
    virtual const char* getFailedStep() const { return nullptr; }
    // Before a creation: no step of an earlier one is taken for its own.
    virtual void forgetFailedStep() {}

    // The firmware list cache's own creation paths: a logical drive on drives named by enclosure
    // and slot, or one spanning drive lists with the policies of the logical drive VD.
    virtual int addVdFromRequest(DriveListLdParams* request) = 0;
    virtual int addSpannedVd(VirtualDisk* vd, SpanDriveLists* spans, SpannedLdParams* request) = 0;
    // The logical-drive group commands 0x030F03, 08, 09 and 0A for TARGET. The reads hand out a
    // new[] buffer whose counts fit it; a sent buffer holds LENGTH bytes, and the buffer of
    // sendLdGroupF09 the 144 bytes the firmware answers into it.
    virtual int sendLdGroupF03(uint8_t target, void* buffer, int32_t length) = 0;
    virtual int readLdGroupF08(uint8_t target, void** out) = 0;
    virtual int sendLdGroupF09(uint8_t target, void* buffer) = 0;
    virtual int readLdGroupF0A(void** out) = 0;
    virtual int getReservedTargetIds(void** out) = 0;
    // The SSD caching volumes among the logical drives, and the cache mode: 0 none, 2 when one
    // writes back, else 1.
    virtual int getSscdCount(uint8_t* out) = 0;
    virtual int getSscdCacheMode(uint8_t* out) = 0;
    // The association list of SELECTOR (new[], the caller's; count at +4, target ids from +11);
    // selector 0 is the controller's whole list.
    virtual int getCacheAssociations(void** out, uint8_t selector) = 0;
    // Adds TARGETID to the list (ASSOCIATE 1) or takes it out (0); nothing is written when the
    // list already says so.
    virtual int setCacheAssociation(uint8_t targetId, uint8_t associate) = 0;
    virtual int isVdCached(uint8_t targetId, uint8_t* out) = 0;
    // 1 when the first block of some logical drive could not be read (or there is no manager).
    virtual uint8_t checkVdsReadable() = 0;

private:
    RmData(const RmData&);
    RmData& operator=(const RmData&);

    Controller* controller_;
    ControllerId* controllerId_;
};

typedef CBFunctor1wRet<Controller*, RmData*> RmDataCreator;

class RmDataFactory {
public:
    static RmDataFactory* getInstance();
    bool registerCreator(const RmDataCreator& creator);
    // The first data object a creator makes for the controller, in registration order.
    virtual RmData* create(Controller* controller);
    virtual ~RmDataFactory() {}

private:
    RmDataFactory() : creators_(4) {}
    ArrayList<RmDataCreator> creators_;
};

class RaidManager {
public:
    static const int kMaxManagers = 32;

    // The controller's manager (by identity of the Controller object), made on the first request;
    // null when the registry is full or no data object can be made.
    static RaidManager* getInstance(Controller* controller);
    // Deletes every manager; the dispatcher calls it when it has run every command context.
    static void releaseAll();

    RaidManager(Controller* controller, RmData* data) : controller_(controller), data_(data) {}

    Controller* getController() const { return controller_; }

    virtual PhysicalDevice* findPhysicalDevice(EnclSlotId* id) = 0;
    // As the data side's: 0 with the drive (or null), or the status of the read that could not tell.
    virtual int lookUpPhysicalDevice(EnclSlotId* id, PhysicalDevice** out) = 0;
    virtual PhysicalDevice* findPhysicalDeviceById(uint16_t deviceId) = 0;
    virtual int getOnlyEnclosureId(uint16_t* out) = 0;
    virtual int refresh() = 0;
    // What the last refresh passed over: 0 when it read every drive list, drive and the
    // configuration, else the status of the first read refused (-1 for a failed driver call),
    // which becomes the run's last status again.
    virtual int refreshFailure() = 0;
    virtual int getConfig(RmCfg** out) = 0;
    virtual int getAdapter(Adapter** out) = 0;
    virtual int getDiskGroups(ArrayList<DiskGroup*>** out) = 0;
    virtual int findVirtualDisk(VdId* id, VirtualDisk** out) = 0;
    virtual int deleteVirtualDisk(VdId* id, uint8_t keepExposed, uint8_t flag) = 0;
    virtual int getVdCount(uint8_t* out) = 0;
    virtual int getVirtualDisks(ArrayList<VirtualDisk*>** out) = 0;
    virtual int getArrays(ArrayList<Array*>** out) = 0;
    virtual int getSpares(ArrayList<Spare*>** out) = 0;
    virtual int getPhysicalDrives(PdList** out) = 0;
    virtual int getUnconfiguredDrives(PdList** out) = 0;
    virtual int getJbodDrives(PdList** out) = 0;
    virtual int getSortedDrives(PdList** out, uint8_t sataOnly, UnreadDrives* unread = nullptr) = 0;
    virtual int getDriveCount(uint16_t* out) = 0;
    virtual int canReplaceDrive(PhysicalDevice* member, PhysicalDevice* candidate, uint8_t* out) = 0;
    virtual int spinUpDrives(SpanDriveLists* spans, uint32_t* sent, uint32_t* found) = 0;
    virtual int getEnclosureCount(int* out) = 0;
    virtual int getEnclosureDeviceId(int index, uint16_t* out) = 0;
    virtual int getEnclosureField(uint16_t enclosureDeviceId, uint8_t* out) = 0;
    virtual int clearConfiguration(uint8_t force) = 0;
    virtual int saveConfiguration(const string& fileName) = 0;
    virtual int restoreConfiguration(const string& fileName) = 0;
    virtual const char* getFailedStep() = 0;
    virtual void forgetFailedStep() = 0;
    virtual int addVdFromRequest(DriveListLdParams* request) = 0;
    virtual int addSpannedVd(VirtualDisk* vd, SpanDriveLists* spans, SpannedLdParams* request) = 0;
    virtual int createVirtualDisk(VirtualDisk** out, uint8_t p1, uint8_t p2, uint8_t p3, uint8_t p4, uint8_t p5) = 0;
    virtual int getForeignConfigCount() = 0;
    virtual int getForeignConfig(RmCfg** out, uint8_t index, uint8_t preview) = 0;
    virtual int importForeignConfig(uint8_t index) = 0;
    virtual int clearForeignConfig(uint8_t index) = 0;
    virtual int getConflictingForeignDrives(PdList* drives) = 0;
    virtual int canCreateVdOnDrives(uint8_t* out, uint8_t* someDriveNotPiEligible) = 0;
    virtual int canCreateVdOnDiskGroup(DiskGroup* group, uint8_t* out) = 0;
    virtual int addVdOnDrives(UnConfiguredVd* vd) = 0;
    virtual int addVdOnFreeSpace(UnCfgdVdOnFreeSpOnPd* vd) = 0;
    virtual int isDriveAvailable(PhysicalDevice* drive, uint8_t* out) = 0;
    virtual int isDriveUsableAsSpareForArray(PhysicalDevice* drive, Array* array, uint8_t* out) = 0;
    virtual int isSpareUsableForArray(Spare* spare, Array* array, uint8_t* out) = 0;
    virtual uint8_t isDriveMixAllowed(PhysicalDevice* a, PhysicalDevice* b) = 0;
    virtual uint8_t isDriveMixAllowedWithList(PhysicalDevice* drive, PdList* drives) = 0;
    virtual int getForeignLockedDriveCount(uint16_t* out) = 0;
    virtual int getEkmAttentionDriveCount(uint16_t* out) = 0;
    virtual int checkSpans(SpanDriveLists* spans, DiskGroup** out) = 0;
    virtual int getLastFirmwareStatus() = 0;
    virtual int sendLdGroupF03(uint8_t target, void* buffer, int32_t length) = 0;
    virtual int readLdGroupF08(uint8_t target, void** out) = 0;
    virtual int sendLdGroupF09(uint8_t target, void* buffer) = 0;
    virtual int readLdGroupF0A(void** out) = 0;
    virtual int getReservedTargetIds(void** out) = 0;
    virtual uint8_t isVdPresent(uint8_t targetId, uint8_t reread) = 0;
    // Whether a logical drive of the configuration has TARGETID, in *PRESENT: 0, or the status of
    // the configuration read that could not tell (a failed read is no absence).
    virtual int findVd(uint8_t targetId, uint8_t reread, uint8_t* present) = 0;
    virtual int sortVirtualDisks(ArrayList<VirtualDisk*>* list) = 0;
    virtual int loadConfigFromBuffer(uint8_t* blob) = 0;
    // A configuration of its own parsed from a blob of LENGTH bytes (such as a split mirror's),
    // the cached configuration left as it is; the caller deletes it.
    virtual int parseConfigBuffer(uint8_t* blob, uint32_t length, RmCfg** out) = 0;
    // Puts CONFIG in the place of the cached configuration and returns the one it held; the
    // caller puts that one back before CONFIG goes. While it is in place, everything the model
    // answers from its configuration (a drive's position among others) comes from CONFIG.
    virtual RmCfg* exchangeConfig(RmCfg* config) = 0;
    virtual int getVdDrives(PdList* drives, uint8_t targetId) = 0;

    virtual ~RaidManager();

    virtual int getSscdCount(uint8_t* out) = 0;
    virtual int getSscdCacheMode(uint8_t* out) = 0;
    virtual int getCacheAssociations(void** out, uint8_t selector) = 0;
    virtual int setCacheAssociation(uint8_t targetId, uint8_t associate) = 0;
    virtual int isVdCached(uint8_t targetId, uint8_t* out) = 0;
    virtual uint8_t checkVdsReadable() = 0;

protected:
    RmData* getData() const { return data_; }

private:
    RaidManager(const RaidManager&);
    RaidManager& operator=(const RaidManager&);

    Controller* controller_;
    RmData* data_;
};

#endif
