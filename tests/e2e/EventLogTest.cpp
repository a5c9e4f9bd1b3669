// -AdpEventLog end to end: the landmarks, the event blocks written into the file (one table of
// argument types), the newest n, the clear, the severity filter, the inconsistencies of logical
// drives, several controllers in one file, and the walks that must end whatever the firmware says.
#include "support/CliRun.h"
#include "support/EmuState.h"
#include "support/EventHistory.h"
#include "support/FaultedRun.h"
#include "support/HostTemplate.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::exitLine;
using clitest::journalCount;
using clitest::kBlankedLine;
using clitest::words;

using clitest::loadState;
using clitest::saveState;

// Forwards to clitest::makeHostState, which builds the host from the create arguments and lets
// CHANGE edit the emulated state before it is used.
template <class Change>
void makeHost(const EmuHost& h, const std::string& create, Change change) {
    clitest::makeHostState(h, create, change);
}
// Without a change a no-op lambda is passed, and an empty create string keeps the default host.
void makeHost(const EmuHost& h, const std::string& create = "") {
    clitest::makeHostState(h, create, [](emu::Host&) {});
}
// The default host with a log that has a history: events before and since the last boot.
void makeHostWithHistory(const EmuHost& h) {
    clitest::makeHostState(h, "", [](emu::Host& host) { clitest::addEventHistory(host); });
}

// The blocks of an event file by sequence number, each from its "\n\nseqNum:" on.
std::map<uint32_t, std::string> blocksOf(const std::string& text, std::vector<uint32_t>* order = nullptr) {
    std::map<uint32_t, std::string> blocks;
    // The mark starts with the blank line before each block, so a block taken from here compares
    // whole with what bootBlock builds, which starts the same way.
    const std::string mark = "\n\nseqNum: 0x";
    for (size_t at = text.find(mark); at != std::string::npos;) {
        // Searching from at + 1 skips the mark just found; when there is no later mark the block
        // runs to the end of the text.
        const size_t next = text.find(mark, at + 1);
        // The eight hex digits after "0x" are read in base 16, so "seqNum: 0x0000001a" gives 26;
        // anything that is not hex there makes std::stoul throw and the test errors.
        const uint32_t sequence = static_cast<uint32_t>(std::stoul(text.substr(at + mark.size(), 8), nullptr, 16));
        // Keyed by sequence, so a sequence written twice keeps only its later block: the map ends
        // smaller than ORDER, which EventWalks uses to catch an event written twice.
        blocks[sequence] = text.substr(at, next == std::string::npos ? std::string::npos : next - at);
        // ORDER keeps file order, repeats included, for the tests that check the order of the
        // walk.
        if (order)
            order->push_back(sequence);
        at = next;
    }
    return blocks;
}

// Eight lowercase zero-padded hex digits, so 0x1234 gives "00001234", as the tool prints sequence
// numbers and codes after "0x".
std::string hex8(uint32_t v) {
    char text[16];
    snprintf(text, sizeof text, "%.8x", v);
    return text;
}

// The block of an event stamped since the last boot, class 0, locale 0x20, its data lines DATA.
std::string bootBlock(const emu::Event& e, const std::string& data) {
    // The events built here put 0xFF in the top byte of the time and the seconds in the low 24
    // bits: 0xFF000000 + 300 prints "Seconds since last reboot: 300". The class goes through
    // int8_t, so a stored class above 127 prints negative.
    char head[128];
    snprintf(head, sizeof head,
             "\n\nseqNum: 0x%.8x\nSeconds since last reboot: %u\nCode: 0x%.8x\nClass: %d\nLocale: 0x%.2x\n", e.sequence,
             e.time & 0xFFFFFF, e.code, static_cast<int>(static_cast<int8_t>(e.eventClass)), e.locale);
    return std::string(head) + "Event Description: " + e.description + "\nEvent Data:\n===========\n" + data;
}

// Argument bytes laid out field by field.
struct Args {
    // One byte value (0 to 255) per element, the form emu::Event keeps its argument bytes in.
    std::vector<uint32_t> bytes;
    // Little-endian. The vector grows with zeros to cover the field and never shrinks, so fields
    // may be set in any order: u16(0, 0x1F2E) makes bytes[0] 0x2E and bytes[1] 0x1F.
    Args& put(size_t at, uint64_t v, size_t width) {
        if (bytes.size() < at + width)
            bytes.resize(at + width, 0);
        for (size_t i = 0; i < width; ++i)
            bytes[at + i] = static_cast<uint32_t>((v >> (8 * i)) & 0xFF);
        return *this;
    }
    Args& u8(size_t at, uint64_t v) { return put(at, v, 1); }
    Args& u16(size_t at, uint64_t v) { return put(at, v, 2); }
    Args& u32(size_t at, uint64_t v) { return put(at, v, 4); }
    Args& u64(size_t at, uint64_t v) { return put(at, v, 8); }
    // A drive reference is four bytes: a 16-bit device id, then the enclosure index byte, then the
    // slot byte; drive(…, 9, 1, 4) is what kDrive9 prints.
    Args& drive(size_t at, uint32_t id, uint32_t index, uint32_t slot) {
        return u16(at, id).u8(at + 2, index).u8(at + 3, slot);
    }
    // No terminator is written; bytes after the text stay zero only where the vector was grown or
    // set to zero.
    Args& text(size_t at, const std::string& s) {
        for (size_t i = 0; i < s.size(); ++i)
            u8(at + i, static_cast<unsigned char>(s[i]));
        return *this;
    }
};

