// The firmware commands about one logical drive beyond its information record: background
// operations, blocked access, bad blocks, progress, the allowed-operations word, the SSD-cache
// association list, mirrors, secure erase, the snapshot commands and the raw read of the drive's
// first block.
#include "controller/Opcodes.h"
#include "raid/ld/VdDataTgo.h"

#include "raid/adapter/Adapter.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/manager/RaidManager.h"
#include "controller/Controller.h"
#include "controller/DpParams.h"
#include "controller/LeBytes.h"
#include "controller/TgoDataProvider.h"

#include <new>
#include <string.h>

namespace {

// Bits of the allowed-operations word.
enum : int {
    // Each value is a bit position counted from the least significant bit; the word is shifted
    // right by it and masked with 1.
    AllowedCheck = 2,
    AllowedReconstruction = 4,
    AllowedMakeSecure = 6,
    AllowedMirror = 16,
    AllowedSecureErase = 21,
    AllowedSecureEraseAbort = 22,
};

// The target-id list: a 12-byte first read gives the count, the whole list is read again into
// count x 12 bytes, one target-id byte per entry from 0x0B.
const uint32_t kTargetListHeader = 12;
// The first read asks for 12 bytes, so the count at 0x04 always arrives; the second read sizes its
// buffer at count x 12. For example, a count of 3 gives 36 bytes. Target ids are then taken from
// byte 0x0B + i.
const uint32_t kTargetListUnit = 12;
const uint32_t kTargetListCount = 0x04;
const uint32_t kTargetListEntries = 0x0B;
// The firmware serves at most 64 logical drives; a larger count is a corrupt answer, not a size
// to allocate.
const uint32_t kMaxTargetListEntries = 64;

// The reconstruction record.
namespace recon {
// Drive entries are 4 bytes from 0x08: a 16-bit device id, then a 16-bit sequence number. 8 + 32 x
// 4 = 136, so the record size is exactly the header plus MaxDrives entries.
enum : uint32_t {
    Size = 136,
    LdRef = 0x00,
    Mode = 0x04,
    RaidLevel = 0x05,
    DriveCount = 0x06,
    Option = 0x07,
    Drives = 0x08,
    DriveEntry = 4,
    MaxDrives = 32
};
}

// The mirror configuration uses the configuration record's header and record sizes.
namespace mirror {
// FirstSize is 32 + 288 + 256 + 40 = 616: a header with one array, one logical drive and one
// spare. SparesOnlyBase is 32 + 288 + 256 = 576, the size without its spare record.
enum : uint32_t {
    FirstSize = 616,
    ArrayCount = 0x04,
    LdCount = 0x08,
    SpareCount = 0x0C,
    ArrayRecord = 288,
    LdRecord = 256,
    SpareRecord = 40,
    Header = 32,
    SparesOnlyBase = 576
};
}

// The snapshot records: 05 and 03 are both 72 bytes. 03's mailbox word 0 is 1, not the drive:
// the drive travels in the record, with the terminated name.
namespace snap05 {
// Name runs 0x28 to 0x37 and Value sits at 0x40, inside the 72-byte (0x48) record. Block spans
// 0x0C to 0x1B, and Number is 8 bytes at 0x20.
enum : uint32_t {
    Size = 72,
    LdRef = 0x00,
    Word = 0x04,
    Block = 0x0C,
    BlockSize = 16,
    Number = 0x20,
    Name = 0x28,
    NameWidth = 16,
    Value = 0x40
};
}
namespace snap03 {
// A name of up to 16 characters plus its terminator fills 0x0C to 0x1C, which stays within the
// 72-byte record.
enum : uint32_t { Size = 72, LdRef = 0x00, Name = 0x0C, MaxName = 16, Mailbox = 1 };
}
namespace snap01 {
// The 8-byte word fills 0x00 to 0x07; the value byte and the flag byte follow at 0x08 and 0x09.
enum : uint32_t { Size = 16, Word = 0x00, Value = 0x08, Flag = 0x09 };
}
// The 8-byte data of 04, 06 and 07.
const uint32_t kSnapshotWordSize = 8;
const uint32_t kSnapshot0DMailbox1 = 255;
// The 0C list: a 40-byte head with the count at 0x08, then 24-byte entries after 16 bytes. A
// count beyond what a byte can number is no list.
namespace list0c {
// A 40-byte head is exactly 16 + 24, so the first read holds the count and room for one entry. The
// second read is count x 24 + 16 bytes, for example 64 bytes for 2 entries.
enum : uint32_t { Head = 40, Count = 0x08, Entry = 24, Base = 16, MaxEntries = 255 };
}

// A zero pattern from the caller is replaced by these two defaults in the secure-erase mailbox.
const uint8_t kPatternOneDefault = 0xAA;
const uint8_t kPatternTwoDefault = 0x55;
const uint8_t kFrameLogicalDrive = 3;
// The SCSI READ(10) operation code; the CDB built from it asks for one block (byte 8) at LBA 0.
const uint8_t kRead10 = 0x28;

// The buffer is value-initialised to zeros and is null on allocation failure instead of throwing;
// the caller frees it with delete[].
uint8_t* newZeroed(uint32_t size) { return new (std::nothrow) uint8_t[size](); }

// The low 32 bits go at OFF and the high 32 bits at OFF + 4. For example, 0x0000000100000002
// writes 2 at OFF and 1 at OFF + 4.
void putU64(uint8_t* buf, uint32_t off, uint64_t v) {
    putU32(buf, off, static_cast<uint32_t>(v));
    putU32(buf, off + 4, static_cast<uint32_t>(v >> 32));
}

} // namespace

