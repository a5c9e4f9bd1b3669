// The event-log, event-capture and performance-monitor parsers.
#include "EventParsers.h"

#include "frontend/ParsedObjectsAdapter.h"
#include "frontend/TokenCodes.h"
#include "parsers/TokenSteps.h"

#include <stdint.h>

namespace {

// -AdpEventLog: sub-command keywords and class filters.
struct EventLogWord {
    uint16_t token;
    // When true, the value is a class-filter bit that is ORed into the mask. When false, it is a
    // sub-command, and the last one seen wins.
    bool filter;
    uint8_t value; // the sub-command, or the filter bit
};
// Eight sub-commands take values 0..7, and four filters take the separate bits 0x08..0x40. Any set
// of filters therefore ORs into distinct bits.
const EventLogWord kEventLogWords[] = {
    {TOKEN_CLEAR, false, 0},           {TOKEN_GETSINCEREBOOT, false, 1},   {TOKEN_GETSINCESHUTDOWN, false, 2},
    {TOKEN_GETEVENTLOGINFO, false, 3}, {TOKEN_GETEVENTS, false, 4},        {TOKEN_INCLUDEDELETED, false, 5},
    {TOKEN_GETLATEST, false, 6},       {TOKEN_GETCCINCON, false, 7},       {TOKEN_PRINFO, true, 0x08},
    {TOKEN_EVENT_WARNING, true, 0x10}, {TOKEN_EVENT_CRITICAL, true, 0x20}, {TOKEN_EVENT_FATAL, true, 0x40},
};
// The value of the get-latest row. Only this sub-command reads a count after its keyword.
const uint8_t kSubCommandLatest = 6;

// -AdpAEC: sub-commands by their keyword.
struct CaptureWord {
    uint16_t token;
    uint8_t subCommand;
};
// Sub-commands are numbered 1..8, so the constructor's 0 means none was given.
const CaptureWord kCaptureWords[] = {
    {TOKEN_START, 1}, {TOKEN_STOP, 2}, {TOKEN_DISABLE, 3}, {TOKEN_CAPTURE_MODE, 4},
    {TOKEN_GET, 5},   {TOKEN_SHOW, 6}, {TOKEN_FILTER, 7},  {TOKEN_CLEAR, 8},
};
// Used by the get sub-command when no -f follows it.
const char* const kDefaultCaptureFile = "NRAEC.dat";

// -Perfmon.
const uint16_t kMaxInterval = 1440;
// -Format CSV stores this fixed value in the interval field instead of a typed one.
const uint16_t kCsvInterval = 5;
// optionKind records which of -Interval and -Format was handled last.
const uint8_t kOptionInterval = 3, kOptionFormat = 4;

} // namespace

// ADPEVENTLOG ---------------------------------------------------------------------------------

AdpEventLogParser::AdpEventLogParser(uint16_t commandCode)
    : LdObjectsParser(commandCode), subCommand(0), classFilter(0), latestCount(0) {
    syntaxTemplate = new TokenList(0);
    // Every keyword is routed to one handler, which finds its row in the table again.
    for (const EventLogWord& w : kEventLogWords)
        addHandler(w.token, makeParserHandlerFunctor(*this, &AdpEventLogParser::onEventLogOption));
    // This parser has its own -f handler, which keeps the name in the fileName member.
    addHandler(TOKEN_FILE, makeParserHandlerFunctor(*this, &AdpEventLogParser::onFileOption));
}

int AdpEventLogParser::onEventLogOption(TokenList* tokens, unsigned char position) {
    Token* option = ParserUtil::tokenAt(tokens, position);
    if (!option)
        return -1;
    for (const EventLogWord& w : kEventLogWords) {
        if (w.token != option->getId())
            continue;
        option->setConsumed(1);
        if (w.filter) {
            // For example, the warning and fatal filters together give 0x10 | 0x40 = 0x50.
            classFilter = static_cast<uint8_t>(classFilter | w.value);
            return 0;
        }
        subCommand = w.value;
        if (w.value == kSubCommandLatest) {
            int32_t count = 0;
            // The count must fit 0..65535. A larger number fails the handler instead of being cut
            // to 16 bits.
            if (ParserUtil::takeNumber(tokens, position + 1u, 0, UINT16_MAX, &count) != 0)
                return -1;
            latestCount = static_cast<uint16_t>(count);
        }
        return 0;
    }
    // The token's id matches no row.
    return -1;
}

