// The emulated firmware's event read on logs of several shapes: each reply holds the records a
// walk of the whole list in its order gives (from the start number on, passing the filter, as
// many as fit), across chunk boundaries, after the log wrapped and when its numbers ran through
// zero, and still after the list changed between two reads.
#include "emulator/HostModel.h"
#include "emulator/firmware/Firmware.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

const uint32_t kReadEvents = 0x01040300;
const size_t kListHeader = 8, kRecord = 256;
const uint32_t kAllLocalesFromInformation = 0x0000FFFF; // locale 0xFFFF, class 0 and up
const uint32_t kAllLocalesFromDebug = 0xFE00FFFF;       // class -2 and up

void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t get32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

// The sequence numbers of one reply with room for ROOM records.
std::vector<uint32_t> readChunk(emu::Host& h, uint32_t start, uint32_t filter, size_t room) {
    std::vector<uint8_t> area(kListHeader + room * kRecord);
    emu::FirmwareContext ctx{h, h.controllers[0], false};
    emu::DcmdRequest rq;
    rq.opcode = kReadEvents;
    put32(rq.mailbox, start);
    put32(rq.mailbox + 4, filter);
    rq.data = area.data();
    rq.length = static_cast<uint32_t>(area.size());
    EXPECT_EQ(emu::FwOk, emu::runDcmd(ctx, rq));
    const uint32_t count = get32(area.data());
    EXPECT_LE(count, room);
    std::vector<uint32_t> got;
    for (uint32_t i = 0; i < count && i < room; ++i)
        got.push_back(get32(area.data() + kListHeader + i * kRecord));
    return got;
}

// What the firmware's log holds for the read: the list walked whole, in its order.
std::vector<uint32_t> wholeListWalk(const std::vector<emu::Event>& events, uint32_t start, uint32_t filter,
                                    size_t room) {
    std::vector<uint32_t> got;
    const int8_t minimumClass = static_cast<int8_t>(filter >> 24);
    for (const emu::Event& e : events)
        if (got.size() < room && e.sequence >= start && (e.locale & filter & 0xFFFF) != 0 &&
            static_cast<int8_t>(e.eventClass) >= minimumClass)
            got.push_back(e.sequence);
    return got;
}

emu::Event event(uint32_t sequence, uint32_t eventClass = 0, uint32_t locale = 0x20) {
    emu::Event e;
    e.sequence = sequence;
    e.time = 0xFF000000u + (sequence & 0xFFFF);
    e.locale = locale;
    e.eventClass = eventClass;
    e.description = "Event";
    return e;
}

// Events numbered from FIRST on, COUNT of them (the numbers run on through zero).
std::vector<emu::Event> rising(uint32_t first, uint32_t count) {
    std::vector<emu::Event> events;
    for (uint32_t i = 0; i < count; ++i)
        events.push_back(event(first + i));
    return events;
}

struct ReadRow {
    const char* name;
    std::function<std::vector<emu::Event>()> log;
    uint32_t start;
    uint32_t filter;
    size_t room;     // records a reply has room for
    size_t expected; // records the walk gets in all
};
const size_t kNotCounted = static_cast<size_t>(-1);

void PrintTo(const ReadRow& r, std::ostream* os) { *os << r.name; }

