// The emulated firmware logs what each command changed: the newest sequence number grows by the
// events a command brought, -AdpEventLog -GetEvents writes their records, decoded here from the
// record's own offsets, and the terminal log carries a line per event. Also the security and
// foreign state that follows the commands: make-secure's encryption type, a foreign set made with
// a key, a foreign configuration made with create, and the refused import of a locked set.
#include "support/CliRun.h"
#include "support/EmuState.h"
#include "support/ZoneScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::loadState;
using clitest::words;

// Seconds from 1970-01-01 to 2000-01-01: the firmware's time stamps count from the latter.
const time_t kFirmwareEpoch = 946684800;

// Argument types, locales and classes as the event record defines them.
enum : uint32_t {
    ArgNone = 0,
    ArgLd = 2,
    ArgLdCount = 3,
    ArgLdState = 8,
    ArgPd = 10,
    ArgPdState = 15,
    ArgRate = 17,
    ArgText = 18,
    ArgTime = 19,
    ArgLdProperties = 21,
    ArgSpare = 22
};
enum : uint32_t {
    LocLd = 0x01,
    LocPd = 0x02,
    LocBattery = 0x08,
    LocController = 0x20,
    LocConfig = 0x40,
    LocSecurity = 0x100
};

// Assembles WIDTH argument bytes starting at offset AT, lowest byte first, masking each to eight
// bits. A byte past the end of args reads as zero, so a short record yields zeros rather than
// failing. Example: args 0x34, 0x12 at offset 0 with width 2 give 0x1234; the same call at offset
// 1 gives 0x12.
uint32_t argAt(const emu::Event& e, size_t at, size_t width) {
    uint32_t v = 0;
    for (size_t i = 0; i < width; ++i)
        v |= (at + i < e.args.size() ? e.args[at + i] & 0xFF : 0) << (8 * i);
    return v;
}

// A drive address takes four bytes from AT: a two-byte device id, then one byte of enclosure index
// and one of slot. With bytes 7, 0, 1, 4 it gives device 7, enclosure index 1, slot 4.
std::string driveAddress(const emu::Event& e, size_t at) {
    return "Device ID: " + std::to_string(argAt(e, at, 2)) +
           "\nEnclosure Index: " + std::to_string(argAt(e, at + 2, 1)) +
           "\nSlot Number: " + std::to_string(argAt(e, at + 3, 1)) + "\n";
}

// A logical drive's target is the two bytes at AT, lowest first.
std::string ldTarget(const emu::Event& e, size_t at) { return "Target Id: " + std::to_string(argAt(e, at, 2)) + "\n"; }

// The previous state is the four bytes at offset 4 and the new state the four at offset 8, after
// the target or drive address that fills bytes 0 to 3.
std::string stateChange(const emu::Event& e) {
    return "Previous state: " + std::to_string(argAt(e, 4, 4)) + "\nNew state: " + std::to_string(argAt(e, 8, 4)) +
           "\n";
}

// Adds the 2000 epoch and breaks the sum down with gmtime_r, so the result does not follow the
// process's time zone. asctime_r writes a fixed-form text that already ends in a line end, which
// the callers follow with another. Example: 0 gives "Sat Jan  1 00:00:00 2000" and a line end.
std::string asctimeOf(uint32_t firmwareSeconds) {
    const time_t t = kFirmwareEpoch + firmwareSeconds;
    struct tm parts;
    gmtime_r(&t, &parts);
    char text[64];
    // The 64-byte buffer is larger than the 26 bytes asctime_r needs.
    asctime_r(&parts, text);
    return text;
}

// A logical drive's properties block of a property-change event at argument offset AT.
struct LdPropertiesBlock {
    // Up to 16 name bytes, cut at the first zero byte.
    std::string name;
    // Each policy is one byte, at offsets 16 to 20 past the block's start, in the order these
    // fields are declared.
    uint32_t defaultCache, access, diskCache, currentCache, noBgi;
};
// A block spans 21 bytes from AT. The name stops at a zero byte or after 16 bytes, and the five
// policy bytes sit at fixed offsets whatever the name's length. Callers read the previous block at
// 8 and the new one at 40.
LdPropertiesBlock propertiesAt(const emu::Event& e, size_t at) {
    LdPropertiesBlock b;
    for (size_t i = 0; i < 16 && argAt(e, at + i, 1) != 0; ++i)
        b.name += static_cast<char>(argAt(e, at + i, 1));
    b.defaultCache = argAt(e, at + 16, 1);
    b.access = argAt(e, at + 17, 1);
    b.diskCache = argAt(e, at + 18, 1);
    b.currentCache = argAt(e, at + 19, 1);
    b.noBgi = argAt(e, at + 20, 1);
    return b;
}

