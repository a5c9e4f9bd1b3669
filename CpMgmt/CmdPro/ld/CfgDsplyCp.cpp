// -CfgDsply and -CfgVeltaMoreDsply: a controller summary, then the disk groups with their spans,
// logical drives and drives (the second command: only the SSD caching part).
#include "CpMgmt/CmdPro/common/LdReportSupport.h"
#include "CpMgmt/CmdPro/common/ConfigWalk.h"

#include "raid/adapter/Adapter.h"
#include "raid/manager/Array.h"
#include "raid/manager/DiskGroup.h"
#include "ParsedObjectsLdCfg.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/manager/RaidManager.h"
#include "raid/manager/Span.h"
#include "raid/ld/VirtualDisk.h"
#include "controller/LeBytes.h"
#include "core/CtMessage.h"
#include "core/MessageCatalog.h"
#include "frontend/TokenCodes.h"

#include <string.h>

using namespace ldreport;

class CfgDsplyCp : public CommandProcessor {
public:
    // Every parsed object for this processor counts as a report, whichever of its two commands it
    // carries.
    bool isReport(const ParsedObject&) const override { return true; }
    int process(CpController* context, ParsedObject* command) override;
    static CommandProcessor* create(unsigned short key) { return createForKey<CfgDsplyCp>(key); }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_ADPCFGDISP, TOKEN_VELTAMOREDSPLY}); }
    int printControllerSummary(uint8_t adapter, RaidManager* manager);
};

namespace {
CpRegistration<CfgDsplyCp> gCfgDsplyCpRegistration;

namespace ci {
// Byte offsets and widths of the text fields inside the controller information record. NameWidth
// is 80, the most fixedText can hold.
enum : uint32_t {
    ProductName = 1344,
    SerialNumber = 1424,
    Hardware = 1456,
    MemoryMb = 1488,
    NameWidth = 80,
    SerialWidth = 32
};
}

// The record's text fields are fixed-width, not always terminated.
string fixedText(const uint8_t* record, uint32_t offset, uint32_t width) {
    // 81 bytes leaves room for an 80-byte field plus the terminator. A width of 100 is clipped to
    // 80 bytes, while 32 copies 32 bytes and sets text[32] to 0. A zero inside the field ends the
    // string early.
    char text[81];
    uint32_t n = width < sizeof text - 1 ? width : sizeof text - 1;
    memcpy(text, record + offset, n);
    text[n] = 0;
    return string(text);
}
} // namespace

int CfgDsplyCp::printControllerSummary(uint8_t adapter, RaidManager* manager) {
    Adapter* element = nullptr;
    const uint8_t* info = nullptr;
    // This fails when the manager has no adapter or the adapter cannot give its record. The caller
    // then reports the failure and stops before any disk group is read.
    if (manager->getAdapter(&element) != 0 || !element || element->getControllerInfoRecord(&info) != 0 || !info)
        return -1;
    CtMessage::print(MSG_REPORT_RULE);
    CtMessage::print(MSG_CONTROLLER_SUMMARY, adapter, fixedText(info, ci::ProductName, ci::NameWidth).c_str(),
                     u16At(info, ci::MemoryMb), (info[ci::Hardware] & 1) ? "Present" : "Absent",
                     fixedText(info, ci::SerialNumber, ci::SerialWidth).c_str());
    CtMessage::print(MSG_REPORT_RULE);
    return 0;
}

// The command context has just refreshed this controller's model for the command, and the
// adapter keeps the controller information it read then: the report reads nothing twice.
int CfgDsplyCp::process(CpController* context, ParsedObject* command) {
    uint8_t adapter = command ? command->getAdapter() : adapterNumber(context);
    if (!dynamic_cast<CfgDsplyParsedObject*>(command)) {
        CtMessage::print(MSG_CAST_FAILED, adapter, "CfgDsplyParsedObject *");
        return -1;
    }
    RaidManager* manager = RaidManager::getInstance(context->getController());
    if (!manager) {
        CtMessage::print(MSG_NO_RAID_MANAGER, adapterNumber(context));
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
    // Only two ids are registered, so anything other than TOKEN_ADPCFGDISP means
    // TOKEN_VELTAMOREDSPLY. That command walks only the SSD cache part in Running mode, while
    // -CfgDsply walks everything by TargetId. The walk's status becomes the command's result.
    bool sscdOnly = command->getCommandId() != TOKEN_ADPCFGDISP;
    ConfigWalk walk(adapter, sscdOnly ? ConfigWalk::SscdOnly : ConfigWalk::All,
                    sscdOnly ? ConfigWalk::Running : ConfigWalk::TargetId);
    return walk.run(groups);
}
