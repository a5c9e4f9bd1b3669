// The driver ioctl transport: staging, the packet, the last status and the copy-back rules,
// against a driver that answers like the firmware's status byte says.
#include "controller/ControllerId.h"
#include "controller/DpParams.h"
#include "controller/LeBytes.h"
#include "os/LinuxOsSeam.h"
#include "controller/TgoDataProvider.h"
#include "core/TesError.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The driver side of the ioctl: records the packet it got, fills the data area the packet points
// at with a pattern (when the transfer goes to the host), and answers with a status byte.
class FakeDriverSeam : public LinuxOsSeam {
public:
    int ioctlFd(int fd, unsigned long request, void* packet) override {
        ++calls;
        lastFd = fd;
        lastRequest = request;
        uint8_t* p = static_cast<uint8_t*>(packet);
        memcpy(sentPacket, p, sizeof sentPacket);
        uint32_t address = u32At(p, kPacketSgl);
        uint32_t length = u32At(p, kPacketSgl + 4);
        uint8_t* data = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(address));
        seenData.assign(data, data + length);
        if (data && fill)
            memset(data, fillByte, length);
        putU8(p, kPacketFrame + 2, status);
        return rc;
    }
    int calls = 0;
    int lastFd = -1;
    unsigned long lastRequest = 0;
    uint8_t sentPacket[kPacketSize];
    std::vector<uint8_t> seenData;
    bool fill = true;
    uint8_t fillByte = 0xAB;
    uint8_t status = 0;
    int rc = 0;
};

class DriverTransport : public testing::Test {
protected:
    void SetUp() override { TesError::takeLastStatus(); }
    FakeDriverSeam driver;
    LinuxCtrlId sasId{kDriverSas, 7, 3};
};

size_t countByte(const uint8_t* b, size_t n, uint8_t v) {
    size_t k = 0;
    for (size_t i = 0; i < n; ++i)
        k += b[i] == v;
    return k;
}

TEST_F(DriverTransport, ReadCompletesAndFillsExactlyTheLength) {
    std::vector<uint8_t> buf(2100, 0);
    DcmdTgoDpParams p(0x01010000, 0, 0, 0, buf.data(), 2048);
    p.setControllerId(&sasId);
    EXPECT_EQ(0, sendTgoFrame(driver, &p));
    EXPECT_EQ(2048u, countByte(buf.data(), buf.size(), 0xAB));
    EXPECT_EQ(0, buf[2048]);
    EXPECT_EQ(0x02010000u, TesError::takeLastStatus());
    EXPECT_EQ(7, driver.lastFd);
    EXPECT_EQ(kIoctlSasNode, driver.lastRequest);
    // Packet: host, scatter-gather list at 40 with one entry, no sense.
    EXPECT_EQ(3, u16At(driver.sentPacket, kPacketHost));
    EXPECT_EQ(40u, u32At(driver.sentPacket, kPacketSglOffset));
    EXPECT_EQ(1u, u32At(driver.sentPacket, kPacketSgeCount));
    EXPECT_EQ(0u, u32At(driver.sentPacket, kPacketSenseLength));
    EXPECT_EQ(2048u, u32At(driver.sentPacket, kPacketSgl + 4));
    // The frame that went down: flag bit 0 cleared, data address rewritten to the staging area.
    const uint8_t* frame = driver.sentPacket + kPacketFrame;
    EXPECT_EQ(0x0010, u16At(frame, 16));
    EXPECT_EQ(u32At(driver.sentPacket, kPacketSgl), u32At(frame, 40));
    EXPECT_NE(addressOf(buf.data()), u32At(frame, 40));
    // The object's own frame is untouched.
    EXPECT_EQ(0xFF, p.getFrame()->getBuffer()[2]);
    EXPECT_EQ(addressOf(buf.data()), u32At(p.getFrame()->getBuffer(), 40));
}

