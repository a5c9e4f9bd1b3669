#include "OsSeam.h"

#include "LinuxOsSeam.h"
#include "emulator/EmulatedHost.h"

#include <cstdlib>

namespace {

OsSeam* chooseSeam() {
    // Test machines carry no controller and no driver: a state file named here turns the whole
    // platform into the emulated host, for the lifetime of the process.
    const char* stateFile = getenv("NORVCLI_EMULATOR");
    if (stateFile && *stateFile)
        return createEmulatedHost(stateFile);
    static LinuxOsSeam linuxSeam;
    return &linuxSeam;
}

} // namespace

OsSeam& osSeam() {
    static OsSeam* const seam = chooseSeam();
    return *seam;
}
