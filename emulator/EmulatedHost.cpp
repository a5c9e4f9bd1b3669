#include "EmulatedHost.h"

#include "ClockPace.h"
#include "EmulatedDriver.h"
#include "HostFileWrites.h"
#include "HostState.h"
#include "Journal.h"
#include "Sandbox.h"
#include "SideFiles.h"
#include "firmware/Firmware.h"
#include "os/LinuxOsSeam.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>

namespace {

using emu::DeviceNode;
using emu::Host;

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\n");
    if (b == std::string::npos)
        return "";
    size_t e = s.find_last_not_of(" \t\n");
    return s.substr(b, e - b + 1);
}

// Splits at blanks, keeping a double-quoted word whole (without its quotes).
bool shellWords(const std::string& line, std::vector<std::string>& words) {
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        std::string w;
        if (line[i] == '"') {
            size_t close = line.find('"', i + 1);
            if (close == std::string::npos)
                return false;
            w = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            size_t end = line.find(' ', i);
            if (end == std::string::npos)
                end = line.size();
            w = line.substr(i, end - i);
            i = end;
        }
        words.push_back(w);
    }
    return true;
}

// Each call that reads the host reads it as the state file holds it now, and each change is made
// under the state file's lock on the state read under that lock and written back before the lock
// goes: other runs, the closed library's stand-in and norvemu change the same host meanwhile, and
// a run that wrote back the host it read at its start would undo what they did.
class EmulatedHost : public OsSeam {
public:
    explicit EmulatedHost(const std::string& stateFile)
        : stateFile_(stateFile), sandbox_(emu::sandboxDirOf(stateFile)) {}

    // Reads the host (writing the default host's state where there is none yet) and builds its files.
    bool start(std::string& error) {
        emu::StateLock lock(stateFile_);
        bool existed = false;
        if (!refresh(error, &existed) || (!existed && !replace(error)))
            return false;
        if (sandbox_.build(host_, error))
            return true;
        // Reads need no write: a user who may not write the host's files, or whose disk is full,
        // still reads it, from a tree of the user's own.
        std::string apartError;
        return (errno == EACCES || errno == EPERM || errno == EROFS || errno == ENOSPC || errno == EDQUOT) &&
               sandbox_.buildApart(host_, apartError);
    }

