#ifndef NORVCLI_EMULATOR_JOURNAL_H
#define NORVCLI_EMULATOR_JOURNAL_H

// The journal of an emulated host: one line per firmware command received, per shell command and
// per operating-system step the tool takes around them (a write under /sys or /proc that exposes
// or releases a disk, a sleep), appended to a side file of the state, so tests and benchmarks can
// count round trips and check the order of the steps. It is kept as carefully as the state: a line
// is there whole or not at all, and a step whose line cannot be kept fails.

#include "HostModel.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace emu {

// The step that makes a journal line true (a save of the state, with MARK as the state's
// JournalMark): false with its error.
typedef std::function<bool(const JournalMark& mark, std::string& error)> JournalKeep;

// Appends LINE (ending in a line break) to the journal of STATEFILE, whole or not at all: false
// with ERROR naming the journal when it cannot. KEEP, when given, runs once the line is written
// (without its break: see JournalMark) and before any other line can follow it; when it fails the
// line is taken back and ERROR is its. CURRENT, given by a caller that holds the state's lock (as
// one with KEEP does), is the state's mark as it stands: a mark that would name LINE is taken out
// of the state before LINE is written, so that no line is whole to a reader before its run kept it.
bool appendJournal(const std::string& stateFile, const std::string& line, std::string& error,
                   const JournalKeep& keep = JournalKeep(), const JournalMark& current = JournalMark());

// Empties the journal of STATEFILE (making it where there is none).
bool clearJournal(const std::string& stateFile, std::string& error);

// Replaces the host of STATEFILE and empties its journal as one step: REPLACE (a save of the new
// host, with MARK as its JournalMark) runs once the journal is known to be one that can be emptied,
// and from the moment its save is in place no reader finds a line of the host it replaced, whatever
// moment the run dies at. A failure of either leaves both as they were. CURRENT is the state's mark
// as it stands (as appendJournal's), the state's lock held.
bool replaceWithJournal(const std::string& stateFile, std::string& error, const JournalKeep& replace,
                        const JournalMark& current);

// The whole lines of the journal of STATEFILE, without their line breaks (none where there is no
// journal). A last line without its line break, as a crash in the middle of one leaves it, is no
// line unless the state's mark keeps it: TORN says whether there was one left out. False with ERROR
// naming the journal or the state when either cannot be read.
bool readJournal(const std::string& stateFile, std::vector<std::string>& lines, bool& torn, std::string& error);

// Prints ERROR as the emulated host's and leaves errno EIO, as a driver's failed I/O would.
void reportHostFailure(const std::string& error);

// "os write PATH TEXT": TEXT as written, a line break or backslash in it escaped.
std::string osWriteLine(const std::string& path, const char* text, size_t length);
// Whether a write to the logical PATH is an operating-system step worth a journal line.
bool journaledPath(const std::string& path);
// REAL, opened on the logical PATH, wrapped so that each write of it is journaled (a write whose
// line cannot be kept fails, EIO, unwritten); the wrapper owns REAL and closes it. Null (REAL
// closed) when no wrapper can be made.
FILE* journaledStream(FILE* real, const std::string& stateFile, const std::string& path, const char* mode);

} // namespace emu

#endif
