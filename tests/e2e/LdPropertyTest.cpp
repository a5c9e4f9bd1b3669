// Logical-drive properties end to end: what -LDGetProp shows of the emulated state and what
// -LDSetProp writes into it, one properties write per logical drive.
#include "support/EmuState.h"
#include "support/HostTemplate.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using clitest::EmuHost;
using clitest::exitLine;
using clitest::kBlankedLine;
using clitest::Result;
using clitest::words;

// Eight drives, a RAID 5 of three and a RAID 1 of two: drives 0 and 1 in every test below.
const std::string kTwoLds = "--drives 8 --lds 5:3,1:2";
// State path of drive 0's stored default cache byte. Tests seed it before a run and read it back
// afterwards.
const std::string kPolicy0 = "controllers.0.config.logicalDrives.0.defaultCachePolicy";

// Text after the blanked command-line marker, or the whole output when the marker is absent.
std::string body(const Result& r) {
    size_t blank = r.out.find(kBlankedLine);
    return blank == std::string::npos ? r.out : r.out.substr(blank + kBlankedLine.size());
}

Result cli(const EmuHost& h, const std::string& line) { return h.cli(words(line)); }

// Serialised config of controller 0, compared before and after a run to show that a refused set
// wrote nothing.
std::string config(const EmuHost& h) { return clitest::stateValue(h, "controllers.0.config"); }

// Cache-byte changes: the byte before, the property, the byte after.
struct CacheRow {
    // Suffix of the gtest instance name.
    const char* name;
    // Byte seeded into defaultCachePolicy before the run.
    unsigned before;
    // Word passed to -LDSetProp.
    const char* property;
    // Exact byte expected afterwards. Together with before it shows which bits the property may
    // touch.
    unsigned after;
    // Middle of the success line "Set <description> on Adapter 0, VD 0 ...".
    const char* description;
};
// Several rows are each other's inverse, which checks both directions of one setting. For example,
// Cached takes 0x01 to 0x61 and Direct takes 0x61 back to 0x01; CachedBadBBU and NoCachedBadBBU
// swap 0x65 and 0x75.
const CacheRow kCacheRows[] = {
    {"ReadAheadOnAdaptive", 0x0D, "RA", 0x05, "Read Policy to ReadAhead"},
    {"DirectOnCached", 0x61, "Direct", 0x01, "Cache Policy to Direct"},
    {"CachedOnDirect", 0x01, "Cached", 0x61, "Cache Policy to Cached"},
    {"NoReadAhead", 0x6D, "NORA", 0x61, "Read Policy to NoReadAhead"},
    {"AdaptiveReadAhead", 0x61, "ADRA", 0x6D, "Read Policy to Adaptive ReadAhead"},
    {"WriteThrough", 0x65, "WT", 0x64, "Write Policy to WriteThrough"},
    {"ForcedWriteBack", 0x64, "FORCEDWB", 0x75, "Write Policy to Forced WriteBack"},
    {"CachedBadBbu", 0x65, "CachedBadBBU", 0x75, "Write Cache OK if bad BBU"},
    {"NoCachedBadBbu", 0x75, "NoCachedBadBBU", 0x65, "No Write Cache if bad BBU"},
};

// Parameterised over kCacheRows. Each instance builds its own copied host.
class LdCacheChangeE2E : public ::testing::TestWithParam<CacheRow> {};

TEST_P(LdCacheChangeE2E, ChangesOnlyItsBitsOfTheDefaultPolicy) {
    const CacheRow& row = GetParam();
    // Only drive 0's default byte is seeded, and the result is read from the same path.
    EmuHost h = clitest::copiedHost("ldprop-cache", kTwoLds, {{kPolicy0, std::to_string(row.before)}});
    Result r = cli(h, std::string("-LDSetProp ") + row.property + " -L0 -a0");
    EXPECT_EQ(std::string("Set ") + row.description + " on Adapter 0, VD 0 (target id: 0) success\n" + exitLine(0),
              body(r));
    // The whole byte is compared, so a change to any bit beyond the property's own fails the row.
    EXPECT_EQ(std::to_string(row.after), clitest::stateValue(h, kPolicy0));
}

