// The small controller commands end to end: the clock, the firmware terminal log, the diagnostic,
// shutdown, restart and downgrade, the PHYs, the PCI link, the connector modes, the PHY error
// counters and the direct drive mapping. Expected lines are built from the emulated state; a
// refusal also shows that nothing was sent and the state did not change.
#include "e2e/PdReportsSupport.h"
#include "support/FaultedRun.h"
#include "support/HostTemplate.h"
#include "support/RowName.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::exitLine;
using clitest::kBlankedLine;
using clitest::Result;
using clitest::words;
using pdreports::emuOk;
using pdreports::stateOf;

// Appended after the reason of every refused parse, so a row gives only the reason that comes
// before it.
const std::string kParseFailed = "Failed to parse command. Use -h option for usage.\n";
// Follows the printed lines when the firmware refused a command; expectFirmwareFailure checks
// everything up to and including it, but not the description that comes after.
const std::string kFwError = "\nFW error description: ";

// The mailboxes (24 hexadecimal digits each) of every command of OPCODE in the journal.
std::vector<std::string> mailboxes(const EmuHost& h, const std::string& opcode) {
    // Mailboxes in journal order, so a test can compare the whole sequence of reads, such as the
    // offsets of the terminal-log chunks.
    std::vector<std::string> found;
    // The whole journal comes from the emulator's "journal show" output and is scanned one line at
    // a time.
    std::istringstream lines(h.emu(words("journal show")).out);
    std::string line;
    // The search key is lowercased, so an opcode written with capital hex digits, such as
    // 0x010E0103, is looked for as 0x010e0103.
    std::string key = "opcode " + opcode + " mailbox ";
    for (char& ch : key)
        ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
    while (std::getline(lines, line)) {
        // The key may sit anywhere in the line; the 24 characters after it are taken, or fewer if
        // the line ends sooner.
        size_t at = line.find(key);
        if (at != std::string::npos)
            found.push_back(line.substr(at + key.size(), 24));
    }
    return found;
}

// Mailbox word 0 as the journal shows it.
std::string mailboxWord0(uint32_t v) {
    // Word 0 is printed byte by byte, lowest byte first, then padded with 16 zeros to the 24-digit
    // mailbox: 180 (0xB4) gives "b4000000" and 1 << 8 gives "00010000", each followed by the
    // zeros.
    char text[32];
    snprintf(text, sizeof text, "%02x%02x%02x%02x0000000000000000", v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF,
             v >> 24);
    return text;
}

// What the commands may change: the controller (the tool's own device nodes aside).
std::string stateText(const EmuHost& h) { return h.emu(words("get controllers.0")).out; }

// A run that printed LINES, described the firmware's refusal and ended with EXITCODE: the
// firmware's status, or the command's own code for that failure.
void expectFirmwareFailure(const Result& r, const std::string& lines, int exitCode) {
    // The exit code is checked first; the streamed output makes a mismatch readable.
    EXPECT_EQ(exitCode, r.exitCode) << r.out;
    // find() returning 0 means the output starts with the blanked line, the printed lines and the
    // firmware-error text, in that order.
    EXPECT_EQ(0u, r.out.find(kBlankedLine + lines + kFwError)) << r.out;
    const std::string tail = exitLine(exitCode);
    // ASSERT stops the test here so that substr below never starts before the beginning of a short
    // output.
    ASSERT_GE(r.out.size(), tail.size());
    // The run must end with the exit line for the given code, whatever description stands between.
    EXPECT_EQ(tail, r.out.substr(r.out.size() - tail.size()));
}

// ---- Clock ------------------------------------------------------------------------------------

struct ClockCase {
    // The -AdpSetTime line, without the program name.
    const char* setLine;
    // The clock these fields give is the one -AdpGetTime must show right after the set.
    int year, month, day, hours, minutes, seconds; // as typed
};

// Prints month, day and year in that order, zero padded: 2014, 3, 5, 7, 8, 9 gives "03/05/2014"
// and "07:08:09".
std::string clockLines(int year, int month, int day, int hours, int minutes, int seconds) {
    char text[128];
    snprintf(text, sizeof text, "\nAdapter 0:\n    Date: %02d/%02d/%04d\n    Time: %02d:%02d:%02d\n", month, day, year,
             hours, minutes, seconds);
    return text;
}

// Lets gtest name a failing parameter by its command line.
std::ostream& operator<<(std::ostream& o, const ClockCase& c) { return o << c.setLine; }

class ControllerClockSet : public testing::TestWithParam<ClockCase> {};

// Sets the clock, reads it back, advances the emulated clock and reads it again.
TEST_P(ControllerClockSet, ReadsBackWithTheVirtualTimeSince) {
    const ClockCase& c = GetParam();
    EmuHost h("clock-set");
    Result r = h.cli(words(c.setLine));
    EXPECT_EQ(kBlankedLine + "New date/time is set on Adapter 0\n" + exitLine(0), r.out);
    EXPECT_EQ(0, r.exitCode);

    r = h.cli(words("-AdpGetTime -a0"));
    // The first read comes right after the set, before any virtual time passes, so it must match
    // the typed values exactly.
    EXPECT_EQ(kBlankedLine + clockLines(c.year, c.month, c.day, c.hours, c.minutes, c.seconds) + exitLine(0), r.out);

    // One hour, one minute and one second later; the second case crosses into March.
    emuOk(h, "clock advance 3661");
    // 3661 seconds is one hour, one minute and one second, added field by field here.
    int hours = c.hours + 1, minutes = c.minutes + 1, seconds = c.seconds + 1, day = c.day, month = c.month;
    // Seconds never carry in these rows (9 becomes 10, 0 becomes 1); minutes carry once: 30 + 1
    // stays below 60, so no carry happens in either row.
    if (minutes >= 60) {
        minutes -= 60;
        ++hours;
    }
    // A rolled-over day is set to the 1st of the next month, which fits the second row: 23:30:00
    // on 29 February 2024 becomes 00:31:01 on 03/01/2024.
    if (hours >= 24) {
        hours -= 24;
        day = 1;
        ++month;
    }
    r = h.cli(words("-AdpGetTime -a0"));
    EXPECT_EQ(kBlankedLine + clockLines(c.year, month, day, hours, minutes, seconds) + exitLine(0), r.out);
    EXPECT_EQ(0, r.exitCode);
    // One set and two reads: the opcode refused in AFirmwareRefusalEndsWithItsStatus for
    // -AdpSetTime, and the one refused there for -AdpGetTime.
    EXPECT_EQ(1u, clitest::journalCount(h, 0x01080102));
    EXPECT_EQ(2u, clitest::journalCount(h, 0x01080101));
}

