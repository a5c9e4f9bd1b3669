// The progress screens of the drive operations (rebuild, copyback, clear) on a pseudo-terminal,
// run as the shared display's own tests run it: each operation followed to its end on the
// virtual clock, Esc, a terminal that cannot be set up, and the drives refused before a screen.
#include "support/EmuState.h"
#include "support/HostTemplate.h"
#include "support/TerminalRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::haveScript;
using clitest::journalTicks;
using clitest::JournalTicks;
using clitest::occurrences;
using clitest::onTerminal;
using clitest::operationRuns;
using clitest::Result;
using clitest::StatePairs;

// The screen-opening sequence; each run and pre-check that expects a screen lists it first, so a
// screen that opens late or never opens fails the order check.
const char kOpenScreen[] = "\x1b[?1049h";
const char kHeader[] = "  Enclosure:Slot               Percent Complete                       Time Elps\n";
const char kHint[] = "    Press <ESC> key to quit...";
const char kRebuildTitle[] = "\n      Rebuild progress of physical drives...\n\n";
const char kCopyBackTitle[] = "\n      Copyback Progress of Physical Drive...\n\n";
const char kClearTitle[] = "\n      Clear progress of physical drives...\n\n";
// The journal opcode whose entries journalTicks counts as progress reads; it is the same
// progress-record request that the walk cases in PdOperationTest fault with status 4.
const char kProgressRecord[] = "0x02060000";

// A RAID 1 on slots 0 and 1 (device ids 8 and 9); the free drives 5 and 6 are 13 and 14. Each
// operation takes 20 seconds: running at the reads of ticks 0 and 15, ended by tick 30.
const char kCreate[] = "--lds 1:2";
// Marks slot 0 as rebuilding and seeds a 20-second pd-rebuild on device 8, so the screen reaches
// 100 % and the rebuild ends inside the run.
const StatePairs kRebuilding = {{"controllers.0.drives.0.state", "rebuild"},
                                {"controllers.0.operations", R"([{"kind":"pd-rebuild","target":8,"duration":20}])"}};
// A copyback from device 8 to device 13 in slot 5; partnerState records the destination's state
// before the copyback began.
const StatePairs kCopyingBack = {
    {"controllers.0.drives.5.state", "copyback"},
    {"controllers.0.operations",
     R"([{"kind":"pd-copyback","target":8,"partner":13,"partnerState":"unconfigured-good","duration":20}])"}};
// Two clears, one on each free drive, each with its own 20-second duration, so the Clear case
// reads progress twice at every tick.
const StatePairs kClearing = {
    {"controllers.0.operations",
     R"([{"kind":"pd-clear","target":13,"duration":20},{"kind":"pd-clear","target":14,"duration":20}])"}};

// The whole bar at 100 % after the position of a drive in enclosure 32.
std::string fullLine(int slot) {
    // For slot 5 this gives "       032 :05     ", then 22 '#', "100 %" and 23 '#'. A slot of 10
    // or more would give ":010", a position no case displays.
    return "       032 :0" + std::to_string(slot) + "     " + std::string(22, '#') + "100 %" + std::string(23, '#');
}

// One operation followed from its seeded state to its end; name also becomes the test name and the
// suffix of the copied host.
struct RunCase {
    const char* name;
    StatePairs sets;
    const char* line;
    const char* title;
    std::vector<int> slots; // the drives shown
    const char* kind;       // the operation, which has ended afterwards
    uint32_t target;
    // For Rebuild, {0, 0, 15, 30}: the pre-screen check and the first screen read both at tick 0,
    // then reads at 15 and 30. With a 20-second duration the read at 30 finds the operation ended.
    // Clear doubles each entry because it has two drives.
    std::vector<int> reads;                          // ticks of the progress reads (the check before the screen first)
    std::vector<std::pair<int, const char*>> states; // drive index and its state afterwards
};

