// -GetLdExpansionInfo and -LdExpansion end to end: the sizes come from the emulated arrays, a
// growth completes on the virtual clock, and refusals end with 1 and send no reconstruction.
#include "support/EmuState.h"
#include "support/FaultedRun.h"
#include "support/HostTemplate.h"
#include "support/ShownText.h"

#include "core/SizeFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using clitest::EmuHost;
using clitest::exitLine;
using clitest::Result;
using clitest::words;

// These opcodes are only matched against the emulator's journal, to count how many commands of
// that kind the CLI sent.
const uint32_t kReconstructOpcode = 0x03070100;
const uint32_t kArrayResizeOpcode = 0x04060000;

// A RAID 5 of three drives using half of its array, and a RAID 1 using all of its own.
const std::string kHalfUsed = "--drives 8 --lds 5:3:1:50,1:2";

// Strips the echoed command line, so comparisons start at the command's own output.
std::string body(const Result& r) { return clitest::afterCommandLine(r); }
// Every expected text is followed by the exit line for CODE, because the CLI prints that line
// last.
std::string framed(const std::string& text, int code) { return text + exitLine(code); }

// The state holds sizes in blocks. Halving gives the kilobyte figure that formatSizeKb formats, so
// 2048 blocks show as 1024 KB.
std::string kbText(uint64_t blocks) {
    char text[NUMBER_TEXT_LEN];
    formatSizeKb(blocks / 2, text);
    return text;
}

// Reads a numeric field of the emulated state by dotted path. std::stoull throws on a non-numeric
// value, which fails the test.
uint64_t number(const EmuHost& h, const std::string& path) { return std::stoull(clitest::stateValue(h, path)); }

// Builds the block the CLI prints for a drive that can grow. Both sizes are passed in blocks and
// rendered through kbText.
std::string possible(int ld, uint64_t withinArray, uint64_t withinDrives) {
    return "\nVirtual Disk: " + std::to_string(ld) + " (Target Id: " + std::to_string(ld) +
           ")\nExpansion                                                     : Possible\n"
           "Size available to grow within Array                           : " +
           kbText(withinArray) +
           "\nSize available to grow within Disks that belong to the Array  : " + kbText(withinDrives) + "\n";
}
// A drive that cannot grow gets only its heading and the Not Possible line, with no sizes.
std::string notPossible(int ld) {
    return "\nVirtual Disk: " + std::to_string(ld) + " (Target Id: " + std::to_string(ld) +
           ")\nExpansion                                                     : Not Possible\n";
}

TEST(LdExpansionE2E, InfoShowsTheFreeSpaceOfTheArrayAndNothingBeyondIt) {
    EmuHost h = clitest::copiedHost("exp-info", kHalfUsed);
    // Array 0 belongs to the RAID 5 and span 0 is its only span, so their difference is the free
    // room on each member.
    uint64_t array = number(h, "controllers.0.config.arrays.0.sizeBlocks");
    uint64_t used = number(h, "controllers.0.config.logicalDrives.0.spans.0.blocks");
    Result r = h.cli(words("-GetLdExpansionInfo -LALL -a0"));
    // Two data drives' worth of the free blocks; the members are exactly as large as the array.
    EXPECT_EQ(framed(possible(0, (array - used) * 2, 0) + notPossible(1), 0), body(r));
    EXPECT_EQ(0, r.exitCode);
}

TEST(LdExpansionE2E, InfoCountsTheDrivesBeyondASmallerArray) {
    EmuHost h = clitest::copiedHost("exp-info-small", kHalfUsed);
    uint64_t member = number(h, "controllers.0.config.arrays.0.sizeBlocks");
    uint64_t used = number(h, "controllers.0.config.logicalDrives.0.spans.0.blocks");
    // Recording the array as smaller than its members leaves room beyond the array. For example,
    // used 0x200000 gives an array of 0x300000, so the first size is 0x100000 * 2 blocks and the
    // second is the member's whole room less what is used, also doubled.
    uint64_t array = used + 0x100000;
    clitest::changeState(h, {{"controllers.0.config.arrays.0.sizeBlocks", std::to_string(array)}});
    Result r = h.cli(words("-GetLdExpansionInfo -L0 -a0"));
    EXPECT_EQ(framed(possible(0, (array - used) * 2, member * 2 - used * 2), 0), body(r));
}

