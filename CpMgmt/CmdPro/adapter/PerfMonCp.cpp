// -Perfmon: the controller's performance monitor, started with an interval, stopped, and its
// collected cache and logical-drive metrics appended to a comma-separated report.
#include "CpMgmt/CmdPro/common/AdapterRequests.h"
#include "CpMgmt/CmdPro/common/CpKeys.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "CpMgmt/CmdPro/adapter/PerfMonCp.h"
#include "CpController.h"
#include "CpMgmt/CommandProcessor.h"
#include "controller/Opcodes.h"
#include "raid/manager/RaidManager.h"
#include "controller/Controller.h"
#include "controller/LeBytes.h"
#include "core/CtMessage.h"
#include "core/FileIO.h"
#include "CpMgmt/CmdPro/common/ReportFile.h"
#include "core/Logs.h"
#include "core/MessageCatalog.h"
#include "frontend/ParsedObjectsAdapter.h"
#include "frontend/TokenCodes.h"

#include <new>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

namespace {

// Controller information: the performance monitor is offered when this bit is set.
const uint32_t kPerfMonByte = 0x5E5;
// Tested against byte kPerfMonByte of the controller information in process; when the bit is clear
// the command prints that the monitor is not supported and returns -1 before any request is sent.
const uint8_t kPerfMonBit = 0x08;
// Sent as the start request's argument when the command's interval is zero.
const uint16_t kDefaultInterval = 5;

// Results buffer.
namespace pm {
// Offsets into the results buffer. The first group counts from the buffer's start. The Cache*
// group counts within each 104-byte cache entry, and the Ssc* group within each 116-byte SSD-cache
// entry. The Ld* group counts within the section whose offset is stored at LdSectionOffset, where
// entries begin after the 8-byte LdHeader.
enum : uint32_t {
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
    CacheReads = 0x08,
    CacheWrites = 0x20,
    SscReads = 0x38,
    SscWrites = 0x50,
    SscEntry = 116,
    SscTarget = 0x00,
    SscWindows = 0x04,
    SscNewWindows = 0x08,
    SscCacheLines = 0x0C,
    SscLineWindows = 0x10,
    SscReadCount = 0x14,
    SscWriteCount = 0x18,
    SscReadHistogram = 0x1C,
    SscWriteHistogram = 0x48,
    LdHeader = 8,
    LdLength = 0x00,
    LdPeriod = 0x04,
    LdEntry = 120,
    LdTarget = 0x00,
    LdIdle = 0x02,
    LdMbRead = 0x08,
    LdMbWritten = 0x0C,
    LdReadSizes = 0x10,
    LdWriteSizes = 0x28,
    LdReadRandomness = 0x40,
    LdWriteRandomness = 0x5C,
};
}
// Fixed part of the results size, and what each logical drive and SSD caching drive add.
const uint32_t kResultsBase = 48, kResultsPerLd = 224, kResultsPerSscd = 116;

// Compared with the parsed object's sub-command in isReport and in the switch in process.
enum : uint8_t { SubStart = 0, SubStop = 1, SubResults = 2 };

class PerfMonCp : public CommandProcessor {
public:
    // Only the results sub-command counts as a report; start and stop do not.
    bool isReport(const ParsedObject& command) const override;
    int process(CpController* context, ParsedObject* command) override;

    static CommandProcessor* create(unsigned short key) { return createForAcceptedKey<PerfMonCp>(key); }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_PERFMON}); }

private:
    int getResults(CpController* context, PerfMonParsedObject* po);
};

CpRegistration<PerfMonCp> gPerfMonCpRegistration;

bool PerfMonCp::isReport(const ParsedObject& command) const {
    const PerfMonParsedObject* po = dynamic_cast<const PerfMonParsedObject*>(&command);
    return po && po->getSubCommand() == SubResults;
}

