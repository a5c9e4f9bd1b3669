// A read that failed is named as a failed read, never taken for an absence nor shown as a value,
// and a faulted run's new line says what could not be done; the run ends with the firmware's
// status, described (1 for a failed driver call), and changes nothing.
#include "support/CliRun.h"
#include "support/FaultedRun.h"
#include "support/HostTemplate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using clitest::exitLine;
using clitest::FaultedRun;
using clitest::kBlankedLine;
using clitest::refusalEnd;
using clitest::Result;
using clitest::words;

// A controller that can restart on request (bit 0 of its restart capabilities).
const char kRestartable[] = "--lds 1:2 ";

struct NamedRow {
    FaultedRun run;
    const char* set;     // a norvemu "set" before the run, or null
    std::string printed; // between the blanked line and the end
    int status;          // the firmware's status the run ends with, 0 for a failed driver call
};

void PrintTo(const NamedRow& r, std::ostream* os) { *os << r.run.name; }

class FailureNamed : public testing::TestWithParam<NamedRow> {};

TEST_P(FailureNamed, EndsWithTheFailureNamedAndChangesNothing) {
    const NamedRow& r = GetParam();
    clitest::EmuHost h = clitest::copiedHost(std::string("named-") + r.run.name, r.run.create);
    if (r.set)
        h.emu(words(std::string("set ") + r.set));
    h.emu(words(std::string("fault ") + r.run.fault));
    const std::string before = clitest::stateValue(h, "controllers");
    Result run = h.cli(words(r.run.command));
    EXPECT_EQ(r.status ? r.status : 1, run.exitCode) << run.out;
    EXPECT_EQ(kBlankedLine + r.printed + (r.status ? refusalEnd(r.status) : exitLine(1)), run.out);
    EXPECT_EQ(before, clitest::stateValue(h, "controllers"));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, FailureNamed,
    testing::Values(
        // Every configuration read refused: the drive was not found missing, it could not be looked
        // for. The deletion refreshes the model itself, and that is where the read is named.
        NamedRow{
            {"delete_unread", "--lds 1:2,1:2", "status --opcode 0x04010000 --status 3 --every", "-CfgLdDel -L1 -a0"},
            nullptr,
            "\nAdapter #0: Failed to initialize RM\n",
            3},
        NamedRow{{"boot_drive_unread", "--lds 1:2,1:2", "status --opcode 0x04010000 --status 3 --every",
                  "-AdpBootDrive -Set -L1 -a0"},
                 nullptr,
                 "Adapter 0: Failed to read the configuration to find Virtual Drive 1.\n",
                 3},
        // Every drive list read refused: a drive named by enclosure and slot was not found missing,
        // it could not be looked for, whether the command changes it or reports it.
        NamedRow{{"offline_drive_list_unread", "--lds 1:2", "status --opcode 0x02010000 --status 3 --every",
                  "-PDOffline -PhysDrv[32:1] -a0"},
                 nullptr,
                 "Adapter 0: Failed to read the drives to find Device at Enclosure - 32, Slot - 1.\n",
                 3},
        NamedRow{{"info_drive_list_unread", "--lds 1:2", "status --opcode 0x02010000 --status 12 --every",
                  "-PDInfo -PhysDrv[32:5] -a0"},
                 nullptr,
                 "Adapter 0: Failed to read the drives to find Device at Enclosure - 32, Slot - 5.\n",
                 12},
        NamedRow{{"restart_eio", kRestartable, "status --opcode 0x01050000 --errno 5", "-AdpRestart -a0"},
                 "controllers.0.capabilities.extendedCaps 8454273",
                 "Adapter #0: Failed to Perform Adapter Restart Operation.\n",
                 0},
        NamedRow{{"restart_refused", kRestartable, "status --opcode 0x01050000 --status 12", "-AdpRestart -a0"},
                 "controllers.0.capabilities.extendedCaps 8454273",
                 "Adapter #0: Failed to Perform Adapter Restart Operation.\n",
                 12}),
    [](const testing::TestParamInfo<NamedRow>& info) { return std::string(info.param.run.name); });

// The enclosure's drive record, refused where its partner is read: the partner line names the
// failed read in place of "Unavailable", which says the controller reports no partners, and the
// rest of the report is shown as unfaulted.
TEST(FailureNamed, AnEnclosurePartnerThatCannotBeReadIsNotShownUnavailable) {
    clitest::EmuHost plain = clitest::copiedHost("named-partner-plain", "");
    const std::string partner = clitest::stateValue(plain, "controllers.0.enclosures.0.partner");
    Result clean = plain.cli(words("-EncInfo -aALL"));
    ASSERT_EQ(0, clean.exitCode) << clean.out;
    const std::string partnerLine = "    Partner Device Id             : " + partner + "\n\n";
    ASSERT_NE(std::string::npos, clean.out.find(partnerLine)) << clean.out;

    clitest::EmuHost h = clitest::copiedHost("named-partner", "");
    // Ten drive records come first: the eleventh is the enclosure's.
    h.emu(words("fault status --opcode 0x02020000 --status 12 --after 10"));
    Result run = h.cli(words("-EncInfo -aALL"));
    EXPECT_EQ(12, run.exitCode) << run.out;
    const std::string expected = clitest::replacedOnce(
        clitest::replacedOnce(clean.out, partnerLine,
                              "Adapter 0: Failed to get the Partner Device Id of the Enclosure\n"),
        exitLine(0), refusalEnd(12));
    EXPECT_EQ(expected, run.out);
    EXPECT_EQ(std::string::npos, run.out.find("Unavailable")) << run.out;
}

// Every drive record refused: each part of the enclosure that could not be read is named, and the
// run ends with the refusal's status, described.
TEST(FailureNamed, AnEnclosureWhoseRecordsAreAllRefusedEndsWithTheirStatus) {
    clitest::EmuHost h = clitest::copiedHost("named-enclosure", "");
    h.emu(words("fault status --opcode 0x02020000 --status 3 --every"));
    Result run = h.cli(words("-EncInfo -aALL"));
    EXPECT_EQ(3, run.exitCode) << run.out;
    EXPECT_EQ("", clitest::missingInOrder(run.out, {"Adapter 0: Failed to get FRU data of the Enclosure\n",
                                                    "Adapter 0: Failed to get the Partner Device Id of the Enclosure\n",
                                                    "Adapter 0: Failed to get Inquiry data of the Enclosure\n"}))
        << run.out;
    EXPECT_EQ(refusalEnd(3), run.out.substr(run.out.size() - std::min(run.out.size(), refusalEnd(3).size())));
}

} // namespace
