// The drive reports end to end: -PDList, -PDInfo and the two count commands against emulated
// hosts, with every expected line taken from the emulated state.
#include "PdReportsSupport.h"

#include "emulator/ConfigBuilder.h"
#include "support/EmuState.h"
#include "support/HostTemplate.h"
#include "support/RowName.h"
#include "support/ShownText.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace pdreports;

// Every drive kind of the emulated rotation (SAS and SATA, hard disk and solid state), every
// firmware state, the shielded ones included, and drives spun down and in transition. A member's
// state is held only by a member of a logical drive and a spare's only by a spare, so the drives
// are laid out by role: the members of the logical drives first, then the spares, then the drives
// outside the configuration (a copyback's destination among them, taking an online member's data). The controller lets any drives share a logical drive, so its members
// are the first drives whatever their kinds.
const size_t kStates = sizeof kStateNames / sizeof kStateNames[0];
struct StateLayout {
    std::string create;
    std::vector<size_t> driveOf; // the drive given each of kStateNames
    size_t used = 0;             // the drives the layout places, from drive 0
};
// A rebuild runs only where its logical drive still has the data: the rebuilding drive is in a
// RAID 1 of its own with the drive after it, which stays online. EXTRA drives follow the layout.
StateLayout stateLayout(size_t extra) {
    const emu::DriveEntry roles[] = {emu::DriveEntry::Array, emu::DriveEntry::Spare, emu::DriveEntry::None};
    StateLayout layout;
    layout.driveOf.resize(kStates);
    std::string states;
    size_t next = 0, members = 0, spares = 0;
    auto place = [&](size_t i) {
        layout.driveOf[i] = next;
        states += (next ? "," : "") + std::to_string(next) + "=" + kStateNames[i].state;
        ++next;
    };
    for (emu::DriveEntry role : roles) {
        for (size_t i = 0; i < kStates; ++i) {
            const bool rebuild = std::strcmp(kStateNames[i].state, "rebuild") == 0;
            if (emu::driveStateEntry(kStateNames[i].state) == role && !rebuild) {
                members += role == emu::DriveEntry::Array;
                spares += role == emu::DriveEntry::Spare;
                place(i);
            }
        }
        if (role != emu::DriveEntry::Array)
            continue;
        for (size_t i = 0; i < kStates; ++i)
            if (std::strcmp(kStateNames[i].state, "rebuild") == 0)
                place(i);
        ++next;
    }
    std::string spareList;
    for (size_t i = 0; i < spares; ++i)
        spareList += (i ? "," : "") + std::string("global");
    layout.used = next;
    layout.create = "create --mixed-drives --drives " + std::to_string(next + extra) +
                    " --lds 0:" + std::to_string(members) + ",1:2 --spares " + spareList + " --drive-states " + states;
    return layout;
}

TEST(PdList, ReportsEveryDriveOfTheControllerFromItsState) {
    EmuHost h("pdlist-states");
    const StateLayout layout = stateLayout(2);
    emuOk(h, layout.create);
    const std::string spunDown = std::to_string(layout.used), transition = std::to_string(layout.used + 1);
    emuOk(h, "set controllers.0.drives." + transition + ".powerState 255");
    emuOk(h, "set controllers.0.drives." + spunDown + ".powerState 3");
    emuOk(h, "set controllers.0.drives.6.mediaErrors 7");
    emuOk(h, "set controllers.0.drives.7.predictiveFailures 2");
    // A foreign configuration is carried only by a drive outside this controller's own.
    emuOk(h, "set controllers.0.drives." + std::to_string(layout.driveOf[0]) + ".foreign true");
    // Diagnostics passed: one-digit fields, and the last second of a year.
    emuOk(h, "set controllers.0.drives.3.diagnosedAt 1772856309");
    emuOk(h, "set controllers.0.drives.8.diagnosedAt 1767225598");
    emu::Host state = stateOf(h);
    const emu::Controller& c = state.controllers[0];

    Result r = h.cli(words("-PDList -aALL"));
    EXPECT_EQ(0, r.exitCode) << r.out;
    EXPECT_EQ(0u, r.out.find(kBlankedLine + "Adapter #0\n\n")) << r.out;
    std::vector<std::string> reports = driveReports(r.out);
    ASSERT_EQ(c.drives.size(), reports.size()) << r.out;
    for (size_t i = 0; i < c.drives.size(); ++i)
        expectDriveReport(reports[i], c, c.drives[i]);
    EXPECT_TRUE(has(r.out, "Firmware state: Unconfigured(good), Transition\n")) << r.out;
    EXPECT_TRUE(has(r.out, "Firmware state: Unconfigured(good), Spun down\n")) << r.out;
    EXPECT_TRUE(has(r.out, "Successful diagnostics completion on (MM-DD-YYYY):  3-7-2026  4:5:9\n")) << r.out;
    EXPECT_TRUE(has(r.out, "Successful diagnostics completion on (MM-DD-YYYY):  12-31-2025  23:59:58\n")) << r.out;
    EXPECT_EQ(exitLine(0), r.out.substr(r.out.size() - exitLine(0).size()));
}

