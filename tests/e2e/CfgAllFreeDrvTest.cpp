// -CfgAllFreeDrv end to end: one logical drive over every available hard disk, spans lowered
// until they divide the drives, the largest drives kept as spares, and the refusals, which leave
// the emulated state as it was. Expected values come from the emulated state.
#include "support/CliRun.h"
#include "support/EmuState.h"
#include "support/HostTemplate.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::exitLine;
using clitest::kBlankedLine;
using clitest::Result;
using clitest::StatePairs;
using clitest::words;

// Reads one value from the emulated state under the first controller, with PATH relative to
// "controllers.0.", such as "config.spares".
std::string get(const EmuHost& h, const std::string& path) { return clitest::stateValue(h, "controllers.0." + path); }

// Blanks brackets and commas, then reads integers until extraction fails, so "[3,7,12]" gives
// {3,7,12} and "[]" gives an empty vector; any non-numeric token ends the list early.
std::vector<long long> numbers(const std::string& json) {
    std::vector<long long> out;
    std::string text = json;
    for (char& c : text)
        if (c == '[' || c == ']' || c == ',')
            c = ' ';
    std::istringstream in(text);
    long long n;
    while (in >> n)
        out.push_back(n);
    return out;
}

// Counts occurrences of PART, resuming the search one character past each match, so matches may
// overlap: "aaa" holds "aa" twice.
size_t countOf(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// A host of COUNT hard disks: the default host's solid-state drives made hard disks.
EmuHost hardDiskHost(const std::string& tag, int count) {
    // Only indices with d % 5 equal to 3 or 4 get an HDD media override: with 8 drives that is
    // drives 3 and 4, and with 9 it is 3, 4 and 8.
    StatePairs sets;
    for (int d = 0; d < count; ++d)
        if (d % 5 == 3 || d % 5 == 4)
            sets.push_back({"controllers.0.drives." + std::to_string(d) + ".media", "HDD"});
    // The tag names the copied host, and "--drives COUNT" together with the overrides shapes the
    // copy.
    return clitest::copiedHost(tag, "--drives " + std::to_string(count), sets);
}

// Searches the first DRIVES entries linearly for the device id and returns that drive's raw block
// count, or -1 when no entry matches.
long long rawBlocksOfDevice(const EmuHost& h, int drives, long long deviceId) {
    for (int d = 0; d < drives; ++d)
        if (std::stoll(get(h, "drives." + std::to_string(d) + ".deviceId")) == deviceId)
            return std::stoll(get(h, "drives." + std::to_string(d) + ".rawBlocks"));
    return -1;
}

// An add the firmware refuses at every number of spans tried ends with the refusal, described after
// the command's failure line, and nothing is made.
TEST(CfgAllFreeDrvTest, ARefusedAddEndsWithTheRefusalAndMakesNothing) {
    EmuHost h = hardDiskHost("allfree-add-refused", 4);
    h.cli(words("-LDInfo -Lall -a0"));
    // The snapshot covers the whole controllers state, not only its configuration, so the final
    // comparison catches any change the refused command made.
    const std::string before = clitest::controllersState(h);
    // With --every, each request carrying this opcode gets status 12, so the tool's attempt at
    // every span count is refused.
    h.emu(words("fault status --opcode 0x04020000 --status 12 --every"));
    const Result run = h.cli(words("-CfgAllFreeDrv -r0 -a0"));
    // The exit code is the firmware status itself.
    EXPECT_EQ(12, run.exitCode) << run.out;
    EXPECT_EQ(kBlankedLine + "\nAdapter 0: Configure Adapter Failed\n" +
                  "\nFW error description: \n The requested command cannot be completed, as the specified device "
                  "does not exist.  \n" +
                  exitLine(12),
              run.out);
    EXPECT_EQ(before, clitest::controllersState(h));
}

TEST(CfgAllFreeDrvTest, OneRaid5OverEveryDrive) {
    EmuHost h = hardDiskHost("allfree-eight", 8);
    const Result run = h.cli(words("-CfgAllFreeDrv -r5 -a0"));
    EXPECT_EQ(0, run.exitCode) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("\nAdapter 0: Configured the Adapter!!\n")) << run.out;
    EXPECT_EQ("5", get(h, "config.logicalDrives.0.raidLevel"));
    // All eight hard disks go into the single array of the RAID 5.
    EXPECT_EQ(8u, numbers(get(h, "config.arrays.0.drives")).size());
    const Result info = h.cli(words("-LDInfo -L0 -a0"));
    EXPECT_NE(std::string::npos, info.out.find("Number Of Drives    : 8\n")) << info.out;
}

TEST(CfgAllFreeDrvTest, TheSpanCountIsLoweredUntilItDividesTheDrives) {
    EmuHost h = hardDiskHost("allfree-spans", 8);
    // Three spans do not divide eight drives, so the count is lowered to 2, giving 8 / 2 = 4
    // drives per array.
    const Result run = h.cli(words("-CfgAllFreeDrv -r5 -SpanCount 3 -a0"));
    EXPECT_EQ(0, run.exitCode) << run.out;
    // Each span entry carries one "array" key, so two keys mean two spans.
    EXPECT_EQ(2u, countOf(get(h, "config.logicalDrives.0.spans"), "\"array\""));
    EXPECT_EQ(4u, numbers(get(h, "config.arrays.0.drives")).size());
    EXPECT_EQ(4u, numbers(get(h, "config.arrays.1.drives")).size());
}

