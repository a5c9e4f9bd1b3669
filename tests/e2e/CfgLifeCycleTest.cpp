// One configuration from birth to end through the tool alone: two logical drives with a dedicated
// hot spare made by one -CfgLdAdd, shown by -LDInfo and -CfgFreeSpaceinfo, one deleted, the rest
// cleared. Each step is checked against what the emulated controller then holds.
#include "core/SizeFormat.h"
#include "emulator/HostState.h"
#include "support/CliRun.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>

namespace {

using clitest::EmuHost;
using clitest::exitLine;
using clitest::kBlankedLine;
using clitest::Result;
using clitest::words;

// Reads the state file again on each call, so it shows what the last tool run left behind. A
// failed load is recorded as a test failure, and a host with no controllers yields a default-built
// controller.
emu::Controller controllerOf(const EmuHost& h) {
    emu::Host host;
    bool existed = false;
    std::string error;
    EXPECT_TRUE(emu::loadHost(h.stateFile(), host, existed, error)) << error;
    return host.controllers.empty() ? emu::Controller() : host.controllers[0];
}

// Blocks are 512-byte units, so halving gives KB. For example, 2048 blocks become 1024 KB before
// formatting.
std::string sizeText(uint64_t blocks) {
    char text[NUMBER_TEXT_LEN];
    formatSizeKb(blocks / 2, text);
    return text;
}

// The free-space report of one disk group of one RAID 5 span whose logical drives end at USED.
std::string freeSpaceReport(const emu::ConfigArray& array, uint64_t used) {
    // The free slot runs from USED to the array's end on every member, and RAID 5 keeps one
    // member's worth of parity. With three members, 1000 leftover blocks per drive report 2000
    // blocks. USED must not exceed the array's size.
    const uint64_t capacity = (array.sizeBlocks - used) * (array.drives.size() - 1);
    char hex[32];
    snprintf(hex, sizeof hex, "0x%" PRIx64, capacity);
    const std::string free = std::string(hex) + " blocks(" + sizeText(capacity) + ")\n";
    return kBlankedLine + "Number of DISK GROUPS: 1\n\nDISK GROUP: 0 Number of Spans: 1\n\n" +
           "SPAN: 0 Number of Free Space Slots: 1\nSlot: 0 Free space: " + free +
           "SPAN: 0 Total Number of Free Space : " + free + "\n" + exitLine(0);
}

// Reads only the first span, which fits the single-span RAID 5 drives made here; a drive with no
// spans must not be passed.
uint64_t endOf(const emu::LogicalDrive& ld) { return ld.spans[0].startBlock + ld.spans[0].blocks; }

TEST(CfgLifeCycle, CreateShowDeleteAndClear) {
    EmuHost h("cfg-lifecycle");
    h.emu(words("create"));
    emu::Controller c = controllerOf(h);
    // Slots 0, 1, 5 and 6 of the default host are SAS hard disks of one size.
    for (int slot : {0, 1, 5, 6}) {
        ASSERT_EQ("SAS", c.drives[slot].interface);
        ASSERT_EQ("HDD", c.drives[slot].media);
    }
    const std::string e = std::to_string(c.drives[0].enclosureId);
    const std::string members = "[" + e + ":0," + e + ":1," + e + ":5]";

    // Two -sz values in one -CfgLdAdd make two logical drives on the same three members, and -Hsp
    // dedicates slot 6. The spare's line comes between VD 0 and VD 1 in the output.
    Result r = h.cli(words("-CfgLdAdd -r5 " + members + " -sz100GB -sz200GB -Hsp[" + e + ":6] -a0"));
    EXPECT_EQ(kBlankedLine + "Adapter 0: Created VD 0\nAdapter: 0: Set Physical Drive at EnclId-" + e +
                  " SlotId-6 as Hot Spare Success.\nAdapter 0: Created VD 1\n\nAdapter 0: Configured the "
                  "Adapter!!\n" +
                  exitLine(0),
              r.out);
    c = controllerOf(h);
    ASSERT_EQ(1u, c.config.arrays.size());
    ASSERT_EQ(2u, c.config.logicalDrives.size());
    const emu::ConfigArray array = c.config.arrays[0];
    EXPECT_EQ((std::vector<uint32_t>{c.drives[0].deviceId, c.drives[1].deviceId, c.drives[5].deviceId}), array.drives);
    // A RAID 5 of three drives keeps its data on two: 100 GB and 200 GB, the second behind the first.
    const emu::LogicalDrive first = c.config.logicalDrives[0], second = c.config.logicalDrives[1];
    EXPECT_EQ(5u, first.raidLevel);
    // Span blocks count per member; doubling gives the data held on two drives. One GB is 1 << 21
    // blocks of 512 bytes.
    EXPECT_EQ(100ull << 21, 2 * first.spans[0].blocks);
    EXPECT_EQ(200ull << 21, 2 * second.spans[0].blocks);
    // The second drive begins exactly where the first ends, so no gap lies between them.
    EXPECT_EQ(endOf(first), second.spans[0].startBlock);
    ASSERT_EQ(1u, c.config.spares.size());
    EXPECT_EQ(c.drives[6].deviceId, c.config.spares[0].deviceId);
    EXPECT_TRUE(c.config.spares[0].dedicated);
    // A dedicated spare names the arrays it serves; here that is the one array.
    EXPECT_EQ(std::vector<uint32_t>{array.ref}, c.config.spares[0].arrays);

    r = h.cli(words("-LDInfo -Lall -a0"));
    EXPECT_NE(std::string::npos, r.out.find("Virtual Drive: 0 (Target Id: 0)\nName                :\n"
                                            "RAID Level          : Primary-5, Secondary-0, RAID Level "
                                            "Qualifier-3\nSize                : 100.0 GB\n"))
        << r.out;
    EXPECT_NE(std::string::npos, r.out.find("Virtual Drive: 1 (Target Id: 1)\nName                :\n"
                                            "RAID Level          : Primary-5, Secondary-0, RAID Level "
                                            "Qualifier-3\nSize                : 200.0 GB\n"))
        << r.out;
    EXPECT_EQ(0, r.exitCode);

    // Both drives are in place, so the single slot starts at the end of the second.
    EXPECT_EQ(freeSpaceReport(array, endOf(second)), h.cli(words("-CfgFreeSpaceinfo -a0")).out);

    r = h.cli(words("-CfgLdDel -L1 -a0"));
    EXPECT_EQ(kBlankedLine + "Adapter 0: Deleted Virtual Drive-1(target id-1)\n" + exitLine(0), r.out);
    c = controllerOf(h);
    ASSERT_EQ(1u, c.config.logicalDrives.size());
    EXPECT_EQ(0u, c.config.logicalDrives[0].targetId);
    // Deleting VD 1 keeps the array, because VD 0 still uses it.
    EXPECT_EQ(1u, c.config.spares.size()) << "the array and its spare stay with logical drive 0";
    // The room VD 1 held joins the tail into one slot, which now starts at the end of the first
    // drive.
    EXPECT_EQ(freeSpaceReport(array, endOf(first)), h.cli(words("-CfgFreeSpaceinfo -a0")).out);

    r = h.cli(words("-CfgClr -a0"));
    EXPECT_EQ(kBlankedLine + "\nAdapter 0: Configuration is Cleared.\n" + exitLine(0), r.out);
    c = controllerOf(h);
    EXPECT_TRUE(c.config.logicalDrives.empty());
    EXPECT_TRUE(c.config.arrays.empty());
    EXPECT_TRUE(c.config.spares.empty());
    // Clearing returns the three members and the former spare alike to unconfigured-good.
    for (int slot : {0, 1, 5, 6})
        EXPECT_EQ("unconfigured-good", c.drives[slot].state) << slot;
    // With no arrays left, the report lists no disk groups and no spans.
    EXPECT_EQ(kBlankedLine + "Number of DISK GROUPS: 0\n\n" + exitLine(0), h.cli(words("-CfgFreeSpaceinfo -a0")).out);
}

} // namespace
