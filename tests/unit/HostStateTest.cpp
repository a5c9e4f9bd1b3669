// The state file: the default host, survival between runs, saves cut short at every step, files
// that cannot be used, a lock that cannot be taken, and a state replaced under a run.
#include "emulator/HostState.h"
#include "emulator/SideFiles.h"
#include "support/CliRun.h"
#include "support/StateReplacement.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <pwd.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// What an unprivileged user's save says in DIR: run in a child that, as root, first becomes
// nobody (root may write anywhere, and CI runs as root).
std::string unprivilegedSaveError(const std::string& dir) {
    int out[2];
    if (pipe(out) != 0)
        return "<no pipe>";
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        const struct passwd* nobody = getpwnam("nobody");
        std::string error;
        if (geteuid() == 0 && (!nobody || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0))
            error = "<cannot become nobody>";
        else if (emu::saveHost(dir + "/host.json", emu::defaultHost(), error))
            error = "<saved>";
        const ssize_t written = write(out[1], error.data(), error.size());
        _exit(written == static_cast<ssize_t>(error.size()) ? 0 : 1);
    }
    close(out[1]);
    std::string error;
    char buf[512];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0)
        error.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return error;
}

// A directory the user may not write, with no lock file in it yet: the lock file is at fault.
TEST(HostState, ALockThatCannotBeMadeNamesTheLockFile) {
    const std::string dir = makeTempDir("state-lock-readonly");
    ASSERT_EQ(0, chmod(dir.c_str(), 0555));
    EXPECT_EQ("cannot take emulated host lock " + dir + "/host.json.lock: Permission denied",
              unprivilegedSaveError(dir));
    EXPECT_FALSE(fileExists(dir + "/host.json"));
    chmod(dir.c_str(), 0755);
}

// A mark that keeps to its file takes up what saves put at the path, and refuses anything else
// put there, or the file gone, without letting go of the file it kept to.
TEST(HostState, AMarkKeepsToTheFileItRead) {
    const std::string dir = makeTempDir("state-mark"), file = dir + "/host.json", other = dir + "/other.json";
    emu::Host ours = emu::defaultHost(), theirs = emu::defaultHost();
    theirs.hostId = 77;
    std::string error;
    ASSERT_TRUE(emu::saveHost(other, theirs, error)) << error;
    const std::string theirText = readFile(other);
    using clitest::StateReplacement;
    const struct {
        const char* what;
        bool saved; // else REPLACEMENT
        StateReplacement replacement;
        const char* refusal; // empty: taken up
    } rows[] = {
        {"saved again", true, StateReplacement::MovedAway, ""},
        {"a link to another host", false, StateReplacement::LinkedToAnother, " was replaced while in use"},
        {"another host moved there", false, StateReplacement::AnotherMovedThere, " was replaced while in use"},
        {"moved away", false, StateReplacement::MovedAway, " was removed while in use"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(emu::saveHost(file, ours, error)) << error;
        emu::StateMark mark;
        emu::Host h;
        bool existed = false;
        ASSERT_TRUE(emu::loadHost(file, h, existed, error, &mark)) << error;
        if (row.saved)
            ASSERT_TRUE(emu::saveHost(file, ours, error)) << error;
        else
            clitest::replaceState(file, other, row.replacement);
        error.clear();
        const bool loaded = emu::loadHost(file, h, existed, error, &mark);
        if (*row.refusal == '\0') {
            EXPECT_TRUE(loaded) << error;
            continue;
        }
        EXPECT_FALSE(loaded);
        EXPECT_EQ("emulated host state " + file + row.refusal, error.substr(0, error.find(';')));
        // Refused again on the next look: the mark still keeps to the file it read.
        EXPECT_FALSE(emu::loadHost(file, h, existed, error, &mark));
        // A mark that is only a cache reads whatever is there.
        emu::StateMark cache(emu::StateMark::CacheOnly);
        ASSERT_TRUE(emu::loadHost(file, h, existed, error, &cache)) << error;
        ASSERT_TRUE(emu::loadHost(file, h, existed, error, &cache)) << error;
        unlink(file.c_str());
    }
    EXPECT_EQ(theirText, readFile(other));
}

// The side files take their access from the state's: the owner reads and writes them whatever
// the state's mode, group and others as the state lets them, directories searchable wherever
// something is given. A run gives its own side file that mode (whatever its umask made it), and
// root gives one it made for another user's state to that user, with that mode.
TEST(HostState, SideFilesFollowTheStatesOwnerAndAccess) {
    const std::string dir = makeTempDir("state-side");
    const std::string file = dir + "/host.json", side = dir + "/host.json.side";
    const struct {
        mode_t state, file, dir;
    } rows[] = {
        {0644, 0644, 0755}, {0600, 0600, 0700}, {0640, 0640, 0750}, {0664, 0664, 0775}, {0444, 0644, 0755},
    };
    writeFile(file, "{}");
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.state));
        ASSERT_EQ(0, chmod(file.c_str(), row.state));
        const emu::SideAccess access(file);
        EXPECT_EQ(row.file, access.fileMode());
        EXPECT_EQ(row.dir, access.dirMode());
    }
    // A state not written yet: this process's own files, as a new state is.
    EXPECT_EQ(0644u, emu::SideAccess(dir + "/none.json").fileMode());
    {
        ASSERT_EQ(0, chmod(file.c_str(), 0660));
        const int fd = open(side.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_LE(0, fd);
        EXPECT_TRUE(emu::SideAccess(file).adopt(fd));
        close(fd);
        struct stat st;
        ASSERT_EQ(0, stat(side.c_str(), &st));
        EXPECT_EQ(0660u, st.st_mode & 07777);
        ASSERT_EQ(0, unlink(side.c_str()));
    }

    const struct passwd* nobody = getpwnam("nobody");
    if (geteuid() != 0 || !nobody)
        return; // only root gives a file away
    ASSERT_EQ(0, chmod(file.c_str(), 0640));
    ASSERT_EQ(0, chown(file.c_str(), nobody->pw_uid, nobody->pw_gid));
    const int fd = open(side.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_LE(0, fd);
    EXPECT_TRUE(emu::SideAccess(file).adopt(fd));
    close(fd);
    struct stat st;
    ASSERT_EQ(0, stat(side.c_str(), &st));
    EXPECT_EQ(nobody->pw_uid, st.st_uid);
    EXPECT_EQ(nobody->pw_gid, st.st_gid);
    EXPECT_EQ(0640u, st.st_mode & 07777);
    ASSERT_EQ(0, unlink(side.c_str()));
    // A file root makes for the owner's host comes by its name as the owner's; one asked for as
    // new (O_EXCL) is not the file already there.
    const emu::SideAccess access(file);
    const int made = access.open(side, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC);
    ASSERT_LE(0, made);
    close(made);
    ASSERT_EQ(0, stat(side.c_str(), &st));
    EXPECT_EQ(nobody->pw_uid, st.st_uid);
    errno = 0;
    EXPECT_EQ(-1, access.open(side, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC));
    EXPECT_EQ(EEXIST, errno);
}

} // namespace
