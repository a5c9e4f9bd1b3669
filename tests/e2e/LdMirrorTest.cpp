// -LDViewMirror, -LDJoinMirror and -LDBreakMirror end to end against logical drives that carry
// split mirrors in the emulated state.
#include "ConfigViewSupport.h"
#include "support/EmuState.h"
#include "support/HostTemplate.h"
#include "support/ReportBlock.h"
#include "support/ShownText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::exitLine;
using clitest::Result;
using clitest::words;

const uint32_t kJoinOpcode = 0x03110300;

std::string body(const Result& r) { return clitest::afterCommandLine(r); }
std::string framed(const std::string& text, int code) { return text + exitLine(code); }

// The controller answers the allowed-operations query (controller operations bit 22), whose
// bit 16 tells whether a logical drive has a mirror.
const std::string kAllowedOpsQuery = std::to_string(0x5D37FFBF | 1u << 22);

// The indices of a controller's drives: those its arrays hold, in the arrays' order, or the free
// ones, in slot order.
std::vector<size_t> driveIndices(const emu::Controller& c, bool members) {
    std::vector<size_t> out;
    if (members) {
        for (const emu::ConfigArray& a : c.config.arrays)
            for (uint32_t id : a.drives)
                for (size_t i = 0; i < c.drives.size(); ++i)
                    if (c.drives[i].deviceId == id)
                        out.push_back(i);
        return out;
    }
    const std::vector<size_t> used = driveIndices(c, true);
    for (size_t i = 0; i < c.drives.size(); ++i)
        if (std::find(used.begin(), used.end(), i) == used.end())
            out.push_back(i);
    return out;
}

std::string slotsOf(const EmuHost& h, const std::vector<size_t>& indices) {
    std::string slots;
    for (size_t d : indices)
        slots += clitest::stateValue(h, "controllers.0.drives." + std::to_string(d) + ".slot") + " ";
    return slots;
}

// Two RAID 1 drives on four drives the controller lets share one; each carries a mirror of its
// own on two of the free drives (logical drive 0 on the first two, logical drive 1 on the next).
EmuHost mirroredHost(const std::string& tag) {
    EmuHost h = clitest::copiedHost(tag, "--drives 8 --lds 1:2,1:2",
                                    {{"controllers.0.capabilities.controllerOps", kAllowedOpsQuery}});
    emu::Host host = clitest::loadState(h);
    emu::Controller& c = host.controllers[0];
    const std::vector<size_t> free = driveIndices(c, false);
    for (uint32_t ld = 0; ld < 2; ++ld) {
        emu::LdMirror m;
        m.target = ld;
        emu::ConfigArray a;
        a.ref = 10 + ld;
        for (size_t d = 2 * ld; d < 2 + 2 * ld; ++d)
            a.drives.push_back(c.drives[free.at(d)].deviceId);
        a.sizeBlocks = emu::coercedBlocks(c.drives[free.at(2 * ld)]);
        emu::LogicalDrive l;
        l.targetId = ld;
        l.raidLevel = 1;
        emu::LdSpan span;
        span.array = a.ref;
        span.blocks = a.sizeBlocks;
        l.spans.push_back(span);
        m.config.arrays.push_back(a);
        m.config.logicalDrives.push_back(l);
        c.mirrors.push_back(m);
    }
    clitest::saveState(h, host);
    return h;
}

// The slot numbers of the drive sections of a configuration listing, in order.
std::string slotsShown(const std::string& out) {
    std::string slots;
    const std::string key = "Slot Number: ";
    for (size_t at = out.find(key); at != std::string::npos; at = out.find(key, at + 1))
        slots += out.substr(at + key.size(), out.find('\n', at) - at - key.size()) + " ";
    return slots;
}

