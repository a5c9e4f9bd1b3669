// The RAID manager's pass-through operations over the firmware data, run in-process against an
// emulated host: the SSD caching volumes and their association list, the first-block reads, the
// logical-drive group commands and the list cache's own creation paths. Each row names the
// operation, the host it runs on, what it answers, how often its command reached the firmware
// (the journal) and what the emulated state holds afterwards.
#include "raid/manager/AddConfigParams.h"
#include "raid/pd/PhysicalDevice.h"
#include "raid/manager/RaidIds.h"
#include "raid/ld/VirtualDisk.h"
#include "controller/Controller.h"
#include "controller/DpParams.h"
#include "controller/LeBytes.h"
#include "core/EnclSlotId.h"
#include "support/ChildController.h"
#include "support/EmulatedController.h"
#include "support/HostTemplate.h"
#include "support/InstalledHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::words;

// Ten SAS hard disks with logical drives 0 (RAID 0), 1 (RAID 1 on two drives) and 2 (RAID 0) and,
// on host "cached", the caching volume 3 that caches 0 and 2, writing through; "writeBack" has it
// write back. On "snapshots", logical drive 1 has snapshots enabled with two points and a view of
// the first.
// A new host TAG holding a copy of host NAME.
std::unique_ptr<EmuHost> hostCopy(const std::string& name, const std::string& tag) {
    clitest::StatePairs sasHdds;
    for (int d : {2, 3, 4, 7, 8, 9}) {
        sasHdds.push_back({"controllers.0.drives." + std::to_string(d) + ".media", "HDD"});
        sasHdds.push_back({"controllers.0.drives." + std::to_string(d) + ".interface", "SAS"});
    }
    const std::string plain = "--drives 10 --lds 0:1,1:2,0:1";
    const std::string cached = plain + " --sscd 0:1:0+2";
    const std::string cachePolicy = "controllers.0.config.logicalDrives.3.defaultCachePolicy";
    clitest::StatePairs snapshots = sasHdds;
    snapshots.insert(snapshots.end(), {{"controllers.0.config.logicalDrives.1.snapshot", "true"},
                                       {"controllers.0.config.logicalDrives.1.snapshotPoints", "[\"p1\",\"p2\"]"},
                                       {"controllers.0.config.logicalDrives.1.snapshotViews", "[\"p1\"]"},
                                       {"controllers.0.config.logicalDrives.1.name", "data"}});
    const std::map<std::string, std::pair<std::string, clitest::StatePairs>> made = {
        {"plain", {plain, sasHdds}},
        {"cached", {cached, {{cachePolicy, "0x64"}}}},
        {"writeBack", {cached, {{cachePolicy, "0x65"}}}},
        {"snapshots", {plain, snapshots}},
    };
    const auto& host = made.at(name);
    return std::unique_ptr<EmuHost>(new EmuHost(clitest::copiedHost(tag, host.first, host.second)));
}

std::string targetList(const uint8_t* list) {
    std::string text;
    for (uint32_t i = 0; i < u32At(list, 4); ++i)
        text += (i ? "," : "") + std::to_string(list[11 + i]);
    return text;
}

std::string nameAt(const uint8_t* record, size_t at) {
    return std::string(reinterpret_cast<const char*>(record + at),
                       strnlen(reinterpret_cast<const char*>(record + at), 16));
}

// The free drives of the manager by enclosure and slot, and as drive elements.
std::vector<PhysicalDevice*> freeDrives(RaidManager* manager) {
    PdList* list = nullptr;
    std::vector<PhysicalDevice*> drives;
    if (manager->getUnconfiguredDrives(&list) == 0 && list)
        for (unsigned char i = 0; i < list->getCount(); ++i)
            drives.push_back(list->get(i));
    return drives;
}

