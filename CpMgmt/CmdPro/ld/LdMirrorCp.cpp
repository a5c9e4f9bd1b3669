// -LDViewMirror, -LDJoinMirror and -LDBreakMirror: the configuration of each selected logical
// drive's split mirror, joining the mirror back, and the refusal of the break, which is an
// offline operation.
#include "CpMgmt/CmdPro/common/LdReportSupport.h"
#include "CpMgmt/CmdPro/common/ConfigWalk.h"
#include "CpMgmt/CmdPro/common/WalkFailure.h"

#include "raid/adapter/Adapter.h"
#include "ParsedObjectsLdCfg.h"
#include "raid/manager/RaidElement.h"
#include "raid/manager/RaidManager.h"
#include "raid/ld/VirtualDisk.h"
#include "core/CtMessage.h"
#include "core/MessageCatalog.h"
#include "frontend/TokenCodes.h"

#include <memory>

using namespace ldreport;

class LdMirrorCp : public CommandProcessor {
public:
    bool isReport(const ParsedObject& command) const override { return command.getCommandId() == TOKEN_LDVIEWMIRROR; }
    int process(CpController* context, ParsedObject* command) override;
    static CommandProcessor* create(unsigned short key) { return createForKey<LdMirrorCp>(key); }
    static ArrayList<unsigned short>* commandIds() {
        return newCodeList({TOKEN_LDBREAKMIRROR, TOKEN_LDVIEWMIRROR, TOKEN_LDJOINMIRROR});
    }

    // Prints the configuration of the mirror BLOB (LENGTH bytes) through the configuration walk.
    // The mirror is parsed into a configuration of its own, which stands in for the controller's
    // only while the walk prints (each drive's position is its place in the mirror); the
    // controller's configuration, which later entries look their drives up in, comes back after.
    int printMirrorConfig(RaidManager* manager, uint8_t adapter, uint8_t* blob, uint32_t length);

private:
    // 0 to go on with the next entry, else the command's result.
    int view(RaidManager* manager, VirtualDisk* vd, uint8_t adapter);
    int join(VirtualDisk* vd, LdMirrorParsedObject* po);
};

namespace {
CpRegistration<LdMirrorCp> gLdMirrorCpRegistration;

const uint8_t kDataSourceMirror = 1;

struct BlobDeleter {
    void operator()(uint8_t* blob) const { delete[] blob; }
};

// The mirror's configuration in the manager's place for as long as this lives.
class ShownConfig {
public:
    ShownConfig(RaidManager* manager, RmCfg* shown) : manager_(manager), own_(manager->exchangeConfig(shown)) {}
    ~ShownConfig() { manager_->exchangeConfig(own_); }
    ShownConfig(const ShownConfig&) = delete;
    ShownConfig& operator=(const ShownConfig&) = delete;

private:
    RaidManager* manager_;
    RmCfg* own_;
};

} // namespace

int LdMirrorCp::printMirrorConfig(RaidManager* manager, uint8_t adapter, uint8_t* blob, uint32_t length) {
    RmCfg* parsed = nullptr;
    int status = manager->parseConfigBuffer(blob, length, &parsed);
    std::unique_ptr<RmCfg> mirror(parsed);
    if (status != 0 || !mirror || !mirror->getDiskGroups()) {
        CtMessage::print(MSG_DISK_GROUP_LIST_FAILED);
        return status != 0 ? status : -1;
    }
    ShownConfig shown(manager, mirror.get());
    ConfigWalk walk(adapter, ConfigWalk::All, ConfigWalk::IndexInArray);
    return walk.run(mirror->getDiskGroups());
}

int LdMirrorCp::view(RaidManager* manager, VirtualDisk* vd, uint8_t adapter) {
    void* buffer = nullptr;
    uint32_t length = 0;
    int status = vd->getMirrorConfig(&buffer, &length);
    if (status != 0) {
        CtMessage::print(MSG_FAILED_TO_GET, "Mirror Configuration");
        return status;
    }
    // The mirror's elements read their records from the buffer: it goes after them.
    std::unique_ptr<uint8_t, BlobDeleter> blob(static_cast<uint8_t*>(buffer));
    return printMirrorConfig(manager, adapter, blob.get(), length);
}

