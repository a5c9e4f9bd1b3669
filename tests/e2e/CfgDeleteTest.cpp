// Deleting logical drives, clearing the configuration and the free-space report end to end: the
// lines each command prints, its exit code, and what the emulated controller holds afterwards
// (read back from the state file). A refusal leaves the state exactly as it was.
#include "core/SizeFormat.h"
#include "emulator/HostState.h"
#include "support/CliRun.h"
#include "support/HostTemplate.h"
#include "support/RowName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::exitLine;
using clitest::journalCount;
using clitest::kBlankedLine;
using clitest::words;

// Three logical drives (RAID 5 on 3 drives, RAID 1 on 2, RAID 10 on 2 x 2), a global spare and a
// spare dedicated to the first one's array; the driver leaves device changes to the tool.
const std::string kThreeLds = "create --drives 13 --lds 5:3,1:2,10:2 --spares global,dedicated=0";

void makeHost(const EmuHost& h, const std::string& create) {
    h.emu(words(create));
    h.emu(words("set driver.supportDeviceChange 0"));
}

emu::Controller controllerOf(const EmuHost& h) {
    emu::Host host;
    bool existed = false;
    std::string error;
    EXPECT_TRUE(emu::loadHost(h.stateFile(), host, existed, error)) << error;
    EXPECT_EQ(1u, host.controllers.size());
    return host.controllers.empty() ? emu::Controller() : host.controllers[0];
}

// What a command may change: the configuration and the drives' states.
std::string configText(const EmuHost& h) {
    return h.emu(words("get controllers.0.config")).out + h.emu(words("get controllers.0.drives")).out;
}

// What the tool wrote to the delete attribute of the disk of logical drive TARGETID (host 0);
// read before anything rebuilds the emulated host's files.
std::string diskDeleted(const EmuHost& h, uint32_t targetId) {
    return clitest::readFile(emu::sandboxDirOf(h.stateFile()) +
                             "/sys/bus/scsi/devices/0:2:" + std::to_string(targetId) + ":0/delete");
}

const emu::ConfigArray* arrayWithRef(const emu::Controller& c, uint32_t ref) {
    for (const emu::ConfigArray& a : c.config.arrays)
        if (a.ref == ref)
            return &a;
    return nullptr;
}

std::string driveState(const emu::Controller& c, uint32_t deviceId) {
    for (const emu::Drive& d : c.drives)
        if (d.deviceId == deviceId)
            return d.state;
    return "absent";
}

std::vector<uint32_t> targetIds(const emu::Controller& c) {
    std::vector<uint32_t> ids;
    for (const emu::LogicalDrive& l : c.config.logicalDrives)
        ids.push_back(l.targetId);
    return ids;
}

