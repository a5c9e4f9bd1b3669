#ifndef NORVCLI_OS_OSSEAM_H
#define NORVCLI_OS_OSSEAM_H

// The one way product code reaches the operating system. The program's entry installs one
// implementation before anything uses it; nothing above this interface may know which.
// Each operation has the meaning (and the errno behaviour) of the Linux call it is named after.
// The terminal (ncurses, select on standard input, paging input) stays outside.

#include <cstdio>
#include <cstddef>
#include <ctime>
#include <sys/stat.h>
#include <sys/types.h>

class OsSeam {
public:
    virtual ~OsSeam() {}

    // Files and descriptors.
    virtual FILE* openStream(const char* path, const char* mode) = 0;       // fopen
    virtual int openFd(const char* path, int flags, mode_t mode = 0) = 0;   // open
    virtual int closeFd(int fd) = 0;                                        // close
    virtual ssize_t readFd(int fd, void* buf, size_t len) = 0;              // read
    virtual ssize_t writeFd(int fd, const void* buf, size_t len) = 0;       // write
    virtual int statPath(const char* path, struct stat* st) = 0;            // stat
    virtual int lstatPath(const char* path, struct stat* st) = 0;           // lstat
    virtual int accessPath(const char* path, int how) = 0;                  // access
    virtual int unlinkPath(const char* path) = 0;                           // unlink
    virtual int renamePath(const char* from, const char* to) = 0;           // rename
    virtual int makeCharNode(const char* path, mode_t mode, dev_t dev) = 0; // mknod
    // Names of a directory's entries in the order the directory yields them ("." and ".."
    // included), written as consecutive NUL-terminated strings into NAMES (at most CAPACITY
    // bytes); returns the number of names, or -1 when the directory cannot be read.
    virtual int listDirectory(const char* path, char* names, size_t capacity) = 0;
    virtual ssize_t readLink(const char* path, char* buf, size_t len) = 0; // readlink
    virtual char* realPath(const char* path, char* resolved) = 0;          // realpath
    virtual int kernelRelease(char* buf, size_t len) = 0;                  // uname().release

    // The controller driver.
    virtual int ioctlFd(int fd, unsigned long request, void* packet) = 0; // ioctl

    // The dynamic loader.
    virtual void* loadLibrary(const char* path, int flags) = 0;   // dlopen
    virtual void* findSymbol(void* handle, const char* name) = 0; // dlsym
    virtual int closeLibrary(void* handle) = 0;                   // dlclose
    virtual const char* loaderError() = 0;                        // dlerror

    // Processes and time passing.
    virtual int runShell(const char* command) = 0;               // system
    virtual unsigned int sleepSeconds(unsigned int seconds) = 0; // sleep
    virtual time_t timeOfDay() = 0;                              // time(nullptr)
};

// Makes SEAM the one every later osSeam() call serves; the caller keeps it alive.
void installOsSeam(OsSeam& seam);
// The installed seam; the real host when none was installed.
OsSeam& osSeam();

#endif
