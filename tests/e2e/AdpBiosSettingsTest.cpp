// -AdpBIOS, -AdpAutoRbld, -AdpFacDefSet and -AdpCacheFlush end to end against an emulated
// controller: the lines each prints, its exit code, the writes the firmware received and what
// the controller holds afterwards. The emulated firmware refuses a BIOS record whose 64 bytes do
// not sum to 0, so every accepted write also proves its checksum.
#include "support/CliRun.h"
#include "support/FaultedRun.h"
#include "support/HostTemplate.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::exitLine;
using clitest::journalCount;
using clitest::kBlankedLine;
using clitest::Result;
using clitest::words;
using Json = nlohmann::json;

// Ignore-error and safe mode are offered (byte 1958 bit 2) on top of the default capabilities.
const char* const kHeadlessCaps = "capabilities.extendedCaps=8650881";

Json controller(const EmuHost& h) { return Json::parse(h.emu(words("show")).out)["controllers"][0]; }

// Byte 10 of the BIOS record, the automatic boot selection, travels in the carried bytes.
uint32_t autoSelect(const Json& bios) { return bios["carried"].size() > 4 ? bios["carried"][4].get<uint32_t>() : 0; }

// Bytes the commands do not own are set, so that every write must carry them as it found them.
const clitest::HostCopies& base() {
    static const clitest::HostCopies copies({"create --drives 4", "set controllers.0.bios.bootDevice 3",
                                             "set controllers.0.bios.keyAgents 17",
                                             "set controllers.0.bios.carried [9,8,7,6,0]"});
    return copies;
}

class EmulatedAdapter : public testing::Test {
protected:
    void SetUp() override { host_ = base().copy("bios"); }
    const EmuHost& h() const { return *host_; }
    // PATH=VALUE settings below controllers.0, separated by blanks.
    void apply(const std::string& settings) const {
        for (const std::string& s : words(settings)) {
            size_t eq = s.find('=');
            h().emu({"set", "controllers.0." + s.substr(0, eq), s.substr(eq + 1)});
        }
    }
    Result run(const std::string& line) const {
        h().emu(words("journal clear"));
        return h().cli(words(line));
    }

    std::unique_ptr<EmuHost> host_;
};

struct BiosRow {
    const char* name;
    const char* settings; // PATH=VALUE below controllers.0, blank-separated
    const char* fault;    // firmware fault armed before the run, or ""
    const char* option;
    const char* out; // between the blanked command line and the exit line
    int exitCode;
    unsigned writes;                     // BIOS record writes the firmware received
    uint32_t disabled, mode, autoSelect; // the BIOS settings afterwards
};

void PrintTo(const BiosRow& r, std::ostream* os) { *os << r.name; }

