#ifndef NORVCLI_TESTS_PARSELINE_H
#define NORVCLI_TESTS_PARSELINE_H

// A command line scanned and checked by the grammar, then parsed by the parser the factory
// registered for its command word, as the program does it.

#include "frontend/CmdLineScan.h"
#include "frontend/ParserFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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

// The parsed objects of one command line, released with this owner (also when an assertion ends
// the test early). LIST is null when the parser refused the line.
struct ParsedLine {
    ParsedObjectList* list = nullptr;

    ParsedLine() = default;
    explicit ParsedLine(const std::string& line) { parse(line); }
    ~ParsedLine() { deleteParsedObjects(list); }
    ParsedLine(const ParsedLine&) = delete;
    ParsedLine& operator=(const ParsedLine&) = delete;

    // LINE parsed in place of what this owner held.
    void parse(const std::string& line) {
        deleteParsedObjects(list);
        parseCommandLine(line, list);
    }
    // LINE parsed as by parse; what the scan and the parse printed (the scanner's blanked line first).
    std::string parsePrinting(const std::string& line) {
        testing::internal::CaptureStdout();
        parse(line);
        return testing::internal::GetCapturedStdout();
    }
    unsigned count() const { return list ? list->getCount() : 0; }
    ParsedObject* at(unsigned i) const { return list->get(static_cast<unsigned char>(i)); }
    std::vector<ParsedObject*> all() const {
        std::vector<ParsedObject*> objects;
        for (unsigned i = 0; i < count(); ++i)
            objects.push_back(at(i));
        return objects;
    }
    // The first object as a T, or null when there is none or it is another kind.
    template <class T>
    const T* first() const {
        return count() > 0 ? dynamic_cast<const T*>(at(0)) : nullptr;
    }
};

} // namespace clitest

#endif