// Prints the fields in the alphabetical order of their labels, not the order they sit in the
// block, each policy as a plain number.
std::string propertiesLines(const emu::Event& e, size_t at) {
    const LdPropertiesBlock b = propertiesAt(e, at);
    return "Access Policy: " + std::to_string(b.access) + "\nCurrent Cache Policy: " + std::to_string(b.currentCache) +
           "\nDefault Cache Policy: " + std::to_string(b.defaultCache) +
           "\nDisk Cache Policy: " + std::to_string(b.diskCache) + "\nName: " + b.name +
           "\nNoBgi: " + std::to_string(b.noBgi) + "\n";
}

// The argument lines of the types the emulated firmware logs, from the argument area's offsets.
std::string argumentLines(const emu::Event& e) {
    // Each case rebuilds the text the event-log command is expected to print for that argument
    // type. All eleven listed types are handled. Any other type yields an empty string, so blockOf
    // then ends at the Event Data rule.
    switch (e.argType) {
        case ArgNone: return "None\n";
        case ArgLd: return ldTarget(e, 0);
        // The count is the four bytes at offset 4, printed before the target held in bytes 0 and
        // 1.
        case ArgLdCount: return "LD Count: " + std::to_string(argAt(e, 4, 4)) + "\n" + ldTarget(e, 0);
        case ArgLdState: return ldTarget(e, 0) + stateChange(e);
        case ArgPd: return driveAddress(e, 0);
        case ArgPdState: return driveAddress(e, 0) + stateChange(e);
        case ArgRate: return "Rate: " + std::to_string(argAt(e, 0, 4)) + "\n";
        // The previous block starts at 8 and the new one at 40, both after the two-byte target.
        case ArgLdProperties:
            return ldTarget(e, 0) + "Previous LD Properties\n" + propertiesLines(e, 8) + "New LD Properties\n" +
                   propertiesLines(e, 40);
        // Text is read from offset 0 and is at most 96 bytes, ending at the first zero byte.
        case ArgText: {
            std::string text;
            for (size_t i = 0; i < 96 && argAt(e, i, 1) != 0; ++i)
                text += static_cast<char>(argAt(e, i, 1));
            return "String: " + text + "\n";
        }
        // Bytes 0 to 3 hold the firmware time and bytes 4 to 7 the seconds since power-on, which
        // are printed first.
        case ArgTime:
            return "Elapsed Time since power-on: " + std::to_string(argAt(e, 4, 4)) +
                   "\nTime: " + asctimeOf(argAt(e, 0, 4)) + "\n";
        // Byte 8 holds flags: bit 0 dedicated, bit 1 revertible, bit 2 enclosure affinity. An
        // unset flag leaves an empty word but keeps its separating space, so flags 1 give
        // "Dedicated  " with two trailing spaces. Byte 11 counts the arrays. Their two-byte ids
        // follow from offset 12, each printed with a trailing space; a count of 2 reads bytes
        // 12-13 and 14-15.
        case ArgSpare: {
            const uint32_t flags = argAt(e, 8, 1);
            std::string out = driveAddress(e, 0) + "Spare Type: " + (flags & 1 ? "Dedicated" : "") + " " +
                              (flags & 2 ? "Revertible" : "") + " " + (flags & 4 ? "Enclosure Affinity" : "") +
                              "\nArrays Dedicated to:";
            for (uint32_t i = 0; i < argAt(e, 11, 1); ++i)
                out += std::to_string(argAt(e, 12 + 2 * i, 2)) + " ";
            return out + "\n";
        }
        default: return "";
    }
}

// The text block of one event record, as the event-log command writes it.
std::string blockOf(const emu::Event& e) {
    // The buffer is reused for the second formatted part; 160 bytes hold either.
    char head[160];
    // Sequence 42 prints as "seqNum: 0x0000002a", after two line ends.
    snprintf(head, sizeof head, "\n\nseqNum: 0x%.8x\n", e.sequence);
    std::string out = head;
    // A time at or above 0xFF000000 is printed as seconds since reboot, taken from its low 24
    // bits, so 0xFF000064 gives 100. Any smaller time is printed as a firmware date.
    if (e.time >= 0xFF000000u)
        out += "Seconds since last reboot: " + std::to_string(e.time & 0xFFFFFF) + "\n";
    else
        out += "Time: " + asctimeOf(e.time) + "\n";
    // The class byte is printed as a signed value, so 0xFF shows as -1. The locale is printed with
    // at least two hex digits.
    snprintf(head, sizeof head, "Code: 0x%.8x\nClass: %d\nLocale: 0x%.2x\n", e.code,
             static_cast<int>(static_cast<int8_t>(e.eventClass)), e.locale);
    // The description is cut to its first 127 characters. Callers look for this whole block inside
    // the written file, so every character, line ends included, must match.
    return out + head + "Event Description: " + e.description.substr(0, 127) + "\nEvent Data:\n===========\n" +
           argumentLines(e);
}

