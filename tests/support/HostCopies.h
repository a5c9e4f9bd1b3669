#ifndef NORVCLI_TESTS_HOSTCOPIES_H
#define NORVCLI_TESTS_HOSTCOPIES_H

// An emulated host made once with a few norvemu commands and handed out as fresh copies, so that
// every test of a table starts from the same state without building it again.

#include "support/CliRun.h"

#include <memory>
#include <string>
#include <vector>

namespace clitest {

class HostCopies {
public:
    // Runs each norvemu command line (split at blanks) on a new host named TAG.
    HostCopies(const std::string& tag, const std::vector<std::string>& commands) {
        EmuHost base(tag);
        for (const std::string& command : commands)
            base.emu(words(command));
        state_ = readFile(base.stateFile());
    }
    // A new host holding the state the commands left.
    std::unique_ptr<EmuHost> copy(const std::string& tag) const {
        std::unique_ptr<EmuHost> host(new EmuHost(tag));
        writeFile(host->stateFile(), state_);
        return host;
    }

private:
    std::string state_;
};

} // namespace clitest

#endif