TEST_F(DriverTransport, ZeroLengthCommandHasNoScatterGatherList) {
    DcmdTgoDpParams p(0x01030200, 0, 0, 0, nullptr, 0);
    p.setControllerId(&sasId);
    EXPECT_EQ(0, sendTgoFrame(driver, &p));
    EXPECT_EQ(0u, u32At(driver.sentPacket, kPacketSglOffset));
    EXPECT_EQ(0u, u32At(driver.sentPacket, kPacketSgeCount));
    EXPECT_NE(0u, u32At(driver.sentPacket, kPacketSgl));
    EXPECT_EQ(0u, u32At(driver.sentPacket, kPacketSgl + 4));
}

struct CopyCase {
    uint32_t opcode; // its direction decides
    uint8_t status;
    bool copied;
};

TEST_F(DriverTransport, CopyBackByStatusAndDirection) {
    const CopyCase cases[] = {
        // clang-format off
        {0x01020200, 0x00, false},  // write, success: the caller's data stays
        {0x01020200, 0x55, true},
        {0x01020200, 0x59, false},
        {0x01020100, 0x00, true},   // read
        {0x01020100, 0x55, true},
        {0x01020100, 0x59, true},
        {0x01020100, 0x2D, false},
        {0x030F0300, 0x00, true},   // both ways
        // clang-format on
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.opcode << " status " << int(c.status));
        uint8_t buf[64];
        memset(buf, 0x11, sizeof buf);
        DcmdTgoDpParams p(c.opcode, 0, 0, 0, buf, sizeof buf);
        p.setControllerId(&sasId);
        driver.status = c.status;
        EXPECT_EQ(c.status, sendTgoFrame(driver, &p));
        EXPECT_EQ(c.copied ? 64u : 0u, countByte(buf, sizeof buf, 0xAB));
        EXPECT_EQ(0x02010000u | c.status, TesError::takeLastStatus());
    }
}

TEST_F(DriverTransport, WriteStagesTheCallersData) {
    uint8_t buf[64];
    for (int i = 0; i < 64; ++i)
        buf[i] = static_cast<uint8_t>(i);
    DcmdTgoDpParams p(0x01020200, 0, 0, 0, buf, sizeof buf);
    p.setControllerId(&sasId);
    driver.fill = false;
    EXPECT_EQ(0, sendTgoFrame(driver, &p));
    ASSERT_EQ(64u, driver.seenData.size());
    EXPECT_EQ(0, memcmp(buf, driver.seenData.data(), 64));
}

TEST_F(DriverTransport, CopiesStayWithinTheCallersLength) {
    // The table gives 2048 bytes; the caller's buffer holds 100.
    uint8_t buf[128];
    memset(buf, 0, sizeof buf);
    DcmdTgoDpParams p(0x01010000, 0, 0, 0, buf, 100);
    p.setControllerId(&sasId);
    EXPECT_EQ(0, sendTgoFrame(driver, &p));
    EXPECT_EQ(100u, countByte(buf, sizeof buf, 0xAB));
    EXPECT_EQ(2048u, u32At(driver.sentPacket, kPacketSgl + 4));

    // An opcode outside the tables (0xFFFF) with an 8-byte buffer.
    uint8_t small[16];
    memset(small, 0, sizeof small);
    DriverTgoDPParams d(0xF0040500, 0, 0, 0, small, 8);
    d.setControllerId(&sasId);
    EXPECT_EQ(0, sendTgoFrame(driver, &d));
    EXPECT_EQ(0u, countByte(small, sizeof small, 0xAB)); // no data from the controller
    memset(small, 0x22, sizeof small);
    DcmdTgoDpParams unknown(0x7F000000, 0, 0, 0, small, 8);
    unknown.setControllerId(&sasId);
    EXPECT_EQ(0, sendTgoFrame(driver, &unknown));
    EXPECT_EQ(8u, countByte(small, sizeof small, 0xAB));
    EXPECT_EQ(8u, countByte(small, sizeof small, 0x22));
}

