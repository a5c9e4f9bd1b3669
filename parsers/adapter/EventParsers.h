#ifndef NORVCLI_PARSERS_ADAPTER_EVENTPARSERS_H
#define NORVCLI_PARSERS_ADAPTER_EVENTPARSERS_H

// Parsers of the event-log command, the advanced event capture command and the performance
// monitor command. Numbers are taken only when they fit their field: a typed value is never cut
// into another valid one.

#include "frontend/Parser.h"
#include "frontend/ParserUtil.h"

// -AdpEventLog: one of eight sub-commands, the class filters, -f and the -L list.
class AdpEventLogParser : public LdObjectsParser {
public:
    explicit AdpEventLogParser(uint16_t commandCode);
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short commandCode) { return new AdpEventLogParser(commandCode); }
    static ArrayList<unsigned short>* commandIds();

private:
    int onEventLogOption(TokenList* tokens, unsigned char position);
    int onFileOption(TokenList* tokens, unsigned char position);

    string fileName;
    uint8_t subCommand;
    uint8_t classFilter;
    uint16_t latestCount;
};

// -AdpAEC: start, stop, disable, capture mode, get, show, filter and clear.
class AdAECParser : public Parser {
public:
    explicit AdAECParser(uint16_t commandCode);
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short commandCode) { return new AdAECParser(commandCode); }
    static ArrayList<unsigned short>* commandIds();

private:
    int onCommandWord(TokenList* tokens, unsigned char position);
    int onSubCommand(TokenList* tokens, unsigned char position);

    uint8_t subCommand;
    int32_t numEvents;
    uint8_t captureMode;
    int32_t filterMask;
    uint8_t group;
    uint8_t fileGiven;
};

// -Perfmon: start (with an interval), stop, or get the results into a file.
class PerfMonParser : public Parser {
public:
    explicit PerfMonParser(uint16_t commandCode);
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short commandCode) { return new PerfMonParser(commandCode); }
    static ArrayList<unsigned short>* commandIds();

private:
    int onOption(TokenList* tokens, unsigned char position);

    uint8_t subCommand;
    uint8_t optionKind;
    uint16_t interval;
};

#endif
