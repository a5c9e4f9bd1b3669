#ifndef NORVCLI_PARSERS_LD_CFGADDPARSERS_H
#define NORVCLI_PARSERS_LD_CFGADDPARSERS_H

// -CfgLdAdd and -CfgEachDskRaid0 (one array of named drives, or each unconfigured drive alone)
// and -CfgSpanAdd (one spanned logical drive over two or more -ArrayN lists). Both build one
// CfgAddParsedObject per selected adapter, which the creation processors read.

#include "CfgParser.h"

// What the two share beyond the creation options: -Force, -EnblPI and the parsed objects.
class CfgAddFamilyParser : public CfgParser {
public:
    explicit CfgAddFamilyParser(uint16_t code);

protected:
    // One object per selected adapter under the parser's command code; null when the line's
    // tokens fail their handlers.
    ParsedObjectList* dispatchAndBuild(TokenList* tokens);

    uint8_t force;
    uint8_t piEnabled;

private:
    int onSettingWord(TokenList* tokens, unsigned char position);

    const SettingWord settingWords[2];
};

class CfgAddParser : public CfgAddFamilyParser {
public:
    explicit CfgAddParser(uint16_t code);
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short code) { return new CfgAddParser(code); }
    static ArrayList<unsigned short>* commandIds();

private:
    int onHotSpare(TokenList* tokens, unsigned char position);
};

class CfgSpanAddParser : public CfgAddFamilyParser {
public:
    explicit CfgSpanAddParser(uint16_t code);
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short code) { return new CfgSpanAddParser(code); }
    static ArrayList<unsigned short>* commandIds();

private:
    int onArray(TokenList* tokens, unsigned char position);
};

#endif
