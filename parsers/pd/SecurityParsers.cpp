/*
 * Parses the security-key commands (create, verify, change, destroy or delete) and the drive
 * reprovision, instant-erase and key-id get/set commands into one parsed object per adapter.
 * SecurityTextParser lets a subclass bind an option word to a string field; its shared handler
 * finds the field by the word and stores the text that follows. The key parsers register their
 * command words themselves and are built with kNoOwnCommandWord. The PdInfoParser-based parsers
 * register the code they were created with. Each parse dispatches the tokens to the handlers and
 * then builds the objects from the fields those handlers filled.
 */
#include "SecurityParsers.h"

#include "frontend/ParsedObjectBases.h"
#include "frontend/ParsedObjectsPd.h"
#include "frontend/TokenCodes.h"

namespace {

// These parsers register their command words themselves.
const uint16_t kNoOwnCommandWord = 65535;

// The text word after the option at POSITION into FIELD (replacing an earlier one): both tokens
// are consumed; -1 when no text word follows.
int takeTextAfter(TokenList* tokens, unsigned char position, string* field) {
    // Only the word after the option is consumed here, and each caller consumes the option itself.
    // The word is consumed before its kind is checked, so a wrong token after the option is used
    // up and the line refused.
    Token* word = ParserUtil::tokenAt(tokens, position + 1u);
    if (!word)
        return -1;
    word->setConsumed(1);
    TokenValueStr* text = dynamic_cast<TokenValueStr*>(word->getValue());
    if (word->getId() != TOKEN_ALPHANUM_CONSTANT || !text)
        return -1;
    // wipeSecret runs on the earlier text before it is replaced, so an option typed twice does not
    // just overwrite the first value.
    wipeSecret(*field);
    *field = text->getValue();
    return 0;
}

} // namespace

// Text options -------------------------------------------------------------------------------

void SecurityTextParser::addTextOption(uint16_t option, string* field) {
    // Beyond the table's capacity the option is dropped and no handler is registered for it.
    if (textOptionCount >= static_cast<int>(sizeof textOptions / sizeof textOptions[0]))
        return;
    textOptions[textOptionCount++] = TextOption{option, field};
    addHandler(option, makeParserHandlerFunctor(*this, &SecurityTextParser::onTextOption));
}

int SecurityTextParser::onTextOption(TokenList* tokens, unsigned char position) {
    Token* token = ParserUtil::tokenAt(tokens, position);
    if (!token)
        return -1;
    string* field = nullptr;
    // Several words may point to one field, as ReKeyParser's two old-key options do; the typed
    // word picks the entry, and if two entries share a word the last one wins.
    for (int i = 0; i < textOptionCount; ++i)
        if (textOptions[i].option == token->getId())
            field = textOptions[i].field;
    if (!field)
        return -1;
    if (token->getId() == TOKEN_OLDPASSPHRASE)
        oldIsPassphrase = 1;
    token->setConsumed(1);
    return takeTextAfter(tokens, position, field);
}

int SecurityTextParser::onKeyword(TokenList* tokens, unsigned char position) { return takeAnyToken(tokens, position); }

int SecurityTextParser::onUseEkms(TokenList* tokens, unsigned char position) {
    return takeFlagWord(tokens, position, TOKEN_USEEKMS, &useEkms);
}

// CREATESECURITYKEY, VERIFYSECURITYKEY ----------------------------------------------------------

CreateLockKeyParser::CreateLockKeyParser(uint16_t) : SecurityTextParser(kNoOwnCommandWord), commandWord(0) {
    addHandler(TOKEN_CREATESECURITYKEY, makeParserHandlerFunctor(*this, &CreateLockKeyParser::onCreateWord));
    addHandler(TOKEN_VERIFYSECURITYKEY, makeParserHandlerFunctor(*this, &CreateLockKeyParser::onVerifyWord));
    addTextOption(TOKEN_SECURITYKEY, &securityKey);
    addTextOption(TOKEN_PASSPHRASE, &passphrase);
    addTextOption(TOKEN_KEYID, &keyId);
    addHandler(TOKEN_USEEKMS, makeParserHandlerFunctor(*this, &SecurityTextParser::onUseEkms));
}

CreateLockKeyParser::~CreateLockKeyParser() {
    wipeSecret(securityKey);
    wipeSecret(passphrase);
}

