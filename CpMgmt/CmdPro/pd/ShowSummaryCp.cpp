// -ShowSummary: a one-page summary of one controller (System, Hardware, Storage), on the screen
// or, with -f, in a file. Everything but the controller information is read anew from the
// firmware; nothing is changed.
#include "controller/Opcodes.h"
#include "raid/adapter/Adapter.h"
#include "CpMgmt/CmdPro/common/CpKeys.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "CpMgmt/CmdPro/help/HelpText.h"
#include "CpMgmt/CommandProcessor.h"
#include "CpMgmt/CpController.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/pd/PdStates.h"
#include "raid/manager/RaidManager.h"
#include "raid/manager/TgoData.h"
#include "CpMgmt/CmdPro/common/LdReportSupport.h"
#include "controller/Controller.h"
#include "controller/DpParams.h"
#include "controller/LeBytes.h"
#include "core/CtMessage.h"
#include "core/FileIO.h"
#include "CpMgmt/CmdPro/common/ReportFile.h"
#include "CpMgmt/CmdPro/common/WalkFailure.h"
#include "core/MessageCatalog.h"
#include "core/SizeFormat.h"
#include "frontend/ParsedObjectsAdapter.h"
#include "frontend/TokenCodes.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

// Status the BatteryStatus read returns when the controller has no battery. printReport treats it
// as absence rather than failure and leaves the BBU section out.
const uint8_t kNoBattery = 0x22;

// Controller information.
enum : uint32_t {
    // Byte offsets and widths within the controller-information record that getControllerInfo
    // returns. Each width bounds fieldText, so a field with no terminator stops at its width.
    CiProductName = 1344,
    CiProductNameWidth = 80,
    CiMemoryErrors = 1494,
    CiPackageVersion = 1600,
    CiPackageVersionWidth = 96
};
// Battery status and design information.
const uint32_t kBatteryRecordSize = 64;
// Offsets within the 64-byte battery records. Type, subtype and status bits come from the status
// record; the device name comes from the design record.
enum : uint32_t { BsType = 0, BsSubType = 1, BsStatus = 8, BdDeviceName = 26, BdDeviceNameWidth = 8 };
const uint32_t kDefaultSettingsSize = 72;
// Drive list and drive record.
const uint32_t kDriveListHeader = 32, kDriveListEntries = 8, kDriveListEntrySize = 24, kDriveRecordSize = 512;
// No controller addresses more drives than its 16-bit device ids name.
const uint32_t kMaxListedDrives = 0xFFFF;
// Offsets within one drive-list entry. The entries follow the list start in steps of
// kDriveListEntrySize.
enum : uint32_t { DlDeviceId = 0, DlEnclosureId = 2, DlSlot = 5 };
// Offsets within the per-drive record that PdInfo fills. Vendor and product lie inside the inquiry
// bytes that start at PdInquiry, so PdVendor is byte 12 and PdProduct is byte 20.
enum : uint32_t {
    PdInquiry = 4,
    PdVendor = PdInquiry + 8,
    PdVendorWidth = 8,
    PdProduct = PdInquiry + 16,
    PdProductWidth = 16,
    PdState = 184,
    PdFlags = 188,
    PdInterface = 189,
    PdConnectorIndex = 194,
    PdCoercedSize = 248,
    PdEnclosureId = 256,
    PdSlot = 259,
    PdPowerState = 358,
    PdSecurity = 368,
    PdMediaType = 370
};
// Enclosure list.
const uint32_t kEnclosureListSize = 4616, kEnclosureEntries = 8, kEnclosureEntrySize = 144, kMaxEnclosures = 32;
// Offsets within one enclosure-list entry. A nonzero status byte shows the enclosure as faulty and
// makes the controller need attention.
enum : uint32_t { EnDeviceId = 0, EnStatus = 9, EnType = 10 };
// Logical-drive list and record.
const uint32_t kLdListSize = 1032, kLdEntries = 8, kLdEntrySize = 16, kLdRecordSize = 384;
// Offsets within one logical-drive list entry. printReport's attention check counts only state 3
// as healthy.
enum : uint32_t { LlTargetId = 0, LlState = 4 };
// Offsets within the logical-drive record that LdInfo fills for one target.
enum : uint32_t {
    LdTargetId = 0,
    LdName = 4,
    LdNameWidth = 28,
    LdPrimaryLevel = 32,
    LdSpanDepth = 37,
    LdState = 38,
    LdSnapshot = 45,
    LdVeltaMore = 47,
    LdSize = 256,
    LdOperations = 264
};
// Connector list.
const uint32_t kConnectorListSize = 168, kConnectorEntries = 8, kConnectorEntrySize = 20, kMaxConnectors = 8;
// Offsets within one connector-list entry, used for drives that are not in an enclosure.
enum : uint32_t { CoLocation = 0, CoName = 4, CoNameWidth = 16 };
const uint32_t kProgressSize = 32;

