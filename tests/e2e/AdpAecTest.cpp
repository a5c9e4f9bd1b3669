// -AdpAEC end to end: the control actions with the mailbox words they send, the settings, and the
// capture file, which holds exactly the captured segments whatever their number.
#include "emulator/firmware/Firmware.h"
#include "support/CliRun.h"
#include "support/EmuState.h"
#include "support/FaultedRun.h"
#include "support/HostTemplate.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using clitest::EmuHost;
using clitest::exitLine;
using clitest::kBlankedLine;
using clitest::words;

// Builds the whole -show text from a stored capture state, so a test can compare the command's
// output in one piece instead of picking out lines. Each count is printed through a signed 32-bit
// cast, as the command shows it.
std::string settingsText(const emu::EventCapture& c) {
    return "Advanced Event Capture Settings: \n\nAEC enabled : " + std::string(c.enabled ? "Yes" : "No") +
           " \nAdvanced Event Capture : " + (c.started ? "Started" : "Stopped") +
           " \nCapture Mode : " + (c.fullMode ? "Full" : "Continuous") +
           " \nNumber of events to capture : " + std::to_string(static_cast<int32_t>(c.eventsToCapture)) +
           " \nNumber of events captured in buffer : " + std::to_string(static_cast<int32_t>(c.eventsCaptured)) +
           " \nNumber of segments in buffer : " + std::to_string(static_cast<int32_t>(c.segments)) +
           " \nHost filter mask : " + std::to_string(static_cast<int32_t>(c.hostFilterMask)) +
           " \nFirmware filter mask : " + std::to_string(static_cast<int32_t>(c.firmwareFilterMask)) + " \n";
}

// One host goes through start, show, get, stop and get in turn. Each step relies on the state the
// one before it left, so the order of the calls matters.
TEST(AdpAec, StartShowGetWhileStartedStopGet) {
    EmuHost h("aec-cycle");
    clitest::makeHostState(h, "", [](emu::Host&) {});
    // -numevents 500 travels in the one mailbox that the start sends, and the test compares it
    // below as hex text.
    clitest::Result r = h.cli(words("-AdpAEC -start -numevents 500 -a0"));
    EXPECT_EQ(kBlankedLine + "Advanced Event Capture is started.\n" + exitLine(0), r.out);
    // Only the journal entries under the control opcode are kept, and the start must produce
    // exactly one of them.
    const std::vector<std::string> control = clitest::journalLinesOf(h, "0x01180100");
    ASSERT_EQ(1u, control.size());
    EXPECT_EQ("02000000f401000000000000", clitest::mailboxOf(control[0]));

    // The settings are read back from the emulator after the start, so the expected -show text is
    // built from what was actually stored and not from what the test assumed.
    emu::EventCapture capture = clitest::loadState(h).controllers[0].eventCapture;
    EXPECT_EQ(1u, capture.started);
    r = h.cli(words("-AdpAEC -show -a0"));
    EXPECT_EQ(kBlankedLine + settingsText(capture) + exitLine(0), r.out);
    EXPECT_NE(std::string::npos, r.out.find("Advanced Event Capture : Started \n"));

    // Nothing can be read while the capture runs; the file is left as it was.
    clitest::writeFile(h.dir() + "/NRAEC.dat", "older capture");
    r = h.cli(words("-AdpAEC -get -a0"));
    // Exit 1 is the command's own code for a get made while the capture runs.
    EXPECT_EQ(kBlankedLine + "Advanced Event Capture is not stopped.\n" + exitLine(1), r.out);
    EXPECT_EQ(1, r.exitCode);
    EXPECT_EQ("older capture", clitest::readFile(h.dir() + "/NRAEC.dat"));

    r = h.cli(words("-AdpAEC -stop -a0"));
    EXPECT_EQ(kBlankedLine + "Advanced Event Capture is stopped.\n" + exitLine(0), r.out);
    // The state is reloaded after the stop, so the segment count used for the file size is the one
    // the get will see.
    capture = clitest::loadState(h).controllers[0].eventCapture;
    EXPECT_EQ(0u, capture.started);
    // -f names the output file, which lands in the host's directory.
    r = h.cli(words("-AdpAEC -get -f cap.bin -a0"));
    EXPECT_EQ(kBlankedLine + "Events are captured in the file cap.bin\n" + exitLine(0), r.out);
    const std::string file = clitest::readFile(h.dir() + "/cap.bin");
    // Each segment takes 32768 bytes of the file, so three segments make a file of 98304 bytes.
    ASSERT_EQ(capture.segments * 32768u, file.size());
    // Every byte is matched against the emulator's pattern for its segment and offset, and a
    // failure reports its index. A segment that is missing, doubled or out of place therefore
    // fails at its first byte.
    for (uint32_t i = 0; i < file.size(); ++i)
        ASSERT_EQ(emu::captureSegmentByte(i / 32768, i % 32768), static_cast<uint8_t>(file[i])) << i;
}

