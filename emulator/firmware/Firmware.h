#ifndef NORVCLI_EMULATOR_FIRMWARE_FIRMWARE_H
#define NORVCLI_EMULATOR_FIRMWARE_FIRMWARE_H

// The emulated controller firmware: management commands (DCMD) are dispatched by opcode to the
// handlers that each area of the firmware registers in a table of its own.
//
// To add a command: in the area's file (ControllerRecords.cpp, or a new file for a new area),
// write a handler and add a row {opcode, transfer, handler} to that file's table. A new file
// registers its table with one static DcmdTableRegistration.

#include "emulator/HostModel.h"
#include "emulator/firmware/Record.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace emu {

// Firmware status bytes the emulated firmware answers with. Every one is a status the tool can
// describe: a controller never answers with a number its own status list leaves blank.
enum : uint8_t {
    FwOk = 0x00,
    FwInvalidCommand = 0x01, // opcode not served
    FwInvalidParameter = 0x03,
    FwResourceInUse = 0x0B, // taken, or the controller has no room for another one
    FwDeviceNotFound = 0x0C,
    FwNotEnoughCapacity = 0x0D, // a drive smaller than the room an array takes on each member
    FwTooManyLds = 0x1A,        // the controller holds as many logical drives as it can
    FwLdNotOptimal = 0x1B,      // the logical drive lost what the request needs of it
    FwLevelNotPossible = 0x1E,  // not possible at the logical drive's RAID level
    FwNoBattery = 0x22,         // the battery's own commands cannot reach a missing pack
    FwDriveUnsuitable = 0x26,   // a drive of a kind, sector size or ability the request cannot use
    FwDeviceWrongState = 0x32,  // the device is in a state that does not take the request
    FwLdOffline = 0x33,
    FwSecurityNotEnabled = 0x42, // no security key: nothing can be secured
};

// Which way the data of a command moves; decided by the opcode, never by the frame's flags,
// which some private requests get wrong.
enum class Transfer { None, ToHost, FromHost, Both };

struct DcmdRequest {
    uint32_t opcode = 0;
    uint8_t mailbox[12] = {};
    uint8_t* data = nullptr; // the host's data area
    uint32_t length = 0;     // bytes available in it
};

struct FirmwareContext {
    Host& host;
    Controller& controller;
    bool changed; // set by a handler that changed the state, which then gets saved
};

typedef uint8_t (*DcmdHandler)(FirmwareContext& ctx, DcmdRequest& rq);

struct DcmdRow {
    uint32_t opcode;
    Transfer transfer;
    DcmdHandler handler;
};

class DcmdTableRegistration {
public:
    DcmdTableRegistration(const DcmdRow* rows, size_t count);
};

// Runs one management command on a controller; returns the firmware status byte.
uint8_t runDcmd(FirmwareContext& ctx, DcmdRequest& rq);

// Copies as much of REC as the host's data area holds; the lengths 0xFFFF and 204800 that some
// commands carry are larger than their records, so only the record's own bytes are written.
uint8_t answer(DcmdRequest& rq, const Record& rec);

