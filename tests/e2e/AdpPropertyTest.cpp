// -AdpSetProp and -AdpGetProp end to end: each set row changes one property kind on a fresh
// emulated host and checks the success line, the emulated state, the get line made from that
// state, the adapter report's line and the one read / at most one write of the properties record.
// Refusal rows check their lines, the exit code, an unchanged state file and no properties write;
// the write-back rows run the battery and reconstruction checks.
#include "support/CliRun.h"
#include "support/FaultedRun.h"
#include "support/EmuState.h"
#include "support/HostTemplate.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::exitLine;
using clitest::kBlankedLine;
using clitest::Result;
using clitest::words;

using clitest::controllersState;
using clitest::controllerState;
using clitest::journalCount;

// Each Knob is one norvemu command split into words. The host runs it through h.emu before the CLI
// under test starts. set() and the fault rows below build them.
typedef std::vector<std::string> Knob; // norvemu arguments

// Capability values of the emulated controller, each the default with one bit changed.
const char* const kNoMaxWithoutCaching = "24383"; // ldOps without bit 13 (CI byte 1509 bit 5)
// The two ldOps values clear different bits of one shared default: 24383 + 8192 (bit 13) and 28479
// + 4096 (bit 12) both give 32575.
const char* const kNoLdPowerSaving = "28479";     // ldOps without bit 12 (CI byte 1509 bit 4)
// kPerfTuning and kNoPi agree on the extendedCaps default: 8396929 - 8192 (bit 13) = 8388737 =
// 8388736 + 1 (bit 0). The OEM-id test below sets the same bit 13 with caps | 0x2000 instead of a
// fixed value.
const char* const kPerfTuning = "8396929";        // extendedCaps with bit 13 (CI byte 1957 bit 5)
const char* const kEmergencySpares = "8389005";   // extendedCaps with bit 8 (CI byte 1957 bit 0)
const char* const kNoPi = "8388736";              // extendedCaps without bit 0 (CI byte 1956 bit 0)
// Putting bit 8 back gives 18951 + 256 = 19207 for the pdOps default.
const char* const kNoSpinDown = "18951";          // pdOps without bit 8 (CI byte 1517 bit 0)

// Builds a norvemu knob that writes one emulated-state value below controllers.0. For example,
// set("battery.present", "false") becomes the words set, controllers.0.battery.present and false.
Knob set(const std::string& path, const std::string& value) { return {"set", "controllers.0." + path, value}; }

// TEXT with every "{}" replaced by VALUE.
std::string fill(std::string text, const std::string& value) {
    // The search resumes after the inserted value, so a value that itself contains "{}" is never
    // expanded again. For text "a{}b{}" and value "44", the loop yields "a44b44". Text without
    // "{}" comes back unchanged, which the fixed get lines rely on.
    for (size_t at = text.find("{}"); at != std::string::npos; at = text.find("{}", at + value.size()))
        text.replace(at, 2, value);
    return text;
}

// Knobs run one at a time in the row's order, all before any CLI command. Every later check
// therefore sees the host already shaped by them.
void prepare(const EmuHost& h, const std::vector<Knob>& knobs) {
    for (const Knob& k : knobs)
        h.emu(k);
}

// ---- Setting a property, then reading it back ------------------------------------------------

struct SetRow {
    // Also the gtest parameter name and part of the host name, so it must be unique and use only
    // letters, digits and underscores.
    const char* name;
    // Applied by prepare before the set command; empty for rows that use the fresh host's
    // defaults.
    std::vector<Knob> knobs;
    const char* setLine;
    const char* setOut;    // the line(s) between the blanked command line and the exit line
    const char* statePath; // below controllers.0
    // Compared as text with what controllerState returns, so flag words are compared whole. For
    // example, "4" in flags1 also asserts that no other flags1 bit is set after the set.
    const char* stateValue;
    const char* getLine;
    const char* getOut;     // "{}" stands for the value the state holds
    const char* allInfoOut; // a line of -AdpAllInfo, "{}" as above; empty: none
};

