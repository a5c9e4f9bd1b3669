#ifndef NORVCLI_EMULATOR_JSONTAPE_H
#define NORVCLI_EMULATOR_JSONTAPE_H

// A JSON text read in one pass into a flat list of its values, each pointing into the text.
// The state of a large host is megabytes of JSON: a tree of allocated nodes costs more than
// everything the run then does with it, while this list is one allocation and texts are decoded
// only when a field asks for them. It accepts what a strict JSON reader accepts (UTF-8 texts,
// no trailing commas, nothing after the top value); a key given twice reads as its last value.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace emu {

// Length of the well-formed UTF-8 sequence at AT of S (overlong forms and surrogates excluded),
// or 0 when none starts there.
size_t utf8SequenceLength(const std::string& s, size_t at);

class JsonTape {
public:
    enum Kind : uint8_t { Null, False, True, Unsigned, Signed, Float, Text, List, Object };
    struct Value {
        Kind kind;
        bool escaped;   // a text with escapes, decoded when read
        uint32_t begin; // a text's first byte after its quote
        uint32_t end;
        uint32_t next; // the value after this one and all it holds
        uint64_t bits; // Unsigned: the number; Signed: the number as two's complement
    };
    static const size_t npos = static_cast<size_t>(-1);

    // False with ERROR saying where the text stops being JSON.
    bool parse(const std::string& text, std::string& error);

    const Value& at(size_t v) const { return values_[v]; }
    // The value of NAME in the object V (its last, when given twice), or npos.
    size_t member(size_t object, const char* name) const;
    // A list's items: the first, and the one after ITEM (both npos at the end).
    size_t firstItem(size_t list) const { return values_[list].next > list + 1 ? list + 1 : npos; }
    size_t nextItem(size_t list, size_t item) const {
        return values_[item].next < values_[list].next ? values_[item].next : npos;
    }
    size_t items(size_t list) const;
    std::string text(size_t v) const;

private:
    bool value(size_t depth);
    bool string();
    bool number();
    bool literal(const char* word, Kind kind);
    bool fail(const char* what);
    void blanks();

    const std::string* text_ = nullptr;
    size_t at_ = 0;
    std::string* error_ = nullptr;
    std::vector<Value> values_;
};

} // namespace emu

#endif
