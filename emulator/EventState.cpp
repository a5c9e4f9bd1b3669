// The event log a new controller starts with, and the bounds the state file's event and
// drive-statistics lists must keep to fit the firmware records that carry them.
#include "HostState.h"

#include <cstdio>
#include <ctime>

namespace emu {

namespace {

// 2026-01-01 00:00:00 in firmware time (seconds since 2000-01-01).
const uint32_t kLogStart = 820540800;
// Times counted from the last boot.
const uint32_t kSinceBoot = 0xFF000000;
// Seconds from 1970-01-01 to 2000-01-01, both UTC.
const int64_t kFirmwareEpoch = 946684800;
// The terminal log keeps its newest lines within this many bytes.
const size_t kTerminalLogBytes = 32768;

std::string terminalStamp(uint32_t time) {
    char text[48];
    if (time >= kSinceBoot) {
        snprintf(text, sizeof text, "T+%u", time & 0x00FFFFFF);
        return text;
    }
    const time_t t = static_cast<time_t>(kFirmwareEpoch) + time;
    struct tm parts;
    gmtime_r(&t, &parts);
    strftime(text, sizeof text, "%m/%d/%y %H:%M:%S", &parts);
    return text;
}

} // namespace

void addTerminalLogLine(Controller& c, const Event& e) {
    char head[48];
    snprintf(head, sizeof head, "EVT#%05u-", e.sequence);
    std::string& log = c.terminalLog;
    log += head + terminalStamp(e.time) + ": " + std::to_string(e.code) + "=" + e.description + "\n";
    if (log.size() > kTerminalLogBytes) {
        size_t cut = log.find('\n', log.size() - kTerminalLogBytes);
        log.erase(0, cut == std::string::npos ? log.size() : cut + 1);
    }
}

void addDefaultEventLog(Controller& c) {
    c.events = {
        {1, kLogStart, 0x0001, 0x20, 0, "Firmware initialization started (PCI ID 0079/1f2e/7108/1f2e)", 0, {}},
        {2, kLogStart + 60, 0x005B, 0x02, 0, "Inserted: PD 08(e0x20/s0)", 10, {8, 0, 0, 0}},
        {3, kLogStart + 125, 0x0070, 0x02, 1, "Removed: PD 09(e0x20/s1)", 10, {9, 0, 0, 1}},
        {4, kLogStart + 3600, 0x0096, 0x08, 2, "Battery has failed and cannot support data retention", 0, {}},
        {5, kLogStart + 7200, 0x0066, 0x20, 0, "Shutdown command received from host", 0, {}},
        {6, kSinceBoot + 5, 0x0001, 0x20, 0, "Firmware initialization started", 0, {}},
        {7,
         kSinceBoot + 42,
         0x0051,
         0x01,
         0,
         "State change on VD 00/0 from OFFLINE(0) to OPTIMAL(3)",
         8,
         {0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0}},
        {8,
         kLogStart + 90061,
         0x003F,
         0x01,
         1,
         "Consistency check found inconsistent parity on VD 00/0 at strip 1234",
         9,
         {0x34, 0x12, 0, 0, 0, 0, 0, 0, 0, 0}},
        {9,
         kLogStart + 90400,
         0x0071,
         0x02,
         3,
         "Unexpected sense: PD 0a(e0x20/s2) Path 5000eeee00a10008",
         11,
         {10, 0, 0, 2, 5, 0, 0, 0}},
        {10, kLogStart + 91000, 0x0106, 0x20, 0, "Patrol Read complete", 18, {'P', 'R', ' ', 'd', 'o', 'n', 'e'}},
    };
    for (const Event& e : c.events)
        addTerminalLogLine(c, e);
    c.eventLog = EventLog();
    c.eventLog.newest = 10;
    c.eventLog.oldest = 1;
    c.eventLog.clear = 1;
    c.eventLog.shutdown = 5;
    c.eventLog.boot = 6;
}

bool eventAndStatisticsFit(const Host& host, std::string& error) {
    for (size_t i = 0; i < host.controllers.size(); ++i) {
        const Controller& c = host.controllers[i];
        const std::string at = "controllers." + std::to_string(i) + ".";
        for (size_t e = 0; e < c.events.size(); ++e)
            if (c.events[e].args.size() > kEventArgBytes) {
                error = at + "events." + std::to_string(e) + ".args: more than 96 bytes";
                return false;
            }
        for (size_t d = 0; d < c.drives.size(); ++d) {
            const DriveStatistics& s = c.drives[d].statistics;
            bool cdbFits = true;
            for (const LongCommand& l : s.longest)
                cdbFits = cdbFits && l.cdb.size() <= kLongCommandCdb;
            if (s.histogram.size() > kHistogramBins || s.longest.size() > kLongestCommands || !cdbFits) {
                error = at + "drives." + std::to_string(d) + ".statistics: more entries than its records hold";
                return false;
            }
        }
    }
    return true;
}

} // namespace emu
