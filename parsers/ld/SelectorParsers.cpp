/*
 * Holds several small parsers that gather only a force flag, a file name or the command word
 * before building one parsed object per selected adapter. It also defines two templates:
 * AdapterOnlyParser for commands that take nothing but adapters, and LdSelectionParser for
 * commands that also need logical drives. Each parse first checks the syntax template and
 * dispatches the tokens, returns null if either step fails, and only then calls buildPerAdapter.
 */
#include "SelectorParsers.h"

#include "CtMessage.h"
#include "MessageCatalog.h"
#include "ParsedObjectsLdCfg.h"
#include "core/List.h"
#include "ParserUtil.h"
#include "parsers/TokenSteps.h"

namespace {} // namespace

// Shared -force handling: TOKEN_FORCE is passed to takeFlagWord as the expected word, with force
// as the target.
int ForceFlag::takeForce(TokenList* tokens, unsigned char position) {
    return takeFlagWord(tokens, position, TOKEN_FORCE, &force);
}

LdInfoParser::LdInfoParser(uint16_t code) : LdObjectsParser(code) {
    addHandler(TOKEN_FORCE, makeParserHandlerFunctor(*this, &LdInfoParser::onForce));
}

// Both commands share this parser, and the command code passed to the parsed object tells them
// apart.
ArrayList<unsigned short>* LdInfoParser::commandIds() {
    return newCodeList({TOKEN_LDINFO, TOKEN_DISCARDPRESERVEDCACHE});
}

ParsedObjectList* LdInfoParser::parse(TokenList* tokens) {
    return parseForLogicalDrives(tokens, [&](const ArrayList<unsigned char>* lds, uint8_t adapter) -> ParsedObject* {
        return new LdInfoParsedObject(getCommandCode(), lds, force, adapter);
    });
}

LdDelParser::LdDelParser(uint16_t code) : LdObjectsParser(code) {
    addHandler(TOKEN_FORCE, makeParserHandlerFunctor(*this, &LdDelParser::onForce));
}

ArrayList<unsigned short>* LdDelParser::commandIds() { return newCodeList({TOKEN_LDDEL, TOKEN_CFGVELTAMOREDEL}); }

ParsedObjectList* LdDelParser::parse(TokenList* tokens) {
    if (!checkSyntaxTemplate(syntaxTemplate, tokens) || dispatchTokens(tokens) != 0)
        return 0;
    const ArrayList<unsigned char>* lds = &getLogicalDrives();
    // Only the first entry decides "all" (-LALL); a typed 64 never reaches the list.
    uint8_t all = lds->getCount() > 0 && lds->get(0) == LD_ALL ? 1 : 0;
    return buildPerAdapter([&](uint8_t adapter) -> ParsedObject* {
        return new LdDelParsedObject(getCommandCode(), lds, all, force, adapter);
    });
}

CfgClrParser::CfgClrParser(uint16_t code) : Parser(code) {
    addHandler(TOKEN_FORCE, makeParserHandlerFunctor(*this, &CfgClrParser::onForce));
}

ArrayList<unsigned short>* CfgClrParser::commandIds() { return newCodeList({TOKEN_ADPCFGCLR}); }

ParsedObjectList* CfgClrParser::parse(TokenList* tokens) {
    if (!checkSyntaxTemplate(syntaxTemplate, tokens) || dispatchTokens(tokens) != 0)
        return 0;
    // Passes the constant TOKEN_ADPCFGCLR, which is the only code commandIds lists for this
    // parser.
    return buildPerAdapter(
        [&](uint8_t adapter) -> ParsedObject* { return new AdpCfgClrParsedObject(TOKEN_ADPCFGCLR, force, adapter); });
}

CfgDsplyParser::CfgDsplyParser(uint16_t code) : Parser(code) {
    addHandler(TOKEN_ADPCFGDISP, makeParserHandlerFunctor(*this, &CfgDsplyParser::onCommandWord));
    addHandler(TOKEN_VELTAMOREDSPLY, makeParserHandlerFunctor(*this, &CfgDsplyParser::onCommandWord));
}

ArrayList<unsigned short>* CfgDsplyParser::commandIds() {
    return newCodeList({TOKEN_ADPCFGDISP, TOKEN_VELTAMOREDSPLY});
}

int CfgDsplyParser::onCommandWord(TokenList* tokens, unsigned char position) {
    // takeKeyword is given both command codes because one handler serves either word.
    return takeKeyword(tokens, position, TOKEN_ADPCFGDISP, TOKEN_VELTAMOREDSPLY);
}

ParsedObjectList* CfgDsplyParser::parse(TokenList* tokens) {
    if (!checkSyntaxTemplate(syntaxTemplate, tokens) || dispatchTokens(tokens) != 0)
        return 0;
    return buildPerAdapter(
        [&](uint8_t adapter) -> ParsedObject* { return new CfgDsplyParsedObject(getCommandCode(), adapter); });
}

