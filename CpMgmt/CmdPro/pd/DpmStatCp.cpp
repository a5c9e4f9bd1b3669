// -DpmStat: the drive performance statistics the controller gathers, shown or cleared.
#include "CpMgmt/CmdPro/pd/DpmStatCp.h"

#include "raid/adapter/Adapter.h"
#include "CpController.h"
#include "CpMgmt/CmdPro/common/CpKeys.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "core/FirmwareStatusTexts.h"
#include "CpMgmt/CmdPro/common/WalkFailure.h"
#include "CpMgmt/CommandProcessor.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/manager/RaidManager.h"
#include "controller/LeBytes.h"
#include "core/CtMessage.h"
#include "core/MessageCatalog.h"
#include "core/EnclSlotId.h"
#include "frontend/ParsedObjectsPd.h"
#include "frontend/TokenCodes.h"

#include <algorithm>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>

namespace {

// Drive performance monitoring configuration (16 bytes).
namespace dpmcfg {
// Layout as read by display: a 16-bit value at offsets 2 and 4, and the counter frequency as 32
// bits at offset 8.
enum : uint32_t { Size = 16, Enabled = 0x00, MaxAveraging = 0x02, MaxLatency = 0x04, Frequency = 0x08 };
}
// Statistics of type 4 (the 56-byte header carries them all).
namespace dpmra {
// The 32-bit fields are at 0 to 0x0C. The sector counters are 64 bits each, so 0x10, 0x18 and 0x20
// run to 0x27, and the 32-bit command counters follow from 0x28.
enum : uint32_t {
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
// Longest-command record (type 2): ten entries of 40 bytes.
namespace dpmlct {
// Entry i starts at i * 40, and 10 * 40 = 400 fills the record. Start and End are counter ticks,
// Time is seconds, and the 16 CDB bytes at 0x18 end at 0x27, inside the entry.
enum : uint32_t {
    Size = 400,
    Entries = 10,
    EntrySize = 40,
    Start = 0x0C,
    End = 0x10,
    Time = 0x14,
    Cdb = 0x18,
    CdbSize = 16
};
}
// 38 bins of 4 bytes gives 152.
const uint32_t kHistogramBins = 38, kHistogramSize = 152;
// A command counter holding this value is printed as hashes instead of a number.
const uint32_t kNotAvailable = 0xFFFFFFFF;
const uint32_t kStatisticsSize = 400;
// This enclosure value is printed as "N/A".
const uint16_t kNoEnclosure = 0xFFFF;
// A time at or above this holds seconds since boot in its low 24 bits, and formatDpmTime prints it
// as days:hours:minutes.
const uint32_t kSinceBoot = 0xFF000000;

enum : uint32_t { TypeLongest = 2, TypeHistogram = 3, TypeAverages = 4 };
const uint8_t kClearAction = 2;

// The clear of each kind: its mask and its texts.
struct ClearKind {
    uint16_t statType;
    uint8_t mask;
    const char* success;
    const char* failure;
};
const ClearKind kClearKinds[] = {
    {TOKEN_DPM_LCT, 2, "Successfully cleared DPM Logest command statistics\n", "failed to Clear LCT"},
    {TOKEN_DPM_HIST, 4, "Successfully cleared DPM Histogram\n", "failed to Clear HIST"},
    {TOKEN_RA, 8, "Successfully cleared DPM Running average statistics\n", "failed to Clear RA"},
    {TOKEN_DPM_EXT, 16, "Successfully cleared DPM Extended drive statistics\n", "failed to Clear EXT"},
};
// Used when the requested stat type matches none of the four kinds.
const ClearKind kClearAll = {0, 30, "Successfully cleared DPM", "failed to Clear all logs"};

// The statistics header (or, for the histogram, its bins) and the data of kind TYPE: the first
// failed read's status, so that the run ends describing what the firmware answered.
int readStatistics(PhysicalDevice* drive, uint32_t type, uint8_t* header, uint8_t* data) {
    int status = type == TypeHistogram ? drive->getDpmHistogram(header) : drive->getDpmStatHeader(type, header);
    return status != 0 ? status : drive->getDpmStatData(type, data);
}

void printf1(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Output over 255 characters is truncated by vsnprintf. The attribute lets GCC and Clang check
// each call's arguments against its format.
void printf1(const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    CtMessage::print(MSG_TEXT, line);
}

// Gregorian rule: 2000 is leap because it divides by 400, while 2100 is not.
bool isLeap(int year) { return (year % 400 == 0) || (year % 4 == 0 && year % 100 != 0); }

int printRunningAverage(PhysicalDevice* drive, uint32_t frequency) {
    uint16_t enclosure = 0;
    uint8_t slot = 0;
    uint16_t deviceId = 0;
    drive->getEnclosureDeviceId(&enclosure);
    drive->getSlotNumber(&slot);
    if (enclosure == kNoEnclosure)
        printf1("%12s", "N/A");
    else
        printf1("%-12d", enclosure);
    printf1("%-9d", slot);
    if (drive->getDeviceId(&deviceId) != 0)
        return 0;
    printf1("%-11d", deviceId);
    uint8_t header[dpmra::Size];
    uint8_t data[kStatisticsSize];
    if (int status = readStatistics(drive, TypeAverages, header, data))
        return status;
    // The columns follow the running-average header printed once by display.
    printf1("%-9d", static_cast<int>(u32At(header, dpmra::Iops)));
    printf1("%-10d", static_cast<int>(u32At(header, dpmra::QueueDepth)));
    // Rate is divided by 1024 for the MB/s column, so 2048 prints 2.0000. Response ticks become
    // milliseconds through the frequency.
    printf1("%-12.4f ", u32At(header, dpmra::Rate) / 1024.0);
    printf1("%-10.4f ", dpmMilliseconds(u32At(header, dpmra::Response), frequency));
    CtMessage::print(MSG_NEWLINE);
    return 0;
}

int printLongestCommands(PhysicalDevice* drive, uint32_t frequency) {
    uint8_t header[dpmra::Size];
    uint8_t record[kStatisticsSize];
    if (int status = readStatistics(drive, TypeLongest, header, record))
        return status;
    // Each entry with a nonzero time is printed with its date and clock columns, and an entry with
    // time 0 prints zeros.
    CtMessage::print(MSG_TEXT, "                    Resp \n");
    CtMessage::print(MSG_TEXT, "Date    |   Time  | Time(ms) | CDB/ATA Task File(hex)\n");
    CtMessage::print(MSG_TEXT, "-----------------------------------------------------------------------------\n");
    CtMessage::print(MSG_NEWLINE);
    for (uint32_t i = 0; i < dpmlct::Entries; ++i) {
        const uint8_t* entry = record + i * dpmlct::EntrySize;
        const uint32_t time = u32At(entry, dpmlct::Time);
        if (time != 0) {
            char text[32];
            formatDpmTime(time, text, sizeof text);
            const size_t length = strlen(text);
            // Example: "YY-MM-DD,hh:mm:ss " puts its first 8 characters in the date column and the
            // part from offset 9 in the time column. A since-boot text such as "1:1:1 " is at most
            // 9 characters, so the time column stays empty.
            printf1("%-9.8s", text);
            printf1(" %-9s", length > 9 ? text + 9 : "");
        } else {
            printf1("%-9d", 0);
            printf1(" %-9d", 0);
        }
        // Unsigned subtraction is modular, so a tick counter that wraps once between start and end
        // still gives the right difference.
        const uint32_t elapsed = u32At(entry, dpmlct::End) - u32At(entry, dpmlct::Start);
        printf1(" %-10.4f", dpmMilliseconds(elapsed, frequency));
        for (uint32_t b = 0; b < dpmlct::CdbSize; ++b)
            printf1("%02x ", entry[dpmlct::Cdb + b]);
        CtMessage::print(MSG_NEWLINE);
    }
    CtMessage::print(MSG_NEWLINE);
    return 0;
}

int printHistogram(PhysicalDevice* drive, uint32_t) {
    uint8_t histogram[kHistogramSize];
    uint8_t data[kStatisticsSize];
    // The bins are zeroed before the read.
    memset(histogram, 0, sizeof histogram);
    if (int status = readStatistics(drive, TypeHistogram, histogram, data))
        return status;
    const char* const dashes = "------------------------------------------  \n";
    CtMessage::print(MSG_NEWLINE);
    CtMessage::print(MSG_TEXT, dashes);
    CtMessage::print(MSG_TEXT, "Bin       Respose Time (ms)   IO Count \n");
    CtMessage::print(MSG_TEXT, dashes);
    // Traced bounds: bin 9 is 9, bin 10 is 10, bin 18 is 90, bin 19 is 100, bin 27 is 900, bin 28
    // is 1000 and bin 37 is 10000. Bin 37 prints "10000", and bin 38 prints "10000+" instead of
    // its computed 11000.
    for (uint32_t bin = 1; bin <= kHistogramBins; ++bin) {
        // Upper bounds: 1-9 ms, then tens, hundreds and thousands up to 10 s, then above.
        const uint32_t bound = bin <= 9    ? bin
                               : bin <= 18 ? (bin - 9) * 10
                               : bin <= 27 ? (bin - 18) * 100
                                           : (bin - 27) * 1000;
        printf1("%-4d     ", bin);
        if (bin == kHistogramBins)
            printf1(" %d+ %-6s", 10000, " ");
        else if (bound >= 10000)
            printf1(" %d  %-6s", 10000, " ");
        else
            printf1(" %-10d   ", bound);
        // Bin N's count is the 32-bit value at (N - 1) * 4.
        printf1("       %d\n", static_cast<int>(u32At(histogram, (bin - 1) * 4)));
    }
    CtMessage::print(MSG_TEXT, dashes);
    CtMessage::print(MSG_TEXT, "\n\n\n");
    return 0;
}

int printExtendedStats(PhysicalDevice* drive, uint32_t) {
    uint8_t header[dpmra::Size];
    uint8_t data[kStatisticsSize];
    // This uses the same type-4 header as the running average and reads the 64-bit sector counters
    // and 32-bit command counters from it.
    if (int status = readStatistics(drive, TypeAverages, header, data))
        return status;
    const std::string dashes(79, '-');
    CtMessage::print(MSG_TEXT, "  Sectors                                      Commands\n");
    CtMessage::print(MSG_TEXT, dashes.c_str());
    CtMessage::print(MSG_NEWLINE);
    CtMessage::print(MSG_TEXT, "Read        Write       Write-FUA      Read        Write       Write-FUA  Flush \n");
    CtMessage::print(MSG_TEXT, dashes.c_str());
    CtMessage::print(MSG_TEXT, " ");
    CtMessage::print(MSG_NEWLINE);
    printf1("%-12llu", static_cast<unsigned long long>(u64At(header, dpmra::SectorsRead)));
    printf1("%-12llu", static_cast<unsigned long long>(u64At(header, dpmra::SectorsWritten)));
    printf1("%-15llu", static_cast<unsigned long long>(u64At(header, dpmra::SectorsFua)));
    for (uint32_t at : {dpmra::ReadCommands, dpmra::WriteCommands, dpmra::FuaCommands}) {
        const uint32_t value = u32At(header, at);
        if (value == kNotAvailable)
            printf1("%-12s", "########");
        else
            printf1("%-12d", static_cast<int>(value));
    }
    // The flush count is printed without the not-available check.
    printf1("%-10d\n", static_cast<int>(u32At(header, dpmra::FlushCommands)));
    CtMessage::print(MSG_NEWLINE);
    return 0;
}

// driveBlock calls the printer of the first entry whose type matches the request.
typedef int (*DpmPrinter)(PhysicalDevice* drive, uint32_t frequency);
struct Kind {
    uint16_t statType;
    DpmPrinter printer;
};
const Kind kKinds[] = {
    {TOKEN_DPM_LCT, printLongestCommands},
    {TOKEN_DPM_HIST, printHistogram},
    {TOKEN_RA, printRunningAverage},
    {TOKEN_DPM_EXT, printExtendedStats},
};

// When an address cannot be read, both orders return false, so the drives count as equal and
// stable_sort keeps them in list order.
bool byEnclosureThenSlot(PhysicalDevice* a, PhysicalDevice* b) {
    uint16_t ea = 0, eb = 0;
    uint8_t sa = 0, sb = 0;
    // A drive whose address cannot be read compares equal.
    if (a->getEnclosureDeviceId(&ea) != 0 || b->getEnclosureDeviceId(&eb) != 0)
        return false;
    if (ea != eb)
        return ea < eb;
    if (a->getSlotNumber(&sa) != 0 || b->getSlotNumber(&sb) != 0)
        return false;
    return sa < sb;
}

class DpmStatCp : public CommandProcessor {
public:
    bool isReport(const ParsedObject& command) const override;
    int process(CpController* context, ParsedObject* command) override;

    static CommandProcessor* create(unsigned short key) { return createForAcceptedKey<DpmStatCp>(key); }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_DPMSTAT}); }

private:
    int display(CpController* context, RaidManager* manager, Adapter* adapter, DpmStatParsedObject* po);
    // 0 when the drive's block finished (or the drive was passed over), -1 when its statistics
    // could not be read.
    int driveBlock(PhysicalDevice* drive, uint16_t statType, uint32_t frequency);
};

CpRegistration<DpmStatCp> gDpmStatCpRegistration;

// Only a display is a report. A clear, or an object of another type, is not.
bool DpmStatCp::isReport(const ParsedObject& command) const {
    const DpmStatParsedObject* po = dynamic_cast<const DpmStatParsedObject*>(&command);
    return po && po->getOperation() == TOKEN_DISPLAY;
}

int DpmStatCp::process(CpController* context, ParsedObject* command) {
    const uint8_t adapterNumber = adapterNumberOf(context);
    RaidManager* manager = raidManagerOf(context, adapterNumber);
    if (!manager)
        return -1;
    // The command context has just refreshed the model: a second refresh would read it all again,
    // and a read the first one failed would pass unseen behind the second.
    Adapter* adapter = nullptr;
    if (manager->getAdapter(&adapter) != 0 || !adapter) {
        CtMessage::print(MSG_ADAPTER_UNREACHABLE, adapterNumber);
        return -1;
    }
    DpmStatParsedObject* po = dynamic_cast<DpmStatParsedObject*>(command);
    if (!po) {
        CtMessage::print(MSG_OPERATION_FAILED, adapterNumber, " Dpm stat");
        return -1;
    }
    if (po->getOperation() == TOKEN_DISPLAY)
        return display(context, manager, adapter, po);
    if (po->getOperation() != TOKEN_CLEAR)
        return 0;
    // If no kind matches, kClearAll is used. Operations other than display and clear end with 0
    // and do nothing.
    const ClearKind* kind = &kClearAll;
    for (const ClearKind& k : kClearKinds)
        if (k.statType == po->getStatType())
            kind = &k;
    // The status of controlDpm is returned unchanged and also picks the success or failure text.
    const int status = adapter->controlDpm(kClearAction, kind->mask);
    CtMessage::print(MSG_TEXT, status == 0 ? kind->success : kind->failure);
    return status;
}

// The monitoring configuration is printed first, then the running-average column header if
// requested. After that comes one block per drive, taken from the listed addresses or, when none
// are listed, from every drive sorted by enclosure and slot.
int DpmStatCp::display(CpController* context, RaidManager* manager, Adapter* adapter, DpmStatParsedObject* po) {
    const uint8_t adapterNumber = po->getAdapter();
    uint8_t enabled = 0;
    uint8_t config[dpmcfg::Size];
    memset(config, 0, sizeof config);
    // An unread configuration ends the display with 1, the refusal described.
    if (adapter->getDpmConfig(&enabled, config) != 0) {
        CtMessage::print(MSG_OPERATION_FAILED, adapterNumber, "get DPM performance monitoring configuration");
        return describedFailure(-1);
    }
    printf1("Drive Performance Monitor Configuration for %d\n", adapterNumber);
    printf1("Performance Monitor: %s\n", enabled ? "ON" : "OFF");
    printf1("Max commands for averaging: %d\n", u16At(config, dpmcfg::MaxAveraging));
    printf1("Max latency commands to save: %d\n", u16At(config, dpmcfg::MaxLatency));
    CtMessage::print(MSG_NEWLINE);
    // A frequency of 0 makes every millisecond figure 0.0.
    const uint32_t frequency = u32At(config, dpmcfg::Frequency);
    const uint16_t statType = po->getStatType();
    // Running-average rows carry their own address columns, so that layout gets one shared header,
    // and driveBlock skips its per-drive address lines.
    if (statType == TOKEN_RA) {
        CtMessage::print(MSG_TEXT, "Requested data: Running Average Drive Statistics\n");
        CtMessage::print(MSG_NEWLINE);
        CtMessage::print(MSG_TEXT, "Enclosure   Slot                           Queue      Xfer       Resp\n");
        CtMessage::print(MSG_TEXT, "Device ID | Number | Device Id |  IOPs  |  Depth  |   Rate    |  Time\n");
        CtMessage::print(MSG_TEXT, "          |        |           |        |         |   (MB/s)  |  (ms)\n");
        CtMessage::print(MSG_NEWLINE);
    }
    ArrayList<EnclSlotId*>* listed = po->getPhysDrvList();
    // A drive whose statistics cannot be read is named and the drives after it are still shown;
    // the command ends with its first failure.
    WalkFailure failure;
    if (listed) {
        for (unsigned i = 0; i < listed->getCount(); ++i) {
            EnclSlotId* address = listed->get(static_cast<unsigned char>(i));
            uint16_t enclosure = address->getEnclosureId();
            // An enclosure that cannot be resolved ends the display at once instead of being
            // collected like lookup failures.
            int status = resolveEnclosureId(context, &enclosure);
            if (status != 0)
                return status;
            PhysicalDevice* drive = nullptr;
            status = lookUpDrive(manager, adapterNumber, enclosure, address->getSlot(), &drive);
            if (status != 0) {
                failure.first(status);
                continue;
            }
            if (!drive) {
                CtMessage::print(MSG_DRIVE_NOT_FOUND, adapterNumber, formatEnclosureId(enclosure), address->getSlot());
                // A drive that is not there was not shown: the command did not do what was asked.
                failure.first(-1);
                continue;
            }
            if (int read = driveBlock(drive, statType, frequency)) {
                CtMessage::print(MSG_OPERATION_FAILED, adapterNumber, "get DPM data");
                failure.first(read);
            }
        }
        return failure.result();
    }
    PdList* drives = nullptr;
    int status = manager->getPhysicalDrives(&drives);
    if (status != 0 || !drives) {
        CtMessage::print(MSG_OPERATION_FAILED, adapterNumber, "get PD list");
        return status != 0 ? status : -1;
    }
    // The drives are copied so sorting does not reorder the manager's list.
    std::vector<PhysicalDevice*> sorted;
    for (unsigned i = 0; i < drives->getCount(); ++i)
        sorted.push_back(drives->get(static_cast<unsigned char>(i)));
    std::stable_sort(sorted.begin(), sorted.end(), byEnclosureThenSlot);
    for (PhysicalDevice* drive : sorted) {
        // A drive whose record cannot be read is named where it would be shown, not left out as
        // if it were not there.
        uint16_t enclosure = 0;
        // The enclosure is read here so an unreadable drive is reported. driveBlock's own read
        // failure would only pass the drive over and return 0.
        if (int unread = drive->getEnclosureDeviceId(&enclosure)) {
            printDriveUnreadable(drive, adapterNumber);
            failure.first(refusalStatus(unread));
            continue;
        }
        if (int read = driveBlock(drive, statType, frequency)) {
            CtMessage::print(MSG_OPERATION_FAILED, adapterNumber, "get DPM data");
            failure.first(read);
        }
    }
    return failure.result();
}

// Failed address reads pass the drive over with 0. A stat type not in kKinds prints "Invalid
// Option" and also returns 0.
int DpmStatCp::driveBlock(PhysicalDevice* drive, uint16_t statType, uint32_t frequency) {
    uint16_t enclosure = 0;
    if (drive->getEnclosureDeviceId(&enclosure) != 0)
        return 0;
    if (statType != TOKEN_RA) {
        uint8_t slot = 0;
        if (drive->getSlotNumber(&slot) != 0)
            return 0;
        if (enclosure == kNoEnclosure)
            printf1("Enclosure Device ID: %s\n", "N/A");
        else
            printf1("Enclosure Device ID: %d\n", enclosure);
        printf1("Slot Number: %d\n", slot);
        uint16_t deviceId = 0;
        if (drive->getDeviceId(&deviceId) != 0)
            return 0;
        printf1("Device Id: %d\n", deviceId);
    }
    for (const Kind& k : kKinds)
        if (k.statType == statType)
            return k.printer(drive, frequency);
    CtMessage::print(MSG_TEXT, "Invalid Option");
    return 0;
}

} // namespace

