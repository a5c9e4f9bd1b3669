#include "LdPowerPolicyParser.h"

#include "ParsedObjectsLdCfg.h"
#include "ParserUtil.h"
#include "core/List.h"

LdPowerPolicyParser::LdPowerPolicyParser(uint16_t code) : LdObjectsParser(code), policy(0) {
    for (uint16_t token : {TOKEN_MAX, TOKEN_AUTO, TOKEN_DONOTCACHE, TOKEN_DEFAULT, TOKEN_NONE})
        addHandler(token, makeParserHandlerFunctor(*this, &LdPowerPolicyParser::onPolicy));
}

ArrayList<unsigned short>* LdPowerPolicyParser::commandIds() { return newCodeList({TOKEN_LDSETPOWERPOLICY}); }

int LdPowerPolicyParser::onPolicy(TokenList* tokens, unsigned char position) {
    Token* token = ParserUtil::tokenAt(tokens, position);
    if (token == 0 || policy != 0)
        return -1;
    token->setConsumed(1);
    policy = token->getId();
    return 0;
}

ParsedObjectList* LdPowerPolicyParser::parse(TokenList* tokens) {
    if (!checkSyntaxTemplate(syntaxTemplate, tokens) || dispatchTokens(tokens) != 0)
        return 0;
    const ArrayList<unsigned char>* lds = &getLogicalDrives();
    if (lds->getCount() == 0)
        return 0;
    return buildPerAdapter([&](uint8_t adapter) -> ParsedObject* {
        return new LdPowerPolicyParsedObject(getCommandCode(), lds, policy, adapter);
    });
}