// Reads controller 0's newest sequence number as the CLI prints it, taking the eight hex digits
// after the mark. A missing mark is recorded as a test failure and yields 0, so the caller's
// comparisons still run.
uint32_t newestShown(const EmuHost& h) {
    const clitest::Result r = h.cli(words("-AdpEventLog -GetEventLogInfo -a0"));
    const std::string mark = "Newest Seqnum: 0x";
    const size_t at = r.out.find(mark);
    EXPECT_NE(std::string::npos, at) << r.out;
    return at == std::string::npos ? 0
                                   : static_cast<uint32_t>(std::stoul(r.out.substr(at + mark.size(), 8), nullptr, 16));
}

// One expected event. Its argument type and locale must match exactly, but its description only
// has to start with the given text.
struct Expected {
    uint32_t argType;
    uint32_t locale;
    const char* description; // its start
};

// One command under test and the host it is created on. events lists what the command must log, in
// sequence order; an empty list means it must log nothing.
struct CommandRow {
    const char* name;
    const char* create;
    std::vector<const char*> setup; // NorvCli commands run before the one under test
    const char* command;
    std::vector<Expected> events;
};

void PrintTo(const CommandRow& r, std::ostream* os) { *os << r.name; }

// A drive state change is logged once for each drive a command moves, so rows repeat this entry.
const Expected kPdState = {ArgPdState, LocPd, "State change on PD "};

// Every row is checked on controller 0. The property rows all act on logical drive 0, which the
// test reads back.
const CommandRow kCommands[] = {
    {"ld_created",
     "--drives 8",
     {},
     "-CfgLdAdd -r5[32:0,32:1,32:2] -a0",
     {kPdState, kPdState, kPdState, {ArgLd, LocLd, "Created VD "}}},
    {"ld_deleted",
     "--drives 8 --lds 5:3",
     {},
     "-CfgLdDel -L0 -a0",
     {{ArgLd, LocLd, "Deleted VD "}, kPdState, kPdState, kPdState}},
    {"config_cleared",
     "--drives 8 --lds 1:2",
     {},
     "-CfgClr -a0",
     {{ArgNone, LocConfig, "Configuration cleared"}, {ArgLd, LocLd, "Deleted VD "}, kPdState, kPdState}},
    {"spare_made",
     "--drives 8",
     {},
     "-PDHSP -Set -PhysDrv [32:4] -a0",
     {kPdState, {ArgSpare, LocPd, "Global Hot Spare created: PD "}}},
    {"spare_removed",
     "--drives 8 --lds 5:3 --spares global",
     {},
     "-PDHSP -Rmv -PhysDrv [32:5] -a0",
     {{ArgSpare, LocPd, "Global Hot Spare removed: PD "}, kPdState}},
    {"member_offline",
     "--drives 8 --lds 5:3",
     {},
     "-PDOffline -PhysDrv [32:0] -a0",
     {kPdState, {ArgLdState, LocLd, "State change on VD "}}},
    {"init_started",
     "--drives 8 --lds 5:3",
     {},
     "-LDInit -Start -L0 -a0",
     {{ArgLd, LocLd, "Initialization started on VD "}, {ArgLd, LocLd, "Initialization complete on VD "}}},
    {"check_started",
     "--drives 8 --lds 5:3",
     {},
     "-LDCC -Start -force -L0 -a0",
     {{ArgLd, LocLd, "Consistency Check started on VD "}}},
    {"check_suspended",
     "--drives 8 --lds 5:3",
     {"-LDCC -Start -force -L0 -a0"},
     "-LDCC -Suspend -L0 -a0",
     {{ArgLd, LocLd, "Consistency Check suspended on VD "}}},
    {"check_aborted",
     "--drives 8 --lds 5:3",
     {"-LDCC -Start -force -L0 -a0"},
     "-LDCC -Abort -L0 -a0",
     {{ArgLd, LocLd, "Consistency Check aborted on VD "}}},
    {"clear_started",
     "--drives 8",
     {},
     "-PDClear -Start -PhysDrv [32:5] -a0",
     {{ArgPd, LocPd, "Clear started on: PD "}}},
    {"patrol_read_started", "--drives 8 --lds 5:3", {}, "-AdpPR -Start -a0", {{ArgNone, LocPd, "Patrol Read started"}}},
    {"battery_learn", "--drives 8", {}, "-AdpBbuCmd -BbuLearn -a0", {{ArgNone, LocBattery, "Battery relearn started"}}},
    {"clock_set", "--drives 8", {}, "-AdpSetTime 20240101 1 2 3 -a0", {{ArgTime, LocController, "Time set"}}},
    {"ld_name_changed",
     "--drives 8 --lds 5:3",
     {},
     "-LDSetProp -Name Alpha7 -L0 -a0",
     {{ArgLdProperties, LocLd, "Properties changed on VD "}}},
    {"ld_cache_changed",
     "--drives 8 --lds 5:3",
     {},
     "-LDSetProp WT -L0 -a0",
     {{ArgLdProperties, LocLd, "Properties changed on VD "}}},
    {"ld_disk_cache_changed",
     "--drives 8 --lds 5:3",
     {},
     "-LDSetProp EnDskCache -L0 -a0",
     {{ArgLdProperties, LocLd, "Properties changed on VD "}}},
    {"ld_access_changed",
     "--drives 8 --lds 5:3",
     {},
     "-LDSetProp -RO -L0 -a0",
     {{ArgLdProperties, LocLd, "Properties changed on VD "}}},
    {"ld_made_inconsistent",
     "--drives 8 --lds 5:3",
     {},
     "-LDSetProp -Inconsistent -L0 -a0",
     {{ArgLdProperties, LocLd, "Properties changed on VD "}}},
    {"ld_property_unchanged", "--drives 8 --lds 5:3", {"-LDSetProp WT -L0 -a0"}, "-LDSetProp WT -L0 -a0", {}},
    {"rebuild_rate_changed",
     "--drives 8",
     {},
     "-AdpSetProp RebuildRate 44 -a0",
     {{ArgRate, LocController, "Rebuild rate changed to 44%"}}},
    {"cc_rate_changed",
     "--drives 8",
     {},
     "-AdpSetProp CCRate 45 -a0",
     {{ArgRate, LocController, "CC rate changed to 45%"}}},
    {"key_created",
     "--drives 8",
     {},
     "-CreateSecurityKey -SecurityKey Ab1!cdef -a0",
     {{ArgNone, LocSecurity, "Controller security key created"}}},
    {"key_destroyed",
     "--drives 8",
     {"-CreateSecurityKey -SecurityKey Ab1!cdef -a0"},
     "-DestroySecurityKey -Force -a0",
     {{ArgNone, LocSecurity, "Controller security key destroyed"}}},
};

