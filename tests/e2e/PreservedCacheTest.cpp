// -GetPreservedCacheList and -DiscardPreservedCache end to end: the target ids the emulated
// controller keeps cache data for, the discard of it, the deletion of the offline drives it
// belonged to (only with -force), and the refusals that leave the state as it was.
#include "support/EmuState.h"
#include "support/HostTemplate.h"
#include "support/ShownText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using clitest::afterCommandLine;
using clitest::EmuHost;
using clitest::exitLine;
using clitest::Result;
using clitest::StatePairs;
using clitest::words;

// A RAID 1 and two RAID 0 drives: the data size of each is the block count of its one span.
const std::string kThreeLds = "--drives 8 --lds 1:2,0:1,0:1";
const std::string kLd = "controllers.0.config.logicalDrives.";

// Drive 0 offline with cache data, drive 1 (named) and drive 2 (unnamed) online with cache
// data, and the cache of the gone drive with target id 5.
const StatePairs kCacheKept = {{kLd + "0.preservedCache", "true"},
                               {kLd + "0.state", "\"offline\""},
                               {kLd + "1.preservedCache", "true"},
                               {kLd + "1.name", "\"Db1\""},
                               {kLd + "2.preservedCache", "true"},
                               {kLd + "2.name", "\"\""},
                               {"controllers.0.missingLdPreservedCache", "[5]"}};

const char* const kNoCache = "Adapter 0: No Virtual Drive has Preserved Cache Data.\n";
const char* const kOfflineHint = "\n One or more virtual drives are Offline. In order to discard preserved cache use "
                                 "-force option. This will discard the preserved cache & delete the offline virtual "
                                 "drives.\n";

std::string controller(const EmuHost& h) { return clitest::stateValue(h, "controllers.0"); }

// The size part of the list text: the data blocks of the drive's one span, in MB.
std::string sizePart(const EmuHost& h, unsigned index) {
    emu::Host host = clitest::loadState(h);
    const emu::LogicalDrive& l = host.controllers[0].config.logicalDrives.at(index);
    return "Size:" + std::to_string(l.spans.at(0).blocks / 2048) + "MB, Offline ";
}

bool hasTarget(const EmuHost& h, uint32_t targetId) {
    emu::Host host = clitest::loadState(h);
    for (const emu::LogicalDrive& l : host.controllers[0].config.logicalDrives)
        if (l.targetId == targetId)
            return true;
    return false;
}

TEST(PreservedCacheE2E, ListNamesEachDriveWithItsSizeAndTheGoneOnesAsMissing) {
    EmuHost h = clitest::copiedHost("pcache-list", kThreeLds, kCacheKept);
    Result r = h.cli(words("-GetPreservedCacheList -a0"));
    EXPECT_EQ("Adapter #0\n\n"
              "Virtual Drive:00(Target ID 00): LD0, " +
                  sizePart(h, 0) +
                  ".\n"
                  "Virtual Drive:01(Target ID 01): Db1, " +
                  sizePart(h, 1) +
                  ".\n"
                  "Virtual Drive:02(Target ID 02): " +
                  sizePart(h, 2) +
                  ".\n"
                  "Virtual Drive(Target ID 05): Missing.\n" +
                  exitLine(0),
              afterCommandLine(r));
    EXPECT_EQ(0, r.exitCode);
    EXPECT_EQ(1u, clitest::journalCount(h, 0x030D0000));
}

// The cache of drives that are gone, on a controller without logical drives: listed as missing,
// discarded without -force, and nothing is deleted.
TEST(PreservedCacheE2E, CacheOfGoneDrivesIsListedAndDiscardedWithoutForce) {
    EmuHost h = clitest::copiedHost("pcache-gone", "--drives 4", {{"controllers.0.missingLdPreservedCache", "[3,9]"}});
    Result r = h.cli(words("-GetPreservedCacheList -a0"));
    EXPECT_EQ("Adapter #0\n\nVirtual Drive(Target ID 03): Missing.\nVirtual Drive(Target ID 09): Missing.\n" +
                  exitLine(0),
              afterCommandLine(r));
    r = h.cli(words("-DiscardPreservedCache -L3 -a0"));
    EXPECT_EQ("Adapter #0\n\nVirtual Drive(Target ID 03): Preserved Cache Data Cleared.\n" + exitLine(0),
              afterCommandLine(r));
    EXPECT_EQ(0, r.exitCode);
    EXPECT_EQ("[9]", clitest::stateValue(h, "controllers.0.missingLdPreservedCache"));
    EXPECT_EQ(0u, clitest::journalCount(h, 0x03090000));
}

