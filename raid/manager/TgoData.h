#ifndef NORVCLI_RAID_TGODATA_H
#define NORVCLI_RAID_TGODATA_H

// The per-controller cache of the firmware's lists (drives, drives of a query, logical drives,
// configuration), so that a command context sends each list command at most once between two
// refreshes of the RAID model. Every count a cached record carries has been checked against the
// record's own size: readers may walk a cached record by its count.

#include "core/List.h"

#include <stdint.h>

class Controller;
class PhysicalDevice;
class VirtualDisk;
struct AddMember;
struct DriveListLdParams;
struct SpannedLdParams;

// Layouts of the list records.
namespace pdlist {
enum : uint32_t { Count = 0x04, Entries = 0x08, EntrySize = 24, HeaderRead = 32, MaxEntries = 256 };
enum : uint32_t { DeviceId = 0x00, EnclosureDeviceId = 0x02, EnclosureIndex = 0x04, Slot = 0x05, ScsiType = 0x06 };
// The length of the whole list its head announces; 0 for a count past any controller's, which
// would size a list whose length overflows.
uint32_t lengthOf(const uint8_t* head);
} // namespace pdlist
namespace ldlist {
enum : uint32_t { Size = 1032, Count = 0x00, Entries = 0x08, EntrySize = 16, MaxEntries = 64 };
enum : uint32_t { TargetId = 0x00, SequenceNumber = 0x02, Blocks = 0x08 };
} // namespace ldlist
namespace enclist {
enum : uint32_t { Size = 4616, Count = 0x00, Entries = 0x08, EntrySize = 144, MaxEntries = 32 };
enum : uint32_t { DeviceId = 0x00, Byte13 = 0x0D };
} // namespace enclist
namespace cfgrec {
enum : uint32_t {
    HeaderRead = 616,
    Header = 0x20,
    TotalSize = 0x00,
    ArrayCount = 0x04,
    ArraySize = 0x06,
    LdCount = 0x08,
    LdSize = 0x0A,
    SpareCount = 0x0C,
    SpareSize = 0x0E,
    ArrayEntry = 288,
    LdEntry = 256,
    SpareEntry = 40,
    MaxArrays = 128,
    MaxLds = 64,
    MaxSpares = 256,
};
}

// The bytes to read for the configuration record whose first answer (616 bytes) is HEADER: that
// answer's own length when it holds the whole record; 0 when the header cannot be walked.
uint32_t configRecordLength(const uint8_t* header);

class TgoData {
public:
    // At most as many caches as the RAID-manager registry holds managers.
    static const int kMaxControllers = 32;

    // The controller's cache, created on first request; null when the registry is full.
    static TgoData* getInstance(Controller* controller);
    // Deletes the controller's cache: 0, or -1 when it has none.
    static int release(Controller* controller);

    virtual ~TgoData();

    Controller* getController() const { return controller_; }
    // Drops every cached record.
    int reset();

    // The cached records, fetched on first use; they stay owned by the cache.
    int getPdList(uint8_t** out);
    int getPdListByQuery(uint8_t** out);
    int getLdList(uint8_t** out);
    // A forced re-read keeps the blob it replaces until the next reset: the elements of the
    // snapshot built from it still point into it.
    int getConfig(uint8_t** out, uint8_t force);
    // The configuration read afresh into a new record the caller deletes (delete[]), with its
    // LENGTH; the cached one stays as it was.
    int readConfigCopy(uint8_t** out, uint32_t* length);
    // Bytes of the cached configuration record; 0 when none is cached.
    uint32_t getConfigLength() const { return configLength_; }
    // A new enclosure list for the caller to free; nothing is handed out when the read fails.
    int getEnclosureList(uint8_t** out);
    // Spins up N drives named by their device ids; ANSWERED gets the firmware's count.
    int spinUpDrives(uint32_t n, const uint16_t* deviceIds, uint32_t* answered);

    // Add one logical drive on the listed drives, or one spanning the drive lists with the
    // policies of VD; nothing is sent when a drive is unknown or no target id is free.
    int addConfigOnDrives(DriveListLdParams* params);
    int addSpannedConfig(VirtualDisk* vd, ArrayList<ArrayList<PhysicalDevice*>*>* spans, SpannedLdParams* params);
    // The device id of the disk at ENCLOSURE and SLOT; 0xFFFFFFFF when the drive list has none.
    uint32_t findDeviceId(uint16_t enclosure, uint8_t slot);
    // A target id no logical drive has and the firmware does not keep for itself; -1 when none.
    int findFreeTargetId(uint8_t* target);

private:
    explicit TgoData(Controller* controller);
    TgoData(const TgoData&);
    TgoData& operator=(const TgoData&);

    int readPdList(uint8_t queryType, uint8_t** cache, uint8_t** out);
    // The index of the cached configuration's array that has the drive as a member; -1 when none.
    int findArrayOfDrive(uint16_t enclosure, uint8_t slot);
    int buildConfigOnDrives(DriveListLdParams* params, uint8_t diskCachePolicy, int existingArray, uint64_t smallest,
                            const AddMember* members, uint8_t** out);
    int buildSpannedConfig(VirtualDisk* vd, ArrayList<ArrayList<PhysicalDevice*>*>* spans, SpannedLdParams* params,
                           uint8_t diskCachePolicy, const uint64_t* smallestOfSpan, uint8_t** out);
    int send(uint32_t opcode, uint8_t mailbox0, uint8_t* buffer, uint32_t length);
    bool replaceConfig(uint8_t* record, uint32_t length);

    Controller* controller_;
    uint8_t* pdList_;
    uint8_t* ldList_;
    uint8_t* pdQueryList_;
    uint8_t* config_;
    uint32_t configLength_;
    // Blobs replaced by forced re-reads, freed by the next reset.
    uint8_t* retiredConfigs_[32];
    uint8_t retiredCount_;
};

#endif
