// -CfgForeign: counts, shows, previews, imports and clears the configurations that other
// controllers wrote on drives of this one. A key or pass phrase for secured foreign drives is
// handed to the firmware as the escrow key before anything is counted; it is never printed.
#include "CpMgmt/CmdPro/common/LdReportSupport.h"
#include "CpMgmt/CmdPro/common/DriveReport.h"
#include "CpMgmt/CmdPro/common/WalkFailure.h"

#include "raid/adapter/Adapter.h"
#include "raid/manager/Array.h"
#include "raid/manager/DiskGroup.h"
#include "ParsedObjectsLdCfg.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/manager/RaidManager.h"
#include "raid/ld/VirtualDisk.h"
#include "core/CtMessage.h"
#include "core/FirmwareStatusTexts.h"
#include "core/MessageCatalog.h"
#include "frontend/TokenCodes.h"

using namespace ldreport;

class ForeignCfgCp : public CommandProcessor {
public:
    bool isReport(const ParsedObject& command) const override;
    int process(CpController* context, ParsedObject* command) override;
    static CommandProcessor* create(unsigned short key) { return createForKey<ForeignCfgCp>(key); }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_ADPFRNCFG}); }

    // Prints one configuration; IMPORTVIEW adds the import warnings.
    int printForeignConfig(RmCfg* cfg, CpController* context, uint8_t importView);
    // The silent walk before an import: with *FLAG 1 the import warnings are printed; on return
    // *FLAG is 1 when a logical drive of the configuration has protection information enabled.
    int checkForeignImport(RmCfg* cfg, CpController* context, uint8_t* flag);

private:
    // One walk serves both: PRINT shows the configuration, WARNINGS adds the import warnings,
    // PI (the silent walk only) reports protection information and ends the walk there.
    int walk(RmCfg* cfg, CpController* context, bool print, bool warnings, uint8_t* pi);
    // The failures of the elements it goes on past are kept in UNREAD; the answer is a failure
    // that ends the element.
    int walkGroup(DiskGroup* group, bool print, bool warnings, bool limitExceeded, uint8_t* pi, WalkFailure* unread);
    int walkSpan(Array* array, bool print, bool warnings, bool limitExceeded, uint8_t* pi, WalkFailure* unread);
    // INDEXINARRAY is the drive's place among its array's logical drives, which its heading shows
    // before the target id.
    int walkLogicalDrive(VirtualDisk* vd, uint8_t indexInArray, ArrayList<PhysicalDevice*>* drives, bool missingSpan,
                         bool print, bool warnings, bool limitExceeded, uint8_t* pi);
    // *READ tells whether the configuration could be read (and was shown, in whole or in part).
    int showOne(RaidManager* manager, CpController* context, bool preview, uint8_t index, bool* read);
    int importOne(RaidManager* manager, CpController* context, uint8_t fetchIndex, uint8_t named, bool all, bool* ends);
    // The lines naming the configuration (255: all of them) that could not be read or imported.
    void unreadConfig(uint8_t index);
    void importFailed(uint8_t named, bool all);
    // 0, or the status of the conflicting drives' read, which is named.
    int previewAll(RaidManager* manager);

    uint8_t adapter_ = 0;
    uint8_t encryption_ = 0, keyAssigned_ = 0, keyFailed_ = 0, piSupported_ = 0;
    int piRead_ = 0;
    int plain_ = 0, spanned_ = 0, sscd_ = 0;
};

