// The pure pieces of the event-log, drive-statistics and performance-monitor commands: the
// firmware-time conversion (in UTC and in daylight-saving zones), the longest-command date text,
// response times without a time-stamp frequency, and the performance report's bounded walks.

#include "CpMgmt/CmdPro/pd/DpmStatCp.h"
#include "core/FirmwareTime.h"
#include "CpMgmt/CmdPro/adapter/PerfMonCp.h"
#include "controller/LeBytes.h"
#include "core/FileIO.h"
#include "support/CliRun.h"
#include "support/ZoneScope.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string>
#include <time.h>
#include <vector>

namespace {

// Zones given by rule, so that no zone database is needed: central Europe (summer time from
// March to October) and eastern Australia (summer time over the new year).
const char* const kUtc = "UTC0";
const char* const kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";
const char* const kSydney = "AEST-10AEDT,M10.1.0,M4.1.0/3";

struct TimeRow {
    const char* zone;
    uint32_t seconds;
    const char* text;
};

void PrintTo(const TimeRow& r, std::ostream* os) { *os << r.zone << " " << r.seconds; }

class FirmwareTimeText : public ::testing::TestWithParam<TimeRow> {};

// Firmware times count wall-clock seconds from the start of 2000: every zone shows the same date.
TEST_P(FirmwareTimeText, IsTheWallClockDate) {
    clitest::ZoneScope zone(GetParam().zone);
    char text[64] = "";
    ASSERT_TRUE(formatFirmwareTime(GetParam().seconds, text, sizeof text));
    EXPECT_EQ(GetParam().text, std::string(text));
}

const TimeRow kTimes[] = {
    {kUtc, 0, "Sat Jan  1 00:00:00 2000\n"},
    {kUtc, 59 * 86400, "Tue Feb 29 00:00:00 2000\n"},
    {kUtc, 836222400, "Wed Jul  1 12:00:00 2026\n"},
    // After 2038: time_t is 64 bits wide.
    {kUtc, 0x7FFFFFFF, "Thu Jan 19 03:14:07 2068\n"},
    {kUtc, 0xFEFFFFFF, "Thu Jul 28 02:07:59 2135\n"},
    {kBerlin, 821781000, "Thu Jan 15 08:30:00 2026\n"},
    // Summer time: the instant comes out an hour late and is corrected once.
    {kBerlin, 836222400, "Wed Jul  1 12:00:00 2026\n"},
    {kBerlin, 0xFEFFFFFF, "Thu Jul 28 02:07:59 2135\n"},
    // Sydney keeps summer time at the start of 2000 itself.
    {kSydney, 0, "Sat Jan  1 00:00:00 2000\n"},
    {kSydney, 836222400, "Wed Jul  1 12:00:00 2026\n"},
};
INSTANTIATE_TEST_SUITE_P(Zones, FirmwareTimeText, ::testing::ValuesIn(kTimes));

TEST(FirmwareTime, DaylightSavingOffsetIsAnHourInZonesThatHaveIt) {
    {
        clitest::ZoneScope zone(kBerlin);
        EXPECT_EQ(3600, getDstOffset());
    }
    {
        clitest::ZoneScope zone(kSydney);
        EXPECT_EQ(3600, getDstOffset());
    }
}

struct DpmTimeRow {
    uint32_t seconds;
    const char* text;
};

TEST(DpmTime, DateTextCountsLeapYears) {
    const DpmTimeRow rows[] = {
        {0, "00-01-01,00:00:00 "},
        {59 * 86400, "00-02-29,00:00:00 "},
        {365 * 86400 + 3661, "00-12-31,01:01:01 "},
        {366 * 86400, "01-01-01,00:00:00 "},
        {836222400, "26-07-01,12:00:00 "},
        // Counted from the last boot: days, hours and minutes.
        {0xFF000000u + 90061, "1:1:1 "},
    };
    for (const DpmTimeRow& r : rows) {
        char text[32] = "";
        formatDpmTime(r.seconds, text, sizeof text);
        EXPECT_EQ(r.text, std::string(text)) << r.seconds;
    }
}

TEST(DpmTime, ResponseTimeWithoutAFrequencyIsZero) {
    EXPECT_EQ(0.0, dpmMilliseconds(2500, 0));
    EXPECT_EQ(2.5, dpmMilliseconds(2500, 1000000));
}

// The report of BUFFER as the file receives it.
std::string reportOf(const std::vector<uint8_t>& buffer) {
    const std::string dir = clitest::makeTempDir("perfreport");
    const std::string path = dir + "/perf.csv";
    FileIO* io = FileIO::getInstance();
    FileHandle* file = io->open(path.c_str(), "a+");
    EXPECT_NE(nullptr, file);
    if (!file)
        return "";
    EXPECT_EQ(0, writePerfMonReport(buffer.data(), file, static_cast<uint32_t>(buffer.size())));
    io->close(file);
    return clitest::readFile(path);
}

size_t countOf(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(PerfMonReport, AZeroBufferHasNothingToReport) {
    EXPECT_EQ("CACHE METRICS,None to Report\nLD OVERALL METRICS,None to Report\n\n\n\n",
              reportOf(std::vector<uint8_t>(48 + 224, 0)));
}

// Counts and offsets the buffer claims never take the walk past its end: one logical drive's
// buffer (272 bytes) holds two cache entries and one logical-drive entry at most.
TEST(PerfMonReport, ClaimedEntriesBeyondTheBufferAreNotWalked) {
    std::vector<uint8_t> buffer(48 + 224, 0);
    putU32(buffer.data(), 0x04, 60);       // cache period
    putU16(buffer.data(), 0x24, 0xFFFF);   // SSD-cache targets claimed
    putU16(buffer.data(), 0x26, 0xFFFF);   // cache entries claimed
    putU32(buffer.data(), 0x00, 40 + 104); // logical-drive section
    putU32(buffer.data(), 40 + 104, 120 * 1000);
    putU32(buffer.data(), 40 + 104 + 4, 60);
    const std::string report = reportOf(buffer);
    EXPECT_EQ(3u, countOf(report, ",Target LD,")) << report;
    EXPECT_EQ(0u, countOf(report, ",Target ID,")) << report;
    EXPECT_EQ(1u, countOf(report, "LD OVERALL METRICS\n")) << report;

    // A section offset past the buffer reports no logical drive.
    putU32(buffer.data(), 0x00, 0xFFFFFFF0);
    EXPECT_EQ(1u, countOf(reportOf(buffer), "LD OVERALL METRICS,None to Report\n"));
}

} // namespace
