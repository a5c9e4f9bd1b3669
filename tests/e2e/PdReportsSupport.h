#ifndef NORVCLI_TESTS_E2E_PDREPORTSSUPPORT_H
#define NORVCLI_TESTS_E2E_PDREPORTSSUPPORT_H

// What the drive and enclosure report tests share: the emulated state as typed records, the
// texts a drive or enclosure shows of itself (blank-padded identification fields), and the lines
// a drive report must hold, each taken from the drive's state.

#include "emulator/HostModel.h"
#include "emulator/HostState.h"
#include "support/CliRun.h"
#include "support/ReportBlock.h"

#include "core/SizeFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// A SCSI or ATA identification field: the text blank-padded to WIDTH. The emulated host refuses
// a text longer than its field, so a longer one here is the test's own mistake.
inline std::string padded(const std::string& text, size_t width) {
    EXPECT_LE(text.size(), width) << "\"" << text << "\" does not fit its field";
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

// The run's output split at each drive report's first line; the run's exit line is not part of
// the last report.
inline std::vector<std::string> driveReports(const std::string& out) {
    std::vector<std::string> reports;
    const std::string first = "Enclosure Device ID: ";
    std::string text = out;
    size_t exit = text.rfind("\nExit Code: 0x");
    if (exit != std::string::npos)
        text = text.substr(0, exit);
    size_t at = text.find(first);
    while (at != std::string::npos) {
        size_t next = text.find(first, at + first.size());
        reports.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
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

// The text of OUT after the first HEAD from *AT on, up to the first line after it that starts
// with one of ENDS (or OUT's end); *AT is moved past HEAD. "" when there is no HEAD.
inline std::string textAfter(const std::string& out, const std::string& head, const std::vector<std::string>& ends,
                             size_t* at) {
    size_t found = out.find(head, *at);
    if (found == std::string::npos)
        return "";
    size_t from = found + head.size();
    size_t to = out.size();
    for (const std::string& end : ends) {
        size_t next = out.find(end, from);
        while (next != std::string::npos && next > 0 && out[next - 1] != '\n')
            next = out.find(end, next + 1);
        to = std::min(to, next);
    }
    *at = from;
    return out.substr(from, to - from);
}

inline const emu::Drive* driveWithId(const emu::Controller& c, uint32_t deviceId) {
    for (const emu::Drive& d : c.drives)
        if (d.deviceId == deviceId)
            return &d;
    return nullptr;
}

// Where the configuration puts a drive: disk group, span and arm, numbered as the RAID model
// builds its disk groups (one per logical drive that brings new arrays, in configuration order;
// the array's members up to its first missing one). False for a drive in no array.
inline bool drivePosition(const emu::Controller& c, uint32_t deviceId, unsigned* group, unsigned* span, unsigned* arm) {
    std::vector<uint32_t> seen;
    unsigned groups = 0;
    for (const emu::LogicalDrive& l : c.config.logicalDrives) {
        bool newGroup = false;
        unsigned spanInGroup = 0;
        for (const emu::LdSpan& s : l.spans) {
            if (std::find(seen.begin(), seen.end(), s.array) != seen.end())
                continue;
            seen.push_back(s.array);
            newGroup = true;
            for (const emu::ConfigArray& a : c.config.arrays) {
                if (a.ref != s.array)
                    continue;
                for (size_t k = 0; k < a.drives.size() && a.drives[k] != 0xFFFF; ++k)
                    if (a.drives[k] == deviceId) {
                        *group = groups;
                        *span = spanInGroup;
                        *arm = static_cast<unsigned>(k);
                        return true;
                    }
            }
            ++spanInGroup;
        }
        if (newGroup)
            ++groups;
    }
    return false;
}

inline const emu::Spare* spareOf(const emu::Controller& c, uint32_t deviceId) {
    for (const emu::Spare& s : c.config.spares)
        if (s.deviceId == deviceId)
            return &s;
    return nullptr;
}

inline std::string sizeLine(const char* label, uint64_t blocks, uint32_t sectorSize) {
    uint64_t kb = sectorSize == 0 || sectorSize == 512 ? blocks / 2 : blocks * (sectorSize / 1024);
    char size[NUMBER_TEXT_LEN];
    formatSizeKb(kb, size);
    return std::string(label) + size + format(" [0x%llx Sectors]\n", blocks);
}

// The controller's capabilities that decide which drive lines are shown, by their bits in the
// controller information record.
struct DriveReportCaps {
    bool emulatedDrives, emergencySpares, morePhys, temperatures, ncq;
};
inline DriveReportCaps driveReportCaps(const emu::Controller& c) {
    const emu::ControllerCapabilities& k = c.capabilities;
    return {(k.extendedCaps >> 17 & 1) != 0, (k.extendedCaps >> 8 & 1) != 0, (k.controllerOps >> 18 & 1) != 0,
            (k.pdOps >> 11 & 1) != 0, (k.pdOps >> 14 & 1) != 0};
}

// Every line of one drive's report, in order, as the emulated host lays the drive out: its
// identity text, its spare text (or an empty line), its state-and-size text closed by one line
// end, its security-and-link text and the report's closing empty lines.
inline std::vector<std::string> driveReportLines(const emu::Controller& c, const emu::Drive& d) {
    const bool sata = d.interface == "SATA";
    const DriveReportCaps caps = driveReportCaps(c);
    const emu::Enclosure* enclosure = enclosureOf(c, d.enclosureId);
    // The record holds four SAS addresses and passive flags, whatever number of paths it claims.
    const uint32_t paths = d.paths < 4 ? d.paths : 4;
    std::vector<std::string> lines;
    lines.push_back(d.enclosureId == 0xFFFF ? std::string("Enclosure Device ID: N/A\n")
                                            : format("Enclosure Device ID: %llu\n", d.enclosureId));
    lines.push_back(format("Slot Number: %llu\n", d.slot));
    unsigned group = 0, span = 0, arm = 0;
    if (drivePosition(c, d.deviceId, &group, &span, &arm))
        lines.push_back("Drive's position: DiskGroup: " + std::to_string(group) + ", Span: " + std::to_string(span) +
                        ", Arm: " + std::to_string(arm) + "\n");
    lines.push_back(enclosure && enclosure->position ? format("Enclosure position: %llu\n", enclosure->position)
                                                     : std::string("Enclosure position: N/A\n"));
    lines.push_back(format("Device Id: %llu\n", d.deviceId));
    lines.push_back(format(sata ? "WWN: %016llx\n" : "WWN: %016llX\n", d.sasAddress));
    lines.push_back(format("Sequence Number: %llu\n", d.sequence));
    lines.push_back(format("Media Error Count: %llu\n", d.mediaErrors));
    lines.push_back(format("Other Error Count: %llu\n", d.otherErrors));
    lines.push_back(format("Predictive Failure Count: %llu\n", d.predictiveFailures));
    lines.push_back("Last Predictive Failure Event Seq Number: 0\n");
    lines.push_back(std::string("PD Type: ") + d.interface + "\n");
    if (const emu::Spare* spare = spareOf(c, d.deviceId)) {
        std::string type = std::string("Type: ") + (spare->dedicated ? "Dedicated" : "Global") +
                           (spare->enclosureAffinity ? ", with enclosure affinity" : "") +
                           (spare->revertible ? ", is revertible" : "") + "\n";
        std::string arrays;
        for (size_t i = 0; spare->dedicated && i < spare->arrays.size(); ++i)
            arrays += (i ? ", " : "Array #: ") + std::to_string(spare->arrays[i]);
        lines.push_back("Hotspare Information: \n" + type + arrays + "\n");
    } else {
        lines.push_back("\n");
    }

    lines.push_back(sizeLine("Raw Size: ", d.rawBlocks, d.sectorSize));
    lines.push_back(sizeLine("Non Coerced Size: ", emu::nonCoercedBlocks(d), d.sectorSize));
    lines.push_back(sizeLine("Coerced Size: ", emu::coercedBlocks(d), d.sectorSize));
    lines.push_back(format("Sector Size:  %llu\n", d.sectorSize));
    if (caps.emulatedDrives) {
        lines.push_back(format("Logical Sector Size:  %llu\n", d.sectorSize));
        lines.push_back(format("Physical Sector Size:  %llu\n", d.sectorSize));
    }
    lines.push_back("Firmware state: " + stateName(d) + "\n");
    bool member = false;
    for (const emu::ConfigArray& a : c.config.arrays)
        member = member || std::find(a.drives.begin(), a.drives.end(), d.deviceId) != a.drives.end();
    // Bit 1 of the configuration-use byte marks members only; spares carry bits 2 and 3.
    if (caps.emergencySpares && member)
        lines.push_back("Commissioned Spare : No\nEmergency Spare : No\n");
    // A SATA drive's revision in its translated INQUIRY data is the first four characters of its
    // firmware version.
    lines.push_back("Device Firmware Level: " + padded(sata ? d.firmware.substr(0, 4) : d.firmware, 4) + "\n");
    lines.push_back("Shield Counter: 0\n");
    lines.push_back(diagnosticsLine(d));
    for (uint32_t i = 0; i < paths; ++i)
        lines.push_back("SAS Address(" + std::to_string(i) + "): " + format("0x%llx\n", d.sasAddress + i));
    // The drive's port: 1 on its first path, 2 on its second.
    lines.push_back(std::string("Connected Port Number: ") +
                    (caps.morePhys ? std::string(paths > 0 ? "1(path0) " : "") + (paths > 1 ? "2(path1) " : "")
                                   : std::string(paths > 0 ? "0 " : "") + (paths > 1 ? "5 " : "")) +
                    "\n");
    std::string inquiry = sata ? padded(d.serial, 20) + padded(d.model, 40) + padded(d.firmware, 8)
                               : padded(d.vendor, 8) + padded(d.model, 16) + padded(d.firmware, 4) +
                                     padded(d.serial, 8) + std::string(12, ' ');
    if (!sata && d.vendor == "VYL-QTRN")
        inquiry += "\nVyl FRU/CRU: " + padded(d.fru, 12);
    if (sata && d.model.size() >= 39 && d.model.compare(36, 3, "Vyl") == 0)
        inquiry += "\nVyl FRU/CRU: " + padded(d.model.substr(20, 8), 12);
    lines.push_back("Inquiry Data: " + inquiry + "\n");

    lines.push_back(std::string("FDE Capable: ") + (d.security & 1 ? "Capable\n" : "Not Capable\n"));
    lines.push_back(std::string("FDE Enable: ") + (d.security & 2 ? "Enable\n" : "Disable\n"));
    lines.push_back(std::string("Secured: ") + (d.security & 4 ? "Secured\n" : "Unsecured\n"));
    lines.push_back(std::string("Locked: ") + (d.security & 8 ? "Locked\n" : "Unlocked\n"));
    lines.push_back(std::string("Needs EKM Attention: ") + (d.security & 32 ? "Yes\n" : "No\n"));
    lines.push_back(std::string("Foreign State: ") +
                    (d.foreign ? std::string("Foreign \nForeign Secure: Drive is ") + (d.security & 16 ? "" : "not ") +
                                     "secured by a foreign lock key\n"
                               : std::string("None \n")));
    lines.push_back("Device Speed: 6.0Gb/s \nLink Speed: 6.0Gb/s \n");
    lines.push_back(std::string("Media Type: ") + (d.media == "SSD" ? "Solid State Device\n" : "Hard Disk Device\n"));
    // The record's temperature when the controller reports it, else the drive's log page, which
    // a drive that is not spun up is not asked for.
    const unsigned t = d.temperature & 0xFF;
    if ((caps.temperatures && t != 0 && t != 0xFF) || (d.powerState == 0 && t != 0)) {
        char temperature[64];
        snprintf(temperature, sizeof temperature, "Drive Temperature :%uC (%.2f F)\n", t, t * 1.8f + 32);
        lines.push_back(temperature);
    } else {
        lines.push_back("Drive Temperature : N/A\n");
    }
    lines.push_back("PI Eligibility:  No \nDrive is formatted for PI information:  No\nPI: No PI\n");
    if (sata)
        lines.push_back(std::string("Drive's NCQ setting : ") + (caps.ncq ? "Disabled\n" : "N/A\n"));
    for (uint32_t i = 0; i < paths; ++i)
        lines.push_back("Port-" + std::to_string(i) + " :\nPort status: Active\nPort's Linkspeed: 6.0Gb/s \n");
    lines.push_back(std::string("Drive has flagged a S.M.A.R.T alert : ") + (d.predictiveFailures ? "Yes\n" : "No\n"));
    lines.push_back("\n\n\n");
    return lines;
}

// REPORT is D's report, line by line, and nothing follows it but another command's line.
inline void expectDriveReport(const std::string& report, const emu::Controller& c, const emu::Drive& d) {
    SCOPED_TRACE("drive " + std::to_string(d.deviceId));
    std::string rest;
    EXPECT_EQ("", clitest::blockDifference(report, driveReportLines(c, d), &rest));
    EXPECT_TRUE(rest.empty() || rest[0] != '\n') << "an empty line after the report:\n" << report;
}

} // namespace pdreports

#endif
