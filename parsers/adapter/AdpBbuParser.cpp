/*
 * Turns an -AdpBbuCmd command line into one AdpBbuPo per selected adapter. The constructor enters
 * one shared handler for every sub-command word, plus handlers for -Offset, -NumBytes and -f.
 * dispatchTokens calls these handlers and they fill the parser's fields; -ScheduleLearn reads its
 * mode, day and hour from the tokens that follow it. parse then defaults a missing sub-command to
 * the full report and hands the same field values to every adapter's object.
 */
#include "AdpBbuParser.h"

#include "core/CtMessage.h"
#include "core/MessageCatalog.h"
#include "core/TextFormat.h"
#include "frontend/ParserUtil.h"
#include "frontend/TokenCodes.h"
#include "parsers/TokenSteps.h"

#include <ctype.h>
#include <string.h>

namespace {

// Maps each sub-command word to its code. The same table drives handler registration in the
// constructor and the lookup in onSubCommand.
struct SubCommandRow {
    uint16_t token;
    uint8_t subCommand;
};
const SubCommandRow kSubCommands[] = {
    {TOKEN_GETBBUSTATUS, BBU_GET_STATUS},         {TOKEN_GETBBUCAPACITYINFO, BBU_GET_CAPACITY},
    {TOKEN_GETBBUDESIGNINFO, BBU_GET_DESIGN},     {TOKEN_BBULEARN, BBU_LEARN},
    {TOKEN_GETBBUPROPERTIES, BBU_GET_PROPERTIES}, {TOKEN_SETBBUPROPERTIES, BBU_SET_PROPERTIES},
    {TOKEN_BBUMFGSLEEP, BBU_MFG_SLEEP},           {TOKEN_BBUMFGSEAL, BBU_MFG_SEAL},
    {TOKEN_GETGGEEPDATA, BBU_GET_GG_EEP_DATA},    {TOKEN_GETBBUMODES, BBU_GET_MODES},
    {TOKEN_SCHEDULELEARN, BBU_SCHEDULE_LEARN},
};

// The gas-gauge mailbox carries the offset in 16 bits.
const uint32_t kMaxEepromOffset = 0xFFFF;
const unsigned int MSG_BAD_OFFSET = 0x20017;

// Hexadecimal digits after the blanks, the 0x prefix and the leading zeros: more than four name
// an offset the mailbox cannot carry (and more than sixteen would wrap in the conversion).
unsigned significantHexDigits(const char* text) {
    // Only spaces are skipped, not tabs. Example: "  0x00012345" skips two blanks, the prefix and
    // three zeros, then counts 12345 as 5 digits.
    while (*text == ' ')
        ++text;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text += 2;
    while (*text == '0')
        ++text;
    unsigned n = 0;
    while (isxdigit(static_cast<unsigned char>(text[n])))
        ++n;
    return n;
}

// The text of a word token, or null.
const char* wordText(Token* token) {
    // Only alphanumeric-constant tokens that carry a text count; a token with any other code gives
    // null.
    if (!token || token->getId() != TOKEN_ALPHANUM_CONSTANT || !token->text())
        return 0;
    return token->text()->getValue().c_str();
}

// Marks the option at POSITION and the word after it consumed; the word's text, or null when
// no word follows.
const char* takeWordAfter(TokenList* tokens, unsigned char position) {
    // The option is consumed even when no word follows it. The following token is consumed only
    // when it is a word with text.
    Token* option = ParserUtil::tokenAt(tokens, position);
    if (!option)
        return 0;
    option->setConsumed(1);
    Token* word = ParserUtil::tokenAt(tokens, position + 1u);
    const char* text = wordText(word);
    if (text)
        word->setConsumed(1);
    return text;
}

} // namespace

// day starts at 0xFF, the same value onScheduleLearnOption uses for a day name that was not found.
AdpBbuParser::AdpBbuParser(uint16_t commandCode)
    : Parser(commandCode), subCommand(0), scheduleMode(0), day(0xFF), offset(0), numBytes(0) {
    syntaxTemplate = new TokenList(0);
    // Bytes 0 and 1 and the hour slot start at 0xFF, and the rest at 0. Only the hour slot is
    // written later, by -StartTime.
    memset(startTime, 0, sizeof startTime);
    startTime[0] = 0xFF;
    startTime[1] = 0xFF;
    startTime[BBU_START_TIME_HOUR] = 0xFF;
    for (const SubCommandRow& row : kSubCommands)
        addHandler(row.token, makeParserHandlerFunctor(*this, &AdpBbuParser::onSubCommand));
    addHandler(TOKEN_OFFSET, makeParserHandlerFunctor(*this, &AdpBbuParser::onOffset));
    addHandler(TOKEN_NUMBYTES, makeParserHandlerFunctor(*this, &AdpBbuParser::onNumBytes));
    addHandler(TOKEN_FILE, makeParserHandlerFunctor(*this, &AdpBbuParser::onFileOption));
}

int AdpBbuParser::onSubCommand(TokenList* tokens, unsigned char position) {
    Token* word = ParserUtil::tokenAt(tokens, position);
    if (!word)
        return -1;
    // Each handled sub-command word overwrites subCommand. The schedule-learn word goes on to read
    // its options from the tokens after it.
    for (const SubCommandRow& row : kSubCommands) {
        if (row.token != word->getId())
            continue;
        word->setConsumed(1);
        subCommand = row.subCommand;
        if (subCommand == BBU_SCHEDULE_LEARN)
            return onScheduleLearnOption(tokens, position);
        return 0;
    }
    return -1;
}

