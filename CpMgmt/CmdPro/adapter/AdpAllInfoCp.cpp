// -AdpAllInfo: the full adapter report. The report is a walk over tables: one row per printed line, with the
// record offset it reads and how the value is rendered, so that a label and its field are
// written down once, next to each other.
#include "CpMgmt/CmdPro/adapter/AdpAllInfoCp.h"

#include "CpMgmt/CmdPro/common/AdapterRequests.h"
#include "CpMgmt/CmdPro/common/CpKeys.h"
#include "CpMgmt/CmdPro/common/WalkFailure.h"
#include "CpMgmt/CpController.h"
#include "controller/Controller.h"
#include "controller/LeBytes.h"
#include "controller/Opcodes.h"
#include "core/CtMessage.h"
#include "core/Logs.h"
#include "core/MessageCatalog.h"
#include "core/SizeFormat.h"
#include "core/TesError.h"
#include "frontend/ParsedObjectsAdapter.h"
#include "raid/adapter/Adapter.h"
#include "raid/manager/RaidManager.h"
#include "frontend/TokenCodes.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Constructed during static initialization at namespace scope; nothing else in this file refers to
// it by name.
CpRegistration<AdpAllInfoCp> gAdpAllInfoCpRegistration;

// Catalog ids handed to CtMessage::print, each taking the arguments given at its call site. For
// example, MSG_HW_BLOCK receives ten presence texts and one memory size, and MSG_PCI_IDS receives
// five 16-bit identifiers.
enum : unsigned int {
    MSG_VERSIONS = 0x31100,
    MSG_PRODUCT = 0x31101,
    MSG_PACKAGE = 0x31102,
    MSG_PCI_INFO = 0x31103,
    MSG_PCI_IDS = 0x31104,
    MSG_HW_CONFIGURATION = 0x31105,
    MSG_HW_BLOCK = 0x31106,
    MSG_HOST_INTERFACE = 0x31107,
    MSG_DEVICE_INTERFACE = 0x31108,
    MSG_SAS_ADDRESS = 0x31109,
    MSG_SETTINGS = 0x3110b,
    MSG_RATES = 0x3110c,
    MSG_SPINUP = 0x3110d,
    MSG_ECC = 0x3110e,
    MSG_CAPABILITIES = 0x3110f,
    MSG_RAID_LEVELS = 0x31110,
    MSG_STATUS = 0x31111,
    MSG_ECC_COUNT = 0x31112,
    MSG_CURRENT_TIME = 0x31113,
    MSG_REVISION = 0x36020,
    MSG_MFG_DATE = 0x36021,
    MSG_REWORK_DATE = 0x36022,
    MSG_MFG_DATA = 0x36023,
    MSG_BATTERY_FRU = 0x36024,
    MSG_BACKPLANE = 0x36055,
    MSG_LOAD_BALANCE = 0x36060,
    MSG_SECURITY = 0x36065,
    MSG_OFFLINE_CACHE = 0x36079,
    MSG_BOOT_PRESERVED = 0x3607a,
    MSG_ONLINE_RESET = 0x3607b,
    MSG_CHAR = 0x37203,
    MSG_DISK_LOCATE = 0x37206,
};

// Operation name of the failure line printed when the manufacturing record, the default settings,
// the BIOS record or the controller information cannot be read.
const char* const kOperationName = "AdpAll information";

// Size of the buffer for the OEM switch record. Only the two bytes named by the indexes below are
// read from it.
const size_t kOemSwitchesSize = 24;
// These are byte indexes into the OEM switch record, not bit masks: gather reads oemSwitches[1]
// and oemSwitches[2] as whole bytes.
enum : size_t { OEM_CLUSTER_DISABLE = 0x01, OEM_SAS_DISABLE = 0x02 };

// Controller information record offsets.
namespace ci {
// Byte offsets into info_, all read through the u8At/u16At/u32At/u64At helpers. Blocks sit back to
// back: FrontEndPorts 0x28 plus 8 ports of 8 bytes ends at 0x68 (DeviceInterface), and Images 0xB8
// plus 8 entries of 72 bytes ends at 0x2F8 (PendingCount). Some table rows below use literal
// offsets that are not listed here.
enum : size_t {
    VendorId = 0x000,
    DeviceId = 0x002,
    SubVendorId = 0x004,
    SubDeviceId = 0x006,
    ControllerId = 0x008,
    ChipRevision = 0x00A,
    HostInterface = 0x020,
    LinkSpeed = 0x022,
    FrontEndCount = 0x027,
    FrontEndPorts = 0x028,
    DeviceInterface = 0x068,
    BackEndCount = 0x06F,
    BackEndPorts = 0x070,
    ImageCount = 0x0B4,
    Images = 0x0B8,
    PendingCount = 0x2F8,
    PendingImages = 0x2FC,
    ProductName = 0x540,
    HardwarePresent = 0x5B0,
    Sensors = 0x5B1,
    MemorySize = 0x5D0,
    RaidLevels = 0x5DC,
    RaidLayout = 0x5DD,
    LdOps = 0x5E4,
    LdOps2 = 0x5E5,
    PdOps2 = 0x5ED,
    DriveMix = 0x5F0,
    EccBucketCount = 0x5F4,
    StatusBits = 0x5F8,
    StatusBits2 = 0x5F9,
    Properties = 0x600,
    PackageBuild = 0x640,
    // Second block of back-end port addresses. printPciInfo switches to it from the ninth port,
    // because BackEndPorts holds only eight 8-byte addresses before ImageCount at 0xB4.
    BackEndPorts8 = 0x6A0,
    ExpanderFirmware = 0x794,
    MaxSscSize = 0x790,
    CurrentSscSize = 0x792,
    ExtendedCaps = 0x7A4,
    ExtendedCaps2 = 0x7A6,
    MaxSpinupPerMinute = 0x7C8,
    RocTemperature = 0x7C9,
    BoardTemperature = 0x7CA,
};
// An image entry is 72 bytes: an 8-byte name, then a version text filling the remaining 64 bytes
// from offset 8.
const size_t kImageEntrySize = 72;
// Caps both image loops at eight entries, whatever the 32-bit count in the record says.
const size_t kImageEntries = 8;
const size_t kImageNameWidth = 8;
const size_t kExpanderFirmwareWidth = 12;
const size_t kImageVersionOffset = 8;
// Upper bounds on the port loops, so a count byte larger than the blocks never reads past them.
const size_t kFrontEndPortsMax = 8;
const size_t kBackEndPortsMax = 16;
} // namespace ci

// Controller properties, at their offsets within the controller information record.
namespace cp {
// Offsets relative to ci::Properties (0x600), so RebuildRate is byte 0x608 of info_.
// PredictiveFailPoll, ThrottleCount, ThrottleTimeout and EccBucketLeakRate are read as 16-bit
// values; the rest are single bytes or bit fields.
enum : size_t {
    PredictiveFailPoll = ci::Properties + 0x02,
    ThrottleCount = ci::Properties + 0x04,
    ThrottleTimeout = ci::Properties + 0x06,
    RebuildRate = ci::Properties + 0x08,
    PatrolReadRate = ci::Properties + 0x09,
    BgiRate = ci::Properties + 0x0A,
    CcRate = ci::Properties + 0x0B,
    ReconstructionRate = ci::Properties + 0x0C,
    CacheFlushInterval = ci::Properties + 0x0D,
    SpinupCount = ci::Properties + 0x0E,
    SpinupDelay = ci::Properties + 0x0F,
    ClusterEnabled = ci::Properties + 0x10,
    CoercionMode = ci::Properties + 0x11,
    AlarmEnabled = ci::Properties + 0x12,
    AutoRebuildDisabled = ci::Properties + 0x13,
    BatteryWarningDisabled = ci::Properties + 0x14,
    EccBucketSize = ci::Properties + 0x15,
    EccBucketLeakRate = ci::Properties + 0x16,
    RestoreHotSpare = ci::Properties + 0x18,
    ExposeEnclosures = ci::Properties + 0x19,
    PdFailHistory = ci::Properties + 0x1A,
    ReorderingDisabled = ci::Properties + 0x1B,
    LoadBalance = ci::Properties + 0x1D,
    Backplane = ci::Properties + 0x1E,
    Flags0 = ci::Properties + 0x20,
    Flags1 = ci::Properties + 0x21,
    PowerSavePolicy = ci::Properties + 0x28,
};
}