// Each row exercises one property kind; several share a statePath (flags1, flags2, spinDownTime,
// perfTuning) and differ in the bit or value used. SpinDownTimeLowest and SpinDownTimeHighest hit
// the ends 30 and 1440, which the refusal rows step just past with 29 and 1441. The two perf rows
// show the OEM id choosing the third tuning option: latency with OEM id 2, ordered IOs without it.
const SetRow kSetRows[] = {
    {"Rate",
     {},
     "-AdpSetProp RebuildRate 44 -a0",
     "Adapter 0: Set rebuild rate to 44% success.\n",
     "properties.rebuildRate",
     "44",
     "-AdpGetProp RebuildRate -a0",
     "Adapter 0: Rebuild Rate = {}%\n",
     "Rebuild Rate                     : {}%\n"},
    {"SixteenBitField",
     {},
     "-AdpSetProp PredFailPollInterval 65535 -a0",
     "Adapter 0: Set Predictive Fail Poll Interval to 65535 Seconds success.\n",
     "properties.predictiveFailPollInterval",
     "65535",
     "-AdpGetProp PredFailPollInterval -a0",
     "Adapter 0: Predictive Fail Poll Interval = {}s\n",
     "Predictive Fail Poll Interval    : {}sec\n"},
    {"FlagBit",
     {},
     "-AdpSetProp DisableOCR 1 -a0",
     "Adapter 0: Set Online Controller Reset Disabled success.\n",
     "properties.flags1",
     "4",
     "-AdpGetProp DisableOCR -a0",
     "Adapter 0: Online Controller Reset : Disabled.\n",
     "Disable Online Controller Reset  : Yes\n"},
    {"FlagBitJbod",
     {},
     "-AdpSetProp EnableJBOD 1 -a0",
     "Adapter 0: Set JBOD to Enable success.\n",
     "properties.flags1",
     "32",
     "-AdpGetProp EnableJBOD -a0",
     "Adapter 0: JBOD: Enabled\n",
     ""},
    {"EnumeratedText",
     {},
     "-AdpSetProp CoercionMode 2 -a0",
     "Adapter 0: Set Coercion Mode to 2 success.\n",
     "properties.coercionMode",
     "2",
     "-AdpGetProp CoercionMode -a0",
     "Adapter 0: Coercion Mode : 1GB\n",
     "Physical Drive Coercion Mode     : 1GB\n"},
    {"Percentage",
     {},
     "-AdpSetProp DefaultSnapshotSpace 20% -a0",
     "Adapter 0: Set Default Snapshot Space to 20 Percent success.\n",
     "properties.snapshotSpace",
     "20",
     "-AdpGetProp DefaultSnapshotSpace -a0",
     "Adapter 0: Default Snapshot space is {} percent\n",
     ""},
    {"AlarmDisable",
     {},
     "-AdpSetProp AlarmDsbl -a0",
     "Adapter 0: Set alarm to Disabled success.\n",
     "properties.alarmEnabled",
     "0",
     "-AdpGetProp AlarmDsply -a0",
     "Adapter 0: Alarm Status is Disabled\n",
     "Alarm                            : Disabled\n"},
    {"AlarmSilence",
     {},
     "-AdpSetProp AlarmSilence -a0",
     "Adapter 0: Set alarm to Silenced success.\n",
     "properties.alarmEnabled",
     "1",
     "-AdpGetProp AlarmDsply -a0",
     "Adapter 0: Alarm Status is Enabled\n",
     "Alarm                            : Enabled\n"},
    {"NcqDisable",
     {},
     "-AdpSetProp NCQDsbl -a0",
     "Adapter 0: Set NCQ to Disabled success.\n",
     "properties.flags0",
     "16",
     "-AdpGetProp NCQDsply -a0",
     "Adapter 0: NCQ Status is Disabled\n",
     ""},
    {"AutoEnhancedImport",
     {},
     "-AdpSetProp AutoEnhancedImportEnbl -a0",
     "Adapter 0: Set Auto Enhanced Import to Enable success.\n",
     "properties.flags1",
     "1",
     "-AdpGetProp AutoEnhancedImportDsply -a0",
     "Adapter 0:Auto Enhanced Import is Enabled\n",
     "Auto Enhanced Import             : Yes\n"},
    {"PiEnable",
     {},
     "-AdpSetProp EnblPI 1 -a0",
     "Adapter 0: Set PI to Enable success.\n",
     "properties.flags2",
     "1",
     "-AdpGetProp EnblPI -a0",
     "Adapter 0: PI : Enabled\n",
     ""},
    {"SpinDownTime",
     {},
     "-AdpSetProp SpinDownTime 45 -a0",
     "Adapter 0: Set SpinDown time: 45 minutes success.\n",
     "properties.spinDownTime",
     "45",
     "-AdpGetProp SpinDownTime -a0",
     "Adapter 0: Spin Down time is: {} Minutes\n",
     ""},
    {"SpinDownTimeLowest",
     {},
     "-AdpSetProp SpinDownTime 30 -a0",
     "Adapter 0: Set SpinDown time: 30 minutes success.\n",
     "properties.spinDownTime",
     "30",
     "-AdpGetProp SpinDownTime -a0",
     "Adapter 0: Spin Down time is: {} Minutes\n",
     ""},
    {"SpinDownTimeHighest",
     {},
     "-AdpSetProp SpinDownTime 1440 -a0",
     "Adapter 0: Set SpinDown time: 1440 minutes success.\n",
     "properties.spinDownTime",
     "1440",
     "-AdpGetProp SpinDownTime -a0",
     "Adapter 0: Spin Down time is: {} Minutes\n",
     ""},
    {"DefaultPowerSavingPolicy",
     {},
     "-AdpSetProp -DefaultLdPSPolicy -Automatic -a0",
     "Adapter 0: Set Default LD power savings policy to Automatic success.\n",
     "properties.defaultPowerSavingPolicy",
     "1",
     "-AdpGetProp DefaultLdPSPolicy -a0",
     "\n Adapter 0: Default power savings policy : Automatic \n",
     "Default LD PowerSave Policy      : Automatic\n"},
    // Without the cached variant the maximum written is the one without caching.
    {"MaximumPolicyWithoutCachedVariant",
     {set("capabilities.ldOps", kNoMaxWithoutCaching)},
     "-AdpSetProp -DefaultLdPSPolicy -Maximum -a0",
     "Adapter 0: Set Default LD power savings policy to Maximum success.\n",
     "properties.defaultPowerSavingPolicy",
     "6",
     "-AdpGetProp DefaultLdPSPolicy -a0",
     "\n Adapter 0: Default power savings policy : Maximum \n",
     "Default LD PowerSave Policy      : Maximum\n"},
    {"MaximumWithoutCaching",
     {},
     "-AdpSetProp -DefaultLdPSPolicy -MaximumWithoutCaching -a0",
     "Adapter 0: Set Default LD power savings policy to Maximum without caching success.\n",
     "properties.defaultPowerSavingPolicy",
     "6",
     "-AdpGetProp DefaultLdPSPolicy -a0",
     "\n Adapter 0: Default power savings policy : Maximum without caching \n",
     ""},
    {"DisableScheduleHours",
     {set("defaults.powerSavingOptions", "64")},
     "-AdpSetProp -DisableLdPS -interval 4 -time 125 -a0",
     "Adapter 0: Set Disable LD power saving schedule  success.\n",
     "properties.powerSavingDisableHours",
     "4",
     "-AdpGetProp DisableLdPsInterval -a0",
     "\n Adapter 0: Power savings disabled interval : {} hour(s) \n",
     ""},
    {"DisableScheduleStart",
     {set("defaults.powerSavingOptions", "64")},
     "-AdpSetProp -DisableLdPS -interval 4 -time 125 -a0",
     "Adapter 0: Set Disable LD power saving schedule  success.\n",
     "properties.powerSavingDisableFrom",
     "125",
     "-AdpGetProp DisableLdPsTime -a0",
     "\n Adapter 0: Power savings disabled time : 2:5 \n",
     ""},
    {"EmergencyGlobalSpare",
     {set("capabilities.extendedCaps", kEmergencySpares)},
     "-AdpSetProp ENABLEEGHSP 1 -a0",
     "Adapter 0: Set Emergency GHSP : Enabled success.\n",
     "properties.flags2",
     "4",
     "-AdpGetProp ENABLEEUG -a0",
     "Emergency Spare : Global HotSpare",
     ""},
    {"PerfModeLatencyOem",
     {set("identity.oemId", "2"), set("capabilities.extendedCaps", kPerfTuning)},
     "-AdpSetProp -PerfMode 1 -MaxFlushLines 8 -MaxPDLatencyMS 100 -a0",
     "Adapter 0: Set Perf Mode :  1 Max Flush Lines :  8 , Max PD I/O Latency(ms) : 100 \n success.\n",
     "properties.perfTuning",
     "[0,0,8,4]",
     "-AdpGetProp PerfModeValues -a0",
     "Perf Tuned Mode : 0,  Max Flush lines = 0,  Max PD I/O Latency(ms) = 0\n"
     "Perf Tuned Mode : 1,  Max Flush lines = 8,  Max PD I/O Latency(ms) = 100\n",
     ""},
    {"PerfModeCurrent",
     {set("identity.oemId", "2"), set("capabilities.extendedCaps", kPerfTuning)},
     "-AdpSetProp -PerfMode 1 -a0",
     "Adapter 0: Set Perf Mode :  1 success.\n",
     "properties.perfMode",
     "1",
     "-AdpGetProp PerfMode -a0",
     "Perf Tuned Mode : Least Latency\n",
     ""},
    {"PerfModeOrderedIos",
     {set("capabilities.extendedCaps", kPerfTuning)},
     "-AdpSetProp -PerfMode 0 -MaxFlushLines 16 -NumIOsToOrder 50 -a0",
     "Adapter 0: Set Perf Mode :  0 Max Flush Lines :  16 , Number of Order IOs : 50 \n success.\n",
     "properties.perfTuning",
     "[16,5,0,0]",
     "-AdpGetProp PerfModeValues -a0",
     "Perf Tuned Mode : 0,  Max Flush lines = 16,  Number Order IOs  = 50\n"
     "Perf Tuned Mode : 1,  Max Flush lines = 0,  Number Order IOs  = 0\n",
     ""},
};

