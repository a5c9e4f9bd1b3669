/*
 * Implements the base command parser: handler registration, the walk over the token list, and the
 * handlers for the command word, the adapter and logical-drive selections and -f. The constructor
 * registers the shared handlers first, so a handler that a derived parser adds later for the same
 * code wins in findHandler. dispatchTokens visits tokens in line order and skips consumed ones.
 * Each handler marks its option and the values it takes as consumed, so those values are never
 * dispatched on their own. Tokens no handler claims go to onUnexpectedParameter.
 */
#include "Parser.h"

#include "CtMessage.h"
#include "OwnedList.h"
#include "ParserUtil.h"

namespace {

const unsigned int MSG_UNEXPECTED_NUMBER = 0x20002;
const unsigned int MSG_UNEXPECTED_WORD = 0x20003;

// Consumes the -a or -L option at POSITION and appends the numbers after it while each lies
// within 0..MAX; -1 at the first one beyond it (in *BEYOND, else null) or when LIST is full, so no
// typed number is cut into another valid one.
int takeSelection(TokenList* tokens, unsigned char position, int32_t max, bool unique, ArrayList<unsigned char>* list,
                  Token** beyond) {
    *beyond = 0;
    Token* option = ParserUtil::tokenAt(tokens, position);
    if (option == 0)
        return -1;
    option->setConsumed(1);
    // There is no upper bound: the walk ends at the list's end or at the first token that is not a
    // number, which is left unconsumed for dispatchTokens; "-a 0 1 X" consumes -a, 0 and 1,
    // returns 0, and X is then dispatched on its own.
    for (unsigned int next = position + 1u;; ++next) {
        Token* token = ParserUtil::tokenAt(tokens, next);
        if (token == 0 || token->number() == 0)
            return 0;
        const int32_t number = token->number()->getValue();
        // An out-of-range number ends the selection with -1 before the cast to unsigned char,
        // which would otherwise turn 300 into 44, a valid-looking adapter.
        if (number < 0 || number > max) {
            *beyond = token;
            return -1;
        }
        // UNIQUE is passed straight to addUnique (true for adapters, false for logical drives); a
        // false result ends the selection with -1 and leaves this token unconsumed.
        if (!list->addUnique(static_cast<unsigned char>(number), unique))
            return -1;
        // A number is marked consumed only once it is stored.
        token->setConsumed(1);
    }
}

// Consumes the -aALL or -LALL option at POSITION and selects ALL.
int takeSelectAll(TokenList* tokens, unsigned char position, unsigned char all, ArrayList<unsigned char>* list) {
    Token* token = ParserUtil::tokenAt(tokens, position);
    // The ALL selector is appended after any numbers already chosen, not in their place.
    if (token == 0 || !list->add(all))
        return -1;
    token->setConsumed(1);
    return 0;
}

} // namespace

int checkSyntaxTemplate(TokenList*, TokenList*) { return 1; }

void deleteParsedObjects(ParsedObjectList* objects) { deleteOwnedList(objects); }

Parser::Parser(uint16_t commandCode)
    : syntaxTemplate(0), handlerCount(0), adapters(4), commandCode(commandCode),
      defaultHandler(makeParserHandlerFunctor(&onUnexpectedParameter)) {
    // The command word is keyed by this parser's own code, so another command's word falls to the
    // default handler.
    addHandler(commandCode, makeParserHandlerFunctor(*this, &Parser::onCommandWord));
    addHandler(TOKEN_ADAPTER, makeParserHandlerFunctor(*this, &Parser::onAdapterList));
    addHandler(TOKEN_ALL_ADAPTER, makeParserHandlerFunctor(*this, &Parser::onAllAdapters));
}

Parser::~Parser() { deleteTokenList(syntaxTemplate); }

bool Parser::addHandler(uint16_t code, const ParserHandlerFunctor& handler) {
    if (handlerCount >= MAX_HANDLERS)
        return false;
    handlers[handlerCount].code = code;
    handlers[handlerCount].handler = handler;
    ++handlerCount;
    return true;
}

