#ifndef NORVCLI_CPMGMT_CMDPRO_CONFIGURATIONCP_H
#define NORVCLI_CPMGMT_CMDPRO_CONFIGURATIONCP_H

// Base of the processors that create logical drives: the controller's RAID manager, whether the
// drives chosen for the new logical drive are solid-state, and the rules every creation applies
// alike (strip-size code, RAID-level code, power-saving policy, the drives' write cache on
// solid-state drives, the association with the SSD cache).

#include "CommandProcessor.h"

#include <stdint.h>

class Adapter;
class ArraySpaceInfo;
class CfgParsedObject;
class CpController;
class PhysicalDevice;
class RaidManager;
class UnConfiguredVd;
class VirtualDisk;

class ConfigurationCp : public CommandProcessor {
public:
    ConfigurationCp() : raidManager(nullptr), allDrivesSsd(0), anyDriveSsd(0) {}
    bool isDone() override { return true; }

    // The exponent of the typed strip size in sectors of BLOCKSIZE bytes (0 counts as 512 and is
    // written back): 0 with CODE 0xFF when no strip size was typed; 3 when the strip size is not
    // a power-of-two number of sectors, or less than one sector; -1 for a null object.
    static int getStripSizeCode(const CfgParsedObject* po, uint8_t* code, uint16_t* blockSize);
    // The encryption kind typed: 0 none, 1 FDE, 2 controller based, 3 secure; -1 for a null object.
    static int getEncryption(const CfgParsedObject* po, uint8_t* out);
    // The RAID model's level code of a typed level (0, 1, 5, 6, 10, 50, 60); 0xFF for any other.
    static uint8_t raidLevelCode(uint8_t typedLevel);
    // Deletes the segments and the list; null is accepted.
    static int freeSpaceSegments(ArrayList<ArraySpaceInfo*>* segments);
    // Deletes the span lists and the list (not the drives); null is accepted.
    static void deleteSpanLists(ArrayList<ArrayList<PhysicalDevice*>*>* spans);

protected:
    // RESULT, after one line that says why the creation is refused (FORMAT and its values, as
    // printf). A refusal made before any firmware command carries no firmware status, so its
    // reason is printed ahead of the command's own failure line; a script reads the reason, not
    // the number.
    static int refuseCreation(int result, const char* format, ...) __attribute__((format(printf, 2, 3)));
    // 0 when no drive stands twice in SPANS (within an array or across them); else RESULT after
    // the reason naming the first drive repeated. The model refuses such a logical drive without
    // saying why.
    static int refuseRepeatedDrive(ArrayList<ArrayList<PhysicalDevice*>*>* spans, int result);
    // "EnclId-E SlotId-S" of DRIVE, for the reason lines.
    static string drivePlace(PhysicalDevice* drive);
    // "SAS HDD", "SATA SSD" and the like; "drive" when its kind cannot be read.
    static string driveKind(PhysicalDevice* drive);
    // Sets raidManager to the context's RAID model and hands out its adapter: 0, or -1 after the
    // message of what is missing.
    int takeRaidManager(CpController* context, Adapter** adapter);
    // 0 when the encryption kind typed suits the controller's OEM (secure encryption only where
    // the OEM has it, FDE and controller-based encryption only where it has not), else -1 after
    // "Invalid input".
    static int checkEncryptionForOem(const CfgParsedObject* po, Adapter* adapter);
    // Whether the controller takes a logical drive on unconfigured drives now: 0, the model's
    // status after the failed-operation message, or 11 after "Configuration is currently not
    // possible".
    int checkCreationAllowed(uint8_t adapterNo);
    // The adapter's PI support asked: 0, the query's status, or -1 after "Adapter Doesn't
    // support PI" when PI is requested and not supported.
    static int checkPiSupport(Adapter* adapter, uint8_t piRequested);
    // LEVEL set on VD. The new logical drive's write and disk-cache policies hang on the OEM id:
    // one that cannot be read is named on ADAPTERNO, and the read's status (its firmware status
    // where it had one) refuses the build.
    static int setNewVdLevel(UnConfiguredVd* vd, uint8_t level, uint8_t adapterNo);
    // The write, read and I/O policies and bad-battery caching typed, each set on VD when given.
    static void applyTypedPolicies(const CfgParsedObject* po, UnConfiguredVd* vd);
    // The power-saving policy POLICY (as typed; 25 not given) checked against the controller and
    // set on VD: 0, or -1 after the message of the rule that refuses it or of the manufacturing
    // defaults it could not read. LOGLINE tells the application-log entry of that read apart.
    int applyPowerSavingPolicy(UnConfiguredVd* vd, uint8_t policy, int logLine);
    // STATUS (when 0, the firmware's status of the last refusal, else -1), after saying that the
    // manufacturing defaults a new logical drive is built on could not be read, and logging that
    // status under LOGSOURCE (the creation's own source when null) and LOGLINE.
    static int reportDefaultsUnread(int status, int logLine, const char* logSource = nullptr);
    // Switches the drives' own write cache off where the controller blocks changing it on
    // solid-state drives and one of the new logical drive's drives is one: 0 or the query's status.
    int applySsdWriteCacheRule(UnConfiguredVd* vd);
    // Adds the logical drive TARGETID to the SSD cache's association list: the write's status,
    // -1 when refused (after its message), or the status of a read it needed.
    int associateVdWithCache(uint8_t targetId, uint8_t adapter);
    // The SSD caching logical drive in OUT: the first in target-id order; null when there is
    // none. A logical-drive list that cannot be read is named here and its status returned: no
    // cache it could hold may pass for none.
    int findCacheVd(VirtualDisk** out);
    // Appends the target ids associated with the cache CACHETARGET to IDS: 0, or the read's
    // status when the list cannot be read (named here).
    static int readCacheIds(Adapter* adapter, uint8_t cacheTarget, ArrayList<unsigned char>* ids);
    // Writes IDS as the whole association list (an empty list is one empty entry): the status
    // byte, or -1 when the driver call failed or without memory.
    static int writeCacheIds(Adapter* adapter, const ArrayList<unsigned char>& ids);

    RaidManager* raidManager; // not owned; set by process before first use
    uint8_t allDrivesSsd;     // every drive of the last span collected is solid-state
    uint8_t anyDriveSsd;      // some drive collected is solid-state
};

#endif
