/*
 * Parses four adapter commands: setting and reading a PHY's link speed, setting the PCI link
 * speed, and getting or setting the connector multiplexer mode. Each parser registers handlers for
 * its command word and options. dispatchTokens runs them, and they store bytes, a mode or a
 * connector list in members. parse then copies those members into one parsed object per selected
 * adapter. Every mux object is handed the address of the parser's one connector list.
 */
#include "PhyPciConnectorParsers.h"

#include "frontend/ParsedObjectsAdapter.h"
#include "frontend/ParserUtil.h"
#include "frontend/TokenCodes.h"
#include "parsers/TokenSteps.h"

namespace {

// A typed connector ranges over 0..kAllConnectors-1, so it can never equal the all-connectors
// marker. Only the all keyword adds that marker.
const int32_t kLargestConnector = MuxModeParsedObject::kAllConnectors - 1;
const uint16_t kMuxModes[] = {TOKEN_MUXINTERNAL, TOKEN_MUXEXTERNAL, TOKEN_MUXAUTO};

} // namespace

PhySetLinkSpeedParser::PhySetLinkSpeedParser(uint16_t commandCode) : Parser(commandCode), phy(0), speed(0) {
    syntaxTemplate = new TokenList(0);
    // The PHY number and the speed are both read by the -phy handler. The command-word handler
    // only consumes the keyword.
    addHandler(TOKEN_PHY, makeParserHandlerFunctor(*this, &PhySetLinkSpeedParser::onPhy));
    addHandler(TOKEN_PHYSETLINKSPEED, makeParserHandlerFunctor(*this, &PhySetLinkSpeedParser::onCommandWord));
}

ArrayList<unsigned short>* PhySetLinkSpeedParser::commandIds() { return newCodeList({TOKEN_PHYSETLINKSPEED}); }

int PhySetLinkSpeedParser::onCommandWord(TokenList* tokens, unsigned char position) {
    return takeKeyword(tokens, position, TOKEN_PHYSETLINKSPEED);
}

int PhySetLinkSpeedParser::onPhy(TokenList* tokens, unsigned char position) {
    // The option and its PHY number occupy POSITION and POSITION+1, so the speed byte comes at
    // POSITION+2.
    if (takeByteOption(tokens, position, TOKEN_PHY, &phy) != 0)
        return -1;
    return takeByte(tokens, position + 2u, &speed);
}

ParsedObjectList* PhySetLinkSpeedParser::parse(TokenList* tokens) {
    if (!checkSyntaxTemplate(syntaxTemplate, tokens) || dispatchTokens(tokens) != 0)
        return 0;
    const uint8_t p = phy, s = speed;
    return buildPerAdapter([&](unsigned char adapter) -> ParsedObject* {
        // The code is given as the keyword itself. commandIds lists only that keyword, so it
        // matches the command code.
        return new AdpPhySetLinkSpeedParsedObject(TOKEN_PHYSETLINKSPEED, p, s, adapter);
    });
}

PhyInfoParser::PhyInfoParser(uint16_t commandCode) : Parser(commandCode), phy(0) {
    syntaxTemplate = new TokenList(0);
    addHandler(TOKEN_PHY, makeParserHandlerFunctor(*this, &PhyInfoParser::onPhy));
    addHandler(TOKEN_PHYINFO, makeParserHandlerFunctor(*this, &PhyInfoParser::onCommandWord));
}

ArrayList<unsigned short>* PhyInfoParser::commandIds() { return newCodeList({TOKEN_PHYINFO}); }

int PhyInfoParser::onCommandWord(TokenList* tokens, unsigned char position) {
    return takeKeyword(tokens, position, TOKEN_PHYINFO);
}

int PhyInfoParser::onPhy(TokenList* tokens, unsigned char position) {
    // When -phy is absent, phy stays 0 from the constructor.
    return takeByteOption(tokens, position, TOKEN_PHY, &phy);
}

ParsedObjectList* PhyInfoParser::parse(TokenList* tokens) {
    if (!checkSyntaxTemplate(syntaxTemplate, tokens) || dispatchTokens(tokens) != 0)
        return 0;
    const uint8_t p = phy;
    return buildPerAdapter(
        [&](unsigned char adapter) -> ParsedObject* { return new AdpPhyInfoParsedObject(TOKEN_PHYINFO, p, adapter); });
}

