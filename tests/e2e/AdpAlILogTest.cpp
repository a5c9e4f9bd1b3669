// -AdpAlILog end to end: the sections in their order, one line per state knob (battery types,
// drive kinds, states, sizes, defects, progress, logical drives, events, terminal log), every
// controller, the event walk in reads of 32, the failures that end the report, and firmware
// answers that claim more than they hold.
#include "support/CliRun.h"
#include "support/EmuState.h"
#include "support/FaultedRun.h"
#include "support/HostTemplate.h"
#include "support/ReportBlock.h"
#include "support/ShownText.h"
#include "support/ZoneScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::HostCopies;
using clitest::words;

// Two controllers: RAID 1, 5, 10 and 50 logical drives, a consistency check running on the first.
const HostCopies& baseHost() {
    // The template is built once for the whole binary, and every test copies it under its own tag,
    // so one test's changes never reach another.
    static const HostCopies copies({"create --controllers 2 --drives 24 --lds 1:2,5:3,10:2:2,50:3:2 "
                                    "--ld-ops ld-check:0:32768"});
    return copies;
}

// The state is loaded, changed by the callback and saved back, and then the journal is cleared.
// Because of that clearing, journal counts in the tests see only the CLI run and none of the
// setup.
std::unique_ptr<EmuHost> hostWith(const std::string& tag, const std::function<void(emu::Host&)>& change) {
    std::unique_ptr<EmuHost> h = baseHost().copy(tag);
    emu::Host host = clitest::loadState(*h);
    change(host);
    clitest::saveState(*h, host);
    h->emu(words("journal clear"));
    return h;
}

bool has(const std::string& out, const std::string& text) { return out.find(text) != std::string::npos; }

// The search resumes one character past each match, so overlapping matches count as well: "aa" is
// found twice in "aaa".
size_t countOf(const std::string& out, const std::string& text) {
    size_t n = 0;
    for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1))
        ++n;
    return n;
}

