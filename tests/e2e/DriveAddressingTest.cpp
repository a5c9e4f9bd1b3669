// Drive and enclosure ids are 16-bit: a device whose id does not fit the one-byte target of a
// SCSI pass-through is never reached through the device that shares its low byte.
#include "support/CliRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using clitest::EmuHost;
using clitest::words;

// One value of the state, without norvemu's line break.
std::string value(const EmuHost& h, const std::string& path) {
    std::string v = h.emu(words("get controllers.0." + path)).out;
    if (!v.empty() && v.back() == '\n')
        v.pop_back();
    return v;
}

TEST(DriveAddressing, PassThroughNeverReachesTheDriveWithTheSameLowByte) {
    EmuHost h("drive-addressing");
    h.emu(words("create --controllers 1"));
    // Slot 2 holds a SATA drive, whose report asks it for its identify data by pass-through.
    ASSERT_EQ("SATA", value(h, "drives.2.interface"));
    const std::string neighbour = value(h, "drives.1.deviceId");
    const int id = 256 + std::stoi(neighbour);
    h.emu(words("set controllers.0.drives.2.deviceId " + std::to_string(id)));
    const std::string slot = "[" + value(h, "drives.2.enclosureId") + ":" + value(h, "drives.2.slot") + "]";
    h.emu(words("journal clear"));
    clitest::Result r = h.cli(words("-PDInfo -PhysDrv" + slot + " -a0"));
    EXPECT_NE(std::string::npos, r.out.find("Device Id: " + std::to_string(id) + "\n")) << r.out;
    const std::string journal = h.emu(words("journal show")).out;
    EXPECT_EQ(std::string::npos, journal.find("scsi 4 target " + neighbour + " ")) << journal;
}

TEST(DriveAddressing, EnclosureStatusNeverReachesTheDriveWithTheSameLowByte) {
    EmuHost h("encl-addressing");
    h.emu(words("create --controllers 1"));
    const std::string neighbour = value(h, "drives.0.deviceId");
    const int id = 256 + std::stoi(neighbour);
    h.emu(words("set controllers.0.enclosures.0.deviceId " + std::to_string(id)));
    h.emu(words("journal clear"));
    clitest::Result r = h.cli(words("-EncStatus -a0"));
    EXPECT_NE(0, r.exitCode) << r.out;
    const std::string journal = h.emu(words("journal show")).out;
    EXPECT_EQ(std::string::npos, journal.find("scsi 4 target " + neighbour + " ")) << journal;
}

} // namespace
