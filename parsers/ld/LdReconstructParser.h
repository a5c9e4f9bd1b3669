#ifndef NORVCLI_PARSERS_LD_LDRECONSTRUCTPARSER_H
#define NORVCLI_PARSERS_LD_LDRECONSTRUCTPARSER_H

// -LDRecon: START with -R and the target level, optionally -Add or -Rmv with a drive list, or
// SHOWPROG / PROGDSPLY; one logical drive and one adapter. The drive list goes to every parsed
// object of the line, which share it.

#include "Parser.h"
#include "ParserUtil.h"

class LdReconstructParser : public LdObjectsParser {
public:
    explicit LdReconstructParser(uint16_t code);
    ~LdReconstructParser() override;
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short code) { return new LdReconstructParser(code); }
    static ArrayList<unsigned short>* commandIds();

private:
    int onOperation(TokenList* tokens, unsigned char position);
    int onRaidLevel(TokenList* tokens, unsigned char position);
    int onAddRemove(TokenList* tokens, unsigned char position);
    int onPhysDrv(TokenList* tokens, unsigned char position);
    int onDriveList(TokenList* tokens, unsigned char position);
    int onForce(TokenList* tokens, unsigned char position);

    EnclSlotList* drives; // handed to the parsed objects once they are made
    uint16_t operation;
    uint16_t addRemove;
    uint8_t raidLevel;
    uint8_t force;
};

#endif
