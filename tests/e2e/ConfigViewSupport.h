#ifndef NORVCLI_TESTS_E2E_CONFIGVIEWSUPPORT_H
#define NORVCLI_TESTS_E2E_CONFIGVIEWSUPPORT_H

// What the whole-view tests of a configuration that is not the controller's own (a split mirror,
// a foreign configuration) share: the texts of a disk group, an array, a logical drive and the
// drive block, each built from a configuration of the emulated state.

#include "PdReportsSupport.h"

#include "core/SizeFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cfgview {

using pdreports::format;

inline std::string sizeKb(uint64_t kb) {
    char text[NUMBER_TEXT_LEN];
    formatSizeKb(kb, text);
    return text;
}

inline const emu::ConfigArray* arrayOf(const emu::Configuration& k, uint32_t ref) {
    for (const emu::ConfigArray& a : k.arrays)
        if (a.ref == ref)
            return &a;
    ADD_FAILURE() << "no array " << ref;
    return nullptr;
}

// The levels as the firmware reports them: primary, secondary, qualifier.
struct LevelName {
    uint32_t level;
    int primary, secondary, qualifier;
};
const LevelName kLevelNames[] = {
    {0, 0, 0, 0}, {1, 1, 0, 0}, {5, 5, 0, 3}, {6, 6, 0, 3}, {10, 1, 3, 0}, {50, 5, 3, 3}, {60, 6, 3, 3}, {17, 1, 0, 0},
};

// The property lines of a logical drive that keeps the properties every emulated logical drive
// starts with, up to the caching line.
const char* const kMadePropertiesText =
    "Default Cache Policy: WriteBack, ReadAhead, Cached, No Write Cache if Bad BBU\n"
    "Current Cache Policy: WriteBack, ReadAhead, Cached, No Write Cache if Bad BBU\n"
    "Default Access Policy: Read/Write\nCurrent Access Policy: Read/Write\n"
    "Disk Cache Policy   : Disk's Default\nEncryption Type     : None\n"
    "Default Power Savings Policy: Controller Defined\n"
    "Current Power Savings Policy: Controller Defined\n"
    "Can spin up in 1 minute: No\nLD has drives that support T10 power conditions: No\n"
    "LD's IO profile supports MAX power savings with cached writes: No\n"
    "Bad Blocks Exist: No\nPI type: No PI\n\n";

// Each logical drive of these views keeps the properties every emulated logical drive starts
// with; the text below shows those.
inline void expectMadeProperties(const emu::LogicalDrive& l) {
    const emu::LogicalDrive made;
    EXPECT_EQ(made.defaultCachePolicy, l.defaultCachePolicy);
    EXPECT_EQ(made.currentCachePolicy, l.currentCachePolicy);
    EXPECT_EQ(made.accessPolicy, l.accessPolicy);
    EXPECT_EQ(made.diskCachePolicy, l.diskCachePolicy);
    EXPECT_EQ(made.encryption, l.encryption);
    EXPECT_EQ(made.powerSavingPolicy, l.powerSavingPolicy);
    EXPECT_EQ(made.currentPowerSavingPolicy, l.currentPowerSavingPolicy);
    EXPECT_EQ(made.powerCapabilities, l.powerCapabilities);
    EXPECT_EQ(made.piType, l.piType);
    EXPECT_EQ(made.badBlocksUncorrected, l.badBlocksUncorrected);
    EXPECT_EQ(made.state, l.state);
    EXPECT_FALSE(l.preservedCache);
    EXPECT_FALSE(l.sscd);
}

// BLOCKS of SECTORSIZE bytes in KB.
inline uint64_t blocksKb(uint64_t blocks, uint32_t sectorSize) {
    return sectorSize == 512 ? blocks / 2 : blocks * (sectorSize / 1024);
}

