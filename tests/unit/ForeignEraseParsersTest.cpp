// The -CfgForeign and -SecureErase parsers: lines scanned and checked by the grammar, then parsed
// by the parser the factory registered for the command word.
#include "core/EnclSlotId.h"
#include "frontend/ParsedObjectsLdCfg.h"
#include "frontend/TokenCodes.h"
#include "support/ParseLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using clitest::ParsedLine;

// One -CfgForeign line and what its single parsed object should hold; when parses is false the
// other fields are not read.
struct ForeignRow {
    const char* line;
    bool parses;
    uint16_t operation;
    int index;
    const char* key;
    int keyKind;
    int adapter;
};

void PrintTo(const ForeignRow& row, std::ostream* os) { *os << row.line; }

class ForeignCfgParserRows : public ::testing::TestWithParam<ForeignRow> {};

TEST_P(ForeignCfgParserRows, Parse) {
    const ForeignRow& row = GetParam();
    ParsedLine p;
    // Scanning, the grammar check and the parser all run here; a refused line leaves the list
    // null.
    clitest::parseCommandLine(row.line, p.list);
    if (!row.parses) {
        EXPECT_EQ(nullptr, p.list) << row.line;
        return;
    }
    ASSERT_EQ(1u, p.count()) << row.line;
    ForeignCfgParsedObject* po = dynamic_cast<ForeignCfgParsedObject*>(p.at(0));
    ASSERT_NE(nullptr, po);
    // 59 is the command id each -CfgForeign object carries in these rows.
    EXPECT_EQ(59, po->getCommandId());
    EXPECT_EQ(row.operation, po->getOperation());
    EXPECT_EQ(row.index, po->getIndex());
    EXPECT_STREQ(row.key, po->getSecurityKey().c_str());
    EXPECT_EQ(row.keyKind, po->keyKind);
    EXPECT_EQ(row.adapter, po->getAdapter());
}

// Each subcommand has its own operation code. A missing index gives 255 and -aALL gives adapter
// 252. keyKind is 2 for -SecurityKey, 1 for -Passphrase and 0 with no key.
INSTANTIATE_TEST_SUITE_P(
    Lines, ForeignCfgParserRows,
    ::testing::Values(ForeignRow{"-CfgForeign -Scan -a0", true, 348, 255, "", 0, 0},
                      ForeignRow{"-CfgForeign -Dsply 1 -a0", true, 359, 1, "", 0, 0},
                      ForeignRow{"-CfgForeign -Dsply -a0", true, 359, 255, "", 0, 0},
                      ForeignRow{"-CfgForeign -Clear 255 -a0", true, 320, 255, "", 0, 0},
                      ForeignRow{"-CfgForeign -Import -SecurityKey Ab12cd -aALL", true, 350, 255, "Ab12cd", 2, 252},
                      ForeignRow{"-CfgForeign -Import -Passphrase Ab12cd -aALL", true, 350, 255, "Ab12cd", 1, 252},
                      ForeignRow{"-CfgForeign -Preview 2 -a1", true, 349, 2, "", 0, 1},
                      // An index is one byte: a larger number is refused, never cut to another index.
                      ForeignRow{"-CfgForeign -Import 256 -a0", false, 0, 0, "", 0, 0}));

TEST(ForeignCfgParser, EveryCloneKeepsItsOwnKey) {
    ParsedLine p;
    clitest::parseCommandLine("-CfgForeign -Import -SecurityKey Qx9 -aALL", p.list);
    ASSERT_EQ(1u, p.count());
    ParsedObject* clone = p.at(0)->clone();
    // The original list is deleted before the clone is read, so the key must be held by the clone
    // itself.
    deleteParsedObjects(p.list);
    p.list = nullptr;
    EXPECT_STREQ("Qx9", dynamic_cast<ForeignCfgParsedObject*>(clone)->getSecurityKey().c_str());
    delete clone;
}

// An -ErasePattern text, the byte it should parse to (or -1), and what the parser prints.
struct PatternRow {
    const char* text;
    int value; // -1: refused
    const char* printed;
};

void PrintTo(const PatternRow& row, std::ostream* os) { *os << row.text; }

class ErasePatternRows : public ::testing::TestWithParam<PatternRow> {};

