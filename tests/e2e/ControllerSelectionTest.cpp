// A command for one adapter when the controllers cannot be found or the adapter is not there, and
// one for all adapters when none of them opens.
#include "support/CliRun.h"
#include "support/HostTemplate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using clitest::exitLine;
using clitest::kBlankedLine;

using clitest::EmuHost;
using clitest::words;

const std::string kNoContext = "Failed to get CpController object.\n";
const std::string kExitOne = "\nExit Code: 0x01\n";

TEST(ControllerSelection, RefusalsForTheAdaptersNamed) {
    struct {
        const char* name;
        const char* create;
        std::vector<const char*> faults; // norvemu fault arguments
        const char* command;
        std::string out;
        unsigned commandsSent;
    } cases[] = {
        {"no-driver",
         "--controllers 2 --driver-unloaded",
         {},
         "-LDGetNum -a0",
         kBlankedLine + "ERROR:Could not detect controller.\nFailed to get ControllerId List.\n" + kNoContext +
             kExitOne,
         0},
        {"not-present",
         "--controllers 2",
         {},
         "-LDGetNum -a7",
         kBlankedLine + "User specified controller is not present.\n" + kNoContext + kExitOne,
         2},
        // Nothing was carried out on any controller: the command has failed.
        {"none-opens",
         "--controllers 2",
         {"info-unreadable --host 0", "info-unreadable --host 1"},
         "-CfgClr -aALL",
         kBlankedLine + kExitOne,
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EmuHost h(std::string("selection-") + c.name);
        h.emu(words(std::string("create ") + c.create));
        for (const char* fault : c.faults)
            h.emu(words(std::string("fault ") + fault));
        clitest::Result r = h.cli(words(c.command));
        EXPECT_EQ(c.out, r.out);
        EXPECT_EQ(1, r.exitCode);
        // Only the controller information of each controller opened on the way.
        EXPECT_EQ(c.commandsSent, clitest::journalCount(h));
    }
}

} // namespace