const BiosRow kBiosRows[] = {
    {"ShowDefault", "", "", "-Dsply",
     "BIOS on Adapter 0 is Enabled.\n    BIOS will Stop on error.\nAuto select Boot on Adapter 0 is Disabled.\n", 0, 0,
     0, 0, 0},
    {"ShowChanged", "bios.disabled=2 bios.errorHandling=3 bios.carried=[9,8,7,6,1]", "", "-Dsply",
     "BIOS on Adapter 0 is Disabled.\n    BIOS will Safe Mode error.\nAuto select Boot on Adapter 0 is Enabled.\n", 0,
     0, 2, 3, 1},
    {"ShowUnknownErrorMode", "bios.errorHandling=7", "", "-Dsply",
     "BIOS on Adapter 0 is Enabled.\nAuto select Boot on Adapter 0 is Disabled.\n", 0, 0, 0, 7, 0},
    {"EnableAlreadySo", "", "", "-Enbl", "BIOS is Already Enabled on Adapter 0.\n", 0, 0, 0, 0, 0},
    {"EnableFromAnyDisabledValue", "bios.disabled=2", "", "-Enbl", "BIOS is Enabled on Adapter 0.\n", 0, 1, 0, 0, 0},
    {"Disable", "", "", "-Dsbl", "BIOS is Disabled on Adapter 0.\n", 0, 1, 1, 0, 0},
    {"DisableAlreadySo", "bios.disabled=1", "", "-Disable", "BIOS is Already Disabled on Adapter 0.\n", 0, 0, 1, 0, 0},
    {"DisableOnlyExactlyOneIsDisabled", "bios.disabled=2", "", "-Dsbl", "BIOS is Disabled on Adapter 0.\n", 0, 1, 1, 0,
     0},
    {"StopOnErrorAlreadySo", "", "", "-SOE", "BIOS is Already Stop On Error on Adapter 0.\n", 0, 0, 0, 0, 0},
    {"StopOnErrorFromSafeMode", "bios.errorHandling=3", "", "-SOE", "BIOS is set to Stop On Error on Adapter 0.\n", 0,
     1, 0, 0, 0},
    {"BypassError", "", "", "-BE", "BIOS is set to Bypass Error on Adapter 0.\n", 0, 1, 0, 1, 0},
    {"BypassErrorAlreadySo", "bios.errorHandling=1", "", "-BE", "BIOS is Already Bypass Error on Adapter 0.\n", 0, 0, 0,
     1, 0},
    {"IgnoreErrorUnsupported", "", "", "-HCOE", "Failed to set BIOS to Ignore Error on Adapter 0.\n", 1, 0, 0, 0, 0},
    {"IgnoreError", kHeadlessCaps, "", "-HCOE", "BIOS is set to Ignore Error on Adapter 0.\n", 0, 1, 0, 2, 0},
    {"IgnoreErrorAlreadySo", "bios.errorHandling=2", "", "-HCOE", "BIOS is Already Ignore Error on Adapter 0.\n", 0, 0,
     0, 2, 0},
    {"SafeModeUnsupported", "", "", "-HSM", "Failed to set BIOS to Safe Mode on Adapter 0.\n", 1, 0, 0, 0, 0},
    {"SafeMode", kHeadlessCaps, "", "-HSM", "BIOS is set to Safe Mode on Adapter 0.\n", 0, 1, 0, 3, 0},
    {"AutoSelectEnable", "", "", "-EnblAutoSelectBootLd", "Auto Select Boot is Enabled on Adapter 0.\n", 0, 1, 0, 0, 1},
    {"AutoSelectEnableAlreadySo", "bios.carried=[9,8,7,6,1]", "", "-EnblAutoSelectBootLd",
     "Auto select Boot is already Enabled on Adapter 0.\n", 0, 0, 0, 0, 1},
    {"AutoSelectEnableOnlyExactlyOneIsEnabled", "bios.carried=[9,8,7,6,2]", "", "-EnblAutoSelectBootLd",
     "Auto Select Boot is Enabled on Adapter 0.\n", 0, 1, 0, 0, 1},
    {"AutoSelectDisable", "bios.carried=[9,8,7,6,2]", "", "-DsblAutoSelectBootLd",
     "Auto Select Boot is Disabled on Adapter 0.\n", 0, 1, 0, 0, 0},
    {"AutoSelectDisableAlreadySo", "", "", "-DsblAutoSelectBootLd",
     "Auto select Boot is already Disabled on Adapter 0.\n", 0, 0, 0, 0, 0},
    // A refusal ends the run with the firmware's status and its description.
    {"DisableWriteFails", "", "--opcode 0x010C0200 --status 3", "-Dsbl", "Failed to Disable BIOS on Adapter 0.\n", 3, 1,
     0, 0, 0},
    {"EnableWriteFails", "bios.disabled=1", "--opcode 0x010C0200 --status 0x0c", "-Enbl",
     "Failed to Enable BIOS on Adapter 0.\n", 12, 1, 1, 0, 0},
    {"ErrorModeWriteFails", kHeadlessCaps, "--opcode 0x010C0200 --status 3", "-HCOE",
     "Failed to set BIOS to Ignore Error on Adapter 0.\n", 3, 1, 0, 0, 0},
    {"AutoSelectWriteFails", "", "--opcode 0x010C0200 --status 3", "-EnblAutoSelectBootLd",
     "Failed to Enable Auto select Boot on Adapter 0.\n", 3, 1, 0, 0, 0},
    // A record that could not be read is not the controller's: nothing is written from it, and
    // no settings are shown from it.
    {"ReadFailsNothingWritten", "", "--opcode 0x010C0100 --status 3", "-Dsbl", "Failed to get data on Adapter 0\n", 3,
     0, 0, 0, 0},
    {"ReadFailsNothingShown", "", "--opcode 0x010C0100 --status 0x0c", "-Dsply", "Failed to get data on Adapter 0\n",
     12, 0, 0, 0, 0},
};

