#include "LdMirrorParser.h"

#include "ParsedObjectsLdCfg.h"
#include "ParserUtil.h"
#include "core/List.h"

namespace {
const uint8_t kDataSrcNotGiven = 255;
}

LdMirrorParser::LdMirrorParser(uint16_t code) : LdObjectsParser(code), dataSrc(kDataSrcNotGiven), force(0) {
    addHandler(TOKEN_FORCE, makeParserHandlerFunctor(*this, &LdMirrorParser::onForce));
    addHandler(TOKEN_DATASRC, makeParserHandlerFunctor(*this, &LdMirrorParser::onDataSrc));
}

ArrayList<unsigned short>* LdMirrorParser::commandIds() {
    return newCodeList({TOKEN_LDBREAKMIRROR, TOKEN_LDVIEWMIRROR, TOKEN_LDJOINMIRROR});
}

int LdMirrorParser::onDataSrc(TokenList* tokens, unsigned char position) {
    Token* token = ParserUtil::tokenAt(tokens, position);
    if (token == 0)
        return -1;
    token->setConsumed(1);
    if (dataSrc != kDataSrcNotGiven)
        return -1;
    // A source that does not fit its byte is refused rather than cut into another source.
    int32_t source = 0;
    if (ParserUtil::takeNumber(tokens, position + 1u, 0, 254, &source) != 0)
        return -1;
    dataSrc = static_cast<uint8_t>(source);
    return 0;
}

int LdMirrorParser::onForce(TokenList* tokens, unsigned char position) {
    Token* token = ParserUtil::tokenAt(tokens, position);
    if (token == 0)
        return -1;
    force = 1;
    token->setConsumed(1);
    return 0;
}

ParsedObjectList* LdMirrorParser::parse(TokenList* tokens) {
    if (!checkSyntaxTemplate(syntaxTemplate, tokens) || dispatchTokens(tokens) != 0)
        return 0;
    const ArrayList<unsigned char>* lds = &getLogicalDrives();
    if (lds->getCount() == 0)
        return 0;
    return buildPerAdapter([&](uint8_t adapter) -> ParsedObject* {
        return new LdMirrorParsedObject(getCommandCode(), lds, dataSrc, force, adapter);
    });
}