// Each byte as four hex digits and a space, so 0x10 gives "0010 "; positions past the end of the
// vector print "0000 ".
std::string hexBytes(const std::vector<uint32_t>& bytes, size_t from, size_t count) {
    std::string out;
    for (size_t i = from; i < from + count; ++i) {
        char t[8];
        snprintf(t, sizeof t, "%.4x ", i < bytes.size() ? bytes[i] : 0);
        out += t;
    }
    return out;
}

// The lines every row that places drive(…, 9, 1, 4) expects for that drive.
const std::string kDrive9 = "Device ID: 9\nEnclosure Index: 1\nSlot Number: 4\n";

struct ArgRow {
    const char* name;
    uint32_t argType;
    Args args;
    std::string data; // the lines after "Event Data:"; empty: computed by the row's test
};

// Lets gtest name a failing parameter by its row name instead of dumping its bytes.
void PrintTo(const ArgRow& r, std::ostream* os) { *os << r.name; }

// Drive at 0, spare flags at 8, the reference count at 11, then 42 16-bit references from offset
// 12 (through byte 95) valued 100, 101 and on. The count is set apart from the references, so it
// can claim more than are stored.
Args spareArgs(uint32_t flags, uint32_t count) {
    Args a;
    a.drive(0, 9, 1, 4).u8(8, flags).u8(11, count);
    for (uint32_t i = 0; i < 42; ++i)
        a.u16(12 + 2 * i, 100 + i);
    return a;
}

// Each reference followed by a space, as the tool writes them: refs(2) is "100 101 ".
std::string refs(uint32_t count) {
    std::string out;
    for (uint32_t i = 0; i < count; ++i)
        out += std::to_string(100 + i) + " ";
    return out;
}

// Drive at 0, CDB length 6 at 4, sense length 18 at 5, 16 CDB bytes from 8 and 64 sense bytes from
// 24. The "cdb" row expects all 16 and all 64 bytes printed, whatever the two lengths say.
Args cdbArgs() {
    Args a;
    a.drive(0, 9, 1, 4).u8(4, 6).u8(5, 18);
    for (uint32_t i = 0; i < 16; ++i)
        a.u8(8 + i, 0x10 + i);
    for (uint32_t i = 0; i < 64; ++i)
        a.u8(24 + i, 0x80 + i);
    return a;
}