// The second row crosses into March.
INSTANTIATE_TEST_SUITE_P(ControllerClock, ControllerClockSet,
                         testing::Values(ClockCase{"-AdpSetTime 20140305 07 08 09 -a0", 2014, 3, 5, 7, 8, 9},
                                         ClockCase{"-AdpSetTime 23 30 00 20240229 -a0", 2024, 2, 29, 23, 30, 0}),
                         [](const testing::TestParamInfo<ClockCase>& info) {
                             // Skips the leading '-' of the line before it becomes the test name.
                             return clitest::testNameOf(info.param.setLine + 1);
                         });

// A refused clock line and the reason it is refused with, ahead of the parse failure.
struct RefusedClock {
    // The line as typed, without the program name.
    const char* line;
    // Printed between the blanked line and the parse failure.
    std::string reason;
};

// Lets gtest print a failing row as its line instead of as raw bytes.
void PrintTo(const RefusedClock& c, std::ostream* os) { *os << c.line; }

class RefusedClockLine : public ::testing::TestWithParam<RefusedClock> {};

TEST_P(RefusedClockLine, FailsTheParseAndSendsNothing) {
    // Each row gets its own copy of a shared host, so a row that did change something cannot
    // affect the next.
    std::unique_ptr<EmuHost> h(new EmuHost(clitest::copiedHost("clock-refused-row", "")));
    // Read before the run, so the comparison below catches any change the refused line might make.
    const std::string before = stateText(*h);
    Result r = h->cli(words(GetParam().line));
    EXPECT_EQ(kBlankedLine + GetParam().reason + kParseFailed + exitLine(1), r.out);
    EXPECT_EQ(1, r.exitCode);
    // No set reached the controller, so the refusal came from the parse alone.
    EXPECT_EQ(0u, clitest::journalCount(*h, 0x01080102));
    // The whole texts are compared, but only the note is printed on failure rather than both
    // dumps.
    EXPECT_TRUE(before == stateText(*h)) << "the controller changed";
}

// The reason shared by every refused date, printed after the word as typed.
const char* const kNoDate = " provided! Give a day of the calendar as yyyymmdd.\n";

// Each row names the first word the parser refuses, with the reason printed for it.
INSTANTIATE_TEST_SUITE_P(
    SmallControllerCommands, RefusedClockLine,
    ::testing::Values(
        // 29 February of a common year
        RefusedClock{"-AdpSetTime 20230229 10 20 30 -a0", "Invalid date 20230229" + std::string(kNoDate)},
        // day 0
        RefusedClock{"-AdpSetTime 20240100 10 20 30 -a0", "Invalid date 20240100" + std::string(kNoDate)},
        // month 13
        RefusedClock{"-AdpSetTime 20241301 10 20 30 -a0", "Invalid date 20241301" + std::string(kNoDate)},
        // an hour of 24 is read as a date
        RefusedClock{"-AdpSetTime 24 20 30 20240101 -a0", "Invalid date 24" + std::string(kNoDate)},
        // minute 60
        RefusedClock{"-AdpSetTime 20240101 10 60 30 -a0", "Invalid value 60 provided! Valid values are 0 ~ 59.\n"},
        // a second date stands where the hour belongs
        RefusedClock{"-AdpSetTime 20240101 20240102 10 20 -a0",
                     "Invalid value 20240102 provided! Valid values are 0 ~ 23.\n"},
        RefusedClock{"-AdpSetTime 10 20 30 11 -a0", "Invalid command line: an option or its value is missing, "
                                                    "repeated or not allowed with the others.\n"},
        // year 10000 would wrap in 16 bits
        RefusedClock{"-AdpSetTime 100000101 10 20 30 -a0", "Invalid date 100000101" + std::string(kNoDate)}));

// The emulator's status injection makes the controller answer each command of the named opcode
// with status 0x2d.
TEST(ControllerClock, AFirmwareRefusalEndsWithItsStatus) {
    EmuHost h("clock-firmware-refused");
    emuOk(h, "create");
    emuOk(h, "fault status --opcode 0x01080102 --status 0x2d");
    // The exit code is the firmware's status, 0x2d (45), not 1.
    expectFirmwareFailure(h.cli(words("-AdpSetTime 20240101 1 2 3 -a0")), "Failed to Set data on Adapter 0\n", 0x2d);
    emuOk(h, "fault status --opcode 0x01080101 --status 0x2d");
    expectFirmwareFailure(h.cli(words("-AdpGetTime -a0")), "Failed to get data on Adapter 0\n", 0x2d);
}

// ---- Terminal log ------------------------------------------------------------------------------

const std::string kLogHeading = "Firmware Term Log Information on controller 0:\n";
// Text bytes carried by one chunk read; each chunk's offset steps by this amount.
const size_t kChunkText = 1016;

TEST(FirmwareTermLog, ShowsTheWholeLogReadChunkByChunk) {
    EmuHost h("termlog-chunks");
    emuOk(h, "create");
    const std::string log = stateOf(h).controllers.at(0).terminalLog;
    // More than two chunks, so at least three reads take place and the offsets of the later ones
    // get checked.
    ASSERT_GT(log.size(), 2 * kChunkText);
    Result r = h.cli(words("-FwTermLog -Dsply -a0"));
    // The output is the heading followed by the whole log, with nothing inserted between chunks.
    EXPECT_EQ(kBlankedLine + kLogHeading + log + exitLine(0), r.out);
    EXPECT_EQ(0, r.exitCode);
    std::vector<std::string> expected;
    // The loop runs up to and including the log size: a 2500-byte log gives offsets 0, 1016 and
    // 2032, and a log of exactly 2032 bytes still expects a read at 2032.
    for (uint32_t offset = 0; offset <= log.size(); offset += kChunkText)
        expected.push_back(mailboxWord0(offset));
    // Each read carries its offset in mailbox word 0.
    EXPECT_EQ(expected, mailboxes(h, "0x01090200"));
}

