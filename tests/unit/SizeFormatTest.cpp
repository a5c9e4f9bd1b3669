/*
 * Checks the size-text helpers case by case: formatUnsigned writes an unsigned int in decimal,
 * formatSizeKb prints a KB count in a larger unit once it reaches 1024, parseDecimalSize splits
 * typed text into a whole part and thousandths, and sizeToBlocks turns a sized value into blocks.
 * Each case checks both the return code and the output, and the later tests preset the outputs so
 * that an output left untouched shows up.
 */
#include <gtest/gtest.h>

#include <climits>

#include "SizeFormat.h"

TEST(SizeFormatTest, FormatUnsigned) {
    struct Case {
        unsigned int value;
        const char* expected;
    } const cases[] = {{0, "0"}, {7, "7"}, {100, "100"}, {4294967295u, "4294967295"}};
    for (const Case& c : cases) {
        // 4294967295 has ten digits, so NUMBER_TEXT_LEN must fit ten characters plus the
        // terminator.
        char buffer[NUMBER_TEXT_LEN];
        EXPECT_EQ(0, formatUnsigned(c.value, buffer));
        EXPECT_STREQ(c.expected, buffer);
    }
}

// An exact value keeps only the decimals it needs, at least one (1536 KB is 1.5 MB). A value with
// a remainder keeps three decimals, cut rather than rounded: 1025 KB is 1.000976 MB and prints as
// 1.000 MB.
TEST(SizeFormatTest, FormatSizeKb) {
    struct Case {
        unsigned long long sizeKb;
        const char* expected;
    } const cases[] = {
        {0, "0 KB"},
        {1000, "1000 KB"},
        {1023, "1023 KB"},
        {1024, "1.0 MB"},
        {1536, "1.5 MB"},
        {1025, "1.000 MB"},
        {1048575, "1023.999 MB"},
        {1048576, "1.0 GB"},
        {3145728, "3.0 GB"},
        {64, "64 KB"},
        {(1ULL << 30) * 5 / 4, "1.25 TB"},
        {1ULL << 50, "1.0 EB"},
        {ULLONG_MAX, "15.999 ZB"},
    };
    for (const Case& c : cases) {
        char buffer[NUMBER_TEXT_LEN];
        EXPECT_EQ(0, formatSizeKb(c.sizeKb, buffer));
        EXPECT_STREQ(c.expected, buffer) << c.sizeKb;
    }
}

// The fraction is scaled to three digits, so .10 gives 100 and .05 gives 50. Without a dot,
// thousandths stays as preset, and text with no number gives 0 and still returns 0.
TEST(SizeFormatTest, ParseDecimalSize) {
    const unsigned int untouched = 777;
    struct Case {
        const char* text;
        long long whole;
        unsigned int thousandths;
    } const cases[] = {
        {"12", 12, untouched},
        {"12.10", 12, 100},
        {"12.0", 12, 0},
        {".75", 0, 750},
        {"1.5", 1, 500},
        {"1.05", 1, 50},
        {"1.25", 1, 250},
        {"1.125", 1, 125},
        {"1.1239", 1, 123}, // digits past the third are dropped, not read as thousandths
        {"3.", 3, 0},
        {"", 0, untouched},
        {"abc", 0, untouched},
        {"  -4", -4, untouched},
        {"+9.5", 9, 500},
        {"4294967296", 4294967296LL, untouched}, // beyond 32 bits, not cut
        {"9223372036854775807", LLONG_MAX, untouched},
        {"-9223372036854775808", LLONG_MIN, untouched},
    };
    for (const Case& c : cases) {
        long long whole = -1;
        unsigned int thousandths = untouched;
        EXPECT_EQ(0, parseDecimalSize(c.text, &whole, &thousandths)) << c.text;
        EXPECT_EQ(c.whole, whole) << c.text;
        EXPECT_EQ(c.thousandths, thousandths) << c.text;
    }
}

// A whole part outside long long fails with -1 and leaves both outputs as they were.
TEST(SizeFormatTest, ParseDecimalSizeRefusesAWholePartBeyond64Bits) {
    for (const char* text : {"9223372036854775808", "-9223372036854775809", "99999999999999999999.5"}) {
        long long whole = 5;
        unsigned int thousandths = 6;
        EXPECT_EQ(-1, parseDecimalSize(text, &whole, &thousandths)) << text;
        EXPECT_EQ(5, whole);
        EXPECT_EQ(6u, thousandths);
    }
}

// A MB is 2048 blocks, a GB is 2^21 and a TB is 2^31, and the fraction is cut toward zero.
// Example: (2^53-1) MB plus 0.999 is 2^64-2048 plus 2045 blocks, which is ULLONG_MAX-2. A sum that
// reaches 2^64 fails, and so does unit 3.
TEST(SizeFormatTest, SizeToBlocks) {
    struct Case {
        unsigned short unit;
        unsigned long long whole;
        unsigned int thousandths;
        unsigned char hasFraction;
        int result;
        unsigned long long blocks; // 12345 stands for "left untouched"
    } const cases[] = {
        {SIZE_UNIT_MB, 10, 500, 1, 0, 21504},
        {SIZE_UNIT_GB, 1, 500, 1, 0, 3145728},
        {SIZE_UNIT_TB, 1, 500, 1, 0, 3221225472ULL},
        {SIZE_UNIT_MB, 10, 500, 0, 0, 20480},
        {SIZE_UNIT_MB, 0, 1, 1, 0, 2}, // 2.048 blocks cut toward zero
        {SIZE_UNIT_TB, 0, 4294967295u, 1, 0, 9223372034707292ULL},
        {SIZE_UNIT_MB, ULLONG_MAX >> 11, 0, 0, 0, (ULLONG_MAX >> 11) << 11},
        {SIZE_UNIT_TB, 1ULL << 33, 0, 0, -1, 12345}, // 2^64 blocks
        {SIZE_UNIT_MB, ULLONG_MAX >> 11, 999, 1, 0, ULLONG_MAX - 2},
        {SIZE_UNIT_TB, ULLONG_MAX >> 31, 1000, 1, -1, 12345}, // whole fits, fraction does not
        {3, 10, 0, 0, -1, 12345},
    };
    for (const Case& c : cases) {
        unsigned long long blocks = 12345;
        EXPECT_EQ(c.result, sizeToBlocks(c.unit, c.whole, c.thousandths, c.hasFraction, &blocks))
            << c.unit << " " << c.whole;
        EXPECT_EQ(c.blocks, blocks) << c.unit << " " << c.whole;
    }
}
