// -AdpGetPciInfo: where the controller sits on the PCI bus, as the discovery found it. No
// firmware command is sent.
#include "CpMgmt/CmdPro/common/CpKeys.h"
#include "CpMgmt/CommandProcessor.h"
#include "CpMgmt/CpController.h"
#include "controller/Controller.h"
#include "controller/LeBytes.h"
#include "core/CtMessage.h"
#include "core/MessageCatalog.h"
#include "frontend/ParsedObject.h"
#include "frontend/TokenCodes.h"

#include <stdio.h>
#include <string.h>

// Keeps the PCI location record in location_; process clears it first, so nothing from an earlier
// run can be printed.
class AdpGetPciInfoCp : public CommandProcessor {
public:
    AdpGetPciInfoCp() { memset(location_, 0, sizeof location_); }
    // Always a report, whatever the command holds.
    bool isReport(const ParsedObject&) const override { return true; }
    int process(CpController* context, ParsedObject* command) override;

    static CommandProcessor* create(unsigned short key) { return createForAcceptedKey<AdpGetPciInfoCp>(key); }
    static ArrayList<unsigned short>* commandIds() {
        static const uint16_t kCodes[] = {TOKEN_ADPGETPCIINFO};
        return commandCodeList(kCodes, 1);
    }

private:
    uint8_t location_[kPciRecordSize];
};

namespace {

CpRegistration<AdpGetPciInfoCp> gAdpGetPciInfoCpRegistration;

void printLine(const char* line) {
    CtMessage::print(MSG_TEXT, line);
    CtMessage::print(MSG_NEWLINE);
}

} // namespace

int AdpGetPciInfoCp::process(CpController* context, ParsedObject* command) {
    memset(location_, 0, sizeof location_);
    Controller* controller = context ? context->getController() : 0;
    // Without a controller there is no location to ask for.
    int status = controller ? controller->getPciInfo(location_) : 255;
    if (status != 0) {
        // The failure line carries no status; the caller receives it as the return value.
        CtMessage::print(MSG_TEXT, "Unable to get PCI Information : ");
        return status;
    }
    char line[64];
    // A null command prints 255 as the controller number.
    snprintf(line, sizeof line, "PCI information for Controller %d", command ? command->getAdapter() : 255);
    printLine(line);
    printLine("--------------------------------");
    // The bus is read as a 32-bit word, device and function as single bytes; all three print in
    // hex, so bus 26 shows as 1a.
    snprintf(line, sizeof line, "Bus Number      : %x", u32At(location_, kPciBus));
    printLine(line);
    snprintf(line, sizeof line, "Device Number   : %x", u8At(location_, kPciDevice));
    printLine(line);
    snprintf(line, sizeof line, "Function Number : %x", u8At(location_, kPciFunction));
    printLine(line);
    CtMessage::print(MSG_NEWLINE);
    return 0;
}
