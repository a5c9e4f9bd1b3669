// Drive state commands end to end against emulated controllers: offline, online, missing drives
// and their replacement, JBOD and back, locate, removal preparation and hot spares. What each
// command changed is read back from the state file; a refusal leaves the controller as it was.
#include "emulator/HostState.h"
#include "support/CliRun.h"
#include "support/HostTemplate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::exitLine;
using clitest::HostCopies;
using clitest::journalCount;
using clitest::kBlankedLine;
using clitest::words;

// A RAID 1 on slots 0-1 (array 0) and a RAID 5 on slots 2-4 (array 1); slots 5-9 are free and
// slots 10 and 11 of the enclosure are empty. The controller lets drives of any kind share a
// logical drive, so the arrays take the first drives whatever their kinds.
const HostCopies& twoLds() {
    static const HostCopies copies({"create --mixed-drives --lds 1:2,5:3"});
    return copies;
}
// The same with the first member of the RAID 1 pulled: array 0, row 0 waits for a drive.
const HostCopies& pulled() {
    static const HostCopies copies({"create --mixed-drives --lds 1:2,5:3 --pull 0"});
    return copies;
}
const HostCopies& twoEnclosures() {
    static const HostCopies copies({"create --enclosures 2"});
    return copies;
}
const HostCopies& plain() {
    static const HostCopies copies({"create"});
    return copies;
}

emu::Controller controllerOf(const EmuHost& h) {
    emu::Host host;
    bool existed = false;
    std::string error;
    EXPECT_TRUE(emu::loadHost(h.stateFile(), host, existed, error)) << error;
    return host.controllers.empty() ? emu::Controller() : host.controllers[0];
}

const emu::Drive& driveAt(const emu::Controller& c, uint32_t enclosure, uint32_t slot) {
    static const emu::Drive none;
    for (const emu::Drive& d : c.drives)
        if (d.enclosureId == enclosure && d.slot == slot)
            return d;
    ADD_FAILURE() << "no drive at " << enclosure << ":" << slot;
    return none;
}

const emu::Spare* spareOf(const emu::Controller& c, uint32_t deviceId) {
    for (const emu::Spare& s : c.config.spares)
        if (s.deviceId == deviceId)
            return &s;
    return nullptr;
}

// The scanner echoes each comma of a number list outside a drive list before the blanked line.
std::string echoedCommas(const std::string& line) {
    std::string commas;
    int depth = 0;
    for (char ch : line) {
        depth += ch == '[' ? 1 : ch == ']' ? -1 : 0;
        if (ch == ',' && depth == 0)
            commas += ',';
    }
    return commas;
}

std::string run(const EmuHost& h, const std::string& line, int exitCode) {
    clitest::Result r = h.cli(words(line));
    EXPECT_EQ(exitCode, r.exitCode) << line << "\n" << r.out;
    return r.out;
}

std::string firmwareStateLine(const EmuHost& h, const std::string& drive) {
    std::string out = h.cli(words("-PDInfo -PhysDrv[" + drive + "] -a0")).out;
    size_t at = out.find("Firmware state: ");
    return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
}

// One member goes offline and back online.
TEST(PdStateTest, AMemberGoesOfflineAndBackOnline) {
    std::unique_ptr<EmuHost> h = twoLds().copy("pdstate-cycle");
    EXPECT_EQ(kBlankedLine + "Adapter: 0: EnclId-32 SlotId-0 state changed to OffLine.\n" + exitLine(0),
              run(*h, "-PDOffline -PhysDrv[32:0] -a0", 0));
    EXPECT_EQ("offline", driveAt(controllerOf(*h), 32, 0).state);
    EXPECT_EQ("degraded", controllerOf(*h).config.logicalDrives[0].state);
    EXPECT_EQ("Firmware state: Offline", firmwareStateLine(*h, "32:0"));
    EXPECT_EQ(kBlankedLine + "EnclId-32 SlotId-0 state changed to OnLine.\n" + exitLine(0),
              run(*h, "-PDOnline -PhysDrv[32:0] -a0", 0));
    EXPECT_EQ("Firmware state: Online, Spun Up", firmwareStateLine(*h, "32:0"));
}

