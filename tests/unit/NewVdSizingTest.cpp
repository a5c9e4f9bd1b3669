// New logical drives: the sizing arithmetic, the largest and fitted sizes on fresh drives and on
// free space, the refusals of validation, and the configuration blob that the add sends (captured
// on its way to the emulated firmware and read at the blob's own offsets).
#include "raid/adapter/Adapter.h"
#include "raid/manager/AddConfigParams.h"
#include "raid/manager/Array.h"
#include "raid/manager/DiskGroup.h"
#include "raid/pd/DriveMixPolicy.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/manager/RaidManager.h"
#include "raid/manager/TgoData.h"
#include "raid/ld/UnConfiguredVd.h"
#include "raid/ld/VirtualDisk.h"
#include "controller/Controller.h"
#include "controller/ControllerId.h"
#include "controller/DpParams.h"
#include "controller/LeBytes.h"
#include "os/OsSeam.h"
#include "controller/TgoDataProvider.h"
#include "emulator/EmulatedHost.h"
#include "core/EnclSlotId.h"
#include "support/CliRun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/sysmacros.h>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::words;

// Tests the sizing and building of new logical drives against an emulated controller, with no
// changes reaching the host. The NewVd fixture opens a fresh emulated host for each scenario and
// plugs in a CapturingProvider that copies the add-configuration frame and answers it with
// kRefused. Tests then read that copy at fixed offsets: a 32-byte header, one 288-byte record per
// array, then a 256-byte logical drive record. Tests that open more than once per case release the
// manager and controller before the next open. CacheAdd reuses the fixture to drive TgoData's own
// adds by enclosure and slot.
const uint64_t kSasHddCoerced = 1953458176; // coerced blocks of the emulated 1 TB SAS disks

// Each row runs both directions: spanData turns a drive count and per-drive blocks into a span's
// data blocks, and perDriveFor turns spanData back into per-drive blocks. For example, level 1 on
// 3 drives gives 3 × 1000 / 2 = 1500, and 1500 turns back into 1000.
TEST(NewVdSizing, DataOfASpanAndBlocksPerDrive) {
    struct Row {
        uint8_t level;
        uint32_t drives;
        uint64_t perDrive;
        int dataStatus;
        uint64_t data;
        uint64_t spanData;
        int perDriveStatus;
        uint64_t perDriveBack;
    } rows[] = {
        {0, 3, 1000, 0, 3000, 3000, 0, 1000},
        {1, 2, 1000, 0, 1000, 1000, 0, 1000},
        {1, 3, 1000, 0, 1500, 1500, 0, 1000},
        {5, 4, 1000, 0, 3000, 3000, 0, 1000},
        {6, 4, 1000, 0, 2000, 2000, 0, 1000},
        {32, 4, 1000, 0, 2000, 2000, 0, 1000},
        {33, 3, 1000, 0, 2000, 2000, 0, 1000},
        {34, 5, 1000, 0, 3000, 3000, 0, 1000},
        // No drive, or no drive left for data: refused instead of a division by zero.
        {0, 0, 1000, -1, 0, 1000, -1, 0},
        {5, 1, 1000, -1, 0, 1000, -1, 0},
        {6, 2, 1000, -1, 0, 1000, -1, 0},
        {33, 1, 1000, -1, 0, 1000, -1, 0},
        {34, 2, 1000, -1, 0, 1000, -1, 0},
        {7, 4, 1000, -1, 0, 1000, -1, 0},
        {35, 4, 1000, -1, 0, 1000, -1, 0},
    };
    // For refused rows, the data column holds 0 and the spanData column holds 1000, so only the
    // statuses are checked.
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "level " << int(r.level) << " drives " << r.drives);
        uint64_t out = 0;
        EXPECT_EQ(r.dataStatus, NewVdSizing::spanData(r.level, r.drives, r.perDrive, &out));
        // The output is only compared on success, since a refusal says nothing about what is
        // written to out.
        if (r.dataStatus == 0) {
            EXPECT_EQ(r.data, out);
        }
        out = 0;
        EXPECT_EQ(r.perDriveStatus, NewVdSizing::perDriveFor(r.level, r.drives, r.spanData, &out));
        if (r.perDriveStatus == 0) {
            EXPECT_EQ(r.perDriveBack, out);
        }
    }
    uint64_t out = 0;
    // Four drives of ~0ULL / 2 blocks would need about 2^65 blocks, so the product cannot fit 64
    // bits and must be refused, not wrapped.
    EXPECT_EQ(-1, NewVdSizing::spanData(0, 4, ~0ULL / 2, &out)) << "an overflowing capacity is refused";
    EXPECT_EQ(-1, NewVdSizing::perDriveFor(1, 2, ~0ULL, &out));
}

// Bits below the strip exponent are cleared. Exponent 7 rounds down to a multiple of 128 blocks,
// 63 keeps only the top bit, and any exponent of 64 or more yields 0 rather than an out-of-range
// shift.
TEST(NewVdSizing, StripMasks) {
    struct {
        uint8_t exponent;
        uint64_t mask;
    } rows[] = {{0, ~0ULL}, {7, ~0x7FULL}, {11, ~0x7FFULL}, {63, 0x8000000000000000ULL}, {64, 0}, {200, 0}};
    for (const auto& r : rows)
        EXPECT_EQ(r.mask, NewVdSizing::stripMask(r.exponent)) << int(r.exponent);
}

// Carries frames to the emulated driver; an add-configuration command is kept and refused, so
// that a test reads exactly what would have been sent without changing the host.
class CapturingProvider : public TgoDataProvider {
public:
    explicit CapturingProvider(OsSeam& seam) : seam_(seam) {}
    // Dcmd frames are checked against the test's extra refused opcode first, then against the
    // add's opcode. Everything else, and every other frame kind, goes to the emulated driver
    // through sendTgoFrame.
    int handleDcmd(TgoDpParams* p) override {
        OpcodeTgoDpParams* op = dynamic_cast<OpcodeTgoDpParams*>(p);
        if (op && op->getOpcode() == refuse)
            return kRefused;
        // Only this opcode's buffer is copied. sent keeps the last add, and adds counts them, so a
        // test can check that nothing was sent.
        if (op && op->getOpcode() == 0x04020000) {
            const uint8_t* data = static_cast<const uint8_t*>(op->getDataBuffer());
            sent.assign(data, data + op->getDataLength());
            ++adds;
            return kRefused;
        }
        return sendTgoFrame(seam_, p);
    }
    int handleDcdb(TgoDpParams* p) override { return sendTgoFrame(seam_, p); }
    int handleDriverCommand(TgoDpParams* p) override { return sendTgoFrame(seam_, p); }
    int handleStp(TgoDpParams* p) override { return sendTgoFrame(seam_, p); }

