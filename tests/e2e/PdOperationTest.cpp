// Rebuild, clear and copyback of drives end to end: started, followed with -ShowProg while the
// virtual clock moves, suspended and resumed, stopped, and run to their end, which changes the
// drive states; the refusals send nothing and change nothing.
#include "support/CliRun.h"
#include "support/EmuState.h"
#include "support/HostTemplate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using clitest::controllersState;
using clitest::driveInSlot;
using clitest::EmuHost;
using clitest::exitLine;
using clitest::HostCopies;
using clitest::journalCount;
using clitest::kBlankedLine;
using clitest::loadState;
using clitest::operationOn;
using clitest::words;

// A RAID 1 on slots 0-1 whose first member is offline; slots 2-9 free.
const HostCopies& mirrorWithOfflineMember() {
    static const HostCopies copies({"create --lds 1:2", "set controllers.0.drives.0.state offline"});
    return copies;
}
// Three RAID 1 on slots 0-5, each with its first member (slots 0, 2, 4) offline; slots 6-9 free.
// The controller lets drives of any kind share a logical drive, so the mirrors take the first six
// slots whatever their kinds.
const HostCopies& threeMirrors() {
    static const HostCopies copies({"create --mixed-drives --lds 1:2,1:2,1:2",
                                    "set controllers.0.drives.0.state offline controllers.0.drives.2.state "
                                    "offline controllers.0.drives.4.state offline"});
    return copies;
}

// What the program adds for a refused read (firmware status 4) before its exit line.
const std::string kPdOpCheckConfiguration =
    "\nFW error description: \n Please check the configuration and retry the operation.  \n";
const std::string kPdOpProgressUnread = "Adapter #0: Failed to Perform to get progress on PD Operation.\n";

// What the program adds for a drive in the wrong state (firmware status 50) before its exit line.
const std::string kWrongState =
    "\nFW error description: \n The specified device is in a state that doesn't support the requested command.  \n";

std::string run(const EmuHost& h, const std::string& line, int exitCode) {
    clitest::Result r = h.cli(words(line));
    EXPECT_EQ(exitCode, r.exitCode) << line << "\n" << r.out;
    return r.out;
}

// The percent a drive operation shows after SECONDS of running, from its duration in the state.
int percentAfter(const emu::Operation& op, uint64_t seconds) {
    uint64_t progress = seconds >= op.duration ? 0xFFFF : seconds * 0xFFFF / op.duration;
    return static_cast<int>(100 * progress / 0xFFFF);
}

std::string rebuildProgress(int percent, int minutes) {
    return "Rebuild Progress on Device at Enclosure 32, Slot 0 Completed " + std::to_string(percent) + "% in " +
           std::to_string(minutes) + " Minutes.\n";
}

std::string firmwareStateLine(const EmuHost& h, const std::string& drive) {
    std::string out = h.cli(words("-PDInfo -PhysDrv[" + drive + "] -a0")).out;
    size_t at = out.find("Firmware state: ");
    return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
}

