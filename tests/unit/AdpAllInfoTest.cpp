// The full adapter report in-process against the emulated firmware: which records stop the
// report and which only blank a line, the result when the clock and battery reads fail, and the
// pure pieces (POST delay lookup, RAID level names) on hand-made input.
#include "CpMgmt/CmdPro/adapter/AdpAllInfoCp.h"
#include "CpMgmt/CpController.h"
#include "frontend/ParsedObjectsAdapter.h"
#include "support/CliRun.h"
#include "support/EmulatedController.h"
#include "support/HostTemplate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::EmulatedController;
using clitest::words;

struct Report {
    int result;
    std::string out;
};

Report runReport(const EmuHost& h) {
    EmulatedController c(h);
    // The context owns its parsed object.
    AdpAllInfoParsedObject* command = new AdpAllInfoParsedObject(5, 0);
    CpController context(c.get(), command);
    AdpAllInfoCp processor;
    testing::internal::CaptureStdout();
    int result = processor.process(&context, command);
    return Report{result, testing::internal::GetCapturedStdout()};
}

bool has(const std::string& out, const std::string& line) { return out.find(line) != std::string::npos; }

std::vector<uint8_t> variableList(const std::vector<std::string>& strings) {
    std::vector<uint8_t> list(AdpAllInfoCp::kVariablesSize, 0);
    size_t pos = 4;
    for (const std::string& s : strings) {
        memcpy(&list[pos], s.data(), s.size());
        pos += s.size() + 1;
    }
    return list;
}

TEST(AdpAllInfoPure, PostDelayComesFromTheFirstDelaySodString) {
    struct Row {
        std::vector<std::string> strings;
        int delay;
    } rows[] = {
        {{"delaySOD=30"}, 30},
        {{"boardRev=B"}, 90},
        {{}, 90},
        {{"boardRev=B", "delaySOD=12=4", "delaySOD=7"}, 12},
        {{"delaySOD"}, 90}, // no '=': the default, and the lookup ends
        {{"delaySOD", "delaySOD=5"}, 90},
        {{"xdelaySODx=  -7"}, -7},
        {{"delaySOD=abc"}, 0},
    };
    for (const Row& r : rows) {
        std::vector<uint8_t> list = variableList(r.strings);
        EXPECT_EQ(r.delay, AdpAllInfoCp::postDelayOf(list.data(), list.size())) << r.strings.size();
    }
}

TEST(AdpAllInfoPure, PostDelayLookupStaysInsideAnUnterminatedList) {
    // A buffer full of one string that never ends: the lookup must stop at the buffer's end.
    std::vector<uint8_t> list(64, 'x');
    memcpy(&list[60], "dela", 4);
    EXPECT_EQ(90, AdpAllInfoCp::postDelayOf(list.data(), list.size()));
    memcpy(&list[48], "delaySOD=42", 11);
    list[59] = 'y';
    EXPECT_EQ(42, AdpAllInfoCp::postDelayOf(list.data(), list.size()));
}

TEST(AdpAllInfoPure, RaidLevelNames) {
    struct Row {
        uint8_t levels, layout;
        const char* text;
    } rows[] = {
        {0x00, 0x02, "NONE"},
        {0x00, 0x00, "RAID00"},
        {0x03, 0x06, "RAID0, RAID1, PRL 11, PRL11-RLQ0 DDF layout with no span"},
        {0x02, 0x0A, "RAID1, PRL 11 with spanning, PRL11-RLQ0 DDF layout with span"},
        {0x00, 0x07, "PRL 11, SRL 3 supported, PRL11-RLQ0 DDF layout with no span"},
        {0x00, 0x06, "PRL 11, PRL11-RLQ0 DDF layout with no span"},
        {0xF7, 0x02, "RAID0, RAID1, RAID5, RAID6, RAID10, RAID50, RAID60"},
        {0x08, 0x02, "RAID1E"},
    };
    for (const Row& r : rows)
        EXPECT_STREQ(r.text, AdpAllInfoCp::raidLevelText(r.levels, r.layout).c_str())
            << std::hex << int(r.levels) << " " << int(r.layout);
}