// Manufacturing data, time record, BIOS data and default-settings offsets.
namespace mfg {
// Date and ReworkDate are packed 16-bit dates decoded by printPackedDate. Serial and Revision are
// read as C strings from their offsets, so the serial field spans the 16 bytes up to ReworkDate.
enum : size_t { Date = 0x00, Serial = 0x02, ReworkDate = 0x12, Revision = 0x14 };
}
namespace tm_ {
// The year is a 16-bit value at byte 0, so byte 1 is its high byte; the other fields are single
// bytes.
enum : size_t { Year = 0, Month = 2, Day = 3, Hours = 4, Minutes = 5, Seconds = 6 };
}
namespace bios {
// The byte of bios_ that selects a text from kBiosErrorHandling.
enum : size_t { ErrorHandling = 0x03 };
}
namespace def {
// Offsets into defaults_. BlockSize gives the length that process passes on as defaultsSize, and
// that length decides whether the settings from Flags40 on are printed.
enum : size_t {
    SasAddress = 0x00,
    StripSize = 0x0A,
    FlushTime = 0x0B,
    PowerSaving = 0x37,
    BlockSize = 0x3E,
    Flags40 = 0x40,
    CmeDetect = 0x44
};
}
// Length used when the BlockSize byte is zero. It is also the threshold: only a longer block shows
// kDefaultsExtended, which starts at byte 0x40, just past these 64 bytes.
const int kDefaultsSizeWhenZero = 64;

// ---- Building blocks ------------------------------------------------------------------------

void text(const char* s) { CtMessage::print(MSG_TEXT, s); }
void newline() { CtMessage::print(MSG_NEWLINE); }
void number(int value) { CtMessage::print(MSG_NUMBER, value); }
// These take a bool, so a byte passed straight in counts as set for any non-zero value:
// enabledDisabled(3) prints "Enabled".
const char* yesNo(bool value) { return value ? "Yes" : "No"; }
const char* presentAbsent(bool value) { return value ? "Present" : "Absent"; }
const char* enabledDisabled(bool value) { return value ? "Enabled" : "Disabled"; }

// Pads the title with sixteen blanks on each side, then prints the rule. A non-null titleText wins
// over titleId, so literal-titled sections pass 0 as the id and catalog-titled ones pass a null
// text.
void sectionHeader(unsigned int titleId, const char* titleText) {
    text("                ");
    if (titleText)
        text(titleText);
    else
        CtMessage::print(titleId);
    text("                ");
    CtMessage::print(MSG_SECTION_RULE);
}

// A value->text mapping; the row with kOtherwise gives the text of every other value.
struct Choice {
    int value;
    const char* text;
};
// Sentinel for the catch-all row. Bytes are passed to choose as 0..255, so a real value never
// equals -1.
const int kOtherwise = -1;

// Linear scan with no length bound: every table must end in a kOtherwise row. The first row that
// matches or is kOtherwise ends the scan, so rows after it are never reached. For example,
// choose(kWritePolicy, 1) passes the rows for 0 and 2 and returns "WB".
const char* choose(const Choice* choices, int value) {
    for (const Choice* c = choices;; ++c)
        if (c->value == value || c->value == kOtherwise)
            return c->text;
}

// Write policy mapping: 0 is WT, 2 is Adaptive, and any other byte, 1 included, is WB. The tables
// below follow the same pattern.
const Choice kWritePolicy[] = {{0, "WT"}, {2, "Adaptive"}, {kOtherwise, "WB"}};
const Choice kReadPolicy[] = {{0, "None"}, {2, "Adaptive"}, {kOtherwise, "RA"}};
const Choice kSmartMode[] = {{0, "Mode 6"}, {2, "Mode 2"}, {kOtherwise, "Disabled"}};
const Choice kDefaultCoercion[] = {{0, "None"}, {2, "1GB"}, {kOtherwise, "128MB"}};
const Choice kPropertyCoercion[] = {{0, "Disabled"}, {2, "1GB"}, {kOtherwise, "128MB"}};
const Choice kZcrConfig[] = {{0, "Unknown"}, {1, "RADIOS"}, {kOtherwise, "IDSEL"}};
const Choice kSpinDownMode[] = {
    {1, "Internal Only"}, {2, "External Only"}, {3, "Internal & External"}, {kOtherwise, "None"}};
const Choice kDeviceType[] = {{0, "SAS/SATA Mix"}, {2, "SATA Only"}, {kOtherwise, "SAS Only"}};
const Choice kBackplane[] = {{1, "i2c SEP"}, {2, "SGPIO"}, {3, "None"}, {kOtherwise, "SGPIO/i2c SEP"}};
const Choice kUncertified[] = {{0, "Block"}, {1, "Allow"}, {2, "Warn & allow"}, {kOtherwise, "Not Defined"}};
const Choice kMaxLdPerArray[] = {{0, "16"}, {1, "64"}, {kOtherwise, "Not Defined"}};
// Values outside 0..3 map to an empty text, so the line shows its label with nothing after it.
const Choice kBiosErrorHandling[] = {
    {0, "Stop On Errors"}, {1, "Pause on Errors"}, {2, "Ignore Errors"}, {3, "Safe Mode on Errors"}, {kOtherwise, ""}};

// How a line shows its field.
enum Rendering : uint8_t {
    // Uses the masked byte. A mask of 0xFF treats any non-zero byte as Yes; a mask of 0x0C is Yes
    // when either of its two bits is set.
    YES_NO,  // "Yes" when the masked byte is non-zero
    NO_YES,  // the reverse: a byte that says the opposite of its label
    ENABLED, // "Enabled" when the masked byte is non-zero
    // Prints the whole byte; the mask is ignored, and the tables give 0.
    NUMBER8,
    // Reads two bytes from the row's offset with u16At; the mask is ignored.
    NUMBER16,
    // Maps the whole unmasked byte through the row's choices, which must end in a kOtherwise row.
    CHOICE,
};

// One printed line. offset points into whichever record the table is printed against, info_ or
// defaults_. mask matters only for the three bit renderings, and choices only for CHOICE.
struct Line {
    const char* label;
    uint16_t offset;
    Rendering rendering;
    uint8_t mask;
    const Choice* choices;
};

// Prints the label, then the value, then a newline. The byte is always read, even for NUMBER16,
// which reads its own two bytes. For example, the "CC Rate" row with offset 0x5E0 and mask 0x02 on
// a byte of 0x06 gives 0x02, which is non-zero, so it prints "Yes".
void printLine(const uint8_t* record, const Line& line) {
    text(line.label);
    uint8_t byte = u8At(record, line.offset);
    bool set = (byte & line.mask) != 0;
    switch (line.rendering) {
        case YES_NO: text(yesNo(set)); break;
        // NO_YES inverts the bit: "Alarm Disable" with a zero byte prints "Yes".
        case NO_YES: text(yesNo(!set)); break;
        case ENABLED: text(enabledDisabled(set)); break;
        case NUMBER8: number(byte); break;
        case NUMBER16: number(u16At(record, line.offset)); break;
        case CHOICE: text(choose(line.choices, byte)); break;
    }
    newline();
}

// N is deduced from the array, so each table's length is never written out separately.
template <size_t N>
void printLines(const uint8_t* record, const Line (&lines)[N]) {
    for (size_t i = 0; i < N; ++i)
        printLine(record, lines[i]);
}

// Bits are numbered from the least significant end: bitSet(info_, cp::Flags0, 3) tests the mask
// 0x08.
bool bitSet(const uint8_t* record, size_t offset, unsigned bit) { return (u8At(record, offset) >> bit) & 1; }

// Fixed-width firmware text (not necessarily terminated) as a terminated copy.
string fixedText(const uint8_t* record, size_t offset, size_t width) {
    // Caps the copy at 127 bytes plus a terminator. A 64-byte version fits whole; a width of 200
    // would be cut to 127. Because the string is built from the terminated buffer, an embedded
    // zero byte ends the text early.
    char buffer[128];
    size_t n = width < sizeof buffer - 1 ? width : sizeof buffer - 1;
    memcpy(buffer, record + offset, n);
    buffer[n] = 0;
    return string(buffer);
}

// Strip code 0 is 512 bytes; code n from 1 is 2^(n-1) KB. Codes past what 64 bits can count
// are not sizes at all.
const unsigned kLargestStripCode = 64;
// Code 1 gives 1 KB and code 4 gives 8 KB. Callers must rule out 0 and codes above 64 first,
// because the shift count is code-1, which a 64-bit shift cannot take in those cases.
unsigned long long stripSizeKb(uint8_t code) { return 1ULL << (code - 1); }

