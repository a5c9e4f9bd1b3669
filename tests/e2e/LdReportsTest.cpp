// -LDInfo, -LdPdInfo, -CfgDsply and -CfgVeltaMoreDsply end to end: the real NorvCli against
// emulated controllers holding logical drives of every RAID level, spanned, degraded and offline
// ones, SSD caching volumes with their associations, running operations and dedicated spares.
// Every expected figure is read back from the emulated state.
#include "ConfigViewSupport.h"
#include "PdReportsSupport.h"
#include "support/CliRun.h"
#include "support/HostTemplate.h"

#include "core/SizeFormat.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::missingInOrder;
using clitest::Result;
using clitest::words;
using Json = nlohmann::json;

// Formats a kilobyte count through the tool's own formatSizeKb, so expected sizes read exactly as
// the report prints them. Callers halve block counts before calling: two 512-byte blocks make one
// kilobyte.
std::string kb(uint64_t kbCount) {
    char text[NUMBER_TEXT_LEN];
    formatSizeKb(kbCount, text);
    return text;
}

// The two parameters are long long, not variadic, so int and size_t arguments are converted before
// they reach snprintf. Each conversion in FORMAT must therefore be %lld or %llx. B defaults to 0
// so that one-conversion formats work. Output past 255 characters is cut off.
std::string fmt(const char* format, long long a, long long b = 0) {
    char line[256];
    snprintf(line, sizeof line, format, a, b);
    return line;
}

// The emulated controller as norvemu shows it.
class State {
public:
    // Parses the JSON that `norvemu show` prints, once, so a State is a snapshot. Changes made
    // through the emulator afterwards need a new State. c_ refers into root_; root_ is declared
    // first so that it is parsed before c_ binds.
    State(const EmuHost& h, int controller = 0)
        : root_(Json::parse(h.emu(words("show")).out)), c_(root_["controllers"][controller]) {}

    const Json& controller() const { return c_; }
    const Json& lds() const { return c_["config"]["logicalDrives"]; }
    // Finds a logical drive by its targetId, not by its position in the list. On a miss it records
    // a non-fatal failure and returns the first drive, so the test goes on and reports further
    // differences.
    const Json& ld(int target) const {
        for (const Json& l : lds())
            if (l["targetId"] == target)
                return l;
        ADD_FAILURE() << "no logical drive with target id " << target;
        return lds()[0];
    }
    // Finds an array by its ref field, with the same non-fatal miss handling as ld().
    const Json& array(int ref) const {
        for (const Json& a : c_["config"]["arrays"])
            if (a["ref"] == ref)
                return a;
        ADD_FAILURE() << "no array " << ref;
        return c_["config"]["arrays"][0];
    }
    // Returns nullptr on a miss rather than failing, so callers such as driveLines can print a
    // placeholder. A pulled drive, whose array slot holds 65535, takes this path.
    const Json* drive(int deviceId) const {
        for (const Json& d : c_["drives"])
            if (d["deviceId"] == deviceId)
                return &d;
        return nullptr;
    }
    // The emulator's clock in seconds. Subtracting an operation's startedAt gives the time it has
    // taken.
    uint64_t clock() const { return root_["clock"]["seconds"].get<uint64_t>(); }

    // The drive count of the first span's array, used as the count for every span of the drive.
    int drivesPerSpan(const Json& l) const { return static_cast<int>(array(l["spans"][0]["array"])["drives"].size()); }
    // The data and redundancy blocks of a logical drive, from its spans.
    void blocks(const Json& l, uint64_t& data, uint64_t& redundancy) const {
        // Levels 10, 50 and 60 map to their first digit, so 50 becomes 5. Level 17 is excluded
        // because 17 / 10 would give 1; it stays 17 and falls to the mirror default, as does any
        // other level not handled below.
        int level = l["raidLevel"];
        int primary = level >= 10 && level != 17 ? level / 10 : level;
        uint64_t n = drivesPerSpan(l);
        data = redundancy = 0;
        // Sums over spans. For example, RAID 50 with two spans of three drives of b blocks each
        // gives data 4b and redundancy 2b.
        for (const Json& s : l["spans"]) {
            uint64_t b = s["blocks"];
            switch (primary) {
                // RAID 0 spends nothing on redundancy. RAID 5 keeps one drive's worth of parity
                // per span: three drives of b blocks give 2b data and b parity. RAID 6 keeps two
                // drives' worth.
                case 0: data += n * b; break;
                case 5:
                    data += (n - 1) * b;
                    redundancy += b;
                    break;
                case 6:
                    data += (n - 2) * b;
                    redundancy += 2 * b;
                    break;
                default:
                    // Mirrors split evenly between data and redundancy: two drives of b blocks
                    // give b of each.
                    data += n * b / 2;
                    redundancy += n * b / 2;
                    break;
            }
        }
    }
    // The two lines that name a drive in its text.
    std::string driveLines(int deviceId) const {
        // An unknown device id yields a marker text that no report contains, so any comparison
        // that uses it fails visibly.
        const Json* d = drive(deviceId);
        if (!d)
            return "(no drive " + std::to_string(deviceId) + ")";
        // The enclosure id and slot are the two lines the reports print to identify a drive.
        return fmt("Enclosure Device ID: %lld\nSlot Number: %lld\n", (*d)["enclosureId"].get<int>(),
                   (*d)["slot"].get<int>());
    }

private:
    Json root_;
    // Valid only while this State lives, because it points into root_.
    const Json& c_;
};

// From the heading of logical drive TARGET to the next logical drive's heading (or the end).
std::string ldSection(const std::string& out, int target, size_t from = 0) {
    // Returns "" when the heading is absent; callers that need a section assert it is non-empty. A
    // section ends at the next "Virtual Drive: " or at the exit code line, whichever comes first.
    std::string head = fmt("Virtual Drive: %lld (Target Id: %lld)\n", target, target);
    size_t at = out.find(head, from);
    if (at == std::string::npos)
        return "";
    // This search also matches inside "VeltaMore Virtual Drive: ", which is why the end point is
    // moved back below.
    size_t next = out.find("Virtual Drive: ", at + head.size());
    size_t end = out.find("\nExit Code: ", at);
    // npos is the largest size_t, so this plain comparison picks the found position whenever only
    // one of the two was found.
    size_t to = next < end ? next : end;
    // A "VeltaMore " prefix of the next heading belongs to the next section.
    if (to != std::string::npos && to >= 10 && out.compare(to - 10, 10, "VeltaMore ") == 0)
        to -= 10;
    // When neither end marker is found, the section runs to the end of the output.
    return out.substr(at, to == std::string::npos ? std::string::npos : to - at);
}

bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// A report that must succeed: its output, checked for exit code 0 and the run's last line.
Result report(const EmuHost& h, const std::string& line) {
    Result r = h.cli(words(line));
    EXPECT_EQ(0, r.exitCode) << line << "\n" << r.out;
    EXPECT_TRUE(has(r.out, "\nExit Code: 0x00\n")) << line;
    return r;
}

