#ifndef NORVCLI_PARSERS_LD_SELECTORPARSERS_H
#define NORVCLI_PARSERS_LD_SELECTORPARSERS_H

// The parsers of the logical-drive and configuration commands whose lines carry nothing but the
// command word, the adapter selection, for some the logical-drive selection, and at most a force
// flag or a file name. Each builds one parsed object per selected adapter.

#include "Parser.h"

// The optional force flag of a parser: 0 until its -Force option is handled.
class ForceFlag {
protected:
    ForceFlag() : force(0) {}
    int takeForce(TokenList* tokens, unsigned char position);
    uint8_t force;
};

class LdInfoParser : public LdObjectsParser, private ForceFlag {
public:
    explicit LdInfoParser(uint16_t code);
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short code) { return new LdInfoParser(code); }
    static ArrayList<unsigned short>* commandIds();

private:
    int onForce(TokenList* tokens, unsigned char position) { return takeForce(tokens, position); }
};

class LdDelParser : public LdObjectsParser, private ForceFlag {
public:
    explicit LdDelParser(uint16_t code);
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short code) { return new LdDelParser(code); }
    static ArrayList<unsigned short>* commandIds();

private:
    int onForce(TokenList* tokens, unsigned char position) { return takeForce(tokens, position); }
};

class CfgClrParser : public Parser, private ForceFlag {
public:
    explicit CfgClrParser(uint16_t code);
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short code) { return new CfgClrParser(code); }
    static ArrayList<unsigned short>* commandIds();

private:
    int onForce(TokenList* tokens, unsigned char position) { return takeForce(tokens, position); }
};

class CfgDsplyParser : public Parser {
public:
    explicit CfgDsplyParser(uint16_t code);
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short code) { return new CfgDsplyParser(code); }
    static ArrayList<unsigned short>* commandIds();

private:
    int onCommandWord(TokenList* tokens, unsigned char position);
};

class CfgSaveRestoreParser : public Parser {
public:
    explicit CfgSaveRestoreParser(uint16_t code);
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short code) { return new CfgSaveRestoreParser(code); }
    static ArrayList<unsigned short>* commandIds();

private:
    int onCommandWord(TokenList* tokens, unsigned char position);
    int onFileName(TokenList* tokens, unsigned char position);

    string fileName;
};

// The commands with nothing but the adapter selection: one parsed object of class PO per adapter,
// stamped with the one code the class serves.
template <class PO, uint16_t CODE>
class AdapterOnlyParser : public Parser {
public:
    explicit AdapterOnlyParser(uint16_t code) : Parser(code) {}
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short code) { return new AdapterOnlyParser(code); }
    static ArrayList<unsigned short>* commandIds();
};

// The logical-drive commands with nothing beyond the selections; an empty -L list is refused.
template <class PO, uint16_t CODE>
class LdSelectionParser : public LdObjectsParser {
public:
    explicit LdSelectionParser(uint16_t code) : LdObjectsParser(code) {}
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short code) { return new LdSelectionParser(code); }
    static ArrayList<unsigned short>* commandIds();
};

class FreeSpaceInfoParsedObject;
class LdPdInfoParsedObject;
class LdBBMClearParsedObject;
class LdBbtEntriesParsedObject;
class LdMakeSecureParsedObject;
class LdExpansionInfoParsedObject;

typedef AdapterOnlyParser<FreeSpaceInfoParsedObject, TOKEN_ADPFREESPACEINFO> FreeSpaceInfoParser;
typedef AdapterOnlyParser<LdPdInfoParsedObject, TOKEN_LDPDINFO> LdPdInfoParser;
typedef LdSelectionParser<LdBBMClearParsedObject, TOKEN_LDBBMCLR> LdBBMClearParser;
typedef LdSelectionParser<LdBbtEntriesParsedObject, TOKEN_LDGETBBTENTRIES> LdBbtEntriesParser;
typedef LdSelectionParser<LdMakeSecureParsedObject, TOKEN_LDMAKESECURE> LdMakeSecureParser;
typedef LdSelectionParser<LdExpansionInfoParsedObject, TOKEN_GETLDEXPANSIONINFO> LdExpansionInfoParser;

#endif
