// The emulated driver and firmware, fed with packets built byte by byte from the driver's
// packet layout, and answers checked at the firmware records' own offsets.
#include "emulator/EmulatedDriver.h"
#include "emulator/HostState.h"
#include "os/LowMemory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Little-endian read of two bytes. The result is widened to uint32_t so it compares directly with
// the 32-bit fields below.
uint32_t get16(const uint8_t* p) { return p[0] | p[1] << 8; }
// The top byte is cast before the shift because a promoted int shifted left by 24 could overflow
// into the sign bit. The lower bytes cannot.
uint32_t get32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
// Little-endian writes. Bits above the field's width are dropped by the conversion to uint8_t.
void set16(uint8_t* p, uint32_t v) {
    p[0] = v;
    p[1] = v >> 8;
}
void set32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = v >> (8 * i);
}
// Reads up to the first NUL, so the field being checked must be terminated within the buffer.
std::string text(const uint8_t* p) { return reinterpret_cast<const char*>(p); }

// The 32-bit address a packet carries for DATA, which lies in LowMemory as the product's staging does.
uint32_t address32(const uint8_t* data) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data)); }

// A DCMD packet as the product's transport stages it: frame at 20, one scatter-gather entry at
// 148 naming DATA (count and offset 0 when the length is 0).
struct Packet {
    // Zero-initialised, so every field the constructors leave alone reads as 0.
    uint8_t b[276] = {};
    // The pointer is truncated to 32 bits. This is exact only for memory from LowMemory, such as
    // lowBytes gives.
    Packet(uint32_t host, uint32_t opcode, uint8_t* data, uint32_t length, uint32_t flags = 0x0010,
           const std::vector<uint8_t>& mailbox = {})
        : Packet(host, opcode, address32(data), length, flags, mailbox) {}
    // Takes a raw address so that tests can name memory the driver must fail to reach, such as 0
    // or the top of the 32-bit space.
    Packet(uint32_t host, uint32_t opcode, uint32_t address, uint32_t length, uint32_t flags = 0x0010,
           const std::vector<uint8_t>& mailbox = {}) {
        set16(b + 0, host);
        // With a length of 0, both offset and count stay 0, so the packet names no data at all.
        set32(b + 4, length ? 40 : 0);
        set32(b + 8, length ? 1 : 0);
        uint8_t* f = b + 20;
        f[0] = 5;
        // The frame status starts as 0xFF. A call that is refused before the firmware answers
        // leaves it there, which the failure tests check.
        f[2] = 0xFF;
        f[7] = 1;
        // The properties write passes 0x0008 here instead of the default.
        set16(f + 16, flags);
        set32(f + 20, length);
        set32(f + 24, opcode);
        // At most 12 mailbox bytes fit at frame offsets 28 to 39. Any further bytes are ignored.
        for (size_t i = 0; i < mailbox.size() && i < 12; ++i)
            f[28 + i] = mailbox[i];
        // The frame carries its own address/length pair, and the packet's scatter-gather entry
        // below repeats it.
        set32(f + 40, address);
        set32(f + 44, length);
        set32(b + 148, address);
        set32(b + 152, length);
    }
    // The status sits at frame offset 2, that is, packet byte 22.
    uint8_t status() const { return b[22]; }
};

class EmulatedDriverTest : public ::testing::Test {
protected:
    // Each test starts from a fresh default host, so state changes made by one test never reach
    // another.
    emu::Host host = emu::defaultHost();
    emu::DriverCall call;
    int ioctl(Packet& p, unsigned long request = 0xC1144D01UL) {
        // Reset before every call, so its fields describe only the latest ioctl.
        call = emu::DriverCall();
        // The default request is the SAS driver's, sent to the SAS driver's major.
        return emu::driverIoctl(host, host.driver.sasMajor, request, p.b, call);
    }
    // SIZE bytes of FILL, kept for the test, whose address a packet can carry.
    uint8_t* lowBytes(size_t size, uint8_t fill = 0) {
        // Each area is owned by the fixture until teardown, so an address a packet carries stays
        // valid for the whole test.
        areas.emplace_back(new LowMemory(size));
        uint8_t* bytes = areas.back()->data();
        // EXPECT rather than ASSERT, since gtest's fatal assertions need a function returning
        // void.
        EXPECT_NE(nullptr, bytes);
        if (bytes)
            memset(bytes, fill, size);
        return bytes;
    }
    std::vector<std::unique_ptr<LowMemory>> areas;
};

