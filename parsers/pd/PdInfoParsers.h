#ifndef NORVCLI_PARSERS_PD_PDINFOPARSERS_H
#define NORVCLI_PARSERS_PD_PDINFOPARSERS_H

// Parsers of the drive information and drive state commands. The drive lists of PDINFO,
// PDOFFLINE, PDMAKEGOOD and PDREPLACEMISSING pass to the parsed objects, which share them; the
// online family copies its own list into every object.

#include "frontend/Parser.h"
#include "frontend/ParserUtil.h"
#include "frontend/ParsedObjectBases.h"
#include "parsers/TokenSteps.h"

// Appends a new drive for every element of the drive-list token at POSITION; -1 when the token
// is not a readable drive list.
int appendPdIdDriveList(TokenList* tokens, unsigned char position, ArrayList<PdIdListObject*>& drives);

class PdInfoParser : public Parser {
public:
    explicit PdInfoParser(uint16_t commandCode);
    // Frees the drive list when no parsed object took it.
    ~PdInfoParser() override;
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short code);
    static ArrayList<unsigned short>* commandIds();

protected:
    int onCommandWord(TokenList* tokens, unsigned char position);
    int onPhysDrv(TokenList* tokens, unsigned char position);
    int onDriveList(TokenList* tokens, unsigned char position);
    // Adds the PHYSDRV and drive-list handlers.
    void addDriveListHandlers();
    // One object per adapter made by MAKE(adapter, drives); the list then belongs to them.
    template <class Make>
    ParsedObjectList* handOver(Make make);

    EnclSlotList* drives;
    bool handedOver;
};

template <class Make>
ParsedObjectList* PdInfoParser::handOver(Make make) {
    EnclSlotList* shared = drives;
    return buildPerAdapter([&](uint8_t adapter) -> ParsedObject* {
        ParsedObject* object = make(adapter, shared);
        // From its first holder on the objects free the list, also when a later one cannot be
        // made and the build deletes those made before it.
        if (object)
            handedOver = true;
        return object;
    });
}

class PdReplaceMissingParser : public PdInfoParser {
public:
    explicit PdReplaceMissingParser(uint16_t commandCode);
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short code);
    static ArrayList<unsigned short>* commandIds();

private:
    int onArrayOrRow(TokenList* tokens, unsigned char position);

    uint8_t array;
    uint8_t row;
};

class PdListParser : public Parser {
public:
    explicit PdListParser(uint16_t commandCode);
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short code);
    static ArrayList<unsigned short>* commandIds();
};

// PDOFFLINE (its own command word) and, as PdMakeGoodParser, PDMAKEGOOD with FORCE.
class PdOffLnParser : public PdInfoParser {
public:
    explicit PdOffLnParser(uint16_t commandCode);
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short code);
    static ArrayList<unsigned short>* commandIds();

protected:
    int onCommandWordOffline(TokenList* tokens, unsigned char position);
    int onForce(TokenList* tokens, unsigned char position);

    uint16_t stampedCode;
    uint8_t force;
};

class PdMakeGoodParser : public PdOffLnParser {
public:
    explicit PdMakeGoodParser(uint16_t commandCode);
    static Parser* create(unsigned short code);
    static ArrayList<unsigned short>* commandIds();
};

class PdOnLnParser : public Parser {
public:
    PdOnLnParser();
    ~PdOnLnParser() override;
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short code);
    static ArrayList<unsigned short>* commandIds();

private:
    int onCommandWord(TokenList* tokens, unsigned char position);
    int onPhysDrv(TokenList* tokens, unsigned char position);
    int onDriveList(TokenList* tokens, unsigned char position);

    ArrayList<PdIdListObject*> drives;
    uint8_t operation;
    uint8_t locateStop;
};

#endif
