// The drills an administrator rehearses first: a member of a RAID 5 is lost (set offline, marked
// missing, failed or pulled) and the controller's hot spare takes its place and rebuilds on the
// virtual clock, as the drive list, the logical drive and the rebuild progress show; a new drive in
// the lost member's slot then takes the data back. Without a usable spare, or with automatic
// rebuild disabled, nothing starts.
#include "support/CliRun.h"
#include "support/DrillReports.h"
#include "support/EmuState.h"
#include "support/HostTemplate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::exitLine;
using clitest::kBlankedLine;
using clitest::ldState;
using clitest::listedState;
using clitest::loadState;
using clitest::operationOn;
using clitest::StatePairs;
using clitest::words;

// A RAID 5 on slots 0-2 (device ids 8-10: SAS, SAS and SATA hard disks, hard-disk mixing of the
// interfaces allowed); slot 3 is a SAS SSD, slots 5 and 6 SAS hard disks like the members.
const char kCreate[] = "--lds 5:3";
const uint32_t kLostSlot = 1;

StatePairs spares(const std::string& json, const std::vector<int>& slots) {
    StatePairs sets = {{"controllers.0.config.spares", json}};
    for (int slot : slots)
        sets.push_back({"controllers.0.drives." + std::to_string(slot) + ".state", "hot-spare"});
    return sets;
}
StatePairs withPairs(StatePairs sets, const StatePairs& more) {
    sets.insert(sets.end(), more.begin(), more.end());
    return sets;
}

const StatePairs kGlobalAt5 = spares(R"([{"deviceId":13}])", {5});
// The global spare comes first in the list; the array's own dedicated spare is still taken first.
const StatePairs kGlobalAt6DedicatedAt5 = spares(R"([{"deviceId":14},{"deviceId":13,"dedicated":true,"arrays":[0]}])",
                                                 {5, 6});
// A solid-state spare may not serve an array of hard disks.
const StatePairs kSsdGlobalAt3 = spares(R"([{"deviceId":11}])", {3});
const StatePairs kMemberOffline = {{"controllers.0.drives.1.state", "offline"},
                                   {"controllers.0.config.logicalDrives.0.state", "degraded"}};

const emu::Drive* driveIn(const emu::Controller& c, uint32_t slot) {
    for (const emu::Drive& d : c.drives)
        if (d.enclosureId == 32 && d.slot == slot)
            return &d;
    return nullptr;
}

const emu::Drive& driveWithId(const emu::Controller& c, uint32_t deviceId) {
    static const emu::Drive none;
    for (const emu::Drive& d : c.drives)
        if (d.deviceId == deviceId)
            return d;
    ADD_FAILURE() << "no drive " << deviceId;
    return none;
}

bool isSpare(const emu::Controller& c, uint32_t deviceId) {
    for (const emu::Spare& s : c.config.spares)
        if (s.deviceId == deviceId)
            return true;
    return false;
}

int percentAfter(const emu::Operation& op, uint64_t seconds) {
    uint64_t progress = seconds >= op.duration ? 0xFFFF : seconds * 0xFFFF / op.duration;
    return static_cast<int>(100 * progress / 0xFFFF);
}

// A step of a drill: a NorvCli line, or a norvemu one after "emu ".
void step(const EmuHost& h, const std::string& line) {
    const bool emu = line.compare(0, 4, "emu ") == 0;
    clitest::Result r = emu ? h.emu(words(line.substr(4))) : h.cli(words(line));
    ASSERT_EQ(0, r.exitCode) << line << "\n" << r.out;
}

std::string rebuildShown(const EmuHost& h, uint32_t slot) {
    return h.cli(words("-PDRbld -ShowProg -PhysDrv[32:" + std::to_string(slot) + "] -a0")).out;
}

std::string rebuildProgress(uint32_t slot, int percent, int minutes) {
    return kBlankedLine + "Rebuild Progress on Device at Enclosure 32, Slot " + std::to_string(slot) + " Completed " +
           std::to_string(percent) + "% in " + std::to_string(minutes) + " Minutes.\n" + exitLine(0);
}

// The event descriptions -AdpEventLog -GetEvents writes into a file, one line each.
std::string eventsWritten(const EmuHost& h) {
    const clitest::Result r = h.cli(words("-AdpEventLog -GetEvents -f ev.txt -a0"));
    EXPECT_EQ(0, r.exitCode) << r.out;
    return clitest::readFile(h.dir() + "/ev.txt");
}