    FILE* openStream(const char* path, const char* mode) override {
        FILE* f = fopen(real(path).c_str(), mode);
        const std::string logical = sandbox_.toLogical(real(path));
        if (!f || strpbrk(mode, "wa+") == nullptr || !sandbox_.covers(path) || !emu::journaledPath(logical))
            return f;
        return emu::journaledStream(f, stateFile_, logical, mode);
    }
    int openFd(const char* path, int flags, mode_t mode) override {
        DeviceNode node;
        if (findNode(path, node)) {
            // A node whose major no loaded driver owns opens as on Linux: no such device.
            if (!majorRegistered(node.major)) {
                errno = ENXIO;
                return -1;
            }
            // A node only this run knows has no file: the driver's calls need a descriptor alone.
            int fd = inMemory(node) ? ::open("/dev/null", (flags & O_ACCMODE) | O_CLOEXEC)
                                    : ::open(real(path).c_str(), flags, mode);
            if (fd >= 0)
                nodeFds_[fd] = node.major;
            return fd;
        }
        int fd = ::open(real(path).c_str(), flags, mode);
        const std::string logical = sandbox_.toLogical(real(path));
        if (fd >= 0 && (flags & O_ACCMODE) != O_RDONLY && sandbox_.covers(path) && emu::journaledPath(logical))
            journaledFds_[fd] = logical;
        return fd;
    }
    int closeFd(int fd) override {
        nodeFds_.erase(fd);
        journaledFds_.erase(fd);
        return close(fd);
    }
    ssize_t readFd(int fd, void* buf, size_t len) override { return read(fd, buf, len); }
    ssize_t writeFd(int fd, const void* buf, size_t len) override {
        auto it = journaledFds_.find(fd);
        if (it != journaledFds_.end() && !journal(emu::osWriteLine(it->second, static_cast<const char*>(buf), len)))
            return -1;
        if (it == journaledFds_.end())
            return write(fd, buf, len);
        // A file of the host's /sys or /proc, no file of the tool's.
        emu::HostFileWrites hostFiles;
        return write(fd, buf, len);
    }
    int statPath(const char* path, struct stat* st) override {
        return nodeView(path, stat(real(path).c_str(), st), st);
    }
    int lstatPath(const char* path, struct stat* st) override {
        return nodeView(path, lstat(real(path).c_str(), st), st);
    }
    int accessPath(const char* path, int how) override {
        DeviceNode node;
        if (findNode(path, node) && inMemory(node))
            return 0;
        return access(real(path).c_str(), how);
    }
    int unlinkPath(const char* path) override {
        DeviceNode node;
        if (findNode(path, node) && inMemory(node)) {
            forgetInMemory(node.path);
            return 0;
        }
        if (findNode(path, node)) {
            // The state forgets the node first: a node file gone while the state still holds it
            // would come back with the next sandbox.
            if (!forgetNode(node.path))
                return -1;
        }
        return unlink(real(path).c_str());
    }
    int renamePath(const char* from, const char* to) override { return rename(real(from).c_str(), real(to).c_str()); }
    int makeCharNode(const char* path, mode_t mode, dev_t dev) override {
        std::string logical = sandbox_.toLogical(sandbox_.toReal(path));
        if (!sandbox_.covers(path) || logical.compare(0, 5, "/dev/") != 0)
            return mknod(path, mode | S_IFCHR, dev);
        // Nodes cannot be made without privileges; a plain file stands for the node and the
        // state remembers its numbers. Other runs look at nodes without the host's lock, so the
        // state holds the node before its file appears: no run finds the file without the node
        // and takes it for a stale plain file to remove. Under the lock the two are one step to
        // any run that makes the node as well.
        emu::StateLock lock(stateFile_);
        DeviceNode node;
        if (findNode(path, node)) {
            // Made by another run meanwhile, whose file may lie in a tree older or newer than this
            // run's: the node is there all the same. One this run keeps to itself has no file.
            errno = EEXIST;
            if (inMemory(node))
                return -1;
            const emu::SideAccess access(stateFile_);
            const int fd = access.open(real(path), O_WRONLY | O_CREAT | O_CLOEXEC);
            if (fd >= 0) {
                access.adopt(fd);
                close(fd);
            }
            errno = EEXIST;
            return -1;
        }
        struct stat st;
        if (lstat(real(path).c_str(), &st) == 0) {
            errno = EEXIST;
            return -1;
        }
        node.path = logical;
        node.major = major(dev);
        node.minor = minor(dev);
        node.mode = mode & 07777;
        std::string error;
        if (!refresh(error))
            return failedCall(error);
        host_.deviceNodes.push_back(node);
        if (!keep(true, std::string(), error)) {
            // A host this run may not write (or cannot, a full disk) still answers its reads, which
            // need the node: the run keeps it to itself, and the next run makes it again.
            memoryNodes_.push_back(node);
            return 0;
        }
        const emu::SideAccess access(stateFile_);
        const int fd = access.open(real(path), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC);
        if (fd < 0 || !access.adopt(fd)) {
            // The node is not there: a file the owner could not use is not left standing for it.
            const int savedErrno = errno;
            if (fd >= 0) {
                close(fd);
                unlink(real(path).c_str());
            }
            forgetNode(logical);
            errno = savedErrno;
            return -1;
        }
        close(fd);
        return 0;
    }
    int listDirectory(const char* path, char* names, size_t capacity) override {
        return listDirectoryEntries(real(path).c_str(), names, capacity);
    }
    ssize_t readLink(const char* path, char* buf, size_t len) override {
        // The sandbox's links are relative, so their targets are already logical.
        return readlink(real(path).c_str(), buf, len);
    }
    char* realPath(const char* path, char* resolved) override {
        char buf[PATH_MAX];
        if (!realpath(real(path).c_str(), buf))
            return nullptr;
        std::string logical = sandbox_.toLogical(buf);
        if (logical.size() >= PATH_MAX) {
            errno = ENAMETOOLONG;
            return nullptr;
        }
        if (!resolved) {
            resolved = static_cast<char*>(malloc(logical.size() + 1));
            if (!resolved)
                return nullptr;
        }
        strcpy(resolved, logical.c_str());
        return resolved;
    }
    int kernelRelease(char* buf, size_t len) override {
        const std::string& release = current().kernelRelease;
        if (len == 0 || release.size() >= len) {
            errno = ERANGE;
            return -1;
        }
        strcpy(buf, release.c_str());
        return 0;
    }
    int ioctlFd(int fd, unsigned long request, void* packet) override {
        auto it = nodeFds_.find(fd);
        if (it == nodeFds_.end()) {
            errno = fcntl(fd, F_GETFD) < 0 ? EBADF : EINVAL;
            return -1;
        }
        emu::StateLock lock(stateFile_);
        std::string error;
        if (!refresh(error))
            return failedCall(error);
        // What the firmware did on its own by now (operations ended by the clock) is no change of
        // this call: a read stays a read, which a host that cannot be written still answers.
        bool settled = false;
        for (emu::Controller& c : host_.controllers)
            settled = emu::settleOperations(host_, c) || settled;
        emu::DriverCall call;
        int rc = emu::driverIoctl(host_, it->second, request, packet, call);
        int savedErrno = errno;
        const std::string line = call.reachedFirmware ? emu::journalLine(call) : std::string();
        if (!call.stateChanged)
            keepRead(settled, line);
        else if (!keep(true, line, error))
            return failedCall(error);
        errno = savedErrno;
        return rc;
    }
    void* loadLibrary(const char* path, int flags) override { return dlopen(real(path).c_str(), flags); }
    void* findSymbol(void* handle, const char* name) override { return dlsym(handle, name); }
    int closeLibrary(void* handle) override { return dlclose(handle); }
    const char* loaderError() override { return dlerror(); }
    int runShell(const char* command) override;
    unsigned int sleepSeconds(unsigned int seconds) override {
        // A sleep that never reached the journal or the clock has not slept at all.
        return advanceClock(seconds, "os sleep " + std::to_string(seconds) + "\n") ? 0 : seconds;
    }
    // The host's time of day is its virtual clock, the one its controllers and files follow.
    time_t timeOfDay() override {
        const emu::Clock& clock = current().clock;
        return static_cast<time_t>(clock.bootEpoch + clock.seconds);
    }

private:
    std::string real(const char* path) const { return sandbox_.toReal(path); }

