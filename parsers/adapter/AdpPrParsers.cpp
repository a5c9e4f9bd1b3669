// -AdpPR and -AdpCcSched.
#include "AdpPrParsers.h"

#include "DateRule.h"
#include "frontend/ParsedObjectsAdapter.h"
#include "frontend/ParserUtil.h"
#include "frontend/TokenCodes.h"
#include "core/CtMessage.h"
#include "core/MessageCatalog.h"
#include "parsers/TokenSteps.h"
#include "os/OsSeam.h"

#include <string.h>

namespace {

// The patrol-read operations: each is its option's own token code.
const uint16_t kPrOperations[] = {
    TOKEN_DISABLE,    TOKEN_PRENABLEAUTO,     TOKEN_PRENABLEMANUAL, TOKEN_START,         TOKEN_STOP,
    TOKEN_SUSPEND,    TOKEN_RESUME,           TOKEN_PRINFO,         TOKEN_PR_SSD_ENABLE, TOKEN_PR_SSD_DISABLE,
    TOKEN_PRSETDELAY, TOKEN_MAXCONCURRENT_PD, TOKEN_START_TIME,
};
// Stored as the -AdpPR value when the operation carries no number.
const uint16_t kPrNoValue = 255;
const int32_t kPrMaxValue = 65535;
// Hours of delay: 1193046 hours is the most whose seconds still fit 32 bits.
const int32_t kCcDelayLimit = 1193047;
const uint32_t kFirstStartYear = 2000;
const int32_t kLastStartHour = 23;

// Linear scan of kPrOperations; true for exactly the codes listed there.
bool isPrOperation(uint16_t code) {
    for (uint16_t op : kPrOperations)
        if (op == code)
            return true;
    return false;
}

// The number token at POSITION, consumed; false when there is none.
bool takeAnyNumber(TokenList* tokens, unsigned int position, int32_t* value) {
    // Any token with a number part qualifies, whatever its code; the token is consumed only when
    // it does.
    Token* token = ParserUtil::tokenAt(tokens, position);
    if (!token || !token->number())
        return false;
    token->setConsumed(1);
    *value = token->number()->getValue();
    return true;
}

} // namespace

// Reads three tokens from POSITION: the option word, a yyyymmdd number split into parts by
// takeTypedDate, and an hour; any missing or refused token returns -1 before OUT is touched.
int takeStartTimeOption(TokenList* tokens, unsigned char position, struct tm* out) {
    if (takeAnyToken(tokens, position) != 0)
        return -1;
    int32_t date = 0, hour = 0;
    TypedDate parts;
    if (!takeAnyNumber(tokens, position + 1u, &date) || takeTypedDate(date, &parts) != 0)
        return -1;
    // An early year prints its own message naming the typed date and the first year allowed.
    if (parts.year < kFirstStartYear) {
        CtMessage::print(MSG_START_YEAR_TOO_EARLY, static_cast<int>(date), static_cast<int>(kFirstStartYear));
        return -1;
    }
    if (!takeAnyNumber(tokens, position + 2u, &hour))
        return -1;
    // The unsigned cast also refuses negative hours: -1 becomes 4294967295, which exceeds 23.
    if (static_cast<uint32_t>(hour) > kLastStartHour)
        return ParserUtil::refuseValue(hour, 0, kLastStartHour);
    struct tm start;
    memset(&start, 0, sizeof start);
    // struct tm counts years from 1900 and months from 0, so year Y and month 3 become Y - 1900
    // and 2.
    start.tm_year = static_cast<int>(parts.year) - 1900;
    start.tm_mon = static_cast<int>(parts.month) - 1;
    start.tm_mday = static_cast<int>(parts.day);
    start.tm_hour = hour;
    // The daylight-saving flag is taken from the current local time; if the clock or localtime_r
    // fails, it stays 0 from the memset.
    const time_t now = osSeam().timeOfDay();
    struct tm local;
    if (now != static_cast<time_t>(-1) && localtime_r(&now, &local))
        start.tm_isdst = local.tm_isdst;
    *out = start;
    return 0;
}

AdpPrParser::AdpPrParser(uint16_t commandCode) : Parser(commandCode), operation(0), value(kPrNoValue) {
    // Zeroing startTime here is what leaves tm_year at 0 for a line without a start time.
    memset(&startTime, 0, sizeof startTime);
    syntaxTemplate = new TokenList(0);
    addHandler(TOKEN_ADPPR, makeParserHandlerFunctor(*this, &AdpPrParser::onCommandWord));
}

int AdpPrParser::onCommandWord(TokenList* tokens, unsigned char position) {
    if (takeAnyToken(tokens, position) != 0)
        return -1;
    // The operation must be the token right after the command word; anything else there fails the
    // parse.
    Token* option = ParserUtil::tokenAt(tokens, position + 1u);
    if (!option || !isPrOperation(option->getId()))
        return -1;
    option->setConsumed(1);
    operation = option->getId();
    // Only these two operations read a number, from the token after the option; the others keep
    // value at 255.
    if (operation == TOKEN_PRSETDELAY || operation == TOKEN_MAXCONCURRENT_PD) {
        int32_t number = 0;
        if (!takeAnyNumber(tokens, position + 2u, &number))
            return -1;
        if (number > kPrMaxValue) {
            CtMessage::print(MSG_TEXT, "Invalid value provided! Valid values are 0 ~ 65535.\n");
            return -1;
        }
        value = static_cast<uint16_t>(number);
    } else if (operation == TOKEN_START_TIME) {
        // The start-time reader is handed the option's own position, so it takes the date and hour
        // from the two tokens after it.
        return takeStartTimeOption(tokens, position + 1u, &startTime);
    }
    return 0;
}