// The records shared between areas.
Record controllerPropertiesRecord(const Controller& c);
// The 36-byte progress record of the logical drive with TARGETID, from the running operations.
Record ldProgressRecord(const Host& h, const Controller& c, uint32_t targetId);
// The 32-byte progress record of the drive with DEVICEID: its running drive operations and the
// patrol read, when it reads this drive.
Record pdProgressRecord(const Host& h, const Controller& c, uint32_t deviceId);
// The configuration blob of C's configuration; with OUTDATED a foreign one, whose members are
// online and the listed drives carry sequence number 0.
Record configurationBlob(const Controller& c, const std::vector<uint32_t>* outdated);
// The digest the key store keeps of a key text (empty for an empty text).
std::string keyTextDigest(const std::string& text);
// The drive with DEVICEID and the logical drive with TARGETID, or null.
Drive* findDrive(Controller& c, uint32_t deviceId);
const Drive* findDrive(const Controller& c, uint32_t deviceId);
LogicalDrive* findLogicalDrive(Controller& c, uint32_t targetId);
const LogicalDrive* findLogicalDrive(const Controller& c, uint32_t targetId);
// The operation engine: seconds OP has run (suspensions left out), its progress of 0xFFFF now,
// and the completion of every operation that has reached its end (true when one did).
uint64_t operationRunningSeconds(const Host& h, const Operation& op);
uint32_t operationProgress(const Host& h, const Operation& op);
// Ends what the clock ran to its end by now (long operations, the patrol read, the battery's learn
// cycle), one after the other in the order they ended, each logged at the virtual time it ended;
// true when anything ended. The clock is back at now when it returns.
bool settleOperations(Host& h, Controller& c);
// Ends, unfinished, what lost what it works from (a member went): a check, which has nothing left
// to compare against; a reconstruction or a secure erase of a logical drive gone offline, whose
// data is no longer whole; a rebuild whose logical drive went offline, which has no copy left to
// rebuild from. A copyback goes on: it needs only its source. True when one ended.
bool endStrandedOperations(Controller& c);
// Ends the rebuilds whose logical drive went offline, their drives leaving the rows they did not
// fill (DriveOperations.cpp); true when one did.
bool abortRebuildsWithoutSource(Controller& c);
// Whether OP is a rebuild whose logical drive went offline: what abortRebuildsWithoutSource ends.
bool rebuildWithoutSource(const Controller& c, const Operation& op);
// The engine's bookkeeping: the operation of KIND on TARGET (null when none runs), its removal,
// a new one started now (DURATION 0: the kind's default), and a suspension (SUSPEND true) or
// resumption; false when OP is already in that condition.
Operation* findOperation(Controller& c, const char* kind, uint32_t target);
void removeOperation(Controller& c, const Operation* op);
Operation& startOperation(FirmwareContext& ctx, const char* kind, uint32_t target, uint64_t duration = 0);
bool suspendOperation(FirmwareContext& ctx, Operation& op, bool suspend);
// What an ended drive operation (rebuild, clear, copyback) leaves behind (DriveOperations.cpp).
void completeDriveOperation(Controller& c, const Operation& op);
// What the firmware does next once a drive operation ended, as it would on any other cause: a
// rebuild of a spare that took a pulled member's row copies back to a new drive already waiting in
// that slot; a spare that a copyback made a spare again takes the rows still lost.
void followDriveOperation(FirmwareContext& ctx, const Operation& op);
// The allowed-operations bits of a drive that its running rebuild or copyback decides: 20 and 21
// suspend and resume of a rebuild, 22 and 23 of a copyback.
uint32_t driveOperationAllowedOps(const Controller& c, uint32_t deviceId);
// Takes the logical drive with TARGETID out of the configuration with its operations, and the
// arrays and dedicated spares only it used (ConfigDelete.cpp).
void removeLogicalDrive(Controller& c, uint32_t targetId);
// The secure-erase bits of a drive's allowed-operations block: 24 an erase may start, 25 the
// running erase may be stopped.
uint32_t driveEraseAllowedOps(const Controller& c, const Drive& d);
// Whether OP is a secure erase of a logical drive (bit 4 of its progress record, the pair at 4).
bool isLdErase(const Operation& op);
// The allowed-operations word of L, with the suspend and resume bits of its running operations.
uint32_t ldAllowedOperations(const Controller& c, const LogicalDrive& l);
// The configuration record (header, arrays, logical drives, spares) of CONFIG, whose drives are
// those of C: the controller's own configuration, or the split mirror of one of its drives.
Record configurationRecord(const Controller& c, const Configuration& config);
// The split mirror the logical drive with TARGETID carries, or null.
const LdMirror* findMirror(const Controller& c, uint32_t targetId);
// Reconstruction: FwOk when the 136-byte record REC asks for a change logical drive L can take
// (PLAN then holds it), else the firmware's refusal.
uint8_t planReconstruction(const Controller& c, const LogicalDrive& l, const uint8_t* rec, ReconstructionPlan& plan);
// Applies the plan of a completed reconstruction to the configuration.
void applyReconstruction(Controller& c, const Operation& op);
// The cache policy a logical drive with DEFAULTPOLICY works with beside battery B: write back
// falls to write through while B cannot protect the cache (none, one to replace, one in its learn
// cycle) unless the policy keeps write back with a bad battery (LdProperties.cpp).
uint32_t currentCachePolicy(const Battery& b, uint32_t defaultPolicy);
// Each logical drive's current cache policy follows the battery now, each change logged as a
// change of its properties.
void followBattery(FirmwareContext& ctx);
// 1 when an SSD caching volume that caches L is offline.
bool cachedByOfflineSscd(const Controller& c, const LogicalDrive& l);

// Seconds from 1970-01-01 to 2000-01-01, both UTC: firmware times count from the latter.
const int64_t kFirmwareEpochSeconds = 946684800;

// The calendar date and time of T seconds since 1970-01-01 (UTC).
struct CivilTime {
    int64_t year;
    uint32_t month, day, hours, minutes, seconds;
};
CivilTime civilFromSeconds(int64_t t);

