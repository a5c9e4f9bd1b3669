// -AdpBootDrive end to end: a logical drive created in the test, then a JBOD drive, set as the
// controller's boot device, shown and cleared; refusals leave the BIOS data as it was. Device
// ids, target ids and slots are read from the emulated state.
#include "support/CliRun.h"
#include "support/FaultedRun.h"
#include "support/HostTemplate.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace {

using clitest::EmuHost;
using clitest::exitLine;
using clitest::kBlankedLine;
using clitest::Result;
using clitest::words;
using Json = nlohmann::json;

// Every call parses a fresh "show" dump, so the result reflects the controller as the last run
// left it.
Json controller(const EmuHost& h) { return Json::parse(h.emu(words("show")).out)["controllers"][0]; }

// Keeps what the command printed between the blanked command line and the newline that starts the
// last "Exit Code"; if no such line exists, rfind gives npos and the whole remainder is kept.
std::string lines(const Result& r) {
    return r.out.substr(kBlankedLine.size(), r.out.rfind("\nExit Code") - kBlankedLine.size());
}

// Drive 4 is a JBOD drive; drive 5 hangs on no enclosure.
const clitest::HostCopies& base() {
    // Built once per process and copied per test. Drive 4 is made JBOD, and drive 5 gets enclosure
    // id 65535, which the refusal test expects shown as N/A.
    static const clitest::HostCopies copies(
        {"create --drives 6 --drive-states 4=jbod", "set controllers.0.drives.5.enclosureId 65535"});
    return copies;
}

class AdpBootDrive : public testing::Test {
protected:
    // Each test works on its own copy, so boot devices and faults set in one test never reach
    // another.
    void SetUp() override { host_ = base().copy("bootdrive"); }
    const EmuHost& h() const { return *host_; }
    Result run(const std::string& line) const { return h().cli(words(line)); }
    // A refused command: its line, its exit code (1, or the firmware's status it ends with after
    // that status's description), and the BIOS data untouched.
    // Every refusal ends with 1; one the firmware made (STATUS) is described.
    void expectRefused(const std::string& line, const std::string& message, int status = 0) const {
        // The whole BIOS object is taken before the run so the comparison after it covers every
        // field, not just the boot device.
        const Json bios = controller(h())["bios"];
        Result r = run(line);
        // For status 3 the expected tail is describedEnd(3, 1): the firmware's status is
        // described, yet the exit code stays 1.
        const std::string end = status != 0 ? clitest::describedEnd(status, 1) : exitLine(1);
        EXPECT_EQ(kBlankedLine + message + end, r.out) << line;
        EXPECT_EQ(1, r.exitCode) << line;
        EXPECT_EQ(bios, controller(h())["bios"]) << line;
    }

    std::unique_ptr<EmuHost> host_;
};

