#include "ClockPace.h"

#include <cerrno>
#include <climits>
#include <ctime>

namespace emu {

namespace {

const uint64_t kMsPerSecond = 1000;

} // namespace

uint64_t wallClockMs() {
    struct timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<uint64_t>(now.tv_sec) * kMsPerSecond + static_cast<uint64_t>(now.tv_nsec) / 1000000;
}

void followWallClock(Clock& clock, uint64_t nowMs) {
    // A jumping clock keeps no anchor, so a run that changes nothing leaves the state as it was.
    if (clock.pace == 0)
        return;
    // A wall clock set back, or a state that never ran paced, starts from now.
    if (clock.wallAnchorMs == 0 || nowMs < clock.wallAnchorMs) {
        clock.wallAnchorMs = nowMs;
        return;
    }
    const uint64_t elapsedMs = nowMs - clock.wallAnchorMs;
    if (elapsedMs > UINT64_MAX / clock.pace) {
        clock.seconds += elapsedMs / kMsPerSecond * clock.pace;
        clock.wallAnchorMs = nowMs;
        return;
    }
    const uint64_t virtualMs = elapsedMs * clock.pace;
    clock.seconds += virtualMs / kMsPerSecond;
    // The part of a virtual second not yet shown stays behind the anchor for the next look.
    clock.wallAnchorMs = nowMs - (virtualMs % kMsPerSecond) / clock.pace;
}

void waitAtPace(const Clock& clock, unsigned seconds) {
    if (clock.pace == 0)
        return;
    const uint64_t waitMs = static_cast<uint64_t>(seconds) * kMsPerSecond / clock.pace;
    struct timespec left = {static_cast<time_t>(waitMs / kMsPerSecond),
                            static_cast<long>(waitMs % kMsPerSecond) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

void endSleep(Clock& clock, unsigned seconds) {
    if (clock.pace == 0)
        clock.seconds += seconds;
    else
        followWallClock(clock, wallClockMs());
}

void setPace(Clock& clock, uint32_t pace, uint64_t nowMs) {
    followWallClock(clock, nowMs);
    clock.pace = pace;
    clock.wallAnchorMs = nowMs;
}

} // namespace emu
