#ifndef NORVCLI_PARSERS_ADAPTER_DATERULE_H
#define NORVCLI_PARSERS_ADAPTER_DATERULE_H

// Dates typed as one decimal number yyyymmdd, as the controller clock and the schedule start
// times take them.

#include <stdint.h>

struct TypedDate {
    uint32_t year;
    uint32_t month; // 1..12 when valid
    uint32_t day;   // 1..31 when valid
};

// The parts of YYYYMMDD, unchecked.
TypedDate splitTypedDate(uint32_t yyyymmdd);

// True when the month is 1 to 12 and the day lies within it. Every year divisible by 4 has a
// 29 February, as the controller's own calendar has it.
bool isValidTypedDate(uint32_t yyyymmdd);

#endif
