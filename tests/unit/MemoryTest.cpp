#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "KeyPoll.h"

TEST(MemoryTest, ExhaustionPrintsOnceAndAnswersNull)
{
    // Larger than any 32-bit process can get; volatile so the compiler cannot reason about it.
    volatile size_t huge = 0xFFFFFF00u;
    testing::internal::CaptureStdout();
    char* array = new char[huge];
    void* single = ::operator new(huge);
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
    void SetUp() override
    {
        savedInput = dup(0);
        ASSERT_EQ(0, pipe(ends));
        ASSERT_EQ(0, dup2(ends[0], 0));
    }
    void TearDown() override
    {
        dup2(savedInput, 0);
        close(savedInput);
        close(ends[0]);
        close(ends[1]);
    }

    int savedInput = -1;
    int ends[2] = {-1, -1};
};

}  // namespace

TEST_F(KeyPollTest, TrueOnlyWhileInputIsPending)
{
    EXPECT_FALSE(isKeyPressed());
    ASSERT_EQ(1, write(ends[1], "k", 1));
    EXPECT_TRUE(isKeyPressed());
    EXPECT_TRUE(isKeyPressed());  // polling never consumes the key
    char key = 0;
    ASSERT_EQ(1, read(0, &key, 1));
    EXPECT_EQ('k', key);
    EXPECT_FALSE(isKeyPressed());
}

TEST_F(KeyPollTest, AFailingPollIsNoKey)
{
    close(0);
    EXPECT_FALSE(isKeyPressed());
}
