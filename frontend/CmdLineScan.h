#ifndef NORVCLI_FRONTEND_CMDLINESCAN_H
#define NORVCLI_FRONTEND_CMDLINESCAN_H

// The seam between the generated scanner, the generated grammar and the tokenise driver.

#include "Token.h"

// Scans LINE and runs the command grammar over it. Returns the token list (owned by the caller)
// when the grammar accepts the line; otherwise prints the grammar's one error line, frees the
// tokens made so far and returns null. Scanner and grammar state start afresh on every call.
TokenList* tokenizeCommandLine(const char* line);

// The scanner, pulled by the grammar: the next token code, 0 at the end of the line. Recognised
// words are appended to the list given to scanBegin.
int cllex();
void scanBegin(const char* line, TokenList* tokens);
// Releases the scanner's buffers and resets its state for the next line.
void scanEnd();
// The text of the word read last, for the grammar's error line.
const char* scanErrorText();

#endif
