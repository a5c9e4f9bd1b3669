// The controller side of the RAID model against the emulated firmware, reached in-process
// through the OS seam: load-once and save-if-dirty caches counted in the firmware journal, the
// compatibility checks and OEM wording of the command context, the two-step lists, each
// record's fields and bits against the emulated state, and bad firmware answers from a hand-fed
// firmware.
#include "CpMgmt/CpController.h"
#include "controller/Controller.h"
#include "controller/ControllerId.h"
#include "controller/DpParams.h"
#include "controller/LeBytes.h"
#include "os/OsSeam.h"
#include "controller/TgoDataProvider.h"
#include "core/TesError.h"
#include "emulator/EmulatedHost.h"
#include "frontend/ParsedObject.h"
#include "raid/adapter/Adapter.h"
#include "raid/adapter/AdapterDataTgo.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/manager/RaidManager.h"
#include "raid/manager/TgoData.h"
#include "raid/ld/VirtualDisk.h"
#include "support/CliRun.h"
#include "support/HostTemplate.h"
#include "support/EmulatedController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <fcntl.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string.h>
#include <sys/sysmacros.h>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::EmulatedController;
using clitest::words;

Adapter* adapterOf(Controller* c) {
    RaidManager* m = RaidManager::getInstance(c);
    Adapter* a = nullptr;
    EXPECT_NE(nullptr, m);
    EXPECT_EQ(0, m->getAdapter(&a));
    return a;
}

class Command : public ParsedObject {
public:
    explicit Command(uint16_t code) : ParsedObject(code, 0) {}
    ParsedObject* clone() const override { return new Command(getCommandId()); }
};

TEST(RaidAdapter, RecordsAreReadOnceAndWrittenOnceWhenChanged) {
    EmuHost h("raid-cache");
    // One emulated controller and no hosts, so the adapter the RAID manager hands out below
    // belongs to controller 0 and every journal count further down covers only this test's
    // requests.
    h.emu(words("create --controllers 1 --hosts 0"));
    {
        EmulatedController c(h);
        Adapter* a = adapterOf(c.get());
        // Each output starts at a value the query would not plausibly answer, so a getter that
        // returned 0 without writing its output would still fail the comparisons against the
        // emulator state.
        uint8_t rate = 0, bgi = 0, maxVds = 0;
        int32_t jbod = -1;
        uint16_t sequence = 0;
        // ASSERT rather than EXPECT: the rate read here picks the new rate further down, so
        // nothing after it means anything if the read failed.
        ASSERT_EQ(0, a->getRebuildRate(&rate));
        // The emulator prints the stored value followed by a newline, so the adapter's answer is
        // turned into the same form before the two are compared.
        EXPECT_EQ(h.emu(words("get controllers.0.properties.rebuildRate")).out, std::to_string(rate) + "\n");
        EXPECT_EQ(0, a->getBgiRate(&bgi));
        EXPECT_EQ(0, a->isJbodEnabled(&jbod));
        EXPECT_EQ(0, a->getPropertiesSequenceNumber(&sequence));
        EXPECT_EQ(0, a->getMaxVds(&maxVds));
        EXPECT_EQ(h.emu(words("get controllers.0.limits.maxLds")).out, std::to_string(maxVds) + "\n");
        string product;
        EXPECT_EQ(0, a->getProductName(product));
        // This save comes before any setter. The single write counted for 0x01020200 further down
        // must come from the save after the setters, so this call may send nothing.
        EXPECT_EQ(0, a->saveProperties()); // nothing changed: nothing written

        // The new rate must differ from the current one so that the setter really changes the
        // cached record: 60 when the firmware already holds 50, 50 otherwise.
        uint8_t newRate = rate == 50 ? 60 : 50;
        EXPECT_EQ(0, a->setRebuildRate(&newRate));
        const int32_t on = 3; // only bit 0 counts
        EXPECT_EQ(0, a->setJbodEnabled(&on));
        // Two saves in a row. The first writes the changed record and leaves it clean again, so
        // the second finds nothing to write and the write opcode is journaled once.
        EXPECT_EQ(0, a->saveProperties());
        EXPECT_EQ(0, a->saveProperties());
        // The properties record is loaded once for all the rate, JBOD and sequence queries and
        // both setters together, so later queries answer from the loaded copy.
        EXPECT_EQ(1u, clitest::journalCount(h, 0x01020100));
        EXPECT_EQ(1u, clitest::journalCount(h, 0x01020200));
        // The controller information is read once for getMaxVds, getProductName and the other
        // queries that answer from it, however many of them ask.
        EXPECT_EQ(1u, clitest::journalCount(h, 0x01010000));
        EXPECT_EQ(std::to_string(newRate) + "\n", h.emu(words("get controllers.0.properties.rebuildRate")).out);
        // The whole flag byte reads 32, which is bit 5 alone: the value 3 was taken as "on" and
        // set nothing but the JBOD bit of flags1.
        EXPECT_EQ("32\n", h.emu(words("get controllers.0.properties.flags1")).out); // bit 5

        // A change never saved is lost, and costs no write.
        uint8_t other = 10;
        // The BGI rate changes in the cache after the last save, and the controller goes away at
        // the end of the scope with no save after it.
        EXPECT_EQ(0, a->setBgiRate(&other));
    }
    // Still one properties write after the controller is gone: taking down the controller and its
    // adapter does not flush a change that was never saved.
    EXPECT_EQ(1u, clitest::journalCount(h, 0x01020200));
}

// The performance mode is written through the properties record but read back from the copy in
// the controller information: what the firmware last reported, not the unsaved change.
// The reboot-required flag is asked of the firmware each time, past the copy the controller keeps
// for everyone else; the queries after it see the new copy without reading again.
TEST(RaidAdapter, RebootRequiredIsAskedOfTheFirmwareEachTime) {
    // statusBits 64 sets only bit 6, the bit the reboot-required query answers from according to
    // its row in kCapabilityRows further down.
    EmuHost h = clitest::copiedHost("raid-reboot", "--controllers 1 --hosts 0",
                                    {{"controllers.0.capabilities.statusBits", "64"}});
    EmulatedController c(h);
    // An adapter data object built directly on the controller rather than fetched from the RAID
    // manager; the second argument is left null throughout these tests.
    AdapterDataTgo a(c.get(), nullptr);
    // Starts at 9 so that a query that wrote nothing could not pass as either 0 or 1.
    uint8_t required = 9;
    ASSERT_EQ(0, a.isRebootRequired(&required));
    EXPECT_EQ(1, required);
    // The first query sends one controller information read.
    EXPECT_EQ(1u, clitest::journalCount(h, 0x01010000));
    ASSERT_EQ(0, a.isRebootRequired(&required));
    // The second query of the same adapter reads the controller information again instead of
    // answering from the copy the first read left.
    EXPECT_EQ(2u, clitest::journalCount(h, 0x01010000));
    // Another adapter of the same controller asks again as well.
    AdapterDataTgo other(c.get(), nullptr);
    uint8_t seen = 9;
    // The second adapter of the same controller also reads again, which brings the count to three.
    ASSERT_EQ(0, other.isRebootRequired(&seen));
    EXPECT_EQ(1, seen);
    EXPECT_EQ(3u, clitest::journalCount(h, 0x01010000));
    // A later query of the same adapter uses the copy just read.
    uint8_t keyAssigned = 9;
    // The security-key query answers from bit 1 of the same statusBits field, and it takes the
    // copy the reboot-required query just read without a fourth request.
    ASSERT_EQ(0, a.isSecurityKeyAssigned(&keyAssigned));
    EXPECT_EQ(3u, clitest::journalCount(h, 0x01010000));
}

TEST(RaidAdapter, PerfModeIsReadFromTheControllerInformationCopy) {
    EmuHost h("raid-perfmode");
    h.emu(words("create --controllers 1 --hosts 0"));
    // The state is changed before any controller is opened, so the first controller information
    // read already carries perfMode 1 and the four tuning bytes.
    clitest::changeStateWords(h, words("set controllers.0.properties.perfMode 1"));
    clitest::changeStateWords(h, {"set", "controllers.0.properties.perfTuning", "[5,6,7,8]"});
    {
        EmulatedController c(h);
        AdapterDataTgo a(c.get(), nullptr);
        uint8_t mode = 9, lines = 0, latency = 0;
        ASSERT_EQ(0, a.getPerfMode(&mode));
        EXPECT_EQ(1, mode);
        // Pair index 1 is the second (lines, latency) pair, the bytes 7 and 8 of the four set
        // above.
        ASSERT_EQ(0, a.getPerfModeTuning(1, &lines, &latency));
        EXPECT_EQ(7, lines);
        EXPECT_EQ(8, latency);
        EXPECT_EQ(-1, a.getPerfModeTuning(2, &lines, &latency)) << "the bytes after the two pairs are no pair";
        // The mode change goes into the properties record and the save writes that record to the
        // firmware; the controller information copy this adapter already holds stays as it was.
        ASSERT_EQ(0, a.setPerfMode(0));
        ASSERT_EQ(0, a.saveProperties());
        ASSERT_EQ(0, a.getPerfMode(&mode));
        EXPECT_EQ(1, mode) << "the copy read before the change";
    }
    // Once the controller is gone the emulator holds mode 0: the save reached the firmware even
    // though the adapter went on answering 1.
    EXPECT_EQ("0\n", h.emu(words("get controllers.0.properties.perfMode")).out);
    EmulatedController c(h);
    AdapterDataTgo a(c.get(), nullptr);
    uint8_t mode = 9;
    // A new controller reads the controller information afresh, so it now reports the saved mode.
    ASSERT_EQ(0, a.getPerfMode(&mode));
    EXPECT_EQ(0, mode);
}

TEST(RaidAdapter, BootDeviceClearedEitherWayShowsNone) {
    EmuHost h("raid-boot");
    h.emu(words("create --controllers 1 --hosts 0"));
    // With the boot kind left at its default, boot device 3 is read below as the target id of a
    // logical drive.
    clitest::changeStateWords(h, words("set controllers.0.bios.bootDevice 3"));
    {
        EmulatedController c(h);
        Adapter* a = adapterOf(c.get());
        AdapterDataTgo data(c.get(), nullptr);
        VdIdTgo* boot = nullptr;
        ASSERT_EQ(0, data.getBootVdId(&boot));
        ASSERT_NE(nullptr, boot);
        // The firmware's own target id is the number stored as the boot device.
        EXPECT_EQ(3, boot->getFirmwareTargetId());
        // getBootVdId hands out a new identifier that the caller deletes.
        delete boot;

        // Clearing takes no logical drive: a null argument is accepted and answers 0.
        EXPECT_EQ(0, a->clearBootVd(nullptr));
        uint8_t enabled = 0;
        EXPECT_EQ(0, a->setBiosEnabled(0));
        // The enabled flag reads back as 0 from the cached BIOS data before anything has been
        // saved.
        EXPECT_EQ(0, a->isBiosEnabled(&enabled));
        EXPECT_EQ(0, enabled);
        EXPECT_EQ(0, a->saveBiosData()); // the emulated firmware refuses a wrong checksum
    }
    // After the save the cleared boot device is stored as 65535, and the enabled flag 0 is stored
    // as disabled = 1.
    EXPECT_EQ("65535\n", h.emu(words("get controllers.0.bios.bootDevice")).out);
    EXPECT_EQ("1\n", h.emu(words("get controllers.0.bios.disabled")).out);
    EmulatedController c(h);
    AdapterDataTgo data(c.get(), nullptr);
    VdIdTgo* boot = nullptr;
    // 255 is the starting value; the check at the end shows that getBootPdDeviceId leaves its
    // output untouched when there is no boot drive.
    uint16_t drive = 255;
    EXPECT_EQ(0, data.getBootVdId(&boot));
    // With the device at 65535, no logical drive identifier is handed out, yet the call still
    // answers 0.
    EXPECT_EQ(nullptr, boot);
    EXPECT_EQ(0, data.getBootPdDeviceId(&drive));
    EXPECT_EQ(255, drive);
}

TEST(RaidAdapter, ContextPreparesWithTheOemIdAndOneControllerInformationRead) {
    EmuHost h("raid-prepare");
    // OEM id 2 is given when the controller is created; the journal is cleared right after, so the
    // counts below cover only the context's preparation.
    h.emu(words("create --controllers 1 --hosts 0 --oem-id 2"));
    h.emu(words("journal clear"));
    registerCpControllerKinds();
    {
        EmulatedController c(h);
        // Reset before the context is processed, so the 1 seen afterwards was set by the
        // preparation for OEM 2.
        gOemWording = 0;
        KelSasHwrCpController context(c.get(), new Command(27));
        context.process();
        EXPECT_EQ(1, gOemWording);
        // The preparation sends exactly one request with opcode 0x010E8481.
        EXPECT_EQ(1u, clitest::journalCount(h, 0x010E8481));
        // The refresh also reads the configuration and its lists; the controller records are
        // read once each whatever else the preparation sends.
        EXPECT_EQ(1u, clitest::journalCount(h, 0x01010000));
    }
    // gOemWording still holds 1 here. With OEM id 0 the next preparation has to set it back to 0
    // itself, and the last expectation checks that it does.
    clitest::changeStateWords(h, words("set controllers.0.identity.oemId 0"));
    EmulatedController c(h);
    KelSasHwrCpController context(c.get(), new Command(27));
    context.process();
    EXPECT_EQ(0, gOemWording);
}

