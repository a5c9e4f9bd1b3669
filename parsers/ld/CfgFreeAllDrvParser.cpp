#include "CfgFreeAllDrvParser.h"

#include "ParsedObjectsLdCfg.h"
#include "ParserUtil.h"

namespace {

// The level from which a logical drive spans arrays: a single-digit level asked with more than
// one span is its spanned form (RAID 5 over spans is RAID 50).
const uint8_t kFirstSpannedLevel = 10;

// A count typed after WORD: the whole 8-bit range, never cut into another value.
int takeCount(TokenList* tokens, unsigned char position, uint16_t word, uint8_t* field) {
    Token* option = ParserUtil::tokenAt(tokens, position);
    if (option == 0 || option->getId() != word)
        return -1;
    option->setConsumed(1);
    int32_t value = 0;
    if (ParserUtil::takeNumber(tokens, position + 1u, 0, 255, &value) != 0)
        return -1;
    *field = static_cast<uint8_t>(value);
    return 0;
}

} // namespace

CfgFreeAllDrvParser::CfgFreeAllDrvParser(uint16_t code)
    : CfgParser(code), enclAffinity(0), dedicated(0), revertible(1), sataOnly(0), piEnabled(0), spanCount(1),
      hspCount(0) {
    addHandler(TOKEN_ADPCFGALLFREEDRV, makeParserHandlerFunctor(*this, &CfgFreeAllDrvParser::onCommand));
    addHandler(TOKEN_SPAN_COUNT, makeParserHandlerFunctor(*this, &CfgFreeAllDrvParser::onSpanCount));
    addHandler(TOKEN_SATAONLY, makeParserHandlerFunctor(*this, &CfgFreeAllDrvParser::onSataOnly));
    addHandler(TOKEN_HSP_COUNT, makeParserHandlerFunctor(*this, &CfgFreeAllDrvParser::onHspCount));
    addHandler(TOKEN_HSP_TYPE, makeParserHandlerFunctor(*this, &CfgFreeAllDrvParser::onHspType));
    addHandler(TOKEN_ENCL_AFFINITY, makeParserHandlerFunctor(*this, &CfgFreeAllDrvParser::onEnclAffinity));
    addHandler(TOKEN_NONREVERTIBLE, makeParserHandlerFunctor(*this, &CfgFreeAllDrvParser::onNonRevertible));
    addHandler(TOKEN_DEDICATED, makeParserHandlerFunctor(*this, &CfgFreeAllDrvParser::onDedicated));
    addHandler(TOKEN_ENBLPI, makeParserHandlerFunctor(*this, &CfgFreeAllDrvParser::onEnablePi));
}

ArrayList<unsigned short>* CfgFreeAllDrvParser::commandIds() {
    return newCodeList({TOKEN_ADPCFGALLFREEDRV});
}

int CfgFreeAllDrvParser::onCommand(TokenList* tokens, unsigned char position) {
    uint8_t seen = 0;
    return takeFlagWord(tokens, position, TOKEN_ADPCFGALLFREEDRV, &seen);
}

int CfgFreeAllDrvParser::onSpanCount(TokenList* tokens, unsigned char position) {
    return takeCount(tokens, position, TOKEN_SPAN_COUNT, &spanCount);
}

int CfgFreeAllDrvParser::onSataOnly(TokenList* tokens, unsigned char position) {
    return takeFlagWord(tokens, position, TOKEN_SATAONLY, &sataOnly);
}

int CfgFreeAllDrvParser::onHspCount(TokenList* tokens, unsigned char position) {
    return takeCount(tokens, position, TOKEN_HSP_COUNT, &hspCount);
}

// The word only introduces the kind words that follow it.
int CfgFreeAllDrvParser::onHspType(TokenList* tokens, unsigned char position) {
    uint8_t seen = 0;
    return takeFlagWord(tokens, position, TOKEN_HSP_TYPE, &seen);
}

int CfgFreeAllDrvParser::onEnclAffinity(TokenList* tokens, unsigned char position) {
    return takeFlagWord(tokens, position, TOKEN_ENCL_AFFINITY, &enclAffinity);
}

int CfgFreeAllDrvParser::onNonRevertible(TokenList* tokens, unsigned char position) {
    uint8_t seen = 0;
    if (takeFlagWord(tokens, position, TOKEN_NONREVERTIBLE, &seen) != 0)
        return -1;
    revertible = 0;
    return 0;
}

int CfgFreeAllDrvParser::onDedicated(TokenList* tokens, unsigned char position) {
    return takeFlagWord(tokens, position, TOKEN_DEDICATED, &dedicated);
}

int CfgFreeAllDrvParser::onEnablePi(TokenList* tokens, unsigned char position) {
    return takeFlagWord(tokens, position, TOKEN_ENBLPI, &piEnabled);
}

ParsedObjectList* CfgFreeAllDrvParser::parse(TokenList* tokens) {
    if (!checkSyntaxTemplate(syntaxTemplate, tokens) || dispatchTokens(tokens) != 0)
        return 0;
    if (spanCount > 1 && raidLevel < kFirstSpannedLevel)
        raidLevel = static_cast<uint8_t>(raidLevel * 10);
    return buildPerAdapter([&](uint8_t adapter) -> ParsedObject* {
        return new CfgAutoParsedObject(getCommandCode(), raidLevel, readPolicy, writePolicy, ioPolicy, cachedBadBbu,
                                       stripSize, sataOnly, spanCount, hspCount, dedicated, enclAffinity, revertible,
                                       encryption, powerPolicy, piEnabled, cache, adapter);
    });
}