// The event log's write side (EventWriter.cpp). Classes as the record's signed class byte.
enum : int8_t { EvInfo = 0, EvWarning = 1, EvCritical = 2, EvFatal = 3 };
// Locale bits: which part of the controller an event concerns; the event filter selects on them.
enum : uint16_t {
    LocaleLd = 0x0001,
    LocalePd = 0x0002,
    LocaleEnclosure = 0x0004,
    LocaleBattery = 0x0008,
    LocaleSas = 0x0010,
    LocaleController = 0x0020,
    LocaleConfig = 0x0040,
    LocaleSecurity = 0x0100,
};
// Argument types of the argument area, with the layouts the event record gives them.
enum : uint8_t {
    ArgNone = 0,
    ArgLd = 2,            // logical-drive reference at 0
    ArgLdCount = 3,       // uint32 count at 4, logical-drive reference at 0
    ArgLdState = 8,       // reference at 0, uint32 previous state at 4, new state at 8
    ArgPd = 10,           // drive address at 0
    ArgPdState = 15,      // drive address at 0, uint32 previous state at 4, new state at 8
    ArgRate = 17,         // uint32 rate at 0
    ArgText = 18,         // text of up to 96 bytes at 0
    ArgTime = 19,         // uint32 firmware time at 0, uint32 seconds since power-on at 4
    ArgLdProperties = 21, // reference at 0, properties block before the change at 8, after it at 40
    ArgSpare = 22,        // drive address at 0, spare block at 4
};
// Event codes of what the emulated firmware logs. The long operations take five codes each from
// their base: started, suspended, resumed, completed, aborted.
namespace evcode {
enum : uint32_t {
    EventLogCleared = 0x0004,
    LdCreated = 0x0030,
    LdDeleted = 0x0031,
    LdPropertiesChanged = 0x0032,
    SpareCreated = 0x0040,
    SpareRemoved = 0x0041,
    LdStateChanged = 0x0051,
    PdInserted = 0x005B,
    PdRemoved = 0x0070,
    PdStateChanged = 0x0072,
    OperationBase = 0x0200, // + 0x10 for each kind of long operation
    ConfigCleared = 0x0300,
    ConfigImported = 0x0301,
    ConfigRestored = 0x0302,
    BatteryLearnStarted = 0x0310,
    BatteryLearnEnded = 0x0311,
    FirmwareFlashed = 0x0320,
    KeyCreated = 0x0330,
    KeyChanged = 0x0331,
    KeyDestroyed = 0x0332,
    ClockSet = 0x0340,
    RebuildRateChanged = 0x0350,
    PatrolReadRateChanged = 0x0351,
    BgiRateChanged = 0x0352,
    CcRateChanged = 0x0353,
    ReconstructionRateChanged = 0x0354,
};
}
// Argument-area shapes: the drive address (uint16 device id, uint8 enclosure index, uint8 slot)
// and the logical-drive reference (uint16 target id).
enum : size_t { ArgAreaSize = 96, DriveAddressSize = 4 };
void putDriveAddress(Record& args, size_t at, const Controller& c, const Drive& d);
void putLdReference(Record& args, size_t at, uint32_t targetId);
// Appends one event to C's log: the next sequence number, the controller clock's time in firmware
// seconds, the given code, class, locale, argument type, argument area (at most 96 bytes) and
// description; the oldest events go once the log holds its size, and the terminal log gets a line.
void logEvent(const Host& h, Controller& c, uint32_t code, int8_t eventClass, uint16_t locale, uint8_t argType,
              const Record& args, const std::string& description);
// How events name things in their descriptions: "PD 08(e0x20/s0)", "VD 00/0".
std::string driveEventName(const Controller& c, const Drive& d);
std::string ldEventName(uint32_t targetId);
// One phase of a long operation of KIND (the operation engine's kind) on TARGET, for an operation
// that starts and ends within one command, which no comparison of before and after can see.
enum OperationPhase : uint32_t { PhaseStarted, PhaseSuspended, PhaseResumed, PhaseCompleted, PhaseAborted };
void logOperationEvent(const Host& h, Controller& c, const std::string& kind, uint32_t target, OperationPhase phase);
// An event about the controller as a whole, without arguments.
void logControllerEvent(const Host& h, Controller& c, uint32_t code, int8_t eventClass, uint16_t locale,
                        const std::string& description);

