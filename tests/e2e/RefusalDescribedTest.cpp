// A command the firmware refuses and that sends more requests after the refusal (a close of the
// flash sequence, the next logical drive or drive of its list, a read that only decides a line of a
// report): the end of the run still describes the refusal and exits with its status, whatever the
// requests after it answered.
#include "support/CliRun.h"
#include "support/EmuState.h"
#include "support/HostTemplate.h"
#include "support/ReportBlock.h"
#include "support/RowName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using clitest::exitLine;
using clitest::kBlankedLine;
using clitest::words;

std::string format(const char* text, unsigned a, unsigned b = 0) {
    char buffer[256];
    snprintf(buffer, sizeof buffer, text, a, b);
    return buffer;
}

std::string described(const char* description, int exitCode) {
    return std::string("\nFW error description: ") + description + exitLine(exitCode);
}

const char* const kInvalidArguments = "\n The requested command has invalid arguments.  \n";
const char* const kCheckConfiguration = "\n Please check the configuration and retry the operation.  \n";
const char* const kDeviceMissing =
    "\n The requested command cannot be completed, as the specified device does not exist.  \n";

// The opcodes of the journal in the order they were sent.
std::vector<std::string> sentOpcodes(const clitest::EmuHost& h) {
    std::vector<std::string> sent;
    const std::string all = h.emu(words("journal show")).out;
    size_t at = 0;
    while ((at = all.find(" opcode ", at)) != std::string::npos) {
        at += 8;
        sent.push_back(all.substr(at, all.find(' ', at) - at));
    }
    return sent;
}

struct Refused {
    const char* name;
    const char* create; // norvemu create arguments
    clitest::StatePairs sets;
    const char* image; // norvemu image options for fw.rom in the host's directory, or null
    const char* fault; // norvemu fault status arguments
    const char* command;
    // The whole output up to the firmware's description, from the state.
    std::function<std::string(const emu::Host&)> shown;
    const char* description;
    int exitCode;
    // Sent after the refused request: the request whose answer must not take the refusal's place.
    const char* refusedOpcode;
    const char* followUpOpcode;
    // A state value the refused request was to change, which the run leaves as it was; or null.
    const char* keptPath = nullptr;
};

void PrintTo(const Refused& row, std::ostream* os) { *os << row.name; }

