// Adding logical drives through the RAID manager against the emulated firmware, installed as this
// process's OS seam: the drive is described, added, and a refresh shows what the model then sees;
// that and the emulated state are compared with what was asked, the add command is counted in the
// journal and the host's scan attribute is read.
#include "raid/manager/Array.h"
#include "raid/manager/DiskGroup.h"
#include "raid/pd/DriveMixPolicy.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/manager/RaidManager.h"
#include "raid/ld/UnConfiguredVd.h"
#include "raid/ld/VirtualDisk.h"
#include "controller/Controller.h"
#include "emulator/HostState.h"
#include "support/ChildController.h"
#include "support/EmuState.h"
#include "support/HostTemplate.h"
#include "support/InstalledHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::words;

// The request of the child: "fresh LEVEL SPANS PERSPAN SIZE" (SIZE 0: the largest) or
// "free LEVEL GROUP SIZE" (in the first free segment of disk group GROUP).
struct Request {
    std::string kind;
    unsigned level = 0, a = 0, b = 0;
    uint64_t size = 0;
    std::string flag; // "sscd": an SSD caching device
};

Request parseRequest(const char* text) {
    Request r;
    std::istringstream in(text ? text : "");
    in >> r.kind >> r.level >> r.a;
    if (r.kind == "fresh")
        in >> r.b;
    in >> r.size >> r.flag;
    return r;
}

int addFresh(Controller* controller, RaidManager* manager, const Request& r, UnConfiguredVd** made) {
    UnCfgdVdOnFreshPd* vd = createUnCfgdVdOnFreshPd(controller);
    if (!vd)
        return -100;
    *made = vd;
    ArrayList<PhysicalDevice*>* candidates = nullptr;
    if (vd->getCandidateDrives(&candidates) != 0)
        return -101;
    vd->setRaidLevel(static_cast<uint8_t>(r.level));
    vd->setDrivesPerSpan(static_cast<uint8_t>(r.b));
    vd->setName("made");
    vd->setSscd(r.flag == "sscd" ? 1 : 0);
    vd->setPowerSavingPolicy(5);
    vd->setPiEnabled(8);
    // The spans outlive the description, which does not own them; each request starts anew.
    static ArrayList<ArrayList<PhysicalDevice*>*> spans(4);
    while (spans.getCount() > 0) {
        delete spans.get(static_cast<unsigned char>(spans.getCount() - 1));
        spans.removeAt(static_cast<unsigned char>(spans.getCount() - 1));
    }
    unsigned char next = 0;
    for (unsigned s = 0; s < r.a; ++s) {
        ArrayList<PhysicalDevice*>* span = new ArrayList<PhysicalDevice*>(4);
        spans.add(span);
        *vd->getSpans() = &spans;
        while (span->getCount() < r.b && next < candidates->getCount()) {
            PhysicalDevice* drive = candidates->get(next++);
            if (DriveMixPolicy::classOf(drive) == kSasHdd && vd->isDriveEligible(drive) && vd->canAddDriveToSpan(drive))
                span->add(drive);
        }
    }
    uint64_t size = r.size;
    if (size == 0 && vd->getMaxSize(&size) != 0)
        return -102;
    vd->setSize(size);
    if (r.size != 0 && vd->getFittedSize(&size) == 0)
        vd->setSize(size);
    return manager->addVdOnDrives(vd);
}

