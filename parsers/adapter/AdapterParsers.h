#ifndef NORVCLI_PARSERS_ADAPTER_ADAPTERPARSERS_H
#define NORVCLI_PARSERS_ADAPTER_ADAPTERPARSERS_H

// The parsers of the controller-level commands without options of their own (the command word
// and the adapter selection only), and of -adpCount, -ShowSummary and -Version.
//
// Every other adapter parser has the same shape: a Parser with its own option handlers entered
// by the constructor, create and commandIds for its registration, and a parse that dispatches
// the tokens and then builds one parsed object per selected adapter.

#include "frontend/Parser.h"
#include "frontend/TokenCodes.h"

// A command whose parsed object carries the command code and the adapter number alone; CODES
// are the command words the class serves. The base handles the command word and -a / -aALL.
template <class Po, uint16_t... Codes>
class PlainAdapterParser : public Parser {
public:
    explicit PlainAdapterParser(uint16_t commandCode) : Parser(commandCode) { syntaxTemplate = new TokenList(0); }
    ParsedObjectList* parse(TokenList* tokens) override {
        if (!checkSyntaxTemplate(syntaxTemplate, tokens) || dispatchTokens(tokens) != 0)
            return 0;
        const uint16_t code = getCommandCode();
        return buildPerAdapter([code](unsigned char adapter) -> ParsedObject* { return new Po(code, adapter); });
    }
    static Parser* create(unsigned short commandCode) { return new PlainAdapterParser(commandCode); }
    static ArrayList<unsigned short>* commandIds() {
        const uint16_t codes[] = {Codes...};
        ArrayList<unsigned short>* list = new ArrayList<unsigned short>(sizeof codes / sizeof codes[0]);
        for (uint16_t code : codes)
            if (list)
                list->add(code);
        return list;
    }
};

class AdpShutDownParsedObject;
class AdpRestartParsedObject;
class AdpFacDefSetPo;
class AdpAllInOneLogParsedObject;
class AdpGetPciInfoParsedObject;
class AdpDowngradeParsedObject;
class AdpAllInfoParsedObject;
class AdpCacheFlushParsedObject;
class ObjNumberParsedObject;
class EncInfoParsedObject;

typedef PlainAdapterParser<AdpShutDownParsedObject, TOKEN_ADPSHUTDOWN> AdpShutDownParser;
typedef PlainAdapterParser<AdpRestartParsedObject, TOKEN_ADPRESTART> AdpRestartParser;
typedef PlainAdapterParser<AdpFacDefSetPo, TOKEN_ADPFACDEFSET> AdpFacDefSetParser;
typedef PlainAdapterParser<AdpAllInOneLogParsedObject, TOKEN_ADPALILOG> AdpAllInOneLogParser;
typedef PlainAdapterParser<AdpGetPciInfoParsedObject, TOKEN_ADPGETPCIINFO> AdpGetPciInfoParser;
typedef PlainAdapterParser<AdpDowngradeParsedObject, TOKEN_ADPDOWNGRADE> AdpDowngradeParser;
typedef PlainAdapterParser<AdpAllInfoParsedObject, TOKEN_ADPALLINFO> AdpAllInfoParser;
typedef PlainAdapterParser<AdpCacheFlushParsedObject, TOKEN_ADPCACHEFLUSH> AdpCacheFlushParser;
typedef PlainAdapterParser<ObjNumberParsedObject, TOKEN_LDNUMBER, TOKEN_PDNUMBER> ObjNumberParser;
typedef PlainAdapterParser<EncInfoParsedObject, TOKEN_ENCINFO, TOKEN_ENCSTATUS> EncInfoParser;

// -adpCount names no adapter: one parsed object for no adapter in particular.
class AdpCountParser : public Parser {
public:
    explicit AdpCountParser(uint16_t commandCode) : Parser(commandCode) { syntaxTemplate = new TokenList(0); }
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short commandCode) { return new AdpCountParser(commandCode); }
    static ArrayList<unsigned short>* commandIds();
};

// -ShowSummary [-f filename] -aN
class ShowSummaryParser : public LdObjectsParser {
public:
    explicit ShowSummaryParser(uint16_t commandCode);
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short commandCode) { return new ShowSummaryParser(commandCode); }
    static ArrayList<unsigned short>* commandIds();

private:
    int onCommandWord(TokenList* tokens, unsigned char position);
    uint8_t fileGiven;
};

// -Version [-Cli|-Ctrl|-Driver|-Pd|-uEfi] -aN
class CliVersionParser : public Parser {
public:
    explicit CliVersionParser(uint16_t commandCode);
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short commandCode) { return new CliVersionParser(commandCode); }
    static ArrayList<unsigned short>* commandIds();

private:
    int onComponent(TokenList* tokens, unsigned char position);
    uint8_t component; // 0 when no component option was given
};

#endif
