// The emulated firmware's add-configuration command on its own: blobs laid out here from the
// record tables are applied whole or refused whole, with the status a firmware would answer.
#include "emulator/ConfigBuilder.h"
#include "emulator/HostState.h"
#include "emulator/firmware/Firmware.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// One array record of the blob. It holds the array reference, the size in blocks written at record
// offset 0, and the member device ids, each of which becomes an 8-byte entry from record offset
// 32.
struct BlobArray {
    uint32_t ref;
    uint64_t size;
    std::vector<uint32_t> drives;
    int sequenceShift = 0; // added to every member's sequence number
};
// One span of a logical drive: the reference of the array it lies on, its first block and its
// block count, in that order.
struct BlobSpan {
    uint32_t ref;
    uint64_t start, blocks;
};
// One logical-drive record. target goes to byte 0, primary to byte 32 and perSpan to byte 36.
// strip defaults to 7; the last refusal row passes 30 to get status 0x03.
struct BlobLd {
    uint32_t target, primary, perSpan;
    std::vector<BlobSpan> spans;
    uint32_t strip = 7;
};

// Stores the low WIDTH bytes of V little-endian, so put(b, 4, 2, 2) sets b[4]=2 and b[5]=0. B must
// already be long enough, because operator[] does not grow the vector.
void put(std::vector<uint8_t>& b, size_t off, uint64_t v, size_t width) {
    for (size_t i = 0; i < width; ++i)
        b[off + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The arrays and LD, then the logical drives of MORE, in one blob.
std::vector<uint8_t> makeBlob(const emu::Controller& c, const std::vector<BlobArray>& arrays, const BlobLd& first,
                              const std::vector<BlobLd>& more = {}) {
    // FIRST always comes first, and the drives of MORE follow in the order given.
    std::vector<BlobLd> lds(1, first);
    lds.insert(lds.end(), more.begin(), more.end());
    // The blob is a 32-byte header, 288 bytes per array and 256 per logical drive. With one array
    // and one drive that is 32+288+256=576.
    size_t size = 32 + arrays.size() * 288 + lds.size() * 256;
    std::vector<uint8_t> b(size, 0);
    // The header holds the total size, then the array count and array record size, then the
    // logical-drive count and record size, then 40 at byte 14.
    put(b, 0, size, 4);
    put(b, 4, arrays.size(), 2);
    put(b, 6, 288, 2);
    put(b, 8, lds.size(), 2);
    put(b, 10, 256, 2);
    put(b, 14, 40, 2);
    for (size_t a = 0; a < arrays.size(); ++a) {
        size_t at = 32 + a * 288;
        put(b, at + 0, arrays[a].size, 8);
        put(b, at + 8, arrays[a].drives.size(), 1);
        put(b, at + 10, arrays[a].ref, 2);
        for (size_t j = 0; j < arrays[a].drives.size(); ++j) {
            // Sequence 1 stands in for a device the controller lacks, such as 200 in the "no such
            // drive" row. Otherwise the drive's current sequence is used, and sequenceShift 1
            // turns it into a stale reference.
            uint32_t sequence = 1;
            for (const emu::Drive& d : c.drives)
                if (d.deviceId == arrays[a].drives[j])
                    sequence = d.sequence;
            put(b, at + 32 + 8 * j, arrays[a].drives[j], 2);
            put(b, at + 32 + 8 * j + 2, sequence + arrays[a].sequenceShift, 2);
            // 0x18 is the code the state-change tests send to make a drive online.
            put(b, at + 32 + 8 * j + 4, 0x18, 2);
        }
    }
    for (size_t l = 0; l < lds.size(); ++l) {
        const BlobLd& ld = lds[l];
        // Logical-drive records start after every array record.
        size_t at = 32 + arrays.size() * 288 + l * 256;
        put(b, at + 0, ld.target, 1);
        // The five name bytes are written without a terminator. The rest of the field stays zero
        // from the vector's initialisation, and the apply test reads the name back as "added".
        memcpy(&b[at + 4], "added", 5);
        // One of the two 0x65 bytes comes back as defaultCachePolicy in the apply test.
        put(b, at + 20, 0x65, 1);
        put(b, at + 23, 0x65, 1);
        put(b, at + 32, ld.primary, 1);
        // Levels 5 and 6 get 3 at byte 33; every other level gets 0.
        put(b, at + 33, ld.primary == 5 || ld.primary == 6 ? 3 : 0, 1);
        put(b, at + 35, ld.strip, 1);
        put(b, at + 36, ld.perSpan, 1);
        put(b, at + 37, ld.spans.size(), 1);
        put(b, at + 38, 3, 1);
        // Span entries are 24 bytes each from record offset 64. The span count at byte 37 is what
        // the malformed "more than eight spans" row overwrites.
        for (size_t s = 0; s < ld.spans.size(); ++s) {
            put(b, at + 64 + 24 * s, ld.spans[s].start, 8);
            put(b, at + 64 + 24 * s + 8, ld.spans[s].blocks, 8);
            put(b, at + 64 + 24 * s + 16, ld.spans[s].ref, 2);
        }
    }
    return b;
}

// Sends the blob as opcode 0x04020000 straight to the first controller's firmware, with no driver
// in between. It returns the firmware's status byte.
uint8_t send(emu::Host& h, std::vector<uint8_t>& blob) {
    emu::FirmwareContext ctx{h, h.controllers[0], false};
    emu::DcmdRequest rq;
    rq.opcode = 0x04020000;
    rq.data = blob.data();
    rq.length = static_cast<uint32_t>(blob.size());
    return emu::runDcmd(ctx, rq);
}

// Twelve drives: 8, 9 SAS disks, 10 a SATA disk, 11 a SAS SSD, 12 a SATA SSD, 13 and 14 SAS
// disks, ...; a RAID 1 of drives 8 and 9 at half its size is target 0 on array 0.
emu::Host baseHost() {
    emu::Host h;
    emu::Controller c;
    emu::populateController(c, 0, 1, 12);
    h.controllers.push_back(c);
    std::string error;
    // EXPECT rather than ASSERT, so the host is still returned when the add fails.
    EXPECT_TRUE(emu::addLogicalDrive(h.controllers[0], 1, 2, 1, 50, error)) << error;
    return h;
}

// Lets rows place a span just past the first logical drive (kHalf) or overlapping it (kHalf -
// 2048).
const uint64_t kHalf = 976728064; // the first logical drive's blocks on array 0

TEST(EmulatedConfigAdd, ANewLogicalDriveOnFreshDrivesIsApplied) {
    emu::Host h = baseHost();
    emu::Controller& c = h.controllers[0];
    // Index 5 holds device 13. Its coerced size serves as both the array size and the span length,
    // so the one span fills the array.
    uint64_t size = emu::coercedBlocks(c.drives[5]);
    // A new array 1 of drives 13 and 14 carries target 1 at RAID 1 with one span from block 0.
    std::vector<uint8_t> blob = makeBlob(c, {{1, size, {13, 14}}}, {1, 1, 2, {{1, 0, size}}});
    ASSERT_EQ(emu::FwOk, send(h, blob));
    ASSERT_EQ(2u, c.config.logicalDrives.size());
    const emu::LogicalDrive& l = c.config.logicalDrives[1];
    EXPECT_EQ(1u, l.targetId);
    EXPECT_EQ("added", l.name);
    EXPECT_EQ(1u, l.raidLevel);
    EXPECT_EQ(0x65u, l.defaultCachePolicy);
    EXPECT_NE(0u, l.identifier);
    ASSERT_EQ(2u, c.config.arrays.size());
    EXPECT_EQ((std::vector<uint32_t>{13, 14}), c.config.arrays[1].drives);
    // Adding the configuration brings both new members online.
    EXPECT_EQ("online", c.drives[5].state);
    EXPECT_EQ("online", c.drives[6].state);

    // Byte 1 is the page code 0x83 and byte 3 is the page length, 16 - 4 = 12.
    std::vector<uint8_t> page = emu::ldIdentificationPage(c, l);
    ASSERT_EQ(16u, page.size());
    EXPECT_EQ(0x83, page[1]);
    EXPECT_EQ(12, page[3]);
    EXPECT_NE(emu::ldIdentificationPage(c, c.config.logicalDrives[0]), page) << "each drive its own name";
}

TEST(EmulatedConfigAdd, TwoLogicalDrivesSideBySideOnANewArray) {
    emu::Host h = baseHost();
    emu::Controller& c = h.controllers[0];
    // Both drives sit on array 1. The second starts at block 4096, right after the first's 4096
    // blocks.
    std::vector<uint8_t> blob = makeBlob(c, {{1, 1953458176, {13, 14}}}, {1, 1, 2, {{1, 0, 4096}}},
                                         {{2, 1, 2, {{1, 4096, 4096}}}});
    ASSERT_EQ(emu::FwOk, send(h, blob));
    ASSERT_EQ(3u, c.config.logicalDrives.size());
    EXPECT_EQ(4096u, c.config.logicalDrives[2].spans[0].startBlock);
}

TEST(EmulatedConfigAdd, ALogicalDriveInTheFreeSpaceOfAnArray) {
    emu::Host h = baseHost();
    emu::Controller& c = h.controllers[0];
    // The controller holds all the arrays it may: free space of one of them takes no new array.
    c.limits.maxArrays = 1;
    uint64_t arraySize = c.config.arrays[0].sizeBlocks;
    // Reuses array 0 with its members 8 and 9 at its full size. The span runs from kHalf to the
    // end, filling the free space after the first logical drive.
    std::vector<uint8_t> blob = makeBlob(c, {{0, arraySize, {8, 9}}}, {1, 1, 2, {{0, kHalf, arraySize - kHalf}}});
    ASSERT_EQ(emu::FwOk, send(h, blob));
    // The free space took no new array, so the maxArrays limit of 1 is never hit.
    EXPECT_EQ(1u, c.config.arrays.size());
    ASSERT_EQ(2u, c.config.logicalDrives.size());
    EXPECT_EQ(kHalf, c.config.logicalDrives[1].spans[0].startBlock);
}

TEST(EmulatedConfigAdd, WhatAFirmwareRefusesChangesNothing) {
    // Each row holds a description, a change made before the snapshot, the blob's parts, the
    // status the firmware must answer, and any further drives.
    struct Row {
        const char* what;
        void (*prepare)(emu::Controller&);
        std::vector<BlobArray> arrays;
        BlobLd ld;
        uint8_t status;
        std::vector<BlobLd> more = {}; // further logical drives of the same blob
    };
    // disk sizes arrays of hard disks and ssd the mixed row. disk + 1 and disk + 2048 push a span
    // or an array just past what the drives hold.
    const uint64_t disk = 1953458176, ssd = 781357056;
    auto none = [](emu::Controller&) {};
    // Drive 8 already belongs to array 0, and a sequenceShift of 1 makes a member's reference
    // stale.
    const Row rows[] = {
        // clang-format off
        {"a member of a logical drive", none, {{1, disk, {8, 13}}}, {1, 1, 2, {{1, 0, disk}}}, 0x0B},
        {"no such drive", none, {{1, disk, {13, 200}}}, {1, 1, 2, {{1, 0, disk}}}, 0x0C},
        {"an unconfigured-bad drive", [](emu::Controller& c) { c.drives[5].state = "unconfigured-bad"; },
         {{1, disk, {13, 14}}}, {1, 1, 2, {{1, 0, disk}}}, 0x32},
        {"a locked drive", [](emu::Controller& c) { c.drives[5].security = 0x0F; }, {{1, disk, {13, 14}}},
         {1, 1, 2, {{1, 0, disk}}}, 0x32},
        {"a foreign drive", [](emu::Controller& c) { c.drives[6].foreign = true; }, {{1, disk, {13, 14}}},
         {1, 1, 2, {{1, 0, disk}}}, 0x32},
        {"a stale sequence number", none, {{1, disk, {13, 14}, 1}}, {1, 1, 2, {{1, 0, disk}}}, 0x03},
        {"the same drive twice", none, {{1, disk, {13, 13}}}, {1, 1, 2, {{1, 0, disk}}}, 0x03},
        {"a target id in use", none, {{1, disk, {13, 14}}}, {0, 1, 2, {{1, 0, disk}}}, 0x0B},
        {"a reserved target id", [](emu::Controller& c) { c.reservedTargetIds = {1}; }, {{1, disk, {13, 14}}},
         {1, 1, 2, {{1, 0, disk}}}, 0x0B},
        {"no room for another logical drive", [](emu::Controller& c) { c.limits.maxLds = 1; },
         {{1, disk, {13, 14}}}, {1, 1, 2, {{1, 0, disk}}}, 0x1A},
        {"no room for another array", [](emu::Controller& c) { c.limits.maxArrays = 1; },
         {{1, disk, {13, 14}}}, {1, 1, 2, {{1, 0, disk}}}, 0x0B},
        {"a level the controller lacks", [](emu::Controller& c) { c.capabilities.raidLevels = 0x01; },
         {{1, disk, {13, 14}}}, {1, 1, 2, {{1, 0, disk}}}, 0x1E},
        {"too few drives for RAID 5", none, {{1, disk, {13, 14}}}, {1, 5, 2, {{1, 0, disk}}}, 0x03},
        {"a span beyond its array", none, {{1, disk, {13, 14}}}, {1, 1, 2, {{1, 0, disk + 1}}}, 0x0D},
        {"an array larger than its drives", none, {{1, disk + 2048, {13, 14}}}, {1, 1, 2, {{1, 0, disk}}}, 0x0D},
        {"hard disk and SSD together", none, {{1, ssd, {13, 11}}}, {1, 1, 2, {{1, 0, ssd}}}, 0x26},
        {"an existing array with other drives", none, {{0, disk, {13, 14}}}, {1, 1, 2, {{0, 0, disk}}}, 0x03},
        {"another level in an array's free space", none, {{0, disk, {8, 9}}},
         {1, 0, 2, {{0, kHalf, 4096}}}, 0x1E},
        {"free space already taken", none, {{0, disk, {8, 9}}}, {1, 1, 2, {{0, kHalf - 2048, 4096}}}, 0x0B},
        {"a span on no array", none, {{1, disk, {13, 14}}}, {1, 1, 2, {{5, 0, disk}}}, 0x03},
        {"a new array no logical drive uses", none, {{1, disk, {13, 14}}, {2, disk, {15}}},
         {1, 1, 2, {{1, 0, disk}}}, 0x03},
        {"no span", none, {{1, disk, {13, 14}}}, {1, 1, 2, {}}, 0x03},
        {"two new logical drives on the same blocks", none, {{1, disk, {13, 14}}}, {1, 1, 2, {{1, 0, 4096}}},
         // clang-format on
         0x0B,
         {{2, 1, 2, {{1, 2048, 4096}}}}},
        {"two levels on one new array",
         none,
         {{1, disk, {13, 14}}},
         {1, 1, 2, {{1, 0, 4096}}},
         0x1E,
         {{2, 0, 2, {{1, 4096, 4096}}}}},
        {"more logical drives on an array than it takes",
         [](emu::Controller& c) { c.limits.maxLdsPerArray = 1; },
         {{1, disk, {13, 14}}},
         {1, 1, 2, {{1, 0, 4096}}},
         0x1A,
         {{2, 1, 2, {{1, 4096, 4096}}}}},
        {"a strip size out of range", none, {{1, disk, {13, 14}}}, {1, 1, 2, {{1, 0, disk}}, 30}, 0x03},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        emu::Host h = baseHost();
        r.prepare(h.controllers[0]);
        // The copy is taken after prepare, so only the command's own effect is compared.
        emu::Host before = h;
        std::vector<uint8_t> blob = makeBlob(h.controllers[0], r.arrays, r.ld, r.more);
        EXPECT_EQ(r.status, send(h, blob));
        // Comparing the whole host as JSON fails on any partial application, which checks that a
        // refusal changes nothing at all.
        EXPECT_EQ(emu::hostToJson(before), emu::hostToJson(h)) << "nothing changed";
    }
}

// Starts from a blob the firmware would accept and spoils one field per row, or shortens the
// buffer.
TEST(EmulatedConfigAdd, AMalformedBlobIsRefused) {
    emu::Host h = baseHost();
    emu::Controller& c = h.controllers[0];
    std::vector<uint8_t> good = makeBlob(c, {{1, 1953458176, {13, 14}}}, {1, 1, 2, {{1, 0, 1953458176}}});
    struct {
        const char* what;
        size_t offset;
        uint64_t value;
        size_t width;
        size_t cut;
    } rows[] = {
        {"a total size that is not the records'", 0, 32 + 288 + 256 + 40, 4, 0},
        {"an array record of another size", 6, 256, 2, 0},
        {"more arrays than the blob holds", 4, 2, 2, 0},
        {"a buffer shorter than the blob", 0, 32 + 288 + 256, 4, 100},
        {"an array of no drives", 32 + 8, 0, 1, 0},
        {"an array of more than 32 drives", 32 + 8, 33, 1, 0},
        {"more than eight spans", 32 + 288 + 37, 9, 1, 0},
        {"neither logical drive nor spare", 8, 0, 2, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        std::vector<uint8_t> blob = good;
        // With a cut of 0 the resize keeps the length unchanged.
        put(blob, r.offset, r.value, r.width);
        blob.resize(blob.size() - r.cut);
        // h is never changed by a refused blob, so every row starts from the same state.
        emu::Host before = h;
        // Every malformed layout gets the same invalid-parameter status, whatever field was
        // spoilt.
        EXPECT_EQ(emu::FwInvalidParameter, send(h, blob));
        EXPECT_EQ(emu::hostToJson(before), emu::hostToJson(h));
    }
}

} // namespace