TEST(LdMirrorE2E, ViewShowsEachLogicalDrivesOwnMirror) {
    EmuHost h = mirroredHost("mirror-view");
    const emu::Controller c = clitest::loadState(h).controllers[0];
    std::vector<size_t> mirrored = driveIndices(c, false);
    mirrored.resize(4);
    const std::string expected = slotsOf(h, mirrored);
    Result r = h.cli(words("-LDViewMirror -L0,1 -a0"));
    EXPECT_EQ(0, r.exitCode) << r.out;
    EXPECT_EQ(expected, slotsShown(r.out));
    EXPECT_NE(std::string::npos, r.out.find("Virtual Drive: 0 (Target Id: 1)\n")) << r.out;
    // The controller's own configuration is still the one the next command sees.
    r = h.cli(words("-CfgDsply -a0"));
    EXPECT_EQ(slotsOf(h, driveIndices(c, true)), slotsShown(r.out));
}

// Each drive of the view gives its position in the mirror's configuration, where its own
// logical drive is disk group 0, not where (if anywhere) the controller's configuration has it.
TEST(LdMirrorE2E, ViewGivesEachDrivesPositionInTheMirror) {
    EmuHost h = mirroredHost("mirror-positions");
    const emu::Host state = clitest::loadState(h);
    const emu::Controller& c = state.controllers[0];
    Result r = h.cli(words("-LDViewMirror -L0,1 -a0"));
    EXPECT_EQ(0, r.exitCode) << r.out;
    size_t at = 0;
    for (const emu::LdMirror& m : c.mirrors) {
        const std::vector<uint32_t>& drives = m.config.arrays.at(0).drives;
        for (size_t arm = 0; arm < drives.size(); ++arm) {
            SCOPED_TRACE("mirror of " + std::to_string(m.target) + ", arm " + std::to_string(arm));
            std::string slot;
            for (const emu::Drive& d : c.drives)
                if (d.deviceId == drives[arm])
                    slot = std::to_string(d.slot);
            at = r.out.find("Slot Number: " + slot + "\n", at);
            ASSERT_NE(std::string::npos, at) << r.out;
            EXPECT_EQ("", clitest::blockDifference(r.out.substr(at), {"Slot Number: " + slot + "\n",
                                                                      "Drive's position: DiskGroup: 0, Span: 0, Arm: " +
                                                                          std::to_string(arm) + "\n"}));
            ++at;
        }
    }
}

// The whole view of each mirror, every line from the mirror's configuration: its disk group and
// span texts, each logical drive's heading and text, and each drive's text with its position in
// the mirror (the drive's record itself is the controller's).
// With TEXTUNREAD, each logical drive's text gives way to the line naming its unread record.
std::vector<std::string> mirrorViewLines(const emu::Controller& c, const emu::LdMirror& m, bool textUnread = false) {
    emu::Controller shown = c;
    shown.config = m.config;
    std::vector<std::string> lines = {pdreports::format("Number of DISK GROUPS: %llu\n\n", m.config.arrays.size())};
    for (size_t g = 0; g < m.config.arrays.size(); ++g) {
        const emu::ConfigArray& a = m.config.arrays[g];
        lines.push_back(pdreports::format("DISK GROUP: %llu\n", g) + cfgview::diskGroupText(1) + "SPAN: 0\n" +
                        cfgview::arrayText(m.config, a) + "Virtual Drive Information:\n");
        uint64_t k = 0;
        for (const emu::LogicalDrive& l : m.config.logicalDrives) {
            if (l.spans.empty() || l.spans[0].array != a.ref)
                continue;
            lines.push_back(pdreports::format("Virtual Drive: %llu ", k++) +
                            pdreports::format("(Target Id: %llu)\n", l.targetId));
            if (textUnread)
                lines.push_back(pdreports::format("Failed to get VD data on Adapter 0, VD %llu\n", l.targetId));
            else
                for (const std::string& line : cfgview::ldTextLines(m.config, l))
                    lines.push_back(line);
        }
        cfgview::addDriveBlock(lines, shown, a);
    }
    return lines;
}

const emu::LdMirror& mirrorOf(const emu::Controller& c, uint32_t target) {
    for (const emu::LdMirror& m : c.mirrors)
        if (m.target == target)
            return m;
    ADD_FAILURE() << "no mirror of " << target;
    return c.mirrors.at(0);
}