// Maps a level as stored in the state to the three numbers the report prints for it.
struct Level {
    int level;
    int primary, secondary, qualifier; // as the firmware reports the level
};
// For example, 50 prints Primary-5, Secondary-3, Qualifier-3. Level 17 prints exactly like RAID 1.
const Level kLevels[] = {
    {0, 0, 0, 0}, {1, 1, 0, 0}, {5, 5, 0, 3}, {6, 6, 0, 3}, {10, 1, 3, 0}, {50, 5, 3, 3}, {60, 6, 3, 3}, {17, 1, 0, 0},
};

// The layout lines of a logical drive's property text, from the state.
std::vector<std::string> layoutLines(const State& s, const Json& l) {
    // A level missing from kLevels returns one marker line. It cannot match the report, so the
    // whole-block check fails and names it.
    const Level* lv = nullptr;
    for (const Level& k : kLevels)
        if (k.level == l["raidLevel"])
            lv = &k;
    if (!lv)
        return {"(unexpected level)"};
    uint64_t data = 0, redundancy = 0;
    s.blocks(l, data, redundancy);
    // RAID 0 prints a zero parity size. Mirrors print "Mirror Data" and parity levels print
    // "Parity Size", both in kilobytes of redundancy blocks: RAID 5 with three drives of b blocks
    // prints kb(b / 2).
    std::string redundancyLine = lv->primary == 0   ? "Parity Size         : 0\n"
                                 : lv->primary == 1 ? "Mirror Data         : " + kb(redundancy / 2) + "\n"
                                                    : "Parity Size         : " + kb(redundancy / 2) + "\n";
    int depth = static_cast<int>(l["spans"].size());
    int perSpan = s.drivesPerSpan(l);
    // The strip size is stored as an exponent. kb(1 << (exp - 1)) gives the size, so exponent 8
    // yields 128 KB, matching the knob row that sets 8.
    int strip = l["stripSizeExp"];
    return {
        "Name                :" + l["name"].get<std::string>() + "\n",
        fmt("RAID Level          : Primary-%lld, ", lv->primary) +
            fmt("Secondary-%lld, RAID Level Qualifier-%lld\n", lv->secondary, lv->qualifier),
        "Size                : " + kb(data / 2) + "\n",
        "Sector Size         : 512\n",
        redundancyLine,
        "State               : Optimal\n",
        "Strip Size          : " + kb(1ull << (strip - 1)) + "\n",
        depth >= 2 ? fmt("Number Of Drives per span:%lld\n", perSpan) : fmt("Number Of Drives    : %lld\n", perSpan),
        fmt("Span Depth          : %lld\n", depth),
    };
}

// ---------------------------------------------------------------------------------------------
// -LDInfo

TEST(LdInfoE2E, EveryRaidLevelShowsItsLayoutSizeAndRedundancy) {
    EmuHost h("ldinfo-levels");
    // Eight logical drives, one per listed pair, covering all the entries of kLevels. The size
    // assertion below depends on that.
    h.emu(words("create --drives 40 --lds 0:2,1:2,5:3,6:4,10:2,50:3,60:4,17:3"));
    State s(h);
    Result r = report(h, "-LDInfo -Lall -aALL");
    // The first drive's heading must follow the adapter banner directly.
    EXPECT_TRUE(has(r.out, "\nAdapter 0 -- Virtual Drive Information:\nVirtual Drive: 0 (Target Id: 0)\n")) << r.out;
    ASSERT_EQ(8u, s.lds().size());
    for (const Json& l : s.lds()) {
        int target = l["targetId"];
        std::string section = ldSection(r.out, target);
        std::vector<std::string> lines = {fmt("Virtual Drive: %lld (Target Id: %lld)\n", target, target)};
        for (const std::string& line : layoutLines(s, l))
            lines.push_back(line);
        // The properties every logical drive norvemu makes starts with, as the text shows them.
        const emu::LogicalDrive made;
        EXPECT_EQ(made.defaultCachePolicy, l["defaultCachePolicy"]);
        EXPECT_EQ(made.currentCachePolicy, l["currentCachePolicy"]);
        EXPECT_EQ(made.accessPolicy, l["accessPolicy"]);
        EXPECT_EQ(made.diskCachePolicy, l["diskCachePolicy"]);
        EXPECT_EQ(made.encryption, l["encryption"]);
        EXPECT_EQ(made.powerSavingPolicy, l["powerSavingPolicy"]);
        EXPECT_EQ(made.powerCapabilities, l["powerCapabilities"]);
        EXPECT_EQ(made.piType, l["piType"]);
        lines.push_back(cfgview::kMadePropertiesText);
        // The text ends in two line ends of the report's own; no spare is dedicated here.
        lines.push_back("Is VD Cached: No\n\n\n");
        // The whole block, line by line: nothing missing, doubled or added.
        EXPECT_EQ("", clitest::wholeBlockDifference(section, lines)) << "RAID " << l["raidLevel"];
        EXPECT_FALSE(has(section, "Dedicated Hot Spares")) << section;
        EXPECT_FALSE(has(section, "Ongoing Progresses")) << section;
    }
}

// One row per property: each sets one field of one logical drive (or of the second controller)
// and names a line of that drive's text, or a line that must not be there.
struct Knob {
    // Which controller's section is checked. The rows for controller 1 read its block, found after
    // the second adapter banner.
    int controller;
    int ld;            // target id whose section is checked
    const char* path;  // below controllers.N, empty for none
    const char* value; // JSON
    const char* line;
    // Whether the line must appear in the section (true) or must be absent (false).
    bool present;
};

