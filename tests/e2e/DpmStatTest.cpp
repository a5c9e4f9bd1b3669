// -DpmStat end to end: the monitor's configuration, each kind of statistics with the values the
// emulated drives hold, the drive listing order, a drive that is not there, and the clear.
#include "support/CliRun.h"
#include "support/EmuState.h"
#include "support/HostTemplate.h"
#include "support/RowName.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string>

namespace {

using clitest::EmuHost;
using clitest::exitLine;
using clitest::kBlankedLine;
using clitest::words;

// Builds the configuration block that every display prints before its own data, from the monitor
// settings in the emulated state; the two closing newlines give the blank line that comes before
// the table or drive heading.
std::string configText(const emu::DpmConfig& d) {
    return "Drive Performance Monitor Configuration for 0\nPerformance Monitor: " +
           std::string(d.enabled ? "ON" : "OFF") +
           "\nMax commands for averaging: " + std::to_string(d.maxAveragingCommands) +
           "\nMax latency commands to save: " + std::to_string(d.maxLatencyCommands) + "\n\n";
}

// The running-average table heading, ending in a blank line; the column widths used in raLine line
// up with it.
const std::string kRaHeading = "Requested data: Running Average Drive Statistics\n\n"
                               "Enclosure   Slot                           Queue      Xfer       Resp\n"
                               "Device ID | Number | Device Id |  IOPs  |  Depth  |   Rate    |  Time\n"
                               "          |        |           |        |         |   (MB/s)  |  (ms)\n\n";

// Converts timestamp counts to milliseconds, for example 500 counts at a frequency of 1000 gives
// 500.0. A frequency of zero gives 0.0 instead of dividing by zero, which is what
// UnknownFrequencyGivesResponseTimesOfZero expects.
double milliseconds(uint32_t counts, uint32_t frequency) { return frequency ? counts * 1000.0 / frequency : 0.0; }

// Rebuilds one expected running-average row from a drive's state, so the test compares against the
// values the emulator holds. The transfer rate is stored in KB and shown in MB: 2048 gives 2.0000.
std::string raLine(const emu::Drive& d, uint32_t frequency) {
    char line[160];
    char enclosure[16];
    // An enclosure id of 0xFFFF marks a directly attached drive; its cell is "N/A" right-aligned
    // in 12 columns, while a real id is left-aligned.
    if (d.enclosureId == 0xFFFF)
        snprintf(enclosure, sizeof enclosure, "%12s", "N/A");
    else
        snprintf(enclosure, sizeof enclosure, "%-12u", d.enclosureId);
    // Each row ends with a space before the newline, and the formatted text must match the tool's
    // output byte for byte. The 160-byte buffer holds the widest row these fields can give.
    snprintf(line, sizeof line, "%s%-9u%-11u%-9u%-10u%-12.4f %-10.4f \n", enclosure, d.slot, d.deviceId,
             d.statistics.iops, d.statistics.queueDepth, d.statistics.rateKb / 1024.0,
             milliseconds(d.statistics.responseCounts, frequency));
    return line;
}

// The heading that the single-drive displays (lct, hist, ext) print before their data, using the
// same N/A rule as raLine.
std::string driveHeading(const emu::Drive& d) {
    return "Enclosure Device ID: " + (d.enclosureId == 0xFFFF ? std::string("N/A") : std::to_string(d.enclosureId)) +
           "\nSlot Number: " + std::to_string(d.slot) + "\nDevice Id: " + std::to_string(d.deviceId) + "\n";
}

// Three drives: slot 1 and slot 0 of the enclosure, then one attached directly.
void threeDrives(emu::Host& host) {
    // The resize leaves exactly three drives, so "ra" without a drive list prints three rows.
    emu::Controller& c = host.controllers[0];
    c.drives.resize(3);
    // The first two records are stored with their slots in reverse order, so the expected listing
    // (slot 0 before slot 1) differs from the storage order.
    c.drives[0].slot = 1;
    c.drives[1].slot = 0;
    // This drive has no enclosure and is expected to be listed after the enclosure's drives.
    c.drives[2].enclosureId = 0xFFFF;
    c.drives[2].slot = 5;
    // Distinct values make the rows tell apart, so rows in the wrong order cannot still match.
    c.drives[1].statistics.iops = 77;
    c.drives[2].statistics.queueDepth = 9;
}

TEST(DpmStat, RunningAveragesOfEveryDriveByEnclosureThenSlot) {
    EmuHost h("dpm-ra");
    clitest::makeHostState(h, "", threeDrives);
    const emu::Controller c = clitest::loadState(h).controllers[0];
    const clitest::Result r = h.cli(words("-DpmStat -Dsply ra -a0"));
    // The frequency is read from the state as it was made, so the expected times use the same
    // value the tool reads.
    const uint32_t f = c.dpm.timeStampFrequency;
    // The expected order is drives[1] (slot 0), drives[0] (slot 1), then the directly attached
    // drives[2].
    EXPECT_EQ(kBlankedLine + configText(c.dpm) + kRaHeading + raLine(c.drives[1], f) + raLine(c.drives[0], f) +
                  raLine(c.drives[2], f) + exitLine(0),
              r.out);
    // Each drive's statistics are read twice (the header, then the data).
    EXPECT_EQ(6u, clitest::journalCount(h, 0x0A020000));
}

TEST(DpmStat, LongestCommandsOfOneDrive) {
    EmuHost h("dpm-lct");
    clitest::makeHostState(h, "", [](emu::Host& host) {
        emu::DriveStatistics& s = host.controllers[0].drives[1].statistics;
        // Only the first of the two entries holds data. The expected row shows the ten given bytes
        // padded with zeros to sixteen. Its 2500.0000 ms equals 2600 minus 100 counts at the
        // frequency of 1000 set below.
        s.longest = {{100, 2600, 836222400, {0x28, 0, 0, 0, 0x10, 0, 0, 0, 8, 0}}, {0, 0, 0, {}}};
        host.controllers[0].dpm.timeStampFrequency = 1000;
    });
    const emu::Controller c = clitest::loadState(h).controllers[0];
    const clitest::Result r = h.cli(words("-DpmStat -Dsply lct -PhysDrv[32:1] -a0"));
    // The tool prints ten rows whatever the number of entries, so the second entry and the eight
    // missing ones all appear as zero rows.
    std::string rows = "26-07-01  12:00:00  2500.0000 28 00 00 00 10 00 00 00 08 00 00 00 00 00 00 00 \n";
    for (int i = 1; i < 10; ++i)
        rows += "0         0         0.0000    00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 \n";
    EXPECT_EQ(kBlankedLine + configText(c.dpm) + driveHeading(c.drives[1]) +
                  "                    Resp \nDate    |   Time  | Time(ms) | CDB/ATA Task File(hex)\n"
                  "-----------------------------------------------------------------------------\n\n" +
                  rows + "\n" + exitLine(0),
              r.out);
}

TEST(DpmStat, HistogramHasThirtyEightBins) {
    EmuHost h("dpm-hist");
    clitest::makeHostState(h, "", [](emu::Host&) {});
    const emu::Controller c = clitest::loadState(h).controllers[0];
    const clitest::Result r = h.cli(words("-DpmStat -Dsply hist -PhysDrv[32:2] -a0"));
    EXPECT_EQ(0, r.exitCode);
    const std::vector<uint32_t>& counts = c.drives[2].statistics.histogram;
    // Guards the indexing below: with fewer than 38 counts in the default state, counts[bin - 1]
    // would read past the end.
    ASSERT_EQ(38u, counts.size());
    std::string rows;
    for (uint32_t bin = 1; bin <= 38; ++bin) {
        // Bounds run in four decades of nine bins each. For example, bin 5 gives 5, bin 12 gives
        // 30, bin 20 gives 200 and bin 36 gives 9000. Bin 37 would compute 10000, but it has its
        // own text.
        const uint32_t bound = bin <= 9    ? bin
                               : bin <= 18 ? (bin - 9) * 10
                               : bin <= 27 ? (bin - 18) * 100
                                           : (bin - 27) * 1000;
        char row[96];
        // The last two bounds are 10 s, the last one open above.
        if (bin == 38)
            snprintf(row, sizeof row, "%-4u      10000+ %-6s       %u\n", bin, " ", counts[bin - 1]);
        else if (bin == 37)
            snprintf(row, sizeof row, "%-4u      10000  %-6s       %u\n", bin, " ", counts[bin - 1]);
        else
            snprintf(row, sizeof row, "%-4u      %-10u          %u\n", bin, bound, counts[bin - 1]);
        rows += row;
    }
    const std::string dashes = "------------------------------------------  \n";
    EXPECT_EQ(kBlankedLine + configText(c.dpm) + driveHeading(c.drives[2]) + "\n" + dashes +
                  "Bin       Respose Time (ms)   IO Count \n" + dashes + rows + dashes + "\n\n\n" + exitLine(0),
              r.out);
}

TEST(DpmStat, ExtendedCountersMarkWhatIsNotAvailable) {
    EmuHost h("dpm-ext");
    clitest::makeHostState(h, "", [](emu::Host&) {});
    const emu::Controller c = clitest::loadState(h).controllers[0];
    const emu::DriveStatistics& s = c.drives[0].statistics;
    // Precondition: the default state marks write-FUA commands with the all-ones value. The
    // expected output shows that column as "########" rather than the number.
    ASSERT_EQ(0xFFFFFFFFu, s.fuaCommands);
    const clitest::Result r = h.cli(words("-DpmStat -Dsply ext -PhysDrv[32:0] -a0"));
    char values[160];
    snprintf(values, sizeof values, "%-12llu%-12llu%-15llu%-12u%-12u%-12s%-10u\n",
             static_cast<unsigned long long>(s.sectorsRead), static_cast<unsigned long long>(s.sectorsWritten),
             static_cast<unsigned long long>(s.sectorsWrittenFua), s.readCommands, s.writeCommands, "########",
             s.flushCommands);
    // 79 dashes. The second dash line is followed by a space before its newline.
    const std::string dashes(79, '-');
    EXPECT_EQ(kBlankedLine + configText(c.dpm) + driveHeading(c.drives[0]) +
                  "  Sectors                                      Commands\n" + dashes + "\n" +
                  "Read        Write       Write-FUA      Read        Write       Write-FUA  Flush \n" + dashes +
                  " \n" + values + "\n" + exitLine(0),
              r.out);
}

TEST(DpmStat, UnknownFrequencyGivesResponseTimesOfZero) {
    EmuHost h("dpm-nofrequency");
    clitest::makeHostState(h, "", [](emu::Host& host) { host.controllers[0].dpm.timeStampFrequency = 0; });
    const emu::Controller c = clitest::loadState(h).controllers[0];
    const clitest::Result r = h.cli(words("-DpmStat -Dsply ra -PhysDrv[32:3] -a0"));
    EXPECT_EQ(kBlankedLine + configText(c.dpm) + kRaHeading + raLine(c.drives[3], 0) + exitLine(0), r.out);
    // With frequency 0 the response time formats as "0.0000" padded to ten characters and followed
    // by " \n", so the row ends in five spaces and a newline.
    EXPECT_NE(std::string::npos, r.out.find(" 0.0000     \n"));
}

// The running averages of the three drives, shown with the norvemu fault FAULT armed; *C is the
// controller as it was made.
clitest::Result faultedAverages(const char* tag, const std::string& fault, emu::Controller* c) {
    // Each call makes its own host, so the fault armed for one test cannot affect another.
    EmuHost h(tag);
    clitest::makeHostState(h, "", threeDrives);
    *c = clitest::loadState(h).controllers[0];
    h.emu(words(fault));
    return h.cli(words("-DpmStat -Dsply ra -a0"));
}

// A drive whose statistics the firmware refuses is named, the drives after it are still shown, and
// the run ends with the refusal and its description.
TEST(DpmStat, ARefusedDriveDoesNotHideTheNextOnes) {
    emu::Controller c;
    // With --count 1 only the first statistics read fails. In listing order that read belongs to
    // drives[1], slot 0, so the other two drives print normally.
    const clitest::Result r = faultedAverages("dpm-refused", "fault status --opcode 0x0A020000 --status 0x03 --count 1",
                                              &c);
    const uint32_t f = c.dpm.timeStampFrequency;
    // The refused drive's row has its address already when the read fails.
    char refused[64];
    // Only the address columns are expected before the failure text, which continues on the same
    // line.
    snprintf(refused, sizeof refused, "%-12u%-9u%-11u", c.drives[1].enclosureId, c.drives[1].slot,
             c.drives[1].deviceId);
    EXPECT_EQ(kBlankedLine + configText(c.dpm) + kRaHeading + refused +
                  "Adapter #0: Failed to Perform get DPM data Operation.\n" + raLine(c.drives[0], f) +
                  raLine(c.drives[2], f) +
                  "\nFW error description: \n The requested command has invalid arguments.  \n" + exitLine(3),
              r.out);
    EXPECT_EQ(3, r.exitCode);
}

// No drive's record can be read: each is named in its place, none is left out as if it were not
// there, and the run ends with the refusal, described.
TEST(DpmStat, DrivesWhoseRecordsCannotBeReadAreNamed) {
    emu::Controller c;
    // --every refuses every drive-record read with status 12, which also becomes the exit code.
    const clitest::Result r = faultedAverages("dpm-records-unread",
                                              "fault status --opcode 0x02020000 --status 12 --every", &c);
    std::string named;
    // Names are expected in the state's storage order rather than the enclosure-then-slot order of
    // RunningAveragesOfEveryDriveByEnclosureThenSlot.
    for (const emu::Drive& d : c.drives)
        named += "Adapter 0: Failed to Get Drive Information on Device(Encl-" +
                 (d.enclosureId == 0xFFFF ? std::string("N/A") : std::to_string(d.enclosureId)) + " Slot-" +
                 std::to_string(d.slot) + ")\n";
    EXPECT_EQ(kBlankedLine + configText(c.dpm) + kRaHeading + named +
                  "\nFW error description: \n The requested command cannot be completed, as the specified device "
                  "does not exist.  \n" +
                  exitLine(12),
              r.out);
    EXPECT_EQ(12, r.exitCode);
}

TEST(DpmStat, DriveThatIsNotThereFailsTheDisplay) {
    EmuHost h("dpm-notfound");
    clitest::makeHostState(h, "", [](emu::Host&) {});
    const emu::Controller c = clitest::loadState(h).controllers[0];
    // Slot 11 does not exist in the default state.
    const clitest::Result r = h.cli(words("-DpmStat -Dsply ext -PhysDrv[32:11] -a0"));
    EXPECT_EQ(kBlankedLine + configText(c.dpm) + "Adapter 0: Device at Enclosure - 32, Slot - 11 is not found.\n" +
                  exitLine(1),
              r.out);
    // A drive that is not found ends the display before any statistics read is sent.
    EXPECT_EQ(0u, clitest::journalCount(h, 0x0A020000));
}

TEST(DpmStat, ClearSendsTheKindsMaskAndTheNextDisplayShowsItCleared) {
    EmuHost h("dpm-clear");
    clitest::makeHostState(h, "", [](emu::Host&) {});
    clitest::Result r = h.cli(words("-DpmStat -Clear lct -a0"));
    EXPECT_EQ(kBlankedLine + "Successfully cleared DPM Logest command statistics\n" + exitLine(0), r.out);
    const std::vector<std::string> sent = clitest::journalLinesOf(h, "0x0A030000");
    ASSERT_EQ(1u, sent.size());
    // The mailbox must match in full; each kind in DpmStatClear is checked the same way.
    EXPECT_EQ("020000000200000000000000", clitest::mailboxOf(sent[0]));
    const emu::Controller c = clitest::loadState(h).controllers[0];
    EXPECT_TRUE(c.drives[4].statistics.longest.empty());
    // Clearing one kind leaves the others: drive 4's IOPS keep the default state's value of 120.
    EXPECT_EQ(120u, c.drives[4].statistics.iops); // the other kinds stay
    r = h.cli(words("-DpmStat -Dsply lct -PhysDrv[32:4] -a0"));
    // Counts the zero-row prefix in the output, starting each search one past the last match.
    // After the clear, all ten rows of drive 4 must be zero rows.
    EXPECT_EQ(10u, [&] {
        size_t n = 0;
        for (size_t at = r.out.find("0         0         0.0000    "); at != std::string::npos;
             at = r.out.find("0         0         0.0000    ", at + 1))
            ++n;
        return n;
    }());
}

// One clear case. The name tags the host and the test, line is the command, text is the expected
// success line, and mailbox is the expected mailbox of the one clear command.
struct ClearKind {
    const char* name;
    const char* line;
    const char* text;
    const char* mailbox;
};

// Lets gtest print a case by its command line when an assertion fails.
std::ostream& operator<<(std::ostream& o, const ClearKind& r) { return o << r.line; }

class DpmStatClear : public testing::TestWithParam<ClearKind> {};

TEST_P(DpmStatClear, SendsTheKindsMask) {
    const ClearKind& row = GetParam();
    EmuHost h(std::string("dpm-clear-") + row.name);
    clitest::makeHostState(h, "", [](emu::Host&) {});
    // Clearing the journal after the setup means the clear is the only 0x0A030000 command counted.
    h.emu(words("journal clear"));
    clitest::Result r = h.cli(words(row.line));
    EXPECT_EQ(kBlankedLine + row.text + exitLine(0), r.out);
    const std::vector<std::string> lines = clitest::journalLinesOf(h, "0x0A030000");
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(row.mailbox, clitest::mailboxOf(lines[0]));
}

INSTANTIATE_TEST_SUITE_P(
    DpmStat, DpmStatClear,
    testing::Values(ClearKind{"hist", "-DpmStat -Clear hist -a0", "Successfully cleared DPM Histogram\n",
                              "020000000400000000000000"},
                    ClearKind{"ra", "-DpmStat -Clear ra -a0", "Successfully cleared DPM Running average statistics\n",
                              "020000000800000000000000"},
                    ClearKind{"ext", "-DpmStat -Clear ext -a0", "Successfully cleared DPM Extended drive statistics\n",
                              "020000001000000000000000"}),
    clitest::rowNameOf<ClearKind>);

// A display whose monitoring configuration the firmware refuses shows nothing, names the read and
// ends with 1, the firmware's refusal described.
TEST(DpmStat, ARefusedConfigurationEndsTheDisplayDescribed) {
    EmuHost h("dpm-config-refused");
    clitest::makeHostState(h, "", [](emu::Host&) {});
    h.emu(words("fault status --opcode 0x0A010000 --status 0x03 --count 1"));
    clitest::Result r = h.cli(words("-DpmStat -Dsply ra -a0"));
    // Unlike the refused drive reads, the run ends with 1 rather than the firmware's status 3,
    // though the status is still described.
    EXPECT_EQ(clitest::kBlankedLine +
                  "Adapter #0: Failed to Perform get DPM performance monitoring configuration Operation.\n"
                  "\nFW error description: \n The requested command has invalid arguments.  \n" +
                  clitest::exitLine(1),
              r.out);
    EXPECT_EQ(1, r.exitCode);
}

// A clear the firmware refuses prints its failure and ends with the firmware's status.
TEST(DpmStat, AClearTheFirmwareRefusesEndsWithItsStatus) {
    EmuHost h("dpm-clear-refused");
    clitest::makeHostState(h, "", [](emu::Host&) {});
    h.emu(words("fault status --opcode 0x0A030000 --status 0x03 --count 1"));
    clitest::Result r = h.cli(words("-DpmStat -Clear hist -a0"));
    // Only the failure text is checked here; the exit code must be the injected status 3.
    EXPECT_NE(std::string::npos, r.out.find("failed to Clear HIST"));
    EXPECT_EQ(3, r.exitCode);
}

} // namespace

