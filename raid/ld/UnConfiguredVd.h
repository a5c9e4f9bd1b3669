#ifndef NORVCLI_RAID_UNCONFIGUREDVD_H
#define NORVCLI_RAID_UNCONFIGUREDVD_H

// The description of a logical drive that does not exist yet. A creating command processor fills
// one, the RAID manager's add operation validates it and turns it into the firmware's
// add-configuration blob. Sizes are 64-bit counts of 512-byte blocks.
//
// Use: create; on fresh drives getCandidateDrives, setRaidLevel, setDrivesPerSpan, install the
// spans through getSpans (checking each drive with isDriveEligible and canAddDriveToSpan); on
// free space getFreeSegments, setFreeSegment, setRaidLevel; then policies, name and flags;
// getMaxSize and setSize; addVdOnDrives or addVdOnFreeSpace; getVdId names the new drive.

#include "core/List.h"

#include <stdint.h>

class Array;
class ArraySpaceInfo;
class Adapter;
class Controller;
class DiskGroup;
class PhysicalDevice;
class RaidManager;
class VdIdTgo;

// RAID level codes of a new logical drive; the spanned ones are RAID 10, 50 and 60.
enum NewVdRaidLevel : uint8_t {
    kNewVdRaid0 = 0,
    kNewVdRaid1 = 1,
    kNewVdRaid5 = 5,
    kNewVdRaid6 = 6,
    kNewVdRaid10 = 32,
    kNewVdRaid50 = 33,
    kNewVdRaid60 = 34,
    kNewVdRaidUnset = 255,
};

// The smallest logical drive the firmware accepts: 100 MiB.
static const uint64_t kMinNewVdSize = 204800;

// Sizing arithmetic shared by both kinds of new drive and by the blob builder; each is -1 for a
// level that has no rule or a drive count that leaves no data drive.
namespace NewVdSizing {
// all ones shifted left by the strip exponent; an exponent of 64 or more masks everything.
uint64_t stripMask(uint8_t stripExponent);
// Data capacity of a span of DRIVES drives that each give PERDRIVE blocks.
int spanData(uint8_t level, uint32_t drives, uint64_t perDrive, uint64_t* out);
// Blocks each of DRIVES drives gives to hold SPANDATA blocks of data (before masking).
int perDriveFor(uint8_t level, uint32_t drives, uint64_t spanDataSize, uint64_t* out);
} // namespace NewVdSizing

class UnConfiguredVd {
public:
    UnConfiguredVd(Controller* controller, uint8_t stripExponent, uint8_t ioPolicy, uint8_t writePolicy,
                   uint8_t readPolicy, uint8_t cachedBadBbu);
    virtual int getSupportedRaidLevels(ArrayList<unsigned char>** out) = 0;
    virtual int getFittedSize(uint64_t* out) = 0;
    virtual int validate(uint8_t* valid) = 0;
    virtual ~UnConfiguredVd() {}

    // The names the creating commands know the first two operations by.
    int getCreatableRaidLevels(ArrayList<unsigned char>** out) { return getSupportedRaidLevels(out); }
    int getCreatableSize(uint64_t* out) { return getFittedSize(out); }

    Controller* getController() const { return controller_; }

