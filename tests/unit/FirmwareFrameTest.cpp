// Frames, parameter objects and the opcode tables they read.
#include "controller/DpParams.h"
#include "controller/FirmwareTables.h"
#include "controller/LeBytes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// One lookup: the opcode and requested length passed in, and the direction flags and data length
// expected back.
struct TableCase {
    uint32_t opcode;
    uint32_t requested;
    uint16_t flags;
    uint32_t length;
};

TEST(FirmwareTables, GeneralDirectionAndLength) {
    // The rows cover each length kind: a fixed length that ignores the request, the request unless
    // it is 0, and exactly the request. An opcode found in no table reads from the controller with
    // kUnknownLength.
    const TableCase cases[] = {
        {0x01010000, 100, kDirFromController, 2048}, // fixed length ignores the request
        {0x01010000, 0, kDirFromController, 2048},
        {0x04010000, 0, kDirFromController, 616}, // the request, or its own when 0
        {0x04010000, 900, kDirFromController, 900},
        {0x010E0384, 0, kDirFromController, 0}, // exactly the request
        {0x010E0384, 77, kDirFromController, 77},
        {0x01180100, 10, kDirNone, kUnknownLength}, // no-data opcode absent from lengths
        {0x030F0300, 0, kDirBoth, 72},
        {0x030F0300, 50, kDirBoth, 50},
        {0x01080202, 0, kDirToController, 4}, // last opcode of a range row
        {0x01080201, 0, kDirFromController, 4},
        {0x01120100, 0, kDirNone, 204800},
        {0x020D0200, 0, kDirBoth, 32},
        {0x0A020000, 0, kDirFromController, 96},
        {0x12345678, 0, kDirFromController, kUnknownLength},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.opcode << " req " << std::dec << c.requested);
        EXPECT_EQ(c.flags, dcmdDirectionFlags(c.opcode));
        EXPECT_EQ(c.length, dcmdDataLength(c.opcode, c.requested));
    }
}

TEST(FirmwareTables, PrivateAndDriverTables) {
    // The private tables answer for private opcodes; 0x010EE100 returns the request 9 itself.
    EXPECT_EQ(kDirFromController, dcmdPrivateDirectionFlags(0x010E8481));
    EXPECT_EQ(24u, dcmdPrivateDataLength(0x010E8481, 0));
    EXPECT_EQ(kDirToController, dcmdPrivateDirectionFlags(0x010E8482));
    EXPECT_EQ(32u, dcmdPrivateDataLength(0x010E0383, 0));
    EXPECT_EQ(9u, dcmdPrivateDataLength(0x010EE100, 9));
    EXPECT_EQ(kDirNone, dcmdPrivateDirectionFlags(0x0305E100));
    // An opcode absent from the private tables gets from-controller flags and kUnknownLength
    // there, like an unknown opcode in the general table.
    EXPECT_EQ(kDirFromController, dcmdPrivateDirectionFlags(0x01010000));
    EXPECT_EQ(kUnknownLength, dcmdPrivateDataLength(0x01010000, 5));

    // Driver opcodes have length tables of their own, which take no request.
    EXPECT_EQ(kDirFromController, driverDirectionFlags(0xF0010200));
    EXPECT_EQ(112u, driverDataLength(0xF0010100));
    EXPECT_EQ(1536u, driverDataLength(0xF0010300));
    EXPECT_EQ(kDirNone, driverDirectionFlags(0xF0040500));
    EXPECT_EQ(kUnknownLength, driverDataLength(0xF0040500));

    // 0xF0010100 and 0xF0010200 are two opcodes, not the ends of a range.
    const uint32_t between[] = {0xF0010101, 0xF0010180, 0xF00101FF};
    for (uint32_t opcode : between) {
        SCOPED_TRACE(testing::Message() << std::hex << opcode);
        EXPECT_EQ(kDirNone, driverDirectionFlags(opcode));
        EXPECT_EQ(kUnknownLength, driverDataLength(opcode));
    }
}

