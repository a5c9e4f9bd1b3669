// -AdpBbuCmd end to end: every sub-command against emulated hosts whose battery state each case
// writes in-process (one state file per case, no norvemu round trips), with the expected lines
// built from that state.
#include "emulator/HostState.h"
#include "support/FirmwareTime.h"
#include "support/CliRun.h"
#include "support/FaultedRun.h"
#include "support/HostTemplate.h"
#include "support/ReportBlock.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <map>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::Result;
using clitest::words;

// The format attribute lets the compiler check every call's arguments against its format string,
// as it does for printf, so a wrong specifier in an expected line is caught at build time rather
// than showing up as a puzzling mismatch in a run.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Formats into a 512-byte buffer: vsnprintf cuts longer output at 511 characters, so any expected
// text built here has to stay below that length or its tail is lost before the comparison.
std::string format(const char* fmt, ...) {
    char text[512];
    va_list args;
    va_start(args, fmt);
    vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    return text;
}

// Substring test for checks that only need a text somewhere in the output rather than at a set
// position.
bool has(const std::string& out, const std::string& text) { return out.find(text) != std::string::npos; }

// One emulated host whose state the test edits in-process before the run.
class BbuHost {
public:
    // Starts from the emulator's default host and clones controller 0 until there are CONTROLLERS
    // of them. Each clone takes the count so far as its host number and a bus one past controller
    // 0's. A count at or below the default's leaves the host as it is. Nothing reaches the
    // emulator until save() is called.
    explicit BbuHost(const std::string& tag, unsigned controllers = 1) : h_(tag) {
        state_ = emu::defaultHost();
        while (state_.controllers.size() < controllers) {
            emu::Controller c = state_.controllers[0];
            c.hostNumber = static_cast<uint32_t>(state_.controllers.size());
            c.pci.bus += 1;
            state_.controllers.push_back(c);
        }
    }
    // Edits through these references change only the in-memory copy. The emulated firmware sees
    // them after save(). Runs never refresh this copy, so after a run it still holds what was
    // saved, which the tests use as the before-state.
    emu::Host& state() { return state_; }
    emu::Battery& battery(unsigned i = 0) { return state_.controllers[i].battery; }
    // Writes the in-memory state as JSON to the host's state file. It must follow every edit and
    // precede the cli or emu call meant to see it. Saving after a run writes back this copy, not
    // what the run left.
    void save() const { clitest::writeFile(h_.stateFile(), emu::hostToJson(state_)); }
    // The state as the emulated firmware left it.
    emu::Host load() const {
        // Reads the state file afresh on each call, so it shows what the last run left. A failed
        // load is recorded as a test failure carrying the loader's error. The existed flag is not
        // checked.
        emu::Host h;
        bool existed = false;
        std::string error;
        EXPECT_TRUE(emu::loadHost(h_.stateFile(), h, existed, error)) << error;
        return h;
    }
    // The state without the device nodes the first run makes, the faults a test arms and the
    // journal's mark, which any committed line moves.
    std::string stateText() const {
        // Serves as a before/after snapshot. Two equal texts mean a refused command left every
        // remaining part of the host exactly as it was.
        emu::Host h = load();
        h.deviceNodes.clear();
        h.faults = emu::Faults();
        h.journal = emu::JournalMark();
        return emu::hostToJson(h);
    }
    // Splits LINE into words. ENV adds variables for this run only, as the schedule rows do with
    // TZ to pick the zone in which firmware time is read.
    Result cli(const std::string& line, const std::map<std::string, std::string>& env = {}) const {
        return h_.cli(words(line), "", env);
    }
    // Runs the emulator's own command line against the same host directory, for example to arm a
    // fault or advance the virtual clock between CLI runs.
    Result emu(const std::string& line) const { return h_.emu(words(line)); }
    const std::string& dir() const { return h_.dir(); }
    std::string journal() const { return clitest::journalText(h_); }
    unsigned journalCount(unsigned long opcode) const { return clitest::journalCount(h_, opcode); }

private:
    // h_ owns the host directory and performs the runs. state_ is the editable copy that save()
    // writes.
    EmuHost h_;
    emu::Host state_;
};

TEST(AdpBbuE2E, FullReportShowsEveryPartWithTheStatesValuesAndNoCapacityForType6) {
    // Two controllers. Battery 1 becomes type 6 with its own device name and capacity. Battery 0
    // gets a charge time and a cycle count set here, so the lines that show them are checked
    // against known values.
    BbuHost h("bbu-full", 2);
    h.battery(1).type = 6;
    h.battery(1).design.deviceName = "ZEVC2";
    h.battery(1).design.designCapacity = 288;
    h.battery(0).chargeTimeHours = 7;
    h.battery(0).cycleCount = 23;
    h.save();
    Result r = h.cli("-AdpBbuCmd -aALL");
    EXPECT_EQ(0, r.exitCode) << r.out;
    const std::string& out = r.out;
    // The output is split at adapter 1's heading: everything before it belongs to adapter 0, and
    // everything from it on belongs to adapter 1.
    size_t second = out.find("BBU status for Adapter: 1\n\n");
    ASSERT_NE(std::string::npos, second) << out;
    std::string first = out.substr(0, second), other = out.substr(second);
    const emu::Battery& b = h.battery(0);
    // Parts of adapter 0's report in the order they must appear. Other lines may lie between them,
    // so only their presence and relative order are checked.
    std::vector<std::string> inOrder = {
        "BBU status for Adapter: 0\n\nBatteryType: Varko\n",
        format("Voltage: %u mV\nCurrent: %d mA\nTemperature: %u C\nBattery State: Optimal\n", b.voltageMv, b.currentMa,
               b.temperature),
        format("  Battery backup charge time : %u hours\n", b.chargeTimeHours),
        format(
            "\nBBU Capacity Info for Adapter: 0\n\n  Relative State of Charge: %u %%\n  Absolute State of charge: %u %%\n"
            "  Remaining Capacity: %u mAh\n  Full Charge Capacity: %u mAh\n",
            b.chargePercent, b.absoluteChargePercent, b.remainingCapacityMah, b.fullChargeCapacityMah),
        format("  Cycle Count: %u\n", b.cycleCount),
        format(
            "\nBBU Design Info for Adapter: 0\n\n  Date of Manufacture: %.2u/%.2u, %.4u\n  Design Capacity: %u mAh\n",
            b.design.manufactureMonth, b.design.manufactureDay, b.design.manufactureYear, b.design.designCapacity),
        format("  Serial Number: %u\n  Pack Stat Configuration: 0x%.4x\n  Manufacture Name: %s\n",
               b.design.serialNumber, b.design.packStatus, b.design.manufacturer.c_str()),
        format("  Battery FRU: %s\n", b.fru.c_str()),
        format("\nBBU Properties for Adapter: 0\n\n  Auto Learn Period: %u Days\n", b.learnPeriodSeconds / 86400),
    };
    // Each part is sought from where the previous one was found. A missing part is reported, but
    // `at` stays where it was, so the order check of the remaining parts still runs.
    size_t at = 0;
    for (const std::string& part : inOrder) {
        size_t next = first.find(part, at);
        EXPECT_NE(std::string::npos, next) << part << "\n---\n" << first;
        if (next != std::string::npos)
            at = next;
    }
    // A type-6 battery is named by its design device name, has no capacity block, and shows its
    // design capacity in J instead of mAh.
    EXPECT_TRUE(has(other, "BatteryType: ZEVC2\n")) << other;
    EXPECT_FALSE(has(other, "BBU Capacity Info")) << other;
    EXPECT_TRUE(has(other, format("Design Capacity: %u J\n", h.battery(1).design.designCapacity))) << other;
    EXPECT_TRUE(has(other, "\nBBU Properties for Adapter: 1\n")) << other;
}

// One status-report case: the battery it sets and what the report shows.
struct StatusRow {
    const char* name;
    // Battery type the firmware reports. It selects the type line, which flag bits decide the
    // state, and the layout of the gas-gauge block.
    uint32_t type;
    uint32_t variant;
    // Written to statusFlags. These bits decide the state text and every Yes/No of the
    // firmware-status block.
    uint32_t flags;
    bool present;
    // Text expected after "BatteryType: ". Type 6 and type 5 with variant 1 show the design device
    // name that the test sets.
    const char* typeLine;
    // The whole state line, including any tab-indented explanation line that follows it.
    const char* stateText;
    bool details;       // voltage, flag block and gas-gauge parts follow
    const char* detail; // a line that must follow ("" for none)
    const char* absent; // a text that must not be there ("" for none)
};

