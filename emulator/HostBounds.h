#ifndef NORVCLI_EMULATOR_HOSTBOUNDS_H
#define NORVCLI_EMULATOR_HOSTBOUNDS_H

// The counts and numbers of a host state that the firmware's records carry in fields of a fixed
// width. A state that holds more than its record can say is malformed: the firmware would
// otherwise answer a number cut to another value, or build pages without end.

#include "HostModel.h"

#include <string>

namespace emu {

// The refusal of the state in FILE: WHY names the field first.
std::string unusableStateText(const std::string& file, const std::string& why);

// False, with WHY naming the first value past its field, when HOST holds one.
bool withinRecordBounds(const Host& host, std::string& why);
// The same for the closed library's section.
bool hostCachingWithinBounds(const Host& host, std::string& why);

} // namespace emu

#endif
