/*
 * Parses the drive information and drive state commands. PdInfoParser reads an optional PhysDrv
 * keyword and a drive list into one EnclSlotList, and its handOver makes one parsed object per
 * adapter, all sharing that list, which then leaves the parser's ownership. The replace-missing,
 * offline and make-good parsers reuse that list and path and add array, row or force fields;
 * PdListParser needs no drives. PdOnLnParser instead gathers PdIdListObject entries it owns and
 * frees, and maps each of its four command words to an operation number.
 */
#include "PdInfoParsers.h"

#include "frontend/ParsedObjectsPd.h"
#include "frontend/TokenCodes.h"

namespace {

// A command code no command word carries; PdOffLnParser uses it to tell that it was built through
// its own create.
const uint16_t kNoOwnCommandWord = 65535;

// The online family: command word -> operation.
struct OnlineWord {
    uint16_t code;
    uint8_t operation;
};
const OnlineWord kOnlineWords[] = {
    {TOKEN_PDONLINE, 2},
    {TOKEN_PDMARKMISSING, 0},
    {TOKEN_PDGETMISSING, 1},
    {TOKEN_PDLOCATE, 3},
};
const uint8_t kOperationLocate = 3;

} // namespace

// Reads the drive-list token into a temporary list, then appends one PdIdListObject per element,
// with -1 in its last two fields. The temporary list is freed on every path; on failure, drives
// appended before it stay in DRIVES, whose owner frees them.
int appendPdIdDriveList(TokenList* tokens, unsigned char position, ArrayList<PdIdListObject*>& drives) {
    EnclSlotList* list = nullptr;
    if (readDriveList(tokens, position, &list) != 0 || !list)
        return -1;
    for (unsigned char i = 0; i < list->getCount(); ++i) {
        PdIdListObject* drive = new PdIdListObject(list->get(i)->getEnclosureId(), list->get(i)->getSlot(), -1, -1);
        if (!drive || !drives.add(drive)) {
            delete drive;
            ParserUtil::deleteEnclSlotList(list);
            return -1;
        }
    }
    ParserUtil::deleteEnclSlotList(list);
    return 0;
}

// PDINFO -------------------------------------------------------------------------------------

PdInfoParser::PdInfoParser(uint16_t commandCode) : Parser(commandCode), drives(nullptr), handedOver(false) {
    addHandler(TOKEN_PDINFO, makeParserHandlerFunctor(*this, &PdInfoParser::onCommandWord));
    addDriveListHandlers();
}

PdInfoParser::~PdInfoParser() {
    if (!handedOver)
        ParserUtil::deleteEnclSlotList(drives);
}

void PdInfoParser::addDriveListHandlers() {
    addHandler(TOKEN_PHYSDRV, makeParserHandlerFunctor(*this, &PdInfoParser::onPhysDrv));
    addHandler(TOKEN_CHANNEL_TARGET_LIST, makeParserHandlerFunctor(*this, &PdInfoParser::onDriveList));
}

int PdInfoParser::onCommandWord(TokenList* tokens, unsigned char position) {
    return takeKeyword(tokens, position, getCommandCode());
}

int PdInfoParser::onPhysDrv(TokenList* tokens, unsigned char position) {
    return takeKeyword(tokens, position, TOKEN_PHYSDRV);
}

int PdInfoParser::onDriveList(TokenList* tokens, unsigned char position) {
    // A second list on one line replaces the first, which nobody else holds yet.
    return replaceDriveList(tokens, position, &drives);
}

ParsedObjectList* PdInfoParser::parse(TokenList* tokens) {
    // A line with no drive list is refused. A failed handler also refuses before any object
    // exists, so the destructor still frees a list read earlier.
    if (dispatchTokens(tokens) != 0 || !drives)
        return nullptr;
    return handOver([](uint8_t adapter, EnclSlotList* shared) -> ParsedObject* {
        return new PdInfoParsedObject(TOKEN_PDINFO, shared, adapter);
    });
}

Parser* PdInfoParser::create(unsigned short code) { return new PdInfoParser(code); }
ArrayList<unsigned short>* PdInfoParser::commandIds() { return newCodeList({TOKEN_PDINFO}); }

// PDREPLACEMISSING ---------------------------------------------------------------------------

