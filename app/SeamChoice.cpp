#include "SeamChoice.h"

#include "emulator/EmulatedHost.h"
#include "os/OsSeam.h"

#include <cstdlib>

void installChosenOsSeam() {
    // Test machines carry no controller and no driver: a state file named here turns the whole
    // platform into the emulated host, for the lifetime of the process.
    const char* stateFile = getenv("NORVCLI_EMULATOR");
    if (stateFile != nullptr && *stateFile != '\0')
        installOsSeam(*createEmulatedHost(stateFile));
}
