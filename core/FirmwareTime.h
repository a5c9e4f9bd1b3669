#ifndef NORVCLI_CORE_FIRMWARETIME_H
#define NORVCLI_CORE_FIRMWARETIME_H

// Firmware times: unsigned 32-bit counts of seconds since 2000-01-01 00:00:00 local time. The
// firmware knows no daylight saving time, so a time is stored as if standard time were in force
// and read back with the daylight-saving offset taken off again.

#include <stdint.h>
#include <time.h>

// 2000-01-01 00:00:00 local standard time as a calendar time.
time_t getFirmwareTimeBase();
// The daylight-saving offset of the local zone in seconds (0 in a zone without one).
int32_t getDstCorrection();
// The local calendar time of firmware SECONDS, all fields of OUT filled; false (OUT untouched)
// when the platform cannot break the time down.
bool firmwareTimeToLocal(uint32_t seconds, struct tm* out);
// The firmware seconds of the broken-down local time LOCAL, read as standard time; false (OUT
// untouched) when it cannot be converted or lies outside what 32 bits of firmware seconds hold.
bool localToFirmwareTime(const struct tm* local, uint32_t* out);

#endif