// The target id's low byte is placed in bits 0-7 and the sequence number in bits 16-31, leaving
// byte 1 zero. For example, target 5 with sequence 0x1234 gives 0x12340005. A drive without an id
// yields 0xFF.
uint32_t VdDataTgo::ldReference() const {
    if (!vdId_)
        return 0xFF;
    return (vdId_->getFirmwareTargetId() & 0xFF) | (static_cast<uint32_t>(vdId_->getSequenceNumber()) << 16);
}

uint8_t VdDataTgo::ldTargetId() const { return vdId_ ? vdId_->getFirmwareTargetId() & 0xFF : 0xFF; }

// Every command of this file that has no special mailbox goes through here, with the drive or
// other word in mailbox 0 and a second word in mailbox 1.
int VdDataTgo::send(uint32_t opcode, uint32_t mbox0, uint32_t mbox1, void* buffer, uint32_t length) {
    return sendDcmd(getController(), opcode, mbox0, mbox1, 0, buffer, length);
}

// VALUE selects a variant of the same opcode, such as fast (0) or full (1) init, or suspend (0) or
// resume (1). No data buffer is sent.
int VdDataTgo::sendLdCommand(uint32_t opcode, uint8_t value) { return send(opcode, ldReference(), value, nullptr, 0); }

int VdDataTgo::startConsistencyCheck() { return sendLdCommand(opcode::LdCheckStart, 0); }
int VdDataTgo::stopConsistencyCheck() { return sendLdCommand(opcode::LdCheckStop, 0); }
int VdDataTgo::startFastInit() { return sendLdCommand(opcode::LdInitStart, 0); }
int VdDataTgo::startFullInit() { return sendLdCommand(opcode::LdInitStart, 1); }
int VdDataTgo::stopInit() { return sendLdCommand(opcode::LdInitStop, 0); }
int VdDataTgo::makeSecure() { return sendLdCommand(opcode::LdMakeSecure, 0); }
int VdDataTgo::suspendBgOperation() { return sendLdCommand(opcode::BgOperationSuspendResume, 0); }
int VdDataTgo::resumeBgOperation() { return sendLdCommand(opcode::BgOperationSuspendResume, 1); }
int VdDataTgo::suspendReconstruction() { return sendLdCommand(opcode::ReconstructionSuspendResume, 0); }
int VdDataTgo::resumeReconstruction() { return sendLdCommand(opcode::ReconstructionSuspendResume, 1); }
int VdDataTgo::clearBadBlocks() { return send(opcode::LdClearBadBlocks, ldReference(), 0, nullptr, 0); }
int VdDataTgo::breakMirror() { return send(opcode::MirrorBreak, ldReference(), 0, nullptr, 0); }
int VdDataTgo::joinMirror(uint8_t dataSource) { return sendLdCommand(opcode::MirrorJoin, dataSource); }
int VdDataTgo::stopSecureErase() { return send(opcode::LdSecureEraseStop, ldReference(), 0, nullptr, 0); }
int VdDataTgo::disablePi() { return send(opcode::LdDisablePi, ldReference(), 0, nullptr, 0); }
// Only the target id is sent here, without the sequence number that ldReference adds.
int VdDataTgo::getProgress(void* out) { return send(opcode::LdProgress, ldTargetId(), 0, out, 0); }

