/*
 * Tells the kernel's SCSI layer about logical drives the firmware added or is about to drop. The
 * logical-drive list and records are read through firmware commands. An add then rescans the
 * controller's SCSI host through sysfs, or before kernel 2.5 writes one add line per target to
 * /proc/scsi/scsi. A removal deletes the disk named host:2:target:0 through sysfs, or on older
 * kernels finds the /dev/sd disk whose INQUIRY page 0x83 matches the drive record's identification
 * page and writes a remove line. Each entry point first asks whether the driver handles device
 * changes itself and, if so, does nothing.
 */
#include "LinExpLd.h"

#include "Controller.h"
#include "DpParams.h"
#include "LeBytes.h"
#include "OsSeam.h"
#include "SysfsUtil.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <scsi/scsi.h>
#include <scsi/scsi_ioctl.h>
#include <scsi/sg.h>

namespace {

const uint32_t kOpcodeLdList = 0x03010000;
const uint32_t kOpcodeLdInfo = 0x03020000;
// Sent as a driver packet rather than a firmware command, and only to the software-RAID driver;
// the second byte of its answer is the device-change flag.
const uint32_t kOpcodeDeviceChange = 0xF0040500;

// Logical-drive list: a count, then 16-byte entries whose first byte is the target id.
const size_t kLdListSize = 1032;
const size_t kLdListEntries = 8;
const size_t kLdListEntrySize = 16;
// Entries that fit after the count: (1032 - 8) / 16 = 64.
const uint32_t kLdListMax = (kLdListSize - kLdListEntries) / kLdListEntrySize;
// Logical-drive record.
const size_t kLdInfoSize = 384;
// Byte offsets in the record: the drive's state, a byte that is 1 for an SSCD drive, and the
// 64-byte identification page compared with a disk's INQUIRY page 0x83.
enum : size_t { kLdState = 38, kLdIsSscd = 47, kLdDeviceId = 304 };
const size_t kDeviceIdSize = 64;
// Controller information: the largest number of logical drives.
const size_t kCtrlMaxLds = 1343;

// The answer when, after the last pass, fewer disks were matched than identification pages were
// read.
const int kDisksNotFound = 41;
const int kMaxDisks = 256;
// Disk scans before giving up, one second apart, so a disk that never shows costs about nine
// seconds of waiting.
const int kMaxPasses = 10;
// The INQUIRY allocation length put in the CDB, and the most inquiryDisk hands back.
const size_t kInquirySize = 96;

// count() is capped at 64 so that target(i) never reads past raw: the last entry starts at 8 + 16
// * 63 = 1016.
struct LdList {
    uint8_t raw[kLdListSize];
    uint32_t count() const {
        uint32_t n = u32At(raw, 0);
        return n < kLdListMax ? n : kLdListMax;
    }
    uint8_t target(uint32_t i) const { return raw[kLdListEntries + kLdListEntrySize * i]; }
};

// The list is zeroed first, so bytes the reply does not fill read as a count or target of 0.
int readLdList(Controller* controller, LdList& list) {
    memset(list.raw, 0, sizeof list.raw);
    DcmdTgoDpParams params(kOpcodeLdList, 0, 0, 0, list.raw, sizeof list.raw);
    return controller->sendCommand(&params);
}

// RECORD must hold kLdInfoSize bytes; it is zeroed before the send for the same reason as the
// list.
int readLdRecord(Controller* controller, uint8_t target, uint8_t* record) {
    memset(record, 0, kLdInfoSize);
    DcmdTgoDpParams params(kOpcodeLdInfo, target, 0, 0, record, kLdInfoSize);
    return controller->sendCommand(&params);
}

// Byte 1343 of the controller information; MAXLDS is written only on success, so the caller's own
// value stands otherwise.
int readMaxLds(Controller* controller, uint8_t* maxLds) {
    const uint8_t* info = nullptr;
    int status = controller->getControllerInfo(&info);
    if (status == 0)
        *maxLds = info[kCtrlMaxLds];
    return status;
}

// Nonzero when the driver exposes device changes itself. The software-RAID driver is asked through
// a driver packet. For the SAS driver, support_device_change under its sysfs entry is read as at
// most two characters and passed through atoi. A path or read that fails counts as 0, which leaves
// the exposing to this code.
int deviceChangeFlag(Controller* controller) {
    const LinuxCtrlId* id = dynamic_cast<const LinuxCtrlId*>(controller->getControllerId());
    if (id && id->getDriverKind() == kDriverSwr) {
        uint8_t answer[8] = {};
        DriverTgoDPParams params(kOpcodeDeviceChange, 0, 0, 0, answer, sizeof answer);
        controller->sendCommand(&params);
        return answer[1];
    }
    char path[kSysfsPathSize];
    if (getSysfsBusPath(path, "pci/drivers/norvraid_sas") != 0)
        return 0;
    strncat(path, "/support_device_change", sizeof path - strlen(path) - 1);
    if (cli_is_path_file(path) != 0)
        return 0;
    char text[3] = {};
    // Two bytes at most into a three-byte buffer, so the text stays terminated.
    if (cli_read_attribute(path, text, 2) <= 0)
        return 0;
    return atoi(text);
}

// Asks the controller's own SCSI host to scan for new devices.
int rescanHost(Controller* controller) {
    const LinuxCtrlId* id = dynamic_cast<const LinuxCtrlId*>(controller->getControllerId());
    char classDir[kSysfsPathSize];
    if (!id || getSysfsClassPath(classDir, "scsi_host") != 0)
        return -1;
    char hostDir[PATH_MAX];
    snprintf(hostDir, sizeof hostDir, "%s/host%u", classDir, id->getHostNumber());
    // A host entry may be a directory or, on current kernels, a link; it is refused only when it
    // is neither.
    if (isDirectory(hostDir) != 0 && isSymlink(hostDir) != 0)
        return -1;
    char scan[PATH_MAX];
    if (snprintf(scan, sizeof scan, "%s/scan", hostDir) >= static_cast<int>(sizeof scan) || cli_is_path_file(scan) != 0)
        return -1;
    // The scan attribute takes channel, target and LUN, each "-" for all; the write counts only
    // when all five bytes went through.
    return cli_write_attribute(scan, "- - -", 5) == 5 ? 0 : -1;
}

// The sysfs side of removing one drive: the SCSI bus's devices are looked through for the disk
// the driver made of it (channel 2, the target id, LUN 0 on the controller's host), which is
// deleted so that no disk stays bound to a target the firmware is about to drop. A drive without
// a disk leaves nothing to do.
int lookThroughSysfs(Controller* controller, uint8_t target) {
    char busDir[kSysfsPathSize];
    if (getSysfsBusPath(busDir, "scsi") != 0)
        return -1;
    strncat(busDir, "/devices", sizeof busDir - strlen(busDir) - 1);
    DirectoryNames devices;
    // An unreadable bus directory is -1, unlike a drive that has no disk, which is 0.
    if (!devices.read(busDir, false))
        return -1;
    // Without a Linux controller id no disk name can be formed, so the drive counts as having no
    // disk.
    const LinuxCtrlId* id = dynamic_cast<const LinuxCtrlId*>(controller->getControllerId());
    if (!id)
        return 0;
    char disk[32];
    // The name the SCSI layer gives the drive's disk, host:channel:target:lun; host 3, target 5
    // gives "3:2:5:0".
    snprintf(disk, sizeof disk, "%u:2:%u:0", id->getHostNumber(), target);
    for (int i = 0; i < devices.getCount(); ++i) {
        if (strcmp(devices.get(i), disk) != 0)
            continue;
        char attribute[PATH_MAX];
        if (snprintf(attribute, sizeof attribute, "%s/%s/delete", busDir, disk) >= static_cast<int>(sizeof attribute) ||
            cli_is_path_file(attribute) != 0)
            return -1;
        // Writing 1 to the device's delete attribute detaches it from the SCSI layer.
        return cli_write_attribute(attribute, "1", 1) == 1 ? 0 : -1;
    }
    return 0;
}

// The /proc way's map from a drive's identification page to the /dev/sd disk that answers it.
struct DeviceTable {
    // At most one identification page per listed drive (64), and at most one disk per /dev/sd
    // index scanned (256).
    struct Ident {
        uint8_t target;
        uint8_t page[kDeviceIdSize];
    } idents[kLdListMax];
    int identCount = 0;
    struct Disk {
        uint8_t target;
        int index;
    } disks[kMaxDisks];
    int diskCount = 0;
};

// ADDRESS gets the packed word SCSI_IOCTL_GET_IDLUN gives first: target id in bits 0-7, LUN in
// 8-15, channel in 16-23, host in 24-31. The descriptor is closed before the result is looked at.
int scsiAddress(const char* path, uint32_t* address) {
    int fd = osSeam().openFd(path, O_RDONLY);
    if (fd < 0)
        return -1;
    uint32_t idLun[2] = {};
    int rc = osSeam().ioctlFd(fd, SCSI_IOCTL_GET_IDLUN, idLun);
    osSeam().closeFd(fd);
    if (rc != 0)
        return -1;
    *address = idLun[0];
    return 0;
}

// Reads every listed drive's identification page, then scans /dev/sda onward for disks whose
// INQUIRY page 0x83 matches one. A failed firmware read ends the table with that status. The disk
// scan repeats until at least as many disks as pages are matched or ten passes are spent, and each
// pass starts its disk list afresh.
int buildDeviceTable(Controller* controller, DeviceTable& table) {
    LdList list;
    int status = readLdList(controller, list);
    for (uint32_t i = 0; status == 0 && i < list.count(); ++i) {
        uint8_t maxLds = 0;
        // The controller's drive limit is asked again for each entry; a target at or above it is
        // skipped and gets no record read.
        status = readMaxLds(controller, &maxLds);
        if (status != 0 || list.target(i) >= maxLds)
            continue;
        uint8_t record[kLdInfoSize];
        status = readLdRecord(controller, list.target(i), record);
        if (status == 0 && table.identCount < static_cast<int>(kLdListMax)) {
            table.idents[table.identCount].target = list.target(i);
            memcpy(table.idents[table.identCount].page, record + kLdDeviceId, kDeviceIdSize);
            ++table.identCount;
        }
    }
    if (status != 0)
        return status;
    // With no page to look for, the disk scan and its waits are skipped.
    if (table.identCount == 0)
        return 0;
    int result = kDisksNotFound;
    for (int pass = 0; pass < kMaxPasses && result == kDisksNotFound; ++pass) {
        // The wait comes between passes only, never before the first.
        if (pass > 0)
            osSeam().sleepSeconds(1);
        table.diskCount = 0;
        for (int index = 0; index < kMaxDisks; ++index) {
            char name[16];
            uint32_t address = 0;
            uint8_t reply[kInquirySize];
            // Indexes with no disk node, no SCSI address or no INQUIRY answer are passed over.
            if (!diskName(index, name, sizeof name) || scsiAddress(name, &address) != 0 ||
                inquiryDisk(name, 0x83, kInquirySize, reply) != 0)
                continue;
            for (int k = 0; k < table.identCount; ++k) {
                if (identifiesDrive(reply, table.idents[k].page)) {
                    // Each disk is matched to the first page it fits, so diskCount cannot pass the
                    // 256 indexes scanned.
                    table.disks[table.diskCount++] = {table.idents[k].target, index};
                    break;
                }
            }
        }
        result = table.diskCount >= table.identCount ? 0 : kDisksNotFound;
    }
    return result;
}

// The first disk in TABLE for TARGET gets a remove line; its address is read again from the disk
// node at that moment. A target without a disk in the table, or a /proc/scsi/scsi that cannot be
// opened, gives -1.
int removeThroughProc(const DeviceTable& table, uint8_t target) {
    for (int i = 0; i < table.diskCount; ++i) {
        if (table.disks[i].target != target)
            continue;
        char name[16];
        uint32_t address = 0;
        diskName(table.disks[i].index, name, sizeof name);
        if (scsiAddress(name, &address) != 0)
            return -1;
        FILE* scsi = osSeam().openStream("/proc/scsi/scsi", "r+");
        if (!scsi)
            return -1;
        // The address word unpacked into host, channel, id, LUN order: 0x03020005 writes "scsi
        // remove-single-device 3 2 5 0".
        fprintf(scsi, "scsi remove-single-device %d %d %d %d\n", address >> 24, (address >> 16) & 0xFF, address & 0xFF,
                (address >> 8) & 0xFF);
        fclose(scsi);
        return 0;
    }
    return -1;
}

// One drive in STATE leaves the operating system; an offline drive (state 0) has no disk.
int removeOne(Controller* controller, uint8_t target, bool newKernel, uint8_t state) {
    if (state == 0)
        return 0;
    // Sysfs kernels delete the disk by its SCSI name; older ones need the disk found by its
    // identification page.
    if (newKernel)
        return lookThroughSysfs(controller, target);
    DeviceTable* table = new DeviceTable();
    if (!table)
        return -1;
    int result = buildDeviceTable(controller, *table);
    // A scan that did not find every disk still removes the target when its own disk was among
    // those found.
    if (result == 0 || result == kDisksNotFound)
        result = removeThroughProc(*table, target);
    delete table;
    return result;
}

} // namespace

