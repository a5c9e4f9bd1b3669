/*
 * Parses -AdpGetTime and -AdpSetTime into one clock object per selected adapter. The constructor
 * marks the date and the time as absent with sentinel values. onCommandWord records which command
 * word was met. For the set command it calls takeDateOrTime twice, so the date and the time may
 * come in either order. Each call fills the half that its first number selects. The set command
 * succeeds only when both sentinels have been replaced.
 */
#include "AdpTimeParser.h"

#include "DateRule.h"
#include "frontend/ParserUtil.h"
#include "frontend/TokenCodes.h"

#include <string.h>

namespace {

// A typed year is at most 9999 and a typed hour at most 23, so neither sentinel can come from
// input.
const uint16_t kNoYear = 0xFFFF;
const uint8_t kNoHour = 0xFF;
// A number up to the last hour of the day starts a time; anything larger is a date.
const int32_t kLastHour = 23;
const int32_t kLastMinute = 59;

} // namespace

AdpTimeParser::AdpTimeParser(uint16_t commandCode) : Parser(commandCode), commandMet(commandCode) {
    syntaxTemplate = new TokenList(0);
    memset(&dateTime, 0, sizeof dateTime);
    dateTime.year = kNoYear;
    dateTime.hour = kNoHour;
    addHandler(TOKEN_SETTIME, makeParserHandlerFunctor(*this, &AdpTimeParser::onCommandWord));
    addHandler(TOKEN_GETTIME, makeParserHandlerFunctor(*this, &AdpTimeParser::onCommandWord));
}

ArrayList<unsigned short>* AdpTimeParser::commandIds() { return newCodeList({TOKEN_SETTIME, TOKEN_GETTIME}); }

int AdpTimeParser::onCommandWord(TokenList* tokens, unsigned char position) {
    Token* word = ParserUtil::tokenAt(tokens, position);
    if (!word || (word->getId() != TOKEN_SETTIME && word->getId() != TOKEN_GETTIME))
        return -1;
    commandMet = word->getId();
    word->setConsumed(1);
    if (commandMet == TOKEN_GETTIME)
        return 0;
    // With "hh mm ss yyyymmdd", the first call sees hh ≤ 23, takes the time and returns
    // position+4. The second call sees a number above 23 and takes the date.
    int next = takeDateOrTime(tokens, position + 1u);
    if (next < 0 || takeDateOrTime(tokens, static_cast<unsigned int>(next)) < 0)
        return -1;
    // Two dates or two times leave one sentinel in place, or fail earlier, so the command is
    // refused.
    return dateTime.year != kNoYear && dateTime.hour != kNoHour ? 0 : -1;
}

int AdpTimeParser::takeDateOrTime(TokenList* tokens, unsigned int position) {
    Token* first = ParserUtil::tokenAt(tokens, position);
    if (!first || !first->number())
        return -1;
    const int32_t value = first->number()->getValue();
    // A second date in place of the time is an hour out of range.
    if (value > kLastHour && dateTime.year == kNoYear) {
        TypedDate date;
        if (takeTypedDate(value, &date) != 0)
            return -1;
        first->setConsumed(1);
        dateTime.year = date.year;
        dateTime.month = date.month;
        dateTime.day = date.day;
        return static_cast<int>(position + 1);
    }
    int32_t hour = 0;
    // A second time is refused because the hour is already set. A number above 23 after a date
    // lands here and fails the 0..23 range.
    if (dateTime.hour != kNoHour || ParserUtil::takeNumber(tokens, position, 0, kLastHour, &hour) != 0)
        return -1;
    int32_t minute = 0;
    int32_t second = 0;
    // The minute and the second are both bounded by 59.
    if (ParserUtil::takeNumber(tokens, position + 1, 0, kLastMinute, &minute) != 0 ||
        ParserUtil::takeNumber(tokens, position + 2, 0, kLastMinute, &second) != 0)
        return -1;
    dateTime.hour = static_cast<uint8_t>(hour);
    dateTime.minute = static_cast<uint8_t>(minute);
    dateTime.second = static_cast<uint8_t>(second);
    return static_cast<int>(position + 3);
}

ParsedObjectList* AdpTimeParser::parse(TokenList* tokens) {
    if (!checkSyntaxTemplate(syntaxTemplate, tokens) || dispatchTokens(tokens) != 0)
        return 0;
    // The command word met is passed on, rather than the code the parser was created with.
    const uint16_t code = commandMet;
    const AdpDateTime given = dateTime;
    return buildPerAdapter(
        [&](unsigned char adapter) -> ParsedObject* { return new AdpTimeParsedObject(code, &given, adapter); });
}