struct Row {
    const char* name;
    const char* host;
    const char* operation;
    int target; // the target id, selector or drive count the operation is given
    int result;
    const char* answer;   // what it handed out, as the operation's runner spells it
    const char* opcode;   // the command whose requests are counted
    const char* requests; // their mailbox byte 0 and length, "mm/len" each, in order
    const char* path;     // the emulated state afterwards; empty for none
    const char* state;
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

// Runs the row's operation; ANSWER gets what it handed out.
int run(RaidManager* manager, const Row& r, std::string& answer) {
    const std::string op = r.operation;
    const uint8_t target = static_cast<uint8_t>(r.target);
    uint8_t value = 0xEE;
    int status = -999;
    if (op == "sscdCount" || op == "cacheMode" || op == "isVdCached") {
        status = op == "sscdCount"   ? manager->getSscdCount(&value)
                 : op == "cacheMode" ? manager->getSscdCacheMode(&value)
                                     : manager->isVdCached(target, &value);
        answer = status == 0 ? std::to_string(value) : "";
    } else if (op == "associations") {
        void* list = nullptr;
        status = manager->getCacheAssociations(&list, target);
        answer = status == 0 ? targetList(static_cast<uint8_t*>(list)) : "";
        delete[] static_cast<uint8_t*>(list);
    } else if (op == "associate" || op == "dissociate") {
        status = manager->setCacheAssociation(target, op == "associate" ? 1 : 0);
    } else if (op == "readable") {
        status = 0;
        answer = std::to_string(manager->checkVdsReadable());
    } else if (op == "takePoint" || op == "takePointNoLength" || op == "takePointLongName") {
        uint8_t record[72] = {};
        // A name of 16 characters leaves no room for its terminator in the field.
        if (op == "takePointLongName")
            memcpy(record + 0x0C, "sixteen-letters!", 16);
        else
            memcpy(record + 0x0C, "nightly", 8);
        status = manager->sendLdGroupF03(target, record, op == "takePointNoLength" ? 0 : sizeof record);
        answer = status == 0 ? std::to_string(u32At(record, 4)) : "";
    } else if (op == "openView") {
        uint8_t record[144] = {};
        status = manager->sendLdGroupF09(target, record);
        answer = status == 0
                     ? std::to_string(record[0]) + " " + std::to_string(u32At(record, 4)) + " " + nameAt(record, 8)
                     : "";
    } else if (op == "snapshotRecord") {
        void* out = nullptr;
        status = manager->readLdGroupF08(target, &out);
        const uint8_t* rec = static_cast<uint8_t*>(out);
        if (status == 0) {
            // Points of 88 bytes after the 288-byte head, then views of 144.
            answer = std::to_string(rec[0]) + " points";
            for (unsigned i = 0; i < rec[32]; ++i)
                answer += " " + std::to_string(u32At(rec, 288 + 88 * i)) + ":" + nameAt(rec, 288 + 88 * i + 8);
            answer += " views";
            for (unsigned i = 0; i < rec[33]; ++i)
                answer += " " + nameAt(rec, 288 + 88 * rec[32] + 144 * i + 8);
        }
        delete[] rec;
    } else if (op == "snapshotList") {
        void* out = nullptr;
        status = manager->readLdGroupF0A(&out);
        const uint8_t* rec = static_cast<uint8_t*>(out);
        if (status == 0)
            for (uint32_t i = 0; i < u32At(rec, 4); ++i) {
                const uint8_t* e = rec + 152 * (i + 1);
                answer += (i ? ";" : "") + std::to_string(e[0]) + " " + nameAt(e, 12) + " " +
                          std::to_string(u32At(e, 4)) + "/" + std::to_string(u32At(e, 8));
            }
        delete[] rec;
    } else if (op == "addOnDrives") {
        std::vector<PhysicalDevice*> drives = freeDrives(manager);
        std::vector<std::unique_ptr<EnclSlotId>> ids;
        ArrayList<EnclSlotId*> list;
        for (int i = 0; i < r.target && i < static_cast<int>(drives.size()); ++i) {
            uint16_t enclosure = 0;
            uint8_t slot = 0;
            drives[i]->getEnclosureDeviceId(&enclosure);
            drives[i]->getSlotNumber(&slot);
            ids.emplace_back(new EnclSlotId(enclosure, slot));
            list.add(ids.back().get());
        }
        DriveListLdParams request;
        request.raidLevel = 1;
        request.drives = &list;
        status = manager->addVdFromRequest(&request);
        answer = request.newVdId ? std::to_string(request.newVdId->getTargetId()) : "";
        delete request.newVdId;
    } else if (op == "addSpanned") {
        // Two spans of TARGET drives each, with the policies of logical drive 1 (RAID 1).
        ArrayList<VirtualDisk*>* vds = nullptr;
        std::vector<PhysicalDevice*> drives = freeDrives(manager);
        std::vector<std::unique_ptr<ArrayList<PhysicalDevice*>>> spans;
        SpanDriveLists lists;
        for (int s = 0; s < 2; ++s) {
            spans.emplace_back(new ArrayList<PhysicalDevice*>());
            for (int i = 0; i < r.target && s * r.target + i < static_cast<int>(drives.size()); ++i)
                spans.back()->add(drives[s * r.target + i]);
            lists.add(spans.back().get());
        }
        SpannedLdParams request;
        VirtualDisk* model = manager->getVirtualDisks(&vds) == 0 && vds ? vds->get(1) : nullptr;
        status = manager->addSpannedVd(model, &lists, &request);
        answer = model ? std::to_string(model->getTargetId()) : "";
    }
    return status;
}

// Mailbox byte 0 and length of each journal line of OPCODE (lower-case hexadecimal), "mm/len".
std::string requests(const EmuHost& h, std::string opcode) {
    std::transform(opcode.begin(), opcode.end(), opcode.begin(), [](char c) { return char(tolower(c)); });
    std::string journal = h.emu(words("journal show")).out, seen;
    const std::string key = "opcode " + opcode + " mailbox ";
    for (size_t at = journal.find(key); at != std::string::npos; at = journal.find(key, at + 1)) {
        size_t length = journal.find(" length ", at) + 8;
        seen += (seen.empty() ? "" : " ") + journal.substr(at + key.size(), 2) + "/" +
                journal.substr(length, journal.find(' ', length) - length);
    }
    return seen;
}

// The first-block reads, by target id, in the order they were sent.
std::string firstBlockReads(const EmuHost& h) {
    std::string journal = h.emu(words("journal show")).out, seen;
    const std::string key = "scsi 3 target ";
    for (size_t at = journal.find(key); at != std::string::npos; at = journal.find(key, at + 1))
        if (journal.compare(journal.find(" cdb ", at) + 5, 4, "2800") == 0)
            seen += (seen.empty() ? "" : " ") +
                    journal.substr(at + key.size(), journal.find(' ', at + key.size()) - at - key.size());
    return seen;
}

std::string compact(std::string text) {
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return isspace(static_cast<unsigned char>(c)); }),
               text.end());
    return text;
}

