/*
 * Keeps one list cache per controller in a fixed registry and fills each cached record with
 * firmware commands on first request. Drive lists are read through the controller's sized-record
 * read, which is sized by the count in their head. The configuration is read as a fixed header
 * answer and then read again at the length its counts give. The second answer is checked again
 * because the configuration may have changed between the two reads. Each record kept has counts
 * that fit its length, so readers can walk it by count. A forced configuration re-read retires the
 * old blob instead of freeing it; reset, which the destructor also calls, frees all of them.
 */
#include "raid/manager/TgoData.h"

#include "controller/Controller.h"
#include "controller/LeBytes.h"
#include "controller/Opcodes.h"
#include "os/OsSeam.h"

#include <new>
#include <string.h>

namespace {

const uint8_t kJbodQuery = 5;

// Slots of caches by controller: count is how many slots have ever been used, and a released slot
// stays null inside that count until getInstance fills it again.
struct Registry {
    TgoData* entries[TgoData::kMaxControllers];
    uint8_t count;
};

// A function-local static, zero-initialised on first call, so no other static's initialisation
// order can reach it unfilled.
Registry& registry() {
    static Registry r = {{}, 0};
    return r;
}

// Null on allocation failure instead of an exception; every caller turns that null into -1.
uint8_t* newZeroed(uint32_t size) {
    uint8_t* b = new (std::nothrow) uint8_t[size];
    if (b)
        memset(b, 0, size);
    return b;
}

// The bytes a configuration record needs as its header describes it; 0 when the header is not
// one this program can walk (entry sizes other than its own, counts past the firmware's limits).
uint32_t configNeeds(const uint8_t* header) {
    uint32_t arrays = u16At(header, cfgrec::ArrayCount);
    uint32_t lds = u16At(header, cfgrec::LdCount);
    uint32_t spares = u16At(header, cfgrec::SpareCount);
    // The counts are bounded before the sum below, so the sum stays small: at the limits it is 32
    // + 288*128 + 256*64 + 40*256 = 63520 bytes.
    if (arrays > cfgrec::MaxArrays || lds > cfgrec::MaxLds || spares > cfgrec::MaxSpares)
        return 0;
    // A count of zero lets any entry size pass, since no entry of that kind is walked.
    if ((arrays && u16At(header, cfgrec::ArraySize) != cfgrec::ArrayEntry) ||
        (lds && u16At(header, cfgrec::LdSize) != cfgrec::LdEntry) ||
        (spares && u16At(header, cfgrec::SpareSize) != cfgrec::SpareEntry))
        return 0;
    // For example, 2 arrays, 1 logical drive and 1 spare give 32 + 576 + 256 + 40 = 904 bytes.
    return cfgrec::Header + cfgrec::ArrayEntry * arrays + cfgrec::LdEntry * lds + cfgrec::SpareEntry * spares;
}

// The length of the second read; the first read's own length when it already holds the record.
uint32_t configReadSize(const uint8_t* header, uint32_t needs) {
    uint32_t lds = u16At(header, cfgrec::LdCount);
    uint32_t spares = u16At(header, cfgrec::SpareCount);
    // For example, one array, no logical drives and one spare need 32 + 288 + 40 = 360 bytes,
    // which is within the 616 already read, so no second read is made.
    if (lds == 0 && spares <= 1 && needs <= cfgrec::HeaderRead)
        return cfgrec::HeaderRead;
    // Without logical drives the firmware answers in a block that keeps room for the arrays.
    uint32_t size = lds == 0 ? 576 + cfgrec::SpareEntry * spares : needs;
    // With no logical drives and two spares the block is 576 + 80 = 656, but two arrays need 32 +
    // 576 + 80 = 688, so 688 is read; the larger of the two always wins.
    return size < needs ? needs : size;
}

} // namespace

uint32_t pdlist::lengthOf(const uint8_t* head) {
    uint32_t n = u32At(head, Count);
    // For example, n = 10 gives 8 + 24*10 = 248 bytes, and the limit of 256 gives 6152.
    return n > MaxEntries ? 0 : Entries + EntrySize * n;
}

