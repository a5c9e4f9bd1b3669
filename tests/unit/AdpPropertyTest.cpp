// The controller-property command: its parser on lines the grammar accepts (ids, values, the
// three parsed-object forms and the values that do not fit), the settings-file parsers, and the
// processor in-process where the command line cannot reach: a controller information that cannot
// be read, and set requests that carry a display value.
#include "CpMgmt/CommandProcessor.h"
#include "CpMgmt/CpController.h"
#include "frontend/ParsedObjectsAdapter.h"
#include "support/CliRun.h"
#include "support/EmuState.h"
#include "support/EmulatedController.h"
#include "support/HostTemplate.h"
#include "support/ParseLine.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace {

using clitest::EmuHost;
using clitest::EmulatedController;
using clitest::words;

// A property line and its parsed object's fields. The three tuning fields expect 255 whenever the
// line does not set them.
struct ParserRow {
    const char* line;
    bool ok;
    uint16_t command;
    uint16_t id;
    int32_t value;
    uint8_t maxFlushLines;
    int32_t secondValue;
    uint8_t maxPdLatencyMs;
};

void PrintTo(const ParserRow& r, std::ostream* os) { *os << r.line; }

// The command ids that -AdpSetProp and -AdpGetProp lines must produce.
const uint16_t kSet = 11;
const uint16_t kGet = 12;

// Typed numbers are checked against each property's range: RebuildRate up to 100, CoercionMode up
// to 2, PredFailPollInterval up to 65535, percentages up to 255. Named forms carry their own
// value, such as AlarmSilence 2, AlarmDsply 3, NCQEnbl 0 and NCQDsbl 1, and -AdpGetProp
// RebuildRate carries -1. -DisableLdPS puts -interval in value and -time (at most 1439) in
// secondValue. -NumIOsToOrder goes to secondValue and -MaxPDLatencyMS to its own field.
const ParserRow kParserRows[] = {
    {"-AdpSetProp RebuildRate 30 -a0", true, kSet, 272, 30, 255, 255, 255},
    {"-AdpSetProp RebuildRate 100 -a0", true, kSet, 272, 100, 255, 255, 255},
    {"-AdpSetProp RebuildRate 101 -a0", false, 0, 0, 0, 0, 0, 0},
    {"-AdpSetProp CoercionMode 2 -a0", true, kSet, 279, 2, 255, 255, 255},
    {"-AdpSetProp CoercionMode 3 -a0", false, 0, 0, 0, 0, 0, 0},
    {"-AdpSetProp PredFailPollInterval 65535 -a0", true, kSet, 281, 65535, 255, 255, 255},
    {"-AdpSetProp PredFailPollInterval 65536 -a0", false, 0, 0, 0, 0, 0, 0},
    {"-AdpSetProp EnableJBOD 2 -a0", false, 0, 0, 0, 0, 0, 0},
    {"-AdpSetProp AutoDetectBackPlaneDsbl 3 -a0", true, kSet, 290, 3, 255, 255, 255},
    {"-AdpGetProp RebuildRate -a0", true, kGet, 272, -1, 255, 255, 255},
    {"-AdpSetProp AlarmSilence -aALL", true, kSet, 284, 2, 255, 255, 255},
    {"-AdpGetProp AlarmDsply -a0", true, kGet, 284, 3, 255, 255, 255},
    {"-AdpSetProp NCQEnbl -a0", true, kSet, 4176, 0, 255, 255, 255},
    {"-AdpSetProp NCQDsbl -a0", true, kSet, 4176, 1, 255, 255, 255},
    {"-AdpGetProp NCQDsply -a0", true, kGet, 4176, 2, 255, 255, 255},
    {"-AdpSetProp AutoEnhancedImportEnbl -a0", true, kSet, 4177, 1, 255, 255, 255},
    {"-AdpGetProp AutoEnhancedImportDsply -a0", true, kGet, 4177, 2, 255, 255, 255},
    {"-AdpGetProp EccBucketCount -a0", true, kGet, 288, 0, 255, 255, 255},
    {"-AdpGetProp WBSupport -a0", true, kGet, 345, 0, 255, 255, 255},
    {"-AdpSetProp DefaultSnapshotSpace 150% -a0", true, kSet, 390, 150, 255, 255, 255},
    {"-AdpSetProp DefaultViewSpace 255% -a0", true, kSet, 388, 255, 255, 255, 255},
    {"-AdpSetProp AutoSnapshotSpace 256% -a0", false, 0, 0, 0, 0, 0, 0},
    {"-AdpSetProp -DefaultLdPSPolicy -MaximumWithoutCaching -a0", true, kSet, 599, 6, 255, 255, 255},
    {"-AdpSetProp -DefaultLdPSPolicy -None -a0", true, kSet, 599, 254, 255, 255, 255},
    {"-AdpSetProp -DefaultLdPSPolicy -Automatic -a0", true, kSet, 599, 1, 255, 255, 255},
    {"-AdpSetProp -DefaultLdPSPolicy -Maximum -a0", true, kSet, 599, 2, 255, 255, 255},
    {"-AdpSetProp -DisableLdPS -interval 4 -time 120 -a0", true, kSet, 600, 4, 255, 120, 255},
    {"-AdpSetProp -DisableLdPS -interval 255 -time 1439 -a0", true, kSet, 600, 255, 255, 1439, 255},
    {"-AdpSetProp -DisableLdPS -interval 256 -time 120 -a0", false, 0, 0, 0, 0, 0, 0},
    {"-AdpSetProp -DisableLdPS -interval 4 -time 1440 -a0", false, 0, 0, 0, 0, 0, 0},
    {"-AdpSetProp -PerfMode 1 -a0", true, kSet, 636, 1, 255, 255, 255},
    {"-AdpSetProp -PerfMode 2 -a0", false, 0, 0, 0, 0, 0, 0},
    {"-AdpSetProp -PerfMode 1 -MaxFlushLines 8 -NumIOsToOrder 16 -a0", true, kSet, 636, 1, 8, 16, 255},
    {"-AdpSetProp -PerfMode 1 -MaxFlushLines 8 -MaxPDLatencyMS 100 -a0", true, kSet, 636, 1, 8, 255, 100},
    // A typed flush-line count of 255 is a count: the tuning value after it is carried as typed.
    {"-AdpSetProp -PerfMode 0 -MaxFlushLines 255 -NumIOsToOrder 16 -a0", true, kSet, 636, 0, 255, 16, 255},
    {"-AdpSetProp -PerfMode 0 -MaxFlushLines 255 -MaxPDLatencyMS 100 -a0", true, kSet, 636, 0, 255, 255, 100},
    // No typed number is cut to fit its byte.
    {"-AdpSetProp -PerfMode 1 -MaxFlushLines 300 -NumIOsToOrder 16 -a0", false, 0, 0, 0, 0, 0, 0},
    {"-AdpSetProp -PerfMode 1 -MaxFlushLines 8 -NumIOsToOrder 256 -a0", false, 0, 0, 0, 0, 0, 0},
    {"-AdpSetProp -PerfMode 1 -MaxFlushLines 8 -MaxPDLatencyMS 256 -a0", false, 0, 0, 0, 0, 0, 0},
    {"-AdpSetProp SpinUpEncDrvCnt 255 -a0", true, kSet, 602, 255, 255, 255, 255},
    {"-AdpSetProp SpinUpEncDelay 256 -a0", false, 0, 0, 0, 0, 0, 0},
    {"-AdpSetProp ENABLEEGHSP 1 -a0", true, kSet, 629, 1, 255, 255, 255},
    {"-AdpSetProp ENABLEEUG 2 -a0", false, 0, 0, 0, 0, 0, 0},
    {"-AdpSetProp SecureAllPds 1 -a0", false, 0, 0, 0, 0, 0, 0},
    {"-AdpGetProp SecurityKeyPerPd -a0", false, 0, 0, 0, 0, 0, 0},
};