class RmDataOperations : public testing::TestWithParam<Row> {};

TEST_P(RmDataOperations, AnswerAndFirmwareState) {
    const Row& r = GetParam();
    std::unique_ptr<EmuHost> h = hostCopy(r.host, std::string("rmops-") + r.name);
    std::string answer;
    int status = -999;
    {
        clitest::InstalledHost installed(*h);
        ASSERT_TRUE(installed.ok());
        Controller* controller = nullptr;
        RaidManager* manager = clitest::firstControllerManager(&controller);
        ASSERT_NE(nullptr, manager);
        h->emu(words("journal clear"));
        status = run(manager, r, answer);
        clitest::releaseController(controller);
    }
    EXPECT_EQ(r.result, status);
    EXPECT_EQ(r.answer, answer);
    const std::string sent = std::string(r.opcode) == "scsi" ? firstBlockReads(*h) : requests(*h, r.opcode);
    EXPECT_EQ(r.requests, sent);
    if (*r.path) {
        EXPECT_EQ(r.state, compact(h->emu({"get", r.path}).out));
    }
}

const char* const kCached = "controllers.0.config.logicalDrives.3.cachedTargets";
const char* const kPoints = "controllers.0.config.logicalDrives.1.snapshotPoints";
const char* const kViews = "controllers.0.config.logicalDrives.1.snapshotViews";
const char* const kNewLevel = "controllers.0.config.logicalDrives.3.raidLevel";