TEST_F(EmulatedDriverTest, ControllerInformationFillsTheRecordAtItsOffsets) {
    emu::Controller& c = host.controllers[0];
    c.identity.productName = "Test Product 8i";
    c.identity.images = {{"BTBL", "2.02.00"}, {"APP", "9.1.0-77"}, {"BIOS", "6.0.1"}};
    c.identity.packageVersion = "20.1.0-0042";
    c.capabilities.forwardLevel = 3;
    c.capabilities.driveMix = 0x5B;
    c.capabilities.controllerOps = 0x11223344;
    c.limits.maxLds = 48;
    c.limits.driveCounts = {0x201, 0x202, 0x203, 0, 0x204, 0x104, 0x106, 0x106, 0x203, 0x104};
    c.properties.rebuildRate = 42;
    // The 16 bytes past the 2048 given to the firmware are guards filled with 0xEE. The loop at
    // the end fails if any of them changed.
    uint8_t* data = lowBytes(2048 + 16, 0xEE);
    Packet p(0, 0x01010000, data, 2048);

    ASSERT_EQ(0, ioctl(p));
    EXPECT_EQ(0, p.status());
    const uint8_t* r = data;
    EXPECT_EQ(c.identity.vendorId, get16(r + 0x000));
    EXPECT_EQ(c.identity.deviceId, get16(r + 0x002));
    EXPECT_EQ(c.identity.subVendorId, get16(r + 0x004));
    EXPECT_EQ(c.identity.subDeviceId, get16(r + 0x006));
    EXPECT_EQ(3u, get32(r + 0x0B4));
    // "APP" is images[1]. It is read 72 bytes into the image table, with its version 8 bytes after
    // its name.
    EXPECT_EQ("APP", text(r + 0x0B8 + 72));
    EXPECT_EQ("9.1.0-77", text(r + 0x0B8 + 72 + 8));
    EXPECT_EQ(48u, r[0x53F]);
    EXPECT_EQ("Test Product 8i", text(r + 0x540));
    EXPECT_EQ(0x01u, r[0x5B0] & 0x01) << "battery present";
    // The physical-device count includes the enclosures. With e enclosures the field holds 10 + e,
    // and subtracting e leaves 10.
    EXPECT_EQ(10u, get16(r + 0x5C0 + 2 * 3) - c.enclosures.size()) << "physical devices";
    EXPECT_EQ(10u, get16(r + 0x5C0 + 2 * 4)) << "disks";
    EXPECT_EQ(0x11223344u, get32(r + 0x5E0));
    EXPECT_EQ(0x5Bu, r[0x5F0]);
    EXPECT_EQ(3u, get16(r + 0x5FC));
    EXPECT_EQ(0u, get16(r + 0x5FE));
    // The properties record is copied at 0x600. Its rebuild rate at +8 is the same byte the
    // properties-write test edits.
    EXPECT_EQ(42u, r[0x600 + 0x08]) << "properties copy";
    EXPECT_EQ("20.1.0-0042", text(r + 0x640));
    // Index 4 of driveCounts lands at 0x760 + 2 × 4.
    EXPECT_EQ(0x204u, get16(r + 0x760 + 2 * 4));
    for (size_t i = 2048; i < 2048 + 16; ++i)
        ASSERT_EQ(0xEE, data[i]) << "written past the data area at " << i;
    EXPECT_TRUE(call.reachedFirmware);
    EXPECT_EQ(0x01010000u, call.opcode);
    EXPECT_EQ(2048u, call.length);
    // A controller-information read changes nothing that needs saving.
    EXPECT_FALSE(call.stateChanged);
}

TEST_F(EmulatedDriverTest, BatteryBitFollowsTheBattery) {
    host.controllers[0].battery.present = false;
    uint8_t* data = lowBytes(2048);
    Packet p(0, 0x01010000, data, 2048);
    ASSERT_EQ(0, ioctl(p));
    EXPECT_EQ(0u, data[0x5B0] & 0x01);
}

TEST_F(EmulatedDriverTest, OemSwitchesAndTheLengthsTheTablesGive) {
    host.controllers[0].identity.oemId = 8;
    host.controllers[0].identity.oemSasDisable = 1;
    uint8_t* data = lowBytes(0xFFFF, 0xEE);
    // The private table's 24 bytes, then a length of 0xFFFF: only the record's own bytes change.
    for (uint32_t length : {24u, 0xFFFFu}) {
        // The area is refilled each round, so the 0xFFFF round is not judged on bytes the 24-byte
        // round wrote.
        memset(data, 0xEE, 0xFFFF);
        Packet p(0, 0x010E8481, data, length);
        ASSERT_EQ(0, ioctl(p));
        EXPECT_EQ(0, p.status());
        // The OEM id lands at byte 0 and the SAS-disable switch at byte 2.
        EXPECT_EQ(8, data[0]);
        EXPECT_EQ(0, data[1]);
        EXPECT_EQ(1, data[2]);
        // Byte 24 is still 0xEE even when 0xFFFF bytes were offered, so the record writes only its
        // own 24 bytes.
        EXPECT_EQ(0xEE, data[24]) << length;
    }
}

