// What every command's controller goes through before its processor runs: the compatibility
// checks that stop it, and the firmware commands the preparation sends.
#include "support/CliRun.h"
#include "support/HostTemplate.h"
#include "support/RowName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using clitest::EmuHost;
using clitest::exitLine;
using clitest::kBlankedLine;
using clitest::words;

// Firmware newer than the tool understands refuses every command on that controller, before the
// processor prints anything; the other controller goes on working.
void makeForwardHost(const EmuHost& h) {
    h.emu(words("create --controllers 2"));
    h.emu(words("set controllers.1.capabilities.forwardLevel 3"));
    // The backward level is compared with the tool's level 0: no value is a mismatch.
    h.emu(words("set controllers.1.capabilities.backwardLevel 9"));
}

class ForwardCompatibilityLevel : public testing::TestWithParam<const char*> {};

TEST_P(ForwardCompatibilityLevel, StopsTheCommandOnItsController) {
    EmuHost h("prepare-forward");
    makeForwardHost(h);
    const std::string refusal = "Adapter #1: Please Update Application.\nFirmware Forward Compatibility Version:3\n"
                                "Application Forward Compatibility Version:0\n";
    clitest::Result r = h.cli(words(GetParam()));
    EXPECT_EQ(kBlankedLine + refusal + exitLine(1), r.out);
    EXPECT_EQ(1, r.exitCode);
}

INSTANTIATE_TEST_SUITE_P(ControllerPreparation, ForwardCompatibilityLevel,
                         testing::Values("-AdpAllInfo -a1", "-AdpGetPciInfo -a1", "-v -a1", "-PDList -a1",
                                         "-LDInfo -Lall -a1", "-EncInfo -a1", "-CfgDsply -a1", "-LDGetNum -a1"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return clitest::testNameOf(info.param + 1);
                         });

TEST(ControllerPreparation, ForwardCompatibilityLevelLeavesTheOtherControllerWorking) {
    EmuHost h("prepare-forward-other");
    makeForwardHost(h);
    clitest::Result r = h.cli(words("-AdpGetPciInfo -a0"));
    EXPECT_EQ(0, r.exitCode) << r.out;
    EXPECT_EQ(std::string::npos, r.out.find("Please Update")) << r.out;
}

// The controller's OEM id chooses the wording of the firmware-status description at exit.
TEST(ControllerPreparation, OemIdChoosesTheWordingOfTheFirmwareStatus) {
    const std::string text =
        "The requested operation could not be completed as device is busy or unexpected error occurred.";
    const struct {
        const char* oemId;
        std::string description;
    } cases[] = {
        {"0", "\n " + text + "  \n"},
        {"8", "\n " + text + "  \n"},
        {"2", "\n  " + text + "   \n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.oemId);
        EmuHost h(std::string("prepare-wording-") + c.oemId);
        h.emu(words(std::string("create --controllers 1 --oem-id ") + c.oemId));
        // The default settings are read by the adapter report only, after the preparation.
        h.emu(words("fault status --opcode 0x010E0201 --status 0x2d"));
        clitest::Result r = h.cli(words("-AdpAllInfo -a0"));
        EXPECT_EQ(0x2d, r.exitCode);
        const std::string tail = "\nFW error description: " + c.description + exitLine(0x2d);
        ASSERT_GE(r.out.size(), tail.size()) << r.out;
        EXPECT_EQ(tail, r.out.substr(r.out.size() - tail.size())) << r.out;
    }
}

// A command that sends nothing of its own shows what the preparation costs: the drive list, the
// JBOD query and the configuration in two steps each, every drive record once, the controller
// information and the OEM switches once (the controller information discovery reads to open the
// controller is the one the adapter's cache starts from).
TEST(ControllerPreparation, EachRecordIsReadOncePerCommand) {
    EmuHost h("prepare-journal");
    h.emu(words("create --controllers 1 --drives 12 --lds 5:3,1:2 --spares global"));
    h.emu(words("journal clear"));
    clitest::Result r = h.cli(words("-AdpGetPciInfo -a0"));
    ASSERT_EQ(0, r.exitCode) << r.out;
    // The enclosure is a device of the drive list but has no drive record.
    const int drives = 12;
    const struct {
        const char* opcode;
        int count;
    } sent[] = {
        {"0x01010000", 1}, {"0x010E8481", 1}, {"0x02010000", 2},
        {"0x02010100", 2}, {"0x04010000", 2}, {"0x02020000", drives},
    };
    int total = 0;
    for (const auto& s : sent) {
        EXPECT_EQ(static_cast<unsigned>(s.count), clitest::journalCount(h, s.opcode)) << s.opcode;
        total += s.count;
    }
    EXPECT_EQ(static_cast<unsigned>(total), clitest::journalCount(h));
}

} // namespace
