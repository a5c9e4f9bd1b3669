#ifndef NORVCLI_OS_LOWMEMORY_H
#define NORVCLI_OS_LOWMEMORY_H

// Memory whose every byte has an address that fits the 32 bits the driver's packets and the
// closed library's records carry. On i386 every address fits and this is ordinary memory; a
// 64-bit build maps it within the first 2 GiB. It is no operation of the OS seam: the memory is
// the process's own whichever host serves the seam, and the emulated driver and library reach it
// through the same addresses a real one would.

#include <stddef.h>
#include <stdint.h>

class LowMemory {
public:
    // SIZE bytes, zeroed; data() is null (and size() 0) when they cannot be had.
    explicit LowMemory(size_t size);
    ~LowMemory();

    uint8_t* data() const { return data_; }
    size_t size() const { return size_; }

private:
    LowMemory(const LowMemory&);
    LowMemory& operator=(const LowMemory&);

    uint8_t* data_;
    size_t size_;
};

#endif
