/*
 * Prints KB sizes with a binary unit, reads typed decimal sizes into a whole part and thousandths,
 * and turns such a pair and a unit code into 512-byte blocks. The operations share no state beyond
 * the constant tables below.
 */
#include "SizeFormat.h"

#include <climits>
#include <cstdio>

namespace {

// Indexed by how often formatSizeKb moved up by 1024; a 64-bit KB count reaches at most index 6.
const char* const sizeUnitNames[] = {"KB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB"};

// Blocks of 512 bytes per unit, by unit code.
const unsigned long long blocksPerUnit[] = {1ULL << 11, 1ULL << 21, 1ULL << 31};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// s below 1024 x 1024 as s / 1024 with up to three truncated decimals, then a blank.
int writeScaled(unsigned long long s, char* buffer) {
    int written = sprintf(buffer, "%llu.", s >> 10);
    unsigned long long remainder = s & 1023;
    // At least one decimal is always written: 1024 gives "1.0 ", and 1536 gives 5120 >> 10 = 5
    // with nothing left, so "1.5 ".
    for (int digits = 0; digits < 3; ++digits) {
        remainder *= 10;
        buffer[written++] = static_cast<char>('0' + (remainder >> 10));
        remainder &= 1023;
        if (remainder == 0)
            break;
    }
    buffer[written++] = ' ';
    return written;
}

} // namespace

int formatUnsigned(unsigned int value, char* buffer) {
    sprintf(buffer, "%u", value);
    return 0;
}

int formatSizeKb(unsigned long long sizeKb, char* buffer) {
    unsigned int unit = 0;
    int written = 0;
    unsigned long long size = sizeKb;
    // The scaled text is written one step early, while size still holds the last ratio below 1024
    // x 1024. Example: 1048576 KB leaves 1024 after the first pass, and the second pass writes
    // "1.0 " with unit 2, GB.
    while (size >= 1024) {
        ++unit;
        if ((size >> 10) < 1024) {
            written = writeScaled(size, buffer);
            break;
        }
        size >>= 10;
    }
    if (unit == 0)
        written = sprintf(buffer, "%llu ", size);
    sprintf(buffer + written, "%s", sizeUnitNames[unit]);
    return 0;
}

int parseDecimalSize(const char* text, long long* whole, unsigned int* thousandths) {
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    // Accumulated as a magnitude so that the most negative value fits too.
    const unsigned long long limit = negative ? 1ULL + LLONG_MAX : static_cast<unsigned long long>(LLONG_MAX);
    unsigned long long magnitude = 0;
    for (; isDigit(*p); ++p) {
        const unsigned int digit = static_cast<unsigned int>(*p - '0');
        // Tested before multiplying so that magnitude x 10 + digit never passes limit, which is
        // 2^63 after a minus sign so that LLONG_MIN still reads.
        if (magnitude > (limit - digit) / 10)
            return -1;
        magnitude = magnitude * 10 + digit;
    }
    const long long value = negative ? static_cast<long long>(0ULL - magnitude) : static_cast<long long>(magnitude);

    const char* point = p;
    while (*point != 0 && *point != '.')
        ++point;
    *whole = value;
    if (*point == 0)
        return 0;

    // Thousandths are the first three fraction digits, padded: ".5" 500, ".05" 50, ".125" 125.
    unsigned int fraction = 0;
    unsigned int scale = 100;
    // scale runs 100, 10, 1, then 0 ends the loop: ".125" is 100 + 20 + 5.
    for (const char* q = point + 1; isDigit(*q) && scale > 0; ++q, scale /= 10)
        fraction += static_cast<unsigned int>(*q - '0') * scale;
    *thousandths = fraction;
    return 0;
}

int sizeToBlocks(unsigned short unit, unsigned long long whole, unsigned int thousandths, unsigned char hasFraction,
                 unsigned long long* blocks) {
    if (unit >= sizeof blocksPerUnit / sizeof blocksPerUnit[0])
        return -1;
    // A MB is 2^20 bytes, 2^11 blocks. Example: GB, whole 2, thousandths 500 gives 4194304 plus
    // 500 x 2097152 / 1000 = 1048576, so 5242880.
    const unsigned long long perUnit = blocksPerUnit[unit];
    if (whole > ULLONG_MAX / perUnit)
        return -1;
    unsigned long long total = whole * perUnit;
    if (hasFraction == 1) {
        // At most 2^32 x 2^31: no overflow before the division.
        const unsigned long long share = thousandths * perUnit / 1000;
        if (share > ULLONG_MAX - total)
            return -1;
        total += share;
    }
    *blocks = total;
    return 0;
}