int CreateLockKeyParser::onCreateWord(TokenList* tokens, unsigned char position) {
    if (takeKeyword(tokens, position, TOKEN_CREATESECURITYKEY) != 0)
        return -1;
    // The later of the create and verify words decides commandWord; with neither, it stays 0 and
    // the objects are built with 0.
    commandWord = TOKEN_CREATESECURITYKEY;
    return 0;
}

int CreateLockKeyParser::onVerifyWord(TokenList* tokens, unsigned char position) {
    if (takeKeyword(tokens, position, TOKEN_VERIFYSECURITYKEY) != 0)
        return -1;
    commandWord = TOKEN_VERIFYSECURITYKEY;
    return 0;
}

ParsedObjectList* CreateLockKeyParser::parse(TokenList* tokens) {
    if (dispatchTokens(tokens) != 0)
        return nullptr;
    return buildPerAdapter([&](uint8_t adapter) -> ParsedObject* {
        // Where ReKeyParser passes the old key and its passphrase flag, these commands pass a
        // one-blank text and 0.
        return new LockKeyParsedObject(commandWord, securityKey, passphrase, keyId, useEkms, adapter, string(" "), 0);
    });
}

ArrayList<unsigned short>* CreateLockKeyParser::commandIds() {
    return newCodeList({TOKEN_CREATESECURITYKEY, TOKEN_VERIFYSECURITYKEY});
}

// CHANGESECURITYKEY ----------------------------------------------------------------------------

ReKeyParser::ReKeyParser(uint16_t) : SecurityTextParser(kNoOwnCommandWord) {
    addHandler(TOKEN_CHANGESECURITYKEY, makeParserHandlerFunctor(*this, &SecurityTextParser::onKeyword));
    addTextOption(TOKEN_SECURITYKEY, &securityKey);
    addTextOption(TOKEN_PASSPHRASE, &passphrase);
    addTextOption(TOKEN_KEYID, &keyId);
    addTextOption(TOKEN_OLDSECURITYKEY, &oldKey);
    // Both old-key forms fill oldKey; onTextOption sets oldIsPassphrase for this word only and
    // never clears it.
    addTextOption(TOKEN_OLDPASSPHRASE, &oldKey);
    addHandler(TOKEN_USEEKMS, makeParserHandlerFunctor(*this, &SecurityTextParser::onUseEkms));
}

// The three secret fields are wiped when the parser is destroyed, whether or not parse ran.
ReKeyParser::~ReKeyParser() {
    wipeSecret(securityKey);
    wipeSecret(passphrase);
    wipeSecret(oldKey);
}

ParsedObjectList* ReKeyParser::parse(TokenList* tokens) {
    if (dispatchTokens(tokens) != 0)
        return nullptr;
    return buildPerAdapter([&](uint8_t adapter) -> ParsedObject* {
        return new LockKeyParsedObject(TOKEN_CHANGESECURITYKEY, securityKey, passphrase, keyId, useEkms, adapter,
                                       oldKey, oldIsPassphrase);
    });
}

ArrayList<unsigned short>* ReKeyParser::commandIds() { return newCodeList({TOKEN_CHANGESECURITYKEY}); }

// DESTROYSECURITYKEY, DELETESECURITYKEY ----------------------------------------------------------

DestroyLockKeyParser::DestroyLockKeyParser(uint16_t) : Parser(kNoOwnCommandWord), force(0), typedAsDelete(0) {
    addHandler(TOKEN_DESTROYSECURITYKEY, makeParserHandlerFunctor(*this, &DestroyLockKeyParser::onCommandWord));
    addHandler(TOKEN_DELETESECURITYKEY, makeParserHandlerFunctor(*this, &DestroyLockKeyParser::onCommandWord));
    addHandler(TOKEN_FORCE, makeParserHandlerFunctor(*this, &DestroyLockKeyParser::onForce));
}

int DestroyLockKeyParser::onCommandWord(TokenList* tokens, unsigned char position) {
    Token* token = ParserUtil::tokenAt(tokens, position);
    if (!token || (token->getId() != TOKEN_DESTROYSECURITYKEY && token->getId() != TOKEN_DELETESECURITYKEY))
        return -1;
    // typedAsDelete is the only trace of the spelling that was typed, since the object always
    // carries the destroy code.
    if (token->getId() == TOKEN_DELETESECURITYKEY)
        typedAsDelete = 1;
    token->setConsumed(1);
    return 0;
}

