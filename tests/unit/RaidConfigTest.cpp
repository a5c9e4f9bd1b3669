// The configuration side of the RAID model against emulated controllers: the snapshot's elements,
// free space, spares, missing and foreign drives, corrupt blobs and the firmware commands a
// refresh sends.
#include "raid/manager/Array.h"
#include "raid/manager/DiskGroup.h"
#include "raid/pd/DriveMixPolicy.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/manager/RaidManager.h"
#include "raid/manager/SnapShotRaidManager.h"
#include "raid/manager/Span.h"
#include "raid/manager/Spare.h"
#include "raid/ld/VirtualDisk.h"
#include "controller/Controller.h"
#include "controller/ControllerId.h"
#include "controller/DpParams.h"
#include "controller/LeBytes.h"
#include "os/OsSeam.h"
#include "controller/TgoDataProvider.h"
#include "core/TesError.h"
#include "emulator/ConfigBuilder.h"
#include "emulator/EmulatedHost.h"
#include "emulator/HostState.h"
#include "core/EnclSlotId.h"
#include "support/CliRun.h"
#include "support/HostTemplate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <vector>

namespace {

// A transport that carries every frame through the emulated host's driver node.
class EmulatedTransport : public TgoDataProvider {
public:
    // Holds the seam without owning it; the fixture's seam_ owns it and is destroyed only after
    // controller_, which holds this transport.
    explicit EmulatedTransport(OsSeam* seam) : seam_(seam) {}
    // Each of the four handler kinds sends its frame the same way, so every command the controller
    // issues lands in the emulated host and its journal.
    int handleDcmd(TgoDpParams* p) override { return sendTgoFrame(*seam_, p); }
    int handleDcdb(TgoDpParams* p) override { return sendTgoFrame(*seam_, p); }
    int handleDriverCommand(TgoDpParams* p) override { return sendTgoFrame(*seam_, p); }
    int handleStp(TgoDpParams* p) override { return sendTgoFrame(*seam_, p); }

private:
    OsSeam* seam_;
};

class EmulatedController : public Controller {
public:
    // The transport is a member, so the provider registered here lives exactly as long as this
    // controller; the base Controller is built first and receives the provider's address only once
    // the member exists.
    EmulatedController(LinuxCtrlId* id, OsSeam* seam) : Controller(id), transport_(seam) {
        addDataProvider(&transport_);
    }
    // The name, base number and vendor are fixed values that no test checks.
    string getDisplayName() const override { return string("emulated"); }
    uint8_t getBaseNumber() const override { return 0; }
    string getVendorName() const override { return string("emulated"); }

private:
    EmulatedTransport transport_;
};

// One emulated host with one controller, built in this process from HOST, and its RAID manager.
class RaidConfig : public testing::Test {
protected:
    // Releases every manager obtained through RaidManager::getInstance, so no test starts with one
    // made for an earlier test's controller.
    void TearDown() override { RaidManager::releaseAll(); }

    // Clears the host so it always holds exactly one controller, at index 0. The returned
    // reference points into host_.controllers and stays valid only until that vector changes
    // again. Edits made through it count only if they happen before open(), which writes host_ to
    // disk.
    emu::Controller& newController(unsigned drives, unsigned enclosures = 1) {
        host_.controllers.clear();
        emu::Controller c;
        emu::populateController(c, 0, enclosures, drives);
        host_.controllers.push_back(c);
        return host_.controllers[0];
    }

    // One kind of drive throughout, so that only sizes and states decide.
    emu::Controller& newSasHddController(unsigned drives) {
        // Built like newController but with one enclosure only.
        emu::Controller& c = newController(drives);
        for (emu::Drive& d : c.drives) {
            d.interface = "SAS";
            d.media = "HDD";
            // Copies drive 0's size into every drive, drive 0 included, so all drives start equal;
            // tests then resize single drives on purpose.
            d.rawBlocks = c.drives[0].rawBlocks;
        }
        return c;
    }

    // Writes host_ to a fresh state file, opens it as an emulated host, finds the driver's
    // character-device major, makes and opens the node, and builds the controller and manager on
    // that descriptor. Only the returned manager has not yet read anything: callers run refresh()
    // before asking about the configuration.
    RaidManager* open() {
        // A new EmuHost per call; reset destroys the previous one, so a test that calls open()
        // twice sees only the second host's journal.
        emuHost_.reset(new clitest::EmuHost("raidcfg"));
        state_ = emuHost_->stateFile();
        std::string error;
        // Saves the host as it stands now; later changes to host_ are not seen by this emulated
        // host.
        EXPECT_TRUE(emu::saveHost(state_, host_, error)) << error;
        seam_.reset(openEmulatedHost(state_.c_str(), error));
        EXPECT_NE(nullptr, seam_) << error;
        FILE* devices = seam_->openStream("/proc/devices", "r");
        char line[80];
        int major = 0;
        // Each /proc/devices line starts with the major number, so atoi on the matching line
        // yields it; if no line names the driver, major stays 0.
        while (devices && fgets(line, sizeof line, devices))
            if (strstr(line, "norvraid_sas_ioctl"))
                major = atoi(line);
        if (devices)
            fclose(devices);
        // The node gets the found major and minor 0; openFd then goes through the seam, not the
        // real filesystem.
        seam_->makeCharNode("/dev/norvraid_sas_ioctl_node", S_IFCHR | S_IRUSR, makedev(major, 0));
        int fd = seam_->openFd("/dev/norvraid_sas_ioctl_node", O_RDONLY);
        // The id carries the opened descriptor and the host number of controller 0, the one
        // controller newController leaves.
        id_.reset(new LinuxCtrlId(kDriverSas, fd, host_.controllers[0].hostNumber));
        controller_.reset(new EmulatedController(id_.get(), seam_.get()));
        // The manager wraps controller_, which open() replaces on each call; managers made earlier
        // must be released before a second call.
        RaidManager* manager = RaidManager::getInstance(controller_.get());
        EXPECT_NE(nullptr, manager);
        return manager;
    }

    // Firmware commands of OPCODE in the journal so far.
    int journalCount(uint32_t opcode) { return static_cast<int>(clitest::journalCount(*emuHost_, opcode)); }