TEST(CfgLdDel, DeletesExactlyTheNamedLogicalDrive) {
    EmuHost h("cfgdel-one");
    makeHost(h, kThreeLds);
    const emu::Controller before = controllerOf(h);
    h.emu(words("journal clear"));

    clitest::Result r = h.cli(words("-CfgLdDel -L1 -a0"));
    EXPECT_EQ(kBlankedLine + "Adapter 0: Deleted Virtual Drive-1(target id-1)\n" + exitLine(0), r.out) << r.err;
    EXPECT_EQ(0, r.exitCode);
    // Its disk was deleted from the SCSI layer first; the others stay.
    EXPECT_EQ("1", diskDeleted(h, 1));
    EXPECT_EQ("", diskDeleted(h, 0));
    EXPECT_EQ("", diskDeleted(h, 2));
    EXPECT_EQ(1u, journalCount(h, 0x03090000));

    const emu::Controller after = controllerOf(h);
    EXPECT_EQ((std::vector<uint32_t>{0, 2}), targetIds(after));
    // The deleted drive's array is gone and its members are free again.
    const emu::ConfigArray* freed = arrayWithRef(before, before.config.logicalDrives[1].spans[0].array);
    ASSERT_NE(nullptr, freed);
    for (uint32_t id : freed->drives)
        EXPECT_EQ("unconfigured-good", driveState(after, id)) << id;
    // The other arrays keep their drives, numbered 0..n-1, and every span still finds its drives.
    ASSERT_EQ(before.config.arrays.size() - 1, after.config.arrays.size());
    for (size_t i = 0; i < after.config.arrays.size(); ++i)
        EXPECT_EQ(i, after.config.arrays[i].ref);
    for (size_t k : {0u, 2u}) {
        const emu::LogicalDrive& was = before.config.logicalDrives[k];
        const emu::LogicalDrive& is = after.config.logicalDrives[k == 0 ? 0 : 1];
        ASSERT_EQ(was.spans.size(), is.spans.size());
        for (size_t s = 0; s < was.spans.size(); ++s) {
            ASSERT_NE(nullptr, arrayWithRef(after, is.spans[s].array));
            EXPECT_EQ(arrayWithRef(before, was.spans[s].array)->drives, arrayWithRef(after, is.spans[s].array)->drives);
            EXPECT_EQ(was.spans[s].blocks, is.spans[s].blocks);
        }
    }
    // Both spares stay: the dedicated one serves the first logical drive's array.
    ASSERT_EQ(2u, after.config.spares.size());
    EXPECT_EQ(after.config.logicalDrives[0].spans[0].array, after.config.spares[1].arrays.at(0));

    r = h.cli(words("-LDInfo -L1 -a0"));
    EXPECT_NE(std::string::npos, r.out.find("Adapter 0: Virtual Drive 1 Does not Exist.\n")) << r.out;
    EXPECT_NE(0, r.exitCode);
    r = h.cli(words("-LDInfo -LALL -a0"));
    EXPECT_NE(std::string::npos, r.out.find("Virtual Drive: 0 (Target Id: 0)\n")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("Virtual Drive: 2 (Target Id: 2)\n")) << r.out;
    EXPECT_EQ(std::string::npos, r.out.find("(Target Id: 1)")) << r.out;
    r = h.cli(words("-CfgDsply -a0"));
    EXPECT_NE(std::string::npos, r.out.find("Number of DISK GROUPS: 2\n")) << r.out;
    EXPECT_EQ(0, r.exitCode);
}

TEST(CfgLdDel, AllDrivesGoInTargetIdOrderWithTheSparesOnlyTheyUsed) {
    EmuHost h("cfgdel-all");
    makeHost(h, kThreeLds);
    const emu::Controller before = controllerOf(h);
    clitest::Result r = h.cli(words("-CfgLdDel -LALL -a0"));
    EXPECT_EQ(kBlankedLine + "Adapter 0: Deleted Virtual Drive-0(target id-0)\n" +
                  "Adapter 0: Deleted Virtual Drive-1(target id-1)\n" +
                  "Adapter 0: Deleted Virtual Drive-2(target id-2)\n" + exitLine(0),
              r.out);
    EXPECT_EQ(0, r.exitCode);
    const emu::Controller after = controllerOf(h);
    EXPECT_TRUE(after.config.logicalDrives.empty());
    EXPECT_TRUE(after.config.arrays.empty());
    // The global spare serves no logical drive in particular and stays; the dedicated one goes.
    ASSERT_EQ(1u, after.config.spares.size());
    EXPECT_FALSE(after.config.spares[0].dedicated);
    EXPECT_EQ("hot-spare", driveState(after, after.config.spares[0].deviceId));
    EXPECT_EQ("unconfigured-good", driveState(after, before.config.spares[1].deviceId));
}

// A logical drive that does not exist is reported, the others are deleted, and the command
// ends in failure.
TEST(CfgLdDel, AMissingDriveInTheListFailsTheCommand) {
    EmuHost h("cfgdel-partly");
    makeHost(h, kThreeLds);
    clitest::Result r = h.cli(words("-CfgLdDel -L1,7 -a0"));
    // The scanner echoes the comma of a list before the line is blanked.
    EXPECT_EQ("," + kBlankedLine + "Adapter 0: Deleted Virtual Drive-1(target id-1)\n" +
                  "Adapter 0: Virtual Drive 7 Does not Exist.\n" + exitLine(1),
              r.out);
    EXPECT_EQ(1, r.exitCode);
    EXPECT_EQ((std::vector<uint32_t>{0, 2}), targetIds(controllerOf(h)));
}

// A drive with a snapshot is passed over and the next one deleted; the command still fails,
// also when the next drive's SSD-cache query succeeded.
TEST(CfgLdDel, ASnapshotKeepsItsDriveAndFailsTheCommand) {
    EmuHost h("cfgdel-snapshot");
    makeHost(h, kThreeLds);
    h.emu(words("set controllers.0.config.logicalDrives.1.snapshot true"));
    h.emu(words("journal clear"));
    clitest::Result r = h.cli(words("-CfgLdDel -L1,2 -a0"));
    EXPECT_EQ("," + kBlankedLine + "Snapshot is enabled on the Virtual Disk 1. Cannot delete Virtual Disk 1\n" +
                  "Adapter 0: Deleted Virtual Drive-2(target id-2)\n" + exitLine(1),
              r.out);
    EXPECT_EQ(1, r.exitCode);
    EXPECT_EQ(1u, journalCount(h, 0x03100200));
    EXPECT_EQ((std::vector<uint32_t>{0, 1}), targetIds(controllerOf(h)));
}

