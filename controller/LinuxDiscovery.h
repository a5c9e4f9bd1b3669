#ifndef NORVCLI_CONTROLLER_LINUXDISCOVERY_H
#define NORVCLI_CONTROLLER_LINUXDISCOVERY_H

// The controllers the Linux driver serves: its two device nodes (made when missing or stale),
// its SCSI hosts (sysfs on kernels from 2.5, the driver's /proc files before), ordered by host
// number and PCI location, one LinuxCtrlId each.

#include "Controller.h"

#include <stdint.h>

// One SCSI host of the driver.
struct HostRow {
    uint16_t host;
    uint16_t bus;
    uint8_t device;
    uint8_t function;
};
const int kMaxHosts = 32;

class LinuxControllerExplorer : public ControllerExplorer {
public:
    static LinuxControllerExplorer* getInstance();
    ~LinuxControllerExplorer() override;

    // One id per host, sorted; null when the devices list is null or no host is found.
    ArrayList<ControllerId*>* enumerate(ArrayList<CtVendorDeviceId*>* devices) override;
    // The sorted rows of the last enumeration and their count.
    int copyHostTable(HostRow* out, int* count) const;
    int getDescriptor(int driverKind) const;
    // Closes the driver nodes and forgets the last enumeration, as a new process would start.
    // Only a test that installs another OS seam in the same process needs it.
    void forget();

private:
    LinuxControllerExplorer();
    int scan();
    int scanSysfs();
    int scanProc();
    void openDriverNode(int driverKind);
    void record(int driverKind, const HostRow& row);

    int descriptors_[2];
    int hostCount_;
    int driverKinds_[kMaxHosts];
    HostRow working_[kMaxHosts];
    HostRow saved_[kMaxHosts];
    int savedCount_;
};

class LinuxCddp : public ControllerDetectorDataProvider {
public:
    static LinuxCddp* getInstance();
    // From the controller information (0x01010000): PCI device, subsystem device, vendor and
    // subsystem vendor ids; null when the command fails.
    CddpData* getDetectorData(ControllerId* id) override;
    // Bus, device and function of the id's host from the explorer's table; 0 also when the host
    // is not in the table (the record is then left alone).
    uint8_t getPciLocation(ControllerId* id, uint8_t* pciRecord) override;
};

class LinuxControllerMgmt : public ControllerMgmt {
public:
    static LinuxControllerMgmt* getInstance(uint8_t ignored = 255);
    ArrayList<ControllerId*>* enumerate() override;
    // Reads the detector data, lets the detect lists choose the kind, makes the controller and
    // attaches the driver transport; null when any step fails.
    Controller* open(ControllerId* id) override;
};

// The driver's names by driver kind.
extern const char* const kDriverProcNames[2]; // proc_name of its SCSI hosts
extern const char* const kDriverNodePaths[2]; // its ioctl node

#endif
