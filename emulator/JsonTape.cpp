/*
 * Parses JSON text into a flat tape of values, one record per value in document order, each
 * holding its kind, its byte span in the text, whether a text has escapes, the index just past it
 * and all it contains (next), and an integer's bits. parse must run first: it stores pointers to
 * the text and the error string, which every later query reads, so the text must outlive the
 * queries. value recurses through containers, while string and number only check their spans.
 * member and text then read the tape lazily, decoding escapes only when asked.
 */
#include "JsonTape.h"

#include <cstring>

namespace emu {

namespace {

// Deeper than any state the emulator writes; a hand-made text nested further is refused rather
// than allowed to exhaust the stack.
const size_t kMaxDepth = 256;

// The digit's value, or 16 for any other character, which callers test with > 15.
unsigned hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<unsigned>(c - 'A' + 10);
    return 16;
}

// Four hex digits from AT read into OUT; false when fewer than four bytes remain or any is not a
// hex digit, e.g. "00e9" gives 0xE9.
bool hex4(const std::string& s, size_t at, unsigned& out) {
    out = 0;
    if (at + 4 > s.size())
        return false;
    for (size_t i = 0; i < 4; ++i) {
        unsigned d = hexDigit(s[at + i]);
        if (d > 15)
            return false;
        out = out * 16 + d;
    }
    return true;
}

// CP encoded in one to four bytes chosen by its range, e.g. 0xE9 is below 0x800 and becomes 0xC3
// 0xA9; joined surrogates reach at most 0x10FFFF, which fits the four-byte form.
void appendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

// Length of the well-formed sequence at AT, or 0: lead bytes 0x80–0xC1 and above 0xF4 are refused,
// and the second byte's range narrows for E0 and F0 (overlong forms), ED (surrogates) and F4 (past
// 0x10FFFF). AT must be inside S, since its byte is read unchecked.
size_t utf8SequenceLength(const std::string& s, size_t at) {
    const unsigned char c = static_cast<unsigned char>(s[at]);
    size_t n;
    unsigned lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0)
            lo = 0xA0;
        if (c == 0xED)
            hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0)
            lo = 0x90;
        if (c == 0xF4)
            hi = 0x8F;
    } else {
        return 0;
    }
    if (at + n > s.size())
        return 0;
    for (size_t i = 1; i < n; ++i) {
        const unsigned char b = static_cast<unsigned char>(s[at + i]);
        // Only the second byte takes the narrowed range, e.g. E0 9F 80 fails because 9F < A0;
        // later bytes take 0x80–0xBF.
        if (b < (i == 1 ? lo : 0x80) || b > (i == 1 ? hi : 0xBF))
            return 0;
    }
    return n;
}

// Keeps only the first message, so a failure passed up through nested calls keeps the innermost
// position; ERROR therefore gets a message only if it was empty when parse began.
bool JsonTape::fail(const char* what) {
    if (error_->empty())
        *error_ = std::string(what) + " at byte " + std::to_string(at_);
    return false;
}

void JsonTape::blanks() {
    const std::string& s = *text_;
    while (at_ < s.size() && (s[at_] == ' ' || s[at_] == '\n' || s[at_] == '\r' || s[at_] == '\t'))
        ++at_;
}

bool JsonTape::parse(const std::string& text, std::string& error) {
    text_ = &text;
    error_ = &error;
    at_ = 0;
    values_.clear();
    // Offsets and indexes are stored as 32 bits, so a text this long could not be addressed.
    if (text.size() >= UINT32_MAX)
        return fail("text too long");
    // A state file holds about one value per ten bytes.
    values_.reserve(text.size() / 10 + 16);
    blanks();
    if (!value(0))
        return false;
    blanks();
    // One value per text: "1 2" fails here after reading 1.
    if (at_ != text.size())
        return fail("unexpected text after the value");
    return true;
}