// gtest prints a parameter through PrintTo in failure messages and test listings. Printing only
// the name keeps those messages readable instead of dumping the struct's bytes.
void PrintTo(const SetRow& r, std::ostream* os) { *os << r.name; }

// Empty fixture: each test builds its own EmuHost, so nothing is shared between rows.
class AdpSetProp : public testing::TestWithParam<SetRow> {};

// The journal counts are taken right after the set command, before the get and -AdpAllInfo
// commands run. Only the set command's calls are counted, whatever the later commands do.
TEST_P(AdpSetProp, SetThenGetShowsTheStoredValue) {
    const SetRow& r = GetParam();
    // A host name per row keeps rows from sharing emulated state.
    EmuHost h(std::string("adpprop-") + r.name);
    prepare(h, r.knobs);

    // words splits the command text into arguments. The expected output is the blanked command
    // line, then the row's success line or lines, then the exit line for 0.
    Result set = h.cli(words(r.setLine));
    EXPECT_EQ(kBlankedLine + r.setOut + exitLine(0), set.out) << set.err;
    EXPECT_EQ(0, set.exitCode);
    // One call of this opcode exactly and at most one of the next, matching the one read and at
    // most one write the file's header requires. The second count may also be zero.
    EXPECT_EQ(1u, journalCount(h, 0x01020100));
    EXPECT_LE(journalCount(h, 0x01020200), 1u);

    // The get line is filled from the stored value, not the typed one. This shows the get reports
    // emulated state rather than echoing the set.
    const std::string stored = controllerState(h, r.statePath);
    EXPECT_EQ(r.stateValue, stored);
    Result get = h.cli(words(r.getLine));
    // For Rate, fill turns "Rebuild Rate = {}%" into "Rebuild Rate = 44%". Fixed lines such as
    // "Coercion Mode : 1GB" pass through unchanged.
    EXPECT_EQ(kBlankedLine + fill(r.getOut, stored) + exitLine(0), get.out) << get.err;
    EXPECT_EQ(0, get.exitCode);
    // An empty allInfoOut begins with its terminating NUL, so the report check is skipped.
    // Otherwise find lets the line sit anywhere in the -AdpAllInfo output.
    if (*r.allInfoOut) {
        Result all = h.cli(words("-AdpAllInfo -a0"));
        EXPECT_NE(std::string::npos, all.out.find(fill(r.allInfoOut, stored))) << all.out;
    }
}

