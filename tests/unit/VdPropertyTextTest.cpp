// The words and figures of the logical-drive property text.
#include "raid/ld/VdPropertyText.h"

#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

namespace {

// Pins the reading of each bit group of the policy byte. Bit 0 alone turns WriteThrough into
// WriteBack, and 0x04 alone gives ReadAhead. 0x08 alone still reads ReadAheadNone; only with 0x04
// as well (0x0C) does it become ReadAdaptive. 0x20 alone leaves Direct, while 0x65 and 0x7D show
// Cached.
TEST(VdPropertyText, CachePolicyWordsFollowEachBitGroup) {
    struct Case {
        uint8_t policy;
        const char* words;
    };
    const Case cases[] = {
        {0x00, "WriteThrough, ReadAheadNone, Direct, No Write Cache if Bad BBU"},
        {0x01, "WriteBack, ReadAheadNone, Direct, No Write Cache if Bad BBU"},
        {0x04, "WriteThrough, ReadAhead, Direct, No Write Cache if Bad BBU"},
        {0x08, "WriteThrough, ReadAheadNone, Direct, No Write Cache if Bad BBU"},
        {0x0C, "WriteThrough, ReadAdaptive, Direct, No Write Cache if Bad BBU"},
        {0x20, "WriteThrough, ReadAheadNone, Direct, No Write Cache if Bad BBU"},
        {0x65, "WriteBack, ReadAhead, Cached, No Write Cache if Bad BBU"},
        {0x7D, "WriteBack, ReadAdaptive, Cached, Write Cache OK if Bad BBU"},
    };
    // The byte is streamed as an int so a failure names the policy as a number rather than as a
    // character.
    for (const Case& c : cases)
        EXPECT_STREQ(c.words, vdtext::cachePolicyWords(c.policy).c_str()) << int(c.policy);
}

// Code 6 is the only one whose word follows the capability flag. Codes 1 and 5 both read
// Automatic, and 0xFE reads None. An unmapped code such as 3 gives an empty string, not a null
// pointer.
TEST(VdPropertyText, PowerSavingWordsDependOnTheNoCacheCapabilityOnlyForSix) {
    struct Case {
        uint8_t policy;
        bool noCache;
        const char* word;
    };
    const Case cases[] = {
        {0, false, "Controller Defined"},     {1, false, "Automatic"}, {5, true, "Automatic"}, {2, true, "Maximum"},
        {6, true, "Maximum without caching"}, {6, false, "Maximum"},   {0xFE, false, "None"},  {3, true, ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.word, vdtext::powerSavingWord(c.policy, c.noCache)) << int(c.policy);
}

TEST(VdPropertyText, SizesCountInTheDrivesSectors) {
    // A sector size of 0 is counted as 512 bytes: 1000 sectors x 512 / 1024 = 500 KB, the same as
    // the next line.
    EXPECT_EQ(500u, vdtext::sizeKb(1000, 0));
    EXPECT_EQ(500u, vdtext::sizeKb(1000, 512));
    EXPECT_EQ(4000u, vdtext::sizeKb(1000, 4096));
    // 2097152 sectors x 512 bytes = 1073741824 bytes, which prints as 1.0 GB, so units step by
    // 1024.
    EXPECT_STREQ("1.0 GB", vdtext::sizeText(2097152, 512).c_str());
}

// The strip size is the sector size shifted left by the code. Code 0 gives 512 bytes, code 7 gives
// 512 << 7 = 65536 = 64 KB, and 4096 << 7 = 512 KB.
TEST(VdPropertyText, StripSizeFromItsCode) {
    EXPECT_STREQ("512Bytes", vdtext::stripText(0, 0).c_str());
    EXPECT_STREQ("64 KB", vdtext::stripText(7, 512).c_str());
    EXPECT_STREQ("64 KB", vdtext::stripText(7, 0).c_str());
    EXPECT_STREQ("512 KB", vdtext::stripText(7, 4096).c_str());
    EXPECT_STREQ("1.0 MB", vdtext::stripText(11, 512).c_str());
    // A code no firmware sends still gives a text instead of an oversized shift.
    EXPECT_STREQ("0 KB", vdtext::stripText(255, 512).c_str());
}

// Byte 0 is a mask of running operations, and each operation has a four-byte slot from offset 4.
// The slot holds a 16-bit little-endian progress out of 65535, then seconds. 32768/65535 truncates
// to 50%, 125 s to 2 min, and 59 s to 0 min.
TEST(VdPropertyText, ProgressLinesForEachRunningOperation) {
    uint8_t record[36];
    memset(record, 0, sizeof record);
    // With no bit set, nothing is printed, not even the heading.
    EXPECT_STREQ("", vdtext::progressLines(record).c_str());
    record[0] = 0x09; // check and reconstruction
    record[4] = 0x00;
    record[5] = 0x80; // 32768
    record[6] = 125;  // 125 s
    record[16] = 0xFF;
    record[17] = 0xFF; // 65535
    record[18] = 59;
    EXPECT_STREQ("Ongoing Progresses:\n"
                 "  Check Consistency        : Completed 50%, Taken 2 min.\n"
                 "  Reconstruction           : Completed 100%, Taken 0 min.\n",
                 vdtext::progressLines(record).c_str());
    // Bits beyond the four operations do not count as running.
    memset(record, 0, sizeof record);
    record[0] = 0x10;
    EXPECT_STREQ("", vdtext::progressLines(record).c_str());
}

// Out-of-range codes fall back rather than fail: state 9 reads Optimal, PI type 9 reads PI
// Unknown, and encryption 5 reads Unknown. The PI words carry their own newline.
TEST(VdPropertyText, WordTables) {
    EXPECT_STREQ("Offline", vdtext::stateWord(0));
    EXPECT_STREQ("Partially Degraded", vdtext::stateWord(1));
    EXPECT_STREQ("Degraded", vdtext::stateWord(2));
    EXPECT_STREQ("Optimal", vdtext::stateWord(3));
    EXPECT_STREQ("Optimal", vdtext::stateWord(9));
    EXPECT_STREQ("No PI\n", vdtext::piTypeWord(0));
    EXPECT_STREQ(" Proprietary type\n", vdtext::piTypeWord(8));
    EXPECT_STREQ("PI Unknown \n", vdtext::piTypeWord(9));
    // The current and default access tables differ for the same code: 1 is a single blank here but
    // Read/Write as a default.
    EXPECT_STREQ(" ", vdtext::currentAccessWord(1));
    EXPECT_STREQ("Read/Write", vdtext::defaultAccessWord(1));
    EXPECT_STREQ("Blocked", vdtext::currentAccessWord(3));
    EXPECT_STREQ("Disk's Default", vdtext::diskCacheWord(0));
    EXPECT_STREQ("Disabled", vdtext::diskCacheWord(7));
    EXPECT_STREQ("Controller Based", vdtext::encryptionWord(2));
    EXPECT_STREQ("Unknown", vdtext::encryptionWord(5));
}

} // namespace
