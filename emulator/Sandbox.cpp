#include "Sandbox.h"

#include "HostFileWrites.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <cstdarg>
#include <dirent.h>
#include <vector>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace emu {

namespace {

// Logical roots served from the sandbox. "/opt/NorvRAID" is where the closed library is looked
// for first; its stand-in goes below that root in the sandbox.
const char* const kRoots[] = {"/proc", "/sys", "/dev", "/opt/NorvRAID"};
// The roots generated from the state, made anew as one tree. The sandbox's own entries of these
// names are links through kCurrentLink, for whoever looks into the sandbox from outside.
const char* const kTreeRoots[] = {"/proc", "/sys", "/dev"};

// In the sandbox: the tree in use, a link replaced in one rename; the trees, each in a directory
// of its own; the lock a builder holds; and in each tree, its stamp and the lock its readers hold.
const char* const kCurrentLink = ".current";
const char* const kTreePrefix = ".tree-";
const char* const kBuildLock = "/.build.lock";
const char* const kStampFile = "/.generated";
const char* const kReadersLock = "/.readers";

// The closed library's install path holds the build's stand-in, found beside the running
// program (the tool, norvemu) or one folder up (the test binaries).
void installClosedLibrary(const std::string& target) {
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return;
    exe[n] = '\0';
    std::string dir(exe);
    dir = dir.substr(0, dir.rfind('/'));
    for (int up = 0; up < 2 && !dir.empty(); ++up) {
        std::string lib = dir + "/libpellanoxir-2.so";
        if (access(lib.c_str(), R_OK) == 0) {
            // Replaced in one rename: a run loading the library meanwhile finds the old link or the new.
            const std::string next = target + ".new";
            unlink(next.c_str());
            if (symlink(lib.c_str(), next.c_str()) != 0 || rename(next.c_str(), target.c_str()) != 0)
                perror(target.c_str());
            return;
        }
        dir = dir.substr(0, dir.rfind('/'));
    }
}
// Fixed scratch files that reports create at the top of the file system.
const char* const kScratchFiles[] = {"/..rdlog.tmp.tmp"};

std::string normalize(const char* path) {
    // Lexical only: the logical tree has no symbolic links above the paths the tool names.
    std::vector<std::string> parts;
    const char* p = path;
    while (*p) {
        while (*p == '/')
            ++p;
        const char* start = p;
        while (*p && *p != '/')
            ++p;
        std::string part(start, static_cast<size_t>(p - start));
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string out;
    for (const std::string& part : parts)
        out += "/" + part;
    return out.empty() ? "/" : out;
}

bool underRoot(const std::string& path, const char* root) {
    size_t n = strlen(root);
    return path.compare(0, n, root) == 0 && (path.size() == n || path[n] == '/');
}

int removeEntry(const char* path, const struct stat64*, int, struct FTW*) { return remove(path); }

void removeTree(const std::string& path) { nftw64(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS); }

bool makeDirs(const std::string& path) {
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (!partial.empty() && mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

bool writeText(const std::string& path, const std::string& text, mode_t mode = 0644) {
    size_t slash = path.rfind('/');
    if (slash != std::string::npos && !makeDirs(path.substr(0, slash)))
        return false;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    // A short write is followed by another, so that a full disk leaves its reason in errno.
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            break;
        }
        done += static_cast<size_t>(n);
    }
    const int why = errno;
    const bool closed = close(fd) == 0;
    if (done < text.size())
        errno = why;
    return closed && done == text.size();
}

bool makeLink(const std::string& target, const std::string& link) {
    size_t slash = link.rfind('/');
    if (!makeDirs(link.substr(0, slash)))
        return false;
    unlink(link.c_str());
    return symlink(target.c_str(), link.c_str()) == 0;
}

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

bool kernelHasSysfs(const std::string& release) {
    int major = atoi(release.c_str());
    size_t dot = release.find('.');
    int minor = dot == std::string::npos ? 0 : atoi(release.c_str() + dot + 1);
    return major > 2 || (major == 2 && minor >= 5);
}

// The driver makes a SCSI disk of every logical drive but SSD caching volumes and offline ones.
bool exposedAsDisk(const LogicalDrive& l) { return !l.sscd && l.state != "offline"; }

// Everything the generated tree depends on, in one text: a changed text means a new tree.
std::string treeStamp(const Host& h) {
    std::string s = h.kernelRelease + "|" + h.driver.version + "|" + std::to_string(h.driver.loaded) + "|" +
                    std::to_string(h.driver.sasMajor) + "|" + std::to_string(h.driver.swrMajor) + "|" +
                    std::to_string(h.driver.supportDeviceChange) + "|" + h.facts.hostName + "|" + h.facts.cpuModel +
                    "|" + std::to_string(h.facts.cpuCount) + "|" + std::to_string(h.facts.memTotalKb) + "|" +
                    std::to_string(h.closedLibraryInstalled);
    for (const Controller& c : h.controllers) {
        s += format("|c%u:%s:%x:%x:%x:%x", c.hostNumber, c.driver.c_str(), c.pci.domain, c.pci.bus, c.pci.device,
                    c.pci.function);
        for (const LogicalDrive& l : c.config.logicalDrives)
            s += exposedAsDisk(l) ? format(":l%u", l.targetId) : "";
    }
    for (const DeviceNode& n : h.deviceNodes)
        s += "|n" + n.path;
    return s + "\n";
}

std::string procDevices(const Host& h) {
    std::string s = "Character devices:\n  1 mem\n  4 /dev/vc/0\n  4 tty\n  5 /dev/tty\n  5 /dev/console\n"
                    "  5 /dev/ptmx\n  7 vcs\n 10 misc\n 13 input\n 21 sg\n128 ptm\n136 pts\n";
    if (h.driver.loaded) {
        bool sas = false, swr = false;
        for (const Controller& c : h.controllers)
            (c.driver == "swr" ? swr : sas) = true;
        // The SAS driver registers its node whether or not it found a controller.
        (void)sas;
        s += format("%3u norvraid_sas_ioctl\n", h.driver.sasMajor);
        if (swr)
            s += format("%3u norvraid_swr_ioctl\n", h.driver.swrMajor);
    }
    s += "\nBlock devices:\n  8 sd\n  9 md\n 65 sd\n253 device-mapper\n254 mdp\n";
    return s;
}

std::string procCpuinfo(const HostFacts& f) {
    std::string s;
    for (unsigned i = 0; i < f.cpuCount; ++i)
        s += format("processor\t: %u\nvendor_id\t: NorvTekCores\ncpu family\t: 6\nmodel\t\t: 79\n"
                    "model name\t: %s\nstepping\t: 1\ncpu MHz\t\t: 2100.000\ncache size\t: 20480 KB\n\n",
                    i, f.cpuModel.c_str());
    return s;
}

std::string procMeminfo(const HostFacts& f) {
    return format("MemTotal:       %8u kB\nMemFree:        %8u kB\nMemAvailable:   %8u kB\n"
                  "Buffers:          123456 kB\nCached:          1234567 kB\n",
                  f.memTotalKb, f.memTotalKb / 2, f.memTotalKb * 3 / 4);
}

// The whole generated tree of host H in the directory TREE.
bool writeTree(const std::string& tree, const Host& h) {
    const std::string proc = tree + "/proc", sys = tree + "/sys";
    bool ok = makeDirs(tree + "/dev");
    ok = ok && writeText(proc + "/devices", procDevices(h));
    ok = ok && writeText(proc + "/version",
                         format("Linux version %s (builder@norvhost) (gcc version 12.2.0 (Debian 12.2.0-14)) "
                                "#1 SMP PREEMPT_DYNAMIC Debian\n",
                                h.kernelRelease.c_str()));
    ok = ok && writeText(proc + "/cpuinfo", procCpuinfo(h.facts));
    ok = ok && writeText(proc + "/meminfo", procMeminfo(h.facts));
    ok = ok && writeText(proc + "/scsi/scsi", "Attached devices:\n");

    const bool sysfs = kernelHasSysfs(h.kernelRelease);
    if (sysfs) {
        ok = ok && makeDirs(sys + "/class/scsi_host") && makeDirs(sys + "/bus/scsi/devices");
    }
    uint32_t otherHost = 0;
    for (const Controller& c : h.controllers)
        if (c.hostNumber >= otherHost)
            otherHost = c.hostNumber + 1;
    if (sysfs) {
        // A host of another driver, which discovery must pass over.
        std::string dev = format("devices/pci0000:00/0000:00:1f.2/host%u", otherHost);
        std::string hostDir = sys + "/" + dev + format("/scsi_host/host%u", otherHost);
        ok = ok && writeText(hostDir + "/proc_name", "ahci\n") && writeText(hostDir + "/scan", "");
        ok = ok && makeLink(format("../../../host%u", otherHost), hostDir + "/device");
        ok = ok && makeLink(format("../../%s/scsi_host/host%u", dev.c_str(), otherHost),
                            sys + format("/class/scsi_host/host%u", otherHost));
    }
    if (h.driver.loaded) {
        if (sysfs) {
            std::string drv = sys + "/bus/pci/drivers/norvraid_sas";
            ok = ok && writeText(drv + "/version", h.driver.version + "\n");
            if (h.driver.supportDeviceChange >= 0)
                ok = ok &&
                     writeText(drv + "/support_device_change", std::to_string(h.driver.supportDeviceChange) + "\n");
        }
        for (const Controller& c : h.controllers) {
            const PciLocation& p = c.pci;
            unsigned busDevFn = (p.bus << 16) | ((p.device & 0xFF) << 8) | (p.function & 0xFF);
            ok = ok && writeText(proc + format("/scsi/%s/hba_map/%u/bus_devfn", Sandbox::procName(c), c.hostNumber),
                                 std::to_string(busDevFn) + "\n");
            if (!sysfs)
                continue;
            // The layout of a current kernel: the class entry is a link into the device tree,
            // and the host's "device" link points back up to the host directory.
            std::string dev = Sandbox::sysfsDevicePath(c);
            std::string hostDir = sys + "/" + dev + format("/scsi_host/host%u", c.hostNumber);
            ok = ok && writeText(hostDir + "/proc_name", std::string(Sandbox::procName(c)) + "\n");
            ok = ok && writeText(hostDir + "/scan", "");
            ok = ok && makeLink(format("../../../host%u", c.hostNumber), hostDir + "/device");
            // Its logical drives' disks on channel 2, each with the attribute that deletes it.
            for (const LogicalDrive& l : c.config.logicalDrives) {
                if (!exposedAsDisk(l))
                    continue;
                std::string disk = format("%u:2:%u:0", c.hostNumber, l.targetId);
                std::string diskDir = dev + format("/target%u:2:%u/", c.hostNumber, l.targetId) + disk;
                ok = ok && writeText(sys + "/" + diskDir + "/delete", "");
                ok = ok && makeLink("../../../" + diskDir, sys + "/bus/scsi/devices/" + disk);
            }
            ok = ok && makeLink(format("../../%s/scsi_host/host%u", dev.c_str(), c.hostNumber),
                                sys + format("/class/scsi_host/host%u", c.hostNumber));
        }
    }
    // Only a node below /dev has its place in the tree; a state naming another path makes no file.
    for (const DeviceNode& n : h.deviceNodes) {
        const std::string node = normalize(n.path.c_str());
        if (node.compare(0, 5, "/dev/") == 0)
            ok = ok && writeText(tree + node, "", 0600);
    }
    return ok;
}

std::string readText(const std::string& path) {
    std::string text;
    FILE* f = fopen(path.c_str(), "r");
    if (!f)
        return text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        text.append(buf, n);
    fclose(f);
    return text;
}

std::string linkTarget(const std::string& link) {
    char buf[PATH_MAX];
    ssize_t n = readlink(link.c_str(), buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

// The sandbox's own /proc, /sys and /dev lead through the current-tree link. A sandbox of the
// layout before trees were swapped whole has directories there; they go once, with its stamp.
bool placeRootLinks(const std::string& root) {
    unlink((root + kStampFile).c_str());
    for (const char* r : kTreeRoots) {
        const std::string entry = root + r, target = std::string(kCurrentLink) + r;
        if (linkTarget(entry) == target)
            continue;
        removeTree(entry);
        if (symlink(target.c_str(), entry.c_str()) != 0)
            return false;
    }
    return true;
}

// Every tree in ROOT but KEEP that no run reads any more: trees replaced, and the rest of a build
// cut short. Called with the build lock held, so no tree is being built or taken meanwhile.
void removeOldTrees(const std::string& root, const std::string& keep) {
    DIR* dir = opendir(root.c_str());
    if (!dir)
        return;
    std::vector<std::string> old;
    while (struct dirent* e = readdir(dir))
        if (strncmp(e->d_name, kTreePrefix, strlen(kTreePrefix)) == 0 && keep != e->d_name)
            old.push_back(e->d_name);
    closedir(dir);
    for (const std::string& name : old) {
        const std::string tree = root + "/" + name;
        int fd = open((tree + kReadersLock).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
                close(fd);
                continue;
            }
            // Without its readers' lock the tree counts as half removed, should this removal stop.
            unlink((tree + kReadersLock).c_str());
            close(fd);
        }
        removeTree(tree);
    }
}

// The lock one builder of the sandbox holds at a time (the host's lock is not held by all of them).
class BuildLock {
public:
    explicit BuildLock(const std::string& root) : fd_(-1) {
        if (!makeDirs(root))
            return;
        fd_ = open((root + kBuildLock).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        while (fd_ >= 0 && flock(fd_, LOCK_EX) != 0)
            if (errno != EINTR) {
                close(fd_);
                fd_ = -1;
            }
    }
    ~BuildLock() {
        if (fd_ >= 0)
            close(fd_);
    }
    bool held() const { return fd_ >= 0; }

private:
    BuildLock(const BuildLock&);
    BuildLock& operator=(const BuildLock&);
    int fd_;
};

} // namespace

Sandbox::Sandbox(const std::string& root) : root_(root), keptFd_(-1) {}

Sandbox::~Sandbox() {
    if (keptFd_ >= 0)
        close(keptFd_);
}

const char* Sandbox::procName(const Controller& c) { return c.driver == "swr" ? "norvsr" : "norvraid_sas"; }

const char* Sandbox::devicesEntry(const Controller& c) {
    return c.driver == "swr" ? "norvraid_swr_ioctl" : "norvraid_sas_ioctl";
}

std::string Sandbox::sysfsDevicePath(const Controller& c) {
    const PciLocation& p = c.pci;
    // A controller off bus 0 sits behind a root-port bridge, as on a real board.
    std::string bridge = p.bus == 0 ? "" : format("/%04x:00:1c.0", p.domain);
    return format("devices/pci%04x:00%s/%04x:%02x:%02x.%x/host%u", p.domain, bridge.c_str(), p.domain, p.bus, p.device,
                  p.function, c.hostNumber);
}

uint32_t driverMajor(const Host& host, const std::string& driver) {
    return driver == "swr" ? host.driver.swrMajor : host.driver.sasMajor;
}

// Takes TREE's readers' lock (which keeps it from removal) and serves this object's paths from it.
// Called with the build lock held: no removal is under way.
bool Sandbox::keep(const std::string& tree) {
    int fd = open((root_ + "/" + tree + kReadersLock).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (flock(fd, LOCK_SH) != 0) {
        close(fd);
        return false;
    }
    if (keptFd_ >= 0)
        close(keptFd_);
    keptFd_ = fd;
    tree_ = tree;
    return true;
}

bool Sandbox::build(const Host& h, std::string& error) {
    HostFileWrites hostFiles;
    BuildLock lock(root_);
    const std::string stamp = treeStamp(h);
    const std::string current = linkTarget(root_ + "/" + kCurrentLink);
    if (lock.held() && !current.empty() && readText(root_ + "/" + current + kStampFile) == stamp &&
        placeRootLinks(root_) && keep(current))
        return true;

    bool ok = lock.held() && makeDirs(root_ + "/opt/NorvRAID/NorvCli");
    // The first failure's reason, before the steps that tidy up after it change errno.
    int why = ok ? 0 : errno;
    const std::string closedLibrary = root_ + "/opt/NorvRAID/NorvCli/libpellanoxir-2.so";
    if (h.closedLibraryInstalled)
        installClosedLibrary(closedLibrary);
    else
        unlink(closedLibrary.c_str());

    // The new tree is whole, stamp and readers' lock included, before the link leads to it.
    std::string made = root_ + "/" + kTreePrefix + "XXXXXX";
    std::vector<char> name(made.begin(), made.end());
    name.push_back('\0');
    ok = ok && mkdtemp(name.data()) != nullptr;
    const std::string tree = ok ? std::string(name.data()).substr(root_.size() + 1) : std::string();
    ok = ok && chmod(name.data(), 0755) == 0 && writeTree(root_ + "/" + tree, h) &&
         writeText(root_ + "/" + tree + kReadersLock, "") && writeText(root_ + "/" + tree + kStampFile, stamp);
    if (!ok && why == 0)
        why = errno;
    const std::string next = root_ + "/" + kCurrentLink + ".new";
    unlink(next.c_str());
    ok = ok && symlink(tree.c_str(), next.c_str()) == 0 &&
         rename(next.c_str(), (root_ + "/" + kCurrentLink).c_str()) == 0;
    ok = ok && placeRootLinks(root_) && keep(tree);
    if (!ok)
        error = "cannot build the emulated host's files in " + root_ + ": " + strerror(why != 0 ? why : errno);
    if (lock.held())
        removeOldTrees(root_, linkTarget(root_ + "/" + kCurrentLink));
    return ok;
}

bool Sandbox::covers(const char* path) const {
    if (!path || path[0] != '/')
        return false;
    std::string n = normalize(path);
    for (const char* r : kRoots)
        if (underRoot(n, r))
            return true;
    for (const char* f : kScratchFiles)
        if (n == f)
            return true;
    return false;
}

std::string Sandbox::toReal(const char* path) const {
    if (!covers(path))
        return path ? path : "";
    const std::string n = normalize(path);
    for (const char* r : kTreeRoots)
        if (!tree_.empty() && underRoot(n, r))
            return root_ + "/" + tree_ + n;
    return root_ + n;
}

std::string Sandbox::toLogical(const std::string& real) const {
    // A real path comes either from toReal, built on the root as named, or from realpath, built on
    // the root resolved; both lie in the tree.
    std::string inside;
    if (underRoot(real, root_.c_str()) && real.size() > root_.size()) {
        inside = real.substr(root_.size());
    } else {
        // realpath sets errno even when it succeeds; callers report the errno of their own call.
        int savedErrno = errno;
        char resolvedRoot[PATH_MAX];
        std::string base = realpath(root_.c_str(), resolvedRoot) ? resolvedRoot : root_;
        errno = savedErrno;
        if (!underRoot(real, base.c_str()) || real.size() <= base.size())
            return real;
        inside = real.substr(base.size());
    }
    // Below a tree's own directory (or the link to the current one) lie the logical roots.
    const size_t end = inside.find('/', 1);
    const std::string first = inside.substr(1, end == std::string::npos ? std::string::npos : end - 1);
    if (first.compare(0, strlen(kTreePrefix), kTreePrefix) == 0 || first == kCurrentLink)
        return end == std::string::npos ? "/" : inside.substr(end);
    return inside;
}

} // namespace emu
