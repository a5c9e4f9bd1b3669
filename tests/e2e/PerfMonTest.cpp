// -Perfmon end to end: the start and stop requests with their mailboxes, the results report
// appended to its file with the emulated monitor's values, a stopped monitor, and a controller
// that does not offer the monitor.
#include "support/CliRun.h"
#include "support/EmuState.h"
#include "support/FaultedRun.h"
#include "support/HostTemplate.h"
#include "support/RowName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::exitLine;
using clitest::kBlankedLine;
using clitest::words;

std::string row(const std::string& label, const std::vector<uint32_t>& v, size_t from, size_t count) {
    std::string out = label;
    for (size_t i = from; i < from + count; ++i)
        out += "," + std::to_string(v[i]);
    return out + "\n";
}

// The report the monitor's state gives after PERIOD seconds.
std::string reportOf(const emu::Controller& c, uint32_t period) {
    // Builds the expected file text from the emulated monitor's stored values, so the test
    // compares against the state rather than against fixed numbers.
    const emu::PerfMonitor& m = c.perfMonitor;
    std::vector<uint32_t> lds, caches;
    // Drives flagged sscd go to the caching list and every other drive goes to the plain list.
    // Each list keeps the configuration's order, which is the order the report's sections use.
    for (const emu::LogicalDrive& l : c.config.logicalDrives)
        (l.sscd ? caches : lds).push_back(l.targetId);
    const std::string p = std::to_string(period);
    std::string out = "CACHE METRICS\n,Collection Period (sec)," + p + "\n,Avg Dirty Cache (pct cache size)," +
                      std::to_string(m.dirtyCachePct) + "\n,Avg Cache Used (pct cache size)," +
                      std::to_string(m.cacheUsedPct) + "\n,Read Ahead Cache (MB)," +
                      std::to_string(m.readAheadCacheMb) + "\n,Unused Read Ahead Cache (MB)," +
                      std::to_string(m.unusedReadAheadCacheMb) + "\n,Read Ahead SSC (MB)," +
                      std::to_string(m.readAheadSscMb) + "\n,Unused Read Ahead SSC (MB)," +
                      std::to_string(m.unusedReadAheadSscMb) + "\n,Flush Block Time (ms)," +
                      std::to_string(m.flushBlockMs) + "\n";
    // Every plain logical drive repeats the same controller-wide cacheCounts. Slices 0-5, 6-11,
    // 12-17 and 18-23 give the four histogram rows, so cacheCounts must hold at least 24 values.
    for (uint32_t t : lds)
        out += ",Target LD," + std::to_string(t) +
               "\n,,,Histogram,Size\n,,,Range,<=512Bytes,<=4KB,<=16KB,<=64KB,<=256KB,>256KB\n" +
               row(",,,Cache Read Count", m.cacheCounts, 0, 6) + row(",,,Cache Write Count", m.cacheCounts, 6, 6) +
               row(",,,SSC Read Count", m.cacheCounts, 12, 6) + row(",,,SSC Write Count", m.cacheCounts, 18, 6);
    // The header ends in ",,,", so the loop's " ,value" pieces continue that line directly.
    const std::string range =
        ",,,Range,No accesses,<=100,<=500,<=1K,<=5K,<=10K,<=50K,<=100K, <=500K, <=1M, >1Million\n,,,";
    // sscCounts holds six scalars, then 11 read buckets (6-16), then 11 write buckets (17-27), one
    // per range column. It needs at least 28 values.
    for (uint32_t t : caches) {
        const std::vector<uint32_t>& s = m.sscCounts;
        out += ",Target ID," + std::to_string(t) + "\n,Number of SSC windows currently allocated for LD," +
               std::to_string(s[0]) + "\n,Number of new SSCD windows allocated for LD in this collection period," +
               std::to_string(s[1]) + "\n,Number of cache lines in use," + std::to_string(s[2]) +
               "\n, Number of windows with numCacheLines in use," + std::to_string(s[3]) + "\n, Number of reads," +
               std::to_string(s[4]) + "\n, Number of writes," + std::to_string(s[5]) + "\n,,,Histogram,Read Access\n" +
               range;
        for (size_t i = 6; i < 17; ++i)
            out += " ," + std::to_string(s[i]);
        out += "\n,,,Histogram,Write Access\n" + range;
        for (size_t i = 17; i < 28; ++i)
            out += " ," + std::to_string(s[i]);
        out += "\n";
    }
    out += "LD OVERALL METRICS\n,Collection Period (sec)," + p + "\n";
    for (uint32_t t : lds) {
        // Each row joins 6 size buckets and 7 randomness buckets into 13 values, matching the 13
        // range columns. Reads take ldCounts 0-5 and 12-18, and writes take 6-11 and 19-25, so
        // ldCounts needs at least 26 values.
        std::vector<uint32_t> read(m.ldCounts.begin(), m.ldCounts.begin() + 6);
        read.insert(read.end(), m.ldCounts.begin() + 12, m.ldCounts.begin() + 19);
        std::vector<uint32_t> write(m.ldCounts.begin() + 6, m.ldCounts.begin() + 12);
        write.insert(write.end(), m.ldCounts.begin() + 19, m.ldCounts.begin() + 26);
        out +=
            ",Target LD," + std::to_string(t) + "\n,,,Idle Time (sec)," + std::to_string(m.idleSeconds) +
            "\n,,,Read MB," + std::to_string(m.mbRead) + "\n,,,Write MB," + std::to_string(m.mbWritten) +
            "\n,,,Histogram,Size,,,,,,Randomness\n"
            ",,,Range,<=512Bytes,<=4KB,<=16KB,<=64KB,<=256KB,>256KB,Sequential,<=64K,<=512K,<=16M,<=256MB,<=1GB,>1GB\n" +
            row(",,,Read Count", read, 0, 13) + row(",,,Write Count", write, 0, 13);
    }
    // The three trailing newlines separate reports, because each run appends its report straight
    // after the previous one.
    return out + "\n\n\n";
}