    int getName(const char** out) const {
        *out = name_;
        return 0;
    }
    // -1 and no change for a name of more than 15 characters.
    int setName(const char* name);
    int getRaidLevel(uint8_t* out) const {
        *out = raidLevel_;
        return 0;
    }
    // Sets the level, and the write policy the controller's OEM forces; the status of a failed
    // read of the OEM id.
    int setRaidLevel(uint8_t level);
    int getStripSize(uint8_t* out) const {
        *out = stripExponent_;
        return 0;
    }
    int setStripSize(uint8_t exponent) {
        stripExponent_ = exponent;
        return 0;
    }
    int isSecured(uint8_t* out) const {
        *out = secured_;
        return 0;
    }
    int setSecured(uint8_t secured) {
        secured_ = secured;
        return 0;
    }
    int getIoPolicy(uint8_t* out) const {
        *out = ioPolicy_;
        return 0;
    }
    int setIoPolicy(uint8_t policy) {
        ioPolicy_ = policy;
        return 0;
    }
    int getReadPolicy(uint8_t* out) const {
        *out = readPolicy_;
        return 0;
    }
    int setReadPolicy(uint8_t policy) {
        readPolicy_ = policy;
        return 0;
    }
    int getWritePolicy(uint8_t* out) const {
        *out = writePolicy_;
        return 0;
    }
    int setWritePolicy(uint8_t policy) {
        writePolicy_ = policy;
        return 0;
    }
    int getCachedBadBbu(uint8_t* out) const {
        *out = cachedBadBbu_;
        return 0;
    }
    int setCachedBadBbu(uint8_t policy) {
        cachedBadBbu_ = policy;
        return 0;
    }
    int getDiskCachePolicy(uint8_t* out) const {
        *out = diskCachePolicy_;
        return 0;
    }
    int setDiskCachePolicy(uint8_t policy) {
        diskCachePolicy_ = policy;
        return 0;
    }
    int getPowerSavingPolicy(uint8_t* out) const {
        *out = powerSavingPolicy_;
        return 0;
    }
    int setPowerSavingPolicy(uint8_t policy) {
        powerSavingPolicy_ = policy;
        return 0;
    }
    int isPiEnabled(uint8_t* out) const {
        *out = piEnabled_;
        return 0;
    }
    int setPiEnabled(uint8_t enabled) {
        piEnabled_ = enabled;
        return 0;
    }
    int isSscd(uint8_t* out) const {
        *out = sscd_;
        return 0;
    }
    int setSscd(uint8_t sscd) {
        sscd_ = sscd;
        return 0;
    }
    int getSize(uint64_t* out) const {
        *out = size_;
        return 0;
    }
    int setSize(uint64_t size) {
        size_ = size;
        return 0;
    }
    // The id of the new logical drive, given when the blob is built; not owned by this object.
    int getVdId(VdIdTgo** out) const {
        *out = vdId_;
        return 0;
    }
    int setVdId(VdIdTgo* id);
    int getStripMask(uint64_t* out) const;
    // The adapter's lists (new, the caller deletes them); -1 without manager or adapter.
    int getSupportedStripSizes(ArrayList<unsigned char>** out);
    int getSupportedWritePolicies(ArrayList<unsigned char>** out);
    int getSupportedReadPolicies(ArrayList<unsigned char>** out);
    int getSupportedIoPolicies(ArrayList<unsigned char>** out);

    // The largest size the described drive can have.
    virtual int getMaxSize(uint64_t* out) = 0;

protected:
    // The controller's manager and its adapter element; -1 or the adapter's failure.
    int reachAdapter(RaidManager** manager, Adapter** adapter);
    // A request raised to the smallest logical drive and cut to the strip size and drive counts.
    virtual int normaliseSizeOnSpans(uint64_t requested, uint64_t* out) = 0;
    // What both kinds do for getFittedSize and validate. A drive in free space slices its arrays
    // whatever its size; on fresh drives only a size below the largest does.
    int fitSize(uint64_t* out);
    int validateSize(uint8_t* valid, bool alwaysSliced);

    Controller* controller_;
    uint64_t size_;
    uint8_t raidLevel_;
    uint8_t stripExponent_;
    uint8_t piEnabled_;
    uint8_t ioPolicy_;
    uint8_t readPolicy_;
    uint8_t writePolicy_;
    uint8_t cachedBadBbu_;
    uint8_t diskCachePolicy_;
    // The default disk cache policy hangs on the OEM id, which the constructor could not read: the
    // policy is taken once the id has been read.
    bool diskCachePolicyUnread_ = false;
    char name_[16];
    VdIdTgo* vdId_;
    uint8_t secured_;
    uint8_t powerSavingPolicy_;
    uint8_t sscd_;

private:
    UnConfiguredVd(const UnConfiguredVd&);
    UnConfiguredVd& operator=(const UnConfiguredVd&);
};

// A logical drive in a free segment of an existing disk group: level and layout follow the
// logical drives already there.
class UnCfgdVdOnFreeSpOnPd : public UnConfiguredVd {
public:
    UnCfgdVdOnFreeSpOnPd(Controller* controller, DiskGroup* group, uint8_t stripExponent, uint8_t ioPolicy,
                         uint8_t writePolicy, uint8_t readPolicy, uint8_t cachedBadBbu);

