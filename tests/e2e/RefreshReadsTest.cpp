// Reads of the RAID model that a run passes over or makes again, end to end with one firmware
// fault each: a refresh a processor asks for itself names a read it could not make and ends with
// it; a refusal the command context's refresh passed over never becomes the result of a command
// that refuses on its own; a decision that hangs on an OEM id never rests on an id not read.
#include "support/CliRun.h"
#include "support/HostTemplate.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::exitLine;
using clitest::Result;
using clitest::words;

// Four drives: RAID 1 on the first two, RAID 0 on the third, the fourth free; the driver leaves
// device changes to the tool and the device node is made, so that a run changes only what it is
// asked to.
const std::vector<std::string> kFourDrives = {
    "create --drives 4 --lds 1:2,0:1", "set driver.supportDeviceChange 0",
    "set deviceNodes [{\"major\":251,\"minor\":0,\"mode\":256,\"path\":\"/dev/norvraid_sas_ioctl_node\"}]"};
const int kDrives = 4;

std::string description(const char* text) { return "\nFW error description: \n " + std::string(text) + "  \n"; }

const char kBlank[] = "\r                                     \n";
const char kInvalidArguments[] = "The requested command has invalid arguments.";
const char kNoDevice[] = "The requested command cannot be completed, as the specified device does not exist.";

struct RefreshCase {
    const char* name;
    std::vector<const char*> prep;  // NorvCli lines, or norvemu verbs after "emu "
    std::vector<std::string> fault; // the norvemu fault verb
    const char* command;
    std::string out; // the whole output
    int exitCode;
    bool changes; // whether the run changes the state
};

void PrintTo(const RefreshCase& c, std::ostream* os) { *os << c.name; }

class RefreshReads : public testing::TestWithParam<RefreshCase> {};

TEST_P(RefreshReads, NamesTheReadOrChangesNothing) {
    const RefreshCase& c = GetParam();
    static clitest::HostCopies copies(kFourDrives);
    std::unique_ptr<EmuHost> host = copies.copy("refresh-reads");
    const EmuHost& h = *host;
    for (const char* step : c.prep) {
        const std::string s = step;
        const Result r = s.compare(0, 4, "emu ") == 0 ? h.emu(words(s.substr(4))) : h.cli(words(s));
        ASSERT_EQ(0, r.exitCode) << s << "\n" << r.out << r.err;
    }
    const std::string before = clitest::hostText(h);
    std::vector<std::string> fault = {"fault", "status"};
    fault.insert(fault.end(), c.fault.begin(), c.fault.end());
    ASSERT_EQ(0, h.emu(fault).exitCode);
    const Result r = h.cli(words(c.command));
    EXPECT_EQ(c.out + exitLine(c.exitCode), r.out);
    EXPECT_EQ(c.exitCode, r.exitCode);
    // The faults left armed (a fault on every request stays) are no change of the run's.
    ASSERT_EQ(0, h.emu({"fault", "clear"}).exitCode);
    EXPECT_EQ(c.changes, clitest::hostText(h) != before);
}

const RefreshCase kCases[] = {
    // The capture refreshes the model itself after the command context did: the drive list it
    // could not read there is named, though the capture does not show it.
    {"CaptureRefreshDriveListFails",
     {},
     {"--opcode", "0x02010000", "--errno", "5", "--after", "2"},
     "-AdpAEC -get -a0",
     std::string(kBlank) + "\nAdapter #0: Failed to initialize RM\n",
     1,
     false},
    {"CaptureRefreshDriveListRefused",
     {},
     {"--opcode", "0x02010000", "--status", "3", "--after", "2"},
     "-AdpAEC -get -a0",
     std::string(kBlank) + "\nAdapter #0: Failed to initialize RM\n" + description(kInvalidArguments),
     3,
     false},
    // The restore reads every drive again to match the file's: the drive record refused there
    // (after the context's, the processor's and the restore's own refreshes) is named, and the
    // run ends with 1, as every failed restore does, the refusal described; nothing is restored.
    {"RestoreDriveRecordRefused",
     {"-CfgSave -f cfg.bin -a0", "-CfgClr -Force -a0"},
     {"--opcode", "0x02020000", "--status", "12", "--after", std::to_string(3 * kDrives)},
     "-CfgRestore -f cfg.bin -a0",
     std::string(kBlank) +
         "Adapter #0: Failed to Perform Restore Drive Read Operation.\nFailed to restore config data.\n" +
         description(kNoDevice),
     1,
     false},
    {"AdpRestoreDriveRecordRefused",
     {"-AdpCfgSave -f cfg.bin -a0", "-CfgClr -Force -a0"},
     {"--opcode", "0x02020000", "--status", "12", "--after", std::to_string(3 * kDrives)},
     "-AdpCfgRestore -f cfg.bin -a0",
     std::string(kBlank) +
         "Adapter #0: Failed to Perform Restore Drive Read Operation.\nFailed to restore config data.\n" +
         description(kNoDevice),
     1,
     false},
    // A span over a configured and a free drive is refused before any firmware command; the last
    // drive record of the context's refresh, refused and read again, is no part of that refusal.
    {"SpanRefusalKeepsItsCode",
     {},
     {"--opcode", "0x02020000", "--status", "3", "--after", std::to_string(kDrives - 1)},
     "-CfgSpanAdd -r10 -Array0[32:0,32:3] -Array1[32:1,32:2] -a0",
     std::string(kBlank) + "Mix of configured and unconfigured drives are not possible.\n",
     11,
     false},
    // The settings file is taken only by controllers of one OEM: an OEM id that cannot be read
    // is named, not taken for another OEM's.
    {"SettingsOemIdUnread",
     {"emu set controllers.0.identity.oemId 8"},
     {"--opcode", "0x010E8481", "--status", "12", "--every", "--host", "0"},
     "-AdpSettings -Read -f settings.txt -a0",
     std::string(kBlank) + "Adapter #0: Failed to Perform get OEM id Operation.\n" + description(kNoDevice),
     12,
     false},
};

INSTANTIATE_TEST_SUITE_P(Rows, RefreshReads, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<RefreshCase>& i) { return std::string(i.param.name); });

} // namespace
