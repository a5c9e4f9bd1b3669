#ifndef NORVCLI_APP_SEAMCHOICE_H
#define NORVCLI_APP_SEAMCHOICE_H

// Installs the OS seam the whole process runs on: the emulated host kept in the state file that
// NORVCLI_EMULATOR names, otherwise the real host. Called once, before anything uses the seam.
void installChosenOsSeam();

#endif
