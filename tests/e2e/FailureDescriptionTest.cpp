// A failure is described in the words of the controller it happened on: a host of two controllers
// whose OEM ids choose the two wordings of the firmware-status descriptions, a fault on one of
// them, and other controllers prepared before or after it. A failure line that leaves its line
// open is ended before anything else is printed.
#include "support/CliRun.h"
#include "support/HostTemplate.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using clitest::EmuHost;
using clitest::kBlankedLine;
using clitest::Result;
using clitest::words;

// Controllers of OEM id 2 word the descriptions their own way; every other id the standard way.
const char kStandard12[] = "\n The requested command cannot be completed, as the specified device does not exist.  \n";
const char kOem12[] = "\n  The requested command cannot be completed, as the specified device does not exist.  \n";

// The description of status 12 as a run prints it; at the run's end, followed by its exit line.
std::string described(const char* description) { return std::string("\nFW error description: ") + description; }
std::string describedEnd(const char* description) { return described(description) + clitest::exitLine(12); }

struct WordingRow {
    const char* name;
    const char* oemIds; // controller 0's, controller 1's
    const char* fault;  // norvemu arguments after "fault status"
    const char* command;
    std::string expected; // the whole output
    int exitCode;
};

void PrintTo(const WordingRow& r, std::ostream* os) { *os << r.name; }

const std::string kNoLogicalDrive0 =
    "\nAdapter 0 -- Virtual Drive Information:\nAdapter 0: No Virtual Drive Configured.\n";
const std::string kNoLogicalDrive1 =
    "\nAdapter 1 -- Virtual Drive Information:\nAdapter 1: No Virtual Drive Configured.\n";

const std::string kNoPreservedCache0 = "Adapter 0: No Virtual Drive has Preserved Cache Data.\n";
const std::string kNoPreservedCache1 = "Adapter 1: No Virtual Drive has Preserved Cache Data.\n";

const WordingRow kWordingRows[] = {
    // Controller 1 fails first and the run ends describing it; controller 0, prepared after it,
    // words the other way.
    {"FailedControllerBeforeAnother", "0,2", "--opcode 0x030D0000 --status 12 --host 1 --count 1",
     "-GetPreservedCacheList -a1,0",
     "," + kBlankedLine + "Adapter 1: Get Preserved Cache List Failed.\n" + kNoPreservedCache0 + describedEnd(kOem12),
     12},
    // A report goes on past controller 0's failure; controller 1 words the other way.
    {"FailedControllerFirstOfAll", "2,0", "--opcode 0x030D0000 --status 12 --host 0 --count 1",
     "-GetPreservedCacheList -aALL",
     kBlankedLine + "Adapter 0: Get Preserved Cache List Failed.\n" + kNoPreservedCache1 + describedEnd(kOem12), 12},
    // A failure whose code is the command's own 1 is described where it happens, in the words of
    // its controller, before the next controller is prepared.
    {"OwnCodeBeforeAnother", "0,2", "--opcode 0x03010000 --status 12 --host 1 --count 1", "-LDInfo -Lall -a1,0",
     "," + kBlankedLine + "Failed to get VD count on adapter 1.\n" + described(kOem12) + kNoLogicalDrive0 +
         clitest::exitLine(1),
     1},
    {"OwnCodeFirstOfAll", "2,0", "--opcode 0x03010000 --status 12 --host 0 --count 1", "-LDInfo -Lall -aALL",
     kBlankedLine + "Failed to get VD count on adapter 0.\n" + described(kOem12) + kNoLogicalDrive1 +
         clitest::exitLine(1),
     1},
    // Controller 1 cannot be opened, so its OEM id is never read: its failure is not described
    // in the words of controller 0, prepared after it.
    {"UnopenedController", "2,0", "--opcode 0x01010000 --status 12 --host 1 --count 1", "-LDInfo -Lall -aALL",
     kBlankedLine + "Adapter 1: Failed to read controller information.\n" + kNoLogicalDrive0 +
         describedEnd(kStandard12),
     12},
};

class FailureDescriptionE2E : public ::testing::TestWithParam<WordingRow> {};

TEST_P(FailureDescriptionE2E, WordedForTheControllerThatFailed) {
    const WordingRow& r = GetParam();
    EmuHost h = clitest::copiedHost(std::string("description-") + r.oemIds,
                                    std::string("--controllers 2 --drives 4,4 --oem-id ") + r.oemIds);
    h.emu(words(std::string("fault status ") + r.fault));
    Result run = h.cli(words(r.command));
    EXPECT_EQ(r.expected, run.out);
    EXPECT_EQ(r.exitCode, run.exitCode) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Hosts, FailureDescriptionE2E, ::testing::ValuesIn(kWordingRows),
                         [](const ::testing::TestParamInfo<WordingRow>& info) { return std::string(info.param.name); });

// A logical drive whose progress could not be read leaves its failure line open (no line end); the
// next controller's report starts a line of its own, and the run ends describing the failure.
TEST(FailureLineE2E, TheNextControllerStartsItsOwnLine) {
    EmuHost h = clitest::copiedHost("description-2,0-ld", "--controllers 2 --drives 4,4 --lds 0:1 --oem-id 2,0");
    h.emu(words("fault status --opcode 0x03080000 --status 12 --host 0 --count 1"));
    Result run = h.cli(words("-LDCC -ShowProg -LALL -aALL"));
    EXPECT_EQ(kBlankedLine +
                  " Failed to get progress data for VD 0.\nCheck Consistency on VD #0 is not in progress.\n" +
                  describedEnd(kOem12),
              run.out);
    EXPECT_EQ(12, run.exitCode) << run.out;
}

} // namespace
