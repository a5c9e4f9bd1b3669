#ifndef NORVCLI_CORE_TEXTFORMAT_H
#define NORVCLI_CORE_TEXTFORMAT_H

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "CppStr.h"

// The largest buffer any message or log entry is formatted into.
const size_t kMaxFormatBuffer = 2048;

// Formats FORMAT with VALUES as printf does into a buffer of BUFFERSIZE bytes (at most
// kMaxFormatBuffer). A %s value has no bound (a word typed on the command line, a name read from
// firmware), so a longer result is cut at the buffer's end instead of running past it.
string formatBounded(size_t bufferSize, const char* format, va_list values);

// Hexadecimal text (blanks and an optional 0x skipped) to a 64-bit value; 0 without digits.
uint64_t parseHex64(const char* text);

#endif
