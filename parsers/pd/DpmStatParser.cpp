#include "DpmStatParser.h"

#include "frontend/ParsedObjectsPd.h"
#include "frontend/TokenCodes.h"

namespace {

const uint16_t kOperations[] = {TOKEN_DISPLAY, TOKEN_CLEAR};
const uint16_t kStatTypes[] = {TOKEN_DPM_LCT, TOKEN_DPM_HIST, TOKEN_RA, TOKEN_DPM_EXT};

// Stores the code of the token at POSITION in FIELD when it is one of CODES; 0, else -1.
template <size_t N>
int takeCode(TokenList* tokens, unsigned char position, const uint16_t (&codes)[N], uint16_t* field) {
    Token* token = ParserUtil::tokenAt(tokens, position);
    if (!token)
        return -1;
    for (uint16_t code : codes) {
        if (code == token->getId()) {
            *field = code;
            token->setConsumed(1);
            return 0;
        }
    }
    return -1;
}

} // namespace

DpmStatParser::DpmStatParser(uint16_t commandCode)
    : LdObjectsParser(commandCode), drives(nullptr), handedOver(false), operation(0), statType(0) {
    syntaxTemplate = new TokenList(0);
    addHandler(TOKEN_DPMSTAT, makeParserHandlerFunctor(*this, &DpmStatParser::onCommandWord));
    addHandler(TOKEN_CHANNEL_TARGET_LIST, makeParserHandlerFunctor(*this, &DpmStatParser::onDriveList));
    addHandler(TOKEN_PHYSDRV, makeParserHandlerFunctor(*this, &DpmStatParser::onPhysDrv));
    for (uint16_t code : kOperations)
        addHandler(code, makeParserHandlerFunctor(*this, &DpmStatParser::onOperation));
    for (uint16_t code : kStatTypes)
        addHandler(code, makeParserHandlerFunctor(*this, &DpmStatParser::onStatType));
}

DpmStatParser::~DpmStatParser() {
    if (!handedOver)
        ParserUtil::deleteEnclSlotList(drives);
}

int DpmStatParser::onCommandWord(TokenList* tokens, unsigned char position) {
    const uint16_t codes[] = {TOKEN_DPMSTAT};
    uint16_t ignored = 0;
    return takeCode(tokens, position, codes, &ignored);
}

int DpmStatParser::onPhysDrv(TokenList* tokens, unsigned char position) {
    const uint16_t codes[] = {TOKEN_PHYSDRV};
    uint16_t ignored = 0;
    return takeCode(tokens, position, codes, &ignored);
}

int DpmStatParser::onOperation(TokenList* tokens, unsigned char position) {
    return takeCode(tokens, position, kOperations, &operation);
}

int DpmStatParser::onStatType(TokenList* tokens, unsigned char position) {
    return takeCode(tokens, position, kStatTypes, &statType);
}

int DpmStatParser::onDriveList(TokenList* tokens, unsigned char position) {
    Token* token = ParserUtil::tokenAt(tokens, position);
    if (!token || token->getId() != TOKEN_CHANNEL_TARGET_LIST)
        return -1;
    TokenValueStr* text = dynamic_cast<TokenValueStr*>(token->getValue());
    if (!text)
        return -1;
    EnclSlotList* list = ParserUtil::parseEnclSlotList(text->getValue().c_str());
    if (!list)
        return -1;
    // The command shows one drive at most.
    if (list->getCount() != 1) {
        ParserUtil::deleteEnclSlotList(list);
        return -1;
    }
    ParserUtil::deleteEnclSlotList(drives);
    drives = list;
    token->setConsumed(1);
    return 0;
}

ParsedObjectList* DpmStatParser::parse(TokenList* tokens) {
    if (!checkSyntaxTemplate(syntaxTemplate, tokens) || dispatchTokens(tokens) != 0)
        return nullptr;
    EnclSlotList* shared = drives;
    return buildPerAdapter([&](unsigned char adapter) -> ParsedObject* {
        DpmStatParsedObject* object = new DpmStatParsedObject(getCommandCode(), shared, operation, adapter);
        if (object) {
            // From its first holder on the objects free the list.
            if (shared)
                handedOver = true;
            object->setStatType(statType);
        }
        return object;
    });
}

ArrayList<unsigned short>* DpmStatParser::commandIds() { return newCodeList({TOKEN_DPMSTAT}); }