// Lets gtest print only the case name when it reports a failing parameter.
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class DriveDisplayRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(DriveDisplayRun, FollowsTheOperationToItsEnd) {
    // onTerminal runs the command through script to get a pseudo-terminal, so without it the test
    // cannot run.
    if (!haveScript())
        GTEST_SKIP() << "script (util-linux) is not installed";
    const RunCase& c = GetParam();
    EmuHost h = clitest::copiedHost(std::string("pddsply-") + c.name, kCreate, c.sets);
    // No key is sent, so the screen stays open until every shown operation has ended on the
    // virtual clock.
    Result r = onTerminal(h, c.line, "");
    EXPECT_EQ(0, r.exitCode) << r.out;
    // An empty result is what passes: every listed piece was found in this order, ending with the
    // exit line.
    EXPECT_EQ("", clitest::missingInOrder(r.out, {kOpenScreen, c.title, kHeader, kHint, "Exit Code: 0x00"})) << r.out;
    for (int slot : c.slots)
        EXPECT_NE(std::string::npos, r.out.find(fullLine(slot))) << slot << "\n" << r.out;
    // The title, header and prompt go through the message printer and so into the output log; the
    // drive lines go to the terminal alone.
    const std::string log = clitest::readFile(h.dir() + "/NorvSAS.log");
    EXPECT_EQ("", clitest::missingInOrder(log, {c.title, kHeader, kHint})) << log;
    // No bar text in the log proves that the drive lines bypassed the message printer.
    EXPECT_EQ(std::string::npos, log.find("100 %")) << log;
    JournalTicks t = journalTicks(h, kProgressRecord);
    EXPECT_EQ(c.reads, t.progressReads);
    // The run makes exactly 30 sleeps and none of the five-second pauses that the pre-check cases
    // count.
    EXPECT_EQ(30, t.sleeps);
    EXPECT_EQ(0, t.longSleeps);
    // The operation has left the emulated state, so it ended by itself rather than being stopped.
    EXPECT_FALSE(operationRuns(h, c.kind, c.target));
    for (const auto& s : c.states)
        EXPECT_EQ(s.second, clitest::stateValue(h, "controllers.0.drives." + std::to_string(s.first) + ".state"));
}