// Rows that have a path set one value. Rows with an empty path set nothing and check the text as
// left by create and by every other row's setting, since all rows are applied before the single
// report. For the controller-1 rows, that means the capability values set by their neighbouring
// rows. Each path's index equals the target id it checks.
const Knob kKnobs[] = {
    {0, 0, "config.logicalDrives.0.state", "\"degraded\"", "State               : Degraded\n", true},
    {0, 1, "config.logicalDrives.1.state", "\"partially-degraded\"", "State               : Partially Degraded\n",
     true},
    {0, 2, "config.logicalDrives.2.state", "\"offline\"", "State               : Offline\n", true},
    {0, 3, "config.logicalDrives.3.defaultCachePolicy", "125",
     "Default Cache Policy: WriteBack, ReadAdaptive, Cached, Write Cache OK if Bad BBU\n"
     "Current Cache Policy: WriteBack, ReadAhead, Cached, No Write Cache if Bad BBU\n",
     true},
    {0, 4, "config.logicalDrives.4.currentCachePolicy", "0",
     "Current Cache Policy: WriteThrough, ReadAheadNone, Direct, No Write Cache if Bad BBU\n", true},
    {0, 5, "config.logicalDrives.5.accessPolicy", "2",
     "Default Access Policy: Read Only\nCurrent Access Policy: Read Only\n", true},
    {0, 6, "config.logicalDrives.6.accessPolicy", "3",
     "Default Access Policy: Blocked\nCurrent Access Policy: Blocked\n", true},
    {0, 6, "", "", "Reason for difference in Access Policy", false},
    {0, 7, "config.logicalDrives.7.diskCachePolicy", "1", "Disk Cache Policy   : Enabled\n", true},
    {0, 8, "config.logicalDrives.8.diskCachePolicy", "2", "Disk Cache Policy   : Disabled\n", true},
    {0, 9, "config.logicalDrives.9.preservedCache", "true",
     "Disk Cache Policy   : Disk's Default\nPreserved Cache Data: Yes\nEncryption Type     : None\n", true},
    {0, 10, "config.logicalDrives.10.encryption", "1", "Encryption Type     : FDE\n", true},
    {0, 11, "config.logicalDrives.11.encryption", "2", "Encryption Type     : Controller Based\n", true},
    {0, 12, "config.logicalDrives.12.powerSavingPolicy", "254",
     "Default Power Savings Policy: None\nCurrent Power Savings Policy: Controller Defined\n", true},
    {0, 13, "config.logicalDrives.13.currentPowerSavingPolicy", "6",
     "Current Power Savings Policy: Maximum without caching\n", true},
    {0, 14, "config.logicalDrives.14.powerCapabilities", "5",
     "Can spin up in 1 minute: Yes\nLD has drives that support T10 power conditions: No\n"
     "LD's IO profile supports MAX power savings with cached writes: Yes\n",
     true},
    {0, 15, "config.logicalDrives.15.badBlocksUncorrected", "3", "Bad Blocks Exist: Yes\n", true},
    {0, 16, "config.logicalDrives.16.piType", "1", "PI type: PI with type 1\n\nIs VD Cached: No\n", true},
    {0, 17, "config.logicalDrives.17.stripSizeExp", "0", "Strip Size          : 512Bytes\n", true},
    {0, 18, "config.logicalDrives.18.stripSizeExp", "8", "Strip Size          : 128 KB\n", true},
    {0, 19, "config.logicalDrives.19.name", "\"Boot Volume\"", "Name                :Boot Volume\n", true},
    {0, 20, "config.logicalDrives.20.powerSavingPolicy", "5", "Default Power Savings Policy: Automatic\n", true},
    {0, 0, "", "", "Preserved Cache Data", false},
    {0, 0, "", "", "Is VD emulated", false},
    {0, 0, "", "", "Is VD Cached: Yes\nVelta More Type : Read Only\n", true},
    {0, 1, "", "", "Is VD Cached: No\n", true},
    // Controller capabilities: no power-saving and bad-block support, no PI, emulated drives, and
    // an SSD cache that caches writes.
    {1, 0, "capabilities.ldOps", "27967", "Power Savings Policy", false},
    {1, 0, "", "", "Bad Blocks Exist", false},
    {1, 0, "capabilities.extendedCaps", "8519808", "PI type", false},
    {1, 0, "", "", "Sector Size         : 512\nIs VD emulated      : No\nParity Size         : 0\n", true},
    {1, 0, "capabilities.statusBits", "512", "Is VD Cached: Yes\nVelta More Type : Read and Write\n", true},
};

TEST(LdInfoE2E, EachPropertyShowsInItsLine) {
    EmuHost h("ldinfo-knobs");
    // Each controller gets twenty-one one-drive RAID 0 logical drives, one per controller-0 target
    // the rows refer to, plus one SSD caching volume.
    h.emu(words("create --controllers 2 --drives 24 --lds " +
                std::string("0:1,0:1,0:1,0:1,0:1,0:1,0:1,0:1,0:1,0:1,0:1,") +
                "0:1,0:1,0:1,0:1,0:1,0:1,0:1,0:1,0:1,0:1 --sscd 0:1:0"));
    // Every knob in one norvemu call.
    clitest::StatePairs knobs;
    // An empty path starts with '\0', so check-only rows are skipped. All the settings go into one
    // setState call before the report runs.
    for (const Knob& k : kKnobs)
        if (*k.path)
            knobs.push_back(std::make_pair("controllers." + std::to_string(k.controller) + "." + k.path, k.value));
    clitest::setState(h, knobs);

    Result r = report(h, "-LDInfo -Lall -aALL");
    // Start of the second controller's block. Sections for controller 1 are searched from here so
    // that the same target id on controller 0 is not found.
    size_t second = r.out.find("\nAdapter 1 -- Virtual Drive Information:\n");
    ASSERT_NE(std::string::npos, second) << r.out;
    for (const Knob& k : kKnobs) {
        std::string section = ldSection(r.out, k.ld, k.controller == 0 ? 0 : second);
        // For controller 0, the section is cut at the second adapter banner. Otherwise the last
        // drive's section would run on into that banner, because ldSection stops only at a heading
        // or the exit code.
        if (k.controller == 0)
            section = section.substr(0, section.find("\nAdapter 1 -- "));
        ASSERT_FALSE(section.empty()) << "controller " << k.controller << " target " << k.ld;
        EXPECT_EQ(k.present, has(section, k.line)) << k.path << ": " << k.line << "\n" << section;
    }
}

TEST(LdInfoE2E, RunningOperationsShowTheirProgressInBitOrder) {
    EmuHost h("ldinfo-progress");
    // Mirrors: a check and a background initialisation run only where there is redundancy.
    h.emu(words("create --drives 10 --lds 1:2,1:2,1:2,1:2 --ld-ops "
                "ld-recon:0:65535,ld-check:0:32768,ld-bgi:1:1000,ld-init:2:0"));
    // Operations so long that the 125 seconds below leave their progress where it started.
    h.emu(words("set controllers.0.operations.0.duration 1000000000 controllers.0.operations.1.duration 1000000000 "
                "controllers.0.operations.2.duration 1000000000 controllers.0.operations.3.duration 1000000000"));
    h.emu(words("clock advance 125"));
    State s(h);
    Result r = report(h, "-LDInfo -Lall -a0");

    // The rows are listed in the order the report prints them. kinds is indexed in parallel, so
    // kinds[bit] names the operation printed by rows[bit].
    const char* const rows[] = {"  Check Consistency        : Completed %lld%%, Taken %lld min.\n",
                                "  Background Initialization: Completed %lld%%, Taken %lld min.\n",
                                "  Foreground Initialization: Completed %lld%%, Taken %lld min.\n",
                                "  Reconstruction           : Completed %lld%%, Taken %lld min.\n"};
    const char* const kinds[] = {"ld-check", "ld-bgi", "ld-init", "ld-recon"};
    for (const Json& l : s.lds()) {
        int target = l["targetId"];
        std::vector<std::string> expected;
        // The outer loop runs over print order, not the order of the operations list. That is why
        // the reconstruction, created first, is expected after the check.
        for (int bit = 0; bit < 4; ++bit)
            for (const Json& op : s.controller()["operations"])
                if (op["target"] == target && op["kind"] == kinds[bit])
                    expected.push_back(fmt(rows[bit], op["progress"].get<long long>() * 100 / 65535,
                                           static_cast<long long>(s.clock() - op["startedAt"].get<uint64_t>()) / 60));
        std::string section = ldSection(r.out, target);
        if (expected.empty()) {
            EXPECT_FALSE(has(section, "Ongoing Progresses")) << section;
            continue;
        }
        // The progress lines must sit between the disk cache policy line and the encryption line.
        // These lines frame the expected lines so missingInOrder checks that order.
        expected.insert(expected.begin(), "Disk Cache Policy   : Disk's Default\nOngoing Progresses:\n");
        expected.push_back("Encryption Type     : None\n");
        EXPECT_EQ("", missingInOrder(section, expected)) << section;
    }
    // Check consistency at 32768 of 65535 after 125 seconds: 50 percent, 2 minutes.
    EXPECT_TRUE(has(r.out, "  Check Consistency        : Completed 50%, Taken 2 min.\n"
                           "  Reconstruction           : Completed 100%, Taken 2 min.\n"))
        << r.out;
}

