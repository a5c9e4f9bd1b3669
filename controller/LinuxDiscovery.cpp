/*
 * Finds the RAID controllers the two kernel drivers serve and opens them. Discovery opens each
 * driver's ioctl node, made from the major listed in /proc/devices. It then collects one row per
 * SCSI host of those drivers (host number, PCI bus, device, function), from sysfs on kernels from
 * 2.5 or from /proc hba_map entries before. enumerate sorts the rows into controller ids and saves
 * them; getPciLocation answers from that saved table, so enumerate must run first. Opening reads a
 * controller's information through the Linux transport, picks a type from its PCI ids and gives
 * the record to the factory's controller.
 */
#include "LinuxDiscovery.h"

#include "DpParams.h"
#include "LeBytes.h"
#include "Opcodes.h"
#include "OsSeam.h"
#include "SysfsUtil.h"
#include "TgoDataProvider.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/sysmacros.h>
#include <unistd.h>

// Indexed by driver kind: position 0 the SAS driver, position 1 the software-RAID driver, the same
// order descriptors_ uses.
const char* const kDriverProcNames[2] = {"norvraid_sas", "norvsr"};
const char* const kDriverNodePaths[2] = {"/dev/norvraid_sas_ioctl_node", "/dev/norvraid_swr_ioctl_node"};

namespace {

// Looked for as substrings of /proc/devices lines to find each driver's major.
const char* const kDriverDeviceEntries[2] = {"norvraid_sas_ioctl", "norvraid_swr_ioctl"};
// Each ends with a slash because a host entry's name is appended directly.
const char* const kHbaMapDirs[2] = {"/proc/scsi/norvraid_sas/hba_map/", "/proc/scsi/norvsr/hba_map/"};

// Controller information: the PCI identity at its start.
enum CtrlInfoField { kInfoVendorId = 0, kInfoDeviceId = 2, kInfoSubVendorId = 4, kInfoSubDeviceId = 6 };

// Rows are ordered by host number, then bus, device and function.
bool rowBefore(const HostRow& a, const HostRow& b) {
    if (a.host != b.host)
        return a.host < b.host;
    if (a.bus != b.bus)
        return a.bus < b.bus;
    if (a.device != b.device)
        return a.device < b.device;
    return a.function < b.function;
}

// An all-zero PCI address; the rows after the last recorded one are zero too.
bool isEndRow(const HostRow& row) { return row.bus == 0 && row.device == 0 && row.function == 0; }

// A node the driver of MAJOR serves: one of another major (an older driver's) or no character
// device at all is stale.
bool isDriverNode(const struct stat& st, int major) {
    return S_ISCHR(st.st_mode) && static_cast<int>(major(st.st_rdev)) == major;
}

// The driver's packet names the host in 16 bits: a larger number would reach another host.
bool fitsHostField(unsigned int host) { return host <= 0xFFFF; }

} // namespace

LinuxControllerExplorer* LinuxControllerExplorer::getInstance() {
    static LinuxControllerExplorer instance;
    return &instance;
}

LinuxControllerExplorer::LinuxControllerExplorer()
    : descriptors_{-1, -1}, hostCount_(0), driverKinds_(), working_(), saved_(), savedCount_(0) {
    // The seam is made first so that it outlives this object, whose destructor closes the nodes
    // through it at exit.
    osSeam();
}

LinuxControllerExplorer::~LinuxControllerExplorer() {
    for (int& fd : descriptors_)
        if (fd >= 0)
            osSeam().closeFd(fd);
}

// Closes both nodes and clears both tables, so the next scan reopens the nodes and getPciLocation
// matches nothing until enumerate runs again.
void LinuxControllerExplorer::forget() {
    for (int& fd : descriptors_) {
        if (fd >= 0)
            osSeam().closeFd(fd);
        fd = -1;
    }
    hostCount_ = 0;
    savedCount_ = 0;
    memset(working_, 0, sizeof working_);
    memset(saved_, 0, sizeof saved_);
}

// Any kind other than kDriverSwr gets the SAS node.
int LinuxControllerExplorer::getDescriptor(int driverKind) const {
    return driverKind == kDriverSwr ? descriptors_[1] : descriptors_[0];
}