ParsedObjectList* AdpPrParser::parse(TokenList* tokens) {
    if (!checkSyntaxTemplate(syntaxTemplate, tokens) || dispatchTokens(tokens) != 0)
        return 0;
    const uint16_t code = getCommandCode();
    return buildPerAdapter([&](unsigned char adapter) -> ParsedObject* {
        // Each object is given the address of this parser's startTime.
        return new AdpPrParsedObject(code, operation, value, &startTime, adapter);
    });
}

ArrayList<unsigned short>* AdpPrParser::commandIds() { return newCodeList({TOKEN_ADPPR}); }

AdpCCSchedParser::AdpCCSchedParser(uint16_t commandCode)
    : LdObjectsParser(commandCode), subCommand(SubNone), mode(ModeNone), delay(-1) {
    memset(&startTime, 0, sizeof startTime);
    syntaxTemplate = new TokenList(0);
    addHandler(TOKEN_CC_SCHEDULING, makeParserHandlerFunctor(*this, &AdpCCSchedParser::onCommandWord));
    addHandler(TOKEN_MODESEQ, makeParserHandlerFunctor(*this, &AdpCCSchedParser::onMode));
    addHandler(TOKEN_MODECONC, makeParserHandlerFunctor(*this, &AdpCCSchedParser::onMode));
    addHandler(TOKEN_START_TIME, makeParserHandlerFunctor(*this, &AdpCCSchedParser::onStartTime));
    addHandler(TOKEN_PRSETDELAY, makeParserHandlerFunctor(*this, &AdpCCSchedParser::onDelay));
    addHandler(TOKEN_EXCLUDE_LD, makeParserHandlerFunctor(*this, &AdpCCSchedParser::onExcludeLd));
}

int AdpCCSchedParser::onCommandWord(TokenList* tokens, unsigned char position) {
    if (takeAnyToken(tokens, position) != 0)
        return -1;
    Token* next = ParserUtil::tokenAt(tokens, position + 1u);
    if (!next)
        return -1;
    // Info and Disable are recognized here only when they follow the command word directly; any
    // other token there is left alone and 0 is returned.
    if (next->getId() == TOKEN_PRINFO) {
        subCommand = SubInfo;
        next->setConsumed(1);
    } else if (next->getId() == TOKEN_DISABLE) {
        subCommand = SubSetMode;
        mode = ModeDisabled;
        next->setConsumed(1);
    }
    return 0;
}

int AdpCCSchedParser::onMode(TokenList* tokens, unsigned char position) {
    Token* option = ParserUtil::tokenAt(tokens, position);
    if (!option)
        return -1;
    option->setConsumed(1);
    subCommand = SubSetMode;
    // Any mode keyword makes the sub-command SubSetMode, even over an info, start time or delay
    // seen before it.
    mode = option->getId() == TOKEN_MODESEQ ? ModeSequential : ModeConcurrent;
    return 0;
}

int AdpCCSchedParser::onStartTime(TokenList* tokens, unsigned char position) {
    // Start time and delay set the sub-command only when nothing else has, so whichever of them is
    // handled first decides it unless a mode follows.
    if (subCommand == SubNone)
        subCommand = SubSetStartTime;
    return takeStartTimeOption(tokens, position, &startTime);
}

int AdpCCSchedParser::onDelay(TokenList* tokens, unsigned char position) {
    if (takeAnyToken(tokens, position) != 0)
        return -1;
    if (subCommand == SubNone)
        subCommand = SubSetDelay;
    int32_t hours = 0;
    if (!takeAnyNumber(tokens, position + 1u, &hours))
        return -1;
    delay = hours;
    // A value at the limit is refused too: 1193047 fails and 1193046 passes.
    if (hours >= kCcDelayLimit) {
        CtMessage::print(MSG_TEXT, "Invalid Delay Value \n");
        return -1;
    }
    return 0;
}

// The -L list after -ExcludeLD is taken by the logical-drive selection of the base.
int AdpCCSchedParser::onExcludeLd(TokenList* tokens, unsigned char position) { return takeAnyToken(tokens, position); }

ParsedObjectList* AdpCCSchedParser::parse(TokenList* tokens) {
    if (!checkSyntaxTemplate(syntaxTemplate, tokens) || dispatchTokens(tokens) != 0)
        return 0;
    const uint16_t code = getCommandCode();
    // The logical drives selected by the base through -L serve as the excluded set for every
    // adapter's object.
    const ArrayList<unsigned char>* excluded = &getLogicalDrives();
    return buildPerAdapter([&](unsigned char adapter) -> ParsedObject* {
        return new AdpCCSchedParsedObject(code, subCommand, mode, delay, &startTime, excluded, adapter);
    });
}

ArrayList<unsigned short>* AdpCCSchedParser::commandIds() { return newCodeList({TOKEN_CC_SCHEDULING}); }
