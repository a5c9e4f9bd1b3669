// -AdpPR and -AdpCcSched end to end: the real NorvCli against emulated controllers, the lines
// each prints with values read back from the emulated state, the exit code, what the controller
// holds afterwards, and the firmware commands sent (journal). A refusal leaves the controller as
// it was. Patrol read runs on the emulator's virtual clock.
#include "support/CliRun.h"
#include "support/FaultedRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <time.h>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::exitLine;
using clitest::kBlankedLine;
using clitest::Result;
using clitest::words;
using Json = nlohmann::json;

// Two logical drives: RAID 1 on two drives and RAID 5 on three, five online drives in all.
const char* const kWithLds = "create --drives 8 --lds 1:2,5:3";
const char* const kParseFailed = "Failed to parse command. Use -h option for usage.\n";
const uint32_t kContinuous = 0xFFFFFFFF;
// 2000-01-01 00:00:00 UTC as a calendar time.
const time_t kMillenniumUtc = 946684800;

// Every test starts from a copy of a host made once per run for its norvemu create line.
EmuHost hostFrom(const std::string& tag, const std::string& create) {
    static std::map<std::string, std::unique_ptr<EmuHost>> made;
    std::unique_ptr<EmuHost>& original = made[create];
    if (!original) {
        original.reset(new EmuHost("schedules-template"));
        original->emu(words(create));
        // The first run makes the device nodes: made here once, not in every copy.
        original->cli(words("-adpCount"));
    }
    EmuHost h(tag);
    clitest::writeFile(h.stateFile(), clitest::readFile(original->stateFile()));
    return h;
}

Json stateAt(const EmuHost& h, const std::string& path) { return Json::parse(h.emu({"get", path}).out); }
Json patrolRead(const EmuHost& h) { return stateAt(h, "controllers.0.patrolRead"); }
Json ccSchedule(const EmuHost& h) { return stateAt(h, "controllers.0.ccSchedule"); }
std::string controllerText(const EmuHost& h) { return h.emu(words("get controllers.0")).out; }
void set(const EmuHost& h, const std::string& path, const std::string& json) { h.emu({"set", path, json}); }
int sent(const EmuHost& h, const char* opcode) {
    return std::stoi(h.emu({"journal", "count", "--opcode", opcode}).out);
}

std::string fmt(const char* format, long long a = 0, long long b = 0, long long c = 0, long long d = 0) {
    char line[256];
    snprintf(line, sizeof line, format, a, b, c, d);
    return line;
}

// The next-start line of firmware SECONDS in UTC, worked out apart from the tool.
std::string startLineUtc(uint32_t seconds) {
    time_t t = kMillenniumUtc + static_cast<time_t>(seconds);
    struct tm utc;
    gmtime_r(&t, &utc);
    return fmt("Next start time: %02lld/%02lld/%04lld, %02lld:00:00\n", utc.tm_mon + 1, utc.tm_mday, utc.tm_year + 1900,
               utc.tm_hour);
}

// Firmware seconds of a UTC date and hour.
uint32_t secondsUtc(int year, int month, int day, int hour) {
    struct tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    return static_cast<uint32_t>(timegm(&t) - kMillenniumUtc);
}

// The scanner echoes the commas of a list while it reads the line, before the line is blanked.
std::string echoedCommas(const std::string& line) {
    return std::string(std::count(line.begin(), line.end(), ','), ',');
}

bool has(const Result& r, const std::string& text) { return r.out.find(text) != std::string::npos; }

// The patrol-read information the state says the tool shows (SSD line included).
std::string prInfo(const Json& pr, const std::string& stateLines) {
    const char* const modes[] = {"Auto", "Manual", "Disabled"};
    const uint32_t delay = pr["delay"];
    std::string text = "Adapter 0: Patrol Read Information:\n\n";
    text += std::string("Patrol Read Mode: ") + modes[pr["mode"].get<int>()] + "\n";
    text += delay == kContinuous ? "Patrol Read Execution Delay: Continuous\n"
                                 : fmt("Patrol Read Execution Delay: %lld hours\n", delay / 3600);
    text += fmt("Number of iterations completed: %lld \n", pr["iterations"].get<long long>());
    text += startLineUtc(pr["nextStart"]);
    text += stateLines;
    text += std::string("Patrol Read on SSD Devices: ") + (pr["ssdEnabled"] == 0 ? "Disabled" : "Enabled") + "\n";
    return text;
}

// ---- patrol read