TEST(AdpAllInfo, RecordsThatStopTheReportAndRecordsThatOnlyBlankALine) {
    struct Row {
        const char* opcode;
        int status;   // firmware status armed for that command
        bool printed; // whether the report is printed
        int result;
        const char* shows; // a line that shows the failure
    } rows[] = {
        {"0x010E0201", 4, false, 4, "Failed to Perform AdpAll information Operation.\n"},
        // A report that prints nothing still says which read failed.
        {"0x010C0100", 5, false, 5, "Failed to Perform AdpAll information Operation.\n"},
        {"0x01010000", 6, false, 6, "Failed to Perform AdpAll information Operation.\n"},
        // Printed with the values of the failed read unknown (the manufacturing fields under the
        // failure's line); the report ends with the failure.
        {"0x010E0301", 7, true, 7, "Mfg. Date       : Unknown\n"},
        {"0x010B0100", 8, true, 8, "POST delay\t\t\t : Unknown\n"},
        {"0x010E8481", 9, true, 9, "Cluster Disable                  : Unknown\n"},
        {"0x01080101", 10, true, 10, "Current Time                     : Unknown\n"},
        // The FRU area is optional: one that cannot be read is not there, and the report is done.
        {"0x010E0302", 11, true, 0, "Battery FRU     : N/A\n"},
    };
    for (const Row& r : rows) {
        EmuHost h("adpallinfo-fail");
        h.emu(words("create --controllers 1"));
        h.emu(words(std::string("fault status --opcode ") + r.opcode + " --status " + std::to_string(r.status)));
        Report rep = runReport(h);
        EXPECT_EQ(r.result, rep.result) << r.opcode;
        EXPECT_EQ(r.printed, has(rep.out, "Adapter #0\n\n")) << r.opcode << rep.out;
        if (r.shows) {
            EXPECT_TRUE(has(rep.out, r.shows)) << r.opcode << rep.out;
        }
        if (r.printed) {
            EXPECT_TRUE(has(rep.out, "Time taken to detect CME         : 60s\n")) << r.opcode;
        }
    }
}

TEST(AdpAllInfo, ClockAndBatteryBothUnreadableGiveTheClockStatus) {
    EmuHost h("adpallinfo-clock");
    h.emu(words("create --controllers 1 --no-battery"));
    h.emu(words("fault status --opcode 0x01080101 --status 12"));
    Report rep = runReport(h);
    EXPECT_EQ(12, rep.result);
    EXPECT_TRUE(has(rep.out, "Battery FRU     : N/A\n"));
    EXPECT_TRUE(has(rep.out, "Current Time                     : Unknown\n"));
}

// Two records unread: both show as unknown, and the report ends with the first refusal.
TEST(AdpAllInfo, TwoUnreadRecordsEndWithTheFirst) {
    EmuHost h("adpallinfo-two");
    h.emu(words("create --controllers 1"));
    h.emu(words("fault status --opcode 0x010B0100 --status 8"));
    h.emu(words("fault status --opcode 0x01080101 --status 10"));
    Report rep = runReport(h);
    EXPECT_EQ(8, rep.result);
    EXPECT_TRUE(has(rep.out, "POST delay\t\t\t : Unknown\n")) << rep.out;
    EXPECT_TRUE(has(rep.out, "Current Time                     : Unknown\n")) << rep.out;
}

TEST(AdpAllInfo, EachRecordIsReadOnce) {
    EmuHost h("adpallinfo-once");
    h.emu(words("create --controllers 1"));
    Report rep = runReport(h);
    EXPECT_EQ(0, rep.result);
    if (getenv("SHOW_REPORT"))
        fprintf(stderr, "%s", rep.out.c_str());
    for (const char* op : {"0x010E0301", "0x010B0100", "0x010E8481", "0x010E0201", "0x010C0100", "0x01010000",
                           "0x01080101", "0x010E0302"})
        EXPECT_EQ(1u, clitest::journalCount(h, op)) << op;
}

TEST(AdpAllInfo, MissingParsedObjectSendsNothing) {
    EmuHost h("adpallinfo-null");
    h.emu(words("create --controllers 1"));
    EmulatedController c(h);
    CpController context(c.get(), nullptr);
    AdpAllInfoCp processor;
    testing::internal::CaptureStdout();
    EXPECT_EQ(-1, processor.process(&context, nullptr));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(has(out, "Dynamic cast failed on AdpAllInfoParsedObject *.\n")) << out;
    EXPECT_EQ(0u, clitest::journalCount(h));
}

TEST(AdpAllInfo, CreatorAcceptsOnlyKeyZero) {
    CommandProcessor* p = AdpAllInfoCp::create(0);
    EXPECT_NE(nullptr, p);
    delete p;
    EXPECT_EQ(nullptr, AdpAllInfoCp::create(1));
}

} // namespace
