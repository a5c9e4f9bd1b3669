/*
 * Looks up an error id in the small error catalog, formats its text with the variadic values into
 * at most kBufferSize bytes, and hands the result to the shared printer.
 */
#include "CtError.h"

#include <cstdarg>

#include "CtPrint.h"
#include "TextFormat.h"

void CtError::error(unsigned int id, ...) {
    const char* text = smallCatalogText(kVastrelErrorStringsBlocks, id);
    if (*text == '\0') {
        return;
    }
    va_list values;
    va_start(values, id);
    string formatted = formatBounded(kBufferSize, text, values);
    va_end(values);
    CtPrint::getInstance()->print(formatted);
}
