/*
 * Prints a configuration group by group. run walks the disk groups, and showGroup prints each
 * group's heading, spans, logical drives and the drive block of each array. printVdText caches
 * each logical drive's text, so a drive shown under several spans is built once. A record that
 * cannot be read is kept in unread_ and the walk goes on, while a failed list read ends it. In
 * SscdOnly mode only arrays holding a caching volume are printed.
 */
#include "CpMgmt/CmdPro/common/ConfigWalk.h"

#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "CpMgmt/CmdPro/common/LdReportSupport.h"

#include "raid/manager/Array.h"
#include "raid/manager/DiskGroup.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/manager/Span.h"
#include "raid/ld/VirtualDisk.h"
#include "core/CtMessage.h"
#include "core/MessageCatalog.h"

using namespace ldreport;

namespace {

// The first logical drive of the array when it is an SSD caching volume, else null.
VirtualDisk* cachingVolumeOf(Array* array) {
    // Only the first logical drive of the array is checked; a failed or empty list counts as no
    // caching volume.
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (array->getVirtualDisks(&vds) != 0 || !vds || vds->getCount() == 0 || !vds->get(0))
        return nullptr;
    return vds->get(0)->isSscd() ? vds->get(0) : nullptr;
}

} // namespace

int ConfigWalk::run(ArrayList<DiskGroup*>* groups) {
    unsigned count = groups ? groups->getCount() : 0;
    if (!sscdOnly_)
        CtMessage::print(MSG_DISK_GROUP_COUNT, count);
    Counters counters;
    for (unsigned i = 0; i < count; ++i) {
        DiskGroup* group = groups->get(static_cast<unsigned char>(i));
        // A null group counts as a failure with status -1 and ends the walk.
        int status = group ? showGroup(group, counters) : -1;
        if (status != 0) {
            // A record that could not be read before the step that ends the walk stays its result.
            unread_.first(status);
            break;
        }
    }
    return unread_.result();
}

int ConfigWalk::showGroup(DiskGroup* group, Counters& counters) {
    ArrayList<Array*>* arrays = nullptr;
    int status = group->getArrays(&arrays);
    if (status != 0 || !arrays) {
        CtMessage::print(MSG_FAILED_TO_GET, "Array List");
        return status != 0 ? status : -1;
    }
    Array* first = arrays->getCount() > 0 ? arrays->get(0) : nullptr;
    // More than one array makes a spanned heading, and a first array with a caching volume makes a
    // caching heading. Anything else gets a plain heading unless only caching volumes are shown.
    // Each kind numbers its groups with its own counter, starting at 0.
    if (arrays->getCount() > 1)
        CtMessage::print(MSG_DISK_GROUP, "SPANNED ", counters.spanned++);
    else if (first && cachingVolumeOf(first))
        CtMessage::print(MSG_DISK_GROUP, "VELTAMORE ", counters.sscd++);
    else if (!sscdOnly_)
        CtMessage::print(MSG_DISK_GROUP, "", counters.plain++);

    for (unsigned char j = 0; j < arrays->getCount(); ++j) {
        Array* array = arrays->get(j);
        if (!array) {
            CtMessage::print(MSG_FAILED_TO_GET, "Array");
            return -1;
        }
        VirtualDisk* cache = cachingVolumeOf(array);
        if (sscdOnly_ && !cache)
            continue;
        // A caching volume gets its own heading instead of the span and logical drive listing; the
        // array's drive block still follows it.
        if (cache && !sscdOnly_) {
            CtMessage::print(MSG_VD_SECTION, "VeltaMore ");
            CtMessage::print(MSG_VD_HEADING, "VeltaMore ", 0, vdTargetId(cache));
            printVdText(cache);
            CtMessage::print(MSG_TEXT, " \n");
        } else {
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
                // Starting from -1 makes a null logical drive fail the same way as a span list
                // that cannot be read.
                status = -1;
                if (vd) {
                    // For example, with Running the second drive of the whole walk is numbered 1
                    // whatever its array. With IndexInArray it is numbered k, and with TargetId it
                    // is numbered by its target id.
                    int number = numbering_ == Running ? counters.ld : numbering_ == IndexInArray ? k : vdTargetId(vd);
                    CtMessage::print(MSG_VD_HEADING, "", number, vdTargetId(vd));
                    status = vd->getSpans(&spans);
                }
                if (status != 0) {
                    CtMessage::print(MSG_FAILED_TO_GET, "Span list");
                    return status;
                }
                printVdText(vd);
                ++counters.ld;
            }
        }
        status = printDriveBlock(array);
        if (status != 0)
            return status;
    }
    return 0;
}

int ConfigWalk::printDriveBlock(Array* array) {
    ArrayList<PhysicalDevice*>* drives = nullptr;
    int status = array->getDrives(&drives);
    if (status != 0 || !drives) {
        CtMessage::print(MSG_FAILED_TO_GET, "PD");
        return status != 0 ? status : -1;
    }
    CtMessage::print(MSG_PD_SECTION);
    for (unsigned char k = 0; k < drives->getCount(); ++k) {
        CtMessage::print(MSG_PHYSICAL_DISK, k);
        // A drive whose report fails is recorded in unread_ and the loop moves on, so this block
        // fails only when the drive list cannot be read; null entries are skipped.
        status = drives->get(k) ? printDriveReport(drives->get(k), adapter_) : 0;
        if (status != 0)
            unread_.first(status);
    }
    return 0;
}

void ConfigWalk::printVdText(VirtualDisk* vd) {
    // A linear search over the texts built so far; a drive shown under each of its spans finds its
    // text here after the first time.
    for (const std::pair<VirtualDisk*, string>& known : texts_)
        if (known.first == vd) {
            CtMessage::print(MSG_TEXT, known.second.c_str());
            return;
        }
    string text;
    int status = vdPropertyText(vd, adapter_, &text);
    // A text that cannot be built is not cached, so a later span showing the same drive tries to
    // build it again.
    if (status != 0) {
        unread_.first(status);
        return;
    }
    texts_.push_back(std::make_pair(vd, text));
    CtMessage::print(MSG_TEXT, text.c_str());
}
