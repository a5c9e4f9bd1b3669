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

// A RAID 1 on slots 0 and 1 whose first member rebuilds for 60 seconds of the virtual clock. The
// screen reads the progress every 15 sleeps of one second: at 0, 15, 30, 45 and 60.
const char kCreate[] = "--lds 1:2";
const uint64_t kDuration = 60;
const StatePairs kRebuilding = {{"controllers.0.drives.0.state", "rebuild"},
                                {"controllers.0.operations", R"([{"kind":"pd-rebuild","target":8,"duration":60}])"}};
const int kSleeps = 60, kSleepsPerRead = 15;

// The percentages a jumping clock shows at each read.
std::vector<int> percentsAtReads() {
    std::vector<int> percents;
    for (uint64_t s = 0; s <= kDuration; s += kSleepsPerRead)
        percents.push_back(static_cast<int>(100 * (s >= kDuration ? 0xFFFF : s * 0xFFFF / kDuration) / 0xFFFF));
    return percents;
}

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
    // A paced clock runs from the first look at it on: the screen's own run, not the set-up.
    if (*k.pace)
        clitest::changeState(h, {{"clock.pace", k.pace}, {"clock.wallAnchorMs", "0"}});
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
        EXPECT_EQ(percentsAtReads(), shown) << r.out;
    }
    const int sleeps = clitest::journalTicks(h, "0x02060000").sleeps;
    const emu::Host after = clitest::loadState(h);
    EXPECT_EQ("online", after.controllers[0].drives[0].state);
    // A jumping clock moves by the sleeps alone and takes no wall time for them; a paced one waits
    // each sleep out and moves at least as far (a little more where the screen's own work shows).
    if (*k.pace) {
        EXPECT_GE(sleeps, 2 * kSleepsPerRead);
        EXPECT_GE(took, sleeps / k.perSecond);
        EXPECT_GE(after.clock.seconds, clockBefore + static_cast<uint64_t>(sleeps));
    } else {
        EXPECT_EQ(kSleeps, sleeps);
        EXPECT_EQ(clockBefore + kSleeps, after.clock.seconds);
    }
}

// At 20 virtual seconds per wall second the 60 sleeps take some 3 seconds of wall time.
INSTANTIATE_TEST_SUITE_P(Paces, PacedScreen,
                         ::testing::Values(PaceCase{"TestHostJumps", "", 0.0}, PaceCase{"Watchable", "20", 20.0}),
                         [](const ::testing::TestParamInfo<PaceCase>& info) { return std::string(info.param.name); });

struct PaceCommand {
    const char* value;
    int exitCode;
    const char* paceAfter; // the state's pace afterwards
};

TEST(ClockPace, NorvemuShowsAndSetsThePace) {
    EmuHost h("pace-command");
    const PaceCommand commands[] = {
        {"10", 0, "10"}, {"fast", 2, "10"}, {"-3", 2, "10"}, {"86401", 2, "10"}, {"jump", 0, "0"},
    };
    for (const PaceCommand& c : commands) {
        EXPECT_EQ(c.exitCode, h.emu({"clock", "pace", c.value}).exitCode) << c.value;
        EXPECT_EQ(c.paceAfter, clitest::stateValue(h, "clock.pace")) << c.value;
    }
    EXPECT_EQ("jump\n", h.emu(words("clock pace")).out);
    h.emu(words("clock pace 86400"));
    EXPECT_EQ("86400\n", h.emu(words("clock pace")).out);
}

} // namespace
