// The shared progress display: the item line as drawn, and the tick loop driven through a fake
// terminal and scripted items (which ticks read the firmware, how seconds count in between,
// when the screen ends, Esc, failing reads).
#include "CpMgmt/CmdPro/common/ProgressDisplay.h"
#include "PrinterCapture.h"
#include "controller/LeBytes.h"
#include "core/ProgressTerminal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using progress::LineStyle;
using progress::Pair;
using progress::VariantId;

std::string run(char c, size_t n) { return std::string(n, c); }

// ---------------------------------------------------------------------------------------------
// The item line.

struct LineCase {
    const char* name;
    bool drive;         // a drive's position, else logical drive 3
    uint16_t enclosure; // of a drive
    Pair pair;
    LineStyle style;
    std::string expected;
};

const std::string kLd3 = "          3         ";
const std::string kZeroTime = " 00:00:00\n\r";

const LineCase kLineCases[] = {
    {"Zero", false, 0, {0, 0}, {' ', false, false}, kLd3 + run(' ', 23) + "00 %" + run(' ', 23) + kZeroTime},
    {"FivePercent",
     false,
     0,
     {3277, 75},
     {' ', false, false},
     kLd3 + "##" + run(' ', 21) + "05 %" + run(' ', 23) + " 00:01:15\n\r"},
    {"NinePercent",
     false,
     0,
     {5899, 0},
     {' ', false, false},
     kLd3 + "####" + run(' ', 19) + "09 %" + run(' ', 23) + kZeroTime},
    // 5898 is 8.99...%: the percentage is cut, never rounded.
    {"JustBelowNine",
     false,
     0,
     {5898, 0},
     {' ', false, false},
     kLd3 + "####" + run(' ', 19) + "08 %" + run(' ', 23) + kZeroTime},
    {"FortyFive",
     false,
     0,
     {29491, 3725},
     {' ', false, false},
     kLd3 + run('#', 22) + " 45 %" + run(' ', 23) + " 01:02:05\n\r"},
    {"FortyNine", false, 0, {32767, 0}, {' ', false, false}, kLd3 + run('#', 23) + "49 %" + run(' ', 23) + kZeroTime},
    {"Hundred",
     false,
     0,
     {65535, 59},
     {' ', false, false},
     kLd3 + run('#', 22) + "100 %" + run('#', 23) + " 00:00:59\n\r"},
    {"StarFiller", false, 0, {29491, 0}, {'*', false, false}, kLd3 + run('#', 22) + "*45 %" + run('*', 23) + kZeroTime},
    {"ZeroKeptAsZero", false, 0, {0, 0}, {'*', false, false}, kLd3 + run('*', 23) + "00 %" + run('*', 23) + kZeroTime},
    {"ZeroShownFull", false, 0, {0, 0}, {'*', false, true}, kLd3 + run('#', 22) + "100 %" + run('#', 23) + kZeroTime},
    {"ErrorForm",
     true,
     32,
     {32767, 75},
     {'*', true, false},
     "       032 :05     " + run('#', 22) + "ERROR" + run('*', 23) + " 00:01:15\n\r"},
    {"DriveFivePercent",
     true,
     32,
     {3277, 75},
     {'*', false, false},
     "       032 :05     ##" + run('*', 21) + "05 %" + run('*', 23) + " 00:01:15\n\r"},
    {"NoEnclosure",
     true,
     0xFFFF,
     {65535, 3725},
     {'*', false, false},
     "       -- :05     " + run('#', 22) + "100 %" + run('#', 23) + " 01:02:05\n\r"},
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class ProgressLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ProgressLine, Renders) {
    const LineCase& c = GetParam();
    char position[48];
    if (c.drive)
        progress::formatDrivePosition(c.enclosure, 5, position, sizeof position);
    else
        progress::formatLdPosition(3, position, sizeof position);
    char line[160];
    progress::formatLine(position, c.pair, c.style, line, sizeof line);
    EXPECT_EQ(c.expected, line);
}