// Formats the controller's min and max strip codes through formatSizeKb. The default-settings
// strip size builds its own "%llukB" text instead.
void printStripCode(uint8_t code) {
    if (code == 0) {
        text("512Bytes");
    } else if (code > kLargestStripCode) {
        text("N/A");
    } else {
        char buffer[32];
        formatSizeKb(stripSizeKb(code), buffer);
        text(buffer);
    }
}

// What a value of the report shows when the read it comes from failed.
const char* const kUnknown = "Unknown";

// Packed date: day in bits 0-4, month in bits 5-8, years since 2000 from bit 9.
void printPackedDate(unsigned int id, uint16_t date) {
    // Arguments are passed as month, day, then the year field. Worked example: 0x2A6F gives day
    // 0x6F & 0x1F = 15, month (0x2A6F >> 5) & 0x0F = 3, and year field 0x2A6F >> 9 = 21.
    CtMessage::print(id, (date >> 5) & 0x0F, date & 0x1F, date >> 9);
}

// ---- Tables of the sections ------------------------------------------------------------------

struct ImageLine {
    const char* name;
    // Number of leading characters compared, so "APP" with 3 matches any image name that begins
    // with those letters.
    size_t compared;
    const char* format;
};
// An image whose name matches no row prints nothing. The scan stops at the first row that matches.
const ImageLine kImageLines[] = {
    {"APP", 3, "FW Version         : %s\n"},  {"BIOS", 4, "BIOS Version       : %s\n"},
    {"CTLR", 4, "Ctrl-R Version     : %s\n"}, {"CTLM", 4, "Ctrl-M Version     : %s\n"},
    {"BTBL", 4, "Boot Block Version : %s\n"}, {"QSV1", 4, "QSV Version        : %s\n"},
    {"BCON", 4, "Tarnvue Version    : %s\n"}, {"PCLI", 4, "Preboot CLI Version: %s\n"},
    {"NVDT", 4, "NVDATA Version     : %s\n"}, {"BOOT", 4, "BOOT Version       : %s\n"},
};

// Host and device interfaces: the first bit that is set names it.
struct BitName {
    unsigned bit;
    const char* name;
};
// The first set bit in table order names the interface, so a byte of 0x06 shows PCIE, not iSCSI. A
// zero byte shows "UNKNOWN".
const BitName kHostInterfaces[] = {{0, "PCIX"}, {1, "PCIE"}, {2, "iSCSI"}, {3, "SAS-3G"}};
// These rows are not in bit order: bit 1 (SAS-3G) is checked after bits 2 and 3. So a byte of
// 0x0A, with bits 1 and 3 set, shows SATA-3G.
const BitName kDeviceInterfaces[] = {{0, "SPI"},    {2, "SATA-1-5G"}, {3, "SATA-3G"},
                                     {1, "SAS-3G"}, {4, "SAS-6G"},    {5, "SAS-12G"}};

template <size_t N>
const char* firstBitName(uint8_t byte, const BitName (&names)[N]) {
    for (size_t i = 0; i < N; ++i)
        if ((byte >> names[i].bit) & 1)
            return names[i].name;
    return "UNKNOWN";
}

// RAID level names in the order they are listed: the byte, the bit, whether a clear bit names
// it, and the text when it comes first or later.
struct LevelName {
    uint8_t byte; // 0 the level byte, 1 the layout byte
    uint8_t bit;
    // When true, the level is named while its bit is clear, so RAID00 is listed exactly when bit 1
    // of the layout byte is 0.
    bool whenClear;
    const char* first;
    const char* later;
};
// Table order is output order: only the first name listed uses the text without a leading comma,
// and every later one uses the ", " form.
const LevelName kLevelNames[] = {
    {0, 0, false, "RAID0", ", RAID0"},
    {0, 1, false, "RAID1", ", RAID1"},
    {0, 2, false, "RAID5", ", RAID5"},
    {0, 3, false, "RAID1E", ", RAID1E"},
    {0, 4, false, "RAID6", ", RAID6"},
    {1, 1, true, "RAID00", ", RAID00"},
    {0, 5, false, "RAID10", ", RAID10"},
    {0, 6, false, "RAID50", ", RAID50"},
    {0, 7, false, "RAID60", ", RAID60"},
    {1, 2, false, "PRL 11", ", PRL 11"},
    {1, 3, false, "PRL 11 with spanning", ", PRL 11 with spanning"},
    {1, 0, false, "SRL 3 supported", ", SRL 3 supported"},
    {1, 2, false, "RLQ0 DDF layout with no span supported", ", PRL11-RLQ0 DDF layout with no span"},
    {1, 3, false, "RLQ0 DDF layout with span supported", ", PRL11-RLQ0 DDF layout with span"},
};

struct MixName {
    unsigned bit;
    const char* text;
};
// Each text starts with a newline, so the names in the output each follow a line break after the
// "Allowed Mixing:" line. The order is the table's, not the bits', so bit 4 comes last.
const MixName kMixNames[] = {
    {2, "\nMix in Enclosure Allowed"},
    {3, "\nMix of SAS/SATA of HDD type in VD Allowed"},
    {5, "\nMix of SAS/SATA of SSD type in VD Allowed"},
    {6, "\nMix of SSD/HDD in VD Allowed"},
    {4, "\nSATA in Cluster Allowed"},
};

// Literal info_ offsets: four single bytes at 0x53C..0x53F, then two 16-bit counts.
const Line kLimitations[] = {
    // clang-format off
    {"Max Arms Per VD          : ", 0x53C, NUMBER8, 0, 0},
    {"Max Spans Per VD         : ", 0x53D, NUMBER8, 0, 0},
    {"Max Arrays               : ", 0x53E, NUMBER8, 0, 0},
    {"Max Number of VDs        : ", 0x53F, NUMBER8, 0, 0},
    {"Max Parallel Commands    : ", 0x5B8, NUMBER16, 0, 0},
    {"Max SGE Count            : ", 0x5BA, NUMBER16, 0, 0},
    // clang-format on
};
const Line kLimitations2[] = {
    {"Max Strips PerIO         : ", 0x5DA, NUMBER16, 0, 0},
    {"Max LD per array         : ", 0x788, NUMBER8, 0, 0},
};

// Seven 16-bit counts at consecutive even offsets from 0x5C0 to 0x5CC. The indented labels are
// sub-counts of the unindented line above them.
const Line kDevicePresent[] = {
    {"Virtual Drives    : ", 0x5C0, NUMBER16, 0, 0}, {"  Degraded        : ", 0x5C2, NUMBER16, 0, 0},
    {"  Offline         : ", 0x5C4, NUMBER16, 0, 0}, {"Physical Devices  : ", 0x5C6, NUMBER16, 0, 0},
    {"  Disks           : ", 0x5C8, NUMBER16, 0, 0}, {"  Critical Disks  : ", 0x5CA, NUMBER16, 0, 0},
    {"  Failed Disks    : ", 0x5CC, NUMBER16, 0, 0},
};