// The order matters: EventArguments numbers the events 1, 2, … by row position and finds a row's
// event by that position, so the names must stay unique. Three rows share argument type 22. The
// "nothing" row expects the block to end right after the "===========" line.
std::vector<ArgRow> argRows() {
    const Args cdb = cdbArgs();
    return {
        {"none", 0, Args(), "None\n"},
        {"cdb", 1, cdb,
         kDrive9 + "CDB Length: 6\nCDB Data:\n" + hexBytes(cdb.bytes, 8, 16) + "Sense Length: 18\nSense Data:\n" +
             hexBytes(cdb.bytes, 24, 64)},
        {"ld", 2, Args().u16(0, 5), "Target Id: 5\n"},
        {"ld_count", 3, Args().u16(0, 7).u32(4, 2), "LD Count: 2\nTarget Id: 7\n"},
        {"ld_lba", 4, Args().u64(0, 0x123456789ULL).u16(8, 3), "LBA: 4886718345\nTarget Id: 3\n"},
        {"ld_owner", 5, Args().u16(0, 4).u32(4, 1).u32(8, 2), "Previous Owner: 1\nNew Owner: 2\nTarget Id: 4\n"},
        {"ld_pd_lba", 6, Args().u64(0, 1000).u64(8, 2000).u16(16, 1).drive(20, 9, 1, 4),
         "VD LBA: 1000\nPD LBA: 2000\nTarget Id: 1\n" + kDrive9},
        {"none_7", 7, Args(), "None\n"},
        {"ld_state", 8, Args().u16(0, 2).u32(4, 1).u32(8, 3), "Target Id: 2\nPrevious state: 1\nNew state: 3\n"},
        {"ld_strip", 9, Args().u64(0, 0x1234).u16(8, 0), "Target Id: 0\nStrip: 4660\n"},
        {"pd", 10, Args().drive(0, 9, 1, 4), kDrive9},
        {"pd_error", 11, Args().drive(0, 9, 1, 4).u32(4, 77), kDrive9 + "Error: 77\n"},
        {"pd_lba", 12, Args().u64(0, 0x200000001ULL).drive(8, 9, 1, 4), kDrive9 + "LBA: 8589934593\n"},
        {"pd_ld_lba", 13, Args().u64(0, 42).drive(8, 9, 1, 4).u16(12, 6), kDrive9 + "Target Id: 6\nLBA: 42\n"},
        {"nothing", 14, Args().u32(0, 5), ""},
        {"pd_state", 15, Args().drive(0, 9, 1, 4).u32(4, 0).u32(8, 24), kDrive9 + "Previous state: 0\nNew state: 24\n"},
        {"pci", 16, Args().u16(0, 0x1F2E).u16(2, 0x79).u16(4, 0x1F2E).u16(6, 0x7108),
         "VendorId: 1f2e\nDeviceId: 79\nSubVendorId: 1f2e\nSubDeviceId: 7108\n"},
        {"rate", 17, Args().u32(0, 30), "Rate: 30\n"},
        {"string", 18, Args().text(0, "Patrol Read done"), "String: Patrol Read done\n"},
        {"power_on", 19, Args().u32(0, 836222400).u32(4, 3600),
         "Elapsed Time since power-on: 3600\nTime: Wed Jul  1 12:00:00 2026\n\n"},
        {"registers", 20, Args().u32(0, 0xDEAD).u32(4, 0xBEEF).text(8, "regs"),
         "ECAR Register: 0x0000dead\nELOG Register: 0x0000beef\nDescription: regs\n"},
        {"ld_properties", 21,
         Args()
             .u16(0, 1)
             .text(8, "old")
             .u8(24, 0x65)
             .u8(25, 0)
             .u8(26, 1)
             .u8(27, 0x61)
             .u8(28, 0)
             .text(40, "new")
             .u8(56, 0x45)
             .u8(57, 2)
             .u8(58, 0)
             .u8(59, 0x41)
             .u8(60, 1),
         "Target Id: 1\nPrevious LD Properties\nAccess Policy: 0\nCurrent Cache Policy: 97\nDefault Cache Policy: 101\n"
         "Disk Cache Policy: 1\nName: old\nNoBgi: 0\nNew LD Properties\nAccess Policy: 2\nCurrent Cache Policy: 65\n"
         "Default Cache Policy: 69\nDisk Cache Policy: 0\nName: new\nNoBgi: 1\n"},
        {"spare", 22, spareArgs(5, 2),
         kDrive9 + "Spare Type: Dedicated  Enclosure Affinity\nArrays Dedicated to:" + refs(2) + "\n"},
        {"spare_no_flags", 22, spareArgs(0, 0), kDrive9 + "Spare Type:   \nArrays Dedicated to:\n"},
        // More references than the argument area holds: the 42 it holds.
        {"spare_overlong", 22, spareArgs(2, 200),
         kDrive9 + "Spare Type:  Revertible \nArrays Dedicated to:" + refs(42) + "\n"},
        {"pd_index", 23, Args().drive(0, 9, 1, 4).u32(4, 9), kDrive9 + "Index: 9\n"},
        {"diag", 24, Args().u32(0, 3).text(4, "memtest"), "Pass Count: 3\nDiag Name : memtest\n"},
        {"diag_failed", 25, Args().u32(0, 1).u32(4, 64).u8(8, 0xAA).u8(9, 0x55).text(12, "pattern"),
         "Pass Count: 1\nOffset of Failure: 64\nGood Data: 170\nBad Data: 85\nDiag Name : pattern\n"},
        // Block numbers past 32 bits are written in full.
        {"bad_lba", 26, Args().u64(0, 0x100000005ULL).u64(8, 0x200000000ULL).drive(16, 9, 1, 4),
         kDrive9 + "Bad LBA     : 4294967301\nRemapped LBA: 8589934592\n"},
        {"port", 27, Args().u32(0, 2).u32(4, 5), "Port: 2\nPhy : 5\n"},
        {"pd_row", 28, Args().drive(0, 9, 1, 4).u32(4, 1).u32(8, 2), kDrive9 + "Array: 1\nRow: 2\n"},
        {"sas", 29,
         Args().u16(0, 8).u16(2, 32).u8(4, 0).u8(5, 3).u64(8, 0x5000EEEE00A10000ULL).u64(16, 0x5000EEEE00A10001ULL),
         "Device ID: 8\nEnclosure Device ID: 32\nEnclosure Index: 0\nSlot Number: 3\nSAS Address 1: 5000eeee00a10000\n"
         "SAS Address 2: 5000eeee00a10001\n"},
        {"none_30", 30, Args(), "None\n"},
        {"none_33", 33, Args(), "None\n"},
        {"redundant_path", 34, Args().u32(4, 1), "Redundant path is 1 \n"},
        {"none_35", 35, Args(), "None\n"},
        {"none_255", 255, Args(), "None\n"},
    };
}

