// -LDGetProp and -LDSetProp: show or change one property of each selected logical drive. The
// changes of one drive go to the firmware in one properties write; write back is asked of the
// one write-back check the controller properties use too.
#include "CpMgmt/CmdPro/common/LdReportSupport.h"
#include "CpMgmt/CmdPro/common/WalkFailure.h"
#include "CpMgmt/CmdPro/common/WriteBackCheck.h"

#include "controller/Opcodes.h"
#include "raid/adapter/Adapter.h"
#include "ParsedObjectsLdCfg.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/manager/RaidElement.h"
#include "raid/manager/RaidManager.h"
#include "raid/ld/VirtualDisk.h"
#include "core/CtMessage.h"
#include "core/Logs.h"
#include "core/MessageCatalog.h"
#include "frontend/TokenCodes.h"

#include <stdio.h>
#include <string.h>

using namespace ldreport;

class LdPropertyCp : public CommandProcessor {
public:
    // Only the get command counts as a report, so -LDSetProp does not.
    bool isReport(const ParsedObject& command) const override { return command.getCommandId() == TOKEN_GET_LDPROPERTY; }
    int process(CpController* context, ParsedObject* command) override;
    static CommandProcessor* create(unsigned short key) { return createForKey<LdPropertyCp>(key); }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({TOKEN_SET_LDPROPERTY, TOKEN_GET_LDPROPERTY}); }
};

namespace {
CpRegistration<LdPropertyCp> gLdPropertyCpRegistration;

// The source that firmware failures and the write-back check name when they write to the
// application log.
const char* const kLogSource = "CpMgmt/CmdPro/LdPropCp";

// Message-catalog codes for this command's own messages.
const unsigned int MSG_CACHE = 0x32400;
const unsigned int MSG_ACCESS = 0x32401;
const unsigned int MSG_DISK_CACHE = 0x32402;
const unsigned int MSG_NAME = 0x32403;
const unsigned int MSG_NOT_SUPPORTED = 0x32407;
const unsigned int MSG_WB_LATER = 0x3240d;

// Cache-policy byte bits.
const uint8_t kWriteBack = 0x01, kReadMask = 0x0C, kReadAhead = 0x04, kReadAdaptive = 0x0C, kBadBbuCache = 0x10,
              kIoMask = 0x60;
// Access-policy values.
const uint8_t kReadWrite = 0, kReadOnly = 2, kBlocked = 3;
// The name field holds 15 characters and its terminating zero.
const size_t kNameMax = 15;
const unsigned int MSG_NAME_TOO_LONG = 0x37304;
const uint8_t kMediaSsd = 1;
// Statuses from disablePi that get their own message instead of the generic failure and log entry.
const int kPiNotEnabled = 1, kPiBadTarget = 12;

// The cache-byte changes: bits cleared, bits set, description.
struct CacheChange {
    uint16_t property;
    uint8_t clear, set;
    const char* description;
};
// Each change is applied as (cache & ~clear) | set. For example, cache 0x0D with NoReadAhead
// clears 0x0C and gives 0x01. ReadAhead from adaptive 0x0C clears both read bits and sets 0x04.
// Adaptive sets 0x0C outright, so it needs no clear. WriteThrough clears only bit 0x01 and leaves
// the bad-BBU bit as it was.
const CacheChange kCacheChanges[] = {
    {TOKEN_WB, 0, kWriteBack, "Write Policy to WriteBack"},
    {TOKEN_FORCED_WB, 0, kWriteBack | kBadBbuCache, "Write Policy to Forced WriteBack"},
    {TOKEN_WT, kWriteBack, 0, "Write Policy to WriteThrough"},
    {TOKEN_RA, kReadMask, kReadAhead, "Read Policy to ReadAhead"},
    {TOKEN_RAN, kReadMask, 0, "Read Policy to NoReadAhead"},
    {TOKEN_RAA, 0, kReadAdaptive, "Read Policy to Adaptive ReadAhead"},
    {TOKEN_CACHE_BADBBU, 0, kBadBbuCache, "Write Cache OK if bad BBU"},
    {TOKEN_CACHE_BADBBU_NO, kBadBbuCache, 0, "No Write Cache if bad BBU"},
    {TOKEN_CIO, 0, kIoMask, "Cache Policy to Cached"},
    {TOKEN_DIO, kIoMask, 0, "Cache Policy to Direct"},
};

// Unknown values print nothing, so the heading stands without a policy.
const char* accessText(uint8_t policy) {
    return policy == kReadWrite  ? "Read/Write\n"
           : policy == kReadOnly ? "ReadOnly\n"
           : policy == kBlocked  ? "Blocked\n"
                                 : "";
}

const char* currentAccessText(uint8_t policy) {
    return policy == kReadWrite  ? "Current Access Policy: Read/Write\n"
           : policy == kReadOnly ? "Current Access Policy: ReadOnly\n"
           : policy == kBlocked  ? "Current Access Policy: Blocked\n"
                                 : "";
}

// Values 1 and 5 both read as Automatic. Value 6 is named "Maximum without caching" only when the
// adapter reports support for that level; otherwise it prints as plain Maximum.
const char* powerPolicyText(uint8_t policy, uint8_t withoutCacheSupported) {
    switch (policy) {
        case 1:
        case 5: return "Automatic";
        case 2: return "Maximum";
        case 6: return withoutCacheSupported ? "Maximum without caching" : "Maximum";
        case 0xFE: return "None";
        case 0: return "Controller Defined";
        default: return "";
    }
}

// Item moves on to the next selected drive. End stops the walk; process turns it into kEnded so
// the walk stops without the end counting as a failure.
enum class Next { Item, End };

// State shared by show and change for one command. Process builds it once, and every visit adds to
// the same failure.
struct PropertyRun {
    CpController* context;
    RaidManager* manager;
    Adapter* adapter;
    LdPropParsedObject* po;
    uint8_t adapterNumber;
    bool all;
    // The first failure is the command's result: a later drive's change that goes through never
    // hides a refused one.
    WalkFailure failure;
    // A zero status is ignored, so callers can pass any return value straight through.
    void fail(int status) {
        if (status != 0)
            failure.first(status);
    }

