// -CfgEachDskRaid0 end to end: one single-drive RAID 0 logical drive per available drive, the
// controller's limit of logical drives, spun-down drives and a host without available drives.
// Expected values come from the emulated state.
#include "support/CliRun.h"
#include "support/HostTemplate.h"
#include "support/FaultedRun.h"
#include "support/RowName.h"
#include "support/ShownText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using clitest::EmuHost;
using clitest::Result;
using clitest::words;

std::string get(const EmuHost& h, const std::string& path) { return clitest::stateValue(h, "controllers.0." + path); }

size_t countOf(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

std::string configuredLine(const EmuHost& h, int drive) {
    const std::string d = "drives." + std::to_string(drive) + ".";
    return "Configured physical device at Encl-" + get(h, d + "enclosureId") + ":Slot-" + get(h, d + "slot") + ".\n";
}

TEST(CfgEachDiskTest, EveryAvailableDriveGetsItsOwnRaid0) {
    EmuHost h = clitest::copiedHost("cfgeach-three", "--drives 3");
    const Result run = h.cli(words("-CfgEachDskRaid0 WB -a0"));
    EXPECT_EQ(0, run.exitCode) << run.out;
    for (int d = 0; d < 3; ++d)
        EXPECT_EQ(1u, countOf(run.out, configuredLine(h, d))) << run.out;
    EXPECT_EQ(3u, countOf(run.out, "Adapter 0: Created VD "));
    EXPECT_NE(std::string::npos, run.out.find("\n3 physical devices are Configured on adapter 0.\n")) << run.out;
    for (int ld = 0; ld < 3; ++ld) {
        const std::string l = "config.logicalDrives." + std::to_string(ld) + ".";
        SCOPED_TRACE(l);
        EXPECT_EQ("0", get(h, l + "raidLevel"));
        EXPECT_EQ(1u, countOf(get(h, "config.arrays." + get(h, l + "spans.0.array") + ".drives"), ",") + 1);
        EXPECT_NE(std::string::npos, run.out.find("Adapter 0: Created VD " + get(h, l + "targetId") + "\n"));
    }
    EXPECT_EQ(3u, countOf(get(h, "config.logicalDrives"), "\"targetId\""));

    // Nothing is left to configure now.
    const Result again = h.cli(words("-CfgEachDskRaid0 -a0"));
    EXPECT_EQ(12, again.exitCode) << again.out;
    EXPECT_NE(std::string::npos, again.out.find("\nThere is no configurable physical drive available on adapter 0.\n"))
        << again.out;
    EXPECT_EQ(std::string::npos, again.out.find("physical devices are Configured"));
}

// A solid-state drive refuses the power-saving policy and is passed over; as the walk starts
// again after each success, it is reported again each time. The drives after it are made, and the
// run ends as their walk did.
TEST(CfgEachDiskTest, ASolidStateDriveRefusingThePowerPolicyIsReportedAfterEachSuccess) {
    EmuHost h = clitest::copiedHost("cfgeach-ssdpower", "--drives 3", {{"controllers.0.drives.0.media", "SSD"}});
    const Result run = h.cli(words("-CfgEachDskRaid0 -Maximum -a0"));
    EXPECT_EQ(0, run.exitCode) << run.out;
    const std::string refused = "Invalid power savings level input for physical device at Encl-" +
                                get(h, "drives.0.enclosureId") + ":Slot-" + get(h, "drives.0.slot") + ".\n";
    EXPECT_EQ(3u, countOf(run.out, refused)) << run.out;
    EXPECT_EQ(1u, countOf(run.out, configuredLine(h, 1)));
    EXPECT_EQ(1u, countOf(run.out, configuredLine(h, 2)));
    EXPECT_NE(std::string::npos, run.out.find("\n2 physical devices are Configured on adapter 0.\n")) << run.out;
    EXPECT_EQ("unconfigured-good", get(h, "drives.0.state"));
}

// Every drive is a solid-state drive that refuses the policy: nothing is made, and the run is a
// refusal.
TEST(CfgEachDiskTest, AWalkWhoseEveryDriveRefusesThePowerPolicyIsRefused) {
    EmuHost h = clitest::copiedHost("cfgeach-ssdpower-all", "--drives 2",
                                    {{"controllers.0.drives.0.media", "SSD"}, {"controllers.0.drives.1.media", "SSD"}});
    const Result run = h.cli(words("-CfgEachDskRaid0 -Maximum -a0"));
    std::string expected;
    for (int d = 0; d < 2; ++d)
        expected += "Invalid power savings level input for physical device at Encl-" +
                    get(h, "drives." + std::to_string(d) + ".enclosureId") + ":Slot-" +
                    get(h, "drives." + std::to_string(d) + ".slot") + ".\n";
    EXPECT_EQ(expected + "\n0 physical devices are Configured on adapter 0.\n" + clitest::exitLine(1),
              clitest::afterCommandLine(run));
    EXPECT_EQ(1, run.exitCode);
    EXPECT_EQ(0u, countOf(get(h, "config.logicalDrives"), "\"targetId\""));
}

// The first logical drive is made, and the list the tool reads to tell the operating system of it
// is refused: the walk goes on with the next drive, and the run ends describing that refusal, not
// the successes after it.
TEST(CfgEachDiskTest, AnOperatingSystemNotToldBecauseOfARefusedReadEndsWithTheRefusal) {
    EmuHost h = clitest::copiedHost("cfgeach-os-refused", "--drives 4 --lds 1:2",
                                    {{"driver.supportDeviceChange", "0"}});
    h.emu(words("fault status --opcode 0x03010000 --status 12 --after 1 --count 1"));
    const Result run = h.cli(words("-CfgEachDskRaid0 -a0"));
    const std::string first = configuredLine(h, 2), second = configuredLine(h, 3);
    EXPECT_EQ(first + "Failed while adding the configuration to OS.\n" + first + "Adapter 0: Created VD " +
                  get(h, "config.logicalDrives.2.targetId") + "\n" + second +
                  "\n2 physical devices are Configured on adapter 0.\n" + clitest::refusalEnd(12),
              clitest::afterCommandLine(run));
    EXPECT_EQ(12, run.exitCode);
}

// The default disk cache policy of a new logical drive hangs on the OEM id (2 on the controllers of
// OEM id 7): a read of it that fails as the second drive's logical drive is built is read again
// before the drive is made, and the policy is not taken from the failed read.
TEST(CfgEachDiskTest, AnUnreadOemIdDoesNotDecideTheDiskCachePolicy) {
    EmuHost h = clitest::copiedHost("cfgeach-oem-unread", "--drives 4 --lds 1:2 --oem-id 7",
                                    {{"driver.supportDeviceChange", "0"}});
    h.emu(words("fault status --opcode 0x010e8481 --status 3 --after 1 --count 1"));
    const Result run = h.cli(words("-CfgEachDskRaid0 -a0"));
    EXPECT_EQ(0, run.exitCode) << run.out;
    EXPECT_EQ("2", get(h, "config.logicalDrives.1.diskCachePolicy"));
    EXPECT_EQ("2", get(h, "config.logicalDrives.2.diskCachePolicy"));
}

TEST(CfgEachDiskTest, TheControllerLimitEndsTheWalk) {
    EmuHost h = clitest::copiedHost("cfgeach-limit", "--drives 3", {{"controllers.0.limits.maxLds", "2"}});
    const Result run = h.cli(words("-CfgEachDskRaid0 -a0"));
    EXPECT_NE(std::string::npos, run.out.find("\nNo More Configuration is allowed on adapter 0.\n")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("\n2 physical devices are Configured on adapter 0.\n")) << run.out;
    EXPECT_EQ(2u, countOf(get(h, "config.logicalDrives"), "\"targetId\""));
}

TEST(CfgEachDiskTest, ASpunDownDriveIsSpunUpBeforeItsLogicalDrive) {
    EmuHost h = clitest::copiedHost("cfgeach-spundown", "--drives 2", {{"controllers.0.drives.1.powerState", "1"}});
    const Result run = h.cli(words("-CfgEachDskRaid0 -a0"));
    EXPECT_EQ(0, run.exitCode) << run.out;
    const std::string encl = get(h, "drives.1.enclosureId");
    const std::string slot = get(h, "drives.1.slot");
    const std::string spinning = "\n Device at Enclosure - " + encl + ", Slot - " + slot +
                                 " is being Spin Up for Configuration\n Device at Enclosure - " + encl + ", Slot - " +
                                 slot + " Spun Up for Configuration Creation\n";
    const size_t at = run.out.find(spinning);
    ASSERT_NE(std::string::npos, at) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("Created VD", at));
    EXPECT_EQ("0", get(h, "drives.1.powerState"));
    EXPECT_EQ(1u, clitest::journalCount(h, 0x020D0200));
    EXPECT_NE(std::string::npos, run.out.find("\n2 physical devices are Configured on adapter 0.\n")) << run.out;
}