TEST(LdInfoE2E, DedicatedHotSparesFollowTheirLogicalDrive) {
    EmuHost h("ldinfo-spares");
    // Three spares dedicated to logical drives and one global spare. The fourth spare in the list
    // is the one dedicated to target 0.
    h.emu(words("create --drives 13 --lds 1:2,5:3,0:1 --spares dedicated=1,global,dedicated=1,dedicated=0"));
    // The spare of logical drive 0 sits outside any enclosure.
    State before(h);
    int lonely = before.controller()["config"]["spares"][3]["deviceId"];
    // The drive is found by its list index, because the set path addresses drives by position.
    // Enclosure id 65535 is printed as N/A.
    for (size_t i = 0; i < before.controller()["drives"].size(); ++i)
        if (before.controller()["drives"][i]["deviceId"] == lonely)
            h.emu({"set", "controllers.0.drives." + std::to_string(i) + ".enclosureId", "65535"});
    // A new snapshot, because `before` was taken before the enclosure id changed.
    State s(h);
    Result r = report(h, "-LDInfo -Lall -a0");

    for (const Json& l : s.lds()) {
        int target = l["targetId"];
        std::vector<std::string> lines;
        // A spare belongs to this logical drive when any of its arrays is the array of any of the
        // drive's spans. The global spare matches none.
        for (const Json& spare : s.controller()["config"]["spares"]) {
            bool mine = false;
            for (const Json& ref : spare["arrays"])
                for (const Json& span : l["spans"])
                    mine |= ref == span["array"];
            if (!mine)
                continue;
            const Json* d = s.drive(spare["deviceId"]);
            ASSERT_NE(nullptr, d);
            int encl = (*d)["enclosureId"];
            // Spares are numbered from 0 within each logical drive, using the count of lines built
            // so far.
            lines.push_back("    " + std::to_string(lines.size()) + " : EnclId - " +
                            (encl == 0xFFFF ? std::string("N/A") : std::to_string(encl)) + " SlotId - " +
                            std::to_string((*d)["slot"].get<int>()) + " \n");
        }
        std::string section = ldSection(r.out, target);
        if (lines.empty()) {
            EXPECT_FALSE(has(section, "Dedicated Hot Spares")) << section;
            continue;
        }
        // The count heading is added only after all spares are known, because it prints their
        // number.
        lines.insert(lines.begin(),
                     "Is VD Cached: No\n\n\nNumber of Dedicated Hot Spares: " + std::to_string(lines.size()) + "\n");
        EXPECT_EQ("", missingInOrder(section, lines)) << section;
    }
    EXPECT_TRUE(has(r.out, "    0 : EnclId - N/A SlotId - ")) << r.out;
    // Target 1 has two dedicated spares, so the count of 2 must appear.
    EXPECT_TRUE(has(r.out, "Number of Dedicated Hot Spares: 2\n")) << r.out;
}

// Spares dedicated to both spans of a spanned logical drive are listed once each; when their
// drives' records cannot be read the report says so and ends with the firmware's status instead
// of leaving the spares out.
TEST(LdInfoE2E, SparesOfASpannedDriveOnceEachAndAnUnreadableSpareEndsTheReport) {
    struct Case {
        const char* fault; // norvemu fault arguments, or empty
        std::vector<std::string> lines;
        const char* absent;
        int exitCode;
    };
    // Without a fault, both spares are listed as entries 0 and 1 only, even though each is
    // dedicated to both spans, and the next drive still follows. With the fault, the spare count
    // is printed, then the failure message, and the run ends with the injected status 12, printed
    // as 0x0c, before target 1.
    const Case cases[] = {
        {"",
         {"Is VD Cached: No\n\n\nNumber of Dedicated Hot Spares: 2\n", "    1 : EnclId - ",
          "Virtual Drive: 1 (Target Id: 1)\n"},
         "    2 : ",
         0},
        {"fault status --opcode 0x02020000 --status 12 --count -1",
         {"Is VD Cached: No\n\n\nNumber of Dedicated Hot Spares: 2\nFailed to get PD ID\n", "\nExit Code: 0x0c\n"},
         "Virtual Drive: 1 (Target Id: 1)",
         12},
    };
    for (const Case& c : cases) {
        EmuHost h("ldinfo-spanned-spares");
        // Target 0 is a two-span RAID 10. Both spares are dedicated to it, and each carries both
        // span arrays, as the assertions below confirm.
        h.emu(words("create --drives 12 --lds 10:2,0:1 --spares dedicated=0,dedicated=0"));
        State s(h);
        ASSERT_EQ(2u, s.ld(0)["spans"].size());
        for (const Json& spare : s.controller()["config"]["spares"])
            ASSERT_EQ(2u, spare["arrays"].size());
        if (*c.fault)
            h.emu(words(c.fault));
        // Called directly rather than through report(), because the fault case is expected to
        // fail.
        Result r = h.cli(words("-LDInfo -Lall -a0"));
        EXPECT_EQ(c.exitCode, r.exitCode) << c.fault << "\n" << r.out;
        EXPECT_EQ("", missingInOrder(r.out, c.lines)) << c.fault << "\n" << r.out;
        EXPECT_FALSE(has(r.out, c.absent)) << c.fault << "\n" << r.out;
    }
}

TEST(LdInfoE2E, DegradedAndOfflineLogicalDrivesShowTheirState) {
    EmuHost h("ldinfo-degraded");
    // Pulling two drives leaves the mirror degraded and the RAID 0 drive offline, as the checks at
    // the end confirm. The RAID 5 drive is matched through the same table.
    h.emu(words("create --drives 11 --lds 1:2,0:2,5:3 --pull 0,1"));
    State s(h);
    Result r = report(h, "-LDInfo -Lall -a0");
    const struct {
        const char* state;
        const char* word;
    } words_[] = {{"degraded", "Degraded"}, {"offline", "Offline"}, {"optimal", "Optimal"}};
    for (const Json& l : s.lds()) {
        std::string word;
        // A state missing from the table leaves word empty, so the check looks for a blank state
        // line and fails.
        for (const auto& w : words_)
            if (l["state"] == w.state)
                word = w.word;
        std::string section = ldSection(r.out, l["targetId"]);
        EXPECT_TRUE(has(section, "State               : " + word + "\n")) << l["state"] << "\n" << section;
    }
    EXPECT_EQ("degraded", s.ld(0)["state"]);
    EXPECT_EQ("offline", s.ld(1)["state"]);
}