TEST(AdpPatrolRead, InfoShowsTheStoredSettingsAndState) {
    EmuHost h = hostFrom("pr-info", "create");
    Result r = h.cli(words("-AdpPR -Info -a0"));
    EXPECT_EQ(kBlankedLine + prInfo(patrolRead(h), "Current State: Stopped\n") + exitLine(0), r.out) << r.err;

    set(h, "controllers.0.patrolRead.mode", "1");
    set(h, "controllers.0.patrolRead.delay", std::to_string(kContinuous));
    set(h, "controllers.0.patrolRead.iterations", "7");
    set(h, "controllers.0.patrolRead.state", "1");
    set(h, "controllers.0.patrolRead.ssdEnabled", "1");
    set(h, "controllers.0.patrolRead.nextStart", std::to_string(secondsUtc(2031, 12, 24, 18)));
    r = h.cli(words("-AdpPR -Info -a0"));
    EXPECT_EQ(kBlankedLine + prInfo(patrolRead(h), "Current State: Ready\n") + exitLine(0), r.out);
    EXPECT_TRUE(has(r, "Next start time: 12/24/2031, 18:00:00\n"));

    // A state without a name, no drive suspended: "Unknown", still a success.
    set(h, "controllers.0.patrolRead.state", "4");
    r = h.cli(words("-AdpPR -Info -a0"));
    EXPECT_TRUE(has(r, "Current State: Unknown\n")) << r.out;
    EXPECT_EQ(0, r.exitCode);
    // A mode or delay the tool cannot tell is shown as unknown and fails the command.
    set(h, "controllers.0.patrolRead.mode", "9");
    r = h.cli(words("-AdpPR -Info -a0"));
    EXPECT_TRUE(has(r, "Patrol Read Mode: Unknown\n")) << r.out;
    EXPECT_EQ(1, r.exitCode);
}

// TEXT with its line that starts with HEAD read as HEAD followed by VALUE; a marker in front when
// TEXT has no such line.
std::string withLine(const std::string& text, const std::string& head, const std::string& value) {
    const size_t at = text.find("\n" + head);
    if (at == std::string::npos)
        return "[no line \"" + head + "\"] " + text;
    const size_t end = text.find('\n', at + 1);
    return text.substr(0, at + 1) + head + value + text.substr(end);
}

// An information command run once per row on a fresh host whose PATH holds VALUE, with the row's
// fault armed: the line that starts with the row's head reads the row's value instead of what the
// state gives, every other line is as SHOWN makes it from the state, the line NAMED follows them,
// and the run ends with the description of the row's status and the row's exit code.
struct UnreadRow {
    const char* fault;
    const char* head;
    const char* value;
    int status;
    int exitCode;
};

void expectUnreadLines(const char* tag, const char* path, const char* value, const char* command,
                       const std::function<std::string(const EmuHost&)>& shown, const std::string& named,
                       const std::vector<UnreadRow>& rows) {
    for (const UnreadRow& row : rows) {
        EmuHost h = hostFrom(tag, "create");
        set(h, path, value);
        const std::string whole = shown(h);
        h.emu(words(std::string("fault status ") + row.fault));
        const Result r = h.cli(words(command));
        EXPECT_EQ(withLine(kBlankedLine + whole, row.head, row.value) + named +
                      clitest::describedEnd(row.status, row.exitCode),
                  r.out)
            << row.fault;
        EXPECT_EQ(row.exitCode, r.exitCode) << row.fault;
    }
}

// Each value of the information the firmware refuses to give is shown as "Unknown", every other
// line is shown as it is, and the run ends with the refusal's status; an unread mode is the
// report's own failure and ends it with 1, the refusal still described.
TEST(AdpPatrolRead, InfoNamesEachUnreadValueAndEndsWithItsStatus) {
    expectUnreadLines(
        "pr-info-unread", "controllers.0.patrolRead.iterations", "7", "-AdpPR -Info -a0",
        [](const EmuHost& h) { return prInfo(patrolRead(h), "Current State: Stopped\n"); },
        "Adapter #0: Failed to Perform Patrol Read information read Operation.\n",
        {{"--opcode 0x01070200 --status 3 --count 1", "Patrol Read Mode: ", "Unknown", 3, 1},
         {"--opcode 0x01070100 --status 0x0c --count 1", "Number of iterations completed: ", "Unknown ", 12, 12},
         {"--opcode 0x01070100 --status 3 --after 1 --count 1", "Current State: ", "Unknown", 3, 3},
         {"--opcode 0x01020100 --status 3 --count 1", "Patrol Read on SSD Devices: ", "Unknown", 3, 3}});
}

// A change or a stop whose record the firmware refuses to give changes nothing, its refusal
// described. A setter's unread properties end it with 1, the command's own code for a change it
// could not make; the stop's unread state with the refusal's status.
TEST(AdpPatrolRead, AChangeWhoseReadIsRefusedChangesNothing) {
    struct Row {
        const char* fault;
        const char* line;
        const char* shown;
        const char* write;
        int exitCode;
    };
    const Row rows[] = {
        {"--opcode 0x01070200 --status 3 --count 1", "-AdpPR -Dsbl -a0", "Adapter 0: Failed to set Patrol Read Mode\n",
         "0x01070300", 1},
        {"--opcode 0x01070200 --status 3 --count 1", "-AdpPR -SetDelay 12 -a0",
         "Adapter 0: Failed to set Patrol Read Execution Delay Value.\n", "0x01070300", 1},
        {"--opcode 0x01070100 --status 3 --count 1", "-AdpPR -Stop -a0", "Adapter 0: Failed to stop Patrol Read.\n",
         "0x01070500", 3},
    };
    for (const Row& row : rows) {
        EmuHost h = hostFrom("pr-change-unread", "create --lds 1:2");
        set(h, "controllers.0.patrolRead.state", "2");
        const Json before = patrolRead(h);
        h.emu(words(std::string("fault status ") + row.fault));
        const Result r = h.cli(words(row.line));
        EXPECT_EQ(kBlankedLine + row.shown + clitest::describedEnd(3, row.exitCode), r.out) << row.line;
        EXPECT_EQ(row.exitCode, r.exitCode) << row.line;
        EXPECT_EQ(0u, clitest::journalCount(h, row.write)) << row.line;
        EXPECT_EQ(before, patrolRead(h)) << row.line;
    }
}

