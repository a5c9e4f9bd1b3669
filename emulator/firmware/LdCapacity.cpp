/*
 * Works out the blocks of data a logical drive holds from its level, its span sizes and the drive
 * count of its first span's array, then adds those of SSD caching drives to the configured base
 * cache size.
 */
#include "LdCapacity.h"

namespace emu {

// Splits spanned levels, so 50 gives 5 and 10 gives 1; 17 keeps its value.
uint32_t primaryLevel(uint32_t level) { return level >= 10 && level != 17 ? level / 10 : level; }

// The blocks of data a logical drive holds.
uint64_t dataBlocks(const LogicalDrive& l, uint32_t perSpan) {
    uint64_t total = 0;
    uint32_t level = primaryLevel(l.raidLevel);
    for (const LdSpan& s : l.spans) {
        uint32_t data = level == 0 ? perSpan : level == 5 ? perSpan - 1 : level == 6 ? perSpan - 2 : perSpan / 2;
        // Levels 1 and 17 halve all drives: with 3 per span and 1000 blocks, 1500; level 5 with 4
        // per span gives 3000.
        total += level == 1 || level == 17 ? perSpan * s.blocks / 2 : data * s.blocks;
    }
    return total;
}

uint32_t drivesPerSpan(const Controller& c, const LogicalDrive& l) {
    for (const ConfigArray& a : c.config.arrays)
        if (!l.spans.empty() && a.ref == l.spans[0].array)
            return static_cast<uint32_t>(a.drives.size());
    return 0;
}

uint32_t currentSscSizeGb(const Controller& c) {
    // 512-byte blocks: 2^21 of them make a GB.
    uint64_t total = c.limits.currentSscSizeGb;
    for (const LogicalDrive& l : c.config.logicalDrives)
        if (l.sscd)
            total += dataBlocks(l, drivesPerSpan(c, l)) >> 21;
    // Larger sums are capped at 0xFFFF.
    return total > 0xFFFF ? 0xFFFF : static_cast<uint32_t>(total);
}

} // namespace emu