TEST(RaidAdapter, ForwardCompatibilityLevelRefusesEveryCommand) {
    EmuHost h("raid-forward");
    h.emu(words("create --controllers 1 --hosts 0"));
    // The firmware reports forward level 3 and backward level 9; the two checks below answer these
    // levels as the firmware's values.
    clitest::changeStateWords(h, words("set controllers.0.capabilities.forwardLevel 3"));
    clitest::changeStateWords(h, words("set controllers.0.capabilities.backwardLevel 9"));
    registerCpControllerKinds();
    EmulatedController c(h);
    Adapter* a = adapterOf(c.get());
    uint8_t mismatch = 0;
    uint16_t fw = 0, app = 7;
    // A forward level of 3 is a mismatch; the application value passed in as 7 comes back
    // overwritten with 0.
    ASSERT_EQ(0, a->checkFirmwareForwardCompatibility(&mismatch, &fw, &app));
    EXPECT_EQ(1, mismatch);
    EXPECT_EQ(3, fw);
    EXPECT_EQ(0, app);
    // Backward level 9 is no mismatch, and the firmware's value is still reported.
    ASSERT_EQ(0, a->checkFirmwareBackwardCompatibility(&mismatch, &fw, &app));
    EXPECT_EQ(0, mismatch);
    EXPECT_EQ(9, fw);
    // With a forward mismatch every command code tried, 27, 4 and 100, is refused with -1 by the
    // context's processing.
    for (uint16_t code : {27, 4, 100}) {
        KelSasHwrCpController context(c.get(), new Command(code));
        EXPECT_EQ(-1, context.process()) << code;
    }
}

TEST(RaidAdapter, FailingControllerInformationFailsCleanlyAndIsReadAgain) {
    EmuHost h("raid-fail");
    h.emu(words("create --controllers 1 --hosts 0"));
    // The first controller information read answers status 0x2d; the fault applies once, so the
    // read after it succeeds.
    h.emu(words("fault status --opcode 0x01010000 --status 0x2d --count 1"));
    EmulatedController c(h);
    Adapter* a = adapterOf(c.get());
    string version("unchanged");
    // The firmware status itself comes back as the result, and the version string is not touched.
    EXPECT_EQ(0x2d, a->getFirmwareVersion(version));
    EXPECT_STREQ("unchanged", version.c_str());
    // The failed read left nothing cached, so the next call reads the controller information
    // again, which makes two reads in all.
    EXPECT_EQ(0, a->getFirmwareVersion(version));
    EXPECT_EQ(2u, clitest::journalCount(h, 0x01010000));
}

TEST(RaidAdapter, DriveListIsReadInTwoStepsFromAShortFirstBuffer) {
    EmuHost h("raid-lists");
    h.emu(words("create --controllers 1 --hosts 0 --drives 12"));
    EmulatedController c(h);
    TgoData* lists = TgoData::getInstance(c.get());
    ASSERT_NE(nullptr, lists);
    uint8_t* list = nullptr;
    ASSERT_EQ(0, lists->getPdList(&list));
    // The firmware lists the enclosure as a device of its own after the drives.
    ASSERT_EQ(13u, u32At(list, pdlist::Count));
    // The first and the last drive entries are compared with the emulator's device ids; each entry
    // starts pdlist::EntrySize bytes after the one before it.
    for (int i : {0, 11})
        EXPECT_EQ(h.emu(words("get controllers.0.drives." + std::to_string(i) + ".deviceId")).out,
                  std::to_string(u16At(list, pdlist::Entries + i * pdlist::EntrySize)) + "\n");
    uint8_t* again = nullptr;
    // The second call returns the very same buffer and sends nothing, so the cache owns the drive
    // list and the test never deletes it.
    EXPECT_EQ(0, lists->getPdList(&again));
    EXPECT_EQ(list, again);
    // Two requests for one list: the short first read and the full read it sizes.
    EXPECT_EQ(2u, clitest::journalCount(h, 0x02010000));
    // A refresh empties the cache: the next command context reads afresh.
    EXPECT_EQ(0, lists->reset());
    EXPECT_EQ(0, lists->getPdList(&list));
    EXPECT_EQ(4u, clitest::journalCount(h, 0x02010000));
    uint8_t* enclosures = nullptr;
    ASSERT_EQ(0, lists->getEnclosureList(&enclosures));
    EXPECT_EQ(1u, u32At(enclosures, enclist::Count));
    // Unlike the drive list, the enclosure list is handed to the caller, who frees it with
    // delete[].
    delete[] enclosures;
    // No RAID manager owns this cache: a later controller at the same address must not find it.
    EXPECT_EQ(0, TgoData::release(c.get()));
}

// A firmware fed by hand: each opcode answers the bytes given, or a status.
class HandFedFirmware : public DataProvider {
public:
    // Records every DCMD request by opcode: its count, requested length, first mailbox word and
    // outbound data. It moves the next queued answer, if any, into answers, then copies at most
    // the requested length of the opcode's answer into the buffer. Any bytes past a shorter answer
    // stay as they were. A request with no answer gets status 0x01; anything that is not a DCMD
    // gets -1.
    int execute(DpParams* params) override {
        DcmdTgoDpParams* p = dynamic_cast<DcmdTgoDpParams*>(params);
        if (!p)
            return -1;
        ++sent[p->getOpcode()];
        lengths[p->getOpcode()].push_back(p->getRequestedLength());
        mailboxes[p->getOpcode()] = p->getMailboxWord0();
        const uint8_t* data = static_cast<const uint8_t*>(p->getDataBuffer());
        // With no data buffer the range runs from null to null, so the received copy is empty
        // instead of reading through a null pointer.
        received[p->getOpcode()].assign(data, data ? data + p->getRequestedLength() : data);
        std::vector<std::vector<uint8_t>>& next = queued[p->getOpcode()];
        // A queued answer replaces the standing one for good: once the queue is empty, later
        // requests keep getting the last answer taken from it.
        if (!next.empty()) {
            answers[p->getOpcode()] = next.front();
            next.erase(next.begin());
        }
        std::map<uint32_t, std::vector<uint8_t>>::const_iterator it = answers.find(p->getOpcode());
        if (it == answers.end())
            return 0x01;
        size_t n = std::min<size_t>(it->second.size(), p->getRequestedLength());
        // An empty answer or a request without a buffer copies nothing, yet it still succeeds with
        // status 0.
        if (p->getDataBuffer() && n > 0)
            memcpy(p->getDataBuffer(), it->second.data(), n);
        return 0;
    }
    // Only DCMD requests are offered to this provider.
    bool supports(int kind) override { return kind == kKindDcmd; }
    // The standing answer of each opcode; it is kept across requests until a test clears or erases
    // it.
    std::map<uint32_t, std::vector<uint8_t>> answers;
    // Answers that replace the opcode's answer one request after the other.
    std::map<uint32_t, std::vector<std::vector<uint8_t>>> queued;
    // Number of requests per opcode. Reading an opcode that was never sent adds a zero entry,
    // which is how the tests check for "nothing sent".
    std::map<uint32_t, int> sent;
    // Requested lengths per opcode, in the order the requests came, so that two-step reads can be
    // compared request by request.
    std::map<uint32_t, std::vector<uint32_t>> lengths;
    // The first mailbox word and the data area of each opcode's last request.
    std::map<uint32_t, uint32_t> mailboxes;
    std::map<uint32_t, std::vector<uint8_t>> received;
};

struct HandFedController {
    // A SAS controller id 1, 0 with the hand-fed firmware as its only data provider; firmware is
    // declared before the controller pointer, so it is constructed before the controller that
    // points at it.
    HandFedController() : id(kDriverSas, 1, 0), controller(new KelSasHwrController(&id)) {
        controller->addDataProvider(&firmware);
    }
    // The list cache is released before the controller, so no cache is left registered for this
    // controller when a later one is built at the same id.
    ~HandFedController() {
        TgoData::release(controller);
        controller->release();
    }
    // Replaces the opcode's answer with size zero bytes and returns it for the test to fill. The
    // reference stays valid only until answers is cleared or that entry is erased.
    std::vector<uint8_t>& record(uint32_t opcode, size_t size) {
        firmware.answers[opcode].assign(size, 0);
        return firmware.answers[opcode];
    }
    HandFedFirmware firmware;
    LinuxCtrlId id;
    Controller* controller;
};

TEST(RaidAdapter, OversizedCountsFromFirmwareAreBoundedByTheirRecords) {
    HandFedController c;
    // Each count set in these records is larger than the table its record has room for; the
    // queries below must answer a bounded count or refuse, rather than read past the record.
    std::vector<uint8_t>& info = c.record(0x01010000, 2048);
    putU32(info.data(), 0x0B4, 1000);   // image count far past the table of 8
    // The drive-count entry for the spanned levels: 0x0404 has 4 in its low four bits, the
    // minimum, and 0x40 above them, the maximum.
    putU16(info.data(), 0x76A, 0x0404); // RAID 10 drive counts
    putU8(info.data(), 0x53D, 0);       // and no span limit to divide by
    putU8(info.data(), 0x5E8, 3);
    putU8(info.data(), 0x5E9, 7);
    std::vector<uint8_t>& phy = c.record(0x07010000, 264);
    putU32(phy.data(), 0, 200);
    c.record(0x07030000, 168)[0] = 50;
    c.record(0x07020100, 5)[0] = 9;
    putU32(c.record(0x02010000, 32).data(), 4, 0xFFFFFFFF);
    std::vector<uint8_t>& config = c.record(0x04010000, 616);
    putU16(config.data(), 0x08, 60000);
    putU32(c.record(0x03010000, 1032).data(), 0, 5000);
    putU32(c.record(0x09010000, 4616).data(), 0, 1000);

    AdapterDataTgo a(c.controller, nullptr);
    string version("none");
    // With an image count of 1000 the version lookup is refused with -1 instead of walking past
    // the table.
    EXPECT_EQ(-1, a.getFirmwareVersion(version));
    uint8_t value = 0;
    // The RAID 10 maximum of 0x40 is shared among the spans, and a span limit of 0 leaves nothing
    // to divide by, so the query is refused.
    EXPECT_EQ(-1, a.getMaxDrivesPerSpan(&value, 32));
    EXPECT_EQ(0, a.getMinDrivesPerSpan(&value, 32));
    // The minimum of 4 is halved for a spanned level: 4 / 2 = 2.
    EXPECT_EQ(2, value);
    ArrayList<unsigned char>* strips = nullptr;
    ASSERT_EQ(0, a.getSupportedStripSizes(&strips));
    EXPECT_EQ(5, strips->getCount());
    delete strips;
    int32_t phys = 0;
    EXPECT_EQ(0, a.getPhyCount(&phys));
    // 200 PHYs claimed, 16 answered.
    EXPECT_EQ(16, phys);
    // PHY 20 lies past the 16 the query now reports, so it is refused.
    EXPECT_EQ(-1, a.isPhyUnattached(20, &value));
    EXPECT_EQ(0, a.getConnectorCount(&value));
    EXPECT_EQ(8, value);
    EXPECT_EQ(0, a.getMuxConnectorCount(&value));
    EXPECT_EQ(4, value);
    // A 64-byte zero properties record so that the tuning setter has something to load.
    c.record(0x01020100, 64);
    // Modes 2, 7 and 8 are refused whatever the values, while mode 1 with 8 lines and latency 4 is
    // taken.
    for (uint8_t mode : {2, 7, 8})
        EXPECT_EQ(-1, a.setPerfModeTuning(mode, 1, 1)) << int(mode);
    EXPECT_EQ(0, a.setPerfModeTuning(1, 8, 4));

    TgoData* lists = TgoData::getInstance(c.controller);
    uint8_t* list = nullptr;
    // Every list whose count overflows its record is refused with -1: the drive list, the
    // configuration, the logical drive list and the enclosure list.
    EXPECT_EQ(-1, lists->getPdList(&list));
    EXPECT_EQ(-1, lists->getConfig(&list, 0));
    EXPECT_EQ(-1, lists->getLdList(&list));
    // Reset first, so that the null after the failing call shows the enclosure list handed nothing
    // out.
    list = nullptr;
    EXPECT_EQ(-1, lists->getEnclosureList(&list));
    EXPECT_EQ(nullptr, list);
}

// The SSD-cache association list is read as its count, then as the list that count sizes; a
// list that has grown in between is refused rather than walked past its end.
TEST(RaidAdapter, AnAssociationListThatGrewBetweenItsReadsIsRefused) {
    const uint32_t opcode = 0x03100200;
    // Each row gives the count in the first answer, the count in the second and the expected
    // result. The list may shrink between the two reads, and a first count of 0 still gives a
    // list; only growth from 1 to 5 is refused.
    struct {
        uint32_t countFirst;
        uint32_t countThen;
        int result;
    } rows[] = {{2, 2, 0}, {2, 1, 0}, {1, 5, -1}, {0, 3, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.countFirst) + " then " + std::to_string(r.countThen));
        HandFedController c;
        // The first answer is 12 bytes; the second has room for 8 entries past its header, so any
        // count in the rows fits in what the firmware sends.
        std::vector<uint8_t> first(12, 0), then(12 * 8, 0);
        putU32(first.data(), 4, r.countFirst);
        putU32(then.data(), 4, r.countThen);
        // Entry bytes get distinct nonzero values from byte 11 on, so that a list taken from the
        // wrong answer would not look like zeros.
        for (uint32_t i = 0; i < r.countThen; ++i)
            then[11 + i] = static_cast<uint8_t>(i + 1);
        // Queued in order: the first request is answered with first and every later one with then.
        c.firmware.queued[opcode] = {first, then};
        AdapterDataTgo a(c.controller, nullptr);
        void* list = nullptr;
        EXPECT_EQ(r.result, a.getSscAssociations(&list, 0));
        // A list is handed out exactly when the call succeeds.
        EXPECT_EQ(r.result == 0, list != nullptr);
        // When the first count is nonzero, the list handed out carries the second read's count, so
        // a shrunken list is reported at its new size.
        if (list && r.countFirst > 0) {
            EXPECT_EQ(r.countThen, u32At(list, 4));
        }
        // The list is the caller's, freed with delete[].
        delete[] static_cast<uint8_t*>(list);
    }
}