// Returns the mailbox of the one journaled request with this opcode. If none was sent, it returns
// an empty string, so the comparison fails instead of reading past an empty vector.
std::string controlMailbox(const EmuHost& h) {
    const std::vector<std::string> sent = clitest::journalLinesOf(h, "0x01170100");
    EXPECT_EQ(1u, sent.size());
    return sent.empty() ? "" : clitest::mailboxOf(sent.back());
}

// The lines of a row run one after the other on one host: the stop follows a start.
struct ControlLine {
    // The command line run for this step.
    const char* line;
    // The mailbox bytes, as hex, that the step's request must carry.
    const char* mailbox;
};
struct ControlRow {
    const char* name;
    std::vector<ControlLine> lines;
};

// Lets gtest print a row by its name.
std::ostream& operator<<(std::ostream& o, const ControlRow& r) { return o << r.name; }

class PerfMonControl : public testing::TestWithParam<ControlRow> {};

TEST_P(PerfMonControl, SendsTheIntervalInTheMailbox) {
    EmuHost h(std::string("perfmon-control-") + GetParam().name);
    clitest::makeHostState(h, "", [](emu::Host&) {});
    for (const ControlLine& r : GetParam().lines) {
        // Clearing the journal before each line means controlMailbox sees only that line's
        // request, even on a row's second step.
        h.emu(words("journal clear"));
        const clitest::Result run = h.cli(words(r.line));
        EXPECT_EQ(kBlankedLine + exitLine(0), run.out) << r.line;
        EXPECT_EQ(r.mailbox, controlMailbox(h)) << r.line;
    }
}

// The third row runs start and then stop on the same host, so the stop is sent to a started
// monitor.
INSTANTIATE_TEST_SUITE_P(PerfMon, PerfMonControl,
                         testing::Values(ControlRow{"start", {{"-Perfmon -start -a0", "050000000000000000000000"}}},
                                         ControlRow{"start-60",
                                                    {{"-Perfmon -start -interval 60 -a0", "3c0000000000000000000000"}}},
                                         ControlRow{"start-1440-and-stop",
                                                    {{"-Perfmon -start -interval 1440 -a0", "a00500000000000000000000"},
                                                     {"-Perfmon -stop -a0", "000000000000000000000000"}}}),
                         clitest::rowNameOf<ControlRow>);

// 65537 would start the monitor with an interval of 1.
TEST(PerfMon, AnIntervalBeyondSixteenBitsIsRefused) {
    EmuHost h("perfmon-control-refused");
    clitest::makeHostState(h, "", [](emu::Host&) {});
    // The state file is read before the run so the test can show the refused run changed nothing.
    const std::string before = clitest::readFile(h.stateFile());
    h.emu(words("journal clear"));
    const clitest::Result refused = h.cli(words("-Perfmon -start -interval 65537 -a0"));
    EXPECT_EQ(1, refused.exitCode);
    EXPECT_NE(std::string::npos, refused.out.find("Failed to parse command. Use -h option for usage.\n"));
    // Counting this opcode shows the refusal happens before any start request reaches the
    // controller.
    EXPECT_EQ(0u, clitest::journalCount(h, 0x01170100));
    EXPECT_EQ(before, clitest::readFile(h.stateFile()));
}

