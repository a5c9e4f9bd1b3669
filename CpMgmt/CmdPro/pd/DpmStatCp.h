#ifndef NORVCLI_CPMGMT_CMDPRO_DPMSTATCP_H
#define NORVCLI_CPMGMT_CMDPRO_DPMSTATCP_H

// -DpmStat: the statistics the controller's drive performance monitor keeps per drive (longest
// commands, response-time histogram, running averages, extended counters), shown for one drive
// or every drive, and cleared by kind.

#include <stddef.h>
#include <stdint.h>

// The date and time of a longest-command entry: "YY-MM-DD,hh:mm:ss " for a firmware time, or
// "d:h:m " for one counted from the last boot. TEXT holds SIZE bytes.
void formatDpmTime(uint32_t seconds, char* text, size_t size);

// The response time in milliseconds of COUNTS time-stamp counts at FREQUENCY counts per second;
// 0 when the frequency is unknown (0).
double dpmMilliseconds(uint32_t counts, uint32_t frequency);

#endif
