#include "Sandbox.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <cstdarg>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace emu {

namespace {

// Logical roots served from the sandbox. "/opt/NorvRAID" is where the closed library is looked
// for first; its stand-in goes below that root in the sandbox.
const char* const kRoots[] = {"/proc", "/sys", "/dev", "/opt/NorvRAID"};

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
            unlink(target.c_str());
            if (symlink(lib.c_str(), target.c_str()) != 0)
                perror(target.c_str());
            return;
        }
        dir = dir.substr(0, dir.rfind('/'));
    }
}
// Fixed scratch files that reports create at the top of the file system.
const char* const kScratchFiles[] = {"/..rdlog.tmp.tmp"};

const char* const kStampFile = "/.generated";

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
    bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return close(fd) == 0 && ok;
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

} // namespace

Sandbox::Sandbox(const std::string& root) : root_(root) {}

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

bool Sandbox::build(const Host& h, std::string& error) {
    std::string stamp = treeStamp(h);
    {
        FILE* f = fopen((root_ + kStampFile).c_str(), "r");
        if (f) {
            std::string old;
            char buf[4096];
            size_t n;
            while ((n = fread(buf, 1, sizeof buf, f)) > 0)
                old.append(buf, n);
            fclose(f);
            if (old == stamp)
                return true;
        }
    }
    unlink((root_ + kStampFile).c_str());
    removeTree(root_ + "/proc");
    removeTree(root_ + "/sys");
    removeTree(root_ + "/dev");
    bool ok = makeDirs(root_ + "/dev") && makeDirs(root_ + "/opt/NorvRAID/NorvCli");
    const std::string closedLibrary = root_ + "/opt/NorvRAID/NorvCli/libpellanoxir-2.so";
    if (h.closedLibraryInstalled)
        installClosedLibrary(closedLibrary);
    else
        unlink(closedLibrary.c_str());

    const std::string proc = root_ + "/proc", sys = root_ + "/sys";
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
            ok = ok && writeText(proc + format("/scsi/%s/hba_map/%u/bus_devfn", procName(c), c.hostNumber),
                                 std::to_string(busDevFn) + "\n");
            if (!sysfs)
                continue;
            // The layout of a current kernel: the class entry is a link into the device tree,
            // and the host's "device" link points back up to the host directory.
            std::string dev = sysfsDevicePath(c);
            std::string hostDir = sys + "/" + dev + format("/scsi_host/host%u", c.hostNumber);
            ok = ok && writeText(hostDir + "/proc_name", std::string(procName(c)) + "\n");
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
    for (const DeviceNode& n : h.deviceNodes)
        ok = ok && writeText(toReal(n.path.c_str()), "", 0600);
    ok = ok && writeText(root_ + kStampFile, stamp);
    if (!ok)
        error = "cannot build the emulated host's files in " + root_ + ": " + strerror(errno);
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
    return root_ + normalize(path);
}

std::string Sandbox::toLogical(const std::string& real) const {
    // A real path comes either from toReal, built on the root as named, or from realpath, built on
    // the root resolved; both lie in the tree.
    if (underRoot(real, root_.c_str()) && real.size() > root_.size())
        return real.substr(root_.size());
    // realpath sets errno even when it succeeds; callers report the errno of their own call.
    int savedErrno = errno;
    char resolvedRoot[PATH_MAX];
    std::string base = realpath(root_.c_str(), resolvedRoot) ? resolvedRoot : root_;
    errno = savedErrno;
    if (underRoot(real, base.c_str()) && real.size() > base.size())
        return real.substr(base.size());
    return real;
}

} // namespace emu
