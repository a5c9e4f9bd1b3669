#include "SideFiles.h"

#include "HostFileWrites.h"
#include "HostState.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <ftw.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace emu {

SideAccess::SideAccess(const std::string& stateFile)
    : follows_(false), givesAway_(false), uid_(geteuid()), gid_(getegid()), fileMode_(0644), dirMode_(0755) {
    struct stat st;
    if (stat(stateFile.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    follows_ = true;
    givesAway_ = geteuid() == 0 && (st.st_uid != geteuid() || st.st_gid != getegid());
    uid_ = st.st_uid;
    gid_ = st.st_gid;
    // The owner keeps writing them whatever the state's mode: a lock, a journal and a tree are
    // written by reads as well, and a state its owner made read-only is still read.
    fileMode_ = 0600 | (st.st_mode & 066);
    dirMode_ = 0700;
    if (st.st_mode & 060)
        dirMode_ |= 010 | (st.st_mode & 060);
    if (st.st_mode & 006)
        dirMode_ |= 001 | (st.st_mode & 006);
}

namespace {

mode_t modeOfKind(const SideAccess& access, const struct stat& st) {
    return S_ISDIR(st.st_mode) ? access.dirMode() : access.fileMode();
}

} // namespace

bool SideAccess::adopt(int fd) const {
    struct stat st;
    if (!follows_)
        return true;
    if (fstat(fd, &st) != 0)
        return !givesAway_;
    // Owner first: a change of owner drops the set-id bits.
    if (givesAway_ && (st.st_uid != uid_ || st.st_gid != gid_) && fchown(fd, uid_, gid_) != 0)
        return false;
    const mode_t mode = modeOfKind(*this, st);
    if ((st.st_mode & 07777) == mode || (!givesAway_ && st.st_uid != geteuid()))
        return true;
    // A file of this run's own made under its umask takes the state's access all the same; one it
    // cannot change stays as it is, as long as it is not root's to give away.
    return fchmod(fd, mode) == 0 || !givesAway_;
}

bool SideAccess::adoptPath(const std::string& path) const {
    struct stat st;
    if (!follows_)
        return true;
    if (lstat(path.c_str(), &st) != 0)
        return !givesAway_;
    if (givesAway_ && (st.st_uid != uid_ || st.st_gid != gid_) && lchown(path.c_str(), uid_, gid_) != 0)
        return false;
    // A link has no mode of its own.
    const mode_t mode = modeOfKind(*this, st);
    if (S_ISLNK(st.st_mode) || (st.st_mode & 07777) == mode || (!givesAway_ && st.st_uid != geteuid()))
        return true;
    return chmod(path.c_str(), mode) == 0 || !givesAway_;
}

namespace {

// nftw takes no context: the walk in progress, one at a time.
const SideAccess* gWalk = nullptr;

int adoptEntry(const char* path, const struct stat64*, int, struct FTW*) { return gWalk->adoptPath(path) ? 0 : -1; }

} // namespace

bool SideAccess::adoptTree(const std::string& dir) const {
    if (!follows_)
        return true;
    gWalk = this;
    const bool ok = nftw64(dir.c_str(), adoptEntry, 16, FTW_PHYS) == 0;
    gWalk = nullptr;
    return ok;
}

namespace {

std::string dirOfPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// FD, a file without a name or with the name TEMP of this run's own, linked to PATH. False (errno
// set; EEXIST where PATH was made meanwhile) when it cannot be.
bool linkInPlace(int fd, const std::string& temp, const std::string& path) {
    if (!temp.empty())
        return link(temp.c_str(), path.c_str()) == 0;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

} // namespace

int SideAccess::open(const std::string& path, int flags) const {
    if (!(flags & O_CREAT) || !givesAway_)
        return ::open(path.c_str(), flags, fileMode_);
    // Made meanwhile by another run: opened as it is, unless the caller wants a file of its own
    // making (O_EXCL). A few rounds at most, each one that of a run that made the file.
    bool made = false;
    for (int round = 0; round < 8; ++round) {
        if (made || !(flags & O_EXCL)) {
            const int found = ::open(path.c_str(), flags & ~(O_CREAT | O_EXCL), fileMode_);
            if (found >= 0 || errno != ENOENT)
                return found;
        }
        // Unnamed where the file system allows it, else under a name of this run's own, which is
        // never the side file's.
        std::string temp;
        int fd = ::open(dirOfPath(path).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, fileMode_);
        if (fd < 0) {
            temp = path + "." + std::to_string(getpid()) + ".new";
            unlink(temp.c_str()); // a dead run's of the same number
            fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, fileMode_);
            if (fd < 0)
                return -1;
        }
        made = adopt(fd);
        passWriteStep();
        made = made && linkInPlace(fd, temp, path);
        const int why = errno;
        if (!temp.empty())
            unlink(temp.c_str());
        close(fd);
        errno = why;
        if (!made && (why != EEXIST || (flags & O_EXCL)))
            return -1;
    }
    errno = EAGAIN;
    return -1;
}

namespace {

// How long a lock wait goes unsaid: a save takes a moment, a holder stopped or hung takes longer.
const long kQuietLockWaitMs = 2000;
const long kLockPollMs = 20;

long monotonicMs() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool tryLock(int fd, int operation) {
    while (flock(fd, operation | LOCK_NB) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

// The process that holds a lock of the file FD is open on, as the kernel lists it ("1: FLOCK
// ADVISORY WRITE PID MAJ:MIN:INODE ..."; a waiter's line has "->"); 0 when none is listed.
long kernelLockHolder(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0)
        return 0;
    char file[64];
    snprintf(file, sizeof file, " %02x:%02x:%llu ", major(st.st_dev), minor(st.st_dev),
             static_cast<unsigned long long>(st.st_ino));
    FILE* locks = fopen("/proc/locks", "re");
    if (!locks)
        return 0;
    long holder = 0;
    char line[256];
    while (holder == 0 && fgets(line, sizeof line, locks)) {
        if (strstr(line, "->") || !strstr(line, " FLOCK ") || !strstr(line, file))
            continue;
        if (sscanf(line, "%*d: %*s %*s %*s %ld", &holder) != 1 || holder < 0)
            holder = 0;
    }
    fclose(locks);
    return holder;
}

long writtenLockHolder(int fd) {
    char text[kLockHolderSize + 1];
    const ssize_t n = pread(fd, text, kLockHolderSize, 0);
    long holder = 0;
    if (n != static_cast<ssize_t>(kLockHolderSize))
        return 0;
    text[n] = '\0';
    return sscanf(text, "holder %ld\n", &holder) == 1 && holder > 0 ? holder : 0;
}

} // namespace

bool waitForLock(int fd, int operation, const std::string& lockFile) {
    if (tryLock(fd, operation))
        return true;
    const long quietUntil = monotonicMs() + kQuietLockWaitMs;
    while (errno == EWOULDBLOCK && monotonicMs() < quietUntil) {
        const struct timespec pause = {0, kLockPollMs * 1000000};
        nanosleep(&pause, nullptr);
        if (tryLock(fd, operation))
            return true;
    }
    if (errno != EWOULDBLOCK)
        return false;
    // The kernel's word first: a holder that could not write the file (one that may only read
    // it) leaves there the last writer's.
    long holder = kernelLockHolder(fd);
    if (holder == 0)
        holder = writtenLockHolder(fd);
    const std::string who = holder > 0 ? "process " + std::to_string(holder) : std::string("another process");
    fprintf(stderr, "emulated host: waiting for the lock %s, held by %s\n", lockFile.c_str(), who.c_str());
    fflush(stderr);
    while (flock(fd, operation) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

void writeLockHolder(int fd, long pid) {
    HostFileWrites hostFiles;
    char text[kLockHolderSize + 1];
    snprintf(text, sizeof text, kLockHolderLayout, pid);
    const ssize_t written = pwrite(fd, text, kLockHolderSize, 0);
    (void)written; // a lock file that cannot say who holds it still locks
}

} // namespace emu
