/*
 * Reads and writes the firmware configuration records behind arrays, spans and spares. Each
 * element holds a pointer into the cached configuration blob, and every record getter fails with
 * -1 while that pointer is null. 64-bit fields are handled as two 32-bit halves, with the low half
 * at the lower offset. Resizing writes the new size into the borrowed record before the
 * array-resize command is sent, so the cached record holds that size whether or not the command
 * succeeds.
 */
#include "raid/manager/ConfigDataTgo.h"

#include "controller/Opcodes.h"
#include "raid/adapter/Adapter.h"
#include "raid/manager/ConfigRecords.h"
#include "raid/manager/RaidManager.h"
#include "controller/Controller.h"
#include "controller/LeBytes.h"

#include <stdio.h>

namespace {

// Bytes sent with the array-resize command, beginning at the array's record.
enum : uint32_t { ArrayRecordSize = 288 };

uint64_t u64At(const uint8_t* b, uint32_t off) {
    // A low half of 0x10 and a high half of 0x1 give 0x100000010.
    return static_cast<uint64_t>(u32At(b, off)) | (static_cast<uint64_t>(u32At(b, off + 4)) << 32);
}

void putU64(uint8_t* b, uint32_t off, uint64_t v) {
    putU32(b, off, static_cast<uint32_t>(v));
    putU32(b, off + 4, static_cast<uint32_t>(v >> 32));
}

int flag(const uint8_t* record, uint8_t mask, uint8_t* out) {
    if (!record)
        return -1;
    *out = (record[sparerec::Flags] & mask) ? 1 : 0;
    return 0;
}

} // namespace

string ArrayDataTgo::print() {
    char text[40];
    // Without an array id the reference printed is 0.
    snprintf(text, sizeof text, "Span Reference: 0x%.2x\n", arrayId_ ? arrayId_->getArrayRef() : 0);
    return string(text);
}

int ArrayDataTgo::getSize(uint64_t* out) {
    if (!record_)
        return -1;
    *out = u64At(record_, arrayrec::Size);
    return 0;
}

int ArrayDataTgo::getArrayRef(uint16_t* out) {
    if (!record_)
        return -1;
    *out = u16At(record_, arrayrec::ArrayRef);
    return 0;
}

int ArrayDataTgo::getMaxVdsPerArray(uint8_t* out) {
    RaidManager* manager = RaidManager::getInstance(getController());
    Adapter* adapter = nullptr;
    if (!manager || manager->getAdapter(&adapter) != 0)
        return -1;
    return adapter->getMaxVdsPerArray(out);
}

int ArrayDataTgo::isEmpty(uint8_t* out) {
    *out = record_ ? 0 : 1;
    return 0;
}

int ArrayDataTgo::resize(const uint64_t* size) {
    if (!record_)
        return -1;
    putU64(record_, arrayrec::Size, *size);
    // Without a controller this returns -1, but the record has already been changed.
    return getController() ? getController()->sendDcmd(opcode::ArrayResize, 0, 0, 0, record_, ArrayRecordSize) : -1;
}

int SpanDataTgo::getStartBlock(uint64_t* out) {
    if (!record_)
        return -1;
    *out = u64At(record_, spanrec::StartBlock);
    return 0;
}

int SpanDataTgo::getBlockCount(uint64_t* out) {
    if (!record_)
        return -1;
    *out = u64At(record_, spanrec::BlockCount);
    return 0;
}

int SpareDataTgo::hasEnclosureAffinity(uint8_t* out) { return flag(record_, sparerec::EnclosureAffinity, out); }

int SpareDataTgo::isRevertible(uint8_t* out) { return flag(record_, sparerec::Revertible, out); }
