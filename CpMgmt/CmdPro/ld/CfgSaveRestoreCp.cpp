// -CfgSave and -CfgRestore: the controller's configuration to a file and back. The file's layout
// and its checks belong to the RAID model; this command hands the name over and reports.
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "CpMgmt/CmdPro/common/LdReportSupport.h"

#include "ParsedObjectsLdCfg.h"
#include "raid/manager/RaidManager.h"
#include "core/CtMessage.h"
#include "core/FirmwareStatusTexts.h"
#include "core/MessageCatalog.h"
#include "frontend/TokenCodes.h"

class CfgSaveRestoreCp : public CommandProcessor {
public:
    int process(CpController* context, ParsedObject* command) override;
    static CommandProcessor* create(unsigned short key) { return ldreport::createForKey<CfgSaveRestoreCp>(key); }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_ADPCFGSAVE, TOKEN_ADPCFGRESTORE}); }

    int saveConfig(CpController* context, CfgSaveRestorePo* po);
    int restoreConfig(CpController* context, CfgSaveRestorePo* po);

private:
    // The refreshed RAID manager of the context; null after its message, with STATUS the result.
    RaidManager* refreshedManager(CpController* context, int* status);
};

namespace {
CpRegistration<CfgSaveRestoreCp> gCfgSaveRestoreCpRegistration;

const unsigned int MSG_SAVED = 0x35022;
const unsigned int MSG_RESTORE_FAILED = 0x35023;
const unsigned int MSG_RESTORED = 0x35024;

// Why a file was refused before the controller was asked to take it, by the model's refusal.
struct FileRefusal {
    int refusal;
    unsigned int message;
};
const FileRefusal kFileRefusals[] = {
    {kCfgFileUnreadable, 0x37300},
    {kCfgFileNotConfiguration, 0x37301},
    {kCfgFileDamaged, 0x37302},
    {kCfgFileDriveMissing, 0x37303},
};
} // namespace

int CfgSaveRestoreCp::process(CpController* context, ParsedObject* command) {
    CfgSaveRestorePo* po = dynamic_cast<CfgSaveRestorePo*>(command);
    if (!po) {
        CtMessage::print(MSG_CAST_FAILED, command ? command->getAdapter() : ldreport::adapterNumber(context),
                         "CfgSaveRestorePo *");
        return -1;
    }
    if (po->getCommandId() == TOKEN_ADPCFGSAVE)
        return saveConfig(context, po);
    if (po->getCommandId() == TOKEN_ADPCFGRESTORE)
        return restoreConfig(context, po);
    return 0;
}

RaidManager* CfgSaveRestoreCp::refreshedManager(CpController* context, int* status) {
    RaidManager* manager = RaidManager::getInstance(context->getController());
    if (!manager) {
        CtMessage::print(MSG_NO_RAID_MANAGER, ldreport::adapterNumber(context));
        *status = -1;
        return nullptr;
    }
    *status = refreshModel(manager, ldreport::adapterNumber(context));
    if (*status != 0)
        return nullptr;
    return manager;
}

int CfgSaveRestoreCp::saveConfig(CpController* context, CfgSaveRestorePo* po) {
    int status = 0;
    RaidManager* manager = refreshedManager(context, &status);
    if (!manager)
        return status;
    status = manager->saveConfiguration(po->getFileName());
    if (status == 0) {
        CtMessage::print(MSG_SAVED);
        return 0;
    }
    if (status == kCfgFileUnwritable) {
        CtMessage::print(MSG_FILE_UNWRITABLE, po->getFileName().c_str());
        CtMessage::print(MSG_CONFIG_UNREADABLE);
        return -1;
    }
    CtMessage::print(MSG_CONFIG_UNREADABLE);
    return status;
}

int CfgSaveRestoreCp::restoreConfig(CpController* context, CfgSaveRestorePo* po) {
    int status = 0;
    RaidManager* manager = refreshedManager(context, &status);
    if (!manager)
        return status;
    status = manager->restoreConfiguration(po->getFileName());
    if (status == 0 || status == kOsStepFailed) {
        CtMessage::print(MSG_RESTORED);
        if (status == kOsStepFailed)
            CtMessage::print(MSG_OS_STEP_FAILED);
        return status;
    }
    // A file refused names why and no step; what the restore could not read or do is named ahead
    // of the failure.
    for (const FileRefusal& refused : kFileRefusals) {
        if (refused.refusal == status) {
            CtMessage::print(refused.message, po->getFileName().c_str(), ldreport::adapterNumber(context));
            CtMessage::print(MSG_RESTORE_FAILED);
            return -1;
        }
    }
    if (const char* step = manager->getFailedStep())
        CtMessage::print(MSG_OPERATION_FAILED, ldreport::adapterNumber(context), step);
    CtMessage::print(MSG_RESTORE_FAILED);
    // A failed restore ends with 1 whatever failed; a request the firmware refused is described.
    return describedFailure(-1);
}
