#ifndef NORVCLI_PARSERS_PD_SECURITYPARSERS_H
#define NORVCLI_PARSERS_PD_SECURITYPARSERS_H

// Parsers of the drive-security commands: the security key (create, verify, change, destroy),
// the key id, and the instant secure erase. The texts they carry are secrets (keys, pass
// phrases) or may be (the key id is typed beside them): the parsers wipe them before they go.

#include "frontend/Parser.h"
#include "frontend/ParserUtil.h"
#include "parsers/pd/PdInfoParsers.h"

// A parser whose text options each store the word that follows into a field of its own.
class SecurityTextParser : public Parser {
public:
    // Handlers the derived parsers register.
    int onTextOption(TokenList* tokens, unsigned char position);
    int onKeyword(TokenList* tokens, unsigned char position);
    int onUseEkms(TokenList* tokens, unsigned char position);

protected:
    explicit SecurityTextParser(uint16_t commandCode) : Parser(commandCode) {}
    // Registers OPTION to store its word in FIELD.
    void addTextOption(uint16_t option, string* field);

    struct TextOption {
        uint16_t option;
        string* field;
    };
    TextOption textOptions[5] = {};
    int textOptionCount = 0;
    uint8_t useEkms = 0;
    uint8_t oldIsPassphrase = 0;
};

class CreateLockKeyParser : public SecurityTextParser {
public:
    explicit CreateLockKeyParser(uint16_t ignored);
    ~CreateLockKeyParser() override;
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short code) { return new CreateLockKeyParser(code); }
    static ArrayList<unsigned short>* commandIds();

private:
    int onCreateWord(TokenList* tokens, unsigned char position);
    int onVerifyWord(TokenList* tokens, unsigned char position);

    string securityKey, passphrase, keyId;
    uint16_t commandWord;
};

class ReKeyParser : public SecurityTextParser {
public:
    explicit ReKeyParser(uint16_t ignored);
    ~ReKeyParser() override;
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short code) { return new ReKeyParser(code); }
    static ArrayList<unsigned short>* commandIds();

private:
    string securityKey, passphrase, oldKey, keyId;
};

class DestroyLockKeyParser : public Parser {
public:
    explicit DestroyLockKeyParser(uint16_t ignored);
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short code) { return new DestroyLockKeyParser(code); }
    static ArrayList<unsigned short>* commandIds();

private:
    int onCommandWord(TokenList* tokens, unsigned char position);
    int onForce(TokenList* tokens, unsigned char position);

    uint8_t force;
    uint8_t typedAsDelete;
};

// The drive lists of these two pass to their parsed objects, which share them.
class PdReprovisionParser : public PdInfoParser {
public:
    explicit PdReprovisionParser(uint16_t commandCode);
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short code) { return new PdReprovisionParser(code); }
    static ArrayList<unsigned short>* commandIds();

private:
    int onForce(TokenList* tokens, unsigned char position);

    uint8_t force;
};

class AdPdKeyIDGetSetParser : public PdInfoParser {
public:
    explicit AdPdKeyIDGetSetParser(uint16_t commandCode);
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short code) { return new AdPdKeyIDGetSetParser(code); }
    static ArrayList<unsigned short>* commandIds();

private:
    int onKeyId(TokenList* tokens, unsigned char position);
    int onDriveListOrNone(TokenList* tokens, unsigned char position);

    string keyId;
};

#endif