// DEVICES is checked only for null here. The scanned rows are put in rowBefore order by swapping
// pairs, each driver kind moving with its row. One LinuxCtrlId per row then carries that kind, the
// kind's node descriptor and the host number. The answer is null when no host was found.
ArrayList<ControllerId*>* LinuxControllerExplorer::enumerate(ArrayList<CtVendorDeviceId*>* devices) {
    if (!devices)
        return nullptr;
    int n = scan();
    if (n == 0)
        return nullptr;
    ArrayList<ControllerId*>* ids = new ArrayList<ControllerId*>(static_cast<unsigned char>(n));
    if (!ids)
        return nullptr;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (rowBefore(working_[j], working_[i])) {
                HostRow row = working_[i];
                working_[i] = working_[j];
                working_[j] = row;
                int kind = driverKinds_[i];
                driverKinds_[i] = driverKinds_[j];
                driverKinds_[j] = kind;
            }
    for (int i = 0; i < n; ++i)
        ids->add(new LinuxCtrlId(driverKinds_[i], getDescriptor(driverKinds_[i]), working_[i].host));
    // The whole table is copied, not just N rows: scan zeroed working_, so the zero rows after the
    // last one mark the end for getPciLocation.
    memcpy(saved_, working_, sizeof saved_);
    savedCount_ = n;
    return ids;
}

// OUT must hold as many rows as saved_; COUNT, when given, gets the row count of the last
// enumerate, which is 0 before any.
int LinuxControllerExplorer::copyHostTable(HostRow* out, int* count) const {
    if (!out)
        return -1;
    memcpy(out, saved_, sizeof saved_);
    if (count)
        *count = savedCount_;
    return 0;
}

// Nodes already open stay open across scans. No open node, or a kernel version that cannot be
// read, gives 0 hosts; otherwise the rows are rebuilt from nothing.
int LinuxControllerExplorer::scan() {
    openDriverNode(kDriverSas);
    openDriverNode(kDriverSwr);
    if (descriptors_[0] == -1 && descriptors_[1] == -1)
        return 0;
    memset(working_, 0, sizeof working_);
    hostCount_ = 0;
    int newKernel = kernelAtLeast(2, 5);
    if (newKernel < 0)
        return 0;
    return newKernel ? scanSysfs() : scanProc();
}

// Rows past kMaxHosts are dropped without notice.
void LinuxControllerExplorer::record(int driverKind, const HostRow& row) {
    if (hostCount_ >= kMaxHosts)
        return;
    working_[hostCount_] = row;
    driverKinds_[hostCount_] = driverKind;
    ++hostCount_;
}

// Finds the driver's major in /proc/devices and checks that the node path is a character device of
// that major, removing a stale one. A missing node is made with mknod, owner-readable with minor
// 0, and then opened read-only. Any failure leaves the descriptor unopened, and an already open
// descriptor skips the whole step.
void LinuxControllerExplorer::openDriverNode(int driverKind) {
    int& descriptor = descriptors_[driverKind];
    if (descriptor != -1)
        return;
    FILE* devices = osSeam().openStream("/proc/devices", "r");
    if (!devices)
        return;
    int major = 0;
    char line[80];
    while (fgets(line, sizeof line, devices))
        if (strstr(line, kDriverDeviceEntries[driverKind])) {
            // A /proc/devices line starts with the major number; a line that does not parse counts
            // as no major.
            if (sscanf(line, "%d", &major) != 1)
                major = 0;
            break;
        }
    fclose(devices);
    if (major <= 0)
        return;

    const char* node = kDriverNodePaths[driverKind];
    bool present = osSeam().accessPath(node, R_OK) == 0;
    if (present) {
        struct stat st;
        if (osSeam().statPath(node, &st) != 0)
            return;
        if (!isDriverNode(st, major)) {
            if (osSeam().unlinkPath(node) != 0)
                return;
            present = false;
        }
    }
    if (!present && osSeam().makeCharNode(node, S_IFCHR | S_IRUSR, makedev(static_cast<unsigned>(major), 0)) != 0) {
        // Another run made the node between the look and the mknod: the driver's node is as good
        // as one made here.
        struct stat st;
        if (errno != EEXIST || osSeam().statPath(node, &st) != 0 || !isDriverNode(st, major))
            return;
    }
    descriptor = osSeam().openFd(node, O_RDONLY);
}