const Row kRows[] = {
    // Every listed logical drive's information record is read once.
    {"NoCachingVolume", "plain", "sscdCount", 0, 0, "0", "0x03020000", "00/384 01/384 02/384", "", ""},
    {"OneCachingVolume", "cached", "sscdCount", 0, 0, "1", "0x03020000", "00/384 01/384 02/384 03/384", "", ""},
    {"ModeWithoutVolume", "plain", "cacheMode", 0, 0, "0", "0x03020000", "00/384 01/384 02/384", "", ""},
    {"ModeWriteThrough", "cached", "cacheMode", 0, 0, "1", "0x03020000", "00/384 01/384 02/384 03/384", "", ""},
    {"ModeWriteBack", "writeBack", "cacheMode", 0, 0, "2", "0x03020000", "00/384 01/384 02/384 03/384", "", ""},
    // Selector 0 is the whole list; an empty list is read once.
    {"WholeList", "cached", "associations", 0, 0, "0,2", "0x03100200", "00/12 00/24", "", ""},
    {"ListOfTheVolume", "cached", "associations", 3, 0, "0,2", "0x03100200", "03/12 03/24", "", ""},
    // A drive the volume does not cache is answered with the whole list too, which names it when
    // it is cached.
    {"ListOfAnUncachedDrive", "cached", "associations", 1, 0, "0,2", "0x03100200", "01/12 01/24", "", ""},
    {"EmptyList", "plain", "associations", 0, 0, "", "0x03100200", "00/12", "", ""},
    {"ListOfNoDrive", "cached", "associations", 9, 0x0C, "", "0x03100200", "09/12", "", ""},
    {"CachedDrive", "cached", "isVdCached", 2, 0, "1", "0x03100200", "00/12 00/24", "", ""},
    {"UncachedDrive", "cached", "isVdCached", 1, 0, "0", "0x03100200", "00/12 00/24", "", ""},
    // The whole list goes back with one entry more or fewer; one that says so already is not written.
    {"Associate", "cached", "associate", 1, 0, "", "0x03100100", "ff/14", kCached, "[0,2,1]"},
    {"AssociateOnEmptyList", "plain", "associate", 1, 0x0C, "", "0x03100100", "ff/12", "", ""},
    {"AlreadyAssociated", "cached", "associate", 2, 0, "", "0x03100100", "", kCached, "[0,2]"},
    {"Dissociate", "cached", "dissociate", 0, 0, "", "0x03100100", "ff/13", kCached, "[2]"},
    {"NotAssociated", "cached", "dissociate", 1, 0, "", "0x03100100", "", kCached, "[0,2]"},
    {"AssociateNoDrive", "cached", "associate", 7, 3, "", "0x03100100", "ff/14", kCached, "[0,2]"},
    // Every logical drive's first block, in target-id order.
    {"Readable", "cached", "readable", 0, 0, "0", "scsi", "0 1 2 3", "", ""},
    {"ReadableWithoutDrives", "plain", "readable", 0, 0, "0", "scsi", "0 1 2", "", ""},
    // Snapshot points and views of a snapshot-enabled logical drive.
    {"TakePoint", "snapshots", "takePoint", 1, 0, "3", "0x030F0300", "01/72", kPoints, "[\"p1\",\"p2\",\"nightly\"]"},
    {"TakePointNotEnabled", "snapshots", "takePoint", 0, 3, "", "0x030F0300", "00/72", kPoints, "[\"p1\",\"p2\"]"},
    {"TakePointLongName", "snapshots", "takePointLongName", 1, 3, "", "0x030F0300", "01/72", kPoints,
     "[\"p1\",\"p2\"]"},
    {"TakePointNoLength", "snapshots", "takePointNoLength", 1, -1, "", "0x030F0300", "", kPoints, "[\"p1\",\"p2\"]"},
    {"SnapshotRecord", "snapshots", "snapshotRecord", 1, 0, "1 points 1:p1 2:p2 views p1", "0x030F0800",
     "01/288 01/608", "", ""},
    {"SnapshotRecordNoDrive", "snapshots", "snapshotRecord", 9, 0x0C, "", "0x030F0800", "09/288", "", ""},
    {"OpenView", "snapshots", "openView", 1, 0, "1 2 p2", "0x030F0900", "01/144", kViews, "[\"p1\",\"p2\"]"},
    {"SnapshotList", "snapshots", "snapshotList", 0, 0, "1 data 2/1", "0x030F0A00", "00/152 00/304", "", ""},
    {"SnapshotListEmpty", "plain", "snapshotList", 0, 0, "", "0x030F0A00", "00/152 00/152", "", ""},
    // The list cache's own creation paths add one logical drive (target 3) each.
    {"AddOnDrives", "plain", "addOnDrives", 2, 0, "3", "0x04020000", "00/576", kNewLevel, "1"},
    {"AddSpanned", "plain", "addSpanned", 2, 0, "3", "0x04020000", "00/864", kNewLevel, "10"},
};

