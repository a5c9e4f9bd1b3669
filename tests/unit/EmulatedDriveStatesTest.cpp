// The emulated firmware's drive-state machine on its own: the state change request, missing rows,
// locate, removal and spare removal, with mailboxes laid out here from the request tables.
#include "emulator/ConfigBuilder.h"
#include "emulator/HostState.h"
#include "emulator/firmware/Firmware.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Ten drives (device ids 8-17 in slots 0-9); a RAID 1 of drives 8 and 9 on array 0.
emu::Host baseHost() {
    emu::Host h;
    emu::Controller c;
    // Ten drives, whose ids 8 to 17 the tests below use directly.
    emu::populateController(c, 0, 1, 10);
    h.controllers.push_back(c);
    std::string error;
    EXPECT_TRUE(emu::addLogicalDrive(h.controllers[0], 1, 2, 1, 100, error)) << error;
    return h;
}

// Looks a drive up by device id. On a miss it records a failure and returns the first drive, so
// the caller still holds a reference and the test goes on.
emu::Drive& drive(emu::Host& h, uint32_t deviceId) {
    for (emu::Drive& d : h.controllers[0].drives)
        if (d.deviceId == deviceId)
            return d;
    ADD_FAILURE() << "no drive " << deviceId;
    return h.controllers[0].drives[0];
}

// Little-endian 16-bit store into a mailbox byte pair.
void put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// The request with the drive's reference (device id, sequence number plus SHIFT) in mailbox bytes
// 0-3 and WORD1 in bytes 4-7.
uint8_t send(emu::Host& h, uint32_t opcode, uint32_t deviceId, uint32_t word1 = 0, int shift = 0,
             bool* changed = nullptr) {
    emu::FirmwareContext ctx{h, h.controllers[0], false};
    emu::DcmdRequest rq;
    rq.opcode = opcode;
    // An unknown device keeps sequence 0, so device 99 is sent as (99, shift).
    uint32_t sequence = 0;
    for (const emu::Drive& d : h.controllers[0].drives)
        if (d.deviceId == deviceId)
            sequence = d.sequence;
    put16(rq.mailbox + 0, deviceId);
    put16(rq.mailbox + 2, sequence + shift);
    // WORD1 is split low half first. For (1 << 16) | ref, bytes 4-5 hold ref and bytes 6-7 hold 1.
    put16(rq.mailbox + 4, word1 & 0xFFFF);
    put16(rq.mailbox + 6, word1 >> 16);
    uint8_t status = emu::runDcmd(ctx, rq);
    // The context's changed flag is handed back so tests can check that a refusal marks nothing.
    if (changed)
        *changed = ctx.changed;
    return status;
}

// The state-change opcode. The target state code rides in WORD1.
const uint32_t kSetState = 0x02030100;

struct Transition {
    const char* name;
    const char* from;
    uint32_t deviceId; // 8 is a member of array 0, 12 is free
    uint32_t to;
    uint8_t status;
};

// Lets gtest print a row by its name in failure messages instead of its raw bytes.
void PrintTo(const Transition& t, std::ostream* os) { *os << t.name; }

class EmulatedDriveStates : public ::testing::TestWithParam<Transition> {};

TEST_P(EmulatedDriveStates, TheStateChangeRequest) {
    const Transition& t = GetParam();
    emu::Host h = baseHost();
    // The starting state is set directly on the drive, bypassing the firmware.
    drive(h, t.deviceId).state = t.from;
    // A copy rather than a reference, so before keeps the old state and sequence.
    const emu::Drive before = drive(h, t.deviceId);
    bool changed = false;
    EXPECT_EQ(t.status, send(h, kSetState, t.deviceId, t.to, 0, &changed));
    const emu::Drive& after = drive(h, t.deviceId);
    if (t.status == 0) {
        EXPECT_EQ(t.to, emu::driveStateCode(after.state));
        // Each accepted change bumps the sequence by one, which makes references taken before it
        // stale.
        EXPECT_EQ(before.sequence + 1, after.sequence);
        EXPECT_TRUE(changed);
    } else {
        EXPECT_EQ(before.state, after.state);
        EXPECT_EQ(before.sequence, after.sequence);
        EXPECT_FALSE(changed);
    }
}

