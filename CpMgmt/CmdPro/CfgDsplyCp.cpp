// -CfgDsply and -CfgVeltaMoreDsply: a controller summary, then the disk groups with their spans,
// logical drives and drives (the second command: only the SSD caching part).
#include "LdReportSupport.h"
#include "DriveReport.h"

#include "Adapter.h"
#include "Array.h"
#include "DiskGroup.h"
#include "ParsedObjectsLdCfg.h"
#include "PhysicalDevice.h"
#include "RaidManager.h"
#include "Span.h"
#include "VirtualDisk.h"
#include "controller/LeBytes.h"
#include "core/CtMessage.h"
#include "core/MessageCatalog.h"
#include "frontend/TokenCodes.h"

#include <string.h>
#include <utility>
#include <vector>

using namespace ldreport;

// Checks the command, prints the controller summary from the adapter's kept information, then
// walks the disk groups. A drive or logical-drive text that cannot be built does not stop the
// report; its status is kept in unread_ and returned once everything is printed.
class CfgDsplyCp : public CommandProcessor {
public:
    int process(CpController* context, ParsedObject* command) override;
    static CommandProcessor* create(unsigned short key) { return createForKey<CfgDsplyCp>(key); }
    // process lists only the SSD caching part for any id other than TOKEN_ADPCFGDISP, so the
    // second code here selects that shorter report.
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_ADPCFGDISP, TOKEN_VELTAMOREDSPLY}); }
    // Prints nothing and returns -1 when the manager gives no adapter or the adapter gives no
    // controller information record.
    int printControllerSummary(uint8_t adapter, RaidManager* manager);

private:
    // Each kind of disk-group heading counts from 0 on its own. ld numbers the logical drives of
    // the SSD-only listing, where the heading shows this running count in place of the target id.
    // One Counters lives for the whole walk.
    struct Counters {
        int plain = 0, spanned = 0, sscd = 0;
        uint16_t ld = 0;
    };
    // Stops at the first group that fails; a null group entry counts as a failure with -1.
    int walk(ArrayList<DiskGroup*>* groups, bool sscdOnly);
    int showGroup(DiskGroup* group, bool sscdOnly, Counters& counters);
    int printDriveBlock(Array* array);
    // The logical drive's text, built once, or its 0x32105 message when it cannot be built.
    void printVdText(VirtualDisk* vd);

    // Set by process before the walk, and passed to the drive and logical-drive text builders.
    uint8_t adapter_ = 0;
    // The status of the last record that could not be read: the report goes on, and fails.
    int unread_ = 0;

    // A spanned logical drive is shown under each of its spans; its text is built once.
    std::vector<std::pair<VirtualDisk*, string>> texts_;
};

namespace {
CpRegistration<CfgDsplyCp> gCfgDsplyCpRegistration;

namespace ci {
// Byte offsets of the fields the summary prints from the controller information record, and the
// widths of its two text fields.
enum : uint32_t { ProductName = 1344, SerialNumber = 1424, Hardware = 1456, MemoryMb = 1488, NameWidth = 80,
                  SerialWidth = 32 };
}

// The first logical drive of the array when it is an SSD caching volume, else null.
VirtualDisk* cachingVolumeOf(Array* array) {
    ArrayList<VirtualDisk*>* vds = nullptr;
    // Null when the list cannot be read, is empty or starts with a null entry. Only the first
    // logical drive is tested.
    if (array->getVirtualDisks(&vds) != 0 || !vds || vds->getCount() == 0 || !vds->get(0))
        return nullptr;
    return vds->get(0)->isSscd() ? vds->get(0) : nullptr;
}

// The record's text fields are fixed-width, not always terminated.
string fixedText(const uint8_t* record, uint32_t offset, uint32_t width) {
    // 80 characters plus the terminator. A wider field is cut to 80: NameWidth fills the buffer
    // exactly, and SerialWidth copies 32 bytes.
    char text[81];
    uint32_t n = width < sizeof text - 1 ? width : sizeof text - 1;
    memcpy(text, record + offset, n);
    text[n] = 0;
    // The string ends at the first zero byte inside the field, or after the copied width when
    // there is none.
    return string(text);
}
} // namespace