// On a kernel without sysfs the tool must find each drive's disk to remove it, and the emulated
// host attaches none: the firmware change is made and reported, and the command fails.
TEST(CfgLdDel, AFailedOperatingSystemStepFailsTheCommand) {
    EmuHost h("cfgdel-oldkernel");
    makeHost(h, kThreeLds + " --old-kernel");
    clitest::Result r = h.cli(words("-CfgLdDel -L1 -a0"));
    EXPECT_EQ(kBlankedLine + "Adapter 0: Deleted Virtual Drive-1(target id-1)\n" +
                  "Failed while adding the configuration to OS.\n" + exitLine(-2),
              r.out);
    EXPECT_EQ(254, r.exitCode);
    EXPECT_EQ((std::vector<uint32_t>{0, 2}), targetIds(controllerOf(h)));

    r = h.cli(words("-CfgClr -a0"));
    EXPECT_EQ(kBlankedLine + "\nFailed while adding the configuration to OS.\n" + exitLine(-2), r.out);
    EXPECT_EQ(254, r.exitCode);
    EXPECT_TRUE(controllerOf(h).config.logicalDrives.empty());
}

struct Refusal {
    const char* name;
    const char* create;
    const char* command;
    std::string line;
    int exitCode;
    unsigned deletes; // delete requests the firmware receives
};

class CfgLdDelRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(CfgLdDelRefusal, LeavesTheConfigurationAsItWas) {
    const Refusal& c = GetParam();
    EmuHost h(std::string("cfgdel-refused-") + c.name);
    makeHost(h, kThreeLds + c.create);
    const std::string before = configText(h);
    h.emu(words("journal clear"));
    clitest::Result r = h.cli(words(c.command));
    EXPECT_EQ(0u, r.out.find(kBlankedLine + c.line)) << r.out;
    EXPECT_EQ(c.exitCode, r.exitCode) << r.out;
    EXPECT_EQ(c.deletes, journalCount(h, 0x03090000));
    EXPECT_EQ(before, configText(h));
}

INSTANTIATE_TEST_SUITE_P(
    CfgLdDel, CfgLdDelRefusal,
    testing::Values(Refusal{"missing", "", "-CfgLdDel -L7 -a0", "Adapter 0: Virtual Drive 7 Does not Exist.\n", 1, 0},
                    Refusal{"reconstructing", " --ld-ops ld-recon:1:1000", "-CfgLdDel -L1 -a0",
                            "Adapter 0: Failed to delete Virtual Drive-1\n", 29, 1},
                    Refusal{"cached", " --sscd 0:1:1", "-CfgLdDel -L1 -a0",
                            " Virtual Disk is associate with Velta More. Please Use force option to delete \n", 1, 0},
                    Refusal{"caching-volume", " --sscd 0:1:1", "-CfgLdDel -L3 -a0",
                            " Virtual Disk is an Velta More. Please Use VeltaMore Command for Deleting the VD \n", 1,
                            0},
                    Refusal{"plain-as-caching", "", "-CfgVeltaMoreDel -L0 -a0", "VD is not VeltaMore\n", 1, 0}),
    clitest::rowNameOf<Refusal>);

// On a controller with SSD caching each command deletes its own kind of drive: with -LALL the
// other kind is passed over without a word; without SSD caching the caching command is refused.
struct KindDeletion {
    const char* name;
    const char* set; // norvemu set arguments, or null
    const char* command;
    bool caching; // the command deletes the caching volume, else every other drive
    std::string refusal;
};

class CfgLdDelKind : public testing::TestWithParam<KindDeletion> {};