// Each hba_map directory lists hosts by number, each with a bus_devfn file holding one number. The
// bus sits in bits 16 and up, the device in bits 8-15 and the function in bits 0-7, so 0x00041201
// gives bus 4, device 0x12, function 1.
int LinuxControllerExplorer::scanProc() {
    for (int kind = 0; kind < 2; ++kind) {
        DirectoryNames entries;
        if (!entries.read(kHbaMapDirs[kind], true))
            continue;
        for (int i = 0; i < entries.getCount() && hostCount_ < kMaxHosts; ++i) {
            char path[PATH_MAX];
            snprintf(path, sizeof path, "%s%s/bus_devfn", kHbaMapDirs[kind], entries.get(i));
            FILE* file = osSeam().openStream(path, "r");
            if (!file)
                continue;
            unsigned int busDevFn = 0;
            int host = atoi(entries.get(i));
            if (host >= 0 && fitsHostField(static_cast<unsigned int>(host)) && fscanf(file, "%u", &busDevFn) == 1) {
                HostRow row = {static_cast<uint16_t>(host), static_cast<uint16_t>(busDevFn >> 16),
                               static_cast<uint8_t>(busDevFn >> 8), static_cast<uint8_t>(busDevFn)};
                record(kind, row);
            }
            fclose(file);
        }
    }
    return hostCount_;
}

// Walks the scsi_host class. An entry whose proc_name equals one of the two driver names has its
// device link resolved to a path ending in the PCI address and hostN. For example
// .../0000:03:00.0/host6 gives host 6, bus 3, slot 0, function 0. The PCI domain is read but not
// kept.
int LinuxControllerExplorer::scanSysfs() {
    char classDir[kSysfsPathSize];
    getSysfsClassPath(classDir, "scsi_host");
    DirectoryNames entries;
    if (!entries.read(classDir, false))
        return 0;
    for (int i = 0; i < entries.getCount() && hostCount_ < kMaxHosts; ++i) {
        const char* name = entries.get(i);
        if (!strcmp(name, ".") || !strcmp(name, ".."))
            continue;
        char path[PATH_MAX];
        snprintf(path, sizeof path, "%s/%s", classDir, name);
        if (isDirectory(path) != 0 && isSymlink(path) != 0)
            continue;
        char attribute[PATH_MAX];
        if (snprintf(attribute, sizeof attribute, "%s/proc_name", path) >= int(sizeof attribute))
            continue;
        if (cli_is_path_file(attribute) != 0)
            continue;
        char procName[32] = {};
        if (cli_read_attribute(attribute, procName, sizeof procName - 1) < 0)
            continue;
        // Trimmed before the exact compare against the driver names.
        trimTrailing(procName);
        int kind = -1;
        for (int k = 0; k < 2; ++k)
            if (!strcmp(procName, kDriverProcNames[k]))
                kind = k;
        if (kind < 0)
            continue;

        // Resolved as a whole path: on current kernels the class entry is itself a link and the
        // device link is relative to where it really lives.
        char link[PATH_MAX];
        if (snprintf(link, sizeof link, "%s/device", path) >= int(sizeof link))
            continue;
        char device[PATH_MAX];
        // The resolved path must be a directory.
        if (!osSeam().realPath(link, device) || isDirectory(device) != 0)
            continue;
        char* last = strrchr(device, '/');
        if (!last)
            continue;
        unsigned int host = 0;
        if (sscanf(last + 1, "host%u", &host) != 1 || !fitsHostField(host))
            continue;
        *last = '\0';
        // With hostN cut off, the last part left is the PCI address.
        char* parent = strrchr(device, '/');
        unsigned int domain = 0, bus = 0, slot = 0, function = 0;
        if (!parent || sscanf(parent + 1, "%x:%x:%x.%x", &domain, &bus, &slot, &function) != 4)
            continue;
        HostRow row = {static_cast<uint16_t>(host), static_cast<uint16_t>(bus), static_cast<uint8_t>(slot),
                       static_cast<uint8_t>(function)};
        record(kind, row);
    }
    return hostCount_;
}

