// The firmware commands about one logical drive beyond its information record: background
// operations, blocked access, bad blocks, progress, the allowed-operations word, the SSD-cache
// association list, mirrors, secure erase and the raw read of the drive's first block.
#include "VdDataTgo.h"

#include "Adapter.h"
#include "PhysicalDevice.h"
#include "RaidManager.h"
#include "controller/Controller.h"
#include "controller/DpParams.h"
#include "controller/LeBytes.h"
#include "controller/TgoDataProvider.h"

#include <new>
#include <string.h>

namespace {

// Each opcode is sent as the command's first word. The drive reference or target id rides in the
// first mailbox word, and any option value in the second.
enum : uint32_t {
    OpRemoveBlockedAccess = 0x03040010,
    OpSetConsistent = 0x0305E100,
    OpCheckStart = 0x03050100,
    OpCheckStop = 0x03050200,
    OpInitStart = 0x03060100,
    OpInitStop = 0x03060200,
    OpReconstruct = 0x03070100,
    OpProgress = 0x03080000,
    OpAllowedOperations = 0x030B0000,
    OpMakeSecure = 0x030C0000,
    OpClearBadBlocks = 0x030E0000,
    OpCacheAssociations = 0x03100200,
    OpMirrorBreak = 0x03110100,
    OpMirrorConfig = 0x03110200,
    OpMirrorJoin = 0x03110300,
    OpReconstructionSuspendResume = 0x03120100,
    OpBgOperationSuspendResume = 0x03120200,
    OpSecureEraseStart = 0x03130100,
    OpSecureEraseStop = 0x03130200,
    OpDisablePi = 0x03140100,
};

// Bits of the allowed-operations word.
enum : int {
    // Bit positions within allowedOps_; allowedBit and allowedBitOrAllowed shift the word right by
    // these.
    AllowedCheck = 2, AllowedReconstruction = 4, AllowedMakeSecure = 6, AllowedMirror = 16,
    AllowedSecureErase = 21, AllowedSecureEraseAbort = 22,
};

// The target-id list: a 12-byte first read gives the count, the whole list is read again into
// count x 12 bytes, one target-id byte per entry from 0x0B.
const uint32_t kTargetListHeader = 12;
const uint32_t kTargetListUnit = 12;
const uint32_t kTargetListCount = 0x04;
// The firmware serves at most 64 logical drives; a larger count is a corrupt answer, not a size
// to allocate.
const uint32_t kMaxTargetListEntries = 64;

// The reconstruction record.
namespace recon {
// Drive entries are 4 bytes from 0x08, so 32 of them end at 8 + 32 x 4 = 136, the record size.
enum : uint32_t { Size = 136, LdRef = 0x00, Mode = 0x04, RaidLevel = 0x05, DriveCount = 0x06, Option = 0x07,
                  Drives = 0x08, DriveEntry = 4, MaxDrives = 32 };
}

// The mirror configuration uses the configuration record's header and record sizes.
namespace mirror {
// These sizes set getMirrorConfig's second read; the count fields at 0x04, 0x08 and 0x0C are
// 16-bit reads from the first answer.
enum : uint32_t { FirstSize = 616, ArrayCount = 0x04, LdCount = 0x08, SpareCount = 0x0C,
                  ArrayRecord = 288, LdRecord = 256, SpareRecord = 40, Header = 32, SparesOnlyBase = 576 };
}

// startSecureErase replaces a zero pattern with these, so zero itself can never be sent as a
// pattern.
const uint8_t kPatternOneDefault = 0xAA;
const uint8_t kPatternTwoDefault = 0x55;
const uint8_t kFrameLogicalDrive = 3;
const uint8_t kRead10 = 0x28;

// The () zero-fills the buffer and nothrow makes failure a null return, which every caller checks.
uint8_t* newZeroed(uint32_t size) { return new (std::nothrow) uint8_t[size](); }

} // namespace

// The target id goes in the low byte and the sequence number in the high 16 bits: target 5 with
// sequence 0x0102 gives 0x01020005. Without a drive id the reference is 0xFF.
uint32_t VdDataTgo::ldReference() const {
    if (!vdId_)
        return 0xFF;
    return (vdId_->getFirmwareTargetId() & 0xFF) | (static_cast<uint32_t>(vdId_->getSequenceNumber()) << 16);
}

uint8_t VdDataTgo::ldTargetId() const { return vdId_ ? vdId_->getFirmwareTargetId() & 0xFF : 0xFF; }