TEST(LdInfoE2E, SsdCachingVolumeShowsItsOwnTextAndItsAssociations) {
    EmuHost h("ldinfo-sscd");
    // Two SSD caching volumes. One caches targets 0 and 2; the other caches nothing, which the two
    // association lines checked below confirm.
    h.emu(words("create --drives 12 --lds 0:1,1:2,5:3 --sscd 1:2:0+2,0:1"));
    State s(h);
    Result r = report(h, "-LDInfo -Lall -a0");

    for (const Json& l : s.lds()) {
        // Only caching volumes are checked here; ordinary drives are covered by the section checks
        // after the loop.
        if (!l["sscd"].get<bool>())
            continue;
        int target = l["targetId"];
        uint64_t data = 0, redundancy = 0;
        s.blocks(l, data, redundancy);
        std::string associated;
        for (const Json& t : l["cachedTargets"])
            associated += std::to_string(t.get<int>()) + ",";
        // The ids are joined with commas and the trailing comma is dropped, so [0, 2] gives "0,2".
        // An empty list prints "None".
        associated = associated.empty() ? "None" : associated.substr(0, associated.size() - 1);
        const Level* lv = nullptr;
        for (const Level& k : kLevels)
            if (k.level == l["raidLevel"])
                lv = &k;
        ASSERT_NE(nullptr, lv);
        std::string heading = fmt("VeltaMore Virtual Drive: %lld (Target Id: %lld)\n", target, target);
        std::string text = heading +
                           "Virtual Drive Type    : VeltaMore \nName          : " + l["name"].get<std::string>() +
                           "\n" +
                           fmt("RAID Level        : Primary-%lld, Secondary-%lld\n", lv->primary, lv->secondary) +
                           "State             : Optimal\nSize          : " + kb(data / 2) + "\n" +
                           "Target Id of the Associated LDs : " + associated + "\n" +
                           "Default Cache Policy  : WriteBack, ReadAhead, Cached, No Write Cache if Bad BBU\n"
                           "Current Cache Policy  : WriteBack, ReadAhead, Cached, No Write Cache if Bad BBU\n\n\n";
        EXPECT_TRUE(has(r.out, text)) << text << "\n---\n" << r.out;
    }
    EXPECT_TRUE(has(r.out, "Target Id of the Associated LDs : 0,2\n")) << r.out;
    EXPECT_TRUE(has(r.out, "Target Id of the Associated LDs : None\n")) << r.out;
    EXPECT_TRUE(has(ldSection(r.out, 0), "Is VD Cached: Yes\nVelta More Type : Read Only\n\n\n"));
    EXPECT_TRUE(has(ldSection(r.out, 1), "Is VD Cached: No\n"));
    EXPECT_TRUE(has(ldSection(r.out, 2), "Is VD Cached: Yes\nVelta More Type : Read Only\n"));

    // With the cache offline, the drives it caches are blocked and say why.
    int cacheIndex = 0;
    // Takes the last caching volume that caches something, by list position, because the set path
    // addresses logical drives by index.
    for (size_t i = 0; i < s.lds().size(); ++i)
        if (s.lds()[i]["sscd"].get<bool>() && !s.lds()[i]["cachedTargets"].empty())
            cacheIndex = static_cast<int>(i);
    h.emu({"set", "controllers.0.config.logicalDrives." + std::to_string(cacheIndex) + ".state", "offline"});
    Result off = report(h, "-LDInfo -L0,1 -a0");
    // A drive whose cache is offline shows its default access unchanged, a blocked current access,
    // and the reason. The drive the volume does not cache shows no reason.
    EXPECT_TRUE(has(ldSection(off.out, 0), "Default Access Policy: Read/Write\nCurrent Access Policy: Blocked\n"
                                           "Reason for difference in Access Policy: Associated VeltaMore - SSD "
                                           "Caching virtual drive is offline\nDisk Cache Policy   : "))
        << off.out;
    EXPECT_FALSE(has(ldSection(off.out, 1), "Reason for difference")) << off.out;
}

// The association list cannot be read: where the OEM switches require it the logical drive's text
// is left out (its heading stays); elsewhere the text goes on with what the list would tell shown
// unknown, never as if nothing were associated.
TEST(LdInfoE2E, UnreadableAssociationListEmptiesTheTextOnlyWhereRequired) {
    struct Case {
        int required;
        std::vector<std::string> cached; // target 0, cached by the volume, in order
        std::vector<std::string> volume; // the SSD caching volume, target 1
        std::vector<std::string> absent; // in neither section
    };
    const Case cases[] = {
        {0,
         {"Virtual Drive: 0 (Target Id: 0)\nName                :", "Is VD Cached: Unknown\n\n\n"},
         {"VeltaMore Virtual Drive: 1 (Target Id: 1)\nVirtual Drive Type    : VeltaMore \n",
          "Target Id of the Associated LDs : Unknown\nDefault Cache Policy  : "},
         {"Velta More Type", "Is VD Cached: No", "Associated LDs : None"}},
        // Where the list is required, no text can be built: each drive keeps its heading, its text
        // is named as failed, and the report fails.
        {1,
         {"Virtual Drive: 0 (Target Id: 0)\nFailed to get VD data on Adapter 0, VD 0\n"},
         {"VeltaMore Virtual Drive: 1 (Target Id: 1)\nFailed to get VD data on Adapter 0, VD 1\n"},
         {"Name ", "Virtual Drive Type", "Is VD Cached"}},
    };
    for (const Case& c : cases) {
        EmuHost h("ldinfo-assoc-" + std::to_string(c.required));
        h.emu(words("create --drives 6 --lds 0:1 --sscd 0:1:0"));
        // Sets the OEM switch to 0 or 1, according to the case.
        h.emu({"set", "controllers.0.identity.oemSscAssociationList", std::to_string(c.required)});
        // The association-list read fails with status 3. That status becomes the exit code in the
        // required case.
        h.emu(words("fault status --opcode 0x03100200 --status 3 --count -1"));
        State s(h);
        ASSERT_TRUE(s.ld(1)["sscd"].get<bool>());
        // The case where the list is not required must still succeed, so it goes through report().
        // The required case fails and is run directly.
        Result r = c.required ? h.cli(words("-LDInfo -Lall -a0")) : report(h, "-LDInfo -Lall -a0");
        // A text the list is required for ends the run with the list's refusal.
        if (c.required) {
            EXPECT_EQ(3, r.exitCode) << r.out;
        }
        EXPECT_EQ("", missingInOrder(r.out, c.cached)) << c.required << "\n" << r.out;
        EXPECT_EQ("", missingInOrder(r.out, c.volume)) << c.required << "\n" << r.out;
        for (const std::string& text : c.absent)
            EXPECT_FALSE(has(r.out, text)) << c.required << ": " << text << "\n" << r.out;
    }
}

