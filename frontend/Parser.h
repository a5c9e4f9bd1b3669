#ifndef NORVCLI_FRONTEND_PARSER_H
#define NORVCLI_FRONTEND_PARSER_H

// Base of every command parser: turns the token list the grammar accepted into parsed objects,
// one per selected adapter. Option handlers are keyed by token code; the base handles the
// command word, -a and -aALL, and LdObjectsParser adds -L and -LALL.

#include <stdint.h>

#include "CppStr.h"
#include "Functor.h"
#include "List.h"
#include "ParsedObject.h"
#include "Token.h"

typedef ArrayList<ParsedObject*> ParsedObjectList;

// Adapter numbers: one controller, all controllers.
constexpr uint8_t ADAPTER_MAX = 250;
constexpr uint8_t ADAPTER_ALL = 252;
// Logical-drive selector standing for all logical drives; typed numbers stay below it.
constexpr uint8_t LD_ALL = 64;

// Accepts every token list; kept as the first step of every parse.
int checkSyntaxTemplate(TokenList* syntaxTemplate, TokenList* tokens);

// Deletes every parsed object of the list and the list.
void deleteParsedObjects(ParsedObjectList* objects);

class Parser {
public:
    static constexpr unsigned char MAX_HANDLERS = 40;

    explicit Parser(uint16_t commandCode);
    virtual ParsedObjectList* parse(TokenList* tokens) = 0;
    virtual ~Parser();

    // Handlers are looked up newest first, so a later handler for a code shadows an earlier
    // one. False (and nothing stored) once MAX_HANDLERS are registered.
    bool addHandler(uint16_t code, const ParserHandlerFunctor& handler);

    // Calls the handler of every token not yet consumed, in line order; 0, or the first
    // non-zero handler result, which ends the walk.
    int dispatchTokens(TokenList* tokens);

    uint16_t getCommandCode() const { return commandCode; }
    // The adapters selected on the command line, in order of appearance (ADAPTER_ALL for -aALL).
    const ArrayList<unsigned char>& getAdapters() const { return adapters; }

protected:
    ParserHandlerFunctor findHandler(uint16_t code) const;

    // Takes -f NAME on this parser's line: NAME is kept as the line's file name.
    void acceptFileOption();
    // The file name of the line's last -f; empty when it has none.
    const string& getFileName() const { return fileName; }

    // One object per selected adapter, in list order, made by MAKE(adapter), which returns a
    // new ParsedObject* or null. Null when an object or the list cannot be made.
    template <class Make>
    ParsedObjectList* buildPerAdapter(Make make) const {
        ParsedObjectList* objects = new ParsedObjectList(adapters.getCount());
        if (objects == 0)
            return 0;
        for (unsigned int i = 0; i < adapters.getCount(); ++i) {
            ParsedObject* object = make(adapters.get(static_cast<unsigned char>(i)));
            if (object == 0 || !objects->add(object)) {
                delete object;
                deleteParsedObjects(objects);
                return 0;
            }
        }
        return objects;
    }

    TokenList* syntaxTemplate; // owned; command parsers set it to an empty list

private:
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    int onCommandWord(TokenList* tokens, unsigned char position);
    int onAdapterList(TokenList* tokens, unsigned char position);
    int onAllAdapters(TokenList* tokens, unsigned char position);
    int onFileOption(TokenList* tokens, unsigned char position);

    struct HandlerEntry {
        uint16_t code;
        ParserHandlerFunctor handler;
    };

    unsigned char handlerCount;
    HandlerEntry handlers[MAX_HANDLERS];
    ArrayList<unsigned char> adapters;
    uint16_t commandCode;
    ParserHandlerFunctor defaultHandler;
    string fileName;
};

// Base of the parsers of logical-drive commands: adds the -L selection.
class LdObjectsParser : public Parser {
public:
    explicit LdObjectsParser(uint16_t commandCode);
    ~LdObjectsParser() override {}

    // The logical drives selected, in order of appearance, duplicates kept (LD_ALL for -LALL).
    const ArrayList<unsigned char>& getLogicalDrives() const { return logicalDrives; }

protected:
    // The parse of a command on logical drives: every token handled, at least one logical drive
    // selected, then one object per adapter made by MAKE(logical drives, adapter). Null otherwise.
    template <class Make>
    ParsedObjectList* parseForLogicalDrives(TokenList* tokens, Make make) {
        if (!checkSyntaxTemplate(syntaxTemplate, tokens) || dispatchTokens(tokens) != 0)
            return 0;
        const ArrayList<unsigned char>* lds = &logicalDrives;
        if (lds->getCount() == 0)
            return 0;
        return buildPerAdapter([&](uint8_t adapter) { return make(lds, adapter); });
    }

private:
    int onLogicalDriveList(TokenList* tokens, unsigned char position);
    int onAllLogicalDrives(TokenList* tokens, unsigned char position);

    ArrayList<unsigned char> logicalDrives;
};

// The handler for every token that no handler claims: reports it and lets the parse go on.
int onUnexpectedParameter(TokenList* tokens, unsigned char position);

#endif
