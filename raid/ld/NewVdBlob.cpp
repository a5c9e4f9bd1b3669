/*
 * Builds the pieces of a configuration blob that describes one new logical drive over a number of
 * arrays, plus a helper that reads target-id lists from the controller. newBlob allocates and
 * zeroes the blob and fills its header. arrayRecord and ldRecord then locate the records inside
 * it, and the put* helpers fill those records field by field. freeArrayRefs and arrayRecordsWithin
 * read an existing configuration blob to choose array references that do not collide with it.
 * readTargetList queries the controller twice, first for the count and then for the whole list,
 * and hands back a buffer that listsTarget can search.
 */
#include "raid/ld/NewVdBlob.h"

#include "raid/manager/ConfigRecords.h"
#include "raid/manager/TgoData.h"
#include "controller/Controller.h"
#include "controller/LeBytes.h"
#include "controller/Opcodes.h"

#include <cstring>
#include <new>

namespace newvdblob {

// Writes the low 32-bit word first and the high word 4 bytes after it. For example,
// 0x0000000200000001 puts 1 at OFF and 2 at OFF + 4.
void putU64(uint8_t* buf, size_t off, uint64_t v) {
    putU32(buf, off, static_cast<uint32_t>(v));
    putU32(buf, off + 4, static_cast<uint32_t>(v >> 32));
}

// One array record per array and exactly one logical-drive record, with no room for spares.
// SpareSize is still filled so the header describes every record size. The caller frees the result
// with delete[], and nullptr means the allocation failed.
uint8_t* newBlob(uint32_t arrays) {
    uint32_t size = cfgrec::Header + arrays * cfgrec::ArrayEntry + cfgrec::LdEntry;
    uint8_t* blob = new (std::nothrow) uint8_t[size];
    if (!blob)
        return nullptr;
    memset(blob, 0, size);
    putU32(blob, cfgrec::TotalSize, size);
    // The array count is stored in 16 bits, and ldRecord reads it back from here.
    putU16(blob, cfgrec::ArrayCount, static_cast<uint16_t>(arrays));
    putU16(blob, cfgrec::ArraySize, cfgrec::ArrayEntry);
    putU16(blob, cfgrec::LdCount, 1);
    putU16(blob, cfgrec::LdSize, cfgrec::LdEntry);
    putU16(blob, cfgrec::SpareCount, 0);
    putU16(blob, cfgrec::SpareSize, cfgrec::SpareEntry);
    return blob;
}

// Pure pointer arithmetic with no bound check, so INDEX must be below the array count the blob was
// made for.
uint8_t* arrayRecord(uint8_t* blob, uint32_t index) { return blob + cfgrec::Header + index * cfgrec::ArrayEntry; }

// The logical-drive record sits right after the last array record. It depends on the header's
// array count, so the header must be filled first, as newBlob does.
uint8_t* ldRecord(uint8_t* blob) { return arrayRecord(blob, u16At(blob, cfgrec::ArrayCount)); }

// Takes the smaller of the header's count and the number of whole array entries that fit after the
// header. For example, a count of 5 with room for 3.5 entries gives 3. A null blob, or one shorter
// than the header, gives 0.
uint32_t arrayRecordsWithin(const uint8_t* blob, uint32_t length) {
    if (!blob || length < cfgrec::Header)
        return 0;
    uint32_t arrays = u16At(blob, cfgrec::ArrayCount);
    uint32_t fit = (length - cfgrec::Header) / cfgrec::ArrayEntry;
    return arrays < fit ? arrays : fit;
}

// The candidate is not reset between outputs, so REFS comes out strictly increasing and without
// repeats. For example, with arrays using refs 0, 1 and 3 and N = 2: the first pass stops at 2,
// the loop increment moves on to 3, and the second pass takes 4. REFS must have room for N
// entries.
void freeArrayRefs(const uint8_t* config, uint32_t length, uint32_t n, uint16_t* refs) {
    uint32_t known = arrayRecordsWithin(config, length);
    uint32_t candidate = 0;
    for (uint32_t i = 0; i < n; ++i) {
        for (bool taken = true; taken; ++candidate) {
            taken = false;
            for (uint32_t a = 0; a < known && !taken; ++a)
                taken = u16At(config + cfgrec::Header + a * cfgrec::ArrayEntry, arrayrec::ArrayRef) == candidate;
            if (!taken)
                refs[i] = static_cast<uint16_t>(candidate);
        }
    }
}

// PRIMARY and QUALIFIER are written only for a known level. With -1 both are left unchanged. RAID
// 5 and 6, spanned or not, get qualifier 3. For example, level 33 gives primary 5 and qualifier 3.
int primaryLevel(uint8_t level, uint32_t drivesPerSpan, uint8_t* primary, uint8_t* qualifier) {
    switch (level) {
        case 0: *primary = 0; break;
        case 1:
        case 32: *primary = drivesPerSpan > 2 ? ldrec::kRaid1E : 1; break;
        case 5:
        case 33: *primary = 5; break;
        case 6:
        case 34: *primary = 6; break;
        default: return -1;
    }
    *qualifier = *primary == 5 || *primary == 6 ? 3 : 0;
    return 0;
}

void putLdHead(uint8_t* ld, const LdHead& head) {
    putU8(ld, ldrec::TargetId, head.target);
    putU16(ld, ldrec::SequenceNumber, 0);
    putU8(ld, ldrec::AccessPolicy, 0);
    putU8(ld, ldrec::DefaultCachePolicy, head.defaultCache);
    putU8(ld, ldrec::CurrentCachePolicy, head.currentCache);
    putU8(ld, ldrec::DiskCachePolicy, head.diskCache);
    putU8(ld, ldrec::RaidLevel, head.primary);
    putU8(ld, ldrec::RaidQualifier, head.qualifier);
    putU8(ld, ldrec::StripSize, head.strip);
    putU8(ld, ldrec::DrivesPerSpan, head.drivesPerSpan);
    putU8(ld, ldrec::SpanDepth, head.spanDepth);
    // Every new logical drive is written as optimal with init state 0. The caller has no field in
    // LdHead to change this.
    putU8(ld, ldrec::State, kLdOptimal);
    putU8(ld, ldrec::InitState, 0);
    putU8(ld, ldrec::Encryption, head.encryption);
}

void putArrayHead(uint8_t* rec, uint16_t ref, uint32_t drives, uint64_t size) {
    putU64(rec, arrayrec::Size, size);
    // The drive count is kept in one byte.
    putU8(rec, arrayrec::DriveCount, static_cast<uint8_t>(drives));
    putU16(rec, arrayrec::ArrayRef, ref);
}

void putMember(uint8_t* rec, uint32_t index, uint16_t deviceId, uint16_t sequence, uint16_t state) {
    // Member entries follow one another from arrayrec::Drives. INDEX is not checked against the
    // drive count written by putArrayHead.
    uint8_t* entry = rec + arrayrec::Drives + index * arrayrec::DriveEntrySize;
    putU16(entry, arrayrec::DriveId, deviceId);
    putU16(entry, arrayrec::DriveSequence, sequence);
    putU16(entry, arrayrec::DriveState, state);
}

void putSpan(uint8_t* ld, uint32_t index, uint64_t start, uint64_t blocks, uint16_t arrayRef) {
    uint8_t* span = ld + ldrec::Spans + index * ldrec::SpanEntrySize;
    putU64(span, spanrec::StartBlock, start);
    putU64(span, spanrec::BlockCount, blocks);
    putU16(span, spanrec::ArrayRef, arrayRef);
}

// The count is taken from the list itself, so the list should come from readTargetList, which
// checks that count against the bytes it read.
uint8_t listsTarget(const uint8_t* list, uint8_t targetId) {
    uint32_t count = u32At(list, targetlist::Count);
    for (uint32_t i = 0; i < count; ++i)
        if (list[targetlist::Entries + i] == targetId)
            return 1;
    return 0;
}

int readTargetList(Controller* controller, uint8_t query, uint8_t** out) {
    return readTargetList(controller, opcode::LdTargetIdList, query, out);
}

// A null controller gives -1, and *OUT is set only on success. The first call reads just one
// 12-byte unit to learn the count.
int readTargetList(Controller* controller, uint32_t opcode, uint8_t selector, uint8_t** out) {
    uint8_t head[targetlist::Unit] = {};
    int status = controller ? controller->sendDcmd(opcode, selector, 0, 0, head, sizeof head) : -1;
    if (status != 0)
        return status;
    uint32_t count = u32At(head, targetlist::Count);
    // One byte per target id after an 11-byte head, in a buffer of whole 12-byte units: a count
    // beyond what a target id can name is no list.
    if (count > 255)
        return -1;
    // A list with entries is read as COUNT units of 12 bytes, which always covers the 11-byte head
    // plus one byte per entry. For example, a count of 3 gives 36 bytes. A count of 0 needs no
    // second read, so the first head is kept.
    uint32_t length = count == 0 ? targetlist::Unit : count * targetlist::Unit;
    uint8_t* list = new (std::nothrow) uint8_t[length];
    if (!list)
        return -1;
    memset(list, 0, length);
    if (count == 0) {
        memcpy(list, head, sizeof head);
    } else {
        status = controller->sendDcmd(opcode, selector, 0, 0, list, length);
        // The count can change between the two reads, so it is checked again against the room
        // after the head: at most length - 11 entries.
        if (status != 0 || u32At(list, targetlist::Count) > length - targetlist::Entries) {
            delete[] list;
            return status != 0 ? status : -1;
        }
    }
    *out = list;
    return 0;
}

} // namespace newvdblob
