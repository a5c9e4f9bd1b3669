#ifndef NORVCLI_PARSERS_ADAPTER_ADPFLASHPARSER_H
#define NORVCLI_PARSERS_ADAPTER_ADPFLASHPARSER_H

// -AdpFwFlash -f filename [-ResetNow] [-NoSigChk] [-NoVerChk] [-FWTYPE n] -aN
//
// The image file name is the parser's own (the shared -f name of ParserUtil is not touched),
// and the three flags are taken wherever they stand after the command word.

#include "frontend/Parser.h"

class AdpFlashParser : public Parser {
public:
    explicit AdpFlashParser(uint16_t commandCode);
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short commandCode) { return new AdpFlashParser(commandCode); }
    static ArrayList<unsigned short>* commandIds();

private:
    int onCommandWord(TokenList* tokens, unsigned char position);
    int onFileOption(TokenList* tokens, unsigned char position);
    int onFwType(TokenList* tokens, unsigned char position);

    string fileName;
    uint8_t fwType; // 0: none given
    uint8_t resetNow;
    uint8_t noSigChk;
    uint8_t noVerChk;
};

#endif
