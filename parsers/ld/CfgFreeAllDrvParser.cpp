/*
 * Parses the command that builds one logical drive over every free drive. It adds the span and
 * hot-spare counts, the hot-spare kind words and the SATA-only, affinity and PI flags to the
 * creation options shared through CfgParser. parse first adjusts the RAID level to its spanned
 * form, then builds one CfgAutoParsedObject per selected adapter from all of these fields.
 */
#include "CfgFreeAllDrvParser.h"

#include "ParsedObjectsLdCfg.h"
#include "ParserUtil.h"
#include "parsers/TokenSteps.h"

namespace {

// The level from which a logical drive spans arrays: a single-digit level asked with more than
// one span is its spanned form (RAID 5 over spans is RAID 50).
const uint8_t kFirstSpannedLevel = 10;

} // namespace

// revertible starts at 1 and the non-revertible word stores 0 in it; spanCount starts at 1, so a
// line without a span count keeps a single span.
CfgFreeAllDrvParser::CfgFreeAllDrvParser(uint16_t code)
    : CfgParser(code), enclAffinity(0), dedicated(0), revertible(1), sataOnly(0), piEnabled(0), spanCount(1),
      hspCount(0), settingWords{{TOKEN_SATAONLY, &sataOnly, 1},
                                {TOKEN_ENCL_AFFINITY, &enclAffinity, 1},
                                {TOKEN_NONREVERTIBLE, &revertible, 0},
                                {TOKEN_DEDICATED, &dedicated, 1},
                                {TOKEN_ENBLPI, &piEnabled, 1}} {
    addHandler(TOKEN_ADPCFGALLFREEDRV, makeParserHandlerFunctor(*this, &CfgFreeAllDrvParser::onCommand));
    addHandler(TOKEN_SPAN_COUNT, makeParserHandlerFunctor(*this, &CfgFreeAllDrvParser::onSpanCount));
    addHandler(TOKEN_HSP_COUNT, makeParserHandlerFunctor(*this, &CfgFreeAllDrvParser::onHspCount));
    addHandler(TOKEN_HSP_TYPE, makeParserHandlerFunctor(*this, &CfgFreeAllDrvParser::onHspType));
    for (const SettingWord& word : settingWords)
        addHandler(word.code, makeParserHandlerFunctor(*this, &CfgFreeAllDrvParser::onSettingWord));
}

ArrayList<unsigned short>* CfgFreeAllDrvParser::commandIds() { return newCodeList({TOKEN_ADPCFGALLFREEDRV}); }

// Only consumes the command word; it sets no field.
int CfgFreeAllDrvParser::onCommand(TokenList* tokens, unsigned char position) {
    return takeKeyword(tokens, position, TOKEN_ADPCFGALLFREEDRV);
}

int CfgFreeAllDrvParser::onSpanCount(TokenList* tokens, unsigned char position) {
    return takeByteOption(tokens, position, TOKEN_SPAN_COUNT, &spanCount);
}

int CfgFreeAllDrvParser::onHspCount(TokenList* tokens, unsigned char position) {
    return takeByteOption(tokens, position, TOKEN_HSP_COUNT, &hspCount);
}

// The word only introduces the kind words that follow it.
int CfgFreeAllDrvParser::onHspType(TokenList* tokens, unsigned char position) {
    return takeKeyword(tokens, position, TOKEN_HSP_TYPE);
}

int CfgFreeAllDrvParser::onSettingWord(TokenList* tokens, unsigned char position) {
    return takeSettingWord(tokens, position, settingWords);
}

ParsedObjectList* CfgFreeAllDrvParser::parse(TokenList* tokens) {
    if (!checkSyntaxTemplate(syntaxTemplate, tokens) || dispatchTokens(tokens) != 0)
        return 0;
    // With a span count of 2, level 5 becomes 50 and level 1 becomes 10. Levels of 10 and above,
    // and the not-given 0xFF, are left alone, and level 0 stays 0.
    if (spanCount > 1 && raidLevel < kFirstSpannedLevel)
        raidLevel = static_cast<uint8_t>(raidLevel * 10);
    return buildPerAdapter([&](uint8_t adapter) -> ParsedObject* {
        // Built after the level adjustment, so every object carries the same adjusted level.
        return new CfgAutoParsedObject(getCommandCode(), raidLevel, readPolicy, writePolicy, ioPolicy, cachedBadBbu,
                                       stripSize, sataOnly, spanCount, hspCount, dedicated, enclAffinity, revertible,
                                       encryption, powerPolicy, piEnabled, cache, adapter);
    });
}