namespace {

// The drive-monitoring property: a set changes the emulated configuration, the get reads it back.
TEST(DpmProperty, SetThenGetFollowTheControllersConfiguration) {
    // Both rows run on the same host, so the second set starts from the state the first one left.
    EmuHost h("dpm-property");
    const struct {
        const char* set;
        uint32_t enabled;
        const char* setLine;
        const char* getLine;
    } rows[] = {
        {"0", 0, "Adapter 0: Set DPM is Disabled success.\n", "DPM is Disabled on Adapter 0.\n"},
        {"1", 1, "Adapter 0: Set DPM is Enabled success.\n", "DPM is Enabled on Adapter 0.\n"},
    };
    for (const auto& row : rows) {
        clitest::Result r = h.cli({"-AdpSetProp", "DPMENABLE", row.set, "-a0"});
        EXPECT_EQ(kBlankedLine + row.setLine + exitLine(0), r.out) << row.set;
        // Each set is checked in the emulated state before the get reads it back through the tool.
        EXPECT_EQ(row.enabled, clitest::loadState(h).controllers[0].dpm.enabled) << row.set;
        r = h.cli(words("-AdpGetProp DPMENABLE -a0"));
        EXPECT_EQ(kBlankedLine + row.getLine + exitLine(0), r.out) << row.set;
    }
}

} // namespace
