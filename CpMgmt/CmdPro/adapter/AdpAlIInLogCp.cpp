// -AdpAlILog: the one-shot support report. Every count the firmware gives is held to the buffer it indexes:
// the report is what gets attached when a controller misbehaves, so it must end cleanly whatever
// the firmware answers.
#include "CpMgmt/CmdPro/adapter/AdpAlIInLogCp.h"

#include "CpMgmt/CmdPro/common/AdapterRequests.h"
#include "CpMgmt/CmdPro/adapter/AdpEventLogCp.h"
#include "CpMgmt/CmdPro/common/CpKeys.h"
#include "CpMgmt/CmdPro/common/LdReportSupport.h"
#include "CpMgmt/CmdPro/common/AdapterCpSupport.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "CpMgmt/CmdPro/common/WalkFailure.h"
#include "CpMgmt/CpController.h"
#include "controller/Controller.h"
#include "controller/LeBytes.h"
#include "controller/Opcodes.h"
#include "controller/TgoDataProvider.h"
#include "core/CtMessage.h"
#include "core/FirmwareStatusTexts.h"
#include "core/CtPrint.h"
#include "core/FirmwareTime.h"
#include "core/MessageCatalog.h"
#include "frontend/ParsedObjectsAdapter.h"
#include "controller/HostFacts.h"
#include "raid/adapter/Adapter.h"
#include "raid/manager/Array.h"
#include "raid/manager/DiskGroup.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/pd/PdStates.h"
#include "raid/manager/RaidElement.h"
#include "raid/manager/RaidManager.h"
#include "raid/manager/TgoData.h"
#include "raid/ld/VirtualDisk.h"
#include "frontend/TokenCodes.h"
#include "os/OsSeam.h"

#include <algorithm>
#include <new>
#include <stdio.h>
#include <string.h>