TEST_F(EmulatedDriverTest, ZeroLengthCommandTouchesNoData) {
    uint8_t* data = lowBytes(8, 0xEE);
    Packet p(0, 0x010E8481, data, 0);
    ASSERT_EQ(0, ioctl(p));
    EXPECT_EQ(0, p.status());
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(0xEE, data[i]) << i;
    EXPECT_EQ(0u, call.length);
}

TEST_F(EmulatedDriverTest, UnservedOpcodeAnswersInvalidCommand) {
    uint8_t* data = lowBytes(16);
    Packet p(0, 0x7F000000, data, 16);
    // The ioctl itself succeeds: a firmware refusal shows only in the frame status, here 0x01.
    ASSERT_EQ(0, ioctl(p));
    EXPECT_EQ(0x01, p.status());
}

TEST_F(EmulatedDriverTest, StatusFaultAnswersForItsCountThenRunsOut) {
    // The entry holds the opcode, the status to answer, the host (-1 matches host 0 here) and the
    // number of answers, 2. The third read finds the list empty and runs normally.
    host.faults.statuses.push_back({0x01010000, 0x2D, -1, 2});
    uint8_t* data = lowBytes(2048);
    for (uint8_t expected : {0x2D, 0x2D, 0x00}) {
        memset(data, 0, 2048);
        Packet p(0, 0x01010000, data, 2048);
        ASSERT_EQ(0, ioctl(p));
        EXPECT_EQ(expected, p.status());
        // A faulted answer leaves the zeroed data as it was, so the vendor id reads 0.
        EXPECT_EQ(expected == 0 ? host.controllers[0].identity.vendorId : 0u, get16(data));
    }
    EXPECT_TRUE(host.faults.statuses.empty());
}

TEST_F(EmulatedDriverTest, StatusFaultOfAnotherHostDoesNotApply) {
    // The host field 7 does not match host 0, so the command runs normally.
    host.faults.statuses.push_back({0x01010000, 0x2D, 7, -1});
    uint8_t* data = lowBytes(2048);
    Packet p(0, 0x01010000, data, 2048);
    ASSERT_EQ(0, ioctl(p));
    EXPECT_EQ(0, p.status());
}

TEST_F(EmulatedDriverTest, DriverFailureFailsTheCallAndLeavesThePacket) {
    host.faults.driverFailures = 1;
    uint8_t* data = lowBytes(2048);
    Packet p(0, 0x01010000, data, 2048);
    errno = 0;
    // The call fails with EIO before the firmware is reached, so the status keeps its preset 0xFF.
    EXPECT_EQ(-1, ioctl(p));
    EXPECT_EQ(EIO, errno);
    EXPECT_EQ(0xFF, p.status());
    EXPECT_FALSE(call.reachedFirmware);
    // Using up the failure count is a change to the host, so it must be saved even though the call
    // failed.
    EXPECT_TRUE(call.stateChanged) << "the used-up fault must be saved";
    // The count was 1, so the same packet now succeeds.
    EXPECT_EQ(0, ioctl(p)) << "one failure only";
}

TEST_F(EmulatedDriverTest, RefusedCalls) {
    uint8_t* data = lowBytes(2048);
    struct Case {
        const char* name;
        uint32_t host;
        unsigned long request;
        uint32_t major;
        int err;
    } cases[] = {
        {"unknown host", 9, 0xC1144D01UL, host.driver.sasMajor, ENODEV},
        {"request of the other driver", 0, 0xC1145201UL, host.driver.sasMajor, EINVAL},
        {"other request", 0, 0x5401UL, host.driver.sasMajor, EINVAL},
        {"node of no driver", 0, 0xC1144D01UL, host.driver.sasMajor + 7, EINVAL},
    };
    for (const Case& k : cases) {
        Packet p(k.host, 0x01010000, data, 2048);
        errno = 0;
        // Each case calls driverIoctl directly, so it can pass a major and a request other than
        // the fixture's defaults.
        EXPECT_EQ(-1, emu::driverIoctl(host, k.major, k.request, p.b, call)) << k.name;
        EXPECT_EQ(k.err, errno) << k.name;
        // Every refusal happens before the firmware, leaving the preset status in place.
        EXPECT_EQ(0xFF, p.status()) << k.name;
    }
}