// Each drive named on the command line.
TEST(PdInfo, EveryFirmwareState) {
    EmuHost h("pdinfo-states");
    const StateLayout layout = stateLayout(0);
    emuOk(h, layout.create);
    emu::Host state = stateOf(h);
    const emu::Controller& c = state.controllers[0];
    std::string drives;
    for (size_t i = 0; i < layout.used; ++i)
        drives += (i ? "," : "") + clitest::placeOf(c.drives[i]);
    Result r = h.cli({"-PDInfo", "-PhysDrv[" + drives + "]", "-a0"});
    EXPECT_EQ(0, r.exitCode) << r.out;
    std::vector<std::string> reports = driveReports(r.out);
    ASSERT_EQ(layout.used, reports.size()) << r.out;
    for (size_t i = 0; i < kStates; ++i) {
        const size_t drive = layout.driveOf[i];
        EXPECT_TRUE(has(reports[drive], std::string("Firmware state: ") + kStateNames[i].name + "\n"))
            << reports[drive];
        expectDriveReport(reports[drive], c, c.drives[drive]);
    }
}

// Drives by enclosure, then slot; a drive behind no enclosure comes last.
TEST(PdList, SortsByEnclosureThenSlotWithDirectlyAttachedDrivesLast) {
    EmuHost h("pdlist-order");
    emuOk(h, "create --enclosures 2 --drives 8");
    // Out of order in the firmware's list: slots reversed, one drive moved to the first
    // enclosure, one attached without enclosure.
    emuOk(h, "set controllers.0.drives.0.slot 7");
    emuOk(h, "set controllers.0.drives.5.enclosureId 32");
    emuOk(h, "set controllers.0.drives.5.slot 9");
    emuOk(h, "set controllers.0.drives.2.enclosureId 65535");
    emuOk(h, "set controllers.0.drives.2.slot 4");
    emu::Host state = stateOf(h);
    const emu::Controller& c = state.controllers[0];
    std::vector<std::pair<uint32_t, uint32_t>> expected;
    for (const emu::Drive& d : c.drives)
        expected.push_back({d.enclosureId, d.slot});
    std::sort(expected.begin(), expected.end());

    Result r = h.cli(words("-PDList -a0"));
    EXPECT_EQ(0, r.exitCode) << r.out;
    std::vector<std::string> reports = driveReports(r.out);
    ASSERT_EQ(expected.size(), reports.size()) << r.out;
    for (size_t i = 0; i < expected.size(); ++i) {
        std::string enclosure = expected[i].first == 0xFFFF ? "N/A" : std::to_string(expected[i].first);
        EXPECT_EQ(0u, reports[i].find("Enclosure Device ID: " + enclosure +
                                      "\nSlot Number: " + std::to_string(expected[i].second) + "\n"))
            << i << ": " << reports[i];
    }
    const emu::Drive& direct = c.drives[2];
    expectDriveReport(reports.back(), c, direct);
}

TEST(PdList, ControllerWithoutDrivesPrintsOnlyItsHeading) {
    EmuHost h("pdlist-empty");
    emuOk(h, "create --drives 0");
    Result r = h.cli(words("-PDList -a0"));
    EXPECT_EQ(0, r.exitCode);
    EXPECT_EQ(kBlankedLine + "Adapter #0\n\n" + exitLine(0), r.out);
}

// Each drive record is read once; the list's enclosure once more for the drives' positions.
TEST(PdList, ReadsEachDriveRecordOnce) {
    EmuHost h("pdlist-journal");
    emuOk(h, "create");
    emu::Host state = stateOf(h);
    h.emu(words("journal clear"));
    Result r = h.cli(words("-PDList -a0"));
    EXPECT_EQ(0, r.exitCode);
    size_t devices = state.controllers[0].drives.size() + state.controllers[0].enclosures.size();
    EXPECT_EQ(static_cast<unsigned>(devices), clitest::journalCount(h, 0x02020000));
}

