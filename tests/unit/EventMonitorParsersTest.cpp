// The parsers of -AdpEventLog, -AdpAEC, -Perfmon and -DpmStat: lines scanned and checked by the
// grammar, then parsed by the parser the factory registered for the command word. Each object is
// shown as one text of the values it carries, so that a row states them all.

#include "frontend/ParsedObjectsAdapter.h"
#include "frontend/ParsedObjectsPd.h"
#include "support/ParseLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using clitest::ParsedLine;

// Builds one text per parsed object: always the adapter as "a" plus its number, then the fields of
// whichever of the four object types the dynamic casts match, so that an object of any other type
// shows only its adapter. For example, the second object of the -GetLatest row comes out as "a1
// sub 6 mask 24 n 20 append 1 f 'ev.txt' L". Booleans print as 0 or 1, because std::to_string
// takes them as integers.
std::string textOf(const ParsedObject* p) {
    std::string t = "a" + std::to_string(p->getAdapter());
    if (const AdpEventLogPo* e = dynamic_cast<const AdpEventLogPo*>(p)) {
        t += " sub " + std::to_string(e->getSubCommand()) + " mask " + std::to_string(e->getSeverityMask()) + " n " +
             std::to_string(e->getLatestCount()) + " append " + std::to_string(e->isAppend()) + " f '" +
             e->getFileName().c_str() + "' L";
        // The logical-drive list may be null, and the loop then adds nothing after "L". The -LALL
        // row shows the list holding the single entry 64.
        for (unsigned char i = 0; e->getLdList() && i < e->getLdList()->getCount(); ++i)
            t += " " + std::to_string(e->getLdList()->get(i));
    } else if (const AdAECPo* c = dynamic_cast<const AdAECPo*>(p)) {
        t += " sub " + std::to_string(c->getSubCommand()) + " events " + std::to_string(c->getNumEvents()) + " mode " +
             std::to_string(c->getCaptureMode()) + " mask " + std::to_string(c->getFilterMask()) + " group " +
             std::to_string(c->getGroup()) + " f '" + c->getFileName().c_str() + "'";
    } else if (const PerfMonParsedObject* m = dynamic_cast<const PerfMonParsedObject*>(p)) {
        t += " sub " + std::to_string(m->getSubCommand()) + " kind " + std::to_string(m->getOptionKind()) +
             " interval " + std::to_string(m->getInterval()) + " f '" + m->getFileName().c_str() + "'";
    } else if (const DpmStatParsedObject* d = dynamic_cast<const DpmStatParsedObject*>(p)) {
        t += " op " + std::to_string(d->getOperation()) + " type " + std::to_string(d->getStatType()) + " drives";
        // The drive list may be null. Each entry prints as enclosure:slot, and the rows show that
        // an omitted enclosure, as in [:3], comes out as 65535.
        const ArrayList<EnclSlotId*>* drives = d->getPhysDrvList();
        for (unsigned char i = 0; drives && i < drives->getCount(); ++i)
            t += " " + std::to_string(drives->get(i)->getEnclosureId()) + ":" +
                 std::to_string(drives->get(i)->getSlot());
    }
    return t;
}

struct Row {
    const char* line;
    // One text per object, in the order the parsed list holds them, which for a multi-adapter line
    // is the order the adapters are given.
    std::vector<std::string> objects; // empty: the parse fails
};

// Lets gtest name a failing parameter by its command line instead of dumping the struct's bytes.
void PrintTo(const Row& row, std::ostream* os) { *os << row.line; }

class EventMonitorParsers : public ::testing::TestWithParam<Row> {};

// Compares the texts of all parsed objects with the row's, so that a missing, extra or reordered
// object fails as well as a wrong value.
TEST_P(EventMonitorParsers, ObjectsCarryTheTypedValues) {
    ParsedLine parsed;
    clitest::parseCommandLine(GetParam().line, parsed.list);
    std::vector<std::string> got;
    for (unsigned char i = 0; parsed.list && i < parsed.list->getCount(); ++i)
        got.push_back(textOf(parsed.list->get(i)));
    EXPECT_EQ(GetParam().objects, got) << GetParam().line;
    // A refused line must leave the list null, not empty, and a parsed line must leave it
    // non-null. The texts alone could not tell a null list from an empty one.
    EXPECT_EQ(GetParam().objects.empty(), parsed.list == nullptr) << GetParam().line;
}