// Target ids 2 and 0, in that order in the configuration, and no 1.
TEST(LdInfoE2E, LogicalDrivesAreFoundByTargetIdNotByPosition) {
    EmuHost h("ldinfo-targets");
    h.emu(words("create --drives 8 --lds 1:2,5:3"));
    // The configuration list now holds target 2 first and target 0 second, with no target 1.
    h.emu(words("set controllers.0.config.logicalDrives.0.targetId 2"));
    h.emu(words("set controllers.0.config.logicalDrives.1.targetId 0"));
    State s(h);
    ASSERT_EQ(2, s.lds()[0]["targetId"]);

    struct Case {
        const char* line;
        std::vector<int> shown; // in this order
        std::vector<int> missing;
        int exitCode;
    };
    // A missing target fails the run with exit code 1 but does not stop it: the targets that exist
    // are still shown, in the order named, and a repeated target is shown twice.
    const Case cases[] = {
        {"-LDInfo -Lall -a0", {0, 2}, {}, 0},
        {"-LDInfo -L2 -a0", {2}, {}, 0},
        {"-LDInfo -L1 -a0", {}, {1}, 1},
        {"-LDInfo -L2,0 -a0", {2, 0}, {}, 0},
        {"-LDInfo -L0,1 -a0", {0}, {1}, 1},
        // A missing drive fails the command even when a shown one follows it.
        {"-LDInfo -L1,0 -a0", {0}, {1}, 1},
        {"-LDInfo -L2,2 -a0", {2, 2}, {}, 0},
        {"-LDInfo -L3 -a0", {}, {3}, 1},
    };
    for (const Case& c : cases) {
        Result r = h.cli(words(c.line));
        EXPECT_EQ(c.exitCode, r.exitCode) << c.line << "\n" << r.out;
        // %.2llx prints the exit code as two hex digits, so 1 becomes 0x01.
        EXPECT_TRUE(has(r.out, fmt("\nExit Code: 0x%.2llx\n", c.exitCode))) << c.line;
        EXPECT_TRUE(has(r.out, "\nAdapter 0 -- Virtual Drive Information:\n")) << c.line;
        // Each heading is searched after the previous one, which enforces the order. A miss leaves
        // the position unchanged so that later headings are still looked for.
        size_t at = 0;
        for (int t : c.shown) {
            const Json& l = s.ld(t);
            std::string head = fmt("Virtual Drive: %lld (Target Id: %lld)\n", t, t) +
                               "Name                :" + l["name"].get<std::string>() + "\n";
            size_t found = r.out.find(head, at);
            EXPECT_NE(std::string::npos, found) << c.line << ": " << head << "\n" << r.out;
            at = found == std::string::npos ? at : found + head.size();
        }
        size_t headings = 0;
        // Counts every "Virtual Drive: " in the output. The adapter banner and the "does not
        // exist" message do not contain it, so the count equals the number of drives shown.
        for (size_t p = r.out.find("Virtual Drive: "); p != std::string::npos; p = r.out.find("Virtual Drive: ", p + 1))
            ++headings;
        EXPECT_EQ(c.shown.size(), headings) << c.line;
        for (int t : c.missing)
            EXPECT_TRUE(has(r.out, fmt("Adapter 0: Virtual Drive %lld Does not Exist.\n", t))) << c.line << r.out;
        if (c.missing.empty()) {
            // With no missing target, no "does not exist" message may appear.
            EXPECT_FALSE(has(r.out, "Does not Exist")) << c.line;
        }
    }
}

TEST(LdInfoE2E, UnusualRaidLevelKeepsItsTextWithoutARedundancyLine) {
    EmuHost h("ldinfo-level7");
    h.emu(words("create --drives 6 --lds 1:2,0:1"));
    // Level 7 is not in kLevels, so the expected lines are written out here instead of coming from
    // layoutLines.
    h.emu(words("set controllers.0.config.logicalDrives.0.raidLevel 7"));
    Result r = report(h, "-LDInfo -L0 -a0");
    std::string section = ldSection(r.out, 0);
    EXPECT_EQ("", missingInOrder(section, {"Name                :LD0\n",
                                           "RAID Level          : Primary-7, Secondary-0, RAID Level Qualifier-0\n",
                                           "Sector Size         : 512\n", "State               : Optimal\n",
                                           "Span Depth          : 1\n", "Is VD Cached: No\n"}))
        << section;
    EXPECT_FALSE(has(section, "Mirror Data")) << section;
    EXPECT_FALSE(has(section, "Parity Size")) << section;
}

// ---------------------------------------------------------------------------------------------
// -LdPdInfo

TEST(LdPdInfoE2E, EveryLogicalDriveWithItsSpansAndTheirDrives) {
    EmuHost h("ldpdinfo");
    h.emu(words("create --drives 20 --lds 0:2,10:2,50:3 --sscd 0:1:0"));
    // Target ids out of list order: the report goes by target id.
    h.emu(words("set controllers.0.config.logicalDrives.0.targetId 4"));
    State s(h);
    Result r = report(h, "-LdPdInfo -a0");
    EXPECT_TRUE(has(r.out, fmt("Adapter #0\n\nNumber of Virtual Disks: %lld\n", s.lds().size()))) << r.out;

    std::vector<int> targets;
    for (const Json& l : s.lds())
        targets.push_back(l["targetId"]);
    // The report lists drives by ascending target id, so the expected order is the sorted targets.
    std::sort(targets.begin(), targets.end());
    size_t at = 0;
    for (int t : targets) {
        const Json& l = s.ld(t);
        // The caching volume's heading carries the VeltaMore prefix, and its second line is its
        // type instead of its name.
        std::string prefix = l["sscd"].get<bool>() ? "VeltaMore " : "";
        std::string head = prefix + fmt("Virtual Drive: %lld (Target Id: %lld)\n", t, t);
        size_t found = r.out.find(head, at);
        ASSERT_NE(std::string::npos, found) << head << "\n" << r.out;
        at = found + head.size();
        std::vector<std::string> lines = {l["sscd"].get<bool>()
                                              ? "Virtual Drive Type    : VeltaMore \n"
                                              : "Name                :" + l["name"].get<std::string>() + "\n",
                                          fmt("Number of Spans: %lld\n", l["spans"].size())};
        // PD numbers restart at 0 in each span.
        for (size_t j = 0; j < l["spans"].size(); ++j) {
            const Json& drives = s.array(l["spans"][j]["array"])["drives"];
            lines.push_back(fmt("Span: %lld - Number of PDs: %lld\n", j, drives.size()));
            for (size_t k = 0; k < drives.size(); ++k)
                lines.push_back(fmt("\nPD: %lld Information\n", k) + s.driveLines(drives[k]));
        }
        EXPECT_EQ("", missingInOrder(ldSection(r.out, t), lines)) << ldSection(r.out, t);
    }
    // Each drive's report whole, line by line, under its heading.
    emu::Host state = pdreports::stateOf(h);
    const emu::Controller& c = state.controllers[0];
    at = 0;
    for (int t : targets) {
        const Json& l = s.ld(t);
        for (size_t j = 0; j < l["spans"].size(); ++j) {
            const Json& drives = s.array(l["spans"][j]["array"])["drives"];
            for (size_t k = 0; k < drives.size(); ++k) {
                const emu::Drive* d = pdreports::driveWithId(c, drives[k]);
                ASSERT_NE(nullptr, d);
                // textAfter takes the text after the PD heading up to the first stop marker and
                // advances `at`. Each block is therefore taken after the previous one, in report
                // order.
                std::string block = pdreports::textAfter(
                    r.out, fmt("\nPD: %lld Information\n", k),
                    {"\nPD: ", "Span: ", "Virtual Drive: ", "VeltaMore ", "\nExit Code: "}, &at);
                pdreports::expectDriveReport(block, c, *d);
            }
        }
    }
}

