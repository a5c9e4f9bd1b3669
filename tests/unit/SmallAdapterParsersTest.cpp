// The parsers of the small controller commands (clock, terminal log, diagnostic, PHYs, PCI link,
// connectors, PHY error counters, direct drive mapping): lines scanned and checked by the
// grammar, then parsed by the parser the factory registered for the command word. Each row gives
// what every parsed object carries, or "refused" when the parse fails.

#include "frontend/ParsedObjectsAdapter.h"
#include "parsers/adapter/DateRule.h"
#include "support/ParseLine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The values of one parsed object as one text: command code, adapter, then its own values.
std::string describe(const ParsedObject* p) {
    // The 160 bytes hold the header or one date piece; n, the length snprintf reports, sizes the
    // string.
    char text[160];
    int n = snprintf(text, sizeof text, "%u a%u", p->getCommandId(), p->getAdapter());
    std::string out(text, n);
    // Each parsed-object type appends its own values; an object of none of these types is
    // described by its command code and adapter alone.
    if (auto* t = dynamic_cast<const AdpTimeParsedObject*>(p)) {
        AdpDateTime d;
        // A non-zero return means the object carries no date, which is what the -AdpGetTime row
        // expects.
        if (t->getDateTime(&d) != 0) {
            out += " no date";
        } else {
            // %04u keeps four year digits, so year 1 prints as 0001, as the clock rows expect.
            snprintf(text, sizeof text, " %04u-%02u-%02u %02u:%02u:%02u", d.year, d.month, d.day, d.hour, d.minute,
                     d.second);
            out += text;
        }
    } else if (auto* l = dynamic_cast<const AdpTTYLogPo*>(p)) {
        out += " sub " + std::to_string(l->getSubCommand());
    } else if (auto* g = dynamic_cast<const AdpDiagParsedObject*>(p)) {
        out += " seconds " + std::to_string(g->getDuration());
    } else if (auto* s = dynamic_cast<const AdpPhySetLinkSpeedParsedObject*>(p)) {
        out += " phy " + std::to_string(s->getPhy()) + " speed " + std::to_string(s->getSpeed());
    } else if (auto* i = dynamic_cast<const AdpPhyInfoParsedObject*>(p)) {
        out += " phy " + std::to_string(i->getPhy());
    } else if (auto* c = dynamic_cast<const PciLinkSpeedParsedObject*>(p)) {
        out += " speed " + std::to_string(c->getSpeed());
    } else if (auto* m = dynamic_cast<const MuxModeParsedObject*>(p)) {
        out += " mode " + std::to_string(m->getMode()) + " connectors";
        // The connectors print in the order the object holds them; -ConnectorAll shows up as the
        // single value 255.
        for (uint8_t k = 0; k < m->getConnectorCount(); ++k)
            out += " " + std::to_string(m->getConnectorAt(k));
    } else if (auto* d = dynamic_cast<const PdMappingParsedObject*>(p)) {
        out += " op " + std::to_string(d->getOperation());
    } else if (dynamic_cast<const PhyErrCtParsedObject*>(p)) {
        out += " phy error counters";
    }
    return out;
}

struct Row {
    const char* line;
    const char* expected; // the objects, separated by " | "; "refused" when the parse fails
};

// Lets gtest name a failing parameter by its command line.
std::ostream& operator<<(std::ostream& os, const Row& r) { return os << r.line; }

class SmallAdapterParsers : public ::testing::TestWithParam<Row> {};

TEST_P(SmallAdapterParsers, ParseAsTheRowSays) {
    const Row& row = GetParam();
    const clitest::ParsedLine parsed(row.line);
    ParsedObjectList* list = parsed.list;
    // The text stays "refused" only when ParsedLine gives no list; an empty list would compare as
    // an empty text.
    std::string got = "refused";
    if (list) {
        got.clear();
        // There is one object per adapter in the -a list, in the typed order, joined by " | ".
        for (unsigned i = 0; i < list->getCount(); ++i)
            got += (i ? " | " : "") + describe(list->get(static_cast<unsigned char>(i)));
    }
    EXPECT_EQ(row.expected, got);
}

// Codes 16 and 15 are get time and set time. The eight-digit YYYYMMDD date may come before or
// after hour, minute and second. The grammar refuses a short date, Feb 29 outside a leap year, day
// 0, a day past the month's end, month 13, minute or second 60, two dates, and four plain numbers.
INSTANTIATE_TEST_SUITE_P(
    ClockLines, SmallAdapterParsers,
    ::testing::Values(
        Row{"-AdpGetTime -a0", "16 a0 no date"}, Row{"-AdpSetTime 20240229 23 59 59 -a0", "15 a0 2024-02-29 23:59:59"},
        Row{"-AdpSetTime 23 59 59 20240229 -a0,1", "15 a0 2024-02-29 23:59:59 | 15 a1 2024-02-29 23:59:59"},
        Row{"-AdpSetTime 00010101 0 0 0 -a0", "15 a0 0001-01-01 00:00:00"},
        Row{"-AdpSetTime 21000229 12 0 0 -a0", "15 a0 2100-02-29 12:00:00"},
        Row{"-AdpSetTime 99991231 1 2 3 -a0", "15 a0 9999-12-31 01:02:03"},
        Row{"-AdpSetTime 20230229 1 2 3 -a0", "refused"}, Row{"-AdpSetTime 20240230 1 2 3 -a0", "refused"},
        Row{"-AdpSetTime 20241131 1 2 3 -a0", "refused"}, Row{"-AdpSetTime 20240100 1 2 3 -a0", "refused"},
        Row{"-AdpSetTime 20241301 1 2 3 -a0", "refused"}, Row{"-AdpSetTime 24 1 2 3 -a0", "refused"},
        Row{"-AdpSetTime 20240101 1 60 3 -a0", "refused"}, Row{"-AdpSetTime 20240101 1 2 60 -a0", "refused"},
        Row{"-AdpSetTime 20240101 20240102 1 2 -a0", "refused"}, Row{"-AdpSetTime 1 2 3 4 -a0", "refused"},
        // A year of five digits would wrap in the record's 16 bits.
        Row{"-AdpSetTime 100000101 1 2 3 -a0", "refused"}, Row{"-AdpSetTime 700000101 1 2 3 -a0", "refused"}));

