// KQ end to end against the closed library's stand-in: the candidate lists, the cache group's
// changes and figures, the refusals (which leave the host state as it was) and the flash cards'
// report. Expected values come from the host state's "hostCaching" section.
#include "core/SizeFormat.h"
#include "support/CliRun.h"
#include "support/HostTemplate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using clitest::EmuHost;
using clitest::exitLine;
using clitest::readFile;
using clitest::Result;
using clitest::StatePairs;
using clitest::words;

// Reads one value from the "hostCaching" section of the host's state by a dotted path such as
// "cacheDevices.0.vendor", so expectations follow whatever the host state holds rather than fixed
// text.
std::string hc(const EmuHost& h, const std::string& path) { return clitest::stateValue(h, "hostCaching." + path); }

// Turns a device's ".blocks" count into the capacity text the CLI prints: the count is halved to
// kilobytes and passed to formatSizeKb. For example, 2000 blocks become 1000 KB before formatting.
std::string capacityOf(const EmuHost& h, const std::string& device) {
    // Zero-filled so the buffer is a terminated string even if formatSizeKb writes nothing.
    char text[NUMBER_TEXT_LEN] = {};
    formatSizeKb(std::strtoull(hc(h, device + ".blocks").c_str(), nullptr, 10) / 2, text);
    return text;
}

// A device as the lists show it: the long form with its configured column, or the short form.
std::string deviceText(const EmuHost& h, const std::string& device, const char* configured) {
    // The line order and spacing must match the CLI's listing exactly, because callers search for
    // the whole block as one substring. "Device state: Online" is fixed, so this helper fits only
    // devices whose state the test has not changed.
    std::string text = "\n Vendor: " + hc(h, device + ".vendor") + "\n Model: " + hc(h, device + ".model") +
                       "\n Device Node: " + hc(h, device + ".node") + " [" + hc(h, device + ".identifier") +
                       "]\n SCSI ID: " + hc(h, device + ".scsiId") + "\n Capacity: " + capacityOf(h, device) +
                       "\n Device state: Online\n";
    // A null configured value gives the short form used by the -Configured and -Unconfigured
    // filters, which print no "Configured:" line.
    if (configured)
        text += std::string(" Configured: ") + configured + "\n";
    // Mapped Path closes every listed device, in both forms.
    return text + " Mapped Path: " + hc(h, device + ".mappedPath") + "\n";
}

// The default host with a cache group: sdb caches the VD sdd.
const StatePairs kGroup = {{"hostCaching.cacheDevices.0.configured", "true"}, {"hostCaching.vds.0.configured", "true"}};

// On the default host no group exists, so both candidate lists show each device in the long form
// with "Configured: NO". An empty result from missingInOrder means every piece appeared in this
// order.
TEST(HostCaching, CandidateListsInTheLongForm) {
    // Each test passes its own tag, so no two tests here start from the same copied host name.
    EmuHost h = clitest::copiedHost("kq-lists", "");
    // For the cache device list, the exit line must follow the two devices. The VD list check
    // below omits it.
    Result cdev = h.cli(words("KQ -CdevList"));
    EXPECT_EQ(0, cdev.exitCode) << cdev.out;
    EXPECT_EQ("", clitest::missingInOrder(cdev.out, {deviceText(h, "cacheDevices.0", "NO"),
                                                     deviceText(h, "cacheDevices.1", "NO"), exitLine(0)}))
        << cdev.out;
    // The VD list is checked the same way, with vds.0 before vds.1.
    Result vd = h.cli(words("KQ -VDList"));
    EXPECT_EQ(0, vd.exitCode) << vd.out;
    EXPECT_EQ("", clitest::missingInOrder(vd.out, {deviceText(h, "vds.0", "NO"), deviceText(h, "vds.1", "NO")}))
        << vd.out;
}

// With kGroup set, the full list marks sdb "YES". Each filter must show only the matching device,
// in the short form.
TEST(HostCaching, ConfiguredAndUnconfiguredShortForms) {
    // kGroup marks cacheDevices.0 and vds.0 as configured, so cacheDevices.1 and vds.1 are the
    // unconfigured ones.
    EmuHost h = clitest::copiedHost("kq-short", "", kGroup);
    Result all = h.cli(words("KQ -CdevList"));
    EXPECT_NE(std::string::npos, all.out.find(deviceText(h, "cacheDevices.0", "YES"))) << all.out;
    // One filter command per row, the device it must show and the device it must hide.
    struct {
        const char* line;
        const char* shown;
        const char* hidden;
    } rows[] = {{"KQ -CdevList -Configured", "cacheDevices.0", "cacheDevices.1"},
                {"KQ -CdevList -Unconfigured", "cacheDevices.1", "cacheDevices.0"},
                {"KQ -VDList -Configured", "vds.0", "vds.1"},
                {"KQ -VDList -Unconfigured", "vds.1", "vds.0"}};
    // SCOPED_TRACE names the command in any failure inside the loop.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        Result r = h.cli(words(row.line));
        EXPECT_EQ(0, r.exitCode) << r.out;
        EXPECT_NE(std::string::npos, r.out.find(deviceText(h, row.shown, nullptr))) << r.out;
        // The hidden device counts as absent when its "SCSI ID:" line is absent. This relies on
        // the two devices of each kind having different SCSI IDs in the host state.
        EXPECT_EQ(std::string::npos, r.out.find("SCSI ID: " + hc(h, std::string(row.hidden) + ".scsiId"))) << r.out;
        // No filtered listing may print any "Configured:" line, not even for the device it shows.
        EXPECT_EQ(std::string::npos, r.out.find("Configured:")) << r.out;
    }
}

