// The configuration file end to end: -CfgSave writes header, blob and properties as the emulated
// controller holds them; -CfgRestore brings a cleared configuration back, and refuses a damaged
// file before anything is sent to the controller.
#include "support/CliRun.h"
#include "support/EmuState.h"
#include "support/HostTemplate.h"
#include "support/ShownText.h"

#include <gtest/gtest.h>

#include <stdint.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using clitest::EmuHost;
using clitest::words;

// A RAID 1 and a global spare.
const clitest::HostCopies& mirrorAndSpare() {
    static clitest::HostCopies copies({"create --lds 1:2 --spares global", "journal clear"});
    return copies;
}

uint32_t le32(const std::string& b, size_t at) {
    return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 | static_cast<uint8_t>(b[at + 2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
uint16_t le16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}
void put32(std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>(v >> (8 * i));
}

// The saved file of a fresh copy, and the copy.
std::string savedFile(const EmuHost& h) {
    clitest::Result r = h.cli(words("-CfgSave -f cfg.bin -a0"));
    EXPECT_NE(std::string::npos, r.out.find("Config data is saved to the file.\n")) << r.out;
    EXPECT_EQ(0, r.exitCode);
    return clitest::readFile(h.dir() + "/cfg.bin");
}

TEST(CfgSave, WritesHeaderBlobAndProperties) {
    std::unique_ptr<EmuHost> h = mirrorAndSpare().copy("cfgsave-layout");
    const emu::Controller c = clitest::loadState(*h).controllers.at(0);
    const std::string file = savedFile(*h);
    const uint32_t size = 32 + 288 * c.config.arrays.size() + 256 * c.config.logicalDrives.size() +
                          40 * c.config.spares.size();
    ASSERT_EQ(size + 152, file.size());
    EXPECT_EQ(std::string("1.00.00\0", 8), file.substr(0, 8));
    EXPECT_EQ(std::string("KELSASCONFIGSTRUCT") + std::string(14, '\0'), file.substr(8, 32));
    EXPECT_EQ(size, le32(file, 40));
    EXPECT_EQ(size + 152, le32(file, 48));
    EXPECT_EQ(0u, le32(file, 52));
    EXPECT_EQ(std::string(32, '\0'), file.substr(56, 32));
    uint32_t sum = le32(file, 44);
    for (uint32_t i = 0; i + 4 <= size; i += 4)
        sum += le32(file, 88 + i);
    EXPECT_EQ(0u, sum);
    // The blob as the emulated configuration lays it out: counts, the array's members, the
    // logical drive's target id, the spare.
    const std::string blob = file.substr(88, size);
    EXPECT_EQ(size, le32(blob, 0));
    EXPECT_EQ(c.config.arrays.size(), le16(blob, 4));
    EXPECT_EQ(c.config.logicalDrives.size(), le16(blob, 8));
    EXPECT_EQ(c.config.spares.size(), le16(blob, 12));
    const emu::ConfigArray& a = c.config.arrays.at(0);
    EXPECT_EQ(a.drives.size(), static_cast<uint8_t>(blob[32 + 8]));
    for (size_t i = 0; i < a.drives.size(); ++i)
        EXPECT_EQ(a.drives[i], le16(blob, 32 + 0x20 + 8 * i));
    EXPECT_EQ(c.config.logicalDrives.at(0).targetId, static_cast<uint8_t>(blob[32 + 288]));
    EXPECT_EQ(c.config.spares.at(0).deviceId, le16(blob, 32 + 288 + 256));
    // The controller properties close the file, their sequence number first.
    EXPECT_EQ(c.properties.sequenceNumber, le16(file, 88 + size));
}

TEST(CfgSave, UnwritableFileFails) {
    std::unique_ptr<EmuHost> h = mirrorAndSpare().copy("cfgsave-nodir");
    clitest::Result r = h->cli(words("-CfgSave -f no/such/dir/cfg.bin -a0"));
    EXPECT_NE(std::string::npos, r.out.find("Failed to get config data.\n")) << r.out;
    EXPECT_EQ(1, r.exitCode);
}

TEST(CfgRestore, BringsTheClearedConfigurationBack) {
    std::unique_ptr<EmuHost> h = mirrorAndSpare().copy("cfgrestore");
    savedFile(*h);
    const emu::Controller before = clitest::loadState(*h).controllers.at(0);
    ASSERT_EQ(0, h->cli(words("-CfgClr -a0")).exitCode);
    // A member's sequence number moved on since the save: the restore sends the current one,
    // which the firmware insists on.
    emu::Host host = clitest::loadState(*h);
    const uint32_t member = before.config.arrays.at(0).drives.at(0);
    for (emu::Drive& d : host.controllers[0].drives)
        if (d.deviceId == member)
            d.sequence = 7;
    clitest::saveState(*h, host);

    clitest::Result r = h->cli(words("-CfgRestore -f cfg.bin -a0"));
    EXPECT_NE(std::string::npos, r.out.find("Config data is restored to the adapter.\n")) << r.out;
    EXPECT_EQ(0, r.exitCode);
    const emu::Controller after = clitest::loadState(*h).controllers.at(0);
    ASSERT_EQ(1u, after.config.logicalDrives.size());
    EXPECT_EQ(before.config.logicalDrives[0].raidLevel, after.config.logicalDrives[0].raidLevel);
    EXPECT_EQ(before.config.logicalDrives[0].targetId, after.config.logicalDrives[0].targetId);
    ASSERT_EQ(1u, after.config.arrays.size());
    EXPECT_EQ(before.config.arrays[0].drives, after.config.arrays[0].drives);
    ASSERT_EQ(1u, after.config.spares.size());
    EXPECT_EQ(before.config.spares[0].deviceId, after.config.spares[0].deviceId);
    r = h->cli(words("-LDInfo -LALL -a0"));
    EXPECT_NE(std::string::npos, r.out.find("RAID Level          : Primary-1")) << r.out;
}

// The firmware refuses the configuration the file holds: the run names the step it stopped at and
// ends with 1, as every failed restore does, the refusal described, and the controller stays
// without a configuration.
TEST(CfgRestore, RefusalOfTheConfigurationIsDescribed) {
    std::unique_ptr<EmuHost> h = mirrorAndSpare().copy("cfgrestore-refused");
    savedFile(*h);
    ASSERT_EQ(0, h->cli(words("-CfgClr -a0")).exitCode);
    h->emu(words("fault status --opcode 0x04020000 --status 3 --count 1"));
    clitest::Result r = h->cli(words("-CfgRestore -f cfg.bin -a0"));
    EXPECT_EQ("Adapter #0: Failed to Perform Restore Config Add Operation.\n"
              "Failed to restore config data.\n\nFW error description: "
              "\n The requested command has invalid arguments.  \n" +
                  clitest::exitLine(1),
              clitest::afterCommandLine(r));
    EXPECT_EQ(1, r.exitCode);
    const emu::Controller after = clitest::loadState(*h).controllers.at(0);
    EXPECT_TRUE(after.config.logicalDrives.empty());
    EXPECT_TRUE(after.config.arrays.empty());
}

// The configuration is restored, but the logical drives the operating system is to be told of
// cannot be listed: the restore says so after its own line, and ends with the list's refusal,
// described; the configuration and the properties are in the controller all the same.
TEST(CfgRestore, AnOperatingSystemNotToldOfTheDrivesIsNamed) {
    std::unique_ptr<EmuHost> h = mirrorAndSpare().copy("cfgrestore-os");
    savedFile(*h);
    ASSERT_EQ(0, h->cli(words("-CfgClr -a0")).exitCode);
    h->emu(words("set driver.supportDeviceChange 0"));
    h->emu(words("journal clear"));
    h->emu(words("fault status --opcode 0x03010000 --status 3 --count 1"));
    clitest::Result r = h->cli(words("-CfgRestore -f cfg.bin -a0"));
    EXPECT_EQ("Config data is restored to the adapter.\nFailed while adding the configuration to OS.\n"
              "\nFW error description: \n The requested command has invalid arguments.  \n" +
                  clitest::exitLine(3),
              clitest::afterCommandLine(r));
    EXPECT_EQ(3, r.exitCode);
    EXPECT_EQ(1u, clitest::loadState(*h).controllers.at(0).config.logicalDrives.size());
    EXPECT_EQ(1u, clitest::journalCount(*h, 0x01020200));
}

// Damaged files: each is refused with the restore's message, exit 1, nothing sent, nothing changed.
struct Damage {
    const char* name;
    std::function<void(std::string&)> apply;
};

void PrintTo(const Damage& row, std::ostream* os) { *os << row.name; }

class CfgRestoreDamaged : public ::testing::TestWithParam<Damage> {};

TEST_P(CfgRestoreDamaged, IsRefusedBeforeTheControllerIsTouched) {
    std::unique_ptr<EmuHost> h = mirrorAndSpare().copy(std::string("cfgrestore-") + GetParam().name);
    std::string file = savedFile(*h);
    GetParam().apply(file);
    clitest::writeFile(h->dir() + "/cfg.bin", file);
    h->emu(words("journal clear"));
    const std::string before = clitest::controllersState(*h);
    clitest::Result r = h->cli(words("-CfgRestore -f cfg.bin -a0"));
    EXPECT_NE(std::string::npos, r.out.find("Failed to restore config data.\n")) << r.out;
    EXPECT_EQ(1, r.exitCode);
    EXPECT_EQ(0u, clitest::journalCount(*h, 0x04020000));
    EXPECT_EQ(0u, clitest::journalCount(*h, 0x01020200));
    EXPECT_EQ(0u, clitest::journalCount(*h, 0x020D0200));
    EXPECT_EQ(before, clitest::controllersState(*h));
}

// Keeps the checksum right after a change inside the blob, so that only the check aimed at fails.
void fixChecksum(std::string& f) {
    uint32_t size = le32(f, 40), sum = 0;
    for (uint32_t i = 0; i + 4 <= size && 88 + i + 4 <= f.size(); i += 4)
        sum += le32(f, 88 + i);
    put32(f, 44, 0u - sum);
}

INSTANTIATE_TEST_SUITE_P(Rows, CfgRestoreDamaged,
                         ::testing::Values(Damage{"blob_byte", [](std::string& f) { f[88 + 40] ^= 0x01; }},
                                           Damage{"appended", [](std::string& f) { f += std::string(16, 'x'); }},
                                           Damage{"structure_name", [](std::string& f) { f[8] = 'Q'; }},
                                           Damage{"size_past_file",
                                                  [](std::string& f) {
                                                      put32(f, 40, le32(f, 40) + 64);
                                                      put32(f, 48, le32(f, 48) + 64);
                                                  }},
                                           Damage{"lengths_agree_blob_size_not",
                                                  [](std::string& f) {
                                                      put32(f, 88, le32(f, 88) + 4);
                                                      fixChecksum(f);
                                                  }},
                                           Damage{"counts_past_blob",
                                                  [](std::string& f) {
                                                      f[88 + 4] = 9; // nine arrays in a blob that holds one
                                                      fixChecksum(f);
                                                  }},
                                           Damage{"span_names_no_array",
                                                  [](std::string& f) {
                                                      // The logical drive's first span names array 0x77, which the blob lacks.
                                                      f[88 + 32 + 288 + 0x40 + 0x10] = 0x77;
                                                      fixChecksum(f);
                                                  }},
                                           Damage{"empty", [](std::string& f) { f.clear(); }},
                                           Damage{"header_only", [](std::string& f) { f.resize(88); }}));

TEST(CfgRestore, MissingFileIsRefused) {
    std::unique_ptr<EmuHost> h = mirrorAndSpare().copy("cfgrestore-missing");
    clitest::Result r = h->cli(words("-CfgRestore -f absent.bin -a0"));
    EXPECT_NE(std::string::npos, r.out.find("Failed to restore config data.\n")) << r.out;
    EXPECT_EQ(1, r.exitCode);
    EXPECT_EQ(0u, clitest::journalCount(*h, 0x04020000));
}

TEST(CfgRestore, OtherVersionTextIsAccepted) {
    std::unique_ptr<EmuHost> h = mirrorAndSpare().copy("cfgrestore-version");
    std::string file = savedFile(*h);
    file.replace(0, 7, "9.99.99");
    clitest::writeFile(h->dir() + "/cfg.bin", file);
    ASSERT_EQ(0, h->cli(words("-CfgClr -a0")).exitCode);
    clitest::Result r = h->cli(words("-CfgRestore -f cfg.bin -a0"));
    EXPECT_NE(std::string::npos, r.out.find("Config data is restored to the adapter.\n")) << r.out;
    EXPECT_EQ(0, r.exitCode);
}

} // namespace
