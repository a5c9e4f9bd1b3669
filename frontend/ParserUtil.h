#ifndef NORVCLI_FRONTEND_PARSERUTIL_H
#define NORVCLI_FRONTEND_PARSERUTIL_H

// Option parsing shared by the command parsers: the -f file name, enclosure:slot lists and
// range-checked numbers, so that every parser treats them alike.

#include <stdint.h>

#include "CppStr.h"
#include "core/EnclSlotId.h"
#include "List.h"
#include "Token.h"

typedef ArrayList<EnclSlotId*> EnclSlotList;

class ParserUtil {
public:
    virtual ~ParserUtil() {}

    // The -f option at POSITION: both it and the word after it consumed, that word in NAME. 0, or
    // -1 when the token is not -f or no value follows.
    static int takeFileName(TokenList* tokens, unsigned char position, string* name);

    // The drives of a bracketed E:S list text (elements split at commas and blanks), or null when
    // an element is malformed or out of range. The caller owns the list and its elements.
    static EnclSlotList* parseEnclSlotList(const char* text);
    // parseEnclSlotList where a list that cannot be read refuses the line: the element that cannot
    // be read is named first. A command that goes on without the list uses parseEnclSlotList.
    static EnclSlotList* readEnclSlotList(const char* text);
    // One E:S element: 0 with ENCLOSUREID and SLOT set, or 1 when it has no colon, its slot is
    // above 255, or its typed enclosure does not fit 16 bits or would read as a placeholder.
    static int parseEnclSlot(const char* text, uint16_t* enclosureId, uint8_t* slot);
    static void deleteEnclSlotList(EnclSlotList* list);

    // The token at POSITION, or null past the end of the list.
    static Token* tokenAt(TokenList* tokens, unsigned int position);
    // When the token at POSITION is a number from MIN to MAX: marks it consumed, stores it in
    // VALUE and returns 0. Otherwise -1, nothing consumed: a typed number is never cut to fit.
    // A number beyond its range is named, with the range, before the parse fails.
    static int takeNumber(TokenList* tokens, unsigned int position, int32_t min, int32_t max, int32_t* value);
    // Says that VALUE lies outside MIN to MAX; -1, the result of the handler that refuses it.
    static int refuseValue(int32_t value, int32_t min, int32_t max);

    // The one operation word of a line, wherever it stands after position FROM: the token whose
    // code IS_OPERATION(code) accepts is marked consumed and its code stored in *OPERATION (0
    // before). 0; -1 when there is none, or a second one.
    template <class IsOperation>
    static int takeSoleOperation(TokenList* tokens, unsigned int from, IsOperation isOperation, uint16_t* operation) {
        for (unsigned int at = from; at < tokens->getCount(); ++at) {
            Token* token = tokenAt(tokens, at);
            if (token == 0 || !isOperation(token->getId()))
                continue;
            if (*operation != 0)
                return -1;
            token->setConsumed(1);
            *operation = token->getId();
        }
        return *operation != 0 ? 0 : -1;
    }
    // Handler body of a flag keyword at POSITION: marks it consumed and sets FLAG to 1. 0, or -1
    // when there is no token.
    static int takeFlag(TokenList* tokens, unsigned int position, uint8_t* flag);
    // Handler body of a keyword at POSITION followed by a number of one byte (0 to 254, 255
    // standing for "not given"): both consumed, the number in VALUE. -1 when VALUE was given
    // already or no such number follows: a typed number is never cut into another value.
    static int takeByteAfterKeyword(TokenList* tokens, unsigned int position, uint8_t* value);
};

#endif
