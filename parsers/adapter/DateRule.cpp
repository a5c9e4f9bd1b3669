#include "DateRule.h"

namespace {
const uint8_t kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
const uint32_t kFebruary = 2;
} // namespace

TypedDate splitTypedDate(uint32_t yyyymmdd) {
    TypedDate date;
    date.year = yyyymmdd / 10000;
    date.month = (yyyymmdd % 10000) / 100;
    date.day = yyyymmdd % 100;
    return date;
}

bool isValidTypedDate(uint32_t yyyymmdd) {
    const TypedDate date = splitTypedDate(yyyymmdd);
    if (date.month < 1 || date.month > 12 || date.day < 1)
        return false;
    if (date.month == kFebruary && date.day == 29)
        return date.year % 4 == 0;
    return date.day <= kDaysInMonth[date.month - 1];
}
