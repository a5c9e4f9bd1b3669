// The emulated controller gives only answers and states a controller could give: a logical drive
// created secured needs the controller's security key, a consistency check needs a logical drive
// that still has redundancy, a configuration restored past the controller's limits is refused with
// a status the tool describes, and a new host's event log holds only what was done to it. Each
// refusal is checked by the lines the tool prints, its exit code, and a state left as it was.
#include "support/EmuState.h"
#include "support/HostTemplate.h"
#include "support/RowName.h"
#include "support/ShownText.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::exitLine;
using clitest::Result;
using clitest::words;

// The descriptions the program's end prints for the statuses these refusals end with.
const std::string kFwError = "\nFW error description: ";
const std::string kNotOptimal =
    "\n The requested command cannot be completed as the virtual disk is not in an optimal state.  \n";
const std::string kNotAtThisLevel = "\n The specified operation is not possible for the current RAID level.  \n";
const std::string kOffline = "\n The requested command cannot be completed as the virtual disk is offline.  \n";
const std::string kSecurityOff =
    "\n The requested operation cannot be completed because the physical disk security feature is not enabled.  \n";
const std::string kSecurityOffOem =
    "\n  The requested operation cannot be completed because the physical drive security feature is not enabled.  "
    "\n";

// A restore whose configuration the firmware refused: the step it stopped at, then its failure.
const std::string kConfigAddRefused =
    "Adapter #0: Failed to Perform Restore Config Add Operation.\nFailed to restore config data.\n";

// What a run printed after its command line: the command's lines, then the description of the
// firmware status the run met (none for a refusal of the tool's own), then the exit line.
std::string ending(const std::string& lines, const std::string& description, int code) {
    return lines + (description.empty() ? "" : kFwError + description) + exitLine(code);
}

// Controller operations: the logical drives' allowed-operations query (byte 1506 bit 6).
const uint32_t kAllowedOpsQuery = 0x00400000;

std::string withAllowedOpsQuery(const EmuHost& h) {
    return std::to_string(clitest::loadState(h).controllers.at(0).capabilities.controllerOps | kAllowedOpsQuery);
}

const emu::Drive* driveOf(const emu::Controller& c, uint32_t deviceId) {
    for (const emu::Drive& d : c.drives)
        if (d.deviceId == deviceId)
            return &d;
    return nullptr;
}

// The slot of the I-th member of logical drive 0's first array.
std::string memberSlot(const EmuHost& h, size_t i) {
    const emu::Controller c = clitest::loadState(h).controllers.at(0);
    const uint32_t ref = c.config.logicalDrives.at(0).spans.at(0).array;
    for (const emu::ConfigArray& a : c.config.arrays)
        if (a.ref == ref)
            if (const emu::Drive* d = driveOf(c, a.drives.at(i)))
                return clitest::placeOf(*d);
    ADD_FAILURE() << "no member " << i << " of array " << ref;
    return "";
}

void pullMembers(const EmuHost& h, size_t count) {
    // Slots first: a pulled drive leaves the list, so the next member's place is read before.
    std::vector<std::string> slots;
    for (size_t i = 0; i < count; ++i)
        slots.push_back(memberSlot(h, i));
    for (const std::string& slot : slots)
        EXPECT_EQ(0, h.emu({"drive", "pull", slot}).exitCode) << slot;
}

// Secured creation ---------------------------------------------------------------------------------

const char* const kKey = "Ab1!cdef";

// Eight drives that can all encrypt and may all share a logical drive; no security key yet.
const std::string kEncryptingDrives = "--drives 8 --mixed-drives";
clitest::StatePairs encrypting(clitest::StatePairs more = {}, int drives = 8) {
    for (int i = 0; i < drives; ++i)
        more.push_back({"controllers.0.drives." + std::to_string(i) + ".security", "1"});
    return more;
}

struct SecuredRow {
    const char* name;
    std::string create;
    clitest::StatePairs sets;
    const char* line;
    std::string lines;
    std::string description;
    int exitCode;
};

std::ostream& operator<<(std::ostream& out, const SecuredRow& row) { return out << row.name; }