    Next show(VirtualDisk* vd, uint8_t n, int t);
    Next change(VirtualDisk* vd, uint8_t n, int t);
    Next diskCacheAllowed(VirtualDisk* vd, int t);
    Next disablePi(VirtualDisk* vd);
    bool piSupported();
};

// The support flag starts at 0, so a query that fails counts as unsupported. The notice is printed
// and -1 recorded on the first drive, and the caller then ends the walk.
bool PropertyRun::piSupported() {
    uint8_t supported = 0;
    adapter->isPiSupported(&supported);
    if (supported == 1)
        return true;
    CtMessage::print(MSG_NEWLINE);
    CtMessage::print(MSG_TEXT, "This feature is not supported on Adapter");
    CtMessage::print(MSG_NEWLINE);
    fail(-1);
    return false;
}

// Each case reads into locals set to zero beforehand, so a getter that fails shows the zero
// meaning. For example, a cache byte of 0 prints WriteThrough, ReadAheadNone, Direct, No Write
// Cache if bad BBU. End is returned only for an unsupported adapter feature or an unknown option.
Next PropertyRun::show(VirtualDisk* vd, uint8_t n, int t) {
    switch (po->getProperty()) {
        case TOKEN_CACHE: {
            uint8_t p = 0;
            vd->getCurrentCachePolicy(&p);
            CtMessage::print(MSG_CACHE, adapterNumber, n, t);
            CtMessage::print(MSG_TEXT, (p & kWriteBack) ? "WriteBack, " : "WriteThrough, ");
            // Only both read bits (0x0C) mean adaptive, and only 0x04 alone means read ahead. A
            // value of 0x00 or 0x08 prints ReadAheadNone.
            uint8_t read = p & kReadMask;
            CtMessage::print(MSG_TEXT, read == kReadAdaptive ? "ReadAdaptive, "
                                       : read == kReadAhead  ? "ReadAhead, "
                                                             : "ReadAheadNone, ");
            // Cached needs both I/O bits (0x60). A byte with only one of them prints Direct.
            CtMessage::print(MSG_TEXT, (p & kIoMask) == kIoMask ? "Cached, " : "Direct, ");
            CtMessage::print(MSG_TEXT, (p & kBadBbuCache) ? "Write Cache OK if bad BBU" : "No Write Cache if bad BBU");
            CtMessage::print(MSG_NEWLINE);
            return Next::Item;
        }
        case TOKEN_ACCESS: {
            uint8_t def = 0, current = 0, offline = 0;
            vd->getAccessPolicy(&def);
            vd->getCurrentAccessPolicy(&current);
            CtMessage::print(MSG_ACCESS, adapterNumber, n, t);
            CtMessage::print(MSG_TEXT, accessText(def));
            CtMessage::print(MSG_TEXT, currentAccessText(current));
            // The reason line appears only for a drive that is not itself an SSD cache, whose
            // current access is Blocked while its default is not, and whose offline query
            // succeeded and returned 1.
            if (!vd->isSscd() && current == kBlocked && def != kBlocked && vd->isSscdOffline(&offline) == 0 &&
                offline == 1)
                CtMessage::print(
                    MSG_TEXT,
                    "Reason for difference in Access Policy: Associated VeltaMore - SSD Caching virtual drive is offline\n");
            CtMessage::print(MSG_NEWLINE);
            return Next::Item;
        }
        case TOKEN_DSKCACHE: {
            uint8_t p = 0;
            vd->getDiskCachePolicy(&p);
            CtMessage::print(MSG_DISK_CACHE, adapterNumber, n, t);
            CtMessage::print(MSG_TEXT, p == 0 ? "Disk's Default\n" : p == 1 ? "Enabled\n" : p == 2 ? "Disabled\n" : "");
            return Next::Item;
        }
        case TOKEN_NAME: {
            char* name = nullptr;
            vd->getName(&name);
            // The buffer is zeroed and strncpy copies at most 15 characters, so the last byte
            // stays a terminator even for a longer name.
            char shown[kNameMax + 1] = {0};
            if (name)
                strncpy(shown, name, kNameMax);
            CtMessage::print(MSG_NAME, adapterNumber, n, t, shown);
            return Next::Item;
        }
        case TOKEN_CONSISTENCY: {
            uint8_t consistent = 0;
            vd->isConsistent(&consistent);
            CtMessage::print(MSG_VD_STATE, n, t, consistent ? "Consistent" : "Inconsistent");
            return Next::Item;
        }
        // Support is checked for each visited drive, but an unsupported adapter ends the walk at
        // the first one with -1.
        case TOKEN_PSPOLICY: {
            uint8_t supported = 0;
            adapter->isLdPowerSavingSupported(&supported);
            if (!supported) {
                CtMessage::print(MSG_TEXT, "Adapter does not support Power savings on logical drives.\n");
                fail(-1);
                return Next::End;
            }
            uint8_t withoutCache = 0, def = 0, current = 0;
            CtMessage::print(MSG_NEWLINE);
            CtMessage::print(MSG_VD_STATE, n, t, " ");
            adapter->isMaxPowerSavingWithoutCacheSupported(&withoutCache);
            vd->getPowerSavingPolicy(&def);
            vd->getCurrentPowerSavingPolicy(&current);
            CtMessage::print(MSG_NEWLINE);
            CtMessage::print(MSG_NEWLINE);
            CtMessage::print(MSG_TEXT, "Default power saving policy : ");
            CtMessage::print(MSG_TEXT, powerPolicyText(def, withoutCache));
            CtMessage::print(MSG_NEWLINE);
            CtMessage::print(MSG_TEXT, "Current power saving policy : ");
            CtMessage::print(MSG_TEXT, powerPolicyText(current, withoutCache));
            CtMessage::print(MSG_NEWLINE);
            CtMessage::print(MSG_NEWLINE);
            return Next::Item;
        }
        case TOKEN_DSBLPI: {
            if (!piSupported())
                return Next::End;
            uint8_t type = 0;
            vd->isPiEnabled(&type);
            CtMessage::print(MSG_VD_STATE, n, t, "");
            CtMessage::print(MSG_TEXT, "PI Enabled : ");
            char text[40];
            // 40 bytes hold the longest line, the type text with a number up to 7. Values 1 to 7
            // print as a PI type, 8 as proprietary, 0 as No, and anything above 8 as Unknown.
            if (type == 0)
                snprintf(text, sizeof text, " No \n ");
            else if (type <= 7)
                snprintf(text, sizeof text, " Yes,PI with type %u\n", static_cast<unsigned>(type));
            else if (type == 8)
                snprintf(text, sizeof text, " Yes,Proprietary type\n");
            else
                snprintf(text, sizeof text, " Unknown \n");
            CtMessage::print(MSG_TEXT, text);
            return Next::Item;
        }
        default:
            CtMessage::print(MSG_BAD_OPTION);
            fail(-1);
            return Next::End;
    }
}

// Only applies while the adapter blocks SSD write-cache changes. A drive with any SSD member is
// then refused, and the refusal ends the walk. The drives are looked up by the target id t cast to
// a byte; VD itself is not used.
Next PropertyRun::diskCacheAllowed(VirtualDisk* vd, int t) {
    (void)vd;
    uint8_t blocked = 0;
    int status = adapter->isSsdWriteCacheChangeBlocked(&blocked);
    if (status != 0) {
        CtMessage::print(MSG_TEXT, "Fail To Get Adapter blockSSDWriteCacheChange bit. AdpID = ");
        CtMessage::print(MSG_NUMBER, adapterNumber);
        CtMessage::print(MSG_NEWLINE);
        fail(status);
        return Next::End;
    }
    // A failed query has already returned above, so reaching this point with the flag clear means
    // the change is allowed.
    if (!blocked)
        return Next::Item;
    PdList drives(32);
    status = manager->getVdDrives(&drives, static_cast<uint8_t>(t));
    if (status != 0) {
        CtMessage::print(MSG_TEXT, "Fail To Get Pd List in LD. AdpID =");
        CtMessage::print(MSG_NUMBER, adapterNumber);
        CtMessage::print(MSG_NEWLINE);
        fail(status);
        return Next::End;
    }
    for (unsigned char i = 0; i < drives.getCount(); ++i) {
        uint8_t media = 0;
        // A member that is null, or whose media type cannot be read, is not treated as SSD and
        // does not block the change.
        if (drives.get(i) && drives.get(i)->getMediaType(&media) == 0 && media == kMediaSsd) {
            CtMessage::print(MSG_TEXT, "Not Allowed To Change Disk Cache Policy. AdpID =");
            CtMessage::print(MSG_NUMBER, adapterNumber);
            CtMessage::print(MSG_NEWLINE);
            fail(-1);
            return Next::End;
        }
    }
    return Next::Item;
}

// Success returns Item so change goes on to save the properties. Every failure is recorded with
// its own status and ends the walk.
Next PropertyRun::disablePi(VirtualDisk* vd) {
    if (!piSupported())
        return Next::End;
    int status = vd->disablePi();
    if (status == 0)
        return Next::Item;
    if (status == kPiNotEnabled) {
        CtMessage::print(MSG_ADAPTER_TEXT, adapterNumber, "PI is not enabled on LD.");
    } else if (status == kPiBadTarget) {
        CtMessage::print(MSG_ADAPTER_TEXT, adapterNumber, "TargetId is invalid.");
    } else {
        AppLog::logFirmwareFailure(kLogSource, __LINE__, opcode::LdDisablePi, status);
        CtMessage::print(MSG_ADAPTER_TEXT, adapterNumber, "Set PI Disable Failed.");
    }
    fail(status);
    return Next::End;
}

// The order of steps is: the disk-cache check, then loadProperties, then reading the default cache
// byte, then the change. A failed check, load or set ends the walk. A failed save is reported and
// recorded, but the walk continues with the next drive.
Next PropertyRun::change(VirtualDisk* vd, uint8_t n, int t) {
    uint16_t property = po->getProperty();
    // Checked before loadProperties, so a refused disk-cache change never opens an update on the
    // drive.
    if ((property == TOKEN_DSKCACHE_EN || property == TOKEN_DSKCACHE_DIS) && diskCacheAllowed(vd, t) == Next::End)
        return Next::End;
    if (vd->loadProperties() != 0) {
        CtMessage::print(MSG_TEXT, "\nbeginUpdate() failed on Vd object\n");
        fail(-1);
        return Next::End;
    }
    uint8_t cache = 0;
    vd->getDefaultCachePolicy(&cache);
    char description[120] = {0};
    int status = 0;
    const CacheChange* cacheChange = nullptr;
    // Property tokens are unique in the table, so at most one entry matches. The first branch
    // below handles every cache-byte change in one place.
    for (const CacheChange& c : kCacheChanges)
        if (c.property == property)
            cacheChange = &c;
    if (cacheChange) {
        snprintf(description, sizeof description, "%s", cacheChange->description);
        // With -Immediate, write back must be possible now. Otherwise the set is skipped, and
        // status -1 takes the common set-failed path below.
        if (property == TOKEN_WB && po->immediate == 1) {
            // A check that could not read what it rests on allows nothing: the change fails as a
            // refused one does, and the read's refusal is described at the end.
            int unread = 0;
            if (checkWriteBackPossible(context, kLogSource, &unread) != WriteBack::Possible)
                status = -1;
        }
        if (status == 0)
            status = vd->setDefaultCachePolicy(static_cast<uint8_t>((cache & ~cacheChange->clear) | cacheChange->set));
        // Without -Immediate the policy is stored and takes effect once the battery allows it.
        // Whether it waits is said only when the check could tell; a read that failed is named
        // and ends the command with its failure, the policy stored all the same.
        if (status == 0 && property == TOKEN_WB && po->immediate != 1) {
            int unread = 0;
            WriteBack verdict = checkWriteBackPossible(context, kLogSource, &unread);
            if (verdict == WriteBack::NotPossible)
                CtMessage::print(MSG_WB_LATER);
            fail(unread);
        }
    } else {
        // Every case here sets its own description before setting status, so the success or
        // failure message names the change.
        switch (property) {
            case TOKEN_ACCESS_RW:
                snprintf(description, sizeof description, "Access Policy to Read/Write");
                status = vd->setAccessPolicy(kReadWrite);
                break;
            case TOKEN_ACCESS_RO:
                snprintf(description, sizeof description, "Access Policy to Read Only");
                status = vd->setAccessPolicy(kReadOnly);
                break;
            case TOKEN_ACCESS_BLK:
                snprintf(description, sizeof description, "Access Policy to Blocked");
                status = vd->setAccessPolicy(kBlocked);
                break;
            case TOKEN_DSKCACHE_EN:
                snprintf(description, sizeof description, "Disk Cache Policy to Enabled");
                status = vd->setDiskCachePolicy(1);
                break;
            case TOKEN_DSKCACHE_DIS:
                snprintf(description, sizeof description, "Disk Cache Policy to Disabled");
                status = vd->setDiskCachePolicy(2);
                break;
            case TOKEN_NAME: {
                const char* name = po->getName() ? po->getName() : "";
                snprintf(description, sizeof description, "name to %s", name);
                // The field holds 15 characters: a longer name is refused rather than stored cut.
                if (strlen(name) > kNameMax) {
                    CtMessage::print(MSG_NAME_TOO_LONG, name, static_cast<int>(kNameMax));
                    status = -1;
                } else {
                    status = vd->setName(name);
                }
                break;
            }
            case TOKEN_CONSISTENT:
                snprintf(description, sizeof description, "target Consistent");
                status = vd->setConsistent(1);
                break;
            case TOKEN_INCONSISTENT:
                snprintf(description, sizeof description, "target Inconsistent");
                status = vd->setConsistent(0);
                break;
            // disablePi reports its own failures. On success the PI change still goes through the
            // common saveProperties below.
            case TOKEN_DSBLPI:
                snprintf(description, sizeof description, "PI Disabled");
                if (disablePi(vd) == Next::End)
                    return Next::End;
                break;
            default:
                CtMessage::print(MSG_BAD_OPTION);
                fail(-1);
                return Next::End;
        }
    }
    // A refused set ends the walk with -1, whatever status the setter returned.
    if (status != 0) {
        CtMessage::print(MSG_VD_SET_FAILED, adapterNumber);
        fail(-1);
        return Next::End;
    }
    // Every change made to this drive is sent in one save. A refused save is reported and
    // recorded, and the walk goes on to the next drive.
    status = vd->saveProperties();
    if (status == 0)
        CtMessage::print(MSG_SET_SUCCESS, description, adapterNumber, n, t);
    else
        CtMessage::print(MSG_VD_SAVE_FAILED, description, adapterNumber, n);
    fail(status);
    return Next::Item;
}

} // namespace

