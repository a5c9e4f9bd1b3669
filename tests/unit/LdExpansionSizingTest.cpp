// What the drives of an array hold beyond a logical drive: never a wrapped, huge size.

#include "CpMgmt/CmdPro/ld/LdExpansionSizing.h"

#include <gtest/gtest.h>

namespace {

struct SizingRow {
    const char* name;
    uint8_t level;
    uint32_t drives;
    uint64_t smallest;
    uint64_t vdSize;
    bool known;
    uint64_t growable;
};

const SizingRow kRows[] = {
    {"Raid0", 0, 2, 1000, 1200, true, 800},
    {"Raid1", 1, 2, 1000, 600, true, 400},
    {"Raid5", 5, 3, 1000, 1500, true, 500},
    {"Raid6", 6, 4, 1000, 1500, true, 500},
    // No data drives: nothing to grow into, not a wrapped count.
    {"Raid5OneDrive", 5, 1, 1000, 10, true, 0},
    {"Raid6TwoDrives", 6, 2, 1000, 10, true, 0},
    {"Raid6NoDrive", 6, 0, 1000, 10, true, 0},
    // The drives hold less than the logical drive already has: 0, not a wrapped size.
    {"CapacityBelowTheDrive", 0, 2, 1000, 2500, true, 0},
    {"ProductBeyond64Bits", 0, 4, UINT64_MAX / 2, 0, true, UINT64_MAX},
    {"OtherLevel", 17, 3, 1000, 0, false, 0},
};

void PrintTo(const SizingRow& r, std::ostream* os) { *os << r.name; }

class LdExpansionSizingTest : public ::testing::TestWithParam<SizingRow> {};

TEST_P(LdExpansionSizingTest, GrowableBlocks) {
    const SizingRow& r = GetParam();
    uint64_t out = 0;
    EXPECT_EQ(r.known, growableWithinDrives(r.level, r.drives, r.smallest, r.vdSize, &out));
    if (r.known) {
        EXPECT_EQ(r.growable, out);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LdExpansionSizingTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<SizingRow>& info) { return info.param.name; });

} // namespace
