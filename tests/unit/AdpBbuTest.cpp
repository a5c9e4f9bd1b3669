// The battery command's pure pieces: its parser, the battery state rules, the minute texts, the
// firmware-time conversion and next-learn arithmetic (in UTC and in a daylight-saving zone), and
// the property file's values.
#include "CpMgmt/CmdPro/adapter/AdpBbuCp.h"
#include "PrinterCapture.h"
#include "emulator/HostState.h"
#include "frontend/ParsedObjectsAdapter.h"
#include "parsers/adapter/AdpBbuParser.h"
#include "core/FirmwareTime.h"
#include "support/FirmwareTime.h"
#include "support/ParseLine.h"
#include "support/ZoneScope.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <time.h>

namespace {

// One command line and what parsing it must give: whether it is accepted, the exact text the
// parser prints, and, for accepted lines, the sub-command, the file name and the number of parsed
// objects. The offset and byte count are checked only for sub-command 9, and the learn mode, day
// and hour only for sub-command 12. Refused rows leave the other fields at zero because the test
// never reads them.
struct ParseRow {
    const char* line;
    bool ok;
    const char* message; // printed by the parser ("" for none)
    uint8_t subCommand;
    int32_t offset;
    int32_t numBytes;
    uint8_t mode;
    uint8_t day;
    uint8_t hour;
    const char* file;
    unsigned objects;
};

// A line with -a0 or -aALL expects one object and -a0,1 expects two. The day is a weekday number
// with Sunday 0 (sUn gives 0, fri gives 5), matched without regard to case, and the hour must be
// below 24. Rows that give no start time expect day 255 and hour 0xFF. Offsets are read as
// hexadecimal with or without 0X. The text zz gives offset 0 instead of a refusal, and any offset
// above ffff is refused, including one wider than 64 bits.
const ParseRow kParseRows[] = {
    {"-AdpBbuCmd -aALL", true, "", 10, 0, 0, 0, 255, 0xFF, "", 1},
    {"-AdpBbuCmd -GetBbuStatus -a0", true, "", 1, 0, 0, 0, 255, 0xFF, "", 1},
    {"-AdpBbuCmd -getbbumodes -a0", true, "", 11, 0, 0, 0, 255, 0xFF, "", 1},
    {"-AdpBbuCmd -BbuMfgSeal -a0", true, "", 8, 0, 0, 0, 255, 0xFF, "", 1},
    {"-AdpBbuCmd -ScheduleLearn -STARTTIME fri 23 -a0", true, "", 12, 0, 0, 3, 5, 23, "", 1},
    {"-AdpBbuCmd -ScheduleLearn -STARTTIME sUn 2 -aALL", true, "", 12, 0, 0, 3, 0, 2, "", 1},
    {"-AdpBbuCmd -ScheduleLearn -STARTTIME FRI 24 -a0", false, "Invalid Hour!\n", 0, 0, 0, 0, 0, 0, "", 0},
    {"-AdpBbuCmd -ScheduleLearn -STARTTIME FRIDAY 3 -a0", false, "Invalid Day! Check help File.\n", 0, 0, 0, 0, 0, 0,
     "", 0},
    {"-AdpBbuCmd -ScheduleLearn -Disable -a0", true, "", 12, 0, 0, 1, 255, 0xFF, "", 1},
    {"-AdpBbuCmd -ScheduleLearn -Dsbl -a0", true, "", 12, 0, 0, 1, 255, 0xFF, "", 1},
    {"-AdpBbuCmd -ScheduleLearn -Info -a0", true, "", 12, 0, 0, 2, 255, 0xFF, "", 1},
    {"-AdpBbuCmd -GetGGEEPData -Offset 1f -NumBytes 4 -a0", true, "", 9, 31, 4, 0, 255, 0xFF, "", 1},
    {"-AdpBbuCmd -GetGGEEPData -Offset 0X1F -NumBytes 4 -a0", true, "", 9, 31, 4, 0, 255, 0xFF, "", 1},
    {"-AdpBbuCmd -GetGGEEPData -Offset zz -NumBytes 4 -a0", true, "", 9, 0, 4, 0, 255, 0xFF, "", 1},
    {"-AdpBbuCmd -GetGGEEPData -Offset ffff -NumBytes 2 -a0", true, "", 9, 0xFFFF, 2, 0, 255, 0xFF, "", 1},
    {"-AdpBbuCmd -GetGGEEPData -Offset 0x0000ffff -NumBytes 2 -a0", true, "", 9, 0xFFFF, 2, 0, 255, 0xFF, "", 1},
    {"-AdpBbuCmd -GetGGEEPData -NumBytes 8 -a0", true, "", 9, 0, 8, 0, 255, 0xFF, "", 1},
    // The mailbox carries 16 bits of offset: a larger one would read another offset's data.
    {"-AdpBbuCmd -GetGGEEPData -Offset 10000 -NumBytes 4 -a0", false,
     "Invalid offset 10000 provided! Valid offsets are 0 ~ ffff, in hexadecimal without a sign.\n", 0, 0, 0, 0, 0, 0,
     "", 0},
    {"-AdpBbuCmd -GetGGEEPData -Offset 10000000000000000 -NumBytes 4 -a0", false,
     "Invalid offset 10000000000000000 provided! Valid offsets are 0 ~ ffff, in hexadecimal without a sign.\n", 0, 0, 0,
     0, 0, 0, "", 0},
    {"-AdpBbuCmd -SetBbuProperties -f bbu.txt -a0,1", true, "", 6, 0, 0, 0, 255, 0xFF, "bbu.txt", 2},
};

// gtest calls this to name a failing parameter, so a failing row is reported by its command line
// instead of a dump of its bytes.
void PrintTo(const ParseRow& r, std::ostream* os) { *os << r.line; }

class AdpBbuParserRows : public ::testing::TestWithParam<ParseRow> {};

// A null list is how a refused line shows. An accepted line's objects are each cast to AdpBbuPo
// and checked field by field against the row.
TEST_P(AdpBbuParserRows, GivesTheParsedObjectOrRefuses) {
    const ParseRow& row = GetParam();
    PrinterCapture capture;
    const clitest::ParsedLine parsed(row.line);
    ParsedObjectList* list = parsed.list;
    // The whole capture must equal the blanked-line prefix followed by the row's message. An
    // accepted line may print nothing beyond the prefix, and a refused one must print exactly its
    // error.
    EXPECT_EQ(clitest::kBlankedLine + row.message, capture.text());
    // ASSERT ends the test on a mismatch, so the list is never dereferenced when it is null.
    ASSERT_EQ(row.ok, list != nullptr);
    if (!list)
        return;
    ASSERT_EQ(row.objects, list->getCount());
    for (unsigned i = 0; i < list->getCount(); ++i) {
        // get takes an unsigned char index, hence the cast. The rows produce at most two objects,
        // so the index always fits.
        const AdpBbuPo* po = dynamic_cast<const AdpBbuPo*>(list->get(static_cast<unsigned char>(i)));
        ASSERT_NE(nullptr, po);
        EXPECT_EQ(row.subCommand, po->getSubCommand());
        EXPECT_EQ(row.file, std::string(po->getFileName().c_str()));
        // Offset and byte count only mean something for sub-command 9, the GetGGEEPData rows. An
        // omitted -Offset must still read back as 0.
        if (row.subCommand == 9) {
            EXPECT_EQ(row.offset, po->getOffset());
            EXPECT_EQ(row.numBytes, po->getNumBytes());
        }
        // Sub-command 12 is ScheduleLearn. The Disable and Info forms expect mode 1 or 2 together
        // with day 255 and hour 0xFF. A start time expects mode 3.
        if (row.subCommand == 12) {
            EXPECT_EQ(row.mode, po->getScheduleLearnMode());
            EXPECT_EQ(row.day, po->day);
            EXPECT_EQ(row.hour, po->getStartTime()[BBU_START_TIME_HOUR]);
            // Every clone the dispatcher makes carries the same day and hour.
            std::unique_ptr<ParsedObject> copy(po->clone());
            const AdpBbuPo* clone = dynamic_cast<const AdpBbuPo*>(copy.get());
            ASSERT_NE(nullptr, clone);
            EXPECT_EQ(row.day, clone->day);
            EXPECT_EQ(row.hour, clone->getStartTime()[BBU_START_TIME_HOUR]);
        }
    }
}

// One test instance per row of kParseRows, each named by its line through PrintTo.
INSTANTIATE_TEST_SUITE_P(Lines, AdpBbuParserRows, ::testing::ValuesIn(kParseRows));

// A battery type, its status flag word and whether a battery is present, with the state
// batteryState must return for them.
struct StateRow {
    uint8_t type;
    uint32_t flags;
    bool present;
    AdpBbuCp::BatteryState state;
};

// Masks named by their bit position, so a row shows which bits are set. For example, B10 | B5 is
// 0x400 + 0x20 = 0x420.
const uint32_t B0 = 1u << 0, B1 = 1u << 1, B2 = 1u << 2, B3 = 1u << 3, B4 = 1u << 4, B5 = 1u << 5, B6 = 1u << 6,
               B9 = 1u << 9, B10 = 1u << 10, B11 = 1u << 11, B13 = 1u << 13, B14 = 1u << 14, B15 = 1u << 15,
               B17 = 1u << 17;

// A type of 0, or an absent battery, gives Missing whatever the flags. For type 1, bit 0 also
// gives Missing. The same bit can mean different things: bit 1 is Optimal for type 2 but Failed
// for type 4 unless bit 3 is also set, and bit 6 is Learning for type 6 unless bit 13 is also set.
// Bit 4 gives Unknown for type 1 but leaves type 200 Optimal.
const StateRow kStateRows[] = {
    {0, 0, true, AdpBbuCp::StateMissing},
    {1, 0, false, AdpBbuCp::StateMissing},
    {1, B0, true, AdpBbuCp::StateMissing},
    // Temperature high is not watched: still optimal.
    {1, B2, true, AdpBbuCp::StateOptimal},
    {1, B4, true, AdpBbuCp::StateUnknown},
    {4, B1 | B3, true, AdpBbuCp::StateUnknown},
    {4, B1, true, AdpBbuCp::StateFailed},
    {2, B1, true, AdpBbuCp::StateOptimal},
    {2, B10, true, AdpBbuCp::StateFailed},
    {2, B10 | B5, true, AdpBbuCp::StateManualLearn},
    {5, B6, true, AdpBbuCp::StateOptimal},
    {5, B11 | B3, true, AdpBbuCp::StateDegradedCharging},
    {6, B6, true, AdpBbuCp::StateLearning},
    {6, B6 | B13, true, AdpBbuCp::StateOptimal},
    {6, B14, true, AdpBbuCp::StateFailed},
    {6, B17, true, AdpBbuCp::StateMicrocodeCorrupt},
    {6, B9, true, AdpBbuCp::StateCommunicationFailure},
    {1, B5, true, AdpBbuCp::StateManualLearn},
    {1, B11 | B15, true, AdpBbuCp::StateAboutToFail},
    // Types without a watched set of their own watch bits 0, 10 and 11.
    {3, B1 | B6, true, AdpBbuCp::StateOptimal},
    {3, B11 | B3, true, AdpBbuCp::StateDegradedCharging},
    {7, B10, true, AdpBbuCp::StateFailed},
    {200, B4, true, AdpBbuCp::StateOptimal},
};

void PrintTo(const StateRow& r, std::ostream* os) {
    *os << "type " << int(r.type) << " flags 0x" << std::hex << r.flags << (r.present ? "" : " absent");
}

class AdpBbuStateRows : public ::testing::TestWithParam<StateRow> {};

// batteryState is static, so the rules are checked without any controller. The streamed suffix
// repeats the type and the flags in hex when a row fails.
TEST_P(AdpBbuStateRows, FlagsGiveTheState) {
    const StateRow& row = GetParam();
    EXPECT_EQ(row.state, AdpBbuCp::batteryState(row.type, row.flags, row.present))
        << "type " << int(row.type) << " flags 0x" << std::hex << row.flags;
}

INSTANTIATE_TEST_SUITE_P(Flags, AdpBbuStateRows, ::testing::ValuesIn(kStateRows));

// A day is 1440 minutes and an hour 60, so 1501 splits as 1440 + 60 + 1 into "1 Day, 1 Hour, 1
// Min.". Parts that are zero are left out, and 0 gives an empty text. A text that ends on its day
// or hour part keeps the trailing ", ". At the top of the range, 65534 = 64800 + 720 + 14 gives 45
// days, 12 hours and 14 minutes, and the unit names stay singular.
TEST(AdpBbuText, MinutesNameTheirNonZeroParts) {
    const struct {
        uint16_t minutes;
        const char* text;
    } rows[] = {{0, ""},         {1501, "1 Day, 1 Hour, 1 Min."},    {60, "1 Hour, "}, {1440, "1 Day, "},
                {59, "59 Min."}, {65534, "45 Day, 12 Hour, 14 Min."}};
    for (const auto& r : rows) {
        char text[64] = "";
        AdpBbuCp::formatMinutes(r.minutes, text, sizeof text);
        EXPECT_STREQ(r.text, text) << r.minutes;
    }
}

// propertyValue reads the leading decimal digits and returns 0 with the value when it is at most
// max, otherwise -1. So 7h reads as 7, while 256 against 255 and 258 against 2 are refused instead
// of being cut to fit. A sign, no digits at all, or a twenty-digit number are also refused. The
// value is compared only for rows that succeed.
TEST(AdpBbuText, PropertyValuesAreLeadingDigitsAndNeverCut) {
    const struct {
        const char* text;
        uint32_t max;
        int result;
        uint32_t value;
    } rows[] = {{"12", 255, 0, 12}, {"255", 255, 0, 255}, {"256", 255, -1, 0}, {"300", 255, -1, 0},
                {"2", 2, 0, 2},     {"258", 2, -1, 0},    {"3", 2, -1, 0},     {"disabled", 2, -1, 0},
                {"7h", 255, 0, 7},  {"-1", 255, -1, 0},   {"", 255, -1, 0},    {"99999999999999999999", 255, -1, 0}};
    for (const auto& r : rows) {
        uint32_t value = 0;
        EXPECT_EQ(r.result, AdpBbuCp::propertyValue(r.text, r.max, &value)) << r.text;
        if (r.result == 0) {
            EXPECT_EQ(r.value, value) << r.text;
        }
    }
    // trim works in place: it drops leading and trailing spaces, tabs and newlines and keeps the
    // spaces inside. A text that is all blanks ends up empty.
    char text[] = " \t key = value \n";
    AdpBbuCp::trim(text);
    EXPECT_STREQ("key = value", text);
    char blank[] = " \t\n";
    AdpBbuCp::trim(blank);
    EXPECT_STREQ("", blank);
}

// Short name for clitest::firmwareTime, which builds a firmware time from year, month, day, hour,
// minute and second, so the tables below stay readable.
const auto fw = clitest::firmwareTime;

// The zone to run in, the current firmware time, the weekday (Sunday 0) and hour asked for, the
// expected return code, and the expected next learn time when that code is 0.
struct LearnRow {
    const char* zone;
    uint32_t now;
    uint8_t day;
    uint8_t hour;
    int result;
    uint32_t next;
};

// 2026-03-04 is a Wednesday (3); 2026-03-07 a Saturday; 2026-03-08 a Sunday.
const LearnRow kLearnRows[] = {
    {"UTC", fw(2026, 3, 4, 10, 30, 15), 3, 14, 0, fw(2026, 3, 4, 14, 0, 0)}, // later today
    {"UTC", fw(2026, 3, 4, 10, 30, 15), 3, 9, 0, fw(2026, 3, 11, 9, 0, 0)},  // earlier today: next week
    {"UTC", fw(2026, 3, 4, 10, 1, 0), 3, 10, 0, fw(2026, 3, 11, 10, 0, 0)},  // this hour after minute 0
    {"UTC", fw(2026, 3, 4, 10, 0, 30), 3, 10, -1, 0},                        // this hour at minute 0
    {"UTC", fw(2026, 3, 7, 22, 0, 0), 0, 1, 0, fw(2026, 3, 8, 1, 0, 0)},     // Saturday for Sunday
    {"UTC", fw(2026, 3, 8, 1, 0, 0), 6, 1, 0, fw(2026, 3, 14, 1, 0, 0)},     // Sunday for Saturday
    {"UTC", fw(2026, 3, 4, 10, 30, 0), 5, 2, 0, fw(2026, 3, 6, 2, 0, 0)},    // later this week
    // Past 2038 the arithmetic still holds.
    {"UTC", fw(2040, 1, 4, 8, 0, 0), 3, 9, 0, fw(2040, 1, 4, 9, 0, 0)},
    // Berlin: the current time is read without daylight saving (a summer 10:30 counts as 11:30)
    // and a summer result gets the saving added, so it reads back as the hour asked for.
    {"Europe/Berlin", fw(2026, 1, 7, 10, 30, 0), 3, 14, 0, fw(2026, 1, 7, 14, 0, 0)},
    {"Europe/Berlin", fw(2026, 7, 1, 10, 30, 0), 3, 14, 0, fw(2026, 7, 1, 14, 0, 0)},
    {"Europe/Berlin", fw(2026, 7, 1, 13, 30, 0), 3, 14, 0, fw(2026, 7, 8, 14, 0, 0)},
};

void PrintTo(const LearnRow& r, std::ostream* os) {
    *os << r.zone << " now " << r.now << " day " << int(r.day) << " hour " << int(r.hour);
}

class AdpBbuLearnRows : public ::testing::TestWithParam<LearnRow> {};

// nextLearnTime is refused only when the current time is inside minute 0 of the requested hour on
// the requested day. Otherwise its result is turned back into local time, which must land on the
// asked weekday and hour at exactly minute 0, second 0. That also checks the Berlin summer rows,
// where daylight saving has to be taken out and added back.
TEST_P(AdpBbuLearnRows, NextLearnTimeIsTheNextStartOfThatHour) {
    const LearnRow& row = GetParam();
    // The zone stays set for the rest of this body, so firmwareTimeToLocal below reads in the same
    // zone nextLearnTime used.
    clitest::ZoneScope zone(row.zone);
    uint32_t next = 0;
    // ASSERT stops a mismatched row here, and refused rows never look at next, which stays 0.
    ASSERT_EQ(row.result, AdpBbuCp::nextLearnTime(row.now, row.day, row.hour, &next));
    if (row.result == 0) {
        EXPECT_EQ(row.next, next);
        struct tm t;
        // A summer result an hour off would fail the hour check below even if the raw number
        // matched.
        ASSERT_TRUE(firmwareTimeToLocal(next, &t));
        EXPECT_EQ(row.day, t.tm_wday);
        EXPECT_EQ(row.hour, t.tm_hour);
        EXPECT_EQ(0, t.tm_min);
        EXPECT_EQ(0, t.tm_sec);
    }
}

INSTANTIATE_TEST_SUITE_P(Zones, AdpBbuLearnRows, ::testing::ValuesIn(kLearnRows));

// The text follows asctime's layout: the day of the month is padded with a space and a newline
// ends it. Firmware time 0 reads as 1 January 2000 in UTC, so the count starts there. The 29
// February 2040 case checks a leap day beyond 2038.
TEST(AdpBbuTime, FirmwareTimeTextsAreAsctimeInTheLocalZone) {
    {
        clitest::ZoneScope zone("UTC");
        char text[64];
        formatFirmwareTime(0, text, sizeof text);
        EXPECT_STREQ("Sat Jan  1 00:00:00 2000\n", text);
        formatFirmwareTime(fw(2040, 2, 29, 12, 0, 1), text, sizeof text);
        EXPECT_STREQ("Wed Feb 29 12:00:01 2040\n", text);
    }
    {
        clitest::ZoneScope zone("Europe/Berlin");
        // The zone's daylight-saving shift in seconds: an hour for Berlin.
        EXPECT_EQ(3600, getDstOffset());
        char text[64];
        // The firmware counts wall-clock seconds: summer and winter times read as they were counted.
        formatFirmwareTime(fw(2026, 7, 1, 15, 0, 0), text, sizeof text);
        EXPECT_STREQ("Wed Jul  1 15:00:00 2026\n", text);
        formatFirmwareTime(fw(2026, 1, 7, 15, 0, 0), text, sizeof text);
        EXPECT_STREQ("Wed Jan  7 15:00:00 2026\n", text);
    }
}

// The emulated battery's values reach the tool through record fields; the state loader refuses
// what a field cannot carry instead of letting it arrive cut.
TEST(AdpBbuEmulatedState, TheLoaderRefusesValuesTheirRecordsCannotHold) {
    // Each edit sets one field of the battery at, or one step past, what its record can hold, and
    // accepted says whether the loader must take the result. Type 255 passes and 256 is refused. A
    // current of -32768 passes and 40000 is refused. 255 learn modes pass and 256 are refused.
    const struct {
        const char* what;
        std::function<void(emu::Battery&)> edit;
        bool accepted;
    } rows[] = {
        {"type 255", [](emu::Battery& b) { b.type = 255; }, true},
        {"type 256", [](emu::Battery& b) { b.type = 256; }, false},
        {"current -32768", [](emu::Battery& b) { b.currentMa = -32768; }, true},
        {"current 40000", [](emu::Battery& b) { b.currentMa = 40000; }, false},
        {"255 learn modes", [](emu::Battery& b) { b.learnModes.resize(255); }, true},
        {"256 learn modes", [](emu::Battery& b) { b.learnModes.resize(256); }, false},
        {"22 property bytes", [](emu::Battery& b) { b.propertyBytes.resize(22); }, false},
        {"eeprom byte 256",
         [](emu::Battery& b) {
             // The list's second entry, 256, is one more than a byte can hold.
             b.eeprom = {1, 256};
         },
         false},
        {"cycle count 65536", [](emu::Battery& b) { b.cycleCount = 65536; }, false},
    };
    // Each row starts from a fresh default host, edits controller 0's battery, writes the host as
    // JSON and loads it back. The load result shows whether the value was accepted, and on a
    // mismatch the loader's error text is printed with the row.
    for (const auto& row : rows) {
        emu::Host host = emu::defaultHost();
        row.edit(host.controllers[0].battery);
        // A fresh target for each row, so nothing loaded for an earlier row carries over.
        emu::Host parsed;
        std::string error;
        EXPECT_EQ(row.accepted, emu::parseHost(emu::hostToJson(host), parsed, error)) << row.what << ": " << error;
    }
}

} // namespace
