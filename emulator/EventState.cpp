// The event log a new controller starts with, and the bounds the state file's event and
// drive-statistics lists must keep to fit the firmware records that carry them.
#include "HostState.h"

#include <cstdio>
#include <ctime>

namespace emu {

namespace {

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

void startEventLog(Controller& c) {
    c.events.clear();
    c.eventLog = EventLog();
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