// Each control action must send exactly one mailbox under the control opcode, with the words the
// row gives.
TEST(AdpAec, ModeDisableAndMasksSendTheirMailboxWords) {
    EmuHost h("aec-control");
    clitest::makeHostState(h, "", [](emu::Host&) {});
    struct Row {
        const char* line;
        const char* text;
        const char* mailbox;
    };
    // The rows run in this order on one host. The captureMode row is what sets fullMode, and the
    // later disable must leave it set for the check after the loop.
    const Row rows[] = {
        {"-AdpAEC -start -a0", "Advanced Event Capture is started.\n", "020000000000000000000000"},
        {"-AdpAEC -captureMode -full -a0", "Advanced Event Capture mode is set.\n", "030000000100000000000000"},
        {"-AdpAEC -filter 4096 -group 2 -a0", "Advanced Event Capture filter mask is set. \n",
         "040000000200000000100000"},
        {"-AdpAEC -clear 4096 -group 3 -a0", "Advanced Event Capture mode filter mask is cleared. \n",
         "050000000300000000100000"},
        {"-AdpAEC -disable -a0", "Advanced Event Capture is disabled.\n", "000000000000000000000000"},
    };
    for (const Row& row : rows) {
        // The journal is cleared before every row, so the count below sees only that row's sends.
        h.emu(words("journal clear"));
        const clitest::Result r = h.cli(words(row.line));
        EXPECT_EQ(kBlankedLine + row.text + exitLine(0), r.out) << row.line;
        const std::vector<std::string> sent = clitest::journalLinesOf(h, "0x01180100");
        ASSERT_EQ(1u, sent.size()) << row.line;
        EXPECT_EQ(row.mailbox, clitest::mailboxOf(sent[0])) << row.line;
    }
    EXPECT_EQ(1u, clitest::loadState(h).controllers[0].eventCapture.fullMode);

    // A group that does not fit its byte is refused before anything is sent.
    const std::string before = clitest::readFile(h.stateFile());
    h.emu(words("journal clear"));
    // 258 does not fit a byte, whose largest value is 255.
    const clitest::Result refused = h.cli(words("-AdpAEC -filter 4096 -group 258 -a0"));
    EXPECT_EQ(1, refused.exitCode);
    EXPECT_NE(std::string::npos, refused.out.find("Failed to parse command. Use -h option for usage.\n"));
    // No control mailbox is journalled, which shows the group was refused while the command line
    // was parsed.
    EXPECT_EQ(0u, clitest::journalCount(h, 0x01180100));
    EXPECT_EQ(before, clitest::readFile(h.stateFile()));
}

// The parameter is the number of segments that the emulator's capture holds.
class AecSegments : public ::testing::TestWithParam<uint32_t> {};

