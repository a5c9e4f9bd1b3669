#ifndef NORVCLI_PARSERS_LD_LDPROPPARSER_H
#define NORVCLI_PARSERS_LD_LDPROPPARSER_H

// -LDGetProp and -LDSetProp: the property keyword right after the command word, -Name with its
// word, -DsblPI, -Immediate and the logical drives; one parsed object per selected adapter.

#include "Parser.h"

#include <string>

class LdPropParser : public LdObjectsParser {
public:
    explicit LdPropParser(uint16_t code);
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short code) { return new LdPropParser(code); }
    static ArrayList<unsigned short>* commandIds();

private:
    int onCommandWord(TokenList* tokens, unsigned char position);
    int onName(TokenList* tokens, unsigned char position);
    int onDisablePi(TokenList* tokens, unsigned char position);
    int onImmediate(TokenList* tokens, unsigned char position);

    uint16_t property;
    uint8_t immediate;
    string name;
};

#endif