// The offline member rebuilds: the percentage rises with the clock and stands still while
// suspended.
TEST(PdOperationTest, ARebuildRisesAndFreezesWhileSuspended) {
    std::unique_ptr<EmuHost> h = mirrorWithOfflineMember().copy("pdop-rebuild");
    EXPECT_EQ(kBlankedLine + "Started rebuild progress on device(Encl-32 Slot-0)\n" + exitLine(0),
              run(*h, "-PDRbld -Start -PhysDrv[32:0] -a0", 0));
    emu::Controller c = loadState(*h).controllers[0];
    const emu::Drive member = driveInSlot(c, 0);
    EXPECT_EQ("rebuild", member.state);
    ASSERT_NE(nullptr, operationOn(c, "pd-rebuild", member.deviceId));
    const emu::Operation op = *operationOn(c, "pd-rebuild", member.deviceId);

    h->emu(words("clock advance 70"));
    EXPECT_EQ(kBlankedLine + rebuildProgress(percentAfter(op, 70), 1) + exitLine(0),
              run(*h, "-PDRbld -ShowProg -PhysDrv[32:0] -a0", 0));
    EXPECT_EQ(kBlankedLine + "PD Rebuild Suspend Operation is Successfull. PDID= " + std::to_string(member.deviceId) +
                  exitLine(0),
              run(*h, "-PDRbld -Suspend -PhysDrv[32:0] -a0", 0));
    h->emu(words("clock advance 50"));
    EXPECT_EQ(kBlankedLine + "PD-Rebuild is in Suspend Stage\n" + exitLine(0),
              run(*h, "-PDRbld -ShowProg -PhysDrv[32:0] -a0", 0));
    // A second suspend is not allowed: the drive's allowed-operations word offers only resume.
    EXPECT_EQ(kBlankedLine + "PD Rebuild Suspend Operation is not allowed. PDID= " + std::to_string(member.deviceId) +
                  exitLine(1),
              run(*h, "-PDRbld -Suspend -PhysDrv[32:0] -a0", 1));
    EXPECT_EQ(kBlankedLine + "PD Rebuild Resume Operation is Successfull. PDID= " + std::to_string(member.deviceId) +
                  exitLine(0),
              run(*h, "-PDRbld -Resume -PhysDrv[32:0] -a0", 0));
    // The suspended seconds do not count.
    h->emu(words("clock advance 10"));
    EXPECT_EQ(kBlankedLine + rebuildProgress(percentAfter(op, 80), 1) + exitLine(0),
              run(*h, "-PDRbld -ShowProg -PhysDrv[32:0] -a0", 0));
}

// At the rebuild's end the drive is online and the mirror optimal again.
TEST(PdOperationTest, ARebuildEndsOnline) {
    std::unique_ptr<EmuHost> h = mirrorWithOfflineMember().copy("pdop-rebuild-end");
    run(*h, "-PDRbld -Start -PhysDrv[32:0] -a0", 0);
    emu::Controller c = loadState(*h).controllers[0];
    ASSERT_NE(nullptr, operationOn(c, "pd-rebuild", driveInSlot(c, 0).deviceId));
    const emu::Operation op = *operationOn(c, "pd-rebuild", driveInSlot(c, 0).deviceId);
    h->emu({"clock", "advance", std::to_string(op.duration)});
    EXPECT_EQ(kBlankedLine + "Device(Encl-32 Slot-0) is not in rebuild process\n" + exitLine(0),
              run(*h, "-PDRbld -ShowProg -PhysDrv[32:0] -a0", 0));
    EXPECT_EQ("Firmware state: Online, Spun Up", firmwareStateLine(*h, "32:0"));
    c = loadState(*h).controllers[0];
    EXPECT_EQ("online", driveInSlot(c, 0).state);
    EXPECT_EQ("optimal", c.config.logicalDrives[0].state);
    EXPECT_TRUE(c.operations.empty());
}

TEST(PdOperationTest, AStoppedRebuildLeavesTheDriveOffline) {
    std::unique_ptr<EmuHost> h = mirrorWithOfflineMember().copy("pdop-rebuild-stop");
    run(*h, "-PDRbld -Start -PhysDrv[32:0] -a0", 0);
    EXPECT_EQ(kBlankedLine + "Stopped rebuild progress on device(Encl-32 Slot-0)\n" + exitLine(0),
              run(*h, "-PDRbld -Stop -PhysDrv[32:0] -a0", 0));
    emu::Controller c = loadState(*h).controllers[0];
    EXPECT_EQ("offline", driveInSlot(c, 0).state);
    EXPECT_TRUE(c.operations.empty());
    EXPECT_EQ(kBlankedLine + "Device at Enclosure - 32, Slot - 0 is not in Rebuild state.\n" + kWrongState +
                  exitLine(50),
              run(*h, "-PDRbld -Stop -PhysDrv[32:0] -a0", 50));
    // An online member or a free drive cannot be rebuilt.
    EXPECT_EQ(kBlankedLine + "Cannot Rebuild Physical Drive at Enclosure - 32, Slot - 1.\n" +
                  "Cannot Rebuild Physical Drive at Enclosure - 32, Slot - 5.\n" + kWrongState + exitLine(50),
              run(*h, "-PDRbld -Start -PhysDrv[32:1,32:5] -a0", 50));
}