    // The host model that open() writes out; tests edit it through newController's reference.
    emu::Host host_;
    std::unique_ptr<clitest::EmuHost> emuHost_;
    std::string state_;
    // Members are destroyed in reverse order: controller_ first, then id_, then seam_, then the
    // emulated host, so each goes only after whatever uses it.
    std::unique_ptr<OsSeam> seam_;
    std::unique_ptr<LinuxCtrlId> id_;
    std::unique_ptr<EmulatedController> controller_;
};

// Calls a byte getter through a member pointer and expects status 0. The 0xEE preset makes a
// getter that reports success but writes nothing show up as 0xEE.
uint8_t byteOf(int (VirtualDisk::*get)(uint8_t*), VirtualDisk* vd) {
    uint8_t v = 0xEE;
    EXPECT_EQ(0, (vd->*get)(&v));
    return v;
}

// Seven logical drives, one per RAID level, on 40 drives in two enclosures; each must come back
// with its levels, size, spans, arrays and disk group.
TEST_F(RaidConfig, EveryRaidLevelBecomesVirtualDisksArraysAndDiskGroups) {
    emu::Controller& c = newController(40, 2);
    std::string error;
    struct Row {
        uint32_t level, perSpan, spans, primary, secondary;
    };
    // Columns are level, drives per span, spans, then the primary and secondary level the manager
    // reports: 10, 50 and 60 read back as 1, 5 and 6 with secondary 3. Drives used: 2+2+3+4+4+6+8
    // = 29; arrays: 1+1+1+1+2+2+2 = 10.
    const Row rows[] = {{0, 2, 1, 0, 0},  {1, 2, 1, 1, 0},  {5, 3, 1, 5, 0}, {6, 4, 1, 6, 0},
                        {10, 2, 2, 1, 3}, {50, 3, 2, 5, 3}, {60, 4, 2, 6, 3}};
    for (const Row& r : rows)
        ASSERT_TRUE(emu::addLogicalDrive(c, r.level, r.perSpan, r.spans, 100, error)) << error;
    RaidManager* m = open();
    ASSERT_EQ(0, m->refresh());

    ArrayList<VirtualDisk*>* vds = nullptr;
    ArrayList<Array*>* arrays = nullptr;
    ArrayList<DiskGroup*>* groups = nullptr;
    ASSERT_EQ(0, m->getVirtualDisks(&vds));
    ASSERT_EQ(0, m->getArrays(&arrays));
    ASSERT_EQ(0, m->getDiskGroups(&groups));
    ASSERT_EQ(7, vds->getCount());
    EXPECT_EQ(10, arrays->getCount());
    EXPECT_EQ(7, groups->getCount());
    for (unsigned i = 0; i < 7; ++i) {
        SCOPED_TRACE(rows[i].level);
        VirtualDisk* vd = vds->get(i);
        const emu::LogicalDrive& ld = c.config.logicalDrives[i];
        EXPECT_EQ(ld.targetId, vd->getTargetId());
        EXPECT_EQ(rows[i].primary, byteOf(&VirtualDisk::getRaidLevel, vd));
        EXPECT_EQ(rows[i].secondary, byteOf(&VirtualDisk::getSecondaryRaidLevel, vd));
        EXPECT_EQ(rows[i].spans, byteOf(&VirtualDisk::getSpanDepth, vd));
        EXPECT_EQ(rows[i].perSpan, byteOf(&VirtualDisk::getDrivesPerSpan, vd));
        // Every logical drive here has all its members present and reads state 3;
        // MissingAndForeignDrives reads 2 once a member is pulled.
        EXPECT_EQ(3, byteOf(&VirtualDisk::getState, vd));
        // Data drives per span: all for RAID 0, half for RAID 1, one fewer for RAID 5 and two
        // fewer for RAID 6 and their spanned forms. For RAID 60, 4 drives per span give 2 data
        // drives, so the size is blocks × 2 × 2 spans.
        uint32_t data = rows[i].primary == 0   ? rows[i].perSpan
                        : rows[i].primary == 1 ? rows[i].perSpan / 2
                                               : rows[i].perSpan - (rows[i].primary == 5 ? 1 : 2);
        uint64_t size = 0;
        ASSERT_EQ(0, vd->getSize(&size));
        EXPECT_EQ(ld.spans[0].blocks * data * rows[i].spans, size);
        ArrayList<Span*>* spans = nullptr;
        ASSERT_EQ(0, vd->getSpans(&spans));
        ASSERT_EQ(rows[i].spans, spans->getCount());
        DiskGroup* group = nullptr;
        for (unsigned s = 0; s < spans->getCount(); ++s) {
            Array* array = nullptr;
            uint16_t ref = 0;
            ASSERT_EQ(0, spans->get(s)->getArray(&array));
            ASSERT_EQ(0, array->getArrayRef(&ref));
            // Each span's array carries the reference the emulated logical drive gave that span.
            EXPECT_EQ(ld.spans[s].array, ref);
            PdList* drives = nullptr;
            ASSERT_EQ(0, array->getDrives(&drives));
            EXPECT_EQ(rows[i].perSpan, drives->getCount());
            DiskGroup* g = nullptr;
            ASSERT_EQ(0, array->getDiskGroup(&g));
            if (s == 0)
                group = g;
            EXPECT_EQ(group, g) << "the arrays of one logical drive share its disk group";
            // Whole arrays: no free space.
            SegmentList* free = nullptr;
            // With no free segment the call returns 26, not 0.
            EXPECT_EQ(26, array->getFreeSegments(&free));
        }
        // Disk groups are numbered in the order of the logical drives, one group per drive.
        EXPECT_EQ(i, group->getIndex());
    }
    PdList* unconfigured = nullptr;
    ASSERT_EQ(0, m->getUnconfiguredDrives(&unconfigured));
    // 29 drives are members, so 11 of the 40 stay unconfigured.
    EXPECT_EQ(40 - 29, unconfigured->getCount());
    PdList* known = nullptr;
    ASSERT_EQ(0, m->getPhysicalDrives(&known));
    EXPECT_EQ(40, known->getCount());
}

// A RAID 5 of three drives filling half its array, then a second logical drive copied from it and
// moved so a 4096-block gap follows the first.
TEST_F(RaidConfig, FreeSegmentsFollowThePlacementOfTheVirtualDisks) {
    emu::Controller& c = newController(12);
    std::string error;
    ASSERT_TRUE(emu::addLogicalDrive(c, 5, 3, 1, 50, error)) << error;
    // A second logical drive on the same array, leaving a gap after the first.
    emu::LogicalDrive second = c.config.logicalDrives[0];
    second.targetId = 1;
    // Starts 4096 blocks after the first drive's end; its 8192 blocks leave the rest of the array
    // as a tail.
    second.spans[0].startBlock = c.config.logicalDrives[0].spans[0].blocks + 4096;
    second.spans[0].blocks = 8192;
    c.config.logicalDrives.push_back(second);
    RaidManager* m = open();
    ASSERT_EQ(0, m->refresh());
    ArrayList<Array*>* arrays = nullptr;
    ASSERT_EQ(0, m->getArrays(&arrays));
    ASSERT_EQ(1, arrays->getCount());
    Array* array = arrays->get(0);
    ArrayList<VirtualDisk*>* onArray = nullptr;
    ASSERT_EQ(0, array->getVirtualDisks(&onArray));
    EXPECT_EQ(2, onArray->getCount());
    // first is the first drive's length, which is also where the gap begins.
    uint64_t first = c.config.logicalDrives[0].spans[0].blocks, size = c.config.arrays[0].sizeBlocks;
    SegmentList* all = nullptr;
    ASSERT_EQ(0, array->getSpaceSegments(&all));
    struct Seg {
        uint64_t start, size;
        bool used;
    };
    // Segments come in block order: the first drive, the gap, the second drive, the tail. A
    // segment counts as used when it names a virtual disk.
    const Seg expected[] = {{0, first, true},
                            {first, 4096, false},
                            {first + 4096, 8192, true},
                            {first + 4096 + 8192, size - first - 4096 - 8192, false}};
    ASSERT_EQ(4, all->getCount());
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_EQ(expected[i].start, all->get(i)->getStart()) << i;
        EXPECT_EQ(expected[i].size, all->get(i)->getSize()) << i;
        EXPECT_EQ(expected[i].used, all->get(i)->getVirtualDisk() != nullptr) << i;
    }
    // The segment lists handed out here belong to the caller, who frees them with deleteSegments.
    deleteSegments(all);
    SegmentList* free = nullptr;
    ASSERT_EQ(0, array->getFreeSegments(&free));
    ASSERT_EQ(2, free->getCount());
    uint64_t usable = 0;
    ASSERT_EQ(0, array->getUsableCapacity(free->get(0), &usable));
    // Usable capacity counts data drives only: 4096 blocks of the gap times 2 of the three RAID 5
    // drives gives 8192.
    EXPECT_EQ(4096u * 2, usable) << "RAID 5 of three drives keeps two drives' worth";
    deleteSegments(free);
}