TEST(PdList, EveryControllerWithAll) {
    EmuHost h("pdlist-two");
    emuOk(h, "create --controllers 2 --drives 3,2");
    emu::Host state = stateOf(h);
    Result r = h.cli(words("-PDList -aALL"));
    EXPECT_EQ(0, r.exitCode);
    size_t second = r.out.find("Adapter #1\n\n");
    ASSERT_NE(std::string::npos, second) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("Adapter #0\n\n")) << r.out;
    std::vector<std::string> first = driveReports(r.out.substr(0, second));
    std::vector<std::string> last = driveReports(r.out.substr(second));
    ASSERT_EQ(3u, first.size());
    ASSERT_EQ(2u, last.size());
    for (size_t i = 0; i < 3; ++i)
        expectDriveReport(first[i], state.controllers[0], state.controllers[0].drives[i]);
    for (size_t i = 0; i < 2; ++i)
        expectDriveReport(last[i], state.controllers[1], state.controllers[1].drives[i]);
}

// A drive record may claim more paths than it has room for: the report shows the four whose
// SAS addresses and passive flags the record holds, never the fields that follow them.
struct PathsRow {
    uint32_t paths;
    size_t shown;
};

std::ostream& operator<<(std::ostream& o, const PathsRow& r) { return o << r.paths << " paths"; }

class PdInfoPaths : public testing::TestWithParam<PathsRow> {};

TEST_P(PdInfoPaths, BoundedByTheRecord) {
    const PathsRow& row = GetParam();
    EmuHost h("pdinfo-paths");
    emuOk(h, "create");
    emuOk(h, "set controllers.0.drives.1.paths " + std::to_string(row.paths));
    emu::Host state = stateOf(h);
    const emu::Drive& d = state.controllers[0].drives[1];
    Result r = h.cli(words("-PDInfo -PhysDrv[32:1] -a0"));
    EXPECT_EQ(0, r.exitCode) << r.out;
    std::string expected;
    for (size_t i = 0; i < row.shown; ++i)
        expected += "SAS Address(" + std::to_string(i) + "): " + format("0x%llx", d.sasAddress + i) + "\n";
    expected += "Connected Port Number: ";
    EXPECT_TRUE(has(r.out, "Successful diagnostics completion on :  N/A\n" + expected)) << r.out;
    // The second path's port links at the speed of the other path's own field.
    std::string ports;
    for (size_t i = 0; i < row.shown; ++i)
        ports += "Port-" + std::to_string(i) + " :\nPort status: Active\nPort's Linkspeed: 6.0Gb/s \n";
    EXPECT_TRUE(has(r.out, "PI: No PI\n" + ports + "Drive has flagged")) << r.out;
    std::vector<std::string> reports = driveReports(r.out);
    ASSERT_EQ(1u, reports.size()) << r.out;
    expectDriveReport(reports[0], state.controllers[0], d);
}

INSTANTIATE_TEST_SUITE_P(PdInfo, PdInfoPaths,
                         testing::Values(PathsRow{0, 0}, PathsRow{1, 1}, PathsRow{2, 2}, PathsRow{4, 4}, PathsRow{5, 4},
                                         PathsRow{9, 4}, PathsRow{255, 4}),
                         [](const testing::TestParamInfo<PathsRow>& info) {
                             return "Claims" + std::to_string(info.param.paths);
                         });

// The maker's drives show their FRU number after the inquiry data: a SAS drive from its INQUIRY
// data, a SATA drive from its model text.
struct FruRow {
    const char* name;
    int drive;
    std::vector<std::vector<std::string>> setup;
    bool fru;
};

std::ostream& operator<<(std::ostream& o, const FruRow& r) { return o << r.name; }

class PdInfoFru : public testing::TestWithParam<FruRow> {};

TEST_P(PdInfoFru, MakersDrivesShowTheirFru) {
    const FruRow& row = GetParam();
    EmuHost h(std::string("pdinfo-fru-") + row.name);
    emuOk(h, "create");
    for (const std::vector<std::string>& step : row.setup)
        emuOk(h, step);
    emu::Host state = stateOf(h);
    const emu::Drive& d = state.controllers[0].drives[row.drive];
    Result r = h.cli({"-PDInfo", "-PhysDrv[32:" + std::to_string(d.slot) + "]", "-a0"});
    EXPECT_EQ(0, r.exitCode) << r.out;
    std::vector<std::string> reports = driveReports(r.out);
    ASSERT_EQ(1u, reports.size()) << r.out;
    expectDriveReport(reports[0], state.controllers[0], d);
    std::string fru = d.interface == "SATA" ? padded(d.model.substr(20, 8), 12) : padded(d.fru, 12);
    EXPECT_EQ(row.fru, has(reports[0], "\nVyl FRU/CRU: " + fru + "\n")) << reports[0];
    EXPECT_EQ(row.fru, has(reports[0], "Vyl FRU/CRU")) << reports[0];
}

