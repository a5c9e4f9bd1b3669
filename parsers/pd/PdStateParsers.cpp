/*
 * Turns a hot-spare, a JBOD or a prepare-for-removal command line into one parsed object per
 * adapter. Each parser registers a handler for each word it accepts in its constructor. parse runs
 * dispatchTokens over the line, which calls those handlers to fill the fields, and on success
 * builds the objects from them. PdHspParser keeps its drive and array lists itself and lends their
 * addresses to the objects. The two PdInfoParser-based parsers pass their drive list on through
 * handOver and refuse a line without one.
 */
#include "PdStateParsers.h"

#include "frontend/ParsedObjectsPd.h"
#include "frontend/TokenCodes.h"

namespace {

// The spare record names an array by an 8-bit position; a larger number is refused rather than
// cut to another array.
const int32_t kMaxArrayNumber = 255;

} // namespace

// PDHSP --------------------------------------------------------------------------------------

PdHspParser::PdHspParser(uint16_t commandCode)
    : Parser(commandCode), drives(4), arrays(4), enclAffinity(0), dedicated(0), revertible(1),
      setOrRemove(0), settingWords{{TOKEN_ENCL_AFFINITY, &enclAffinity, 1},
                                   {TOKEN_NONREVERTIBLE, &revertible, 0},
                                   {TOKEN_DEDICATED, &dedicated, 1}} {
    addHandler(TOKEN_CHANNEL_TARGET_LIST, makeParserHandlerFunctor(*this, &PdHspParser::onDriveList));
    addHandler(TOKEN_PHYSDRV, makeParserHandlerFunctor(*this, &PdHspParser::onPhysDrv));
    addHandler(TOKEN_SET, makeParserHandlerFunctor(*this, &PdHspParser::onSetOrRemove));
    addHandler(TOKEN_RMV, makeParserHandlerFunctor(*this, &PdHspParser::onSetOrRemove));
    // Every word of the table goes to the one handler, which finds the matching entry through
    // takeSettingWord; revertible starts at 1, and the table's NONREVERTIBLE entry carries 0.
    for (const SettingWord& word : settingWords)
        addHandler(word.code, makeParserHandlerFunctor(*this, &PdHspParser::onSettingWord));
    addHandler(TOKEN_ARRAY, makeParserHandlerFunctor(*this, &PdHspParser::onArray));
}

// The array entries are allocated in onArray, and the objects receive only the addresses of these
// lists, so parse frees nothing and the entries are deleted here.
PdHspParser::~PdHspParser() {
    for (unsigned char i = 0; i < drives.getCount(); ++i)
        delete drives.get(i);
    for (unsigned char i = 0; i < arrays.getCount(); ++i)
        delete arrays.get(i);
}

int PdHspParser::onDriveList(TokenList* tokens, unsigned char position) {
    return appendPdIdDriveList(tokens, position, drives);
}

int PdHspParser::onPhysDrv(TokenList* tokens, unsigned char position) {
    return takeKeyword(tokens, position, TOKEN_PHYSDRV);
}

int PdHspParser::onSetOrRemove(TokenList* tokens, unsigned char position) {
    Token* token = ParserUtil::tokenAt(tokens, position);
    if (!token || (token->getId() != TOKEN_SET && token->getId() != TOKEN_RMV))
        return -1;
    // The later of SET and RMV wins; with neither, setOrRemove keeps its initial 0, the same value
    // RMV gives.
    setOrRemove = token->getId() == TOKEN_SET ? 1 : 0;
    token->setConsumed(1);
    return 0;
}

int PdHspParser::onSettingWord(TokenList* tokens, unsigned char position) {
    return takeSettingWord(tokens, position, settingWords);
}

int PdHspParser::onArray(TokenList* tokens, unsigned char position) {
    if (takeKeyword(tokens, position, TOKEN_ARRAY) != 0)
        return -1;
    // Consumes the numbers after the word one by one and stops at the first token that is not a
    // number, leaving it for its own handler: "ARRAY 1 3 PHYSDRV" records 1 and 3. ARRAY with no
    // number after it is accepted and records no array.
    for (unsigned int at = position + 1u;; ++at) {
        Token* token = ParserUtil::tokenAt(tokens, at);
        if (!token || token->getId() != TOKEN_NUMBER)
            return 0;
        TokenValueInt* number = dynamic_cast<TokenValueInt*>(token->getValue());
        if (!number)
            return -1;
        if (number->getValue() < 0 || number->getValue() > kMaxArrayNumber)
            return ParserUtil::refuseValue(number->getValue(), 0, kMaxArrayNumber);
        unsigned char* array = new unsigned char(static_cast<unsigned char>(number->getValue()));
        if (!array || !arrays.add(array)) {
            delete array;
            return -1;
        }
        token->setConsumed(1);
    }
}

ParsedObjectList* PdHspParser::parse(TokenList* tokens) {
    if (dispatchTokens(tokens) != 0)
        return nullptr;
    // Each per-adapter object receives the addresses of the parser's two lists, not copies,
    // together with the option values the handlers read.
    return buildPerAdapter([&](uint8_t adapter) -> ParsedObject* {
        return new PdHspParsedObject(TOKEN_PDHSP, &drives, &arrays, enclAffinity, dedicated, revertible, setOrRemove,
                                     adapter);
    });
}

Parser* PdHspParser::create(unsigned short code) { return new PdHspParser(code); }
ArrayList<unsigned short>* PdHspParser::commandIds() { return newCodeList({TOKEN_PDHSP}); }

// PDMAKEJBOD ---------------------------------------------------------------------------------

PdMakeSystemParser::PdMakeSystemParser(uint16_t commandCode) : PdInfoParser(commandCode) {}

ParsedObjectList* PdMakeSystemParser::parse(TokenList* tokens) {
    // A line for which no drive list is held gives no objects at all.
    if (dispatchTokens(tokens) != 0 || !drives)
        return nullptr;
    return handOver([](uint8_t adapter, EnclSlotList* shared) -> ParsedObject* {
        return new PdOffLineParsedObject(TOKEN_PDMAKESYSTEM, shared, 0, adapter);
    });
}

Parser* PdMakeSystemParser::create(unsigned short code) { return new PdMakeSystemParser(code); }
ArrayList<unsigned short>* PdMakeSystemParser::commandIds() { return newCodeList({TOKEN_PDMAKESYSTEM}); }

// PDPRPRMV -----------------------------------------------------------------------------------

PdPrpRmvParser::PdPrpRmvParser(uint16_t commandCode) : PdInfoParser(commandCode), undo(0) {
    addHandler(TOKEN_UNDO, makeParserHandlerFunctor(*this, &PdPrpRmvParser::onUndo));
}

int PdPrpRmvParser::onUndo(TokenList* tokens, unsigned char position) {
    // UNDO sets the undo flag that each object reads; without it undo stays 0.
    return takeFlagWord(tokens, position, TOKEN_UNDO, &undo);
}

ParsedObjectList* PdPrpRmvParser::parse(TokenList* tokens) {
    if (dispatchTokens(tokens) != 0 || !drives)
        return nullptr;
    // The objects read the list and none frees it; it lives as long as the command line.
    return handOver([&](uint8_t adapter, EnclSlotList* shared) -> ParsedObject* {
        return new PdPrpRmvParsedObject(TOKEN_PDPRPRMV, shared, undo, adapter);
    });
}

Parser* PdPrpRmvParser::create(unsigned short code) { return new PdPrpRmvParser(code); }
ArrayList<unsigned short>* PdPrpRmvParser::commandIds() { return newCodeList({TOKEN_PDPRPRMV}); }