namespace {
CpRegistration<ForeignCfgCp> gForeignCfgCpRegistration;

const unsigned int MSG_NO_FOREIGN = 0x35031;
const unsigned int MSG_FOREIGN_COUNT = 0x35032;
const unsigned int MSG_NO_SUCH_FOREIGN = 0x35033;
const unsigned int MSG_GET_FAILED = 0x35034;
const unsigned int MSG_FOREIGN_HEADING = 0x35035;
const unsigned int MSG_PREVIEW_HEADING = 0x35036;
const unsigned int MSG_IMPORT_FAILED = 0x35037;
const unsigned int MSG_IMPORTED = 0x35038;
const unsigned int MSG_CLEAR_FAILED = 0x35039;
const unsigned int MSG_CLEARED = 0x3503a;
const unsigned int MSG_IMPORT_ALL_FAILED = 0x3503b;
const unsigned int MSG_IMPORTED_ALL = 0x3503c;
const unsigned int MSG_GET_ALL_FAILED = 0x3503d;
const unsigned int MSG_PREVIEW_ALL_HEADING = 0x3503e;
const unsigned int MSG_TOO_MANY_VDS = 0x35060;
const unsigned int MSG_UNSUPPORTED_LEVEL = 0x35061;
const unsigned int MSG_OUTDATED = 0x35062;
const unsigned int MSG_POSSIBLY_OUTDATED = 0x35063;
const unsigned int MSG_CONFLICT = 0x35064;
const unsigned int MSG_DRIVES_MISSING = 0x35066;
const unsigned int MSG_ESCROW_FAILED = 0x35067;
const unsigned int MSG_LOCK_KEY_FAILED = 0x36084;
const unsigned int MSG_MISSING = 0x3501e;

const uint8_t kEveryConfig = 255;
const uint8_t kPassphrase = 1, kSecurityKey = 2;
// The OEM whose key for foreign drives is a pass phrase.
const int32_t kPassphraseOem = 2;
// The escrow request carries the key in a 104-byte block with its terminator.
const int kKeyBlock = 104;

bool asked(Adapter* adapter, int (Adapter::*query)(uint8_t*)) {
    uint8_t v = 0;
    return (adapter->*query)(&v) == 0 && v == 1;
}

// A configuration's elements go; the cached drives keep no link into it.
void releaseConfig(RmCfg* cfg) {
    ArrayList<Array*>* arrays = cfg ? cfg->getArrays() : nullptr;
    for (unsigned char a = 0; arrays && a < arrays->getCount(); ++a) {
        ArrayList<PhysicalDevice*>* drives = nullptr;
        if (arrays->get(a) && arrays->get(a)->getDrives(&drives) == 0 && drives)
            for (unsigned char d = 0; d < drives->getCount(); ++d)
                if (drives->get(d))
                    drives->get(d)->setArray(nullptr);
    }
    delete cfg;
}

void wipe(string& text) {
    for (int i = 0; i < text.length(); ++i)
        text[i] = '\0';
}

} // namespace

bool ForeignCfgCp::isReport(const ParsedObject& command) const {
    const ForeignCfgParsedObject* po = dynamic_cast<const ForeignCfgParsedObject*>(&command);
    return po && (po->getOperation() == TOKEN_SCAN || po->getOperation() == TOKEN_DISPLAY ||
                  po->getOperation() == TOKEN_PREVIEW);
}