int addOnFreeSpace(Controller* controller, RaidManager* manager, const Request& r, UnConfiguredVd** made) {
    ArrayList<DiskGroup*>* groups = nullptr;
    if (manager->getDiskGroups(&groups) != 0 || !groups->get(static_cast<unsigned char>(r.a)))
        return -110;
    UnCfgdVdOnFreeSpOnPd* vd = createUnCfgdVdOnFreeSpOnPd(controller, groups->get(static_cast<unsigned char>(r.a)));
    if (!vd)
        return -111;
    *made = vd;
    ArrayList<unsigned char>* levels = nullptr;
    SegmentList* segments = nullptr;
    if (vd->getSupportedRaidLevels(&levels) != 0 || vd->getFreeSegments(&segments) != 0 || !segments->get(0))
        return -112;
    delete levels;
    vd->setFreeSegment(segments->get(0));
    vd->setName("spare room");
    uint64_t size = r.size;
    if (size == 0 && vd->getMaxSize(&size) != 0)
        return -113;
    vd->setSize(size);
    if (r.size != 0 && vd->getFittedSize(&size) == 0)
        vd->setSize(size);
    return manager->addVdOnFreeSpace(vd);
}

struct Outcome {
    int status = 999, target = -1;
    uint64_t size = 0;
    std::string seen;
};

// The request run in-process against the host: what the addition answered, and what a fresh
// snapshot shows of the new logical drive.
Outcome run(const EmuHost& h, const std::string& request) {
    Outcome o;
    clitest::InstalledHost installed(h);
    Controller* controller = nullptr;
    RaidManager* manager = installed.ok() ? clitest::firstControllerManager(&controller) : nullptr;
    EXPECT_NE(nullptr, manager);
    if (!manager) {
        clitest::releaseController(controller);
        return o;
    }
    Request r = parseRequest(request.c_str());
    UnConfiguredVd* vd = nullptr;
    o.status = r.kind == "fresh" ? addFresh(controller, manager, r, &vd) : addOnFreeSpace(controller, manager, r, &vd);
    VdIdTgo* id = nullptr;
    if (vd) {
        vd->getVdId(&id);
        vd->getSize(&o.size);
    }
    o.target = id ? int(id->getFirmwareTargetId()) : -1;
    EXPECT_EQ(0, manager->refresh());
    ArrayList<VirtualDisk*>* vds = nullptr;
    EXPECT_EQ(0, manager->getVirtualDisks(&vds));
    for (unsigned char i = 0; id && vds && i < vds->getCount(); ++i) {
        VirtualDisk* v = vds->get(i);
        if (v->getTargetId() != id->getFirmwareTargetId())
            continue;
        uint8_t level = 0, secondary = 0, depth = 0, perSpan = 0, state = 0;
        uint64_t blocks = 0;
        v->getRaidLevel(&level);
        v->getSecondaryRaidLevel(&secondary);
        v->getSpanDepth(&depth);
        v->getDrivesPerSpan(&perSpan);
        v->getState(&state);
        v->getSize(&blocks);
        char line[160];
        snprintf(line, sizeof line, "seen: level %u secondary %u depth %u per-span %u state %u size %llu", level,
                 secondary, depth, perSpan, state, static_cast<unsigned long long>(blocks));
        o.seen = line;
    }
    delete id;
    delete vd;
    clitest::releaseController(controller);
    return o;
}

std::string get(const EmuHost& h, const std::string& path) { return clitest::stateValue(h, path); }

std::string scanAttribute(const EmuHost& h) {
    return clitest::readFile(emu::sandboxDirOf(h.stateFile()) + "/sys/class/scsi_host/host0/scan");
}

