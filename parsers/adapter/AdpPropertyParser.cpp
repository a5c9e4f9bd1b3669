/*
 * Parses the set and get adapter-property commands into a property id and value for each selected
 * adapter. onPropertyCommand first looks up the keyword after the command word among keywords that
 * fix both id and value, then among ranged properties whose token code is the id. For a set
 * command, takeSetValue then reads the value: a number within the property's range, a policy word,
 * or a power-saving pause schedule, plus the tuning options that may follow -PerfMode. parse picks
 * an object constructor according to which tuning fields were given.
 */
#include "AdpPropertyParser.h"

#include "core/CtMessage.h"
#include "frontend/ParsedObjectsAdapter.h"
#include "frontend/ParserUtil.h"
#include "frontend/TokenCodes.h"
#include "parsers/TokenSteps.h"

namespace {

// Property keywords whose token code is the property id, with the largest value a set command
// may give (the smallest is always 0).
struct RangedProperty {
    // Token code of the keyword, used directly as the property id.
    uint16_t id;
    // Inclusive upper bound checked by takeSetValue; 1 makes the property an on/off switch.
    uint32_t max;
};

const uint32_t kByte = 255;
const uint32_t kWord = 65535;

const RangedProperty kRangedProperties[] = {
    {TOKEN_ENBL_JBOD, 1},
    {TOKEN_DSBL_CACHEBYPASS, 1},
    {TOKEN_CLUSTERENABLE, 1},
    {TOKEN_BATWARNDISABLE, 1},
    {TOKEN_ABORTCCONERROR, 1},
    {TOKEN_DISABLEONLINECTRLRESET, 1},
    {TOKEN_ALLOWBOOTWITHPINNEDCACHE, 1},
    {TOKEN_RSTRHOTSPAREONINSERT, 1},
    {TOKEN_SSD_SMART_CPYBKENABLE, 1},
    {TOKEN_ENBLSPINDNUNCFGDRV, 1},
    {TOKEN_MAINT_PD_FAIL_HIST_ENBL, 1},
    {TOKEN_PRCORRECTUNCFGDAREAS, 1},
    {TOKEN_DSBLSPINDNHOTSPARE, 1},
    {TOKEN_EXPOSE_ENCL_DEV_ENBL, 1},
    {TOKEN_USE_DISK_ACTIVITY_FOR_LOCATE, 1},
    {TOKEN_CPYBKENABLE, 1},
    {TOKEN_SMART_CPYBKENABLE, 1},
    {TOKEN_LOADBALANCE, 1},
    {TOKEN_USEFDEONLYENCRYPT, 1},
    {TOKEN_DPMENABLE, 1},
    {TOKEN_PREVENTPIIMPORT, 1},
    {TOKEN_ENBLPI, 1},
    {TOKEN_SUPPORTSSDPATROLREAD, 1},
    {TOKEN_FORCESGPIO, 1},
    {TOKEN_COERCIONMODE, 2},
    {TOKEN_AUTODTBACKPLANEDISABLE, 3},
    {TOKEN_REBUILDRATE, 100},
    {TOKEN_PATROLREADRATE, 100},
    {TOKEN_BGIRATE, 100},
    {TOKEN_CCRATE, 100},
    {TOKEN_RECONRATE, 100},
    {TOKEN_SPINUPDRVCNT, kByte},
    {TOKEN_SPINUPDELAY, kByte},
    {TOKEN_CACHEFLUSH, kByte},
    {TOKEN_ECCBUCKETSIZE, kByte},
    {TOKEN_DISKWRITECACHEENABLE, kWord},
    {TOKEN_PREDFAILPOLLINT, kWord},
    {TOKEN_ECCBUCKETLEAKRATE, kWord},
    {TOKEN_SPINDOWNTIME, kWord},
    // The enclosure spin-up settings are bytes, and the emergency-spare settings single bits, of
    // the properties record.
    {TOKEN_SPINUPENCDRVCNT, kByte},
    {TOKEN_SPINUPENCDELAY, kByte},
    {TOKEN_ENBL_E_GHSP, 1},
    {TOKEN_ENBL_E_UG, 1},
    {TOKEN_ENBL_E_SMARTER, 1},
    {TOKEN_DISABLELDPSINTERVAL, kWord},
    {TOKEN_DISABLELDPSTIME, kWord},
    {TOKEN_PERFMODEVALUES, kWord},
    {TOKEN_DEFAULTLDPSPOLICY, kWord},
    {TOKEN_DISABLELDPS, kWord},
    // The spaces are percentages kept in one byte each.
    {TOKEN_DEFAULT_VIEW_SPACE, kByte},
    {TOKEN_AUTO_SNAPSHOT_SPACE, kByte},
    {TOKEN_DEFAULT_SNAPSHOT_SPACE, kByte},
    {TOKEN_PERFMODE, 1},
};

// Keywords that fix both the property id and the value.
struct FixedProperty {
    uint16_t keyword;
    uint16_t id;
    int32_t value;
};

// Property ids shared by several keywords of the fixed table below.
const uint16_t kAlarm = 284;
const uint16_t kNcq = 4176;
const uint16_t kAutoEnhancedImport = 4177;

// Each keyword here is consumed alone: no value token is read after it, even for a set command.
const FixedProperty kFixedProperties[] = {
    {TOKEN_ADPALARMENBL, kAlarm, 1},
    {TOKEN_ADPALARMDSBL, kAlarm, 0},
    {TOKEN_ADPALARMSILENCE, kAlarm, 2},
    {TOKEN_ADPALARMDSPLY, kAlarm, 3},
    {TOKEN_NCQENBL, kNcq, 0},
    {TOKEN_NCQDSBL, kNcq, 1},
    {TOKEN_NCQDSPLY, kNcq, 2},
    {TOKEN_AUTOENHANCEDIMPORTENBL, kAutoEnhancedImport, 1},
    {TOKEN_AUTOENHANCEDIMPORTDSBL, kAutoEnhancedImport, 0},
    {TOKEN_AUTOENHANCEDIMPORTDSPLY, kAutoEnhancedImport, 2},
    {TOKEN_ECCBUCKETCOUNT, TOKEN_ECCBUCKETCOUNT, 0},
    {TOKEN_WBSUPPORT, TOKEN_WBSUPPORT, 0},
};

// The default power-saving policy keywords and the policy each gives; any other word gives 0.
struct PolicyKeyword {
    uint16_t keyword;
    int32_t policy;
};
const PolicyKeyword kPolicyKeywords[] = {
    {TOKEN_DEFAULT, 0}, {TOKEN_AUTO, 1}, {TOKEN_MAX, 2}, {TOKEN_DONOTCACHE, 6}, {TOKEN_NONE, 254},
};

// Hours of a power-saving pause fit a byte; its start is a minute of the day.
const int32_t kMaxPauseHours = 255;
// Last minute of a day counted from 0: 23 * 60 + 59 = 1439.
const int32_t kLastMinuteOfDay = 1439;
// Upper bound of each -PerfMode tuning number.
const int32_t kMaxPerfOption = 255;
// Message printed for a property word found in neither table.
const unsigned int MSG_PROPERTY_NOT_CARRIED = 0x20019;

// Linear scan; null when the code is not a ranged property.
const RangedProperty* rangedProperty(uint16_t code) {
    for (const RangedProperty& p : kRangedProperties)
        if (p.id == code)
            return &p;
    return 0;
}

const FixedProperty* fixedProperty(uint16_t code) {
    for (const FixedProperty& p : kFixedProperties)
        if (p.keyword == code)
            return &p;
    return 0;
}

} // namespace

