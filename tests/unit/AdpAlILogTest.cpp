// The pure pieces of the support report on hand-made input: event times (calendar and since
// boot), leap years, the 12-hour date line, the size rule, the redundant space of whole logical
// drives, the strip size and RAID level texts, and event lines with sense data and odd classes;
// and, against the emulated firmware with one answer changed, a logical-drive list whose count
// passes the entries it holds, in the support report and in the summary.
#include "CpMgmt/CmdPro/adapter/AdpAlIInLogCp.h"
#include "CpMgmt/CommandProcessor.h"
#include "CpMgmt/CpController.h"
#include "frontend/ParsedObjectsAdapter.h"
#include "frontend/TokenCodes.h"
#include "support/EmulatedController.h"
#include "support/HostTemplate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct TimeCase {
    uint32_t stamp;
    const char* text;
};

class EventTimeTest : public ::testing::TestWithParam<TimeCase> {};

// The expected text includes the trailing space that the formatter writes into the kEventTimeSize
// buffer.
TEST_P(EventTimeTest, FormatsTheStamp) {
    char text[AdpAlIInLogCp::kEventTimeSize];
    AdpAlIInLogCp::formatEventTime(GetParam().stamp, text);
    EXPECT_STREQ(GetParam().text, text);
}

// Below 0xFF000000 a stamp counts seconds from the start of year 00. For example, 31622399 is
// 366*86400-1, the last second of leap year 00, and 5097600 is 59*86400, which is Feb 29. From
// 0xFF000000 up, the offset counts time since boot as days:hours:minutes. For example, 0xFFFFFFFF
// gives an offset of 16777215 s, which is 194 days, 4 hours, 20 minutes and 15 s, and the seconds
// are dropped.
INSTANTIATE_TEST_SUITE_P(
    Stamps, EventTimeTest,
    ::testing::Values(TimeCase{0, "00-01-01,00:00:00 "}, TimeCase{31622399, "00-12-31,23:59:59 "},
                      TimeCase{31622400, "01-01-01,00:00:00 "}, TimeCase{5097600, "00-02-29,00:00:00 "},
                      TimeCase{5097600 + 86400, "00-03-01,00:00:00 "}, TimeCase{0xFF000000u + 3600, "0:1:0 "},
                      TimeCase{0xFF000000u + 2764800, "32:0:0 "}, TimeCase{0xFFFFFFFFu, "194:4:20 "},
                      // The last second 32 bits of firmware time hold.
                      TimeCase{0xFEFFFFFFu, "135-07-28,02:07:59 "}));

struct LeapCase {
    int year;
    bool leap;
};
class LeapYearTest : public ::testing::TestWithParam<LeapCase> {};
// 1900 and 2100 are divisible by 100 but not by 400, so they are not leap years; 2000 and 2400
// are.
TEST_P(LeapYearTest, FollowsTheGregorianRule) {
    EXPECT_EQ(GetParam().leap, AdpAlIInLogCp::isLeapYear(GetParam().year));
}
INSTANTIATE_TEST_SUITE_P(Years, LeapYearTest,
                         ::testing::Values(LeapCase{2000, true}, LeapCase{2004, true}, LeapCase{2100, false},
                                           LeapCase{1900, false}, LeapCase{2023, false}, LeapCase{2400, true}));

struct ClockCase {
    int hour, minute;
    const char* line;
};
class DateLineTest : public ::testing::TestWithParam<ClockCase> {};
// The date is tm_year 126, tm_mon 11 (December), day 5, weekday 6 (Saturday). As the rows show,
// hour 12 prints as 12 AM and hour 0 as 12:10 AM.
TEST_P(DateLineTest, UsesTwelveHours) {
    struct tm t;
    memset(&t, 0, sizeof t);
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 5;
    t.tm_wday = 6;
    t.tm_hour = GetParam().hour;
    t.tm_min = GetParam().minute;
    char line[AdpAlIInLogCp::kLineSize];
    AdpAlIInLogCp::formatDateTimeLine(t, line);
    EXPECT_STREQ(GetParam().line, line);
}
INSTANTIATE_TEST_SUITE_P(Hours, DateLineTest,
                         ::testing::Values(ClockCase{12, 30, "Date/Time:          Sat Dec  5 12:30:00 AM\n"},
                                           ClockCase{13, 5, "Date/Time:          Sat Dec  5 01:05:00 PM\n"},
                                           ClockCase{0, 10, "Date/Time:          Sat Dec  5 12:10:00 AM\n"},
                                           ClockCase{23, 59, "Date/Time:          Sat Dec  5 11:59:00 PM\n"}));