int PerfMonCp::process(CpController* context, ParsedObject* command) {
    const uint8_t adapterNumber = adapterNumberOf(context);
    PerfMonParsedObject* po = dynamic_cast<PerfMonParsedObject*>(command);
    if (!po) {
        CtMessage::print(MSG_CAST_FAILED, adapterNumber, "PerfMonParsedObject *");
        return -1;
    }
    // An allocation failure ends the command with -1 and prints nothing.
    uint8_t* info = new (std::nothrow) uint8_t[kControllerInfoSize];
    if (!info)
        return -1;
    memset(info, 0, kControllerInfoSize);
    // The record the command context has just read serves here too: it is read once per run.
    int status = readControllerInfo(context, info);
    // Read before the buffer is freed on the next line. It is computed even when the read failed,
    // but it is used only after status is known to be 0.
    const bool offered = (info[kPerfMonByte] & kPerfMonBit) != 0;
    delete[] info;
    if (status != 0) {
        CtMessage::print(MSG_OPERATION_FAILED, adapterNumber, "PerfMon");
        return status;
    }
    if (!offered) {
        CtMessage::print(MSG_TEXT, "Performance Monitor is not supported\n");
        return -1;
    }
    switch (po->getSubCommand()) {
        case SubStart:
            // Start and stop send the same opcode; only start passes an extra argument, which is
            // the interval or its default.
            status = sendAdapterDcmd(context, opcode::PerfMonControl, nullptr, 0,
                                     po->getInterval() != 0 ? po->getInterval() : kDefaultInterval);
            break;
        case SubStop: status = sendAdapterDcmd(context, opcode::PerfMonControl, nullptr, 0); break;
        case SubResults: status = getResults(context, po); break;
        default:
            CtMessage::print(MSG_TEXT, "Invalid sub-option");
            status = -1;
            break;
    }
    // Every nonzero status, including getResults' -1, gets this generic failure message after
    // anything the callee already printed.
    if (status != 0) {
        CtMessage::print(MSG_OPERATION_FAILED, adapterNumber, "PerfMonCp");
        return status;
    }
    return 0;
}

int PerfMonCp::getResults(CpController* context, PerfMonParsedObject* po) {
    FileIO* io = FileIO::getInstance();
    const string name = po->getFileName();
    // Opened for appending, so each results run adds to an existing file instead of replacing it.
    FileHandle* file = io->open(name.c_str(), "a+");
    if (!file) {
        DebugLog::logMessage("CpMgmt/CmdPro/PrfMonCp", 124, 3, 3, 0x300, name.c_str());
        CtMessage::print(MSG_FILE_UNWRITABLE, name.c_str());
        return -1;
    }
    RaidManager* manager = RaidManager::getInstance(context->getController());
    if (!manager) {
        CtMessage::print(MSG_NO_RAID_MANAGER, po->getAdapter());
        io->close(file);
        return -1;
    }
    uint8_t vds = 0, sscds = 0;
    int status = manager->getVdCount(&vds);
    // The SSD-cache count is asked for only if the logical-drive count was read.
    if (status == 0)
        status = manager->getSscdCount(&sscds);
    if (status != 0) {
        io->close(file);
        return status;
    }
    // The size depends on both counts. For example, with 3 drives of which 1 is an SSD caching
    // drive: 48 + 224*2 + 116*1 = 612 bytes. The difference is taken as uint8_t before the
    // multiply.
    const uint32_t size = kResultsBase + kResultsPerLd * static_cast<uint8_t>(vds - sscds) + kResultsPerSscd * sscds;
    uint8_t* results = new (std::nothrow) uint8_t[size];
    if (!results) {
        CtMessage::print(MSG_TEXT, "PerfMon GetResults : Memory Alloc failed\n");
        io->close(file);
        return -1;
    }
    // Zeroed so that any part the firmware leaves unfilled reads as zero counts and periods.
    memset(results, 0, size);
    status = sendAdapterDcmd(context, opcode::PerfMonResults, results, size);
    // Results the firmware did not give are not reported: a buffer left zero would say there is
    // nothing to report. The file is left as it was.
    if (status != 0) {
        delete[] results;
        io->close(file);
        return status;
    }
    // The report's return value is not checked; writePerfMonReport returns 0 on every path.
    writePerfMonReport(results, file, size);
    delete[] results;
    // Here status is 0, so the result depends only on whether the file was closed as written.
    return reportfile::closeWritten(file) ? status : -1;
}

// Report lines are formatted into a buffer of this size, then written as text.
const size_t kLineSize = 1024;

