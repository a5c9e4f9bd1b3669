#ifndef NORVCLI_PARSERS_ADAPTER_APPVERSIONPARSER_H
#define NORVCLI_PARSERS_ADAPTER_APPVERSIONPARSER_H

// V, HELP, H and ?: the version banner and the help topics. At most one word follows the command
// word: a help topic, or the start of an adapter selection.

#include "frontend/Parser.h"

class AppVersionParser : public Parser {
public:
    explicit AppVersionParser(uint16_t commandCode);
    // Always one list: one object per selected adapter for V, exactly one (adapter 0) for help.
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short commandCode) { return new AppVersionParser(commandCode); }
    static ArrayList<unsigned short>* commandIds();

private:
    int onCommandWord(TokenList* tokens, unsigned char position);
    string topic;
};

#endif
