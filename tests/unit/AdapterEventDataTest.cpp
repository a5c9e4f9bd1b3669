// The adapter's event-log, event-capture and drive-monitoring operations and a drive's statistics
// reads against the emulated firmware, in-process: what each sends (journal) and what it hands
// out.
#include "controller/LeBytes.h"
#include "raid/adapter/Adapter.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/manager/RaidManager.h"
#include "support/CliRun.h"
#include "support/EmuState.h"
#include "support/EmulatedController.h"
#include "support/HostTemplate.h"

#include <gtest/gtest.h>

#include <string.h>

namespace {

using clitest::EmuHost;
using clitest::EmulatedController;
using clitest::words;

// Returns the adapter held by the manager for controller C. It uses EXPECT rather than ASSERT
// because gtest's fatal checks need a function returning void. The result is nullptr when the
// manager is missing or getAdapter fails, and callers ASSERT on it.
Adapter* adapterOf(Controller* c) {
    RaidManager* m = RaidManager::getInstance(c);
    Adapter* a = nullptr;
    EXPECT_NE(nullptr, m);
    EXPECT_EQ(0, m ? m->getAdapter(&a) : -1);
    return a;
}

// The fault is armed with --count 1, so only the first of the three calls fails. The two calls
// after it succeed and hand out one and the same block.
TEST(AdapterEventData, EventLogInformationIsReadAtEveryCallIntoOneBlock) {
    EmuHost h("adapter-eventinfo");
    clitest::makeHostState(h, "", [](emu::Host&) {});
    // The first read fails: it keeps nothing and hands nothing out.
    h.emu(words("fault status --opcode 0x01040100 --status 0x03 --count 1"));
    EmulatedController ec(h);
    Adapter* a = adapterOf(ec.get());
    ASSERT_NE(nullptr, a);
    void* failed = nullptr;
    // The armed status 3 comes back as the method's result, and the out pointer keeps its nullptr.
    EXPECT_EQ(3, a->getEventLogInfo(&failed));
    EXPECT_EQ(nullptr, failed);
    void* first = nullptr;
    void* second = nullptr;
    ASSERT_EQ(0, a->getEventLogInfo(&first));
    ASSERT_EQ(0, a->getEventLogInfo(&second));
    EXPECT_EQ(first, second);
    // The failed call is journalled as well: one send per call, three sends in all.
    EXPECT_EQ(3u, clitest::journalCount(h, 0x01040100));
    const emu::EventLog log = clitest::loadState(h).controllers[0].eventLog;
    // The block is checked against the emulated state: the newest sequence number sits at byte 0
    // and the boot one at byte 16, both 32 bits wide.
    EXPECT_EQ(log.newest, u32At(first, 0));
    EXPECT_EQ(log.boot, u32At(first, 16));
}

TEST(AdapterEventData, DriveMonitoringControlAndConfiguration) {
    EmuHost h("adapter-dpm");
    clitest::makeHostState(h, "", [](emu::Host&) {});
    EmulatedController ec(h);
    Adapter* a = adapterOf(ec.get());
    ASSERT_NE(nullptr, a);
    // Actions past the clear send nothing.
    EXPECT_EQ(0, a->controlDpm(3, 0));
    EXPECT_EQ(0u, clitest::journalCount(h, 0x0A030000));
    EXPECT_EQ(0, a->controlDpm(2, 30));
    std::vector<std::string> sent = clitest::journalLinesOf(h, "0x0A030000");
    ASSERT_EQ(1u, sent.size());
    // Traced mailbox: action 2 as 02000000, then 30 (0x1e) as 1e000000, then four zero bytes.
    EXPECT_EQ("020000001e00000000000000", clitest::mailboxOf(sent[0]));

    // Action 0 leaves monitoring disabled. The read back passes nullptr for the copy buffer, and
    // enabled starts at 1, so the 0 seen proves it was written.
    EXPECT_EQ(0, a->controlDpm(0, 0));
    uint8_t enabled = 1;
    EXPECT_EQ(0, a->getDpmConfig(&enabled, nullptr));
    EXPECT_EQ(0, enabled);
    EXPECT_EQ(0, a->controlDpm(1, 0));
    uint8_t copy[16];
    // The 0xEE fill means bytes that getDpmConfig never wrote cannot match the state's values by
    // chance.
    memset(copy, 0xEE, sizeof copy);
    EXPECT_EQ(0, a->getDpmConfig(&enabled, copy));
    EXPECT_EQ(1, enabled);
    const emu::DpmConfig dpm = clitest::loadState(h).controllers[0].dpm;
    // Configuration copy layout: a 16-bit field at offset 2 and a 32-bit field at offset 8.
    EXPECT_EQ(dpm.maxAveragingCommands, u16At(copy, 2));
    EXPECT_EQ(dpm.timeStampFrequency, u32At(copy, 8));
}

TEST(AdapterEventData, DriveStatisticsNameTheDriveAndTheType) {
    EmuHost h("adapter-pdstats");
    clitest::makeHostState(h, "", [](emu::Host&) {});
    EmulatedController ec(h);
    RaidManager* m = RaidManager::getInstance(ec.get());
    ASSERT_NE(nullptr, m);
    ASSERT_EQ(0, m->refresh());
    // Device id 9 is the second drive of the emulated state, as the ASSERT on drives[1] confirms.
    PhysicalDevice* drive = m->findPhysicalDeviceById(9);
    ASSERT_NE(nullptr, drive);
    const emu::Drive d = clitest::loadState(h).controllers[0].drives[1];
    ASSERT_EQ(9u, d.deviceId);
    // Clearing the journal after refresh leaves only the three statistics reads below in it.
    h.emu(words("journal clear"));
    uint8_t header[56];
    // For the 56-byte header of type 4, iops is at offset 0 and sectorsRead is a 64-bit value at
    // 0x10.
    ASSERT_EQ(0, drive->getDpmStatHeader(4, header));
    EXPECT_EQ(d.statistics.iops, u32At(header, 0));
    EXPECT_EQ(d.statistics.sectorsRead, u64At(header, 0x10));
    uint8_t histogram[152];
    ASSERT_EQ(0, drive->getDpmHistogram(histogram));
    // The 152 bytes hold 38 four-byte bins, so bin 37, at byte 148, is the last one.
    EXPECT_EQ(d.statistics.histogram[37], u32At(histogram, 37 * 4));
    uint8_t longest[400];
    ASSERT_EQ(0, drive->getDpmStatData(2, longest));
    EXPECT_EQ(d.statistics.longest[0].time, u32At(longest, 0x14));
    const std::vector<std::string> sent = clitest::journalLinesOf(h, "0x0A020000");
    ASSERT_EQ(3u, sent.size());
    // The drive reference (device id, sequence number), then the type.
    EXPECT_EQ("0900010004000000", clitest::mailboxOf(sent[0]).substr(0, 16));
    EXPECT_NE(std::string::npos, sent[0].find(" length 56 "));
    // getDpmHistogram takes no type argument, yet its mailbox carries type 3.
    EXPECT_EQ("0900010003000000", clitest::mailboxOf(sent[1]).substr(0, 16));
    EXPECT_NE(std::string::npos, sent[1].find(" length 152 "));
    // Only the length of the third read is checked; its mailbox is not.
    EXPECT_NE(std::string::npos, sent[2].find(" length 400 "));
}

} // namespace