// The largest drives are kept out and become spares: global, or dedicated to the new array.
TEST(CfgAllFreeDrvTest, TheLargestDrivesBecomeSpares) {
    // Each pass builds a fresh host, first with global spares and then with spares dedicated to
    // the new array.
    for (const bool dedicated : {false, true}) {
        SCOPED_TRACE(dedicated ? "dedicated" : "global");
        EmuHost h = hardDiskHost("allfree-spares", 6);
        // With 6 drives and -HspCount 2, 2 drives are kept out and 6 - 2 = 4 form the array.
        const Result run = h.cli(
            words(std::string("-CfgAllFreeDrv -r5 -HspCount 2 ") + (dedicated ? "-HspType -Dedicated " : "") + "-a0"));
        EXPECT_EQ(0, run.exitCode) << run.out;
        EXPECT_NE(std::string::npos, run.out.find("Configured the Adapter!!")) << run.out;
        const std::vector<long long> members = numbers(get(h, "config.arrays.0.drives"));
        EXPECT_EQ(4u, members.size());
        // ASSERT stops this pass early, because the loop below reads spares 0 and 1.
        ASSERT_EQ(2u, countOf(get(h, "config.spares"), "\"deviceId\""));
        for (int s = 0; s < 2; ++s) {
            const std::string spare = "config.spares." + std::to_string(s) + ".";
            EXPECT_EQ(dedicated ? "true" : "false", get(h, spare + "dedicated"));
            if (dedicated) {
                // A dedicated spare's array list must hold exactly the new array's ref, for
                // example "[0]".
                EXPECT_EQ("[" + get(h, "config.arrays.0.ref") + "]", get(h, spare + "arrays"));
            }
            // Every spare must be at least as large as every member, which shows that the largest
            // drives were the ones kept out.
            const long long size = rawBlocksOfDevice(h, 6, std::stoll(get(h, spare + "deviceId")));
            for (long long member : members)
                EXPECT_GE(size, rawBlocksOfDevice(h, 6, member));
        }
    }
}

struct RefusalRow {
    const char* name;
    int drives;
    const char* line;
    const char* text;
    int exitCode; // -1: any non-zero
};

// Lets googletest print a failing row as its command line.
std::ostream& operator<<(std::ostream& out, const RefusalRow& row) { return out << row.line; }

class CfgAllFreeDrvRefusalTest : public ::testing::TestWithParam<RefusalRow> {};

TEST_P(CfgAllFreeDrvRefusalTest, PrintsItsTextAndChangesNothing) {
    const RefusalRow& r = GetParam();
    EmuHost h = hardDiskHost(std::string("allfree-refuse-") + std::to_string(r.drives), r.drives);
    // Only the configuration is compared here, unlike the first test's whole controllers state.
    const std::string before = get(h, "config");
    const Result run = h.cli(words(r.line));
    // A negative expected code accepts any non-zero exit.
    if (r.exitCode < 0)
        EXPECT_NE(0, run.exitCode) << run.out;
    else
        EXPECT_EQ(r.exitCode, run.exitCode) << run.out;
    // The expected text may sit anywhere in the output.
    EXPECT_NE(std::string::npos, run.out.find(r.text)) << run.out;
    EXPECT_EQ(before, get(h, "config"));
}

// The last three rows give 256, 258 and 261 for values named as eight-bit, one past 255 or more,
// and each fails parsing with exit code 1 before anything is sent.
const RefusalRow kRefusals[] = {
    {"NineDrivesInTwoSpans", 9, "-CfgAllFreeDrv -r5 -SpanCount 2 -a0", "\nAdapter 0: Configure Adapter Failed\n", -1},
    {"SataOnlyWithoutSata", 2, "-CfgAllFreeDrv -r1 -SATAOnly -a0",
     "\nNo Configurable Disk Available for Configuraiton on Adapter 0.\n", 12},
    // A refusal before anything is sent says why, then fails as the command does.
    {"SpanCountZero", 4, "-CfgAllFreeDrv -r5 -SpanCount 0 -a0",
     "\nA Virtual Drive takes at least one span; 0 given.\n\nAdapter 0: Configure Adapter Failed\n", 1},
    // A spanned level on fewer than two spans is refused first, however many spans were asked for.
    {"SpannedLevelOnZeroSpans", 4, "-CfgAllFreeDrv -r10 -SpanCount 0 -a0",
     "\nAt least two arrays must be specified to configure spanned VD.\n", 30},
    {"SparesAsManyAsDrives", 4, "-CfgAllFreeDrv -r5 -HspCount 4 -a0",
     "\n4 Hot Spares leave none of the 4 free drives for the Virtual Drive.\n\nAdapter 0: Configure Adapter Failed\n",
     1},
    {"SparesBeyondTheDrives", 4, "-CfgAllFreeDrv -r5 -HspCount 200 -a0",
     "\n200 Hot Spares leave none of the 4 free drives for the Virtual Drive.\n\nAdapter 0: Configure Adapter Failed\n",
     1},
    {"SpanCountPastEightBits", 4, "-CfgAllFreeDrv -r5 -SpanCount 256 -a0", "Failed to parse command.", 1},
    {"HspCountPastEightBits", 4, "-CfgAllFreeDrv -r5 -HspCount 258 -a0", "Failed to parse command.", 1},
    {"LevelPastEightBits", 4, "-CfgAllFreeDrv -r261 -a0", "Failed to parse command.", 1},
};

// Each instance is named after its row's name field, so a failure reads as, for example,
// Lines/CfgAllFreeDrvRefusalTest.PrintsItsTextAndChangesNothing/SpanCountZero.
INSTANTIATE_TEST_SUITE_P(Lines, CfgAllFreeDrvRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<RefusalRow>& info) { return std::string(info.param.name); });

} // namespace