// The rebuild event of a drive in the emulated firmware's wording.
std::string rebuildEvent(const std::string& phase, uint32_t deviceId, uint32_t slot) {
    char name[48];
    snprintf(name, sizeof name, "PD %02x(e0x20/s%u)", deviceId, slot);
    return "Event Description: Rebuild " + phase + " on: " + name + "\n";
}

struct DrillCase {
    const char* name;
    StatePairs sets;
    std::vector<std::string> steps; // what loses the member in slot 1
    int spareSlot;                  // the spare that takes over; -1: nothing starts
    const char* lostState;          // the lost member's state afterwards; "": pulled out
};

void PrintTo(const DrillCase& c, std::ostream* os) { *os << c.name; }

class SpareDrill : public ::testing::TestWithParam<DrillCase> {};

TEST_P(SpareDrill, TheSpareRebuildsTheLostRowUntilTheLdIsOptimal) {
    const DrillCase& k = GetParam();
    EmuHost h = clitest::copiedHost(std::string("spare-") + k.name, kCreate, k.sets);
    const emu::Controller before = loadState(h).controllers[0];
    const uint32_t lostId = driveIn(before, kLostSlot)->deviceId;
    for (const std::string& s : k.steps)
        step(h, s);

    emu::Controller c = loadState(h).controllers[0];
    const emu::Drive* lost = driveIn(c, kLostSlot);
    if (*k.lostState)
        ASSERT_TRUE(lost && lost->state == k.lostState) << (lost ? lost->state : "no drive");
    else
        EXPECT_EQ(nullptr, lost);
    EXPECT_EQ("State               : Degraded", ldState(h));
    if (k.spareSlot < 0) {
        EXPECT_TRUE(c.operations.empty());
        EXPECT_EQ(lostId, c.config.arrays[0].drives[kLostSlot]);
        ASSERT_EQ(before.config.spares.size(), c.config.spares.size());
        for (const emu::Spare& s : before.config.spares)
            EXPECT_EQ("Firmware state: Hotspare, Spun Up", listedState(h, driveWithId(c, s.deviceId).slot));
        h.emu(words("clock advance 3600"));
        EXPECT_EQ("State               : Degraded", ldState(h));
        EXPECT_EQ(std::string::npos, eventsWritten(h).find("Event Description: Rebuild started"));
        return;
    }
    const emu::Drive* spare = driveIn(c, k.spareSlot);
    ASSERT_NE(nullptr, spare);
    EXPECT_EQ("rebuild", spare->state);
    EXPECT_FALSE(isSpare(c, spare->deviceId));
    EXPECT_EQ(spare->deviceId, c.config.arrays[0].drives[kLostSlot]);
    const emu::Operation* op = operationOn(c, "pd-rebuild", spare->deviceId);
    ASSERT_NE(nullptr, op);
    const emu::Operation rebuild = *op;
    EXPECT_EQ("Firmware state: Rebuild", listedState(h, k.spareSlot));
    EXPECT_EQ(rebuildProgress(k.spareSlot, 0, 0), rebuildShown(h, k.spareSlot));

    h.emu(words("clock advance 70"));
    EXPECT_EQ(rebuildProgress(k.spareSlot, percentAfter(rebuild, 70), 1), rebuildShown(h, k.spareSlot));
    EXPECT_EQ("State               : Degraded", ldState(h));

    h.emu({"clock", "advance", std::to_string(rebuild.duration)});
    EXPECT_EQ("State               : Optimal", ldState(h));
    EXPECT_EQ("Firmware state: Online, Spun Up", listedState(h, k.spareSlot));
    EXPECT_EQ(kBlankedLine + "Device(Encl-32 Slot-" + std::to_string(k.spareSlot) + ") is not in rebuild process\n" +
                  exitLine(0),
              rebuildShown(h, k.spareSlot));
    c = loadState(h).controllers[0];
    EXPECT_EQ("online", driveIn(c, k.spareSlot)->state);
    EXPECT_EQ("optimal", c.config.logicalDrives[0].state);
    EXPECT_TRUE(c.operations.empty());
    // What the controller did on its own is in its event log: the rebuild it started and ended.
    const emu::Drive* rebuilt = driveIn(c, k.spareSlot);
    ASSERT_NE(nullptr, rebuilt);
    const std::string events = eventsWritten(h);
    const size_t started = events.find(rebuildEvent("started", rebuilt->deviceId, rebuilt->slot));
    EXPECT_NE(std::string::npos, started) << events;
    EXPECT_NE(std::string::npos, events.find(rebuildEvent("complete", rebuilt->deviceId, rebuilt->slot), started))
        << events;
}

