/*
 * Gives token values their text and typed views, and lets a Tokenizer hold the tokens of one line
 * at a time.
 */
#include "Token.h"

#include <stdio.h>

#include "CmdLineScan.h"
#include "OwnedList.h"

string* TokenValueInt::toText() const {
    char text[16];
    snprintf(text, sizeof text, "%d", static_cast<int>(value));
    return new string(text);
}

const TokenValueInt* Token::number() const {
    if (code != TOKEN_NUMBER || value == 0)
        return 0;
    return static_cast<const TokenValueInt*>(value);
}

const TokenValueStr* Token::text() const {
    if (code == TOKEN_NUMBER || value == 0)
        return 0;
    return static_cast<const TokenValueStr*>(value);
}

void deleteTokenList(TokenList* tokens) { deleteOwnedList(tokens); }

TokenList* Tokenizer::tokenize(const string& line) {
    // The previous line's tokens are freed first, so a list from an earlier tokenize call must not
    // be used after this.
    deleteTokenList(tokens);
    tokens = tokenizeCommandLine(line.c_str());
    return tokens;
}