// Indexed by the battery type byte. printReport uses indices 0 to 4 directly and index 5 only with
// subtype 0; other types take their name from the design record.
const char* const kBatteryTypes[] = {"No Battery", "Varko", "BBU", "ZCR Legacy", "Orvel3", "Varko08"};

// Values 4 and up fall back to "Unknown" instead of indexing past the table.
const char* enclosureTypeName(uint8_t type) {
    static const char* const kTypes[] = {"Unknown", "SAFTE", "SES", "SGPIO"};
    return type < 4 ? kTypes[type] : "Unknown";
}

// Location 1 maps to an empty place, so it prints as "<>". Values 4 and up give "Unknown".
const char* connectorPlaceName(uint8_t location) {
    static const char* const kPlaces[] = {"Unknown", "", "Internal", "External"};
    return location < 4 ? kPlaces[location] : "Unknown";
}

// The 0x10 flag wins over every state value. For state 2, flag 0x04 picks global over dedicated
// spare. An unlisted value such as 3 gives "Unknown".
const char* driveStateName(uint16_t state, uint8_t flags) {
    if (flags & 0x10)
        return "Foreign";
    switch (state) {
        case 0: return "Unconfigured Good";
        case 1: return "Unconfigured Bad";
        case 2: return (flags & 0x04) ? "Global HotSpare" : "Dedicated HotSpare";
        case 16: return "Offline";
        case 17: return "Failed";
        case 20: return "Rebuild";
        case 24: return "Online";
        case 32: return "Copyback";
        case 64: return "System";
        default: return "Unknown";
    }
}

// Only states 0 to 2 have their own names; every other value, 3 included, is reported as
// "Optimal".
const char* ldStateName(uint8_t state) {
    static const char* const kStates[] = {"Offline", "Partially Degraded", "Degraded"};
    return state < 3 ? kStates[state] : "Optimal";
}

// A text field of a record, copied within its width: firmware need not terminate it.
std::string fieldText(const uint8_t* record, uint32_t offset, uint32_t width) {
    // strnlen stops at the first zero byte or at the width, so a full field with no terminator
    // yields exactly WIDTH characters.
    const char* start = reinterpret_cast<const char*>(record + offset);
    return std::string(start, strnlen(start, width));
}

// Inquiry bytes as they are shown: printable characters kept, others as blanks.
std::string inquiryText(const uint8_t* record, uint32_t offset, uint32_t width) {
    // The result is always WIDTH characters long. For example, a vendor field holding "ABC" and
    // then zeros gives "ABC" plus five blanks, which keeps the columns aligned.
    std::string text;
    for (uint32_t i = 0; i < width; ++i)
        text += isprint(record[offset + i]) ? static_cast<char>(record[offset + i]) : ' ';
    return text;
}

// Puts the argument at byte 0 of a zeroed mailbox, either as one byte (logical-drive targets) or
// as a little-endian 16-bit value (device ids). It then sends the command with the buffer and
// returns the controller's status, 0 on success.
int sendDcmd(CpController* context, uint32_t opcode, uint16_t argument, bool byteArgument, uint8_t* buffer,
             uint32_t length) {
    DcmdMailbox mailbox = {};
    if (byteArgument)
        mailbox.b[0] = static_cast<uint8_t>(argument);
    else
        putU16(mailbox.b, 0, argument);
    return context->getController()->sendDcmd(opcode, mailbox, buffer, length);
}

// Names the drive of the drive-list ENTRY whose record could not be read: the read's STATUS.
int driveUnreadable(uint8_t adapter, const uint8_t* entry, int status) {
    // Names the drive by the enclosure and slot of its list entry, since its own record gave
    // nothing. Returning STATUS lets callers pass the result straight to fail or to failure.first.
    CtMessage::print(MSG_DRIVE_UNREADABLE, adapter, formatEnclosureId(u16At(entry, DlEnclosureId)), entry[DlSlot]);
    return status;
}

// The buffer is zeroed first so a short answer leaves no stale bytes; the command is sent with
// argument 0.
int readRecord(CpController* context, uint32_t opcode, uint8_t* buffer, uint32_t length) {
    memset(buffer, 0, length);
    return sendDcmd(context, opcode, 0, false, buffer, length);
}

// Sizes arrive in blocks, and halving them gives kilobytes: 2048 blocks are formatted as 1024 KB.
std::string sizeText(uint64_t blocks) {
    char text[NUMBER_TEXT_LEN] = {};
    formatSizeKb(blocks / 2, text);
    return text;
}