    // The status handed back for every captured or refused frame. Tests expect callers to return
    // it unchanged, which shows the failure is passed on.
    static constexpr int kRefused = 0x2E;
    // Set by a test to make one more opcode fail with kRefused before it reaches the emulator.
    uint32_t refuse = 0; // an opcode refused as well
    std::vector<uint8_t> sent;
    int adds = 0;

private:
    OsSeam& seam_;
};

class NewVd : public testing::Test {
protected:
    // An emulated host made by "norvemu create ARGS" plus SETS ("path value" each), opened.
    RaidManager* open(const std::string& args, const std::vector<std::string>& sets = {}) {
        // Each open replaces the host, seam, provider and controller id. Loops that open more than
        // once must first release the manager and controller, which still refer to the old ones.
        host_.reset(new EmuHost("newvd"));
        host_->emu(words("create " + args));
        for (const std::string& s : sets)
            host_->emu(words("set " + s));
        std::string error;
        // The seam reads the emulated host's state file, so every "create" and "set" has to happen
        // before this call.
        seam_.reset(openEmulatedHost(host_->stateFile().c_str(), error));
        EXPECT_NE(nullptr, seam_) << error;
        // The controller id is built from a descriptor opened on this character node, so the node
        // must exist in the seam before openFd.
        const char* node = "/dev/norvraid_sas_ioctl_node";
        seam_->makeCharNode(node, S_IFCHR | 0400, makedev(251, 0));
        int fd = seam_->openFd(node, O_RDONLY);
        provider_.reset(new CapturingProvider(*seam_));
        id_.reset(new LinuxCtrlId(kDriverSas, fd, 0));
        // The provider is attached before the manager is fetched, so the refresh below already
        // goes through it.
        controller_ = new KelSasHwrController(id_.get());
        controller_->addDataProvider(provider_.get());
        manager_ = RaidManager::getInstance(controller_);
        EXPECT_NE(nullptr, manager_);
        // refresh reads the configuration through the provider, which makes the drives and logical
        // drives of the emulated host visible to the tests.
        EXPECT_EQ(0, manager_->refresh());
        return manager_;
    }
    void TearDown() override {
        // The managers are released before the controller they were made for.
        RaidManager::releaseAll();
        if (controller_)
            controller_->release();
        // Span lists are owned here, not by the logical drive they were handed to, so they are
        // freed after the manager is gone.
        for (ArrayList<PhysicalDevice*>* span : spanLists_)
            delete span;
        delete spans_;
    }

    // The unconfigured SAS hard disks, in the firmware's order.
    std::vector<PhysicalDevice*> sasHdds() {
        PdList* drives = nullptr;
        EXPECT_EQ(0, manager_->getUnconfiguredDrives(&drives));
        std::vector<PhysicalDevice*> out;
        // The index is an unsigned char, so at most 255 listed drives are looked at. Only drives
        // whose class is SAS hard disk are kept.
        for (unsigned char i = 0; drives && i < drives->getCount(); ++i)
            if (DriveMixPolicy::classOf(drives->get(i)) == kSasHdd)
                out.push_back(drives->get(i));
        return out;
    }

    // SPANS spans of PERSPAN SAS hard disks installed into VD, the first drive skipping SKIP.
    void installSpans(UnCfgdVdOnFreshPd* vd, unsigned spans, unsigned perSpan, unsigned skip = 0) {
        std::vector<PhysicalDevice*> drives = sasHdds();
        // ASSERT in a void helper only leaves the helper, so a short list leaves spans_ unchanged
        // while the test goes on.
        ASSERT_GE(drives.size(), skip + spans * perSpan);
        delete spans_;
        // A new outer list replaces the one from any earlier call. Inner lists pile up in
        // spanLists_ until TearDown or a test clears them.
        spans_ = new ArrayList<ArrayList<PhysicalDevice*>*>(4);
        for (unsigned s = 0; s < spans; ++s) {
            ArrayList<PhysicalDevice*>* span = new ArrayList<PhysicalDevice*>(4);
            spanLists_.push_back(span);
            for (unsigned d = 0; d < perSpan; ++d)
                span->add(drives[skip + s * perSpan + d]);
            spans_->add(span);
        }
        *vd->getSpans() = spans_;
    }

    std::unique_ptr<EmuHost> host_;
    std::unique_ptr<OsSeam> seam_;
    std::unique_ptr<CapturingProvider> provider_;
    std::unique_ptr<LinuxCtrlId> id_;
    Controller* controller_ = nullptr;
    RaidManager* manager_ = nullptr;
    ArrayList<ArrayList<PhysicalDevice*>*>* spans_ = nullptr;
    std::vector<ArrayList<PhysicalDevice*>*> spanLists_;
};

const char* const kFortyDrives = "--drives 40 --enclosures 2";

// Fitting rounds the request down to whole strips per drive. For RAID 0 on 2 drives, 3000001 / 2 =
// 1500000 per drive becomes 1499904 (11718 × 128), giving 2999808. With strip 11 and RAID 5 on 3
// drives, 1500000 becomes 1499136 (732 × 2048), giving 2998272.
TEST_F(NewVd, LargestAndFittedSizesOnFreshDrivesForEveryLevel) {
    struct Row {
        uint8_t level;
        unsigned spans, perSpan, dataDrives;
        uint8_t strip;
        uint64_t request, fitted;
    } rows[] = {
        {0, 1, 2, 2, 7, 3000001, 2999808},
        {1, 1, 2, 1, 7, 3000001, 2999936},
        {1, 1, 4, 2, 7, 3000001, 2999808},
        {5, 1, 3, 2, 7, 3000001, 2999808},
        {5, 1, 3, 2, 11, 3000001, 2998272},
        {6, 1, 4, 2, 7, 3000001, 2999808},
        {32, 2, 2, 1, 7, 3000001, 2999808},
        {33, 2, 3, 2, 7, 3000001, 2999808},
        {34, 2, 4, 2, 7, 3000001, 2999808},
        // Below the smallest logical drive: raised to 100 MiB first.
        {0, 1, 2, 2, 7, 1000, 204800},
        {33, 2, 3, 2, 7, 1, 204800},
    };
    open(kFortyDrives);
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "level " << int(r.level) << " strip " << int(r.strip));
        // Every row builds its own creator from fresh drives. installSpans takes the first SAS
        // disks again each time, which is possible only because nothing is added.
        std::unique_ptr<UnCfgdVdOnFreshPd> vd(createUnCfgdVdOnFreshPd(controller_));
        ASSERT_NE(nullptr, vd);
        vd->setRaidLevel(r.level);
        vd->setDrivesPerSpan(static_cast<uint8_t>(r.perSpan));
        vd->setStripSize(r.strip);
        installSpans(vd.get(), r.spans, r.perSpan);
        uint64_t maximum = 0, fitted = 0;
        ASSERT_EQ(0, vd->getMaxSize(&maximum));
        // The coerced size is a multiple of 2048, so masking leaves it whole. For example, RAID 6
        // with 4 drives gives 1 × 2 × 1953458176.
        EXPECT_EQ(r.spans * r.dataDrives * (kSasHddCoerced & NewVdSizing::stripMask(r.strip)), maximum);
        vd->setSize(maximum);
        ASSERT_EQ(0, vd->getFittedSize(&fitted));
        EXPECT_EQ(maximum, fitted) << "the largest size is taken as it is";
        // getCreatableSize raises a request below 204800 blocks, then fits it. RAID 0 on 2 drives
        // ends at 102400 per drive, already a multiple of 128.
        vd->setSize(r.request);
        ASSERT_EQ(0, vd->getCreatableSize(&fitted));
        EXPECT_EQ(r.fitted, fitted);
        vd->setSize(fitted);
        uint8_t valid = 0;
        // A fitted size must pass validation, so the fitting and the validation agree.
        EXPECT_EQ(0, vd->validate(&valid));
        EXPECT_EQ(1, valid);
    }
}

