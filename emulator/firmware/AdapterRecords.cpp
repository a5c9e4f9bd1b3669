// Controller-level records beyond the controller information: BIOS data, default settings,
// alarm, multiplexer modes, connectors, PHYs and their configuration pages, the allowed
// operations, the preserved cache and the controller's single commands. The drive,
// logical-drive and enclosure lists are answered with the configuration records.
#include "Firmware.h"

#include <algorithm>

namespace emu {

namespace {

namespace bios {
// Offsets into the 64-byte BIOS record: BootDevice spans two bytes (0x00 and 0x01), the others
// one, and the last byte, 0x3F, is the checksum.
enum : size_t {
    Size = 64,
    BootDevice = 0x00,
    Disabled = 0x02,
    ErrorHandling = 0x03,
    BootKind = 0x08,
    KeyAgents = 0x09,
    Checksum = 0x3F
};
// Bytes carried as the host wrote them.
const size_t kCarried[] = {0x04, 0x05, 0x06, 0x07};
// Bytes from here up to the checksum are carried too, after the four listed above: 4 + (0x3F -
// 0x0A) = 4 + 53 = 57 carried bytes in all.
const size_t kCarriedFrom = 0x0A;
} // namespace bios

namespace defaults {
enum : size_t {
    Size = 72,
    SasAddress = 0x00,
    StripSize = 0x0A,
    WritePolicy = 0x0C,
    ReadPolicy = 0x0D,
    BadBbu = 0x0E,
    IoPolicy = 0x0F,
    Uncertified = 0x31,
    SingleSpanR1E = 0x32,
    PowerSaving = 0x37,
    ValidLength = 0x3E,
    Flags40 = 0x40
};
}

namespace mux {
// Multiplexer record: a count byte, then one mode byte for each of at most four connectors, so 1 +
// 4 = 5 bytes.
enum : size_t { Size = 5, Count = 0, Modes = 1, Max = 4 };
}
namespace conn {
// Connector record: a count byte at 0, then up to eight 20-byte entries from offset 8, each with
// its location byte first and a 16-byte name at 4, so 8 + 8 * 20 = 168.
enum : size_t { Size = 168, Count = 0, Entries = 8, EntrySize = 20, Name = 4, NameWidth = 16, Max = 8 };
}
namespace phy {
// PHY record: a 32-bit count at 0, then up to sixteen 16-byte entries from offset 8, so 8 + 16 *
// 16 = 264; the link rate sits two bits up in its byte.
enum : size_t {
    Size = 264,
    Count = 0,
    Entries = 8,
    EntrySize = 16,
    SasAddress = 0,
    Identifier = 8,
    Attached = 11,
    DeviceBits = 12,
    TargetBits = 13,
    LinkRate = 14,
    LinkRateShift = 2,
    Max = 16
};
}
namespace page {
// Offsets into the configuration-page request; the host's buffer is read and answered in place,
// with the page's data from Data on.
enum : size_t { Action = 0, Flag = 1, ExtType = 6, Number = 0x16, Address = 0x18, SecondGroup = 0x1C, Data = 0x1F };
}

// Status each alarm command returns when the controller has no alarm, in place of any record or
// change.
const uint8_t FwNoAlarm = 0x22;

uint8_t readBios(FirmwareContext& ctx, DcmdRequest& rq) {
    const BiosSettings& b = ctx.controller.bios;
    Record r(bios::Size);
    r.put16(bios::BootDevice, b.bootDevice);
    r.put8(bios::Disabled, b.disabled);
    r.put8(bios::ErrorHandling, b.errorHandling);
    r.put8(bios::BootKind, b.bootKind);
    r.put8(bios::KeyAgents, b.keyAgents);
    size_t i = 0;
    for (size_t off : bios::kCarried)
        if (i < b.carried.size())
            r.put8(off, b.carried[i++]);
    // The rest of the carried bytes fill 0x0A onward; a list shorter than 57 stops early, and
    // nothing is written over the checksum byte.
    for (size_t off = bios::kCarriedFrom; off < bios::Checksum && i < b.carried.size(); ++off)
        r.put8(off, b.carried[i++]);
    uint8_t sum = 0;
    for (size_t off = 0; off < bios::Checksum; ++off)
        sum = static_cast<uint8_t>(sum + r.data()[off]);
    // The checksum makes all 64 bytes add up to zero modulo 256, the test writeBios applies: if
    // bytes 0x00 to 0x3E sum to 0x1F5, sum holds 0xF5, the checksum is 0x0B, and 0xF5 + 0x0B wraps
    // to 0.
    r.put8(bios::Checksum, static_cast<uint8_t>(0u - sum));
    return answer(rq, r);
}

uint8_t writeBios(FirmwareContext& ctx, DcmdRequest& rq) {
    // The length and the checksum are both checked before anything is stored, so a refused record
    // leaves the settings as they were.
    if (rq.length < bios::Size)
        return FwInvalidParameter;
    uint8_t sum = 0;
    for (size_t i = 0; i < bios::Size; ++i)
        sum = static_cast<uint8_t>(sum + rq.data[i]);
    if (sum != 0)
        return FwInvalidParameter; // a record with a wrong checksum is refused
    BiosSettings& b = ctx.controller.bios;
    b.bootDevice = le16(rq.data + bios::BootDevice);
    b.disabled = rq.data[bios::Disabled];
    b.errorHandling = rq.data[bios::ErrorHandling];
    b.bootKind = rq.data[bios::BootKind];
    b.keyAgents = rq.data[bios::KeyAgents];
    // The carried list is rebuilt whole, the four listed bytes and then 0x0A through 0x3E, always
    // 57 bytes, in the order readBios puts them back.
    b.carried.clear();
    for (size_t off : bios::kCarried)
        b.carried.push_back(rq.data[off]);
    for (size_t off = bios::kCarriedFrom; off < bios::Checksum; ++off)
        b.carried.push_back(rq.data[off]);
    ctx.changed = true;
    return FwOk;
}

// The default-settings block's fields, by offset.
struct DefaultField {
    size_t offset;
    size_t width;
    // The DefaultSettings member the field is read into and written from; width says whether one
    // byte or a 16-bit value is used.
    uint32_t DefaultSettings::*member;
};
// readDefaults and writeDefaults both walk this table, so an entry added here is read and written
// alike; only spinDownTimeMinutes at 0x38 is two bytes wide, which is why no entry sits at 0x39.
const DefaultField kDefaultFields[] = {
    {0x08, 1, &DefaultSettings::phyPolarity},
    {0x09, 1, &DefaultSettings::backgroundRate},
    {defaults::StripSize, 1, &DefaultSettings::stripSizeExp},
    {0x0B, 1, &DefaultSettings::flushTime},
    {defaults::WritePolicy, 1, &DefaultSettings::writePolicy},
    {defaults::ReadPolicy, 1, &DefaultSettings::readPolicy},
    {defaults::BadBbu, 1, &DefaultSettings::badBbuWriteCache},
    {defaults::IoPolicy, 1, &DefaultSettings::ioPolicy},
    {0x10, 1, &DefaultSettings::smartMode},
    {0x11, 1, &DefaultSettings::alarmEnabled},
    {0x12, 1, &DefaultSettings::coercionMode},
    {0x13, 1, &DefaultSettings::zcrConfig},
    {0x14, 1, &DefaultSettings::dirtyLedShowsDriveActivity},
    {0x15, 1, &DefaultSettings::biosContinueOnError},
    {0x16, 1, &DefaultSettings::spinDownMode},
    {0x17, 1, &DefaultSettings::allowedDeviceType},
    {0x18, 1, &DefaultSettings::allowMixInEnclosure},
    {0x19, 1, &DefaultSettings::allowHddSasSataMix},
    {0x1A, 1, &DefaultSettings::allowSataInCluster},
    {0x1B, 1, &DefaultSettings::maxChainedEnclosures},
    {0x1C, 1, &DefaultSettings::disableCtrlR},
    {0x1D, 1, &DefaultSettings::enableTarnVue},
    {0x1E, 1, &DefaultSettings::phyPolaritySplit},
    {0x1F, 1, &DefaultSettings::directPdMapping},
    {0x20, 1, &DefaultSettings::biosEnumerateLds},
    {0x21, 1, &DefaultSettings::restoreHotSpareOnInsertion},
    {0x22, 1, &DefaultSettings::exposeEnclosureDevices},
    {0x23, 1, &DefaultSettings::maintainPdFailHistory},
    {0x24, 1, &DefaultSettings::disablePuncturing},
    {0x25, 1, &DefaultSettings::zeroBasedEnclosureEnumeration},
    {0x26, 1, &DefaultSettings::prebootCliDisabled},
    {0x27, 1, &DefaultSettings::quadPortConnectorMap},
    {0x28, 1, &DefaultSettings::ledShowDriveActivity},
    {0x29, 1, &DefaultSettings::backplaneDetect},
    {0x2A, 1, &DefaultSettings::useFdeOnly},
    {0x2B, 1, &DefaultSettings::enableLedHeader},
    {0x2C, 1, &DefaultSettings::allowSsdSasSataMix},
    {0x2D, 1, &DefaultSettings::allowHddSsdMix},
    {0x2E, 1, &DefaultSettings::postDelay},
    {0x2F, 1, &DefaultSettings::enableCrashDump},
    {0x30, 1, &DefaultSettings::enableLdBbm},
    {defaults::Uncertified, 1, &DefaultSettings::uncertifiedDrives},
    {defaults::SingleSpanR1E, 1, &DefaultSettings::singleSpanR1EAsR10},
    {0x33, 1, &DefaultSettings::maxLdsPerArrayCode},
    {0x34, 1, &DefaultSettings::failPdOnSmarter},
    {0x35, 1, &DefaultSettings::nonRevertibleSpares},
    {0x36, 1, &DefaultSettings::disableOnlineControllerReset},
    {defaults::PowerSaving, 1, &DefaultSettings::powerSavingOptions},
    {0x38, 2, &DefaultSettings::spinDownTimeMinutes},
    {0x3A, 1, &DefaultSettings::snapVdSpace},
    {0x3B, 1, &DefaultSettings::autoSnapVdSpace},
    {0x3C, 1, &DefaultSettings::viewSpace},
    {defaults::ValidLength, 1, &DefaultSettings::blockSize},
    {0x3F, 1, &DefaultSettings::enableJbod},
    {defaults::Flags40, 1, &DefaultSettings::flags40},
    {0x41, 1, &DefaultSettings::flags41},
    {0x44, 1, &DefaultSettings::cmeDetectSeconds},
};

// The block's bytes that no setting names; kept as written.
const size_t kUnnamedDefaultBytes[] = {0x3D, 0x42, 0x43, 0x45, 0x46, 0x47};

uint8_t readDefaults(FirmwareContext& ctx, DcmdRequest& rq) {
    const DefaultSettings& d = ctx.controller.defaults;
    Record r(defaults::Size);
    // The SAS address in the first eight bytes comes from the controller identity, not from the
    // defaults, and writeDefaults stores it back there.
    r.put64(defaults::SasAddress, ctx.controller.identity.sasAddress);
    for (const DefaultField& f : kDefaultFields) {
        if (f.width == 2)
            r.put16(f.offset, d.*f.member);
        else
            r.put8(f.offset, d.*f.member);
    }
    // The unnamed bytes go back in the order writeDefaults collected them; fewer than six stored
    // fill only the first offsets.
    size_t i = 0;
    for (size_t off : kUnnamedDefaultBytes)
        if (i < d.unnamedBytes.size())
            r.put8(off, d.unnamedBytes[i++]);
    return answer(rq, r);
}

// The whole block comes back: every byte of it is kept, the SAS address included.
uint8_t writeDefaults(FirmwareContext& ctx, DcmdRequest& rq) {
    // Beyond its length the block is not checked: every byte is taken as the host wrote it.
    if (rq.length < defaults::Size)
        return FwInvalidParameter;
    const uint8_t* b = rq.data;
    DefaultSettings& d = ctx.controller.defaults;
    uint64_t address = 0;
    for (size_t i = 0; i < 8; ++i)
        address |= static_cast<uint64_t>(b[defaults::SasAddress + i]) << (8 * i);
    ctx.controller.identity.sasAddress = address;
    for (const DefaultField& f : kDefaultFields)
        d.*f.member = f.width == 2 ? le16(b + f.offset) : b[f.offset];
    d.unnamedBytes.clear();
    // Exactly six bytes are stored here, so a later read fills every unnamed offset.
    for (size_t off : kUnnamedDefaultBytes)
        d.unnamedBytes.push_back(b[off]);
    ctx.changed = true;
    return FwOk;
}

// PCI identity (8 bytes): subsystem vendor and device, then vendor and device.
namespace pciid {
enum : size_t { Size = 8, SubVendorId = 0, SubDeviceId = 2, VendorId = 4, DeviceId = 6 };
}

uint8_t readPciIdentity(FirmwareContext& ctx, DcmdRequest& rq) {
    const ControllerIdentity& id = ctx.controller.identity;
    Record r(pciid::Size);
    r.put16(pciid::SubVendorId, id.subVendorId);
    r.put16(pciid::SubDeviceId, id.subDeviceId);
    r.put16(pciid::VendorId, id.vendorId);
    r.put16(pciid::DeviceId, id.deviceId);
    return answer(rq, r);
}

uint8_t readAlarm(FirmwareContext& ctx, DcmdRequest& rq) {
    if (!ctx.controller.alarmPresent)
        return FwNoAlarm;
    Record r(1);
    // One byte: 1 while the alarm is enabled, else 0.
    r.put8(0, ctx.controller.properties.alarmEnabled ? 1 : 0);
    return answer(rq, r);
}

// Shared by enable and disable: the flag is stored only where an alarm exists.
uint8_t alarmSet(FirmwareContext& ctx, uint32_t enabled) {
    if (!ctx.controller.alarmPresent)
        return FwNoAlarm;
    ctx.controller.properties.alarmEnabled = enabled;
    ctx.changed = true;
    return FwOk;
}
uint8_t enableAlarm(FirmwareContext& ctx, DcmdRequest&) { return alarmSet(ctx, 1); }
uint8_t disableAlarm(FirmwareContext& ctx, DcmdRequest&) { return alarmSet(ctx, 0); }
// Silencing keeps no state; it only tells whether there is an alarm to silence.
uint8_t silenceAlarm(FirmwareContext& ctx, DcmdRequest&) {
    return ctx.controller.alarmPresent ? static_cast<uint8_t>(FwOk) : FwNoAlarm;
}

uint8_t readMux(FirmwareContext& ctx, DcmdRequest& rq) {
    const std::vector<Connector>& cs = ctx.controller.connectors;
    Record r(mux::Size);
    // Only the first four connectors have a mode byte; with six connectors the count says 4.
    size_t n = std::min<size_t>(cs.size(), mux::Max);
    r.put8(mux::Count, n);
    for (size_t i = 0; i < n; ++i)
        r.put8(mux::Modes + i, cs[i].muxMode);
    return answer(rq, r);
}

uint8_t writeMux(FirmwareContext& ctx, DcmdRequest& rq) {
    if (rq.length < mux::Size)
        return FwInvalidParameter;
    std::vector<Connector>& cs = ctx.controller.connectors;
    // The request's mode bytes are matched to connectors by position, for as many connectors as
    // the read reports.
    size_t n = std::min<size_t>(cs.size(), mux::Max);
    for (size_t i = 0; i < n; ++i) {
        uint8_t mode = rq.data[mux::Modes + i];
        // A mode may change between nonzero values, 2 to 3 for instance, but not to or from zero.
        if ((mode == 0) != (cs[i].muxMode == 0))
            return FwInvalidParameter; // a fixed connector stays fixed
        cs[i].muxMode = mode;
    }
    ctx.changed = true;
    return FwOk;
}

uint8_t readConnectors(FirmwareContext& ctx, DcmdRequest& rq) {
    const std::vector<Connector>& cs = ctx.controller.connectors;
    Record r(conn::Size);
    size_t n = std::min<size_t>(cs.size(), conn::Max);
    r.put8(conn::Count, n);
    for (size_t i = 0; i < n; ++i) {
        // Entry i starts at 8 + 20 * i: the third connector's entry is at 48 and its name at 52.
        size_t e = conn::Entries + i * conn::EntrySize;
        r.put8(e, cs[i].location);
        r.putText(e + conn::Name, conn::NameWidth, cs[i].name);
    }
    return answer(rq, r);
}

uint8_t readPhys(FirmwareContext& ctx, DcmdRequest& rq) {
    const std::vector<Phy>& ps = ctx.controller.phys;
    Record r(phy::Size);
    // The count is the board's, even where the block holds fewer entries.
    r.put32(phy::Count, static_cast<uint32_t>(ps.size()));
    // At most sixteen entries are written; PHYs past that are counted but get no entry.
    size_t n = std::min<size_t>(ps.size(), phy::Max);
    for (size_t i = 0; i < n; ++i) {
        size_t e = phy::Entries + i * phy::EntrySize;
        // A PHY with nothing attached gets only 0xFF in its Attached byte; its address and other
        // fields are not written.
        if (!ps[i].attached) {
            r.put8(e + phy::Attached, 0xFF);
            continue;
        }
        r.put64(e + phy::SasAddress, ps[i].sasAddress);
        r.put8(e + phy::Identifier, ps[i].identifier);
        // An attached PHY's Attached byte holds its own index in the list.
        r.put8(e + phy::Attached, i);
        r.put8(e + phy::DeviceBits, ps[i].deviceBits);
        r.put8(e + phy::TargetBits, ps[i].targetBits);
        // A stored rate of 3, for instance, is sent as 3 << 2 = 0x0C.
        r.put8(e + phy::LinkRate, ps[i].linkRate << phy::LinkRateShift);
    }
    return answer(rq, r);
}

// Configuration pages: the SAS PHY page 1 (error counters) and its header.
uint8_t configPage(FirmwareContext& ctx, DcmdRequest& rq) {
    // Even a header request needs the four data bytes the header is written into.
    if (rq.length < page::Data + 4)
        return FwInvalidParameter;
    uint8_t* d = rq.data;
    // Any extended page type or page number other than these is refused.
    if (d[page::ExtType] != 0x13 || d[page::Number] != 1)
        return FwInvalidParameter;
    // Action 0 asks for the page header only: four fixed bytes, the second of which, 28, equals
    // the data length a page read fills below.
    if (d[page::Action] == 0) {
        d[page::Data] = 0;
        d[page::Data + 1] = 28;
        d[page::Data + 2] = 1;
        d[page::Data + 3] = 0x0F;
        return FwOk;
    }
    uint32_t index = le32(d + page::Address);
    // The PHY index is the 32-bit address, moved eight further on when the flag byte is 0 and the
    // second-group byte is set: address 2 with both gives PHY 10.
    if (d[page::Flag] == 0 && d[page::SecondGroup])
        index += 8;
    const std::vector<Phy>& ps = ctx.controller.phys;
    // A page read needs room for 28 data bytes; an index past the list and a short buffer both
    // answer FwDeviceNotFound.
    if (index >= ps.size() || rq.length < page::Data + 28)
        return FwDeviceNotFound;
    // Seven 32-bit counters, 7 * 4 = 28 bytes, each written lowest byte first; counters the PHY
    // lacks are sent as 0.
    for (size_t i = 0; i < 7; ++i) {
        uint32_t v = i < ps[index].errorCounters.size() ? ps[index].errorCounters[i] : 0;
        for (size_t b = 0; b < 4; ++b)
            d[page::Data + 4 * i + b] = static_cast<uint8_t>(v >> (8 * b));
    }
    return FwOk;
}

uint8_t readAllowedOperations(FirmwareContext& ctx, DcmdRequest& rq) {
    Record r(4);
    r.put32(0, ctx.controller.allowedOperations);
    return answer(rq, r);
}

// Commands whose effect the emulated state does not keep (cache flush, the self-diagnostic, the
// downgrade): the firmware takes them.
uint8_t accepted(FirmwareContext&, DcmdRequest&) { return FwOk; }

// The controller properties go back to the values the board left the factory with; the record's
// sequence number moves on as after any write.
uint8_t restoreFactoryDefaults(FirmwareContext& ctx, DcmdRequest&) {
    ControllerProperties& p = ctx.controller.properties;
    // The next number is taken before the reset replaces the whole properties record, and it wraps
    // at 16 bits: 0xFFFF is followed by 0.
    const uint32_t next = (p.sequenceNumber + 1) & 0xFFFF;
    p = ControllerProperties();
    p.sequenceNumber = next;
    ctx.changed = true;
    return FwOk;
}

// Preserved cache: a 64-bit map, bit n for the logical drive with target id n.
namespace pinned {
enum : size_t { Size = 8, Map = 0, Target = 0, Discard = 1 };
}
// The map's top bit; higher target ids are left out, as shifting a 64-bit value by 64 or more is
// undefined.
const uint32_t kMaxMappedTarget = 63;

uint8_t readPreservedCache(FirmwareContext& ctx, DcmdRequest& rq) {
    const Controller& c = ctx.controller;
    uint64_t map = 0;
    // Present drives with preserved cache and the ids kept for drives that are gone both set bits:
    // targets 0 and 5 give 0x21.
    for (const LogicalDrive& l : c.config.logicalDrives)
        if (l.preservedCache && l.targetId <= kMaxMappedTarget)
            map |= uint64_t(1) << l.targetId;
    for (uint32_t t : c.missingLdPreservedCache)
        if (t <= kMaxMappedTarget)
            map |= uint64_t(1) << t;
    Record r(pinned::Size);
    r.put64(pinned::Map, map);
    return answer(rq, r);
}

uint8_t discardPreservedCache(FirmwareContext& ctx, DcmdRequest& rq) {
    // Mailbox byte 1 must be 1 to confirm the discard; byte 0 names the target.
    if (rq.mailbox[pinned::Discard] != 1)
        return FwInvalidParameter;
    Controller& c = ctx.controller;
    const uint8_t target = rq.mailbox[pinned::Target];
    // Present drives are searched first and only the first one with that id and preserved cache is
    // cleared; failing that, the id is removed from the missing list, else FwDeviceNotFound.
    for (LogicalDrive& l : c.config.logicalDrives) {
        if (l.targetId == target && l.preservedCache) {
            l.preservedCache = false;
            ctx.changed = true;
            return FwOk;
        }
    }
    std::vector<uint32_t>& missing = c.missingLdPreservedCache;
    auto kept = std::find(missing.begin(), missing.end(), target);
    if (kept == missing.end())
        return FwDeviceNotFound;
    missing.erase(kept);
    ctx.changed = true;
    return FwOk;
}

// Each row pairs a command code with the direction its data buffer moves and the handler that
// answers it; the codes whose effect is not kept all share accepted.
const DcmdRow kAdapterCommands[] = {
    {0x010C0100, Transfer::ToHost, readBios},
    {0x010C0200, Transfer::FromHost, writeBios},
    {0x010E0201, Transfer::ToHost, readDefaults},
    {0x010E0202, Transfer::FromHost, writeDefaults},
    {0x010E0100, Transfer::ToHost, readPciIdentity},
    {0x01030100, Transfer::ToHost, readAlarm},
    {0x01030200, Transfer::None, enableAlarm},
    {0x01030300, Transfer::None, disableAlarm},
    {0x01030400, Transfer::None, silenceAlarm},
    {0x07020100, Transfer::ToHost, readMux},
    {0x07020200, Transfer::FromHost, writeMux},
    {0x07030000, Transfer::ToHost, readConnectors},
    {0x07010000, Transfer::ToHost, readPhys},
    {0x07040000, Transfer::Both, configPage},
    {0x04070000, Transfer::ToHost, readAllowedOperations},
    {0x010D0000, Transfer::None, restoreFactoryDefaults},
    {0x01101000, Transfer::None, accepted},
    {0x01120100, Transfer::None, accepted},
    {0x01120200, Transfer::None, accepted},
    {0x01190000, Transfer::None, accepted},
    {0x030D0000, Transfer::ToHost, readPreservedCache},
    {0x030D0100, Transfer::None, discardPreservedCache},
};
// Constructed during static initialization of this file, with the row count worked out from the
// table's size, so a new row needs no other change.
DcmdTableRegistration registerAdapterCommands(kAdapterCommands, sizeof kAdapterCommands / sizeof kAdapterCommands[0]);

} // namespace

} // namespace emu