// The first line of a small system file, at most WIDTH characters; empty when it cannot be read.
std::string readSystemText(const char* path, size_t width, bool firstLineOnly) {
    // At most WIDTH bytes are read, capped at 255, so the zeroed 256-byte buffer always keeps a
    // terminator.
    FileIO* io = FileIO::getInstance();
    FileHandle* file = io->open(path, "r");
    if (!file)
        return std::string();
    char buffer[256] = {};
    int got = io->read(buffer, 1, width < sizeof buffer - 1 ? width : sizeof buffer - 1, file);
    io->close(file);
    // A failed or empty read (got of 0 or less) gives an empty string.
    std::string text(buffer, got > 0 ? static_cast<size_t>(got) : 0);
    // Cuts the text at its first embedded zero byte, since the read may have placed one before the
    // last byte counted.
    text = text.substr(0, strnlen(text.c_str(), text.size()));
    if (firstLineOnly) {
        size_t end = text.find('\n');
        if (end != std::string::npos)
            text.erase(end);
    }
    return text;
}

} // namespace

// Handles the -ShowSummary command. process checks the parsed object, printSummary opens the
// optional output file, and printReport reads everything the header lines need before printing
// System, Hardware and Storage. file_ is set only inside printSummary and decides where put sends
// text; many lines differ between screen and file in blanks and line ends.
class ShowSummaryCp : public CommandProcessor {
public:
    ShowSummaryCp() : file_(nullptr) {}
    // Every form of this command counts as a report.
    bool isReport(const ParsedObject&) const override { return true; }
    int process(CpController* context, ParsedObject* command) override;

    // Accepts the single token TOKEN_SHOWSUMMARY.
    static CommandProcessor* create(unsigned short key) { return createForAcceptedKey<ShowSummaryCp>(key); }
    static ArrayList<unsigned short>* commandIds() {
        static const uint16_t kCodes[] = {TOKEN_SHOWSUMMARY};
        return commandCodeList(kCodes, 1);
    }

private:
    int printSummary(CpController* context, ShowSummaryPo* command);
    int printReport(CpController* context, uint8_t adapter);
    // The sections of the report that go on past an item they cannot read: the item is named and
    // its failure kept in FAILURE (the first one is the report's result).
    void printEnclosures(CpController* context, RaidManager* manager, const std::vector<uint8_t>& list, uint32_t count,
                         WalkFailure& failure);
    void printDrives(CpController* context, RaidManager* manager, const std::vector<uint8_t>& list, uint32_t count,
                     WalkFailure& failure);
    int printConnector(CpController* context, PhysicalDevice* drive, const uint8_t* record);
    void printLogicalDrives(CpController* context, Adapter* ctrl, const uint8_t* list, uint32_t count,
                            WalkFailure& failure);
    void readOsVersion();
    void readDriverVersion();

    // Report text: into the file when one is open, else to the screen.
    void put(const std::string& text) {
        if (file_)
            FileIO::getInstance()->printf(file_, "%s", text.c_str());
        else
            CtMessage::print(MSG_TEXT, text.c_str());
    }
    // Chooses between the screen layout and the file layout of the many lines that differ.
    bool onScreen() const { return file_ == nullptr; }

    // The output file open during one printSummary call; null otherwise.
    FileHandle* file_;
    // Built by readOsVersion and readDriverVersion just before the System section prints them.
    std::string osLine_;
    std::string driverLine_;
};

namespace {
CpRegistration<ShowSummaryCp> gShowSummaryCpRegistration;

// Names a run's report files: the first report of a run starts the file, later ones (other
// adapters of -aALL) are added to it, so no controller's report is lost.
std::vector<std::string>& startedFiles() {
    // A function-local static, so the list lasts for the whole process and is created on first
    // use.
    static std::vector<std::string> names;
    return names;
}
} // namespace

int ShowSummaryCp::process(CpController* context, ParsedObject* command) {
    // The adapter number is taken before the checks so the failure message can name it.
    uint8_t adapter = adapterNumberOf(context);
    ShowSummaryPo* summary = dynamic_cast<ShowSummaryPo*>(command);
    if (!summary || !context || !context->getController()) {
        CtMessage::print(MSG_CAST_FAILED, adapter, "ShowSummaryPo *");
        return -1;
    }
    return printSummary(context, summary);
}

void ShowSummaryCp::readOsVersion() {
    // Keeps only the text of /proc/version that comes before the first '('. The label is padded to
    // 20 columns, and snprintf truncates a longer result to the 200-byte line.
    std::string text = readSystemText("/proc/version", 255, false);
    size_t cut = text.find('(');
    if (cut != std::string::npos)
        text.erase(cut);
    char line[200] = {};
    snprintf(line, sizeof line, "%-20s%s\n", "\tOperating System:", text.c_str());
    osLine_ = line;
}

