// -PhyErrorCounters: four error counters of every PHY of the controller.
#include "CpMgmt/CmdPro/common/AdapterCpSupport.h"
#include "CpMgmt/CmdPro/common/AdapterRequests.h"
#include "CpMgmt/CmdPro/common/CpKeys.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "CpMgmt/CmdPro/common/WalkFailure.h"
#include "CpMgmt/CommandProcessor.h"
#include "controller/LeBytes.h"
#include "core/CtMessage.h"
#include "core/FirmwareStatusTexts.h"
#include "core/MessageCatalog.h"
#include "frontend/TokenCodes.h"
#include "raid/adapter/Adapter.h"

#include <string.h>

class AdpPhyErrorCtsCp : public CommandProcessor {
public:
    bool isReport(const ParsedObject&) const override { return true; }
    int process(CpController* context, ParsedObject* command) override;
    static CommandProcessor* create(unsigned short key) { return createForAcceptedKey<AdpPhyErrorCtsCp>(key); }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_PHYERRORCOUNTERS}); }
};

namespace {

CpRegistration<AdpPhyErrorCtsCp> gAdpPhyErrorCtsCpRegistration;

const unsigned int MSG_INVALID_DWORD = 0x36030, MSG_DISPARITY = 0x36031, MSG_SYNC_LOSS = 0x36032,
                   MSG_RESET_PROBLEM = 0x36033, MSG_PHY = 0x36034, MSG_FAILED = 0x36035, MSG_DISABLED = 0x36040;

// PHY error counter record.
namespace counters {
enum : size_t { Size = 28, InvalidDword = 0x0C, Disparity = 0x10, SyncLoss = 0x14, ResetProblem = 0x18 };
}
// The PHY block the count comes from holds this many entries, whatever count it reports.
const int32_t kMaxPhys = 16;

typedef int (Adapter::*CounterQuery)(uint32_t phy, void* out);

} // namespace

int AdpPhyErrorCtsCp::process(CpController* context, ParsedObject*) {
    const uint8_t adapter = adapterNumberOf(context);
    Adapter* element = adapterOf(context, adapter);
    if (!element)
        return -1;
    // Which read serves the counters is the controller's to say: without its answer none is sent.
    uint8_t extended = 0;
    int status = element->isPhyErrorCountersExtSupported(&extended);
    if (status != 0) {
        CtMessage::print(MSG_FAILED, adapter);
        return refusalStatus(status);
    }
    const CounterQuery query = extended ? &Adapter::getPhyErrorCountersExt : &Adapter::getPhyErrorCounters;
    int32_t phys = 0;
    status = element->getPhyCount(&phys);
    if (status != 0) {
        CtMessage::print(MSG_FAILED, adapter);
        return status;
    }
    CtMessage::print(MSG_ADAPTER_HEADING, adapter);
    CtMessage::print(MSG_SECTION_RULE);
    if (phys > kMaxPhys)
        phys = kMaxPhys;
    // A PHY whose counters cannot be read is named under its number; the PHYs after it are still
    // shown, and the command ends with the first such failure.
    WalkFailure failure;
    for (int32_t phy = 0; phy < phys; ++phy) {
        uint8_t unattached = 0;
        status = element->isPhyUnattached(phy, &unattached);
        if (status == 0 && unattached) {
            // A PHY without a device has no counters; the PHYs after it still have theirs.
            CtMessage::print(MSG_DISABLED, phy);
            continue;
        }
        uint8_t record[counters::Size];
        memset(record, 0, sizeof record);
        if (status == 0)
            status = (element->*query)(static_cast<uint32_t>(phy), record);
        CtMessage::print(MSG_PHY, phy);
        if (status != 0) {
            CtMessage::print(MSG_FAILED, adapter);
            failure.first(refusalStatus(status));
            CtMessage::print(MSG_NEWLINE);
            continue;
        }
        CtMessage::print(MSG_INVALID_DWORD, static_cast<int32_t>(u32At(record, counters::InvalidDword)));
        CtMessage::print(MSG_DISPARITY, static_cast<int32_t>(u32At(record, counters::Disparity)));
        CtMessage::print(MSG_SYNC_LOSS, static_cast<int32_t>(u32At(record, counters::SyncLoss)));
        CtMessage::print(MSG_RESET_PROBLEM, static_cast<int32_t>(u32At(record, counters::ResetProblem)));
        CtMessage::print(MSG_NEWLINE);
    }
    return failure.result();
}