struct SizeCase {
    uint64_t blocks;
    uint16_t sector;
    uint64_t mb;
};
class SizeRuleTest : public ::testing::TestWithParam<SizeCase> {};
// Worked numbers: 1000000*4096 bytes / 1048576 = 3906.25, which gives 3906. 1000000*512 bytes
// gives 488, and sector 0 gives the same 488. 2047*512 = 1048064 is under 1 MB, so it gives 0.
TEST_P(SizeRuleTest, TurnsBlocksIntoMb) {
    EXPECT_EQ(GetParam().mb, AdpAlIInLogCp::sizeInMb(GetParam().blocks, GetParam().sector));
}
INSTANTIATE_TEST_SUITE_P(Sectors, SizeRuleTest,
                         ::testing::Values(SizeCase{1000000, 4096, 3906}, SizeCase{1000000, 512, 488},
                                           SizeCase{1000000, 0, 488}, SizeCase{2048, 512, 1}, SizeCase{2047, 512, 0},
                                           SizeCase{1024, 1024, 1}));

struct RedundancyCase {
    const char* name;
    uint8_t level, drives, spans;
    uint64_t size, blocks;
};
class RedundantSpaceTest : public ::testing::TestWithParam<RedundancyCase> {};
// The rows give the space of whole drives. RAID5 on four drives has 3000000 across three data
// drives, so one drive's worth is 1000000. RAID6 on five drives has three data drives, so two
// drives' worth is 2000000. RAID50 with two spans of three drives has four data drives, so two
// drives' worth is 2000000.
TEST_P(RedundantSpaceTest, CountsTheWholeDrive) {
    const RedundancyCase& c = GetParam();
    EXPECT_EQ(c.blocks, AdpAlIInLogCp::redundantBlocks(c.level, c.drives, c.spans, c.size));
}
INSTANTIATE_TEST_SUITE_P(Levels, RedundantSpaceTest,
                         ::testing::Values(RedundancyCase{"Raid0", 0, 4, 1, 3000000, 0},
                                           RedundancyCase{"Raid1", 1, 2, 1, 3000000, 3000000},
                                           RedundancyCase{"Raid17", 17, 1, 1, 5000, 5000},
                                           RedundancyCase{"Raid5FourDrives", 5, 4, 1, 3000000, 1000000},
                                           RedundancyCase{"Raid5OneDrive", 5, 1, 1, 3000000, 0},
                                           RedundancyCase{"Raid6FiveDrives", 6, 5, 1, 3000000, 2000000},
                                           RedundancyCase{"Raid6TwoDrives", 6, 2, 1, 3000000, 0},
                                           RedundancyCase{"Raid10TwoSpans", 1, 2, 2, 4000000, 4000000},
                                           RedundancyCase{"Raid50TwoSpans", 5, 3, 2, 4000000, 2000000},
                                           RedundancyCase{"Raid60TwoSpans", 6, 4, 2, 4000000, 4000000},
                                           RedundancyCase{"OtherLevel", 3, 4, 1, 3000000, 0}),
                         [](const ::testing::TestParamInfo<RedundancyCase>& info) {
                             return std::string(info.param.name);
                         });

