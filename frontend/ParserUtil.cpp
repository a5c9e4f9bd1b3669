/*
 * Reads the option tokens and drive lists that the command parsers share. Every token helper
 * reaches tokens through tokenAt and marks the ones it uses as consumed: takeNumber does so only
 * on success, while the keyword helpers mark the keyword before checking what follows. A drive
 * list is split, each element is read by parseEnclSlot with overflow-checked digits, and the
 * resulting list owns its EnclSlotId objects.
 */
#include "ParserUtil.h"

#include <string.h>

#include "core/CtMessage.h"
#include "OwnedList.h"

namespace {

// Leading decimal digits of TEXT as a value up to MAX; false when they exceed it. No digits
// give 0. END receives the first character after the digits.
bool leadingDecimal(const char* text, uint32_t max, uint32_t* value, const char** end) {
    uint32_t result = 0;
    // Reading stops at the first non-digit without error, so "12x" yields 12 and END points at
    // 'x'; the callers in this file never look at END.
    while (*text >= '0' && *text <= '9') {
        const uint32_t digit = static_cast<uint32_t>(*text - '0');
        // Tests whether result * 10 + digit would exceed max without computing it, so nothing
        // wraps. With max 255 and result 25, digit 6 gives (255 - 6) / 10 = 24 < 25 and fails,
        // while digit 5 passes as 255.
        if (result > (max - digit) / 10)
            return false;
        result = result * 10 + digit;
        ++text;
    }
    *value = result;
    *end = text;
    return true;
}

// The list of ParserUtil::parseEnclSlotList; with NAMEBADELEMENT, the element that cannot be read
// is named before the null result.
EnclSlotList* parseDrives(const char* text, bool nameBadElement) {
    if (text == 0)
        return 0;
    EnclSlotList* list = new EnclSlotList(4);
    if (list == 0)
        return 0;
    char* copy = new char[strlen(text) + 1];
    if (copy == 0) {
        delete list;
        return 0;
    }
    strcpy(copy, text);
    char* rest = 0;
    // Commas and blanks both separate elements, and a run of them gives no empty element, so "1:2,
    // 1:3" gives two. Text with no element yields an empty list, not null.
    for (char* element = strtok_r(copy, ", ", &rest); element != 0; element = strtok_r(0, ", ", &rest)) {
        uint16_t enclosureId;
        uint8_t slot;
        EnclSlotId* id = 0;
        if (ParserUtil::parseEnclSlot(element, &enclosureId, &slot) == 0)
            id = new EnclSlotId(enclosureId, slot);
        else if (nameBadElement)
            CtMessage::print(MSG_BAD_DRIVE_ADDRESS, element);
        // A bad element or a failed add frees the element that is not in the list, then the list
        // with every element added so far, so the caller gets all the drives or none.
        if (id == 0 || !list->add(id)) {
            delete id;
            ParserUtil::deleteEnclSlotList(list);
            list = 0;
            break;
        }
    }
    delete[] copy;
    return list;
}

} // namespace

// The -f token is marked consumed before its value is looked at, so it stays consumed when the
// later -1 paths are taken.
int ParserUtil::takeFileName(TokenList* tokens, unsigned char position, string* name) {
    Token* option = tokenAt(tokens, position);
    if (option == 0 || option->getId() != TOKEN_FILE)
        return -1;
    option->setConsumed(1);
    Token* word = tokenAt(tokens, position + 1u);
    if (word == 0)
        return -1;
    word->setConsumed(1);
    if (word->getValue() == 0)
        return -1;
    string* text = word->getValue()->toText();
    if (text == 0)
        return -1;
    *name = *text;
    delete text;
    return 0;
}

EnclSlotList* ParserUtil::parseEnclSlotList(const char* text) { return parseDrives(text, false); }

EnclSlotList* ParserUtil::readEnclSlotList(const char* text) { return parseDrives(text, true); }

int ParserUtil::parseEnclSlot(const char* text, uint16_t* enclosureId, uint8_t* slot) {
    if (text == 0)
        return 1;
    while (*text == ' ')
        ++text;
    const char* colon = strchr(text, ':');
    if (colon == 0)
        return 1;
    uint32_t enclosure;
    const char* end;
    // ":5" maps to the ENCL_ID_NONE placeholder, and a leading '?' as in "?:5" maps to
    // ENCL_ID_ONLY_ENCLOSURE.
    if (text == colon) {
        enclosure = ENCL_ID_NONE;
    } else if (*text == '?') {
        enclosure = ENCL_ID_ONLY_ENCLOSURE;
    } else {
        // A typed id must not pass for one of the two placeholders.
        if (!leadingDecimal(text, 0xFFFF, &enclosure, &end) || enclosure == ENCL_ID_NONE ||
            enclosure == ENCL_ID_ONLY_ENCLOSURE)
            return 1;
    }
    uint32_t slotNumber;
    // With the 0xFF limit, "1:256" fails, while "1:" reads as slot 0 because no digits give 0. The
    // outputs are written only when both parts pass.
    if (!leadingDecimal(colon + 1, 0xFF, &slotNumber, &end))
        return 1;
    *enclosureId = static_cast<uint16_t>(enclosure);
    *slot = static_cast<uint8_t>(slotNumber);
    return 0;
}

void ParserUtil::deleteEnclSlotList(EnclSlotList* list) { deleteOwnedList(list); }

Token* ParserUtil::tokenAt(TokenList* tokens, unsigned int position) {
    if (tokens == 0 || position >= tokens->getCount())
        return 0;
    return tokens->get(static_cast<unsigned char>(position));
}

int ParserUtil::takeNumber(TokenList* tokens, unsigned int position, int32_t min, int32_t max, int32_t* value) {
    Token* token = tokenAt(tokens, position);
    if (token == 0 || token->number() == 0)
        return -1;
    const int32_t number = token->number()->getValue();
    if (number < min || number > max)
        return refuseValue(number, min, max);
    token->setConsumed(1);
    *value = number;
    return 0;
}

int ParserUtil::refuseValue(int32_t value, int32_t min, int32_t max) {
    CtMessage::print(MSG_VALUE_OUT_OF_RANGE, static_cast<int>(value), static_cast<int>(min), static_cast<int>(max));
    return -1;
}

int ParserUtil::takeFlag(TokenList* tokens, unsigned int position, uint8_t* flag) {
    Token* token = tokenAt(tokens, position);
    if (token == 0)
        return -1;
    token->setConsumed(1);
    *flag = 1;
    return 0;
}

int ParserUtil::takeByteAfterKeyword(TokenList* tokens, unsigned int position, uint8_t* value) {
    Token* keyword = tokenAt(tokens, position);
    if (keyword == 0)
        return -1;
    keyword->setConsumed(1);
    int32_t number = 0;
    // A value of 255 means the keyword has not been given, so a repeated keyword fails after being
    // marked consumed. Capping the number at 0xFE keeps 255 free as that marker.
    if (*value != 0xFF || takeNumber(tokens, position + 1u, 0, 0xFE, &number) != 0)
        return -1;
    *value = static_cast<uint8_t>(number);
    return 0;
}