TEST(RaidAdapter, FailedReadsKeepNothingAndTheNextUseTriesAgain) {
    HandFedController c;
    AdapterDataTgo a(c.controller, nullptr);
    uint8_t rate = 7;
    // No opcode has an answer, so the properties load fails with status 0x01, which the getter
    // passes on while leaving the output alone.
    EXPECT_EQ(0x01, a.getRebuildRate(&rate));
    EXPECT_EQ(7, rate);
    // The setter cannot load the record either and fails the same way, so nothing is marked as
    // changed.
    EXPECT_EQ(0x01, a.setRebuildRate(&rate));
    EXPECT_EQ(0, a.saveProperties()); // the failed setter marked nothing
    // Byte 8 of the properties record is the rebuild rate, as the value 30 read back shows.
    c.record(0x01020100, 64)[8] = 30;
    EXPECT_EQ(0, a.getRebuildRate(&rate));
    EXPECT_EQ(30, rate);
    // Three properties reads: the failed getter, the failed setter and the successful getter. Each
    // failed load is tried again on the next use and none is answered from a stale cache.
    EXPECT_EQ(3, c.firmware.sent[0x01020100]);
    EXPECT_EQ(0, c.firmware.sent[0x01020200]);
    // The PHY block too: after a failed read the next query reads it again.
    int32_t phys = -1;
    // The PHY block fails the same way and leaves the count at -1.
    EXPECT_EQ(0x01, a.getPhyCount(&phys));
    EXPECT_EQ(-1, phys);
    putU32(c.record(0x07010000, 264).data(), 0, 4);
    EXPECT_EQ(0, a.getPhyCount(&phys));
    EXPECT_EQ(4, phys);
    // Two PHY block reads: the failure is not cached and the second query reads again.
    EXPECT_EQ(2, c.firmware.sent[0x07010000]);
    // A failed enclosure-list read hands nothing out.
    uint8_t* enclosures = nullptr;
    EXPECT_EQ(0x01, TgoData::getInstance(c.controller)->getEnclosureList(&enclosures));
    EXPECT_EQ(nullptr, enclosures);
}

// Configuration pages are sized from what the firmware said of them; a page longer than its
// one-byte length field can ask for is refused, and a failed read hands nothing out.
TEST(RaidAdapter, ConfigurationPagesSizedFromTheirHeaders) {
    const uint32_t page = 0x07040000;
    // Each row gives the entry count put in the page, the expected result, the page length and the
    // requested lengths. One entry gives 48 bytes and three give 88, so each entry adds 20: twelve
    // entries would need 28 + 240 = 268, past the 255 a one-byte length can ask for, and are
    // refused after the first read.
    struct {
        uint8_t entries;
        int result;
        uint32_t length;
        std::vector<uint32_t> requests;
    } variable[] = {{1, 0, 48, {79}}, {3, 0, 88, {79, 119}}, {12, -1, 0, {79}}};
    for (const auto& v : variable) {
        SCOPED_TRACE(int(v.entries));
        HandFedController c;
        std::vector<uint8_t>& answer = c.record(page, 400);
        // Each answer byte holds its own offset, so the first byte handed out tells where in the
        // firmware's data the page starts.
        for (size_t i = 0; i < answer.size(); ++i)
            answer[i] = static_cast<uint8_t>(i);
        // The entry count sits at offset 0x37 of the firmware's data.
        answer[0x37] = v.entries;
        AdapterDataTgo a(c.controller, nullptr);
        void* out = nullptr;
        uint32_t length = 0;
        EXPECT_EQ(v.result, a.readConfigPageVariable(9, 0, 8, 0, 0, &out, &length));
        // Every request asks for 0x1F plus a page length: 79 = 31 + 48 for the first read, then
        // 119 = 31 + 88 for the three-entry page. One entry already fits in the first 79 bytes, so
        // no second read is sent.
        EXPECT_EQ(v.requests, c.firmware.lengths[page]);
        EXPECT_EQ(v.length, length);
        if (v.result == 0) {
            ASSERT_NE(nullptr, out);
            // The page handed out starts at byte 0x1F of the firmware's data, and its entry count
            // is at 0x37 - 0x1F = 0x18 within it.
            EXPECT_EQ(0x1F, static_cast<uint8_t*>(out)[0]);
            EXPECT_EQ(v.entries, static_cast<uint8_t*>(out)[0x37 - 0x1F]);
        } else {
            EXPECT_EQ(nullptr, out);
        }
        delete[] static_cast<uint8_t*>(out);
    }

    HandFedController c;
    std::vector<uint8_t>& answer = c.record(page, 400);
    // The fixed-size page's header gives a length of 10 in its second byte.
    answer[0x1F + 1] = 10; // the page's length in the header
    answer[0x1F] = 0x42;
    AdapterDataTgo a(c.controller, nullptr);
    void* out = nullptr;
    ASSERT_EQ(0, a.readConfigPage(0x0F, 0x13, 0, 0, 0, &out, 1));
    // The first read asks for 0x1F plus a four-byte header, 35; the second asks for 0x1F plus the
    // header's length, 31 + 10 = 41.
    EXPECT_EQ(std::vector<uint32_t>({35, 41}), c.firmware.lengths[page]);
    EXPECT_EQ(0x42, static_cast<uint8_t*>(out)[0]);
    delete[] static_cast<uint8_t*>(out);
    // With no answers at all, readConfigPage answers -1, while readConfigPageVariable passes on
    // the firmware's status 0x01; neither hands out a page.
    c.firmware.answers.clear();
    out = nullptr;
    uint32_t length = 0;
    EXPECT_EQ(-1, a.readConfigPage(0x0F, 0x13, 0, 0, 0, &out, 1));
    EXPECT_EQ(0x01, a.readConfigPageVariable(9, 0, 8, 0, 0, &out, &length));
    EXPECT_EQ(nullptr, out);
}

// Each capability and status query answers from its own bit of the controller information: with
// only that bit of its field set it reports 1, with every other bit of the field set it reports 0
// (the two layout bits of PRL 11 answer one query).
template <int (AdapterDataTgo::*Q)(uint8_t*)>
int flag(AdapterDataTgo& a, uint8_t* out) {
    // The query's own status and output byte become the row's.
    return (a.*Q)(out);
}

// A flag query that answers directly.
template <uint8_t (AdapterDataTgo::*Q)()>
int directFlag(AdapterDataTgo& a, uint8_t* out) {
    *out = (a.*Q)();
    // The query has no status of its own, so a read never fails here.
    return 0;
}

// A flag query whose answer travels in a wider type.
template <class T, int (AdapterDataTgo::*Q)(T*)>
int widerFlag(AdapterDataTgo& a, uint8_t* out) {
    // Starts at 9 so that a query that wrote nothing shows up; only the low byte of the wider
    // value reaches the comparison.
    T value = 9;
    int status = (a.*Q)(&value);
    *out = static_cast<uint8_t>(value);
    return status;
}

// The presence half of a temperature query.
template <int (AdapterDataTgo::*Q)(uint8_t*, uint8_t*)>
int sensorPresent(AdapterDataTgo& a, uint8_t* out) {
    // The temperature read alongside the presence flag is dropped; only the presence flag is
    // compared.
    uint8_t celsius = 0;
    return (a.*Q)(out, &celsius);
}

// Every row's query is called in this one form, whatever the real signature of the adapter method.
typedef int (*CapabilityQuery)(AdapterDataTgo&, uint8_t*);
struct CapabilityRow {
    // The emulator capability key the bit belongs to; it is also the test parameter the row runs
    // under.
    const char* field;
    // The bit index within that field; the value set is 1 shifted left by it.
    int bit;
    const char* name;
    CapabilityQuery query;
    uint32_t sameAnswer; // bits of the field that answer the query as well
};
// Both PRL 11 rows have sameAnswer 0x0C, bits 2 and 3. Since either bit turns the query on, the
// "every other bit" value has to leave both clear.
const CapabilityRow kCapabilityRows[] = {
    {"controllerOps", 10, "revertible spares", &widerFlag<uint16_t, &AdapterDataTgo::isRevertibleHotSpareSupported>, 0},
    {"controllerOps", 18, "more than 8 PHYs", &flag<&AdapterDataTgo::isMoreThan8PhysSupported>, 0},
    {"controllerOps", 20, "foreign all", &flag<&AdapterDataTgo::isForeignConfigAllSupported>, 0},
    {"controllerOps", 21, "connector info", &flag<&AdapterDataTgo::isConnectorInfoSupported>, 0},
    {"controllerOps", 22, "allowed-ops query", &flag<&AdapterDataTgo::isAllowedOpsQuerySupported>, 0},
    {"controllerOps", 24, "enclosure partner", &flag<&AdapterDataTgo::isEnclosurePartnerSupported>, 0},
    {"controllerOps", 26, "encryption", &flag<&AdapterDataTgo::isEncryptionSupported>, 0},
    {"controllerOps", 27, "PHY counters ext", &flag<&AdapterDataTgo::isPhyErrorCountersExtSupported>, 0},
    {"controllerOps", 28, "OCE without drives", &flag<&AdapterDataTgo::isOceWithoutDrivesSupported>, 0},
    {"controllerOps", 29, "external keys", &flag<&AdapterDataTgo::isExternalKeyManagementSupported>, 0},
    {"controllerOps", 30, "snapshots", &flag<&AdapterDataTgo::isSnapshotSupported>, 0},
    {"controllerOps", 30, "snapshot support", &widerFlag<int32_t, &AdapterDataTgo::getSnapshotSupport>, 0},
    {"ldOps", 4, "disk cache policy", &flag<&AdapterDataTgo::isDiskCachePolicyChangeSupported>, 0},
    {"ldOps", 9, "LD bad blocks", &flag<&AdapterDataTgo::isLdBbmSupported>, 0},
    {"ldOps", 12, "LD power saving", &flag<&AdapterDataTgo::isLdPowerSavingSupported>, 0},
    {"ldOps", 13, "max power saving", &flag<&AdapterDataTgo::isMaxPowerSavingWithoutCacheSupported>, 0},
    {"ldOps", 14, "break mirror", &flag<&AdapterDataTgo::isBreakMirrorSupported>, 0},
    {"ldOps", 15, "SSD-cache redundancy", &flag<&AdapterDataTgo::isSscRedundancySupported>, 0},
    {"pdOps", 8, "spin down", &flag<&AdapterDataTgo::isPdSpinDownSupported>, 0},
    {"pdOps", 9, "spin up", &flag<&AdapterDataTgo::isPdSpinUpSupported>, 0},
    {"pdOps", 11, "drive temperature", &flag<&AdapterDataTgo::isPdTemperatureSupported>, 0},
    {"pdOps", 14, "NCQ setting", &directFlag<&AdapterDataTgo::isPdNcqSettingSupported>, 0},
    {"raidLayout", 2, "PRL 11 unspanned", &flag<&AdapterDataTgo::isPrl11Supported>, 0x0C},
    {"raidLayout", 3, "PRL 11 spanned", &flag<&AdapterDataTgo::isPrl11Supported>, 0x0C},
    {"raidLayout", 6, "SSD-cache RAID 5", &flag<&AdapterDataTgo::isSscRaid5Supported>, 0},
    {"raidLayout", 7, "layout bit 7", &flag<&AdapterDataTgo::getRaidCapabilityBit7>, 0},
    {"driveMix", 3, "HDD SAS/SATA mix", &flag<&AdapterDataTgo::isHddSasSataMixInVdAllowed>, 0},
    {"driveMix", 5, "SSD SAS/SATA mix", &flag<&AdapterDataTgo::isSsdSasSataMixInVdAllowed>, 0},
    {"driveMix", 6, "HDD/SSD mix", &flag<&AdapterDataTgo::isHddSsdMixInVdAllowed>, 0},
    {"hardwarePresent", 1, "alarm", &flag<&AdapterDataTgo::isAlarmPresent>, 0},
    {"hardwarePresent", 4, "cache memory", &flag<&AdapterDataTgo::isCacheMemoryPresent>, 0},
    {"sensors", 2, "ROC sensor", &sensorPresent<&AdapterDataTgo::getRocTemperature>, 0},
    {"sensors", 3, "board sensor", &sensorPresent<&AdapterDataTgo::getControllerTemperature>, 0},
    {"statusBits", 1, "key assigned", &flag<&AdapterDataTgo::isSecurityKeyAssigned>, 0},
    {"statusBits", 2, "key failed", &flag<&AdapterDataTgo::isSecurityKeyFailed>, 0},
    {"statusBits", 6, "reboot required", &flag<&AdapterDataTgo::isRebootRequired>, 0},
    {"statusBits", 9, "status bit 1", &flag<&AdapterDataTgo::getStatusBit1>, 0},
    {"statusBits", 10, "safe mode", &directFlag<&AdapterDataTgo::isSafeModeBoot>, 0},
    {"extendedCaps", 0, "PI", &flag<&AdapterDataTgo::isPiSupported>, 0},
    {"extendedCaps", 6, "SSD write cache", &flag<&AdapterDataTgo::isSsdWriteCacheChangeBlocked>, 0},
    {"extendedCaps", 7, "suspend/resume", &flag<&AdapterDataTgo::isBgOpSuspendResumeSupported>, 0},
    {"extendedCaps", 8, "emergency spares", &flag<&AdapterDataTgo::isEmergencySpareSupported>, 0},
    {"extendedCaps", 15, "real-time scheduler", &directFlag<&AdapterDataTgo::isRealTimeSchedulerSupported>, 0},
    {"extendedCaps", 17, "emulated drives", &flag<&AdapterDataTgo::isEmulatedDriveSupported>, 0},
    {"extendedCaps", 18, "headless", &directFlag<&AdapterDataTgo::isControllerHeadless>, 0},
    {"manualSscAssociation", 0, "manual association", &flag<&AdapterDataTgo::isManualSscAssociationAllowed>, 0},
};

// One ctest entry per field of the controller information.
class CapabilityBits : public testing::TestWithParam<const char*> {};

TEST_P(CapabilityBits, EachCapabilityQueryAnswersFromItsOwnBit) {
    // One host is copied for the whole parameter and shared across its rows, which is why each row
    // resets its field at the end.
    EmuHost h = clitest::copiedHost("raid-capability-bits", "--controllers 1 --hosts 0");
    for (const auto& r : kCapabilityRows) {
        // Only the rows of the field this instance was given.
        if (std::string(r.field) != GetParam())
            continue;
        SCOPED_TRACE(r.name);
        const uint32_t only = 1u << r.bit;
        // Two values per row: the bit alone, and every other bit within the low 24 bits except
        // those in sameAnswer. For PRL 11 bit 2 that is 0x4 and ~0xC & 0xFFFFFF = 0xFFFFF3.
        for (uint32_t value : {only, ~(only | r.sameAnswer) & 0xFFFFFFu}) {
            clitest::changeStateWords(
                h, words(std::string("set controllers.0.capabilities.") + r.field + " " + std::to_string(value)));
            // A new controller for each value, so that its controller information is read after
            // the change and not taken from an earlier copy.
            EmulatedController c(h);
            AdapterDataTgo a(c.get(), nullptr);
            uint8_t answer = 9;
            ASSERT_EQ(0, r.query(a, &answer));
            // 1 only for the single-bit value; with every other bit set the query must answer 0.
            EXPECT_EQ(value == only ? 1 : 0, answer) << r.field << " = " << value;
        }
        // Set back to 0, so the next row of the same field starts from a field with no bit set.
        clitest::changeStateWords(h, words(std::string("set controllers.0.capabilities.") + r.field + " 0"));
    }
}

