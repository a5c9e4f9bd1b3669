// What the one-shot support log reads besides the configuration: the battery status record and
// the firmware terminal log, handed out in chunks.
#include "Firmware.h"

#include <string.h>

namespace emu {

namespace {

namespace bbu {
enum : size_t { Size = 64, Type = 0x00, SubType = 0x01, Voltage = 0x02, Current = 0x04, Temperature = 0x06,
                Status = 0x08, StatusHigh = 0x09, RelativeCharge = 0x22, ChargingCurrent = 0x28,
                AbsoluteCharge = 0x2A };
}

// A terminal-log chunk: a 4-byte header, the count of text bytes at 4, the text from 8.
namespace tlog {
enum : size_t { Count = 4, Text = 8, Chunk = 1024, TextBytes = Chunk - Text };
}

// Without a pack there is nothing to read.
const uint8_t FwNoBattery = 0x22;

uint8_t readBatteryStatus(FirmwareContext& ctx, DcmdRequest& rq) {
    const Battery& b = ctx.controller.battery;
    if (!b.present)
        return FwNoBattery;
    Record r(bbu::Size);
    r.put8(bbu::Type, b.typeCode);
    r.put8(bbu::SubType, b.variant);
    r.put16(bbu::Voltage, b.voltageMv);
    r.put16(bbu::Current, b.currentMa);
    r.put16(bbu::Temperature, b.temperature);
    r.put8(bbu::Status, b.firmwareStatus & 0xFF);
    r.put8(bbu::StatusHigh, (b.firmwareStatus >> 8) & 0xFF);
    r.put16(bbu::RelativeCharge, b.chargePercent);
    r.put16(bbu::ChargingCurrent, 0);
    r.put16(bbu::AbsoluteCharge, b.chargePercent);
    return answer(rq, r);
}

uint8_t readTermLogChunk(FirmwareContext& ctx, DcmdRequest& rq) {
    const std::string& text = ctx.controller.termLog;
    const uint32_t offset = static_cast<uint32_t>(rq.mailbox[0]) | (static_cast<uint32_t>(rq.mailbox[1]) << 8) |
                            (static_cast<uint32_t>(rq.mailbox[2]) << 16) |
                            (static_cast<uint32_t>(rq.mailbox[3]) << 24);
    Record r(tlog::Chunk);
    size_t count = 0;
    if (!text.empty()) {
        // A log that claims full chunks forever wraps its text around.
        const size_t from = ctx.controller.termLogChunkCount >= 0 ? offset % text.size() : offset;
        if (from < text.size()) {
            count = text.size() - from < tlog::TextBytes ? text.size() - from : tlog::TextBytes;
            r.putBytes(tlog::Text, reinterpret_cast<const uint8_t*>(text.data() + from), count);
        }
    }
    r.put32(tlog::Count, ctx.controller.termLogChunkCount >= 0 ? static_cast<uint32_t>(ctx.controller.termLogChunkCount)
                                                               : static_cast<uint32_t>(count));
    return answer(rq, r);
}

const DcmdRow kSupportLogCommands[] = {
    {0x05010000, Transfer::ToHost, readBatteryStatus},
    {0x01090200, Transfer::ToHost, readTermLogChunk},
};
DcmdTableRegistration registerSupportLogCommands(kSupportLogCommands,
                                                 sizeof kSupportLogCommands / sizeof kSupportLogCommands[0]);

} // namespace

} // namespace emu