// One host with one event per row, written into one file by one run.
class EventArguments : public ::testing::TestWithParam<ArgRow> {
protected:
    // One host and one CLI run serve every parameter: all rows become events of controller 0,
    // replacing its default events, and are written into one file.
    static void SetUpTestSuite() {
        host_ = new EmuHost("eventlog-args");
        makeHost(*host_, "", [](emu::Host& h) {
            emu::Controller& c = h.controllers[0];
            c.events.clear();
            uint32_t sequence = 1;
            for (const ArgRow& r : argRows()) {
                emu::Event e;
                e.sequence = sequence++;
                // The seconds are 100 times the sequence, so event 5 prints 500 and each block
                // differs from its neighbours.
                e.time = 0xFF000000u + 100 * e.sequence;
                // The code follows the argument type, so the rows of type 22 share a code.
                e.code = 0x100 + r.argType;
                e.locale = 0x20;
                e.description = std::string("Argument type ") + r.name;
                e.argType = r.argType;
                e.args = r.args.bytes;
                c.events.push_back(e);
            }
            // SEQUENCE has already been stepped past the last event, hence the minus one.
            c.eventLog.newest = sequence - 1;
            // With the clear landmark at 1 the read from the clear covers every event written
            // here.
            c.eventLog.oldest = c.eventLog.clear = c.eventLog.boot = c.eventLog.shutdown = 1;
        });
        run_ = host_->cli(words("-AdpEventLog -GetEvents -f ev.txt -a0"));
        file_ = clitest::readFile(host_->dir() + "/ev.txt");
        // The events are read back from the saved state, so the expectations use the values the
        // emulator stored, including fields this setup left at their defaults.
        events_ = loadState(*host_).controllers[0].events;
    }
    static void TearDownTestSuite() { delete host_; }

    static EmuHost* host_;
    static clitest::Result run_;
    static std::string file_;
    static std::vector<emu::Event> events_;
};
// Static members shared by all parameters; the host is created in SetUpTestSuite and deleted in
// TearDownTestSuite.
EmuHost* EventArguments::host_ = nullptr;
clitest::Result EventArguments::run_;
std::string EventArguments::file_;
std::vector<emu::Event> EventArguments::events_;

TEST_P(EventArguments, BlockShowsTheArgumentsOfItsType) {
    // Every parameter checks the output of the one shared run again.
    EXPECT_EQ(kBlankedLine + "Success in AdpEventLog\n" + exitLine(0), run_.out);
    const std::vector<ArgRow> rows = argRows();
    size_t index = 0;
    // A linear search by name; the index is also the event's position, because SetUpTestSuite
    // pushed the events in row order.
    while (index < rows.size() && std::string(rows[index].name) != GetParam().name)
        ++index;
    ASSERT_LT(index, events_.size());
    const emu::Event& e = events_[index];
    // The whole block of that sequence must match: head lines from the stored event and the row's
    // data lines.
    EXPECT_EQ(bootBlock(e, GetParam().data), blocksOf(file_)[e.sequence]);
}

// Each instance is named after its row, so row names must be letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Types, EventArguments, ::testing::ValuesIn(argRows()),
                         [](const ::testing::TestParamInfo<ArgRow>& info) { return std::string(info.param.name); });

TEST(EventLog, InfoPrintsTheFiveLandmarksOfTheLog) {
    EmuHost h("eventlog-info");
    // The five landmarks get distinct values, so a swapped line in the output would fail the
    // comparison.
    makeHost(h, "", [](emu::Host& host) {
        emu::EventLog& log = host.controllers[0].eventLog;
        log.newest = 0x1234;
        log.oldest = 0x20;
        log.clear = 0x1000;
        log.shutdown = 0x1200;
        log.boot = 0x1201;
    });
    const emu::EventLog log = loadState(h).controllers[0].eventLog;
    const clitest::Result r = h.cli(words("-AdpEventLog -GetEventLogInfo -a0"));
    EXPECT_EQ(kBlankedLine + "Adapter #0\n\nNewest Seqnum: 0x" + hex8(log.newest) + "\nOldest Seqnum: 0x" +
                  hex8(log.oldest) + "\nClear Seqnum: 0x" + hex8(log.clear) + "\nShutdown Seqnum: 0x" +
                  hex8(log.shutdown) + "\nReboot Seqnum: 0x" + hex8(log.boot) + "\n\nSuccess in AdpEventLog\n" +
                  exitLine(0),
              r.out);
    // The journal must show exactly one command with this opcode for the info read.
    EXPECT_EQ(1u, journalCount(h, 0x01040100));
}

TEST(EventLog, GetEventsWritesTheCountAndOneBlockPerEventFromTheClear) {
    EmuHost h("eventlog-events");
    makeHostWithHistory(h);
    // A copy taken before the run, so the expectations come from the state the command reads.
    const emu::Controller c = loadState(h).controllers[0];
    ASSERT_FALSE(c.events.empty());
    const clitest::Result r = h.cli(words("-AdpEventLog -GetEvents -f ev.txt -a0"));
    EXPECT_EQ(kBlankedLine + "Success in AdpEventLog\n" + exitLine(0), r.out);
    const std::string file = clitest::readFile(h.dir() + "/ev.txt");
    std::vector<uint32_t> expected;
    // The events from the clear landmark on, in stored order, are what the file must hold.
    for (const emu::Event& e : c.events)
        if (e.sequence >= c.eventLog.clear)
            expected.push_back(e.sequence);
    std::vector<uint32_t> order;
    blocksOf(file, &order);
    EXPECT_EQ(expected, order);
    // The header is everything before the first block: the adapter, the count, then a blank line.
    EXPECT_EQ("\nAdapter: 0 - Number of Events : " + std::to_string(expected.size()) + "\n\n",
              file.substr(0, file.find("\n\nseqNum")));
    // A dated event: its local time, the empty line asctime leaves, its code, class and locale.
    const emu::Event& first = c.events[0];
    // The first history event carries a date instead of seconds since boot; its block must start
    // with exactly these lines, so find has to return 0.
    EXPECT_EQ(0u, blocksOf(file)[first.sequence].find("\n\nseqNum: 0x" + hex8(first.sequence) +
                                                      "\nTime: Wed Dec 31 00:00:00 2025\n\nCode: 0x" +
                                                      hex8(first.code) + "\nClass: 0\nLocale: 0x20\n"))
        << file;
    // Without a file nothing is written and the events are still read.
    const clitest::Result bare = h.cli(words("-AdpEventLog -GetSinceShutdown -a0"));
    EXPECT_EQ(kBlankedLine + "Success in AdpEventLog\n" + exitLine(0), bare.out);
}

