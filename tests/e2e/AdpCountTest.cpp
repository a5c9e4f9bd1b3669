// The controller-count command end to end: the count line, the exit code, and the controllers
// discovery finds but cannot read, which are named and counted (the adapter numbers go up to the
// count less one), the firmware's answer described while the count stays the exit code.
#include "support/CliRun.h"
#include "support/FaultedRun.h"
#include "support/HostTemplate.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using clitest::exitLine;
using clitest::kBlankedLine;

using clitest::EmuHost;
using clitest::words;

TEST(AdpCount, CountsTheControllersDetected) {
    struct Case {
        const char* name;
        const char* create;
        const char* fault;
        int count;
        const char* said = ""; // what is said of the controllers that cannot be read
        int status = 0;        // the firmware's answer to that read, described after the count
    } cases[] = {
        {"none", "--controllers 0", nullptr, 0},
        {"one", "--controllers 1", nullptr, 1},
        {"three", "--controllers 3 --hosts 4,0,9", nullptr, 3},
        {"mixed-drivers", "--controllers 3 --driver sas,swr,sas", nullptr, 3},
        {"unreadable", "--controllers 3", "info-unreadable --host 1 --status 3", 3,
         "Adapter 1: Failed to read controller information.\n", 3},
        {"unreadable-driver-call", "--controllers 3", "status --opcode 0x01010000 --errno 5 --every --host 1", 3,
         "Adapter 1: Failed to read controller information.\n"},
        {"old-kernel", "--controllers 3 --old-kernel", nullptr, 3},
        {"no-driver", "--controllers 2 --driver-unloaded", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EmuHost h(std::string("adpcount-") + c.name);
        h.emu(words(std::string("create ") + c.create));
        if (c.fault)
            h.emu(words(std::string("fault ") + c.fault));
        for (const char* spelling : {"-AdpCount", "adpcount"}) {
            clitest::Result r = h.cli({spelling});
            EXPECT_EQ(c.count, r.exitCode) << r.out << r.err;
            EXPECT_EQ(kBlankedLine + c.said + "\nController Count: " + std::to_string(c.count) + ".\n" +
                          (c.status ? clitest::describedEnd(c.status, c.count) : exitLine(c.count)),
                      r.out);
        }
    }
}

TEST(AdpCount, ReadsEachControllersInformationOnce) {
    EmuHost h("adpcount-journal");
    h.emu(words("create --controllers 2"));
    h.emu(words("journal clear"));
    clitest::Result r = h.cli({"-AdpCount"});
    EXPECT_EQ(2, r.exitCode) << r.out;
    EXPECT_EQ(1u, clitest::journalCountOnHost(h, 0, 0x01010000));
    EXPECT_EQ(1u, clitest::journalCountOnHost(h, 1, 0x01010000));
    EXPECT_EQ(2u, clitest::journalCount(h));
}

} // namespace

// Scripts often name the state file relative to where they run.
TEST(AdpCount, StateFileNamedRelativeToTheWorkingDirectory) {
    const std::string dir = clitest::makeTempDir("adpcount-relative");
    const clitest::Result r = clitest::runProgram(NORVCLI_BIN, {"-AdpCount"}, dir, {{"NORVCLI_EMULATOR", "host.json"}});
    EXPECT_NE(r.out.find("\nController Count: 1.\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(clitest::fileExists(dir + "/host.json"));
}
