#ifndef NORVCLI_TESTS_REPORTBLOCK_H
#define NORVCLI_TESTS_REPORTBLOCK_H

// Compares a block of a report (a drive, an enclosure, a logical drive) with the lines it must
// hold, line by line and in order. Finding each line somewhere in the output would pass a block
// with a missing, doubled or extra line; this does not.

#include <string>
#include <vector>

namespace clitest {

// TEXT cut after each line end; a last line without one is kept as it is.
inline std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        size_t next = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(at, next - at));
        at = next;
    }
    return lines;
}

inline std::string shownLine(const std::string& line) {
    std::string shown = "\"";
    for (char ch : line)
        shown += ch == '\n' ? std::string("\\n") : std::string(1, ch);
    return shown + "\"";
}

// "" when BLOCK starts with exactly the lines of EXPECTED (each entry one or more whole lines),
// else where and how the two first differ. REST, when given, receives what follows the block.
inline std::string blockDifference(const std::string& block, const std::vector<std::string>& expected,
                                   std::string* rest = nullptr) {
    std::string joined;
    for (const std::string& part : expected)
        joined += part;
    const std::vector<std::string> want = splitLines(joined);
    const std::vector<std::string> got = splitLines(block);
    for (size_t i = 0; i < want.size(); ++i) {
        if (i >= got.size())
            return "line " + std::to_string(i + 1) + ": expected " + shownLine(want[i]) + ", the block ends\n" + block;
        if (got[i] != want[i])
            return "line " + std::to_string(i + 1) + ": expected " + shownLine(want[i]) + ", got " + shownLine(got[i]) +
                   "\n" + block;
    }
    if (rest)
        *rest = block.substr(joined.size());
    return "";
}

// "" when BLOCK is exactly the lines of EXPECTED, nothing more, else the first difference.
inline std::string wholeBlockDifference(const std::string& block, const std::vector<std::string>& expected) {
    std::string rest;
    std::string difference = blockDifference(block, expected, &rest);
    if (!difference.empty() || rest.empty())
        return difference;
    return "after the last expected line: " + shownLine(splitLines(rest)[0]) + "\n" + block;
}

} // namespace clitest

#endif