// The generator returns each row's name. gtest rejects duplicate or invalid names, so a new row
// needs a fresh, plain name.
INSTANTIATE_TEST_SUITE_P(Kinds, AdpSetProp, testing::ValuesIn(kSetRows),
                         [](const testing::TestParamInfo<SetRow>& i) { return std::string(i.param.name); });

// ---- Refusals --------------------------------------------------------------------------------

const char* const kParseFailed = "Failed to parse command. Use -h option for usage.\n";
// Follows the reason line for refusals that get past parsing and fail later; kParseFailed follows
// the parser's own refusals.
const char* const kSetFailed = "Adapter 0: Failed to Set Adapter Properties.\n";

// A typed value beyond its property's range, named with the range (from 0) before the parse fails.
std::string beyondRange(int value, int max) {
    // For beyondRange(101, 100) the text is "Invalid value 101 provided! Valid values are 0 ~
    // 100.", a newline, then the parse-failure line. The lower bound is always printed as 0.
    return "Invalid value " + std::to_string(value) + " provided! Valid values are 0 ~ " + std::to_string(max) + ".\n" +
           kParseFailed;
}

// out is a std::string, unlike the other text fields, because many rows build it by concatenation
// or with beyondRange.
struct RefusalRow {
    const char* name;
    std::vector<Knob> knobs;
    const char* line;
    std::string out;
    // Every row in kRefusals uses 1; the test picks the closing text from this value.
    int exitCode;
};

