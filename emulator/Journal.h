#ifndef NORVCLI_EMULATOR_JOURNAL_H
#define NORVCLI_EMULATOR_JOURNAL_H

// The journal of an emulated host: one line per firmware command received and per shell command,
// appended to a side file of the state, so tests and benchmarks can count round trips.

#include <string>

namespace emu {

void appendJournal(const std::string& stateFile, const std::string& line);

} // namespace emu

#endif
