#ifndef NORVCLI_EMULATOR_FOREIGNBUILDER_H
#define NORVCLI_EMULATOR_FOREIGNBUILDER_H

// Moves the configuration of a controller of another host onto this one as a foreign set, the
// way drives carried over from another machine arrive: each drive of it takes the enclosure and
// slot it had there, with a device id that is free here.

#include "emulator/HostModel.h"

#include <string>

namespace emu {

// THERE's arrays, logical drives and spares become one foreign set of HERE. A member THERE has
// lost stays missing. KEYDIGEST, when not empty, secures the set. False, with ERROR, when THERE
// has no configuration or a place its drives need is taken here.
bool addForeignSet(Controller& here, const Controller& there, const std::string& keyDigest, std::string& error);

} // namespace emu

#endif
