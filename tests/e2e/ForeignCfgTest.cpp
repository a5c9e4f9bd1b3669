// Foreign configurations end to end: the configurations of other hosts' controllers moved onto a
// host with norvemu, then scanned, shown, previewed, imported and cleared with -CfgForeign. The
// lines are checked against the emulated state, and a refusal leaves the state as it was.
#include "ConfigViewSupport.h"
#include "support/CliRun.h"
#include "support/EmuState.h"
#include "support/HostTemplate.h"
#include "support/ReportBlock.h"
#include "support/RowName.h"
#include "support/ShownText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::exitLine;
using clitest::words;

// Three hosts whose controllers each hold one configuration on drives the target host leaves
// free: a RAID 1 in slots 4-5, a RAID 5 with a global spare in slots 6-9, a RAID 0 in slots 10-11.
// The target host has four drives (slots 0-3); slot 3 carries a foreign flag of no set (a
// conflicting drive).
struct Sources {
    EmuHost mirror{"foreign-src-r1"}, parity{"foreign-src-r5"}, stripe{"foreign-src-r0"};
    // Their controllers let any drives share a logical drive, as the host a set comes from may: the
    // sets keep the slots and drive kinds the tests name.
    Sources() {
        mirror.emu(words("create --drives 12 --mixed-drives --drive-states 0=jbod,1=jbod,2=jbod,3=jbod --lds 1:2"));
        parity.emu(words("create --drives 12 --mixed-drives --drive-states 0=jbod,1=jbod,2=jbod,3=jbod,4=jbod,5=jbod "
                         "--lds 5:3 --spares global"));
        stripe.emu(words("create --drives 12 --mixed-drives --drive-states "
                         "0=jbod,1=jbod,2=jbod,3=jbod,4=jbod,5=jbod,6=jbod,7=jbod,8=jbod,9=jbod --lds 0:2"));
    }
};

const Sources& sources() {
    static Sources s;
    return s;
}

// A host whose mirror, in slots 4-5, lost its member in slot 4.
struct PulledMirror {
    EmuHost host{"foreign-src-pulled"};
    PulledMirror() {
        host.emu(
            words("create --drives 12 --mixed-drives --drive-states 0=jbod,1=jbod,2=jbod,3=jbod --lds 1:2 --pull 0"));
    }
};

const EmuHost& pulledMirror() {
    static PulledMirror m;
    return m.host;
}

const clitest::HostCopies& threeSets() {
    static clitest::HostCopies copies({"create --drives 4", "foreign add --from " + sources().mirror.stateFile(),
                                       "foreign add --from " + sources().parity.stateFile(),
                                       "foreign add --from " + sources().stripe.stateFile(),
                                       "set controllers.0.drives.3.foreign true", "journal clear"});
    return copies;
}

emu::Controller controllerOf(const EmuHost& h) { return clitest::loadState(h).controllers.at(0); }

// The all-at-once capability: bit 4 of controller-information byte 0x5E2.
const uint32_t kAllAtOnce = 1u << 20;
// Encryption support: bit 2 of byte 0x5E3.
const uint32_t kEncryption = 1u << 26;

void clearCapability(const EmuHost& h, uint32_t bit) {
    emu::Host host = clitest::loadState(h);
    host.controllers[0].capabilities.controllerOps &= ~bit;
    clitest::saveState(h, host);
}

const emu::Drive* driveById(const emu::Controller& c, uint32_t id) {
    for (const emu::Drive& d : c.drives)
        if (d.deviceId == id)
            return &d;
    return nullptr;
}

TEST(CfgForeign, ScanCountsTheSets) {
    std::unique_ptr<EmuHost> h = threeSets().copy("foreign-scan");
    clitest::Result r = h->cli(words("-CfgForeign -Scan -a0"));
    EXPECT_NE(std::string::npos, r.out.find("There are 3 foreign configuration(s) on controller 0.\n")) << r.out;
    EXPECT_EQ(0, r.exitCode);

    EmuHost plain("foreign-scan-none");
    plain.emu(words("create"));
    r = plain.cli(words("-CfgForeign -Scan -a0"));
    EXPECT_NE(std::string::npos, r.out.find("There is no foreign configuration on controller 0.\n")) << r.out;
    EXPECT_EQ(0, r.exitCode);
    // Nothing configured at all is informational, whatever the operation.
    r = plain.cli(words("-CfgForeign -Import -a0"));
    EXPECT_NE(std::string::npos, r.out.find("There is no foreign configuration on controller 0.\n")) << r.out;
    EXPECT_EQ(0, r.exitCode);
}

TEST(CfgForeign, DisplayShowsOneSetWithItsDrives) {
    std::unique_ptr<EmuHost> h = threeSets().copy("foreign-dsply");
    const emu::Controller c = controllerOf(*h);
    const emu::ForeignConfig& set = c.foreignConfigs.at(1);
    clitest::Result r = h->cli(words("-CfgForeign -Dsply 1 -a0"));
    std::vector<std::string> expected = {
        "Foreign configuration 1 on controller 0:\n",
        "Number of DISK GROUPS: 1\n",
        "DISK GROUP: 0\n",
        "SPAN: 0\n",
        "Virtual Drive Information:\n",
        "Virtual Drive: 0 (Target Id: " + std::to_string(set.config.logicalDrives.at(0).targetId) + ")\n",
        "RAID Level          : Primary-5",
        "Physical Disk Information:\n"};
    for (size_t i = 0; i < set.config.arrays.at(0).drives.size(); ++i) {
        const emu::Drive* d = driveById(c, set.config.arrays[0].drives[i]);
        ASSERT_TRUE(d);
        expected.push_back("Physical Disk: " + std::to_string(i) + "\n");
        expected.push_back("Slot Number: " + std::to_string(d->slot) + "\n");
    }
    EXPECT_EQ("", clitest::missingInOrder(r.out, expected)) << r.out;
    EXPECT_EQ(std::string::npos, r.out.find("Foreign configuration 0 on")) << r.out;
    EXPECT_EQ(0, r.exitCode);
}

TEST(CfgForeign, DiskGroupsAreNumberedPerKind) {
    EmuHost source("foreign-kinds-src");
    source.emu(words("create --drives 12 --lds 1:2,10:2,0:1"));
    EmuHost h("foreign-kinds");
    h.emu(words("create --drives 0"));
    h.emu({"foreign", "add", "--from", source.stateFile()});
    clitest::Result r = h.cli(words("-CfgForeign -Dsply 0 -a0"));
    EXPECT_EQ("", clitest::missingInOrder(r.out, {"Number of DISK GROUPS: 3\n", "\nDISK GROUP: 0\n",
                                                  "SPANNED DISK GROUP: 0\n", "SPAN: 1\n", "\nDISK GROUP: 1\n"}))
        << r.out;
    EXPECT_EQ(0, r.exitCode);
}