TEST(NewVdAdd, OnFreshDrivesEveryLevelIsCreatedAsAsked) {
    struct Row {
        const char* request;
        unsigned adminLevel, primary, spans, perSpan, dataDrives;
        const char* thenFree = nullptr; // a second add in the free space the first one left
    } rows[] = {
        {"fresh 0 1 2 0", 0, 0, 1, 2, 2},
        {"fresh 1 1 2 0", 1, 1, 1, 2, 1},
        {"fresh 5 1 3 0", 5, 5, 1, 3, 2},
        {"fresh 6 1 4 0", 6, 6, 1, 4, 2},
        {"fresh 32 2 2 0", 10, 1, 2, 2, 1},
        {"fresh 33 2 3 0", 50, 5, 2, 3, 2},
        {"fresh 34 2 4 0", 60, 6, 2, 4, 2},
        {"fresh 5 1 3 3000001", 5, 5, 1, 3, 2},
        {"fresh 33 2 3 3000001", 50, 5, 2, 3, 2, "free 33 2 0"},
        {"fresh 1 1 4 1000000", 17, 1, 1, 4, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.request);
        // Two logical drives already: the new one gets target id 2 and array references after
        // theirs.
        EmuHost h = clitest::copiedHost("newvd-add", "--drives 40 --enclosures 2 --lds 0:1,0:1");
        Outcome o = run(h, r.request);
        EXPECT_EQ(0, o.status);
        EXPECT_EQ(2, o.target);
        EXPECT_EQ("- - -", scanAttribute(h)) << "the controller's SCSI host is rescanned";
        // One add, one reserved-target list, one logical-drive list for the exposure.
        for (const char* opcode : {"0x04020000", "0x03010100", "0x03010000"})
            EXPECT_EQ(1u, clitest::journalCount(h, opcode)) << opcode;
        EXPECT_NE(std::string::npos, h.emu(words("show")).out.find("\"name\": \"made\""));
        const std::string ld = "controllers.0.config.logicalDrives.2.";
        EXPECT_EQ("2", get(h, ld + "targetId"));
        EXPECT_EQ(std::to_string(r.adminLevel), get(h, ld + "raidLevel"));
        EXPECT_EQ("made", get(h, ld + "name"));
        EXPECT_EQ("optimal", get(h, ld + "state"));
        EXPECT_NE("0", get(h, ld + "identifier")) << "the record carries a device identification";
        uint64_t blocks = std::stoull(get(h, ld + "spans.0.blocks"));
        EXPECT_EQ(o.size, r.spans * r.dataDrives * blocks) << "the size asked is the size made";
        for (unsigned s = 0; s < r.spans; ++s) {
            std::string ref = get(h, ld + "spans." + std::to_string(s) + ".array");
            EXPECT_EQ(std::to_string(2 + s), ref);
            const std::string array = "controllers.0.config.arrays." + std::to_string(2 + s) + ".";
            EXPECT_EQ(ref, get(h, array + "ref"));
            std::string members = get(h, array + "drives");
            EXPECT_EQ(r.perSpan, static_cast<unsigned>(std::count(members.begin(), members.end(), ',') + 1));
            unsigned firstMember = std::stoul(members.substr(1));
            EXPECT_EQ("online", get(h, "controllers.0.drives." + std::to_string(firstMember - 8) + ".state"));
        }
        char seen[128];
        // Spans alike, as the blob describes them: no secondary level, whatever the size.
        snprintf(seen, sizeof seen, "seen: level %u secondary 0 depth %u per-span %u state 3 size %llu", r.primary,
                 r.spans, r.perSpan, static_cast<unsigned long long>(o.size));
        EXPECT_EQ(seen, o.seen);
        if (r.thenFree) {
            Outcome behind = run(h, r.thenFree);
            EXPECT_EQ(0, behind.status) << "the arrays keep the room the first drive left";
            EXPECT_EQ(3, behind.target);
            EXPECT_EQ(std::to_string(blocks), get(h, "controllers.0.config.logicalDrives.3.spans.1.startBlock"));
        }
    }
}

