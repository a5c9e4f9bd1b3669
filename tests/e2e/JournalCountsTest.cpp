// What each command sends, counted in the emulated firmware's journal: the controller
// information once per controller (discovery's read is the one the adapter's cache starts from),
// -CfgLdAdd not a second time for the target search, -CfgLdDel every record once but what its
// refresh reads again, and every other opcode as often as the caches say. A host of large
// controllers gives every device its own id, so each drive and enclosure is reached.
#include "support/CliRun.h"
#include "support/HostTemplate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <utility>

namespace {

using clitest::copiedHost;
using clitest::EmuHost;
using clitest::Result;
using clitest::words;

struct JournalRow {
    const char* name;
    const char* create;
    const char* command;
    int exitCode;
    const char* sent; // "HOST:OPCODE=COUNT ..." for every firmware command of the run
};

std::ostream& operator<<(std::ostream& out, const JournalRow& row) { return out << row.name; }

// The drive records (0x02020000) are one per drive of the list, plus the enclosure's where a
// report reaches it; the lists, configuration and JBOD query are read in two steps each.
const JournalRow kJournalRows[] = {
    {"Version", "--controllers 2", "-v", 0,
     "0:01010000=1 0:010e8481=1 0:02010000=2 0:02010100=2 0:02020000=10 0:04010000=1"},
    {"AdpAllInfo", "--controllers 2", "-AdpAllInfo -aALL", 0,
     "0:01010000=1 0:01080101=1 0:010b0100=1 0:010c0100=1 0:010e0201=1 0:010e0301=1 0:010e0302=1 "
     "0:010e8481=1 0:02010000=2 0:02010100=2 0:02020000=10 0:04010000=1 "
     "1:01010000=1 1:01080101=1 1:010b0100=1 1:010c0100=1 1:010e0201=1 1:010e0301=1 1:010e0302=1 "
     "1:010e8481=1 1:02010000=2 1:02010100=2 1:02020000=10 1:04010000=1"},
    {"PdList", "--controllers 2", "-PDList -aALL", 0,
     "0:01010000=1 0:010e8481=1 0:02010000=2 0:02010100=2 0:02020000=11 0:04010000=1 0:07030000=1 "
     "1:01010000=1 1:010e8481=1 1:02010000=2 1:02010100=2 1:02020000=11 1:04010000=1 1:07030000=1"},
    // The members of each logical drive are found without reading the enclosure's record.
    {"LdInfo", "--controllers 2 --lds 5:3,1:2 --spares global", "-LDInfo -Lall -aALL", 0,
     "0:01010000=1 0:010e8481=1 0:02010000=2 0:02010100=2 0:02020000=10 0:03010000=1 0:03020000=2 "
     "0:03100200=2 0:04010000=2 "
     "1:01010000=1 1:010e8481=1 1:02010000=2 1:02010100=2 1:02020000=10 1:03010000=1 1:03020000=2 "
     "1:03100200=2 1:04010000=2"},
    {"LdPdInfo", "--controllers 2 --lds 5:3,1:2", "-LDPDInfo -aALL", 0,
     "0:01010000=1 0:010e8481=1 0:02010000=2 0:02010100=2 0:02020000=11 0:03020000=2 0:03100200=2 "
     "0:04010000=2 0:07030000=1 "
     "1:01010000=1 1:010e8481=1 1:02010000=2 1:02010100=2 1:02020000=11 1:03020000=2 1:03100200=2 "
     "1:04010000=2 1:07030000=1"},
    {"EncInfo", "--controllers 2", "-EncInfo -aALL", 0,
     "0:01010000=1 0:010e8481=1 0:02010000=2 0:02010100=2 0:02020000=11 0:04010000=1 0:07030000=1 "
     "0:09010000=1 "
     "1:01010000=1 1:010e8481=1 1:02010000=2 1:02010100=2 1:02020000=11 1:04010000=1 1:07030000=1 "
     "1:09010000=1"},
    {"CfgDsply", "--controllers 2 --lds 5:3,1:2", "-CfgDsply -aALL", 0,
     "0:01010000=1 0:010e8481=1 0:02010000=2 0:02010100=2 0:02020000=11 0:03020000=2 0:03100200=2 "
     "0:04010000=2 0:07030000=1 "
     "1:01010000=1 1:010e8481=1 1:02010000=2 1:02010100=2 1:02020000=11 1:03020000=2 1:03100200=2 "
     "1:04010000=2 1:07030000=1"},
    // The target search uses the adapter's copy; the list is read again after the addition.
    {"CfgLdAdd", "", "-CfgLdAdd -r1[32:0,32:1] -a0", 0,
     "0:01010000=1 0:010e0201=1 0:010e8481=1 0:02010000=2 0:02010100=2 0:02020000=10 0:03010000=2 "
     "0:03010100=1 0:04010000=1 0:04020000=1"},
    // The processor's refresh reads the snapshot a second time (the controller information with
    // it); the deleted drive's record and the drive list are read once, exposure included.
    {"CfgLdDelOne", "--lds 5:3,1:2", "-CfgLdDel -L1 -a0", 0,
     "0:01010000=2 0:010e8481=1 0:02010000=4 0:02010100=4 0:02020000=20 0:03010000=1 0:03020000=1 "
     "0:03090000=1 0:03100200=1 0:04010000=4"},
    {"CfgLdDelAll", "--lds 5:3,1:2", "-CfgLdDel -LALL -a0", 0,
     "0:01010000=2 0:010e8481=1 0:02010000=4 0:02010100=4 0:02020000=20 0:03010000=1 0:03020000=2 "
     "0:03090000=2 0:03100200=2 0:04010000=4"},
    {"CfgClr", "--lds 5:3,1:2", "-CfgClr -a0", 0,
     "0:01010000=1 0:010e8481=1 0:02010000=2 0:02010100=2 0:02020000=10 0:03010000=1 0:03020000=2 "
     "0:03100200=1 0:04010000=2 0:04030000=1"},
    {"AdpGetPciInfo", "", "-AdpGetPciInfo -aALL", 0,
     "0:01010000=1 0:010e8481=1 0:02010000=2 0:02010100=2 0:02020000=10 0:04010000=1"},
};

class JournalCounts : public testing::TestWithParam<JournalRow> {};

TEST_P(JournalCounts, EachRecordIsSentAsOftenAsItsCacheSays) {
    const JournalRow& row = GetParam();
    EmuHost h = copiedHost(std::string("journal-") + row.name, row.create);
    Result run = h.cli(words(row.command));
    EXPECT_EQ(row.exitCode, run.exitCode) << run.out;
    EXPECT_EQ(row.sent, clitest::journalHistogram(h));
}

INSTANTIATE_TEST_SUITE_P(Commands, JournalCounts, testing::ValuesIn(kJournalRows),
                         [](const testing::TestParamInfo<JournalRow>& info) { return std::string(info.param.name); });

// Two controllers of 64 drives in two enclosures each: every drive is listed under its own device
// id, and both enclosures of each controller are shown.
class LargeHost : public testing::Test {
protected:
    static const char* create() { return "--controllers 2 --drives 64 --enclosures 2"; }
};

TEST_F(LargeHost, EveryDriveIsListedUnderItsOwnId) {
    EmuHost h = copiedHost("large-pdlist", create());
    Result run = h.cli(words("-PDList -aALL"));
    ASSERT_EQ(0, run.exitCode) << run.out.substr(0, 400);
    std::set<std::pair<int, int>> drives;
    size_t listed = 0;
    int adapter = -1;
    std::istringstream lines(run.out);
    std::string line;
    while (std::getline(lines, line)) {
        if (sscanf(line.c_str(), "Adapter #%d", &adapter) == 1)
            continue;
        int id = 0;
        if (sscanf(line.c_str(), "Device Id: %d", &id) == 1) {
            drives.insert(std::make_pair(adapter, id));
            ++listed;
        }
    }
    EXPECT_EQ(128u, listed);
    EXPECT_EQ(128u, drives.size());
    for (int a = 0; a < 2; ++a)
        for (int d : {0, 23, 24, 63}) {
            const std::string id =
                h.emu({"get", "controllers." + std::to_string(a) + ".drives." + std::to_string(d) + ".deviceId"}).out;
            EXPECT_EQ(1u, drives.count(std::make_pair(a, atoi(id.c_str())))) << a << " " << d;
        }
}

TEST_F(LargeHost, EveryEnclosureIsShown) {
    EmuHost h = copiedHost("large-encinfo", create());
    Result run = h.cli(words("-EncInfo -aALL"));
    ASSERT_EQ(0, run.exitCode) << run.out.substr(0, 400);
    for (int a = 0; a < 2; ++a) {
        const std::string heading = "Number of enclosures on adapter " + std::to_string(a) + " -- 2\n";
        const size_t at = run.out.find(heading);
        ASSERT_NE(std::string::npos, at) << heading;
        const size_t end = run.out.find("Number of enclosures on adapter", at + heading.size());
        const std::string section = run.out.substr(at, end == std::string::npos ? std::string::npos : end - at);
        for (int e = 0; e < 2; ++e) {
            const std::string id = h.emu({"get", "controllers." + std::to_string(a) + ".enclosures." +
                                                     std::to_string(e) + ".deviceId"})
                                       .out;
            EXPECT_NE(std::string::npos, section.find("    Enclosure " + std::to_string(e) + ":\n    Device ID" +
                                                      std::string(21, ' ') + ": " + id))
                << section.substr(0, 300);
        }
    }
}

} // namespace
