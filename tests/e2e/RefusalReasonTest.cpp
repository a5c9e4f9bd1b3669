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

// Built on the first call, from the emulator's "create" and then "journal clear", and reused by
// every case that names it; each run works on the host that copy() returns.
const clitest::HostCopies& freshHost() {
    static clitest::HostCopies copies({"create", "journal clear"});
    return copies;
}

// A RAID 1 over 32:0 and 32:1, so a drive list and a logical drive of it are real.
const clitest::HostCopies& mirrorHost() {
    // Same lifetime as freshHost: the static is built only on the first call, which comes from a
    // test body that uses this host.
    static clitest::HostCopies copies({"create --lds 1:2", "journal clear"});
    return copies;
}

// Drive 32:3 (the fourth) is a JBOD drive.
const clitest::HostCopies& jbodHost() {
    // The drive in slot 3 starts in the JBOD state, which is what jbod_drive_made_jbod needs to be
    // refused.
    static clitest::HostCopies copies({"create --drive-states 3=jbod", "journal clear"});
    return copies;
}

// A folder that no host has, so a file named in it can be neither created nor written.
#define NO_FOLDER "/nonexistent-norvcli-folder"

// The failure line that follows each reason found while the line is parsed. Those rows then exit
// with 1.
const std::string kParseFailed = "Failed to parse command. Use -h option for usage.\n";
// The -CfgRestore failure line. All three restore rows put it after their own reason.
const std::string kRestoreFailed = "Failed to restore config data.\n";
// Long enough for a configuration file, with no header of one.
const std::string kNoHeader(600, 'z');

// One row per refused command line. The test compares the output against echoed, the blanked line,
// shown and the exit line, in that order.
struct ReasonCase {
    const char* name;
    // A function rather than a host, so a row's static HostCopies is built only when a test body
    // calls it.
    const clitest::HostCopies& (*host)();
    const char* fileName; // written into the host's directory before the run when not null
    // Written only when fileName is set. The empty string gives a zero-length file, which
    // empty_firmware_image needs, and kNoHeader.c_str() gives 600 bytes of 'z'.
    const char* fileText;
    const char* line;
    // The reason line followed by the command's own failure line. The test appends the exit line
    // itself.
    std::string shown; // everything after the blanked line, up to the exit line
    // Not always 1: refusals that stop at a firmware-style failure keep that failure's code. For
    // example, spare_of_array_member expects 11, spare_of_missing_array 9 and empty_firmware_image
    // 17.
    int exitCode;
    // Output the scanner prints before the blanked line. The 17-array row lists 17 values joined
    // by 16 commas, so it expects 16 commas here. The oversized-size row expects the scanner's
    // echo of the number.
    const char* echoed = ""; // what the scanner echoes ahead of the blanked line (stray commas)
};

// gtest prints a parameter with this overload, so a failing row is reported by its name rather
// than as raw bytes.
void PrintTo(const ReasonCase& c, std::ostream* os) { *os << c.name; }

class RefusalReason : public ::testing::TestWithParam<ReasonCase> {};

// One check per row: the reason comes first, the exit code is kept, and the controller state is
// unchanged.
TEST_P(RefusalReason, IsNamedBeforeTheFailureLine) {
    const ReasonCase& c = GetParam();
    // The host name carries the row name, so each row gets a separate copy of its template.
    std::unique_ptr<EmuHost> h = c.host().copy(std::string("reason-") + c.name);
    // Written into the host's directory, where the line's relative -f name is expected to find it.
    // restore_short_file depends on the file being found, because its expected reason is about the
    // header and not about opening the file.
    if (c.fileName)
        clitest::writeFile(h->dir() + "/" + c.fileName, c.fileText);
    // Snapshot taken after the file is written and before the command runs, so only the command's
    // effect is compared.
    const std::string before = clitest::controllersState(*h);
    clitest::Result r = h->cli(words(c.line));
    // An exact match, not a search. Any extra line, or the reason printed after the failure line,
    // fails the row.
    EXPECT_EQ(c.echoed + kBlankedLine + c.shown + exitLine(c.exitCode), r.out) << c.line;
    EXPECT_EQ(c.exitCode, r.exitCode) << r.out;
    // A refusal must leave every controller as it found it, including drive states and running
    // operations.
    EXPECT_EQ(before, clitest::controllersState(*h));
}