int ForeignCfgCp::process(CpController* context, ParsedObject* command) {
    ForeignCfgParsedObject* po = dynamic_cast<ForeignCfgParsedObject*>(command);
    if (!po) {
        CtMessage::print(MSG_CAST_FAILED, command ? command->getAdapter() : adapterNumber(context),
                         "ForeignCfgParsedObject *");
        return -1;
    }
    adapter_ = po->getAdapter();
    RaidManager* manager = RaidManager::getInstance(context->getController());
    if (!manager) {
        CtMessage::print(MSG_TEXT, "\nFailed to get RM instance\n");
        return -1;
    }
    // A view names each drive it cannot read where the drive would be shown, and what else the
    // refresh passed over once it is done; the other operations work from the whole model.
    const uint16_t operation = po->getOperation();
    const bool view = operation == TOKEN_DISPLAY || operation == TOKEN_PREVIEW;
    Adapter* adapter = nullptr;
    int status = view ? refreshPassingOver(manager, adapter_) : refreshModel(manager, adapter_);
    if (status != 0)
        return status;
    status = manager->getAdapter(&adapter);
    if (status != 0) {
        CtMessage::print(MSG_ADAPTER_UNREACHABLE, adapter_);
        return status;
    }
    if (!adapter) {
        CtMessage::print(MSG_OPERATION_FAILED, adapter_, "Foreign Config");
        return -1;
    }
    // Only a key given hangs on the OEM id, which says which kind of key the controller takes: an
    // id that cannot be read refuses the key rather than guess.
    int32_t oemId = 0;
    if (po->keyKind == kPassphrase || po->keyKind == kSecurityKey) {
        status = adapter->getOemId(&oemId);
        if (status != 0) {
            CtMessage::print(MSG_OPERATION_FAILED, adapter_, "Foreign Config");
            return refusalStatus(status);
        }
    }
    string key = po->getSecurityKey();
    // A key that does not fit the escrow block with its terminator is refused, never cut.
    if ((po->keyKind == kPassphrase && oemId != kPassphraseOem) ||
        (po->keyKind == kSecurityKey && oemId == kPassphraseOem) || key.length() >= kKeyBlock) {
        wipe(key);
        CtMessage::print(MSG_TEXT, "Invalid input\n");
        return -1;
    }
    encryption_ = asked(adapter, &Adapter::isEncryptionSupported) ? 1 : 0;
    if (encryption_) {
        keyAssigned_ = asked(adapter, &Adapter::isSecurityKeyAssigned) ? 1 : 0;
        keyFailed_ = asked(adapter, &Adapter::isSecurityKeyFailed) ? 1 : 0;
    }
    uint8_t allAtOnce = 0;
    status = adapter->isForeignConfigAllSupported(&allAtOnce);
    if (status != 0) {
        wipe(key);
        CtMessage::print(MSG_OPERATION_FAILED, adapter_, "Foreign Config");
        return status;
    }
    // Whether the controller takes protection information is asked where a set holds it; a
    // failed answer is kept, not taken for "no".
    piRead_ = adapter->isPiSupported(&piSupported_);
    if (key.length() > 0) {
        if (!encryption_) {
            wipe(key);
            CtMessage::print(MSG_ENCRYPTION_DISABLED, adapter_);
            return -1;
        }
        status = adapter->setEscrowKey(key);
        wipe(key);
        if (status != 0) {
            CtMessage::print(MSG_ESCROW_FAILED, adapter_);
            return status;
        }
        status = view ? refreshPassingOver(manager, adapter_) : refreshModel(manager, adapter_);
        if (status != 0)
            return status;
    }
    int count = manager->getForeignConfigCount();
    if (count < 0) {
        CtMessage::print(MSG_OPERATION_FAILED, adapter_, "Foreign Config");
        return refusalStatus(-1);
    }
    if (count == 0) {
        CtMessage::print(MSG_NO_FOREIGN, adapter_);
        return 0;
    }
    if (operation == TOKEN_SCAN) {
        CtMessage::print(MSG_FOREIGN_COUNT, count, adapter_);
        return 0;
    }
    uint8_t index = po->getIndex();
    if ((po->isIndexGiven() || index != kEveryConfig) && index >= count) {
        // Nothing was done for the configuration the line named: a refusal, not a success.
        CtMessage::print(MSG_NO_SUCH_FOREIGN, index, adapter_);
        return -1;
    }
    // The walk goes on past a configuration it could not read, show, import or clear, and ends
    // with the first such failure: a later one that went through does not hide it.
    WalkFailure failure;
    uint8_t done = 0; // configurations cleared or imported so far: the later ones have moved down
    for (int i = 0; i < count; ++i) {
        if (index != kEveryConfig && index != i)
            continue;
        uint8_t at = static_cast<uint8_t>(i);
        bool stop = false, ends = false;
        int result = 0;
        if (operation == TOKEN_DISPLAY || operation == TOKEN_PREVIEW) {
            bool combined = operation == TOKEN_PREVIEW && allAtOnce == 1 && index == kEveryConfig;
            bool read = false;
            result = showOne(manager, context, operation == TOKEN_PREVIEW, combined ? kEveryConfig : at, &read);
            // The combined view shows every configuration: once it could be read, it is done.
            stop = combined && read;
        } else if (operation == TOKEN_IMPORT) {
            bool all = index == kEveryConfig && allAtOnce == 1;
            // Without the all-at-once capability the sets go one by one; each imported one
            // leaves the list, so the next one is found where the imported one was.
            uint8_t current = index == kEveryConfig ? static_cast<uint8_t>(at - done) : at;
            result = importOne(manager, context, all ? kEveryConfig : current, at, all, &ends);
            if (result == 0 || result == kOsStepFailed)
                ++done;
            stop = all || ends;
        } else if (operation == TOKEN_CLEAR) {
            result = manager->clearForeignConfig(static_cast<uint8_t>(at - done));
            if (result != 0) {
                CtMessage::print(MSG_CLEAR_FAILED, i, adapter_);
            } else {
                CtMessage::print(MSG_CLEARED, i, adapter_);
                ++done;
            }
        } else {
            return -1;
        }
        if (result != 0)
            failure.first(result);
        if (stop)
            break;
    }
    if (view && failure.result() == 0)
        return passedOverByRefresh(manager, adapter_);
    return failure.describedResult();
}

