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
        // Nothing was carried out on any controller: each is named, and the command ends with the
        // first one's refusal, described.
        {"none-opens",
         "--controllers 2",
         {"info-unreadable --host 0", "info-unreadable --host 1"},
         "-CfgClr -aALL",
         kBlankedLine + "Adapter 0: Failed to read controller information.\n" +
             "Adapter 1: Failed to read controller information.\n" +
             "\nFW error description: \n The requested command is not supported at this time.  \n" + kExitOne,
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

// A controller whose information cannot be read keeps its number, so that -aN names the same
// controller whether the others open or not; a command addressed to it fails, -aALL names it and
// goes on with the others, and the run ends with its failure: the firmware's status, described,
// or 1 for a driver call that failed.
TEST(ControllerSelection, AControllerThatCannotBeReadKeepsItsNumber) {
    const std::string unread = "Adapter 0: Failed to read controller information.\n";
    const std::string refused = "\nFW error description: \n The requested command has invalid arguments.  \n";
    struct {
        const char* name;
        const char* fault;
        const char* command;
        std::string out; // after the blanked line; RATE is the second controller's rebuild rate
        int exitCode;
    } cases[] = {
        {"second", "info-unreadable --host 0 --status 3", "-AdpGetProp RebuildRate -a1",
         "Adapter 1: Rebuild Rate = RATE%\n" + exitLine(0), 0},
        {"first", "info-unreadable --host 0 --status 3", "-AdpGetProp RebuildRate -a0", unread + refused + exitLine(3),
         3},
        {"all", "info-unreadable --host 0 --status 3", "-AdpGetProp RebuildRate -aALL",
         unread + "Adapter 1: Rebuild Rate = RATE%\n" + refused + exitLine(3), 3},
        {"all-driver-call", "status --opcode 0x01010000 --host 0 --errno 5", "-AdpGetProp RebuildRate -aALL",
         unread + "Adapter 1: Rebuild Rate = RATE%\n" + exitLine(1), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EmuHost h(std::string("selection-unread-") + c.name);
        h.emu(words("create --controllers 2"));
        h.emu(words("set controllers.1.properties.rebuildRate 44"));
        h.emu(words(std::string("fault ") + c.fault));
        clitest::Result r = h.cli(words(c.command));
        std::string out = c.out;
        const size_t rate = out.find("RATE");
        if (rate != std::string::npos)
            out.replace(rate, 4, h.emu(words("get controllers.1.properties.rebuildRate")).out.substr(0, 2));
        EXPECT_EQ(kBlankedLine + out, r.out);
        EXPECT_EQ(c.exitCode, r.exitCode);
    }
}
