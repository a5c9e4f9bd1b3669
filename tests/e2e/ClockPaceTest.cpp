// The emulated clock's pace: a host at a pace runs a progress screen in wall time, the percentage
// rising as the seconds pass, while a test host keeps jumping; norvemu shows and sets the pace.
#include "support/EmuState.h"
#include "support/HostTemplate.h"
#include "support/TerminalRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::Result;
using clitest::StatePairs;
using clitest::words;

// A RAID 1 on slots 0 and 1 whose first member rebuilds for 40 seconds of the virtual clock. The
// screen reads the progress every 15 sleeps of one second: at 0, 15, 30 and 45.
const char kCreate[] = "--lds 1:2";
const StatePairs kRebuilding = {
    {"controllers.0.drives.0.state", "rebuild"},
    {"controllers.0.operations", R"([{"kind":"pd-rebuild","target":8,"duration":40}])"}};
const int kSleeps = 45;
const std::vector<int> kPercents = {0, 37, 75, 100};

// The percentages of the screen's bar lines ("... 37 % ..."), each change once, in order.
std::vector<int> shownPercents(const std::string& out) {
    std::vector<int> shown;
    for (size_t at = out.find(" %"); at != std::string::npos; at = out.find(" %", at + 1)) {
        size_t begin = at;
        while (begin > 0 && isdigit(static_cast<unsigned char>(out[begin - 1])))
            --begin;
        if (begin == at)
            continue;
        int percent = atoi(out.substr(begin, at - begin).c_str());
        if (shown.empty() || shown.back() != percent)
            shown.push_back(percent);
    }
    return shown;
}

struct PaceCase {
    const char* name;
    const char* pace; // as norvemu clock pace takes it; "" leaves the test host as it is made
    double perSecond; // the same as a number of virtual seconds per wall second
};

void PrintTo(const PaceCase& c, std::ostream* os) { *os << c.name; }

class PacedScreen : public ::testing::TestWithParam<PaceCase> {};

TEST_P(PacedScreen, ThePercentageRisesAtTheHostsPace) {
    if (!clitest::haveScript())
        GTEST_SKIP() << "script (util-linux) is not installed";
    const PaceCase& k = GetParam();
    EmuHost h = clitest::copiedHost(std::string("pace-") + k.name, kCreate, kRebuilding);
    if (*k.pace) {
        ASSERT_EQ(0, h.emu({"clock", "pace", k.pace}).exitCode);
    }
    EXPECT_EQ(std::string(*k.pace ? k.pace : "jump") + "\n", h.emu(words("clock pace")).out);
    const uint64_t clockBefore = clitest::loadState(h).clock.seconds;

    const auto started = std::chrono::steady_clock::now();
    Result r = clitest::onTerminal(h, "-PDRbld -ProgDsply -PhysDrv[32:0] -a0", "");
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    EXPECT_EQ(0, r.exitCode) << r.out << r.err;
    const std::vector<int> shown = shownPercents(r.out);
    if (*k.pace) {
        // Each read lands a little later on a paced clock than the sleeps alone would put it.
        ASSERT_GE(shown.size(), 3u) << r.out;
        for (size_t i = 1; i < shown.size(); ++i)
            EXPECT_LT(shown[i - 1], shown[i]) << r.out;
        EXPECT_EQ(100, shown.back());
    } else {
        EXPECT_EQ(kPercents, shown) << r.out;
    }
    const int sleeps = clitest::journalTicks(h, "0x02060000").sleeps;
    const emu::Host after = clitest::loadState(h);
    EXPECT_EQ("online", after.controllers[0].drives[0].state);
    // A jumping clock moves by the sleeps alone and takes no wall time for them; a paced one waits
    // each sleep out and moves at least as far (a little more where the screen's own work shows).
    if (*k.pace) {
        EXPECT_GE(sleeps, 30);
        EXPECT_GE(took, sleeps / k.perSecond);
        EXPECT_GE(after.clock.seconds, clockBefore + static_cast<uint64_t>(sleeps));
    } else {
        EXPECT_EQ(kSleeps, sleeps);
        EXPECT_EQ(clockBefore + kSleeps, after.clock.seconds);
    }
}

// At 20 virtual seconds per wall second the 45 sleeps take some 2.25 seconds of wall time.
INSTANTIATE_TEST_SUITE_P(Paces, PacedScreen,
                         ::testing::Values(PaceCase{"TestHostJumps", "", 0.0},
                                           PaceCase{"Watchable", "20", 20.0}),
                         [](const ::testing::TestParamInfo<PaceCase>& info) { return std::string(info.param.name); });

struct PaceCommand {
    std::vector<std::string> args;
    int exitCode;
    const char* shown; // clock pace afterwards
};

TEST(ClockPace, NorvemuShowsAndSetsThePace) {
    EmuHost h("pace-command");
    const PaceCommand commands[] = {
        {{"clock", "pace", "10"}, 0, "10\n"},   {{"clock", "pace", "jump"}, 0, "jump\n"},
        {{"clock", "pace", "fast"}, 2, "jump\n"}, {{"clock", "pace", "-3"}, 2, "jump\n"},
        {{"clock", "pace", "86401"}, 2, "jump\n"}, {{"clock", "pace", "86400"}, 0, "86400\n"},
    };
    for (const PaceCommand& c : commands) {
        Result r = h.emu(c.args);
        EXPECT_EQ(c.exitCode, r.exitCode) << c.args[2] << "\n" << r.out;
        EXPECT_EQ(c.shown, h.emu(words("clock pace")).out) << c.args[2];
    }
}

} // namespace
