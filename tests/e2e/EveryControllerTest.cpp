// -aALL on hosts of several controllers whose first cannot answer a read. A report names the failed
// read there, shows every other controller whole, and ends with the refusal, described. A command
// that changes the configuration names it and stops: nothing on the controllers after it changes.
// Adapters named one by one are run each, and the first failure ends the run all the same.
#include "support/CliRun.h"
#include "support/EmuState.h"
#include "support/HostTemplate.h"
#include "support/ReportBlock.h"
#include "support/RowName.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::Result;
using clitest::words;

std::string format(const char* text, unsigned a, unsigned b = 0, unsigned c = 0) {
    char buffer[256];
    snprintf(buffer, sizeof buffer, text, a, b, c);
    return buffer;
}

const emu::LogicalDrive& ldOf(const emu::Controller& c, uint32_t targetId) {
    for (const emu::LogicalDrive& l : c.config.logicalDrives)
        if (l.targetId == targetId)
            return l;
    ADD_FAILURE() << "no logical drive with target id " << targetId;
    static const emu::LogicalDrive none;
    return none;
}

std::string controllersOf(const emu::Host& host) {
    std::string text;
    EXPECT_TRUE(emu::readField(host, "controllers", text));
    return text;
}

// The first controller's answer to OPCODE is a refusal, the others answer as they should.
const char* const kFirstControllerRefuses = "--status 4 --host 0 --opcode ";
const std::string kStatus4Description =
    "\nFW error description: \n Please check the configuration and retry the operation.  \n";

struct AllRun {
    const char* name;
    const char* create; // norvemu create arguments
    clitest::StatePairs sets;
    const char* prepare; // a command line run on every controller before the fault is armed, or null
    const char* faultOpcode;
    const char* command;
    // What the run prints after the blanked command line, up to the exit line, from the state.
    std::function<std::string(const emu::Host&)> shown;
    // What the run must have left in the state, and what it must not have changed.
    std::function<void(const emu::Host& before, const emu::Host& after)> left;
};

void PrintTo(const AllRun& row, std::ostream* os) { *os << row.name; }

// Three controllers, each with a RAID 1 (target id 0) and a RAID 0 (target id 1); the first keeps
// cache data of its RAID 1, the second of its RAID 0, the third of none.
const char* const kThreeControllers = "--controllers 3 --drives 4,4,4 --lds 1:2,0:1";
const clitest::StatePairs kCacheOnTheFirstTwo = {{"controllers.0.config.logicalDrives.0.preservedCache", "true"},
                                                 {"controllers.1.config.logicalDrives.1.preservedCache", "true"}};

const char* const kCacheListUnread = "Adapter 0: Get Preserved Cache List Failed.\n";

const AllRun kAllRuns[] = {
    {"PreservedCacheList", kThreeControllers, kCacheOnTheFirstTwo, nullptr, "0x030D0000",
     "-GetPreservedCacheList -aALL",
     [](const emu::Host& s) {
         const emu::LogicalDrive& l = ldOf(s.controllers[1], 1);
         return kCacheListUnread + format("Adapter #1\n\nVirtual Drive:01(Target ID %02u): ", l.targetId) + l.name +
                ", Size:" + std::to_string(l.spans.at(0).blocks / 2048) + "MB, Offline .\n" +
                "Adapter 2: No Virtual Drive has Preserved Cache Data.\n" + kStatus4Description;
     },
     [](const emu::Host& before, const emu::Host& after) { EXPECT_EQ(controllersOf(before), controllersOf(after)); }},
    {"ControllerClock",
     "--controllers 2",
     {},
     "-AdpSetTime 20140305 07 08 09 -aALL",
     "0x01080101",
     "-AdpGetTime -aALL",
     [](const emu::Host&) {
         return std::string("Failed to get data on Adapter 0\n"
                            "\nAdapter 1:\n    Date: 03/05/2014\n    Time: 07:08:09\n") +
                kStatus4Description;
     },
     [](const emu::Host& before, const emu::Host& after) { EXPECT_EQ(controllersOf(before), controllersOf(after)); }},
};

class EveryController : public testing::TestWithParam<AllRun> {};

// ROW's command on its host with the first controller's read refused: the output and state as the
// row says, the run ending with EXITCODE.
void runWithTheFirstControllerRefusing(const AllRun& row, int exitCode) {
    EmuHost h = clitest::copiedHost(std::string("allrun-") + row.name, row.create, row.sets);
    if (row.prepare) {
        Result prepared = h.cli(words(row.prepare));
        ASSERT_EQ(0, prepared.exitCode) << prepared.out;
    }
    h.emu(words(std::string("fault status ") + kFirstControllerRefuses + row.faultOpcode));
    const emu::Host before = clitest::loadState(h);
    Result r = h.cli(words(row.command));
    EXPECT_EQ("", clitest::wholeBlockDifference(
                      r.out, {clitest::kBlankedLine, row.shown(before), clitest::exitLine(exitCode)}));
    EXPECT_EQ(exitCode, r.exitCode);
    row.left(before, clitest::loadState(h));
}

