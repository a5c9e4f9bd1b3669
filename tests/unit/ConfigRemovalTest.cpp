// The RAID model's deletion and clear against the emulated firmware: the request each sends once,
// the reference it names the drive by, the operating-system step before it, and what a refusal
// leaves behind.
#include "raid/manager/RaidElement.h"
#include "raid/manager/RaidManager.h"
#include "controller/LinExpLd.h"
#include "controller/LinuxDiscovery.h"
#include "emulator/HostState.h"
#include "support/HostTemplate.h"
#include "support/InstalledHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::journalCount;
using clitest::words;

const unsigned long kLdDelete = 0x03090000;
const unsigned long kConfigClear = 0x04030000;

std::string configText(const EmuHost& h) {
    return h.emu(words("get controllers.0.config")).out + h.emu(words("get controllers.0.drives")).out;
}

std::string ldTargets(const EmuHost& h) {
    emu::Host host;
    bool existed = false;
    std::string error;
    EXPECT_TRUE(emu::loadHost(h.stateFile(), host, existed, error)) << error;
    std::string ids;
    for (const emu::LogicalDrive& l : host.controllers.at(0).config.logicalDrives)
        ids += std::to_string(l.targetId) + " ";
    return ids;
}

void makeHost(const EmuHost& h, const std::string& extra = "") {
    h.emu(words("create --drives 12 --lds 5:3,1:2,0:2" + extra));
    h.emu(words("set driver.supportDeviceChange 0"));
}

// OPS run in-process against the host installed as this process's seam: "delete T KEEP FLAG",
// "clear FORCE" and "expose T MODE" (the operating-system step alone), separated by ';'; their
// results, each followed by a blank.
std::string run(const EmuHost& h, const std::string& ops) {
    clitest::InstalledHost installed(h);
    LinuxControllerMgmt* controllers = LinuxControllerMgmt::getInstance();
    ArrayList<ControllerId*>* ids = installed.ok() ? controllers->enumerate() : nullptr;
    Controller* controller = ids && ids->getCount() > 0 ? controllers->open(ids->get(0)) : nullptr;
    EXPECT_NE(nullptr, controller);
    RaidManager* m = controller ? RaidManager::getInstance(controller) : nullptr;
    EXPECT_NE(nullptr, m);
    std::string results;
    for (size_t at = 0; m && at < ops.size();) {
        size_t end = ops.find(';', at);
        std::string op = ops.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? ops.size() : end + 1;
        int target = 0, keep = 0, flag = 0, result = 0;
        if (sscanf(op.c_str(), "delete %d %d %d", &target, &keep, &flag) == 3) {
            VdIdTgo id(static_cast<uint16_t>(target), -1);
            result = m->deleteVirtualDisk(&id, static_cast<uint8_t>(keep), static_cast<uint8_t>(flag));
        } else if (sscanf(op.c_str(), "expose %d %d", &target, &flag) == 2) {
            result = LinExpLd::getInstance()->expose(controller, static_cast<uint16_t>(target), flag);
        } else if (sscanf(op.c_str(), "clear %d", &flag) == 1) {
            result = m->clearConfiguration(static_cast<uint8_t>(flag));
        } else {
            ADD_FAILURE() << op;
        }
        results += std::to_string(result) + " ";
    }
    clitest::releaseController(controller);
    return results;
}

TEST(ConfigRemoval, DeleteNamesTheDriveByItsListReferenceAndSendsOneRequest) {
    EmuHost h("rm-delete");
    makeHost(h);
    h.emu(words("set controllers.0.config.logicalDrives.1.sequence 7"));
    h.emu(words("journal clear"));
    EXPECT_EQ("0 ", run(h, "delete 1 0 0"));
    EXPECT_EQ(1u, journalCount(h, kLdDelete));
    // Target id 1, sequence number 7, request byte 0.
    EXPECT_NE(std::string::npos, h.emu(words("journal show")).out.find("opcode 0x03090000 mailbox 010007000000"));
    EXPECT_EQ("0 2 ", ldTargets(h));
}