TEST(FirmwareTermLog, AShortLogIsOneReadAndClearEmptiesIt) {
    EmuHost h("termlog-short");
    emuOk(h, "create");
    // The value is a JSON string, so it keeps its quotes and an escaped newline.
    emuOk(h, {"set", "controllers.0.terminalLog", "\"T1.000: short log\\n\""});
    Result r = h.cli(words("-FwTermLog -Dsply -a0"));
    EXPECT_EQ(kBlankedLine + kLogHeading + stateOf(h).controllers.at(0).terminalLog + exitLine(0), r.out);
    // A log shorter than one chunk is read with a single command.
    EXPECT_EQ(1u, clitest::journalCount(h, 0x01090200));

    r = h.cli(words("-FwTermLog -Clear -a0"));
    EXPECT_EQ(kBlankedLine + "Firmware termlog is cleared on Adapter 0\n" + exitLine(0), r.out);
    // -Clear empties the log in the emulated state.
    EXPECT_EQ("", stateOf(h).controllers.at(0).terminalLog);
    r = h.cli(words("-FwTermLog -Dsply -a0"));
    // An empty log still prints the heading, then ends with 0.
    EXPECT_EQ(kBlankedLine + kLogHeading + exitLine(0), r.out);
}

// A -FwTermLog battery option, the value it stores and the word printed for it.
struct BbuSetting {
    const char* option;
    // The value expected in the state's terminalLogBbu after the set.
    uint32_t stored;
    // Used both in the set report and in the -BBUGet report.
    const char* text;
};

// Names a failing parameter by its option.
std::ostream& operator<<(std::ostream& o, const BbuSetting& c) { return o << c.option; }

class BatteryHistorySetting : public testing::TestWithParam<BbuSetting> {};

TEST_P(BatteryHistorySetting, IsSetAndShown) {
    const BbuSetting& c = GetParam();
    EmuHost h("termlog-bbu");
    emuOk(h, "create");
    // The option goes in as a word of its own, between the command and the adapter.
    Result r = h.cli({"-FwTermLog", c.option, "-a0"});
    EXPECT_EQ(kBlankedLine + "Battery is set to " + c.text + " for TTY history on Adapter 0\n" + exitLine(0), r.out);
    // The set has reached the emulated controller, not just the printed message.
    EXPECT_EQ(c.stored, stateOf(h).controllers.at(0).terminalLogBbu);
    r = h.cli(words("-FwTermLog -BBUGet -a0"));
    // -BBUGet reads the stored value back and prints the same word.
    EXPECT_EQ(kBlankedLine + "Battery is " + c.text + " for TTY history on Adapter 0\n" + exitLine(0), r.out);
}

// Stored values 0, 1 and 2 cover each word; the test below covers any other value.
INSTANTIATE_TEST_SUITE_P(FirmwareTermLog, BatteryHistorySetting,
                         testing::Values(BbuSetting{"-BBUoff", 0, "OFF"}, BbuSetting{"-BBUon", 1, "ON"},
                                         BbuSetting{"-BBUoffTemp", 2, "temporarily off for this boot"}),
                         [](const testing::TestParamInfo<BbuSetting>& info) {
                             return clitest::testNameOf(info.param.option + 1);
                         });

TEST(FirmwareTermLog, BatteryHistorySettingUnknownAndRefused) {
    EmuHost h("termlog-bbu-unknown");
    emuOk(h, "create");
    // 7 is none of the three stored values, so the read prints "Unknown" and still ends with 0.
    emuOk(h, "set controllers.0.terminalLogBbu 7");
    EXPECT_EQ(kBlankedLine + "Battery is Unknown for TTY history on Adapter 0\n" + exitLine(0),
              h.cli(words("-FwTermLog -BBUGet -a0")).out);
    // Refuses the opcode of the battery-setting write, so -BBUon fails and the exit code is the
    // status.
    emuOk(h, "fault status --opcode 0x010A0300 --status 0x2d");
    expectFirmwareFailure(h.cli(words("-FwTermLog -BBUon -a0")), "Failed sending command to Adapter 0\n", 0x2d);
}

TEST(FirmwareTermLog, AFailedChunkKeepsWhatWasPrintedAndEndsWithItsStatus) {
    EmuHost h("termlog-failed-chunk");
    emuOk(h, "create");
    // --after 1 lets the first chunk read answer and refuses the reads after it.
    emuOk(h, "fault status --opcode 0x01090200 --status 0x2d --after 1");
    const std::string log = stateOf(h).controllers.at(0).terminalLog;
    // The first chunk is already printed when the second read fails; it stays in the output ahead
    // of the error line.
    expectFirmwareFailure(h.cli(words("-FwTermLog -Dsply -a0")),
                          kLogHeading + log.substr(0, kChunkText) + "Error reading firmware term log data.\n", 0x2d);
}

// The firmware's chunk count decides where the next chunk starts: a count the chunk cannot hold,
// or full chunks without end, stop the display as a failed read would.
TEST(FirmwareTermLog, AChunkCountBeyondTheChunkOrWithoutEndStopsTheDisplay) {
    EmuHost h("termlog-bad-count");
    emuOk(h, "create");
    // A claimed count of 1017 is one more than a chunk holds, so the first read stops the display.
    emuOk(h, "set controllers.0.terminalLogClaimedCount 1017");
    Result r = h.cli(words("-FwTermLog -Dsply -a0"));
    // This stop ends with 1, not with a firmware status, since the firmware did not refuse.
    EXPECT_EQ(kBlankedLine + kLogHeading + "Error reading firmware term log data.\n" + exitLine(1), r.out);
    EXPECT_EQ(1u, clitest::journalCount(h, 0x01090200));

    // A count of exactly 1016 marks every chunk as full, so the log never ends; reads go on until
    // a megabyte is reached: 1032 × 1016 = 1,048,512 is still under 1,048,576, so a 1033rd read
    // takes place and brings the total to 1,049,528.
    emuOk(h, "set controllers.0.terminalLogClaimedCount 1016");
    // Clearing the journal leaves only this run's reads in the count below.
    emuOk(h, "journal clear");
    r = h.cli(words("-FwTermLog -Dsply -a0"));
    EXPECT_EQ(1, r.exitCode);
    const std::string end = "Error reading firmware term log data.\n" + exitLine(1);
    ASSERT_GE(r.out.size(), end.size());
    // Only the end is checked; the text before it is whatever the repeated chunks held.
    EXPECT_EQ(end, r.out.substr(r.out.size() - end.size()));
    // A megabyte of log at most.
    EXPECT_EQ(1033u, clitest::journalCount(h, 0x01090200));
}

// ---- Diagnostic, shutdown, restart, downgrade ---------------------------------------------------