std::string eachDriveRefused(int drives) {
    std::string out;
    for (int slot = 0; slot < drives; ++slot)
        out += "Failed to configure physical device at Encl-32:Slot-" + std::to_string(slot) + ".\n";
    return out + "\n0 physical devices are Configured on adapter 0.\n";
}

const std::string kConfigureFailed = "\nAdapter 0: Configure Adapter Failed\n";

const SecuredRow kSecuredRows[] = {
    {"LdAddFde", kEncryptingDrives, encrypting(), "-CfgLdAdd -r1[32:0,32:1] -FDE -a0", kConfigureFailed, kSecurityOff,
     66},
    {"LdAddCtrlBased", kEncryptingDrives, encrypting(), "-CfgLdAdd -r5[32:0,32:1,32:2] -CtrlBased -a0",
     kConfigureFailed, kSecurityOff, 66},
    {"SpanAddFde", kEncryptingDrives, encrypting(), "-CfgSpanAdd -r10 -Array0[32:0,32:1] -Array1[32:5,32:6] -FDE -a0",
     kConfigureFailed, kSecurityOff, 66},
    // Three hard disks, which the tool lets share a logical drive as they come.
    {"AllFreeDrivesFde", "--drives 3", encrypting({}, 3), "-CfgAllFreeDrv -r5 -FDE -a0", kConfigureFailed, kSecurityOff,
     66},
    {"EachDiskFde", kEncryptingDrives, encrypting(), "-CfgEachDskRaid0 -FDE -a0", eachDriveRefused(8), kSecurityOff,
     66},
    // The OEM wording's controller asks for security with -Secure.
    {"LdAddSecureOem", kEncryptingDrives, encrypting({{"controllers.0.identity.oemId", "2"}}),
     "-CfgLdAdd -r1[32:0,32:1] -Secure -a0", kConfigureFailed, kSecurityOffOem, 66},
    // A controller that does not report allowed operations leaves the refusal to the firmware.
    {"MakeSecure", kEncryptingDrives + " --lds 1:2", encrypting(), "-LDMakeSecure -L0 -a0",
     "Virtual Drive: 0 (Target Id: 0)\n\nUnable to secure specified LD. \n", kSecurityOff, 66},
};

class SecuredCreation : public testing::TestWithParam<SecuredRow> {};

TEST_P(SecuredCreation, IsRefusedWithoutASecurityKey) {
    const SecuredRow& row = GetParam();
    EmuHost h = clitest::copiedHost(std::string("states-secured-") + row.name, row.create, row.sets);
    const std::string before = clitest::controllersState(h);
    const Result r = h.cli(words(row.line));
    EXPECT_EQ(ending(row.lines, row.description, row.exitCode), clitest::afterCommandLine(r));
    EXPECT_EQ(row.exitCode, r.exitCode);
    EXPECT_EQ(before, clitest::controllersState(h));
}

INSTANTIATE_TEST_SUITE_P(Rows, SecuredCreation, testing::ValuesIn(kSecuredRows), clitest::rowNameOf<SecuredRow>);

// With the key the very same creation is made, secured with it.
TEST(SecuredCreationWithKey, IsMadeAndSecured) {
    EmuHost h = clitest::copiedHost("states-secured-keyed", kEncryptingDrives, encrypting());
    ASSERT_EQ(0, h.cli({"-CreateSecurityKey", "-SecurityKey", kKey, "-a0"}).exitCode);
    const Result r = h.cli(words("-CfgLdAdd -r1[32:0,32:1] -FDE -a0"));
    EXPECT_EQ(0, r.exitCode) << r.out;
    const emu::Controller c = clitest::loadState(h).controllers.at(0);
    ASSERT_EQ(1u, c.config.logicalDrives.size());
    EXPECT_TRUE(c.config.logicalDrives[0].secured);
}