// Levels 1 and 32 round an odd drives-per-span down to even (5 to 4, 3 to 2). Levels 33 and 0 keep
// the count as given.
TEST_F(NewVd, DrivesPerSpanOfMirrorsAreEven) {
    open("--drives 4");
    struct {
        uint8_t level, given, stored;
    } rows[] = {{32, 5, 4}, {1, 3, 2}, {33, 5, 5}, {0, 3, 3}};
    for (const auto& r : rows) {
        std::unique_ptr<UnCfgdVdOnFreshPd> vd(createUnCfgdVdOnFreshPd(controller_));
        ASSERT_NE(nullptr, vd);
        vd->setRaidLevel(r.level);
        vd->setDrivesPerSpan(r.given);
        uint8_t stored = 0;
        ASSERT_EQ(0, vd->getDrivesPerSpan(&stored));
        EXPECT_EQ(r.stored, stored) << int(r.level);
    }
}

TEST_F(NewVd, ValidationRefusesWhatIsNotTheLogicalDriveAsked) {
    // A RAID 0 on the first two disks takes them out of the unconfigured ones.
    struct Row {
        const char* what;
        uint8_t level;
        unsigned spans, perSpan;
        uint8_t drivesPerSpan;
        // Indexes the sizes array below. Kind 3 is maximum - 1, which is not a whole number of
        // strips on every drive, so it cannot be a fitted size.
        int sizeKind; // 0 the maximum, 1 none, 2 one block more than the maximum, 3 not fitted
        bool duplicate;
        bool usedDrive;
    } rows[] = {
        {"odd mirror", 1, 1, 3, 0, 0, false, false},
        {"too few drives for RAID 5", 5, 1, 2, 0, 0, false, false},
        {"RAID 50 of one span", 33, 1, 3, 3, 0, false, false},
        {"spanned level without drives per span", 33, 2, 3, 0, 0, false, false},
        {"spans unlike the drives per span", 32, 2, 4, 2, 0, false, false},
        {"no span", 0, 0, 0, 0, 0, false, false},
        {"unknown level", 7, 1, 2, 0, 0, false, false},
        {"size not set", 5, 1, 3, 0, 1, false, false},
        {"size above the largest", 5, 1, 3, 0, 2, false, false},
        {"size not fitted", 5, 1, 3, 0, 3, false, false},
        {"a drive twice", 5, 1, 3, 0, 0, true, false},
        {"a drive of a logical drive", 0, 1, 2, 0, 0, false, true},
    };
    // Thirty drives with one RAID 0 of two existing, so the used-drive row has a configured drive
    // to take.
    open("--drives 30 --lds 0:2");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::unique_ptr<UnCfgdVdOnFreshPd> vd(createUnCfgdVdOnFreshPd(controller_));
        ASSERT_NE(nullptr, vd);
        vd->setRaidLevel(r.level);
        vd->setDrivesPerSpan(r.drivesPerSpan);
        installSpans(vd.get(), r.spans, r.perSpan);
        uint64_t maximum = 0;
        // Some rows cannot give a largest size at all. They get an arbitrary 1000000, since
        // validation must refuse them on the layout alone.
        if (vd->getMaxSize(&maximum) == 0) {
            ASSERT_NE(0u, maximum);
            const uint64_t sizes[] = {maximum, 0, maximum + 1, maximum - 1};
            vd->setSize(sizes[r.sizeKind]);
        } else {
            vd->setSize(1000000);
        }
        // The third drive is dropped and the first is added again, so the span still has 3
        // members, one of them twice.
        if (r.duplicate)
            spans_->get(0)->removeAt(2), spans_->get(0)->add(spans_->get(0)->get(0));
        // The first span member is swapped for the drive with device id 8, the one the row names
        // as a drive of a logical drive.
        if (r.usedDrive)
            spans_->get(0)->removeAt(0), spans_->get(0)->add(manager_->findPhysicalDeviceById(8));
        uint8_t valid = 1;
        // valid starts at 1 so the check proves validate writes 0 on refusal, not just leaves the
        // value alone.
        EXPECT_NE(0, vd->validate(&valid));
        EXPECT_EQ(0, valid);
        // addVdOnDrives must refuse before building a frame. A growing adds count would mean the
        // firmware had been asked.
        int before = provider_->adds;
        EXPECT_NE(0, manager_->addVdOnDrives(vd.get()));
        EXPECT_EQ(before, provider_->adds) << "nothing is sent";
    }
}

