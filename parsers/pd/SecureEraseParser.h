#ifndef NORVCLI_PARSERS_PD_SECUREERASEPARSER_H
#define NORVCLI_PARSERS_PD_SECUREERASEPARSER_H

// -SecureErase: START with its erase type, up to two 8-bit erase patterns and -DeleteVd, or
// STOP, SHOWPROG or PROGDSPLY; on the drives of -PhysDrv or the logical drives of -L.

#include "Parser.h"
#include "ParserUtil.h"

class SecureEraseParser : public LdObjectsParser {
public:
    explicit SecureEraseParser(uint16_t code);
    ~SecureEraseParser() override;
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short code) { return new SecureEraseParser(code); }
    static ArrayList<unsigned short>* commandIds();

    // An erase pattern as typed: eight binary digits, the first the most significant. 0 with
    // VALUE set; otherwise the "Invalid pattern" text is printed and -1 returned. An all-zero
    // pattern is refused too: the firmware request would put a pattern of its own in its place.
    static int parsePattern(const char* text, uint8_t* value);

private:
    int onCommandWord(TokenList* tokens, unsigned char position);
    int onOperation(TokenList* tokens, unsigned char position);
    int onDeleteVd(TokenList* tokens, unsigned char position);
    int onErasePattern(TokenList* tokens, unsigned char position);
    int onDriveList(TokenList* tokens, unsigned char position);
    int onPhysDrv(TokenList* tokens, unsigned char position);

    uint8_t deleteVd;
    EnclSlotList* drives;
    uint16_t operation;
    uint8_t pattern1;
    uint8_t pattern2;
    uint16_t eraseType;
};

#endif