TEST(NewVdAdd, InFreeSpaceTheNewDriveFollowsTheOnesThere) {
    struct Row {
        const char* lds;
        const char* request;
        unsigned drives, dataDrives; // no data drives: a mirror
        unsigned state;
    } rows[] = {
        {"5:4:1:50", "free 5 0 0", 4, 3, 3},
        {"5:4:1:50", "free 5 0 3000001", 4, 3, 3},
        {"17:3:1:40", "free 1 0 300000", 3, 0, 3},
        // A degraded array goes into the blob as the firmware holds it, the missing member too.
        {"5:4:1:50 --pull 0", "free 5 0 0", 4, 3, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.request);
        EmuHost h("newvd-free");
        h.emu(words(std::string("create --drives 12 --lds ") + r.lds));
        h.emu(words("journal clear"));
        std::string firstBlocks = get(h, "controllers.0.config.logicalDrives.0.spans.0.blocks");
        std::string arrayBlocks = get(h, "controllers.0.config.arrays.0.sizeBlocks");
        Outcome o = run(h, r.request);
        EXPECT_EQ(0, o.status);
        EXPECT_EQ(1, o.target);
        EXPECT_EQ(1u, clitest::journalCount(h, 0x04020000));
        EXPECT_EQ("- - -", scanAttribute(h));
        const std::string ld = "controllers.0.config.logicalDrives.1.";
        EXPECT_EQ("spare room", get(h, ld + "name"));
        EXPECT_EQ("0", get(h, ld + "spans.0.array")) << "the array the first one is on";
        EXPECT_EQ(firstBlocks, get(h, ld + "spans.0.startBlock")) << "right behind the first";
        // Counted in the state, not in its text: an array's record holds objects of its own.
        EXPECT_EQ(1u, clitest::loadState(h).controllers[0].config.arrays.size()) << "no new array";
        uint64_t blocks = std::stoull(get(h, ld + "spans.0.blocks"));
        EXPECT_EQ(o.size, r.dataDrives ? r.dataDrives * blocks : r.drives * blocks / 2);
        if (std::string(r.request) == "free 5 0 0") {
            EXPECT_EQ(std::stoull(arrayBlocks), std::stoull(firstBlocks) + blocks) << "the whole rest";
        }
        EXPECT_NE(std::string::npos, o.seen.find("state " + std::to_string(r.state) + " size " + std::to_string(o.size)))
            << o.seen;
    }
}

TEST(NewVdAdd, TheOperatingSystemLearnsOfTheNewDriveUnlessTheDriverDoesItself) {
    struct Row {
        const char* what;
        const char* setup; // a norvemu command run after create
        int status;
        const char* scan;
    } rows[] = {
        {"the host is rescanned", "journal clear", 0, "- - -"},
        {"the driver handles device changes", "set driver.supportDeviceChange 1", 0, ""},
        // The logical-drive list that the exposure reads fails: the drive is made all the same.
        {"the exposure fails", "fault status --opcode 0x03010000 --status 0x2d --count 1", -2, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EmuHost h("newvd-expose");
        h.emu(words("create --drives 6"));
        h.emu(words(r.setup));
        Outcome o = run(h, "fresh 5 1 3 0");
        EXPECT_EQ(r.status, o.status);
        EXPECT_EQ(r.scan, scanAttribute(h));
        EXPECT_EQ("made", get(h, "controllers.0.config.logicalDrives.0.name"));
    }
}

TEST(NewVdAdd, AnSsdCachingDeviceIsNotShownToTheOperatingSystem) {
    struct Row {
        const char* request;
        const char* sscd;
        const char* scan;
        const char* powerSaving;
        const char* pi;
    } rows[] = {
        {"fresh 0 1 2 0", "false", "- - -", "5", "8"},
        // A caching device carries neither power saving nor protection information.
        {"fresh 0 1 2 0 sscd", "true", "", "0", "0"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.request);
        EmuHost h("newvd-sscd");
        // Room in the SSD cache for a caching device of three whole drives.
        clitest::fillFromTemplate(h, "--drives 6", {{"controllers.0.limits.maxSscSizeGb", "65535"}});
        Outcome o = run(h, r.request);
        EXPECT_EQ(0, o.status);
        EXPECT_EQ(r.scan, scanAttribute(h));
        const std::string ld = "controllers.0.config.logicalDrives.0.";
        EXPECT_EQ(r.sscd, get(h, ld + "sscd"));
        EXPECT_EQ(r.powerSaving, get(h, ld + "powerSavingPolicy"));
        EXPECT_EQ(r.pi, get(h, ld + "piType"));
    }
}

} // namespace
