#ifndef NORVCLI_PARSERS_ADAPTER_ADPPROPERTYPARSER_H
#define NORVCLI_PARSERS_ADAPTER_ADPPROPERTYPARSER_H

// -AdpSetProp and -AdpGetProp: one controller property, named by its keyword. Most keywords are
// their own property id; the alarm, NCQ and automatic-enhanced-import keywords share an id and
// carry their meaning as the value. A set command's value is checked against the property's
// range here, so that no typed number reaches the controller cut into another one.

#include "frontend/Parser.h"

class AdpPropertyParser : public Parser {
public:
    explicit AdpPropertyParser(uint16_t commandCode);
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short commandCode) { return new AdpPropertyParser(commandCode); }
    static ArrayList<unsigned short>* commandIds();

    // Not given: the value -1, the other three 255.
    static const int32_t kNoValue = -1;
    static const uint8_t kNotGiven = 255;

private:
    int onPropertyCommand(TokenList* tokens, unsigned char position);
    int onPercent(TokenList* tokens, unsigned char position);
    int takeSetValue(TokenList* tokens, unsigned int position);
    int takeDisableSchedule(TokenList* tokens, unsigned int position);
    int takePerfModeOptions(TokenList* tokens, unsigned int position);

    uint16_t propertyId;
    int32_t value;
    uint8_t maxFlushLines;
    int32_t secondValue; // -NumIOsToOrder of PERFMODE, -time of DISABLELDPS
    uint8_t maxPdLatencyMs;
    uint8_t tuningGiven; // AdpPropertyPo::kOrderedIosGiven / kLatencyGiven
};

#endif