// The controller busy with power-state updates: the request is repeated after the wait until it
// is taken; a controller that stays busy fails the drive, and the drive stays spun down.
struct BusySpinUp {
    const char* name;
    const char* status;
    const char* count;
    bool spunUp;
};

std::ostream& operator<<(std::ostream& o, const BusySpinUp& r) { return o << r.status << " x " << r.count; }

class CfgEachDiskBusySpinUp : public testing::TestWithParam<BusySpinUp> {};

TEST_P(CfgEachDiskBusySpinUp, RetriesWhileBusyAndIsBounded) {
    const BusySpinUp& r = GetParam();
    EmuHost h = clitest::copiedHost("cfgeach-spinbusy", "--drives 1", {{"controllers.0.drives.0.powerState", "1"}});
    h.emu({"fault", "status", "--opcode", "0x020d0200", "--status", r.status, "--count", r.count});
    const Result run = h.cli(words("-CfgEachDskRaid0 -a0"));
    const std::string slot = get(h, "drives.0.slot");
    if (r.spunUp) {
        EXPECT_EQ(0, run.exitCode) << run.out;
        EXPECT_EQ("0", get(h, "drives.0.powerState"));
        EXPECT_NE(std::string::npos, run.out.find("\n1 physical devices are Configured on adapter 0.\n")) << run.out;
    } else {
        EXPECT_NE(0, run.exitCode) << run.out;
        EXPECT_EQ("1", get(h, "drives.0.powerState"));
        EXPECT_NE(std::string::npos, run.out.find("Slot - " + slot + " Failed to Spun Up \n")) << run.out;
        EXPECT_NE(std::string::npos, run.out.find("Failed to configure physical device at Encl-")) << run.out;
        EXPECT_EQ("[]", get(h, "config.logicalDrives"));
    }
}