TEST(ControllerDiagnostic, RunsUpTo180Seconds) {
    EmuHost h("diag");
    emuOk(h, "create");
    // 180 seconds is the upper bound and is still accepted.
    Result r = h.cli(words("-AdpDiag 180 -a0"));
    EXPECT_EQ(kBlankedLine +
                  "Performing Diagnostic on Controller 0.\n It will take 180 seconds to complete. Please wait...\n"
                  "Diagnostic Completed on Controller 0.\n" +
                  exitLine(0),
              r.out);
    EXPECT_EQ(0, r.exitCode);
    // The duration travels in mailbox word 0: 180 gives "b4000000" and the zero padding.
    EXPECT_EQ(std::vector<std::string>{mailboxWord0(180)}, mailboxes(h, "0x01120100"));
}

TEST(ControllerDiagnostic, RefusesLongerThan180Seconds) {
    EmuHost h("diag-refused");
    emuOk(h, "create");
    // Clearing the journal means the count below only sees this run.
    emuOk(h, "journal clear");
    const std::string before = stateText(h);
    Result r = h.cli(words("-AdpDiag 181 -a0"));
    EXPECT_EQ(kBlankedLine +
                  "Running Diagnostics on Controller 0 for more than 180 Seconds\ncan result in driver disconnect.\n"
                  "\nFailed to Start Diagnostic on Controller 0\n" +
                  exitLine(1),
              r.out);
    EXPECT_EQ(1, r.exitCode);
    // The limit is checked before anything is sent.
    EXPECT_EQ(0u, clitest::journalCount(h, 0x01120100));
    EXPECT_TRUE(before == stateText(h)) << "the controller changed";
}

TEST(ControllerDiagnostic, AFirmwareRefusalEndsWithItsStatus) {
    EmuHost h("diag-firmware-refused");
    emuOk(h, "create");
    emuOk(h, "fault status --opcode 0x01120100 --status 0x2d");
    // Without a duration, the command announces 20 seconds.
    expectFirmwareFailure(
        h.cli(words("-AdpDiag -a0")),
        "Performing Diagnostic on Controller 0.\n It will take 20 seconds to complete. Please wait...\n"
        "Error Occured when Performing Diagnostic on Controller 0.\nPlease view event log for details.\n",
        0x2d);
}

struct ResetCase {
    // The line as typed, without the program name.
    const char* line;
    // The opcode whose mailboxes are checked, written as the journal search expects.
    const char* opcode;
    // The expected mailbox, built with mailboxWord0.
    std::string mailbox;
    const char* done;   // printed when the firmware takes it
    const char* failed; // printed when the firmware refuses it
};

std::ostream& operator<<(std::ostream& o, const ResetCase& c) { return o << c.line; }

class ControllerResetAnswer : public testing::TestWithParam<ResetCase> {};

TEST_P(ControllerResetAnswer, ReportsTheFirmwareAnswer) {
    const ResetCase& c = GetParam();
    EmuHost h("reset");
    emuOk(h, "create");
    // The controller can restart on request (bit 0 of information byte 0x7A6).
    emuOk(h, "set controllers.0.capabilities.extendedCaps 0x810081");
    // Clearing the journal after setup means the mailbox list holds only this run's command.
    emuOk(h, "journal clear");
    Result r = h.cli(words(c.line));
    EXPECT_EQ(kBlankedLine + c.done + exitLine(0), r.out);
    EXPECT_EQ(0, r.exitCode);
    // Exactly one command was sent, carrying the row's mailbox.
    EXPECT_EQ(std::vector<std::string>{c.mailbox}, mailboxes(h, c.opcode));
    // The same line is then refused by the firmware, and the exit code must be the injected
    // status.
    emuOk(h, {"fault", "status", "--opcode", c.opcode, "--status", "0x2d"});
    expectFirmwareFailure(h.cli(words(c.line)), c.failed, 0x2d);
}

// Shutdown and restart share one opcode and differ only in word 0 (1 against 1 << 8); restart
// prints nothing when taken; downgrade sends a zero word 0.
INSTANTIATE_TEST_SUITE_P(
    ControllerReset, ControllerResetAnswer,
    testing::Values(ResetCase{"-AdpShutDown -a0", "0x01050000", mailboxWord0(1), "Adapter 0: ShutDown Successfully\n",
                              "Adapter 0: Failed to ShutDown\n"},
                    ResetCase{"-AdpRestart -a0", "0x01050000", mailboxWord0(1 << 8), "",
                              "Adapter #0: Failed to Perform Adapter Restart Operation.\n"},
                    ResetCase{"-AdpDowngrade -a0", "0x01190000", mailboxWord0(0),
                              "Please shut down your system and ensure that the memory module is disconnected from the "
                              "controller and reboot the system.\n",
                              "Failed to downgrade the controller.\n"}),
    [](const testing::TestParamInfo<ResetCase>& info) { return clitest::testNameOf(info.param.line + 1); });

// Without the capability, restart is refused by the tool itself.
TEST(ControllerReset, RestartIsRefusedWhereTheControllerCannotRestart) {
    EmuHost h("restart-unsupported");
    emuOk(h, "create");
    // The default capabilities lack the 0x10000 bit, which 0x810081 in the tests above does
    // include.
    ASSERT_EQ(0u, stateOf(h).controllers.at(0).capabilities.extendedCaps & 0x10000);
    Result r = h.cli(words("-AdpRestart -a0"));
    EXPECT_EQ(kBlankedLine + "Adapter Restart is not supported\n" + exitLine(1), r.out);
    EXPECT_EQ(1, r.exitCode);
    // The refusal comes before any command of the restart opcode.
    EXPECT_EQ(0u, clitest::journalCount(h, 0x01050000));
}

// ---- PHYs --------------------------------------------------------------------------------------

struct PhyLook {
    // Device-type bits, target-protocol bits and the link-rate code of one emulated PHY.
    uint32_t deviceBits, targetBits, linkRate;
};
// PHY n of the PHY host gets row n: every device type and protocol bit, every link-rate text.
const PhyLook kPhyLooks[] = {
    {0x01, 0x02, 4}, {0x02, 0x00, 2}, {0x03, 0x00, 1}, {0x08, 0x01, 0}, {0x10, 0x00, 4}, {0x20, 0x00, 4},
    {0x40, 0x00, 4}, {0x80, 0x00, 4}, {0x00, 0x01, 4}, {0x00, 0x02, 4}, {0x00, 0x00, 4}, {0x01, 0x00, 3},
    {0x09, 0x03, 8}, {0x01, 0x02, 4}, {0x01, 0x02, 4}, {0x01, 0x02, 4}, {0x01, 0x02, 4},
};
// Counted from the table, so adding a row changes the PHY count with it.
const size_t kPhyHostPhys = sizeof kPhyLooks / sizeof kPhyLooks[0]; // 17: above what the block holds

