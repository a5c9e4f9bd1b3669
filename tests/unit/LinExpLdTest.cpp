// Logical-drive exposure: disk names, and the driver's own device-change support, read (through
// the sysfs root) on an emulated host installed as this process's seam.
#include "controller/LinExpLd.h"
#include "controller/LinuxDiscovery.h"
#include "support/HostTemplate.h"
#include "support/InstalledHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

namespace {

using clitest::EmuHost;
using clitest::words;

TEST(LinExpLd, DiskNames) {
    struct {
        int index;
        const char* name;
    } cases[] = {{0, "/dev/sda"}, {25, "/dev/sdz"}, {26, "/dev/sdaa"}, {27, "/dev/sdab"}, {701, "/dev/sdzz"}};
    for (const auto& c : cases) {
        char name[16];
        ASSERT_TRUE(diskName(c.index, name, sizeof name));
        EXPECT_STREQ(c.name, name);
    }
    char name[16];
    EXPECT_FALSE(diskName(702, name, sizeof name));
    EXPECT_FALSE(diskName(-1, name, sizeof name));
}

// A disk's INQUIRY page 0x83 names a logical drive when it is the page the drive's record
// carries: compared from the page's first byte, for its own length (at most the 64 kept).
TEST(LinExpLd, DiskIdentificationPageMatchesTheDrivesPage) {
    const uint8_t naa[] = {0x00, 0x83, 0x00, 12,   0x01, 0x03, 0x00, 0x08,
                           0x60, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};
    uint8_t page[64] = {};
    memcpy(page, naa, sizeof naa);
    uint8_t longPage[64];
    memset(longPage, 0x5A, sizeof longPage);
    memcpy(longPage, naa, 8);
    longPage[3] = 200;
    struct Case {
        const char* what;
        const uint8_t* page;
        int offset; // byte of the reply changed, -1 for none
        uint8_t value;
        bool match;
    } cases[] = {
        {"the same page", page, -1, 0, true},
        {"another identifier", page, 15, 0x08, false},
        {"bytes past the page's length", page, 16, 0xEE, true},
        {"another page code", page, 1, 0x80, false},
        {"not an NAA designator", page, 5, 0x02, false},
        {"another length", page, 3, 16, false},
        {"a page longer than the record keeps", longPage, 64, 0xEE, true},
        {"a long page differing within 64 bytes", longPage, 63, 0xEE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint8_t reply[96] = {};
        memcpy(reply, c.page, 64);
        if (c.offset >= 0)
            reply[c.offset] = c.value;
        EXPECT_EQ(c.match, identifiesDrive(reply, c.page));
    }
}

// Exposes the new logical drives of the controller whose detected id is at POSITION (0 when
// null), opened but not numbered, in-process against the installed host with ENV set for the
// while: what was printed, then "host N" and "expose: RESULT" lines.
std::string exposeOn(const EmuHost& h, const char* position = nullptr, std::map<std::string, std::string> env = {}) {
    clitest::InstalledHost installed(h);
    clitest::ScopedEnvironment scoped(env);
    testing::internal::CaptureStdout();
    LinuxControllerMgmt* manager = LinuxControllerMgmt::getInstance();
    ArrayList<ControllerId*>* ids = installed.ok() ? manager->enumerate() : nullptr;
    const unsigned char index = static_cast<unsigned char>(position ? atoi(position) : 0);
    Controller* controller = ids ? manager->open(ids->get(index)) : nullptr;
    const LinuxCtrlId* id = controller ? dynamic_cast<const LinuxCtrlId*>(controller->getControllerId()) : nullptr;
    if (id) {
        printf("host %u\n", id->getHostNumber());
        printf("expose: %d\n", LinExpLd::getInstance()->expose(controller, 0, kExposeAdd));
    }
    fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(nullptr, id);
    clitest::releaseController(controller);
    return out;
}

// The rescan goes to the controller's own SCSI host, whatever its place among the hosts and
// whether or not it has an adapter number yet; the other hosts are left alone.
TEST(LinExpLd, NewDrivesAreScannedForOnTheControllersOwnHost) {
    EmuHost h("expose-host");
    h.emu(words("create --controllers 3 --hosts 4,0,9 --lds 0:1"));
    h.emu(words("set driver.supportDeviceChange 0"));
    const auto scanFile = [&h](unsigned host) {
        return h.stateFile() + ".sandbox/sys/class/scsi_host/host" + std::to_string(host) + "/scan";
    };
    exposeOn(h); // lays the emulated sysfs out
    for (const char* position : {"0", "1", "2"}) {
        SCOPED_TRACE(position);
        for (unsigned host : {0u, 4u, 9u, 10u})
            clitest::writeFile(scanFile(host), "");
        const std::string out = exposeOn(h, position);
        EXPECT_NE(std::string::npos, out.find("expose: 0\n")) << out;
        const size_t at = out.find("host ");
        ASSERT_NE(std::string::npos, at) << out;
        const unsigned host = static_cast<unsigned>(atoi(out.c_str() + at + 5));
        for (unsigned other : {0u, 4u, 9u, 10u}) {
            EXPECT_EQ(other == host ? "- - -" : "", clitest::readFile(scanFile(other))) << "host" << other;
        }
    }
}

// On a kernel without sysfs the new drives are added one line each through /proc/scsi/scsi
// (which takes each line as a command: the sandbox's copy keeps the last), on the controller's
// own host, whichever of the two drivers serves it.
TEST(LinExpLd, OlderKernelAddsTheDrivesOnTheControllersOwnHost) {
    const struct {
        const char* driver;
        const char* position;
        const char* line;
    } cases[] = {
        {"sas,sas", "1", "scsi add-single-device 6 2 2 0\n"},
        {"sas,swr", "1", "scsi add-single-device 6 2 2 0\n"},
        {"swr,sas", "0", "scsi add-single-device 0 2 2 0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.driver);
        EmuHost h("expose-proc");
        h.emu(words(std::string("create --controllers 2 --hosts 0,6 --old-kernel --lds 0:1,0:1,0:1 --driver ") +
                    c.driver));
        const std::string out = exposeOn(h, c.position);
        EXPECT_NE(std::string::npos, out.find("expose: 0\n")) << out;
        EXPECT_EQ(c.line, clitest::readFile(h.stateFile() + ".sandbox/proc/scsi/scsi"));
    }
}

TEST(LinExpLd, DriverThatHandlesDeviceChangesIsLeftAlone) {
    EmuHost h("expose-dc");
    h.emu(words("create --controllers 1 --lds 0:1"));
    h.emu(words("set driver.supportDeviceChange 1"));
    h.emu(words("journal clear"));
    EXPECT_NE(std::string::npos, exposeOn(h).find("expose: 0\n"));
    EXPECT_EQ(0u, clitest::journalCount(h, 0x03010000));

    h.emu(words("set driver.supportDeviceChange 0"));
    exposeOn(h);
    EXPECT_EQ(1u, clitest::journalCount(h, 0x03010000));

    // An older driver without the attribute: the tool says it could not look and rescans.
    h.emu(words("set driver.supportDeviceChange -1"));
    const std::string older = exposeOn(h);
    EXPECT_NE(std::string::npos, older.find("cli_is_path_file: stat on /sys/bus/pci/drivers/norvraid_sas/"
                                            "support_device_change failed\n"))
        << older;
    EXPECT_NE(std::string::npos, older.find("expose: 0\n")) << older;
    EXPECT_EQ(2u, clitest::journalCount(h, 0x03010000));

    // The attribute is found under the sysfs root the user names, like every sysfs path: a copy
    // of the emulated sysfs whose driver says it handles device changes (the sandbox's sys is a
    // link to the tree in use: the copy is of the directory it leads to).
    const std::string root = h.dir() + "/sysfs";
    std::filesystem::copy(h.stateFile() + ".sandbox/sys/.", root,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
    clitest::writeFile(root + "/bus/pci/drivers/norvraid_sas/support_device_change", "1\n");
    h.emu(words("journal clear"));
    EXPECT_NE(std::string::npos, exposeOn(h, nullptr, {{"SYSFS_PATH", root}}).find("expose: 0\n"));
    EXPECT_EQ(0u, clitest::journalCount(h, 0x03010000));
}

} // namespace