TEST(ConfigRemoval, DeleteOfATargetNotInTheListSendsNothing) {
    EmuHost h("rm-delete-missing");
    makeHost(h);
    const std::string before = configText(h);
    h.emu(words("journal clear"));
    EXPECT_EQ("-1 ", run(h, "delete 9 0 0"));
    EXPECT_EQ(0u, journalCount(h, kLdDelete));
    EXPECT_EQ(before, configText(h));
}

// What the tool wrote to an attribute of the emulated sysfs (host 0), read before anything rebuilds
// the emulated host's files.
std::string sysfsWritten(const EmuHost& h, const std::string& attribute) {
    return clitest::readFile(emu::sandboxDirOf(h.stateFile()) + "/sys/" + attribute);
}

// A refusal leaves the drives as they were, and the disks the operating system let go of first
// are scanned for again: the drives behind them still hold their data.
TEST(ConfigRemoval, FirmwareRefusalsComeBackAndChangeNothing) {
    const char* const reconstruction =
        "set controllers.0.operations [{\"kind\":\"ld-recon\",\"target\":1,\"progress\":10}]";
    struct Case {
        const char* name;
        const char* setup; // norvemu command that makes the firmware refuse
        const char* op;
        const char* result;
    } cases[] = {
        {"reconstruction", reconstruction, "delete 1 0 0", "29 "},
        {"firmware-status", "fault status --opcode 0x03090000 --status 12 --count 1", "delete 1 0 0", "12 "},
        {"clear-reconstruction", reconstruction, "clear 0", "29 "},
        {"clear-firmware-status", "fault status --opcode 0x04030000 --status 12 --count 1", "clear 1", "12 "},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EmuHost h(std::string("rm-refused-") + k.name);
        makeHost(h);
        h.emu(words(k.setup));
        const std::string before = configText(h);
        EXPECT_EQ(k.result, run(h, k.op));
        EXPECT_EQ(before, configText(h));
        EXPECT_EQ("1", sysfsWritten(h, "bus/scsi/devices/0:2:1:0/delete"));
        EXPECT_EQ("- - -", sysfsWritten(h, "class/scsi_host/host0/scan"));
    }
}

// Done, the removal leaves the disks away: nothing is scanned for.
TEST(ConfigRemoval, AcceptedRemovalScansForNothing) {
    for (const char* op : {"delete 1 0 0", "clear 0"}) {
        SCOPED_TRACE(op);
        EmuHost h("rm-accepted");
        makeHost(h);
        EXPECT_EQ("0 ", run(h, op));
        EXPECT_EQ("1", sysfsWritten(h, "bus/scsi/devices/0:2:1:0/delete"));
        EXPECT_EQ("", sysfsWritten(h, "class/scsi_host/host0/scan"));
    }
}

// The operating system lets go of the drive's disk before the firmware deletes it. On a kernel
// without sysfs the disk must be found for that; none is attached in the emulated host, so the
// firmware deletes the drive and the model reports the failed step. Kept exposed on purpose,
// the operating system is not asked at all.
TEST(ConfigRemoval, OperatingSystemStepFailureIsReportedAfterTheFirmwareDelete) {
    EmuHost h("rm-delete-os");
    h.emu(words("create --drives 12 --lds 5:3,1:2 --old-kernel"));
    EXPECT_EQ("-2 0 ", run(h, "delete 0 0 0;delete 1 1 0"));
    EXPECT_EQ("", ldTargets(h));
    EXPECT_EQ(2u, journalCount(h, kLdDelete));
}

