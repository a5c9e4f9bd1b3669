#include "KeywordTable.h"

#include <strings.h>

#include "TokenCodes.h"

// The keyword rows of frontend/TokenTable.txt, in its order. Where a keyword stands twice, only its
// first row can match; the later rows are kept so that the table reads as the vocabulary was defined.
const KeywordRow kKeywordTable[] = {
#include "KeywordRows.inc"
};

const unsigned int kKeywordTableSize = sizeof kKeywordTable / sizeof kKeywordTable[0];

void lookupKeyword(uint16_t context, const char* word, uint16_t* code, uint16_t* next) {
    for (unsigned int i = 0; i < kKeywordTableSize; ++i) {
        const KeywordRow& row = kKeywordTable[i];
        if ((row.context == context || row.context == kAnyContext) && strcasecmp(row.keyword, word) == 0) {
            *code = row.code;
            *next = row.next;
            return;
        }
    }
    *code = TOKEN_UNKNOWN;
    *next = kSameState;
}
