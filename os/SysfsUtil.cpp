/*
 * Finds, inspects and reads sysfs entries and device nodes, reaching the file system only through
 * osSeam(). Paths are joined onto the root from getSysfsRoot and checked with lstat, so a symlink
 * is seen as a symlink. Links are followed by hand in resolveLink and by realPath in
 * checkLinkTarget. Failure is -1 or 1 depending on the helper.
 */
#include "SysfsUtil.h"

#include "OsSeam.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>

int kernelAtLeast(int major, int minor) {
    char release[256];
    if (osSeam().kernelRelease(release, sizeof release) != 0)
        return -1;
    const char* dot = strchr(release, '.');
    if (!dot)
        return -1;
    // atoi reads only leading digits. Release "5.15.0-91" gives major 5 and minor 15, so
    // kernelAtLeast(5, 4) is 1 and kernelAtLeast(6, 1) is 0.
    int kernelMajor = atoi(release);
    int kernelMinor = atoi(dot + 1);
    return kernelMajor > major || (kernelMajor == major && kernelMinor >= minor) ? 1 : 0;
}

int getSysfsRoot(char* buffer, size_t length) {
    if (!buffer || length == 0)
        return -1;
    memset(buffer, 0, length);
    const char* env = getenv("SYSFS_PATH");
    strncpy(buffer, env ? env : "/sys", length - 1);
    // Trailing slashes of SYSFS_PATH are dropped so that each join adds exactly one. "/tmp/sys//"
    // becomes "/tmp/sys", and "/" becomes empty, which still yields paths such as "/class/x".
    if (env) {
        size_t n = strlen(buffer);
        while (n > 0 && buffer[n - 1] == '/')
            buffer[--n] = '\0';
    }
    return 0;
}

namespace {

int sysfsPath(char* buffer, const char* group, const char* name) {
    char root[kSysfsPathSize];
    if (!buffer || !name || getSysfsRoot(root, sizeof root) != 0)
        return -1;
    if (snprintf(buffer, kSysfsPathSize, "%s/%s/%s", root, group, name) >= int(kSysfsPathSize))
        return -1;
    // The entry must exist as a directory or a symlink. lstat does not follow the link, so a link
    // to a missing target still passes.
    return isDirectory(buffer) == 0 || isSymlink(buffer) == 0 ? 0 : -1;
}

int pathIs(const char* path, mode_t type) {
    struct stat st;
    if (!path || osSeam().lstatPath(path, &st) != 0)
        return 1;
    return (st.st_mode & S_IFMT) == type ? 0 : 1;
}

} // namespace

int getSysfsClassPath(char* buffer, const char* name) { return sysfsPath(buffer, "class", name); }

int getSysfsBusPath(char* buffer, const char* name) { return sysfsPath(buffer, "bus", name); }

int isDirectory(const char* path) { return pathIs(path, S_IFDIR); }

int isSymlink(const char* path) { return pathIs(path, S_IFLNK); }

int cli_is_path_file(const char* path) {
    struct stat st;
    if (!path || osSeam().lstatPath(path, &st) != 0) {
        printf("cli_is_path_file: stat on %s failed\n", path ? path : "(null)");
        return 1;
    }
    // lstat is used, so a symlink to a regular file gives 1.
    return S_ISREG(st.st_mode) ? 0 : 1;
}

int getNameFromPath(const char* path, char* out, size_t length) {
    if (!path || !out || length == 0)
        return -1;
    char copy[PATH_MAX];
    snprintf(copy, sizeof copy, "%s", path);
    size_t n = strlen(copy);
    // Only one trailing slash is dropped: "/sys/class/x/" gives "x", while "/" and a path without
    // a slash give -1.
    if (n > 0 && copy[n - 1] == '/')
        copy[n - 1] = '\0';
    const char* slash = strrchr(copy, '/');
    if (!slash)
        return -1;
    snprintf(out, length, "%s", slash + 1);
    return 0;
}

