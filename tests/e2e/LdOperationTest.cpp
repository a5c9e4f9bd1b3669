// Consistency check, initialisation and background initialisation of logical drives end to end:
// the lines each command prints, its exit code, and the operations the emulated controller runs
// afterwards on its virtual clock (read back from the state file).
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

// Two RAID 5 and RAID 1 drives; the first was never initialised.
const std::string kTwoLds = "--drives 8 --lds 5:3,1:2";
// State override applied on top of the generated host so that logical drive 0 reads as not
// consistent. The refusal, full-initialisation and fast-initialisation tests rely on it, and a
// finished initialisation is expected to set the flag back to true.
const clitest::StatePairs kFirstInconsistent = {{"controllers.0.config.logicalDrives.0.consistent", "false"}};

// Summary of one controller operation as read back from the state file. The defaults stand for no
// matching operation, so a drive with nothing running reads as not running, progress 0 and not
// suspended.
struct OpView {
    bool running = false;
    uint32_t progress = 0;
    bool suspended = false;
};

// Reloads the state file on every call, so it sees what the last command or clock step left
// behind. It scans all operations of controller 0 and copies the last one whose kind and target
// both match; with no match the default view is returned.
OpView operationOf(const EmuHost& h, const std::string& kind, uint32_t target) {
    emu::Host host = clitest::loadState(h);
    OpView v;
    for (const emu::Operation& op : host.controllers[0].operations)
        if (op.kind == kind && op.target == target) {
            v.running = true;
            v.progress = op.progress;
            v.suspended = op.suspended;
        }
    return v;
}

// Shorthand used by every test in this file: the line is split into words and run through the
// host's tool.
Result cli(const EmuHost& h, const std::string& line) { return h.cli(words(line)); }

// What a run printed after the blanked command line (which a list such as -L0,1 precedes with
// the scanner's echo of its comma).
std::string body(const Result& r) {
    // With no marker the whole output is returned, so a comparison then fails on visible text.
    // Example: for -L0,1 the echoed comma sits before the marker and is cut off together with it.
    size_t blank = r.out.find(kBlankedLine);
    return blank == std::string::npos ? r.out : r.out.substr(blank + kBlankedLine.size());
}
// Appends the exit line the tool prints for CODE, so each expectation covers the whole tail of the
// output.
std::string framed(const std::string& text, int code) { return text + exitLine(code); }

// What these commands may change: the operations and the logical drives.
std::string changeable(const EmuHost& h) {
    // Joins two serialised state subtrees into one string. Comparing it before and after a command
    // shows that a refusal wrote neither an operation nor a drive setting.
    return clitest::stateValue(h, "controllers.0.operations") + clitest::stateValue(h, "controllers.0.config");
}

TEST(LdOperationE2E, CheckOnAnUninitialisedDriveIsRefusedUnlessForced) {
    EmuHost h = clitest::copiedHost("ldop-cc", kTwoLds, kFirstInconsistent);
    std::string before = changeable(h);
    Result r = cli(h, "-LDCC -Start -L0 -a0");
    EXPECT_EQ(framed("The virtual disk has not been initialized.  Running a consistency check may result in "
                     "inconsistent messages in the log.\n",
                     1),
              body(r));
    EXPECT_EQ(1, r.exitCode);
    // Compared with the snapshot taken before the refused run: the refusal must neither start a
    // check nor clear the inconsistent flag.
    EXPECT_EQ(before, changeable(h));

    r = cli(h, "-LDCC -Start -force -L0 -a0");
    EXPECT_EQ(framed("Start Check Consistency on Virtual Drive 0 (target id: 0) Success.\n", 0), body(r));
    EXPECT_EQ(0, r.exitCode);
    // The forced start is checked in the emulator's state as well as in the printed line.
    EXPECT_TRUE(operationOf(h, "ld-check", 0).running);
}

TEST(LdOperationE2E, FullInitialisationProgressFollowsTheClockAndCompletes) {
    EmuHost h = clitest::copiedHost("ldop-init", kTwoLds, kFirstInconsistent);
    Result r = cli(h, "-LDInit -Start -full -L0 -a0");
    EXPECT_EQ(framed("Start Initialization on Virtual Drive 0 (target id: 0) Success.\n", 0), body(r));
    r = cli(h, "-LDInit -ShowProg -L0 -a0");
    EXPECT_EQ(framed("Initialization on VD #0 (target id #0) Complete 0% in 0 Minutes.\n", 0), body(r));

    // A duration of 200 seconds: after 130 of them the record holds 130 x 65535 / 200.
    clitest::changeState(h, {{"controllers.0.operations.0.duration", "200"}});
    // Worked numbers: with the duration forced to 200 s, after 130 s the stored progress is
    // 130*65535/200 = 42597. The shown percentage is 42597*100/65535 = 64, and 130 s is reported
    // as 2 whole minutes.
    h.emu(words("clock advance 130"));
    // Repeats the same integer arithmetic as the expectation. Both divisions truncate, which is
    // why the line shows 64% and not 65%.
    uint32_t progress = 130u * 65535u / 200u;
    r = cli(h, "-LDInit -ShowProg -L0 -a0");
    EXPECT_EQ(framed("Initialization on VD #0 (target id #0) Complete " + std::to_string(progress * 100 / 65535) +
                         "% in 2 Minutes.\n",
                     0),
              body(r));
    // Another 70 s brings the total to the 200 s duration, so no matching operation remains and
    // ShowProg reports the initialisation as not in progress.
    h.emu(words("clock advance 70"));
    r = cli(h, "-LDInit -ShowProg -L0 -a0");
    EXPECT_EQ(framed("Initialization on VD #0 is not in progress.\n", 0), body(r));
    EXPECT_FALSE(operationOf(h, "ld-init", 0).running);
    // Completion also marks the drive consistent, undoing kFirstInconsistent.
    EXPECT_EQ("true", clitest::stateValue(h, "controllers.0.config.logicalDrives.0.consistent"));
}

