// -CfgVeltaMoreAdd and -Veltamore end to end: the SSD caching logical drive on solid-state
// drives, its refusals (which leave the emulated state as it was), and the association of logical
// drives with it. Expected values come from the emulated state and its journal.
//
// The default host's solid-state drives are slots 3, 4, 8 and 9; its hard disks the others.
#include "support/CliRun.h"
#include "support/EmuState.h"
#include "support/HostTemplate.h"
#include "support/ShownText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::Result;
using clitest::StatePairs;
using clitest::words;

std::string get(const EmuHost& h, const std::string& path) { return clitest::stateValue(h, "controllers.0." + path); }

const unsigned long kWriteAssociations = 0x03100100;
const unsigned long kConfigAdd = 0x04020000;
// SSD-cache redundancy: bit 7 of the second byte of the logical-drive operations word.
const char* const kLdOpsWithRedundancy = "65343";
const char* const kRaid5ForTheCache = "64";

TEST(SscdTest, ARaid1CacheOnTwoSolidStateDrives) {
    EmuHost h = clitest::copiedHost("sscd-raid1", "", {{"controllers.0.capabilities.ldOps", kLdOpsWithRedundancy}});
    const Result run = h.cli(words("-CfgVeltaMoreAdd -r1 -Physdrv[32:3,32:8] -a0"));
    EXPECT_EQ(0, run.exitCode) << run.out;
    EXPECT_NE(std::string::npos,
              run.out.find("Adapter 0: Created VD " + get(h, "config.logicalDrives.0.targetId") + "\n"))
        << run.out;
    EXPECT_EQ("true", get(h, "config.logicalDrives.0.sscd"));
    EXPECT_EQ("1", get(h, "config.logicalDrives.0.raidLevel"));
    const Result display = h.cli(words("-CfgVeltaMoreDsply -a0"));
    EXPECT_NE(std::string::npos, display.out.find("Virtual Drive Type    : VeltaMore")) << display.out;
    // The cache now takes its size from the caching logical drive.
    const Result info = h.cli(words("-AdpAllInfo -a0"));
    EXPECT_EQ(std::string::npos, info.out.find("Current Size of VeltaMore      : 0 GB")) << info.out;
}

struct RefusalRow {
    const char* name;
    const char* line;
    StatePairs sets;
    const char* text;
};

std::ostream& operator<<(std::ostream& out, const RefusalRow& row) { return out << row.line; }

class SscdRefusalTest : public ::testing::TestWithParam<RefusalRow> {};

TEST_P(SscdRefusalTest, PrintsItsTextAndChangesNothing) {
    const RefusalRow& r = GetParam();
    EmuHost h = clitest::copiedHost(std::string("sscd-refuse-") + r.name, "", r.sets);
    const std::string before = get(h, "config");
    const Result run = h.cli(words(r.line));
    EXPECT_EQ(1, run.exitCode) << run.out;
    EXPECT_NE(std::string::npos, run.out.find(r.text)) << run.out;
    EXPECT_EQ(before, get(h, "config"));
}

const RefusalRow kRefusals[] = {
    {"HardDisk",
     "-CfgVeltaMoreAdd -Physdrv[32:3,32:0] -a0",
     {},
     "Adapter 0: Device at Enclosure - 32, Slot - 0 is not Solid State Device.\n"},
    {"WriteBackWithoutRedundancy",
     "-CfgVeltaMoreAdd -Physdrv[32:3] WB -a0",
     {},
     "SSC is not supported WriteBack Mode \n"},
    {"Raid1WithoutRedundancy", "-CfgVeltaMoreAdd -r1 -Physdrv[32:3,32:8] -a0", {}, "Unsupported RAID level \n"},
    {"Raid5WithoutRaid5Support",
     "-CfgVeltaMoreAdd -r5 -Physdrv[32:3,32:4,32:8] -a0",
     {{"controllers.0.capabilities.ldOps", kLdOpsWithRedundancy}},
     "Unsupported RAID level \n"},
    {"CacheAtItsMaximum",
     "-CfgVeltaMoreAdd -Physdrv[32:3] -a0",
     {{"controllers.0.limits.currentSscSizeGb", "512"}},
     "Maximum SSC is already configured to 512 \n"},
    {"AssociationAtItsMaximum",
     "-Veltamore -assign -L0 -a0",
     {{"controllers.0.limits.currentSscSizeGb", "512"}},
     "Maximum SSC is already configured to 512 \n"},
    {"NoCache",
     "-CfgVeltaMoreAdd -Physdrv[32:3] -a0",
     {{"controllers.0.limits.maxSscSizeGb", "0"}},
     "SSC is not supported \n"},
    {"TargetIdPastEightBits", "-Veltamore -assign -L300 -a0", {}, "Failed to parse command."},
    {"LevelPastEightBits", "-CfgVeltaMoreAdd -r261 -Physdrv[32:3] -a0", {}, "Failed to parse command."},
};

