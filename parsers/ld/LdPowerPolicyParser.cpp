/*
 * Parses the logical-drive power policy command. Each of the five policy words goes to onPolicy,
 * which stores its code once, and parse makes one LdPowerPolicyParsedObject per adapter with the
 * collected logical drives.
 */
#include "LdPowerPolicyParser.h"

#include "ParsedObjectsLdCfg.h"
#include "ParserUtil.h"
#include "core/List.h"
#include "parsers/TokenSteps.h"

LdPowerPolicyParser::LdPowerPolicyParser(uint16_t code) : LdObjectsParser(code), policy(0) {
    for (uint16_t token : {TOKEN_MAX, TOKEN_AUTO, TOKEN_DONOTCACHE, TOKEN_DEFAULT, TOKEN_NONE})
        addHandler(token, makeParserHandlerFunctor(*this, &LdPowerPolicyParser::onPolicy));
}

ArrayList<unsigned short>* LdPowerPolicyParser::commandIds() { return newCodeList({TOKEN_LDSETPOWERPOLICY}); }

int LdPowerPolicyParser::onPolicy(TokenList* tokens, unsigned char position) {
    // 0 is also the value policy holds before any policy word, so a line without one passes 0 to
    // the parsed objects.
    return takeCodeOnce(tokens, position, 0, &policy);
}

ParsedObjectList* LdPowerPolicyParser::parse(TokenList* tokens) {
    return parseForLogicalDrives(tokens, [&](const ArrayList<unsigned char>* lds, uint8_t adapter) -> ParsedObject* {
        return new LdPowerPolicyParsedObject(getCommandCode(), lds, policy, adapter);
    });
}