// Clear checks operationRuns on device 13 alone and checks the state of drive 5 alone; drive 6 is
// covered only by its full bar.
INSTANTIATE_TEST_SUITE_P(Operations, DriveDisplayRun,
                         ::testing::Values(RunCase{"Rebuild",
                                                   kRebuilding,
                                                   "-PDRbld -ProgDsply -PhysDrv[32:0] -a0",
                                                   kRebuildTitle,
                                                   {0},
                                                   "pd-rebuild",
                                                   8,
                                                   {0, 0, 15, 30},
                                                   {{0, "online"}}},
                                           RunCase{"Copyback",
                                                   kCopyingBack,
                                                   "-PDCpyBk -ProgDsply -PhysDrv[32:0] -a0",
                                                   kCopyBackTitle,
                                                   {0},
                                                   "pd-copyback",
                                                   8,
                                                   {0, 0, 15, 30},
                                                   {{0, "unconfigured-good"}, {5, "online"}}},
                                           RunCase{"Clear",
                                                   kClearing,
                                                   "-PDClear -ProgDsply -PhysDrv[32:5,32:6] -a0",
                                                   kClearTitle,
                                                   {5, 6},
                                                   "pd-clear",
                                                   13,
                                                   {0, 0, 0, 0, 15, 15, 30, 30},
                                                   {{5, "unconfigured-good"}}}),
                         [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

// Esc is sent as input, so the screen closes before any sleep while the rebuild keeps running;
// closing the display does not stop the operation.
TEST(DriveDisplay, EscClosesTheScreenWithTheRebuildRunningOn) {
    if (!haveScript())
        GTEST_SKIP() << "script (util-linux) is not installed";
    EmuHost h = clitest::copiedHost("pddsply-esc", kCreate, kRebuilding);
    Result r = onTerminal(h, "-PDRbld -ProgDsply -PhysDrv[32:0] -a0", "\x1b");
    EXPECT_EQ(0, r.exitCode) << r.out;
    EXPECT_EQ("", clitest::missingInOrder(r.out, {kOpenScreen, kRebuildTitle, kHeader, kHint})) << r.out;
    // A single hint shows that the screen was drawn once and not redrawn after Esc.
    EXPECT_EQ(1u, occurrences(r.out, kHint)) << r.out;
    EXPECT_EQ(0, journalTicks(h, kProgressRecord).sleeps);
    EXPECT_TRUE(operationRuns(h, "pd-rebuild", 8));
}

// This onTerminal call passes an extra empty argument. The test expects exit 1 and the setup
// failure message, no hint and the clear still running.
TEST(DriveDisplay, ATerminalThatCannotBeSetUpFailsTheCommand) {
    if (!haveScript())
        GTEST_SKIP() << "script (util-linux) is not installed";
    EmuHost h = clitest::copiedHost("pddsply-noterm", kCreate, kClearing);
    Result r = onTerminal(h, "-PDClear -ProgDsply -PhysDrv[32:5] -a0", "", "");
    EXPECT_EQ(1, r.exitCode) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("Failed to set up the terminal for the progress display.\n")) << r.out;
    EXPECT_EQ(std::string::npos, r.out.find(kHint)) << r.out;
    EXPECT_TRUE(operationRuns(h, "pd-clear", 13));
}

// The drives refused before the screen: their texts, the five-second pause of rebuild and
// copyback, and a screen only for a drive whose operation runs.
struct PreCheckCase {
    const char* name;
    StatePairs sets;
    const char* line;
    // Texts expected in order before the screen opens, or before the exit if no screen opens.
    std::vector<std::string> before;
    // Whether the open-screen sequence and the header must follow the texts in before, and whether
    // the hint appears once or not at all.
    bool screen;
    // How many five-second pauses are counted; the file's comments give this pause to rebuild and
    // copyback only.
    int longSleeps;
    int exitCode;
};

void PrintTo(const PreCheckCase& c, std::ostream* os) { *os << c.name; }

class DriveDisplayPreCheck : public ::testing::TestWithParam<PreCheckCase> {};

TEST_P(DriveDisplayPreCheck, ScreenOnlyForRunningDrives) {
    if (!haveScript())
        GTEST_SKIP() << "script (util-linux) is not installed";
    const PreCheckCase& c = GetParam();
    EmuHost h = clitest::copiedHost(std::string("pddsply-") + c.name, kCreate, c.sets);
    // A snapshot of the operations, so the test can show that refusals and Esc leave every
    // operation as it was.
    const std::string before = clitest::stateValue(h, "controllers.0.operations");
    // Esc closes at once any screen that does open, so a case that expects a screen still ends
    // quickly.
    Result r = onTerminal(h, c.line, "\x1b");
    EXPECT_EQ(c.exitCode, r.exitCode) << r.out;
    std::vector<std::string> order = c.before;
    // The screen pieces go after the refusal texts, so a refusal printed after the screen had
    // opened would fail the order check.
    if (c.screen) {
        order.push_back(kOpenScreen);
        order.push_back(kHeader);
    }
    EXPECT_EQ("", clitest::missingInOrder(r.out, order)) << r.out;
    EXPECT_EQ(c.screen ? 1u : 0u, occurrences(r.out, kHint)) << r.out;
    EXPECT_EQ(c.longSleeps, journalTicks(h, kProgressRecord).longSleeps);
    EXPECT_EQ(before, clitest::stateValue(h, "controllers.0.operations"));
}

// The same copyback with suspended set; the pre-check reports the suspend stage, opens no screen
// and still pauses once.
const StatePairs kCopyBackSuspended = {
    {"controllers.0.drives.5.state", "copyback"},
    {"controllers.0.operations", R"([{"kind":"pd-copyback","target":8,"partner":13,"partnerState":"unconfigured-good",)"
                                 R"("duration":20,"suspended":true}])"}};

// Rebuild and copyback refusals exit 0 and pause once; a drive not found, or a clear with one
// drive not clearing, exits 1 with no pause. RebuildOneOfTwo alone reaches the screen, after the
// line for slot 1.
INSTANTIATE_TEST_SUITE_P(
    Refusals, DriveDisplayPreCheck,
    ::testing::Values(PreCheckCase{"RebuildOneOfTwo",
                                   kRebuilding,
                                   "-PDRbld -ProgDsply -PhysDrv[32:1,32:0] -a0",
                                   {"Device(Encl-32 Slot-1) is not in rebuild process\n"},
                                   true,
                                   1,
                                   0},
                      PreCheckCase{"RebuildNone",
                                   {},
                                   "-PDRbld -ProgDsply -PhysDrv[32:0] -a0",
                                   {"Device(Encl-32 Slot-0) is not in rebuild process\n"},
                                   false,
                                   1,
                                   0},
                      PreCheckCase{"CopybackSuspended",
                                   kCopyBackSuspended,
                                   "-PDCpyBk -ProgDsply -PhysDrv[32:0] -a0",
                                   {"PD-Copyback is in Suspend Stage\n"},
                                   false,
                                   1,
                                   0},
                      PreCheckCase{"CopybackNotFound",
                                   kCopyingBack,
                                   "-PDCpyBk -ProgDsply -PhysDrv[32:11] -a0",
                                   {"Adapter 0: Device at Enclosure - 32, Slot - 11 is not found.\n"},
                                   false,
                                   0,
                                   1},
                      PreCheckCase{"ClearOneNotClearing",
                                   kClearing,
                                   "-PDClear -ProgDsply -PhysDrv[32:5,32:7] -a0",
                                   {"Device(Encl-32 Slot-7) is not in clear process\n"},
                                   false,
                                   0,
                                   1}),
    [](const ::testing::TestParamInfo<PreCheckCase>& info) { return std::string(info.param.name); });

} // namespace