// One RAID 1 and one RAID 10, a global spare and a spare dedicated to the RAID 10. The checks show
// the first reads back global and revertible, the second dedicated with enclosure affinity.
TEST_F(RaidConfig, SparesGlobalAndDedicatedWithTheirFlags) {
    // Hard disks only: the global spare is then one a hard-disk array can use.
    emu::Controller& c = newSasHddController(12);
    std::string error;
    ASSERT_TRUE(emu::addLogicalDrive(c, 1, 2, 1, 100, error));
    ASSERT_TRUE(emu::addLogicalDrive(c, 10, 2, 2, 100, error));
    ASSERT_TRUE(emu::addSpare(c, false, 0, true, false, error));
    ASSERT_TRUE(emu::addSpare(c, true, 1, false, true, error));
    RaidManager* m = open();
    ASSERT_EQ(0, m->refresh());
    ArrayList<Spare*>* global = nullptr;
    ASSERT_EQ(0, m->getSpares(&global));
    ASSERT_EQ(1, global->getCount());
    // Presets of 9 expose an output the getter leaves unwritten.
    uint8_t revertible = 9, affinity = 9;
    EXPECT_EQ(0, global->get(0)->isRevertible(&revertible));
    EXPECT_EQ(0, global->get(0)->hasEnclosureAffinity(&affinity));
    EXPECT_EQ(1, revertible);
    EXPECT_EQ(0, affinity);
    EXPECT_STREQ("Hotspare Information: \nType: Global, is revertible\n\n", global->get(0)->print().c_str());
    PhysicalDevice* drive = nullptr;
    ASSERT_EQ(0, global->get(0)->getPhysicalDevice(&drive));
    // The drive points back at the very Spare object the manager listed, not at a copy.
    EXPECT_EQ(global->get(0), drive->getSpare());
    uint16_t id = 0;
    drive->getDeviceId(&id);
    EXPECT_EQ(c.config.spares[0].deviceId, id);

    ArrayList<VirtualDisk*>* vds = nullptr;
    ASSERT_EQ(0, m->getVirtualDisks(&vds));
    ArrayList<Spare*>* dedicated = nullptr;
    ASSERT_EQ(0, vds->get(1)->getDedicatedSpares(&dedicated));
    ASSERT_NE(nullptr, dedicated);
    // The RAID 10 has two span arrays, printed as 1 and 2, and the spare serves both, yet it is
    // listed once.
    EXPECT_EQ(1, dedicated->getCount()) << "a spare of both span arrays is listed once";
    EXPECT_STREQ("Hotspare Information: \nType: Dedicated, with enclosure affinity\nArray #: 1, 2\n",
                 dedicated->get(0)->print().c_str());
    // The RAID 1 has no dedicated spare: the call returns 0 and a null list rather than an empty
    // one.
    ASSERT_EQ(0, vds->get(0)->getDedicatedSpares(&dedicated));
    EXPECT_EQ(nullptr, dedicated);
    ArrayList<Array*>* arrays = nullptr;
    m->getArrays(&arrays);
    uint8_t usable = 9;
    ASSERT_EQ(0, m->isSpareUsableForArray(global->get(0), arrays->get(0), &usable));
    // Every drive is SAS HDD, so the global spare suits the RAID 1's array.
    EXPECT_EQ(1, usable);
}

// A RAID 5 of three drives with its first member pulled, and drive 1 marked foreign.
TEST_F(RaidConfig, MissingAndForeignDrives) {
    emu::Controller& c = newController(10);
    std::string error;
    ASSERT_TRUE(emu::addLogicalDrive(c, 5, 3, 1, 100, error));
    ASSERT_TRUE(emu::markForeign(c, 1, error));
    ASSERT_TRUE(emu::pullMember(c, 0, error));
    RaidManager* m = open();
    ASSERT_EQ(0, m->refresh());
    ArrayList<Array*>* arrays = nullptr;
    ASSERT_EQ(0, m->getArrays(&arrays));
    PdList* members = nullptr;
    ASSERT_EQ(0, arrays->get(0)->getDrives(&members));
    ASSERT_EQ(3, members->getCount());
    uint8_t missing = 0;
    // Clears any earlier status, so the take below sees only what isMissing left behind.
    TesError::takeLastStatus();
    EXPECT_EQ(0, members->get(0)->isMissing(&missing));
    EXPECT_EQ(1, missing);
    // Only the low 16 bits are checked: the pulled drive must leave no code there.
    EXPECT_EQ(0u, TesError::takeLastStatus() & 0xFFFF) << "an absent drive is no pending firmware error";
    EXPECT_EQ(0, members->get(1)->isMissing(&missing));
    EXPECT_EQ(0, missing);
    ArrayList<VirtualDisk*>* vds = nullptr;
    m->getVirtualDisks(&vds);
    // With one member pulled the logical drive reads state 2 instead of the 3 it has with all
    // members present.
    EXPECT_EQ(2, byteOf(&VirtualDisk::getState, vds->get(0)));

    PhysicalDevice* foreign = nullptr;
    // Finds the foreign drive by its enclosure and slot; if several were foreign, the last one
    // found is kept.
    for (const emu::Drive& d : c.drives)
        if (d.foreign) {
            EnclSlotId address(d.enclosureId, d.slot);
            foreign = m->findPhysicalDevice(&address);
        }
    ASSERT_NE(nullptr, foreign);
    uint8_t flag = 0, available = 9;
    EXPECT_EQ(0, foreign->isForeign(&flag));
    EXPECT_EQ(1, flag);
    EXPECT_EQ(0, foreign->isAvailableForConfig(&available));
    // A foreign drive reads as not available for configuration.
    EXPECT_EQ(0, available);
}

