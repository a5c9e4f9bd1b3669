#include "EmulatedHost.h"

#include "controller/OsSeam.h"

#include <cstdio>
#include <cstdlib>

OsSeam* createEmulatedHost(const char* stateFile) {
    fprintf(stderr, "norvcli: the emulated host (%s) is not available in this build\n", stateFile);
    exit(1);
}
