#include "EmulatedHost.h"

#include "ClockPace.h"
#include "EmulatedDriver.h"
#include "HostState.h"
#include "Journal.h"
#include "Sandbox.h"
#include "os/LinuxOsSeam.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <map>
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

class EmulatedHost : public OsSeam {
public:
    EmulatedHost(const std::string& stateFile, Host&& host)
        : stateFile_(stateFile), host_(std::move(host)), sandbox_(emu::sandboxDirOf(stateFile)) {}

    bool buildSandbox(std::string& error) { return sandbox_.build(host_, error); }

    FILE* openStream(const char* path, const char* mode) override {
        FILE* f = fopen(real(path).c_str(), mode);
        const std::string logical = sandbox_.toLogical(real(path));
        if (!f || strpbrk(mode, "wa+") == nullptr || !sandbox_.covers(path) || !emu::journaledPath(logical))
            return f;
        return emu::journaledStream(f, stateFile_, logical, mode);
    }
    int openFd(const char* path, int flags, mode_t mode) override {
        const DeviceNode* node = findNode(path);
        if (node) {
            // A node whose major no loaded driver owns opens as on Linux: no such device.
            if (!majorRegistered(node->major)) {
                errno = ENXIO;
                return -1;
            }
            int fd = open(real(path).c_str(), flags, mode);
            if (fd >= 0)
                nodeFds_[fd] = node->major;
            return fd;
        }
        int fd = open(real(path).c_str(), flags, mode);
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
        if (it != journaledFds_.end())
            emu::appendJournal(stateFile_, emu::osWriteLine(it->second, static_cast<const char*>(buf), len));
        return write(fd, buf, len);
    }
    int statPath(const char* path, struct stat* st) override {
        return nodeView(path, stat(real(path).c_str(), st), st);
    }
    int lstatPath(const char* path, struct stat* st) override {
        return nodeView(path, lstat(real(path).c_str(), st), st);
    }
    int accessPath(const char* path, int how) override { return access(real(path).c_str(), how); }
    int unlinkPath(const char* path) override {
        int rc = unlink(real(path).c_str());
        if (rc == 0 && findNode(path)) {
            std::string logical = sandbox_.toLogical(sandbox_.toReal(path));
            auto& nodes = host_.deviceNodes;
            for (size_t i = 0; i < nodes.size(); ++i)
                if (nodes[i].path == logical) {
                    nodes.erase(nodes.begin() + static_cast<long>(i));
                    break;
                }
            save();
        }
        return rc;
    }
    int renamePath(const char* from, const char* to) override { return rename(real(from).c_str(), real(to).c_str()); }
    int makeCharNode(const char* path, mode_t mode, dev_t dev) override {
        std::string logical = sandbox_.toLogical(sandbox_.toReal(path));
        if (!sandbox_.covers(path) || logical.compare(0, 5, "/dev/") != 0)
            return mknod(path, mode | S_IFCHR, dev);
        // Nodes cannot be made without privileges; a plain file stands for the node and the
        // state remembers its numbers.
        int fd = open(real(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return -1;
        close(fd);
        DeviceNode node;
        node.path = logical;
        node.major = major(dev);
        node.minor = minor(dev);
        node.mode = mode & 07777;
        host_.deviceNodes.push_back(node);
        save();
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
        if (len == 0 || host_.kernelRelease.size() >= len) {
            errno = ERANGE;
            return -1;
        }
        strcpy(buf, host_.kernelRelease.c_str());
        return 0;
    }
    int ioctlFd(int fd, unsigned long request, void* packet) override {
        auto it = nodeFds_.find(fd);
        if (it == nodeFds_.end()) {
            errno = fcntl(fd, F_GETFD) < 0 ? EBADF : EINVAL;
            return -1;
        }
        emu::DriverCall call;
        int rc = emu::driverIoctl(host_, it->second, request, packet, call);
        int savedErrno = errno;
        if (call.reachedFirmware)
            emu::appendJournal(stateFile_, emu::journalLine(call));
        if (call.stateChanged)
            save();
        errno = savedErrno;
        return rc;
    }
    void* loadLibrary(const char* path, int flags) override { return dlopen(real(path).c_str(), flags); }
    void* findSymbol(void* handle, const char* name) override { return dlsym(handle, name); }
    int closeLibrary(void* handle) override { return dlclose(handle); }
    const char* loaderError() override { return dlerror(); }
    int runShell(const char* command) override;
    unsigned int sleepSeconds(unsigned int seconds) override {
        emu::appendJournal(stateFile_, "os sleep " + std::to_string(seconds) + "\n");
        advanceClock(seconds);
        return 0;
    }

private:
    std::string real(const char* path) const { return sandbox_.toReal(path); }

    const DeviceNode* findNode(const char* path) const {
        if (!sandbox_.covers(path))
            return nullptr;
        std::string logical = sandbox_.toLogical(sandbox_.toReal(path));
        for (const DeviceNode& n : host_.deviceNodes)
            if (n.path == logical)
                return &n;
        return nullptr;
    }
    int nodeView(const char* path, int rc, struct stat* st) const {
        const DeviceNode* node = findNode(path);
        if (rc == 0 && node) {
            st->st_mode = S_IFCHR | node->mode;
            st->st_rdev = makedev(node->major, node->minor);
            st->st_size = 0;
        }
        return rc;
    }
    bool majorRegistered(uint32_t major) const {
        if (!host_.driver.loaded)
            return false;
        if (major == host_.driver.sasMajor)
            return true;
        for (const emu::Controller& c : host_.controllers)
            if (c.driver == "swr" && major == host_.driver.swrMajor)
                return true;
        return false;
    }
    void advanceClock(unsigned seconds) {
        emu::sleepOnClock(host_.clock, seconds);
        save();
    }
    void save() {
        std::string error;
        if (!emu::saveHost(stateFile_, host_, error))
            fprintf(stderr, "emulated host: %s\n", error.c_str());
    }
    int copyMatchingLines(const std::vector<std::string>& w);

    std::string stateFile_;
    Host host_;
    emu::Sandbox sandbox_;
    std::map<int, uint32_t> nodeFds_;         // open node descriptors and their majors
    std::map<int, std::string> journaledFds_; // descriptors open for writing under /sys and /proc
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
    char line[4096];
    bool matched = false;
    while (fgets(line, sizeof line, in)) {
        if (strstr(line, w[4].c_str())) {
            fputs(line, out);
            matched = true;
        }
    }
    fclose(in);
    fclose(out);
    return matched ? 0 : 1 << 8; // grep's exit status when nothing matched
}

int EmulatedHost::runShell(const char* command) {
    std::string line = trim(command ? command : "");
    std::vector<std::string> w;
    bool parsed = shellWords(line, w);
    if (parsed && w.size() == 1 && w[0] == "clear") {
        emu::appendJournal(stateFile_, "shell clear\n");
        return 0;
    }
    if (parsed && w.size() == 2 && w[0] == "sleep" && !w[1].empty() &&
        w[1].find_first_not_of("0123456789") == std::string::npos && w[1].size() <= 9) {
        emu::appendJournal(stateFile_, "shell " + line + "\n");
        advanceClock(static_cast<unsigned>(atoi(w[1].c_str())));
        return 0;
    }
    if (parsed && w.size() == 7 && w[0] == "cat" && w[2] == "|" && w[3] == "grep" && w[5] == ">") {
        emu::appendJournal(stateFile_, "shell " + line + "\n");
        return copyMatchingLines(w);
    }
    emu::appendJournal(stateFile_, "shell refused " + line + "\n");
    errno = EPERM;
    return -1;
}

// The sandbox beside the state file is reached through absolute paths (sysfs links resolve
// into it), so a relative name is anchored at the directory the run started in.
std::string anchoredStateFile(const char* stateFile) {
    std::string file = stateFile ? stateFile : "";
    char cwd[4096];
    if (!file.empty() && file[0] != '/' && getcwd(cwd, sizeof cwd))
        file = std::string(cwd) + "/" + file;
    return file;
}

// A run that never reaches the platform (the version line, a help page) neither reads nor
// creates the state file: the host is opened at the first call that needs it, and a host that
// cannot be opened then ends the run as it would have at the start.
class DeferredHost : public OsSeam {
public:
    explicit DeferredHost(const std::string& stateFile) : stateFile_(stateFile), host_(nullptr) {}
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

private:
    OsSeam& host() {
        if (!host_) {
            std::string error;
            host_ = openEmulatedHost(stateFile_.c_str(), error);
            if (!host_) {
                fprintf(stderr, "%s\n", error.c_str());
                exit(1);
            }
        }
        return *host_;
    }

    std::string stateFile_;
    OsSeam* host_;
};

} // namespace

OsSeam* openEmulatedHost(const char* stateFile, std::string& error) {
    const std::string file = anchoredStateFile(stateFile);
    Host host;
    bool existed = false;
    {
        emu::StateLock lock(file);
        if (!emu::loadHost(file, host, existed, error))
            return nullptr;
        if (!existed && !emu::saveHost(file, host, error))
            return nullptr;
    }
    emu::followWallClock(host.clock, emu::wallClockMs());
    EmulatedHost* seam = new EmulatedHost(file, std::move(host));
    emu::StateLock lock(file);
    if (!seam->buildSandbox(error)) {
        delete seam;
        return nullptr;
    }
    return seam;
}

OsSeam* createEmulatedHost(const char* stateFile) { return new DeferredHost(anchoredStateFile(stateFile)); }