// Ticks times 1000 divided by ticks per second. For example, 3000 ticks at 1,000,000 per second
// gives 3.0 ms. A zero frequency gives 0.0 instead of a division by zero.
double dpmMilliseconds(uint32_t counts, uint32_t frequency) {
    return frequency == 0 ? 0.0 : counts * 1000.0 / frequency;
}

// Example: 0xFF000000 | 90061 is 90061 s since boot. That is 1 day with 3661 s left, which prints
// "1:1:1 " with the seconds dropped.
void formatDpmTime(uint32_t seconds, char* text, size_t size) {
    if (seconds >= kSinceBoot) {
        const uint32_t sinceBoot = seconds & 0x00FFFFFF;
        snprintf(text, size, "%d:%d:%d ", static_cast<int>(sinceBoot / 86400),
                 static_cast<int>(sinceBoot % 86400 / 3600), static_cast<int>(sinceBoot % 3600 / 60));
        return;
    }
    // Other values count seconds from the start of 2000.
    uint32_t days = seconds / 86400;
    const uint32_t rest = seconds % 86400;
    int year = 2000;
    // Whole years are peeled off. Example: 366 days is all of leap year 2000, which leaves day 0
    // of 2001, "01-01-01". In a leap year, day 365 is its last day, so the loop stops there.
    while (days > 364) {
        if (isLeap(year)) {
            if (days == 365)
                break;
            days -= 366;
        } else {
            days -= 365;
        }
        ++year;
    }
    static const uint32_t kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int month = 0;
    // The loop stops at December, so any remaining days fall in that month. Example: day 365 of
    // 2000 walks down to December with 30 days left and prints "00-12-31".
    while (month < 11) {
        const uint32_t length = kMonthDays[month] + (month == 1 && isLeap(year) ? 1 : 0);
        if (days < length)
            break;
        days -= length;
        ++month;
    }
    snprintf(text, size, "%02d-%02d-%02d,%02d:%02d:%02d ", year - 2000, month + 1, static_cast<int>(days + 1),
             static_cast<int>(rest / 3600), static_cast<int>(rest % 3600 / 60), static_cast<int>(rest % 60));
}
