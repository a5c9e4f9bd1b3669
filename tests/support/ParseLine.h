#ifndef NORVCLI_TESTS_PARSELINE_H
#define NORVCLI_TESTS_PARSELINE_H

// A command line scanned and checked by the grammar, then parsed by the parser the factory
// registered for its command word, as the program does it.

#include "frontend/CmdLineScan.h"
#include "frontend/ParserFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace clitest {

// The parsed objects of LINE (owned by the caller), or null when the parser refuses it; a line
// the scanner or the factory rejects fails the test.
inline void parseCommandLine(const std::string& line, ParsedObjectList*& out) {
    out = nullptr;
    TokenList* tokens = tokenizeCommandLine((line + " ").c_str());
    ASSERT_NE(nullptr, tokens) << line;
    std::unique_ptr<Parser> parser(ParserFactory::getInstance()->create(tokens->get(0)->getId()));
    ASSERT_NE(nullptr, parser) << line;
    out = parser->parse(tokens);
    deleteTokenList(tokens);
}

} // namespace clitest

#endif
