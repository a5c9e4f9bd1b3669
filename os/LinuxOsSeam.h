/*
 * Declares the Linux host of the OS seam, which overrides every operation of OsSeam, along with
 * the free directory-listing function that its listDirectory forwards to.
 */
#ifndef NORVCLI_OS_LINUXOSSEAM_H
#define NORVCLI_OS_LINUXOSSEAM_H

#include "OsSeam.h"

// The real host: every operation is the Linux call it is named after.
class LinuxOsSeam : public OsSeam {
public:
    FILE* openStream(const char* path, const char* mode) override;
    // A default argument is taken from the static type of the call, so openFd called through an
    // OsSeam reference uses the base's default. Both defaults are 0; changing only one would make
    // the two call forms differ.
    int openFd(const char* path, int flags, mode_t mode = 0) override;
    int closeFd(int fd) override;
    ssize_t readFd(int fd, void* buf, size_t len) override;
    ssize_t writeFd(int fd, const void* buf, size_t len) override;
    int statPath(const char* path, struct stat* st) override;
    int lstatPath(const char* path, struct stat* st) override;
    int accessPath(const char* path, int how) override;
    int unlinkPath(const char* path) override;
    int renamePath(const char* from, const char* to) override;
    int makeCharNode(const char* path, mode_t mode, dev_t dev) override;
    // Forwards to listDirectoryEntries, which fails rather than hand back part of a listing.
    int listDirectory(const char* path, char* names, size_t capacity) override;
    ssize_t readLink(const char* path, char* buf, size_t len) override;
    char* realPath(const char* path, char* resolved) override;
    int kernelRelease(char* buf, size_t len) override;
    int ioctlFd(int fd, unsigned long request, void* packet) override;
    void* loadLibrary(const char* path, int flags) override;
    void* findSymbol(void* handle, const char* name) override;
    int closeLibrary(void* handle) override;
    const char* loaderError() override;
    int runShell(const char* command) override;
    unsigned int sleepSeconds(unsigned int seconds) override;
    time_t timeOfDay() override;
};

// Directory listing shared by both hosts: the names in the order readdir yields them.
int listDirectoryEntries(const char* path, char* names, size_t capacity);

#endif
