// The line of one drive on the drive-operation progress screen: position, 50-column bar with the
// percentage or ERROR at columns 22-26, elapsed time.
#include "CpMgmt/CmdPro/common/PdOperationSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One table row: an item, the zeroMeansDone flag and the whole line it must print. Judging by the
// expected lines, the item's fields are the enclosure, the slot, the progress out of 65535, the
// elapsed seconds and an error flag.
struct LineCase {
    const char* name;
    ProgressLineItem item;
    bool zeroMeansDone;
    std::string line;
};

// Lets gtest name a failing row by its name.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class ProgressLineTest : public ::testing::TestWithParam<LineCase> {};

// Compares the whole line, including the position padding and the trailing "\n\r".
TEST_P(ProgressLineTest, Line) {
    const LineCase& c = GetParam();
    EXPECT_EQ(c.line, printProgressLine(c.item, c.zeroMeansDone));
}

// In FivePercent, 3277 of 65535 is 5 %, which fills 2 columns (5 / 2), so the bar is "##" followed
// by the filler. Columns 22-26 hold the text, so a two-digit percentage leaves column 22 to the
// bar, as the 23 '#' of Half (49 %, 24 columns filled) show. ERROR takes all five columns and
// hides the fill beneath it. Enclosure 0xFFFF prints "--", one column shorter than "032". 3725
// seconds is 01:02:05.
INSTANTIATE_TEST_SUITE_P(
    Lines, ProgressLineTest,
    ::testing::Values(LineCase{"FivePercent",
                               {32, 5, 3277, 75, false},
                               false,
                               "       032 :05     ##*********************05 %*********************** 00:01:15\n\r"},
                      LineCase{"Error",
                               {32, 5, 32767, 75, true},
                               false,
                               "       032 :05     ######################ERROR*********************** 00:01:15\n\r"},
                      LineCase{"CompleteWithoutEnclosure",
                               {0xFFFF, 2, 65535, 3725, false},
                               false,
                               "       -- :02     ######################100 %####################### 01:02:05\n\r"},
                      LineCase{"Zero",
                               {32, 5, 0, 0, false},
                               false,
                               "       032 :05     ***********************00 %*********************** 00:00:00\n\r"},
                      LineCase{"Half",
                               {252, 17, 32767, 59, false},
                               false,
                               "       252 :17     #######################49 %*********************** 00:00:59\n\r"},
                      LineCase{"ZeroAfterTheFirstCycleIsDone",
                               {32, 5, 0, 119, false},
                               true,
                               "       032 :05     ######################100 %####################### 00:01:59\n\r"},
                      LineCase{"ZeroMeansDoneLeavesOtherValues",
                               {32, 5, 3277, 75, false},
                               true,
                               "       032 :05     ##*********************05 %*********************** 00:01:15\n\r"},
                      LineCase{"ErrorAtZero",
                               {32, 5, 0, 0, true},
                               false,
                               "       032 :05     **********************ERROR*********************** 00:00:00\n\r"}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// A progress value with the percentage and the minutes both expected from it.
struct ArithmeticCase {
    uint16_t value;
    int percent;
    int minutes;
};

void PrintTo(const ArithmeticCase& c, std::ostream* os) { *os << c.value; }

class ProgressArithmeticTest : public ::testing::TestWithParam<ArithmeticCase> {};

// Both results truncate. 32767 * 100 / 65535 is 49.99, so the percentage is 49, and 32767 / 60 is
// 546.1, so the minutes are 546. 119 seconds is still 1 minute.
TEST_P(ProgressArithmeticTest, PercentAndMinutesTruncate) {
    EXPECT_EQ(GetParam().percent, progressPercent(GetParam().value));
    EXPECT_EQ(GetParam().minutes, progressMinutes(GetParam().value));
}

INSTANTIATE_TEST_SUITE_P(Values, ProgressArithmeticTest,
                         ::testing::Values(ArithmeticCase{0, 0, 0}, ArithmeticCase{59, 0, 0}, ArithmeticCase{119, 0, 1},
                                           ArithmeticCase{32767, 49, 546}, ArithmeticCase{65535, 100, 1092}));

} // namespace