int AdpEventLogParser::onFileOption(TokenList* tokens, unsigned char position) {
    if (!takeToken(tokens, position, TOKEN_FILE))
        return -1;
    Token* name = ParserUtil::tokenAt(tokens, position + 1u);
    // The name token must carry a value, and it is consumed before being converted to text.
    if (!name || !name->getValue())
        return -1;
    name->setConsumed(1);
    string* text = name->getValue()->toText();
    if (!text)
        return -1;
    // The converted text is copied into the member, and the heap string is freed after the copy.
    fileName = *text;
    delete text;
    return 0;
}

ParsedObjectList* AdpEventLogParser::parse(TokenList* tokens) {
    if (!checkSyntaxTemplate(syntaxTemplate, tokens) || dispatchTokens(tokens) != 0)
        return nullptr;
    // Only the first adapter's object starts the file afresh; the others append to it.
    uint8_t append = 0;
    // The lambda captures append by reference, so the 1 set after the first call remains for every
    // later call. With three adapters, the objects get 0, 1 and 1.
    return buildPerAdapter([&](unsigned char adapter) -> ParsedObject* {
        ParsedObject* object = new AdpEventLogPo(getCommandCode(), fileName, subCommand, classFilter, latestCount,
                                                 &getLogicalDrives(), append, adapter);
        append = 1;
        return object;
    });
}

ArrayList<unsigned short>* AdpEventLogParser::commandIds() { return newCodeList({TOKEN_ADPEVENTLOG}); }

// ADPAEC --------------------------------------------------------------------------------------

AdAECParser::AdAECParser(uint16_t commandCode)
    : Parser(commandCode), subCommand(0), numEvents(0), captureMode(0), filterMask(0), group(0), fileGiven(0) {
    syntaxTemplate = new TokenList(0);
    addHandler(TOKEN_ADPAEC, makeParserHandlerFunctor(*this, &AdAECParser::onCommandWord));
    for (const CaptureWord& w : kCaptureWords)
        addHandler(w.token, makeParserHandlerFunctor(*this, &AdAECParser::onSubCommand));
    acceptFileOption();
}

int AdAECParser::onCommandWord(TokenList* tokens, unsigned char position) {
    return takeKeyword(tokens, position, TOKEN_ADPAEC);
}

int AdAECParser::onSubCommand(TokenList* tokens, unsigned char position) {
    // found is null when the token at POSITION matches no row of kCaptureWords.
    const CaptureWord* found = takeRowOf(tokens, position, kCaptureWords, [](const CaptureWord& w) { return w.token; });
    if (!found)
        return -1;
    subCommand = found->subCommand;
    Token* next = ParserUtil::tokenAt(tokens, position + 1u);
    switch (found->token) {
        case TOKEN_START:
            if (!next)
                return -1;
            // -start may be followed directly by the adapter selection, which leaves numEvents at
            // 0.
            if (next->getId() == TOKEN_ADAPTER || next->getId() == TOKEN_ALL_ADAPTER)
                return 0;
            if (next->getId() != TOKEN_NUM_EVENTS)
                return -1;
            next->setConsumed(1);
            // After the count keyword, the number may be any 32-bit value.
            return ParserUtil::takeNumber(tokens, position + 2u, INT32_MIN, INT32_MAX, &numEvents);
        case TOKEN_GET:
            if (!next)
                return -1;
            // -f itself is left to the file-name handler.
            if (next->getId() == TOKEN_FILE)
                fileGiven = 1;
            return 0;
        case TOKEN_CAPTURE_MODE:
            if (!next || (next->getId() != TOKEN_FULL && next->getId() != TOKEN_CONTINUOUS))
                return -1;
            next->setConsumed(1);
            // Full mode is stored as 1 and continuous mode as 0.
            captureMode = next->getId() == TOKEN_FULL ? 1 : 0;
            return 0;
        case TOKEN_FILTER:
        case TOKEN_CLEAR: {
            int32_t value = 0;
            // The filter and clear sub-commands both need a mask, the group keyword and a group
            // number. The group is read as an int32 and narrowed only after its 0..255 check.
            if (ParserUtil::takeNumber(tokens, position + 1u, INT32_MIN, INT32_MAX, &filterMask) != 0 ||
                !takeToken(tokens, position + 2u, TOKEN_GROUP) ||
                ParserUtil::takeNumber(tokens, position + 3u, 0, UINT8_MAX, &value) != 0)
                return -1;
            group = static_cast<uint8_t>(value);
            return 0;
        }
        // Stop, disable and show take nothing more.
        default: return 0;
    }
}