// Six drives and no logical drive: every drive is unconfigured and lookups work on the drive list
// alone.
TEST_F(RaidConfig, EmptyConfigurationAndLookups) {
    emu::Controller& c = newController(6);
    RaidManager* m = open();
    ASSERT_EQ(0, m->refresh());
    ArrayList<VirtualDisk*>* vds = nullptr;
    ASSERT_EQ(0, m->getVirtualDisks(&vds));
    EXPECT_EQ(0, vds->getCount());
    PdList* unconfigured = nullptr;
    ASSERT_EQ(0, m->getUnconfiguredDrives(&unconfigured));
    EXPECT_EQ(6, unconfigured->getCount());
    uint16_t count = 0;
    ASSERT_EQ(0, m->getDriveCount(&count));
    // The count is of disks only, so the enclosure does not raise it above 6.
    EXPECT_EQ(6, count) << "the enclosure device is listed but is no disk";
    uint16_t only = 0;
    ASSERT_EQ(0, m->getOnlyEnclosureId(&only));
    EXPECT_EQ(c.enclosures[0].deviceId, only);
    const emu::Drive& d = c.drives[4];
    EnclSlotId address(d.enclosureId, d.slot);
    PhysicalDevice* drive = m->findPhysicalDevice(&address);
    ASSERT_NE(nullptr, drive);
    uint16_t id = 0;
    uint64_t coerced = 0;
    drive->getDeviceId(&id);
    drive->getCoercedSize(&coerced);
    EXPECT_EQ(d.deviceId, id);
    // The manager's coerced size must match the emulator's coercedBlocks for the same drive.
    EXPECT_EQ(emu::coercedBlocks(d), coerced);
    EnclSlotId nowhere(d.enclosureId, 99);
    // Slot 99 is not populated, so the lookup returns null.
    EXPECT_EQ(nullptr, m->findPhysicalDevice(&nowhere));
    PdList* sorted = nullptr;
    // With 0, getSortedDrives lists drives by coerced size, smallest first. This list is the
    // caller's, unlike the others the manager hands out, and is deleted below.
    ASSERT_EQ(0, m->getSortedDrives(&sorted, 0));
    // previous starts at 0, so the first drive always passes and each later one must be no
    // smaller.
    uint64_t previous = 0;
    for (unsigned i = 0; i < sorted->getCount(); ++i) {
        uint64_t size = 0;
        sorted->get(i)->getCoercedSize(&size);
        EXPECT_LE(previous, size);
        previous = size;
    }
    delete sorted;
}

// Three RAID 1 drives with the middle one removed leave target ids 0 and 2; the remaining second
// entry carries sequence number 7.
TEST_F(RaidConfig, VirtualDisksAreFoundByTargetId) {
    emu::Controller& c = newController(10);
    std::string error;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(emu::addLogicalDrive(c, 1, 2, 1, 100, error));
    c.config.logicalDrives.erase(c.config.logicalDrives.begin() + 1);
    c.config.logicalDrives[1].sequence = 7;
    RaidManager* m = open();
    ASSERT_EQ(0, m->refresh());
    // -1 leaves the sequence number open; findVirtualDisk writes the found drive's sequence into
    // the id.
    VdIdTgo two(2, -1), one(1, -1);
    VirtualDisk* vd = nullptr;
    ASSERT_EQ(0, m->findVirtualDisk(&two, &vd));
    EXPECT_EQ(2, vd->getTargetId());
    EXPECT_EQ(7, two.getSequenceNumber());
    // A target with no logical drive gives -1.
    EXPECT_EQ(-1, m->findVirtualDisk(&one, &vd));
    // With 0 as second argument, isVdPresent answers 1 or 0 from the snapshot.
    EXPECT_EQ(1, m->isVdPresent(2, 0));
    EXPECT_EQ(0, m->isVdPresent(1, 0));
}

// Counts the firmware commands of a refresh and of the getters that follow it: each record is read
// once, and later getters answer from the snapshot.
TEST_F(RaidConfig, ARefreshReadsEachRecordOnceAndAForcedRereadKeepsTheSnapshot) {
    emu::Controller& c = newController(10);
    std::string error;
    ASSERT_TRUE(emu::addLogicalDrive(c, 5, 3, 1, 100, error));
    ASSERT_TRUE(emu::addLogicalDrive(c, 1, 2, 1, 100, error));
    RaidManager* m = open();
    // Taken after open(), so only the commands sent from the refresh on are counted.
    int before = journalCount(0x04010000);
    ASSERT_EQ(0, m->refresh());
    ArrayList<VirtualDisk*>* vds = nullptr;
    ASSERT_EQ(0, m->getVirtualDisks(&vds));
    PdList* known = nullptr;
    ASSERT_EQ(0, m->getPhysicalDrives(&known));
    // Reads every drive's size and foreign flag and every logical drive's size; the counts below
    // prove none of these sends a command.
    for (unsigned i = 0; i < known->getCount(); ++i) {
        uint64_t size = 0;
        uint8_t foreign = 0;
        known->get(i)->getCoercedSize(&size);
        known->get(i)->isForeign(&foreign);
    }
    for (unsigned i = 0; i < vds->getCount(); ++i) {
        uint64_t size = 0;
        vds->get(i)->getSize(&size);
    }
    // The configuration is read in two steps, as the messages say: first the header for the size,
    // then the whole blob.
    EXPECT_EQ(2, journalCount(0x04010000) - before) << "header, then the whole blob";
    EXPECT_EQ(2, journalCount(0x02010000)) << "drive list: header, then the list";
    // Ten drives, so ten single-drive records.
    EXPECT_EQ(10, journalCount(0x02020000)) << "one record per drive";
    EXPECT_EQ(0, journalCount(0x03020000)) << "configured logical drives answer from the blob";

    // With 1 as second argument the check rereads the configuration (two more reads, counted at
    // the end), and the snapshot's objects stay usable, as the next line shows.
    EXPECT_EQ(1, m->isVdPresent(1, 1));
    EXPECT_EQ(1, byteOf(&VirtualDisk::getRaidLevel, vds->get(1))) << "the snapshot's entry is still there";
    ASSERT_EQ(0, m->refresh());
    // Two reads from the first refresh, two from the forced check and two from this refresh make
    // 6.
    EXPECT_EQ(6, journalCount(0x04010000) - before);
}

// The firmware's side of the two-step read: a short buffer still learns the true counts and the
// whole size, and nothing past the length asked for is written. A drive it does not know is
// status 12.
TEST_F(RaidConfig, ShortConfigurationReadAndUnknownDrive) {
    // A RAID 10 (two arrays, one logical drive) and two spares: the whole blob is 32 + 2×288 + 256
    // + 2×40 = 944 bytes.
    emu::Controller& c = newController(12);
    std::string error;
    ASSERT_TRUE(emu::addLogicalDrive(c, 10, 2, 2, 100, error)) << error;
    ASSERT_TRUE(emu::addSpare(c, false, 0, false, false, error)) << error;
    ASSERT_TRUE(emu::addSpare(c, false, 0, false, false, error)) << error;
    open();
    // 32 asks for the header alone; 616 = 32 + 288 + 256 + 40 asks for one record of each kind,
    // less than the whole 944.
    for (uint32_t asked : {32u, 616u}) {
        SCOPED_TRACE(asked);
        // Eight guard bytes past the asked length, all 0xEE, catch a write past the end.
        std::vector<uint8_t> buffer(asked + 8, 0xEE);
        DcmdTgoDpParams read(0x04010000, 0, 0, 0, buffer.data(), asked);
        ASSERT_EQ(0, controller_->sendCommand(&read));
        // The header tells the whole size and the true counts at offsets 4, 8 and 12, however
        // short the buffer.
        EXPECT_EQ(32u + 2 * 288 + 256 + 2 * 40, u32At(buffer.data(), 0));
        EXPECT_EQ(2, u16At(buffer.data(), 4));
        EXPECT_EQ(1, u16At(buffer.data(), 8));
        EXPECT_EQ(2, u16At(buffer.data(), 12));
        for (uint32_t i = asked; i < buffer.size(); ++i)
            EXPECT_EQ(0xEE, buffer[i]) << i;
    }
    uint8_t record[512];
    // 0x0123 is checked against every drive first, so the device id is known to be absent.
    uint16_t unknown = 0x0123;
    for (const emu::Drive& d : c.drives)
        ASSERT_NE(unknown, d.deviceId);
    DcmdTgoDpParams drive(0x02020000, unknown, 0, 0, record, sizeof record);
    // The drive-record command answers an unknown device id with status 12.
    EXPECT_EQ(12, controller_->sendCommand(&drive));
}