bool JsonTape::value(size_t depth) {
    const std::string& s = *text_;
    if (at_ >= s.size())
        return fail("unexpected end of text");
    switch (s[at_]) {
        case '{':
        case '[': {
            if (depth >= kMaxDepth)
                return fail("nested too deep");
            const bool object = s[at_] == '{';
            const char close = object ? '}' : ']';
            // The container's index is taken before its contents are pushed, so end and next can
            // be filled in once they are parsed.
            const size_t self = values_.size();
            values_.push_back(Value{object ? Object : List, false, static_cast<uint32_t>(at_), 0, 0, 0});
            ++at_;
            blanks();
            if (at_ < s.size() && s[at_] == close) {
                ++at_;
            } else {
                while (true) {
                    if (object) {
                        // Each name is pushed as a Text value just before its value, so names and
                        // values alternate in the tape, which member relies on.
                        if (at_ >= s.size() || s[at_] != '"')
                            return fail("expected a member name");
                        if (!string())
                            return false;
                        blanks();
                        if (at_ >= s.size() || s[at_] != ':')
                            return fail("expected ':'");
                        ++at_;
                        blanks();
                    }
                    if (!value(depth + 1))
                        return false;
                    blanks();
                    // After a comma the loop needs another item, so a trailing comma fails:
                    // "{"a":1,}" wants a member name, and in "[1,]" the ']' reaches number and
                    // fails as an invalid value.
                    if (at_ < s.size() && s[at_] == ',') {
                        ++at_;
                        blanks();
                        continue;
                    }
                    if (at_ < s.size() && s[at_] == close) {
                        ++at_;
                        break;
                    }
                    return fail(object ? "expected ',' or '}'" : "expected ',' or ']'");
                }
            }
            // end is one past the closing bracket and next the index after its last descendant, so
            // one jump skips the container: "[1,2]" gives the List (next 3), then 1 (next 2) and 2
            // (next 3).
            values_[self].end = static_cast<uint32_t>(at_);
            values_[self].next = static_cast<uint32_t>(values_.size());
            return true;
        }
        case '"': return string();
        case 't': return literal("true", True);
        case 'f': return literal("false", False);
        case 'n': return literal("null", Null);
        default: return number();
    }
}

// Only the word's bytes are compared, so "nullx" passes here and fails afterwards as trailing text
// or a missing ',' or ']'.
bool JsonTape::literal(const char* word, Kind kind) {
    const size_t n = strlen(word);
    if (text_->compare(at_, n, word) != 0)
        return fail("invalid literal");
    values_.push_back(Value{kind, false, static_cast<uint32_t>(at_), static_cast<uint32_t>(at_ + n),
                            static_cast<uint32_t>(values_.size() + 1), 0});
    at_ += n;
    return true;
}

// The span runs from after the opening quote to the closing one; escapes are only checked here,
// and escaped tells text() to decode them.
bool JsonTape::string() {
    const std::string& s = *text_;
    const size_t begin = ++at_;
    bool escaped = false;
    while (true) {
        if (at_ >= s.size())
            return fail("unterminated text");
        const unsigned char c = static_cast<unsigned char>(s[at_]);
        if (c == '"')
            break;
        if (c < 0x20)
            return fail("control character in a text");
        if (c == '\\') {
            escaped = true;
            if (at_ + 1 >= s.size())
                return fail("unterminated text");
            const char e = s[at_ + 1];
            if (e == 'u') {
                unsigned cp;
                if (!hex4(s, at_ + 2, cp))
                    return fail("invalid \\u escape");
                at_ += 6;
                if (cp >= 0xDC00 && cp <= 0xDFFF)
                    return fail("lone low surrogate");
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    unsigned low;
                    if (at_ + 1 >= s.size() || s[at_] != '\\' || s[at_ + 1] != 'u' || !hex4(s, at_ + 2, low) ||
                        low < 0xDC00 || low > 0xDFFF)
                        return fail("high surrogate without its low one");
                    at_ += 6;
                }
                continue;
            }
            // strchr finds the terminator when E is '\0', so that byte is refused apart.
            if (!strchr("\"\\/bfnrt", e) || e == '\0')
                return fail("invalid escape");
            at_ += 2;
            continue;
        }
        if (c < 0x80) {
            ++at_;
            continue;
        }
        const size_t n = utf8SequenceLength(s, at_);
        if (n == 0)
            return fail("invalid UTF-8 in a text");
        at_ += n;
    }
    values_.push_back(Value{Text, escaped, static_cast<uint32_t>(begin), static_cast<uint32_t>(at_),
                            static_cast<uint32_t>(values_.size() + 1), 0});
    ++at_;
    return true;
}

