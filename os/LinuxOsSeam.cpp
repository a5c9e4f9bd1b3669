/*
 * Serves each OsSeam operation by calling the Linux or C library function it is named after and
 * returning that result unchanged, with errno as that call left it. kernelRelease and
 * listDirectoryEntries add checks of their own: each copies into the caller's buffer only what
 * fits whole, and otherwise fails with ERANGE or ENOBUFS.
 */
#include "LinuxOsSeam.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/utsname.h>
#include <unistd.h>

FILE* LinuxOsSeam::openStream(const char* path, const char* mode) { return fopen(path, mode); }
int LinuxOsSeam::openFd(const char* path, int flags, mode_t mode) { return open(path, flags, mode); }
int LinuxOsSeam::closeFd(int fd) { return close(fd); }
ssize_t LinuxOsSeam::readFd(int fd, void* buf, size_t len) { return read(fd, buf, len); }
ssize_t LinuxOsSeam::writeFd(int fd, const void* buf, size_t len) { return write(fd, buf, len); }
int LinuxOsSeam::statPath(const char* path, struct stat* st) { return stat(path, st); }
int LinuxOsSeam::lstatPath(const char* path, struct stat* st) { return lstat(path, st); }
int LinuxOsSeam::accessPath(const char* path, int how) { return access(path, how); }
int LinuxOsSeam::unlinkPath(const char* path) { return unlink(path); }
int LinuxOsSeam::renamePath(const char* from, const char* to) { return rename(from, to); }
// S_IFCHR is added to MODE, so callers pass only permission bits and the node made is a character
// device.
int LinuxOsSeam::makeCharNode(const char* path, mode_t mode, dev_t dev) { return mknod(path, mode | S_IFCHR, dev); }
int LinuxOsSeam::listDirectory(const char* path, char* names, size_t capacity) {
    return listDirectoryEntries(path, names, capacity);
}
ssize_t LinuxOsSeam::readLink(const char* path, char* buf, size_t len) { return readlink(path, buf, len); }
char* LinuxOsSeam::realPath(const char* path, char* resolved) { return realpath(path, resolved); }
int LinuxOsSeam::ioctlFd(int fd, unsigned long request, void* packet) { return ioctl(fd, request, packet); }
void* LinuxOsSeam::loadLibrary(const char* path, int flags) { return dlopen(path, flags); }
void* LinuxOsSeam::findSymbol(void* handle, const char* name) { return dlsym(handle, name); }
int LinuxOsSeam::closeLibrary(void* handle) { return dlclose(handle); }
const char* LinuxOsSeam::loaderError() { return dlerror(); }
int LinuxOsSeam::runShell(const char* command) { return system(command); }
unsigned int LinuxOsSeam::sleepSeconds(unsigned int seconds) { return sleep(seconds); }

time_t LinuxOsSeam::timeOfDay() { return time(nullptr); }

int LinuxOsSeam::kernelRelease(char* buf, size_t len) {
    struct utsname u;
    if (uname(&u) != 0)
        return -1;
    // The release is copied only together with its NUL. A 10-character release needs LEN of at
    // least 11, and a smaller buffer gets ERANGE rather than a cut string.
    if (len == 0 || strlen(u.release) >= len) {
        errno = ERANGE;
        return -1;
    }
    strcpy(buf, u.release);
    return 0;
}

int listDirectoryEntries(const char* path, char* names, size_t capacity) {
    DIR* dir = opendir(path);
    if (!dir)
        return -1;
    int count = 0;
    size_t used = 0;
    // The 64-bit form: a 32-bit readdir fails with EOVERFLOW on file systems whose directory
    // offsets are 64-bit hashes (ext4 seen from a 32-bit process on a 64-bit kernel).
    while (struct dirent64* e = readdir64(dir)) {
        // Each name is stored with its NUL, so "." and ".." alone take 2 + 3 = 5 bytes of
        // CAPACITY.
        size_t need = strlen(e->d_name) + 1;
        if (used + need > capacity) {
            // A truncated list would make discovery silently miss hosts.
            closedir(dir);
            // errno is set after closedir, so that call cannot change what the caller sees.
            errno = ENOBUFS;
            return -1;
        }
        memcpy(names + used, e->d_name, need);
        used += need;
        // The count includes "." and "..", since no entry is skipped.
        ++count;
    }
    closedir(dir);
    return count;
}