// This command goes straight to the controller with kPrivateTable, and the full firmware target id
// is passed unmasked. Without a controller or an id, -1 is returned before anything is sent.
int VdDataTgo::setConsistent(uint8_t value) {
    Controller* controller = getController();
    if (!controller || !vdId_)
        return -1;
    return controller->sendDcmd(opcode::LdSetConsistent, vdId_->getFirmwareTargetId(), value, 0, nullptr, 0,
                                kPrivateTable);
}

// For example, sequence 0x1234 with ALL set gives 0x123400FF; with ALL clear and target 5 it gives
// 0x12340005.
int VdDataTgo::removeBlockedAccess(uint8_t all) {
    // Even for every drive the firmware wants this drive's sequence number.
    uint32_t ref = (ldReference() & 0xFFFF0000u) | (all ? 0xFF : ldTargetId());
    return send(opcode::LdRemoveBlockedAccess, ref, 0, nullptr, 0);
}

// The mailbox is laid out as bytes 0-3 for the drive reference, 4 for the mode, 5 and 6 for the
// two patterns, and 7 for the pass count. The controller is checked only after the mailbox is
// built.
int VdDataTgo::startSecureErase(uint8_t mode, uint8_t passes, uint8_t pattern1, uint8_t pattern2) {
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
    return controller->sendDcmd(opcode::LdSecureEraseStart, mailbox, nullptr, 0);
}

// Modes 1 and 2 are written to the Mode byte; any other mode leaves Mode 0 and writes VALUE to
// Option instead. Nothing is sent when the list is too long or any drive lacks a device id or
// sequence number. The drive reference travels in both the record and mailbox 0.
int VdDataTgo::startReconstruction(uint8_t newRaidLevel, uint8_t mode, ArrayList<PhysicalDevice*>* drives,
                                   uint8_t value) {
    uint8_t record[recon::Size];
    memset(record, 0, sizeof record);
    if (mode == 1 || mode == 2)
        putU8(record, recon::Mode, mode);
    else
        putU8(record, recon::Option, value);
    // The record holds 32 drive entries; a longer list cannot be described to the firmware.
    unsigned count = drives ? drives->getCount() : 0;
    if (count > recon::MaxDrives)
        return -1;
    putU8(record, recon::DriveCount, static_cast<uint8_t>(count));
    for (unsigned i = 0; i < count; ++i) {
        // The index is narrowed to unsigned char, which holds every index because count is at most
        // 32 here.
        PhysicalDevice* drive = drives->get(static_cast<unsigned char>(i));
        uint16_t deviceId = 0xFFFF, sequence = 0;
        if (!drive || drive->getDeviceId(&deviceId) != 0 || drive->getSequenceNumber(&sequence) != 0)
            return -1;
        putU16(record, recon::Drives + i * recon::DriveEntry, deviceId);
        putU16(record, recon::Drives + i * recon::DriveEntry + 2, sequence);
    }
    putU32(record, recon::LdRef, ldReference());
    putU8(record, recon::RaidLevel, newRaidLevel);
    return send(opcode::LdReconstruct, ldReference(), 0, record, recon::Size);
}

// When the adapter cannot be found, -1 is returned. When the query fails or is unsupported, the
// adapter's status is returned and allowedOps_ keeps its earlier value. A failed read of the word
// sets allowedOps_ to 0.
int VdDataTgo::loadAllowedOperations(uint8_t* supported) {
    RaidManager* manager = RaidManager::getInstance(getController());
    Adapter* adapter = nullptr;
    if (!manager || manager->getAdapter(&adapter) != 0 || !adapter)
        return -1;
    int status = adapter->isAllowedOpsQuerySupported(supported);
    if (status != 0 || !*supported)
        return status;
    uint8_t word[4] = {0, 0, 0, 0};
    status = send(opcode::LdAllowedOperations, ldTargetId(), 0, word, sizeof word);
    allowedOps_ = status == 0 ? u32At(word, 0) : 0;
    return status;
}