const std::string kMakersSataModel = "QUILLON QH1000A     FRU0042K        Vyl ";

INSTANTIATE_TEST_SUITE_P(
    PdInfo, PdInfoFru,
    testing::Values(FruRow{"sas",
                           0,
                           {{"set", "controllers.0.drives.0.vendor", "VYL-QTRN"},
                            {"set", "controllers.0.drives.0.fru", "FRU-00A4431"}},
                           true},
                    FruRow{"sas-other-vendor",
                           0,
                           {{"set", "controllers.0.drives.0.vendor", "VYL-QTRX"},
                            {"set", "controllers.0.drives.0.fru", "FRU-00A4431"}},
                           false},
                    FruRow{"sata", 2, {{"set", "controllers.0.drives.2.model", kMakersSataModel}}, true},
                    FruRow{"sata-other-model",
                           2,
                           {{"set", "controllers.0.drives.2.model", "QUILLON QH1000A     FRU0042K        Vyx "}},
                           false}),
    clitest::rowNameOf<FruRow>);

// The drives named, in command-line order; a drive that is not there is reported and makes the
// command fail, after the others were reported.
struct NamedDrives {
    const char* name;
    const char* create;
    const char* drives;
    std::vector<int> reported;      // state index of each report, in order
    std::vector<std::string> lines; // further lines the run prints
    int exitCode;
};

std::ostream& operator<<(std::ostream& o, const NamedDrives& r) { return o << r.name; }

class PdInfoNamed : public testing::TestWithParam<NamedDrives> {};

const NamedDrives kNamedDrives[] = {
    // clang-format off
    {"one", "create", "[32:1]", {1}, {}, 0},
    {"placeholder", "create", "[?:3]", {3}, {}, 0},
    {"several", "create", "[32:4,32:2]", {4, 2}, {}, 0},
    {"duplicate", "create", "[32:4,32:4]", {4, 4}, {}, 0},
    {"missing-between", "create", "[32:1,32:40,32:5]", {1, 5},
     {"Adapter 0: Device at Enclosure - 32, Slot - 40 is not found.\n"}, 1},
    {"no-such-enclosure", "create", "[33:1]", {},
     {"Adapter 0: Device at Enclosure - 33, Slot - 1 is not found.\n"}, 1},
    {"no-enclosure-typed", "create", "[:5]", {},
     {"Adapter 0: Device at Enclosure - N/A, Slot - 5 is not found.\n"}, 1},
    {"placeholder-without-enclosures", "create --enclosures 0 --drives 4", "[?:3]", {3}, {}, 0},
    {"direct-without-enclosures", "create --enclosures 0 --drives 4", "[:2]", {2}, {}, 0},
    {"placeholder-two-enclosures", "create --enclosures 2", "[32:1,?:1]", {1},
     {"Enclosure ID could not be resolved. \nMultiple enclosures detected.\n"}, 1},
    // clang-format on
};

TEST_P(PdInfoNamed, DrivesInCommandLineOrder) {
    const NamedDrives& c = GetParam();
    EmuHost h(std::string("pdinfo-") + c.name);
    emuOk(h, c.create);
    emu::Host state = stateOf(h);
    Result r = h.cli({"-PDInfo", std::string("-PhysDrv") + c.drives, "-a0"});
    EXPECT_EQ(c.exitCode, r.exitCode) << r.out;
    std::vector<std::string> reports = driveReports(r.out);
    ASSERT_EQ(c.reported.size(), reports.size()) << r.out;
    for (size_t i = 0; i < reports.size(); ++i)
        expectDriveReport(reports[i], state.controllers[0], state.controllers[0].drives[c.reported[i]]);
    for (const std::string& line : c.lines)
        EXPECT_TRUE(has(r.out, line)) << r.out;
    EXPECT_TRUE(has(r.out, exitLine(c.exitCode))) << r.out;
}

