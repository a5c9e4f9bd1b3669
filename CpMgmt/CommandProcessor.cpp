#include "CommandProcessor.h"

#include "core/CtMessage.h"
#include "core/TesError.h"
#include "frontend/ParsedObject.h"

#include <cstdio>

namespace {
const unsigned int kMsgText = 0x1;
} // namespace

CpFactory* CpFactory::getInstance() {
    // Filled during static initialisation and never torn down: a registration in another file
    // may run before or after any destructor of this one.
    static CpFactory* instance = new CpFactory();
    return instance;
}

void CpFactory::registerCreator(uint16_t code, const CpCreator& creator) {
    if (code >= kCodes)
        return;
    Entry& entry = entries_[code];
    if (entry.count < kCreatorsPerCode) {
        entry.creators[entry.count++] = creator;
        return;
    }
    char line[64];
    snprintf(line, sizeof line, "Count %d exceeded for token id %d\n", entry.count, code);
    CtMessage::print(kMsgText, line);
}

CommandProcessor* CpFactory::createProcessor(CpController*, ParsedObject* command) {
    if (!command || command->getCommandId() >= kCodes)
        return nullptr;
    const Entry& entry = entries_[command->getCommandId()];
    for (uint8_t i = 0; i < entry.count; ++i) {
        CommandProcessor* processor = entry.creators[i](0);
        if (processor)
            return processor;
    }
    return nullptr;
}

uint64_t parseHex64(const char* text) {
    if (!text)
        return 0;
    while (*text == ' ')
        ++text;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text += 2;
    uint64_t value = 0;
    for (;; ++text) {
        char c = *text;
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            break;
        value = (value << 4) + digit;
    }
    return value;
}

void cutAtHash(char* text) {
    for (; text && *text; ++text)
        if (*text == '#') {
            *text = '\0';
            return;
        }
}

const char* formatEnclosureId(uint16_t enclosureId) {
    static char buffer[8];
    if (enclosureId == 0xFFFF)
        snprintf(buffer, sizeof buffer, "N/A");
    else
        snprintf(buffer, sizeof buffer, "%d", enclosureId);
    return buffer;
}

void recordLastStatus(uint32_t value) {
    TesError::setLastStatus(value);
}
