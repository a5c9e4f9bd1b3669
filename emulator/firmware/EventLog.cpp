// The controller's event log and its advanced event capture.
//
// Event reads walk the log from a start sequence number and pass the records whose locale shares
// a bit with the filter's and whose signed class is at least the filter's; a read writes only
// whole records that fit the host's area.

#include "Firmware.h"

#include <algorithm>

namespace emu {

namespace {

// Event-log information (20 bytes).
namespace info {
enum : size_t { Size = 20, Newest = 0x00, Oldest = 0x04, Clear = 0x08, Shutdown = 0x0C, Boot = 0x10 };
}

// Event list: count, four unread bytes, then the records.
namespace evlist {
enum : size_t { Count = 0x00, Records = 0x08 };
}

// Event record (256 bytes).
namespace evrec {
enum : size_t {
    Size = 256,
    Sequence = 0x00,
    Time = 0x04,
    Code = 0x08,
    Locale = 0x0C,
    Class = 0x0F,
    ArgType = 0x10,
    Args = 0x20,
    Description = 0x80,
    DescriptionWidth = 128,
};
}

// Event-capture settings (40 bytes).
namespace aec {
enum : size_t {
    Size = 40,
    Enabled = 0x00,
    Started = 0x01,
    Mode = 0x02,
    ToCapture = 0x04,
    Captured = 0x08,
    Segments = 0x0C,
    HostMask = 0x10,
    FirmwareMask = 0x14,
};
}
const uint32_t kSegmentSize = 0x8000;
const uint8_t kStatusNoEvents = 35;
const uint8_t kStatusCaptureRunning = 0x61;

// Event-capture control actions (mailbox word 0).
enum : uint32_t { AecDisable = 0, AecStop = 1, AecStart = 2, AecMode = 3, AecSetMask = 4, AecClearMask = 5 };

bool passes(const Event& e, uint32_t filter) {
    const uint32_t locale = filter & 0xFFFF;
    const int8_t minimumClass = static_cast<int8_t>(filter >> 24);
    return (e.locale & locale) != 0 && static_cast<int8_t>(e.eventClass) >= minimumClass;
}

// The runs of rising sequence numbers of the controller's list, found once and kept while the
// list stays as it was: a reader walks a large log 128 events at a time.
const std::vector<size_t>& risingRuns(Controller& c) {
    const std::vector<Event>& events = c.events;
    EventOrder& order = c.eventOrder;
    const bool same = order.list == events.data() && order.length == events.size() &&
                      (events.empty() ||
                       (order.first == events.front().sequence && order.last == events.back().sequence));
    if (same && !order.runStarts.empty())
        return order.runStarts;
    order.runStarts.assign(1, 0);
    for (size_t i = 1; i < events.size(); ++i)
        if (events[i].sequence < events[i - 1].sequence)
            order.runStarts.push_back(i);
    order.list = events.data();
    order.length = events.size();
    order.first = events.empty() ? 0 : events.front().sequence;
    order.last = events.empty() ? 0 : events.back().sequence;
    return order.runStarts;
}

// The first ROOM events in list order from sequence number START on that pass FILTER. Within a
// rising run those from START on are a tail of it, so each run is entered where START falls; a
// log whose numbers wrapped is two runs.
void pickEvents(Controller& c, uint32_t start, uint32_t filter, size_t room, std::vector<const Event*>& picked) {
    const std::vector<Event>& events = c.events;
    const std::vector<size_t>& runs = risingRuns(c);
    for (size_t r = 0; r < runs.size() && picked.size() < room; ++r) {
        const size_t end = r + 1 < runs.size() ? runs[r + 1] : events.size();
        std::vector<Event>::const_iterator from = std::lower_bound(
            events.begin() + static_cast<long>(runs[r]), events.begin() + static_cast<long>(end), start,
            [](const Event& e, uint32_t sequence) { return e.sequence < sequence; });
        for (; from != events.begin() + static_cast<long>(end) && picked.size() < room; ++from)
            if (passes(*from, filter))
                picked.push_back(&*from);
    }
}

void putEvent(Record& r, size_t at, const Event& e) {
    r.put32(at + evrec::Sequence, e.sequence);
    r.put32(at + evrec::Time, e.time);
    r.put32(at + evrec::Code, e.code);
    r.put16(at + evrec::Locale, e.locale);
    r.put8(at + evrec::Class, e.eventClass);
    r.put8(at + evrec::ArgType, e.argType);
    for (size_t i = 0; i < e.args.size() && i < kEventArgBytes; ++i)
        r.put8(at + evrec::Args + i, e.args[i]);
    // The description may fill its field: the tool writes at most 127 characters of it.
    const size_t n = e.description.size() < evrec::DescriptionWidth ? e.description.size() : evrec::DescriptionWidth;
    r.putBytes(at + evrec::Description, reinterpret_cast<const uint8_t*>(e.description.data()), n);
}

uint8_t readEventLogInfo(FirmwareContext& ctx, DcmdRequest& rq) {
    const EventLog& log = ctx.controller.eventLog;
    Record r(info::Size);
    r.put32(info::Newest, log.newest);
    r.put32(info::Oldest, log.oldest);
    r.put32(info::Clear, log.clear);
    r.put32(info::Shutdown, log.shutdown);
    r.put32(info::Boot, log.boot);
    return answer(rq, r);
}

// The clear is an event of its own and the landmark names it: a read from the clear on starts with
// it and holds nothing from before; the events before it stay in the log as deleted ones, which a
// read from the oldest still finds.
uint8_t clearEventLog(FirmwareContext& ctx, DcmdRequest&) {
    Controller& c = ctx.controller;
    logControllerEvent(ctx.host, c, evcode::EventLogCleared, EvInfo, LocaleController, "Event log cleared");
    c.eventLog.clear = c.eventLog.newest;
    ctx.changed = true;
    return FwOk;
}

uint8_t readEvents(FirmwareContext& ctx, DcmdRequest& rq) {
    if (!rq.data || rq.length < evlist::Records)
        return FwInvalidParameter;
    const uint32_t start = le32(rq.mailbox), filter = le32(rq.mailbox + 4);
    const size_t room = (rq.length - evlist::Records) / evrec::Size;
    std::vector<const Event*> picked;
    pickEvents(ctx.controller, start, filter, room, picked);
    Record r(evlist::Records + picked.size() * evrec::Size);
    r.put32(evlist::Count, static_cast<uint32_t>(picked.size()) + ctx.controller.eventLog.extraClaimed);
    for (size_t i = 0; i < picked.size(); ++i)
        putEvent(r, evlist::Records + i * evrec::Size, *picked[i]);
    return answer(rq, r);
}

uint8_t countEvents(FirmwareContext& ctx, DcmdRequest& rq) {
    const uint32_t start = le32(rq.mailbox), filter = le32(rq.mailbox + 4);
    uint32_t count = 0;
    for (const Event& e : ctx.controller.events)
        if (e.sequence >= start && passes(e, filter))
            ++count;
    if (count == 0)
        return kStatusNoEvents;
    Record r(4);
    r.put32(0, count);
    return answer(rq, r);
}

uint8_t controlCapture(FirmwareContext& ctx, DcmdRequest& rq) {
    EventCapture& c = ctx.controller.eventCapture;
    const uint32_t action = le32(rq.mailbox), word1 = le32(rq.mailbox + 4), word2 = le32(rq.mailbox + 8);
    switch (action) {
        case AecDisable:
            c.enabled = 0;
            c.started = 0;
            break;
        case AecStop: c.started = 0; break;
        case AecStart:
            c.enabled = 1;
            c.started = 1;
            c.eventsToCapture = word1;
            if (c.segments == 0)
                c.segments = 1;
            break;
        case AecMode: c.fullMode = word1 != 0 ? 1 : 0; break;
        case AecSetMask: c.hostFilterMask |= word2; break;
        case AecClearMask: c.hostFilterMask &= ~word2; break;
        default: return FwInvalidParameter;
    }
    ctx.changed = true;
    return FwOk;
}

uint8_t readCaptureSegment(FirmwareContext& ctx, DcmdRequest& rq) {
    const EventCapture& c = ctx.controller.eventCapture;
    if (c.started)
        return kStatusCaptureRunning;
    const uint32_t index = le32(rq.mailbox);
    if (index >= c.segments)
        return FwInvalidParameter;
    Record r(kSegmentSize);
    for (uint32_t i = 0; i < kSegmentSize; ++i)
        r.put8(i, captureSegmentByte(index, i));
    return answer(rq, r);
}

uint8_t readCaptureSettings(FirmwareContext& ctx, DcmdRequest& rq) {
    const EventCapture& c = ctx.controller.eventCapture;
    Record r(aec::Size);
    r.put8(aec::Enabled, c.enabled);
    r.put8(aec::Started, c.started);
    r.put8(aec::Mode, c.fullMode);
    r.put32(aec::ToCapture, c.eventsToCapture);
    r.put32(aec::Captured, c.eventsCaptured);
    r.put32(aec::Segments, c.segments);
    r.put32(aec::HostMask, c.hostFilterMask);
    r.put32(aec::FirmwareMask, c.firmwareFilterMask);
    return answer(rq, r);
}

const DcmdRow kEventCommands[] = {
    // clang-format off
    {0x01040100, Transfer::ToHost, readEventLogInfo},
    {0x01040200, Transfer::None, clearEventLog},
    {0x01040300, Transfer::ToHost, readEvents},
    {0x01040400, Transfer::ToHost, countEvents},
    {0x01180100, Transfer::None, controlCapture},
    {0x01180200, Transfer::ToHost, readCaptureSegment},
    {0x01180300, Transfer::ToHost, readCaptureSettings},
    // clang-format on
};
DcmdTableRegistration registerEventCommands(kEventCommands, sizeof kEventCommands / sizeof kEventCommands[0]);

} // namespace

uint8_t captureSegmentByte(uint32_t segment, uint32_t offset) {
    return static_cast<uint8_t>((segment * 131u + offset * 7u + (offset >> 8)) & 0xFF);
}

} // namespace emu