TEST_F(AdpBootDrive, LogicalDriveIsSetShownAndUnset) {
    Result r = run("-AdpBootDrive -Get -a0");
    EXPECT_EQ("Adapter 0: No Virtual drive or Physical Drive is configured as boot drive.\n", lines(r));
    EXPECT_EQ(0, r.exitCode);

    // Two drives are created and the second is chosen, so the target id comes from the emulated
    // state rather than being assumed to be 0.
    ASSERT_EQ(0, run("-CfgLdAdd -r0[32:0] -a0").exitCode);
    ASSERT_EQ(0, run("-CfgLdAdd -r1[32:1,32:2] -a0").exitCode);
    const Json lds = controller(h())["config"]["logicalDrives"];
    ASSERT_EQ(2u, lds.size());
    const int target = lds[1]["targetId"];

    const std::string number = std::to_string(target);
    r = run("-AdpBootDrive -Set -L" + number + " -a0");
    // The expected line uses the same number for the drive and its target id, which holds for the
    // drive chosen here.
    EXPECT_EQ("Boot Virtual Drive is set to #" + number + " (target id #" + number + ") on Adapter 0\n", lines(r));
    EXPECT_EQ(0, r.exitCode);
    Json bios = controller(h())["bios"];
    EXPECT_EQ(target, bios["bootDevice"]);
    // A virtual drive is recorded with bootKind 0; the JBOD case expects 1.
    EXPECT_EQ(0, bios["bootKind"]);

    r = run("-AdpBootDrive -Get -a0");
    EXPECT_EQ("Adapter 0: Boot Virtual Drive - #" + number + " (target id - " + number + ").\n", lines(r));
    EXPECT_EQ(0, r.exitCode);

    // Only two virtual drives exist, so -L5 is refused by the command itself, and no firmware
    // status is described.
    expectRefused("-AdpBootDrive -Set -L5 -a0", "Adapter 0: Virtual Drive 5 Does not Exist.\n");

    r = run("-AdpBootDrive -unSet -L" + number + " -a0");
    EXPECT_EQ("Boot Virtual Drive is unset to #" + number + " (target id #" + number + ") on Adapter 0\n", lines(r));
    EXPECT_EQ(0, r.exitCode);
    // Unsetting writes 0xFFFF as the boot device, which -Get then reports as no boot drive.
    EXPECT_EQ(0xFFFF, controller(h())["bios"]["bootDevice"]);

    r = run("-AdpBootDrive -Get -a0");
    EXPECT_EQ("Adapter 0: No Virtual drive or Physical Drive is configured as boot drive.\n", lines(r));
    EXPECT_EQ(0, r.exitCode);

    // A failed save of the BIOS data is a failed change.
    h().emu(words("fault status --opcode 0x010C0200 --status 3"));
    // The fault hits the BIOS write opcode, the same one BootRefused counts, so the change fails
    // after the read succeeded.
    expectRefused("-AdpBootDrive -Set -L" + number + " -a0", "Failed to set Boot Virtual Drive on Adapter 0\n", 3);
}

TEST_F(AdpBootDrive, OnlyAJbodDriveBoots) {
    const Json drives = controller(h())["drives"];
    const Json& jbod = drives[4];
    ASSERT_EQ("jbod", jbod["state"]);
    // The enclosure and slot come from the emulated drive, so the address matches whatever the
    // host template assigned.
    const std::string enclosure = std::to_string(jbod["enclosureId"].get<int>());
    const std::string slot = std::to_string(jbod["slot"].get<int>());
    const std::string address = "[" + enclosure + ":" + slot + "]";

    Result r = run("-AdpBootDrive -Set -PhysDrv" + address + " -a0");
    EXPECT_EQ("Boot Physical drive is successfully set on Adapter 0\n", lines(r));
    EXPECT_EQ(0, r.exitCode);
    Json bios = controller(h())["bios"];
    EXPECT_EQ(jbod["deviceId"], bios["bootDevice"]);
    EXPECT_EQ(1, bios["bootKind"]);

    r = run("-AdpBootDrive -Get -a0");
    EXPECT_EQ("Adapter 0: Boot Physical Drive -- EnclId- " + enclosure + " Slotid - " + slot + ".\n", lines(r));
    EXPECT_EQ(0, r.exitCode);

    // Drive 0 keeps its created state, which the command rejects as not JBOD.
    const Json& plain = drives[0];
    expectRefused("-AdpBootDrive -Set -PhysDrv[" + std::to_string(plain["enclosureId"].get<int>()) + ":" +
                      std::to_string(plain["slot"].get<int>()) + "] -a0",
                  "Adapter 0: Physical Device at Enclosure - " + std::to_string(plain["enclosureId"].get<int>()) +
                      ", Slot - " + std::to_string(plain["slot"].get<int>()) + " is not a JBOD disk .\n");
    const Json& loose = drives[5];
    // An empty enclosure part in the address reaches drive 5, whose enclosure id 65535 is shown as
    // N/A.
    expectRefused("-AdpBootDrive -Set -PhysDrv[:" + std::to_string(loose["slot"].get<int>()) + "] -a0",
                  "Adapter 0: Physical Device at Enclosure - N/A, Slot - " + std::to_string(loose["slot"].get<int>()) +
                      " is not a JBOD disk .\n");
    // With six drives, slot 77 matches nothing, which gives the "not found" message instead of
    // "not a JBOD disk".
    expectRefused("-AdpBootDrive -Set -PhysDrv[" + enclosure + ":77] -a0",
                  "Adapter 0: Device at Enclosure - " + enclosure + ", Slot - 77 is not found.\n");

    r = run("-AdpBootDrive -unSet -PhysDrv" + address + " -a0");
    EXPECT_EQ("Boot Physical drive is successfully unset on Adapter 0\n", lines(r));
    EXPECT_EQ(0, r.exitCode);
    EXPECT_EQ(0xFFFF, controller(h())["bios"]["bootDevice"]);
    r = run("-AdpBootDrive -Get -a0");
    EXPECT_EQ("Adapter 0: No Virtual drive or Physical Drive is configured as boot drive.\n", lines(r));

    // The BIOS write is faulted again, this time for the physical drive path.
    h().emu(words("fault status --opcode 0x010C0200 --status 3"));
    expectRefused("-AdpBootDrive -Set -PhysDrv" + address + " -a0", "Failed to set Boot Physical Drive on Adapter 0\n",
                  3);
}