// With no cache group these reports are not refusals: each exits 0 and prints nothing between the
// blanked line and the exit line.
TEST(HostCaching, WithoutACacheGroupTheGroupReportsAreEmpty) {
    EmuHost h = clitest::copiedHost("kq-nogroup", "");
    for (const char* line : {"KQ -ConfigInfo", "KQ -PerfStats", "KQ -CdevList -Configured"}) {
        SCOPED_TRACE(line);
        Result r = h.cli(words(line));
        EXPECT_EQ(0, r.exitCode) << r.out;
        // Exact equality, so any extra header or empty table would fail.
        EXPECT_EQ(clitest::kBlankedLine + exitLine(0), r.out);
    }
}

// A cache group's life in three steps: built and reported, its VDs brought online and removed,
// and the group cleared; the later steps start from the group the first one builds (sdb caching
// sdd and sde), made in the host state.
const StatePairs kGroupOfTwo = {{"hostCaching.cacheDevices.0.configured", "true"},
                                {"hostCaching.vds.0.configured", "true"},
                                {"hostCaching.vds.1.configured", "true"}};

// Builds the group step by step on a host that has none, so each later command sees the state the
// earlier ones wrote.
TEST(HostCaching, BuildACacheGroup) {
    EmuHost h = clitest::copiedHost("kq-life", "");
    // Passing -Force means the add of sdb does not depend on what content the host state gives it.
    Result add = h.cli(words("KQ -AddCDev sdb -Force"));
    EXPECT_EQ(0, add.exitCode) << add.out;
    EXPECT_NE(std::string::npos, add.out.find("\n Device \"sdb\" added successfully. \n")) << add.out;
    // The add must have written the host state; hc reads the value back after the run.
    EXPECT_EQ("true", hc(h, "cacheDevices.0.configured"));

    // Names are separated by ':'. Each VD gets its own success line, in the order given.
    Result vd = h.cli(words("KQ -AddVd sdd:sde"));
    EXPECT_EQ(0, vd.exitCode) << vd.out;
    EXPECT_EQ("", clitest::missingInOrder(
                      vd.out, {"\n Device \"sdd\" added successfully. \n", "\n Device \"sde\" added successfully. \n"}))
        << vd.out;

    // ConfigInfo shows the driver version as major.minor, the group name and the counts. After the
    // two adds above, those counts are 2 VDs and 1 cache device.
    Result info = h.cli(words("KQ -ConfigInfo"));
    EXPECT_EQ(0, info.exitCode) << info.out;
    EXPECT_NE(std::string::npos,
              info.out.find("\n PelsoKQ Version Number             : " + hc(h, "driverMajor") + "." +
                            hc(h, "driverMinor") + "\n Name of the Cache Group            : " + hc(h, "groupName") +
                            "\n Number of configured VDs           : 2\n Number of configured Cache Devices : 1\n"))
        << info.out;

    Result perf = h.cli(words("KQ -PerfStats"));
    EXPECT_EQ(0, perf.exitCode) << perf.out;
    // Cache Size in use is derived the same way as capacityOf: cacheBlocksInUse halved to KB, then
    // formatted.
    char inUse[NUMBER_TEXT_LEN] = {};
    formatSizeKb(std::strtoull(hc(h, "cacheBlocksInUse").c_str(), nullptr, 10) / 2, inUse);
    // With a single cache device, Total Cache Size equals that device's capacity. The line and
    // window sizes are printed as raw block counts from the state.
    EXPECT_NE(std::string::npos,
              perf.out.find(
                  "\n Name of the Cache Group : " + hc(h, "groupName") +
                  "\n Number of VDs           : 2\n Number of Cache Devices : 1\n Queue Depth             : " +
                  hc(h, "queueDepth") + "\n Total Cache Size        : " + capacityOf(h, "cacheDevices.0") +
                  "\n Cache Size in use       : " + inUse + "\n Cache Line Size         : " + hc(h, "cacheLineBlocks") +
                  " blocks\n Cache Window Size       : " + hc(h, "cacheWindowBlocks") +
                  " blocks\n Number of reads         : " + hc(h, "reads") + "\n Number of writes        : " +
                  hc(h, "writes") + "\n Number of Cache Hits    : " + hc(h, "cacheHits") +
                  "\n Number of Cache Misses  : " + hc(h, "cacheMisses") + "\n"))
        << perf.out;
}

// Starts from the finished two-VD group made directly in the host state, not by running the build
// steps.
TEST(HostCaching, UseACacheGroup) {
    EmuHost h = clitest::copiedHost("kq-life-use", "", kGroupOfTwo);
    // A VD that waits for its cache comes back online.
    clitest::changeState(h, {{"hostCaching.vds.1.state", "2"}});
    // After vds.1.state is set to "2", the configured list must show that VD as "Ready For
    // Online".
    Result waiting = h.cli(words("KQ -VDList -Configured"));
    EXPECT_NE(std::string::npos, waiting.out.find(" Device state: Ready For Online\n")) << waiting.out;
    // Onlining sde must write state "0" back for vds.1.
    Result online = h.cli(words("KQ -OnlineVd sde"));
    EXPECT_EQ(0, online.exitCode) << online.out;
    EXPECT_NE(std::string::npos, online.out.find("\n Device \"sde\" Onlined successfully. \n")) << online.out;
    EXPECT_EQ("0", hc(h, "vds.1.state"));

    // Removing sde must clear only vds.1's configured flag; vds.0 is not checked here.
    Result remVd = h.cli(words("KQ -RemVd sde"));
    EXPECT_EQ(0, remVd.exitCode) << remVd.out;
    EXPECT_NE(std::string::npos, remVd.out.find("\n Device \"sde\" removed successfully. \n")) << remVd.out;
    EXPECT_EQ("false", hc(h, "vds.1.configured"));
}