// The parameter list and the field set in the next test name the same fields; a row whose field
// were missing from both would run under no instance.
INSTANTIATE_TEST_SUITE_P(Fields, CapabilityBits,
                         testing::Values("controllerOps", "ldOps", "pdOps", "raidLayout", "driveMix", "hardwarePresent",
                                         "sensors", "statusBits", "extendedCaps", "manualSscAssociation"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Every row belongs to one of the fields above.
TEST(RaidAdapter, EveryCapabilityRowHasItsField) {
    // Each row's field must be in this set, which repeats the parameter list above, so that no row
    // is left out of the parameterized runs.
    const std::set<std::string> fields = {
        "controllerOps",   "ldOps",   "pdOps",      "raidLayout",   "driveMix",
        "hardwarePresent", "sensors", "statusBits", "extendedCaps", "manualSscAssociation"};
    for (const auto& r : kCapabilityRows)
        EXPECT_EQ(1u, fields.count(r.field)) << r.name;
}

// Every controller property is read from and written to its own place of the properties record:
// a getter answers the field as the firmware holds it, and its setter, once saved, changes that
// field (or that bit of its flag byte) and nothing else of it. A yes/no byte (width 0) is read as
// 0 or 1.
template <class T, int (AdapterDataTgo::*G)(T*)>
int getAs(AdapterDataTgo& a, uint32_t* out) {
    // Every getter's output is widened to uint32_t so that rows of any width compare against the
    // same Step values.
    T value = 0;
    int status = (a.*G)(&value);
    *out = static_cast<uint32_t>(value);
    return status;
}

template <class T, int (AdapterDataTgo::*S)(const T*)>
int setByPointer(AdapterDataTgo& a, uint32_t value) {
    // The value is narrowed to the setter's type and kept in a local, so the setter receives a
    // pointer to a const T.
    const T typed = static_cast<T>(value);
    return (a.*S)(&typed);
}

template <class T, int (AdapterDataTgo::*S)(T)>
int setByValue(AdapterDataTgo& a, uint32_t value) {
    // Setters that take their value directly get it narrowed to their type.
    return (a.*S)(static_cast<T>(value));
}

struct PropertyRow {
    const char* field;
    int bit;   // -1 for a whole field
    int width; // bytes; 0 for a yes/no byte
    // Getter adapted to a uint32_t output; see getAs.
    int (*get)(AdapterDataTgo&, uint32_t*);
    // Setter adapted to a uint32_t input; see setByPointer and setByValue.
    int (*set)(AdapterDataTgo&, uint32_t);
};
// Whole fields have bit -1 and are grouped under "wholeFields"; flag rows name their flag byte and
// the bit within it. clusterEnabled is the only yes/no row, width 0.
const PropertyRow kPropertyRows[] = {
    {"predictiveFailPollInterval", -1, 2, &getAs<uint16_t, &AdapterDataTgo::getPredictiveFailPollInterval>,
     &setByPointer<uint16_t, &AdapterDataTgo::setPredictiveFailPollInterval>},
    {"interruptThrottleCount", -1, 2, &getAs<uint16_t, &AdapterDataTgo::getInterruptThrottleCount>,
     &setByPointer<uint16_t, &AdapterDataTgo::setInterruptThrottleCount>},
    {"interruptThrottleTimeout", -1, 2, &getAs<uint16_t, &AdapterDataTgo::getInterruptThrottleTimeout>,
     &setByPointer<uint16_t, &AdapterDataTgo::setInterruptThrottleTimeout>},
    {"rebuildRate", -1, 1, &getAs<uint8_t, &AdapterDataTgo::getRebuildRate>,
     &setByPointer<uint8_t, &AdapterDataTgo::setRebuildRate>},
    {"patrolReadRate", -1, 1, &getAs<uint8_t, &AdapterDataTgo::getPatrolReadRate>,
     &setByPointer<uint8_t, &AdapterDataTgo::setPatrolReadRate>},
    {"bgiRate", -1, 1, &getAs<uint8_t, &AdapterDataTgo::getBgiRate>,
     &setByPointer<uint8_t, &AdapterDataTgo::setBgiRate>},
    {"checkConsistencyRate", -1, 1, &getAs<uint8_t, &AdapterDataTgo::getCheckConsistencyRate>,
     &setByPointer<uint8_t, &AdapterDataTgo::setCheckConsistencyRate>},
    {"reconstructionRate", -1, 1, &getAs<uint8_t, &AdapterDataTgo::getReconstructionRate>,
     &setByPointer<uint8_t, &AdapterDataTgo::setReconstructionRate>},
    {"cacheFlushInterval", -1, 1, &getAs<uint8_t, &AdapterDataTgo::getCacheFlushInterval>,
     &setByPointer<uint8_t, &AdapterDataTgo::setCacheFlushInterval>},
    {"spinupDriveCount", -1, 1, &getAs<uint8_t, &AdapterDataTgo::getSpinupDriveCount>,
     &setByPointer<uint8_t, &AdapterDataTgo::setSpinupDriveCount>},
    {"spinupDelay", -1, 1, &getAs<uint8_t, &AdapterDataTgo::getSpinupDelay>,
     &setByPointer<uint8_t, &AdapterDataTgo::setSpinupDelay>},
    {"clusterEnabled", -1, 0, &getAs<uint8_t, &AdapterDataTgo::isClusterEnabled>,
     &setByValue<uint8_t, &AdapterDataTgo::setClusterEnabled>},
    {"coercionMode", -1, 1, &getAs<uint8_t, &AdapterDataTgo::getCoercionMode>,
     &setByPointer<uint8_t, &AdapterDataTgo::setCoercionMode>},
    {"autoRebuildDisabled", -1, 1, &getAs<uint8_t, &AdapterDataTgo::isAutoRebuildDisabled>,
     &setByPointer<uint8_t, &AdapterDataTgo::setAutoRebuildDisabled>},
    {"batteryWarningDisabled", -1, 1, &getAs<uint8_t, &AdapterDataTgo::isBatteryWarningDisabled>,
     &setByValue<uint8_t, &AdapterDataTgo::setBatteryWarningDisabled>},
    {"eccBucketSize", -1, 1, &getAs<uint8_t, &AdapterDataTgo::getEccBucketSize>,
     &setByValue<uint8_t, &AdapterDataTgo::setEccBucketSize>},
    {"eccBucketLeakRate", -1, 2, &getAs<uint16_t, &AdapterDataTgo::getEccBucketLeakRate>,
     &setByValue<uint16_t, &AdapterDataTgo::setEccBucketLeakRate>},
    {"restoreHotSpareOnInsertion", -1, 1, &getAs<uint8_t, &AdapterDataTgo::isRestoreHotSpareOnInsertion>,
     &setByValue<uint8_t, &AdapterDataTgo::setRestoreHotSpareOnInsertion>},
    {"exposeEnclosureDevices", -1, 1, &getAs<uint8_t, &AdapterDataTgo::isEnclosureDeviceExposed>,
     &setByPointer<uint8_t, &AdapterDataTgo::setEnclosureDeviceExposed>},
    {"maintainPdFailHistory", -1, 1, &getAs<uint8_t, &AdapterDataTgo::isPdFailHistoryMaintained>,
     &setByPointer<uint8_t, &AdapterDataTgo::setPdFailHistoryMaintained>},
    {"abortCcOnError", -1, 1, &getAs<uint8_t, &AdapterDataTgo::getAbortCcOnError>,
     &setByValue<uint8_t, &AdapterDataTgo::setAbortCcOnError>},
    {"loadBalanceMode", -1, 1, &getAs<int32_t, &AdapterDataTgo::getLoadBalanceMode>,
     &setByPointer<int32_t, &AdapterDataTgo::setLoadBalanceMode>},
    {"backplaneAutoDetectDisabled", -1, 1, &getAs<uint8_t, &AdapterDataTgo::getBackplaneAutoDetectDisabled>,
     &setByPointer<uint8_t, &AdapterDataTgo::setBackplaneAutoDetectDisabled>},
    {"snapshotSpace", -1, 1, &getAs<uint8_t, &AdapterDataTgo::getSnapshotSpace>,
     &setByValue<uint8_t, &AdapterDataTgo::setSnapshotSpace>},
    {"autoSnapshotSpace", -1, 1, &getAs<uint8_t, &AdapterDataTgo::getAutoSnapshotSpace>,
     &setByValue<uint8_t, &AdapterDataTgo::setAutoSnapshotSpace>},
    {"viewSpace", -1, 1, &getAs<uint8_t, &AdapterDataTgo::getViewSpace>,
     &setByValue<uint8_t, &AdapterDataTgo::setViewSpace>},
    {"spinDownTime", -1, 2, &getAs<uint16_t, &AdapterDataTgo::getSpinDownTime>,
     &setByValue<uint16_t, &AdapterDataTgo::setSpinDownTime>},
    {"defaultPowerSavingPolicy", -1, 1, &getAs<uint8_t, &AdapterDataTgo::getDefaultPowerSavingPolicy>,
     &setByValue<uint8_t, &AdapterDataTgo::setDefaultPowerSavingPolicy>},
    {"powerSavingDisableHours", -1, 1, &getAs<uint8_t, &AdapterDataTgo::getPowerSavingDisableInterval>,
     &setByValue<uint8_t, &AdapterDataTgo::setPowerSavingDisableInterval>},
    {"powerSavingDisableFrom", -1, 2, &getAs<uint16_t, &AdapterDataTgo::getPowerSavingDisableTime>,
     &setByValue<uint16_t, &AdapterDataTgo::setPowerSavingDisableTime>},
    {"enclosureSpinupDriveCount", -1, 1, &getAs<uint8_t, &AdapterDataTgo::getEnclosureSpinupDriveCount>,
     &setByValue<uint8_t, &AdapterDataTgo::setEnclosureSpinupDriveCount>},
    {"enclosureSpinupDelay", -1, 1, &getAs<uint8_t, &AdapterDataTgo::getEnclosureSpinupDelay>,
     &setByValue<uint8_t, &AdapterDataTgo::setEnclosureSpinupDelay>},
    {"flags0", 0, 1, &getAs<int32_t, &AdapterDataTgo::isCopybackDisabled>,
     &setByPointer<int32_t, &AdapterDataTgo::setCopybackDisabled>},
    {"flags0", 1, 1, &getAs<int32_t, &AdapterDataTgo::isCopybackOnSmartErrorEnabled>,
     &setByPointer<int32_t, &AdapterDataTgo::setCopybackOnSmartErrorEnabled>},
    {"flags0", 2, 1, &getAs<int32_t, &AdapterDataTgo::isPrCorrectUnconfiguredAreas>,
     &setByPointer<int32_t, &AdapterDataTgo::setPrCorrectUnconfiguredAreas>},
    {"flags0", 3, 1, &getAs<int32_t, &AdapterDataTgo::isFdeOnlyEncryption>,
     &setByPointer<int32_t, &AdapterDataTgo::setFdeOnlyEncryption>},
    {"flags0", 4, 1, &getAs<int32_t, &AdapterDataTgo::isNcqDisabled>,
     &setByValue<uint32_t, &AdapterDataTgo::setNcqDisabled>},
    {"flags0", 5, 1, &getAs<int32_t, &AdapterDataTgo::isSsdCopybackOnSmartErrorEnabled>,
     &setByPointer<int32_t, &AdapterDataTgo::setSsdCopybackOnSmartErrorEnabled>},
    {"flags0", 6, 1, &getAs<uint8_t, &AdapterDataTgo::isSsdPatrolReadEnabled>,
     &setByValue<uint8_t, &AdapterDataTgo::setSsdPatrolReadEnabled>},
    {"flags0", 7, 1, &getAs<int32_t, &AdapterDataTgo::isUnconfiguredSpinDownEnabled>,
     &setByValue<uint32_t, &AdapterDataTgo::setUnconfiguredSpinDownEnabled>},
    {"flags1", 0, 1, &getAs<int32_t, &AdapterDataTgo::isAutoEnhancedImportEnabled>,
     &setByValue<uint32_t, &AdapterDataTgo::setAutoEnhancedImportEnabled>},
    {"flags1", 2, 1, &getAs<uint8_t, &AdapterDataTgo::isOnlineControllerResetDisabled>,
     &setByValue<uint8_t, &AdapterDataTgo::setOnlineControllerResetDisabled>},
    {"flags1", 3, 1, &getAs<uint8_t, &AdapterDataTgo::isBootWithPinnedCacheAllowed>,
     &setByValue<uint8_t, &AdapterDataTgo::setBootWithPinnedCacheAllowed>},
    {"flags1", 4, 1, &getAs<int32_t, &AdapterDataTgo::isHotSpareSpinDownDisabled>,
     &setByValue<uint32_t, &AdapterDataTgo::setHotSpareSpinDownDisabled>},
    {"flags1", 5, 1, &getAs<int32_t, &AdapterDataTgo::isJbodEnabled>,
     &setByPointer<int32_t, &AdapterDataTgo::setJbodEnabled>},
    {"flags1", 6, 1, &getAs<int32_t, &AdapterDataTgo::isCacheBypassDisabled>,
     &setByPointer<int32_t, &AdapterDataTgo::setCacheBypassDisabled>},
    {"flags1", 7, 1, &getAs<uint8_t, &AdapterDataTgo::isDiskActivityUsedForLocate>,
     &setByValue<uint8_t, &AdapterDataTgo::setDiskActivityUsedForLocate>},
    {"flags2", 0, 1, &getAs<uint8_t, &AdapterDataTgo::isPiEnabled>,
     &setByPointer<uint8_t, &AdapterDataTgo::setPiEnabled>},
    {"flags2", 1, 1, &getAs<uint8_t, &AdapterDataTgo::isForeignPiImportPrevented>,
     &setByPointer<uint8_t, &AdapterDataTgo::setForeignPiImportPrevented>},
    {"flags2", 2, 1, &getAs<uint8_t, &AdapterDataTgo::isEmergencyGlobalSpareEnabled>,
     &setByPointer<uint8_t, &AdapterDataTgo::setEmergencyGlobalSpareEnabled>},
    {"flags2", 3, 1, &getAs<uint8_t, &AdapterDataTgo::isEmergencyUnconfiguredGoodSpareEnabled>,
     &setByPointer<uint8_t, &AdapterDataTgo::setEmergencyUnconfiguredGoodSpareEnabled>},
    {"flags2", 4, 1, &getAs<uint8_t, &AdapterDataTgo::isEmergencySpareForSmarterEnabled>,
     &setByPointer<uint8_t, &AdapterDataTgo::setEmergencySpareForSmarterEnabled>},
    {"flags2", 5, 1, &getAs<uint8_t, &AdapterDataTgo::isSgpioForcedForQuadOnly>,
     &setByPointer<uint8_t, &AdapterDataTgo::setSgpioForcedForQuadOnly>},
};

// One ctest entry for the whole fields and one per flag byte.
class PropertyPlaces : public testing::TestWithParam<const char*> {};

TEST_P(PropertyPlaces, EachPropertyIsReadAndWrittenAtItsOwnPlace) {
    struct Step {
        uint32_t held;     // the field as the firmware holds it
        uint32_t answered; // what the getter reports
        uint32_t written;  // what the setter is given
        uint32_t saved;    // the field afterwards
    };
    // The parameter is either "wholeFields" or the name of a flag byte.
    const std::string group = GetParam();
    EmuHost h = clitest::copiedHost("raid-property-places", "--controllers 1 --hosts 0");
    for (const auto& r : kPropertyRows) {
        // Whole-field rows run only under "wholeFields", and flag rows only under their own byte's
        // name.
        if (r.bit < 0 ? group != "wholeFields" : group != r.field)
            continue;
        SCOPED_TRACE(r.field + (r.bit < 0 ? std::string() : " bit " + std::to_string(r.bit)));
        std::vector<Step> steps;
        if (r.bit >= 0) {
            const uint32_t only = 1u << r.bit;
            // A bit row holds first its bit alone, answers 1, writes 0 and must leave the byte 0;
            // then it holds every other bit (0xFF ^ only), answers 0, writes 1 and must leave
            // 0xFF. Between them the two steps show the setter changes that one bit and nothing
            // else of the byte.
            steps = {{only, 1, 0, 0}, {0xFF ^ only, 0, 1, 0xFF}};
        } else if (r.width == 2) {
            // A two-byte field is read as held and written as given, so both bytes are checked:
            // 0x1234 in, 0xBEEF out.
            steps = {{0x1234, 0x1234, 0xBEEF, 0xBEEF}};
        } else if (r.width == 1) {
            // A one-byte field is read raw, so a flag-like name such as autoRebuildDisabled still
            // answers 0x5A.
            steps = {{0x5A, 0x5A, 0xC3, 0xC3}};
        } else {
            // A yes/no byte holding 0x5A is read as 1, and writing 0 leaves 0.
            steps = {{0x5A, 1, 0, 0}};
        }
        for (const Step& s : steps) {
            const std::string key = std::string("controllers.0.properties.") + r.field;
            // The field is set in the emulator state before the controller is opened, so the
            // getter reads the held value from the firmware.
            clitest::changeStateWords(h, words("set " + key + " " + std::to_string(s.held)));
            EmulatedController c(h);
            AdapterDataTgo a(c.get(), nullptr);
            // A getter that wrote nothing would leave 0xABCD, which matches none of the answers
            // expected.
            uint32_t answer = 0xABCD;
            ASSERT_EQ(0, r.get(a, &answer));
            EXPECT_EQ(s.answered, answer);
            ASSERT_EQ(0, r.set(a, s.written));
            ASSERT_EQ(0, a.saveProperties());
            // The stored field is compared as the emulator holds it, without a trailing newline.
            EXPECT_EQ(std::to_string(s.saved), clitest::stateValue(h, key));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Groups, PropertyPlaces, testing::Values("wholeFields", "flags0", "flags1", "flags2"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Every flag row is in one of the flag bytes above.
TEST(RaidAdapter, EveryPropertyRowHasItsGroup) {
    // A row with a bit index must name one of the three flag bytes, or none of the PropertyPlaces
    // instances would run it.
    for (const auto& r : kPropertyRows)
        EXPECT_TRUE(r.bit < 0 || std::string(r.field) == "flags0" || std::string(r.field) == "flags1" ||
                    std::string(r.field) == "flags2")
            << r.field;
}

// The defaults a new logical drive gets, translated from the firmware's codes into the program's;
// a code outside the firmware's own is refused.
TEST(RaidAdapter, DefaultSettingsTranslateTheFirmwareCodes) {
    typedef int (AdapterDataTgo::*Query)(uint8_t*);
    const struct {
        const char* field;
        uint32_t held;
        Query query;
        int status;
        uint8_t answered;
    } rows[] = {
        {"writePolicy", 0, &AdapterDataTgo::getDefaultWritePolicy, 0, 1},
        {"writePolicy", 1, &AdapterDataTgo::getDefaultWritePolicy, 0, 0},
        {"writePolicy", 2, &AdapterDataTgo::getDefaultWritePolicy, 0, 2},
        {"writePolicy", 3, &AdapterDataTgo::getDefaultWritePolicy, -1, 0},
        {"readPolicy", 0, &AdapterDataTgo::getDefaultReadPolicy, 0, 2},
        {"readPolicy", 1, &AdapterDataTgo::getDefaultReadPolicy, 0, 0},
        {"readPolicy", 2, &AdapterDataTgo::getDefaultReadPolicy, 0, 1},
        {"readPolicy", 7, &AdapterDataTgo::getDefaultReadPolicy, -1, 7},
        {"ioPolicy", 1, &AdapterDataTgo::getDefaultIoPolicy, 0, 0},
        {"ioPolicy", 0, &AdapterDataTgo::getDefaultIoPolicy, 0, 1},
        {"ioPolicy", 5, &AdapterDataTgo::getDefaultIoPolicy, 0, 1},
        {"badBbuWriteCache", 1, &AdapterDataTgo::getDefaultBadBbuWriteCache, 0, 1},
        {"badBbuWriteCache", 2, &AdapterDataTgo::getDefaultBadBbuWriteCache, -1, 0},
        {"stripSizeExp", 6, &AdapterDataTgo::getDefaultStripSize, 0, 6},
        {"uncertifiedDrives", 2, &AdapterDataTgo::getUncertifiedDrivePolicy, 0, 2},
        {"singleSpanR1EAsR10", 5, &AdapterDataTgo::isSingleSpanR1EAsR10, 0, 1},
        {"singleSpanR1EAsR10", 0, &AdapterDataTgo::isSingleSpanR1EAsR10, 0, 0},
        {"powerSavingOptions", 0x41, &AdapterDataTgo::getDefaultPowerSavingOptions, 0, 0x41},
        {"flags40", 0x10, &AdapterDataTgo::isJoinMirrorAllowed, 0, 0},
        {"flags40", 0xEF, &AdapterDataTgo::isJoinMirrorAllowed, 0, 1},
    };
    EmuHost h("raid-defaults");
    h.emu(words("create --controllers 1 --hosts 0"));
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.field) + " = " + std::to_string(r.held));
        clitest::changeStateWords(
            h, words(std::string("set controllers.0.defaults.") + r.field + " " + std::to_string(r.held)));
        EmulatedController c(h);
        AdapterDataTgo a(c.get(), nullptr);
        // Reset for each row, so a refused row's answer comes from that row's query alone.
        uint8_t answer = 0;
        // Each query is called through its member pointer; the expected status and answer both
        // come from the row.
        EXPECT_EQ(r.status, (a.*r.query)(&answer));
        EXPECT_EQ(r.answered, answer);
    }
}

// The drive counts per span come from the drive-count table: the minimum in the low four bits, the
// maximum above them; the spanned levels halve the minimum and share the maximum among the spans.
TEST(RaidAdapter, DriveCountsPerSpanFromTheTable) {
    const struct {
        // Worked entries: 513 = 0x201 gives RAID 0 a minimum of 1 and a maximum of 0x20. 1028 =
        // 0x404 gives RAID 10 4 / 2 = 2 and 0x40 / 8 spans. 1542 = 0x606 gives RAID 50 6 / 2 = 3
        // and 0x60 / 8. OEM 2 raises the minimum of RAID 6 and RAID 60 to 4, and level 17 has no
        // entry and is refused.
        const char* name;
        const char* oemId;
        const char* layout; // the RAID layout capabilities: 4 for PRL 11
        uint8_t level;
        int minimum; // -1 for a refusal
        int maximum;
    } rows[] = {
        {"RAID 0", "0", "0", 0, 1, 0x20},
        {"RAID 1", "0", "0", 1, 2, 0x21},
        {"RAID 1 under PRL 11", "0", "4", 1, 2, 0x80},
        {"RAID 5", "0", "0", 5, 3, 0x22},
        {"RAID 6", "0", "0", 6, 3, 0x24},
        {"RAID 6 of OEM 2", "2", "0", 6, 4, 0x24},
        {"RAID 10", "0", "0", 32, 2, 0x40 / 8},
        {"RAID 10 under PRL 11", "0", "4", 32, 2, 0x90 / 8},
        {"RAID 50", "0", "0", 33, 3, 0x60 / 8},
        {"RAID 60", "0", "0", 34, 3, 0x70 / 8},
        {"RAID 60 of OEM 2", "2", "0", 34, 4, 0x70 / 8},
        {"level 35", "0", "0", 35, 1, 0x80},
        {"RAID 1E", "0", "0", 17, -1, -1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EmuHost h("raid-drive-counts");
        // A new host per row, since the OEM id can only be given when the controller is created.
        h.emu(words(std::string("create --controllers 1 --hosts 0 --oem-id ") + r.oemId));
        // One entry per level, told apart by their values: 0x760 level 0, 0x762 level 1, 0x764
        // level 5, 0x768 level 6, 0x76A-0x76E the spanned levels, 0x770 level 35, 0x772 PRL 11.
        clitest::changeStateWords(
            h, {"set", "controllers.0.limits.driveCounts", "[513,530,547,0,579,1028,1542,1798,2049,2308]"});
        // Eight spans per logical drive: the divisor of the spanned maximums in the rows.
        clitest::changeStateWords(h, words("set controllers.0.limits.maxSpansPerLd 8"));
        clitest::changeStateWords(h, words(std::string("set controllers.0.capabilities.raidLayout ") + r.layout));
        EmulatedController c(h);
        AdapterDataTgo a(c.get(), nullptr);
        uint8_t minimum = 0, maximum = 0;
        // A refused level fails both queries with -1; otherwise both answer 0 and the values are
        // compared.
        EXPECT_EQ(r.minimum < 0 ? -1 : 0, a.getMinDrivesPerSpan(&minimum, r.level));
        EXPECT_EQ(r.maximum < 0 ? -1 : 0, a.getMaxDrivesPerSpan(&maximum, r.level));
        if (r.minimum >= 0) {
            EXPECT_EQ(r.minimum, minimum);
            EXPECT_EQ(r.maximum, maximum);
        }
    }
}

// Connectors, their multiplexer modes and the PHYs as the firmware lists them; a mode is changed
// only where the connector has one, and written back once.
TEST(RaidAdapter, ConnectorsModesAndPhysFromTheirRecords) {
    EmuHost h("raid-connectors");
    h.emu(words("create --controllers 1 --hosts 0"));
    // Three connectors: the first with mode 1, the second with mode 0, which stands for no mode,
    // and the third with mode 2.
    clitest::changeStateWords(h, {"set", "controllers.0.connectors",
                                  "[{\"name\":\"Port A\",\"location\":3,\"muxMode\":1},"
                                  "{\"name\":\"Port B\",\"location\":2,\"muxMode\":0},"
                                  "{\"name\":\"Port C\",\"location\":2,\"muxMode\":2}]"});
    // Ten PHYs: PHY 9 alone unattached, PHY i with SAS address 0x30 + i and seven error counters
    // 1000 * i + k, so each counter tells its PHY and its position.
    std::string phys = "[";
    for (int i = 0; i < 10; ++i) {
        phys += std::string(i ? "," : "") + "{\"attached\":" + (i == 9 ? "false" : "true") +
                ",\"sasAddress\":" + std::to_string(0x30 + i) + ",\"errorCounters\":[";
        for (int k = 0; k < 7; ++k)
            phys += std::string(k ? "," : "") + std::to_string(1000 * i + k);
        phys += "]}";
    }
    clitest::changeStateWords(h, {"set", "controllers.0.phys", phys + "]"});
    // The journal is cleared after the state changes, so the counts below cover only the adapter's
    // requests.
    h.emu(words("journal clear"));
    {
        EmulatedController c(h);
        AdapterDataTgo a(c.get(), nullptr);
        uint8_t value = 0;
        ASSERT_EQ(0, a.getConnectorCount(&value));
        EXPECT_EQ(3, value);
        ASSERT_EQ(0, a.getConnectorAttribute(0, &value));
        // The connector attribute is the connector's location.
        EXPECT_EQ(h.emu(words("get controllers.0.connectors.0.location")).out, std::to_string(value) + "\n");
        string* name = nullptr;
        ASSERT_EQ(0, a.getConnectorName(2, &name));
        ASSERT_NE(nullptr, name);
        EXPECT_STREQ("Port C", name->c_str());
        // The connector name is a new string that the caller deletes.
        delete name;
        // A non-null placeholder: the null after the refused call shows that an index past the
        // three connectors clears the output.
        name = reinterpret_cast<string*>(&value);
        EXPECT_EQ(-1, a.getConnectorName(3, &name));
        EXPECT_EQ(nullptr, name);

        // The modes must be loaded before a mode can be set, and the refusal sends no read.
        EXPECT_EQ(-1, a.setMuxConnectorMode(2, 0)) << "never loaded";
        EXPECT_EQ(0u, clitest::journalCount(h, 0x07020100));
        ASSERT_EQ(0, a.loadMuxConnectorModes());
        // The mode of connector 2, the third connector, is 2.
        ASSERT_EQ(0, a.getMuxConnectorMode(&value, 2));
        EXPECT_EQ(2, value);
        // The arguments are the mode first and the connector second, as the save further down
        // shows when mode 2 reaches connector 0.
        EXPECT_EQ(-1, a.setMuxConnectorMode(0, 0)) << "no connector is set to no mode";
        EXPECT_EQ(-1, a.setMuxConnectorMode(2, 1)) << "a connector without a mode keeps none";
        EXPECT_EQ(-1, a.setMuxConnectorMode(2, 3)) << "past the connectors";
        // Saving after refusals alone sends no write.
        EXPECT_EQ(0, a.saveMuxConnectorModes());
        EXPECT_EQ(0u, clitest::journalCount(h, 0x07020200)) << "refusals changed nothing";
        // Connector 0 goes from mode 1 to mode 2; of the two saves only the first writes, once.
        ASSERT_EQ(0, a.setMuxConnectorMode(2, 0));
        ASSERT_EQ(0, a.saveMuxConnectorModes());
        ASSERT_EQ(0, a.saveMuxConnectorModes());
        EXPECT_EQ(1u, clitest::journalCount(h, 0x07020200));

        int32_t phyCount = 0;
        ASSERT_EQ(0, a.getPhyCount(&phyCount));
        EXPECT_EQ(10, phyCount);
        // PHY 9 was set unattached, PHY 0 attached.
        ASSERT_EQ(0, a.isPhyUnattached(9, &value));
        EXPECT_EQ(1, value);
        ASSERT_EQ(0, a.isPhyUnattached(0, &value));
        EXPECT_EQ(0, value);
        // The byte asked for PHY 3 is its SAS address, 0x30 + 3.
        ASSERT_EQ(0, a.getPhyInfoByte(&value, 3));
        EXPECT_EQ(h.emu(words("get controllers.0.phys.3.sasAddress")).out, std::to_string(value) + "\n");
        // PHY 9 is the second of the second group of eight in the plain form.
        for (bool extended : {false, true}) {
            uint8_t counters[28] = {};
            // The plain and the extended form must give the same seven 32-bit counters for PHY 9,
            // in the order the emulator lists them.
            ASSERT_EQ(0, extended ? a.getPhyErrorCountersExt(9, counters) : a.getPhyErrorCounters(9, counters));
            std::string read = "[";
            for (size_t k = 0; k < 7; ++k)
                read += (k ? "," : "") + std::to_string(u32At(counters, 4 * k));
            EXPECT_EQ(h.emu(words("get controllers.0.phys.9.errorCounters")).out, read + "]\n");
        }
        uint8_t counters[28] = {};
        // PHY 10 is past the ten PHYs and is refused.
        EXPECT_EQ(-1, a.getPhyErrorCounters(10, counters));
        // Two requests of 0x07040000 in all for the counter reads above.
        EXPECT_EQ(2u, clitest::journalCount(h, 0x07040000));
    }
    // After the controller goes away, connector 0 holds the mode saved for it and connector 1
    // still has none.
    EXPECT_EQ("2\n", h.emu(words("get controllers.0.connectors.0.muxMode")).out);
    EXPECT_EQ("0\n", h.emu(words("get controllers.0.connectors.1.muxMode")).out);
}

// The boot device set through the adapter is written once with the BIOS data and found again
// among the RAID manager's elements; a boot drive is no boot logical drive and the other way round.
TEST(RaidAdapter, BootDeviceSetAndFoundAmongTheElements) {
    EmuHost h("raid-boot-set");
    // One logical drive; its target id is read here to compare with what the adapter writes as the
    // boot device.
    h.emu(words("create --controllers 1 --hosts 0 --lds 1:2"));
    const std::string target = h.emu(words("get controllers.0.config.logicalDrives.0.targetId")).out;
    uint16_t bootDrive = 0;
    {
        EmulatedController c(h);
        RaidManager* m = RaidManager::getInstance(c.get());
        // The manager is refreshed before its drives or disks are asked for.
        ASSERT_EQ(0, m->refresh());
        Adapter* a = adapterOf(c.get());
        PdList* drives = nullptr;
        ASSERT_EQ(0, m->getPhysicalDrives(&drives));
        // At least four drives, so that drive 3 exists.
        ASSERT_GT(drives->getCount(), 3);
        ASSERT_EQ(0, drives->get(3)->getDeviceId(&bootDrive));
        h.emu(words("journal clear"));
        // Setting the boot drive and the stop-on-error flag both change the cached BIOS data; two
        // saves then send one BIOS read and one BIOS write.
        ASSERT_EQ(0, a->setBootPd(drives->get(3)));
        ASSERT_EQ(0, a->setBiosStopOnError(0));
        ASSERT_EQ(0, a->saveBiosData());
        ASSERT_EQ(0, a->saveBiosData());
        EXPECT_EQ(1u, clitest::journalCount(h, 0x010C0100));
        EXPECT_EQ(1u, clitest::journalCount(h, 0x010C0200));
    }
    EXPECT_EQ(std::to_string(bootDrive) + "\n", h.emu(words("get controllers.0.bios.bootDevice")).out);
    // Kind 1 marks the boot device as a drive.
    EXPECT_EQ("1\n", h.emu(words("get controllers.0.bios.bootKind")).out);
    EXPECT_EQ("1\n", h.emu(words("get controllers.0.bios.errorHandling")).out) << "pause on errors";
    {
        EmulatedController c(h);
        ASSERT_EQ(0, RaidManager::getInstance(c.get())->refresh());
        Adapter* a = adapterOf(c.get());
        PhysicalDevice* drive = nullptr;
        // A new controller finds the boot drive among the refreshed manager's drives by its device
        // id.
        ASSERT_EQ(0, a->getBootPhysicalDevice(&drive));
        ASSERT_NE(nullptr, drive);
        uint16_t id = 0;
        EXPECT_EQ(0, drive->getDeviceId(&id));
        EXPECT_EQ(bootDrive, id);
        VirtualDisk* vd = nullptr;
        // With a drive as the boot device there is no boot logical drive, and that answer is still
        // status 0.
        EXPECT_EQ(0, a->getBootVirtualDisk(&vd));
        EXPECT_EQ(nullptr, vd);

        ArrayList<VirtualDisk*>* disks = nullptr;
        ASSERT_EQ(0, RaidManager::getInstance(c.get())->getVirtualDisks(&disks));
        ASSERT_EQ(1, disks->getCount());
        // Setting the boot logical drive replaces the drive, and kind 0 follows.
        ASSERT_EQ(0, a->setBootVd(disks->get(0)));
        ASSERT_EQ(0, a->saveBiosData());
    }
    EXPECT_EQ(target, h.emu(words("get controllers.0.bios.bootDevice")).out);
    EXPECT_EQ("0\n", h.emu(words("get controllers.0.bios.bootKind")).out);
    EmulatedController c(h);
    ASSERT_EQ(0, RaidManager::getInstance(c.get())->refresh());
    Adapter* a = adapterOf(c.get());
    VirtualDisk* vd = nullptr;
    ASSERT_EQ(0, a->getBootVirtualDisk(&vd));
    ASSERT_NE(nullptr, vd);
    // The manager's virtual disk found as the boot device carries the target id written for it.
    EXPECT_EQ(target, std::to_string(dynamic_cast<const VdId*>(vd->getId())->getTargetId()) + "\n");
    PhysicalDevice* drive = nullptr;
    // With a logical drive as the boot device, no boot drive is reported.
    EXPECT_EQ(0, a->getBootPhysicalDevice(&drive));
    EXPECT_EQ(nullptr, drive);
}

// Lists are read in two steps: a short first read tells the size the second asks for. A
// configuration without logical drives and with at most one spare is whole in its first read.
TEST(RaidAdapter, TwoStepReadsAskForWhatTheFirstAnswerSays) {
    const uint32_t opConfig = 0x04010000;
    const struct {
        uint16_t arrays, lds, spares;
        std::vector<uint32_t> requests;
    } rows[] = {
        {0, 0, 0, {616}},
        {1, 0, 1, {616}},
        {0, 0, 3, {616, 576 + 120}},
        {1, 1, 0, {616, 32 + 288 + 256}},
        {2, 2, 2, {616, 32 + 2 * 288 + 2 * 256 + 2 * 40}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.arrays) + " arrays, " + std::to_string(r.lds) + " logical drives, " +
                     std::to_string(r.spares) + " spares");
        HandFedController c;
        // The answer is exactly the size the header adds up to, so a read that asks for more
        // receives only these bytes.
        std::vector<uint8_t>& config = c.record(opConfig, 32 + 288 * r.arrays + 256 * r.lds + 40 * r.spares);
        // The total size sits at 0x00; counts and per-entry sizes follow in pairs: arrays at 0x04
        // and 0x06, logical drives at 0x08 and 0x0A, spares at 0x0C and 0x0E.
        putU32(config.data(), 0x00, static_cast<uint32_t>(config.size()));
        putU16(config.data(), 0x04, r.arrays);
        putU16(config.data(), 0x06, 288);
        putU16(config.data(), 0x08, r.lds);
        putU16(config.data(), 0x0A, 256);
        putU16(config.data(), 0x0C, r.spares);
        putU16(config.data(), 0x0E, 40);
        TgoData* lists = TgoData::getInstance(c.controller);
        uint8_t* record = nullptr;
        ASSERT_EQ(0, lists->getConfig(&record, 0));
        // The record handed out carries the spare count the firmware gave.
        EXPECT_EQ(r.spares, u16At(record, 0x0C));
        EXPECT_EQ(0, lists->getConfig(&record, 0));
        EXPECT_EQ(r.requests, c.firmware.lengths[opConfig]) << "cached after the first";
        // A second argument of 1 forces a new read, which repeats the same requests and doubles
        // their number.
        EXPECT_EQ(0, lists->getConfig(&record, 1));
        EXPECT_EQ(2 * r.requests.size(), c.firmware.lengths[opConfig].size()) << "forced: read again";
    }

    HandFedController c;
    // A drive list of 32 zero bytes: a count of 0.
    c.record(0x02010000, 32);
    TgoData* lists = TgoData::getInstance(c.controller);
    uint8_t* drives = nullptr;
    ASSERT_EQ(0, lists->getPdList(&drives));
    // The empty list still takes two requests, the 32-byte first read and an 8-byte second.
    EXPECT_EQ(std::vector<uint32_t>({32, 8}), c.firmware.lengths[0x02010000]) << "an empty list";
    uint32_t answered = 7;
    // Spinning up no drives succeeds without a command.
    EXPECT_EQ(0, lists->spinUpDrives(0, nullptr, &answered));
    EXPECT_EQ(0, c.firmware.sent[0x020D0200]) << "no drive to spin up: nothing sent";
}

// The alarm is asked and switched by commands of its own: a controller without one answers
// "missing", and a switch the firmware applied follows into the cached properties without
// making them need a write.
TEST(RaidAdapter, AlarmStateAndSwitches) {
    EmuHost h("raid-alarm");
    h.emu(words("create --controllers 1 --hosts 0"));
    clitest::changeStateWords(h, words("set controllers.0.properties.alarmEnabled 0"));
    {
        EmulatedController c(h);
        AdapterDataTgo a(c.get(), nullptr);
        uint8_t state = 9;
        // With the alarm disabled, the state reads 0.
        ASSERT_EQ(0, a.getAlarmState(&state));
        EXPECT_EQ(0, state);
        // Loaded before the journal is cleared, so this properties read is not counted below.
        ASSERT_EQ(0, a.loadProperties());
        h.emu(words("journal clear"));
        // The switch goes straight to the firmware, and the emulator holds the alarm enabled at
        // once, before any save.
        ASSERT_EQ(0, a.setAlarmState(1));
        EXPECT_EQ("1\n", h.emu(words("get controllers.0.properties.alarmEnabled")).out);
        EXPECT_EQ(0, a.setAlarmState(2)) << "silenced, still enabled";
        // 3 is no switch and is refused.
        EXPECT_EQ(-1, a.setAlarmState(3));
        // The switches applied by the firmware left the cached properties clean, so this save
        // writes nothing.
        EXPECT_EQ(0, a.saveProperties());
        EXPECT_EQ(2u, clitest::journalCount(h)) << "enable and silence; no properties write";
        ASSERT_EQ(0, a.getAlarmState(&state));
        // After enabling and silencing, the state reads 1, enabled.
        EXPECT_EQ(1, state);
    }
    // With the alarm hardware absent the state reads 3.
    clitest::changeStateWords(h, words("set controllers.0.alarmPresent 0"));
    EmulatedController c(h);
    AdapterDataTgo a(c.get(), nullptr);
    uint8_t state = 9;
    EXPECT_EQ(0, a.getAlarmState(&state));
    EXPECT_EQ(3, state) << "missing";
}

// A controller without the allowed-operations query allows both operations at the cost of the
// controller information alone; one with it is asked on every call.
TEST(RaidAdapter, AllowedOperationsAskedOnlyWhereTheControllerHasTheQuery) {
    EmuHost h("raid-allowed");
    h.emu(words("create --controllers 1 --hosts 0"));
    // Allowed-operations value 2: bit 0 clear, bit 1 set, as the controller with the query reports
    // them.
    clitest::changeStateWords(h, words("set controllers.0.allowedOperations 2"));
    const struct {
        const char* controllerOps; // 0x5E2 bit 6 is bit 22
        uint8_t bit0, bit1;
        unsigned queries;
    } rows[] = {{"0", 1, 1, 0}, {"4194304", 0, 1, 2}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.controllerOps);
        clitest::changeStateWords(
            h, words(std::string("set controllers.0.capabilities.controllerOps ") + r.controllerOps));
        EmulatedController c(h);
        AdapterDataTgo a(c.get(), nullptr);
        h.emu(words("journal clear"));
        uint8_t bit0 = 9, bit1 = 9;
        ASSERT_EQ(0, a.getCfgAllowedOpBit0(&bit0));
        ASSERT_EQ(0, a.getCfgAllowedOpBit1(&bit1));
        EXPECT_EQ(r.bit0, bit0);
        EXPECT_EQ(r.bit1, bit1);
        // Each adapter reads the controller information once for both calls.
        EXPECT_EQ(1u, clitest::journalCount(h, 0x01010000));
        EXPECT_EQ(r.queries, clitest::journalCount(h, 0x04070000));
    }
}

// Versions are found by the image name's first letters; limits the firmware leaves at 0 stand
// for their defaults.
TEST(RaidAdapter, ImageVersionsAndLimitStandIns) {
    EmuHost h("raid-images");
    h.emu(words("create --controllers 1 --hosts 0"));
    // The entry named BIO comes before BIOS, yet the BIOS version is that of BIOS, so BIO does not
    // count as the BIOS image; the firmware version comes from APPX.
    clitest::changeStateWords(h, {"set", "controllers.0.identity.images",
                                  "[{\"name\":\"BIO\",\"version\":\"1.0\"},{\"name\":\"APPX\",\"version\":\"2.130.5\"},"
                                  "{\"name\":\"BIOS\",\"version\":\"5.4\"}]"});
    clitest::changeStateWords(h, words("set controllers.0.limits.maxLdsPerArray 0"));
    clitest::changeStateWords(h, words("set controllers.0.limits.maxPartitionsPerArray 0"));
    clitest::changeStateWords(h, words("set controllers.0.limits.maxConfigurablePds 0"));
    {
        EmulatedController c(h);
        AdapterDataTgo a(c.get(), nullptr);
        string version;
        ASSERT_EQ(0, a.getFirmwareVersion(version));
        EXPECT_STREQ("2.130.5", version.c_str());
        ASSERT_EQ(0, a.getBiosVersion(version));
        EXPECT_STREQ("5.4", version.c_str());
        version = "kept";
        // No image answers the boot-block query, so it fails with -1 and leaves the string as it
        // was.
        EXPECT_EQ(-1, a.getBootBlockVersion(version));
        EXPECT_STREQ("kept", version.c_str());
        uint8_t perArray = 0, partitions = 9;
        uint16_t pds = 0;
        ASSERT_EQ(0, a.getMaxVdsPerArray(&perArray));
        ASSERT_EQ(0, a.getMaxPartitionsPerArray(&partitions));
        ASSERT_EQ(0, a.getMaxConfigurablePds(&pds));
        // Limits of 0 are answered as 16 for logical drives per array and for configurable drives.
        EXPECT_EQ(16, perArray);
        EXPECT_EQ(0, partitions) << "the raw value it stands in for";
        EXPECT_EQ(16, pds);
    }
    // With no images at all the firmware version is refused and the string kept.
    clitest::changeStateWords(h, {"set", "controllers.0.identity.images", "[]"});
    EmulatedController c(h);
    AdapterDataTgo a(c.get(), nullptr);
    string version("kept");
    EXPECT_EQ(-1, a.getFirmwareVersion(version));
    EXPECT_STREQ("kept", version.c_str());
}

// The levels a new logical drive may have: the plain ones the controller supports, and their
// spanned forms only where it can span; strip sizes from the smallest to the largest.
TEST(RaidAdapter, SupportedLevelsAndStripSizes) {
    const struct {
        const char* raidLevels;    // 0x5DC
        const char* controllerOps; // 0x5E1 bit 0, spanning, is bit 8
        const char* minStrip;
        const char* maxStrip;
        std::vector<unsigned char> levels;
        std::vector<unsigned char> strips;
    } rows[] = {
        {"6", "0", "3", "7", {1, 5}, {3, 4, 5, 6, 7}},
        {"6", "256", "4", "4", {1, 5, 32, 33}, {4}},
        {"215", "256", "1", "2", {0, 1, 5, 6, 32, 33, 34}, {1, 2}},
    };
    EmuHost h("raid-levels");
    h.emu(words("create --controllers 1 --hosts 0"));
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string("levels ") + r.raidLevels + ", operations " + r.controllerOps);
        clitest::changeStateWords(h, words(std::string("set controllers.0.capabilities.raidLevels ") + r.raidLevels));
        clitest::changeStateWords(
            h, words(std::string("set controllers.0.capabilities.controllerOps ") + r.controllerOps));
        clitest::changeStateWords(h, words(std::string("set controllers.0.limits.minStripSizeExp ") + r.minStrip));
        clitest::changeStateWords(h, words(std::string("set controllers.0.limits.maxStripSizeExp ") + r.maxStrip));
        EmulatedController c(h);
        AdapterDataTgo a(c.get(), nullptr);
        for (bool levels : {true, false}) {
            ArrayList<unsigned char>* list = nullptr;
            // The same loop reads the levels first and the strip sizes second; each list is the
            // caller's and deleted after it is compared.
            ASSERT_EQ(0, levels ? a.getSupportedRaidLevels(&list) : a.getSupportedStripSizes(&list));
            ASSERT_NE(nullptr, list);
            std::vector<unsigned char> got;
            for (unsigned char i = 0; i < list->getCount(); ++i)
                got.push_back(list->get(i));
            EXPECT_EQ(levels ? r.levels : r.strips, got);
            delete list;
        }
    }
}

