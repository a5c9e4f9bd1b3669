// Drills of a member lost with no spare waiting for it, as an administrator runs them: the member
// is pulled or fails, its row is filled again (by hand through the missing list, by a rebuild in
// place, by a spare added late, or by a new drive pushed into the lost member's slot) and rebuilt
// on the virtual clock until the logical drive is optimal and nothing is missing. A replacement the
// firmware cannot take, and an operation the controller does not offer, are refused and change
// nothing.
#include "support/CliRun.h"
#include "support/DrillReports.h"
#include "support/EmuState.h"
#include "support/HostTemplate.h"
#include "support/ShownText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::exitLine;
using clitest::HostCopies;
using clitest::kBlankedLine;
using clitest::ldState;
using clitest::listedState;
using clitest::loadState;
using clitest::StatePairs;
using clitest::words;

// The default host: SAS hard disks of 1 TB in slots 0, 1, 5 and 6, SATA hard disks in 2 and 7,
// SAS SSDs of 400 GB in 3 and 8, SATA SSDs in 4 and 9; slots 10 and 11 are empty.
const char kMirror[] = "--lds 1:2"; // RAID 1 on slots 0 and 1
const char kRaid5[] = "--lds 5:3";  // RAID 5 on slots 0, 1 and 2

// What a run printed, without the blanked command line and what the program end adds.
std::string shown(const clitest::Result& r) {
    return clitest::shownBeforeExit(clitest::afterCommandLine(r), r.exitCode);
}

// -PdGetMissing as it lists the rows of array 0 that wait for a drive.
std::string missingList(const emu::Controller& c, const std::vector<uint32_t>& rows) {
    if (rows.empty())
        return "    Adapter 0 - No Missing Drive is Found.\n";
    std::string text = "    Adapter 0 - Missing Physical drives\n\n    No.   Array   Row   Size Expected\n";
    char line[96];
    for (size_t i = 0; i < rows.size(); ++i) {
        snprintf(line, sizeof line, "    %zu     0       %u     %lu MB\n", i, rows[i],
                 static_cast<unsigned long>(c.config.arrays[0].sizeBlocks / 2048));
        text += line;
    }
    return text;
}

// One step of a drill: a NorvCli line and all it must show, a norvemu line, or a look at the
// missing list or at a drive's state in the drive list.
struct Step {
    enum Kind { Cli, Emu, Missing, State } kind;
    std::string text;           // the line (Cli, Emu); the state shown (State)
    std::string shown;          // Cli: what the line prints
    std::vector<uint32_t> rows; // Missing: the rows of array 0 listed
    uint32_t slot;              // State: the drive's slot
};

Step cli(const std::string& line, const std::string& shows) { return Step{Step::Cli, line, shows, {}, 0}; }
Step emuLine(const std::string& line) { return Step{Step::Emu, line, "", {}, 0}; }
Step missing(const std::vector<uint32_t>& rows) { return Step{Step::Missing, "", "", rows, 0}; }
Step state(uint32_t slot, const std::string& listed) {
    return Step{Step::State, "Firmware state: " + listed, "", {}, slot};
}

void run(const EmuHost& h, const Step& s) {
    switch (s.kind) {
        case Step::Cli: {
            const clitest::Result r = h.cli(words(s.text));
            EXPECT_EQ(0, r.exitCode) << s.text << "\n" << r.out;
            EXPECT_EQ(s.shown, shown(r)) << s.text;
            break;
        }
        case Step::Emu: h.emu(words(s.text)); break;
        case Step::Missing: {
            const clitest::Result r = h.cli(words("-PdGetMissing -a0"));
            EXPECT_EQ(0, r.exitCode) << r.out;
            EXPECT_EQ(missingList(loadState(h).controllers[0], s.rows), shown(r));
            break;
        }
        case Step::State: EXPECT_EQ(s.text, listedState(h, s.slot)) << "slot " << s.slot; break;
    }
}

const std::string kUnconfiguredGood = "Unconfigured(good), Spun Up";