int resolveLink(const char* path, char* out, size_t length) {
    if (!path || !out || length == 0 || isSymlink(path) != 0)
        return -1;
    char target[256];
    ssize_t n = osSeam().readLink(path, target, sizeof target - 1);
    if (n < 0)
        return -1;
    target[n] = '\0';
    // Only a target beginning with '.' is joined onto the link's directory; for any other target,
    // 0 is returned and OUT is not written.
    if (target[0] != '.')
        return 0;
    // Each '/' in the leading run of "../" steps one directory up from the link's own.
    size_t run = strspn(target, "./");
    int ups = 0;
    size_t lastSlash = 0;
    for (size_t i = 0; i < run; ++i)
        if (target[i] == '/') {
            ++ups;
            lastSlash = i;
        }
    char base[PATH_MAX];
    snprintf(base, sizeof base, "%s", path);
    // One component is removed for the link's own name and one more per "../". Link
    // "/sys/class/c/l" with target "../../devices/d" has ups 2 and lastSlash 5, so the base
    // becomes "/sys" and the join gives "/sys/devices/d".
    for (int i = 0; i <= ups; ++i) {
        char* slash = strrchr(base, '/');
        if (!slash)
            break;
        *slash = '\0';
    }
    char joined[256];
    if (snprintf(joined, sizeof joined, "%s%s", base, target + lastSlash) >= int(sizeof joined))
        joined[sizeof joined - 1] = '\0';
    snprintf(out, length, "%s", joined);
    return 0;
}

int checkLinkTarget(const char* directory, char* out, size_t length, const char* linkName) {
    if (!directory || !out || length == 0 || !linkName)
        return -1;
    if (isDirectory(directory) != 0 && isSymlink(directory) != 0)
        return -1;
    char link[PATH_MAX];
    snprintf(link, sizeof link, "%s/%s", directory, linkName);
    char resolved[PATH_MAX];
    if (!osSeam().realPath(link, resolved))
        return 1;
    char name[256];
    if (getNameFromPath(resolved, name, sizeof name) != 0)
        return 1;
    // A device path cut to fit OUT would name another device: one that does not fit is refused.
    char device[PATH_MAX];
    // A return of LENGTH or more means the device path would not fit with its NUL. "/dev/sg3" is 8
    // characters, so LENGTH must be at least 9.
    if (snprintf(device, sizeof device, "/dev/%s", name) >= static_cast<int>(length))
        return 1;
    int fd = osSeam().openFd(device, O_RDONLY);
    if (fd < 0)
        return 1;
    osSeam().closeFd(fd);
    snprintf(out, length, "%s", device);
    return 0;
}

int cli_read_attribute(const char* path, char* buffer, size_t size) {
    int fd = osSeam().openFd(path, O_RDONLY);
    if (fd < 0) {
        printf("cli_read_attribute: open %s failed\n", path);
        return -1;
    }
    // One read of up to SIZE bytes, with no NUL added; the caller must terminate the text at the
    // returned count.
    ssize_t n = osSeam().readFd(fd, buffer, size);
    osSeam().closeFd(fd);
    if (n < 0) {
        printf("cli_read_attribute: read from %s failed\n", path);
        return -1;
    }
    return static_cast<int>(n);
}

int cli_write_attribute(const char* path, const char* text, size_t length) {
    int fd = osSeam().openFd(path, O_WRONLY);
    if (fd < 0) {
        printf("cli_write_attribute: open %s failed\n", path);
        return -1;
    }
    ssize_t n = osSeam().writeFd(fd, text, length);
    osSeam().closeFd(fd);
    if (n < 0 || static_cast<size_t>(n) != length) {
        printf("cli_write_attribute: write to %s failed\n", path);
        return -1;
    }
    return static_cast<int>(length);
}

// Trailing blanks, newlines and carriage returns are removed. "ab \n" becomes "ab", while "  \n"
// is left whole because keep is 3.
void trimTrailing(char* text) {
    if (!text)
        return;
    // Leading blanks and the first other character stay, whatever that character is.
    size_t keep = strspn(text, " ") + 1;
    size_t n = strlen(text);
    while (n > keep && (text[n - 1] == ' ' || text[n - 1] == '\n' || text[n - 1] == '\r'))
        text[--n] = '\0';
}

namespace {
int compareNames(const void* a, const void* b) {
    return strcmp(*static_cast<const char* const*>(a), *static_cast<const char* const*>(b));
}
} // namespace

bool DirectoryNames::read(const char* path, bool sorted) {
    count_ = 0;
    // count_ is cleared first, so a failed read leaves no names. The stored pointers point into
    // buffer_ and stay valid only until the next read.
    int n = osSeam().listDirectory(path, buffer_, sizeof buffer_);
    if (n < 0)
        return false;
    const char* p = buffer_;
    for (int i = 0; i < n && count_ < kMaxNames; ++i) {
        names_[count_++] = p;
        p += strlen(p) + 1;
    }
    if (sorted)
        qsort(names_, static_cast<size_t>(count_), sizeof names_[0], compareNames);
    return true;
}
