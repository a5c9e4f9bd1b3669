#ifndef NORVCLI_PARSERS_LD_CFGSSCDPARSER_H
#define NORVCLI_PARSERS_LD_CFGSSCDPARSER_H

// -CfgVeltaMoreAdd (the SSD caching logical drive on the drives after -Physdrv, with level, name,
// write policy and optionally -assign of logical drives) and -Veltamore (-assign or -remove of
// logical drives). One CfgSSCDAddParsedObject per selected adapter.

#include "Parser.h"
#include "ParserUtil.h"

#include <stdint.h>

class CfgSSCDParser : public Parser {
public:
    explicit CfgSSCDParser(uint16_t code);
    ~CfgSSCDParser() override;
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short code) { return new CfgSSCDParser(code); }
    static ArrayList<unsigned short>* commandIds();

private:
    int onCommand(TokenList* tokens, unsigned char position);
    int onDriveList(TokenList* tokens, unsigned char position);
    int onPhysDrv(TokenList* tokens, unsigned char position);
    int onEnablePi(TokenList* tokens, unsigned char position);
    int onName(TokenList* tokens, unsigned char position);
    int onRaidLevel(TokenList* tokens, unsigned char position);
    int onWritePolicy(TokenList* tokens, unsigned char position);
    int onOperation(TokenList* tokens, unsigned char position);

    EnclSlotList* drives; // owned until the parsed objects take it
    string name;
    uint8_t piEnabled;
    uint8_t raidLevel;
    uint8_t writePolicy;
    uint8_t operation;
    ArrayList<unsigned char> lds;
};

#endif
