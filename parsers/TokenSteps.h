#ifndef NORVCLI_PARSERS_TOKENSTEPS_H
#define NORVCLI_PARSERS_TOKENSTEPS_H

// The steps the option handlers of every command parser are made of: take the handler's own
// word, a flag, a byte-sized number after a keyword, one word of a set, a drive list. One place,
// so a keyword or a typed number is treated alike on every command line.

#include <stddef.h>
#include <stdint.h>

#include "frontend/ParserUtil.h"

// The token at POSITION marked consumed when it carries CODE; null (nothing consumed) otherwise.
Token* takeToken(TokenList* tokens, unsigned int position, uint16_t code);
// Marks the token at POSITION consumed when it carries CODE (or OTHERCODE): 0, else -1.
int takeKeyword(TokenList* tokens, unsigned char position, uint16_t code);
int takeKeyword(TokenList* tokens, unsigned char position, uint16_t code, uint16_t otherCode);
// Marks the handler's own token at POSITION consumed, whatever its code: 0, or -1 past the end.
int takeAnyToken(TokenList* tokens, unsigned char position);
// Marks the token at POSITION consumed when it carries CODE and sets FLAG to 1: 0, else -1.
int takeFlagWord(TokenList* tokens, unsigned char position, uint16_t code, uint8_t* flag);
// The number at POSITION in FIELD, consumed: the whole 8-bit range, and -1 (nothing consumed) for
// a missing number or one beyond it, never cut into another value.
int takeByte(TokenList* tokens, unsigned int position, uint8_t* field);
// The option CODE at POSITION and the number after it, both consumed, the number in FIELD: the
// whole 8-bit range, and -1 for a number beyond it, never cut into another value.
int takeByteOption(TokenList* tokens, unsigned char position, uint16_t code, uint8_t* field);
// How a drive list text is read: ParserUtil::readEnclSlotList, which names an element that cannot
// be read, where such a list refuses the line; ParserUtil::parseEnclSlotList where the command
// goes on without it.
typedef EnclSlotList* (*ReadEnclSlotList)(const char* text);
// The drive list text of the token at POSITION read by READ into a new list (null when an element
// cannot be read); the token is consumed. -1 when the token is not a drive list with a text.
int readDriveList(TokenList* tokens, unsigned char position, EnclSlotList** out,
                  ReadEnclSlotList read = ParserUtil::readEnclSlotList);
// The drive list of the token at POSITION in place of the one *DRIVES held, which is freed; a list
// with an unreadable element leaves *DRIVES null. -1 when the token is not a drive list.
int replaceDriveList(TokenList* tokens, unsigned char position, EnclSlotList** drives,
                     ReadEnclSlotList read = ParserUtil::readEnclSlotList);
// replaceDriveList where the command takes one drive: a list of more or fewer fails the parse
// (-1) with their count named, *DRIVES kept, as does a list that cannot be read.
int replaceOneDriveList(TokenList* tokens, unsigned char position, EnclSlotList** drives);
// The code of the handler's own token at POSITION in *FIELD, the token consumed, where *FIELD
// still holds NOTGIVEN: a second word of the kind fails the parse (-1), as does a missing token.
int takeCodeOnce(TokenList* tokens, unsigned char position, uint16_t notGiven, uint16_t* field);

// The first row of ROWS whose code, CODEOF(row), the token at POSITION carries; the token is
// consumed. Null, nothing consumed, when no row carries it.
template <class Row, size_t N, class CodeOf>
const Row* takeRowOf(TokenList* tokens, unsigned char position, const Row (&rows)[N], CodeOf codeOf) {
    Token* token = ParserUtil::tokenAt(tokens, position);
    if (!token)
        return nullptr;
    for (const Row& row : rows) {
        if (codeOf(row) == token->getId()) {
            token->setConsumed(1);
            return &row;
        }
    }
    return nullptr;
}

// A keyword that sets a one-byte field of its parser to VALUE; a parser keeps one row per word and
// one handler for all of them.
struct SettingWord {
    uint16_t code;
    uint8_t* field;
    uint8_t value;
};
// The setting word at POSITION: the row of ROWS that carries its code sets its field and the word is
// consumed. 0; -1 when no row carries the code.
template <size_t N>
int takeSettingWord(TokenList* tokens, unsigned char position, const SettingWord (&rows)[N]) {
    const SettingWord* row = takeRowOf(tokens, position, rows, [](const SettingWord& word) { return word.code; });
    if (!row)
        return -1;
    *row->field = row->value;
    return 0;
}

// Stores the code of the token at POSITION in FIELD when it is one of CODES, and consumes it; 0,
// else -1.
template <size_t N>
int takeOneOf(TokenList* tokens, unsigned char position, const uint16_t (&codes)[N], uint16_t* field) {
    const uint16_t* code = takeRowOf(tokens, position, codes, [](uint16_t word) { return word; });
    if (!code)
        return -1;
    *field = *code;
    return 0;
}

#endif
