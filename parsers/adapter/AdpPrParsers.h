#ifndef NORVCLI_PARSERS_ADAPTER_ADPPRPARSERS_H
#define NORVCLI_PARSERS_ADAPTER_ADPPRPARSERS_H

// The parsers of the controller's own schedules: patrol read (-AdpPR, one operation and its
// value) and the automatic consistency checks (-AdpCcSched: mode, logical drives left out,
// next start time, delay). Start times are typed as a yyyymmdd date and an hour and kept as a
// broken-down local time; a tm_year of 0 means that none was given.

#include "frontend/Parser.h"

#include <time.h>

class AdpPrParser : public Parser {
public:
    explicit AdpPrParser(uint16_t commandCode);
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short commandCode) { return new AdpPrParser(commandCode); }
    static ArrayList<unsigned short>* commandIds();

private:
    int onCommandWord(TokenList* tokens, unsigned char position);

    uint16_t operation; // the token code of the option given
    uint16_t value;     // of -SetDelay and -maxConcurrentPD
    struct tm startTime;
};

class AdpCCSchedParser : public LdObjectsParser {
public:
    // Sub-commands and modes as the parsed object carries them.
    enum SubCommand : int32_t { SubInfo = 0, SubSetMode = 1, SubSetStartTime = 2, SubSetDelay = 3, SubNone = 4 };
    enum Mode : int32_t { ModeDisabled = 0, ModeSequential = 1, ModeConcurrent = 2, ModeNone = 3 };

    explicit AdpCCSchedParser(uint16_t commandCode);
    ParsedObjectList* parse(TokenList* tokens) override;
    static Parser* create(unsigned short commandCode) { return new AdpCCSchedParser(commandCode); }
    static ArrayList<unsigned short>* commandIds();

private:
    int onCommandWord(TokenList* tokens, unsigned char position);
    int onMode(TokenList* tokens, unsigned char position);
    int onStartTime(TokenList* tokens, unsigned char position);
    int onDelay(TokenList* tokens, unsigned char position);
    int onExcludeLd(TokenList* tokens, unsigned char position);

    int32_t subCommand;
    int32_t mode;
    int32_t delay; // hours, -1 when not given
    struct tm startTime;
};

// The start-time option at POSITION (-SetStartTime yyyymmdd hh): 0 with OUT filled (year, month,
// day, hour, the daylight-saving flag of the current local time, every other field 0), or -1
// for a date before 2000, an invalid date or an hour above 23. Prints nothing.
int takeStartTimeOption(TokenList* tokens, unsigned char position, struct tm* out);

#endif
