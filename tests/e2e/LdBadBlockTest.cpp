// -GetBbtEntries and -LDBBMClr end to end: the corrected and uncorrected counts of the emulated
// bad-block tables (counts past 32 bits among them, which a 32-bit build must pass whole), the
// clear, and the statuses the firmware answers while bad-block management is off.
#include "support/EmuState.h"
#include "support/HostTemplate.h"
#include "support/ShownText.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string>

namespace {

using clitest::afterCommandLine;
using clitest::EmuHost;
using clitest::exitLine;
using clitest::Result;
using clitest::StatePairs;
using clitest::words;

// The host every test here starts from: eight drives and three logical drives, which are indices 0
// to 2 of the state's logicalDrives and the rows row(h, 0) to row(h, 2).
const std::string kThreeLds = "--drives 8 --lds 1:2,0:1,0:1";
// The state path of the logical drives; an index and a field are appended, as in kLd +
// "2.badBlocksCorrected".
const std::string kLd = "controllers.0.config.logicalDrives.";

// Entries on drives 0 and 2, none on drive 1.
const StatePairs kEntries = {{kLd + "0.badBlocksCorrected", "5"},
                             {kLd + "0.badBlocksUncorrected", "4886718345"},
                             {kLd + "2.badBlocksCorrected", "4294967297"},
                             {kLd + "2.badBlocksUncorrected", "7"}};

// Printed once per run, before the first table.
const char* const kHeading = "\nAdapter 0 -- Virtual Drive Information:\n";
// Printed for each drive of a -L list; with -LALL it is printed once for all rows.
const char* const kHeader = "TargetID        Corrected Entries        UnCorrected Entries\n";

// The row of the drive at INDEX of the state, its counts read from the state.
std::string row(const EmuHost& h, unsigned index) {
    // The state is loaded again on each call, so a row built after the clear shows the zeroed
    // counts.
    emu::Host host = clitest::loadState(h);
    const emu::LogicalDrive& l = host.controllers[0].config.logicalDrives.at(index);
    char text[160];
    // %.16llu pads with zeros to at least sixteen digits: 5 prints as 0000000000000005, and
    // 4294967297 (2^32 + 1) keeps every digit, so a count cut to 32 bits would not match.
    snprintf(text, sizeof text, "%u               %.16llu                       %.16llu \n", l.targetId,
             static_cast<unsigned long long>(l.badBlocksCorrected),
             static_cast<unsigned long long>(l.badBlocksUncorrected));
    return text;
}

// -LALL needs one list request (0x030E0200) for all three drives and no per-drive request
// (0x030E0100).
TEST(LdBadBlockE2E, AllDrivesShowOneHeaderAndARowEach) {
    EmuHost h = clitest::copiedHost("bbt-all", kThreeLds, kEntries);
    Result r = h.cli(words("-GetBbtEntries -LALL -a0"));
    EXPECT_EQ(kHeading + std::string(kHeader) + row(h, 0) + row(h, 1) + row(h, 2) + exitLine(0), afterCommandLine(r));
    EXPECT_EQ(0, r.exitCode);
    EXPECT_EQ(1u, clitest::journalCount(h, 0x030E0200));
    EXPECT_EQ(0u, clitest::journalCount(h, 0x030E0100));
}

// The tables follow the order of -L2,0, not the order of the state.
TEST(LdBadBlockE2E, ListedDrivesShowATableEachInTheirOrder) {
    EmuHost h = clitest::copiedHost("bbt-listed", kThreeLds, kEntries);
    Result r = h.cli(words("-GetBbtEntries -L2,0 -a0"));
    EXPECT_EQ(kHeading + std::string(kHeader) + row(h, 2) + kHeader + row(h, 0) + exitLine(0), afterCommandLine(r));
    EXPECT_EQ(0, r.exitCode);
    // Each request names its drive by target id and sequence number.
    std::vector<std::string> sent = clitest::journalLinesOf(h, "0x030E0100");
    ASSERT_EQ(2u, sent.size());
    // The requests are sent in the listed order, drive 2 first, so only the leading digits differ
    // between them.
    EXPECT_EQ("02000100", clitest::mailboxOf(sent[0]).substr(0, 8));
    EXPECT_EQ("00000100", clitest::mailboxOf(sent[1]).substr(0, 8));
}

// A listed drive whose table cannot be read is named and the next one's table still shown; the run
// ends describing the failed read.
TEST(LdBadBlockE2E, AnUnreadTableDoesNotHideTheNextDrives) {
    EmuHost h = clitest::copiedHost("bbt-listed-unread", kThreeLds, kEntries);
    // A count of 1 fails only the first 0x030E0100 request, the one for drive 2, so drive 0's
    // request still succeeds. The run ends with that fault's status 4.
    h.emu(words("fault status --opcode 0x030E0100 --status 4 --count 1"));
    Result r = h.cli(words("-GetBbtEntries -L2,0 -a0"));
    EXPECT_EQ(kHeading + std::string("Adapter 0: Get LD BBM Log Failed.\n") + kHeader + row(h, 0) +
                  "\nFW error description: \n Please check the configuration and retry the operation.  \n" +
                  exitLine(4),
              afterCommandLine(r));
    EXPECT_EQ(4, r.exitCode);
    EXPECT_EQ(2u, clitest::journalCount(h, 0x030E0100));
}

// Drive 1 has no entries, so it gets the "no Bad Block" line without any request. Only two clear
// requests (0x030E0000) are sent, one for drive 0 and one for drive 2.
TEST(LdBadBlockE2E, ClearEmptiesTheTablesThatHaveEntries) {
    EmuHost h = clitest::copiedHost("bbt-clear", kThreeLds, kEntries);
    Result r = h.cli(words("-LDBBMClr -LALL -a0"));
    EXPECT_EQ("\nSuccessfully cleared BBM Log.\n\nThere is no Bad Block to clear.\n\nSuccessfully cleared BBM Log.\n" +
                  exitLine(0),
              afterCommandLine(r));
    EXPECT_EQ(0, r.exitCode);
    EXPECT_EQ(2u, clitest::journalCount(h, 0x030E0000));
    for (const char* field :
         {"0.badBlocksCorrected", "0.badBlocksUncorrected", "2.badBlocksCorrected", "2.badBlocksUncorrected"})
        EXPECT_EQ("0", clitest::stateValue(h, kLd + field)) << field;
    // Reading after the clear shows all three rows with zero counts, because row reloads the
    // state.
    r = h.cli(words("-GetBbtEntries -LALL -a0"));
    EXPECT_EQ(kHeading + std::string(kHeader) + row(h, 0) + row(h, 1) + row(h, 2) + exitLine(0), afterCommandLine(r));
}

// One refused or empty case: the state it sets, an optional fault, the command, and what it must
// print.
struct Row {
    const char* name;
    StatePairs sets;
    // Appended to "fault status " when not empty.
    const char* fault; // norvemu fault arguments, or ""
    const char* line;
    // Holds no exit line; the exit code is checked on its own.
    std::string text; // what the command printed before the program's end
    int exitCode;
};

// Lets gtest name a failing parameter by its row name.
void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

// Set to "0" to turn bad-block management off for a row.
const std::string kBbmOff = "controllers.0.defaults.enableLdBbm";
// The logical-drive operations word without bit 9 (bad-block management).
const std::string kNoLdBbm = std::to_string(0x7F3F & ~0x0200);

// Rows with {} have no bad-block entries, and those with kEntries[0] have entries only on drive 0.
const Row kRows[] = {
    {"CountsWhileBbmOffForAll",
     {{kBbmOff, "0"}},
     "",
     "-GetBbtEntries -LALL -a0",
     std::string(kHeading) + "Adapter 0: LD bad block management is not enabled.\n",
     1},
    {"CountsWhileBbmOffForOne",
     {{kBbmOff, "0"}},
     "",
     "-GetBbtEntries -L1 -a0",
     std::string(kHeading) + "Adapter 0: LD bad block management is not enabled.\n",
     1},
    {"CountsOfAnInvalidTarget",
     {},
     "--opcode 0x030E0100 --status 12",
     "-GetBbtEntries -L1 -a0",
     std::string(kHeading) + "Adapter 0: TargetId is invalid.\n",
     12},
    {"CountsOfOneUnreadable",
     {},
     "--opcode 0x030E0100 --status 4",
     "-GetBbtEntries -L1 -a0",
     std::string(kHeading) + "Adapter 0: Get LD BBM Log Failed.\n",
     4},
    {"CountsOfAllUnreadable",
     {},
     "--opcode 0x030E0200 --status 4",
     "-GetBbtEntries -LALL -a0",
     std::string(kHeading) + "Adapter 0: Get LD BBM Log List Failed.\n",
     4},
    {"CountsOfAMissingDrive",
     {},
     "",
     "-GetBbtEntries -L7 -a0",
     std::string(kHeading) + "Adapter 0: Virtual Drive 7 Does not Exist.\n",
     1},
    {"ClearOfAMissingDrive", kEntries, "", "-LDBBMClr -L7 -a0", "Adapter 0: Virtual Drive 7 Does not Exist.\n", 1},
    {"ClearWithoutEntries", kEntries, "", "-LDBBMClr -L1 -a0", "\nThere is no Bad Block to clear.\n", 0},
    {"ClearNotSupported",
     {kEntries[0], {"controllers.0.capabilities.ldOps", kNoLdBbm}},
     "",
     "-LDBBMClr -L0 -a0",
     "\nLDBBM Clear is not supported.\n",
     1},
    {"ClearRefusedByFirmware", kEntries, "--opcode 0x030E0000 --status 3", "-LDBBMClr -L0 -a0",
     "\nFailed to Clear BBM log.\n", 3},
    {"ClearWhileBbmOff", {kEntries[0], {kBbmOff, "0"}}, "", "-LDBBMClr -L0 -a0", "\nFailed to Clear BBM log.\n", 1},
};

class LdBadBlockRowsE2E : public ::testing::TestWithParam<Row> {};

TEST_P(LdBadBlockRowsE2E, PrintsItsLinesAndLeavesTheTablesAsTheyWere) {
    const Row& row = GetParam();
    EmuHost h = clitest::copiedHost("bbt-row", kThreeLds, row.sets);
    if (*row.fault)
        h.emu(words(std::string("fault status ") + row.fault));
    // The whole config is compared, so a refused clear must also leave the counts it set
    // unchanged, as with kEntries[0] in ClearWhileBbmOff.
    std::string before = clitest::stateValue(h, "controllers.0.config");
    Result r = h.cli(words(row.line));
    EXPECT_EQ(row.text, clitest::shownBeforeExit(afterCommandLine(r), row.exitCode)) << r.out;
    EXPECT_EQ(row.exitCode, r.exitCode);
    EXPECT_EQ(before, clitest::stateValue(h, "controllers.0.config"));
}

// Each test is named after its row's name, for example ClearNotSupported.
INSTANTIATE_TEST_SUITE_P(Cases, LdBadBlockRowsE2E, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

} // namespace
