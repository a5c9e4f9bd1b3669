#ifndef NORVCLI_RAID_CONFIGDATATGO_H
#define NORVCLI_RAID_CONFIGDATATGO_H

// The data of arrays, spans and spares over their records in the cached configuration blob.
// The records are borrowed: the blob stays the firmware list cache's (or a foreign
// configuration's), and the elements must not outlive it.

#include "raid/manager/ElementData.h"

class ArrayDataTgo : public ArrayData {
public:
    ArrayDataTgo(Controller* controller, ArrayIdTgo* id) : ArrayData(controller, id), record_(nullptr), arrayId_(id) {}
    // "Span Reference: 0x%.2x\n" with the array reference.
    string print() override;
    void setArrayEntry(uint8_t* record) { record_ = record; }
    int getSize(uint64_t* out) override;
    int getArrayRef(uint16_t* out) override;
    int getMaxVdsPerArray(uint8_t* out) override;
    int isEmpty(uint8_t* out) override;
    int resize(const uint64_t* size) override;

private:
    uint8_t* record_;
    ArrayIdTgo* arrayId_;
};

class SpanDataTgo : public SpanData {
public:
    explicit SpanDataTgo(Controller* controller) : SpanData(controller), record_(nullptr) {}
    string print() override { return string(""); }
    void setSpanEntry(const uint8_t* record) { record_ = record; }
    int getStartBlock(uint64_t* out) override;
    int getBlockCount(uint64_t* out) override;

private:
    const uint8_t* record_;
};

class SpareDataTgo : public SpareData {
public:
    explicit SpareDataTgo(Controller* controller) : SpareData(controller), record_(nullptr) {}
    string print() override { return string(""); }
    void setSpareEntry(const uint8_t* record) { record_ = record; }
    int hasEnclosureAffinity(uint8_t* out) override;
    int isRevertible(uint8_t* out) override;

private:
    const uint8_t* record_;
};

#endif