TEST_P(CfgLdDelKind, EachCommandDeletesItsOwnKindOfDrive) {
    const KindDeletion& c = GetParam();
    EmuHost h(std::string("cfgdel-kind-") + c.name);
    // An SSD caching volume that caches nothing, behind the three logical drives.
    makeHost(h, kThreeLds + " --sscd 0:1");
    if (c.set)
        h.emu(words(std::string("set ") + c.set));
    const emu::Controller before = controllerOf(h);
    ASSERT_EQ(4u, before.config.logicalDrives.size());
    ASSERT_TRUE(before.config.logicalDrives[3].sscd);
    const std::string config = configText(h);
    clitest::Result r = h.cli(words(c.command));
    std::string lines;
    std::vector<uint32_t> left;
    for (const emu::LogicalDrive& l : before.config.logicalDrives) {
        if (l.sscd == c.caching && c.refusal.empty())
            lines += "Adapter 0: Deleted Virtual Drive-" + std::to_string(l.targetId) + "(target id-" +
                     std::to_string(l.targetId) + ")\n";
        else
            left.push_back(l.targetId);
    }
    EXPECT_EQ(kBlankedLine + (c.refusal.empty() ? lines : c.refusal) + exitLine(c.refusal.empty() ? 0 : 1), r.out);
    EXPECT_EQ(c.refusal.empty() ? 0 : 1, r.exitCode);
    EXPECT_EQ(left, targetIds(controllerOf(h)));
    if (!c.refusal.empty()) {
        EXPECT_EQ(config, configText(h));
    }
}

INSTANTIATE_TEST_SUITE_P(CfgLdDel, CfgLdDelKind,
                         testing::Values(KindDeletion{"plain-all", nullptr, "-CfgLdDel -LALL -a0", false, ""},
                                         KindDeletion{"caching-all", nullptr, "-CfgVeltaMoreDel -LALL -a0", true, ""},
                                         KindDeletion{"caching-unsupported", "controllers.0.limits.maxSscSizeGb 0",
                                                      "-CfgVeltaMoreDel -LALL -a0", true,
                                                      "VeltaMore is not supported \n"}),
                         clitest::rowNameOf<KindDeletion>);

TEST(CfgLdDel, ForceDeletesADriveTheSsdCacheServes) {
    EmuHost h("cfgdel-force");
    makeHost(h, kThreeLds + " --sscd 0:1:1");
    h.emu(words("journal clear"));
    clitest::Result r = h.cli(words("-CfgLdDel -L1 -Force -a0"));
    EXPECT_EQ(kBlankedLine + "Adapter 0: Deleted Virtual Drive-1(target id-1)\n" + exitLine(0), r.out);
    // Forced or not, the disk goes with the drive; the firmware is told it is forced.
    EXPECT_EQ("1", diskDeleted(h, 1));
    EXPECT_NE(std::string::npos, h.emu(words("journal show")).out.find("opcode 0x03090000 mailbox 010001000100"));
    const emu::Controller after = controllerOf(h);
    EXPECT_EQ((std::vector<uint32_t>{0, 2, 3}), targetIds(after));
    EXPECT_TRUE(after.config.logicalDrives[2].cachedTargets.empty());
}

// Forced, a logical drive whose SSD-cache associations cannot be read is deleted all the same, as
// an association would not keep it either, and so is every drive after it: the run names the
// failed read and ends with its status, described. -LALL passes the caching volume over.
TEST(CfgLdDel, ForcedDeletionDeletesTheDriveWhoseAssociationsAreUnread) {
    struct Row {
        const char* line;
        const char* lead; // the comma of a drive list echoes before the blanked line
        std::vector<uint32_t> deleted;
    };
    const Row rows[] = {{"-CfgLdDel -L0,1 -Force -a0", ",", {0, 1}}, {"-CfgLdDel -LALL -Force -a0", "", {0, 1, 2}}};
    for (const Row& row : rows) {
        EmuHost h("cfgdel-force-unread");
        makeHost(h, kThreeLds + " --sscd 0:1:1");
        std::vector<uint32_t> left = targetIds(controllerOf(h));
        h.emu(words("fault status --opcode 0x03100200 --status 0x2d --count 1"));
        clitest::Result r = h.cli(words(row.line));
        std::string deleted;
        for (uint32_t target : row.deleted) {
            const std::string t = std::to_string(target);
            deleted += "Adapter 0: Deleted Virtual Drive-" + t + "(target id-" + t + ")\n";
            left.erase(std::find(left.begin(), left.end(), target));
        }
        EXPECT_EQ(row.lead + kBlankedLine + " Failed to read the Velta More associations of the Virtual Disk \n" +
                      deleted +
                      "\nFW error description: \n The requested operation could not be completed as device is busy "
                      "or unexpected error occurred.  \n" +
                      exitLine(45),
                  r.out)
            << row.line;
        EXPECT_EQ(45, r.exitCode) << row.line;
        EXPECT_EQ(left, targetIds(controllerOf(h))) << row.line;
        for (uint32_t target : row.deleted)
            EXPECT_EQ("1", diskDeleted(h, target)) << row.line << " " << target;
    }
}