INSTANTIATE_TEST_SUITE_P(PdInfo, PdInfoNamed, testing::ValuesIn(kNamedDrives), clitest::rowNameOf<NamedDrives>);

// The missing drive's line stands between the reports of its neighbours.
TEST(PdInfo, NotFoundLineInItsPlace) {
    EmuHost h("pdinfo-order");
    emuOk(h, "create");
    Result r = h.cli(words("-PDInfo -PhysDrv[32:1,32:40,32:5] -a0"));
    size_t first = r.out.find("Slot Number: 1\n");
    size_t missing = r.out.find("Slot - 40 is not found.\n");
    size_t last = r.out.find("Slot Number: 5\n");
    EXPECT_LT(first, missing) << r.out;
    EXPECT_LT(missing, last) << r.out;
    EXPECT_NE(std::string::npos, last) << r.out;
}

// The first drive whose enclosure position depends on a read that fails, the controller's
// connectors or the enclosure's own record (read once the refresh has read every drive's): its
// position is Unknown, neither taken from a record that may not hold it nor decided without the
// enclosure's connector; the rest of its report and the next drive's, which reads them again, are
// whole.
TEST(PdInfo, UnreadPlaceLeavesThePositionUnknown) {
    const struct {
        const char* name;
        const char* opcode;
        bool afterTheDrives; // the fault waits for the refresh's read of every drive
    } cases[] = {{"connectors", "0x07030000", false}, {"enclosure-record", "0x02020000", true}};
    for (const auto& fault : cases) {
        SCOPED_TRACE(fault.name);
        EmuHost h = clitest::copiedHost(std::string("pdinfo-place-unread-") + fault.name, "");
        const emu::Controller c = stateOf(h).controllers[0];
        emuOk(h, std::string("fault status --status 4 --count 1 --opcode ") + fault.opcode + " --after " +
                     std::to_string(fault.afterTheDrives ? c.drives.size() : 0));
        Result r = h.cli(words("-PDInfo -PhysDrv[32:1,32:2] -a0"));
        EXPECT_EQ(0, r.exitCode) << r.out;
        std::vector<std::string> reports = driveReports(r.out);
        ASSERT_EQ(2u, reports.size()) << r.out;
        std::vector<std::string> first = driveReportLines(c, clitest::driveInSlot(c, 1));
        for (std::string& line : first)
            if (line.compare(0, 20, "Enclosure position: ") == 0)
                line = "Enclosure position: Unknown\n";
        EXPECT_EQ("", clitest::blockDifference(reports[0], first));
        expectDriveReport(reports[1], c, clitest::driveInSlot(c, 2));
    }
}