int LdMirrorCp::join(VirtualDisk* vd, LdMirrorParsedObject* po) {
    if (po->getDataSrc() == kDataSourceMirror && po->force != 1) {
        CtMessage::print(MSG_TEXT, "Performing this operation will change the Data on Source VD.\n");
        CtMessage::print(MSG_TEXT, " use -force option if you are sure to perform this operation\n");
        return -1;
    }
    int status = vd->joinMirror(po->getDataSrc());
    if (status != 0)
        CtMessage::print(MSG_TEXT, "Failed to Join the mirror\n");
    return status;
}

int LdMirrorCp::process(CpController* context, ParsedObject* command) {
    uint8_t adapter = adapterNumber(context);
    LdMirrorParsedObject* po = dynamic_cast<LdMirrorParsedObject*>(command);
    if (!po) {
        CtMessage::print(MSG_CAST_FAILED, adapter, "LdMirrorParsedObject *...");
        return -1;
    }
    RaidManager* manager = RaidManager::getInstance(context->getController());
    if (!manager) {
        CtMessage::print(MSG_NO_RAID_MANAGER, adapter);
        return -1;
    }
    Adapter* controllerModel = managerAdapter(manager, adapter);
    if (!controllerModel)
        return -1;
    uint8_t supported = 0;
    if (controllerModel->isBreakMirrorSupported(&supported) != 0 || supported != 1) {
        CtMessage::print(MSG_NEWLINE);
        CtMessage::print(MSG_TEXT, "This feature is not supported");
        CtMessage::print(MSG_NEWLINE);
        return -1;
    }
    uint8_t count = 0;
    // An unread count ends the command with 1, the refusal described.
    if (manager->getVdCount(&count) != 0) {
        CtMessage::print(MSG_VD_COUNT_FAILED, adapter);
        return describedFailure(-1);
    }
    bool all = po->getLdCount() > 0 && po->getLdAt(0) == 64;
    if (count == 0) {
        CtMessage::print(MSG_NO_VD, adapter);
        return 0;
    }
    ArrayList<VirtualDisk*>* vds = nullptr;
    int listed = sortedVirtualDisks(manager, &vds);
    if (listed != 0) {
        CtMessage::print(MSG_VD_LIST_FAILED);
        return listed;
    }
    unsigned items = all ? count : po->getLdCount();
    // A mirror that cannot be shown whole is named and the next one still shown; the first
    // failure is the command's result.
    WalkFailure failure;
    int walked = walkSelected(
        manager, vds, po, all, items, adapter, {MissingDrive::FailAtEnd, MissingDrive::FailAtEnd},
        [&](VirtualDisk* vd, uint8_t, int) {
            if (po->getCommandId() == TOKEN_LDBREAKMIRROR) {
                CtMessage::print(MSG_NEWLINE);
                CtMessage::print(MSG_TEXT, "Invalid operation!! \nBreak mirror is an offline operation.");
                CtMessage::print(MSG_NEWLINE);
                return -1;
            }
            // Whether the drive has a mirror is the allowed-operations word's: a word that could
            // not be read is named, and it ends a join; a view goes on with the next drive.
            uint8_t mirrored = 0;
            int read = vd->hasMirror(&mirrored);
            if (read != 0) {
                CtMessage::print(MSG_FAILED_TO_GET, "Allowed Operations");
                if (po->getCommandId() != TOKEN_LDVIEWMIRROR)
                    return read;
                failure.first(read);
                return 0;
            }
            if (!mirrored) {
                CtMessage::print(MSG_TEXT, "VD does not have mirror");
                return -1;
            }
            if (po->getCommandId() == TOKEN_LDVIEWMIRROR) {
                int viewed = view(manager, vd, adapter);
                if (viewed != 0)
                    failure.first(viewed);
                return 0;
            }
            return join(vd, po);
        },
        [&](int status) { failure.first(status); });
    if (walked != 0)
        failure.first(walked);
    return failure.result();
}
