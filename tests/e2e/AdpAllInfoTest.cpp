// -AdpAllInfo and -AdpGetPciInfo end to end on two differently configured emulated controllers:
// each row sets one knob of the emulated state and names the line it must give in that
// controller's report (or a line that must be missing).
#include "support/CliRun.h"
#include "support/EmuState.h"
#include "support/FaultedRun.h"
#include "support/HostTemplate.h"
#include "support/ReportBlock.h"
#include "support/ShownText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::Result;
using clitest::words;

struct Knob {
    int controller;
    const char* path;  // below controllers.N
    const char* value; // JSON
    const char* line;  // expected in that controller's report
    bool present;      // false: the line must not be there
};

const Knob kKnobs[] = {
    // Versions and manufacturing data
    {0, "identity.productName", "\"NorvRAID SAS N7216-8e\"", "Product Name    : NorvRAID SAS N7216-8e\n", true},
    {1, "identity.serialNumber", "\"SV-B-0000000042\"", "Serial No       : SV-B-0000000042\n", true},
    {1, "identity.packageVersion", "\"23.34.0-0019\"", "FW Package Build: 23.34.0-0019\n", true},
    {0, "manufacturing.month", "11", "Mfg. Date       : 11/30/15\n", true},
    {0, "manufacturing.day", "30", "Mfg. Date       : 11/30/15\n", true},
    {0, "manufacturing.year", "2015", "Mfg. Date       : 11/30/15\n", true},
    {1, "manufacturing.revision", "\"REV-C\"", "Revision No     : REV-C\n", true},
    {1, "manufacturing.reworkMonth", "9", "Rework Date     : 09/04/16\n", true},
    {1, "manufacturing.reworkDay", "4", "Rework Date     : 09/04/16\n", true},
    {1, "manufacturing.reworkYear", "2016", "Rework Date     : 09/04/16\n", true},
    {0, "battery.fru", "\"FRU00042\"", "Battery FRU     : FRU00042\n", true},
    {1, "battery.present", "false", "Battery FRU     : N/A\n", true},
    {1, "battery.present", "false", "BBU              : Absent\n", true},
    // Images
    {1, "identity.images", "[{\"name\":\"CTLR\",\"version\":\"4.1\"},{\"name\":\"ZZZZ\",\"version\":\"9.9\"}]",
     "Ctrl-R Version     : 4.1\n", true},
    {1, "identity.images", "", "9.9", false},
    {0, "identity.images",
     "[{\"name\":\"APP\",\"version\":\"7.5\"},{\"name\":\"BIOS\",\"version\":\"5.13\"},"
     "{\"name\":\"BTBL\",\"version\":\"4.2\"}]",
     "FW Version         : 7.5\nBIOS Version       : 5.13\nBoot Block Version : 4.2\n", true},
    // Pending names run together; a name of the full eight characters ends with its field.
    {1, "identity.pendingImages",
     "[{\"name\":\"APP\",\"version\":\"3.0\"},{\"name\":\"NVDATA01\",\"version\":\"3.1\"}]",
     "Pending Images in Flash\n                ================\nAPPNVDATA01\n", true},
    {0, "identity.pendingImages", "[]", "Pending Images in Flash\n                ================\nNone\n", true},
    // PCI identity and ports
    {0, "identity.controllerId", "5", "Controller Id\t: 0005\n", true},
    {1, "identity.vendorId", "7499", "Vendor Id       : 1d4b\n", true},
    {1, "identity.deviceId", "21", "Device Id       : 0015\n", true},
    {0, "identity.subVendorId", "4660", "SubVendorId     : 1234\n", true},
    {0, "capabilities.hostInterface", "6", "Host Interface  : PCIE\n\n", true},
    {1, "capabilities.hostInterface", "4", "Host Interface  : iSCSI\n\n", true},
    {1, "capabilities.deviceInterface", "18", "Device Interface  : SAS-3G\n\n", true},
    {0, "identity.chipRevision", "\"C0\"", "ChipRevision    : C0\n\n", true},
    {1, "identity.chipRevision", "\"\"", "ChipRevision", false},
    {1, "identity.subDeviceId", "29206", "SubDeviceId     : 7216\n", true},
    {1, "capabilities.hostLinkSpeed", "5", "Link Speed \t     : 5 \n", true},
    {1, "limits.frontEndPorts", "2", "Number of Frontend Port: 2 \nPort  :  Address\n0        ", true},
    {1, "limits.backEndPorts", "12", "Number of Backend Port: 12 \n", true},
    // The port tables hold 8 and 16: a larger count lists only the ports the table holds.
    {0, "limits.frontEndPorts", "10", "Number of Frontend Port: 10 \n", true},
    {0, "limits.backEndPorts", "20", "Number of Backend Port: 20 \n", true},
    // Hardware
    {1, "identity.sasAddress", "5764796419990941696", "SAS Address      : 5000abcd0000f000\n", true},
    {0, "capabilities.hardwarePresent", "182", "On board Expander: Present\n", true},
    // The version field holds 12 bytes, its terminator included.
    {0, "manufacturing.expanderFirmware", "\"EXP 12.34.56.78\"", "On board Expander FW version : EXP 12.34.5\n", true},
    {1, "capabilities.hardwarePresent", "54", "On board Expander FW version", false},
    {0, "capabilities.rocTemperature", "55", "ROC temperature : 55  degree Celsius\n", true},
    {1, "capabilities.sensors", "0", "ROC temperature", false},
    {0, "limits.cacheMemoryMb", "1024", "Memory Size      : 1024MB\n", true},
    // Settings
    {0, "properties.rebuildRate", "45", "Rebuild Rate                     : 45%\n", true},
    {1, "properties.coercionMode", "2", "Physical Drive Coercion Mode     : 1GB\n", true},
    {1, "properties.autoRebuildDisabled", "1", "Auto Rebuild                     : Disabled\n", true},
    {1, "manufacturing.variables", "[\"boardRev=C\",\"delaySOD=15\"]", "POST delay\t\t\t : 15 seconds\n", true},
    {0, "manufacturing.variables", "[\"boardRev=C\"]", "POST delay\t\t\t : 90 seconds\n", true},
    {1, "bios.errorHandling", "3", "BIOS Error Handling          \t : Safe Mode on Errors\n", true},
    {1, "capabilities.statusBits", "1024", "Current Boot Mode \t\t  :Safe Mode\n", true},
    {0, "properties.defaultPowerSavingPolicy", "6", "Default LD PowerSave Policy      : Maximum without caching\n",
     true},
    // Capabilities and status
    {1, "capabilities.raidLevels", "3",
     "RAID Level Supported             : RAID0, RAID1, PRL 11, "
     "PRL11-RLQ0 DDF layout with no span\n",
     true},
    {1, "capabilities.raidLayout", "6",
     "RAID Level Supported             : RAID0, RAID1, PRL 11, "
     "PRL11-RLQ0 DDF layout with no span\n",
     true},
    {1, "capabilities.driveMix", "2", "Supported Drives                 : SATA\n\nAllowed Mixing:\nNONE\n", true},
    {0, "limits.eccBucketCount", "3", "ECC Bucket Count                 : 3\n\n", true},
    // Limitations
    {1, "limits.maxArmsPerLd", "16", "Max Arms Per VD          : 16 \n", true},
    {1, "limits.minStripSizeExp", "0", "Min Strip Size           : 512Bytes\n", true},
    {1, "limits.maxStripSizeExp", "8", "Max Strip Size           : 128 KB\n", true},
    {1, "limits.maxSscSizeGb", "100", "Max Configurable VeltaMore Size: 100 GB\n", true},
    {1, "limits.currentSscSizeGb", "200", "Current Size of VeltaMore      : 100 GB\n", true},
    // Supported operations
    // Devices present (one RAID 1 on each controller)
    {1, "config.logicalDrives.0.state", "\"degraded\"", "Virtual Drives    : 1 \n  Degraded        : 1 \n", true},
    {0, "config.logicalDrives.0.state", "\"optimal\"", "Virtual Drives    : 1 \n  Degraded        : 0 \n", true},
    {1, "drives.1.state", "\"failed\"", "  Failed Disks    : 1 \n", true},
    {1, "capabilities.extendedCaps", "65536", "Support Online FW Update\t: Yes\n", true},
    {1, "capabilities.extendedCaps", "", "Support LDPI Type1", false},
    {0, "capabilities.extendedCaps", "8388739", "Support LDPI Type1                      : Yes\n", true},
    {0, "capabilities.extendedCaps", "", "Support Online FW Update", false},
    {1, "capabilities.pdOps", "18951", "Spin Down time", false},
    {0, "properties.spinDownTime", "45", "Spin Down time                          : 45 \n", true},
    {0, "properties.flags1", "32", "Enable JBOD                             : Yes\n", true},
    // Error counters and cluster
    {1, "capabilities.correctableMemoryErrors", "7", "Memory Correctable Errors   : 7 \n", true},
    {1, "capabilities.clusterPermitted", "1", "Cluster Permitted     : Yes\n", true},
    // Default settings
    {1, "identity.oemClusterDisable", "1", "Cluster Disable                  : Yes\n", true},
    {0, "identity.oemSasDisable", "1", "SAS Disable                      : Yes\n", true},
    {1, "defaults.stripSizeExp", "8", "Strip Size                       : 128kB\n", true},
    {1, "defaults.writePolicy", "0", "Write Policy                     : WT\n", true},
    {1, "defaults.alarmEnabled", "0", "Alarm Disable                    : Yes\n", true},
    // Bit 7 has no text: the label stands alone on its line.
    {1, "defaults.powerSavingOptions", "128",
     "Power Saving option              : \nDefault spin down time in minutes: 30 \n", true},
    {0, "defaults.powerSavingOptions", "5",
     "Power Saving option              : Don't spin down unconfigured drives\n"
     "Don't Auto spin down Configured Drives\n",
     true},
    {1, "defaults.blockSize", "0", "TTY Log In Flash", false},
    {0, "defaults.flags40", "4", "BreakMirror RAID Support         : Yes\n", true},
    {1, "defaults.cmeDetectSeconds", "45", "Time taken to detect CME         : 45s\n", true},
    {0, "defaults.uncertifiedDrives", "2", "Un-Certified Hard Disk Drives    : Warn & allow\n", true},
};