// An offline member is marked missing, shows in the missing list with its array's size and is
// replaced by a free drive, which waits offline for its rebuild.
TEST(PdStateTest, AMemberIsReplacedThroughTheMissingList) {
    std::unique_ptr<EmuHost> h = twoLds().copy("pdstate-missing");
    const emu::Controller before = controllerOf(*h);
    const emu::ConfigArray raid1 = before.config.arrays[0];
    const emu::Drive member = driveAt(before, 32, 0);
    run(*h, "-PDOffline -PhysDrv[32:0] -a0", 0);
    EXPECT_EQ(kBlankedLine + "EnclId-32 SlotId-0 is marked Missing.\n" + exitLine(0),
              run(*h, "-PdMarkMissing -PhysDrv[32:0] -a0", 0));
    emu::Controller missing = controllerOf(*h);
    EXPECT_EQ(0xFFFFu, missing.config.arrays[0].drives[0]);
    EXPECT_EQ(raid1.sizeBlocks, missing.config.arrays[0].sizeBlocks);
    EXPECT_EQ("unconfigured-good", driveAt(missing, 32, 0).state);
    EXPECT_GT(driveAt(missing, 32, 0).sequence, member.sequence);

    EXPECT_EQ(kBlankedLine + "    Adapter 0 - Missing Physical drives\n\n    No.   Array   Row   Size Expected\n" +
                  "    0     0       0     " + std::to_string(raid1.sizeBlocks / 2048) + " MB\n" + exitLine(0),
              run(*h, "-PdGetMissing -a0", 0));
    EXPECT_EQ(kBlankedLine + "Adapter: 0: Missing PD at Array 0, Row 0 is replaced.\n" + exitLine(0),
              run(*h, "-PdReplaceMissing -PhysDrv[32:5] -Array0 -Row0 -a0", 0));
    emu::Controller replaced = controllerOf(*h);
    EXPECT_EQ(driveAt(replaced, 32, 5).deviceId, replaced.config.arrays[0].drives[0]);
    EXPECT_EQ("offline", driveAt(replaced, 32, 5).state);
    EXPECT_EQ("Firmware state: Offline", firmwareStateLine(*h, "32:5"));
    EXPECT_EQ(kBlankedLine + "    Adapter 0 - No Missing Drive is Found.\n" + exitLine(0),
              run(*h, "-PdGetMissing -a0", 0));
}

TEST(PdStateTest, TheMissingListOfAControllerWithoutLogicalDrivesIsEmpty) {
    std::unique_ptr<EmuHost> h = plain().copy("pdstate-nolds");
    EXPECT_EQ(kBlankedLine + exitLine(0), run(*h, "-PdGetMissing -a0", 0));
}

TEST(PdStateTest, JbodDrivesGoBackToUnconfiguredGoodWithForceWhileConversionsAreLeft) {
    std::unique_ptr<EmuHost> h = twoLds().copy("pdstate-jbod");
    EXPECT_EQ(kBlankedLine + "Adapter: 0: EnclId-32 SlotId-5 state changed to JBOD.\n" +
                  "Adapter: 0: EnclId-32 SlotId-6 state changed to JBOD.\n" + exitLine(0),
              run(*h, "-PDMakeJBOD -PhysDrv[32:5,32:6] -a0", 0));
    EXPECT_EQ("jbod", driveAt(controllerOf(*h), 32, 5).state);
    EXPECT_EQ("jbod", driveAt(controllerOf(*h), 32, 6).state);

    const std::string jbodState = h->emu(words("get controllers.0")).out;
    EXPECT_EQ(kBlankedLine +
                  "To prevent data loss and adverse effect on system, please stop all the IOs to this drive.If it is "
                  "a file system drive, please unmount it.\n\n use -force option if you are sure to perform this "
                  "operation\n" +
                  exitLine(1),
              run(*h, "-PDMakeGood -PhysDrv[32:5] -a0", 1));
    EXPECT_EQ(jbodState, h->emu(words("get controllers.0")).out);

    h->emu(words("set controllers.0.jbodConversionsLeft 1"));
    EXPECT_EQ(kBlankedLine + "Adapter: 0: EnclId-32 SlotId-5 state changed to Unconfigured-Good.\n" + exitLine(0),
              run(*h, "-PDMakeGood -PhysDrv[32:5] -Force -a0", 0));
    emu::Controller after = controllerOf(*h);
    EXPECT_EQ("unconfigured-good", driveAt(after, 32, 5).state);
    EXPECT_EQ(0u, after.jbodConversionsLeft);

    const std::string limited = h->emu(words("get controllers.0")).out;
    std::string out = run(*h, "-PDMakeGood -PhysDrv[32:6] -Force -a0", 95);
    EXPECT_EQ(0u, out.find(kBlankedLine + "The drive cannot be converted from JBOD to Unconfigured Good because, "
                                          "Maximum allowed drive conversion has been reached. \n"))
        << out;
    EXPECT_EQ(limited, h->emu(words("get controllers.0")).out);
}

