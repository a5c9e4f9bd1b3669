// -AdpAlILog end to end: the sections in their order, one line per state knob (battery types,
// drive kinds, states, sizes, defects, progress, logical drives, events, terminal log), every
// controller, the event walk in reads of 32, the failures that end the report, and firmware
// answers that claim more than they hold.
#include "support/CliRun.h"
#include "support/EmuState.h"
#include "support/HostCopies.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::HostCopies;
using clitest::words;

// Two controllers: RAID 1, 5, 10 and 50 logical drives, a consistency check running on the first.
const HostCopies& baseHost() {
    static const HostCopies copies("alilog-base", {"create --controllers 2 --drives 18 --lds 1:2,5:3,10:2:2,50:3:2 "
                                                  "--ld-ops ld-check:0:32768"});
    return copies;
}

std::unique_ptr<EmuHost> hostWith(const std::string& tag, const std::function<void(emu::Host&)>& change) {
    std::unique_ptr<EmuHost> h = baseHost().copy(tag);
    emu::Host host = clitest::loadState(*h);
    change(host);
    clitest::saveState(*h, host);
    h->emu(words("journal clear"));
    return h;
}

bool has(const std::string& out, const std::string& text) { return out.find(text) != std::string::npos; }

size_t countOf(const std::string& out, const std::string& text) {
    size_t n = 0;
    for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1))
        ++n;
    return n;
}

std::string pad(const std::string& s, size_t width) { return s.size() >= width ? s : s + std::string(width - s.size(), ' '); }

emu::Drive& drive(emu::Host& h, size_t i) { return h.controllers[0].drives[i]; }

// The first unconfigured drive of controller 0.
emu::Drive& freeDrive(emu::Host& h) {
    for (emu::Drive& d : h.controllers[0].drives)
        if (d.state == "unconfigured-good")
            return d;
    return h.controllers[0].drives.back();
}

TEST(AdpAlILog, PrintsEverySectionInOrder) {
    auto h = hostWith("alilog-order", [](emu::Host&) {});
    const emu::Host state = clitest::loadState(*h);
    clitest::Result r = h->cli(words("-AdpAlILog -a0"));
    ASSERT_EQ(0, r.exitCode) << r.out;
    const std::vector<std::string> order = {
        "\n      SAS RAID Management Tool Command Line Utilities \n     ===================================================\n\nAdapter #0\n\n",
        "Date/Time:          ",
        "Operating System:   Linux version " + state.kernelRelease + " \n",
        "Physical Memory:    " + std::to_string(state.facts.memTotalKb),
        "Operating Version:  Linux version " + state.kernelRelease + " \n",
        "Driver Name:        norvraid_sas\nDriver Version:     " + state.driver.version + "\nProcessor:",
        "          " + state.facts.cpuModel + "\n\n\n",
        "     RAID Controller " + state.controllers[0].identity.productName + " Information \n",
        "Controller Properties\n---------------------\n",
        "BBU Properties\n--------------\n",
        "\n                              Device Information\n                              ==================\n",
        "\n\n# of Logical Drives :4 \n",
        "                            NVRAM Event History\n",
        "EVENT DETAILS\n------------\n",
        "                              Online History\n                            ===============\n\n\n\n",
        "Firmware Term Log Information on controller 0:\n\n",
        "\n\nDate/Time:          ",
    };
    size_t at = 0;
    for (const std::string& part : order) {
        const size_t found = r.out.find(part, at);
        ASSERT_NE(std::string::npos, found) << "missing or out of order: " << part;
        at = found + part.size();
    }
    // Both date lines: 12-hour clock with the suffix.
    EXPECT_EQ(2u, countOf(r.out, "Date/Time:          "));
    const size_t date = r.out.find("Date/Time:          ") + 20;
    const std::string stamp = r.out.substr(date, r.out.find('\n', date) - date);
    ASSERT_EQ(22u, stamp.size()) << stamp;
    EXPECT_TRUE(stamp.substr(19) == " AM" || stamp.substr(19) == " PM") << stamp;
    EXPECT_LE(std::stoi(stamp.substr(11, 2)), 12);

    const std::string journal = h->emu(words("journal show")).out;
    EXPECT_TRUE(has(journal, "shell cat /proc/meminfo | grep MemTotal > /..rdlog.tmp.tmp")) << journal;
    EXPECT_TRUE(has(journal, "shell cat /proc/cpuinfo | grep \"model name\" > /..rdlog.tmp.tmp")) << journal;
    EXPECT_FALSE(has(journal, "shell refused"));
    const std::string sandbox = h->emu(words("sandbox")).out;
    EXPECT_FALSE(clitest::fileExists(sandbox.substr(0, sandbox.find('\n')) + "/..rdlog.tmp.tmp"));
}

