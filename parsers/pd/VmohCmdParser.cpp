/*
 * Turns one host-caching command line into a single parsed object. The constructor routes four
 * kinds of token to four handlers: the command word, every sub-command token, the index keyword
 * and the all-indices keyword. dispatchTokens calls these handlers in token order, and they fill
 * the members. parse only checks the syntax template, runs the dispatch and packs the members into
 * one VmohCmdParsedObject. The name list goes to that object by address: its strings stay owned by
 * the parser and are deleted in its destructor.
 */
#include "VmohCmdParser.h"

#include "frontend/ParsedObjectsPd.h"
#include "frontend/ParserUtil.h"
#include "frontend/TokenCodes.h"
#include "parsers/TokenSteps.h"

namespace {

// Every accepted sub-command selects the caching group; only the solvantor-info token switches it
// to the cards group.
const uint8_t kGroupCaching = 11, kGroupCards = 10;
// The card index is one byte of the request: a larger typed number is refused, not cut.
const int32_t kMaxDeviceIndex = 255;

// These are the tokens the constructor routes to onSubCommand and the only ones it accepts;
// configured, unconfigured, force and solvantor info are here but have no row in kSubCommands.
const uint16_t kSubCommandTokens[] = {TOKEN_ADDVD,      TOKEN_REMVD,         TOKEN_VDLIST,
                                      TOKEN_ADDCDEV,    TOKEN_REMCDEV,       TOKEN_CDEVLIST,
                                      TOKEN_CONFIGURED, TOKEN_UNCONFIGURED,  TOKEN_FORCE,
                                      TOKEN_CONFIGINFO, TOKEN_VMOHPERFSTATS, TOKEN_VELTAMOREOHCLCONFIGURATION,
                                      TOKEN_ONLINEVD,   TOKEN_SOLVANTORINFO};

// Sub-command codes; they are also the operations of the caching requests.
struct NamedSubCommand {
    uint16_t token;
    uint8_t code;
    bool takesNames;
};
// A token missing from these rows leaves subCommand as it was, and a row with takesNames needs a
// text word right after its token.
const NamedSubCommand kSubCommands[] = {
    {TOKEN_CDEVLIST, 1, false},       {TOKEN_VDLIST, 2, false},
    {TOKEN_CONFIGINFO, 3, false},     {TOKEN_VELTAMOREOHCLCONFIGURATION, 5, false},
    {TOKEN_ADDCDEV, 6, true},         {TOKEN_REMCDEV, 7, true},
    {TOKEN_ADDVD, 8, true},           {TOKEN_REMVD, 9, true},
    {TOKEN_VMOHPERFSTATS, 10, false}, {TOKEN_ONLINEVD, 12, true},
};

} // namespace

// allDevices starts at 1, so a line with neither an index nor a configured filter targets every
// device.
VmohCmdParser::VmohCmdParser(uint16_t commandCode)
    : VmohParser(commandCode), group(0), subCommand(0), deviceIndex(0), nameList(4), configured(0), force(0),
      allDevices(1), solvantorInfo(0) {
    syntaxTemplate = new TokenList(0);
    addHandler(TOKEN_VMOH, makeParserHandlerFunctor(*this, &VmohCmdParser::onCommandWord));
    for (uint16_t code : kSubCommandTokens)
        addHandler(code, makeParserHandlerFunctor(*this, &VmohCmdParser::onSubCommand));
    addHandler(TOKEN_INDEX, makeParserHandlerFunctor(*this, &VmohCmdParser::onIndex));
    addHandler(TOKEN_ALL_INDICES, makeParserHandlerFunctor(*this, &VmohCmdParser::onAllIndices));
}

VmohCmdParser::~VmohCmdParser() {
    for (unsigned char i = 0; i < nameList.getCount(); ++i)
        delete nameList.get(i);
}