// fileName stays empty if no -File is handled, and parse still builds objects with that empty
// name.
CfgSaveRestoreParser::CfgSaveRestoreParser(uint16_t code) : Parser(code), fileName("") {
    addHandler(TOKEN_ADPCFGSAVE, makeParserHandlerFunctor(*this, &CfgSaveRestoreParser::onCommandWord));
    addHandler(TOKEN_ADPCFGRESTORE, makeParserHandlerFunctor(*this, &CfgSaveRestoreParser::onCommandWord));
    addHandler(TOKEN_FILE, makeParserHandlerFunctor(*this, &CfgSaveRestoreParser::onFileName));
}

ArrayList<unsigned short>* CfgSaveRestoreParser::commandIds() {
    return newCodeList({TOKEN_ADPCFGSAVE, TOKEN_ADPCFGRESTORE});
}

int CfgSaveRestoreParser::onCommandWord(TokenList* tokens, unsigned char position) {
    return takeKeyword(tokens, position, TOKEN_ADPCFGSAVE, TOKEN_ADPCFGRESTORE);
}

int CfgSaveRestoreParser::onFileName(TokenList* tokens, unsigned char position) {
    if (takeAnyToken(tokens, position) != 0)
        return -1;
    Token* name = ParserUtil::tokenAt(tokens, position + 1u);
    if (name == 0)
        return -1;
    name->setConsumed(1);
    // The token after -File is consumed before its kind is checked, so a wrong kind fails the line
    // without being left for another handler.
    if (name->getId() != TOKEN_ALPHANUM_CONSTANT)
        return -1;
    if (name->text() == 0) {
        // No adapter is known while the line is parsed; the none-given number stands in.
        CtMessage::print(MSG_CAST_FAILED, 255, "tokenValueStr");
        return -1;
    }
    fileName = name->text()->getValue();
    return 0;
}

ParsedObjectList* CfgSaveRestoreParser::parse(TokenList* tokens) {
    if (!checkSyntaxTemplate(syntaxTemplate, tokens) || dispatchTokens(tokens) != 0)
        return 0;
    return buildPerAdapter(
        [&](uint8_t adapter) -> ParsedObject* { return new CfgSaveRestorePo(getCommandCode(), fileName, adapter); });
}

template <class PO, uint16_t CODE>
ArrayList<unsigned short>* AdapterOnlyParser<PO, CODE>::commandIds() {
    return newCodeList({CODE});
}

template <class PO, uint16_t CODE>
ParsedObjectList* AdapterOnlyParser<PO, CODE>::parse(TokenList* tokens) {
    if (!checkSyntaxTemplate(this->syntaxTemplate, tokens) || this->dispatchTokens(tokens) != 0)
        return 0;
    // No options are read; each object gets only the template's code and the adapter.
    return this->buildPerAdapter([](uint8_t adapter) -> ParsedObject* { return new PO(CODE, adapter); });
}

template <class PO, uint16_t CODE>
ArrayList<unsigned short>* LdSelectionParser<PO, CODE>::commandIds() {
    return newCodeList({CODE});
}

template <class PO, uint16_t CODE>
ParsedObjectList* LdSelectionParser<PO, CODE>::parse(TokenList* tokens) {
    if (!checkSyntaxTemplate(this->syntaxTemplate, tokens) || this->dispatchTokens(tokens) != 0)
        return 0;
    const ArrayList<unsigned char>* lds = &this->getLogicalDrives();
    // With no logical drive selected, no object is made and the line fails with null.
    if (lds->getCount() == 0)
        return 0;
    // The objects take getCommandCode() rather than CODE, even though commandIds lists only CODE.
    return this->buildPerAdapter(
        [&](uint8_t adapter) -> ParsedObject* { return new PO(this->getCommandCode(), lds, adapter); });
}

// The template members are defined in this file, so these six explicit instantiations provide the
// combinations that other files link against.
template class AdapterOnlyParser<FreeSpaceInfoParsedObject, TOKEN_ADPFREESPACEINFO>;
template class AdapterOnlyParser<LdPdInfoParsedObject, TOKEN_LDPDINFO>;
template class LdSelectionParser<LdBBMClearParsedObject, TOKEN_LDBBMCLR>;
template class LdSelectionParser<LdBbtEntriesParsedObject, TOKEN_LDGETBBTENTRIES>;
template class LdSelectionParser<LdMakeSecureParsedObject, TOKEN_LDMAKESECURE>;
template class LdSelectionParser<LdExpansionInfoParsedObject, TOKEN_GETLDEXPANSIONINFO>;
