#ifndef NORVCLI_PARSERS_ADAPTER_ADPBBUPARSER_H
#define NORVCLI_PARSERS_ADAPTER_ADPBBUPARSER_H

// -AdpBbuCmd [sub-command] -aN: the battery command. One sub-command or none (the full report),
// its own -f, -Offset (hexadecimal), -NumBytes and the -ScheduleLearn options.

#include "frontend/Parser.h"
#include "frontend/ParsedObjectsAdapter.h"

#include <stdint.h>

// The sub-commands the battery command processor branches on.
enum BbuSubCommand : uint8_t {
    BBU_GET_STATUS = 1,
    BBU_GET_CAPACITY = 2,
    BBU_GET_DESIGN = 3,
    BBU_LEARN = 4,
    BBU_GET_PROPERTIES = 5,
    BBU_SET_PROPERTIES = 6,
    BBU_MFG_SLEEP = 7,
    BBU_MFG_SEAL = 8,
    BBU_GET_GG_EEP_DATA = 9,
    BBU_FULL_REPORT = 10,
    BBU_GET_MODES = 11,
    BBU_SCHEDULE_LEARN = 12,
};

// Learn-schedule modes of -ScheduleLearn.
enum BbuScheduleMode : uint8_t { BBU_SCHEDULE_DISABLE = 1, BBU_SCHEDULE_INFO = 2, BBU_SCHEDULE_START = 3 };

// Day names by day value (0 Sunday to 6 Saturday); the learn schedule prints them too.
extern const char* const kBbuDayNames[7];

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