// -aALL shows as adapter 252, and "-a0,1" yields one object per adapter with the same values. In
// the -GetLatest row with -f, the second object has append set, so the second adapter's events add
// to the file the first one wrote. Rows with no objects are lines the parser must refuse: a count,
// interval or group out of range, or two drives where -Dsply ra takes one.
const Row kRows[] = {
    {"-AdpEventLog -GetEvents -aALL", {"a252 sub 4 mask 0 n 0 append 0 f '' L"}},
    {"-AdpEventLog -GetLatest 20 -warning -info -f ev.txt -a0,1",
     {"a0 sub 6 mask 24 n 20 append 0 f 'ev.txt' L", "a1 sub 6 mask 24 n 20 append 1 f 'ev.txt' L"}},
    {"-AdpEventLog -GetLatest 65535 -a0", {"a0 sub 6 mask 0 n 65535 append 0 f '' L"}},
    // A count that does not fit 16 bits is refused, never cut to another count.
    {"-AdpEventLog -GetLatest 65536 -a0", {}},
    {"-AdpEventLog -GetSinceReboot -critical -fatal -a0", {"a0 sub 1 mask 96 n 0 append 0 f '' L"}},
    {"-AdpEventLog -GetCCIncon -f cc.txt -L0,2 -a0", {"a0 sub 7 mask 0 n 0 append 0 f 'cc.txt' L 0 2"}},
    {"-AdpEventLog -GetCCIncon -f cc.txt -LALL -a0", {"a0 sub 7 mask 0 n 0 append 0 f 'cc.txt' L 64"}},
    {"-AdpEventLog -Clear -a0", {"a0 sub 0 mask 0 n 0 append 0 f '' L"}},
    {"-AdpAEC -start -a0", {"a0 sub 1 events 0 mode 0 mask 0 group 0 f 'NRAEC.dat'"}},
    {"-AdpAEC -start -numevents 500 -a0,1",
     {"a0 sub 1 events 500 mode 0 mask 0 group 0 f 'NRAEC.dat'",
      "a1 sub 1 events 500 mode 0 mask 0 group 0 f 'NRAEC.dat'"}},
    {"-AdpAEC -captureMode -full -aALL", {"a252 sub 4 events 0 mode 1 mask 0 group 0 f 'NRAEC.dat'"}},
    {"-AdpAEC -captureMode -continuous -a0", {"a0 sub 4 events 0 mode 0 mask 0 group 0 f 'NRAEC.dat'"}},
    {"-AdpAEC -get -f events.bin -a0", {"a0 sub 5 events 0 mode 0 mask 0 group 0 f 'events.bin'"}},
    {"-AdpAEC -get -a0", {"a0 sub 5 events 0 mode 0 mask 0 group 0 f 'NRAEC.dat'"}},
    {"-AdpAEC -filter 4096 -group 2 -a0", {"a0 sub 7 events 0 mode 0 mask 4096 group 2 f 'NRAEC.dat'"}},
    {"-AdpAEC -clear 4096 -group 2 -a0", {"a0 sub 8 events 0 mode 0 mask 4096 group 2 f 'NRAEC.dat'"}},
    // Group 258 would set group 2's mask.
    {"-AdpAEC -filter 1 -group 258 -a0", {}},
    {"-AdpAEC -abort -a0", {"a0 sub 2 events 0 mode 0 mask 0 group 0 f 'NRAEC.dat'"}},
    {"-AdpAEC -dsbl -a0", {"a0 sub 3 events 0 mode 0 mask 0 group 0 f 'NRAEC.dat'"}},
    {"-AdpAEC -show -a0", {"a0 sub 6 events 0 mode 0 mask 0 group 0 f 'NRAEC.dat'"}},
    {"-Perfmon -start -a0", {"a0 sub 0 kind 0 interval 0 f ''"}},
    {"-Perfmon -start -interval 1440 -a0", {"a0 sub 0 kind 3 interval 1440 f ''"}},
    {"-Perfmon -start -interval 1441 -a0", {}},
    {"-Perfmon -start -interval 0 -a0", {}},
    // 65537 would be taken as 1.
    {"-Perfmon -start -interval 65537 -a0", {}},
    {"-Perfmon -stop -aALL", {"a252 sub 1 kind 0 interval 0 f ''"}},
    {"-Perfmon -abort -a0", {"a0 sub 1 kind 0 interval 0 f ''"}},
    {"-Perfmon -getresults -format csv -f perf.csv -a0,1",
     {"a0 sub 2 kind 4 interval 5 f 'perf.csv'", "a1 sub 2 kind 4 interval 5 f 'perf.csv'"}},
    {"-DpmStat -Dsply hist -a0", {"a0 op 359 type 608 drives"}},
    {"-DpmStat -Dsply lct -physdrv[252:4] -a0", {"a0 op 359 type 607 drives 252:4"}},
    {"-DpmStat -Dsply ra -physdrv[252:4,252:5] -a0", {}},
    {"-DpmStat -Dsply ra -physdrv[:3] -a0,1",
     {"a0 op 359 type 553 drives 65535:3", "a1 op 359 type 553 drives 65535:3"}},
    {"-DpmStat -Clear ext -aALL", {"a252 op 320 type 615 drives"}},
};

INSTANTIATE_TEST_SUITE_P(Lines, EventMonitorParsers, ::testing::ValuesIn(kRows));

// A line's -f is its own: the line parsed next, without one, has no file name.
TEST(EventMonitorParsersInSequence, AFileNameEndsWithItsLine) {
    // The first line sets a file name. If the parsers kept it in state that outlives a line, the
    // second line would inherit events.bin.
    ParsedLine withFile("-AdpAEC -get -f events.bin -a0");
    ASSERT_EQ(1u, withFile.count());
    ParsedLine next("-Perfmon -start -a0");
    // Asserted first, because the next line dereferences the same pointer.
    ASSERT_NE(nullptr, next.first<PerfMonParsedObject>());
    EXPECT_STREQ("", next.first<PerfMonParsedObject>()->getFileName().c_str());
}

} // namespace