// Bytes 0x5E0 to 0x5E3 are bit fields with one row per bit. "Support PI" tests bit 0 of
// ci::ExtendedCaps (0x7A4), the same bit that decides whether kLdPiTypes is printed.
const Line kAdapterOperations[] = {
    {"Rebuild Rate                    : ", 0x5E0, YES_NO, 0x01, 0},
    {"CC Rate                         : ", 0x5E0, YES_NO, 0x02, 0},
    {"BGI Rate                        : ", 0x5E0, YES_NO, 0x04, 0},
    {"Reconstruct Rate                : ", 0x5E0, YES_NO, 0x08, 0},
    {"Patrol Read Rate                : ", 0x5E0, YES_NO, 0x10, 0},
    {"Alarm Control                   : ", 0x5E0, YES_NO, 0x20, 0},
    {"Cluster Support                 : ", 0x5E0, YES_NO, 0x40, 0},
    {"BBU                             : ", 0x5E0, YES_NO, 0x80, 0},
    {"Spanning                        : ", 0x5E1, YES_NO, 0x01, 0},
    {"Dedicated Hot Spare             : ", 0x5E1, YES_NO, 0x02, 0},
    {"Revertible Hot Spares           : ", 0x5E1, YES_NO, 0x04, 0},
    {"Foreign Config Import           : ", 0x5E1, YES_NO, 0x08, 0},
    {"Self Diagnostic                 : ", 0x5E1, YES_NO, 0x10, 0},
    {"Allow Mixed Redundancy on Array : ", 0x5E1, YES_NO, 0x20, 0},
    {"Global Hot Spares               : ", 0x5E1, YES_NO, 0x40, 0},
    {"Deny SCSI Passthrough           : ", 0x5E1, YES_NO, 0x80, 0},
    {"Deny SMP Passthrough            : ", 0x5E2, YES_NO, 0x01, 0},
    {"Deny STP Passthrough            : ", 0x5E2, YES_NO, 0x02, 0},
    {"Support Security                : ", 0x5E3, YES_NO, 0x04, 0},
    {"Snapshot Enabled                : ", 0x5E3, YES_NO, 0x40, 0},
    {"Support the OCE without adding drives : ", 0x5E3, YES_NO, 0x10, 0},
    {"Support PI                      : ", 0x7A4, YES_NO, 0x01, 0},
};
// Only when the controller supports protection information at all.
const Line kLdPiTypes[] = {
    {"Support LDPI Type1                      : ", 0x7A4, YES_NO, 0x02, 0},
    {"Support LDPI Type2                      : ", 0x7A4, YES_NO, 0x04, 0},
    {"Support LDPI Type3                      : ", 0x7A4, YES_NO, 0x08, 0},
};
// Printed right after kLdPiTypes, whether or not those rows were shown.
const Line kAdapterOperations2[] = {
    {"Support Shield State            : ", 0x7A4, YES_NO, 0x20, 0},
    {"Block SSD Write Disk Cache Change: ", 0x7A4, YES_NO, 0x40, 0},
};

const Line kVdOperations[] = {
    // clang-format off
    {"Read Policy          : ", ci::LdOps, YES_NO, 0x01, 0},
    {"Write Policy         : ", ci::LdOps, YES_NO, 0x02, 0},
    {"IO Policy            : ", ci::LdOps, YES_NO, 0x04, 0},
    {"Access Policy        : ", ci::LdOps, YES_NO, 0x08, 0},
    {"Disk Cache Policy    : ", ci::LdOps, YES_NO, 0x10, 0},
    {"Reconstruction       : ", ci::LdOps, YES_NO, 0x20, 0},
    {"Deny Locate          : ", ci::LdOps, YES_NO, 0x40, 0},
    {"Deny CC              : ", ci::LdOps, YES_NO, 0x80, 0},
    {"Allow Ctrl Encryption: ", ci::LdOps2, YES_NO, 0x01, 0},
    {"Enable LDBBM         : ", ci::LdOps2, YES_NO, 0x02, 0},
    {"Support Breakmirror  : ", ci::LdOps2, YES_NO, 0x40, 0},
    {"Power Savings        : ", ci::LdOps2, YES_NO, 0x10, 0},
    // clang-format on
};

// Mixes capability bits from 0x5EC and ci::PdOps2 with property flags in cp::Flags0 and
// cp::Flags1, all within info_.
const Line kPdOperations[] = {
    {"Force Online                            : ", 0x5EC, YES_NO, 0x01, 0},
    {"Force Offline                           : ", 0x5EC, YES_NO, 0x02, 0},
    {"Force Rebuild                           : ", 0x5EC, YES_NO, 0x04, 0},
    {"Deny Force Failed                       : ", 0x5EC, YES_NO, 0x08, 0},
    {"Deny Force Good/Bad                     : ", 0x5EC, YES_NO, 0x10, 0},
    {"Deny Missing Replace                    : ", 0x5EC, YES_NO, 0x20, 0},
    {"Deny Clear                              : ", 0x5EC, YES_NO, 0x40, 0},
    {"Deny Locate                             : ", 0x5EC, YES_NO, 0x80, 0},
    {"Support Temperature                     : ", ci::PdOps2, YES_NO, 0x08, 0},
    {"NCQ                                     : ", ci::PdOps2, YES_NO, 0x40, 0},
    {"Disable Copyback                        : ", cp::Flags0, YES_NO, 0x01, 0},
    {"Enable JBOD                             : ", cp::Flags1, YES_NO, 0x20, 0},
    {"Enable Copyback on SMART                : ", cp::Flags0, YES_NO, 0x02, 0},
    {"Enable Copyback to SSD on SMART Error   : ", cp::Flags0, YES_NO, 0x20, 0},
    {"Enable SSD Patrol Read                  : ", cp::Flags0, YES_NO, 0x40, 0},
    {"PR Correct Unconfigured Areas           : ", cp::Flags0, YES_NO, 0x04, 0},
};
// Only when the controller can spin drives down.
const Line kPdSpinDown[] = {
    {"Enable Spin Down of UnConfigured Drives : ", cp::Flags0, YES_NO, 0x80, 0},
    {"Disable Spin Down of hot spares         : ", cp::Flags1, YES_NO, 0x10, 0},
    {"Spin Down time                          : ", ci::Properties + 0x26, NUMBER16, 0, 0},
    {"T10 Power State                         : ", ci::PdOps2, YES_NO, 0x04, 0},
};

// Two 16-bit counters at 0x5D4 and 0x5D6.
const Line kErrorCounters[] = {
    {"Memory Correctable Errors   : ", 0x5D4, NUMBER16, 0, 0},
    {"Memory Uncorrectable Errors : ", 0x5D6, NUMBER16, 0, 0},
};
// A mask of 0xFF makes any non-zero byte read Yes.
const Line kClusterInformation[] = {
    {"Cluster Permitted     : ", 0x5D8, YES_NO, 0xFF, 0},
    {"Cluster Active        : ", 0x5D9, YES_NO, 0xFF, 0},
};