TEST(PdStateTest, RemovalPreparationAndLocateAreKeptPerDrive) {
    std::unique_ptr<EmuHost> h = twoLds().copy("pdstate-removal");
    EXPECT_EQ(kBlankedLine + "\nPrepare for removal Success\n" + exitLine(0),
              run(*h, "-PdPrpRmv -PhysDrv[32:7] -a0", 0));
    EXPECT_TRUE(driveAt(controllerOf(*h), 32, 7).preparedForRemoval);
    EXPECT_NE(0u, driveAt(controllerOf(*h), 32, 7).powerState);
    EXPECT_EQ(kBlankedLine + "\nUndo Prepare for removal Success\n" + exitLine(0),
              run(*h, "-PdPrpRmv -UnDo -PhysDrv[32:7] -a0", 0));
    EXPECT_FALSE(driveAt(controllerOf(*h), 32, 7).preparedForRemoval);
    EXPECT_EQ(0u, driveAt(controllerOf(*h), 32, 7).powerState);

    EXPECT_EQ(kBlankedLine +
                  "Adapter: 0: Device at EnclId-32 SlotId-1  -- PD Locate Start Command was successfully "
                  "sent to Firmware \n" +
                  exitLine(0),
              run(*h, "-PdLocate -start -PhysDrv[32:1] -a0", 0));
    EXPECT_TRUE(driveAt(controllerOf(*h), 32, 1).locate);
    EXPECT_EQ(kBlankedLine +
                  "Adapter: 0: Device at EnclId-32 SlotId-1  -- PD Locate Stop Command was successfully "
                  "sent to Firmware \n" +
                  exitLine(0),
              run(*h, "-PdLocate -stop -PhysDrv[32:1] -a0", 0));
    EXPECT_FALSE(driveAt(controllerOf(*h), 32, 1).locate);
}

TEST(PdStateTest, ADriveWithoutEnclosureIsNamedWithAnEmptyEnclosure) {
    std::unique_ptr<EmuHost> h = twoLds().copy("pdstate-noencl");
    h->emu(words("set controllers.0.drives.5.enclosureId 65535"));
    EXPECT_EQ(kBlankedLine + "Adapter: 0: EnclId-N/A SlotId-5 state changed to JBOD.\n" + exitLine(0),
              run(*h, "-PDMakeJBOD -PhysDrv[:5] -a0", 0));
    EXPECT_EQ("jbod", driveAt(controllerOf(*h), 0xFFFF, 5).state);
}

// Hot spares: the options against the flags and array references the firmware keeps.
struct SpareCase {
    const char* name;
    const char* options;
    bool revertibleSupported;
    bool dedicated;
    bool revertible;
    bool affinity;
    std::vector<uint32_t> arrayPositions;
};

void PrintTo(const SpareCase& c, std::ostream* os) { *os << c.name; }

class PdHspSetTest : public ::testing::TestWithParam<SpareCase> {};