// Mirrors how the expected device type is chosen from the two bit sets.
std::string deviceTypeName(uint32_t deviceBits, uint32_t targetBits) {
    static const char* const kTypes[] = {"", "End Device", "Edge Expander", "Fanout Expander"};
    static const char* const kBits[] = {"SATA Device", "SMP Initiator", "STP Initiator", "SSP Initiator", "SMP Target"};
    // A low three-bit value of 1 to 3 wins: 0x09 gives "End Device" though bit 3 is set too, and
    // 0x03 gives "Fanout Expander".
    if ((deviceBits & 7) >= 1 && (deviceBits & 7) <= 3)
        return kTypes[deviceBits & 7];
    // Otherwise the lowest set bit from 3 to 7 picks the name: 0x08 gives "SATA Device" and 0x80
    // "SMP Target".
    for (int bit = 3; bit < 8; ++bit)
        if (deviceBits & (1u << bit))
            return kBits[bit - 3];
    // With no device bit, target bit 0 comes before bit 1; no bit at all gives an empty type.
    if (targetBits & 1)
        return "STP Target";
    return targetBits & 2 ? "SSP Target" : "";
}

// Each name keeps a trailing space, and phyLines adds one more before the newline.
std::string linkRateName(uint32_t rate) {
    switch (rate) {
        case 0: return "No limit ";
        case 1: return "1.5Gb/s ";
        case 2: return "3.0Gb/s ";
        case 4: return "6.0Gb/s ";
        // Any other code, 3 and 8 among them, prints "Not In Range".
        default: return "Not In Range ";
    }
}

// NUMBER is the PHY as asked for; the identifier printed comes from the state and can differ from
// it.
std::string phyLines(const emu::Phy& p, uint32_t number) {
    char text[256];
    // The SAS address is printed as 16 uppercase hex digits.
    snprintf(text, sizeof text,
             "    Phy %u Information:\n    SAS Address   : 0x%016llX\n    Phy Identifier: %u\n    Device Type   : %s\n"
             "    Link Speed is : %s \n",
             number, static_cast<unsigned long long>(p.sasAddress), p.identifier,
             deviceTypeName(p.deviceBits, p.targetBits).c_str(), linkRateName(p.linkRate).c_str());
    return text;
}

// The JSON of the PHY host's PHYs.
std::string phyHostPhys() {
    // Builds the JSON array of PHY objects from kPhyLooks, one object per row.
    std::string phys = "[";
    for (size_t i = 0; i < kPhyHostPhys; ++i) {
        const PhyLook& l = kPhyLooks[i];
        // Addresses step by 0x10 from a fixed base, and identifiers repeat 0 to 4, so PHY 7 has
        // identifier 2.
        phys += std::string(i ? "," : "") + "{\"sasAddress\":" + std::to_string(0x500605B000A1C200ull + 0x10 * i) +
                ",\"identifier\":" + std::to_string(i % 5) + ",\"deviceBits\":" + std::to_string(l.deviceBits) +
                ",\"targetBits\":" + std::to_string(l.targetBits) + ",\"linkRate\":" + std::to_string(l.linkRate) +
                ",\"errorCounters\":[" + std::to_string(i) + ",1,2," + std::to_string(100 + i) + "," +
                std::to_string(200 + i) + "," + std::to_string(300 + i) + "," + std::to_string(400 + i) + "]}";
    }
    // Closes the array opened above.
    return phys + "]";
}

class PhyHost : public ::testing::Test {
protected:
    // One host with the PHYs of kPhyLooks, made once; each test works on its own copy.
    void SetUp() override {
        // The PHY list replaces controllers.0.phys in the copied host.
        host_.reset(new EmuHost(clitest::copiedHost("phy-host", "", {{"controllers.0.phys", phyHostPhys()}})));
    }
    // Tests reach the host only through this const reference.
    const EmuHost& host() const { return *host_; }

private:
    // Made again in each SetUp, so no state is carried between tests.
    std::unique_ptr<EmuHost> host_;
};

// Four PHYs of the block a row, from the PHY the row names.
class PhyInfoOfTheBlock : public PhyHost, public testing::WithParamInterface<uint32_t> {};

TEST_P(PhyInfoOfTheBlock, ShowsEachPhy) {
    // The state is read once; every run in the loop compares with it.
    const emu::Controller c = stateOf(host()).controllers.at(0);
    // Four PHYs starting at the parameter: 4 covers PHYs 4 to 7.
    for (uint32_t phy = GetParam(); phy < GetParam() + 4; ++phy) {
        SCOPED_TRACE(phy);
        // The PHY number is joined to -phy in one word.
        Result r = host().cli({"-PhyInfo", "-phy" + std::to_string(phy), "-a0"});
        EXPECT_EQ(kBlankedLine + phyLines(c.phys.at(phy), phy) + exitLine(0), r.out);
        EXPECT_EQ(0, r.exitCode);
    }
}

// The four starting points cover PHYs 0 to 15, all that the block holds.
INSTANTIATE_TEST_SUITE_P(PhyHost, PhyInfoOfTheBlock, testing::Values(0u, 4u, 8u, 12u),
                         [](const testing::TestParamInfo<uint32_t>& info) {
                             return "Phys" + std::to_string(info.param) + "To" + std::to_string(info.param + 3);
                         });

// The block counts 17 PHYs but holds 16 entries.
TEST_F(PhyHost, PhyInfoPastTheBlockIsInvalid) {
    // 16 is within the 17 counted PHYs, but not within the block's 16 entries.
    Result r = host().cli(words("-PhyInfo -phy16 -a0"));
    EXPECT_EQ(kBlankedLine + "Phy No. 16  is Invalid\n" + exitLine(1), r.out);
    EXPECT_EQ(1, r.exitCode);
}