// The disk group fixes the only creatable level. Sizes are taken from the one free segment masked
// to strips. For the odd RAID 1 on 3 drives, 300000 × 2 / 3 = 200000 per drive is masked to
// 199936, and 199936 × 3 / 2 = 299904.
TEST_F(NewVd, OnFreeSpaceTheLevelAndLayoutFollowTheDiskGroup) {
    struct Row {
        const char* lds;
        uint8_t level;
        unsigned arrays, drives, dataDrives;
        uint64_t request, fitted;
    } rows[] = {
        {"5:4:1:50", 5, 1, 4, 3, 3000001, 2999808},
        {"17:3:1:50", 1, 1, 3, 0, 300000, 299904}, // ((600000 / 3) masked x 3) / 2
        {"6:4:1:50", 6, 1, 4, 2, 3000001, 2999808},
        {"0:2:1:50", 0, 1, 2, 2, 1000, 204800},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.lds);
        // The lds argument describes the existing logical drive whose disk group leaves a free
        // segment.
        open(std::string("--drives 20 --lds ") + r.lds);
        ArrayList<DiskGroup*>* groups = nullptr;
        ASSERT_EQ(0, manager_->getDiskGroups(&groups));
        std::unique_ptr<UnCfgdVdOnFreeSpOnPd> vd(createUnCfgdVdOnFreeSpOnPd(controller_, groups->get(0)));
        ASSERT_NE(nullptr, vd);
        ArrayList<unsigned char>* levels = nullptr;
        ASSERT_EQ(0, vd->getCreatableRaidLevels(&levels));
        ASSERT_EQ(1, levels->getCount());
        EXPECT_EQ(r.level, levels->get(0));
        delete levels;
        SegmentList* segments = nullptr;
        ASSERT_EQ(0, vd->getFreeSegments(&segments));
        ASSERT_EQ(1, segments->getCount());
        ASSERT_EQ(0, vd->setFreeSegment(segments->get(0)));
        uint64_t maximum = 0, fitted = 0;
        ASSERT_EQ(0, vd->getMaxSize(&maximum));
        uint64_t segment = segments->get(0)->getSize() & NewVdSizing::stripMask(7);
        // A data-drive count of 0 marks the odd mirror row, whose capacity is half of all its
        // drives.
        uint64_t perArray = r.dataDrives ? r.dataDrives * segment : r.drives * segment / 2;
        EXPECT_EQ(r.arrays * perArray, maximum);
        vd->setSize(r.request);
        ASSERT_EQ(0, vd->getFittedSize(&fitted));
        EXPECT_EQ(r.fitted, fitted);
        uint8_t valid = 0;
        vd->setSize(fitted);
        EXPECT_EQ(0, vd->validate(&valid));
        EXPECT_EQ(1, valid);
        // Setting 0 is read as no size at all, not as a request to be raised to the smallest size.
        vd->setSize(0);
        EXPECT_NE(0, vd->validate(&valid)) << "a size of 0 is no size";
        EXPECT_EQ(0, valid);
        // Any level other than the group's must fail. RAID 0 is swapped for 5, and every other
        // level for 0.
        vd->setRaidLevel(r.level == 0 ? 5 : 0);
        vd->setSize(fitted);
        EXPECT_NE(0, vd->validate(&valid)) << "the disk group's level only";
        EXPECT_EQ(0, valid);
        // The segments are freed and the manager and controller released before the next row opens
        // a new host.
        deleteSegments(segments);
        RaidManager::releaseAll();
        controller_->release();
        controller_ = nullptr;
    }
}

// The free room is made by shrinking the existing span. A throwaway host reports the array size,
// and the opened host's span is set to that size minus freeBlocks.
TEST_F(NewVd, AFreeSegmentTooSmallForALogicalDriveIsNotOffered) {
    // RAID 5 of 4 drives: a segment of 68266 blocks per drive holds 204798 blocks, one of 68267
    // holds 204801.
    for (uint64_t freeBlocks : {68266ULL, 68267ULL}) {
        EmuHost sizing("newvd-size");
        sizing.emu(words("create --drives 6 --lds 5:4"));
        // This host is only read, never opened through a seam. Its array size is what the second
        // host's span is cut from.
        uint64_t arrayBlocks = std::stoull(sizing.emu(words("get controllers.0.config.arrays.0.sizeBlocks")).out);
        open("--drives 6 --lds 5:4",
             {"controllers.0.config.logicalDrives.0.spans.0.blocks " + std::to_string(arrayBlocks - freeBlocks)});
        ArrayList<DiskGroup*>* groups = nullptr;
        ASSERT_EQ(0, manager_->getDiskGroups(&groups));
        std::unique_ptr<UnCfgdVdOnFreeSpOnPd> vd(createUnCfgdVdOnFreeSpOnPd(controller_, groups->get(0)));
        ASSERT_NE(nullptr, vd);
        SegmentList* segments = nullptr;
        ASSERT_EQ(0, vd->getFreeSegments(&segments));
        // 68266 × 3 = 204798 is below the 204800-block smallest drive, so no segment is listed.
        // 68267 × 3 = 204801 reaches it, so one is.
        EXPECT_EQ(freeBlocks == 68266 ? 0 : 1, segments->getCount()) << freeBlocks;
        deleteSegments(segments);
        RaidManager::releaseAll();
        controller_->release();
        controller_ = nullptr;
    }
}

TEST_F(NewVd, DrivesTooLargeToAddUpGiveNoLargestSize) {
    // Three mirrored spans of drives of 2^63 blocks: their sum does not fit 64 bits.
    std::vector<std::string> sets;
    // All 12 drives get 2^63 raw blocks. Each mirrored pair gives a span of one drive's data, so
    // two spans fit in 64 bits and three do not.
    for (int i = 0; i < 12; ++i)
        sets.push_back("controllers.0.drives." + std::to_string(i) + ".rawBlocks 9223372036854775808");
    open("--drives 12", sets);
    struct {
        unsigned spans;
        int status;
    } rows[] = {{2, 0}, {3, -1}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.spans);
        std::unique_ptr<UnCfgdVdOnFreshPd> vd(createUnCfgdVdOnFreshPd(controller_));
        ASSERT_NE(nullptr, vd);
        vd->setRaidLevel(32);
        vd->setDrivesPerSpan(2);
        installSpans(vd.get(), r.spans, 2);
        uint64_t maximum = 0;
        EXPECT_EQ(r.status, vd->getMaxSize(&maximum));
        if (r.status == 0) {
            // The two-span maximum is above 2^63 - 1, so the size is kept in full rather than cut
            // to a signed range.
            EXPECT_LT(~0ULL / 2, maximum);
        }
    }
}

// A default write policy of 7 cannot be read, so both creators return null rather than a
// half-built object.
TEST_F(NewVd, ACreatorThatCannotReadTheDefaultsMakesNothing) {
    open("--drives 4", {"controllers.0.defaults.writePolicy 7"});
    EXPECT_EQ(nullptr, createUnCfgdVdOnFreshPd(controller_));
    EXPECT_EQ(nullptr, createUnCfgdVdOnFreeSpOnPd(controller_, nullptr));
}