TEST(LdOperationE2E, FastInitialisationEndsAtOnce) {
    EmuHost h = clitest::copiedHost("ldop-fast", kTwoLds, kFirstInconsistent);
    Result r = cli(h, "-LDInit -Start -L0 -a0");
    EXPECT_EQ(framed("Start Initialization on Virtual Drive 0 (target id: 0) Success.\n", 0), body(r));
    // Without -full no initialisation remains right after the start command, with no clock
    // advance, and the drive is already consistent.
    EXPECT_FALSE(operationOf(h, "ld-init", 0).running);
    EXPECT_EQ("true", clitest::stateValue(h, "controllers.0.config.logicalDrives.0.consistent"));
}

TEST(LdOperationE2E, SuspendedCheckShowsItsStageAndResumesWhereItStood) {
    // The check on drive 0 is preset through --ld-ops at progress 16384, which is the value
    // expected after the resume.
    EmuHost h = clitest::copiedHost("ldop-susp", "--drives 8 --lds 5:3,1:2 --ld-ops ld-check:0:16384");
    Result r = cli(h, "-LDCC -Suspend -L0 -a0");
    EXPECT_EQ(framed("CC/BGI Suspend operation successful on VD - 0 \n", 0), body(r));
    EXPECT_TRUE(operationOf(h, "ld-check", 0).suspended);
    // Ten minutes pass while the check is suspended. If they counted, the progress shown after the
    // resume would be past 16384.
    h.emu(words("clock advance 600"));
    r = cli(h, "-LDCC -ShowProg -L0 -a0");
    EXPECT_EQ(framed("LD-CC is in Suspend Stage\n", 0), body(r));
    r = cli(h, "-LDCC -Resume -L0 -a0");
    EXPECT_EQ(framed("CC/BGI Resume operation successful on VD - 0 \n", 0), body(r));
    // The suspended ten minutes did not count: the check still stands where it was suspended.
    r = cli(h, "-LDCC -ShowProg -L0 -a0");
    // 16384*100/65535 = 25, shown with 0 minutes.
    EXPECT_EQ(framed("Check Consistency on VD #0 (target id #0) Completed " + std::to_string(16384 * 100 / 65535) +
                         "% in 0 Minutes.\n",
                     0),
              body(r));
}

TEST(LdOperationE2E, AbortEndsTheRunningOperationAndAnIdleOneIsOnlyReported) {
    EmuHost h = clitest::copiedHost("ldop-abort", "--drives 8 --lds 5:3,1:2 --ld-ops ld-bgi:1:100");
    // Drive 0 has no background initialisation and drive 1 has one. Drive 0 is only reported, and
    // the command still exits 0 because nothing failed.
    Result r = cli(h, "-LDBI -Abort -L0,1 -a0");
    EXPECT_EQ(framed("Background Initialization on VD #0 is not in Progress.\n"
                     "Abort Background Initialization on Virtual Drive 1 (target id: 1) Success.\n",
                     0),
              body(r));
    EXPECT_EQ(0, r.exitCode);
    EXPECT_FALSE(operationOf(h, "ld-bgi", 1).running);
}

TEST(LdOperationE2E, FailedProgressReadDecidesNothingForItsDrive) {
    // Both drives run a check; the first drive's progress read fails, so its check is neither
    // aborted nor reported as aborted, and the command ends with the read's status.
    EmuHost h = clitest::copiedHost("ldop-progfail", "--drives 8 --lds 5:3,1:2 --ld-ops ld-check:0:100,ld-check:1:100");
    // Status 0x0c is injected once for opcode 0x03080000. The expectations below place that
    // failure on drive 0.
    h.emu(words("fault status --opcode 0x03080000 --status 0x0c --count 1"));
    Result r = cli(h, "-LDCC -Abort -L0,1 -a0");
    // Position 0 means the failure line is the very first text after the marker.
    EXPECT_EQ(0u, body(r).find(" Failed to get progress data for VD 0. Failed.\n")) << r.out;
    EXPECT_NE(std::string::npos, body(r).find("Abort Check Consistency on Virtual Drive 1 (target id: 1) Success.\n"))
        << r.out;
    // The exit code carries the failed read's status 0x0c, even though the abort on drive 1
    // succeeded.
    EXPECT_EQ(0x0c, r.exitCode);
    EXPECT_TRUE(operationOf(h, "ld-check", 0).running);
    EXPECT_FALSE(operationOf(h, "ld-check", 1).running);
    // One journal entry of this opcode for the two listed drives, not two.
    EXPECT_EQ(1u, clitest::journalCount(h, 0x03050200));
}