// The error counter report of C's PHYs; the PHY UNREAD (when one is named) is shown with the line
// that says its counters could not be read.
std::string counterReport(const emu::Controller& c, int unread = -1) {
    // Heading printed before the first PHY.
    std::string expected = "Adapter #0\n\n================\n";
    // The block holds 16 PHYs, whatever count the firmware gives.
    for (uint32_t phy = 0; phy < 16; ++phy) {
        const emu::Phy& p = c.phys.at(phy);
        // A detached PHY gets a single "Disabled" line and no counters.
        if (!p.attached) {
            expected += "Phy No. " + std::to_string(phy) + " is Disabled.\n";
            continue;
        }
        // The unread PHY prints its number and the failure instead of counters; the loop carries
        // on with the next PHY.
        if (static_cast<int>(phy) == unread) {
            expected += "Phy No: " + std::to_string(phy) +
                        " \nAdapter #0: Failed to perform Display Phy Error Counters operation.\n\n";
            continue;
        }
        char text[256];
        // Counters 3 to 6 are shown; counters 0 to 2 are not printed.
        snprintf(text, sizeof text,
                 "Phy No: %u \nInvalid DWord Count           : %u \nRunning Disparity Error Count : %u \n"
                 "Loss of DWord Synch Count     : %u \nPhy Reset problem Count       : %u \n\n",
                 phy, p.errorCounters[3], p.errorCounters[4], p.errorCounters[5], p.errorCounters[6]);
        expected += text;
    }
    return expected;
}

TEST_F(PhyHost, PhyErrorCountersListEveryPhyAndGoOnAfterADisabledOne) {
    // Detached before the state is read, so the expected report shows PHY 3 as disabled.
    emuOk(host(), "set controllers.0.phys.3.attached false");
    const emu::Controller c = stateOf(host()).controllers.at(0);
    Result r = host().cli(words("-PhyErrorCounters -a0"));
    EXPECT_EQ(kBlankedLine + counterReport(c) + exitLine(0), r.out);
    EXPECT_EQ(0, r.exitCode);
}

// A PHY whose counters the firmware refuses is named under its number, the PHYs after it are still
// shown, and the run ends with the first refusal's status, whatever the reads after it answered.
TEST_F(PhyHost, PhyErrorCountersGoOnPastAnUnreadPhy) {
    emuOk(host(), "set controllers.0.phys.3.attached false");
    const emu::Controller c = stateOf(host()).controllers.at(0);
    // --after 1 --count 1 lets the first read answer and refuses only the second, which is PHY 1;
    // reads after it answer again.
    emuOk(host(), "fault status --opcode 0x07040000 --status 3 --after 1 --count 1");
    Result r = host().cli(words("-PhyErrorCounters -a0"));
    // The report is complete apart from PHY 1, and the run ends with status 3 from that single
    // refusal.
    EXPECT_EQ(kBlankedLine + counterReport(c, 1) + clitest::refusalEnd(3), r.out);
    EXPECT_EQ(3, r.exitCode);
}

TEST(PhyInfo, APhyPastTheCountIsInvalid) {
    EmuHost h("phy-past-count");
    emuOk(h, "create");
    // The default host has 8 PHYs, so 8 is one past the last.
    ASSERT_EQ(8u, stateOf(h).controllers.at(0).phys.size());
    Result r = h.cli(words("-PhyInfo -phy8 -a0"));
    EXPECT_EQ(kBlankedLine + "Phy No. 8  is Invalid\n" + exitLine(1), r.out);
    // A PHY within range still fails when the firmware refuses the information read.
    emuOk(h, "fault status --opcode 0x07010000 --status 0x2d");
    expectFirmwareFailure(h.cli(words("-PhyInfo -phy0 -a0")), "Failed to Get Phy Information on Adapter 0\n", 0x2d);
}

TEST(PhySetLinkSpeed, RefusesSpeedsTheControllerCannotTakeBeforeAnyRequest) {
    EmuHost h("phy-speed-refused");
    emuOk(h, "create");
    // The default device interface lacks the 0x20 bit, which the 12 Gb/s speed code 8 needs.
    ASSERT_EQ(0u, stateOf(h).controllers.at(0).capabilities.deviceInterface & 0x20);
    const std::string before = stateText(h);
    emuOk(h, "journal clear");
    // 3 is not one of the five accepted codes.
    Result r = h.cli(words("-PhySetLinkSpeed -phy1 3 -a0"));
    EXPECT_EQ(kBlankedLine + "Phy-Link-Speed can have only 5 values(0,1,2,4 and 8).\n" + exitLine(1), r.out);
    // 8 is accepted as a code but refused by the capability check.
    r = h.cli(words("-PhySetLinkSpeed -phy1 8 -a0"));
    EXPECT_EQ(kBlankedLine + " Requested Phy-Link-Speed is not supported on this controller\n" + exitLine(1), r.out);
    EXPECT_EQ(1, r.exitCode);
    // Neither refusal sent a speed change.
    EXPECT_EQ(0u, clitest::journalCount(h, 0x07050000));
    EXPECT_TRUE(before == stateText(h)) << "the controller changed";

    // A PHY the controller does not have is the firmware's to refuse.
    r = h.cli(words("-PhySetLinkSpeed -phy8 2 -a0"));
    // The command reads the PHY's information first; for PHY 8 the emulated controller answers
    // status 3, and the command ends with it.
    expectFirmwareFailure(r, "Failed to Get Phy Information on Adapter 0\n", 3);
}

TEST(PhySetLinkSpeed, ASetSpeedShowsInPhyInfo) {
    EmuHost h("phy-speed-set");
    emuOk(h, "create");
    Result r = h.cli(words("-PhySetLinkSpeed -phy5 2 -a0"));
    EXPECT_EQ(kBlankedLine + exitLine(0), r.out);
    // Byte 0 of the mailbox is the PHY (5) and byte 1 the speed (2).
    EXPECT_EQ(std::vector<std::string>{"050200000000000000000000"}, mailboxes(h, "0x07050000"));
    emu::Controller c = stateOf(h).controllers.at(0);
    EXPECT_EQ(2u, c.phys.at(5).linkRate);
    // The new rate is what -PhyInfo shows next.
    EXPECT_EQ(kBlankedLine + phyLines(c.phys.at(5), 5) + exitLine(0), h.cli(words("-PhyInfo -phy5 -a0")).out);

    // With the 12 Gb/s device interface, 8 is taken.
    emuOk(h, "set controllers.0.capabilities.deviceInterface 0x3A");
    r = h.cli(words("-PhySetLinkSpeed -phy5 8 -a0"));
    EXPECT_EQ(0, r.exitCode) << r.out;
    c = stateOf(h).controllers.at(0);
    EXPECT_EQ(8u, c.phys.at(5).linkRate);
    // Rate code 8 has no name, so -PhyInfo shows "Not In Range" followed by the two spaces.
    EXPECT_NE(std::string::npos, h.cli(words("-PhyInfo -phy5 -a0")).out.find("    Link Speed is : Not In Range  \n"));
}

