// Secure erase end to end: drives and logical drives started, stopped and reported, the patterns
// as they reach the firmware, the refusals (nothing sent, nothing changed, exit 1), and the
// full-screen display on a pseudo-terminal until the erase ends on the virtual clock.
#include "support/CliRun.h"
#include "support/EmuState.h"
#include "support/HostTemplate.h"
#include "support/TerminalRun.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using clitest::driveInSlot;
using clitest::EmuHost;
using clitest::words;

// A RAID 1 (target id 0) on the drives in slots 0 and 1; the other eight are unconfigured good.
const clitest::HostCopies& mirrorHost() {
    // Built from the same commands as the refusal tests' mirror host. It is still a separate
    // object, because each anonymous namespace belongs to its own file.
    static clitest::HostCopies copies({"create --lds 1:2", "journal clear"});
    return copies;
}

// Reloads the saved state on every call, so each call sees what the last CLI or emulator command
// left behind. It reads controller 0 only.
emu::Controller controllerOf(const EmuHost& h) { return clitest::loadState(h).controllers.at(0); }

// The kind is matched as a prefix, so "pd-erase" matches any kind that begins with it, and the
// target must be equal too. With no operations this returns false.
bool eraseRuns(const emu::Controller& c, const std::string& kind, uint32_t target) {
    for (const emu::Operation& op : c.operations)
        if (op.kind.compare(0, kind.size(), kind) == 0 && op.target == target)
            return true;
    return false;
}

// Returns an empty string unless the opcode was journaled exactly once. A missing or repeated
// start therefore fails the mailbox comparison.
std::string startMailbox(const EmuHost& h, const char* opcode) {
    std::vector<std::string> lines = clitest::journalLinesOf(h, opcode);
    return lines.size() == 1 ? clitest::mailboxOf(lines[0]) : "";
}

TEST(SecureErase, StartsOnAnUnconfiguredGoodDrive) {
    std::unique_ptr<EmuHost> h = mirrorHost().copy("erase-start");
    clitest::Result r = h->cli(words("-SecureErase -Start -Simple -PhysDrv[32:5] -a0"));
    EXPECT_NE(std::string::npos,
              r.out.find("Adapter 0: Secure Erase is started on Physical Device at EnclId-32 SlotId-5.\n"))
        << r.out;
    EXPECT_EQ(0, r.exitCode);
    const emu::Controller c = controllerOf(*h);
    const emu::Drive& d = driveInSlot(c, 5);
    // The drive's operation is keyed by its device id, not by its slot.
    EXPECT_TRUE(eraseRuns(c, "pd-erase", d.deviceId));
    // Mode 0 and the two patterns the request puts in place of none.
    char expected[32];
    // Device id and sequence are each written low byte first. For example, device id 0x0012 and
    // sequence 0x0003 give "1200030000aa55", which is 14 hex digits, or 7 bytes.
    snprintf(expected, sizeof expected, "%02x%02x%02x%02x00aa55", d.deviceId & 0xFF, d.deviceId >> 8, d.sequence & 0xFF,
             d.sequence >> 8);
    // Only the first 7 bytes are compared; the rest of the mailbox is not checked.
    EXPECT_EQ(expected, startMailbox(*h, "0x020F0100").substr(0, 14));

    // Read straight after the start, before any virtual time has passed, so the expected output is
    // 0% in 0 minutes.
    r = h->cli(words("-SecureErase -ShowProg -PhysDrv[32:5] -a0"));
    EXPECT_NE(std::string::npos,
              r.out.find("Secure Erase Progress on Device at Enclosure 32, Slot 5 Completed 0% in 0 Minutes.\n"))
        << r.out;
    EXPECT_EQ(0, r.exitCode);
}