// The event-log test shows that 0x00 is UNCONFIGURED-GOOD and 0x40 is JBOD. Refusals answer 0x32:
// members to good or JBOD, free drives to offline or online, a spare to offline, the state already
// held, and the unknown code 0x99.
INSTANTIATE_TEST_SUITE_P(Table, EmulatedDriveStates,
                         ::testing::Values(Transition{"memberOffline", "online", 8, 0x10, 0},
                                           Transition{"memberOnline", "offline", 8, 0x18, 0},
                                           Transition{"rebuildOnline", "rebuild", 8, 0x18, 0},
                                           Transition{"freeJbod", "unconfigured-good", 12, 0x40, 0},
                                           Transition{"jbodGood", "jbod", 12, 0x00, 0},
                                           Transition{"badGood", "unconfigured-bad", 12, 0x00, 0},
                                           Transition{"memberGood", "online", 8, 0x00, 0x32},
                                           Transition{"memberJbod", "online", 8, 0x40, 0x32},
                                           Transition{"freeOffline", "unconfigured-good", 12, 0x10, 0x32},
                                           Transition{"freeOnline", "unconfigured-good", 12, 0x18, 0x32},
                                           Transition{"spareOffline", "hot-spare", 12, 0x10, 0x32},
                                           Transition{"sameState", "online", 8, 0x18, 0x32},
                                           Transition{"unknownState", "unconfigured-good", 12, 0x99, 0x32}),
                         [](const ::testing::TestParamInfo<Transition>& info) { return std::string(info.param.name); });

TEST(EmulatedDriveStatesRequests, AStaleOrUnknownReferenceIsRefused) {
    emu::Host h = baseHost();
    // Device 99 is unknown (12). A sequence one ahead, or one behind for 0x02090100, is stale (4).
    // Drive 12 is left unchanged either way.
    EXPECT_EQ(12, send(h, kSetState, 99, 0x40));
    EXPECT_EQ(4, send(h, kSetState, 12, 0x40, 1));
    EXPECT_EQ(4, send(h, 0x02090100, 12, 0, -1));
    EXPECT_EQ("unconfigured-good", drive(h, 12).state);
    EXPECT_FALSE(drive(h, 12).preparedForRemoval);
}

TEST(EmulatedDriveStatesRequests, JbodConversionsAreCountedDownToTheLimit) {
    emu::Host h = baseHost();
    // One conversion left: the first JBOD-to-good change succeeds and brings the count to 0, and
    // the second gets 95.
    h.controllers[0].jbodConversionsLeft = 1;
    drive(h, 12).state = "jbod";
    drive(h, 13).state = "jbod";
    EXPECT_EQ(0, send(h, kSetState, 12, 0x00));
    EXPECT_EQ(0u, h.controllers[0].jbodConversionsLeft);
    EXPECT_EQ(95, send(h, kSetState, 13, 0x00));
    EXPECT_EQ("jbod", drive(h, 13).state);
    // Making JBOD drives is not counted.
    EXPECT_EQ(0, send(h, kSetState, 12, 0x40));
}