INSTANTIATE_TEST_SUITE_P(CfgEachDiskTest, CfgEachDiskBusySpinUp,
                         testing::Values(BusySpinUp{"status85-twice", "85", "2", true},
                                         BusySpinUp{"status86-once", "86", "1", true},
                                         BusySpinUp{"status85-always", "85", "100000", false}),
                         clitest::rowNameOf<BusySpinUp>);

// A walk that cannot go on, or that leaves a drive it was to configure: the run names why and
// ends with its first failure, described, whatever the drives configured around it.
struct WalkEnd {
    const char* name;
    const char* create;
    clitest::StatePairs sets;
    const char* fault; // norvemu fault status arguments, or null
    const char* line;
    // The whole output before the description, from the state after the run.
    std::string (*lines)(const EmuHost&);
    std::string description; // empty: none
    int exitCode;
    size_t configured;
};

std::ostream& operator<<(std::ostream& o, const WalkEnd& r) { return o << r.name; }

class CfgEachDiskWalkEnd : public testing::TestWithParam<WalkEnd> {};

const char* const kCheckConfiguration = "\n Please check the configuration and retry the operation.  \n";

// The lines of the first logical drive, made on drive DRIVE.
std::string firstMade(const EmuHost& h, int drive) {
    return "Adapter 0: Created VD " + get(h, "config.logicalDrives.0.targetId") + "\n" + configuredLine(h, drive);
}

std::string refusedLine(const EmuHost& h, const char* text, int drive) {
    const std::string d = "drives." + std::to_string(drive) + ".";
    return text + get(h, d + "enclosureId") + ":Slot-" + get(h, d + "slot") + ".\n";
}

