// VERSION: one component's versions per controller: the controller firmware, the tool, the
// driver as the controller knows it, or the drives.
#include "CommandProcessor.h"
#include "CpController.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "CpMgmt/CmdPro/help/HelpText.h"
#include "controller/Opcodes.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/manager/RaidManager.h"
#include "controller/Controller.h"
#include "controller/LeBytes.h"
#include "core/CtMessage.h"
#include "core/CtPrint.h"
#include "core/MessageCatalog.h"
#include "frontend/ParsedObjectsAdapter.h"
#include "frontend/TokenCodes.h"

#include <stdio.h>
#include <string.h>

#include <string>

namespace {

// Size of the controller-information record that process reads into info_ and every printer below
// reads from; each offset below plus the width its reader uses stays inside it.
const uint32_t kInfoSize = 2048;
// Byte offsets into that record. Image slot i begins at Images + i * ImageSize, with its version
// ImageVersion bytes in: slot 2 starts at 184 + 2 * 72 = 328 and its version at 336.
enum : uint32_t {
    ImageCount = 180,
    Images = 184,
    ImageSize = 72,
    ImageVersion = 8,
    ProductName = 1344,
    SerialNumber = 1424,
    PackageVersion = 1600,
    DriverVersion = 1960,
    MaxImages = 8
};
// Bounds for a drive's inquiry data: the model text starts kInquiryModel bytes in and may run to
// the end of the data, 80 bytes at most.
const uint32_t kInquirySize = 96, kInquiryModel = 16;

// A text field of the controller information, bounded by the record.
std::string infoText(const uint8_t* info, uint32_t offset, uint32_t width) {
    // strnlen stops at the first zero or at WIDTH, so a field filled to its width with no
    // terminator yields exactly WIDTH characters and the read never passes the field.
    const char* text = reinterpret_cast<const char*>(info + offset);
    return std::string(text, strnlen(text, width));
}

// FORMAT carries one %s for VALUE; the line goes out as one text piece, then a newline. snprintf
// cuts anything past 255 characters.
void printLine(const char* format, const std::string& value) {
    char line[256];
    snprintf(line, sizeof line, format, value.c_str());
    CtMessage::print(MSG_TEXT, line);
    CtMessage::print(MSG_NEWLINE);
}

// The title on its own line, then a section rule indented by two tabs under it.
void printHeading(const char* title) {
    CtMessage::print(MSG_TEXT, title);
    CtMessage::print(MSG_NEWLINE);
    CtMessage::print(MSG_TEXT, "\t\t");
    CtMessage::print(MSG_SECTION_RULE);
    CtMessage::print(MSG_NEWLINE);
}

class CliVersionCp : public CommandProcessor {
public:
    // Zeroed so no field holds stray bytes before the first successful read.
    CliVersionCp() { memset(info_, 0, sizeof info_); }

    bool isReport(const ParsedObject&) const override { return true; }
    int process(CpController* context, ParsedObject* command) override {
        // The adapter number is taken before the cast, so even the cast-failure message can name
        // the adapter.
        uint8_t adapter = adapterNumberOf(context);
        CliVersionPo* version = dynamic_cast<CliVersionPo*>(command);
        if (!version) {
            CtMessage::print(MSG_CAST_FAILED, adapter, "CliVersionPo *");
            return -1;
        }
        // Every component, the tool's own version included, needs this read to succeed first; with
        // no controller the status is -1 and the same failure path is taken.
        int status = context->getController()
                         ? context->getController()->sendDcmd(opcode::ControllerInfo, 0, 0, 0, info_, kInfoSize)
                         : -1;
        if (status != 0) {
            // Cleared on failure so no part of a failed read stays behind in info_.
            memset(info_, 0, sizeof info_);
            CtMessage::print(MSG_OPERATION_FAILED, adapter, "AdpAll information");
            return status;
        }
        // Component values other than 1, 2, 4 and 5 fail with -1 and print nothing more.
        switch (version->getComponent()) {
            case 1: return printCtrlVersion();
            case 2: return printCliVersion();
            case 4: return printDriverVersion();
            case 5: return printPdVersions(context, version->getAdapter());
            default: return -1;
        }
    }

    // Only key 0 builds a processor; any other key gets nullptr.
    static CommandProcessor* create(unsigned short key) { return key == 0 ? new CliVersionCp() : nullptr; }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_CLIVERSION}); }