class AdpBios : public EmulatedAdapter, public testing::WithParamInterface<BiosRow> {};

TEST_P(AdpBios, ShowsOrChangesOneSetting) {
    const BiosRow& row = GetParam();
    apply(row.settings);
    if (*row.fault)
        h().emu(words(std::string("fault status ") + row.fault));
    Result r = run(std::string("-AdpBIOS ") + row.option + " -a0");
    const std::string end = row.exitCode > 1 ? clitest::refusalEnd(row.exitCode) : exitLine(row.exitCode);
    EXPECT_EQ(kBlankedLine + row.out + end, r.out) << r.err;
    EXPECT_EQ(row.exitCode, r.exitCode);
    EXPECT_EQ(row.writes, journalCount(h(), "0x010c0200"));
    const Json bios = controller(h())["bios"];
    EXPECT_EQ(row.disabled, bios["disabled"]);
    EXPECT_EQ(row.mode, bios["errorHandling"]);
    EXPECT_EQ(row.autoSelect, autoSelect(bios));
    // The bytes the command does not own come back as they were.
    EXPECT_EQ(3, bios["bootDevice"]);
    EXPECT_EQ(17, bios["keyAgents"]);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(9 - i, bios["carried"][i]) << i;
}

INSTANTIATE_TEST_SUITE_P(Operations, AdpBios, testing::ValuesIn(kBiosRows),
                         [](const testing::TestParamInfo<BiosRow>& info) { return std::string(info.param.name); });

TEST_F(EmulatedAdapter, AutoRebuildIsShownAndChanged) {
    Result r = run("-AdpAutoRbld -Dsply -a0");
    EXPECT_EQ(kBlankedLine + "Adapter 0: AutoRebuild is Enabled.\n" + exitLine(0), r.out);

    r = run("-AdpAutoRbld -Dsbl -a0");
    EXPECT_EQ(kBlankedLine + "Adapter 0: AutoRebuild is Disabled.\n" + exitLine(0), r.out);
    EXPECT_EQ(1, controller(h())["properties"]["autoRebuildDisabled"]);
    EXPECT_EQ(1u, journalCount(h(), "0x01020200"));
    r = run("-AdpAllInfo -a0");
    EXPECT_NE(std::string::npos, r.out.find("Auto Rebuild                     : Disabled\n")) << r.out;

    // Already disabled: written again all the same.
    r = run("-AdpAutoRbld -Dsbl -a0");
    EXPECT_EQ(kBlankedLine + "Adapter 0: AutoRebuild is Disabled.\n" + exitLine(0), r.out);
    EXPECT_EQ(1u, journalCount(h(), "0x01020200"));
    r = run("-AdpAutoRbld -Dsply -a0");
    EXPECT_EQ(kBlankedLine + "Adapter 0: AutoRebuild is Disabled.\n" + exitLine(0), r.out);

    r = run("-AdpAutoRbld -Enbl -a0");
    EXPECT_EQ(kBlankedLine + "Adapter 0: AutoRebuild is Enabled.\n" + exitLine(0), r.out);
    EXPECT_EQ(0, controller(h())["properties"]["autoRebuildDisabled"]);
    r = run("-AdpAllInfo -a0");
    EXPECT_NE(std::string::npos, r.out.find("Auto Rebuild                     : Enabled\n")) << r.out;

    // A refused write is a failure: the run ends with 1, the refusal described.
    h().emu(words("fault status --opcode 0x01020200 --status 3"));
    r = run("-AdpAutoRbld -Dsbl -a0");
    EXPECT_EQ(kBlankedLine + "Failed to Set data on Adapter 0\n" + clitest::describedEnd(3, 1), r.out);
    EXPECT_EQ(1, r.exitCode);
    EXPECT_EQ(0, controller(h())["properties"]["autoRebuildDisabled"]);
}