TEST(LdExpansionE2E, GrowthTakesItsShareOfTheFreeSpaceWhenItCompletes) {
    EmuHost h = clitest::copiedHost("exp-grow", kHalfUsed);
    uint64_t array = number(h, "controllers.0.config.arrays.0.sizeBlocks");
    uint64_t used = number(h, "controllers.0.config.logicalDrives.0.spans.0.blocks");
    // -p50 asks for half of the free room. Success is reported at once, but the span size changes
    // only after the clock runs.
    Result r = h.cli(words("-LdExpansion -p50 -L0 -a0"));
    EXPECT_EQ(framed("Expansion of Virtual Drive 0 on Adapter 0 Success.\n", 0), body(r));
    EXPECT_EQ(1u, clitest::journalCount(h, kReconstructOpcode));
    EXPECT_EQ(1u, clitest::journalCount(h, kArrayResizeOpcode));
    // The reconstruction completes on the virtual clock, and advancing it by 120 lets it finish
    // before the sizes are read.
    h.emu(words("clock advance 120"));
    // The share is rounded down to a multiple of 2048 blocks. With 10000 free blocks, 50% gives
    // 5000, which the mask turns into 4096.
    uint64_t grown = used + (((array - used) * 50 / 100) & ~0x7FFull);
    r = h.cli(words("-LDInfo -L0 -a0"));
    // -LDInfo reports the size across both data drives, hence grown * 2.
    EXPECT_NE(std::string::npos, r.out.find("Size                : " + kbText(grown * 2) + "\n")) << r.out;
    EXPECT_EQ(grown, number(h, "controllers.0.config.logicalDrives.0.spans.0.blocks"));
}

TEST(LdExpansionE2E, ArrayIsGrownToItsSmallestMemberUnlessTold) {
    EmuHost h = clitest::copiedHost("exp-resize", kHalfUsed);
    uint64_t member = number(h, "controllers.0.config.arrays.0.sizeBlocks");
    uint64_t used = number(h, "controllers.0.config.logicalDrives.0.spans.0.blocks");
    clitest::changeState(h, {{"controllers.0.config.arrays.0.sizeBlocks", std::to_string(used + 0x100000)}});
    // With -dontExpandArray no resize is sent, and the recorded array size stays at its shrunk
    // value.
    Result r = h.cli(words("-LdExpansion -p10 -dontExpandArray -L0 -a0"));
    EXPECT_EQ(0, r.exitCode) << r.out;
    EXPECT_EQ(0u, clitest::journalCount(h, kArrayResizeOpcode));
    EXPECT_EQ(used + 0x100000, number(h, "controllers.0.config.arrays.0.sizeBlocks"));

    EmuHost g = clitest::copiedHost("exp-resize", kHalfUsed);
    clitest::changeState(g, {{"controllers.0.config.arrays.0.sizeBlocks", std::to_string(used + 0x100000)}});
    // Without the flag, one resize is sent and the array returns to the member size read before
    // shrinking.
    r = g.cli(words("-LdExpansion -p10 -L0 -a0"));
    EXPECT_EQ(0, r.exitCode) << r.out;
    EXPECT_EQ(1u, clitest::journalCount(g, kArrayResizeOpcode));
    EXPECT_EQ(member, number(g, "controllers.0.config.arrays.0.sizeBlocks"));
}

