/*
 * Converts firmware times, counted in seconds from the start of 2000 in local time, to broken-down
 * local time and to asctime-style text. The base instant and the daylight-saving offset both come
 * from mktime on 2000-01-01, once with the flag off and once on. firmwareTimeToLocal adds the
 * seconds to the standard-time base and, when the result falls in daylight-saving time, subtracts
 * the offset once.
 */
#include "FirmwareTime.h"

#include <stdio.h>
#include <string.h>

namespace {

// 2000-01-01 00:00:00 local time, with the daylight-saving flag given.
time_t startOf2000(int isDst) {
    struct tm base;
    memset(&base, 0, sizeof base);
    base.tm_year = 100;
    base.tm_mday = 1;
    base.tm_isdst = isDst;
    return mktime(&base);
}

} // namespace

int32_t getDstOffset() {
    const time_t standard = startOf2000(0);
    const time_t daylight = startOf2000(1);
    // A zone without daylight-saving time may refuse the second conversion.
    if (standard == static_cast<time_t>(-1) || daylight == static_cast<time_t>(-1))
        return 0;
    const int64_t difference = static_cast<int64_t>(standard) - static_cast<int64_t>(daylight);
    // The sign depends on the order, so the magnitude is kept: a zone with a one-hour shift gives
    // 3600.
    return static_cast<int32_t>(difference < 0 ? -difference : difference);
}

bool firmwareTimeToLocal(uint32_t seconds, struct tm* out) {
    // time_t is 64 bits wide (the build says so), so the times after 2038 convert too.
    time_t sum = startOf2000(0) + static_cast<time_t>(seconds);
    if (!localtime_r(&sum, out))
        return false;
    if (out->tm_isdst == 1) {
        sum -= getDstOffset();
        if (!localtime_r(&sum, out))
            return false;
    }
    return true;
}

bool formatFirmwareTime(uint32_t seconds, char* text, size_t size) {
    struct tm local;
    if (!firmwareTimeToLocal(seconds, &local))
        return false;
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (local.tm_wday < 0 || local.tm_wday > 6 || local.tm_mon < 0 || local.tm_mon > 11)
        return false;
    const int n = snprintf(text, size, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", kDays[local.tm_wday], kMonths[local.tm_mon],
                           local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, 1900 + local.tm_year);
    // False when snprintf fails or cuts the text. The 25-character form plus its terminator needs
    // a size of at least 26.
    return n > 0 && static_cast<size_t>(n) < size;
}