// Instances are named by CacheRow::name, so a failing byte can be identified from the test name.
INSTANTIATE_TEST_SUITE_P(Bytes, LdCacheChangeE2E, ::testing::ValuesIn(kCacheRows),
                         [](const ::testing::TestParamInfo<CacheRow>& info) { return std::string(info.param.name); });

TEST(LdPropertyE2E, NameIsStoredAndShownAndATooLongOneIsRefused) {
    EmuHost h = clitest::copiedHost("ldprop-name", kTwoLds);
    Result r = cli(h, "-LDSetProp -Name Db1 -L0 -a0");
    EXPECT_EQ("Set name to Db1 on Adapter 0, VD 0 (target id: 0) success\n" + exitLine(0), body(r));
    r = cli(h, "-LDGetProp -Name -L0 -a0");
    // The name shown is taken from the state, so this checks that the tool prints what was stored.
    // The next line pins that stored value to Db1.
    EXPECT_EQ("Adapter 0-VD 0(target id: 0): Name: " +
                  clitest::stateValue(h, "controllers.0.config.logicalDrives.0.name") + "\n" + exitLine(0),
              body(r));
    EXPECT_EQ("Db1", clitest::stateValue(h, "controllers.0.config.logicalDrives.0.name"));

    std::string before = config(h);
    // Sixteen characters, one over the 15-character limit: refused with exit 1, and the config
    // stays as it was.
    r = cli(h, "-LDSetProp -Name ABCDEFGHIJKLMNOP -L0 -a0");
    EXPECT_EQ("Invalid name ABCDEFGHIJKLMNOP: the name of a virtual drive holds at most 15 characters.\n"
              "\nAdapter 0: Set Property Failed on Vd object\n" +
                  exitLine(1),
              body(r));
    EXPECT_EQ(1, r.exitCode);
    EXPECT_EQ(before, config(h));

    // Fifteen characters, exactly at the limit, are accepted and shown in full.
    r = cli(h, "-LDSetProp -Name ABCDEFGHIJKLMNO -L0 -a0");
    EXPECT_EQ(0, r.exitCode);
    r = cli(h, "-LDGetProp -Name -L0 -a0");
    EXPECT_EQ("Adapter 0-VD 0(target id: 0): Name: ABCDEFGHIJKLMNO\n" + exitLine(0), body(r));
}

TEST(LdPropertyE2E, WriteThroughShowsInTheCurrentPolicy) {
    EmuHost h = clitest::copiedHost("ldprop-wt", kTwoLds);
    // The set command's own output is not checked here, only the read-back of the current policy.
    cli(h, "-LDSetProp WT -L0 -a0");
    Result r = cli(h, "-LDGetProp -Cache -L0 -a0");
    // Only the start of the cache line is matched, so the fields after it are not pinned.
    EXPECT_NE(std::string::npos, body(r).find("Adapter 0-VD 0(target id: 0): Cache Policy:WriteThrough, ")) << r.out;
}

