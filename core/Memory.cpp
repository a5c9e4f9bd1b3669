// The program's allocation operators. Nothing in the program expects an exception from new:
// every caller tests the pointer, and the build compiles with -fcheck-new so that a null result
// skips the constructor.

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

void* allocate(size_t size)
{
    // malloc(0) may answer null without being out of memory.
    void* memory = malloc(size != 0 ? size : 1);
    if (memory == 0)
        fputs("!!! SYSTEM IS OUT OF MEMORY !!!\n", stdout);
    return memory;
}

}  // namespace

void* operator new(size_t size)
{
    return allocate(size);
}

void* operator new[](size_t size)
{
    return allocate(size);
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size);
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size);
}

void operator delete(void* memory) noexcept
{
    free(memory);
}

void operator delete[](void* memory) noexcept
{
    free(memory);
}

void operator delete(void* memory, size_t) noexcept
{
    free(memory);
}

void operator delete[](void* memory, size_t) noexcept
{
    free(memory);
}