// The blob of a new RAID 50 on fresh drives, read at its own offsets.
TEST_F(NewVd, TheBlobOfNewDrivesHoldsExactlyTheNewLogicalDrive) {
    // Target ids 0 and 1 are taken, 2 is reserved: the new logical drive gets 3. The two arrays
    // have references 0 and 1 (compact), so the new ones are 2 and 3.
    open("--drives 30 --lds 0:1,0:1", {"controllers.0.reservedTargetIds [2]"});
    // Two existing RAID 0 drives take target ids 0 and 1, and id 2 is reserved. Two spans of 3 are
    // taken from the unconfigured drives.
    std::unique_ptr<UnCfgdVdOnFreshPd> vd(createUnCfgdVdOnFreshPd(controller_));
    ASSERT_NE(nullptr, vd);
    vd->setRaidLevel(33);
    vd->setDrivesPerSpan(3);
    vd->setStripSize(7);
    vd->setName("fifty");
    vd->setReadPolicy(0);
    vd->setWritePolicy(0);
    vd->setIoPolicy(0);
    vd->setCachedBadBbu(0);
    installSpans(vd.get(), 2, 3);
    uint64_t maximum = 0;
    ASSERT_EQ(0, vd->getMaxSize(&maximum));
    struct {
        uint64_t size, blocksPerDrive;
    } sizes[] = {{maximum, kSasHddCoerced}, {maximum / 2, maximum / 2 / 2 / 2}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.size);
        vd->setSize(s.size);
        // The add must pass up the provider's refusal, which proves the built frame went out and
        // nothing changed on the host.
        EXPECT_EQ(CapturingProvider::kRefused, manager_->addVdOnDrives(vd.get()));
        const std::vector<uint8_t>& b = provider_->sent;
        // The length is the 32-byte header plus one 288-byte record per span's array plus one
        // 256-byte logical drive record.
        ASSERT_EQ(32u + 2 * 288 + 256, b.size());
        // The header repeats the total length, then the array count, array record size, logical
        // drive count and logical drive record size.
        EXPECT_EQ(32u + 2 * 288 + 256, u32At(b.data(), 0));
        EXPECT_EQ(2, u16At(b.data(), 4));
        EXPECT_EQ(288, u16At(b.data(), 6));
        EXPECT_EQ(1, u16At(b.data(), 8));
        EXPECT_EQ(256, u16At(b.data(), 10));
        EXPECT_EQ(0, u16At(b.data(), 12));
        EXPECT_EQ(40, u16At(b.data(), 14));
        for (unsigned a = 0; a < 2; ++a) {
            // Array records start after the header. Each holds its 64-bit size as two
            // little-endian halves at offsets 0 and 4, its drive count at 8 and its reference at
            // 10.
            const uint8_t* rec = b.data() + 32 + a * 288;
            // The array always covers each whole drive, even when the logical drive uses half of
            // it.
            EXPECT_EQ(kSasHddCoerced, u32At(rec, 0) | (uint64_t(u32At(rec, 4)) << 32));
            EXPECT_EQ(3, rec[8]);
            EXPECT_EQ(2 + a, u16At(rec, 10));
            // Member entries are 8 bytes each from offset 32: device id, sequence number, then the
            // state written for a new member.
            for (unsigned j = 0; j < 3; ++j) {
                PhysicalDevice* drive = spans_->get(a)->get(j);
                uint16_t id = 0, sequence = 0;
                drive->getDeviceId(&id);
                drive->getSequenceNumber(&sequence);
                EXPECT_EQ(id, u16At(rec, 32 + 8 * j));
                EXPECT_EQ(sequence, u16At(rec, 32 + 8 * j + 2));
                EXPECT_EQ(0x18, u16At(rec, 32 + 8 * j + 4));
            }
        }
        // The logical drive record follows the last array record.
        const uint8_t* ld = b.data() + 32 + 2 * 288;
        // Byte 0 is the target id that the comment at the top of this test works out.
        EXPECT_EQ(3, ld[0]);
        EXPECT_EQ(0, u16At(ld, 2));
        EXPECT_STREQ("fifty", reinterpret_cast<const char*>(ld + 4));
        EXPECT_EQ(0x65, ld[20]) << "read ahead, write back, cached I/O on a controller with cache memory";
        EXPECT_EQ(0, ld[21]);
        EXPECT_EQ(0x65, ld[23]);
        // Bytes 32 and 33 carry level 5 with qualifier 3 for RAID 50, byte 35 the strip exponent,
        // byte 36 drives per span and byte 37 the span count.
        EXPECT_EQ(5, ld[32]);
        EXPECT_EQ(3, ld[33]);
        EXPECT_EQ(0, ld[34]);
        EXPECT_EQ(7, ld[35]);
        EXPECT_EQ(3, ld[36]);
        EXPECT_EQ(2, ld[37]);
        EXPECT_EQ(3, ld[38]);
        EXPECT_EQ(0, ld[39]);
        for (unsigned i = 0; i < 2; ++i) {
            // Span entries are 24 bytes from offset 64. Each holds a 64-bit start (always 0 here),
            // the 64-bit blocks per drive at 8, and the array reference at 16.
            const uint8_t* span = ld + 64 + 24 * i;
            EXPECT_EQ(0u, u32At(span, 0) | u32At(span, 4));
            EXPECT_EQ(s.blocksPerDrive, u32At(span, 8) | (uint64_t(u32At(span, 12)) << 32));
            EXPECT_EQ(2 + i, u16At(span, 16));
        }
        VdIdTgo* id = nullptr;
        ASSERT_EQ(0, vd->getVdId(&id));
        ASSERT_NE(nullptr, id);
        // After the add, the creator reports the target id it chose, so that id matches the one in
        // the blob.
        EXPECT_EQ(3, id->getFirmwareTargetId());
        delete id;
    }
    // Both sizes reached the provider, so the add was built once for each of them.
    EXPECT_EQ(2, provider_->adds);
}

// The policy byte depends on the read, write, I/O and bad-BBU settings and on whether cache memory
// is present. It is written at offsets 20 and 23 of the logical drive record.
TEST_F(NewVd, TheCachePolicyByte) {
    struct Row {
        uint8_t read, write, io, badBbu;
        bool memory;
        uint8_t policy;
    } rows[] = {
        {2, 1, 1, 0, true, 0x00},  {2, 1, 1, 0, false, 0x00}, {2, 1, 1, 1, true, 0x10}, {0, 0, 0, 0, true, 0x65},
        {0, 0, 0, 0, false, 0x04}, {1, 3, 1, 0, false, 0x1D}, {1, 3, 1, 0, true, 0x1D}, {2, 2, 1, 1, false, 0x00},
    };
    // 54 and 38 differ by 16, only in bit 4, so each row changes only whether cache memory is
    // present.
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << int(r.read) << int(r.write) << int(r.io) << int(r.badBbu) << r.memory);
        // Bit 4 of the hardware-present byte is the cache memory.
        open("--drives 3", {std::string("controllers.0.capabilities.hardwarePresent ") + (r.memory ? "54" : "38")});
        std::unique_ptr<UnCfgdVdOnFreshPd> vd(createUnCfgdVdOnFreshPd(controller_));
        ASSERT_NE(nullptr, vd);
        vd->setRaidLevel(0);
        vd->setReadPolicy(r.read);
        vd->setWritePolicy(r.write);
        vd->setIoPolicy(r.io);
        vd->setCachedBadBbu(r.badBbu);
        // A RAID 0 on one drive keeps the blob at one array record. The policy byte then sits at
        // 32 + 288 + 20.
        installSpans(vd.get(), 1, 1);
        uint64_t maximum = 0;
        ASSERT_EQ(0, vd->getMaxSize(&maximum));
        vd->setSize(maximum);
        EXPECT_EQ(CapturingProvider::kRefused, manager_->addVdOnDrives(vd.get()));
        ASSERT_EQ(32u + 288 + 256, provider_->sent.size());
        EXPECT_EQ(r.policy, provider_->sent[32 + 288 + 20]);
        EXPECT_EQ(r.policy, provider_->sent[32 + 288 + 23]);
        VdIdTgo* id = nullptr;
        vd->getVdId(&id);
        delete id;
        // Per-row cleanup copies TearDown, since the next row's open replaces the host and
        // installSpans makes new span lists.
        RaidManager::releaseAll();
        controller_->release();
        controller_ = nullptr;
        for (ArrayList<PhysicalDevice*>* span : spanLists_)
            delete span;
        spanLists_.clear();
        delete spans_;
        spans_ = nullptr;
    }
}

