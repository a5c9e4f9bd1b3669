#include "Sandbox.h"

#include "HostFileWrites.h"
#include "HostState.h"
#include "SideFiles.h"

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

// The first step of a build that failed: the file at fault and why, kept before the steps that
// tidy up after it change errno. Each step's at() returns false.
struct Fault {
    std::string file;
    int why = 0;
    bool at(const std::string& path) {
        if (why == 0) {
            why = errno != 0 ? errno : EIO;
            file = path;
        }
        return false;
    }
};

// The closed library's install path holds the build's stand-in, found beside the running
// program (the tool, norvemu) or one folder up (the test binaries).
bool installClosedLibrary(const std::string& target, Fault& fault) {
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return true;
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
                return fault.at(target);
            return true;
        }
        dir = dir.substr(0, dir.rfind('/'));
    }
    return true;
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

bool makeDirs(const std::string& path, Fault& fault, mode_t mode = 0755) {
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (!partial.empty() && mkdir(partial.c_str(), mode) != 0 && errno != EEXIST)
            return fault.at(partial);
    }
    return true;
}

bool writeText(const std::string& path, const std::string& text, Fault& fault, mode_t mode = 0644) {
    size_t slash = path.rfind('/');
    if (slash != std::string::npos && !makeDirs(path.substr(0, slash), fault))
        return false;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        return fault.at(path);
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
    if (done < text.size())
        fault.at(path);
    return close(fd) == 0 ? done == text.size() : fault.at(path);
}

