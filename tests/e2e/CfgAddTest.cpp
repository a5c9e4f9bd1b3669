// -CfgLdAdd and -CfgSpanAdd end to end on emulated hosts: each RAID level on fresh drives,
// several sizes and placement behind a logical drive, dedicated hot spares, and the refusals,
// which print their message, exit non-zero and leave the emulated state as it was. Expected
// values come from the emulated state (norvemu get).
//
// The default host's drives repeat by slot: SAS HDD, SAS HDD, SATA HDD, SAS SSD, SATA SSD. The
// drive-mix policy lets the hard disks mix, not hard disks with solid-state drives.
#include "support/CliRun.h"
#include "support/EmuState.h"
#include "support/HostTemplate.h"
#include "support/RowName.h"
#include "emulator/HostModel.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::exitLine;
using clitest::kBlankedLine;
using clitest::Result;
using clitest::words;

std::string get(const EmuHost& h, const std::string& path) { return clitest::stateValue(h, "controllers.0." + path); }

// The numbers of a JSON list of numbers such as [8,9,10].
std::vector<int> numbers(const std::string& json) {
    std::vector<int> out;
    std::string text = json;
    for (char& c : text)
        if (c == '[' || c == ']' || c == ',')
            c = ' ';
    std::istringstream in(text);
    int n;
    while (in >> n)
        out.push_back(n);
    return out;
}

