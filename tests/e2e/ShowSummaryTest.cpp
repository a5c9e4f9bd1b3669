// The summary report end to end: its System, Hardware and Storage lines on the screen and in a
// file, with values read from the emulated host, the controller status per cause, and a file that
// keeps every controller's report.
#include "core/SizeFormat.h"
#include "emulator/HostModel.h"
#include "support/CliRun.h"
#include "support/HostTemplate.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using clitest::EmuHost;
using clitest::exitLine;
using clitest::stateValue;
using clitest::words;

// Twelve drives: the RAID 5 takes three hard disks the RAID 10 leaves (solid-state drives do not
// join hard disks in one logical drive).
const char* const kLdHost = "--drives 12 --lds 10:2:2,5:3 --ld-ops ld-check:1:100";

std::string sasAddressText(const EmuHost& h, int controller) {
    unsigned long long sas = std::strtoull(
        stateValue(h, "controllers." + std::to_string(controller) + ".identity.sasAddress").c_str(), nullptr, 10);
    char text[32];
    snprintf(text, sizeof text, "%llx", sas);
    return text;
}

// The kernel's version text as the report shows it: cut at its first '('.
std::string osText(const EmuHost& h) {
    std::string sandbox = h.emu({"sandbox"}).out;
    while (!sandbox.empty() && (sandbox.back() == '\n' || sandbox.back() == ' '))
        sandbox.pop_back();
    std::string text = clitest::readFile(sandbox + "/proc/version");
    return text.substr(0, text.find('('));
}

std::string productLine(const EmuHost& h, int controller) {
    std::string c = "controllers." + std::to_string(controller) + ".";
    return "                 ProductName       : " + stateValue(h, c + "identity.productName") + "(Bus " +
           stateValue(h, c + "pci.bus") + ", Dev " + stateValue(h, c + "pci.device") + ")\n";
}

TEST(ShowSummary, ScreenReportFromTheEmulatedState) {
    EmuHost h = clitest::copiedHost("summary-screen", kLdHost);
    clitest::Result r = h.cli(words("-ShowSummary -a0"));
    EXPECT_EQ(0, r.exitCode) << r.out;
    const std::string& out = r.out;
    EXPECT_NE(std::string::npos, out.find("System\n\tOperating System:  " + osText(h) + "\n")) << out;
    EXPECT_NE(std::string::npos, out.find("\tDriver Version: " + stateValue(h, "driver.version") + "\n")) << out;
    EXPECT_NE(std::string::npos, out.find("\tCLI Version: ")) << out;
    EXPECT_NE(std::string::npos, out.find("\nHardware\n        Controller\n" + productLine(h, 0))) << out;
    EXPECT_NE(std::string::npos, out.find("                 SAS Address       : " + sasAddressText(h, 0) + "\n"));
    EXPECT_NE(std::string::npos, out.find("                 Status            : Optimal\n        BBU\n"
                                          "                 BBU Type          : Varko\n"
                                          "                 Status            : Healthy\n        Enclosure\n"))
        << out;
    EXPECT_NE(std::string::npos, out.find("                 Type              : SES\n"
                                          "                 Status            : OK\n\n        PD \n"))
        << out;
    // A drive in an enclosure: its connector, place and position; the blank before '>' and after
    // the slot number belong to the screen form.
    EXPECT_NE(std::string::npos, out.find("<Internal><Encl Pos 1 >: Slot 0 \n"
                                          "                Vendor Id          : " +
                                          stateValue(h, "controllers.0.drives.0.vendor")))
        << out;
    EXPECT_NE(std::string::npos, out.find("Storage\n\n       Virtual Drives\n"
                                          "                Virtual drive      : Target Id 0 ,VD name " +
                                          stateValue(h, "controllers.0.config.logicalDrives.0.name") + "\n"))
        << out;
    EXPECT_NE(std::string::npos, out.find("                RAID Level         : 10 \n")) << out;
    EXPECT_NE(std::string::npos, out.find("                State              : Optimal\n"
                                          "                Operation In Progress : Consistency Check\n"
                                          "                RAID Level         : 5 \n"))
        << out;
    EXPECT_EQ(std::string::npos, out.find("Snapshot State     : Enabled")) << out;
    EXPECT_NE(std::string::npos, out.find(exitLine(0)));
}