// Reads one configuration (INDEX 255: all of them, as one import would make them) and shows it;
// with PREVIEW as an import would leave it. A configuration that cannot be read or shown is named.
int ForeignCfgCp::showOne(RaidManager* manager, CpController* context, bool preview, uint8_t index, bool* read) {
    bool combined = index == kEveryConfig;
    RmCfg* cfg = nullptr;
    int status = manager->getForeignConfig(&cfg, index, preview ? 1 : 0);
    if (status != 0) {
        unreadConfig(index);
        return status;
    }
    *read = true;
    if (combined)
        CtMessage::print(MSG_PREVIEW_ALL_HEADING, adapter_);
    else
        CtMessage::print(preview ? MSG_PREVIEW_HEADING : MSG_FOREIGN_HEADING, index, adapter_);
    WalkFailure failure;
    // A configuration without logical drives or spares comes without elements to show.
    status = cfg ? printForeignConfig(cfg, context, combined ? 1 : 0) : 0;
    releaseConfig(cfg);
    if (status != 0) {
        failure.first(status);
        // What was shown of it is not the whole configuration.
        unreadConfig(index);
    }
    if (combined) {
        status = previewAll(manager);
        if (status != 0)
            failure.first(status);
    }
    return failure.result();
}

void ForeignCfgCp::unreadConfig(uint8_t index) {
    if (index == kEveryConfig)
        CtMessage::print(MSG_GET_ALL_FAILED, adapter_);
    else
        CtMessage::print(MSG_GET_FAILED, index, adapter_);
}

// The result of one import: the model's status; -1 for a set the controller cannot take. FETCHINDEX
// is where the set is now, NAMED its number at the start of the command. *ENDS is set when the
// check before the import could not be made, which ends the command.
int ForeignCfgCp::importOne(RaidManager* manager, CpController* context, uint8_t fetchIndex, uint8_t named, bool all,
                            bool* ends) {
    RmCfg* cfg = nullptr;
    int status = manager->getForeignConfig(&cfg, fetchIndex, 1);
    if (status != 0) {
        unreadConfig(all ? kEveryConfig : named);
        return status;
    }
    // The flag asks for the import warnings and comes back telling of protection information.
    uint8_t flag = 1;
    if (cfg)
        status = checkForeignImport(cfg, context, &flag);
    else
        flag = 0;
    releaseConfig(cfg);
    if (status != 0) {
        *ends = true;
    } else if (flag == 1 && piRead_ != 0) {
        CtMessage::print(MSG_OPERATION_FAILED, adapter_, "get PI support");
        status = piRead_;
    } else if (flag == 1 && piSupported_ != 1) {
        CtMessage::print(MSG_TEXT, "Controller is unable to import PI enable foreign configuration \n");
        status = -1;
    }
    if (status != 0) {
        importFailed(named, all);
        return status;
    }
    status = manager->importForeignConfig(all ? kEveryConfig : fetchIndex);
    if (status == 0 || status == kOsStepFailed) {
        if (all)
            CtMessage::print(MSG_IMPORTED_ALL, adapter_);
        else
            CtMessage::print(MSG_IMPORTED, named, adapter_);
        if (status == kOsStepFailed)
            CtMessage::print(MSG_OS_STEP_FAILED);
        return status;
    }
    if (encryption_) {
        if (keyFailed_)
            CtMessage::print(MSG_LOCK_KEY_FAILED, adapter_);
        else if (!keyAssigned_)
            CtMessage::print(MSG_NO_SECURITY_KEY);
    }
    importFailed(named, all);
    return status;
}