TEST(TgoFrame, AlignedZeroedAndBoundedSetters) {
    TgoFrame frame;
    uint8_t* f = frame.getBuffer();
    ASSERT_NE(nullptr, f);
    // The buffer starts on a 64 KiB boundary and is zero-filled.
    EXPECT_EQ(0u, addressOf(f) % 0x10000);
    for (size_t i = 0; i < kFrameSize; ++i)
        EXPECT_EQ(0, f[i]);
    // Each of these writes is dropped: 17 and 22 are not multiples of the value's width, and
    // offset 64 is refused, so every frame byte stays zero.
    frame.set16(17, 0xFFFF);
    frame.set16(64, 0xFFFF);
    frame.set32(22, 0xFFFFFFFF);
    frame.set32(64, 0xFFFFFFFF);
    frame.set8(64, 0xFF);
    for (size_t i = 0; i < kFrameSize; ++i)
        EXPECT_EQ(0, f[i]) << i;
    frame.set16(62, 0xBEEF);
    // Overlaps the 16-bit value just written at 62; the later write wins, leaving 0x01020304
    // little-endian at 60.
    frame.set32(60, 0x01020304);
    EXPECT_EQ(0x01020304u, u32At(f, 60));
}

TEST(DcmdTgoDpParams, FrameLayout) {
    uint8_t buf[20];
    // Expected layout: byte 0 is 5, byte 2 is 0xFF and byte 7 is 1. The frame's own address is at
    // 8, flags at 16, and the length at 20 and again at 44. The three values sit at 28, 32 and 36,
    // the buffer address at 40, and zeros from 48 up.
    DcmdTgoDpParams p(0x01040300, 5, 6, 7, buf, 0);
    const uint8_t* f = p.getFrame()->getBuffer();
    EXPECT_EQ(5, f[0]);
    EXPECT_EQ(0xFF, f[2]);
    EXPECT_EQ(1, f[7]);
    EXPECT_EQ(addressOf(f), u32At(f, 8));
    EXPECT_EQ(kDirFromController, u16At(f, 16));
    EXPECT_EQ(0, u16At(f, 18));
    EXPECT_EQ(20u, u32At(f, 20));
    EXPECT_EQ(0x01040300u, u32At(f, 24));
    EXPECT_EQ(5u, u32At(f, 28));
    EXPECT_EQ(6u, u32At(f, 32));
    EXPECT_EQ(7u, u32At(f, 36));
    EXPECT_EQ(addressOf(buf), u32At(f, 40));
    EXPECT_EQ(20u, u32At(f, 44));
    for (size_t i = 48; i < kFrameSize; ++i)
        EXPECT_EQ(0, f[i]);
    EXPECT_EQ(kKindDcmd, p.getKind());
    EXPECT_EQ(5u, p.getFrameCommand());

    // Mailbox bytes combine little-endian in groups of four: bytes 4 and 5 give 0x1234, and byte
    // 11 gives 0x80000000, which also lands at frame offset 36.
    DcmdMailbox m = {{1, 0, 0, 0, 0x34, 0x12, 0, 0, 0, 0, 0, 0x80}};
    DcmdTgoDpParams r(0x01040300, m, buf, 0);
    EXPECT_EQ(1u, r.getMailboxWord0());
    EXPECT_EQ(0x1234u, r.getMailboxWord1());
    EXPECT_EQ(0x80000000u, r.getMailboxWord2());
    EXPECT_EQ(0x80000000u, u32At(r.getFrame()->getBuffer(), 36));
}

TEST(DcmdTgoDpPrvParams, PrivateLengthGeneralFrameFlags) {
    uint8_t buf[24];
    DcmdTgoDpPrvParams p(0x010E0182, 0, 0, 0, buf, 0);
    const uint8_t* f = p.getFrame()->getBuffer();
    // The frame is built while the object is a plain command: general flags, private length.
    EXPECT_EQ(kDirFromController, u16At(f, 16));
    EXPECT_EQ(8u, u32At(f, 20));
    EXPECT_EQ(8u, u32At(f, 44));
    // After construction the object reports the private table's flags, which differ from those
    // kept in the frame.
    EXPECT_EQ(kDirToController, p.getDirectionFlags());

    DcmdTgoDpPrvParams oem(0x010E8481, 0, 0, 0, buf, 0);
    // For this OEM opcode both tables agree on from-controller, and the private length 24 is used.
    EXPECT_EQ(24u, oem.getDataLength());
    EXPECT_EQ(kDirFromController, u16At(oem.getFrame()->getBuffer(), 16));
}

