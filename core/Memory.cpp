// The program's allocation operators. Nothing in the program expects an exception from new.
// The plain forms never return null: the standard containers write through whatever new gives
// them, so a request that cannot be served ends the run right after the out-of-memory line. The
// nothrow forms answer null, and their callers test the pointer (the build compiles with
// -fcheck-new so that a null result skips the constructor).

#include <cstdio>
#include <cstdlib>
#include <new>
#include <unistd.h>

namespace {

const int kOutOfMemoryExit = 1;

void* allocate(size_t size) {
    // malloc(0) may answer null without being out of memory.
    void* memory = malloc(size != 0 ? size : 1);
    if (memory == 0)
        fputs("!!! SYSTEM IS OUT OF MEMORY !!!\n", stdout);
    return memory;
}

// Nothing that might allocate again runs after this: no exit handlers, no static destructors.
void* allocateOrEnd(size_t size) {
    void* memory = allocate(size);
    if (memory == 0) {
        fputs("\nExit Code: 0x01\n", stdout);
        fflush(stdout);
        _exit(kOutOfMemoryExit);
    }
    return memory;
}

} // namespace

void* operator new(size_t size) { return allocateOrEnd(size); }

void* operator new[](size_t size) { return allocateOrEnd(size); }

void* operator new(size_t size, const std::nothrow_t&) noexcept { return allocate(size); }

void* operator new[](size_t size, const std::nothrow_t&) noexcept { return allocate(size); }

void operator delete(void* memory) noexcept { free(memory); }

void operator delete[](void* memory) noexcept { free(memory); }

void operator delete(void* memory, size_t) noexcept { free(memory); }

void operator delete[](void* memory, size_t) noexcept { free(memory); }
