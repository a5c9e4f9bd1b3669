#ifndef NORVCLI_EMULATOR_CLOCKPACE_H
#define NORVCLI_EMULATOR_CLOCKPACE_H

// The virtual clock's pace. A jumping clock (pace 0, what tests use) stands still between runs
// and a sleep moves it on at once; a paced clock runs PACE virtual seconds per wall second, so a
// progress screen redraws at a rate a person can follow and an operation advances as they watch.

#include "HostModel.h"

#include <cstdint>

namespace emu {

// The wall clock in milliseconds since the epoch.
uint64_t wallClockMs();

// Brings a paced clock up to the wall clock at NOWMS (a jumping one only moves its anchor along).
void followWallClock(Clock& clock, uint64_t nowMs);

// A sleep of SECONDS on the virtual clock comes in two steps, so that whoever keeps the host shared
// need not hold it while the wall clock runs: waitAtPace waits the wall time those seconds take at
// the clock's pace (none for a jumping clock), and endSleep then brings the clock (as it is by
// then) past them: a jumping one moves on at once, a paced one follows the wall clock.
void waitAtPace(const Clock& clock, unsigned seconds);
void endSleep(Clock& clock, unsigned seconds);

// Sets the pace (0: jump) from now on.
void setPace(Clock& clock, uint32_t pace, uint64_t nowMs);

} // namespace emu

#endif
