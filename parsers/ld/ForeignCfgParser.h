#ifndef NORVCLI_PARSERS_LD_FOREIGNCFGPARSER_H
#define NORVCLI_PARSERS_LD_FOREIGNCFGPARSER_H

// -CfgForeign: the operation (SCAN, DSPLY, PREVIEW, IMPORT, CLEAR), the optional index of one
// foreign configuration (255: every one) and the optional key given with -SecurityKey or
// -Passphrase, which is kept as typed and never printed.

#include "Parser.h"

class ForeignCfgParser : public Parser {
public:
    explicit ForeignCfgParser(uint16_t code);
    ~ForeignCfgParser() override;
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short code) { return new ForeignCfgParser(code); }
    static ArrayList<unsigned short>* commandIds();

private:
    int onOperation(TokenList* tokens, unsigned char position);
    int onKey(TokenList* tokens, unsigned char position);

    uint16_t operation;
    uint8_t index;
    bool indexGiven;
    string key;
    uint8_t keyKind;
    uint8_t keyWithoutText;
};

#endif