PdReplaceMissingParser::PdReplaceMissingParser(uint16_t commandCode) : PdInfoParser(commandCode), array(0), row(0) {
    addHandler(TOKEN_ARRAY, makeParserHandlerFunctor(*this, &PdReplaceMissingParser::onArrayOrRow));
    addHandler(TOKEN_ROWNUM, makeParserHandlerFunctor(*this, &PdReplaceMissingParser::onArrayOrRow));
}

// Serves both -Array and -Row: the number in the next token is read with bounds chosen by the
// keyword, 0 to 127 for the array and 0 to 31 for the row, and stored in the matching field.
// Example: '-Array 5 -Row 2' leaves array 5 and row 2.
int PdReplaceMissingParser::onArrayOrRow(TokenList* tokens, unsigned char position) {
    Token* token = ParserUtil::tokenAt(tokens, position);
    if (!token || (token->getId() != TOKEN_ARRAY && token->getId() != TOKEN_ROWNUM))
        return -1;
    // The keyword is marked consumed before the number is read, so a bad number still leaves it
    // consumed while the handler returns -1.
    token->setConsumed(1);
    bool isArray = token->getId() == TOKEN_ARRAY;
    int32_t value = 0;
    if (ParserUtil::takeNumber(tokens, position + 1u, 0, isArray ? 127 : 31, &value) != 0)
        return -1;
    (isArray ? array : row) = static_cast<uint8_t>(value);
    return 0;
}

ParsedObjectList* PdReplaceMissingParser::parse(TokenList* tokens) {
    if (dispatchTokens(tokens) != 0 || !drives)
        return nullptr;
    return handOver([&](uint8_t adapter, EnclSlotList* shared) -> ParsedObject* {
        return new PdReplaceMissingParsedObject(TOKEN_PDREPLACEMISSING, shared, array, row, adapter);
    });
}

Parser* PdReplaceMissingParser::create(unsigned short code) { return new PdReplaceMissingParser(code); }
ArrayList<unsigned short>* PdReplaceMissingParser::commandIds() { return newCodeList({TOKEN_PDREPLACEMISSING}); }

// PDLIST, GETPRESERVEDCACHELIST -----------------------------------------------------------------

PdListParser::PdListParser(uint16_t commandCode) : Parser(commandCode) {}

ParsedObjectList* PdListParser::parse(TokenList* tokens) {
    if (dispatchTokens(tokens) != 0)
        return nullptr;
    // One parser class serves PDLIST and GETPRESERVEDCACHELIST, so each object is stamped with the
    // code this parser was created for.
    uint16_t code = getCommandCode();
    return buildPerAdapter([&](uint8_t adapter) -> ParsedObject* { return new PdListParsedObject(code, adapter); });
}

Parser* PdListParser::create(unsigned short code) { return new PdListParser(code); }
ArrayList<unsigned short>* PdListParser::commandIds() { return newCodeList({TOKEN_PDLIST, TOKEN_PRESERVEDCACHELIST}); }

// PDOFFLINE, PDMAKEGOOD ----------------------------------------------------------------------

PdOffLnParser::PdOffLnParser(uint16_t commandCode)
    : PdInfoParser(commandCode), stampedCode(commandCode == kNoOwnCommandWord ? TOKEN_PDOFFLINE : commandCode),
      force(0) {
    // Only the instance built by create, with kNoOwnCommandWord, answers the PDOFFLINE word itself
    // and stamps its objects TOKEN_PDOFFLINE; a PdMakeGoodParser passes its real code, which
    // becomes the stamped code.
    if (commandCode == kNoOwnCommandWord)
        addHandler(TOKEN_PDOFFLINE, makeParserHandlerFunctor(*this, &PdOffLnParser::onCommandWordOffline));
}

int PdOffLnParser::onCommandWordOffline(TokenList* tokens, unsigned char position) {
    return takeKeyword(tokens, position, TOKEN_PDOFFLINE);
}

int PdOffLnParser::onForce(TokenList* tokens, unsigned char position) {
    // The force field is filled only through a FORCE handler, which PdMakeGoodParser registers; a
    // plain PDOFFLINE parser passes 0.
    return takeFlagWord(tokens, position, TOKEN_FORCE, &force);
}