// ---- PCI link ----------------------------------------------------------------------------------

TEST(PciSetLinkSpeed, ComparesWithTheHighestAndTheCurrentSpeed) {
    EmuHost h("pci-speed");
    emuOk(h, "create");
    // The controller can restart on request, which brings the new speed in.
    emuOk(h, "set controllers.0.capabilities.extendedCaps 0x810081");
    // The current speed is set below the maximum, so the maximum is a real change.
    emuOk(h, "set controllers.0.capabilities.hostLinkSpeed 4");
    const emu::ControllerCapabilities caps = stateOf(h).controllers.at(0).capabilities;
    const std::string before = stateText(h);

    // One above the maximum is refused with no message and exit 1.
    Result r = h.cli({"-PciSetLinkSpeed", std::to_string(caps.maxHostLinkSpeed + 1), "-a0"});
    EXPECT_EQ(kBlankedLine + exitLine(1), r.out);
    EXPECT_EQ(1, r.exitCode);
    // Asking for the current speed sends nothing and ends with 0.
    r = h.cli({"-PciSetLinkSpeed", std::to_string(caps.hostLinkSpeed), "-a0"});
    EXPECT_EQ(kBlankedLine + exitLine(0), r.out);
    EXPECT_EQ(0u, clitest::journalCount(h, 0x010E0103));
    EXPECT_TRUE(before == stateText(h)) << "the controller changed";

    r = h.cli({"-PciSetLinkSpeed", std::to_string(caps.maxHostLinkSpeed), "-a0"});
    // The change is sent, but the firmware answers status 0x59 along with the reboot message.
    expectFirmwareFailure(r, "Please reboot the system for the changes to take effect\n", 0x59);
    EXPECT_EQ(std::vector<std::string>{mailboxWord0(caps.maxHostLinkSpeed)}, mailboxes(h, "0x010E0103"));
    // The speed stays as it was until the controller restarts.
    EXPECT_EQ(caps.hostLinkSpeed, stateOf(h).controllers.at(0).capabilities.hostLinkSpeed);
    EXPECT_EQ(0, h.cli(words("-AdpRestart -a0")).exitCode);
    // After -AdpRestart, the requested speed is the current one.
    EXPECT_EQ(caps.maxHostLinkSpeed, stateOf(h).controllers.at(0).capabilities.hostLinkSpeed);
}

// A speed change the firmware refuses, or whose driver call fails, is named and ends the command
// with the firmware's status (1 for the driver call); the speed stays.
TEST(PciSetLinkSpeed, ARefusedChangeIsNamed) {
    // An injected failure and the output ending it must produce.
    struct Row {
        const char* fault;
        std::string end;
    };
    const Row rows[] = {
        {"--status 3", clitest::refusalEnd(3)}, {"--status 0x0c", clitest::refusalEnd(12)}, {"--errno 5", exitLine(1)}};
    for (const Row& row : rows) {
        // A fresh host per row, so an earlier row's failure cannot change the next.
        EmuHost h("pci-speed-refused");
        emuOk(h, "create");
        emuOk(h, "set controllers.0.capabilities.hostLinkSpeed 1");
        const emu::ControllerCapabilities caps = stateOf(h).controllers.at(0).capabilities;
        // --count 1 refuses only the one speed change.
        emuOk(h, std::string("fault status --opcode 0x010E0103 --count 1 ") + row.fault);
        const Result r = h.cli({"-PciSetLinkSpeed", std::to_string(caps.maxHostLinkSpeed), "-a0"});
        EXPECT_EQ(kBlankedLine + "Adapter #0: Failed to Perform PCI Link Speed set Operation.\n" + row.end, r.out)
            << row.fault;
        // The speed set at the start stays in every row.
        EXPECT_EQ(1u, stateOf(h).controllers.at(0).capabilities.hostLinkSpeed);
    }
}

// ---- Connector modes ---------------------------------------------------------------------------

std::string modeLines(const emu::Controller& c, const std::vector<size_t>& connectors) {
    // Indexed by the stored mode: 1 Internal, 2 External, 3 Auto; 0 prints an empty name.
    static const char* const kNames[] = {"", "Internal", "External", "Auto"};
    // The count line comes first, then one line for each connector asked for, in the order given.
    std::string lines = "Adapter 0: Total Connector Count is " + std::to_string(c.connectors.size()) + "\n";
    for (size_t i : connectors)
        lines += "Adapter 0: Connector " + std::to_string(i) + " Mode " + kNames[c.connectors.at(i).muxMode] + "\n";
    return lines;
}

TEST(ConnectorModes, SetModesShowInTheGetCommand) {
    EmuHost h("connector-modes");
    emuOk(h, "create");
    const std::string setDone = "Adapter 0: Set Connector Mode successful.\n"
                                "Please reboot the system for the changes to take effect\n";
    const std::string count = "Adapter 0: Total Connector Count is 2\n";
    // Only connector 1 becomes External (2); connector 0 keeps Internal (1).
    Result r = h.cli(words("-AdpSetConnectorMode -External -Connector1 -a0"));
    EXPECT_EQ(kBlankedLine + count + setDone + exitLine(0), r.out);
    emu::Controller c = stateOf(h).controllers.at(0);
    EXPECT_EQ(1u, c.connectors.at(0).muxMode);
    EXPECT_EQ(2u, c.connectors.at(1).muxMode);
    r = h.cli(words("-AdpGetConnectorMode -Connector0,1 -a0"));
    // With a list, the output starts with the comma, a carriage return and the blanked line
    // without its first character.
    EXPECT_EQ(",\r" + kBlankedLine.substr(1) + modeLines(c, {0, 1}) + exitLine(0), r.out);

    r = h.cli(words("-AdpSetConnectorMode -Auto -ConnectorAll -a0"));
    EXPECT_EQ(kBlankedLine + count + setDone + exitLine(0), r.out);
    c = stateOf(h).controllers.at(0);
    EXPECT_EQ(3u, c.connectors.at(0).muxMode);
    EXPECT_EQ(3u, c.connectors.at(1).muxMode);
    EXPECT_EQ(kBlankedLine + modeLines(c, {0, 1}) + exitLine(0),
              h.cli(words("-AdpGetConnectorMode -ConnectorAll -a0")).out);
    // Two set commands, two writes; the get commands add none.
    EXPECT_EQ(2u, clitest::journalCount(h, 0x07020200));
}

