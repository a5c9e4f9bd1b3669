#ifndef NORVCLI_RAID_VDPROPERTYTEXT_H
#define NORVCLI_RAID_VDPROPERTYTEXT_H

// The words and figures of a logical drive's property text, as pure functions of the record
// bytes they come from, so that each can be checked on its own.

#include "core/CppStr.h"

#include <stdint.h>

namespace vdtext {

// State byte: 0 offline, 1 partially degraded, 2 degraded, anything else optimal.
const char* stateWord(uint8_t state);
// A cache policy byte as its four comma-separated words.
string cachePolicyWords(uint8_t policy);
// A power-saving policy byte; 6 reads "Maximum" on controllers without the no-cache variant.
const char* powerSavingWord(uint8_t policy, bool maxWithoutCacheSupported);
// Protection information type, with the line end of its own that the text relies on.
const char* piTypeWord(uint8_t type);
const char* defaultAccessWord(uint8_t policy);
const char* currentAccessWord(uint8_t policy);
const char* diskCacheWord(uint8_t policy);
// Encryption type 0, 1 or 2; a type the firmware has not assigned reads "Unknown".
const char* encryptionWord(uint8_t type);

// BLOCKS counted in the drives' sectors of SECTORSIZE bytes (0 read as 512), in KB.
uint64_t sizeKb(uint64_t blocks, uint16_t sectorSize);
// formatSizeKb of sizeKb.
string sizeText(uint64_t blocks, uint16_t sectorSize);
// Strip size code N: 0 is 512 bytes, else (sector size / 512) x 2^(N-1) KB.
string stripText(uint8_t code, uint16_t sectorSize);
// The "Ongoing Progresses" block of the 36-byte progress record; empty when nothing runs.
string progressLines(const uint8_t* progressRecord);

} // namespace vdtext

#endif
