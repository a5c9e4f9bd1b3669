/*
 * Parses the get and set logical-drive property commands. The command word handler accepts the
 * property keyword after it only if that keyword fits the command, and -Name and -DsblPI each set
 * the property themselves; -Immediate sets a flag. parse builds one LdPropParsedObject per
 * adapter, but only when at least one logical drive and some property were given.
 */
#include "LdPropParser.h"

#include "CtMessage.h"
#include "ParsedObjectsLdCfg.h"
#include "ParserUtil.h"
#include "core/List.h"
#include "parsers/TokenSteps.h"

namespace {

// Message printed when a property keyword does not fit the command.
const unsigned int MSG_INVALID_OPTION = 0x20001;
// Marks that no handler has set a property; parse builds nothing while property still holds it.
const uint16_t kNoProperty = 0xFFFF;

// Keywords accepted only after the get command; kChangeOnly holds the keywords accepted only after
// the set command.
const uint16_t kReadOnly[] = {TOKEN_CACHE, TOKEN_ACCESS, TOKEN_DSKCACHE, TOKEN_CONSISTENCY, TOKEN_PSPOLICY};
const uint16_t kChangeOnly[] = {TOKEN_CONSISTENT,   TOKEN_INCONSISTENT, TOKEN_CACHE_BADBBU_NO,
                                TOKEN_WB,           TOKEN_WT,           TOKEN_CIO,
                                TOKEN_DIO,          TOKEN_RA,           TOKEN_RAA,
                                TOKEN_RAN,          TOKEN_CACHE_BADBBU, TOKEN_ACCESS_RW,
                                TOKEN_ACCESS_RO,    TOKEN_ACCESS_BLK,   TOKEN_DSKCACHE_EN,
                                TOKEN_DSKCACHE_DIS, TOKEN_FORCED_WB,    TOKEN_REMOVE_BLKACCESS};

template <size_t N>
bool among(const uint16_t (&codes)[N], uint16_t code) {
    for (uint16_t c : codes)
        if (c == code)
            return true;
    return false;
}

} // namespace

LdPropParser::LdPropParser(uint16_t code) : LdObjectsParser(code), property(kNoProperty), immediate(0), name("") {
    addHandler(TOKEN_GET_LDPROPERTY, makeParserHandlerFunctor(*this, &LdPropParser::onCommandWord));
    addHandler(TOKEN_SET_LDPROPERTY, makeParserHandlerFunctor(*this, &LdPropParser::onCommandWord));
    addHandler(TOKEN_NAME, makeParserHandlerFunctor(*this, &LdPropParser::onName));
    addHandler(TOKEN_DSBLPI, makeParserHandlerFunctor(*this, &LdPropParser::onDisablePi));
    addHandler(TOKEN_IMMEDIATE, makeParserHandlerFunctor(*this, &LdPropParser::onImmediate));
}

ArrayList<unsigned short>* LdPropParser::commandIds() {
    return newCodeList({TOKEN_GET_LDPROPERTY, TOKEN_SET_LDPROPERTY});
}

int LdPropParser::onCommandWord(TokenList* tokens, unsigned char position) {
    if (takeAnyToken(tokens, position) != 0)
        return -1;
    Token* next = ParserUtil::tokenAt(tokens, position + 1u);
    if (next == 0)
        return -1;
    bool get = getCommandCode() == TOKEN_GET_LDPROPERTY;
    bool readOnly = among(kReadOnly, next->getId()), changeOnly = among(kChangeOnly, next->getId());
    // A get command with a change-only keyword, or a set command with a read-only one, prints the
    // message and fails the line.
    if ((readOnly && !get) || (changeOnly && get)) {
        CtMessage::print(MSG_INVALID_OPTION);
        return -1;
    }
    // A keyword in neither list is left unconsumed for another handler, and property is not
    // changed here.
    if (readOnly || changeOnly) {
        next->setConsumed(1);
        property = next->getId();
    }
    return 0;
}

int LdPropParser::onName(TokenList* tokens, unsigned char position) {
    if (takeAnyToken(tokens, position) != 0)
        return -1;
    // property is set before the word is checked, so -Name followed by a non-word still selects
    // the name property with an empty name.
    property = TOKEN_NAME;
    Token* text = ParserUtil::tokenAt(tokens, position + 1u);
    if (text == 0)
        return -1;
    if (text->getId() != TOKEN_ALPHANUM_CONSTANT)
        return 0;
    text->setConsumed(1);
    // An alphanumeric token with no text fails the line even though it was already consumed.
    if (text->text() == 0)
        return -1;
    name = text->text()->getValue();
    return 0;
}

int LdPropParser::onDisablePi(TokenList* tokens, unsigned char position) {
    if (takeAnyToken(tokens, position) != 0)
        return -1;
    // Each property handler overwrites property, so whichever one runs last on the line decides
    // it.
    property = TOKEN_DSBLPI;
    return 0;
}

int LdPropParser::onImmediate(TokenList* tokens, unsigned char position) {
    return ParserUtil::takeFlag(tokens, position, &immediate);
}

ParsedObjectList* LdPropParser::parse(TokenList* tokens) {
    if (!checkSyntaxTemplate(syntaxTemplate, tokens) || dispatchTokens(tokens) != 0)
        return 0;
    const ArrayList<unsigned char>* lds = &getLogicalDrives();
    if (lds->getCount() == 0 || property == kNoProperty)
        return 0;
    return buildPerAdapter([&](uint8_t adapter) -> ParsedObject* {
        return new LdPropParsedObject(getCommandCode(), lds, property, immediate, name.c_str(), 0, 0, adapter);
    });
}
