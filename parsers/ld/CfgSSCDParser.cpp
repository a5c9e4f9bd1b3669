/*
 * Parses two commands that take a bracketed drive list, an optional name, a RAID level, a
 * write-policy word and an assign or remove word with its logical-drive list, each handler filling
 * one field. parse builds one CfgSSCDAddParsedObject per selected adapter. All of those objects
 * share the one drive list, which passes from the parser to them once any object has been made.
 */
#include "CfgSSCDParser.h"

#include "CfgParser.h"
#include "ParsedObjectsLdCfg.h"
#include "parsers/TokenSteps.h"

namespace {

// The logical-drive list value that stands for every logical drive.
const uint8_t kAllLds = 64;
// Target ids the controller can hold: a typed number above never becomes another id.
const int32_t kMaxTargetId = 63;
// Write-policy codes stored by onWritePolicy; write-through is the default.
const uint8_t kWriteBack = 0, kWriteThrough = 1, kForcedWriteBack = 3;
// operation stays 0 when neither the assign nor the remove word is typed.
const uint8_t kAssign = 1, kRemove = 2;

} // namespace

// raidLevel starts at 0 and drives at null, so a line without them passes 0 and a null list.
CfgSSCDParser::CfgSSCDParser(uint16_t code)
    : Parser(code), drives(0), piEnabled(0), raidLevel(0), writePolicy(kWriteThrough), operation(0), lds(4) {
    addHandler(TOKEN_CFGVELTAMOREADD, makeParserHandlerFunctor(*this, &CfgSSCDParser::onCommand));
    addHandler(TOKEN_VELTAMORE, makeParserHandlerFunctor(*this, &CfgSSCDParser::onCommand));
    addHandler(TOKEN_CHANNEL_TARGET_LIST, makeParserHandlerFunctor(*this, &CfgSSCDParser::onDriveList));
    addHandler(TOKEN_PHYSDRV, makeParserHandlerFunctor(*this, &CfgSSCDParser::onPhysDrv));
    addHandler(TOKEN_ENBLPI, makeParserHandlerFunctor(*this, &CfgSSCDParser::onEnablePi));
    addHandler(TOKEN_NAME, makeParserHandlerFunctor(*this, &CfgSSCDParser::onName));
    addHandler(TOKEN_RAID, makeParserHandlerFunctor(*this, &CfgSSCDParser::onRaidLevel));
    addHandler(TOKEN_WT, makeParserHandlerFunctor(*this, &CfgSSCDParser::onWritePolicy));
    addHandler(TOKEN_WB, makeParserHandlerFunctor(*this, &CfgSSCDParser::onWritePolicy));
    addHandler(TOKEN_FORCED_WB, makeParserHandlerFunctor(*this, &CfgSSCDParser::onWritePolicy));
    addHandler(TOKEN_ASSIGN, makeParserHandlerFunctor(*this, &CfgSSCDParser::onOperation));
    addHandler(TOKEN_REMOVE, makeParserHandlerFunctor(*this, &CfgSSCDParser::onOperation));
}

// The list is freed here only while the parser still holds it; parse drops the pointer once an
// object has taken it.
CfgSSCDParser::~CfgSSCDParser() { ParserUtil::deleteEnclSlotList(drives); }

ArrayList<unsigned short>* CfgSSCDParser::commandIds() { return newCodeList({TOKEN_CFGVELTAMOREADD, TOKEN_VELTAMORE}); }

int CfgSSCDParser::onCommand(TokenList* tokens, unsigned char position) {
    Token* token = ParserUtil::tokenAt(tokens, position);
    // The word must also match the parser's own code, so each of the two parsers refuses the
    // other's command word.
    if (token == 0 || (token->getId() != TOKEN_CFGVELTAMOREADD && token->getId() != TOKEN_VELTAMORE) ||
        token->getId() != getCommandCode())
        return -1;
    token->setConsumed(1);
    return 0;
}

// A malformed element leaves the command without a drive list: the processor refuses it.
int CfgSSCDParser::onDriveList(TokenList* tokens, unsigned char position) {
    return replaceDriveList(tokens, position, &drives);
}

int CfgSSCDParser::onPhysDrv(TokenList* tokens, unsigned char position) {
    return takeKeyword(tokens, position, TOKEN_PHYSDRV);
}