// -aALL appears as adapter 252. The terminal-log options Clear, Dsply, BBUon, BBUoff, BBUoffTemp
// and BBUGet become sub-commands 0 to 5 in that order. -AdpDiag without seconds takes 20.
INSTANTIATE_TEST_SUITE_P(
    TermLogAndDiagLines, SmallAdapterParsers,
    ::testing::Values(Row{"-FwTermLog -Clear -aALL", "21 a252 sub 0"}, Row{"-FwTermLog -Dsply -a0", "21 a0 sub 1"},
                      Row{"-FwTermLog -BBUon -a0", "21 a0 sub 2"}, Row{"-FwTermLog -BBUoff -a0", "21 a0 sub 3"},
                      Row{"-FwTermLog -BBUoffTemp -a0", "21 a0 sub 4"}, Row{"-FwTermLog -BBUGet -a0", "21 a0 sub 5"},
                      Row{"-AdpDiag -a0", "22 a0 seconds 20"}, Row{"-AdpDiag 300 -a0", "22 a0 seconds 300"},
                      Row{"-AdpDiag 180 -a0,2", "22 a0 seconds 180 | 22 a2 seconds 180"}));

// Phy numbers and speeds must fit in a byte, so 256, 258, 260 and 300 are refused. The
// set-connector modes Internal, External and Auto become 410, 411 and 412, the get command carries
// mode 0, and -ConnectorAll becomes the single connector 255.
INSTANTIATE_TEST_SUITE_P(
    PhyPciConnectorLines, SmallAdapterParsers,
    ::testing::Values(Row{"-PhySetLinkSpeed -phy3 2 -a0", "121 a0 phy 3 speed 2"},
                      Row{"-PhySetLinkSpeed -phy3 2 -aALL", "121 a252 phy 3 speed 2"},
                      Row{"-PhySetLinkSpeed -phy255 255 -a0", "121 a0 phy 255 speed 255"},
                      Row{"-PhySetLinkSpeed -phy256 2 -a0", "refused"},
                      Row{"-PhySetLinkSpeed -phy3 258 -a0", "refused"},
                      Row{"-PhyInfo -phy7 -a0,1", "62 a0 phy 7 | 62 a1 phy 7"}, Row{"-PhyInfo -phy300 -a0", "refused"},
                      Row{"-PciSetLinkSpeed 2 -a0", "138 a0 speed 2"}, Row{"-PciSetLinkSpeed 260 -a0", "refused"},
                      Row{"-AdpGetConnectorMode -Connector0,1 -a0", "75 a0 mode 0 connectors 0 1"},
                      Row{"-AdpGetConnectorMode -ConnectorAll -a0", "75 a0 mode 0 connectors 255"},
                      Row{"-AdpSetConnectorMode -External -ConnectorAll -aALL", "76 a252 mode 411 connectors 255"},
                      Row{"-AdpSetConnectorMode -Auto -Connector2 -a0", "76 a0 mode 412 connectors 2"},
                      Row{"-AdpSetConnectorMode -Internal -Connector254 -a0", "76 a0 mode 410 connectors 254"},
                      // 255 stands for every connector: typed, it would widen the command to all of them.
                      Row{"-AdpSetConnectorMode -Internal -Connector255 -a0", "refused"},
                      Row{"-AdpGetConnectorMode -Connector1,511 -a0", "refused"}));

// Enbl gives operation 355, both Dsbl and Disable give 356, and Dsply gives 359.
INSTANTIATE_TEST_SUITE_P(DriveMappingLines, SmallAdapterParsers,
                         ::testing::Values(Row{"-PhyErrorCounters -a0,1",
                                               "77 a0 phy error counters | 77 a1 phy error counters"},
                                           Row{"-DirectPdMapping -Enbl -a0", "79 a0 op 355"},
                                           Row{"-DirectPdMapping -Dsbl -a0", "79 a0 op 356"},
                                           Row{"-DirectPdMapping -Disable -a0", "79 a0 op 356"},
                                           Row{"-DirectPdMapping -Dsply -aALL", "79 a252 op 359"}));

// splitTypedDate takes a YYYYMMDD number and returns 0 with the three fields filled. It returns -1
// for Feb 29 outside a leap year, for a negative number and for a nine-digit value.
TEST(DateRule, SplitsAndChecksTypedDates) {
    TypedDate d = {};
    ASSERT_EQ(0, splitTypedDate(20140305, &d));
    EXPECT_EQ(2014, d.year);
    EXPECT_EQ(3, d.month);
    EXPECT_EQ(5, d.day);
    EXPECT_EQ(0, splitTypedDate(20240229, &d));
    EXPECT_EQ(-1, splitTypedDate(20230229, &d));
    EXPECT_EQ(-1, splitTypedDate(-20240101, &d));
    EXPECT_EQ(-1, splitTypedDate(100000101, &d));
}

} // namespace