// The file holds every segment, also past 255 (an 8-bit index would start again at 0 for ever).
TEST_P(AecSegments, FileHoldsEverySegment) {
    EmuHost h("aec-segments");
    // The segment count is written straight into the state; no control command runs before the
    // get.
    clitest::makeHostState(h, "", [](emu::Host& host) { host.controllers[0].eventCapture.segments = GetParam(); });
    const clitest::Result r = h.cli(words("-AdpAEC -get -a0"));
    EXPECT_EQ(kBlankedLine + "Events are captured in the file NRAEC.dat\n" + exitLine(0), r.out);
    const std::string file = clitest::readFile(h.dir() + "/NRAEC.dat");
    // For 300 segments the file must hold 300 × 32768 = 9830400 bytes, and for 0 segments it must
    // be empty.
    ASSERT_EQ(GetParam() * 32768u, file.size());
    // The get makes one read per segment, so the read count equals the parameter; with 0 segments
    // it makes none.
    EXPECT_EQ(GetParam(), clitest::journalCount(h, 0x01180200));
    // With 0 segments there is no last segment to index into.
    if (GetParam() > 0) {
        const uint32_t last = GetParam() - 1;
        // For 300 segments the last one is segment 299. An 8-bit index would have written segment
        // 43's bytes there (299 − 256), which differ from segment 299's at byte 5.
        EXPECT_EQ(emu::captureSegmentByte(last, 5), static_cast<uint8_t>(file[last * 32768u + 5]));
    }
}

// 0 gives an empty file, 3 a few segments, and 300 goes past 255.
INSTANTIATE_TEST_SUITE_P(Counts, AecSegments, ::testing::Values(0u, 3u, 300u));

TEST(AdpAec, GetWithoutSettingsWritesNothing) {
    EmuHost h("aec-nosettings");
    clitest::makeHostState(h, "", [](emu::Host&) {});
    clitest::writeFile(h.dir() + "/NRAEC.dat", "older capture");
    // Only one settings read is refused, with status 0x03. That is the first request the get
    // makes.
    h.emu(words("fault status --opcode 0x01180300 --status 0x03 --count 1"));
    const clitest::Result r = h.cli(words("-AdpAEC -get -a0"));
    // Only a nonzero exit is required here; the wording is checked in the refusal table below.
    EXPECT_NE(0, r.exitCode);
    EXPECT_EQ("older capture", clitest::readFile(h.dir() + "/NRAEC.dat"));
    // No segment is read at all: the get stops at the failed settings read, before any segment
    // read is sent.
    EXPECT_EQ(0u, clitest::journalCount(h, 0x01180200));
}

} // namespace

namespace {

// The firmware may still answer that the capture runs when a segment is read.
TEST(AdpAec, SegmentReadOfARunningCaptureEndsTheGet) {
    EmuHost h("aec-running");
    clitest::makeHostState(h, "", [](emu::Host& host) { host.controllers[0].eventCapture.segments = 3; });
    // The first segment read is answered with status 0x61, and the get reports that as the capture
    // still running.
    h.emu(words("fault status --opcode 0x01180200 --status 0x61 --count 1"));
    const clitest::Result r = h.cli(words("-AdpAEC -get -a0"));
    EXPECT_EQ(kBlankedLine + "Advanced Event Capture is not stopped.\n" + exitLine(1), r.out);
    // Only one segment read is made although three segments are held, so the get ends at the first
    // such answer.
    EXPECT_EQ(1u, clitest::journalCount(h, 0x01180200));
}

} // namespace

