// A firmware failure is written to the application log as a failure: one Error line that names
// the command as typed, the opcode the firmware refused and its status, under the source of the
// command that met it; never a catalog text that reports a success.
#include "support/CliRun.h"
#include "support/EmuState.h"
#include "support/HostTemplate.h"
#include "support/RowName.h"
#include "support/ShownText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>

namespace {

using clitest::EmuHost;
using clitest::Result;
using clitest::words;

struct AppLogFailureRow {
    const char* name;
    const char* line;    // the command line; its first word is the command the log names
    unsigned opcode;     // the firmware command the fault refuses
    unsigned status;     // the status it answers
    int faults;          // how many of its commands answer it
    const char* source;  // the source the line is written under
    const char* printed; // a line the run prints about the failure
    int exitCode;        // -1: left to the command's own tests
};

void PrintTo(const AppLogFailureRow& r, std::ostream* os) { *os << r.name; }

const AppLogFailureRow kAppLogFailureRows[] = {
    // A refused properties write ends with 1, its status described.
    {"PropertiesWrite", "-AdpSetProp RebuildRate 40 -a0", 0x01020200, 4, 1, "CpMgmt/CmdPro/AdPropCp",
     "Adapter 0: Failed to Set Adapter Properties.\n", 1},
    // Unread manufacturing defaults end a creation with 1, the refusal described.
    {"CreationDefaults", "-CfgLdAdd -r1[32:2,32:7] -a0", 0x010E0201, 4, 1, "CpMgmt/CmdPro/LdAddCp",
     "\nFailed to read MFC default data from adapter\n", 1},
    {"AllFreeDrivesDefaults", "-CfgAllFreeDrv -r0 -a0", 0x010E0201, 4, 1, "CpMgmt/CmdPro/LdAddCp",
     "\nFailed to read MFC default data from adapter\n", 1},
    // The other drives are configured all the same.
    {"EachDiskDefaults", "-CfgEachDskRaid0 -a0", 0x010E0201, 4, 1, "CpMgmt/CmdPro/CfgEachDiskCp",
     "\nFailed to read MFC default data from adapter\nFailed to configure physical device at Encl-32:Slot-2.\n", -1},
    {"PowerPolicyDefaults", "-LDSetPowerPolicy -Automatic -L0 -a0", 0x010E0201, 4, 1, "CpMgmt/CmdPro/LdPwPolCp",
     "\nFailed to read MFC default data from adapter\n", 4},
    {"BadBlockCounts", "-GetBbtEntries -LALL -a0", 0x030E0200, 4, 1, "CpMgmt/CmdPro/LdBbtECp",
     "Adapter 0: Get LD BBM Log List Failed.\n", 4},
    // The report reads a failed status again before it gives up.
    {"BatteryStatus", "-AdpBbuCmd -GetBbuStatus -a0", 0x05010000, 4, 5, "CpMgmt/CmdPro/AdBbuCp",
     "\nFW error description: \n", 4},
    {"WriteBackBatteryStatus", "-LDSetProp -WB -L0 -a0", 0x05010000, 3, 1, "CpMgmt/CmdPro/LdPropCp",
     "Adapter 0: Get BBU Status Failed.\n", -1},
};

class AppLogFailureE2E : public ::testing::TestWithParam<AppLogFailureRow> {};

// Power saving on logical drives (controller-information byte 1509) lets -LDSetPowerPolicy reach
// its read of the defaults. OPCODE fails FAULTS times as FAULT says ("--status N", "--errno E").
EmuHost faultedHost(unsigned opcode, const std::string& fault, int faults) {
    EmuHost h = clitest::copiedHost("applog-failure", "--lds 1:2", {{"controllers.0.capabilities.ldOps", "16191"}});
    char code[16];
    snprintf(code, sizeof code, "0x%08X", opcode);
    h.emu(words(std::string("fault status --opcode ") + code + " " + fault + " --count " + std::to_string(faults)));
    return h;
}

// The text of the run's one application-log entry, which stands under SOURCE, whatever line of it.
std::string onlyLogEntry(const EmuHost& h, const char* source) {
    const std::string log = clitest::logEntriesWithoutStamps(clitest::readFile(h.dir() + "/Vastrel.log"));
    const std::string head = std::string(" (Vastrelon)(Error) ") + source + " ";
    EXPECT_EQ(0u, log.find(head)) << log;
    const std::string::size_type text = log.find(" : ");
    EXPECT_NE(std::string::npos, text) << log;
    return text == std::string::npos ? log : log.substr(text + 3);
}

TEST_P(AppLogFailureE2E, TheLineNamesTheCommandTheOpcodeAndTheStatus) {
    const AppLogFailureRow& r = GetParam();
    EmuHost h = faultedHost(r.opcode, "--status " + std::to_string(r.status), r.faults);
    const Result run = h.cli(words(r.line));
    EXPECT_NE(std::string::npos, run.out.find(r.printed)) << run.out;
    if (r.exitCode >= 0) {
        EXPECT_EQ(r.exitCode, run.exitCode) << run.out;
    }

    const std::string line(r.line);
    char expected[160];
    snprintf(expected, sizeof expected, "%s failed: opcode 0x%08x returned status 0x%02x\n",
             line.substr(0, line.find(' ')).c_str(), r.opcode, r.status);
    const std::string entry = onlyLogEntry(h, r.source);
    EXPECT_EQ(expected, entry);
    EXPECT_EQ(std::string::npos, entry.find("successfully"));
}

INSTANTIATE_TEST_SUITE_P(Commands, AppLogFailureE2E, ::testing::ValuesIn(kAppLogFailureRows),
                         [](const ::testing::TestParamInfo<AppLogFailureRow>& info) {
                             return std::string(info.param.name);
                         });

// A driver call that failed carried the command to no firmware: its line names the failed call
// and its error, never a status the firmware did not answer.
struct DriverFailureRow {
    const char* name;
    const char* line;
    unsigned opcode;
    int faults;
    const char* source;
    const char* printed;
};

void PrintTo(const DriverFailureRow& r, std::ostream* os) { *os << r.name; }

const DriverFailureRow kDriverFailureRows[] = {
    {"PropertiesWrite", "-AdpSetProp RebuildRate 40 -a0", 0x01020200, 1, "CpMgmt/CmdPro/AdPropCp",
     "Adapter 0: Failed to Set Adapter Properties.\n"},
    {"CreationDefaults", "-CfgLdAdd -r1[32:2,32:7] -a0", 0x010E0201, 1, "CpMgmt/CmdPro/LdAddCp",
     "\nFailed to read MFC default data from adapter\n"},
    {"BatteryStatus", "-AdpBbuCmd -GetBbuStatus -a0", 0x05010000, 5, "CpMgmt/CmdPro/AdBbuCp", "\nExit Code: 0x01\n"},
};

class AppLogDriverFailureE2E : public ::testing::TestWithParam<DriverFailureRow> {};

TEST_P(AppLogDriverFailureE2E, TheLineNamesTheFailedDriverCall) {
    const DriverFailureRow& r = GetParam();
    EmuHost h = faultedHost(r.opcode, "--errno 5", r.faults);
    const Result run = h.cli(words(r.line));
    EXPECT_NE(std::string::npos, run.out.find(r.printed)) << run.out;
    // A failed driver call has no firmware status to describe.
    EXPECT_EQ(std::string::npos, run.out.find("FW error description")) << run.out;
    EXPECT_EQ(1, run.exitCode) << run.out;

    const std::string line(r.line);
    char expected[200];
    snprintf(expected, sizeof expected, "%s failed: opcode 0x%08x: driver call failed: %s\n",
             line.substr(0, line.find(' ')).c_str(), r.opcode, strerror(5));
    EXPECT_EQ(expected, onlyLogEntry(h, r.source));
}

INSTANTIATE_TEST_SUITE_P(Commands, AppLogDriverFailureE2E, ::testing::ValuesIn(kDriverFailureRows),
                         [](const ::testing::TestParamInfo<DriverFailureRow>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