// Rows step just past the set rows' bounds, for example RebuildRate 101, PredFailPollInterval
// 65536 and SpinDownTime 29 and 1441; the -time bound of 1439 allows minutes 0 to 1439. Other rows
// clear the capability bits above, pair perf options with the other OEM choice, or name keywords
// without a get or set entry. The three schedule rows differ only in powerSavingOptions (unset,
// 255) or a failed defaults read.
const RefusalRow kRefusals[] = {
    {"RateAboveRange", {}, "-AdpSetProp RebuildRate 101 -a0", beyondRange(101, 100), 1},
    {"CoercionAboveRange", {}, "-AdpSetProp CoercionMode 3 -a0", beyondRange(3, 2), 1},
    {"SixteenBitAboveRange", {}, "-AdpSetProp PredFailPollInterval 65536 -a0", beyondRange(65536, 65535), 1},
    {"FlagAboveRange", {}, "-AdpSetProp EnableJBOD 2 -a0", beyondRange(2, 1), 1},
    {"PerfModeAboveRange", {}, "-AdpSetProp -PerfMode 2 -a0", beyondRange(2, 1), 1},
    // Typed numbers are never cut into another value.
    {"FlushLinesAboveByte",
     {},
     "-AdpSetProp -PerfMode 1 -MaxFlushLines 300 -NumIOsToOrder 16 -a0",
     beyondRange(300, 255),
     1},
    {"OrderedIosAboveByte",
     {},
     "-AdpSetProp -PerfMode 1 -MaxFlushLines 8 -NumIOsToOrder 256 -a0",
     beyondRange(256, 255),
     1},
    {"LatencyAboveByte",
     {},
     "-AdpSetProp -PerfMode 1 -MaxFlushLines 8 -MaxPDLatencyMS 256 -a0",
     beyondRange(256, 255),
     1},
    {"SnapshotSpaceAboveByte", {}, "-AdpSetProp DefaultSnapshotSpace 256% -a0", beyondRange(256, 255), 1},
    {"PauseHoursAboveByte",
     {set("defaults.powerSavingOptions", "64")},
     "-AdpSetProp -DisableLdPS -interval 256 -time 120 -a0",
     beyondRange(256, 255),
     1},
    {"PauseStartPastMidnight",
     {set("defaults.powerSavingOptions", "64")},
     "-AdpSetProp -DisableLdPS -interval 4 -time 1440 -a0",
     beyondRange(1440, 1439),
     1},
    {"EnclosureSpinupAboveByte", {}, "-AdpSetProp SpinUpEncDrvCnt 256 -a0", beyondRange(256, 255), 1},
    {"EmergencySpareFlagAboveOne",
     {set("capabilities.extendedCaps", kEmergencySpares)},
     "-AdpSetProp ENABLEESMARTER 2 -a0",
     beyondRange(2, 1),
     1},
    // A property word the grammar knows and the tool does not carry.
    {"SecurityKeyword",
     {},
     "-AdpSetProp SecureAllPds 1 -a0",
     std::string("Invalid property SecureAllPds provided! The tool neither sets nor shows it.\n") + kParseFailed,
     1},
    {"SpinDownTimeTooShort",
     {},
     "-AdpSetProp SpinDownTime 29 -a0",
     std::string("SpinDown time value should be greater than 30 Minutes\n") + kSetFailed,
     1},
    {"SpinDownTimeTooLong",
     {},
     "-AdpSetProp SpinDownTime 1441 -a0",
     std::string("SpinDown time value should be less than 1440 Minutes\n") + kSetFailed,
     1},
    {"PowerSavingGetUnsupported",
     {set("capabilities.ldOps", kNoLdPowerSaving)},
     "-AdpGetProp DefaultLdPSPolicy -a0",
     "Adapter does not support Power savings on logical drives.\n",
     1},
    {"PowerSavingSetUnsupported",
     {set("capabilities.ldOps", kNoLdPowerSaving)},
     "-AdpSetProp SpinUpEncDrvCnt 3 -a0",
     "Adapter does not support Power savings on logical drives.\n",
     1},
    {"EmergencySpareUnsupported", {}, "-AdpSetProp ENABLEEUG 1 -a0", "Adapter does not support Emergency Spare.\n", 1},
    {"EmergencySpareGetUnsupported",
     {},
     "-AdpGetProp ENABLEESMARTER -a0",
     "Adapter does not support Emergency Spare.\n",
     1},
    {"PiSetUnsupported",
     {set("capabilities.extendedCaps", kNoPi)},
     "-AdpSetProp EnblPI 1 -a0",
     std::string("Adapter 0: PI is not supported.\n") + kSetFailed,
     1},
    {"PiGetUnsupported",
     {set("capabilities.extendedCaps", kNoPi)},
     "-AdpGetProp EnblPI -a0",
     "Adapter 0: PI is not supported.\n",
     1},
    {"SpinDownGetUnsupported",
     {set("capabilities.pdOps", kNoSpinDown)},
     "-AdpGetProp SpinDownTime -a0",
     "\nAdapter 0: Spin Down of UnConfigured drive option is not supported.\n",
     1},
    {"SpinDownSetUnsupported",
     {set("capabilities.pdOps", kNoSpinDown)},
     "-AdpSetProp DsblSpinDownHsp 1 -a0",
     std::string("\nAdapter 0: Spin Down of UnConfigured drive option is not supported.\n") + kSetFailed,
     1},
    {"PerfModeWithoutTuning", {}, "-AdpSetProp -PerfMode 1 -a0", "Fw Not Support Perf Tuning\n", 1},
    {"PerfValuesWithoutTuning", {}, "-AdpGetProp PerfModeValues -a0", "Fw Not Support Perf Tuning\n", 1},
    {"MaximumWithoutCachingUnsupported",
     {set("capabilities.ldOps", kNoMaxWithoutCaching)},
     "-AdpSetProp -DefaultLdPSPolicy -MaximumWithoutCaching -a0",
     "Invalid power savings level input.\n",
     1},
    {"LatencyOnOrderedIoOem",
     {set("capabilities.extendedCaps", kPerfTuning)},
     "-AdpSetProp -PerfMode 1 -MaxFlushLines 8 -MaxPDLatencyMS 100 -a0",
     "maxPDLatency is an Invalid option\n",
     1},
    {"OrderedIosOnLatencyOem",
     {set("identity.oemId", "2"), set("capabilities.extendedCaps", kPerfTuning)},
     "-AdpSetProp -PerfMode 1 -MaxFlushLines 8 -NumIOsToOrder 16 -a0",
     "numOrderIOs is an Invalid option\n",
     1},
    {"ScheduleNotAllowed",
     {},
     "-AdpSetProp -DisableLdPS -interval 4 -time 120 -a0",
     "Failed to schedule disable power savings on the adapter.\n",
     1},
    {"ScheduleAllDisabled",
     {set("defaults.powerSavingOptions", "255")},
     "-AdpSetProp -DisableLdPS -interval 4 -time 120 -a0",
     "Failed to schedule disable power savings on the adapter.\n",
     1},
    {"ScheduleDefaultsUnreadable",
     {set("defaults.powerSavingOptions", "64"), {"fault", "status", "--opcode", "0x010E0201", "--status", "3"}},
     "-AdpSetProp -DisableLdPS -interval 4 -time 120 -a0",
     "\nFailed to read MFC default data from adapter\n\nFW error description: \n The requested command has invalid "
     "arguments.  \n",
     1},
    {"CacheBypassSet", {}, "-AdpSetProp DsblCacheBypass 1 -a0", "Not Supported\n", 1},
    {"CacheBypassGet", {}, "-AdpGetProp DsblCacheBypass -a0", "Not Supported\n", 1},
    {"SsdPatrolReadUnsupported",
     {},
     "-AdpSetProp SupportSSDPatrolRead 1 -a0",
     std::string("\nAdapter 0: Operation not supported \n") + kSetFailed,
     1},
    {"NoGetEntry",
     {},
     "-AdpGetProp DisableLdPS -a0",
     "Invalid option specified.\nAdapter 0: Failed to Get Adapter Properties.\n",
     1},
    {"NoSetEntry",
     {},
     "-AdpSetProp DiskWriteCacheEnable 1 -a0",
     std::string("Invalid option specified.\n") + kSetFailed,
     1},
};