private:
    int printCtrlVersion() {
        printHeading("\t\tCTRL VERSION:");
        printLine("Product Name : %s", infoText(info_, ProductName, 80));
        printLine("Serial No : %s", infoText(info_, SerialNumber, 32));
        printLine("Fw Package Build : %s", infoText(info_, PackageVersion, 96));
        // The firmware proper is the image named "APP..."; without one the line shows nothing.
        std::string firmware;
        // The loop stops at the reported count or at MaxImages, whichever comes first, so a count
        // above eight still reads only the eight slots that fit the record. The first match wins
        // and later slots are not looked at.
        uint32_t images = u32At(info_, ImageCount);
        for (uint32_t i = 0; i < images && i < MaxImages; ++i)
            if (strncmp(reinterpret_cast<const char*>(info_ + Images + i * ImageSize), "APP", 3) == 0) {
                firmware = infoText(info_, Images + i * ImageSize + ImageVersion, 32);
                break;
            }
        printLine("FW Version : %s", firmware);
        return 0;
    }

    // Always the standard banner wording, whatever the controller's OEM id; version receives the
    // text copyAppVersionString copies, terminator included.
    int printCliVersion() {
        char version[64];
        char banner[128];
        snprintf(banner, sizeof banner, "\n      NorvCLI SAS RAID Management Tool  Ver %s\n\n",
                 HelpText::copyAppVersionString(version));
        printString(string(banner));
        return 0;
    }

    int printDriverVersion() {
        CtMessage::print(MSG_NEWLINE);
        printHeading("\t\tDRIVER VERSION:");
        CtMessage::print(MSG_TEXT, "Driver Name:        ");
        // The driver name is fixed text; only the version comes from the controller's record.
        CtMessage::print(MSG_TEXT, "norvraid_sas");
        CtMessage::print(MSG_NEWLINE);
        CtMessage::print(MSG_TEXT, "Driver Version:     ");
        CtMessage::print(MSG_TEXT, infoText(info_, DriverVersion, 32).c_str());
        CtMessage::print(MSG_NEWLINE);
        return 0;
    }

    int printPdVersions(CpController* context, uint8_t adapter) {
        // With no RaidManager for the adapter the command fails with -1 before the header is
        // printed.
        RaidManager* manager = raidManagerOf(context, adapter);
        if (!manager)
            return -1;
        PdList* drives = nullptr;
        int status = manager->getPhysicalDrives(&drives);
        if (status != 0) {
            CtMessage::print(MSG_OPERATION_FAILED, adapter, "get PD list");
            return status;
        }
        CtMessage::print(MSG_TEXT, "Location");
        CtMessage::print(MSG_TEXT, "\tModel\t        ");
        CtMessage::print(MSG_TEXT, "Fw Version");
        CtMessage::print(MSG_NEWLINE);
        // result keeps the status of the last unreadable drive. The remaining drives are still
        // listed, and a later good drive does not reset it.
        int result = 0;
        for (unsigned char i = 0; drives && i < drives->getCount(); ++i) {
            PhysicalDevice* drive = drives->get(i);
            // A drive the firmware says is gone is left out; one whose record could not be read
            // for any other reason is named, and the command fails.
            int read = readDriveRecord(drive);
            if (read == kStatusNoDevice)
                continue;
            if (read != 0) {
                printDriveUnreadable(drive, adapter);
                result = read;
                continue;
            }
            // missing starts at 1 so a failed isMissing call skips the drive just as a missing one
            // does. Any failed getter skips the drive silently without touching result.
            uint8_t missing = 1, slot = 0;
            uint16_t enclosure = 0;
            void* inquiry = nullptr;
            if (drive->isMissing(&missing) != 0 || missing || drive->getEnclosureDeviceId(&enclosure) != 0 ||
                drive->getSlotNumber(&slot) != 0 || drive->getInquiryData(&inquiry) != 0)
                continue;
            // Enclosure, then slot, fill the Location column.
            CtMessage::print(MSG_NUMBER, enclosure);
            CtMessage::print(MSG_NUMBER, slot);
            CtMessage::print(MSG_TEXT, "\t\t");
            // From the product identification on, up to the first zero but never past the inquiry data.
            CtMessage::print(
                MSG_TEXT,
                infoText(static_cast<const uint8_t*>(inquiry), kInquiryModel, kInquirySize - kInquiryModel).c_str());
            CtMessage::print(MSG_NEWLINE);
        }
        return result;
    }

    // The record from the last read. process fills it and the print helpers only read it, so each
    // call's output comes from that call's read.
    uint8_t info_[kInfoSize];
};

CpRegistration<CliVersionCp> gCliVersionCpRegistration;

} // namespace