    // The host as the state file holds it now; read again only when another process replaced the
    // file since this one last read or wrote it. EXISTED, when asked, says whether there was one.
    bool refresh(std::string& error, bool* existed = nullptr) {
        if (!mark_.current(stateFile_)) {
            Host fresh;
            bool found = false;
            if (!emu::loadHost(stateFile_, fresh, found, error, &mark_))
                return false;
            host_ = std::move(fresh);
            host_.clock.seconds += sleptAhead_;
            if (existed)
                *existed = found;
        } else if (existed) {
            *existed = true;
        }
        emu::followWallClock(host_.clock, emu::wallClockMs());
        return true;
    }
    // For the calls that only look at the host (its nodes, its kernel): a state that has become
    // unreadable meanwhile leaves them the host as last read, and fails the next command instead.
    const Host& current() {
        std::string ignored;
        refresh(ignored);
        return host_;
    }
    bool save(std::string& error) {
        emu::StateLock lock(stateFile_);
        if (emu::saveHost(stateFile_, host_, error)) {
            mark_.take(stateFile_);
            sleptAhead_ = 0; // the host's clock holds it now
            return true;
        }
        // The host in memory holds a change the file does not: the next call reads the file again.
        mark_.forget();
        return false;
    }
    // The host in memory written where there is none: lines a journal left beside no state are
    // another host's, and go as the host is written.
    bool replace(std::string& error) {
        struct stat st;
        if (lstat(emu::journalFileOf(stateFile_).c_str(), &st) != 0 && errno == ENOENT)
            return save(error);
        const emu::JournalKeep saved = [this](const emu::JournalMark& mark, std::string& why) {
            host_.journal = mark;
            return save(why);
        };
        return emu::replaceWithJournal(stateFile_, error, saved, emu::JournalMark());
    }
    // EDIT applied to the host as it is now, and written back with LINE (where there is one) in
    // the journal; false (reported, errno EIO) when the state could not be read or written, or the
    // line not kept, as a driver's failed I/O.
    bool change(const std::function<void(Host&)>& edit, const std::string& line = std::string()) {
        emu::StateLock lock(stateFile_);
        std::string error;
        if (!refresh(error)) {
            failedCall(error);
            return false;
        }
        edit(host_);
        if (!keep(true, line, error)) {
            failedCall(error);
            return false;
        }
        return true;
    }
    // The host as changed in memory (where CHANGED) written back, with LINE (where there is one)
    // in the journal: both or neither. The journal never tells of a change the host does not hold,
    // nor does the host hold one the journal does not tell of. Under the state's lock.
    bool keep(bool changed, const std::string& line, std::string& error) {
        const emu::JournalKeep saved = [this](const emu::JournalMark& mark, std::string& why) {
            host_.journal = mark;
            return save(why);
        };
        bool kept = false;
        if (line.empty())
            kept = !changed || save(error);
        else if (changed)
            kept = emu::appendJournal(stateFile_, line, error, saved, emu::JournalMark(host_.journal));
        else
            kept = emu::appendJournal(stateFile_, line, error, emu::JournalKeep(), host_.journal);
        if (kept)
            return true;
        // The host in memory holds what was not kept: the next call reads the file again.
        mark_.forget();
        return false;
    }
    int failedCall(const std::string& error) {
        emu::reportHostFailure(error);
        return -1;
    }
    // A call that changed nothing but what the clock made (SETTLED) kept with its journal LINE
    // where it can be. A read needs neither: one that cannot be journaled is answered all the same
    // and said once (a test counting round trips must not count these as none); what the clock
    // made is made again by the next call, and the line goes alone, as a read's, with no save.
    void keepRead(bool settled, const std::string& line) {
        emu::StateLock lock(stateFile_);
        std::string error;
        // The state's mark as it stands, which the line must not meet (a state unreadable meanwhile
        // leaves the one last read).
        refresh(error);
        error.clear();
        if (keep(settled, line, error))
            return;
        if (settled && !line.empty() && refresh(error) && keep(false, line, error))
            return;
        if (line.empty() || readsUnjournaled_)
            return;
        readsUnjournaled_ = true;
        fprintf(stderr, "emulated host: %s; the reads of this run go unjournaled\n", error.c_str());
    }
    // LINE appended to the journal; false (reported, errno EIO) when it cannot be, as the step it
    // tells of must then fail too.
    bool journal(const std::string& line) {
        std::string error;
        if (emu::appendJournal(stateFile_, line, error))
            return true;
        failedCall(error);
        return false;
    }