// The newest five, newest first: assumes the history holds at least five events with consecutive
// sequences below the newest.
TEST(EventLog, GetLatestWritesTheNewestNewestFirstEachOnce) {
    EmuHost h("eventlog-latest");
    makeHostWithHistory(h);
    const emu::Controller c = loadState(h).controllers[0];
    const clitest::Result r = h.cli(words("-AdpEventLog -GetLatest 5 -f ev.txt -a0"));
    EXPECT_EQ(kBlankedLine + "Success in AdpEventLog\n" + exitLine(0), r.out);
    std::vector<uint32_t> order;
    blocksOf(clitest::readFile(h.dir() + "/ev.txt"), &order);
    std::vector<uint32_t> expected;
    for (uint32_t s = c.eventLog.newest; expected.size() < 5; --s)
        expected.push_back(s);
    EXPECT_EQ(expected, order);
    // More than the log holds: every event down to the oldest, and the walk stops there.
    h.emu(words("journal clear"));
    EXPECT_EQ(0, h.cli(words("-AdpEventLog -GetLatest 500 -f all.txt -a0")).exitCode);
    order.clear();
    blocksOf(clitest::readFile(h.dir() + "/all.txt"), &order);
    EXPECT_EQ(c.events.size(), order.size());
    // The number of event reads equals the span from oldest to newest, one for each sequence
    // number walked.
    EXPECT_EQ(static_cast<unsigned>(c.eventLog.newest - c.eventLog.oldest + 1), journalCount(h, 0x01040300));
}

// The clear is logged as an event of its own, which the clear landmark names: the reads from the
// clear start with it and hold nothing from before it, while the events before it stay in the log
// for the read that includes the deleted ones; the other landmarks stay where they were.
TEST(EventLog, ClearLogsItselfSoThatOnlyItAndLaterEventsFollow) {
    EmuHost h("eventlog-clear");
    makeHostWithHistory(h);
    // The landmarks before the clear; only the newest and the clear may move.
    const emu::EventLog was = loadState(h).controllers[0].eventLog;
    const clitest::Result cleared = h.cli(words("-AdpEventLog -Clear -a0"));
    EXPECT_EQ(kBlankedLine + "Success in AdpEventLog\n" + exitLine(0), cleared.out);
    EXPECT_EQ(1u, journalCount(h, 0x01040200));
    emu::Host host = loadState(h);
    emu::Controller& c = host.controllers[0];
    // The clear adds exactly one event, and the clear landmark names it.
    ASSERT_EQ(was.newest + 1, c.eventLog.newest);
    EXPECT_EQ(c.eventLog.newest, c.eventLog.clear);
    EXPECT_EQ(was.oldest, c.eventLog.oldest);
    EXPECT_EQ(was.shutdown, c.eventLog.shutdown);
    EXPECT_EQ(was.boot, c.eventLog.boot);
    EXPECT_EQ("Event log cleared", c.events.back().description);
    const std::string info = h.cli(words("-AdpEventLog -GetEventLogInfo -a0")).out;
    EXPECT_NE(std::string::npos, info.find("Newest Seqnum: 0x" + hex8(c.eventLog.newest) + "\nOldest Seqnum: 0x" +
                                           hex8(was.oldest) + "\nClear Seqnum: 0x" + hex8(c.eventLog.newest) + "\n"))
        << info;
    // A new event after the clear.
    emu::Event later = c.events.back();
    later.sequence = ++c.eventLog.newest;
    c.events.push_back(later);
    saveState(h, host);
    EXPECT_EQ(0, h.cli(words("-AdpEventLog -GetEvents -f ev.txt -a0")).exitCode);
    std::vector<uint32_t> order;
    blocksOf(clitest::readFile(h.dir() + "/ev.txt"), &order);
    // A read from the clear gives the clear event and the one after it, nothing older.
    EXPECT_EQ((std::vector<uint32_t>{c.eventLog.clear, c.eventLog.newest}), order);
    EXPECT_EQ(0, h.cli(words("-AdpEventLog -IncludeDeleted -f all.txt -a0")).exitCode);
    order.clear();
    blocksOf(clitest::readFile(h.dir() + "/all.txt"), &order);
    // -IncludeDeleted writes every stored event, the ones before the clear too.
    EXPECT_EQ(c.events.size(), order.size());
}