TEST(SecureErase, DriveProgressMovesWithTheClock) {
    std::unique_ptr<EmuHost> h = mirrorHost().copy("erase-clock");
    ASSERT_EQ(0, h->cli(words("-SecureErase -Start -Normal -PhysDrv[32:4] -a0")).exitCode);
    // The minute count is derived from this advance: 90 truncates to 1 minute.
    h->emu(words("clock advance 90"));
    const emu::Operation op = controllerOf(*h).operations.at(0);
    // The erase must still be running after 90, or the progress line below would not be printed.
    ASSERT_GT(op.duration, 90u);
    // Progress is kept on a 0 ~ 65535 scale and turned into a percent with a second truncation.
    // With a duration of 600: 90*65535/600 = 9830, then 9830*100/65535 = 14. Computing 90*100/600
    // directly would give 15.
    const uint64_t progress = 90 * 65535 / op.duration;
    clitest::Result r = h->cli(words("-SecureErase -ShowProg -PhysDrv[32:4] -a0"));
    EXPECT_NE(std::string::npos,
              r.out.find("Slot 4 Completed " + std::to_string(progress * 100 / 65535) + "% in 1 Minutes.\n"))
        << r.out;
    // Once its time has run the drive is unconfigured good again and nothing runs.
    h->emu({"clock", "advance", std::to_string(op.duration)});
    // The clock is now past the end of the erase (90 plus its whole duration), so the engine has
    // finished it.
    r = h->cli(words("-SecureErase -ShowProg -PhysDrv[32:4] -a0"));
    EXPECT_NE(std::string::npos, r.out.find("Secure Erase is not in progress on Device(Encl-32 Slot-4)\n")) << r.out;
    const emu::Controller c = controllerOf(*h);
    EXPECT_TRUE(c.operations.empty());
    EXPECT_EQ("unconfigured-good", driveInSlot(c, 4).state);
}

TEST(SecureErase, PatternsReachTheFirmwareAsTyped) {
    std::unique_ptr<EmuHost> h = mirrorHost().copy("erase-patterns");
    clitest::Result r = h->cli(words("-SecureErase -Start -Thorough -ErasePattern 11110000 -ErasePattern 00001111 "
                                     "-PhysDrv[32:6] -a0"));
    EXPECT_EQ(0, r.exitCode) << r.out;
    // Bytes 4 to 6 are the mode and the two patterns. Thorough puts "02" here where Simple gave
    // "00". Each typed pattern is read as binary with its first digit highest: 11110000 becomes f0
    // and 00001111 becomes 0f.
    EXPECT_EQ("02f00f", startMailbox(*h, "0x020F0100").substr(8, 6));
}

TEST(SecureErase, StopAndNotRunning) {
    std::unique_ptr<EmuHost> h = mirrorHost().copy("erase-stop");
    ASSERT_EQ(0, h->cli(words("-SecureErase -Start -Normal -PhysDrv[32:7] -a0")).exitCode);
    clitest::Result r = h->cli(words("-SecureErase -Stop -PhysDrv[32:7] -a0"));
    EXPECT_NE(std::string::npos,
              r.out.find("Adapter 0: Secure Erase is stopped on Physical Device at EnclId-32 SlotId-7.\n"))
        << r.out;
    EXPECT_EQ(0, r.exitCode);
    // A stop removes the operation at once, without any clock advance.
    EXPECT_TRUE(controllerOf(*h).operations.empty());
    // Nothing running is a report, not a failure.
    r = h->cli(words("-SecureErase -Stop -PhysDrv[32:7] -a0"));
    EXPECT_NE(std::string::npos, r.out.find("Secure Erase is not in progress on Device(Encl-32 Slot-7)\n")) << r.out;
    EXPECT_EQ(0, r.exitCode);
}

// A progress record that could not be read decides nothing: the erase goes on, the failed read is
// named and the stop ends with the refusal, described: an erase that may still run was not stopped.
TEST(SecureErase, StopAfterAFailedProgressReadStopsNothing) {
    std::unique_ptr<EmuHost> h = mirrorHost().copy("erase-stop-unread");
    ASSERT_EQ(0, h->cli(words("-SecureErase -Start -Simple -PhysDrv[32:8] -a0")).exitCode);
    // The stop reads the erase's progress with this opcode before it acts. The fault makes that
    // read fail with status 3.
    h->emu(words("fault status --opcode 0x02060000 --status 3"));
    clitest::Result r = h->cli(words("-SecureErase -Stop -PhysDrv[32:8] -a0"));
    // Exit 3 is the failing read's status passed through, and the line names the drive whose
    // record was unread.
    EXPECT_EQ(clitest::kBlankedLine +
                  "Adapter: 0: Failed to get Secure Erase progress on Physical Device at EnclId-32 SlotId-8 \n"
                  "\nFW error description: \n The requested command has invalid arguments.  \n" +
                  clitest::exitLine(3),
              r.out);
    EXPECT_EQ(3, r.exitCode);
    // No 0x020F0200 command reaches the firmware, because the stop gives up once the read fails.
    EXPECT_EQ(0u, clitest::journalCount(*h, 0x020F0200));
    // The erase started above is still in place after the refused stop.
    EXPECT_TRUE(eraseRuns(controllerOf(*h), "pd-erase", driveInSlot(controllerOf(*h), 8).deviceId));
}

