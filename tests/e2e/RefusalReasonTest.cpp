// A command line the tool refuses on its own, before or instead of a firmware command, names what
// was wrong ahead of the command's own failure line, keeps its exit code and changes nothing.
#include "support/CliRun.h"
#include "support/EmuState.h"
#include "support/HostTemplate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using clitest::EmuHost;
using clitest::exitLine;
using clitest::kBlankedLine;
using clitest::words;

const clitest::HostCopies& freshHost() {
    static clitest::HostCopies copies({"create", "journal clear"});
    return copies;
}

// A RAID 1 over 32:0 and 32:1, so a drive list and a logical drive of it are real.
const clitest::HostCopies& mirrorHost() {
    static clitest::HostCopies copies({"create --lds 1:2", "journal clear"});
    return copies;
}

const std::string kParseFailed = "Failed to parse command. Use -h option for usage.\n";
const std::string kRestoreFailed = "Failed to restore config data.\n";
// Long enough for a configuration file, with no header of one.
const std::string kNoHeader(600, 'z');

struct ReasonCase {
    const char* name;
    const clitest::HostCopies& (*host)();
    const char* fileName; // written into the host's directory before the run when not null
    const char* fileText;
    const char* line;
    std::string shown; // everything after the blanked line, up to the exit line
    int exitCode;
};

void PrintTo(const ReasonCase& c, std::ostream* os) { *os << c.name; }

class RefusalReason : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(RefusalReason, IsNamedBeforeTheFailureLine) {
    const ReasonCase& c = GetParam();
    std::unique_ptr<EmuHost> h = c.host().copy(std::string("reason-") + c.name);
    if (c.fileName)
        clitest::writeFile(h->dir() + "/" + c.fileName, c.fileText);
    const std::string before = clitest::controllersState(*h);
    clitest::Result r = h->cli(words(c.line));
    EXPECT_EQ(kBlankedLine + c.shown + exitLine(c.exitCode), r.out) << c.line;
    EXPECT_EQ(c.exitCode, r.exitCode) << r.out;
    EXPECT_EQ(before, clitest::controllersState(*h));
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusalReason,
    ::testing::Values(
        ReasonCase{"ld_beyond_63", freshHost, nullptr, nullptr, "-LDInfo -L99 -a0",
                   "Invalid value 99 provided! Valid values are 0 ~ 63.\n" + kParseFailed, 1},
        ReasonCase{"slot_beyond_byte", freshHost, nullptr, nullptr, "-PDInfo -PhysDrv[32:300] -a0",
                   "Invalid drive 32:300: give it as E:S, the enclosure's device id and a slot number of 0 ~ 255.\n" +
                       kParseFailed,
                   1},
        ReasonCase{"enclosure_beyond_word", freshHost, nullptr, nullptr, "-PDInfo -PhysDrv[70000:1] -a0",
                   "Invalid drive 70000:1: give it as E:S, the enclosure's device id and a slot number of 0 ~ 255.\n" +
                       kParseFailed,
                   1},
        ReasonCase{"rate_beyond_100", freshHost, nullptr, nullptr, "-AdpSetProp RebuildRate 101 -a0",
                   "Invalid value 101 provided! Valid values are 0 ~ 100.\n" + kParseFailed, 1},
        ReasonCase{"flush_beyond_byte", freshHost, nullptr, nullptr, "-AdpSetProp CacheFlushInterval 300 -a0",
                   "Invalid value 300 provided! Valid values are 0 ~ 255.\n" + kParseFailed, 1},
        ReasonCase{"pause_start_beyond_day", freshHost, nullptr, nullptr,
                   "-AdpSetProp -DisableLdPS -interval 100 -time 5000 -a0",
                   "Invalid value 5000 provided! Valid values are 0 ~ 1439.\n" + kParseFailed, 1},
        ReasonCase{"pr_start_no_date", freshHost, nullptr, nullptr, "-AdpPR -SetStartTime 20251340 3 -a0",
                   "Invalid date 20251340 provided! Give a day of the calendar as yyyymmdd.\n" + kParseFailed, 1},
        ReasonCase{"pr_start_before_2000", freshHost, nullptr, nullptr, "-AdpPR -SetStartTime 19991201 3 -a0",
                   "Invalid date 19991201 provided! A start time lies in 2000 or later.\n" + kParseFailed, 1},
        ReasonCase{"pr_start_hour", freshHost, nullptr, nullptr, "-AdpPR -SetStartTime 20251201 30 -a0",
                   "Invalid value 30 provided! Valid values are 0 ~ 23.\n" + kParseFailed, 1},
        ReasonCase{"cc_start_no_date", freshHost, nullptr, nullptr, "-AdpCcSched -SetStartTime 20251340 3 -a0",
                   "Invalid date 20251340 provided! Give a day of the calendar as yyyymmdd.\n" + kParseFailed, 1},
        ReasonCase{"perfmon_interval_0", freshHost, nullptr, nullptr, "-Perfmon -start -interval 0 -a0",
                   "Invalid value 0 provided! Valid values are 1 ~ 1440.\n" + kParseFailed, 1},
        ReasonCase{"restore_missing_file", freshHost, nullptr, nullptr, "-CfgRestore -f none.cfg -a0",
                   "The configuration file none.cfg cannot be opened or read.\n" + kRestoreFailed, 1},
        ReasonCase{"restore_short_file", freshHost, "short.cfg", "x", "-CfgRestore -f short.cfg -a0",
                   "The file short.cfg is not a configuration saved with -CfgSave: its length or header does not "
                   "match.\n" +
                       kRestoreFailed,
                   1},
        ReasonCase{"restore_no_signature", freshHost, "zeros.cfg", kNoHeader.c_str(), "-CfgRestore -f zeros.cfg -a0",
                   "The file zeros.cfg is not a configuration saved with -CfgSave: its length or header does not "
                   "match.\n" +
                       kRestoreFailed,
                   1},
        ReasonCase{"setverify_missing_file", freshHost, nullptr, nullptr, "-AdpSetVerify -f none.txt -a0",
                   "Adapter #0\n\nERROR: Failed to open file none.txt.\n", 1},
        ReasonCase{"name_too_long", mirrorHost, nullptr, nullptr, "-LDSetProp -Name ABCDEFGHIJKLMNOP -L0 -a0",
                   "Invalid name ABCDEFGHIJKLMNOP: the name of a virtual drive holds at most 15 characters.\n"
                   "\nAdapter 0: Set Property Failed on Vd object\n",
                   1}));

} // namespace
