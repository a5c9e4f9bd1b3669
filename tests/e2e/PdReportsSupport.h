#ifndef NORVCLI_TESTS_E2E_PDREPORTSSUPPORT_H
#define NORVCLI_TESTS_E2E_PDREPORTSSUPPORT_H

// What the drive and enclosure report tests share: the emulated state as typed records, the
// texts a drive or enclosure shows of itself (blank-padded identification fields), and the lines
// a drive report must hold, each taken from the drive's state.

#include "emulator/HostModel.h"
#include "emulator/HostState.h"
#include "support/CliRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace pdreports {

using clitest::EmuHost;
using clitest::Result;
using clitest::words;

// One norvemu step of a test's setup; a step that norvemu refuses fails the test.
inline void emuOk(const EmuHost& h, const std::vector<std::string>& args) {
    Result r = h.emu(args);
    EXPECT_EQ(0, r.exitCode) << r.err;
}
inline void emuOk(const EmuHost& h, const std::string& line) { emuOk(h, words(line)); }

// The state as norvemu show gives it, read in the test's own process.
inline emu::Host stateOf(const EmuHost& h) {
    emu::Host host;
    bool existed = false;
    std::string error;
    EXPECT_TRUE(emu::loadHost(h.stateFile(), host, existed, error)) << error;
    return host;
}

using clitest::exitLine;
using clitest::kBlankedLine;

// A SCSI or ATA identification field: the text cut or blank-padded to WIDTH.
inline std::string padded(const std::string& text, size_t width) {
    std::string out = text.substr(0, width);
    out.resize(width, ' ');
    return out;
}

inline std::string format(const char* f, unsigned long long v) {
    char line[128];
    snprintf(line, sizeof line, f, v);
    return line;
}

inline bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The run's output split at each drive report's first line.
inline std::vector<std::string> driveReports(const std::string& out) {
    std::vector<std::string> reports;
    const std::string first = "Enclosure Device ID: ";
    size_t at = out.find(first);
    while (at != std::string::npos) {
        size_t next = out.find(first, at + first.size());
        reports.push_back(out.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    return reports;
}

// The firmware state names the reports give, by the emulated state of a spun-up drive.
struct StateName {
    const char* state;
    const char* name;
};
const StateName kStateNames[] = {
    {"unconfigured-good", "Unconfigured(good), Spun Up"},
    {"unconfigured-bad", "Unconfigured(bad)"},
    {"hot-spare", "Hotspare, Spun Up"},
    {"offline", "Offline"},
    {"failed", "Failed"},
    {"rebuild", "Rebuild"},
    {"online", "Online, Spun Up"},
    {"copyback", "Copyback"},
    {"jbod", "JBOD"},
    {"unconfigured-shielded", "UnConfigured - shielded"},
    {"hot-spare-shielded", "Hot Spare - shielded"},
    {"configured-shielded", "Configured - shielded"},
};

inline std::string stateName(const emu::Drive& d) {
    for (const StateName& s : kStateNames)
        if (d.state == s.state) {
            std::string name = s.name;
            size_t comma = name.find(", Spun Up");
            if (comma != std::string::npos && d.powerState != 0)
                name = name.substr(0, comma) + (d.powerState == 0xFF ? ", Transition" : ", Spun down");
            return name;
        }
    return "Unknown";
}

inline const emu::Enclosure* enclosureOf(const emu::Controller& c, uint32_t deviceId) {
    for (const emu::Enclosure& e : c.enclosures)
        if (e.deviceId == deviceId)
            return &e;
    return nullptr;
}

// When the drive last passed its diagnostics, as month-day-year and time of day (UTC).
inline std::string diagnosticsLine(const emu::Drive& d) {
    if (d.diagnosedAt == 0)
        return "Successful diagnostics completion on :  N/A\n";
    time_t at = static_cast<time_t>(d.diagnosedAt);
    struct tm t;
    gmtime_r(&at, &t);
    char line[128];
    snprintf(line, sizeof line, "Successful diagnostics completion on (MM-DD-YYYY):  %d-%d-%d  %d:%d:%d\n",
             t.tm_mon + 1, t.tm_mday, t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
    return line;
}

// The lines of one drive's report, in the order of its three texts.
inline std::vector<std::string> driveReportLines(const emu::Controller& c, const emu::Drive& d) {
    bool sata = d.interface == "SATA";
    const emu::Enclosure* enclosure = enclosureOf(c, d.enclosureId);
    std::vector<std::string> lines;
    lines.push_back(d.enclosureId == 0xFFFF ? std::string("Enclosure Device ID: N/A\n")
                                            : format("Enclosure Device ID: %llu\n", d.enclosureId));
    lines.push_back(format("Slot Number: %llu\n", d.slot));
    lines.push_back(enclosure && enclosure->position ? format("Enclosure position: %llu\n", enclosure->position)
                                                     : std::string("Enclosure position: N/A\n"));
    lines.push_back(format("Device Id: %llu\n", d.deviceId));
    lines.push_back(format(sata ? "WWN: %016llx\n" : "WWN: %016llX\n", d.sasAddress));
    lines.push_back(format("Sequence Number: %llu\n", d.sequence));
    lines.push_back(format("Media Error Count: %llu\n", d.mediaErrors));
    lines.push_back(format("Other Error Count: %llu\n", d.otherErrors));
    lines.push_back(format("Predictive Failure Count: %llu\n", d.predictiveFailures));
    lines.push_back(std::string("PD Type: ") + d.interface + "\n");
    lines.push_back("Raw Size: "); // the size text between is the size formatter's
    lines.push_back(format(" [0x%llx Sectors]\n", d.rawBlocks));
    lines.push_back("Firmware state: " + stateName(d) + "\n");
    lines.push_back("Device Firmware Level: " + padded(d.firmware, 4) + "\n");
    lines.push_back(diagnosticsLine(d));
    lines.push_back(format("SAS Address(0): 0x%llx\n", d.sasAddress));
    lines.push_back("Inquiry Data: " +
                    (sata ? padded(d.serial, 20) + padded(d.model, 40) + padded(d.firmware, 8)
                          : padded(d.vendor, 8) + padded(d.model, 16) + padded(d.firmware, 4) + padded(d.serial, 8) +
                                std::string(12, ' ')) +
                    "\n");
    lines.push_back(std::string("Foreign State: ") + (d.foreign ? "Foreign \n" : "None \n"));
    lines.push_back(std::string("Media Type: ") + (d.media == "SSD" ? "Solid State Device\n" : "Hard Disk Device\n"));
    char temperature[64];
    snprintf(temperature, sizeof temperature, "Drive Temperature :%uC (%.2f F)\n", d.temperature,
             d.temperature * 1.8f + 32);
    lines.push_back(temperature);
    if (sata)
        lines.push_back("Drive's NCQ setting : ");
    lines.push_back(std::string("Drive has flagged a S.M.A.R.T alert : ") + (d.predictiveFailures ? "Yes\n" : "No\n"));
    lines.push_back("\n\n");
    return lines;
}

// REPORT holds every line of D's report, in order, up to the report's closing blank lines.
inline void expectDriveReport(const std::string& report, const emu::Controller& c, const emu::Drive& d) {
    SCOPED_TRACE("drive " + std::to_string(d.deviceId));
    size_t at = 0;
    for (const std::string& line : driveReportLines(c, d)) {
        size_t found = report.find(line, at);
        EXPECT_NE(std::string::npos, found) << "missing or out of order: " << line << "in\n" << report;
        if (found != std::string::npos)
            at = found + line.size();
    }
}

} // namespace pdreports

#endif