// A saved configuration that holds a secured logical drive is restored only where there is a key.
TEST(SecuredCreationWithKey, RestoreOfASecuredConfigurationNeedsTheKey) {
    EmuHost saved = clitest::copiedHost("states-restore-source", kEncryptingDrives, encrypting());
    ASSERT_EQ(0, saved.cli({"-CreateSecurityKey", "-SecurityKey", kKey, "-a0"}).exitCode);
    ASSERT_EQ(0, saved.cli(words("-CfgLdAdd -r1[32:0,32:1] -FDE -a0")).exitCode);
    ASSERT_EQ(0, saved.cli(words("-CfgSave -f secured.cfg -a0")).exitCode);

    EmuHost h = clitest::copiedHost("states-restore-keyless", kEncryptingDrives, encrypting());
    clitest::writeFile(h.dir() + "/secured.cfg", clitest::readFile(saved.dir() + "/secured.cfg"));
    const std::string before = clitest::controllersState(h);
    Result r = h.cli(words("-CfgRestore -f secured.cfg -a0"));
    EXPECT_EQ(ending(kConfigAddRefused, kSecurityOff, 1), clitest::afterCommandLine(r));
    EXPECT_EQ(before, clitest::controllersState(h));
    const std::vector<std::string> adds = clitest::journalLinesOf(h, "0x04020000");
    ASSERT_EQ(1u, adds.size());
    EXPECT_NE(std::string::npos, adds[0].find("status 0x42")) << adds[0];

    ASSERT_EQ(0, h.cli({"-CreateSecurityKey", "-SecurityKey", kKey, "-a0"}).exitCode);
    r = h.cli(words("-CfgRestore -f secured.cfg -a0"));
    EXPECT_EQ(ending("Config data is restored to the adapter.\n", "", 0), clitest::afterCommandLine(r));
    const emu::Controller c = clitest::loadState(h).controllers.at(0);
    ASSERT_EQ(1u, c.config.logicalDrives.size());
    EXPECT_TRUE(c.config.logicalDrives[0].secured);
}

// A configuration of two logical drives restored on a controller that takes one: the firmware's
// refusal is the limit's status, which the tool describes; the restore ends with 1 as every failed
// restore does.
TEST(RestorePastTheLimit, IsRefusedWithTheLimitsStatus) {
    EmuHost saved = clitest::copiedHost("states-limit-source", "--drives 8 --lds 1:2,1:2");
    ASSERT_EQ(0, saved.cli(words("-CfgSave -f two.cfg -a0")).exitCode);
    EmuHost h = clitest::copiedHost("states-limit", "--drives 8", {{"controllers.0.limits.maxLds", "1"}});
    clitest::writeFile(h.dir() + "/two.cfg", clitest::readFile(saved.dir() + "/two.cfg"));
    const std::string before = clitest::controllersState(h);
    const Result r = h.cli(words("-CfgRestore -f two.cfg -a0"));
    EXPECT_EQ(ending(kConfigAddRefused,
                     "\n Requested command cannot be completed as maximum supported virtual disks are already "
                     "configured.  \n",
                     1),
              clitest::afterCommandLine(r));
    EXPECT_EQ(before, clitest::controllersState(h));
    const std::vector<std::string> adds = clitest::journalLinesOf(h, "0x04020000");
    ASSERT_EQ(1u, adds.size());
    EXPECT_NE(std::string::npos, adds[0].find("status 0x1a")) << adds[0];
}

// Checks need redundancy ---------------------------------------------------------------------------

struct CheckRow {
    const char* name;
    const char* create;
    size_t pulled;        // members of logical drive 0 pulled out before the check
    bool allowedOpsQuery; // the controller reports allowed operations: the tool refuses first
    std::string lines;
    std::string description;
    int exitCode;
    bool checks; // the check runs afterwards
};

std::ostream& operator<<(std::ostream& out, const CheckRow& row) { return out << row.name; }

const std::string kStartFailed = "Start Check Consistency on Virtual Drive 0 (target id: 0) Failed.\n";
const std::string kNotPossible = "Adapter 0: Check Consistency is not possible on Virtual drive 0 at this time.\n";