// Clearing must reset the configured flags of both the cache device and the VD. After that, a
// cache device can be added and removed again.
TEST(HostCaching, ClearACacheGroup) {
    EmuHost h = clitest::copiedHost("kq-life-clear", "", kGroupOfTwo);
    Result clear = h.cli(words("KQ -VeltaMoreOHCLConfiguration"));
    EXPECT_EQ(0, clear.exitCode) << clear.out;
    EXPECT_NE(std::string::npos, clear.out.find("\n Clear configuration succeeded. \n")) << clear.out;
    EXPECT_EQ("false", hc(h, "cacheDevices.0.configured"));
    EXPECT_EQ("false", hc(h, "vds.0.configured"));

    // sdc is added without -Force; the default host state gives it no content that would require
    // it. It then appears as cacheDevices.1.
    Result again = h.cli(words("KQ -AddCDev sdc"));
    EXPECT_EQ(0, again.exitCode) << again.out;
    // With no VDs left after the clear, removing the only cache device succeeds.
    Result rem = h.cli(words("KQ -RemCDev sdc"));
    EXPECT_EQ(0, rem.exitCode) << rem.out;
    EXPECT_NE(std::string::npos, rem.out.find("\n Device \"sdc\" removed successfully. \n")) << rem.out;
    EXPECT_EQ("false", hc(h, "cacheDevices.1.configured"));
}

// A refusal: what it prints, its exit code, and a host state left as it was.
struct RefusalRow {
    // Used both in the host tag and as the gtest name suffix. It must be unique across both
    // instantiations, since both build "kq-refuse-" tags.
    const char* name;
    const char* line;
    // Appended after kGroup. The no_cache_device row relies on a later pair for the same key
    // taking effect, because it resets flags that kGroup set to true.
    StatePairs sets; // on top of the cache group
    // Searched as a substring of the output, not matched whole.
    const char* text;
};

// Lets gtest print a failing parameter as its command line.
std::ostream& operator<<(std::ostream& out, const RefusalRow& row) { return out << row.line; }

class HostCachingRefusal : public ::testing::TestWithParam<RefusalRow> {};

// Each refusal must exit 1, print its text, print no "successfully", and leave the state file byte
// for byte as it was.
TEST_P(HostCachingRefusal, PrintsItsTextAndChangesNothing) {
    const RefusalRow& r = GetParam();
    // Starts from kGroup so commands that need a group, such as RemCDev sdb with VDs present,
    // reach the refusal they test.
    StatePairs sets = kGroup;
    sets.insert(sets.end(), r.sets.begin(), r.sets.end());
    EmuHost h = clitest::copiedHost(std::string("kq-refuse-") + r.name, "", sets);
    // Snapshot of the whole state file, so any write made by a refused command, even an unchanged
    // rewrite, shows up.
    const std::string before = readFile(h.stateFile());
    Result run = h.cli(words(r.line));
    EXPECT_EQ(1, run.exitCode) << run.out;
    EXPECT_NE(std::string::npos, run.out.find(r.text)) << run.out;
    EXPECT_EQ(std::string::npos, run.out.find("successfully")) << run.out;
    EXPECT_EQ(before, readFile(h.stateFile()));
}

// The library's status for a group and operation.
StatePairs status(int group, int operation, const char* value) {
    // Replaces the whole "statuses" key with a one-entry JSON array, so each row injects exactly
    // one status. For example, status(11, 3, "0x6001") gives
    // [{"group":11,"operation":3,"status":"0x6001"}].
    return {{"hostCaching.statuses", "[{\"group\":" + std::to_string(group) + ",\"operation\":" +
                                         std::to_string(operation) + ",\"status\":\"" + value + "\"}]"}};
}

// Both texts keep the CLI's leading "\n " and trailing " \n", so they match only as whole
// messages.
const char* const kInternal = "\n Internal Error. \n";
const char* const kNotLoaded = "\n PelsoKQ driver not loaded. \n";

