#ifndef NORVCLI_EMULATOR_EMULATEDHOST_H
#define NORVCLI_EMULATOR_EMULATEDHOST_H

class OsSeam;

// The OS seam of the emulated host kept in STATEFILE (the default host when the file is missing).
// Lives until the process ends.
OsSeam* createEmulatedHost(const char* stateFile);

#endif