void ForeignCfgCp::importFailed(uint8_t named, bool all) {
    if (all)
        CtMessage::print(MSG_IMPORT_ALL_FAILED, adapter_);
    else
        CtMessage::print(MSG_IMPORT_FAILED, named, adapter_);
}

// The drives that could not join the combined view: foreign, importable, in none of its arrays.
int ForeignCfgCp::previewAll(RaidManager* manager) {
    PdList drives(4);
    int status = manager->getConflictingForeignDrives(&drives);
    if (status != 0) {
        // Without the list no drive can be said to be free of conflicts.
        CtMessage::print(MSG_FAILED_TO_GET, "conflicting PD List");
        return status;
    }
    // A drive whose place cannot be read is named as unread, not left out as if free of conflicts.
    WalkFailure unread;
    for (unsigned char i = 0; i < drives.getCount(); ++i) {
        uint16_t enclosure = 0;
        uint8_t slot = 0;
        PhysicalDevice* drive = drives.get(i);
        if (!drive)
            continue;
        status = drive->getEnclosureDeviceId(&enclosure);
        if (status == 0)
            status = drive->getSlotNumber(&slot);
        if (status != 0) {
            unread.first(status);
            printDriveUnreadable(drive, adapter_);
            continue;
        }
        CtMessage::print(MSG_SPARE_LINE, formatEnclosureId(enclosure), slot);
        CtMessage::print(MSG_CONFLICT);
    }
    return unread.result();
}

int ForeignCfgCp::printForeignConfig(RmCfg* cfg, CpController* context, uint8_t importView) {
    return walk(cfg, context, true, importView == 1, nullptr);
}

int ForeignCfgCp::checkForeignImport(RmCfg* cfg, CpController* context, uint8_t* flag) {
    uint8_t pi = 0;
    int status = walk(cfg, context, false, flag && *flag == 1, &pi);
    if (flag)
        *flag = pi;
    return status;
}

int ForeignCfgCp::walk(RmCfg* cfg, CpController* context, bool print, bool warnings, uint8_t* pi) {
    if (!cfg)
        return -1;
    ArrayList<DiskGroup*>* groups = cfg->getDiskGroups();
    if (!groups) {
        CtMessage::print(MSG_DISK_GROUP_LIST_FAILED);
        return -1;
    }
    uint8_t number = adapterNumber(context);
    RaidManager* manager = RaidManager::getInstance(context->getController());
    if (!manager) {
        CtMessage::print(MSG_NO_RAID_MANAGER, number);
        return -1;
    }
    Adapter* adapter = nullptr;
    if (manager->getAdapter(&adapter) != 0 || !adapter) {
        CtMessage::print(MSG_ADAPTER_UNREACHABLE, number);
        return -1;
    }
    bool limitExceeded = false;
    if (warnings) {
        ArrayList<VirtualDisk*>* vds = cfg->getVirtualDisks();
        if (!vds) {
            CtMessage::print(MSG_VD_LIST_FAILED);
            return -1;
        }
        uint8_t maxVds = 0;
        if (adapter->getMaxVds(&maxVds) == 0 && vds->getCount() > maxVds) {
            CtMessage::print(MSG_TOO_MANY_VDS);
            limitExceeded = true;
        }
    }
    if (print)
        CtMessage::print(MSG_DISK_GROUP_COUNT, groups->getCount());
    plain_ = spanned_ = sscd_ = 0;
    // The walk goes on past an element it cannot read, which is named where it would have been
    // shown, and ends with the first such failure.
    WalkFailure unread;
    for (unsigned char g = 0; g < groups->getCount(); ++g) {
        int status = walkGroup(groups->get(g), print, warnings, limitExceeded, pi, &unread);
        if (status != 0)
            unread.first(status);
        if (pi && *pi == 1)
            break;
    }
    return unread.result();
}