struct ModeRow {
    const char* option;
    const char* setText;
    const char* infoText;
    int stored;
};
void PrintTo(const ModeRow& r, std::ostream* os) { *os << r.option; }

class AdpPatrolReadMode : public ::testing::TestWithParam<ModeRow> {};

TEST_P(AdpPatrolReadMode, IsStoredAndShown) {
    const ModeRow& m = GetParam();
    EmuHost h = hostFrom("pr-mode", "create");
    set(h, "controllers.0.patrolRead.mode", m.stored == 1 ? "0" : "1");
    h.emu(words("journal clear"));
    Result r = h.cli(words(std::string("-AdpPR ") + m.option + " -a0"));
    EXPECT_EQ(kBlankedLine + "Adapter 0: Patrol Read Mode is set to " + m.setText + ".\n" + exitLine(0), r.out)
        << r.err;
    EXPECT_EQ(m.stored, patrolRead(h)["mode"]);
    EXPECT_EQ(1, sent(h, "0x01070200"));
    EXPECT_EQ(1, sent(h, "0x01070300"));
    r = h.cli(words("-AdpPR -Info -a0"));
    EXPECT_TRUE(has(r, std::string("Patrol Read Mode: ") + m.infoText + "\n")) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Modes, AdpPatrolReadMode,
                         ::testing::Values(ModeRow{"-EnblAuto", "AUTO", "Auto", 0},
                                           ModeRow{"-EnblMan", "MANUAL", "Manual", 1},
                                           ModeRow{"-Dsbl", "DISABLED", "Disabled", 2}));

struct DelayRow {
    int hours;
    const char* setText;
    uint32_t stored;
    const char* infoLine;
};
void PrintTo(const DelayRow& r, std::ostream* os) { *os << r.hours; }

class AdpPatrolReadDelay : public ::testing::TestWithParam<DelayRow> {};

TEST_P(AdpPatrolReadDelay, IsStoredInSecondsAndShownInHours) {
    const DelayRow& d = GetParam();
    EmuHost h = hostFrom("pr-delay", "create");
    Result r = h.cli(words("-AdpPR -SetDelay " + std::to_string(d.hours) + " -a0"));
    EXPECT_EQ(kBlankedLine + "Adapter 0: Patrol Read Execution Delay is set to " + d.setText + ".\n" + exitLine(0),
              r.out);
    EXPECT_EQ(d.stored, patrolRead(h)["delay"]);
    r = h.cli(words("-AdpPR -Info -a0"));
    EXPECT_TRUE(has(r, d.infoLine)) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Delays, AdpPatrolReadDelay,
    ::testing::Values(DelayRow{0, "Immediate", kContinuous, "Patrol Read Execution Delay: Continuous\n"},
                      DelayRow{24, "24 hours", 86400, "Patrol Read Execution Delay: 24 hours\n"},
                      DelayRow{65535, "65535 hours", 65535u * 3600, "Patrol Read Execution Delay: 65535 hours\n"}));

struct StartRow {
    const char* zone;
    const char* date;
    int hour;
    const char* shown; // the next-start line -Info then prints
};
void PrintTo(const StartRow& r, std::ostream* os) { *os << r.date << " " << r.hour << " in " << r.zone; }

class AdpPatrolReadStartTime : public ::testing::TestWithParam<StartRow> {};

