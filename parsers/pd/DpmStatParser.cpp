/*
 * Parses the DPM statistics command. The constructor binds handlers to the command word, each
 * display or clear word, each statistic type word, the PhysDrv keyword and the drive-list token,
 * and dispatch lets those handlers fill the parser's fields. Parse checks the line against
 * syntaxTemplate, dispatches, and builds one DpmStatParsedObject per adapter, all sharing the one
 * drive list. Ownership of that list moves to the objects once the first is made; until then the
 * destructor frees it.
 */
#include "DpmStatParser.h"

#include "frontend/ParsedObjectsPd.h"
#include "frontend/TokenCodes.h"
#include "parsers/TokenSteps.h"

namespace {

const uint16_t kOperations[] = {TOKEN_DISPLAY, TOKEN_CLEAR};
const uint16_t kStatTypes[] = {TOKEN_DPM_LCT, TOKEN_DPM_HIST, TOKEN_RA, TOKEN_DPM_EXT};

} // namespace

DpmStatParser::DpmStatParser(uint16_t commandCode)
    : LdObjectsParser(commandCode), drives(nullptr), handedOver(false), operation(0), statType(0) {
    syntaxTemplate = new TokenList(0);
    addHandler(TOKEN_DPMSTAT, makeParserHandlerFunctor(*this, &DpmStatParser::onCommandWord));
    addHandler(TOKEN_CHANNEL_TARGET_LIST, makeParserHandlerFunctor(*this, &DpmStatParser::onDriveList));
    addHandler(TOKEN_PHYSDRV, makeParserHandlerFunctor(*this, &DpmStatParser::onPhysDrv));
    for (uint16_t code : kOperations)
        addHandler(code, makeParserHandlerFunctor(*this, &DpmStatParser::onOperation));
    for (uint16_t code : kStatTypes)
        addHandler(code, makeParserHandlerFunctor(*this, &DpmStatParser::onStatType));
}

DpmStatParser::~DpmStatParser() {
    if (!handedOver)
        ParserUtil::deleteEnclSlotList(drives);
}

int DpmStatParser::onCommandWord(TokenList* tokens, unsigned char position) {
    return takeKeyword(tokens, position, TOKEN_DPMSTAT);
}

int DpmStatParser::onPhysDrv(TokenList* tokens, unsigned char position) {
    return takeKeyword(tokens, position, TOKEN_PHYSDRV);
}

int DpmStatParser::onOperation(TokenList* tokens, unsigned char position) {
    // The field keeps the code of the word taken, TOKEN_DISPLAY or TOKEN_CLEAR, not an index; it
    // stays 0 when the line names neither.
    return takeOneOf(tokens, position, kOperations, &operation);
}

int DpmStatParser::onStatType(TokenList* tokens, unsigned char position) {
    return takeOneOf(tokens, position, kStatTypes, &statType);
}

// The command shows one drive at most.
int DpmStatParser::onDriveList(TokenList* tokens, unsigned char position) {
    return replaceOneDriveList(tokens, position, &drives);
}

ParsedObjectList* DpmStatParser::parse(TokenList* tokens) {
    if (!checkSyntaxTemplate(syntaxTemplate, tokens) || dispatchTokens(tokens) != 0)
        return nullptr;
    // Without a drive list this is null and every object gets null; handedOver then stays false,
    // and there is nothing for the destructor to free.
    EnclSlotList* shared = drives;
    return buildPerAdapter([&](unsigned char adapter) -> ParsedObject* {
        DpmStatParsedObject* object = new DpmStatParsedObject(getCommandCode(), shared, operation, adapter);
        if (object) {
            // From its first holder on the objects free the list.
            if (shared)
                handedOver = true;
            object->setStatType(statType);
        }
        return object;
    });
}

ArrayList<unsigned short>* DpmStatParser::commandIds() { return newCodeList({TOKEN_DPMSTAT}); }
