// -EncInfo and -EncStatus end to end: the enclosure list, the identification block and the
// element status each enclosure reports, built from the emulated enclosures' state.
#include "PdReportsSupport.h"
#include "support/HostTemplate.h"

#include <cctype>
#include <string>
#include <vector>

namespace {

using namespace pdreports;

// Status texts indexed by element status code, so code 0 reads "Unsupported", 1 "OK", 2 "Critical"
// and 5 "Not Installed"; the expectations below choose codes by these positions.
const char* const kElementStatus[] = {"Unsupported",   "OK",      "Critical",     "Non Critical", "Unrecoverable",
                                      "Not Installed", "Unknown", "Not Available"};

// Any code of 8 or more gives the invalid-status text instead of indexing past the table. Each
// result ends in a line end, so a caller that adds another "\n" leaves one blank line:
// statusText(2) + "\n" is "Critical\n\n".
std::string statusText(uint32_t code) {
    return std::string(code < 8 ? kElementStatus[code] : "INVALID STATUS VALUE") + "\n";
}

// The number is followed by a space before the line end: numberLine("Slot
// : ", 3) gives "Slot                         : 3 \n".
std::string numberLine(const char* label, size_t n) { return label + std::to_string(n) + " \n"; }

// What the enclosure's own status page tells of a slot: the drive in it and its state.
uint32_t slotStatus(const emu::Controller& c, const emu::Enclosure& e, uint32_t slot) {
    // The first drive whose enclosureId equals the enclosure's deviceId and whose slot matches
    // decides the status. A failed or unconfigured-bad drive gives 2 (Critical), a drive in any
    // other state gives 1 (OK).
    for (const emu::Drive& d : c.drives)
        if (d.enclosureId == e.deviceId && d.slot == slot)
            return d.state == "failed" || d.state == "unconfigured-bad" ? 2 : 1;
    // No drive in that slot, so the slot reads 5 (Not Installed).
    return 5;
}

// The count always comes from the state. When UNREAD is set, every supply's status is forced to 0
// (Unsupported) whatever the state holds.
std::string suppliesText(const emu::Enclosure& e, bool unread) {
    std::string t = numberLine("Number of Power Supplies     : ", e.powerSupplies.size()) + "\n";
    for (size_t n = 0; n < e.powerSupplies.size(); ++n) {
        uint32_t status = unread ? 0 : e.powerSupplies[n];
        t += numberLine("Power Supply                 : ", n);
        if (status == 2) // a failed supply reports both of its sides failed
            t += "Power Supply           : DC Failed \nPower Supply           : AC Failed \n";
        // The extra "\n" after the status line leaves a blank line between supplies.
        t += "Power Supply Status          : " + statusText(status) + "\n";
    }
    return t;
}

// Same layout as the supplies: the count line, then for each fan its index, an optional speed line
// and its status.
std::string fansText(const emu::Enclosure& e, bool unread) {
    std::string t = numberLine("Number of Fans               : ", e.fans.size()) + "\n";
    for (size_t n = 0; n < e.fans.size(); ++n) {
        uint32_t status = unread ? 0 : e.fans[n];
        t += numberLine("Fan                          : ", n);
        // Only a running fan reports its speed.
        if (status == 1 && e.fanSpeed == 1)
            t += "Fan Speed              :Low Speed\n";
        // Only fanSpeed values 1, 4 and 7 have a speed line. Any other value, such as the 3 the
        // undefined-fan-speed case sets, gives no speed line even for a running fan.
        if (status == 1 && e.fanSpeed == 4)
            t += "Fan Speed              :Medium Speed\n";
        if (status == 1 && e.fanSpeed == 7)
            t += "Fan Speed              :High Speed\n";
        t += "Fan Status                   : " + statusText(status) + "\n";
    }
    return t;
}

// A read sensor always reports OK, whatever its temperature, so the 0 the faults-everywhere case
// sets still shows "OK". An unread one shows -20 degrees and Unsupported.
std::string sensorsText(const emu::Enclosure& e, bool unread) {
    std::string t = numberLine("Number of Temperature Sensors : ", e.temperatures.size()) + "\n";
    for (size_t n = 0; n < e.temperatures.size(); ++n) {
        t += numberLine("Temp Sensor                  : ", n);
        // The cast makes std::to_string print the stored temperature as a signed int.
        t += "Temperature                  : " + std::to_string(unread ? -20 : static_cast<int>(e.temperatures[n])) +
             " \n";
        t += "Temperature Sensor Status    : " + statusText(unread ? 0 : 1) + "\n";
    }
    return t;
}

// ENCSTATUS of one enclosure, numbered NUMBER; UNREAD: the status page was not read.
std::string basicStatus(const emu::Controller& c, const emu::Enclosure& e, size_t number, bool unread = false) {
    // NUMBER is the enclosure's position among the enclosures printed, not its index in the
    // controller's list.
    std::string t = "Enclosure " + std::to_string(number) + " \n\n";
    t += numberLine("Number of Slots              : ", e.slots) + "\n";
    // One entry for every slot from 0 to slots - 1, whether or not a drive sits in it. Empty slots
    // come out as Not Installed through slotStatus.
    for (uint32_t s = 0; s < e.slots; ++s)
        t += numberLine("Slot                         : ", s) +
             "Slot Status                  : " + statusText(unread ? 0 : slotStatus(c, e, s)) + "\n";
    // The elements follow in a fixed order: slots, supplies, fans, sensors, alarms, then SIM
    // modules. The expected text compares whole, so this order must match the command's.
    t += suppliesText(e, unread) + fansText(e, unread) + sensorsText(e, unread);
    t += numberLine("Number of Alarms             : ", e.alarms.size()) + "\n";
    for (size_t n = 0; n < e.alarms.size(); ++n)
        t += numberLine("Alarm                        : ", n) +
             "Alarm Status                 : " + statusText(unread ? 0 : e.alarms[n]) + "\n";
    t += numberLine("Number of SIM Modules        : ", e.sims.size()) + "\n";
    for (size_t n = 0; n < e.sims.size(); ++n)
        t += numberLine("SIM Module                   : ", n) +
             (unread ? "" : "SIM                          :Report set\n") +
             "SIM Module Status            :" + statusText(unread ? 0 : e.sims[n]) + "\n";
    return t;
}

// The element status ENCINFO adds for an enclosure on a connector.
std::string extendedStatus(const emu::Enclosure& e) {
    // The extended status starts with the voltage sensors, which the basic ENCSTATUS text has no
    // section for.
    std::string t = "Number of Voltage Sensors         :" + std::to_string(e.voltages.size()) + "\n\n";
    for (size_t n = 0; n < e.voltages.size(); ++n) {
        int32_t v = e.voltages[n];
        t += "Voltage Sensor                    :" + std::to_string(n) + "\n";
        t += "Voltage Sensor Status             :OK\n";
        // The stored value is scaled by 10 into millivolts, and its sign is printed separately
        // from the magnitude. For example, -50 gives "-500 milli volts", 0 gives "0" and 1200
        // gives "12000".
        t += "Voltage Value                     :" + std::string(v < 0 ? "-" : "") +
             std::to_string((v < 0 ? -v : v) * 10) + " milli volts\n\n";
    }
    // Extended status is always built from the read state; these calls never pass UNREAD.
    t += suppliesText(e, false) + fansText(e, false) + sensorsText(e, false);
    // A single chassis element, always OK. The crowded test counts it as the "+1" element of the
    // extended record.
    t +=
        "Number of Chassis             : 1 \n\nChassis                      : 0 \nChassis Status               : OK\n\n";
    return t;
}

// What the controller lets the enclosure report show. Both default to true; the
// UnavailableConnectorAndPartner test clears one each by turning off a bit of the controller's
// operations word.
struct InfoOptions {
    bool connectorInfo = true;
    bool partnerInfo = true;
};

std::string infoBlock(const emu::Controller& c, const emu::Enclosure& e, size_t index, InfoOptions o = {}) {
    // Counts every drive whose enclosureId matches this enclosure's deviceId, regardless of slot.
    // A drive moved to enclosure 65535 therefore drops out of the count.
    size_t drives = 0;
    for (const emu::Drive& d : c.drives)
        drives += d.enclosureId == e.deviceId ? 1 : 0;
    // The connector name is shown only when connector information is on and the enclosure's
    // connector index falls inside the controller's connector list. Any other index reads
    // "Unavailable".
    bool connected = o.connectorInfo && e.connector < c.connectors.size();
    std::string t = "    Enclosure " + std::to_string(index) + ":\n";
    t += "    Device ID                     : " + std::to_string(e.deviceId) + "\n";
    t += "    Number of Slots               : " + std::to_string(e.slots) + "\n";
    t += "    Number of Power Supplies      : " + std::to_string(e.powerSupplies.size()) + "\n";
    t += "    Number of Fans                : " + std::to_string(e.fans.size()) + "\n";
    t += "    Number of Temperature Sensors : " + std::to_string(e.temperatures.size()) + "\n";
    t += "    Number of Alarms              : " + std::to_string(e.alarms.size()) + "\n";
    t += "    Number of SIM Modules         : " + std::to_string(e.sims.size()) + "\n";
    t += "    Number of Physical Drives     : " + std::to_string(drives) + "\n";
    // Any nonzero status shows as Fault.
    t += std::string("    Status                        : ") + (e.status ? "Fault" : "Normal") + "\n";
    // Position becomes "Unavailable" only when connector information is off; an out-of-range
    // connector still shows its position.
    t += "    Position                      : " + (o.connectorInfo ? std::to_string(e.position) : "Unavailable") + "\n";
    t += "    Connector Name                : " + (connected ? c.connectors[e.connector].name : "Unavailable") + "\n";
    static const char* const kTypes[] = {"Unknown", "SAFTE", "SES", "SGPIO"};
    // Type values 4 and up fall back to "Unknown" rather than indexing past the four names.
    t += std::string("    Enclosure type                : ") + (e.type < 4 ? kTypes[e.type] : "Unknown") + "\n";
    // FRU fields are printed only for vendor "Vyl" with product exactly "VRN4836" or "VRN4848". A
    // prefix such as "VRN48" gets the N/A lines, as the no-fru-for-other-products case checks.
    bool fru = e.vendor == "Vyl" && (e.product == "VRN4836" || e.product == "VRN4848");
    if (fru) {
        t += "    FRU Part Number               : " + padded(e.fruPartNumber, 8) + "\n";
        t += "    Enclosure Serial Number       : " + padded(e.serial, 8) + "\n";
        t += "    ESM Serial Number             : " + padded(e.moduleSerial, 6) + "\n";
        t += "    Enclosure Zoning Mode         : " + padded(e.zoningMode, 4) + "\n";
    } else {
        // The first N/A line has no trailing space and the other three do. The expected text
        // reproduces this byte for byte.
        t += "    FRU Part Number               : N/A\n    Enclosure Serial Number       : N/A \n"
             "    ESM Serial Number             : N/A \n    Enclosure Zoning Mode         : N/A \n";
    }
    // The two line ends leave a blank line before the inquiry data.
    t += "    Partner Device Id             : " + (o.partnerInfo ? std::to_string(e.partner) : "Unavailable") + "\n\n";
    t += "    Inquiry data                  :\n";
    t += "        Vendor Identification     : " + padded(e.vendor, 8) + "\n";
    t += "        Product Identification    : " + padded(e.product, 16) + "\n";
    t += "        Product Revision Level    : " + padded(e.revision, 4) + "\n";
    // The vendor-specific field is the serial padded to 8 characters followed by 12 blanks, 20
    // characters in all.
    t += "        Vendor Specific           : " + padded(e.serial, 8) + std::string(12, ' ') + "\n\n";
    return t;
}

// ENCINFO of a whole controller.
std::string infoReport(const emu::Controller& c, size_t adapter, InfoOptions o = {}) {
    // The header always counts every enclosure, including one with no connector.
    std::string t = "    Number of enclosures on adapter " + std::to_string(adapter) + " -- " +
                    std::to_string(c.enclosures.size()) + "\n\n";
    for (size_t i = 0; i < c.enclosures.size(); ++i) {
        t += infoBlock(c, c.enclosures[i], i, o);
        // An enclosure with connector 0xFF still gets its identification block but no element
        // status after it.
        if (c.enclosures[i].connector != 0xFF)
            t += extendedStatus(c.enclosures[i]);
    }
    return t;
}

// Enclosures on connector 0xFF are skipped entirely. Numbering counts only the printed ones, so in
// the two-enclosures-first-on-no-connector case the second enclosure appears as "Enclosure 0".
std::string statusReport(const emu::Controller& c) {
    std::string t;
    size_t printed = 0;
    for (const emu::Enclosure& e : c.enclosures)
        if (e.connector != 0xFF)
            t += basicStatus(c, e, printed++);
    return t;
}

// NAME labels the case and names its emulator host. SETUP holds one "create ..." line and any
// number of "set PATH VALUE" lines.
struct Case {
    const char* name;
    std::vector<std::string> setup;
};

// Each case turns a few state fields so both commands can be checked against the same hosts. Array
// values carry no spaces because hostOf splits set lines into exactly three words.
const Case kHosts[] = {
    {"default", {"create"}},
    {"failed-fan", {"create", "set controllers.0.enclosures.0.fans [1,2,1]"}},
    {"faults-everywhere",
     {"create --lds 1:2 --drive-states 1=failed,4=unconfigured-bad", "set controllers.0.enclosures.0.fans [2,3,5,1]",
      "set controllers.0.enclosures.0.powerSupplies [2,1,5]", "set controllers.0.enclosures.0.status 1",
      "set controllers.0.enclosures.0.temperatures [45,0,60]", "set controllers.0.enclosures.0.voltages [-50,0,1200]",
      "set controllers.0.enclosures.0.fanSpeed 7", "set controllers.0.enclosures.0.alarms [1,2]",
      "set controllers.0.enclosures.0.partner 40"}},
    {"slow-fans", {"create", "set controllers.0.enclosures.0.fanSpeed 1"}},
    {"undefined-fan-speed", {"create", "set controllers.0.enclosures.0.fanSpeed 3"}},
    {"fru-data",
     {"create", "set controllers.0.enclosures.0.vendor Vyl", "set controllers.0.enclosures.0.product VRN4836"}},
    {"fru-data-other-model",
     {"create", "set controllers.0.enclosures.0.vendor Vyl", "set controllers.0.enclosures.0.product VRN4848"}},
    {"no-fru-for-other-products",
     {"create", "set controllers.0.enclosures.0.vendor Vyl", "set controllers.0.enclosures.0.product VRN48"}},
    {"drive-behind-no-enclosure", {"create", "set controllers.0.drives.9.enclosureId 65535"}},
    {"two-enclosures-first-on-no-connector",
     {"create --enclosures 2 --drives 14", "set controllers.0.enclosures.0.connector 255"}},
    {"three-enclosures", {"create --enclosures 3 --drives 20"}},
    {"no-enclosures", {"create --enclosures 0 --drives 4"}},
    {"no-enclosures-no-drives", {"create --enclosures 0 --drives 0"}},
};

// Lets googletest print a Case parameter by its name.
std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.name; }

