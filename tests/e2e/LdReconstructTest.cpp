// -LDRecon end to end: a reconstruction started on the emulated controller, its progress on the
// virtual clock, the configuration it leaves, and the refusals, which send nothing.
#include "support/EmuState.h"
#include "support/HostTemplate.h"
#include "support/ShownText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using clitest::EmuHost;
using clitest::exitLine;
using clitest::Result;
using clitest::words;

// Counted in the journal to tell whether a start request reached the emulated firmware. In the
// refusal table only FirmwareRefusal is expected to leave an entry.
const uint32_t kReconstructOpcode = 0x03070100;

// A RAID 0 of one drive (device of drives.0), seven free drives.
const std::string kOneDriveRaid0 = "--drives 8 --lds 0:1";

std::string body(const Result& r) { return clitest::afterCommandLine(r); }
// Appends the exit line for CODE.
std::string framed(const std::string& text, int code) { return text + exitLine(code); }

// The drive at INDEX of the state as -PhysDrv names it.
std::string address(const EmuHost& h, int index) {
    // Reads enclosureId and slot of drives.INDEX from the state to give the "enclosure:slot" form
    // used in -PhysDrv[...], so the tests hard-code no address.
    const std::string at = "controllers.0.drives." + std::to_string(index) + ".";
    return clitest::stateValue(h, at + "enclosureId") + ":" + clitest::stateValue(h, at + "slot");
}

// What a reconstruction may change: the configuration, the drives and the operations.
std::string changeable(const EmuHost& h) {
    // Drives are included because a reconstruction changes drive states as well as the array.
    return clitest::stateValue(h, "controllers.0.config") + clitest::stateValue(h, "controllers.0.drives") +
           clitest::stateValue(h, "controllers.0.operations");
}

TEST(LdReconstructE2E, AddedDriveJoinsTheLogicalDriveOnceTheClockRunsOut) {
    EmuHost h = clitest::copiedHost("recon-add", kOneDriveRaid0);
    // Captured before the start, so the array's final member list can be checked against it.
    const std::string added = clitest::stateValue(h, "controllers.0.drives.1.deviceId");
    Result r = h.cli(words("-LDRecon -Start -r0 -Add -PhysDrv[" + address(h, 1) + "] -L0 -a0"));
    EXPECT_EQ(framed("Start Reconstruction of Virtual Drive Success.\n", 0), body(r));
    EXPECT_EQ(0, r.exitCode);
    r = h.cli(words("-LDRecon -ShowProg -L0 -a0"));
    EXPECT_EQ(framed("Reconstruction on VD #0 (target id #0) Completed 0% in 0 Minutes.\n", 0), body(r));

    // Half-way through the 120 seconds the firmware gives it.
    h.emu(words("clock advance 60"));
    // Worked numbers: 60*65535/120 = 32767, and 32767*100/65535 = 49, so the line shows 49% after
    // 1 minute.
    r = h.cli(words("-LDRecon -ShowProg -L0 -a0"));
    EXPECT_EQ(framed("Reconstruction on VD #0 (target id #0) Completed " +
                         std::to_string(60 * 65535 / 120 * 100 / 65535) + "% in 1 Minutes.\n",
                     0),
              body(r));
    // The second 60 s reach the 120 s duration. The operation is gone, the array lists drives.0
    // followed by the added drive, and the added drive is online.
    h.emu(words("clock advance 60"));
    r = h.cli(words("-LDRecon -ShowProg -L0 -a0"));
    EXPECT_EQ(framed("Reconstruction on VD #0 is not in Progress.\n", 0), body(r));
    EXPECT_EQ("[" + clitest::stateValue(h, "controllers.0.drives.0.deviceId") + "," + added + "]",
              clitest::stateValue(h, "controllers.0.config.arrays.0.drives"));
    EXPECT_EQ("online", clitest::stateValue(h, "controllers.0.drives.1.state"));
    r = h.cli(words("-LDInfo -L0 -a0"));
    // -LDInfo agrees that the logical drive now has two drives.
    EXPECT_NE(std::string::npos, r.out.find("Number Of Drives    : 2\n")) << r.out;
}