// The second array's reference and the second logical drive's span are set to 2 together, so the
// configuration stays consistent.
TEST_F(NewVd, NewArrayReferencesSkipTheTakenOnes) {
    // References 0 and 2 in use (a gap where an array was deleted): the two new arrays get 1 and 3.
    open("--drives 20 --lds 0:1,0:1",
         {"controllers.0.config.arrays.1.ref 2", "controllers.0.config.logicalDrives.1.spans.0.array 2"});
    std::unique_ptr<UnCfgdVdOnFreshPd> vd(createUnCfgdVdOnFreshPd(controller_));
    ASSERT_NE(nullptr, vd);
    vd->setRaidLevel(32);
    vd->setDrivesPerSpan(2);
    installSpans(vd.get(), 2, 2);
    uint64_t maximum = 0;
    ASSERT_EQ(0, vd->getMaxSize(&maximum));
    vd->setSize(maximum);
    EXPECT_EQ(CapturingProvider::kRefused, manager_->addVdOnDrives(vd.get()));
    const std::vector<uint8_t>& b = provider_->sent;
    ASSERT_EQ(32u + 2 * 288 + 256, b.size());
    // The first new array takes the lowest free reference, 1, and the second skips the 2 in use to
    // take 3. The span entries of the logical drive record repeat them.
    EXPECT_EQ(1, u16At(b.data(), 32 + 10));
    EXPECT_EQ(3, u16At(b.data(), 32 + 288 + 10));
    EXPECT_EQ(1, u16At(b.data(), 32 + 2 * 288 + 64 + 16));
    EXPECT_EQ(3, u16At(b.data(), 32 + 2 * 288 + 64 + 24 + 16));
    VdIdTgo* id = nullptr;
    vd->getVdId(&id);
    delete id;
}

TEST_F(NewVd, WithoutAFreeTargetIdNothingIsSent) {
    // Two logical drives already exist and the limit is two, so no target id is free.
    open("--drives 8 --lds 0:1,0:1", {"controllers.0.limits.maxLds 2"});
    std::unique_ptr<UnCfgdVdOnFreshPd> vd(createUnCfgdVdOnFreshPd(controller_));
    ASSERT_NE(nullptr, vd);
    vd->setRaidLevel(0);
    installSpans(vd.get(), 1, 2);
    uint64_t maximum = 0;
    ASSERT_EQ(0, vd->getMaxSize(&maximum));
    vd->setSize(maximum);
    // The add fails with -1 before any frame is built, unlike the refusals above that return
    // kRefused.
    EXPECT_EQ(-1, manager_->addVdOnDrives(vd.get()));
    EXPECT_EQ(0, provider_->adds);
}

} // namespace

namespace {

// Three SAS hard disks and two SAS SSDs; hard disks and SSDs may not share a logical drive.
TEST_F(NewVd, CandidatesUsableTogetherDecideLevelsAndEligibility) {
    // Drives 2 and 4 are set to the SAS interface, which makes up the mix of hard disks and SSDs
    // described above.
    open("--drives 5", {"controllers.0.drives.2.interface SAS", "controllers.0.drives.4.interface SAS"});
    std::unique_ptr<UnCfgdVdOnFreshPd> vd(createUnCfgdVdOnFreshPd(controller_));
    ASSERT_NE(nullptr, vd);
    ArrayList<PhysicalDevice*>* candidates = nullptr;
    ASSERT_EQ(0, vd->getCandidateDrives(&candidates));
    ASSERT_EQ(5, candidates->getCount());
    ArrayList<unsigned char>* levels = nullptr;
    ASSERT_EQ(0, vd->getSupportedRaidLevels(&levels));
    std::vector<unsigned> offered;
    for (unsigned char i = 0; i < levels->getCount(); ++i)
        offered.push_back(levels->get(i));
    delete levels;
    // Only levels that three drives of one class can build are offered. RAID 10 and the other
    // spanned levels are missing.
    EXPECT_EQ((std::vector<unsigned>{0, 1, 5, 6}), offered) << "three drives count as usable together";

    // Positions 0 and 3 of the candidate list are a hard disk and an SSD, as the rows' labels
    // show.
    PhysicalDevice* disk = candidates->get(0);
    PhysicalDevice* ssd = candidates->get(3);
    struct {
        uint8_t level;
        PhysicalDevice* drive;
        uint8_t eligible;
    } rows[] = {{5, disk, 1}, {5, ssd, 0}, {1, ssd, 1}, {32, disk, 0}, {0, ssd, 1}};
    // Eligibility follows the level and how many drives of the drive's class exist. Two SSDs allow
    // RAID 0 and 1 but not RAID 5, and no drive suits RAID 10 here.
    for (const auto& r : rows) {
        vd->setRaidLevel(r.level);
        EXPECT_EQ(r.eligible, vd->isDriveEligible(r.drive)) << int(r.level) << (r.drive == ssd ? " SSD" : " disk");
    }
    vd->setRaidLevel(5);
    // A RAID 5 span of the first two hard disks sets the class that later drives must match.
    installSpans(vd.get(), 1, 2);
    EXPECT_EQ(1, vd->canAddDriveToSpan(candidates->get(2)));
    EXPECT_EQ(0, vd->canAddDriveToSpan(ssd)) << "no SSD in a span of hard disks";
    // A null drive is reported as not eligible.
    EXPECT_EQ(0, vd->isDriveEligible(nullptr));
}

} // namespace

namespace {

// The firmware list cache's own add: drives by enclosure and slot.
class CacheAdd : public NewVd {
protected:
    // Builds the enclosure and slot list for params_. The list is replaced on each call, but the
    // EnclSlotId objects stay in ids_ until the fixture ends, since the list only points at them.
    ArrayList<EnclSlotId*>* addresses(const std::vector<PhysicalDevice*>& drives) {
        list_.reset(new ArrayList<EnclSlotId*>(4));
        for (PhysicalDevice* d : drives) {
            uint16_t enclosure = 0;
            uint8_t slot = 0;
            d->getEnclosureDeviceId(&enclosure);
            d->getSlotNumber(&slot);
            ids_.emplace_back(new EnclSlotId(enclosure, slot));
            list_->add(ids_.back().get());
        }
        return list_.get();
    }
    void TearDown() override {
        // newVdId is allocated by the add and freed here, after the test has read it.
        delete params_.newVdId;
        NewVd::TearDown();
    }
    // The logical drive record starts after as many 288-byte array records as the header's array
    // count at offset 4.
    const uint8_t* ld() const { return provider_->sent.data() + 32 + 288 * u16At(provider_->sent.data(), 4); }

