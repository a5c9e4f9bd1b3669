// -LDSetPowerPolicy: the power-saving policy of each selected logical drive, after the
// controller's own switches allow a per-drive policy and the level asked for.
#include "CpMgmt/CmdPro/common/AdapterRequests.h"
#include "CpMgmt/CmdPro/common/LdReportSupport.h"
#include "CpMgmt/CmdPro/common/WalkFailure.h"

#include "ParsedObjectsLdCfg.h"
#include "controller/Opcodes.h"
#include "raid/manager/RaidElement.h"
#include "raid/manager/RaidManager.h"
#include "raid/ld/VirtualDisk.h"
#include "core/CtMessage.h"
#include "core/Logs.h"
#include "core/MessageCatalog.h"
#include "frontend/TokenCodes.h"

#include <string.h>

using namespace ldreport;

class LdPowerPolicyCp : public CommandProcessor {
public:
    int process(CpController* context, ParsedObject* command) override;
    static CommandProcessor* create(unsigned short key) { return createForKey<LdPowerPolicyCp>(key); }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_LDSETPOWERPOLICY}); }
};

namespace {
CpRegistration<LdPowerPolicyCp> gLdPowerPolicyCpRegistration;

// The source and line the application log has always named for this command's failures, so
// that what reads the log finds them whatever this file looks like.
const char* const kLogSource = "CpMgmt/CmdPro/LdPwPolCp";
const int kLogLineDefaults = 233;

// Controller information: logical-drive power-saving switches.
const size_t kLdPowerByte = 1509;
const uint8_t kLdPowerSaving = 0x10, kBothMaximumLevels = 0x20;
// Default settings: the power-saving options byte (0xFF: not set).
const size_t kDefaultsSize = 72, kPowerOptionsByte = 55;
const uint8_t kControllerWideOnly = 0x08, kNoMaximumOnLds = 0x10, kOptionsUnset = 0xFF;

uint8_t policyByte(uint16_t policy, bool bothMaximumLevels) {
    switch (policy) {
        case TOKEN_MAX: return bothMaximumLevels ? 2 : 6;
        case TOKEN_AUTO: return 1;
        case TOKEN_DONOTCACHE: return 6;
        case TOKEN_NONE: return 0xFE;
        default: return 0;
    }
}

} // namespace

int LdPowerPolicyCp::process(CpController* context, ParsedObject* command) {
    uint8_t adapter = adapterNumber(context);
    LdPowerPolicyParsedObject* po = dynamic_cast<LdPowerPolicyParsedObject*>(command);
    if (!po) {
        CtMessage::print(MSG_CAST_FAILED, adapter, "LdPowerPolicyParsedObject");
        return -1;
    }
    RaidManager* manager = RaidManager::getInstance(context->getController());
    if (!manager) {
        CtMessage::print(MSG_NO_RAID_MANAGER, adapter);
        return -1;
    }
    // A failed read must not decide the support from whatever a buffer held before.
    uint8_t info[kControllerInfoSize];
    memset(info, 0, sizeof info);
    int status = readControllerInfo(context, info);
    if (status != 0) {
        CtMessage::print(MSG_TEXT, "\nFailed to read controller information from adapter\n");
        AppLog::logFirmwareFailure(kLogSource, __LINE__, opcode::ControllerInfo, status);
        return status;
    }
    if (!(info[kLdPowerByte] & kLdPowerSaving)) {
        CtMessage::print(MSG_TEXT, "Adapter does not support Power savings on logical drives.\n");
        return -1;
    }
    uint8_t defaults[kDefaultsSize];
    memset(defaults, 0, sizeof defaults);
    status = sendAdapterDcmd(context, opcode::DefaultSettingsRead, defaults, 0);
    if (status != 0) {
        CtMessage::print(MSG_TEXT, "\nFailed to read MFC default data from adapter\n");
        AppLog::logFirmwareFailure(kLogSource, kLogLineDefaults, opcode::DefaultSettingsRead, status);
        // The firmware's refusal is the result, so that the run ends describing it.
        return status;
    }
    uint8_t options = defaults[kPowerOptionsByte];
    if (options != kOptionsUnset && (options & kControllerWideOnly)) {
        CtMessage::print(MSG_TEXT, "Power savings level cannot be set on per logical drive basis.\n");
        return -1;
    }
    bool bothMaximum = (info[kLdPowerByte] & kBothMaximumLevels) != 0;
    if (!bothMaximum && po->getPowerPolicy() == TOKEN_DONOTCACHE) {
        CtMessage::print(MSG_TEXT, "Invalid power savings level input.\n");
        return -1;
    }
    uint8_t vdCount = 0;
    // An unread count ends the command with 1, the refusal described.
    if (manager->getVdCount(&vdCount) != 0) {
        CtMessage::print(MSG_OPERATION_FAILED, adapter, "LD");
        return describedFailure(-1);
    }
    if (vdCount == 0) {
        CtMessage::print(MSG_NO_VD, adapter);
        return -1;
    }
    bool all = po->getLdCount() > 0 && po->getLdAt(0) == 64;
    unsigned items = all ? vdCount : po->getLdCount();
    ArrayList<VirtualDisk*>* vds = nullptr;
    int listed = manager->getVirtualDisks(&vds);
    if (listed != 0 || !vds) {
        CtMessage::print(MSG_OPERATION_FAILED, adapter, "LD");
        return listed != 0 ? listed : -1;
    }
    manager->sortVirtualDisks(vds);
    // A refused save is reported and the walk goes on: the first refusal stays the result, so a
    // later save that goes through never hides it. A listed drive that does not exist fails the
    // command even when the others were saved.
    WalkFailure failure;
    int walked = walkSelected(
        manager, vds, po, all, items, adapter, {MissingDrive::Skip, MissingDrive::Stop},
        [&](VirtualDisk* vd, uint8_t n, int targetId) {
            uint8_t value = policyByte(po->getPowerPolicy(), bothMaximum);
            if (vd->loadProperties() != 0) {
                CtMessage::print(MSG_TEXT, "\nbeginUpdate() failed on Vd object\n");
                return -1;
            }
            if ((options & kNoMaximumOnLds) && (value == 2 || value == 6)) {
                CtMessage::print(MSG_TEXT, "Maximum power saving on logical drives is not allowed\n");
                return -1;
            }
            if (vd->setPowerSavingPolicy(value) != 0) {
                CtMessage::print(MSG_VD_SET_FAILED, adapter);
                return -1;
            }
            int saved = vd->saveProperties();
            if (saved == 0) {
                CtMessage::print(MSG_SET_SUCCESS, "LdPowerPolicy", adapter, n, targetId);
            } else {
                CtMessage::print(MSG_VD_SAVE_FAILED, "LdPowerPolicy", adapter, n);
                failure.first(saved);
            }
            return 0;
        },
        [&](int) { failure.first(-1); });
    if (walked != 0)
        failure.first(walked);
    return failure.result();
}