INSTANTIATE_TEST_SUITE_P(Rows, RmDataOperations, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

using clitest::AlteringProvider;

struct AnswerRow {
    const char* name;
    const char* operation; // as for the table above, on logical drive 1 of host "snapshots"
    AlteringProvider::Change change;
    int sends; // commands of the opcode sent
};

void PrintTo(const AnswerRow& r, std::ostream* os) { *os << r.name; }

class RmDataAnswersThatDoNotFit : public testing::TestWithParam<AnswerRow> {};

// A count the buffer read cannot hold is refused, and nothing is handed out.
TEST_P(RmDataAnswersThatDoNotFit, AreRefused) {
    const AnswerRow& r = GetParam();
    std::unique_ptr<EmuHost> h = hostCopy("snapshots", std::string("rmops-fit-") + r.name);
    int sends = 0;
    {
        clitest::EmulatedController controller(
            *h, [&](OsSeam& seam) -> TgoDataProvider* { return new AlteringProvider(seam, r.change); });
        RaidManager* manager = RaidManager::getInstance(controller.get());
        ASSERT_NE(nullptr, manager);
        ASSERT_EQ(0, manager->refresh());
        h->emu(words("journal clear"));
        void* out = nullptr;
        const std::string op = r.operation;
        int status = op == "snapshotRecord" ? manager->readLdGroupF08(1, &out)
                     : op == "snapshotList" ? manager->readLdGroupF0A(&out)
                                            : manager->getCacheAssociations(&out, 0);
        EXPECT_EQ(-1, status);
        EXPECT_EQ(nullptr, out);
        char opcode[16];
        snprintf(opcode, sizeof opcode, "0x%08x", r.change.opcode);
        const std::string sent = requests(*h, opcode);
        sends = sent.empty() ? 0 : static_cast<int>(std::count(sent.begin(), sent.end(), ' ')) + 1;
    }
    EXPECT_EQ(r.sends, sends);
}

const AnswerRow kAnswers[] = {
    // The second answer counts more entries than the first made room for.
    {"RecordGrownPoints", "snapshotRecord", {0x030F0800, 2, 0x20, 1, 3}, 2},
    {"RecordGrownViews", "snapshotRecord", {0x030F0800, 2, 0x21, 1, 2}, 2},
    {"ListGrown", "snapshotList", {0x030F0A00, 2, 0x04, 4, 2}, 2},
    // A count beyond any list is not read at all.
    {"ListCountPastAByte", "snapshotList", {0x030F0A00, 1, 0x04, 4, 256}, 1},
    {"ListCountWild", "snapshotList", {0x030F0A00, 1, 0x04, 4, 0xFFFFFFFF}, 1},
    {"AssociationsCountPastAByte", "associations", {0x03100200, 1, 0x04, 4, 256}, 1},
};

INSTANTIATE_TEST_SUITE_P(Rows, RmDataAnswersThatDoNotFit, testing::ValuesIn(kAnswers),
                         [](const testing::TestParamInfo<AnswerRow>& info) { return std::string(info.param.name); });

} // namespace
