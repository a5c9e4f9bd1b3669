#ifndef NORVCLI_TESTS_ROWNAME_H
#define NORVCLI_TESTS_ROWNAME_H

// The ctest entry of a table's row is named by the row's own `name`: what a test name cannot
// hold (blanks, '-', '/') becomes '_'.

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace clitest {

inline std::string testNameOf(const std::string& text) {
    std::string name;
    for (char c : text)
        name += isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

template <typename Row> std::string rowNameOf(const testing::TestParamInfo<Row>& info) {
    return testNameOf(info.param.name);
}

} // namespace clitest

#endif