TEST(CfgClr, ClearsWhatIsLeft) {
    EmuHost h("cfgclr");
    makeHost(h, kThreeLds);
    ASSERT_EQ(0, h.cli(words("-CfgLdDel -L1 -a0")).exitCode);
    const emu::Controller before = controllerOf(h);
    h.emu(words("journal clear"));

    clitest::Result r = h.cli(words("-CfgClr -a0"));
    EXPECT_EQ(kBlankedLine + "\nAdapter 0: Configuration is Cleared.\n" + exitLine(0), r.out) << r.err;
    EXPECT_EQ(0, r.exitCode);
    EXPECT_EQ("1", diskDeleted(h, 0));
    EXPECT_EQ("1", diskDeleted(h, 2));
    EXPECT_EQ(1u, journalCount(h, 0x04030000));
    const emu::Controller after = controllerOf(h);
    EXPECT_TRUE(after.config.arrays.empty());
    EXPECT_TRUE(after.config.logicalDrives.empty());
    EXPECT_TRUE(after.config.spares.empty());
    for (const emu::Drive& d : before.drives)
        EXPECT_EQ("unconfigured-good", driveState(after, d.deviceId)) << d.deviceId;

    r = h.cli(words("-LDInfo -LALL -a0"));
    EXPECT_NE(std::string::npos, r.out.find("Adapter 0: No Virtual Drive Configured.\n")) << r.out;
    r = h.cli(words("-CfgFreeSpaceinfo -a0"));
    EXPECT_EQ(kBlankedLine + "Number of DISK GROUPS: 0\n\n" + exitLine(0), r.out);
}

// Data of a logical drive in the SSD cache: the firmware refuses the clear until it is forced.
TEST(CfgClr, CachedDataNeedsForce) {
    EmuHost h("cfgclr-force");
    makeHost(h, kThreeLds + " --sscd 0:1:0");
    const std::string before = configText(h);
    clitest::Result r = h.cli(words("-CfgClr -a0"));
    EXPECT_EQ(0u, r.out.find(kBlankedLine +
                             "Performing this operation will result in data corruption or data lost, use -force "
                             "option if you are sure to perform this operation. \n\nAdapter 0: Failed to Clear "
                             "Configuration.\n"))
        << r.out;
    EXPECT_EQ(102, r.exitCode);
    // The cached drive's disks stay while its data is in the cache.
    EXPECT_EQ("", diskDeleted(h, 0));
    EXPECT_EQ(before, configText(h));

    h.emu(words("journal clear"));
    r = h.cli(words("-CfgClr -Force -a0"));
    EXPECT_EQ(kBlankedLine + "Adapter 0: Configuration is Cleared.\n" + exitLine(0), r.out);
    for (uint32_t target : {0, 1, 2})
        EXPECT_EQ("1", diskDeleted(h, target)) << target;
    EXPECT_NE(std::string::npos, h.emu(words("journal show")).out.find("opcode 0x04030000 mailbox 01")) << "forced";
    EXPECT_TRUE(controllerOf(h).config.logicalDrives.empty());
}

// A request the firmware refuses is followed by a rescan of the controller's host, so that the
// disks it let go of come back; the end of the run still describes the refusal.
struct FirmwareRefusal {
    const char* name;
    const char* fault; // norvemu fault arguments
    const char* command;
    std::string lines; // after the blanked command line, up to the firmware's description
    std::string description;
    int exitCode;
};

void PrintTo(const FirmwareRefusal& c, std::ostream* os) { *os << c.name; }

class FirmwareRefusalDescribed : public testing::TestWithParam<FirmwareRefusal> {};

TEST_P(FirmwareRefusalDescribed, EndsWithTheFirmwaresDescription) {
    const FirmwareRefusal& c = GetParam();
    EmuHost h(std::string("cfgdel-fwrefusal-") + c.name);
    makeHost(h, kThreeLds);
    const std::string before = configText(h);
    h.emu(words(std::string("fault status ") + c.fault + " --count 1"));
    clitest::Result r = h.cli(words(c.command));
    EXPECT_EQ(kBlankedLine + c.lines + "\nFW error description: " + c.description + exitLine(c.exitCode), r.out);
    EXPECT_EQ(c.exitCode, r.exitCode);
    EXPECT_EQ(before, configText(h));
}