// Dates from 2038 on convert as well, and a date read back in a daylight-saving zone keeps its hour.
TEST_P(AdpPatrolReadStartTime, ReadsBackAsTyped) {
    const StartRow& s = GetParam();
    EmuHost h = hostFrom("pr-start", "create");
    const std::map<std::string, std::string> zone = {{"TZ", s.zone}};
    Result r = h.cli(words(std::string("-AdpPR -SetStartTime ") + s.date + " " + std::to_string(s.hour) + " -a0"), "",
                     zone);
    EXPECT_EQ(kBlankedLine + "Adapter 0: Patrol Read start time is set.\n" + exitLine(0), r.out) << r.err;
    r = h.cli(words("-AdpPR -Info -a0"), "", zone);
    EXPECT_TRUE(has(r, s.shown)) << r.out;
    if (std::string(s.zone) == "UTC") {
        const int date = std::stoi(s.date);
        EXPECT_EQ(secondsUtc(date / 10000, date / 100 % 100, date % 100, s.hour), patrolRead(h)["nextStart"]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Times, AdpPatrolReadStartTime,
    ::testing::Values(StartRow{"UTC", "20300115", 10, "Next start time: 01/15/2030, 10:00:00\n"},
                      StartRow{"UTC", "20400115", 10, "Next start time: 01/15/2040, 10:00:00\n"},
                      StartRow{"UTC", "21360207", 6, "Next start time: 02/07/2136, 06:00:00\n"},
                      StartRow{"CET-1CEST,M3.5.0,M10.5.0/3", "20300115", 10, "Next start time: 01/15/2030, 10:00:00\n"},
                      StartRow{"CET-1CEST,M3.5.0,M10.5.0/3", "20400115", 10, "Next start time: 01/15/2040, 10:00:00\n"},
                      StartRow{"CET-1CEST,M3.5.0,M10.5.0/3", "20400715", 10,
                               "Next start time: 07/15/2040, 10:00:00\n"}));

// Refusals: the tool's message and exit code, the controller left as it was, and for the
// processor's own checks nothing written.
struct RefusalRow {
    const char* create;
    const char* setup; // "PATH JSON" set before the run, or empty
    const char* line;
    std::string expected; // what is printed between the blanked line and the exit line
    int exitCode;
};
void PrintTo(const RefusalRow& r, std::ostream* os) { *os << r.line; }

class ScheduleRefusals : public ::testing::TestWithParam<RefusalRow> {};

TEST_P(ScheduleRefusals, ChangeNothing) {
    const RefusalRow& r = GetParam();
    EmuHost h = hostFrom("sched-refused", r.create);
    if (*r.setup) {
        std::vector<std::string> setup = words(r.setup);
        set(h, setup.at(0), setup.at(1));
    }
    const std::string before = controllerText(h);
    h.emu(words("journal clear"));
    Result run = h.cli(words(r.line));
    EXPECT_EQ(echoedCommas(r.line) + kBlankedLine + r.expected + exitLine(r.exitCode), run.out) << run.err;
    EXPECT_EQ(r.exitCode, run.exitCode);
    EXPECT_EQ(before, controllerText(h));
    EXPECT_EQ(0, sent(h, "0x01070300"));
    EXPECT_EQ(0, sent(h, "0x01140300"));
}

std::string list75() {
    std::string l = "0";
    for (int i = 1; i < 75; ++i)
        l += ",0";
    return l;
}

const std::string kListOf75 = "-AdpCcSched -ModeConc -ExcludeLD -L" + list75() + " -a0";

INSTANTIATE_TEST_SUITE_P(
    Lines, ScheduleRefusals,
    ::testing::Values(
        // The parsers: dates, hours and values out of range, each named.
        RefusalRow{"create", "", "-AdpPR -SetStartTime 19991231 10 -a0",
                   std::string("Invalid date 19991231 provided! A start time lies in 2000 or later.\n") + kParseFailed,
                   1},
        RefusalRow{
            "create", "", "-AdpPR -SetStartTime 20230229 10 -a0",
            std::string("Invalid date 20230229 provided! Give a day of the calendar as yyyymmdd.\n") + kParseFailed, 1},
        RefusalRow{"create", "", "-AdpPR -SetStartTime 20240115 24 -a0",
                   std::string("Invalid value 24 provided! Valid values are 0 ~ 23.\n") + kParseFailed, 1},
        RefusalRow{
            "create", "", "-AdpCcSched -SetStartTime 20241301 1 -a0",
            std::string("Invalid date 20241301 provided! Give a day of the calendar as yyyymmdd.\n") + kParseFailed, 1},
        RefusalRow{"create", "", "-AdpPR -SetDelay 65536 -a0",
                   std::string("Invalid value provided! Valid values are 0 ~ 65535.\n") + kParseFailed, 1},
        RefusalRow{"create", "", "-AdpPR -maxConcurrentPD 65536 -a0",
                   std::string("Invalid value provided! Valid values are 0 ~ 65535.\n") + kParseFailed, 1},
        RefusalRow{"create", "", "-AdpCcSched -SetDelay 1193047 -a0",
                   std::string("Invalid Delay Value \n") + kParseFailed, 1},
        // The record keeps one byte of concurrency: 300 is not cut to 44.
        RefusalRow{"create", "", "-AdpPR -maxConcurrentPD 300 -a0",
                   "Adapter 0: Failed to set  max concurrent PD value for Patrol Read.\n", 1},
        // Start times past what 32 bits of firmware seconds hold.
        RefusalRow{"create", "", "-AdpPR -SetStartTime 21370101 0 -a0",
                   "Adapter 0: Failed to set Patrol Read start time.\n", 1},
        RefusalRow{"create", "", "-AdpCcSched -SetStartTime 21370101 0 -a0",
                   "Adapter 0: Failed to set scheduled CC start time.\n", 1},
        RefusalRow{"create", "", "-AdpCcSched -ModeSeq -SetStartTime 21370101 0 -a0",
                   "Adapter 0: Failed to set scheduled CC mode.\n", 1},
        // SSD patrol read is not allowed by the default controller properties.
        RefusalRow{"create", "", "-AdpPR -SSDPatrolReadEnbl -a0",
                   "Adapter 0: Failed to set Patrol Read on SSD devices\n", 1},
        RefusalRow{"create", "", "-AdpPR -SSDPatrolReadDsbl -a0",
                   "Adapter 0: Failed to set Patrol Read on SSD devices\n", 1},
        // Without background-operation suspend support nothing is sent.
        RefusalRow{"create", "controllers.0.capabilities.extendedCaps 0x800001", "-AdpPR -Suspend -a0",
                   "FW Not Allowed Suspend-Resume on BG Operations.\n", 1},
        RefusalRow{"create", "controllers.0.capabilities.extendedCaps 0x800001", "-AdpPR -Resume -a0",
                   "FW Not Allowed Suspend-Resume on BG Operations.\n", 1},
        // Excluded logical drives that are not there.
        RefusalRow{"create", "", "-AdpCcSched -ModeSeq -ExcludeLD -L0 -a0",
                   "Adapter 0: No virtual drive is configured.\n", 1},
        RefusalRow{kWithLds, "", "-AdpCcSched -ModeConc -ExcludeLD -L0,5 -SetDelay 24 -a0",
                   "Adapter 0: Virtual Drive 5 Does not Exist.\n", 1},
        // 75 excluded drives do not fit the schedule's 74.
        RefusalRow{kWithLds, "", kListOf75.c_str(), "Adapter 0: Failed to set scheduled CC mode.\n", 1}));

TEST(AdpPatrolRead, SuspendWithoutSupportSendsNothing) {
    EmuHost h = hostFrom("pr-nosuspend", kWithLds);
    set(h, "controllers.0.capabilities.extendedCaps", "0x800001");
    set(h, "controllers.0.patrolRead.state", "2");
    h.emu(words("journal clear"));
    Result r = h.cli(words("-AdpPR -Suspend -a0"));
    EXPECT_EQ(1, r.exitCode);
    EXPECT_EQ(0, sent(h, "0x01070600"));
    EXPECT_EQ(2, patrolRead(h)["state"]);
}

TEST(AdpPatrolRead, MaxConcurrentDrivesIsStored) {
    EmuHost h = hostFrom("pr-concurrent", "create");
    for (int drives : {4, 255, 0}) {
        Result r = h.cli(words("-AdpPR -maxConcurrentPD " + std::to_string(drives) + " -a0"));
        EXPECT_EQ(kBlankedLine + "Adapter 0: max concurrent PD value for Patrol Read is set.\n" + exitLine(0), r.out);
        EXPECT_EQ(drives, patrolRead(h)["maxConcurrent"]);
    }
}

TEST(AdpPatrolRead, SsdParticipationWhereThePropertiesAllowIt) {
    EmuHost h = hostFrom("pr-ssd", "create");
    set(h, "controllers.0.properties.flags0", "0x40");
    Result r = h.cli(words("-AdpPR -SSDPatrolReadEnbl -a0"));
    EXPECT_EQ(kBlankedLine + "Adapter 0: Patrol Read on SSD devices is set to ENABLED.\n" + exitLine(0), r.out);
    EXPECT_EQ(1, patrolRead(h)["ssdEnabled"]);
    r = h.cli(words("-AdpPR -Info -a0"));
    EXPECT_TRUE(has(r, "Patrol Read on SSD Devices: Enabled\n")) << r.out;
    r = h.cli(words("-AdpPR -SSDPatrolReadDsbl -a0"));
    EXPECT_EQ(kBlankedLine + "Adapter 0: Patrol Read on SSD devices is set to DISABLED.\n" + exitLine(0), r.out);
    EXPECT_EQ(0, patrolRead(h)["ssdEnabled"]);
}

TEST(AdpPatrolRead, StartWithoutAnyLogicalDriveIsRefusedByTheFirmware) {
    EmuHost h = hostFrom("pr-nostart", "create");
    Result r = h.cli(words("-AdpPR -Start -a0"));
    EXPECT_EQ(kBlankedLine +
                  "Adapter 0: Patrol Read can't be started, as PDs are either not ONLINE, or are in a VD with an "
                  "active process, or are in an excluded VD \n"
                  "\nFW error description: \n There are no physical disk(s) available to execute a patrol read "
                  "operation.  \n" +
                  exitLine(88),
              r.out);
    EXPECT_EQ(88, r.exitCode);
    EXPECT_EQ(0, patrolRead(h)["state"]);
}

// A read started on five drives, two at a time: it shows as active with the drives done, as
// suspended while the clock runs without it, and ends one iteration later as ready.
TEST(AdpPatrolRead, RunsOnTheVirtualClockThroughSuspendAndResume) {
    EmuHost h = hostFrom("pr-run", kWithLds);
    ASSERT_EQ(0, h.cli(words("-AdpPR -maxConcurrentPD 2 -a0")).exitCode);
    const uint32_t perDrive = patrolRead(h)["secondsPerDrive"];
    Result r = h.cli(words("-AdpPR -Start -a0"));
    EXPECT_EQ(kBlankedLine + "Adapter 0: Patrol Read is started.\n" + exitLine(0), r.out);

    h.emu({"clock", "advance", std::to_string(perDrive)});
    r = h.cli(words("-AdpPR -Info -a0"));
    Json pr = patrolRead(h);
    EXPECT_EQ(2, pr["state"]);
    EXPECT_TRUE(has(r, "Current State: Active\n" +
                           fmt("Adapter 0: Number of PDs completed: %lld\n", pr["progress"].get<int>())))
        << r.out;
    EXPECT_EQ(2, pr["progress"]);

    r = h.cli(words("-AdpPR -Suspend -a0"));
    EXPECT_EQ(kBlankedLine + "Patrol Read Suspend Successfull.\n" + exitLine(0), r.out);
    h.emu({"clock", "advance", std::to_string(10 * perDrive)});
    h.emu(words("journal clear"));
    r = h.cli(words("-AdpPR -Info -a0"));
    EXPECT_TRUE(has(r, "Current State: Suspend\n")) << r.out;
    EXPECT_FALSE(has(r, "Number of PDs completed"));
    EXPECT_EQ(0, r.exitCode);
    EXPECT_EQ(2, patrolRead(h)["progress"]);
    EXPECT_GE(sent(h, "0x02060000"), 1);

    r = h.cli(words("-AdpPR -Resume -a0"));
    EXPECT_EQ(kBlankedLine + "Patrol Read Resume Successfull.\n" + exitLine(0), r.out);
    h.emu({"clock", "advance", std::to_string(2 * perDrive)});
    r = h.cli(words("-AdpPR -Info -a0"));
    pr = patrolRead(h);
    EXPECT_EQ(1, pr["iterations"]);
    EXPECT_EQ(1, pr["state"]);
    EXPECT_TRUE(has(r, "Number of iterations completed: 1 \n")) << r.out;
    EXPECT_TRUE(has(r, "Current State: Ready\n")) << r.out;

    // Ready is not stopped: the stop goes to the firmware; once stopped there is nothing to stop.
    r = h.cli(words("-AdpPR -Stop -a0"));
    EXPECT_EQ(kBlankedLine + "Adapter 0: Patrol Read is stopped.\n" + exitLine(0), r.out);
    EXPECT_EQ(0, patrolRead(h)["state"]);
    h.emu(words("journal clear"));
    r = h.cli(words("-AdpPR -Stop -a0"));
    EXPECT_EQ(kBlankedLine + "No Patrol Read is in progress\n" + exitLine(0), r.out);
    EXPECT_EQ(0, sent(h, "0x01070500"));
}

// Only a running read can be suspended and only a suspended one resumed; the firmware's refusal
// is shown with its status, which is the command's result.
TEST(AdpPatrolRead, SuspendAndResumeTheFirmwareRefusesEndWithItsStatus) {
    EmuHost h = hostFrom("pr-suspend-refused", "create");
    for (const char* operation : {"Suspend", "Resume"}) {
        Result r = h.cli(words(std::string("-AdpPR -") + operation + " -a0"));
        EXPECT_TRUE(r.out.find(std::string("Patrol Read ") + operation + " Fail retCode = 0x0003 \n") ==
                    kBlankedLine.size())
            << r.out;
        EXPECT_EQ(3, r.exitCode);
        EXPECT_EQ(0, patrolRead(h)["state"]);
    }
}

TEST(AdpPatrolRead, AStopTheFirmwareAnswersWith39IsReportedAsStopped) {
    EmuHost h = hostFrom("pr-stop39", "create");
    set(h, "controllers.0.patrolRead.state", "1");
    h.emu(words("fault status --opcode 0x01070500 --status 39"));
    Result r = h.cli(words("-AdpPR -Stop -a0"));
    EXPECT_EQ(
        kBlankedLine + "Adapter 0: Patrol Read is stopped.\n" +
            "\nFW error description: \n The Patrol Read operation cannot be performed, because it is disabled.  \n" +
            exitLine(39),
        r.out);
    EXPECT_EQ(39, r.exitCode);
    // A start the firmware refuses with 88 on demand is told as such.
    h.emu(words("fault status --opcode 0x01070400 --status 88"));
    r = h.cli(words("-AdpPR -Start -a0"));
    EXPECT_EQ(88, r.exitCode);
    EXPECT_TRUE(has(r, "Adapter 0: Patrol Read can't be started")) << r.out;
}

// ---- consistency-check schedule

std::string ccInfo(const Json& cc, const std::string& excludedText) {
    const char* const modes[] = {"Disabled", "Sequential", "Concurrent"};
    const char* const states[] = {"Stopped", "Ready", "Active", "Aborted"};
    const uint32_t delay = cc["delay"];
    std::string text = "Adapter #0\n\n";
    text += std::string("Operation Mode: ") + modes[cc["mode"].get<int>()] + "\n";
    text += delay == kContinuous ? "Execution Delay: Continuous\n" : fmt("Execution Delay: %lld\n", delay / 3600);
    text += startLineUtc(cc["start"]);
    text += std::string("Current State: ") + states[cc["state"].get<int>()] + "\n";
    text += fmt("Number of iterations: %lld\n", cc["iterations"].get<long long>());
    text += fmt("Number of VD completed: %lld\n", cc["progress"].get<long long>());
    return text + "Excluded VDs          : " + excludedText;
}

TEST(AdpCcSched, InfoShowsTheStoredSchedule) {
    EmuHost h = hostFrom("cc-info", "create");
    Result r = h.cli(words("-AdpCcSched -Info -a0"));
    EXPECT_EQ(kBlankedLine + ccInfo(ccSchedule(h), "None") + exitLine(0), r.out) << r.err;

    set(h, "controllers.0.ccSchedule.state", "2");
    set(h, "controllers.0.ccSchedule.iterations", "12");
    set(h, "controllers.0.ccSchedule.progress", "3");
    set(h, "controllers.0.ccSchedule.delay", "7200");
    set(h, "controllers.0.ccSchedule.excludedTargets", "[4,9]");
    r = h.cli(words("-AdpCcSched -Info -a0"));
    EXPECT_EQ(kBlankedLine + ccInfo(ccSchedule(h), "4 , 9 \n") + exitLine(0), r.out);
    EXPECT_TRUE(has(r, "Execution Delay: 2\n"));

    // The firmware's 255 is "Aborted"; values without a name are "Unknown".
    set(h, "controllers.0.ccSchedule.state", "255");
    EXPECT_TRUE(has(h.cli(words("-AdpCcSched -Info -a0")), "Current State: Aborted\n"));
    set(h, "controllers.0.ccSchedule.state", "7");
    EXPECT_TRUE(has(h.cli(words("-AdpCcSched -Info -a0")), "Current State: Unknown\n"));
}

// Any value of the schedule that cannot be read, the state, iterations and completed drives of the
// current run among them (a status record read for each), leaves nothing shown: the run names the
// failure and ends with 1, a firmware status described.
TEST(AdpCcSched, AnUnreadValueShowsNothingAndEndsWithOne) {
    struct Row {
        const char* fault;
        int status; // 0: the driver call fails
    };
    const Row rows[] = {
        {"--opcode 0x01140100 --status 3 --count 1", 3},
        {"--opcode 0x01140100 --status 0x0c --after 1 --count 1", 12},
        {"--opcode 0x01140100 --errno 5 --after 2 --count 1", 0},
        {"--opcode 0x01140200 --status 3 --count 2", 3},
    };
    for (const Row& row : rows) {
        EmuHost h = hostFrom("cc-info-unread", "create");
        set(h, "controllers.0.ccSchedule.iterations", "12");
        h.emu(words(std::string("fault status ") + row.fault));
        const Result r = h.cli(words("-AdpCcSched -Info -a0"));
        EXPECT_EQ(kBlankedLine + "Adapter 0: Failed to get scheduled CC information.\n" +
                      (row.status ? clitest::describedEnd(row.status, 1) : exitLine(1)),
                  r.out)
            << row.fault;
        EXPECT_EQ(1, r.exitCode) << row.fault;
    }
}

TEST(AdpCcSched, ModeExcludedDrivesAndDelayGoInOneWrite) {
    EmuHost h = hostFrom("cc-mode", kWithLds);
    h.emu(words("journal clear"));
    Result r = h.cli(words("-AdpCcSched -ModeConc -ExcludeLD -L0,1 -SetDelay 24 -a0"));
    EXPECT_EQ("," + kBlankedLine + "Adapter 0: Scheduled CC mode is set to Concurrent.\n" + exitLine(0), r.out)
        << r.err;
    Json cc = ccSchedule(h);
    const Json lds = stateAt(h, "controllers.0.config.logicalDrives");
    EXPECT_EQ(2, cc["mode"]);
    EXPECT_EQ((std::vector<uint32_t>{lds[0]["targetId"], lds[1]["targetId"]}),
              cc["excludedTargets"].get<std::vector<uint32_t>>());
    EXPECT_EQ(86400u, cc["delay"]);
    EXPECT_EQ(1, sent(h, "0x01140300"));
    EXPECT_EQ(1, sent(h, "0x01140200"));

    r = h.cli(words("-AdpCcSched -Info -a0"));
    EXPECT_EQ(kBlankedLine + ccInfo(cc, "0 , 1 \n") + exitLine(0), r.out);
    EXPECT_TRUE(has(r, "Operation Mode: Concurrent\nExecution Delay: 24\n"));

    // Disabling hands over no list: the stored one stays.
    r = h.cli(words("-AdpCcSched -Dsbl -a0"));
    EXPECT_EQ(kBlankedLine + "Adapter 0: Scheduled CC mode is set to Disabled.\n" + exitLine(0), r.out);
    cc = ccSchedule(h);
    EXPECT_EQ(0, cc["mode"]);
    EXPECT_EQ(2u, cc["excludedTargets"].size());
    EXPECT_EQ(86400u, cc["delay"]);

    // A start time with the mode: set with it, read back as typed.
    r = h.cli(words("-AdpCcSched -ModeSeq -SetStartTime 20400115 10 -a0"));
    EXPECT_EQ(kBlankedLine + "Adapter 0: Scheduled CC mode is set to Sequential.\n" + exitLine(0), r.out);
    EXPECT_EQ(secondsUtc(2040, 1, 15, 10), ccSchedule(h)["start"]);
    EXPECT_EQ(2u, ccSchedule(h)["excludedTargets"].size());
}

TEST(AdpCcSched, DelayAndStartTimeOnTheirOwn) {
    EmuHost h = hostFrom("cc-delay", "create");
    Result r = h.cli(words("-AdpCcSched -SetDelay 0 -a0"));
    EXPECT_EQ(kBlankedLine + "Adapter 0: Scheduled CC execution delay is set to Continuous.\n" + exitLine(0), r.out);
    EXPECT_EQ(kContinuous, ccSchedule(h)["delay"]);
    EXPECT_TRUE(has(h.cli(words("-AdpCcSched -Info -a0")), "Execution Delay: Continuous\n"));
    r = h.cli(words("-AdpCcSched -SetDelay 1193046 -a0"));
    EXPECT_EQ(kBlankedLine + "Adapter 0: Scheduled CC execution delay is set to 1193046 hours.\n" + exitLine(0), r.out);
    EXPECT_EQ(1193046u * 3600, ccSchedule(h)["delay"]);

    const std::map<std::string, std::string> berlin = {{"TZ", "CET-1CEST,M3.5.0,M10.5.0/3"}};
    r = h.cli(words("-AdpCcSched -SetStartTime 20400715 10 -a0"), "", berlin);
    EXPECT_EQ(kBlankedLine + "Adapter 0: Scheduled CC start time is set.\n" + exitLine(0), r.out);
    EXPECT_TRUE(has(h.cli(words("-AdpCcSched -Info -a0"), "", berlin), "Next start time: 07/15/2040, 10:00:00\n"));
}

TEST(AdpCcSched, AControllerWithoutSchedulingSaysSo) {
    EmuHost h = hostFrom("cc-unsupported", "create");
    h.emu(words("fault status --opcode 0x01140200 --status 2"));
    Result r = h.cli(words("-AdpCcSched -Info -a0"));
    EXPECT_EQ(kBlankedLine + "Adapter 0: Scheduled Chceck Consistency is not supported.\n" + exitLine(1), r.out);
    EXPECT_EQ(1, r.exitCode);
    // A schedule whose excluded drives cannot be checked against the logical drives is not written:
    // the run ends with 1, the refusal described.
    h = hostFrom("cc-count-unread", "create --lds 1:2,1:2");
    h.emu(words("fault status --opcode 0x03010000 --status 3 --count 1"));
    r = h.cli(words("-AdpCcSched -ModeSeq -ExcludeLD -L0 -a0"));
    EXPECT_EQ(kBlankedLine + "Failed to get VD count on adapter 0.\n" + clitest::describedEnd(3, 1), r.out);
    EXPECT_EQ(0u, clitest::journalCount(h, "0x01140300"));
}

// Only the firmware's "not supported" answer to the support check's read of the schedule says that
// the controller has none: a read failed otherwise decides nothing. Each sub-command reads the
// schedule again, and shows or changes it as it would have.
TEST(AdpCcSched, ASupportCheckWhoseReadFailsDecidesNothing) {
    struct Row {
        const char* line;
        const char* fault;
        const char* done; // the success line; empty for the information
    };
    const Row rows[] = {
        {"-AdpCcSched -Info -a0", "--status 3", ""},
        {"-AdpCcSched -Info -a0", "--errno 5", ""},
        {"-AdpCcSched -SetStartTime 20400715 10 -a0", "--status 0x0c", "Adapter 0: Scheduled CC start time is set.\n"},
        {"-AdpCcSched -SetDelay 0 -a0", "--status 3",
         "Adapter 0: Scheduled CC execution delay is set to Continuous.\n"},
        {"-AdpCcSched -ModeConc -a0", "--errno 5", "Adapter 0: Scheduled CC mode is set to Concurrent.\n"},
    };
    for (const Row& row : rows) {
        EmuHost h = hostFrom("cc-support-unread", "create");
        set(h, "controllers.0.ccSchedule.iterations", "12");
        set(h, "controllers.0.ccSchedule.delay", "7200");
        h.emu(words(std::string("fault status --opcode 0x01140200 --count 1 ") + row.fault));
        const Result r = h.cli(words(row.line));
        const Json cc = ccSchedule(h);
        EXPECT_EQ(kBlankedLine + (*row.done ? std::string(row.done) : ccInfo(cc, "None")) + exitLine(0), r.out)
            << row.line << " " << row.fault;
        EXPECT_EQ(0, r.exitCode) << row.line;
        EXPECT_EQ(*row.done ? 1u : 0u, clitest::journalCount(h, "0x01140300")) << row.line;
    }
    // The state the changes left, read back.
    EmuHost h = hostFrom("cc-support-unread-change", "create");
    h.emu(words("fault status --opcode 0x01140200 --count 1 --status 3"));
    ASSERT_EQ(0, h.cli(words("-AdpCcSched -ModeConc -SetDelay 24 -a0")).exitCode);
    EXPECT_EQ(2, ccSchedule(h)["mode"]);
    EXPECT_EQ(86400u, ccSchedule(h)["delay"]);
}

} // namespace