size_t countOf(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

std::vector<int> deviceIdsOfSlots(const EmuHost& h, const std::vector<int>& slots) {
    std::vector<int> ids;
    for (int slot : slots)
        ids.push_back(std::stoi(get(h, "drives." + std::to_string(slot) + ".deviceId")));
    return ids;
}

const int kDrives = 24;

int slotOfDevice(const EmuHost& h, int deviceId) {
    for (int i = 0; i < kDrives; ++i)
        if (std::stoi(get(h, "drives." + std::to_string(i) + ".deviceId")) == deviceId)
            return std::stoi(get(h, "drives." + std::to_string(i) + ".slot"));
    return -1;
}

// A fresh host of 24 drives, optionally with logical drives made by norvemu, run once so that
// discovery has made its device node before a state is compared.
void makeHost(const EmuHost& h, const std::string& lds = "") {
    clitest::fillFromTemplate(h, "--drives " + std::to_string(kDrives) + (lds.empty() ? "" : " --lds " + lds));
    h.cli(words("-LDInfo -Lall -a0"));
}

// What -LDInfo and -CfgDsply must show of the configuration the state holds: every logical drive
// once with its span depth and drives per span, and every member drive with its slot and place.
void expectReportsShowTheState(const EmuHost& h) {
    const Result ldInfo = h.cli(words("-LDInfo -Lall -a0"));
    const Result display = h.cli(words("-CfgDsply -a0"));
    EXPECT_EQ(0, ldInfo.exitCode);
    EXPECT_EQ(0, display.exitCode);
    const size_t lds = countOf(get(h, "config.logicalDrives"), "\"targetId\"");
    EXPECT_EQ(lds, countOf(ldInfo.out, "Virtual Drive: "));
    for (size_t i = 0; i < lds; ++i) {
        const std::string ld = "config.logicalDrives." + std::to_string(i);
        const std::string target = get(h, ld + ".targetId");
        SCOPED_TRACE("target id " + target);
        EXPECT_EQ(1u, countOf(ldInfo.out, "Virtual Drive: " + target + " (Target Id: " + target + ")\n"));
        const size_t spans = countOf(get(h, ld + ".spans"), "\"array\"");
        const std::vector<int> firstArray = numbers(
            get(h, "config.arrays." + get(h, ld + ".spans.0.array") + ".drives"));
        EXPECT_NE(std::string::npos, ldInfo.out.find("Span Depth          : " + std::to_string(spans) + "\n"));
        const std::string perSpan = spans > 1 ? "Number Of Drives per span:" : "Number Of Drives    : ";
        EXPECT_NE(std::string::npos, ldInfo.out.find(perSpan + std::to_string(firstArray.size()) + "\n"));
    }
    const size_t arrays = countOf(get(h, "config.arrays"), "\"ref\"");
    if (lds == 1) {
        EXPECT_NE(std::string::npos, display.out.find("Number of DISK GROUPS: 1\n"));
        EXPECT_NE(std::string::npos, display.out.find("Number of Spans: " + std::to_string(arrays) + "\n"));
    }
    for (size_t a = 0; a < arrays && lds == 1; ++a) {
        const std::vector<int> members = numbers(get(h, "config.arrays." + std::to_string(a) + ".drives"));
        for (size_t arm = 0; arm < members.size(); ++arm)
            EXPECT_NE(std::string::npos,
                      display.out.find("Slot Number: " + std::to_string(slotOfDevice(h, members[arm])) +
                                       "\nDrive's position: DiskGroup: 0, Span: " + std::to_string(a) +
                                       ", Arm: " + std::to_string(arm) + "\n"))
                << "array " << a << " arm " << arm;
    }
}

struct LevelRow {
    const char* name;
    const char* line;
    int level;
    std::vector<std::vector<int>> arrays; // slots
};

std::ostream& operator<<(std::ostream& out, const LevelRow& row) { return out << row.line; }

const LevelRow kLevelRows[] = {
    {"Raid0", "-CfgLdAdd -r0[32:0] -a0", 0, {{0}}},
    {"Raid1", "-CfgLdAdd -r1[32:0,32:1] -a0", 1, {{0, 1}}},
    {"Raid5", "-CfgLdAdd -r5[32:0,32:1,32:2] -a0", 5, {{0, 1, 2}}},
    {"Raid6", "-CfgLdAdd -r6[32:0,32:1,32:2,32:5] -a0", 6, {{0, 1, 2, 5}}},
    {"Raid10", "-CfgSpanAdd -r10 -Array0[32:0,32:1] -Array1[32:5,32:6] -a0", 10, {{0, 1}, {5, 6}}},
    {"Raid50", "-CfgSpanAdd -r50 -Array0[32:0,32:1,32:2] -Array1[32:5,32:6,32:7] -a0", 50, {{0, 1, 2}, {5, 6, 7}}},
    {"Raid60",
     "-CfgSpanAdd -r60 -Array0[32:0,32:1,32:2,32:5] -Array1[32:6,32:7,32:10,32:11] -a0",
     60,
     {{0, 1, 2, 5}, {6, 7, 10, 11}}},
    // The arrays follow the order of their lists, whatever their numbers.
    {"Raid10ListOrder", "-CfgSpanAdd -r10 -Array1[32:5,32:6] -Array0[32:0,32:1] -a0", 10, {{5, 6}, {0, 1}}},
};

class CfgAddLevel : public testing::TestWithParam<LevelRow> {};

TEST_P(CfgAddLevel, CreatesEachLevelOnFreshDrives) {
    const LevelRow& r = GetParam();
    // The fresh host of 24 drives, made once; the first run of the tool makes its device node.
    EmuHost h = clitest::copiedHost("cfgadd-level", "--drives " + std::to_string(kDrives));
    h.cli(words("-LDInfo -Lall -a0"));
    const Result run = h.cli(words(r.line));
    EXPECT_EQ(0, run.exitCode) << run.out;
    ASSERT_EQ(1u, countOf(get(h, "config.logicalDrives"), "\"targetId\""));
    EXPECT_NE(std::string::npos,
              run.out.find("Adapter 0: Created VD " + get(h, "config.logicalDrives.0.targetId") + "\n"));
    EXPECT_NE(std::string::npos, run.out.find("\nAdapter 0: Configured the Adapter!!\n"));
    EXPECT_EQ(std::to_string(r.level), get(h, "config.logicalDrives.0.raidLevel"));
    ASSERT_EQ(r.arrays.size(), countOf(get(h, "config.logicalDrives.0.spans"), "\"array\""));
    for (size_t s = 0; s < r.arrays.size(); ++s) {
        const std::string array = get(h, "config.logicalDrives.0.spans." + std::to_string(s) + ".array");
        EXPECT_EQ(deviceIdsOfSlots(h, r.arrays[s]), numbers(get(h, "config.arrays." + array + ".drives")));
    }
    for (const std::vector<int>& slots : r.arrays)
        for (int slot : slots)
            EXPECT_EQ("online", get(h, "drives." + std::to_string(slot) + ".state")) << slot;
    expectReportsShowTheState(h);
}

INSTANTIATE_TEST_SUITE_P(Levels, CfgAddLevel, testing::ValuesIn(kLevelRows),
                         [](const testing::TestParamInfo<LevelRow>& info) { return std::string(info.param.name); });

TEST(CfgAddTest, TypedPoliciesAndStripSizeReachTheNewLogicalDrive) {
    EmuHost h("cfgadd-policies");
    makeHost(h);
    const Result run = h.cli(words("-CfgLdAdd -r5[32:0,32:1,32:2] WT NORA Cached -strpsz128 -a0"));
    EXPECT_EQ(0, run.exitCode) << run.out;
    EXPECT_EQ("8", get(h, "config.logicalDrives.0.stripSizeExp")); // 128 KB of 512-byte sectors
    const Result info = h.cli(words("-LDInfo -L0 -a0"));
    EXPECT_NE(std::string::npos, info.out.find("Strip Size          : 128 KB\n")) << info.out;
    EXPECT_NE(std::string::npos, info.out.find("Default Cache Policy: WriteThrough, ReadAheadNone, Cached,"))
        << info.out;
}

// Each size typed makes one logical drive, each behind the one before it in the same array.
TEST(CfgAddTest, SeveralSizesMakeOneLogicalDriveEachBehindTheLast) {
    EmuHost h("cfgadd-sizes");
    makeHost(h);
    h.emu({"journal", "clear"});
    const Result run = h.cli(words("-CfgLdAdd -r1[32:0,32:1] -sz1000 -sz2000 -sz1.5GB -a0"));
    EXPECT_EQ(0, run.exitCode) << run.out;
    EXPECT_EQ("3\n", h.emu({"journal", "count", "--opcode", "0x04020000"}).out); // one add per logical drive
    const unsigned long long typed[] = {1000ull * 2048, 2000ull * 2048, 3ull << 20};
    ASSERT_EQ(3u, countOf(get(h, "config.logicalDrives"), "\"targetId\""));
    EXPECT_EQ(1u, countOf(get(h, "config.arrays"), "\"ref\""));
    unsigned long long next = 0;
    for (int i = 0; i < 3; ++i) {
        const std::string span = "config.logicalDrives." + std::to_string(i) + ".spans.0";
        EXPECT_EQ(std::to_string(next), get(h, span + ".startBlock")) << i;
        EXPECT_EQ(std::to_string(typed[i]), get(h, span + ".blocks")) << i; // RAID 1: data = each drive's share
        next += typed[i];
        EXPECT_NE(std::string::npos,
                  run.out.find("Adapter 0: Created VD " +
                               get(h, "config.logicalDrives." + std::to_string(i) + ".targetId") + "\n"));
    }
    expectReportsShowTheState(h);
}

// Drives that are spun down come up, with one spin-up request, before the logical drive is made.
TEST(CfgAddTest, SpunDownDrivesAreSpunUpFirst) {
    EmuHost h("cfgadd-spinup");
    makeHost(h);
    h.emu({"set", "controllers.0.drives.1.powerState", "1"});
    h.emu({"journal", "clear"});
    const Result run = h.cli(words("-CfgLdAdd -r1[32:0,32:1] -a0"));
    EXPECT_EQ(0, run.exitCode) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("\nSpin up of 1 drives is successful\n")) << run.out;
    EXPECT_EQ("0", get(h, "drives.1.powerState"));
    EXPECT_EQ("1\n", h.emu({"journal", "count", "--opcode", "0x020d0200"}).out);
    EXPECT_EQ(deviceIdsOfSlots(h, {0, 1}), numbers(get(h, "config.arrays.0.drives")));
}

// While the controller answers that drives are still coming up, or that it is busy with another
// set, the request is repeated with its message; a controller that never finishes ends the wait
// and the command fails with nothing made.
struct BusySpinUp {
    const char* name;
    const char* status; // what the controller answers the first COUNT spin-up requests
    const char* count;
    std::string text; // printed before the outcome
    int exitCode;
};