namespace {

// Every request the firmware refuses is named in a line of its own, its refusal described, and the
// run ends with 1, the command's own code for a failed action or settings read.
struct AecRefusal {
    // This holds the test name, the host setup, the fault to inject and the command line. The test
    // name also becomes the gtest case name.
    clitest::FaultedRun run;
    // The line the command prints to name the refused request.
    const char* shown;
    // The status that the fault injects, which the closing description must name.
    int status;
};

// gtest prints the row's name instead of its raw bytes.
void PrintTo(const AecRefusal& row, std::ostream* os) { *os << row.run.name; }

// Every row is a four-drive host whose one matching request is refused once. Start and Show inject
// 0x0c, which is 12, and the other rows inject 3, as their status fields say.
const AecRefusal kAecRefusals[] = {
    {{"Start", "--drives 4", "status --opcode 0x01180100 --status 0x0c --count 1", "-AdpAEC -start -a0"},
     "Adapter #0: Failed to Perform Advanced Event Capture start Operation.\n",
     12},
    {{"Stop", "--drives 4", "status --opcode 0x01180100 --status 3 --count 1", "-AdpAEC -stop -a0"},
     "Adapter #0: Failed to Perform Advanced Event Capture stop Operation.\n",
     3},
    {{"Disable", "--drives 4", "status --opcode 0x01180100 --status 3 --count 1", "-AdpAEC -disable -a0"},
     "Adapter #0: Failed to Perform Advanced Event Capture disable Operation.\n",
     3},
    {{"Mode", "--drives 4", "status --opcode 0x01180100 --status 3 --count 1", "-AdpAEC -captureMode -full -a0"},
     "Adapter #0: Failed to Perform Advanced Event Capture mode set Operation.\n",
     3},
    {{"Filter", "--drives 4", "status --opcode 0x01180100 --status 3 --count 1", "-AdpAEC -filter 4096 -group 2 -a0"},
     "Adapter #0: Failed to Perform Advanced Event Capture filter set Operation.\n",
     3},
    {{"Clear", "--drives 4", "status --opcode 0x01180100 --status 3 --count 1", "-AdpAEC -clear 4096 -group 3 -a0"},
     "Adapter #0: Failed to Perform Advanced Event Capture filter clear Operation.\n",
     3},
    {{"Show", "--drives 4", "status --opcode 0x01180300 --status 0x0c --count 1", "-AdpAEC -show -a0"},
     "Adapter #0: Failed to Perform Advanced Event Capture settings read Operation.\n",
     12},
    {{"GetSettings", "--drives 4", "status --opcode 0x01180300 --status 3 --count 1", "-AdpAEC -get -a0"},
     "Adapter #0: Failed to Perform Advanced Event Capture settings read Operation.\n",
     3},
};

class AecRefused : public ::testing::TestWithParam<AecRefusal> {};

TEST_P(AecRefused, NamesTheRefusalDescribesItAndEndsWithOne) {
    const AecRefusal& row = GetParam();
    const clitest::FaultedHost run = clitest::runFaulted(row.run);
    // The output is the blanked line, the refusal line, and then the description of the status
    // ending with exit 1. The exit stays 1 whether the status was 12 or 3.
    EXPECT_EQ(kBlankedLine + row.shown + clitest::describedEnd(row.status, 1), run.result.out);
    EXPECT_EQ(1, run.result.exitCode);
}

// The rows' own names become the test names.
INSTANTIATE_TEST_SUITE_P(SubCommands, AecRefused, ::testing::ValuesIn(kAecRefusals),
                         [](const ::testing::TestParamInfo<AecRefusal>& info) { return info.param.run.name; });

// A segment the firmware cannot read keeps its place in the file, the segments after it are still
// read, and the get ends with the refusal instead of saying the events were captured.
TEST(AdpAec, UnreadSegmentEndsTheGetWithItsStatus) {
    EmuHost h("aec-unread-segment");
    clitest::makeHostState(h, "", [](emu::Host& host) { host.controllers[0].eventCapture.segments = 3; });
    // --after 1 lets the first segment read through and refuses the next one, which is segment 1,
    // once.
    h.emu(words("fault status --opcode 0x01180200 --status 3 --after 1 --count 1"));
    const clitest::Result r = h.cli(words("-AdpAEC -get -f cap.bin -a0"));
    EXPECT_EQ(kBlankedLine + "Adapter #0: Failed to Perform Advanced Event Capture segment 1 read Operation.\n" +
                  clitest::refusalEnd(3),
              r.out);
    // All three segment reads are still sent after the refusal.
    EXPECT_EQ(3u, clitest::journalCount(h, 0x01180200));
    const std::string file = clitest::readFile(h.dir() + "/cap.bin");
    // The file keeps the full length for three segments, so segment 2 stays at its own offset even
    // though segment 1 was not read.
    ASSERT_EQ(3u * 32768u, file.size());
    // Byte 7 of segment 2 is checked to show that the read made after the refusal landed in its
    // place.
    EXPECT_EQ(emu::captureSegmentByte(2, 7), static_cast<uint8_t>(file[2u * 32768u + 7]));
}

} // namespace