std::string replaced(uint32_t row) {
    return "Adapter: 0: Missing PD at Array 0, Row " + std::to_string(row) + " is replaced.\n";
}
std::string replaceLine(uint32_t slot, uint32_t row) {
    return "-PdReplaceMissing -PhysDrv[32:" + std::to_string(slot) + "] -Array0 -Row" + std::to_string(row) + " -a0";
}
Step replaceStep(uint32_t slot, uint32_t row) { return cli(replaceLine(slot, row), replaced(row)); }
Step rebuildStep(uint32_t slot) {
    return cli("-PDRbld -Start -PhysDrv[32:" + std::to_string(slot) + "] -a0",
               "Started rebuild progress on device(Encl-32 Slot-" + std::to_string(slot) + ")\n");
}
Step offlineStep(uint32_t slot) {
    return cli("-PDOffline -PhysDrv[32:" + std::to_string(slot) + "] -a0",
               "Adapter: 0: EnclId-32 SlotId-" + std::to_string(slot) + " state changed to OffLine.\n");
}
Step markStep(uint32_t slot) {
    return cli("-PdMarkMissing -PhysDrv[32:" + std::to_string(slot) + "] -a0",
               "EnclId-32 SlotId-" + std::to_string(slot) + " is marked Missing.\n");
}
Step spareStep(const std::string& options, uint32_t slot) {
    return cli("-PDHSP -Set " + options + "-PhysDrv[32:" + std::to_string(slot) + "] -a0",
               "Adapter: 0: Set Physical Drive at EnclId-32 SlotId-" + std::to_string(slot) +
                   " as Hot Spare Success.\n");
}
Step autoRebuildStep(bool on) {
    return cli(on ? "-AdpAutoRbld -Enbl -a0" : "-AdpAutoRbld -Dsbl -a0",
               std::string("Adapter 0: AutoRebuild is ") + (on ? "Enabled" : "Disabled") + ".\n");
}

struct Drill {
    const char* name;
    const char* create;
    std::vector<Step> steps; // from the healthy logical drive to the row's rebuild under way
    uint32_t row;            // the row of array 0 that was lost
    uint32_t memberSlot;     // the drive that rebuilds it
    int lostSlot;            // the lost member's slot when another drive took the row; -1 none
    const char* lostAtEnd;   // the state of that slot's drive once the rebuild is done
};

void PrintTo(const Drill& d, std::ostream* os) { *os << d.name; }

class MemberDrill : public ::testing::TestWithParam<Drill> {};

