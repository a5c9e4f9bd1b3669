#ifndef NORVCLI_APP_VASTRELMANAGER_H
#define NORVCLI_APP_VASTRELMANAGER_H

// The top of the program: one command line from tokens to dispatch, and the exit code.

#include "CppStr.h"
#include "Token.h"

class VastrelManager {
public:
    static VastrelManager* getInstance();
    virtual ~VastrelManager() {}

    // Runs one joined command line: 0, -1, a firmware status, a controller count, or whatever
    // the dispatcher's run returns.
    int processCommandLine(const string& line);

    // Applies the global options at the end of the line (silence, log names, debug level, no
    // logging, fresh logs, paging) and consumes their tokens: 0, or -1 when an option's value
    // is not of its kind or out of range, in which case that option has no effect.
    int applyGlobalOptions(TokenList* tokens);

private:
    VastrelManager() {}
};

// Releases the controller-level globals when main returns, on every path.
class VastrelCleaner {
public:
    VastrelCleaner() {}
    virtual ~VastrelCleaner();
};

// The command line of ARGV[1..ARGC-1]: every argument followed by one blank, unquoted, so an
// argument holding blanks becomes several words for the scanner.
string joinArguments(int argc, const char* const* argv);

// Switches the output-log copy of the printer on or off, keeping the screen bit.
void setOutputLogCopy(bool on);

// Ends a run whose command gave RESULT: takes the last status, prints the firmware-status
// description when one is pending, prints the exit-code line, and returns the exit code.
int finishRun(int result);

// The process exit status for EXITCODE. The status keeps only the low 8 bits, so a failure
// whose low byte is 0 (0x100, a status 0x0201xx00) would read as success to a script: it
// becomes 1.
int processExitStatus(int exitCode);

#endif
