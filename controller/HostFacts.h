#ifndef NORVCLI_CONTROLLER_HOSTFACTS_H
#define NORVCLI_CONTROLLER_HOSTFACTS_H

// What the host tells about itself and about the controller driver, for the support report, and
// the shell's wait between firmware retries. Everything here reaches the platform through the OS
// seam, so that no command processor has to.

#include <stddef.h>

namespace hostfacts {

// Room every fact needs in the caller's buffer; each fact is cut to the length it was always read
// with (the support report's lines are fixed).
const size_t kFactSize = 256;

// Each fills TEXT and returns true, or returns false when the host does not give the fact: the
// report then leaves its line out.
// The kernel's version line (/proc/version) up to its first '('.
bool kernelVersion(char (&text)[kFactSize]);
// What a fact taken through a shell pipeline came to: TEXT filled (FactGiven), no scratch file to
// read (FactAbsent: the line is left out) or a pipeline that failed or left no whole line
// (FactUnread: TEXT untouched, a failed read that the report names instead of showing a value).
enum FactRead { FactGiven, FactAbsent, FactUnread };
// The value of /proc/meminfo's MemTotal line, blanks before it skipped.
FactRead memoryTotal(char (&text)[kFactSize]);
// The value of /proc/cpuinfo's "model name" line, blanks before it skipped, line end kept.
FactRead processorName(char (&text)[kFactSize]);
// The version the controller driver gives, without its line end.
bool driverVersion(char (&text)[kFactSize]);

} // namespace hostfacts

// Waits SECONDS as the shell's "sleep". The firmware steps that must ask again later have always
// waited so; the status is the shell's.
int shellSleep(unsigned seconds);

#endif
