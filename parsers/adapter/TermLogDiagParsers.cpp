/*
 * Parses the terminal-log and diagnostic commands: each handler consumes its tokens and sets one
 * field, and parse turns that field into one parsed object per selected adapter. The terminal-log
 * parser maps its option word through kTermLogOptions and refuses a line that names none. The
 * diagnostic parser keeps a default duration unless a number follows the command word.
 */
#include "TermLogDiagParsers.h"

#include "frontend/ParsedObjectsAdapter.h"
#include "frontend/ParserUtil.h"
#include "frontend/TokenCodes.h"
#include "parsers/TokenSteps.h"

namespace {

// Not a sub-command in kTermLogOptions, so it marks that no option word has been met.
const uint8_t kNoSubCommand = 15;
const int32_t kDefaultDiagSeconds = 20;

// The sub-commands of -FwTermLog, by the option that names them.
struct TermLogOption {
    uint16_t token;
    uint8_t subCommand;
};
const TermLogOption kTermLogOptions[] = {
    {TOKEN_CLEAR, 0},  {TOKEN_DISPLAY, 1},     {TOKEN_BBUON, 2},
    {TOKEN_BBUOFF, 3}, {TOKEN_BBUOFF_TEMP, 4}, {TOKEN_BBUGET, 5},
};

} // namespace

AdpTTYLogParser::AdpTTYLogParser(uint16_t commandCode) : Parser(commandCode), subCommand(kNoSubCommand) {
    syntaxTemplate = new TokenList(0);
    for (uint16_t code : {TOKEN_CLEAR, TOKEN_BBUON, TOKEN_BBUOFF, TOKEN_BBUGET, TOKEN_BBUOFF_TEMP})
        addHandler(code, makeParserHandlerFunctor(*this, &AdpTTYLogParser::onOption));
    addHandler(TOKEN_DISPLAY, makeParserHandlerFunctor(*this, &AdpTTYLogParser::onDsply));
}

ArrayList<unsigned short>* AdpTTYLogParser::commandIds() { return newCodeList({TOKEN_ADPTERMLOG}); }

int AdpTTYLogParser::onOption(TokenList* tokens, unsigned char position) {
    const TermLogOption* row = takeRowOf(tokens, position, kTermLogOptions,
                                         [](const TermLogOption& o) { return o.token; });
    if (!row)
        return -1;
    // Each option word met overwrites the choice; for example, TOKEN_BBUOFF stores 3.
    subCommand = row->subCommand;
    return 0;
}

int AdpTTYLogParser::onDsply(TokenList* tokens, unsigned char position) {
    Token* option = ParserUtil::tokenAt(tokens, position);
    // Checks for the display word itself before the shared table lookup in onOption.
    if (!option || option->getId() != TOKEN_DISPLAY)
        return -1;
    return onOption(tokens, position);
}

ParsedObjectList* AdpTTYLogParser::parse(TokenList* tokens) {
    // A line with no option word still holds kNoSubCommand and gets no objects.
    if (!checkSyntaxTemplate(syntaxTemplate, tokens) || dispatchTokens(tokens) != 0 || subCommand == kNoSubCommand)
        return 0;
    const uint16_t code = getCommandCode();
    const uint8_t chosen = subCommand;
    return buildPerAdapter(
        [&](unsigned char adapter) -> ParsedObject* { return new AdpTTYLogPo(code, chosen, adapter); });
}

AdpDiagParser::AdpDiagParser(uint16_t commandCode) : Parser(commandCode), duration(kDefaultDiagSeconds) {
    syntaxTemplate = new TokenList(0);
    addHandler(TOKEN_ADPDIAG, makeParserHandlerFunctor(*this, &AdpDiagParser::onCommandWord));
}

ArrayList<unsigned short>* AdpDiagParser::commandIds() { return newCodeList({TOKEN_ADPDIAG}); }

int AdpDiagParser::onCommandWord(TokenList* tokens, unsigned char position) {
    Token* word = ParserUtil::tokenAt(tokens, position);
    if (!word || word->getId() != TOKEN_ADPDIAG)
        return -1;
    word->setConsumed(1);
    // A command word with nothing after it fails, and a next token that is not a number is left
    // for its own handler.
    Token* next = ParserUtil::tokenAt(tokens, position + 1u);
    if (!next)
        return -1;
    // A 30 after the command word gives 30 seconds; with no number the duration stays at 20.
    if (next->number()) {
        next->setConsumed(1);
        duration = next->number()->getValue();
    }
    return 0;
}

ParsedObjectList* AdpDiagParser::parse(TokenList* tokens) {
    if (!checkSyntaxTemplate(syntaxTemplate, tokens) || dispatchTokens(tokens) != 0)
        return 0;
    const int32_t seconds = duration;
    // Every object is tagged TOKEN_ADPDIAG and carries the same duration.
    return buildPerAdapter([&](unsigned char adapter) -> ParsedObject* {
        return new AdpDiagParsedObject(TOKEN_ADPDIAG, seconds, adapter);
    });
}