TEST(PerfMon, EachGetResultsAppendsAReportOfTheCollectedMetrics) {
    EmuHost h("perfmon-results");
    // The ASSERT below confirms that this creation yields three logical drives. One of them is a
    // caching drive, so it appears in the SSC section rather than the plain sections.
    clitest::makeHostState(h, "create --drives 8 --lds 1:2,5:3 --sscd 0:1:0", [](emu::Host&) {});
    EXPECT_EQ(0, h.cli(words("-Perfmon -start -interval 10 -a0")).exitCode);
    // The first report covers 120 seconds. After another 60 seconds the second report gives 180,
    // not 60, so the period runs from the start and is not reset by a getresults.
    h.emu(words("clock advance 120"));
    clitest::Result r = h.cli(words("-Perfmon -getresults -f perf.csv -a0"));
    EXPECT_EQ(kBlankedLine + exitLine(0), r.out);
    h.emu(words("clock advance 60"));
    // Clearing the journal here leaves only the second getresults's request for the length check
    // below.
    h.emu(words("journal clear"));
    r = h.cli(words("-Perfmon -getresults -f perf.csv -a0"));
    EXPECT_EQ(0, r.exitCode);
    // Both expected reports use the values loaded after the second run. The comparison therefore
    // holds only while those values are the same at both reads.
    const emu::Controller c = clitest::loadState(h).controllers[0];
    ASSERT_EQ(3u, c.config.logicalDrives.size());
    EXPECT_EQ(reportOf(c, 120) + reportOf(c, 180), clitest::readFile(h.dir() + "/perf.csv"));
    // The results buffer is sized for two logical drives and one SSD caching drive.
    const std::vector<std::string> sent = clitest::journalLinesOf(h, "0x01170200");
    ASSERT_EQ(1u, sent.size());
    // The spaces around 612 keep the search from matching a longer number that contains it.
    EXPECT_NE(std::string::npos, sent[0].find(" length 612 ")) << sent[0];
}

// Results the firmware refuses to give add nothing to the file (a report from a zeroed buffer would
// say there is nothing to report), and the run names the failure and ends with its status.
TEST(PerfMon, RefusedResultsAddNothingToTheFile) {
    EmuHost h("perfmon-results-refused");
    clitest::makeHostState(h, "create --drives 8 --lds 1:2,5:3", [](emu::Host&) {});
    EXPECT_EQ(0, h.cli(words("-Perfmon -start -interval 10 -a0")).exitCode);
    h.emu(words("clock advance 120"));
    // Seeding the file with known text lets the test check that nothing was appended.
    clitest::writeFile(h.dir() + "/perf.csv", "earlier report\n");
    // The fault applies once, with status 0x0c, which is the 12 that refusalEnd is given below.
    h.emu(words("fault status --opcode 0x01170200 --status 0x0c --count 1"));
    const clitest::Result r = h.cli(words("-Perfmon -getresults -f perf.csv -a0"));
    EXPECT_EQ(kBlankedLine + "Adapter #0: Failed to Perform PerfMonCp Operation.\n" + clitest::refusalEnd(12), r.out);
    EXPECT_EQ("earlier report\n", clitest::readFile(h.dir() + "/perf.csv"));
}

TEST(PerfMon, StoppedMonitorHasNothingToReport) {
    EmuHost h("perfmon-stopped");
    // No start is sent, so the monitor is stopped when the results are asked for.
    clitest::makeHostState(h, "create --drives 4 --lds 1:2", [](emu::Host&) {});
    const clitest::Result r = h.cli(words("-Perfmon -getresults -f perf.csv -a0"));
    EXPECT_EQ(kBlankedLine + exitLine(0), r.out);
    EXPECT_EQ("CACHE METRICS,None to Report\nLD OVERALL METRICS,None to Report\n\n\n\n",
              clitest::readFile(h.dir() + "/perf.csv"));
}

TEST(PerfMon, ControllerWithoutTheMonitorIsRefusedFromItsInformation) {
    EmuHost h("perfmon-unsupported");
    // Clearing bit 0x800 of ldOps is what makes the tool answer that the monitor is not supported.
    clitest::makeHostState(h, "", [](emu::Host& host) { host.controllers[0].capabilities.ldOps &= ~0x800u; });
    // Both a start and a results request are refused the same way.
    for (const char* line : {"-Perfmon -start -a0", "-Perfmon -getresults -f perf.csv -a0"}) {
        h.emu(words("journal clear"));
        const clitest::Result r = h.cli(words(line));
        EXPECT_EQ(kBlankedLine + "Performance Monitor is not supported\n" + exitLine(1), r.out) << line;
        // Refused from the controller information read once for the run: the monitor itself is
        // never asked.
        const std::string journal = h.emu(words("journal show")).out;
        EXPECT_EQ(1u, clitest::journalCount(h, 0x01010000)) << journal;
        // The prefix "opcode 0x0117" covers the start, stop and results opcodes together.
        EXPECT_EQ(std::string::npos, journal.find("opcode 0x0117")) << journal;
        // A refused results request does not even create the file.
        EXPECT_FALSE(clitest::fileExists(h.dir() + "/perf.csv"));
    }
}

} // namespace