class AdpPropertyParserRows : public testing::TestWithParam<ParserRow> {};

// A refused line must give a null list. An accepted one must give exactly one AdpPropertyPo, and
// every field of it is compared.
TEST_P(AdpPropertyParserRows, IdValueAndForm) {
    const ParserRow& r = GetParam();
    const clitest::ParsedLine parsed(r.line);
    ParsedObjectList* list = parsed.list;
    if (!r.ok) {
        EXPECT_EQ(nullptr, list);
        return;
    }
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(1u, list->getCount());
    const AdpPropertyPo* po = dynamic_cast<const AdpPropertyPo*>(list->get(0));
    ASSERT_NE(nullptr, po);
    EXPECT_EQ(r.command, po->getCommandId());
    EXPECT_EQ(r.id, po->getPropertyId());
    EXPECT_EQ(r.value, po->getValue());
    EXPECT_EQ(r.maxFlushLines, po->getMaxFlushLines());
    EXPECT_EQ(r.secondValue, po->getSecondValue());
    EXPECT_EQ(r.maxPdLatencyMs, po->getMaxPdLatencyMs());
}

INSTANTIATE_TEST_SUITE_P(Lines, AdpPropertyParserRows, testing::ValuesIn(kParserRows));

// One ParsedLine is reused for three lines through parse. The list is read again after each parse
// so the checks see the new line's objects. -Read gives isWrite 0 and -Write gives 1.
// -AdpSetVerify with -a0,1 gives two objects, in adapter order.
TEST(AdpSettingsParsers, FileNameDirectionAndAdapters) {
    clitest::ParsedLine parsed("-AdpSettings -Read -f defaults.txt -a0");
    ParsedObjectList* list = parsed.list;
    ASSERT_NE(nullptr, list);
    const AdpSettingsPo* settings = dynamic_cast<const AdpSettingsPo*>(list->get(0));
    ASSERT_NE(nullptr, settings);
    EXPECT_EQ(18, settings->getCommandId());
    EXPECT_EQ(0, settings->isWrite());
    EXPECT_STREQ("defaults.txt", settings->getFileName().c_str());

    parsed.parse("-AdpSettings -Write -f out.txt -a1");
    list = parsed.list;
    ASSERT_NE(nullptr, list);
    settings = dynamic_cast<const AdpSettingsPo*>(list->get(0));
    ASSERT_NE(nullptr, settings);
    EXPECT_EQ(1, settings->isWrite());
    EXPECT_EQ(1, settings->getAdapter());

    parsed.parse("-AdpSetVerify -f mfg.txt -a0,1");
    list = parsed.list;
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(2u, list->getCount());
    for (unsigned char i = 0; i < 2; ++i) {
        const AdpSetVerifyPo* verify = dynamic_cast<const AdpSetVerifyPo*>(list->get(i));
        ASSERT_NE(nullptr, verify);
        EXPECT_EQ(65, verify->getCommandId());
        EXPECT_EQ(i, verify->getAdapter());
        EXPECT_STREQ("mfg.txt", verify->getFileName().c_str());
    }
}