// A progress report names a drive or logical drive whose record cannot be read, reports the
// others and ends with 1, the report's own code for a progress it cannot read, the refusal
// described.
TEST(SecureErase, ProgressReportGoesOnPastAnUnreadRecord) {
    std::unique_ptr<EmuHost> h = mirrorHost().copy("erase-showprog-unread");
    ASSERT_EQ(0, h->cli(words("-SecureErase -Start -Simple -PhysDrv[32:9] -a0")).exitCode);
    const std::string description =
        "\nFW error description: \n Please check the configuration and retry the operation.  \n";
    // --count 1 fails only the first read. That read belongs to slot 8, which is listed first, so
    // slot 9 is still read and reported.
    h->emu(words("fault status --opcode 0x02060000 --status 4 --count 1"));
    clitest::Result r = h->cli(words("-SecureErase -ShowProg -PhysDrv[32:8,32:9] -a0"));
    // The description comes after every drive line. The exit code is 1, not the fault's status 4.
    EXPECT_EQ(clitest::kBlankedLine +
                  "Adapter: 0: Failed to get Secure Erase progress on Physical Device at EnclId-32 SlotId-8 \n"
                  "Secure Erase Progress on Device at Enclosure 32, Slot 9 Completed 0% in 0 Minutes.\n" +
                  description + clitest::exitLine(1),
              r.out);
    EXPECT_EQ(1, r.exitCode);

    // Built directly rather than copied, because it needs two logical drives with an erase already
    // running on target 1.
    EmuHost lds("erase-showprog-unread-lds");
    lds.emu(words("create --drives 8 --lds 1:2,1:2 --ld-ops ld-erase:1:0"));
    lds.emu(words("fault status --opcode 0x03080000 --status 4 --count 1"));
    // -LALL reads logical drive 0 first, so the one-shot fault lands on it and VD #1 is still
    // reported.
    r = lds.cli(words("-SecureErase -ShowProg -LALL -a0"));
    EXPECT_EQ(clitest::kBlankedLine + "Adapter: 0: Failed to get Secure Erase progress on Virtual Drive 0 \n" +
                  "Secure Erase on VD #1 (target id #1) Completed 0% in 0 Minutes.\n" + description +
                  clitest::exitLine(1),
              r.out);
    EXPECT_EQ(1, r.exitCode);
}

// Refusals: the line's text, exit 1, nothing started.
struct Refusal {
    const char* name;
    const char* line;
    const char* expected;
};

// Lets gtest name a failing row by its name field.
void PrintTo(const Refusal& row, std::ostream* os) { *os << row.name; }

class SecureEraseRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(SecureEraseRefusal, StartsNothing) {
    std::unique_ptr<EmuHost> h = mirrorHost().copy(std::string("erase-refuse-") + GetParam().name);
    const std::string before = clitest::controllersState(*h);
    clitest::Result r = h->cli(words(GetParam().line));
    // A substring search: each refusal may print other lines around its text.
    EXPECT_NE(std::string::npos, r.out.find(GetParam().expected)) << r.out;
    EXPECT_EQ(1, r.exitCode);
    // Neither start opcode is journaled: 0x020F0100 for drives and 0x03130100 for logical drives.
    EXPECT_EQ(0u, clitest::journalCount(*h, 0x020F0100));
    EXPECT_EQ(0u, clitest::journalCount(*h, 0x03130100));
    EXPECT_EQ(before, clitest::controllersState(*h));
}

