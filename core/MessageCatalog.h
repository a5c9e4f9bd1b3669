#ifndef NORVCLI_CORE_MESSAGECATALOG_H
#define NORVCLI_CORE_MESSAGECATALOG_H

// The main catalog: every text the program shows, a printf format keyed by a 32-bit id whose
// bits from 12 up name the owning area (0x10 scanner, 0x20 parsing, 0x30 dispatch, 0x31 to 0x37
// commands, 0x80 program end).

#include "MessageIds.h"

struct CtMessageRow {
    unsigned int id;
    const char* text;
};

extern const CtMessageRow kMessageCatalog[];
extern const unsigned int kMessageCatalogSize;

// Ids that the program core prints itself.
const unsigned int MSG_TEXT = 0x1;             // "%s": a literal text
const unsigned int MSG_NEWLINE = 0x2;          // "\n"
const unsigned int MSG_PARSE_FAILED = 0x80001; // the command's parser built nothing
const unsigned int MSG_EXIT_CODE = 0x80002;    // the last line of every run
const unsigned int MSG_END_ROW = 0xFFFFFFFF;

// The text of the first row whose id is ID, or null when no row has it. Looked up through an
// index ordered by id: a long event-log read prints thousands of lines.
const char* messageCatalogText(unsigned int id);

#endif