bool makeLink(const std::string& target, const std::string& link, Fault& fault) {
    size_t slash = link.rfind('/');
    if (!makeDirs(link.substr(0, slash), fault))
        return false;
    unlink(link.c_str());
    return symlink(target.c_str(), link.c_str()) == 0 || fault.at(link);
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

// The whole generated tree of host H in the directory TREE, its nodes' files of NODEMODE.
bool writeTree(const std::string& tree, const Host& h, mode_t nodeMode, Fault& fault) {
    auto text = [&fault](const std::string& path, const std::string& content, mode_t mode = 0644) {
        return writeText(path, content, fault, mode);
    };
    auto dirs = [&fault](const std::string& path) { return makeDirs(path, fault); };
    auto link = [&fault](const std::string& target, const std::string& path) { return makeLink(target, path, fault); };
    const std::string proc = tree + "/proc", sys = tree + "/sys";
    bool ok = dirs(tree + "/dev");
    ok = ok && text(proc + "/devices", procDevices(h));
    ok = ok &&
         text(proc + "/version", format("Linux version %s (builder@norvhost) (gcc version 12.2.0 (Debian 12.2.0-14)) "
                                        "#1 SMP PREEMPT_DYNAMIC Debian\n",
                                        h.kernelRelease.c_str()));
    ok = ok && text(proc + "/cpuinfo", procCpuinfo(h.facts));
    ok = ok && text(proc + "/meminfo", procMeminfo(h.facts));
    ok = ok && text(proc + "/scsi/scsi", "Attached devices:\n");

    const bool sysfs = kernelHasSysfs(h.kernelRelease);
    if (sysfs) {
        ok = ok && dirs(sys + "/class/scsi_host") && dirs(sys + "/bus/scsi/devices");
    }
    uint32_t otherHost = 0;
    for (const Controller& c : h.controllers)
        if (c.hostNumber >= otherHost)
            otherHost = c.hostNumber + 1;
    if (sysfs) {
        // A host of another driver, which discovery must pass over.
        std::string dev = format("devices/pci0000:00/0000:00:1f.2/host%u", otherHost);
        std::string hostDir = sys + "/" + dev + format("/scsi_host/host%u", otherHost);
        ok = ok && text(hostDir + "/proc_name", "ahci\n") && text(hostDir + "/scan", "");
        ok = ok && link(format("../../../host%u", otherHost), hostDir + "/device");
        ok = ok && link(format("../../%s/scsi_host/host%u", dev.c_str(), otherHost),
                        sys + format("/class/scsi_host/host%u", otherHost));
    }
    if (h.driver.loaded) {
        if (sysfs) {
            std::string drv = sys + "/bus/pci/drivers/norvraid_sas";
            ok = ok && text(drv + "/version", h.driver.version + "\n");
            if (h.driver.supportDeviceChange >= 0)
                ok = ok && text(drv + "/support_device_change", std::to_string(h.driver.supportDeviceChange) + "\n");
        }
        for (const Controller& c : h.controllers) {
            const PciLocation& p = c.pci;
            unsigned busDevFn = (p.bus << 16) | ((p.device & 0xFF) << 8) | (p.function & 0xFF);
            ok = ok && text(proc + format("/scsi/%s/hba_map/%u/bus_devfn", Sandbox::procName(c), c.hostNumber),
                            std::to_string(busDevFn) + "\n");
            if (!sysfs)
                continue;
            // The layout of a current kernel: the class entry is a link into the device tree,
            // and the host's "device" link points back up to the host directory.
            std::string dev = Sandbox::sysfsDevicePath(c);
            std::string hostDir = sys + "/" + dev + format("/scsi_host/host%u", c.hostNumber);
            ok = ok && text(hostDir + "/proc_name", std::string(Sandbox::procName(c)) + "\n");
            ok = ok && text(hostDir + "/scan", "");
            ok = ok && link(format("../../../host%u", c.hostNumber), hostDir + "/device");
            // Its logical drives' disks on channel 2, each with the attribute that deletes it.
            for (const LogicalDrive& l : c.config.logicalDrives) {
                if (!exposedAsDisk(l))
                    continue;
                std::string disk = format("%u:2:%u:0", c.hostNumber, l.targetId);
                std::string diskDir = dev + format("/target%u:2:%u/", c.hostNumber, l.targetId) + disk;
                ok = ok && text(sys + "/" + diskDir + "/delete", "");
                ok = ok && link("../../../" + diskDir, sys + "/bus/scsi/devices/" + disk);
            }
            ok = ok && link(format("../../%s/scsi_host/host%u", dev.c_str(), c.hostNumber),
                            sys + format("/class/scsi_host/host%u", c.hostNumber));
        }
    }
    // Only a node below /dev has its place in the tree; a state naming another path makes no file.
    for (const DeviceNode& n : h.deviceNodes) {
        const std::string node = normalize(n.path.c_str());
        if (node.compare(0, 5, "/dev/") == 0)
            ok = ok && text(tree + node, "", nodeMode);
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
bool placeRootLinks(const std::string& root, const SideAccess& access, Fault& fault) {
    unlink((root + kStampFile).c_str());
    for (const char* r : kTreeRoots) {
        const std::string entry = root + r, target = std::string(kCurrentLink) + r;
        if (linkTarget(entry) == target)
            continue;
        removeTree(entry);
        if (symlink(target.c_str(), entry.c_str()) != 0 || !access.adoptPath(entry))
            return fault.at(entry);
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
// A run that may only read the host takes it too, to find the tree built and keep it: a lock
// needs no write, but such a holder cannot say in the file that it holds it (the kernel says it).
class BuildLock {
public:
    BuildLock(const std::string& root, const SideAccess& access, Fault& fault) : fd_(-1), says_(false) {
        if (!makeDirs(root, fault, access.dirMode()))
            return;
        if (!access.adoptPath(root)) {
            fault.at(root);
            return;
        }
        const std::string file = root + kBuildLock;
        fd_ = access.open(file, O_RDWR | O_CREAT | O_CLOEXEC);
        says_ = fd_ >= 0;
        const int why = errno;
        if (fd_ < 0 && (why == EACCES || why == EROFS) && (fd_ = open(file.c_str(), O_RDONLY | O_CLOEXEC)) < 0)
            errno = why; // the lock this run could not make is at fault, not the one missing
        if (fd_ >= 0 && (!says_ || access.adopt(fd_)) && waitForLock(fd_, LOCK_EX, file)) {
            if (says_)
                writeLockHolder(fd_, static_cast<long>(getpid()));
            return;
        }
        fault.at(file);
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
    }
    ~BuildLock() {
        if (fd_ < 0)
            return;
        if (says_)
            writeLockHolder(fd_, 0);
        close(fd_);
    }
    bool held() const { return fd_ >= 0; }

private:
    BuildLock(const BuildLock&);
    BuildLock& operator=(const BuildLock&);
    int fd_;
    bool says_; // open for writing: the holder line is this run's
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
    const std::string readers = root_ + "/" + tree + kReadersLock;
    int fd = open(readers.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (!waitForLock(fd, LOCK_SH, readers)) {
        const int why = errno;
        close(fd);
        errno = why;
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
    const SideAccess access(stateFileOfSandbox(root_));
    Fault fault;
    BuildLock lock(root_, access, fault);
    const std::string stamp = treeStamp(h);
    const std::string current = linkTarget(root_ + "/" + kCurrentLink);
    if (lock.held() && !current.empty() && readText(root_ + "/" + current + kStampFile) == stamp &&
        placeRootLinks(root_, access, fault) && (keep(current) || fault.at(root_ + "/" + current + kReadersLock)))
        return true;

    const std::string opt = root_ + "/opt";
    const std::string closedLibrary = opt + "/NorvRAID/NorvCli/libpellanoxir-2.so";
    bool ok = lock.held() && makeDirs(opt + "/NorvRAID/NorvCli", fault);
    if (ok && h.closedLibraryInstalled)
        ok = installClosedLibrary(closedLibrary, fault);
    else if (ok && unlink(closedLibrary.c_str()) != 0 && errno != ENOENT)
        ok = fault.at(closedLibrary);
    ok = ok && (access.adoptTree(opt) || fault.at(opt));

    // The new tree is whole, stamp and readers' lock included, and the state owner's, before the
    // link leads to it.
    std::string made = root_ + "/" + kTreePrefix + "XXXXXX";
    std::vector<char> name(made.begin(), made.end());
    name.push_back('\0');
    ok = ok && (mkdtemp(name.data()) != nullptr || fault.at(made));
    const std::string tree = ok ? std::string(name.data()).substr(root_.size() + 1) : std::string();
    const std::string treeDir = root_ + "/" + tree;
    ok = ok && (chmod(name.data(), access.dirMode()) == 0 || fault.at(treeDir)) &&
         writeTree(treeDir, h, access.fileMode(), fault) && writeText(treeDir + kReadersLock, "", fault) &&
         writeText(treeDir + kStampFile, stamp, fault) && (access.adoptTree(treeDir) || fault.at(treeDir));
    const std::string next = root_ + "/" + kCurrentLink + ".new", link = root_ + "/" + kCurrentLink;
    unlink(next.c_str());
    ok = ok && ((symlink(tree.c_str(), next.c_str()) == 0 && access.adoptPath(next)) || fault.at(next)) &&
         (rename(next.c_str(), link.c_str()) == 0 || fault.at(link));
    ok = ok && placeRootLinks(root_, access, fault) && (keep(tree) || fault.at(treeDir + kReadersLock));
    if (!ok)
        error = "cannot build the emulated host's files in " + root_ + ": " + fault.file + ": " +
                strerror(fault.why != 0 ? fault.why : errno);
    if (lock.held())
        removeOldTrees(root_, linkTarget(link));
    errno = fault.why;
    return ok;
}

bool Sandbox::buildApart(const Host& h, std::string& error) {
    uint32_t hash = 2166136261u; // FNV-1a
    for (char ch : root_) {
        hash ^= static_cast<uint8_t>(ch);
        hash *= 16777619u;
    }
    const char* tmp = getenv("TMPDIR");
    const std::string apart = std::string(tmp && *tmp ? tmp : "/tmp") +
                              format("/norvemu-%lu-%08x.files", static_cast<unsigned long>(geteuid()), hash);
    // Another user could have put anything at a name in a shared directory: only a directory of
    // this user's own, that no one else may enter, is used.
    struct stat st;
    if ((mkdir(apart.c_str(), 0700) != 0 && errno != EEXIST) || lstat(apart.c_str(), &st) != 0) {
        error = "cannot build the emulated host's files in " + apart + ": " + strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0) {
        error = "cannot build the emulated host's files in " + apart + ": not a private directory of this user";
        return false;
    }
    if (keptFd_ >= 0)
        close(keptFd_);
    keptFd_ = -1;
    tree_.clear();
    root_ = apart;
    return build(h, error);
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