// One status code maps to different texts depending on the operation and command. 0x6001 gives the
// not-loaded text for most operations, but on operation 2 reached through AddVd it gives Internal
// Error. 0x600B and 0x600F give specific texts only for AddVd and RemCDev respectively. Codes
// without their own text fall back to kInternal. The card rows inject "1" on groups 0, 1 and 10.
// The lambda names each test after its row's name.
INSTANTIATE_TEST_SUITE_P(
    LibraryStatuses, HostCachingRefusal,
    ::testing::Values(
        RefusalRow{"query_6001", "KQ -ConfigInfo", status(11, 3, "0x6001"), kNotLoaded},
        RefusalRow{"query_800a", "KQ -CdevList", status(11, 3, "0x800A"), kNotLoaded},
        RefusalRow{"query_other", "KQ -ConfigInfo", status(11, 3, "0x6007"), kInternal},
        RefusalRow{"list_6001", "KQ -CdevList", status(11, 1, "0x6001"), kNotLoaded},
        RefusalRow{"list_other", "KQ -VDList -Unconfigured", status(11, 2, "0x8019"), kInternal},
        RefusalRow{"candidates_failed", "KQ -AddVd sde", status(11, 2, "0x6001"), kInternal},
        RefusalRow{"clear_6001", "KQ -VeltaMoreOHCLConfiguration", status(11, 5, "0x6001"), kNotLoaded},
        RefusalRow{"clear_other", "KQ -VeltaMoreOHCLConfiguration", status(11, 5, "0x600B"), kInternal},
        RefusalRow{"perf_6001", "KQ -PerfStats", status(11, 10, "0x6001"), kNotLoaded},
        RefusalRow{"perf_other", "KQ -PerfStats", status(11, 10, "0x6007"), kInternal},
        RefusalRow{"addcdev_6001", "KQ -AddCDev sdc", status(11, 6, "0x6001"), kNotLoaded},
        RefusalRow{"addcdev_8019", "KQ -AddCDev sdc", status(11, 6, "0x8019"), "\n Device \"sdc\" is not valid. \n"},
        RefusalRow{"addcdev_6008", "KQ -AddCDev sdc", status(11, 6, "0x6008"),
                   "\n Device \"sdc\" is already configured. \n"},
        RefusalRow{"remcdev_600e", "KQ -RemCDev sdc", status(11, 7, "0x600E"), "\n Device sdc not configured. \n"},
        RefusalRow{"addcdev_6007", "KQ -AddCDev sdc", status(11, 6, "0x6007"), kInternal},
        RefusalRow{"addcdev_600b", "KQ -AddCDev sdc", status(11, 6, "0x600B"), kInternal},
        RefusalRow{"remcdev_600f", "KQ -RemCDev sdb", status(11, 7, "0x600F"),
                   "\n VDs configured, unable to remove cache device \"sdb\". \n Remove all VDs before removing the "
                   "last cache device. \n"},
        RefusalRow{"addcdev_6009", "KQ -AddCDev sdc", status(11, 6, "0x6009"),
                   "\n Maximum cache device limit or cache capacity reached. \n"},
        RefusalRow{"addcdev_6002", "KQ -AddCDev sdc", status(11, 6, "0x6002"), kInternal},
        RefusalRow{"addvd_6001", "KQ -AddVd sde", status(11, 8, "0x6001"), kNotLoaded},
        RefusalRow{"addvd_8019", "KQ -AddVd sde", status(11, 8, "0x8019"), "\n Device \"sde\" is not valid. \n"},
        RefusalRow{"addvd_6008", "KQ -AddVd sde", status(11, 8, "0x6008"),
                   "\n Device \"sde\" is already configured. \n"},
        RefusalRow{"onlinevd_600e", "KQ -OnlineVd sdd", status(11, 12, "0x600E"), "\n Device sdd not configured. \n"},
        // The driver's word for a VD it does not cache; sdd is cached, so it is its internal error.
        RefusalRow{"remvd_6007", "KQ -RemVd sdd", status(11, 9, "0x6007"),
                   "\n Failed to remove VD \"sdd\". \n Internal Error. \n"},
        RefusalRow{"addvd_6007", "KQ -AddVd sde", status(11, 8, "0x6007"), kInternal},
        RefusalRow{"onlinevd_6007", "KQ -OnlineVd sdd", status(11, 12, "0x6007"), kInternal},
        RefusalRow{"addvd_600b", "KQ -AddVd sde", status(11, 8, "0x600B"), "\n Device sde Busy. \n"},
        RefusalRow{"remvd_600f", "KQ -RemVd sdd", status(11, 9, "0x600F"), kInternal},
        RefusalRow{"addvd_6009", "KQ -AddVd sde", status(11, 8, "0x6009"), "\n Maximum VD limit reached. \n"},
        RefusalRow{"addvd_6002", "KQ -AddVd sde", status(11, 8, "0x6002"),
                   "\n No cache device configured. Configure cache device before configuring VD. \n"},
        RefusalRow{"addvd_other", "KQ -AddVd sde", status(11, 8, "0x1234"), kInternal},
        RefusalRow{"card_list", "KQ -SolvantorInfo -iALL", status(0, 3, "1"), kInternal},
        RefusalRow{"card_info", "KQ -SolvantorInfo -i0", status(1, 0, "1"), kInternal},
        RefusalRow{"card_health", "KQ -SolvantorInfo -iALL", status(10, 2, "1"), kInternal}),
    [](const ::testing::TestParamInfo<RefusalRow>& info) { return std::string(info.param.name); });

// The same refusals from the stand-in's own state rather than an injected status.
INSTANTIATE_TEST_SUITE_P(
    DriverState, HostCachingRefusal,
    ::testing::Values(
        RefusalRow{"driver_not_loaded", "KQ -CdevList", {{"hostCaching.driverLoaded", "false"}}, kNotLoaded},
        RefusalRow{"unknown_names", "KQ -AddCDev sdx:sdy", {}, "\n Device \"sdy\" is not valid. \n"},
        RefusalRow{
            "last_cache_device", "KQ -RemCDev sdb", {}, "\n VDs configured, unable to remove cache device \"sdb\". \n"},
        RefusalRow{"cache_device_limit",
                   "KQ -AddCDev sdc",
                   {{"hostCaching.maxCacheDevices", "1"}},
                   "\n Maximum cache device limit or cache capacity reached. \n"},
        RefusalRow{"cache_capacity",
                   "KQ -AddCDev sdc",
                   {{"hostCaching.maxCacheBlocks", "1000000000"}},
                   "\n Maximum cache device limit or cache capacity reached. \n"},
        RefusalRow{"vd_limit", "KQ -AddVd sde", {{"hostCaching.maxVds", "1"}}, "\n Maximum VD limit reached. \n"},
        RefusalRow{"busy_vd", "KQ -RemVd sdd", {{"hostCaching.vds.0.busy", "true"}}, "\n Device sdd Busy. \n"},
        RefusalRow{"already", "KQ -AddVd sdd", {}, "\n Device \"sdd\" is already configured. \n"},
        RefusalRow{"vd_not_cached", "KQ -RemVd sde", {}, "\n Device sde not configured. \n"},
        RefusalRow{"no_cache_device",
                   "KQ -AddVd sde",
                   {{"hostCaching.vds.0.configured", "false"}, {"hostCaching.cacheDevices.0.configured", "false"}},
                   "\n No cache device configured. Configure cache device before configuring VD. \n"}),
    [](const ::testing::TestParamInfo<RefusalRow>& info) { return std::string(info.param.name); });

