/*
 * Implements the option handlers shared by the logical-drive creation parsers: each handler
 * consumes its tokens and stores into a protected field that the subclass reads when it builds its
 * objects. Numeric options go through takeNumericOption, and words go through the policyWords
 * table of word, field and value. Sizes are turned into block counts as they are met. Bracket
 * lists become hot spares or a new array, depending on a one-shot flag. The sizes, drive lists and
 * hot spares are heap-held by the parser and freed by its destructor.
 */
#include "CfgParser.h"

#include "OwnedList.h"
#include "ParserUtil.h"
#include "core/CtMessage.h"
#include "core/SizeFormat.h"

namespace {

// One keyword of a word option and the value it stores.
struct WordValue {
    uint16_t code;
    uint8_t value;
};

// refuseSize uses these unit values as indexes into its MB, GB and TB names, so the two must stay
// in step.
const WordValue kSizeUnits[] = {{TOKEN_SZ_MB, SIZE_UNIT_MB}, {TOKEN_SZ_GB, SIZE_UNIT_GB}, {TOKEN_SZ_TB, SIZE_UNIT_TB}};
const unsigned int MSG_SIZE_TOO_LARGE = 0x2001a;

// A linear search that returns null when the code is not in the table.
template <size_t N>
const WordValue* findWord(const WordValue (&table)[N], uint16_t code) {
    for (size_t i = 0; i < N; ++i)
        if (table[i].code == code)
            return &table[i];
    return 0;
}

// The option at POSITION must carry CODE and be followed by a number that FIELD holds without
// reaching NOTGIVEN, its "not given" value (the field's largest).
template <class T>
int takeNumericOption(TokenList* tokens, unsigned char position, uint16_t code, T notGiven, T* field) {
    Token* option = ParserUtil::tokenAt(tokens, position);
    if (option == 0 || option->getId() != code)
        return -1;
    option->setConsumed(1);
    int32_t value = 0;
    // The bound is one below the not-given value: the RAID level takes 0 to 254 and the strip size
    // 0 to 65534, so 255 or 65535 fails rather than reading as not given.
    if (ParserUtil::takeNumber(tokens, position + 1u, 0, static_cast<int32_t>(notGiven) - 1, &value) != 0)
        return -1;
    *field = static_cast<T>(value);
    return 0;
}

// Names the size NUMBER, in the unit of the word at UNITPOSITION (MB without one), that no count of
// blocks holds; -1, the result of the size handler.
int refuseSize(Token* number, TokenList* tokens, unsigned int unitPosition) {
    static const char* const kUnitNames[] = {"MB", "GB", "TB"};
    const Token* unitWord = ParserUtil::tokenAt(tokens, unitPosition);
    const WordValue* unit = unitWord != 0 ? findWord(kSizeUnits, unitWord->getId()) : 0;
    // toText's string is freed here; without one, the message shows an empty number, and any
    // non-unit word at the unit position counts as MB.
    string* text = number->getValue() != 0 ? number->getValue()->toText() : 0;
    const uint8_t unitCode = unit != 0 ? unit->value : static_cast<uint8_t>(SIZE_UNIT_MB);
    CtMessage::print(MSG_SIZE_TOO_LARGE, text != 0 ? text->c_str() : "", kUnitNames[unitCode]);
    delete text;
    return -1;
}

void deleteArrays(CfgArrayList* arrays) {
    if (arrays == 0)
        return;
    // Each drive list is freed with its drives before the outer list; a null arrays is allowed.
    for (unsigned int i = 0; i < arrays->getCount(); ++i)
        deleteOwnedList(arrays->get(static_cast<unsigned char>(i)));
    delete arrays;
}

// Appends the drives of the bracket-list text to TARGET; -1 when an element cannot be read or
// the list is full.
int appendDrives(const char* text, CfgDriveList* target) {
    EnclSlotList* drives = ParserUtil::readEnclSlotList(text);
    if (drives == 0)
        return -1;
    int result = 0;
    // Stops at the first drive that cannot be added; drives already added stay in TARGET for the
    // caller to free.
    for (unsigned int i = 0; i < drives->getCount() && result == 0; ++i) {
        EnclSlotId* id = drives->get(static_cast<unsigned char>(i));
        PdIdListObject* drive = new PdIdListObject(id->getEnclosureId(), id->getSlot(), -1, -1);
        if (drive == 0 || !target->add(drive)) {
            delete drive;
            result = -1;
        }
    }
    ParserUtil::deleteEnclSlotList(drives);
    return result;
}

} // namespace