bool identifiesDrive(const uint8_t* reply, const uint8_t* page) {
    // Byte 1 is the page code, the low nibble of byte 5 is the first designator's type (3 is NAA),
    // and byte 3 is the page length. A length byte of 0x18 compares 0x18 + 4 = 28 bytes.
    if (reply[1] != 0x83 || (reply[5] & 0x0F) != 3 || reply[3] != page[3])
        return false;
    // The whole page, header included, as far as the drive's record keeps it.
    size_t length = static_cast<size_t>(page[3]) + 4;
    return memcmp(reply, page, length < kDeviceIdSize ? length : kDeviceIdSize) == 0;
}

// Two letters follow sdz: index 26 is /dev/sdaa, and 701 = 26 * 26 + 25 is /dev/sdzz, the last
// that two letters name.
bool diskName(int index, char* out, size_t length) {
    if (index < 0 || index > 701)
        return false;
    if (index < 26)
        snprintf(out, length, "/dev/sd%c", 'a' + index);
    else
        snprintf(out, length, "/dev/sd%c%c", 'a' + index / 26 - 1, 'a' + index % 26);
    return true;
}

// HOST must be a numeric entry under one of the two hba_map directories. One add line then goes in
// for each target from 0 to COUNT - 1, on channel 2 with LUN 0, and the file is reopened per line.
// The answer is 0 when at least one line was written.
int proc_add_new_ld(uint32_t host, uint32_t count) {
    // The host is looked for under both drivers: a software-RAID controller's host is listed
    // under its own driver, even where the SAS driver lists hosts too.
    bool listed = false;
    bool known = false;
    for (const char* dir : {"/proc/scsi/norvraid_sas/hba_map", "/proc/scsi/norvsr/hba_map"}) {
        DirectoryNames hosts;
        if (!hosts.read(dir, true))
            continue;
        listed = true;
        for (int i = 0; i < hosts.getCount(); ++i)
            if (hosts.get(i)[0] >= '0' && hosts.get(i)[0] <= '9' && static_cast<uint32_t>(atoi(hosts.get(i))) == host)
                known = true;
    }
    if (!listed) {
        printf("proc_add_new_ld: scandir failed\n");
        return -1;
    }
    if (!known)
        return -1;
    int written = 0;
    for (uint32_t target = 0; target < count; ++target) {
        FILE* scsi = osSeam().openStream("/proc/scsi/scsi", "r+");
        // A target whose open fails is reported and skipped; the others still go in.
        if (!scsi) {
            printf("proc_add_new_ld: Failed to open handle to /proc/scsi/scsi\n");
            continue;
        }
        fprintf(scsi, "scsi add-single-device %u %d %u %d\n", host, 2, target, 0);
        fclose(scsi);
        ++written;
    }
    return written > 0 ? 0 : -1;
}

