// Every step of a run can be faulted and seen: a pass-through frame to one drive or enclosure
// answers the SCSI status and sense a test arms, and the journal lists the operating-system steps
// (writes under /sys and /proc, the shell's clear, sleeps) among the firmware commands in the
// order they came.
#include "support/CliRun.h"
#include "support/EmuState.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::Result;
using clitest::words;

std::string pad(const std::string& s, size_t width) {
    return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

std::vector<std::string> journalLines(const EmuHost& h) {
    std::vector<std::string> lines;
    std::istringstream in(h.emu(words("journal show")).out);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// The place of the first journal line that starts with PREFIX, or the line count.
size_t firstLine(const std::vector<std::string>& lines, const std::string& prefix) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].compare(0, prefix.size(), prefix) == 0)
            return i;
    return lines.size();
}

size_t firstLineWith(const std::vector<std::string>& lines, const std::string& part) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(part) != std::string::npos)
            return i;
    return lines.size();
}

struct ScsiFaultRow {
    const char* name;
    const char* fault;   // norvemu fault scsi options; %D is the first drive's device id
    const char* defects; // the defect line the report shows for the first drive
    int faultsLeft;
};

void PrintTo(const ScsiFaultRow& row, std::ostream* os) { *os << row.name; }

class PassThroughFault : public ::testing::TestWithParam<ScsiFaultRow> {};

// READ DEFECT DATA of the first drive answers CHECK CONDITION: the log shows the counts it could
// not read, the other drives' counts are read as ever, and the fault is used up as armed.
TEST_P(PassThroughFault, TheDrivesAnswerReachesTheReport) {
    const ScsiFaultRow& row = GetParam();
    EmuHost h(std::string("scsi-fault-") + row.name);
    h.emu(words("create"));
    emu::Host host = clitest::loadState(h);
    host.controllers[0].drives[0].primaryDefects = 6;
    host.controllers[0].drives[0].grownDefects = 3;
    host.controllers[0].drives[1].primaryDefects = 4;
    clitest::saveState(h, host);
    std::string fault = row.fault;
    fault.replace(fault.find("%D"), 2, std::to_string(host.controllers[0].drives[0].deviceId));
    h.emu(words("fault scsi " + fault));
    h.emu(words("journal clear"));

    Result r = h.cli(words("-AdpAlILog -a0"));
    EXPECT_EQ(0, r.exitCode);
    EXPECT_NE(std::string::npos, r.out.find(row.defects)) << row.defects << "\n---\n" << r.out;
    EXPECT_NE(std::string::npos, r.out.find("\nPrimary Defect:    " + pad("4", 25) + "Grown Defect:        0"))
        << r.out;
    EXPECT_EQ(row.faultsLeft, static_cast<int>(clitest::loadState(h).faults.scsi.size()));
    // The faulted frame is in the journal with the status the firmware gave it.
    char target[32];
    snprintf(target, sizeof target, " target %u cdb b7", host.controllers[0].drives[0].deviceId & 0xFF);
    const std::vector<std::string> lines = journalLines(h);
    const size_t at = firstLineWith(lines, target);
    ASSERT_LT(at, lines.size());
    EXPECT_NE(std::string::npos, lines[at].find("status 0x2d")) << lines[at];
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PassThroughFault,
    ::testing::Values(
        // The primary list's read fails: neither count is shown.
        ScsiFaultRow{"Primary", "--device %D --cdb-opcode 0xb7",
                     "\nPrimary Defect:    ---                      Grown Defect:        ---", 0},
        // Every read of the drive fails, and the fault stays armed.
        ScsiFaultRow{"Always", "--device %D --cdb-opcode 0xb7 --count -1 --scsi-status 2 --sense 7000030000000000",
                     "\nPrimary Defect:    ---                      Grown Defect:        ---", 1}),
    [](const ::testing::TestParamInfo<ScsiFaultRow>& info) { return std::string(info.param.name); });

