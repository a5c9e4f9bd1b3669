#ifndef NORVCLI_EMULATOR_EMULATEDHOST_H
#define NORVCLI_EMULATOR_EMULATEDHOST_H

#include <string>

class OsSeam;

// The OS seam of the emulated host kept in STATEFILE (the default host, written there, when the
// file is missing), opened at the first call that reaches it; any spelling of the path reaches the
// same host. Prints the reason and ends the process when the state file is unusable (or is no
// regular file): a run against a host that cannot be read would only report misleading results.
// A change the host cannot write back fails the driver call that made it (EIO). A read needs no
// write: on a host the run may only read (or whose journal cannot be written) reads are answered,
// the driver's node the run makes is kept by the run itself, and its sleeps move its own time.
OsSeam* createEmulatedHost(const char* stateFile);

// The same, for callers that handle the failure: null with ERROR set (naming the file).
OsSeam* openEmulatedHost(const char* stateFile, std::string& error);

#endif