TEST_P(ErasePatternRows, Parse) {
    const PatternRow& row = GetParam();
    ParsedLine p;
    std::string line = std::string("-SecureErase -Start -Normal -ErasePattern ") + row.text + " -PhysDrv[32:1] -a0";
    // Stdout is captured because both the refusal messages and the scanner's blanking are part of
    // the check.
    testing::internal::CaptureStdout();
    clitest::parseCommandLine(line, p.list);
    const std::string out = testing::internal::GetCapturedStdout();
    // The scanner blanks the line first; the parser's own text, if any, follows.
    const std::string blanked = "\r                                     \n";
    EXPECT_EQ(blanked + row.printed, out);
    if (row.value < 0) {
        EXPECT_EQ(nullptr, p.list);
        return;
    }
    ASSERT_EQ(1u, p.count());
    SecureErasePo* po = dynamic_cast<SecureErasePo*>(p.at(0));
    ASSERT_NE(nullptr, po);
    EXPECT_EQ(row.value, po->getErasePattern1());
}

// Eight binary digits, first digit highest: 01001101 gives 0x4D. A wrong digit count prints the
// bare message, while a non-binary digit or all zeros prints the message with the text.
INSTANTIATE_TEST_SUITE_P(Patterns, ErasePatternRows,
                         ::testing::Values(PatternRow{"01001101", 0x4D, ""}, PatternRow{"10000000", 0x80, ""},
                                           PatternRow{"00000001", 0x01, ""},
                                           PatternRow{"0101010", -1, "Invalid pattern\n"},
                                           PatternRow{"010101010", -1, "Invalid pattern\n"},
                                           PatternRow{"01201010", -1, "Invalid pattern 01201010\n"},
                                           // 0 would reach the drive as 0xAA or 0x55.
                                           PatternRow{"00000000", -1, "Invalid pattern 00000000\n"}));

TEST(SecureEraseParser, StartThoroughWithTwoPatterns) {
    ParsedLine p;
    // The two patterns fill the first and second pattern in order; -Thorough sets erase type 618,
    // and -Start operation 353.
    clitest::parseCommandLine("-SecureErase -Start -Thorough -ErasePattern 11110000 -ErasePattern 00001111 "
                              "-PhysDrv[32:1,32:2] -a0",
                              p.list);
    ASSERT_EQ(1u, p.count());
    SecureErasePo* po = dynamic_cast<SecureErasePo*>(p.at(0));
    ASSERT_NE(nullptr, po);
    EXPECT_EQ(124, po->getCommandId());
    EXPECT_EQ(353, po->getOperation());
    EXPECT_EQ(618, po->getEraseType());
    EXPECT_EQ(0xF0, po->getErasePattern1());
    EXPECT_EQ(0x0F, po->getErasePattern2());
    ASSERT_NE(nullptr, po->getPhysDrvList());
    ASSERT_EQ(2, po->getPhysDrvList()->getCount());
    EXPECT_EQ(2, po->getPhysDrvList()->get(1)->getSlot());
    EXPECT_EQ(0, po->getLdCount());
}

TEST(SecureEraseParser, SimpleDeleteVdOnAllLogicalDrives) {
    ParsedLine p;
    // -LALL is kept as one logical-drive entry, 64, and no physical-drive list is made; -Simple is
    // erase type 619.
    clitest::parseCommandLine("-SecureErase -Start -Simple -DeleteVd -LALL -a0", p.list);
    ASSERT_EQ(1u, p.count());
    SecureErasePo* po = dynamic_cast<SecureErasePo*>(p.at(0));
    ASSERT_NE(nullptr, po);
    EXPECT_EQ(619, po->getEraseType());
    EXPECT_EQ(1, po->deleteVd);
    ASSERT_EQ(1, po->getLdCount());
    EXPECT_EQ(64, po->getLdAt(0));
    EXPECT_EQ(nullptr, po->getPhysDrvList());
}

TEST(SecureEraseParser, StopOnTwoAdapters) {
    ParsedLine p;
    // Each adapter in -a0,1 gets its own object, in order, and each carries both logical drives;
    // -Stop leaves erase type 0.
    clitest::parseCommandLine("-SecureErase -Stop -L0,1 -a0,1", p.list);
    ASSERT_EQ(2u, p.count());
    for (unsigned i = 0; i < 2; ++i) {
        SecureErasePo* po = dynamic_cast<SecureErasePo*>(p.at(i));
        ASSERT_NE(nullptr, po);
        EXPECT_EQ(354, po->getOperation());
        EXPECT_EQ(0, po->getEraseType());
        EXPECT_EQ(static_cast<int>(i), po->getAdapter());
        EXPECT_EQ(2, po->getLdCount());
    }
}

} // namespace
