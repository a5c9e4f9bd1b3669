/*
 * Parses the adapter BIOS, auto-rebuild and boot-drive commands into one parsed object per
 * selected adapter. The first two share OneOperationParser: its command-word handler scans the
 * rest of the line for a keyword from the subclass's own operation table and keeps that keyword's
 * token code, then parseInto dispatches and builds the objects. The boot-drive parser instead
 * registers one handler per keyword and reads a one-drive list into a heap list. It hands that
 * list to the objects it builds, and handedOver tells the destructor whether the parser still owns
 * it.
 */
#include "AdpBiosParsers.h"

#include "frontend/ParsedObjectsAdapter.h"
#include "frontend/TokenCodes.h"
#include "parsers/TokenSteps.h"

namespace {

// The operation keywords each command accepts; the count passed to the shared base comes from
// sizeof, so an entry added here is picked up without other edits.
const uint16_t kBiosOperations[] = {
    TOKEN_ENABLE,
    TOKEN_DISABLE,
    TOKEN_DISPLAY,
    TOKEN_STOPONERROR,
    TOKEN_BYPASSERROR,
    TOKEN_HEADLESSCONTINUEONERROR,
    TOKEN_HEADLESSAFEMODE,
    TOKEN_ENBLAUTOSELECTBOOTLD,
    TOKEN_DSBLAUTOSELECTBOOTLD,
};
const uint16_t kAutoRebuildOperations[] = {TOKEN_ENABLE, TOKEN_DISABLE, TOKEN_DISPLAY};
const uint16_t kBootDriveOperations[] = {TOKEN_SET, TOKEN_UNSET, TOKEN_GET};

} // namespace

OneOperationParser::OneOperationParser(uint16_t commandCode, const uint16_t* operations, unsigned char operationCount)
    : Parser(commandCode), operations(operations), operationCount(operationCount), operation(0) {
    syntaxTemplate = new TokenList(0);
    // The handler is keyed on the command code given to the constructor rather than a fixed token,
    // so each subclass answers to the code it was created with.
    addHandler(commandCode, makeParserHandlerFunctor(*this, &OneOperationParser::onCommandWord));
}

int OneOperationParser::onCommandWord(TokenList* tokens, unsigned char position) {
    Token* word = ParserUtil::tokenAt(tokens, position);
    if (!word || word->getId() != getCommandCode())
        return -1;
    word->setConsumed(1);
    // Every later token is checked, not only the next one, so the operation may stand anywhere
    // after the command word; tokens matching no entry are left unconsumed.
    for (unsigned int i = position + 1u; i < tokens->getCount(); ++i) {
        Token* token = ParserUtil::tokenAt(tokens, i);
        for (unsigned char k = 0; k < operationCount; ++k) {
            if (token->getId() != operations[k])
                continue;
            token->setConsumed(1);
            // A second operation keyword is consumed and then fails: with two operation keywords
            // on the line, the first sets operation and the second finds it non-zero and returns
            // -1.
            if (operation != 0)
                return -1;
            operation = token->getId();
            break;
        }
    }
    // A line with no operation keyword still returns 0, leaving operation at 0 for the parsed
    // objects.
    return 0;
}

AdpBiosParser::AdpBiosParser(uint16_t commandCode)
    : OneOperationParser(commandCode, kBiosOperations, sizeof kBiosOperations / sizeof kBiosOperations[0]) {}

ParsedObjectList* AdpBiosParser::parse(TokenList* tokens) { return parseInto<AdpBiosParsedObject>(tokens); }

ArrayList<unsigned short>* AdpBiosParser::commandIds() { return newCodeList({TOKEN_ADPBIOS}); }

AdpAutoRbldParser::AdpAutoRbldParser(uint16_t commandCode)
    : OneOperationParser(commandCode, kAutoRebuildOperations,
                         sizeof kAutoRebuildOperations / sizeof kAutoRebuildOperations[0]) {}

ParsedObjectList* AdpAutoRbldParser::parse(TokenList* tokens) { return parseInto<AdpAutoRbldParsedObject>(tokens); }

ArrayList<unsigned short>* AdpAutoRbldParser::commandIds() { return newCodeList({TOKEN_ADPAUTORBLD}); }

AdpBootDriveParser::AdpBootDriveParser(uint16_t commandCode)
    : LdObjectsParser(commandCode), drives(nullptr), handedOver(false), operation(0) {
    syntaxTemplate = new TokenList(0);
    addHandler(TOKEN_ADPBOOTDRV, makeParserHandlerFunctor(*this, &AdpBootDriveParser::onCommandWord));
    addHandler(TOKEN_CHANNEL_TARGET_LIST, makeParserHandlerFunctor(*this, &AdpBootDriveParser::onDriveList));
    addHandler(TOKEN_PHYSDRV, makeParserHandlerFunctor(*this, &AdpBootDriveParser::onPhysDrv));
    for (uint16_t code : kBootDriveOperations)
        addHandler(code, makeParserHandlerFunctor(*this, &AdpBootDriveParser::onOperation));
}

AdpBootDriveParser::~AdpBootDriveParser() {
    if (!handedOver)
        ParserUtil::deleteEnclSlotList(drives);
}

int AdpBootDriveParser::onCommandWord(TokenList* tokens, unsigned char position) {
    return takeKeyword(tokens, position, TOKEN_ADPBOOTDRV);
}

int AdpBootDriveParser::onOperation(TokenList* tokens, unsigned char position) {
    return takeOneOf(tokens, position, kBootDriveOperations, &operation);
}

int AdpBootDriveParser::onPhysDrv(TokenList* tokens, unsigned char position) {
    return takeKeyword(tokens, position, TOKEN_PHYSDRV);
}

// The boot device is one drive: a list of two or more names no boot drive.
int AdpBootDriveParser::onDriveList(TokenList* tokens, unsigned char position) {
    return replaceOneDriveList(tokens, position, &drives);
}

ParsedObjectList* AdpBootDriveParser::parse(TokenList* tokens) {
    if (!checkSyntaxTemplate(syntaxTemplate, tokens) || dispatchTokens(tokens) != 0)
        return nullptr;
    const uint16_t code = getCommandCode();
    const ArrayList<unsigned char>& lds = getLogicalDrives();
    return buildPerAdapter([&](unsigned char adapter) -> ParsedObject* {
        AdpBootDriveParsedObject* object = new AdpBootDriveParsedObject(code, drives, operation, adapter);
        if (!object)
            return nullptr;
        // From its first holder on the objects free the list, also when a later one cannot be
        // made and the build deletes those made before it.
        handedOver = true;
        // Only the first selected logical drive is passed on; any further ones are ignored.
        if (lds.getCount() > 0)
            object->setLd(lds.get(0));
        return object;
    });
}

ArrayList<unsigned short>* AdpBootDriveParser::commandIds() { return newCodeList({TOKEN_ADPBOOTDRV}); }
