// ENCINFO and ENCSTATUS: every enclosure of the controller's enclosure list; ENCINFO with its
// identification, inventory, FRU data, partner and inquiry data, both with the element status the
// enclosure reports itself when it hangs on a connector.
#include "controller/Opcodes.h"
#include "raid/adapter/Adapter.h"
#include "CommandProcessor.h"
#include "CpController.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "core/FirmwareStatusTexts.h"
#include "CpMgmt/CmdPro/common/WalkFailure.h"
#include "CpMgmt/CmdPro/pd/EnclStatus.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/manager/RaidManager.h"
#include "controller/Controller.h"
#include "controller/DpParams.h"
#include "controller/LeBytes.h"
#include "core/CtMessage.h"
#include "core/MessageCatalog.h"
#include "frontend/ParsedObject.h"
#include "frontend/TokenCodes.h"

#include <ctype.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

const uint32_t kListSize = 4616, kListEntries = 8, kListEntrySize = 144, kListMax = 32;
enum : uint32_t {
    EnDeviceId = 0,
    EnSlots = 3,
    EnSupplies = 4,
    EnFans = 5,
    EnSensors = 6,
    EnAlarms = 7,
    EnSims = 8,
    EnStatus = 9,
    EnType = 10,
    EnPosition = 12,
    EnConnector = 13,
    EnDrives = 15
};
const unsigned int MSG_ENCLOSURE_COUNT = 0x36009, MSG_ENCLOSURE_BLOCK = 0x3600a, MSG_PARTNER = 0x36052,
                   MSG_NO_PARTNER = 0x36053;

int SendEnclDcmd(uint32_t opcode, uint16_t argument, uint8_t* buffer, uint32_t length, CpController* context) {
    DcmdMailbox mailbox = {};
    if (opcode == opcode::PdInfo)
        putU16(mailbox.b, 0, argument);
    else
        putU32(mailbox.b, 0, argument);
    return context->getController()->sendDcmd(opcode, mailbox, buffer, length);
}

void printField(const char* label, const uint8_t* bytes, size_t width, const char* end) {
    std::string text(label);
    for (size_t i = 0; i < width; ++i)
        text += isprint(bytes[i]) ? static_cast<char>(bytes[i]) : ' ';
    text += end;
    CtMessage::print(MSG_TEXT, text.c_str());
}

const char* enclosureType(uint8_t type) {
    static const char* const kTypes[] = {"Unknown", "SAFTE", "SES", "SGPIO"};
    return type < 4 ? kTypes[type] : "Unknown";
}

class EncInfoCp : public CommandProcessor {
public:
    bool isReport(const ParsedObject&) const override { return true; }
    int process(CpController* context, ParsedObject* command) override {
        uint8_t adapter = adapterNumberOf(context);
        bool info = !command || command->getCommandId() == TOKEN_ENCINFO;
        RaidManager* manager = raidManagerOf(context, adapter);
        if (!manager)
            return -1;
        Adapter* ctrl = nullptr;
        if (manager->getAdapter(&ctrl) != 0 || !ctrl) {
            CtMessage::print(MSG_ADAPTER_UNREACHABLE, adapter);
            return -1;
        }
        // The connector queries and the enclosure list are the command's own: a failed one ends it
        // with 1, the firmware's refusal described after the line naming it.
        uint8_t connectorInfo = 0, connectors = 0;
        if (ctrl->isConnectorInfoSupported(&connectorInfo) != 0 ||
            (connectorInfo && ctrl->getConnectorCount(&connectors) != 0)) {
            CtMessage::print(MSG_ADAPTER_UNREACHABLE, adapter);
            return describedFailure(-1);
        }
        std::vector<uint8_t> list(kListSize, 0);
        if (SendEnclDcmd(opcode::EnclosureList, 0, list.data(), kListSize, context) != 0) {
            CtMessage::print(MSG_NO_ENCLOSURE_LIST);
            return describedFailure(-1);
        }
        uint32_t count = u32At(list.data(), 0);
        if (info)
            CtMessage::print(MSG_ENCLOSURE_COUNT, adapter, count);
        // The list has room for 32 entries whatever count the firmware claims.
        uint32_t walk = count < kListMax ? count : kListMax;
        uint32_t shown = 0;
        // An enclosure whose status cannot be read is named by its read, and the enclosures after
        // it are still shown; the command ends with the first failure.
        WalkFailure failure;
        for (uint32_t i = 0; i < walk; ++i) {
            const uint8_t* entry = list.data() + kListEntries + i * kListEntrySize;
            uint16_t deviceId = u16At(entry, EnDeviceId);
            PhysicalDevice* element = manager->findPhysicalDeviceById(deviceId);
            if (!element)
                continue;
            if (info) {
                int status = printInformation(context, ctrl, connectorInfo, element, entry, i);
                if (status != 0)
                    failure.first(status);
            }
            if (entry[EnConnector] == 0xFF)
                continue;
            // An enclosure too large for its status record keeps its number, so the ones after
            // it are numbered by their place in the list all the same.
            const uint32_t number = shown++;
            std::vector<uint8_t> status(info ? kEnclExtendedRecordSize : kEnclBasicRecordSize, 0);
            int read = info ? GetEnclStatusExFunc(adapter, deviceId, kEnclExtendedRecordSize, status.data(), context)
                            : GetEnclStatusFunc(adapter, deviceId, kEnclBasicRecordSize, status.data(), context);
            if (read == kEnclElementsBeyondRecord) {
                failure.first(-1);
                continue;
            }
            if (read != 0) {
                failure.first(read);
                continue;
            }
            if (info) {
                PrintEnclStatusEx(status.data());
            } else {
                CtMessage::print(MSG_TEXT, "Enclosure ");
                CtMessage::print(MSG_NUMBER, number);
                PrintEnclStatus(status.data());
            }
        }
        return failure.result();
    }

