// Logical-drive exposure: disk names, and the driver's own device-change support, read (through
// the sysfs root) on an emulated host by a child run of this binary.
#include "controller/LinExpLd.h"
#include "controller/LinuxDiscovery.h"
#include "support/ChildRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using clitest::EmuHost;
using clitest::words;

TEST(LinExpLd, DiskNames) {
    struct { int index; const char* name; } cases[] = {
        {0, "/dev/sda"}, {25, "/dev/sdz"}, {26, "/dev/sdaa"}, {27, "/dev/sdab"}, {701, "/dev/sdzz"}};
    for (const auto& c : cases) {
        char name[16];
        ASSERT_TRUE(diskName(c.index, name, sizeof name));
        EXPECT_STREQ(c.name, name);
    }
    char name[16];
    EXPECT_FALSE(diskName(702, name, sizeof name));
    EXPECT_FALSE(diskName(-1, name, sizeof name));
}

TEST(LinExpLdChild, ExposeFirstController) {
    NORVCLI_CHILD_ONLY("LinExpLdChild.ExposeFirstController");
    LinuxControllerMgmt* manager = LinuxControllerMgmt::getInstance();
    ArrayList<ControllerId*>* ids = manager->enumerate();
    Controller* controller = ids ? manager->open(ids->get(0)) : nullptr;
    ASSERT_NE(nullptr, controller);
    printf("expose: %d\n", LinExpLd::getInstance()->expose(controller, 0, kExposeAdd));
    fflush(stdout);
}

std::string exposeOn(const EmuHost& h) {
    return clitest::runChildTest(h, "LinExpLdChild.ExposeFirstController").out;
}

TEST(LinExpLd, DriverThatHandlesDeviceChangesIsLeftAlone) {
    EmuHost h("expose-dc");
    h.emu(words("create --controllers 1"));
    h.emu(words("set driver.supportDeviceChange 1"));
    h.emu(words("journal clear"));
    EXPECT_NE(std::string::npos, exposeOn(h).find("expose: 0\n"));
    EXPECT_EQ("0\n", h.emu(words("journal count --opcode 0x03010000")).out);

    h.emu(words("set driver.supportDeviceChange 0"));
    exposeOn(h);
    EXPECT_EQ("1\n", h.emu(words("journal count --opcode 0x03010000")).out);
}

} // namespace