namespace {

CpRegistration<AdpAlIInLogCp> gAdpAlIInLogCpRegistration;

// Message ids of this report's padded and left-aligned outputs; each is passed to CtMessage::print
// with a single string.
enum : unsigned int {
    MSG_PAD10 = 0x32,
    MSG_PAD20 = 0x34,
    MSG_PAD25 = 0x35,
    MSG_LEFT = 0x36,
};

// Controller information record.
namespace ci {
// Byte offsets into info_, the controller information record. Each field is read through u8At,
// u16At or u32At at its offset, and the widths given bound the fixed-text fields so that fixedText
// never runs past them.
enum : size_t {
    VendorId = 0x000,
    SubVendorId = 0x004,
    HostInterface = 0x020,
    LinkSpeed = 0x022,
    DeviceInterface = 0x068,
    PortCount = 0x06F,
    ImageCount = 0x0B4,
    Images = 0x0B8,
    ProductName = 0x540,
    ProductNameWidth = 80,
    Serial = 0x590,
    SerialWidth = 32,
    NvramSize = 0x5CE,
    CacheSize = 0x5D0,
    FlashSize = 0x5D2,
    RcvErrors = 0x5D4,
    UnrcvErrors = 0x5D6,
    ClusterSupported = 0x5D8,
    ClusterActive = 0x5D9,
    RaidLevels = 0x5DC,
    RaidLayout = 0x5DD,
    RebuildRate = 0x608,
    PatrolReadRate = 0x609,
    BgiRate = 0x60A,
    CcRate = 0x60B,
    ReconstructionRate = 0x60C,
    SpinupCount = 0x60E,
    SpinupDelay = 0x60F,
    ClusterEnabled = 0x610,
    Coercion = 0x611,
    Alarm = 0x612,
    AutoRebuildDisabled = 0x613,
    BatteryWarningDisabled = 0x614,
    RestoreHotSpare = 0x618,
    ExposeEnclosures = 0x619,
};
// The image table starts at Images and has eight 72-byte entries: the name in the first eight
// bytes and the version in the other 64. The table therefore ends at 0x2F8, before ProductName.
const size_t kImageEntries = 8, kImageEntrySize = 72, kImageNameWidth = 8, kImageVersionAt = 8,
             kImageVersionWidth = kImageEntrySize - kImageVersionAt;
} // namespace ci

// Battery status and design records.
namespace bbu {
// Offsets into battery_, the status record. DeviceName is the exception: it is read from design_
// and runs from 0x1A to the end of the kBatterySize buffer.
enum : size_t {
    Type = 0x00,
    SubType = 0x01,
    Voltage = 0x02,
    Current = 0x04,
    Temperature = 0x06,
    Status = 0x08,
    StatusHigh = 0x09,
    RelativeCharge = 0x22,
    ChargingCurrent = 0x28,
    AbsoluteCharge = 0x2A,
    DeviceName = 0x1A
};
}

// Drive list and drive information record.
namespace pdl {
// The list has its count at 4 and its 24-byte entries from 8. The 32-byte header buffer is enough
// for the first read. Example: a count of 3 sizes the second read at 3 * 24 + 8 = 80 bytes.
enum : size_t { HeaderSize = 32, Count = 4, Entries = 8, EntrySize = 24 };
// Fields of a list entry.
enum : size_t { DeviceIdAt = 0, EnclosureIdAt = 2, SlotAt = 5 };
// More entries than any controller attaches: a list claiming more is corrupt.
const uint32_t kMaxEntries = 1024;
} // namespace pdl
namespace pd {
// Offsets into the 512-byte drive record. The INQUIRY data starts at Inquiry, and the report shows
// the slices at +8 (8 bytes), +16 (16), +32 (4) and +36 (20). Progress holds three pairs of 16-bit
// values four bytes apart, one pair per operation bit.
enum : size_t {
    Size = 512,
    DeviceId = 0x000,
    Sequence = 0x002,
    Inquiry = 0x004,
    ScsiType = 0x0A5,
    LinkSpeed = 0x0A7,
    MediaErrors = 0x0A8,
    OtherErrors = 0x0AC,
    PredictiveFailures = 0x0B0,
    State = 0x0B8,
    Interface = 0x0BD,
    PathCount = 0x0C0,
    SasAddress0 = 0x0C8,
    SasAddress1 = 0x0D0,
    RawSize = 0x0E8,
    NonCoercedSize = 0x0F0,
    CoercedSize = 0x0F8,
    EnclosureId = 0x100,
    EnclosureIndex = 0x102,
    Slot = 0x103,
    Operations = 0x104,
    Progress = 0x108,
    PowerState = 0x166,
    SectorSize = 0x194,
};
}

// Logical-drive list and information record.
namespace ldl {
// The list is 1032 bytes: the count at 0 and 16-byte entries from 8, so it holds at most (1032 -
// 8) / 16 = 64 entries.
enum : size_t {
    Size = 1032,
    Count = 0,
    Entries = 8,
    EntrySize = 16,
    TargetId = 0,
    Sequence = 2,
    Blocks = 8,
    MaxEntries = (Size - Entries) / EntrySize
};
}
namespace ld {
// Spans hold 24-byte entries from 0x40 up to Blocks at 0x100, so MaxSpans is (0x100 - 0x40) / 24 =
// 8. ProgressPairs holds four pairs of 16-bit values, one pair per bit of Progress.
enum : size_t {
    Size = 384,
    TargetId = 0x00,
    Sequence = 0x02,
    Name = 0x04,
    NameWidth = 16,
    DefaultCache = 0x14,
    Access = 0x15,
    DiskCache = 0x16,
    CurrentCache = 0x17,
    NoBgi = 0x18,
    PrimaryLevel = 0x20,
    Qualifier = 0x21,
    SecondaryLevel = 0x22,
    StripSize = 0x23,
    DrivesPerSpan = 0x24,
    SpanDepth = 0x25,
    State = 0x26,
    InitState = 0x27,
    Consistent = 0x28,
    PreservedCache = 0x2B,
    Spans = 0x40,
    SpanSize = 24,
    SpanStart = 0,
    SpanBlocks = 8,
    SpanArray = 16,
    Blocks = 0x100,
    Progress = 0x108,
    ProgressPairs = 0x10C,
    Owner = 0x12C,
    MaxSpans = (Blocks - Spans) / SpanSize,
};
}

// Event history.
namespace evinfo {
// Five 32-bit sequence numbers. The landmark loop reads them by position as 4 * i, so their order
// must stay that of kLandmarks.
enum : size_t { Size = 20, Newest = 0, Oldest = 4, Clear = 8, Shutdown = 12, Boot = 16 };
}
namespace evsense {
// The sense length byte is clamped to MaxLength so that the hex dump never reads from Data on into
// the description field.
enum : size_t { Length = 0x25, Data = 0x38, MaxLength = evrec::Description - Data, DescriptionWidth = 128 };
}
// The number of events asked for per getEvents call; a reply with fewer than this many ends the
// walk.
const uint32_t kEventsPerRead = 32;
// More events than any controller's log keeps: a log claiming more is walked this far only.
const int32_t kMaxEvents = 0x100000;
// Passed unchanged as the last argument of every getEvents call in the event history.
const uint32_t kAllEventsAnyClass = 0xFE00FFFF;
// An event line holds at most 799 characters plus its NUL; eventLine's append stops filling at
// this length.
const size_t kEventLineMax = 799;

// Terminal log chunks: the count at 4, the text from 8; four spare bytes keep the text ended.
namespace tlog {
// Each read asks for DataLength bytes into a BufferSize buffer. The four extra bytes stay zero
// after the memset, so the text printed from Text always ends. A count of exactly TextBytes, 1016,
// marks a full chunk; LastShort is one below it.
enum : size_t {
    BufferSize = 1028,
    DataLength = 1024,
    Count = 4,
    Text = 8,
    TextBytes = DataLength - Text,
    LastShort = 1015
};
// A log longer than this is not one the firmware keeps: stop reading.
const uint32_t kMaxTotal = 256 * 1024;
} // namespace tlog

// The OEM board names that replace the product name in the RAID Type line, by subsystem vendor id
// at CI 0x004.
const uint16_t kOemVendorId = 0x1F3E;
// A subsystem id and the name printed for it in place of the product name.
struct BoardName {
    uint16_t code;
    const char* name;
};
// printControllerSections walks the whole table and keeps the last match, so two ids may share one
// name. An id not in the table leaves the product name in place.
const BoardName kBoardNames[] = {
    {0x7A10, "Ostra SR-4E"},  {0x7A11, "Ostra SR-4E"},  {0x7A20, "Ostra SR-8I"},
    {0x7A31, "Ostra SR-16X"}, {0x7A32, "Ostra SR-16X"},
};

// ---- Output building blocks -------------------------------------------------------------------

// What a value of the report shows when the read it comes from failed.
const char* const kUnknown = "Unknown";
// The battery status read's answer on a controller without a battery.
const int kStatusNotPresent = 34;

// Thin wrappers over CtMessage::print. Every piece of the report's output goes through one of
// these, and the pad ones use this file's message ids.
void text(const char* s) { CtMessage::print(MSG_TEXT, s); }
void newline() { CtMessage::print(MSG_NEWLINE); }
void number(int value) { CtMessage::print(MSG_NUMBER, value); }
void pad20(const char* s) { CtMessage::print(MSG_PAD20, s); }
void pad25(const char* s) { CtMessage::print(MSG_PAD25, s); }
void pad10(const char* s) { CtMessage::print(MSG_PAD10, s); }

// Formats into a 512-byte line and prints it as text; snprintf cuts longer output at 511
// characters.
template <class... T>
void formatted(const char* format, T... values) {
    char line[512];
    snprintf(line, sizeof line, format, values...);
    text(line);
}
// Works like formatted, but with a 256-byte line that is printed through pad25.
template <class... T>
void formattedPad25(const char* format, T... values) {
    char line[256];
    snprintf(line, sizeof line, format, values...);
    pad25(line);
}

// Fixed-width text of a record, ended at its first NUL or at its width.
string fixedText(const uint8_t* at, size_t width) {
    // Copies at most width bytes, never more than 259, and stops at the first NUL. A field without
    // a NUL therefore still gives an ended string.
    char buffer[260];
    size_t n = 0;
    while (n < width && n < sizeof buffer - 1 && at[n])
        ++n;
    memcpy(buffer, at, n);
    buffer[n] = 0;
    return string(buffer);
}

// INQUIRY text with every byte that does not print shown as a blank.
string printable(const uint8_t* at, size_t width) {
    // A width above 63 is cut to 63. Every byte outside 0x20..0x7E, NUL included, becomes a blank,
    // so the result always has exactly the cut width.
    char buffer[64];
    size_t n = width < sizeof buffer - 1 ? width : sizeof buffer - 1;
    for (size_t i = 0; i < n; ++i)
        buffer[i] = at[i] >= 0x20 && at[i] < 0x7F ? static_cast<char>(at[i]) : ' ';
    buffer[n] = 0;
    return string(buffer);
}

// Scales a 16-bit fraction of 65535 to a whole percent, rounding down: 32768 gives 3276800 / 65535
// = 50, and 65535 gives 100. The 32-bit product cannot overflow.
int percentOf(uint16_t raw) { return static_cast<int>(static_cast<uint32_t>(raw) * 100 / 65535); }

// Any nonzero byte counts as set.
const char* trueFalse(uint8_t v) { return v ? "TRUE" : "FALSE"; }
const char* yesNoUpper(uint8_t v) { return v ? "YES" : "NO"; }

// ---- Host facts -------------------------------------------------------------------------------

void printDateTime() {
    // If the platform cannot break the time into local fields, no Date/Time line is printed at
    // all.
    time_t now = osSeam().timeOfDay();
    struct tm local;
    if (!localtime_r(&now, &local))
        return;
    char line[AdpAlIInLogCp::kLineSize];
    AdpAlIInLogCp::formatDateTimeLine(local, line);
    text(line);
}

// "%-20s%s" of LABEL and VALUE in an 80-character line; a longer value is cut to fit.
void printFactLine(const char* label, const char* value, bool lineEnd) {
    char line[AdpAlIInLogCp::kLineSize];
    // The room for the value is the line size less the NUL, the 20-character label column, and the
    // line end when one is added. With an 80-character line and a line end, that is 58 characters.
    const int room = static_cast<int>(sizeof line) - 1 - 20 - (lineEnd ? 1 : 0);
    snprintf(line, sizeof line, lineEnd ? "%-20s%.*s\n" : "%-20s%.*s", label, room, value);
    text(line);
}

// Both labels show the same kernel version text: 1 gives "Operating System:" and 0 gives
// "Operating Version:". If the version cannot be read, the line is left out.
void printOsLine(int system) {
    char version[hostfacts::kFactSize];
    if (hostfacts::kernelVersion(version))
        printFactLine(system ? "Operating System:" : "Operating Version:", version, true);
}

void printMemory() {
    char value[hostfacts::kFactSize];
    // FactAbsent prints nothing; any answer other than FactGiven prints the line with Unknown as
    // its value.
    const hostfacts::FactRead read = hostfacts::memoryTotal(value);
    if (read != hostfacts::FactAbsent)
        printFactLine("Physical Memory:", read == hostfacts::FactGiven ? value : kUnknown, true);
}

void printProcessor() {
    char value[hostfacts::kFactSize];
    const hostfacts::FactRead read = hostfacts::processorName(value);
    // The name read keeps its own line end.
    if (read != hostfacts::FactAbsent)
        printFactLine("Processor:", read == hostfacts::FactGiven ? value : kUnknown, read != hostfacts::FactGiven);
}

// The driver lines appear only when the version can be read. The version is printed without a line
// end, which the caller supplies.
void printDriverVersion() {
    char version[hostfacts::kFactSize];
    if (!hostfacts::driverVersion(version))
        return;
    text("Driver Name:        ");
    text("norvraid_sas");
    newline();
    text("Driver Version:     ");
    text(version);
}

// ---- Tables -----------------------------------------------------------------------------------

struct LevelName {
    uint8_t byte; // 0: CI 0x5DC, 1: CI 0x5DD
    uint8_t bit;
    // whenClear inverts the test, so the name shows when the bit is clear instead of set.
    bool whenClear;
    const char* name;
};
// raidLevelText walks this table in order, so this order is the order of names in the RAID Level
// line. Only the "00" entry is shown on a clear bit.
const LevelName kLevelNames[] = {
    {0, 0, false, "0"},
    {0, 1, false, "1"},
    {0, 2, false, "5"},
    {0, 3, false, "1E"},
    {0, 4, false, "6"},
    {1, 1, true, "00"},
    {0, 5, false, "10"},
    {0, 6, false, "50"},
    {0, 7, false, "60"},
    {1, 2, false, "PRL 11"},
    {1, 3, false, "PRL 11 with spanning"},
    {1, 0, false, "SRL 3 supported"},
};

// Indexed by the status record's type only when typeIsNamed holds, which keeps the index within
// 0..5.
const char* const kBatteryTypes[] = {"No Battery", "Varko",   "BBU",   "ZCR Legacy",
                                     "Orvel3",     "Varko08", "ZEV-C", "Unknown"};

// Whether the battery status record names its type itself; a type it does not name is the design
// record's.
bool typeIsNamed(const uint8_t* battery) {
    // Types 0 to 4 are named, and type 5 only with subtype 0. For example, type 5 with subtype 1
    // sends printBattery to the design record's device name.
    const uint8_t type = u8At(battery, bbu::Type);
    return type <= 4 || (type == 5 && u8At(battery, bbu::SubType) == 0);
}

const char* hostInterfaceText(uint8_t bits) {
    // The lowest set bit of the four decides, so 0x03 gives "PCIX". When none of the four bits is
    // set, the text is "UNKNOWN".
    return (bits & 1) ? "PCIX" : (bits & 2) ? "PCIE" : (bits & 4) ? "iSCSI" : (bits & 8) ? "SAS-3G" : "UNKNOWN";
}

const char* deviceInterfaceText(uint8_t bits) {
    // The bits are tested in the order 0x01, 0x04, 0x08, 0x02, 0x10, 0x20, not by value. So 0x06
    // gives "SATA-1-5G" and 0x12 gives "SAS-3G".
    return (bits & 0x01)   ? "SPI"
           : (bits & 0x04) ? "SATA-1-5G"
           : (bits & 0x08) ? "SATA-3G"
           : (bits & 0x02) ? "SAS-3G"
           : (bits & 0x10) ? "SAS-6G"
           : (bits & 0x20) ? "SAS-12G"
                           : "UNKNOWN";
}

const char* firmwareStateText(uint16_t state, uint8_t power) {
    // Only the unconfigured-good state uses the power byte, where a nonzero byte shows the drive
    // as spun down. Any state not listed shows as Unknown.
    switch (state) {
        case pdstate::UnconfiguredGood: return power ? "Unconfigured(good), Spun down" : "Unconfigured(good), Spun Up";
        case pdstate::UnconfiguredBad: return "Unconfigured(bad)";
        case pdstate::HotSpare: return "Hotspare";
        case pdstate::Offline: return "Offline";
        case pdstate::Failed: return "Failed";
        case pdstate::Rebuild: return "Rebuild";
        case pdstate::Online: return "Online";
        case pdstate::Copyback: return "Copyback";
        default: return "Unknown";
    }
}

const char* deviceTypeText(uint8_t type) {
    // Only these four types have names. The report calls this only for a nonzero type, because
    // type 0 is shown as DISK in its own block.
    switch (type) {
        case 1: return "TAPE";
        case 3: return "PROCESSOR";
        case 5: return "CDROM";
        case 0x0D: return "SES ENCLOSURE";
        default: return "UNKNOWN";
    }
}

// Indexed by the record's speed byte and by the high nibble of its interface byte. The callers map
// any value above 4 to index 0.
const char* const kSpeeds[] = {"Unknown", "1.5Gb/s", "3.0Gb/s", "6.0Gb/s", "12.0Gb/s"};
const char* const kInterfaces[] = {"Unknown", "Parallel SCSI", "SAS", "SATA", "FC"};

const char* readPolicyText(uint8_t policy, const char* none) {
    // Both bits of 0x0C give adaptive read ahead and 0x04 alone gives read ahead. Otherwise the
    // caller's text is used, and that includes 0x08 alone.
    return (policy & 0x0C) == 0x0C ? "Adaptive Read Ahead" : (policy & 0x04) ? "Read Ahead" : none;
}
// Cached IO needs both bits of 0x60 to be set.
const char* cachePolicyText(uint8_t policy) { return (policy & 0x60) == 0x60 ? "Cached IO" : "Direct IO"; }

void printSasAddresses(const uint8_t* r) {
    // A drive with no paths shows no addresses. Otherwise both address slots are printed, whatever
    // the path count is.
    if (u8At(r, pd::PathCount) == 0)
        return;
    formatted("\n%s %d%s0x%-23llx", "SAS Address", 0, ":     ",
              static_cast<unsigned long long>(u64At(r, pd::SasAddress0)));
    formatted("%s %d%s0x%llx", "SAS Address", 1, ":       ",
              static_cast<unsigned long long>(u64At(r, pd::SasAddress1)));
}

void printDriveProgress(const uint8_t* r) {
    // Only the low three bits count. Each set bit prints its own line with its pair at Progress +
    // 4 * bit: the percent from the first 16 bits and the elapsed seconds from the next 16.
    // Example: ops 0x05 prints rebuild from Progress and clear from Progress + 8.
    const uint8_t ops = u8At(r, pd::Operations) & 0x07;
    if (!ops)
        return;
    formatted("\n%-35s :", "Drive Progress Information");
    static const char* const kNames[] = {"Rebuild in progress", "Patrol Read in progress", "Clear in progress"};
    for (int bit = 0; bit < 3; ++bit)
        if (ops & (1 << bit))
            formatted("%-35s : Progress = %d; Elapsed Seconds = %d\n", kNames[bit],
                      percentOf(u16At(r, pd::Progress + 4 * bit)),
                      static_cast<int>(u16At(r, pd::Progress + 4 * bit + 2)));
}

} // namespace