// Code n shows 2^(n-1) K (7 gives 64K, 11 gives 1024K), and 0 shows 0K.
TEST(AdpAlILogTexts, StripSize) {
    EXPECT_STREQ("7 (64K)", AdpAlIInLogCp::stripSizeText(7).c_str());
    EXPECT_STREQ("0 (0K)", AdpAlIInLogCp::stripSizeText(0).c_str());
    EXPECT_STREQ("1 (1K)", AdpAlIInLogCp::stripSizeText(1).c_str());
    EXPECT_STREQ("11 (1024K)", AdpAlIInLogCp::stripSizeText(11).c_str());
}

TEST(AdpAlILogTexts, RaidLevels) {
    // Levels 0x07 set bits 0 to 2, which read as 0, 1 and 5. With no levels, layout 0x02 reads
    // NONE while 0x05 lists its PRL/SRL text.
    EXPECT_STREQ("0 1 5", AdpAlIInLogCp::raidLevelText(0x07, 0x02).c_str());
    EXPECT_STREQ("NONE", AdpAlIInLogCp::raidLevelText(0x00, 0x02).c_str());
    EXPECT_STREQ("00 PRL 11 SRL 3 supported", AdpAlIInLogCp::raidLevelText(0x00, 0x05).c_str());
}

// A 256-byte event record.
std::vector<uint8_t> event(int8_t eventClass, uint8_t argType, const std::string& description) {
    // In the record the class is at byte 15 and the argument type at 16. The description starts at
    // byte 128; a 128-byte description fills the space without a terminator.
    std::vector<uint8_t> e(256, 0);
    e[15] = static_cast<uint8_t>(eventClass);
    e[16] = argType;
    memcpy(e.data() + 128, description.data(), description.size() < 128 ? description.size() : 128);
    return e;
}

// Class 1 is WARNING and -2 is DEBUG. An undefined class 5 prints in decimal, while -3 prints as
// the 32-bit hex FFFFFFFD.
TEST(AdpAlILogEvents, ClassNamesAndUndefinedClasses) {
    std::vector<uint8_t> e = event(1, 0, "Something");
    EXPECT_STREQ("7: 00-01-01,00:00:00 WARNING:Something\n", AdpAlIInLogCp::eventLine(e.data(), 7).c_str());
    e = event(5, 0, "Odd");
    EXPECT_STREQ("8: 00-01-01,00:00:00 UNDEF- 5 :Odd\n", AdpAlIInLogCp::eventLine(e.data(), 8).c_str());
    e = event(-3, 0, "Odd");
    EXPECT_STREQ("9: 00-01-01,00:00:00 UNDEF- FFFFFFFD:Odd\n", AdpAlIInLogCp::eventLine(e.data(), 9).c_str());
    e = event(-2, 0, "x");
    EXPECT_STREQ("1: 00-01-01,00:00:00 DEBUG:x\n", AdpAlIInLogCp::eventLine(e.data(), 1).c_str());
}

TEST(AdpAlILogEvents, SenseDataIsCutAfterTheWordAndShownInHex) {
    // With argument type 1 and a sense length of 3 at 0x25, the description is cut after "Sense:".
    // The three bytes from 0x38 then follow in hex, each with a trailing space, and the original
    // "70 00 03 more" text is dropped.
    std::vector<uint8_t> e = event(0, 1, "Unexpected sense: PD 08 Sense: 70 00 03 more");
    e[0x25] = 3;
    e[0x38] = 0x70;
    e[0x39] = 0x00;
    e[0x3A] = 0x03;
    EXPECT_STREQ("2: 00-01-01,00:00:00 Info:Unexpected sense: PD 08 Sense: 70 00 03 \n",
                 AdpAlIInLogCp::eventLine(e.data(), 2).c_str());
}

TEST(AdpAlILogEvents, OversizedSenseAndUnendedDescriptionStayInTheRecord) {
    // Every byte is 'A', so the description never ends. The sense length is 0xFF, but only the
    // 0x80-0x38 = 72 bytes before the description can be printed.
    std::vector<uint8_t> e(256, 'A');
    e[15] = 0;
    e[16] = 1;
    e[0x25] = 0xFF;
    for (size_t i = 0x38; i < 0x80; ++i)
        e[i] = 0x11;
    const std::string line = AdpAlIInLogCp::eventLine(e.data(), 3).c_str();
    // 128 description bytes, then 72 sense bytes, none from past the record.
    EXPECT_NE(std::string::npos, line.find(std::string(128, 'A') + "11 "));
    EXPECT_EQ(std::string::npos, line.find(std::string(129, 'A')));
    size_t count = 0;
    for (size_t at = line.find("11 "); at != std::string::npos; at = line.find("11 ", at + 3))
        ++count;
    EXPECT_EQ(72u, count);
}

