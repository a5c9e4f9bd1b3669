// The driver ioctl transport against the emulated driver and firmware of a norvemu host.
#include "controller/ControllerId.h"
#include "controller/DpParams.h"
#include "controller/LeBytes.h"
#include "os/OsSeam.h"
#include "controller/TgoDataProvider.h"
#include "core/TesError.h"
#include "emulator/EmulatedHost.h"
#include "support/CliRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/sysmacros.h>

namespace {

using clitest::EmuHost;
using clitest::words;

// The driver node of ENTRY ("norvraid_sas_ioctl" or "norvraid_swr_ioctl"), made and opened the
// way discovery does.
int openNode(OsSeam& seam, const char* entry, const char* node) {
    // The listing comes through the seam, so whichever host the seam stands for answers, not
    // necessarily the real kernel.
    FILE* devices = seam.openStream("/proc/devices", "r");
    if (!devices)
        return -1;
    char line[80];
    int major = 0;
    // atoi reads the leading major number of a matching line, so "245 norvraid_sas_ioctl" gives
    // 245. When several lines match, the last one wins.
    while (fgets(line, sizeof line, devices))
        if (strstr(line, entry))
            major = atoi(line);
    fclose(devices);
    // No line named the entry, so no node is made. The result is -1, the same as a failed open,
    // which is why callers check fd >= 0.
    if (major == 0)
        return -1;
    // The node is made with minor 0 and owner read only. Its result is not checked; the open below
    // decides whether the call succeeds.
    seam.makeCharNode(node, S_IFCHR | S_IRUSR, makedev(static_cast<unsigned>(major), 0));
    return seam.openFd(node, O_RDONLY);
}

// Pairs an emulator host, whose state lives in a file and is driven with command-line words, with
// an OsSeam opened on that state.
struct EmulatedController {
    // The host is created before anything is opened. Tests that set a fault afterwards call open()
    // again so the new seam is built from the updated state file.
    explicit EmulatedController(const std::string& createArgs) : host("transport") {
        host.emu(words("create " + createArgs));
    }
    void open() {
        std::string error;
        // reset drops any earlier seam. If the open fails, error holds the reason that the
        // assertion below prints.
        seam.reset(openEmulatedHost(host.stateFile().c_str(), error));
        ASSERT_NE(nullptr, seam) << error;
        // Clears any status left over from opening, so the test's first takeLastStatus sees only
        // its own request.
        TesError::takeLastStatus();
    }
    // Runs "get PATH" and parses its printed output with stoul. Output that is not a number throws
    // instead of giving a value.
    uint32_t stateValue(const std::string& path) {
        return static_cast<uint32_t>(std::stoul(host.emu({"get", path}).out));
    }
    EmuHost host;
    std::unique_ptr<OsSeam> seam;
};

TEST(DriverTransportEmulated, ControllerInformationArrivesAtItsOffsets) {
    EmulatedController c("--controllers 1 --hosts 4");
    c.open();
    int fd = openNode(*c.seam, "norvraid_sas_ioctl", "/dev/norvraid_sas_ioctl_node");
    ASSERT_GE(fd, 0);
    // The third argument is the host number that goes into the packet. It is 4 here to match
    // --hosts 4.
    LinuxCtrlId id(kDriverSas, fd, 4);
    uint8_t info[2048] = {};
    DcmdTgoDpParams params(0x01010000, 0, 0, 0, info, sizeof info);
    params.setControllerId(&id);
    EXPECT_EQ(0, sendTgoFrame(*c.seam, &params));
    // The last status carries 0x0201 in its high half and the firmware status byte in its low
    // byte, so success reads 0x02010000.
    EXPECT_EQ(0x02010000u, TesError::takeLastStatus());
    EXPECT_EQ(c.stateValue("controllers.0.identity.vendorId"), u16At(info, 0));
    EXPECT_EQ(c.stateValue("controllers.0.identity.deviceId"), u16At(info, 2));
}

TEST(DriverTransportEmulated, FirmwareStatusAndDriverFailure) {
    EmulatedController c("--controllers 1");
    // The fault goes into the state file before open(), so the seam sees it from the first
    // request.
    c.host.emu(words("fault status --opcode 0x01010000 --status 0x2D"));
    c.open();
    int fd = openNode(*c.seam, "norvraid_sas_ioctl", "/dev/norvraid_sas_ioctl_node");
    ASSERT_GE(fd, 0);
    LinuxCtrlId id(kDriverSas, fd, 0);
    uint8_t info[2048];
    // The 0x77 pattern marks bytes the transport never wrote back.
    memset(info, 0x77, sizeof info);
    DcmdTgoDpParams params(0x01010000, 0, 0, 0, info, sizeof info);
    params.setControllerId(&id);
    // sendTgoFrame returns the firmware's status byte itself, and the last status gets 0x0201002D.
    EXPECT_EQ(0x2D, sendTgoFrame(*c.seam, &params));
    EXPECT_EQ(0x0201002Du, TesError::takeLastStatus());
    EXPECT_EQ(0x77, info[0]);
    EXPECT_EQ(0x77, info[2047]);

    // A driver failure replaces the firmware status. The host is reopened and a fresh node and id
    // are used.
    c.host.emu(words("fault driver-failure"));
    c.open();
    fd = openNode(*c.seam, "norvraid_sas_ioctl", "/dev/norvraid_sas_ioctl_node");
    LinuxCtrlId again(kDriverSas, fd, 0);
    params.setControllerId(&again);
    // A failing ioctl gives -1 and a last status of all ones. The caller's buffer keeps its 0x77
    // pattern.
    EXPECT_EQ(-1, sendTgoFrame(*c.seam, &params));
    EXPECT_EQ(0xFFFFFFFFu, TesError::takeLastStatus());
    EXPECT_EQ(0x77, info[0]);
}

// A read that ends with the partial (0x55) or read-done (0x59) status still hands back what the
// transfer area holds; any other failing status leaves the caller's buffer as it was.
// A read that its caller retries hides a fault that strikes once; --every strikes each request
// past the first K for as long as the fault stands.
TEST(DriverTransportEmulated, AFaultOnEveryRequestStrikesEachOneAfterTheFirstK) {
    EmulatedController c("--controllers 1");
    // The emulator refuses --every together with --count and exits nonzero. The fault is then set
    // with --after 1, which leaves the first request alone.
    EXPECT_NE(0, c.host.emu(words("fault status --opcode 0x01010000 --status 3 --every --count 2")).exitCode);
    c.host.emu(words("fault status --opcode 0x01010000 --status 3 --every --after 1"));
    c.open();
    int fd = openNode(*c.seam, "norvraid_sas_ioctl", "/dev/norvraid_sas_ioctl_node");
    ASSERT_GE(fd, 0);
    LinuxCtrlId id(kDriverSas, fd, 0);
    uint8_t info[2048];
    DcmdTgoDpParams params(0x01010000, 0, 0, 0, info, sizeof info);
    params.setControllerId(&id);
    // Only the first request passes. Each of the next five gets status 3, so a caller's retry
    // cannot hide this fault.
    EXPECT_EQ(0, sendTgoFrame(*c.seam, &params));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(3, sendTgoFrame(*c.seam, &params)) << "request " << i + 2;
}

TEST(DriverTransportEmulated, CopyBackOfAReadFollowsTheFirmwareStatus) {
    const struct {
        const char* status;
        uint8_t value;
        bool copied;
    } cases[] = {{"0x55", 0x55, true}, {"0x59", 0x59, true}, {"0x2D", 0x2D, false}, {"0x01", 0x01, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.status);
        // Each case gets a fresh controller, so faults from earlier cases do not pile up.
        EmulatedController c("--controllers 1");
        c.host.emu(words(std::string("fault status --opcode 0x01010000 --status ") + k.status));
        c.open();
        int fd = openNode(*c.seam, "norvraid_sas_ioctl", "/dev/norvraid_sas_ioctl_node");
        ASSERT_GE(fd, 0);
        LinuxCtrlId id(kDriverSas, fd, 0);
        uint8_t info[2048];
        memset(info, 0x77, sizeof info);
        DcmdTgoDpParams params(0x01010000, 0, 0, 0, info, sizeof info);
        params.setControllerId(&id);
        EXPECT_EQ(k.value, sendTgoFrame(*c.seam, &params));
        // The status is ORed into the low byte, for example 0x55 gives 0x02010055.
        EXPECT_EQ(0x02010000u | k.value, TesError::takeLastStatus());
        // The firmware wrote nothing: a copy-back brings the zeroed transfer area.
        const uint8_t expected = k.copied ? 0x00 : 0x77;
        EXPECT_EQ(expected, info[0]);
        EXPECT_EQ(expected, info[2047]);
    }
}

TEST(DriverTransportEmulated, SoftwareRaidControllerAnswersOnItsOwnNode) {
    EmulatedController c("--controllers 1 --driver swr --hosts 2");
    c.open();
    int fd = openNode(*c.seam, "norvraid_swr_ioctl", "/dev/norvraid_swr_ioctl_node");
    ASSERT_GE(fd, 0);
    uint8_t info[2048] = {};
    DcmdTgoDpParams params(0x01010000, 0, 0, 0, info, sizeof info);
    // The software-RAID kind on its own node, with host 2 to match --hosts 2.
    LinuxCtrlId swr(kDriverSwr, fd, 2);
    params.setControllerId(&swr);
    EXPECT_EQ(0, sendTgoFrame(*c.seam, &params));
    EXPECT_EQ(c.stateValue("controllers.0.identity.vendorId"), u16At(info, 0));
    // The SAS request code on the software-RAID node is not the driver's.
    LinuxCtrlId wrongKind(kDriverSas, fd, 2);
    params.setControllerId(&wrongKind);
    // Only a nonzero result is required here; either -1 or a firmware status passes.
    EXPECT_NE(0, sendTgoFrame(*c.seam, &params));
}

} // namespace
