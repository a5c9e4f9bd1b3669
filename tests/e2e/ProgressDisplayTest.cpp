// The full-screen progress display on a pseudo-terminal: NorvCli runs under `script` with its
// input from a file, against an emulated host whose "sleep 1" moves the virtual clock, so a
// display that ends with its operation takes no wall-clock time.
#include "support/EmuState.h"
#include "support/HostTemplate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::Result;
using clitest::words;

const char kOpenScreen[] = "\x1b[?1049h"; // xterm's alternate screen, which the display switches to
const char kTitle[] = " Progress of Virtual Drives...\n";
const char kHeader[] = "  Virtual Drive #              Percent Complete                       Time Elps";
const char kHint[] = "    Press <ESC> key to quit...";
const char kTerminalFailed[] = "Failed to set up the terminal for the progress display.\n";

bool haveScript() { return clitest::fileExists("/usr/bin/script"); }

// NorvCli LINE on a pseudo-terminal of `script`, standard input read from a file holding INPUT;
// with TERM set to xterm, or unset when TERM_SET is false. Its output without carriage returns.
Result onTerminal(const EmuHost& h, const std::string& line, const std::string& input, bool termSet = true) {
    std::string inputFile = h.dir() + "/keys.in";
    clitest::writeFile(inputFile, input);
    std::string launcher = NORVCLI_LAUNCHER;
    std::string program = (termSet ? "" : "env -u TERM ") + (launcher.empty() ? "" : launcher + " ") + NORVCLI_BIN;
    std::string scriptCall = "exec script -qec '" + program + " " + line + "' /dev/null < " + inputFile;
    Result r = clitest::runProgram("/bin/sh", {"-c", scriptCall}, h.dir(),
                                   {{"NORVCLI_EMULATOR", h.stateFile()}, {"TERM", "xterm"}, {"SHELL", "/bin/sh"}});
    // The terminal turns each line end into a carriage return and a line end.
    std::string out;
    for (char c : r.out)
        if (c != '\r')
            out += c;
    r.out = out;
    return r;
}

size_t occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The tick (sleeps before it) of every progress read in the journal, and the sleeps of one second.
struct JournalTicks {
    std::vector<int> progressReads;
    int sleeps = 0;
    int longSleeps = 0;
};
JournalTicks journalTicks(const EmuHost& h) {
    JournalTicks t;
    std::string all = h.emu(words("journal show")).out;
    size_t at = 0;
    while (at < all.size()) {
        size_t end = all.find('\n', at);
        if (end == std::string::npos)
            end = all.size();
        std::string line = all.substr(at, end - at);
        if (line.find("opcode 0x03080000 ") != std::string::npos)
            t.progressReads.push_back(t.sleeps);
        else if (line == "shell sleep 1")
            ++t.sleeps;
        else if (line == "shell sleep 5")
            ++t.longSleeps;
        at = end + 1;
    }
    return t;
}

bool operationRuns(const EmuHost& h, const std::string& kind, uint32_t target) {
    emu::Host host = clitest::loadState(h);
    for (const emu::Operation& op : host.controllers[0].operations)
        if (op.kind == kind && op.target == target)
            return true;
    return false;
}

std::string bar(const std::string& done, const std::string& percent, const std::string& rest) {
    return done + percent + rest;
}