INSTANTIATE_TEST_SUITE_P(Lines, SscdRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<RefusalRow>& info) { return std::string(info.param.name); });

TEST(SscdTest, Raid5WithRaid5Support) {
    EmuHost h = clitest::copiedHost("sscd-raid5", "",
                                    {{"controllers.0.capabilities.ldOps", kLdOpsWithRedundancy},
                                     {"controllers.0.capabilities.raidLayout", kRaid5ForTheCache},
                                     {"controllers.0.drives.4.interface", "SAS"}});
    // Two drives of data take the cache past its maximum: the firmware refuses the add.
    const Result tooLarge = h.cli(words("-CfgVeltaMoreAdd -r5 -Physdrv[32:3,32:4,32:8] -a0"));
    EXPECT_NE(0, tooLarge.exitCode) << tooLarge.out;
    EXPECT_NE(std::string::npos, tooLarge.out.find("\nAdapter 0: Configure Adapter Failed\n")) << tooLarge.out;
    EXPECT_EQ("[]", get(h, "config.logicalDrives"));

    clitest::changeState(h, {{"controllers.0.limits.maxSscSizeGb", "4096"}});
    const Result run = h.cli(words("-CfgVeltaMoreAdd -r5 -Physdrv[32:3,32:4,32:8] -a0"));
    EXPECT_EQ(0, run.exitCode) << run.out;
    EXPECT_EQ("5", get(h, "config.logicalDrives.0.raidLevel"));
    EXPECT_EQ("true", get(h, "config.logicalDrives.0.sscd"));
}

// A plain cache on the default host, then the associations once manual association is allowed.
TEST(SscdTest, AssociationsAssignRefuseARepeatAndRemove) {
    EmuHost h = clitest::copiedHost("sscd-assoc", "");
    ASSERT_EQ(0, h.cli(words("-CfgLdAdd -r0[32:0] -a0")).exitCode);
    ASSERT_EQ(0, h.cli(words("-CfgLdAdd -r0[32:1] -a0")).exitCode);
    const Result made = h.cli(words("-CfgVeltaMoreAdd -Physdrv[32:3] -a0"));
    ASSERT_EQ(0, made.exitCode) << made.out;
    const std::string cache = "config.logicalDrives.2.";
    EXPECT_EQ("true", get(h, cache + "sscd"));
    EXPECT_NE(std::string::npos, made.out.find("Adapter 0: Created VD " + get(h, cache + "targetId") + "\n"));

    const Result refused = h.cli(words("-Veltamore -assign -L0 -a0"));
    EXPECT_EQ(1, refused.exitCode);
    EXPECT_NE(std::string::npos, refused.out.find("Manual SSC Association is not allowed\n")) << refused.out;

    clitest::changeState(h, {{"controllers.0.capabilities.manualSscAssociation", "1"}});
    const Result assigned = h.cli(words("-Veltamore -assign -L0 -a0"));
    EXPECT_EQ(0, assigned.exitCode) << assigned.out;
    EXPECT_NE(std::string::npos, assigned.out.find("Successfully assigned VD to Cache  \n")) << assigned.out;
    EXPECT_EQ("[" + get(h, "config.logicalDrives.0.targetId") + "]", get(h, cache + "cachedTargets"));

    clitest::clearJournal(h);
    const Result again = h.cli(words("-Veltamore -assign -L0 -a0"));
    EXPECT_EQ(1, again.exitCode);
    EXPECT_NE(std::string::npos, again.out.find("failed to add VD to Cache \n")) << again.out;
    EXPECT_EQ(0u, clitest::journalCount(h, kWriteAssociations));

    const Result notThere = h.cli(words("-Veltamore -remove -L" + get(h, "config.logicalDrives.1.targetId") + " -a0"));
    EXPECT_EQ(1, notThere.exitCode);
    EXPECT_NE(std::string::npos, notThere.out.find("VD is not associated with VeltaMore\n")) << notThere.out;
    EXPECT_EQ(0u, clitest::journalCount(h, kWriteAssociations));

    const Result removed = h.cli(words("-Veltamore -remove -LALL -a0"));
    EXPECT_EQ(0, removed.exitCode) << removed.out;
    EXPECT_NE(std::string::npos, removed.out.find("Successfully removed VD from Cache  \n")) << removed.out;
    EXPECT_EQ("[]", get(h, cache + "cachedTargets"));
    EXPECT_EQ(1u, clitest::journalCount(h, kWriteAssociations));
}