INSTANTIATE_TEST_SUITE_P(
    Drills, SpareDrill,
    ::testing::Values(
        DrillCase{"GlobalSpareOffline", kGlobalAt5, {"-PDOffline -PhysDrv[32:1] -a0"}, 5, "unconfigured-good"},
        DrillCase{
            "DedicatedSpareFirst", kGlobalAt6DedicatedAt5, {"-PDOffline -PhysDrv[32:1] -a0"}, 5, "unconfigured-good"},
        DrillCase{"MarkedMissing",
                  withPairs(kGlobalAt5, kMemberOffline),
                  {"-PdMarkMissing -PhysDrv[32:1] -a0"},
                  5,
                  "unconfigured-good"},
        // The failed drive stays failed while the spare rebuilds its row.
        DrillCase{"DriveFails", kGlobalAt5, {"emu drive fail 32:1"}, 5, "failed"},
        DrillCase{"DrivePulled", kGlobalAt6DedicatedAt5, {"emu drive pull 32:1"}, 5, ""},
        DrillCase{"AutoRebuildDisabled",
                  kGlobalAt5,
                  {"-AdpAutoRbld -Dsbl -a0", "-PDOffline -PhysDrv[32:1] -a0"},
                  -1,
                  "offline"},
        DrillCase{"NoSpareOfTheDrivesKind", kSsdGlobalAt3, {"-PDOffline -PhysDrv[32:1] -a0"}, -1, "offline"}),
    [](const ::testing::TestParamInfo<DrillCase>& info) { return std::string(info.param.name); });

struct CopyBackCase {
    const char* name;
    StatePairs sets;
    bool copiesBack;
    bool insertedWhileRebuilding; // the new drive goes in before the spare's rebuild ends
};

void PrintTo(const CopyBackCase& c, std::ostream* os) { *os << c.name; }

class CopyBackDrill : public ::testing::TestWithParam<CopyBackCase> {};

