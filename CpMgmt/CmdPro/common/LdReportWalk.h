#ifndef NORVCLI_CPMGMT_CMDPRO_LDREPORTWALK_H
#define NORVCLI_CPMGMT_CMDPRO_LDREPORTWALK_H

// The walk over the selected logical drives that the logical-drive commands share (declared in
// LdReportSupport.h).

#include "raid/manager/RaidIds.h"
#include "raid/manager/RaidManager.h"
#include "raid/ld/VirtualDisk.h"
#include "core/CtMessage.h"

namespace ldreport {

template <class Visit, class Skipped>
int walkSelected(RaidManager* manager, ArrayList<VirtualDisk*>* vds, LdParsedObject* po, bool all, unsigned items,
                 uint8_t adapter, Visit visit, Skipped skipped) {
    for (unsigned i = 0; i < items; ++i) {
        uint8_t n = 0;
        Selected selected = selectedDrive(manager, vds, po, all, i, adapter, &n);
        if (selected == Selected::End)
            break;
        if (selected == Selected::Missing) {
            skipped(-1);
            continue;
        }
        VdIdTgo id(n, -1);
        VirtualDisk* vd = nullptr;
        int status = manager->findVirtualDisk(&id, &vd);
        if (status != 0 || !vd) {
            CtMessage::print(MSG_FAILED_TO_GET, "VD object");
            skipped(status);
            continue;
        }
        status = visit(vd, n, id.getFirmwareTargetId());
        if (!inSnapshot(vds, vd))
            delete vd;
        if (status != 0)
            return status;
    }
    return 0;
}

} // namespace ldreport

#endif
