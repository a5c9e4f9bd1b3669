/*
 * Small token-consuming steps shared by the command parsers. Each step looks up the token at a
 * position through ParserUtil::tokenAt, checks its code or kind, and marks it consumed only when
 * it matches, writing any parsed value to the caller's field. Failures return -1 or null and leave
 * the field untouched. The exception is a step whose keyword is taken before a following value
 * fails.
 */
#include "parsers/TokenSteps.h"

#include "core/CtMessage.h"
#include "frontend/TokenCodes.h"

Token* takeToken(TokenList* tokens, unsigned int position, uint16_t code) {
    Token* token = ParserUtil::tokenAt(tokens, position);
    if (!token || token->getId() != code)
        return nullptr;
    token->setConsumed(1);
    return token;
}

int takeKeyword(TokenList* tokens, unsigned char position, uint16_t code) {
    return takeToken(tokens, position, code) ? 0 : -1;
}

int takeKeyword(TokenList* tokens, unsigned char position, uint16_t code, uint16_t otherCode) {
    Token* token = ParserUtil::tokenAt(tokens, position);
    if (!token || (token->getId() != code && token->getId() != otherCode))
        return -1;
    token->setConsumed(1);
    return 0;
}

int takeAnyToken(TokenList* tokens, unsigned char position) {
    Token* token = ParserUtil::tokenAt(tokens, position);
    if (!token)
        return -1;
    token->setConsumed(1);
    return 0;
}

int takeFlagWord(TokenList* tokens, unsigned char position, uint16_t code, uint8_t* flag) {
    if (takeKeyword(tokens, position, code) != 0)
        return -1;
    *flag = 1;
    return 0;
}

int takeByte(TokenList* tokens, unsigned int position, uint8_t* field) {
    int32_t value = 0;
    if (ParserUtil::takeNumber(tokens, position, 0, 255, &value) != 0)
        return -1;
    *field = static_cast<uint8_t>(value);
    return 0;
}

int takeByteOption(TokenList* tokens, unsigned char position, uint16_t code, uint8_t* field) {
    if (takeKeyword(tokens, position, code) != 0)
        return -1;
    // The keyword stays consumed when the number after it is missing or beyond 255; only the -1
    // tells the caller.
    return takeByte(tokens, position + 1u, field);
}

int readDriveList(TokenList* tokens, unsigned char position, EnclSlotList** out, ReadEnclSlotList read) {
    Token* token = ParserUtil::tokenAt(tokens, position);
    if (!token || token->getId() != TOKEN_CHANNEL_TARGET_LIST)
        return -1;
    TokenValueStr* text = dynamic_cast<TokenValueStr*>(token->getValue());
    if (!text)
        return -1;
    *out = read(text->getValue().c_str());
    token->setConsumed(1);
    return 0;
}

int replaceDriveList(TokenList* tokens, unsigned char position, EnclSlotList** drives, ReadEnclSlotList read) {
    EnclSlotList* list = nullptr;
    if (readDriveList(tokens, position, &list, read) != 0)
        return -1;
    // The old list is freed before the new one, which may be null, takes its place.
    ParserUtil::deleteEnclSlotList(*drives);
    *drives = list;
    return 0;
}

int replaceOneDriveList(TokenList* tokens, unsigned char position, EnclSlotList** drives) {
    EnclSlotList* list = nullptr;
    if (readDriveList(tokens, position, &list) != 0 || !list)
        return -1;
    // Example: a list of three drives prints the message with 3, frees the new list and keeps
    // *DRIVES. A null list returns -1 above with the token already consumed.
    if (list->getCount() != 1) {
        CtMessage::print(MSG_ONE_DRIVE_ONLY, static_cast<int>(list->getCount()));
        ParserUtil::deleteEnclSlotList(list);
        return -1;
    }
    ParserUtil::deleteEnclSlotList(*drives);
    *drives = list;
    return 0;
}

int takeCodeOnce(TokenList* tokens, unsigned char position, uint16_t notGiven, uint16_t* field) {
    Token* token = ParserUtil::tokenAt(tokens, position);
    // Only the stored value is checked, not the token's code. Once *FIELD differs from NOTGIVEN,
    // every later call fails.
    if (!token || *field != notGiven)
        return -1;
    token->setConsumed(1);
    *field = token->getId();
    return 0;
}
