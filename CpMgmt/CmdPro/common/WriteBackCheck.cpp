#include "CpMgmt/CmdPro/common/WriteBackCheck.h"

#include "CpMgmt/CpController.h"
#include "controller/Controller.h"
#include "controller/ControllerId.h"
#include "controller/LeBytes.h"
#include "controller/Opcodes.h"
#include "core/CtMessage.h"
#include "core/Logs.h"
#include "raid/manager/RaidManager.h"
#include "raid/ld/VirtualDisk.h"

#include <string.h>

namespace {

namespace bbu { // battery status, 64 bytes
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

uint8_t adapterNumberOf(Controller* controller) {
    ControllerId* id = controller ? controller->getControllerId() : nullptr;
    return id ? id->getNumber() : 0;
}

} // namespace

int checkWriteBackPossible(CpController* context, const char* logSource) {
    Controller* controller = context ? context->getController() : nullptr;
    const uint8_t adapter = adapterNumberOf(controller);
    RaidManager* manager = controller ? RaidManager::getInstance(controller) : nullptr;
    if (!manager) {
        CtMessage::print(MSG_NO_RAID_MANAGER, adapter);
        return -1;
    }
    uint8_t status[bbu::Size];
    memset(status, 0, sizeof status);
    int result = controller->sendDcmd(opcode::BatteryStatus, 0, 0, 0, status, 0);
    if (result != 0) {
        AppLog::logFirmwareFailure(logSource, __LINE__, opcode::BatteryStatus, result);
        CtMessage::print(MSG_ADAPTER_TEXT, adapter, "Get BBU Status Failed.");
        return -1;
    }
    const uint8_t type = u8At(status, bbu::Type);
    const uint32_t flags = u32At(status, bbu::Flags);
    if (type == 0) {
        CtMessage::print(MsgNoBattery);
        return -1;
    }
    if (flags & ReplacePack) {
        CtMessage::print(MsgReplaceBattery);
        return -1;
    }
    if (flags & LowCapacity) {
        CtMessage::print(MsgLowCapacity);
        return -1;
    }
    if (type != kTransparentLearnType && ((flags & LearnFailed) || ((flags & LearnTimedOut) && !(flags & LearnDone)) ||
                                          (flags & LearnActive) || (flags & LearnRequested))) {
        CtMessage::print(MsgLearnCycle);
        return -1;
    }
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (manager->getVirtualDisks(&vds) == 0 && vds) {
        for (unsigned char i = 0; i < vds->getCount(); ++i) {
            uint8_t progress[kProgressSize];
            memset(progress, 0, sizeof progress);
            VirtualDisk* vd = vds->get(i);
            if (vd && vd->getProgress(progress) == 0 && (progress[0] & kReconstructionRunning)) {
                CtMessage::print(MsgReconstruction);
                return -1;
            }
        }
    }
    return 0;
}
