#include "CfgAddParsers.h"

#include "ParsedObjectsLdCfg.h"
#include "ParserUtil.h"
#include "core/CtMessage.h"
#include "parsers/TokenSteps.h"

#include <limits.h>

namespace {

// The lowest level that spans arrays (RAID 10).
const uint8_t kFirstSpannedLevel = 10;
const unsigned int MSG_LEVEL_NOT_SPANNED = 0x20018;

} // namespace

CfgAddFamilyParser::CfgAddFamilyParser(uint16_t code)
    : CfgParser(code), force(0), piEnabled(0), settingWords{{TOKEN_ENBLPI, &piEnabled, 1}, {TOKEN_FORCE, &force, 1}} {
    for (const SettingWord& word : settingWords)
        addHandler(word.code, makeParserHandlerFunctor(*this, &CfgAddFamilyParser::onSettingWord));
}

int CfgAddFamilyParser::onSettingWord(TokenList* tokens, unsigned char position) {
    return takeSettingWord(tokens, position, settingWords);
}

ParsedObjectList* CfgAddFamilyParser::dispatchAndBuild(TokenList* tokens) {
    if (!checkSyntaxTemplate(syntaxTemplate, tokens) || dispatchTokens(tokens) != 0)
        return 0;
    return buildPerAdapter([&](uint8_t adapter) -> ParsedObject* {
        return new CfgAddParsedObject(getCommandCode(), raidLevel, force, piEnabled, readPolicy, writePolicy, ioPolicy,
                                      cachedBadBbu, stripSize, &sizes, arrays, &hotSpares, encryption, powerPolicy,
                                      cache, afterLd, adapter);
    });
}

CfgAddParser::CfgAddParser(uint16_t code) : CfgAddFamilyParser(code) {
    addHandler(TOKEN_HOTSPARE, makeParserHandlerFunctor(*this, &CfgAddParser::onHotSpare));
}

// -CfgEachDskRaid0 lines take the same words; its processor uses only the policies, strip size,
// encryption, PI and -Cache.
ArrayList<unsigned short>* CfgAddParser::commandIds() {
    return newCodeList({TOKEN_ADPCFGADD, TOKEN_ADPCFGEACHDSKRAID0});
}

// The word takes no value: the bracket list after it holds the spares.
int CfgAddParser::onHotSpare(TokenList* tokens, unsigned char position) {
    return takeFlagWord(tokens, position, TOKEN_HOTSPARE, &nextListIsHotSpares);
}

ParsedObjectList* CfgAddParser::parse(TokenList* tokens) { return dispatchAndBuild(tokens); }

CfgSpanAddParser::CfgSpanAddParser(uint16_t code) : CfgAddFamilyParser(code) {
    addHandler(TOKEN_ARRAY, makeParserHandlerFunctor(*this, &CfgSpanAddParser::onArray));
}

ArrayList<unsigned short>* CfgSpanAddParser::commandIds() { return newCodeList({TOKEN_ADPCFGSPANADD}); }

// The number after -Array only names the group on the line; arrays keep the order of their lists.
int CfgSpanAddParser::onArray(TokenList* tokens, unsigned char position) {
    Token* token = ParserUtil::tokenAt(tokens, position);
    if (token == 0 || token->getId() != TOKEN_ARRAY)
        return -1;
    token->setConsumed(1);
    int32_t number = 0;
    return ParserUtil::takeNumber(tokens, position + 1u, 0, INT_MAX, &number);
}

ParsedObjectList* CfgSpanAddParser::parse(TokenList* tokens) {
    ParsedObjectList* objects = dispatchAndBuild(tokens);
    if (objects != 0 && (raidLevel < kFirstSpannedLevel || raidLevel == CFG_NOT_GIVEN)) {
        // A missing level is left to the general reason for a line without one of its options.
        if (raidLevel != CFG_NOT_GIVEN)
            CtMessage::print(MSG_LEVEL_NOT_SPANNED, static_cast<int>(raidLevel));
        deleteParsedObjects(objects);
        return 0;
    }
    return objects;
}