TEST_P(PdHspSetTest, TheSpareRecordCarriesTheOptions) {
    const SpareCase& c = GetParam();
    std::unique_ptr<EmuHost> h = twoLds().copy(std::string("pdstate-hsp-") + c.name);
    if (!c.revertibleSupported)
        h->emu(words("set controllers.0.capabilities.controllerOps " + std::to_string(0x4D37FFBFu & ~0x400u)));
    const emu::Controller before = controllerOf(*h);
    const std::string line = std::string("-PDHSP -Set ") + c.options + " -PhysDrv[32:7] -a0";
    EXPECT_EQ(echoedCommas(line) + kBlankedLine +
                  "Adapter: 0: Set Physical Drive at EnclId-32 SlotId-7 as Hot Spare Success.\n" + exitLine(0),
              run(*h, line, 0));
    const emu::Controller after = controllerOf(*h);
    const emu::Drive& drive = driveAt(after, 32, 7);
    const emu::Spare* spare = spareOf(after, drive.deviceId);
    ASSERT_TRUE(spare);
    EXPECT_EQ(c.dedicated, spare->dedicated);
    EXPECT_EQ(c.revertible, spare->revertible);
    EXPECT_EQ(c.affinity, spare->enclosureAffinity);
    std::vector<uint32_t> refs;
    for (uint32_t position : c.arrayPositions)
        refs.push_back(before.config.arrays[position].ref);
    EXPECT_EQ(refs, spare->arrays);
    EXPECT_EQ("hot-spare", drive.state);
    EXPECT_EQ("Firmware state: Hotspare, Spun Up", firmwareStateLine(*h, "32:7"));
}

INSTANTIATE_TEST_SUITE_P(
    Options, PdHspSetTest,
    ::testing::Values(
        SpareCase{"global", "", true, false, true, false, {}},
        SpareCase{"norevertsupport", "", false, false, false, false, {}},
        SpareCase{"nonrevertible", "-nonRevertible", true, false, false, false, {}},
        SpareCase{"affinity", "-EnclAffinity", true, false, true, true, {}},
        SpareCase{"dedicated", "-Dedicated -Array0,1", true, true, true, false, {0, 1}},
        SpareCase{"dedicatedsecond", "-Dedicated -EnclAffinity -Array1 -nonRevertible", true, true, false, true, {1}}),
    [](const ::testing::TestParamInfo<SpareCase>& info) { return std::string(info.param.name); });

TEST(PdStateTest, ASpareIsRemoved) {
    std::unique_ptr<EmuHost> h = twoLds().copy("pdstate-hsprmv");
    run(*h, "-PDHSP -Set -PhysDrv[32:7] -a0", 0);
    EXPECT_EQ(kBlankedLine + "Adapter: 0: Remove Physical Drive at EnclId-32 SlotId-7 as Hot Spare Success.\n" +
                  exitLine(0),
              run(*h, "-PDHSP -Rmv -PhysDrv[32:7] -a0", 0));
    const emu::Controller after = controllerOf(*h);
    EXPECT_TRUE(after.config.spares.empty());
    EXPECT_EQ("unconfigured-good", driveAt(after, 32, 7).state);
}