const WalkEnd kWalkEnds[] = {
    // The drives left are read again after the first logical drive: the read is refused.
    {"DrivesLeftUnread",
     "--drives 3",
     {},
     "--opcode 0x02010000 --status 4 --count -1 --after 2",
     "-CfgEachDskRaid0 -a0",
     [](const EmuHost& h) {
         return firstMade(h, 0) + "Adapter #0: Failed to Perform to get unconfig pd list Operation.\n" +
                "\n1 physical devices are Configured on adapter 0.\n";
     },
     kCheckConfiguration,
     4,
     1},
    // Whether another logical drive may be made cannot be asked.
    {"NextCheckUnread",
     "--drives 3",
     {},
     "--opcode 0x02020000 --status 4 --count -1 --after 3",
     "-CfgEachDskRaid0 -a0",
     [](const EmuHost& h) {
         return firstMade(h, 0) + "Adapter #0: Failed to Perform to check if configuration is allowed Operation.\n" +
                "\n1 physical devices are Configured on adapter 0.\n";
     },
     kCheckConfiguration,
     4,
     1},
    // The solid-state drive refuses the policy; the controller takes one logical drive, on the
    // next drive, and the walk ends there: the refused drive is left.
    {"RefusedDriveBeforeTheLimit",
     "--drives 3",
     {{"controllers.0.drives.0.media", "SSD"}, {"controllers.0.limits.maxLds", "1"}},
     nullptr,
     "-CfgEachDskRaid0 -Maximum -a0",
     [](const EmuHost& h) {
         return refusedLine(h, "Invalid power savings level input for physical device at Encl-", 0) + firstMade(h, 1) +
                "\nNo More Configuration is allowed on adapter 0.\n" +
                "\n1 physical devices are Configured on adapter 0.\n";
     },
     "",
     0,
     1},
};

TEST_P(CfgEachDiskWalkEnd, NamesWhyAndEndsWithTheFirstFailure) {
    const WalkEnd& row = GetParam();
    EmuHost h = clitest::copiedHost(std::string("cfgeach-end-") + row.name, row.create, row.sets);
    if (row.fault)
        h.emu(words(std::string("fault status ") + row.fault));
    const Result run = h.cli(words(row.line));
    const std::string described = row.description.empty() ? "" : "\nFW error description: " + row.description;
    EXPECT_EQ(row.lines(h) + described + clitest::exitLine(row.exitCode), clitest::afterCommandLine(run));
    EXPECT_EQ(row.exitCode, run.exitCode);
    EXPECT_EQ(row.configured, countOf(get(h, "config.logicalDrives"), "\"targetId\""));
}

INSTANTIATE_TEST_SUITE_P(CfgEachDiskTest, CfgEachDiskWalkEnd, testing::ValuesIn(kWalkEnds),
                         clitest::rowNameOf<WalkEnd>);

// The first drive's logical drive is refused once; it is configured on the next round, after the
// second drive's: every drive is configured, and the run ends with the refusal it reported,
// described.
TEST(CfgEachDiskTest, ADriveRefusedOnceAndConfiguredLaterStillEndsWithTheRefusal) {
    EmuHost h = clitest::copiedHost("cfgeach-refused-once", "--drives 3");
    h.emu(words("fault status --opcode 0x04020000 --status 4 --count 1"));
    const Result run = h.cli(words("-CfgEachDskRaid0 -a0"));
    const std::string failed = refusedLine(h, "Failed to configure physical device at Encl-", 0);
    EXPECT_EQ(0u, clitest::afterCommandLine(run).find(failed)) << run.out;
    for (int d = 0; d < 3; ++d)
        EXPECT_EQ(1u, countOf(run.out, configuredLine(h, d))) << run.out;
    EXPECT_NE(std::string::npos,
              run.out.find("\n3 physical devices are Configured on adapter 0.\n\nFW error description: " +
                           std::string(kCheckConfiguration)))
        << run.out;
    EXPECT_EQ(4, run.exitCode);
    EXPECT_EQ(3u, countOf(get(h, "config.logicalDrives"), "\"targetId\""));
}

// Drives that are not available for a logical drive (here those of a foreign configuration) are
// left when the available ones are done: the walk ends there, and that is no failure.
TEST(CfgEachDiskTest, DrivesNotAvailableEndTheWalkWithoutAFailure) {
    EmuHost h = clitest::copiedHost("cfgeach-unavailable-left", "--drives 4 --foreign 2");
    const Result run = h.cli(words("-CfgEachDskRaid0 -a0"));
    EXPECT_EQ(0, run.exitCode) << run.out;
    EXPECT_EQ(std::string::npos, run.out.find("Failed")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("\n2 physical devices are Configured on adapter 0.\n")) << run.out;
    EXPECT_EQ(2u, countOf(get(h, "config.logicalDrives"), "\"targetId\""));
}

} // namespace