TEST(EventLog, SeverityFilterThatMatchesNothingEndsWithOne) {
    EmuHost h("eventlog-severity");
    makeHostWithHistory(h);
    const emu::Controller c = loadState(h).controllers[0];
    bool critical = false;
    // A guard: the history must have no class 2 event since the boot, or the -critical filter
    // would match something.
    for (const emu::Event& e : c.events)
        critical = critical || (e.sequence >= c.eventLog.boot && e.eventClass == 2);
    ASSERT_FALSE(critical);
    clitest::Result r = h.cli(words("-AdpEventLog -GetSinceReboot -critical -f ev.txt -a0"));
    // The run prints success but ends with 1 when the filter leaves no event.
    EXPECT_EQ(kBlankedLine + "Success in AdpEventLog\n" + exitLine(1), r.out);
    EXPECT_EQ(1, r.exitCode);
    EXPECT_EQ(std::string::npos, clitest::readFile(h.dir() + "/ev.txt").find("seqNum"));
    // A fatal event since the boot passes: only it is written.
    r = h.cli(words("-AdpEventLog -GetSinceReboot -fatal -f ev.txt -a0"));
    EXPECT_EQ(0, r.exitCode);
    std::vector<uint32_t> order;
    blocksOf(clitest::readFile(h.dir() + "/ev.txt"), &order);
    std::vector<uint32_t> fatal;
    // Class 3 events since the boot, in stored order, are what -fatal must write.
    for (const emu::Event& e : c.events)
        if (e.sequence >= c.eventLog.boot && e.eventClass == 3)
            fatal.push_back(e.sequence);
    EXPECT_EQ(fatal, order);
}

TEST(EventLog, InconsistenciesOfTheListedLogicalDrive) {
    EmuHost h("eventlog-ccincon");
    makeHost(h, "create --drives 6 --lds 1:2,1:2", [](emu::Host& host) {
        emu::Controller& c = host.controllers[0];
        c.events.clear();
        // Every event uses code 0x3F, a locale with bit 0 set and argument type 9 (strip as a u64
        // at 0, target at 8). The strip is 0x40 plus the sequence, so event 6 prints "Strip: 70".
        auto inconsistency = [](uint32_t sequence, uint32_t target) {
            emu::Event e;
            e.sequence = sequence;
            e.time = 0xFF000000u + sequence;
            e.code = 0x3F;
            e.locale = 0x0001;
            e.eventClass = 1;
            e.description = "Consistency check found inconsistent parity";
            e.argType = 9;
            e.args = Args().u64(0, 0x40 + sequence).u16(8, target).bytes;
            return e;
        };
        // Sequences 1, 3, 4 and 6 on targets 0, 0, 1 and 0.
        c.events = {inconsistency(1, 0), inconsistency(3, 0), inconsistency(4, 1), inconsistency(6, 0)};
        // Event 3 keeps target 0 but gets a different code, so it is not an inconsistency.
        c.events[1].code = 0x40; // another event of the logical drives
        // Landmarks are reset, so only oldest, newest and boot are set; with boot at 2, event 1
        // comes before the boot.
        c.eventLog = emu::EventLog();
        c.eventLog.oldest = 1;
        c.eventLog.newest = 6;
        c.eventLog.boot = 2;
    });
    clitest::Result r = h.cli(words("-AdpEventLog -GetCCIncon -f cc.txt -L0 -a0"));
    EXPECT_EQ(kBlankedLine + "Success in AdpEventLog\n" + exitLine(0), r.out);
    const std::string file = clitest::readFile(h.dir() + "/cc.txt");
    // For -L0 only event 6 remains: event 1 is before the boot, event 3 has the other code, event
    // 4 is on target 1.
    EXPECT_EQ(0u, file.find("Adapter #0\n\n\n\nseqNum: 0x00000006\n")) << file;
    std::vector<uint32_t> order;
    blocksOf(file, &order);
    EXPECT_EQ(std::vector<uint32_t>{6}, order);
    EXPECT_NE(std::string::npos, file.find("Target Id: 0\nStrip: 70\n")) << file;

    // A listed drive that does not exist is named on the screen and in the file.
    r = h.cli(words("-AdpEventLog -GetCCIncon -f cc.txt -L5,1 -a0"));
    EXPECT_NE(std::string::npos,
              r.out.find("\nAdapter 0: Virtual Drive 5 Does not Exist.\nAdpEventLog failed\n" + exitLine(1)))
        << r.out;
    EXPECT_EQ(1, r.exitCode);
    EXPECT_EQ(
        0u, clitest::readFile(h.dir() + "/cc.txt").find("Adapter #0\n\nAdapter 0: Virtual Drive 5 Does not Exist.\n"));
    order.clear();
    blocksOf(clitest::readFile(h.dir() + "/cc.txt"), &order);
    // With target 5 missing, target 1's only event since the boot, sequence 4, is still written.
    EXPECT_EQ(std::vector<uint32_t>{4}, order);
}