TEST(CfgForeign, PreviewAllAtOnceIsOneViewWithTheConflictingDrives) {
    std::unique_ptr<EmuHost> h = threeSets().copy("foreign-preview-all");
    clitest::Result r = h->cli(words("-CfgForeign -Preview -a0"));
    const std::string header = "Foreign configuration on controller 0(After import):\n";
    ASSERT_NE(std::string::npos, r.out.find(header)) << r.out;
    EXPECT_EQ(r.out.find(header), r.out.rfind(header));
    // Every logical drive of the three sets, with the target ids an import would give them.
    EXPECT_EQ("", clitest::missingInOrder(r.out, {"Number of DISK GROUPS: 3\n", "(Target Id: 0)", "(Target Id: 1)",
                                                  "(Target Id: 2)", "EnclId - 32 SlotId - 3 \n",
                                                  "Cannot import physical drive: Configuration conflict. \n"}))
        << r.out;
    EXPECT_EQ(0, r.exitCode);
}

// Each logical drive's heading gives its place in its array, then the target id: in the combined
// view each set's only logical drive is drive 0 of its array, with the target id an import would
// give it (the ids after the controller's own logical drives, set by set).
TEST(CfgForeign, LogicalDriveHeadingsNumberTheDriveInItsArray) {
    std::unique_ptr<EmuHost> h = threeSets().copy("foreign-preview-headings");
    const emu::Controller c = controllerOf(*h);
    clitest::Result r = h->cli(words("-CfgForeign -Preview -a0"));
    EXPECT_EQ(0, r.exitCode);
    for (size_t g = 0; g < c.foreignConfigs.size(); ++g) {
        SCOPED_TRACE(g);
        const std::string heading = "\nDISK GROUP: " + std::to_string(g) + "\n";
        const size_t at = r.out.find(heading);
        ASSERT_NE(std::string::npos, at) << r.out;
        EXPECT_EQ("", clitest::blockDifference(r.out.substr(at + 1),
                                               {"DISK GROUP: " + std::to_string(g) + "\n", "Number of Spans: 1\n",
                                                "SPAN: 0\n", "Virtual Drive Information:\n",
                                                "Virtual Drive: 0 (Target Id: " +
                                                    std::to_string(c.config.logicalDrives.size() + g) + ")\n"}));
    }
}

// Two sets (the RAID 1 and the RAID 5 with its spare) on a host that has a logical drive of its
// own, and a drive flagged foreign that belongs to no set. The RAID 1 set holds two logical drives
// on its one array, each on half of it.
const clitest::HostCopies& twoSets() {
    static clitest::HostCopies copies({"create --drives 4 --lds 1:2",
                                       "foreign add --from " + sources().mirror.stateFile(),
                                       "foreign add --from " + sources().parity.stateFile(),
                                       "set controllers.0.drives.3.foreign true", "journal clear"});
    return copies;
}

std::unique_ptr<EmuHost> twoSetsCopy(const std::string& tag) {
    std::unique_ptr<EmuHost> h = twoSets().copy(tag);
    emu::Host host = clitest::loadState(*h);
    emu::Configuration& k = host.controllers[0].foreignConfigs.at(0).config;
    emu::LogicalDrive& first = k.logicalDrives.at(0);
    first.spans.at(0).blocks /= 2;
    emu::LogicalDrive second = first;
    second.targetId = first.targetId + 1;
    second.name = "Second half";
    second.spans[0].startBlock = first.spans[0].startBlock + first.spans[0].blocks;
    k.logicalDrives.push_back(second);
    clitest::saveState(*h, host);
    return h;
}

// The view of SETS (indexes into the controller's foreign sets; one disk group of one span per
// array here), every line from their configurations: a logical drive's heading gives its place in
// its array and then its target id, the set's own (FIRSTTARGET < 0) or the one an import would
// give it, counted from FIRSTTARGET set by set. A logical drive's text is all its set's, on the
// set's drives, whatever the controller holds under the same target id: nothing runs on it and no
// cache of the controller holds it. Each drive shows as the set lists it, an online member, and
// where the controller's own configuration puts it (nowhere).
std::vector<std::string> foreignViewLines(const emu::Controller& c, const std::vector<size_t>& sets, int firstTarget) {
    emu::Controller shown = c;
    size_t groups = 0;
    for (size_t i : sets) {
        for (const emu::ConfigArray& a : c.foreignConfigs.at(i).config.arrays)
            for (uint32_t id : a.drives)
                for (emu::Drive& d : shown.drives)
                    if (d.deviceId == id) {
                        d.state = "online";
                        d.foreign = false;
                    }
        groups += c.foreignConfigs[i].config.arrays.size();
    }
    std::vector<std::string> lines = {pdreports::format("Number of DISK GROUPS: %llu\n\n", groups)};
    size_t group = 0;
    int target = firstTarget;
    for (size_t i : sets) {
        const emu::Configuration& k = c.foreignConfigs[i].config;
        for (const emu::ConfigArray& a : k.arrays) {
            lines.push_back(pdreports::format("DISK GROUP: %llu\n", group++) + cfgview::diskGroupText(1) +
                            "SPAN: 0\nVirtual Drive Information:\n");
            uint64_t v = 0;
            for (const emu::LogicalDrive& l : k.logicalDrives) {
                EXPECT_EQ(1u, l.spans.size());
                if (l.spans.at(0).array != a.ref)
                    continue;
                const uint64_t shownTarget = firstTarget < 0 ? l.targetId : static_cast<uint64_t>(target++);
                lines.push_back(pdreports::format("Virtual Drive: %llu ", v++) +
                                pdreports::format("(Target Id: %llu)\n", shownTarget));
                const emu::Drive* member = driveById(c, a.drives.at(0));
                EXPECT_TRUE(member);
                for (const std::string& line : cfgview::ldTextLines(k, l, member ? member->sectorSize : 512))
                    lines.push_back(line);
            }
            cfgview::addDriveBlock(lines, shown, a);
        }
    }
    return lines;
}

// The drives flagged foreign that no set holds, each with the conflict message.
std::vector<std::string> conflictLines(const emu::Controller& c) {
    std::vector<std::string> lines;
    for (const emu::Drive& d : c.drives) {
        bool inSet = false;
        for (const emu::ForeignConfig& f : c.foreignConfigs)
            for (const emu::ConfigArray& a : f.config.arrays)
                inSet = inSet || std::find(a.drives.begin(), a.drives.end(), d.deviceId) != a.drives.end();
        if (!d.foreign || inSet)
            continue;
        lines.push_back(pdreports::format("EnclId - %llu ", d.enclosureId) +
                        pdreports::format("SlotId - %llu \n", d.slot));
        lines.push_back("Cannot import physical drive: Configuration conflict. \n"
                        "The drive's place may have been taken by another drive, it could be part of\n"
                        "another configuration, or the drive's configuration may be incompatible.\n"
                        "Import or clear any other configurations that exist and then re-scan or\n"
                        "return the drive to the original controller.\n");
    }
    return lines;
}

struct WholeView {
    const char* name;
    const char* line;
    // The lines of the whole output but the exit line, from the controller's state.
    std::vector<std::string> (*lines)(const emu::Controller&);
};

void PrintTo(const WholeView& row, std::ostream* os) { *os << row.name; }

class CfgForeignWholeView : public ::testing::TestWithParam<WholeView> {};

TEST_P(CfgForeignWholeView, EveryLineFromTheSets) {
    const WholeView& row = GetParam();
    std::unique_ptr<EmuHost> h = twoSetsCopy(std::string("foreign-whole-") + row.name);
    const emu::Controller c = controllerOf(*h);
    ASSERT_EQ(2u, c.foreignConfigs.size());
    std::vector<std::string> expected = row.lines(c);
    expected.push_back(exitLine(0));
    clitest::Result r = h->cli(words(row.line));
    EXPECT_EQ(0, r.exitCode);
    EXPECT_EQ("", clitest::wholeBlockDifference(clitest::afterCommandLine(r), expected));
}