std::string sectionOf(const std::string& out, int adapter) {
    std::string head = "Adapter #" + std::to_string(adapter) + "\n\n";
    size_t from = out.find(head);
    if (from == std::string::npos)
        return "";
    size_t to = out.find("Adapter #" + std::to_string(adapter + 1) + "\n\n", from);
    return out.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

TEST(AdpAllInfoE2E, EveryKnobShowsInItsControllersReport) {
    EmuHost h("adpallinfo-e2e");
    h.emu(words("create --controllers 2 --drives 10,4 --lds 1:2"));
    // Every knob in one norvemu call.
    clitest::StatePairs knobs;
    for (const Knob& k : kKnobs)
        if (*k.value)
            knobs.push_back(std::make_pair("controllers." + std::to_string(k.controller) + "." + k.path, k.value));
    clitest::setState(h, knobs);

    Result r = h.cli(words("-AdpAllInfo -aALL"));
    EXPECT_EQ(0, r.exitCode) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("\nExit Code: 0x00\n"));
    std::string reports[2] = {sectionOf(r.out, 0), sectionOf(r.out, 1)};
    for (const Knob& k : kKnobs) {
        bool found = reports[k.controller].find(k.line) != std::string::npos;
        EXPECT_EQ(k.present, found) << "controller " << k.controller << " " << k.path << ": " << k.line;
    }

    // Values the rows do not set come from the state as norvemu shows it.
    uint64_t sas = std::strtoull(clitest::stateValue(h, "controllers.1.identity.sasAddress").c_str(), nullptr, 10);
    char port11[64];
    snprintf(port11, sizeof port11, "11        %.16llx \n", static_cast<unsigned long long>(sas + 11));
    EXPECT_NE(std::string::npos, reports[1].find(port11)) << port11;
    // Ports past the tables' 8 front-end and 16 back-end entries are not listed.
    sas = std::strtoull(clitest::stateValue(h, "controllers.0.identity.sasAddress").c_str(), nullptr, 10);
    const struct {
        unsigned port;
        uint64_t address;
        bool listed;
    } ports[] = {{7, sas + 0x80 + 7, true}, {8, sas + 0x80 + 8, false}, {15, sas + 15, true}, {16, sas + 16, false}};
    for (const auto& p : ports) {
        char line[64];
        snprintf(line, sizeof line, "\n%u        %.16llx \n", p.port, static_cast<unsigned long long>(p.address));
        EXPECT_EQ(p.listed, reports[0].find(line) != std::string::npos) << line;
    }
    EXPECT_EQ(std::string::npos, reports[0].find("\n16        ")) << "no back-end port 16";
    EXPECT_NE(std::string::npos, reports[1].find("  Disks           : 4 \n"));
    EXPECT_NE(std::string::npos, reports[0].find("  Disks           : 10 \n"));
    for (const std::string& report : reports) {
        // Every section, in order.
        size_t at = 0;
        for (const char* title :
             {"Versions", "Mfg. Data", "Image Versions in Flash:", "Pending Images in Flash", "PCI Info",
              "HW Configuration", "Settings", "Capabilities", "Status", "Limitations", "Device Present",
              "Supported Adapter Operations", "Supported VD Operations", "Supported PD Operations", "Error Counters",
              "Cluster Information", "Default Settings"}) {
            size_t next = report.find(std::string(title) + "\n                ================\n", at);
            EXPECT_NE(std::string::npos, next) << title;
            at = next == std::string::npos ? at : next;
        }
    }
}

