#include "DriveMappingParsers.h"

#include "frontend/ParsedObjectsAdapter.h"
#include "frontend/ParserUtil.h"
#include "frontend/TokenCodes.h"

PdMappingParser::PdMappingParser(uint16_t commandCode) : Parser(commandCode), operation(TOKEN_DISPLAY) {
    syntaxTemplate = new TokenList(0);
    addHandler(TOKEN_DIRECTPDMAPPING, makeParserHandlerFunctor(*this, &PdMappingParser::onCommandWord));
    for (uint16_t code : {TOKEN_DISPLAY, TOKEN_ENABLE, TOKEN_DISABLE})
        addHandler(code, makeParserHandlerFunctor(*this, &PdMappingParser::onOperation));
}

ArrayList<unsigned short>* PdMappingParser::commandIds() { return newCodeList({TOKEN_DIRECTPDMAPPING}); }

int PdMappingParser::onCommandWord(TokenList* tokens, unsigned char position) {
    Token* word = ParserUtil::tokenAt(tokens, position);
    if (!word || word->getId() != TOKEN_DIRECTPDMAPPING)
        return -1;
    word->setConsumed(1);
    return 0;
}

int PdMappingParser::onOperation(TokenList* tokens, unsigned char position) {
    Token* option = ParserUtil::tokenAt(tokens, position);
    if (!option)
        return -1;
    const uint16_t code = option->getId();
    if (code != TOKEN_DISPLAY && code != TOKEN_ENABLE && code != TOKEN_DISABLE)
        return -1;
    option->setConsumed(1);
    operation = code;
    return 0;
}

ParsedObjectList* PdMappingParser::parse(TokenList* tokens) {
    if (!checkSyntaxTemplate(syntaxTemplate, tokens) || dispatchTokens(tokens) != 0)
        return 0;
    const uint16_t code = getCommandCode();
    const uint16_t op = operation;
    return buildPerAdapter([&](unsigned char adapter) -> ParsedObject* { return new PdMappingParsedObject(code, op, adapter); });
}