// online_drive uses 32:0, a member of the mirror, and no_lds asks for L5, where only L0 exists.
INSTANTIATE_TEST_SUITE_P(
    Rows, SecureEraseRefusal,
    ::testing::Values(
        Refusal{"online_drive", "-SecureErase -Start -Simple -PhysDrv[32:0] -a0",
                "Adapter: 0: Physical Device at EnclId-32 SlotId-0 is not in appropriate state to start the "
                "requested operation\n"},
        Refusal{"short_pattern", "-SecureErase -Start -Normal -ErasePattern 0101010 -PhysDrv[32:5] -a0",
                "Invalid pattern\n"},
        Refusal{"bad_digit", "-SecureErase -Start -Normal -ErasePattern 01201010 -PhysDrv[32:5] -a0",
                "Invalid pattern 01201010\n"},
        // An all-zero pattern would reach the drive as another pattern.
        Refusal{"zero_pattern", "-SecureErase -Start -Normal -ErasePattern 00000000 -PhysDrv[32:5] -a0",
                "Invalid pattern 00000000\n"},
        Refusal{"no_lds", "-SecureErase -Start -Simple -L5 -a0", "Adapter 0: Virtual Drive 5 Does not Exist.\n"}));

// Stricter than the table: the whole journal must contain no "opcode" entry. This means not even a
// read is sent before the pattern is refused.
TEST(SecureErase, PatternRefusalSendsNothingAtAll) {
    std::unique_ptr<EmuHost> h = mirrorHost().copy("erase-pattern-silent");
    clitest::Result r = h->cli(words("-SecureErase -Start -Normal -ErasePattern 00000000 -PhysDrv[32:5] -a0"));
    EXPECT_EQ(1, r.exitCode);
    EXPECT_EQ(std::string::npos, h->emu(words("journal show")).out.find("opcode")) << "a firmware command was sent";
}

TEST(SecureErase, OfflineLogicalDriveIsRefused) {
    std::unique_ptr<EmuHost> h = mirrorHost().copy("erase-ld-offline");
    h->emu(words("set controllers.0.config.logicalDrives.0.state offline"));
    // Clears whatever journal entries came before the CLI run, so the count below covers only the
    // refused start.
    h->emu(words("journal clear"));
    clitest::Result r = h->cli(words("-SecureErase -Start -Simple -L0 -a0"));
    EXPECT_NE(std::string::npos,
              r.out.find("Adapter: 0: Virtual Drive 0 is not in appropriate state to start the requested operation\n"))
        << r.out;
    EXPECT_EQ(1, r.exitCode);
    EXPECT_EQ(0u, clitest::journalCount(*h, 0x03130100));
}

TEST(SecureErase, NoLogicalDriveForAll) {
    // A host of its own, made with "create" alone, so there are no logical drives at all.
    EmuHost h("erase-lall-none");
    h.emu(words("create"));
    clitest::Result r = h.cli(words("-SecureErase -Start -Simple -LALL -a0"));
    EXPECT_NE(std::string::npos, r.out.find("Adapter 0: No Virtual Drive Configured.\n")) << r.out;
    EXPECT_EQ(1, r.exitCode);
}

TEST(SecureErase, LogicalDriveStartStopAndProgress) {
    std::unique_ptr<EmuHost> h = mirrorHost().copy("erase-ld");
    clitest::Result r = h->cli(words("-SecureErase -Start -Normal -L0 -a0"));
    EXPECT_NE(std::string::npos, r.out.find("Adapter 0: Secure Erase is started on Virtual Drive 0.\n")) << r.out;
    EXPECT_EQ(0, r.exitCode);
    // Byte 7 of the logical-drive start is "00" here and "01" when -DeleteVd is given.
    EXPECT_EQ("00", startMailbox(*h, "0x03130100").substr(14, 2));
    r = h->cli(words("-SecureErase -ShowProg -L0 -a0"));
    EXPECT_NE(std::string::npos, r.out.find("Secure Erase on VD #0 (target id #0) Completed 0% in 0 Minutes.\n"))
        << r.out;
    r = h->cli(words("-SecureErase -Stop -L0 -a0"));
    EXPECT_NE(std::string::npos, r.out.find("Adapter 0: Secure Erase is stopped on Virtual Drive 0.\n")) << r.out;
    EXPECT_EQ(0, r.exitCode);
    EXPECT_TRUE(controllerOf(*h).operations.empty());
    // Stopping the erase removes the operation but keeps the logical drive.
    EXPECT_EQ(1u, controllerOf(*h).config.logicalDrives.size());
}

