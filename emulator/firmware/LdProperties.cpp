// The logical-drive properties write (0x03040000): the first 32 bytes of a logical-drive entry,
// of which the firmware takes the name, the policies, the background-initialisation switch and
// the power-saving policy. The current cache policy follows the default one and the battery.
#include "Firmware.h"

#include <cstring>

namespace emu {

namespace {

enum : uint32_t {
    OpLdProperties = 0x03040000,
    OpRemoveBlockedAccess = 0x03040010,
    OpSetConsistent = 0x0305E100,
    OpDisablePi = 0x03140100,
};

// Target byte of a blocked-access removal that covers every logical drive.
const uint8_t kAllTargets = 0xFF;
const uint8_t FwPiNotEnabled = 0x01;

namespace props {
enum : size_t {
    Size = 32,
    Name = 0x04,
    NameWidth = 16,
    DefaultCache = 0x14,
    Access = 0x15,
    DiskCache = 0x16,
    BgiDisabled = 0x18,
    PowerSaving = 0x1A
};
}

// Cache-policy bits: write back, and write back kept while the battery cannot protect the cache.
const uint32_t kWriteBack = 0x01, kWriteBackWithBadBattery = 0x10;
// The properties block of a property-change event (argument type 21): the logical drive's
// reference at 0, its properties before the change at 8 and after it at 40.
namespace change {
enum : size_t {
    Before = 8,
    After = 40,
    Name = 0,
    NameWidth = 16,
    DefaultCache = 16,
    Access = 17,
    DiskCache = 18,
    CurrentCache = 19,
    NoBgi = 20,
};
}

void putPropertiesBlock(Record& args, size_t at, const LogicalDrive& l) {
    args.putFixedText(at + change::Name, change::NameWidth, l.name);
    args.put8(at + change::DefaultCache, l.defaultCachePolicy);
    args.put8(at + change::Access, l.accessPolicy);
    args.put8(at + change::DiskCache, l.diskCachePolicy);
    args.put8(at + change::CurrentCache, l.currentCachePolicy);
    args.put8(at + change::NoBgi, l.bgiDisabled ? 1 : 0);
}

// The properties the property requests set.
bool propertiesDiffer(const LogicalDrive& a, const LogicalDrive& b) {
    return a.name != b.name || a.defaultCachePolicy != b.defaultCachePolicy ||
           a.currentCachePolicy != b.currentCachePolicy || a.accessPolicy != b.accessPolicy ||
           a.diskCachePolicy != b.diskCachePolicy || a.bgiDisabled != b.bgiDisabled ||
           a.powerSavingPolicy != b.powerSavingPolicy || a.consistent != b.consistent ||
           a.blockLifted != b.blockLifted || a.piType != b.piType;
}

// A controller logs every change of a logical drive's properties, with the properties it had and
// has; a request that leaves them as they were logs nothing.
void logPropertiesChange(FirmwareContext& ctx, const LogicalDrive& was, const LogicalDrive& now) {
    if (!propertiesDiffer(was, now))
        return;
    Record args(ArgAreaSize);
    putLdReference(args, 0, now.targetId);
    putPropertiesBlock(args, change::Before, was);
    putPropertiesBlock(args, change::After, now);
    logEvent(ctx.host, ctx.controller, evcode::LdPropertiesChanged, EvInfo, LocaleLd, ArgLdProperties, args,
             "Properties changed on " + ldEventName(now.targetId));
    ctx.changed = true;
}

bool batteryProtectsCache(const Battery& b) {
    return b.present && !(b.statusFlags & (BatteryReplacementRequired | BatteryLearnCycleActive));
}

uint8_t writeLdProperties(FirmwareContext& ctx, DcmdRequest& rq) {
    Controller& c = ctx.controller;
    LogicalDrive* l = findLogicalDrive(c, rq.mailbox[0]);
    if (!l)
        return FwDeviceNotFound;
    if (!rq.data || rq.length < props::Size)
        return FwInvalidParameter;
    const LogicalDrive was = *l;
    const uint8_t* p = rq.data;
    // The name field need not end in a zero: at most its 16 bytes are the name.
    const char* name = reinterpret_cast<const char*>(p + props::Name);
    l->name.assign(name, strnlen(name, props::NameWidth));
    l->defaultCachePolicy = p[props::DefaultCache];
    l->accessPolicy = p[props::Access];
    l->diskCachePolicy = p[props::DiskCache];
    l->bgiDisabled = p[props::BgiDisabled] != 0;
    l->powerSavingPolicy = p[props::PowerSaving];
    l->currentCachePolicy = currentCachePolicy(c.battery, l->defaultCachePolicy);
    ctx.changed = true;
    logPropertiesChange(ctx, was, *l);
    return FwOk;
}

uint8_t setConsistent(FirmwareContext& ctx, DcmdRequest& rq) {
    LogicalDrive* l = findLogicalDrive(ctx.controller, rq.mailbox[0]);
    if (!l)
        return FwDeviceNotFound;
    const LogicalDrive was = *l;
    l->consistent = rq.mailbox[4] != 0;
    ctx.changed = true;
    logPropertiesChange(ctx, was, *l);
    return FwOk;
}

// Lifts the block an offline SSD caching volume put on the drive (or on every drive).
uint8_t removeBlockedAccess(FirmwareContext& ctx, DcmdRequest& rq) {
    Controller& c = ctx.controller;
    uint8_t target = rq.mailbox[0];
    if (target != kAllTargets && !findLogicalDrive(c, target))
        return FwDeviceNotFound;
    for (LogicalDrive& l : c.config.logicalDrives)
        if (target == kAllTargets || l.targetId == target) {
            const LogicalDrive was = l;
            l.blockLifted = true;
            logPropertiesChange(ctx, was, l);
        }
    ctx.changed = true;
    return FwOk;
}

uint8_t disablePi(FirmwareContext& ctx, DcmdRequest& rq) {
    LogicalDrive* l = findLogicalDrive(ctx.controller, rq.mailbox[0]);
    if (!l)
        return FwDeviceNotFound;
    if (l->piType == 0)
        return FwPiNotEnabled;
    const LogicalDrive was = *l;
    l->piType = 0;
    ctx.changed = true;
    logPropertiesChange(ctx, was, *l);
    return FwOk;
}

const DcmdRow kLdPropertyCommands[] = {
    {OpLdProperties, Transfer::FromHost, writeLdProperties},
    {OpRemoveBlockedAccess, Transfer::None, removeBlockedAccess},
    {OpSetConsistent, Transfer::None, setConsistent},
    {OpDisablePi, Transfer::None, disablePi},
};
DcmdTableRegistration registerLdPropertyCommands(kLdPropertyCommands,
                                                 sizeof kLdPropertyCommands / sizeof kLdPropertyCommands[0]);

} // namespace

uint32_t currentCachePolicy(const Battery& b, uint32_t defaultPolicy) {
    if ((defaultPolicy & kWriteBack) && !(defaultPolicy & kWriteBackWithBadBattery) && !batteryProtectsCache(b))
        return defaultPolicy & ~kWriteBack;
    return defaultPolicy;
}

void followBattery(FirmwareContext& ctx) {
    for (LogicalDrive& l : ctx.controller.config.logicalDrives) {
        const LogicalDrive was = l;
        l.currentCachePolicy = currentCachePolicy(ctx.controller.battery, l.defaultCachePolicy);
        logPropertiesChange(ctx, was, l);
    }
}

} // namespace emu