// Every row leaves all other battery fields at the default host's values. For rows with details
// false, the report must end directly after the state text.
const StatusRow kStatusRows[] = {
    {"Type0", 0, 0, 0, true, "No Battery", "Battery State: Missing\n", false, "", ""},
    {"Absent", 1, 0, 0, false, "No Battery", "Battery State: Missing\n", false, "", ""},
    {"PackMissingBit", 1, 0, 0x1, true, "Varko", "Battery State: Missing\n", false, "", ""},
    {"Type1TemperatureIsNotWatched", 1, 0, 0x4, true, "Varko", "Battery State: Optimal\n", true,
     "  Temperature                             : High\n", ""},
    {"Type1VoltageLow", 1, 0, 0x2, true, "Varko", "Battery State: Failed\n", true,
     "  Voltage                                 : Low\n", ""},
    {"Type1Discharging", 1, 0, 0x10, true, "Varko", "Battery State: Unknown\n", false, "", ""},
    {"Type4ManualLearn", 4, 0, 0x20, true, "Orvel3",
     "Battery State: Degraded(Need Attention) \n\t\tA manual learn is required.\n", true,
     "  Learn Cycle Requested\t                  : Yes\n", ""},
    {"Type1Learning", 1, 0, 0x40, true, "Varko", "Battery State: Learning\n", true,
     "  Learn Cycle Active                      : Yes\n", ""},
    {"Type6TransparentLearn", 6, 0, 0x2040, true, "ZEVC2", "Battery State: Optimal\n", true,
     "  Transparent Learn                       : Yes\n", ""},
    {"Type6LearnWithoutTransparent", 6, 0, 0x40, true, "ZEVC2", "Battery State: Learning\n", true, "", ""},
    {"Type6Microcode", 6, 0, 0x20000, true, "ZEVC2",
     "Battery State: Degraded(Need Attention) \n\t\tBattery FW is corrupted and needs to be updated.\n", true,
     "  Module microcode update required        : Yes\n", ""},
    {"Type6CommunicationFailure", 6, 0, 0x200, true, "ZEVC2", "Battery State: Degraded(Communication Failure)\n", true,
     "  I2c Errors Detected                     : Yes\n", ""},
    {"Type1AboutToFail", 1, 0, 0x8800, true, "Varko",
     "Battery State: Degraded(Need Attention) \n\t\tBattery is about to fail, replace the pack.\t\n", true,
     "  Pack is about to fail & should be replaced : Yes\n", ""},
    {"Type2Charging", 2, 0, 0x808, true, "BBU", "Battery State: Degraded(Charging)\n", true,
     "  Charging Status              : Charging\n", ""},
    {"Type2ReplacePack", 2, 0, 0x400, true, "BBU", "Battery State: Failed\n", true,
     "  Battery Replacement required            : Yes\n", ""},
    {"Type5VoltageLow", 5, 0, 0x2, true, "Varko08", "Battery State: Failed\n", true, "", ""},
    // Types without watched bits of their own watch 0, 10 and 11 only.
    {"Type3VoltageLowIsNotWatched", 3, 0, 0x2, true, "ZCR Legacy", "Battery State: Optimal\n", true,
     "  Relative State of Charge: 100 %\n", ""},
    {"Type7ReplacePack", 7, 0, 0x400, true, "ZEVC2", "Battery State: Failed\n", true, "", ""},
    // Gas-gauge blocks per type
    {"Type2Decoded", 2, 0, 0, true, "BBU", "Battery State: Optimal\n", true,
     "\n\nGasGuageStatus:\n  Fully Discharged        : No\n  Fully Charged           : Yes\n", "BBU GasGauge Status"},
    {"Type2VariantRaw", 2, 1, 0, true, "BBU", "Battery State: Optimal\n", true, "\nBBU GasGauge Status: 0x00a0 \n",
     "GasGuageStatus:"},
    {"Type5VariantNamedByDesign", 5, 1, 0, true, "ZEVC2", "Battery State: Optimal\n", true,
     "\nBBU GasGauge Status: 0x00a0 \n", "GasGuageStatus:"},
    {"Type6Energy", 6, 0, 0, true, "ZEVC2", "Battery State: Optimal\n", true,
     "  Pack energy             : 288 J \n  Capacitance             : 91 \n  Remaining reserve space : 12 \n\n", ""},
};

// Lets gtest name a failing case by its row name instead of printing the struct's raw bytes.
void PrintTo(const StatusRow& r, std::ostream* os) { *os << r.name; }

// For example, word 0x30 gives Yes for bit 4 and bit 5, and No for bit 6.
std::string yesNo(uint32_t word, unsigned bit) { return (word >> bit) & 1 ? "Yes" : "No"; }

// The lines of the status report that follow the state text of battery B, from its state: the
// design mode, the charging status, every firmware flag and the gas-gauge details of its type.
std::string statusDetails(const emu::Battery& b) {
    std::string text;
    // A bbuMode of 0 adds no design-mode line. Otherwise the first learn mode whose mode equals
    // bbuMode supplies it. If no entry matches, nothing is added, as the type-2 check with mode 9
    // expects.
    if (b.bbuMode != 0) {
        for (const emu::BatteryLearnMode& m : b.learnModes) {
            if (m.mode != b.bbuMode)
                continue;
            // Only 24 and 48 hours are named as such. Any other retention value, 12 included,
            // reads "12+ Hrs".
            const char* retention = m.retentionHours == 24 ? "24+ Hrs" : m.retentionHours == 48 ? "48+ Hrs" : "12+ Hrs";
            // Service life 3 reads balanced and 5 reads best. Every other value reads moderate.
            const char* life = m.serviceLife == 3 ? "balanced" : m.serviceLife == 5 ? "best" : "moderate";
            // Bit 0 of the entry's flags chooses transparent over non-transparent.
            text += format("Design Mode  : %s retention with a %s learn cycle and %s service life.\n\n", retention,
                           m.flags & 1 ? "transparent" : "non-transparent", life);
            break;
        }
    }
    const uint32_t flags = b.statusFlags;
    // Bit 3 takes precedence over bit 4. Type2Charging sets 0x808 (bits 3 and 11), so it reads
    // Charging and also shows Remaining Capacity Low as Yes.
    text += std::string("BBU Firmware Status:\n\n  Charging Status              : ") +
            (flags & (1u << 3)   ? "Charging"
             : flags & (1u << 4) ? "Discharging"
                                 : "None") +
            "\n";
    // Lines in the order the report prints them, which is not bit order. Bit 0 comes after bit 9,
    // and bits 3, 4 and 16 have no line of their own.
    const struct {
        const char* line;
        unsigned bit;
        const char* set;
        const char* clear;
    } kFlagLines[] = {
        {"  Voltage                                 : ", 1, "Low", "OK"},
        {"  Temperature                             : ", 2, "High", "OK"},
        {"  Learn Cycle Requested\t                  : ", 5, "Yes", "No"},
        {"  Learn Cycle Active                      : ", 6, "Yes", "No"},
        {"  Learn Cycle Status                      : ", 7, "Failed", "OK"},
        {"  Learn Cycle Timeout                     : ", 8, "Yes", "No"},
        {"  I2c Errors Detected                     : ", 9, "Yes", "No"},
        {"  Battery Pack Missing                    : ", 0, "Yes", "No"},
        {"  Battery Replacement required            : ", 10, "Yes", "No"},
        {"  Remaining Capacity Low                  : ", 11, "Yes", "No"},
        {"  Periodic Learn Required                 : ", 12, "Yes", "No"},
        {"  Transparent Learn                       : ", 13, "Yes", "No"},
        {"  No space to cache offload               : ", 14, "Yes", "No"},
        {"  Pack is about to fail & should be replaced : ", 15, "Yes", "No"},
        {"  Module microcode update required        : ", 17, "Yes", "No"},
    };
    // Every line is printed whatever the type. For example, flags 0x2040 give Learn Cycle Active
    // Yes and Transparent Learn Yes, and every other line its clear text.
    for (const auto& f : kFlagLines)
        text += std::string(f.line) + ((flags >> f.bit) & 1 ? f.set : f.clear) + "\n";
    // A type-6 record keeps its pack energy's low byte and its capacitance where the others keep
    // the gas-gauge word, and the word is shown as the record holds it.
    const uint32_t gauge = b.type == 6 ? (b.packEnergyJ & 0xFF) | (b.capacitance & 0xFF) << 8 : b.gasGaugeStatus;
    // The two sets never overlap. Types 5, 6 and type 2 with a nonzero variant show the raw hex
    // word. Types 1, 3, 4 and type 2 variant 0 show the decoded list. Any other type, such as 0 or
    // 7, shows neither.
    const bool rawGauge = b.type == 5 || b.type == 6 || (b.type == 2 && b.variant != 0);
    const bool decodedGauge = b.type == 1 || b.type == 3 || b.type == 4 || (b.type == 2 && b.variant == 0);
    if (rawGauge)
        text += format("\nBBU GasGauge Status: 0x%.4x \n", gauge);
    if (decodedGauge)
        text += "\n\nGasGuageStatus:\n  Fully Discharged        : " + yesNo(gauge, 4) +
                "\n  Fully Charged           : " + yesNo(gauge, 5) +
                "\n  Discharging             : " + yesNo(gauge, 6) +
                "\n  Initialized             : " + yesNo(gauge, 7) +
                "\n  Remaining Time Alarm    : " + yesNo(gauge, 8) +
                "\n  Discharge Terminated    : " + yesNo(gauge, 11) +
                "\n  Over Temperature        : " + yesNo(gauge, 12) +
                "\n  Charging Terminated     : " + yesNo(gauge, 14) +
                "\n  Over Charged            : " + yesNo(gauge, 15) + "\n";
    // Types 1, 3, 4 and 5 share this indented charger block. Type 2 has its own unindented block,
    // and type 6 has its energy block.
    if (b.type == 1 || b.type == 3 || b.type == 4 || b.type == 5)
        text += format("  Relative State of Charge: %u %%\n  Charger System State: %u\n  Charger System Ctrl: %u\n"
                       "  Charging current: %u mA\n  Absolute state of charge: %u %%\n  Max Error: %u %%\n",
                       b.chargePercent, b.chargerSystemState, b.chargerSystemCtrl, b.chargingCurrentMa,
                       b.absoluteChargePercent, b.maxErrorPercent);
    if (b.type == 2) {
        // Charger status 0 to 2 index these names. The bound check sends any larger value to
        // "Unknown" and keeps the index inside the array.
        const char* const kChargerStatus[] = {"Off", "Complete", "In Progress"};
        text += format("Relative State of Charge: %u %%\nCharger Status: %s\nRemaining Capacity: %u mAh\n"
                       "Full Charge Capacity: %u mAh\nisSOHGood: %s\n",
                       b.chargePercent, b.chargerStatus <= 2 ? kChargerStatus[b.chargerStatus] : "Unknown",
                       b.remainingCapacityMah, b.fullChargeCapacityMah, b.healthGood ? "Yes" : "No");
    }
    if (b.type == 6)
        text += format(
            "  Pack energy             : %u J \n  Capacitance             : %u \n  Remaining reserve space : %u \n\n",
            b.packEnergyJ, b.capacitance, b.reserveSpace);
    // The text covers everything between the state text and the exit line, so callers can compare
    // the report as a whole.
    return text;
}