TEST(ConnectorModes, AConnectorPastTheCountSavesNothing) {
    EmuHost h("connector-past-count");
    emuOk(h, "create");
    const std::string before = stateText(h);
    // Connector 2 is past the count, so the whole list is refused, and connector 0 is not set
    // either.
    Result r = h.cli(words("-AdpSetConnectorMode -Internal -Connector0,2 -a0"));
    EXPECT_EQ(",\r" + kBlankedLine.substr(1) + "Adapter 0: Total Connector Count is 2\n" +
                  "Invalid connector 2: Adapter 0 has 2 connector(s), numbered from 0.\n"
                  "Adapter 0: Failed to Set Connector Mode.\n" +
                  exitLine(1),
              r.out);
    EXPECT_EQ(1, r.exitCode);
    // No write reached the controller.
    EXPECT_EQ(0u, clitest::journalCount(h, 0x07020200));
    EXPECT_TRUE(before == stateText(h)) << "the controller changed";
    // The get command refuses the same connector with its own failure line.
    r = h.cli(words("-AdpGetConnectorMode -Connector2 -a0"));
    EXPECT_EQ(kBlankedLine + "Adapter 0: Total Connector Count is 2\n" +
                  "Invalid connector 2: Adapter 0 has 2 connector(s), numbered from 0.\n"
                  "Adapter 0: Failed to Get Connector Mode. \n" +
                  exitLine(1),
              r.out);
}

// A connector whose mode cannot be read is named in its place, the connectors after it are still
// shown, and the run ends with the first failure.
TEST(ConnectorModes, AnUnreadConnectorDoesNotHideTheNextOne) {
    EmuHost h("connector-unread");
    emuOk(h, "create");
    const emu::Controller c = stateOf(h).controllers.at(0);
    const std::string count = "Adapter 0: Total Connector Count is 2\n";
    const std::string failed = "Invalid connector 2: Adapter 0 has 2 connector(s), numbered from 0.\n"
                               "Adapter 0: Failed to Get Connector Mode. \n";
    // Connector 2 is named first; connector 1 is still shown after it.
    Result r = h.cli(words("-AdpGetConnectorMode -Connector2,1 -a0"));
    // Drops the count line from modeLines, since it is printed once at the top; exit 1 comes from
    // the failed connector.
    EXPECT_EQ(",\r" + kBlankedLine.substr(1) + count + failed + modeLines(c, {1}).substr(count.size()) + exitLine(1),
              r.out);
}

// ---- Direct drive mapping ----------------------------------------------------------------------

TEST(DirectPdMapping, DisplayShowsTheDefaultSetting) {
    EmuHost h("pd-mapping-show");
    emuOk(h, "create");
    // Indexed by the stored value, 0 or 1.
    const char* const names[] = {"Disabled", "Enabled"};
    for (uint32_t value : {0u, 1u}) {
        emuOk(h, {"set", "controllers.0.defaults.directPdMapping", std::to_string(value)});
        // Clearing the journal for each value keeps the counts below to one run.
        emuOk(h, "journal clear");
        Result r = h.cli(words("-DirectPdMapping -Dsply -a0"));
        EXPECT_EQ(kBlankedLine + "Adapter 0: Direct Pd Mapping is: " + names[value] + " \n" + exitLine(0), r.out);
        EXPECT_EQ(0, r.exitCode);
        // -Dsply reads the block once and writes nothing back.
        EXPECT_EQ(1u, clitest::journalCount(h, 0x010E0201));
        EXPECT_EQ(0u, clitest::journalCount(h, 0x010E0202));
        // The adapter report reads the same byte of the same block.
        const std::string line = std::string("Direct PD Mapping                : ") + (value ? "Yes" : "No") + "\n";
        EXPECT_NE(std::string::npos, h.cli(words("-AdpAllInfo -a0")).out.find(line)) << line;
    }
    emuOk(h, "fault status --opcode 0x010E0201 --status 0x2d");
    // A block that cannot be read ends the command with 1, the firmware's refusal described.
    expectFirmwareFailure(h.cli(words("-DirectPdMapping -Dsply -a0")), "Failed to get data on Adapter 0\n", 1);
}

// The setting travels in the whole 72-byte block; a refused write leaves the block as it was and
// ends the command with 1, the refusal described.
TEST(DirectPdMapping, ARefusedWriteChangesNothing) {
    EmuHost h("pd-mapping-refused");
    emuOk(h, "create");
    emuOk(h, "fault status --opcode 0x010E0202 --status 0x2d");
    const std::string before = stateText(h);
    expectFirmwareFailure(h.cli(words("-DirectPdMapping -Enbl -a0")), "Failed to Set data on Adapter 0\n", 1);
    EXPECT_EQ(1u, clitest::journalCount(h, 0x010E0202));
    EXPECT_TRUE(before == stateText(h)) << "the controller changed";
}

// Each line reads the block, changes the one setting and writes the block back.
TEST(DirectPdMapping, EnableAndDisableWriteTheBlockBack) {
    EmuHost h("pd-mapping-set");
    emuOk(h, "create");
    const char* const lines[] = {"-DirectPdMapping -Enbl -a0", "-DirectPdMapping -Dsbl -a0"};
    for (uint32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(lines[i]);
        // Read anew for each line, so the second check compares against what the first line left.
        const emu::DefaultSettings before = stateOf(h).controllers.at(0).defaults;
        Result r = h.cli(words(lines[i]));
        EXPECT_EQ(kBlankedLine + "Adapter 0: Direct Pd Mapping is Set Successfully. \nThis change requires reboot.\n" +
                      exitLine(0),
                  r.out);
        const emu::DefaultSettings after = stateOf(h).controllers.at(0).defaults;
        // -Enbl stores 1 and -Dsbl stores 0.
        EXPECT_EQ(i == 0 ? 1u : 0u, after.directPdMapping);
        // The rest of the block went back as it was read.
        EXPECT_EQ(before.stripSizeExp, after.stripSizeExp);
        EXPECT_EQ(before.spinDownTimeMinutes, after.spinDownTimeMinutes);
        EXPECT_EQ(before.blockSize, after.blockSize);
        const std::string shown = std::string("Adapter 0: Direct Pd Mapping is: ") + (i == 0 ? "Enabled" : "Disabled");
        // The display agrees with the stored value.
        EXPECT_NE(std::string::npos, h.cli(words("-DirectPdMapping -Dsply -a0")).out.find(shown));
    }
}

} // namespace
