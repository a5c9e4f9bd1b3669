#ifndef NORVCLI_PARSERS_LD_LDMIRRORPARSER_H
#define NORVCLI_PARSERS_LD_LDMIRRORPARSER_H

// -LDBreakMirror, -LDViewMirror and -LDJoinMirror (-DataSrc n [-force]) with the logical drives;
// one parsed object per adapter.

#include "Parser.h"

class LdMirrorParser : public LdObjectsParser {
public:
    explicit LdMirrorParser(uint16_t code);
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short code) { return new LdMirrorParser(code); }
    static ArrayList<unsigned short>* commandIds();

private:
    int onDataSrc(TokenList* tokens, unsigned char position);
    int onForce(TokenList* tokens, unsigned char position);

    uint8_t dataSrc;
    uint8_t force;
};

#endif