int AdpBbuParser::onScheduleLearnOption(TokenList* tokens, unsigned char position) {
    Token* option = ParserUtil::tokenAt(tokens, position + 1u);
    if (!option)
        return -1;
    // Accepted forms are -Disable or -Info alone, or -StartTime followed by a day name at
    // position+2 and an hour at position+3.
    switch (option->getId()) {
        case TOKEN_DISABLE:
            option->setConsumed(1);
            scheduleMode = BBU_SCHEDULE_DISABLE;
            return 0;
        case TOKEN_PRINFO:
            option->setConsumed(1);
            scheduleMode = BBU_SCHEDULE_INFO;
            return 0;
        case TOKEN_STARTTIME:
            option->setConsumed(1);
            scheduleMode = BBU_SCHEDULE_START;
            break;
        default: return -1;
    }
    Token* dayWord = ParserUtil::tokenAt(tokens, position + 2u);
    const char* dayText = wordText(dayWord);
    if (!dayText)
        return -1;
    dayWord->setConsumed(1);
    size_t length = strlen(dayText);
    char* upper = new char[length + 1];
    if (!upper) {
        CtMessage::print(MSG_TEXT, "Failed to Allocate Memory\n");
        return -1;
    }
    // i runs up to length inclusive, so the terminating null is copied too. The comparison sees
    // the word in capitals whatever case was typed.
    for (size_t i = 0; i <= length; ++i)
        upper[i] = static_cast<char>(toupper(static_cast<unsigned char>(dayText[i])));
    uint8_t found = 0xFF;
    // The first of the seven names that matches gives day 0 to 6; found stays 0xFF when none does.
    for (uint8_t d = 0; d < 7 && found == 0xFF; ++d)
        if (strcmp(upper, kBbuDayNames[d]) == 0)
            found = d;
    delete[] upper;
    if (found == 0xFF) {
        CtMessage::print(MSG_TEXT, "Invalid Day! Check help File.\n");
        return -1;
    }
    day = found;
    Token* hourToken = ParserUtil::tokenAt(tokens, position + 3u);
    if (!hourToken || !hourToken->number())
        return -1;
    hourToken->setConsumed(1);
    uint32_t hour = static_cast<uint32_t>(hourToken->number()->getValue());
    // Hours 0 to 23 pass. A value of 24 or more prints the message and fails, leaving the hour
    // slot at 0xFF even though day is already set.
    if (hour > 23) {
        CtMessage::print(MSG_TEXT, "Invalid Hour!\n");
        return -1;
    }
    startTime[BBU_START_TIME_HOUR] = static_cast<uint8_t>(hour);
    return 0;
}

int AdpBbuParser::onOffset(TokenList* tokens, unsigned char position) {
    const char* text = takeWordAfter(tokens, position);
    if (!text)
        return -1;
    // A word without hexadecimal digits reads as offset 0; one beyond the mailbox's 16 bits
    // would read another offset's data and show it as the one asked for.
    // A sign before the digits would read as offset 0 as well: refused like any signed number.
    const char* first = text + strspn(text, " ");
    const uint64_t value = parseHex64(text);
    // Example: "0x0000ABCD" has four significant digits and value 43981, so it passes. "0x10000"
    // has five and is refused, as is "-1" by its sign.
    if (*first == '-' || *first == '+' || significantHexDigits(text) > 4 || value > kMaxEepromOffset) {
        CtMessage::print(MSG_BAD_OFFSET, first);
        return -1;
    }
    offset = static_cast<int32_t>(value);
    return 0;
}

int AdpBbuParser::onNumBytes(TokenList* tokens, unsigned char position) {
    // The -NumBytes token is consumed first. A missing or non-number count then fails with that
    // token already consumed.
    if (takeAnyToken(tokens, position) != 0)
        return -1;
    Token* count = ParserUtil::tokenAt(tokens, position + 1u);
    if (!count || !count->number())
        return -1;
    count->setConsumed(1);
    numBytes = count->number()->getValue();
    return 0;
}

int AdpBbuParser::onFileOption(TokenList* tokens, unsigned char position) {
    const char* text = takeWordAfter(tokens, position);
    // Without a word after -f, the parse fails and fileName keeps its earlier value.
    if (!text)
        return -1;
    fileName = string(text);
    return 0;
}

ParsedObjectList* AdpBbuParser::parse(TokenList* tokens) {
    if (!checkSyntaxTemplate(syntaxTemplate, tokens) || dispatchTokens(tokens) != 0)
        return 0;
    if (subCommand == 0)
        subCommand = BBU_FULL_REPORT;
    const uint16_t code = getCommandCode();
    // The lambda reads the fields through this for each adapter, so every adapter's object is
    // built from the same field values.
    return buildPerAdapter([&](unsigned char adapter) -> ParsedObject* {
        return new AdpBbuPo(code, fileName, subCommand, offset, numBytes, adapter, scheduleMode, startTime, day);
    });
}

ArrayList<unsigned short>* AdpBbuParser::commandIds() { return newCodeList({TOKEN_ADPBBUCMD}); }