const Refused kRefused[] = {
    // The flash sequence is closed after the refused download.
    {"FlashDownload",
     "--drives 4",
     {},
     "--component APP:7.500.00-0001 --package 7.5.0-0001",
     "--opcode 0x010F0200 --status 3",
     "-AdpFwFlash -f fw.rom -a0",
     [](const emu::Host& s) {
         const emu::ControllerIdentity& id = s.controllers[0].identity;
         return kBlankedLine + "Adapter 0: " + id.productName + "\n" +
                format("Vendor ID: 0x%04X, Device ID: 0x%04X\n\n", id.vendorId, id.deviceId) +
                "Package version on the controller: " + id.packageVersion +
                " \nPackage version of the image file: 7.5.0-0001 \nERROR: Failed to Download Flash. Stop!!!\n";
     },
     kInvalidArguments,
     3,
     "0x010f0200",
     "0x010f0400"},
    // The second logical drive's initialisation starts after the first one's was refused.
    {"InitialisationOfTheNextLogicalDrive",
     "--drives 6 --lds 1:2,1:2",
     {},
     nullptr,
     "--opcode 0x03060100 --status 0x1c --count 1",
     "-LDInit -Start -L0,1 -a0",
     [](const emu::Host& s) {
         const emu::Controller& c = s.controllers[0];
         return "," + kBlankedLine +
                format("Start Initialization on Virtual Drive 0 (target id: %u) Failed.\n",
                       c.config.logicalDrives.at(0).targetId) +
                format("Start Initialization on Virtual Drive 1 (target id: %u) Success.\n",
                       c.config.logicalDrives.at(1).targetId);
     },
     "\n The requested virtual disk operation cannot be performed because rebuild is in progress.  \n",
     0x1c,
     "0x03060100",
     "0x03060100"},
    // The second logical drive's progress is read after the first one's read failed, on a line
    // of its own.
    {"ProgressOfTheNextLogicalDrive",
     "--drives 6 --lds 1:2,1:2 --ld-ops ld-check:1:30000",
     {},
     nullptr,
     "--opcode 0x03080000 --status 4 --count 1",
     "-LDCC -ShowProg -Lall -a0",
     [](const emu::Host& s) {
         const emu::Controller& c = s.controllers[0];
         const emu::Operation& check = c.operations.at(0);
         return kBlankedLine + " Failed to get progress data for VD 0.\n" +
                format("Check Consistency on VD #1 (target id #%u) Completed %u%% in 0 Minutes.\n",
                       c.config.logicalDrives.at(1).targetId, check.progress * 100 / 65535);
     },
     kCheckConfiguration,
     4,
     "0x03080000",
     "0x03080000"},
    // The second logical drive grows after the first one's growth was refused.
    {"GrowthOfTheNextLogicalDrive",
     "--drives 4 --lds 0:1:1:50,0:1:1:50",
     {},
     nullptr,
     "--opcode 0x03070100 --status 0x1d --count 1",
     "-LdExpansion -p50 -Lall -a0",
     [](const emu::Host&) {
         return kBlankedLine +
                "Failed to Expand Virtual Drive 0 on adapter 0.\nExpansion of Virtual Drive 1 on Adapter 0 Success.\n";
     },
     "\n The requested virtual disk operation cannot be performed because reconstruction is in progress.  \n",
     0x1d,
     "0x03070100",
     "0x03070100"},
    // The second drive's rebuild starts after the first one's was refused.
    {"RebuildOfTheNextDrive",
     "--drives 8 --lds 1:2,1:2 --drive-states 1=offline,2=offline",
     {{"controllers.0.properties.autoRebuildDisabled", "1"}},
     nullptr,
     "--opcode 0x02040100 --status 0x32 --count 1",
     "-PDRbld -Start -PhysDrv[32:1,32:2] -a0",
     [](const emu::Host& s) {
         const emu::Drive& first = clitest::driveInSlot(s.controllers[0], 1);
         const emu::Drive& second = clitest::driveInSlot(s.controllers[0], 2);
         return kBlankedLine +
                format("Cannot Rebuild Physical Drive at Enclosure - %u, Slot - %u.\n", first.enclosureId, first.slot) +
                format("Started rebuild progress on device(Encl-%u Slot-%u)\n", second.enclosureId, second.slot);
     },
     "\n The specified device is in a state that doesn't support the requested command.  \n",
     0x32,
     "0x02040100",
     "0x02040100"},
    // The second logical drive's policy is saved after the first one's save was refused: the
    // refusal is the command's result, not the save that went through after it.
    {"PowerPolicyOfTheNextLogicalDrive",
     "--drives 6 --lds 1:2,1:2",
     {{"controllers.0.capabilities.ldOps", std::to_string(0x3F3F)},
      {"controllers.0.defaults.powerSavingOptions", "0"},
      {"controllers.0.config.logicalDrives.0.powerSavingPolicy", "5"}},
     nullptr,
     "--opcode 0x03040000 --status 0x0c --count 1",
     "-LDSetPowerPolicy -Automatic -L0,1 -a0",
     [](const emu::Host& s) {
         const emu::Controller& c = s.controllers[0];
         return "," + kBlankedLine + "Failed to set LdPowerPolicy on Adapter 0, VD 0.\n" +
                format("Set LdPowerPolicy on Adapter 0, VD 1 (target id: %u) success\n",
                       c.config.logicalDrives.at(1).targetId);
     },
     kDeviceMissing,
     0x0c,
     "0x03040000",
     "0x03040000",
     "controllers.0.config.logicalDrives.0.powerSavingPolicy"},
    // The same for a property: the second logical drive's name is saved after the first one's
    // save was refused.
    {"NameOfTheNextLogicalDrive",
     "--drives 6 --lds 1:2,1:2",
     {},
     nullptr,
     "--opcode 0x03040000 --status 0x1b --count 1",
     "-LDSetProp -Name Db1 -L0,1 -a0",
     [](const emu::Host& s) {
         const emu::Controller& c = s.controllers[0];
         return "," + kBlankedLine + "Failed to set name to Db1 on Adapter 0, VD 0.\n" +
                format("Set name to Db1 on Adapter 0, VD 1 (target id: %u) success\n",
                       c.config.logicalDrives.at(1).targetId);
     },
     "\n The requested command cannot be completed as the virtual disk is not in an optimal state.  \n",
     0x1b,
     "0x03040000",
     "0x03040000",
     "controllers.0.config.logicalDrives.0.name"},
};

