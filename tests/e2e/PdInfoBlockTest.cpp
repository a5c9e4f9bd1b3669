// -PDInfo of one drive, the whole output line by line: the drive's block as the emulated host
// lays the drive out, between the blanked command line and the exit line. A missing, doubled or
// extra line anywhere in the block fails the row.
#include "PdReportsSupport.h"
#include "support/HostTemplate.h"

#include <cctype>
#include <string>
#include <vector>

namespace {

using namespace pdreports;

// One host for most rows: a RAID 5 of drives 0-2 (SAS, SAS, SATA hard disks), drive 3 (a SAS SSD)
// a global spare, drive 4 (a SATA SSD) a revertible spare dedicated to the RAID 5 with enclosure
// affinity, drive 9 (a SATA SSD) unconfigured bad, the others unconfigured.
const char* const kCreate =
    "--drives 12 --drive-states 9=unconfigured-bad --lds 5:3 --spares global,dedicated=0/revertible/affinity";

// Capability bits of the controller information record that decide drive lines.
const uint32_t kEmulatedDrivesBit = 1u << 17, kEmergencySparesBit = 1u << 8; // extendedCaps
const uint32_t kMorePhysBit = 1u << 18;                                      // controllerOps
const uint32_t kPdTemperatureBit = 1u << 11, kPdNcqBit = 1u << 14;           // pdOps

struct Row {
    const char* name;
    unsigned drive; // state index
    clitest::StatePairs sets;
    uint32_t extendedCapsSet = 0, controllerOpsCleared = 0, pdOpsCleared = 0;
};

std::ostream& operator<<(std::ostream& out, const Row& r) { return out << r.name; }

std::string drivePath(unsigned drive, const char* field) {
    return "controllers.0.drives." + std::to_string(drive) + "." + field;
}

const Row kRows[] = {
    {"sas-hard-disk-in-an-array", 0, {}},
    {"sata-hard-disk-in-an-array", 2, {}},
    {"sas-ssd-global-spare", 3, {}},
    {"sata-ssd-dedicated-spare", 4, {}},
    {"sata-ssd-unconfigured-bad", 9, {}},
    {"sas-ssd-unconfigured", 8, {}},
    {"two-paths", 5, {{drivePath(5, "paths"), "2"}}},
    {"two-paths-without-port-numbers-per-path", 5, {{drivePath(5, "paths"), "2"}}, 0, kMorePhysBit},
    {"no-path", 6, {{drivePath(6, "paths"), "0"}}},
    {"4k-sectors-on-a-controller-with-emulated-drives", 6, {{drivePath(6, "sectorSize"), "4096"}}, kEmulatedDrivesBit},
    {"emergency-spares-member", 1, {}, kEmergencySparesBit},
    {"emergency-spares-spare", 3, {}, kEmergencySparesBit},
    {"emergency-spares-unconfigured", 10, {}, kEmergencySparesBit},
    {"spun-down-without-temperature-support", 10, {{drivePath(10, "powerState"), "3"}}, 0, 0, kPdTemperatureBit},
    {"temperature-from-the-log-page", 10, {}, 0, 0, kPdTemperatureBit},
    {"sata-without-ncq-support", 7, {}, 0, 0, kPdNcqBit},
    {"errors-and-diagnostics",
     10,
     {{drivePath(10, "mediaErrors"), "3"},
      {drivePath(10, "otherErrors"), "12"},
      {drivePath(10, "predictiveFailures"), "1"},
      {drivePath(10, "diagnosedAt"), "1772856309"}}},
    {"foreign-secured", 11, {{drivePath(11, "foreign"), "true"}, {drivePath(11, "security"), "23"}}},
    {"foreign-not-secured", 11, {{drivePath(11, "foreign"), "true"}}},
    {"directly-attached", 11, {{drivePath(11, "enclosureId"), "65535"}}},
    {"makers-sas-drive-with-fru", 10, {{drivePath(10, "vendor"), "VYL-QTRN"}, {drivePath(10, "fru"), "FRU-00A4431"}}},
    {"longest-identification",
     10,
     {{drivePath(10, "vendor"), "VENDOR08"},
      {drivePath(10, "model"), "PRODUCT-SIXTEEN!"},
      {drivePath(10, "firmware"), "R004"},
      {drivePath(10, "serial"), "SERIAL08"}}},
    {"longest-sata-identification",
     7,
     {{drivePath(7, "model"), "QUILLON QH1000A MODEL TEXT OF FORTY CHR."},
      {drivePath(7, "firmware"), "FW000008"},
      {drivePath(7, "serial"), "SERIAL-TWENTY-CHARS!"}}},
};

std::string rowName(const testing::TestParamInfo<Row>& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        name += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

class PdInfoBlock : public testing::TestWithParam<Row> {};

TEST_P(PdInfoBlock, WholeBlockFromTheState) {
    const Row& row = GetParam();
    clitest::StatePairs sets = row.sets;
    const emu::ControllerCapabilities defaults;
    if (row.extendedCapsSet)
        sets.push_back(
            {"controllers.0.capabilities.extendedCaps", std::to_string(defaults.extendedCaps | row.extendedCapsSet)});
    if (row.controllerOpsCleared)
        sets.push_back({"controllers.0.capabilities.controllerOps",
                        std::to_string(defaults.controllerOps & ~row.controllerOpsCleared)});
    if (row.pdOpsCleared)
        sets.push_back({"controllers.0.capabilities.pdOps", std::to_string(defaults.pdOps & ~row.pdOpsCleared)});
    EmuHost h = clitest::copiedHost(std::string("pdinfo-block-") + row.name, kCreate, sets);
    emu::Host state = stateOf(h);
    const emu::Controller& c = state.controllers[0];
    ASSERT_LT(row.drive, c.drives.size());
    const emu::Drive& d = c.drives[row.drive];
    std::string address = (d.enclosureId == 0xFFFF ? std::string("") : std::to_string(d.enclosureId)) + ":" +
                          std::to_string(d.slot);
    Result r = h.cli({"-PDInfo", "-PhysDrv[" + address + "]", "-a0"});
    EXPECT_EQ(0, r.exitCode) << r.out;
    std::vector<std::string> lines = {kBlankedLine};
    for (const std::string& line : driveReportLines(c, d))
        lines.push_back(line);
    lines.push_back(exitLine(0));
    EXPECT_EQ("", clitest::wholeBlockDifference(r.out, lines));
}

INSTANTIATE_TEST_SUITE_P(Drives, PdInfoBlock, testing::ValuesIn(kRows), rowName);

// The block between two drive reports of -PDList: each drive's report, nothing between them.
TEST(PdListBlocks, EveryDriveBlockFollowsTheLastOne) {
    EmuHost h = clitest::copiedHost("pdlist-blocks", kCreate);
    emu::Host state = stateOf(h);
    const emu::Controller& c = state.controllers[0];
    Result r = h.cli(words("-PDList -a0"));
    EXPECT_EQ(0, r.exitCode) << r.out;
    std::vector<std::string> lines = {kBlankedLine + "Adapter #0\n\n"};
    for (const emu::Drive& d : c.drives)
        for (const std::string& line : driveReportLines(c, d))
            lines.push_back(line);
    lines.push_back(exitLine(0));
    EXPECT_EQ("", clitest::wholeBlockDifference(r.out, lines));
}

} // namespace

namespace {

using namespace pdreports;

// A serial number, model or firmware text longer than its field is refused when it is set, with
// the field named, and the state stays as it was.
TEST(IdentificationFields, LongerTextsAreRefusedWhenSet) {
    struct Row {
        const char* path;
        const char* value;
        const char* width;
    } rows[] = {
        {"controllers.0.drives.0.serial", "Z00004711", "8"},
        {"controllers.0.drives.0.model", "NV1000SAS7K2-EXTRA", "16"},
        {"controllers.0.drives.0.firmware", "00061", "4"},
        {"controllers.0.drives.2.model", "QUILLON QH1000A MODEL TEXT OF FORTY CHRS.", "40"},
        {"controllers.0.enclosures.0.serial", "NE00000001", "8"},
        {"controllers.0.enclosures.0.product", "NVX28EXP-EXPANDER", "16"},
    };
    EmuHost h = clitest::copiedHost("identification-fields", "");
    const std::string before = clitest::readFile(h.stateFile());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        Result r = h.emu({"set", row.path, row.value});
        EXPECT_EQ(1, r.exitCode);
        EXPECT_NE(std::string::npos, r.err.find(std::string("\"") + row.value +
                                                "\" is longer than its record's field (" + row.width + " characters)"))
            << r.err;
        EXPECT_TRUE(before == clitest::readFile(h.stateFile())) << "the state changed";
    }
    // A text that fills its field exactly is taken whole.
    EXPECT_EQ(0, h.emu({"set", "controllers.0.drives.0.serial", "Z0004711"}).exitCode);
}

} // namespace
