/*
 * Decides whether a controller can run write-back caching. It reads the battery status and then
 * each logical drive's progress record, and the first blocking condition found prints its message
 * and returns NotPossible. A failure to get the RAID manager, the battery status, the drive list
 * or a drive's progress returns Unread, with STATUS set to the failing status. NotPossible and
 * Possible leave STATUS at 0. The checks run in a fixed order (no battery, pack to replace, low
 * capacity, learn cycle, then reconstruction), so only the first applicable message appears.
 */
#include "CpMgmt/CmdPro/common/WriteBackCheck.h"

#include "CpMgmt/CmdPro/common/LdReportSupport.h"
#include "CpMgmt/CpController.h"
#include "controller/Controller.h"
#include "controller/ControllerId.h"
#include "controller/LeBytes.h"
#include "controller/Opcodes.h"
#include "core/CtMessage.h"
#include "core/Logs.h"
#include "core/MessageCatalog.h"
#include "core/MessageIds.h"
#include "raid/manager/RaidManager.h"
#include "raid/ld/VirtualDisk.h"

#include <string.h>

namespace {

namespace bbu { // battery status, 64 bytes
// Byte 0 is the battery type (0: none) and the 32-bit flags word starts at byte 8; the buffer is
// zeroed before the read.
enum : uint32_t { Size = 64, Type = 0, Flags = 8 };
}

enum : uint32_t {
    LearnRequested = 1u << 1,
    LearnActive = 1u << 4,
    LearnTimedOut = 1u << 5,
    LearnFailed = 1u << 6,
    ReplacePack = 1u << 10,
    LowCapacity = 1u << 11,
    LearnDone = 1u << 12,
};

// A battery of this type keeps caching through its learn cycles.
const uint8_t kTransparentLearnType = 2;

const uint32_t kProgressSize = 36;
const uint8_t kReconstructionRunning = 1u << 3;

enum : unsigned int {
    MsgNoBattery = 0x32408,
    MsgReplaceBattery = 0x32409,
    MsgLowCapacity = 0x3240a,
    MsgLearnCycle = 0x3240b,
    MsgReconstruction = 0x3240c,
};

// Gives 0 when there is no controller or it has no id, so messages then name adapter 0.
uint8_t adapterNumberOf(Controller* controller) {
    ControllerId* id = controller ? controller->getControllerId() : nullptr;
    return id ? id->getNumber() : 0;
}

} // namespace

WriteBack checkWriteBackPossible(CpController* context, const char* logSource, int* status) {
    *status = 0;
    Controller* controller = context ? context->getController() : nullptr;
    const uint8_t adapter = adapterNumberOf(controller);
    RaidManager* manager = controller ? RaidManager::getInstance(controller) : nullptr;
    if (!manager) {
        CtMessage::print(MSG_NO_RAID_MANAGER, adapter);
        *status = -1;
        return WriteBack::Unread;
    }
    uint8_t battery[bbu::Size];
    memset(battery, 0, sizeof battery);
    int result = controller->sendDcmd(opcode::BatteryStatus, 0, 0, 0, battery, 0);
    if (result != 0) {
        AppLog::logFirmwareFailure(logSource, __LINE__, opcode::BatteryStatus, result);
        CtMessage::print(MSG_ADAPTER_TEXT, adapter, "Get BBU Status Failed.");
        *status = result;
        return WriteBack::Unread;
    }
    const uint8_t type = u8At(battery, bbu::Type);
    const uint32_t flags = u32At(battery, bbu::Flags);
    if (type == 0) {
        CtMessage::print(MsgNoBattery);
        return WriteBack::NotPossible;
    }
    if (flags & ReplacePack) {
        CtMessage::print(MsgReplaceBattery);
        return WriteBack::NotPossible;
    }
    if (flags & LowCapacity) {
        CtMessage::print(MsgLowCapacity);
        return WriteBack::NotPossible;
    }
    // A learn cycle blocks only other battery types: the learn failed, was requested or is active,
    // or it timed out without the done bit.
    if (type != kTransparentLearnType && ((flags & LearnFailed) || ((flags & LearnTimedOut) && !(flags & LearnDone)) ||
                                          (flags & LearnActive) || (flags & LearnRequested))) {
        CtMessage::print(MsgLearnCycle);
        return WriteBack::NotPossible;
    }
    ArrayList<VirtualDisk*>* vds = nullptr;
    int listed = manager->getVirtualDisks(&vds);
    if (listed != 0 || !vds) {
        CtMessage::print(ldreport::MSG_VD_LIST_FAILED);
        *status = listed != 0 ? listed : -1;
        return WriteBack::Unread;
    }
    // A reconstruction on a drive whose progress cannot be read may be running: the first such
    // drive is named and nothing is decided. A running one found before it still decides.
    for (unsigned char i = 0; i < vds->getCount(); ++i) {
        VirtualDisk* vd = vds->get(i);
        if (!vd)
            continue;
        uint8_t progress[kProgressSize];
        memset(progress, 0, sizeof progress);
        // The record is zeroed first; only the reconstruction bit of byte 0 is looked at.
        result = vd->getProgress(progress);
        if (result != 0) {
            CtMessage::printFailureLine(MSG_PROGRESS_FAILED, vd->getTargetId());
            *status = result;
            return WriteBack::Unread;
        }
        // Drives are checked in list order, so a running reconstruction is reported only when
        // every earlier drive's progress was read.
        if (progress[0] & kReconstructionRunning) {
            CtMessage::print(MsgReconstruction);
            return WriteBack::NotPossible;
        }
    }
    return WriteBack::Possible;
}
