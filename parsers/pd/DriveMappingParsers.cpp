/*
 * Parses -DirectPdMapping. Handlers for the command word and the three operation words record the
 * chosen word, and parse, after the syntax-template check and dispatch, makes one
 * PdMappingParsedObject per adapter carrying that word.
 */
#include "DriveMappingParsers.h"

#include "frontend/ParsedObjectsAdapter.h"
#include "frontend/ParserUtil.h"
#include "frontend/TokenCodes.h"
#include "parsers/TokenSteps.h"

namespace {

const uint16_t kMappingOperations[] = {TOKEN_DISPLAY, TOKEN_ENABLE, TOKEN_DISABLE};

} // namespace

// Display is the default, so a line with no operation word still shows the mapping.
PdMappingParser::PdMappingParser(uint16_t commandCode) : Parser(commandCode), operation(TOKEN_DISPLAY) {
    syntaxTemplate = new TokenList(0);
    addHandler(TOKEN_DIRECTPDMAPPING, makeParserHandlerFunctor(*this, &PdMappingParser::onCommandWord));
    for (uint16_t code : kMappingOperations)
        addHandler(code, makeParserHandlerFunctor(*this, &PdMappingParser::onOperation));
}

ArrayList<unsigned short>* PdMappingParser::commandIds() { return newCodeList({TOKEN_DIRECTPDMAPPING}); }

int PdMappingParser::onCommandWord(TokenList* tokens, unsigned char position) {
    return takeKeyword(tokens, position, TOKEN_DIRECTPDMAPPING);
}

int PdMappingParser::onOperation(TokenList* tokens, unsigned char position) {
    return takeOneOf(tokens, position, kMappingOperations, &operation);
}

ParsedObjectList* PdMappingParser::parse(TokenList* tokens) {
    if (!checkSyntaxTemplate(syntaxTemplate, tokens) || dispatchTokens(tokens) != 0)
        return 0;
    const uint16_t code = getCommandCode();
    // The lambda captures by reference; these locals hold the code and the operation, read once
    // before the build.
    const uint16_t op = operation;
    return buildPerAdapter(
        [&](unsigned char adapter) -> ParsedObject* { return new PdMappingParsedObject(code, op, adapter); });
}
