// Bad-block tables of the logical drives in the emulated firmware: the corrected and uncorrected
// entry counts of one drive or of all, and the clear. Every command answers 1 while bad-block
// management is switched off in the controller's default settings.
#include "Firmware.h"

namespace emu {

namespace {

enum : uint32_t {
    OpClear = 0x030E0000,
    OpOneDrive = 0x030E0100,
    OpAllDrives = 0x030E0200,
};

const uint8_t FwBbmDisabled = 0x01;

// Logical-drive reference in mailbox word 0: target id, a byte the firmware ignores, sequence.
namespace ref {
enum : size_t { TargetId = 0x00, Sequence = 0x02 };
}

// Counts of one drive (32 bytes), and the all-drives record: the number of entries, then 64
// entries of the same layout indexed by target id.
namespace bbt {
enum : size_t {
    EntrySize = 32,
    Corrected = 0x00,
    Uncorrected = 0x08,
    AllSize = 2056,
    Count = 0x00,
    Entries = 0x08,
    MaxEntries = 64,
};
}

bool bbmEnabled(const Controller& c) { return c.defaults.enableLdBbm != 0; }

// The drive the reference names: its target id and its current sequence number.
LogicalDrive* referencedDrive(Controller& c, const DcmdRequest& rq) {
    LogicalDrive* l = findLogicalDrive(c, rq.mailbox[ref::TargetId]);
    if (!l || le16(rq.mailbox + ref::Sequence) != (l->sequence & 0xFFFF))
        return nullptr;
    return l;
}

void putCounts(Record& r, size_t at, const LogicalDrive& l) {
    r.put64(at + bbt::Corrected, l.badBlocksCorrected);
    r.put64(at + bbt::Uncorrected, l.badBlocksUncorrected);
}

uint8_t readOneDrive(FirmwareContext& ctx, DcmdRequest& rq) {
    if (!bbmEnabled(ctx.controller))
        return FwBbmDisabled;
    const LogicalDrive* l = referencedDrive(ctx.controller, rq);
    if (!l)
        return FwDeviceNotFound;
    Record r(bbt::EntrySize);
    putCounts(r, 0, *l);
    return answer(rq, r);
}

uint8_t readAllDrives(FirmwareContext& ctx, DcmdRequest& rq) {
    const Controller& c = ctx.controller;
    if (!bbmEnabled(c))
        return FwBbmDisabled;
    Record r(bbt::AllSize);
    uint32_t entries = 0;
    for (const LogicalDrive& l : c.config.logicalDrives) {
        if (l.targetId >= bbt::MaxEntries)
            continue;
        putCounts(r, bbt::Entries + l.targetId * bbt::EntrySize, l);
        ++entries;
    }
    r.put32(bbt::Count, entries);
    return answer(rq, r);
}

uint8_t clearTable(FirmwareContext& ctx, DcmdRequest& rq) {
    if (!bbmEnabled(ctx.controller))
        return FwBbmDisabled;
    LogicalDrive* l = referencedDrive(ctx.controller, rq);
    if (!l)
        return FwDeviceNotFound;
    l->badBlocksCorrected = 0;
    l->badBlocksUncorrected = 0;
    ctx.changed = true;
    return FwOk;
}

const DcmdRow kBadBlockCommands[] = {
    {OpClear, Transfer::None, clearTable},
    {OpOneDrive, Transfer::ToHost, readOneDrive},
    {OpAllDrives, Transfer::ToHost, readAllDrives},
};
DcmdTableRegistration registerBadBlockCommands(kBadBlockCommands,
                                               sizeof kBadBlockCommands / sizeof kBadBlockCommands[0]);

} // namespace

} // namespace emu