// The logical drive's own text: its layout from its spans in K, on drives of SECTORSIZE-byte
// sectors, then its properties.
inline std::vector<std::string> ldTextLines(const emu::Configuration& k, const emu::LogicalDrive& l,
                                            uint32_t sectorSize = 512) {
    expectMadeProperties(l);
    const LevelName* level = nullptr;
    for (const LevelName& n : kLevelNames)
        if (n.level == l.raidLevel)
            level = &n;
    const emu::ConfigArray* first = l.spans.empty() ? nullptr : arrayOf(k, l.spans[0].array);
    if (!level || !first)
        return {"(a logical drive these views do not show)\n"};
    const uint64_t perSpan = first->drives.size();
    uint64_t data = 0, redundancy = 0;
    for (const emu::LdSpan& s : l.spans) {
        const uint64_t parity = level->primary == 5 ? 1 : level->primary == 6 ? 2 : 0;
        if (level->primary == 1) {
            data += perSpan * s.blocks / 2;
            redundancy += perSpan * s.blocks / 2;
        } else {
            data += (perSpan - parity) * s.blocks;
            redundancy += parity * s.blocks;
        }
    }
    const std::string redundancyLine = level->primary == 1
                                           ? "Mirror Data         : " + sizeKb(blocksKb(redundancy, sectorSize)) + "\n"
                                           : "Parity Size         : " +
                                                 (redundancy ? sizeKb(blocksKb(redundancy, sectorSize)) : "0") + "\n";
    const uint64_t depth = l.spans.size();
    return {
        "Name                :" + l.name + "\n",
        format("RAID Level          : Primary-%llu, ", level->primary) + format("Secondary-%llu, ", level->secondary) +
            format("RAID Level Qualifier-%llu\n", level->qualifier),
        "Size                : " + sizeKb(blocksKb(data, sectorSize)) + "\n",
        format("Sector Size         : %llu\n", sectorSize),
        redundancyLine,
        "State               : Optimal\n",
        "Strip Size          : " + sizeKb(static_cast<uint64_t>(sectorSize / 512) << (l.stripSizeExp - 1)) + "\n",
        depth >= 2 ? format("Number Of Drives per span:%llu\n", perSpan)
                   : format("Number Of Drives    : %llu\n", perSpan),
        format("Span Depth          : %llu\n", depth),
        kMadePropertiesText,
        "Is VD Cached: No\n",
    };
}

// A disk group's own text: the number of its spans.
inline std::string diskGroupText(size_t spans) { return format("Number of Spans: %llu\n", spans); }

// An array's own text: its reference, its drives, the logical drives on it and the spares
// dedicated to it, all in K.
inline std::string arrayText(const emu::Configuration& k, const emu::ConfigArray& a) {
    uint64_t lds = 0, spares = 0;
    for (const emu::LogicalDrive& l : k.logicalDrives)
        for (const emu::LdSpan& s : l.spans)
            lds += s.array == a.ref;
    for (const emu::Spare& s : k.spares)
        for (uint32_t ref : s.arrays)
            spares += s.dedicated && ref == a.ref;
    return format("Span Reference: 0x%02llx\n", a.ref) + format("Number of PDs: %llu\n", a.drives.size()) +
           format("Number of VDs: %llu\n", lds) + format("Number of dedicated Hotspares: %llu\n", spares);
}

// The drive block of array A: its heading, then each drive's heading and whole text as SHOWN
// (the controller as the view presents its drives) lays it out.
inline void addDriveBlock(std::vector<std::string>& lines, const emu::Controller& shown, const emu::ConfigArray& a) {
    lines.push_back("Physical Disk Information:\n");
    for (size_t p = 0; p < a.drives.size(); ++p) {
        lines.push_back(format("Physical Disk: %llu\n", p));
        const emu::Drive* d = pdreports::driveWithId(shown, a.drives[p]);
        if (!d) {
            ADD_FAILURE() << "no drive " << a.drives[p];
            continue;
        }
        for (const std::string& line : pdreports::driveReportLines(shown, *d))
            lines.push_back(line);
    }
}

} // namespace cfgview

#endif
