#ifndef NORVCLI_PARSERS_ADAPTER_ADPCOUNTPARSER_H
#define NORVCLI_PARSERS_ADAPTER_ADPCOUNTPARSER_H

// -AdpCount: no options and no adapter; the dispatcher answers it with the controller count.

#include "frontend/Parser.h"

class AdpCountParser : public Parser {
public:
    explicit AdpCountParser(uint16_t commandCode) : Parser(commandCode) {}
    ParsedObjectList* parse(TokenList* tokens) override;

    static Parser* create(unsigned short code);
    static ArrayList<unsigned short>* commandIds();
};

#endif