std::ostream& operator<<(std::ostream& o, const BusySpinUp& r) { return o << r.status << " x " << r.count; }

class CfgAddBusySpinUp : public testing::TestWithParam<BusySpinUp> {};

TEST_P(CfgAddBusySpinUp, IsRepeatedWhileTheControllerIsBusyAndGivesUp) {
    const BusySpinUp& r = GetParam();
    EmuHost h("cfgadd-spinup-busy");
    makeHost(h);
    h.emu({"set", "controllers.0.drives.1.powerState", "1"});
    h.emu({"fault", "status", "--opcode", "0x020d0200", "--status", r.status, "--count", r.count});
    const Result run = h.cli(words("-CfgLdAdd -r1[32:0,32:1] -a0"));
    EXPECT_EQ(r.exitCode, run.exitCode) << run.out;
    EXPECT_NE(std::string::npos, run.out.find(r.text)) << run.out;
    if (r.exitCode == 0) {
        EXPECT_EQ("0", get(h, "drives.1.powerState"));
        EXPECT_EQ(deviceIdsOfSlots(h, {0, 1}), numbers(get(h, "config.arrays.0.drives")));
    } else {
        EXPECT_EQ("1", get(h, "drives.1.powerState"));
        EXPECT_EQ("[]", get(h, "config.logicalDrives"));
        EXPECT_EQ(std::string::npos, run.out.find("Created VD"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    CfgAddTest, CfgAddBusySpinUp,
    testing::Values(BusySpinUp{"busy-twice", "0x56", "2",
                               "\nAnother set of PD's is being Spun Up by Controller\n\nAnother set of PD's is "
                               "being Spun Up by Controller\n\nSpin up of 1 drives is successful\n",
                               0},
                    BusySpinUp{"spinning-once", "0x55", "1",
                               "\nSpun Down PD's are being Spun Up for Configuration\nOut of 1 PD's Spun Down ", 0},
                    BusySpinUp{"spinning-always", "0x55", "100000",
                               "\n Failed to spin up PD's\n\nAdapter 0: Configure Adapter Failed\n", 1}),
    clitest::rowNameOf<BusySpinUp>);

// Without the controller's default settings no logical drive is described, on fresh drives or in
// a disk group's free space: the command says so and fails, logs the firmware's failure, and
// nothing is made.
struct NoDefaults {
    const char* name;
    const char* lds;
    const char* line;
};

std::ostream& operator<<(std::ostream& o, const NoDefaults& r) { return o << r.line; }

class CfgAddNoDefaults : public testing::TestWithParam<NoDefaults> {};

TEST_P(CfgAddNoDefaults, UnreadableDefaultsFailTheCreation) {
    const NoDefaults& r = GetParam();
    EmuHost h("cfgadd-no-defaults");
    makeHost(h, r.lds);
    const std::string lds = get(h, "config.logicalDrives");
    h.emu({"fault", "status", "--opcode", "0x010e0201", "--status", "0x03", "--count", "1"});
    const Result run = h.cli(words(r.line));
    // The creation ends with 1, the read's refusal described.
    EXPECT_EQ(1, run.exitCode) << run.out;
    EXPECT_EQ(kBlankedLine + "\nFailed to read MFC default data from adapter\n" +
                  "\nFW error description: \n The requested command has invalid arguments.  \n" +
                  "\nAdapter 0: Configure Adapter Failed\n" + exitLine(1),
              run.out);
    // The application log names the failed read: the command, the opcode and the status of the fault.
    const std::string word = std::string(r.line).substr(0, std::string(r.line).find(' '));
    EXPECT_NE(std::string::npos,
              clitest::readFile(h.dir() + "/Vastrel.log").find("(Vastrelon)(Error) CpMgmt/CmdPro/LdAddCp "))
        << clitest::readFile(h.dir() + "/Vastrel.log");
    EXPECT_NE(std::string::npos, clitest::readFile(h.dir() + "/Vastrel.log")
                                     .find(" : " + word + " failed: opcode 0x010e0201 returned status 0x03\n"));
    EXPECT_EQ(lds, get(h, "config.logicalDrives"));
    EXPECT_EQ("0\n", h.emu({"journal", "count", "--opcode", "0x04020000"}).out);
}

INSTANTIATE_TEST_SUITE_P(CfgAddTest, CfgAddNoDefaults,
                         testing::Values(NoDefaults{"fresh-drives", "", "-CfgLdAdd -r1[32:0,32:1] -a0"},
                                         NoDefaults{"disk-group-free-space", "1:2:1:30",
                                                    "-CfgLdAdd -r1[32:0,32:1] -sz100 -a0"}),
                         clitest::rowNameOf<NoDefaults>);

// A size of 0 asks for the most the drives give, as no size does; it is never taken as unset.
TEST(CfgAddTest, ASizeOfZeroTakesTheWholeDrives) {
    EmuHost h("cfgadd-size0");
    makeHost(h);
    const Result run = h.cli(words("-CfgLdAdd -r1[32:0,32:1] -sz0 -a0"));
    EXPECT_EQ(0, run.exitCode) << run.out;
    EXPECT_EQ(get(h, "config.arrays.0.sizeBlocks"), get(h, "config.logicalDrives.0.spans.0.blocks"));
    EXPECT_EQ(std::to_string((std::stoull(get(h, "drives.0.rawBlocks")) - 0x10000) & ~0x7FFull),
              get(h, "config.arrays.0.sizeBlocks")); // the drives' coerced size
}

// Drives that already form a disk group take the new logical drives in its free space; -AfterLd
// puts the first right behind the one named and each further one behind the one before.
TEST(CfgAddTest, AfterLdPlacesTheNewLogicalDrivesInTheFreeSpaceBehindIt) {
    EmuHost h("cfgadd-afterld");
    makeHost(h, "1:2:1:30");
    const std::string firstEnd = get(h, "config.logicalDrives.0.spans.0.blocks");
    const Result run = h.cli(words("-CfgLdAdd -r1[32:0,32:1] -sz1000 -sz500 -AfterLd0 -a0"));
    EXPECT_EQ(0, run.exitCode) << run.out;
    ASSERT_EQ(3u, countOf(get(h, "config.logicalDrives"), "\"targetId\""));
    EXPECT_EQ(firstEnd, get(h, "config.logicalDrives.1.spans.0.startBlock"));
    EXPECT_EQ(std::to_string(std::stoull(firstEnd) + 1000ull * 2048),
              get(h, "config.logicalDrives.2.spans.0.startBlock"));
    EXPECT_EQ(std::to_string(500ull * 2048), get(h, "config.logicalDrives.2.spans.0.blocks"));

    // The segment behind logical drive 0 is taken now: the placement is refused, saying why.
    const std::string before = clitest::readFile(h.stateFile());
    const Result refused = h.cli(words("-CfgLdAdd -r1[32:0,32:1] -sz100 -AfterLd0 -a0"));
    EXPECT_EQ(3, refused.exitCode);
    EXPECT_EQ(kBlankedLine +
                  "There is no free space right after Virtual Drive 0.\n\nAdapter 0: Configure Adapter Failed\n" +
                  exitLine(3),
              refused.out);
    EXPECT_EQ(before, clitest::readFile(h.stateFile()));
}

// A logical drive added on a disk group that has lost a member's service starts in the state of
// those already there, not optimal: an offline member of a mirror or of a RAID 6.
TEST(CfgAddTest, ALogicalDriveAddedBesideALostMemberStartsAsTheOthersThere) {
    struct Case {
        const char* level;
        const char* lds;
        const char* states;
    } cases[] = {
        {"1", "1:2:1:50", "0=offline"},
        {"6", "6:4:1:50", "2=offline"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lds);
        EmuHost h("cfgadd-lost-member");
        clitest::fillFromTemplate(h, std::string("--drives 6 --lds ") + c.lds + " --drive-states " + c.states);
        const std::string state = get(h, "config.logicalDrives.0.state");
        ASSERT_NE("\"optimal\"", state);
        // The disk group's drives, by enclosure and slot.
        const emu::Controller k = clitest::loadState(h).controllers.at(0);
        std::string group;
        for (uint32_t id : k.config.arrays.at(0).drives)
            for (const emu::Drive& d : k.drives)
                if (d.deviceId == id)
                    group += (group.empty() ? "" : ",") + clitest::placeOf(d);
        const Result run = h.cli(
            words(std::string("-CfgLdAdd -r") + c.level + "[" + group + "] -sz1000 -AfterLd0 -a0"));
        EXPECT_EQ(0, run.exitCode) << run.out;
        EXPECT_EQ(state, get(h, "config.logicalDrives.1.state"));
    }
}

TEST(CfgAddTest, HotSparesAreDedicatedToTheNewLogicalDrive) {
    EmuHost h("cfgadd-spares");
    makeHost(h);
    h.emu({"journal", "clear"});
    const Result run = h.cli(words("-CfgLdAdd -r5[32:0,32:1,32:2] -Hsp[32:5,32:6] -a0"));
    EXPECT_EQ(0, run.exitCode) << run.out;
    EXPECT_EQ("1\n", h.emu({"journal", "count", "--opcode", "0x04020000"}).out);
    EXPECT_EQ("2\n", h.emu({"journal", "count", "--opcode", "0x04040000"}).out); // one request per spare
    for (int slot : {5, 6})
        EXPECT_NE(std::string::npos, run.out.find("Adapter: 0: Set Physical Drive at EnclId-32 SlotId-" +
                                                  std::to_string(slot) + " as Hot Spare Success.\n"));
    const std::string ref = get(h, "config.arrays.0.ref");
    EXPECT_EQ(deviceIdsOfSlots(h, {5, 6}), std::vector<int>({std::stoi(get(h, "config.spares.0.deviceId")),
                                                             std::stoi(get(h, "config.spares.1.deviceId"))}));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ("true", get(h, "config.spares." + std::to_string(i) + ".dedicated"));
        EXPECT_EQ("[" + ref + "]", get(h, "config.spares." + std::to_string(i) + ".arrays"));
        // Revertible where the controller offers it, and not bound to the enclosure.
        EXPECT_EQ("true", get(h, "config.spares." + std::to_string(i) + ".revertible"));
        EXPECT_EQ("false", get(h, "config.spares." + std::to_string(i) + ".enclosureAffinity"));
    }
    const Result info = h.cli(words("-LDInfo -L0 -a0"));
    EXPECT_NE(std::string::npos, info.out.find("Number of Dedicated Hot Spares: 2\n    0 : EnclId - 32 SlotId - 5 \n"
                                               "    1 : EnclId - 32 SlotId - 6 \n"))
        << info.out;
}

// A controller without revertible spares gets a spare that is not revertible, whatever is asked.
TEST(CfgAddTest, HotSparesAreRevertibleOnlyWhereTheControllerOffersIt) {
    EmuHost h("cfgadd-spares-nonrevertible");
    makeHost(h);
    const unsigned long ops = std::stoul(get(h, "capabilities.controllerOps"));
    h.emu({"set", "controllers.0.capabilities.controllerOps", std::to_string(ops & ~(1ul << 10))});
    const Result run = h.cli(words("-CfgLdAdd -r1[32:0,32:1] -Hsp[32:5] -a0"));
    EXPECT_EQ(0, run.exitCode) << run.out;
    EXPECT_EQ(get(h, "drives.5.deviceId"), get(h, "config.spares.0.deviceId"));
    EXPECT_EQ("true", get(h, "config.spares.0.dedicated"));
    EXPECT_EQ("false", get(h, "config.spares.0.revertible"));
    EXPECT_EQ("false", get(h, "config.spares.0.enclosureAffinity"));
}

// Drives that form a disk group take the new logical drive in its free space, and the spares
// serve that disk group's arrays.
TEST(CfgAddTest, HotSparesFollowALogicalDriveAddedToADiskGroup) {
    EmuHost h("cfgadd-group-spares");
    makeHost(h, "1:2:1:30");
    const Result run = h.cli(words("-CfgLdAdd -r1[32:0,32:1] -sz1000 -Hsp[32:5] -a0"));
    EXPECT_EQ(0, run.exitCode) << run.out;
    EXPECT_EQ(2u, countOf(get(h, "config.logicalDrives"), "\"targetId\""));
    EXPECT_EQ(get(h, "config.logicalDrives.1.spans.0.array"), get(h, "config.logicalDrives.0.spans.0.array"));
    EXPECT_EQ(get(h, "drives.5.deviceId"), get(h, "config.spares.0.deviceId"));
    EXPECT_EQ("[" + get(h, "config.arrays.0.ref") + "]", get(h, "config.spares.0.arrays"));
    EXPECT_NE(std::string::npos,
              run.out.find("Adapter: 0: Set Physical Drive at EnclId-32 SlotId-5 as Hot Spare Success.\n"));
}

// A spare that is not found does not end in success: the logical drive and the spares set
// before it stay, the spares after it are not set, and the command fails.
TEST(CfgAddTest, AMissingHotSpareFailsTheCommand) {
    const std::string missing = "\n\nAdapter 0: Device at Enclosure - 32, Slot - 40 is not found.\n"
                                "Adapter: 0: Set Physical Drive at EnclId-32 SlotId-40 as Hot Spare Failed.\n"
                                "\nAdapter 0: Configure Adapter Failed\n";
    const std::string setFive = "Adapter: 0: Set Physical Drive at EnclId-32 SlotId-5 as Hot Spare Success.\n";
    struct Row {
        const char* line;
        std::string text;
        size_t spares;
    } rows[] = {
        {"-CfgLdAdd -r1[32:0,32:1] -Hsp[32:5,32:40] -a0", setFive + missing, 1},
        {"-CfgLdAdd -r1[32:0,32:1] -Hsp[32:40,32:5] -a0", missing, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        EmuHost h("cfgadd-missing-spare");
        makeHost(h);
        const Result run = h.cli(words(r.line));
        EXPECT_EQ(12, run.exitCode);
        EXPECT_NE(std::string::npos, run.out.find(r.text)) << run.out;
        EXPECT_EQ(std::string::npos, run.out.find("Configured the Adapter!!"));
        EXPECT_EQ(1u, countOf(get(h, "config.logicalDrives"), "\"targetId\""));
        EXPECT_EQ(r.spares, countOf(get(h, "config.spares"), "\"deviceId\""));
        EXPECT_EQ(std::to_string(r.spares) + "\n", h.emu({"journal", "count", "--opcode", "0x04040000"}).out);
    }
}

// A secured drive is used only with -Force: without it nothing is made, not even a logical
// drive on the other drives.
TEST(CfgAddTest, ASecuredDriveNeedsForce) {
    EmuHost h("cfgadd-secured");
    makeHost(h);
    h.emu({"set", "controllers.0.drives.0.security", "7"});
    const std::string before = clitest::readFile(h.stateFile());
    const Result refused = h.cli(words("-CfgLdAdd -r1[32:0,32:1] -a0"));
    EXPECT_EQ(1, refused.exitCode);
    EXPECT_EQ(kBlankedLine +
                  "\nAtleast one drive in the disk group selected is secured by FDE.\nAny data on the drives will be "
                  "permanently lost. use -force option if you are sure to perform this operation\n"
                  "\nAdapter 0: Configure Adapter Failed\n" +
                  exitLine(1),
              refused.out);
    EXPECT_EQ(before, clitest::readFile(h.stateFile()));
    const Result forced = h.cli(words("-CfgLdAdd -r1[32:0,32:1] -Force -a0"));
    EXPECT_EQ(0, forced.exitCode) << forced.out;
    EXPECT_EQ(deviceIdsOfSlots(h, {0, 1}), numbers(get(h, "config.arrays.0.drives")));
}

struct RefusalRow {
    const char* what;
    const char* lds;  // logical drives norvemu makes first
    const char* path; // a state value set first, below controllers.0
    const char* value;
    const char* line;
    std::string message;
    int exitCode;
};

std::ostream& operator<<(std::ostream& out, const RefusalRow& row) { return out << row.what; }

const RefusalRow kRefusalRows[] = {
    // The drive counts a level takes are the controller's limits (driveCounts of its state).
    {"too few drives", "", "", "", "-CfgLdAdd -r5[32:0,32:1] -a0",
     "RAID 5 takes 3 to 32 drives in each array; 2 given.\n\nAdapter 0: Configure Adapter Failed\n", 3},
    {"a mirror of an odd number of drives", "", "", "", "-CfgLdAdd -r1[32:0,32:1,32:5] -a0",
     "RAID 1 takes an even number of drives in each array; 3 given.\n\nAdapter 0: Configure Adapter Failed\n", 3},
    {"spanned mirrors of an odd number of drives", "", "", "",
     "-CfgSpanAdd -r10 -Array0[32:0,32:1,32:2] -Array1[32:5,32:6,32:7] -a0",
     "RAID 10 takes an even number of drives in each array; 3 given.\n\nAdapter 0: Configure Adapter Failed\n", 3},
    // A drive that may not be used is refused as such, whatever else is wrong with the count.
    {"an odd mirror with a drive that may not join", "", "", "", "-CfgLdAdd -r1[32:0,32:1,32:3] -a0",
     "Physical Drive at EnclId-32 SlotId-3, a SAS SSD, may not share an array with the SAS HDD at EnclId-32 "
     "SlotId-0.\nThe specified physical disk does not have the appropriate attributes to complete \nthe requested "
     "command.\n\nAdapter 0: Configure Adapter Failed\n",
     38},
    {"a drive named twice", "", "", "", "-CfgLdAdd -r1[32:6,32:6] -a0",
     "Physical Drive at EnclId-32 SlotId-6 is named twice.\n\nAdapter 0: Configure Adapter Failed\n", 1},
    {"a drive named in two arrays", "", "", "", "-CfgSpanAdd -r10 -Array0[32:0,32:1] -Array1[32:1,32:5] -a0",
     "Physical Drive at EnclId-32 SlotId-1 is named twice.\n\nAdapter 0: Configure Adapter Failed\n", 1},
    {"more arrays than the level takes", "", "limits.maxSpansPerLd", "2",
     "-CfgSpanAdd -r10 -Array0[32:0,32:1] -Array1[32:5,32:6] -Array2[32:10,32:11] -a0",
     "RAID 10 takes at most 2 arrays; 3 given.\n\nAdapter 0: Configure Adapter Failed\n", 1},
    {"SAS and SATA solid-state drives", "", "", "", "-CfgLdAdd -r1[32:3,32:4] -a0",
     "Physical Drive at EnclId-32 SlotId-4, a SATA SSD, may not share an array with the SAS SSD at EnclId-32 "
     "SlotId-3.\nThe specified physical disk does not have the appropriate attributes to complete \nthe requested "
     "command.\n\nAdapter 0: Configure Adapter Failed\n",
     38},
    {"drives in use", "1:2", "", "", "-CfgLdAdd -r0[32:0] -a0", "Drives are not consistent with configured Array.\n",
     3},
    {"drives in use with free ones", "1:2", "", "", "-CfgLdAdd -r1[32:0,32:5] -a0",
     "Mix of configured and unconfigured drives are not possible.\n", 11},
    {"hard disk with solid-state drive", "", "", "", "-CfgLdAdd -r1[32:5,32:8] -a0",
     "Physical Drive at EnclId-32 SlotId-8, a SAS SSD, may not share an array with the SAS HDD at EnclId-32 "
     "SlotId-5.\nThe specified physical disk does not have the appropriate attributes to complete \nthe requested "
     "command.\n\nAdapter 0: Configure Adapter Failed\n",
     38},
    {"unsupported level", "", "", "", "-CfgLdAdd -r2[32:0,32:1] -a0",
     "RAID 2 is not supported by the adapter.\n\nAdapter 0: Configure Adapter Failed\n", 30},
    {"a level the controller lacks", "", "capabilities.raidLevels", "231", "-CfgLdAdd -r6[32:0,32:1,32:2,32:5] -a0",
     "RAID 6 is not supported by the adapter.\n\nAdapter 0: Configure Adapter Failed\n", 30},
    {"unsupported spanned level", "", "", "", "-CfgSpanAdd -r11 -Array0[32:0,32:1] -Array1[32:5,32:6] -a0",
     "RAID 11 is not supported by the adapter.\n\nAdapter 0: Configure Adapter Failed\n", 30},
    {"spanned level on one array", "", "", "", "-CfgLdAdd -r10[32:0,32:1] -a0",
     "\nAt least two arrays must be specified to configure spanned VD.\n", 30},
    {"too many logical drives", "1:2", "limits.maxLds", "1", "-CfgLdAdd -r1[32:5,32:6] -a0",
     "The adapter holds as many Virtual Drives as it can.\nAdapter #0: Failed to Perform configuration Operation.\n",
     26},
    {"a drive that is not there", "", "", "", "-CfgLdAdd -r1[32:0,32:40] -a0",
     "\nDevice at [32 : 40] is not Disk\n\nAdapter 0: Configure Adapter Failed\n", 12},
    {"arrays of unequal length", "", "", "", "-CfgSpanAdd -r10 -Array0[32:0,32:1] -Array1[32:5,32:6,32:7] -a0",
     "Numbers of the physical drives specified are inconsistent across arrays\n\nAdapter 0: Configure Adapter "
     "Failed\n",
     9},
    // MAXMB stands for the megabytes of a drive of slot 0 once coerced (the mirror's most).
    {"size above the maximum", "", "", "", "-CfgLdAdd -r1[32:0,32:1] -sz2TB -a0",
     "The size asked for is larger than the MAXMB MB the drives give.\n\nAdapter 0: Configure Adapter Failed\n", 13},
    {"strip size not a power of two", "", "", "", "-CfgLdAdd -r1[32:0,32:1] -strpsz48 -a0",
     "Strip size 48 KB is not possible on drives of 512-byte sectors.\n\nAdapter 0: Configure Adapter Failed\n", 3},
    {"secure encryption on a controller without it", "", "", "", "-CfgLdAdd -r1[32:0,32:1] -Secure -a0",
     "Invalid input\n", 1},
    {"encryption unlike the disk group's", "1:2:1:30", "", "", "-CfgLdAdd -r1[32:0,32:1] -FDE -a0",
     "Encryption Type does not match with existing VD(s) on the Disk Group \n"
     "\nAdapter 0: Configure Adapter Failed\n",
     1},
    {"protection information on a controller without it", "", "capabilities.extendedCaps", "8388736",
     "-CfgLdAdd -r1[32:0,32:1] -EnblPI -a0", "Adapter Doesn't support PI\n", 1},
    {"protection information on drives without it", "", "", "", "-CfgLdAdd -r1[32:0,32:1] -EnblPI -a0",
     "Physical Drive at EnclId-32 SlotId-0 does not support PI.\nThe specified physical disk does not have the appropriate attributes to complete \nthe requested "
     "command.\n\nAdapter 0: Configure Adapter Failed\n",
     38},
    // In free space the power-saving policy is judged before the strip size.
    {"power saving and strip size both refused in a disk group", "1:2:1:30", "capabilities.ldOps", "28479",
     "-CfgLdAdd -r1[32:0,32:1] -strpsz48 -Automatic -a0",
     "Adapter does not support Power savings on logical drives.\n\nAdapter 0: Configure Adapter Failed\n", 1},
    {"a shielded drive", "", "drives.1.state", "unconfigured-shielded", "-CfgLdAdd -r1[32:0,32:1] -a0",
     "Cannot create configuration with disks in Shielded state. \n\nAdapter 0: Configure Adapter Failed\n", 1},
};

class CfgAddRefusal : public testing::TestWithParam<RefusalRow> {};

TEST_P(CfgAddRefusal, RefusalsPrintTheirMessageAndChangeNothing) {
    const RefusalRow& r = GetParam();
    EmuHost h("cfgadd-refusal");
    makeHost(h, r.lds);
    if (*r.path)
        clitest::changeState(h, {{std::string("controllers.0.") + r.path, r.value}});
    const std::string before = clitest::readFile(h.stateFile());
    const Result run = h.cli(words(r.line));
    EXPECT_EQ(r.exitCode, run.exitCode) << run.out;
    std::string message = r.message;
    const std::string::size_type maxMb = message.find("MAXMB");
    if (maxMb != std::string::npos) {
        emu::Drive slot0;
        slot0.rawBlocks = std::stoull(get(h, "drives.0.rawBlocks"));
        message.replace(maxMb, 5, std::to_string(emu::coercedBlocks(slot0) / 2048));
    }
    // The whole output: the reason, then the command's own failure line, and the exit code.
    EXPECT_EQ(kBlankedLine + message + exitLine(r.exitCode), run.out);
    EXPECT_EQ(before, clitest::readFile(h.stateFile()));
}

// A row's description as a test name: its words run together, each capitalised.
template <class Row>
std::string rowName(const testing::TestParamInfo<Row>& info) {
    std::string name;
    bool upper = true;
    for (const char* c = info.param.what; *c; ++c) {
        if (isalnum(static_cast<unsigned char>(*c))) {
            name += upper ? static_cast<char>(toupper(static_cast<unsigned char>(*c))) : *c;
            upper = false;
        } else {
            upper = true;
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Refusals, CfgAddRefusal, testing::ValuesIn(kRefusalRows), rowName<RefusalRow>);

// A request of the creation that fails is named ahead of the command's failure line; the add
// itself refused by the firmware is the creation's own failure, told by that line and the
// firmware's description as with no fault. The run ends with the firmware's status, described, or
// 1 for a failed driver call, and nothing is made.
struct FailedStepRow {
    const char* what;
    const char* lds; // logical drives norvemu makes first, "" for none
    const char* line;
    const char* fault; // norvemu fault status arguments
    const char* step;  // the request the run names; null: none but the command's own failure line
    int status;        // 0: a failed driver call
};

std::ostream& operator<<(std::ostream& out, const FailedStepRow& row) { return out << row.what; }

const char kInvalidArguments[] = "\n The requested command has invalid arguments.  \n";
const char kNoDevice[] = "\n The requested command cannot be completed, as the specified device does not exist.  \n";

const FailedStepRow kFailedStepRows[] = {
    {"target ids unread", "", "-CfgLdAdd -r1[32:0,32:1] -a0", "--opcode 0x03010100 --status 3 --count 1",
     "Reserved Target Id List Read", 3},
    {"add refused", "", "-CfgLdAdd -r1[32:0,32:1] -a0", "--opcode 0x04020000 --status 3 --count 1", nullptr, 3},
    {"add driver call", "", "-CfgLdAdd -r1[32:0,32:1] -a0", "--opcode 0x04020000 --errno 5 --count 1", "Config Add", 0},
    {"free space add refused", "1:2:1:30", "-CfgLdAdd -r1[32:0,32:1] -sz100 -a0",
     "--opcode 0x04020000 --status 12 --count 1", nullptr, 12},
    {"span add refused", "", "-CfgSpanAdd -r10 -Array0[32:0,32:1] -Array1[32:5,32:6] -a0",
     "--opcode 0x04020000 --status 3 --count 1", nullptr, 3},
};

class CfgAddFailedStep : public testing::TestWithParam<FailedStepRow> {};

TEST_P(CfgAddFailedStep, NamesTheRequestAndMakesNothing) {
    const FailedStepRow& r = GetParam();
    EmuHost h("cfgadd-failed-step");
    makeHost(h, r.lds);
    const std::string before = clitest::controllersState(h);
    h.emu(words(std::string("fault status ") + r.fault));
    const Result run = h.cli(words(r.line));
    const std::string description = r.status == 0 ? ""
                                                  : std::string("\nFW error description: ") +
                                                        (r.status == 12 ? kNoDevice : kInvalidArguments);
    EXPECT_EQ(r.status == 0 ? 1 : r.status, run.exitCode) << run.out;
    const std::string step = r.step ? std::string("Adapter #0: Failed to Perform ") + r.step + " Operation.\n" : "";
    EXPECT_EQ(kBlankedLine + step + "\nAdapter 0: Configure Adapter Failed\n" + description +
                  exitLine(r.status == 0 ? 1 : r.status),
              run.out);
    EXPECT_EQ(before, clitest::controllersState(h));
}

INSTANTIATE_TEST_SUITE_P(Steps, CfgAddFailedStep, testing::ValuesIn(kFailedStepRows), rowName<FailedStepRow>);

// -Cache adds every new logical drive to the SSD caching volume's list; where the controller does
// not let associations be set by hand, the logical drive stays but the command does not succeed.
// A second logical drive in a disk group stops with status 26 for three causes, each said in its
// own words only: the controller's or the array's limit of logical drives (the firmware's
// description of status 26 follows), or an array without free space left.
struct DiskGroupFullRow {
    const char* what;
    const char* lds;
    const char* path; // below controllers.0, "" for none
    const char* value;
    const char* line;
    std::string lines;
};

std::ostream& operator<<(std::ostream& out, const DiskGroupFullRow& row) { return out << row.what; }

const std::string kLimitLines = "\n Maximum VD limit reached. \n\nFW error description: \n Requested command cannot be "
                                "completed as maximum supported virtual disks are already configured.  \n";

const DiskGroupFullRow kDiskGroupFullRows[] = {
    {"controller limit", "1:2:1:30", "limits.maxLds", "1", "-CfgLdAdd -r1[32:0,32:1] -sz1000 -a0", kLimitLines},
    {"array limit", "1:2:1:30", "limits.maxLdsPerArray", "1", "-CfgLdAdd -r1[32:0,32:1] -sz1000 -a0", kLimitLines},
    {"no free space", "1:2", "", "", "-CfgLdAdd -r1[32:0,32:1] -a0", "Free space not found.\n"},
};

class CfgAddDiskGroupFull : public testing::TestWithParam<DiskGroupFullRow> {};

TEST_P(CfgAddDiskGroupFull, SaysWhichCauseAndExits26) {
    const DiskGroupFullRow& r = GetParam();
    EmuHost h("cfgadd-group-full");
    makeHost(h, r.lds);
    if (*r.path)
        clitest::changeState(h, {{std::string("controllers.0.") + r.path, r.value}});
    const std::string before = clitest::readFile(h.stateFile());
    const Result run = h.cli(words(r.line));
    EXPECT_EQ(26, run.exitCode) << run.out;
    EXPECT_EQ(kBlankedLine + r.lines + exitLine(26), run.out);
    EXPECT_EQ(before, clitest::readFile(h.stateFile()));
}

INSTANTIATE_TEST_SUITE_P(Causes, CfgAddDiskGroupFull, testing::ValuesIn(kDiskGroupFullRows), rowName<DiskGroupFullRow>);

TEST(CfgAddTest, CacheAssociatesEachNewLogicalDriveWithTheSsdCache) {
    EmuHost h("cfgadd-cache");
    h.emu({"create", "--drives", std::to_string(kDrives), "--sscd", "0:1"});
    h.emu({"set", "controllers.0.limits.currentSscSizeGb", "100"});
    const Result refused = h.cli(words("-CfgLdAdd -r1[32:5,32:6] -Cache -a0"));
    EXPECT_EQ(1, refused.exitCode);
    EXPECT_NE(std::string::npos, refused.out.find("Vd association is not supported \n")) << refused.out;
    EXPECT_EQ(std::string::npos, refused.out.find("Configured the Adapter!!"));
    EXPECT_EQ("[]", get(h, "config.logicalDrives.0.cachedTargets"));

    h.emu({"set", "controllers.0.capabilities.manualSscAssociation", "1"});
    const Result run = h.cli(words("-CfgLdAdd -r1[32:10,32:11] -sz1000 -sz1000 -Cache -a0"));
    EXPECT_EQ(0, run.exitCode) << run.out;
    EXPECT_EQ(2u, countOf(run.out, "Successfully assigned VD to Cache  \n"));
    const std::string first = get(h, "config.logicalDrives.2.targetId");
    const std::string second = get(h, "config.logicalDrives.3.targetId");
    EXPECT_EQ("[" + first + "," + second + "]", get(h, "config.logicalDrives.0.cachedTargets"));
}

// The power-saving policy typed, against what the controller offers (its logical-drive operation
// bits 12 and 13) and what its manufacturing defaults allow: the stored policy, or the refusal.
struct PowerRow {
    const char* name;
    const char* path; // below controllers.0
    const char* value;
    const char* option;
    const char* stored; // empty: refused with MESSAGE and exit code 1
    std::string message;
};

std::ostream& operator<<(std::ostream& out, const PowerRow& row) { return out << row.name; }

const PowerRow kPowerRows[] = {
    {"Default", "", "", "", "0", ""},
    {"Automatic", "", "", "-Automatic", "1", ""},
    {"MaximumWithoutCaching", "", "", "-MaximumWithoutCaching", "6", ""},
    {"None", "", "", "-None", "254", ""},
    {"MaximumTakenAsWithoutCaching", "capabilities.ldOps", "24383", "-Maximum", "6", ""},
    {"WithoutCachingNotOffered", "capabilities.ldOps", "24383", "-MaximumWithoutCaching", "",
     "Invalid power savings level input.\n"},
    {"NoPowerSavingDefault", "capabilities.ldOps", "28479", "", "254", ""},
    {"NoPowerSavingRefused", "capabilities.ldOps", "28479", "-Automatic", "",
     "Adapter does not support Power savings on logical drives.\n"},
    {"NotPerLogicalDrive", "defaults.powerSavingOptions", "8", "-Automatic", "",
     "Power savings level cannot be selected on per logical drive basis.\n"},
    {"MaximumNotAllowed", "defaults.powerSavingOptions", "16", "-Maximum", "",
     "Maximum power saving on logical drives is not allowed\n"},
};

class CfgAddPowerSaving : public testing::TestWithParam<PowerRow> {};

TEST_P(CfgAddPowerSaving, PowerSavingPolicyFollowsTheControllersRules) {
    const PowerRow& r = GetParam();
    EmuHost h("cfgadd-power");
    makeHost(h);
    if (*r.path)
        clitest::changeState(h, {{std::string("controllers.0.") + r.path, r.value}});
    const std::string before = clitest::readFile(h.stateFile());
    const Result run = h.cli(words(std::string("-CfgLdAdd -r1[32:0,32:1] ") + r.option + " -a0"));
    if (*r.stored) {
        EXPECT_EQ(0, run.exitCode) << run.out;
        EXPECT_EQ(r.stored, get(h, "config.logicalDrives.0.powerSavingPolicy"));
        return;
    }
    EXPECT_EQ(1, run.exitCode);
    EXPECT_EQ(kBlankedLine + r.message + "\nAdapter 0: Configure Adapter Failed\n" + exitLine(1), run.out);
    EXPECT_EQ(before, clitest::readFile(h.stateFile()));
}

INSTANTIATE_TEST_SUITE_P(Policies, CfgAddPowerSaving, testing::ValuesIn(kPowerRows),
                         [](const testing::TestParamInfo<PowerRow>& info) { return std::string(info.param.name); });

// A line the parser refuses never reaches a controller; a decimal size is echoed by the scanner.
TEST(CfgAddTest, ASpannedLevelBelowTenFailsTheParse) {
    EmuHost h("cfgadd-parse");
    makeHost(h);
    const std::string before = clitest::readFile(h.stateFile());
    const Result run = h.cli(words("-CfgSpanAdd -r5 -Array0[32:0] -Array1[32:1] -sz1.5 GB -a0"));
    EXPECT_EQ(1, run.exitCode);
    EXPECT_EQ("yytext_dup is 1.5" + kBlankedLine +
                  "Invalid RAID level 5 provided! -CfgSpanAdd makes a spanned logical drive: give 10, 50 or 60.\n"
                  "Failed to parse command. Use -h option for usage.\n" +
                  exitLine(1),
              run.out);
    EXPECT_EQ(before, clitest::readFile(h.stateFile()));
}

} // namespace
