// A sign typed before a number selects nothing: wherever a number or a list of numbers stands
// (adapters, logical drives, drive slots and enclosures, device ids, PHYs, arrays, indexes,
// sizes, rates, delays, counts, offsets, global-option values), the line is refused before
// anything reaches the controller, and the emulated host is left byte for byte as it was.
#include "support/CliRun.h"
#include "support/HostTemplate.h"
#include "support/RowName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using clitest::EmuHost;
using clitest::exitLine;
using clitest::LineRow;
using clitest::refusedAt;
using clitest::words;

// The command's parser refuses the offset OFFSET: the grammar blanked the screen line first.
std::string offsetRefused(const std::string& offset) {
    return clitest::kBlankedLine + "Invalid offset " + offset +
           " provided! Valid offsets are 0 ~ ffff, in hexadecimal without a sign.\n"
           "Failed to parse command. Use -h option for usage.\n" +
           exitLine(1);
}

const LineRow kSignedRows[] = {
    {"RebuildRate", "-AdpSetProp RebuildRate -60 -a0", refusedAt("-60")},
    {"RebuildRatePlus", "-AdpSetProp RebuildRate +60 -a0", refusedAt("+60")},
    {"RateBlankAfterSign", "-AdpSetProp RebuildRate - 60 -a0", refusedAt("- 60")},
    {"Adapter", "-LDInfo -L0 -a-0", refusedAt("-0")},
    {"AdapterPlus", "-PDList -a+0", refusedAt("+0")},
    {"AdapterInList", "-PDList -a0,-1", "," + refusedAt("-1")},
    {"LogicalDrive", "-CfgLdDel -L-1 -a0", refusedAt("-1")},
    {"LogicalDriveInList", "-LDInfo -L0,+1 -a0", "," + refusedAt("+1")},
    // A sign inside a bracket makes it no list; one before the bracket is refused itself.
    {"Slot", "-PDOffline -PhysDrv [252:-3] -a0", "[" + refusedAt("252")},
    {"SignedDriveList", "-PDOffline -PhysDrv -[252:3] -a0", refusedAt("-[")},
    {"SignedDriveListPlus", "-PDMakeGood -PhysDrv +[252:0,252:1] -a0", refusedAt("+[")},
    {"SignedDeviceIdList", "-PdFwDownload -EncDevId -[1] -f fw.rom -a0", refusedAt("-[")},
    {"Phy", "-PhyInfo -phy-1 -a0", refusedAt("-1")},
    {"Array", "-PDHSP -Set -Dedicated -Array-1 -PhysDrv [252:3] -a0", refusedAt("-1")},
    // A line that may carry a key names its command, never a word of it.
    {"ForeignIndex", "-CfgForeign -Clear -1 -a0", refusedAt("-CfgForeign")},
    {"RaidLevel", "-CfgLdAdd -r-1 [252:0,252:1] -a0", refusedAt("-1")},
    {"Size", "-CfgLdAdd -r0 [252:0] -sz-100 -a0", refusedAt("-100")},
    {"SizeFraction", "-CfgLdAdd -r0 [252:0] -sz-1.5 -a0", refusedAt("-1.5")},
    {"Percent", "-LDExpansion -p-10 -L0 -a0", refusedAt("-10")},
    {"Delay", "-AdpPR -SetDelay -5 -a0", refusedAt("-5")},
    {"Count", "-AdpEventLog -GetLatest -3 -f ev.txt -a0", refusedAt("-3")},
    {"PerfTuning", "-AdpSetProp -PerfMode 1 -MaxFlushLines -8 -NumIOsToOrder 16 -a0", refusedAt("-8")},
    {"PageLength", "-PDList -a0 -page -5", refusedAt("-5")},
    {"DebugLevel", "-PDList -a0 -SetDbgLevel -4", refusedAt("-4")},
    // The offset is a free word read as hexadecimal: its sign is refused by the command's parser,
    // which names the offset.
    {"EepromOffset", "-AdpBbuCmd -GetGGEEPData -Offset -40 -NumBytes 2 -a0", offsetRefused("-40")},
    {"EepromOffsetPlus", "-AdpBbuCmd -GetGGEEPData -Offset +40 -NumBytes 2 -a0", offsetRefused("+40")},
};

class SignedNumber : public ::testing::TestWithParam<LineRow> {};

TEST_P(SignedNumber, IsRefusedBeforeAnythingIsSent) {
    const LineRow& row = GetParam();
    EmuHost h = clitest::copiedHost(std::string("signed-") + row.name, "--drives 4 --lds 0:2");
    const std::string before = clitest::readFile(h.stateFile());
    const clitest::Result run = h.cli(words(row.line));
    EXPECT_EQ(row.out, run.out);
    EXPECT_EQ(1, run.exitCode);
    EXPECT_EQ("", clitest::journalHistogram(h));
    EXPECT_EQ(before, clitest::readFile(h.stateFile()));
}

INSTANTIATE_TEST_SUITE_P(Rows, SignedNumber, ::testing::ValuesIn(kSignedRows), clitest::rowNameOf<LineRow>);

// Without the sign the same words reach the controller: the refusal above is the sign's alone.
TEST(SignedNumber, UnsignedRateIsSet) {
    EmuHost h = clitest::copiedHost("signed-unsigned", "--drives 4 --lds 0:2");
    const clitest::Result run = h.cli(words("-AdpSetProp RebuildRate 60 -a0"));
    EXPECT_EQ(0, run.exitCode) << run.out;
    EXPECT_EQ("60", clitest::stateValue(h, "controllers.0.properties.rebuildRate"));
}

} // namespace
