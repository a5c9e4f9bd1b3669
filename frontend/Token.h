#ifndef NORVCLI_FRONTEND_TOKEN_H
#define NORVCLI_FRONTEND_TOKEN_H

// One recognised word of the command line: its token code, its value and whether a handler has
// used it. The scanner creates tokens; the global-option pass and the parsers mark them consumed.

#include <stdint.h>

#include "CppStr.h"
#include "List.h"
#include "TokenCodes.h"

class TokenValue {
public:
    virtual void touch() const {}
    // A new string with the value as text; the caller owns it.
    virtual string* toText() const = 0;
    virtual ~TokenValue() {}
};

class TokenValueInt : public TokenValue {
public:
    explicit TokenValueInt(int32_t value) : value(value) {}
    string* toText() const override;
    int32_t getValue() const { return value; }

private:
    int32_t value;
};

class TokenValueStr : public TokenValue {
public:
    explicit TokenValueStr(const string& text) : text(text) {}
    string* toText() const override { return new string(text); }
    const string& getValue() const { return text; }

private:
    string text;
};

class Token {
public:
    // The token owns the value.
    Token(uint16_t code, TokenValue* value) : code(code), value(value), consumed(0) {}
    virtual ~Token() { delete value; }

    uint16_t getId() const { return code; }
    TokenValue* getValue() const { return value; }
    uint8_t getConsumed() const { return consumed; }
    void setConsumed(uint8_t flag) { consumed = flag; }

    // The number of a TOKEN_NUMBER token, or null for any other kind.
    const TokenValueInt* number() const;
    // The text of a keyword, text or list token, or null for a number.
    const TokenValueStr* text() const;

private:
    Token(const Token&) = delete;
    Token& operator=(const Token&) = delete;

    uint16_t code;
    TokenValue* value;
    uint8_t consumed;
};

typedef ArrayList<Token*> TokenList;

// Deletes every token of the list and then the list.
void deleteTokenList(TokenList* tokens);

// Owns the token list of one command line.
class Tokenizer {
public:
    Tokenizer() : tokens(0) {}
    virtual ~Tokenizer() { deleteTokenList(tokens); }

    // Scans LINE and checks it against the command grammar; null when the grammar refused it
    // (its message is printed and the partial list freed).
    TokenList* tokenize(const string& line);
    TokenList* getTokens() const { return tokens; }

private:
    Tokenizer(const Tokenizer&) = delete;
    Tokenizer& operator=(const Tokenizer&) = delete;

    TokenList* tokens;
};

#endif
