#ifndef NORVCLI_CPMGMT_CMDPRO_DRIVECOMMANDREADS_H
#define NORVCLI_CPMGMT_CMDPRO_DRIVECOMMANDREADS_H

// The firmware reads that the hot-spare and missing-drive commands make themselves, outside the
// RAID model's caches: the drive list, the configuration, a drive record and the controller
// information. Every count handed out has been checked against the buffer it walks.

#include <stdint.h>

class Controller;

// A drive list read whole; its entries are walked by COUNT, never by the record's own count.
struct DriveListRead {
    uint8_t* data = nullptr;
    uint32_t count = 0;
    ~DriveListRead() { delete[] data; }
    // The entry with the enclosure device id and slot (and, unless ANYTYPE, the SCSI type of a
    // disk); null when none.
    const uint8_t* find(uint16_t enclosure, uint8_t slot, bool anyType) const;
};

// A configuration read whole, walked by the counts its buffer was sized from.
struct ConfigRead {
    uint8_t header[616] = {};
    uint8_t* data = nullptr; // the whole record after readWhole; the header alone before
    uint32_t arrays = 0;
    uint32_t lds = 0;
    uint32_t spares = 0;
    ~ConfigRead() { delete[] data; }
    const uint8_t* record() const { return data ? data : header; }
    // The array record at POSITION (below arrays).
    const uint8_t* array(uint32_t position) const;
    // The rows an array record may be walked by: its drive count, at most the record's 32.
    static uint32_t rows(const uint8_t* array);
    static uint16_t rowDeviceId(const uint8_t* array, uint32_t row);
    // Whether a row of any array holds DEVICEID.
    bool holdsDrive(uint16_t deviceId) const;
};

// 0, -1 (a count that overflows its buffer, no memory) or the firmware status.
int readDriveList(Controller* controller, DriveListRead& out);
// The 616-byte first read; its counts are checked and kept.
int readConfigHeader(Controller* controller, ConfigRead& out);
// The second read, at the whole length the counts of the first read give.
int readConfigWhole(Controller* controller, ConfigRead& out);
// The 512-byte drive record of DEVICEID into RECORD.
int readDriveRecord(Controller* controller, uint16_t deviceId, uint8_t* record);

#endif
