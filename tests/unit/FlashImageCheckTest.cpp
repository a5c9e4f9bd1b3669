// The pure pieces of the controller firmware flash: the version comparison and the checks a
// component header must pass before any of its offsets is followed.
#include "CpMgmt/CmdPro/adapter/AdpFwFlashCp.h"
#include "controller/LeBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct VersionRow {
    const char* image;
    const char* controller;
    int sign; // of the result: 1 newer, 0 same, -1 older
};

void PrintTo(const VersionRow& r, std::ostream* os) { *os << r.image << " vs " << r.controller; }

class CompareVersionStrings : public testing::TestWithParam<VersionRow> {};

TEST_P(CompareVersionStrings, OrdersVersionTexts) {
    const VersionRow& r = GetParam();
    int16_t d = AdpFwFlashCp::compareVersionStrings(r.image, r.controller);
    EXPECT_EQ(r.sign, (d > 0) - (d < 0));
}

INSTANTIATE_TEST_SUITE_P(Rows, CompareVersionStrings,
                         testing::Values(VersionRow{"2.130.00", "2.130.00-0001", -1},
                                         VersionRow{"2.130.00-0001", "2.130.00", 1},
                                         VersionRow{"2.130.10", "2.130.9", 1}, VersionRow{"2.130.9", "2.130.10", -1},
                                         VersionRow{"7.410.12-0305", "7.410.12-0305", 0},
                                         // Whole digit runs, however wide: a narrow difference would make these wrap.
                                         VersionRow{"7.40000.0", "7.1.0", 1}, VersionRow{"7.1.0", "7.40000.0", -1},
                                         VersionRow{"3000000000", "1", 1},
                                         VersionRow{"99999999999999999999999", "1", 1}, VersionRow{"", "1", -1},
                                         VersionRow{"1", "", 1}, VersionRow{"", "", 0}));

TEST(CompareVersionStrings, TextsBeyondTheBufferAreCut) {
    const std::string longer(300, '7');
    EXPECT_EQ(0, AdpFwFlashCp::compareVersionStrings(longer.c_str(), longer.substr(0, 127).c_str()));
}

// A sound header: size 64 KiB, version text at 0x80, a key block at 0x200.
FLASH_HDR header(const std::string& keys = std::string("BUILD=1") + '\0' + "PACKAGE=7.5.0" + '\0') {
    FLASH_HDR h;
    memset(h.bytes, 0, sizeof h.bytes);
    memcpy(h.bytes + FLASH_HDR::Name, "APP ", 4);
    putU32(h.bytes, FLASH_HDR::ComponentSize, 65536);
    putU32(h.bytes, FLASH_HDR::VersionOffset, 0x80);
    strcpy(reinterpret_cast<char*>(h.bytes + 0x80), "7.500.00");
    putU32(h.bytes, FLASH_HDR::KeyBlockOffset, 0x200);
    putU32(h.bytes, 0x200, static_cast<uint32_t>(keys.size()));
    memcpy(h.bytes + 0x204, keys.data(), keys.size());
    return h;
}

TEST(FlashHeader, SoundHeaderGivesItsTexts) {
    FLASH_HDR h = header();
    EXPECT_TRUE(h.isSound());
    EXPECT_STREQ("7.500.00", h.version());
    ASSERT_NE(nullptr, h.keyValue("PACKAGE"));
    EXPECT_STREQ("7.5.0", h.keyValue("PACKAGE"));
    EXPECT_EQ(nullptr, h.keyValue("PACK"));
    // A key-block offset at or past the component's size means the header has none.
    putU32(h.bytes, FLASH_HDR::KeyBlockOffset, 65536);
    EXPECT_TRUE(h.isSound());
    EXPECT_EQ(nullptr, h.keyValue("PACKAGE"));
}

TEST(FlashHeader, KeyScanStopsAtAnEmptyTextAndAtTheBlockEnd) {
    FLASH_HDR h = header(std::string("A=1") + '\0' + '\0' + "PACKAGE=9" + '\0');
    EXPECT_EQ(nullptr, h.keyValue("PACKAGE"));
    // The block's length ends inside the PACKAGE text: it has no end within the block.
    h = header(std::string("A=1") + '\0' + "PACKAGE=9" + '\0');
    putU32(h.bytes, 0x200, 8);
    EXPECT_EQ(nullptr, h.keyValue("PACKAGE"));
}

struct DamageRow {
    const char* name;
    uint32_t offset;
    uint32_t value;
};

void PrintTo(const DamageRow& r, std::ostream* os) { *os << r.name; }

class FlashHeaderDamage : public testing::TestWithParam<DamageRow> {};

TEST_P(FlashHeaderDamage, IsNotSound) {
    FLASH_HDR h = header();
    putU32(h.bytes, GetParam().offset, GetParam().value);
    EXPECT_FALSE(h.isSound());
}

INSTANTIATE_TEST_SUITE_P(Rows, FlashHeaderDamage,
                         testing::Values(DamageRow{"ComponentOfNoBytes", FLASH_HDR::ComponentSize, 0},
                                         DamageRow{"VersionPastTheHeader", FLASH_HDR::VersionOffset, FLASH_HDR::Size},
                                         DamageRow{"VersionFarPastTheHeader", FLASH_HDR::VersionOffset, 0xFFFFFFF0},
                                         DamageRow{"KeyBlockPastTheHeader", FLASH_HDR::KeyBlockOffset, 1100},
                                         DamageRow{"KeyLengthWordCut", FLASH_HDR::KeyBlockOffset, FLASH_HDR::Size - 2},
                                         DamageRow{"KeyBlockLongerThanTheHeader", 0x200, FLASH_HDR::Size}),
                         [](const testing::TestParamInfo<DamageRow>& info) { return std::string(info.param.name); });

TEST(FlashHeader, VersionTextsHaveAtMost127Characters) {
    FLASH_HDR h = header();
    memset(h.bytes + 0x80, '7', 127);
    h.bytes[0x80 + 127] = 0;
    EXPECT_TRUE(h.isSound());
    h.bytes[0x80 + 127] = '7';
    EXPECT_FALSE(h.isSound());
    // A text that runs to the header's end has no end at all.
    putU32(h.bytes, FLASH_HDR::VersionOffset, FLASH_HDR::Size - 4);
    memset(h.bytes + FLASH_HDR::Size - 4, '7', 4);
    EXPECT_FALSE(h.isSound());
}

} // namespace