    DriveListLdParams params_;
    std::unique_ptr<ArrayList<EnclSlotId*>> list_;
    std::vector<std::unique_ptr<EnclSlotId>> ids_;
};

// A size of 1000 on 2 data drives gives 500 per drive, cut to 384 (3 × 128). A size of 0 uses the
// drives whole. RAID 1 on 4 drives is written as level 0x11 with qualifier 0.
TEST_F(CacheAdd, OneLogicalDriveOnListedDrives) {
    struct Row {
        uint8_t level;
        unsigned drives;
        uint64_t size;
        uint8_t primary, qualifier;
        uint64_t blocksPerDrive;
    } rows[] = {
        {5, 3, 1000, 5, 3, 384}, // 500 blocks per drive, cut to the strip
        {1, 4, 1000, 0x11, 0, 384},
        {6, 4, 1000, 6, 3, 384},
        {0, 2, 0, 0, 0, kSasHddCoerced}, // no size: the drives whole
    };
    // The host is reopened for every row, so each add starts with the same existing RAID 0 on
    // array 0.
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.level));
        open("--drives 20 --lds 0:1");
        std::vector<PhysicalDevice*> drives = sasHdds();
        drives.resize(r.drives);
        params_.raidLevel = r.level;
        params_.size = r.size;
        params_.drives = addresses(drives);
        EXPECT_EQ(CapturingProvider::kRefused, TgoData::getInstance(controller_)->addConfigOnDrives(&params_));
        const std::vector<uint8_t>& b = provider_->sent;
        ASSERT_EQ(32u + 288 + 256, b.size());
        // The existing array holds reference 0, so the new one gets 1.
        EXPECT_EQ(1, u16At(b.data(), 32 + 10)) << "after the array there is";
        EXPECT_EQ(r.drives, b[32 + 8]);
        EXPECT_EQ(kSasHddCoerced, u32At(b.data(), 32) | (uint64_t(u32At(b.data(), 36)) << 32));
        for (unsigned j = 0; j < r.drives; ++j)
            EXPECT_EQ(0x18, u16At(b.data(), 32 + 32 + 8 * j + 4));
        EXPECT_EQ(1, ld()[0]);
        EXPECT_EQ(0x65, ld()[20]);
        EXPECT_EQ(r.primary, ld()[32]);
        EXPECT_EQ(r.qualifier, ld()[33]);
        EXPECT_EQ(r.drives, ld()[36]);
        EXPECT_EQ(1, ld()[37]);
        // Blocks per drive are read from the first span entry as two little-endian 32-bit halves.
        EXPECT_EQ(r.blocksPerDrive, u32At(ld(), 64 + 8) | (uint64_t(u32At(ld(), 64 + 12)) << 32));
        EXPECT_EQ(1, u16At(ld(), 64 + 16));
        ASSERT_NE(nullptr, params_.newVdId);
        // Target 0 belongs to the existing logical drive, so the new one is given 1.
        EXPECT_EQ(1, params_.newVdId->getFirmwareTargetId());
        RaidManager::releaseAll();
        controller_->release();
        controller_ = nullptr;
    }
}

// The two operation values differ only in bit 30, 0x40000000. Only with that bit set is the
// reserved id 1 read and skipped.
TEST_F(CacheAdd, TargetIdsKeptForSnapshotsAreSkippedWhenTheControllerHasThem) {
    // Target 0 is the logical drive there is, 1 is kept for snapshots.
    struct {
        const char* controllerOps;
        uint8_t target;
    } rows[] = {
        {"1295515583", 2}, // 0x4D37FFBF: snapshots supported
        {"221773759", 1},  // 0x0D37FFBF: no snapshots, the list is not asked
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.controllerOps);
        open("--drives 20 --lds 0:1", {"controllers.0.reservedTargetIds [1]",
                                       std::string("controllers.0.capabilities.controllerOps ") + r.controllerOps});
        std::vector<PhysicalDevice*> drives = sasHdds();
        drives.resize(2);
        params_.raidLevel = 0;
        params_.size = 0;
        params_.drives = addresses(drives);
        EXPECT_EQ(CapturingProvider::kRefused, TgoData::getInstance(controller_)->addConfigOnDrives(&params_));
        ASSERT_EQ(32u + 288 + 256, provider_->sent.size());
        EXPECT_EQ(r.target, ld()[0]);
        RaidManager::releaseAll();
        controller_->release();
        controller_ = nullptr;
    }
}

// The first listed drive is device 8, a member of the existing array, and the second is an
// unconfigured disk. The blob then reuses that array's reference 0 instead of a new one.
TEST_F(CacheAdd, ADriveOfAnArrayBringsTheArray) {
    open("--drives 20 --lds 0:1");
    std::vector<PhysicalDevice*> drives = {manager_->findPhysicalDeviceById(8), sasHdds()[0]};
    params_.raidLevel = 1;
    params_.size = 1000;
    params_.drives = addresses(drives);
    EXPECT_EQ(CapturingProvider::kRefused, TgoData::getInstance(controller_)->addConfigOnDrives(&params_));
    const std::vector<uint8_t>& b = provider_->sent;
    ASSERT_EQ(32u + 288 + 256, b.size());
    EXPECT_EQ(0, u16At(b.data(), 32 + 10)) << "the reference of the member's array";
    EXPECT_EQ(0x18, u16At(b.data(), 32 + 32 + 4)) << "each member's own state";
    // The second member's state word is 0, not the 0x18 of the first, so each entry carries a
    // state of its own.
    EXPECT_EQ(0x00, u16At(b.data(), 32 + 40 + 4));
}

