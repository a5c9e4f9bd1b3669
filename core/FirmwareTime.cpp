/*
 * Converts between firmware seconds and local calendar time, counting from 2000-01-01 00:00:00 as
 * mktime reads that moment in the local zone. Reading adds the seconds to that base; when the
 * result falls in daylight-saving time, the zone's offset is taken back off so the clock value the
 * firmware stored is shown. Writing forces tm_isdst to 0 before mktime, so a time is always stored
 * as standard time.
 */
#include "FirmwareTime.h"

#include <stdio.h>
#include <string.h>

namespace {

// tm_year counts from 1900, so 100 is 2000; the memset leaves January and midnight. DST chooses
// how mktime reads the moment, and mktime gives -1 when it cannot.
time_t convertMillenniumStart(int dst) {
    struct tm start;
    memset(&start, 0, sizeof start);
    start.tm_year = 100;
    start.tm_mday = 1;
    start.tm_isdst = dst;
    return mktime(&start);
}

} // namespace

time_t getFirmwareTimeBase() { return convertMillenniumStart(0); }

int32_t getDstOffset() {
    const time_t standard = convertMillenniumStart(0);
    const time_t summer = convertMillenniumStart(1);
    // A zone without daylight-saving time may refuse the second conversion.
    if (standard == static_cast<time_t>(-1) || summer == static_cast<time_t>(-1))
        return 0;
    // The absolute difference, so the order of the two results does not matter: a zone one hour
    // ahead in summer gives 3600.
    return static_cast<int32_t>(standard > summer ? standard - summer : summer - standard);
}

bool firmwareTimeToLocal(uint32_t seconds, struct tm* out) {
    time_t t = getFirmwareTimeBase() + static_cast<time_t>(seconds);
    struct tm local;
    if (!localtime_r(&t, &local))
        return false;
    // A stored 12:00 that breaks down as 13:00 daylight time is moved back 3600 seconds and broken
    // down again, showing 12:00.
    if (local.tm_isdst == 1) {
        t -= getDstOffset();
        if (!localtime_r(&t, &local))
            return false;
    }
    *out = local;
    return true;
}

bool localToFirmwareTime(const struct tm* local, uint32_t* out) {
    if (!local)
        return false;
    struct tm standard = *local;
    standard.tm_isdst = 0;
    const time_t t = mktime(&standard);
    if (t == static_cast<time_t>(-1))
        return false;
    // Subtracting in long long keeps the difference from overflowing and lets it be range-checked:
    // anything before the base, or more than 0xFFFFFFFF seconds after it, is refused.
    const long long seconds = static_cast<long long>(t) - static_cast<long long>(getFirmwareTimeBase());
    if (seconds < 0 || seconds > 0xFFFFFFFFLL)
        return false;
    *out = static_cast<uint32_t>(seconds);
    return true;
}

bool formatFirmwareTime(uint32_t seconds, char* text, size_t size) {
    struct tm local;
    if (!firmwareTimeToLocal(seconds, &local))
        return false;
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Keeps the table lookups below inside kDays and kMonths.
    if (local.tm_wday < 0 || local.tm_wday > 6 || local.tm_mon < 0 || local.tm_mon > 11)
        return false;
    const int n = snprintf(text, size, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", kDays[local.tm_wday], kMonths[local.tm_mon],
                           local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, 1900 + local.tm_year);
    // snprintf returns the length it wanted to write, so a result of SIZE or more means TEXT was
    // cut short and counts as failure.
    return n > 0 && static_cast<size_t>(n) < size;
}