// A read the command needs that the firmware refuses is named, the run ends with 1, the command's
// own code for every failure, the refusal described, and the boot device stays as it was.
struct BootRefusal {
    // Its name also serves as the printed parameter and the generated test name.
    clitest::FaultedRun run;
    const char* shown;
    // The firmware status expected in the description; the exit code is still 1.
    int status;
};

// Lets gtest print a failing row by its name instead of its bytes.
void PrintTo(const BootRefusal& row, std::ostream* os) { *os << row.run.name; }

// Each row faults one read that the command needs before it writes: the BIOS record read, or the
// virtual drive count for -Set -L0.
const BootRefusal kBootRefusals[] = {
    {{"GetBiosRead", "--drives 4 --lds 1:2", "status --opcode 0x010C0100 --status 0x0c --count 1",
      "-AdpBootDrive -Get -a0"},
     "Adapter 0: Failed to get Boot Virtual Drive.\n",
     12},
    {{"SetLdCount", "--drives 4 --lds 1:2", "status --opcode 0x03010000 --status 3 --count 1",
      "-AdpBootDrive -Set -L0 -a0"},
     "Failed to get VD count on adapter 0.\n",
     3},
    {{"SetLdBiosRead", "--drives 4 --lds 1:2", "status --opcode 0x010C0100 --status 3 --count 1",
      "-AdpBootDrive -Set -L0 -a0"},
     "Failed to set Boot Virtual Drive on Adapter 0\n",
     3},
    {{"UnsetLdBiosRead", "--drives 4 --lds 1:2", "status --opcode 0x010C0100 --status 0x0c --count 1",
      "-AdpBootDrive -Unset -L0 -a0"},
     "Failed to unset Boot Virtual Drive on Adapter 0\n",
     12},
};

class BootRefused : public testing::TestWithParam<BootRefusal> {};

TEST_P(BootRefused, EndsWithOneTheRefusalDescribed) {
    const BootRefusal& row = GetParam();
    // runFaulted builds its own host for the row, arms the fault and runs the line, returning both
    // the host and the result.
    const clitest::FaultedHost run = clitest::runFaulted(row.run);
    EXPECT_EQ(kBlankedLine + row.shown + clitest::describedEnd(row.status, 1), run.result.out);
    EXPECT_EQ(1, run.result.exitCode);
    // No BIOS write may reach the firmware once a needed read has failed.
    EXPECT_EQ(0u, clitest::journalCount(run.host, "0x010c0200"));
}

// The row names become the test names, so they must be unique and valid gtest identifiers.
INSTANTIATE_TEST_SUITE_P(Reads, BootRefused, testing::ValuesIn(kBootRefusals),
                         [](const testing::TestParamInfo<BootRefusal>& info) { return info.param.run.name; });

} // namespace