TEST(SscdTest, CreationWithAssign) {
    EmuHost h = clitest::copiedHost("sscd-create-assign", "",
                                    {{"controllers.0.capabilities.manualSscAssociation", "1"}});
    ASSERT_EQ(0, h.cli(words("-CfgLdAdd -r0[32:0] -a0")).exitCode);
    const Result run = h.cli(words("-CfgVeltaMoreAdd -Physdrv[32:3] -assign -L0 -a0"));
    EXPECT_EQ(0, run.exitCode) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("Successfully assigned VD to Cache  \n")) << run.out;
    EXPECT_EQ("[" + get(h, "config.logicalDrives.0.targetId") + "]", get(h, "config.logicalDrives.1.cachedTargets"));
}

// A row holds 32 drives at most: a list of 33 solid-state drives is refused with nothing made.
TEST(SscdTest, MoreDrivesThanARowHolds) {
    StatePairs sets = {{"controllers.0.capabilities.ldOps", kLdOpsWithRedundancy},
                       {"controllers.0.limits.maxSscSizeGb", "65535"}};
    std::string list;
    for (int d = 0; d < 33; ++d) {
        sets.push_back({"controllers.0.drives." + std::to_string(d) + ".media", "SSD"});
        sets.push_back({"controllers.0.drives." + std::to_string(d) + ".interface", "SAS"});
    }
    EmuHost h = clitest::copiedHost("sscd-row", "--drives 33 --enclosures 3", sets);
    for (int d = 0; d < 33; ++d) {
        const std::string drive = "drives." + std::to_string(d) + ".";
        list += (d ? "," : "") + get(h, drive + "enclosureId") + ":" + get(h, drive + "slot");
    }
    const Result run = h.cli(words("-CfgVeltaMoreAdd -Physdrv[" + list + "] -a0"));
    EXPECT_EQ(3, run.exitCode) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("Can't Configure more than Max Row Size =32 \n")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("Adapter #0: Failed to Perform configuration Operation.\n")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("\nAdapter 0: Configure Adapter Failed\n")) << run.out;
    EXPECT_EQ("[]", get(h, "config.logicalDrives"));
}

// A request the command needed that failed is named and ends the command with its failure: the
// firmware's status (described), or 1 for a failed driver call; a failed read never stands for a
// refusal of the command's own, and nothing is written after it (a write the driver call failed
// never reaches the firmware).
struct UnreadRow {
    const char* name;
    std::vector<const char*> prep; // command lines run first, on a host allowing manual association
    const char* line;
    const char* fault;       // norvemu fault status arguments
    const char* named;       // the line naming what failed
    const char* description; // null: a failed driver call
    int exitCode;
};

std::ostream& operator<<(std::ostream& out, const UnreadRow& row) { return out << row.name; }

class SscdUnreadTest : public ::testing::TestWithParam<UnreadRow> {};

TEST_P(SscdUnreadTest, NamesTheReadAndChangesNothing) {
    const UnreadRow& row = GetParam();
    EmuHost h = clitest::copiedHost(std::string("sscd-unread-") + row.name, "",
                                    {{"controllers.0.capabilities.manualSscAssociation", "1"}});
    for (const char* line : row.prep)
        ASSERT_EQ(0, h.cli(words(line)).exitCode) << line;
    const std::string before = clitest::controllersState(h);
    clitest::clearJournal(h);
    ASSERT_EQ(0, h.emu(words(std::string("fault status --count 1 ") + row.fault)).exitCode);
    const Result run = h.cli(words(row.line));
    EXPECT_EQ(std::string(row.named) +
                  (row.description ? std::string("\nFW error description: ") + row.description : std::string()) +
                  clitest::exitLine(row.exitCode),
              clitest::afterCommandLine(run));
    EXPECT_EQ(row.exitCode, run.exitCode);
    EXPECT_EQ(0u, clitest::journalCount(h, kWriteAssociations));
    EXPECT_EQ(0u, clitest::journalCount(h, kConfigAdd));
    EXPECT_EQ(before, clitest::controllersState(h));
}