// OUT is written only when the query is supported and the read succeeds; an unsupported query
// returns 0 with OUT untouched.
int VdDataTgo::getAllowedOperations(void* out) {
    uint8_t supported = 0;
    int status = loadAllowedOperations(&supported);
    if (status == 0 && supported && out)
        putU32(out, 0, allowedOps_);
    return status;
}

// With no allowed-operations query, every operation reads as allowed (1). On a failed load, OUT is
// not written.
int VdDataTgo::allowedBit(int bit, uint8_t* out) {
    uint8_t supported = 0;
    int status = loadAllowedOperations(&supported);
    if (status == 0)
        *out = supported ? static_cast<uint8_t>((allowedOps_ >> bit) & 1) : 1;
    return status;
}

// The status is ignored. If the adapter lookup fails, SUPPORTED stays 0 and the answer is 1. If
// the query is supported but the read fails, allowedOps_ is 0 and the answer is 0.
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
int VdDataTgo::hasMirror(uint8_t* out) { return allowedBit(AllowedMirror, out); }
int VdDataTgo::isAllowedOpBit15() { return allowedBitOrAllowed(15); }
int VdDataTgo::isSecureEraseAllowed() { return allowedBitOrAllowed(AllowedSecureErase); }
int VdDataTgo::isSecureEraseAbortAllowed() { return allowedBitOrAllowed(AllowedSecureEraseAbort); }

// Unlike the other bits, bit 26 reads as 0, not 1, when the controller has no allowed-operations
// query.
int VdDataTgo::isAllowedOpBit26() {
    uint8_t supported = 0;
    loadAllowedOperations(&supported);
    return supported ? static_cast<int>((allowedOps_ >> 26) & 1) : 0;
}

// The fill value is what any byte the firmware leaves unwritten will hold. On failure OUT is left
// untouched; on success the caller owns the buffer and frees it with delete[].
int VdDataTgo::readWhole(uint32_t opcode, uint32_t mbox0, uint32_t size, uint8_t fill, uint8_t** out) {
    uint8_t* whole = new (std::nothrow) uint8_t[size];
    if (!whole)
        return -1;
    memset(whole, fill, size);
    int status = send(opcode, mbox0, 0, whole, size);
    if (status != 0) {
        delete[] whole;
        return status;
    }
    *out = whole;
    return 0;
}

int VdDataTgo::readTargetList(uint32_t opcode, uint8_t fill, uint32_t maxEntries, uint8_t* header, uint8_t** list) {
    // The header is zeroed first, so bytes the firmware does not write read as a count of 0.
    memset(header, 0, kTargetListHeader);
    int status = send(opcode, ldTargetId(), 0, header, kTargetListHeader);
    if (status != 0)
        return status;
    uint32_t count = u32At(header, kTargetListCount);
    // The count must fit both the caller's limit (for example the size of its target-id array) and
    // the 64-drive ceiling before count x 12 is allocated.
    if (count > maxEntries || count > kMaxTargetListEntries)
        return -1;
    *list = nullptr;
    if (count == 0)
        return 0;
    uint8_t* whole = nullptr;
    status = readWhole(opcode, ldTargetId(), count * kTargetListUnit, fill, &whole);
    if (status != 0)
        return status;
    // The second answer's count is the one the entries stand for; it must still fit.
    if (u32At(whole, kTargetListCount) > count)
        putU32(whole, kTargetListCount, count);
    *list = whole;
    return 0;
}

// An empty list is replaced by a zeroed 12-byte copy of the header, so on success the caller
// always receives a buffer to free with delete[].
int VdDataTgo::getCacheAssociations(void** out) {
    uint8_t header[kTargetListHeader];
    uint8_t* list = nullptr;
    int status = readTargetList(opcode::CacheAssociationsGet, 0, kMaxTargetListEntries, header, &list);
    if (status != 0)
        return status;
    if (!list) {
        list = newZeroed(kTargetListHeader);
        if (!list)
            return -1;
        memcpy(list, header, sizeof header);
    }
    *out = list;
    return 0;
}