TEST(LdPdInfoE2E, DegradedLogicalDriveListsItsRemainingDrive) {
    EmuHost h("ldpdinfo-degraded");
    h.emu(words("create --drives 6 --lds 1:2 --pull 0"));
    State s(h);
    Result r = report(h, "-LdPdInfo -a0");
    const Json& drives = s.array(s.ld(0)["spans"][0]["array"])["drives"];
    // The pulled drive leaves 65535 in its array slot. The span still counts two PDs and prints a
    // heading for PD 0, but only PD 1 has identifying lines.
    ASSERT_EQ(65535, drives[0]);
    EXPECT_EQ("", missingInOrder(ldSection(r.out, 0), {"State               : Degraded\n", "Number of Spans: 1\n",
                                                       "Span: 0 - Number of PDs: 2\n", "\nPD: 0 Information\n",
                                                       "\nPD: 1 Information\n" + s.driveLines(drives[1])}))
        << r.out;
}

// ---------------------------------------------------------------------------------------------
// -CfgDsply and -CfgVeltaMoreDsply

std::string summaryOf(const State& s, int adapter, bool battery) {
    // The adapter summary sits between two rules of 78 '=' characters. BATTERY chooses the BBU
    // line, and is false for hosts created with --no-battery.
    const std::string rule = std::string(78, '=') + "\n";
    const Json& c = s.controller();
    return rule + "Adapter: " + std::to_string(adapter) +
           "\nProduct Name: " + c["identity"]["productName"].get<std::string>() +
           "\nMemory: " + std::to_string(c["limits"]["cacheMemoryMb"].get<int>()) +
           "MB\nBBU: " + (battery ? "Present" : "Absent") +
           "\nSerial No: " + c["identity"]["serialNumber"].get<std::string>() + "\n" + rule;
}

// The drive block of one array, appended to LINES: its heading, then each drive's heading and
// the lines that name the drive.
void addDriveBlock(std::vector<std::string>& lines, const State& s, int arrayRef, std::string before = "") {
    // BEFORE is glued to the heading, so whatever it holds must directly precede the heading in
    // the output.
    lines.push_back(before + "Physical Disk Information:\n");
    const Json& drives = s.array(arrayRef)["drives"];
    for (size_t k = 0; k < drives.size(); ++k)
        lines.push_back(fmt("Physical Disk: %lld\n", k) + s.driveLines(drives[k]));
}

TEST(CfgDsplyE2E, DiskGroupsWithTheirSpansLogicalDrivesAndDrives) {
    EmuHost h("cfgdsply");
    h.emu(words("create --drives 14 --lds 0:1,5:3,10:2 --sscd 0:1:0 --spares dedicated=2"));
    State s(h);
    // The caching volume is the fourth logical drive, with target id 3.
    ASSERT_EQ(3, s.lds()[3]["targetId"]);
    Result r = report(h, "-CfgDsply -a0");

    auto ldHead = [&](int t) {
        return fmt("Virtual Drive Information:\nVirtual Drive: %lld (Target Id: %lld)\n", t, t) +
               "Name                :" + s.ld(t)["name"].get<std::string>() + "\n";
    };
    int spanned0 = s.ld(2)["spans"][0]["array"], spanned1 = s.ld(2)["spans"][1]["array"];
    int cache = s.ld(3)["spans"][0]["array"];
    // Four groups: two single-span groups, the spanned RAID 10 group, and the caching volume's
    // group.
    std::vector<std::string> lines = {summaryOf(s, 0, true) + "Number of DISK GROUPS: 4\n\n",
                                      "DISK GROUP: 0\nNumber of Spans: 1\nSPAN: 0\n", ldHead(0)};
    addDriveBlock(lines, s, s.ld(0)["spans"][0]["array"]);
    lines.push_back("DISK GROUP: 1\nNumber of Spans: 1\nSPAN: 0\n");
    lines.push_back(ldHead(1));
    addDriveBlock(lines, s, s.ld(1)["spans"][0]["array"]);
    // The spanned group's own text once, then each span with the logical drive and its drives.
    lines.push_back("SPANNED DISK GROUP: 0\nNumber of Spans: 2\nSPAN: 0\n");
    lines.push_back(ldHead(2));
    addDriveBlock(lines, s, spanned0);
    lines.push_back("SPAN: 1\n");
    lines.push_back(ldHead(2));
    addDriveBlock(lines, s, spanned1);
    // The SSD caching volume: numbered 0 whatever its target id, no group text, no span.
    lines.push_back("VELTAMORE DISK GROUP: 0\nVeltaMore Virtual Drive Information:\n"
                    "VeltaMore Virtual Drive: 0 (Target Id: 3)\nVirtual Drive Type    : VeltaMore \n");
    lines.push_back("Target Id of the Associated LDs : 0\n");
    addDriveBlock(lines, s, cache,
                  "Current Cache Policy  : WriteBack, ReadAhead, Cached, No Write Cache if Bad BBU\n \n");
    lines.push_back("\nExit Code: 0x00\n");
    EXPECT_EQ("", missingInOrder(r.out, lines)) << r.out;
    // Only one "Number of Spans: 2" may appear, so the spanned group's heading is not repeated for
    // its second span.
    EXPECT_EQ(std::string::npos, r.out.find("Number of Spans: 2", r.out.find("Number of Spans: 2") + 1));
    // Each drive's report whole, line by line, under its heading, in the order of the display.
    emu::Host state = pdreports::stateOf(h);
    const emu::Controller& c = state.controllers[0];
    size_t at = 0;
    // The arrays are listed in display order. `at` carries across them, so each drive's block is
    // found after the one before it.
    for (int array :
         {int(s.ld(0)["spans"][0]["array"]), int(s.ld(1)["spans"][0]["array"]), spanned0, spanned1, cache}) {
        const Json& drives = s.array(array)["drives"];
        for (size_t k = 0; k < drives.size(); ++k) {
            const emu::Drive* d = pdreports::driveWithId(c, drives[k]);
            ASSERT_NE(nullptr, d);
            std::string block = pdreports::textAfter(
                r.out, fmt("Physical Disk: %lld\n", k),
                {"Physical Disk: ", "DISK GROUP: ", "SPAN: ", "VELTAMORE", "\nExit Code: "}, &at);
            pdreports::expectDriveReport(block, c, *d);
        }
    }
}

// Two SSD caching volumes: the caching display numbers their logical drives 0 and 1 and counts
// their groups; the whole display shows each as number 0.
TEST(CfgDsplyE2E, SsdCachingDisplayShowsOnlyTheCachingVolumes) {
    EmuHost h("cfgveltamore");
    h.emu(words("create --drives 12 --lds 0:1,1:2,10:2 --sscd 0:1:1,0:1"));
    State s(h);
    std::vector<std::string> lines = {summaryOf(s, 0, true) + "SPANNED DISK GROUP: 0\n"};
    std::vector<std::string> whole;
    for (int n = 0; n < 2; ++n) {
        // The two caching volumes come after the three ordinary drives, at list positions 3 and 4.
        int target = s.lds()[3 + n]["targetId"];
        lines.push_back(fmt("VELTAMORE DISK GROUP: %lld\n", n));
        lines.push_back("SPAN: 0\n");
        lines.push_back(
            fmt("Virtual Drive Information:\nVirtual Drive: %lld (Target Id: %lld)\n", n, target) +
            "Virtual Drive Type    : VeltaMore \nName          : " + s.ld(target)["name"].get<std::string>() + "\n");
        addDriveBlock(lines, s, s.ld(target)["spans"][0]["array"]);
        // The whole display numbers each caching volume 0 and shows its real target id.
        whole.push_back(fmt("VELTAMORE DISK GROUP: %lld\nVeltaMore Virtual Drive Information:\n", n) +
                        fmt("VeltaMore Virtual Drive: 0 (Target Id: %lld)\n", target));
    }
    lines.push_back("\nExit Code: 0x00\n");
    Result r = report(h, "-CfgVeltaMoreDsply -a0");
    EXPECT_EQ("", missingInOrder(r.out, lines)) << r.out;
    EXPECT_FALSE(has(r.out, "Number of DISK GROUPS")) << r.out;
    EXPECT_FALSE(has(r.out, "\nDISK GROUP: ")) << r.out;
    // The caching display shows no ordinary drive, so the ordinary name line never appears.
    EXPECT_FALSE(has(r.out, "Name                :")) << r.out;

    Result all = report(h, "-CfgDsply -a0");
    EXPECT_EQ("", missingInOrder(all.out, whole)) << all.out;
}

