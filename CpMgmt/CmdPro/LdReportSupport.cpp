#include "LdReportSupport.h"

#include "PhysicalDevice.h"
#include "RaidManager.h"
#include "VirtualDisk.h"
#include "core/CtMessage.h"
#include "core/MessageCatalog.h"

namespace ldreport {

// The command context has just refreshed this controller's model for the command; a second
// reload would read every record again.
RaidManager* preparedManager(CpController* context, uint8_t adapter, int* status) {
    RaidManager* manager = RaidManager::getInstance(context->getController());
    *status = 0;
    if (!manager) {
        CtMessage::print(MSG_RM_INSTANCE_FAILED, adapter);
        *status = -1;
    }
    return manager;
}

const char* vdPrefix(VirtualDisk* vd) { return vd->isSscd() ? "VeltaMore " : ""; }

int vdTargetId(VirtualDisk* vd) { return vd->getTargetId(); }

bool inSnapshot(ArrayList<VirtualDisk*>* vds, VirtualDisk* vd) {
    for (unsigned char i = 0; vds && i < vds->getCount(); ++i)
        if (vds->get(i) == vd)
            return true;
    return false;
}

void printDrive(PhysicalDevice* drive) {
    CtMessage::print(MSG_TEXT, drive->print().c_str());
    CtMessage::print(MSG_TEXT, drive->printStateAndSize().c_str());
    CtMessage::print(MSG_TEXT, drive->printSecurityAndLink().c_str());
}

} // namespace ldreport