void ShowSummaryCp::readDriverVersion() {
    // Keeps only the first line of the driver's version file. An unreadable file gives the label
    // with an empty value.
    std::string text = readSystemText("/sys/bus/pci/drivers/norvraid_sas/version", 255, true);
    char line[100] = {};
    snprintf(line, sizeof line, "%s%s\n", "\tDriver Version: ", text.c_str());
    driverLine_ = line;
}

int ShowSummaryCp::printSummary(CpController* context, ShowSummaryPo* command) {
    // Reset on each call so output goes to the screen unless a file opens below.
    file_ = nullptr;
    if (command->fileGiven) {
        std::string name = command->getFileName().c_str();
        std::vector<std::string>& started = startedFiles();
        bool again = false;
        // A file named earlier in this run is appended to, and a new one is truncated. With
        // several adapters, each report therefore follows the one before it in the same file.
        for (const std::string& s : started)
            again = again || s == name;
        file_ = FileIO::getInstance()->open(name.c_str(), again ? "a" : "w");
        if (!file_) {
            CtMessage::print(MSG_FILE_UNWRITABLE, name.c_str());
            CtMessage::print(MSG_TEXT, "Failed to open the file\n");
            return -1;
        }
        // The name is recorded only after a successful open, so a failed open leaves a later
        // attempt to truncate the file.
        if (!again)
            started.push_back(name);
    }
    int result = printReport(context, adapterNumberOf(context));
    // file_ is cleared before the close so no later put writes to a closed handle.
    FileHandle* written = file_;
    file_ = nullptr;
    // A failed close makes the result -1 even when the report itself succeeded.
    if (written && !reportfile::closeWritten(written))
        return -1;
    return result;
}