// Offsets into defaults_, not info_. Rows are listed in report order, not offset order: 0x1E is
// printed between 0x08 and 0x09.
const Line kDefaultsHead[] = {
    {"Phy Polarity                     : ", 0x08, NUMBER8, 0, 0},
    {"Phy PolaritySplit                : ", 0x1E, NUMBER8, 0, 0},
    {"Background Rate                  : ", 0x09, NUMBER8, 0, 0},
};
// CHOICE rows map the whole byte. Every other row treats any non-zero byte as set.
const Line kDefaultsPolicies[] = {
    {"Write Policy                     : ", 0x0C, CHOICE, 0, kWritePolicy},
    {"Read Policy                      : ", 0x0D, CHOICE, 0, kReadPolicy},
    {"Cache When BBU Bad               : ", 0x0E, ENABLED, 0xFF, 0},
    {"Cached IO                        : ", 0x0F, YES_NO, 0xFF, 0},
    {"SMART Mode                       : ", 0x10, CHOICE, 0, kSmartMode},
    {"Alarm Disable                    : ", 0x11, NO_YES, 0xFF, 0},
    {"Coercion Mode                    : ", 0x12, CHOICE, 0, kDefaultCoercion},
    {"ZCR Config                       : ", 0x13, CHOICE, 0, kZcrConfig},
    {"Dirty LED Shows Drive Activity   : ", 0x14, YES_NO, 0xFF, 0},
    {"BIOS Continue on Error           : ", 0x15, NUMBER8, 0, 0},
    {"Spin Down Mode                   : ", 0x16, CHOICE, 0, kSpinDownMode},
    {"Allowed Device Type              : ", 0x17, CHOICE, 0, kDeviceType},
    {"Allow Mix in Enclosure           : ", 0x18, YES_NO, 0xFF, 0},
    {"Allow HDD SAS/SATA Mix in VD     : ", 0x19, YES_NO, 0xFF, 0},
    {"Allow SSD SAS/SATA Mix in VD     : ", 0x2C, YES_NO, 0xFF, 0},
    {"Allow HDD/SSD Mix in VD          : ", 0x2D, YES_NO, 0xFF, 0},
    {"Allow SATA in Cluster            : ", 0x1A, YES_NO, 0xFF, 0},
    {"Max Chained Enclosures           : ", 0x1B, NUMBER8, 0, 0},
    {"Disable Ctrl-R                   : ", 0x1C, YES_NO, 0xFF, 0},
    {"Enable Tarn Vue                  : ", 0x1D, YES_NO, 0xFF, 0},
    {"Direct PD Mapping                : ", 0x1F, YES_NO, 0xFF, 0},
    {"BIOS Enumerate VDs               : ", 0x20, YES_NO, 0xFF, 0},
    {"Restore Hot Spare on Insertion   : ", 0x21, YES_NO, 0xFF, 0},
    {"Expose Enclosure Devices         : ", 0x22, YES_NO, 0xFF, 0},
    {"Maintain PD Fail History         : ", 0x23, YES_NO, 0xFF, 0},
    {"Disable Puncturing               : ", 0x24, YES_NO, 0xFF, 0},
    {"Zero Based Enclosure Enumeration : ", 0x25, YES_NO, 0xFF, 0},
    {"PreBoot CLI Enabled              : ", 0x26, NO_YES, 0xFF, 0},
    {"LED Show Drive Activity          : ", 0x28, YES_NO, 0xFF, 0},
};
// Again in report order: 0x36 is printed before 0x30.
const Line kDefaultsBoard[] = {
    {"Auto Detect BackPlane Enable     : ", 0x29, CHOICE, 0, kBackplane},
    {"Use FDE Only                     : ", 0x2A, YES_NO, 0xFF, 0},
    {"Enable Led Header                : ", 0x2B, YES_NO, 0xFF, 0},
    {"Delay during POST                : ", 0x2E, NUMBER8, 0, 0},
    {"EnableCrashDump                  : ", 0x2F, YES_NO, 0xFF, 0},
    {"Disable Online Controller Reset  : ", 0x36, YES_NO, 0xFF, 0},
    {"EnableLDBBM                      : ", 0x30, YES_NO, 0xFF, 0},
    {"Un-Certified Hard Disk Drives    : ", 0x31, CHOICE, 0, kUncertified},
    {"Treat Single span R1E as R10     : ", 0x32, YES_NO, 0xFF, 0},
    {"Max LD per array                 : ", 0x33, CHOICE, 0, kMaxLdPerArray},
};
// The spin-down time is 16 bits at 0x38, which also covers byte 0x39.
const Line kDefaultsSpinDown[] = {
    {"Default spin down time in minutes: ", 0x38, NUMBER16, 0, 0},
    {"Enable JBOD                      : ", 0x3F, YES_NO, 0xFF, 0},
};
// Only in blocks longer than the first 64 bytes of settings.
const Line kDefaultsExtended[] = {
    {"TTY Log In Flash                 : ", def::Flags40, YES_NO, 0x01, 0},
    {"Auto Enhanced Import             : ", def::Flags40, YES_NO, 0x02, 0},
    {"BreakMirror RAID Support         : ", def::Flags40, YES_NO, 0x0C, 0},
    {"Disable Join Mirror              : ", def::Flags40, YES_NO, 0x10, 0},
    {"Enable Shield State              : ", def::Flags40, YES_NO, 0x80, 0},
};

// The index is the bit number: entry 0 names bit 0 of the power-saving byte. Seven names cover
// bits 0 to 6, and bit 7 has none.
const char* const kPowerSavingBits[] = {
    "Don't spin down unconfigured drives",
    "Don't spin down Hot spares",
    "Don't Auto spin down Configured Drives",
    "Power settings apply to all drives - individual PD/LD power settings cannot be set",
    "Max power savings option is  not allowed for LDs. Only T10 power conditions are to be used.",
    "Cached writes are not used for spun down VDs",
    "Can schedule disable power savings at controller level",
};

} // namespace

// ---- The processor -------------------------------------------------------------------------

AdpAllInfoCp::AdpAllInfoCp()
    : clusterDisable_(0), sasDisable_(0), fruStatus_(0), postDelay_(kDefaultPostDelay), mfgStatus_(0),
      variablesStatus_(0), oemSwitchesStatus_(0), timeStatus_(0) {
    // Every record starts zeroed, so a value printed from a record never filled reads as zero
    // rather than as leftover memory.
    memset(info_, 0, sizeof info_);
    memset(defaults_, 0, sizeof defaults_);
    memset(time_, 0, sizeof time_);
    memset(mfg_, 0, sizeof mfg_);
    memset(fru_, 0, sizeof fru_);
    memset(variables_, 0, sizeof variables_);
    memset(bios_, 0, sizeof bios_);
}

// Delegates the key check and construction to the shared factory template.
CommandProcessor* AdpAllInfoCp::create(unsigned short key) { return createForAcceptedKey<AdpAllInfoCp>(key); }

// A single command token; the count passed must match the array's length.
ArrayList<unsigned short>* AdpAllInfoCp::commandIds() {
    static const uint16_t kCodes[] = {TOKEN_ADPALLINFO};
    return commandCodeList(kCodes, 1);
}

// Refuses anything but an AdpAllInfoParsedObject with a controller. It then gathers every record
// before printing, so a required read that fails prints only failure lines and no partial report.
int AdpAllInfoCp::process(CpController* context, ParsedObject* command) {
    // The source and line the application log has always named for this entry.
    AppLog::logMessage("CpMgmt/CmdPro/AdAlInCp", 162, 3, 0, 0x300);
    // A null context gives a null controller, which takes the cast-failure path below.
    Controller* controller = context ? context->getController() : 0;
    // 255 is used only when there is no controller or controller id; it appears only in the
    // failure messages.
    uint8_t adapter = controller && controller->getControllerId() ? controller->getControllerId()->getNumber() : 255;
    // Returns -1 before any device read when the controller is missing or the command is of
    // another parsed type.
    if (!controller || !dynamic_cast<AdpAllInfoParsedObject*>(command)) {
        CtMessage::print(MSG_CAST_FAILED, adapter, "AdpAllInfoParsedObject *");
        return -1;
    }
    // A record that only feeds lines of the report and cannot be read shows its values as unknown,
    // and the report is printed whole otherwise; the run ends with the first failure all the same.
    WalkFailure failure;
    // gather returns false when the default settings, the BIOS record or the controller
    // information cannot be read. None of the report is printed then.
    if (!gather(controller, adapter, &failure))
        return failure.result();
    // Takes the settings length from the record itself. A zero byte becomes 64, which hides the
    // extended settings.
    int defaultsSize = u8At(defaults_, def::BlockSize);
    // The heading's adapter number comes from the command, not from the controller id looked up
    // above.
    printAll(command->getAdapter(), defaultsSize ? defaultsSize : kDefaultsSizeWhenZero);
    // Also reached after optional reads failed. The whole report has been printed, and the result
    // still carries what the WalkFailure recorded.
    return failure.result();
}

