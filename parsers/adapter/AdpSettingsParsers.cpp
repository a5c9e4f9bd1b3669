/*
 * Turns -AdpSettings and -AdpSetVerify command lines into one parsed object per selected adapter.
 * Each parse first checks the empty syntax template, then lets dispatchTokens run the registered
 * handlers and the base's -f handler. Only after both succeed does it read the gathered state: the
 * direction and the file name. A failure at either step returns 0 and builds nothing.
 */
#include "AdpSettingsParsers.h"

#include "frontend/ParsedObjectsAdapter.h"
#include "frontend/ParserUtil.h"
#include "frontend/TokenCodes.h"

AdpSettingsParser::AdpSettingsParser(uint16_t commandCode) : Parser(commandCode), write(0) {
    syntaxTemplate = new TokenList(0);
    // Both words share one handler, which tells them apart by the token id.
    addHandler(TOKEN_ADPSTGREAD, makeParserHandlerFunctor(*this, &AdpSettingsParser::onReadWrite));
    addHandler(TOKEN_ADPSTGWRITE, makeParserHandlerFunctor(*this, &AdpSettingsParser::onReadWrite));
    acceptFileOption();
}

ArrayList<unsigned short>* AdpSettingsParser::commandIds() { return newCodeList({TOKEN_ADPSETTINGS}); }

int AdpSettingsParser::onReadWrite(TokenList* tokens, unsigned char position) {
    Token* option = ParserUtil::tokenAt(tokens, position);
    // Any other token fails the dispatch. When neither word appears, write stays 0 from the
    // constructor, which means -Read.
    if (!option || (option->getId() != TOKEN_ADPSTGREAD && option->getId() != TOKEN_ADPSTGWRITE))
        return -1;
    option->setConsumed(1);
    // Each call overwrites the direction, so the later of the two words decides it.
    write = option->getId() == TOKEN_ADPSTGWRITE ? 1 : 0;
    return 0;
}

ParsedObjectList* AdpSettingsParser::parse(TokenList* tokens) {
    if (!checkSyntaxTemplate(syntaxTemplate, tokens) || dispatchTokens(tokens) != 0)
        return 0;
    const uint16_t code = getCommandCode();
    const string fileName = getFileName();
    const uint8_t direction = write;
    // buildPerAdapter calls the lambda once for each selected adapter, so every object gets the
    // same code, file name and direction.
    return buildPerAdapter(
        [&](unsigned char adapter) -> ParsedObject* { return new AdpSettingsPo(code, fileName, direction, adapter); });
}

AdpVerifyParser::AdpVerifyParser(uint16_t commandCode) : Parser(commandCode) {
    syntaxTemplate = new TokenList(0);
    acceptFileOption();
}

ArrayList<unsigned short>* AdpVerifyParser::commandIds() { return newCodeList({TOKEN_ADPSETVERIFY}); }

ParsedObjectList* AdpVerifyParser::parse(TokenList* tokens) {
    if (!checkSyntaxTemplate(syntaxTemplate, tokens) || dispatchTokens(tokens) != 0)
        return 0;
    const uint16_t code = getCommandCode();
    const string fileName = getFileName();
    return buildPerAdapter(
        [&](unsigned char adapter) -> ParsedObject* { return new AdpSetVerifyPo(code, fileName, adapter); });
}