LinuxCddp* LinuxCddp::getInstance() {
    static LinuxCddp instance;
    return &instance;
}

// Reads the controller information for ID through the Linux transport and builds the detector data
// from the PCI ids at its start, passed in the order device, subsystem device, vendor, subsystem
// vendor. The buffer passes to the data through keepRecord. When the read or the allocation fails,
// the buffer is freed here and the answer is null.
CddpData* LinuxCddp::getDetectorData(ControllerId* id) {
    if (!id)
        return nullptr;
    LinuxTgoDataProvider* transport = LinuxTgoDataProvider::getInstance();
    if (!transport)
        return nullptr;
    uint8_t* info = new (std::nothrow) uint8_t[kControllerInfoSize];
    if (!info)
        return nullptr;
    memset(info, 0, kControllerInfoSize);
    DcmdTgoDpParams params(opcode::ControllerInfo, 0, 0, 0, info, kControllerInfoSize);
    params.setControllerId(id);
    CddpData* data = nullptr;
    if (transport->execute(&params) == 0)
        data = new (std::nothrow) CddpData(u16At(info, kInfoDeviceId), u16At(info, kInfoSubDeviceId),
                                           u16At(info, kInfoVendorId), u16At(info, kInfoSubVendorId));
    if (!data) {
        delete[] info;
        return nullptr;
    }
    data->keepRecord(info);
    return data;
}

// Returns 255 for an id that is not a Linux one or a null record, and otherwise the copy's status
// (-1 would read as 255). After that it is 0 whether or not a row matched. A matching row writes
// bus, device and function into the record; if several rows share the host, the last one stands.
uint8_t LinuxCddp::getPciLocation(ControllerId* id, uint8_t* pciRecord) {
    const LinuxCtrlId* linuxId = dynamic_cast<const LinuxCtrlId*>(id);
    if (!linuxId || !pciRecord)
        return 255;
    HostRow rows[kMaxHosts];
    int count = 0;
    int status = LinuxControllerExplorer::getInstance()->copyHostTable(rows, &count);
    if (status != 0)
        return static_cast<uint8_t>(status);
    // The saved table marks its end with an all-zero row, so a controller at bus 0, device 0,
    // function 0 ends the walk as well: the hosts behind it keep the record as it was.
    for (int i = 0; i < count && i < kMaxHosts && !isEndRow(rows[i]); ++i)
        if (rows[i].host == linuxId->getHostNumber()) {
            putU32(pciRecord, kPciBus, rows[i].bus);
            putU8(pciRecord, kPciDevice, rows[i].device);
            putU8(pciRecord, kPciFunction, rows[i].function);
        }
    return 0;
}

// The adapter number is not used: every adapter shares one instance.
LinuxControllerMgmt* LinuxControllerMgmt::getInstance(uint8_t) {
    static LinuxControllerMgmt instance;
    return &instance;
}

// Without a supported-device list there is no enumeration.
ArrayList<ControllerId*>* LinuxControllerMgmt::enumerate() {
    ArrayList<CtVendorDeviceId*>* devices = supportedDeviceList();
    return devices ? LinuxControllerExplorer::getInstance()->enumerate(devices) : nullptr;
}

// Detector data, then controller type, then the factory's controller; each failure frees the data
// and gives null. The information record is taken out of the data before the data is deleted, so
// the controller keeps the bytes already read, and the Linux transport is added last.
Controller* LinuxControllerMgmt::open(ControllerId* id) {
    CddpData* data = LinuxCddp::getInstance()->getDetectorData(id);
    if (!data)
        return nullptr;
    uint16_t type = detectControllerType(data);
    if (type == kNoControllerType) {
        delete data;
        return nullptr;
    }
    Controller* controller = ControllerFactory::getInstance()->create(type, id);
    if (!controller) {
        delete data;
        return nullptr;
    }
    controller->keepControllerInfo(data->takeRecord());
    delete data;
    controller->addDataProvider(LinuxTgoDataProvider::getInstance());
    return controller;
}
