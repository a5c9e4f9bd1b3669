/*
 * Reads a secure-erase command line into one SecureErasePo per adapter. The constructor maps the
 * command word, the four operation words, -DeleteVd, the erase-pattern option and the drive
 * options to handlers. parse first checks the line against syntaxTemplate, then dispatches the
 * tokens to those handlers, which fill the operation, erase type, patterns and drive list. The
 * objects then take over the drive list from the parser, together with the logical drives of the
 * base parser.
 */
#include "SecureEraseParser.h"

#include "ParsedObjectsLdCfg.h"
#include "core/CtMessage.h"
#include "core/List.h"
#include "parsers/TokenSteps.h"

#include <stdio.h>
#include <string.h>

namespace {

const unsigned int kPatternLength = 8;

// The pattern's refusal goes straight to standard output, around the printer; it is what the line
// is refused for, so it counts as the reason printed. TEXT is named unless null.
int refusePattern(const char* text) {
    if (text)
        printf("Invalid pattern %s\n", text);
    else
        printf("Invalid pattern\n");
    CtMessage::countPrintedAround();
    return -1;
}

} // namespace

SecureEraseParser::SecureEraseParser(uint16_t code)
    : LdObjectsParser(code), deleteVd(0), drives(0), operation(0), pattern1(0), pattern2(0), eraseType(0) {
    addHandler(TOKEN_SECUREERASE, makeParserHandlerFunctor(*this, &SecureEraseParser::onCommandWord));
    const uint16_t operations[] = {TOKEN_START, TOKEN_STOP, TOKEN_SHOWPROG, TOKEN_PROGDSPLY};
    for (uint16_t op : operations)
        addHandler(op, makeParserHandlerFunctor(*this, &SecureEraseParser::onOperation));
    addHandler(TOKEN_DELETEVD, makeParserHandlerFunctor(*this, &SecureEraseParser::onDeleteVd));
    addHandler(TOKEN_ERASEPATTERN, makeParserHandlerFunctor(*this, &SecureEraseParser::onErasePattern));
    addHandler(TOKEN_CHANNEL_TARGET_LIST, makeParserHandlerFunctor(*this, &SecureEraseParser::onDriveList));
    addHandler(TOKEN_PHYSDRV, makeParserHandlerFunctor(*this, &SecureEraseParser::onPhysDrv));
}

// The drive list belongs to the parsed objects once they are made.
SecureEraseParser::~SecureEraseParser() { ParserUtil::deleteEnclSlotList(drives); }

ArrayList<unsigned short>* SecureEraseParser::commandIds() { return newCodeList({TOKEN_SECUREERASE}); }

int SecureEraseParser::parsePattern(const char* text, uint8_t* value) {
    // TEXT must not be null, since strlen reads it; a wrong length is refused without naming the
    // text.
    if (strlen(text) != kPatternLength)
        return refusePattern(nullptr);
    uint8_t bits = 0;
    for (unsigned int i = 0; i < kPatternLength; ++i) {
        if (text[i] != '0' && text[i] != '1')
            return refusePattern(text);
        // Each digit is shifted in from the right, so "00000101" gives 5 and "10000000" gives 128.
        bits = static_cast<uint8_t>((bits << 1) | (text[i] - '0'));
    }
    if (bits == 0)
        return refusePattern(text);
    *value = bits;
    return 0;
}

int SecureEraseParser::onCommandWord(TokenList* tokens, unsigned char position) {
    return takeAnyToken(tokens, position);
}

int SecureEraseParser::onOperation(TokenList* tokens, unsigned char position) {
    Token* token = ParserUtil::tokenAt(tokens, position);
    if (token == 0)
        return -1;
    token->setConsumed(1);
    Token* next = ParserUtil::tokenAt(tokens, position + 1u);
    // A second operation word is refused, and so is an operation with no token after it; the word
    // itself was already consumed either way.
    if (next == 0 || operation != 0)
        return -1;
    if (token->getId() == TOKEN_START) {
        uint16_t kind = next->getId();
        // Only START takes an erase type, and only when the very next token is one; otherwise
        // eraseType stays 0 and that token is left for its own handler.
        if (kind == TOKEN_THOROUGH || kind == TOKEN_NORMAL || kind == TOKEN_SIMPLE) {
            eraseType = kind;
            next->setConsumed(1);
        }
    }
    operation = token->getId();
    return 0;
}

int SecureEraseParser::onDeleteVd(TokenList* tokens, unsigned char position) {
    return ParserUtil::takeFlag(tokens, position, &deleteVd);
}

int SecureEraseParser::onErasePattern(TokenList* tokens, unsigned char position) {
    if (takeAnyToken(tokens, position) != 0)
        return -1;
    Token* text = ParserUtil::tokenAt(tokens, position + 1u);
    if (text == 0)
        return -1;
    // A following token that is not text is left unconsumed for its own handler, and no pattern is
    // recorded.
    if (text->getId() != TOKEN_ALPHANUM_CONSTANT || text->text() == 0)
        return 0;
    text->setConsumed(1);
    uint8_t value = 0;
    if (parsePattern(text->text()->getValue().c_str(), &value) != 0)
        return -1;
    // parsePattern never yields 0, so a zero pattern1 means no pattern yet: the first pattern
    // fills pattern1 and every later one goes to pattern2, a third replacing the second.
    if (pattern1 == 0)
        pattern1 = value;
    else
        pattern2 = value;
    return 0;
}

int SecureEraseParser::onDriveList(TokenList* tokens, unsigned char position) {
    return replaceDriveList(tokens, position, &drives);
}

int SecureEraseParser::onPhysDrv(TokenList* tokens, unsigned char position) { return takeAnyToken(tokens, position); }

ParsedObjectList* SecureEraseParser::parse(TokenList* tokens) {
    if (!checkSyntaxTemplate(syntaxTemplate, tokens) || dispatchTokens(tokens) != 0)
        return 0;
    const ArrayList<unsigned char>* lds = &getLogicalDrives();
    // A line naming neither drives nor logical drives gives no objects.
    if (!drives && lds->getCount() == 0)
        return 0;
    // The parsed objects share the drive list from here on.
    EnclSlotList* shared = drives;
    // Clearing the field keeps the destructor from freeing the list that the objects now share.
    drives = 0;
    ParsedObjectList* objects = buildPerAdapter([&](uint8_t adapter) -> ParsedObject* {
        return new SecureErasePo(getCommandCode(), lds, operation, shared, eraseType, pattern1, pattern2, deleteVd,
                                 adapter);
    });
    return objects;
}