// ---- Static helpers ---------------------------------------------------------------------------

bool AdpAlIInLogCp::isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

void AdpAlIInLogCp::formatEventTime(uint32_t stamp, char* out) {
    // A stamp with all the kFirmwareTimeSinceBoot bits set holds seconds since boot in its low 24
    // bits, printed as days:hours:minutes. Example: 90061 seconds gives "1:1:1 ".
    if ((stamp & kFirmwareTimeSinceBoot) == kFirmwareTimeSinceBoot) {
        const uint32_t seconds = stamp & 0x00FFFFFF;
        snprintf(out, kEventTimeSize, "%d:%d:%d ", static_cast<int>(seconds / 86400),
                 static_cast<int>(seconds % 86400 / 3600), static_cast<int>(seconds % 3600 / 60));
        return;
    }
    struct tm t;
    // Any other stamp is calendar time, shown as a two-digit year counted from 2000, then month,
    // day, hour, minute and second.
    if (firmwareTimeToLocal(stamp, &t)) {
        snprintf(out, kEventTimeSize, "%02d-%02d-%02d,%02d:%02d:%02d ", t.tm_year + 1900 - 2000, t.tm_mon + 1,
                 t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
        return;
    }
    // A platform whose calendar time ends before the stamp: count the calendar out by hand.
    static const int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Counts whole years from 2000, then whole months, giving February 29 days in a leap year.
    // Example: 31622400 seconds is 366 days, all of 2000, so the line starts "01-01-01,00:00:00 ".
    // The month loop stops at 11, so any days left over fall in December.
    uint32_t days = stamp / 86400;
    int year = 2000;
    for (;;) {
        const uint32_t inYear = isLeapYear(year) ? 366 : 365;
        if (days < inYear)
            break;
        days -= inYear;
        ++year;
    }
    int month = 0;
    for (; month < 11; ++month) {
        const uint32_t inMonth = kMonthDays[month] + (month == 1 && isLeapYear(year) ? 1 : 0);
        if (days < inMonth)
            break;
        days -= inMonth;
    }
    snprintf(out, kEventTimeSize, "%02d-%02d-%02d,%02d:%02d:%02d ", year - 2000, month + 1, static_cast<int>(days) + 1,
             static_cast<int>(stamp % 86400 / 3600), static_cast<int>(stamp % 3600 / 60), static_cast<int>(stamp % 60));
}

void AdpAlIInLogCp::formatDateTimeLine(const struct tm& local, char* line) {
    // Hours 13 to 23 become 1 to 11 with PM, and hour 0 shows as 12.
    struct tm shown = local;
    const char* suffix = "AM";
    if (shown.tm_hour > 12) {
        shown.tm_hour -= 12;
        suffix = "PM";
    }
    if (shown.tm_hour == 0)
        shown.tm_hour = 12;
    char stamp[64];
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // A weekday or month field out of range falls back to index 0 instead of reading past its
    // table.
    const int wday = shown.tm_wday >= 0 && shown.tm_wday < 7 ? shown.tm_wday : 0;
    const int mon = shown.tm_mon >= 0 && shown.tm_mon < 12 ? shown.tm_mon : 0;
    snprintf(stamp, sizeof stamp, "%.3s %.3s%3d %.2d:%.2d:%.2d", kDays[wday], kMonths[mon], shown.tm_mday,
             shown.tm_hour, shown.tm_min, shown.tm_sec);
    // The stamp is cut to 19 characters, the "Www Mmm dd hh:mm:ss" form, before the suffix is
    // added.
    snprintf(line, kLineSize, "%-20s%.19s %s\n", "Date/Time:", stamp, suffix);
}

uint64_t AdpAlIInLogCp::sizeInMb(uint64_t blocks, uint16_t sectorSize) {
    // Blocks of 512 bytes, or a size of 0, are halved to KB; blocks of any other size are
    // multiplied by their whole KB per block. Example: 2097152 blocks of 512 bytes give 1048576
    // KB, which is 1024 MB; of 4096 bytes they give 8388608 KB, which is 8192 MB.
    const uint64_t kb = sectorSize == 0 || sectorSize == 512 ? blocks / 2 : blocks * (sectorSize / 1024);
    return kb / 1024;
}

uint64_t AdpAlIInLogCp::redundantBlocks(uint8_t level, uint8_t drives, uint8_t spans, uint64_t size) {
    // The size is that of the whole logical drive already: every span's share is in it.
    (void)spans;
    // Levels 1 and 17 count the whole size as redundant, level 5 one drive's share and level 6
    // two. Example: level 5 over 4 drives with 3000 blocks gives 1000, and level 6 over 6 drives
    // with 4000 blocks gives 2000. Too few drives, or any other level, gives 0.
    switch (level) {
        case 1:
        case 17: return size;
        case 5: return drives < 2 ? 0 : size / (drives - 1);
        case 6: return drives < 3 ? 0 : size / (drives - 2) * 2;
        default: return 0;
    }
}

string AdpAlIInLogCp::stripSizeText(uint8_t code) {
    char buffer[32];
    // The K figure is 2 to the power of the code, halved, so code 7 gives "7 (64K)". Codes of 31
    // and above show 0K rather than shift past 32 bits.
    const int kb = code < 31 ? static_cast<int>((1u << code) / 2) : 0;
    snprintf(buffer, sizeof buffer, "%d (%dK)", code, kb);
    return string(buffer);
}

string AdpAlIInLogCp::raidLevelText(uint8_t levels, uint8_t layout) {
    // Joins the name of every shown entry with single spaces, in table order; when none is shown
    // the result is "NONE". Example: levels 0x03 with layout 0x02 give "0 1", and with layout 0x00
    // the text is "0 1 00".
    string out;
    const uint8_t bytes[2] = {levels, layout};
    for (size_t i = 0; i < sizeof kLevelNames / sizeof kLevelNames[0]; ++i) {
        const LevelName& n = kLevelNames[i];
        const bool set = (bytes[n.byte] >> n.bit) & 1;
        if (set == n.whenClear)
            continue;
        if (out.length() != 0)
            out += string(" ");
        out += string(n.name);
    }
    return out.length() == 0 ? string("NONE") : out;
}

string AdpAlIInLogCp::eventLine(const uint8_t* e, uint32_t sequence) {
    char line[kEventLineMax + 1];
    size_t used = 0;
    // append writes at the end of line and keeps used at or below kEventLineMax. Once the line is
    // full, every later piece is dropped and the line still ends.
    auto append = [&](const char* format, auto... values) {
        if (used >= kEventLineMax)
            return;
        const int n = snprintf(line + used, sizeof line - used, format, values...);
        if (n > 0)
            used = used + static_cast<size_t>(n) > kEventLineMax ? kEventLineMax : used + static_cast<size_t>(n);
    };
    line[0] = 0;
    append("%d: ", static_cast<int>(sequence));
    char time[kEventTimeSize];
    formatEventTime(u32At(e, evrec::Time), time);
    append("%s", time);
    static const char* const kClasses[] = {"DEBUG", "BG Work", "Info", "WARNING", "CRITICAL", "FATAL", "DEAD"};
    // The class byte is read as signed. Values from -2 to 4 index kClasses, so -2 is DEBUG and 4
    // is DEAD. Any other value prints "UNDEF-" and its hex.
    const int8_t eventClass = static_cast<int8_t>(e[evrec::Class]);
    if (eventClass >= -2 && eventClass <= 4)
        append("%s:", kClasses[eventClass + 2]);
    else
        append("%s %-2X:", "UNDEF-", static_cast<unsigned int>(static_cast<int>(eventClass)));
    // The description need not end within its field.
    char description[evsense::DescriptionWidth + 1];
    // The description is copied through fixedText and then into a 129-byte buffer, so strstr has
    // an ended string to search.
    const string held = fixedText(e + evrec::Description, evsense::DescriptionWidth);
    snprintf(description, sizeof description, "%s", held.c_str());
    // Events of ArgType 1 carry sense data. Their description is cut one character past "Sense:",
    // and then up to MaxLength sense bytes follow as two-digit hex, each followed by a blank.
    if (e[evrec::ArgType] == 1) {
        char* sense = strstr(description, "Sense:");
        if (sense && sense[6])
            sense[7] = 0;
        append("%s", description);
        uint8_t length = e[evsense::Length];
        if (length > evsense::MaxLength)
            length = evsense::MaxLength;
        for (uint8_t i = 0; i < length; ++i)
            append("%0.2X ", static_cast<unsigned int>(e[evsense::Data + i]));
        append("%s", "\n");
    } else {
        append("%s\n", description);
    }
    return string(line);
}

// ---- The processor ----------------------------------------------------------------------------

AdpAlIInLogCp::AdpAlIInLogCp() : manager_(0) {
    // process clears the records again before each read; clearing them here only gives them a
    // defined starting value.
    memset(info_, 0, sizeof info_);
    memset(battery_, 0, sizeof battery_);
    memset(design_, 0, sizeof design_);
}

CommandProcessor* AdpAlIInLogCp::create(unsigned short key) { return createForAcceptedKey<AdpAlIInLogCp>(key); }

ArrayList<unsigned short>* AdpAlIInLogCp::commandIds() {
    // The single token this processor is created for.
    static const uint16_t kCodes[] = {TOKEN_ADPALILOG};
    return commandCodeList(kCodes, 1);
}

int AdpAlIInLogCp::process(CpController* context, ParsedObject* command) {
    Controller* controller = context ? context->getController() : 0;
    // 255 stands in for the adapter number in messages and headings when the controller or its id
    // is missing.
    const uint8_t adapter = controller && controller->getControllerId() ? controller->getControllerId()->getNumber()
                                                                        : 255;
    // Without a manager, no part of the report is printed.
    manager_ = controller ? RaidManager::getInstance(controller) : 0;
    if (!manager_) {
        CtMessage::print(MSG_NO_RAID_MANAGER, adapter);
        return -1;
    }
    // The report uses nothing from the parsed object; the cast only checks the command's type.
    if (!dynamic_cast<AdpAllInOneLogParsedObject*>(command)) {
        CtMessage::print(MSG_CAST_FAILED, adapter, "AdpAllInfoParsedObject *");
        return -1;
    }
    // A part of the report that cannot be read is shown as unknown or names its own failure, and
    // the report goes on: what could be read is what the support request needs. The report ends
    // with the first failure all the same.
    WalkFailure failure;
    memset(battery_, 0, sizeof battery_);
    // The battery status is read before the controller record, so its failure line comes first.
    // The status is kept in batteryStatus_ for printBattery.
    batteryStatus_ = sendDcmd(controller, opcode::BatteryStatus, 0, battery_, kBatterySize);
    if (batteryStatus_ != 0) {
        // The record is cleared again after a failed read, so no partly filled bytes reach
        // printBattery.
        memset(battery_, 0, sizeof battery_);
        // A controller without a battery answers with the status that it is not there: no failure.
        if (batteryStatus_ != kStatusNotPresent) {
            CtMessage::print(MSG_OPERATION_FAILED, adapter, "get battery status");
            failure.first(batteryStatus_);
        }
    }
    // The record the command context has just read serves the report: it is read once per run.
    const int status = readControllerInfo(context, info_);
    // Without the controller record, no part of the report is printed, and the result is the first
    // failure recorded, battery or info.
    if (status != 0) {
        memset(info_, 0, sizeof info_);
        CtMessage::print(MSG_OPERATION_FAILED, adapter, "AdpAll information");
        failure.first(status);
        return failure.result();
    }
    // The design record only names a battery type the status record does not: it is read for
    // that name alone.
    memset(design_, 0, sizeof design_);
    designStatus_ = 0;
    // The design record is asked for only after a good status read whose type typeIsNamed does not
    // cover. Otherwise design_ stays zeroed and designStatus_ stays 0.
    if (batteryStatus_ == 0 && !typeIsNamed(battery_)) {
        designStatus_ = sendDcmd(controller, opcode::BatteryDesign, 0, design_, kBatterySize);
        if (designStatus_ != 0) {
            CtMessage::print(MSG_OPERATION_FAILED, adapter, "get battery design");
            failure.first(designStatus_);
        }
    }
    // Each later section adds its own failure, and the first failure recorded becomes the
    // command's result.
    printAdapterReport(context, adapter, &failure);
    return failure.result();
}

void AdpAlIInLogCp::printAdapterReport(CpController* context, uint8_t adapter, WalkFailure* failure) {
    // The banner is chosen by the vendor id in the controller record.
    if (u16At(info_, ci::VendorId) == kOemVendorId) {
        printString("\n     Ostra(R) RAID Command Line Utilities Version ");
        printString("     =========================================================================");
    } else {
        printString("\n      SAS RAID Management Tool Command Line Utilities \n");
        printString("     ===================================================");
    }
    newline();
    newline();
    // The host facts follow the heading, and each one is left out when the host cannot give it.
    CtMessage::print(MSG_ADAPTER_HEADING, adapter);
    printDateTime();
    printOsLine(1);
    printMemory();
    printOsLine(0);
    printDriverVersion();
    newline();
    printProcessor();
    newline();
    newline();
    printControllerSections();
    printBattery();
    newline();
    newline();
    // A section that cannot be read names its failure and the report goes on with the next.
    int status = printDeviceInformation(context, adapter);
    if (status != 0)
        failure->first(status);
    newline();
    status = printLogicalDrives(context, adapter);
    if (status != 0)
        failure->first(status);
    newline();
    status = printNvramEventHistory(context, adapter);
    if (status != 0)
        failure->first(status);
    newline();
    newline();
    text("                              Online History");
    text("\n                            ===============");
    for (int i = 0; i < 4; ++i)
        newline();
    // A terminal log that cannot be read ends its own section only, with its own line.
    status = printTermLog(context->getController(), adapter);
    if (status != 0)
        failure->first(status);
    newline();
    newline();
    // The closing Date/Time line repeats the time at the end of the run.
    printDateTime();
    newline();
    newline();
}

void AdpAlIInLogCp::printControllerSections() {
    // The product name is cut at 80 bytes or at its first NUL.
    const string product = fixedText(info_ + ci::ProductName, ci::ProductNameWidth);
    text("     RAID Controller ");
    text(product.c_str());
    text(" Information \n");
    text("     =======================================================\n\n");

    pad20("RAID Type:");
    const char* type = product.c_str();
    // A subsystem id found in kBoardNames replaces the product name, and the result is cut to 59
    // characters.
    const uint16_t board = u16At(info_, ci::SubVendorId);
    for (size_t i = 0; i < sizeof kBoardNames / sizeof kBoardNames[0]; ++i)
        if (kBoardNames[i].code == board)
            type = kBoardNames[i].name;
    char typeText[60];
    snprintf(typeText, sizeof typeText, "%s", type);
    pad25(typeText);
    newline();

    pad20("Host Intr:");
    pad25(hostInterfaceText(u8At(info_, ci::HostInterface)));
    text("Link Speed \t     : ");
    number(u8At(info_, ci::LinkSpeed));
    newline();

    pad20("Device Intr:");
    text(deviceInterfaceText(u8At(info_, ci::DeviceInterface)));
    newline();

    pad20("Port Count:");
    formattedPad25("%-25d", u8At(info_, ci::PortCount));
    pad20("Serial #");
    // The serial is cut at 32 bytes or at its first NUL.
    CtMessage::print(MSG_LEFT, fixedText(info_ + ci::Serial, ci::SerialWidth).c_str());

    // The image table has room for eight entries whatever count the record claims.
    uint32_t images = u32At(info_, ci::ImageCount);
    if (images > ci::kImageEntries)
        images = ci::kImageEntries;
    // Two image entries go on each line. A count of 3 prints entries 0 and 1 on one line and entry
    // 2 on the next.
    for (uint32_t i = 0; i < images; i += 2) {
        newline();
        const uint8_t* entry = info_ + ci::Images + i * ci::kImageEntrySize;
        formattedPad25("%-4s %-15s%-25s", fixedText(entry, ci::kImageNameWidth).c_str(),
                       "Version:", fixedText(entry + ci::kImageVersionAt, ci::kImageVersionWidth).c_str());
        if (i + 1 < images) {
            const uint8_t* next = entry + ci::kImageEntrySize;
            formattedPad25("%-4s %-15s%s", fixedText(next, ci::kImageNameWidth).c_str(),
                           "Version:", fixedText(next + ci::kImageVersionAt, ci::kImageVersionWidth).c_str());
        }
    }
    newline();

    pad20("NVRAM Size:");
    formattedPad25("%d KB", u16At(info_, ci::NvramSize));
    pad20("RAID Level:");
    text(raidLevelText(u8At(info_, ci::RaidLevels), u8At(info_, ci::RaidLayout)).c_str());
    newline();
    pad20("Cache Size:");
    formattedPad25("%d MB", u16At(info_, ci::CacheSize));
    pad20("Flash Size:");
    char flash[32];
    snprintf(flash, sizeof flash, "%d MB", u16At(info_, ci::FlashSize));
    pad20(flash);
    newline();
    formattedPad25("%-20s%-25d", "RCV Error:", u16At(info_, ci::RcvErrors));
    char unrecoverable[64];
    snprintf(unrecoverable, sizeof unrecoverable, "%-20s%d\n", "Un-RCV Error:", u16At(info_, ci::UnrcvErrors));
    pad20(unrecoverable);
    pad20("Support Cluster:");
    pad25(u8At(info_, ci::ClusterSupported) ? "Yes" : "No");
    pad20("Cluster Mode:");
    pad20(u8At(info_, ci::ClusterActive) ? "Active" : "Inactive");
    newline();
    newline();

    text("Controller Properties\n");
    text("---------------------\n");
    struct NumberRow {
        const char* label;
        size_t offset;
    };
    // Each row prints one byte of the record after its label, and every label except the first
    // begins a new line.
    static const NumberRow kNumbers[] = {
        {"Rebuild Rate                                  : ", ci::RebuildRate},
        {"\nPatrol Read Rate                              : ", ci::PatrolReadRate},
        {"\nBack Ground Initialization(BGI) Rate          : ", ci::BgiRate},
        {"\nConsistency Check(CC) Rate                    : ", ci::CcRate},
        {"\nReconstruction Rate                           : ", ci::ReconstructionRate},
        {"\nMaximum # of drives to spin up at one time    : ", ci::SpinupCount},
        {"\n# of seconds to delay among spinup groups     : ", ci::SpinupDelay},
    };
    for (const NumberRow& row : kNumbers) {
        text(row.label);
        number(u8At(info_, row.offset));
    }
    text("\nCluster Enable                                : ");
    text(trueFalse(u8At(info_, ci::ClusterEnabled)));
    text("\nDrive capacity coercion mode                  : ");
    const uint8_t coercion = u8At(info_, ci::Coercion);
    // 0 shows None and 2 shows 1GB; any other value shows 128MB.
    text(coercion == 0 ? "None" : coercion == 2 ? "1GB" : "128MB");
    text("\nAlarm Enable                                  : ");
    text(trueFalse(u8At(info_, ci::Alarm)));
    text("\nDisable AutoRebuild                           : ");
    text(trueFalse(u8At(info_, ci::AutoRebuildDisabled)));
    text("\nDisable Battery Warning                       : ");
    text(trueFalse(u8At(info_, ci::BatteryWarningDisabled)));
    text("\nRestore Hotspare on Insertion                 : ");
    text(yesNoUpper(u8At(info_, ci::RestoreHotSpare)));
    text("\nExpose Enclosure Devices                      : ");
    text(yesNoUpper(u8At(info_, ci::ExposeEnclosures)));
    newline();
    newline();
}

void AdpAlIInLogCp::printBattery() {
    text("BBU Properties\n");
    text("--------------");
    text("\nBBU Battery Type:                             ");
    // A status record that could not be read is no battery's: its zeros would say "No Battery".
    // A controller without a battery answers that read with the status that it is not there.
    if (batteryStatus_ != 0 && batteryStatus_ != kStatusNotPresent) {
        text(kUnknown);
        return;
    }
    // After the not-present status, battery_ is all zeros, so the type is 0: "No Battery" is
    // printed and the section ends there.
    const uint8_t type = u8At(battery_, bbu::Type);
    // A type that typeIsNamed does not cover takes the design record's device name, or Unknown
    // when the design read failed.
    if (typeIsNamed(battery_))
        text(kBatteryTypes[type]);
    else
        text(designStatus_ == 0 ? fixedText(design_ + bbu::DeviceName, kBatterySize - bbu::DeviceName).c_str()
                                : kUnknown);
    if (type == 0)
        return;
    text("\nBBU Voltage:                                  ");
    formatted("%d mV", u16At(battery_, bbu::Voltage));
    text("\nBBU Current:                                  ");
    // The current is read as a signed 16-bit value, so 0xFFF6 prints as -10 mA.
    formatted("%d mA", static_cast<int>(static_cast<int16_t>(u16At(battery_, bbu::Current))));
    text("\nBBU Temperature:                              ");
    formatted("%d C", u16At(battery_, bbu::Temperature));
    text("\nVARKO Relative State Of Charge:               ");
    formatted("%d ", u16At(battery_, bbu::RelativeCharge));
    text("\nVARKO Charging Current:                       ");
    formatted("%d mA", u16At(battery_, bbu::ChargingCurrent));
    text("\nVARKO Absolute State Of Charge:               ");
    formatted("%d", u16At(battery_, bbu::AbsoluteCharge));
    newline();
    newline();
    text("BBU Firmware Status\n");
    text("-------------------");
    // The firmware status flags are single bits of these two bytes, and each prints a word through
    // pad10.
    const uint8_t status = u8At(battery_, bbu::Status);
    const uint8_t statusHigh = u8At(battery_, bbu::StatusHigh);
    text("\nvoltageLow:                                   ");
    pad10((status & 0x02) ? "Low" : "OK");
    text("\ntemperatureHigh                               ");
    pad10((status & 0x04) ? "High" : "OK");
    text("\nlearnCycleRequested:                          ");
    pad10((status & 0x20) ? "Yes" : "No");
    text("\nlearnCycleActive:                             ");
    pad10((status & 0x40) ? "Yes" : "No");
    text("\nlearnCycleFailed                              ");
    pad10((status & 0x80) ? "Failed" : "OK");
    text("\nlearnCycleTimeout:                            ");
    pad10((statusHigh & 0x01) ? "Yes" : "No");
}

int AdpAlIInLogCp::printDeviceInformation(CpController* context, uint8_t adapter) {
    Controller* controller = context->getController();
    uint8_t header[pdl::HeaderSize];
    memset(header, 0, sizeof header);
    // The first read goes into the header buffer alone, and its count sizes the buffer for the
    // second read.
    int status = sendDcmd(controller, opcode::PdList, 0, header, 0);
    if (status != 0) {
        CtMessage::print(MSG_OPERATION_FAILED, adapter, "get PD list");
        return status;
    }
    uint32_t count = u32At(header, pdl::Count);
    // The count is clamped so that the buffer is at most 1024 * 24 + 8 bytes. Example: a count of
    // 2 gives 56 bytes, with the count at 4 and the entries at 8 and 32.
    if (count > pdl::kMaxEntries)
        count = pdl::kMaxEntries;
    const uint32_t size = pdl::EntrySize * count + pdl::Entries;
    uint8_t* list = new (std::nothrow) uint8_t[size];
    // When no memory can be had, the section ends with -1 and no message.
    if (!list)
        return -1;
    memset(list, 0, size);
    status = sendDcmd(controller, opcode::PdList, 0, list, size);
    if (status != 0) {
        CtMessage::print(MSG_OPERATION_FAILED, adapter, "get PD list");
        delete[] list;
        return status;
    }
    // A drive attached between the two reads is not in the buffer sized from the first.
    const uint32_t listed = u32At(list, pdl::Count) < count ? u32At(list, pdl::Count) : count;
    text("\n                              Device Information");
    text("\n                              ==================");
    newline();
    // A drive whose record cannot be read is named, and the drives after it are still shown.
    WalkFailure failure;
    // Each listed entry gives the device id for its own record read. When that read fails, the
    // line names the enclosure and slot from the list entry, since the record is empty.
    for (uint32_t i = 0; i < listed; ++i) {
        uint8_t r[pd::Size];
        memset(r, 0, sizeof r);
        const uint8_t* entry = list + pdl::Entries + i * pdl::EntrySize;
        const uint16_t deviceId = u16At(entry, pdl::DeviceIdAt);
        status = sendDcmd(controller, opcode::PdInfo, deviceId, r, 0);
        if (status != 0) {
            CtMessage::print(MSG_DRIVE_UNREADABLE, adapter, formatEnclosureId(u16At(entry, pdl::EnclosureIdAt)),
                             u8At(entry, pdl::SlotAt));
            failure.first(status);
            continue;
        }
        text("\nDevice Name:       ");
        // The INQUIRY slices go through printable, so control bytes and NULs show as blanks and
        // each field keeps its width.
        pad25(printable(r + pd::Inquiry + 8, 8).c_str());
        text("Product Id:          ");
        text(printable(r + pd::Inquiry + 16, 16).c_str());
        text("\nRev:               ");
        pad25(printable(r + pd::Inquiry + 32, 4).c_str());
        text("Vendor Specific:     ");
        text(printable(r + pd::Inquiry + 36, 20).c_str());
        const uint8_t type = u8At(r, pd::ScsiType);
        // A nonzero type shows only identity, enclosure, type and paths. Type 0 gets the disk
        // block with errors, state, sizes and progress.
        if (type != 0) {
            formatted("%-s%-25d", "\nDevice ID:         ", u16At(r, pd::DeviceId));
            formatted("%s%d\n", "Sequence Number:     ", u16At(r, pd::Sequence));
            formatted("%s%-25d", "Enclosure's ID:    ", u16At(r, pd::EnclosureId));
            formatted("%s%d", "Enclosure index:     ", u8At(r, pd::EnclosureIndex));
            text("\nDevice Type:       ");
            pad25(deviceTypeText(type));
            formatted("%s%d\n", "Path Count:          ", u8At(r, pd::PathCount));
            printSasAddresses(r);
        } else {
            text("\nDevice Type:       ");
            pad25("DISK");
            text("Device ID:           ");
            number(u16At(r, pd::DeviceId));
            printSasAddresses(r);
            formatted("%-s%-25d", "\nMedia Error:       ", u32At(r, pd::MediaErrors));
            formatted("%-s%d", "Other Error:         ", u32At(r, pd::OtherErrors));
            formatted("%-s%-25d", "\nPredictiveFail:    ", u32At(r, pd::PredictiveFailures));
            text("Firmware State:      ");
            text(firmwareStateText(u16At(r, pd::State), u8At(r, pd::PowerState)));
            text("\nSpeed:             ");
            const uint8_t speed = u8At(r, pd::LinkSpeed);
            pad25(kSpeeds[speed <= 4 ? speed : 0]);
            text("DDF State:           ");
            const uint8_t kind = u8At(r, pd::Interface) >> 4;
            text(kInterfaces[kind <= 4 ? kind : 0]);
            // The defect counts are asked for by the low byte of the device id; a failed request
            // prints dashes in place of the counts.
            printDefectCounts(context, static_cast<uint8_t>(deviceId & 0xFF), adapter);
            // All three sizes use the drive's own sector size from its record.
            const uint16_t sector = u16At(r, pd::SectorSize);
            text("\nRaw size:          ");
            formattedPad25("%lld MB", static_cast<long long>(sizeInMb(u64At(r, pd::RawSize), sector)));
            text("Non-coerced size:    ");
            formatted("%lld MB", static_cast<long long>(sizeInMb(u64At(r, pd::NonCoercedSize), sector)));
            text("\nCoerced size:      ");
            formattedPad25("%lld MB", static_cast<long long>(sizeInMb(u64At(r, pd::CoercedSize), sector)));
            text("Enclosure index:     ");
            number(u8At(r, pd::EnclosureIndex));
            formatted("\n%s%-25d", "Path Count:        ", u8At(r, pd::PathCount));
            text("Slot Number          ");
            number(u8At(r, pd::Slot));
            printDriveProgress(r);
        }
        newline();
        newline();
    }
    delete[] list;
    // The list is freed on every path after the second read. The result is the first record
    // failure, or 0.
    return failure.result();
}

int AdpAlIInLogCp::printDefectCounts(CpController* context, uint8_t target, uint8_t adapter) {
    Controller* controller = context->getController();
    // Without the data provider instance, no pass-through is sent and the defect line is left out.
    if (!LinuxTgoDataProvider::getInstance()) {
        CtMessage::print(MSG_NO_TGO, adapter);
        return -1;
    }
    // The same 12-byte request is sent twice, once with its second byte 0x15 and once with 0x0D.
    // Each count is the 16-bit value in reply bytes 2 and 3, high byte first, divided by 8; for
    // example, bytes 0x00 0x50 give 10.
    uint8_t cdb[12] = {0xB7, 0x15, 0, 0, 0, 0, 0, 0, 0, 0x08, 0, 0};
    uint8_t reply[512];
    uint8_t sense[32];
    memset(reply, 0, sizeof reply);
    memset(sense, 0, sizeof sense);
    int status = controller->sendPassThrough(4, target, cdb, sizeof cdb, reply, sizeof reply, 2, sense, sizeof sense);
    // A failed first request prints dashes for both counts and skips the second request.
    if (status != 0) {
        formatted("\n%-19s%-25s%-21s---", "Primary Defect:", "---", "Grown Defect:");
        return status;
    }
    formatted("\n%-19s%-25d", "Primary Defect:", ((reply[2] << 8) | reply[3]) / 8);
    memset(reply, 0, sizeof reply);
    memset(sense, 0, sizeof sense);
    cdb[1] = 0x0D;
    if (controller->sendPassThrough(4, target, cdb, sizeof cdb, reply, sizeof reply, 2, sense, sizeof sense) == 0)
        formatted("%-21s%-25d", "Grown Defect:", ((reply[2] << 8) | reply[3]) / 8);
    else
        formatted("%-21s---", "Grown Defect:");
    return 0;
}

uint16_t AdpAlIInLogCp::ldSectorSize(uint8_t targetId) {
    // Returns the first member drive's sector size, or 512 when the members cannot be listed or
    // there are none.
    ArrayList<PhysicalDevice*> members(32);
    uint16_t sector = 512;
    if (manager_->getVdDrives(&members, targetId) == 0 && members.getCount() > 0)
        members.get(0)->getSectorSize(&sector);
    return sector;
}

int AdpAlIInLogCp::printLogicalDrives(CpController* context, uint8_t adapter) {
    Controller* controller = context->getController();
    // The list as the other reports read it: one whose count passes the entries it holds is
    // refused there, not walked.
    TgoData* lists = TgoData::getInstance(controller);
    uint8_t* cached = nullptr;
    int status = lists ? lists->getLdList(&cached) : -1;
    if (status != 0 || !cached) {
        CtMessage::print(ldreport::MSG_VD_LIST_FAILED);
        return status != 0 ? status : -1;
    }
    // The member lookups below refresh the model, which drops its cached lists.
    uint8_t list[ldl::Size];
    memcpy(list, cached, sizeof list);
    const uint32_t count = u32At(list, ldl::Count);
    text("\n\n# of Logical Drives :");
    number(static_cast<int>(count));
    newline();
    // A logical drive whose record cannot be read is named, and the ones after it are still shown.
    WalkFailure failure;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = list + ldl::Entries + i * ldl::EntrySize;
        // Only one byte of the entry's target id is used, both for the record read and for the
        // member lookups.
        const uint8_t target = u8At(entry, ldl::TargetId);
        text("\nLogical Drive# ");
        number(static_cast<int>(i));
        text("\n================");
        text("\n        Target ID            : ");
        number(target);
        text("\n        Sequence Number      : ");
        number(u16At(entry, ldl::Sequence));
        // The first member's sector size serves the size line, each span and the total size.
        const uint16_t sector = ldSectorSize(target);
        formatted("\n        Size                 : %lld MB",
                  static_cast<long long>(sizeInMb(u64At(entry, ldl::Blocks), sector)));

        uint8_t r[ld::Size];
        memset(r, 0, sizeof r);
        // When the record read fails, the list's target, sequence and size lines printed above
        // stay before the unreadable line.
        status = sendDcmd(controller, opcode::LdInfo, target, r, 0);
        if (status != 0) {
            newline();
            CtMessage::print(MSG_VD_UNREADABLE, adapter, target);
            failure.first(status);
            continue;
        }
        text("\n\nDetail Logical Drive Information");
        text("\n--------------------------------");
        newline();
        text("\nTarget ID                      : ");
        number(u8At(r, ld::TargetId));
        text("\nSequence Number                : ");
        number(u8At(r, ld::Sequence));
        text("\nLogical Drive name             : ");
        text(fixedText(r + ld::Name, ld::NameWidth).c_str());
        printRedundantSpace(r);

        const uint8_t def = u8At(r, ld::DefaultCache), cur = u8At(r, ld::CurrentCache);
        const uint8_t disk = u8At(r, ld::DiskCache), access = u8At(r, ld::Access);
        char policy[1024];
        // Each policy byte is tested bit by bit; for example, 0x65 gives Read Ahead, WriteBack and
        // Cached IO. For the disk cache, 0 is UNCHANGED, 1 is ENABLED and any other value
        // DISABLED. For access, 3 is Blocked, 2 is Read Only and any other value Read/Write.
        snprintf(policy, sizeof policy,
                 "\nDefault Read Policy            : %s\nDefault Write Policy           : %s"
                 "\nDefault Cache Policy           : %s\nCurrent Read Policy            : %s"
                 "\nCurrent Write Policy           : %s\nCurrent Cache Policy           : %s"
                 "\nPD Cache Policy                : %s\nAccess Policy                  : %s",
                 readPolicyText(def, "No Read Ahead"),
                 (def & 0x11) == 0x11 ? "Write caching ok if bad BBU"
                 : (def & 0x01)       ? "WriteBack "
                                      : "Write through",
                 cachePolicyText(def), readPolicyText(cur, "No Read Ahead "),
                 (cur & 0x11) == 0x11 ? "Write caching ok if bad BBU\n"
                 : (cur & 0x01)       ? "Write Back"
                                      : "Write through",
                 cachePolicyText(cur),
                 disk == 0   ? "UNCHANGED"
                 : disk == 1 ? "ENABLED"
                             : "DISABLED",
                 access == 3   ? "Blocked"
                 : access == 2 ? "Read Only"
                               : "Read/Write");
        text(policy);

        char init[64], state[64], consistency[64];
        const uint8_t initState = u8At(r, ld::InitState), ldState = u8At(r, ld::State);
        const uint8_t consistent = u8At(r, ld::Consistent);
        static const char* const kInit[] = {"No init in progress", "Quick init in progress", "Full init in progress"};
        static const char* const kStates[] = {"OFFLINE", "PARTIALLY DEGRADED", "DEGRADED", "OPTIMAL"};
        // A value past its table prints as a number instead of indexing beyond the table.
        if (initState <= 2)
            snprintf(init, sizeof init, "%s", kInit[initState]);
        else
            snprintf(init, sizeof init, "Unknown Init State : %d", initState);
        if (ldState <= 3)
            snprintf(state, sizeof state, "%s", kStates[ldState]);
        else
            snprintf(state, sizeof state, "Undefined; val = 0x%X\n", ldState);
        if (consistent <= 1)
            snprintf(consistency, sizeof consistency, "%s",
                     consistent ? "Consistent" : "Not Consistent or Not Applicable");
        else
            snprintf(consistency, sizeof consistency, "Unknown State : %d", consistent);
        char parameters[1024];
        snprintf(parameters, sizeof parameters,
                 "\nBackground Initialization      : %s\nPrimary RAID Level             : %d"
                 "\nRAID Level Qualifier           : %d\nSecondary RAID Level           : %d"
                 "\nStrip Size per DDF            : %s\n# of drivers per span          : %d"
                 "\n# of spans                     : %d%s\nInit Progress State            : %s"
                 "\nState                          : %s\nConsistentcy                   : %s",
                 u8At(r, ld::NoBgi) ? "Disabled" : "Enabled", u8At(r, ld::PrimaryLevel), u8At(r, ld::Qualifier),
                 u8At(r, ld::SecondaryLevel), stripSizeText(u8At(r, ld::StripSize)).c_str(), u8At(r, ld::DrivesPerSpan),
                 u8At(r, ld::SpanDepth), u8At(r, ld::PreservedCache) ? "\nPreserved Cache Data\t\t   : Yes" : "", init,
                 state, consistency);
        text(parameters);

        // The record has room for eight spans whatever depth it claims.
        const uint8_t depth = static_cast<uint8_t>(u8At(r, ld::SpanDepth) < static_cast<size_t>(ld::MaxSpans)
                                                       ? u8At(r, ld::SpanDepth)
                                                       : static_cast<size_t>(ld::MaxSpans));
        // Each span's start and length are converted with the logical drive's sector size; the
        // array index is the span's 16-bit field.
        for (uint8_t s = 0; s < depth; ++s) {
            const uint8_t* span = r + ld::Spans + s * ld::SpanSize;
            formatted("\nSpan# %d                        :\n Start Block     : %lldMB\n # blocks        : %lldMB"
                      "\n Array Index     : %d",
                      s, static_cast<long long>(sizeInMb(u64At(span, ld::SpanStart), sector)),
                      static_cast<long long>(sizeInMb(u64At(span, ld::SpanBlocks), sector)),
                      u16At(span, ld::SpanArray));
        }
        formatted("\n\nTotal size of the logical drive: %lldMB",
                  static_cast<long long>(sizeInMb(u64At(r, ld::Blocks), sector)));

        // Only the low four bits of Progress count, each with its pair at ProgressPairs + 4 * bit:
        // the percent first, then elapsed seconds. Example: bits 0x02 with the pair 0x8000, 120
        // give background initialization at 50 after 120 seconds.
        const uint32_t progress = u32At(r, ld::Progress) & 0x0F;
        if (progress) {
            text("Progress Information\n");
            static const char* const kFormats[] = {
                "\tCheck Consistency in progress : Progress = %d; Elapsed Secs = %d\n",
                "\tBackground Initialization in progress : Progress = %d; Elapsed Secs = %d\n",
                "\tForeground Initialization in progress : Progress = %d; Elapsed Secs = %d\n",
                "\tReconstruction in progress : Progress = %d; Elapsed Secs = %d\n",
            };
            for (int bit = 0; bit < 4; ++bit)
                if (progress & (1u << bit))
                    formatted(kFormats[bit], percentOf(u16At(r, ld::ProgressPairs + 4 * bit)),
                              static_cast<int>(u16At(r, ld::ProgressPairs + 4 * bit + 2)));
        }
        formatted("\n%-30s: %d\n", "Logical Drive owner's Device ID", u16At(r, ld::Owner));
        // The failure of this call is recorded, and the next logical drive is still shown.
        status = printLdDeviceIds(target, adapter);
        if (status != 0)
            failure.first(status);
        newline();
        newline();
    }
    return failure.result();
}