CfgParser::CfgParser(uint16_t code)
    : Parser(code), raidLevel(CFG_NOT_GIVEN), readPolicy(CFG_NOT_GIVEN), writePolicy(CFG_NOT_GIVEN),
      ioPolicy(CFG_NOT_GIVEN), cachedBadBbu(CFG_NOT_GIVEN), stripSize(CFG_STRIP_NOT_GIVEN), afterLd(CFG_NOT_GIVEN),
      encryption(0), powerPolicy(CFG_POWER_POLICY_NOT_GIVEN), sizes(4), arrays(0), hotSpares(4), nextListIsHotSpares(0),
      cache(0), policyWords{{TOKEN_WT, &writePolicy, 1},
                            {TOKEN_WB, &writePolicy, 0},
                            {TOKEN_RA, &readPolicy, 0},
                            {TOKEN_RAN, &readPolicy, 2},
                            {TOKEN_CIO, &ioPolicy, 0},
                            {TOKEN_DIO, &ioPolicy, 1},
                            {TOKEN_CACHE_BADBBU, &cachedBadBbu, 1},
                            {TOKEN_CACHE_BADBBU_NO, &cachedBadBbu, 0},
                            {TOKEN_FDE, &encryption, 1},
                            {TOKEN_CTRLBASED, &encryption, 2},
                            {TOKEN_SECURE, &encryption, 3},
                            {TOKEN_DEFAULT, &powerPolicy, 0},
                            {TOKEN_AUTO, &powerPolicy, 1},
                            {TOKEN_MAX, &powerPolicy, 2},
                            {TOKEN_DONOTCACHE, &powerPolicy, 6},
                            {TOKEN_NONE, &powerPolicy, 254}} {
    addHandler(TOKEN_AFTERLD, makeParserHandlerFunctor(*this, &CfgParser::onAfterLd));
    // Each word sets its own field to its table value; TOKEN_WT stores 1 and TOKEN_WB 0 in
    // writePolicy, so of two words for one field the one handled later wins.
    for (const SettingWord& word : policyWords)
        addHandler(word.code, makeParserHandlerFunctor(*this, &CfgParser::onPolicyWord));
    addHandler(TOKEN_STRPSZ, makeParserHandlerFunctor(*this, &CfgParser::onStripSize));
    addHandler(TOKEN_RAID, makeParserHandlerFunctor(*this, &CfgParser::onRaidLevel));
    addHandler(TOKEN_SIZE, makeParserHandlerFunctor(*this, &CfgParser::onSize));
    // A unit word is accepted in the size option's place too, and onSize then reads the number
    // after it.
    for (const WordValue& word : kSizeUnits)
        addHandler(word.code, makeParserHandlerFunctor(*this, &CfgParser::onSize));
    addHandler(TOKEN_CHANNEL_TARGET_LIST, makeParserHandlerFunctor(*this, &CfgParser::onDriveList));
    addHandler(TOKEN_CACHE, makeParserHandlerFunctor(*this, &CfgParser::onCache));
}

// deleteArrays also takes the null arrays of a line without drive lists.
CfgParser::~CfgParser() {
    for (unsigned int i = 0; i < sizes.getCount(); ++i)
        delete sizes.get(static_cast<unsigned char>(i));
    deleteArrays(arrays);
    for (unsigned int i = 0; i < hotSpares.getCount(); ++i)
        delete hotSpares.get(static_cast<unsigned char>(i));
}

int CfgParser::onAfterLd(TokenList* tokens, unsigned char position) {
    return takeNumericOption(tokens, position, TOKEN_AFTERLD, CFG_NOT_GIVEN, &afterLd);
}

