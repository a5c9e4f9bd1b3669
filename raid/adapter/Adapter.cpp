/*
 * Answers the adapter's boot-device questions by matching what the adapter data reports from the
 * BIOS record against the elements the RAID manager holds for the same controller. The data object
 * gives only an identifier. Each method then searches the manager's current virtual-disk or drive
 * list and hands back a pointer to the matching element, which stays owned by that list.
 */
#include "raid/adapter/Adapter.h"

#include "raid/pd/PhysicalDevice.h"
#include "raid/manager/RaidManager.h"
#include "raid/ld/VirtualDisk.h"

RaidElement* Adapter::create(RaidElementData* data, Controller* controller) {
    return data ? new Adapter(data, controller) : nullptr;
}

int Adapter::getBootVirtualDisk(VirtualDisk** out) {
    VdIdTgo* bootId = nullptr;
    int status = adapterData_->getBootVdId(&bootId);
    if (status != 0)
        return status;
    if (!bootId)
        return 0;
    // The identifier from getBootVdId is heap-allocated and owned here, so every return after it
    // is set deletes it.
    RaidManager* manager = RaidManager::getInstance(getController());
    ArrayList<VirtualDisk*>* disks = nullptr;
    if (!manager || manager->getVirtualDisks(&disks) != 0 || !disks) {
        delete bootId;
        return -1;
    }
    for (unsigned char i = 0; i < disks->getCount(); ++i) {
        VirtualDisk* vd = disks->get(i);
        const VdId* id = vd ? dynamic_cast<const VdId*>(vd->getId()) : nullptr;
        if (!id)
            break;
        if (id->equals(bootId)) {
            *out = vd;
            break;
        }
    }
    delete bootId;
    return 0;
}

int Adapter::getBootPhysicalDevice(PhysicalDevice** out) {
    uint16_t bootDevice = 255;
    int status = adapterData_->getBootPdDeviceId(&bootDevice);
    if (status != 0)
        return status;
    // The BIOS data has spelled "no boot drive" both ways.
    if (bootDevice == 255 || bootDevice == 0xFFFF)
        return 0;
    RaidManager* manager = RaidManager::getInstance(getController());
    if (!manager)
        return -1;
    PdList* drives = nullptr;
    status = manager->getPhysicalDrives(&drives);
    if (status != 0)
        return status;
    // A manager that reports success but hands back no list leaves OUT unchanged and still returns
    // 0.
    for (unsigned char i = 0; drives && i < drives->getCount(); ++i) {
        uint16_t deviceId = 255;
        PhysicalDevice* drive = drives->get(i);
        if (drive && drive->getDeviceId(&deviceId) == 0 && deviceId == bootDevice) {
            *out = drive;
            break;
        }
    }
    return 0;
}