// A mirror of logical drive 1 made of its own drives in the other order: the live configuration
// has them in disk group 1, the mirror in disk group 0 with the arms swapped.
EmuHost mirrorOnLiveDrivesHost(const std::string& tag) {
    EmuHost h = clitest::copiedHost(tag, "--drives 8 --lds 1:2,1:2",
                                    {{"controllers.0.capabilities.controllerOps", kAllowedOpsQuery}});
    emu::Host host = clitest::loadState(h);
    emu::Controller& c = host.controllers[0];
    const emu::LogicalDrive& live = c.config.logicalDrives.at(1);
    emu::ConfigArray a;
    for (const emu::ConfigArray& own : c.config.arrays)
        if (own.ref == live.spans.at(0).array)
            a = own;
    std::reverse(a.drives.begin(), a.drives.end());
    a.ref = 7;
    emu::LogicalDrive l = live;
    l.spans.at(0).array = a.ref;
    emu::LdMirror m;
    m.target = live.targetId;
    m.config.arrays.push_back(a);
    m.config.logicalDrives.push_back(l);
    c.mirrors.push_back(m);
    clitest::saveState(h, host);
    return h;
}

struct WholeView {
    const char* name;
    EmuHost (*host)(const std::string&);
    std::vector<uint32_t> targets;
};

void PrintTo(const WholeView& row, std::ostream* os) { *os << row.name; }

class LdMirrorWholeView : public ::testing::TestWithParam<WholeView> {};

TEST_P(LdMirrorWholeView, EveryLineComesFromTheMirror) {
    const WholeView& row = GetParam();
    EmuHost h = row.host(std::string("mirror-whole-") + row.name);
    const emu::Host state = clitest::loadState(h);
    const emu::Controller& c = state.controllers[0];
    std::vector<std::string> expected;
    std::string list;
    for (uint32_t t : row.targets) {
        list += (list.empty() ? "" : ",") + std::to_string(t);
        for (const std::string& line : mirrorViewLines(c, mirrorOf(c, t)))
            expected.push_back(line);
    }
    expected.push_back(exitLine(0));
    Result r = h.cli(words("-LDViewMirror -L" + list + " -a0"));
    EXPECT_EQ(0, r.exitCode);
    EXPECT_EQ("", clitest::wholeBlockDifference(body(r), expected));
}

INSTANTIATE_TEST_SUITE_P(Rows, LdMirrorWholeView,
                         ::testing::Values(WholeView{"OnLiveDrives", mirrorOnLiveDrivesHost, {1}},
                                           WholeView{"TwoMirrors", mirroredHost, {0, 1}}),
                         [](const ::testing::TestParamInfo<WholeView>& info) { return std::string(info.param.name); });

// A mirror that cannot be shown whole is named, and the next logical drive's mirror is still shown;
// the run ends describing the first failure.
struct UnreadMirror {
    const char* name;
    const char* fault; // norvemu fault status arguments
    // What stands for the first mirror's view: its lines with the logical drive's text unread, or
    // the one line naming the failure.
    bool textUnread;
    const char* line;
    std::string description;
    int exitCode;
};

void PrintTo(const UnreadMirror& row, std::ostream* os) { *os << row.name; }

class LdMirrorUnread : public ::testing::TestWithParam<UnreadMirror> {};

TEST_P(LdMirrorUnread, TheNextMirrorIsShown) {
    const UnreadMirror& row = GetParam();
    EmuHost h = mirroredHost(std::string("mirror-unread-") + row.name);
    const emu::Host state = clitest::loadState(h);
    const emu::Controller& c = state.controllers[0];
    h.emu(words(std::string("fault status ") + row.fault));
    std::vector<std::string> expected;
    if (row.textUnread)
        expected = mirrorViewLines(c, mirrorOf(c, 0), true);
    else
        expected.push_back(row.line);
    for (const std::string& line : mirrorViewLines(c, mirrorOf(c, 1)))
        expected.push_back(line);
    expected.push_back("\nFW error description: " + row.description + exitLine(row.exitCode));
    Result r = h.cli(words("-LDViewMirror -Lall -a0"));
    EXPECT_EQ("", clitest::wholeBlockDifference(body(r), expected));
    EXPECT_EQ(row.exitCode, r.exitCode);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LdMirrorUnread,
    ::testing::Values(UnreadMirror{"FirstRecord", "--opcode 0x03020000 --status 4 --count 1", true, nullptr,
                                   "\n Please check the configuration and retry the operation.  \n", 4},
                      UnreadMirror{"FirstMirrorConfiguration", "--opcode 0x03110200 --status 0x0c --count 1", false,
                                   "Failed to get Mirror Configuration\n",
                                   "\n The requested command cannot be completed, as the specified device does not "
                                   "exist.  \n",
                                   12},
                      // Whether the drive has a mirror at all is the allowed-operations word's.
                      UnreadMirror{"FirstAllowedOperations", "--opcode 0x030b0000 --status 3 --count 1", false,
                                   "Failed to get Allowed Operations\n",
                                   "\n The requested command has invalid arguments.  \n", 3}),
    [](const ::testing::TestParamInfo<UnreadMirror>& info) { return std::string(info.param.name); });

