#ifndef NORVCLI_PARSERS_ADAPTER_ADPSETTINGSPARSERS_H
#define NORVCLI_PARSERS_ADAPTER_ADPSETTINGSPARSERS_H

// The two commands that take a KEY=VALUE settings file: -AdpSettings -Read|-Write -f FILE -aN
// programs the controller's default settings from it, -AdpSetVerify -f FILE -aN compares the
// controller's manufacturing records with it. Neither parser opens the file.

#include "frontend/Parser.h"

class AdpSettingsParser : public Parser {
public:
    explicit AdpSettingsParser(uint16_t commandCode);
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short commandCode) { return new AdpSettingsParser(commandCode); }
    static ArrayList<unsigned short>* commandIds();

private:
    int onReadWrite(TokenList* tokens, unsigned char position);
    uint8_t write; // 0 -Read, 1 -Write
};

class AdpVerifyParser : public Parser {
public:
    explicit AdpVerifyParser(uint16_t commandCode);
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short commandCode) { return new AdpVerifyParser(commandCode); }
    static ArrayList<unsigned short>* commandIds();
};

#endif