// Reads run in a fixed order. First come the optional manufacturing data, variables and OEM
// switches. Then come the required defaults, BIOS record and controller information, where any
// failure ends the gather. Last come the optional time and FRU reads. The per-record status fields
// set here are what the print methods test later.
bool AdpAllInfoCp::gather(Controller* controller, uint8_t adapter, WalkFailure* failure) {
    int status = 0;
    sendOwnCommand(controller, opcode::ManufacturingData, mfg_, &status);
    // A non-zero status makes printAll and printVersions show "Unknown" in place of the date,
    // revision and serial.
    mfgStatus_ = status;
    // A record that feeds only some lines leaves them unknown, under the failure's own line.
    if (status != 0) {
        CtMessage::print(MSG_OPERATION_FAILED, adapter, kOperationName);
        // Zeroes the record so nothing read before the failure is shown anywhere.
        memset(mfg_, 0, sizeof mfg_);
        failure->first(status);
    }

    // A list that could not be read is all zero and names no delay.
    memset(variables_, 0, sizeof variables_);
    sendOwnCommand(controller, opcode::Variables, variables_, &status);
    variablesStatus_ = status;
    if (status != 0) {
        CtMessage::print(MSG_OPERATION_FAILED, adapter, "get POST delay");
        failure->first(status);
    }
    // Parsed even when the read failed; printSettings shows the value only when variablesStatus_
    // is 0.
    postDelay_ = postDelayOf(variables_, sizeof variables_);

    uint8_t oemSwitches[kOemSwitchesSize];
    memset(oemSwitches, 0, sizeof oemSwitches);
    readModelRecord(controller, &Adapter::getOemSwitches, opcode::OemSwitches, oemSwitches, sizeof oemSwitches,
                    &status);
    oemSwitchesStatus_ = status;
    if (status != 0) {
        CtMessage::print(MSG_OPERATION_FAILED, adapter, "get OEM switches");
        failure->first(status);
    }
    // On failure the two fields take fallback values (cluster disable 1, SAS disable 0).
    // printDefaultSettings prints "Unknown" rather than either of them.
    clusterDisable_ = status == 0 ? oemSwitches[OEM_CLUSTER_DISABLE] : 1;
    sasDisable_ = status == 0 ? oemSwitches[OEM_SAS_DISABLE] : 0;

    // Default settings are required: a failure zeroes the record, names the failure and stops the
    // gather.
    sendOwnCommand(controller, opcode::DefaultSettingsRead, defaults_, &status);
    if (status != 0) {
        memset(defaults_, 0, sizeof defaults_);
        CtMessage::print(MSG_OPERATION_FAILED, adapter, kOperationName);
        failure->first(status);
        return false;
    }
    // The BIOS record is required too; its error-handling byte is printed in the settings section.
    sendOwnCommand(controller, opcode::BiosRead, bios_, &status);
    if (status != 0) {
        // Nothing of the report is printed: the failure is at least named.
        CtMessage::print(MSG_OPERATION_FAILED, adapter, kOperationName);
        failure->first(status);
        return false;
    }
    // Reads the controller information through the adapter model's getter. Nearly every section
    // prints from this record, so its failure stops the gather.
    readModelRecord(controller, &Adapter::getControllerInfoRecord, opcode::ControllerInfo, info_, sizeof info_,
                    &status);
    if (status != 0) {
        memset(info_, 0, sizeof info_);
        CtMessage::print(MSG_OPERATION_FAILED, adapter, kOperationName);
        failure->first(status);
        return false;
    }

    // A time that could not be read shows as unknown.
    memset(time_, 0, sizeof time_);
    sendOwnCommand(controller, opcode::TimeRead, time_, &status);
    timeStatus_ = status;
    if (status != 0) {
        memset(time_, 0, sizeof time_);
        CtMessage::print(MSG_OPERATION_FAILED, adapter, "get controller time");
        failure->first(status);
    }
    // The FRU area is optional: one that cannot be read is shown as not there, no failure.
    sendOwnCommand(controller, opcode::BatteryFru, fru_, &fruStatus_);
    return true;
}

// Scans strings separated by zero bytes, starting at byte 4, until an empty string or the end of
// the buffer. The first entry containing "delaySOD" anywhere decides the result. For example,
// "delaySOD=5" gives 5; such an entry without '=' gives kDefaultPostDelay; and "delaySOD=x" gives
// 0 from atoi.
int AdpAllInfoCp::postDelayOf(const uint8_t* variables, size_t size) {
    static const char kName[] = "delaySOD";
    const size_t kFirstString = 4;
    size_t pos = kFirstString;
    while (pos < size && variables[pos] != 0) {
        const char* s = reinterpret_cast<const char*>(variables + pos);
        const void* nul = memchr(s, 0, size - pos);
        // Without a terminator before the end, the entry runs to the end of the buffer.
        size_t len = nul ? static_cast<const char*>(nul) - s : size - pos;
        // A bounded copy: the last string of a full buffer need not be terminated.
        char entry[1024];
        // Entries longer than 1023 bytes are cut before the name search, so a name past that point
        // is not found.
        size_t n = len < sizeof entry - 1 ? len : sizeof entry - 1;
        memcpy(entry, s, n);
        entry[n] = 0;
        const char* name = strstr(entry, kName);
        if (name) {
            const char* eq = strchr(name, '=');
            // atoi stops at the next '=' by itself: it is not a digit.
            return eq ? atoi(eq + 1) : kDefaultPostDelay;
        }
        // Skips the entry and its terminator. After an unterminated last entry, pos passes size
        // and the loop ends.
        pos += len + 1;
    }
    return kDefaultPostDelay;
}

// Both bytes are checked against each kLevelNames row in table order. For example, levels 0x03
// with layout 0x02 gives "RAID0, RAID1": RAID00 is skipped because layout bit 1 is set. With both
// bytes zero, the result is "RAID00", since that row names a clear bit; "NONE" appears only when
// no row matches.
string AdpAllInfoCp::raidLevelText(uint8_t levels, uint8_t layout) {
    string out;
    const uint8_t bytes[2] = {levels, layout};
    for (size_t i = 0; i < sizeof kLevelNames / sizeof kLevelNames[0]; ++i) {
        const LevelName& n = kLevelNames[i];
        bool set = (bytes[n.byte] >> n.bit) & 1;
        // Skips the row when the bit's state equals whenClear, that is, when the bit is clear for
        // an ordinary row or set for a whenClear row.
        if (set == n.whenClear)
            continue;
        out += string(out.length() == 0 ? n.first : n.later);
    }
    return out.length() == 0 ? string("NONE") : out;
}

// Prints every section in a fixed order. It is reached only when the defaults, BIOS and controller
// information were read, so those are printed without status checks. The optional records are
// checked against their stored statuses.
void AdpAllInfoCp::printAll(uint8_t adapter, int defaultsSize) {
    CtMessage::print(MSG_ADAPTER_HEADING, adapter);
    CtMessage::print(MSG_REPORT_RULE);

    sectionHeader(MSG_VERSIONS, 0);
    printVersions();
    newline();

    sectionHeader(MSG_MFG_DATA, 0);
    if (mfgStatus_ == 0) {
        printPackedDate(MSG_MFG_DATE, u16At(mfg_, mfg::Date));
        printPackedDate(MSG_REWORK_DATE, u16At(mfg_, mfg::ReworkDate));
        CtMessage::print(MSG_REVISION, reinterpret_cast<const char*>(mfg_ + mfg::Revision));
    } else {
        text("Mfg. Date       : Unknown\nRework Date     : Unknown\n");
        CtMessage::print(MSG_REVISION, kUnknown);
    }
    // The FRU area is optional: one that could not be read has nothing to show.
    const bool fruShown = fruStatus_ == 0 && fru_[0] != 0;
    CtMessage::print(MSG_BATTERY_FRU, fruShown ? reinterpret_cast<const char*>(fru_) : "N/A");
    newline();

    printImages();

    sectionHeader(MSG_PCI_INFO, 0);
    printPciInfo();
    newline();

    sectionHeader(MSG_HW_CONFIGURATION, 0);
    printHwConfiguration();
    newline();

    sectionHeader(MSG_SETTINGS, 0);
    printSettings();

    sectionHeader(MSG_CAPABILITIES, 0);
    printCapabilities();
    newline();

    // The status section consists of the ECC bucket count alone.
    sectionHeader(MSG_STATUS, 0);
    CtMessage::print(MSG_ECC_COUNT, u16At(info_, ci::EccBucketCount));

    // Sections with a literal title pass 0 as the catalog id.
    sectionHeader(0, "Limitations\n");
    printLimitations();
    newline();

    sectionHeader(0, "Device Present\n");
    printLines(info_, kDevicePresent);
    newline();

    sectionHeader(0, "Supported Adapter Operations\n");
    printAdapterOperations();
    newline();

    sectionHeader(0, "Supported VD Operations\n");
    printLines(info_, kVdOperations);
    newline();

    sectionHeader(0, "Supported PD Operations\n");
    printPdOperations();

    sectionHeader(0, "Error Counters\n");
    printLines(info_, kErrorCounters);
    newline();

    sectionHeader(0, "Cluster Information\n");
    printLines(info_, kClusterInformation);
    newline();

    sectionHeader(0, "Default Settings\n");
    printDefaultSettings(defaultsSize);
}

void AdpAllInfoCp::printVersions() {
    // The product and package texts come from info_ as C strings. The serial number falls back to
    // "Unknown" when the manufacturing read failed.
    CtMessage::print(MSG_PRODUCT, reinterpret_cast<const char*>(info_ + ci::ProductName),
                     mfgStatus_ == 0 ? reinterpret_cast<const char*>(mfg_ + mfg::Serial) : kUnknown);
    CtMessage::print(MSG_PACKAGE, reinterpret_cast<const char*>(info_ + ci::PackageBuild));
}