uint32_t configRecordLength(const uint8_t* header) {
    uint32_t needs = configNeeds(header);
    // A header that cannot be walked gives 0 here too, not a read size.
    return needs == 0 ? 0 : configReadSize(header, needs);
}

TgoData* TgoData::getInstance(Controller* controller) {
    Registry& r = registry();
    // An existing cache for the controller is returned first, so each controller has at most one
    // cache.
    for (uint8_t i = 0; i < r.count; ++i)
        if (r.entries[i] && r.entries[i]->getController() == controller)
            return r.entries[i];
    // A slot freed by release is reused before the used range grows; a failed allocation leaves
    // the slot null for the next call.
    for (uint8_t i = 0; i < r.count; ++i) {
        if (!r.entries[i]) {
            r.entries[i] = new (std::nothrow) TgoData(controller);
            return r.entries[i];
        }
    }
    // All 32 slots are used and none is free: no cache.
    if (r.count >= kMaxControllers)
        return nullptr;
    TgoData* cache = new (std::nothrow) TgoData(controller);
    if (cache)
        r.entries[r.count++] = cache;
    return cache;
}

// The slot stays within count, null, so getInstance can fill it again.
int TgoData::release(Controller* controller) {
    Registry& r = registry();
    for (uint8_t i = 0; i < r.count; ++i) {
        if (r.entries[i] && r.entries[i]->getController() == controller) {
            delete r.entries[i];
            r.entries[i] = nullptr;
            return 0;
        }
    }
    return -1;
}

TgoData::TgoData(Controller* controller)
    : controller_(controller), pdList_(nullptr), ldList_(nullptr), pdQueryList_(nullptr), config_(nullptr),
      configLength_(0), retiredConfigs_(), retiredCount_(0) {}

TgoData::~TgoData() { reset(); }

// Retired blobs go too, so elements that still point into any configuration blob must be dropped
// before this call.
int TgoData::reset() {
    delete[] pdList_;
    delete[] ldList_;
    delete[] pdQueryList_;
    delete[] config_;
    pdList_ = ldList_ = pdQueryList_ = config_ = nullptr;
    configLength_ = 0;
    for (uint8_t i = 0; i < retiredCount_; ++i)
        delete[] retiredConfigs_[i];
    retiredCount_ = 0;
    return 0;
}

// For example, after 32 forced re-reads without a reset, the 33rd returns false; getConfig then
// deletes the new record and the cached one stays.
bool TgoData::replaceConfig(uint8_t* record, uint32_t length) {
    if (config_) {
        // A blob that elements may still point into is never freed before the next reset; past
        // the room kept for them, a re-read is refused instead.
        if (retiredCount_ == sizeof retiredConfigs_ / sizeof retiredConfigs_[0])
            return false;
        retiredConfigs_[retiredCount_++] = config_;
    }
    config_ = record;
    configLength_ = length;
    return true;
}

// Only the first mailbox byte is used; the other two mailbox values are always 0.
int TgoData::send(uint32_t opcode, uint8_t mailbox0, uint8_t* buffer, uint32_t length) {
    return controller_->sendDcmd(opcode, mailbox0, 0, 0, buffer, length);
}

// A list already cached is returned without a firmware command; queryType 0 reads the plain list,
// and any other value reads the query list with that type.
int TgoData::readPdList(uint8_t queryType, uint8_t** cache, uint8_t** out) {
    if (*cache) {
        *out = *cache;
        return 0;
    }
    uint32_t opcode = queryType ? opcode::PdListQuery : opcode::PdList;
    uint8_t* list = nullptr;
    uint32_t size = 0;
    int status = controller_->readSizedRecord(opcode, queryType, pdlist::HeaderRead, &pdlist::lengthOf, &list, &size);
    if (status != 0)
        return status;
    // For example, a 248-byte answer holds 10 entries; if the count grew to 12 after sizing, it is
    // clipped to 10 so walks stay within the buffer.
    uint32_t n = (size - pdlist::Entries) / pdlist::EntrySize;
    // Drives that arrived between the two reads did not fit: the list covers what was sized.
    if (u32At(list, pdlist::Count) > n)
        putU32(list, pdlist::Count, n);
    *cache = list;
    *out = list;
    return 0;
}

int TgoData::getPdList(uint8_t** out) { return readPdList(0, &pdList_, out); }