TEST(LdPropertyE2E, WriteBackWithoutBatteryIsStoredForLaterOrRefusedWhenImmediate) {
    EmuHost h = clitest::copiedHost("ldprop-wb", kTwoLds + " --no-battery", {{kPolicy0, "100"}});
    std::string before = config(h);
    // With -Immediate the missing battery is fatal: exit 1 and nothing is written.
    Result r = cli(h, "-LDSetProp WB -Immediate -L0 -a0");
    EXPECT_EQ("No battery present\n\nAdapter 0: Set Property Failed on Vd object\n" + exitLine(1), body(r));
    EXPECT_EQ(1, r.exitCode);
    EXPECT_EQ(before, config(h));

    // Without -Immediate the same missing battery only produces warnings, and the write goes
    // through.
    r = cli(h, "-LDSetProp WB -L0 -a0");
    EXPECT_EQ("No battery present\n\nSo policy Change to WB will not come into effect immediately\n\n"
              "Set Write Policy to WriteBack on Adapter 0, VD 0 (target id: 0) success\n" +
                  exitLine(0),
              body(r));
    // The stored default changes from 100 to 101, while the current policy checked next stays at
    // 100.
    EXPECT_EQ("101", clitest::stateValue(h, kPolicy0));
    // Without a battery the firmware keeps caching writes through.
    EXPECT_EQ("100", clitest::stateValue(h, "controllers.0.config.logicalDrives.0.currentCachePolicy"));
}

// The write-back check that cannot read what it rests on decides nothing: the record is named and
// the firmware's refusal described. With -Immediate the change fails as any refused change does:
// nothing is written and the command ends with 1. Without it the policy is stored for later, as it
// would be whatever the check found, and the command ends with the refusal's status.
struct UnreadCheckRow {
    // Suffix of the instance name and of the copied host's name.
    const char* name;
    const char* fault; // norvemu fault status arguments
    // First output line, naming the record that could not be read.
    const char* named; // the line naming what could not be read
    // Command run against the host.
    const char* line;
    // Whether the default byte is expected to be written (101) or the config to stay unchanged.
    bool stored;
    // Expected exit code: 1 for the refused rows, the fault's status 4 for the stored row.
    int exitCode;
    // Text expected after "FW error description:".
    const char* description;
};

// Expected for the battery row, whose fault status is 3.
const char* const kWbInvalidArguments = "\n The requested command has invalid arguments.  \n";
// Expected for the reconstruction rows, whose fault status is 4.
const char* const kWbCheckConfiguration = "\n Please check the configuration and retry the operation.  \n";
// The first logical drive's progress is read; the second one's, being reconstructed, is not.
const char* const kWbReconstructionUnread = "--opcode 0x03080000 --status 4 --after 1 --count 1";

// The two reconstruction rows share one fault and differ only in -Immediate. With it nothing is
// stored and the exit is 1; without it the byte is stored and the exit is status 4.
const UnreadCheckRow kUnreadCheckRows[] = {
    {"BatteryImmediate", "--opcode 0x05010000 --status 3", "Adapter 0: Get BBU Status Failed.\n",
     "-LDSetProp WB -Immediate -L0 -a0", false, 1, kWbInvalidArguments},
    {"ReconstructionImmediate", kWbReconstructionUnread, " Failed to get progress data for VD 1.\n",
     "-LDSetProp WB -Immediate -L0 -a0", false, 1, kWbCheckConfiguration},
    {"ReconstructionLater", kWbReconstructionUnread, " Failed to get progress data for VD 1.\n",
     "-LDSetProp WB -L0 -a0", true, 4, kWbCheckConfiguration},
};

// Lets gtest print a row by its name in failure messages.
void PrintTo(const UnreadCheckRow& r, std::ostream* os) { *os << r.name; }

class LdWriteBackUnreadE2E : public ::testing::TestWithParam<UnreadCheckRow> {};