int ShowSummaryCp::printReport(CpController* context, uint8_t adapter) {
    RaidManager* manager = nullptr;
    // Yields both the adapter and its RAID manager. A missing adapter ends the report before
    // anything is printed.
    Adapter* ctrl = adapterOf(context, adapter, &manager);
    if (!ctrl)
        return -1;
    Controller* controller = context->getController();

    // These reads never fail the report; an unreadable system file only leaves its value empty.
    readOsVersion();
    readDriverVersion();
    put("System\n");
    put(osLine_);
    put(driverLine_);
    char version[HelpText::kAppVersionTextLength + 8] = {};
    HelpText::copyAppVersionString(version);
    // Keeps the application version up to its first blank.
    char* blank = strchr(version, ' ');
    if (blank)
        *blank = '\0';
    put(std::string("\tCLI Version: ") + version + (onScreen() ? "\n" : "\n\n"));

    const uint8_t* info = nullptr;
    // Without controller information the report ends at once, returning -1 when the status was 0
    // but no record came.
    int status = controller->getControllerInfo(&info);
    if (status != 0 || !info) {
        CtMessage::print(MSG_OPERATION_FAILED, adapter, "AdpAll information");
        return status != 0 ? status : -1;
    }
    // A location the driver does not give is named, not shown as bus 0, device 0; the report goes
    // on and ends with that failure, the first, whatever fails after it. A failure whose code is
    // the report's own 1 has its refusal described.
    WalkFailure failure;
    // Each early return below goes through this, so a failure already kept (the PCI read) stays
    // the result.
    auto fail = [&failure](int status) {
        failure.first(status);
        return failure.describedResult();
    };
    uint8_t pci[kPciRecordSize] = {};
    // A failed PCI read does not stop the report; the product line just omits the bus and device.
    const int pciStatus = controller->sendDriverRequest(opcode::DriverPciLocation, pci, sizeof pci);
    if (pciStatus != 0) {
        CtMessage::print(MSG_OPERATION_FAILED, adapter, "get PCI location");
        failure.first(pciStatus);
    }
    uint8_t defaults[kDefaultSettingsSize];
    // The defaults give the SAS address; failing to read them ends the report.
    status = readRecord(context, opcode::DefaultSettingsRead, defaults, sizeof defaults);
    if (status != 0) {
        memset(defaults, 0, sizeof defaults);
        CtMessage::print(MSG_OPERATION_FAILED, adapter, "AdpAll information");
        return fail(status);
    }

    uint8_t battery[kBatteryRecordSize];
    status = readRecord(context, opcode::BatteryStatus, battery, sizeof battery);
    // kNoBattery is an expected answer. The battery record is then zeroed, so batteryBits is 0 and
    // the BBU section is skipped.
    bool hasBattery = status == 0;
    if (status != 0 && status != kNoBattery) {
        CtMessage::print(MSG_TEXT, "Failed to get BBU Information\n");
        return fail(status);
    }
    if (!hasBattery)
        memset(battery, 0, sizeof battery);

    // The drive list is read twice: first only the header, to learn the count at byte 4, then
    // again with room for that many entries.
    std::vector<uint8_t> drives(kDriveListHeader, 0);
    status = sendDcmd(context, opcode::PdList, 0, false, drives.data(), kDriveListHeader);
    if (status != 0) {
        CtMessage::print(MSG_OPERATION_FAILED, adapter, "get PD list");
        return fail(status);
    }
    uint32_t driveCount = u32At(drives.data(), 4);
    // The clamp bounds the buffer at 0xFFFF entries of 24 bytes each.
    if (driveCount > kMaxListedDrives)
        driveCount = kMaxListedDrives;
    drives.assign(kDriveListEntries + kDriveListEntrySize * driveCount, 0);
    status = sendDcmd(context, opcode::PdList, 0, false, drives.data(), static_cast<uint32_t>(drives.size()));
    if (status != 0) {
        CtMessage::print(MSG_OPERATION_FAILED, adapter, "get PD list");
        return fail(status);
    }
    // The second answer may list fewer drives than the first announced.
    if (u32At(drives.data(), 4) < driveCount)
        driveCount = u32At(drives.data(), 4);
    // Every listed drive's record is read here only to look for bad states. One unreadable drive
    // ends the whole report here, unlike in printDrives.
    bool drivesNeedAttention = false;
    uint8_t record[kDriveRecordSize];
    for (uint32_t i = 0; i < driveCount; ++i) {
        const uint8_t* entry = drives.data() + kDriveListEntries + kDriveListEntrySize * i;
        memset(record, 0, sizeof record);
        status = sendDcmd(context, opcode::PdInfo, u16At(entry, DlDeviceId), false, record, sizeof record);
        if (status != 0)
            return fail(driveUnreadable(adapter, entry, status));
        uint16_t state = u16At(record, PdState);
        drivesNeedAttention = drivesNeedAttention || state == pdstate::UnconfiguredBad || state == pdstate::Offline ||
                              state == pdstate::Failed;
    }

    // The connector count is asked for only when connector information is supported. A failure at
    // either step ends the report with -1.
    uint8_t connectorInfo = 0, connectors = 0;
    status = ctrl->isConnectorInfoSupported(&connectorInfo);
    if (status == 0 && connectorInfo)
        status = ctrl->getConnectorCount(&connectors);
    if (status != 0) {
        CtMessage::print(MSG_ADAPTER_UNREACHABLE, adapter);
        return fail(-1);
    }

    // Fixed-size enclosure list; the count at byte 0 is clamped to 32.
    std::vector<uint8_t> enclosures(kEnclosureListSize, 0);
    status = sendDcmd(context, opcode::EnclosureList, 0, false, enclosures.data(), kEnclosureListSize);
    if (status != 0) {
        CtMessage::print(MSG_NO_ENCLOSURE_LIST);
        return fail(status);
    }
    uint32_t enclosureCount = u32At(enclosures.data(), 0);
    if (enclosureCount > kMaxEnclosures)
        enclosureCount = kMaxEnclosures;
    bool enclosuresNeedAttention = false;
    // Any enclosure with a nonzero status byte sets the attention flag.
    for (uint32_t i = 0; i < enclosureCount; ++i)
        enclosuresNeedAttention = enclosuresNeedAttention ||
                                  enclosures[kEnclosureEntries + kEnclosureEntrySize * i + EnStatus] != 0;
    // The list as the other reports read it: one whose count passes the entries it holds is
    // refused, not walked.
    TgoData* lists = TgoData::getInstance(context->getController());
    // Comes from TgoData rather than a fresh firmware read; a missing instance or a missing list
    // fails the report.
    uint8_t* cached = nullptr;
    status = lists ? lists->getLdList(&cached) : -1;
    if (status != 0 || !cached) {
        CtMessage::print(ldreport::MSG_VD_LIST_FAILED);
        return fail(status != 0 ? status : -1);
    }
    uint8_t lds[kLdListSize];
    // The entries walked below come from this local copy of the cached list.
    memcpy(lds, cached, sizeof lds);
    const uint32_t ldCount = u32At(lds, 0);
    // Any logical drive whose list state is not 3 sets the attention flag.
    bool ldsNeedAttention = false;
    for (uint32_t i = 0; i < ldCount; ++i)
        ldsNeedAttention = ldsNeedAttention || lds[kLdEntries + kLdEntrySize * i + LlState] != 3;

    // Hardware: the controller.
    if (onScreen())
        put("\n");
    put("Hardware\n");
    put("        Controller\n");
    char line[320];
    // The bus and device are shown only when the PCI read succeeded.
    if (pciStatus == 0)
        snprintf(line, sizeof line, "                 ProductName       : %s(Bus %d, Dev %d)\n",
                 fieldText(info, CiProductName, CiProductNameWidth).c_str(), static_cast<int>(u32At(pci, kPciBus)),
                 u8At(pci, kPciDevice));
    else
        snprintf(line, sizeof line, "                 ProductName       : %s\n",
                 fieldText(info, CiProductName, CiProductNameWidth).c_str());
    put(line);
    snprintf(line, sizeof line, "                 SAS Address       : %llx\n",
             static_cast<unsigned long long>(u64At(defaults, 0)));
    put(line);
    put("                 FW Package Version: " + fieldText(info, CiPackageVersion, CiPackageVersionWidth) + "\n");
    // Zero when there is no battery, because the record was zeroed.
    uint32_t batteryBits = u32At(battery, BsStatus);
    // Any one of memory errors, battery bits or the three attention flags gives "Need Attention".
    bool attention = u16At(info, CiMemoryErrors) != 0 || batteryBits != 0 || enclosuresNeedAttention ||
                     ldsNeedAttention || drivesNeedAttention;
    put(std::string("                 Status            : ") + (attention ? "Need Attention" : "Optimal") +
        (onScreen() ? "" : "\n"));

    // The battery.
    if (hasBattery) {
        put(onScreen() ? "\n        BBU\n" : "        BBU\n");
        uint8_t type = battery[BsType];
        std::string name;
        // Example: type 2 gives "BBU", and type 5 with subtype 1 reads the design record. On
        // screen, a type above 5 with subtype 0 takes neither branch and prints an empty name.
        if (type < 5 || (type == 5 && battery[BsSubType] == 0)) {
            name = kBatteryTypes[type];
        } else if (!onScreen() || battery[BsSubType] != 0) {
            // The design record is read only for the device name it gives: one that cannot be read
            // is named, not shown as a blank name.
            uint8_t design[kBatteryRecordSize] = {};
            status = readRecord(context, opcode::BatteryDesign, design, sizeof design);
            if (status == 0) {
                name = fieldText(design, BdDeviceName, BdDeviceNameWidth);
            } else {
                name = "Unknown";
                CtMessage::print(MSG_OPERATION_FAILED, adapter, "get BBU design information");
                failure.first(status);
            }
        }
        put("                 BBU Type          : " + name + "\n");
        // The thirteen status bits, in order from bit 0.
        static const char* const kBits[] = {
            "Pack Missing",           "Voltage Low",           "Temperature High",     "Charge Active",
            "Discharge Active",       "Learn Cycle Requested", "Learn Cycle Active",   "Learn Cycle Failed",
            "Learn Cycle Timeout",    "i2c Errors Detected",   "Replace Battery pack", "Remaining Capacity is Low",
            "Periodic Learn Required"};
        const char* text = nullptr;
        if (batteryBits == 0)
            text = "Healthy";
        // Only the lowest set bit among the thirteen is named: bits 1 and 3 together give "Voltage
        // Low". If only bits above 12 are set, text stays null, which shows an empty status on
        // screen and no line in a file.
        for (uint32_t bit = 0; !text && bit < 13; ++bit)
            if (batteryBits & (1u << bit))
                text = kBits[bit];
        if (onScreen())
            put(std::string("                 Status            : ") + (text ? text : ""));
        else if (text)
            put(std::string("                 Status            : ") + text + "\n");
    }

    // These sections carry on past unreadable items. Their failures are added after any kept
    // above, and the first one kept is returned.
    printEnclosures(context, manager, enclosures, enclosureCount, failure);
    printDrives(context, manager, drives, driveCount, failure);
    printLogicalDrives(context, ctrl, lds, ldCount, failure);
    return failure.describedResult();
}

