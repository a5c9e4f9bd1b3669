#ifndef NORVCLI_RAID_PDDATATGO_H
#define NORVCLI_RAID_PDDATATGO_H

// A drive's data over the firmware: the 512-byte drive information record, fetched once at the
// first query that needs it and kept for the object's life (a failed fetch keeps nothing, so the
// next query tries again), and the drive's allowed-operations block, read at every block query.

#include "raid/pd/PdData.h"

class Adapter;

class PdDataTgo : public PdData {
public:
    PdDataTgo(Controller* controller, PdIdTgo* id);
    ~PdDataTgo() override;

    string print() override;
    string printStateAndSize() override;
    string printSecurityAndLink() override;

#define PD_OP(RF, RD, FNAME, DNAME, PARAMS, ARGS) RD DNAME PARAMS override;
#define PD_OP_NARROW(FNAME, DNAME) int DNAME(uint16_t* out) override;
#include "raid/pd/PdOps.def"
#undef PD_OP
#undef PD_OP_NARROW

    int loadRecord();
    PdIdTgo* getDriveId() const { return driveId_; }

private:
    PdDataTgo(const PdDataTgo&);
    PdDataTgo& operator=(const PdDataTgo&);

    template <class T>
    int field(uint32_t offset, T* out);
    template <class T>
    int bit(uint32_t offset, int bitNumber, T* out);
    int wordBit(int bitNumber, uint8_t* out);
    int blockBit(int bitNumber, uint8_t* out);
    int readAllowedOpsBlock(uint8_t* supported);
    Adapter* getAdapter();
    PhysicalDevice* findDrive(uint16_t deviceId);
    int connectorIndex(uint8_t* out);
    // Whether the drive sits in an enclosure: 0 with the answer, or the status of the controller's
    // connector read or of the enclosure's record that decides it (isInEnclosure takes such a
    // drive for one in an enclosure).
    int inEnclosure(uint8_t* out);
    // The drive's enclosure and its own device id, when it is in one and connectors are reported.
    int enclosureOf(uint16_t* enclosure, uint16_t* self);
    // The drive reference (device id, then sequence number) from the record, and a request that
    // carries it as the first mailbox word.
    int driveReference(uint32_t* reference);
    int sendReferenced(uint32_t opcode, uint32_t mbox1);

    // Drive commands of its own: SCSI pass-through to the drive (or to an enclosure by its id).
    int scsiQuery(uint16_t deviceId, const uint8_t* cdb, uint8_t cdbLength, void* buffer, uint32_t length);
    int inquiry(uint8_t page, uint8_t* buffer);
    int readTemperatureLogPage(void* out);
    int readBridgeLogPage(void* out, uint16_t deviceId);
    // The drive performance statistics of TYPE, LENGTH bytes of them.
    int readDpmStatistics(uint32_t type, void* out, uint32_t length);
    int getAtaIdentifyStrings(char* out, uint8_t* length);
    // The drive property printer's helpers.
    void getWwn(char* out);
    int getDrivePosition(uint8_t* diskGroup, uint8_t* span, uint8_t* arm);
    string stateName();
    string inquiryText(uint8_t* fruFound, char* fru);

    PdIdTgo* driveId_;
    uint8_t* record_;
    uint32_t allowedOps_;
    uint16_t configState_;
    uint8_t outdated_;
};

#endif