TEST(LdMirrorE2E, ViewOfADriveWithoutMirrorStops) {
    EmuHost h = clitest::copiedHost("mirror-none", "--drives 8 --lds 1:2",
                                    {{"controllers.0.capabilities.controllerOps", kAllowedOpsQuery}});
    Result r = h.cli(words("-LDViewMirror -L0 -a0"));
    EXPECT_EQ(framed("VD does not have mirror", 1), body(r));
}

TEST(LdMirrorE2E, JoinFromTheMirrorNeedsForce) {
    EmuHost h = mirroredHost("mirror-join");
    const std::string before = clitest::stateValue(h, "controllers.0.mirrors");
    Result r = h.cli(words("-LDJoinMirror -DataSrc 1 -L0 -a0"));
    EXPECT_EQ(framed("Performing this operation will change the Data on Source VD.\n"
                     " use -force option if you are sure to perform this operation\n",
                     1),
              body(r));
    EXPECT_EQ(1, r.exitCode);
    EXPECT_EQ(0u, clitest::journalCount(h, kJoinOpcode));
    EXPECT_EQ(before, clitest::stateValue(h, "controllers.0.mirrors"));

    r = h.cli(words("-LDJoinMirror -DataSrc 1 -force -L0 -a0"));
    EXPECT_EQ(framed("", 0), body(r));
    std::vector<std::string> joins = clitest::journalLinesOf(h, "0x03110300");
    ASSERT_EQ(1u, joins.size());
    // Mailbox: the logical-drive reference (target 0, sequence 1), then the data source byte 1.
    EXPECT_NE(std::string::npos, joins[0].find("mailbox 000001000100000000000000")) << joins[0];
    const emu::Host state = clitest::loadState(h);
    ASSERT_EQ(1u, state.controllers[0].mirrors.size());
    EXPECT_EQ(1u, state.controllers[0].mirrors[0].target);
}

const std::string kNoDevice =
    "\n The requested command cannot be completed, as the specified device does not exist.  \n";
const std::string kWrongState = "\n The specified device is in a state that doesn't support the requested command.  \n";

// A join whose allowed-operations word could not be read does not know whether there is a mirror
// to join: it names the read, sends no join, and ends with the refusal's status (1 for a failed
// driver call).
struct JoinUnread {
    const char* name;
    const char* fault;       // norvemu fault status arguments
    std::string description; // empty: no firmware status to describe
    int exitCode;
};

void PrintTo(const JoinUnread& row, std::ostream* os) { *os << row.name; }

class LdMirrorJoinUnread : public ::testing::TestWithParam<JoinUnread> {};

TEST_P(LdMirrorJoinUnread, SendsNoJoin) {
    const JoinUnread& row = GetParam();
    EmuHost h = mirroredHost(std::string("mirror-join-unread-") + row.name);
    const std::string before = clitest::controllersState(h);
    h.emu(words(std::string("fault status --opcode 0x030b0000 --count 1 ") + row.fault));
    Result r = h.cli(words("-LDJoinMirror -DataSrc 0 -L0 -a0"));
    EXPECT_EQ(framed("Failed to get Allowed Operations\n" +
                         (row.description.empty() ? "" : "\nFW error description: " + row.description),
                     row.exitCode),
              body(r));
    EXPECT_EQ(row.exitCode, r.exitCode);
    EXPECT_EQ(0u, clitest::journalCount(h, kJoinOpcode));
    EXPECT_EQ(before, clitest::controllersState(h));
}