// An enclosure placeholder that cannot be resolved fails before any drive is reported.
TEST(PdInfo, UnresolvablePlaceholderFails) {
    struct Case {
        const char* name;
        std::vector<std::string> setup;
        std::string message;
        int exitCode;
    } cases[] = {
        {"two-enclosures",
         {"create --enclosures 2"},
         "Enclosure ID could not be resolved. \nMultiple enclosures detected.\n",
         1},
        {"direct-drive-beside-enclosure",
         {"create", "set controllers.0.drives.9.enclosureId 65535"},
         "Enclosure ID could not be resolved. \nEnclosure with direct connected device detected.\n",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmuHost h(std::string("pdinfo-unresolved-") + c.name);
        for (const std::string& step : c.setup)
            emuOk(h, step);
        // The controllers as they were: the run only adds the device node it opens.
        std::string before = h.emu(words("get controllers")).out;
        Result r = h.cli(words("-PDInfo -PhysDrv[?:1,32:2] -a0"));
        EXPECT_EQ(c.exitCode, r.exitCode) << r.out;
        EXPECT_EQ(kBlankedLine + c.message + exitLine(c.exitCode), r.out);
        EXPECT_EQ(before, h.emu(words("get controllers")).out);
    }
}

// An element without its colon: the line is refused before any drive is looked up.
TEST(PdInfo, UnreadableDriveListIsRefused) {
    EmuHost h("pdinfo-parse");
    emuOk(h, "create");
    h.emu(words("journal clear"));
    Result r = h.cli(words("-PDInfo -PhysDrv[32:1,5] -a0"));
    EXPECT_EQ(1, r.exitCode);
    EXPECT_TRUE(driveReports(r.out).empty()) << r.out;
    EXPECT_EQ(0u, clitest::journalCount(h, 0x02020000));
}

// The count is printed and is the exit code; with several controllers every one is counted and
// the last one's count is the exit code.
struct Count {
    const char* name;
    std::vector<std::string> setup;
    const char* command;
    std::vector<std::string> lines;
    int exitCode;
};

std::ostream& operator<<(std::ostream& o, const Count& r) { return o << r.name; }

class ObjNumberCount : public testing::TestWithParam<Count> {};

const Count kCounts[] = {
    {"pd-default", {"create"}, "-PDGetNum -a0", {" Number of Physical Drives on Adapter 0: 10\n"}, 10},
    {"pd-none", {"create --drives 0"}, "-PDGetNum -a0", {" Number of Physical Drives on Adapter 0: 0\n"}, 0},
    {"pd-two",
     {"create --controllers 2 --drives 12,8"},
     "-PDGetNum -aALL",
     {" Number of Physical Drives on Adapter 0: 12\n Number of Physical Drives on Adapter 1: 8\n"},
     8},
    {"pd-first-empty",
     {"create --controllers 2 --drives 0,5"},
     "-PDGetNum -aALL",
     {" Number of Physical Drives on Adapter 0: 0\n Number of Physical Drives on Adapter 1: 5\n"},
     5},
    {"ld-none", {"create"}, "-LDGetNum -aALL", {" Number of Virtual Drives Configured on Adapter 0: 0\n"}, 0},
    {"ld-two",
     {"create --controllers 2 --lds 0:1,1:2,5:3"},
     "-LDGetNum -aALL",
     {" Number of Virtual Drives Configured on Adapter 0: 3\n"
      " Number of Virtual Drives Configured on Adapter 1: 3\n"},
     3},
    {"ld-last-empty",
     {"create --controllers 2 --lds 0:1,1:2,5:3", "set controllers.1.config.logicalDrives []"},
     "-LDGetNum -aALL",
     {" Number of Virtual Drives Configured on Adapter 0: 3\n"
      " Number of Virtual Drives Configured on Adapter 1: 0\n"},
     0},
};

TEST_P(ObjNumberCount, IsTheExitCode) {
    const Count& c = GetParam();
    EmuHost h(std::string("objnumber-") + c.name);
    for (const std::string& step : c.setup)
        emuOk(h, step);
    emu::Host state = stateOf(h);
    Result r = h.cli(words(c.command));
    EXPECT_EQ(c.exitCode, r.exitCode) << r.out;
    for (const std::string& line : c.lines)
        EXPECT_TRUE(has(r.out, line)) << r.out;
    EXPECT_TRUE(has(r.out, exitLine(c.exitCode))) << r.out;
    // The counts come from the state: drives without the enclosures, logical drives configured.
    const emu::Controller& last = state.controllers.back();
    int counted = has(c.command, "PD") ? static_cast<int>(last.drives.size())
                                       : static_cast<int>(last.config.logicalDrives.size());
    EXPECT_EQ(counted, c.exitCode);
}

INSTANTIATE_TEST_SUITE_P(ObjNumber, ObjNumberCount, testing::ValuesIn(kCounts), clitest::rowNameOf<Count>);

// A controller whose count cannot be read is named, its count is not printed, and the run ends
// with its failure, described, whatever the controllers after it counted: a script reading the
// exit code as a count must not take the next controller's count for the whole. With two failed
// controllers the first failure is the result.
struct CountFailure {
    const char* name;
    const char* create;
    std::vector<std::string> faults; // norvemu fault status arguments
    const char* command;
    // The whole output before the firmware's description, from the state.
    std::string (*lines)(const emu::Host&);
    const char* description;
    int exitCode;
};

std::ostream& operator<<(std::ostream& o, const CountFailure& r) { return o << r.name; }

class ObjNumberCountFailure : public testing::TestWithParam<CountFailure> {};

const char* const kCheckConfiguration = "\n Please check the configuration and retry the operation.  \n";

std::string ldCount(size_t adapter, size_t count) {
    return " Number of Virtual Drives Configured on Adapter " + std::to_string(adapter) + ": " + std::to_string(count) +
           "\n";
}

std::string pdCount(size_t adapter, size_t count) {
    return " Number of Physical Drives on Adapter " + std::to_string(adapter) + ": " + std::to_string(count) + "\n";
}

const CountFailure kCountFailures[] = {
    {"ld-first-unread",
     "--controllers 2 --lds 0:1,1:2,5:3",
     {"--opcode 0x03010000 --status 4 --count -1 --host 0"},
     "-LDGetNum -aALL",
     [](const emu::Host& s) {
         return "Failed to get VD count on adapter 0.\n" + ldCount(1, s.controllers[1].config.logicalDrives.size());
     },
     kCheckConfiguration,
     4},
    {"ld-last-unread",
     "--controllers 2 --lds 0:1,1:2,5:3",
     {"--opcode 0x03010000 --status 4 --count -1 --host 1"},
     "-LDGetNum -aALL",
     [](const emu::Host& s) {
         return ldCount(0, s.controllers[0].config.logicalDrives.size()) + "Failed to get VD count on adapter 1.\n";
     },
     kCheckConfiguration,
     4},
    {"ld-both-unread",
     "--controllers 2 --lds 0:1",
     {"--opcode 0x03010000 --status 4 --count -1 --host 0", "--opcode 0x03010000 --status 3 --count -1 --host 1"},
     "-LDGetNum -aALL",
     [](const emu::Host&) {
         return std::string("Failed to get VD count on adapter 0.\nFailed to get VD count on adapter 1.\n");
     },
     kCheckConfiguration,
     4},
    {"ld-one-unread",
     "--lds 0:1",
     {"--opcode 0x03010000 --status 4 --count -1"},
     "-LDGetNum -a0",
     [](const emu::Host&) { return std::string("Failed to get VD count on adapter 0.\n"); },
     kCheckConfiguration,
     4},
    // A first controller without drives: its count is 0, which the failure after it does not take.
    {"pd-last-unread",
     "--controllers 2 --drives 0,8",
     {"--opcode 0x02010000 --status 4 --count -1 --host 1"},
     "-PDGetNum -aALL",
     [](const emu::Host&) { return pdCount(0, 0) + "Adapter 1: Failed to get PD Count\n"; },
     kCheckConfiguration,
     4},
    {"pd-first-unread",
     "--controllers 2 --drives 12,8",
     {"--opcode 0x02010000 --status 4 --count -1 --host 0"},
     "-PDGetNum -aALL",
     [](const emu::Host& s) {
         return "Adapter 0: Failed to get PD Count\n" + pdCount(1, s.controllers[1].drives.size());
     },
     kCheckConfiguration,
     4},
};

TEST_P(ObjNumberCountFailure, IsNamedAndIsTheResult) {
    const CountFailure& c = GetParam();
    clitest::EmuHost h = clitest::copiedHost(std::string("objnumber-failed-") + c.name, c.create);
    for (const std::string& fault : c.faults)
        emuOk(h, "fault status " + fault);
    const emu::Host state = stateOf(h);
    Result r = h.cli(words(c.command));
    EXPECT_EQ(c.lines(state) + "\nFW error description: " + c.description + exitLine(c.exitCode),
              clitest::afterCommandLine(r));
    EXPECT_EQ(c.exitCode, r.exitCode);
}

INSTANTIATE_TEST_SUITE_P(ObjNumber, ObjNumberCountFailure, testing::ValuesIn(kCountFailures),
                         clitest::rowNameOf<CountFailure>);

// Reads the count does not hang on: the OEM id only picks the wording of the status descriptions,
// and the configuration, which the refresh before the command passes over, holds no drive count. A
// controller that will not give them still counts, and their refusal does not stand in for the
// count as the run's exit code.
TEST(ObjNumberCount, ARefusedReadTheCountDoesNotNeedLeavesTheCountTheExitCode) {
    for (const char* opcode : {"0x010E8481", "0x04010000"}) {
        SCOPED_TRACE(opcode);
        clitest::EmuHost h = clitest::copiedHost(std::string("objnumber-unneeded-") + opcode,
                                                 "--controllers 2 --drives 12,8");
        emuOk(h, std::string("fault status --opcode ") + opcode + " --status 3 --count -1 --host 1");
        const emu::Host state = stateOf(h);
        const int last = static_cast<int>(state.controllers[1].drives.size());
        Result r = h.cli(words("-PDGetNum -aALL"));
        EXPECT_EQ(pdCount(0, state.controllers[0].drives.size()) + pdCount(1, state.controllers[1].drives.size()) +
                      exitLine(last),
                  clitest::afterCommandLine(r));
        EXPECT_EQ(last, r.exitCode);
    }
}

} // namespace

