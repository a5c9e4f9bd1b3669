/*
 * Parses the firmware-flash command. The command word's handler sweeps the line for the three flag
 * keywords, the -f handler records the image name, and the type handler records one byte. parse
 * then builds one flash object per selected adapter from these fields.
 */
#include "AdpFlashParser.h"

#include "frontend/ParsedObjectsAdapter.h"
#include "frontend/ParserUtil.h"
#include "frontend/TokenCodes.h"
#include "parsers/TokenSteps.h"

AdpFlashParser::AdpFlashParser(uint16_t commandCode)
    : Parser(commandCode), fileName(""), fwType(0), resetNow(0), noSigChk(0), noVerChk(0) {
    syntaxTemplate = new TokenList(0);
    addHandler(TOKEN_ADPFWFLASH, makeParserHandlerFunctor(*this, &AdpFlashParser::onCommandWord));
    addHandler(TOKEN_FILE, makeParserHandlerFunctor(*this, &AdpFlashParser::onFileOption));
    addHandler(TOKEN_FWTYPE, makeParserHandlerFunctor(*this, &AdpFlashParser::onFwType));
}

// The flags are taken here, before the dispatch reaches them, wherever they stand on the line.
int AdpFlashParser::onCommandWord(TokenList* tokens, unsigned char position) {
    Token* word = ParserUtil::tokenAt(tokens, position);
    if (!word || word->getId() != TOKEN_ADPFWFLASH)
        return -1;
    word->setConsumed(1);
    for (unsigned int i = position + 1u; i < tokens->getCount(); ++i) {
        Token* token = ParserUtil::tokenAt(tokens, i);
        uint8_t* flag = nullptr;
        // Tokens other than the three flags are left unconsumed, so -f and the type option still
        // reach their own handlers.
        switch (token->getId()) {
            case TOKEN_NOSIGCHK: flag = &noSigChk; break;
            case TOKEN_NOVERCHK: flag = &noVerChk; break;
            case TOKEN_NORESETNOW: flag = &resetNow; break;
            default: break;
        }
        if (flag) {
            token->setConsumed(1);
            *flag = 1;
        }
    }
    return 0;
}

int AdpFlashParser::onFileOption(TokenList* tokens, unsigned char position) {
    Token* option = ParserUtil::tokenAt(tokens, position);
    if (!option || option->getId() != TOKEN_FILE)
        return -1;
    option->setConsumed(1);
    Token* name = ParserUtil::tokenAt(tokens, position + 1u);
    if (!name)
        return -1;
    // The following token is consumed before its kind is checked; anything but an alphanumeric
    // constant with text fails -f.
    name->setConsumed(1);
    if (name->getId() != TOKEN_ALPHANUM_CONSTANT || !name->text())
        return -1;
    fileName = name->text()->getValue();
    return 0;
}

// A type above 255 is refused: cut to 8 bits, 257 would pass for type 1, which lifts the size rule.
int AdpFlashParser::onFwType(TokenList* tokens, unsigned char position) {
    return takeByteOption(tokens, position, TOKEN_FWTYPE, &fwType);
}

ParsedObjectList* AdpFlashParser::parse(TokenList* tokens) {
    if (!checkSyntaxTemplate(syntaxTemplate, tokens) || dispatchTokens(tokens) != 0)
        return nullptr;
    const uint16_t code = getCommandCode();
    return buildPerAdapter([&](unsigned char adapter) -> ParsedObject* {
        // Every adapter's object gets the same name, flags and type; a type of 0 means none was
        // given.
        return new AdpFwFlashPo(code, fileName, resetNow, noSigChk, noVerChk, adapter, fwType);
    });
}

ArrayList<unsigned short>* AdpFlashParser::commandIds() { return newCodeList({TOKEN_ADPFWFLASH}); }