void AdpAllInfoCp::printImages() {
    // 64 bytes: the rest of the 72-byte entry after the 8-byte name.
    const size_t kVersionWidth = ci::kImageEntrySize - ci::kImageVersionOffset;
    sectionHeader(0, "Image Versions in Flash:\n");
    uint32_t count = u32At(info_, ci::ImageCount);
    // Bounded by both the record's count and the eight entries the block holds.
    for (uint32_t i = 0; i < count && i < ci::kImageEntries; ++i) {
        size_t entry = ci::Images + i * ci::kImageEntrySize;
        const char* name = reinterpret_cast<const char*>(info_ + entry);
        for (size_t k = 0; k < sizeof kImageLines / sizeof kImageLines[0]; ++k) {
            if (strncmp(name, kImageLines[k].name, kImageLines[k].compared) != 0)
                continue;
            char line[160];
            // Each format ends in its own newline. Even so, the version is cut to 64 bytes by
            // fixedText before formatting, so a full field does not run into the next entry.
            snprintf(line, sizeof line, kImageLines[k].format,
                     fixedText(info_, entry + ci::kImageVersionOffset, kVersionWidth).c_str());
            text(line);
            break;
        }
    }
    newline();

    sectionHeader(0, "Pending Images in Flash\n");
    uint32_t pending = u32At(info_, ci::PendingCount);
    // "None" appears only for a count of zero. A count above eight still shows only eight names.
    if (pending == 0)
        text("None\n");
    // A name of the full eight characters has no terminator: it ends with its field, not in the
    // version text after it.
    for (uint32_t i = 0; i < pending && i < ci::kImageEntries; ++i)
        text(fixedText(info_, ci::PendingImages + i * ci::kImageEntrySize, ci::kImageNameWidth).c_str());
    newline();
}

void AdpAllInfoCp::printPciInfo() {
    CtMessage::print(MSG_PCI_IDS, u16At(info_, ci::ControllerId), u16At(info_, ci::VendorId),
                     u16At(info_, ci::DeviceId), u16At(info_, ci::SubVendorId), u16At(info_, ci::SubDeviceId));
    CtMessage::print(MSG_HOST_INTERFACE, firstBitName(u8At(info_, ci::HostInterface), kHostInterfaces));
    // Shown only when the first revision byte is non-zero. The revision's two bytes are printed as
    // characters, and the two newlines leave a blank line after it.
    if (u8At(info_, ci::ChipRevision) != 0) {
        text("ChipRevision    : ");
        CtMessage::print(MSG_CHAR, u8At(info_, ci::ChipRevision));
        CtMessage::print(MSG_CHAR, u8At(info_, ci::ChipRevision + 1));
        newline();
        newline();
    }
    text("Link Speed \t     : ");
    number(u8At(info_, ci::LinkSpeed));
    newline();

    uint8_t frontEnd = u8At(info_, ci::FrontEndCount);
    text("Number of Frontend Port: ");
    number(frontEnd);
    newline();
    if (frontEnd != 0) {
        text("Port  :  Address\n");
        // Prints at most eight addresses, even when the count byte is larger.
        for (unsigned i = 0; i < frontEnd && i < ci::kFrontEndPortsMax; ++i) {
            number(i);
            text("       ");
            CtMessage::print(MSG_HEX64, u64At(info_, ci::FrontEndPorts + 8 * i));
            newline();
        }
    }

    CtMessage::print(MSG_DEVICE_INTERFACE, firstBitName(u8At(info_, ci::DeviceInterface), kDeviceInterfaces));
    uint8_t backEnd = u8At(info_, ci::BackEndCount);
    text("Number of Backend Port: ");
    number(backEnd);
    newline();
    if (backEnd != 0) {
        text("Port  :  Address\n");
        for (unsigned i = 0; i < backEnd && i < ci::kBackEndPortsMax; ++i) {
            // Ports 0 to 7 come from BackEndPorts, and later ones from BackEndPorts8: port 9 is
            // read at 0x6A0 + 8 = 0x6A8.
            size_t off = i < 8 ? ci::BackEndPorts + 8 * i : ci::BackEndPorts8 + 8 * (i - 8);
            number(i);
            text("       ");
            CtMessage::print(MSG_HEX64, u64At(info_, off));
            newline();
        }
    }
}

void AdpAllInfoCp::printHwConfiguration() {
    // The SAS address is read from the default-settings record, not from the controller
    // information.
    CtMessage::print(MSG_SAS_ADDRESS, u64At(defaults_, def::SasAddress));
    uint8_t hw = u8At(info_, ci::HardwarePresent);
    uint8_t sensors = u8At(info_, ci::Sensors);
    // Ten presence texts (eight hardware bits and two sensor bits) and the memory size, in the
    // order MSG_HW_BLOCK lays them out.
    CtMessage::print(MSG_HW_BLOCK, presentAbsent(hw & 0x01), presentAbsent(hw & 0x02), presentAbsent(hw & 0x04),
                     presentAbsent(hw & 0x08), presentAbsent(hw & 0x10), presentAbsent(hw & 0x20),
                     static_cast<int>(u16At(info_, ci::MemorySize)), presentAbsent(hw & 0x40), presentAbsent(hw & 0x80),
                     presentAbsent(sensors & 0x04), presentAbsent(sensors & 0x08));
    // The expander firmware version is printed only when hardware bit 0x80 is set, cut to its
    // 12-byte field.
    if (hw & 0x80) {
        text("On board Expander FW version : ");
        text(fixedText(info_, ci::ExpanderFirmware, ci::kExpanderFirmwareWidth).c_str());
        newline();
    }
    // Each temperature line appears only when its sensor bit is set, the same bits shown as
    // present in the block above.
    if (sensors & 0x04) {
        text("ROC temperature : ");
        number(u8At(info_, ci::RocTemperature));
        text(" degree Celsius");
        newline();
    }
    if (sensors & 0x08) {
        text("Controller temperature : ");
        number(u8At(info_, ci::BoardTemperature));
        text(" degree Celcius");
        newline();
    }
}

void AdpAllInfoCp::printSettings() {
    // "Not Set" means the read succeeded but every byte was zero. A failed read shows "Unknown"
    // instead.
    bool timeSet = false;
    for (size_t i = 0; i < sizeof time_; ++i)
        timeSet |= time_[i] != 0;
    char now[64] = "Not Set";
    if (timeStatus_ != 0)
        snprintf(now, sizeof now, "%s", kUnknown);
    else if (timeSet)
        snprintf(now, sizeof now, "%d:%d:%d %d/%d, %d", time_[tm_::Hours], time_[tm_::Minutes], time_[tm_::Seconds],
                 time_[tm_::Month], time_[tm_::Day], u16At(time_, tm_::Year));
    CtMessage::print(MSG_CURRENT_TIME, now);

    CtMessage::print(MSG_RATES, u16At(info_, cp::PredictiveFailPoll), u16At(info_, cp::ThrottleCount),
                     u16At(info_, cp::ThrottleTimeout), u8At(info_, cp::RebuildRate), u8At(info_, cp::PatrolReadRate),
                     u8At(info_, cp::BgiRate), u8At(info_, cp::CcRate));
    // AutoRebuildDisabled and BatteryWarningDisabled are inverted, so a zero byte prints
    // "Enabled".
    CtMessage::print(MSG_SPINUP, u8At(info_, cp::ReconstructionRate), u8At(info_, cp::CacheFlushInterval),
                     u8At(info_, cp::SpinupCount), u8At(info_, cp::SpinupDelay),
                     choose(kPropertyCoercion, u8At(info_, cp::CoercionMode)),
                     enabledDisabled(u8At(info_, cp::ClusterEnabled)), enabledDisabled(u8At(info_, cp::AlarmEnabled)),
                     enabledDisabled(!u8At(info_, cp::AutoRebuildDisabled)),
                     enabledDisabled(!u8At(info_, cp::BatteryWarningDisabled)));
    CtMessage::print(
        MSG_ECC, u8At(info_, cp::EccBucketSize), u16At(info_, cp::EccBucketLeakRate),
        enabledDisabled(u8At(info_, cp::RestoreHotSpare)), enabledDisabled(u8At(info_, cp::ExposeEnclosures)),
        enabledDisabled(u8At(info_, cp::PdFailHistory)), enabledDisabled(!u8At(info_, cp::ReorderingDisabled)));
    CtMessage::print(MSG_BACKPLANE, choose(kBackplane, u8At(info_, cp::Backplane)));
    // Any non-zero byte prints "Disabled"; zero prints "Auto".
    CtMessage::print(MSG_LOAD_BALANCE, u8At(info_, cp::LoadBalance) ? "Disabled" : "Auto");
    CtMessage::print(MSG_SECURITY, yesNo(bitSet(info_, cp::Flags0, 3)), yesNo(bitSet(info_, ci::StatusBits, 1)),
                     yesNo(bitSet(info_, ci::StatusBits, 2)), yesNo(bitSet(info_, ci::StatusBits, 3)));

    // 1 or 5 gives Automatic, 2 gives Maximum with caching, and 0xFF gives None. 6 depends on bit
    // 5 of LdOps2. Every other value, 0, 3 and 4 included, stays "Controller Defined".
    uint8_t policy = u8At(info_, cp::PowerSavePolicy);
    const char* policyText = "Controller Defined";
    if (policy == 1 || policy == 5)
        policyText = "Automatic";
    else if (policy == 2)
        policyText = "Maximum with caching";
    else if (policy == 6)
        policyText = bitSet(info_, ci::LdOps2, 5) ? "Maximum without caching" : "Maximum";
    else if (policy == 0xFF)
        policyText = "None";
    text("Default LD PowerSave Policy      : ");
    text(policyText);
    newline();

    text("Maximum number of direct attached drives to spin up in 1 min : ");
    number(u8At(info_, ci::MaxSpinupPerMinute));
    newline();
    text("Auto Enhanced Import             : ");
    text(yesNo(bitSet(info_, cp::Flags1, 0)));
    newline();
    CtMessage::print(MSG_OFFLINE_CACHE, yesNo(bitSet(info_, ci::StatusBits, 5)));
    CtMessage::print(MSG_BOOT_PRESERVED, yesNo(bitSet(info_, cp::Flags1, 3)));
    CtMessage::print(MSG_ONLINE_RESET, yesNo(bitSet(info_, cp::Flags1, 2)));
    CtMessage::print(MSG_DISK_LOCATE, yesNo(bitSet(info_, cp::Flags1, 7)));
    text("POST delay\t\t\t : ");
    // The delay is shown only when the variables list was read, even though postDelay_ always
    // holds a value.
    if (variablesStatus_ == 0) {
        number(postDelay_);
        text("seconds");
    } else {
        text(kUnknown);
    }
    newline();
    text("BIOS Error Handling          \t : ");
    // A byte above 3 leaves the value empty after the label.
    text(choose(kBiosErrorHandling, u8At(bios_, bios::ErrorHandling)));
    newline();
    text("Current Boot Mode \t\t  :");
    text(bitSet(info_, ci::StatusBits2, 2) ? "Safe Mode" : "Normal");
    newline();
}