namespace {

// 0 with *GONE set when the drive's record says whether it is there (a drive the firmware does not
// know is gone); the read's status, after the line naming the drive, when it cannot be read.
int driveGone(PhysicalDevice* drive, uint8_t adapter, uint8_t* gone) {
    int status = readDriveRecord(drive);
    *gone = status == kStatusNoDevice ? 1 : 0;
    if (status == 0 || status == kStatusNoDevice)
        return 0;
    printDriveUnreadable(drive, adapter);
    return status;
}

} // namespace

int ForeignCfgCp::walkGroup(DiskGroup* group, bool print, bool warnings, bool limitExceeded, uint8_t* pi,
                            WalkFailure* unread) {
    ArrayList<Array*>* arrays = nullptr;
    int status = group ? group->getArrays(&arrays) : -1;
    if (status != 0 || !arrays) {
        CtMessage::print(MSG_FAILED_TO_GET, "Array List");
        return status != 0 ? status : -1;
    }
    if (arrays->getCount() > 1) {
        if (print)
            CtMessage::print(MSG_DISK_GROUP, "SPANNED ", spanned_++);
    } else {
        Array* first = arrays->getCount() ? arrays->get(0) : nullptr;
        if (!first) {
            CtMessage::print(MSG_FAILED_TO_GET, "Array");
            return -1;
        }
        ArrayList<VirtualDisk*>* vds = nullptr;
        status = first->getVirtualDisks(&vds);
        if (status != 0 || !vds) {
            CtMessage::print(MSG_FAILED_TO_GET, "VD");
            return status != 0 ? status : -1;
        }
        bool cache = vds->getCount() > 0 && vds->get(0) && vds->get(0)->isSscd() == 1;
        if (print && cache)
            CtMessage::print(MSG_DISK_GROUP, "VELTAMORE ", sscd_++);
        else if (print)
            CtMessage::print(MSG_DISK_GROUP, "", plain_++);
    }
    if (print)
        CtMessage::print(MSG_TEXT, group->print().c_str());
    for (unsigned char s = 0; s < arrays->getCount(); ++s) {
        if (print)
            CtMessage::print(MSG_SPAN, s);
        status = walkSpan(arrays->get(s), print, warnings, limitExceeded, pi, unread);
        if (status != 0)
            unread->first(status);
        if (pi && *pi == 1)
            break;
    }
    return 0;
}