TEST(EmulatedDriveStatesRequests, AnOfflineMemberLeavesItsRowAndAnotherDriveTakesIt) {
    emu::Host h = baseHost();
    const emu::ConfigArray array = h.controllers[0].config.arrays[0];
    // 0x02080100 marks a member missing, but only once it is offline. Afterwards row 0 reads
    // 0xFFFF, the array keeps its size, and drive 8 becomes unconfigured-good.
    EXPECT_EQ(0x32, send(h, 0x02080100, 8)); // online: not yet
    EXPECT_EQ(0, send(h, kSetState, 8, 0x10));
    EXPECT_EQ("degraded", h.controllers[0].config.logicalDrives[0].state);
    EXPECT_EQ(0, send(h, 0x02080100, 8));
    EXPECT_EQ(0xFFFFu, h.controllers[0].config.arrays[0].drives[0]);
    EXPECT_EQ(array.sizeBlocks, h.controllers[0].config.arrays[0].sizeBlocks);
    EXPECT_EQ("unconfigured-good", drive(h, 8).state);

    // The target in WORD1 is (row << 16) | array ref. Row 1 still holds drive 9 (10), row 2 is
    // past the mirror's two rows (40), ref + 1 names no array (3), and drive 9 is a member (0x32).
    const uint32_t target = (1u << 16) | array.ref; // row 1 of the array: not missing
    EXPECT_EQ(10, send(h, 0x02080200, 8, target));
    EXPECT_EQ(40, send(h, 0x02080200, 8, (2u << 16) | array.ref)); // the mirror has two rows
    EXPECT_EQ(3, send(h, 0x02080200, 8, array.ref + 1));           // no such array
    EXPECT_EQ(0x32, send(h, 0x02080200, 9, array.ref));            // a member
    // Row 0 takes drive 8 back as offline, and the logical drive stays degraded until the drive
    // comes online.
    EXPECT_EQ(0, send(h, 0x02080200, 8, array.ref));
    EXPECT_EQ(8u, h.controllers[0].config.arrays[0].drives[0]);
    EXPECT_EQ("offline", drive(h, 8).state);
    EXPECT_EQ("degraded", h.controllers[0].config.logicalDrives[0].state);
    // With both members offline the logical drive is offline. Bringing both online again makes it
    // optimal.
    EXPECT_EQ(0, send(h, kSetState, 9, 0x10));
    EXPECT_EQ("offline", h.controllers[0].config.logicalDrives[0].state);
    EXPECT_EQ(0, send(h, kSetState, 9, 0x18));
    EXPECT_EQ(0, send(h, kSetState, 8, 0x18));
    EXPECT_EQ("optimal", h.controllers[0].config.logicalDrives[0].state);
}

// The drive operations the controller information offers or denies (byte 0x5EC) decide what the
// firmware accepts: drive 8 is a member of the mirror, 12 a free drive.
struct Offered {
    const char* name;
    uint32_t withheld; // offering bits taken away
    uint32_t denied;   // denying bits set
    uint32_t deviceId;
    const char* from;
    uint32_t opcode;
    uint32_t word1;
    uint8_t status;
};

void PrintTo(const Offered& o, std::ostream* os) { *os << o.name; }

class EmulatedOfferedOperations : public ::testing::TestWithParam<Offered> {};

TEST_P(EmulatedOfferedOperations, TheFirmwareAcceptsWhatTheControllerOffers) {
    const Offered& o = GetParam();
    emu::Host h = baseHost();
    emu::Controller& c = h.controllers[0];
    // Withheld bits are cleared from pdOps and denied bits are set in it, before any request is
    // sent.
    c.capabilities.pdOps = (c.capabilities.pdOps & ~o.withheld) | o.denied;
    drive(h, o.deviceId).state = o.from;
    const emu::Drive before = drive(h, o.deviceId);
    EXPECT_EQ(o.status, send(h, o.opcode, o.deviceId, o.word1));
    // For a refusal, the drive keeps its state and no operation is started. Accepted rows are
    // checked by status only.
    if (o.status != 0) {
        EXPECT_EQ(before.state, drive(h, o.deviceId).state);
        EXPECT_TRUE(c.operations.empty());
    }
}

const uint32_t kRebuildStart = 0x02040100;
const uint32_t kClearStart = 0x02050100;
const uint32_t kLocateStart = 0x02070100;