namespace {

// The state file cannot hold more than the firmware records carry.
TEST(EventStateBounds, ListsLongerThanTheirRecordsAreRefused) {
    // The lengths 97, 39, 11 and 17 must be refused. The 39 bins are one more than the 38 bins of
    // the 152-byte histogram read.
    struct Row {
        const char* name;
        void (*change)(emu::Host&);
    };
    const Row rows[] = {
        {"event arguments",
         [](emu::Host& h) {
             // The list is resized to one entry so that event 0 exists to carry the arguments.
             h.controllers[0].events.resize(1);
             h.controllers[0].events[0].args.assign(97, 1);
         }},
        {"histogram bins", [](emu::Host& h) { h.controllers[0].drives[0].statistics.histogram.assign(39, 1); }},
        {"longest commands", [](emu::Host& h) { h.controllers[0].drives[0].statistics.longest.resize(11); }},
        {"command bytes", [](emu::Host& h) { h.controllers[0].drives[0].statistics.longest[0].cdb.assign(17, 1); }},
    };
    for (const Row& row : rows) {
        // The unchanged default host must parse first, so that a later refusal can come only from
        // the row's change.
        emu::Host host = emu::defaultHost();
        std::string error;
        emu::Host parsed;
        ASSERT_TRUE(emu::parseHost(emu::hostToJson(host), parsed, error)) << error;
        row.change(host);
        EXPECT_FALSE(emu::parseHost(emu::hostToJson(host), parsed, error)) << row.name;
        // The error names the offending path under the first controller.
        EXPECT_NE(std::string::npos, error.find("controllers.0.")) << error;
    }
}

} // namespace