// The logical-drive list as the support report and the summary read it, with its count made
// COUNT (0: as the firmware answered). A count past the 64 entries the list holds is refused as
// the other reports refuse it: named, and no logical drive walked.
struct LdListCase {
    const char* name;
    bool summary; // -ShowSummary, else -AdpAlILog
    uint32_t count;
    int result;
    bool shown;
};

// Gives gtest the case name to print instead of the struct's raw bytes.
void PrintTo(const LdListCase& c, std::ostream* os) { *os << c.name; }

class ReportLdList : public testing::TestWithParam<LdListCase> {};

TEST_P(ReportLdList, CountWithinTheRecord) {
    const LdListCase& c = GetParam();
    // The copied host has two logical drives, so the listed text for an unaltered list reads ":2".
    clitest::EmuHost h = clitest::copiedHost(std::string("report-ldcount-") + c.name, "--drives 4 --lds 1:2,0:1");
    clitest::clearJournal(h);
    std::string out;
    int result = 0;
    {
        clitest::EmulatedController controller(h, [&](OsSeam& seam) -> TgoDataProvider* {
            return new clitest::AlteringProvider(seam, {0x03010000, c.count ? 1 : 0, 0, 4, c.count});
        });
        ParsedObject* command = nullptr;
        if (c.summary)
            command = new ShowSummaryPo(TOKEN_SHOWSUMMARY, string(""), 0, 0);
        else
            command = new AdpAllInOneLogParsedObject(TOKEN_ADPALILOG, 0);
        CpController context(controller.get(), command);
        std::unique_ptr<CommandProcessor> processor(CpFactory::getInstance()->createProcessor(&context, command));
        ASSERT_NE(nullptr, processor);
        testing::internal::CaptureStdout();
        result = processor->process(&context, command);
        out = testing::internal::GetCapturedStdout();
    }
    EXPECT_EQ(c.result, result);
    const std::string listed = c.summary ? "Virtual drive      : Target Id " : "\n\n# of Logical Drives :2 \n";
    EXPECT_EQ(c.shown, out.find(listed) != std::string::npos) << out;
    EXPECT_EQ(!c.shown, out.find("\nFailed to get Virtual Drive list\n") != std::string::npos) << out;
    // The altered count is never printed. With count 0, the ":0" line is also absent, because the
    // real count is 2.
    EXPECT_EQ(std::string::npos, out.find("# of Logical Drives :" + std::to_string(c.count))) << out;
    // Logical-drive records are read only for the drives of a list that fits.
    EXPECT_EQ(c.shown, clitest::journalCount(h, 0x03020000) > 0);
    if (!c.summary) {
        // The sections after it are printed all the same.
        EXPECT_NE(std::string::npos, out.find("NVRAM Event History")) << out;
        EXPECT_NE(std::string::npos, out.find("Firmware Term Log Information on controller ")) << out;
    }
}

// The count 65 is one past the 64 entries the list holds, and 255 is the widest value.
INSTANTIATE_TEST_SUITE_P(Counts, ReportLdList,
                         testing::Values(LdListCase{"SupportReportAsAnswered", false, 0, 0, true},
                                         LdListCase{"SupportReportOnePast", false, 65, -1, false},
                                         LdListCase{"SupportReportWidest", false, 255, -1, false},
                                         LdListCase{"SummaryAsAnswered", true, 0, 0, true},
                                         LdListCase{"SummaryWidest", true, 255, -1, false}),
                         [](const testing::TestParamInfo<LdListCase>& info) { return std::string(info.param.name); });

} // namespace
