/*
 * Parses the version report: every component word in kComponents goes to one handler, which turns
 * the word met into its component code, and parse builds one CliVersionPo per selected adapter
 * carrying that code.
 */
#include "ReportParsers.h"

#include "frontend/ParsedObjectsAdapter.h"
#include "frontend/ParserUtil.h"
#include "frontend/TokenCodes.h"

namespace {

// Component words of VERSION and the component codes they stand for.
struct ComponentWord {
    uint16_t token;
    uint8_t component;
};
const ComponentWord kComponents[] = {
    {TOKEN_CTRL, 1}, {TOKEN_CLI, 2}, {TOKEN_UEFI, 3}, {TOKEN_DRIVER, 4}, {TOKEN_PD, 5},
};

} // namespace

// component stays 0 when no component word is typed, and the objects then carry 0.
CliVersionParser::CliVersionParser(uint16_t commandCode) : Parser(commandCode), component(0) {
    for (const ComponentWord& word : kComponents)
        addHandler(word.token, makeParserHandlerFunctor(*this, &CliVersionParser::onComponent));
}

int CliVersionParser::onComponent(TokenList* tokens, unsigned char position) {
    Token* token = ParserUtil::tokenAt(tokens, position);
    if (!token)
        return -1;
    // One handler serves all five words, so it looks the token up again; a token outside the table
    // fails without being consumed.
    for (const ComponentWord& word : kComponents)
        if (word.token == token->getId()) {
            token->setConsumed(1);
            component = word.component;
            return 0;
        }
    return -1;
}

ParsedObjectList* CliVersionParser::parse(TokenList* tokens) {
    if (dispatchTokens(tokens) != 0)
        return nullptr;
    return buildPerAdapter([&](uint8_t adapter) -> ParsedObject* {
        // The object is tagged TOKEN_CLIVERSION whatever code the parser was built with.
        return new CliVersionPo(TOKEN_CLIVERSION, component, adapter);
    });
}

Parser* CliVersionParser::create(unsigned short code) { return new CliVersionParser(code); }
ArrayList<unsigned short>* CliVersionParser::commandIds() { return newCodeList({TOKEN_CLIVERSION}); }