// An erase the state file already runs: its progress as the engine keeps it.
TEST(SecureErase, ProgressOfARunningErase) {
    EmuHost h("erase-running");
    // Starts with the erase already running on target 0. Its progress is read from the saved state
    // rather than assumed.
    h.emu(words("create --lds 1:2 --ld-ops ld-erase:0:32767"));
    const emu::Operation op = controllerOf(h).operations.at(0);
    clitest::Result r = h.cli(words("-SecureErase -ShowProg -LALL -a0"));
    // If the engine keeps 32767, then 32767*100/65535 truncates to 49%.
    const std::string expected = "Secure Erase on VD #0 (target id #0) Completed " +
                                 std::to_string(op.progress * 100 / 65535) + "% in 0 Minutes.\n";
    EXPECT_NE(std::string::npos, r.out.find(expected)) << r.out;
    EXPECT_EQ(0, r.exitCode);
    // Nothing else starts beside it.
    r = h.cli(words("-LDCC -Start -L0 -a0"));
    EXPECT_NE(0, r.exitCode);
}

TEST(SecureEraseDisplay, DriveDisplayEndsWithTheErase) {
    // These display tests run on a pseudo-terminal and are skipped when the script tool is absent.
    if (!clitest::haveScript())
        GTEST_SKIP() << "no script";
    std::unique_ptr<EmuHost> h = mirrorHost().copy("erase-display");
    ASSERT_EQ(0, h->cli(words("-SecureErase -Start -Simple -PhysDrv[32:5] -a0")).exitCode);
    clitest::Result r = clitest::onTerminal(*h, "-SecureErase -ProgDsply -PhysDrv[32:5] -a0", "");
    EXPECT_NE(std::string::npos, r.out.find("      Secure Erase progress on physical drives...\n")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("  Enclosure:Slot               Percent Complete")) << r.out;
    // The enclosure is printed with three digits and the slot with two.
    EXPECT_NE(std::string::npos, r.out.find("       032 :05     ")) << r.out;
    // Exit 0 is reached only after the display loop sees the erase end on the virtual clock. The
    // state checks below confirm that the erase is gone.
    EXPECT_NE(std::string::npos, r.out.find("Exit Code: 0x00")) << r.out;
    const emu::Controller c = controllerOf(*h);
    EXPECT_TRUE(c.operations.empty());
    EXPECT_EQ("unconfigured-good", driveInSlot(c, 5).state);
}

TEST(SecureEraseDisplay, FailedReadShowsTheErrorForm) {
    if (!clitest::haveScript())
        GTEST_SKIP() << "no script";
    std::unique_ptr<EmuHost> h = mirrorHost().copy("erase-display-error");
    ASSERT_EQ(0, h->cli(words("-SecureErase -Start -Simple -PhysDrv[32:5] -a0")).exitCode);
    // The check before the screen reads the record; the screen's first read fails.
    h->emu(words("fault status --opcode 0x02060000 --status 3 --after 1"));
    clitest::Result r = clitest::onTerminal(*h, "-SecureErase -ProgDsply -PhysDrv[32:5] -a0", "");
    // A failed read replaces the progress bar with the error form on that drive's line.
    EXPECT_NE(std::string::npos, r.out.find("       032 :05     **********************ERROR")) << r.out;
}

TEST(SecureEraseDisplay, DeletedLogicalDriveLeavesTheDisplay) {
    if (!clitest::haveScript())
        GTEST_SKIP() << "no script";
    std::unique_ptr<EmuHost> h = mirrorHost().copy("erase-display-ld");
    // -DeleteVd removes the logical drive when its erase ends.
    clitest::Result r = h->cli(words("-SecureErase -Start -Simple -DeleteVd -L0 -a0"));
    ASSERT_EQ(0, r.exitCode) << r.out;
    EXPECT_EQ("01", startMailbox(*h, "0x03130100").substr(14, 2));
    r = clitest::onTerminal(*h, "-SecureErase -ProgDsply -L0 -a0", "");
    EXPECT_NE(std::string::npos, r.out.find(" Progress of Virtual Drives...\n")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("Exit Code: 0x00")) << r.out;
    const emu::Controller c = controllerOf(*h);
    EXPECT_TRUE(c.config.logicalDrives.empty());
    EXPECT_TRUE(c.operations.empty());
    // The drive's line stops with the drive: the last screen has no line of it.
    const std::string lastScreen = r.out.substr(r.out.rfind(" Progress of Virtual Drives...\n"));
    // Logical drive 0's progress line is absent from the final screen once the drive itself is
    // gone.
    EXPECT_EQ(std::string::npos, lastScreen.find("          0         ")) << lastScreen;
}

} // namespace
