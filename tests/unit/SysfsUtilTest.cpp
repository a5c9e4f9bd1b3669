// The small sysfs routines, on this machine's own file system.
#include "os/SysfsUtil.h"
#include "support/CliRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each input is copied into a writable 32-byte buffer because trimTrailing edits in place. The
// rows fix the exact results, all-whitespace inputs included.
TEST(SysfsUtil, TrimTrailing) {
    struct {
        const char* in;
        const char* out;
    } cases[] = {{"norvraid_sas\n", "norvraid_sas"},
                 {"norvsr \r\n", "norvsr"},
                 {"a b  ", "a b"},
                 {"   ", "   "},
                 {" \n", " \n"},
                 {"  x \n", "  x"},
                 {"\n\n", "\n"},
                 {"", ""},
                 {"norvraid_sas2", "norvraid_sas2"}};
    for (const auto& c : cases) {
        char text[32];
        strcpy(text, c.in);
        trimTrailing(text);
        EXPECT_STREQ(c.out, text) << '"' << c.in << '"';
    }
}

// The last path part is taken, with a trailing slash ignored, and cut to size-1 characters, which
// is 7 in this 8-byte buffer. A path without a slash, or a null path, gives -1.
TEST(SysfsUtil, NameFromPath) {
    char out[8];
    EXPECT_EQ(0, getNameFromPath("/sys/class/scsi_host/host12/", out, sizeof out));
    EXPECT_STREQ("host12", out);
    EXPECT_EQ(0, getNameFromPath("/a/averylongname", out, sizeof out));
    EXPECT_STREQ("averylo", out);
    EXPECT_EQ(-1, getNameFromPath("nodir", out, sizeof out));
    EXPECT_EQ(-1, getNameFromPath(nullptr, out, sizeof out));
}

// SYSFS_PATH replaces /sys, with its trailing slashes dropped; unsetting it brings back the
// default /sys for the next check. A size of 0 fails.
TEST(SysfsUtil, SysfsRootFromTheEnvironment) {
    char root[64];
    setenv("SYSFS_PATH", "/mnt/sys//", 1);
    EXPECT_EQ(0, getSysfsRoot(root, sizeof root));
    EXPECT_STREQ("/mnt/sys", root);
    unsetenv("SYSFS_PATH");
    EXPECT_EQ(0, getSysfsRoot(root, sizeof root));
    EXPECT_STREQ("/sys", root);
    EXPECT_EQ(-1, getSysfsRoot(root, 0));
}

// Builds a sysfs-like tree under a temporary directory. The relative link is joined onto hostDir
// and its ".." parts are resolved, so three levels up from host0 lands on base/sys.
TEST(SysfsUtil, RelativeLinkJoinedOntoItsDirectory) {
    std::string base = clitest::makeTempDir("sysfs-link");
    std::string hostDir = base + "/sys/class/scsi_host/host0";
    for (const char* part : {"/sys", "/sys/class", "/sys/class/scsi_host", "/sys/class/scsi_host/host0"})
        ASSERT_EQ(0, mkdir((base + part).c_str(), 0755));
    std::string link = hostDir + "/device";
    ASSERT_EQ(0, symlink("../../../devices/pci0000:00/0000:00:1c.0/0000:02:00.0/host0", link.c_str()));
    char out[256];
    EXPECT_EQ(0, resolveLink(link.c_str(), out, sizeof out));
    EXPECT_EQ(base + "/sys/devices/pci0000:00/0000:00:1c.0/0000:02:00.0/host0", std::string(out));
    // A directory is not a link, so resolveLink fails on it.
    EXPECT_EQ(-1, resolveLink(hostDir.c_str(), out, sizeof out));
    // isSymlink and isDirectory answer 0 for yes and 1 for no. The link is not a directory, and
    // its target was never created.
    EXPECT_EQ(0, isSymlink(link.c_str()));
    EXPECT_EQ(0, isDirectory(hostDir.c_str()));
    EXPECT_EQ(1, isDirectory(link.c_str()));
}

// checkLinkTarget writes the target of the named link in the directory only when it fits with its
// terminator, which takes 10 bytes for /dev/null. A target that does not exist, or a missing link,
// gives 1; a missing directory gives -1.
TEST(SysfsUtil, LinkTargetNamesTheDeviceOnlyWhenItsPathFits) {
    std::string base = clitest::makeTempDir("sysfs-block");
    ASSERT_EQ(0, mkdir((base + "/disk").c_str(), 0755));
    ASSERT_EQ(0, symlink("/dev/null", (base + "/disk/block").c_str()));
    ASSERT_EQ(0, symlink("/nonexistent/sdq", (base + "/disk/gone").c_str()));
    const struct {
        const char* link;
        size_t length;
        int result;
        const char* out;
    } cases[] = {
        // clang-format off
        {"block", 64, 0, "/dev/null"},
        {"block", 10, 0, "/dev/null"},
        {"block", 9, 1, "unchanged"}, // "/dev/null" and its terminator need 10
        {"gone", 64, 1, "unchanged"},
        {"missing", 64, 1, "unchanged"},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.link) + " " + std::to_string(c.length));
        char out[64];
        // The sentinel shows whether anything was written.
        strcpy(out, "unchanged");
        EXPECT_EQ(c.result, checkLinkTarget((base + "/disk").c_str(), out, c.length, c.link));
        EXPECT_STREQ(c.out, out);
    }
    char out[64];
    EXPECT_EQ(-1, checkLinkTarget((base + "/nodir").c_str(), out, sizeof out, "block"));
}

} // namespace