// Rows fall into groups. Parse-stage range checks end with kParseFailed and exit 1; for example,
// RebuildRate 101 is refused against 0 ~ 100, and CacheFlushInterval 300 against 0 ~ 255. Restore
// rows end with kRestoreFailed. Drive-state rows end with the command's own failure line. The rows
// that write to NO_FOLDER expect each command's own failure text after the shared file reason.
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
        ReasonCase{"boot_drive_of_two", freshHost, nullptr, nullptr, "-AdpBootDrive -Set -PhysDrv[32:0,32:1] -a0",
                   "Invalid drive list: the command takes one drive, 2 are given.\n" + kParseFailed, 1},
        ReasonCase{"drive_statistics_of_two", freshHost, nullptr, nullptr,
                   "-DpmStat -Dsply lct -PhysDrv[32:0,32:1] -a0",
                   "Invalid drive list: the command takes one drive, 2 are given.\n" + kParseFailed, 1},
        ReasonCase{"device_id_beyond_word", freshHost, "fw.rom", "x", "-PdFwDownload -EncDevId [70000] -f fw.rom -a0",
                   "Invalid device id 70000: give a number of 0 ~ 65535.\n" + kParseFailed, 1},
        ReasonCase{"battery_offset_beyond_word", freshHost, nullptr, nullptr,
                   "-AdpBbuCmd -GetGGEEPData -Offset 12345 -NumBytes 2 -a0",
                   "Invalid offset 12345 provided! Valid offsets are 0 ~ ffff, in hexadecimal without a sign.\n" +
                       kParseFailed,
                   1},
        // The pattern's own line, printed around the printer, is the reason: nothing is added.
        ReasonCase{"erase_pattern_short", mirrorHost, nullptr, nullptr,
                   "-SecureErase -Start -Normal -ErasePattern 0101010 -PhysDrv[32:5] -a0",
                   "Invalid pattern\n" + kParseFailed, 1},
        ReasonCase{"erase_pattern_digit", mirrorHost, nullptr, nullptr,
                   "-SecureErase -Start -Normal -ErasePattern 01201010 -PhysDrv[32:5] -a0",
                   "Invalid pattern 01201010\n" + kParseFailed, 1},
        ReasonCase{"size_beyond_blocks", freshHost, nullptr, nullptr, "-CfgLdAdd -r0[32:0] -sz9999999999999.5TB -a0",
                   "Invalid size 9999999999999.5 TB provided! It is larger than any logical drive can be.\n" +
                       kParseFailed,
                   1, "yytext_dup is 9999999999999.5"},
        ReasonCase{"property_not_carried", freshHost, nullptr, nullptr, "-AdpGetProp SecurityKeyPerPd -a0",
                   "Invalid property SecurityKeyPerPd provided! The tool neither sets nor shows it.\n" + kParseFailed,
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
                   1},
        ReasonCase{"spare_of_array_member", mirrorHost, nullptr, nullptr, "-PDHSP -Set -PhysDrv[32:0] -a0",
                   "The drive at EnclId-32 SlotId-0 belongs to an array.\n"
                   "Adapter #0: Failed to Perform PD hotspare Operation.\n",
                   11},
        ReasonCase{"spare_of_missing_array", mirrorHost, nullptr, nullptr,
                   "-PDHSP -Set -Dedicated -Array5 -PhysDrv[32:3] -a0",
                   "Invalid array 5: Adapter 0 has 1 array(s), numbered from 0.\n"
                   "Adapter #0: Failed to Perform PD hotspare Operation.\n",
                   9},
        ReasonCase{"spare_of_17_arrays", mirrorHost, nullptr, nullptr,
                   "-PDHSP -Set -Dedicated -Array0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0 -PhysDrv[32:3] -a0",
                   "A dedicated hot spare serves at most 16 arrays: 17 are given.\n"
                   "Adapter #0: Failed to Perform PD hotspare Operation.\n",
                   1, ",,,,,,,,,,,,,,,,"},
        ReasonCase{"good_drive_made_good", freshHost, nullptr, nullptr, "-PDMakeGood -PhysDrv[32:3] -a0",
                   "The drive at EnclId-32 SlotId-3 is in that state already.\n"
                   "Adapter: 0: Failed to change PD state at EnclId-32 SlotId-3.\n",
                   1},
        ReasonCase{"online_drive_made_online", mirrorHost, nullptr, nullptr, "-PDOnline -PhysDrv[32:0] -a0",
                   "The drive at EnclId-32 SlotId-0 is in that state already.\n"
                   "Adapter: 0: Failed to change PD state at EnclId-32 SlotId-0.\n",
                   1},
        ReasonCase{"jbod_drive_made_jbod", jbodHost, nullptr, nullptr, "-PDMakeJBOD -PhysDrv[32:3] -a0",
                   "The drive at EnclId-32 SlotId-3 is in that state already.\n"
                   "Adapter: 0: Failed to change PD state at EnclId-32 SlotId-3.\n",
                   1},
        ReasonCase{"removal_of_missing_drive", freshHost, nullptr, nullptr, "-PdPrpRmv -PhysDrv[32:11] -a0",
                   "Adapter 0: Device at Enclosure - 32, Slot - 11 is not found.\n"
                   "Adapter #0: Failed to Perform prepare for removal Operation.\n",
                   1},
        ReasonCase{"reconstruction_adding_missing_drive", mirrorHost, nullptr, nullptr,
                   "-LDRecon -Start -r1 -Add -PhysDrv[32:11] -L0 -a0",
                   "Adapter 0: Device at Enclosure - 32, Slot - 11 is not found.\n"
                   "Adapter #0: Failed to Perform LD reconstruction Operation.\n",
                   1},
        ReasonCase{"config_saved_nowhere", freshHost, nullptr, nullptr, "-CfgSave -f " NO_FOLDER "/x.cfg -a0",
                   "The file " NO_FOLDER "/x.cfg cannot be created or written: check that its folder exists and "
                   "may be written.\nFailed to get config data.\n",
                   1},
        ReasonCase{"events_written_nowhere", freshHost, nullptr, nullptr,
                   "-AdpEventLog -GetEvents -f " NO_FOLDER "/e.txt -a0",
                   "The file " NO_FOLDER "/e.txt cannot be created or written: check that its folder exists and "
                   "may be written.\nAdpEventLog failed\n",
                   1},
        ReasonCase{"summary_written_nowhere", freshHost, nullptr, nullptr, "-ShowSummary -f " NO_FOLDER "/s.txt -a0",
                   "The file " NO_FOLDER "/s.txt cannot be created or written: check that its folder exists and "
                   "may be written.\nFailed to open the file\n",
                   1},
        ReasonCase{"perfmon_results_written_nowhere", freshHost, nullptr, nullptr,
                   "-Perfmon -getresults -f " NO_FOLDER "/p.txt -a0",
                   "The file " NO_FOLDER "/p.txt cannot be created or written: check that its folder exists and "
                   "may be written.\nAdapter #0: Failed to Perform PerfMonCp Operation.\n",
                   1},
        ReasonCase{"empty_firmware_image", freshHost, "empty.rom", "", "-AdpFwFlash -f empty.rom -a0",
                   "The image file empty.rom is empty.\n"
                   "ERROR: Failed to Validate The Image File empty.rom. Stop!!!\n",
                   17}));

} // namespace