int CfgSSCDParser::onEnablePi(TokenList* tokens, unsigned char position) {
    return takeFlagWord(tokens, position, TOKEN_ENBLPI, &piEnabled);
}

int CfgSSCDParser::onName(TokenList* tokens, unsigned char position) {
    Token* token = ParserUtil::tokenAt(tokens, position);
    if (token == 0 || token->getId() != TOKEN_NAME)
        return -1;
    token->setConsumed(1);
    // A name word with nothing after it fails. A next token that is not an alphanumeric word
    // leaves the name empty and stays for its own handler.
    Token* word = ParserUtil::tokenAt(tokens, position + 1u);
    if (word == 0)
        return -1;
    if (word->getId() != TOKEN_ALPHANUM_CONSTANT)
        return 0;
    if (word->text() == 0)
        return -1;
    word->setConsumed(1);
    name = word->text()->getValue();
    return 0;
}

// Levels are 8-bit codes: a typed level past them fails the parse rather than being cut.
int CfgSSCDParser::onRaidLevel(TokenList* tokens, unsigned char position) {
    return takeByteOption(tokens, position, TOKEN_RAID, &raidLevel);
}

int CfgSSCDParser::onWritePolicy(TokenList* tokens, unsigned char position) {
    Token* token = ParserUtil::tokenAt(tokens, position);
    if (token == 0)
        return -1;
    // Each write word overwrites the last one met.
    switch (token->getId()) {
        case TOKEN_WB: writePolicy = kWriteBack; break;
        case TOKEN_WT: writePolicy = kWriteThrough; break;
        case TOKEN_FORCED_WB: writePolicy = kForcedWriteBack; break;
        default: return -1;
    }
    token->setConsumed(1);
    return 0;
}

int CfgSSCDParser::onOperation(TokenList* tokens, unsigned char position) {
    Token* token = ParserUtil::tokenAt(tokens, position);
    if (token == 0 || (token->getId() != TOKEN_ASSIGN && token->getId() != TOKEN_REMOVE))
        return -1;
    token->setConsumed(1);
    operation = token->getId() == TOKEN_ASSIGN ? kAssign : kRemove;
    Token* next = ParserUtil::tokenAt(tokens, position + 1u);
    if (next == 0)
        return -1;
    // The all-logical-drives word adds 64 to lds; with the logical-drive word and then 0 and 3,
    // remove gives operation 2 and lds 0, 3.
    if (next->getId() == TOKEN_ALL_LOGICAL_DRIVE) {
        next->setConsumed(1);
        lds.add(kAllLds);
        return 0;
    }
    // Any other next token leaves the operation set with no list, and that token stays for its own
    // handler.
    if (next->getId() != TOKEN_LOGICAL_DRIVE)
        return 0;
    next->setConsumed(1);
    // Numbers start two past the operation word, after the logical-drive word; the run ends at the
    // first token that is not a number.
    for (unsigned int at = position + 2u;; ++at) {
        Token* number = ParserUtil::tokenAt(tokens, at);
        if (number == 0 || number->getId() != TOKEN_NUMBER)
            break;
        // A target id past what the controller holds is refused, never cut into another one.
        int32_t value = 0;
        // Ids 0 to 63 only, so 64, the all-drives value, can come only from the all word.
        if (ParserUtil::takeNumber(tokens, at, 0, kMaxTargetId, &value) != 0)
            return -1;
        lds.add(static_cast<unsigned char>(value));
    }
    return 0;
}

ParsedObjectList* CfgSSCDParser::parse(TokenList* tokens) {
    if (!checkSyntaxTemplate(syntaxTemplate, tokens) || dispatchTokens(tokens) != 0)
        return 0;
    // The first parsed object made takes the list; all of them share it and the last one frees
    // it, also when a later one cannot be made.
    EnclSlotList* handed = drives;
    bool taken = false;
    ParsedObjectList* objects = buildPerAdapter([&](uint8_t adapter) -> ParsedObject* {
        // An empty name is passed as null, and every object gets a pointer to the parser's lds
        // list.
        ParsedObject* object = new CfgSSCDAddParsedObject(getCommandCode(), handed,
                                                          name.length() == 0 ? 0 : name.c_str(), piEnabled, raidLevel,
                                                          writePolicy, operation, &lds, adapter);
        if (object)
            taken = true;
        return object;
    });
    // Once an object holds the list, clearing drives keeps the destructor from freeing it as well.
    if (taken)
        drives = 0;
    return objects;
}
