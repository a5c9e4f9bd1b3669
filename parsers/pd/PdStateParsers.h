#ifndef NORVCLI_PARSERS_PD_PDSTATEPARSERS_H
#define NORVCLI_PARSERS_PD_PDSTATEPARSERS_H

// Parsers of the hot-spare, JBOD and prepare-for-removal commands.

#include "PdInfoParsers.h"

// PDHSP: SET (global, or dedicated to array numbers, with affinity, non-revertible) or RMV.
class PdHspParser : public Parser {
public:
    explicit PdHspParser(uint16_t commandCode);
    ~PdHspParser() override;
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short code);
    static ArrayList<unsigned short>* commandIds();

private:
    int onDriveList(TokenList* tokens, unsigned char position);
    int onPhysDrv(TokenList* tokens, unsigned char position);
    int onSetOrRemove(TokenList* tokens, unsigned char position);
    int onSettingWord(TokenList* tokens, unsigned char position);
    int onArray(TokenList* tokens, unsigned char position);

    ArrayList<PdIdListObject*> drives;
    ArrayList<unsigned char*> arrays;
    uint8_t enclAffinity;
    uint8_t dedicated;
    uint8_t revertible;
    int32_t setOrRemove;
    const SettingWord settingWords[3];
};

// PDMAKEJBOD: the drives go to a PdOffLineParsedObject whose force flag stays 0.
class PdMakeSystemParser : public PdInfoParser {
public:
    explicit PdMakeSystemParser(uint16_t commandCode);
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short code);
    static ArrayList<unsigned short>* commandIds();
};

// PDPRPRMV with or without UNDO.
class PdPrpRmvParser : public PdInfoParser {
public:
    explicit PdPrpRmvParser(uint16_t commandCode);
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short code);
    static ArrayList<unsigned short>* commandIds();

private:
    int onUndo(TokenList* tokens, unsigned char position);

    uint8_t undo;
};

#endif
