// The full-screen progress display on a pseudo-terminal: NorvCli runs under `script` with its
// input from a file, against an emulated host whose "sleep 1" moves the virtual clock, so a
// display that ends with its operation takes no wall-clock time.
#include "support/EmuState.h"
#include "support/HostTemplate.h"
#include "support/TerminalRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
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
using clitest::words;

const char kOpenScreen[] = "\x1b[?1049h"; // xterm's alternate screen, which the display switches to
const char kTitle[] = " Progress of Virtual Drives...\n";
const char kHeader[] = "  Virtual Drive #              Percent Complete                       Time Elps";
const char kHint[] = "    Press <ESC> key to quit...";
const char kTerminalFailed[] = "Failed to set up the terminal for the progress display.\n";

std::string bar(const std::string& done, const std::string& percent, const std::string& rest) {
    return done + percent + rest;
}

TEST(ProgressDisplayE2E, InitialisationShownUntilItEndsOnTheVirtualClock) {
    if (!haveScript())
        GTEST_SKIP() << "script (util-linux) is not installed";
    // An initialisation of 40 seconds: running on the reads of ticks 0, 15 and 30, ended by tick
    // 45. More ticks than the RAID model keeps re-read configurations for.
    EmuHost h = clitest::copiedHost("progdsply-init", "--drives 8 --lds 5:3 --ld-ops ld-init:0:0",
                                    {{"controllers.0.operations.0.duration", "40"}});
    auto started = std::chrono::steady_clock::now();
    Result r = onTerminal(h, "-LDInit -ProgDsply -L0 -a0", "");
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(0, r.exitCode) << r.out;
    EXPECT_LT(seconds, 20.0);
    EXPECT_EQ("", clitest::missingInOrder(r.out, {kOpenScreen, kTitle, kHeader, kHint})) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("Exit Code: 0x00"));

    // The last line drawn: the whole bar and 100 %.
    const std::string position = "          0         ";
    size_t last = r.out.rfind(position);
    ASSERT_NE(std::string::npos, last) << r.out;
    EXPECT_EQ(bar(std::string(22, '#'), "100 %", std::string(23, '#')), r.out.substr(last + position.size(), 50));
    // Tick 30 read the firmware's figures: 30 of 40 seconds done.
    unsigned at30 = 30u * 65535u / 40u * 100u / 65535u;
    std::string head = position + std::string(22, '#') + (at30 / 2 > 22 ? "#" : " ") + std::to_string(at30) + " %";
    EXPECT_NE(std::string::npos, r.out.find(head)) << head << "\n" << r.out;

    // The check before the screen and the ticks 0, 15, 30 and 45 read the progress; nothing else does.
    JournalTicks t = journalTicks(h);
    EXPECT_EQ((std::vector<int>{0, 0, 15, 30, 45}), t.progressReads);
    EXPECT_EQ(45, t.sleeps);
    EXPECT_EQ(0, t.longSleeps);
    EXPECT_FALSE(operationRuns(h, "ld-init", 0));
    EXPECT_EQ("true", clitest::stateValue(h, "controllers.0.config.logicalDrives.0.consistent"));
}

TEST(ProgressDisplayE2E, EscClosesAfterTheFirstTickAndTheOperationRunsOn) {
    if (!haveScript())
        GTEST_SKIP() << "script (util-linux) is not installed";
    EmuHost h = clitest::copiedHost("progdsply-esc", "--drives 8 --lds 5:3 --ld-ops ld-init:0:0");
    Result r = onTerminal(h, "-LDInit -ProgDsply -L0 -a0", "\x1b");
    EXPECT_EQ(0, r.exitCode) << r.out;
    EXPECT_EQ("", clitest::missingInOrder(r.out, {kOpenScreen, kTitle, kHeader, kHint})) << r.out;
    EXPECT_EQ(1u, occurrences(r.out, kHint)) << r.out;
    EXPECT_EQ(0, journalTicks(h).sleeps);
    EXPECT_TRUE(operationRuns(h, "ld-init", 0));
}