// Same role as the SetRow printer: failures show the row name.
void PrintTo(const RefusalRow& r, std::ostream* os) { *os << r.name; }

class AdpPropRefusal : public testing::TestWithParam<RefusalRow> {};

// Each row checks four things: the exact output, the exit code, zero calls of the write opcode and
// an unchanged controllers state.
TEST_P(AdpPropRefusal, SaysWhyAndChangesNothing) {
    const RefusalRow& r = GetParam();
    EmuHost h(std::string("adpprop-no-") + r.name);
    prepare(h, r.knobs);
    // The snapshot is taken after prepare, so knob changes belong to the baseline and only changes
    // made by the CLI run count.
    const std::string before = controllersState(h);

    Result run = h.cli(words(r.line));
    // Codes above 1 end with refusalEnd, as the firmware-status tests below do; code 1 ends with
    // the plain exit line.
    const std::string end = r.exitCode > 1 ? clitest::refusalEnd(r.exitCode) : exitLine(r.exitCode);
    EXPECT_EQ(kBlankedLine + r.out + end, run.out) << run.err;
    EXPECT_EQ(r.exitCode, run.exitCode);
    // Zero write calls must hold even for refusals raised after parsing. SpinDownTimeTooShort, for
    // example, prints kSetFailed and still must not write.
    EXPECT_EQ(0u, journalCount(h, 0x01020200));
    EXPECT_EQ(before, controllersState(h));
}

INSTANTIATE_TEST_SUITE_P(Cases, AdpPropRefusal, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<RefusalRow>& i) { return std::string(i.param.name); });

// A status 3 on the read opcode, the one the set test counts exactly once, stops the set before
// any write. The run prints kSetFailed and refusalEnd(3) and exits with the status itself, 3,
// rather than 1.
TEST(AdpSetPropRead, AnUnreadablePropertiesRecordEndsTheSetWithItsStatus) {
    EmuHost h("adpprop-read-fails");
    h.emu(words("fault status --opcode 0x01020100 --status 3"));
    const std::string before = controllersState(h);
    Result run = h.cli(words("-AdpSetProp RebuildRate 44 -a0"));
    EXPECT_EQ(kBlankedLine + kSetFailed + clitest::refusalEnd(3), run.out);
    EXPECT_EQ(3, run.exitCode);
    EXPECT_EQ(0u, journalCount(h, 0x01020200));
    EXPECT_EQ(before, controllersState(h));
}

