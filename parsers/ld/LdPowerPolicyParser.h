#ifndef NORVCLI_PARSERS_LD_LDPOWERPOLICYPARSER_H
#define NORVCLI_PARSERS_LD_LDPOWERPOLICYPARSER_H

// -LDSetPowerPolicy: one policy keyword and the logical drives; one parsed object per adapter.

#include "Parser.h"

class LdPowerPolicyParser : public LdObjectsParser {
public:
    explicit LdPowerPolicyParser(uint16_t code);
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short code) { return new LdPowerPolicyParser(code); }
    static ArrayList<unsigned short>* commandIds();

private:
    int onPolicy(TokenList* tokens, unsigned char position);

    uint16_t policy;
};

#endif