// The controller's single commands reach the firmware with their own opcode and mailbox, and
// the firmware takes them.
TEST(RaidAdapter, SingleCommandsCarryTheirMailboxes) {
    const struct {
        const char* name;
        int (*run)(Adapter*);
        const char* line; // the command as the firmware's journal shows it
    } commands[] = {
        {"factory defaults", [](Adapter* a) { return a->restoreFactoryDefaults(); },
         "opcode 0x010d0000 mailbox 000000000000000000000000"},
        {"flush", [](Adapter* a) { return a->flushCache(); }, "opcode 0x01101000 mailbox 030000000000000000000000"},
        {"shutdown", [](Adapter* a) { return a->shutdown(1); }, "opcode 0x01050000 mailbox 010000000000000000000000"},
        {"restart", [](Adapter* a) { return a->restart(1); }, "opcode 0x01050000 mailbox 000100000000000000000000"},
        {"diagnostic", [](Adapter* a) { return a->runDiagnostic(0x0102); },
         "opcode 0x01120100 mailbox 020100000000000000000000"},
        {"diagnostic stop", [](Adapter* a) { return a->stopDiagnostic(); },
         "opcode 0x01120200 mailbox 000000000000000000000000"},
        {"downgrade", [](Adapter* a) { return a->downgradeController(); },
         "opcode 0x01190000 mailbox 000000000000000000000000"},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        // A new host for each command, so its journal holds that command alone.
        EmuHost h("raid-single");
        h.emu(words("create --controllers 1 --hosts 0"));
        EmulatedController controller(h);
        Adapter* a = adapterOf(controller.get());
        // Cleared after the adapter is fetched, so the requests sent while fetching it are not
        // counted.
        h.emu(words("journal clear"));
        EXPECT_EQ(0, c.run(a));
        std::string journal = h.emu(words("journal show")).out;
        // The line must be followed by a space, so a mailbox that only begins with the expected
        // bytes does not match.
        EXPECT_NE(std::string::npos, journal.find(std::string(c.line) + " ")) << journal;
        // One journal line: the command takes exactly one firmware request.
        EXPECT_EQ(1u, static_cast<size_t>(std::count(journal.begin(), journal.end(), '\n'))) << journal;
    }
}