TEST_P(MemberDrill, TheRowRebuildsOnTheVirtualClockUntilTheLdIsOptimal) {
    const Drill& k = GetParam();
    EmuHost h = clitest::copiedHost(std::string("member-") + k.name, k.create);
    for (const Step& s : k.steps)
        run(h, s);

    emu::Controller c = loadState(h).controllers[0];
    const emu::Drive& member = clitest::driveInSlot(c, k.memberSlot);
    ASSERT_LT(k.row, c.config.arrays[0].drives.size());
    EXPECT_EQ(member.deviceId, c.config.arrays[0].drives[k.row]);
    const emu::Operation* op = clitest::operationOn(c, "pd-rebuild", member.deviceId);
    ASSERT_NE(nullptr, op) << "no rebuild on slot " << k.memberSlot;
    const uint64_t duration = op->duration;
    EXPECT_EQ("Firmware state: Rebuild", listedState(h, k.memberSlot));
    EXPECT_EQ("State               : Degraded", ldState(h));
    run(h, missing({}));

    h.emu({"clock", "advance", std::to_string(duration)});
    EXPECT_EQ("State               : Optimal", ldState(h));
    EXPECT_EQ("Firmware state: Online, Spun Up", listedState(h, k.memberSlot));
    run(h, missing({}));
    if (k.lostSlot >= 0) {
        EXPECT_EQ(std::string("Firmware state: ") + k.lostAtEnd, listedState(h, static_cast<uint32_t>(k.lostSlot)));
    }
    c = loadState(h).controllers[0];
    EXPECT_EQ("optimal", c.config.logicalDrives[0].state);
    EXPECT_TRUE(c.operations.empty());
    EXPECT_TRUE(c.config.arrays[0].vacated.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Drills, MemberDrill,
    ::testing::Values(
        // The first drill of the issue: a pulled member replaced through the missing list.
        Drill{"PulledMemberReplacedByAFreeDrive",
              kMirror,
              {emuLine("drive pull 32:1"), missing({1}), replaceStep(5, 1), state(5, "Offline"), missing({}),
               rebuildStep(5)},
              1,
              5,
              -1,
              ""},
        // The controller lets SAS and SATA hard disks share a logical drive.
        Drill{"PulledMemberReplacedByASataDisk",
              kMirror,
              {emuLine("drive pull 32:0"), missing({0}), replaceStep(7, 0), rebuildStep(7)},
              0,
              7,
              -1,
              ""},
        // The second: a failed member, no spare, taken offline, marked missing and replaced.
        Drill{"FailedMemberOfflineMarkedMissingAndReplaced",
              kMirror,
              {emuLine("drive fail 32:1"), state(1, "Failed"), missing({}), offlineStep(1), state(1, "Offline"),
               markStep(1), state(1, kUnconfiguredGood), missing({1}), replaceStep(6, 1), rebuildStep(6)},
              1,
              6,
              1,
              "Unconfigured(good), Spun Up"},
        // The controller offers to force a rebuild: the failed member rebuilds in place.
        Drill{"FailedMemberRebuiltInPlace",
              kMirror,
              {emuLine("drive fail 32:1"), state(1, "Failed"), rebuildStep(1)},
              1,
              1,
              -1,
              ""},
        // Marked missing straight from failed, the drive is unconfigured bad until made good again.
        Drill{"FailedMemberMarkedMissingMadeGoodAndPutBack",
              kMirror,
              {emuLine("drive fail 32:0"), markStep(0), state(0, "Unconfigured(bad)"), missing({0}),
               cli("-PDMakeGood -PhysDrv[32:0] -a0",
                   "Adapter: 0: EnclId-32 SlotId-0 state changed to Unconfigured-Good.\n"),
               replaceStep(0, 0), rebuildStep(0)},
              0,
              0,
              -1,
              ""},
        // The third: a spare added late takes the failed member's row; the failed drive stays
        // failed until the spare holds its data.
        Drill{"LateSpareTakesOverAFailedMember",
              kMirror,
              {emuLine("drive fail 32:1"), spareStep("", 5), state(1, "Failed")},
              1,
              5,
              1,
              "Unconfigured(bad)"},
        Drill{"LateDedicatedSpareTakesOverAPulledMember",
              kMirror,
              {emuLine("drive pull 32:1"), missing({1}), spareStep("-Dedicated -Array0 ", 6)},
              1,
              6,
              -1,
              ""},
        // A spare made while automatic rebuild is off waits until it is on again.
        Drill{"LateSpareWaitsForAutomaticRebuild",
              kMirror,
              {autoRebuildStep(false), emuLine("drive fail 32:1"), spareStep("", 5), state(5, "Hotspare, Spun Up"),
               state(1, "Failed"), autoRebuildStep(true)},
              1,
              5,
              1,
              "Unconfigured(bad)"},
        // The fourth: a new drive in the failed drive's slot rebuilds on its own.
        Drill{"NewDriveInTheFailedDrivesSlot",
              kMirror,
              {emuLine("drive fail 32:1"), emuLine("drive pull 32:1"), missing({1}), emuLine("drive insert 32:1")},
              1,
              1,
              -1,
              ""},
        // Without automatic rebuild the new drive waits to be put in the row by hand.
        Drill{"NewDriveWithoutAutomaticRebuild",
              kMirror,
              {autoRebuildStep(false), emuLine("drive pull 32:1"), emuLine("drive insert 32:1"),
               state(1, kUnconfiguredGood), missing({1}), replaceStep(1, 1), rebuildStep(1)},
              1,
              1,
              -1,
              ""},
        // A drive pushed into another slot takes no row on its own.
        Drill{"NewDriveInAnotherSlotReplacedByHand",
              kMirror,
              {emuLine("drive pull 32:1"), emuLine("drive insert 32:10"), state(10, kUnconfiguredGood), missing({1}),
               replaceStep(10, 1), rebuildStep(10)},
              1,
              10,
              -1,
              ""},
        Drill{"Raid5PulledMemberReplaced",
              kRaid5,
              {emuLine("drive pull 32:2"), missing({2}), replaceStep(7, 2), state(7, "Offline"), rebuildStep(7)},
              2,
              7,
              -1,
              ""},
        Drill{"Raid5FailedMemberReplacedByANewDriveInItsSlot",
              kRaid5,
              {emuLine("drive fail 32:0"), state(0, "Failed"), emuLine("drive pull 32:0"), missing({0}),
               emuLine("drive insert 32:0 --like 32:1")},
              0,
              0,
              -1,
              ""}),
    [](const ::testing::TestParamInfo<Drill>& info) { return std::string(info.param.name); });

// A RAID 1 on slots 0 and 1 whose member in slot 1 was pulled: array 0, row 1 waits for a drive.
const HostCopies& mirrorMissingRow1() {
    static const HostCopies copies({"create --lds 1:2", "drive pull 32:1"});
    return copies;
}
// A RAID 5 on slots 0-2 whose member in slot 2 was pulled.
const HostCopies& raid5MissingRow2() {
    static const HostCopies copies({"create --lds 5:3", "drive pull 32:2"});
    return copies;
}
// A RAID 1 on slots 0 and 1 whose member in slot 1 failed, with no spare.
const HostCopies& mirrorFailedMember() {
    static const HostCopies copies({"create --lds 1:2", "drive fail 32:1"});
    return copies;
}

// The state path of the drive in SLOT: the drive list closes up where a drive was pulled.
std::string drivePath(const EmuHost& h, uint32_t slot, const std::string& field) {
    const emu::Controller c = loadState(h).controllers[0];
    for (size_t i = 0; i < c.drives.size(); ++i)
        if (c.drives[i].slot == slot)
            return "controllers.0.drives." + std::to_string(i) + "." + field;
    ADD_FAILURE() << "no drive in slot " << slot;
    return "";
}

// The drive operations of the controller information (byte 0x5EC) as a host made by norvemu
// offers them, with the bits SET added and CLEAR taken away.
const uint32_t kForceOnlineBit = 0x01;
const uint32_t kForceOfflineBit = 0x02;
const uint32_t kForceRebuildBit = 0x04;
const uint32_t kDenyGoodBadBit = 0x10;
const uint32_t kDenyMissingReplaceBit = 0x20;
StatePairs pdOps(uint32_t set, uint32_t clear) {
    const uint32_t offered = emu::ControllerCapabilities().pdOps;
    return {{"controllers.0.capabilities.pdOps", std::to_string((offered | set) & ~clear)}};
}

// A change of the drive in a slot (field and JSON value) made before the refused line runs.
struct DriveSet {
    uint32_t slot;
    const char* field;
    const char* value;
};

struct Refusal {
    const char* name;
    const HostCopies& (*base)();
    std::vector<DriveSet> drives;
    StatePairs sets;
    const char* line;
    std::string message;
    int exitCode;
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class MemberRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(MemberRefusal, NothingChanges) {
    const Refusal& k = GetParam();
    std::unique_ptr<EmuHost> h = k.base().copy(std::string("member-refuse-") + k.name);
    StatePairs sets = k.sets;
    for (const DriveSet& d : k.drives)
        sets.push_back({drivePath(*h, d.slot, d.field), d.value});
    if (!sets.empty())
        clitest::changeState(*h, sets);
    const std::string before = clitest::controllersState(*h);
    const clitest::Result r = h->cli(words(k.line));
    EXPECT_EQ(k.exitCode, r.exitCode) << r.out;
    EXPECT_EQ(k.message, shown(r));
    EXPECT_EQ(before, clitest::controllersState(*h));
}

const std::string kNotReplaced1 = "Adapter: 0: Failed to replace Missing PD at Array 0, Row 1.\n";
const std::string kNotChanged1 = "Adapter: 0: Failed to change PD state at EnclId-32 SlotId-1.\n";

INSTANTIATE_TEST_SUITE_P(
    Table, MemberRefusal,
    ::testing::Values(
        // A SAS hard disk of some 490 GB has no room for a row of a 1 TB mirror.
        Refusal{"TooSmall",
                mirrorMissingRow1,
                {{5, "rawBlocks", "964689920"}},
                {},
                "-PdReplaceMissing -PhysDrv[32:5] -Array0 -Row1 -a0",
                kNotReplaced1,
                13},
        // An SSD may not share a logical drive with hard disks.
        Refusal{"SolidStateIntoHardDisks",
                mirrorMissingRow1,
                {},
                {},
                "-PdReplaceMissing -PhysDrv[32:3] -Array0 -Row1 -a0",
                kNotReplaced1,
                38},
        Refusal{"HotSpare",
                mirrorMissingRow1,
                {{5, "state", "\"hot-spare\""}},
                {{"controllers.0.config.spares", R"([{"deviceId":13}])"},
                 {"controllers.0.properties.autoRebuildDisabled", "1"}},
                "-PdReplaceMissing -PhysDrv[32:5] -Array0 -Row1 -a0",
                kNotReplaced1,
                50},
        Refusal{"Jbod",
                mirrorMissingRow1,
                {{6, "state", "\"jbod\""}},
                {},
                "-PdReplaceMissing -PhysDrv[32:6] -Array0 -Row1 -a0",
                kNotReplaced1,
                50},
        Refusal{"UnconfiguredBad",
                mirrorMissingRow1,
                {{6, "state", "\"unconfigured-bad\""}},
                {},
                "-PdReplaceMissing -PhysDrv[32:6] -Array0 -Row1 -a0",
                kNotReplaced1,
                50},
        Refusal{"Foreign",
                mirrorMissingRow1,
                {{6, "foreign", "true"}},
                {},
                "-PdReplaceMissing -PhysDrv[32:6] -Array0 -Row1 -a0",
                kNotReplaced1,
                50},
        Refusal{"TheArraysOwnMember",
                mirrorMissingRow1,
                {},
                {},
                "-PdReplaceMissing -PhysDrv[32:0] -Array0 -Row1 -a0",
                kNotReplaced1,
                50},
        Refusal{"ControllerDeniesMissingReplace",
                mirrorMissingRow1,
                {},
                pdOps(kDenyMissingReplaceBit, 0),
                "-PdReplaceMissing -PhysDrv[32:5] -Array0 -Row1 -a0",
                kNotReplaced1,
                1},
        Refusal{"Raid5RowNotMissing",
                raid5MissingRow2,
                {},
                {},
                "-PdReplaceMissing -PhysDrv[32:7] -Array0 -Row1 -a0",
                "Adapter: 0: Physical drive in array 0 at row 1 is not missing.\n",
                1},
        Refusal{"Raid5EmptySlot",
                raid5MissingRow2,
                {},
                {},
                "-PdReplaceMissing -PhysDrv[32:2] -Array0 -Row2 -a0",
                "Adapter 0: Device at Enclosure - 32, Slot - 2 is not found.\n",
                1},
        // A failed member is unconfigured only once it leaves its row.
        Refusal{"FailedMemberMadeGood", mirrorFailedMember, {}, {}, "-PDMakeGood -PhysDrv[32:1] -a0", kNotChanged1, 50},
        Refusal{"FailedMemberRebuiltWithoutForceRebuild",
                mirrorFailedMember,
                {},
                pdOps(0, kForceRebuildBit),
                "-PDRbld -Start -PhysDrv[32:1] -a0",
                "Cannot Rebuild Physical Drive at Enclosure - 32, Slot - 1.\n",
                50},
        Refusal{"FailedMemberOnlineWithoutForceOnline",
                mirrorFailedMember,
                {},
                pdOps(0, kForceOnlineBit),
                "-PDOnline -PhysDrv[32:1] -a0",
                kNotChanged1,
                50},
        Refusal{"FailedMemberOfflineWithoutForceOffline",
                mirrorFailedMember,
                {},
                pdOps(0, kForceOfflineBit),
                "-PDOffline -PhysDrv[32:1] -a0",
                kNotChanged1,
                50},
        Refusal{"UnconfiguredBadMadeGoodWhereDenied",
                mirrorFailedMember,
                {{6, "state", "\"unconfigured-bad\""}},
                pdOps(kDenyGoodBadBit, 0),
                "-PDMakeGood -PhysDrv[32:6] -a0",
                "Adapter: 0: Failed to change PD state at EnclId-32 SlotId-6.\n",
                50}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// The adapter report's drive operations are the ones the firmware then accepts or refuses.
struct Offer {
    const char* name;
    uint32_t withheld; // the operation bits the controller does not offer
    const char* label; // as the report pads it
    const char* value;
    const char* line;    // on the failed member in slot 1
    std::string message; // what the line prints
    int exitCode;
    const char* stateAfter; // of the drive in slot 1
};

void PrintTo(const Offer& o, std::ostream* os) { *os << o.name; }

class ControllerOffer : public ::testing::TestWithParam<Offer> {};

TEST_P(ControllerOffer, TheReportSaysWhatTheFirmwareAccepts) {
    const Offer& k = GetParam();
    std::unique_ptr<EmuHost> h = mirrorFailedMember().copy(std::string("member-offer-") + k.name);
    clitest::changeState(*h, pdOps(0, k.withheld));
    const clitest::Result report = h->cli(words("-AdpAllInfo -a0"));
    EXPECT_EQ(0, report.exitCode);
    EXPECT_NE(std::string::npos, report.out.find(std::string("\n") + k.label + k.value + "\n")) << report.out;
    const clitest::Result r = h->cli(words(k.line));
    EXPECT_EQ(k.exitCode, r.exitCode) << r.out;
    EXPECT_EQ(k.message, shown(r));
    EXPECT_EQ(std::string("Firmware state: ") + k.stateAfter, listedState(*h, 1));
}

const char kForceRebuild[] = "Force Rebuild                           : ";
const char kForceOffline[] = "Force Offline                           : ";
const char kForceOnline[] = "Force Online                            : ";

INSTANTIATE_TEST_SUITE_P(
    Table, ControllerOffer,
    ::testing::Values(Offer{"ForceRebuild", 0, kForceRebuild, "Yes", "-PDRbld -Start -PhysDrv[32:1] -a0",
                            "Started rebuild progress on device(Encl-32 Slot-1)\n", 0, "Rebuild"},
                      Offer{"NoForceRebuild", kForceRebuildBit, kForceRebuild, "No",
                            "-PDRbld -Start -PhysDrv[32:1] -a0",
                            "Cannot Rebuild Physical Drive at Enclosure - 32, Slot - 1.\n", 50, "Failed"},
                      Offer{"ForceOffline", 0, kForceOffline, "Yes", "-PDOffline -PhysDrv[32:1] -a0",
                            "Adapter: 0: EnclId-32 SlotId-1 state changed to OffLine.\n", 0, "Offline"},
                      Offer{"NoForceOffline", kForceOfflineBit, kForceOffline, "No", "-PDOffline -PhysDrv[32:1] -a0",
                            kNotChanged1, 50, "Failed"},
                      Offer{"ForceOnline", 0, kForceOnline, "Yes", "-PDOnline -PhysDrv[32:1] -a0",
                            "EnclId-32 SlotId-1 state changed to OnLine.\n", 0, "Online, Spun Up"},
                      Offer{"NoForceOnline", kForceOnlineBit, kForceOnline, "No", "-PDOnline -PhysDrv[32:1] -a0",
                            kNotChanged1, 50, "Failed"}),
    [](const ::testing::TestParamInfo<Offer>& info) { return std::string(info.param.name); });

// A new drive never takes a device id that a row of an array still names: a state written before
// pulled members' rows were emptied keeps the pulled drive's id in its row.
TEST(MemberReplacement, ANewDriveTakesNoDeviceIdARowNames) {
    EmuHost h("member-staleid");
    uint32_t staleId = 0;
    clitest::makeHostState(h, "create --lds 1:2", [&](emu::Host& host) {
        emu::Controller& c = host.controllers[0];
        staleId = c.config.arrays[0].drives[1];
        for (size_t i = 0; i < c.drives.size(); ++i)
            if (c.drives[i].deviceId == staleId) {
                c.drives.erase(c.drives.begin() + static_cast<long>(i));
                break;
            }
        c.config.logicalDrives[0].state = "degraded";
    });
    h.emu(words("drive insert 32:10"));
    const emu::Controller c = loadState(h).controllers[0];
    const emu::Drive& fresh = clitest::driveInSlot(c, 10);
    EXPECT_NE(staleId, fresh.deviceId);
    for (const emu::ConfigArray& a : c.config.arrays)
        for (uint32_t id : a.drives)
            EXPECT_NE(id, fresh.deviceId);
    EXPECT_EQ("unconfigured-good", fresh.state);
    EXPECT_EQ("Firmware state: " + kUnconfiguredGood, listedState(h, 10));
    run(h, missing({1}));
    EXPECT_EQ("State               : Degraded", ldState(h));
    run(h, replaceStep(10, 1));
    run(h, missing({}));
}

} // namespace