// Data or sense memory the driver cannot reach fails the call, as the real driver's copy from or
// to the caller's memory does, before anything reaches the firmware.
TEST_F(EmulatedDriverTest, UnreachableCallerMemoryFailsTheCall) {
    enum Area { kData, kSense };
    struct Case {
        const char* name;
        Area area;
        uint32_t address;
        uint32_t length;
    } cases[] = {
        {"data at address 0", kData, 0, 2048},
        {"data past the 32-bit address space", kData, 0xFFFFFC00u, 2048},
        {"sense at address 0", kSense, 0, 32},
        {"sense past the 32-bit address space", kSense, 0xFFFFFFF0u, 32},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // In the sense cases the data length is 0, so only the bad sense address can fail the
        // call.
        Packet p(0, 0x01010000, k.area == kData ? k.address : 0u, k.area == kData ? k.length : 0u);
        if (k.area == kSense) {
            uint8_t* f = p.b + 20;
            f[0] = 4; // drive pass-through: the sense address sits at frame offset 24
            // Packet bytes 12 and 16 give the sense address's frame offset (24) and the sense
            // length.
            set32(p.b + 12, 24);
            set32(p.b + 16, k.length);
            set32(f + 24, k.address);
        }
        errno = 0;
        EXPECT_EQ(-1, ioctl(p));
        EXPECT_EQ(EFAULT, errno);
        EXPECT_EQ(0xFF, p.status());
        EXPECT_FALSE(call.reachedFirmware);
        // A call refused this early leaves nothing to save.
        EXPECT_FALSE(call.stateChanged);
    }
}

TEST_F(EmulatedDriverTest, SecondDriverServesItsOwnHostsOnly) {
    // The copy keeps controller 0's other settings. Only its driver, host number and device id
    // differ.
    host.controllers.push_back(host.controllers[0]);
    host.controllers[1].driver = "swr";
    host.controllers[1].hostNumber = 4;
    host.controllers[1].identity.deviceId = 0x0073;
    uint8_t* data = lowBytes(2048);
    Packet p(4, 0x01010000, data, 2048);
    ASSERT_EQ(0, emu::driverIoctl(host, host.driver.swrMajor, 0xC1145201UL, p.b, call));
    // The device id sits at byte 2 of the record, read here through the second driver's major and
    // request.
    EXPECT_EQ(0x0073u, get16(data + 2));
    Packet q(4, 0x01010000, data, 2048);
    errno = 0;
    // The same host number through the SAS driver is unknown: each driver serves only its own
    // hosts.
    EXPECT_EQ(-1, ioctl(q));
    EXPECT_EQ(ENODEV, errno);
}

TEST_F(EmulatedDriverTest, PropertiesWriteNeedsTheCurrentSequenceNumber) {
    uint8_t* props = lowBytes(64);
    // The write sends back exactly the bytes the read returned, with only the rebuild rate
    // changed.
    Packet read(0, 0x01020100, props, 64);
    ASSERT_EQ(0, ioctl(read));
    props[0x08] = 77; // rebuild rate
    Packet write(0, 0x01020200, props, 64, 0x0008);
    ASSERT_EQ(0, ioctl(write));
    EXPECT_EQ(0, write.status());
    EXPECT_TRUE(call.stateChanged);
    EXPECT_EQ(77u, host.controllers[0].properties.rebuildRate);
    Packet stale(0, 0x01020200, props, 64, 0x0008);
    ASSERT_EQ(0, ioctl(stale));
    // The first write changed the controller's sequence number, so the same 64 bytes sent again
    // are stale and answered 0x03.
    EXPECT_EQ(0x03, stale.status());
}

TEST_F(EmulatedDriverTest, JournalLineNamesOpcodeMailboxAndLength) {
    uint8_t* data = lowBytes(2048);
    Packet p(0, 0x01010000, data, 2048, 0x0010, {5, 0, 0, 0, 0xAB});
    ASSERT_EQ(0, ioctl(p));
    // The 12 mailbox bytes are printed as lowercase hex in order, the length in decimal, and the
    // status as two hex digits.
    EXPECT_EQ("host 0 opcode 0x01010000 mailbox 05000000ab00000000000000 length 2048 status 0x00\n",
              emu::journalLine(call));
}

} // namespace
