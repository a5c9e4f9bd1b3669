/*
 * Tells whether a state text is well-formed UTF-8 and turns bytes into lower-case hexadecimal and
 * back, so a text that fails the test can be stored as the hex string under kTextBytesKey and read
 * back unchanged. isUtf8 checks one sequence at a time, taking its length from the lead byte.
 */
#include "StateText.h"

#include <cstdint>

namespace emu {

const char* const kTextBytesKey = "bytes";

bool isUtf8(const std::string& text) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const uint8_t lead = static_cast<uint8_t>(text[i]);
        size_t follow;
        uint32_t code;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            follow = 1;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            follow = 2;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            follow = 3;
            code = lead & 0x07;
        } else {
            return false;
        }
        // n - i - 1 is the count of bytes after the lead, so a sequence cut off by the end of the
        // text is refused without adding i + follow.
        if (n - i - 1 < follow)
            return false;
        for (size_t k = 1; k <= follow; ++k) {
            const uint8_t b = static_cast<uint8_t>(text[i + k]);
            if ((b & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (b & 0x3F);
        }
        // Overlong forms, surrogates and code points past the last plane are not UTF-8.
        const uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        // E0 80 80, for instance, decodes to 0, which is below 0x800, so it is refused as
        // overlong.
        if (code < least[follow] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            return false;
        i += follow + 1;
    }
    return true;
}

std::string bytesToHex(const std::string& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const uint8_t b = static_cast<uint8_t>(c);
        hex += kDigits[b >> 4];
        hex += kDigits[b & 0x0F];
    }
    return hex;
}

namespace {
int digitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

bool hexToBytes(const std::string& hex, std::string& bytes) {
    if (hex.size() % 2 != 0)
        return false;
    std::string out;
    out.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = digitValue(hex[i]), low = digitValue(hex[i + 1]);
        if (high < 0 || low < 0)
            return false;
        // The digits 'f' and 'f' give 15 << 4 | 15 = 255.
        out += static_cast<char>(high << 4 | low);
    }
    // BYTES changes only once every pair has been read; on false it keeps its old contents.
    bytes.swap(out);
    return true;
}

} // namespace emu
