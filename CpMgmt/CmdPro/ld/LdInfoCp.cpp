// -LDInfo: each selected logical drive's heading, property text and dedicated hot spares.
#include "CpMgmt/CmdPro/common/LdReportSupport.h"
#include "CpMgmt/CmdPro/common/WalkFailure.h"

#include "ParsedObjectsLdCfg.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/manager/RaidManager.h"
#include "raid/manager/Spare.h"
#include "raid/ld/VirtualDisk.h"
#include "core/CtMessage.h"
#include "core/MessageCatalog.h"
#include "frontend/TokenCodes.h"

using namespace ldreport;

class LdInfoCp : public CommandProcessor {
public:
    bool isReport(const ParsedObject&) const override { return true; }
    int process(CpController* context, ParsedObject* command) override;
    static CommandProcessor* create(unsigned short key) { return createForKey<LdInfoCp>(key); }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_LDINFO}); }

private:
    static int printSpares(VirtualDisk* vd);
};

namespace {
CpRegistration<LdInfoCp> gLdInfoCpRegistration;
} // namespace

int LdInfoCp::process(CpController* context, ParsedObject* command) {
    uint8_t adapter = adapterNumber(context);
    LdInfoParsedObject* po = dynamic_cast<LdInfoParsedObject*>(command);
    if (!po) {
        CtMessage::print(MSG_CAST_FAILED, adapter, "LdInfoParsedObject *...");
        return -1;
    }
    RaidManager* manager = RaidManager::getInstance(context->getController());
    if (!manager) {
        CtMessage::print(MSG_NO_RAID_MANAGER, adapter);
        return -1;
    }
    uint8_t vdCount = 0;
    // An unread count ends the command with 1, the refusal described.
    if (manager->getVdCount(&vdCount) != 0) {
        CtMessage::print(MSG_VD_COUNT_FAILED, adapter);
        return describedFailure(-1);
    }
    bool all = po->getLdCount() > 0 && po->getLdAt(0) == 64;
    unsigned items = all ? vdCount : po->getLdCount();
    CtMessage::print(MSG_VD_INFO_HEADING, adapter);
    if (vdCount == 0) {
        CtMessage::print(MSG_NO_VD, adapter);
        // Logical drives named on the command line are not there: that is a failure, where
        // -LALL on an empty controller has simply nothing to show.
        return all ? 0 : -1;
    }
    ArrayList<VirtualDisk*>* vds = nullptr;
    // An unread list ends the command with 1, as an unread count does.
    if (manager->getVirtualDisks(&vds) != 0 || !vds) {
        CtMessage::print(MSG_VD_LIST_FAILED);
        return describedFailure(-1);
    }
    manager->sortVirtualDisks(vds);
    WalkFailure failure;
    for (unsigned i = 0; i < items; ++i) {
        VirtualDisk* vd = nullptr;
        if (all) {
            // The count and the list come from one snapshot; a shorter list ends the walk.
            if (i >= vds->getCount())
                break;
            vd = vds->get(static_cast<unsigned char>(i));
        } else {
            uint8_t number = po->getLdAt(static_cast<uint8_t>(i));
            int unread = 0;
            Lookup found = lookUpVd(manager, adapter, number, 0, &unread);
            vd = found == Lookup::Found ? vdWithTargetId(vds, number) : nullptr;
            if (found == Lookup::Found && !vd)
                CtMessage::print(MSG_VD_MISSING, adapter, number);
            if (!vd) {
                failure.first(unread != 0 ? unread : -1);
                continue;
            }
        }
        if (!vd)
            continue;
        CtMessage::print(MSG_VD_HEADING, vdPrefix(vd), vdTargetId(vd), vdTargetId(vd));
        // A logical drive whose own record cannot be read is named in place of its text; its
        // spares come from the configuration and are still shown, and the command fails.
        string text;
        int status = vdPropertyText(vd, adapter, &text);
        if (status != 0)
            failure.first(status);
        else
            CtMessage::print(MSG_TEXT, text.c_str());
        CtMessage::print(MSG_NEWLINE);
        CtMessage::print(MSG_NEWLINE);
        status = printSpares(vd);
        if (status != 0) {
            failure.first(status);
            break;
        }
    }
    // A listed logical drive that does not exist, or one that could not be read, fails the
    // command even when others after it were shown: a script must not read success from a
    // report that skipped a drive. The first such failure is the result.
    return failure.result();
}

int LdInfoCp::printSpares(VirtualDisk* vd) {
    ArrayList<Spare*>* spares = nullptr;
    int status = vd->getDedicatedSpares(&spares);
    if (status != 0) {
        CtMessage::print(MSG_FAILED_TO_GET, "Hot Spare");
        return status;
    }
    if (!spares || spares->getCount() == 0)
        return 0;
    CtMessage::print(MSG_SPARE_COUNT, spares->getCount());
    for (unsigned char j = 0; j < spares->getCount(); ++j) {
        PhysicalDevice* drive = nullptr;
        status = spares->get(j) ? spares->get(j)->getPhysicalDevice(&drive) : -1;
        if (status != 0 || !drive) {
            CtMessage::print(MSG_FAILED_TO_GET, "PD object");
            return status != 0 ? status : -1;
        }
        uint16_t enclosure = 0;
        uint8_t slot = 0;
        status = drive->getEnclosureDeviceId(&enclosure);
        if (status == 0)
            status = drive->getSlotNumber(&slot);
        if (status != 0) {
            CtMessage::print(MSG_FAILED_TO_GET, "PD ID");
            return status;
        }
        CtMessage::print(MSG_TEXT, "    ");
        CtMessage::print(MSG_NUMBER, j);
        CtMessage::print(MSG_TEXT, ": ");
        CtMessage::print(MSG_SPARE_LINE, formatEnclosureId(enclosure), slot);
    }
    return 0;
}