// The progress command fills the caller's whole 36-byte progress record.
TEST_F(RaidConfig, ProgressOfARunningOperationIsReadWhole) {
    emu::Controller& c = newController(4);
    std::string error;
    ASSERT_TRUE(emu::addLogicalDrive(c, 1, 2, 1, 100, error)) << error;
    // A running check on the one logical drive with progress 0x8000.
    emu::Operation check;
    check.kind = "ld-check";
    check.target = c.config.logicalDrives[0].targetId;
    check.progress = 0x8000;
    c.operations.push_back(check);
    RaidManager* m = open();
    ASSERT_EQ(0, m->refresh());
    ArrayList<VirtualDisk*>* vds = nullptr;
    ASSERT_EQ(0, m->getVirtualDisks(&vds));
    uint8_t progress[36];
    // The 0xEE fill shows any byte the command leaves unwritten.
    memset(progress, 0xEE, sizeof progress);
    ASSERT_EQ(0, vds->get(0)->getProgress(progress));
    // The check's operation sets bit 0 of the first word, and its progress follows at offset 4.
    EXPECT_EQ(1u, u32At(progress, 0)) << "the check's bit";
    EXPECT_EQ(0x8000, u16At(progress, 4));
    // Bytes 32 to 35 hold the last operation's pair; reading 0 there proves the record was written
    // up to its 36th byte.
    EXPECT_EQ(0, u16At(progress, 32)) << "the last operation's pair is written too";
}

// A blob written field by field, as the firmware lays it out.
struct Blob {
    std::vector<uint8_t> b;
    // The header holds the total size at offset 0, then each count with its record size: arrays at
    // 4 and 6, logical drives at 8 and 10, spares at 12 and 14. Records follow in that order: 288
    // bytes per array, 256 per logical drive, 40 per spare.
    Blob(uint16_t arrays, uint16_t lds, uint16_t spares) : b(32 + arrays * 288 + lds * 256 + spares * 40) {
        putU32(b.data(), 0, b.size());
        putU16(b.data(), 4, arrays);
        putU16(b.data(), 6, 288);
        putU16(b.data(), 8, lds);
        putU16(b.data(), 10, 256);
        putU16(b.data(), 12, spares);
        putU16(b.data(), 14, 40);
    }
    uint8_t* array(int i) { return b.data() + 32 + i * 288; }
    // Reads the array count back from the header, so a count spoiled after this offset is used no
    // longer matches the blob's layout.
    uint8_t* ld(int i) { return b.data() + 32 + u16At(b.data(), 4) * 288 + i * 256; }
};

