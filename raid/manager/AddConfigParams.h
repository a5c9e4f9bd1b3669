#ifndef NORVCLI_RAID_ADDCONFIGPARAMS_H
#define NORVCLI_RAID_ADDCONFIGPARAMS_H

// The requests of the firmware list cache's own add-configuration operations: one logical drive
// on a list of drives named by enclosure and slot, or one spanning several lists of drives.

#include "core/List.h"

#include <stdint.h>

class EnclSlotId;
class VdIdTgo;

struct DriveListLdParams {
    uint8_t raidLevel = 0;        // 0, 1, 5 or 6
    uint8_t stripSizeCode = 7;    // the strip is 2^n blocks
    uint8_t readPolicy = 0;       // 0 read ahead, 1 adaptive, other none
    uint8_t writePolicy = 0;      // 0 write back, other write through
    uint8_t ioPolicy = 0;         // 0 cached, other direct
    uint8_t badBbuWriteCache = 0; // 1 keeps write back with a bad battery
    uint8_t encryptionType = 0;
    uint32_t piType = 0; // the low byte is used
    uint8_t sscd = 0;
    uint64_t startBlock = 0; // of the span on each drive
    uint64_t size = 0;       // requested blocks
    ArrayList<EnclSlotId*>* drives = nullptr;
    VdIdTgo* newVdId = nullptr; // out: the new logical drive's id, the caller's to delete

    // The cache-policy byte of the record; STRIP gets the strip code.
    void getCachePolicy(uint8_t* policy, uint8_t* strip) const;
};

// What the drive information record tells of one drive of a DriveListLdParams request.
struct AddMember {
    uint16_t deviceId = 0xFFFF;
    uint16_t sequence = 0;
    uint16_t state = 0;
    uint64_t coercedSize = 0;
};

struct SpannedLdParams {
    uint32_t piType = 0; // the low byte is used
    uint8_t sscd = 0;
    uint64_t requestedSize = 0; // 0: the largest
    uint64_t largestSize = 0;
};

#endif