void AdpAllInfoCp::printCapabilities() {
    string levels = raidLevelText(u8At(info_, ci::RaidLevels), u8At(info_, ci::RaidLayout));
    uint8_t mix = u8At(info_, ci::DriveMix);
    // Only the low two bits decide: 3 gives "SAS, SATA", 1 gives SAS, 2 gives SATA, and 0 gives
    // NONE.
    const char* drives = (mix & 0x03) == 0x03 ? "SAS, SATA" : (mix & 0x01) ? "SAS" : (mix & 0x02) ? "SATA" : "NONE";
    CtMessage::print(MSG_RAID_LEVELS, levels.c_str(), drives);

    string mixing;
    for (size_t i = 0; i < sizeof kMixNames / sizeof kMixNames[0]; ++i)
        if ((mix >> kMixNames[i].bit) & 1)
            mixing += string(kMixNames[i].text);
    text("Allowed Mixing:\n");
    // "NONE" appears only when none of the five mix bits is set.
    text(mixing.length() ? mixing.c_str() : "NONE");
    newline();
}

void AdpAllInfoCp::printLimitations() {
    printLines(info_, kLimitations);
    text("Max Data Transfer Size   : ");
    // The 32-bit size is passed as an int, so values above INT_MAX do not print as their unsigned
    // number.
    CtMessage::print(MSG_NUMBER, static_cast<int>(u32At(info_, 0x5BC)));
    text("sectors ");
    newline();
    printLines(info_, kLimitations2);
    text("Min Strip Size           : ");
    // 0x5E8 holds the minimum strip code and 0x5E9 the maximum, both through printStripCode's 0
    // and over-64 rules.
    printStripCode(u8At(info_, 0x5E8));
    newline();
    text("Max Strip Size           : ");
    printStripCode(u8At(info_, 0x5E9));
    newline();
    uint16_t maxSsc = u16At(info_, ci::MaxSscSize);
    uint16_t currentSsc = u16At(info_, ci::CurrentSscSize);
    text("Max Configurable VeltaMore Size: ");
    number(maxSsc);
    text("GB");
    newline();
    text("Current Size of VeltaMore      : ");
    // The current size is shown capped at the maximum: a current 300 against a maximum 256 prints
    // 256.
    number(currentSsc < maxSsc ? currentSsc : maxSsc);
    text("GB");
    newline();
    text("Current Size of FW Cache       : ");
    number(u16At(info_, 0x7A2));
    text("MB");
    newline();
}

void AdpAllInfoCp::printAdapterOperations() {
    printLines(info_, kAdapterOperations);
    // The three LD protection-type lines appear only when bit 0 of ExtendedCaps is set, the same
    // bit as the "Support PI" row above.
    if (bitSet(info_, ci::ExtendedCaps, 0))
        printLines(info_, kLdPiTypes);
    printLines(info_, kAdapterOperations2);
    // The online-update line appears only when its bit is set; there is never a "No" line for it.
    if (bitSet(info_, ci::ExtendedCaps2, 0)) {
        text("Support Online FW Update\t: ");
        text("Yes");
        newline();
    }
}

void AdpAllInfoCp::printPdOperations() {
    printLines(info_, kPdOperations);
    // The spin-down rows appear only when bit 0 of ci::PdOps2 is set.
    if (bitSet(info_, ci::PdOps2, 0))
        printLines(info_, kPdSpinDown);
}

void AdpAllInfoCp::printDefaultSettings(int defaultsSize) {
    printLines(defaults_, kDefaultsHead);
    text("Strip Size                       : ");
    uint8_t strip = u8At(defaults_, def::StripSize);
    // Uses the same code rules as printStripCode, but formats the size itself: code 3 prints
    // "4kB".
    if (strip == 0) {
        text("512Bytes");
    } else if (strip > kLargestStripCode) {
        text("N/A");
    } else {
        char size[32];
        snprintf(size, sizeof size, "%llukB", stripSizeKb(strip));
        text(size);
    }
    newline();
    text("Flush Time                       : ");
    number(u8At(defaults_, def::FlushTime));
    text("seconds\n");
    printLines(defaults_, kDefaultsPolicies);

    text("Cluster Disable                  : ");
    // Both OEM switch lines show "Unknown" when the switch read failed, whatever fallback gather
    // stored.
    text(oemSwitchesStatus_ == 0 ? yesNo(clusterDisable_) : kUnknown);
    newline();
    text("SAS Disable                      : ");
    text(oemSwitchesStatus_ == 0 ? yesNo(sasDisable_) : kUnknown);
    newline();

    printLines(defaults_, kDefaultsBoard);

    uint8_t powerSaving = u8At(defaults_, def::PowerSaving);
    text("Power Saving option              : ");
    // 0 and 0xFF have their own texts. Any other value names each set bit from 0 to 6 on its own
    // line: 0x05 names bits 0 and 2.
    if (powerSaving == 0) {
        text("All power saving options are enabled");
        newline();
    } else if (powerSaving == 0xFF) {
        text("All power saving options are disabled");
        newline();
    } else {
        bool named = false;
        for (unsigned bit = 0; bit < sizeof kPowerSavingBits / sizeof kPowerSavingBits[0]; ++bit) {
            if ((powerSaving >> bit) & 1) {
                text(kPowerSavingBits[bit]);
                newline();
                named = true;
            }
        }
        // A bit without a name (bit 7) leaves the label alone on its line; the next setting
        // must not run on after it.
        if (!named)
            newline();
    }
    printLines(defaults_, kDefaultsSpinDown);
    // The extended rows need a length above 64: a BlockSize byte of 0 becomes 64 and hides them,
    // while 72 shows them.
    if (defaultsSize > kDefaultsSizeWhenZero)
        printLines(defaults_, kDefaultsExtended);

    text("Time taken to detect CME         : ");
    uint8_t cme = u8At(defaults_, def::CmeDetect);
    // A zero byte shows the 60-second text; any other byte prints its own value, so 30 shows
    // "30s".
    char seconds[16] = "60s";
    if (cme != 0)
        snprintf(seconds, sizeof seconds, "%ds", cme);
    text(seconds);
    newline();
}