const char* const kNoDevice =
    "\n The requested command cannot be completed, as the specified device does not exist.  \n";
const char* const kInvalidArguments = "\n The requested command has invalid arguments.  \n";
// The cache on a controller with a logical drive to associate; REMOVE also associates it.
const std::vector<const char*> kCacheMade = {"-CfgLdAdd -r0[32:0] -a0", "-CfgVeltaMoreAdd -Physdrv[32:3] -a0"};
const std::vector<const char*> kCacheAssociated = {"-CfgLdAdd -r0[32:0] -a0", "-CfgVeltaMoreAdd -Physdrv[32:3] -a0",
                                                   "-Veltamore -assign -L0 -a0"};

const UnreadRow kUnreads[] = {
    // The target ids the firmware keeps, which the new cache's id must not take.
    {"ReservedTargetIdsDriverCall",
     {},
     "-CfgVeltaMoreAdd -Physdrv[32:3] -a0",
     "--opcode 0x03010100 --errno 5",
     "Adapter #0: Failed to Perform Reserved Target Id List Read Operation.\n\nAdapter 0: Configure Adapter Failed\n",
     nullptr,
     1},
    {"ReservedTargetIdsRefused",
     {},
     "-CfgVeltaMoreAdd -Physdrv[32:3] -a0",
     "--opcode 0x03010100 --status 0x0c",
     "Adapter #0: Failed to Perform Reserved Target Id List Read Operation.\n\nAdapter 0: Configure Adapter Failed\n",
     kNoDevice,
     12},
    // The association list an assignment or removal changes.
    {"AssignListDriverCall", kCacheMade, "-Veltamore -assign -L0 -a0", "--opcode 0x03100200 --errno 5",
     "Failed to get VeltaMore association list\n", nullptr, 1},
    {"AssignListRefused", kCacheMade, "-Veltamore -assign -L0 -a0", "--opcode 0x03100200 --status 0x0c",
     "Failed to get VeltaMore association list\n", kNoDevice, 12},
    {"RemoveListDriverCall", kCacheAssociated, "-Veltamore -remove -L0 -a0", "--opcode 0x03100200 --errno 5",
     "Failed to get VeltaMore association list\n", nullptr, 1},
    // The logical drives the model holds, where the cache is looked for: no cache may pass for
    // none.
    {"AssignLdListRefused", kCacheMade, "-Veltamore -assign -L0 -a0", "--opcode 0x04010000 --status 3",
     "Failed to get Virtual Drive list\n", kInvalidArguments, 3},
    // The write itself: a failed driver call is not status 255.
    {"RemoveWriteDriverCall", kCacheAssociated, "-Veltamore -remove -L0 -a0", "--opcode 0x03100100 --errno 5",
     "Dis-association failed ! \n", nullptr, 1},
};

INSTANTIATE_TEST_SUITE_P(Lines, SscdUnreadTest, ::testing::ValuesIn(kUnreads),
                         [](const ::testing::TestParamInfo<UnreadRow>& info) { return std::string(info.param.name); });

// Drives that already hold a logical drive never become the cache.
TEST(SscdTest, DrivesInUseAreRefused) {
    EmuHost h = clitest::copiedHost("sscd-in-use", "");
    ASSERT_EQ(0, h.cli(words("-CfgLdAdd -r0[32:3] -a0")).exitCode);
    const std::string before = get(h, "config");
    const Result run = h.cli(words("-CfgVeltaMoreAdd -Physdrv[32:3] -a0"));
    EXPECT_EQ(1, run.exitCode) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("The drives given already hold a Virtual Drive.\n")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("\n error in configuration \n")) << run.out;
    EXPECT_EQ(before, get(h, "config"));
}

// A drive named twice makes no cache: the reason, the command's failure line, and 3, as a cache
// the model gave no id ends.
TEST(SscdTest, ADriveNamedTwiceIsRefused) {
    EmuHost h = clitest::copiedHost("sscd-twice", "");
    const std::string before = get(h, "config");
    const Result run = h.cli(words("-CfgVeltaMoreAdd -Physdrv[32:3,32:3] -a0"));
    EXPECT_EQ(3, run.exitCode) << run.out;
    EXPECT_EQ(clitest::kBlankedLine + "Physical Drive at EnclId-32 SlotId-3 is named twice.\n" +
                  "\nAdapter 0: Configure Adapter Failed\n" + clitest::exitLine(3),
              run.out);
    EXPECT_EQ(before, get(h, "config"));
}

} // namespace