// For example, 2 arrays, 3 logical drives and 1 spare give 2 x 288 + 3 x 256 + 40 + 32 = 1416
// bytes. With no logical drives and 3 spares, the size is 3 x 40 + 576 = 696.
int VdDataTgo::getMirrorConfig(void** out, uint32_t* length) {
    uint8_t* first = newZeroed(mirror::FirstSize);
    if (!first)
        return -1;
    int status = send(opcode::MirrorConfig, ldReference(), 0, first, mirror::FirstSize);
    if (status != 0) {
        delete[] first;
        return status;
    }
    uint32_t arrays = u16At(first, mirror::ArrayCount);
    uint32_t lds = u16At(first, mirror::LdCount);
    uint32_t spares = u16At(first, mirror::SpareCount);
    // The first answer is kept as it stands only when it lists no logical drive and at most one
    // spare.
    if (lds == 0 && spares <= 1) {
        *out = first;
        *length = mirror::FirstSize;
        return 0;
    }
    delete[] first;
    uint32_t size = lds == 0 ? spares * mirror::SpareRecord + mirror::SparesOnlyBase
                             : arrays * mirror::ArrayRecord + lds * mirror::LdRecord + spares * mirror::SpareRecord +
                                   mirror::Header;
    uint8_t* whole = nullptr;
    status = readWhole(opcode::MirrorConfig, ldReference(), size, 0, &whole);
    if (status != 0)
        return status;
    *out = whole;
    *length = size;
    return 0;
}

// The result is 1 only when no Linux data provider exists; otherwise it is 0, even without a
// controller.
int VdDataTgo::readFirstBlock() {
    if (!LinuxTgoDataProvider::getInstance())
        return 1;
    Controller* controller = getController();
    if (!controller)
        return 0;
    uint8_t cdb[10] = {kRead10, 0, 0, 0, 0, 0, 0, 0, 1, 0};
    uint8_t block[512];
    uint8_t sense[32];
    // The read only wakes the drive up; its data and its outcome do not matter.
    controller->sendPassThrough(kFrameLogicalDrive, ldTargetId(), cdb, sizeof cdb, block, sizeof block, 2, sense,
                                sizeof sense);
    return 0;
}

// Only a result of exactly 0 skips the command; an error status from isSnapshotEnabled still sends
// it.
int VdDataTgo::snapshotCommand02() {
    // A drive whose record cannot be read is not known to be without snapshots: the firmware decides.
    if (isSnapshotEnabled() == 0)
        return 0;
    return send(opcode::Snapshot02, ldReference(), 0, nullptr, 0);
}

// The caller's word becomes mailbox 0 unchanged, in place of this drive's reference.
int VdDataTgo::snapshotCommand02ByWord(uint32_t word) { return send(opcode::Snapshot02, word, 0, nullptr, 0); }

int VdDataTgo::snapshotCommand0D() { return send(opcode::Snapshot0D, ldReference(), kSnapshot0DMailbox1, nullptr, 0); }

// When hasSizeOnlyFlag returns 0, this returns 0 without writing COUNT. CAPACITY is passed as the
// list limit, so at most CAPACITY ids are written to TARGETIDS.
int VdDataTgo::getSnapshotTargetIds(uint32_t* targetIds, uint32_t capacity, uint32_t* count) {
    if (hasSizeOnlyFlag() == 0)
        return 0;
    if (!targetIds || !count)
        return -1;
    uint8_t header[kTargetListHeader];
    uint8_t* list = nullptr;
    // The list is read into a buffer of 0xAA, so that an entry the firmware leaves unwritten does
    // not read as logical drive 0.
    int status = readTargetList(opcode::SnapshotList0B, 0xAA, capacity, header, &list);
    if (status != 0)
        return status;
    if (!list) {
        *count = 0;
        return 0;
    }
    // The count is taken from the first answer's header, which was already checked against
    // CAPACITY.
    uint32_t listed = u32At(header, kTargetListCount);
    *count = listed;
    for (uint32_t i = 0; i < listed; ++i)
        targetIds[i] = list[kTargetListEntries + i];
    delete[] list;
    return 0;
}

// The caller owns the list and frees it with delete[]; it is null when the list is empty.
int VdDataTgo::getSnapshotList0B(void** out) {
    uint8_t header[kTargetListHeader];
    uint8_t* list = nullptr;
    int status = readTargetList(opcode::SnapshotList0B, 0, kMaxTargetListEntries, header, &list);
    if (status == 0)
        *out = list;
    return status;
}

