#ifndef NORVCLI_CONTROLLER_LEBYTES_H
#define NORVCLI_CONTROLLER_LEBYTES_H

// Firmware frames, driver packets and library records are byte arrays in little-endian order.
// They are read and written field by field at named offsets, never through overlaid structs:
// under -m32 a struct would silently misplace 64-bit members.

#include <stddef.h>
#include <stdint.h>

inline uint8_t u8At(const void* buf, size_t off) { return static_cast<const uint8_t*>(buf)[off]; }

inline uint16_t u16At(const void* buf, size_t off) {
    const uint8_t* b = static_cast<const uint8_t*>(buf) + off;
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

inline uint32_t u32At(const void* buf, size_t off) {
    const uint8_t* b = static_cast<const uint8_t*>(buf) + off;
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
           (static_cast<uint32_t>(b[3]) << 24);
}

inline uint64_t u64At(const void* buf, size_t off) {
    return static_cast<uint64_t>(u32At(buf, off)) | (static_cast<uint64_t>(u32At(buf, off + 4)) << 32);
}

inline void putU8(void* buf, size_t off, uint8_t v) { static_cast<uint8_t*>(buf)[off] = v; }

inline void putU16(void* buf, size_t off, uint16_t v) {
    uint8_t* b = static_cast<uint8_t*>(buf) + off;
    b[0] = static_cast<uint8_t>(v);
    b[1] = static_cast<uint8_t>(v >> 8);
}

inline void putU32(void* buf, size_t off, uint32_t v) {
    uint8_t* b = static_cast<uint8_t*>(buf) + off;
    b[0] = static_cast<uint8_t>(v);
    b[1] = static_cast<uint8_t>(v >> 8);
    b[2] = static_cast<uint8_t>(v >> 16);
    b[3] = static_cast<uint8_t>(v >> 24);
}

// The driver packet, the frames and the library's records carry 32-bit addresses: the product
// is built for i386, and what a send hands over lies in LowMemory in any build. An address that
// does not fit (a 64-bit build's ordinary memory) goes as 0, which the driver and the library
// refuse, never cut short to name other memory.
inline uint32_t addressOf(const void* p) {
    const uintptr_t address = reinterpret_cast<uintptr_t>(p);
#if UINTPTR_MAX > 0xFFFFFFFFu
    if (address > 0xFFFFFFFFu)
        return 0;
#endif
    return static_cast<uint32_t>(address);
}

#endif