// Enclosures the RAID model holds as drives.
void ShowSummaryCp::printEnclosures(CpController* context, RaidManager* manager, const std::vector<uint8_t>& list,
                                    uint32_t count, WalkFailure& failure) {
    // The section header is printed only when the list has entries.
    if (count > 0)
        put("\n        Enclosure\n");
    uint8_t record[kDriveRecordSize];
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = list.data() + kEnclosureEntries + kEnclosureEntrySize * i;
        uint16_t id = u16At(entry, EnDeviceId);
        // An enclosure id that the RAID model does not hold as a drive is skipped without a
        // message.
        if (!manager->findPhysicalDeviceById(id))
            continue;
        memset(record, 0, sizeof record);
        int status = sendDcmd(context, opcode::PdInfo, id, false, record, sizeof record);
        if (status != 0) {
            CtMessage::print(MSG_ADAPTER_TEXT, adapterNumberOf(context),
                             "Failed to get Inquiry data of the Enclosure\n");
            failure.first(status);
            continue;
        }
        put("                 Product Id        : " + inquiryText(record, PdProduct, PdProductWidth) + "\n");
        put(std::string("                 Type              : ") + enclosureTypeName(entry[EnType]) + "\n");
        // "Faulty" on any nonzero status byte.
        put(std::string("                 Status            : ") + (entry[EnStatus] ? "Faulty" : "OK") + "\n\n");
    }
}

