#ifndef NORVCLI_PARSERS_PD_VMOHCMDPARSER_H
#define NORVCLI_PARSERS_PD_VMOHCMDPARSER_H

// KQ, the host-caching command: exactly one sub-command per line, turned into one
// VmohCmdParsedObject that always names adapter 0 (the command reaches its controllers through
// the closed storage library, not by adapter number).

#include "core/CppStr.h"
#include "frontend/Parser.h"

// Base of the host-caching parsers; adds nothing to Parser.
class VmohParser : public Parser {
public:
    explicit VmohParser(uint16_t commandCode) : Parser(commandCode) {}
    ~VmohParser() override {}
    ParsedObjectList* parse(TokenList* tokens) override = 0;
};

class VmohCmdParser : public VmohParser {
public:
    explicit VmohCmdParser(uint16_t commandCode);
    ~VmohCmdParser() override;
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short commandCode) { return new VmohCmdParser(commandCode); }
    static ArrayList<unsigned short>* commandIds();

private:
    int onCommandWord(TokenList* tokens, unsigned char position);
    int onSubCommand(TokenList* tokens, unsigned char position);
    int onIndex(TokenList* tokens, unsigned char position);
    int onAllIndices(TokenList* tokens, unsigned char position);
    // Appends the non-empty pieces of TEXT between ':' to the name list.
    void addNames(const string& text);

    uint8_t group;
    uint8_t subCommand;
    uint8_t deviceIndex;
    ArrayList<string*> nameList;
    uint8_t configured;
    uint8_t force;
    uint8_t allDevices;
    uint8_t solvantorInfo;
};

#endif
