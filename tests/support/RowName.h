#ifndef NORVCLI_TESTS_ROWNAME_H
#define NORVCLI_TESTS_ROWNAME_H

// The ctest entry of a table's row is named by the row's own `name`: what a test name cannot
// hold (blanks, '-', '/') becomes '_'.

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace clitest {

inline std::string testNameOf(const std::string& text) {
    std::string name;
    for (char c : text)
        name += isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

template <typename Row>
std::string rowNameOf(const testing::TestParamInfo<Row>& info) {
    return testNameOf(info.param.name);
}

// One row of a table of command lines: its name, the line, and the whole of standard output it gives.
struct LineRow {
    const char* name;
    const char* line;
    std::string out;
};

inline std::ostream& operator<<(std::ostream& out, const LineRow& row) { return out << row.name; }

} // namespace clitest

#endif