PciLinkSpeedParser::PciLinkSpeedParser(uint16_t commandCode) : Parser(commandCode), speed(0) {
    syntaxTemplate = new TokenList(0);
    addHandler(TOKEN_PCISETLINKSPEED, makeParserHandlerFunctor(*this, &PciLinkSpeedParser::onCommandWord));
}

ArrayList<unsigned short>* PciLinkSpeedParser::commandIds() { return newCodeList({TOKEN_PCISETLINKSPEED}); }

int PciLinkSpeedParser::onCommandWord(TokenList* tokens, unsigned char position) {
    // The command word itself is followed by the speed byte.
    return takeByteOption(tokens, position, TOKEN_PCISETLINKSPEED, &speed);
}

ParsedObjectList* PciLinkSpeedParser::parse(TokenList* tokens) {
    if (!checkSyntaxTemplate(syntaxTemplate, tokens) || dispatchTokens(tokens) != 0)
        return 0;
    const uint8_t s = speed;
    return buildPerAdapter([&](unsigned char adapter) -> ParsedObject* {
        return new PciLinkSpeedParsedObject(TOKEN_PCISETLINKSPEED, s, adapter);
    });
}

// The connector list starts with a capacity of 4.
MuxModeParser::MuxModeParser(uint16_t commandCode) : Parser(commandCode), mode(0), connectors(4) {
    syntaxTemplate = new TokenList(0);
    addHandler(TOKEN_MUXGETMODE, makeParserHandlerFunctor(*this, &MuxModeParser::onCommandWord));
    addHandler(TOKEN_MUXSETMODE, makeParserHandlerFunctor(*this, &MuxModeParser::onCommandWord));
    addHandler(TOKEN_MUXNUM, makeParserHandlerFunctor(*this, &MuxModeParser::onConnectorList));
    addHandler(TOKEN_MUX_ALL, makeParserHandlerFunctor(*this, &MuxModeParser::onAllConnectors));
    for (uint16_t code : kMuxModes)
        addHandler(code, makeParserHandlerFunctor(*this, &MuxModeParser::onMode));
}

ArrayList<unsigned short>* MuxModeParser::commandIds() { return newCodeList({TOKEN_MUXSETMODE, TOKEN_MUXGETMODE}); }

int MuxModeParser::onCommandWord(TokenList* tokens, unsigned char position) {
    // One handler accepts either the get or the set command word.
    return takeKeyword(tokens, position, TOKEN_MUXGETMODE, TOKEN_MUXSETMODE);
}

int MuxModeParser::onConnectorList(TokenList* tokens, unsigned char position) {
    if (takeKeyword(tokens, position, TOKEN_MUXNUM) != 0)
        return -1;
    // Numbers are taken until the first non-number or the end of the tokens. For example,
    // "connectors 0 2 mode" adds 0 and 2 and leaves the mode word to its handler. A keyword with
    // no numbers after it still succeeds.
    for (unsigned int at = position + 1u;; ++at) {
        Token* token = ParserUtil::tokenAt(tokens, at);
        if (!token || token->getId() != TOKEN_NUMBER)
            return 0;
        int32_t connector = 0;
        // A number out of range, or a failed add to the list, fails the handler.
        if (ParserUtil::takeNumber(tokens, at, 0, kLargestConnector, &connector) != 0 ||
            !connectors.add(static_cast<unsigned char>(connector)))
            return -1;
    }
}

int MuxModeParser::onAllConnectors(TokenList* tokens, unsigned char position) {
    if (takeKeyword(tokens, position, TOKEN_MUX_ALL) != 0)
        return -1;
    // The marker goes into the same list, so typed numbers and the all keyword can both appear in
    // it.
    return connectors.add(MuxModeParsedObject::kAllConnectors) ? 0 : -1;
}

int MuxModeParser::onMode(TokenList* tokens, unsigned char position) {
    // The three mode words share this handler.
    return takeOneOf(tokens, position, kMuxModes, &mode);
}

ParsedObjectList* MuxModeParser::parse(TokenList* tokens) {
    if (!checkSyntaxTemplate(syntaxTemplate, tokens) || dispatchTokens(tokens) != 0)
        return 0;
    const uint16_t code = getCommandCode();
    const uint16_t m = mode;
    // Every object receives this one address, not its own list.
    const ArrayList<unsigned char>* list = &connectors;
    return buildPerAdapter(
        [&](unsigned char adapter) -> ParsedObject* { return new MuxModeParsedObject(code, m, list, adapter); });
}
