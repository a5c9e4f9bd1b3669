#include "LowMemory.h"

#include <new>
#include <sanitizer/asan_interface.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

#if defined(__x86_64__)

// Whole pages (at least one, so that an empty area still has an address); the kernel zeroes them.
size_t mappedSize(size_t size) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return size == 0 ? page : (size + page - 1) / page * page;
}

uint8_t* take(size_t size) {
    const int lowPrivate = MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT;
    void* memory = mmap(nullptr, mappedSize(size), PROT_READ | PROT_WRITE, lowPrivate, -1, 0);
    if (memory == MAP_FAILED)
        return nullptr;
    // The rest of the last page is no part of the area: in a sanitizer build a read or write past
    // SIZE is reported as it would be past a heap block (the macros do nothing in other builds).
    ASAN_POISON_MEMORY_REGION(static_cast<uint8_t*>(memory) + size, mappedSize(size) - size);
    return static_cast<uint8_t*>(memory);
}

void give(uint8_t* memory, size_t size) {
    ASAN_UNPOISON_MEMORY_REGION(memory, mappedSize(size));
    munmap(memory, mappedSize(size));
}

#elif UINTPTR_MAX == 0xFFFFFFFFu

uint8_t* take(size_t size) { return new (std::nothrow) uint8_t[size != 0 ? size : 1](); }

void give(uint8_t* memory, size_t) { delete[] memory; }

#else
#error "memory below 4 GiB is mapped for x86-64 only"
#endif

} // namespace

LowMemory::LowMemory(size_t size) : data_(take(size)), size_(data_ ? size : 0) {}

LowMemory::~LowMemory() {
    if (data_)
        give(data_, size_);
}