ParsedObjectList* AdAECParser::parse(TokenList* tokens) {
    if (!checkSyntaxTemplate(syntaxTemplate, tokens) || dispatchTokens(tokens) != 0)
        return nullptr;
    // Without -f after the get sub-command, the default capture file name is used.
    const string fileName = fileGiven ? getFileName() : string(kDefaultCaptureFile);
    return buildPerAdapter([&](unsigned char adapter) -> ParsedObject* {
        return new AdAECPo(getCommandCode(), subCommand, numEvents, captureMode, filterMask, group, fileName, adapter);
    });
}

ArrayList<unsigned short>* AdAECParser::commandIds() { return newCodeList({TOKEN_ADPAEC}); }

// PERFMON -------------------------------------------------------------------------------------

PerfMonParser::PerfMonParser(uint16_t commandCode) : Parser(commandCode), subCommand(0), optionKind(0), interval(0) {
    syntaxTemplate = new TokenList(0);
    acceptFileOption();
    // All five keywords share onOption, which switches on the token id.
    for (uint16_t code : {TOKEN_START, TOKEN_STOP, TOKEN_GET_RESULTS, TOKEN_INTERVAL, TOKEN_FORMAT})
        addHandler(code, makeParserHandlerFunctor(*this, &PerfMonParser::onOption));
}

int PerfMonParser::onOption(TokenList* tokens, unsigned char position) {
    Token* option = ParserUtil::tokenAt(tokens, position);
    if (!option)
        return -1;
    switch (option->getId()) {
        // The three sub-command words break out of the switch and are consumed at the end. The
        // interval and format options consume their keyword before reading their value.
        case TOKEN_START: subCommand = 0; break;
        case TOKEN_STOP: subCommand = 1; break;
        case TOKEN_GET_RESULTS: subCommand = 2; break;
        case TOKEN_INTERVAL: {
            optionKind = kOptionInterval;
            int32_t value = 0;
            option->setConsumed(1);
            // The interval must lie in 1..1440.
            if (ParserUtil::takeNumber(tokens, position + 1u, 1, kMaxInterval, &value) != 0)
                return -1;
            interval = static_cast<uint16_t>(value);
            return 0;
        }
        case TOKEN_FORMAT:
            optionKind = kOptionFormat;
            option->setConsumed(1);
            if (!takeToken(tokens, position + 1u, TOKEN_CSV))
                return -1;
            interval = kCsvInterval;
            return 0;
        // Any other token fails the dispatch.
        default: return -1;
    }
    option->setConsumed(1);
    return 0;
}

ParsedObjectList* PerfMonParser::parse(TokenList* tokens) {
    if (!checkSyntaxTemplate(syntaxTemplate, tokens) || dispatchTokens(tokens) != 0)
        return nullptr;
    const string fileName = getFileName();
    return buildPerAdapter([&](unsigned char adapter) -> ParsedObject* {
        return new PerfMonParsedObject(getCommandCode(), subCommand, optionKind, interval, fileName, adapter);
    });
}

ArrayList<unsigned short>* PerfMonParser::commandIds() { return newCodeList({TOKEN_PERFMON}); }
