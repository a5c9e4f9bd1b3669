#ifndef NORVCLI_CPMGMT_CMDPRO_FIRMWARETIME_H
#define NORVCLI_CPMGMT_CMDPRO_FIRMWARETIME_H

// Firmware times: seconds since 2000-01-01 00:00:00 local time. Every processor that shows one
// (events, battery learn times, schedules) converts it here, so they all agree.

#include <stddef.h>
#include <stdint.h>
#include <time.h>

// Values from here on count seconds since the last boot in their low 24 bits.
const uint32_t kFirmwareTimeSinceBoot = 0xFF000000;

// The daylight-saving offset in seconds: how far 2000-01-01 00:00:00 moves when it is taken as
// daylight-saving time (0 where the zone has none).
int32_t getDstOffset();

// SECONDS after 2000-01-01 00:00:00 local time, broken down as local time. The start of 2000 is
// taken as standard time, so an instant that falls in daylight-saving time is moved back by the
// offset once. False when the local-time conversion gives nothing.
bool firmwareTimeToLocal(uint32_t seconds, struct tm* out);

// The same in the standard asctime form ("Thu Jan  1 00:00:00 2026\n") into TEXT of SIZE bytes
// (26 at least); false when the conversion gives nothing.
bool formatFirmwareTime(uint32_t seconds, char* text, size_t size);

#endif