TEST(AdpAllInfoE2E, UnreadableControllerInformationPrintsNoReportAndExitsWithTheStatus) {
    EmuHost h("adpallinfo-e2e-fail");
    h.emu(words("create --controllers 1"));
    // Only the report reads the default settings.
    h.emu(words("fault status --opcode 0x010E0201 --status 3"));
    Result r = h.cli(words("-AdpAllInfo -a0"));
    EXPECT_EQ(3, r.exitCode) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("Adapter #0: Failed to Perform AdpAll information Operation.\n"));
    EXPECT_EQ(std::string::npos, r.out.find("Adapter #0\n\n"));
    // The report's start is logged under its own source and line before anything is read.
    EXPECT_EQ(" (Vastrelon)(Debug) CpMgmt/CmdPro/AdAlInCp 162 : AdpAllInfo option execution started\n",
              clitest::logEntriesWithoutStamps(clitest::readFile(h.dir() + "/Vastrel.log")));
}

// A record that only feeds lines of the report and that the firmware refuses: each of its values
// reads "Unknown" (never a zero, an empty field or a default the controller did not give) under a
// line that names the failed read, the rest of the report is as the same host shows it without the
// fault, and the run ends with the refusal, described.
TEST(AdpAllInfoE2E, AValueWhoseReadFailedIsShownAsUnknown) {
    struct Row {
        const char* fault;
        const char* failure;                                    // the line that names what failed
        std::vector<std::pair<std::string, std::string>> lines; // line head, its value without the fault
    };
    const clitest::FaultedRun host = {"adpallinfo-unknown", "--drives 4", "clear", "-AdpAllInfo -a0"};
    const clitest::FaultedHost clean = clitest::runFaulted(host, false);
    ASSERT_EQ(0, clean.result.exitCode);
    const emu::Controller c = clitest::loadState(clean.host).controllers[0];
    char date[64];
    snprintf(date, sizeof date, "%02u/%02u/%02u", c.manufacturing.month, c.manufacturing.day,
             c.manufacturing.year % 100);
    char rework[64];
    snprintf(rework, sizeof rework, "%02u/%02u/%02u", c.manufacturing.reworkMonth, c.manufacturing.reworkDay,
             c.manufacturing.reworkYear % 100);
    std::string delay = "90";
    for (const std::string& variable : c.manufacturing.variables)
        if (variable.compare(0, 9, "delaySOD=") == 0)
            delay = variable.substr(9);
    // The clock runs on: its value is the one the clean run showed.
    const std::string clockHead = "Current Time                     : ";
    const size_t clockAt = clean.result.out.find(clockHead);
    ASSERT_NE(std::string::npos, clockAt) << clean.result.out;
    const size_t clockValue = clockAt + clockHead.size();
    const std::string clock = clean.result.out.substr(clockValue, clean.result.out.find('\n', clockAt) - clockValue);
    const Row rows[] = {
        {"--opcode 0x010E0301 --status 3 --count 1",
         "Adapter #0: Failed to Perform AdpAll information Operation.\n",
         {{"Serial No       : ", c.identity.serialNumber},
          {"Mfg. Date       : ", date},
          {"Rework Date     : ", rework},
          {"Revision No     : ", c.manufacturing.revision}}},
        {"--opcode 0x010B0100 --status 3 --count 1",
         "Adapter #0: Failed to Perform get POST delay Operation.\n",
         {{"POST delay\t\t\t : ", delay + " seconds"}}},
        {"--opcode 0x01080101 --status 3 --count 1",
         "Adapter #0: Failed to Perform get controller time Operation.\n",
         {{clockHead, clock}}},
    };
    const std::string cleanEnd = clitest::exitLine(0);
    ASSERT_EQ(clean.result.out.size() - cleanEnd.size(), clean.result.out.rfind(cleanEnd));
    for (const Row& row : rows) {
        std::string expected = clean.result.out.substr(0, clean.result.out.size() - cleanEnd.size());
        for (const auto& line : row.lines)
            expected = clitest::replacedOnce(expected, "\n" + line.first + line.second + "\n",
                                             "\n" + line.first + "Unknown\n");
        expected.insert(clitest::kBlankedLine.size(), row.failure);
        expected += clitest::refusalEnd(3);
        clitest::FaultedRun faulted = host;
        const std::string fault = std::string("status ") + row.fault;
        faulted.fault = fault.c_str();
        const clitest::FaultedHost run = clitest::runFaulted(faulted);
        EXPECT_EQ("", clitest::wholeBlockDifference(run.result.out, {expected})) << row.fault;
        EXPECT_EQ(3, run.result.exitCode) << row.fault;
    }
}