// A library failure whose own text names nothing ("Internal Error.", or a removal's guess at it)
// follows a line that says what could not be done and on which device. A walk refused at its
// second device keeps the change of its first.
struct NamedFailureRow {
    // Unique per instantiation; it forms the host tag and the gtest name.
    const char* name;
    const char* line;
    // The complete extra state for the run; unlike RefusalRow, nothing is added underneath it.
    StatePairs sets;
    // Matched exactly, so success lines printed before the failure count as part of it.
    std::string printed; // between the blanked line and the exit line
    StatePairs after;    // the values the run leaves (what it changed, and what it must not have)
};

// Without PrintTo, gtest would print the row as raw bytes in failure messages.
void PrintTo(const NamedFailureRow& r, std::ostream* os) { *os << r.name; }

class HostCachingNamedFailure : public testing::TestWithParam<NamedFailureRow> {};

// Compares the entire output, then checks each expected state value by its full key, so both what
// changed and what must not have changed are verified.
TEST_P(HostCachingNamedFailure, SaysWhatFailedOnWhichDevice) {
    const NamedFailureRow& r = GetParam();
    EmuHost h = clitest::copiedHost(std::string("kq-named-") + r.name, "", r.sets);
    Result run = h.cli(words(r.line));
    EXPECT_EQ(1, run.exitCode) << run.out;
    EXPECT_EQ(clitest::kBlankedLine + r.printed + exitLine(1), run.out);
    // stateValue is used instead of hc because the keys in "after" already carry the
    // "hostCaching." prefix.
    for (const auto& value : r.after)
        EXPECT_EQ(value.second, clitest::stateValue(h, value.first)) << value.first;
}

// STATUS for the requests of GROUP and OPERATION once AFTER of them went through.
StatePairs statusAfter(int group, int operation, int after) {
    // Always injects 0x6007 and lets the first AFTER matching requests succeed. With
    // statusAfter(11, 6, 1), the first cache device add goes through and the second fails, as in
    // the second_cache_device row.
    return {{"hostCaching.statuses", "[{\"group\":" + std::to_string(group) +
                                         ",\"operation\":" + std::to_string(operation) +
                                         ",\"status\":\"0x6007\",\"after\":" + std::to_string(after) + "}]"}};
}

// Inserted at the front, so the row's own pairs come after the cache device flag.
StatePairs withCacheDevice(StatePairs sets) {
    sets.insert(sets.begin(), {"hostCaching.cacheDevices.0.configured", "true"});
    return sets;
}

// Configures both cache devices and both VDs ahead of the row's own pairs.
StatePairs withGroupOfTwo(StatePairs sets) {
    sets.insert(sets.begin(), {{"hostCaching.cacheDevices.0.configured", "true"},
                               {"hostCaching.cacheDevices.1.configured", "true"},
                               {"hostCaching.vds.0.configured", "true"},
                               {"hostCaching.vds.1.configured", "true"}});
    return sets;
}

// Each failure must name its action and device before "Internal Error.". In the multi-device rows,
// the first device's change stays in the state while the second's does not. The online_vd row
// takes the single pair from statusAfter's result and adds it beside the VD state. vd_candidates
// shows that AddVd fails while reading the VD list, before anything is configured.
INSTANTIATE_TEST_SUITE_P(
    LibraryFailures, HostCachingNamedFailure,
    ::testing::Values(
        NamedFailureRow{"query",
                        "KQ -ConfigInfo",
                        statusAfter(11, 3, 0),
                        "\n Failed to read the cache configuration. \n Internal Error. \n",
                        {}},
        NamedFailureRow{"cache_devices",
                        "KQ -CdevList",
                        statusAfter(11, 1, 0),
                        "\n Failed to read the list of cache devices. \n Internal Error. \n",
                        {}},
        NamedFailureRow{"vd_candidates",
                        "KQ -AddVd sde",
                        statusAfter(11, 2, 0),
                        "\n Failed to read the list of VDs. \n Internal Error. \n",
                        {{"hostCaching.vds.1.configured", "false"}}},
        NamedFailureRow{"clear",
                        "KQ -VeltaMoreOHCLConfiguration",
                        withGroupOfTwo(statusAfter(11, 5, 0)),
                        "\n Failed to clear the cache configuration. \n Internal Error. \n",
                        {{"hostCaching.vds.0.configured", "true"}, {"hostCaching.cacheDevices.0.configured", "true"}}},
        NamedFailureRow{"perf_stats",
                        "KQ -PerfStats",
                        withGroupOfTwo(statusAfter(11, 10, 0)),
                        "\n Failed to read the performance statistics of the cache group. \n Internal Error. \n",
                        {}},
        NamedFailureRow{"card_health",
                        "KQ -SolvantorInfo -iALL",
                        statusAfter(10, 2, 0),
                        "\n Failed to read the health of Solvantor 0x0200. \n Internal Error. \n",
                        {}},
        NamedFailureRow{
            "second_cache_device",
            "KQ -AddCDev sdb:sdc -Force",
            statusAfter(11, 6, 1),
            "\n Device \"sdb\" added successfully. \n"
            "\n Failed to add cache device \"sdc\". \n Internal Error. \n",
            {{"hostCaching.cacheDevices.0.configured", "true"}, {"hostCaching.cacheDevices.1.configured", "false"}}},
        NamedFailureRow{"second_vd_added",
                        "KQ -AddVd sdd:sde",
                        withCacheDevice(statusAfter(11, 8, 1)),
                        "\n Device \"sdd\" added successfully. \n"
                        "\n Failed to add VD \"sde\". \n Internal Error. \n",
                        {{"hostCaching.vds.0.configured", "true"}, {"hostCaching.vds.1.configured", "false"}}},
        NamedFailureRow{"second_vd_removed",
                        "KQ -RemVd sdd:sde",
                        withGroupOfTwo(statusAfter(11, 9, 1)),
                        "\n Device \"sdd\" removed successfully. \n"
                        "\n Failed to remove VD \"sde\". \n Internal Error. \n",
                        {{"hostCaching.vds.0.configured", "false"}, {"hostCaching.vds.1.configured", "true"}}},
        NamedFailureRow{"online_vd",
                        "KQ -OnlineVd sde",
                        withGroupOfTwo({{"hostCaching.vds.1.state", "2"}, statusAfter(11, 12, 0)[0]}),
                        "\n Failed to bring VD \"sde\" online. \n Internal Error. \n",
                        {{"hostCaching.vds.1.state", "2"}}}),
    [](const ::testing::TestParamInfo<NamedFailureRow>& info) { return std::string(info.param.name); });

