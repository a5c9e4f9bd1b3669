#ifndef NORVCLI_CONTROLLER_LINEXPLD_H
#define NORVCLI_CONTROLLER_LINEXPLD_H

// Makes the kernel's SCSI layer learn of logical drives that were created, imported or restored
// (mode 0), or that are about to be deleted (mode 1, one drive) or cleared (mode 3, all): a
// rescan of the controller's own SCSI host on sysfs kernels, "scsi add/remove-single-device"
// lines in /proc/scsi/scsi on older ones. Nothing is done when the driver handles device changes
// itself.

#include <stddef.h>
#include <stdint.h>

class Controller;

enum ExposeMode {
    kExposeAdd = 0,
    kExposeRemoveOne = 1,
    kExposeRemoveAll = 3,
};

// The answer of expose when the logical-drive list, or a record of a drive to be let go, could
// not be read: nothing was done, so a removal that depends on it must not go ahead.
const int kExposeNotTried = -3;

class ExpLd {
public:
    virtual int expose(Controller* controller, uint16_t targetId, int mode) = 0;
    virtual int hide(Controller*) { return 0; }
    virtual int refresh(Controller*) { return 0; }
    virtual ~ExpLd() {}
};

class LinExpLd : public ExpLd {
public:
    static LinExpLd* getInstance();
    static LinExpLd* getInstance(uint8_t adapter);

    // 0 when done or nothing was to be done; kExposeNotTried when what it needs could not be
    // read; else -1, or 41 when the disks of the drives could not all be found.
    int expose(Controller* controller, uint16_t targetId, int mode) override;
    // Mode 1 for a drive whose logical-drive list count and state the caller has read already
    // (the RAID model's snapshot): neither is asked of the firmware again.
    int removeKnown(Controller* controller, uint16_t targetId, uint32_t listCount, uint8_t state);
};

// True when REPLY, a disk's INQUIRY answer of page 0x83 (at least 64 bytes), is the
// identification PAGE (64 bytes) that a logical drive's record carries.
bool identifiesDrive(const uint8_t* reply, const uint8_t* page);
// "/dev/sd" and one or two letters for INDEX 0 to 701; false for other indexes.
bool diskName(int index, char* out, size_t length);
// Adds the first COUNT targets of SCSI host HOST through /proc/scsi/scsi.
int proc_add_new_ld(uint32_t host, uint32_t count);
// The first LENGTH bytes (at most 96) of the INQUIRY reply of PAGECODE from the disk at PATH.
int inquiryDisk(const char* path, uint8_t pageCode, size_t length, uint8_t* out);

#endif