    // The state without the node at LOGICAL; false (reported, errno EIO) as change().
    bool forgetNode(const std::string& logical) {
        return change([&logical](Host& host) {
            auto& nodes = host.deviceNodes;
            for (size_t i = 0; i < nodes.size(); ++i)
                if (nodes[i].path == logical) {
                    nodes.erase(nodes.begin() + static_cast<long>(i));
                    break;
                }
        });
    }

    // A copy: the host it was found in may be read again by the next call. The state's nodes
    // first, this run's own after them.
    bool findNode(const char* path, DeviceNode& node) {
        if (!sandbox_.covers(path))
            return false;
        std::string logical = sandbox_.toLogical(sandbox_.toReal(path));
        const std::vector<DeviceNode>* kept = &memoryNodes_;
        for (const std::vector<DeviceNode>* nodes : {&current().deviceNodes, kept})
            for (const DeviceNode& n : *nodes)
                if (n.path == logical) {
                    node = n;
                    return true;
                }
        return false;
    }
    // Whether NODE is one this run keeps to itself, the state not holding it.
    bool inMemory(const DeviceNode& node) {
        for (const DeviceNode& n : current().deviceNodes)
            if (n.path == node.path)
                return false;
        return true;
    }
    void forgetInMemory(const std::string& logical) {
        for (size_t i = 0; i < memoryNodes_.size(); ++i)
            if (memoryNodes_[i].path == logical) {
                memoryNodes_.erase(memoryNodes_.begin() + static_cast<long>(i));
                return;
            }
    }
    int nodeView(const char* path, int rc, struct stat* st) {
        DeviceNode node;
        if (rc != 0 && errno == ENOENT && findNode(path, node) && inMemory(node)) {
            memset(st, 0, sizeof *st);
            rc = 0;
        }
        if (rc == 0 && findNode(path, node)) {
            st->st_mode = S_IFCHR | node.mode;
            st->st_rdev = makedev(node.major, node.minor);
            st->st_size = 0;
        }
        return rc;
    }
    bool majorRegistered(uint32_t major) {
        const Host& host = current();
        if (!host.driver.loaded)
            return false;
        if (major == host.driver.sasMajor)
            return true;
        for (const emu::Controller& c : host.controllers)
            if (c.driver == "swr" && major == host.driver.swrMajor)
                return true;
        return false;
    }
    // The lock is not held while a paced clock's wall time runs: other runs and norvemu go on
    // changing the host meanwhile, and a progress screen's waits let the clock move. LINE, the
    // sleep's, is journaled with the clock's move at its end: a sleep the clock did not take is
    // not in the journal.
    bool advanceClock(unsigned seconds, const std::string& line) {
        emu::waitAtPace(current().clock, seconds);
        if (emu::mayChangeState(stateFile_))
            return change([seconds](Host& host) { emu::endSleep(host.clock, seconds); }, line);
        // A host this run may only read: its clock is not the run's to move, but the run's own
        // time goes on (a progress screen must see the operations it shows end), and the sleep is
        // journaled as a read is.
        emu::StateLock lock(stateFile_);
        std::string error;
        if (!refresh(error)) {
            failedCall(error);
            return false;
        }
        if (host_.clock.pace == 0) {
            sleptAhead_ += seconds;
            host_.clock.seconds += seconds;
        } else {
            emu::endSleep(host_.clock, seconds);
        }
        keepRead(false, line);
        return true;
    }
    int copyMatchingLines(const std::vector<std::string>& w);