TEST_P(LdWriteBackUnreadE2E, NamesTheRecordAndDescribesItsRefusal) {
    const UnreadCheckRow& row = GetParam();
    // The row name goes into the host name, so each row works on its own copy. Drive 1 is given a
    // running reconstruction through --ld-ops, and drive 0 is seeded with byte 100.
    EmuHost h = clitest::copiedHost(std::string("ldprop-wb-unread-") + row.name, kTwoLds + " --ld-ops ld-recon:1:9000",
                                    {{kPolicy0, "100"}});
    h.emu(words(std::string("fault status ") + row.fault));
    std::string before = config(h);
    Result r = cli(h, row.line);
    // Stored rows continue with the success line; the others continue with the generic set-failure
    // line.
    const std::string outcome = row.stored ? "Set Write Policy to WriteBack on Adapter 0, VD 0 (target id: 0) success\n"
                                           : "\nAdapter 0: Set Property Failed on Vd object\n";
    // Expected order: the unread record's line, the outcome, the firmware's description, then the
    // exit line.
    EXPECT_EQ(row.named + outcome + "\nFW error description: " + row.description + exitLine(row.exitCode), body(r));
    EXPECT_EQ(row.exitCode, r.exitCode);
    // Stored rows check the exact byte; refused rows check the whole config for no change.
    if (row.stored) {
        EXPECT_EQ("101", clitest::stateValue(h, kPolicy0));
    } else {
        EXPECT_EQ(before, config(h));
    }
}

// Instances are named by UnreadCheckRow::name.
INSTANTIATE_TEST_SUITE_P(Reads, LdWriteBackUnreadE2E, ::testing::ValuesIn(kUnreadCheckRows),
                         [](const ::testing::TestParamInfo<UnreadCheckRow>& info) {
                             return std::string(info.param.name);
                         });

TEST(LdPropertyE2E, OnePropertiesWritePerLogicalDrive) {
    EmuHost h = clitest::copiedHost("ldprop-journal", kTwoLds);
    // -RO on -LALL with two drives: one properties write each, so two journal entries of opcode
    // 0x03040000.
    Result r = cli(h, "-LDSetProp -RO -LALL -a0");
    EXPECT_EQ(0, r.exitCode) << r.out;
    EXPECT_EQ(2u, clitest::journalCount(h, 0x03040000));
    // After -RO, drive 1's accessPolicy reads 2. The read-back below shows both the stored and the
    // current policy as ReadOnly.
    EXPECT_EQ("2", clitest::stateValue(h, "controllers.0.config.logicalDrives.1.accessPolicy"));
    r = cli(h, "-LDGetProp -Access -L1 -a0");
    EXPECT_EQ("Adapter 0-VD 1(target id: 1): Access Policy: ReadOnly\nCurrent Access Policy: ReadOnly\n\n" +
                  exitLine(0),
              body(r));
}

TEST(LdPropertyE2E, AMissingListedDriveFailsTheCommandAfterTheOthers) {
    EmuHost h = clitest::copiedHost("ldprop-missing", kTwoLds);
    // Drive 1 is set first; the missing drive 7 then fails the command with exit 1, and drive 1
    // keeps its change.
    Result r = cli(h, "-LDSetProp -RO -L1,7 -a0");
    EXPECT_EQ("Set Access Policy to Read Only on Adapter 0, VD 1 (target id: 1) success\n"
              "Adapter 0: Virtual Drive 7 Does not Exist.\n" +
                  exitLine(1),
              body(r));
    EXPECT_EQ(1, r.exitCode);
    EXPECT_EQ("2", clitest::stateValue(h, "controllers.0.config.logicalDrives.1.accessPolicy"));
}

TEST(LdPropertyE2E, ConsistencyFlagIsSetAndShown) {
    EmuHost h = clitest::copiedHost("ldprop-consistent", kTwoLds);
    // Stores consistent=false on drive 1. -Consistency then prints it with two-digit drive and
    // target numbers.
    Result r = cli(h, "-LDSetProp -Inconsistent -L1 -a0");
    EXPECT_EQ("Set target Inconsistent on Adapter 0, VD 1 (target id: 1) success\n" + exitLine(0), body(r));
    EXPECT_EQ("false", clitest::stateValue(h, "controllers.0.config.logicalDrives.1.consistent"));
    r = cli(h, "-LDGetProp -Consistency -L1 -a0");
    EXPECT_EQ("Virtual Drive:01(Target ID 01): Inconsistent.\n" + exitLine(0), body(r));
}