// The array is grown to the size its members' records give: a member whose record cannot be read
// is no missing member, and the growth is refused with that read's failure, nothing written.
TEST(LdExpansionE2E, ArrayIsNotGrownOnMembersWhoseRecordsCannotBeRead) {
    // Each case pairs an injected fault with the expected exit code and closing text. A failed
    // driver call ends with 1, while a firmware status ends with that status.
    const struct {
        const char* name;
        const char* fault;
        int exitCode;
        std::string end;
    } cases[] = {
        {"driver-call", "--errno 5", 1, exitLine(1)},
        {"status", "--status 3", 3, clitest::describedEnd(3, 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EmuHost h = clitest::copiedHost(std::string("exp-unread-") + c.name, kHalfUsed);
        const uint64_t used = number(h, "controllers.0.config.logicalDrives.0.spans.0.blocks");
        clitest::changeState(h, {{"controllers.0.config.arrays.0.sizeBlocks", std::to_string(used + 0x100000)}});
        // Snapshot of the whole configuration, compared after the run to show the refusal wrote
        // nothing.
        const std::string before = clitest::stateValue(h, "controllers.0.config");
        // --every makes every host-0 command with this opcode fail, not only the first one.
        h.emu(words(std::string("fault status --opcode 0x02020000 --every --host 0 ") + c.fault));
        Result r = h.cli(words("-LdExpansion -p10 -L0 -a0"));
        EXPECT_EQ("Failed to Expand Virtual Drive 0 on adapter 0.\n" + c.end, body(r));
        EXPECT_EQ(c.exitCode, r.exitCode);
        EXPECT_EQ(0u, clitest::journalCount(h, kArrayResizeOpcode));
        EXPECT_EQ(0u, clitest::journalCount(h, kReconstructOpcode));
        EXPECT_EQ(before, clitest::stateValue(h, "controllers.0.config"));
    }
}

// The room within the members is told only from every member read: one whose record cannot be
// read is no missing member, and no size is shown for it.
TEST(LdExpansionE2E, InfoShowsNoRoomWithinMembersWhoseRecordsCannotBeRead) {
    // Unlike the growth refusals, every case here ends with exit code 1 whatever status is
    // injected.
    const struct {
        const char* name;
        const char* fault;
        std::string end;
    } cases[] = {
        {"driver-call", "--errno 5", exitLine(1)},
        {"status", "--status 3", clitest::describedEnd(3, 1)},
        {"no-device", "--status 12", clitest::describedEnd(12, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EmuHost h = clitest::copiedHost(std::string("exp-info-unread-") + c.name, kHalfUsed);
        const uint64_t used = number(h, "controllers.0.config.logicalDrives.0.spans.0.blocks");
        const uint64_t array = used + 0x100000;
        clitest::changeState(h, {{"controllers.0.config.arrays.0.sizeBlocks", std::to_string(array)}});
        // The refresh's reads of the records come first: the members are read again afterwards.
        h.emu(words(std::string("fault status --opcode 0x02020000 --every --host 0 ") + c.fault));
        Result r = h.cli(words("-GetLdExpansionInfo -L0 -a0"));
        // The expected output is the possible() block cut just before the within-disks line, with
        // the failure line in its place.
        const std::string shown = possible(0, (array - used) * 2, 0);
        EXPECT_EQ(shown.substr(0, shown.rfind("Size available to grow within Disks")) + "Failed to get Array Size\n" +
                      c.end,
                  body(r));
        EXPECT_EQ(1, r.exitCode);
    }
}

TEST(LdExpansionE2E, SpannedDriveGrowsEverySpan) {
    // Spans alike, room left on both arrays.
    EmuHost h = clitest::copiedHost("exp-span", "--drives 8 --lds 50:3:2:50",
                                    {{"controllers.0.config.logicalDrives.0.secondaryLevel", "0"}});
    // Both spans start the same size. -p100 asks for all the free room, so each span gets its own
    // reconstruction and its own success line.
    uint64_t used = number(h, "controllers.0.config.logicalDrives.0.spans.0.blocks");
    uint64_t arrays[2] = {number(h, "controllers.0.config.arrays.0.sizeBlocks"),
                          number(h, "controllers.0.config.arrays.1.sizeBlocks")};
    Result r = h.cli(words("-LdExpansion -p100 -dontExpandArray -L0 -a0"));
    EXPECT_EQ(framed("Expansion of Virtual Drive 0 on Adapter 0 Success.\n"
                     "Expansion of Virtual Drive 0 on Adapter 0 Success.\n",
                     0),
              body(r));
    EXPECT_EQ(2u, clitest::journalCount(h, kReconstructOpcode));
    h.emu(words("clock advance 120"));
    // The output of this command is not checked; the span sizes are read from the state after it
    // runs.
    h.cli(words("-LDRecon -ShowProg -L0 -a0"));
    // Each span grows by the free room of its own array, rounded down to a multiple of 2048
    // blocks.
    for (int s = 0; s < 2; ++s)
        EXPECT_EQ(used + ((arrays[s] - used) & ~0x7FFull),
                  number(h, "controllers.0.config.logicalDrives.0.spans." + std::to_string(s) + ".blocks"));
}

// One refused command. sets holds state overrides applied when the host is copied, line is the
// command, and expected is the text printed before the exit line.
struct Refusal {
    const char* name;
    clitest::StatePairs sets;
    const char* line;
    std::string expected;
};

// 300 exceeds what a byte holds and must still get the percentage refusal. NoFreeSpace targets the
// RAID 1, which already uses its whole array. The two capability cases share one overridden
// operations word, so the info query is refused as well as the growth.
const Refusal kRefusals[] = {
    {"PercentAboveHundred",
     {},
     "-LdExpansion -p101 -L0 -a0",
     "Invalid input, Percentage of expansion cannot be more than 100 \n"},
    {"PercentAboveTheByte",
     {},
     "-LdExpansion -p300 -L0 -a0",
     "Invalid input, Percentage of expansion cannot be more than 100 \n"},
    {"NoFreeSpace",
     {},
     "-LdExpansion -p50 -L1 -a0",
     "Expansion of Virtual Drive 1 on Adapter 0 is not possible due to space limitation.\n"},
    {"NoGrowthWithoutDrives",
     {{"controllers.0.capabilities.controllerOps", "1295515583"}},
     "-LdExpansion -p50 -L0 -a0",
     "Online Capacity Expansion without adding drives is not supported\n"},
    {"InfoWithoutGrowth",
     {{"controllers.0.capabilities.controllerOps", "1295515583"}},
     "-GetLdExpansionInfo -L0 -a0",
     "Online Capacity Expansion without adding drives is not supported\n"},
    {"NoSuchLogicalDrive", {}, "-LdExpansion -p50 -L7 -a0", "Adapter 0: Virtual Drive 7 Does not Exist.\n"},
};

// gtest calls this to print a parameter, so failures name the case instead of dumping raw bytes.
void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

class LdExpansionRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(LdExpansionRefusal, PrintsItsTextEndsWithOneAndSendsNoReconstruction) {
    const Refusal& c = GetParam();
    EmuHost h = clitest::copiedHost(std::string("exp-refuse-") + c.name, kHalfUsed, c.sets);
    // Compared after the run, so a refusal that changed the configuration fails here as well as
    // through its exit code.
    const std::string before = clitest::stateValue(h, "controllers.0.config");
    Result r = h.cli(words(c.line));
    EXPECT_EQ(framed(c.expected, 1), body(r));
    EXPECT_EQ(1, r.exitCode);
    EXPECT_EQ(0u, clitest::journalCount(h, kReconstructOpcode));
    EXPECT_EQ(before, clitest::stateValue(h, "controllers.0.config"));
}

// Test names are taken from the case names, so each name in kRefusals must be distinct and a valid
// identifier.
INSTANTIATE_TEST_SUITE_P(Cases, LdExpansionRefusal, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.name; });

} // namespace
