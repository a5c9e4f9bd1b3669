// The real host's seam, on this machine's own /proc and /sys (which carry no controller).
#include "os/LinuxOsSeam.h"

#include "support/CliRun.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

// listDirectory packs the names back to back, each ending in NUL, and returns their count; on -1
// the loop never runs and the set stays empty.
std::set<std::string> listNames(OsSeam& seam, const char* dir) {
    char names[65536];
    int n = seam.listDirectory(dir, names, sizeof names);
    std::set<std::string> out;
    const char* p = names;
    for (int i = 0; i < n; ++i, p += strlen(p) + 1)
        out.insert(p);
    return out;
}

// /proc is expected to list "." and "..", which the seam keeps; a 4-byte buffer cannot hold the
// listing, and a missing directory fails in the same way, with -1.
TEST(LinuxOsSeam, ListsRealDirectoriesWithDots) {
    LinuxOsSeam seam;
    std::set<std::string> names = listNames(seam, "/proc");
    EXPECT_TRUE(names.count("."));
    EXPECT_TRUE(names.count(".."));
    EXPECT_TRUE(names.count("self"));
    char small[4];
    errno = 0;
    EXPECT_EQ(-1, seam.listDirectory("/proc", small, sizeof small));
    EXPECT_EQ(-1, seam.listDirectory("/no/such/dir", small, sizeof small));
}

// openStream gives a stdio stream for a path; the machine's /proc/devices must list character
// devices and must not name the controller driver.
TEST(LinuxOsSeam, ReadsProcFilesAndKernelRelease) {
    LinuxOsSeam seam;
    FILE* f = seam.openStream("/proc/devices", "r");
    ASSERT_NE(nullptr, f);
    char line[256];
    bool sawDriver = false, sawCharHeader = false;
    while (fgets(line, sizeof line, f)) {
        sawCharHeader |= strncmp(line, "Character devices:", 18) == 0;
        sawDriver |= strstr(line, "norvraid") != nullptr;
    }
    fclose(f);
    EXPECT_TRUE(sawCharHeader);
    EXPECT_FALSE(sawDriver) << "this machine has no controller driver";

    char release[128];
    // The kernel release must fit with its terminator; a 2-byte buffer is too small for any
    // release, so -1 is expected there.
    ASSERT_EQ(0, seam.kernelRelease(release, sizeof release));
    EXPECT_NE(0u, strlen(release));
    EXPECT_EQ(-1, seam.kernelRelease(release, 2));
}

// Each SCSI host whose proc_name can be read must name a driver other than the controller's;
// entries starting with '.' and hosts without a readable proc_name are skipped.
TEST(LinuxOsSeam, NoScsiHostOfTheDriverInSysfs) {
    LinuxOsSeam seam;
    char names[65536];
    int n = seam.listDirectory("/sys/class/scsi_host", names, sizeof names);
    const char* p = names;
    for (int i = 0; i < n; ++i, p += strlen(p) + 1) {
        if (*p == '.')
            continue;
        std::string procName = std::string("/sys/class/scsi_host/") + p + "/proc_name";
        FILE* f = seam.openStream(procName.c_str(), "r");
        if (!f)
            continue;
        char driver[64] = "";
        if (!fgets(driver, sizeof driver, f))
            driver[0] = '\0';
        fclose(f);
        EXPECT_EQ(nullptr, strstr(driver, "norvraid")) << p;
    }
}

// The steps build on one another: a 3-byte file is renamed to b, then the link l points to the
// relative name "b".
TEST(LinuxOsSeam, FilesAndLinksBehaveAsLinux) {
    LinuxOsSeam seam;
    std::string dir = clitest::makeTempDir("seam"), file = dir + "/a", moved = dir + "/b", link = dir + "/l";
    int fd = seam.openFd(file.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(3, seam.writeFd(fd, "abc", 3));
    EXPECT_EQ(0, seam.closeFd(fd));
    ASSERT_EQ(0, seam.renamePath(file.c_str(), moved.c_str()));
    ASSERT_EQ(0, symlink("b", link.c_str()));
    struct stat st;
    // statPath follows the link to b's 3 bytes, while lstatPath reports the link itself.
    EXPECT_EQ(0, seam.statPath(link.c_str(), &st));
    EXPECT_EQ(3, st.st_size);
    EXPECT_EQ(0, seam.lstatPath(link.c_str(), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    char target[64];
    // readLink returns the target's length without a terminator: 1 for "b".
    EXPECT_EQ(1, seam.readLink(link.c_str(), target, sizeof target));
    char resolved[PATH_MAX], expected[PATH_MAX];
    ASSERT_NE(nullptr, seam.realPath(link.c_str(), resolved));
    // libc's realpath of b gives the expected answer, since the temporary directory may itself sit
    // behind a link.
    ASSERT_NE(nullptr, realpath(moved.c_str(), expected));
    EXPECT_STREQ(expected, resolved);
    fd = seam.openFd(moved.c_str(), O_RDONLY);
    char buf[8];
    EXPECT_EQ(3, seam.readFd(fd, buf, sizeof buf));
    // An ioctl on a regular file fails with -1.
    EXPECT_EQ(-1, seam.ioctlFd(fd, 0xc1144d01, buf));
    seam.closeFd(fd);
    EXPECT_EQ(0, seam.accessPath(moved.c_str(), R_OK));
    EXPECT_EQ(0, seam.unlinkPath(link.c_str()));
    EXPECT_EQ(0, seam.unlinkPath(moved.c_str()));
    // After both unlinks the file is gone, so the check fails with -1 and errno is ENOENT.
    EXPECT_EQ(-1, seam.accessPath(moved.c_str(), F_OK));
    EXPECT_EQ(ENOENT, errno);
}

} // namespace