// Clearing free drives: both start, show their progress, one is stopped and the other ends by
// itself; the drives stay unconfigured good.
TEST(PdOperationTest, ClearStartShowProgressStopAndEnd) {
    std::unique_ptr<EmuHost> h = mirrorWithOfflineMember().copy("pdop-clear");
    EXPECT_EQ(kBlankedLine + "Started clear progress on device(Encl-32 Slot-5)\n" +
                  "Started clear progress on device(Encl-32 Slot-6)\n" + exitLine(0),
              run(*h, "-PDClear -Start -PhysDrv[32:5,32:6] -a0", 0));
    emu::Controller c = loadState(*h).controllers[0];
    const emu::Operation* op = operationOn(c, "pd-clear", driveInSlot(c, 5).deviceId);
    ASSERT_NE(nullptr, op);
    h->emu(words("clock advance 130"));
    const std::string progress = "Completed " + std::to_string(percentAfter(*op, 130)) + "% in 2 Minutes.\n";
    EXPECT_EQ(kBlankedLine + "Clear Progress on Device at Enclosure 32, Slot 5 " + progress +
                  "Clear Progress on Device at Enclosure 32, Slot 6 " + progress +
                  "Device(Encl-32 Slot-7) is not in clear process\n" + exitLine(0),
              run(*h, "-PDClear -ShowProg -PhysDrv[32:5,32:6,32:7] -a0", 0));
    EXPECT_EQ(kBlankedLine + "Stopped clear progress on device(Encl-32 Slot-5)\n" + exitLine(0),
              run(*h, "-PDClear -Stop -PhysDrv[32:5] -a0", 0));
    h->emu({"clock", "advance", std::to_string(op->duration)});
    EXPECT_EQ(kBlankedLine + "Device(Encl-32 Slot-5) is not in clear process\n" +
                  "Device(Encl-32 Slot-6) is not in clear process\n" + exitLine(0),
              run(*h, "-PDClear -ShowProg -PhysDrv[32:5,32:6] -a0", 0));
    c = loadState(*h).controllers[0];
    EXPECT_TRUE(c.operations.empty());
    EXPECT_EQ("unconfigured-good", driveInSlot(c, 5).state);
    EXPECT_EQ("unconfigured-good", driveInSlot(c, 6).state);
}

// A member cannot be cleared; a suspend names no clear operation and sends nothing. The free
// drive is as a clear that ran to its end leaves it: unconfigured good, nothing running.
TEST(PdOperationTest, AMemberIsNotClearedAndASuspendSendsNothing) {
    std::unique_ptr<EmuHost> h = mirrorWithOfflineMember().copy("pdop-clear-refused");
    const emu::Controller c = loadState(*h).controllers[0];
    ASSERT_TRUE(c.operations.empty());
    ASSERT_EQ("unconfigured-good", driveInSlot(c, 5).state);
    EXPECT_EQ(kBlankedLine + "Failed to start clear progress on device(Encl-32 Slot-1)\n" + kWrongState + exitLine(50),
              run(*h, "-PDClear -Start -PhysDrv[32:1] -a0", 50));
    h->emu(words("journal clear"));
    const std::string before = controllersState(*h);
    run(*h, "-PDClear -Suspend -PhysDrv[32:5] -a0", 1);
    EXPECT_EQ(0u, journalCount(*h, 0x02050100) + journalCount(*h, 0x02050200));
    EXPECT_EQ(before, controllersState(*h));
}

