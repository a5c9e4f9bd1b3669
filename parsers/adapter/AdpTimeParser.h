#ifndef NORVCLI_PARSERS_ADAPTER_ADPTIMEPARSER_H
#define NORVCLI_PARSERS_ADAPTER_ADPTIMEPARSER_H

// -AdpGetTime -aN
// -AdpSetTime yyyymmdd hh mm ss -aN (the date may also follow the time)

#include "frontend/ParsedObjectsAdapter.h"
#include "frontend/Parser.h"

class AdpTimeParser : public Parser {
public:
    explicit AdpTimeParser(uint16_t commandCode);
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short commandCode) { return new AdpTimeParser(commandCode); }
    static ArrayList<unsigned short>* commandIds();

private:
    int onCommandWord(TokenList* tokens, unsigned char position);
    // The date or the time starting at POSITION; the position after it, or -1.
    int takeDateOrTime(TokenList* tokens, unsigned int position);

    uint16_t commandMet;
    AdpDateTime dateTime; // year 0xFFFF: no date yet; hour 0xFF: no time yet
};

#endif
