#ifndef NORVCLI_TESTS_TERMINALRUN_H
#define NORVCLI_TESTS_TERMINALRUN_H

// NorvCli on a pseudo-terminal: the full-screen progress displays run under `script`, their
// keys read from a file.

#include "support/CliRun.h"

#include <string>

namespace clitest {

inline bool haveScript() { return clitest::fileExists("/usr/bin/script"); }

// NorvCli LINE on a pseudo-terminal of `script`, standard input read from a file holding INPUT,
// TERM set to TERM (unset when empty). Its output without carriage returns.
inline Result onTerminal(const EmuHost& h, const std::string& line, const std::string& input,
                         const std::string& term = "xterm") {
    std::string inputFile = h.dir() + "/keys.in";
    clitest::writeFile(inputFile, input);
    std::string launcher = NORVCLI_LAUNCHER;
    std::string program = (term.empty() ? "env -u TERM " : "env TERM=" + term + " ") +
                          (launcher.empty() ? "" : launcher + " ") + NORVCLI_BIN;
    std::string scriptCall = "exec script -qec '" + program + " " + line + "' /dev/null < " + inputFile;
    Result r = clitest::runProgram("/bin/sh", {"-c", scriptCall}, h.dir(),
                                   {{"NORVCLI_EMULATOR", h.stateFile()}, {"TERM", "xterm"}, {"SHELL", "/bin/sh"}});
    // The terminal turns each line end into a carriage return and a line end.
    std::string out;
    for (char c : r.out)
        if (c != '\r')
            out += c;
    r.out = out;
    return r;
}

} // namespace clitest

#endif