// The OEM id chooses which tuning options the perf mode takes: one the firmware refuses to give
// (at the preparation of the run and again when the perf mode needs it) chooses none, writes
// nothing, and the run ends with the refusal's status.
TEST(AdpPropPerfMode, AnUnreadOemIdChoosesNothing) {
    // Each line gets a fresh copy of the same host template, so the fault armed for the first line
    // cannot reach the second.
    for (const char* line : {"-AdpGetProp PerfModeValues -a0", "-AdpSetProp PerfMode 1 -a0"}) {
        EmuHost h = clitest::copiedHost("adpprop-perf-oem", "--drives 4");
        // Bit 13 (0x2000) is the bit kPerfTuning adds, so perf tuning counts as supported and only
        // the OEM id read can fail. std::stoul throws if the state value is not a number.
        const unsigned long caps = std::stoul(clitest::stateValue(h, "controllers.0.capabilities.extendedCaps"));
        clitest::changeState(h, {{"controllers.0.capabilities.extendedCaps", std::to_string(caps | 0x2000)}});
        // Snapshot after the capability change but before the fault, so only what the CLI run does
        // afterwards is compared.
        const std::string before = controllersState(h);
        // --count 2 fails both OEM id reads named above: the one made when the run is prepared and
        // the one the perf mode makes.
        h.emu(words("fault status --opcode 0x010E8481 --status 3 --count 2"));
        Result run = h.cli(words(line));
        // Get lines end with the get-failure line and set lines with kSetFailed; the choice rests
        // on whether the line starts with -AdpGetProp.
        const std::string failed = std::string(line).find("-AdpGetProp") == 0
                                       ? "Adapter 0: Failed to Get Adapter Properties.\n"
                                       : kSetFailed;
        EXPECT_EQ(kBlankedLine + failed + clitest::refusalEnd(3), run.out) << line;
        EXPECT_EQ(0u, journalCount(h, 0x01020200)) << line;
        EXPECT_EQ(before, controllersState(h)) << line;
    }
}

// A write the firmware refuses ends with 1, as the command's other refusals do, and the
// firmware's answer is still described; a failed driver call has no answer to describe.
TEST(AdpSetPropWrite, AFailedWriteIsReportedAndLeavesTheControllerAsItWas) {
    struct Row {
        const char* fault;
        std::string end;
    };
    // Firmware statuses 3 and 0x0c (12) are described and still exit 1. With --errno 5 the driver
    // call itself fails, so only the plain exit line follows.
    const Row rows[] = {{"--status 3", clitest::describedEnd(3, 1)},
                        {"--status 0x0c", clitest::describedEnd(12, 1)},
                        {"--errno 5", exitLine(1)}};
    for (const Row& row : rows) {
        EmuHost h("adpprop-write-fails");
        // The fault hits only the write opcode, so the read succeeds and the run fails at the
        // write step.
        h.emu(words(std::string("fault status --opcode 0x01020200 ") + row.fault));
        const std::string before = controllersState(h);
        Result run = h.cli(words("-AdpSetProp RebuildRate 44 -a0"));
        EXPECT_EQ(kBlankedLine + kSetFailed + row.end, run.out) << row.fault << run.err;
        // Exit 1 for every row, unlike the failed read above, which exits with its status 3.
        EXPECT_EQ(1, run.exitCode) << row.fault;
        // The refused write must leave the emulated controllers state exactly as it was before the
        // run.
        EXPECT_EQ(before, controllersState(h)) << row.fault;
    }
}

// ---- Whether write-back caching is possible -------------------------------------------------

struct WriteBackRow {
    const char* name;
    std::vector<Knob> knobs;
    const char* reason; // the line before the verdict; empty when write-back is possible
};

// Both verdict lines begin with a newline. The test picks one by whether the row's reason is
// empty.
const char* const kNotPossible = "\nAdapter 0: Write Back is not possible now\n";
const char* const kPossible = "\nAdapter 0: Write Back is possible now\n";

// Most battery rows set one flag bit. LearnTimedOutButDone uses 4128, which is 32 (the
// LearnTimedOut flag) plus 4096, and prints no reason. LearnOnTransparentBattery uses 80, which
// contains 16 (the LearnActive flag), with battery type 2, and also prints no reason. The two
// create rows compare a reconstruction on the second logical drive with a check on the first; only
// the reconstruction blocks write-back.
const WriteBackRow kWriteBackRows[] = {
    {"AllWell", {}, ""},
    {"NoBattery", {set("battery.present", "false")}, "No battery present\n"},
    {"NeedsReplacement", {set("battery.statusFlags", "1024")}, "Battery needs replacement\n"},
    {"BelowThreshold", {set("battery.statusFlags", "2048")}, "Battery capacity is below the threshold value\n"},
    {"LearnActive", {set("battery.statusFlags", "16")}, "Learn cycle is active currently\n"},
    {"LearnRequested", {set("battery.statusFlags", "2")}, "Learn cycle is active currently\n"},
    {"LearnTimedOut", {set("battery.statusFlags", "32")}, "Learn cycle is active currently\n"},
    {"LearnTimedOutButDone", {set("battery.statusFlags", "4128")}, ""},
    // A battery of this type keeps caching through its learn cycle.
    {"LearnOnTransparentBattery", {set("battery.type", "2"), set("battery.statusFlags", "80")}, ""},
    {"ReconstructionRunning",
     {{"create", "--lds", "5:3,1:2", "--ld-ops", "ld-recon:1:9000"}},
     "Reconstruction is in progress\n"},
    {"OtherOperationRunning", {{"create", "--lds", "5:3", "--ld-ops", "ld-check:0:9000"}}, ""},
};

