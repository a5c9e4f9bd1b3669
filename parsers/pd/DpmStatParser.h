#ifndef NORVCLI_PARSERS_PD_DPMSTATPARSER_H
#define NORVCLI_PARSERS_PD_DPMSTATPARSER_H

// -DpmStat -Dsply|-Clear {lct|hist|ra|ext} [-PhysDrv[E:S]] -aN. The drive list (one drive at
// most) passes to the parsed objects, which share it.

#include "frontend/Parser.h"
#include "frontend/ParserUtil.h"

class DpmStatParser : public LdObjectsParser {
public:
    explicit DpmStatParser(uint16_t commandCode);
    // Frees the drive list when no parsed object took it.
    ~DpmStatParser() override;
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short commandCode) { return new DpmStatParser(commandCode); }
    static ArrayList<unsigned short>* commandIds();

private:
    int onCommandWord(TokenList* tokens, unsigned char position);
    int onPhysDrv(TokenList* tokens, unsigned char position);
    int onOperation(TokenList* tokens, unsigned char position);
    int onStatType(TokenList* tokens, unsigned char position);
    int onDriveList(TokenList* tokens, unsigned char position);

    EnclSlotList* drives;
    bool handedOver;
    uint16_t operation;
    uint16_t statType;
};

#endif