// Taking away bits 0x01, 0x02 or 0x04 turns some requests into refusals (0x32). Setting 0x10
// refuses good-from-bad with 0x32, while setting 0x40 or 0x80 refuses clear or locate with 0x01.
INSTANTIATE_TEST_SUITE_P(
    Table, EmulatedOfferedOperations,
    ::testing::Values(Offered{"rebuildFailedForced", 0, 0, 8, "failed", kRebuildStart, 0, 0},
                      Offered{"rebuildFailedNotForced", 0x04, 0, 8, "failed", kRebuildStart, 0, 0x32},
                      Offered{"rebuildOfflineNotForced", 0x04, 0, 8, "offline", kRebuildStart, 0, 0},
                      Offered{"offlineFailed", 0, 0, 8, "failed", kSetState, 0x10, 0},
                      Offered{"offlineFailedNotForced", 0x02, 0, 8, "failed", kSetState, 0x10, 0x32},
                      Offered{"offlineOnlineNotForced", 0x02, 0, 8, "online", kSetState, 0x10, 0x32},
                      Offered{"onlineFailedNotForced", 0x01, 0, 8, "failed", kSetState, 0x18, 0x32},
                      Offered{"goodFromBadDenied", 0, 0x10, 12, "unconfigured-bad", kSetState, 0x00, 0x32},
                      Offered{"goodFromFailedMember", 0, 0, 8, "failed", kSetState, 0x00, 0x32},
                      Offered{"clearDenied", 0, 0x40, 12, "unconfigured-good", kClearStart, 0, 0x01},
                      Offered{"clearOffered", 0, 0, 12, "unconfigured-good", kClearStart, 0, 0},
                      Offered{"locateDenied", 0, 0x80, 12, "unconfigured-good", kLocateStart, 0, 0x01}),
    [](const ::testing::TestParamInfo<Offered>& info) { return std::string(info.param.name); });

// A replacement must fit the row as a member would: of a kind the array's drives may share, of
// their sector size, with room for the row.
TEST(EmulatedDriveStatesRequests, AReplacementMustFitTheRow) {
    emu::Host h = baseHost();
    emu::Controller& c = h.controllers[0];
    const uint32_t ref = c.config.arrays[0].ref;
    EXPECT_EQ(0, send(h, kSetState, 8, 0x10));
    // Takes drive 8 offline and marks it missing, leaving row 0 free for the replacement attempts
    // below.
    EXPECT_EQ(0, send(h, 0x02080100, 8));
    EXPECT_EQ(0xFFFFu, c.config.arrays[0].drives[0]);
    EXPECT_EQ(0x26, send(h, 0x02080200, 11, ref)); // a solid-state drive among hard disks
    drive(h, 13).rawBlocks = c.config.arrays[0].sizeBlocks;
    EXPECT_EQ(0x0D, send(h, 0x02080200, 13, ref)); // the reserved area leaves too little room
    // A 4096-byte sector differs from the array's drives, which gives the same 0x26 as the SSD.
    drive(h, 14).sectorSize = 4096;
    EXPECT_EQ(0x26, send(h, 0x02080200, 14, ref));
    // A foreign drive is refused with 0x32.
    drive(h, 12).foreign = true;
    EXPECT_EQ(0x32, send(h, 0x02080200, 12, ref));
    c.capabilities.pdOps |= 0x20; // missing replace denied
    EXPECT_EQ(0x01, send(h, 0x02080200, 8, ref));
    c.capabilities.pdOps &= ~0x20u;
    // None of the refused replacements filled the row.
    EXPECT_EQ(0xFFFFu, c.config.arrays[0].drives[0]);
    EXPECT_EQ(0, send(h, 0x02080200, 8, ref));
    EXPECT_EQ("offline", drive(h, 8).state);
}