TEST(ShowSummary, FileReportAndTheLineEndsThatStayOnTheScreen) {
    EmuHost h = clitest::copiedHost("summary-file", kLdHost);
    clitest::Result r = h.cli(words("-ShowSummary -f sum.txt -a0"));
    EXPECT_EQ(0, r.exitCode) << r.out;
    std::string file = clitest::readFile(h.dir() + "/sum.txt");
    EXPECT_EQ(0u, file.find("System\n\tOperating System:  " + osText(h) + "\n")) << file;
    EXPECT_NE(std::string::npos, file.find("\tCLI Version: ")) << file;
    EXPECT_NE(std::string::npos, file.find("\n\nHardware\n        Controller\n" + productLine(h, 0))) << file;
    EXPECT_NE(std::string::npos, file.find("                 Status            : Optimal\n        BBU\n")) << file;
    EXPECT_NE(std::string::npos, file.find("<Internal><Encl Pos 1>: Slot 0\n")) << file;
    EXPECT_NE(std::string::npos, file.find("       Virtual Drives\n"
                                           "                Virtual drive      : Target Id 0,VD name "))
        << file;
    EXPECT_NE(std::string::npos, file.find("                RAID Level         : 10\n")) << file;
    // The screen gets the drive and virtual-drive heading line ends and one per RAID level.
    EXPECT_EQ(std::string::npos, r.out.find("System")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("\n\n\n\n")) << r.out;
}

TEST(ShowSummary, FileKeepsEveryControllersReport) {
    EmuHost h = clitest::copiedHost("summary-two", "--controllers 2");
    clitest::Result r = h.cli(words("-ShowSummary -f sum.txt -aALL"));
    EXPECT_EQ(0, r.exitCode) << r.out;
    std::string file = clitest::readFile(h.dir() + "/sum.txt");
    size_t first = file.find(productLine(h, 0));
    size_t second = file.find(productLine(h, 1));
    EXPECT_NE(std::string::npos, first) << file;
    EXPECT_NE(std::string::npos, second) << file;
    EXPECT_LT(first, second) << file;
    EXPECT_NE(std::string::npos, file.find("SAS Address       : " + sasAddressText(h, 1) + "\n")) << file;
}

TEST(ShowSummary, WithoutBatteryTheSectionIsLeftOut) {
    // The firmware answers the battery status of a missing pack with status 0x22.
    EmuHost h = clitest::copiedHost("summary-nobbu", "");
    h.emu(words("fault status --opcode 0x05010000 --status 0x22"));
    clitest::Result r = h.cli(words("-ShowSummary -a0"));
    EXPECT_EQ(0, r.exitCode) << r.out;
    EXPECT_EQ(std::string::npos, r.out.find("BBU")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("                 Status            : Optimal\n        Enclosure\n"))
        << r.out;
}

struct AttentionCase {
    const char* name;
    const char* create;
    clitest::StatePairs sets;
    const char* driveState; // a drive state line the report must hold, or null
};

class ShowSummaryAttention : public ::testing::TestWithParam<AttentionCase> {};