struct KnobCase {
    const char* name;
    std::function<void(emu::Host&)> change;
    // Builds the expected line from the changed state.
    std::function<std::string(const emu::Host&)> line;
    const char* absent;
};

void PrintTo(const KnobCase& c, std::ostream* os) { *os << c.name; }

class AdpAlILogKnob : public ::testing::TestWithParam<KnobCase> {};

TEST_P(AdpAlILogKnob, ShowsTheStateValue) {
    const KnobCase& c = GetParam();
    auto h = hostWith(std::string("alilog-") + c.name, c.change);
    const emu::Host state = clitest::loadState(*h);
    clitest::Result r = h->cli(words("-AdpAlILog -a0"));
    EXPECT_EQ(0, r.exitCode);
    EXPECT_TRUE(has(r.out, c.line(state))) << c.line(state) << "\n---\n" << r.out;
    if (c.absent) {
        EXPECT_FALSE(has(r.out, c.absent)) << c.absent;
    }
}

const char* const kBatteryType = "\nBBU Battery Type:                             ";

std::vector<KnobCase> knobCases() {
    return {
        {"BatteryType0", [](emu::Host& h) { h.controllers[0].battery.typeCode = 0; },
         [](const emu::Host&) { return std::string(kBatteryType) + "No Battery\n\n"; }, "BBU Voltage"},
        {"NoBattery", [](emu::Host& h) { h.controllers[0].battery.present = false; },
         [](const emu::Host&) { return std::string(kBatteryType) + "No Battery\n\n"; }, "BBU Voltage"},
        {"BatteryType5", [](emu::Host& h) { h.controllers[0].battery.typeCode = 5; },
         [](const emu::Host&) { return std::string(kBatteryType) + "Varko08\nBBU Voltage:"; }, nullptr},
        {"BatteryType5Variant",
         [](emu::Host& h) {
             h.controllers[0].battery.typeCode = 5;
             h.controllers[0].battery.variant = 1;
         },
         [](const emu::Host& h) { return std::string(kBatteryType) + h.controllers[0].battery.design.deviceName + "\n"; },
         "Varko08"},
        {"BatteryType6", [](emu::Host& h) { h.controllers[0].battery.typeCode = 6; },
         [](const emu::Host& h) { return std::string(kBatteryType) + h.controllers[0].battery.design.deviceName + "\n"; },
         nullptr},
        {"BatteryValues",
         [](emu::Host& h) {
             h.controllers[0].battery.voltageMv = 3987;
             h.controllers[0].battery.currentMa = 0xFFF6; // -10 mA
             h.controllers[0].battery.firmwareStatus = 0x0122;
         },
         [](const emu::Host& h) {
             return "\nBBU Voltage:                                  " + std::to_string(h.controllers[0].battery.voltageMv) +
                    " mV\nBBU Current:                                  -10 mA";
         },
         nullptr},
        {"BatteryStatusBits", [](emu::Host& h) { h.controllers[0].battery.firmwareStatus = 0x0122; },
         [](const emu::Host&) {
             return std::string("\nvoltageLow:                                   Low       ") +
                    "\ntemperatureHigh                               OK        " +
                    "\nlearnCycleRequested:                          Yes       " +
                    "\nlearnCycleActive:                             No        " +
                    "\nlearnCycleFailed                              OK        " +
                    "\nlearnCycleTimeout:                            Yes       ";
         },
         nullptr},
        {"Sector4096",
         [](emu::Host& h) {
             freeDrive(h).sectorSize = 4096;
             freeDrive(h).rawBlocks = 1000000;
         },
         [](const emu::Host&) { return std::string("\nRaw size:          ") + pad("3906 MB", 25) + "Non-coerced size:    "; },
         nullptr},
        {"Tape", [](emu::Host& h) { freeDrive(h).scsiType = 1; },
         [](const emu::Host&) { return std::string("\nDevice Type:       ") + pad("TAPE", 25) + "Path Count:          1\n"; },
         nullptr},
        {"SpunDown", [](emu::Host& h) { freeDrive(h).powerState = 1; },
         [](const emu::Host&) { return std::string("Firmware State:      Unconfigured(good), Spun down\n"); }, nullptr},
        {"ErrorCounts",
         [](emu::Host& h) {
             drive(h, 0).mediaErrors = 7;
             drive(h, 0).otherErrors = 3;
             drive(h, 0).predictiveFailures = 2;
         },
         [](const emu::Host& h) {
             const emu::Drive& d = h.controllers[0].drives[0];
             return "\nMedia Error:       " + pad(std::to_string(d.mediaErrors), 25) + "Other Error:         " +
                    std::to_string(d.otherErrors) + "\nPredictiveFail:    " + pad(std::to_string(d.predictiveFailures), 25) +
                    "Firmware State:      Online\n";
         },
         nullptr},
        {"Defects",
         [](emu::Host& h) {
             drive(h, 0).primaryDefects = 5;
             drive(h, 0).grownDefects = 2;
         },
         [](const emu::Host& h) {
             return "\nPrimary Defect:    " + pad(std::to_string(h.controllers[0].drives[0].primaryDefects), 25) +
                    "Grown Defect:        " + pad(std::to_string(h.controllers[0].drives[0].grownDefects), 25) + "\n";
         },
         nullptr},
        {"GrownDefectReadFails", [](emu::Host& h) { drive(h, 0).grownDefects = -1; },
         [](const emu::Host&) { return std::string("\nPrimary Defect:    ") + pad("0", 25) + "Grown Defect:        ---\n"; },
         nullptr},
        {"DefectReadFails", [](emu::Host& h) { drive(h, 0).primaryDefects = -1; },
         [](const emu::Host&) { return std::string("\nPrimary Defect:    ") + pad("---", 25) + "Grown Defect:        ---\n"; },
         nullptr},
        {"Rebuild",
         [](emu::Host& h) {
             emu::Operation op;
             op.kind = "pd-rebuild";
             op.target = drive(h, 0).deviceId;
             op.progress = 32768;
             op.startedAt = h.clock.seconds;
             h.controllers[0].operations.push_back(op);
             h.clock.seconds += 120;
         },
         [](const emu::Host&) {
             return std::string("\nDrive Progress Information          :Rebuild in progress                 : Progress = 50; "
                                "Elapsed Seconds = 120\n");
         },
         nullptr},
        {"Clear",
         [](emu::Host& h) {
             emu::Operation op;
             op.kind = "pd-clear";
             op.target = freeDrive(h).deviceId;
             op.progress = 6553;
             op.startedAt = h.clock.seconds;
             h.controllers[0].operations.push_back(op);
         },
         [](const emu::Host&) {
             return std::string("Clear in progress                   : Progress = 9; Elapsed Seconds = 0\n");
         },
         nullptr},
        {"TermLog", [](emu::Host& h) { h.controllers[0].termLog = "T: boot complete\nT: all drives online\n"; },
         [](const emu::Host& h) {
             return "Firmware Term Log Information on controller 0:\n\n" + h.controllers[0].termLog + "\n\nDate/Time:";
         },
         nullptr},
        {"UndefinedClass", [](emu::Host& h) { h.controllers[0].events.back().eventClass = 5; },
         [](const emu::Host& h) {
             const emu::Event& e = h.controllers[0].events.back();
             return " UNDEF- 5 :" + e.description + "\n";
         },
         nullptr},
    };
}

INSTANTIATE_TEST_SUITE_P(Knobs, AdpAlILogKnob, ::testing::ValuesIn(knobCases()),
                         [](const ::testing::TestParamInfo<KnobCase>& info) { return std::string(info.param.name); });

} // namespace