std::vector<std::string> displayOfEach(const emu::Controller& c) {
    std::vector<std::string> lines;
    for (size_t i = 0; i < c.foreignConfigs.size(); ++i) {
        lines.push_back("Foreign configuration " + std::to_string(i) + " on controller 0:\n");
        for (const std::string& line : foreignViewLines(c, {i}, -1))
            lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> displayOfSecond(const emu::Controller& c) {
    std::vector<std::string> lines = {"Foreign configuration 1 on controller 0:\n"};
    for (const std::string& line : foreignViewLines(c, {1}, -1))
        lines.push_back(line);
    return lines;
}

std::vector<std::string> previewOfAll(const emu::Controller& c) {
    std::vector<std::string> lines = {"Foreign configuration on controller 0(After import):\n"};
    for (const std::string& line : foreignViewLines(c, {0, 1}, static_cast<int>(c.config.logicalDrives.size())))
        lines.push_back(line);
    for (const std::string& line : conflictLines(c))
        lines.push_back(line);
    return lines;
}

std::vector<std::string> previewOfSecond(const emu::Controller& c) {
    std::vector<std::string> lines = {"Foreign configuration 1 on controller 0(after import):\n"};
    for (const std::string& line : foreignViewLines(c, {1}, static_cast<int>(c.config.logicalDrives.size())))
        lines.push_back(line);
    return lines;
}

INSTANTIATE_TEST_SUITE_P(Rows, CfgForeignWholeView,
                         ::testing::Values(WholeView{"DisplayEach", "-CfgForeign -Dsply -a0", displayOfEach},
                                           WholeView{"DisplayOne", "-CfgForeign -Dsply 1 -a0", displayOfSecond},
                                           WholeView{"PreviewAll", "-CfgForeign -Preview -a0", previewOfAll},
                                           WholeView{"PreviewOne", "-CfgForeign -Preview 1 -a0", previewOfSecond}),
                         [](const ::testing::TestParamInfo<WholeView>& info) { return std::string(info.param.name); });

void append(std::vector<std::string>& lines, const std::vector<std::string>& more) {
    lines.insert(lines.end(), more.begin(), more.end());
}

// HEADING and the view of the controller's set SET, as a display or (PREVIEW) a preview shows it.
std::vector<std::string> viewOfSet(const emu::Controller& c, size_t set, const std::string& heading, bool preview) {
    std::vector<std::string> lines = {heading};
    append(lines, foreignViewLines(c, {set}, preview ? static_cast<int>(c.config.logicalDrives.size()) : -1));
    return lines;
}

// Runs LINE on H: it prints the lines of EXPECTED and nothing else, ends with EXITCODE and leaves
// the controllers as they were.
void expectRunChangingNothing(const EmuHost& h, const char* line, std::vector<std::string> expected, int exitCode) {
    const std::string before = clitest::controllersState(h);
    expected.push_back(exitLine(exitCode));
    clitest::Result r = h.cli(words(line));
    EXPECT_EQ("", clitest::wholeBlockDifference(clitest::afterCommandLine(r), expected));
    EXPECT_EQ(exitCode, r.exitCode);
    EXPECT_EQ(before, clitest::controllersState(h));
}

// An all-adapters run naming a set that the first controller lacks and the second holds: each
// controller answers for its own sets. The first says so, and the run ends refused (1); a view
// goes on, and the second controller shows its set; an import or a clear changes nothing past the
// controller that refused.
struct IndexOnEach {
    const char* name;
    const char* line;
    const char* heading; // of the second controller's set 1; null where the run stops at the first
    bool preview;
};

void PrintTo(const IndexOnEach& row, std::ostream* os) { *os << row.name; }

// Controller 0 holds one set (the RAID 1), controller 1 two (the RAID 1 and the RAID 5).
const clitest::HostCopies& oneSetThenTwo() {
    static clitest::HostCopies copies(
        {"create --controllers 2 --drives 4", "foreign add --from " + sources().mirror.stateFile() + " --to 0",
         "foreign add --from " + sources().mirror.stateFile() + " --to 1",
         "foreign add --from " + sources().parity.stateFile() + " --to 1", "journal clear"});
    return copies;
}

class CfgForeignIndexOnEach : public ::testing::TestWithParam<IndexOnEach> {};

TEST_P(CfgForeignIndexOnEach, EachControllerAnswersForItsOwnSets) {
    const IndexOnEach& row = GetParam();
    std::unique_ptr<EmuHost> h = oneSetThenTwo().copy(std::string("foreign-each-") + row.name);
    const emu::Host host = clitest::loadState(*h);
    ASSERT_EQ(1u, host.controllers.at(0).foreignConfigs.size());
    const emu::Controller& second = host.controllers.at(1);
    ASSERT_EQ(2u, second.foreignConfigs.size());
    std::vector<std::string> expected = {"Foreign configuration 1 does not exist on controller 0.\n"};
    if (row.heading)
        append(expected, viewOfSet(second, 1, row.heading, row.preview));
    expectRunChangingNothing(*h, row.line, expected, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CfgForeignIndexOnEach,
    ::testing::Values(IndexOnEach{"Display", "-CfgForeign -Dsply 1 -aALL", "Foreign configuration 1 on controller 1:\n",
                                  false},
                      IndexOnEach{"Preview", "-CfgForeign -Preview 1 -aALL",
                                  "Foreign configuration 1 on controller 1(after import):\n", true},
                      IndexOnEach{"Import", "-CfgForeign -Import 1 -aALL", nullptr, false},
                      IndexOnEach{"Clear", "-CfgForeign -Clear 1 -aALL", nullptr, false}),
    [](const ::testing::TestParamInfo<IndexOnEach>& info) { return std::string(info.param.name); });

// A foreign logical drive beside the controller's own logical drive of the same target id (0), a
// RAID 5 that a consistency check runs on and an SSD cache holds. The view shows nothing of that
// drive under the foreign one: no progress, no cache, not its drives' sector size. The preview
// gives the foreign drive a target id the controller holds no logical drive of (2), whose caching
// associations the controller does not answer for: the drive is still not cached.
struct BesideLocal {
    const char* name;
    const char* line;
    const char* heading;
    bool preview;
    uint32_t sectorSize; // of the set's drives; the controller's own have 512-byte sectors
};

void PrintTo(const BesideLocal& row, std::ostream* os) { *os << row.name; }

const clitest::HostCopies& besideLocal() {
    static clitest::HostCopies copies({"create --drives 4 --lds 5:3 --sscd 0:1:0 --ld-ops ld-check:0:29491",
                                       "foreign add --from " + sources().mirror.stateFile(), "journal clear"});
    return copies;
}

class CfgForeignBesideLocal : public ::testing::TestWithParam<BesideLocal> {};

TEST_P(CfgForeignBesideLocal, ShowsOnlyTheSet) {
    const BesideLocal& row = GetParam();
    std::unique_ptr<EmuHost> h = besideLocal().copy(std::string("foreign-beside-") + row.name);
    emu::Host host = clitest::loadState(*h);
    emu::Controller& own = host.controllers[0];
    for (uint32_t id : own.foreignConfigs.at(0).config.arrays.at(0).drives)
        for (emu::Drive& d : own.drives)
            if (d.deviceId == id)
                d.sectorSize = row.sectorSize;
    clitest::saveState(*h, host);
    const emu::Controller c = controllerOf(*h);
    // The fixture is what the rows rely on: the set's drive and the controller's own share target
    // id 0, which a check runs on and the cache holds.
    ASSERT_EQ(2u, c.config.logicalDrives.size());
    ASSERT_EQ(0u, c.foreignConfigs.at(0).config.logicalDrives.at(0).targetId);
    ASSERT_EQ(1u, c.operations.size());
    ASSERT_EQ(0u, c.operations[0].target);
    ASSERT_EQ(std::vector<uint32_t>{0}, c.config.logicalDrives.at(1).cachedTargets);
    expectRunChangingNothing(*h, row.line, viewOfSet(c, 0, row.heading, row.preview), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CfgForeignBesideLocal,
    ::testing::Values(BesideLocal{"Display", "-CfgForeign -Dsply -a0", "Foreign configuration 0 on controller 0:\n",
                                  false, 512},
                      BesideLocal{"DisplayOn4kDrives", "-CfgForeign -Dsply -a0",
                                  "Foreign configuration 0 on controller 0:\n", false, 4096},
                      BesideLocal{"Preview", "-CfgForeign -Preview -a0",
                                  "Foreign configuration on controller 0(After import):\n", true, 512},
                      BesideLocal{"PreviewOn4kDrives", "-CfgForeign -Preview 0 -a0",
                                  "Foreign configuration 0 on controller 0(after import):\n", true, 4096}),
    [](const ::testing::TestParamInfo<BesideLocal>& info) { return std::string(info.param.name); });

TEST(CfgForeign, PreviewWithoutAllAtOnceShowsEverySet) {
    std::unique_ptr<EmuHost> h = threeSets().copy("foreign-preview-each");
    clearCapability(*h, kAllAtOnce);
    clitest::Result r = h->cli(words("-CfgForeign -Preview -a0"));
    EXPECT_EQ("", clitest::missingInOrder(r.out, {"Foreign configuration 0 on controller 0(after import):\n",
                                                  "Foreign configuration 1 on controller 0(after import):\n",
                                                  "Foreign configuration 2 on controller 0(after import):\n"}))
        << r.out;
    EXPECT_EQ(std::string::npos, r.out.find("Configuration conflict")) << r.out;
    EXPECT_EQ(0, r.exitCode);
}

TEST(CfgForeign, ImportOneMakesItsLogicalDrivesConfigured) {
    std::unique_ptr<EmuHost> h = threeSets().copy("foreign-import-one");
    const emu::Controller before = controllerOf(*h);
    clitest::Result r = h->cli(words("-CfgForeign -Import 0 -a0"));
    EXPECT_NE(std::string::npos, r.out.find("Foreign configuration 0 is imported on controller 0.\n")) << r.out;
    EXPECT_EQ(0, r.exitCode);
    const emu::Controller after = controllerOf(*h);
    ASSERT_EQ(2u, after.foreignConfigs.size());
    ASSERT_EQ(1u, after.config.logicalDrives.size());
    EXPECT_EQ(before.foreignConfigs[0].config.logicalDrives[0].raidLevel, after.config.logicalDrives[0].raidLevel);
    for (uint32_t id : before.foreignConfigs[0].config.arrays[0].drives) {
        const emu::Drive* d = driveById(after, id);
        ASSERT_TRUE(d);
        EXPECT_EQ("online", d->state);
        EXPECT_FALSE(d->foreign);
    }
    r = h->cli(words("-LDInfo -LALL -a0"));
    EXPECT_NE(std::string::npos, r.out.find("Virtual Drive: 0 (Target Id: 0)")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("RAID Level          : Primary-1")) << r.out;
}

TEST(CfgForeign, ImportAllAtOnce) {
    std::unique_ptr<EmuHost> h = threeSets().copy("foreign-import-all");
    clitest::Result r = h->cli(words("-CfgForeign -Import -a0"));
    EXPECT_NE(std::string::npos, r.out.find("Foreign configuration is imported on controller 0.\n")) << r.out;
    EXPECT_EQ(0, r.exitCode);
    const emu::Controller after = controllerOf(*h);
    EXPECT_EQ(0u, after.foreignConfigs.size());
    EXPECT_EQ(3u, after.config.logicalDrives.size());
    EXPECT_EQ(1u, after.config.spares.size());
    std::vector<std::string> imports = clitest::journalLinesOf(*h, "0x04060400");
    ASSERT_EQ(1u, imports.size());
    EXPECT_EQ("ff", clitest::mailboxOf(imports[0]).substr(0, 2));
}

// Without the all-at-once capability the sets go one by one; each leaves the list, so the next
// one is asked for at the index the imported one had.
TEST(CfgForeign, ImportEachWithoutAllAtOnce) {
    std::unique_ptr<EmuHost> h = threeSets().copy("foreign-import-each");
    clearCapability(*h, kAllAtOnce);
    clitest::Result r = h->cli(words("-CfgForeign -Import -a0"));
    EXPECT_EQ("", clitest::missingInOrder(r.out, {"Foreign configuration 0 is imported on controller 0.\n",
                                                  "Foreign configuration 1 is imported on controller 0.\n",
                                                  "Foreign configuration 2 is imported on controller 0.\n"}))
        << r.out;
    EXPECT_EQ(0, r.exitCode);
    std::vector<std::string> imports = clitest::journalLinesOf(*h, "0x04060400");
    ASSERT_EQ(3u, imports.size());
    for (const std::string& line : imports)
        EXPECT_EQ("00", clitest::mailboxOf(line).substr(0, 2)) << line;
    EXPECT_EQ(3u, controllerOf(*h).config.logicalDrives.size());
}

TEST(CfgForeign, ClearSendsZeroThreeTimesAndNamesEachSet) {
    std::unique_ptr<EmuHost> h = threeSets().copy("foreign-clear");
    const emu::Controller before = controllerOf(*h);
    clitest::Result r = h->cli(words("-CfgForeign -Clear -a0"));
    EXPECT_EQ("", clitest::missingInOrder(r.out, {"Foreign configuration 0 is cleared on controller 0.\n",
                                                  "Foreign configuration 1 is cleared on controller 0.\n",
                                                  "Foreign configuration 2 is cleared on controller 0.\n"}))
        << r.out;
    EXPECT_EQ(0, r.exitCode);
    std::vector<std::string> clears = clitest::journalLinesOf(*h, "0x04060500");
    ASSERT_EQ(3u, clears.size());
    for (const std::string& line : clears)
        EXPECT_EQ("00", clitest::mailboxOf(line).substr(0, 2)) << line;
    const emu::Controller after = controllerOf(*h);
    EXPECT_TRUE(after.foreignConfigs.empty());
    EXPECT_TRUE(after.config.logicalDrives.empty());
    for (uint32_t id : before.foreignConfigs[1].config.arrays[0].drives) {
        const emu::Drive* d = driveById(after, id);
        ASSERT_TRUE(d);
        EXPECT_FALSE(d->foreign);
        EXPECT_EQ("unconfigured-good", d->state);
    }
}

// Refusals: each prints its line, exits non-zero and changes nothing.
struct Refusal {
    const char* name;
    const char* line;
    const char* expected;
    int exitCode;
    uint32_t clearedCapability; // 0: none
};

void PrintTo(const Refusal& row, std::ostream* os) { *os << row.name; }

class CfgForeignRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(CfgForeignRefusal, PrintsAndChangesNothing) {
    const Refusal& row = GetParam();
    std::unique_ptr<EmuHost> h = threeSets().copy(std::string("foreign-refuse-") + row.name);
    if (row.clearedCapability)
        clearCapability(*h, row.clearedCapability);
    const std::string before = clitest::controllersState(*h);
    clitest::Result r = h->cli(words(row.line));
    EXPECT_NE(std::string::npos, r.out.find(row.expected)) << r.out;
    EXPECT_EQ(row.exitCode, r.exitCode);
    EXPECT_EQ(before, clitest::controllersState(*h));
}

INSTANTIATE_TEST_SUITE_P(Rows, CfgForeignRefusal,
                         ::testing::Values(Refusal{"index", "-CfgForeign -Import 3 -a0",
                                                   "Foreign configuration 3 does not exist on controller 0.\n", 1, 0},
                                           Refusal{"index-clear", "-CfgForeign -Clear 3 -a0",
                                                   "Foreign configuration 3 does not exist on controller 0.\n", 1, 0},
                                           Refusal{"passphrase", "-CfgForeign -Import 0 -Passphrase Secret12 -a0",
                                                   "Invalid input\n", 1, 0},
                                           Refusal{"no-encryption", "-CfgForeign -Import 0 -SecurityKey Secret12 -a0",
                                                   "Encryption is disabled on adapter 0 \n", 1, kEncryption}),
                         [](const ::testing::TestParamInfo<Refusal>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == '-')
                                     ch = '_';
                             return name;
                         });

// Which kind of key the controller takes hangs on its OEM id: an id that cannot be read (the read
// after the command context's own) refuses the key, with the read's status described, and nothing
// is imported. Without a key the id is not asked for.
TEST(CfgForeign, AnUnreadOemIdRefusesAKey) {
    std::unique_ptr<EmuHost> h = threeSets().copy("foreign-oem-unread");
    const std::string before = clitest::controllersState(*h);
    h->emu(words("fault status --opcode 0x010E8481 --status 3 --count 1 --after 1"));
    clitest::Result r = h->cli(words("-CfgForeign -Import 0 -SecurityKey Secret12 -a0"));
    EXPECT_EQ("Adapter #0: Failed to Perform Foreign Config Operation.\n\nFW error description: \n The requested "
              "command has invalid arguments.  \n" +
                  clitest::exitLine(3),
              clitest::afterCommandLine(r));
    EXPECT_EQ(3, r.exitCode);
    EXPECT_EQ(before, clitest::controllersState(*h));
    h->emu(words("journal clear"));
    ASSERT_EQ(0, h->cli(words("-CfgForeign -Scan -a0")).exitCode);
    EXPECT_EQ(1u, clitest::journalCount(*h, 0x010E8481));
}

// An import past the controller's limits is refused with the status of the limit, which the tool
// describes at its end, and nothing is imported. The tool's own check counts only the logical drives
// of the sets against the limit; the firmware counts those the controller holds as well.
struct LimitRow {
    const char* name;
    const char* first; // a command line run before, or ""
    clitest::StatePairs sets;
    const char* line;
    std::string lines;
    std::string description;
    int exitCode;
};

void PrintTo(const LimitRow& row, std::ostream* os) { *os << row.name; }

const std::string kExceeded = "Virtual disks could not be imported: Exceeded number of virtual disks allowed. \n"
                              "Remove some of the existing virtual disks and re-scan.\n";
// Printed on every failed import by a controller that supports encryption and holds no key.
const std::string kNoKey = "FW does not have Security key, create Security key first. \n";
const std::string kTooManyLds =
    "\n Requested command cannot be completed as maximum supported virtual disks are already configured.  \n";
const std::string kInUse =
    "\n The requested command cannot be completed, as specified resources are already in use.  \n";

class CfgForeignLimit : public ::testing::TestWithParam<LimitRow> {};

TEST_P(CfgForeignLimit, IsRefusedWithTheLimitsStatus) {
    const LimitRow& row = GetParam();
    std::unique_ptr<EmuHost> h = threeSets().copy(std::string("foreign-limit-") + row.name);
    if (*row.first) {
        ASSERT_EQ(0, h->cli(words(row.first)).exitCode);
    }
    clitest::changeState(*h, row.sets);
    const std::string before = clitest::controllersState(*h);
    clitest::Result r = h->cli(words(row.line));
    EXPECT_EQ(row.lines + "\nFW error description: " + row.description + exitLine(row.exitCode),
              clitest::afterCommandLine(r));
    EXPECT_EQ(row.exitCode, r.exitCode);
    EXPECT_EQ(before, clitest::controllersState(*h));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CfgForeignLimit,
    ::testing::Values(LimitRow{"LogicalDrivesAllAtOnce",
                               "",
                               {{"controllers.0.limits.maxLds", "2"}},
                               "-CfgForeign -Import -a0",
                               kExceeded + kNoKey + "Failed to import foreign configuration on controller 0.\n",
                               kTooManyLds,
                               26},
                      LimitRow{"LogicalDrivesBesideOneHeld",
                               "-CfgLdAdd -r1[32:0,32:1] -a0",
                               {{"controllers.0.limits.maxLds", "1"}},
                               "-CfgForeign -Import 2 -a0",
                               kNoKey + "Failed to import foreign configuration 2 on controller 0.\n",
                               kTooManyLds,
                               26},
                      LimitRow{"ArraysAllAtOnce",
                               "",
                               {{"controllers.0.limits.maxArrays", "2"}},
                               "-CfgForeign -Import -a0",
                               kNoKey + "Failed to import foreign configuration on controller 0.\n",
                               kInUse,
                               11}),
    [](const ::testing::TestParamInfo<LimitRow>& info) { return std::string(info.param.name); });

// A drive of a set pulled out before the import is not brought back by it: the RAID 5 set is no
// longer complete and is refused, the mirror comes in degraded on the arm it keeps.
TEST(CfgForeign, PulledMemberLeavesOnlyAMirrorImportable) {
    std::unique_ptr<EmuHost> h = threeSets().copy("foreign-pulled");
    const emu::Controller c = controllerOf(*h);
    for (size_t set : {0, 1}) {
        const emu::Drive* d = driveById(c, c.foreignConfigs.at(set).config.arrays.at(0).drives.at(0));
        ASSERT_TRUE(d);
        ASSERT_EQ(0, h->emu({"drive", "pull", "32:" + std::to_string(d->slot)}).exitCode);
    }
    const std::string before = clitest::controllersState(*h);
    clitest::Result r = h->cli(words("-CfgForeign -Import 1 -a0"));
    EXPECT_EQ("Virtual disks could not be imported: One or more drives are missing. \n"
              "Insert the missing drive(s) and re-scan.\n" +
                  kNoKey + "Failed to import foreign configuration 1 on controller 0.\n" +
                  "\nFW error description: "
                  "\n Foreign drives cannot be imported, as they do not form a complete configuration.  \n" +
                  exitLine(59),
              clitest::afterCommandLine(r));
    EXPECT_EQ(before, clitest::controllersState(*h));

    r = h->cli(words("-CfgForeign -Import 0 -a0"));
    EXPECT_EQ("", clitest::missingInOrder(r.out, {"Import warning: Possible outdated drive data. \n",
                                                  "Foreign configuration 0 is imported on controller 0.\n"}))
        << r.out;
    EXPECT_EQ(0, r.exitCode);
    const emu::Controller after = controllerOf(*h);
    ASSERT_EQ(1u, after.config.logicalDrives.size());
    EXPECT_EQ(1u, after.config.logicalDrives[0].raidLevel);
    EXPECT_EQ("degraded", after.config.logicalDrives[0].state);
}

// A mirror that comes in without an arm is rebuilt as one that lost it here would be: the global
// spare takes the lost row and rebuilds it.
TEST(CfgForeign, ImportedDegradedMirrorIsRebuiltByASpare) {
    EmuHost h("foreign-import-spare");
    h.emu(words("create --drives 4 --spares global"));
    h.emu({"foreign", "add", "--from", pulledMirror().stateFile()});
    const uint32_t spareId = controllerOf(h).config.spares.at(0).deviceId;
    const clitest::Result r = h.cli(words("-CfgForeign -Import 0 -a0"));
    EXPECT_NE(std::string::npos, r.out.find("Foreign configuration 0 is imported on controller 0.\n")) << r.out;
    EXPECT_EQ(0, r.exitCode);
    const emu::Controller after = controllerOf(h);
    ASSERT_EQ(1u, after.config.logicalDrives.size());
    EXPECT_EQ("degraded", after.config.logicalDrives[0].state);
    EXPECT_TRUE(after.config.spares.empty());
    const std::vector<uint32_t>& rows = after.config.arrays.at(0).drives;
    EXPECT_NE(rows.end(), std::find(rows.begin(), rows.end(), spareId));
    const emu::Drive* spare = driveById(after, spareId);
    ASSERT_TRUE(spare);
    EXPECT_EQ("rebuild", spare->state);
    EXPECT_NE(nullptr, clitest::operationOn(after, "pd-rebuild", spareId));
}

// A set whose logical drive was secured stays secured once imported: only a controller that holds
// a security key takes it.
TEST(CfgForeign, SecuredLogicalDriveNeedsAKeyHere) {
    EmuHost source("foreign-src-secured");
    source.emu(words("create --drives 12 --mixed-drives --drive-states 0=jbod,1=jbod,2=jbod,3=jbod --lds 1:2"));
    // Its two members encrypt and are secured (bits 0 and 2 of the drive's security byte).
    clitest::changeState(source, {{"controllers.0.config.logicalDrives.0.encryption", "1"},
                                  {"controllers.0.config.logicalDrives.0.secured", "true"},
                                  {"controllers.0.drives.4.security", "5"},
                                  {"controllers.0.drives.5.security", "5"}});
    EmuHost h("foreign-secured-ld");
    h.emu(words("create --drives 4"));
    h.emu({"foreign", "add", "--from", source.stateFile()});
    const std::string before = clitest::controllersState(h);
    clitest::Result r = h.cli(words("-CfgForeign -Import 0 -a0"));
    EXPECT_EQ(kNoKey +
                  "Failed to import foreign configuration 0 on controller 0.\n\nFW error description: "
                  "\n The requested operation cannot be completed because the physical disk security feature "
                  "is not enabled.  \n" +
                  exitLine(66),
              clitest::afterCommandLine(r));
    EXPECT_EQ(before, clitest::controllersState(h));

    ASSERT_EQ(0, h.cli(words("-CreateSecurityKey -SecurityKey Ab1!cdef -a0")).exitCode);
    r = h.cli(words("-CfgForeign -Import 0 -a0"));
    EXPECT_NE(std::string::npos, r.out.find("Foreign configuration 0 is imported on controller 0.\n")) << r.out;
    EXPECT_EQ(0, r.exitCode);
    const emu::Controller c = controllerOf(h);
    ASSERT_EQ(1u, c.config.logicalDrives.size());
    EXPECT_TRUE(c.config.logicalDrives[0].secured);
}

TEST(CfgForeign, LongKeyIsRefusedBeforeAnythingIsSent) {
    std::unique_ptr<EmuHost> h = threeSets().copy("foreign-long-key");
    const std::string key(104, 'q');
    clitest::Result r = h->cli({"-CfgForeign", "-Import", "0", "-SecurityKey", key, "-a0"});
    EXPECT_NE(std::string::npos, r.out.find("Invalid input\n")) << r.out;
    EXPECT_EQ(1, r.exitCode);
    EXPECT_EQ(0u, clitest::journalCount(*h, 0x01150800));
    EXPECT_EQ(0u, clitest::journalCount(*h, 0x04060100));
}

// A set secured by a foreign key imports only with its key; the key is never written anywhere.
TEST(CfgForeign, SecuredSetNeedsItsKey) {
    EmuHost h("foreign-secured");
    h.emu(words("create --drives 4"));
    h.emu({"foreign", "add", "--from", sources().mirror.stateFile(), "--key", "Right-Key-1"});
    h.emu(words("journal clear"));
    const std::string before = clitest::controllersState(h);

    clitest::Result r = h.cli(words("-CfgForeign -Import 0 -SecurityKey Wrong-Key-2 -a0"));
    EXPECT_NE(std::string::npos, r.out.find("\nAdapter 0: Could not set escrow key.\n")) << r.out;
    EXPECT_NE(0, r.exitCode);
    EXPECT_EQ(before, clitest::controllersState(h));

    r = h.cli(words("-CfgForeign -Import 0 -a0"));
    EXPECT_NE(std::string::npos, r.out.find("Failed to import foreign configuration 0 on controller 0.\n")) << r.out;
    EXPECT_NE(0, r.exitCode);
    EXPECT_EQ(1u, controllerOf(h).foreignConfigs.size());

    r = h.cli(words("-CfgForeign -Import 0 -SecurityKey Right-Key-1 -a0"));
    EXPECT_NE(std::string::npos, r.out.find("Foreign configuration 0 is imported on controller 0.\n")) << r.out;
    EXPECT_EQ(0, r.exitCode);
    EXPECT_TRUE(controllerOf(h).foreignConfigs.empty());

    const std::string journal = h.emu(words("journal show")).out;
    const std::string state = clitest::readFile(h.stateFile());
    for (const char* key : {"Right-Key-1", "Wrong-Key-2"}) {
        EXPECT_EQ(std::string::npos, journal.find(key));
        EXPECT_EQ(std::string::npos, state.find(key));
        EXPECT_EQ(std::string::npos, r.out.find(key));
    }
}

TEST(CfgForeign, ImportWarningsOfTheCombinedView) {
    EmuHost h("foreign-warn");
    h.emu(words("create --drives 4"));
    h.emu({"foreign", "add", "--from", pulledMirror().stateFile()});
    h.emu({"foreign", "add", "--from", sources().parity.stateFile()});
    emu::Host host = clitest::loadState(h);
    emu::Controller& c = host.controllers[0];
    // A member of the RAID 5 set is outdated, and the controller takes a single logical drive.
    c.foreignConfigs[1].outdated.push_back(c.foreignConfigs[1].config.arrays[0].drives[0]);
    c.limits.maxLds = 1;
    clitest::saveState(h, host);
    clitest::Result r = h.cli(words("-CfgForeign -Preview -a0"));
    EXPECT_EQ("", clitest::missingInOrder(
                      r.out, {"Virtual disks could not be imported: Exceeded number of virtual disks allowed. \n",
                              "Import warning: Possible outdated drive data. \n", "This Physical Disk is Missing.\n",
                              "Virtual disks could not be imported: Outdated drive data. \n"}))
        << r.out;
    EXPECT_EQ(0, r.exitCode);
}

TEST(CfgForeign, PiSetIsNotImportedWithoutPiSupport) {
    std::unique_ptr<EmuHost> h = threeSets().copy("foreign-pi");
    emu::Host host = clitest::loadState(*h);
    host.controllers[0].foreignConfigs[0].config.logicalDrives[0].piType = 1;
    host.controllers[0].capabilities.extendedCaps &= ~1u;
    clitest::saveState(*h, host);
    const std::string before = clitest::controllersState(*h);
    clitest::Result r = h->cli(words("-CfgForeign -Import 0 -a0"));
    EXPECT_NE(std::string::npos, r.out.find("Controller is unable to import PI enable foreign configuration \n"))
        << r.out;
    EXPECT_EQ(1, r.exitCode);
    EXPECT_EQ(before, clitest::controllersState(*h));
    EXPECT_EQ(0u, clitest::journalCount(*h, 0x04060400));
}

// The mirror set on a host whose drive records cannot be read.
void mirrorSetOfUnreadDrives(const EmuHost& h) {
    h.emu(words("create --drives 4"));
    h.emu({"foreign", "add", "--from", sources().mirror.stateFile()});
    h.emu(words("fault status --opcode 0x02020000 --status 4 --count -1"));
}

// The line that names drive ID of C as one whose record cannot be read.
std::string unreadDrive(const emu::Controller& c, uint32_t id) {
    const emu::Drive* d = driveById(c, id);
    if (!d)
        return "[no drive " + std::to_string(id) + "]\n";
    return pdreports::format("Adapter 0: Failed to Get Drive Information on Device(Encl-%llu ", d->enclosureId) +
           pdreports::format("Slot-%llu)\n", d->slot);
}

// A set whose drives cannot be read is shown whole: its logical drive's text is the set's own,
// each unreadable drive is named where its report would be, the set is named as not shown whole,
// and the run fails with the drives' refusal.
TEST(CfgForeign, UnreadDrivesAreNamedAndTheSetIsShownWhole) {
    EmuHost h("foreign-unread-drives");
    mirrorSetOfUnreadDrives(h);
    const emu::Controller c = controllerOf(h);
    const emu::Configuration& set = c.foreignConfigs.at(0).config;
    clitest::Result r = h.cli(words("-CfgForeign -Dsply -a0"));
    std::string expected = "Foreign configuration 0 on controller 0:\nNumber of DISK GROUPS: 1\n\nDISK GROUP: 0\n" +
                           cfgview::diskGroupText(1) + "SPAN: 0\nVirtual Drive Information:\n" +
                           pdreports::format("Virtual Drive: 0 (Target Id: %llu)\n", set.logicalDrives.at(0).targetId);
    for (const std::string& line : cfgview::ldTextLines(set, set.logicalDrives.at(0)))
        expected += line;
    expected += "Physical Disk Information:\n";
    for (size_t i = 0; i < set.arrays.at(0).drives.size(); ++i)
        expected += pdreports::format("Physical Disk: %llu\n", i) + unreadDrive(c, set.arrays[0].drives[i]);
    expected += "Failed to get foreign configuration 0 on controller 0.\n";
    EXPECT_EQ(4, r.exitCode);
    EXPECT_EQ(expected, clitest::shownBeforeExit(clitest::afterCommandLine(r), r.exitCode));
    EXPECT_NE(std::string::npos, r.out.find("\nFW error description: ")) << r.out;
}

// No drive record can be read: the import's own refresh of the model, which a change works from,
// names that it could not be made before any check; nothing is imported, and the run ends with the
// refusal, described.
TEST(CfgForeign, AnImportWhoseDrivesCannotBeReadChangesNothing) {
    EmuHost h("foreign-import-unread-drives");
    mirrorSetOfUnreadDrives(h);
    const std::string before = clitest::controllersState(h);
    clitest::Result r = h.cli(words("-CfgForeign -Import -a0"));
    EXPECT_EQ("\nAdapter #0: Failed to initialize RM\n"
              "\nFW error description: \n Please check the configuration and retry the operation.  \n" +
                  exitLine(4),
              clitest::afterCommandLine(r));
    EXPECT_EQ(4, r.exitCode);
    EXPECT_EQ(before, clitest::controllersState(h));
    EXPECT_EQ(0u, clitest::journalCount(h, 0x04060400));
}

// A walk over the three sets with one or two of its steps refused by the firmware: the walk goes
// on past a refused set, names each one, and ends with the first refusal, described, however the
// sets after it went. The sets handled go; the refused ones stay where they were.
const char* const kDeviceMissing =
    "\n The requested command cannot be completed, as the specified device does not exist.  \n";
const char* const kInvalidArguments = "\n The requested command has invalid arguments.  \n";

struct WalkRefusal {
    const char* name;
    const char* line;
    bool eachOnItsOwn;               // the all-at-once capability taken away
    std::vector<std::string> faults; // norvemu fault status arguments, armed in this order
    // The whole output before the firmware's description, from the controller's state.
    std::vector<std::string> (*lines)(const emu::Controller&);
    const char* description;
    int exitCode;
    // The sets left foreign (indexes at the start) and the logical drives configured after the
    // run; an empty list with no logical drives and REFUSEDONLY: nothing changed at all.
    std::vector<size_t> left;
    size_t configured;
    bool changesNothing;
};

void PrintTo(const WalkRefusal& row, std::ostream* os) { *os << row.name; }

std::string failedToGet(size_t i) {
    return "Failed to get foreign configuration " + std::to_string(i) + " on controller 0.\n";
}

std::vector<std::string> displayed(const emu::Controller& c, size_t i) {
    std::vector<std::string> lines = {"Foreign configuration " + std::to_string(i) + " on controller 0:\n"};
    append(lines, foreignViewLines(c, {i}, -1));
    return lines;
}

std::vector<std::string> previewed(const emu::Controller& c, size_t i) {
    std::vector<std::string> lines = {"Foreign configuration " + std::to_string(i) +
                                      " on controller 0(after import):\n"};
    append(lines, foreignViewLines(c, {i}, static_cast<int>(c.config.logicalDrives.size())));
    return lines;
}

std::string cleared(size_t i) {
    return "Foreign configuration " + std::to_string(i) + " is cleared on controller 0.\n";
}
std::string notCleared(size_t i) {
    return "Failed to clear Foreign configuration " + std::to_string(i) + " on controller 0.\n";
}
std::string imported(size_t i) {
    return "Foreign configuration " + std::to_string(i) + " is imported on controller 0.\n";
}
std::string notImported(size_t i) {
    return "FW does not have Security key, create Security key first. \n"
           "Failed to import foreign configuration " +
           std::to_string(i) + " on controller 0.\n";
}

const WalkRefusal kWalkRefusals[] = {
    {"ClearFirstRefused",
     "-CfgForeign -Clear -a0",
     false,
     {"--opcode 0x04060500 --status 0x0c --count 1"},
     [](const emu::Controller&) {
         return std::vector<std::string>{notCleared(0), cleared(1), cleared(2)};
     },
     kDeviceMissing,
     0x0c,
     {0},
     0,
     false},
    {"ClearTwoRefusedEndsWithTheFirst",
     "-CfgForeign -Clear -a0",
     false,
     {"--opcode 0x04060500 --status 0x0c --count 1", "--opcode 0x04060500 --status 3 --count 1 --after 1"},
     [](const emu::Controller&) {
         return std::vector<std::string>{notCleared(0), cleared(1), notCleared(2)};
     },
     kDeviceMissing,
     0x0c,
     {0, 2},
     0,
     false},
    // The count a clear is checked against is read again before it: its refusal is the clear's.
    {"ClearWhoseCountIsRefused",
     "-CfgForeign -Clear -a0",
     false,
     {"--opcode 0x04060100 --status 0x0c --count 1 --after 1"},
     [](const emu::Controller&) {
         return std::vector<std::string>{notCleared(0), cleared(1), cleared(2)};
     },
     kDeviceMissing,
     0x0c,
     {0},
     0,
     false},
    {"ImportEachFirstRefused",
     "-CfgForeign -Import -a0",
     true,
     {"--opcode 0x04060400 --status 0x0c --count 1"},
     [](const emu::Controller&) {
         std::vector<std::string> lines = {notImported(0), imported(1), imported(2)};
         return lines;
     },
     kDeviceMissing,
     0x0c,
     {0},
     2,
     false},
    {"ImportEachTwoRefusedEndsWithTheFirst",
     "-CfgForeign -Import -a0",
     true,
     {"--opcode 0x04060400 --status 0x0c --count 1", "--opcode 0x04060400 --status 3 --count 1 --after 1"},
     [](const emu::Controller&) {
         return std::vector<std::string>{notImported(0), imported(1), notImported(2)};
     },
     kDeviceMissing,
     0x0c,
     {0, 2},
     1,
     false},
    // A set that cannot be read before its import is named, and the next ones are imported.
    {"ImportEachFirstUnread",
     "-CfgForeign -Import -a0",
     true,
     {"--opcode 0x04060300 --status 0x0c --count 1"},
     [](const emu::Controller&) {
         return std::vector<std::string>{failedToGet(0), imported(1), imported(2)};
     },
     kDeviceMissing,
     0x0c,
     {0},
     2,
     false},
    {"PreviewEachFirstUnread",
     "-CfgForeign -Preview -a0",
     true,
     {"--opcode 0x04060300 --status 0x0c --count 1"},
     [](const emu::Controller& c) {
         std::vector<std::string> lines = {failedToGet(0)};
         append(lines, previewed(c, 1));
         append(lines, previewed(c, 2));
         return lines;
     },
     kDeviceMissing,
     0x0c,
     {},
     0,
     true},
    // The combined view is read in two requests, then the drives it leaves out: those cannot be
    // read, and the view does not pass for one without conflicts.
    {"PreviewAllConflictsUnread",
     "-CfgForeign -Preview -a0",
     false,
     {"--opcode 0x04060300 --status 0x0c --count 1 --after 2"},
     [](const emu::Controller& c) {
         std::vector<std::string> lines = {"Foreign configuration on controller 0(After import):\n"};
         append(lines, foreignViewLines(c, {0, 1, 2}, static_cast<int>(c.config.logicalDrives.size())));
         lines.push_back("Failed to get conflicting PD List\n");
         return lines;
     },
     kDeviceMissing,
     0x0c,
     {},
     0,
     true},
    {"DisplayFirstUnread",
     "-CfgForeign -Dsply -a0",
     false,
     {"--opcode 0x04060200 --status 0x0c --count 1"},
     [](const emu::Controller& c) {
         std::vector<std::string> lines = {failedToGet(0)};
         append(lines, displayed(c, 1));
         append(lines, displayed(c, 2));
         return lines;
     },
     kDeviceMissing,
     0x0c,
     {},
     0,
     true},
    // Each set is read in two requests: the second fault takes the third set's first.
    {"DisplayTwoUnreadEndsWithTheFirst",
     "-CfgForeign -Dsply -a0",
     false,
     {"--opcode 0x04060200 --status 0x0c --count 1", "--opcode 0x04060200 --status 3 --count 1 --after 2"},
     [](const emu::Controller& c) {
         std::vector<std::string> lines = {failedToGet(0)};
         append(lines, displayed(c, 1));
         lines.push_back(failedToGet(2));
         return lines;
     },
     kDeviceMissing,
     0x0c,
     {},
     0,
     true},
    // The sets cannot even be counted: the refusal of the count is described.
    {"CountRefused",
     "-CfgForeign -Dsply -a0",
     false,
     {"--opcode 0x04060100 --status 3 --count 1"},
     [](const emu::Controller&) {
         return std::vector<std::string>{"Adapter #0: Failed to Perform Foreign Config Operation.\n"};
     },
     kInvalidArguments,
     3,
     {},
     0,
     true},
};

class CfgForeignWalkRefusal : public ::testing::TestWithParam<WalkRefusal> {};

TEST_P(CfgForeignWalkRefusal, GoesOnAndEndsWithTheFirst) {
    const WalkRefusal& row = GetParam();
    std::unique_ptr<EmuHost> h = threeSets().copy(std::string("foreign-walk-") + row.name);
    if (row.eachOnItsOwn)
        clearCapability(*h, kAllAtOnce);
    for (const std::string& fault : row.faults)
        ASSERT_EQ(0, h->emu(words("fault status " + fault)).exitCode) << fault;
    const emu::Controller before = controllerOf(*h);
    const std::string state = clitest::controllersState(*h);
    std::vector<std::string> expected = row.lines(before);
    expected.push_back(std::string("\nFW error description: ") + row.description + exitLine(row.exitCode));
    clitest::Result r = h->cli(words(row.line));
    EXPECT_EQ("", clitest::wholeBlockDifference(clitest::afterCommandLine(r), expected));
    EXPECT_EQ(row.exitCode, r.exitCode);
    if (row.changesNothing) {
        EXPECT_EQ(state, clitest::controllersState(*h));
        return;
    }
    const emu::Controller after = controllerOf(*h);
    ASSERT_EQ(row.left.size(), after.foreignConfigs.size());
    for (size_t i = 0; i < row.left.size(); ++i)
        EXPECT_EQ(before.foreignConfigs.at(row.left[i]).config.arrays.at(0).drives,
                  after.foreignConfigs[i].config.arrays.at(0).drives)
            << i;
    EXPECT_EQ(row.configured, after.config.logicalDrives.size());
}

INSTANTIATE_TEST_SUITE_P(Rows, CfgForeignWalkRefusal, ::testing::ValuesIn(kWalkRefusals),
                         clitest::rowNameOf<WalkRefusal>);

} // namespace
