// The pieces the settings-file commands share: SAS address text, value conversions and trimming.
#include "CpMgmt/CmdPro/common/SettingsFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace settingsfile;

TEST(SettingsFile, SasAddressGroupsFillFromTheMostSignificantByte) {
    struct Row {
        const char* text;
        int result;
        uint64_t address;
    } rows[] = {
        {"50:0a", 0, 0x500A000000000000ULL},
        {"50:0A:bc:de:f0:12:34:56", 0, 0x500ABCDEF0123456ULL},
        {" 0x50: 0X0a", 0, 0x500A000000000000ULL},
        {"ff", 0, 0xFF00000000000000ULL},
        {"", 0, 0},
        {"50::0a", 0, 0x50000A0000000000ULL},
        {"100:0a", 1, 0},
        {"50:1000000000000000001", 1, 0}, // a group too long for 64 bits is not cut to 1
        {"-1", 1, 0},
        {"1:2:3:4:5:6:7:8:9", 1, 0}, // a ninth group has no byte to go to
        // Only the first 31 characters count: the ninth group lies beyond them.
        {"01:02:03:04:05:06:07:08        :09", 0, 0x0102030405060708ULL},
    };
    for (const auto& r : rows) {
        uint64_t address = 123;
        EXPECT_EQ(r.result, parseSasAddress(r.text, &address)) << r.text;
        EXPECT_EQ(r.address, address) << r.text;
    }
}

TEST(SettingsFile, ValuesAreConvertedWholeAndTextTrimmed) {
    EXPECT_EQ(12, decimalValue(" 12abc"));
    EXPECT_EQ(-1, decimalValue("-1"));
    EXPECT_EQ(0, decimalValue("x"));
    EXPECT_EQ(4294967297LL, decimalValue("4294967297"));
    EXPECT_EQ(0x1F2Eu, hexValue("0x1F2E"));
    EXPECT_EQ(0x1F2Eu, hexValue("1f2e"));
    EXPECT_EQ(0x11F2Eu, hexValue("11F2E"));

    char text[] = " \tkey = value \r\n";
    trimTrailingSpace(text);
    EXPECT_STREQ(" \tkey = value", text);
    trimText(text);
    EXPECT_STREQ("key = value", text);
    char empty[] = "   ";
    trimText(empty);
    EXPECT_STREQ("", empty);
    trimTrailingSpace(nullptr);
}

} // namespace
