// -LDSetPowerPolicy end to end on controller variants: the controller-wide refusals leave the
// logical drives untouched; an accepted policy is stored as the firmware's byte.
#include "support/EmuState.h"
#include "support/HostTemplate.h"
#include "support/ShownText.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using clitest::EmuHost;
using clitest::exitLine;
using clitest::kBlankedLine;
using clitest::Result;
using clitest::words;

const std::string kTwoLds = "--drives 8 --lds 5:3,1:2";
const std::string kPolicy0 = "controllers.0.config.logicalDrives.0.powerSavingPolicy";
const std::string kLdOps = "controllers.0.capabilities.ldOps";
const std::string kOptions = "controllers.0.defaults.powerSavingOptions";

// Controller-information byte 1509 is the second byte of the logical-drive operations word:
// 0x3F both maximum levels and power saving, 0x1F power saving only, 0x0F none.
const std::string kBothLevels = std::to_string(0x3F3F), kOneLevel = std::to_string(0x1F3F),
                  kNoPowerSaving = std::to_string(0x0F3F);

struct Row {
    const char* name;
    const char* ldOps;
    unsigned options;
    const char* policy;
    const char* text; // after the blanked line, before the exit line
    int exitCode;
    int stored; // -1: unchanged
};

const Row kRows[] = {
    {"MaximumWithBothLevels", "both", 0, "-Maximum", "Set LdPowerPolicy on Adapter 0, VD 0 (target id: 0) success\n", 0,
     2},
    {"MaximumWithOneLevel", "one", 0, "-Maximum", "Set LdPowerPolicy on Adapter 0, VD 0 (target id: 0) success\n", 0,
     6},
    {"Automatic", "both", 0xFF, "-Automatic", "Set LdPowerPolicy on Adapter 0, VD 0 (target id: 0) success\n", 0, 1},
    {"None", "both", 0, "-None", "Set LdPowerPolicy on Adapter 0, VD 0 (target id: 0) success\n", 0, 254},
    {"Default", "both", 0, "-Default", "Set LdPowerPolicy on Adapter 0, VD 0 (target id: 0) success\n", 0, 0},
    {"NoLdPowerSaving", "none", 0, "-Automatic", "Adapter does not support Power savings on logical drives.\n", 1, -1},
    {"ControllerWideOnly", "both", 0x08, "-Automatic",
     "Power savings level cannot be set on per logical drive basis.\n", 1, -1},
    {"WithoutCachingNeedsBothLevels", "one", 0, "-MaximumWithoutCaching", "Invalid power savings level input.\n", 1,
     -1},
    {"MaximumNotAllowedOnLds", "both", 0x10, "-Maximum", "Maximum power saving on logical drives is not allowed\n", 1,
     -1},
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

class LdPowerPolicyE2E : public ::testing::TestWithParam<Row> {};

TEST_P(LdPowerPolicyE2E, ControllerSwitchesDecideAndTheByteIsStored) {
    const Row& row = GetParam();
    std::string ops = std::string(row.ldOps) == "both"  ? kBothLevels
                      : std::string(row.ldOps) == "one" ? kOneLevel
                                                        : kNoPowerSaving;
    EmuHost h = clitest::copiedHost("ldpower", kTwoLds,
                                    {{kLdOps, ops}, {kOptions, std::to_string(row.options)}, {kPolicy0, "5"}});
    std::string before = clitest::stateValue(h, "controllers.0.config");
    Result r = h.cli(words(std::string("-LDSetPowerPolicy ") + row.policy + " -L0 -a0"));
    EXPECT_EQ(kBlankedLine + row.text + exitLine(row.exitCode), r.out);
    EXPECT_EQ(row.exitCode, r.exitCode);
    if (row.stored < 0)
        EXPECT_EQ(before, clitest::stateValue(h, "controllers.0.config"));
    else
        EXPECT_EQ(std::to_string(row.stored), clitest::stateValue(h, kPolicy0));
}

INSTANTIATE_TEST_SUITE_P(Controllers, LdPowerPolicyE2E, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

TEST(LdPowerPolicyAllE2E, EveryDriveIsSavedOnce) {
    EmuHost h = clitest::copiedHost("ldpower-all", kTwoLds);
    Result r = h.cli(words("-LDSetPowerPolicy -None -LALL -a0"));
    EXPECT_EQ(0, r.exitCode) << r.out;
    EXPECT_EQ("254", clitest::stateValue(h, "controllers.0.config.logicalDrives.1.powerSavingPolicy"));
    EXPECT_EQ(2u, clitest::journalCount(h, 0x03040000));
}

TEST(LdPowerPolicyAllE2E, AMissingListedDriveFailsTheCommandAfterTheOthers) {
    EmuHost h = clitest::copiedHost("ldpower-missing", kTwoLds);
    Result r = h.cli(words("-LDSetPowerPolicy -None -L5,1 -a0"));
    // The comma of the list is echoed before the blanked line.
    EXPECT_EQ(",\r                                     \nAdapter 0: Virtual Drive 5 Does not Exist.\n"
              "Set LdPowerPolicy on Adapter 0, VD 1 (target id: 1) success\n" +
                  exitLine(1),
              r.out);
    EXPECT_EQ(1, r.exitCode);
    EXPECT_EQ("254", clitest::stateValue(h, "controllers.0.config.logicalDrives.1.powerSavingPolicy"));
}

// A default-settings block that cannot be read refuses the command before any logical drive is
// touched, with the firmware's description, and its application-log entry names the failure under
// the command's source and line, whatever the policy and the drives asked for.
struct DefaultsUnread {
    const char* name;
    const char* line;
};

void PrintTo(const DefaultsUnread& r, std::ostream* os) { *os << r.name; }

class LdPowerPolicyDefaultsE2E : public ::testing::TestWithParam<DefaultsUnread> {};

TEST_P(LdPowerPolicyDefaultsE2E, RefusedAndLoggedUnderTheCommandsSource) {
    EmuHost h = clitest::copiedHost("ldpower-defaults", kTwoLds, {{kLdOps, kBothLevels}});
    h.emu(words("fault status --opcode 0x010E0201 --status 4 --count 1"));
    std::string before = clitest::stateValue(h, "controllers.0.config");
    Result r = h.cli(words(GetParam().line));
    EXPECT_EQ(kBlankedLine + "\nFailed to read MFC default data from adapter\n" +
                  "\nFW error description: \n Please check the configuration and retry the operation.  \n" +
                  exitLine(4),
              r.out);
    EXPECT_EQ(4, r.exitCode);
    // The failure is named as one, with the command word, the opcode and the status of the fault.
    EXPECT_EQ(" (Vastrelon)(Error) CpMgmt/CmdPro/LdPwPolCp 233 : -LDSetPowerPolicy failed: opcode 0x010e0201 "
              "returned status 0x04\n",
              clitest::logEntriesWithoutStamps(clitest::readFile(h.dir() + "/Vastrel.log")));
    EXPECT_EQ(before, clitest::stateValue(h, "controllers.0.config"));
}

INSTANTIATE_TEST_SUITE_P(Policies, LdPowerPolicyDefaultsE2E,
                         ::testing::Values(DefaultsUnread{"MaximumAll", "-LDSetPowerPolicy -Maximum -LALL -a0"},
                                           DefaultsUnread{"AutomaticOne", "-LDSetPowerPolicy -Automatic -L1 -a0"}),
                         [](const ::testing::TestParamInfo<DefaultsUnread>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
