#ifndef NORVCLI_TESTS_FIRMWARETIME_H
#define NORVCLI_TESTS_FIRMWARETIME_H

// Firmware times for test tables: seconds since 2000-01-01 00:00:00 of a calendar date, counted
// as the emulated controller's clock counts them (UTC).

#include <cstdint>
#include <ctime>

namespace clitest {

inline uint32_t firmwareTime(int year, int month, int day, int hour, int minute, int second) {
    struct tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return static_cast<uint32_t>(timegm(&t) - 946684800);
}

} // namespace clitest

#endif