// The operating system lets go of the disks of the drives removed: one drive, or every drive that
// has a disk (not an SSD caching volume, not an offline drive); nothing when the driver follows
// device changes itself or when the drive is offline.
TEST(ConfigRemoval, DisksLeaveTheOperatingSystemWithTheirDrives) {
    struct Case {
        const char* name;
        const char* create;
        const char* set; // norvemu set arguments, or null
        const char* ops;
        const char* results;
        std::vector<uint32_t> released; // targets whose disks were deleted
        int infoReads;                  // controller information reads: the child's open only
    } cases[] = {
        {"one", "--lds 5:3,1:2,0:2", nullptr, "expose 1 1", "0 ", {1}, 1},
        {"offline",
         "--lds 5:3,1:2,0:2",
         "controllers.0.config.logicalDrives.1.state \"offline\"",
         "expose 1 1",
         "0 ",
         {},
         1},
        {"all", "--lds 5:3,1:2,0:2 --sscd 0:1", nullptr, "expose 0 3", "0 ", {0, 1, 2}, 1},
        {"driver-follows", "--lds 5:3,1:2,0:2", "driver.supportDeviceChange 1", "expose 1 1;expose 0 3", "0 0 ", {}, 1},
        // Nothing configured: nothing to remove, but nothing to add or remove by target either.
        {"none", "", nullptr, "expose 0 3;expose 0 1;expose 0 0", "0 -1 -1 ", {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmuHost h(std::string("rm-expose-") + c.name);
        h.emu(words(std::string("create --drives 12 ") + c.create));
        h.emu(words("set driver.supportDeviceChange 0"));
        if (c.set)
            h.emu(words(std::string("set ") + c.set));
        h.emu(words("journal clear"));
        EXPECT_EQ(c.results, run(h, c.ops));
        for (uint32_t target = 0; target < 4; ++target) {
            bool released = std::find(c.released.begin(), c.released.end(), target) != c.released.end();
            EXPECT_EQ(released ? "1" : "",
                      sysfsWritten(h, "bus/scsi/devices/0:2:" + std::to_string(target) + ":0/delete"))
                << target;
        }
        EXPECT_EQ(c.infoReads, journalCount(h, 0x01010000));
    }
}

TEST(ConfigRemoval, ClearIsRefusedOverCachedDataUntilForced) {
    EmuHost h("rm-clear");
    makeHost(h, " --sscd 0:1:0");
    const std::string before = configText(h);
    h.emu(words("journal clear"));
    EXPECT_EQ("102 ", run(h, "clear 0"));
    EXPECT_EQ(before, configText(h));
    EXPECT_EQ(1u, journalCount(h, 0x03100200));
    EXPECT_EQ(1u, journalCount(h, kConfigClear));

    h.emu(words("journal clear"));
    EXPECT_EQ("0 ", run(h, "clear 1"));
    EXPECT_EQ(1u, journalCount(h, kConfigClear));
    // Forced: the list is still read, once, though what it holds does not matter.
    EXPECT_EQ(1u, journalCount(h, 0x03100200));
    EXPECT_NE(std::string::npos, h.emu(words("journal show")).out.find("opcode 0x04030000 mailbox 01"));
    EXPECT_EQ("{\"arrays\":[],\"logicalDrives\":[],\"spares\":[]}\n", h.emu(words("get controllers.0.config")).out);
}

// Unforced, an association list that cannot be read may hide cached data: the clear is refused
// with the read's status before the operating system lets go of anything. Forced, the list is
// not needed, and the clear goes through.
TEST(ConfigRemoval, UnreadAssociationListRefusesOnlyAnUnforcedClear) {
    for (int force : {0, 1}) {
        SCOPED_TRACE(force);
        EmuHost h("rm-clear-unread");
        h.emu(words("create --drives 12 --lds 5:3,1:2"));
        h.emu(words("set driver.supportDeviceChange 0"));
        const std::string before = configText(h);
        h.emu(words("fault status --opcode 0x03100200 --status 3 --count 1"));
        h.emu(words("journal clear"));
        EXPECT_EQ(force ? "0 " : "3 ", run(h, force ? "clear 1" : "clear 0"));
        EXPECT_EQ(force ? 1u : 0u, journalCount(h, kConfigClear));
        EXPECT_EQ(force ? "1" : "", sysfsWritten(h, "bus/scsi/devices/0:2:0:0/delete"));
        if (!force) {
            EXPECT_EQ(before, configText(h));
        }
    }
}

} // namespace