AdpPropertyParser::AdpPropertyParser(uint16_t commandCode)
    : Parser(commandCode), propertyId(255), value(kNoValue), maxFlushLines(kNotGiven), secondValue(kNotGiven),
      maxPdLatencyMs(kNotGiven), tuningGiven(0) {
    syntaxTemplate = new TokenList(0);
    addHandler(TOKEN_SET_ADPPROPERTY, makeParserHandlerFunctor(*this, &AdpPropertyParser::onPropertyCommand));
    addHandler(TOKEN_GET_ADPPROPERTY, makeParserHandlerFunctor(*this, &AdpPropertyParser::onPropertyCommand));
    addHandler(TOKEN_PERCENT, makeParserHandlerFunctor(*this, &AdpPropertyParser::onPercent));
}

ArrayList<unsigned short>* AdpPropertyParser::commandIds() {
    return newCodeList({TOKEN_SET_ADPPROPERTY, TOKEN_GET_ADPPROPERTY});
}

int AdpPropertyParser::onPropertyCommand(TokenList* tokens, unsigned char position) {
    Token* word = ParserUtil::tokenAt(tokens, position);
    if (!word || (word->getId() != TOKEN_SET_ADPPROPERTY && word->getId() != TOKEN_GET_ADPPROPERTY))
        return -1;
    word->setConsumed(1);
    const bool isSet = word->getId() == TOKEN_SET_ADPPROPERTY;

    Token* keyword = ParserUtil::tokenAt(tokens, position + 1u);
    if (!keyword)
        return -1;
    // The fixed table is checked first; a keyword in it ends the handler at once, for get and set
    // alike.
    if (const FixedProperty* fixed = fixedProperty(keyword->getId())) {
        keyword->setConsumed(1);
        propertyId = fixed->id;
        value = fixed->value;
        return 0;
    }
    if (!rangedProperty(keyword->getId())) {
        // The grammar knows more property words than the tool sets or shows.
        if (keyword->text())
            CtMessage::print(MSG_PROPERTY_NOT_CARRIED, keyword->text()->getValue().c_str());
        return -1;
    }
    keyword->setConsumed(1);
    propertyId = keyword->getId();
    // A get command needs only the keyword; a set command reads its value from the token after it.
    return isSet ? takeSetValue(tokens, position + 2u) : 0;
}

