// norvemu as tests and scripts use it: making hosts, reading and changing them, faults, the
// journal, and what it says about state files it cannot use.
#include "emulator/HostState.h"
#include "support/CliRun.h"
#include "support/HostTemplate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <cstring>

#include <ostream>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::Result;
using clitest::runProgram;
using clitest::words;

Result norvemu(const EmuHost& h, const std::string& args) {
    std::vector<std::string> full = {"--state", h.stateFile()};
    for (const std::string& w : words(args))
        full.push_back(w);
    return runProgram(NORVEMU_BIN, full, h.dir());
}

TEST(Norvemu, CreateGivesEachControllerItsKnobs) {
    EmuHost h("emu-create");
    h.emu(words("create --controllers 3 --driver sas,swr,sas --hosts 4,2,9 --pci 05:00.0,07:00.0,0001:0a:00.1 "
                "--oem-id 2,8,0 --drives 8,12,0 --enclosures 1,2,0 --no-battery"));
    struct Row {
        const char* path;
        const char* value;
    } rows[] = {
        {"controllers.0.hostNumber", "4"},
        {"controllers.1.driver", "swr"},
        {"controllers.2.pci.domain", "1"},
        {"controllers.2.pci.bus", "10"},
        {"controllers.2.pci.function", "1"},
        {"controllers.0.identity.oemId", "2"},
        {"controllers.1.identity.oemId", "8"},
        {"controllers.1.drives.11.enclosureId", "33"},
        {"controllers.1.enclosures.1.deviceId", "33"},
        {"controllers.2.drives", "[]"},
        {"controllers.0.battery.present", "false"},
        {"kernelRelease", "6.1.0-28-686-pae"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(std::string(r.value) + "\n", h.emu({"get", r.path}).out) << r.path;
}

// Logical drives are made in order from the free drives (device ids 8 to 31, then from 40 on past
// the enclosures' 32 to 39) that the controller lets share one (hard disks of either interface,
// solid-state drives of one), then the spares, then the foreign drives (those of the remaining
// free drives that one foreign logical drive can hold together); drive states are set by
// position, a member's after its logical drive is made.
TEST(Norvemu, CreateHoldsLogicalDrivesOfEveryLevelSparesForeignDrivesAndDriveStates) {
    EmuHost h("emu-create-config");
    h.emu(words("create --controllers 1 --drives 40 --lds 0:2,1:2,5:3,6:4,10:2,50:3,60:4 "
                "--spares global/revertible,dedicated=4/affinity --foreign 2 --drive-states 0=offline,39=jbod"));
    struct Row {
        const char* path;
        const char* value;
    } rows[] = {
        {"config.logicalDrives.0.raidLevel", "0"},
        {"config.logicalDrives.1.raidLevel", "1"},
        {"config.logicalDrives.2.raidLevel", "5"},
        {"config.logicalDrives.3.raidLevel", "6"},
        {"config.logicalDrives.4.raidLevel", "10"},
        {"config.logicalDrives.5.raidLevel", "50"},
        {"config.logicalDrives.6.raidLevel", "60"},
        {"config.logicalDrives.6.spans.1.array", "9"},
        {"config.arrays.0.drives", "[8,9]"},
        {"config.arrays.2.drives", "[11,16,21]"},
        {"config.arrays.9.drives", "[46,47,48,51]"},
        {"config.arrays.8.drives", "[30,41,42,43]"},
        {"config.spares.0.deviceId", "26"},
        {"config.spares.0.revertible", "true"},
        {"config.spares.0.dedicated", "false"},
        {"config.spares.1.deviceId", "31"},
        {"config.spares.1.arrays", "[4,5]"},
        {"config.spares.1.enclosureAffinity", "true"},
        {"drives.24.foreign", "true"},
        {"drives.29.foreign", "true"},
        {"drives.25.foreign", "false"},
        {"drives.0.state", "offline"},
        {"drives.39.state", "jbod"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(std::string(r.value) + "\n", h.emu({"get", std::string("controllers.0.") + r.path}).out) << r.path;
}

// However many drives and enclosures a controller has, no two of its devices share an id; the
// default host keeps drives 8 to 17 and enclosure 32.
TEST(Norvemu, EveryDeviceOfALargeControllerHasItsOwnId) {
    EmuHost h("emu-ids");
    h.emu(words("create --controllers 1 --drives 240 --enclosures 8"));
    const std::string shown = h.emu(words("get controllers.0.drives")).out +
                              h.emu(words("get controllers.0.enclosures")).out;
    std::set<long> ids;
    size_t devices = 0;
    for (size_t at = shown.find("\"deviceId\":"); at != std::string::npos;
         at = shown.find("\"deviceId\":", at + 1), ++devices)
        ids.insert(strtol(shown.c_str() + at + 11, nullptr, 10));
    EXPECT_EQ(248u, devices);
    EXPECT_EQ(devices, ids.size());
    EmuHost plain("emu-ids-default");
    plain.emu(words("create"));
    EXPECT_EQ("8\n", plain.emu(words("get controllers.0.drives.0.deviceId")).out);
    EXPECT_EQ("17\n", plain.emu(words("get controllers.0.drives.9.deviceId")).out);
    EXPECT_EQ("32\n", plain.emu(words("get controllers.0.enclosures.0.deviceId")).out);
}

// Several PATH VALUE pairs are one change: all are made, or, when the state cannot hold the
// result, none.
TEST(Norvemu, SetChangesSeveralValuesAtOnceOrNone) {
    EmuHost h("emu-set-pairs");
    h.emu(words("create"));
    h.emu(words("set controllers.0.identity.productName Renamed kernelRelease 2.6.18 controllers.0.limits.maxLds 9"));
    EXPECT_EQ("Renamed\n", h.emu(words("get controllers.0.identity.productName")).out);
    EXPECT_EQ("2.6.18\n", h.emu(words("get kernelRelease")).out);
    EXPECT_EQ("9\n", h.emu(words("get controllers.0.limits.maxLds")).out);
    std::string before = clitest::readFile(h.stateFile());
    for (const char* args :
         {"set kernelRelease 3.0 controllers.0.hostNumber -4", "set kernelRelease 3.0 controllers.0.nosuchfield 1"}) {
        Result bad = norvemu(h, args);
        EXPECT_EQ(1, bad.exitCode) << args;
        EXPECT_EQ(before, clitest::readFile(h.stateFile())) << args;
    }
    EXPECT_EQ(2, norvemu(h, "set kernelRelease 3.0 controllers.0.hostNumber").exitCode);
}

TEST(Norvemu, SetChangesOneValueAndRefusesWhatTheStateCannotHold) {
    EmuHost h("emu-set");
    h.emu(words("create"));
    h.emu(words("set controllers.0.identity.productName Renamed"));
    h.emu(words("set kernelRelease 2.6.18"));
    EXPECT_EQ("Renamed\n", h.emu(words("get controllers.0.identity.productName")).out);
    std::string before = clitest::readFile(h.stateFile());
    Result bad = norvemu(h, "set controllers.0.hostNumber -4");
    EXPECT_EQ(1, bad.exitCode);
    EXPECT_NE(std::string::npos, bad.err.find("controllers[0].hostNumber")) << bad.err;
    Result missing = norvemu(h, "get controllers.5.hostNumber");
    EXPECT_EQ(1, missing.exitCode);
    EXPECT_EQ(before, clitest::readFile(h.stateFile()));
}

// A log of any length for the event read: drives inserted, the drives in turn, numbered on from
// the log's newest, of which the log keeps its size.
TEST(Norvemu, EventsAddLogsDrivesInsertedAndTheLogKeepsItsNewest) {
    EmuHost h("emu-events-add");
    h.emu(words("create --drives 3"));
    h.emu(words("set controllers.0.eventLog.size 4"));
    EXPECT_EQ(0, h.emu(words("events add 6")).exitCode);
    EXPECT_EQ("6\n", h.emu(words("get controllers.0.eventLog.newest")).out);
    EXPECT_EQ("3\n", h.emu(words("get controllers.0.eventLog.oldest")).out);
    EXPECT_EQ("3\n", h.emu(words("get controllers.0.events.0.sequence")).out);
    EXPECT_EQ("Inserted: PD 08(e0x20/s0)\n", h.emu(words("get controllers.0.events.1.description")).out);
    EXPECT_EQ("Inserted: PD 0a(e0x20/s2)\n", h.emu(words("get controllers.0.events.3.description")).out);
    EXPECT_EQ(1, norvemu(h, "get controllers.0.events.4").exitCode);
    std::string before = clitest::readFile(h.stateFile());
    EXPECT_EQ(1, norvemu(h, "events add 1 --controller 1").exitCode);
    EXPECT_EQ(before, clitest::readFile(h.stateFile()));
}

TEST(Norvemu, UsageErrorsExitWith2AndHelpPrintsTheCommands) {
    EmuHost h("emu-usage");
    Result help = runProgram(NORVEMU_BIN, {"--help"}, h.dir());
    EXPECT_EQ(0, help.exitCode);
    EXPECT_EQ(0u, help.out.find("Usage: norvemu --state FILE COMMAND [OPTIONS]\n"));
    for (const char* args : {"create --controllers x", "create --pci 1:2", "create --bogus 1", "frobnicate",
                             "fault status --status 3", "create --controllers 2 --hosts 1,1"}) {
        Result r = norvemu(h, args);
        EXPECT_EQ(2, r.exitCode) << args;
        EXPECT_EQ(0u, r.err.find("norvemu: ")) << args;
    }
    EXPECT_EQ(2, runProgram(NORVEMU_BIN, {"show"}, h.dir()).exitCode);
}

// A verb is chosen by its words and the number of words after them; a word it does not know, a
// word too many or too few, or an option another verb owns is named, with the usage after it, and
// the state stays as it was.
struct MisusedVerb {
    const char* args;
    const char* message;
};

void PrintTo(const MisusedVerb& m, std::ostream* os) { *os << m.args; }

class NorvemuMisuse : public ::testing::TestWithParam<MisusedVerb> {};

TEST_P(NorvemuMisuse, IsNamedWithTheUsageAndChangesNothing) {
    EmuHost h("emu-misuse");
    h.emu(words("create"));
    const std::string before = clitest::readFile(h.stateFile());
    const std::string usage = runProgram(NORVEMU_BIN, {"--help"}, h.dir()).out;
    Result r = norvemu(h, GetParam().args);
    EXPECT_EQ(2, r.exitCode);
    EXPECT_EQ(std::string("norvemu: ") + GetParam().message + "\n" + usage, r.err);
    EXPECT_EQ("", r.out);
    EXPECT_EQ(before, clitest::readFile(h.stateFile()));
}

INSTANTIATE_TEST_SUITE_P(
    Verbs, NorvemuMisuse,
    ::testing::Values(
        MisusedVerb{"get", "unknown command: get"}, MisusedVerb{"get kernelRelease hostId", "unknown command: get"},
        MisusedVerb{"clock advance", "unknown command: clock"}, MisusedVerb{"clock pace 1 2", "unknown command: clock"},
        MisusedVerb{"sandbox extra", "unknown command: sandbox"},
        MisusedVerb{"foreign remove", "unknown command: foreign"}, MisusedVerb{"drive fail", "unknown command: drive"},
        MisusedVerb{"drive eject 32:0", "unknown drive change: eject"},
        MisusedVerb{"drive eject 32:0 --bogus 1", "unknown option: --bogus"},
        MisusedVerb{"drive pull 32:0 --like 32:1", "--like belongs to drive insert"},
        MisusedVerb{"fault overheat", "unknown fault: overheat"},
        MisusedVerb{"fault clear --count 1", "unknown option: --count"},
        MisusedVerb{"fault status --opcode 1 --status 2 --errno 5", "fault status needs either --status or --errno"},
        MisusedVerb{"fault status --opcode 1", "fault status needs either --status or --errno"},
        MisusedVerb{"fault status --opcode 1 --errno 0", "errno must be positive"},
        MisusedVerb{"journal rewind", "unknown journal command: rewind"},
        MisusedVerb{"journal show stray", "unexpected argument: stray"},
        MisusedVerb{"create --controllers", "--controllers needs a value"},
        MisusedVerb{"create --no-battery 1", "unexpected argument: 1"},
        MisusedVerb{"image out.bin --bogus 1", "unknown option: --bogus"}));

TEST(Norvemu, UnusableStateFileIsNamedNotCrashedOn) {
    EmuHost h("emu-badfile");
    clitest::writeFile(h.stateFile(), "{\"controllers\": [{\"pci\": {\"bus\": true}}]}");
    for (const char* args : {"show", "clock advance 3", "fault clear"}) {
        Result r = norvemu(h, args);
        EXPECT_EQ(1, r.exitCode) << args;
        EXPECT_EQ("norvemu: emulated host state " + h.stateFile() +
                      " is unusable: controllers[0].pci.bus: expected a number\n",
                  r.err)
            << args;
    }
}

// The tool itself stops on a state file it cannot use: it names the file and the reason, exits
// with 1 and leaves the file as it was, never taking it for the default host.
TEST(Norvemu, NorvCliNamesAnUnusableStateFileAndLeavesItAlone) {
    const struct {
        const char* what;
        const char* text;
        const char* reason;
    } cases[] = {
        {"empty", "", "not valid JSON ("},
        {"cut short", "{\"controllers\": [{\"hostNumber\": 0", "not valid JSON ("},
        {"not an object", "[]", "the top level is not an object"},
        {"wrong type", "{\"controllers\": 5}", "controllers: expected a list"},
        // The enclosure list gives a slot count one byte: the firmware could never say this many.
        {"slots past the record", "{\"controllers\": [{\"enclosures\": [{\"slots\": 4294967295}]}]}",
         "controllers[0].enclosures[0].slots: 4294967295 is more than its record holds (255)"},
        // Identification texts longer than the fields the firmware lays them into would be shown cut.
        {"drive serial past its field", "{\"controllers\": [{\"drives\": [{\"serial\": \"Z00004711\"}]}]}",
         "controllers[0].drives[0].serial: \"Z00004711\" is longer than its record's field (8 characters)"},
        {"sata serial past its field",
         "{\"controllers\": [{\"drives\": [{\"interface\": \"SATA\", \"serial\": \"S123456789012345678901\"}]}]}",
         "controllers[0].drives[0].serial: \"S123456789012345678901\" is longer than its record's field (20 characters)"},
        {"enclosure serial past its field", "{\"controllers\": [{\"enclosures\": [{\"serial\": \"NE00000001\"}]}]}",
         "controllers[0].enclosures[0].serial: \"NE00000001\" is longer than its record's field (8 characters)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EmuHost h("emu-cli-badfile");
        clitest::writeFile(h.stateFile(), c.text);
        Result r = h.cli({"-AdpCount"});
        EXPECT_EQ(1, r.exitCode);
        Result shown = norvemu(h, "show");
        EXPECT_EQ(1, shown.exitCode);
        EXPECT_EQ("norvemu: emulated host state " + h.stateFile() + " is unusable: " + c.reason,
                  shown.err.substr(0, shown.err.find(c.reason) + strlen(c.reason)));
        EXPECT_EQ(0u, r.err.find("emulated host: emulated host state " + h.stateFile() + " is unusable: " + c.reason))
            << r.err;
        EXPECT_EQ(std::string::npos, r.out.find("Controller Count")) << r.out;
        EXPECT_EQ(c.text, clitest::readFile(h.stateFile()));
    }
}

// What one run of the tool changes is there for the next run: a status fault armed for one
// command is used up by the first run and gone in the second.
TEST(Norvemu, StateChangedByOneRunIsSeenByTheNext) {
    EmuHost h("emu-cli-survives");
    h.emu(words("create --controllers 2"));
    h.emu(words("fault status --opcode 0x01010000 --status 0x2d --count 1 --host 0"));
    EXPECT_EQ(1, h.cli({"-AdpCount"}).exitCode);
    EXPECT_EQ("[]\n", h.emu(words("get faults.statuses")).out);
    EXPECT_EQ(2, h.cli({"-AdpCount"}).exitCode);
}

// A fault can wait for the Kth command of its opcode, so that a test reaches the one step it means.
TEST(Norvemu, AStatusFaultStrikesAfterTheCommandsItWaitsFor) {
    EmuHost h("emu-fault-after");
    h.emu(words("create --controllers 2"));
    h.emu(words("fault status --opcode 0x01010000 --status 0x2d --count 1 --host 0 --after 1"));
    EXPECT_EQ(2, h.cli({"-AdpCount"}).exitCode);
    EXPECT_EQ("[{\"after\":0,\"count\":1,\"errno\":0,\"host\":0,\"opcode\":16842752,\"status\":45}]\n",
              h.emu(words("get faults.statuses")).out);
    EXPECT_EQ(1, h.cli({"-AdpCount"}).exitCode);
    EXPECT_EQ(2, h.cli({"-AdpCount"}).exitCode);
}

// A driver call can be failed at one request too: the command never reaches the firmware (the
// journal does not hold it), the fault is used up, and the commands of the other host pass.
TEST(Norvemu, AnErrnoFaultFailsTheDriverCallOfOneCommand) {
    EmuHost h("emu-fault-errno");
    h.emu(words("create --controllers 2"));
    h.emu(words("fault status --opcode 0x01010000 --errno 5 --count 1 --host 0"));
    clitest::clearJournal(h);
    h.cli({"-AdpCount"});
    EXPECT_EQ("[]\n", h.emu(words("get faults.statuses")).out);
    EXPECT_EQ(0u, clitest::journalCountOnHost(h, 0, 0x01010000));
    EXPECT_EQ(1u, clitest::journalCountOnHost(h, 1, 0x01010000));
    clitest::clearJournal(h);
    h.cli({"-AdpCount"});
    EXPECT_EQ(1u, clitest::journalCountOnHost(h, 0, 0x01010000));
}

TEST(Norvemu, ClockAndFaultsPersistAndClear) {
    EmuHost h("emu-faults");
    h.emu(words("create"));
    h.emu(words("clock advance 90"));
    h.emu(words("clock advance 10"));
    EXPECT_EQ("100\n", h.emu(words("clock show")).out);
    h.emu(words("fault status --opcode 0x010E8481 --status 0x2d --count 3 --host 0"));
    h.emu(words("fault info-unreadable --host 0"));
    h.emu(words("fault driver-failure --count -1"));
    EXPECT_EQ("[{\"after\":0,\"count\":3,\"errno\":0,\"host\":0,\"opcode\":17728641,\"status\":45},"
              "{\"after\":0,\"count\":-1,\"errno\":0,\"host\":0,\"opcode\":16842752,\"status\":1}]\n",
              h.emu(words("get faults.statuses")).out);
    EXPECT_EQ("-1\n", h.emu(words("get faults.driverFailures")).out);
    h.emu(words("fault clear"));
    EXPECT_EQ("[]\n", h.emu(words("get faults.statuses")).out);
    EXPECT_EQ("0\n", h.emu(words("get faults.driverFailures")).out);
}

TEST(Norvemu, ChangesFromRunsAtOnceAreAllKept) {
    EmuHost h("emu-parallel");
    h.emu(words("create"));
    std::vector<std::thread> runs;
    for (int t = 0; t < 4; ++t)
        runs.emplace_back([&h] {
            for (int i = 0; i < 3; ++i)
                norvemu(h, "clock advance 1");
        });
    for (std::thread& t : runs)
        t.join();
    EXPECT_EQ("12\n", h.emu(words("clock show")).out);
}

// A verb that fails changes nothing: whichever of the host's files stops it (the journal, the
// state's temporary or the host's file tree, each taken by what cannot be written there), the
// state and the journal stay as they were.
TEST(Norvemu, AVerbThatFailsChangesNothing) {
    EmuHost h("emu-verb-fails");
    h.emu(words("create --lds 1:2"));
    ASSERT_EQ(0, h.cli(words("-LDInfo -L0 -a0")).exitCode);
    const std::string stateFile = h.stateFile(), journalFile = emu::journalFileOf(stateFile);
    const std::string state = clitest::readFile(stateFile), journal = clitest::readFile(journalFile);
    ASSERT_FALSE(journal.empty());
    const struct {
        std::string blocked;
        bool byDirectory; // else by a plain file
        const char* verb;
    } rows[] = {
        {journalFile, true, "create"},
        {journalFile, true, "journal clear"},
        {stateFile + ".tmp", true, "create --drives 4"},
        {stateFile + ".tmp", true, "set controllers.0.drives.9.temperature 45"},
        {emu::sandboxDirOf(stateFile), false, "create --drives 4"},
        {emu::sandboxDirOf(stateFile), false, "set controllers.0.drives.9.temperature 45"},
        {emu::sandboxDirOf(stateFile), false, "drive pull 32:6"},
        {emu::sandboxDirOf(stateFile), false, "clock advance 5"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.blocked + ": " + row.verb);
        const std::string aside = row.blocked + ".aside";
        const bool existed = rename(row.blocked.c_str(), aside.c_str()) == 0;
        if (row.byDirectory) {
            ASSERT_EQ(0, mkdir(row.blocked.c_str(), 0755));
        } else {
            clitest::writeFile(row.blocked, "");
        }
        Result r = norvemu(h, row.verb);
        EXPECT_EQ(1, r.exitCode);
        EXPECT_NE(std::string::npos, r.err.find("norvemu: ")) << r.err;
        ASSERT_EQ(0, row.byDirectory ? rmdir(row.blocked.c_str()) : unlink(row.blocked.c_str()));
        EXPECT_TRUE(!existed || rename(aside.c_str(), row.blocked.c_str()) == 0);
        EXPECT_TRUE(state == clitest::readFile(stateFile));
        EXPECT_TRUE(journal == clitest::readFile(journalFile));
    }
}

// A journal of three firmware commands on two hosts, with OTHER lines among them.
void writeJournal(const EmuHost& h, const std::string& other) {
    clitest::writeFile(h.stateFile() + ".journal",
                       "host 0 opcode 0x01010000 mailbox 000000000000000000000000 length 2048 status 0x00\n"
                       "host 1 opcode 0x01010000 mailbox 000000000000000000000000 length 2048 status 0x00\n" +
                           other + "host 0 opcode 0x010e8481 mailbox 000000000000000000000000 length 24 status 0x00\n");
}

TEST(Norvemu, JournalCountsAndClears) {
    EmuHost h("emu-journal");
    h.emu(words("create"));
    writeJournal(h, "shell sleep 5\n");
    EXPECT_EQ("3\n", h.emu(words("journal count")).out);
    EXPECT_EQ("2\n", h.emu(words("journal count --opcode 0x01010000")).out);
    EXPECT_EQ("1\n", h.emu(words("journal count --opcode 0x01010000 --host 1")).out);
    h.emu(words("journal clear"));
    EXPECT_EQ("0\n", h.emu(words("journal count")).out);
    EXPECT_EQ("", h.emu(words("journal show")).out);
}

// The tests count the journal in their own process: each count agrees with norvemu's answer, a
// torn last line (as a crash leaves it) left out by both.
TEST(Norvemu, TheTestsJournalCountAgreesWithNorvemus) {
    EmuHost h("emu-journal-agrees");
    h.emu(words("create"));
    writeJournal(h, "os sleep 5\nhost 0 scsi 0 target 8 cdb 1200000000 length 36 status 0x00\n");
    clitest::writeFile(h.stateFile() + ".journal",
                       clitest::readFile(h.stateFile() + ".journal") + "host 1 opcode 0x01010000 mail");
    const struct {
        const char* filter;
        unsigned count;
    } rows[] = {{"", clitest::journalCount(h)},
                {"--opcode 0x01010000", clitest::journalCount(h, 0x01010000)},
                {"--opcode 0x010E8481", clitest::journalCount(h, "0x010E8481")},
                {"--opcode 0x01010000 --host 1", clitest::journalCountOnHost(h, 1, 0x01010000)},
                {"--opcode 0x010e8481 --host 1", clitest::journalCountOnHost(h, 1, 0x010e8481)}};
    for (const auto& row : rows)
        EXPECT_EQ(std::to_string(row.count) + "\n", h.emu(words(std::string("journal count ") + row.filter)).out)
            << row.filter;
    EXPECT_EQ(4u, clitest::journalCount(h));
}

// A host made with --mixed-drives allows the mixes in its capabilities as in its defaults, so that
// the tool, which checks the capabilities, makes what the firmware would take: slots 3 and 4 hold a
// SAS and a SATA solid-state drive, slot 0 a SAS hard disk.
TEST(Norvemu, MixedDrivesLetTheToolMakeEveryMix) {
    const struct {
        const char* mix;
        const char* slots;
        const char* members;
    } rows[] = {
        {"SAS/SATA solid-state drives", "32:3,32:4", "[11,12]"},
        {"hard disk and solid-state drive", "32:0,32:3", "[8,11]"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mix);
        EmuHost h("emu-mixed-drives");
        h.emu(words("create --drives 6 --mixed-drives"));
        EXPECT_EQ("111\n", h.emu(words("get controllers.0.capabilities.driveMix")).out); // 0x0F and bits 3, 5, 6
        EXPECT_EQ(0, h.cli(words(std::string("-CfgLdAdd -r1[") + row.slots + "] -a0")).exitCode);
        EXPECT_EQ("1\n", h.emu(words("get controllers.0.config.logicalDrives.0.raidLevel")).out);
        EXPECT_EQ(std::string(row.members) + "\n", h.emu(words("get controllers.0.config.arrays.0.drives")).out);
    }
}

// norvemu ARGS started by a shell that runs SHELL ("$@" the program and ARGS).
Result norvemuInShell(const EmuHost& h, const std::string& shell, const std::string& args) {
    std::vector<std::string> full = {"-c", shell, "sh"};
    const std::string launcher = NORVCLI_LAUNCHER;
    if (!launcher.empty())
        full.push_back(launcher);
    full.push_back(NORVEMU_BIN);
    for (const std::string& w : words(args))
        full.push_back(w);
    return runProgram("/bin/sh", full, h.dir());
}

// What a script reads from a verb is there, or the verb fails: standard output that cannot be
// written (a full disk) is named on standard error with a non-zero exit.
TEST(Norvemu, OutputThatCannotBeWrittenFailsTheVerb) {
    EmuHost h("emu-output-full");
    h.emu(words("create"));
    writeJournal(h, "");
    for (const char* verb : {"--help", "show", "get kernelRelease", "clock show", "journal show", "journal count"}) {
        SCOPED_TRACE(verb);
        const std::string args = std::string(verb) == "--help" ? verb : "--state " + h.stateFile() + " " + verb;
        Result r = norvemuInShell(h, "exec \"$@\" >/dev/full", args);
        EXPECT_NE(0, r.exitCode);
        EXPECT_EQ(0u, r.err.find("norvemu: cannot write standard output")) << r.err;
    }
}

// A firmware image that cannot be written whole fails, naming its file, and leaves the file it
// would have replaced as it was, with no temporary beside it.
TEST(Norvemu, AnImageThatCannotBeWrittenLeavesTheFileAsItWas) {
    EmuHost h("emu-image-fails");
    h.emu(words("create"));
    const std::string out = h.dir() + "/fw.rom";
    clitest::writeFile(out, "the image before");
    // Writes past 8 KiB fail (EFBIG, the signal ignored); the smallest image is 64 KiB.
    Result r = norvemuInShell(h, "trap '' XFSZ; ulimit -f 16; exec \"$@\"",
                              "--state " + h.stateFile() + " image " + out);
    EXPECT_EQ(1, r.exitCode);
    EXPECT_EQ(0u, r.err.find("norvemu: cannot write " + out + ": ")) << r.err;
    EXPECT_TRUE(clitest::readFile(out) == "the image before");
    EXPECT_EQ("", runProgram("/bin/sh", {"-c", "ls -A | grep fw.rom. || true"}, h.dir()).out);
    h.emu(words("image " + out));
    EXPECT_EQ(65536u, clitest::readFile(out).size());
}

} // namespace