// The whole status report of battery B on adapter 0, with the type line and the state text the
// firmware's type and flags call for.
std::string statusReportDifference(const std::string& out, const emu::Battery& b, const std::string& typeLine,
                                   const std::string& stateText) {
    // Builds the expected output as blocks: blanked line, heading and type, measurements, state
    // text, the details derived from B, and exit line. An empty result means OUT holds exactly
    // these.
    return clitest::wholeBlockDifference(
        out, {clitest::kBlankedLine, "BBU status for Adapter: 0\n\nBatteryType: " + typeLine + "\n",
              format("Voltage: %u mV\nCurrent: %d mA\nTemperature: %u C\n", b.voltageMv, b.currentMa, b.temperature),
              stateText, statusDetails(b), clitest::exitLine(0)});
}

class AdpBbuStatusE2E : public ::testing::TestWithParam<StatusRow> {};

// Each row writes its battery to a fresh host, runs only the status sub-command, and checks the
// head, the state text, and then either the bare end or the full details.
TEST_P(AdpBbuStatusE2E, TypeAndStateLinesAndTheBlocksThatFollow) {
    const StatusRow& row = GetParam();
    BbuHost h("bbu-status");
    emu::Battery& b = h.battery();
    b.type = row.type;
    b.variant = row.variant;
    b.statusFlags = row.flags;
    b.present = row.present;
    // ZEVC2 is what the type-6 rows and the type-5 variant-1 row expect as their type line. Other
    // types ignore the design device name.
    b.design.deviceName = "ZEVC2";
    h.save();
    Result r = h.cli("-AdpBbuCmd -GetBbuStatus -a0");
    EXPECT_EQ(0, r.exitCode) << r.out;
    std::string head = std::string("BBU status for Adapter: 0\n\nBatteryType: ") + row.typeLine + "\n";
    ASSERT_TRUE(has(r.out, head)) << r.out;
    std::string rest = r.out.substr(r.out.find(head) + head.size());
    // Rows without details: the rest of the output is exactly the state text followed by the exit
    // line, with no measurements.
    if (!row.details) {
        EXPECT_EQ(std::string(row.stateText) + clitest::exitLine(0), rest);
        return;
    }
    // The measurements must open the rest, followed directly by the row's state text.
    EXPECT_EQ(0u, rest.find(format("Voltage: %u mV\nCurrent: %d mA\nTemperature: %u C\n%s", b.voltageMv, b.currentMa,
                                   b.temperature, row.stateText)))
        << rest;
    // No detailed row sets bit 0, so each of them must show the pack-missing line as No.
    EXPECT_TRUE(has(rest, "  Battery Pack Missing                    : No\n")) << rest;
    // Then the whole output is compared with what statusDetails derives from the same battery
    // values.
    EXPECT_EQ("", statusReportDifference(r.out, b, row.typeLine, row.stateText));
    // An empty detail or absent text skips that extra check.
    if (*row.detail) {
        EXPECT_TRUE(has(rest, row.detail)) << rest;
    }
    if (*row.absent) {
        EXPECT_FALSE(has(rest, row.absent)) << rest;
    }
}

INSTANTIATE_TEST_SUITE_P(States, AdpBbuStatusE2E, ::testing::ValuesIn(kStatusRows),
                         [](const ::testing::TestParamInfo<StatusRow>& info) { return std::string(info.param.name); });

TEST(AdpBbuE2E, StatusShowsTheGasGaugeDetailsAndTheDesignModeOfTheState) {
    BbuHost h("bbu-status-values");
    emu::Battery& b = h.battery();
    // Bits 4 and 15 make Fully Discharged and Over Charged read Yes. Fully Charged (bit 5) reads
    // No.
    b.gasGaugeStatus = (1u << 4) | (1u << 15);
    b.chargePercent = 64;
    b.chargerSystemState = 5;
    b.chargerSystemCtrl = 6;
    b.chargingCurrentMa = 700;
    b.absoluteChargePercent = 61;
    b.maxErrorPercent = 3;
    // A negative current must keep its sign, which the %d in the expected line requires.
    b.currentMa = -250;
    b.bbuMode = 7;
    // Mode 7 matches the second entry {mode, retention, service life, flags}: 48 hours, service
    // life 3 (balanced), and flag 1 (transparent). The first entry, mode 3, is skipped.
    b.learnModes = {{3, 12, 5, 0}, {7, 48, 3, 1}};
    h.save();
    Result r = h.cli("-AdpBbuCmd -GetBbuStatus -a0");
    EXPECT_EQ(0, r.exitCode);
    EXPECT_TRUE(has(r.out, "Current: -250 mA\n")) << r.out;
    EXPECT_TRUE(has(r.out,
                    "Battery State: Optimal\nDesign Mode  : 48+ Hrs retention with a transparent learn cycle and "
                    "balanced service life.\n\nBBU Firmware Status:\n"))
        << r.out;
    EXPECT_TRUE(has(r.out, "  Fully Discharged        : Yes\n  Fully Charged           : No\n")) << r.out;
    EXPECT_TRUE(has(r.out, "  Over Charged            : Yes\n")) << r.out;
    EXPECT_TRUE(
        has(r.out, format("  Relative State of Charge: %u %%\n  Charger System State: %u\n  Charger System Ctrl: %u\n"
                          "  Charging current: %u mA\n  Absolute state of charge: %u %%\n  Max Error: %u %%\n",
                          b.chargePercent, b.chargerSystemState, b.chargerSystemCtrl, b.chargingCurrentMa,
                          b.absoluteChargePercent, b.maxErrorPercent)))
        << r.out;
    EXPECT_EQ("", statusReportDifference(r.out, b, "Varko", "Battery State: Optimal\n"));

    // Type 2: its own details; a BBU mode that no entry has prints no design-mode line.
    b.type = 2;
    // Charger status 2 indexes "In Progress", and health 0 reads "isSOHGood: No".
    b.chargerStatus = 2;
    b.healthGood = 0;
    b.bbuMode = 9;
    h.save();
    r = h.cli("-AdpBbuCmd -GetBbuStatus -a0");
    EXPECT_TRUE(
        has(r.out, format("Relative State of Charge: %u %%\nCharger Status: In Progress\nRemaining Capacity: %u mAh\n"
                          "Full Charge Capacity: %u mAh\nisSOHGood: No\n",
                          b.chargePercent, b.remainingCapacityMah, b.fullChargeCapacityMah)))
        << r.out;
    EXPECT_FALSE(has(r.out, "Design Mode")) << r.out;
    EXPECT_EQ("", statusReportDifference(r.out, b, "BBU", "Battery State: Optimal\n"));
}

TEST(AdpBbuE2E, AFailedStatusReadFailsTheReportWithTheStatus) {
    BbuHost h("bbu-status-fail");
    h.save();
    // With the status read refused, the report stops after its first part: no capacity block
    // follows, and the exit code is the refusal's status.
    h.emu("fault status --opcode 0x05010000 --status 3 --count -1");
    Result r = h.cli("-AdpBbuCmd -aALL");
    EXPECT_EQ(3, r.exitCode) << r.out;
    EXPECT_TRUE(has(r.out, "Adapter 0: Get BBU Status Failed.\n")) << r.out;
    EXPECT_FALSE(has(r.out, "BBU Capacity Info")) << r.out;
}