// Every unknown name is reported where it stands, even when repeated. sdc between the two sdx
// names is still added, yet the run exits 1 because some names failed.
TEST(HostCaching, EveryUnknownNameIsReportedAndAKnownOneStillChanges) {
    EmuHost h = clitest::copiedHost("kq-names", "", kGroup);
    Result r = h.cli(words("KQ -AddCDev sdx:sdc:sdx"));
    EXPECT_EQ(1, r.exitCode) << r.out;
    EXPECT_EQ("", clitest::missingInOrder(r.out, {"\n Device \"sdx\" is not valid. \n",
                                                  "\n Device \"sdc\" added successfully. \n",
                                                  "\n Device \"sdx\" is not valid. \n"}))
        << r.out;
    // sdc is the second cache device, so its flag is cacheDevices.1.configured.
    EXPECT_EQ("true", hc(h, "cacheDevices.1.configured"));
}

// Texts that fill their fields whole end there; a list of names made only of ':' changes nothing.
TEST(HostCaching, FullWidthTextsAndAnEmptyNameList) {
    // The 64-character texts must appear whole, followed directly by the newline or "]" that the
    // listing puts after them.
    const std::string vendor(64, 'V'), identifier(64, 'I');
    EmuHost h = clitest::copiedHost(
        "kq-widths", "",
        {{"hostCaching.cacheDevices.0.vendor", vendor}, {"hostCaching.cacheDevices.0.identifier", identifier}});
    Result r = h.cli(words("KQ -CdevList"));
    EXPECT_EQ(0, r.exitCode) << r.out;
    EXPECT_NE(std::string::npos,
              r.out.find("\n Vendor: " + vendor + "\n Model: " + hc(h, "cacheDevices.0.model") +
                         "\n Device Node: " + hc(h, "cacheDevices.0.node") + " [" + identifier + "]\n"))
        << r.out;
    const std::string before = readFile(h.stateFile());
    // "::" yields no names. The run exits 0, prints only the blanked line and the exit line, and
    // writes nothing to the state.
    Result none = h.cli(words("KQ -AddCDev ::"));
    EXPECT_EQ(0, none.exitCode) << none.out;
    EXPECT_EQ(clitest::kBlankedLine + exitLine(0), none.out);
    EXPECT_EQ(before, readFile(h.stateFile()));
}

// One content value for cacheDevices.1 (sdc), and whether its refusal uses the foreign-device
// text.
struct ContentRow {
    const char* content;
    bool foreign;
};

// Prints the parameter as its content value in failure messages.
std::ostream& operator<<(std::ostream& out, const ContentRow& row) { return out << row.content; }

class HostCachingContent : public ::testing::TestWithParam<ContentRow> {};

// A cache device that holds data is added only with -Force, which erases it.
TEST_P(HostCachingContent, NeedsForce) {
    // Without -Force the add must be refused with exit 1 and an unchanged state file. With -Force
    // the same add must succeed and set the content back to "0".
    const ContentRow& c = GetParam();
    EmuHost h = clitest::copiedHost(std::string("kq-content-") + c.content, "",
                                    {{"hostCaching.cacheDevices.1.content", c.content}});
    const std::string before = readFile(h.stateFile());
    Result refused = h.cli(words("KQ -AddCDev sdc"));
    EXPECT_EQ(1, refused.exitCode) << refused.out;
    EXPECT_NE(std::string::npos,
              refused.out.find(c.foreign ? "\n Identified foreign cache device. \n All the data in the cache device "
                                           "will be permanently erased. \n Use 'force' option, if you still want to "
                                           "proceed. \n"
                                         : "\n Cache device \"sdc\" has filesystem / MBR / LVM / root / swap. \n All "
                                           "the data in the cache device will be permanently erased. \n Use 'force' "
                                           "option, if you still want to proceed. \n"))
        << refused.out;
    EXPECT_EQ(before, readFile(h.stateFile()));
    Result forced = h.cli(words("KQ -AddCDev sdc -Force"));
    EXPECT_EQ(0, forced.exitCode) << forced.out;
    EXPECT_NE(std::string::npos, forced.out.find("\n Device \"sdc\" added successfully. \n")) << forced.out;
    EXPECT_EQ("true", hc(h, "cacheDevices.1.configured"));
    EXPECT_EQ("0", hc(h, "cacheDevices.1.content"));
}

