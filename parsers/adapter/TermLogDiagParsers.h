/*
 * Declares the parsers of the terminal-log command, whose option word picks a sub-command code,
 * and of the diagnostic command, whose optional number sets a duration in seconds.
 */
#ifndef NORVCLI_PARSERS_ADAPTER_TERMLOGDIAGPARSERS_H
#define NORVCLI_PARSERS_ADAPTER_TERMLOGDIAGPARSERS_H

// -FwTermLog -BBUoff|BBUoffTemp|BBUon|BBUGet|Dsply|Clear -aN
// -AdpDiag [val] -aN

#include "frontend/Parser.h"

class AdpTTYLogParser : public Parser {
public:
    explicit AdpTTYLogParser(uint16_t commandCode);
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short commandCode) { return new AdpTTYLogParser(commandCode); }
    static ArrayList<unsigned short>* commandIds();

private:
    // Stores the sub-command of whichever table word is at the position, and each call overwrites
    // the last; onDsply also hands the display word here.
    int onOption(TokenList* tokens, unsigned char position);
    int onDsply(TokenList* tokens, unsigned char position);

    uint8_t subCommand; // kNoSubCommand until an option is met
};

class AdpDiagParser : public Parser {
public:
    explicit AdpDiagParser(uint16_t commandCode);
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short commandCode) { return new AdpDiagParser(commandCode); }
    static ArrayList<unsigned short>* commandIds();

private:
    int onCommandWord(TokenList* tokens, unsigned char position);

    int32_t duration; // seconds; the processor sets the limit
};

#endif