// The full report shows every part; one that cannot be read prints its failure, the parts after it
// are still shown, and the report ends with the first failure, whatever the reads after it answered.
TEST(AdpBbuE2E, AFailedPartOfTheFullReportIsShownAndEndsTheReport) {
    BbuHost h("bbu-full-part");
    h.save();
    // A clean run first gives the text that the faulted run must reproduce around the failed part.
    const Result whole = h.cli("-AdpBbuCmd -a0");
    h.emu("fault status --opcode 0x05020000 --status 3 --count 1");
    Result r = h.cli("-AdpBbuCmd -a0");
    EXPECT_EQ(3, r.exitCode) << r.out;
    const size_t capacity = whole.out.find("\nBBU Capacity Info for Adapter: 0\n");
    const size_t design = whole.out.find("\nBBU Design Info for Adapter: 0\n");
    ASSERT_NE(std::string::npos, capacity);
    ASSERT_NE(std::string::npos, design);
    // Expected output: the clean run up to the capacity block, then the failure line in its place,
    // then the clean run from the design block to just before its exit line, then the end for
    // status 3.
    EXPECT_EQ(whole.out.substr(0, capacity) + "Adapter 0: Get BBU Capacity Info Failed.\n" +
                  whole.out.substr(design, whole.out.size() - design - clitest::exitLine(0).size()) +
                  clitest::refusalEnd(3),
              r.out);
}

// A controller without a battery answers the parts after the status with the status that the
// battery is not there: each part says so, and that is no failure of the report.
TEST(AdpBbuE2E, AControllerWithoutABatteryEndsTheFullReportWithoutFailure) {
    const clitest::FaultedHost run = clitest::runFaulted(
        {"bbu-no-battery", "--drives 4 --no-battery", "clear", "-AdpBbuCmd -a0"});
    // Exit code 0 although two parts print "Failed": a missing battery's refusals do not fail the
    // report.
    EXPECT_EQ(0, run.result.exitCode) << run.result.out;
    EXPECT_TRUE(has(run.result.out, "Adapter 0: Get BBU Capacity Info Failed.\n")) << run.result.out;
    EXPECT_TRUE(has(run.result.out, "Adapter 0: Get BBU Properties Failed.\n")) << run.result.out;
}

// A battery record whose read failed is not kept for the run: the capacity report reads the
// status record again after the battery type's read failed once, and shows the whole report.
TEST(AdpBbuE2E, AFailedReadIsReadAgainByTheReport) {
    BbuHost h("bbu-read-again");
    h.save();
    const emu::Battery& b = h.battery();
    // A single refused status read with status 4. The capacity report reads the record again,
    // succeeds and exits 0.
    h.emu("fault status --opcode 0x05010000 --status 4 --count 1");
    Result r = h.cli("-AdpBbuCmd -GetBbuCapacityInfo -a0");
    EXPECT_EQ(0, r.exitCode) << r.out;
    // All three time lines must show this text for the default battery.
    const std::string notCharging = "Battery is not being charged.  \n";
    EXPECT_EQ("", clitest::wholeBlockDifference(
                      r.out, {clitest::kBlankedLine, "\nBBU Capacity Info for Adapter: 0\n\n",
                              format("  Relative State of Charge: %u %%\n  Absolute State of charge: %u %%\n"
                                     "  Remaining Capacity: %u mAh\n  Full Charge Capacity: %u mAh\n",
                                     b.chargePercent, b.absoluteChargePercent, b.remainingCapacityMah,
                                     b.fullChargeCapacityMah),
                              "  Run time to empty: " + notCharging, "  Average time to empty: " + notCharging,
                              "  Estimated Time to full recharge: " + notCharging,
                              format("  Cycle Count: %u\nMax Error = %u %%\nRemaining Capacity Alarm = %u mAh\n"
                                     "Remining Time Alarm = %u Min\n",
                                     b.cycleCount, b.maxErrorPercent, b.remainingCapacityAlarm, b.remainingTimeAlarm),
                              clitest::exitLine(0)}));
    // Two status reads, the refused one and the repeat, prove that the failed result was not
    // cached for the rest of the run.
    EXPECT_EQ(2u, h.journalCount(0x05010000)) << h.journal();
}

TEST(AdpBbuE2E, CapacityTimesAndTheType5Layout) {
    BbuHost h("bbu-capacity");
    emu::Battery& b = h.battery();
    // 0xFFFF reads as not being charged. 1501 minutes is 1440 + 60 + 1, hence "1 Day, 1 Hour, 1
    // Min.". A time of 0 shows an empty value on the default OEM.
    b.runTimeToEmpty = 0xFFFF;
    b.averageTimeToEmpty = 1501;
    b.timeToFullCharge = 0;
    h.save();
    Result r = h.cli("-AdpBbuCmd -GetBbuCapacityInfo -a0");
    EXPECT_EQ(0, r.exitCode);
    EXPECT_TRUE(has(r.out, "  Run time to empty: Battery is not being charged.  \n"
                           "  Average time to empty: 1 Day, 1 Hour, 1 Min. \n"
                           "  Estimated Time to full recharge:  \n"))
        << r.out;
    EXPECT_TRUE(
        has(r.out, format("Max Error = %u %%\nRemaining Capacity Alarm = %u mAh\nRemining Time Alarm = %u Min\n",
                          b.maxErrorPercent, b.remainingCapacityAlarm, b.remainingTimeAlarm)))
        << r.out;
    // An OEM whose firmware reports 0 for unknown values, and a type-5 battery without the alarm lines.
    h.state().controllers[0].identity.oemId = 6;
    // Type 5 drops the Max Error and alarm lines. With the OEM id set above, the zero recharge
    // time reads N/A instead of empty.
    b.type = 5;
    h.save();
    r = h.cli("-AdpBbuCmd -GetBbuCapacityInfo -a0");
    EXPECT_TRUE(has(r.out, "  Estimated Time to full recharge: N/A  \n")) << r.out;
    EXPECT_FALSE(has(r.out, "Max Error =")) << r.out;
    // A refused capacity read with status 4 ends the run with exit code 4 and the failure line.
    h.emu("fault status --opcode 0x05020000 --status 4");
    r = h.cli("-AdpBbuCmd -GetBbuCapacityInfo -a0");
    EXPECT_EQ(4, r.exitCode);
    EXPECT_TRUE(has(r.out, "Adapter 0: Get BBU Capacity Info Failed.\n")) << r.out;
}

// The design-information block of every battery type but 6 as the report shows D, up to the
// battery's FRU.
std::string designInfoBlock(unsigned adapter, const emu::BatteryDesign& d, const std::string& fru) {
    // %.2u zero-pads to two digits and %.4u to four, so month 3, day 7, year 2015 reads "03/07,
    // 2015".
    std::string expected = format("\nBBU Design Info for Adapter: %u\n\n  Date of Manufacture: %.2u/%.2u, %.4u\n"
                                  "  Design Capacity: %u mAh\n  Design Voltage: %u mV\n  Specification Info: %u\n"
                                  "  Serial Number: %u\n  Pack Stat Configuration: 0x%.4x\n  Manufacture Name: %s\n"
                                  "  Firmware Version   : %s\n  Device Name: %s\n  Device Chemistry: %s\n"
                                  "  Battery FRU: %s\n",
                                  adapter, d.manufactureMonth, d.manufactureDay, d.manufactureYear, d.designCapacity,
                                  d.designVoltage, d.specificationInfo, d.serialNumber, d.packStatus,
                                  d.manufacturer.c_str(), d.moduleVersion.c_str(), d.deviceName.c_str(),
                                  d.chemistry.c_str(), fru.c_str());
    return expected;
}

// What the report shows of a design record the firmware refused: every field zero or empty.
emu::BatteryDesign unreadDesign() {
    // Sets each printed field to zero or empty, so that designInfoBlock gives what the report
    // shows for a refused design read.
    emu::BatteryDesign d;
    d.manufactureYear = d.manufactureMonth = d.manufactureDay = 0;
    d.designCapacity = d.designVoltage = d.specificationInfo = d.serialNumber = d.packStatus = 0;
    d.manufacturer = d.deviceName = d.chemistry = d.moduleVersion = "";
    return d;
}

TEST(AdpBbuE2E, DesignInfoInBothLayoutsAndWithoutItsFru) {
    BbuHost h("bbu-design");
    emu::Battery& b = h.battery();
    // In the non-type-6 layout, module version, transparent learn and app data appear as trailing
    // lines after the battery FRU.
    b.design.moduleVersion = "MV1.02";
    b.design.transparentLearn = 1;
    b.design.appData = 9;
    h.save();
    Result r = h.cli("-AdpBbuCmd -GetBbuDesignInfo -a0");
    EXPECT_EQ(0, r.exitCode);
    EXPECT_TRUE(has(r.out, designInfoBlock(0, b.design, b.fru) +
                               format("Module Version = %s\n  Transparent Learn = 1\n  App Data = 9\n",
                                      b.design.moduleVersion.c_str())))
        << r.out;

    // Type 6 uses the second layout: no leading indent, capacity in J, no specification or
    // pack-stat line, an extra ZEV FRU line, and no Module Version line.
    b.type = 6;
    b.design.deviceName = "ZEVC2";
    b.design.moduleVersion = "";
    h.save();
    // With this read refused, both FRU lines read N/A, yet the design report still exits 0.
    h.emu("fault status --opcode 0x010E0302 --status 2");
    r = h.cli("-AdpBbuCmd -GetBbuDesignInfo -a0");
    EXPECT_EQ(0, r.exitCode);
    EXPECT_TRUE(has(r.out, format("\nBBU Design Info for Adapter: 0\n\nDate of Manufacture: %.2u/%.2u, %.4u\n"
                                  "Design Capacity: %u J\nDesign Voltage: %u mV\nSerial Number: %u\n"
                                  "Manufacture Name: %s\nFirmware Version   : \nDevice Name: ZEVC2\n"
                                  "Device Chemistry: %s\nBattery FRU: N/A\nZEV FRU: N/A\n  Transparent Learn",
                                  b.design.manufactureMonth, b.design.manufactureDay, b.design.manufactureYear,
                                  b.design.designCapacity, b.design.designVoltage, b.design.serialNumber,
                                  b.design.manufacturer.c_str(), b.design.chemistry.c_str())))
        << r.out;
    EXPECT_FALSE(has(r.out, "Module Version")) << r.out;
}

