// Records of the board itself: manufacturing data, the battery's FRU text, the controller's
// clock and its variable list.
#include "Firmware.h"

namespace emu {

namespace {

namespace mfg {
enum : size_t {
    Size = 32,
    Date = 0x00,
    Serial = 0x02,
    SerialWidth = 16,
    ReworkDate = 0x12,
    Revision = 0x14,
    RevisionWidth = 8
};
}
namespace fru {
enum : size_t { Size = 32, Text = 0x00, TextWidth = 8 };
}
namespace ctime_ {
enum : size_t { Size = 8, Year = 0, Month = 2, Day = 3, Hours = 4, Minutes = 5, Seconds = 6 };
}
namespace vars {
enum : size_t { Size = 1024, Count = 0, Strings = 4 };
}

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

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, for any year the record
// can carry (time_t is 32 bits wide in this build).
int64_t daysFromCivil(int64_t year, uint32_t month, uint32_t day) {
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const uint32_t yearOfEra = static_cast<uint32_t>(year - era * 400);
    const uint32_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const uint32_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<int64_t>(dayOfEra) - 719468;
}

int64_t virtualNow(const Host& h) { return static_cast<int64_t>(h.clock.bootEpoch + h.clock.seconds); }

// The controller keeps the host's time as the virtual clock tells it (UTC), moved by what a
// clock write set.
uint8_t readTime(FirmwareContext& ctx, DcmdRequest& rq) {
    const CivilTime t = civilFromSeconds(virtualNow(ctx.host) + ctx.controller.clockOffset);
    Record r(ctime_::Size);
    r.put16(ctime_::Year, static_cast<uint32_t>(t.year));
    r.put8(ctime_::Month, t.month);
    r.put8(ctime_::Day, t.day);
    r.put8(ctime_::Hours, t.hours);
    r.put8(ctime_::Minutes, t.minutes);
    r.put8(ctime_::Seconds, t.seconds);
    return answer(rq, r);
}

// A time that is not a day of the calendar (30 February, 29 February 2100) is refused.
uint8_t writeTime(FirmwareContext& ctx, DcmdRequest& rq) {
    if (rq.length < ctime_::Size)
        return FwInvalidParameter;
    const uint8_t* d = rq.data;
    const uint32_t year = le16(d + ctime_::Year), month = d[ctime_::Month], day = d[ctime_::Day];
    const uint32_t hours = d[ctime_::Hours], minutes = d[ctime_::Minutes], seconds = d[ctime_::Seconds];
    if (month < 1 || month > 12 || day < 1 || day > 31 || hours > 23 || minutes > 59 || seconds > 59)
        return FwInvalidParameter;
    const int64_t t = daysFromCivil(year, month, day) * 86400 + hours * 3600 + minutes * 60 + seconds;
    const CivilTime back = civilFromSeconds(t);
    if (back.month != month || back.day != day)
        return FwInvalidParameter;
    ctx.controller.clockOffset = t - virtualNow(ctx.host);
    // The event carries the new time and how long the controller has been up.
    Record args(ArgAreaSize);
    args.put32(0, static_cast<uint32_t>(t - kFirmwareEpochSeconds));
    args.put32(4, static_cast<uint32_t>(ctx.host.clock.seconds));
    logEvent(ctx.host, ctx.controller, evcode::ClockSet, EvInfo, LocaleController, ArgTime, args, "Time set");
    ctx.changed = true;
    return FwOk;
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
    // clang-format off
    {0x010E0301, Transfer::ToHost, readManufacturing},
    {0x010E0302, Transfer::ToHost, readBatteryFru},
    {0x01080101, Transfer::ToHost, readTime},
    {0x01080102, Transfer::FromHost, writeTime},
    {0x010B0100, Transfer::ToHost, readVariables},
    // clang-format on
};
DcmdTableRegistration registerBoardCommands(kBoardCommands, sizeof kBoardCommands / sizeof kBoardCommands[0]);

} // namespace

CivilTime civilFromSeconds(int64_t t) {
    int64_t days = t >= 0 ? t / 86400 : -((-t + 86399) / 86400);
    const uint32_t inDay = static_cast<uint32_t>(t - days * 86400);
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const uint32_t dayOfEra = static_cast<uint32_t>(days - era * 146097);
    const uint32_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const uint32_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const uint32_t mp = (5 * dayOfYear + 2) / 153;
    CivilTime c;
    c.day = dayOfYear - (153 * mp + 2) / 5 + 1;
    c.month = mp < 10 ? mp + 3 : mp - 9;
    c.year = static_cast<int64_t>(yearOfEra) + era * 400 + (c.month <= 2);
    c.hours = inDay / 3600;
    c.minutes = inDay / 60 % 60;
    c.seconds = inDay % 60;
    return c;
}

} // namespace emu