class RefusalDescribed : public testing::TestWithParam<Refused> {};

TEST_P(RefusalDescribed, AfterTheRequestsThatFollowIt) {
    const Refused& row = GetParam();
    clitest::EmuHost h = clitest::copiedHost(std::string("refused-") + row.name, row.create, row.sets);
    if (row.image)
        h.emu(words(std::string("image ") + h.dir() + "/fw.rom " + row.image));
    h.emu(words(std::string("fault status ") + row.fault));
    const emu::Host state = clitest::loadState(h);
    const std::string kept = row.keptPath ? clitest::stateValue(h, row.keptPath) : "";
    clitest::Result r = h.cli(words(row.command));
    EXPECT_EQ("", clitest::wholeBlockDifference(r.out, {row.shown(state), described(row.description, row.exitCode)}));
    EXPECT_EQ(row.exitCode, r.exitCode);
    if (row.keptPath) {
        EXPECT_EQ(kept, clitest::stateValue(h, row.keptPath)) << row.keptPath;
    }
    // The follow-up was sent after the refusal, and went through.
    std::vector<std::string> sent = sentOpcodes(h);
    size_t refused = 0;
    while (refused < sent.size() && sent[refused] != row.refusedOpcode)
        ++refused;
    ASSERT_LT(refused, sent.size()) << row.refusedOpcode;
    EXPECT_NE(sent.end(), std::find(sent.begin() + refused + 1, sent.end(), row.followUpOpcode));
}

INSTANTIATE_TEST_SUITE_P(Refusals, RefusalDescribed, testing::ValuesIn(kRefused), clitest::rowNameOf<Refused>);

// The logical drives cannot be counted (the list of logical drives, 0x03010000), or listed (the
// configuration, 0x04010000, which the refresh before the command reads too): each command that
// starts with them names what it could not read, ends with 1, its own code for that failure,
// after the firmware's refusal is described, and changes nothing.
struct UnreadCount {
    const char* name;
    const char* command;
    const char* opcode;
    std::string shown; // what the command prints before the description
};

void PrintTo(const UnreadCount& row, std::ostream* os) { *os << row.name; }

const char* const kLdCountOpcode = "0x03010000";
const char* const kConfigurationOpcode = "0x04010000";
const char* const kNoVdCount = "Failed to get VD count on adapter 0.\n";
const char* const kNoLdOperation = "Adapter #0: Failed to Perform LD Operation.\n";
const char* const kNoVdList = "Failed to get Virtual Drive list\n";
// The reports that open with their heading say what they could not read after it.
const std::string kHeadedNoVdList = std::string("\nAdapter 0 -- Virtual Drive Information:\n") + kNoVdList;

const UnreadCount kUnreadCounts[] = {
    {"BadBlockClear", "-LDBBMClr -Lall -a0", kLdCountOpcode, kNoVdCount},
    {"BadBlockEntries", "-GetBbtEntries -Lall -a0", kLdCountOpcode, kNoVdCount},
    {"Expansion", "-LdExpansion -p50 -L0 -a0", kLdCountOpcode, kNoVdCount},
    {"Information", "-LDInfo -Lall -a0", kLdCountOpcode, kNoVdCount},
    {"Mirror", "-LDViewMirror -Lall -a0", kLdCountOpcode, kNoVdCount},
    {"ConsistencyCheck", "-LDCC -Start -Lall -a0", kLdCountOpcode, kNoLdOperation},
    {"PowerPolicy", "-LDSetPowerPolicy -Automatic -Lall -a0", kLdCountOpcode, kNoLdOperation},
    {"Property", "-LDGetProp -Name -Lall -a0", kLdCountOpcode, kNoVdCount},
    {"ReconstructionProgress", "-LDRecon -ShowProg -L0 -a0", kLdCountOpcode, kNoVdCount},
    {"Reconstruction", "-LDRecon -Start -r0 -Add -Physdrv[32:4] -L1 -a0", kLdCountOpcode, kNoVdCount},
    {"SecureErase", "-SecureErase -Start -Simple -L0 -a0", kLdCountOpcode, kNoLdOperation},
    {"BadBlockClearList", "-LDBBMClr -Lall -a0", kConfigurationOpcode, kNoVdList},
    {"BadBlockEntriesList", "-GetBbtEntries -Lall -a0", kConfigurationOpcode, kHeadedNoVdList},
    {"ExpansionList", "-LdExpansion -p50 -L0 -a0", kConfigurationOpcode, kNoVdList},
    {"ExpansionInformationList", "-GetLdExpansionInfo -Lall -a0", kConfigurationOpcode, kNoVdList},
};