void AdpAlIInLogCp::printRedundantSpace(const uint8_t* r) {
    const uint64_t blocks = redundantBlocks(u8At(r, ld::PrimaryLevel), u8At(r, ld::DrivesPerSpan),
                                            u8At(r, ld::SpanDepth), u64At(r, ld::Blocks));
    // The sector size follows the same rule as the size lines: the first member's, or else 512.
    const uint16_t sector = ldSectorSize(u8At(r, ld::TargetId));
    formatted("\n%s %u\n", "Total Redundant space(MB)       :", static_cast<unsigned int>(sizeInMb(blocks, sector)));
}

int AdpAlIInLogCp::printLdDeviceIds(uint8_t targetId, uint8_t adapter) {
    // Each call refreshes the model first, so the groups and arrays walked below are read fresh
    // for every logical drive.
    if (!manager_ || manager_->refresh() != 0) {
        CtMessage::print(MSG_RM_INIT_FAILED, adapter);
        return refusalStatus(-1);
    }
    ArrayList<DiskGroup*>* groups = 0;
    int status = manager_->getDiskGroups(&groups);
    if (status != 0 || !groups) {
        CtMessage::print(MSG_DISK_GROUP_LIST_FAILED);
        return refusalStatus(status != 0 ? status : -1);
    }
    // The configuration is whole; a drive list or record the refresh passed over is not read again.
    status = passedOverByRefresh(manager_, adapter);
    if (status != 0)
        return status;
    // Every group, array and virtual disk is walked. Each virtual disk whose target id matches
    // prints the drive list of the whole array holding it.
    for (unsigned int g = 0; g < groups->getCount(); ++g) {
        ArrayList<Array*>* arrays = 0;
        status = groups->get(static_cast<unsigned char>(g))->getArrays(&arrays);
        if (status != 0 || !arrays) {
            CtMessage::print(MSG_FAILED_TO_GET, "Array List");
            return refusalStatus(status != 0 ? status : -1);
        }
        for (unsigned int a = 0; a < arrays->getCount(); ++a) {
            Array* array = arrays->get(static_cast<unsigned char>(a));
            // A missing array ends the walk with -1.
            if (!array) {
                CtMessage::print(MSG_FAILED_TO_GET, "Array");
                return -1;
            }
            ArrayList<VirtualDisk*>* vds = 0;
            status = array->getVirtualDisks(&vds);
            if (status != 0 || !vds) {
                CtMessage::print(MSG_FAILED_TO_GET, "VD");
                return refusalStatus(status != 0 ? status : -1);
            }
            for (unsigned int v = 0; v < vds->getCount(); ++v) {
                const VdId* id = dynamic_cast<const VdId*>(vds->get(static_cast<unsigned char>(v))->getId());
                if (!id || id->getTargetId() != targetId)
                    continue;
                ArrayList<PhysicalDevice*>* drives = 0;
                status = array->getDrives(&drives);
                if (status != 0 || !drives) {
                    CtMessage::print(MSG_FAILED_TO_GET, "PD");
                    return refusalStatus(status != 0 ? status : -1);
                }
                text("Number of Physical Devices  : ");
                number(drives->getCount());
                newline();
                for (unsigned int l = 0; l < drives->getCount(); ++l) {
                    // Every drive except the first of each sixteen starts a new line before its
                    // label.
                    if (l % 16 != 0)
                        newline();
                    text("Device IDs:     ");
                    uint16_t deviceId = 0;
                    PhysicalDevice* drive = drives->get(static_cast<unsigned char>(l));
                    // An empty drive entry prints device id 0.
                    if (drive)
                        drive->getDeviceId(&deviceId);
                    number(deviceId);
                }
            }
        }
    }
    return 0;
}