int CfgParser::onStripSize(TokenList* tokens, unsigned char position) {
    return takeNumericOption(tokens, position, TOKEN_STRPSZ, CFG_STRIP_NOT_GIVEN, &stripSize);
}

int CfgParser::onRaidLevel(TokenList* tokens, unsigned char position) {
    return takeNumericOption(tokens, position, TOKEN_RAID, CFG_NOT_GIVEN, &raidLevel);
}

int CfgParser::onPolicyWord(TokenList* tokens, unsigned char position) {
    return takeSettingWord(tokens, position, policyWords);
}

int CfgParser::onCache(TokenList* tokens, unsigned char position) {
    return ParserUtil::takeFlag(tokens, position, &cache);
}

// -sz100, -sz20GB, -sz1.5TB: a plain number or a decimal, in MB unless a unit word follows.
int CfgParser::onSize(TokenList* tokens, unsigned char position) {
    Token* option = ParserUtil::tokenAt(tokens, position);
    if (option == 0 || (option->getId() != TOKEN_SIZE && findWord(kSizeUnits, option->getId()) == 0))
        return -1;
    option->setConsumed(1);
    Token* number = ParserUtil::tokenAt(tokens, position + 1u);
    if (number == 0)
        return -1;
    long long whole = 0;
    unsigned int thousandths = 0;
    uint8_t hasFraction = 0;
    // An integer token gives the whole size. A decimal token is split by parseDecimalSize, and one
    // it cannot read is reported as too large. Any other token fails with no message.
    if (number->number() != 0) {
        whole = number->number()->getValue();
    } else if (number->getId() == TOKEN_DEC_NUMBER && number->text() != 0) {
        if (parseDecimalSize(number->text()->getValue().c_str(), &whole, &thousandths) != 0)
            return refuseSize(number, tokens, position + 2u);
        hasFraction = 1;
    } else {
        return -1;
    }
    // A negative size fails with no message.
    if (whole < 0)
        return -1;
    number->setConsumed(1);
    Token* unitWord = ParserUtil::tokenAt(tokens, position + 2u);
    // A token must follow the number even when it is not a unit, so a size as the very last token
    // fails.
    if (unitWord == 0)
        return -1;
    unsigned short unit = SIZE_UNIT_MB;
    const WordValue* unitValue = findWord(kSizeUnits, unitWord->getId());
    // A unit word after the number sets the unit and is consumed; any other token there leaves MB
    // and stays for its own handler.
    if (unitValue != 0) {
        unit = unitValue->value;
        unitWord->setConsumed(1);
    }
    unsigned long long blocks = 0;
    // A size that no block count can hold is reported with its typed text and unit.
    if (sizeToBlocks(unit, static_cast<unsigned long long>(whole), thousandths, hasFraction, &blocks) != 0)
        return refuseSize(number, tokens, position + 2u);
    unsigned long long* size = new unsigned long long(blocks);
    if (size == 0 || !sizes.add(size)) {
        delete size;
        return -1;
    }
    return 0;
}

// One bracket list: the hot spares right after -Hsp, else the drives of the next array.
int CfgParser::onDriveList(TokenList* tokens, unsigned char position) {
    Token* token = ParserUtil::tokenAt(tokens, position);
    if (token == 0 || token->getId() != TOKEN_CHANNEL_TARGET_LIST || token->text() == 0)
        return -1;
    token->setConsumed(1);
    const char* text = token->text()->getValue().c_str();
    // The flag set by the hot-spare word is cleared before the list is read, so only the one list
    // right after it becomes spares.
    if (nextListIsHotSpares) {
        nextListIsHotSpares = 0;
        return appendDrives(text, &hotSpares);
    }
    // The array list is made on the first array, so arrays stays null on a line with none.
    if (arrays == 0) {
        arrays = new CfgArrayList(4);
        if (arrays == 0)
            return -1;
    }
    CfgDriveList* drives = new CfgDriveList(4);
    if (drives == 0)
        return -1;
    // A list that fails is freed whole and not added; arrays built from earlier lists remain.
    if (appendDrives(text, drives) != 0 || !arrays->add(drives)) {
        deleteOwnedList(drives);
        return -1;
    }
    return 0;
}