    std::string stateFile_; // as resolveStateFile gave it
    Host host_;
    emu::StateMark mark_; // the state file host_ was read from or written to
    emu::Sandbox sandbox_;
    std::map<int, uint32_t> nodeFds_;         // open node descriptors and their majors
    std::map<int, std::string> journaledFds_; // descriptors open for writing under /sys and /proc
    std::vector<DeviceNode> memoryNodes_;     // nodes made by this run that the state could not hold
    bool readsUnjournaled_ = false;           // said once
    uint64_t sleptAhead_ = 0;                 // seconds this run slept that the host's clock could not take
};

// "cat FILE | grep WORD > FILE": copies the lines of FILE that contain WORD, as the pipelines
// of the reports do, without a shell.
int EmulatedHost::copyMatchingLines(const std::vector<std::string>& w) {
    FILE* in = fopen(real(w[1].c_str()).c_str(), "r");
    if (!in)
        return 1 << 8;
    FILE* out = fopen(real(w[6].c_str()).c_str(), "w");
    if (!out) {
        fclose(in);
        return 1 << 8;
    }
    // The file the pipeline writes lies in the host's tree: a full disk fails the write, as grep's
    // own would, and does not end the tool.
    emu::HostFileWrites hostFiles;
    char line[4096];
    bool matched = false;
    bool written = true;
    while (fgets(line, sizeof line, in)) {
        if (strstr(line, w[4].c_str())) {
            written = fputs(line, out) >= 0 && written;
            matched = true;
        }
    }
    fclose(in);
    written = fclose(out) == 0 && written;
    if (!written)
        return 2 << 8;           // grep's exit status when it could not write
    return matched ? 0 : 1 << 8; // grep's exit status when nothing matched
}

int EmulatedHost::runShell(const char* command) {
    std::string line = trim(command ? command : "");
    std::vector<std::string> w;
    bool parsed = shellWords(line, w);
    // A command that changes nothing of the host runs whether or not its line can be journaled, as
    // a read does; a sleep is a change of the host's clock.
    if (parsed && w.size() == 1 && w[0] == "clear") {
        keepRead(false, "shell clear\n");
        return 0;
    }
    if (parsed && w.size() == 2 && w[0] == "sleep" && !w[1].empty() &&
        w[1].find_first_not_of("0123456789") == std::string::npos && w[1].size() <= 9) {
        return advanceClock(static_cast<unsigned>(atoi(w[1].c_str())), "shell " + line + "\n") ? 0 : 1 << 8;
    }
    if (parsed && w.size() == 7 && w[0] == "cat" && w[2] == "|" && w[3] == "grep" && w[5] == ">") {
        keepRead(false, "shell " + line + "\n");
        return copyMatchingLines(w);
    }
    keepRead(false, "shell refused " + line + "\n");
    errno = EPERM;
    return -1;
}

