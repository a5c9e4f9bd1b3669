#ifndef NORVCLI_OS_SYSFSUTIL_H
#define NORVCLI_OS_SYSFSUTIL_H

// Small routines over /proc and sysfs, shared by controller discovery and the logical-drive
// exposure. Everything goes through the OS seam.

#include <stddef.h>
#include <sys/types.h>

// 1 when the running kernel's release is at least MAJOR.MINOR, 0 when older, -1 when the release
// cannot be read or has no '.'.
int kernelAtLeast(int major, int minor);

// The sysfs root: $SYSFS_PATH without trailing '/', else "/sys". -1 for a null or empty buffer.
int getSysfsRoot(char* buffer, size_t length);
// ROOT/class/NAME and ROOT/bus/NAME into a 256-byte buffer; 0 when it is a directory or a link.
int getSysfsClassPath(char* buffer, const char* name);
int getSysfsBusPath(char* buffer, const char* name);
const size_t kSysfsPathSize = 256;

// 0 when the path (not followed) is a directory, a link, a regular file; 1 otherwise.
int isDirectory(const char* path);
int isSymlink(const char* path);
int cli_is_path_file(const char* path);

// The text after the last '/' (one trailing '/' ignored); -1 on bad arguments or no '/'.
int getNameFromPath(const char* path, char* out, size_t length);
// The target of a relative link, joined onto the link's own directory; -1 when PATH is not a
// readable link.
int resolveLink(const char* path, char* out, size_t length);
// The device path named by the link DIRECTORY/LINKNAME (a sysfs "block" link): 0 with the
// /dev path in OUT (of LENGTH bytes) when that device opens and its path fits; -1 when DIRECTORY
// is unusable; 1 otherwise.
int checkLinkTarget(const char* directory, char* out, size_t length, const char* linkName);

// One read of at most SIZE bytes; the count read, or -1 (with a message).
int cli_read_attribute(const char* path, char* buffer, size_t size);
// One write of LENGTH bytes; LENGTH, or -1 (with a message).
int cli_write_attribute(const char* path, const char* text, size_t length);
// Removes trailing blanks and line ends; leading blanks and the first other character are never
// removed.
void trimTrailing(char* text);

// The names of a directory's entries, in the order the directory yields them ("." and ".."
// included), or sorted by name; false when it cannot be read.
class DirectoryNames {
public:
    DirectoryNames() : count_(0) {}
    bool read(const char* path, bool sorted);
    int getCount() const { return count_; }
    const char* get(int index) const { return names_[index]; }

private:
    static const int kMaxNames = 512;
    char buffer_[16384];
    const char* names_[kMaxNames];
    int count_;
};

#endif
