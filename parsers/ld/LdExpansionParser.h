#ifndef NORVCLI_PARSERS_LD_LDEXPANSIONPARSER_H
#define NORVCLI_PARSERS_LD_LDEXPANSIONPARSER_H

// -LdExpansion: -pN and the optional -dontExpandArray right after the command word, then the
// logical drives; one parsed object per adapter.

#include "Parser.h"

class LdExpansionParser : public LdObjectsParser {
public:
    explicit LdExpansionParser(uint16_t code);
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short code) { return new LdExpansionParser(code); }
    static ArrayList<unsigned short>* commandIds();

    // The percentage a typed number travels as: above 255 (or negative) it saturates at 255, so
    // that it still reaches the refusal of percentages above 100 instead of wrapping into range.
    static uint8_t carriedPercent(int32_t typed);

private:
    int onCommandWord(TokenList* tokens, unsigned char position);

    uint8_t percent;
    uint8_t dontExpandArray;
};

#endif
