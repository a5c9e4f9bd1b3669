#ifndef NORVCLI_RAID_NEWVDBLOB_H
#define NORVCLI_RAID_NEWVDBLOB_H

// Pieces of an add-configuration blob (a configuration blob that holds only what is added), shared
// by the builders of the RAID model and of the firmware list cache.

#include <stddef.h>
#include <stdint.h>

class Controller;

namespace newvdblob {

// Target-id list: read as a 12-byte head, then whole when it has entries.
namespace targetlist {
enum : uint32_t { Unit = 12, Count = 0x04, Entries = 0x0B };
}

const uint8_t kLdOptimal = 3;
const uint16_t kMemberOnline = 0x18;

void putU64(uint8_t* buf, size_t off, uint64_t v);

// A zeroed blob (new[]) for ARRAYS arrays, one logical drive and no spare, its header filled.
uint8_t* newBlob(uint32_t arrays);
uint8_t* arrayRecord(uint8_t* blob, uint32_t index);
uint8_t* ldRecord(uint8_t* blob);
// The array records of a configuration blob that reach no further than LENGTH.
uint32_t arrayRecordsWithin(const uint8_t* blob, uint32_t length);
// The N lowest array references that no array of CONFIG uses: the array count when the
// references are compact, and never one that is taken when they are not.
void freeArrayRefs(const uint8_t* config, uint32_t length, uint32_t n, uint16_t* refs);

// Primary level and qualifier of a record for LEVEL (0, 1, 5, 6, or the spanned 32, 33, 34): a
// mirror of more than two drives per span is RAID 1E; -1 for any other level.
int primaryLevel(uint8_t level, uint32_t drivesPerSpan, uint8_t* primary, uint8_t* qualifier);

// The fields every new logical-drive record carries; it is written in the state optimal and with
// sequence number and access policy 0.
struct LdHead {
    uint8_t target = 0, defaultCache = 0, currentCache = 0, diskCache = 0, primary = 0, qualifier = 0, strip = 0,
            drivesPerSpan = 0, spanDepth = 0, encryption = 0;
};
void putLdHead(uint8_t* ld, const LdHead& head);

void putArrayHead(uint8_t* rec, uint16_t ref, uint32_t drives, uint64_t size);
void putMember(uint8_t* rec, uint32_t index, uint16_t deviceId, uint16_t sequence, uint16_t state);
void putSpan(uint8_t* ld, uint32_t index, uint64_t start, uint64_t blocks, uint16_t arrayRef);

// Whether a target-id list (count at +4, one byte per entry from +11) names TARGETID.
uint8_t listsTarget(const uint8_t* list, uint8_t targetId);
// A target-id list of QUERY read in two steps (a new[] buffer for the caller); its count is
// checked against what was read.
int readTargetList(Controller* controller, uint8_t query, uint8_t** out);
// The same two-step read of a list of the target-id layout answered by OPCODE for SELECTOR.
int readTargetList(Controller* controller, uint32_t opcode, uint8_t selector, uint8_t** out);

} // namespace newvdblob

#endif