const CheckRow kCheckRows[] = {
    {"SingleDriveRaid0", "--drives 4 --lds 0:1", 0, false, kStartFailed, kNotAtThisLevel, 30, false},
    {"SingleDriveRaid0Reported", "--drives 4 --lds 0:1", 0, true, kNotPossible, "", 1, false},
    {"StripedRaid0", "--drives 8 --mixed-drives --lds 0:3", 0, false, kStartFailed, kNotAtThisLevel, 30, false},
    {"DegradedRaid1", "--drives 4 --lds 1:2", 1, false, kStartFailed, kNotOptimal, 27, false},
    {"DegradedRaid1Reported", "--drives 4 --lds 1:2", 1, true, kNotPossible, "", 1, false},
    {"DegradedRaid5", "--drives 8 --mixed-drives --lds 5:3", 1, false, kStartFailed, kNotOptimal, 27, false},
    {"OfflineRaid1", "--drives 4 --lds 1:2", 2, false, kStartFailed, kOffline, 51, false},
    // A RAID 6 that lost one member still has parity to check against.
    {"PartiallyDegradedRaid6", "--drives 8 --mixed-drives --lds 6:4", 1, false,
     "Start Check Consistency on Virtual Drive 0 (target id: 0) Success.\n", "", 0, true},
};

class CheckNeedsRedundancy : public testing::TestWithParam<CheckRow> {};

TEST_P(CheckNeedsRedundancy, StartIsRefusedWithoutIt) {
    const CheckRow& row = GetParam();
    EmuHost h = clitest::copiedHost(std::string("states-check-") + row.name, row.create);
    pullMembers(h, row.pulled);
    if (row.allowedOpsQuery)
        clitest::changeState(h, {{"controllers.0.capabilities.controllerOps", withAllowedOpsQuery(h)}});
    clitest::clearJournal(h);
    const std::string before = clitest::controllersState(h);
    const Result r = h.cli(words("-LDCC -Start -L0 -a0"));
    EXPECT_EQ(ending(row.lines, row.description, row.exitCode), clitest::afterCommandLine(r));
    EXPECT_EQ(row.exitCode, r.exitCode);
    const emu::Controller c = clitest::loadState(h).controllers.at(0);
    EXPECT_EQ(row.checks, clitest::operationOn(c, "ld-check", 0) != nullptr);
    if (!row.checks) {
        EXPECT_EQ(before, clitest::controllersState(h));
    }
    // A controller that reports the refusal in advance is not asked at all.
    EXPECT_EQ(row.allowedOpsQuery ? 0u : 1u, clitest::journalCount(h, 0x03050100));
}

INSTANTIATE_TEST_SUITE_P(Rows, CheckNeedsRedundancy, testing::ValuesIn(kCheckRows), clitest::rowNameOf<CheckRow>);

// A check that loses its redundancy while it runs ends unfinished, and the log says so.
TEST(CheckLosingRedundancy, EndsAndIsLoggedAsAborted) {
    EmuHost h = clitest::copiedHost("states-check-lost", "--drives 4 --lds 1:2 --ld-ops ld-check:0:100");
    pullMembers(h, 1);
    const Result r = h.cli(words("-LDCC -ShowProg -L0 -a0"));
    EXPECT_EQ(ending("Check Consistency on VD #0 is not in progress.\n", "", 0), clitest::afterCommandLine(r));
    const emu::Controller c = clitest::loadState(h).controllers.at(0);
    EXPECT_EQ(nullptr, clitest::operationOn(c, "ld-check", 0));
    ASSERT_FALSE(c.events.empty());
    EXPECT_EQ("Consistency Check aborted on VD 00/0", c.events.back().description);
}

// norvemu makes no host whose check or background initialisation runs without redundancy, nor one
// whose reconstruction or secure erase runs on an offline logical drive.
TEST(CheckLosingRedundancy, NorvemuMakesNoOperationWithoutWhatItNeeds) {
    const std::pair<const char*, const char*> rows[] = {
        {"create --drives 4 --lds 0:1 --ld-ops ld-check:0:100", "needs redundancy"},
        {"create --drives 4 --lds 0:2 --ld-ops ld-bgi:0:100", "needs redundancy"},
        {"create --drives 4 --lds 1:2 --ld-ops ld-bgi:0:100 --pull 0", "needs redundancy"},
        {"create --drives 4 --lds 0:2 --ld-ops ld-recon:0:100 --pull 0", "ld-recon needs the data"},
        {"create --drives 4 --lds 0:2 --ld-ops ld-erase-deletevd:0:100 --pull 0", "needs the data"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.first);
        EmuHost h("states-check-create");
        const Result r = h.emu(words(row.first));
        EXPECT_EQ(2, r.exitCode);
        EXPECT_NE(std::string::npos, r.err.find(row.second)) << r.err;
        EXPECT_FALSE(clitest::fileExists(h.stateFile()));
    }
}

