/*
 * Parses the foreign-configuration command. The constructor binds one handler to the five
 * operation words and another to the two key options. dispatchTokens runs these handlers over the
 * line, and parse turns the operation, index, key and key kind they gather into one
 * ForeignCfgParsedObject per adapter. The key text stays in a member until the destructor
 * overwrites it with zeros.
 */
#include "ForeignCfgParser.h"

#include "CtMessage.h"
#include "ParsedObjectsLdCfg.h"
#include "ParserUtil.h"
#include "core/List.h"

namespace {

// Index value meaning every foreign configuration. It is also the default, so indexGiven is what
// tells a typed 255 apart from no index at all.
const uint8_t kEveryConfig = 255;
// Values for keyKind; the constructor's 0 means no key option was seen.
const uint8_t kPassphrase = 1, kSecurityKey = 2;

} // namespace

ForeignCfgParser::ForeignCfgParser(uint16_t code)
    : Parser(code), operation(0), index(kEveryConfig), indexGiven(false), key(""), keyKind(0), keyWithoutText(0) {
    const uint16_t operations[] = {TOKEN_SCAN, TOKEN_DISPLAY, TOKEN_PREVIEW, TOKEN_IMPORT, TOKEN_CLEAR};
    for (uint16_t op : operations)
        addHandler(op, makeParserHandlerFunctor(*this, &ForeignCfgParser::onOperation));
    addHandler(TOKEN_SECURITYKEY, makeParserHandlerFunctor(*this, &ForeignCfgParser::onKey));
    addHandler(TOKEN_PASSPHRASE, makeParserHandlerFunctor(*this, &ForeignCfgParser::onKey));
}

ForeignCfgParser::~ForeignCfgParser() {
    // The key's text goes with the parser; nothing of it stays behind in freed memory.
    for (int i = 0; i < key.length(); ++i)
        key[i] = '\0';
}

ArrayList<unsigned short>* ForeignCfgParser::commandIds() { return newCodeList({TOKEN_ADPFRNCFG}); }

int ForeignCfgParser::onOperation(TokenList* tokens, unsigned char position) {
    Token* token = ParserUtil::tokenAt(tokens, position);
    if (token == 0)
        return -1;
    token->setConsumed(1);
    operation = token->getId();
    // SCAN takes no index, so the token after it is not looked at.
    if (operation == TOKEN_SCAN)
        return 0;
    Token* next = ParserUtil::tokenAt(tokens, position + 1u);
    if (next == 0)
        return -1;
    // A non-number after the operation is left for its own handler, and index stays at 255.
    if (next->getId() != TOKEN_NUMBER)
        return 0;
    // An index is one byte; a larger number is refused rather than cut to another index.
    int32_t value = 0;
    if (ParserUtil::takeNumber(tokens, position + 1u, 0, kEveryConfig, &value) != 0)
        return -1;
    index = static_cast<uint8_t>(value);
    indexGiven = true;
    return 0;
}

int ForeignCfgParser::onKey(TokenList* tokens, unsigned char position) {
    Token* option = ParserUtil::tokenAt(tokens, position);
    if (option == 0)
        return -1;
    // Both key options share this handler, so the option token decides the kind. A second key
    // option on the line overwrites the kind of the first.
    keyKind = option->getId() == TOKEN_PASSPHRASE ? kPassphrase : kSecurityKey;
    option->setConsumed(1);
    Token* word = ParserUtil::tokenAt(tokens, position + 1u);
    if (word == 0)
        return -1;
    word->setConsumed(1);
    if (word->getId() != TOKEN_ALPHANUM_CONSTANT)
        return -1;
    // The adapters come after the key on the line: the message waits for them.
    if (word->text() == 0)
        keyWithoutText = 1;
    else
        key = word->text()->getValue();
    return 0;
}

ParsedObjectList* ForeignCfgParser::parse(TokenList* tokens) {
    if (!checkSyntaxTemplate(syntaxTemplate, tokens) || dispatchTokens(tokens) != 0)
        return 0;
    // The error is reported here rather than in onKey so the message can name the first selected
    // adapter, or ADAPTER_ALL when none was selected; no object is built.
    if (keyWithoutText) {
        uint8_t adapter = getAdapters().getCount() ? getAdapters().get(0) : ADAPTER_ALL;
        CtMessage::print(MSG_CAST_FAILED, adapter, "tokenValueStr");
        return 0;
    }
    return buildPerAdapter([&](uint8_t adapter) -> ParsedObject* {
        return new ForeignCfgParsedObject(getCommandCode(), operation, index, indexGiven, key, keyKind, adapter);
    });
}