INSTANTIATE_TEST_SUITE_P(
    Refused, FirmwareRefusalDescribed,
    testing::Values(
        FirmwareRefusal{"clear", "--opcode 0x04030000 --status 4", "-CfgClr -a0",
                        "\nAdapter 0: Failed to Clear Configuration.\n",
                        "\n Please check the configuration and retry the operation.  \n", 4},
        FirmwareRefusal{"clear-forced", "--opcode 0x04030000 --status 0x20", "-CfgClr -Force -a0",
                        "Adapter 0: Failed to Clear Configuration.\n",
                        "\n Memory is unavailable to complete the requested command.  Please try again later.  \n", 32},
        FirmwareRefusal{"delete", "--opcode 0x03090000 --status 12", "-CfgLdDel -L2 -a0",
                        "Adapter 0: Failed to delete Virtual Drive-2\n",
                        "\n The requested command cannot be completed, as the specified device does not exist.  \n",
                        12},
        FirmwareRefusal{
            "delete-forced", "--opcode 0x03090000 --status 0x1b", "-CfgLdDel -L1 -Force -a0",
            "Adapter 0: Failed to delete Virtual Drive-1\n",
            "\n The requested command cannot be completed as the virtual disk is not in an optimal state.  \n", 27},
        // Without its SSD-cache associations nothing shows the drive to be free: it is kept,
        // and the refusal names the read that failed.
        FirmwareRefusal{"associations-unread", "--opcode 0x03100200 --status 0x2d", "-CfgLdDel -L0 -a0",
                        " Failed to read the Velta More associations of the Virtual Disk. Please Use force option to "
                        "delete \n",
                        "\n The requested operation could not be completed as device is busy or unexpected error "
                        "occurred.  \n",
                        45}),
    clitest::rowNameOf<FirmwareRefusal>);

// The capacity a free segment gives: the blocks per drive times the data drives of the level.
uint64_t capacityOf(uint32_t level, size_t drives, uint64_t freePerDrive) {
    size_t data = level == 5 ? drives - 1 : level == 6 ? drives - 2 : level == 1 ? drives / 2 : drives;
    return freePerDrive * data;
}

std::string sizeText(uint64_t blocks) {
    char text[NUMBER_TEXT_LEN];
    formatSizeKb(blocks / 2, text);
    return text;
}

std::string hex(uint64_t v) {
    char text[24];
    snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(v));
    return text;
}

TEST(CfgFreeSpaceinfo, ShowsTheFreeSegmentsOfEachSpan) {
    EmuHost h("cfgfree");
    // Half of a RAID 5, a quarter of a RAID 1, a full RAID 0: one disk group each.
    makeHost(h, "create --drives 12 --lds 5:3:1:50,1:2:1:25,0:2");
    const emu::Controller c = controllerOf(h);
    std::string expected = kBlankedLine + "Number of DISK GROUPS: 3\n\n";
    for (size_t g = 0; g < c.config.logicalDrives.size(); ++g) {
        const emu::LogicalDrive& l = c.config.logicalDrives[g];
        const emu::ConfigArray* a = arrayWithRef(c, l.spans[0].array);
        ASSERT_NE(nullptr, a);
        expected += "DISK GROUP: " + std::to_string(g) + " Number of Spans: 1\n\n";
        uint64_t used = l.spans[0].startBlock + l.spans[0].blocks;
        if (used >= a->sizeBlocks) {
            expected += "SPAN: 0 Number of Free Space Slots: 0\n";
            continue;
        }
        uint64_t capacity = capacityOf(l.raidLevel, a->drives.size(), a->sizeBlocks - used);
        expected += "SPAN: 0 Number of Free Space Slots: 1\n";
        expected += "Slot: 0 Free space: " + hex(capacity) + " blocks(" + sizeText(capacity) + ")\n";
        expected += "SPAN: 0 Total Number of Free Space : " + hex(capacity) + " blocks(" + sizeText(capacity) + ")\n\n";
    }
    clitest::Result r = h.cli(words("-CfgFreeSpaceinfo -a0"));
    EXPECT_EQ(expected + exitLine(0), r.out);
    EXPECT_EQ(0, r.exitCode);
}

} // namespace
