#ifndef NORVCLI_PARSERS_LD_CFGFREEALLDRVPARSER_H
#define NORVCLI_PARSERS_LD_CFGFREEALLDRVPARSER_H

// -CfgAllFreeDrv: one logical drive of one RAID level over every available drive, optionally
// SATA drives only, split into spans, with the largest drives kept as hot spares of a chosen kind.
// One CfgAutoParsedObject per selected adapter.

#include "CfgParser.h"
#include "parsers/TokenSteps.h"

class CfgFreeAllDrvParser : public CfgParser {
public:
    explicit CfgFreeAllDrvParser(uint16_t code);
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short code) { return new CfgFreeAllDrvParser(code); }
    static ArrayList<unsigned short>* commandIds();

private:
    int onCommand(TokenList* tokens, unsigned char position);
    int onSpanCount(TokenList* tokens, unsigned char position);
    int onHspCount(TokenList* tokens, unsigned char position);
    int onHspType(TokenList* tokens, unsigned char position);
    int onSettingWord(TokenList* tokens, unsigned char position);

    uint8_t enclAffinity;
    uint8_t dedicated;
    uint8_t revertible;
    uint8_t sataOnly;
    uint8_t piEnabled;
    uint8_t spanCount;
    uint8_t hspCount;
    const SettingWord settingWords[5];
};

#endif