TEST(EmulatedDriveStatesRequests, LocateAndRemovalFlags) {
    emu::Host h = baseHost();
    // Locate turns on and off. Unknown device 99 gets 12.
    EXPECT_EQ(0, send(h, 0x02070100, 9));
    EXPECT_TRUE(drive(h, 9).locate);
    EXPECT_EQ(0, send(h, 0x02070200, 9));
    EXPECT_FALSE(drive(h, 9).locate);
    EXPECT_EQ(12, send(h, 0x02070100, 99));

    // Preparing for removal sets the flag and a nonzero power state. Opcode 0x02090200 clears both
    // again.
    EXPECT_EQ(0x32, send(h, 0x02090100, 8)); // a member stays spun up
    EXPECT_EQ(0, send(h, 0x02090100, 12));
    EXPECT_TRUE(drive(h, 12).preparedForRemoval);
    EXPECT_NE(0u, drive(h, 12).powerState);
    EXPECT_EQ(0, send(h, 0x02090200, 12));
    EXPECT_FALSE(drive(h, 12).preparedForRemoval);
    EXPECT_EQ(0u, drive(h, 12).powerState);
}

TEST(EmulatedDriveStatesRequests, ASpareIsRemovedAndOnlyASpare) {
    emu::Host h = baseHost();
    std::string error;
    ASSERT_TRUE(emu::addSpare(h.controllers[0], false, 0, true, false, error)) << error;
    uint32_t spare = h.controllers[0].config.spares[0].deviceId;
    // Opcode 0x04050000 refuses the next device id, which is not the spare (0x32), and a stale
    // sequence (4). With the right reference the spare list empties and the drive returns to
    // unconfigured-good.
    EXPECT_EQ(0x32, send(h, 0x04050000, spare + 1));
    EXPECT_EQ(4, send(h, 0x04050000, spare, 0, 1));
    EXPECT_EQ(0, send(h, 0x04050000, spare));
    EXPECT_TRUE(h.controllers[0].config.spares.empty());
    EXPECT_EQ("unconfigured-good", drive(h, spare).state);
}

// One command that moves a drive through two states, and changes a drive in a way that is not
// noted (as a state file edit would), logs each change: the noted ones in the order made, the
// unnoted one from where the noted ones left it.
TEST(EmulatedDriveStatesEvents, EveryStateADrivePassesThroughIsLogged) {
    emu::Host h = baseHost();
    emu::Controller& c = h.controllers[0];
    // Clears earlier events and the log so that only this test's changes are listed.
    c.events.clear();
    c.eventLog = emu::EventLog();
    // logChangesSince compares against this snapshot to find changes that were never noted.
    const emu::EventSnapshot before = emu::takeEventSnapshot(c);
    emu::setDriveState(c, drive(h, 12), "jbod");
    emu::setDriveState(c, drive(h, 12), "unconfigured-good");
    emu::setDriveState(c, drive(h, 13), "unconfigured-good"); // the state it holds: no change
    // Edited directly, so only the snapshot comparison can find this change, and it is logged
    // after the noted ones.
    drive(h, 14).state = "unconfigured-bad";
    emu::logChangesSince(h, c, before);
    std::vector<std::string> logged;
    for (const emu::Event& e : c.events)
        logged.push_back(e.description);
    EXPECT_EQ((std::vector<std::string>{
                  "State change on PD 0c(e0x20/s4) from UNCONFIGURED-GOOD(0) to JBOD(64)",
                  "State change on PD 0c(e0x20/s4) from JBOD(64) to UNCONFIGURED-GOOD(0)",
                  "State change on PD 0e(e0x20/s6) from UNCONFIGURED-GOOD(0) to UNCONFIGURED-BAD(1)",
              }),
              logged);
    // After logging, no pending changes remain.
    EXPECT_TRUE(c.changes.empty());
}

TEST(EmulatedDriveStatesRequests, TheLoaderRefusesASectorSizeTheRecordCannotHold) {
    emu::Host h = baseHost();
    // 0x10000 is written to JSON but cannot come back, because the loader refuses a sector size
    // larger than its 16-bit record and names the field's path in the error.
    h.controllers[0].drives[3].sectorSize = 0x10000;
    std::string text = emu::hostToJson(h), error;
    emu::Host back;
    EXPECT_FALSE(emu::parseHost(text, back, error));
    EXPECT_EQ("controllers[0].drives[3].sectorSize: 65536 is more than its record holds (65535)", error);
}

} // namespace