// A logical drive's state on a new host --------------------------------------------------------------

// What its members give it, however the host was made: a first lost row leaves a RAID 6 or 60 with
// its second parity, a second one only degraded, and a level past its tolerance is offline.
struct MadeStateRow {
    const char* name;
    const char* create;
    const char* state; // in the state file
    const char* shown; // by -LDInfo
};

std::ostream& operator<<(std::ostream& out, const MadeStateRow& row) { return out << row.name; }

const MadeStateRow kMadeStateRows[] = {
    {"Raid6Pulled", "create --drives 6 --lds 6:4 --pull 0", "partially-degraded", "Partially Degraded"},
    {"Raid60Pulled", "create --drives 12 --lds 60:4:2 --pull 0", "partially-degraded", "Partially Degraded"},
    {"Raid10Pulled", "create --drives 12 --lds 10:2:2 --pull 0", "degraded", "Degraded"},
    {"Raid0Pulled", "create --drives 4 --lds 0:2 --pull 0", "offline", "Offline"},
    {"Raid1OfflineMember", "create --drives 4 --lds 1:2 --drive-states 0=offline", "degraded", "Degraded"},
    {"Raid6FailedMember", "create --drives 6 --lds 6:4 --drive-states 2=failed", "partially-degraded",
     "Partially Degraded"},
    {"Raid5OfflineAndFailed", "create --drives 6 --lds 5:3 --drive-states 0=offline,1=failed", "offline", "Offline"},
    {"Raid6OfflineAndPulled", "create --drives 6 --lds 6:4 --drive-states 1=offline --pull 0", "degraded", "Degraded"},
    {"Raid1OnlineMembers", "create --drives 4 --lds 1:2 --drive-states 0=online,1=online", "optimal", "Optimal"},
};

class MadeLdState : public testing::TestWithParam<MadeStateRow> {};

TEST_P(MadeLdState, IsWhatItsMembersGiveIt) {
    EmuHost h(std::string("states-made-") + GetParam().name);
    ASSERT_EQ(0, h.emu(words(GetParam().create)).exitCode);
    const emu::Controller c = clitest::loadState(h).controllers.at(0);
    ASSERT_FALSE(c.config.logicalDrives.empty());
    EXPECT_EQ(GetParam().state, c.config.logicalDrives[0].state);
    const Result r = h.cli(words("-LDInfo -L0 -a0"));
    EXPECT_EQ(0, r.exitCode);
    EXPECT_NE(std::string::npos, r.out.find(std::string("\nState               : ") + GetParam().shown + "\n"))
        << r.out;
}

INSTANTIATE_TEST_SUITE_P(Rows, MadeLdState, testing::ValuesIn(kMadeStateRows), clitest::rowNameOf<MadeStateRow>);

// A new host's event log ---------------------------------------------------------------------------

// What each controller's log must show: the events of what its creation made, and nothing else.
struct CreationRow {
    const char* name;
    const char* create;
};

std::ostream& operator<<(std::ostream& out, const CreationRow& row) { return out << row.name; }

const CreationRow kCreationRows[] = {
    {"Bare", "create"},
    {"TwoControllers", "create --controllers 2 --drives 6,8 --mixed-drives --lds 1:2,5:3"},
    {"SparesAndOperations", "create --drives 12 --lds 1:2,5:3 --spares global,dedicated=0 --ld-ops ld-check:1:100"},
    {"PulledMember", "create --drives 6 --lds 5:3 --pull 0"},
    {"ForeignAndJbod", "create --drives 10 --drive-states 9=jbod --foreign 2"},
};

size_t eventsNamed(const emu::Controller& c, const std::string& start) {
    size_t n = 0;
    for (const emu::Event& e : c.events)
        n += e.description.compare(0, start.size(), start) == 0 ? 1 : 0;
    return n;
}

class NewHostEventLog : public testing::TestWithParam<CreationRow> {};