void line(FileHandle* file, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Text longer than 1023 characters is cut by vsnprintf. The result is passed through "%s", so the
// formatted text is never read as a format itself.
void line(FileHandle* file, const char* format, ...) {
    char text[kLineSize];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    FileIO::getInstance()->printf(file, "%s", text);
}

// Prints one label and the six consecutive 32-bit counts that match the six size ranges in the
// header line the caller printed.
void sizeRow(FileHandle* file, const char* label, const uint8_t* counts) {
    line(file, "%s,%u,%u,%u,%u,%u,%u\n", label, u32At(counts, 0), u32At(counts, 4), u32At(counts, 8), u32At(counts, 12),
         u32At(counts, 16), u32At(counts, 20));
}

void accessRow(FileHandle* file, const uint8_t* counts) {
    // The heading string ends a line and then starts the data row with ",,,". The eleven signed
    // values follow with no closing newline, which the caller adds.
    line(file, ",,,Range,No accesses,<=100,<=500,<=1K,<=5K,<=10K,<=50K,<=100K, <=500K, <=1M, >1Million\n,,,");
    for (uint32_t i = 0; i < 11; ++i)
        line(file, " ,%d", static_cast<int32_t>(u32At(counts, 4 * i)));
}

// Puts six size counts and seven randomness counts on one row, in the order of the header printed
// at the LD section.
void ldRow(FileHandle* file, const char* label, const uint8_t* sizes, const uint8_t* randomness) {
    line(file, ",,,%s,%u,%u,%u,%u,%u,%u,%u,%u,%u,%u,%u,%u,%u\n", label, u32At(sizes, 0), u32At(sizes, 4),
         u32At(sizes, 8), u32At(sizes, 12), u32At(sizes, 16), u32At(sizes, 20), u32At(randomness, 0),
         u32At(randomness, 4), u32At(randomness, 8), u32At(randomness, 12), u32At(randomness, 16),
         u32At(randomness, 20), u32At(randomness, 24));
}

} // namespace

