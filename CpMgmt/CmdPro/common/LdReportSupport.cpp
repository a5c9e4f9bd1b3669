#include "CpMgmt/CmdPro/common/LdReportSupport.h"

#include "frontend/ParsedObjectBases.h"
#include "raid/adapter/Adapter.h"
#include "raid/manager/RaidManager.h"
#include "raid/ld/VirtualDisk.h"
#include "core/CtMessage.h"
#include "core/FirmwareStatusTexts.h"
#include "core/MessageCatalog.h"

#include <stdio.h>

namespace ldreport {

// The command context has just refreshed this controller's model for the command; a second
// reload would read every record again.
RaidManager* preparedManager(CpController* context, uint8_t adapter, int* status) {
    RaidManager* manager = RaidManager::getInstance(context->getController());
    *status = 0;
    if (!manager) {
        CtMessage::print(MSG_NO_RAID_MANAGER, adapter);
        *status = -1;
    }
    return manager;
}

const char* vdPrefix(VirtualDisk* vd) { return vd->isSscd() ? "VeltaMore " : ""; }

int vdTargetId(VirtualDisk* vd) { return vd->getTargetId(); }

int vdPropertyText(VirtualDisk* vd, uint8_t adapter, string* text) {
    // A drive of the configuration answers most questions from its configuration entry; its
    // text also needs the information record, read here once for the text to use.
    int status = vd ? vd->readInfoRecord() : -1;
    if (status == 0) {
        *text = vd->print();
        // The text stops at the first record it cannot read, the last request sent.
        if (text->length() == 0)
            status = refusalStatus(-1);
    }
    if (status != 0)
        CtMessage::print(MSG_VD_UNREADABLE, adapter, vd ? vdTargetId(vd) : 0);
    return status;
}

Lookup lookUpVd(RaidManager* manager, uint8_t adapter, uint8_t number, uint8_t reread, int* status) {
    uint8_t present = 0;
    *status = manager->findVd(number, reread, &present);
    if (*status != 0) {
        *status = refusalStatus(*status);
        char line[96];
        snprintf(line, sizeof line, "Adapter %d: Failed to read the configuration to find Virtual Drive %d.\n", adapter,
                 number);
        CtMessage::print(MSG_TEXT, line);
        return Lookup::Unread;
    }
    if (!present) {
        CtMessage::print(MSG_VD_MISSING, adapter, number);
        return Lookup::Missing;
    }
    return Lookup::Found;
}

Selected selectedDrive(RaidManager* manager, ArrayList<VirtualDisk*>* vds, LdParsedObject* po, bool all, unsigned i,
                       uint8_t adapter, uint8_t* number, int* status) {
    if (all) {
        // The count and the list come from one snapshot; a shorter list ends the walk.
        if (!vds || i >= vds->getCount() || !vds->get(static_cast<unsigned char>(i)))
            return Selected::End;
        *number = static_cast<uint8_t>(vds->get(static_cast<unsigned char>(i))->getTargetId());
        return Selected::Drive;
    }
    *number = po->getLdAt(static_cast<uint8_t>(i));
    switch (lookUpVd(manager, adapter, *number, 0, status)) {
        case Lookup::Missing: return Selected::Missing;
        case Lookup::Unread: return Selected::Unread;
        default: return Selected::Drive;
    }
}

Adapter* managerAdapter(RaidManager* manager, uint8_t adapter) {
    Adapter* found = nullptr;
    if (manager->getAdapter(&found) != 0 || !found) {
        CtMessage::print(MSG_ADAPTER_UNREACHABLE, adapter);
        return nullptr;
    }
    return found;
}

int sortedVirtualDisks(RaidManager* manager, ArrayList<VirtualDisk*>** out) {
    ArrayList<VirtualDisk*>* vds = nullptr;
    *out = nullptr;
    int status = manager->getVirtualDisks(&vds);
    if (status != 0 || !vds)
        return status != 0 ? status : -1;
    manager->sortVirtualDisks(vds);
    *out = vds;
    return 0;
}

VirtualDisk* vdWithTargetId(ArrayList<VirtualDisk*>* vds, uint16_t targetId, int* index) {
    for (unsigned char i = 0; vds && i < vds->getCount(); ++i) {
        VirtualDisk* vd = vds->get(i);
        if (vd && vd->getTargetId() == targetId) {
            if (index)
                *index = i;
            return vd;
        }
    }
    if (index)
        *index = -1;
    return nullptr;
}

bool inSnapshot(ArrayList<VirtualDisk*>* vds, VirtualDisk* vd) {
    for (unsigned char i = 0; vds && i < vds->getCount(); ++i)
        if (vds->get(i) == vd)
            return true;
    return false;
}

} // namespace ldreport
