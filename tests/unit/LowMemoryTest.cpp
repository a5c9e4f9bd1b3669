// The memory a send hands to the driver or the library, and the 32-bit addresses that name it.
#include "controller/LeBytes.h"
#include "os/LowMemory.h"

#include <gtest/gtest.h>
#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstdint>

// GCC says so with a macro, clang with a feature test.
#if defined(__SANITIZE_ADDRESS__)
#define LOW_MEMORY_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LOW_MEMORY_TEST_ASAN 1
#endif
#endif

namespace {

TEST(LowMemory, ZeroedWritableAndWithinThe32BitAddressSpace) {
    // Empty, a few bytes, around a page, and a frame's room of several pages.
    const size_t sizes[] = {0, 1, 4095, 4096, 4097, 0x10000 + 1024};
    for (size_t size : sizes) {
        SCOPED_TRACE(size);
        LowMemory area(size);
        uint8_t* bytes = area.data();
        ASSERT_NE(nullptr, bytes);
        EXPECT_EQ(size, area.size());
        const uint64_t start = reinterpret_cast<uintptr_t>(bytes);
        EXPECT_LE(start + size, uint64_t(1) << 32);
        EXPECT_EQ(start, addressOf(bytes));
        EXPECT_EQ(bytes + size, std::find_if(bytes, bytes + size, [](uint8_t b) { return b != 0; }));
        std::fill(bytes, bytes + size, 0xA5);
    }
}

TEST(LowMemory, EachAreaIsItsOwn) {
    LowMemory first(100);
    LowMemory second(100);
    ASSERT_NE(nullptr, first.data());
    ASSERT_NE(nullptr, second.data());
    std::fill(first.data(), first.data() + 100, 0x11);
    EXPECT_EQ(second.data() + 100, std::find_if(second.data(), second.data() + 100, [](uint8_t b) { return b != 0; }));
}

// A sanitizer build reports a read or write past an area as it would past a heap block, whichever
// compiler built it.
TEST(LowMemory, ThePastTheEndBytesArePoisonedInASanitizerBuild) {
#if defined(LOW_MEMORY_TEST_ASAN)
    for (size_t size : {size_t(1), size_t(100), size_t(4095), size_t(4097)}) {
        SCOPED_TRACE(size);
        LowMemory area(size);
        ASSERT_NE(nullptr, area.data());
        EXPECT_FALSE(__asan_address_is_poisoned(area.data() + size - 1));
        EXPECT_TRUE(__asan_address_is_poisoned(area.data() + size));
    }
#else
    GTEST_SKIP() << "not a sanitizer build";
#endif
}

// An address a packet or record cannot carry goes as 0, which the driver and the library
// refuse, never cut short to name other memory.
TEST(AddressOf, CarriesWhatFitsAndZeroForWhatDoesNot) {
    struct Case {
        uintptr_t address;
        uint32_t carried;
    } cases[] = {
        {0, 0},
        {0x1000, 0x1000},
        {0xFFFFFFFFu, 0xFFFFFFFFu},
#if UINTPTR_MAX > 0xFFFFFFFFu
        // Only a 64-bit build has such addresses.
        {uintptr_t(1) << 32, 0},
        {(uintptr_t(1) << 32) + 0x1000, 0},
        {uintptr_t(0x7FFF12345678), 0},
#endif
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.carried, addressOf(reinterpret_cast<const void*>(c.address))) << std::hex << c.address;
}

} // namespace