int VmohCmdParser::onCommandWord(TokenList* tokens, unsigned char position) {
    return takeKeyword(tokens, position, TOKEN_VMOH);
}

void VmohCmdParser::addNames(const string& text) {
    int length = text.length();
    int start = 0;
    // Running i up to length itself flushes the last piece: for "vd1::vd2" the pieces are "vd1"
    // and "vd2", and the empty one between the colons is skipped. A name the list refuses is
    // deleted and dropped.
    for (int i = 0; i <= length; ++i) {
        if (i < length && text[i] != ':')
            continue;
        if (i > start) {
            string* name = new string(text.substr(start, i - start));
            if (name && !nameList.add(name))
                delete name;
        }
        start = i + 1;
    }
}

int VmohCmdParser::onSubCommand(TokenList* tokens, unsigned char position) {
    Token* token = ParserUtil::tokenAt(tokens, position);
    if (!token)
        return -1;
    uint16_t code = token->getId();
    bool known = false;
    for (uint16_t c : kSubCommandTokens)
        known = known || c == code;
    if (!known)
        return -1;
    // Set before the table lookup, so every accepted token, modifiers included, selects the
    // caching group.
    group = kGroupCaching;
    for (const NamedSubCommand& s : kSubCommands) {
        if (s.token != code)
            continue;
        if (s.takesNames) {
            Token* word = ParserUtil::tokenAt(tokens, position + 1u);
            TokenValueStr* text = word ? dynamic_cast<TokenValueStr*>(word->getValue()) : nullptr;
            if (!text)
                return -1;
            addNames(text->getValue());
            word->setConsumed(1);
        }
        subCommand = s.code;
    }
    // A configured or unconfigured filter turns off all-devices, as an explicit index does in
    // onIndex.
    if (code == TOKEN_CONFIGURED || code == TOKEN_UNCONFIGURED) {
        configured = code == TOKEN_CONFIGURED ? 1 : 0;
        allDevices = 0;
    } else if (code == TOKEN_FORCE) {
        force = 1;
    } else if (code == TOKEN_SOLVANTORINFO) {
        group = kGroupCards;
        solvantorInfo = 1;
    }
    token->setConsumed(1);
    return 0;
}

int VmohCmdParser::onIndex(TokenList* tokens, unsigned char position) {
    if (takeAnyToken(tokens, position) != 0)
        return -1;
    // The index value must be the very next token and a number. 0..255 passes, while 300 makes
    // takeNumber fail and with it the whole parse.
    Token* number = ParserUtil::tokenAt(tokens, position + 1u);
    if (!number || number->getId() != TOKEN_NUMBER)
        return -1;
    int32_t value = 0;
    if (ParserUtil::takeNumber(tokens, position + 1u, 0, kMaxDeviceIndex, &value) != 0)
        return -1;
    deviceIndex = static_cast<uint8_t>(value);
    allDevices = 0;
    return 0;
}

int VmohCmdParser::onAllIndices(TokenList* tokens, unsigned char position) {
    return ParserUtil::takeFlag(tokens, position, &allDevices);
}

ParsedObjectList* VmohCmdParser::parse(TokenList* tokens) {
    if (!checkSyntaxTemplate(syntaxTemplate, tokens) || dispatchTokens(tokens) != 0)
        return nullptr;
    ParsedObjectList* objects = new ParsedObjectList(1);
    if (!objects)
        return nullptr;
    ParsedObject* object = new VmohCmdParsedObject(getCommandCode(), group, subCommand, &nameList, configured, force,
                                                   allDevices, deviceIndex, solvantorInfo);
    // On failure the unadded object and the list are both freed, so a null return leaves nothing
    // allocated.
    if (!object || !objects->add(object)) {
        delete object;
        deleteParsedObjects(objects);
        return nullptr;
    }
    return objects;
}

ArrayList<unsigned short>* VmohCmdParser::commandIds() { return newCodeList({TOKEN_VMOH}); }