class UnreadLdCountOrList : public testing::TestWithParam<UnreadCount> {};

TEST_P(UnreadLdCountOrList, IsNamedAndDescribed) {
    const UnreadCount& row = GetParam();
    clitest::EmuHost h = clitest::copiedHost(std::string("refused-count-") + row.name, "--drives 6 --lds 1:2,0:1");
    h.emu(words(std::string("fault status --opcode ") + row.opcode + " --status 4 --count -1"));
    const std::string before = clitest::controllersState(h);
    clitest::Result r = h.cli(words(row.command));
    EXPECT_EQ("", clitest::wholeBlockDifference(r.out, {kBlankedLine + row.shown, described(kCheckConfiguration, 1)}));
    EXPECT_EQ(1, r.exitCode);
    EXPECT_EQ(before, clitest::controllersState(h));
}

INSTANTIATE_TEST_SUITE_P(Commands, UnreadLdCountOrList, testing::ValuesIn(kUnreadCounts),
                         clitest::rowNameOf<UnreadCount>);

// The same host's run without the fault: what a read the fault stops would have given.
clitest::Result cleanRun(const clitest::EmuHost& h, const std::string& command) {
    clitest::Result clean = h.cli(words(command));
    EXPECT_EQ(0, clean.exitCode) << clean.out;
    return clean;
}

// The reports that show every logical drive: where a logical drive's record cannot be read, the
// failure's line takes the place of the property text that record gives, and everything else of
// the report is shown (its heading, its spares, spans and drives, the next logical drives, whose
// records are read after the failure). The run ends describing the first failed read.
struct UnreadReport {
    const char* name;
    const char* command;
};

void PrintTo(const UnreadReport& row, std::ostream* os) { *os << row.name; }

const UnreadReport kUnreadReports[] = {
    {"LogicalDriveInformation", "-LDInfo -Lall -a0"},
    {"LogicalDrivesWithDrives", "-LdPdInfo -a0"},
    {"Configuration", "-CfgDsply -a0"},
};

class UnreadLogicalDrive : public testing::TestWithParam<UnreadReport> {
protected:
    // Two logical drives, the first with a dedicated spare, the second of two spans.
    void SetUp() override {
        h_.reset(new clitest::EmuHost(clitest::copiedHost(std::string("refused-unread-") + GetParam().name,
                                                          "--drives 11 --lds 1:2,10:2 --spares dedicated=0")));
        const emu::Host state = clitest::loadState(*h_);
        for (size_t i = 0; i < 2; ++i) {
            const uint32_t target = state.controllers[0].config.logicalDrives.at(i).targetId;
            targets_[i] = target;
            headings_[i] = format("Virtual Drive: %u (Target Id: %u)\n", target, target);
        }
        // Each logical drive's property text, as -LDInfo shows it after its heading and before
        // the two line ends that close it.
        const std::string info = cleanRun(*h_, "-LDInfo -Lall -a0").out;
        for (size_t i = 0; i < 2; ++i) {
            const size_t at = info.find(headings_[i]);
            ASSERT_NE(std::string::npos, at) << info;
            const size_t from = at + headings_[i].size();
            texts_[i] = info.substr(from, info.find("\n\n", info.find("Is VD Cached: ", from)) + 1 - from);
        }
        clean_ = cleanRun(*h_, GetParam().command).out;
        const std::string last = exitLine(0);
        ASSERT_EQ(clean_.size() - last.size(), clean_.rfind(last)) << clean_;
        clean_.resize(clean_.size() - last.size());
    }

    // The clean report with the text of the logical drives of UNREAD (after each of their
    // headings) replaced by the line naming the failed read.
    std::string withUnread(const std::vector<size_t>& unread) const {
        std::string out = clean_;
        for (size_t i : unread) {
            const size_t heading = out.find(headings_[i]);
            const size_t at = heading == std::string::npos ? heading : out.find(texts_[i], heading);
            EXPECT_NE(std::string::npos, at) << texts_[i] << out;
            if (at != std::string::npos)
                out.replace(at, texts_[i].size(), format("Failed to get VD data on Adapter 0, VD %u\n", targets_[i]));
        }
        return out;
    }

