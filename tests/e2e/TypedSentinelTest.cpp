// A typed number names one thing, even where the same number stands for "not given" inside the
// tool: a typed foreign-configuration index 255 names configuration 255 (refused like any index
// past the count), a typed tuning value 255 of -PerfMode is sent as typed, and a page length past
// one byte is refused rather than dropped.
#include "support/CliRun.h"
#include "support/EmuState.h"
#include "support/HostTemplate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using clitest::EmuHost;
using clitest::exitLine;
using clitest::kBlankedLine;
using clitest::words;

// A host whose controller sees two foreign configurations: a mirror and a stripe of other hosts.
const clitest::HostCopies& twoForeignSets() {
    static EmuHost mirror("sentinel-src-r1"), stripe("sentinel-src-r0");
    static bool made = false;
    if (!made) {
        mirror.emu(words("create --drives 8 --mixed-drives --drive-states 0=jbod,1=jbod,2=jbod,3=jbod --lds 1:2"));
        stripe.emu(words("create --drives 8 --mixed-drives --drive-states 0=jbod,1=jbod,2=jbod,3=jbod,4=jbod,5=jbod "
                         "--lds 0:2"));
        made = true;
    }
    static clitest::HostCopies copies({"create --drives 4", "foreign add --from " + mirror.stateFile(),
                                       "foreign add --from " + stripe.stateFile(), "journal clear"});
    return copies;
}

struct ForeignRow {
    const char* name;
    const char* line;
};

std::ostream& operator<<(std::ostream& out, const ForeignRow& row) { return out << row.name; }

const ForeignRow kForeignRows[] = {
    {"Clear", "-CfgForeign -Clear 255 -a0"},
    {"Import", "-CfgForeign -Import 255 -a0"},
    {"Display", "-CfgForeign -Dsply 255 -a0"},
    {"Preview", "-CfgForeign -Preview 255 -a0"},
    {"ImportWithKey", "-CfgForeign -Import 255 -SecurityKey Ab1!cdef -a0"},
};

class TypedForeignIndex : public ::testing::TestWithParam<ForeignRow> {};

TEST_P(TypedForeignIndex, TwoHundredFiftyFiveIsPastTheCount) {
    const ForeignRow& row = GetParam();
    std::unique_ptr<EmuHost> h = twoForeignSets().copy(std::string("sentinel-") + row.name);
    // The controllers are compared: the device node the tool makes to reach one is the host's.
    const std::string before = clitest::controllersState(*h);
    const clitest::Result run = h->cli(words(row.line));
    EXPECT_EQ(kBlankedLine + "Foreign configuration 255 does not exist on controller 0.\n" + exitLine(1), run.out);
    EXPECT_EQ(1, run.exitCode);
    // Only the count was asked for: nothing read, previewed, imported or cleared.
    EXPECT_EQ(1u, clitest::journalCount(*h, 0x04060100));
    for (unsigned long opcode : {0x04060200ul, 0x04060300ul, 0x04060400ul, 0x04060500ul})
        EXPECT_EQ(0u, clitest::journalCount(*h, opcode)) << std::hex << opcode;
    EXPECT_EQ(before, clitest::controllersState(*h));
    EXPECT_EQ(2u, clitest::loadState(*h).controllers.at(0).foreignConfigs.size());
}

INSTANTIATE_TEST_SUITE_P(Rows, TypedForeignIndex, ::testing::ValuesIn(kForeignRows),
                         [](const ::testing::TestParamInfo<ForeignRow>& info) { return std::string(info.param.name); });

// Extended capabilities with performance tuning (controller-information byte 1957 bit 5).
const char* const kPerfTuning = "8396929";

struct PerfRow {
    const char* name;
    const char* oemId;
    const char* line;
    std::string out;
    int exitCode;
    const char* perfTuning; // properties.perfTuning afterwards
};

std::ostream& operator<<(std::ostream& out, const PerfRow& row) { return out << row.name; }

const PerfRow kPerfRows[] = {
    // 255 typed after -NumIOsToOrder is a number of I/Os, sent in units of ten.
    {"OrderedIos", "0", "-AdpSetProp -PerfMode 0 -MaxFlushLines 16 -NumIOsToOrder 255 -a0",
     "Adapter 0: Set Perf Mode :  0 Max Flush Lines :  16 , Number of Order IOs : 255 \n success.\n", 0, "[16,25,0,0]"},
    {"FlushLines", "0", "-AdpSetProp -PerfMode 0 -MaxFlushLines 255 -NumIOsToOrder 50 -a0",
     "Adapter 0: Set Perf Mode :  0 Max Flush Lines :  255 , Number of Order IOs : 50 \n success.\n", 0, "[255,5,0,0]"},
    {"Latency", "2", "-AdpSetProp -PerfMode 1 -MaxFlushLines 8 -MaxPDLatencyMS 255 -a0",
     "Adapter 0: Set Perf Mode :  1 Max Flush Lines :  8 , Max PD I/O Latency(ms) : 255 \n success.\n", 0,
     "[0,0,8,10]"},
    // Typed, the latency is the wrong option for this firmware: refused, not dropped in silence.
    {"LatencyOnOrderedIoOem", "0", "-AdpSetProp -PerfMode 1 -MaxFlushLines 8 -MaxPDLatencyMS 255 -a0",
     "maxPDLatency is an Invalid option\n", 1, "[0,0,0,0]"},
    {"OrderedIosOnLatencyOem", "2", "-AdpSetProp -PerfMode 1 -MaxFlushLines 255 -NumIOsToOrder 255 -a0",
     "numOrderIOs is an Invalid option\n", 1, "[0,0,0,0]"},
};

class TypedPerfTuning : public ::testing::TestWithParam<PerfRow> {};

TEST_P(TypedPerfTuning, TwoHundredFiftyFiveIsAValue) {
    const PerfRow& row = GetParam();
    EmuHost h = clitest::copiedHost(
        std::string("sentinel-perf-") + row.name, "",
        {{"controllers.0.identity.oemId", row.oemId}, {"controllers.0.capabilities.extendedCaps", kPerfTuning}});
    const clitest::Result run = h.cli(words(row.line));
    EXPECT_EQ(kBlankedLine + row.out + exitLine(row.exitCode), run.out);
    EXPECT_EQ(row.exitCode, run.exitCode);
    EXPECT_EQ(row.perfTuning, clitest::stateValue(h, "controllers.0.properties.perfTuning"));
}

INSTANTIATE_TEST_SUITE_P(Rows, TypedPerfTuning, ::testing::ValuesIn(kPerfRows),
                         [](const ::testing::TestParamInfo<PerfRow>& info) { return std::string(info.param.name); });

// A page length is one byte: a longer one is refused before the command runs.
TEST(TypedPageLength, AboveOneByteIsRefused) {
    for (const char* tail : {" -page 256", " -page 280", " -page 65536"}) {
        SCOPED_TRACE(tail);
        EmuHost h = clitest::copiedHost("sentinel-page", "");
        const std::string before = clitest::readFile(h.stateFile());
        const clitest::Result run = h.cli(words(std::string("-PDList -a0") + tail));
        EXPECT_EQ(kBlankedLine + "Failed to parse command. Use -h option for usage.\n" + exitLine(1), run.out);
        EXPECT_EQ(1, run.exitCode);
        EXPECT_EQ("", clitest::journalHistogram(h));
        EXPECT_EQ(before, clitest::readFile(h.stateFile()));
    }
    EmuHost h = clitest::copiedHost("sentinel-page-byte", "");
    EXPECT_EQ(0, h.cli(words("-PDList -a0 -page 255")).exitCode);
}

} // namespace
