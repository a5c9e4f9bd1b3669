#ifndef NORVCLI_PARSERS_ADAPTER_DATERULE_H
#define NORVCLI_PARSERS_ADAPTER_DATERULE_H

// Dates are typed as one decimal number written yyyymmdd. The controller clock and the start
// times of the patrol-read and consistency-check schedules read them through this one rule.

#include <stdint.h>

struct TypedDate {
    uint16_t year;
    uint8_t month; // 1..12
    uint8_t day;   // 1..31
};

// 0 with OUT filled when VALUE is a valid yyyymmdd date; -1 otherwise. February has a 29th day
// in every year divisible by 4 (the firmware's calendar knows no century rule). A year that does
// not fit four digits is refused rather than cut to the record's 16 bits.
int splitTypedDate(int32_t value, TypedDate* out);
// splitTypedDate for a date typed on the command line: a value that is no date is named before -1.
int takeTypedDate(int32_t value, TypedDate* out);

#endif