// The case's host, made once per build from its create line and its set lines (one set call).
EmuHost hostOf(const Case& c, const std::string& tag) {
    // All words after "create" on create lines are joined with single spaces into one create
    // argument string. Two create lines would be merged into one.
    std::string create;
    clitest::StatePairs sets;
    for (const std::string& step : c.setup) {
        std::vector<std::string> w = words(step);
        if (!w.empty() && w[0] == "create") {
            for (size_t i = 1; i < w.size(); ++i)
                create += (create.empty() ? "" : " ") + w[i];
        } else {
            // A set line must be exactly "set PATH VALUE". Any other line fails the test and is
            // dropped from the host's setup.
            EXPECT_EQ(3u, w.size()) << step;
            if (w.size() == 3 && w[0] == "set")
                sets.push_back(std::make_pair(w[1], w[2]));
        }
    }
    // The host name joins TAG and the case name, so the EncInfo and EncStatus suites each build
    // their own copy of a case's host.
    return clitest::copiedHost(tag + "-" + c.name, create, sets);
}

// googletest parameter names may hold only letters, digits and underscores, so every other
// character becomes '_'. For example, "failed-fan" becomes "failed_fan".
std::string caseName(const testing::TestParamInfo<Case>& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        name += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

class EncInfoHosts : public testing::TestWithParam<Case> {};
class EncStatusHosts : public testing::TestWithParam<Case> {};

TEST_P(EncInfoHosts, EveryEnclosureFromTheState) {
    {
        const Case& c = GetParam();
        EmuHost h = hostOf(c, "encinfo");
        // The state is read back after setup, so every expected line comes from what the emulator
        // actually holds rather than from the case's set lines.
        emu::Host state = stateOf(h);
        Result r = h.cli(words("-EncInfo -aALL"));
        EXPECT_EQ(0, r.exitCode) << r.out;
        // Only controller 0's report is expected, so every host in kHosts must have a single
        // controller.
        EXPECT_EQ(kBlankedLine + infoReport(state.controllers[0], 0) + exitLine(0), r.out);
        // The command must ask once for the opcode whose refusal the
        // RefusedControllerReadEndsWithOneDescribed test shows as "Failed to get Enclosure
        // List...".
        EXPECT_EQ(1u, clitest::journalCount(h, 0x09010000));
        // Each drive and enclosure record once: the enclosure's inquiry data comes from the record
        // its partner query read.
        const emu::Controller& ctrl = state.controllers[0];
        EXPECT_EQ(static_cast<unsigned>(ctrl.drives.size() + ctrl.enclosures.size()),
                  clitest::journalCount(h, 0x02020000));
    }
}

INSTANTIATE_TEST_SUITE_P(Hosts, EncInfoHosts, testing::ValuesIn(kHosts), caseName);

TEST_P(EncStatusHosts, EveryEnclosureOnAConnector) {
    {
        const Case& c = GetParam();
        EmuHost h = hostOf(c, "encstatus");
        emu::Host state = stateOf(h);
        // -EncStatus is run on adapter 0 alone, which these single-controller hosts cover.
        Result r = h.cli(words("-EncStatus -a0"));
        EXPECT_EQ(0, r.exitCode) << r.out;
        EXPECT_EQ(kBlankedLine + statusReport(state.controllers[0]) + exitLine(0), r.out);
    }
}

INSTANTIATE_TEST_SUITE_P(Hosts, EncStatusHosts, testing::ValuesIn(kHosts), caseName);

// Each controller with -aALL: its own count line and blocks.
TEST(EncInfo, EveryControllerWithAll) {
    // Two controllers, with one and two enclosures and six and nine drives, so each controller's
    // report must be its own.
    EmuHost h("encinfo-two");
    emuOk(h, "create --controllers 2 --enclosures 1,2 --drives 6,9");
    // One failed fan, on controller 1's second enclosure only. It shows up only if the reports are
    // built per controller.
    emuOk(h, "set controllers.1.enclosures.1.fans [1,1,2]");
    emu::Host state = stateOf(h);
    Result r = h.cli(words("-EncInfo -aALL"));
    EXPECT_EQ(0, r.exitCode) << r.out;
    EXPECT_EQ(kBlankedLine + infoReport(state.controllers[0], 0) + infoReport(state.controllers[1], 1) + exitLine(0),
              r.out);
    // The same host serves both commands; the state read once above holds for both.
    r = h.cli(words("-EncStatus -aALL"));
    EXPECT_EQ(0, r.exitCode) << r.out;
    EXPECT_EQ(kBlankedLine + statusReport(state.controllers[0]) + statusReport(state.controllers[1]) + exitLine(0),
              r.out);
}

// Controllers that report neither connectors nor enclosure partners.
TEST(EncInfo, UnavailableConnectorAndPartner) {
    struct Row {
        const char* name;
        uint32_t clearedBit; // of the controller's operations word
        InfoOptions options;
    } rows[] = {
        {"no-connector-information", 21, {false, true}},
        {"no-partner-information", 24, {true, false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EmuHost h(std::string("encinfo-") + row.name);
        emuOk(h, "create");
        emu::Host before = stateOf(h);
        // Only the row's bit is cleared; every other bit keeps the value the created controller
        // had.
        uint32_t ops = before.controllers[0].capabilities.controllerOps & ~(1u << row.clearedBit);
        emuOk(h, {"set", "controllers.0.capabilities.controllerOps", std::to_string(ops)});
        emu::Host state = stateOf(h);
        Result r = h.cli(words("-EncInfo -a0"));
        EXPECT_EQ(0, r.exitCode) << r.out;
        // The expected text is built with the row's options, so only the affected lines turn to
        // "Unavailable".
        EXPECT_EQ(kBlankedLine + infoReport(state.controllers[0], 0, row.options) + exitLine(0), r.out);
    }
}

// An enclosure with more elements than its status record holds: its page 2 is not read, and
// rather than show every element as unsupported the command says so with the counts, goes on
// with every enclosure after it, and fails at the end.
struct CrowdedRow {
    // COMMAND is run on adapter 0. FUNCTION is the name that starts the overflow message.
    const char* command;
    const char* function;
    // How many elements the status record holds for this command.
    uint32_t room;
    uint32_t slots; // of the first enclosure
};

std::ostream& operator<<(std::ostream& out, const CrowdedRow& row) { return out << row.command; }

// The first enclosure's slot count alone already exceeds the room: 130 against 124 and 250 against
// 239.
const CrowdedRow kCrowdedRows[] = {
    {"-EncStatus -a0", "GetEnclStatusFunc", 124, 130},
    {"-EncInfo -a0", "GetEnclStatusExFunc", 239, 250},
};

class EnclosureCrowded : public testing::TestWithParam<CrowdedRow> {};

TEST_P(EnclosureCrowded, ItsCountsAreSaidAndTheOthersFollow) {
    const CrowdedRow& row = GetParam();
    // Three enclosures, of which only the first is given the oversized slot count.
    EmuHost h = clitest::copiedHost("encl-crowded", "--enclosures 3 --drives 20",
                                    {{"controllers.0.enclosures.0.slots", std::to_string(row.slots)}});
    const emu::Controller c = stateOf(h).controllers[0];
    const emu::Enclosure& crowded = c.enclosures[0];
    // A room of 124 marks the -EncStatus row; any other room means -EncInfo.
    const bool info = row.room != 124;
    // The basic record counts six kinds; the extended one adds the voltage sensors and the one
    // enclosure element.
    size_t elements = crowded.slots + crowded.powerSupplies.size() + crowded.fans.size() + crowded.temperatures.size() +
                      crowded.alarms.size() + crowded.sims.size();
    if (info)
        elements += crowded.voltages.size() + 1;
    // Guards the row's numbers. If the elements fit, the command would print the enclosure
    // normally and the message below would not apply.
    ASSERT_GT(elements, row.room);
    const std::string message = std::string(row.function) + ": " + std::to_string(elements) +
                                " elements are more than the status record holds (" + std::to_string(row.room) +
                                ")!!! Encl Dev Id " + std::to_string(crowded.deviceId) + "\n";
    // Only -EncInfo prints the enclosure count line; -EncStatus has no header.
    std::string expected = info ? "    Number of enclosures on adapter 0 -- " + std::to_string(c.enclosures.size()) +
                                      "\n\n"
                                : "";
    // The crowded enclosure still gets its identification block under -EncInfo. The message takes
    // the place of its element status, and the following enclosures are printed as usual.
    for (size_t i = 0; i < c.enclosures.size(); ++i) {
        if (info)
            expected += infoBlock(c, c.enclosures[i], i);
        if (i == 0)
            expected += message;
        else
            expected += info ? extendedStatus(c.enclosures[i]) : basicStatus(c, c.enclosures[i], i);
    }
    Result r = h.cli(words(row.command));
    // The overflow of one enclosure makes the whole run exit with 1, even though the other
    // enclosures print.
    EXPECT_EQ(1, r.exitCode) << r.out;
    // wholeBlockDifference returns an empty string when the output is exactly these blocks in
    // order.
    EXPECT_EQ("", clitest::wholeBlockDifference(r.out, {kBlankedLine, expected, exitLine(1)}));
}

INSTANTIATE_TEST_SUITE_P(Commands, EnclosureCrowded, testing::ValuesIn(kCrowdedRows),
                         [](const testing::TestParamInfo<CrowdedRow>& info) {
                             return std::string(info.param.room == 124 ? "EncStatus" : "EncInfo");
                         });

// The first of two enclosures does not answer the enclosure services pages: its failed reads are
// named, the second is still shown, and the run ends describing the first failure.
TEST(EncStatus, UnansweringEnclosureBeforeAShownOne) {
    // Setting type 3 on the first enclosure makes it stop answering the status pages, while the
    // second keeps its default type.
    EmuHost h = clitest::copiedHost("encstatus-first-unanswering", "--enclosures 2 --drives 14",
                                    {{"controllers.0.enclosures.0.type", "3"}});
    const emu::Controller c = stateOf(h).controllers[0];
    const emu::Enclosure& unanswering = c.enclosures.at(0);
    const emu::Enclosure& shown = c.enclosures.at(1);
    // The rval in this line matches the 0x2D the run ends with.
    const std::string failed = "Receive Diagnostic for page code 1 failed!!! Encl Dev Id " +
                               std::to_string(unanswering.deviceId) + ", rval 0x2D\n";
    const std::string described =
        "\nFW error description: "
        "\n The requested operation could not be completed as device is busy or unexpected error occurred.  \n" +
        exitLine(0x2D);
    struct Row {
        const char* command;
        std::string expected;
    } rows[] = {
        {"-EncStatus -a0",
         kBlankedLine + failed + "GetEnclStatusFunc: " + failed + basicStatus(c, shown, 1) + described},
        {"-EncInfo -a0", kBlankedLine + "    Number of enclosures on adapter 0 -- 2\n\n" +
                             infoBlock(c, unanswering, 0) + failed + failed + infoBlock(c, shown, 1) +
                             extendedStatus(shown) + described},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        Result r = h.cli(words(row.command));
        // The whole output is compared, so nothing may appear between the blocks.
        EXPECT_EQ(row.expected, r.out);
        // The run's exit code is the failed read's rval, not 0 or 1.
        EXPECT_EQ(0x2D, r.exitCode);
    }
}

// An enclosure that does not answer the enclosure services pages ends the command with the
// pass-through's status.
TEST(EncStatus, EnclosureWithoutStatusPagesFails) {
    struct Row {
        const char* command;
        std::string lines;
    } rows[] = {
        {"-EncStatus -a0", "Receive Diagnostic for page code 1 failed!!! Encl Dev Id 32, rval 0x2D\n"},
        {"-EncInfo -a0", "Receive Diagnostic for page code 1 failed!!! Encl Dev Id 32, rval 0x2D\n"
                         "Receive Diagnostic for page code 1 failed!!! Encl Dev Id 32, rval 0x2D\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        // Each row gets a fresh host, so one command's run cannot affect the other's.
        EmuHost h("encstatus-sgpio");
        emuOk(h, "create");
        emuOk(h, "set controllers.0.enclosures.0.type 3");
        Result r = h.cli(words(row.command));
        EXPECT_NE(0, r.exitCode) << r.out;
        EXPECT_TRUE(has(r.out, row.lines)) << r.out;
        // No slot count line means no element status was printed for the only enclosure.
        EXPECT_FALSE(has(r.out, "Number of Slots              :")) << r.out;
        // Whatever the nonzero code, the run must not end with a success line.
        EXPECT_FALSE(has(r.out, "Exit Code: 0x00")) << r.out;
    }
}

// A controller read that the enclosure reports cannot go without, refused: the line naming it,
// nothing of the report, and the run ends with 1, the firmware's refusal described.
TEST(EncInfo, RefusedControllerReadEndsWithOneDescribed) {
    // Both refused reads end with the same description and exit 1.
    const std::string described =
        "\nFW error description: \n Please check the configuration and retry the operation.  \n" + exitLine(1);
    struct Row {
        const char* command;
        const char* opcode;
        const char* line;
    } rows[] = {
        {"-EncInfo -a0", "0x07030000", "Adapter #0: Failed communicating to adapter..."},
        {"-EncStatus -a0", "0x07030000", "Adapter #0: Failed communicating to adapter..."},
        {"-EncInfo -a0", "0x09010000", "Failed to get Enclosure List...\n"},
        {"-EncStatus -a0", "0x09010000", "Failed to get Enclosure List...\n"},
    };
    // One host serves all four rows. Each fault has a count of 1, so it is consumed by its own
    // row's run and does not reach the next one.
    EmuHost h = clitest::copiedHost("encl-refused-read", "");
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.command) + " " + row.opcode);
        // Arms a single refusal with status 4 on the row's opcode before its command runs.
        emuOk(h, {"fault", "status", "--opcode", row.opcode, "--status", "4", "--count", "1"});
        Result r = h.cli(words(row.command));
        // The "Failed communicating" line carries no line end of its own, while the enclosure-list
        // line does. The described text supplies the next leading "\n".
        EXPECT_EQ(kBlankedLine + row.line + described, r.out);
        EXPECT_EQ(1, r.exitCode);
    }
}

// An enclosure whose FRU data cannot be read: the failed read is named where its lines stand (not
// shown as N/A, which says the enclosure keeps none), the rest of its report follows, and the run
// ends with the pass-through's status, described.
TEST(EncInfo, UnreadFruDataIsNamed) {
    // Vendor and product chosen so that the FRU lines would appear if the read succeeded.
    EmuHost h = clitest::copiedHost(
        "encinfo-fru-unread", "",
        {{"controllers.0.enclosures.0.vendor", "Vyl"}, {"controllers.0.enclosures.0.product", "VRN4836"}});
    const emu::Controller c = stateOf(h).controllers[0];
    const emu::Enclosure& e = c.enclosures.at(0);
    // The expected block starts from the full block and keeps everything outside the FRU lines.
    std::string block = infoBlock(c, e, 0);
    const std::string first = "    FRU Part Number               : ";
    const std::string after = "    Partner Device Id             : ";
    // FROM is the start of the FRU Part Number line and TO the start of the partner line, so the
    // range covers exactly the four FRU lines.
    const size_t from = block.find(first), to = block.find(after);
    ASSERT_NE(std::string::npos, from);
    ASSERT_NE(std::string::npos, to);
    // The four FRU lines are replaced by the single failure line; the partner line and the inquiry
    // data stay.
    block.replace(from, to - from, "Adapter 0: Failed to get FRU data of the Enclosure\n");
    // One failed command with that CDB opcode to the enclosure's device, which the command uses
    // for the FRU data.
    emuOk(h, {"fault", "scsi", "--device", std::to_string(e.deviceId), "--cdb-opcode", "0x12", "--count", "1"});
    Result r = h.cli(words("-EncInfo -a0"));
    // The enclosure's extended status still follows its block; only the run's end reports the
    // failure.
    EXPECT_EQ(kBlankedLine + "    Number of enclosures on adapter 0 -- 1\n\n" + block + extendedStatus(e) +
                  "\nFW error description: "
                  "\n The requested operation could not be completed as device is busy or unexpected error "
                  "occurred.  \n" +
                  exitLine(0x2D),
              r.out);
    // The exit code is the pass-through's status rather than 1.
    EXPECT_EQ(0x2D, r.exitCode);
}

} // namespace