// The member in slot 1 is pulled and the global spare in slot 5 rebuilds its row; a new drive then
// goes into slot 1, after the rebuild or while it runs: the data copies back once the spare holds
// it.
TEST_P(CopyBackDrill, ANewDriveInTheLostSlotTakesTheDataBack) {
    const CopyBackCase& k = GetParam();
    EmuHost h = clitest::copiedHost(std::string("copyback-") + k.name, kCreate, withPairs(kGlobalAt5, k.sets));
    step(h, "emu drive pull 32:1");
    emu::Controller c = loadState(h).controllers[0];
    const uint32_t spareId = driveIn(c, 5)->deviceId;
    ASSERT_NE(nullptr, operationOn(c, "pd-rebuild", spareId));
    const emu::Operation rebuild = *operationOn(c, "pd-rebuild", spareId);
    if (k.insertedWhileRebuilding) {
        step(h, "emu drive insert 32:1");
        c = loadState(h).controllers[0];
        ASSERT_NE(nullptr, driveIn(c, kLostSlot));
        EXPECT_EQ("unconfigured-good", driveIn(c, kLostSlot)->state);
        EXPECT_EQ(nullptr, operationOn(c, "pd-copyback", spareId));
        EXPECT_EQ("Firmware state: Unconfigured(good), Spun Up", listedState(h, kLostSlot));
    }
    h.emu({"clock", "advance", std::to_string(rebuild.duration)});
    if (!k.insertedWhileRebuilding)
        step(h, "emu drive insert 32:1");

    // The firmware applies what ended when it is next asked.
    EXPECT_EQ("State               : Optimal", ldState(h));
    c = loadState(h).controllers[0];
    const emu::Drive* fresh = driveIn(c, kLostSlot);
    ASSERT_NE(nullptr, fresh);
    const uint32_t freshId = fresh->deviceId;
    EXPECT_EQ("online", driveIn(c, 5)->state);
    if (!k.copiesBack) {
        EXPECT_EQ("unconfigured-good", fresh->state);
        EXPECT_TRUE(c.operations.empty());
        EXPECT_EQ("Firmware state: Unconfigured(good), Spun Up", listedState(h, kLostSlot));
        return;
    }
    EXPECT_EQ("copyback", fresh->state);
    const emu::Operation* op = operationOn(c, "pd-copyback", spareId);
    ASSERT_NE(nullptr, op);
    EXPECT_EQ(freshId, op->partner);
    // A copyback that waited for the rebuild starts when the rebuild ended.
    if (k.insertedWhileRebuilding) {
        EXPECT_EQ(rebuild.startedAt + rebuild.duration, op->startedAt);
    }
    const emu::Operation copyBack = *op;
    EXPECT_EQ("Firmware state: Copyback", listedState(h, kLostSlot));

    const uint64_t past = loadState(h).clock.seconds - copyBack.startedAt;
    h.emu(words("clock advance 65"));
    EXPECT_EQ(kBlankedLine + "Copyback Progress on Device at Enclosure 32, Slot 5 Completed " +
                  std::to_string(percentAfter(copyBack, past + 65)) + "% in " + std::to_string((past + 65) / 60) +
                  " Minutes.\n" + exitLine(0),
              h.cli(words("-PDCpyBk -ShowProg -PhysDrv[32:5] -a0")).out);

    h.emu({"clock", "advance", std::to_string(copyBack.duration)});
    EXPECT_EQ("State               : Optimal", ldState(h));
    EXPECT_EQ("Firmware state: Online, Spun Up", listedState(h, kLostSlot));
    EXPECT_EQ("Firmware state: Hotspare, Spun Up", listedState(h, 5));
    c = loadState(h).controllers[0];
    EXPECT_EQ(freshId, c.config.arrays[0].drives[kLostSlot]);
    ASSERT_EQ(1u, c.config.spares.size());
    EXPECT_EQ(spareId, c.config.spares[0].deviceId);
    EXPECT_FALSE(c.config.spares[0].dedicated);
    EXPECT_TRUE(c.operations.empty());
    EXPECT_TRUE(c.spareTakeovers.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Drills, CopyBackDrill,
    ::testing::Values(CopyBackCase{"CopybackEnabled", {}, true, false},
                      CopyBackCase{"CopybackDisabled", {{"controllers.0.properties.flags0", "1"}}, false, false},
                      CopyBackCase{"InsertedWhileRebuilding", {}, true, true},
                      CopyBackCase{"InsertedWhileRebuildingCopybackDisabled",
                                   {{"controllers.0.properties.flags0", "1"}},
                                   false,
                                   true}),
    [](const ::testing::TestParamInfo<CopyBackCase>& info) { return std::string(info.param.name); });

// Whatever path moves a drive (a command, a failure, a pull or an insertion, an operation that the
// clock ends, or what the firmware does next on its own), each state it passes through is logged:
// a new drive that takes a row rebuilds or takes the data back logs its entry into Rebuild or
// Copyback as it logs its way out. Each drill runs on a host made only through norvemu and NorvCli,
// so that the log holds the drives' whole history.
struct HistoryCase {
    const char* name;
    std::vector<std::string> steps;
};

void PrintTo(const HistoryCase& c, std::ostream* os) { *os << c.name; }

class DrillHistory : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(DrillHistory, EveryStateOfEveryDriveIsLogged) {
    EmuHost h(std::string("history-") + GetParam().name);
    h.emu(words(std::string("create ") + kCreate));
    for (const std::string& s : GetParam().steps)
        step(h, s);
    // The firmware applies what ended when it is next asked.
    EXPECT_EQ("State               : Optimal", ldState(h));
    const emu::Controller c = loadState(h).controllers[0];
    EXPECT_TRUE(c.operations.empty());
    clitest::expectEveryDriveStateLogged(c);
}

INSTANTIATE_TEST_SUITE_P(
    Drills, DrillHistory,
    ::testing::Values(HistoryCase{"CopybackToANewDrive",
                                  {"-PDHSP -Set -PhysDrv[32:5] -a0", "emu drive pull 32:1", "emu clock advance 3600",
                                   "-PDList -a0", "emu drive insert 32:1", "emu clock advance 3600"}},
                      HistoryCase{"NewDriveWaitsForTheRebuild",
                                  {"-PDHSP -Set -PhysDrv[32:5] -a0", "emu drive pull 32:1", "emu drive insert 32:1",
                                   "emu clock advance 3600"}},
                      HistoryCase{"NewDriveRebuildsTheMissingRow",
                                  {"emu drive pull 32:1", "emu drive insert 32:1", "emu clock advance 3600"}},
                      HistoryCase{"FailedMemberReplacedBySpare",
                                  {"-PDHSP -Set -PhysDrv[32:5] -a0", "emu drive fail 32:1", "emu clock advance 3600"}},
                      HistoryCase{"MissingRowReplacedByHand",
                                  {"-PDOffline -PhysDrv[32:1] -a0", "-PdMarkMissing -PhysDrv[32:1] -a0",
                                   "-PdReplaceMissing -PhysDrv[32:5] -Array0 -row1 -a0",
                                   "-PDRbld -Start -PhysDrv[32:5] -a0", "emu clock advance 3600"}},
                      HistoryCase{"CopybackByHandToASpare",
                                  {"-PDHSP -Set -PhysDrv[32:5] -a0", "-PDCpyBk -Start -PhysDrv[32:1,32:5] -a0",
                                   "emu clock advance 3600"}}),
    [](const ::testing::TestParamInfo<HistoryCase>& info) { return std::string(info.param.name); });

// A hot spare busy as a copyback's destination serves nothing; once the copyback stops it is a
// spare again and takes a row lost meanwhile, as any spare made then would.
TEST(SpareDrill, ASpareFreedFromACopybackTakesARowStillLost) {
    EmuHost h("spare-after-copyback-stop");
    h.emu(words(std::string("create ") + kCreate));
    step(h, "-PDHSP -Set -PhysDrv[32:5] -a0");
    step(h, "-PDCpyBk -Start -PhysDrv[32:1,32:5] -a0");
    step(h, "emu drive pull 32:2");
    emu::Controller c = loadState(h).controllers[0];
    const uint32_t spareId = driveIn(c, 5)->deviceId;
    EXPECT_EQ("copyback", driveIn(c, 5)->state);
    EXPECT_EQ(nullptr, operationOn(c, "pd-rebuild", spareId));
    step(h, "-PDCpyBk -Stop -PhysDrv[32:1] -a0");
    c = loadState(h).controllers[0];
    EXPECT_EQ("rebuild", driveIn(c, 5)->state);
    EXPECT_NE(nullptr, operationOn(c, "pd-rebuild", spareId));
    EXPECT_EQ("Firmware state: Rebuild", listedState(h, 5));
    h.emu(words("clock advance 3600"));
    EXPECT_EQ("State               : Optimal", ldState(h));
    clitest::expectEveryDriveStateLogged(loadState(h).controllers[0]);
}

// A rebuild reads the row's data from what is left of its logical drive. The member in slot 1 is
// pulled and the global spare takes its row; 20 s later more members are pulled. Where that loss
// leaves no copy of the row's data (the logical drive is offline), the rebuild stops there: the
// spare leaves the row, free, the row waits for a drive in slot 1 again and the logical drive stays
// offline however long the clock runs. Where a copy is left, the rebuild goes on to its end.
struct SourceLostCase {
    const char* name;
    const char* create;
    std::vector<int> pulledLater;
    const char* ldAfter; // the logical drive's state once the clock ran on
};

void PrintTo(const SourceLostCase& c, std::ostream* os) { *os << c.name; }

class RebuildSourceLost : public ::testing::TestWithParam<SourceLostCase> {};

TEST_P(RebuildSourceLost, TheRebuildEndsWhereNoCopyIsLeft) {
    const SourceLostCase& k = GetParam();
    EmuHost h(std::string("source-lost-") + k.name);
    step(h, std::string("emu create ") + k.create + " --spares global");
    step(h, "emu drive pull 32:1");
    emu::Controller c = loadState(h).controllers[0];
    const uint32_t ref = c.config.logicalDrives.at(0).spans.at(0).array;
    ASSERT_EQ(ref, c.config.arrays.at(0).ref);
    const uint32_t spareId = c.config.arrays[0].drives.at(kLostSlot);
    const emu::Drive spare = driveWithId(c, spareId);
    ASSERT_NE(nullptr, operationOn(c, "pd-rebuild", spareId));
    const uint64_t duration = operationOn(c, "pd-rebuild", spareId)->duration;
    step(h, "emu clock advance 20");
    for (int slot : k.pulledLater)
        step(h, "emu drive pull 32:" + std::to_string(slot));
    const bool offline = std::string(k.ldAfter) == "Offline";
    if (offline) {
        EXPECT_EQ("State               : Offline", ldState(h));
    }
    h.emu({"clock", "advance", std::to_string(duration + 3600)});
    EXPECT_EQ(std::string("State               : ") + k.ldAfter, ldState(h));
    c = loadState(h).controllers[0];
    EXPECT_TRUE(c.operations.empty());
    const std::string events = eventsWritten(h);
    const size_t started = events.find(rebuildEvent("started", spareId, spare.slot));
    EXPECT_NE(std::string::npos, started) << events;
    const size_t ended = events.find(rebuildEvent(offline ? "aborted" : "complete", spareId, spare.slot), started);
    EXPECT_NE(std::string::npos, ended) << events;
    EXPECT_EQ(std::string::npos, events.find(rebuildEvent(offline ? "complete" : "aborted", spareId, spare.slot)))
        << events;
    clitest::expectEveryDriveStateLogged(c);
    if (!offline) {
        EXPECT_EQ(spareId, c.config.arrays[0].drives[kLostSlot]);
        EXPECT_EQ("Firmware state: Online, Spun Up", listedState(h, spare.slot));
        return;
    }
    EXPECT_EQ("Firmware state: Unconfigured(good), Spun Up", listedState(h, spare.slot));
    EXPECT_EQ(kBlankedLine + "Device(Encl-32 Slot-" + std::to_string(spare.slot) + ") is not in rebuild process\n" +
                  exitLine(0),
              rebuildShown(h, spare.slot));
    EXPECT_FALSE(isSpare(c, spareId));
    EXPECT_TRUE(c.spareTakeovers.empty());
    EXPECT_EQ(emu::kNoDrive, c.config.arrays[0].drives[kLostSlot]);
    // The row waits for a drive in slot 1, as it did before the spare took it; none takes an
    // offline logical drive's row.
    step(h, "emu drive insert 32:1");
    c = loadState(h).controllers[0];
    EXPECT_EQ(emu::kNoDrive, c.config.arrays[0].drives[kLostSlot]);
    EXPECT_EQ("Firmware state: Unconfigured(good), Spun Up", listedState(h, kLostSlot));
    EXPECT_EQ("State               : Offline", ldState(h));
}

INSTANTIATE_TEST_SUITE_P(
    Drills, RebuildSourceLost,
    ::testing::Values(SourceLostCase{"Raid1", "--lds 1:2", {0}, "Offline"},
                      SourceLostCase{"Raid5", "--lds 5:3", {0}, "Offline"},
                      SourceLostCase{"Raid6", "--lds 6:4", {0, 2}, "Offline"},
                      SourceLostCase{"Raid10", "--lds 10:2", {0}, "Offline"},
                      // The second parity rebuilds the row alone; the other span's mirror is whole.
                      SourceLostCase{"Raid6SecondParityLeft", "--lds 6:4", {0}, "Partially Degraded"},
                      SourceLostCase{"Raid10OtherSpan", "--lds 10:2", {2}, "Degraded"}),
    [](const ::testing::TestParamInfo<SourceLostCase>& info) { return std::string(info.param.name); });

// A reconstruction restripes, and a secure erase overwrites, every member's data: once the logical
// drive goes offline neither has whole data to work through, and it stops there (logged as
// aborted), leaving the configuration as it was however long the clock runs. While the logical
// drive still serves its data, a reconstruction goes on to its end. The members in slots 0 and 1
// are pulled 20 s in.
struct StrandedCase {
    const char* name;
    const char* create;
    const char* start; // a NorvCli line that starts the operation; null: create starts it
    std::vector<int> pulled;
    const char* ldAfter;    // the logical drive's state once the clock ran on; "": deleted
    const char* eventAfter; // the operation's last event
};

void PrintTo(const StrandedCase& c, std::ostream* os) { *os << c.name; }

class LdOperationStranded : public ::testing::TestWithParam<StrandedCase> {};

TEST_P(LdOperationStranded, StopsOnceTheLogicalDriveIsOffline) {
    const StrandedCase& k = GetParam();
    EmuHost h(std::string("ld-op-offline-") + k.name);
    step(h, std::string("emu create ") + k.create);
    if (k.start)
        step(h, k.start);
    const emu::Controller before = loadState(h).controllers[0];
    ASSERT_EQ(1u, before.operations.size());
    step(h, "emu clock advance 20");
    for (int slot : k.pulled)
        step(h, "emu drive pull 32:" + std::to_string(slot));
    step(h, "emu clock advance 3600");
    // The firmware settles what ended when it is next asked.
    const std::string events = eventsWritten(h);
    const emu::Controller c = loadState(h).controllers[0];
    EXPECT_TRUE(c.operations.empty());
    EXPECT_NE(std::string::npos, events.find(std::string("Event Description: ") + k.eventAfter + " on VD 00/0\n"))
        << events;
    if (*k.ldAfter == 0) {
        EXPECT_TRUE(c.config.logicalDrives.empty());
        return;
    }
    EXPECT_EQ(std::string("State               : ") + k.ldAfter, ldState(h));
    const bool aborted = std::string(k.eventAfter).find("aborted") != std::string::npos;
    if (aborted) {
        // Nothing it would have changed did change: the drive added stays free, the level as it was.
        EXPECT_EQ(before.config.logicalDrives.at(0).raidLevel, c.config.logicalDrives.at(0).raidLevel);
        EXPECT_EQ(before.config.arrays.at(0).drives.size(), c.config.arrays.at(0).drives.size());
        EXPECT_EQ(std::string::npos, events.find("complete on VD 00/0")) << events;
    }
    if (k.start) {
        EXPECT_EQ(aborted ? "Firmware state: Unconfigured(good), Spun Up" : "Firmware state: Online, Spun Up",
                  listedState(h, 5));
    }
}

const char kAddSlot5[] = "-LDRecon -Start -r5 -Add -PhysDrv[32:5] -L0 -a0";

INSTANTIATE_TEST_SUITE_P(
    Drills, LdOperationStranded,
    ::testing::Values(
        StrandedCase{"Reconstruction", "--lds 5:3", kAddSlot5, {0, 1}, "Offline", "Reconstruction aborted"},
        StrandedCase{"ReconstructionDegraded", "--lds 5:3", kAddSlot5, {0}, "Degraded", "Reconstruction complete"},
        StrandedCase{
            "SecureErase", "--lds 1:2 --ld-ops ld-erase:0:0", nullptr, {0, 1}, "Offline", "Secure Erase aborted"},
        StrandedCase{"SecureEraseDeletingTheDrive",
                     "--lds 1:2 --ld-ops ld-erase-deletevd:0:0",
                     nullptr,
                     {0, 1},
                     "Offline",
                     "Secure Erase aborted"},
        StrandedCase{"SecureEraseDegraded",
                     "--lds 1:2 --ld-ops ld-erase-deletevd:0:0",
                     nullptr,
                     {0},
                     "",
                     "Secure Erase complete"}),
    [](const ::testing::TestParamInfo<StrandedCase>& info) { return std::string(info.param.name); });

// A created host's spares are what a controller's could be: each is a free drive of a kind and
// size that may replace a member of what it serves, so that the first member of logical drive 0,
// pulled (by create itself, or after), is rebuilt by a spare that create made; the history reads
// as the controller lived it. Logical drive 0 is a RAID 5 of hard disks beside solid-state drives
// that are free and come first in drive order.
struct CreatedSpareCase {
    const char* name;
    const char* create;
    bool pulledAtCreation;
};

void PrintTo(const CreatedSpareCase& c, std::ostream* os) { *os << c.name; }

class CreatedSpares : public ::testing::TestWithParam<CreatedSpareCase> {};

TEST_P(CreatedSpares, ServeTheLogicalDrivesTheyAreMadeFor) {
    const CreatedSpareCase& k = GetParam();
    EmuHost h(std::string("created-spares-") + k.name);
    ASSERT_EQ(0, h.emu(words(std::string("create ") + k.create)).exitCode);
    const emu::Controller made = loadState(h).controllers[0];
    const uint32_t ref = made.config.logicalDrives.at(0).spans.at(0).array;
    auto firstRow = [&](const emu::Controller& c) {
        for (const emu::ConfigArray& a : c.config.arrays)
            if (a.ref == ref)
                return a.drives.at(0);
        ADD_FAILURE() << "no array " << ref;
        return 0u;
    };
    if (!k.pulledAtCreation)
        step(h, "emu drive pull 32:" + std::to_string(driveWithId(made, firstRow(made)).slot));
    const emu::Controller c = loadState(h).controllers[0];
    const uint32_t taker = firstRow(c);
    EXPECT_EQ("rebuild", driveWithId(c, taker).state);
    ASSERT_NE(nullptr, operationOn(c, "pd-rebuild", taker));
    // The drive that rebuilds is one of the spares create made.
    if (!k.pulledAtCreation) {
        EXPECT_TRUE(isSpare(made, taker));
    }
    h.emu(words("clock advance 3600"));
    EXPECT_EQ("State               : Optimal", ldState(h));
    clitest::expectEveryDriveStateLogged(loadState(h).controllers[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Creates, CreatedSpares,
    ::testing::Values(CreatedSpareCase{"Global", "--lds 5:3 --spares global", false},
                      CreatedSpareCase{"Dedicated", "--drives 13 --lds 5:3,1:2 --spares dedicated=0", false},
                      CreatedSpareCase{"GlobalAndOthers", "--drives 14 --lds 5:3,1:2,0:1 --spares dedicated=1,global",
                                       false},
                      CreatedSpareCase{"PulledAtCreation", "--lds 5:3 --spares global --pull 0", true}),
    [](const ::testing::TestParamInfo<CreatedSpareCase>& info) { return std::string(info.param.name); });

// A created host starts as its firmware carries it on: a member created lost beside a spare that
// may serve its array is rebuilt by the spare, and a drive created rebuilding or copying back runs
// that operation, on the clock, to its end. The RAID 1 is slots 0 and 1; the global spare create
// makes is the first free hard disk, slot 2.
struct CarriedOnCase {
    const char* name;
    const char* create;
    const char* kind; // the operation that runs
    uint32_t busySlot;
    const char* busyState; // the busy drive's listed state while it runs
    const char* ldWhile;   // the logical drive's state meanwhile
    int leftSlot;          // the drive whose row the busy drive takes; -1: none
    const char* leftState; // its listed state once the operation ended
};

void PrintTo(const CarriedOnCase& c, std::ostream* os) { *os << c.name; }

class CreatedHost : public ::testing::TestWithParam<CarriedOnCase> {};

TEST_P(CreatedHost, StartsAsTheFirmwareCarriesItOn) {
    const CarriedOnCase& k = GetParam();
    EmuHost h(std::string("carried-on-") + k.name);
    step(h, std::string("emu create ") + k.create);
    emu::Controller c = loadState(h).controllers[0];
    const emu::Drive* busy = driveIn(c, k.busySlot);
    ASSERT_NE(nullptr, busy);
    const uint32_t busyId = busy->deviceId;
    const emu::Operation* op = nullptr;
    for (const emu::Operation& o : c.operations)
        if (o.kind == k.kind && (o.target == busyId || o.partner == busyId))
            op = &o;
    ASSERT_NE(nullptr, op) << k.kind;
    ASSERT_EQ(1u, c.operations.size());
    const uint64_t duration = op->duration;
    EXPECT_EQ(std::string("Firmware state: ") + k.busyState, listedState(h, k.busySlot));
    EXPECT_EQ(std::string("State               : ") + k.ldWhile, ldState(h));
    EXPECT_TRUE(c.config.spares.empty());
    clitest::expectEveryDriveStateLogged(c);

    h.emu({"clock", "advance", std::to_string(duration)});
    EXPECT_EQ("State               : Optimal", ldState(h));
    EXPECT_EQ("Firmware state: Online, Spun Up", listedState(h, k.busySlot));
    if (k.leftSlot >= 0) {
        EXPECT_EQ(std::string("Firmware state: ") + k.leftState, listedState(h, k.leftSlot));
    }
    c = loadState(h).controllers[0];
    EXPECT_TRUE(c.operations.empty());
    EXPECT_NE(c.config.arrays[0].drives.end(),
              std::find(c.config.arrays[0].drives.begin(), c.config.arrays[0].drives.end(), busyId));
    clitest::expectEveryDriveStateLogged(c);
}

INSTANTIATE_TEST_SUITE_P(
    Creates, CreatedHost,
    ::testing::Values(CarriedOnCase{"OfflineBesideASpare", "--lds 1:2 --spares global --drive-states 1=offline",
                                    "pd-rebuild", 2, "Rebuild", "Degraded", 1, "Unconfigured(good), Spun Up"},
                      CarriedOnCase{"FailedBesideASpare", "--lds 1:2 --spares global --drive-states 1=failed",
                                    "pd-rebuild", 2, "Rebuild", "Degraded", 1, "Unconfigured(bad)"},
                      CarriedOnCase{"Rebuilding", "--lds 1:2 --drive-states 1=rebuild", "pd-rebuild", 1, "Rebuild",
                                    "Degraded", -1, ""},
                      CarriedOnCase{"CopyingBack", "--lds 1:2 --drive-states 5=copyback", "pd-copyback", 5, "Copyback",
                                    "Optimal", 0, "Unconfigured(good), Spun Up"}),
    [](const ::testing::TestParamInfo<CarriedOnCase>& info) { return std::string(info.param.name); });

// Where no free drive may replace a member of what a spare would serve, create refuses, naming
// why, and writes no host.
TEST(CreatedSpares, WithoutADriveThatCanServeCreateIsRefused) {
    const struct {
        const char* create;
        const char* why;
    } rows[] = {
        {"create --drives 5 --lds 5:3 --spares global",
         "norvemu: no free drive can serve as a global spare: none of a kind and size that may replace a member of "
         "a redundant logical drive\n"},
        {"create --drives 8 --lds 1:2,10:2 --spares dedicated=0",
         "norvemu: no free drive can serve logical drive 0 as its spare: none of a kind and size that may replace "
         "one of its members\n"},
    };
    for (const auto& row : rows) {
        EmuHost h("created-spares-refused");
        const clitest::Result r = h.emu(words(row.create));
        EXPECT_EQ(2, r.exitCode) << row.create;
        EXPECT_EQ(0u, r.err.find(row.why)) << r.err;
        EXPECT_FALSE(clitest::fileExists(h.stateFile())) << row.create;
    }
}

} // namespace