// Sends one firmware command with a zero third mailbox word. It returns -1 without a controller,
// otherwise the controller's status.
int VdDataTgo::send(uint32_t opcode, uint32_t mbox0, uint32_t mbox1, void* buffer, uint32_t length) {
    Controller* controller = getController();
    if (!controller)
        return -1;
    DcmdTgoDpParams params(opcode, mbox0, mbox1, 0, buffer, length);
    return controller->sendCommand(&params);
}

int VdDataTgo::sendLdCommand(uint32_t opcode, uint8_t value) { return send(opcode, ldReference(), value, nullptr, 0); }

int VdDataTgo::startConsistencyCheck() { return sendLdCommand(OpCheckStart, 0); }
int VdDataTgo::stopConsistencyCheck() { return sendLdCommand(OpCheckStop, 0); }
int VdDataTgo::startFastInit() { return sendLdCommand(OpInitStart, 0); }
// Full and fast initialisation differ only in the mailbox value, 1 versus 0; the suspend/resume
// pairs below use the same 0/1 split.
int VdDataTgo::startFullInit() { return sendLdCommand(OpInitStart, 1); }
int VdDataTgo::stopInit() { return sendLdCommand(OpInitStop, 0); }
int VdDataTgo::makeSecure() { return sendLdCommand(OpMakeSecure, 0); }
int VdDataTgo::suspendBgOperation() { return sendLdCommand(OpBgOperationSuspendResume, 0); }
int VdDataTgo::resumeBgOperation() { return sendLdCommand(OpBgOperationSuspendResume, 1); }
int VdDataTgo::suspendReconstruction() { return sendLdCommand(OpReconstructionSuspendResume, 0); }
int VdDataTgo::resumeReconstruction() { return sendLdCommand(OpReconstructionSuspendResume, 1); }
int VdDataTgo::clearBadBlocks() { return send(OpClearBadBlocks, ldReference(), 0, nullptr, 0); }
int VdDataTgo::breakMirror() { return send(OpMirrorBreak, ldReference(), 0, nullptr, 0); }
int VdDataTgo::joinMirror(uint8_t dataSource) { return sendLdCommand(OpMirrorJoin, dataSource); }
int VdDataTgo::stopSecureErase() { return send(OpSecureEraseStop, ldReference(), 0, nullptr, 0); }
int VdDataTgo::disablePi() { return send(OpDisablePi, ldReference(), 0, nullptr, 0); }
int VdDataTgo::getProgress(void* out) { return send(OpProgress, ldTargetId(), 0, out, 0); }

// Uses the Prv parameter form and the raw firmware target id, without the sequence number the
// other commands carry.
int VdDataTgo::setConsistent(uint8_t value) {
    Controller* controller = getController();
    if (!controller || !vdId_)
        return -1;
    DcmdTgoDpPrvParams params(OpSetConsistent, vdId_->getFirmwareTargetId(), value, 0, nullptr, 0);
    return controller->sendCommand(&params);
}

// With all set, target 5 sequence 0x0102 becomes 0x010200FF; without a drive id both parts
// collapse to 0x000000FF.
int VdDataTgo::removeBlockedAccess(uint8_t all) {
    // Even for every drive the firmware wants this drive's sequence number.
    uint32_t ref = (ldReference() & 0xFFFF0000u) | (all ? 0xFF : ldTargetId());
    return send(OpRemoveBlockedAccess, ref, 0, nullptr, 0);
}

int VdDataTgo::startSecureErase(uint8_t mode, uint8_t passes, uint8_t pattern1, uint8_t pattern2) {
    // Mailbox layout: bytes 0-3 hold the drive reference, 4 the mode, 5 and 6 the two patterns and
    // 7 the pass count; the rest stays zero.
    DcmdMailbox mailbox;
    memset(mailbox.b, 0, sizeof mailbox.b);
    putU32(mailbox.b, 0, ldReference());
    putU8(mailbox.b, 4, mode);
    putU8(mailbox.b, 5, pattern1 ? pattern1 : kPatternOneDefault);
    putU8(mailbox.b, 6, pattern2 ? pattern2 : kPatternTwoDefault);
    putU8(mailbox.b, 7, passes);
    Controller* controller = getController();
    if (!controller)
        return -1;
    DcmdTgoDpParams params(OpSecureEraseStart, mailbox, nullptr, 0);
    return controller->sendCommand(&params);
}