// The member's data goes to the free drive, which takes its row; the member is free again.
TEST(PdOperationTest, ACopybackShowsItsProgressAndIsSuspendedAndResumed) {
    std::unique_ptr<EmuHost> h = mirrorWithOfflineMember().copy("pdop-copyback");
    const emu::Controller before = loadState(*h).controllers[0];
    const uint32_t source = driveInSlot(before, 1).deviceId, destination = driveInSlot(before, 5).deviceId;
    EXPECT_EQ(kBlankedLine + "Started Copyback Operation Successfully. \n" + exitLine(0),
              run(*h, "-PDCpyBk -Start -PhysDrv[32:1,32:5] -a0", 0));
    emu::Controller c = loadState(*h).controllers[0];
    EXPECT_EQ("copyback", driveInSlot(c, 5).state);
    const emu::Operation* op = operationOn(c, "pd-copyback", source);
    ASSERT_NE(nullptr, op);
    EXPECT_EQ(destination, op->partner);
    h->emu(words("clock advance 65"));
    EXPECT_EQ(kBlankedLine + "Copyback Progress on Device at Enclosure 32, Slot 1 Completed " +
                  std::to_string(percentAfter(*op, 65)) + "% in 1 Minutes.\n" + exitLine(0),
              run(*h, "-PDCpyBk -ShowProg -PhysDrv[32:1] -a0", 0));
    EXPECT_EQ(kBlankedLine + "Suspend Copy Back Operation Successfull. PdId =  " + std::to_string(source) + exitLine(0),
              run(*h, "-PDCpyBk -Suspend -PhysDrv[32:1] -a0", 0));
    EXPECT_EQ(kBlankedLine + "PD-Copyback is in Suspend Stage\n" + exitLine(0),
              run(*h, "-PDCpyBk -ShowProg -PhysDrv[32:1] -a0", 0));
    EXPECT_EQ(kBlankedLine + "Resume Copy Back Operation Successfull. PdId =  " + std::to_string(source) + exitLine(0),
              run(*h, "-PDCpyBk -Resume -PhysDrv[32:1] -a0", 0));
}

TEST(PdOperationTest, ACopybackRunsToItsEndAndSwapsTheDrives) {
    std::unique_ptr<EmuHost> h = mirrorWithOfflineMember().copy("pdop-copyback-end");
    const emu::Controller before = loadState(*h).controllers[0];
    const uint32_t source = driveInSlot(before, 1).deviceId, destination = driveInSlot(before, 5).deviceId;
    run(*h, "-PDCpyBk -Start -PhysDrv[32:1,32:5] -a0", 0);
    emu::Controller c = loadState(*h).controllers[0];
    const emu::Operation* op = operationOn(c, "pd-copyback", source);
    ASSERT_NE(nullptr, op);
    h->emu({"clock", "advance", std::to_string(op->duration)});
    EXPECT_EQ(kBlankedLine + "Physical Drive is not in Copyback state.\n" + exitLine(0),
              run(*h, "-PDCpyBk -ShowProg -PhysDrv[32:1] -a0", 0));
    c = loadState(*h).controllers[0];
    EXPECT_EQ("online", driveInSlot(c, 5).state);
    EXPECT_EQ("unconfigured-good", driveInSlot(c, 1).state);
    EXPECT_EQ((std::vector<uint32_t>{driveInSlot(before, 0).deviceId, destination}), c.config.arrays[0].drives);
    EXPECT_TRUE(c.operations.empty());
}

