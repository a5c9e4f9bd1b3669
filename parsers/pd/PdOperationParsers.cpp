/*
 * Parses drive operation commands. PdDriveOperationParser serves rebuild and copyback: it takes
 * the command word together with exactly one operation word from the rest of the line, appends the
 * listed drives as PdIdListObject entries it owns, and its subclasses build one object per adapter
 * pointing at that array. PdClearParser extends PdInfoParser with a clear operation number and
 * hands over its shared list the same way. PdFwDownloadParser collects flags, a mode, a file name
 * and either a drive list or enclosure device ids, refuses offline and .dlp requests, and passes
 * its list to its objects.
 */
#include "PdOperationParsers.h"

#include "core/CtMessage.h"
#include "core/MessageCatalog.h"
#include "frontend/ParsedObjectsPd.h"
#include "frontend/TokenCodes.h"

#include <string.h>

namespace {

const uint16_t kNoOwnCommandWord = 65535;

// The operation words the grammar admits for rebuild and copyback.
const uint16_t kOperationWords[] = {TOKEN_START,     TOKEN_STOP,    TOKEN_SHOWPROG,
                                    TOKEN_PROGDSPLY, TOKEN_SUSPEND, TOKEN_RESUME};

bool isOperationWord(uint16_t code) {
    for (uint16_t word : kOperationWords)
        if (word == code)
            return true;
    return false;
}

// The clear operations by their words.
struct ClearOperation {
    uint16_t code;
    uint8_t number;
};
// Maps each accepted clear word to the number the parsed object receives. PdClearParser registers
// a handler for each of these words, while rebuild and copyback take their operation word inside
// their command-word handler.
const ClearOperation kClearOperations[] = {
    {TOKEN_START, 0},
    {TOKEN_STOP, 1},
    {TOKEN_SHOWPROG, 2},
    {TOKEN_PROGDSPLY, 3},
};

// The two firmware download modes onMode accepts; kModeChunked is the starting value.
const int32_t kModeWholeImage = 5, kModeChunked = 7;
const uint32_t kMaxDeviceId = 0xFFFF;
const unsigned int MSG_BAD_DEVICE_ID = 0x20016;

} // namespace

// PDRBLD, PDCPYBK ----------------------------------------------------------------------------

// The base carries a code no command word has, so its own command-word handler never answers.
PdDriveOperationParser::PdDriveOperationParser(uint16_t commandWord)
    : Parser(kNoOwnCommandWord), commandWord(commandWord), drives(4), operation(0) {
    // The handler is keyed on the real word kept in commandWord, so dispatch reaches it although
    // Parser holds kNoOwnCommandWord.
    addHandler(commandWord, makeParserHandlerFunctor(*this, &PdDriveOperationParser::onCommandWord));
    addHandler(TOKEN_CHANNEL_TARGET_LIST, makeParserHandlerFunctor(*this, &PdDriveOperationParser::onDriveList));
    addHandler(TOKEN_PHYSDRV, makeParserHandlerFunctor(*this, &PdDriveOperationParser::onPhysDrv));
}

PdDriveOperationParser::~PdDriveOperationParser() {
    for (unsigned char i = 0; i < drives.getCount(); ++i)
        delete drives.get(i);
}

// The operation word may stand anywhere after the command word; exactly one is taken.
int PdDriveOperationParser::onCommandWord(TokenList* tokens, unsigned char position) {
    if (takeKeyword(tokens, position, commandWord) != 0)
        return -1;
    // takeSoleOperation scans from the token after the command word, with isOperationWord as the
    // test, and stores the word it takes in operation.
    return ParserUtil::takeSoleOperation(tokens, position + 1u, isOperationWord, &operation);
}

int PdDriveOperationParser::onDriveList(TokenList* tokens, unsigned char position) {
    return appendPdIdDriveList(tokens, position, drives);
}