    // The one level the disk group's logical drives have, also stored as the RAID level.
    int getSupportedRaidLevels(ArrayList<unsigned char>** out) override;
    int getFittedSize(uint64_t* out) override;
    int validate(uint8_t* valid) override;

    int getDiskGroup(DiskGroup** out) const {
        *out = diskGroup_;
        return 0;
    }
    // The first array's free segments that hold at least the smallest logical drive; a new list
    // of new segments that the caller deletes (deleteSegments).
    int getFreeSegments(ArrayList<ArraySpaceInfo*>** out);
    // The segment stays the caller's; -1 for null.
    int setFreeSegment(ArraySpaceInfo* segment);
    int getFreeSegment(ArraySpaceInfo** out) const;
    uint8_t isFreeSegmentValid() const { return 1; }
    int getMaxSize(uint64_t* out) override;

protected:
    int normaliseSizeOnSpans(uint64_t requested, uint64_t* out) override;

private:
    // The disk group's arrays and the drive count of its first; -1 when it has none.
    int layout(ArrayList<Array*>** arrays, uint32_t* drives);
    // The level of the logical drives already in the disk group.
    int groupLevel(uint8_t* out);

    DiskGroup* diskGroup_;
    ArraySpaceInfo* segment_;
};

// A logical drive on unconfigured drives, given as spans, each a list of drives.
class UnCfgdVdOnFreshPd : public UnConfiguredVd {
public:
    UnCfgdVdOnFreshPd(Controller* controller, uint8_t stripExponent, uint8_t ioPolicy, uint8_t writePolicy,
                      uint8_t readPolicy, uint8_t cachedBadBbu);
    // Deletes the candidate list (not its drives); the spans stay the caller's.
    ~UnCfgdVdOnFreshPd() override;

    // The adapter's levels that enough drives usable together allow; a new list for the caller.
    int getSupportedRaidLevels(ArrayList<unsigned char>** out) override;
    int getFittedSize(uint64_t* out) override;
    int validate(uint8_t* valid) override;

    // The unconfigured drives available for a configuration; the list stays this object's.
    int getCandidateDrives(ArrayList<PhysicalDevice*>** out);
    // 1 when the drive has enough candidates it may be mixed with for the RAID level.
    uint8_t isDriveEligible(PhysicalDevice* drive);
    // 1 when the drive may join the last span or start a new one.
    uint8_t canAddDriveToSpan(PhysicalDevice* drive);
    // Where the caller installs its span list; the lists stay the caller's.
    ArrayList<ArrayList<PhysicalDevice*>*>** getSpans() { return &spans_; }
    // Rounded down to an even count for RAID 1 and 10 (set the level first).
    int setDrivesPerSpan(uint8_t drives);
    int getDrivesPerSpan(uint8_t* out) const;
    int getMaxSize(uint64_t* out) override;
    int validateSpans(uint8_t* valid);

protected:
    int normaliseSizeOnSpans(uint64_t requested, uint64_t* out) override;

private:
    uint8_t hasEnoughCompatibleCandidates(PhysicalDevice* drive);
    // The smallest coerced size of one span, or of all when SPAN is null; -1 when empty.
    int smallestCoercedSize(ArrayList<PhysicalDevice*>* span, uint64_t* out);

    uint8_t drivesPerSpan_;
    ArrayList<ArrayList<PhysicalDevice*>*>* spans_;
    ArrayList<PhysicalDevice*>* candidates_;
    // The drives a level needs at least, asked once per level: the eligibility of every drive
    // depends on it, and the adapter asks the firmware anew on each question.
    uint8_t neededLevel_;
    uint16_t neededDrives_;
};

// Both null on any failure: a default the adapter cannot report, or a controller that reports
// both unequal-span and spanned-slicing support.
UnCfgdVdOnFreshPd* createUnCfgdVdOnFreshPd(Controller* controller);
UnCfgdVdOnFreeSpOnPd* createUnCfgdVdOnFreeSpOnPd(Controller* controller, DiskGroup* group);

#endif