// Each refused request of -AdpAutoRbld is named, described and ends the run with 1, the command's
// own code for every failure; a change whose properties cannot be read writes nothing.
TEST_F(EmulatedAdapter, AutoRebuildRefusalsEndWithOneDescribed) {
    struct Row {
        const char* fault;
        const char* option;
        const char* shown;
        int status;
    };
    const Row rows[] = {
        {"--opcode 0x01020100 --status 0x0c --count 1", "-Dsply", "Failed to get data on Adapter 0\n", 12},
        {"--opcode 0x01020100 --status 3 --count 1", "-Dsbl", "Failed to Set data on Adapter 0\n", 3},
        {"--opcode 0x01020200 --status 0x0c --count 1", "-Dsbl", "Failed to Set data on Adapter 0\n", 12},
    };
    for (const Row& row : rows) {
        h().emu(words(std::string("fault status ") + row.fault));
        const Result r = run(std::string("-AdpAutoRbld ") + row.option + " -a0");
        EXPECT_EQ(kBlankedLine + row.shown + clitest::describedEnd(row.status, 1), r.out) << row.fault;
        EXPECT_EQ(1, r.exitCode) << row.fault;
        EXPECT_EQ(0, controller(h())["properties"]["autoRebuildDisabled"]) << row.fault;
    }
    EXPECT_EQ(1u, journalCount(h(), "0x01020200"));
}

TEST_F(EmulatedAdapter, FactoryDefaultsRestoreTheProperties) {
    apply("properties.rebuildRate=60 properties.autoRebuildDisabled=1");
    Result r = run("-AdpFacDefSet -a0");
    EXPECT_EQ(kBlankedLine +
                  "Adapter 0: Factory Default Set Successfully. \n"
                  "Please reboot the system for the changes to take effect\n" +
                  exitLine(0),
              r.out);
    const Json after = controller(h())["properties"];
    EXPECT_EQ(30, after["rebuildRate"]);
    EXPECT_EQ(0, after["autoRebuildDisabled"]);
    EXPECT_EQ(1u, journalCount(h(), "0x010d0000"));

    // A refusal hands the firmware's own status on as the exit code.
    apply("properties.rebuildRate=60");
    const std::string state = h().emu(words("get controllers.0.properties")).out;
    h().emu(words("fault status --opcode 0x010D0000 --status 0x20"));
    r = run("-AdpFacDefSet -a0");
    EXPECT_EQ(0u, r.out.find(kBlankedLine + "Adapter 0: Factory Default Set FAILED. \n")) << r.out;
    EXPECT_EQ(0x20, r.exitCode);
    EXPECT_EQ(state, h().emu(words("get controllers.0.properties")).out);
}

TEST_F(EmulatedAdapter, CacheFlushPrintsOneLine) {
    Result r = run("-AdpCacheFlush -a0");
    EXPECT_EQ(kBlankedLine + "Cache Flush is successfully done on adapter 0.\n" + exitLine(0), r.out);
    EXPECT_NE(std::string::npos, h().emu(words("journal show")).out.find("opcode 0x01101000 mailbox 03000000"));

    h().emu(words("fault status --opcode 0x01101000 --status 3"));
    r = run("-AdpCacheFlush -a0");
    EXPECT_EQ(kBlankedLine + "Cache Flush failed on adapter 0.\n" + clitest::describedEnd(3, 1), r.out);
    EXPECT_EQ(1, r.exitCode);
}

} // namespace