// The host kept in FILE, as resolveStateFile gave it.
EmulatedHost* openResolved(const std::string& file, std::string& error) {
    EmulatedHost* seam = new EmulatedHost(file);
    if (!seam->start(error)) {
        delete seam;
        return nullptr;
    }
    return seam;
}

// A run that never reaches the platform (the version line, a help page) neither reads nor
// creates the state file: the host is opened at the first call that needs it, and a host that
// cannot be opened then ends the run as it would have at the start. The path is resolved at the
// start all the same: the directory the run started in anchors a relative one.
class DeferredHost : public OsSeam {
public:
    explicit DeferredHost(const char* stateFile) : host_(nullptr) {
        if (!emu::resolveStateFile(stateFile ? stateFile : "", stateFile_, error_))
            stateFile_.clear();
    }
    ~DeferredHost() override { delete host_; }

    FILE* openStream(const char* path, const char* mode) override { return host().openStream(path, mode); }
    int openFd(const char* path, int flags, mode_t mode) override { return host().openFd(path, flags, mode); }
    int closeFd(int fd) override { return host().closeFd(fd); }
    ssize_t readFd(int fd, void* buf, size_t len) override { return host().readFd(fd, buf, len); }
    ssize_t writeFd(int fd, const void* buf, size_t len) override { return host().writeFd(fd, buf, len); }
    int statPath(const char* path, struct stat* st) override { return host().statPath(path, st); }
    int lstatPath(const char* path, struct stat* st) override { return host().lstatPath(path, st); }
    int accessPath(const char* path, int how) override { return host().accessPath(path, how); }
    int unlinkPath(const char* path) override { return host().unlinkPath(path); }
    int renamePath(const char* from, const char* to) override { return host().renamePath(from, to); }
    int makeCharNode(const char* path, mode_t mode, dev_t dev) override { return host().makeCharNode(path, mode, dev); }
    int listDirectory(const char* path, char* names, size_t capacity) override {
        return host().listDirectory(path, names, capacity);
    }
    ssize_t readLink(const char* path, char* buf, size_t len) override { return host().readLink(path, buf, len); }
    char* realPath(const char* path, char* resolved) override { return host().realPath(path, resolved); }
    int kernelRelease(char* buf, size_t len) override { return host().kernelRelease(buf, len); }
    int ioctlFd(int fd, unsigned long request, void* packet) override { return host().ioctlFd(fd, request, packet); }
    void* loadLibrary(const char* path, int flags) override { return host().loadLibrary(path, flags); }
    void* findSymbol(void* handle, const char* name) override { return host().findSymbol(handle, name); }
    int closeLibrary(void* handle) override { return host().closeLibrary(handle); }
    const char* loaderError() override { return host().loaderError(); }
    int runShell(const char* command) override { return host().runShell(command); }
    unsigned int sleepSeconds(unsigned int seconds) override { return host().sleepSeconds(seconds); }
    time_t timeOfDay() override { return host().timeOfDay(); }

private:
    OsSeam& host() {
        if (!host_) {
            host_ = stateFile_.empty() ? nullptr : openResolved(stateFile_, error_);
            if (!host_) {
                fprintf(stderr, "emulated host: %s\n", error_.c_str());
                exit(1);
            }
        }
        return *host_;
    }

    std::string stateFile_; // empty when the path given could not be resolved, as ERROR_ says
    std::string error_;
    OsSeam* host_;
};

} // namespace

OsSeam* openEmulatedHost(const char* stateFile, std::string& error) {
    std::string file;
    if (!emu::resolveStateFile(stateFile ? stateFile : "", file, error))
        return nullptr;
    return openResolved(file, error);
}

OsSeam* createEmulatedHost(const char* stateFile) { return new DeferredHost(stateFile); }