TEST_F(DriverTransport, DriverFailures) {
    uint8_t buf[64];
    memset(buf, 0x11, sizeof buf);
    DcmdTgoDpParams p(0x01020100, 0, 0, 0, buf, sizeof buf);
    p.setControllerId(&sasId);

    driver.rc = -1;
    EXPECT_EQ(-1, sendTgoFrame(driver, &p));
    EXPECT_EQ(0xFFFFFFFFu, TesError::takeLastStatus());
    EXPECT_EQ(0u, countByte(buf, sizeof buf, 0xAB));

    // Another failure code: the status byte stays 0xFF and nothing comes back.
    driver.rc = 5;
    EXPECT_EQ(0xFF, sendTgoFrame(driver, &p));
    EXPECT_EQ(0x02020005u, TesError::takeLastStatus());
    EXPECT_EQ(0u, countByte(buf, sizeof buf, 0xAB));

    // A controller without an open node and an unknown frame command never reach the driver.
    driver.calls = 0;
    TesError::setLastStatus(0x1234);
    LinuxCtrlId closed(kDriverSas, 0, 3);
    p.setControllerId(&closed);
    EXPECT_EQ(-1, sendTgoFrame(driver, &p));
    StpTgoDpParams stp(buf, 8);
    stp.setControllerId(&sasId);
    EXPECT_EQ(-1, sendTgoFrame(driver, &stp));
    EXPECT_EQ(0, driver.calls);
    EXPECT_EQ(0x1234u, TesError::takeLastStatus());
}

TEST_F(DriverTransport, PassThroughStagingAndSense) {
    const uint8_t inquiry[6] = {0x12, 1, 0x83, 0, 96, 0};
    for (uint8_t command : {uint8_t(3), uint8_t(4)}) {
        SCOPED_TRACE(int(command));
        uint8_t data[96] = {};
        uint8_t sense[32];
        memset(sense, 0x5A, sizeof sense);
        DcdbTgoDpParams p(command, 2, 0, 6, inquiry, sizeof data, data, 2, 32, sense);
        p.setControllerId(&sasId);
        EXPECT_EQ(0, sendTgoFrame(driver, &p));
        EXPECT_EQ(96u, countByte(data, sizeof data, 0xAB));
        EXPECT_EQ(32u, countByte(sense, sizeof sense, 0x5A));
        EXPECT_EQ(48u, u32At(driver.sentPacket, kPacketSglOffset));
        EXPECT_EQ(1u, u32At(driver.sentPacket, kPacketSgeCount));
        EXPECT_EQ(24u, u32At(driver.sentPacket, kPacketSenseOffset));
        EXPECT_EQ(32u, u32At(driver.sentPacket, kPacketSenseLength));
        const uint8_t* frame = driver.sentPacket + kPacketFrame;
        EXPECT_EQ(command, frame[0]);
        EXPECT_EQ(u32At(driver.sentPacket, kPacketSgl), u32At(frame, 48));
        EXPECT_NE(addressOf(sense), u32At(frame, 24));
        EXPECT_EQ(0, memcmp(frame + 32, inquiry, 6));
    }
}

TEST_F(DriverTransport, SoftwareRaidNodeAndExecuteResults) {
    LinuxCtrlId swrId(kDriverSwr, 9, 4);
    uint8_t buf[64];
    DcmdTgoDpParams p(0x01020100, 0, 0, 0, buf, sizeof buf);
    p.setControllerId(&swrId);
    EXPECT_EQ(0, sendTgoFrame(driver, &p));
    EXPECT_EQ(kIoctlSwrNode, driver.lastRequest);
    EXPECT_EQ(9, driver.lastFd);

    LinuxTgoDataProvider* provider = LinuxTgoDataProvider::getInstance();
    for (int kind = 0; kind < 4; ++kind)
        EXPECT_TRUE(provider->supports(kind));
    EXPECT_FALSE(provider->supports(4));
    uint8_t record[40] = {};
    PellanoxIr2DpParams library(record);
    EXPECT_EQ(-1, provider->execute(&library));
    // A request that could not be sent stays -1 through execute: cut to 16 bits it would read as
    // a status no firmware gave.
    LinuxCtrlId closed(kDriverSas, 0, 3);
    p.setControllerId(&closed);
    EXPECT_EQ(-1, provider->execute(&p));
}

} // namespace