// Controllers without a battery answer the capacity and property reads with the firmware's
// refusal: each report names the refused reads, and an -aALL run shows every controller.
TEST(AdpBbuE2E, FullReportOfEveryControllerWithoutABattery) {
    BbuHost h("bbu-none", 3);
    // All three batteries are absent. Since BbuHost clones controller 0, they are otherwise
    // identical.
    for (unsigned i = 0; i < 3; ++i)
        h.battery(i).present = false;
    h.save();
    Result r = h.cli("-AdpBbuCmd -aALL");
    EXPECT_EQ(0, r.exitCode) << r.out;
    std::vector<std::string> expected = {clitest::kBlankedLine};
    for (unsigned i = 0; i < 3; ++i) {
        // Per controller: status with No Battery and Missing, a charge time of 0, then the
        // capacity refusal.
        expected.push_back(format("BBU status for Adapter: %u\n\nBatteryType: No Battery\nBattery State: Missing\n"
                                  "  Battery backup charge time : 0 hours\nAdapter %u: Get BBU Capacity Info Failed.\n",
                                  i, i));
        // The design block still prints, showing zeros and empty strings with an N/A FRU, and adds
        // its two trailing lines at 0.
        expected.push_back(designInfoBlock(i, unreadDesign(), "N/A") + "  Transparent Learn = 0\n  App Data = 0\n");
        expected.push_back(format("Adapter %u: Get BBU Properties Failed.\n", i));
    }
    expected.push_back(clitest::exitLine(0));
    // Exit code 0: three controllers without batteries do not fail an -aALL report.
    EXPECT_EQ("", clitest::wholeBlockDifference(r.out, expected));
}

TEST(AdpBbuE2E, PropertiesShowTheNextLearnTimeOnlyForAutomaticLearn) {
    BbuHost h("bbu-properties");
    emu::Battery& b = h.battery();
    b.nextLearnTime = 828403200; // 2026-04-02 00:00:00
    // Type 5 with learn-mode support and BBU mode 4 adds the BBU Mode line. autoLearnMode keeps
    // the default host's value, which the report shows as Enabled along with the next learn time.
    b.learnDelayHours = 5;
    b.type = 5;
    b.design.learnModeSupported = 1;
    b.bbuMode = 4;
    h.save();
    Result r = h.cli("-AdpBbuCmd -GetBbuProperties -a0");
    EXPECT_EQ(0, r.exitCode);
    EXPECT_TRUE(has(r.out, format("\nBBU Properties for Adapter: 0\n\n  Auto Learn Period: %u Days\n"
                                  "  Next Learn time: Thu Apr  2 00:00:00 2026\n  Learn Delay Interval:5 Hours\n"
                                  "  Auto-Learn Mode: Enabled\n  BBU Mode = 4\n",
                                  b.learnPeriodSeconds / 86400)))
        << r.out;
    // Mode 2 reads "Warn via Event". The next learn time then reads None, and that line runs on
    // without a newline into the delay interval.
    b.autoLearnMode = 2;
    b.design.transparentLearn = 1;
    // Without learn-mode support the BBU Mode line is not printed.
    b.design.learnModeSupported = 0;
    h.save();
    r = h.cli("-AdpBbuCmd -GetBbuProperties -a0");
    EXPECT_TRUE(has(r.out, "  Next Learn time: None  Learn Delay Interval:5 Hours\n  Auto-Learn Mode: Warn via Event\n"))
        << r.out;
    EXPECT_FALSE(has(r.out, "BBU Mode =")) << r.out;
}

// Learn-mode lists of 31 and 40 entries are read and listed whole.
TEST(AdpBbuE2E, LearnModeListsAreListedWhole) {
    // Counts of 0, 31 and 40, each on a fresh host so every count starts from the default battery.
    for (unsigned count : {0u, 31u, 40u}) {
        BbuHost h("bbu-modes");
        emu::Battery& b = h.battery();
        b.learnModes.clear();
        for (unsigned i = 0; i < count; ++i)
            b.learnModes.push_back({i + 1, i % 3 == 0 ? 12u : i % 3 == 1 ? 24u : 48u, i % 2 ? 3u : 5u, i % 2});
        // Only the 31-entry case sets bbuMode 0, which puts "Undefined BBU Modes." ahead of the
        // list.
        b.bbuMode = count == 31 ? 0 : 1;
        h.save();
        Result r = h.cli("-AdpBbuCmd -getBbumodes -a0");
        EXPECT_EQ(0, r.exitCode) << r.out;
        std::string listed;
        for (unsigned i = 0; i < count; ++i) {
            const emu::BatteryLearnMode& m = b.learnModes[i];
            // %6s right-aligns the retention in six columns, for example "   12+". Service life 3
            // reads balanced and 5 reads best.
            listed += format("%6s Hrs retention with a %s learn cycle and %s service life.\n",
                             m.retentionHours == 12   ? "12+"
                             : m.retentionHours == 24 ? "24+"
                                                      : "48+",
                             m.flags ? "transparent" : "non-transparent", m.serviceLife == 3 ? "balanced" : "best");
        }
        std::string expected = std::string(b.bbuMode == 0 ? "Undefined BBU Modes.\n" : "") + listed +
                               clitest::exitLine(0);
        EXPECT_EQ(clitest::kBlankedLine + expected, r.out) << count;
        // The transfer length is 8 bytes per entry plus 4: 0 entries give 4, 31 give 252, and 40
        // give 324.
        EXPECT_TRUE(has(h.journal(), format("opcode 0x05070100 mailbox 000000000000000000000000 length %u status 0x00",
                                            count * 8 + 4)))
            << h.journal();
    }
}

TEST(AdpBbuE2E, LearnModeReadFailuresHaveTheirTexts) {
    BbuHost h("bbu-modes-fail");
    h.save();
    // Status 2 and status 5 give different texts. Each run ends with its own status as exit code.
    h.emu("fault status --opcode 0x05070100 --status 2");
    Result r = h.cli("-AdpBbuCmd -getBbumodes -a0");
    EXPECT_EQ(2, r.exitCode);
    EXPECT_TRUE(has(r.out, "Adapter 0: BBU Mode Information not available.\n")) << r.out;
    h.emu("fault status --opcode 0x05070100 --status 5");
    r = h.cli("-AdpBbuCmd -getBbumodes -a0");
    EXPECT_EQ(5, r.exitCode);
    EXPECT_TRUE(has(r.out, "Adapter 0: Get BBU Modes Failed.\n")) << r.out;
}

TEST(AdpBbuE2E, GasGaugeReadSendsItsMailboxAndShowsTheEepromWord) {
    BbuHost h("bbu-ggeep");
    emu::Battery& b = h.battery();
    // A 64-byte image with 0x39 at 0x1F and 0x05 at 0x20. The value shown is their little-endian
    // word, 0x0539 = 1337.
    b.eeprom.assign(64, 0);
    b.eeprom[0x1F] = 0x39;
    b.eeprom[0x20] = 0x05;
    h.save();
    Result r = h.cli("-AdpBbuCmd -GetGGEEPData -Offset 1f -NumBytes 4 -a0");
    EXPECT_EQ(0, r.exitCode);
    EXPECT_TRUE(
        has(r.out, format("Adapter #0\n\nData Received (in decimal) = %u \n", b.eeprom[0x1F] | b.eeprom[0x20] << 8)))
        << r.out;
    // The command's exact mailbox and transfer length are checked against the journal.
    EXPECT_TRUE(has(h.journal(), "opcode 0x010ee100 mailbox 010000001f00000004000000 length 9 status 0x00\n"))
        << h.journal();

    // An offset past the image: the refusal is named instead of data the firmware did not give,
    // and the result is its status.
    r = h.cli("-AdpBbuCmd -GetGGEEPData -Offset 0x40 -NumBytes 2 -a0");
    EXPECT_EQ(3, r.exitCode);
    // After the adapter heading, only the failure line and the refusal end follow.
    EXPECT_EQ(clitest::kBlankedLine + "Adapter #0\n\nAdapter 0: Get GG EEP Data Failed.\n" + clitest::refusalEnd(3),
              r.out);

    // 0x10000 would go out as offset 0 and show offset 0's data as its own.
    std::string before = h.journal();
    r = h.cli("-AdpBbuCmd -GetGGEEPData -Offset 10000 -NumBytes 4 -a0");
    EXPECT_EQ(1, r.exitCode);
    EXPECT_TRUE(has(r.out, "Failed to parse command. Use -h option for usage.\n")) << r.out;
    // Equal journals show that the refused parse sent nothing to the firmware.
    EXPECT_EQ(before, h.journal());
}