    static CommandProcessor* create(unsigned short key) { return key == 0 ? new EncInfoCp() : nullptr; }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_ENCINFO, TOKEN_ENCSTATUS}); }

private:
    int printInformation(CpController* context, Adapter* ctrl, uint8_t connectorInfo, PhysicalDevice* element,
                         const uint8_t* entry, uint32_t i) {
        uint8_t adapter = adapterNumberOf(context);
        // A part that cannot be read is named in its place and the rest is still shown; the
        // enclosure's answer is its first failure, its status kept for the end of the run.
        WalkFailure failure;
        uint16_t partner = 0;
        int partnerStatus = element->getEnclosurePartnerDeviceId(&partner);
        const int partnerFailure = refusalStatus(partnerStatus);
        // "Unavailable" says the controller reports no partners: a partner whose drive record (or
        // the controller's answer) could not be read is named as a failed read instead.
        uint8_t partners = 0;
        const bool partnerUnread = partnerStatus != 0 &&
                                   (ctrl->isEnclosurePartnerSupported(&partners) != 0 || partners == 1);
        if (partnerUnread)
            failure.first(partnerFailure);
        char position[16] = "Unavailable";
        std::string connector = "Unavailable";
        if (connectorInfo) {
            snprintf(position, sizeof position, "%d", entry[EnPosition]);
            string* name = nullptr;
            if (ctrl->getConnectorName(entry[EnConnector], &name) == 0 && name)
                connector = name->c_str();
            delete name;
        }
        CtMessage::print(MSG_ENCLOSURE_BLOCK, i, u16At(entry, EnDeviceId), entry[EnSlots], entry[EnSupplies],
                         entry[EnFans], entry[EnSensors], entry[EnAlarms], entry[EnSims], entry[EnDrives],
                         entry[EnStatus] ? "Fault" : "Normal", position, connector.c_str());
        CtMessage::print(MSG_TEXT, "    Enclosure type                : ");
        CtMessage::print(MSG_TEXT, enclosureType(entry[EnType]));
        CtMessage::print(MSG_NEWLINE);
        uint8_t found = 0;
        string fru(""), part(""), serial(""), module(""), zoning("");
        const int fruRead = element->getEnclosureFruInfo(&found, fru, part, serial, module, zoning);
        if (fruRead != 0) {
            // N/A says the enclosure keeps no such data, which an unread answer does not tell.
            CtMessage::print(MSG_ADAPTER_TEXT, adapter, "Failed to get FRU data of the Enclosure");
            failure.first(refusalStatus(fruRead));
        } else if (found) {
            printField("    FRU Part Number               : ", reinterpret_cast<const uint8_t*>(serial.c_str()),
                       serial.length(), "\n");
            printField("    Enclosure Serial Number       : ", reinterpret_cast<const uint8_t*>(fru.c_str()),
                       fru.length(), "\n");
            printField("    ESM Serial Number             : ", reinterpret_cast<const uint8_t*>(module.c_str()),
                       module.length(), "\n");
            printField("    Enclosure Zoning Mode         : ", reinterpret_cast<const uint8_t*>(zoning.c_str()),
                       zoning.length(), "\n");
        } else {
            CtMessage::print(MSG_TEXT, "    FRU Part Number               : N/A\n");
            CtMessage::print(MSG_TEXT, "    Enclosure Serial Number       : N/A \n");
            CtMessage::print(MSG_TEXT, "    ESM Serial Number             : N/A \n");
            CtMessage::print(MSG_TEXT, "    Enclosure Zoning Mode         : N/A \n");
        }
        if (partnerUnread) {
            CtMessage::print(MSG_ADAPTER_TEXT, adapter, "Failed to get the Partner Device Id of the Enclosure");
        } else if (partnerStatus == 0) {
            CtMessage::print(MSG_PARTNER, partner);
        } else {
            CtMessage::print(MSG_NO_PARTNER, "Unavailable");
        }
        // The element's drive record, which the model has already read for the partner query,
        // carries the enclosure's inquiry data: reading it again would ask the firmware twice.
        void* data = nullptr;
        int status = element->getInquiryData(&data);
        if (status != 0 || !data) {
            CtMessage::print(MSG_ADAPTER_TEXT, adapter, "Failed to get Inquiry data of the Enclosure\n");
            failure.first(refusalStatus(status != 0 ? status : -1));
            return failure.result();
        }
        const uint8_t* inquiry = static_cast<const uint8_t*>(data);
        CtMessage::print(MSG_TEXT, "    Inquiry data                  :\n");
        printField("        Vendor Identification     : ", inquiry + 8, 8, "\n");
        printField("        Product Identification    : ", inquiry + 16, 16, "\n");
        printField("        Product Revision Level    : ", inquiry + 32, 4, "\n");
        printField("        Vendor Specific           : ", inquiry + 36, 20, "\n\n");
        return failure.result();
    }
};

CpRegistration<EncInfoCp> gEncInfoCpRegistration;

} // namespace
