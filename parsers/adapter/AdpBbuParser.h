#ifndef NORVCLI_PARSERS_ADAPTER_ADPBBUPARSER_H
#define NORVCLI_PARSERS_ADAPTER_ADPBBUPARSER_H

// -AdpBbuCmd [sub-command] -aN: the battery command. One sub-command or none (the full report),
// its own -f, -Offset (hexadecimal), -NumBytes and the -ScheduleLearn options.

#include "frontend/Parser.h"
#include "frontend/ParsedObjectsAdapter.h"

#include <stdint.h>

class AdpBbuParser : public Parser {
public:
    explicit AdpBbuParser(uint16_t commandCode);
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short commandCode) { return new AdpBbuParser(commandCode); }
    static ArrayList<unsigned short>* commandIds();

private:
    int onSubCommand(TokenList* tokens, unsigned char position);
    int onScheduleLearnOption(TokenList* tokens, unsigned char position);
    int onOffset(TokenList* tokens, unsigned char position);
    int onNumBytes(TokenList* tokens, unsigned char position);
    int onFileOption(TokenList* tokens, unsigned char position);

    string fileName;
    uint8_t subCommand;
    uint8_t scheduleMode;
    uint8_t startTime[BBU_START_TIME_SIZE];
    uint8_t day;
    int32_t offset;
    int32_t numBytes;
};

#endif