int AdpPropertyParser::takeSetValue(TokenList* tokens, unsigned int position) {
    Token* token = ParserUtil::tokenAt(tokens, position);
    if (!token)
        return -1;
    if (token->getId() == TOKEN_NUMBER) {
        token->setConsumed(1);
        if (!token->number())
            return -1;
        value = token->number()->getValue();
        // rangedProperty cannot return null here, because this is reached only after
        // onPropertyCommand found propertyId in the ranged table.
        const uint32_t max = rangedProperty(propertyId)->max;
        // Comparing as unsigned refuses negatives too, since -1 becomes 4294967295; for the
        // rebuild rate, 100 passes and 101 is refused.
        if (static_cast<uint32_t>(value) > max)
            return ParserUtil::refuseValue(value, 0, static_cast<int32_t>(max));
        return propertyId == TOKEN_PERFMODE ? takePerfModeOptions(tokens, position + 1u) : 0;
    }
    // Only the default power-saving policy takes a word instead of a number; the word is consumed
    // even when it matches no policy, giving 0.
    if (propertyId == TOKEN_DEFAULTLDPSPOLICY) {
        token->setConsumed(1);
        value = 0;
        for (const PolicyKeyword& k : kPolicyKeywords)
            if (k.keyword == token->getId())
                value = k.policy;
        return 0;
    }
    // A non-number after -DisableLdPS is read as the pause schedule starting at this token.
    if (propertyId == TOKEN_DISABLELDPS)
        return takeDisableSchedule(tokens, position);
    return -1;
}

// -interval HOURS -time MINUTES after -DisableLdPS.
int AdpPropertyParser::takeDisableSchedule(TokenList* tokens, unsigned int position) {
    Token* interval = ParserUtil::tokenAt(tokens, position);
    // The schedule is optional: any other token here ends the reader with success and value left
    // at its default.
    if (interval->getId() != TOKEN_INTERVAL)
        return 0;
    interval->setConsumed(1);
    Token* hours = ParserUtil::tokenAt(tokens, ++position);
    if (!hours)
        return -1;
    // A non-number after -interval is not consumed and leaves value unchanged; reading goes on to
    // the next token.
    if (hours->getId() == TOKEN_NUMBER) {
        hours->setConsumed(1);
        if (!hours->number())
            return -1;
        if (hours->number()->getValue() > kMaxPauseHours)
            return ParserUtil::refuseValue(hours->number()->getValue(), 0, kMaxPauseHours);
        // The hours replace value, so the object carries the pause length as its value.
        value = hours->number()->getValue();
    }
    Token* time = ParserUtil::tokenAt(tokens, ++position);
    if (!time)
        return -1;
    if (time->getId() != TOKEN_TIME)
        return 0;
    time->setConsumed(1);
    Token* minutes = ParserUtil::tokenAt(tokens, ++position);
    if (!minutes)
        return -1;
    if (minutes->getId() == TOKEN_NUMBER) {
        minutes->setConsumed(1);
        if (!minutes->number())
            return -1;
        if (minutes->number()->getValue() > kLastMinuteOfDay)
            return ParserUtil::refuseValue(minutes->number()->getValue(), 0, kLastMinuteOfDay);
        // The minutes go in secondValue, the same field -NumIOsToOrder fills for -PerfMode.
        secondValue = minutes->number()->getValue();
    }
    return 0;
}