namespace {

using namespace pdreports;

// The SCSI commands the reports send through the pass-through, as the devices receive them:
// target (the device id's low byte), command block and data length, in the order sent.
struct Sent {
    const char* device; // "enclosure" or the state index of a drive
    const char* cdb;    // the command block in hexadecimal
    unsigned length;
};
struct Row {
    const char* name;
    std::vector<std::string> setup;
    const char* command;
    std::vector<Sent> sent;
    enum { Unchecked, FromLogPage, NotAvailable } temperature;
};

std::ostream& operator<<(std::ostream& o, const Row& r) { return o << r.name; }

class PassThroughCommands : public testing::TestWithParam<Row> {};

const Row kPassThroughRows[] = {
    {"enclosure-status",
     {},
     "-EncStatus -a0",
     {{"enclosure", "1c010103f000", 1008}, {"enclosure", "1c0102040000", 1024}},
     Row::Unchecked},
    {"enclosure-information",
     {},
     "-EncInfo -a0",
     {{"enclosure", "12000000ff00", 256}, {"enclosure", "1c010103f000", 1008}, {"enclosure", "1c0102080000", 2048}},
     Row::Unchecked},
    {"enclosure-fru-pages",
     {"set controllers.0.enclosures.0.vendor Vyl", "set controllers.0.enclosures.0.product VRN4848"},
     "-EncInfo -a0",
     {{"enclosure", "12000000ff00", 256},
      {"enclosure", "12010100ff00", 256},
      {"enclosure", "1201c300ff00", 256},
      {"enclosure", "1c010103f000", 1008},
      {"enclosure", "1c0102080000", 2048}},
     Row::Unchecked},
    {"sas-drive-inquiry", {}, "-PDInfo -PhysDrv[32:1] -a0", {{"1", "12000000ff00", 256}}, Row::Unchecked},
    {"sata-drive-identify", {}, "-PDInfo -PhysDrv[32:2] -a0", {{"2", "a1080b000000000000ec0000", 512}}, Row::Unchecked},
    {"temperature-log-page",
     {"controller without drive temperatures"},
     "-PDInfo -PhysDrv[32:1] -a0",
     {{"1", "12000000ff00", 256}, {"1", "4d004d000000000020000000", 32}},
     Row::FromLogPage},
    {"spun-down-drive-no-log-page",
     {"controller without drive temperatures", "set controllers.0.drives.1.powerState 3"},
     "-PDInfo -PhysDrv[32:1] -a0",
     {{"1", "12000000ff00", 256}},
     Row::NotAvailable},
};

TEST_P(PassThroughCommands, AsTheDevicesReceiveThem) {
    const Row& row = GetParam();
    EmuHost h(std::string("passthrough-") + row.name);
    emuOk(h, "create");
    for (const std::string& step : row.setup) {
        if (step == "controller without drive temperatures") {
            emu::Host before = stateOf(h);
            uint32_t ops = before.controllers[0].capabilities.pdOps & ~(1u << 11);
            emuOk(h, {"set", "controllers.0.capabilities.pdOps", std::to_string(ops)});
        } else {
            emuOk(h, step);
        }
    }
    emu::Host state = stateOf(h);
    const emu::Controller& c = state.controllers[0];
    std::string expected;
    for (const Sent& s : row.sent) {
        uint32_t id = std::string(s.device) == "enclosure" ? c.enclosures[0].deviceId
                                                           : c.drives[std::stoul(s.device)].deviceId;
        std::string cdb = std::string(s.cdb) + std::string(32 - strlen(s.cdb), '0');
        expected += "host 0 scsi 4 target " + std::to_string(id & 0xFF) + " cdb " + cdb + " length " +
                    std::to_string(s.length) + " status 0x00\n";
    }
    h.emu(words("journal clear"));
    Result r = h.cli(words(row.command));
    EXPECT_EQ(0, r.exitCode) << r.out;
    std::string journal = h.emu(words("journal show")).out;
    std::string scsi;
    for (size_t at = 0; at < journal.size();) {
        size_t end = journal.find('\n', at);
        std::string line = journal.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at);
        if (has(line, " scsi "))
            scsi += line;
        at = end == std::string::npos ? journal.size() : end + 1;
    }
    EXPECT_EQ(expected, scsi);
    if (row.temperature == Row::FromLogPage) {
        EXPECT_TRUE(has(r.out, format("Drive Temperature :%lluC", c.drives[1].temperature))) << r.out;
    }
    if (row.temperature == Row::NotAvailable) {
        EXPECT_TRUE(has(r.out, "Drive Temperature : N/A\n")) << r.out;
    }
}

INSTANTIATE_TEST_SUITE_P(PassThrough, PassThroughCommands, testing::ValuesIn(kPassThroughRows),
                         clitest::rowNameOf<Row>);

} // namespace