void PrintTo(const WriteBackRow& r, std::ostream* os) { *os << r.name; }

class AdpWriteBack : public testing::TestWithParam<WriteBackRow> {};

// The verdict needs exactly one call of the opcode that the unread table's Battery row faults. The
// reason line, if any, comes before the verdict, then exit 0.
TEST_P(AdpWriteBack, NamesWhatStandsInTheWay) {
    const WriteBackRow& r = GetParam();
    EmuHost h(std::string("adpprop-wb-") + r.name);
    prepare(h, r.knobs);
    Result run = h.cli(words("-AdpGetProp WBSupport -a0"));
    EXPECT_EQ(kBlankedLine + r.reason + (*r.reason ? kNotPossible : kPossible) + exitLine(0), run.out) << run.err;
    EXPECT_EQ(0, run.exitCode);
    EXPECT_EQ(1u, journalCount(h, 0x05010000));
}

INSTANTIATE_TEST_SUITE_P(BatteryStates, AdpWriteBack, testing::ValuesIn(kWriteBackRows),
                         [](const testing::TestParamInfo<WriteBackRow>& i) { return std::string(i.param.name); });

// A record the verdict rests on that cannot be read gives no verdict: the record is named and the
// command ends with the firmware's refusal, described.
struct UnreadWriteBackRow {
    const char* name;
    const char* fault; // norvemu fault status arguments
    const char* named; // the line naming what could not be read; "{}" stands for the target id of
                       // the logical drive being reconstructed
    int status;
    // Printed after "FW error description: "; the exit code equals status.
    const char* description;
};

// The Battery row fails the battery read outright. The progress row's --after 1 --count 1 lets the
// first progress read pass and fails only the next one, with status 4.
const UnreadWriteBackRow kUnreadWriteBackRows[] = {
    {"Battery", "--opcode 0x05010000 --status 3", "Adapter 0: Get BBU Status Failed.\n", 3,
     "\n The requested command has invalid arguments.  \n"},
    // The first logical drive's record is read; the reconstructing one's is not.
    {"ProgressOfAReconstruction", "--opcode 0x03080000 --status 4 --after 1 --count 1",
     " Failed to get progress data for VD {}.\n", 4, "\n Please check the configuration and retry the operation.  \n"},
};

void PrintTo(const UnreadWriteBackRow& r, std::ostream* os) { *os << r.name; }

class AdpWriteBackUnread : public testing::TestWithParam<UnreadWriteBackRow> {};

// Both rows share the reconstruction setup. The battery read is reached first, and for the
// progress row the reconstructing drive's progress is asked for.
TEST_P(AdpWriteBackUnread, NamesTheRecordAndGivesNoVerdict) {
    const UnreadWriteBackRow& r = GetParam();
    EmuHost h(std::string("adpprop-wb-unread-") + r.name);
    // Two logical drives with a reconstruction on the second, the same setup as the
    // ReconstructionRunning row, so the progress check is reached.
    h.emu(words("create --lds 5:3,1:2 --ld-ops ld-recon:1:9000"));
    h.emu(words(std::string("fault status ") + r.fault));
    // The target id comes from the emulated state after create. The expected line therefore
    // follows whatever id the emulator gave the reconstructing drive.
    const std::string target = clitest::stateValue(h, "controllers.0.operations.0.target");
    const std::string before = controllersState(h);
    Result run = h.cli(words("-AdpGetProp WBSupport -a0"));
    // Expected order: the line naming the record, the get failure, the firmware description, then
    // the exit line for the row's status.
    EXPECT_EQ(kBlankedLine + fill(r.named, target) + "Adapter 0: Failed to Get Adapter Properties.\n" +
                  "\nFW error description: " + r.description + exitLine(r.status),
              run.out)
        << run.err;
    EXPECT_EQ(r.status, run.exitCode);
    // The failed read must leave the controllers state equal to the snapshot.
    EXPECT_EQ(before, controllersState(h));
}

INSTANTIATE_TEST_SUITE_P(Records, AdpWriteBackUnread, testing::ValuesIn(kUnreadWriteBackRows),
                         [](const testing::TestParamInfo<UnreadWriteBackRow>& i) { return std::string(i.param.name); });

} // namespace