TEST_P(ShowSummaryAttention, ControllerNeedsAttention) {
    const AttentionCase& c = GetParam();
    EmuHost h = clitest::copiedHost(std::string("summary-") + c.name, c.create, c.sets);
    clitest::Result r = h.cli(words("-ShowSummary -a0"));
    EXPECT_EQ(0, r.exitCode) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("                 Status            : Need Attention\n")) << r.out;
    if (c.driveState) {
        EXPECT_NE(std::string::npos,
                  r.out.find(std::string("                State              : ") + c.driveState + "\n"))
            << r.out;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Causes, ShowSummaryAttention,
    ::testing::Values(AttentionCase{"failed-drive", "--lds 0:2 --drive-states 1=failed", {}, "Failed"},
                      AttentionCase{"bad-drive", "--drive-states 2=unconfigured-bad", {}, "Unconfigured Bad"},
                      AttentionCase{"degraded-ld", "--lds 1:2 --pull 0", {}, nullptr},
                      AttentionCase{"faulty-enclosure", "", {{"controllers.0.enclosures.0.status", "1"}}, nullptr},
                      AttentionCase{"battery-bits", "", {{"controllers.0.battery.statusFlags", "4"}}, nullptr}),
    [](const ::testing::TestParamInfo<AttentionCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == '-')
                ch = '_';
        return name;
    });

// Spanned levels show the primary level followed by "0"; a drive's state and power follow its record.
TEST(ShowSummary, SpannedLevelsAndDriveStates) {
    EmuHost h = clitest::copiedHost("summary-levels", "--drives 24 --lds 50:3:2,60:4:2,1:2 --drive-states 21=offline",
                                    {{"controllers.0.drives.18.powerState", "1"}});
    clitest::Result r = h.cli(words("-ShowSummary -a0"));
    EXPECT_EQ(0, r.exitCode) << r.out;
    for (const char* level : {"50", "60", "1"})
        EXPECT_NE(std::string::npos, r.out.find(std::string("                RAID Level         : ") + level + " \n"))
            << level << r.out;
    EXPECT_NE(std::string::npos, r.out.find("                State              : Offline\n")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("                Power State        : Spun down\n")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("                 Status            : Need Attention")) << r.out;
}

struct FailureCase {
    const char* name;
    const char* opcode;  // with the count of its requests served first (the RAID model's own reads)
    const char* message; // the line the failure prints
    int exitCode;        // the firmware's status, or the report's own 1 for that failure
};

class ShowSummaryFailure : public ::testing::TestWithParam<FailureCase> {};