// ---------------------------------------------------------------------------------------------
// Firmware commands per run

std::string count(const EmuHost& h, const char* opcode) {
    // Ends with a line end, as the expected counts compared against it do.
    return std::to_string(clitest::journalCount(h, opcode)) + "\n";
}

// Controllers without any configuration (and without batteries), one row per command line.
TEST(LdReportsE2E, ControllersWithoutLogicalDrives) {
    EmuHost h("ldreports-empty");
    // Two controllers with drives but no logical drives and no battery, so the summaries show BBU
    // as Absent.
    h.emu(words("create --controllers 2 --drives 4 --no-battery"));
    State s0(h, 0), s1(h, 1);
    struct Case {
        const char* line;
        std::vector<std::string> lines;
        int exitCode;
    };
    const Case cases[] = {
        {"-LDInfo -Lall -aALL",
         {"\nAdapter 0 -- Virtual Drive Information:\nAdapter 0: No Virtual Drive Configured.\n",
          "\nAdapter 1 -- Virtual Drive Information:\nAdapter 1: No Virtual Drive Configured.\n"},
         0},
        // A logical drive named on an empty controller is not there: the same message, and a failure.
        {"-LDInfo -L0 -a1", {"\nAdapter 1 -- Virtual Drive Information:\nAdapter 1: No Virtual Drive Configured.\n"}, 1},
        {"-LdPdInfo -aALL",
         {"Adapter #0\n\nNumber of Virtual Disks: 0\n", "Adapter #1\n\nNumber of Virtual Disks: 0\n"},
         0},
        {"-CfgDsply -aALL",
         {summaryOf(s0, 0, false) + "Number of DISK GROUPS: 0\n\n",
          summaryOf(s1, 1, false) + "Number of DISK GROUPS: 0\n\n"},
         0},
        {"-CfgVeltaMoreDsply -a1", {summaryOf(s1, 1, false) + "\nExit Code: 0x00\n"}, 0},
    };
    for (const Case& c : cases) {
        Result r = h.cli(words(c.line));
        EXPECT_EQ(c.exitCode, r.exitCode) << c.line << "\n" << r.out;
        EXPECT_EQ("", missingInOrder(r.out, c.lines)) << c.line << "\n" << r.out;
    }
}

// A span whose array has no firmware record: the drive list fails and the report ends there,
// with what it printed left in place.
TEST(LdReportsE2E, MissingSpanEndsTheReport) {
    EmuHost h("ldreports-missing-span");
    h.emu(words("create --drives 8 --lds 0:1,10:2,0:1"));
    // The second span of the RAID 10 drive now names array 99, which the configuration does not
    // define.
    h.emu(words("set controllers.0.config.logicalDrives.1.spans.1.array 99"));
    struct Case {
        const char* line;
        std::vector<std::string> lines; // in order
        const char* absent;             // never printed: the report ended before it
    };
    // Both reports stop at that span. Target 2 is never printed, and everything printed before the
    // failure remains, ending with exit code 1.
    const Case cases[] = {
        {"-LdPdInfo -a0",
         {"Virtual Drive: 1 (Target Id: 1)\n", "Span: 0 - Number of PDs: 2\n",
          "Adapter #0: Failed to Perform to get PD list Operation.\n\nExit Code: 0x01\n"},
         "Virtual Drive: 2 (Target Id: 2)"},
        {"-CfgDsply -a0",
         {"SPANNED DISK GROUP: 0\n", "SPAN: 1\n", "Virtual Drive: 1 (Target Id: 1)\n",
          "Failed to get PD\n\nExit Code: 0x01\n"},
         "Virtual Drive: 2 (Target Id: 2)"},
    };
    for (const Case& c : cases) {
        Result r = h.cli(words(c.line));
        EXPECT_EQ(1, r.exitCode) << c.line << "\n" << r.out;
        EXPECT_EQ("", missingInOrder(r.out, c.lines)) << c.line << "\n" << r.out;
        EXPECT_FALSE(has(r.out, c.absent)) << c.line;
    }
}

// Controller-wide records are read as often with one logical drive as with many; each logical
// drive's own record once.
TEST(LdReportsE2E, ControllerRecordsAreReadOncePerRunWhateverTheNumberOfLogicalDrives) {
    EmuHost one("ldreports-once-1");
    one.emu(words("create --drives 12 --lds 0:1"));
    EmuHost many("ldreports-once-n");
    // The many-drive host has five logical drives plus a caching volume and a dedicated spare. The
    // one-drive host has a single RAID 0 drive.
    many.emu(words("create --drives 24 --lds 0:1,1:2,5:3,10:2,50:3 --sscd 1:2:0+2 --spares dedicated=1"));
    size_t lds = State(many).lds().size();
    for (const char* command : {"-LDInfo -Lall -a0", "-LdPdInfo -a0", "-CfgDsply -a0", "-CfgVeltaMoreDsply -a0"}) {
        std::string counts[2][3];
        const EmuHost* hosts[2] = {&one, &many};
        for (int i = 0; i < 2; ++i) {
            // The journal is cleared before each run, so the counts cover that run only.
            clitest::clearJournal(*hosts[i]);
            Result r = hosts[i]->cli(words(command));
            EXPECT_EQ(0, r.exitCode) << command << r.out;
            const char* ops[3] = {"0x01010000", "0x010E8481", "0x04010000"};
            for (int k = 0; k < 3; ++k)
                counts[i][k] = count(*hosts[i], ops[k]);
        }
        // The three controller-wide commands must be issued as many times for one logical drive as
        // for many, and the second of them exactly once.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(counts[0][k], counts[1][k]) << command << " record " << k;
        EXPECT_EQ("1\n", counts[1][1]) << command;
        // Outside the caching display, the per-drive record is expected once for each logical
        // drive. The journal read here is the many-drive host's, because that host runs second.
        if (std::string(command) != "-CfgVeltaMoreDsply -a0") {
            EXPECT_EQ(std::to_string(lds) + "\n", count(many, "0x03020000")) << command;
        }
    }
    // The spanned logical drive shown under both its spans asks for its associations as often as
    // the report that shows it once.
    clitest::clearJournal(many);
    many.cli(words("-LdPdInfo -a0"));
    std::string once = count(many, "0x03100200");
    clitest::clearJournal(many);
    many.cli(words("-CfgDsply -a0"));
    EXPECT_EQ(once, count(many, "0x03100200"));
}

} // namespace