int LdPropertyCp::process(CpController* context, ParsedObject* command) {
    uint8_t adapterNumber = ldreport::adapterNumber(context);
    LdPropParsedObject* po = dynamic_cast<LdPropParsedObject*>(command);
    if (!po) {
        CtMessage::print(MSG_CAST_FAILED, adapterNumber, "ldPropPoPtr");
        return -1;
    }
    RaidManager* manager = RaidManager::getInstance(context->getController());
    if (!manager) {
        CtMessage::print(MSG_NO_RAID_MANAGER, adapterNumber);
        return -1;
    }
    Adapter* adapter = nullptr;
    if (manager->getAdapter(&adapter) != 0 || !adapter) {
        CtMessage::print(MSG_ADAPTER_UNREACHABLE, adapterNumber);
        return -1;
    }
    bool set = po->getCommandId() == TOKEN_SET_LDPROPERTY;
    // Disk-cache changes are checked against the adapter before any drive is touched. The flag
    // starts at 1, but a failed query returns -1 anyway.
    if (set && (po->getProperty() == TOKEN_DSKCACHE_EN || po->getProperty() == TOKEN_DSKCACHE_DIS)) {
        uint8_t supported = 1;
        if (adapter->isDiskCachePolicyChangeSupported(&supported) != 0) {
            CtMessage::print(MSG_OPERATION_FAILED, adapterNumber, "LD properties");
            return -1;
        }
        if (!supported) {
            CtMessage::print(MSG_NOT_SUPPORTED, "DiskCache Policy", adapterNumber);
            return -1;
        }
    }
    uint8_t vdCount = 0;
    // An unread count ends the command with 1, the refusal described.
    if (manager->getVdCount(&vdCount) != 0) {
        CtMessage::print(MSG_VD_COUNT_FAILED, adapterNumber);
        return describedFailure(-1);
    }
    // A first listed drive of 64 selects every logical drive, and the walk then covers vdCount
    // items instead of the listed count.
    bool all = po->getLdCount() > 0 && po->getLdAt(0) == 64;
    unsigned items = all ? vdCount : po->getLdCount();
    if (vdCount == 0) {
        CtMessage::print(MSG_TEXT, "No Logical drive configured.\n");
        return -1;
    }
    ArrayList<VirtualDisk*>* vds = nullptr;
    int listed = manager->getVirtualDisks(&vds);
    if (listed != 0 || !vds) {
        CtMessage::print(MSG_OPERATION_FAILED, adapterNumber, "LD");
        return listed != 0 ? listed : -1;
    }
    manager->sortVirtualDisks(vds);
    // The trailing empty braces start the failure with nothing recorded.
    PropertyRun run = {context, manager, adapter, po, adapterNumber, all, {}};
    // A listed drive that does not exist fails the command even when the others were changed.
    // Items the walk has handed on or skipped: the index of the one being visited.
    unsigned i = 0;
    // A visit's answer that ends the walk without failing it.
    const int kEnded = 1;
    // The visitor returns kEnded to stop the walk without a failure. The second callback handles a
    // listed drive that does not exist: it records -1 and still advances i, so the last-item test
    // stays in step.
    int walked = walkSelected(
        manager, vds, po, all, items, adapterNumber, {MissingDrive::Skip, MissingDrive::Stop},
        [&](VirtualDisk* vd, uint8_t n, int t) {
            Next next = Next::Item;
            if (!set)
                next = run.show(vd, n, t);
            else if (po->getProperty() == TOKEN_REMOVE_BLKACCESS) {
                uint8_t offline = 0, def = 0, current = 0;
                vd->isSscdOffline(&offline);
                vd->getAccessPolicy(&def);
                vd->getCurrentAccessPolicy(&current);
                // Removal applies only when the default access is not Blocked, the current access
                // is Blocked and the SSD cache is offline. The first drive that qualifies gets the
                // call, and the walk then ends. With all, flag 1 is passed and success is reported
                // for the adapter instead of for drive n.
                if (def != kBlocked && current == kBlocked && offline == 1) {
                    int status = vd->removeBlockedAccess(all ? 1 : 0);
                    if (status != 0)
                        CtMessage::print(MSG_VD_SAVE_FAILED, "Remove Blocked access ", adapterNumber, n);
                    else if (all)
                        CtMessage::print(MSG_ADAPTER_TEXT, adapterNumber, "Remove Blocked access is Success");
                    else
                        CtMessage::print(MSG_SET_SUCCESS, "Remove Blocked access ", adapterNumber, n, n);
                    run.fail(status);
                    next = Next::End;
                } else if (i + 1 == items) {
                    CtMessage::print(MSG_TEXT, "Access Policy is not Blocked on Vd object or SSCD is not Offline \n");
                }
            } else {
                next = run.change(vd, n, t);
            }
            ++i;
            return next == Next::End ? kEnded : 0;
        },
        [&](int) {
            run.fail(-1);
            ++i;
        });
    // kEnded is how a visit stops the walk on purpose, so only other nonzero answers from
    // walkSelected are recorded as failures.
    if (walked != kEnded)
        run.fail(walked);
    return run.failure.describedResult();
}