int PdDriveOperationParser::onPhysDrv(TokenList* tokens, unsigned char position) {
    return takeKeyword(tokens, position, TOKEN_PHYSDRV);
}

PdRbldParser::PdRbldParser() : PdDriveOperationParser(TOKEN_PDRBLD) {}

ParsedObjectList* PdRbldParser::parse(TokenList* tokens) {
    if (dispatchTokens(tokens) != 0)
        return nullptr;
    return buildPerAdapter([&](uint8_t adapter) -> ParsedObject* {
        return new PdRebuildParsedObject(TOKEN_PDRBLD, &drives, operation, adapter);
    });
}

Parser* PdRbldParser::create(unsigned short) { return new PdRbldParser(); }
ArrayList<unsigned short>* PdRbldParser::commandIds() { return newCodeList({TOKEN_PDRBLD}); }

PdCopyBackParser::PdCopyBackParser() : PdDriveOperationParser(TOKEN_PDCPYBK) {}

ParsedObjectList* PdCopyBackParser::parse(TokenList* tokens) {
    if (dispatchTokens(tokens) != 0)
        return nullptr;
    return buildPerAdapter([&](uint8_t adapter) -> ParsedObject* {
        return new PdCopyBackParsedObject(TOKEN_PDCPYBK, &drives, operation, adapter);
    });
}

Parser* PdCopyBackParser::create(unsigned short) { return new PdCopyBackParser(); }
ArrayList<unsigned short>* PdCopyBackParser::commandIds() { return newCodeList({TOKEN_PDCPYBK}); }

// PDCLEAR ------------------------------------------------------------------------------------

PdClearParser::PdClearParser(uint16_t commandCode) : PdInfoParser(commandCode), operation(kNoOperation) {
    // Each clear word has its own handler, so the word may stand anywhere on the line, and a later
    // one overwrites an earlier one.
    for (const ClearOperation& op : kClearOperations)
        addHandler(op.code, makeParserHandlerFunctor(*this, &PdClearParser::onOperation));
}

int PdClearParser::onOperation(TokenList* tokens, unsigned char position) {
    Token* token = ParserUtil::tokenAt(tokens, position);
    if (!token)
        return -1;
    for (const ClearOperation& op : kClearOperations) {
        if (op.code != token->getId())
            continue;
        token->setConsumed(1);
        operation = op.number;
        return 0;
    }
    return -1;
}

ParsedObjectList* PdClearParser::parse(TokenList* tokens) {
    // A line with no drive list is refused; operation keeps kNoOperation when no clear word was
    // given.
    if (dispatchTokens(tokens) != 0 || !drives)
        return nullptr;
    return handOver([&](uint8_t adapter, EnclSlotList* shared) -> ParsedObject* {
        return new PdClrParsedObject(TOKEN_PDCLEAR, shared, operation, adapter);
    });
}

Parser* PdClearParser::create(unsigned short code) { return new PdClearParser(code); }
ArrayList<unsigned short>* PdClearParser::commandIds() { return newCodeList({TOKEN_PDCLEAR}); }

// PDFWDOWNLOAD, PDFWFLASH --------------------------------------------------------------------

