/*
 * Places the 64-byte command frame at the first 64 KiB boundary inside an oversized low-memory
 * buffer, and writes its fields through setters that drop any write outside the frame or off the
 * field's natural alignment.
 */
#include "TgoFrame.h"

#include "LeBytes.h"

namespace {
const size_t kAlignment = 0x10000;
// The spare 1024 bytes after the rounding room hold the 64-byte frame, since rounding moves the
// start forward by less than kAlignment.
const size_t kRawSize = kAlignment + 1024;
} // namespace

TgoFrame::TgoFrame() : raw_(kRawSize), frame_(nullptr) {
    if (!raw_.data())
        return;
    uintptr_t start = reinterpret_cast<uintptr_t>(raw_.data());
    // Rounds up to the boundary: a start of 0x12345 gives 0x20000, so the frame sits 0xDCBB bytes
    // into the buffer.
    uintptr_t aligned = (start + kAlignment - 1) & ~static_cast<uintptr_t>(kAlignment - 1);
    frame_ = raw_.data() + (aligned - start);
}

TgoFrame::~TgoFrame() {}

void TgoFrame::set8(size_t offset, uint8_t value) {
    if (frame_ && offset < kFrameSize)
        putU8(frame_, offset, value);
}

void TgoFrame::set16(size_t offset, uint16_t value) {
    if (frame_ && offset % 2 == 0 && offset < kFrameSize)
        putU16(frame_, offset, value);
}

void TgoFrame::set32(size_t offset, uint32_t value) {
    if (frame_ && offset % 4 == 0 && offset < kFrameSize)
        putU32(frame_, offset, value);
}