int AdpAlIInLogCp::printNvramEventHistory(CpController* context, uint8_t adapter) {
    (void)context;
    if (!manager_) {
        CtMessage::print(MSG_NO_RAID_MANAGER, adapter);
        return -1;
    }
    // The adapter is taken from a freshly refreshed model; a failed refresh ends the section with
    // that refresh's status.
    const int refreshed = refreshModel(manager_, adapter);
    if (refreshed != 0)
        return refreshed;
    Adapter* facade = 0;
    if (manager_->getAdapter(&facade) != 0 || !facade) {
        CtMessage::print(MSG_ADAPTER_UNREACHABLE, adapter);
        return -1;
    }
    void* infoRecord = 0;
    int status = facade->getEventLogInfo(&infoRecord);
    if (status != 0 || !infoRecord) {
        CtMessage::print(MSG_OPERATION_FAILED, adapter, "get event log info");
        return status != 0 ? status : -1;
    }
    const uint8_t* info = static_cast<const uint8_t*>(infoRecord);
    const uint32_t newest = u32At(info, evinfo::Newest), oldest = u32At(info, evinfo::Oldest);
    text("                            NVRAM Event History");
    text("\n                           ===================");
    newline();
    newline();
    text("EVENT SEQUENCE INFORMATION");
    text("\n--------------------------");
    static const char* const kLandmarks[] = {"Sequence # of newest event in the log",
                                             "Sequence # of oldest event in the log", "Sequence # of last log clear",
                                             "Sequence # of last clean shutdown", "Sequence # of this session boot"};
    // Each landmark prints as a signed 32-bit value, so 0xFFFFFFFF shows as -1.
    for (size_t i = 0; i < 5; ++i)
        formatted("\n%-40s : %ld", kLandmarks[i], static_cast<long>(static_cast<int32_t>(u32At(info, 4 * i))));
    newline();
    text("EVENT DETAILS");
    text("\n------------\n");

    // The walk runs from the oldest sequence number through the newest. For example, newest 99 and
    // oldest 30 give 70 events, read as 32, 32 and 6.
    uint32_t start = oldest;
    int32_t remaining = static_cast<int32_t>(newest - oldest + 1);
    if (remaining > kMaxEvents)
        remaining = kMaxEvents;
    while (remaining > 0) {
        const uint32_t wanted = remaining <= static_cast<int32_t>(kEventsPerRead) ? static_cast<uint32_t>(remaining)
                                                                                  : kEventsPerRead;
        // Each read's buffer holds the list header up to Records, followed by room for the wanted
        // records.
        const uint32_t size = evrec::Size * wanted + evlist::Records;
        uint8_t* buffer = new (std::nothrow) uint8_t[size];
        // When no memory can be had, the section ends with -1 after the events already printed.
        if (!buffer)
            return -1;
        memset(buffer, 0, size);
        status = facade->getEvents(start, buffer, size, kAllEventsAnyClass);
        // A failed events read ends the section with its status, and the events already printed
        // stay.
        if (status != 0) {
            delete[] buffer;
            CtMessage::print(MSG_OPERATION_FAILED, adapter, "get events");
            return status;
        }
        // Only as many events as the buffer holds, whatever count the reply claims.
        uint32_t returned = u32At(buffer, evlist::Count);
        if (returned > wanted)
            returned = wanted;
        // The sequence shown is the first record's plus the index, not each record's own field.
        const uint32_t first = u32At(buffer, evlist::Records + evrec::Sequence);
        for (uint32_t i = 0; i < returned; ++i)
            text(eventLine(buffer + evlist::Records + i * evrec::Size, first + i).c_str());
        delete[] buffer;
        // Only a full batch moves the walk on. A reply shorter than 32 ends it, so with 70 events
        // the third read, of 6, is the last.
        if (returned >= kEventsPerRead) {
            remaining -= static_cast<int32_t>(returned);
            start += returned;
        } else {
            remaining = 0;
        }
    }
    return 0;
}