TEST(ProgressDisplayE2E, ATerminalThatCannotBeSetUpFailsTheCommand) {
    if (!haveScript())
        GTEST_SKIP() << "script (util-linux) is not installed";
    EmuHost h = clitest::copiedHost("progdsply-noterm", "--drives 8 --lds 5:3 --ld-ops ld-init:0:0");
    for (const std::string term : {"", "no-such-terminal"}) {
        Result r = onTerminal(h, "-LDInit -ProgDsply -L0 -a0", "", term);
        EXPECT_EQ(1, r.exitCode) << term << "\n" << r.out;
        EXPECT_NE(std::string::npos, r.out.find(kTerminalFailed)) << term << "\n" << r.out;
        EXPECT_EQ(std::string::npos, r.out.find(kHint)) << term << "\n" << r.out;
    }
    EXPECT_TRUE(operationRuns(h, "ld-init", 0));
}

// The check before the screen: texts of the drives that are not shown, the five-second pause,
// and a screen only when something runs.
struct PreCheckCase {
    const char* name;
    const char* create;
    clitest::StatePairs sets;
    std::string line;
    std::vector<std::string> before; // printed before the screen (or instead of it), in order
    bool screen;
    std::vector<std::string> shownLds; // drives whose lines the screen draws
    int longSleeps;
    int exitCode;
};

// -L0,0,... with the drive listed N times.
std::string repeatedList(int n) {
    std::string list = "-L0";
    for (int i = 1; i < n; ++i)
        list += ",0";
    return list;
}

const PreCheckCase kPreChecks[] = {
    {"AllIdle",
     "--drives 8 --lds 5:3,1:2",
     {},
     "-LDCC -ProgDsply -LALL -a0",
     {"Check Consistency on VD #0 is not in progress.\n", "Check Consistency on VD #1 is not in progress.\n"},
     false,
     {},
     1,
     0},
    {"SuspendedCheck",
     "--drives 8 --lds 5:3 --ld-ops ld-check:0:100",
     {{"controllers.0.operations.0.suspended", "true"}},
     "-LDCC -ProgDsply -L0 -a0",
     {"LD-CC is in Suspend Stage\n", "Check Consistency on VD #0 is not in progress.\n"},
     false,
     {},
     1,
     0},
    {"TwoOfThreeChecking",
     "--drives 9 --lds 1:2,1:2,1:2 --ld-ops ld-check:0:100,ld-check:2:100",
     {},
     "-LDCC -ProgDsply -LALL -a0",
     {"Check Consistency on VD #1 is not in progress.\n"},
     true,
     {"0", "2"},
     1,
     0},
    {"MissingDriveSkipped",
     "--drives 8 --lds 5:3 --ld-ops ld-bgi:0:100",
     {},
     "-LDBI -ProgDsply -L5,0 -a0",
     {"Adapter 0: Virtual Drive 5 Does not Exist.\n"},
     true,
     {"0"},
     0,
     0},
    // More items than 64, repeats included: every one is shown.
    {"SeventyListedItems",
     "--drives 8 --lds 5:3 --ld-ops ld-init:0:0",
     {},
     "-LDInit -ProgDsply " + repeatedList(70) + " -a0",
     {},
     true,
     std::vector<std::string>(70, "0"),
     0,
     0},
    {"NoLogicalDrives",
     "--drives 8",
     {},
     "-LDInit -ProgDsply -LALL -a0",
     {"Adapter 0: No Virtual Drive Configured.\n"},
     false,
     {},
     0,
     1},
};

void PrintTo(const PreCheckCase& c, std::ostream* os) { *os << c.name; }

class ProgressPreCheck : public ::testing::TestWithParam<PreCheckCase> {};

TEST_P(ProgressPreCheck, ScreenOnlyForRunningDrives) {
    if (!haveScript())
        GTEST_SKIP() << "script (util-linux) is not installed";
    const PreCheckCase& c = GetParam();
    EmuHost h = clitest::copiedHost(std::string("progdsply-") + c.name, c.create, c.sets);
    std::string before = clitest::stateValue(h, "controllers.0.operations");
    // Esc ends a screen after its first tick.
    Result r = onTerminal(h, c.line, "\x1b");
    EXPECT_EQ(c.exitCode, r.exitCode) << r.out;
    std::vector<std::string> order = c.before;
    if (c.screen) {
        order.push_back(kOpenScreen);
        order.push_back(kHeader);
    }
    EXPECT_EQ("", clitest::missingInOrder(r.out, order)) << r.out;
    EXPECT_EQ(c.screen ? 1u : 0u, occurrences(r.out, kHint)) << r.out;
    for (const std::string& ld : c.shownLds)
        EXPECT_NE(std::string::npos,
                  r.out.find(std::string(9 + (ld.size() < 2 ? 1 : 0), ' ') + ld + std::string(9, ' ')))
            << ld << "\n"
            << r.out;
    // One tick was drawn: one percentage per shown drive.
    if (c.screen) {
        EXPECT_EQ(c.shownLds.size(), occurrences(r.out.substr(r.out.find(kHeader)), "%")) << r.out;
    }
    EXPECT_EQ(c.longSleeps, journalTicks(h).longSleeps);
    // The display starts and stops nothing.
    EXPECT_EQ(before, clitest::stateValue(h, "controllers.0.operations"));
}