INSTANTIATE_TEST_SUITE_P(Rows, LdMirrorJoinUnread,
                         ::testing::Values(JoinUnread{"Refused", "--status 0x0c", kNoDevice, 12},
                                           JoinUnread{"DriverCallFailed", "--errno 5", "", 1}),
                         [](const ::testing::TestParamInfo<JoinUnread>& info) { return std::string(info.param.name); });

// The join writes the mirror's drives back into the logical drive: with one of them pulled out, or
// failed, the firmware refuses it and the mirror stays as it was.
struct JoinRefusal {
    const char* name;
    const char* change; // norvemu's drive verb for each listed arm of the mirror
    std::vector<size_t> arms;
    std::string description;
    int exitCode;
};

void PrintTo(const JoinRefusal& row, std::ostream* os) { *os << row.name; }

class LdMirrorJoinRefusal : public ::testing::TestWithParam<JoinRefusal> {};

TEST_P(LdMirrorJoinRefusal, NeedsEveryDriveOfTheMirror) {
    const JoinRefusal& row = GetParam();
    EmuHost h = mirroredHost(std::string("mirror-join-") + row.name);
    const emu::Host state = clitest::loadState(h);
    const emu::Controller& c = state.controllers[0];
    const std::vector<uint32_t>& arms = mirrorOf(c, 0).config.arrays.at(0).drives;
    for (size_t arm : row.arms)
        for (const emu::Drive& d : c.drives)
            if (d.deviceId == arms.at(arm)) {
                ASSERT_EQ(0, h.emu({"drive", row.change, "32:" + std::to_string(d.slot)}).exitCode);
            }
    const std::string before = clitest::controllersState(h);
    for (const char* line : {"-LDJoinMirror -DataSrc 0 -L0 -a0", "-LDJoinMirror -DataSrc 1 -force -L0 -a0"}) {
        Result r = h.cli(words(line));
        EXPECT_EQ(framed("Failed to Join the mirror\n\nFW error description: " + row.description, row.exitCode), body(r))
            << line;
        EXPECT_EQ(row.exitCode, r.exitCode);
    }
    EXPECT_EQ(before, clitest::controllersState(h));
}

INSTANTIATE_TEST_SUITE_P(Rows, LdMirrorJoinRefusal,
                         ::testing::Values(JoinRefusal{"OneDrivePulled", "pull", {0}, kNoDevice, 12},
                                           JoinRefusal{"OtherDrivePulled", "pull", {1}, kNoDevice, 12},
                                           JoinRefusal{"BothDrivesPulled", "pull", {0, 1}, kNoDevice, 12},
                                           JoinRefusal{"OneDriveFailed", "fail", {1}, kWrongState, 50}),
                         [](const ::testing::TestParamInfo<JoinRefusal>& info) {
                             return std::string(info.param.name);
                         });

TEST(LdMirrorE2E, BreakIsAlwaysRefused) {
    EmuHost h = mirroredHost("mirror-break");
    Result r = h.cli(words("-LDBreakMirror -L0 -a0"));
    EXPECT_EQ(framed("\nInvalid operation!! \nBreak mirror is an offline operation.\n", 1), body(r));
    EXPECT_EQ(0u, clitest::journalCount(h, 0x03110100));
}

TEST(LdMirrorE2E, ControllerWithoutMirrorsRefusesAllThree) {
    EmuHost h = mirroredHost("mirror-nocap");
    // Bit 14 of the logical-drive operations: break mirror.
    clitest::changeState(h, {{"controllers.0.capabilities.ldOps", std::to_string(0x7F3F & ~0x4000)}});
    for (const char* line : {"-LDViewMirror -L0 -a0", "-LDJoinMirror -DataSrc 0 -L0 -a0", "-LDBreakMirror -L0 -a0"}) {
        Result r = h.cli(words(line));
        EXPECT_EQ(framed("\nThis feature is not supported\n", 1), body(r)) << line;
    }
    EXPECT_EQ(0u, clitest::journalCount(h, kJoinOpcode));
}

} // namespace
