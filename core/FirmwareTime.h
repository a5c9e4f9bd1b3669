#ifndef NORVCLI_CORE_FIRMWARETIME_H
#define NORVCLI_CORE_FIRMWARETIME_H

// Firmware times: unsigned 32-bit counts of seconds since 2000-01-01 00:00:00 local time. Every
// layer that shows or sets one (schedules in the RAID model, events, battery learn times in the
// processors) converts it here, so they all agree. The firmware knows no daylight saving time:
// a time is stored as if standard time were in force and read back with the offset taken off.

#include <stddef.h>
#include <stdint.h>
#include <time.h>

// Values from here on count seconds since the last boot in their low 24 bits.
const uint32_t kFirmwareTimeSinceBoot = 0xFF000000;

// 2000-01-01 00:00:00 local standard time as a calendar time.
time_t getFirmwareTimeBase();
// The daylight-saving offset in seconds: how far 2000-01-01 00:00:00 moves when it is taken as
// daylight-saving time.
int32_t getDstOffset();
// The local calendar time of firmware SECONDS, all fields of OUT filled; false (OUT untouched)
// when the platform cannot break the time down.
bool firmwareTimeToLocal(uint32_t seconds, struct tm* out);
// The firmware seconds of the broken-down local time LOCAL, read as standard time; false (OUT
// untouched) when it cannot be converted or lies outside what 32 bits of firmware seconds hold.
bool localToFirmwareTime(const struct tm* local, uint32_t* out);
// The local time of firmware SECONDS in the standard asctime form ("Thu Jan  1 00:00:00 2026\n")
// into TEXT of SIZE bytes (26 at least); false when the conversion gives nothing.
bool formatFirmwareTime(uint32_t seconds, char* text, size_t size);

#endif