TEST(AdpBbuE2E, LearnRunsUntilTheVirtualClockHasRunItThrough) {
    BbuHost h("bbu-learn");
    h.save();
    // The learn command starts the cycle. Status then shows Learning and an active learn cycle
    // until learnSeconds have passed on the virtual clock.
    Result r = h.cli("-AdpBbuCmd -BbuLearn -a0");
    EXPECT_EQ(clitest::kBlankedLine + "Adapter 0: BBU Learn Succeeded.\n" + clitest::exitLine(0), r.out);
    r = h.cli("-AdpBbuCmd -GetBbuStatus -a0");
    EXPECT_TRUE(has(r.out, "Battery State: Learning\n")) << r.out;
    EXPECT_TRUE(has(r.out, "  Learn Cycle Active                      : Yes\n")) << r.out;
    // One second short of learnSeconds the cycle is still active. The following second ends it,
    // and the state returns to Optimal.
    h.emu(format("clock advance %u", h.battery().learnSeconds - 1));
    r = h.cli("-AdpBbuCmd -GetBbuStatus -a0");
    EXPECT_TRUE(has(r.out, "  Learn Cycle Active                      : Yes\n")) << r.out;
    h.emu("clock advance 1");
    r = h.cli("-AdpBbuCmd -GetBbuStatus -a0");
    EXPECT_TRUE(has(r.out, "Battery State: Optimal\n")) << r.out;
    EXPECT_TRUE(has(r.out, "  Learn Cycle Active                      : No\n")) << r.out;
}

struct ActionRow {
    const char* option;
    const char* opcode;
    const char* name;
    // Tests the battery, as the emulator left it, for the action's effect: learn sets flag bit 6,
    // and sleep and seal set their own fields.
    std::function<bool(const emu::Battery&)> done;
};

TEST(AdpBbuE2E, BatteryActionsSucceedOrFailWithTheirNames) {
    const ActionRow rows[] = {
        {"-BbuLearn", "0x05040000", "BBU Learn", [](const emu::Battery& b) { return (b.statusFlags & 0x40) != 0; }},
        {"-BbuMfgSleep", "0x05060100", "BBU MFG Sleep", [](const emu::Battery& b) { return b.sleeping; }},
        {"-BbuMfgSeal", "0x05060200", "BBU MFG SEAL", [](const emu::Battery& b) { return b.sealed; }},
    };
    for (const ActionRow& row : rows) {
        BbuHost h("bbu-action");
        h.save();
        h.emu(std::string("fault status --opcode ") + row.opcode + " --status 3");
        Result r = h.cli(std::string("-AdpBbuCmd ") + row.option + " -a0");
        // A refused action ends with exit code 1 and its status 3 described, and leaves the
        // battery without the action's effect.
        EXPECT_EQ(1, r.exitCode) << row.option;
        EXPECT_EQ(clitest::kBlankedLine + "Adapter 0: " + row.name + " Failed\n" + clitest::describedEnd(3, 1), r.out);
        EXPECT_FALSE(row.done(h.load().controllers[0].battery)) << row.option;
        // The same command run again succeeds, prints its Succeeded line, and its effect shows in
        // the loaded state.
        r = h.cli(std::string("-AdpBbuCmd ") + row.option + " -a0");
        EXPECT_EQ(0, r.exitCode) << row.option;
        EXPECT_TRUE(has(r.out, std::string("Adapter 0: ") + row.name + " Succeeded.\n")) << r.out;
        EXPECT_TRUE(row.done(h.load().controllers[0].battery)) << row.option;
    }
}

// Short name for the helper that turns a calendar time into the firmware's seconds, used by the
// rows and the schedule tests.
const auto fw = clitest::firmwareTime;

struct ScheduleRow {
    const char* name;
    const char* zone;
    uint32_t now;      // firmware time of the emulated clock
    const char* start; // DDD hh
    // 0 when the start time is accepted, 1 when it is refused.
    int exitCode;
    uint32_t next;     // the stored next learn time (when accepted)
    const char* shown; // the schedule line
};

// 2026-03-04 is a Wednesday.
const ScheduleRow kScheduleRows[] = {
    {"LaterToday", "UTC", fw(2026, 3, 4, 10, 30, 15), "wed 14", 0, fw(2026, 3, 4, 14, 0, 0),
     "Schedule Time: WED, March 4, 2026 at 14:00:00 \n"},
    {"EarlierToday", "UTC", fw(2026, 3, 4, 10, 30, 15), "WED 9", 0, fw(2026, 3, 11, 9, 0, 0),
     "Schedule Time: WED, March 11, 2026 at 09:00:00 \n"},
    {"ThisHourAfterItsFirstMinute", "UTC", fw(2026, 3, 4, 10, 1, 0), "WED 10", 0, fw(2026, 3, 11, 10, 0, 0),
     "Schedule Time: WED, March 11, 2026 at 10:00:00 \n"},
    {"AcrossTheWeeksEnd", "UTC", fw(2026, 3, 7, 22, 0, 0), "SUN 1", 0, fw(2026, 3, 8, 1, 0, 0),
     "Schedule Time: SUN, March 8, 2026 at 01:00:00 \n"},
    {"After2038", "UTC", fw(2040, 1, 4, 8, 0, 0), "WED 9", 0, fw(2040, 1, 4, 9, 0, 0),
     "Schedule Time: WED, January 4, 2040 at 09:00:00 \n"},
    {"SameHourAtMinute0", "UTC", fw(2026, 3, 4, 10, 0, 30), "WED 10", 1, 0, ""},
    // Berlin in summer: the firmware's 10:30 is read as 11:30 summer time; the result reads back
    // at the hour asked for.
    {"DaylightSaving", "Europe/Berlin", fw(2026, 7, 1, 10, 30, 0), "WED 14", 0, fw(2026, 7, 1, 14, 0, 0),
     "Schedule Time: WED, July 1, 2026 at 14:00:00 \n"},
    {"DaylightSavingNextWeek", "Europe/Berlin", fw(2026, 7, 1, 13, 30, 0), "WED 14", 0, fw(2026, 7, 8, 14, 0, 0),
     "Schedule Time: WED, July 8, 2026 at 14:00:00 \n"},
};

// Names a failing schedule case by its row name.
void PrintTo(const ScheduleRow& r, std::ostream* os) { *os << r.name; }

// A host whose controller schedules in real time, its clock at firmware time NOW.
void scheduleHost(BbuHost& h, uint32_t now) {
    // Sets the capability bit that -ScheduleLearn checks. Without it, every sub-option reports
    // that real time scheduling is not supported.
    h.state().controllers[0].capabilities.extendedCaps |= 0x8000;
    // The boot epoch is NOW shifted by a constant offset, and elapsed seconds are zeroed, so the
    // emulated clock reads NOW when the run starts.
    h.state().clock.bootEpoch = now + 946684800ULL;
    h.state().clock.seconds = 0;
    // autoLearnMode 1, which the info report shows as Disabled.
    h.battery().autoLearnMode = 1;
    // Distinct property bytes let the tests prove that a schedule change or a disable leaves them
    // as they were.
    h.battery().propertyBytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
    h.save();
}

class AdpBbuScheduleE2E : public ::testing::TestWithParam<ScheduleRow> {};

TEST_P(AdpBbuScheduleE2E, StartTimeSetsTheNextLearnTime) {
    const ScheduleRow& row = GetParam();
    BbuHost h("bbu-schedule");
    scheduleHost(h, row.now);
    const std::string before = h.stateText();
    // TZ sets, for this run only, the zone in which the tool reads the firmware time.
    Result r = h.cli(std::string("-AdpBbuCmd -ScheduleLearn -STARTTIME ") + row.start + " -a0", {{"TZ", row.zone}});
    EXPECT_EQ(row.exitCode, r.exitCode) << r.out;
    // Only SameHourAtMinute0 is refused: WED 10 asked at 10:00:30. At 10:01:00 the same request
    // moves to the following Wednesday.
    if (row.exitCode != 0) {
        // A start time that names no hour to learn at is refused in words, and nothing changes.
        EXPECT_EQ(clitest::kBlankedLine + "Adapter 0: Battery Learn Scheduling Operation Failed.\n" +
                      clitest::exitLine(1),
                  r.out);
        EXPECT_EQ(before, h.stateText());
        return;
    }
    const emu::Battery after = h.load().controllers[0].battery;
    // The next learn time is the requested hour on the next matching weekday, on the same day only
    // if that hour is still ahead. For example, WED 9 at 10:30 on a Wednesday gives the following
    // Wednesday at 09:00.
    EXPECT_EQ(row.next, after.nextLearnTime);
    // A successful schedule sets automatic learn mode to 0, which reads Enabled, and leaves the
    // property bytes and the delay alone.
    EXPECT_EQ(0u, after.autoLearnMode);
    EXPECT_EQ(h.battery().propertyBytes, after.propertyBytes);
    EXPECT_EQ(h.battery().learnDelayHours, after.learnDelayHours);
    // The interval is the learn period in whole weeks of 604800 seconds each. For example, 2419200
    // seconds reads 4 Weeks.
    EXPECT_EQ(clitest::kBlankedLine +
                  "Adapter 0:  Battery Learn Scheduling Operation Successful.\n"
                  "Battery Learn Scheduling Information:\n\nAuto Learn Mode:  Enabled\n" +
                  row.shown + format("Interval : %u Weeks\n", h.battery().learnPeriodSeconds / 604800) +
                  clitest::exitLine(0),
              r.out);
}