TEST(LdOperationE2E, MissingDriveLastInTheListFailsTheCommand) {
    EmuHost h = clitest::copiedHost("ldop-missing", kTwoLds);
    // The missing drive 5 comes after an existing one. Drive 0 still starts, then the missing
    // drive turns the exit code into 1.
    Result r = cli(h, "-LDInit -Start -L0,5 -a0");
    EXPECT_EQ(framed("Start Initialization on Virtual Drive 0 (target id: 0) Success.\n"
                     "Adapter 0: Virtual Drive 5 Does not Exist.\n",
                     1),
              body(r));
    EXPECT_EQ(1, r.exitCode);
}

TEST(LdOperationE2E, FirstRefusedStartDecidesTheResultAndTheWalkGoesOn) {
    EmuHost h = clitest::copiedHost("ldop-fault", kTwoLds);
    // Status 0x32 is injected once for opcode 0x03050100. The expectations place the refusal on
    // drive 0's start; drive 1 still starts, and the exit code is the refusal's status.
    h.emu(words("fault status --opcode 0x03050100 --status 0x32 --count 1"));
    Result r = cli(h, "-LDCC -Start -L0,1 -a0");
    EXPECT_NE(std::string::npos, r.out.find("Start Check Consistency on Virtual Drive 0 (target id: 0) Failed.\n"))
        << r.out;
    EXPECT_NE(std::string::npos, r.out.find("Start Check Consistency on Virtual Drive 1 (target id: 1) Success.\n"))
        << r.out;
    EXPECT_EQ(0x32, r.exitCode);
    EXPECT_FALSE(operationOf(h, "ld-check", 0).running);
    EXPECT_TRUE(operationOf(h, "ld-check", 1).running);
}

TEST(LdOperationE2E, SuspendWithoutTheControllerCapabilityIsRefusedOnce) {
    EmuHost h = clitest::copiedHost("ldop-nocap", "--drives 8 --lds 5:3,1:2 --ld-ops ld-check:0:100",
                                    {{"controllers.0.capabilities.extendedCaps", "1"}});
    std::string before = changeable(h);
    // With extendedCaps forced to 1 the suspend is refused for the controller as a whole. For
    // -LALL the refusal prints once rather than per drive, and nothing changes.
    Result r = cli(h, "-LDCC -Suspend -LALL -a0");
    EXPECT_EQ(framed("FW Not Allowed Suspend-Resume on BG Operations.\n", 1), body(r));
    EXPECT_EQ(1, r.exitCode);
    EXPECT_EQ(before, changeable(h));
}

TEST(LdOperationE2E, SuspendNotAllowedByTheDriveIsARefusal) {
    // The allowed-operations query reported (controller-operations bit), no operation running:
    // bit 17 is clear and the tool refuses before asking the firmware.
    EmuHost h = clitest::copiedHost(
        "ldop-notallowed", kTwoLds,
        {{"controllers.0.capabilities.controllerOps", std::to_string(0x4D37FFBFu | 0x400000u)}});
    // The refusal names the drive number and exits 1.
    Result r = cli(h, "-LDBI -Suspend -L0 -a0");
    EXPECT_EQ(framed("CC/BGI Suspend not allowed operation on this VD = 0 \n", 1), body(r));
    EXPECT_EQ(1, r.exitCode);
    // A zero count of this opcode is how the test shows that no request was sent.
    EXPECT_EQ(0u, clitest::journalCount(h, 0x03120200));
}

TEST(LdOperationE2E, BackgroundInitialisationSwitchIsSavedAndReported) {
    EmuHost h = clitest::copiedHost("ldop-bgi", kTwoLds);
    Result r = cli(h, "-LDBI -Dsbl -L1 -a0");
    EXPECT_EQ(framed("Background Initialization is Disabled on VD 1 (target id: 1) on Adapter 0\n", 0), body(r));
    // The switch is stored per drive as bgiDisabled, with one journalled write of opcode
    // 0x03040000.
    EXPECT_EQ("true", clitest::stateValue(h, "controllers.0.config.logicalDrives.1.bgiDisabled"));
    EXPECT_EQ(1u, clitest::journalCount(h, 0x03040000));
    // -LALL reads back both drives: drive 0 keeps its untouched setting and drive 1 shows the
    // value just disabled.
    r = cli(h, "-LDBI -GetSetting -LALL -a0");
    EXPECT_EQ(framed("Background Initialization is Enabled on VD 0 (target id: 0) on Adapter 0\n"
                     "Background Initialization is Disabled on VD 1 (target id: 1) on Adapter 0\n",
                     0),
              body(r));
}

} // namespace