TEST_P(EveryController, RunGoesOnPastTheFirstControllersFailedRead) {
    runWithTheFirstControllerRefusing(GetParam(), 4);
}

INSTANTIATE_TEST_SUITE_P(FirstControllerRefusesARead, EveryController, testing::ValuesIn(kAllRuns),
                         clitest::rowNameOf<AllRun>);

// Lines that cannot do what they were asked when a read fails: the run ends at the first controller
// with the refusal, described, and the controllers after it are not handled.
const AllRun kStoppingRuns[] = {
    // A discard stops at the first controller: no cache data is discarded anywhere.
    {"PreservedCacheDiscard", kThreeControllers, kCacheOnTheFirstTwo, nullptr, "0x030D0000",
     "-DiscardPreservedCache -Lall -aALL", [](const emu::Host&) { return kCacheListUnread + kStatus4Description; },
     [](const emu::Host&, const emu::Host& after) {
         EXPECT_TRUE(ldOf(after.controllers[0], 0).preservedCache);
         EXPECT_TRUE(ldOf(after.controllers[1], 1).preservedCache);
         EXPECT_EQ(2u, after.controllers[1].config.logicalDrives.size());
     }},
    // Whether the first controller's erase runs could not be learnt: it is left running, and the stop
    // ends there with the refusal: the other controllers' erases run on too.
    {"SecureEraseStopOfLogicalDrives",
     "--controllers 2 --drives 4,4 --lds 0:1 --ld-ops ld-erase:0:1000",
     {},
     nullptr,
     "0x03080000",
     "-SecureErase -Stop -L0 -aALL",
     [](const emu::Host&) {
         return std::string("Adapter: 0: Failed to get Secure Erase progress on Virtual Drive 0 \n") +
                kStatus4Description;
     },
     [](const emu::Host&, const emu::Host& after) {
         EXPECT_NE(nullptr, clitest::operationOn(after.controllers[0], "ld-erase", 0));
         EXPECT_NE(nullptr, clitest::operationOn(after.controllers[1], "ld-erase", 0));
     }},
    {"SecureEraseStopOfDrives",
     "--controllers 2 --drives 4,4",
     {},
     "-SecureErase -Start -Simple -PhysDrv[32:3] -aALL",
     "0x02060000",
     "-SecureErase -Stop -PhysDrv[32:3] -aALL",
     [](const emu::Host& s) {
         const emu::Drive& d = clitest::driveInSlot(s.controllers[0], 3);
         return format("Adapter: 0: Failed to get Secure Erase progress on Physical Device at EnclId-%u SlotId-%u \n",
                       d.enclosureId, d.slot) +
                kStatus4Description;
     },
     [](const emu::Host&, const emu::Host& after) {
         EXPECT_NE(nullptr, clitest::operationOn(after.controllers[0], "pd-erase",
                                                 clitest::driveInSlot(after.controllers[0], 3).deviceId));
         EXPECT_NE(nullptr, clitest::operationOn(after.controllers[1], "pd-erase",
                                                 clitest::driveInSlot(after.controllers[1], 3).deviceId));
     }},
};

class EveryControllerUntilARefusal : public testing::TestWithParam<AllRun> {};

TEST_P(EveryControllerUntilARefusal, RunEndsAtTheFirstControllersFailedRead) {
    runWithTheFirstControllerRefusing(GetParam(), 4);
}

INSTANTIATE_TEST_SUITE_P(FirstControllerRefusesARead, EveryControllerUntilARefusal, testing::ValuesIn(kStoppingRuns),
                         clitest::rowNameOf<AllRun>);