int CfgDsplyCp::printControllerSummary(uint8_t adapter, RaidManager* manager) {
    Adapter* element = nullptr;
    const uint8_t* info = nullptr;
    // Evaluated left to right, so the record is asked for only when an adapter was returned.
    if (manager->getAdapter(&element) != 0 || !element || element->getControllerInfoRecord(&info) != 0 || !info)
        return -1;
    CtMessage::print(MSG_RULE);
    CtMessage::print(MSG_CONTROLLER_SUMMARY, adapter, fixedText(info, ci::ProductName, ci::NameWidth).c_str(),
                     u16At(info, ci::MemoryMb), (info[ci::Hardware] & 1) ? "Present" : "Absent",
                     fixedText(info, ci::SerialNumber, ci::SerialWidth).c_str());
    CtMessage::print(MSG_RULE);
    return 0;
}

// The command context has just refreshed this controller's model for the command, and the
// adapter keeps the controller information it read then: the report reads nothing twice.
int CfgDsplyCp::process(CpController* context, ParsedObject* command) {
    // A null command still fails at the cast below, with the context's number in the message.
    uint8_t adapter = command ? command->getAdapter() : adapterNumber(context);
    if (!dynamic_cast<CfgDsplyParsedObject*>(command)) {
        CtMessage::print(MSG_DYNAMIC_CAST_FAILED, adapter, "CfgDsplyParsedObject *");
        return -1;
    }
    RaidManager* manager = RaidManager::getInstance(context->getController());
    if (!manager) {
        CtMessage::print(MSG_RM_INSTANCE_FAILED, adapterNumber(context));
        return -1;
    }
    if (printControllerSummary(adapter, manager) != 0) {
        CtMessage::print(MSG_OPERATION_FAILED, adapterNumber(context), "get/print controller properties");
        return -1;
    }
    ArrayList<DiskGroup*>* groups = nullptr;
    int status = manager->getDiskGroups(&groups);
    if (status != 0) {
        CtMessage::print(MSG_DISK_GROUP_LIST_FAILED);
        return status;
    }
    adapter_ = adapter;
    // Safe to dereference: the cast above passed, so command is not null.
    status = walk(groups, command->getCommandId() != TOKEN_ADPCFGDISP);
    // A walk failure wins. Otherwise an unread text fails the finished report: a walk of 0 with
    // one drive report that returned 5 gives 5.
    return status != 0 ? status : unread_;
}

int CfgDsplyCp::walk(ArrayList<DiskGroup*>* groups, bool sscdOnly) {
    // A null list counts as empty: the count prints as 0 and the walk succeeds.
    unsigned count = groups ? groups->getCount() : 0;
    if (!sscdOnly)
        CtMessage::print(MSG_DISK_GROUP_COUNT, count);
    Counters counters;
    for (unsigned i = 0; i < count; ++i) {
        DiskGroup* group = groups->get(static_cast<unsigned char>(i));
        int status = group ? showGroup(group, sscdOnly, counters) : -1;
        if (status != 0)
            return status;
    }
    return 0;
}