// A fault on another command of the drive, or on a drive the controller does not have, leaves the
// defect reads alone.
TEST(PassThroughFault, OnlyTheNamedCommandAndDriveAnswerIt) {
    EmuHost h("scsi-fault-other");
    h.emu(words("create"));
    const emu::Host host = clitest::loadState(h);
    h.emu(
        words("fault scsi --device " + std::to_string(host.controllers[0].drives[0].deviceId) + " --cdb-opcode 0x4d"));
    h.emu(words("fault scsi --device 250 --cdb-opcode 0xb7"));
    Result r = h.cli(words("-AdpAlILog -a0"));
    EXPECT_EQ(0, r.exitCode);
    EXPECT_EQ(std::string::npos, r.out.find("Primary Defect:    ---")) << r.out;
    EXPECT_EQ(2u, clitest::loadState(h).faults.scsi.size());
}

// An enclosure is a pass-through target as a drive is: a fault armed on its device id answers the
// enclosure-services page read the status report makes, once, and the next report reads it whole.
TEST(PassThroughFault, TheEnclosureAnswersItsFaultedPageRead) {
    EmuHost h("scsi-fault-enclosure");
    h.emu(words("create"));
    const emu::Enclosure e = clitest::loadState(h).controllers[0].enclosures.at(0);
    h.emu(words("fault scsi --device " + std::to_string(e.deviceId) + " --cdb-opcode 0x1c"));
    Result r = h.cli(words("-EncStatus -a0"));
    EXPECT_EQ(0x2d, r.exitCode) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("Receive Diagnostic for page code 1 failed!!! Encl Dev Id " +
                                            std::to_string(e.deviceId) + ", rval 0x2D\n"))
        << r.out;
    EXPECT_TRUE(clitest::loadState(h).faults.scsi.empty());
    r = h.cli(words("-EncStatus -a0"));
    EXPECT_EQ(0, r.exitCode) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("Number of Slots              : " + std::to_string(e.slots) + " \n"))
        << r.out;
}

// -CfgLdDel releases the logical drive's disk from the operating system before it asks the
// firmware to delete the logical drive.
TEST(JournalSteps, TheDiskIsReleasedBeforeTheLogicalDriveIsDeleted) {
    EmuHost h("journal-release-order");
    h.emu(words("create --lds 5:3,1:2"));
    const emu::Host host = clitest::loadState(h);
    h.emu(words("journal clear"));
    Result r = h.cli(words("-CfgLdDel -L1 -a0"));
    ASSERT_EQ(0, r.exitCode) << r.out;
    const std::vector<std::string> lines = journalLines(h);
    const std::string release = "os write /sys/bus/scsi/devices/" + std::to_string(host.controllers[0].hostNumber) +
                                ":2:" + std::to_string(host.controllers[0].config.logicalDrives[1].targetId) +
                                ":0/delete 1";
    const size_t released = firstLine(lines, release);
    const size_t deleted = firstLineWith(lines, " opcode 0x03090000 ");
    ASSERT_LT(released, lines.size()) << h.emu(words("journal show")).out;
    ASSERT_LT(deleted, lines.size()) << h.emu(words("journal show")).out;
    EXPECT_LT(released, deleted);
    EXPECT_TRUE(clitest::loadState(h).controllers[0].config.logicalDrives.size() == 1);
}

// A run that sleeps between tries leaves each sleep in the journal between the commands it waited on.
TEST(JournalSteps, SleepsStandBetweenTheCommandsTheyWaitOn) {
    EmuHost h("journal-sleeps");
    h.emu(words("create"));
    clitest::writeFile(h.dir() + "/fw.img", std::string(70000, 'Z'));
    h.emu(words("fault status --opcode 0x01130200 --status 50 --count 2"));
    h.emu(words("journal clear"));
    h.cli(words("-PdFwDownload -PhysDrv[32:1] -f fw.img -a0"));
    const std::vector<std::string> lines = journalLines(h);
    const size_t firstPrepare = firstLineWith(lines, " opcode 0x01130200 ");
    const size_t sleep = firstLine(lines, "shell sleep 30");
    ASSERT_LT(firstPrepare, lines.size());
    ASSERT_LT(sleep, lines.size());
    EXPECT_LT(firstPrepare, sleep);
    const std::vector<std::string> afterSleep(lines.begin() + static_cast<long>(sleep), lines.end());
    EXPECT_LT(firstLineWith(afterSleep, " opcode 0x01130200 "), afterSleep.size());
}

} // namespace