    std::unique_ptr<clitest::EmuHost> h_;
    uint32_t targets_[2] = {};
    std::string headings_[2], texts_[2], clean_;
};

TEST_P(UnreadLogicalDrive, BeforeAShownOne) {
    h_->emu(words("fault status --opcode 0x03020000 --status 4 --count 1"));
    clitest::Result r = h_->cli(words(GetParam().command));
    EXPECT_EQ("", clitest::wholeBlockDifference(r.out, {withUnread({0}), described(kCheckConfiguration, 4)}));
    EXPECT_EQ(4, r.exitCode);
}

// Both records refused, with two statuses: the report ends with the first.
TEST_P(UnreadLogicalDrive, TwiceEndsWithTheFirst) {
    h_->emu(words("fault status --opcode 0x03020000 --status 0x0c --count 1"));
    h_->emu(words("fault status --opcode 0x03020000 --status 3 --count 1"));
    clitest::Result r = h_->cli(words(GetParam().command));
    EXPECT_EQ("", clitest::wholeBlockDifference(r.out, {withUnread({0, 1}), described(kDeviceMissing, 0x0c)}));
    EXPECT_EQ(0x0c, r.exitCode);
}

INSTANTIATE_TEST_SUITE_P(Reports, UnreadLogicalDrive, testing::ValuesIn(kUnreadReports),
                         clitest::rowNameOf<UnreadReport>);

// The full report of a controller whose clock cannot be read and that has no battery, whose FRU
// is read after the clock and refused too: the clock's failure is named and the report ends with
// its status, described.
TEST(RefusalDescribedReports, UnreadClockBeforeTheRefusedBatteryFru) {
    clitest::EmuHost h = clitest::copiedHost("refused-adpallinfo", "--drives 4 --no-battery");
    clitest::Result clean = cleanRun(h, "-AdpAllInfo -a0");
    const std::string clock = "Current Time                     : ";
    const size_t at = clean.out.find(clock);
    ASSERT_NE(std::string::npos, at) << clean.out;
    const size_t end = clean.out.find('\n', at);
    const std::string last = exitLine(0);
    ASSERT_EQ(clean.out.size() - last.size(), clean.out.rfind(last)) << clean.out;
    std::string expected = clean.out.substr(0, at) + clock + "Unknown" +
                           clean.out.substr(end, clean.out.size() - last.size() - end) + described(kDeviceMissing, 12);
    expected.insert(kBlankedLine.size(), "Adapter #0: Failed to Perform get controller time Operation.\n");

    clitest::clearJournal(h);
    h.emu(words("fault status --opcode 0x01080101 --status 12"));
    clitest::Result r = h.cli(words("-AdpAllInfo -a0"));
    EXPECT_EQ("", clitest::wholeBlockDifference(r.out, {expected}));
    EXPECT_EQ(12, r.exitCode);
    // The FRU was asked after the clock, and refused.
    std::vector<std::string> sent = sentOpcodes(h);
    const auto clockRead = std::find(sent.begin(), sent.end(), "0x01080101");
    EXPECT_NE(sent.end(), std::find(clockRead, sent.end(), "0x010e0302"));
    EXPECT_EQ(1u, clitest::journalLinesOf(h, "0x010E0302").size());
}

// A walk that goes on past a failure ends with that failure, though a later item fails
// otherwise: a drive of -PDInfo whose record cannot be read, then one that is not there.
TEST(RefusalDescribedWalks, UnreadDriveBeforeAMissingOne) {
    clitest::EmuHost h = clitest::copiedHost("refused-pdinfo-missing", "--drives 4");
    const emu::Host state = clitest::loadState(h);
    const emu::Drive& first = clitest::driveInSlot(state.controllers[0], 1);
    h.emu(words("fault status --opcode 0x02020000 --status 2 --count -1"));
    clitest::Result r = h.cli(words(format("-PDInfo -PhysDrv[%u:1,%u:99] -a0", first.enclosureId, first.enclosureId)));
    const std::string expected = kBlankedLine +
                                 format("Adapter 0: Failed to Get Drive Information on Device(Encl-%u Slot-%u)\n",
                                        first.enclosureId, first.slot) +
                                 format("Adapter 0: Device at Enclosure - %u, Slot - 99 is not found.\n",
                                        first.enclosureId) +
                                 described("\n The requested command is invalid.  \n", 2);
    EXPECT_EQ("", clitest::wholeBlockDifference(r.out, {expected}));
    EXPECT_EQ(2, r.exitCode);
}