// Values 2, 4, 8 and 16 expect the filesystem text, and 32 expects the foreign text. Test names
// are "content_" followed by the value.
INSTANTIATE_TEST_SUITE_P(Contents, HostCachingContent,
                         ::testing::Values(ContentRow{"2", false}, ContentRow{"4", false}, ContentRow{"8", false},
                                           ContentRow{"16", false}, ContentRow{"32", true}),
                         [](const ::testing::TestParamInfo<ContentRow>& info) {
                             // The content strings are digits only, so they are valid gtest name
                             // suffixes.
                             return std::string("content_") + info.param.content;
                         });

// Other content values do not stop the add; removing never looks at the content.
TEST(HostCaching, OtherContentDoesNotNeedForce) {
    // sdc with content "1" is added without -Force. sdb with content "2" is removed, which
    // succeeds because this host configures no VDs.
    EmuHost h = clitest::copiedHost("kq-content-other", "",
                                    {{"hostCaching.cacheDevices.1.content", "1"},
                                     {"hostCaching.cacheDevices.0.content", "2"},
                                     {"hostCaching.cacheDevices.0.configured", "true"}});
    // Content "1" is not among the values that HostCachingContent shows require -Force.
    Result add = h.cli(words("KQ -AddCDev sdc"));
    EXPECT_EQ(0, add.exitCode) << add.out;
    Result rem = h.cli(words("KQ -RemCDev sdb"));
    EXPECT_EQ(0, rem.exitCode) << rem.out;
    EXPECT_EQ("false", hc(h, "cacheDevices.0.configured"));
}

// Flash cards: a RAID controller and two cards, the second with a text that fills its field.
const std::string kLongProduct(80, 'P');

// The fixture builds one host whose "cards" array has an empty entry 0 and a detailed entry 1. The
// reports expect the controller IDs 0x200 and 0x300 for them.
class HostCachingCards : public ::testing::Test {
protected:
    // Card 1's status 7, auxiliaryPower 255 and coercionMode 9 are values the report expects as
    // "Controller Status: Unknown", "Auxiliary Power: Not Supported" and "Coercion Mode: Unknown".
    // It has 40 ports but only 16 backend addresses.
    static EmuHost host(const std::string& tag) {
        return clitest::copiedHost(
            tag, "",
            {{"hostCaching.cards",
              "[{}, {\"serialNumber\":\"SF00000002\",\"productName\":\"" + kLongProduct +
                  "\",\"sasAddress\":\"0x5000ABCD0000F200\",\"status\":7,\"auxiliaryPower\":255,\"coercionMode\":9,"
                  "\"portCount\":40,\"backendSasAddresses\":[" +
                  addresses() + "]}]"}});
    }
    // Builds 16 quoted address strings separated by commas. The i-th ends in hex digit i, taken by
    // indexing the digit literal, so they run from ...F210 to ...F21F.
    static std::string addresses() {
        std::string list;
        for (int i = 0; i < 16; ++i)
            list += std::string(i ? "," : "") + "\"0x5000ABCD0000F21" + "0123456789ABCDEF"[i] + "\"";
        return list;
    }
    // Expects a decimal string and prints it as 16 zero-padded lowercase hex digits plus a space,
    // matching the report's trailing blank. For example, "255" becomes "00000000000000ff ".
    static std::string hex16(const std::string& decimal) {
        char text[32];
        snprintf(text, sizeof text, "%.16llx ", std::strtoull(decimal.c_str(), nullptr, 10));
        return text;
    }
    // Same idea with 4 digits: "4096" becomes "1000 ".
    static std::string hex4(const std::string& decimal) {
        char text[16];
        snprintf(text, sizeof text, "%.4x ", static_cast<unsigned>(std::strtoul(decimal.c_str(), nullptr, 10)));
        return text;
    }
    // The labels of one card's report, in order, with the values of card CARD (library id ID).
    static std::vector<std::string> report(const EmuHost& h, int number, int card, unsigned id) {
        const std::string c = "cards." + std::to_string(card) + ".";
        char idText[16];
        // For example, 0x200 gives "0200 ", so the line reads "Controller ID         : 0x0200 ".
        snprintf(idText, sizeof idText, "%.4x ", id);
        return {
            "\n\n\nSolvantor Index #" + std::to_string(number) +
                " \n\n==============================================================================\n\n"
                "                General Properties:\n                ================\n",
            std::string("Controller ID         : 0x") + idText + "\n",
            "Product Name          : " + hc(h, c + "productName") + "\n",
            "Serial Number         : " + hc(h, c + "serialNumber") + "\n",
            "Vendor ID             : 0x" + hex4(hc(h, c + "vendorId")) + "\n",
            "Sub-Vendor ID         : 0x" + hex4(hc(h, c + "subVendorId")) + "\n",
            "Device ID             : 0x007e \n",
            "SAS Address           : " + hex16(hc(h, c + "sasAddress")) + "\n",
            "Device Port Count     : " + hc(h, c + "portCount") + " \n",
            "Host Interface        : PCIE\n",
            "Metadata Size         : " + hc(h, c + "metadataSizeMb") + " MB\n",
            "Alarm Present         : Present\n",
            "Cache Flush Interval  : NA\n",
            card == 0 ? "Coercion Mode         : 1GB\n" : "Coercion Mode         : Unknown\n",
            "BBU Present           : Absent\n",
            "NVRAM Present         : Yes\n",
            "NVRAM Size            : NA\n",
            "BIOS Version          : " + hc(h, c + "images.1.version") + "\n",
            "NVDATA Version        : " + hc(h, c + "images.2.version") + "\n",
            "Native Command Queuing: Enabled\n",
            "Flash Size            : NA\n",
            "Shield State Supported: Yes\n\n\n                Solvantor Properties: \n                ================\n",
            "SSD Life Left    : " + hc(h, c + "lifeLeftPercent") + " %\n",
            card == 0 ? "Controller Status: Good\n" : "Controller Status: Unknown\n",
            "Life Curve Status: " + hc(h, c + "lifeCurveStatus") + " \n",
            card == 0 ? "Auxiliary Power  : Present\n" : "Auxiliary Power  : Not Supported\n",
            "\n\n\n                Firmware Properties: \n                ================\n",
            "Firmware Package Version: " + hc(h, c + "packageVersion") + "\n",
            "Firmware Version        : " + hc(h, c + "images.0.version") + "\n",
            "Firmware Build Time     : " + hc(h, c + "images.0.buildTime") + "\n",
            "Backend SAS Address 0   : " + hex16(hc(h, c + "backendSasAddresses.0")) + "\n",
            "Cluster Enable          : No\n",
            "Cluster Active          : No\n",
            "SSD Protection          : Enabled\n",
            "SSD Disk Cache Setting  : Enabled\n\n\n                Drive Security Properties: \n"
            "                ================\n",
            "Drive Security Capable  : No\n\n"};
    }
};