// A string that is already at or past the width comes back whole; it is never cut.
std::string pad(const std::string& s, size_t width) {
    return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

emu::Drive& drive(emu::Host& h, size_t i) { return h.controllers[0].drives[i]; }

// The first unconfigured drive of controller 0.
emu::Drive& freeDrive(emu::Host& h) {
    // The state string is compared exactly. When no drive is "unconfigured-good", the last drive
    // is used instead.
    for (emu::Drive& d : h.controllers[0].drives)
        if (d.state == "unconfigured-good")
            return d;
    return h.controllers[0].drives.back();
}

// Every section must appear, and each is searched for only after the end of the one before it. A
// section that is missing or out of order therefore fails at its own entry.
TEST(AdpAlILog, PrintsEverySectionInOrder) {
    auto h = hostWith("alilog-order", [](emu::Host&) {});
    const emu::Host state = clitest::loadState(*h);
    clitest::Result r = h->cli(words("-AdpAlILog -a0"));
    ASSERT_EQ(0, r.exitCode) << r.out;
    const std::vector<std::string> order = {
        "\n      SAS RAID Management Tool Command Line Utilities \n     ===================================================\n\nAdapter #0\n\n",
        "Date/Time:          ",
        "Operating System:   Linux version " + state.kernelRelease + " \n",
        "Physical Memory:    " + std::to_string(state.facts.memTotalKb),
        "Operating Version:  Linux version " + state.kernelRelease + " \n",
        "Driver Name:        norvraid_sas\nDriver Version:     " + state.driver.version + "\nProcessor:",
        "          " + state.facts.cpuModel + "\n\n\n",
        "     RAID Controller " + state.controllers[0].identity.productName + " Information \n",
        "Controller Properties\n---------------------\n",
        "BBU Properties\n--------------\n",
        "\n                              Device Information\n                              ==================\n",
        "\n\n# of Logical Drives :4 \n",
        "                            NVRAM Event History\n",
        "EVENT DETAILS\n------------\n",
        "                              Online History\n                            ===============\n\n\n\n",
        "Firmware Term Log Information on controller 0:\n\n",
        "\n\nDate/Time:          ",
    };
    size_t at = 0;
    for (const std::string& part : order) {
        const size_t found = r.out.find(part, at);
        ASSERT_NE(std::string::npos, found) << "missing or out of order: " << part;
        at = found + part.size();
    }
    // Both date lines: 12-hour clock with the suffix.
    EXPECT_EQ(2u, countOf(r.out, "Date/Time:          "));
    // Adding 20 skips the label, which is 20 characters long.
    const size_t date = r.out.find("Date/Time:          ") + 20;
    const std::string stamp = r.out.substr(date, r.out.find('\n', date) - date);
    // The stamp has 22 characters: a 19-character asctime head such as "Sun Dec 13 04:05:06", then
    // " AM" or " PM" from offset 19. The hour sits at offsets 11 and 12.
    ASSERT_EQ(22u, stamp.size()) << stamp;
    EXPECT_TRUE(stamp.substr(19) == " AM" || stamp.substr(19) == " PM") << stamp;
    EXPECT_LE(std::stoi(stamp.substr(11, 2)), 12);

    // The report reads memory and processor facts by having shell commands write to a temporary
    // file, and the journal must record both commands.
    const std::string journal = h->emu(words("journal show")).out;
    EXPECT_TRUE(has(journal, "shell cat /proc/meminfo | grep MemTotal > /..rdlog.tmp.tmp")) << journal;
    EXPECT_TRUE(has(journal, "shell cat /proc/cpuinfo | grep \"model name\" > /..rdlog.tmp.tmp")) << journal;
    EXPECT_FALSE(has(journal, "shell refused"));
    // The first line of the sandbox output is its directory. The temporary file must be gone from
    // it after the run.
    const std::string sandbox = h->emu(words("sandbox")).out;
    EXPECT_FALSE(clitest::fileExists(sandbox.substr(0, sandbox.find('\n')) + "/..rdlog.tmp.tmp"));
}

struct KnobCase {
    const char* name;
    // Edits the copied host's state before the run.
    std::function<void(emu::Host&)> change;
    // Builds the expected line from the changed state.
    std::function<std::string(const emu::Host&)> line;
    // Text that must not appear in the output, or null when no text is forbidden.
    const char* absent;
};

void PrintTo(const KnobCase& c, std::ostream* os) { *os << c.name; }

class AdpAlILogKnob : public ::testing::TestWithParam<KnobCase> {};

TEST_P(AdpAlILogKnob, ShowsTheStateValue) {
    const KnobCase& c = GetParam();
    auto h = hostWith(std::string("alilog-") + c.name, c.change);
    // The state is reloaded after the change, so the expected line is built from the values
    // actually stored.
    const emu::Host state = clitest::loadState(*h);
    clitest::Result r = h->cli(words("-AdpAlILog -a0"));
    EXPECT_EQ(0, r.exitCode);
    EXPECT_TRUE(has(r.out, c.line(state))) << c.line(state) << "\n---\n" << r.out;
    if (c.absent) {
        EXPECT_FALSE(has(r.out, c.absent)) << c.absent;
    }
}

// The battery-type label with its leading line end and padding, shared by the battery rows.
const char* const kBatteryType = "\nBBU Battery Type:                             ";

std::vector<KnobCase> knobCases() {
    return {
        // A kernel without sysfs has no driver version file: its two lines are left out.
        {"NoDriverVersionFile", [](emu::Host& h) { h.kernelRelease = "2.4.37"; },
         [](const emu::Host& h) {
             // With the driver lines left out, the blank line and the processor line follow the
             // operating version directly.
             return "Operating Version:  Linux version " + h.kernelRelease + " \n\nProcessor:          ";
         },
         "Driver Name:"},
        {"BatteryType0", [](emu::Host& h) { h.controllers[0].battery.type = 0; },
         [](const emu::Host&) { return std::string(kBatteryType) + "No Battery\n\n"; }, "BBU Voltage"},
        {"NoBattery", [](emu::Host& h) { h.controllers[0].battery.present = false; },
         [](const emu::Host&) { return std::string(kBatteryType) + "No Battery\n\n"; }, "BBU Voltage"},
        {"BatteryType5", [](emu::Host& h) { h.controllers[0].battery.type = 5; },
         [](const emu::Host&) { return std::string(kBatteryType) + "Varko08\nBBU Voltage:"; }, nullptr},
        {"BatteryType5Variant",
         [](emu::Host& h) {
             // With variant 1, type 5 is named by the battery design's device name, and "Varko08"
             // must not appear.
             h.controllers[0].battery.type = 5;
             h.controllers[0].battery.variant = 1;
         },
         [](const emu::Host& h) {
             return std::string(kBatteryType) + h.controllers[0].battery.design.deviceName + "\n";
         },
         "Varko08"},
        {"BatteryType6", [](emu::Host& h) { h.controllers[0].battery.type = 6; },
         [](const emu::Host& h) {
             return std::string(kBatteryType) + h.controllers[0].battery.design.deviceName + "\n";
         },
         nullptr},
        {"BatteryValues",
         [](emu::Host& h) {
             h.controllers[0].battery.voltageMv = 3987;
             h.controllers[0].battery.currentMa = -10;
             // The status bits are set here as well, but this row only checks voltage and current;
             // the current prints with its sign.
             h.controllers[0].battery.statusFlags = 0x0122;
         },
         [](const emu::Host& h) {
             return "\nBBU Voltage:                                  " +
                    std::to_string(h.controllers[0].battery.voltageMv) +
                    " mV\nBBU Current:                                  -10 mA";
         },
         nullptr},
        {"BatteryStatusBits", [](emu::Host& h) { h.controllers[0].battery.statusFlags = 0x0122; },
         [](const emu::Host&) {
             // 0x0122 sets the bits 0x02, 0x20 and 0x100, which gives voltageLow Low,
             // learnCycleRequested Yes and learnCycleTimeout Yes. The other three fields read OK
             // or No.
             return std::string("\nvoltageLow:                                   Low       ") +
                    "\ntemperatureHigh                               OK        " +
                    "\nlearnCycleRequested:                          Yes       " +
                    "\nlearnCycleActive:                             No        " +
                    "\nlearnCycleFailed                              OK        " +
                    "\nlearnCycleTimeout:                            Yes       ";
         },
         nullptr},
        {"Sector4096",
         [](emu::Host& h) {
             // Both calls return the same drive, because setting the sector size leaves the
             // drive's state unchanged.
             freeDrive(h).sectorSize = 4096;
             freeDrive(h).rawBlocks = 1000000;
         },
         [](const emu::Host&) {
             // 1000000 blocks of 4096 bytes are 4096000000 bytes, and dividing by 1048576 gives
             // 3906.25, which shows as 3906 MB.
             return std::string("\nRaw size:          ") + pad("3906 MB", 25) + "Non-coerced size:    ";
         },
         nullptr},
        {"Tape", [](emu::Host& h) { freeDrive(h).scsiType = 1; },
         [](const emu::Host&) {
             return std::string("\nDevice Type:       ") + pad("TAPE", 25) + "Path Count:          1\n";
         },
         nullptr},
        {"SpunDown", [](emu::Host& h) { freeDrive(h).powerState = 1; },
         [](const emu::Host&) { return std::string("Firmware State:      Unconfigured(good), Spun down\n"); }, nullptr},
        {"ErrorCounts",
         [](emu::Host& h) {
             // Drive 0 is in a logical drive, which is why the expected line ends in "Online".
             drive(h, 0).mediaErrors = 7;
             drive(h, 0).otherErrors = 3;
             drive(h, 0).predictiveFailures = 2;
         },
         [](const emu::Host& h) {
             const emu::Drive& d = h.controllers[0].drives[0];
             return "\nMedia Error:       " + pad(std::to_string(d.mediaErrors), 25) +
                    "Other Error:         " + std::to_string(d.otherErrors) +
                    "\nPredictiveFail:    " + pad(std::to_string(d.predictiveFailures), 25) +
                    "Firmware State:      Online\n";
         },
         nullptr},
        {"Defects",
         [](emu::Host& h) {
             drive(h, 0).primaryDefects = 5;
             drive(h, 0).grownDefects = 2;
         },
         [](const emu::Host& h) {
             return "\nPrimary Defect:    " + pad(std::to_string(h.controllers[0].drives[0].primaryDefects), 25) +
                    "Grown Defect:        " + pad(std::to_string(h.controllers[0].drives[0].grownDefects), 25) + "\n";
         },
         nullptr},
        {"GrownDefectReadFails", [](emu::Host& h) { drive(h, 0).grownDefects = -1; },
         [](const emu::Host&) {
             // A grown-defect count of -1 shows as "---", while the primary count still shows 0.
             return std::string("\nPrimary Defect:    ") + pad("0", 25) + "Grown Defect:        ---\n";
         },
         nullptr},
        {"DefectReadFails", [](emu::Host& h) { drive(h, 0).primaryDefects = -1; },
         [](const emu::Host&) {
             // A primary count of -1 makes both counts show "---", even though the grown count was
             // left as it was.
             return std::string("\nPrimary Defect:    ") + pad("---", 25) + "Grown Defect:        ---\n";
         },
         nullptr},
        {"Rebuild",
         [](emu::Host& h) {
             emu::Operation op;
             op.kind = "pd-rebuild";
             op.target = drive(h, 0).deviceId;
             // A progress of 32768, half of the 16-bit range, shows as 50.
             op.progress = 32768;
             op.startedAt = h.clock.seconds;
             // Drive operations advance with the clock: a duration this long holds the half.
             op.duration = 0xFFFFFFFFull;
             h.controllers[0].operations.push_back(op);
             // The clock moves on after the start, and those 120 seconds are the elapsed time
             // shown.
             h.clock.seconds += 120;
         },
         [](const emu::Host&) {
             return std::string(
                 "\nDrive Progress Information          :Rebuild in progress                 : Progress = 50; "
                 "Elapsed Seconds = 120\n");
         },
         nullptr},
        {"Clear",
         [](emu::Host& h) {
             emu::Operation op;
             op.kind = "pd-clear";
             op.target = freeDrive(h).deviceId;
             // 6553 is just under a tenth of the 16-bit range and shows as 9, so the percentage is
             // cut, not rounded. The clock does not move, so the elapsed time is 0.
             op.progress = 6553;
             op.startedAt = h.clock.seconds;
             h.controllers[0].operations.push_back(op);
         },
         [](const emu::Host&) {
             return std::string("Clear in progress                   : Progress = 9; Elapsed Seconds = 0\n");
         },
         nullptr},
        {"TermLog", [](emu::Host& h) { h.controllers[0].terminalLog = "T: boot complete\nT: all drives online\n"; },
         [](const emu::Host& h) {
             // The log text is printed as it stands, between the section header and the closing
             // date line.
             return "Firmware Term Log Information on controller 0:\n\n" + h.controllers[0].terminalLog +
                    "\n\nDate/Time:";
         },
         nullptr},
        {"UndefinedClass", [](emu::Host& h) { h.controllers[0].events.back().eventClass = 5; },
         [](const emu::Host& h) {
             const emu::Event& e = h.controllers[0].events.back();
             // A class of 5 has no name in the table, and its number is shown in its place.
             return " UNDEF- 5 :" + e.description + "\n";
         },
         nullptr},
    };
}

// The cases' names become the test names.
INSTANTIATE_TEST_SUITE_P(Knobs, AdpAlILogKnob, ::testing::ValuesIn(knobCases()),
                         [](const ::testing::TestParamInfo<KnobCase>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// Each value runs from just after the label to the next line end or ")", so "(Target Id: 3)"
// yields "3".
std::vector<std::string> valuesAfter(const std::string& out, const std::string& label) {
    std::vector<std::string> values;
    for (size_t at = out.find(label); at != std::string::npos; at = out.find(label, at + 1)) {
        const size_t from = at + label.size();
        values.push_back(out.substr(from, out.find_first_of("\n)", from) - from));
    }
    return values;
}

TEST(AdpAlILog, OneReportPerControllerAsPdListAndLdInfoShowThem) {
    auto h = hostWith("alilog-all", [](emu::Host&) {});
    clitest::Result r = h->cli(words("-AdpAlILog -aALL"));
    ASSERT_EQ(0, r.exitCode);
    // The second controller's heading splits the output, and the report before it belongs to
    // controller 0.
    const size_t second = r.out.find("\nAdapter #1\n\n");
    ASSERT_NE(std::string::npos, second);
    EXPECT_TRUE(has(r.out.substr(second), "Firmware Term Log Information on controller 1:"));
    const std::string first = r.out.substr(0, second);
    EXPECT_TRUE(has(first, "Firmware Term Log Information on controller 0:"));

    const std::string pdList = h->cli(words("-PDList -a0")).out;
    const std::vector<std::string> ids = valuesAfter(pdList, "\nDevice Id: ");
    ASSERT_FALSE(ids.empty());
    // There is one "DISK" block for every device id that -PDList lists.
    EXPECT_EQ(ids.size(), countOf(first, "\nDevice Type:       DISK"));
    const std::vector<std::string> slots = valuesAfter(pdList, "\nSlot Number: ");
    ASSERT_EQ(ids.size(), slots.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_TRUE(has(first, "Device ID:           " + ids[i] + " \n")) << ids[i];
        EXPECT_TRUE(has(first, "Slot Number          " + slots[i] + " \n")) << slots[i];
    }
    // One block per listed device: the drives and the enclosure.
    const emu::Host state = clitest::loadState(*h);
    // The drives and the enclosures each get a "Device Name" line.
    EXPECT_EQ(state.controllers[0].drives.size() + state.controllers[0].enclosures.size(),
              countOf(first, "\nDevice Name:       "));

    const std::string ldInfo = h->cli(words("-LDInfo -Lall -a0")).out;
    const std::vector<std::string> targets = valuesAfter(ldInfo, "(Target Id: ");
    const std::vector<std::string> names = valuesAfter(ldInfo, "\nName                :");
    const std::vector<std::string> depths = valuesAfter(ldInfo, "\nSpan Depth          : ");
    // The template host has four logical drives.
    ASSERT_EQ(4u, targets.size());
    ASSERT_EQ(targets.size(), names.size());
    ASSERT_EQ(targets.size(), depths.size());
    for (size_t i = 0; i < targets.size(); ++i) {
        const size_t block = first.find("\nTarget ID                      : " + targets[i] + " \n");
        ASSERT_NE(std::string::npos, block) << targets[i];
        // The first match of the target line must be the one followed by the sequence number line,
        // which is the detail block's heading.
        EXPECT_EQ(block + 1, first.find("Target ID                      : " + targets[i] +
                                        " \nSequence Number                : "));
        // The name and the span count are searched from that block onwards, so a match in another
        // drive's block ahead of it does not count.
        EXPECT_NE(std::string::npos, first.find("\nLogical Drive name             : " + names[i] + "\n", block));
        EXPECT_NE(std::string::npos, first.find("\n# of spans                     : " + depths[i] + "\n", block));
    }
    // RAID 10 and 50 of two spans keep one drive's share per span for redundancy: the spans' own
    // blocks, counted once for the whole logical drive.
    for (const emu::LogicalDrive& l : state.controllers[0].config.logicalDrives) {
        // Only the spanned levels are checked here.
        if (l.raidLevel != 10 && l.raidLevel != 50)
            continue;
        uint64_t perDrive = 0;
        for (const emu::LdSpan& span : l.spans)
            perDrive += span.blocks;
        const size_t block = first.find("\nTarget ID                      : " + std::to_string(l.targetId) + " \n");
        ASSERT_NE(std::string::npos, block);
        // The first redundant-space line after the block must carry the summed span blocks in MB.
        // For two spans of 2097152 blocks that is 4194304 / 2 / 1024 = 2048.
        EXPECT_EQ(
            first.find("\nTotal Redundant space(MB)       : ", block),
            first.find("\nTotal Redundant space(MB)       : " + std::to_string(perDrive / 2 / 1024) + "\n", block))
            << l.raidLevel;
    }
}

// Events 101..140 stamped from 2000-01-01, every fifth since boot, one with sense data.
void fortyEvents(emu::Host& h) {
    emu::Controller& c = h.controllers[0];
    c.events.clear();
    for (uint32_t s = 101; s <= 140; ++s) {
        emu::Event e;
        e.sequence = s;
        // A top byte of 0xFF marks a time since boot, and 3600 seconds of it shows as "0:1:0". The
        // other events lie 60 days after 2000-01-01, which is 2000-03-01 at midnight.
        e.time = s % 5 == 0 ? 0xFF000000u + 3600 : 86400 * 60;
        // Classes 0 to 2 are shown as Info, WARNING and CRITICAL, as the table in the test below
        // lists them.
        e.eventClass = s % 3;
        e.locale = 0x20;
        e.description = "Event number " + std::to_string(s);
        c.events.push_back(e);
    }
    // Index 9 is sequence 110: a multiple of 5, so its time is since boot, and 110 % 3 = 2, so its
    // class is CRITICAL.
    emu::Event& sense = c.events[9];
    sense.argType = 1;
    // The shown line ends after "03 ", so the description's trailing " more" never appears in the
    // output.
    sense.description = "Unexpected sense: PD 08 Sense: 70 00 03 more";
    sense.args = std::vector<uint32_t>(32, 0);
    sense.args[5] = 3;
    sense.args[24] = 0x70;
    sense.args[25] = 0x00;
    sense.args[26] = 0x03;
    c.eventLog.oldest = 101;
    c.eventLog.newest = 140;
}

// Forty events read 32 at a time take two event reads.
TEST(AdpAlILog, ListsEveryEventFromTheOldestInReadsOf32) {
    auto h = hostWith("alilog-events", fortyEvents);
    clitest::Result r = h->cli(words("-AdpAlILog -a0"));
    ASSERT_EQ(0, r.exitCode);
    EXPECT_EQ(2u, clitest::journalCount(*h, 0x01040300));
    EXPECT_TRUE(has(r.out, "\nSequence # of newest event in the log    : 140"));
    EXPECT_TRUE(has(r.out, "\nSequence # of oldest event in the log    : 101"));
    const emu::Host state = clitest::loadState(*h);
    size_t at = r.out.find("EVENT DETAILS\n------------\n");
    ASSERT_NE(std::string::npos, at);
    for (const emu::Event& e : state.controllers[0].events) {
        static const char* const kClasses[] = {"Info", "WARNING", "CRITICAL"};
        // The same two time forms that fortyEvents set, as the report prints them.
        const std::string when = e.time >= 0xFF000000u ? "0:1:0 " : "00-03-01,00:00:00 ";
        std::string line = std::to_string(e.sequence) + ": " + when + kClasses[e.eventClass] + ":";
        line += e.argType == 1 ? "Unexpected sense: PD 08 Sense: 70 00 03 \n" : e.description + "\n";
        // Each event's line must follow the previous event's line, so the events appear in order,
        // from the oldest.
        const size_t found = r.out.find(line, at);
        ASSERT_NE(std::string::npos, found) << line;
        at = found + line.size();
    }
    EXPECT_FALSE(has(r.out, "\n141: "));
}

TEST(AdpAlILog, AReplyClaimingMoreEventsThanItHoldsShowsOnlyThoseItHolds) {
    auto h = hostWith("alilog-claims", [](emu::Host& host) {
        fortyEvents(host);
        // The reply claims 500 more events than are stored.
        host.controllers[0].eventLog.extraClaimed = 500;
    });
    clitest::Result r = h->cli(words("-AdpAlILog -a0"));
    ASSERT_EQ(0, r.exitCode);
    EXPECT_TRUE(has(r.out, "\n140: "));
    // No line appears past the newest event, and none for an empty slot, which would carry
    // sequence 0.
    EXPECT_FALSE(has(r.out, "\n141: "));
    EXPECT_FALSE(has(r.out, "\n0: "));
}

// The event history cannot be read: the failure is named, the sections after it are still
// printed, and the report ends with the query's status.
TEST(AdpAlILog, AFailedEventLogQueryIsNamedAndTheReportGoesOn) {
    auto h = hostWith("alilog-evfail", [](emu::Host&) {});
    // With no count given, every event-log-info query is refused.
    h->emu(words("fault status --opcode 0x01040100 --status 3"));
    clitest::Result r = h->cli(words("-AdpAlILog -a0"));
    EXPECT_EQ(3, r.exitCode);
    EXPECT_TRUE(has(r.out, "# of Logical Drives :"));
    EXPECT_TRUE(has(r.out, "Adapter #0: Failed to Perform get event log info Operation.\n"));
    EXPECT_FALSE(has(r.out, "NVRAM Event History"));
    EXPECT_TRUE(has(r.out, "Online History"));
    // The terminal log is still read after the failed query, so the report did not stop there.
    EXPECT_NE(0u, clitest::journalCount(*h, 0x01090200));
}

// A battery whose status the firmware refuses to give is not shown as no battery, nor with the zeros
// of a record that was not read: the failed read is named, its type reads "Unknown" and no battery
// value follows. The report ends with the refused read, described.
TEST(AdpAlILog, AnUnreadBatteryIsUnknown) {
    auto h = hostWith("alilog-battery-unread", [](emu::Host&) {});
    // Only the first battery-status read is refused.
    h->emu(words("fault status --opcode 0x05010000 --status 3 --count 1"));
    clitest::Result r = h->cli(words("-AdpAlILog -a0"));
    EXPECT_EQ(3, r.exitCode);
    const std::string end = clitest::refusalEnd(3);
    // The min keeps the substr start in range when the output is shorter than the expected ending.
    EXPECT_EQ(end, r.out.substr(r.out.size() - std::min(r.out.size(), end.size())));
    EXPECT_TRUE(has(r.out, "Adapter #0: Failed to Perform get battery status Operation.\n")) << r.out;
    EXPECT_TRUE(has(r.out, std::string(kBatteryType) + "Unknown\n")) << r.out;
    EXPECT_FALSE(has(r.out, "No Battery")) << r.out;
    EXPECT_FALSE(has(r.out, "BBU Voltage:")) << r.out;
    EXPECT_TRUE(has(r.out, "Online History")) << r.out;
}

// A logical drive's device list comes from a configuration the report reads afresh: one the
// firmware refuses to give is named where the list would be, the report goes on, and the run ends
// with that refusal's status, described, though the reads after it in the same refresh went
// through.
TEST(AdpAlILog, AnUnreadDeviceListEndsWithTheConfigurationsStatus) {
    struct Row {
        const char* fault;
        std::string end;
    };
    // A firmware refusal ends with its status described, while an errno failure ends with a plain
    // exit 1.
    const Row rows[] = {{"--status 3", clitest::refusalEnd(3)}, {"--errno 5", clitest::exitLine(1)}};
    // The wall clock's date lines differ between runs.
    const auto undated = [](std::string text) {
        for (size_t at = text.find("Date/Time:"); at != std::string::npos; at = text.find("Date/Time:", at))
            text.erase(at, text.find('\n', at) + 1 - at);
        return text;
    };
    for (const Row& row : rows) {
        // Each row starts from a fresh host, so the fault of one row never meets the next.
        std::unique_ptr<EmuHost> h = clitest::HostCopies({"create --drives 4 --lds 1:2,0:1"}).copy("alilog-ld-list");
        const clitest::Result clean = h->cli(words("-AdpAlILog -a0"));
        const std::string list = "Number of Physical Devices  : 2 \nDevice IDs:     8 \nDevice IDs:     9 \n";
        ASSERT_TRUE(has(clean.out, list)) << clean.out;
        // The expected text is the clean run's output with its exit line swapped for the row's
        // ending and its member list swapped for the failure line.
        std::string expected = clean.out.substr(0, clean.out.size() - clitest::exitLine(0).size()) + row.end;
        expected.replace(expected.find(list), list.size(), "Failed to get Disk Group list\n\n");
        // The command context's refresh reads the configuration twice before the report's own.
        h->emu(words(std::string("fault status --opcode 0x04010000 --after 2 --count 1 ") + row.fault));
        const clitest::Result r = h->cli(words("-AdpAlILog -a0"));
        EXPECT_EQ(undated(expected), undated(r.out)) << row.fault;
    }
}

// A terminal log that cannot be read ends its own section only: the closing date line follows,
// and the report ends with the refused read, described.
TEST(AdpAlILog, AFailedTermLogReadGoesOnToTheEndAndEndsWithTheRefusal) {
    auto h = hostWith("alilog-tlfail", [](emu::Host&) {});
    h->emu(words("fault status --opcode 0x01090200 --status 3"));
    clitest::Result r = h->cli(words("-AdpAlILog -a0"));
    EXPECT_EQ(3, r.exitCode);
    const size_t at = r.out.find("Firmware Term Log Information on controller 0:\n");
    ASSERT_NE(std::string::npos, at) << r.out;
    std::string rest;
    // The four blocks must follow the header exactly, and whatever comes after them is put into
    // rest.
    EXPECT_EQ("", clitest::blockDifference(r.out.substr(at),
                                           {"Firmware Term Log Information on controller 0:\n", "\n",
                                            "Error reading firmware term log data.\n", "\n\n"},
                                           &rest));
    // The closing date line is the wall clock's, like the opening one.
    const std::string dateLabel = "Date/Time:          ";
    ASSERT_EQ(0u, rest.find(dateLabel)) << rest;
    // After the date line come two line ends and then the described refusal, and nothing else.
    EXPECT_EQ("", clitest::wholeBlockDifference(rest.substr(rest.find('\n') + 1), {"\n\n", clitest::refusalEnd(3)}));
    EXPECT_EQ(2u, countOf(r.out, dateLabel));
}

TEST(AdpAlILog, ReadsTheTermLogInChunksUntilAShortOne) {
    std::string text;
    // The text grows until it passes 2132 bytes. It stays well short of three 1016-byte chunks, so
    // the third read comes back short.
    for (int i = 0; text.size() < 2 * 1016 + 100; ++i)
        text += "line " + std::to_string(i) + " of the firmware terminal log\n";
    auto h = hostWith("alilog-chunks", [&](emu::Host& host) { host.controllers[0].terminalLog = text; });
    clitest::Result r = h->cli(words("-AdpAlILog -a0"));
    ASSERT_EQ(0, r.exitCode);
    // Two full reads and one short read make three.
    EXPECT_EQ(3u, clitest::journalCount(*h, 0x01090200));
    EXPECT_TRUE(has(r.out, "controller 0:\n\n" + text + "\n\nDate/Time:"));
}

struct EndlessCase {
    const char* name;
    // The count that each terminal-log reply claims to hold.
    int32_t chunkCount;
    // The number of terminal-log reads the run must make.
    unsigned reads;
};
void PrintTo(const EndlessCase& c, std::ostream* os) { *os << c.name; }

class AdpAlILogEndlessLog : public ::testing::TestWithParam<EndlessCase> {};

TEST_P(AdpAlILogEndlessLog, EndsCleanly) {
    auto h = hostWith(std::string("alilog-") + GetParam().name, [](emu::Host& host) {
        // The stored log is exactly one chunk long.
        host.controllers[0].terminalLog = std::string(1016, 'x');
        host.controllers[0].terminalLogClaimedCount = GetParam().chunkCount;
    });
    clitest::Result r = h->cli(words("-AdpAlILog -a0"));
    EXPECT_EQ(0, r.exitCode);
    EXPECT_EQ(GetParam().reads, clitest::journalCount(*h, 0x01090200));
    EXPECT_EQ(2u, countOf(r.out, "Date/Time:"));
}

// A claim of 1016 never looks short, so reading stops at the 256 KiB limit: 262144 / 1016 rounds
// down to 258, plus one makes 259 reads. A claim of 1017 exceeds a chunk and a claim of 1015 is
// short, so each of those stops after one read.
INSTANTIATE_TEST_SUITE_P(Counts, AdpAlILogEndlessLog,
                         ::testing::Values(EndlessCase{"NeverShort", 1016, 256 * 1024 / 1016 + 1},
                                           EndlessCase{"PastAChunk", 1017, 1}, EndlessCase{"LastShort", 1015, 1}),
                         [](const ::testing::TestParamInfo<EndlessCase>& info) {
                             return std::string(info.param.name);
                         });

// The report shows the controller information that the model read; it sends no read of its own.
// The model is refreshed (and reads it again) for the run, before each logical drive's member
// list and before the event history.
TEST(AdpAlILog, TheControllerInformationIsReadOnlyWithTheModel) {
    auto h = hostWith("alilog-inforead", [](emu::Host&) {});
    const unsigned lds = static_cast<unsigned>(clitest::loadState(*h).controllers[0].config.logicalDrives.size());
    clitest::Result r = h->cli(words("-AdpAlILog -a0"));
    EXPECT_EQ(0, r.exitCode) << r.out;
    // Reads come from the run's own refresh, one before each logical drive's member list, and one
    // before the events. With the template's four logical drives that makes six.
    EXPECT_EQ(1 + lds + 1, clitest::journalCount(*h, 0x01010000));
}

} // namespace

namespace {

// snprintf stops at 255 characters, so a longer formatted result is cut short.
std::string printed(const char* f, long long v) {
    char text[256];
    snprintf(text, sizeof text, f, v);
    return text;
}
std::string printed(const char* f, const std::string& v) {
    char text[256];
    snprintf(text, sizeof text, f, v.c_str());
    return text;
}

// The names of the bits of a capability byte that are set, tested in ORDER; "" when none is.
std::string firstSet(uint32_t bits, const std::vector<std::pair<int, const char*>>& order) {
    for (const auto& bit : order)
        if (bits >> bit.first & 1)
            return bit.second;
    return "";
}

std::string yesNo(uint32_t v, const char* yes, const char* no) { return v ? yes : no; }

// The controller's identity, limits and properties, as the report's controller section lays
// them out.
std::string controllerSection(const emu::Controller& c) {
    const emu::ControllerCapabilities& k = c.capabilities;
    const emu::ControllerLimits& l = c.limits;
    const emu::ControllerProperties& p = c.properties;
    std::string host = firstSet(k.hostInterface, {{0, "PCIX"}, {1, "PCIE"}, {2, "iSCSI"}, {3, "SAS-3G"}});
    std::string device = firstSet(
        k.deviceInterface,
        {{0, "SPI"}, {2, "SATA-1-5G"}, {3, "SATA-3G"}, {1, "SAS-3G"}, {4, "SAS-6G"}, {5, "SAS-12G"}});
    std::string text = "     RAID Controller " + c.identity.productName + " Information \n" +
                       "     =======================================================\n\n" +
                       printed("%-20s", "RAID Type:") + printed("%-25s", c.identity.productName) + "\n" +
                       printed("%-20s", "Host Intr:") + printed("%-25s", host.empty() ? "UNKNOWN" : host) +
                       "Link Speed \t     : " + std::to_string(k.hostLinkSpeed) + " \n" +
                       printed("%-20s", "Device Intr:") + (device.empty() ? "UNKNOWN" : device) + "\n" +
                       printed("%-20s", "Port Count:") + printed("%-25lld", l.backEndPorts) +
                       printed("%-20s", "Serial #") + c.identity.serialNumber;
    const std::vector<emu::ImageComponent>& images = c.identity.images;
    // The images are laid out two to a line, and the second one of an odd count is left out.
    for (size_t i = 0; i < images.size(); i += 2) {
        char pair[256];
        snprintf(pair, sizeof pair, "%-4s %-15s%-25s", images[i].name.c_str(), "Version:", images[i].version.c_str());
        text += "\n" + printed("%-25s", pair);
        if (i + 1 < images.size()) {
            snprintf(pair, sizeof pair, "%-4s %-15s%s", images[i + 1].name.c_str(),
                     "Version:", images[i + 1].version.c_str());
            text += printed("%-25s", pair);
        }
    }
    // The level bytes: the first holds 0, 1, 5, 1E, 6, 10, 50 and 60, the second PRL 11 and its
    // spanning, SRL 3 and (clear) 00.
    const uint32_t low = k.raidLevels & 0xFF, high = k.raidLevels >> 8 & 0xFF;
    std::string levels;
    const std::vector<std::pair<bool, const char*>> names = {{(low & 1) != 0, "0"},
                                                             {(low & 2) != 0, "1"},
                                                             {(low & 4) != 0, "5"},
                                                             {(low & 8) != 0, "1E"},
                                                             {(low & 16) != 0, "6"},
                                                             {(high & 2) == 0, "00"},
                                                             {(low & 32) != 0, "10"},
                                                             {(low & 64) != 0, "50"},
                                                             {(low & 128) != 0, "60"},
                                                             {(high & 4) != 0, "PRL 11"},
                                                             {(high & 8) != 0, "PRL 11 with spanning"},
                                                             {(high & 1) != 0, "SRL 3 supported"}};
    for (const auto& n : names)
        if (n.first)
            levels += (levels.empty() ? "" : " ") + std::string(n.second);
    // "NONE" only appears when the high byte's bit 1 is set and no other level bit is set.
    text += "\n" + printed("%-20s", "NVRAM Size:") + printed("%-25s", std::to_string(l.nvramKb) + " KB") +
            printed("%-20s", "RAID Level:") + (levels.empty() ? "NONE" : levels) + "\n" +
            printed("%-20s", "Cache Size:") + printed("%-25s", std::to_string(l.cacheMemoryMb) + " MB") +
            printed("%-20s", "Flash Size:") + printed("%-20s", std::to_string(l.flashMb) + " MB") + "\n" +
            printed("%-20s", "RCV Error:") + printed("%-25lld", k.correctableMemoryErrors) +
            printed("%-20s", "Un-RCV Error:") + std::to_string(k.uncorrectableMemoryErrors) + "\n" +
            printed("%-20s", "Support Cluster:") + printed("%-25s", yesNo(k.clusterPermitted, "Yes", "No")) +
            printed("%-20s", "Cluster Mode:") + printed("%-20s", yesNo(k.clusterActive, "Active", "Inactive")) + "\n\n";
    text += "Controller Properties\n---------------------\n";
    text += "Rebuild Rate                                  : " + std::to_string(p.rebuildRate) + " " +
            "\nPatrol Read Rate                              : " + std::to_string(p.patrolReadRate) + " " +
            "\nBack Ground Initialization(BGI) Rate          : " + std::to_string(p.bgiRate) + " " +
            "\nConsistency Check(CC) Rate                    : " + std::to_string(p.checkConsistencyRate) + " " +
            "\nReconstruction Rate                           : " + std::to_string(p.reconstructionRate) + " " +
            "\nMaximum # of drives to spin up at one time    : " + std::to_string(p.spinupDriveCount) + " " +
            "\n# of seconds to delay among spinup groups     : " + std::to_string(p.spinupDelay) + " " +
            "\nCluster Enable                                : " + yesNo(p.clusterEnabled, "TRUE", "FALSE") +
            "\nDrive capacity coercion mode                  : " +
            (p.coercionMode == 0   ? "None"
             : p.coercionMode == 2 ? "1GB"
                                   : "128MB") +
            "\nAlarm Enable                                  : " + yesNo(p.alarmEnabled, "TRUE", "FALSE") +
            "\nDisable AutoRebuild                           : " + yesNo(p.autoRebuildDisabled, "TRUE", "FALSE") +
            "\nDisable Battery Warning                       : " + yesNo(p.batteryWarningDisabled, "TRUE", "FALSE") +
            "\nRestore Hotspare on Insertion                 : " + yesNo(p.restoreHotSpareOnInsertion, "YES", "NO") +
            "\nExpose Enclosure Devices                      : " + yesNo(p.exposeEnclosureDevices, "YES", "NO") +
            "\n\n";
    return text;
}

// The battery section of a battery of type 1 to 4 (named by the type table).
std::string batterySection(const emu::Battery& b) {
    static const char* const kTypes[] = {"No Battery", "Varko", "BBU", "ZCR Legacy", "Orvel3"};
    // The row only covers types 1 to 4. Other types would need the fallback names the knob cases
    // check.
    EXPECT_TRUE(b.present && b.type >= 1 && b.type <= 4) << "a battery this row does not show";
    const uint32_t s = b.statusFlags;
    // The status flags map as 0x02 voltage, 0x04 temperature and 0x20, 0x40, 0x80, 0x100 the
    // learn-cycle fields. 0x01 and 0x08 to 0x10 are not shown.
    return std::string("BBU Properties\n--------------") +
           "\nBBU Battery Type:                             " + kTypes[b.type % 5] +
           "\nBBU Voltage:                                  " + std::to_string(b.voltageMv) + " mV" +
           "\nBBU Current:                                  " + std::to_string(b.currentMa) + " mA" +
           "\nBBU Temperature:                              " + std::to_string(b.temperature) + " C" +
           "\nVARKO Relative State Of Charge:               " + std::to_string(b.chargePercent) + " " +
           "\nVARKO Charging Current:                       " + std::to_string(b.chargingCurrentMa) + " mA" +
           "\nVARKO Absolute State Of Charge:               " + std::to_string(b.absoluteChargePercent) + "\n\n" +
           "BBU Firmware Status\n-------------------" +
           "\nvoltageLow:                                   " + printed("%-10s", yesNo(s & 0x02, "Low", "OK")) +
           "\ntemperatureHigh                               " + printed("%-10s", yesNo(s & 0x04, "High", "OK")) +
           "\nlearnCycleRequested:                          " + printed("%-10s", yesNo(s & 0x20, "Yes", "No")) +
           "\nlearnCycleActive:                             " + printed("%-10s", yesNo(s & 0x40, "Yes", "No")) +
           "\nlearnCycleFailed                              " + printed("%-10s", yesNo(s & 0x80, "Failed", "OK")) +
           "\nlearnCycleTimeout:                            " + printed("%-10s", yesNo(s & 0x100, "Yes", "No")) +
           "\n\n";
}

// An event's time: a date from 2000-01-01, or days, hours and minutes since the boot.
std::string eventTime(uint32_t t) {
    // With a top byte of 0xFF, the low 24 bits are seconds since boot: 0xFF000E10 holds 3600 and
    // shows "0:1:0 ".
    if (t >> 24 == 0xFF) {
        const uint32_t since = t & 0xFFFFFF;
        return std::to_string(since / 86400) + ":" + std::to_string(since / 3600 % 24) + ":" +
               std::to_string(since / 60 % 60) + " ";
    }
    // 946684800 is 2000-01-01 00:00:00 UTC in Unix time, and tm_year − 100 gives two-digit years
    // from 2000.
    const time_t at = static_cast<time_t>(946684800) + t;
    struct tm d;
    gmtime_r(&at, &d);
    char text[64];
    snprintf(text, sizeof text, "%02d-%02d-%02d,%02d:%02d:%02d ", d.tm_year - 100, d.tm_mon + 1, d.tm_mday, d.tm_hour,
             d.tm_min, d.tm_sec);
    return text;
}

std::string eventSection(const emu::Controller& c) {
    const emu::EventLog& log = c.eventLog;
    std::string text =
        "                            NVRAM Event History\n                           ===================\n\n"
        "EVENT SEQUENCE INFORMATION\n--------------------------";
    const std::pair<const char*, uint32_t> marks[] = {{"Sequence # of newest event in the log", log.newest},
                                                      {"Sequence # of oldest event in the log", log.oldest},
                                                      {"Sequence # of last log clear", log.clear},
                                                      {"Sequence # of last clean shutdown", log.shutdown},
                                                      {"Sequence # of this session boot", log.boot}};
    for (const auto& m : marks)
        text += "\n" + printed("%-40s", m.first) + " : " + std::to_string(m.second);
    text += "\nEVENT DETAILS\n------------\n";
    static const char* const kClasses[] = {"DEBUG", "BG Work", "Info", "WARNING", "CRITICAL", "FATAL", "DEAD"};
    for (const emu::Event& e : c.events) {
        // Stored events outside the oldest-to-newest range are not listed.
        if (e.sequence < log.oldest || e.sequence > log.newest)
            continue;
        EXPECT_NE(1u, e.argType) << "sense data this row does not show";
        // The class is read as a signed byte and shifted by 2 into the table. So 0 is Info, 2 is
        // CRITICAL and 0xFF, which is −1, is BG Work.
        const int cls = static_cast<int8_t>(e.eventClass & 0xFF);
        EXPECT_TRUE(cls >= -2 && cls <= 4) << cls;
        text += std::to_string(e.sequence) + ": " + eventTime(e.time) + kClasses[(cls + 2) % 7] + ":" + e.description +
                "\n";
    }
    return text;
}

// Blocks are 512 bytes, so 2097152 blocks make 1024 MB.
std::string mb(uint64_t blocks) { return std::to_string(blocks / 2 / 1024) + " MB"; }

// The Device Information section: a block per SAS disk, then the enclosure's, each closed by two
// line ends (512-byte sectors).
std::string deviceSection(const emu::Controller& c) {
    std::string text =
        "\n                              Device Information\n                              ==================\n";
    for (const emu::Drive& d : c.drives) {
        EXPECT_TRUE(d.interface == "SAS" && d.scsiType == 0 && d.paths == 1 && d.sectorSize == 512)
            << "a drive this row does not show";
        // Only "online" is spelled the way the report prints it. Any other state gives text that
        // will not match.
        const std::string state = d.state == "online" ? "Online" : "(state " + d.state + ")";
        size_t index = 0;
        // The enclosure index is the enclosure's position in the list, or the list's size when
        // none matches.
        while (index < c.enclosures.size() && c.enclosures[index].deviceId != d.enclosureId)
            ++index;
        text += "\nDevice Name:       " + printed("%-25s", pad(d.vendor, 8)) +
                "Product Id:          " + pad(d.model, 16) +
                "\nRev:               " + printed("%-25s", pad(d.firmware, 4)) +
                "Vendor Specific:     " + pad(d.serial, 8) + std::string(12, ' ') +
                "\nDevice Type:       " + printed("%-25s", "DISK") +
                "Device ID:           " + std::to_string(d.deviceId) + " " +
                printed("\nSAS Address 0:     0x%-23llx", d.sasAddress) + "SAS Address 1:       0x0" +
                printed("\nMedia Error:       %-25lld", d.mediaErrors) +
                printed("Other Error:         %lld", d.otherErrors) +
                printed("\nPredictiveFail:    %-25lld", d.predictiveFailures) + "Firmware State:      " + state +
                "\nSpeed:             " + printed("%-25s", "6.0Gb/s") + "DDF State:           SAS" +
                printed("\n%-19s", "Primary Defect:") + printed("%-25lld", d.primaryDefects) +
                printed("%-21s", "Grown Defect:") + printed("%-25lld", d.grownDefects) +
                "\nRaw size:          " + printed("%-25s", mb(d.rawBlocks)) +
                "Non-coerced size:    " + mb(emu::nonCoercedBlocks(d)) +
                "\nCoerced size:      " + printed("%-25s", mb(emu::coercedBlocks(d))) +
                "Enclosure index:     " + std::to_string(index) + " " +
                printed("\nPath Count:        %-25lld", d.paths) + "Slot Number          " + std::to_string(d.slot) +
                " " + "\n\n";
    }
    // Each enclosure's index is its position in the list, taken as a pointer difference from the
    // start of the list.
    for (const emu::Enclosure& e : c.enclosures)
        text += "\nDevice Name:       " + printed("%-25s", pad(e.vendor, 8)) +
                "Product Id:          " + pad(e.product, 16) +
                "\nRev:               " + printed("%-25s", pad(e.revision, 4)) +
                "Vendor Specific:     " + pad(e.serial, 20) + printed("\nDevice ID:         %-25lld", e.deviceId) +
                "Sequence Number:     0\n" + printed("Enclosure's ID:    %-25lld", e.deviceId) +
                "Enclosure index:     " + std::to_string(&e - c.enclosures.data()) +
                "\nDevice Type:       " + printed("%-25s", "SES ENCLOSURE") + "Path Count:          1\n" +
                printed("\nSAS Address 0:     0x%-23llx", 0) + "SAS Address 1:       0x0" + "\n\n";
    return text;
}

// The logical-drive section of RAID 1 drives of one span, each unchanged since it was made.
std::string logicalDriveSection(const emu::Controller& c) {
    std::string text = "\n\n# of Logical Drives :" + std::to_string(c.config.logicalDrives.size()) + " \n";
    for (size_t i = 0; i < c.config.logicalDrives.size(); ++i) {
        const emu::LogicalDrive& l = c.config.logicalDrives[i];
        EXPECT_TRUE(l.raidLevel == 1 && l.spans.size() == 1 && l.defaultCachePolicy == 0x65 &&
                    l.currentCachePolicy == 0x65 && l.accessPolicy == 0 && l.diskCachePolicy == 0 && l.consistent &&
                    !l.bgiDisabled && l.state == "optimal")
            << "a logical drive this row does not show";
        const emu::LdSpan& span = l.spans.at(0);
        std::vector<uint32_t> members;
        // The members come from the array that the single span names. When no array matches, the
        // list is empty and the count shows 0.
        for (const emu::ConfigArray& a : c.config.arrays)
            if (a.ref == span.array)
                members = a.drives;
        text += "\nLogical Drive# " + std::to_string(i) +
                " \n================" + "\n        Target ID            : " + std::to_string(l.targetId) + " " +
                "\n        Sequence Number      : " + std::to_string(l.sequence) + " " +
                "\n        Size                 : " + mb(span.blocks) + "\n\nDetail Logical Drive Information" +
                "\n--------------------------------\n" +
                "\nTarget ID                      : " + std::to_string(l.targetId) + " " +
                "\nSequence Number                : " + std::to_string(l.sequence & 0xFF) + " " +
                "\nLogical Drive name             : " + l.name +
                "\nTotal Redundant space(MB)       : " + std::to_string(span.blocks / 2 / 1024) + "\n" +
                "\nDefault Read Policy            : Read Ahead" + "\nDefault Write Policy           : WriteBack " +
                "\nDefault Cache Policy           : Cached IO" + "\nCurrent Read Policy            : Read Ahead" +
                "\nCurrent Write Policy           : Write Back" + "\nCurrent Cache Policy           : Cached IO" +
                "\nPD Cache Policy                : UNCHANGED" + "\nAccess Policy                  : Read/Write" +
                "\nBackground Initialization      : Enabled" + "\nPrimary RAID Level             : 1" +
                "\nRAID Level Qualifier           : 0" + "\nSecondary RAID Level           : 0" +
                "\nStrip Size per DDF            : " + std::to_string(l.stripSizeExp) + " (" +
                std::to_string((1u << l.stripSizeExp) / 2) + "K)" +
                "\n# of drivers per span          : " + std::to_string(members.size()) +
                "\n# of spans                     : 1" + "\nInit Progress State            : No init in progress" +
                "\nState                          : OPTIMAL" + "\nConsistentcy                   : Consistent" +
                "\nSpan# 0                        :" + "\n Start Block     : " +
                std::to_string(span.startBlock / 2 / 1024) + "MB" +
                "\n # blocks        : " + std::to_string(span.blocks / 2 / 1024) + "MB" +
                "\n Array Index     : " + std::to_string(span.array) +
                "\n\nTotal size of the logical drive: " + std::to_string(span.blocks / 2 / 1024) + "MB" +
                "\nLogical Drive owner's Device ID: 0\n" +
                "Number of Physical Devices  : " + std::to_string(members.size()) + " \n";
        // Members 0, 16 and 32 start without a line end, and every other member starts on a new
        // line.
        for (size_t m = 0; m < members.size(); ++m)
            text += std::string(m % 16 ? "\n" : "") + "Device IDs:     " + std::to_string(members[m]) + " ";
        text += "\n\n";
    }
    return text;
}

// The whole report of every controller whose terminal log cannot be read: every section from the
// state, the error in the log's place, the closing date line, and the next controller's report
// after it; the run ends with the refused read, described. The date lines are the wall clock's
// and are matched by their form. One row has neither drives nor logical drives, one a RAID 1 on
// two SAS disks in an enclosure, one two controllers without drives.
class AdpAlILogWhole : public ::testing::TestWithParam<const char*> {};

TEST_P(AdpAlILogWhole, ReportWithAFailedTermLogRead) {
    // Only the RAID 1 row's command has --lds. Both other rows are tagged "empty".
    const bool raid1 = std::string(GetParam()).find("--lds") != std::string::npos;
    EmuHost h(std::string("alilog-whole-") + (raid1 ? "raid1" : "empty"));
    h.emu(words(GetParam()));
    if (!raid1) {
        emu::Host host = clitest::loadState(h);
        for (emu::Controller& c : host.controllers)
            c.enclosures.clear();
        clitest::saveState(h, host);
    }
    // A count of −1 refuses every terminal-log read, on each controller.
    h.emu(words("fault status --opcode 0x01090200 --status 3 --count -1"));
    const emu::Host state = clitest::loadState(h);

    clitest::Result r = h.cli(words("-AdpAlILog -aALL"));
    EXPECT_EQ(3, r.exitCode);

    const std::string dateLabel = "Date/Time:          ";
    const std::string wallClock = dateLabel + "(wall clock)\n";
    // A /proc/meminfo line as the kernel writes it; the report reads 15 bytes from its 11th.
    const std::string memLine = printed("MemTotal:       %8lld kB\n", state.facts.memTotalKb);
    // For 16384000 kB the line reads "MemTotal:       16384000 kB". Its 15 bytes from offset 10
    // are "      16384000 ", which shows as "16384000 " once the leading blanks are dropped.
    const std::string memory = memLine.substr(10, 15).substr(memLine.substr(10, 15).find_first_not_of(' '));
    std::string expected;
    for (size_t i = 0; i < state.controllers.size(); ++i) {
        const emu::Controller& c = state.controllers[i];
        const std::string number = std::to_string(i);
        expected +=
            "\n      SAS RAID Management Tool Command Line Utilities \n     ==================================================="
            "\n\nAdapter #" +
            number + "\n\n" + wallClock + "Operating System:   Linux version " + state.kernelRelease + " \n" +
            "Physical Memory:    " + memory + "\n" + "Operating Version:  Linux version " + state.kernelRelease +
            " \n" + "Driver Name:        norvraid_sas\nDriver Version:     " + state.driver.version + "\n" +
            "Processor:          " + state.facts.cpuModel + "\n\n\n" + controllerSection(c) +
            batterySection(c.battery) + deviceSection(c) + "\n" + logicalDriveSection(c) + "\n" + eventSection(c) +
            "\n\n                              Online History\n                            ===============\n\n\n\n" +
            "Firmware Term Log Information on controller " + number + ":\n\nError reading firmware term log data.\n" +
            "\n\n" + wallClock + "\n\n";
    }
    expected += clitest::refusalEnd(3);

    // The output with every date line swapped for the placeholder, so it can be compared with the
    // expected text.
    std::string shown;
    // The wall-clock date: "Sun Dec 13 04:05:06 AM" (A upper case, a lower case, # digit, ? blank or digit,
    // P "A" or "P").
    const auto isWallClockDate = [&](const std::string& line) {
        // The shape ends in a line end, so each line from splitLines must carry its own.
        const std::string shape = dateLabel + "Aaa Aaa ?# ##:##:## PM\n";
        if (line.size() != shape.size())
            return false;
        for (size_t i = 0; i < line.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(line[i]);
            const bool ok = i < dateLabel.size() ? c == static_cast<unsigned char>(shape[i])
                            : shape[i] == 'A'    ? isupper(c) != 0
                            : shape[i] == 'a'    ? islower(c) != 0
                            : shape[i] == '#'    ? isdigit(c) != 0
                            : shape[i] == '?'    ? (c == ' ' || isdigit(c))
                            : shape[i] == 'P'    ? (c == 'A' || c == 'P')
                                                 : c == static_cast<unsigned char>(shape[i]);
            if (!ok)
                return false;
        }
        return true;
    };
    size_t dates = 0;
    for (const std::string& line : clitest::splitLines(clitest::afterCommandLine(r))) {
        if (line.compare(0, dateLabel.size(), dateLabel) == 0) {
            EXPECT_TRUE(isWallClockDate(line)) << line;
            shown += wallClock;
            ++dates;
        } else {
            shown += line;
        }
    }
    // Each controller's report has one opening date line and one closing date line.
    EXPECT_EQ(2 * state.controllers.size(), dates);
    EXPECT_EQ("", clitest::wholeBlockDifference(shown, {expected}));
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, AdpAlILogWhole,
    ::testing::Values("create --drives 0", "create --drives 2 --lds 1:2", "create --controllers 2 --drives 0,0"),
    [](const ::testing::TestParamInfo<const char*>& info) {
        // The names follow the order of the values above.
        return std::string(info.index == 0 ? "NoDrives" : info.index == 1 ? "Raid1" : "TwoControllers");
    });

// The report's facts are the host's own: both date lines tell the host's clock (the virtual one,
// as everything else on the host), and the firmware's terminal log tells the cache memory the
// controller information gives.
TEST(AdpAlILog, DateAndMemoryAreTheHostsOwn) {
    // With the zone set to UTC, local formatting matches the gmtime_r result below.
    clitest::ZoneScope utc("UTC");
    EmuHost h("alilog-facts");
    h.emu(words("create --drives 4"));
    h.emu(words("clock advance 50000"));
    const emu::Host host = clitest::loadState(h);
    // The host's clock is its boot epoch plus its seconds, 50000 of which were just added.
    const time_t now = static_cast<time_t>(host.clock.bootEpoch + host.clock.seconds);
    struct tm parts;
    gmtime_r(&now, &parts);
    // Hours 13 to 23 drop 12 and take PM, hour 0 shows as 12, and hours 1 to 12 keep their value
    // and take AM.
    const char* suffix = parts.tm_hour > 12 ? "PM" : "AM";
    parts.tm_hour = parts.tm_hour > 12 ? parts.tm_hour - 12 : parts.tm_hour == 0 ? 12 : parts.tm_hour;
    char stamp[64];
    asctime_r(&parts, stamp);
    // The first 19 characters of asctime are the day, month, date and time, such as "Sun Dec 13
    // 04:05:06".
    const std::string line = "Date/Time:          " + std::string(stamp, 19) + " " + suffix + "\n";

    const clitest::Result r = h.cli(words("-AdpAlILog -a0"));
    EXPECT_EQ(0, r.exitCode);
    EXPECT_EQ(2u, countOf(r.out, line)) << line << "---\n" << r.out;
    const std::string memory = "Memory: " + std::to_string(host.controllers[0].limits.cacheMemoryMb) + "MB\n";
    EXPECT_NE(0u, countOf(r.out, memory)) << r.out;
    // Every "BoardRev: 03  Memory: " line in the terminal log must carry the cache size that the
    // controller information gives.
    EXPECT_EQ(countOf(r.out, "BoardRev: 03  Memory: "), countOf(r.out, "BoardRev: 03  " + memory)) << r.out;
}

} // namespace