INSTANTIATE_TEST_SUITE_P(Times, AdpBbuScheduleE2E, ::testing::ValuesIn(kScheduleRows),
                         [](const ::testing::TestParamInfo<ScheduleRow>& info) {
                             return std::string(info.param.name);
                         });

TEST(AdpBbuE2E, ScheduleLearnDisableAndInfo) {
    BbuHost h("bbu-schedule-modes");
    scheduleHost(h, fw(2026, 3, 4, 10, 0, 0));
    // Right after scheduleHost, autoLearnMode 1 reads Disabled and the schedule time reads None.
    Result r = h.cli("-AdpBbuCmd -ScheduleLearn -Info -a0");
    EXPECT_EQ(clitest::kBlankedLine +
                  "Battery Learn Scheduling Information:\n\nAuto Learn Mode:  Disabled\n"
                  "Schedule Time: None\nInterval : 4 Weeks\n" +
                  clitest::exitLine(0),
              r.out);
    h.battery().autoLearnMode = 0;
    h.battery().design.transparentLearn = 1;
    h.battery().type = 6;
    // Mode 0 on a type-6 battery with transparent learn: the info report shows Transparent and the
    // stored next learn time.
    h.battery().nextLearnTime = fw(2026, 3, 5, 1, 2, 3);
    h.save();
    // Showing the schedule is allowed on a type-6 battery with transparent learn.
    r = h.cli("-AdpBbuCmd -ScheduleLearn -Info -a0");
    EXPECT_TRUE(has(r.out, "Auto Learn Mode:  Transparent\nSchedule Time: THU, March 5, 2026 at 01:02:03 \n")) << r.out;
    std::string before = h.stateText();
    // Disabling is refused for this battery, with exit code 1, and the state text stays the same.
    r = h.cli("-AdpBbuCmd -ScheduleLearn -Dsbl -a0");
    EXPECT_EQ(1, r.exitCode);
    EXPECT_TRUE(has(r.out, "Adapter 0: Can not set bbu Schedule Learn for ZEVC Battery with Transparent Learn.\n"));
    EXPECT_EQ(before, h.stateText());

    // Back on type 1, disabling succeeds. It sets autoLearnMode to 1 and keeps the next learn time
    // and the property bytes.
    h.battery().type = 1;
    h.save();
    r = h.cli("-AdpBbuCmd -ScheduleLearn -Dsbl -a0");
    EXPECT_EQ(clitest::kBlankedLine + "Adapter 0: Disable: Battery Learn Scheduling Operation Successful.\n" +
                  clitest::exitLine(0),
              r.out);
    const emu::Battery after = h.load().controllers[0].battery;
    EXPECT_EQ(1u, after.autoLearnMode);
    EXPECT_EQ(h.battery().nextLearnTime, after.nextLearnTime);
    EXPECT_EQ(h.battery().propertyBytes, after.propertyBytes);

    // A refused disable write with status 4 ends with exit code 4 and its Failed line.
    h.emu("fault status --opcode 0x05050200 --status 4");
    r = h.cli("-AdpBbuCmd -ScheduleLearn -Dsbl -a0");
    EXPECT_EQ(4, r.exitCode);
    EXPECT_TRUE(has(r.out, "Adapter 0: Disable: Battery Learn Scheduling Operation Failed.\n")) << r.out;
}

// The battery type decides whether the learn schedule may change: a type the firmware refuses to
// give changes nothing, and the run ends with the refusal's status.
TEST(AdpBbuE2E, ScheduleLearnWhoseBatteryTypeCannotBeReadChangesNothing) {
    BbuHost h("bbu-schedule-type-unread");
    scheduleHost(h, fw(2026, 3, 4, 10, 0, 0));
    const std::string before = h.stateText();
    // A status record that could not be read is read again where the schedule needs it: both
    // reads are refused.
    h.emu("fault status --opcode 0x05010000 --status 3 --count 2");
    Result r = h.cli("-AdpBbuCmd -ScheduleLearn -Dsbl -a0");
    // Only the status failure and the refusal end are printed.
    EXPECT_EQ(clitest::kBlankedLine + "Adapter 0: Get BBU Status Failed.\n" + clitest::refusalEnd(3), r.out);
    EXPECT_EQ(before, h.stateText());
    // The write that Disable sends never went out: the journal has no entry for its opcode.
    EXPECT_EQ(0u, h.journalCount(0x05050200));
}

// The design mode of the status report comes from the battery's properties and its mode list: one
// that cannot be read is named where the mode would be, the rest of the report is shown, and the
// run ends with the refusal's status, or with 1 when the driver call failed.
TEST(AdpBbuE2E, StatusWithAnUnreadDesignModeEndsWithItsStatus) {
    struct Row {
        const char* fault;
        const char* shown;
        int status; // 0: the driver call failed
    };
    // The last two rows fail the driver call instead of returning a status. They differ only in
    // --after 1.
    const Row rows[] = {
        {"fault status --opcode 0x05050100 --status 3 --count 1", "Adapter 0: Get BBU Properties Failed.\n", 3},
        {"fault status --opcode 0x05070100 --status 3 --count 1", "Adapter 0: Get BBU Modes Failed.\n", 3},
        {"fault status --opcode 0x05070100 --errno 5 --count 1", "Adapter 0: Get BBU Modes Failed.\n", 0},
        {"fault status --opcode 0x05070100 --errno 5 --after 1 --count 1", "Adapter 0: Get BBU Modes Failed.\n", 0},
    };
    for (const Row& row : rows) {
        BbuHost h("bbu-status-design-mode");
        h.save();
        // A clean run per row, on a fresh host, gives the text around the design-mode line.
        const Result whole = h.cli("-AdpBbuCmd -GetBbuStatus -a0");
        const size_t mode = whole.out.find("Design Mode  : ");
        ASSERT_NE(std::string::npos, mode) << whole.out;
        // `after` points past the blank line that ends the design-mode line, where the
        // firmware-status block begins.
        const size_t after = whole.out.find("\n\n", mode) + 2;
        h.emu(row.fault);
        const Result r = h.cli("-AdpBbuCmd -GetBbuStatus -a0");
        EXPECT_EQ(whole.out.substr(0, mode) + row.shown +
                      whole.out.substr(after, whole.out.size() - after - clitest::exitLine(0).size()) +
                      (row.status ? clitest::refusalEnd(row.status) : clitest::exitLine(1)),
                  r.out)
            << row.fault;
    }
}

TEST(AdpBbuE2E, ScheduleLearnNeedsRealTimeScheduling) {
    BbuHost h("bbu-schedule-rts");
    h.save();
    const std::string before = h.stateText();
    // On the default host, without scheduleHost's capability bit, each sub-option, even the
    // read-only -Info, is refused with exit code 1 and changes nothing.
    for (const char* option : {"-Info", "-Dsbl", "-STARTTIME MON 3"}) {
        Result r = h.cli(std::string("-AdpBbuCmd -ScheduleLearn ") + option + " -a0");
        EXPECT_EQ(1, r.exitCode) << option;
        EXPECT_EQ(clitest::kBlankedLine + "Adapter 0: Real Time Scheduling is not supported.\n" + clitest::exitLine(1),
                  r.out);
        EXPECT_EQ(before, h.stateText());
    }
}

// One property file: the battery it meets, what it prints and what the properties become.
struct FileRow {
    const char* name;
    const char* file;
    uint32_t type;
    // Written to design.learnModeSupported. A bbuMode key is accepted only with it set and only on
    // type 5.
    uint32_t modeSupport;
    uint32_t transparentLearn;
    // The whole output between the blanked line and the exit line.
    const char* printed;
    int exitCode;
    uint32_t delay, autoLearn, bbuMode; // the properties after the run
};

