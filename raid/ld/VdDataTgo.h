#ifndef NORVCLI_RAID_VDDATATGO_H
#define NORVCLI_RAID_VDDATATGO_H

// A logical drive's data over the firmware. A drive of the configuration answers from its entry
// in the cached configuration record (borrowed, never copied); any other reads its 384-byte
// information record once, at the first getter that needs it. Property setters change the
// attached properties and mark them dirty; saveProperties writes them back.

#include "raid/ld/VdData.h"

class Adapter;

class VdDataTgo : public VdData {
public:
    VdDataTgo(Controller* controller, VdIdTgo* id);
    // A logical drive about to be created: its own parameter and property blocks.
    VdDataTgo(Controller* controller, VdIdTgo* id, uint8_t raidLevel, uint8_t stripSize, uint8_t currentCachePolicy,
              uint8_t defaultCachePolicy, uint8_t encryption, uint8_t powerSavingPolicy);
    ~VdDataTgo() override;

    string print() override;

#define VD_OP(RF, RD, FNAME, DNAME, PARAMS, ARGS) RD DNAME PARAMS override;
#include "raid/ld/VdOps.def"
#undef VD_OP

    // The drive's entry in a configuration record, and its parameters (entry + 32).
    void setPropertiesEntry(uint8_t* entry) { properties_ = entry; }
    void setParametersEntry(uint8_t* parameters) { parameters_ = parameters; }
    int attachProperties();
    int attachParameters();
    VdIdTgo* getVdId() const { return vdId_; }
    // A drive of a foreign configuration: the controller holds no record of it, and its target id
    // is the one another controller gave it (or the one it would take here), which may be a
    // local drive's. Nothing is read by that id; its drives are those of its own spans.
    void setForeign() { foreign_ = 1; }

private:
    VdDataTgo(const VdDataTgo&);
    VdDataTgo& operator=(const VdDataTgo&);

    // The logical-drive reference of the mailbox: target id in byte 0, sequence number in 2-3.
    uint32_t ldReference() const;
    uint8_t ldTargetId() const;
    int send(uint32_t opcode, uint32_t mbox0, uint32_t mbox1, void* buffer, uint32_t length);
    int sendLdCommand(uint32_t opcode, uint8_t value);
    // Reads the allowed-operations word afresh; SUPPORTED 0 when the controller has no such query.
    int loadAllowedOperations(uint8_t* supported);
    int allowedBit(int bit, uint8_t* out);
    int allowedBitOrAllowed(int bit);
    // A target-id list of OPCODE read in two steps: HEADER gets the 12-byte first answer, LIST
    // the whole list (its buffer first set to FILL), or null when the list is empty. A list of
    // more than MAXENTRIES is refused before it is read.
    // The second step of a two-step read: a new SIZE-byte buffer of FILL read with OPCODE and
    // MBOX0, freed again when the read fails.
    int readWhole(uint32_t opcode, uint32_t mbox0, uint32_t size, uint8_t fill, uint8_t** out);
    int readTargetList(uint32_t opcode, uint8_t fill, uint32_t maxEntries, uint8_t* header, uint8_t** list);

    // The property text, in its two forms, over the attached record and the association list
    // (null: it could not be read, and what it would tell is shown unknown).
    string entryName() const;
    string sscdText(const uint8_t* associations, uint32_t associated);
    string plainText(Adapter* adapter, const uint8_t* associations, uint32_t associated);
    string cachedText(Adapter* adapter, const uint8_t* associations, uint32_t associated);

    template <class T>
    int property(uint32_t offset, T* out);
    int parameter(uint32_t offset, uint8_t* out);
    int setProperty(uint32_t offset, uint8_t value);
    int sizes(uint64_t* data, uint64_t* redundancy);
    int firstDrive(bool sectorSize, uint16_t* out);
    // The present drives of this drive's own spans, in span order.
    int spanDrives(ArrayList<PhysicalDevice*>* drives);
    bool isNew() const;

    uint8_t recordOptional_;
    uint8_t foreign_;
    uint8_t dirty_;
    uint8_t* properties_;
    uint8_t* parameters_;
    uint8_t* infoRecord_;
    uint32_t allowedOps_;
    ArrayList<Span*>* spans_;
    VdIdTgo* vdId_;
};

#endif
