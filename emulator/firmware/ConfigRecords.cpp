// Drive, enclosure and configuration records of the emulated firmware: the drive list and its
// query, the drive information record, the enclosure list, the logical-drive list and
// information record, and the configuration blob.
#include "Firmware.h"
#include "LdCapacity.h"

#include "emulator/ConfigBuilder.h"

#include <algorithm>
#include <time.h>

namespace emu {

namespace {

// Each opcode is a key in kConfigCommands at the end of the file. The drive list and its query
// share one handler, which tells them apart only by the request's opcode.
enum : uint32_t {
    OpPdList = 0x02010000,
    OpPdListQuery = 0x02010100,
    OpPdInfo = 0x02020000,
    OpPdAllowedOps = 0x020A0000,
    OpLdList = 0x03010000,
    OpLdInfo = 0x03020000,
    OpConfig = 0x04010000,
    OpEnclosureList = 0x09010000,
};

// Drive list (both kinds).
namespace pl {
// Size and Count are offsets in the 8-byte header. DeviceId through ScsiType are offsets inside
// one 24-byte entry, which starts at Header + i * EntrySize; the third entry (i = 2) starts at 8 +
// 48 = 56.
enum : size_t {
    Header = 8,
    Size = 0x00,
    Count = 0x04,
    EntrySize = 24,
    DeviceId = 0x00,
    EnclosureId = 0x02,
    EnclosureIndex = 0x04,
    Slot = 0x05,
    ScsiType = 0x06
};
}
// The query form is answered only when mailbox byte 0 equals kJbodQuery; any other value is
// refused with FwInvalidParameter. kScsiEnclosure is the type written for enclosure entries in the
// list and for an enclosure's own information record.
const uint8_t kJbodQuery = 5;
const uint32_t kScsiEnclosure = 0x0D;

// Drive information record (512 bytes).
namespace pd {
// Offsets into the 512-byte record. DiagYear through DiagSecond are relative to Diagnostics, not
// to the record. RecordedPaths caps how many connector bytes and 8-byte SAS addresses are written,
// however many paths the drive has.
enum : size_t {
    Size = 512,
    DeviceId = 0x000,
    Sequence = 0x002,
    Inquiry = 0x004,
    ScsiType = 0x0A5,
    Ports = 0x0A6,
    DeviceSpeed = 0x0A7,
    MediaErrors = 0x0A8,
    OtherErrors = 0x0AC,
    PredictiveFailures = 0x0B0,
    State = 0x0B8,
    LinkSpeed = 0x0BB,
    ConfigUse = 0x0BC,
    PdType = 0x0BD,
    PathCount = 0x0C0,
    Connector0 = 0x0C2,
    SasAddress0 = 0x0C8,
    RawSize = 0x0E8,
    NonCoercedSize = 0x0F0,
    CoercedSize = 0x0F8,
    EnclosureId = 0x100,
    EnclosureIndex = 0x102,
    Slot = 0x103,
    PowerState = 0x166,
    EnclosurePosition = 0x167,
    AllowedOps = 0x168,
    CopyBackPartner = 0x16C,
    Security = 0x170,
    MediaType = 0x172,
    Bridge = 0x190,
    Interface = 0x191,
    Temperature = 0x192,
    SectorSize = 0x194,
    // Last successful diagnostics: year (16 bits), month (0: never), day, hour, minute, second.
    Diagnostics = 0x19C,
    DiagYear = 0,
    DiagMonth = 2,
    DiagDay = 3,
    DiagHour = 4,
    DiagMinute = 5,
    DiagSecond = 6,
    Identification = 0x064,
    IdentificationWidth = 64,
    EnclosurePartner = 0x16E,
    OtherPathLinkSpeed = 0x1A5,
    RecordedPaths = 4,
    SasAddressSize = 8,
};
// These bits are ORed together by configUse. A drive listed both in an array and as a spare gets
// both bits, and kForeign comes from the drive's own flag, not from the configuration.
const uint32_t kMember = 0x02, kGlobalSpare = 0x04, kDedicatedSpare = 0x08, kForeign = 0x10;
} // namespace pd

// Logical-drive list (1032 bytes).
namespace ll {
// The record has room for exactly 64 entries: 8 + 64 * 16 = 1032. readLdList therefore caps the
// count it writes at 64.
enum : size_t {
    Size = 1032,
    Count = 0x00,
    Entries = 0x08,
    EntrySize = 16,
    TargetId = 0x00,
    Sequence = 0x02,
    State = 0x04,
    Blocks = 0x08
};
}

// Logical-drive entry (the configuration blob's 256-byte record, the head of the 384-byte
// information record).
namespace ld {
// Offsets are relative to the entry's start, so one writer serves both the blob and the
// information record. Span fields are relative to each span at Spans + i * SpanSize; eight spans
// end at 0x40 + 8 * 24 = 256, the entry size. InfoBlocks, Progress and Identification lie past 256
// and are used only by the 384-byte information record.
enum : size_t {
    EntrySize = 256,
    InfoSize = 384,
    TargetId = 0x00,
    Sequence = 0x02,
    Name = 0x04,
    NameWidth = 16,
    DefaultCache = 0x14,
    Access = 0x15,
    DiskCache = 0x16,
    CurrentCache = 0x17,
    BgiDisabled = 0x18,
    PowerSaving = 0x1A,
    CurrentPowerSaving = 0x1B,
    PrimaryLevel = 0x20,
    Qualifier = 0x21,
    SecondaryLevel = 0x22,
    StripSize = 0x23,
    DrivesPerSpan = 0x24,
    SpanDepth = 0x25,
    State = 0x26,
    Consistent = 0x28,
    Encryption = 0x2A,
    PreservedCache = 0x2B,
    BadBlocks = 0x2C,
    SnapshotEnabled = 0x2D,
    Sscd = 0x2F,
    PowerCapabilities = 0x30,
    PiType = 0x31,
    SscdOffline = 0x32,
    CurrentAccess = 0x33,
    Spans = 0x40,
    SpanSize = 24,
    SpanStart = 0x00,
    SpanBlocks = 0x08,
    SpanArray = 0x10,
    InfoBlocks = 0x100,
    Progress = 0x108,
    Identification = 0x130,
    IdentificationWidth = 64,
};
}

// Configuration blob: header, array records (288), logical-drive entries (256), spares (40).
namespace cfg {
// Offsets from TotalSize to SpareSize sit in the 32-byte header; the rest are relative to one
// array or spare record. An array record holds 32 drive entries (0x20 + 32 * 8 = 288). A spare
// record holds 16 array references (0x08 + 16 * 2 = 40), which is why the writers cap at 32 and
// 16.
enum : size_t {
    Header = 32,
    TotalSize = 0x00,
    ArrayCount = 0x04,
    ArraySize = 0x06,
    LdCount = 0x08,
    LdSize = 0x0A,
    SpareCount = 0x0C,
    SpareSize = 0x0E,
    ArrayRecord = 288,
    ArrayBlocks = 0x00,
    ArrayDriveCount = 0x08,
    ArrayRef = 0x0A,
    ArrayDrives = 0x20,
    ArrayDriveEntry = 8,
    ArrayDriveId = 0x00,
    ArrayDriveSequence = 0x02,
    ArrayDriveState = 0x04,
    SpareRecord = 40,
    SpareDeviceId = 0x00,
    SpareSequence = 0x02,
    SpareFlags = 0x04,
    SpareArrayCount = 0x07,
    SpareArrays = 0x08,
};
// Spare flags: bit 0 dedicated, bit 1 revertible, bit 2 enclosure affinity.
const uint32_t kDedicated = 0x01, kRevertible = 0x02, kAffinity = 0x04;
} // namespace cfg

// Enclosure list (4616 bytes).
namespace el {
// Exactly Max entries fit: 8 + 32 * 144 = 4616, so readEnclosureList writes at most 32 enclosures.
enum : size_t {
    Size = 4616,
    Count = 0x00,
    Entries = 0x08,
    EntrySize = 144,
    Max = 32,
    DeviceId = 0x00,
    Slots = 0x03,
    PowerSupplies = 0x04,
    Fans = 0x05,
    TemperatureSensors = 0x06,
    Alarms = 0x07,
    Sims = 0x08,
    Status = 0x09,
    Type = 0x0A,
    Position = 0x0C,
    Connector = 0x0D,
    Drives = 0x0F
};
}

// Little-endian 16-bit id from mailbox bytes 0 and 1; bytes 0x05, 0x01 give 0x0105.
uint16_t mailboxDeviceId(const DcmdRequest& rq) { return static_cast<uint16_t>(rq.mailbox[0] | (rq.mailbox[1] << 8)); }

// Gives the position in c.enclosures, or -1 when no enclosure has that id. Callers write -1 as the
// byte 0xFF.
int enclosureIndex(const Controller& c, uint32_t enclosureId) {
    for (size_t i = 0; i < c.enclosures.size(); ++i)
        if (c.enclosures[i].deviceId == enclosureId)
            return static_cast<int>(i);
    return -1;
}

// The configuration-use bits of a drive: member of an array, global or dedicated spare, foreign.
uint32_t configUse(const Controller& c, const Drive& d) {
    uint32_t bits = d.foreign ? pd::kForeign : 0;
    // Every array is scanned, so a drive named in several arrays still sets only the one member
    // bit.
    for (const ConfigArray& a : c.config.arrays)
        for (uint32_t id : a.drives)
            if (id == d.deviceId)
                bits |= pd::kMember;
    // Each spare record naming the drive adds the dedicated or the global bit, as that record
    // says.
    for (const Spare& s : c.config.spares)
        if (s.deviceId == d.deviceId)
            bits |= s.dedicated ? pd::kDedicatedSpare : pd::kGlobalSpare;
    return bits;
}

// The drive list: drives, then the enclosures as devices of their own. Only as many entries as
// the host's buffer holds are written; the count is always the true one.
uint8_t readPdList(FirmwareContext& ctx, DcmdRequest& rq) {
    const Controller& c = ctx.controller;
    // The query form lists only drives in state "jbod" and leaves out the enclosures; the plain
    // list includes every drive.
    bool jbodOnly = rq.opcode == OpPdListQuery;
    if (jbodOnly && rq.mailbox[0] != kJbodQuery)
        return FwInvalidParameter;
    struct Entry {
        uint32_t id, enclosure, slot, type;
    };
    std::vector<Entry> entries;
    for (const Drive& d : c.drives)
        if (!jbodOnly || d.state == "jbod")
            entries.push_back({d.deviceId, d.enclosureId, d.slot, d.scsiType});
    // Enclosures follow the drives and name themselves as their own enclosure, with slot 0xFF.
    if (!jbodOnly)
        for (const Enclosure& e : c.enclosures)
            entries.push_back({e.deviceId, e.deviceId, 0xFF, kScsiEnclosure});
    // Sized for every entry, not for the host's buffer: 3 drives and 1 enclosure give 8 + 4 * 24 =
    // 104 bytes, and the size field says 104.
    Record r(pl::Header + entries.size() * pl::EntrySize);
    r.put32(pl::Size, static_cast<uint32_t>(r.size()));
    r.put32(pl::Count, static_cast<uint32_t>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        size_t e = pl::Header + i * pl::EntrySize;
        // For an enclosure entry the enclosure id is its own device id, so this finds its own
        // position.
        int index = enclosureIndex(c, entries[i].enclosure);
        r.put16(e + pl::DeviceId, entries[i].id);
        r.put16(e + pl::EnclosureId, entries[i].enclosure);
        r.put8(e + pl::EnclosureIndex, index < 0 ? 0xFF : index);
        r.put8(e + pl::Slot, entries[i].slot);
        r.put8(e + pl::ScsiType, entries[i].type);
    }
    return answer(rq, r);
}

// The drive record carries the running bits of the drive's progress record at 0x104 (rebuild,
// patrol read, clear) and its three (progress, elapsed seconds) pairs from 0x108.
const size_t kPdOperations = 0x104, kPdProgress = 0x108, kProgressRunning = 0x00, kProgressPairs = 0x04,
             kProgressPairBytes = 12;

// Copies the low three bits of byte 0 of the drive's progress record, and the 12 bytes starting at
// its offset 4. The progress record must therefore be at least 16 bytes long.
void putDriveProgress(const Host& h, const Controller& c, uint32_t deviceId, Record& r) {
    const Record progress = pdProgressRecord(h, c, deviceId);
    r.put8(kPdOperations, progress.data()[kProgressRunning] & 0x07);
    r.putBytes(kPdProgress, progress.data() + kProgressPairs, kProgressPairBytes);
}

uint8_t readPdInfo(FirmwareContext& ctx, DcmdRequest& rq) {
    const Controller& c = ctx.controller;
    uint16_t id = mailboxDeviceId(rq);
    Record r(pd::Size);
    // The id is written before the lookup. The record answered for an enclosure then carries it
    // too.
    r.put16(pd::DeviceId, id);
    const Drive* d = findDrive(c, id);
    // The same id is looked up as a drive and as an enclosure. A drive match wins; the enclosure
    // branch runs only when no drive has the id.
    int index = enclosureIndex(c, id);
    if (!d && index < 0)
        return FwDeviceNotFound;
    // An enclosure's record fills only inquiry, type, path, connector and enclosure fields;
    // everything else stays zero. Its enclosure index is its own position, and 0xFFFF marks no
    // copy-back partner.
    if (!d) {
        const Enclosure& e = c.enclosures[index];
        std::vector<uint8_t> inquiry = standardInquiryData(e);
        r.putBytes(pd::Inquiry, inquiry.data(), inquiry.size());
        r.put8(pd::ScsiType, kScsiEnclosure);
        r.put8(pd::PathCount, 1);
        r.put8(pd::Connector0, e.connector);
        r.put16(pd::EnclosureId, e.deviceId);
        r.put8(pd::EnclosureIndex, index);
        r.put8(pd::Slot, 0xFF);
        r.put8(pd::EnclosurePosition, e.position);
        r.put16(pd::CopyBackPartner, 0xFFFF);
        r.put16(pd::EnclosurePartner, e.partner);
        return answer(rq, r);
    }
    r.put16(pd::Sequence, d->sequence);
    std::vector<uint8_t> inquiry = standardInquiryData(*d);
    r.putBytes(pd::Inquiry, inquiry.data(), inquiry.size());
    std::vector<uint8_t> identification = driveIdentificationPage(*d);
    // The identification page is cut to the 64 bytes the record has room for; a shorter page
    // leaves the remaining bytes zero.
    r.putBytes(pd::Identification, identification.data(),
               identification.size() < pd::IdentificationWidth ? identification.size() : pd::IdentificationWidth);
    r.put8(pd::ScsiType, d->scsiType);
    // The drive hangs on port 1 of its first path and port 2 of its second: the low and high
    // nibble of the port byte.
    r.put8(pd::Ports, (d->paths > 0 ? 0x01 : 0) | (d->paths > 1 ? 0x20 : 0));
    r.put8(pd::DeviceSpeed, 3);
    r.put32(pd::MediaErrors, d->mediaErrors);
    r.put32(pd::OtherErrors, d->otherErrors);
    r.put32(pd::PredictiveFailures, d->predictiveFailures);
    uint32_t state = driveStateCode(d->state);
    // A state name that driveStateCode maps to 0xFFFF is reported as state 0.
    r.put16(pd::State, state == 0xFFFF ? 0 : state);
    r.put8(pd::LinkSpeed, 3);
    // The second path's link speed is written only when the drive has at least two paths.
    if (d->paths > 1)
        r.put8(pd::OtherPathLinkSpeed, 3);
    r.put8(pd::ConfigUse, configUse(c, *d));
    // SATA drives get type 3 and all others 2. The value goes in the high nibble of PdType (3
    // becomes 0x30) and unshifted into Interface at 547.
    uint32_t type = d->interface == "SATA" ? 3 : 2;
    r.put8(pd::PdType, type << 4);
    r.put8(pd::PathCount, d->paths);
    int enclosure = enclosureIndex(c, d->enclosureId);
    // Each path of the drive (as many as the record has room for) has its own SAS address, the
    // drive's address counted up by the path, and reaches the drive's enclosure.
    for (uint32_t path = 0; path < d->paths && path < pd::RecordedPaths; ++path) {
        // Each path takes the connector of the drive's enclosure. Only a drive whose enclosure id
        // matches no enclosure falls back to its own connector.
        r.put8(pd::Connector0 + path, enclosure < 0 ? d->connector : c.enclosures[enclosure].connector);
        r.put64(pd::SasAddress0 + path * pd::SasAddressSize, d->sasAddress + path);
    }
    r.put64(pd::RawSize, d->rawBlocks);
    r.put64(pd::NonCoercedSize, nonCoercedBlocks(*d));
    r.put64(pd::CoercedSize, coercedBlocks(*d));
    r.put16(pd::EnclosureId, d->enclosureId);
    r.put8(pd::EnclosureIndex, enclosure < 0 ? 0xFF : enclosure);
    r.put8(pd::Slot, d->slot);
    r.put8(pd::PowerState, d->powerState);
    r.put16(pd::CopyBackPartner, 0xFFFF);
    // The allowed-operation word is the union of the security operations and the operation bits
    // for this drive.
    r.put32(pd::AllowedOps, driveSecurityAllowedOps(*d) | driveOperationAllowedOps(c, d->deviceId));
    r.put8(pd::Security, d->security);
    r.put8(pd::MediaType, d->media == "SSD" ? 1 : 0);
    r.put8(pd::Bridge, d->bridge ? 1 : 0);
    r.put8(pd::Interface, type);
    r.put8(pd::Temperature, d->temperature);
    r.put16(pd::SectorSize, d->sectorSize);
    putDriveProgress(ctx.host, c, d->deviceId, r);
    // A zero diagnosedAt leaves all six diagnostics bytes zero, and month 0 reads as never
    // diagnosed.
    if (d->diagnosedAt) {
        time_t at = static_cast<time_t>(d->diagnosedAt);
        struct tm t;
        // The time is taken in UTC. tm_year counts from 1900 and tm_mon from 0, hence the +1900
        // and +1 below.
        gmtime_r(&at, &t);
        r.put16(pd::Diagnostics + pd::DiagYear, t.tm_year + 1900);
        r.put8(pd::Diagnostics + pd::DiagMonth, t.tm_mon + 1);
        r.put8(pd::Diagnostics + pd::DiagDay, t.tm_mday);
        r.put8(pd::Diagnostics + pd::DiagHour, t.tm_hour);
        r.put8(pd::Diagnostics + pd::DiagMinute, t.tm_min);
        r.put8(pd::Diagnostics + pd::DiagSecond, t.tm_sec);
    }
    return answer(rq, r);
}

// Only drives answer; an enclosure id gives FwDeviceNotFound. The 4-byte answer is the drive's
// stored block ORed with the erase operations the controller allows for it.
uint8_t readPdAllowedOps(FirmwareContext& ctx, DcmdRequest& rq) {
    const Drive* d = findDrive(ctx.controller, mailboxDeviceId(rq));
    if (!d)
        return FwDeviceNotFound;
    Record r(4);
    r.put32(0, d->allowedOpsBlock | driveEraseAllowedOps(ctx.controller, *d));
    return answer(rq, r);
}

// Writes one logical-drive entry at offset AT. The blob places entries at successive 256-byte
// offsets, and readLdInfo places one at 0.
void putLdEntry(Record& r, size_t at, const Controller& c, const LogicalDrive& l) {
    uint32_t level = l.raidLevel;
    // Levels 10 and above, except 17, carry a secondary level; all others write 0 there.
    bool spanned = level >= 10 && level != 17;
    uint32_t primary = primaryLevel(level);
    r.put8(at + ld::TargetId, l.targetId);
    r.put16(at + ld::Sequence, l.sequence);
    r.putText(at + ld::Name, ld::NameWidth, l.name);
    r.put8(at + ld::DefaultCache, l.defaultCachePolicy);
    r.put8(at + ld::Access, l.accessPolicy);
    r.put8(at + ld::DiskCache, l.diskCachePolicy);
    r.put8(at + ld::CurrentCache, l.currentCachePolicy);
    r.put8(at + ld::BgiDisabled, l.bgiDisabled ? 1 : 0);
    r.put8(at + ld::PrimaryLevel, primary);
    r.put8(at + ld::Qualifier, primary == 5 || primary == 6 ? 3 : 0);
    r.put8(at + ld::SecondaryLevel, spanned ? l.secondaryLevel : 0);
    r.put8(at + ld::StripSize, l.stripSizeExp);
    r.put8(at + ld::DrivesPerSpan, drivesPerSpan(c, l));
    // The record holds eight spans: a state file with more describes what no firmware can.
    size_t depth = l.spans.size() < 8 ? l.spans.size() : 8;
    r.put8(at + ld::SpanDepth, depth);
    // A state name with no code (0xFFFF) is written as 0, as in the drive record.
    uint32_t state = ldStateCode(l.state);
    r.put8(at + ld::State, state == 0xFFFF ? 0 : state);
    r.put8(at + ld::Consistent, l.consistent ? 1 : 0);
    r.put8(at + ld::Encryption, l.encryption);
    r.put8(at + ld::PowerSaving, l.powerSavingPolicy);
    r.put8(at + ld::CurrentPowerSaving, l.currentPowerSavingPolicy);
    r.put8(at + ld::PreservedCache, l.preservedCache ? 1 : 0);
    // The flag is set when either the corrected or the uncorrected count is nonzero.
    r.put8(at + ld::BadBlocks, l.badBlocksCorrected != 0 || l.badBlocksUncorrected != 0 ? 1 : 0);
    r.put8(at + ld::SnapshotEnabled, l.snapshot ? 1 : 0);
    r.put8(at + ld::Sscd, l.sscd ? 1 : 0);
    r.put8(at + ld::PowerCapabilities, l.powerCapabilities);
    r.put8(at + ld::PiType, l.piType);
    // A drive whose SSD cache went offline is blocked until the cache is back.
    bool cacheOffline = cachedByOfflineSscd(c, l);
    r.put8(at + ld::SscdOffline, cacheOffline ? 1 : 0);
    // blockLifted overrides the blocked value 3. Without an offline cache the configured access
    // policy is reported.
    r.put8(at + ld::CurrentAccess, cacheOffline && !l.blockLifted ? 3 : l.accessPolicy);
    // Spans past the eighth are not written, and SpanArray carries the array's ref, the number
    // array records are written under.
    for (size_t i = 0; i < depth; ++i) {
        size_t s = at + ld::Spans + i * ld::SpanSize;
        r.put64(s + ld::SpanStart, l.spans[i].startBlock);
        r.put64(s + ld::SpanBlocks, l.spans[i].blocks);
        r.put16(s + ld::SpanArray, l.spans[i].array);
    }
}

uint8_t readLdList(FirmwareContext& ctx, DcmdRequest& rq) {
    const Controller& c = ctx.controller;
    Record r(ll::Size);
    // Unlike the blob header, Count here is the capped number: 70 logical drives give a count of
    // 64.
    size_t n = c.config.logicalDrives.size() < 64 ? c.config.logicalDrives.size() : 64;
    r.put32(ll::Count, n);
    for (size_t i = 0; i < n; ++i) {
        const LogicalDrive& l = c.config.logicalDrives[i];
        size_t e = ll::Entries + i * ll::EntrySize;
        r.put8(e + ll::TargetId, l.targetId);
        r.put16(e + ll::Sequence, l.sequence);
        uint32_t state = ldStateCode(l.state);
        r.put8(e + ll::State, state == 0xFFFF ? 0 : state);
        // The capacity is computed from the drive's spans and its drives per span, not stored.
        r.put64(e + ll::Blocks, dataBlocks(l, drivesPerSpan(c, l)));
    }
    return answer(rq, r);
}

uint8_t readLdInfo(FirmwareContext& ctx, DcmdRequest& rq) {
    const Controller& c = ctx.controller;
    // The target id comes from mailbox byte 0 alone.
    const LogicalDrive* l = findLogicalDrive(c, rq.mailbox[0]);
    if (!l)
        return FwDeviceNotFound;
    Record r(ld::InfoSize);
    putLdEntry(r, 0, c, *l);
    // Written after putLdEntry, because InfoBlocks lies past the 256-byte entry that call fills.
    r.put64(ld::InfoBlocks, dataBlocks(*l, drivesPerSpan(c, *l)));
    Record progress = ldProgressRecord(ctx.host, c, l->targetId);
    // The progress record is copied whole at 0x108. The identification page at 0x130 is then cut
    // to 64 bytes, ending at 0x170, inside the 384-byte record.
    r.putBytes(ld::Progress, progress.data(), progress.size());
    std::vector<uint8_t> page = ldIdentificationPage(c, *l);
    r.putBytes(ld::Identification, page.data(), std::min<size_t>(page.size(), ld::IdentificationWidth));
    return answer(rq, r);
}

// The configuration blob of C's configuration. The header always tells the true counts and
// size, whatever the length of the host's buffer. With OUTDATED the blob is a foreign one: its
// members are online as the controller that wrote it saw them, and the listed ones carry sequence
// number 0.
Record configurationBlobOf(const Controller& c, const std::vector<uint32_t>* outdated) {
    const Configuration& k = c.config;
    // One array, two logical drives and one spare give 32 + 288 + 2 * 256 + 40 = 872 bytes.
    size_t size = cfg::Header + k.arrays.size() * cfg::ArrayRecord + k.logicalDrives.size() * ld::EntrySize +
                  k.spares.size() * cfg::SpareRecord;
    Record r(size);
    r.put32(cfg::TotalSize, size);
    r.put16(cfg::ArrayCount, k.arrays.size());
    r.put16(cfg::ArraySize, cfg::ArrayRecord);
    r.put16(cfg::LdCount, k.logicalDrives.size());
    r.put16(cfg::LdSize, ld::EntrySize);
    r.put16(cfg::SpareCount, k.spares.size());
    r.put16(cfg::SpareSize, cfg::SpareRecord);
    size_t at = cfg::Header;
    for (const ConfigArray& a : k.arrays) {
        r.put64(at + cfg::ArrayBlocks, a.sizeBlocks);
        // At most 32 drive entries fit an array record. ArrayDriveCount is the capped number,
        // while the array's size in blocks is written as stored.
        size_t n = a.drives.size() < 32 ? a.drives.size() : 32;
        r.put8(at + cfg::ArrayDriveCount, n);
        r.put16(at + cfg::ArrayRef, a.ref);
        for (size_t i = 0; i < n; ++i) {
            size_t e = at + cfg::ArrayDrives + i * cfg::ArrayDriveEntry;
            const Drive* d = findDrive(c, a.drives[i]);
            // A drive is stale only when an OUTDATED list is given, the drive exists and the list
            // names it. Its sequence number is then written as 0.
            bool stale = d && outdated && std::find(outdated->begin(), outdated->end(), d->deviceId) != outdated->end();
            // A member id that names no drive is written as 0xFFFF with sequence 0 and the failed
            // state code.
            r.put16(e + cfg::ArrayDriveId, d ? a.drives[i] : 0xFFFF);
            r.put16(e + cfg::ArrayDriveSequence, d && !stale ? d->sequence : 0);
            // With an OUTDATED list every present member is reported online, whatever its state
            // here.
            uint32_t state = d ? driveStateCode(outdated ? "online" : d->state) : 0xFFFF;
            r.put16(e + cfg::ArrayDriveState, d ? state : driveStateCode("failed"));
        }
        at += cfg::ArrayRecord;
    }
    for (const LogicalDrive& l : k.logicalDrives) {
        putLdEntry(r, at, c, l);
        at += ld::EntrySize;
    }
    for (const Spare& s : k.spares) {
        const Drive* d = findDrive(c, s.deviceId);
        r.put16(at + cfg::SpareDeviceId, s.deviceId);
        r.put16(at + cfg::SpareSequence, d ? d->sequence : 0);
        r.put8(at + cfg::SpareFlags, (s.dedicated ? cfg::kDedicated : 0) | (s.revertible ? cfg::kRevertible : 0) |
                                         (s.enclosureAffinity ? cfg::kAffinity : 0));
        // Global spares list no arrays; dedicated ones list at most 16.
        size_t n = s.dedicated ? (s.arrays.size() < 16 ? s.arrays.size() : 16) : 0;
        r.put8(at + cfg::SpareArrayCount, n);
        for (size_t i = 0; i < n; ++i)
            r.put16(at + cfg::SpareArrays + 2 * i, s.arrays[i]);
        at += cfg::SpareRecord;
    }
    return r;
}

uint8_t readConfig(FirmwareContext& ctx, DcmdRequest& rq) {
    // Passing nullptr gives the controller's own view: real states and sequence numbers, with none
    // zeroed.
    return answer(rq, configurationBlobOf(ctx.controller, nullptr));
}

uint8_t readEnclosureList(FirmwareContext& ctx, DcmdRequest& rq) {
    const Controller& c = ctx.controller;
    Record r(el::Size);
    // At most 32 enclosures are written, and Count is the capped number.
    size_t n = c.enclosures.size() < el::Max ? c.enclosures.size() : el::Max;
    r.put32(el::Count, n);
    for (size_t i = 0; i < n; ++i) {
        const Enclosure& e = c.enclosures[i];
        size_t at = el::Entries + i * el::EntrySize;
        uint32_t drives = 0;
        // Drives are counted by their enclosure id across the whole drive list, so the count does
        // not depend on slots or configuration.
        for (const Drive& d : c.drives)
            drives += d.enclosureId == e.deviceId ? 1 : 0;
        r.put16(at + el::DeviceId, e.deviceId);
        r.put8(at + el::Slots, e.slots);
        r.put8(at + el::PowerSupplies, e.powerSupplies.size());
        r.put8(at + el::Fans, e.fans.size());
        r.put8(at + el::TemperatureSensors, e.temperatures.size());
        r.put8(at + el::Alarms, e.alarms.size());
        r.put8(at + el::Sims, e.sims.size());
        r.put8(at + el::Status, e.status);
        r.put8(at + el::Type, e.type);
        r.put8(at + el::Position, e.position);
        r.put8(at + el::Connector, e.connector);
        r.put8(at + el::Drives, drives);
    }
    return answer(rq, r);
}

// Every command here only returns data to the host. The query opcode and the plain list both point
// at readPdList.
const DcmdRow kConfigCommands[] = {
    // clang-format off
    {OpPdList, Transfer::ToHost, readPdList},
    {OpPdListQuery, Transfer::ToHost, readPdList},
    {OpPdInfo, Transfer::ToHost, readPdInfo},
    {OpPdAllowedOps, Transfer::ToHost, readPdAllowedOps},
    {OpLdList, Transfer::ToHost, readLdList},
    {OpLdInfo, Transfer::ToHost, readLdInfo},
    {OpConfig, Transfer::ToHost, readConfig},
    {OpEnclosureList, Transfer::ToHost, readEnclosureList},
    // clang-format on
};
// Registered when the program's statics are initialised. The row count comes from sizeof, so
// adding a row needs no other change.
DcmdTableRegistration registerConfigCommands(kConfigCommands, sizeof kConfigCommands / sizeof kConfigCommands[0]);

} // namespace

// The entry point other files use for the blob, with or without an OUTDATED list.
Record configurationBlob(const Controller& c, const std::vector<uint32_t>* outdated) {
    return configurationBlobOf(c, outdated);
}

Record configurationRecord(const Controller& c, const Configuration& config) {
    // An address comparison, not a content one. A copy of c.config equal in content takes the
    // holder path, which gives the same bytes at the cost of copying the controller.
    if (&config == &c.config)
        return configurationBlobOf(c, nullptr);
    // The logical-drive entries take their drive counts from the configuration they belong to.
    Controller holder = c;
    // The copy keeps c's drives, enclosures and states. Only the configuration is swapped, so
    // drive lookups and sequence numbers still come from the live controller.
    holder.config = config;
    return configurationBlobOf(holder, nullptr);
}

} // namespace emu