// What the firmware compares to log the changes a command or a turn of the clock made: the drives
// present and their states, the logical drives and their states, the spares and the running
// operations. Take one before the change, log against it after: the changes noted as they were
// made (the controller's changes) are logged in that order, and what changed unnoted after them.
struct EventSnapshot {
    std::vector<Drive> drives;
    std::vector<std::pair<uint32_t, std::string>> logicalDrives;
    std::vector<Spare> spares;
    std::vector<Operation> operations;
    uint32_t patrolReadState = 0;
    bool batteryLearning = false;
    size_t changesFrom = 0; // the controller's changes noted before it was taken
};
EventSnapshot takeEventSnapshot(const Controller& c);
void logChangesSince(const Host& h, Controller& c, const EventSnapshot& before);

// Byte OFFSET of captured event segment SEGMENT, as the event capture hands it out.
uint8_t captureSegmentByte(uint32_t segment, uint32_t offset);

// The device-identification page (0x83) of a logical drive, as its information record carries it.
std::vector<uint8_t> ldIdentificationPage(const Controller& c, const LogicalDrive& l);

// A SCSI pass-through frame (frame command 3 or 4) as the firmware reads it.
struct ScsiRequest {
    uint8_t frameCommand = 0;
    uint8_t targetId = 0;
    uint8_t lun = 0;
    uint8_t cdb[16] = {};
    uint8_t cdbLength = 0;
    uint8_t* data = nullptr; // the host's data area
    uint32_t length = 0;     // bytes available in it
};

// Firmware status of a pass-through whose device answered CHECK CONDITION.
const uint8_t FwScsiError = 0x2D;

// The drive firmware download's transfers: WRITE BUFFER, and ATA DOWNLOAD MICROCODE through
// ATA PASS-THROUGH (12) (DriveFirmwareDownload.cpp).
uint8_t driveWriteBuffer(FirmwareContext& ctx, ScsiRequest& rq, Drive& d);
uint8_t driveDownloadMicrocode(FirmwareContext& ctx, ScsiRequest& rq, Drive& d);

// Runs one pass-through on the device whose device id has the target id as its low byte;
// returns the firmware status byte.
uint8_t runScsi(FirmwareContext& ctx, ScsiRequest& rq);
// Whether DEVICEID names a device of C that answers SCSI pass-through: a drive or an enclosure.
bool answersPassThrough(const Controller& c, uint32_t deviceId);

// The 96 bytes of standard INQUIRY data of a drive or an enclosure, blank-padded as SCSI
// identification fields are: the same bytes its INQUIRY answers and its drive information record
// carries.
std::vector<uint8_t> standardInquiryData(const Drive& d);
std::vector<uint8_t> standardInquiryData(const Enclosure& e);

// The device identification page (0x83) of a drive: the same bytes its INQUIRY answers and its
// drive information record carries.
std::vector<uint8_t> driveIdentificationPage(const Drive& d);

// The security bits of a drive's allowed-operations word: bit 17, an instant secure erase, for an
// encryption-capable drive not locked by a foreign key.
uint32_t driveSecurityAllowedOps(const Drive& d);
// Battery status bits (the status record's flags word) that the firmware itself sets or reads.
enum : uint32_t { BatteryLearnCycleActive = 1u << 6, BatteryReplacementRequired = 1u << 10 };
// Ends the battery's learn cycle (BatteryRecords.cpp).
void endLearnCycle(Controller& c);
// The virtual second at which the running patrol read reads its last drives; false when none runs
// (BackgroundSchedules.cpp).
bool patrolReadEndsAt(const Controller& c, uint64_t& at);
// Brings an active patrol read up to the clock; true when the state changed.
bool advancePatrolRead(const Host& h, Controller& c);

// A logical drive's encryption type (its record's byte 0x2A).
enum : uint32_t { kEncryptionNone = 0, kEncryptionFde = 1, kEncryptionController = 2 };
// Makes L secure with the controller's key: its encryption type, its members' secured bit and key id.
void secureLogicalDrive(Controller& c, LogicalDrive& l);
// Whether a logical drive on the drives with DEVICEIDS can be secured with C's key: FwOk, or the
// refusal (no key, a drive that cannot encrypt). Ids of drives no longer there are passed over.
uint8_t securingRefusal(const Controller& c, const std::vector<uint32_t>& deviceIds);
// A logical drive may be made secure: not yet secured, a key assigned, every member there and able
// to encrypt.
bool ldMakeSecureAllowed(const Controller& c, const LogicalDrive& l);
// A logical drive's allowed-operations word, its make-secure bit (6) following the key store.
uint32_t ldAllowedOps(const Controller& c, const LogicalDrive& l);

} // namespace emu

#endif