TEST(LdReconstructE2E, LevelMigrationWithARemovedDrive) {
    // A RAID 5 of three drives becomes a RAID 0 of two.
    EmuHost h = clitest::copiedHost("recon-rmv", "--drives 8 --lds 5:3");
    // Removes drives.2 while migrating the RAID 5 to r0.
    Result r = h.cli(words("-LDRecon -Start -r0 -Rmv -PhysDrv[" + address(h, 2) + "] -L0 -a0"));
    EXPECT_EQ(framed("Start Reconstruction of Virtual Drive Success.\n", 0), body(r));
    h.emu(words("clock advance 120"));
    h.cli(words("-LDRecon -ShowProg -L0 -a0"));
    EXPECT_EQ("0", clitest::stateValue(h, "controllers.0.config.logicalDrives.0.raidLevel"));
    // The removed drive goes back to unconfigured-good, and the array keeps two members.
    EXPECT_EQ("unconfigured-good", clitest::stateValue(h, "controllers.0.drives.2.state"));
    const emu::Host state = clitest::loadState(h);
    EXPECT_EQ(2u, state.controllers[0].config.arrays[0].drives.size());
}

TEST(LdReconstructE2E, SecuredDriveIsAddedWithForce) {
    // Security 7 on drives.1 is the state that SecuredDriveWithoutForce refuses. With -Force the
    // start goes through, and one reconstruct command is journalled.
    EmuHost h = clitest::copiedHost("recon-fde", kOneDriveRaid0, {{"controllers.0.drives.1.security", "7"}});
    Result r = h.cli(words("-LDRecon -Start -r0 -Add -PhysDrv[" + address(h, 1) + "] -L0 -Force -a0"));
    EXPECT_EQ(framed("Start Reconstruction of Virtual Drive Success.\n", 0), body(r));
    EXPECT_EQ(1u, clitest::journalCount(h, kReconstructOpcode));
}

TEST(LdReconstructE2E, SpunDownDriveIsSpunUpFirst) {
    // PowerState 1 on drives.1 is spun up before the start; the tool reports one drive, and the
    // state returns to 0.
    EmuHost h = clitest::copiedHost("recon-spin", kOneDriveRaid0, {{"controllers.0.drives.1.powerState", "1"}});
    Result r = h.cli(words("-LDRecon -Start -r0 -Add -PhysDrv[" + address(h, 1) + "] -L0 -a0"));
    EXPECT_EQ(framed("\nSpin up of 1 drives is successful\nStart Reconstruction of Virtual Drive Success.\n", 0),
              body(r));
    EXPECT_EQ("0", clitest::stateValue(h, "controllers.0.drives.1.powerState"));
}

struct Refusal {
    const char* name;
    // Host creation arguments.
    std::string createArgs;
    // State overrides applied after creation.
    clitest::StatePairs sets;
    std::string fault; // norvemu fault arguments, or empty
    std::string line;  // DRIVE stands for the address of drives.1
    // Whole expected text after the command line, exit line included. It is empty for
    // SpinUpStaysBusy, whose text the test builds itself.
    std::string expected;
    int exitCode;
    bool prefixOnly; // the firmware's status adds its description after the expected text
};

