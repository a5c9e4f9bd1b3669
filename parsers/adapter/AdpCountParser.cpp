/*
 * Turns the adapter-count command into a list holding a single parsed object with just the command
 * code, however many adapters were selected.
 */
#include "AdpCountParser.h"

#include "frontend/ParsedObjectsAdapter.h"
#include "frontend/TokenCodes.h"

ParsedObjectList* AdpCountParser::parse(TokenList* tokens) {
    if (dispatchTokens(tokens) != 0)
        return nullptr;
    // Exactly one object, whatever adapters were named: the count covers every controller.
    ParsedObjectList* objects = new ParsedObjectList(1);
    if (!objects)
        return nullptr;
    ParsedObject* count = new AdpCountParsedObject(getCommandCode());
    // When the add fails, the object is deleted here and the list freed, so nothing leaks and the
    // caller sees null.
    if (!count || !objects->add(count)) {
        delete count;
        deleteParsedObjects(objects);
        return nullptr;
    }
    return objects;
}

Parser* AdpCountParser::create(unsigned short code) {
    return new AdpCountParser(code);
}

ArrayList<unsigned short>* AdpCountParser::commandIds() {
    return newCodeList({TOKEN_ADPCOUNT});
}
