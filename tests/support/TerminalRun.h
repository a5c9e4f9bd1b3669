#ifndef NORVCLI_TESTS_TERMINALRUN_H
#define NORVCLI_TESTS_TERMINALRUN_H

// The full-screen progress displays on a pseudo-terminal: NorvCli runs under `script` with its
// input from a file, against an emulated host whose "sleep 1" moves the virtual clock, so a
// display that ends with its operation takes no wall-clock time.

#include "support/CliRun.h"
#include "support/EmuState.h"

#include <string>
#include <vector>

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

inline size_t occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The tick (sleeps before it) of every progress read (PROGRESSOPCODE: the logical-drive record, or
// 0x02060000 for a drive's) in the journal, the sleeps of one second and those of five.
struct JournalTicks {
    std::vector<int> progressReads;
    int sleeps = 0;
    int longSleeps = 0;
};
inline JournalTicks journalTicks(const EmuHost& h, const std::string& progressOpcode = "0x03080000") {
    JournalTicks t;
    std::string all = h.emu(words("journal show")).out;
    size_t at = 0;
    while (at < all.size()) {
        size_t end = all.find('\n', at);
        if (end == std::string::npos)
            end = all.size();
        std::string line = all.substr(at, end - at);
        if (line.find("opcode " + progressOpcode + " ") != std::string::npos)
            t.progressReads.push_back(t.sleeps);
        else if (line == "shell sleep 1")
            ++t.sleeps;
        else if (line == "shell sleep 5")
            ++t.longSleeps;
        at = end + 1;
    }
    return t;
}

inline bool operationRuns(const EmuHost& h, const std::string& kind, uint32_t target) {
    emu::Host host = clitest::loadState(h);
    for (const emu::Operation& op : host.controllers[0].operations)
        if (op.kind == kind && op.target == target)
            return true;
    return false;
}

} // namespace clitest

#endif