int TgoData::getPdListByQuery(uint8_t** out) { return readPdList(kJbodQuery, &pdQueryList_, out); }

int TgoData::getLdList(uint8_t** out) {
    if (ldList_) {
        *out = ldList_;
        return 0;
    }
    // A fixed buffer: its count limit fills it exactly, since 8 + 16*64 = 1032.
    uint8_t* list = newZeroed(ldlist::Size);
    if (!list)
        return -1;
    int status = send(opcode::LdList, 0, list, ldlist::Size);
    if (status != 0) {
        delete[] list;
        return status;
    }
    if (u32At(list, ldlist::Count) > ldlist::MaxEntries) {
        delete[] list;
        return -1;
    }
    ldList_ = list;
    *out = list;
    return 0;
}

int TgoData::getEnclosureList(uint8_t** out) {
    // Not cached: each call sends the command and hands out a new buffer of 8 + 144*32 = 4616
    // bytes.
    uint8_t* list = newZeroed(enclist::Size);
    if (!list)
        return -1;
    int status = send(opcode::EnclosureList, 0, list, enclist::Size);
    if (status == 0 && u32At(list, enclist::Count) > enclist::MaxEntries)
        status = -1;
    if (status != 0) {
        delete[] list;
        return status;
    }
    *out = list;
    return 0;
}

int TgoData::getConfig(uint8_t** out, uint8_t force) {
    // With force set, the firmware is read again even when a record is cached.
    if (config_ && !force) {
        *out = config_;
        return 0;
    }
    uint8_t* record = nullptr;
    uint32_t length = 0;
    int status = readConfigCopy(&record, &length);
    if (status != 0)
        return status;
    // The old record stays cached when it cannot be retired.
    if (!replaceConfig(record, length)) {
        delete[] record;
        return -1;
    }
    *out = record;
    return 0;
}

int TgoData::readConfigCopy(uint8_t** out, uint32_t* length) {
    uint8_t* first = newZeroed(cfgrec::HeaderRead);
    if (!first)
        return -1;
    int status = send(opcode::ConfigRead, 0, first, cfgrec::HeaderRead);
    uint32_t needs = status == 0 ? configNeeds(first) : 0;
    if (status == 0 && needs == 0)
        status = -1;
    uint32_t size = status == 0 ? configReadSize(first, needs) : 0;
    // The first answer becomes the record when it already holds everything; on failure it is freed
    // and nothing is handed out.
    if (status != 0 || size == cfgrec::HeaderRead) {
        if (status == 0) {
            *out = first;
            *length = cfgrec::HeaderRead;
        } else {
            delete[] first;
        }
        return status;
    }
    // The header answer is only used to size the second read.
    delete[] first;
    uint8_t* record = newZeroed(size);
    if (!record)
        return -1;
    status = send(opcode::ConfigRead, 0, record, size);
    // The configuration may have changed between the two reads; a record that outgrew its
    // buffer cannot be walked.
    uint32_t grown = status == 0 ? configNeeds(record) : 0;
    if (status == 0 && (grown == 0 || grown > size))
        status = -1;
    if (status != 0) {
        delete[] record;
        return status;
    }
    *out = record;
    *length = size;
    return 0;
}

int TgoData::spinUpDrives(uint32_t n, const uint16_t* deviceIds, uint32_t* answered) {
    // No command is sent for zero drives, and ANSWERED is left untouched.
    if (n == 0)
        return 0;
    if (n > pdlist::MaxEntries)
        return -1;
    // Layout: total size at 0, count at 4, then two-byte ids from 0x0A; for example, 3 drives make
    // 10 + 6 = 16 bytes.
    uint32_t size = 10 + 2 * n;
    uint8_t* list = newZeroed(size);
    if (!list)
        return -1;
    putU32(list, 0x00, size);
    putU32(list, 0x04, n);
    for (uint32_t i = 0; i < n; ++i)
        putU16(list, 0x0A + 2 * i, deviceIds[i]);
    int status = send(opcode::PdSpinUp, 0, list, size);
    // The drives need the time to come up before anyone asks them anything.
    osSeam().runShell("sleep 5");
    *answered = u32At(list, 0x04);
    delete[] list;
    return status;
}