int CfgDsplyCp::showGroup(DiskGroup* group, bool sscdOnly, Counters& counters) {
    ArrayList<Array*>* arrays = nullptr;
    int status = group->getArrays(&arrays);
    if (status != 0 || !arrays) {
        CtMessage::print(MSG_FAILED_TO_GET, "Array List");
        return status != 0 ? status : -1;
    }
    Array* first = arrays->getCount() > 0 ? arrays->get(0) : nullptr;
    // More than one array gives a spanned group, whichever report is running. A single array
    // holding a caching volume gives a VeltaMore group. A plain group gets a heading only in the
    // full report.
    if (arrays->getCount() > 1)
        CtMessage::print(MSG_DISK_GROUP, "SPANNED ", counters.spanned++);
    else if (first && cachingVolumeOf(first))
        CtMessage::print(MSG_DISK_GROUP, "VELTAMORE ", counters.sscd++);
    else if (!sscdOnly)
        CtMessage::print(MSG_DISK_GROUP, "", counters.plain++);

    // Each array is one span of the group. In the SSD-only report, arrays without a caching volume
    // are skipped together with their drive block.
    for (unsigned char j = 0; j < arrays->getCount(); ++j) {
        Array* array = arrays->get(j);
        if (!array) {
            CtMessage::print(MSG_FAILED_TO_GET, "Array");
            return -1;
        }
        VirtualDisk* cache = cachingVolumeOf(array);
        if (sscdOnly && !cache)
            continue;
        // In the full report a caching array shows only its caching volume, numbered 0. In the
        // SSD-only report it takes the else branch, which lists every logical drive of the array.
        if (cache && !sscdOnly) {
            CtMessage::print(MSG_VD_SECTION, "VeltaMore ");
            CtMessage::print(MSG_VD_HEADING, "VeltaMore ", 0, vdTargetId(cache));
            printVdText(cache);
            CtMessage::print(MSG_TEXT, " \n");
        } else {
            // The group's own text prints only when the first array takes this branch.
            if (j == 0)
                CtMessage::print(MSG_TEXT, group->print().c_str());
            CtMessage::print(MSG_SPAN, j);
            CtMessage::print(MSG_TEXT, array->print().c_str());
            CtMessage::print(MSG_VD_SECTION, "");
            ArrayList<VirtualDisk*>* vds = nullptr;
            status = array->getVirtualDisks(&vds);
            if (status != 0 || !vds) {
                CtMessage::print(MSG_FAILED_TO_GET, "VD");
                return status != 0 ? status : -1;
            }
            for (unsigned char k = 0; k < vds->getCount(); ++k) {
                VirtualDisk* vd = vds->get(k);
                ArrayList<Span*>* spans = nullptr;
                // Preset to -1, so a null entry fails as "Span list" without a heading. The span
                // list is fetched only as this check and is not used afterwards.
                status = -1;
                if (vd) {
                    // The SSD-only heading numbers with the running counter, shared across all
                    // groups. The full report shows the target id in both places.
                    CtMessage::print(MSG_VD_HEADING, "", sscdOnly ? counters.ld : vdTargetId(vd), vdTargetId(vd));
                    status = vd->getSpans(&spans);
                }
                if (status != 0) {
                    CtMessage::print(MSG_FAILED_TO_GET, "Span list");
                    return status;
                }
                printVdText(vd);
                if (sscdOnly)
                    ++counters.ld;
            }
        }
        // Every array shown, caching ones included, is followed by its drives.
        status = printDriveBlock(array);
        if (status != 0)
            return status;
    }
    return 0;
}

int CfgDsplyCp::printDriveBlock(Array* array) {
    ArrayList<PhysicalDevice*>* drives = nullptr;
    int status = array->getDrives(&drives);
    if (status != 0 || !drives) {
        CtMessage::print(MSG_FAILED_TO_GET, "PD");
        return status != 0 ? status : -1;
    }
    CtMessage::print(MSG_PD_SECTION);
    // A null entry gets its heading but no report. A failed report is recorded in unread_ and the
    // list goes on, so the block returns 0 once the list was read.
    for (unsigned char k = 0; k < drives->getCount(); ++k) {
        CtMessage::print(MSG_PHYSICAL_DISK, k);
        status = drives->get(k) ? printDriveReport(drives->get(k), adapter_) : 0;
        if (status != 0)
            unread_ = status;
    }
    return 0;
}

void CfgDsplyCp::printVdText(VirtualDisk* vd) {
    // Looked up by pointer: a logical drive met again under another span reprints the stored text.
    for (const std::pair<VirtualDisk*, string>& known : texts_)
        if (known.first == vd) {
            CtMessage::print(MSG_TEXT, known.second.c_str());
            return;
        }
    string text;
    int status = vdPropertyText(vd, adapter_, &text);
    // A failure is not stored, so the next appearance tries again and records the status again.
    if (status != 0) {
        unread_ = status;
        return;
    }
    texts_.push_back(std::make_pair(vd, text));
    CtMessage::print(MSG_TEXT, text.c_str());
}