const ReadRow kReads[] = {
    {"empty_log", [] { return std::vector<emu::Event>(); }, 1, kAllLocalesFromInformation, 128, 0},
    {"three_chunks_and_a_part", [] { return rising(1, 300); }, 1, kAllLocalesFromInformation, 128, 300},
    {"two_full_chunks", [] { return rising(1, 256); }, 1, kAllLocalesFromInformation, 128, 256},
    {"start_inside_the_log", [] { return rising(1, 300); }, 77, kAllLocalesFromInformation, 128, 224},
    {"start_past_the_newest", [] { return rising(1, 300); }, 301, kAllLocalesFromInformation, 128, 0},
    // After the log wrapped its oldest events are gone: a start below the oldest begins there.
    {"wrapped_log_start_below_oldest", [] { return rising(5000, 300); }, 1, kAllLocalesFromInformation, 128, 300},
    // Numbers that ran through zero: the events after it are below any start before it.
    {"numbers_through_zero", [] { return rising(0xFFFFFF80u, 300); }, 0xFFFFFF80u, kAllLocalesFromInformation, 128,
     128},
    {"numbers_through_zero_from_zero", [] { return rising(0xFFFFFF80u, 300); }, 0, kAllLocalesFromInformation, 128,
     128},
    // Events the filter leaves out: debug events (class -1) and another locale, every third.
    {"filtered_out_between",
     [] {
         std::vector<emu::Event> events = rising(1, 400);
         for (size_t i = 0; i < events.size(); i += 3)
             events[i].eventClass = 0xFF;
         for (size_t i = 1; i < events.size(); i += 3)
             events[i].locale = 0x100;
         return events;
     },
     1, 0x00FF0020, 128, 133},
    {"debug_class_included",
     [] {
         std::vector<emu::Event> events = rising(1, 200);
         for (size_t i = 0; i < events.size(); i += 2)
             events[i].eventClass = 0xFE;
         return events;
     },
     1, kAllLocalesFromDebug, 128, 200},
    // A log laid out in no order: every event from the start number on, in list order.
    {"no_order",
     [] {
         std::vector<emu::Event> events;
         for (uint32_t i = 0; i < 300; ++i)
             events.push_back(event((i * 7919u) % 1000u + 1));
         return events;
     },
     400, kAllLocalesFromInformation, 128, kNotCounted},
    // The newest-first walk reads one record at a time.
    {"one_record_replies", [] { return rising(10, 40); }, 10, kAllLocalesFromDebug, 1, 40},
};

class EventReads : public ::testing::TestWithParam<ReadRow> {};

TEST_P(EventReads, EachReplyHoldsWhatTheWholeListGives) {
    const ReadRow& row = GetParam();
    emu::Host h;
    h.controllers.resize(1);
    h.controllers[0].events = row.log();
    const std::vector<emu::Event>& events = h.controllers[0].events;
    // The reader's walk: each chunk from the number after the last record of the one before,
    // until a chunk is not full (bounded, as numbers running through zero walk on).
    uint32_t start = row.start;
    size_t total = 0;
    for (int chunk = 0; chunk < 400; ++chunk) {
        const std::vector<uint32_t> got = readChunk(h, start, row.filter, row.room);
        ASSERT_EQ(wholeListWalk(events, start, row.filter, row.room), got) << "chunk " << chunk;
        total += got.size();
        if (got.size() < row.room || got.back() == 0xFFFFFFFFu)
            break;
        start = got.back() + 1;
    }
    if (row.expected != kNotCounted) {
        EXPECT_EQ(row.expected, total);
    }
}

INSTANTIATE_TEST_SUITE_P(Logs, EventReads, ::testing::ValuesIn(kReads),
                         [](const ::testing::TestParamInfo<ReadRow>& info) { return std::string(info.param.name); });

// The firmware logs new events and drops its oldest between two reads of one run.
TEST(EventReads, ListChangedBetweenReadsIsReadAsItIsNow) {
    emu::Host h;
    h.controllers.resize(1);
    std::vector<emu::Event>& events = h.controllers[0].events;
    events = rising(1, 300);
    events.reserve(400); // the changes below keep the list where it is
    const struct Change {
        const char* name;
        std::function<void()> apply;
    } changes[] = {
        {"appended", [&] { events.push_back(event(301)); }},
        {"oldest dropped", [&] { events.erase(events.begin(), events.begin() + 10); }},
        {"one dropped, one appended",
         [&] {
             events.erase(events.begin());
             events.push_back(event(302));
         }},
        {"numbers ran through zero",
         [&] {
             events.erase(events.begin());
             events.push_back(event(0));
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.apply();
        for (uint32_t start : {0u, 1u, 150u, 300u})
            EXPECT_EQ(wholeListWalk(events, start, kAllLocalesFromInformation, 128),
                      readChunk(h, start, kAllLocalesFromInformation, 128))
                << "from " << start;
    }
}

// A controller copied from another reads its own list.
TEST(EventReads, CopiedControllerReadsItsOwnList) {
    emu::Host h;
    h.controllers.resize(1);
    h.controllers[0].events = rising(1, 200);
    readChunk(h, 1, kAllLocalesFromInformation, 128);
    emu::Host copy = h;
    std::reverse(copy.controllers[0].events.begin(), copy.controllers[0].events.end());
    EXPECT_EQ(wholeListWalk(copy.controllers[0].events, 50, kAllLocalesFromInformation, 128),
              readChunk(copy, 50, kAllLocalesFromInformation, 128));
}

} // namespace
