/*
 * Reads the drive list, the configuration record and single drive records straight from the
 * firmware into buffers the caller's structs own. The configuration takes two reads.
 * readConfigHeader fills the fixed header buffer and checks the counts. readConfigWhole then
 * allocates the full length those counts give. Before the second read, walks are capped to the
 * arrays the header buffer holds.
 */
#include "CpMgmt/CmdPro/common/DriveCommandReads.h"

#include "controller/Controller.h"
#include "controller/LeBytes.h"
#include "controller/Opcodes.h"
#include "raid/manager/ConfigRecords.h"
#include "raid/manager/TgoData.h"

#include <new>
#include <string.h>

namespace {

int send(Controller* controller, uint32_t opcode, uint32_t mbox0, uint8_t* buffer, uint32_t length) {
    // Zeroing first means any bytes the firmware leaves unfilled read as zero.
    memset(buffer, 0, length);
    return sendDcmd(controller, opcode, mbox0, buffer, length);
}

// A new buffer of LENGTH read whole; nothing is handed out when the read fails.
int readWhole(Controller* controller, uint32_t opcode, uint32_t length, uint8_t** out) {
    uint8_t* whole = new (std::nothrow) uint8_t[length];
    if (!whole)
        return -1;
    int status = send(controller, opcode, 0, whole, length);
    if (status != 0) {
        delete[] whole;
        return status;
    }
    *out = whole;
    return 0;
}

} // namespace

const uint8_t* DriveListRead::find(uint16_t enclosure, uint8_t slot, bool anyType) const {
    // The data check lets an empty DriveListRead answer null without touching memory.
    for (uint32_t i = 0; data && i < count; ++i) {
        const uint8_t* entry = data + pdlist::Entries + i * pdlist::EntrySize;
        if (u16At(entry, pdlist::EnclosureDeviceId) == enclosure && entry[pdlist::Slot] == slot &&
            (anyType || entry[pdlist::ScsiType] == 0))
            return entry;
    }
    return nullptr;
}

const uint8_t* ConfigRead::array(uint32_t position) const {
    return record() + cfgrec::Header + position * cfgrec::ArrayEntry;
}

uint32_t ConfigRead::rows(const uint8_t* array) {
    uint32_t n = array[arrayrec::DriveCount];
    // A drive count above arrayrec::MaxDrives is cut to MaxDrives, so a row walk never runs past
    // the array record.
    return n < arrayrec::MaxDrives ? n : arrayrec::MaxDrives;
}

uint16_t ConfigRead::rowDeviceId(const uint8_t* array, uint32_t row) {
    return u16At(array, arrayrec::Drives + row * arrayrec::DriveEntrySize + arrayrec::DriveId);
}

bool ConfigRead::holdsDrive(uint16_t deviceId) const {
    for (uint32_t a = 0; a < arrays; ++a) {
        const uint8_t* rec = array(a);
        for (uint32_t r = 0; r < rows(rec); ++r)
            if (rowDeviceId(rec, r) == deviceId)
                return true;
    }
    return false;
}

int readDriveList(Controller* controller, DriveListRead& out) {
    if (!controller)
        return -1;
    uint8_t* list = nullptr;
    uint32_t length = 0;
    int status = controller->readSizedRecord(opcode::PdList, 0, pdlist::HeaderRead, &pdlist::lengthOf, &list, &length);
    if (status != 0)
        return status;
    // Any earlier list is released before the new one is taken, so reading twice into the same
    // struct keeps no stale buffer.
    delete[] out.data;
    out.data = list;
    // Counts whole entries after the header; a partial trailing entry is dropped by the division.
    out.count = (length - pdlist::Entries) / pdlist::EntrySize;
    return 0;
}

int readConfigHeader(Controller* controller, ConfigRead& out) {
    int status = send(controller, opcode::ConfigRead, 0, out.header, sizeof out.header);
    if (status != 0)
        return status;
    uint32_t arrays = u16At(out.header, cfgrec::ArrayCount);
    uint32_t lds = u16At(out.header, cfgrec::LdCount);
    uint32_t spares = u16At(out.header, cfgrec::SpareCount);
    // Counts beyond the record's limits fail with -1 and leave the previously kept counts in
    // place.
    if (arrays > cfgrec::MaxArrays || lds > cfgrec::MaxLds || spares > cfgrec::MaxSpares)
        return -1;
    out.arrays = arrays;
    out.lds = lds;
    out.spares = spares;
    // Until the whole record is read only the arrays the header read holds can be walked.
    uint32_t fits = (sizeof out.header - cfgrec::Header) / cfgrec::ArrayEntry;
    // When a whole record from an earlier read is still held, the full array count stands.
    if (!out.data && out.arrays > fits)
        out.arrays = fits;
    return 0;
}

int readConfigWhole(Controller* controller, ConfigRead& out) {
    // The array count is taken again from the header, because readConfigHeader may have capped
    // out.arrays; lds and spares were kept uncapped.
    uint32_t arrays = u16At(out.header, cfgrec::ArrayCount);
    uint32_t length = cfgrec::Header + arrays * cfgrec::ArrayEntry + out.lds * cfgrec::LdEntry +
                      out.spares * cfgrec::SpareEntry;
    uint8_t* whole = nullptr;
    int status = readWhole(controller, opcode::ConfigRead, length, &whole);
    if (status != 0)
        return status;
    // On failure the earlier data and counts are kept, because readWhole hands out nothing then.
    delete[] out.data;
    out.data = whole;
    out.arrays = arrays;
    return 0;
}

int readDriveRecord(Controller* controller, uint16_t deviceId, uint8_t* record) {
    return send(controller, opcode::PdInfo, deviceId, record, pdrec::Size);
}