// This is the same two-step read as readTargetList, but with the 0C head and entry sizes and the
// 255-entry cap.
int VdDataTgo::getSnapshotList0C(void** out) {
    uint8_t head[list0c::Head];
    memset(head, 0, sizeof head);
    int status = send(opcode::SnapshotList0C, ldTargetId(), 0, head, sizeof head);
    if (status != 0)
        return status;
    uint32_t count = u32At(head, list0c::Count);
    if (count > list0c::MaxEntries)
        return -1;
    if (count == 0) {
        *out = nullptr;
        return 0;
    }
    uint8_t* list = nullptr;
    status = readWhole(opcode::SnapshotList0C, ldTargetId(), count * list0c::Entry + list0c::Base, 0, &list);
    if (status != 0)
        return status;
    // A second-answer count larger than the first is lowered to the first, since the buffer only
    // has room for that many entries.
    if (u32At(list, list0c::Count) > count)
        putU32(list, list0c::Count, count);
    *out = list;
    return 0;
}

// Unlike snapshotCommand02, a result of 0 from isSnapshotEnabled is a failure here. The record is
// zeroed, and the copy includes the terminator.
int VdDataTgo::snapshotCommand03(const char* name) {
    if (isSnapshotEnabled() == 0 || !name || strlen(name) > snap03::MaxName)
        return -1;
    uint8_t record[snap03::Size];
    memset(record, 0, sizeof record);
    putU32(record, snap03::LdRef, ldReference());
    memcpy(record + snap03::Name, name, strlen(name) + 1);
    return send(opcode::Snapshot03, snap03::Mailbox, 0, record, sizeof record);
}

int VdDataTgo::snapshotCommand05(const char* name, const uint8_t* block, uint8_t value, int32_t number, uint64_t word) {
    uint8_t record[snap05::Size];
    memset(record, 0, sizeof record);
    putU32(record, snap05::LdRef, ldReference());
    putU64(record, snap05::Word, word);
    if (block)
        memcpy(record + snap05::Block, block, snap05::BlockSize);
    // NUMBER is sign-extended, so -1 fills all 8 bytes with 0xFF.
    putU64(record, snap05::Number, static_cast<uint64_t>(static_cast<int64_t>(number)));
    // The name field is not terminated when the name fills it; a shorter name is not read past its end.
    if (name)
        memcpy(record + snap05::Name, name, strnlen(name, snap05::NameWidth));
    putU8(record, snap05::Value, value);
    return send(opcode::Snapshot05, ldReference(), 0, record, sizeof record);
}

// RECORD must hold at least 72 bytes; it is copied and sent unchanged, with only mailbox 0 taken
// from this drive.
int VdDataTgo::snapshotCommand05Record(const uint8_t* record) {
    if (!record)
        return -1;
    uint8_t copy[snap05::Size];
    memcpy(copy, record, sizeof copy);
    return send(opcode::Snapshot05, ldReference(), 0, copy, sizeof copy);
}

int VdDataTgo::snapshotCommand01(uint64_t word, uint8_t value, uint8_t flag) {
    uint8_t record[snap01::Size];
    memset(record, 0, sizeof record);
    putU64(record, snap01::Word, word);
    putU8(record, snap01::Value, value);
    // Any flag other than 1 is sent as 0.
    putU8(record, snap01::Flag, flag == 1 ? 1 : 0);
    return send(opcode::Snapshot01, ldReference(), 0, record, sizeof record);
}

// VALUE travels in mailbox 1; snapshotCommand06 and snapshotCommand07 send the same 8-byte word
// layout with mailbox 1 set to 0.
int VdDataTgo::snapshotCommand04(uint8_t value, uint64_t word) {
    uint8_t data[kSnapshotWordSize];
    putU64(data, 0, word);
    return send(opcode::Snapshot04, ldReference(), value, data, sizeof data);
}

int VdDataTgo::snapshotCommand06(uint64_t word) {
    uint8_t data[kSnapshotWordSize];
    putU64(data, 0, word);
    return send(opcode::Snapshot06, ldReference(), 0, data, sizeof data);
}

int VdDataTgo::snapshotCommand07(uint64_t word) {
    uint8_t data[kSnapshotWordSize];
    putU64(data, 0, word);
    return send(opcode::Snapshot07, ldReference(), 0, data, sizeof data);
}