TEST(EventLog, AllAdaptersTruncateTheFileThenAppend) {
    EmuHost h("eventlog-all");
    // Two controllers built alike, so their sections differ only in the adapter number.
    makeHost(h, "create --controllers 2");
    const std::string line = "-AdpEventLog -GetEvents -f ev.txt -aALL";
    EXPECT_EQ(0, h.cli(words(line)).exitCode);
    const std::string once = clitest::readFile(h.dir() + "/ev.txt");
    const size_t second = once.find("\nAdapter: 1 - Number of Events : ");
    EXPECT_EQ(0u, once.find("\nAdapter: 0 - Number of Events : "));
    ASSERT_NE(std::string::npos, second);
    // The first 12 characters of the second section ("\nAdapter: 1 ") are replaced with adapter
    // 0's; the result must equal the first section.
    EXPECT_EQ(once.substr(0, second), once.substr(second).replace(0, 12, "\nAdapter: 0 "));
    // A second run starts the file afresh.
    EXPECT_EQ(0, h.cli(words(line)).exitCode);
    // A second identical run leaves the same text, so the file is truncated first and not appended
    // to twice.
    EXPECT_EQ(once, clitest::readFile(h.dir() + "/ev.txt"));
}

// Logs the firmware describes oddly: every walk ends, each event is written once.
struct WalkRow {
    const char* name;
    const char* line;
    uint32_t events; // events numbered from FIRST on
    uint32_t first;
    uint32_t oldest;
    uint32_t newest;
    uint32_t clear;
    // Copied into eventLog.extraClaimed; the rows that set it are those whose replies claim more
    // records than they hold.
    uint32_t extraClaimed;
    int exitCode;
    uint32_t written; // event blocks in the file
    int eventReads;   // commands 0x01040300 sent; -1: not counted
};

void PrintTo(const WalkRow& r, std::ostream* os) { *os << r.name; }

class EventWalks : public ::testing::TestWithParam<WalkRow> {};

TEST_P(EventWalks, EndCleanly) {
    const WalkRow& row = GetParam();
    EmuHost h(std::string("eventlog-walk-") + row.name);
    makeHost(h, "", [&](emu::Host& host) {
        emu::Controller& c = host.controllers[0];
        c.events.clear();
        // Events numbered FIRST to FIRST + EVENTS - 1, with code, class and arguments left at
        // their defaults.
        for (uint32_t i = 0; i < row.events; ++i) {
            emu::Event e;
            e.sequence = row.first + i;
            e.time = 0xFF000000u + i;
            e.locale = 0x20;
            e.description = "Event";
            c.events.push_back(e);
        }
        // A fresh EventLog, so boot and shutdown keep their defaults and only the row's landmarks
        // are set.
        c.eventLog = emu::EventLog();
        c.eventLog.oldest = row.oldest;
        c.eventLog.newest = row.newest;
        c.eventLog.clear = row.clear;
        c.eventLog.extraClaimed = row.extraClaimed;
    });
    const clitest::Result r = h.cli(words(row.line));
    EXPECT_EQ(row.exitCode, r.exitCode) << r.out;
    std::vector<uint32_t> order;
    const std::map<uint32_t, std::string> blocks = blocksOf(clitest::readFile(h.dir() + "/ev.txt"), &order);
    EXPECT_EQ(row.written, order.size());
    // The map holds one block per sequence, so equal sizes mean no event was written twice.
    EXPECT_EQ(order.size(), blocks.size()); // each once
    // Rows with -1 skip the count of event reads.
    if (row.eventReads >= 0) {
        EXPECT_EQ(static_cast<unsigned>(row.eventReads), journalCount(h, 0x01040300));
    }
}