int ForeignCfgCp::walkSpan(Array* array, bool print, bool warnings, bool limitExceeded, uint8_t* pi,
                           WalkFailure* unread) {
    if (!array) {
        CtMessage::print(MSG_FAILED_TO_GET, "Array");
        return -1;
    }
    uint8_t missing = 0;
    int status = array->isEmpty(&missing);
    if (status != 0) {
        CtMessage::print(MSG_FAILED_TO_GET, "Array");
        return status;
    }
    if (missing == 1)
        CtMessage::print(MSG_TEXT, "(Missing Span)\n");
    ArrayList<PhysicalDevice*>* drives = nullptr;
    if (missing != 1) {
        status = array->getDrives(&drives);
        if (status != 0 || !drives) {
            CtMessage::print(MSG_FAILED_TO_GET, "PD");
            return status != 0 ? status : -1;
        }
    }
    ArrayList<VirtualDisk*>* vds = nullptr;
    status = array->getVirtualDisks(&vds);
    if (status != 0 || !vds) {
        CtMessage::print(MSG_FAILED_TO_GET, "VD");
        unread->first(status != 0 ? status : -1);
    }
    for (unsigned char v = 0; vds && v < vds->getCount(); ++v) {
        if (print && v == 0)
            CtMessage::print(MSG_VD_SECTION, vdPrefix(vds->get(v)));
        status = walkLogicalDrive(vds->get(v), v, drives, missing == 1, print, warnings, limitExceeded, pi);
        if (status != 0)
            unread->first(status);
        if (pi && *pi == 1)
            return 0;
    }
    if (missing == 1)
        return 0;
    if (print)
        CtMessage::print(MSG_PD_SECTION);
    for (unsigned char p = 0; p < drives->getCount(); ++p) {
        PhysicalDevice* drive = drives->get(p);
        if (print)
            CtMessage::print(MSG_PHYSICAL_DISK, p);
        uint8_t gone = 0;
        status = drive ? driveGone(drive, adapter_, &gone) : -1;
        if (status != 0) {
            // The check before an import fails with 1 on a drive it cannot read; a view keeps the
            // read's status.
            unread->first(print ? status : -1);
            continue;
        }
        if (!print)
            continue;
        if (gone == 1) {
            CtMessage::print(MSG_MISSING);
            continue;
        }
        status = printDriveReport(drive, adapter_);
        if (status != 0)
            unread->first(status);
        else if (warnings && drive->isOutdated() == 1)
            CtMessage::print(MSG_OUTDATED);
    }
    return 0;
}

int ForeignCfgCp::walkLogicalDrive(VirtualDisk* vd, uint8_t indexInArray, ArrayList<PhysicalDevice*>* drives,
                                   bool missingSpan, bool print, bool warnings, bool limitExceeded, uint8_t* pi) {
    if (!vd)
        return -1;
    int targetId = vdTargetId(vd);
    int status = 0;
    if (print) {
        CtMessage::print(MSG_VD_HEADING, vdPrefix(vd), indexInArray, targetId);
        string text;
        // An unread text is named in its place, and fails the walk.
        status = vdPropertyText(vd, adapter_, &text);
        if (status == 0)
            CtMessage::print(MSG_TEXT, text.c_str());
    } else {
        uint8_t enabled = 0;
        status = vd->isPiEnabled(&enabled);
        if (status != 0) {
            CtMessage::print(MSG_VD_UNREADABLE, adapter_, targetId);
            return status;
        }
        if (enabled) {
            *pi = 1;
            return 0;
        }
    }
    if (!warnings)
        return status;
    // The warnings need the logical drive's record: one that cannot be read is named once.
    WalkFailure unread;
    bool named = status != 0;
    if (named)
        unread.first(status);
    if (print && !limitExceeded && targetId == 255) {
        uint8_t state = 0;
        status = vd->getState(&state);
        if (status != 0)
            unread.first(status);
        else if (state != 0)
            CtMessage::print(MSG_UNSUPPORTED_LEVEL);
    }
    uint8_t level = 0;
    status = vd->getRaidLevel(&level);
    // As for an unread drive: 1 in the check before an import, the status in a view.
    if (status != 0)
        unread.first(print ? status : -1);
    if (unread.result() != 0 && !named)
        CtMessage::print(MSG_VD_UNREADABLE, adapter_, targetId);
    if (status != 0)
        return unread.result();
    for (unsigned char p = 0; !missingSpan && drives && p < drives->getCount(); ++p) {
        // A drive that cannot be read is named with the drives below.
        if (!drives->get(p) || readDriveRecord(drives->get(p)) != kStatusNoDevice)
            continue;
        CtMessage::print(level == 1 ? MSG_POSSIBLY_OUTDATED : MSG_DRIVES_MISSING);
        break;
    }
    return unread.result();
}
