// The schedule commands' front end and time rules: the conversion between local time and
// firmware seconds (in a zone without and one with daylight saving time), and the -AdpPR and
// -AdpCcSched lines as the parsers turn them into parsed objects.
#include "core/FirmwareTime.h"
#include "frontend/ParsedObjectsAdapter.h"
#include "support/ParseLine.h"
#include "support/ZoneScope.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

namespace {

// ---- firmware time

struct tm localTime(int year, int month, int day, int hour) {
    // Zeroing first leaves minutes, seconds and tm_isdst at 0, so only the four given fields are
    // set; year and month use struct tm's offsets, years since 1900 and months from 0.
    struct tm t;
    memset(&t, 0, sizeof t);
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    return t;
}

// Each test of this fixture runs once per zone string given to INSTANTIATE_TEST_SUITE_P below, and
// GetParam() returns that string.
class FirmwareTimeZones : public ::testing::TestWithParam<const char*> {};

// A start time set in winter or in summer reads back as the same date and hour.
TEST_P(FirmwareTimeZones, StartTimesReadBackAsTyped) {
    clitest::ZoneScope zone(GetParam());
    // The dates are two winter and two summer times plus the first hour of 2000, where the
    // firmware count starts; 2040 and 2041 lie past early 2038, where a signed 32-bit count of
    // seconds from 1970 ends.
    const int dates[][4] = {{2030, 1, 15, 10}, {2040, 1, 15, 10}, {2030, 7, 15, 10}, {2041, 8, 1, 23}, {2000, 1, 1, 0}};
    for (const auto& d : dates) {
        // One test loops over all five dates, so the trace names the date in any failure.
        SCOPED_TRACE(std::to_string(d[0]) + "-" + std::to_string(d[1]) + "-" + std::to_string(d[2]));
        struct tm typed = localTime(d[0], d[1], d[2], d[3]);
        // Under the C standard a positive tm_isdst states that summer time is in effect, which on
        // a winter date would otherwise move the result by the zone's saving.
        typed.tm_isdst = 1; // the parser's flag of the current time must not shift the hour
        uint32_t seconds = 0;
        // ASSERT ends the test at the first refusal, since the read-back below would otherwise
        // compare unset fields.
        ASSERT_TRUE(localToFirmwareTime(&typed, &seconds));
        struct tm back;
        memset(&back, 0, sizeof back);
        ASSERT_TRUE(firmwareTimeToLocal(seconds, &back));
        EXPECT_EQ(d[0] - 1900, back.tm_year);
        EXPECT_EQ(d[1] - 1, back.tm_mon);
        EXPECT_EQ(d[2], back.tm_mday);
        EXPECT_EQ(d[3], back.tm_hour);
        // The typed time has no minutes, so any shift smaller than an hour would show here.
        EXPECT_EQ(0, back.tm_min);
    }
}

// These are POSIX TZ strings: UTC without saving; central European time one hour east, with summer
// time from the last Sunday of March to the last Sunday of October at 03:00; and US eastern time
// five hours west, with saving from the second Sunday of March to the first Sunday of November.
INSTANTIATE_TEST_SUITE_P(Zones, FirmwareTimeZones,
                         ::testing::Values("UTC0", "CET-1CEST,M3.5.0,M10.5.0/3", "EST5EDT,M3.2.0,M11.1.0"));

TEST(FirmwareTime, SecondsCountFromTheStartOf2000LocalTime) {
    clitest::ZoneScope zone("UTC0");
    struct tm t;
    // 3600 seconds is one hour past the count's start, so it reads as 2000-01-01 01:00: tm_year
    // 100 is 2000 - 1900, and tm_mon 0 is January.
    ASSERT_TRUE(firmwareTimeToLocal(3600, &t));
    EXPECT_EQ(100, t.tm_year);
    EXPECT_EQ(0, t.tm_mon);
    EXPECT_EQ(1, t.tm_mday);
    EXPECT_EQ(1, t.tm_hour);
    struct tm jan15 = localTime(2030, 1, 15, 10);
    uint32_t seconds = 0;
    // Traced: 30 years give 10950 days, and the leap days are 2000, 2004 and so on to 2028. With
    // 14 more days that makes 10972 days, or 947980800 seconds; adding 36000 for ten o'clock gives
    // 948016800.
    ASSERT_TRUE(localToFirmwareTime(&jan15, &seconds));
    // 2000-01-01 to 2030-01-15: 30 years with 8 leap days, then 14 days, then 10 hours.
    EXPECT_EQ((30u * 365 + 8 + 14) * 86400 + 10 * 3600, seconds);
}

// 32 bits of seconds end on 2136-02-07 at 06:28:15; a later time is refused, never wrapped.
TEST(FirmwareTime, TimesPastWhat32BitsHoldAreRefused) {
    clitest::ZoneScope zone("UTC0");
    // Seeding the output with 7 makes an unwritten result visible; a refusal must leave it at 7.
    uint32_t seconds = 7;
    struct tm last = localTime(2136, 2, 7, 6);
    ASSERT_TRUE(localToFirmwareTime(&last, &seconds));
    // 0xFFFFFFFF is 4294967295, the last second that 32 bits hold; 06:00 lies 1695 seconds, 28
    // minutes and 15 seconds, before that end.
    EXPECT_EQ(0xFFFFFFFFu - 28 * 60 - 15, seconds);
    // The first whole hour past the end, the next year and year 9999 must all be refused.
    for (struct tm past : {localTime(2136, 2, 7, 7), localTime(2137, 1, 1, 0), localTime(9999, 12, 31, 23)}) {
        seconds = 7;
        // tm_year goes into the failure message to tell the three times apart.
        EXPECT_FALSE(localToFirmwareTime(&past, &seconds)) << past.tm_year;
        EXPECT_EQ(7u, seconds);
    }
    EXPECT_FALSE(localToFirmwareTime(nullptr, &seconds));
}

// ---- the parsers

using clitest::ParsedLine;

// One -AdpPR line and what its parsed object should hold.
struct PrRow {
    const char* line;
    uint16_t operation;
    uint16_t value;
    int startYear; // tm_year of the start time, 0 when none
    // Month is zero-based and day one-based, as in struct tm; they are checked only when startYear
    // is nonzero.
    int startMon, startDay, startHour;
};

// googletest finds this overload by argument-dependent lookup and prints the row's line in
// failures instead of the raw bytes of the struct.
void PrintTo(const PrRow& r, std::ostream* os) { *os << r.line; }

class AdpPrLines : public ::testing::TestWithParam<PrRow> {};

TEST_P(AdpPrLines, OneOperationAndItsValue) {
    const PrRow& r = GetParam();
    ParsedLine p;
    clitest::parseCommandLine(r.line, p.list);
    // A null result means the line gave no object of this type, so the checks below stop there.
    const AdpPrParsedObject* po = p.first<AdpPrParsedObject>();
    ASSERT_NE(nullptr, po) << r.line;
    // Every -AdpPR line carries command id 24, whatever its operation.
    EXPECT_EQ(24, po->getCommandId());
    EXPECT_EQ(r.operation, po->getOperation());
    EXPECT_EQ(r.value, po->getValue());
    // The start time is read without a null check, because lines that set no start time still give
    // a struct tm whose tm_year is 0.
    const struct tm* start = po->getStartTime();
    EXPECT_EQ(r.startYear, start->tm_year);
    if (r.startYear != 0) {
        EXPECT_EQ(r.startMon, start->tm_mon);
        EXPECT_EQ(r.startDay, start->tm_mday);
        EXPECT_EQ(r.startHour, start->tm_hour);
        EXPECT_EQ(0, start->tm_min);
    }
}

// Rows that type no number expect value 255. -Stop and -Abort give the same operation, 354, and
// the lower-case line shows that words match without regard to case. Delays of 0 and 65535 test
// both ends of 16 bits. The start rows read YYYYMMDD and then the hour: "20240229 23" gives
// tm_year 124, tm_mon 1, tm_mday 29 and tm_hour 23, and "21000229 0" gives tm_year 200 with month
// 1 and day 29 as typed.
INSTANTIATE_TEST_SUITE_P(Lines, AdpPrLines,
                         ::testing::Values(PrRow{"-AdpPR -Stop -a0", 354, 255, 0, 0, 0, 0},
                                           PrRow{"-AdpPR -Abort -a0", 354, 255, 0, 0, 0, 0},
                                           PrRow{"-AdpPR -Dsbl -a0", 356, 255, 0, 0, 0, 0},
                                           PrRow{"-adppr -enblauto -a0", 336, 255, 0, 0, 0, 0},
                                           PrRow{"-AdpPR -EnblMan -a0", 337, 255, 0, 0, 0, 0},
                                           PrRow{"-AdpPR -Start -a0", 353, 255, 0, 0, 0, 0},
                                           PrRow{"-AdpPR -Suspend -a0", 627, 255, 0, 0, 0, 0},
                                           PrRow{"-AdpPR -Resume -a0", 628, 255, 0, 0, 0, 0},
                                           PrRow{"-AdpPR -Info -aALL", 341, 255, 0, 0, 0, 0},
                                           PrRow{"-AdpPR -SSDPatrolReadEnbl -a0", 649, 255, 0, 0, 0, 0},
                                           PrRow{"-AdpPR -SSDPatrolReadDsbl -a0", 650, 255, 0, 0, 0, 0},
                                           PrRow{"-AdpPR -SetDelay 65535 -a0", 342, 65535, 0, 0, 0, 0},
                                           PrRow{"-AdpPR -SetDelay 0 -a0", 342, 0, 0, 0, 0, 0},
                                           PrRow{"-AdpPR -maxConcurrentPD 300 -a0", 343, 300, 0, 0, 0, 0},
                                           PrRow{"-AdpPR -SetStartTime 20240229 23 -a0", 519, 255, 124, 1, 29, 23},
                                           PrRow{"-AdpPR -SetStartTime 21000229 0 -a0", 519, 255, 200, 1, 29, 0}));

// One -AdpCcSched line and the sub-command, mode, delay, excluded drives and start year its object
// should hold.
struct CcRow {
    const char* line;
    int32_t subCommand;
    int32_t mode;
    // -1 when the line sets no delay, as every row without -SetDelay shows.
    int32_t delay;
    std::vector<int> excluded;
    // tm_year of the start time, 0 when none is given.
    int startYear;
};

void PrintTo(const CcRow& r, std::ostream* os) { *os << r.line; }

class AdpCcSchedLines : public ::testing::TestWithParam<CcRow> {};

TEST_P(AdpCcSchedLines, SubCommandModeDelayAndExcludedDrives) {
    const CcRow& r = GetParam();
    ParsedLine p;
    clitest::parseCommandLine(r.line, p.list);
    const AdpCCSchedParsedObject* po = p.first<AdpCCSchedParsedObject>();
    ASSERT_NE(nullptr, po) << r.line;
    EXPECT_EQ(80, po->getCommandId());
    EXPECT_EQ(r.subCommand, po->getSubCommand());
    EXPECT_EQ(r.mode, po->getMode());
    EXPECT_EQ(r.delay, po->getDelay());
    // The list is copied into a vector so that a whole mismatch prints at once. The list pointer
    // is tested on each pass, so a null list compares as empty.
    std::vector<int> excluded;
    for (unsigned i = 0; po->getExcludedLdList() && i < po->getExcludedLdList()->getCount(); ++i)
        excluded.push_back(po->getExcludedLdList()->get(static_cast<unsigned char>(i)));
    EXPECT_EQ(r.excluded, excluded);
    EXPECT_EQ(r.startYear, po->getStartTime()->tm_year);
}

// The mode follows the word: 2 for -ModeConc, 1 for -ModeSeq, 0 for -Dsbl and 3 when none is
// given. The sub-command is 1 when a mode word is present, 2 for a start time alone, 3 for a delay
// alone and 0 for -Info. A repeated drive, as in -L3,3, is kept. The delay 1193046 needs more than
// 16 bits, and 20300115 gives tm_year 130.
INSTANTIATE_TEST_SUITE_P(
    Lines, AdpCcSchedLines,
    ::testing::Values(CcRow{"-AdpCcSched -ModeConc -ExcludeLD -L0,1 -SetDelay 24 -a0", 1, 2, 24, {0, 1}, 0},
                      CcRow{"-AdpCcSched -ModeSeq -SetStartTime 20300115 10 -SetDelay 0 -a0", 1, 1, 0, {}, 130},
                      CcRow{"-AdpCcSched -ModeSeq -ExcludeLD -L3,3 -a0", 1, 1, -1, {3, 3}, 0},
                      CcRow{"-AdpCcSched -SetDelay 1193046 -a0", 3, 3, 1193046, {}, 0},
                      CcRow{"-AdpCcSched -SetStartTime 20300115 10 -a0", 2, 3, -1, {}, 130},
                      CcRow{"-AdpCcSched -Dsbl -a0", 1, 0, -1, {}, 0},
                      CcRow{"-AdpCcSched -Info -a0", 0, 3, -1, {}, 0}));

} // namespace
