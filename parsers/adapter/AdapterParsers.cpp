// The adapter parsers without options of their own, -adpCount, -ShowSummary and -Version.
#include "AdapterParsers.h"

#include "frontend/ParsedObjectsAdapter.h"
#include "frontend/ParserUtil.h"
#include "core/List.h"
#include "parsers/TokenSteps.h"

namespace {

// The component option of -Version, by its token.
struct Component {
    uint16_t token;
    uint8_t component;
};
// Component numbers start at 1. The constructor routes every row's token to onComponent, which
// looks the row up again by the token's code.
const Component kComponents[] = {
    {TOKEN_CTRL, 1}, {TOKEN_CLI, 2}, {TOKEN_UEFI, 3}, {TOKEN_DRIVER, 4}, {TOKEN_PD, 5},
};

} // namespace

ParsedObjectList* AdpCountParser::parse(TokenList* tokens) {
    if (!checkSyntaxTemplate(syntaxTemplate, tokens) || dispatchTokens(tokens) != 0)
        return 0;
    // One object is built regardless of adapter selection. If adding it fails, both the object and
    // the list are released.
    ParsedObjectList* objects = new ParsedObjectList(1);
    if (!objects)
        return 0;
    // The object carries only the command code; no adapter number is given to it.
    ParsedObject* count = new AdpCountParsedObject(getCommandCode());
    if (!count || !objects->add(count)) {
        delete count;
        deleteParsedObjects(objects);
        return 0;
    }
    return objects;
}

// Registers this parser under its single command word.
ArrayList<unsigned short>* AdpCountParser::commandIds() { return newCodeList({TOKEN_ADPCOUNT}); }

// fileGiven starts at 0 and only onCommandWord sets it, when -f directly follows the command word.
ShowSummaryParser::ShowSummaryParser(uint16_t commandCode) : LdObjectsParser(commandCode), fileGiven(0) {
    syntaxTemplate = new TokenList(0);
    addHandler(TOKEN_SHOWSUMMARY, makeParserHandlerFunctor(*this, &ShowSummaryParser::onCommandWord));
    acceptFileOption();
}

// Only notes whether -f follows; the -f token itself is left to the file-name handler.
int ShowSummaryParser::onCommandWord(TokenList* tokens, unsigned char position) {
    Token* word = ParserUtil::tokenAt(tokens, position);
    if (!word || word->getId() != TOKEN_SHOWSUMMARY)
        return -1;
    word->setConsumed(1);
    // A command word with nothing after it fails the parse, so at least one more token must follow
    // it.
    Token* next = ParserUtil::tokenAt(tokens, position + 1u);
    if (!next)
        return -1;
    if (next->getId() == TOKEN_FILE)
        fileGiven = 1;
    return 0;
}

ParsedObjectList* ShowSummaryParser::parse(TokenList* tokens) {
    if (!checkSyntaxTemplate(syntaxTemplate, tokens) || dispatchTokens(tokens) != 0)
        return 0;
    // The code, file name and flag are copied into locals once, so every per-adapter object
    // receives identical values.
    const uint16_t code = getCommandCode();
    const string fileName = getFileName();
    const uint8_t given = fileGiven;
    return buildPerAdapter(
        [&](unsigned char adapter) -> ParsedObject* { return new ShowSummaryPo(code, fileName, given, adapter); });
}

ArrayList<unsigned short>* ShowSummaryParser::commandIds() { return newCodeList({TOKEN_SHOWSUMMARY}); }

CliVersionParser::CliVersionParser(uint16_t commandCode) : Parser(commandCode), component(0) {
    syntaxTemplate = new TokenList(0);
    for (const Component& c : kComponents)
        addHandler(c.token, makeParserHandlerFunctor(*this, &CliVersionParser::onComponent));
}

int CliVersionParser::onComponent(TokenList* tokens, unsigned char position) {
    // Each component word sets component again, so the value left is that of the last component
    // word handled.
    const Component* row = takeRowOf(tokens, position, kComponents, [](const Component& c) { return c.token; });
    if (!row)
        return -1;
    component = row->component;
    return 0;
}

// When the template check or any handler fails, no objects are built and null is returned.
ParsedObjectList* CliVersionParser::parse(TokenList* tokens) {
    if (!checkSyntaxTemplate(syntaxTemplate, tokens) || dispatchTokens(tokens) != 0)
        return 0;
    const uint16_t code = getCommandCode();
    const uint8_t chosen = component;
    return buildPerAdapter(
        [&](unsigned char adapter) -> ParsedObject* { return new CliVersionPo(code, chosen, adapter); });
}

ArrayList<unsigned short>* CliVersionParser::commandIds() { return newCodeList({TOKEN_CLIVERSION}); }
