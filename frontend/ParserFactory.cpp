/*
 * Keeps one parser creator per token code in a fixed table. create calls the creator with the same
 * code it was looked up by, so one function can build several commands' parsers.
 */
#include "ParserFactory.h"

#include "CtMessage.h"

namespace {
const unsigned int MSG_INVALID_TOKEN_ID = 0x20004;
}

ParserFactory* ParserFactory::getInstance() {
    // Built on the first call and never deleted, so every caller shares one table.
    static ParserFactory* instance = new ParserFactory();
    return instance;
}

void ParserFactory::registerCreator(uint16_t code, const ParserCreatorFunctor& creator) {
    if (code >= SLOT_COUNT) {
        CtMessage::print(MSG_INVALID_TOKEN_ID, static_cast<int>(code), static_cast<int>(SLOT_COUNT));
        return;
    }
    creators[code] = creator;
}

void ParserFactory::registerCreators(ArrayList<unsigned short>* codes, Parser* (*create)(unsigned short)) {
    const ParserCreatorFunctor creator = makeFunctor(create);
    walkAndDelete(codes, [&](unsigned short code) { registerCreator(code, creator); });
}

Parser* ParserFactory::create(uint16_t code) const {
    // A default-constructed functor marks an empty slot, so an unregistered code gives null
    // instead of a call.
    if (code >= SLOT_COUNT || creators[code] == ParserCreatorFunctor())
        return 0;
    return creators[code](code);
}

void selectParser() {}
