#ifndef NORVCLI_TESTS_EVENTHISTORY_H
#define NORVCLI_TESTS_EVENTHISTORY_H

// A controller's event log with a history, for the tests that read one: a new emulated host's log
// holds only what was done to it. Ten events of several classes, locales and argument types, about
// the controller's own drives and logical drive 0, from the run before the last boot and since it;
// the host's clock is moved past the newest, as a controller's log never holds an event from later.

#include "emulator/HostModel.h"

#include <cstdio>
#include <string>

namespace clitest {

// 2025-12-31 00:00:00 in firmware time (seconds since 2000-01-01), a day before the host's boot.
const uint32_t kHistoryStart = 820454400;
const uint32_t kHistorySinceBoot = 0xFF000000;

// How the firmware names drive number I of C in an event ("PD 08(e0x20/s0)"), with its address
// bytes (device id, enclosure index 0, slot).
struct HistoryDrive {
    std::string name;
    uint32_t id = 0, slot = 0;
};
inline HistoryDrive historyDrive(const emu::Controller& c, size_t i) {
    HistoryDrive d;
    if (i >= c.drives.size())
        return d;
    char text[48];
    snprintf(text, sizeof text, "PD %02x(e0x%02x/s%u)", c.drives[i].deviceId, c.drives[i].enclosureId,
             c.drives[i].slot);
    d.name = text;
    d.id = c.drives[i].deviceId;
    d.slot = c.drives[i].slot;
    return d;
}

inline void addEventHistory(emu::Host& host, size_t controller = 0) {
    emu::Controller& c = host.controllers.at(controller);
    const HistoryDrive first = historyDrive(c, 0), second = historyDrive(c, 1), third = historyDrive(c, 2);
    c.events = {
        {1, kHistoryStart, 0x0001, 0x20, 0, "Firmware initialization started", 0, {}},
        {2, kHistoryStart + 60, 0x005B, 0x02, 0, "Inserted: " + first.name, 10, {first.id, 0, 0, first.slot}},
        {3, kHistoryStart + 125, 0x0070, 0x02, 1, "Removed: " + second.name, 10, {second.id, 0, 0, second.slot}},
        {4, kHistoryStart + 3600, 0x00F0, 0x20, 2, "Controller temperature above its threshold", 0, {}},
        {5, kHistoryStart + 7200, 0x0066, 0x20, 0, "Shutdown command received from host", 0, {}},
        {6, kHistorySinceBoot + 5, 0x0001, 0x20, 0, "Firmware initialization started", 0, {}},
        {7,
         kHistorySinceBoot + 42,
         0x0051,
         0x01,
         0,
         "State change on VD 00/0 from OFFLINE(0) to OPTIMAL(3)",
         8,
         {0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0}},
        {8,
         kHistorySinceBoot + 61,
         0x003F,
         0x01,
         1,
         "Consistency check found inconsistent parity on VD 00/0 at strip 1234",
         9,
         {0x34, 0x12, 0, 0, 0, 0, 0, 0, 0, 0}},
        {9,
         kHistorySinceBoot + 400,
         0x0071,
         0x02,
         3,
         "Unexpected sense: " + third.name,
         11,
         {third.id, 0, 0, third.slot, 5}},
        {10, kHistorySinceBoot + 1000, 0x0106, 0x20, 0, "Patrol Read complete", 18, {'P', 'R', ' ', 'd', 'o', 'n', 'e'}},
    };
    c.eventLog = emu::EventLog();
    c.eventLog.newest = 10;
    c.eventLog.oldest = 1;
    c.eventLog.clear = 1;
    c.eventLog.shutdown = 5;
    c.eventLog.boot = 6;
    if (host.clock.seconds < 1000)
        host.clock.seconds = 1000;
}

} // namespace clitest

#endif
