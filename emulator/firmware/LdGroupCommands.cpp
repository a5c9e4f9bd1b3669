// The logical-drive group commands 0x030F03, 08, 09 and 0A of the emulated firmware: snapshot
// points taken on a snapshot-enabled logical drive, views opened on them, and the records that
// list both, per logical drive and for the controller.
#include "Firmware.h"

namespace emu {

namespace {

enum : uint32_t {
    OpTakePoint = 0x030F0300,
    OpSnapshotRecord = 0x030F0800,
    OpOpenView = 0x030F0900,
    OpSnapshotList = 0x030F0A00,
};

// Point request (72 bytes, both ways): the point's name at 0x0C in 16 bytes; the answer carries
// the new point's number (from 1) at 0x04.
namespace pointrq {
enum : size_t { Size = 72, Number = 0x04, Name = 0x0C, NameWidth = 16 };
}
// Snapshot record of one logical drive: a 288-byte head (target id, sequence number, the counts
// of points and views), then the 88-byte point entries, then the 144-byte view entries.
namespace snaprec {
enum : size_t { Head = 288, TargetId = 0x00, Sequence = 0x02, Points = 0x20, Views = 0x21 };
}
namespace pointent {
enum : size_t { Size = 88, Number = 0x00, Name = 0x08, NameWidth = 16 };
}
// View record (144 bytes): the answer to opening a view, and an entry of the snapshot record.
namespace viewent {
enum : size_t { Size = 144, TargetId = 0x00, Number = 0x04, PointName = 0x08, NameWidth = 16 };
}
// The controller's list: a 152-byte head with the count at 0x04, then one 152-byte entry per
// snapshot-enabled logical drive.
namespace snaplist {
enum : size_t { Unit = 152, Count = 0x04 };
enum : size_t { TargetId = 0x00, Sequence = 0x02, Points = 0x04, Views = 0x08, Name = 0x0C, NameWidth = 16 };
} // namespace snaplist

// What the firmware keeps per logical drive.
const size_t kMaxPoints = 32, kMaxViews = 8;

void putView(Record& r, size_t at, const LogicalDrive& l, size_t index) {
    r.put8(at + viewent::TargetId, l.targetId);
    r.put32(at + viewent::Number, index + 1);
    r.putText(at + viewent::PointName, viewent::NameWidth, l.snapshotViews[index]);
}

typedef uint8_t (*SnapshotHandler)(FirmwareContext& ctx, DcmdRequest& rq, LogicalDrive& l);

// The commands of one logical drive (mailbox byte 0) that has snapshots enabled.
template <SnapshotHandler handler>
uint8_t onSnapshotDrive(FirmwareContext& ctx, DcmdRequest& rq) {
    LogicalDrive* l = findLogicalDrive(ctx.controller, rq.mailbox[0]);
    if (!l)
        return FwDeviceNotFound;
    if (!l->snapshot)
        return FwInvalidParameter;
    return handler(ctx, rq, *l);
}

uint8_t takePoint(FirmwareContext& ctx, DcmdRequest& rq, LogicalDrive& l) {
    if (!rq.data || rq.length < pointrq::Size || l.snapshotPoints.size() >= kMaxPoints)
        return FwInvalidParameter;
    const uint8_t* field = rq.data + pointrq::Name;
    size_t length = 0;
    while (length < pointrq::NameWidth && field[length] != 0)
        ++length;
    // A name fills its field with its terminator; an empty one names nothing.
    if (length == 0 || length == pointrq::NameWidth)
        return FwInvalidParameter;
    l.snapshotPoints.push_back(std::string(reinterpret_cast<const char*>(field), length));
    ctx.changed = true;
    const uint32_t number = l.snapshotPoints.size();
    for (size_t i = 0; i < 4; ++i)
        rq.data[pointrq::Number + i] = static_cast<uint8_t>(number >> (8 * i));
    return FwOk;
}

uint8_t readSnapshotRecord(FirmwareContext&, DcmdRequest& rq, LogicalDrive& l) {
    const size_t points = l.snapshotPoints.size(), views = l.snapshotViews.size();
    Record r(snaprec::Head + points * pointent::Size + views * viewent::Size);
    r.put8(snaprec::TargetId, l.targetId);
    r.put16(snaprec::Sequence, l.sequence);
    r.put8(snaprec::Points, points);
    r.put8(snaprec::Views, views);
    size_t at = snaprec::Head;
    for (size_t i = 0; i < points; ++i, at += pointent::Size) {
        r.put32(at + pointent::Number, i + 1);
        r.putText(at + pointent::Name, pointent::NameWidth, l.snapshotPoints[i]);
    }
    for (size_t i = 0; i < views; ++i, at += viewent::Size)
        putView(r, at, l, i);
    return answer(rq, r);
}

// A view shows the newest point.
uint8_t openView(FirmwareContext& ctx, DcmdRequest& rq, LogicalDrive& l) {
    if (!rq.data || rq.length < viewent::Size || l.snapshotPoints.empty() || l.snapshotViews.size() >= kMaxViews)
        return FwInvalidParameter;
    l.snapshotViews.push_back(l.snapshotPoints.back());
    ctx.changed = true;
    Record r(viewent::Size);
    putView(r, 0, l, l.snapshotViews.size() - 1);
    return answer(rq, r);
}

uint8_t readSnapshotList(FirmwareContext& ctx, DcmdRequest& rq) {
    std::vector<const LogicalDrive*> enabled;
    for (const LogicalDrive& l : ctx.controller.config.logicalDrives)
        if (l.snapshot)
            enabled.push_back(&l);
    Record r(snaplist::Unit + enabled.size() * snaplist::Unit);
    r.put32(snaplist::Count, enabled.size());
    for (size_t i = 0; i < enabled.size(); ++i) {
        const size_t at = snaplist::Unit * (i + 1);
        r.put8(at + snaplist::TargetId, enabled[i]->targetId);
        r.put16(at + snaplist::Sequence, enabled[i]->sequence);
        r.put32(at + snaplist::Points, enabled[i]->snapshotPoints.size());
        r.put32(at + snaplist::Views, enabled[i]->snapshotViews.size());
        r.putText(at + snaplist::Name, snaplist::NameWidth, enabled[i]->name);
    }
    return answer(rq, r);
}

const DcmdRow kLdGroupCommands[] = {
    {OpTakePoint, Transfer::Both, onSnapshotDrive<takePoint>},
    {OpSnapshotRecord, Transfer::ToHost, onSnapshotDrive<readSnapshotRecord>},
    {OpOpenView, Transfer::ToHost, onSnapshotDrive<openView>},
    {OpSnapshotList, Transfer::ToHost, readSnapshotList},
};
DcmdTableRegistration registerLdGroupCommands(kLdGroupCommands, sizeof kLdGroupCommands / sizeof kLdGroupCommands[0]);

} // namespace

} // namespace emu