TEST(PdOperationTest, AStoppedCopybackGivesTheDestinationItsStateBack) {
    std::unique_ptr<EmuHost> h = mirrorWithOfflineMember().copy("pdop-copyback-stop");
    run(*h, "-PDCpyBk -Start -PhysDrv[32:1,32:5] -a0", 0);
    EXPECT_EQ(kBlankedLine + "Stopped Copyback Operation Successfully. \n" + exitLine(0),
              run(*h, "-PDCpyBk -Stop -PhysDrv[32:1] -a0", 0));
    emu::Controller c = loadState(*h).controllers[0];
    EXPECT_EQ("unconfigured-good", driveInSlot(c, 5).state);
    EXPECT_EQ("online", driveInSlot(c, 1).state);
    EXPECT_EQ(kBlankedLine + "Physical Drive is not in Copyback state.\n" + kWrongState + exitLine(50),
              run(*h, "-PDCpyBk -Stop -PhysDrv[32:1] -a0", 50));
}

// Copyback refusals found before anything is sent: the message, exit code 1, no copyback request
// in the journal and the emulated state unchanged.
struct RefusalCase {
    const char* name;
    const char* setting; // norvemu set arguments, or ""
    const char* line;
    const char* message;
};

class CopyBackRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(CopyBackRefusalTest, NothingSentNothingChanged) {
    const RefusalCase& c = GetParam();
    std::unique_ptr<EmuHost> h = mirrorWithOfflineMember().copy(std::string("pdop-refuse-") + c.name);
    if (*c.setting)
        h->emu(words(std::string("set ") + c.setting));
    h->emu(words("journal clear"));
    const std::string before = controllersState(*h);
    EXPECT_EQ(kBlankedLine + c.message + exitLine(1), run(*h, c.line, 1));
    for (const char* opcode : {"0x020B0100", "0x020B0200", "0x020E0200"})
        EXPECT_EQ(0u, journalCount(*h, opcode)) << opcode;
    EXPECT_EQ(before, controllersState(*h));
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, CopyBackRefusalTest,
    ::testing::Values(RefusalCase{"StartWithOneDrive", "", "-PDCpyBk -Start -PhysDrv[32:1] -a0",
                                  "Invalid Physical drive(s) specified.\n"},
                      RefusalCase{"StartWithThreeDrives", "", "-PDCpyBk -Start -PhysDrv[32:1,32:5,32:6] -a0",
                                  "Invalid Physical drive(s) specified.\n"},
                      RefusalCase{"StopWithTwoDrives", "", "-PDCpyBk -Stop -PhysDrv[32:1,32:5] -a0",
                                  "Invalid Physical drive(s) specified.\n"},
                      RefusalCase{"OtherSectorSize", "controllers.0.drives.5.sectorSize 4096",
                                  "-PDCpyBk -Start -PhysDrv[32:1,32:5] -a0",
                                  "Cannot perform CopyBack operation on drives with different Sector size"},
                      RefusalCase{"SuspendWithoutSupport", "controllers.0.capabilities.extendedCaps 8388609",
                                  "-PDCpyBk -Suspend -PhysDrv[32:1] -a0",
                                  "FW Not Allowed Suspend-Resume on BG Operations.\n"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// Walks over three drives with a firmware status forced on the second: rebuild reports every
// drive and ends with the second's status, described though the third drive's rebuild started
// after it; clear stops at the second; a suspend on a controller
// without suspend support is refused before any drive. A progress report names a drive whose
// record cannot be read, shows the others and ends with the refusal; a drive not found after a
// refusal ends the walk, which keeps the refusal.
struct WalkCase {
    const char* name;
    const char* fault; // norvemu fault arguments, or ""
    const char* setting;
    const char* line;
    std::string out;
    int exitCode;
    const char* opcode; // the drive request and how many of it were sent
    unsigned sent;
};

class DriveWalkTest : public ::testing::TestWithParam<WalkCase> {};

TEST_P(DriveWalkTest, Walk) {
    const WalkCase& c = GetParam();
    std::unique_ptr<EmuHost> h = threeMirrors().copy(std::string("pdop-walk-") + c.name);
    if (*c.setting)
        h->emu(words(std::string("set ") + c.setting));
    if (*c.fault)
        h->emu(words(std::string("fault status ") + c.fault));
    h->emu(words("journal clear"));
    EXPECT_EQ(kBlankedLine + c.out + exitLine(c.exitCode), run(*h, c.line, c.exitCode));
    EXPECT_EQ(c.sent, journalCount(*h, c.opcode));
}

void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Walks, DriveWalkTest,
    ::testing::Values(WalkCase{"RebuildStart", "--opcode 0x02040100 --status 50 --after 1", "",
                               "-PDRbld -Start -PhysDrv[32:0,32:2,32:4] -a0",
                               "Started rebuild progress on device(Encl-32 Slot-0)\n"
                               "Cannot Rebuild Physical Drive at Enclosure - 32, Slot - 2.\n"
                               "Started rebuild progress on device(Encl-32 Slot-4)\n" +
                                   kWrongState,
                               50, "0x02040100", 3},
                      WalkCase{"ClearStart", "--opcode 0x02050100 --status 50 --after 1", "",
                               "-PDClear -Start -PhysDrv[32:6,32:7,32:8] -a0",
                               "Started clear progress on device(Encl-32 Slot-6)\n"
                               "Failed to start clear progress on device(Encl-32 Slot-7)\n" +
                                   kWrongState,
                               50, "0x02050100", 2},
                      WalkCase{"SuspendWithoutSupport", "", "controllers.0.capabilities.extendedCaps 8388609",
                               "-PDRbld -Suspend -PhysDrv[32:0,32:2,32:4] -a0",
                               "FW not Supported BG Suspend Resume Operations.", 1, "0x020E0100", 0},
                      WalkCase{"SuspendNothingRunning", "", "", "-PDRbld -Suspend -PhysDrv[32:0,32:2] -a0",
                               "PD Rebuild Suspend Operation is not allowed. PDID= 8"
                               "PD Rebuild Suspend Operation is not allowed. PDID= 10",
                               1, "0x020E0100", 0},
                      WalkCase{"MissingDriveEndsTheWalk", "", "", "-PDRbld -Start -PhysDrv[32:0,32:11,32:4] -a0",
                               "Started rebuild progress on device(Encl-32 Slot-0)\n"
                               "Adapter 0: Device at Enclosure - 32, Slot - 11 is not found.\n",
                               1, "0x02040100", 1},
                      WalkCase{"MissingDriveAfterARefusal", "--opcode 0x02040100 --status 50 --count 1", "",
                               "-PDRbld -Start -PhysDrv[32:0,32:11,32:4] -a0",
                               "Cannot Rebuild Physical Drive at Enclosure - 32, Slot - 0.\n"
                               "Adapter 0: Device at Enclosure - 32, Slot - 11 is not found.\n" +
                                   kWrongState,
                               50, "0x02040100", 1},
                      WalkCase{"RebuildProgressUnread", "--opcode 0x02060000 --status 4 --count 1", "",
                               "-PDRbld -ShowProg -PhysDrv[32:0,32:2,32:4] -a0",
                               kPdOpProgressUnread + "Device(Encl-32 Slot-2) is not in rebuild process\n" +
                                   "Device(Encl-32 Slot-4) is not in rebuild process\n" + kPdOpCheckConfiguration,
                               4, "0x02060000", 3},
                      WalkCase{"ClearProgressUnread", "--opcode 0x02060000 --status 4 --count 1", "",
                               "-PDClear -ShowProg -PhysDrv[32:6,32:7,32:8] -a0",
                               kPdOpProgressUnread + "Device(Encl-32 Slot-7) is not in clear process\n" +
                                   "Device(Encl-32 Slot-8) is not in clear process\n" + kPdOpCheckConfiguration,
                               4, "0x02060000", 3},
                      WalkCase{"CopybackProgressUnread", "--opcode 0x02060000 --status 4 --count 1", "",
                               "-PDCpyBk -ShowProg -PhysDrv[32:1] -a0", kPdOpProgressUnread + kPdOpCheckConfiguration,
                               4, "0x02060000", 1}),
    [](const ::testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

} // namespace