int VdDataTgo::startReconstruction(uint8_t newRaidLevel, uint8_t mode, ArrayList<PhysicalDevice*>* drives,
                                   uint8_t value) {
    uint8_t record[recon::Size];
    memset(record, 0, sizeof record);
    // Modes 1 and 2 go in the mode byte and value is ignored; any other mode leaves the mode byte
    // 0 and sends value as the option.
    if (mode == 1 || mode == 2)
        putU8(record, recon::Mode, mode);
    else
        putU8(record, recon::Option, value);
    // The record holds 32 drive entries; a longer list cannot be described to the firmware.
    unsigned count = drives ? drives->getCount() : 0;
    // A list of 33 drives returns -1 before anything is sent; a null list is sent as zero drives.
    if (count > recon::MaxDrives)
        return -1;
    putU8(record, recon::DriveCount, static_cast<uint8_t>(count));
    for (unsigned i = 0; i < count; ++i) {
        PhysicalDevice* drive = drives->get(static_cast<unsigned char>(i));
        uint16_t deviceId = 0xFFFF, sequence = 0;
        // One drive without a device id or sequence number fails the whole request, and nothing
        // reaches the firmware.
        if (!drive || drive->getDeviceId(&deviceId) != 0 || drive->getSequenceNumber(&sequence) != 0)
            return -1;
        // Entry i starts at 0x08 + 4i, with the device id at +0 and its sequence number at +2, so
        // drive 3 fills bytes 0x14 to 0x17.
        putU16(record, recon::Drives + i * recon::DriveEntry, deviceId);
        putU16(record, recon::Drives + i * recon::DriveEntry + 2, sequence);
    }
    putU32(record, recon::LdRef, ldReference());
    putU8(record, recon::RaidLevel, newRaidLevel);
    // The reference is sent both inside the record and in the first mailbox word.
    return send(OpReconstruct, ldReference(), 0, record, recon::Size);
}

// First asks the adapter whether the query is served. When it is not, it returns that status with
// supported 0 and allowedOps_ unchanged. When served, the word is read anew on each call, and a
// failed read zeroes allowedOps_.
int VdDataTgo::loadAllowedOperations(uint8_t* supported) {
    RaidManager* manager = RaidManager::getInstance(getController());
    Adapter* adapter = nullptr;
    if (!manager || manager->getAdapter(&adapter) != 0 || !adapter)
        return -1;
    int status = adapter->isAllowedOpsQuerySupported(supported);
    if (status != 0 || !*supported)
        return status;
    uint8_t word[4] = {0, 0, 0, 0};
    status = send(OpAllowedOperations, ldTargetId(), 0, word, sizeof word);
    allowedOps_ = status == 0 ? u32At(word, 0) : 0;
    return status;
}

int VdDataTgo::getAllowedOperations(void* out) {
    uint8_t supported = 0;
    int status = loadAllowedOperations(&supported);
    // *out is written only when the query is served and succeeded; otherwise the caller's buffer
    // keeps its contents.
    if (status == 0 && supported && out)
        putU32(out, 0, allowedOps_);
    return status;
}

int VdDataTgo::allowedBit(int bit, uint8_t* out) {
    uint8_t supported = 0;
    int status = loadAllowedOperations(&supported);
    if (status == 0)
        *out = supported ? static_cast<uint8_t>((allowedOps_ >> bit) & 1) : 1;
    return status;
}

// Errors are not returned. A failed support check leaves supported 0 and yields 1, while a served
// query whose read fails has zeroed allowedOps_ and yields 0.
int VdDataTgo::allowedBitOrAllowed(int bit) {
    uint8_t supported = 0;
    loadAllowedOperations(&supported);
    return supported ? static_cast<int>((allowedOps_ >> bit) & 1) : 1;
}

int VdDataTgo::getAllowedOpBit0(uint8_t* out) { return allowedBit(0, out); }
int VdDataTgo::getAllowedOpBit24(uint8_t* out) { return allowedBit(24, out); }
int VdDataTgo::getAllowedOpBit1(uint8_t* out) { return allowedBit(1, out); }
int VdDataTgo::isConsistencyCheckAllowed(uint8_t* out) { return allowedBit(AllowedCheck, out); }
int VdDataTgo::getAllowedOpBit3(uint8_t* out) { return allowedBit(3, out); }
int VdDataTgo::isReconstructionAllowed(uint8_t* out) { return allowedBit(AllowedReconstruction, out); }
int VdDataTgo::getAllowedOpBit5(uint8_t* out) { return allowedBit(5, out); }
int VdDataTgo::isMakeSecureAllowed(uint8_t* out) { return allowedBit(AllowedMakeSecure, out); }
int VdDataTgo::getAllowedOpBit14(uint8_t* out) { return allowedBit(14, out); }
int VdDataTgo::getAllowedOpBit25(uint8_t* out) { return allowedBit(25, out); }
int VdDataTgo::isAllowedOpBit7() { return allowedBitOrAllowed(7); }
int VdDataTgo::isAllowedOpBit8() { return allowedBitOrAllowed(8); }
int VdDataTgo::isAllowedOpBit9() { return allowedBitOrAllowed(9); }
int VdDataTgo::hasMirror() { return allowedBitOrAllowed(AllowedMirror); }
int VdDataTgo::isAllowedOpBit15() { return allowedBitOrAllowed(15); }
int VdDataTgo::isSecureEraseAllowed() { return allowedBitOrAllowed(AllowedSecureErase); }
int VdDataTgo::isSecureEraseAbortAllowed() { return allowedBitOrAllowed(AllowedSecureEraseAbort); }

