// The state file: the default host, survival between runs, saves cut short at every step, and
// files that cannot be used.
#include "emulator/HostState.h"
#include "support/CliRun.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using clitest::fileExists;
using clitest::makeTempDir;
using clitest::readFile;
using clitest::writeFile;

TEST(HostState, DefaultHostHasOneControllerWithAMixedEnclosureAndNoLogicalDrive) {
    emu::Host h = emu::defaultHost();
    ASSERT_EQ(1u, h.controllers.size());
    const emu::Controller& c = h.controllers[0];
    ASSERT_EQ(1u, c.enclosures.size());
    EXPECT_GE(c.drives.size(), 8u);
    EXPECT_LE(c.drives.size(), c.enclosures[0].slots);
    std::set<std::string> kinds;
    std::set<uint64_t> sizes;
    std::set<uint32_t> slots;
    for (const emu::Drive& d : c.drives) {
        kinds.insert(d.interface + "/" + d.media);
        sizes.insert(d.rawBlocks);
        slots.insert(d.slot);
        EXPECT_EQ(c.enclosures[0].deviceId, d.enclosureId);
    }
    EXPECT_EQ((std::set<std::string>{"SAS/HDD", "SATA/HDD", "SAS/SSD", "SATA/SSD"}), kinds);
    EXPECT_EQ(2u, sizes.size());
    EXPECT_EQ(c.drives.size(), slots.size()) << "one drive per slot";
    EXPECT_TRUE(c.battery.present);
    EXPECT_TRUE(c.config.logicalDrives.empty());
}

TEST(HostState, MissingFileIsTheDefaultHostAndASavedHostComesBackWhole) {
    std::string dir = makeTempDir("state-roundtrip"), file = dir + "/host.json";
    emu::Host h;
    bool existed = true;
    std::string error;
    ASSERT_TRUE(emu::loadHost(file, h, existed, error)) << error;
    EXPECT_FALSE(existed);
    EXPECT_EQ(emu::hostToJson(emu::defaultHost()), emu::hostToJson(h));

    h.controllers[0].identity.oemId = 8;
    h.controllers[0].drives[3].state = "failed";
    h.clock.seconds = 1234;
    h.faults.statuses.push_back({0x01010000, 0x2D, 0, -1});
    ASSERT_TRUE(emu::saveHost(file, h, error)) << error;
    emu::Host back;
    ASSERT_TRUE(emu::loadHost(file, back, existed, error)) << error;
    EXPECT_TRUE(existed);
    EXPECT_EQ(emu::hostToJson(h), emu::hostToJson(back));
    EXPECT_FALSE(fileExists(file + ".tmp"));
}

TEST(HostState, SaveCutShortAtAnyStepLeavesTheOldOrTheNewStateWhole) {
    std::string dir = makeTempDir("state-crash"), file = dir + "/host.json";
    emu::Host before = emu::defaultHost(), after = emu::defaultHost();
    after.controllers[0].identity.productName = "After the save";
    std::string error;
    for (int stop = emu::SaveLocked; stop <= emu::SaveDone; ++stop) {
        ASSERT_TRUE(emu::saveHost(file, before, error)) << error;
        emu::saveHost(file, after, error, [stop](emu::SaveStep step) { return step != stop; });
        emu::Host found;
        bool existed;
        ASSERT_TRUE(emu::loadHost(file, found, existed, error)) << "stopped after step " << stop << ": " << error;
        std::string text = emu::hostToJson(found);
        bool renamed = stop >= emu::SaveRenamed;
        EXPECT_EQ(emu::hostToJson(renamed ? after : before), text) << "stopped after step " << stop;
    }
    // A temporary left by a crash is simply overwritten by the next save.
    ASSERT_TRUE(emu::saveHost(file, after, error)) << error;
    EXPECT_FALSE(fileExists(file + ".tmp"));
}

