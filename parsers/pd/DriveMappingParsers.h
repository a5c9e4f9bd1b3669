/*
 * Declares the parsers of two adapter-level drive commands. PhyErrorCtParser is the
 * PlainAdapterParser instance stamped TOKEN_PHYERRORCOUNTERS that makes PhyErrCtParsedObject, and
 * PdMappingParser reads the direct-mapping operation word before building its objects.
 */
#ifndef NORVCLI_PARSERS_PD_DRIVEMAPPINGPARSERS_H
#define NORVCLI_PARSERS_PD_DRIVEMAPPINGPARSERS_H

// -PhyErrorCounters -aN
// -DirectPdMapping -Enbl|-Dsbl|-Dsply -aN

#include "frontend/Parser.h"
#include "parsers/adapter/AdapterParsers.h"

class PhyErrCtParsedObject;

typedef PlainAdapterParser<PhyErrCtParsedObject, TOKEN_PHYERRORCOUNTERS> PhyErrorCtParser;

class PdMappingParser : public Parser {
public:
    explicit PdMappingParser(uint16_t commandCode);
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short commandCode) { return new PdMappingParser(commandCode); }
    static ArrayList<unsigned short>* commandIds();

private:
    int onCommandWord(TokenList* tokens, unsigned char position);
    int onOperation(TokenList* tokens, unsigned char position);

    uint16_t operation; // the token of -Enbl, -Dsbl or -Dsply
};

#endif