class FirmwareEvents : public ::testing::TestWithParam<CommandRow> {};

// Each row runs on a fresh host named after it. Every setup command must succeed before the newest
// sequence number is taken as the base.
TEST_P(FirmwareEvents, CommandLogsItsEventsWrittenFieldByField) {
    const CommandRow& row = GetParam();
    clitest::ZoneScope utc("UTC");
    EmuHost h(std::string("fw-events-") + row.name);
    h.emu(words(std::string("create ") + row.create));
    for (const char* setup : row.setup)
        ASSERT_EQ(0, h.cli(words(setup)).exitCode) << setup;
    // Taken after setup, so events logged during setup are not counted.
    const uint32_t before = newestShown(h);

    const clitest::Result r = h.cli(words(row.command));
    ASSERT_EQ(0, r.exitCode) << r.out;
    const uint32_t after = newestShown(h);
    // The command must move the newest number by exactly the number of expected events.
    EXPECT_EQ(before + row.events.size(), after);

    const emu::Controller c = loadState(h).controllers[0];
    EXPECT_EQ(c.eventLog.newest, after);
    // Events newer than the base are the command's own. They are checked in stored order, against
    // the row's list in the same order.
    std::vector<emu::Event> fresh;
    for (const emu::Event& e : c.events)
        if (e.sequence > before)
            fresh.push_back(e);
    ASSERT_EQ(row.events.size(), fresh.size());

    // The event file and the terminal log are read once, after the command, and then searched for
    // each event.
    ASSERT_EQ(0, h.cli(words("-AdpEventLog -GetEvents -f ev.txt -a0")).exitCode);
    const std::string file = clitest::readFile(h.dir() + "/ev.txt");
    const std::string terminal = h.cli(words("-FwTermLog -Dsply -a0")).out;
    for (size_t i = 0; i < fresh.size(); ++i) {
        const emu::Event& e = fresh[i];
        SCOPED_TRACE(e.description);
        // Sequence numbers must run without gaps from one past the base.
        EXPECT_EQ(before + 1 + i, e.sequence);
        EXPECT_EQ(row.events[i].argType, e.argType);
        EXPECT_EQ(row.events[i].locale, e.locale);
        EXPECT_EQ(0u, e.description.find(row.events[i].description));
        EXPECT_NE(std::string::npos, file.find(blockOf(e))) << file;
        char line[32];
        // The terminal log names an event by its sequence in five zero-padded digits, so 42
        // becomes "EVT#00042-". Only the text from there to the next line end must hold the
        // description; with no line end after it, substr takes the rest.
        snprintf(line, sizeof line, "EVT#%05u-", e.sequence);
        const size_t at = terminal.find(line);
        ASSERT_NE(std::string::npos, at) << terminal;
        EXPECT_NE(std::string::npos, terminal.substr(at, terminal.find('\n', at) - at).find(e.description));
        // A drive the event names is the drive of the state at that enclosure index and slot.
        if (e.argType == ArgPd || e.argType == ArgPdState || e.argType == ArgSpare) {
            // A drive matches by device id and slot, and by the enclosure that the index picks.
            // at() throws on an index past the enclosure list, and the test then fails.
            bool found = false;
            for (const emu::Drive& d : c.drives)
                found = found || (d.deviceId == argAt(e, 0, 2) && d.slot == argAt(e, 3, 1) &&
                                  c.enclosures.at(argAt(e, 2, 1)).deviceId == d.enclosureId);
            EXPECT_TRUE(found);
        }
        // A property change carries the properties the logical drive has now.
        if (e.argType == ArgLdProperties) {
            // Every property row acts on logical drive 0, so the drive's present state must equal
            // the new block at offset 40.
            const emu::LogicalDrive& l = c.config.logicalDrives.at(0);
            const LdPropertiesBlock now = propertiesAt(e, 40);
            EXPECT_EQ(l.targetId, argAt(e, 0, 2));
            EXPECT_EQ(l.name, now.name);
            EXPECT_EQ(l.defaultCachePolicy, now.defaultCache);
            EXPECT_EQ(l.currentCachePolicy, now.currentCache);
            EXPECT_EQ(l.accessPolicy, now.access);
            EXPECT_EQ(l.diskCachePolicy, now.diskCache);
            EXPECT_EQ(l.bgiDisabled ? 1u : 0u, now.noBgi);
        }
        if (e.argType == ArgRate) {
            // The rate in bytes 0 to 3 must equal one of the two rates now set, since each rate
            // row changes only one of them.
            EXPECT_EQ(c.properties.rebuildRate == argAt(e, 0, 4) || c.properties.checkConsistencyRate == argAt(e, 0, 4),
                      true);
        }
        if (e.argType == ArgLdState) {
            // The new state in bytes 8 to 11 must be 2 when logical drive 0 is now degraded, and 3
            // otherwise.
            EXPECT_EQ(c.config.logicalDrives.at(0).state == "degraded" ? 2u : 3u, argAt(e, 8, 4));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, FirmwareEvents, ::testing::ValuesIn(kCommands),
                         [](const ::testing::TestParamInfo<CommandRow>& i) { return std::string(i.param.name); });

// What ends on the virtual clock is over, and logged, at the time it ended (its start and its
// duration), in the order things ended, however long after that the next command comes. Each
// thing that runs is given its own duration, later ones shorter, so that the order of the ends is
// not the order of the starts.
struct EndedEvent {
    const char* description; // its start
    size_t end;              // which end logged it: 0 the first to end
};

struct EndRow {
    const char* name;
    std::vector<const char*> host;   // norvemu commands that make the host
    std::vector<const char*> starts; // NorvCli commands that start what runs
    const char* injected;            // an operation of this kind on logical drive 0, or null
    std::vector<EndedEvent> events;
};

void PrintTo(const EndRow& r, std::ostream* os) { *os << r.name; }

// Each row lists its events in the order they are logged. end indexes the sorted end times. In the
// several row the battery learn gets the shortest duration, so its events come first at index 0.
const EndRow kEnds[] = {
    {"check",
     {"create --drives 8 --lds 5:3"},
     {"-LDCC -Start -force -L0 -a0"},
     nullptr,
     {{"Consistency Check complete on VD ", 0}}},
    {"full_init",
     {"create --drives 8 --lds 5:3"},
     {"-LDInit -Start -full -L0 -a0"},
     nullptr,
     {{"Initialization complete on VD ", 0}}},
    {"background_init",
     {"create --drives 8 --lds 5:3"},
     {},
     "ld-bgi",
     {{"Background Initialization complete on VD ", 0}}},
    {"rebuild",
     {"create --lds 1:2", "set controllers.0.drives.0.state offline"},
     {"-PDRbld -Start -PhysDrv[32:0] -a0"},
     nullptr,
     {{"Rebuild complete on: PD ", 0}, {"State change on PD ", 0}, {"State change on VD ", 0}}},
    {"copyback",
     {"create --lds 1:2"},
     {"-PDCpyBk -Start -PhysDrv[32:1,32:5] -a0"},
     nullptr,
     {{"Copyback complete on: PD ", 0}, {"State change on PD ", 0}, {"State change on PD ", 0}}},
    {"clear", {"create --drives 8"}, {"-PDClear -Start -PhysDrv [32:5] -a0"}, nullptr, {{"Clear complete on: PD ", 0}}},
    {"drive_erase",
     {"create --lds 1:2"},
     {"-SecureErase -Start -Simple -PhysDrv[32:5] -a0"},
     nullptr,
     {{"Secure Erase complete on: PD ", 0}}},
    {"ld_erase",
     {"create --lds 1:2"},
     {"-SecureErase -Start -Simple -L0 -a0"},
     nullptr,
     {{"Secure Erase complete on VD ", 0}}},
    {"reconstruction",
     {"create --drives 8 --lds 0:1"},
     {"-LDRecon -Start -r0 -Add -PhysDrv[32:1] -L0 -a0"},
     nullptr,
     {{"Reconstruction complete on VD ", 0}, {"State change on PD ", 0}}},
    {"patrol_read", {"create --drives 8 --lds 5:3"}, {"-AdpPR -Start -a0"}, nullptr, {{"Patrol Read complete", 0}}},
    {"battery_learn", {"create --drives 8"}, {"-AdpBbuCmd -BbuLearn -a0"}, nullptr, {{"Battery relearn completed", 0}}},
    {"several",
     {"create --drives 8 --lds 5:3"},
     {"-LDCC -Start -force -L0 -a0", "-PDClear -Start -PhysDrv [32:5] -a0", "-PDClear -Start -PhysDrv [32:6] -a0",
      "-AdpPR -Start -a0", "-AdpBbuCmd -BbuLearn -a0"},
     nullptr,
     {{"Battery relearn completed", 0},
      // The learn cycle took the logical drive's write cache; it comes back.
      {"Properties changed on VD ", 0},
      {"Patrol Read complete", 1},
      {"Clear complete on: PD ", 2},
      {"Clear complete on: PD ", 3},
      {"Consistency Check complete on VD ", 4}}},
};

class OperationEnds : public ::testing::TestWithParam<EndRow> {};

// The host is built from norvemu steps. Each start command must then succeed before the saved
// state is rewritten.
TEST_P(OperationEnds, EachEndIsLoggedAtTheTimeItEnded) {
    const EndRow& row = GetParam();
    clitest::ZoneScope utc("UTC");
    EmuHost h(std::string("fw-ends-") + row.name);
    for (const char* step : row.host)
        h.emu(words(step));
    for (const char* start : row.starts)
        ASSERT_EQ(0, h.cli(words(start)).exitCode) << start;
    // The expected end times, in virtual-clock seconds, one for each runner.
    std::vector<uint64_t> ends;
    uint32_t before = 0;
    int64_t firmwareBase = 0;
    {
        emu::Host host = loadState(h);
        emu::Controller& c = host.controllers[0];
        // An injected operation starts at the current virtual time, as if a command had just
        // started it.
        if (row.injected) {
            emu::Operation op;
            op.kind = row.injected;
            op.startedAt = host.clock.seconds;
            c.operations.push_back(op);
        }
        // Runners are the operations, a patrol read in state 2, and a battery learn with a set
        // end; each bool adds 1.
        const size_t runners = c.operations.size() + (c.patrolRead.state == 2) + (c.battery.learnEndsAt != 0);
        // Each runner in turn takes span minus 50, so durations fall from 50 times the runner
        // count down to 50. Example: the several row has three operations, a patrol read and a
        // learn, so span starts at 350 and the durations are 300, 250, 200, 150 and 100.
        uint64_t span = 100 + 50 * runners;
        for (emu::Operation& op : c.operations) {
            op.progress = 0;
            op.duration = span -= 50;
            // An operation ends its duration after it started, plus any seconds it spent
            // suspended.
            ends.push_back(op.startedAt + op.suspendedSeconds + op.duration);
        }
        if (c.patrolRead.state == 2) {
            c.patrolRead.maxConcurrent = 0; // one window reads every drive
            // The patrol read's single window lasts secondsPerDrive, counted from its last
            // progress update.
            c.patrolRead.secondsPerDrive = static_cast<uint32_t>(span -= 50);
            ends.push_back(c.patrolRead.progressUpdatedAt + c.patrolRead.secondsPerDrive);
        }
        if (c.battery.learnEndsAt != 0) {
            // A learn's end is set from the current time, not from when the learn started.
            c.battery.learnEndsAt = host.clock.seconds + (span -= 50);
            ends.push_back(c.battery.learnEndsAt);
        }
        // The base comes from the edited state, so only events logged once the clock moves are
        // counted.
        before = c.eventLog.newest;
        // Converts virtual-clock seconds into the firmware's count: add the boot epoch and the
        // controller's clock offset, then subtract the 2000 epoch. An end at virtual second s is
        // then expected to be logged at firmwareBase + s.
        firmwareBase = static_cast<int64_t>(host.clock.bootEpoch) + c.clockOffset - kFirmwareEpoch;
        clitest::saveState(h, host);
    }
    // Sorting puts the ends in the order they happen, which the rows' end indexes refer to.
    std::sort(ends.begin(), ends.end());
    // 1000 seconds is past the longest duration any row here gets, so every runner finishes within
    // this one advance.
    h.emu(words("clock advance 1000"));

    ASSERT_EQ(0, h.cli(words("-AdpEventLog -GetEvents -f ev.txt -a0")).exitCode);
    const std::string file = clitest::readFile(h.dir() + "/ev.txt");
    const emu::Controller c = loadState(h).controllers[0];
    // Every operation must be gone once its end has passed.
    EXPECT_TRUE(c.operations.empty());
    std::vector<emu::Event> fresh;
    for (const emu::Event& e : c.events)
        if (e.sequence > before)
            fresh.push_back(e);
    ASSERT_EQ(row.events.size(), fresh.size());
    for (size_t i = 0; i < fresh.size(); ++i) {
        const emu::Event& e = fresh[i];
        SCOPED_TRACE(e.description);
        EXPECT_EQ(0u, e.description.find(row.events[i].description));
        // The logged time must be the runner's own end, not the time the clock was advanced to.
        EXPECT_EQ(firmwareBase + static_cast<int64_t>(ends.at(row.events[i].end)), static_cast<int64_t>(e.time));
        EXPECT_NE(std::string::npos, file.find(blockOf(e))) << file;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, OperationEnds, ::testing::ValuesIn(kEnds),
                         [](const ::testing::TestParamInfo<EndRow>& i) { return std::string(i.param.name); });

// The log keeps its size: the oldest events go and the oldest sequence number follows.
TEST(FirmwareEventLog, WrapsAtItsSize) {
    EmuHost h("fw-events-wrap");
    // The log's capacity is cut to 4 in the saved state. The command then logs four events: three
    // drive state changes and the creation, as the ld_created row expects.
    clitest::makeHostState(h, "create --drives 8", [](emu::Host& host) { host.controllers[0].eventLog.size = 4; });
    ASSERT_EQ(0, h.cli(words("-CfgLdAdd -r5[32:0,32:1,32:2] -a0")).exitCode);
    const emu::Controller c = loadState(h).controllers[0];
    // A full log holds exactly as many events as its size.
    ASSERT_EQ(4u, c.events.size());
    EXPECT_EQ(c.eventLog.newest, c.events.back().sequence);
    // The kept events are consecutive, so the oldest is three below the newest.
    EXPECT_EQ(c.eventLog.newest - 3, c.eventLog.oldest);
    EXPECT_EQ(c.eventLog.oldest, c.events.front().sequence);
    const std::string info = h.cli(words("-AdpEventLog -GetEventLogInfo -a0")).out;
    char oldest[64];
    // The info text must show the state's oldest number as eight hex digits.
    snprintf(oldest, sizeof oldest, "Oldest Seqnum: 0x%.8x\n", c.eventLog.oldest);
    EXPECT_NE(std::string::npos, info.find(oldest)) << info;
}

// A refused command changes nothing, so it logs nothing either.
TEST(FirmwareEventLog, RefusedCommandLogsNothing) {
    EmuHost h("fw-events-refused");
    h.emu(words("create --drives 8 --lds 5:3"));
    // The newest number is read through the CLI both before and after. The refused command must
    // exit nonzero for the comparison to mean anything.
    const uint32_t before = newestShown(h);
    EXPECT_NE(0, h.cli(words("-CfgLdAdd -r5[32:0,32:1,32:2] -a0")).exitCode);
    EXPECT_EQ(before, newestShown(h));
}

// After make-secure the logical drive reports the drive-based encryption its members give it.
TEST(SecurityFollowsCommands, MakeSecureSetsTheEncryptionType) {
    EmuHost h("fw-make-secure");
    // Every drive is marked FDE-capable in the saved state. The flag is OR-ed in, so other
    // security bits are kept.
    clitest::makeHostState(h, "create --drives 8 --lds 1:2", [](emu::Host& host) {
        for (emu::Drive& d : host.controllers[0].drives)
            d.security |= emu::DriveFdeCapable;
    });
    // A security key has to exist before make-secure. The drive info taken before make-secure must
    // still show no encryption.
    ASSERT_EQ(0, h.cli(words("-CreateSecurityKey -SecurityKey Ab1!cdef -a0")).exitCode);
    EXPECT_NE(std::string::npos, h.cli(words("-LDInfo -L0 -a0")).out.find("Encryption Type     : None\n"));
    ASSERT_EQ(0, h.cli(words("-LDMakeSecure -L0 -a0")).exitCode);
    const emu::Controller c = loadState(h).controllers[0];
    // The state's encryption value 1 is what the CLI prints as FDE.
    EXPECT_EQ(1u, c.config.logicalDrives.at(0).encryption);
    const std::string info = h.cli(words("-LDInfo -L0 -a0")).out;
    EXPECT_NE(std::string::npos, info.find("Encryption Type     : FDE\n")) << info;
}

// A foreign set added with a key arrives locked: secured, foreign-keyed, locked and foreign; its
// import without the key is refused with the status that names the drives' security, and changes
// nothing.
TEST(ForeignFollowsCommands, KeyedSetArrivesLockedAndItsImportNeedsTheKey) {
    // The source host exists only to supply a state file to foreign add.
    EmuHost source("fw-foreign-source");
    // Its mirror sits in slots 4-5, which the target host of four drives leaves free.
    source.emu(words("create --drives 6 --mixed-drives --drive-states 0=jbod,1=jbod,2=jbod,3=jbod --lds 1:2"));
    EmuHost h("fw-foreign-keyed");
    h.emu(words("create --drives 4"));
    h.emu({"foreign", "add", "--from", source.stateFile(), "--key", "Right-Key-1"});
    const emu::Controller c = loadState(h).controllers[0];
    ASSERT_EQ(1u, c.foreignConfigs.size());
    // Each member id of the foreign set's first array is looked up among the controller's drives.
    // The loop keeps the last drive with that id, and finding none fails the test.
    for (uint32_t id : c.foreignConfigs[0].config.arrays.at(0).drives) {
        const emu::Drive* d = nullptr;
        for (const emu::Drive& candidate : c.drives)
            d = candidate.deviceId == id ? &candidate : d;
        ASSERT_NE(nullptr, d);
        EXPECT_TRUE(d->foreign);
        // All three bits must be set; the mask ignores any other security bits.
        const uint32_t locked = emu::DriveSecured | emu::DriveLocked | emu::DriveForeignKey;
        EXPECT_EQ(locked, d->security & locked);
    }
    // The controllers' state is captured before the import so the check after it can show the
    // refusal changed nothing.
    const std::string before = clitest::controllersState(h);
    const clitest::Result r = h.cli(words("-CfgForeign -Import 0 -a0"));
    EXPECT_NE(0, r.exitCode);
    EXPECT_NE(std::string::npos, r.out.find("security properties are not valid for the requested operation.")) << r.out;
    EXPECT_EQ(std::string::npos, r.out.find("Consistency check is disabled.")) << r.out;
    EXPECT_EQ(before, clitest::controllersState(h));
}

// create --foreign N leaves a foreign configuration on the N drives that the scan finds.
TEST(ForeignFollowsCommands, CreatedForeignDrivesCarryAConfigurationTheScanFinds) {
    EmuHost h("fw-foreign-created");
    // Eight drives, three of them given a foreign configuration of one array and one logical
    // drive.
    h.emu(words("create --drives 8 --foreign 3"));
    const emu::Controller c = loadState(h).controllers[0];
    ASSERT_EQ(1u, c.foreignConfigs.size());
    ASSERT_EQ(3u, c.foreignConfigs[0].config.arrays.at(0).drives.size());
    ASSERT_EQ(1u, c.foreignConfigs[0].config.logicalDrives.size());
    const clitest::Result r = h.cli(words("-CfgForeign -Scan -a0"));
    EXPECT_EQ(0, r.exitCode) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("There are 1 foreign configuration(s) on controller 0.\n")) << r.out;
    // Importing the configuration makes it the controller's only logical drive.
    const clitest::Result imported = h.cli(words("-CfgForeign -Import 0 -a0"));
    EXPECT_EQ(0, imported.exitCode) << imported.out;
    EXPECT_EQ(1u, loadState(h).controllers[0].config.logicalDrives.size());
}

} // namespace