// A failed firmware request ends the report, its refusal described; what was written stays in the
// file, which is closed.
TEST_P(ShowSummaryFailure, EndsTheReportDescribed) {
    const FailureCase& c = GetParam();
    EmuHost h = clitest::copiedHost("summary-fail-" + std::string(c.name), "");
    h.emu(words(std::string("fault status --opcode ") + c.opcode + " --status 0x03"));
    clitest::Result r = h.cli(words("-ShowSummary -f sum.txt -a0"));
    EXPECT_EQ(c.exitCode, r.exitCode) << r.out;
    EXPECT_NE(std::string::npos, r.out.find(c.message)) << r.out;
    EXPECT_NE(std::string::npos,
              r.out.find("\nFW error description: \n The requested command has invalid arguments.  \n"))
        << r.out;
    EXPECT_EQ(0u, clitest::readFile(h.dir() + "/sum.txt").find("System\n")) << r.out;
    EXPECT_EQ(std::string::npos, clitest::readFile(h.dir() + "/sum.txt").find("Hardware")) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Requests, ShowSummaryFailure,
    ::testing::Values(FailureCase{"defaults", "0x010E0201",
                                  "Adapter #0: Failed to Perform AdpAll information Operation.\n", 3},
                      FailureCase{"battery", "0x05010000", "Failed to get BBU Information\n", 3},
                      FailureCase{"drive_list", "0x02010000 --after 2", "\nExit Code: 0x03\n", 3},
                      FailureCase{"enclosures", "0x09010000", "Failed to get Enclosure List...\n", 3},
                      FailureCase{"connectors", "0x07030000", "Adapter #0: Failed communicating to adapter...\n", 1},
                      FailureCase{"ld_list", "0x03010000", "\nExit Code: 0x03\n", 3}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

} // namespace

namespace {

struct BatteryRow {
    const char* name;
    clitest::StatePairs sets;
    const char* type;   // the type line's name; null: the design's device name
    const char* status; // the status text; "" for a bit without a name
};

class ShowSummaryBattery : public ::testing::TestWithParam<BatteryRow> {};

// The battery section by type and first status bit, on the screen and in the file.
TEST_P(ShowSummaryBattery, TypeAndStatus) {
    const BatteryRow& b = GetParam();
    EmuHost h = clitest::copiedHost(std::string("summary-bbu-") + b.name, "", b.sets);
    const std::string type = b.type ? b.type : stateValue(h, "controllers.0.battery.design.deviceName");
    clitest::Result screen = h.cli(words("-ShowSummary -a0"));
    EXPECT_EQ(0, screen.exitCode) << screen.out;
    EXPECT_NE(std::string::npos,
              screen.out.find("\n        BBU\n                 BBU Type          : " + type +
                              "\n                 Status            : " + b.status + "\n        Enclosure\n"))
        << screen.out;
    clitest::Result file = h.cli(words("-ShowSummary -f sum.txt -a0"));
    EXPECT_EQ(0, file.exitCode) << file.out;
    const std::string status = *b.status ? std::string("                 Status            : ") + b.status + "\n" : "";
    const std::string text = clitest::readFile(h.dir() + "/sum.txt");
    EXPECT_NE(std::string::npos, text.find("        BBU\n                 BBU Type          : " + type + "\n" + status +
                                           "\n        Enclosure\n"))
        << text;
}

INSTANTIATE_TEST_SUITE_P(
    Types, ShowSummaryBattery,
    ::testing::Values(
        BatteryRow{"no_battery_type", {{"controllers.0.battery.type", "0"}}, "No Battery", "Healthy"},
        BatteryRow{"bbu", {{"controllers.0.battery.type", "2"}}, "BBU", "Healthy"},
        BatteryRow{"zcr", {{"controllers.0.battery.type", "3"}}, "ZCR Legacy", "Healthy"},
        BatteryRow{"orvel3", {{"controllers.0.battery.type", "4"}}, "Orvel3", "Healthy"},
        BatteryRow{"varko08",
                   {{"controllers.0.battery.type", "5"}, {"controllers.0.battery.variant", "0"}},
                   "Varko08",
                   "Healthy"},
        BatteryRow{"varko08_variant",
                   {{"controllers.0.battery.type", "5"}, {"controllers.0.battery.variant", "1"}},
                   nullptr,
                   "Healthy"},
        BatteryRow{"pack_missing", {{"controllers.0.battery.statusFlags", "1"}}, "Varko", "Pack Missing"},
        BatteryRow{"first_bit_wins", {{"controllers.0.battery.statusFlags", "0x0C"}}, "Varko", "Temperature High"},
        BatteryRow{"learn_timeout", {{"controllers.0.battery.statusFlags", "0x100"}}, "Varko", "Learn Cycle Timeout"},
        BatteryRow{
            "periodic_learn", {{"controllers.0.battery.statusFlags", "0x1000"}}, "Varko", "Periodic Learn Required"},
        BatteryRow{"unnamed_bit", {{"controllers.0.battery.statusFlags", "0x2000"}}, "Varko", ""}),
    [](const ::testing::TestParamInfo<BatteryRow>& info) { return std::string(info.param.name); });

// One drive's lines of the screen report: from its slot to the blank line that ends it.
std::string driveBlock(const std::string& out, const std::string& slot) {
    size_t at = out.find(": Slot " + slot + " \n");
    if (at == std::string::npos)
        return "";
    return out.substr(at, out.find("\n\n", at) - at + 2);
}

std::string coercedSizeText(const EmuHost& h, int drive) {
    emu::Drive d;
    d.rawBlocks = std::strtoull(stateValue(h, "controllers.0.drives." + std::to_string(drive) + ".rawBlocks").c_str(),
                                nullptr, 10);
    char text[NUMBER_TEXT_LEN] = {};
    formatSizeKb(emu::coercedBlocks(d) / 2, text);
    return text;
}

// A record the report cannot read is named where its lines would stand, the rest of the report is
// shown as without the fault, and the run ends with the refused read, described.
TEST(ShowSummary, AnUnreadItemIsNamedAndTheRestShown) {
    EmuHost h = clitest::copiedHost("summary-unread", "--drives 12 --lds 10:2:2,5:3");
    clitest::Result clean = h.cli(words("-ShowSummary -a0"));
    ASSERT_EQ(0, clean.exitCode) << clean.out;
    const std::string last = exitLine(0);
    ASSERT_EQ(clean.out.size() - last.size(), clean.out.rfind(last)) << clean.out;
    const std::string report = clean.out.substr(0, clean.out.size() - last.size());
    const std::string refused =
        "\nFW error description: \n Please check the configuration and retry the operation.  \n" + exitLine(4);

    // The first logical drive's record: its block gives way to the line naming it.
    const size_t first = report.find("                Virtual drive      : Target Id 0 ,");
    const size_t second = report.find("                Virtual drive      : Target Id 1 ,");
    ASSERT_NE(std::string::npos, first) << report;
    ASSERT_NE(std::string::npos, second) << report;
    std::string expected = report;
    expected.replace(first, second - first, "Failed to get VD data on Adapter 0, VD 0\n");
    h.emu(words("fault status --opcode 0x03020000 --status 4 --count 1"));
    clitest::Result r = h.cli(words("-ShowSummary -a0"));
    EXPECT_EQ(expected + refused, r.out);
    EXPECT_EQ(4, r.exitCode);

    // The first drive's progress: no operation is read into it, the failed read is named.
    const std::string power = "                Power State        : Active\n";
    const size_t at = report.find(power);
    ASSERT_NE(std::string::npos, at) << report;
    expected = report;
    expected.insert(at + power.size(), "Adapter #0: Failed to Perform to get progress on PD Operation.\n");
    h.emu(words("fault status --opcode 0x02060000 --status 4 --count 1"));
    r = h.cli(words("-ShowSummary -a0"));
    EXPECT_EQ(expected + refused, r.out);
    EXPECT_EQ(4, r.exitCode);
}

// Reads the report only names a value of: the PCI location the driver does not give, the
// battery design whose device name is the battery's type. The line naming the read stands where
// it was made, the value is left out or Unknown, the rest is shown as without the fault, and the
// run ends with the refused read, described, whatever the requests after it answered.
TEST(ShowSummary, AnUnreadValueIsNamedAndTheRestShown) {
    EmuHost h = clitest::copiedHost("summary-unread-value", "",
                                    {{"controllers.0.battery.type", "5"}, {"controllers.0.battery.variant", "1"}});
    clitest::Result clean = h.cli(words("-ShowSummary -a0"));
    ASSERT_EQ(0, clean.exitCode) << clean.out;
    const std::string report = clean.out.substr(0, clean.out.size() - exitLine(0).size());
    const std::string refused =
        "\nFW error description: \n Please check the configuration and retry the operation.  \n" + exitLine(4);
    const std::string product = stateValue(h, "controllers.0.identity.productName");
    const std::string located = product + "(Bus " + stateValue(h, "controllers.0.pci.bus") + ", Dev " +
                                stateValue(h, "controllers.0.pci.device") + ")\n";
    const std::string type = "                 BBU Type          : " +
                             stateValue(h, "controllers.0.battery.design.deviceName") + "\n";
    const size_t hardware = report.find("\nHardware\n"), at = report.find(located), typed = report.find(type);
    ASSERT_NE(std::string::npos, hardware) << report;
    ASSERT_NE(std::string::npos, at) << report;
    ASSERT_NE(std::string::npos, typed) << report;

    std::string expected = report;
    expected.replace(at, located.size(), product + "\n");
    expected.insert(hardware, "Adapter #0: Failed to Perform get PCI location Operation.\n");
    h.emu(words("fault status --opcode 0xF0010200 --status 4 --count 1"));
    clitest::Result r = h.cli(words("-ShowSummary -a0"));
    EXPECT_EQ(expected + refused, r.out);
    EXPECT_EQ(4, r.exitCode);

    expected = report;
    expected.replace(typed, type.size(),
                     "Adapter #0: Failed to Perform get BBU design information Operation.\n"
                     "                 BBU Type          : Unknown\n");
    h.emu(words("fault status --opcode 0x05030000 --status 4 --count 1"));
    r = h.cli(words("-ShowSummary -a0"));
    EXPECT_EQ(expected + refused, r.out);
    EXPECT_EQ(4, r.exitCode);
}

// A drive's type, encryption, size, power and the operation running on it.
TEST(ShowSummary, DriveDetailsAndOperations) {
    EmuHost h = clitest::copiedHost("summary-drives", "");
    const std::string id0 = stateValue(h, "controllers.0.drives.0.deviceId"),
                      id3 = stateValue(h, "controllers.0.drives.3.deviceId"),
                      id4 = stateValue(h, "controllers.0.drives.4.deviceId");
    clitest::changeState(h, {{"controllers.0.drives.0.security", "1"},
                             {"controllers.0.drives.4.powerState", "1"},
                             {"controllers.0.operations", "[{\"kind\":\"pd-rebuild\",\"target\":" + id0 +
                                                              "},{\"kind\":\"pd-clear\",\"target\":" + id3 +
                                                              "},{\"kind\":\"pd-copyback\",\"target\":" + id4 + "}]"}});
    clitest::Result r = h.cli(words("-ShowSummary -a0"));
    EXPECT_EQ(0, r.exitCode) << r.out;
    const std::string op = "                Operation In Progress : ";
    struct {
        int drive;
        const char* type;
        const char* power;
        const char* operation;
    } rows[] = {{0, "SAS,FDE,Hard Disk Device", "Active", "Rebuild"},
                {2, "SATA,Hard Disk Device", "Active", nullptr},
                {3, "SAS,Solid State Device", "Active", "Clear"},
                {4, "SATA,Solid State Device", "Spun down", "Copyback"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.drive);
        const std::string block = driveBlock(
            r.out, stateValue(h, "controllers.0.drives." + std::to_string(row.drive) + ".slot"));
        EXPECT_NE(std::string::npos,
                  block.find(std::string("                Disk Type          : ") + row.type +
                             "\n                Capacity           : " + coercedSizeText(h, row.drive) +
                             "\n                Power State        : " + row.power + "\n" +
                             (row.operation ? op + row.operation + "\n" : "") + "\n"))
            << block << r.out;
    }
}

// The snapshot line follows the logical drive where the controller has snapshots, and is left
// out where it has none; the background operations of a drive are listed in their order.
TEST(ShowSummary, SnapshotLineAndLogicalDriveOperations) {
    EmuHost h = clitest::copiedHost("summary-snapshot", "--lds 1:2,5:3 --ld-ops ld-bgi:0:100,ld-recon:0:10,ld-init:1:5",
                                    {{"controllers.0.config.logicalDrives.0.snapshot", "true"}});
    clitest::Result r = h.cli(words("-ShowSummary -a0"));
    EXPECT_EQ(0, r.exitCode) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("                Operation In Progress : Background Initialization"
                                            "Reconstruction\n                RAID Level         : 1 \n"
                                            "                Snapshot State     : Enabled\n"))
        << r.out;
    EXPECT_NE(std::string::npos, r.out.find("                Operation In Progress : Initialization\n"
                                            "                RAID Level         : 5 \n"
                                            "                Snapshot State     : Disabled\n"))
        << r.out;
    clitest::changeState(h, {{"controllers.0.capabilities.controllerOps", "0x0D37FFBF"}});
    clitest::Result none = h.cli(words("-ShowSummary -a0"));
    EXPECT_EQ(0, none.exitCode) << none.out;
    EXPECT_EQ(std::string::npos, none.out.find("Snapshot State")) << none.out;
}

} // namespace