TEST_F(CacheAdd, NothingIsSentForWhatCannotBeBuilt) {
    struct Row {
        const char* what;
        uint8_t level;
        bool unknownDrive;
        const char* set;
        // Rows that give no count use 3 drives. The RAID 5 row cuts the list to one drive.
        unsigned drives = 3;
    } rows[] = {
        {"a drive the drive list lacks", 5, true, "controllers.0.alarmPresent 1"},
        {"a level without a size rule", 7, false, "controllers.0.alarmPresent 1"},
        {"a spanned level on one list of drives", 33, false, "controllers.0.alarmPresent 1"},
        {"RAID 5 on one drive", 5, false, "controllers.0.alarmPresent 1", 1},
        {"no free target id", 5, false, "controllers.0.limits.maxLds 1"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        open("--drives 20 --lds 0:1", {r.set});
        std::vector<PhysicalDevice*> drives = sasHdds();
        drives.resize(r.drives);
        params_.raidLevel = r.level;
        params_.size = 1000;
        params_.drives = addresses(drives);
        // An address whose enclosure and slot match no drive in the list is added to it.
        if (r.unknownDrive) {
            ids_.emplace_back(new EnclSlotId(32, 99));
            list_->add(ids_.back().get());
        }
        // Each case fails before a frame is built, so the provider sees no add.
        EXPECT_EQ(-1, TgoData::getInstance(controller_)->addConfigOnDrives(&params_));
        EXPECT_EQ(0, provider_->adds);
        RaidManager::releaseAll();
        controller_->release();
        controller_ = nullptr;
    }
}

TEST_F(CacheAdd, AControllerInformationTheFirmwareRefusesIsItsFailure) {
    struct {
        bool spanned;
    } rows[] = {{false}, {true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.spanned ? "spanning drive lists" : "listed drives");
        // An existing RAID 5 on 3 drives serves as the model for the spanned add. Its drives are
        // gone from the unconfigured list.
        open("--drives 30 --lds 5:3");
        std::unique_ptr<UnCfgdVdOnFreshPd> shape(createUnCfgdVdOnFreshPd(controller_));
        // The spans come from a fresh-drive creator so that spans_ holds two lists of 3
        // unconfigured disks.
        installSpans(shape.get(), 2, 3);
        ArrayList<VirtualDisk*>* vds = nullptr;
        ASSERT_EQ(0, manager_->getVirtualDisks(&vds));
        std::vector<PhysicalDevice*> drives = sasHdds();
        drives.resize(3);
        params_.raidLevel = 5;
        params_.drives = addresses(drives);
        SpannedLdParams spanned;
        // The controller's copy is dropped, as a refresh does: the target search reads it anew.
        controller_->forgetControllerInfo();
        // Because the stored controller information was dropped, it is read anew, and this
        // opcode's frame is refused. Both paths must return that status unchanged without sending
        // an add.
        provider_->refuse = 0x01010000;
        TgoData* cache = TgoData::getInstance(controller_);
        EXPECT_EQ(CapturingProvider::kRefused, r.spanned ? cache->addSpannedConfig(vds->get(0), spans_, &spanned)
                                                         : cache->addConfigOnDrives(&params_));
        EXPECT_EQ(0, provider_->adds);
        RaidManager::releaseAll();
        controller_->release();
        controller_ = nullptr;
    }
}

TEST_F(CacheAdd, ALogicalDriveSpanningDriveLists) {
    open("--drives 30 --lds 5:3");
    ArrayList<VirtualDisk*>* vds = nullptr;
    ASSERT_EQ(0, manager_->getVirtualDisks(&vds));
    // The existing RAID 5 supplies the level and layout and, after the add, is made to name the
    // new drive.
    VirtualDisk* model = vds->get(0);
    std::unique_ptr<UnCfgdVdOnFreshPd> shape(createUnCfgdVdOnFreshPd(controller_));
    installSpans(shape.get(), 2, 3);
    SpannedLdParams params;
    // Two spans with 2 data drives each of the coerced size give the largest size.
    params.largestSize = 2 * 2 * kSasHddCoerced;
    struct {
        uint64_t requested, blocks;
    } rows[] = {
        {0, kSasHddCoerced}, {params.largestSize, kSasHddCoerced}, {params.largestSize / 2, kSasHddCoerced / 2}};
    // A request of 0 or of the largest size uses the drives whole. Half the largest size halves
    // each drive.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.requested);
        params.requestedSize = r.requested;
        EXPECT_EQ(CapturingProvider::kRefused,
                  TgoData::getInstance(controller_)->addSpannedConfig(model, spans_, &params));
        const std::vector<uint8_t>& b = provider_->sent;
        ASSERT_EQ(32u + 2 * 288 + 256, b.size());
        // The existing array is 0, so the two new arrays take references 1 and 2.
        EXPECT_EQ(1, u16At(b.data(), 32 + 10));
        EXPECT_EQ(2, u16At(b.data(), 32 + 288 + 10));
        EXPECT_EQ(5, ld()[32]);
        EXPECT_EQ(3, ld()[33]);
        EXPECT_EQ(3, ld()[36]);
        EXPECT_EQ(2, ld()[37]);
        for (unsigned s = 0; s < 2; ++s)
            EXPECT_EQ(r.blocks, u32At(ld(), 64 + 24 * s + 8) | (uint64_t(u32At(ld(), 64 + 24 * s + 12)) << 32));
        // The model now reports target 1, the id the add gave the new logical drive.
        EXPECT_EQ(1, model->getTargetId()) << "the element names the new drive";
    }
    // Spans of unlike drive counts.
    spans_->get(1)->removeAt(2);
    int before = provider_->adds;
    // With 3 drives in one span and 2 in the other, the add fails with -1 before anything is sent.
    EXPECT_EQ(-1, TgoData::getInstance(controller_)->addSpannedConfig(model, spans_, &params));
    EXPECT_EQ(before, provider_->adds);
}

// The model is a RAID 0, a level without spans, so a requested size is refused with a printed
// message and nothing is sent.
TEST_F(CacheAdd, ARequestedSizeOfALevelWithoutSpansIsRefused) {
    open("--drives 30 --lds 0:2");
    ArrayList<VirtualDisk*>* vds = nullptr;
    ASSERT_EQ(0, manager_->getVirtualDisks(&vds));
    std::unique_ptr<UnCfgdVdOnFreshPd> shape(createUnCfgdVdOnFreshPd(controller_));
    installSpans(shape.get(), 2, 2);
    SpannedLdParams params;
    params.largestSize = 4 * kSasHddCoerced;
    params.requestedSize = params.largestSize / 2;
    testing::internal::CaptureStdout();
    EXPECT_EQ(-1, TgoData::getInstance(controller_)->addSpannedConfig(vds->get(0), spans_, &params));
    EXPECT_EQ("\nRaid level not of span type\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ(0, provider_->adds);
}

} // namespace

namespace {

TEST_F(NewVd, NoNewLogicalDriveOnceTheControllerHoldsItsLimit) {
    struct {
        const char* maxLds;
        int status;
        uint8_t allowed;
    } rows[] = {{"3", 0, 1}, {"2", 26, 0}, {"1", 26, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.maxLds);
        // Two logical drives exist, so a limit of 3 leaves room, and limits of 2 or 1 do not.
        open("--drives 8 --lds 0:1,0:1", {std::string("controllers.0.limits.maxLds ") + r.maxLds});
        // Both outputs start at 9 so the check shows canCreateVdOnDrives writes allowed in every
        // case.
        uint8_t allowed = 9, notPiEligible = 9;
        // When the limit is reached, the status is 26 and allowed is 0.
        EXPECT_EQ(r.status, manager_->canCreateVdOnDrives(&allowed, &notPiEligible));
        EXPECT_EQ(r.allowed, allowed);
        RaidManager::releaseAll();
        controller_->release();
        controller_ = nullptr;
    }
}

} // namespace
