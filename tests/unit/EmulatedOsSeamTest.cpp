// The emulated host's seam on a sandbox made by norvemu: what discovery reads, the node it makes,
// and a controller-information command sent through that node.
#include "os/LowMemory.h"
#include "os/OsSeam.h"
#include "emulator/EmulatedHost.h"
#include "support/CliRun.h"
#include "support/StateReplacement.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::words;

std::vector<std::string> listNames(OsSeam& seam, const char* dir) {
    char names[8192];
    int n = seam.listDirectory(dir, names, sizeof names);
    std::vector<std::string> out;
    const char* p = names;
    for (int i = 0; i < n; ++i, p += strlen(p) + 1)
        out.push_back(p);
    return out;
}

std::string readAll(OsSeam& seam, const char* path) {
    FILE* f = seam.openStream(path, "r");
    if (!f)
        return "<cannot open>";
    std::string s;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, n);
    fclose(f);
    return s;
}

std::unique_ptr<OsSeam> openHost(const EmuHost& h) {
    std::string error;
    OsSeam* seam = openEmulatedHost(h.stateFile().c_str(), error);
    EXPECT_NE(nullptr, seam) << error;
    return std::unique_ptr<OsSeam>(seam);
}

void set32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = v >> (8 * i);
}

// The packet for the controller-information command of HOST into DATA, which lies in LowMemory
// so that its address fits the packet.
void controllerInfoPacket(uint8_t* b, uint32_t host, uint8_t* data) {
    memset(b, 0, 276);
    b[0] = host;
    set32(b + 4, 40);
    set32(b + 8, 1);
    b[20] = 5;
    b[22] = 0xFF;
    b[27] = 1;
    b[36] = 0x10;
    set32(b + 40, 2048);
    set32(b + 44, 0x01010000);
    uint32_t address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data));
    set32(b + 60, address);
    set32(b + 64, 2048);
    set32(b + 148, address);
    set32(b + 152, 2048);
}

