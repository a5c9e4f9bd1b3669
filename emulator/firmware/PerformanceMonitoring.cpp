// Drive performance monitoring (its configuration, per-drive statistics and their control) and
// the controller's performance monitor with its collected results.

#include "Firmware.h"

namespace emu {

namespace {

// Drive performance monitoring configuration (16 bytes).
namespace dpmcfg {
// Byte offsets of the configuration record: enabled flag, two 16-bit command limits and a 32-bit
// time stamp frequency.
enum : size_t { Size = 16, Enabled = 0x00, MaxAveraging = 0x02, MaxLatency = 0x04, Frequency = 0x08 };
}
// Running-average and extended statistics (type 4, 56 bytes).
namespace dpmra {
enum : size_t {
    Size = 56,
    Iops = 0x00,
    Rate = 0x04,
    Response = 0x08,
    QueueDepth = 0x0C,
    SectorsRead = 0x10,
    SectorsWritten = 0x18,
    SectorsFua = 0x20,
    ReadCommands = 0x28,
    WriteCommands = 0x2C,
    FuaCommands = 0x30,
    FlushCommands = 0x34,
};
}
// Longest commands (type 2): ten entries of 40 bytes.
namespace dpmlct {
// Ten 40-byte entries. Start, end and time fill 0x0C-0x17 and the CDB starts at 0x18, so the first
// twelve bytes of each entry stay zero.
enum : size_t { Size = 400, EntrySize = 40, Start = 0x0C, End = 0x10, Time = 0x14, Cdb = 0x18 };
}
// Histogram (type 3): 38 counts.
namespace dpmhist {
// 38 four-byte counts.
enum : size_t { Size = 152 };
}
// Statistics type chosen by mailbox dword 1; DPM actions and the clear mask bits are read from
// dwords 0 and 1 of controlDpm.
enum : uint32_t { TypeLongest = 2, TypeHistogram = 3, TypeAverages = 4 };
enum : uint32_t { DpmDisable = 0, DpmEnable = 1, DpmClear = 2 };
enum : uint32_t { ClearLongest = 2, ClearHistogram = 4, ClearAverages = 8, ClearExtended = 16 };

// Performance monitor results.
namespace pm {
enum : size_t {
    Header = 40,
    LdSectionOffset = 0x00,
    CachePeriod = 0x04,
    DirtyPct = 0x08,
    UsedPct = 0x0C,
    ReadAheadCache = 0x10,
    ReadAheadSsc = 0x14,
    UnusedReadAheadCache = 0x18,
    UnusedReadAheadSsc = 0x1C,
    FlushBlock = 0x20,
    SscEntryCount = 0x24,
    CacheEntryCount = 0x26,
    CacheEntry = 104,
    CacheTarget = 0x00,
    CacheCounts = 0x08,
    SscEntry = 116,
    SscTarget = 0x00,
    SscWindows = 0x04,
    SscNewWindows = 0x08,
    SscCacheLines = 0x0C,
    SscLineWindows = 0x10,
    SscReads = 0x14,
    SscWrites = 0x18,
    SscHistograms = 0x1C,
    LdHeader = 8,
    LdLength = 0x00,
    LdPeriod = 0x04,
    LdEntry = 120,
    LdTarget = 0x00,
    LdIdle = 0x02,
    LdMbRead = 0x08,
    LdMbWritten = 0x0C,
    LdCounts = 0x10,
};
}
// These counts fill each entry exactly: 24 cache counts end at 0x08 + 96 = 104, 26 LD counts at
// 0x10 + 104 = 120, and 22 SSC histogram values at 0x1C + 88 = 116. The SSC histograms start at
// sscCounts index 6.
const size_t kCacheCounts = 24, kLdCounts = 26, kSscCountsFirst = 6, kSscHistogram = 22;

// A missing counter reads as zero, so short vectors in the monitor still fill every field.
uint32_t at(const std::vector<uint32_t>& v, size_t i) { return i < v.size() ? v[i] : 0; }

uint8_t readDpmConfig(FirmwareContext& ctx, DcmdRequest& rq) {
    const DpmConfig& d = ctx.controller.dpm;
    Record r(dpmcfg::Size);
    r.put8(dpmcfg::Enabled, d.enabled);
    r.put16(dpmcfg::MaxAveraging, d.maxAveragingCommands);
    r.put16(dpmcfg::MaxLatency, d.maxLatencyCommands);
    r.put32(dpmcfg::Frequency, d.timeStampFrequency);
    return answer(rq, r);
}

uint8_t readDriveStatistics(FirmwareContext& ctx, DcmdRequest& rq) {
    // The low 16 bits of mailbox dword 0 name the drive, and dword 1 chooses the statistics type.
    Drive* d = findDrive(ctx.controller, le32(rq.mailbox) & 0xFFFF);
    if (!d)
        return FwDeviceNotFound;
    const DriveStatistics& s = d->statistics;
    switch (le32(rq.mailbox + 4)) {
        case TypeAverages: {
            Record r(dpmra::Size);
            r.put32(dpmra::Iops, s.iops);
            r.put32(dpmra::Rate, s.rateKb);
            r.put32(dpmra::Response, s.responseCounts);
            r.put32(dpmra::QueueDepth, s.queueDepth);
            r.put64(dpmra::SectorsRead, s.sectorsRead);
            r.put64(dpmra::SectorsWritten, s.sectorsWritten);
            r.put64(dpmra::SectorsFua, s.sectorsWrittenFua);
            r.put32(dpmra::ReadCommands, s.readCommands);
            r.put32(dpmra::WriteCommands, s.writeCommands);
            r.put32(dpmra::FuaCommands, s.fuaCommands);
            r.put32(dpmra::FlushCommands, s.flushCommands);
            return answer(rq, r);
        }
        case TypeLongest: {
            Record r(dpmlct::Size);
            // At most kLongestCommands entries and kLongCommandCdb CDB bytes each are written;
            // unused entries stay zero.
            for (size_t i = 0; i < s.longest.size() && i < kLongestCommands; ++i) {
                const size_t e = i * dpmlct::EntrySize;
                r.put32(e + dpmlct::Start, s.longest[i].start);
                r.put32(e + dpmlct::End, s.longest[i].end);
                r.put32(e + dpmlct::Time, s.longest[i].time);
                for (size_t b = 0; b < s.longest[i].cdb.size() && b < kLongCommandCdb; ++b)
                    r.put8(e + dpmlct::Cdb + b, s.longest[i].cdb[b]);
            }
            return answer(rq, r);
        }
        case TypeHistogram: {
            Record r(dpmhist::Size);
            // At most kHistogramBins counts, four bytes each, from offset 0; Record stops the
            // process if this passes 152 bytes.
            for (size_t i = 0; i < s.histogram.size() && i < kHistogramBins; ++i)
                r.put32(i * 4, s.histogram[i]);
            return answer(rq, r);
        }
        default: return FwInvalidParameter;
    }
}

uint8_t controlDpm(FirmwareContext& ctx, DcmdRequest& rq) {
    Controller& c = ctx.controller;
    const uint32_t action = le32(rq.mailbox), mask = le32(rq.mailbox + 4);
    // Disable and enable store the action itself, 0 or 1, as the enabled flag; the statistics are
    // kept.
    if (action == DpmDisable || action == DpmEnable) {
        c.dpm.enabled = action;
    } else if (action == DpmClear) {
        // Clear applies to every drive, and each mask bit clears one group. A mask of 0 clears
        // nothing yet still marks the state changed.
        for (Drive& d : c.drives) {
            DriveStatistics& s = d.statistics;
            if (mask & ClearLongest)
                s.longest.clear();
            // The histogram is refilled with kHistogramBins zeros rather than emptied, so it keeps
            // its length.
            if (mask & ClearHistogram)
                s.histogram.assign(kHistogramBins, 0);
            if (mask & ClearAverages)
                s.iops = s.rateKb = s.responseCounts = s.queueDepth = 0;
            if (mask & ClearExtended) {
                s.sectorsRead = s.sectorsWritten = s.sectorsWrittenFua = 0;
                s.readCommands = s.writeCommands = s.fuaCommands = s.flushCommands = 0;
            }
        }
    } else {
        return FwInvalidParameter;
    }
    ctx.changed = true;
    return FwOk;
}

uint8_t controlPerfMonitor(FirmwareContext& ctx, DcmdRequest& rq) {
    PerfMonitor& m = ctx.controller.perfMonitor;
    // A 16-bit interval: 0 stops the monitor. Any other value starts it and restamps startedAt,
    // restarting the period that readPerfResults reports.
    const uint32_t interval = le16(rq.mailbox);
    m.running = interval != 0 ? 1 : 0;
    m.interval = interval;
    if (m.running)
        m.startedAt = ctx.host.clock.seconds;
    ctx.changed = true;
    return FwOk;
}

uint8_t readPerfResults(FirmwareContext& ctx, DcmdRequest& rq) {
    const Controller& c = ctx.controller;
    const PerfMonitor& m = c.perfMonitor;
    std::vector<const LogicalDrive*> lds, caches;
    // Logical drives flagged sscd get SSC entries; all others get both a cache entry and an LD
    // entry.
    for (const LogicalDrive& l : c.config.logicalDrives)
        (l.sscd ? caches : lds).push_back(&l);
    // For example, two logical drives and one cache put the SSC section at 40 + 2*104 = 248 and
    // the LD section at 248 + 116 = 364, for a record of 364 + 8 + 2*120 = 612 bytes.
    const size_t sscAt = pm::Header + lds.size() * pm::CacheEntry;
    const size_t ldAt = sscAt + caches.size() * pm::SscEntry;
    Record r(ldAt + pm::LdHeader + lds.size() * pm::LdEntry);
    // A stopped monitor answers a record of the same size, all zeros.
    if (!m.running)
        return answer(rq, r);
    const uint32_t period = static_cast<uint32_t>(
        ctx.host.clock.seconds > m.startedAt ? ctx.host.clock.seconds - m.startedAt : 0);
    r.put32(pm::LdSectionOffset, static_cast<uint32_t>(ldAt));
    r.put32(pm::CachePeriod, period);
    r.put32(pm::DirtyPct, m.dirtyCachePct);
    r.put32(pm::UsedPct, m.cacheUsedPct);
    r.put32(pm::ReadAheadCache, m.readAheadCacheMb);
    r.put32(pm::ReadAheadSsc, m.readAheadSscMb);
    r.put32(pm::UnusedReadAheadCache, m.unusedReadAheadCacheMb);
    r.put32(pm::UnusedReadAheadSsc, m.unusedReadAheadSscMb);
    r.put32(pm::FlushBlock, m.flushBlockMs);
    r.put16(pm::SscEntryCount, static_cast<uint32_t>(caches.size()));
    r.put16(pm::CacheEntryCount, static_cast<uint32_t>(lds.size()));
    // Every entry repeats the monitor's controller-wide counters; only the target id differs
    // between entries.
    for (size_t i = 0; i < lds.size(); ++i) {
        const size_t e = pm::Header + i * pm::CacheEntry;
        r.put8(e + pm::CacheTarget, lds[i]->targetId);
        for (size_t k = 0; k < kCacheCounts; ++k)
            r.put32(e + pm::CacheCounts + 4 * k, at(m.cacheCounts, k));
    }
    for (size_t i = 0; i < caches.size(); ++i) {
        const size_t e = sscAt + i * pm::SscEntry;
        r.put8(e + pm::SscTarget, caches[i]->targetId);
        r.put32(e + pm::SscWindows, at(m.sscCounts, 0));
        r.put32(e + pm::SscNewWindows, at(m.sscCounts, 1));
        // The cache-line count fills one byte, while the other counters take four.
        r.put8(e + pm::SscCacheLines, at(m.sscCounts, 2));
        r.put32(e + pm::SscLineWindows, at(m.sscCounts, 3));
        r.put32(e + pm::SscReads, at(m.sscCounts, 4));
        r.put32(e + pm::SscWrites, at(m.sscCounts, 5));
        for (size_t k = 0; k < kSscHistogram; ++k)
            r.put32(e + pm::SscHistograms + 4 * k, at(m.sscCounts, kSscCountsFirst + k));
    }
    // The LD section header gives the byte length of its entries, e.g. 240 for two drives, and the
    // same period as the cache section.
    r.put32(ldAt + pm::LdLength, static_cast<uint32_t>(lds.size() * pm::LdEntry));
    r.put32(ldAt + pm::LdPeriod, period);
    for (size_t i = 0; i < lds.size(); ++i) {
        const size_t e = ldAt + pm::LdHeader + i * pm::LdEntry;
        r.put8(e + pm::LdTarget, lds[i]->targetId);
        r.put16(e + pm::LdIdle, m.idleSeconds);
        r.put32(e + pm::LdMbRead, m.mbRead);
        r.put32(e + pm::LdMbWritten, m.mbWritten);
        for (size_t k = 0; k < kLdCounts; ++k)
            r.put32(e + pm::LdCounts + 4 * k, at(m.ldCounts, k));
    }
    return answer(rq, r);
}

// Each row maps a DCMD opcode to its handler and transfer direction. The namespace-scope
// registration object receives the table and its row count during static initialization.
const DcmdRow kMonitoringCommands[] = {
    // clang-format off
    {0x0A010000, Transfer::ToHost, readDpmConfig},
    {0x0A020000, Transfer::ToHost, readDriveStatistics},
    {0x0A030000, Transfer::None, controlDpm},
    {0x01170100, Transfer::None, controlPerfMonitor},
    {0x01170200, Transfer::ToHost, readPerfResults},
    // clang-format on
};
DcmdTableRegistration registerMonitoringCommands(kMonitoringCommands,
                                                 sizeof kMonitoringCommands / sizeof kMonitoringCommands[0]);

} // namespace

} // namespace emu