TEST(HostState, UnusableFilesAreNamedWithTheReason) {
    std::string dir = makeTempDir("state-bad"), file = dir + "/host.json";
    // The consistency-check schedule record holds 74 excluded logical drives.
    std::string excluded75 = "{\"controllers\": [{\"ccSchedule\": {\"excludedTargets\": [0";
    for (int i = 1; i < 75; ++i)
        excluded75 += ",0";
    excluded75 += "]}}]}";
    // A reconstruction record holds 32 drives.
    std::string recon33 =
        "{\"controllers\": [{\"operations\": [{\"kind\": \"ld-recon\", \"reconstruction\": {\"drives\": [0";
    for (int i = 1; i < 33; ++i)
        recon33 += "," + std::to_string(i);
    recon33 += "]}}]}]}";
    // The preserved-cache map has one bit for each of 64 target ids.
    std::string preserved65 = "{\"controllers\": [{\"missingLdPreservedCache\": [0";
    for (int i = 1; i < 65; ++i)
        preserved65 += "," + std::to_string(i);
    preserved65 += "]}]}";
    // The snapshot record counts a logical drive's points in one byte.
    std::string points256 = "{\"controllers\": [{\"config\": {\"logicalDrives\": [{\"snapshotPoints\": [\"p\"";
    for (int i = 1; i < 256; ++i)
        points256 += ",\"p\"";
    points256 += "]}]}}]}";
    struct Case {
        const char* text;
        const char* reason;
    } cases[] = {
        {"{\"controllers\": [", "not valid JSON"},
        {"[1, 2]", "the top level is not an object"},
        {"{\"controllers\": 3}", "controllers: expected a list"},
        {"{\"controllers\": [{\"drives\": [{\"slot\": \"x\"}]}]}", "controllers[0].drives[0].slot: expected a number"},
        {"{\"controllers\": [{\"hostNumber\": -1}]}",
         "controllers[0].hostNumber: expected a number that is not negative"},
        {"{\"controllers\": [{\"identity\": {\"vendorId\": 4294967296}}]}",
         "controllers[0].identity.vendorId: number out of range"},
        {"{\"driver\": {\"loaded\": 1}}", "driver.loaded: expected true or false"},
        {"{\"formatVersion\": 2}", "formatVersion"},
        // Counts and numbers past the record field that carries them.
        {"{\"controllers\": [{\"enclosures\": [{\"slots\": 4294967295}]}]}",
         "controllers[0].enclosures[0].slots: 4294967295 is more than its record holds (255)"},
        {"{\"controllers\": [{\"drives\": [{\"slot\": 256}]}]}", "controllers[0].drives[0].slot: 256 is more"},
        {"{\"controllers\": [{\"drives\": [{\"deviceId\": 65536}]}]}", "controllers[0].drives[0].deviceId"},
        {"", "not valid JSON"},
        {excluded75.c_str(), "controllers[0].ccSchedule.excludedTargets: 75 is more than its record holds (74)"},
        {recon33.c_str(), "controllers[0].operations[0].reconstruction.drives: 33 is more than its record holds (32)"},
        {preserved65.c_str(), "controllers[0].missingLdPreservedCache: 65 is more than its record holds (64)"},
        {points256.c_str(),
         "controllers[0].config.logicalDrives[0].snapshotPoints: 256 is more than its record holds (255)"},
        {"{\"controllers\": [{\"config\": {\"logicalDrives\": [{\"snapshotViews\": [\"sixteen-letters!\"]}]}}]}",
         "controllers[0].config.logicalDrives[0].snapshotViews[0]: 16 is more than its record holds (15)"},
    };
    for (const Case& k : cases) {
        writeFile(file, k.text);
        emu::Host h;
        bool existed;
        std::string error;
        EXPECT_FALSE(emu::loadHost(file, h, existed, error)) << k.text;
        EXPECT_NE(std::string::npos, error.find(file)) << error;
        EXPECT_NE(std::string::npos, error.find(k.reason)) << error;
    }
    // Hexadecimal texts are numbers too: hand-written states read better with them.
    writeFile(file, "{\"faults\": {\"statuses\": [{\"opcode\": \"0x010E8481\", \"status\": 3}]}}");
    emu::Host h;
    bool existed;
    std::string error;
    ASSERT_TRUE(emu::loadHost(file, h, existed, error)) << error;
    EXPECT_EQ(0x010E8481u, h.faults.statuses.at(0).opcode);
}

} // namespace

namespace {

// The closed library's section: counts and texts past the library record that carries them.
TEST(HostState, HostCachingValuesPastTheirLibraryRecordsAreRefused) {
    std::string dir = makeTempDir("state-caching"), file = dir + "/host.json";
    std::string devices257 = "{\"hostCaching\": {\"vds\": [{}";
    for (int i = 1; i < 257; ++i)
        devices257 += ",{}";
    devices257 += "]}}";
    const std::string longId = "{\"hostCaching\": {\"cacheDevices\": [{\"scsiId\": \"" + std::string(98, 's') +
                               "\"}]}}";
    struct Case {
        std::string text;
        const char* reason;
    } cases[] = {
        {devices257, "hostCaching.vds: 257 is more than its record holds (256)"},
        {longId, "hostCaching.cacheDevices[0].scsiId: 98 is more than its record holds (97)"},
        {"{\"hostCaching\": {\"driverMajor\": 32}}", "hostCaching.driverMajor: 32 is more"},
        {"{\"hostCaching\": {\"cards\": [{\"backendSasAddresses\": [1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17]}]}}",
         "hostCaching.cards[0].backendSasAddresses: 17 is more than its record holds (16)"},
        {"{\"hostCaching\": {\"cards\": [{\"images\": [{\"name\": \"NVDATA-LONG\"}]}]}}",
         "hostCaching.cards[0].images[0].name: 11 is more than its record holds (8)"},
    };
    for (const Case& k : cases) {
        writeFile(file, k.text);
        emu::Host h;
        bool existed;
        std::string error;
        EXPECT_FALSE(emu::loadHost(file, h, existed, error)) << k.text.substr(0, 80);
        EXPECT_NE(std::string::npos, error.find(k.reason)) << error;
    }
    // A text may fill its field whole.
    writeFile(file, "{\"hostCaching\": {\"cacheDevices\": [{\"scsiId\": \"" + std::string(97, 's') + "\"}]}}");
    emu::Host h;
    bool existed;
    std::string error;
    EXPECT_TRUE(emu::loadHost(file, h, existed, error)) << error;
}

} // namespace
