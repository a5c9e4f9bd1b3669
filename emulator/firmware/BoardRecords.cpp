// Records of the board itself: manufacturing data, the battery's FRU text, the controller's
// clock and its variable list.
#include "Firmware.h"

#include <ctime>

namespace emu {

namespace {

namespace mfg {
enum : size_t { Size = 32, Date = 0x00, Serial = 0x02, SerialWidth = 16, ReworkDate = 0x12, Revision = 0x14,
                RevisionWidth = 8 };
}
namespace fru { enum : size_t { Size = 32, Text = 0x00, TextWidth = 8 }; }
namespace ctime_ { enum : size_t { Size = 8, Year = 0, Month = 2, Day = 3, Hours = 4, Minutes = 5, Seconds = 6 }; }
namespace vars { enum : size_t { Size = 1024, Count = 0, Strings = 4 }; }

// Day in bits 0-4, month in bits 5-8, years since 2000 from bit 9.
uint32_t packedDate(uint32_t year, uint32_t month, uint32_t day) {
    uint32_t years = year >= 2000 ? year - 2000 : 0;
    return (day & 0x1F) | ((month & 0x0F) << 5) | ((years & 0x7F) << 9);
}

uint8_t readManufacturing(FirmwareContext& ctx, DcmdRequest& rq) {
    const Manufacturing& m = ctx.controller.manufacturing;
    Record r(mfg::Size);
    r.put16(mfg::Date, packedDate(m.year, m.month, m.day));
    r.putFixedText(mfg::Serial, mfg::SerialWidth, ctx.controller.identity.serialNumber);
    r.put16(mfg::ReworkDate, packedDate(m.reworkYear, m.reworkMonth, m.reworkDay));
    r.putFixedText(mfg::Revision, mfg::RevisionWidth, m.revision);
    return answer(rq, r);
}

uint8_t readBatteryFru(FirmwareContext& ctx, DcmdRequest& rq) {
    if (!ctx.controller.battery.present)
        return FwNoBattery;
    Record r(fru::Size);
    r.putFixedText(fru::Text, fru::TextWidth, ctx.controller.battery.fru);
    return answer(rq, r);
}

// The controller keeps the host's time as the virtual clock tells it (UTC).
uint8_t readTime(FirmwareContext& ctx, DcmdRequest& rq) {
    time_t now = static_cast<time_t>(ctx.host.clock.bootEpoch + ctx.host.clock.seconds);
    struct tm t;
    gmtime_r(&now, &t);
    Record r(ctime_::Size);
    r.put16(ctime_::Year, t.tm_year + 1900);
    r.put8(ctime_::Month, t.tm_mon + 1);
    r.put8(ctime_::Day, t.tm_mday);
    r.put8(ctime_::Hours, t.tm_hour);
    r.put8(ctime_::Minutes, t.tm_min);
    r.put8(ctime_::Seconds, t.tm_sec);
    return answer(rq, r);
}

// name=value strings one after another, an empty string after the last; strings that would
// not leave room for that end are left out.
uint8_t readVariables(FirmwareContext& ctx, DcmdRequest& rq) {
    Record r(vars::Size);
    size_t off = vars::Strings;
    uint32_t count = 0;
    for (const std::string& v : ctx.controller.manufacturing.variables) {
        if (v.empty() || off + v.size() + 2 > vars::Size)
            break;
        r.putText(off, v.size() + 1, v);
        off += v.size() + 1;
        ++count;
    }
    r.put32(vars::Count, count);
    return answer(rq, r);
}

const DcmdRow kBoardCommands[] = {
    {0x010E0301, Transfer::ToHost, readManufacturing},
    {0x010E0302, Transfer::ToHost, readBatteryFru},
    {0x01080101, Transfer::ToHost, readTime},
    {0x010B0100, Transfer::ToHost, readVariables},
};
DcmdTableRegistration registerBoardCommands(kBoardCommands, sizeof kBoardCommands / sizeof kBoardCommands[0]);

} // namespace

} // namespace emu
