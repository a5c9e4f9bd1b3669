#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <new>
#include <vector>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include "KeyPoll.h"

namespace {

// Larger than any process can get, in a 32-bit build or a 64-bit one; volatile so the compiler
// cannot reason about it.
volatile size_t gHuge = SIZE_MAX - 0xFF;

// A regular expression without special characters: the whole end of the run, text for text.
const char kOutOfMemoryEnd[] = "!!! SYSTEM IS OUT OF MEMORY !!!\n\nExit Code: 0x01\n$";

// Leaves the process 64 MB of address space beyond what it maps already.
void limitAddressSpace() {
    unsigned long pages = 0;
    FILE* statm = fopen("/proc/self/statm", "r");
    if (statm) {
        if (fscanf(statm, "%lu", &pages) != 1)
            pages = 0;
        fclose(statm);
    }
    rlimit limit;
    limit.rlim_cur = limit.rlim_max = pages * sysconf(_SC_PAGESIZE) + (64ul << 20);
    setrlimit(RLIMIT_AS, &limit);
}

// Takes every free stretch of 64 MB or more, so that no allocation of 128 MB or more can be
// served whatever limit the process runs under: an emulator running the i386 binary keeps the
// address-space limit for itself and ignores the one set above.
void reserveAddressSpace() {
    for (size_t size = size_t(1) << 31; size >= (64u << 20); size /= 2)
        while (mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0) != MAP_FAILED) {
        }
}

// The run's standard output goes to a pipe whose text the death test can match whole.
// Within what a container may ask for, but past the address space the child is left. (The huge
// requests need no such limit: no process can be served them, and AddressSanitizer, which says
// so on standard error first, needs some address space of its own to say it.)
void allocateThroughContainer() {
    limitAddressSpace();
    reserveAddressSpace();
    std::vector<char> buffer;
    buffer.resize(0x10000000u);
    buffer[buffer.size() - 1] = 1;
}

} // namespace

// A container writes through what new gives it, so an allocation that cannot be served ends the
// run after the out-of-memory line instead of handing it null.
TEST(MemoryDeathTest, AnUnservableAllocationEndsTheRunWithTheOutOfMemoryLine) {
    // The child starts afresh where the kernel can start it; where this binary runs only through
    // a launcher (an i386 build on a kernel without 32-bit support), re-executing it fails, and
    // the child is a fork instead.
    testing::FLAGS_gtest_death_test_style = NORVCLI_LAUNCHER[0] ? "fast" : "threadsafe";
    struct Case {
        const char* name;
        void (*allocate)();
    };
    const Case cases[] = {
        {"container", &allocateThroughContainer},
        {"array new", [] { delete[] new char[gHuge]; }},
        {"operator new", [] { ::operator delete(::operator new(gHuge)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                // The death test reads standard error: the line goes there for the match.
                dup2(2, 1);
                c.allocate();
            },
            testing::ExitedWithCode(1), kOutOfMemoryEnd);
    }
}

TEST(MemoryTest, NothrowExhaustionPrintsOnceAndAnswersNull) {
    testing::internal::CaptureStdout();
    char* array = new (std::nothrow) char[gHuge];
    void* single = ::operator new(gHuge, std::nothrow);
    fflush(stdout);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(nullptr, array);
    EXPECT_EQ(nullptr, single);
    EXPECT_EQ("!!! SYSTEM IS OUT OF MEMORY !!!\n!!! SYSTEM IS OUT OF MEMORY !!!\n", printed);

    delete[] array;
    ::operator delete(single);

    char* zero = new char[0];
    EXPECT_NE(nullptr, zero);
    delete[] zero;
}

namespace {

// Puts a pipe in place of standard input for the life of the fixture.
class KeyPollTest : public testing::Test {
protected:
    void SetUp() override {
        savedInput = dup(0);
        ASSERT_EQ(0, pipe(ends));
        ASSERT_EQ(0, dup2(ends[0], 0));
    }
    void TearDown() override {
        dup2(savedInput, 0);
        close(savedInput);
        close(ends[0]);
        close(ends[1]);
    }

    int savedInput = -1;
    int ends[2] = {-1, -1};
};

} // namespace

TEST_F(KeyPollTest, TrueOnlyWhileInputIsPending) {
    EXPECT_FALSE(isKeyPressed());
    ASSERT_EQ(1, write(ends[1], "k", 1));
    EXPECT_TRUE(isKeyPressed());
    EXPECT_TRUE(isKeyPressed()); // polling never consumes the key
    char key = 0;
    ASSERT_EQ(1, read(0, &key, 1));
    EXPECT_EQ('k', key);
    EXPECT_FALSE(isKeyPressed());
}

TEST_F(KeyPollTest, AFailingPollIsNoKey) {
    close(0);
    EXPECT_FALSE(isKeyPressed());
}