ParserHandlerFunctor Parser::findHandler(uint16_t code) const {
    // Counting down from handlerCount reaches the newest entry first, and indexing with i - 1
    // keeps the unsigned counter from wrapping below zero.
    for (unsigned int i = handlerCount; i > 0; --i) {
        if (handlers[i - 1].code == code)
            return handlers[i - 1].handler;
    }
    return defaultHandler;
}

int Parser::dispatchTokens(TokenList* tokens) {
    if (tokens == 0)
        return 0;
    for (unsigned int position = 0; position < tokens->getCount(); ++position) {
        Token* token = tokens->get(static_cast<unsigned char>(position));
        if (token->getConsumed())
            continue;
        // The handler gets the whole list and its own position so it can consume the tokens that
        // follow; the loop reads each token's consumed flag afresh, so those are skipped.
        const int result = findHandler(token->getId())(tokens, static_cast<unsigned char>(position));
        if (result != 0)
            return result;
    }
    return 0;
}

int Parser::onCommandWord(TokenList* tokens, unsigned char position) {
    Token* token = ParserUtil::tokenAt(tokens, position);
    if (token == 0 || token->getId() != commandCode)
        return -1;
    token->setConsumed(1);
    return 0;
}

void Parser::acceptFileOption() { addHandler(TOKEN_FILE, makeParserHandlerFunctor(*this, &Parser::onFileOption)); }

int Parser::onFileOption(TokenList* tokens, unsigned char position) {
    // Its result becomes the dispatch result, so a non-zero one ends the walk.
    return ParserUtil::takeFileName(tokens, position, &fileName);
}

int Parser::onAdapterList(TokenList* tokens, unsigned char position) {
    Token* beyond;
    // Adapters run 0..ADAPTER_MAX (250); "-a 1 251" takes 1, stops at 251, prints the message
    // below and returns -1.
    const int result = takeSelection(tokens, position, ADAPTER_MAX, true, &adapters, &beyond);
    // takeSelection writes beyond before anything else, so it can be tested even when the option
    // token was not found.
    if (beyond != 0)
        CtMessage::print(MSG_TEXT, "Invalid Adapter number.\n");
    return result;
}

int Parser::onAllAdapters(TokenList* tokens, unsigned char position) {
    return takeSelectAll(tokens, position, ADAPTER_ALL, &adapters);
}

LdObjectsParser::LdObjectsParser(uint16_t commandCode) : Parser(commandCode), logicalDrives(4) {
    addHandler(TOKEN_LOGICAL_DRIVE, makeParserHandlerFunctor(*this, &LdObjectsParser::onLogicalDriveList));
    addHandler(TOKEN_ALL_LOGICAL_DRIVE, makeParserHandlerFunctor(*this, &LdObjectsParser::onAllLogicalDrives));
}

int LdObjectsParser::onLogicalDriveList(TokenList* tokens, unsigned char position) {
    Token* beyond;
    // Logical drives run 0..LD_ALL - 1 (63) with duplicates kept; "-L 3 64" takes 3, then
    // refuseValue(64, 0, 63) reports 64 and -1 is returned.
    const int result = takeSelection(tokens, position, LD_ALL - 1, false, &logicalDrives, &beyond);
    if (beyond != 0)
        ParserUtil::refuseValue(beyond->number()->getValue(), 0, LD_ALL - 1);
    return result;
}

int LdObjectsParser::onAllLogicalDrives(TokenList* tokens, unsigned char position) {
    return takeSelectAll(tokens, position, LD_ALL, &logicalDrives);
}

int onUnexpectedParameter(TokenList* tokens, unsigned char position) {
    Token* token = ParserUtil::tokenAt(tokens, position);
    if (token == 0)
        return 0;
    // A numeric token is reported by its value and any other token by its text; a token with
    // neither is passed over without a message.
    if (token->number() != 0) {
        CtMessage::print(MSG_UNEXPECTED_NUMBER, static_cast<int>(token->number()->getValue()));
    } else if (token->getValue() != 0) {
        // toText returns a new string that is deleted here after printing; a null result prints an
        // empty word.
        string* text = token->getValue()->toText();
        CtMessage::print(MSG_UNEXPECTED_WORD, text != 0 ? text->c_str() : "");
        delete text;
    }
    return 0;
}