// A controller serving more than 64 logical drives: the map has no bit for target ids from 64
// on, which must not wrap round onto target id 0.
TEST(PreservedCacheE2E, TargetIdsPastTheMapHoldNoCache) {
    EmuHost h = clitest::copiedHost("pcache-wide", kThreeLds,
                                    {{"controllers.0.limits.maxLds", "72"}, {kLd + "0.preservedCache", "true"}});
    Result r = h.cli(words("-GetPreservedCacheList -a0"));
    EXPECT_EQ("Adapter #0\n\nVirtual Drive:00(Target ID 00): LD0, " + sizePart(h, 0) + ".\n" + exitLine(0),
              afterCommandLine(r));
    r = h.cli(words("-DiscardPreservedCache -LALL -a0"));
    EXPECT_EQ("Adapter #0\n\nVirtual Drive(Target ID 00): Preserved Cache Data Cleared.\n" + exitLine(0),
              afterCommandLine(r));
    EXPECT_EQ(0, r.exitCode);
    EXPECT_EQ(1u, clitest::journalCount(h, 0x030D0100));
}

TEST(PreservedCacheE2E, ForcedDiscardDeletesTheOfflineDriveAndClearsTheGoneOnes) {
    EmuHost h = clitest::copiedHost("pcache-force", kThreeLds, kCacheKept);
    Result r = h.cli(words("-DiscardPreservedCache -LALL -force -a0"));
    EXPECT_EQ("Adapter #0\n\n"
              "Virtual Drive(Target ID 00): Preserved Cache Data Cleared.\n"
              "Virtual Drive(Target ID 01): Preserved Cache Data Cleared.\n"
              "Virtual Drive(Target ID 02): Preserved Cache Data Cleared.\n"
              "Virtual Drive(Target ID 05): Preserved Cache Data Cleared.\n" +
                  exitLine(0),
              afterCommandLine(r));
    EXPECT_EQ(0, r.exitCode);
    // Only the offline drive is deleted; the online ones keep their data without the cache.
    EXPECT_FALSE(hasTarget(h, 0));
    EXPECT_TRUE(hasTarget(h, 1));
    EXPECT_TRUE(hasTarget(h, 2));
    EXPECT_EQ(1u, clitest::journalCount(h, 0x03090000));
    EXPECT_EQ("false", clitest::stateValue(h, kLd + "0.preservedCache")); // now the drive of target 1
    EXPECT_EQ("[]", clitest::stateValue(h, "controllers.0.missingLdPreservedCache"));
    r = h.cli(words("-GetPreservedCacheList -a0"));
    EXPECT_EQ(kNoCache + exitLine(0), afterCommandLine(r));
}

// The offline drive's cache is discarded, but the firmware refuses to delete the drive: the run
// ends with that refusal described, though the controller's host is rescanned after it.
TEST(PreservedCacheE2E, RefusedDeletionOfTheOfflineDriveIsDescribed) {
    EmuHost h = clitest::copiedHost("pcache-delete-refused", kThreeLds,
                                    {{kLd + "0.preservedCache", "true"}, {kLd + "0.state", "\"offline\""}});
    h.emu(words("fault status --opcode 0x03090000 --status 0x32 --count 1"));
    Result r = h.cli(words("-DiscardPreservedCache -L0 -force -a0"));
    EXPECT_EQ("Adapter #0\n\nVirtual Drive(Target ID 00): Preserved Cache Data Cleared.\n"
              "Deletion of offline virtual drive failed. \n"
              "\nFW error description: "
              "\n The specified device is in a state that doesn't support the requested command.  \n" +
                  exitLine(50),
              afterCommandLine(r));
    EXPECT_EQ(50, r.exitCode);
    EXPECT_TRUE(hasTarget(h, 0));
    EXPECT_EQ("false", clitest::stateValue(h, kLd + "0.preservedCache"));
}

