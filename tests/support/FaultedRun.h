#ifndef NORVCLI_TESTS_FAULTEDRUN_H
#define NORVCLI_TESTS_FAULTEDRUN_H

// A command run on a fresh host with one firmware fault armed, and the end that a run the firmware
// refused must have: the description of the refused request's status and the exit code it gives.

#include "support/CliRun.h"
#include "support/HostTemplate.h"

#include <ostream>
#include <string>

namespace clitest {

// The description of firmware STATUS and the exit line of EXITCODE, for the statuses the fault
// tables inject (3 and 12): a run that ends with its own code for a refusal still describes it.
inline std::string describedEnd(int status, int exitCode) {
    const char* description =
        status == 3    ? "\n The requested command has invalid arguments.  \n"
        : status == 12 ? "\n The requested command cannot be completed, as the specified device does not exist.  \n"
                       : "\n  Unknown error \n";
    return std::string("\nFW error description: ") + description + exitLine(exitCode);
}

// The description a run ending with firmware STATUS prints before its exit line.
inline std::string refusalEnd(int status) { return describedEnd(status, status); }

struct FaultedRun {
    const char* name;
    const char* create;  // norvemu create arguments
    const char* fault;   // norvemu arguments after "fault"
    const char* command; // the tool's command line
};

inline void PrintTo(const FaultedRun& row, std::ostream* os) { *os << row.name; }

// ROW's command run on a fresh host made by ROW.create, with ROW.fault armed unless FAULTED is
// false; the host stays for a look at its state and journal.
struct FaultedHost {
    EmuHost host;
    Result result;
};

inline FaultedHost runFaulted(const FaultedRun& row, bool faulted = true) {
    FaultedHost run{copiedHost(std::string("faulted-") + row.name + (faulted ? "" : "-plain"), row.create), {}};
    if (faulted)
        run.host.emu(words(std::string("fault ") + row.fault));
    run.result = run.host.cli(words(row.command));
    return run;
}

// TEXT with the first FROM replaced by TO; a marker in front when TEXT holds no FROM, so that the
// comparison that uses it fails visibly.
inline std::string replacedOnce(const std::string& text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at == std::string::npos)
        return "[no \"" + from + "\"] " + text;
    return text.substr(0, at) + to + text.substr(at + from.size());
}

} // namespace clitest

#endif