INSTANTIATE_TEST_SUITE_P(Table, ProgressLine, ::testing::ValuesIn(kLineCases),
                         [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// The tick loop.

// Counts ticks by the "clear" each tick starts with and marks them in standard output, where
// the item lines go, so that every line can be told its tick.
class FakeTerminal : public ProgressTerminal {
public:
    std::map<int, int> keys; // key waiting at a tick
    int ticks = 0;
    int pauses = 0;
    int refreshes = 0;
    bool opened = false, closed = false, openFails = false;
    int clearsAfterClose = 0;

    bool open() override { return opened = !openFails; }
    void close() override { closed = true; }
    bool keyPending() override { return keys.count(ticks - 1) != 0; }
    int readKey() override { return keys[ticks - 1]; }
    void refresh() override { ++refreshes; }
    void clearScreen() override {
        if (closed) {
            ++clearsAfterClose;
            return;
        }
        printf("@%d\n", ticks++);
    }
    int interruptAt = -1; // the sleep of this tick is interrupted
    bool pause(unsigned seconds) override {
        EXPECT_EQ(1u, seconds);
        ++pauses;
        return ticks - 1 != interruptAt;
    }
};

// What one read of an item answers at a tick; ticks without an answer read an ended operation.
struct Answer {
    progress::ProgressItems::Outcome outcome;
    int status;
    bool active;
    Pair pair;
};

class ScriptedItems : public progress::ProgressItems {
public:
    ScriptedItems(const progress::Variant& v, FakeTerminal& t, unsigned n) : v_(v), t_(t), answers_(n), reads_(n) {}
    void answer(unsigned item, int tick, Answer a) { answers_[item][tick] = a; }
    const std::vector<int>& reads(unsigned item) const { return reads_[item]; }

    unsigned count() const override { return static_cast<unsigned>(answers_.size()); }
    bool present(unsigned) override { return true; }
    Outcome read(unsigned i, uint8_t* record, int* status) override {
        int tick = t_.ticks - 1;
        reads_[i].push_back(tick);
        memset(record, 0, progress::recordSize(v_.record));
        auto found = answers_[i].find(tick);
        Answer a = found != answers_[i].end() ? found->second : Answer{Read, 0, false, {0, 0}};
        *status = a.status;
        if (a.outcome == Read) {
            putU32(record, 0, a.active ? 1u << v_.activeBit : 0u);
            putU16(record, v_.pairOffset, a.pair.progress);
            putU16(record, v_.pairOffset + 2, a.pair.elapsed);
        }
        return a.outcome;
    }
    void position(unsigned i, char* out, size_t size) override {
        progress::formatLdPosition(static_cast<uint8_t>(i), out, size);
    }

private:
    const progress::Variant& v_;
    FakeTerminal& t_;
    std::vector<std::map<int, Answer>> answers_;
    std::vector<std::vector<int>> reads_;
};

// The item lines of one run, by tick and item number.
std::map<int, std::map<int, std::string>> linesByTick(const std::string& out) {
    std::map<int, std::map<int, std::string>> lines;
    int tick = -1;
    size_t at = 0;
    while (at < out.size()) {
        size_t end = out.find('\n', at);
        if (end == std::string::npos)
            end = out.size() - 1;
        std::string line = out.substr(at, end - at + 1);
        if (line[0] == '@') {
            tick = atoi(line.c_str() + 1);
        } else {
            if (end + 1 < out.size() && out[end + 1] == '\r')
                line += '\r', ++end;
            lines[tick][atoi(line.c_str())] = line;
        }
        at = end + 1;
    }
    return lines;
}

std::string lineOf(const progress::Variant& v, int item, Pair pair, bool error = false, bool zeroIsFull = false) {
    char position[48], line[160];
    progress::formatLdPosition(static_cast<uint8_t>(item), position, sizeof position);
    progress::formatLine(position, pair, LineStyle{v.filler, error, zeroIsFull}, line, sizeof line);
    return line;
}

struct Seen {
    int tick;
    int item;
    Pair pair;
    bool error;
    bool shown;
    bool zeroIsFull = false; // drawn as a finished operation when its progress is 0
};

struct LoopCase {
    const char* name;
    VariantId variant;
    unsigned items;
    std::vector<uint8_t> skip;
    std::vector<std::pair<unsigned, std::pair<int, Answer>>> answers; // item, tick, answer
    std::map<int, int> keys;
    std::vector<std::vector<int>> reads; // ticks each item was read at
    int ticks;                           // ticks drawn
    int result;
    std::vector<Seen> seen;
};

const progress::ProgressItems::Outcome kRead = progress::ProgressItems::Read;
const progress::ProgressItems::Outcome kReadFailed = progress::ProgressItems::ReadFailed;
const progress::ProgressItems::Outcome kLookupFailed = progress::ProgressItems::LookupFailed;

const LoopCase kLoopCases[] = {
    // Reads on ticks 0, 15 and 30 only; the seconds count locally in between; the screen stays
    // open until the read tick that finds the initialisation ended, which shows 100 %.
    {"ReadsEveryFifteenthTickAndEndsOnARead",
     VariantId::LdInit,
     1,
     // clang-format off
     {},
     {{0, {0, {kRead, 0, true, {1000, 10}}}}, {0, {15, {kRead, 0, true, {30000, 25}}}}},
     {},
     {{0, 15, 30}},
     // clang-format on
     31,
     0,
     {{0, 0, {1000, 10}, false, true},
      {1, 0, {1000, 11}, false, true},
      {14, 0, {1000, 24}, false, true},
      {15, 0, {30000, 25}, false, true},
      {29, 0, {30000, 39}, false, true},
      {30, 0, {65535, 39}, false, true}}},
    // Not yet seen running (elapsed 0): no seconds are counted for it.
    {"NothingCountedBeforeTheFirstSecond",
     VariantId::LdCheck,
     1,
     // clang-format off
     {},
     {{0, {0, {kRead, 0, true, {0, 0}}}}, {0, {15, {kRead, 0, true, {100, 15}}}}},
     {},
     {{0, 15, 30}},
     // clang-format on
     31,
     0,
     {{14, 0, {0, 0}, false, true}, {16, 0, {100, 16}, false, true}}},
    // Esc closes the screen after the tick it is read on; another key is swallowed.
    {"EscEndsOtherKeysDoNot",
     VariantId::LdInit,
     1,
     {},
     {{0, {0, {kRead, 0, true, {1000, 10}}}}},
     {{1, 'q'}, {3, 'x'}, {4, 27}},
     {{0}},
     5,
     0,
     {{4, 0, {1000, 14}, false, true}}},
    // A failing read keeps the entry as it was, does not keep the screen open, and is the result.
    {"FailingReadKeepsTheEntryAndEnds",
     VariantId::LdInit,
     1,
     // clang-format off
     {},
     {{0, {0, {kRead, 0, true, {1000, 10}}}}, {0, {15, {kReadFailed, 0x0c, false, {0, 0}}}}},
     {},
     {{0, 15}},
     // clang-format on
     16,
     0x0c,
     {{14, 0, {1000, 24}, false, true}, {15, 0, {1000, 24}, false, true}}},
    // Items start zeroed: one whose first read failed shows 0 % and counts nothing while the
    // other keeps the screen open; a later success of the other decides the result.
    {"ZeroedEntriesAndTheLastReadDecides",
     VariantId::LdInit,
     2,
     // clang-format off
     {},
     {{0, {0, {kReadFailed, 0x0c, true, {0, 0}}}},
      {1, {0, {kRead, 0, true, {1000, 10}}}},
      {0, {15, {kRead, 0, true, {2000, 30}}}},
      {1, {15, {kReadFailed, 0x2d, false, {0, 0}}}}},
     {},
     {{0, 15, 30}, {0, 15, 30}},
     // clang-format on
     31,
     0,
     {{0, 0, {0, 0}, false, true}, {5, 0, {0, 0}, false, true}, {5, 1, {1000, 15}, false, true}}},
    // A failed lookup hides the item on that tick and is the result.
    {"FailedLookupHidesTheItem",
     VariantId::LdBgi,
     2,
     // clang-format off
     {},
     {{0, {0, {kLookupFailed, -1, false, {0, 0}}}}, {1, {0, {kRead, 0, true, {1000, 10}}}}},
     {},
     {{0, 15}, {0, 15}},
     // clang-format on
     16,
     0,
     {{0, 0, {0, 0}, false, false}, {0, 1, {1000, 10}, false, true}, {1, 0, {0, 0}, false, true}}},
    // Skipped items are never read nor shown.
    {"SkippedItemsStayAway",
     VariantId::LdCheck,
     3,
     // clang-format off
     {1, 0, 1},
     {{1, {0, {kRead, 0, true, {1000, 10}}}}},
     {},
     {{}, {0, 15}, {}},
     // clang-format on
     16,
     0,
     {{0, 0, {0, 0}, false, false}, {0, 1, {1000, 10}, false, true}}},
    // A drive's failed read shows ERROR, counts a second and does not keep the screen open.
    {"DriveErrorForm",
     VariantId::SecureEraseDrive,
     1,
     // clang-format off
     {},
     {{0, {0, {kRead, 0, true, {32767, 75}}}}, {0, {15, {kReadFailed, 0x0c, false, {0, 0}}}}},
     {},
     {{0, 15}},
     // clang-format on
     16,
     0x0c,
     {{14, 0, {32767, 89}, false, true}, {15, 0, {32767, 90}, true, true}}},
    // The drive operations: a rebuild read on ticks 0, 15 and 30 that ends on the third read.
    {"DriveRebuildEndsOnARead",
     VariantId::DriveRebuild,
     1,
     // clang-format off
     {},
     {{0, {0, {kRead, 0, true, {1000, 10}}}}, {0, {15, {kRead, 0, true, {30000, 25}}}}},
     {},
     {{0, 15, 30}},
     // clang-format on
     31,
     0,
     {{0, 0, {1000, 10}, false, true},
      {14, 0, {1000, 24}, false, true},
      {29, 0, {30000, 39}, false, true},
      {30, 0, {65535, 39}, false, true}}},
    // A rebuild's failed read shows ERROR and ends the screen with its status; a zero progress
    // stays 0 % for a rebuild.
    {"DriveRebuildErrorAndZero",
     VariantId::DriveRebuild,
     2,
     // clang-format off
     {},
     {{0, {0, {kRead, 0, true, {32767, 75}}}}, {1, {0, {kRead, 0, true, {0, 3}}}},
      {0, {15, {kReadFailed, 0x0c, false, {0, 0}}}}, {1, {15, {kRead, 0, true, {0, 18}}}},
      {1, {30, {kReadFailed, 0x0c, false, {0, 0}}}}},
     {},
     {{0, 15, 30}, {0, 15, 30}},
     // clang-format on
     31,
     0x0c,
     {{15, 0, {32767, 90}, true, true}, {15, 1, {0, 18}, false, true}, {30, 1, {0, 33}, true, true}}},
    // Copyback: a zero progress read after tick 0 is a finished copy and shows 100 %.
    {"DriveCopybackZeroAfterTheFirstReadIsFull",
     VariantId::DriveCopyback,
     1,
     // clang-format off
     {},
     {{0, {0, {kRead, 0, true, {0, 5}}}}, {0, {15, {kRead, 0, true, {0, 20}}}}},
     {},
     {{0, 15, 30}},
     // clang-format on
     31,
     0,
     {{0, 0, {0, 5}, false, true}, {14, 0, {0, 19}, false, true}, {15, 0, {0, 20}, false, true, true}}},
    // Esc ends a copyback screen after its tick.
    {"DriveCopybackEsc",
     VariantId::DriveCopyback,
     1,
     {},
     {{0, {0, {kRead, 0, true, {1000, 10}}}}},
     {{2, 27}},
     {{0}},
     3,
     0,
     {{2, 0, {1000, 12}, false, true}}},
    // Clear: a failed read keeps the entry without ERROR and does not hold the screen open; the
    // screen is not cleared when it closes.
    {"DriveClearFailedReadKeepsTheEntry",
     VariantId::DriveClear,
     1,
     // clang-format off
     {},
     {{0, {0, {kRead, 0, true, {1000, 10}}}}, {0, {15, {kReadFailed, 0x0c, false, {0, 0}}}}},
     {},
     {{0, 15}},
     // clang-format on
     16,
     0x0c,
     {{14, 0, {1000, 24}, false, true}, {15, 0, {1000, 24}, false, true}}},
};

void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class ProgressLoop : public ::testing::TestWithParam<LoopCase> {};

TEST_P(ProgressLoop, Ticks) {
    const LoopCase& c = GetParam();
    const progress::Variant& v = progress::variant(c.variant);
    PrinterCapture printer;
    FakeTerminal terminal;
    terminal.keys = c.keys;
    ScriptedItems items(v, terminal, c.items);
    for (const auto& a : c.answers)
        items.answer(a.first, a.second.first, a.second.second);
    std::vector<uint8_t> skip = c.skip.empty() ? std::vector<uint8_t>(c.items, 0) : c.skip;

    testing::internal::CaptureStdout();
    int result = progress::runScreen(terminal, v, items, skip);
    std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(c.result, result);
    EXPECT_TRUE(terminal.opened);
    EXPECT_TRUE(terminal.closed);
    EXPECT_EQ(c.ticks, terminal.ticks);
    EXPECT_EQ(c.ticks - 1, terminal.pauses);
    EXPECT_EQ(c.ticks - 1, terminal.refreshes);
    EXPECT_EQ(v.clearAfterClose ? 1 : 0, terminal.clearsAfterClose);
    for (unsigned i = 0; i < c.items; ++i)
        EXPECT_EQ(c.reads[i], items.reads(i)) << "item " << i;
    auto lines = linesByTick(out);
    for (const Seen& s : c.seen) {
        if (s.shown)
            EXPECT_EQ(lineOf(v, s.item, s.pair, s.error, s.zeroIsFull), lines[s.tick][s.item])
                << "tick " << s.tick << " item " << s.item;
        else
            EXPECT_EQ(0u, lines[s.tick].count(s.item)) << "tick " << s.tick << " item " << s.item;
    }
    // Every tick draws the title, the header and the key hint through the printer.
    std::string printed = printer.text();
    size_t hints = 0;
    for (size_t at = printed.find("Press <ESC> key to quit"); at != std::string::npos;
         at = printed.find("Press <ESC> key to quit", at + 1))
        ++hints;
    EXPECT_EQ(static_cast<size_t>(c.ticks), hints);
}

INSTANTIATE_TEST_SUITE_P(Table, ProgressLoop, ::testing::ValuesIn(kLoopCases),
                         [](const ::testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

TEST(ProgressLoopTerminal, AnInterruptedSleepEndsTheDisplayWithTheTerminalRestored) {
    PrinterCapture printer;
    FakeTerminal terminal;
    terminal.interruptAt = 2;
    const progress::Variant& v = progress::variant(VariantId::LdInit);
    ScriptedItems items(v, terminal, 1);
    items.answer(0, 0, Answer{progress::ProgressItems::Read, 0, true, {1000, 10}});
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, progress::runScreen(terminal, v, items, {0}));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(3, terminal.ticks);
    EXPECT_TRUE(terminal.closed);
}

TEST(ProgressLoopTerminal, ATerminalThatCannotBeSetUpIsAFailure) {
    PrinterCapture printer;
    FakeTerminal terminal;
    terminal.openFails = true;
    const progress::Variant& v = progress::variant(VariantId::LdInit);
    ScriptedItems items(v, terminal, 1);
    EXPECT_EQ(-1, progress::runScreen(terminal, v, items, {0}));
    EXPECT_EQ(0, terminal.ticks);
    EXPECT_EQ(0u, items.reads(0).size());
    EXPECT_NE(std::string::npos, printer.text().find("Failed to set up the terminal for the progress display.\n"));
}

} // namespace