// The factory defaults reset the controller properties to what a new board has.
TEST(RaidAdapter, FactoryDefaultsRestoreTheProperties) {
    // A second, untouched host supplies what a new board holds, instead of a value written into
    // the test.
    EmuHost fresh("raid-factory-fresh");
    fresh.emu(words("create --controllers 1 --hosts 0"));
    EmuHost h("raid-factory");
    h.emu(words("create --controllers 1 --hosts 0"));
    clitest::changeStateWords(h, words("set controllers.0.properties.rebuildRate 77"));
    {
        EmulatedController c(h);
        ASSERT_EQ(0, adapterOf(c.get())->restoreFactoryDefaults());
    }
    EXPECT_EQ(fresh.emu(words("get controllers.0.properties.rebuildRate")).out,
              h.emu(words("get controllers.0.properties.rebuildRate")).out);
}

// The preserved cache is listed as a map of target ids, and discarded one logical drive at a time.
TEST(RaidAdapter, PreservedCacheIsListedAndDiscarded) {
    EmuHost h("raid-pinned");
    // Three logical drives; the first and the third are given preserved cache.
    h.emu(words("create --controllers 1 --hosts 0 --lds 0:1,0:1,0:1"));
    clitest::changeStateWords(h, words("set controllers.0.config.logicalDrives.0.preservedCache true"));
    clitest::changeStateWords(h, words("set controllers.0.config.logicalDrives.2.preservedCache true"));
    const uint32_t first = std::stoul(h.emu(words("get controllers.0.config.logicalDrives.0.targetId")).out);
    const uint32_t third = std::stoul(h.emu(words("get controllers.0.config.logicalDrives.2.targetId")).out);
    EmulatedController c(h);
    Adapter* a = adapterOf(c.get());
    uint8_t map[8] = {};
    ASSERT_EQ(0, a->getPreservedCacheList(map));
    // The map has one bit per target id, read as a little-endian 64-bit word from the eight bytes.
    EXPECT_EQ((uint64_t(1) << first) | (uint64_t(1) << third), u64At(map, 0));
    // Discarding the third drive's cache clears its flag alone; the first keeps its own.
    EXPECT_EQ(0, a->discardPreservedCache(static_cast<uint8_t>(third)));
    EXPECT_EQ("false\n", h.emu(words("get controllers.0.config.logicalDrives.2.preservedCache")).out);
    EXPECT_EQ("true\n", h.emu(words("get controllers.0.config.logicalDrives.0.preservedCache")).out);
    // A second discard of the same drive fails with a nonzero status.
    EXPECT_NE(0, a->discardPreservedCache(static_cast<uint8_t>(third))) << "nothing left to discard";
}

