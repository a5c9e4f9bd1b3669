// -CfgFreeSpaceinfo of logical drives that use part of their arrays: each span's free slot after
// the logical drive, with the capacity a logical drive of that level would get from it, from the
// emulated configuration. Spanned drives that take their arrays whole leave no slot.
#include "PdReportsSupport.h"
#include "support/HostTemplate.h"

#include <cctype>
#include <cinttypes>
#include <string>
#include <vector>

namespace {

using namespace pdreports;

struct Row {
    const char* name;
    const char* lds;           // norvemu create --lds
    bool spansTakeArraysWhole; // a spanned drive made of whole arrays
};

std::ostream& operator<<(std::ostream& out, const Row& r) { return out << r.name; }

const Row kRows[] = {
    {"raid10-60-percent", "10:2:2:60", false},
    {"raid50-50-percent", "50:3:2:50", false},
    {"raid60-25-percent-three-spans", "60:4:3:25", false},
    {"raid10-whole-arrays", "10:2:2", true},
    {"raid5-40-percent", "5:3:1:40", false},
    {"raid1-whole-array", "1:2", false},
};

std::string rowName(const testing::TestParamInfo<Row>& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        name += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

std::string blocksText(uint64_t blocks) {
    char hex[32];
    snprintf(hex, sizeof hex, "0x%" PRIx64, blocks);
    char size[NUMBER_TEXT_LEN];
    formatSizeKb(blocks / 2, size);
    return std::string(hex) + " blocks(" + size + ")\n";
}

// What a logical drive of LEVEL gets from BLOCKS on each of N drives.
uint64_t usable(uint32_t level, uint64_t blocks, uint64_t n) {
    uint32_t primary = level >= 10 && level != 17 ? level / 10 : level;
    switch (primary) {
        case 0: return blocks * n;
        case 5: return blocks * (n - 1);
        case 6: return blocks * (n - 2);
        default: return blocks * n / 2;
    }
}

class FreeSpaceInfo : public testing::TestWithParam<Row> {};

TEST_P(FreeSpaceInfo, OneSlotPerSpanWithTheRoomItsArrayHasLeft) {
    const Row& row = GetParam();
    EmuHost h = clitest::copiedHost(std::string("freespace-") + row.name,
                                    std::string("--drives 14 --mixed-drives --lds ") + row.lds);
    emu::Host state = stateOf(h);
    ASSERT_EQ(1u, state.controllers.size());
    const emu::Controller& c = state.controllers[0];
    ASSERT_EQ(1u, c.config.logicalDrives.size());
    const emu::LogicalDrive& l = c.config.logicalDrives[0];
    std::string expected = kBlankedLine + "Number of DISK GROUPS: 1\n\nDISK GROUP: 0 Number of Spans: " +
                           std::to_string(l.spans.size()) + "\n\n";
    for (size_t j = 0; j < l.spans.size(); ++j) {
        const emu::ConfigArray* array = nullptr;
        for (const emu::ConfigArray& a : c.config.arrays)
            if (a.ref == l.spans[j].array)
                array = &a;
        ASSERT_NE(nullptr, array);
        const std::string span = "SPAN: " + std::to_string(j);
        const uint64_t used = l.spans[j].startBlock + l.spans[j].blocks;
        // A spanned drive that takes its arrays whole leaves nothing, whatever the arrays' sizes.
        if (used >= array->sizeBlocks || row.spansTakeArraysWhole) {
            expected += span + " Number of Free Space Slots: 0\n";
            continue;
        }
        const std::string free = blocksText(usable(l.raidLevel, array->sizeBlocks - used, array->drives.size()));
        expected += span + " Number of Free Space Slots: 1\nSlot: 0 Free space: " + free + span +
                    " Total Number of Free Space : " + free + "\n";
    }
    Result r = h.cli(words("-CfgFreeSpaceinfo -a0"));
    EXPECT_EQ(0, r.exitCode) << r.out;
    EXPECT_EQ("", clitest::wholeBlockDifference(r.out, {expected, exitLine(0)}));
}

INSTANTIATE_TEST_SUITE_P(LogicalDrives, FreeSpaceInfo, testing::ValuesIn(kRows), rowName);

} // namespace