TEST_P(NewHostEventLog, HoldsOnlyWhatItsCreationDid) {
    EmuHost h(std::string("states-events-") + GetParam().name);
    ASSERT_EQ(0, h.emu(words(GetParam().create)).exitCode);
    const emu::Host host = clitest::loadState(h);
    // The host's clock in firmware time: seconds since 2000-01-01 (946684800 since 1970).
    const int64_t now = static_cast<int64_t>(host.clock.bootEpoch + host.clock.seconds) - 946684800;
    std::string expected;
    for (size_t i = 0; i < host.controllers.size(); ++i) {
        const emu::Controller& c = host.controllers[i];
        SCOPED_TRACE("controller " + std::to_string(i));
        for (size_t e = 0; e < c.events.size(); ++e) {
            EXPECT_EQ(e + 1, c.events[e].sequence);
            EXPECT_LE(static_cast<int64_t>(c.events[e].time), now + c.clockOffset) << c.events[e].description;
        }
        EXPECT_EQ(c.events.size(), c.eventLog.newest);
        EXPECT_EQ(c.events.empty() ? 0u : 1u, c.eventLog.oldest);
        // One event per logical drive and spare made, per drive pulled, per operation started.
        EXPECT_EQ(c.config.logicalDrives.size(), eventsNamed(c, "Created VD"));
        EXPECT_EQ(c.config.spares.size(),
                  eventsNamed(c, "Global Hot Spare created") + eventsNamed(c, "Dedicated Hot Spare created"));
        EXPECT_EQ(c.operations.size(), eventsNamed(c, "Consistency Check started"));
        size_t pulled = 0;
        for (const emu::ConfigArray& a : c.config.arrays)
            for (uint32_t id : a.drives)
                pulled += driveOf(c, id) ? 0 : 1;
        EXPECT_EQ(pulled, eventsNamed(c, "Removed: PD"));
        // Each drive that left the unconfigured good state it started in: members (a pulled one
        // was a member before it left), spares, JBOD.
        size_t changed = pulled;
        for (const emu::Drive& d : c.drives)
            changed += d.state != "unconfigured-good" ? 1 : 0;
        EXPECT_EQ(changed, eventsNamed(c, "State change on PD"));
        // A logical drive is created optimal: one that is not lost members after.
        size_t lost = 0;
        for (const emu::LogicalDrive& l : c.config.logicalDrives)
            lost += l.state != "optimal" ? 1 : 0;
        EXPECT_EQ(lost, eventsNamed(c, "State change on VD"));
        EXPECT_EQ(c.events.size(), eventsNamed(c, "Created VD") + eventsNamed(c, "Global Hot Spare created") +
                                       eventsNamed(c, "Dedicated Hot Spare created") +
                                       eventsNamed(c, "Consistency Check started") + eventsNamed(c, "Removed: PD") +
                                       eventsNamed(c, "State change on PD") + eventsNamed(c, "State change on VD"));
        // What was made comes before what was lost: each pull follows every creation.
        uint32_t lastCreated = 0, firstRemoved = 0;
        for (const emu::Event& e : c.events) {
            if (e.description.compare(0, 10, "Created VD") == 0)
                lastCreated = e.sequence;
            if (e.description.compare(0, 11, "Removed: PD") == 0 && firstRemoved == 0)
                firstRemoved = e.sequence;
        }
        if (firstRemoved != 0) {
            EXPECT_LT(lastCreated, firstRemoved);
        }
        expected += "\nAdapter: " + std::to_string(i) + " - Number of Events : " + std::to_string(c.events.size()) +
                    "\n\n";
    }
    const Result r = h.cli(words("-AdpEventLog -GetEvents -f ev.txt -aALL"));
    EXPECT_EQ(0, r.exitCode) << r.out;
    const std::string file = clitest::readFile(h.dir() + "/ev.txt");
    std::string counts;
    for (size_t at = file.find("\nAdapter: "); at != std::string::npos; at = file.find("\nAdapter: ", at + 1))
        counts += file.substr(at, file.find("\n\n", at + 1) + 2 - at);
    EXPECT_EQ(expected, counts);
}

INSTANTIATE_TEST_SUITE_P(Rows, NewHostEventLog, testing::ValuesIn(kCreationRows), clitest::rowNameOf<CreationRow>);

} // namespace