TEST(ProgressDisplayE2E, InitialisationShownUntilItEndsOnTheVirtualClock) {
    if (!haveScript())
        GTEST_SKIP() << "script (util-linux) is not installed";
    // An initialisation of 20 seconds: running on the reads of ticks 0 and 15, ended by tick 30.
    EmuHost h = clitest::copiedHost("progdsply-init", "--drives 8 --lds 5:3 --ld-ops ld-init:0:0",
                                    {{"controllers.0.operations.0.duration", "20"}});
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
    EXPECT_EQ(bar(std::string(22, '#'), "100 %", std::string(23, '#')),
              r.out.substr(last + position.size(), 50));
    // Tick 15 read the firmware's figures: 15 of 20 seconds done.
    unsigned at15 = 15u * 65535u / 20u * 100u / 65535u;
    std::string head = position + std::string(22, '#') + (at15 / 2 > 22 ? "#" : " ") + std::to_string(at15) + " %";
    EXPECT_NE(std::string::npos, r.out.find(head)) << head << "\n" << r.out;

    // The check before the screen and the ticks 0, 15 and 30 read the progress; nothing else does.
    JournalTicks t = journalTicks(h);
    EXPECT_EQ((std::vector<int>{0, 0, 15, 30}), t.progressReads);
    EXPECT_EQ(30, t.sleeps);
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
    Result r = onTerminal(h, "-LDInit -ProgDsply -L0 -a0", "", false);
    EXPECT_EQ(1, r.exitCode) << r.out;
    EXPECT_NE(std::string::npos, r.out.find(kTerminalFailed)) << r.out;
    EXPECT_EQ(std::string::npos, r.out.find(kHint)) << r.out;
    EXPECT_TRUE(operationRuns(h, "ld-init", 0));
}

// The check before the screen: texts of the drives that are not shown, the five-second pause,
// and a screen only when something runs.
struct PreCheckCase {
    const char* name;
    const char* create;
    clitest::StatePairs sets;
    const char* line;
    std::vector<std::string> before; // printed before the screen (or instead of it), in order
    bool screen;
    std::vector<std::string> shownLds; // drives whose lines the screen draws
    int longSleeps;
    int exitCode;
};

const PreCheckCase kPreChecks[] = {
    {"AllIdle", "--drives 8 --lds 5:3,1:2", {}, "-LDCC -ProgDsply -LALL -a0",
     {"Check Consistency on VD #0 is not in progress.\n", "Check Consistency on VD #1 is not in progress.\n"},
     false, {}, 1, 0},
    {"SuspendedCheck", "--drives 8 --lds 5:3 --ld-ops ld-check:0:100", {{"controllers.0.operations.0.suspended", "true"}},
     "-LDCC -ProgDsply -L0 -a0",
     {"LD-CC is in Suspend Stage\n", "Check Consistency on VD #0 is not in progress.\n"}, false, {}, 1, 0},
    {"TwoOfThreeChecking", "--drives 9 --lds 1:2,1:2,1:2 --ld-ops ld-check:0:100,ld-check:2:100",
     {}, "-LDCC -ProgDsply -LALL -a0", {"Check Consistency on VD #1 is not in progress.\n"}, true, {"0", "2"}, 1, 0},
    {"MissingDriveSkipped", "--drives 8 --lds 5:3 --ld-ops ld-bgi:0:100", {}, "-LDBI -ProgDsply -L5,0 -a0",
     {"Adapter 0: Virtual Drive 5 Does not Exist.\n"}, true, {"0"}, 0, 0},
    {"NoLogicalDrives", "--drives 8", {}, "-LDInit -ProgDsply -LALL -a0", {"Adapter 0: No Virtual Drive Configured.\n"},
     false, {}, 0, 1},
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
        EXPECT_NE(std::string::npos, r.out.find(std::string(9 + (ld.size() < 2 ? 1 : 0), ' ') + ld + std::string(9, ' ')))
            << ld << "\n" << r.out;
    // One tick was drawn: one percentage per shown drive.
    if (c.screen) {
        EXPECT_EQ(c.shownLds.size(), occurrences(r.out.substr(r.out.find(kHeader)), "%")) << r.out;
    }
    EXPECT_EQ(c.longSleeps, journalTicks(h).longSleeps);
    // The display starts and stops nothing.
    EXPECT_EQ(before, clitest::stateValue(h, "controllers.0.operations"));
}

INSTANTIATE_TEST_SUITE_P(Table, ProgressPreCheck, ::testing::ValuesIn(kPreChecks),
                         [](const ::testing::TestParamInfo<PreCheckCase>& info) { return std::string(info.param.name); });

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