// [-MaxFlushLines N [-NumIOsToOrder N | -MaxPDLatencyMS N]] after the mode of -PerfMode.
int AdpPropertyParser::takePerfModeOptions(TokenList* tokens, unsigned int position) {
    Token* option = ParserUtil::tokenAt(tokens, position);
    // The tuning options are optional; without -MaxFlushLines the mode alone is set.
    if (!option || option->getId() != TOKEN_MAXFLUSHLINES)
        return 0;
    option->setConsumed(1);
    int32_t number = 0;
    if (ParserUtil::takeNumber(tokens, position + 1u, 0, kMaxPerfOption, &number) != 0)
        return -1;
    maxFlushLines = static_cast<uint8_t>(number);
    option = ParserUtil::tokenAt(tokens, position + 2u);
    if (!option)
        return 0;
    // At most one of the two is taken after -MaxFlushLines; tuningGiven records which, and any
    // other token is left alone.
    if (option->getId() == TOKEN_NUMIOSTOORDER) {
        option->setConsumed(1);
        if (ParserUtil::takeNumber(tokens, position + 3u, 0, kMaxPerfOption, &number) != 0)
            return -1;
        secondValue = number;
        tuningGiven = AdpPropertyPo::kOrderedIosGiven;
    } else if (option->getId() == TOKEN_MAXPDLATENCYMS) {
        option->setConsumed(1);
        if (ParserUtil::takeNumber(tokens, position + 3u, 0, kMaxPerfOption, &number) != 0)
            return -1;
        maxPdLatencyMs = static_cast<uint8_t>(number);
        tuningGiven = AdpPropertyPo::kLatencyGiven;
    }
    return 0;
}

// Consumes a percent token wherever it stands, keeping nothing from it.
int AdpPropertyParser::onPercent(TokenList* tokens, unsigned char position) { return takeAnyToken(tokens, position); }

ParsedObjectList* AdpPropertyParser::parse(TokenList* tokens) {
    if (!checkSyntaxTemplate(syntaxTemplate, tokens) || dispatchTokens(tokens) != 0)
        return 0;
    const uint16_t code = getCommandCode();
    // The fields are copied into locals, which the lambda captures by reference.
    const uint16_t id = propertyId;
    const int32_t v = value;
    const uint8_t flush = maxFlushLines;
    const int32_t second = secondValue;
    const uint8_t latency = maxPdLatencyMs;
    const uint8_t given = tuningGiven;
    return buildPerAdapter([&](unsigned char adapter) -> ParsedObject* {
        AdpPropertyPo* po = nullptr;
        // Example: -PerfMode with -MaxFlushLines and -NumIOsToOrder sets given, so the full
        // constructor is used; -DisableLdPS -interval 2 -time 30 leaves flush not given but second
        // at 30, choosing the constructor with the second value; a plain set uses the
        // four-argument one.
        if (given != 0)
            po = new AdpPropertyPo(code, id, v, flush, second, latency, adapter);
        else if (flush == kNotGiven && second == kNotGiven)
            po = new AdpPropertyPo(code, id, v, adapter);
        else if (flush == kNotGiven)
            po = new AdpPropertyPo(code, id, v, second, adapter);
        else
            po = new AdpPropertyPo(code, id, v, flush, second, latency, adapter);
        if (po != nullptr)
            po->setTuningGiven(given);
        return po;
    });
}