// Cards are numbered 0 and 1 in state order, after the RAID controller. The second report must
// follow the first, and the exit line must follow both.
TEST_F(HostCachingCards, EveryCardAfterTheRaidControllers) {
    EmuHost h = host("kq-cards-all");
    Result r = h.cli(words("KQ -SolvantorInfo -iALL"));
    EXPECT_EQ(0, r.exitCode) << r.out;
    std::vector<std::string> both = report(h, 0, 0, 0x200);
    std::vector<std::string> second = report(h, 1, 1, 0x300);
    both.insert(both.end(), second.begin(), second.end());
    both.push_back(exitLine(0));
    EXPECT_EQ("", clitest::missingInOrder(r.out, both)) << r.out;
    // The RAID controller is no card; the second card shows 16 backend addresses of its 40 ports.
    EXPECT_EQ(std::string::npos, r.out.find("Solvantor Index #2")) << r.out;
    // Each search restarts one character past the last hit, so every occurrence is counted once.
    size_t lines = 0;
    for (size_t at = r.out.find("Backend SAS Address "); at != std::string::npos;
         at = r.out.find("Backend SAS Address ", at + 1))
        ++lines;
    // 20 lines in total: card 1 contributes its 16 addresses, leaving 4 for card 0.
    EXPECT_EQ(4u + 16u, lines) << r.out;
    // The last of card 1's 16 addresses must be present, with its index printed as 15.
    EXPECT_NE(std::string::npos,
              r.out.find("Backend SAS Address 15   : " + hex16(hc(h, "cards.1.backendSasAddresses.15")) + "\n"))
        << r.out;
}

// -i picks a card by its position among the cards. The other card's serial number must not appear
// anywhere.
TEST_F(HostCachingCards, OneCardByItsNumberAmongTheCards) {
    EmuHost h = host("kq-cards-one");
    Result first = h.cli(words("KQ -SolvantorInfo -i0"));
    EXPECT_EQ(0, first.exitCode) << first.out;
    EXPECT_EQ("", clitest::missingInOrder(first.out, report(h, 0, 0, 0x200))) << first.out;
    EXPECT_EQ(std::string::npos, first.out.find(hc(h, "cards.1.serialNumber"))) << first.out;
    // The second card is numbered from 0 in the report; its full-width name ends at its field.
    Result second = h.cli(words("KQ -SolvantorInfo -i1"));
    EXPECT_EQ(0, second.exitCode) << second.out;
    EXPECT_EQ("", clitest::missingInOrder(second.out, report(h, 0, 1, 0x300))) << second.out;
    // The 80-character product name must appear whole and end directly at the newline.
    EXPECT_NE(std::string::npos, second.out.find("Product Name          : " + kLongProduct + "\n")) << second.out;
    EXPECT_EQ(std::string::npos, second.out.find(hc(h, "cards.0.serialNumber"))) << second.out;
}

// Index 2 is past the two cards. It prints exactly "No Solvantor at this index" with no newline
// before the exit line, and exits 1.
TEST_F(HostCachingCards, NoCardAtTheNumber) {
    EmuHost h = host("kq-cards-none");
    Result r = h.cli(words("KQ -SolvantorInfo -i2"));
    EXPECT_EQ(1, r.exitCode) << r.out;
    EXPECT_EQ(clitest::kBlankedLine + "No Solvantor at this index" + exitLine(1), r.out);
    // -i300 is rejected at parsing, also with exit 1, and no report is started.
    Result wide = h.cli(words("KQ -SolvantorInfo -i300"));
    EXPECT_EQ(1, wide.exitCode) << wide.out;
    EXPECT_NE(std::string::npos, wide.out.find("Failed to parse command. Use -h option for usage.\n")) << wide.out;
    EXPECT_EQ(std::string::npos, wide.out.find("Solvantor Index")) << wide.out;
}

} // namespace
