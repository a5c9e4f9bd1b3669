/*
 * Text helpers for settings-file lines: in-place trimming and upper-casing, base-10 and base-16
 * conversions through strtoll and strtoull, and a SAS address parser built on the hexadecimal one.
 */
#include "CpMgmt/CmdPro/common/SettingsFile.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

namespace settingsfile {

namespace {
const size_t kSasAddressText = 31;
const int kSasAddressBytes = 8;
const uint64_t kByteLimit = 256;
} // namespace

void trimTrailingSpace(char* text) {
    if (!text)
        return;
    size_t n = strlen(text);
    while (n > 0 && isspace(static_cast<unsigned char>(text[n - 1])))
        text[--n] = '\0';
}

void trimText(char* text) {
    if (!text)
        return;
    trimTrailingSpace(text);
    size_t start = 0;
    while (text[start] && isspace(static_cast<unsigned char>(text[start])))
        ++start;
    // The move copies the terminator too, hence the + 1.
    if (start)
        memmove(text, text + start, strlen(text + start) + 1);
}

void upperCase(char* text) {
    for (; text && *text; ++text)
        *text = static_cast<char>(toupper(static_cast<unsigned char>(*text)));
}

int64_t decimalValue(const char* text) { return strtoll(text, nullptr, 10); }

uint64_t hexValue(const char* text) { return strtoull(text, nullptr, 16); }

int parseSasAddress(const char* text, uint64_t* address) {
    char copy[kSasAddressText + 1];
    strncpy(copy, text ? text : "", kSasAddressText);
    copy[kSasAddressText] = '\0';
    *address = 0;
    int group = 0;
    // Each pass cuts one group at its colon and puts group g at bit 56 - 8g, so "50:06" gives
    // 0x5006000000000000. An empty group converts to 0.
    for (char* start = copy;; ++group) {
        char* colon = strchr(start, ':');
        if (colon)
            *colon = '\0';
        // A ninth group would have no byte to go to.
        if (group >= kSasAddressBytes) {
            *address = 0;
            return 1;
        }
        const uint64_t byte = hexValue(start);
        // A group such as "1FF" gives 511 and fails the whole address.
        if (byte >= kByteLimit) {
            *address = 0;
            return 1;
        }
        *address |= byte << (56 - 8 * group);
        if (!colon)
            return 0;
        start = colon + 1;
    }
}

} // namespace settingsfile