TEST(AdpAllInfoE2E, EachRecordOfTheReportIsReadOncePerRun) {
    // The PCI information command prepares the controller as every command does and sends
    // nothing of its own. The report reads each of its records once, and none that the
    // preparation has already read.
    EmuHost h("adpallinfo-e2e-once");
    h.emu(words("create --controllers 2"));
    const char* const kOpcodes[] = {"0x010E0301", "0x010B0100", "0x010E8481", "0x010E0201",
                                    "0x010C0100", "0x01010000", "0x01080101", "0x010E0302"};
    auto counts = [&h, &kOpcodes]() {
        std::vector<int> n;
        for (const char* op : kOpcodes)
            n.push_back(static_cast<int>(clitest::journalCountOnHost(h, 0, std::stoul(op, nullptr, 16))));
        return n;
    };
    EXPECT_EQ(0, h.cli(words("-AdpGetPciInfo -a0")).exitCode);
    std::vector<int> preparation = counts();
    h.emu(words("journal clear"));
    EXPECT_EQ(0, h.cli(words("-AdpAllInfo -a0")).exitCode);
    std::vector<int> report = counts();
    for (size_t i = 0; i < report.size(); ++i)
        EXPECT_EQ(preparation[i] ? preparation[i] : 1, report[i]) << kOpcodes[i];
}

