#ifndef NORVCLI_FRONTEND_KEYWORDTABLE_H
#define NORVCLI_FRONTEND_KEYWORDTABLE_H

// The command line's vocabulary: every keyword with its token code, as frontend/TokenTable.txt
// gives them. Only the scanner reads it.

#include <stdint.h>

// Context of a row: command rows match only before a command keyword has been read; option
// rows match in every context.
constexpr uint16_t kCommandContext = 0;
constexpr uint16_t kAnyContext = 0xFFFF;
// Next value of an option row: the following word is read as a free word, or the scanner keeps
// its state. A command row's next value is a context that no row carries.
constexpr uint16_t kFreeWordFollows = 2;
constexpr uint16_t kSameState = 0xFFFF;

struct KeywordRow {
    uint16_t context;
    const char* keyword; // upper case, compared ignoring case
    uint16_t code;
    uint16_t next;
};

extern const KeywordRow kKeywordTable[];
extern const unsigned int kKeywordTableSize;

// The first row of CONTEXT (or of any context) whose keyword equals WORD ignoring case: its code
// and next value. TOKEN_UNKNOWN and kSameState when no row matches.
void lookupKeyword(uint16_t context, const char* word, uint16_t* code, uint16_t* next);

#endif
