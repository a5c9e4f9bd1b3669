#ifndef NORVCLI_TESTS_CLIRUN_H
#define NORVCLI_TESTS_CLIRUN_H

// Runs the real binaries (NorvCli, norvemu) as child processes, as a script would, and norvemu's
// verbs in this process too.
// On kernels without 32-bit support the i386 builds start them through their i386 launcher; the
// native sanitizer build has none.

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace clitest {

class ScratchDirectory;

struct Result {
    std::string out;   // standard output
    std::string err;   // standard error
    int exitCode = -1; // exit status, or 128+signal
};

// A fresh, empty directory for one test (ScratchDirectory.h): removed at the end of the test that
// made it (of its suite, or of the program, when no test was running) when nothing failed meanwhile.
std::string makeTempDir(const std::string& tag);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);
bool fileExists(const std::string& path);

// Runs PROGRAM with ARGS in CWD; ENV entries are added to (or replace) the inherited environment.
// TZ is pinned to UTC unless ENV sets it. STDIN_TEXT is fed to standard input.
Result runProgram(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                  const std::map<std::string, std::string>& env = {}, const std::string& stdinText = "");

// norvemu ARGS run in this process with CWD as its working directory, one call at a time: what it
// prints and its exit status as the program would give them. The tests set up their hosts with
// thousands of verbs, and each start of the program costs more than most verbs; the program itself
// is tested by starting it.
Result runNorvemu(const std::vector<std::string>& args, const std::string& cwd);

// One emulated host: a working directory and a state file inside it. The directory goes with the
// last copy of the host, as a ScratchDirectory.
class EmuHost {
public:
    explicit EmuHost(const std::string& tag);
    const std::string& dir() const { return dir_; }
    const std::string& stateFile() const { return state_; }
    // norvemu ARGS with this host's state file; fails the test when norvemu fails.
    Result emu(const std::vector<std::string>& args) const;
    // NorvCli ARGS against this host, run in its directory.
    Result cli(const std::vector<std::string>& args, const std::string& stdinText = "",
               const std::map<std::string, std::string>& env = {}) const;

private:
    std::shared_ptr<ScratchDirectory> scratch_;
    std::string dir_;
    std::string state_;
};

// What NorvCli prints for the command line its grammar accepted: the line blanked out.
// Inline, so that it is ready for the namespace-scope case tables of the files that include this.
inline const std::string kBlankedLine = "\r                                     \n";
// The last line of every NorvCli run: "\nExit Code: 0xNN\n".
std::string exitLine(int code);
// The grammar's one line for a refused command line, naming WORD.
inline std::string invalidInputLine(const std::string& word) {
    return "\rInvalid input at or near token " + word + "                                           \n";
}
// The whole output of a line the grammar refused at WORD.
inline std::string refusedAt(const std::string& word) { return invalidInputLine(word) + exitLine(1); }

// Splits a command line at blanks (no quoting), for compact test tables.
std::vector<std::string> words(const std::string& line);

// The PARTS in this order in TEXT, each after the one before; the first that is missing, or "".
inline std::string missingInOrder(const std::string& text, const std::vector<std::string>& parts) {
    size_t at = 0;
    for (const std::string& part : parts) {
        size_t found = text.find(part, at);
        if (found == std::string::npos)
            return part;
        at = found + part.size();
    }
    return "";
}

} // namespace clitest

#endif