// ---- The processor in-process ---------------------------------------------------------------

struct PropertyRun {
    // The processor's return code, everything it printed, and the controller number used in its
    // messages.
    int result;
    std::string out;
    int adapter; // the number the controller's messages carry
};

// Builds the parsed object by hand, for adapter 0, so values the command line would never produce
// still reach the processor. It then asks the factory for a processor and runs it against an
// emulated controller built from the host. If no processor is made, it returns 0 with no output,
// after the EXPECT has recorded the failure.
PropertyRun runProperty(const EmuHost& h, uint16_t command, uint16_t id, int32_t value) {
    EmulatedController c(h);
    AdpPropertyPo* po = new AdpPropertyPo(command, id, value, 0);
    CpController context(c.get(), po);
    std::unique_ptr<CommandProcessor> processor(CpFactory::getInstance()->createProcessor(&context, po));
    EXPECT_NE(nullptr, processor);
    if (!processor)
        return PropertyRun{0, "", 0};
    // Capture starts just before process, so only the processor's own output is compared.
    testing::internal::CaptureStdout();
    int result = processor->process(&context, po);
    // The controller number is read from the emulated controller, so the expected messages do not
    // fix its value.
    return PropertyRun{result, testing::internal::GetCapturedStdout(), c.get()->getControllerId()->getNumber()};
}

// The emulator is made to fail opcode 0x01010000 with status 3. For both Get and Set, the
// processor must return 3, print only the failure line for its adapter, and the journal must show
// neither 0x01020100 nor 0x01020200.
TEST(AdpPropertyCp, UnreadableControllerInformationDecidesNothing) {
    struct Row {
        uint16_t command;
        const char* line;
    } rows[] = {{kGet, ": Failed to Get Adapter Properties.\n"}, {kSet, ": Failed to Set Adapter Properties.\n"}};
    for (const Row& r : rows) {
        EmuHost h("adpprop-info-unreadable");
        h.emu(words("fault status --opcode 0x01010000 --status 3 --count -1"));
        // The schedule would need the controller's support, which an unread record cannot show.
        PropertyRun run = runProperty(h, r.command, 600, 4);
        EXPECT_EQ(3, run.result);
        EXPECT_EQ("Adapter " + std::to_string(run.adapter) + r.line, run.out);
        EXPECT_EQ(0u, clitest::journalCount(h, 0x01020100));
        EXPECT_EQ(0u, clitest::journalCount(h, 0x01020200));
    }
}

// The parser only pairs these values (284 with 3, 4176 with 2, 4177 with 2) with Get, through the
// display forms, so a Set carrying one can only be built in-process. It must return -1 and print
// the invalid-option line followed by the failure line.
TEST(AdpPropertyCp, ASetCarryingADisplayValueWritesNothing) {
    struct Row {
        uint16_t id;
        int32_t value;
    } rows[] = {{284, 3}, {4176, 2}, {4177, 2}};
    for (const Row& r : rows) {
        EmuHost h("adpprop-display-value");
        PropertyRun run = runProperty(h, kSet, r.id, r.value);
        EXPECT_EQ(-1, run.result) << r.id;
        EXPECT_EQ("Invalid option specified.\nAdapter " + std::to_string(run.adapter) +
                      ": Failed to Set Adapter Properties.\n",
                  run.out)
            << r.id;
        EXPECT_EQ(0u, clitest::journalCount(h, 0x01020200)) << r.id;
        // The four counts are summed, so one check shows that none of those opcodes reached the
        // controller.
        EXPECT_EQ(0, clitest::journalCount(h, 0x01030100) + clitest::journalCount(h, 0x01030200) +
                         clitest::journalCount(h, 0x01030300) + clitest::journalCount(h, 0x01030400))
            << r.id;
    }
}

} // namespace