int DestroyLockKeyParser::onForce(TokenList* tokens, unsigned char position) {
    // FORCE sets force, which otherwise stays at its initial 0.
    return takeFlagWord(tokens, position, TOKEN_FORCE, &force);
}

ParsedObjectList* DestroyLockKeyParser::parse(TokenList* tokens) {
    if (dispatchTokens(tokens) != 0)
        return nullptr;
    // The delete form has no processor of its own: both words travel as the destroy command.
    return buildPerAdapter([&](uint8_t adapter) -> ParsedObject* {
        return new DestroyLockKeyParsedObject(TOKEN_DESTROYSECURITYKEY, force, typedAsDelete, adapter);
    });
}

ArrayList<unsigned short>* DestroyLockKeyParser::commandIds() {
    return newCodeList({TOKEN_DESTROYSECURITYKEY, TOKEN_DELETESECURITYKEY});
}

// PDINSTANTSECUREERASE, PDREPROVISION ------------------------------------------------------------

PdReprovisionParser::PdReprovisionParser(uint16_t commandCode) : PdInfoParser(commandCode), force(0) {
    // The handler is registered under the code this parser was created with, so one parser class
    // serves whichever of the two command words the instance stands for.
    addHandler(commandCode, makeParserHandlerFunctor(*this, &PdReprovisionParser::onCommandWord));
    addHandler(TOKEN_FORCE, makeParserHandlerFunctor(*this, &PdReprovisionParser::onForce));
}

int PdReprovisionParser::onForce(TokenList* tokens, unsigned char position) {
    return takeFlagWord(tokens, position, TOKEN_FORCE, &force);
}

ParsedObjectList* PdReprovisionParser::parse(TokenList* tokens) {
    if (dispatchTokens(tokens) != 0 || !drives)
        return nullptr;
    // The code is read once before the lambda, which captures it by reference and gives the same
    // value to every object.
    uint16_t code = getCommandCode();
    return handOver([&](uint8_t adapter, EnclSlotList* shared) -> ParsedObject* {
        return new PdReprovisionParsedObject(code, shared, force, adapter);
    });
}

ArrayList<unsigned short>* PdReprovisionParser::commandIds() {
    return newCodeList({TOKEN_PDINSTANTSECUREERASE, TOKEN_PDREPROVISION});
}

// GETKEYID, SETKEYID -----------------------------------------------------------------------------

AdPdKeyIDGetSetParser::AdPdKeyIDGetSetParser(uint16_t commandCode) : PdInfoParser(commandCode), keyId(" ") {
    // keyId starts as one blank, which is what the objects get when no KEYID is typed.
    addHandler(commandCode, makeParserHandlerFunctor(*this, &AdPdKeyIDGetSetParser::onCommandWord));
    addHandler(TOKEN_KEYID, makeParserHandlerFunctor(*this, &AdPdKeyIDGetSetParser::onKeyId));
    addHandler(TOKEN_CHANNEL_TARGET_LIST, makeParserHandlerFunctor(*this, &AdPdKeyIDGetSetParser::onDriveListOrNone));
}

// A list that cannot be read refuses nothing here: the command names the controller instead, so
// no element is named.
int AdPdKeyIDGetSetParser::onDriveListOrNone(TokenList* tokens, unsigned char position) {
    return replaceDriveList(tokens, position, &drives, ParserUtil::parseEnclSlotList);
}

int AdPdKeyIDGetSetParser::onKeyId(TokenList* tokens, unsigned char position) {
    if (takeKeyword(tokens, position, TOKEN_KEYID) != 0)
        return -1;
    // KEYID must be followed by a text word, which replaces the one-blank default.
    return takeTextAfter(tokens, position, &keyId);
}

ParsedObjectList* AdPdKeyIDGetSetParser::parse(TokenList* tokens) {
    if (dispatchTokens(tokens) != 0)
        return nullptr;
    // A drive list that cannot be read leaves the command without one: it then names the controller.
    uint16_t code = getCommandCode();
    // Unlike the other PdInfoParser-based parsers here, this one builds its objects without
    // checking for drives.
    return handOver([&](uint8_t adapter, EnclSlotList* shared) -> ParsedObject* {
        return new AdPdKeyIDGetSetParsedObject(code, shared, keyId, adapter);
    });
}

ArrayList<unsigned short>* AdPdKeyIDGetSetParser::commandIds() {
    return newCodeList({TOKEN_GET_KEYID, TOKEN_SET_KEYID});
}