int AdpAlIInLogCp::printTermLog(Controller* controller, uint8_t adapter) {
    // The heading is printed even when the first read fails.
    CtMessage::print(MSG_TERM_LOG_HEADING, adapter);
    newline();
    uint8_t chunk[tlog::BufferSize];
    // Chunks are read at increasing byte offsets. Only a chunk whose count is exactly TextBytes
    // leads to another read, so kMaxTotal allows at most 259 reads.
    for (uint32_t offset = 0; offset < tlog::kMaxTotal;) {
        memset(chunk, 0, sizeof chunk);
        const int status = sendDcmd(controller, opcode::TermLogRead, offset, chunk, tlog::DataLength);
        if (status != 0) {
            CtMessage::print(MSG_TERM_LOG_READ_FAILED);
            return status;
        }
        // The text is printed before the count is checked, so a chunk's text shows even when that
        // chunk ends the log.
        text(reinterpret_cast<const char*>(chunk + tlog::Text));
        const uint32_t count = u32At(chunk, tlog::Count);
        // A count past what a chunk holds is not one the firmware means: the log ends there too.
        if (count <= tlog::LastShort || count > tlog::TextBytes)
            break;
        // Example: counts of 1016, 1016 and 300 print three chunks, read at offsets 0, 1016 and
        // 2032.
        offset += count;
    }
    return 0;
}