// Each case spoils one field of a small valid blob, or cuts its length; only the untouched, uncut
// blob loads.
TEST_F(RaidConfig, CorruptBlobsFailCleanly) {
    newController(4);
    RaidManager* m = open();
    ASSERT_EQ(0, m->refresh());
    // loadConfigFromBuffer exists only on the snapshot manager, so the cast must succeed.
    SnapShotRaidManager* snapshot = dynamic_cast<SnapShotRaidManager*>(m);
    ASSERT_NE(nullptr, snapshot);
    RmCfg* cfg = nullptr;
    struct Case {
        const char* what;
        void (*spoil)(Blob&);
        int cut;
    };
    const Case cases[] = {
        {"sound", [](Blob&) {}, 0},
        {"array count past the buffer", [](Blob& x) { putU16(x.b.data(), 4, 0xFFFF); }, 0},
        {"logical drives past the buffer", [](Blob& x) { putU16(x.b.data(), 8, 300); }, 0},
        {"array record size", [](Blob& x) { putU16(x.b.data(), 6, 287); }, 0},
        {"logical-drive record size", [](Blob& x) { putU16(x.b.data(), 10, 384); }, 0},
        {"spare record size", [](Blob& x) { putU16(x.b.data(), 14, 44); }, 0},
        {"span depth 9", [](Blob& x) { x.ld(0)[0x25] = 9; }, 0},
        {"33 drive entries", [](Blob& x) { x.array(0)[8] = 33; }, 0},
        {"17 array references", [](Blob& x) { x.b[32 + 288 + 256 + 7] = 17; }, 0},
        {"truncated answer", [](Blob&) {}, 100},
        {"dedicated spare of no array",
         [](Blob& x) {
             x.b[32 + 288 + 256 + 4] = 1;
             x.b[32 + 288 + 256 + 7] = 1;
             putU16(x.b.data(), 32 + 288 + 256 + 8, 9);
         },
         0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // One array, one logical drive and one spare, filled in just enough to load.
        Blob x(1, 1, 1);
        // The array's reference, 0 at 0x0A, is what the logical drive's span names, since span
        // fields left 0 also name 0.
        putU16(x.array(0), 0x0A, 0);
        // Byte 8 holds the array's drive count; its one drive entry at 0x20 names device 8.
        x.array(0)[8] = 1;
        putU16(x.array(0), 0x20, 8);
        // Logical-drive level at 0x20, drives per span at 0x24, span depth at 0x25.
        x.ld(0)[0x20] = 0;
        x.ld(0)[0x24] = 1;
        x.ld(0)[0x25] = 1;
        // The spare record's first field is set to 9.
        putU16(x.b.data(), 32 + 288 + 256, 9);
        k.spoil(x);
        // A cut of 100 makes the length shorter than the size the header states.
        uint32_t length = static_cast<uint32_t>(x.b.size()) - k.cut;
        int expected = k.cut == 0 && std::string(k.what) == "sound" ? 0 : -1;
        EXPECT_EQ(expected, snapshot->loadConfigFromBuffer(x.b.data(), length));
        // Even after a refused blob the manager still hands out a configuration.
        ASSERT_EQ(0, m->getConfig(&cfg));
        if (expected == 0) {
            ASSERT_EQ(1, cfg->getVirtualDisks()->getCount());
            uint64_t size = 0;
            // The loaded logical drive's size must be computed without error.
            EXPECT_EQ(0, cfg->getVirtualDisks()->get(0)->getSize(&size));
        }
    }
}

// Blobs built so sizing meets a RAID 5 with no data drive, a logical drive with no span, and a
// span larger than its array.
TEST_F(RaidConfig, SizingNeverDividesByZeroNorUnderflows) {
    newController(4);
    RaidManager* m = open();
    ASSERT_EQ(0, m->refresh());
    SnapShotRaidManager* snapshot = dynamic_cast<SnapShotRaidManager*>(m);
    // RAID 5 of one drive; then a logical drive without spans; then a footprint past the end.
    struct Case {
        uint8_t level, perSpan, depth;
        uint64_t arrayBlocks, spanBlocks;
        int segments;
    };
    // Columns: level, drives per span, span depth, array blocks, span blocks, and the expected
    // segment count, -1 when the segment call must fail.
    const Case cases[] = {{5, 1, 1, 1000, 1000, -1}, {0, 2, 0, 1000, 0, -1}, {0, 2, 1, 1000, 5000, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.level);
        Blob x(1, 1, 0);
        putU32(x.array(0), 0, static_cast<uint32_t>(k.arrayBlocks));
        x.array(0)[8] = k.perSpan;
        for (int d = 0; d < k.perSpan; ++d)
            putU16(x.array(0), 0x20 + 8 * d, 8 + d);
        x.ld(0)[0x20] = k.level;
        x.ld(0)[0x24] = k.perSpan;
        x.ld(0)[0x25] = k.depth;
        // 0x48 is the block count of the first span entry: entries start at 0x40, 24 bytes apart,
        // with blocks at +8.
        putU32(x.ld(0), 0x48, static_cast<uint32_t>(k.spanBlocks));
        // A logical drive without spans names no array to hold it: the blob is refused.
        ASSERT_EQ(k.depth == 0 ? -1 : 0, snapshot->loadConfigFromBuffer(x.b.data(), x.b.size()));
        if (k.depth == 0)
            continue;
        RmCfg* cfg = nullptr;
        ASSERT_EQ(0, m->getConfig(&cfg));
        uint64_t size = 99;
        EXPECT_EQ(0, cfg->getVirtualDisks()->get(0)->getSize(&size));
        // Whatever the level, the size can be no more than all span blocks on all drives, so
        // nothing underflows to a huge value.
        EXPECT_LE(size, k.spanBlocks * k.perSpan);
        SegmentList* segments = nullptr;
        int rc = cfg->getArrays()->get(0)->getSpaceSegments(&segments);
        if (k.segments < 0) {
            // A RAID 5 of one drive has no data drive; the segment call reports failure rather
            // than dividing by it.
            EXPECT_NE(0, rc);
            continue;
        }
        ASSERT_EQ(0, rc);
        // The 5000-block span runs past the 1000-block array, which leaves one used segment and no
        // free tail.
        EXPECT_EQ(k.segments, segments->getCount()) << "no free segment after a footprint past the end";
        deleteSegments(segments);
    }
}

// Only a pending firmware status (third byte 1, low half not 0) hands up a code, its low byte;
// either way the status is taken.
TEST_F(RaidConfig, LastFirmwareStatusHandsUpOnlyAPendingCode) {
    newController(2);
    RaidManager* m = open();
    struct Case {
        uint32_t last;
        int code;
    };
    // 0x0201001A hands up 26 and 0x0201000C 12, their low bytes; a zero low half, a third byte of
    // 2, or no status at all gives 0.
    const Case cases[] = {{0x0201001A, 26}, {0x0201000C, 12}, {0x02010000, 0}, {0x0202001A, 0}, {0, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.last);
        TesError::setLastStatus(k.last);
        EXPECT_EQ(k.code, m->getLastFirmwareStatus());
        // The status is gone after the call, whatever it returned.
        EXPECT_EQ(0u, TesError::takeLastStatus());
    }
}

// Two drives whose records name each other as their enclosure: the questions about the
// enclosure end, with no enclosure device found. A drive in a real enclosure still gets the
// enclosure's connector and position.
TEST_F(RaidConfig, DrivesNamingEachOtherAsEnclosureEndTheirQuestions) {
    emu::Controller& c = newController(3);
    // Drives 0 and 1 each name the other as their enclosure, so following enclosure ids from
    // either leads back and forth between them.
    c.drives[0].enclosureId = c.drives[1].deviceId;
    c.drives[1].enclosureId = c.drives[0].deviceId;
    const emu::Enclosure enclosure = c.enclosures[0];
    RaidManager* m = open();
    ASSERT_EQ(0, m->refresh());
    struct Case {
        uint32_t deviceId;
        int status;
        uint8_t connector, position;
    };
    const Case cases[] = {
        {c.drives[0].deviceId, -1, 0xEE, 0xEE},
        {c.drives[1].deviceId, -1, 0xEE, 0xEE},
        {c.drives[2].deviceId, 0, static_cast<uint8_t>(enclosure.connector), static_cast<uint8_t>(enclosure.position)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.deviceId);
        PhysicalDevice* drive = m->findPhysicalDeviceById(static_cast<uint16_t>(k.deviceId));
        ASSERT_NE(nullptr, drive);
        // 0xEE stays when a getter fails, as the table expects for the two looping drives.
        uint8_t connector = 0xEE, position = 0xEE;
        // All three drives still report being in an enclosure; only the connector and position
        // questions fail.
        EXPECT_EQ(1, drive->isInEnclosure());
        EXPECT_EQ(k.status, drive->getConnectorIndex(&connector));
        EXPECT_EQ(k.connector, connector);
        EXPECT_EQ(k.status, drive->getEnclosurePosition(&position));
        EXPECT_EQ(k.position, position);
    }
}

// The configuration rules over a snapshot: which drive may replace a member, and whether the
// spans a creation names are fresh drives or exactly the arrays of one disk group.
TEST_F(RaidConfig, ReplacementAndSpanRules) {
    emu::Controller& c = newSasHddController(12);
    std::string error;
    ASSERT_TRUE(emu::addLogicalDrive(c, 1, 2, 1, 100, error)) << error;
    // Alike spans on half of their arrays: the arrays keep the same free half.
    ASSERT_TRUE(emu::addLogicalDrive(c, 10, 2, 2, 50, error)) << error;
    // The RAID 10's secondary level is set to 0 in the emulated blob before open() writes it.
    c.config.logicalDrives[1].secondaryLevel = 0;
    ASSERT_TRUE(emu::addSpare(c, false, 0, false, false, error)) << error;
    // Free drives: one a block smaller than the members, one as large.
    std::vector<emu::Drive*> free;
    for (emu::Drive& d : c.drives)
        if (d.state == "unconfigured-good")
            free.push_back(&d);
    // 12 drives less 2 + 4 members and one spare leave 5 free, at least the three used below.
    ASSERT_GE(free.size(), 3u);
    const emu::Drive& member = c.drives[0];
    // free[0] is 0x800 raw blocks under the member and free[1] equal to it.
    free[0]->rawBlocks = member.rawBlocks - 0x800;
    free[1]->rawBlocks = member.rawBlocks;
    RaidManager* m = open();
    ASSERT_EQ(0, m->refresh());
    // Drives are looked up by device id in the refreshed snapshot.
    auto drive = [&](uint32_t id) { return m->findPhysicalDeviceById(static_cast<uint16_t>(id)); };
    struct Replace {
        const char* what;
        uint32_t candidate;
        uint8_t out;
    };
    // Each candidate is tried as the replacement for member drive 0: only the equal-sized free
    // drive and the global spare qualify.
    const Replace replaces[] = {
        {"unconfigured good, smaller", free[0]->deviceId, 0},
        {"unconfigured good, as large", free[1]->deviceId, 1},
        {"global spare", c.config.spares[0].deviceId, 1},
        {"member of another array", c.drives[2].deviceId, 0},
    };
    for (const Replace& k : replaces) {
        SCOPED_TRACE(k.what);
        uint8_t out = 9;
        EXPECT_EQ(0, m->canReplaceDrive(drive(member.deviceId), drive(k.candidate), &out));
        EXPECT_EQ(k.out, out);
    }

    // Spans of the spanned drive's arrays, in any order, are its disk group.
    ArrayList<Array*>* arrays = nullptr;
    ASSERT_EQ(0, m->getArrays(&arrays));
    // The RAID 1's array and the RAID 10's two span arrays.
    ASSERT_EQ(3, arrays->getCount());
    PdList* second = nullptr;
    PdList* third = nullptr;
    ASSERT_EQ(0, arrays->get(1)->getDrives(&second));
    ASSERT_EQ(0, arrays->get(2)->getDrives(&third));
    // fresh holds two free drives, mixed a free drive and a configured member, wide three free
    // drives.
    PdList fresh(4), mixed(4), wide(4);
    fresh.add(drive(free[1]->deviceId));
    fresh.add(drive(free[2]->deviceId));
    mixed.add(drive(free[1]->deviceId));
    mixed.add(second->get(0));
    wide.add(drive(free[0]->deviceId));
    wide.add(drive(free[1]->deviceId));
    wide.add(drive(free[2]->deviceId));
    struct Check {
        const char* what;
        std::vector<PdList*> spans;
        int code;
        bool group;
    };
    // The code 3 case mixes span widths, 1 mixes available and configured drives, and 10 names
    // only one array of a two-array group. Existing arrays pass in either order and yield their
    // group.
    const Check checks[] = {
        // clang-format off
        {"existing arrays", {third, second}, 0, true},
        {"new drives", {&fresh}, 0, false},
        {"spans of 2 and 3 drives", {&fresh, &wide}, 3, false},
        {"available and configured", {&mixed}, 1, false},
        {"one array of a group of two", {second}, 10, false},
        // clang-format on
    };
    for (const Check& k : checks) {
        SCOPED_TRACE(k.what);
        SpanDriveLists spans(4);
        for (PdList* span : k.spans)
            spans.add(span);
        // A non-null sentinel, so a passing check must write the group: null for new drives, the
        // RAID 10's group for its arrays.
        DiskGroup* group = reinterpret_cast<DiskGroup*>(1);
        EXPECT_EQ(k.code, m->checkSpans(&spans, &group));
        if (k.code == 0) {
            DiskGroup* expected = nullptr;
            if (k.group)
                arrays->get(1)->getDiskGroup(&expected);
            EXPECT_EQ(expected, group);
        }
    }
}

// Sizes of a logical drive from its spans, the array's own text and a spare's two flags, read
// from a blob laid out field by field.
TEST_F(RaidConfig, SizesArrayTextAndSpareFlagsFromTheRecords) {
    newController(2);
    RaidManager* m = open();
    ASSERT_EQ(0, m->refresh());
    SnapShotRaidManager* snapshot = dynamic_cast<SnapShotRaidManager*>(m);
    struct Case {
        uint8_t level, reported, perSpan, depth;
        uint32_t blocks;
        uint64_t data, redundancy;
    };
    // Columns: written level, reported level, drives per span, depth, blocks per span, data and
    // redundancy blocks. RAID 5 of 4 drives × 2 spans × 1000 gives 3×2×1000 = 6000 data and 2000
    // parity; level 17 reads back as 1 and splits 3×1000 in half.
    const Case cases[] = {
        {5, 5, 4, 2, 1000, 6000, 2000},  {6, 6, 6, 1, 100, 400, 200}, {1, 1, 2, 1, 1001, 1001, 1001},
        {17, 1, 3, 1, 1000, 1500, 1500}, {0, 0, 3, 1, 10, 30, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.level));
        Blob x(k.depth, 1, 1);
        for (int a = 0; a < k.depth; ++a) {
            // The first array's reference is 5 and any further array's 0x123; each span entry at
            // 0x40 + 24a names the same reference at +0x10 and holds its blocks at +8.
            putU16(x.array(a), 0x0A, a == 0 ? 5 : 0x123);
            x.array(a)[8] = k.perSpan;
            for (int d = 0; d < k.perSpan; ++d)
                putU16(x.array(a), 0x20 + 8 * d, 8 + a * k.perSpan + d);
            putU16(x.ld(0), 0x40 + 24 * a + 0x10, a == 0 ? 5 : 0x123);
            putU32(x.ld(0), 0x40 + 24 * a + 8, k.blocks);
        }
        x.ld(0)[0x20] = k.level;
        x.ld(0)[0x24] = k.perSpan;
        x.ld(0)[0x25] = k.depth;
        // The spare is the last 40-byte record; its first field is 40, and flags byte 0x06 makes
        // both affinity and revertible read 1.
        uint8_t* spare = x.b.data() + x.b.size() - 40;
        putU16(spare, 0, 40);
        spare[4] = 0x06;
        ASSERT_EQ(0, snapshot->loadConfigFromBuffer(x.b.data(), x.b.size()));
        RmCfg* cfg = nullptr;
        ASSERT_EQ(0, m->getConfig(&cfg));
        uint64_t data = 0, redundancy = 0;
        ASSERT_EQ(0, cfg->getVirtualDisks()->get(0)->getDataAndRedundancySize(&data, &redundancy));
        EXPECT_EQ(k.data, data);
        EXPECT_EQ(k.redundancy, redundancy);
        ASSERT_EQ(0, cfg->getVirtualDisks()->get(0)->getSize(&data));
        EXPECT_EQ(k.data, data);
        EXPECT_EQ(k.reported, byteOf(&VirtualDisk::getRaidLevel, cfg->getVirtualDisks()->get(0)));
        char text[120];
        // The array's text prints its reference as two hex digits, its drive count, one virtual
        // disk and no dedicated spares.
        snprintf(text, sizeof text,
                 "Span Reference: 0x05\nNumber of PDs: %d\nNumber of VDs: 1\n"
                 "Number of dedicated Hotspares: 0\n",
                 k.perSpan);
        EXPECT_STREQ(text, cfg->getArrays()->get(0)->print().c_str());
        if (k.depth > 1) {
            // 22 is the length of "Span Reference: 0x123\n", so only that first line is compared.
            EXPECT_EQ(0, strncmp("Span Reference: 0x123\n", cfg->getArrays()->get(1)->print().c_str(), 22));
        }
        uint8_t affinity = 9, revertible = 9;
        ArrayList<Spare*>* spares = cfg->getSpares();
        ASSERT_EQ(1, spares->getCount());
        EXPECT_EQ(0, spares->get(0)->hasEnclosureAffinity(&affinity));
        EXPECT_EQ(0, spares->get(0)->isRevertible(&revertible));
        EXPECT_EQ(1, affinity);
        EXPECT_EQ(1, revertible);
    }
}