// Every row must leave config, drives and operations unchanged. For example, 33 drive addresses
// are one over the 32 allowed, and a fault count of 121 keeps the spin-up busy past the 120 busy
// answers the test expects.
const Refusal kRefusals[] = {
    {"SectorSizeMismatch",
     kOneDriveRaid0,
     {{"controllers.0.drives.1.sectorSize", "4096"}},
     "",
     "-LDRecon -Start -r0 -Add -PhysDrv[DRIVE] -L0 -a0",
     "Reconstruction operation failed due to sector size mismatch." + exitLine(1),
     1,
     false},
    {"SecuredDriveWithoutForce",
     kOneDriveRaid0,
     {{"controllers.0.drives.1.security", "7"}},
     "",
     "-LDRecon -Start -r0 -Add -PhysDrv[DRIVE] -L0 -a0",
     "\nAtleast one drive in the disk group selected is secured by FDE.\nAny data on the drives will be permanently "
     "lost. use -force option if you are sure to perform this operation\n" +
         exitLine(1),
     1,
     false},
    {"NoSuchDrive",
     kOneDriveRaid0,
     {},
     "",
     "-LDRecon -Start -r0 -Add -PhysDrv[32:99] -L0 -a0",
     "Adapter 0: Device at Enclosure - 32, Slot - 99 is not found.\n"
     "Adapter #0: Failed to Perform LD reconstruction Operation.\n" +
         exitLine(1),
     1,
     false},
    {"NoSuchLogicalDrive",
     kOneDriveRaid0,
     {},
     "",
     "-LDRecon -Start -r0 -Add -PhysDrv[DRIVE] -L5 -a0",
     "Adapter 0: Virtual Drive 5 Does not Exist.\n" + exitLine(1),
     1,
     false},
    {"NoLogicalDriveAtAll",
     "--drives 8",
     {},
     "",
     "-LDRecon -ShowProg -L0 -a0",
     "Adapter 0: No Virtual Drive Configured.\nAdapter 0: Virtual Drive 0 Does not Exist.\n" + exitLine(1),
     1,
     false},
    // Two drives cannot hold a RAID 5: the firmware refuses, and its status is the exit code.
    {"FirmwareRefusal",
     kOneDriveRaid0,
     {},
     "",
     "-LDRecon -Start -r5 -Add -PhysDrv[DRIVE] -L0 -a0",
     "Failed to Start Reconstruction of Virtual Drive.\n",
     0x32,
     true},
    {"SpinUpStaysBusy",
     kOneDriveRaid0,
     {{"controllers.0.drives.1.powerState", "1"}},
     "fault status --opcode 0x020D0200 --status 86 --count 121",
     "-LDRecon -Start -r0 -Add -PhysDrv[DRIVE] -L0 -a0",
     "",
     1,
     false},
    {"MoreDrivesThanTheRecordHolds",
     "--drives 40 --lds 0:1",
     {},
     "",
     "-LDRecon -Start -r0 -Add -PhysDrv[32:1,32:2,32:3,32:4,32:5,32:6,32:7,32:8,32:9,32:10,32:11,32:12,32:13,32:14,"
     "32:15,32:16,32:17,32:18,32:19,32:20,32:21,32:22,32:23,32:24,32:25,32:26,32:27,32:28,32:29,32:30,32:31,32:32,"
     "32:33] -L0 -a0",
     "At most 32 drives can be given here: 33 are given.\n"
     "Adapter #0: Failed to Perform LD reconstruction Operation.\n" +
         exitLine(1),
     1,
     false},
};

void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

class LdReconstructRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(LdReconstructRefusal, PrintsItsMessageAndChangesNothing) {
    const Refusal& c = GetParam();
    EmuHost h = clitest::copiedHost(std::string("recon-refuse-") + c.name, c.createArgs, c.sets);
    // A fault is injected only for rows that name one.
    if (!c.fault.empty())
        h.emu(words(c.fault));
    std::string line = c.line;
    // Only the first DRIVE is replaced, by the address of drives.1 read from this row's own host.
    size_t at = line.find("DRIVE");
    if (at != std::string::npos)
        line.replace(at, 5, address(h, 1));
    const std::string before = changeable(h);
    Result r = h.cli(words(line));
    // The expected output here is built in code: 120 busy lines, then the failure line. The row's
    // fault count of 121 is more than these 120 answers.
    if (std::string(c.name) == "SpinUpStaysBusy") {
        // Every busy answer is reported; past the bound the tool gives up instead of waiting on.
        std::string busy;
        for (int i = 0; i < 120; ++i)
            busy += "\nAnother set of PD's is being Spun Up by Controller\n";
        EXPECT_EQ(framed(busy + "\n Failed to spin up PD's\n", 1), body(r));
    } else if (c.prefixOnly) {
        // Position 0 means the output starts with the expected text; the firmware description
        // after it is not pinned.
        EXPECT_EQ(0u, body(r).find(c.expected)) << r.out;
    } else {
        EXPECT_EQ(c.expected, body(r));
    }
    EXPECT_EQ(c.exitCode, r.exitCode);
    EXPECT_EQ(before, changeable(h));
    // Only FirmwareRefusal reaches the firmware with a start request; every other refusal sends
    // none.
    EXPECT_EQ(std::string(c.name) == "FirmwareRefusal" ? 1u : 0u, clitest::journalCount(h, kReconstructOpcode));
}

// Instances are named by Refusal::name.
INSTANTIATE_TEST_SUITE_P(Cases, LdReconstructRefusal, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.name; });

TEST(LdReconstructE2E, SuspendAndResumeSendNothing) {
    EmuHost h = clitest::copiedHost("recon-suspend", kOneDriveRaid0);
    // Both words are rejected as unexpected parameters. The journal check after each word shows
    // that no command of opcode 0x03120100 was sent.
    for (const char* word : {"-Suspend", "-Resume"}) {
        Result r = h.cli(words(std::string("-LDRecon ") + word + " -L0 -a0"));
        EXPECT_NE(std::string::npos, r.out.find("Unexpected parameter")) << r.out;
        EXPECT_EQ(0u, clitest::journalCount(h, 0x03120100));
    }
}

} // namespace