// The support report with one of its sections unreadable: the section gives way to the line that
// names the failed read, every other section is printed as without the fault, and the run ends
// describing the failed read.
struct UnreadSection {
    const char* name;
    const char* fault; // norvemu fault status arguments
    // The section, from the first FROM to the first TO after it (kept), gives way to LINE.
    const char* from;
    const char* to;
    const char* line;
    const char* description;
    int exitCode;
};

void PrintTo(const UnreadSection& row, std::ostream* os) { *os << row.name; }

const UnreadSection kUnreadSections[] = {
    {"LogicalDriveRecord", "--opcode 0x03020000 --status 4 --count 1", "\n\nDetail Logical Drive Information",
     "\nLogical Drive# 1", "\nFailed to get VD data on Adapter 0, VD 0\n", kCheckConfiguration, 4},
    {"EventLogInformation", "--opcode 0x01040100 --status 4", "                            NVRAM Event History",
     "\n\n                              Online History",
     "Adapter #0: Failed to Perform get event log info Operation.\n", kCheckConfiguration, 4},
};

class SupportReportSection : public testing::TestWithParam<UnreadSection> {};

// TEXT without its date lines: the report shows the wall clock's time, which differs between runs.
std::string withoutClock(std::string text) {
    const std::string label = "Date/Time:          ";
    for (size_t at = text.find(label); at != std::string::npos; at = text.find(label, at))
        text.erase(at, text.find('\n', at) + 1 - at);
    return text;
}

TEST_P(SupportReportSection, UnreadAmongTheOthers) {
    const UnreadSection& row = GetParam();
    clitest::EmuHost h = clitest::copiedHost(std::string("refused-alilog-") + row.name, "--drives 4 --lds 1:2,0:1");
    clitest::Result clean = cleanRun(h, "-AdpAlILog -a0");
    const size_t from = clean.out.find(row.from);
    ASSERT_NE(std::string::npos, from) << clean.out;
    const size_t to = clean.out.find(row.to, from);
    ASSERT_NE(std::string::npos, to) << clean.out;
    const std::string last = exitLine(0);
    ASSERT_EQ(clean.out.size() - last.size(), clean.out.rfind(last)) << clean.out;
    const std::string expected = clean.out.substr(0, from) + row.line +
                                 clean.out.substr(to, clean.out.size() - last.size() - to) +
                                 described(row.description, row.exitCode);

    h.emu(words(std::string("fault status ") + row.fault));
    clitest::Result r = h.cli(words("-AdpAlILog -a0"));
    EXPECT_EQ("", clitest::wholeBlockDifference(withoutClock(r.out), {withoutClock(expected)}));
    EXPECT_EQ(row.exitCode, r.exitCode);
}

INSTANTIATE_TEST_SUITE_P(Sections, SupportReportSection, testing::ValuesIn(kUnreadSections),
                         clitest::rowNameOf<UnreadSection>);

} // namespace

// A driver call that fails carries no firmware status: the run ends with 1 and describes nothing,
// the same whether the processor stops at once or goes on to the next item of its walk.
TEST(RefusalDescribedDriverCall, EndsWithOneAndNoDescription) {
    const struct {
        const char* name;
        const char* opcode;
        const char* command;
    } cases[] = {
        {"PropertyRead", "0x01020100", "-AdpSetProp RebuildRate 44 -a0"},
        {"DriveProgress", "0x02060000", "-PDRbld -ShowProg -PhysDrv[32:0] -a0"},
        {"CacheAssociations", "0x03100200", "-CfgLdDel -LALL -Force -a0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clitest::EmuHost h = clitest::copiedHost("refused-driver-call", "--drives 8 --lds 1:2,0:1");
        h.emu(words(std::string("fault status --count 1 --errno 5 --opcode ") + c.opcode));
        clitest::Result r = h.cli(words(c.command));
        EXPECT_EQ(1, r.exitCode) << r.out;
        EXPECT_EQ(std::string::npos, r.out.find("FW error description")) << r.out;
        const std::string last = exitLine(1);
        EXPECT_EQ(r.out.size() - last.size(), r.out.rfind(last)) << r.out;
    }
}
