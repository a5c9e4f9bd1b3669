#ifndef NORVCLI_PARSERS_ADAPTER_REPORTPARSERS_H
#define NORVCLI_PARSERS_ADAPTER_REPORTPARSERS_H

// Parsers of the controller-level reports that take nothing but the adapter selection (the
// object counts, the enclosure reports) and of the version report with its component word.

#include "frontend/Parser.h"

// LDGETNUM and PDGETNUM, ENCINFO and ENCSTATUS: the command code as typed and the adapter.
template <class Object, unsigned short First, unsigned short Second>
class PlainReportParser : public Parser {
public:
    explicit PlainReportParser(uint16_t commandCode) : Parser(commandCode) {}
    ParsedObjectList* parse(TokenList* tokens) override
    {
        if (dispatchTokens(tokens) != 0)
            return 0;
        uint16_t code = getCommandCode();
        return buildPerAdapter([&](uint8_t adapter) -> ParsedObject* { return new Object(code, adapter); });
    }
    static Parser* create(unsigned short code) { return new PlainReportParser(code); }
    static ArrayList<unsigned short>* commandIds() { return newCodeList({First, Second}); }
};

class CliVersionParser : public Parser {
public:
    explicit CliVersionParser(uint16_t commandCode);
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short code);
    static ArrayList<unsigned short>* commandIds();

private:
    int onComponent(TokenList* tokens, unsigned char position);

    uint8_t component;
};

#endif
