#ifndef NORVCLI_CORE_ENCLSLOTID_H
#define NORVCLI_CORE_ENCLSLOTID_H

// The address by which a command names a drive: the enclosure's device id and the slot number.

#include <stdint.h>

// Nothing stood before the colon: the drive is not in an enclosure.
constexpr uint16_t ENCL_ID_NONE = 0xFFFF;
// A question mark stood before the colon: the adapter's only enclosure, which the command
// processor resolves; the address itself never does.
constexpr uint16_t ENCL_ID_ONLY_ENCLOSURE = 0xCCCC;

class EnclSlotId {
public:
    EnclSlotId(uint16_t enclosureId, uint8_t slot) : enclosureId(enclosureId), slot(slot) {}
    virtual ~EnclSlotId() {}

    uint16_t getEnclosureId() const { return enclosureId; }
    uint8_t getSlot() const { return slot; }

private:
    uint16_t enclosureId;
    uint8_t slot;
};

#endif