// Logical drive 0 cached by an SSD caching volume (target id 1) that went offline, and carrying
// protection information of type 1.
const std::string kBlockedHost = "--drives 10 --lds 5:3 --sscd 0:2:0";
// Drive 1 is the caching volume. Marking it offline is the condition the blocked-access tests
// read; drive 0 also gets PI type 1.
const clitest::StatePairs kBlockedState = {{"controllers.0.config.logicalDrives.1.state", "\"offline\""},
                                           {"controllers.0.config.logicalDrives.0.piType", "1"}};

TEST(LdPropertyE2E, BlockedAccessOfAnOfflineCacheIsShownAndLiftedForAll) {
    EmuHost h = clitest::copiedHost("ldprop-blocked", kBlockedHost, kBlockedState);
    Result r = cli(h, "-LDGetProp -Access -L0 -a0");
    EXPECT_EQ(
        "Adapter 0-VD 0(target id: 0): Access Policy: Read/Write\nCurrent Access Policy: Blocked\n"
        "Reason for difference in Access Policy: Associated VeltaMore - SSD Caching virtual drive is offline\n\n" +
            exitLine(0),
        body(r));
    // The caching volume itself is not blocked: nothing to lift, which is no failure.
    std::string before = config(h);
    // Applied to the caching volume, which is not blocked itself: the message is printed, the exit
    // is 0 and the config is unchanged.
    r = cli(h, "-LDSetProp -RemoveBlocked -L1 -a0");
    EXPECT_EQ("Access Policy is not Blocked on Vd object or SSCD is not Offline \n" + exitLine(0), body(r));
    EXPECT_EQ(before, config(h));

    // On -LALL one write of opcode 0x03040010 lifts the block, which is recorded on drive 0 as
    // blockLifted.
    r = cli(h, "-LDSetProp -RemoveBlocked -LALL -a0");
    EXPECT_EQ("Adapter 0: Remove Blocked access is Success\n" + exitLine(0), body(r));
    EXPECT_EQ(1u, clitest::journalCount(h, 0x03040010));
    EXPECT_EQ("true", clitest::stateValue(h, "controllers.0.config.logicalDrives.0.blockLifted"));
    // After the lift the current policy equals the stored one, and the reason line is gone.
    r = cli(h, "-LDGetProp -Access -L0 -a0");
    EXPECT_EQ("Adapter 0-VD 0(target id: 0): Access Policy: Read/Write\nCurrent Access Policy: Read/Write\n\n" +
                  exitLine(0),
              body(r));
}

TEST(LdPropertyE2E, ProtectionInformationIsShownAndDisabledOnce) {
    EmuHost h = clitest::copiedHost("ldprop-pi", kBlockedHost, kBlockedState);
    Result r = cli(h, "-LDGetProp -DsblPI -L0 -a0");
    // The PI type shown is read from the state, so this matches the 1 that kBlockedState set.
    EXPECT_EQ("Virtual Drive:00(Target ID 00): .\nPI Enabled :  Yes,PI with type " +
                  clitest::stateValue(h, "controllers.0.config.logicalDrives.0.piType") + "\n" + exitLine(0),
              body(r));
    r = cli(h, "-LDSetProp -DsblPI -L0 -a0");
    EXPECT_EQ("Set PI Disabled on Adapter 0, VD 0 (target id: 0) success\n" + exitLine(0), body(r));
    // Disabling PI stores piType 0.
    EXPECT_EQ("0", clitest::stateValue(h, "controllers.0.config.logicalDrives.0.piType"));
    // A second disable finds PI already off: exit 1, with the refusal as the first line of the
    // output.
    r = cli(h, "-LDSetProp -DsblPI -L0 -a0");
    EXPECT_EQ(1, r.exitCode);
    EXPECT_EQ(0u, body(r).find("Adapter 0: PI is not enabled on LD.\n")) << r.out;
}

} // namespace
