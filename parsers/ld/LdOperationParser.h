#ifndef NORVCLI_PARSERS_LD_LDOPERATIONPARSER_H
#define NORVCLI_PARSERS_LD_LDOPERATIONPARSER_H

// -LDCC, -LDInit and -LDBI: the operation keyword (found anywhere on the line), -full, -force and
// the logical drives; one parsed object per selected adapter.

#include "Parser.h"

class LdOperationParser : public LdObjectsParser {
public:
    explicit LdOperationParser(uint16_t code);
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short code) { return new LdOperationParser(code); }
    static ArrayList<unsigned short>* commandIds();

private:
    int onCommandWord(TokenList* tokens, unsigned char position);
    int onFull(TokenList* tokens, unsigned char position);
    int onForce(TokenList* tokens, unsigned char position);

    uint16_t operation;
    uint8_t full;
    uint8_t force;
};

#endif