int ShowSummaryCp::printConnector(CpController* context, PhysicalDevice* drive, const uint8_t* record) {
    put("                Connector          : ");
    string* name = nullptr;
    // A drive in an enclosure takes its connector name, place and enclosure position from the
    // PhysicalDevice. Any other drive has its connector looked up by index in the connector list,
    // which is read anew for each drive.
    if (drive->isInEnclosure() == 1) {
        uint8_t location = 0, position = 0;
        if (drive->getConnectorName(&name) == 0 && name)
            put(name->c_str());
        // The returned name is deleted here; deleting a null pointer does nothing.
        delete name;
        drive->getConnectorLocation(&location);
        drive->getEnclosurePosition(&position);
        char text[48];
        if (onScreen())
            snprintf(text, sizeof text, "<%s><Encl Pos %d >", connectorPlaceName(location), position);
        else
            snprintf(text, sizeof text, "<%s><Encl Pos %d>", connectorPlaceName(location), position);
        put(text);
    } else {
        uint8_t list[kConnectorListSize];
        int status = readRecord(context, opcode::ConnectorList, list, sizeof list);
        if (status != 0) {
            CtMessage::print(MSG_OPERATION_FAILED, adapterNumberOf(context), "get connector list");
            // Returning here skips the slot line, so the "Connector" label is left without a line
            // end.
            return status;
        }
        uint8_t index = record[PdConnectorIndex];
        // An index the list has no entry for shows no connector.
        if (index < kMaxConnectors) {
            const uint8_t* entry = list + kConnectorEntries + kConnectorEntrySize * index;
            put(fieldText(entry, CoName, CoNameWidth) + "<" + connectorPlaceName(entry[CoLocation]) +
                (onScreen() ? ">" : "> "));
        }
    }
    char text[32];
    // The slot always closes the connector line.
    snprintf(text, sizeof text, onScreen() ? ": Slot %d \n" : ": Slot %d\n", record[PdSlot]);
    put(text);
    return 0;
}

void ShowSummaryCp::printDrives(CpController* context, RaidManager* manager, const std::vector<uint8_t>& list,
                                uint32_t count, WalkFailure& failure) {
    // With no drives the header is left out, but the screen line end below is still printed.
    if (count > 0)
        put(onScreen() ? "        PD " : "        PD \n");
    // This line end reaches the screen even when the report goes to a file.
    CtMessage::print(MSG_NEWLINE);
    uint8_t record[kDriveRecordSize];
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = list.data() + kDriveListEntries + kDriveListEntrySize * i;
        uint16_t id = u16At(entry, DlDeviceId);
        memset(record, 0, sizeof record);
        int status = sendDcmd(context, opcode::PdInfo, id, false, record, sizeof record);
        if (status != 0) {
            failure.first(driveUnreadable(adapterNumberOf(context), entry, status));
            continue;
        }
        // The firmware record supplies the printed fields; the model object supplies the connector
        // and the progress.
        PhysicalDevice* drive = manager->findPhysicalDeviceById(id);
        if (!drive) {
            CtMessage::print(MSG_FAILED_TO_GET, "PD object");
            failure.first(-1);
            continue;
        }
        // A drive whose record gives its own id as its enclosure is not listed among the drives.
        if (u16At(record, PdEnclosureId) == id)
            continue; // an enclosure's own device
        status = printConnector(context, drive, record);
        if (status != 0) {
            failure.first(status);
            continue;
        }
        put("                Vendor Id          : " + inquiryText(record, PdVendor, PdVendorWidth) + "\n");
        put("                Product Id         : " + inquiryText(record, PdProduct, PdProductWidth) + "\n");
        put(std::string("                State              : ") +
            driveStateName(u16At(record, PdState), record[PdFlags]) + "\n");
        static const char* const kInterfaces[] = {"Unknown,", "Parallel SCSI,", "SAS,", "SATA,", "FC,"};
        // The interface is taken from the high nibble, and values above 4 show as "Unknown,". For
        // example, SAS with security bit 1 and a nonzero media type gives "SAS,FDE,Solid State
        // Device".
        uint8_t interface = record[PdInterface] >> 4;
        put(std::string("                Disk Type          : ") + kInterfaces[interface <= 4 ? interface : 0] +
            ((record[PdSecurity] & 1) ? "FDE," : "") +
            (record[PdMediaType] != 0 ? "Solid State Device\n" : "Hard Disk Device\n"));
        put("                Capacity           : " + sizeText(u64At(record, PdCoercedSize)) + "\n");
        put(std::string("                Power State        : ") +
            (record[PdPowerState] == 0 ? "Active\n" : "Spun down\n"));
        // A drive whose progress cannot be read is not shown as one without an operation.
        uint8_t progress[kProgressSize] = {};
        status = drive->getProgress(progress);
        if (status != 0) {
            CtMessage::print(MSG_OPERATION_FAILED, adapterNumberOf(context), "to get progress on PD");
            failure.first(status);
        } else {
            // The bits are checked in table order and only the first match is printed: Rebuild,
            // then Clear, then Copyback, then Patrol Read. Patrol Read gets its own line end only
            // on screen; in a file the blank line below ends it.
            static const struct {
                uint8_t bit;
                const char* text;
            } kOperations[] = {{0x01, "Rebuild\n"}, {0x04, "Clear\n"}, {0x08, "Copyback\n"}, {0x02, "Patrol Read"}};
            for (const auto& op : kOperations) {
                if (progress[0] & op.bit) {
                    std::string text = op.text;
                    if (onScreen() && op.bit == 0x02)
                        text += "\n";
                    put("                Operation In Progress : " + text);
                    break;
                }
            }
        }
        put("\n");
    }
}

