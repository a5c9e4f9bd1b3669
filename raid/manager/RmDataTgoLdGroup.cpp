// The RAID data's pass-through requests: the firmware list cache's own creation paths, and the
// logical-drive group commands 0x030F03, 08, 09 and 0A, whose records the caller reads.
#include "controller/Opcodes.h"
#include "raid/manager/RmDataTgo.h"

#include "raid/manager/TgoData.h"
#include "controller/Controller.h"
#include "controller/LeBytes.h"

#include <new>
#include <string.h>

namespace {

// Group 08 record: a 288-byte head whose two counts say how many 88-byte and 144-byte entries
// follow it.
namespace group08 {
enum : uint32_t { Head = 288, ShortCount = 0x20, LongCount = 0x21, ShortEntry = 88, LongEntry = 144 };
}
// Group 09 answer: one 144-byte record.
const uint32_t kGroup09Size = 144;
// Group 0A record: a 152-byte head with the count at +4, then that many 152-byte entries. A
// count beyond what a byte can number is no list.
namespace group0a {
enum : uint32_t { Unit = 152, Count = 0x04, MaxEntries = 255 };
}

uint32_t group08Size(const uint8_t* head) {
    return head[group08::ShortCount] * group08::ShortEntry + head[group08::LongCount] * group08::LongEntry +
           group08::Head;
}

} // namespace

int RmDataTgo::addVdFromRequest(DriveListLdParams* request) {
    return tgoData_ && request ? tgoData_->addConfigOnDrives(request) : -1;
}

int RmDataTgo::addSpannedVd(VirtualDisk* vd, SpanDriveLists* spans, SpannedLdParams* request) {
    return tgoData_ ? tgoData_->addSpannedConfig(vd, spans, request) : -1;
}

int RmDataTgo::sendLdGroupF03(uint8_t target, void* buffer, int32_t length) {
    // A length of 0 would let the opcode's own 72 bytes be taken from a buffer of unknown size.
    if (!buffer || length <= 0)
        return -1;
    return sendDcmd(getController(), opcode::Snapshot03, target, buffer, static_cast<uint32_t>(length));
}

int RmDataTgo::sendLdGroupF09(uint8_t target, void* buffer) {
    if (!buffer)
        return -1;
    return sendDcmd(getController(), opcode::Snapshot09, target, buffer, kGroup09Size);
}

int RmDataTgo::readLdGroupF08(uint8_t target, void** out) {
    uint8_t head[group08::Head];
    memset(head, 0, sizeof head);
    int status = sendDcmd(getController(), opcode::Snapshot08, target, head, sizeof head);
    if (status != 0)
        return status;
    uint32_t size = group08Size(head);
    uint8_t* record = new (std::nothrow) uint8_t[size]();
    if (!record)
        return -1;
    status = sendDcmd(getController(), opcode::Snapshot08, target, record, size);
    // The entries the second answer counts must lie in what was read.
    if (status == 0 && group08Size(record) > size)
        status = -1;
    if (status != 0) {
        delete[] record;
        return status;
    }
    *out = record;
    return 0;
}

int RmDataTgo::readLdGroupF0A(void** out) {
    uint8_t head[group0a::Unit];
    memset(head, 0, sizeof head);
    int status = sendDcmd(getController(), opcode::Snapshot0A, 0, head, sizeof head);
    if (status != 0)
        return status;
    uint32_t count = u32At(head, group0a::Count);
    if (count > group0a::MaxEntries)
        return -1;
    uint32_t size = count * group0a::Unit + group0a::Unit;
    uint8_t* record = new (std::nothrow) uint8_t[size]();
    if (!record)
        return -1;
    status = sendDcmd(getController(), opcode::Snapshot0A, 0, record, size);
    if (status == 0 && u32At(record, group0a::Count) > count)
        status = -1;
    if (status != 0) {
        delete[] record;
        return status;
    }
    *out = record;
    return 0;
}
