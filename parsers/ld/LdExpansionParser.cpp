/*
 * Parses the logical-drive expansion command. onCommandWord reads a fixed sequence: the command
 * word, -p and its number, then an optional -dontExpandArray. parse then builds one
 * LdExpansionParsedObject per adapter for the logical drives that parseForLogicalDrives collects.
 */
#include "LdExpansionParser.h"

#include "ParsedObjectsLdCfg.h"
#include "ParserUtil.h"
#include "core/List.h"
#include "parsers/TokenSteps.h"

LdExpansionParser::LdExpansionParser(uint16_t code) : LdObjectsParser(code), percent(0), dontExpandArray(0) {
    addHandler(TOKEN_LDEXPANSION, makeParserHandlerFunctor(*this, &LdExpansionParser::onCommandWord));
}

ArrayList<unsigned short>* LdExpansionParser::commandIds() { return newCodeList({TOKEN_LDEXPANSION}); }

// Examples: 50 stays 50, while 300 and -1 both become 255.
uint8_t LdExpansionParser::carriedPercent(int32_t typed) {
    return typed < 0 || typed > 255 ? 255 : static_cast<uint8_t>(typed);
}

int LdExpansionParser::onCommandWord(TokenList* tokens, unsigned char position) {
    if (takeAnyToken(tokens, position) != 0)
        return -1;
    Token* p = ParserUtil::tokenAt(tokens, position + 1u);
    if (p == 0 || p->getId() != TOKEN_PERCENTAGE)
        return -1;
    p->setConsumed(1);
    Token* number = ParserUtil::tokenAt(tokens, position + 2u);
    if (number == 0 || number->number() == 0)
        return -1;
    percent = carriedPercent(number->number()->getValue());
    number->setConsumed(1);
    // A token must follow the number even when it is not -dontExpandArray, so a number at the very
    // end of the line fails the command word.
    Token* next = ParserUtil::tokenAt(tokens, position + 3u);
    if (next == 0)
        return -1;
    if (next->getId() == TOKEN_DONTEXPANDARRAY) {
        dontExpandArray = 1;
        next->setConsumed(1);
    }
    return 0;
}

ParsedObjectList* LdExpansionParser::parse(TokenList* tokens) {
    return parseForLogicalDrives(tokens, [&](const ArrayList<unsigned char>* lds, uint8_t adapter) -> ParsedObject* {
        return new LdExpansionParsedObject(getCommandCode(), percent, dontExpandArray, lds, adapter);
    });
}