void ShowSummaryCp::printLogicalDrives(CpController* context, Adapter* ctrl, const uint8_t* list, uint32_t count,
                                       WalkFailure& failure) {
    if (count > 0) {
        put("Storage\n\n");
        put(onScreen() ? "       Virtual Drives" : "       Virtual Drives\n");
    }
    // This line end reaches the screen even when the report goes to a file.
    CtMessage::print(MSG_NEWLINE);
    // Without the answer no snapshot line is shown, and the failed read is named.
    uint8_t snapshots = 0;
    // Snapshot support is asked for only when there are logical drives.
    int status = count > 0 ? ctrl->isSnapshotSupported(&snapshots) : 0;
    if (status != 0) {
        CtMessage::print(MSG_ADAPTER_GET_FAILED, adapterNumberOf(context));
        failure.first(status);
        snapshots = 0;
    }
    uint8_t record[kLdRecordSize];
    for (uint32_t i = 0; i < count; ++i) {
        // The one-byte target id goes to LdInfo as a byte argument.
        uint8_t target = list[kLdEntries + kLdEntrySize * i + LlTargetId];
        memset(record, 0, sizeof record);
        status = sendDcmd(context, opcode::LdInfo, target, true, record, sizeof record);
        if (status != 0) {
            CtMessage::print(MSG_VD_UNREADABLE, adapterNumberOf(context), target);
            failure.first(status);
            continue;
        }
        std::string name = fieldText(record, LdName, LdNameWidth);
        char text[96];
        if (onScreen())
            snprintf(text, sizeof text, "                Virtual drive      : Target Id %d ,VD name ",
                     record[LdTargetId]);
        else
            snprintf(text, sizeof text, "                Virtual drive      : Target Id %d,VD name ",
                     record[LdTargetId]);
        put(text + name + "\n");
        put("                Size               : " + sizeText(u64At(record, LdSize)) + "\n");
        put(std::string("                State              : ") + ldStateName(record[LdState]) + "\n");
        uint32_t operations = u32At(record, LdOperations);
        // Only the low four bits are operations. On screen they are joined on one line; in a file
        // each gets its own line.
        if (operations & 0x0F) {
            static const char* const kOperations[] = {"Consistency Check", "Background Initialization",
                                                      "Initialization", "Reconstruction"};
            std::string line = "                Operation In Progress : ";
            for (uint32_t bit = 0; bit < 4; ++bit)
                if (operations & (1u << bit))
                    line += std::string(kOperations[bit]) + (onScreen() ? "" : "\n");
            put(onScreen() ? line + "\n" : line);
        }
        put("                RAID Level         : ");
        if (record[LdVeltaMore]) {
            put(onScreen() ? "VeltaMore \n" : "VeltaMore\n");
        } else {
            // A primary level of 17 is shown as 1, and a span depth above 1 appends a 0: level 1
            // with span depth 2 prints "10".
            uint8_t level = record[LdPrimaryLevel] == 17 ? 1 : record[LdPrimaryLevel];
            snprintf(text, sizeof text, record[LdSpanDepth] > 1 ? "%d0" : "%d", level);
            put(std::string(text) + (onScreen() ? " " : "\n"));
            // This line end reaches the screen even when the report goes to a file.
            CtMessage::print(MSG_NEWLINE);
        }
        // The snapshot line appears only when the controller reported snapshot support.
        if (snapshots)
            put(record[LdSnapshot] ? "                Snapshot State     : Enabled\n"
                                   : "                Snapshot State     : Disabled\n");
        put("\n");
    }
}
