#include "LdReconstructParser.h"

#include "ParsedObjectsLdCfg.h"
#include "core/List.h"
#include "parsers/TokenSteps.h"

namespace {
const uint16_t kNone = 0xFFFF;
} // namespace

LdReconstructParser::LdReconstructParser(uint16_t code)
    : LdObjectsParser(code), drives(0), operation(kNone), addRemove(kNone), raidLevel(0xFF), force(0) {
    addHandler(TOKEN_CHANNEL_TARGET_LIST, makeParserHandlerFunctor(*this, &LdReconstructParser::onDriveList));
    addHandler(TOKEN_RAID, makeParserHandlerFunctor(*this, &LdReconstructParser::onRaidLevel));
    addHandler(TOKEN_ADD, makeParserHandlerFunctor(*this, &LdReconstructParser::onAddRemove));
    addHandler(TOKEN_RMV, makeParserHandlerFunctor(*this, &LdReconstructParser::onAddRemove));
    // SUSPEND and RESUME are left to the default handler: the command does not carry them out.
    for (uint16_t token : {TOKEN_START, TOKEN_SHOWPROG, TOKEN_PROGDSPLY})
        addHandler(token, makeParserHandlerFunctor(*this, &LdReconstructParser::onOperation));
    addHandler(TOKEN_PHYSDRV, makeParserHandlerFunctor(*this, &LdReconstructParser::onPhysDrv));
    addHandler(TOKEN_FORCE, makeParserHandlerFunctor(*this, &LdReconstructParser::onForce));
}

// A list no parsed object took over (a failed parse) is the parser's to free.
LdReconstructParser::~LdReconstructParser() { ParserUtil::deleteEnclSlotList(drives); }

ArrayList<unsigned short>* LdReconstructParser::commandIds() { return newCodeList({TOKEN_LDRECON}); }

int LdReconstructParser::onOperation(TokenList* tokens, unsigned char position) {
    return takeCodeOnce(tokens, position, kNone, &operation);
}

int LdReconstructParser::onRaidLevel(TokenList* tokens, unsigned char position) {
    return ParserUtil::takeByteAfterKeyword(tokens, position, &raidLevel);
}

int LdReconstructParser::onAddRemove(TokenList* tokens, unsigned char position) {
    return takeCodeOnce(tokens, position, kNone, &addRemove);
}

int LdReconstructParser::onPhysDrv(TokenList* tokens, unsigned char position) { return takeAnyToken(tokens, position); }

int LdReconstructParser::onDriveList(TokenList* tokens, unsigned char position) {
    return replaceDriveList(tokens, position, &drives);
}

int LdReconstructParser::onForce(TokenList* tokens, unsigned char position) {
    return ParserUtil::takeFlag(tokens, position, &force);
}

ParsedObjectList* LdReconstructParser::parse(TokenList* tokens) {
    if (!checkSyntaxTemplate(syntaxTemplate, tokens) || dispatchTokens(tokens) != 0)
        return 0;
    if (addRemove != kNone && (drives == 0 || drives->getCount() == 0))
        return 0;
    const ArrayList<unsigned char>& lds = getLogicalDrives();
    uint8_t ld = lds.getCount() > 0 ? lds.get(0) : LD_ALL;
    EnclSlotList* list = drives;
    ParsedObjectList* objects = buildPerAdapter([&](uint8_t adapter) -> ParsedObject* {
        return new LdReconstructParsedObject(getCommandCode(), list, operation, addRemove, ld, raidLevel, force,
                                             adapter);
    });
    // From here the parsed objects hold the list and the last of them frees it. Without objects
    // (no adapter) it stays the parser's; after a failed allocation an object made and deleted
    // may already have freed it.
    if (objects == 0 || objects->getCount() > 0)
        drives = 0;
    return objects;
}
