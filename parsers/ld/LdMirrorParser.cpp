/*
 * Parses the break, view and join mirror commands, which share one parser. -DataSrc stores its
 * byte, -force sets a flag, and parse makes one LdMirrorParsedObject per adapter with the
 * collected logical drives.
 */
#include "LdMirrorParser.h"

#include "ParsedObjectsLdCfg.h"
#include "ParserUtil.h"
#include "core/List.h"

// 0xFF in dataSrc is the value the parsed object receives when -DataSrc is absent.
LdMirrorParser::LdMirrorParser(uint16_t code) : LdObjectsParser(code), dataSrc(0xFF), force(0) {
    addHandler(TOKEN_FORCE, makeParserHandlerFunctor(*this, &LdMirrorParser::onForce));
    addHandler(TOKEN_DATASRC, makeParserHandlerFunctor(*this, &LdMirrorParser::onDataSrc));
}

ArrayList<unsigned short>* LdMirrorParser::commandIds() {
    return newCodeList({TOKEN_LDBREAKMIRROR, TOKEN_LDVIEWMIRROR, TOKEN_LDJOINMIRROR});
}

int LdMirrorParser::onDataSrc(TokenList* tokens, unsigned char position) {
    return ParserUtil::takeByteAfterKeyword(tokens, position, &dataSrc);
}

int LdMirrorParser::onForce(TokenList* tokens, unsigned char position) {
    return ParserUtil::takeFlag(tokens, position, &force);
}

ParsedObjectList* LdMirrorParser::parse(TokenList* tokens) {
    return parseForLogicalDrives(tokens, [&](const ArrayList<unsigned char>* lds, uint8_t adapter) -> ParsedObject* {
        return new LdMirrorParsedObject(getCommandCode(), lds, dataSrc, force, adapter);
    });
}