// JSON's number grammar: a leading '0' takes no more digits, so "01" stops after the 0 and fails
// at the caller as unexpected text.
bool JsonTape::number() {
    const std::string& s = *text_;
    const size_t begin = at_;
    const bool negative = s[at_] == '-';
    if (negative)
        ++at_;
    auto digit = [&](size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '9'; };
    if (!digit(at_))
        return fail("invalid value");
    uint64_t magnitude = 0;
    bool overflow = false;
    if (s[at_] == '0') {
        ++at_;
    } else {
        while (digit(at_)) {
            const unsigned d = static_cast<unsigned>(s[at_] - '0');
            // The check runs before the step that would wrap; the wrapped magnitude is never used,
            // because overflow turns the value into a Float.
            if (magnitude > (UINT64_MAX - d) / 10)
                overflow = true;
            magnitude = magnitude * 10 + d;
            ++at_;
        }
    }
    bool fraction = false;
    if (at_ < s.size() && s[at_] == '.') {
        fraction = true;
        ++at_;
        if (!digit(at_))
            return fail("invalid number");
        while (digit(at_))
            ++at_;
    }
    if (at_ < s.size() && (s[at_] == 'e' || s[at_] == 'E')) {
        fraction = true;
        ++at_;
        if (at_ < s.size() && (s[at_] == '+' || s[at_] == '-'))
            ++at_;
        if (!digit(at_))
            return fail("invalid number");
        while (digit(at_))
            ++at_;
    }
    // A Float keeps only its span, with bits 0.
    Value v{Float,
            false,
            static_cast<uint32_t>(begin),
            static_cast<uint32_t>(at_),
            static_cast<uint32_t>(values_.size() + 1),
            0};
    // Whole numbers past 64 bits read as fractions, as a strict reader's do: no field takes them.
    if (!fraction && !overflow) {
        if (!negative) {
            v.kind = Unsigned;
            v.bits = magnitude;
        } else if (magnitude <= static_cast<uint64_t>(INT64_MAX) + 1) {
            v.kind = Signed;
            v.bits = 0 - magnitude;
        }
    }
    values_.push_back(v);
    return true;
}

// Keys are visited by jumping from each value's next to the following key; on a repeated name the
// last one wins, and npos means none. An escaped name is decoded before it is compared, any other
// is compared in place. OBJECT must index an Object.
size_t JsonTape::member(size_t object, const char* name) const {
    const std::string& s = *text_;
    const size_t length = strlen(name);
    size_t found = npos;
    for (size_t key = object + 1; key < values_[object].next; key = values_[key + 1].next) {
        const Value& k = values_[key];
        const bool same = k.escaped ? text(key) == name
                                    : k.end - k.begin == length && s.compare(k.begin, length, name) == 0;
        if (same)
            found = key + 1;
    }
    return found;
}

// Counted by walking every item, so the cost grows with the list's length.
size_t JsonTape::items(size_t list) const {
    size_t n = 0;
    for (size_t i = firstItem(list); i != npos; i = nextItem(list, i))
        ++n;
    return n;
}

// Relies on string() having checked every escape: hex4's results and strchr's match are used
// without tests.
std::string JsonTape::text(size_t v) const {
    const std::string& s = *text_;
    const Value& t = values_[v];
    if (!t.escaped)
        return s.substr(t.begin, t.end - t.begin);
    std::string out;
    out.reserve(t.end - t.begin);
    for (size_t i = t.begin; i < t.end; ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        const char e = s[++i];
        static const char kFrom[] = "\"\\/bfnrt", kTo[] = "\"\\/\b\f\n\r\t";
        if (e != 'u') {
            // The escape's place in kFrom picks the character at the same place in kTo, e.g. 'n'
            // gives '\n'.
            out += kTo[strchr(kFrom, e) - kFrom];
            continue;
        }
        unsigned cp;
        hex4(s, i + 1, cp);
        i += 4;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            unsigned low;
            hex4(s, i + 3, low);
            i += 6;
            // E.g. D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUtf8(out, cp);
    }
    return out;
}

} // namespace emu
