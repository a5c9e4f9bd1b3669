#ifndef NORVCLI_EMULATOR_JOURNAL_H
#define NORVCLI_EMULATOR_JOURNAL_H

// The journal of an emulated host: one line per firmware command received, per shell command and
// per operating-system step the tool takes around them (a write under /sys or /proc that exposes
// or releases a disk, a sleep), appended to a side file of the state, so tests and benchmarks can
// count round trips and check the order of the steps.

#include <cstdio>
#include <string>

namespace emu {

void appendJournal(const std::string& stateFile, const std::string& line);

// "os write PATH TEXT": TEXT as written, a line break or backslash in it escaped.
std::string osWriteLine(const std::string& path, const char* text, size_t length);
// Whether a write to the logical PATH is an operating-system step worth a journal line.
bool journaledPath(const std::string& path);
// REAL, opened on the logical PATH, wrapped so that each write of it is journaled; the wrapper
// owns REAL and closes it. Null (REAL closed) when no wrapper can be made.
FILE* journaledStream(FILE* real, const std::string& stateFile, const std::string& path, const char* mode);

} // namespace emu

#endif