// A drive blocked because its SSD cache went offline gets its block lifted, and keeps the cache
// data that will bring its writes back: one request for the drive, or one for all with -LALL.
TEST(PreservedCacheE2E, BlockedDriveBehindAnOfflineSsdCacheIsLiftedAndKeepsItsCache) {
    const StatePairs sets = {{kLd + "1.state", "\"offline\""}, {kLd + "0.preservedCache", "true"}};
    struct Case {
        const char* line;
        const char* text;
        const char* target; // mailbox byte 0 of the lifting request
    };
    const Case cases[] = {
        {"-DiscardPreservedCache -L0 -a0", "Set Remove Blocked access  on Adapter 0, VD 0 (target id: 0) success\n",
         "00"},
        {"-DiscardPreservedCache -LALL -a0", "Adapter 0: Remove Blocked access is Success\n", "ff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EmuHost h = clitest::copiedHost("pcache-blocked", "--drives 8 --lds 1:2 --sscd 0:1:0", sets);
        Result r = h.cli(words(c.line));
        EXPECT_EQ(std::string("Adapter #0\n\n") + c.text + exitLine(0), afterCommandLine(r));
        EXPECT_EQ(0, r.exitCode);
        EXPECT_EQ("true", clitest::stateValue(h, kLd + "0.blockLifted"));
        EXPECT_EQ("true", clitest::stateValue(h, kLd + "0.preservedCache"));
        EXPECT_EQ(0u, clitest::journalCount(h, 0x030D0100));
        std::vector<std::string> lifts = clitest::journalLinesOf(h, "0x03040010");
        ASSERT_EQ(1u, lifts.size());
        EXPECT_EQ(c.target, clitest::mailboxOf(lifts[0]).substr(0, 2));
    }
}

struct Row {
    const char* name;
    StatePairs sets;
    const char* fault; // norvemu fault arguments, or ""
    const char* line;
    std::string text; // what follows the blanked line, up to the firmware's error description if any
    int exitCode;
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

const StatePairs kOfflineWithCache = {
    {kLd + "0.preservedCache", "true"}, {kLd + "0.state", "\"offline\""}, {kLd + "1.preservedCache", "true"}};

const Row kRows[] = {
    {"ListWithoutCache", {}, "", "-GetPreservedCacheList -a0", kNoCache, 0},
    {"DiscardWithoutCache", {}, "", "-DiscardPreservedCache -LALL -a0", kNoCache, 0},
    // Nothing is discarded, not even for the online drive met first.
    {"OfflineDriveWithoutForce", kOfflineWithCache, "", "-DiscardPreservedCache -LALL -a0",
     std::string("Adapter #0\n\n") + kOfflineHint, 1},
    {"ListedOfflineDriveWithoutForce", kOfflineWithCache, "", "-DiscardPreservedCache -L1,0 -a0",
     std::string("Adapter #0\n\n") + kOfflineHint, 1},
    {"ListedDriveWithoutCache",
     {{kLd + "1.preservedCache", "true"}},
     "",
     "-DiscardPreservedCache -L2 -a0",
     "Adapter #0\n\nVirtual Drive(Target ID 02): Doesn't have Preserved Cache Data.\n",
     0},
    // A map that could not be read is not taken for an empty one: its own line, nothing done, and
    // the command ends with the refused read.
    {"ListUnreadableMap", kOfflineWithCache, "--opcode 0x030D0000 --status 4", "-GetPreservedCacheList -a0",
     "Adapter 0: Get Preserved Cache List Failed.\n", 4},
    {"DiscardUnreadableMap", kOfflineWithCache, "--opcode 0x030D0000 --status 4",
     "-DiscardPreservedCache -LALL -force -a0", "Adapter 0: Get Preserved Cache List Failed.\n", 4},
    // The logical drives cannot be listed (the refresh before the command reads the same
    // configuration): the list ends with 1, the refusal described.
    {"ListWithoutTheLogicalDrives", kOfflineWithCache, "--opcode 0x04010000 --status 4 --count -1",
     "-GetPreservedCacheList -a0", "Adapter #0\n\nFailed to get Virtual Drive list\n", 1},
    {"DiscardRefusedByFirmware",
     {{kLd + "1.preservedCache", "true"}},
     "--opcode 0x030D0100 --status 3",
     "-DiscardPreservedCache -L1 -a0",
     "Adapter #0\n\nVirtual Drive(Target ID 01): Preserved Cache Data Not Cleared.\n",
     3},
};

class PreservedCacheRowsE2E : public ::testing::TestWithParam<Row> {};

TEST_P(PreservedCacheRowsE2E, PrintsItsLinesAndEndsWithItsCode) {
    const Row& row = GetParam();
    EmuHost h = clitest::copiedHost("pcache-row", kThreeLds, row.sets);
    if (*row.fault)
        h.emu(words(std::string("fault status ") + row.fault));
    std::string before = controller(h);
    Result r = h.cli(words(row.line));
    EXPECT_EQ(row.text, clitest::shownBeforeExit(afterCommandLine(r), row.exitCode)) << r.out;
    EXPECT_EQ(row.exitCode, r.exitCode);
    // Each row discards nothing: a refusal, a failure or nothing to discard.
    EXPECT_EQ(before, controller(h));
}

INSTANTIATE_TEST_SUITE_P(Cases, PreservedCacheRowsE2E, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

} // namespace