// One controller more than the per-controller registries hold.
struct ThirtyThreeControllers {
    ThirtyThreeControllers() {
        for (int i = 0; i < 33; ++i) {
            // The ids are owned by unique_ptr and outlive every controller: the destructor body
            // releases the controllers first, and the id vector is destroyed after it.
            ids.emplace_back(new LinuxCtrlId(kDriverSas, 1, i));
            controllers.push_back(new KelSasHwrController(ids.back().get()));
        }
    }
    ~ThirtyThreeControllers() {
        for (Controller* c : controllers)
            c->release();
    }
    std::vector<std::unique_ptr<LinuxCtrlId>> ids;
    std::vector<Controller*> controllers;
};

TEST(RaidManagerRegistry, OneManagerPerControllerAndAtMostThirtyTwo) {
    ThirtyThreeControllers all;
    std::vector<Controller*>& controllers = all.controllers;
    RaidManager* first = RaidManager::getInstance(controllers[0]);
    ASSERT_NE(nullptr, first);
    // The same controller gets the same manager back.
    EXPECT_EQ(first, RaidManager::getInstance(controllers[0]));
    for (int i = 1; i < 32; ++i)
        EXPECT_NE(nullptr, RaidManager::getInstance(controllers[i]));
    // The 33rd controller gets no manager while 32 are held.
    EXPECT_EQ(nullptr, RaidManager::getInstance(controllers[32]));
    EXPECT_EQ(first, RaidManager::getInstance(controllers[0]));
    // releaseAll twice in a row: the second finds nothing held and does no harm.
    RaidManager::releaseAll();
    RaidManager::releaseAll();
    // Once all are released, the 33rd controller can have a manager.
    EXPECT_NE(nullptr, RaidManager::getInstance(controllers[32]));
    RaidManager::releaseAll();
}

// The list caches are kept per controller like the RAID managers: 32 of them, not fewer.
TEST(TgoDataRegistry, OneCachePerControllerAndAtMostThirtyTwo) {
    ThirtyThreeControllers all;
    std::vector<Controller*>& controllers = all.controllers;
    TgoData* first = TgoData::getInstance(controllers[0]);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, TgoData::getInstance(controllers[0]));
    for (int i = 1; i < 32; ++i)
        EXPECT_NE(nullptr, TgoData::getInstance(controllers[i])) << i;
    // As with the managers, the 33rd controller gets no cache while 32 are held.
    EXPECT_EQ(nullptr, TgoData::getInstance(controllers[32]));
    // A released entry is free again.
    EXPECT_EQ(0, TgoData::release(controllers[5]));
    // Releasing controller 5's cache frees its entry, which the 33rd controller then takes.
    EXPECT_NE(nullptr, TgoData::getInstance(controllers[32]));
    // Every cache is released before the controllers go, including controller 5's, which was
    // released above and not fetched since.
    for (Controller* c : controllers)
        TgoData::release(c);
}

// The boot device reads "none" in both spellings the firmware uses; otherwise the kind byte says
// whether it is a logical drive or a drive.
TEST(RaidAdapter, BootDeviceNoneInBothSpellings) {
    struct {
        const char* device;
        const char* kind;
        int vd;    // target id, or -1 for none
        int drive; // device id, or -1 for none
    } cases[] = {
        {"255", "0", -1, -1},   {"65535", "0", -1, -1}, {"255", "1", -1, -1},
        {"65535", "1", -1, -1}, {"3", "0", 3, -1},      {"7", "1", -1, 7},
    };
    EmuHost h("raid-boot-none");
    h.emu(words("create --controllers 1 --hosts 0"));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " kind " + c.kind);
        clitest::changeStateWords(h, words(std::string("set controllers.0.bios.bootDevice ") + c.device));
        clitest::changeStateWords(h, words(std::string("set controllers.0.bios.bootKind ") + c.kind));
        EmulatedController controller(h);
        AdapterDataTgo data(controller.get(), nullptr);
        VdIdTgo* boot = nullptr;
        ASSERT_EQ(0, data.getBootVdId(&boot));
        EXPECT_EQ(c.vd, boot ? boot->getFirmwareTargetId() : -1);
        delete boot;
        // 0xABCD is left untouched when there is no boot drive; the check turns that into -1.
        uint16_t drive = 0xABCD;
        ASSERT_EQ(0, data.getBootPdDeviceId(&drive));
        EXPECT_EQ(c.drive, drive == 0xABCD ? -1 : drive);
    }
}