INSTANTIATE_TEST_SUITE_P(Table, ProgressPreCheck, ::testing::ValuesIn(kPreChecks),
                         [](const ::testing::TestParamInfo<PreCheckCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(ProgressDisplayE2E, ReconstructionRunsToItsEndOnScreen) {
    if (!haveScript())
        GTEST_SKIP() << "script (util-linux) is not installed";
    // A RAID 0 of one drive gains a second one in a reconstruction of 20 seconds.
    EmuHost h = clitest::copiedHost("progdsply-recon", "--drives 8 --lds 0:1");
    const std::string drive = clitest::stateValue(h, "controllers.0.drives.1.enclosureId") + ":" +
                              clitest::stateValue(h, "controllers.0.drives.1.slot");
    ASSERT_EQ(0, h.cli(words("-LDRecon -Start -r0 -Add -PhysDrv[" + drive + "] -L0 -a0")).exitCode);
    clitest::changeState(h, {{"controllers.0.operations.0.duration", "20"}});
    auto started = std::chrono::steady_clock::now();
    Result r = onTerminal(h, "-LDRecon -ProgDsply -L0 -a0", "");
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(0, r.exitCode) << r.out;
    EXPECT_LT(seconds, 20.0);
    EXPECT_EQ("", clitest::missingInOrder(r.out, {kOpenScreen, "  Reconstruction", kTitle, kHeader, kHint})) << r.out;
    // The finished reconstruction reads 0 and shows as complete on the last line.
    const std::string position = "          0         ";
    size_t last = r.out.rfind(position);
    ASSERT_NE(std::string::npos, last) << r.out;
    EXPECT_EQ(bar(std::string(22, '#'), "100 %", std::string(23, '#')), r.out.substr(last + position.size(), 50));
    // Tick 15 read 15 of 20 seconds, the rest of the bar filled with '*'.
    unsigned at15 = 15u * 65535u / 20u * 100u / 65535u;
    EXPECT_NE(std::string::npos, r.out.find(position + std::string(22, '#') + "#" + std::to_string(at15) + " %" +
                                            std::string(at15 / 2 - 27, '#') + std::string(50 - at15 / 2, '*')))
        << r.out;
    // The read before the screen, then ticks 0, 15 and 30.
    EXPECT_EQ((std::vector<int>{0, 0, 15, 30}), journalTicks(h).progressReads);
    Result info = h.cli(words("-LDInfo -L0 -a0"));
    EXPECT_NE(std::string::npos, info.out.find("Number Of Drives    : 2\n")) << info.out;
    Result idle = h.cli(words("-LDRecon -ShowProg -L0 -a0"));
    EXPECT_NE(std::string::npos, idle.out.find("Reconstruction on VD #0 is not in Progress.\n")) << idle.out;
}

TEST(ProgressDisplayE2E, IdleReconstructionIsSaidAndTheScreenOpensOnce) {
    if (!haveScript())
        GTEST_SKIP() << "script (util-linux) is not installed";
    EmuHost h = clitest::copiedHost("progdsply-recon-idle", "--drives 8 --lds 0:1");
    Result r = onTerminal(h, "-LDRecon -ProgDsply -L0 -a0", "");
    EXPECT_EQ(0, r.exitCode) << r.out;
    EXPECT_EQ("", clitest::missingInOrder(r.out, {"Reconstruction on VD #0 is not in Progress.\n", kOpenScreen,
                                                  "  Reconstruction", kHeader, kHint}))
        << r.out;
    EXPECT_EQ(1u, occurrences(r.out, kHint)) << r.out;
    EXPECT_EQ(1, journalTicks(h).longSleeps);
}

} // namespace