PdFwDownloadParser::PdFwDownloadParser(uint16_t commandCode)
    : Parser(commandCode), drives(nullptr), handedOver(false), sataBridge(0), offline(0), forceActivate(0),
      mode(kModeChunked), encdevId(0) {
    addHandler(TOKEN_PDFWDOWNLOAD, makeParserHandlerFunctor(*this, &PdFwDownloadParser::onKeyword));
    addHandler(TOKEN_SATA_BRIDGE, makeParserHandlerFunctor(*this, &PdFwDownloadParser::onKeyword));
    addHandler(TOKEN_CHANNEL_TARGET_LIST, makeParserHandlerFunctor(*this, &PdFwDownloadParser::onDriveList));
    addHandler(TOKEN_PHYSDRV, makeParserHandlerFunctor(*this, &PdFwDownloadParser::onKeyword));
    acceptFileOption();
    addHandler(TOKEN_OFFLINE, makeParserHandlerFunctor(*this, &PdFwDownloadParser::onKeyword));
    addHandler(TOKEN_FORCEACTIVATE, makeParserHandlerFunctor(*this, &PdFwDownloadParser::onKeyword));
    addHandler(TOKEN_ENCDEVID, makeParserHandlerFunctor(*this, &PdFwDownloadParser::onKeyword));
    // The device-id list and the drive list both end up in drives, and whichever comes later
    // replaces the earlier one.
    addHandler(TOKEN_ENCDEVID_LIST, makeParserHandlerFunctor(*this, &PdFwDownloadParser::onDeviceIdList));
    addHandler(TOKEN_MODE, makeParserHandlerFunctor(*this, &PdFwDownloadParser::onKeyword));
    // Any number token on the line reaches onMode; the MODE keyword itself is only consumed by
    // onKeyword.
    addHandler(TOKEN_NUMBER, makeParserHandlerFunctor(*this, &PdFwDownloadParser::onMode));
}

PdFwDownloadParser::~PdFwDownloadParser() {
    if (!handedOver)
        ParserUtil::deleteEnclSlotList(drives);
}

// The keywords that only set a flag (or nothing).
int PdFwDownloadParser::onKeyword(TokenList* tokens, unsigned char position) {
    Token* token = ParserUtil::tokenAt(tokens, position);
    if (!token)
        return -1;
    switch (token->getId()) {
        case TOKEN_SATA_BRIDGE: sataBridge = 1; break;
        case TOKEN_OFFLINE: offline = 1; break;
        case TOKEN_FORCEACTIVATE: forceActivate = 1; break;
        case TOKEN_ENCDEVID: encdevId = 1; break;
        case TOKEN_PDFWDOWNLOAD:
        case TOKEN_PHYSDRV:
        case TOKEN_MODE: break;
        default: return -1;
    }
    token->setConsumed(1);
    return 0;
}

void PdFwDownloadParser::replaceDrives(EnclSlotList* list) {
    // Frees the previous list first, so a repeated drive or id list does not leave the earlier one
    // behind.
    ParserUtil::deleteEnclSlotList(drives);
    drives = list;
}

// An unreadable list leaves the line without drives, which the parse then refuses.
int PdFwDownloadParser::onDriveList(TokenList* tokens, unsigned char position) {
    Token* token = ParserUtil::tokenAt(tokens, position);
    TokenValueStr* text = token ? dynamic_cast<TokenValueStr*>(token->getValue()) : nullptr;
    if (!text)
        return -1;
    replaceDrives(ParserUtil::readEnclSlotList(text->getValue().c_str()));
    token->setConsumed(1);
    return 0;
}

int PdFwDownloadParser::onDeviceIdList(TokenList* tokens, unsigned char position) {
    Token* token = ParserUtil::tokenAt(tokens, position);
    TokenValueStr* text = token ? dynamic_cast<TokenValueStr*>(token->getValue()) : nullptr;
    if (!text)
        return -1;
    // Unlike the drive list, a bad id list fails the handler and keeps the previous drives.
    EnclSlotList* list = parseDeviceIdList(text->getValue().c_str());
    if (!list)
        return -1;
    replaceDrives(list);
    token->setConsumed(1);
    return 0;
}

int PdFwDownloadParser::onMode(TokenList* tokens, unsigned char position) {
    Token* token = ParserUtil::tokenAt(tokens, position);
    TokenValueInt* number = token ? dynamic_cast<TokenValueInt*>(token->getValue()) : nullptr;
    if (!number)
        return -1;
    // Only 5 and 7 are accepted; any other number prints a message and fails the line.
    if (number->getValue() != kModeWholeImage && number->getValue() != kModeChunked) {
        CtMessage::print(MSG_TEXT, "Unsupported mode \n");
        return -1;
    }
    mode = number->getValue();
    token->setConsumed(1);
    return 0;
}

