#ifndef NORVCLI_PARSERS_ADAPTER_ADPBIOSPARSERS_H
#define NORVCLI_PARSERS_ADAPTER_ADPBIOSPARSERS_H

// -AdpBIOS, -AdpAutoRbld and -AdpBootDrive: one operation each, chosen by a keyword after the
// command word; the boot drive adds the logical drive (-L) or the one drive (-PhysDrv) it names.

#include "frontend/Parser.h"
#include "frontend/ParserUtil.h"

// The command word's handler takes the one operation keyword, wherever it stands after it; a
// second operation keyword fails the parse.
class OneOperationParser : public Parser {
public:
    OneOperationParser(uint16_t commandCode, const uint16_t* operations, unsigned char operationCount);

protected:
    int onCommandWord(TokenList* tokens, unsigned char position);
    // Dispatches the tokens, then one PO(command code, operation, adapter) per selected adapter.
    template <class Po>
    ParsedObjectList* parseInto(TokenList* tokens) {
        if (!checkSyntaxTemplate(syntaxTemplate, tokens) || dispatchTokens(tokens) != 0)
            return nullptr;
        const uint16_t code = getCommandCode();
        const uint16_t chosen = operation;
        return buildPerAdapter([&](unsigned char adapter) -> ParsedObject* { return new Po(code, chosen, adapter); });
    }

private:
    const uint16_t* operations;
    unsigned char operationCount;
    uint16_t operation; // 0 until an operation keyword is taken
};

class AdpBiosParser : public OneOperationParser {
public:
    explicit AdpBiosParser(uint16_t commandCode);
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short commandCode) { return new AdpBiosParser(commandCode); }
    static ArrayList<unsigned short>* commandIds();
};

class AdpAutoRbldParser : public OneOperationParser {
public:
    explicit AdpAutoRbldParser(uint16_t commandCode);
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short commandCode) { return new AdpAutoRbldParser(commandCode); }
    static ArrayList<unsigned short>* commandIds();
};

class AdpBootDriveParser : public LdObjectsParser {
public:
    explicit AdpBootDriveParser(uint16_t commandCode);
    // Frees the drive list when no parsed object took it.
    ~AdpBootDriveParser() override;
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short commandCode) { return new AdpBootDriveParser(commandCode); }
    static ArrayList<unsigned short>* commandIds();

private:
    int onCommandWord(TokenList* tokens, unsigned char position);
    int onOperation(TokenList* tokens, unsigned char position);
    int onPhysDrv(TokenList* tokens, unsigned char position);
    int onDriveList(TokenList* tokens, unsigned char position);

    EnclSlotList* drives; // null without -PhysDrv
    bool handedOver;
    uint16_t operation; // the grammar always gives one
};

#endif
