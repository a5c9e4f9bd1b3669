#include "TgoFrame.h"

#include "LeBytes.h"

#include <cstring>
#include <new>

namespace {
const size_t kAlignment = 0x10000;
const size_t kRawSize = kAlignment + 1024;
} // namespace

TgoFrame::TgoFrame() : raw_(new (std::nothrow) uint8_t[kRawSize]), frame_(nullptr) {
    if (!raw_)
        return;
    uintptr_t start = reinterpret_cast<uintptr_t>(raw_);
    uintptr_t aligned = (start + kAlignment - 1) & ~static_cast<uintptr_t>(kAlignment - 1);
    frame_ = raw_ + (aligned - start);
    memset(frame_, 0, kFrameSize);
}

TgoFrame::~TgoFrame() { delete[] raw_; }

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