// Sends a standard INQUIRY to the device node, with EVPD set only for a nonzero PAGECODE and a
// 96-byte allocation. Kernels from 2.5 use SG_IO, which needs sg interface version 30000 or later,
// else the answer is -1. Older kernels use SCSI_IOCTL_SEND_COMMAND. Either way the reply sits at
// offset 8 of REPLY, and LENGTH bytes (capped at 96) are copied out only on success.
int inquiryDisk(const char* path, uint8_t pageCode, size_t length, uint8_t* out) {
    const uint8_t cdb[6] = {0x12, static_cast<uint8_t>(pageCode ? 1 : 0), pageCode,
                            0,    static_cast<uint8_t>(kInquirySize),     0};
    if (length > kInquirySize)
        length = kInquirySize;
    int newKernel = kernelAtLeast(2, 5);
    if (newKernel < 0)
        return -1;
    int fd = osSeam().openFd(path, O_RDONLY);
    if (fd < 0)
        return -1;
    uint8_t reply[8 + kInquirySize] = {};
    int rc = -1;
    if (newKernel) {
        int version = 0;
        if (osSeam().ioctlFd(fd, SG_GET_VERSION_NUM, &version) == 0 && version >= 30000) {
            uint8_t sense[32];
            sg_io_hdr_t io;
            memset(&io, 0, sizeof io);
            io.interface_id = 'S';
            io.dxfer_direction = SG_DXFER_FROM_DEV;
            io.cmd_len = sizeof cdb;
            io.mx_sb_len = sizeof sense;
            io.dxfer_len = kInquirySize;
            io.dxferp = reply + 8;
            io.cmdp = const_cast<uint8_t*>(cdb);
            io.sbp = sense;
            // Milliseconds: twenty seconds.
            io.timeout = 20000;
            rc = osSeam().ioctlFd(fd, SG_IO, &io);
        }
    } else {
        // SCSI_IOCTL_SEND_COMMAND takes the input length, the output length, then the CDB; the
        // device's reply overwrites the buffer from offset 8, where the CDB was.
        putU32(reply, 0, 0);
        putU32(reply, 4, kInquirySize);
        uint8_t request[8 + kInquirySize] = {};
        memcpy(request, reply, 8);
        memcpy(request + 8, cdb, sizeof cdb);
        rc = osSeam().ioctlFd(fd, SCSI_IOCTL_SEND_COMMAND, request);
        memcpy(reply + 8, request + 8, kInquirySize);
    }
    osSeam().closeFd(fd);
    if (rc != 0)
        return -1;
    memcpy(out, reply + 8, length);
    return 0;
}