// A buffer shorter than the 40-byte header writes nothing. Every walk below is bounded by size,
// not only by the counts the firmware reports.
int writePerfMonReport(const uint8_t* results, FileHandle* file, uint32_t size) {
    if (size < pm::Header)
        return 0;
    // A zero collection period means no cache data, so a single "None to Report" line is written
    // instead.
    if (u32At(results, pm::CachePeriod) != 0) {
        line(file, "CACHE METRICS\n");
        line(file, ",Collection Period (sec),%u\n", u32At(results, pm::CachePeriod));
        line(file, ",Avg Dirty Cache (pct cache size),%u\n", u32At(results, pm::DirtyPct));
        line(file, ",Avg Cache Used (pct cache size),%u\n", u32At(results, pm::UsedPct));
        line(file, ",Read Ahead Cache (MB),%u\n", u32At(results, pm::ReadAheadCache));
        line(file, ",Unused Read Ahead Cache (MB),%u\n", u32At(results, pm::UnusedReadAheadCache));
        line(file, ",Read Ahead SSC (MB),%u\n", u32At(results, pm::ReadAheadSsc));
        line(file, ",Unused Read Ahead SSC (MB),%u\n", u32At(results, pm::UnusedReadAheadSsc));
        line(file, ",Flush Block Time (ms),%u\n", u32At(results, pm::FlushBlock));
        const uint32_t cacheEntries = u16At(results, pm::CacheEntryCount);
        uint32_t at = pm::Header;
        // Stops at the reported count or at the first entry that would pass the end. For example,
        // with size 612 entries start at 40, 144, 248, 352 and 456; the next one at 560 would end
        // at 664, so at most five are shown.
        for (uint32_t i = 0; i < cacheEntries && at + pm::CacheEntry <= size; ++i, at += pm::CacheEntry) {
            const uint8_t* e = results + at;
            line(file, ",Target LD,%u\n", static_cast<unsigned>(e[pm::CacheTarget]));
            line(file, ",,,Histogram,Size\n");
            line(file, ",,,Range,<=512Bytes,<=4KB,<=16KB,<=64KB,<=256KB,>256KB\n");
            sizeRow(file, ",,,Cache Read Count", e + pm::CacheReads);
            sizeRow(file, ",,,Cache Write Count", e + pm::CacheWrites);
            sizeRow(file, ",,,SSC Read Count", e + pm::SscReads);
            sizeRow(file, ",,,SSC Write Count", e + pm::SscWrites);
        }
        // The SSD-cache targets follow the last logical-drive cache entry the header counts.
        const uint64_t sscStart = pm::Header + static_cast<uint64_t>(cacheEntries) * pm::CacheEntry;
        const uint32_t sscEntries = u16At(results, pm::SscEntryCount);
        for (uint32_t i = 0; i < sscEntries && sscStart + (i + 1) * static_cast<uint64_t>(pm::SscEntry) <= size; ++i) {
            const uint8_t* e = results + sscStart + i * pm::SscEntry;
            line(file, ",Target ID,%u\n", static_cast<unsigned>(e[pm::SscTarget]));
            line(file, ",Number of SSC windows currently allocated for LD,%d\n",
                 static_cast<int32_t>(u32At(e, pm::SscWindows)));
            line(file, ",Number of new SSCD windows allocated for LD in this collection period,%d\n",
                 static_cast<int32_t>(u32At(e, pm::SscNewWindows)));
            line(file, ",Number of cache lines in use,%u\n", static_cast<unsigned>(e[pm::SscCacheLines]));
            line(file, ", Number of windows with numCacheLines in use,%d\n",
                 static_cast<int32_t>(u32At(e, pm::SscLineWindows)));
            line(file, ", Number of reads,%d\n", static_cast<int32_t>(u32At(e, pm::SscReadCount)));
            line(file, ", Number of writes,%d\n", static_cast<int32_t>(u32At(e, pm::SscWriteCount)));
            line(file, ",,,Histogram,Read Access\n");
            accessRow(file, e + pm::SscReadHistogram);
            line(file, "\n,,,Histogram,Write Access\n");
            accessRow(file, e + pm::SscWriteHistogram);
            line(file, "\n");
        }
    } else {
        line(file, "CACHE METRICS,None to Report\n");
    }

    // The section's position comes from the buffer itself. It is used only if it lies inside the
    // buffer with at least the 8-byte section header left after it.
    const uint32_t ldAt = u32At(results, pm::LdSectionOffset);
    const bool sectionFits = ldAt < size && size - ldAt >= pm::LdHeader;
    const uint8_t* section = sectionFits ? results + ldAt : nullptr;
    // The section's length field divided by the 120-byte entry size gives the entry count. That
    // count is then capped to what remains. For example, with size 612 and an offset of 300, (612
    // - 300 - 8) / 120 = 2 entries at most.
    uint32_t ldEntries = section ? u32At(section, pm::LdLength) / pm::LdEntry : 0;
    // Only the entries the buffer holds are walked.
    if (section && ldEntries > (size - ldAt - pm::LdHeader) / pm::LdEntry)
        ldEntries = (size - ldAt - pm::LdHeader) / pm::LdEntry;
    // The LD section is printed only if it fits, its period is nonzero, and at least one entry
    // remains after the cap.
    if (section && u32At(section, pm::LdPeriod) != 0 && ldEntries > 0) {
        line(file, "LD OVERALL METRICS\n");
        line(file, ",Collection Period (sec),%u\n", u32At(section, pm::LdPeriod));
        for (uint32_t i = 0; i < ldEntries; ++i) {
            const uint8_t* e = section + pm::LdHeader + i * pm::LdEntry;
            line(file, ",Target LD,%u\n", static_cast<unsigned>(e[pm::LdTarget]));
            line(file, ",,,Idle Time (sec),%u\n", static_cast<unsigned>(u16At(e, pm::LdIdle)));
            line(file, ",,,Read MB,%u\n", u32At(e, pm::LdMbRead));
            line(file, ",,,Write MB,%u\n", u32At(e, pm::LdMbWritten));
            line(file, ",,,Histogram,Size,,,,,,Randomness\n");
            line(file, ",,,Range,<=512Bytes,<=4KB,<=16KB,<=64KB,<=256KB,>256KB,Sequential,<=64K,<=512K,<=16M,<=256MB,"
                       "<=1GB,>1GB\n");
            ldRow(file, "Read Count", e + pm::LdReadSizes, e + pm::LdReadRandomness);
            ldRow(file, "Write Count", e + pm::LdWriteSizes, e + pm::LdWriteRandomness);
        }
    } else {
        line(file, "LD OVERALL METRICS,None to Report\n");
    }
    // Blank lines set this run's report apart from the next one appended to the same file.
    line(file, "\n\n\n");
    return 0;
}
