#ifndef NORVCLI_TESTS_SHOWNTEXT_H
#define NORVCLI_TESTS_SHOWNTEXT_H

// What a command itself printed, without what the program end adds: the exit-code line, and the
// firmware's error description before it when the run ended with a firmware status.

#include "support/CliRun.h"

#include <string>

namespace clitest {

// What a run printed after the blanked command line (which a list such as -L0,1 precedes with
// the scanner's echo of its comma).
inline std::string afterCommandLine(const Result& r) {
    size_t blank = r.out.find(kBlankedLine);
    return blank == std::string::npos ? r.out : r.out.substr(blank + kBlankedLine.size());
}

// TEXT up to the error description, or else up to the exit line of EXITCODE; the whole of TEXT
// with a marker in front when it does not end with that exit line.
inline std::string shownBeforeExit(const std::string& text, int exitCode) {
    const std::string last = exitLine(exitCode);
    if (text.size() < last.size() || text.compare(text.size() - last.size(), last.size(), last) != 0)
        return "[no exit line " + std::to_string(exitCode) + "] " + text;
    size_t described = text.find("\nFW error description: ");
    return text.substr(0, described == std::string::npos ? text.size() - last.size() : described);
}

// The entries of an application or debug log as TEXT holds them, each without its time stamp
// ("MM/DD/YYYY HH:MM:SS ", which is the wall clock's); a line whose stamp does not have that form
// is kept whole behind a marker.
inline std::string logEntriesWithoutStamps(const std::string& text) {
    const std::string shape = "##/##/#### ##:##:## ";
    std::string entries;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(at, end - at);
        bool stamped = line.size() > shape.size();
        for (size_t i = 0; stamped && i < shape.size(); ++i)
            stamped = shape[i] == '#' ? line[i] >= '0' && line[i] <= '9' : line[i] == shape[i];
        entries += stamped ? line.substr(shape.size()) : "[no stamp] " + line;
        at = end;
    }
    return entries;
}

} // namespace clitest

#endif