// The battery starts with learn delay 0, automatic learn mode 0 and BBU mode 2.
const FileRow kFileRows[] = {
    {"AllKeys", "# battery\n  learnDelayInterval = 12 \n\nautoLearnMode=1\nbbuMode==7\n=x\nnoValue=\n", 5, 1, 0,
     "Adapter 0: Set BBU Properties Succeeded.\n", 0, 12, 1, 7},
    {"LaterLineWins", "learnDelayInterval=3\nlearnDelayInterval=4h\n", 1, 0, 0,
     "Adapter 0: Set BBU Properties Succeeded.\n", 0, 4, 0, 2},
    {"WrongCase", "LearnDelayInterval=9\nAutoLearnMode=1\n", 1, 0, 0,
     "Adapter 0: No Property match found in File. Set BBU Properties Failed.\n", 1, 0, 0, 2},
    {"CommentsOnly", "#learnDelayInterval=9\n# autoLearnMode=1\n", 1, 0, 0,
     "Adapter 0: No Property match found in File. Set BBU Properties Failed.\n", 1, 0, 0, 2},
    {"BbuModeWithoutSupport", "learnDelayInterval=9\nbbuMode=3\n", 5, 0, 0, "Adapter 0: Does not support BBU Mode.\n",
     1, 0, 0, 2},
    {"BbuModeOnAnotherType", "bbuMode=3\n", 1, 1, 0, "Adapter 0: Does not support BBU Mode.\n", 1, 0, 0, 2},
    {"BbuMode0", "bbuMode=0\n", 5, 1, 0, "\nInvalid bbuMode mode \n", 1, 0, 0, 2},
    {"BbuMode256", "bbuMode=256\n", 5, 1, 0, "\nInvalid bbuMode mode \n", 1, 0, 0, 2},
    {"WarnWithTransparentLearn", "learnDelayInterval=9\nautoLearnMode=2\n", 1, 0, 1,
     "Adapter 0: Set BBU Properties Failed.\n\nInvalid AutoLearn mode \n", 1, 0, 0, 2},
    {"AutoLearnMode3", "autoLearnMode=3\n", 1, 0, 0,
     "Adapter 0: Set BBU Properties Failed.\n\nInvalid AutoLearn mode \n", 1, 0, 0, 2},
    {"AutoLearnMode258", "autoLearnMode=258\n", 1, 0, 0,
     "Adapter 0: Set BBU Properties Failed.\n\nInvalid AutoLearn mode \n", 1, 0, 0, 2},
    {"AutoLearnModeText", "autoLearnMode = disabled\n", 1, 0, 0,
     "Adapter 0: Set BBU Properties Failed.\n\nInvalid AutoLearn mode \n", 1, 0, 0, 2},
    {"Delay300", "learnDelayInterval=300\n", 1, 0, 0, "Adapter 0: Set BBU Properties Failed.\n", 1, 0, 0, 2},
    {"DelayText", "learnDelayInterval=soon\n", 1, 0, 0, "Adapter 0: Set BBU Properties Failed.\n", 1, 0, 0, 2},
    {"TransparentZev", "learnDelayInterval=9\n", 6, 0, 1,
     "Adapter 0: Can not set bbu properties for ZEVC Battery with Transparent Learn.\n", 1, 0, 0, 2},
};

void PrintTo(const FileRow& r, std::ostream* os) { *os << r.name; }

class AdpBbuPropertyFileE2E : public ::testing::TestWithParam<FileRow> {};

TEST_P(AdpBbuPropertyFileE2E, ValuesAreSetAllOrNothing) {
    const FileRow& row = GetParam();
    BbuHost h("bbu-propfile");
    emu::Battery& b = h.battery();
    b.type = row.type;
    b.design.learnModeSupported = row.modeSupport;
    b.design.transparentLearn = row.transparentLearn;
    // Bytes that no key names. Setting them lets the test show that a successful write passes them
    // through unchanged.
    b.propertyBytes = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    h.save();
    clitest::writeFile(h.dir() + "/bbu.txt", row.file);
    const std::string before = h.stateText();
    Result r = h.cli("-AdpBbuCmd -SetBbuProperties -f bbu.txt -a0");
    EXPECT_EQ(row.exitCode, r.exitCode) << r.out;
    // The output is exactly the printed text between the blanked line and the exit line, for
    // successes and refusals alike.
    EXPECT_EQ(clitest::kBlankedLine + row.printed + clitest::exitLine(row.exitCode), r.out);
    // A refusal changes nothing. Even a file with one valid key, such as WarnWithTransparentLearn,
    // leaves the delay at 0.
    if (row.exitCode != 0) {
        EXPECT_EQ(before, h.stateText());
        return;
    }
    const emu::Battery after = h.load().controllers[0].battery;
    // AllKeys shows the parse rules: spaces around key and value are trimmed, lines starting with
    // # and lines without a key or value are skipped, and bbuMode==7 still gives 7. LaterLineWins
    // shows that "4h" reads as 4.
    EXPECT_EQ(row.delay, after.learnDelayHours);
    EXPECT_EQ(row.autoLearn, after.autoLearnMode);
    EXPECT_EQ(row.bbuMode, after.bbuMode);
    EXPECT_EQ(b.propertyBytes, after.propertyBytes);
    EXPECT_EQ(b.nextLearnTime, after.nextLearnTime);
    EXPECT_EQ(b.learnPeriodSeconds, after.learnPeriodSeconds);
}

INSTANTIATE_TEST_SUITE_P(Files, AdpBbuPropertyFileE2E, ::testing::ValuesIn(kFileRows),
                         [](const ::testing::TestParamInfo<FileRow>& info) { return std::string(info.param.name); });

// A report or schedule of its own whose battery record cannot be read names the record and ends
// with 1, the command's own code for it, the firmware's refusal described.
TEST(AdpBbuE2E, AnUnreadRecordOfItsOwnReportEndsWithOneDescribed) {
    struct Row {
        const char* option;
        const char* opcode;
        const char* shown;
    };
    // -ScheduleLearn -Info fails on the same opcode, with the same text, as -GetBbuProperties.
    const Row rows[] = {
        {"-GetBbuDesignInfo", "0x05030000", "Adapter 0: Get BBU Design Info Failed.\n"},
        {"-GetBbuProperties", "0x05050100", "Adapter 0: Get BBU Properties Failed.\n"},
        {"-ScheduleLearn -Info", "0x05050100", "Adapter 0: Get BBU Properties Failed.\n"},
    };
    for (const Row& row : rows) {
        BbuHost h("bbu-own-unread");
        h.save();
        h.emu(std::string("fault status --opcode ") + row.opcode + " --status 3 --count 1");
        Result r = h.cli(std::string("-AdpBbuCmd ") + row.option + " -a0");
        // Only the failure line and the described end are printed, with exit code 1 rather than
        // the refusal's 3.
        EXPECT_EQ(clitest::kBlankedLine + row.shown + clitest::describedEnd(3, 1), r.out) << row.option;
        EXPECT_EQ(1, r.exitCode) << row.option;
    }
}

TEST(AdpBbuE2E, PropertyFileThatCannotBeOpenedOrWrittenChangesNothing) {
    BbuHost h("bbu-propfile-fail");
    h.save();
    const std::string before = h.stateText();
    // A file that cannot be opened ends with exit code 1 and its own line, and the state text is
    // unchanged.
    Result r = h.cli("-AdpBbuCmd -SetBbuProperties -f missing.txt -a0");
    EXPECT_EQ(1, r.exitCode);
    EXPECT_TRUE(has(r.out, "Adapter 0: Failed open file.\n")) << r.out;
    EXPECT_EQ(before, h.stateText());
    clitest::writeFile(h.dir() + "/bbu.txt", "learnDelayInterval=9\n");
    // A refused property write ends with exit 1 and status 3 described. The loaded delay stays 0.
    h.emu("fault status --opcode 0x05050200 --status 3");
    r = h.cli("-AdpBbuCmd -SetBbuProperties -f bbu.txt -a0");
    EXPECT_EQ(1, r.exitCode);
    EXPECT_EQ(clitest::kBlankedLine + "Adapter 0: Set BBU Properties Failed.\n" + clitest::describedEnd(3, 1), r.out);
    EXPECT_EQ(0u, h.load().controllers[0].battery.learnDelayHours);
}

// A new host's pack tells one story: it holds no more than it was designed for and no less than it
// has left, and its two states of charge are what its capacities make of them.
TEST(AdpBbuE2E, ANewHostsCapacitiesAgreeWithEachOther) {
    BbuHost h("bbu-capacities");
    h.save();
    const std::string capacity = h.cli("-AdpBbuCmd -GetBbuCapacityInfo -a0").out;
    const std::string design = h.cli("-AdpBbuCmd -GetBbuDesignInfo -a0").out;
    // Parses the unsigned number right after LABEL. A missing label is a test failure and gives 0.
    auto number = [](const std::string& out, const std::string& label) {
        const size_t at = out.find(label);
        EXPECT_NE(std::string::npos, at) << label << "\n" << out;
        return at == std::string::npos ? 0u : static_cast<unsigned>(std::stoul(out.substr(at + label.size())));
    };
    const unsigned remaining = number(capacity, "Remaining Capacity: ");
    const unsigned full = number(capacity, "Full Charge Capacity: ");
    const unsigned relative = number(capacity, "Relative State of Charge: ");
    const unsigned absolute = number(capacity, "Absolute State of charge: ");
    const unsigned designed = number(design, "Design Capacity: ");
    ASSERT_GT(full, 0u);
    ASSERT_GT(designed, 0u);
    EXPECT_LE(full, designed);
    EXPECT_LE(remaining, full);
    // Relative charge is remaining over full, and absolute charge is remaining over designed, both
    // as percentages within one point. For example, 900 of 1000 mAh full is 90 %.
    EXPECT_NEAR(remaining * 100.0 / full, relative, 1.0);
    EXPECT_NEAR(remaining * 100.0 / designed, absolute, 1.0);
}

} // namespace