// Fields in order: name, command, events, first, oldest, newest, clear, extraClaimed, exit code,
// blocks written, event reads. Most rows expect exit 0, so the walk must end normally, not just
// stop.
const WalkRow kWalks[] = {
    {"empty_log", "-AdpEventLog -GetEvents -f ev.txt -a0", 0, 1, 0, 0, 0, 0, 0, 0, 1},
    // A full chunk is followed by one more read, which comes back empty.
    {"exactly_one_chunk", "-AdpEventLog -GetEvents -f ev.txt -a0", 128, 1, 1, 128, 1, 0, 0, 128, 2},
    {"two_chunks", "-AdpEventLog -IncludeDeleted -f ev.txt -a0", 200, 5, 5, 204, 1, 0, 0, 200, 2},
    // After the log wrapped the clear landmark names an event that is gone: the walk starts at the oldest.
    {"clear_below_oldest", "-AdpEventLog -GetEvents -f ev.txt -a0", 10, 5, 5, 14, 1, 0, 0, 10, 1},
    // Replies that claim more records than they hold.
    {"oversized_reply_count", "-AdpEventLog -GetEvents -f ev.txt -a0", 10, 1, 1, 10, 1, 5000, 0, 10, -1},
    {"oversized_latest_reply", "-AdpEventLog -GetLatest 3 -f ev.txt -a0", 10, 1, 1, 10, 1, 5000, 0, 3, 3},
    // An oldest above the newest: the newest-first walk stops at 0 instead of wrapping round.
    {"oldest_above_newest", "-AdpEventLog -GetLatest 50 -f ev.txt -a0", 5, 1, 100, 5, 1, 0, 0, 5, 6},
    {"latest_zero", "-AdpEventLog -GetLatest 0 -f ev.txt -a0", 5, 1, 1, 5, 1, 0, 0, 0, 0},
    // A count that does not fit is refused before any firmware command.
    {"latest_65536", "-AdpEventLog -GetLatest 65536 -f ev.txt -a0", 5, 1, 1, 5, 1, 0, 1, 0, 0},
};
// Named after the rows, as with the argument types.
INSTANTIATE_TEST_SUITE_P(Logs, EventWalks, ::testing::ValuesIn(kWalks),
                         [](const ::testing::TestParamInfo<WalkRow>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// A read the command needs that the firmware refuses ends the run with 1, the command's own code
// for an unread count, after the failure line and the refusal's description; no event file is
// written.
struct EventRefusal {
    // Each initializer gives the row name, the create arguments, the fault to arm and the command
    // line.
    clitest::FaultedRun run;
    const char* shown;
    // The firmware status the fault returns; describedEnd turns it into the description and the
    // exit line, 3 and 0x0c (12) here.
    int status;
};

// Names a failing row by its run's name.
void PrintTo(const EventRefusal& row, std::ostream* os) { *os << row.run.name; }

const EventRefusal kEventRefusals[] = {
    {{"EventCount", "--drives 6 --lds 1:2,1:2", "status --opcode 0x01040400 --status 3 --count 1",
      "-AdpEventLog -GetEvents -f ev.txt -a0"},
     "AdpEventLog failed\n",
     3},
    {{"EventCountSinceReboot", "--drives 6 --lds 1:2,1:2", "status --opcode 0x01040400 --status 0x0c --count 1",
      "-AdpEventLog -GetSinceReboot -f ev.txt -a0"},
     "AdpEventLog failed\n",
     12},
    {{"InconsistenciesLdCount", "--drives 6 --lds 1:2,1:2", "status --opcode 0x03010000 --status 3 --count 1",
      "-AdpEventLog -GetCCIncon -f ev.txt -LALL -a0"},
     "Adapter #0: Failed to Perform VD count Operation.\nAdpEventLog failed\n",
     3},
};

class EventLogRefused : public testing::TestWithParam<EventRefusal> {};

TEST_P(EventLogRefused, EndsWithOneTheRefusalDescribed) {
    const EventRefusal& row = GetParam();
    const clitest::FaultedHost run = clitest::runFaulted(row.run);
    // The blanked line, the row's failure lines, then the described refusal and exit 1, with
    // nothing else.
    EXPECT_EQ(kBlankedLine + row.shown + clitest::describedEnd(row.status, 1), run.result.out);
    EXPECT_EQ(1, run.result.exitCode);
    EXPECT_FALSE(clitest::fileExists(run.host.dir() + "/ev.txt"));
}

INSTANTIATE_TEST_SUITE_P(Reads, EventLogRefused, testing::ValuesIn(kEventRefusals),
                         [](const testing::TestParamInfo<EventRefusal>& info) { return info.param.run.name; });

TEST(EventLog, NoLogicalDriveEventSinceTheBootIsNotAFailure) {
    EmuHost h("eventlog-noinconsistency");
    makeHost(h, "create --drives 4 --lds 1:2", [](emu::Host& host) {
        emu::Controller& c = host.controllers[0];
        // The boot is put past the newest event, so no event counts as since the boot.
        c.eventLog.boot = c.eventLog.newest + 1;
        for (const emu::Event& e : c.events)
            ASSERT_TRUE(e.sequence < c.eventLog.boot || (e.locale & 1) == 0);
    });
    // Target 7 does not exist, yet the run reports only that no logical drive event was logged and
    // succeeds.
    const clitest::Result r = h.cli(words("-AdpEventLog -GetCCIncon -f cc.txt -L7 -a0"));
    EXPECT_EQ(kBlankedLine + "Adapter 0: No VD related event logged.\nSuccess in AdpEventLog\n" + exitLine(0), r.out);
    // With nothing to write, the file is not created at all.
    EXPECT_FALSE(clitest::fileExists(h.dir() + "/cc.txt"));
}

} // namespace

namespace {

TEST(EventLog, DescriptionFillingItsFieldIsWrittenUpToItsLastCharacter) {
    EmuHost h("eventlog-description");
    // A 128-character description.
    const std::string full(128, 'x');
    makeHost(h, "", [&](emu::Host& host) {
        clitest::addEventHistory(host);
        // The last history event gets it, so its block is written with the others.
        host.controllers[0].events.back().description = full;
    });
    ASSERT_EQ(0, h.cli(words("-AdpEventLog -GetEvents -f ev.txt -a0")).exitCode);
    const std::string file = clitest::readFile(h.dir() + "/ev.txt");
    // The expectation has 127 of the 128 characters, then the newline before "Event Data:".
    EXPECT_NE(std::string::npos, file.find("Event Description: " + full.substr(0, 127) + "\nEvent Data:")) << file;
}

} // namespace
