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
                 uint8_t adapter, MissingRule rule, Visit visit, Skipped skipped) {
    int pending = 0;
    for (unsigned i = 0; i < items; ++i) {
        uint8_t n = 0;
        int unread = 0;
        Selected selected = selectedDrive(manager, vds, po, all, i, adapter, &n, &unread);
        if (selected == Selected::End)
            break;
        // A drive the configuration could not be read for is neither missing nor visited: the
        // walk ends with the read's failure.
        if (selected == Selected::Unread) {
            skipped(unread);
            return unread;
        }
        if (selected == Selected::Missing) {
            skipped(-1);
            if (rule.notConfigured == MissingDrive::Stop)
                return -1;
            if (rule.notConfigured == MissingDrive::FailAtEnd)
                pending = -1;
            continue;
        }
        VdIdTgo id(n, -1);
        VirtualDisk* vd = nullptr;
        int status = manager->findVirtualDisk(&id, &vd);
        if (status != 0 || !vd) {
            CtMessage::print(MSG_FAILED_TO_GET, "VD object");
            skipped(status);
            if (rule.lookupFails == MissingDrive::Stop)
                return -1;
            if (rule.lookupFails == MissingDrive::FailAtEnd && pending == 0)
                pending = status != 0 ? status : -1;
            continue;
        }
        status = visit(vd, n, id.getFirmwareTargetId());
        if (!inSnapshot(vds, vd))
            delete vd;
        if (status != 0)
            return status;
    }
    return pending;
}

} // namespace ldreport

#endif