// Refusals: the message, the exit code, the controller untouched and, where named, no request of
// OPCODE sent.
struct RefusalCase {
    const char* name;
    const HostCopies& (*base)();
    std::vector<std::string> setup;
    const char* line;
    std::string message;
    int exitCode;
    const char* unsentOpcode;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class PdStateRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(PdStateRefusalTest, NothingChanges) {
    const RefusalCase& c = GetParam();
    std::unique_ptr<EmuHost> h = c.base().copy(std::string("pdstate-refuse-") + c.name);
    for (const std::string& s : c.setup)
        h->emu(words(s));
    h->emu(words("journal clear"));
    const std::string before = h->emu(words("get controllers.0")).out;
    clitest::Result r = h->cli(words(c.line));
    EXPECT_EQ(c.exitCode, r.exitCode) << r.out;
    EXPECT_EQ(0u, r.out.find(echoedCommas(c.line) + kBlankedLine + c.message)) << r.out;
    EXPECT_EQ(before, h->emu(words("get controllers.0")).out);
    if (c.unsentOpcode) {
        EXPECT_EQ(0u, journalCount(*h, c.unsentOpcode));
    }
}

const std::string kHspFailed = "Adapter #0: Failed to Perform PD hotspare Operation.\n";
const std::string kSpareSectorMismatch =
    "Failed to assign Ded. HS to one or more arrays due to sector size mismatch . \n";
// The reason a refusal names, ahead of the command's own failure line.
const std::string kMemberZero = "The drive at EnclId-32 SlotId-0 belongs to an array.\n" + kHspFailed;
const std::string kMemberTwo = "The drive at EnclId-32 SlotId-2 belongs to an array.\n" + kHspFailed;
const std::string kNotADisk = "The device at EnclId-32 SlotId-255 is not a disk.\n" + kHspFailed;
const std::string kNoArrayTwo = "Invalid array 2: Adapter 0 has 2 array(s), numbered from 0.\n" + kHspFailed;
const std::string kOver16Arrays = "A dedicated hot spare serves at most 16 arrays: 17 are given.\n" + kHspFailed;
const char* const kSeventeenArrays = "-PDHSP -Set -Dedicated -Array0,1,0,1,0,1,0,1,0,1,0,1,0,1,0,1,0 -PhysDrv[32:7] -a0";

INSTANTIATE_TEST_SUITE_P(
    Table, PdStateRefusalTest,
    ::testing::Values(
        RefusalCase{"hspmember", twoLds, {}, "-PDHSP -Set -PhysDrv[32:0] -a0", kMemberZero, 11, "0x04040000"},
        RefusalCase{"hsprmvmember", twoLds, {}, "-PDHSP -Rmv -PhysDrv[32:2] -a0", kMemberTwo, 11, "0x04050000"},
        RefusalCase{"hspemptyslot",
                    twoLds,
                    {},
                    "-PDHSP -Set -PhysDrv[32:10] -a0",
                    "Adapter 0: Device at Enclosure - 32, Slot - 10 is not found.\n",
                    12,
                    "0x04040000"},
        RefusalCase{"hspenclosure", twoLds, {}, "-PDHSP -Set -PhysDrv[32:255] -a0", kNotADisk, 12, "0x04040000"},
        RefusalCase{"hsparrayrange",
                    twoLds,
                    {},
                    "-PDHSP -Set -Dedicated -Array2 -PhysDrv[32:7] -a0",
                    kNoArrayTwo,
                    9,
                    "0x04040000"},
        RefusalCase{"hspsectorsize",
                    twoLds,
                    {"set controllers.0.drives.7.sectorSize 4096"},
                    "-PDHSP -Set -Dedicated -Array1 -PhysDrv[32:7] -a0",
                    kSpareSectorMismatch,
                    1,
                    "0x04040000"},
        RefusalCase{"hsparray256",
                    twoLds,
                    {},
                    "-PDHSP -Set -Dedicated -Array256 -PhysDrv[32:7] -a0",
                    "Invalid value 256 provided! Valid values are 0 ~ 255.\n"
                    "Failed to parse command. Use -h option for usage.\n",
                    1,
                    "0x04040000"},
        RefusalCase{"hsp17arrays", twoLds, {}, kSeventeenArrays, kOver16Arrays, 1, "0x04040000"},
        RefusalCase{"replacesectorsize",
                    pulled,
                    {"set controllers.0.drives.4.sectorSize 4096"},
                    "-PdReplaceMissing -PhysDrv[32:5] -Array0 -Row0 -a0",
                    "Cannot perform replace operation with drives having different Sector size . \n",
                    1,
                    "0x02080200"},
        // The drive list read after the model's own two cannot be read: the command ends with 1,
        // the firmware's answer described.
        RefusalCase{"replacelistunread",
                    pulled,
                    {"fault status --opcode 0x02010000 --status 4 --after 2 --count 1"},
                    "-PdReplaceMissing -PhysDrv[32:5] -Array0 -Row0 -a0",
                    "Adapter #0: Failed to Perform read PD list Operation.\n\nFW error description: ",
                    1,
                    "0x02080200"},
        // The configuration read after the model's own: no list is no missing drive, and the
        // command ends with 1, the refusal described.
        RefusalCase{"getmissingunread",
                    pulled,
                    {"fault status --opcode 0x04010000 --status 4 --after 2 --count 1"},
                    "-PdGetMissing -a0",
                    "Adapter #0: Failed to Perform read configuration Operation.\n\nFW error description: ",
                    1,
                    nullptr},
        RefusalCase{"replacenotmissing",
                    pulled,
                    {},
                    "-PdReplaceMissing -PhysDrv[32:5] -Array0 -Row1 -a0",
                    "Adapter: 0: Physical drive in array 0 at row 1 is not missing.\n",
                    1,
                    "0x02080200"},
        RefusalCase{"replacearray",
                    pulled,
                    {},
                    "-PdReplaceMissing -PhysDrv[32:5] -Array2 -Row0 -a0",
                    "Array number specified is out of range.\n",
                    1,
                    "0x02080200"},
        RefusalCase{"replacerow",
                    pulled,
                    {},
                    "-PdReplaceMissing -PhysDrv[32:5] -Array0 -Row2 -a0",
                    "Adapter: 0: Row number specified is out of range.\n",
                    1,
                    "0x02080200"},
        RefusalCase{"onlineagain",
                    twoLds,
                    {},
                    "-PDOnline -PhysDrv[32:1] -a0",
                    "The drive at EnclId-32 SlotId-1 is in that state already.\n"
                    "Adapter: 0: Failed to change PD state at EnclId-32 SlotId-1.\n",
                    1,
                    "0x02030100"},
        RefusalCase{"goodagain",
                    twoLds,
                    {},
                    "-PDMakeGood -PhysDrv[32:5] -a0",
                    "The drive at EnclId-32 SlotId-5 is in that state already.\n"
                    "Adapter: 0: Failed to change PD state at EnclId-32 SlotId-5.\n",
                    1,
                    "0x02030100"},
        RefusalCase{"memberjbod",
                    twoLds,
                    {},
                    "-PDMakeJBOD -PhysDrv[32:0] -a0",
                    "Adapter: 0: Failed to change PD state at EnclId-32 SlotId-0.\n",
                    50,
                    nullptr},
        RefusalCase{"memberunconfigured",
                    twoLds,
                    {"set controllers.0.drives.0.state \"offline\""},
                    "-PDMakeGood -PhysDrv[32:0] -Force -a0",
                    "Adapter: 0: Failed to change PD state at EnclId-32 SlotId-0.\n",
                    50,
                    nullptr},
        // Without the drive's state the JBOD check cannot run: nothing is sent.
        RefusalCase{
            "goodunreadable",
            twoLds,
            {"set controllers.0.drives.5.state \"jbod\"", "fault status --opcode 0x02020000 --status 0x0c --count -1"},
            "-PDMakeGood -PhysDrv[32:5] -Force -a0",
            "Adapter: 0: Failed to change PD state at EnclId-32 SlotId-5.\n",
            12,
            "0x02030100"},
        RefusalCase{"freeoffline",
                    twoLds,
                    {},
                    "-PDOffline -PhysDrv[32:5] -a0",
                    "Adapter: 0: Failed to change PD state at EnclId-32 SlotId-5.\n",
                    50,
                    nullptr},
        RefusalCase{"markonline",
                    twoLds,
                    {},
                    "-PdMarkMissing -PhysDrv[32:1] -a0",
                    "Adapter: 0: Failed to change PD state at EnclId-32 SlotId-1.\n",
                    50,
                    nullptr},
        RefusalCase{"removalmember",
                    twoLds,
                    {},
                    "-PdPrpRmv -PhysDrv[32:0] -a0",
                    "\nAdapter: 0: Prepare for removal Failed\n",
                    50,
                    nullptr},
        RefusalCase{"removalempty",
                    twoLds,
                    {},
                    "-PdPrpRmv -PhysDrv[32:10] -a0",
                    "Adapter 0: Device at Enclosure - 32, Slot - 10 is not found.\n"
                    "Adapter #0: Failed to Perform prepare for removal Operation.\n",
                    1,
                    "0x02090100"},
        RefusalCase{"jbodempty",
                    twoLds,
                    {},
                    "-PDMakeJBOD -PhysDrv[32:11] -a0",
                    "Adapter 0: Device at Enclosure - 32, Slot - 11 is not found.\n",
                    1,
                    "0x02030100"},
        RefusalCase{"placeholder",
                    twoEnclosures,
                    {},
                    "-PDOffline -PhysDrv[?:0] -a0",
                    "Enclosure ID could not be resolved. \nMultiple enclosures detected.\n",
                    1,
                    "0x02030100"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

const std::string kStateDescription = "\nFW error description: ";
const std::string kStateWrongState =
    kStateDescription + "\n The specified device is in a state that doesn't support the requested command.  \n";

// A state change the firmware refuses ends the command with the firmware's status, its description
// after the failure line; the drive keeps its state.
struct StateRefusal {
    const char* name;
    const char* line;
    const char* drive; // enclosure:slot
    const char* status;
    std::string description;
    int exitCode;
};

void PrintTo(const StateRefusal& c, std::ostream* os) { *os << c.name; }

class PdStateFirmwareRefusalTest : public ::testing::TestWithParam<StateRefusal> {};

// Slot 1 (a member of the RAID 1) is offline and slot 5 a JBOD drive; slot 6 is free.
const HostCopies& stateChangeable() {
    static const HostCopies copies({"create --mixed-drives --lds 1:2,5:3 --drive-states 1=offline,5=jbod"});
    return copies;
}

TEST_P(PdStateFirmwareRefusalTest, EndsWithTheFirmwaresStatus) {
    const StateRefusal& c = GetParam();
    std::unique_ptr<EmuHost> h = stateChangeable().copy(std::string("pdstate-fwrefuse-") + c.name);
    h->emu(words(std::string("fault status --opcode 0x02030100 --count 1 --status ") + c.status));
    const std::string before = h->emu(words("get controllers.0")).out;
    const std::string drive = c.drive;
    const std::string slot = drive.substr(drive.find(':') + 1);
    EXPECT_EQ(kBlankedLine + "Adapter: 0: Failed to change PD state at EnclId-32 SlotId-" + slot + ".\n" +
                  c.description + exitLine(c.exitCode),
              run(*h, c.line, c.exitCode));
    EXPECT_EQ(before, h->emu(words("get controllers.0")).out);
    EXPECT_EQ(1u, journalCount(*h, "0x02030100"));
}

const std::string kStateDeviceMissing =
    kStateDescription + "\n The requested command cannot be completed, as the specified device does not exist.  \n";

INSTANTIATE_TEST_SUITE_P(
    Commands, PdStateFirmwareRefusalTest,
    ::testing::Values(StateRefusal{"offline", "-PDOffline -PhysDrv[32:0] -a0", "32:0", "0x32", kStateWrongState, 50},
                      StateRefusal{"online", "-PDOnline -PhysDrv[32:1] -a0", "32:1", "0x32", kStateWrongState, 50},
                      StateRefusal{"good", "-PDMakeGood -PhysDrv[32:5] -Force -a0", "32:5", "0x0c", kStateDeviceMissing,
                                   12},
                      StateRefusal{"jbod", "-PDMakeJBOD -PhysDrv[32:6] -a0", "32:6", "0x32", kStateWrongState, 50}),
    [](const ::testing::TestParamInfo<StateRefusal>& info) { return std::string(info.param.name); });

// The drives before a failing one keep their change; those after it are not touched.
TEST(PdStateTest, AListStopsAtItsFirstFailingDrive) {
    std::unique_ptr<EmuHost> h = twoLds().copy("pdstate-list");
    EXPECT_EQ(kBlankedLine + "Adapter: 0: EnclId-32 SlotId-5 state changed to JBOD.\n" +
                  "Adapter: 0: Failed to change PD state at EnclId-32 SlotId-0.\n" + kStateWrongState + exitLine(50),
              run(*h, "-PDMakeJBOD -PhysDrv[32:5,32:0,32:6] -a0", 50));
    emu::Controller after = controllerOf(*h);
    EXPECT_EQ("jbod", driveAt(after, 32, 5).state);
    EXPECT_EQ("online", driveAt(after, 32, 0).state);
    EXPECT_EQ("unconfigured-good", driveAt(after, 32, 6).state);

    EXPECT_EQ(kBlankedLine + "Adapter: 0: Set Physical Drive at EnclId-32 SlotId-7 as Hot Spare Success.\n" +
                  "Adapter 0: Device at Enclosure - 32, Slot - 10 is not found.\n" + exitLine(12),
              run(*h, "-PDHSP -Set -PhysDrv[32:7,32:10,32:8] -a0", 12));
    after = controllerOf(*h);
    EXPECT_EQ("hot-spare", driveAt(after, 32, 7).state);
    EXPECT_EQ("unconfigured-good", driveAt(after, 32, 8).state);
}

} // namespace