TEST(EmulatedOsSeam, PresentsTheControllersAsACurrentKernelDoes) {
    EmuHost h("seam-sysfs");
    h.emu(words("create --controllers 2 --hosts 3,1 --pci 05:00.0,0000:07:00.0"));
    auto seam = openHost(h);

    std::set<std::string> hosts;
    for (const std::string& name : listNames(*seam, "/sys/class/scsi_host"))
        hosts.insert(name);
    EXPECT_EQ((std::set<std::string>{".", "..", "host1", "host3", "host4"}), hosts);
    EXPECT_EQ("norvraid_sas\n", readAll(*seam, "/sys/class/scsi_host/host3/proc_name"));
    EXPECT_EQ("ahci\n", readAll(*seam, "/sys/class/scsi_host/host4/proc_name"));

    struct stat st;
    ASSERT_EQ(0, seam->lstatPath("/sys/class/scsi_host/host3", &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(0, seam->lstatPath("/sys/class/scsi_host/host3/device", &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    char target[256] = {};
    ASSERT_LT(0, seam->readLink("/sys/class/scsi_host/host3/device", target, sizeof target - 1));
    EXPECT_STREQ("../../../host3", target);
    char resolved[PATH_MAX];
    ASSERT_NE(nullptr, seam->realPath("/sys/class/scsi_host/host3/device", resolved));
    EXPECT_STREQ("/sys/devices/pci0000:00/0000:00:1c.0/0000:05:00.0/host3", resolved);
    ASSERT_EQ(0, seam->statPath(resolved, &st));
    EXPECT_TRUE(S_ISDIR(st.st_mode));

    char release[64];
    ASSERT_EQ(0, seam->kernelRelease(release, sizeof release));
    EXPECT_EQ('6', release[0]);
    EXPECT_NE(std::string::npos, readAll(*seam, "/proc/devices").find("\n251 norvraid_sas_ioctl\n"));
    EXPECT_EQ(std::string::npos, readAll(*seam, "/proc/devices").find("norvraid_swr_ioctl"));
    EXPECT_NE(std::string::npos, readAll(*seam, "/proc/cpuinfo").find("model name\t: "));
    EXPECT_EQ(0u, readAll(*seam, "/proc/meminfo").find("MemTotal:"));
    EXPECT_EQ(0u, readAll(*seam, "/proc/version").find("Linux version 6."));
}

TEST(EmulatedOsSeam, NodeIsMadeKeptAndServesTheControllerInformation) {
    EmuHost h("seam-node");
    h.emu(words("create --controllers 1 --hosts 6"));
    const char* node = "/dev/norvraid_sas_ioctl_node";
    {
        auto seam = openHost(h);
        struct stat st;
        errno = 0;
        EXPECT_EQ(-1, seam->statPath(node, &st));
        EXPECT_EQ(ENOENT, errno);
        ASSERT_EQ(0, seam->makeCharNode(node, S_IFCHR | 0400, makedev(251, 0)));
        EXPECT_EQ(-1, seam->makeCharNode(node, S_IFCHR | 0400, makedev(251, 0)));
        EXPECT_EQ(EEXIST, errno);
    }
    auto seam = openHost(h); // a later run finds the node as the earlier one left it
    struct stat st;
    ASSERT_EQ(0, seam->statPath(node, &st));
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(0400u, st.st_mode & 07777);
    EXPECT_EQ(251u, major(st.st_rdev));
    EXPECT_EQ(0, seam->accessPath(node, R_OK));

    int fd = seam->openFd(node, O_RDONLY);
    ASSERT_GT(fd, 0);
    LowMemory area(2048);
    uint8_t* data = area.data();
    ASSERT_NE(nullptr, data);
    uint8_t packet[276];
    controllerInfoPacket(packet, 6, data);
    ASSERT_EQ(0, seam->ioctlFd(fd, 0xC1144D01UL, packet));
    EXPECT_EQ(0, packet[22]);
    EXPECT_EQ(h.emu(words("get controllers.0.identity.deviceId")).out, std::to_string(data[2] | data[3] << 8) + "\n");
    errno = 0;
    EXPECT_EQ(-1, seam->ioctlFd(fd, 0xC1145201UL, packet));
    EXPECT_EQ(EINVAL, errno);
    EXPECT_EQ(0, seam->closeFd(fd));
    EXPECT_EQ("1\n", h.emu(words("journal count --opcode 0x01010000 --host 6")).out);
}

// On a host the run may only read (a state no one may write, as root) the node the run makes
// cannot be recorded: the run keeps it to itself, with no file in the host's tree, and it serves
// the driver's calls as a recorded one does until the run removes it. The next run has none.
TEST(EmulatedOsSeam, ANodeAHostCannotRecordIsTheRunsOwn) {
    EmuHost h("seam-node-readonly");
    h.emu(words("create --controllers 1 --hosts 6"));
    ASSERT_EQ(0, chmod(h.stateFile().c_str(), 0444));
    const std::string before = clitest::readFile(h.stateFile());
    const char* node = "/dev/norvraid_sas_ioctl_node";
    auto seam = openHost(h);
    ASSERT_EQ(0, seam->makeCharNode(node, S_IFCHR | 0400, makedev(251, 0)));
    EXPECT_EQ(-1, seam->makeCharNode(node, S_IFCHR | 0400, makedev(251, 0)));
    EXPECT_EQ(EEXIST, errno);
    struct stat st;
    ASSERT_EQ(0, seam->statPath(node, &st));
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(0400u, st.st_mode & 07777);
    EXPECT_EQ(251u, major(st.st_rdev));
    EXPECT_EQ(0, seam->accessPath(node, R_OK));
    EXPECT_FALSE(clitest::fileExists(h.stateFile() + ".sandbox/dev/norvraid_sas_ioctl_node"));

    int fd = seam->openFd(node, O_RDONLY);
    ASSERT_GT(fd, 0);
    LowMemory area(2048);
    ASSERT_NE(nullptr, area.data());
    uint8_t packet[276];
    controllerInfoPacket(packet, 6, area.data());
    ASSERT_EQ(0, seam->ioctlFd(fd, 0xC1144D01UL, packet));
    EXPECT_EQ(0, packet[22]);
    EXPECT_EQ(0, seam->closeFd(fd));
    EXPECT_EQ("1\n", h.emu(words("journal count --opcode 0x01010000 --host 6")).out);

    EXPECT_EQ(0, seam->unlinkPath(node));
    errno = 0;
    EXPECT_EQ(-1, seam->statPath(node, &st));
    EXPECT_EQ(ENOENT, errno);
    EXPECT_EQ(-1, openHost(h)->statPath(node, &st));
    EXPECT_TRUE(before == clitest::readFile(h.stateFile()));
}

TEST(EmulatedOsSeam, NodeWithAWrongMajorIsSeenAndCanBeReplaced) {
    EmuHost h("seam-major");
    h.emu(words("create"));
    h.emu(words("fault node-major --major 250"));
    auto seam = openHost(h);
    const char* node = "/dev/norvraid_sas_ioctl_node";
    struct stat st;
    ASSERT_EQ(0, seam->statPath(node, &st));
    EXPECT_EQ(250u, major(st.st_rdev));
    errno = 0;
    EXPECT_EQ(-1, seam->openFd(node, O_RDONLY));
    EXPECT_EQ(ENXIO, errno);
    ASSERT_EQ(0, seam->unlinkPath(node));
    ASSERT_EQ(0, seam->makeCharNode(node, S_IFCHR | 0400, makedev(251, 0)));
    int fd = seam->openFd(node, O_RDONLY);
    EXPECT_GT(fd, 0);
    seam->closeFd(fd);
    EXPECT_EQ("251\n", h.emu(words("get deviceNodes.0.major")).out);
}

TEST(EmulatedOsSeam, DriverNotLoadedLeavesNoTraceOfIt) {
    EmuHost h("seam-unloaded");
    h.emu(words("create"));
    h.emu(words("fault driver-unloaded"));
    auto seam = openHost(h);
    EXPECT_EQ(std::string::npos, readAll(*seam, "/proc/devices").find("norvraid"));
    for (const std::string& name : listNames(*seam, "/sys/class/scsi_host")) {
        if (name[0] == '.')
            continue;
        EXPECT_EQ("ahci\n", readAll(*seam, ("/sys/class/scsi_host/" + name + "/proc_name").c_str()));
    }
}

TEST(EmulatedOsSeam, OldKernelHasTheDriversProcTreeAndNoSysfs) {
    EmuHost h("seam-old");
    h.emu(words("create --controllers 2 --driver sas,swr --hosts 5,2 --pci 03:04.1,06:00.0 --old-kernel"));
    auto seam = openHost(h);
    char release[64];
    ASSERT_EQ(0, seam->kernelRelease(release, sizeof release));
    EXPECT_STREQ("2.4.21-4.EL", release);
    EXPECT_EQ(std::to_string(3 << 16 | 4 << 8 | 1) + "\n",
              readAll(*seam, "/proc/scsi/norvraid_sas/hba_map/5/bus_devfn"));
    EXPECT_EQ(std::to_string(6 << 16) + "\n", readAll(*seam, "/proc/scsi/norvsr/hba_map/2/bus_devfn"));
    EXPECT_NE(std::string::npos, readAll(*seam, "/proc/devices").find("\n250 norvraid_swr_ioctl\n"));
    char names[256];
    EXPECT_EQ(-1, seam->listDirectory("/sys/class/scsi_host", names, sizeof names));
}

TEST(EmulatedOsSeam, ShellSleepsMoveTheVirtualClockAndOthersAreRefused) {
    EmuHost h("seam-shell");
    h.emu(words("create"));
    {
        auto seam = openHost(h);
        EXPECT_EQ(0, seam->runShell("clear"));
        EXPECT_EQ(0, seam->runShell("sleep 5"));
        EXPECT_EQ(0u, seam->sleepSeconds(30));
        EXPECT_EQ(-1, seam->runShell("rm -rf /tmp/x"));
        EXPECT_EQ(-1, seam->runShell("sleep 5; reboot"));
        EXPECT_EQ(0, seam->runShell("cat /proc/meminfo | grep MemTotal > /..rdlog.tmp.tmp"));
        EXPECT_EQ(0u, readAll(*seam, "/..rdlog.tmp.tmp").find("MemTotal:"));
        EXPECT_EQ(0, seam->runShell("cat /proc/cpuinfo | grep \"model name\" > /..rdlog.tmp.tmp"));
        EXPECT_EQ(0u, readAll(*seam, "/..rdlog.tmp.tmp").find("model name\t: "));
        EXPECT_EQ(0, seam->unlinkPath("/..rdlog.tmp.tmp"));
    }
    EXPECT_EQ("35\n", h.emu(words("clock show")).out);
    std::string journal = h.emu(words("journal show")).out;
    EXPECT_NE(std::string::npos, journal.find("shell refused rm -rf /tmp/x\n"));
    EXPECT_NE(std::string::npos, journal.find("shell refused sleep 5; reboot\n"));
}

// A step whose journal line cannot be written (a directory takes the journal's name, as a
// read-only disk would stop it, but the same for every user) is not taken: the write and the sleep
// (by either call) each fail as an unsaved change does, and neither the clock nor the written file
// moves. A step that changes nothing of the host (a firmware read, a cleared screen, a copy of a
// few lines of its files) needs no write and is taken all the same; a command refused stays so.
TEST(EmulatedOsSeam, AStepWhoseJournalLineCannotBeWrittenFails) {
    EmuHost h("seam-nojournal");
    h.emu(words("create --hosts 6"));
    auto seam = openHost(h);
    const char* node = "/dev/norvraid_sas_ioctl_node";
    ASSERT_EQ(0, seam->makeCharNode(node, S_IFCHR | 0400, makedev(251, 0)));
    const std::string journal = h.stateFile() + ".journal";
    unlink(journal.c_str());
    ASSERT_EQ(0, mkdir(journal.c_str(), 0755));

    int fd = seam->openFd(node, O_RDONLY);
    ASSERT_GT(fd, 0);
    LowMemory area(2048);
    ASSERT_NE(nullptr, area.data());
    uint8_t packet[276];
    controllerInfoPacket(packet, 6, area.data());
    EXPECT_EQ(0, seam->ioctlFd(fd, 0xC1144D01UL, packet));
    EXPECT_EQ(0, packet[20 + 2]) << "frame status";
    seam->closeFd(fd);

    const char* written = "/proc/scsi/scsi";
    const std::string text = readAll(*seam, written);
    fd = seam->openFd(written, O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    errno = 0;
    EXPECT_EQ(-1, seam->writeFd(fd, "scsi add-single-device 6 0 8 0\n", 31));
    EXPECT_EQ(EIO, errno);
    seam->closeFd(fd);
    FILE* f = seam->openStream(written, "a");
    ASSERT_NE(nullptr, f);
    fputs("scsi add-single-device 6 0 8 0\n", f);
    EXPECT_EQ(EOF, fflush(f));
    fclose(f);
    EXPECT_EQ(text, readAll(*seam, written));

    errno = 0;
    EXPECT_EQ(30u, seam->sleepSeconds(30));
    EXPECT_EQ(EIO, errno);
    const struct {
        const char* command;
        int status;
        int error; // errno after a failure
    } rows[] = {
        {"sleep 5", 1 << 8, EIO},
        {"reboot", -1, EPERM},
        {"clear", 0, 0},
        {"cat /proc/meminfo | grep MemTotal > /..rdlog.tmp.tmp", 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.command);
        errno = 0;
        EXPECT_EQ(row.status, seam->runShell(row.command));
        if (row.status != 0) {
            EXPECT_EQ(row.error, errno);
        }
    }
    EXPECT_EQ(0u, readAll(*seam, "/..rdlog.tmp.tmp").find("MemTotal:"));
    EXPECT_EQ("0\n", h.emu(words("clock show")).out);
}

// A sleep whose clock cannot be written back (a directory takes the name of the state's
// temporary) has not slept, and the journal does not say it has.
TEST(EmulatedOsSeam, ASleepTheClockDidNotTakeIsNotJournaled) {
    EmuHost h("seam-nosleep");
    h.emu(words("create"));
    auto seam = openHost(h);
    const std::string temp = h.stateFile() + ".tmp";
    ASSERT_EQ(0, mkdir(temp.c_str(), 0755));
    EXPECT_EQ(30u, seam->sleepSeconds(30));
    EXPECT_NE(0, seam->runShell("sleep 5"));
    ASSERT_EQ(0, rmdir(temp.c_str()));
    EXPECT_EQ("0\n", h.emu(words("clock show")).out);
    EXPECT_EQ("", h.emu(words("journal show")).out);
}

// A host the run may only read (a state no one may write, as root) is no clock the run may move,
// but the run's own time goes on with its sleeps, as a progress screen on it needs, and each sleep
// is journaled as a read is; the host, and another run on it, keep the host's time.
TEST(EmulatedOsSeam, ASleepOnAHostTheRunMayOnlyReadMovesTheRunsOwnTime) {
    EmuHost h("seam-readonly-sleep");
    h.emu(words("create"));
    auto seam = openHost(h);
    const time_t start = seam->timeOfDay();
    ASSERT_EQ(0, chmod(h.stateFile().c_str(), 0444));
    EXPECT_EQ(0u, seam->sleepSeconds(30));
    EXPECT_EQ(0, seam->runShell("sleep 5"));
    EXPECT_EQ(start + 35, seam->timeOfDay());
    EXPECT_EQ(start, openHost(h)->timeOfDay());
    EXPECT_EQ("0\n", h.emu(words("clock show")).out);
    EXPECT_EQ("os sleep 30\nshell sleep 5\n", h.emu(words("journal show")).out);
}

TEST(EmulatedOsSeam, PathsOutsideTheEmulatedTreeAreTheRealOnes) {
    EmuHost h("seam-real");
    h.emu(words("create"));
    auto seam = openHost(h);
    std::string file = h.dir() + "/plain.txt";
    clitest::writeFile(file, "x");
    EXPECT_EQ("x", readAll(*seam, file.c_str()));
    char resolved[PATH_MAX], expected[PATH_MAX];
    ASSERT_NE(nullptr, seam->realPath(file.c_str(), resolved));
    ASSERT_NE(nullptr, realpath(file.c_str(), expected));
    EXPECT_STREQ(expected, resolved);
    // A user's SYSFS_PATH names a real directory, so it stays as given.
    EXPECT_EQ(-1, seam->accessPath((h.dir() + "/sys/class").c_str(), F_OK));
}

// A run keeps to the host it started on: its state file replaced by another host (a link to it,
// or its file moved there) or moved away meanwhile, the run's changes fail with the reason, and
// neither the other host nor anything at the path is written; saves of other runs and of norvemu
// are taken up as before.
TEST(EmulatedOsSeam, ARunWritesOnlyTheStateFileItStartedOn) {
    using clitest::StateReplacement;
    const struct {
        const char* what;
        bool norvemuSaved; // else REPLACEMENT
        StateReplacement replacement;
        const char* refusal; // empty: the change is made
    } rows[] = {
        {"norvemu saved", true, StateReplacement::MovedAway, ""},
        {"a link to another host", false, StateReplacement::LinkedToAnother, "was replaced while in use"},
        {"another host moved there", false, StateReplacement::AnotherMovedThere, "was replaced while in use"},
        {"moved away", false, StateReplacement::MovedAway, "was removed while in use"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EmuHost h("seam-replaced"), other("seam-other");
        h.emu(words("create"));
        other.emu(words("create --controllers 2"));
        const std::string path = h.stateFile();
        auto seam = openHost(h);
        ASSERT_EQ(0u, seam->sleepSeconds(5));
        if (row.norvemuSaved)
            h.emu(words("clock advance 100"));
        else
            clitest::replaceState(path, other.stateFile(), row.replacement);
        const std::string otherBefore = clitest::readFile(other.stateFile());
        struct stat before;
        const bool wasThere = lstat(path.c_str(), &before) == 0;
        testing::internal::CaptureStderr();
        const unsigned left = seam->sleepSeconds(30);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(otherBefore, clitest::readFile(other.stateFile()));
        if (*row.refusal == '\0') {
            EXPECT_EQ(0u, left) << err;
            EXPECT_EQ("135\n", h.emu(words("clock show")).out);
            continue;
        }
        EXPECT_EQ(30u, left);
        EXPECT_EQ("emulated host: emulated host state " + path + " " + row.refusal, err.substr(0, err.find(';')));
        struct stat after;
        ASSERT_EQ(wasThere, lstat(path.c_str(), &after) == 0);
        if (wasThere) {
            EXPECT_EQ(before.st_ino, after.st_ino);
            EXPECT_EQ(before.st_mode, after.st_mode);
        }
    }
}

} // namespace