ParsedObjectList* PdOffLnParser::parse(TokenList* tokens) {
    if (dispatchTokens(tokens) != 0 || !drives)
        return nullptr;
    return handOver([&](uint8_t adapter, EnclSlotList* shared) -> ParsedObject* {
        return new PdOffLineParsedObject(stampedCode, shared, force, adapter);
    });
}

Parser* PdOffLnParser::create(unsigned short) { return new PdOffLnParser(kNoOwnCommandWord); }
ArrayList<unsigned short>* PdOffLnParser::commandIds() { return newCodeList({TOKEN_PDOFFLINE}); }

PdMakeGoodParser::PdMakeGoodParser(uint16_t commandCode) : PdOffLnParser(commandCode) {
    addHandler(TOKEN_FORCE, makeParserHandlerFunctor(*this, &PdMakeGoodParser::onForce));
}

Parser* PdMakeGoodParser::create(unsigned short code) { return new PdMakeGoodParser(code); }
ArrayList<unsigned short>* PdMakeGoodParser::commandIds() { return newCodeList({TOKEN_PDMAKEGOOD}); }

// PDONLINE, PDMARKMISSING, PDGETMISSING, PDLOCATE ---------------------------------------------

PdOnLnParser::PdOnLnParser() : Parser(kNoOwnCommandWord), drives(4), operation(0), locateStop(0) {
    // One handler serves all four command words; the word met decides the operation.
    for (const OnlineWord& word : kOnlineWords)
        addHandler(word.code, makeParserHandlerFunctor(*this, &PdOnLnParser::onCommandWord));
    addHandler(TOKEN_PHYSDRV, makeParserHandlerFunctor(*this, &PdOnLnParser::onPhysDrv));
    addHandler(TOKEN_CHANNEL_TARGET_LIST, makeParserHandlerFunctor(*this, &PdOnLnParser::onDriveList));
}

PdOnLnParser::~PdOnLnParser() {
    for (unsigned char i = 0; i < drives.getCount(); ++i)
        delete drives.get(i);
}

int PdOnLnParser::onCommandWord(TokenList* tokens, unsigned char position) {
    const OnlineWord* word = takeRowOf(tokens, position, kOnlineWords, [](const OnlineWord& w) { return w.code; });
    if (!word)
        return -1;
    operation = word->operation;
    // Only PDLOCATE looks at the following token: STOP sets locateStop to 1, and START is consumed
    // and keeps 0. Example: '-PdLocate -Stop' gives operation 3 and locateStop 1; '-PdOnline'
    // gives operation 2 and leaves the next token untouched.
    if (operation != kOperationLocate)
        return 0;
    locateStop = 0;
    Token* next = ParserUtil::tokenAt(tokens, position + 1u);
    // Anything else after PDLOCATE is left for its own handler: locating starts by default.
    if (next && next->getId() == TOKEN_STOP) {
        next->setConsumed(1);
        locateStop = 1;
    } else if (next && next->getId() == TOKEN_START) {
        next->setConsumed(1);
    }
    return 0;
}

int PdOnLnParser::onPhysDrv(TokenList* tokens, unsigned char position) {
    return takeKeyword(tokens, position, TOKEN_PHYSDRV);
}

int PdOnLnParser::onDriveList(TokenList* tokens, unsigned char position) {
    return appendPdIdDriveList(tokens, position, drives);
}

ParsedObjectList* PdOnLnParser::parse(TokenList* tokens) {
    if (dispatchTokens(tokens) != 0)
        return nullptr;
    return buildPerAdapter([&](uint8_t adapter) -> ParsedObject* {
        // Every object receives the address of the parser's own drive array and is stamped
        // TOKEN_PDONLINE whichever of the four words was typed; the operation number carries the
        // difference.
        return new PdOnLineParsedObject(TOKEN_PDONLINE, &drives, operation, locateStop, adapter);
    });
}

Parser* PdOnLnParser::create(unsigned short) { return new PdOnLnParser(); }
ArrayList<unsigned short>* PdOnLnParser::commandIds() {
    return newCodeList({TOKEN_PDONLINE, TOKEN_PDMARKMISSING, TOKEN_PDGETMISSING, TOKEN_PDLOCATE});
}
