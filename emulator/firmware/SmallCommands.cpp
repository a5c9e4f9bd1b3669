// The controller's small commands: the terminal log and whether the battery keeps its history,
// shutdown and restart, the PCI link speed (taken at the next restart) and the link rate of a
// SAS PHY.
#include "Firmware.h"

#include <algorithm>

namespace emu {

namespace {

// Terminal-log chunk: the offset asked for in mailbox word 0; the answer's byte count at +4 and
// the text from +8.
namespace termlog {
enum : size_t { Size = 1024, Offset = 0, Count = 4, Text = 8, MaxText = Size - Text };
}
namespace reset {
enum : size_t { ShutdownMode = 0, RestartMode = 1 };
}
namespace pcilink {
enum : size_t { Speed = 0 };
}
namespace phyrate {
enum : size_t { Phy = 0, Speed = 1 };
}

// The firmware answers a PCI link-speed change with this status: it waits for a restart.
const uint8_t FwRebootNeeded = 0x59;

enum : uint32_t { BbuHistoryOff = 0, BbuHistoryOn = 1, BbuHistoryOffThisBoot = 2 };

uint8_t readTermLogChunk(FirmwareContext& ctx, DcmdRequest& rq) {
    const std::string& log = ctx.controller.terminalLog;
    const uint32_t offset = le32(rq.mailbox + termlog::Offset);
    const size_t n = offset < log.size() ? std::min<size_t>(log.size() - offset, termlog::MaxText) : 0;
    Record r(termlog::Size);
    const uint32_t claimed = ctx.controller.terminalLogClaimedCount;
    r.put32(termlog::Count, claimed ? claimed : static_cast<uint32_t>(n));
    if (n)
        r.putBytes(termlog::Text, reinterpret_cast<const uint8_t*>(log.data()) + offset, n);
    return answer(rq, r);
}

uint8_t clearTermLog(FirmwareContext& ctx, DcmdRequest&) {
    ctx.controller.terminalLog.clear();
    ctx.changed = true;
    return FwOk;
}

uint8_t readBbuHistory(FirmwareContext& ctx, DcmdRequest& rq) {
    Record r(1);
    r.put8(0, ctx.controller.terminalLogBbu);
    return answer(rq, r);
}

uint8_t setBbuHistory(FirmwareContext& ctx, uint32_t setting) {
    ctx.controller.terminalLogBbu = setting;
    ctx.changed = true;
    return FwOk;
}
uint8_t bbuHistoryOff(FirmwareContext& ctx, DcmdRequest&) { return setBbuHistory(ctx, BbuHistoryOff); }
uint8_t bbuHistoryOn(FirmwareContext& ctx, DcmdRequest&) { return setBbuHistory(ctx, BbuHistoryOn); }
uint8_t bbuHistoryOffThisBoot(FirmwareContext& ctx, DcmdRequest&) { return setBbuHistory(ctx, BbuHistoryOffThisBoot); }

// Shutdown carries its mode in mailbox byte 0, restart in byte 1; a restart brings in what waited
// for it.
uint8_t shutdownOrRestart(FirmwareContext& ctx, DcmdRequest& rq) {
    Controller& c = ctx.controller;
    if (rq.mailbox[reset::RestartMode] != 0 && c.pendingHostLinkSpeed != 0) {
        c.capabilities.hostLinkSpeed = c.pendingHostLinkSpeed;
        c.pendingHostLinkSpeed = 0;
        ctx.changed = true;
    }
    return FwOk;
}

uint8_t setPciLinkSpeed(FirmwareContext& ctx, DcmdRequest& rq) {
    Controller& c = ctx.controller;
    const uint32_t speed = rq.mailbox[pcilink::Speed];
    if (speed == 0 || speed > c.capabilities.maxHostLinkSpeed)
        return FwInvalidParameter;
    c.pendingHostLinkSpeed = speed;
    ctx.changed = true;
    return FwRebootNeeded;
}

uint8_t setPhyLinkRate(FirmwareContext& ctx, DcmdRequest& rq) {
    std::vector<Phy>& ps = ctx.controller.phys;
    const uint32_t index = rq.mailbox[phyrate::Phy];
    const uint32_t rate = rq.mailbox[phyrate::Speed];
    if (index >= ps.size())
        return FwInvalidParameter;
    if (rate != 0 && rate != 1 && rate != 2 && rate != 4 && rate != 8)
        return FwInvalidParameter;
    ps[index].linkRate = rate;
    ctx.changed = true;
    return FwOk;
}

const DcmdRow kSmallCommands[] = {
    // clang-format off
    {0x01090200, Transfer::ToHost, readTermLogChunk},
    {0x01090100, Transfer::None, clearTermLog},
    {0x010A0100, Transfer::ToHost, readBbuHistory},
    {0x010A0200, Transfer::None, bbuHistoryOff},
    {0x010A0300, Transfer::None, bbuHistoryOn},
    {0x010A0400, Transfer::None, bbuHistoryOffThisBoot},
    {0x01050000, Transfer::None, shutdownOrRestart},
    {0x010E0103, Transfer::None, setPciLinkSpeed},
    {0x07050000, Transfer::None, setPhyLinkRate},
    // clang-format on
};
DcmdTableRegistration registerSmallCommands(kSmallCommands, sizeof kSmallCommands / sizeof kSmallCommands[0]);

} // namespace

} // namespace emu
