/*
 * Checks a single yyyymmdd number as a calendar date, range by range. takeTypedDate adds a message
 * that names a refused value.
 */
#include "DateRule.h"

#include "core/CtMessage.h"

namespace {

const uint8_t kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
const int32_t kLargestDate = 99991231;
const uint8_t kFebruary = 2;

} // namespace

int splitTypedDate(int32_t value, TypedDate* out) {
    if (value < 0 || value > kLargestDate)
        return -1;
    const uint32_t v = static_cast<uint32_t>(value);
    // For example, 99991231 splits into year 9999, month 12 and day 31.
    const uint32_t year = v / 10000;
    const uint32_t month = (v % 10000) / 100;
    const uint32_t day = v % 100;
    // Month 0, month 13 or more, and day 0 are refused here. Days past the month's end are checked
    // below.
    if (month < 1 || month > 12 || day < 1)
        return -1;
    uint32_t last = kDaysInMonth[month - 1];
    if (month == kFebruary && year % 4 == 0)
        last = 29;
    if (day > last)
        return -1;
    // OUT may be null when only the check is wanted.
    if (out) {
        out->year = static_cast<uint16_t>(year);
        out->month = static_cast<uint8_t>(month);
        out->day = static_cast<uint8_t>(day);
    }
    return 0;
}

int takeTypedDate(int32_t value, TypedDate* out) {
    if (splitTypedDate(value, out) == 0)
        return 0;
    CtMessage::print(MSG_BAD_DATE, static_cast<int>(value));
    return -1;
}
