#ifndef NORVCLI_RAID_DRIVEMIXPOLICY_H
#define NORVCLI_RAID_DRIVEMIXPOLICY_H

// Which drive classes may share a logical drive: hard disks with solid-state drives, SAS with
// SATA among each. Set once per process, from the first controller whose RAID manager is
// refreshed; every later check, on any controller, uses those answers.

#include <stdint.h>

class PhysicalDevice;

enum DriveClass { kSasHdd = 0, kSataHdd = 1, kSasSsd = 2, kSataSsd = 3 };

class DriveMixPolicy {
public:
    static DriveMixPolicy* getInstance();
    // Stores the flags and builds the table, once; later calls change nothing.
    int setFlags(uint8_t hddSsdMix, uint8_t ssdSasSataMix, uint8_t hddSasSataMix);
    // 0 for a class above 3.
    uint8_t isAllowed(int a, int b) const;
    uint8_t isHddSsdMixAllowed() const { return hddSsdMix_; }
    uint8_t isSsdSasSataMixAllowed() const { return ssdSasSataMix_; }
    uint8_t isHddSasSataMixAllowed() const { return hddSasSataMix_; }

    // 2 x (solid state) + (not SAS); a getter that fails counts as neither hard disk nor SAS.
    static int classOf(PhysicalDevice* drive);

private:
    DriveMixPolicy();
    uint8_t hddSsdMix_;
    uint8_t ssdSasSataMix_;
    uint8_t hddSasSataMix_;
    uint8_t allowed_[4][4];
    uint8_t set_;
};

#endif
