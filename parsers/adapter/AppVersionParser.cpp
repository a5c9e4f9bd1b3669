/*
 * Parses the version command and the three help spellings through one shared handler.
 * onCommandWord consumes the command word and accepts at most one word after it. That word is
 * either -a, left for the base's adapter handler, or a text word, which becomes the help topic.
 * For V with adapters selected, parse builds one object per adapter. Every other case gets a
 * single object for adapter 0.
 */
#include "AppVersionParser.h"

#include "frontend/ParsedObjectsAdapter.h"
#include "frontend/ParserUtil.h"
#include "frontend/TokenCodes.h"

namespace {

// These four words are registered in the constructor and reported by commandIds.
const uint16_t kCommandWords[] = {TOKEN_APPVERSION, TOKEN_HELP, TOKEN_HELP_SHT, TOKEN_Q_MARK};

// What a help command without a topic word hands to the processor.
const char kDefaultTopic[] = "default";

bool isCommandWord(uint16_t code) {
    for (uint16_t word : kCommandWords)
        if (word == code)
            return true;
    return false;
}

} // namespace

AppVersionParser::AppVersionParser(uint16_t commandCode) : Parser(commandCode) {
    syntaxTemplate = new TokenList(0);
    // Entered after the base's command-word handler, so these take the command word.
    for (uint16_t word : kCommandWords)
        addHandler(word, makeParserHandlerFunctor(*this, &AppVersionParser::onCommandWord));
}

int AppVersionParser::onCommandWord(TokenList* tokens, unsigned char position) {
    Token* word = ParserUtil::tokenAt(tokens, position);
    if (!word || !isCommandWord(word->getId()))
        return -1;
    word->setConsumed(1);
    Token* next = ParserUtil::tokenAt(tokens, position + 1u);
    // A bare command word makes the handler return -1. For a help word, parse then sets the
    // default topic, if dispatchTokens reports -1.
    if (!next)
        return -1;
    // The base's adapter handler takes -a next.
    if (next->getId() == TOKEN_ADAPTER)
        return 0;
    if (next->getId() == TOKEN_ALPHANUM_CONSTANT && next->text()) {
        topic = next->text()->getValue();
        next->setConsumed(1);
        return 0;
    }
    return -1;
}

ParsedObjectList* AppVersionParser::parse(TokenList* tokens) {
    // There is no syntax-template check here, and the dispatch result does not stop the parse.
    int dispatched = dispatchTokens(tokens);
    const uint16_t code = getCommandCode();
    if (code == TOKEN_APPVERSION) {
        // A failed dispatch (-aALL after V is never reached) still shows the banner.
        const string shown = topic;
        // V with no adapter selected falls through to the single adapter-0 object.
        if (getAdapters().getCount() > 0)
            return buildPerAdapter([&](unsigned char adapter) -> ParsedObject* {
                return new AppVersionParsedObject(code, shown, adapter);
            });
    } else if (dispatched == -1) {
        // A help word whose topic was taken keeps that topic.
        topic = kDefaultTopic;
    }
    ParsedObjectList* objects = new ParsedObjectList(1);
    if (!objects)
        return 0;
    ParsedObject* object = new AppVersionParsedObject(code, topic, 0);
    // An object that was created but not added is deleted on its own before the list is freed.
    if (!object || !objects->add(object)) {
        delete object;
        deleteParsedObjects(objects);
        return 0;
    }
    return objects;
}

ArrayList<unsigned short>* AppVersionParser::commandIds() {
    // The capacity of 4 matches the four command words.
    ArrayList<unsigned short>* list = new ArrayList<unsigned short>(4);
    for (uint16_t word : kCommandWords)
        if (list)
            list->add(word);
    return list;
}
