/*
 * Parses the consistency check, initialization and background initialization commands. The command
 * word handler consumes the word and takes the one operation keyword that this command allows, and
 * -full and -force set flags. parse makes one LdOperationParsedObject per adapter for the
 * collected logical drives.
 */
#include "LdOperationParser.h"

#include "ParsedObjectsLdCfg.h"
#include "ParserUtil.h"
#include "core/List.h"
#include "parsers/TokenSteps.h"

namespace {

// The operation keywords each command takes (ABORT and STOP share a code, as do DSBL and DISABLE).
struct OperationRow {
    uint16_t token;
    bool check, init, bgi;
};
const OperationRow kOperations[] = {
    // clang-format off
    {TOKEN_START, true, true, false},     {TOKEN_STOP, true, true, true},
    {TOKEN_ENABLE, false, false, true},   {TOKEN_DISABLE, false, false, true},
    {TOKEN_SHOWPROG, true, true, true},   {TOKEN_PROGDSPLY, true, true, true},
    {TOKEN_GETSETTING, false, false, true}, {TOKEN_SUSPEND, true, true, true},
    {TOKEN_RESUME, true, true, true},
    // clang-format on
};

// Returns the flag from the first row holding this token: check for LDCC, init for LDINIT and bgi
// for any other command. For example, ENABLE is refused with LDCC but taken with LDBI, and a token
// missing from the table is refused for every command.
bool takesOperation(uint16_t command, uint16_t token) {
    for (const OperationRow& row : kOperations)
        if (row.token == token)
            return command == TOKEN_LDCC ? row.check : command == TOKEN_LDINIT ? row.init : row.bgi;
    return false;
}

} // namespace

LdOperationParser::LdOperationParser(uint16_t code) : LdObjectsParser(code), operation(0), full(0), force(0) {
    addHandler(TOKEN_LDCC, makeParserHandlerFunctor(*this, &LdOperationParser::onCommandWord));
    addHandler(TOKEN_LDINIT, makeParserHandlerFunctor(*this, &LdOperationParser::onCommandWord));
    addHandler(TOKEN_LDBI, makeParserHandlerFunctor(*this, &LdOperationParser::onCommandWord));
    addHandler(TOKEN_FULL, makeParserHandlerFunctor(*this, &LdOperationParser::onFull));
    addHandler(TOKEN_FORCE, makeParserHandlerFunctor(*this, &LdOperationParser::onForce));
}

ArrayList<unsigned short>* LdOperationParser::commandIds() {
    return newCodeList({TOKEN_LDCC, TOKEN_LDINIT, TOKEN_LDBI});
}

int LdOperationParser::onCommandWord(TokenList* tokens, unsigned char position) {
    if (takeAnyToken(tokens, position) != 0)
        return -1;
    // The three command words share this handler, so the command code, not the token, selects
    // which column the predicate reads.
    const uint16_t command = getCommandCode();
    return ParserUtil::takeSoleOperation(
        tokens, position + 1u, [command](uint16_t code) { return takesOperation(command, code); }, &operation);
}

int LdOperationParser::onFull(TokenList* tokens, unsigned char position) {
    return ParserUtil::takeFlag(tokens, position, &full);
}

int LdOperationParser::onForce(TokenList* tokens, unsigned char position) {
    return ParserUtil::takeFlag(tokens, position, &force);
}

ParsedObjectList* LdOperationParser::parse(TokenList* tokens) {
    return parseForLogicalDrives(tokens, [&](const ArrayList<unsigned char>* lds, uint8_t adapter) -> ParsedObject* {
        return new LdOperationParsedObject(getCommandCode(), lds, operation, full, force, adapter);
    });
}