// One instance shared by every caller.
LinExpLd* LinExpLd::getInstance() {
    static LinExpLd instance;
    return &instance;
}

// The adapter number is not used.
LinExpLd* LinExpLd::getInstance(uint8_t) { return getInstance(); }

// Checks run in order. A driver that handles device changes ends the call with 0. An unreadable
// list gives kExposeNotTried before anything is touched. An empty list is 0 for remove-all and -1
// otherwise. A mode value other than the three modes does nothing and gives 0.
int LinExpLd::expose(Controller* controller, uint16_t targetId, int mode) {
    if (!controller)
        return -1;
    if (deviceChangeFlag(controller) != 0)
        return 0;
    LdList list;
    if (readLdList(controller, list) != 0)
        return kExposeNotTried;
    if (list.count() == 0)
        return mode == kExposeRemoveAll ? 0 : -1;
    int newKernel = kernelAtLeast(2, 5);
    if (newKernel < 0)
        return -1;
    uint8_t target = static_cast<uint8_t>(targetId);

    if (mode == kExposeAdd) {
        // Sysfs kernels rescan the whole host, so TARGETID plays no part in an add.
        if (newKernel)
            return rescanHost(controller);
        const LinuxCtrlId* id = dynamic_cast<const LinuxCtrlId*>(controller->getControllerId());
        // Older kernels get add lines for targets 0 to the list's count - 1, not for the listed
        // ids.
        return id ? proc_add_new_ld(id->getHostNumber(), list.count()) : -1;
    }
    if (mode == kExposeRemoveOne) {
        // An unread record would read as a drive in state 0, which has no disk to let go of.
        uint8_t record[kLdInfoSize];
        if (readLdRecord(controller, target, record) != 0)
            return kExposeNotTried;
        return removeOne(controller, target, newKernel != 0, record[kLdState]);
    }
    if (mode == kExposeRemoveAll) {
        if (newKernel) {
            // Every record is read before any disk is let go of: one that cannot be read stops
            // the whole release, and the clear with it, while every disk is still in place.
            bool release[kLdListMax] = {};
            for (uint32_t i = 0; i < list.count(); ++i) {
                uint8_t record[kLdInfoSize];
                if (readLdRecord(controller, list.target(i), record) != 0)
                    return kExposeNotTried;
                // SSCD drives (byte 1) and offline drives (state 0) keep their disks.
                release[i] = record[kLdIsSscd] != 1 && record[kLdState] != 0;
            }
            int result = 0;
            // Each marked drive is tried; the answer returned is that of the last one tried.
            for (uint32_t i = 0; i < list.count(); ++i)
                if (release[i])
                    result = lookThroughSysfs(controller, list.target(i));
            return result;
        }
        DeviceTable* table = new DeviceTable();
        if (!table)
            return -1;
        // The /proc way looks at neither state nor SSCD and tries every listed target; a target
        // without a found disk gives -1, and the answer returned is the last target's.
        int result = buildDeviceTable(controller, *table);
        if (result == 0 || result == kDisksNotFound)
            for (uint32_t i = 0; i < list.count(); ++i)
                result = removeThroughProc(*table, list.target(i));
        delete table;
        return result;
    }
    return 0;
}

int LinExpLd::removeKnown(Controller* controller, uint16_t targetId, uint32_t listCount, uint8_t state) {
    if (!controller)
        return -1;
    // Same order of checks as expose, but LISTCOUNT 0 is -1 here, and STATE 0 still means there is
    // no disk to let go of.
    if (deviceChangeFlag(controller) != 0)
        return 0;
    if (listCount == 0)
        return -1;
    int newKernel = kernelAtLeast(2, 5);
    if (newKernel < 0)
        return -1;
    return removeOne(controller, static_cast<uint8_t>(targetId), newKernel != 0, state);
}