TEST(DriverTgoDPParams, FrameAndValues) {
    uint8_t buf[8];
    DriverTgoDPParams p(0xF0040500, 0, 0, 0, buf, 8);
    const uint8_t* f = p.getFrame()->getBuffer();
    EXPECT_EQ(kKindDriver, p.getKind());
    EXPECT_EQ(5, f[0]);
    // Unlike a DCMD frame, byte 7 stays 0.
    EXPECT_EQ(0, f[7]);
    EXPECT_EQ(kDirNone, u16At(f, 16));
    EXPECT_EQ(kUnknownLength, u32At(f, 20));
    EXPECT_EQ(0xF0040500u, u32At(f, 24));
    // The control word is the opcode with its low 16 bits cleared.
    EXPECT_EQ(0xF0040000u, p.getControlWord());
    EXPECT_EQ(180, p.getExtraValue());
    // The caller's 8 bytes bound every copy, not the table's 0xFFFF.
    EXPECT_EQ(8u, p.getCopyLength());
}

TEST(DcdbTgoDpParams, FrameLayoutAndBounds) {
    uint8_t cdb[20];
    for (int i = 0; i < 20; ++i)
        cdb[i] = static_cast<uint8_t>(0xA0 + i);
    uint8_t data[96];
    uint8_t sense[64];
    // The fourth argument is the CDB length, stored in byte 6 and used for the copy at 32. The
    // sense length 18 goes to byte 1 and the sense buffer's address to offset 24, and direction 2
    // yields flags 0x0011.
    DcdbTgoDpParams p(4, 9, 1, 6, cdb, sizeof data, data, 2, 18, sense);
    const uint8_t* f = p.getFrame()->getBuffer();
    EXPECT_EQ(4, f[0]);
    EXPECT_EQ(18, f[1]);
    EXPECT_EQ(0xFF, f[2]);
    EXPECT_EQ(0, f[3]);
    EXPECT_EQ(9, f[4]);
    EXPECT_EQ(1, f[5]);
    EXPECT_EQ(6, f[6]);
    EXPECT_EQ(1, f[7]);
    EXPECT_EQ(0x0011, u16At(f, 16));
    EXPECT_EQ(30, u16At(f, 18));
    EXPECT_EQ(96u, u32At(f, 20));
    EXPECT_EQ(addressOf(sense), u32At(f, 24));
    EXPECT_EQ(0u, u32At(f, 28));
    // Only the first 6 CDB bytes are copied, so bytes 38 to 47 stay zero.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(cdb[i], f[32 + i]);
    for (int i = 38; i < 48; ++i)
        EXPECT_EQ(0, f[i]);
    EXPECT_EQ(addressOf(data), u32At(f, 48));
    EXPECT_EQ(96u, u32At(f, 52));

    DcdbTgoDpParams longCdb(3, 0, 0, 20, cdb, 0, nullptr, 6, 200, sense);
    const uint8_t* g = longCdb.getFrame()->getBuffer();
    // A 20-byte CDB is cut to 16, both in the stored length and in the copy.
    EXPECT_EQ(16, longCdb.getCdbLength());
    EXPECT_EQ(16, g[6]);
    EXPECT_EQ(0, memcmp(g + 32, cdb, 16));
    EXPECT_EQ(0x0011, longCdb.getDirectionFlags()); // only the low two bits of 6 count
    // The driver's sense area holds 32 bytes.
    EXPECT_EQ(32, longCdb.getSenseLength());
    // The cut sense length is also what byte 1 of the frame carries.
    EXPECT_EQ(32, g[1]);
}

TEST(PellanoxIr2DpParams, CarriesTheRecordOnly) {
    uint8_t record[64] = {};
    // Only the record pointer is kept; there is no data buffer.
    PellanoxIr2DpParams p(record);
    EXPECT_EQ(kKindPellanoxIr2, p.getKind());
    EXPECT_EQ(record, p.getRecord());
    EXPECT_EQ(nullptr, p.getDataBuffer());
}

} // namespace
