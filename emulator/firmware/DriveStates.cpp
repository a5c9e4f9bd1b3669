// The drive-state machine of the emulated firmware: the state change request, marking a member
// missing and putting a drive into a missing row, the locate indication and the preparation for
// removal. Every accepted change is saved and bumps the drive's sequence number, so a request
// that names the drive by an older reference is refused.
//
// Entry points for later drive work (rebuild, clear, copyback, security): driveByReference()
// checks a drive reference, allowedTransition() is the one table of state changes the firmware
// accepts (as far as the controller information offers them) and refreshLdStates() brings the
// logical drives on a changed drive up to date; extend them rather than deciding drive states
// elsewhere. A drive's state changes only through setDriveState() (ConfigBuilder.h), which notes
// the change for the event log.
#include "DriveStates.h"

#include "emulator/ConfigBuilder.h"

#include <algorithm>

namespace emu {

namespace {

enum : uint32_t {
    OpSetState = 0x02030100,
    OpLocateStart = 0x02070100,
    OpLocateStop = 0x02070200,
    OpMarkMissing = 0x02080100,
    OpReplaceMissing = 0x02080200,
    OpPrepareRemoval = 0x02090100,
    OpUndoPrepareRemoval = 0x02090200,
};

// Mailbox fields: the drive reference, then the request's own words.
namespace mb {
enum : size_t { DeviceId = 0x00, Sequence = 0x02, NewState = 0x04, ArrayRef = 0x04, Row = 0x06, LocateDuration = 0x02 };
}

const uint32_t kUnlimited = 0xFFFFFFFF;
const uint32_t kSpunDown = 1;

uint16_t mailbox16(const DcmdRequest& rq, size_t at) {
    return static_cast<uint16_t>(rq.mailbox[at] | (rq.mailbox[at + 1] << 8));
}

bool isUnconfigured(const Drive& d) { return d.state == "unconfigured-good" || d.state == "unconfigured-bad"; }

struct Transition {
    const char* from;
    const char* to;
    bool member;       // the drive must (true) or must not (false) be in a row of an array
    uint32_t offering; // the drive-operation bit that must be set for it (0: none)
    uint32_t denying;  // the drive-operation bit that forbids it (0: none)
};

// What the firmware lets a state change request do; everything else is refused. A failed drive
// that a spare replaced is no member; it is unconfigured bad once the spare's rebuild ends.
const Transition kTransitions[] = {
    {"online", "offline", true, PdForceOffline, 0},
    {"rebuild", "offline", true, PdForceOffline, 0},
    {"failed", "offline", true, PdForceOffline, 0},
    {"offline", "online", true, PdForceOnline, 0},
    {"failed", "online", true, PdForceOnline, 0},
    {"rebuild", "online", true, PdForceOnline, 0},
    {"unconfigured-good", "jbod", false, 0, 0},
    {"jbod", "unconfigured-good", false, 0, 0},
    {"unconfigured-bad", "unconfigured-good", false, 0, PdDenyForceGoodBad},
    {"failed", "unconfigured-good", false, 0, PdDenyForceGoodBad},
};

} // namespace

bool isMember(const Controller& c, uint32_t deviceId) {
    for (const ConfigArray& a : c.config.arrays)
        if (std::find(a.drives.begin(), a.drives.end(), deviceId) != a.drives.end())
            return true;
    return false;
}

// The drive the reference in the first mailbox word names; STATUS says why there is none.
Drive* driveByReference(Controller& c, const DcmdRequest& rq, uint8_t& status) {
    uint16_t id = mailbox16(rq, mb::DeviceId);
    for (Drive& d : c.drives) {
        if (d.deviceId != id)
            continue;
        if (d.sequence != mailbox16(rq, mb::Sequence)) {
            status = FwSequenceMismatch;
            return nullptr;
        }
        return &d;
    }
    status = FwDeviceNotFound;
    return nullptr;
}

bool allowedTransition(const Controller& c, const Drive& d, const std::string& to) {
    bool member = isMember(c, d.deviceId);
    for (const Transition& t : kTransitions)
        if (d.state == t.from && to == t.to && member == t.member)
            return (t.offering == 0 || pdOperationBit(c, t.offering)) &&
                   (t.denying == 0 || !pdOperationBit(c, t.denying));
    return false;
}

void driveChanged(FirmwareContext& ctx, Drive& d) {
    ++d.sequence;
    ctx.changed = true;
}

namespace {

const char* stateName(uint32_t code) {
    static const char* const kNames[] = {"unconfigured-good", "unconfigured-bad", "hot-spare", "offline", "failed",
                                         "rebuild",           "online",           "copyback",  "jbod"};
    for (const char* name : kNames)
        if (driveStateCode(name) == code)
            return name;
    return nullptr;
}

uint8_t setState(FirmwareContext& ctx, DcmdRequest& rq) {
    Controller& c = ctx.controller;
    uint8_t status = FwOk;
    Drive* d = driveByReference(c, rq, status);
    if (!d)
        return status;
    const char* to = stateName(mailbox16(rq, mb::NewState));
    if (!to || !allowedTransition(c, *d, to))
        return FwWrongState;
    if (d->state == "jbod") {
        if (c.jbodConversionsLeft == 0)
            return FwConversionLimit;
        if (c.jbodConversionsLeft != kUnlimited)
            --c.jbodConversionsLeft;
    }
    // A drive forced out of its rebuild holds no complete copy, whatever state it is given: the
    // rebuild must not end later and make it online behind the request's back.
    if (d->state == "rebuild")
        if (const Operation* op = findOperation(c, "pd-rebuild", d->deviceId))
            removeOperation(c, op);
    setDriveState(c, *d, to);
    refreshLdStates(c, d->deviceId);
    driveChanged(ctx, *d);
    if (d->state == "offline")
        takeOverLostRows(ctx);
    return FwOk;
}

// An offline or failed member leaves its rows, which keep their size and wait for a replacement;
// the drive itself is unconfigured, bad when it had failed.
uint8_t markMissing(FirmwareContext& ctx, DcmdRequest& rq) {
    Controller& c = ctx.controller;
    uint8_t status = FwOk;
    Drive* d = driveByReference(c, rq, status);
    if (!d)
        return status;
    if ((d->state != "offline" && d->state != "failed") || !isMember(c, d->deviceId))
        return FwWrongState;
    vacateMemberRows(c, d->deviceId, d->enclosureId, d->slot);
    setDriveState(c, *d, d->state == "failed" ? "unconfigured-bad" : "unconfigured-good");
    refreshLdStates(c, kNoDrive);
    driveChanged(ctx, *d);
    takeOverLostRows(ctx);
    return FwOk;
}

// A free drive takes a missing row and waits offline: the rebuild that fills it is started on its
// own request.
uint8_t replaceMissing(FirmwareContext& ctx, DcmdRequest& rq) {
    Controller& c = ctx.controller;
    uint8_t status = FwOk;
    Drive* d = driveByReference(c, rq, status);
    if (!d)
        return status;
    if (pdOperationBit(c, PdDenyMissingReplace))
        return FwInvalidCommand;
    if (d->state != "unconfigured-good" || d->foreign || driveInConfiguration(c, d->deviceId) ||
        runsDriveOperation(c, d->deviceId))
        return FwWrongState;
    uint16_t ref = mailbox16(rq, mb::ArrayRef);
    uint16_t row = mailbox16(rq, mb::Row);
    for (ConfigArray& a : c.config.arrays) {
        if (a.ref != ref)
            continue;
        if (row >= a.drives.size())
            return FwInvalidRow;
        if (!rowMissing(c, a.drives[row]))
            return FwRowHeld;
        status = rowFit(c, a, *d);
        if (status != FwOk)
            return status;
        fillRow(a, row, d->deviceId);
        setDriveState(c, *d, "offline");
        refreshLdStates(c, d->deviceId);
        driveChanged(ctx, *d);
        return FwOk;
    }
    return FwInvalidParameter;
}

uint8_t locate(FirmwareContext& ctx, DcmdRequest& rq) {
    uint16_t id = mailbox16(rq, mb::DeviceId);
    for (Drive& d : ctx.controller.drives) {
        if (d.deviceId != id)
            continue;
        if (pdOperationBit(ctx.controller, PdDenyLocate))
            return FwInvalidCommand;
        d.locate = rq.opcode == OpLocateStart;
        ctx.changed = true;
        return FwOk;
    }
    return FwDeviceNotFound;
}

uint8_t prepareRemoval(FirmwareContext& ctx, DcmdRequest& rq) {
    uint8_t status = FwOk;
    Drive* d = driveByReference(ctx.controller, rq, status);
    if (!d)
        return status;
    if (!isUnconfigured(*d) || driveInConfiguration(ctx.controller, d->deviceId))
        return FwWrongState;
    bool prepare = rq.opcode == OpPrepareRemoval;
    d->preparedForRemoval = prepare;
    d->powerState = prepare ? kSpunDown : 0;
    driveChanged(ctx, *d);
    return FwOk;
}

const DcmdRow kDriveStateCommands[] = {
    {OpSetState, Transfer::None, setState},
    {OpLocateStart, Transfer::None, locate},
    {OpLocateStop, Transfer::None, locate},
    {OpMarkMissing, Transfer::None, markMissing},
    {OpReplaceMissing, Transfer::None, replaceMissing},
    {OpPrepareRemoval, Transfer::None, prepareRemoval},
    {OpUndoPrepareRemoval, Transfer::None, prepareRemoval},
};
DcmdTableRegistration registerDriveStateCommands(kDriveStateCommands,
                                                 sizeof kDriveStateCommands / sizeof kDriveStateCommands[0]);

} // namespace

} // namespace emu
