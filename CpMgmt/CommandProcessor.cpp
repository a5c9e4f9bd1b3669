/*
 * A registry from command codes to the creators of the processors that serve them, filled by
 * registration objects during static initialisation, with room for up to four creators per code.
 * createProcessor asks a code's creators in the order they registered, each with key 0, and
 * returns the first processor made. The file also holds small helpers the processors share.
 */
#include "CommandProcessor.h"

#include "core/CtMessage.h"
#include "core/TesError.h"
#include "frontend/ParsedObject.h"

#include <cstdio>

namespace {} // namespace

CpFactory* CpFactory::getInstance() {
    // Filled during static initialisation and never torn down: a registration in another file
    // may run before or after any destructor of this one.
    static CpFactory* instance = new CpFactory();
    return instance;
}

void CpFactory::registerCreator(uint16_t code, const CpCreator& creator) {
    // Codes at or above 255 are dropped without any message.
    if (code >= kCodes)
        return;
    Entry& entry = entries_[code];
    if (entry.count < kCreatorsPerCode) {
        entry.creators[entry.count++] = creator;
        return;
    }
    char line[64];
    // The printed count is the one already held, so it is always 4 here; the line fits in 64
    // bytes.
    snprintf(line, sizeof line, "Count %d exceeded for token id %d\n", entry.count, code);
    CtMessage::print(MSG_TEXT, line);
}

void CpFactory::registerCreators(ArrayList<unsigned short>* codes, CommandProcessor* (*create)(unsigned short)) {
    const CpCreator creator = makeFunctor(create);
    walkAndDelete(codes, [&](unsigned short code) { registerCreator(code, creator); });
}

CommandProcessor* CpFactory::createProcessor(CpController*, ParsedObject* command) {
    // A null command or a code of 255 or more gives no processor.
    if (!command || command->getCommandId() >= kCodes)
        return nullptr;
    const Entry& entry = entries_[command->getCommandId()];
    // Creators registered from different files arrive in static-initialisation order, which the
    // language leaves unspecified, so their order among themselves is not fixed.
    for (uint8_t i = 0; i < entry.count; ++i) {
        CommandProcessor* processor = entry.creators[i](0);
        if (processor)
            return processor;
    }
    return nullptr;
}

void cutAtHash(char* text) {
    // A null or empty text is left as it is, and only the first '#' is cut.
    for (; text && *text; ++text)
        if (*text == '#') {
            *text = '\0';
            return;
        }
}

const char* formatEnclosureId(uint16_t enclosureId) {
    // Eight bytes hold "N/A" or any decimal up to 65534.
    static char buffer[8];
    if (enclosureId == 0xFFFF)
        snprintf(buffer, sizeof buffer, "N/A");
    else
        snprintf(buffer, sizeof buffer, "%d", enclosureId);
    return buffer;
}

void recordLastStatus(uint32_t value) { TesError::setLastStatus(value); }
