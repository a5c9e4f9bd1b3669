#ifndef NORVCLI_EMULATOR_CALLERMEMORY_H
#define NORVCLI_EMULATOR_CALLERMEMORY_H

// The caller's memory as the emulated driver and the library stand-in reach it: by the 32-bit
// address a packet or a record names, in this very process.

#include <cstdint>

namespace emu {

// The LENGTH bytes at ADDRESS into AREA; false where a real driver's copy from or to the
// caller's memory fails (EFAULT): address 0 with a non-zero length, or an area that runs past the
// 32-bit address space. An empty area is always there (AREA may then be null).
inline bool callerArea(uint32_t address, uint32_t length, uint8_t*& area) {
    area = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(address));
    return length == 0 || (address != 0 && static_cast<uint64_t>(address) + length <= (uint64_t(1) << 32));
}

} // namespace emu

#endif
