// -LdPdInfo: every logical drive in target-id order with its spans and their drives.
#include "CpMgmt/CmdPro/common/LdReportSupport.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "CpMgmt/CmdPro/common/WalkFailure.h"

#include "raid/manager/Array.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/manager/RaidManager.h"
#include "raid/manager/Span.h"
#include "raid/ld/VirtualDisk.h"
#include "core/CtMessage.h"
#include "core/MessageCatalog.h"
#include "frontend/TokenCodes.h"

using namespace ldreport;

class LdPdInfoCp : public CommandProcessor {
public:
    bool isReport(const ParsedObject&) const override { return true; }
    int process(CpController* context, ParsedObject* command) override;
    static CommandProcessor* create(unsigned short key) { return createForKey<LdPdInfoCp>(key); }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_LDPDINFO}); }

private:
    // UNREAD takes the status of a logical-drive or drive record that could not be read.
    static int printSpans(uint8_t adapter, VirtualDisk* vd, WalkFailure* unread);
};

namespace {
CpRegistration<LdPdInfoCp> gLdPdInfoCpRegistration;
const char* const kLdPdInformation = "to get LD/PD information";
} // namespace

// Gets the manager, then lists and sorts the logical drives and prints the heading and the drive
// count. Each drive is then handed to printSpans. The command returns unread.result(), so a record
// that could not be read fails the command even though everything else was still printed.
int LdPdInfoCp::process(CpController* context, ParsedObject*) {
    uint8_t adapter = adapterNumber(context);
    int status = 0;
    RaidManager* manager = preparedManager(context, adapter, &status);
    if (!manager)
        return status;
    ArrayList<VirtualDisk*>* vds = nullptr;
    status = manager->getVirtualDisks(&vds);
    if (status != 0 || !vds) {
        CtMessage::print(MSG_FAILED_TO_GET, "Disk Group list");
        return status != 0 ? status : -1;
    }
    manager->sortVirtualDisks(vds);
    CtMessage::print(MSG_ADAPTER_HEADING, adapter);
    CtMessage::print(MSG_VD_COUNT, vds->getCount());
    // A logical drive or drive that could not be read is named, the rest still shown.
    WalkFailure unread;
    for (unsigned char i = 0; i < vds->getCount(); ++i) {
        VirtualDisk* vd = vds->get(i);
        // Starts at -1 so that a null entry in the list counts as a failure and ends the walk,
        // just as a printSpans failure does.
        status = -1;
        if (vd)
            status = printSpans(adapter, vd, &unread);
        else
            CtMessage::print(MSG_OPERATION_FAILED, adapter, kLdPdInformation);
        // A drive whose spans, array or drive list cannot be obtained stops the listing. Because
        // the status goes through first, a record-read failure noted earlier stays the result.
        if (status != 0) {
            unread.first(status);
            break;
        }
    }
    return unread.result();
}

// Returns nonzero only when the span list, a span's array or the array's drive list cannot be
// obtained. Unreadable drive or logical-drive records go into UNREAD instead, and the listing
// continues, so that case still returns 0.
int LdPdInfoCp::printSpans(uint8_t adapter, VirtualDisk* vd, WalkFailure* unread) {
    ArrayList<Span*>* spans = nullptr;
    int status = vd->getSpans(&spans);
    if (status != 0 || !spans) {
        CtMessage::print(MSG_OPERATION_FAILED, adapter, kLdPdInformation);
        return status != 0 ? status : -1;
    }
    // The target id is passed twice because the heading message takes it in two places.
    CtMessage::print(MSG_VD_HEADING, vdPrefix(vd), vdTargetId(vd), vdTargetId(vd));
    // A logical drive whose own record cannot be read is named in place of its text; its spans and
    // drives come from the configuration and are still shown.
    string text;
    status = vdPropertyText(vd, adapter, &text);
    if (status != 0)
        unread->first(status);
    else
        CtMessage::print(MSG_TEXT, text.c_str());
    CtMessage::print(MSG_SPAN_COUNT, spans->getCount());
    for (unsigned char j = 0; j < spans->getCount(); ++j) {
        Array* array = nullptr;
        // A null span counts as -1 and takes the same failure path as a span whose array cannot be
        // read.
        status = spans->get(j) ? spans->get(j)->getArray(&array) : -1;
        if (status != 0 || !array) {
            CtMessage::print(MSG_OPERATION_FAILED, adapter, kLdPdInformation);
            return status != 0 ? status : -1;
        }
        ArrayList<PhysicalDevice*>* drives = nullptr;
        status = array->getDrives(&drives);
        if (status != 0 || !drives) {
            CtMessage::print(MSG_OPERATION_FAILED, adapter, "to get PD list");
            return status != 0 ? status : -1;
        }
        CtMessage::print(MSG_SPAN_DRIVES, j, drives->getCount());
        for (unsigned char k = 0; k < drives->getCount(); ++k) {
            CtMessage::print(MSG_NEWLINE);
            CtMessage::print(MSG_PD_HEADING, k);
            // A null drive entry still gets its heading, but no report is printed and no failure
            // is recorded.
            if (drives->get(k)) {
                status = printDriveReport(drives->get(k), adapter);
                if (status != 0)
                    unread->first(status);
            }
        }
    }
    return 0;
}