std::string hex(uint32_t value) {
    char text[16];
    snprintf(text, sizeof text, "%x", value);
    return text;
}

// The locations norvemu places the controllers at. Discovery keeps its host rows sorted and ends
// the table at a row whose bus, device and function are all 0: a controller at 00:00.0 is found
// by no walk, and the controllers behind it keep the zeroed location.
struct PciRow {
    const char* name;
    const char* locations;
};

const PciRow kPciRows[] = {
    {"EachControllerShowsItsLocationInHexadecimal", "1a:00.0,03:1f.6"},
    {"AnAllZeroLocationEndsTheTable", "00:00.0,03:00.0"},
};

class AdpGetPciInfoE2E : public testing::TestWithParam<PciRow> {};

TEST_P(AdpGetPciInfoE2E, ShowsTheLocationTheTableWalkFinds) {
    EmuHost h("pciinfo-e2e");
    h.emu(words(std::string("create --controllers 2 --pci ") + GetParam().locations));
    const emu::Host state = clitest::loadState(h);
    std::string expected = clitest::kBlankedLine;
    bool ended = false;
    for (size_t i = 0; i < state.controllers.size(); ++i) {
        const emu::PciLocation& at = state.controllers[i].pci;
        ended = ended || (at.bus == 0 && at.device == 0 && at.function == 0);
        expected += "PCI information for Controller " + std::to_string(i) + "\n--------------------------------\n";
        expected += "Bus Number      : " + hex(ended ? 0 : at.bus) +
                    "\nDevice Number   : " + hex(ended ? 0 : at.device) +
                    "\nFunction Number : " + hex(ended ? 0 : at.function) + "\n\n";
    }
    Result r = h.cli(words("-AdpGetPciInfo -aALL"));
    EXPECT_EQ(0, r.exitCode);
    EXPECT_EQ("", clitest::wholeBlockDifference(r.out, {expected, clitest::exitLine(0)}));
}

INSTANTIATE_TEST_SUITE_P(Locations, AdpGetPciInfoE2E, testing::ValuesIn(kPciRows),
                         [](const testing::TestParamInfo<PciRow>& info) { return std::string(info.param.name); });

TEST(AdapterParsersE2E, CommandsWithoutOptionsReachTheirProcessors) {
    EmuHost h("adapter-parsers-e2e");
    h.emu(words("create --controllers 2"));
    // -a1,1 names one adapter once; an adapter above 250 fails the parse.
    Result once = h.cli(words("-AdpGetPciInfo -a1,1"));
    EXPECT_EQ(0, once.exitCode);
    EXPECT_EQ(std::string::npos, once.out.find("Controller 0"));
    EXPECT_EQ(once.out.find("PCI information for Controller 1"), once.out.rfind("PCI information for Controller 1"));
    Result bad = h.cli(words("-AdpAllInfo -a251"));
    EXPECT_EQ(1, bad.exitCode);
    EXPECT_NE(std::string::npos, bad.out.find("Invalid Adapter number.\n"));
    EXPECT_NE(std::string::npos, bad.out.find("Failed to parse command. Use -h option for usage.\n"));
}

} // namespace