int VdDataTgo::isAllowedOpBit26() {
    uint8_t supported = 0;
    loadAllowedOperations(&supported);
    // Unlike allowedBitOrAllowed, an unserved query here yields 0.
    return supported ? static_cast<int>((allowedOps_ >> 26) & 1) : 0;
}

int VdDataTgo::getCacheAssociations(void** out) {
    uint8_t header[kTargetListHeader];
    memset(header, 0, sizeof header);
    int status = send(OpCacheAssociations, ldTargetId(), 0, header, sizeof header);
    if (status != 0)
        return status;
    // The count is the 32-bit word at byte 4 of the 12-byte header; an answer above 64 is refused.
    uint32_t count = u32At(header, kTargetListCount);
    if (count > kMaxTargetListEntries)
        return -1;
    // With no entries, the caller gets a copy of the header alone; with 3 entries the list is read
    // again into 3 x 12 = 36 bytes. The caller owns the list and frees it with delete[].
    uint32_t size = count == 0 ? kTargetListHeader : count * kTargetListUnit;
    uint8_t* list = newZeroed(size);
    if (!list)
        return -1;
    if (count == 0) {
        memcpy(list, header, sizeof header);
    } else {
        status = send(OpCacheAssociations, ldTargetId(), 0, list, size);
        if (status != 0) {
            delete[] list;
            return status;
        }
        // The second answer's count is the one the entries stand for; it must still fit.
        if (u32At(list, kTargetListCount) > count)
            putU32(list, kTargetListCount, count);
    }
    *out = list;
    return 0;
}

// The first 616-byte read is returned as is when it holds no logical drives and at most one spare.
// Otherwise it is freed and the whole configuration is read into a buffer sized from its counts,
// which the caller owns along with its length.
int VdDataTgo::getMirrorConfig(void** out, uint32_t* length) {
    uint8_t* first = newZeroed(mirror::FirstSize);
    if (!first)
        return -1;
    int status = send(OpMirrorConfig, ldReference(), 0, first, mirror::FirstSize);
    if (status != 0) {
        delete[] first;
        return status;
    }
    uint32_t arrays = u16At(first, mirror::ArrayCount);
    uint32_t lds = u16At(first, mirror::LdCount);
    uint32_t spares = u16At(first, mirror::SpareCount);
    if (lds == 0 && spares <= 1) {
        *out = first;
        *length = mirror::FirstSize;
        return 0;
    }
    delete[] first;
    // Spares only: 2 spares need 2 x 40 + 576 = 656 bytes. 1 array, 2 logical drives and no spares
    // need 288 + 2 x 256 + 32 = 832.
    uint32_t size = lds == 0 ? spares * mirror::SpareRecord + mirror::SparesOnlyBase
                             : arrays * mirror::ArrayRecord + lds * mirror::LdRecord +
                                   spares * mirror::SpareRecord + mirror::Header;
    uint8_t* whole = newZeroed(size);
    if (!whole)
        return -1;
    status = send(OpMirrorConfig, ldReference(), 0, whole, size);
    if (status != 0) {
        delete[] whole;
        return status;
    }
    *out = whole;
    *length = size;
    return 0;
}

// Returns 1 when no data provider instance exists and 0 in every other case, including a missing
// controller.
int VdDataTgo::readFirstBlock() {
    if (!LinuxTgoDataProvider::getInstance())
        return 1;
    Controller* controller = getController();
    if (!controller)
        return 0;
    // A READ(10) of logical block 0 with a transfer length of 1 block (byte 8), into the 512-byte
    // buffer.
    uint8_t cdb[10] = {kRead10, 0, 0, 0, 0, 0, 0, 0, 1, 0};
    uint8_t block[512];
    uint8_t sense[32];
    DcdbTgoDpParams params(kFrameLogicalDrive, ldTargetId(), 0, sizeof cdb, cdb, sizeof block, block, 2,
                           sizeof sense, sense);
    // The read only wakes the drive up; its data and its outcome do not matter.
    controller->sendCommand(&params);
    return 0;
}