// Splits TEXT at commas, trims spaces around each piece and reads it as an unsigned decimal of at
// most five digits, making one EnclSlotId with the id first and 0 second. Example: ' 12, 7' gives
// ids 12 and 7; '70000' prints the bad-id message, the whole list is discarded and null is
// returned.
EnclSlotList* PdFwDownloadParser::parseDeviceIdList(const char* text) {
    EnclSlotList* list = new EnclSlotList(4);
    if (!list)
        return nullptr;
    const size_t length = strlen(text);
    for (size_t at = 0; at < length;) {
        const char* end = strchr(text + at, ',');
        // A piece runs to the next comma or to the end. After the last comma, at moves to or past
        // the end and the loop stops, so a trailing comma adds no piece.
        const size_t stop = end ? static_cast<size_t>(end - text) : length;
        size_t first = at, last = stop;
        while (first < last && text[first] == ' ')
            ++first;
        while (last > first && text[last - 1] == ' ')
            --last;
        uint32_t value = 0;
        // More than five digits is refused before reading, which keeps value well inside 32 bits;
        // an empty piece passes with value 0.
        bool valid = last - first <= 5;
        for (size_t i = first; valid && i < last; ++i) {
            valid = text[i] >= '0' && text[i] <= '9';
            value = value * 10 + static_cast<uint32_t>(text[i] - '0');
        }
        if (!valid || value > kMaxDeviceId)
            CtMessage::print(MSG_BAD_DEVICE_ID,
                             string(text).substr(static_cast<int>(first), static_cast<int>(last - first)).c_str());
        EnclSlotId* drive = valid && value <= kMaxDeviceId ? new EnclSlotId(static_cast<uint16_t>(value), 0) : nullptr;
        if (!drive || !list->add(drive)) {
            delete drive;
            ParserUtil::deleteEnclSlotList(list);
            return nullptr;
        }
        at = stop + 1;
    }
    return list;
}

ParsedObjectList* PdFwDownloadParser::parse(TokenList* tokens) {
    if (dispatchTokens(tokens) != 0)
        return nullptr;
    // OFFLINE is accepted by the grammar but refused here with an invalid-command message.
    if (offline) {
        CtMessage::print(MSG_TEXT, "Invalid command.\n");
        return nullptr;
    }
    const string fileName = getFileName();
    // The extension is the four characters at the first dot of the name as typed.
    const char* name = fileName.c_str();
    const char* dot = strchr(name, '.');
    const char* extension = dot ? dot : name;
    // Example: 'fw.dlp' and 'FW.DLP' are refused as deprecated and 'fw.bin' passes; in 'a.b.dlp'
    // the first dot gives '.b.d', which passes.
    if (strncmp(extension, ".dlp", 4) == 0 || strncmp(extension, ".DLP", 4) == 0) {
        CtMessage::print(MSG_TEXT, "This command is deprecated.\n");
        return nullptr;
    }
    // Checked after the file tests, so a .dlp name is reported even when no drives were given.
    if (!drives)
        return nullptr;
    EnclSlotList* shared = drives;
    // As in PdInfoParser::handOver, ownership of drives moves to the objects once the first one is
    // made.
    return buildPerAdapter([&](uint8_t adapter) -> ParsedObject* {
        ParsedObject* object = new PdFwDownloadPo(TOKEN_PDFWDOWNLOAD, offline, forceActivate, sataBridge, shared,
                                                  fileName, mode, encdevId, adapter);
        if (object)
            handedOver = true;
        return object;
    });
}

Parser* PdFwDownloadParser::create(unsigned short code) { return new PdFwDownloadParser(code); }
ArrayList<unsigned short>* PdFwDownloadParser::commandIds() { return newCodeList({TOKEN_PDFWDOWNLOAD}); }
