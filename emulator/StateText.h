#ifndef NORVCLI_EMULATOR_STATETEXT_H
#define NORVCLI_EMULATOR_STATETEXT_H

// Texts of the state file hold whatever bytes the firmware was given: a logical drive's name or a
// key id as the host sent it, a drive's revision from the first bytes of an image. JSON carries
// only UTF-8, so a text that is not UTF-8 is kept as its bytes in hexadecimal, {"bytes": "ff41"},
// and read back to the same bytes.

#include <string>

namespace emu {

bool isUtf8(const std::string& text);
// Two lower-case hexadecimal digits per byte.
std::string bytesToHex(const std::string& bytes);
// False when HEX is not an even number of hexadecimal digits.
bool hexToBytes(const std::string& hex, std::string& bytes);
// The member name of the object that holds a text's bytes.
extern const char* const kTextBytesKey;

} // namespace emu

#endif
