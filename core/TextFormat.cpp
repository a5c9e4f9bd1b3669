/*
 * Formats catalog texts into a bounded stack buffer and reads hexadecimal text into a 64-bit
 * value; the two share nothing.
 */
#include "TextFormat.h"

#include <cstdio>

// The catalogs' texts are formats by design; the values come from their callers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"

string formatBounded(size_t bufferSize, const char* format, va_list values) {
    // Zeroed so that a bufferSize of 0, where vsnprintf writes nothing, still yields the empty
    // string.
    char buffer[kMaxFormatBuffer] = {};
    if (bufferSize > sizeof buffer) {
        bufferSize = sizeof buffer;
    }
    vsnprintf(buffer, bufferSize, format, values);
    return string(buffer);
}

#pragma GCC diagnostic pop

uint64_t parseHex64(const char* text) {
    if (!text)
        return 0;
    while (*text == ' ')
        ++text;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text += 2;
    uint64_t value = 0;
    for (;; ++text) {
        char c = *text;
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            break;
        // Example: "0x1F" gives 1 x 16 + 15 = 31; the first character that is no hex digit ends
        // the scan.
        value = (value << 4) + digit;
    }
    return value;
}