// The full adapter report of a controller whose manufacturing data cannot be read: the failure's
// line, then the report with unknown manufacturing fields (serial number, dates, revision), then the
// next controller's report, all as the same host reports them without the fault; the run ends with
// the refusal, described.
TEST(EveryControllerFullReport, ManufacturingDataUnreadOnTheFirstController) {
    EmuHost h = clitest::copiedHost("allrun-adpallinfo", "--controllers 2 --drives 4,4");
    const emu::Host state = clitest::loadState(h);
    Result whole = h.cli(words("-AdpAllInfo -aALL"));
    ASSERT_EQ(0, whole.exitCode) << whole.out;

    // The lines the manufacturing record fills, as each controller shows them when it is read.
    const emu::Controller& first = state.controllers[0];
    const emu::Manufacturing& m = first.manufacturing;
    const std::vector<std::pair<std::string, std::string>> filled = {
        {"Serial No       : " + first.identity.serialNumber + "\n", "Serial No       : Unknown\n"},
        {format("Mfg. Date       : %02u/%02u/%02u\n", m.month, m.day, m.year % 100), "Mfg. Date       : Unknown\n"},
        {format("Rework Date     : %02u/%02u/%02u\n", m.reworkMonth, m.reworkDay, m.reworkYear % 100),
         "Rework Date     : Unknown\n"},
        {"Revision No     : " + m.revision + "\n", "Revision No     : Unknown\n"},
    };
    const std::string second = "Adapter #1\n\n";
    const size_t secondAt = whole.out.find(second);
    ASSERT_NE(std::string::npos, secondAt) << whole.out;
    std::string expected = whole.out.substr(0, secondAt);
    for (const auto& line : filled) {
        const size_t at = expected.find(line.first);
        ASSERT_NE(std::string::npos, at) << line.first << expected;
        expected.replace(at, line.first.size(), line.second);
    }
    expected.insert(clitest::kBlankedLine.size(), "Adapter #0: Failed to Perform AdpAll information Operation.\n");
    const std::string cleanEnd = clitest::exitLine(0);
    ASSERT_EQ(whole.out.size() - cleanEnd.size(), whole.out.rfind(cleanEnd));
    expected += whole.out.substr(secondAt, whole.out.size() - cleanEnd.size() - secondAt) + kStatus4Description +
                clitest::exitLine(4);

    h.emu(words(std::string("fault status ") + kFirstControllerRefuses + "0x010E0301"));
    Result r = h.cli(words("-AdpAllInfo -aALL"));
    EXPECT_EQ("", clitest::wholeBlockDifference(r.out, {expected}));
    EXPECT_EQ(4, r.exitCode);
}
// A controller the tool refuses to work with before the command starts (firmware newer than the
// tool): a report goes on with the next controller and ends with the refusal; a change stops there.
TEST(EveryControllerPreparation, ARefusedFirstControllerEndsTheRun) {
    EmuHost h = clitest::copiedHost("allrun-forward", "--controllers 2");
    ASSERT_EQ(0, h.cli(words("-AdpSetTime 20140305 07 08 09 -aALL")).exitCode);
    h.emu(words("set controllers.0.capabilities.forwardLevel 3"));
    const std::string refusal = "Adapter #0: Please Update Application.\nFirmware Forward Compatibility Version:3\n"
                                "Application Forward Compatibility Version:0\n";

    Result report = h.cli(words("-AdpGetTime -aALL"));
    EXPECT_EQ(clitest::kBlankedLine + refusal + "\nAdapter 1:\n    Date: 03/05/2014\n    Time: 07:08:09\n" +
                  clitest::exitLine(1),
              report.out);
    EXPECT_EQ(1, report.exitCode);

    const std::string before = controllersOf(clitest::loadState(h));
    Result change = h.cli(words("-AdpSetTime 20200102 03 04 05 -aALL"));
    EXPECT_EQ(clitest::kBlankedLine + refusal + clitest::exitLine(1), change.out);
    EXPECT_EQ(1, change.exitCode);
    EXPECT_EQ(before, controllersOf(clitest::loadState(h)));
}

// Adapters named one by one (-a0,1): each is its own command, run whatever the one before it
// ended with; the first failure is the run's, though the later ones succeed.
TEST(EveryNamedController, FirstFailureOfTheNamedAdaptersEndsTheRun) {
    EmuHost h = clitest::copiedHost("allrun-named", "--controllers 2");
    ASSERT_EQ(0, h.cli(words("-AdpSetTime 20140305 07 08 09 -aALL")).exitCode);

    h.emu(words(std::string("fault status ") + kFirstControllerRefuses + "0x01080101"));
    Result report = h.cli(words("-AdpGetTime -a0,1"));
    EXPECT_EQ("," + clitest::kBlankedLine + "Failed to get data on Adapter 0\n" +
                  "\nAdapter 1:\n    Date: 03/05/2014\n    Time: 07:08:09\n" + kStatus4Description +
                  clitest::exitLine(4),
              report.out);
    EXPECT_EQ(4, report.exitCode);

    h.emu(words("fault clear"));
    h.emu(words(std::string("fault status ") + kFirstControllerRefuses + "0x01080102"));
    Result change = h.cli(words("-AdpSetTime 20200102 03 04 05 -a0,1"));
    EXPECT_EQ("," + clitest::kBlankedLine + "Failed to Set data on Adapter 0\n" +
                  "New date/time is set on Adapter 1\n" + kStatus4Description + clitest::exitLine(4),
              change.out);
    EXPECT_EQ(4, change.exitCode);
    h.emu(words("fault clear"));
    Result after = h.cli(words("-AdpGetTime -a0,1"));
    EXPECT_EQ("," + clitest::kBlankedLine + "\nAdapter 0:\n    Date: 03/05/2014\n    Time: 07:08:09\n" +
                  "\nAdapter 1:\n    Date: 01/02/2020\n    Time: 03:04:05\n" + clitest::exitLine(0),
              after.out);
}

} // namespace