TEST(RaidElements, VirtualDiskIdentifiersCompareByTargetOnly) {
    // The same firmware target id 0x0105 with second arguments 3 and 9 gives two equal ids, so the
    // second argument takes no part in the comparison.
    VdIdTgo a(0x0105, 3), b(0x0105, 9), c(6, 3);
    EXPECT_EQ(0x0105, a.getFirmwareTargetId());
    // The target id is the low byte of the firmware target id: 0x0105 gives 5.
    EXPECT_EQ(5, a.getTargetId());
    EXPECT_EQ(1, a.equals(&b));
    EXPECT_EQ(0, a.equals(&c));
    EXPECT_EQ(0, a.equals(nullptr));
    // The element factory creates no drive element without its arguments.
    EXPECT_EQ(nullptr, RaidElementFactory::getInstance()->create(kElementPhysicalDrive, nullptr, nullptr));
}

// The consistency-check schedule holds 74 excluded logical drives (0x04-0x97): a count byte that
// says more is read as 74, and a longer list is refused before anything is written.
TEST(RaidAdapterSchedules, ExcludedListsAreBoundedByTheScheduleRecord) {
    HandFedController c;
    std::vector<uint8_t>& schedule = c.record(0x01140200, 168);
    // A count byte of 255 and 82 ids written from 0x04. Only 74 fit before 0x98 (0x04 + 2 × 74 =
    // 0x98), and the 74th of them is id 74.
    schedule[0x03] = 255;
    for (uint32_t i = 0; i < 82; ++i)
        putU16(schedule.data(), 0x04 + 2 * i, static_cast<uint16_t>(i + 1));
    // A write record is answered, empty, so a refused write can be told apart from a failing one.
    c.record(0x01140300, 0);
    AdapterDataTgo a(c.controller, nullptr);
    ArrayList<unsigned short> ids(4);
    ASSERT_EQ(0, a.getCcExcludedVds(&ids));
    ASSERT_EQ(74, ids.getCount());
    EXPECT_EQ(74, ids.get(73));

    ArrayList<unsigned short> tooMany(4), allowed(4);
    for (int i = 0; i < 75; ++i)
        tooMany.add(0);
    for (int i = 0; i < 74; ++i)
        allowed.add(static_cast<unsigned short>(i));
    // 75 ids are refused before the schedule is written.
    EXPECT_EQ(-1, a.setCcSchedule(2, &tooMany, nullptr, 3600));
    EXPECT_EQ(0, c.firmware.sent[0x01140300]);
    uint8_t mode = 9;
    ASSERT_EQ(0, a.getCcMode(&mode));
    EXPECT_EQ(0, mode); // the refused change left the cached schedule alone
    EXPECT_EQ(0, a.setCcSchedule(2, &allowed, nullptr, 3600));
    // 74 ids are taken, and the schedule read earlier is reused rather than read again.
    EXPECT_EQ(1, c.firmware.sent[0x01140300]);
    EXPECT_EQ(1, c.firmware.sent[0x01140200]);
}

// A start time that cannot become firmware seconds fails and writes nothing, for each of the
// three setters that take one.
TEST(RaidAdapterSchedules, StartTimesPastFirmwareTimeWriteNothing) {
    HandFedController c;
    // The patrol-read next start time at 0xC4 is 1234 and the consistency-check start time at 0x98
    // is 5678, both in seconds.
    putU32(c.record(0x01070200, 208).data(), 0xC4, 1234);
    putU32(c.record(0x01140200, 168).data(), 0x98, 5678);
    c.record(0x01070300, 0);
    c.record(0x01140300, 0);
    AdapterDataTgo a(c.controller, nullptr);
    struct tm late;
    memset(&late, 0, sizeof late);
    // Seconds from 2000 in 32 bits reach about 4294967296 / 31556952 ≈ 136 years, into 2136, so
    // 2137 cannot be stored.
    late.tm_year = 2137 - 1900;
    late.tm_mday = 1;
    EXPECT_EQ(-1, a.setPatrolReadStartTime(&late));
    EXPECT_EQ(-1, a.setCcStartTime(&late));
    EXPECT_EQ(-1, a.setCcSchedule(1, nullptr, &late, -1));
    // A null start time is refused as well.
    EXPECT_EQ(-1, a.setPatrolReadStartTime(nullptr));
    EXPECT_EQ(0, c.firmware.sent[0x01070300]);
    EXPECT_EQ(0, c.firmware.sent[0x01140300]);
    struct tm next, start;
    ASSERT_EQ(0, a.getPatrolReadNextStartTime(&next));
    ASSERT_EQ(0, a.getCcStartTime(&start));
    EXPECT_EQ(100, next.tm_year); // 1234 and 5678 seconds into 2000, as they were
    // 1234 seconds is 20 minutes and 34 seconds, so the minute is 1234 / 60 % 60 = 20.
    EXPECT_EQ(1234 / 60 % 60, next.tm_min);
    // 5678 seconds is 1 hour and some minutes.
    EXPECT_EQ(5678 / 3600, start.tm_hour);
    late.tm_year = 2040 - 1900;
    // 2040 fits, and the patrol-read write is sent once.
    EXPECT_EQ(0, a.setPatrolReadStartTime(&late));
    EXPECT_EQ(1, c.firmware.sent[0x01070300]);
}

// Values not given leave their fields as they were; a delay of 0 is stored as continuous and
// read back as 0; the status records are read at every call.
TEST(RaidAdapterSchedules, ScheduleFieldsAndStatusRecords) {
    HandFedController c;
    std::vector<uint8_t>& schedule = c.record(0x01140200, 168);
    // The start time and the delay are both 7200 seconds: two hours.
    putU32(schedule.data(), 0x98, 7200);
    putU32(schedule.data(), 0x9C, 7200);
    c.record(0x01140300, 0);
    std::vector<uint8_t>& prStatus = c.record(0x01070100, 16);
    // Patrol-read status: iterations as a word at 0, the state at byte 4 (1 here) and the drives
    // done at byte 5 (3).
    putU32(prStatus.data(), 0, 5);
    prStatus[4] = 1;
    prStatus[5] = 3;
    AdapterDataTgo a(c.controller, nullptr);
    struct tm none;
    memset(&none, 0, sizeof none);
    // An all-zero time and a delay of -1 count as not given, so the schedule's start time and
    // delay keep their values.
    ASSERT_EQ(0, a.setCcSchedule(1, nullptr, &none, -1));
    uint32_t delay = 0;
    struct tm start;
    ASSERT_EQ(0, a.getCcExecutionDelay(&delay));
    EXPECT_EQ(7200u, delay);
    ASSERT_EQ(0, a.getCcStartTime(&start));
    // 7200 seconds is hour 2.
    EXPECT_EQ(2, start.tm_hour);
    ASSERT_EQ(0, a.setCcExecutionDelay(0));
    ASSERT_EQ(0, a.getCcExecutionDelay(&delay));
    EXPECT_EQ(0u, delay);

    // Ready, not active: no drives are counted as done.
    uint8_t state = 0, done = 9;
    uint32_t iterations = 0;
    ASSERT_EQ(0, a.getPatrolReadState(&state));
    EXPECT_EQ(1, state);
    ASSERT_EQ(0, a.getPatrolReadIterations(&iterations));
    EXPECT_EQ(5u, iterations);
    ASSERT_EQ(0, a.getPatrolReadPdsCompleted(&done));
    EXPECT_EQ(0, done);
    // State 2 makes the drive count visible: 3 drives done.
    prStatus[4] = 2;
    ASSERT_EQ(0, a.getPatrolReadPdsCompleted(&done));
    EXPECT_EQ(3, done);
    // Four status reads: state, iterations and the two done queries, each reading afresh.
    EXPECT_EQ(4, c.firmware.sent[0x01070100]);
    // Unreadable patrol-read properties and status: the read's failure, the value left alone.
    uint8_t mode = 7;
    uint32_t prDelay = 7;
    // The patrol-read properties were never answered, so the getter passes on the firmware's 0x01.
    const int refused = a.getPatrolReadMode(&mode);
    EXPECT_NE(0, refused);
    EXPECT_NE(-1, refused); // the firmware's own status, not a made-up failure
    EXPECT_EQ(7, mode);
    EXPECT_EQ(refused, a.getPatrolReadExecutionDelay(&prDelay));
    EXPECT_EQ(7u, prDelay);
    // A setter whose properties cannot be loaded answers -1, its command's own code for it.
    EXPECT_EQ(-1, a.setPatrolReadMode(1));
    c.firmware.answers.erase(0x01070100);
    // Once the status record is gone too, the state query fails and leaves the output as it was.
    EXPECT_NE(0, a.getPatrolReadState(&state));
    EXPECT_EQ(1, state);
    // A failed schedule read other than "not supported" is the support check's failure, not an
    // answer.
    c.firmware.answers.erase(0x01140200);
    uint8_t supported = 9;
    // The support check fails with the read's status and leaves its output as it was; the mode
    // query does the same.
    EXPECT_EQ(refused, a.isCcSchedulingSupported(&supported));
    EXPECT_EQ(9, supported);
    EXPECT_EQ(refused, a.getCcMode(&mode));
}

// SSD patrol read changes only where the controller properties allow it (byte 0x20 bit 6).
TEST(RaidAdapterSchedules, SsdPatrolReadNeedsThePropertiesBit) {
    HandFedController c;
    std::vector<uint8_t>& props = c.record(0x01020100, 64);
    // A patrol-read properties record with byte 0x02 zero, and an empty answer for its write.
    c.record(0x01070200, 208)[0x02] = 0;
    c.record(0x01070300, 0);
    AdapterDataTgo a(c.controller, nullptr);
    // With bit 6 of byte 0x20 clear the change is refused and nothing is written.
    EXPECT_EQ(-1, a.setPatrolReadOnSsd(1));
    EXPECT_EQ(0, c.firmware.sent[0x01070300]);
    props[0x20] = 0x40;
    // A new adapter, which loads the changed properties record with the bit set.
    AdapterDataTgo allowed(c.controller, nullptr);
    EXPECT_EQ(0, allowed.setPatrolReadOnSsd(1));
    EXPECT_EQ(1, c.firmware.sent[0x01070300]);
    uint8_t on = 0;
    // The enabled state is then read back as 1.
    EXPECT_EQ(0, allowed.isPatrolReadOnSsdEnabled(&on));
    EXPECT_EQ(1, on);
}

} // namespace

// The key blocks as the facade builds them: texts in their fields, zero elsewhere, a key id that
// fills its field without a terminator, and a text too long for its field refused unsent.
TEST(RaidAdapter, SecurityKeyBlocksCarryEachTextInItsField) {
    HandFedController c;
    // Empty answers for the set-key, apply-key and key-id commands, so each succeeds once it is
    // sent.
    c.record(0x01150100, 0);
    c.record(0x01150700, 0);
    c.record(0x01150302, 0);
    AdapterDataTgo a(c.controller, nullptr);
    // 256 characters: a key id exactly the size of its field.
    const std::string keyId(256, 'k');
    ASSERT_EQ(0, a.setSecurityKey(string("Ab1!cdef"), string(""), string(keyId.c_str()), 4));
    const std::vector<uint8_t>& block = c.firmware.received[0x01150100];
    // The block is 364 bytes: the key from 0, zeros up to 0x6B, then the 256-byte key id from
    // 0x6C.
    ASSERT_EQ(364u, block.size());
    // The last argument, 4, travels in the low byte of the first mailbox word.
    EXPECT_EQ(4u, c.firmware.mailboxes[0x01150100] & 0xFF);
    // The key is sent with its terminator, 9 bytes.
    EXPECT_EQ(0, memcmp(block.data(), "Ab1!cdef", 9));
    EXPECT_TRUE(std::all_of(block.begin() + 0x09, block.begin() + 0x6C, [](uint8_t b) { return b == 0; }))
        << "an empty pass phrase leaves 0x024-0x06B zero";
    EXPECT_EQ(keyId, std::string(block.begin() + 0x6C, block.end())) << "256 characters, no terminator";

    ASSERT_EQ(0, a.applySecurityKeyExternal());
    const std::vector<uint8_t>& apply = c.firmware.received[0x01150700];
    // Applying the external key sends a 104-byte block of zeros.
    ASSERT_EQ(104u, apply.size());
    EXPECT_TRUE(std::all_of(apply.begin(), apply.end(), [](uint8_t b) { return b == 0; }));

    const struct {
        const char* what;
        std::function<int()> send;
        uint32_t opcode;
    } tooLong[] = {
        {"key of 36", [&] { return a.setSecurityKey(string(std::string(36, 'a').c_str()), string(""), string(""), 0); },
         0x01150100},
        {"pass phrase of 72",
         [&] { return a.setSecurityKey(string("k"), string(std::string(72, 'p').c_str()), string(""), 0); },
         0x01150100},
        {"key id of 257",
         [&] { return a.setSecurityKey(string("k"), string(""), string(std::string(257, 'i').c_str()), 0); },
         0x01150100},
        {"old key of 104", [&] { return a.applySecurityKey(string(std::string(104, 'o').c_str())); }, 0x01150700},
        {"verify key of 104", [&] { return a.verifySecurityKey(string(std::string(104, 'v').c_str()), 0); },
         0x01150500},
        {"key id of 257 alone", [&] { return a.setSecurityKeyId(string(std::string(257, 'i').c_str())); }, 0x01150302},
    };
    for (const auto& row : tooLong) {
        // The count before the call, so "nothing sent" holds even for opcodes sent earlier in the
        // test.
        int before = c.firmware.sent[row.opcode];
        EXPECT_EQ(-1, row.send()) << row.what;
        EXPECT_EQ(before, c.firmware.sent[row.opcode]) << row.what << ": nothing sent";
    }
}
