#include "TextFormat.h"

#include <cstdio>

// The catalogs' texts are formats by design; the values come from their callers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"

string formatBounded(size_t bufferSize, const char* format, va_list values) {
    char buffer[kMaxFormatBuffer] = {};
    if (bufferSize > sizeof buffer) {
        bufferSize = sizeof buffer;
    }
    vsnprintf(buffer, bufferSize, format, values);
    return string(buffer);
}

#pragma GCC diagnostic pop