// The controller's only enclosure: none, one, or one with a drive outside it; the drive lists
// by kind.
TEST_F(RaidConfig, OnlyEnclosureAndDriveListsByKind) {
    struct Case {
        const char* what;
        unsigned enclosures;
        bool outsider;
        int status;
        bool enclosureId;
    };
    // No enclosure gives 0 and id 0xFFFF; one enclosure gives 0 and its id; a drive outside it
    // gives 2, and two enclosures 1, both leaving the preset 0x1234.
    const Case cases[] = {
        {"no enclosure", 0, false, 0, false},
        {"one enclosure", 1, false, 0, true},
        {"one enclosure, a drive outside it", 1, true, 2, false},
        {"two enclosures", 2, false, 1, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Each case builds its own controller and opens a new host.
        emu::Controller& c = newController(6, k.enclosures);
        // 0xFFFF as enclosure id places drive 5 outside every enclosure.
        if (k.outsider)
            c.drives[5].enclosureId = 0xFFFF;
        // Drive 1 is the only JBOD drive in every case.
        c.drives[1].state = "jbod";
        RaidManager* m = open();
        ASSERT_EQ(0, m->refresh());
        uint16_t only = 0x1234;
        EXPECT_EQ(k.status, m->getOnlyEnclosureId(&only));
        uint16_t expected = k.enclosures == 0 ? 0xFFFF : k.enclosureId ? c.enclosures[0].deviceId : 0x1234;
        EXPECT_EQ(expected, only);

        PdList* jbod = nullptr;
        ASSERT_EQ(0, m->getJbodDrives(&jbod));
        ASSERT_EQ(1, jbod->getCount());
        uint16_t id = 0;
        jbod->get(0)->getDeviceId(&id);
        EXPECT_EQ(c.drives[1].deviceId, id);
        PdList* sata = nullptr;
        // With 1, getSortedDrives lists only unconfigured-good SATA drives, each of type 3; the
        // count must match the emulator's.
        ASSERT_EQ(0, m->getSortedDrives(&sata, 1));
        unsigned sataFree = 0;
        for (const emu::Drive& d : c.drives)
            sataFree += d.interface == "SATA" && d.state == "unconfigured-good";
        EXPECT_EQ(sataFree, sata->getCount());
        for (unsigned i = 0; i < sata->getCount(); ++i) {
            uint8_t type = 0;
            sata->get(i)->getPdType(&type);
            EXPECT_EQ(3, type);
        }
        delete sata;
        // Released before the next case's open() replaces controller_, which this manager was made
        // for.
        RaidManager::releaseAll();
    }
}

// Whether a disk group takes one more logical drive, and whether a free drive may serve an array
// as its spare: a rebuilding member, a redundant array, the smallest present member's size.
TEST_F(RaidConfig, RoomOnADiskGroupAndDrivesFitForSparing) {
    emu::Controller& c = newSasHddController(12);
    std::string error;
    ASSERT_TRUE(emu::addLogicalDrive(c, 5, 3, 1, 50, error)) << error;
    ASSERT_TRUE(emu::addLogicalDrive(c, 0, 2, 1, 100, error)) << error;
    ASSERT_TRUE(emu::addLogicalDrive(c, 1, 2, 1, 50, error)) << error;
    // Members run RAID 5 on drives 0–2, RAID 0 on 3–4 and RAID 1 on 5–6, so drive 6 is in the RAID
    // 1.
    c.drives[6].state = "rebuild"; // a member of the RAID 1
    uint32_t smaller = 0, larger = 0;
    // The first free drive is shrunk by 0x10000 raw blocks; the second keeps the members' size.
    for (emu::Drive& d : c.drives)
        if (d.state == "unconfigured-good") {
            if (!smaller) {
                smaller = d.deviceId;
                d.rawBlocks -= 0x10000;
            } else if (!larger) {
                larger = d.deviceId;
            }
        }
    RaidManager* m = open();
    ASSERT_EQ(0, m->refresh());
    ArrayList<DiskGroup*>* groups = nullptr;
    ASSERT_EQ(0, m->getDiskGroups(&groups));
    ASSERT_EQ(3, groups->getCount());
    struct Room {
        const char* what;
        int group, status;
        uint8_t out;
    };
    // The half-full RAID 5 takes another logical drive; the full RAID 0 gives 26 and the RAID 1
    // with a rebuilding member 28, both leaving the output at 9.
    const Room rooms[] = {{"free half", 0, 0, 1}, {"full array", 1, 26, 9}, {"rebuilding member", 2, 28, 9}};
    for (const Room& k : rooms) {
        SCOPED_TRACE(k.what);
        uint8_t out = 9;
        // Cleared before and after, so no status left by one case reaches the next.
        TesError::takeLastStatus();
        EXPECT_EQ(k.status, m->canCreateVdOnDiskGroup(groups->get(k.group), &out));
        EXPECT_EQ(k.out, out);
        TesError::takeLastStatus();
    }

    ArrayList<Array*>* arrays = nullptr;
    ASSERT_EQ(0, m->getArrays(&arrays));
    struct Fit {
        const char* what;
        int array;
        uint32_t drive;
        uint8_t out;
    };
    // Only a drive no smaller than the smallest member may spare the redundant RAID 5; the
    // non-redundant RAID 0 takes no spare, and a member cannot spare its own array.
    const Fit fits[] = {
        {"larger drive, RAID 5", 0, larger, 1},
        {"smaller drive, RAID 5", 0, smaller, 0},
        {"larger drive, RAID 0", 1, larger, 0},
        {"member, RAID 5", 0, c.drives[0].deviceId, 0},
    };
    for (const Fit& k : fits) {
        SCOPED_TRACE(k.what);
        uint8_t out = 9;
        EXPECT_EQ(0, m->isDriveUsableAsSpareForArray(m->findPhysicalDeviceById(static_cast<uint16_t>(k.drive)),
                                                     arrays->get(k.array), &out));
        EXPECT_EQ(k.out, out);
    }
}

TEST(DriveMixPolicy, TableFollowsTheThreeFlags) {
    // The flags are stored once per process (a refresh may have done it already): the table must
    // follow whatever was stored, and a later setFlags must change nothing.
    DriveMixPolicy* p = DriveMixPolicy::getInstance();
    // 4 is outside the four-by-four table, so it is never allowed.
    EXPECT_EQ(0, p->isAllowed(4, 0));
    p->setFlags(1, 0, 0);
    uint8_t hddSsd = p->isHddSsdMixAllowed(), ssd = p->isSsdSasSataMixAllowed(), hdd = p->isHddSasSataMixAllowed();
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Indices 0 and 1 share one media, 2 and 3 the other. The same index is always
            // allowed; across media the HDD-SSD flag decides; within media 0 and 1 follow the HDD
            // flag and 2 and 3 the SSD flag.
            bool sameMedia = (r < 2) == (c < 2);
            uint8_t expected = r == c ? 1 : !sameMedia ? (hddSsd == 1) : (r < 2 ? hdd != 0 : ssd != 0);
            EXPECT_EQ(expected, p->isAllowed(r, c)) << r << "," << c;
            // The table must be symmetric.
            EXPECT_EQ(p->isAllowed(r, c), p->isAllowed(c, r));
        }
    }
    // Sets every flag to the opposite of what was stored; the check below expects no change.
    p->setFlags(hddSsd ? 0 : 1, !ssd, !hdd);
    EXPECT_EQ(hddSsd, p->isHddSsdMixAllowed()) << "the flags are stored once";
}

} // namespace
