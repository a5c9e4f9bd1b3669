// The emulated host holds only states a controller could be in: create refuses a drive state
// without the array or spare entry it needs and more logical drives than the controller's limit,
// the loader and set refuse arrays that list a member twice or more members than their record
// holds, every host create --lds makes comes back whole through save, clear and restore, texts of
// any bytes survive the state file, and drives of two hosts never share a name.
#include "support/CliRun.h"
#include "support/EmuState.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <string>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::Result;
using clitest::words;

Result norvemu(const EmuHost& h, const std::vector<std::string>& args) {
    std::vector<std::string> full = {"--state", h.stateFile()};
    full.insert(full.end(), args.begin(), args.end());
    return clitest::runProgram(NORVEMU_BIN, full, h.dir());
}

std::string unusable(const EmuHost& h, const std::string& why) {
    return "norvemu: emulated host state " + h.stateFile() + " is unusable: " + why + "\n";
}

// "--lds 0:1,0:1,..." with N logical drives.
std::string singleDriveLds(int n) {
    std::string lds = "--lds ";
    for (int i = 0; i < n; ++i)
        lds += i ? ",0:1" : "0:1";
    return lds;
}

struct ImpossibleCreate {
    const char* name;
    std::string options;
    std::string why;
};

void PrintTo(const ImpossibleCreate& row, std::ostream* os) { *os << row.name; }

class CreateRefuses : public ::testing::TestWithParam<ImpossibleCreate> {};

// The refusal names the field, ends with 1 and leaves the host there was as it was.
TEST_P(CreateRefuses, AStateNoControllerCouldBeIn) {
    const ImpossibleCreate& row = GetParam();
    EmuHost h(std::string("create-refused-") + row.name);
    h.emu(words("create"));
    const std::string before = clitest::readFile(h.stateFile());
    Result r = norvemu(h, words("create " + row.options));
    EXPECT_EQ(1, r.exitCode);
    EXPECT_EQ(unusable(h, row.why), r.err);
    EXPECT_EQ(before, clitest::readFile(h.stateFile()));
}

INSTANTIATE_TEST_SUITE_P(
    Options, CreateRefuses,
    ::testing::Values(
        ImpossibleCreate{"OnlineOutsideAnArray", "--drive-states 3=online",
                         "controllers[0].drives[3].state: online is the state of an array's member, and the drive "
                         "is in no array"},
        ImpossibleCreate{"FailedOutsideAnArray", "--lds 1:2 --drive-states 2=failed",
                         "controllers[0].drives[2].state: failed is the state of an array's member, and the drive "
                         "is in no array"},
        ImpossibleCreate{"OfflineOnASpare", "--controllers 2 --lds 1:2 --spares global --drive-states 2=offline",
                         "controllers[0].drives[2].state: offline is the state of an array's member, and the drive "
                         "is in no array"},
        ImpossibleCreate{"RebuildOutsideAnArray", "--drive-states 0=rebuild",
                         "controllers[0].drives[0].state: rebuild is the state of an array's member, and the drive "
                         "is in no array"},
        ImpossibleCreate{"ShieldedOutsideAnArray", "--drive-states 1=configured-shielded",
                         "controllers[0].drives[1].state: configured-shielded is the state of an array's member, and "
                         "the drive is in no array"},
        ImpossibleCreate{"HotSpareWithoutASpare", "--lds 1:2 --drive-states 1=hot-spare",
                         "controllers[0].drives[1].state: hot-spare is the state of a spare, and the drive is no "
                         "spare"},
        ImpossibleCreate{"ShieldedSpareWithoutASpare", "--drive-states 4=hot-spare-shielded",
                         "controllers[0].drives[4].state: hot-spare-shielded is the state of a spare, and the drive "
                         "is no spare"},
        // A rebuild needs the data the rest of its logical drive holds; a copyback an online member.
        ImpossibleCreate{"RebuildWithoutItsData", "--lds 5:3 --drive-states 0=offline,1=rebuild",
                         "controllers[0].drives[1].state: rebuild needs the data of the drive's logical drive, which "
                         "is offline"},
        ImpossibleCreate{"CopybackWithoutAMember", "--lds 0:2 --drive-states 0=offline,4=copyback",
                         "controllers[0].drives[4].state: copyback needs an online member of a logical drive that is "
                         "not offline, whose data the drive can hold, and there is none"},
        ImpossibleCreate{"MoreLdsThanTheLimit", "--drives 70 " + singleDriveLds(65),
                         "controllers[0].config.logicalDrives: more than the controller's 64 logical drives"}),
    [](const ::testing::TestParamInfo<ImpossibleCreate>& info) { return std::string(info.param.name); });

// The states that need an entry are taken by drives that got one.
TEST(CreateStates, MembersAndSparesTakeTheirStates) {
    EmuHost h("create-member-states");
    h.emu(words("create --mixed-drives --lds 6:4 --spares global --drive-states "
                "0=failed,1=rebuild,4=hot-spare-shielded,5=jbod"));
    const emu::Controller c = clitest::loadState(h).controllers.at(0);
    ASSERT_EQ(1u, c.config.arrays.size());
    ASSERT_EQ(1u, c.config.spares.size());
    EXPECT_EQ(
        (std::vector<uint32_t>{c.drives[0].deviceId, c.drives[1].deviceId, c.drives[2].deviceId, c.drives[3].deviceId}),
        c.config.arrays[0].drives);
    EXPECT_EQ(c.drives[4].deviceId, c.config.spares[0].deviceId);
    EXPECT_EQ("failed", c.drives[0].state);
    EXPECT_EQ("rebuild", c.drives[1].state);
    EXPECT_EQ("hot-spare-shielded", c.drives[4].state);
    EXPECT_EQ("jbod", c.drives[5].state);
}

// The controller's limit itself is reached.
TEST(CreateStates, AsManyLogicalDrivesAsTheControllerHolds) {
    EmuHost h("create-lds-limit");
    h.emu(words("create --drives 70 " + singleDriveLds(64)));
    const emu::Controller c = clitest::loadState(h).controllers.at(0);
    EXPECT_EQ(c.limits.maxLds, c.config.logicalDrives.size());
}

// Loaded states: a file written by hand and a set are refused alike, the file kept.
struct ImpossibleLoad {
    const char* name;
    const char* path; // set PATH VALUE
    const char* value;
    const char* why;
};

void PrintTo(const ImpossibleLoad& row, std::ostream* os) { *os << row.name; }

class LoadRefuses : public ::testing::TestWithParam<ImpossibleLoad> {};

TEST_P(LoadRefuses, ArraysNoRecordCouldHold) {
    const ImpossibleLoad& row = GetParam();
    EmuHost h(std::string("load-refused-") + row.name);
    h.emu(words("create --lds 5:3"));
    const std::string before = clitest::readFile(h.stateFile());
    Result set = norvemu(h, {"set", row.path, row.value});
    EXPECT_EQ(1, set.exitCode);
    EXPECT_EQ(std::string("norvemu: cannot set ") + row.path + ": " + row.why + "\n", set.err);
    EXPECT_EQ(before, clitest::readFile(h.stateFile()));
}

INSTANTIATE_TEST_SUITE_P(
    States, LoadRefuses,
    ::testing::Values(
        ImpossibleLoad{"RepeatedMember", "controllers.0.config.arrays.0.drives", "[8,9,8]",
                       "controllers[0].config.arrays[0].drives: device id 8 is a member twice"},
        ImpossibleLoad{"MoreMembersThanTheRecordHolds", "controllers.0.config.arrays.0.drives",
                       "[8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,40,41,42,43,44,45,46,"
                       "47,48]",
                       "controllers[0].config.arrays[0].drives: 33 is more than its record holds (32)"},
        ImpossibleLoad{"RepeatedForeignMember", "controllers.0.foreignConfigs",
                       "[{\"config\": {\"arrays\": [{\"ref\": 0, \"drives\": [12, 12]}]}}]",
                       "controllers[0].foreignConfigs[0].config.arrays[0].drives: device id 12 is a member twice"},
        ImpossibleLoad{"SenseByteOutOfRange", "faults.scsi", "[{\"deviceId\": 8, \"sense\": [112, 256]}]",
                       "faults.scsi[0].sense[1]: 256 is more than its record holds (255)"}),
    [](const ::testing::TestParamInfo<ImpossibleLoad>& info) { return std::string(info.param.name); });

// The tool itself refuses a state file whose array lists a member twice, and leaves it alone.
TEST(LoadRefuses, TheToolNamesARepeatedMember) {
    EmuHost h("load-refused-cli");
    h.emu(words("create --lds 1:2"));
    emu::Host host = clitest::loadState(h);
    host.controllers[0].config.arrays[0].drives[1] = host.controllers[0].config.arrays[0].drives[0];
    // Written without the loader's checks: the writer lays out whatever it is given.
    clitest::writeFile(h.stateFile(), emu::hostToJson(host));
    const std::string before = clitest::readFile(h.stateFile());
    Result r = h.cli(words("-LDInfo -Lall -a0"));
    EXPECT_EQ(1, r.exitCode);
    EXPECT_EQ(0u, r.err.find("emulated host: emulated host state " + h.stateFile() +
                             " is unusable: controllers[0].config.arrays[0]."
                             "drives: device id " +
                             std::to_string(host.controllers[0].config.arrays[0].drives[0]) + " is a member twice"))
        << r.err;
    EXPECT_EQ(before, clitest::readFile(h.stateFile()));
}

// Every host create --lds makes: saved, cleared and restored, the configuration is as it was.
struct LdsRow {
    const char* name;
    const char* create;
};

void PrintTo(const LdsRow& row, std::ostream* os) { *os << row.name; }

class SaveClearRestore : public ::testing::TestWithParam<LdsRow> {};

TEST_P(SaveClearRestore, BringsEveryCreatedConfigurationBack) {
    EmuHost h(std::string("lds-restore-") + GetParam().name);
    h.emu(words(std::string("create ") + GetParam().create));
    const emu::Configuration before = clitest::loadState(h).controllers.at(0).config;
    ASSERT_FALSE(before.logicalDrives.empty());

    Result saved = h.cli(words("-CfgSave -f cfg.bin -a0"));
    EXPECT_NE(std::string::npos, saved.out.find("Config data is saved to the file.\n")) << saved.out;
    ASSERT_EQ(0, saved.exitCode);
    ASSERT_EQ(0, h.cli(words("-CfgClr -a0")).exitCode);
    ASSERT_TRUE(clitest::loadState(h).controllers.at(0).config.logicalDrives.empty());
    Result restored = h.cli(words("-CfgRestore -f cfg.bin -a0"));
    EXPECT_NE(std::string::npos, restored.out.find("Config data is restored to the adapter.\n")) << restored.out;
    ASSERT_EQ(0, restored.exitCode);

    const emu::Configuration after = clitest::loadState(h).controllers.at(0).config;
    ASSERT_EQ(before.arrays.size(), after.arrays.size());
    for (size_t i = 0; i < before.arrays.size(); ++i)
        EXPECT_EQ(before.arrays[i].drives, after.arrays[i].drives) << "array " << i;
    ASSERT_EQ(before.logicalDrives.size(), after.logicalDrives.size());
    for (size_t i = 0; i < before.logicalDrives.size(); ++i) {
        EXPECT_EQ(before.logicalDrives[i].targetId, after.logicalDrives[i].targetId) << "logical drive " << i;
        EXPECT_EQ(before.logicalDrives[i].raidLevel, after.logicalDrives[i].raidLevel) << "logical drive " << i;
        ASSERT_EQ(before.logicalDrives[i].spans.size(), after.logicalDrives[i].spans.size());
        for (size_t s = 0; s < before.logicalDrives[i].spans.size(); ++s)
            EXPECT_EQ(before.logicalDrives[i].spans[s].blocks, after.logicalDrives[i].spans[s].blocks);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Creates, SaveClearRestore,
    ::testing::Values(LdsRow{"Raid0", "--lds 0:1"}, LdsRow{"Raid1", "--lds 1:2"}, LdsRow{"Raid5", "--lds 5:3"},
                      // The second logical drive would have mixed SAS and SATA solid-state drives.
                      LdsRow{"Raid5AndMirror", "--lds 5:3,1:2"}, LdsRow{"Raid6", "--lds 6:4"},
                      LdsRow{"Raid1E", "--lds 17:3"}, LdsRow{"Raid10", "--lds 10:2"},
                      LdsRow{"Raid50", "--drives 12 --lds 50:3"}, LdsRow{"Raid60", "--drives 12 --lds 60:4"},
                      LdsRow{"PartialArrays", "--lds 5:3:1:50,1:2:1:25,0:2"},
                      LdsRow{"EveryLevel", "--drives 40 --lds 0:2,1:2,5:3,6:4,10:2,50:3,60:4,17:3"},
                      LdsRow{"SpannedAndMirrors", "--drives 24 --lds 50:3:2,60:4:2,1:2"},
                      LdsRow{"ManyMirrors", "--drives 24 --lds 1:2,1:2,1:2,1:2,1:2,1:2,1:2"},
                      LdsRow{"WithSpares", "--drives 12 --lds 1:2,5:3 --spares global,dedicated=0"}),
    [](const ::testing::TestParamInfo<LdsRow>& info) { return std::string(info.param.name); });

// A drive of every class is used, and solid-state drives of two interfaces never share a logical
// drive (the controller's defaults refuse that mix).
TEST(CreateLds, MembersFollowTheDriveMixRules) {
    EmuHost h("lds-mix");
    h.emu(words("create --lds 5:3,1:2,1:2"));
    const emu::Controller c = clitest::loadState(h).controllers.at(0);
    for (const emu::LogicalDrive& l : c.config.logicalDrives) {
        std::set<std::string> ssdInterfaces;
        bool hdd = false;
        for (const emu::LdSpan& span : l.spans)
            for (const emu::ConfigArray& a : c.config.arrays)
                if (a.ref == span.array)
                    for (uint32_t id : a.drives)
                        for (const emu::Drive& d : c.drives)
                            if (d.deviceId == id) {
                                hdd |= d.media == "HDD";
                                if (d.media == "SSD")
                                    ssdInterfaces.insert(d.interface);
                            }
        EXPECT_FALSE(hdd && !ssdInterfaces.empty()) << l.name;
        EXPECT_GE(1u, ssdInterfaces.size()) << l.name;
    }
}

// Many drives in few enclosures: every drive has a slot its enclosure has.
TEST(CreateDrives, EnclosuresHaveASlotForEachDrive) {
    EmuHost h("drives-slots");
    h.emu(words("create --drives 40,240 --enclosures 1,2 --controllers 2"));
    for (const emu::Controller& c : clitest::loadState(h).controllers) {
        for (const emu::Drive& d : c.drives) {
            bool placed = false;
            for (const emu::Enclosure& e : c.enclosures)
                placed |= e.deviceId == d.enclosureId && d.slot < e.slots;
            EXPECT_TRUE(placed) << "drive " << d.deviceId << " slot " << d.slot;
        }
    }
    Result listed = h.cli(words("-PDList -a0"));
    EXPECT_EQ(0, listed.exitCode);
    EXPECT_NE(std::string::npos, listed.out.find("Slot Number: 39\n")) << listed.out.substr(0, 400);
}

// Two hosts never share a drive's world-wide name or serial number; one host's drives differ too.
TEST(CreateDrives, NamesComeFromTheHostsIdentity) {
    EmuHost a("drive-names-a"), b("drive-names-b");
    a.emu(words("create --controllers 2 --drives 240"));
    b.emu(words("create --controllers 2 --drives 240"));
    std::set<uint64_t> wwns;
    std::set<std::string> serials;
    size_t drives = 0;
    for (const EmuHost* h : {&a, &b})
        for (const emu::Controller& c : clitest::loadState(*h).controllers)
            for (const emu::Drive& d : c.drives) {
                ++drives;
                wwns.insert(d.sasAddress);
                serials.insert(d.serial);
            }
    EXPECT_EQ(drives, wwns.size());
    EXPECT_EQ(drives, serials.size());
}

// A run that only reads leaves the state file as it was: the same bytes, not written again (its
// time of change stays). The first run makes the driver's device node, which the state keeps.
TEST(StateFile, AReadOnlyRunDoesNotRewriteIt) {
    EmuHost h("read-only-runs");
    h.emu(words("create --controllers 2 --lds 1:2"));
    ASSERT_EQ(0, h.cli(words("-PDList -aALL")).exitCode);
    struct stat before = {};
    ASSERT_EQ(0, stat(h.stateFile().c_str(), &before));
    const std::string text = clitest::readFile(h.stateFile());
    for (const char* line : {"-PDList -aALL", "-LDInfo -Lall -aALL", "-AdpAllInfo -aALL", "-v", "-h"}) {
        h.cli(words(line));
        struct stat after = {};
        ASSERT_EQ(0, stat(h.stateFile().c_str(), &after));
        EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec) << line;
        EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec) << line;
        EXPECT_EQ(before.st_ino, after.st_ino) << line;
        EXPECT_TRUE(text == clitest::readFile(h.stateFile())) << line;
    }
}

// A drive pushed into an empty slot is named from its host's identity as the host's own drives
// are: the drives inserted into two hosts of different identities share no name with each other
// nor with any drive there.
TEST(CreateDrives, InsertedDrivesAreNamedFromTheHostsIdentity) {
    EmuHost a("insert-names-a"), b("insert-names-b");
    std::set<uint64_t> wwns;
    std::set<std::string> serials;
    size_t drives = 0;
    for (EmuHost* h : {&a, &b}) {
        h->emu(words(h == &a ? "create --host-id 1" : "create --host-id 2"));
        for (const char* slot : {"32:10", "32:11"})
            ASSERT_EQ(0, norvemu(*h, {"drive", "insert", slot}).exitCode) << slot;
        const emu::Controller c = clitest::loadState(*h).controllers.at(0);
        const emu::Drive& first = c.drives.at(0);
        size_t inserted = 0;
        for (const emu::Drive& d : c.drives) {
            ++drives;
            wwns.insert(d.sasAddress);
            serials.insert(d.serial);
            if (d.slot < 10)
                continue;
            ++inserted;
            EXPECT_EQ(first.serial.substr(0, 4), d.serial.substr(0, 4)) << d.serial;
            EXPECT_EQ(8u, d.serial.size()) << d.serial;
            EXPECT_EQ(first.sasAddress >> 10, d.sasAddress >> 10) << std::hex << d.sasAddress;
        }
        EXPECT_EQ(2u, inserted);
    }
    EXPECT_EQ(drives, wwns.size());
    EXPECT_EQ(drives, serials.size());
}

// The same identity gives the same names.
TEST(CreateDrives, TheSameIdentityGivesTheSameNames) {
    EmuHost a("drive-id-a"), b("drive-id-b");
    a.emu(words("create --host-id 4711"));
    b.emu(words("create --host-id 4711"));
    const emu::Host ha = clitest::loadState(a), hb = clitest::loadState(b);
    EXPECT_EQ(4711u, ha.hostId);
    EXPECT_EQ(ha.controllers[0].drives[3].sasAddress, hb.controllers[0].drives[3].sasAddress);
    EXPECT_EQ(ha.controllers[0].drives[3].serial, hb.controllers[0].drives[3].serial);
    EXPECT_EQ(2, norvemu(a, words("create --host-id 46656")).exitCode);
}

// Texts of any bytes: a name set by hand and a drive revision the firmware took from an image of
// 0xFF bytes are saved and read back as they were.
TEST(StateTexts, BytesThatAreNotUtf8AreKept) {
    EmuHost h("texts-bytes");
    h.emu(words("create --lds 1:2"));
    const std::string name("\xff\xfe"
                           "LD\x80",
                           5);
    const std::string keyId("key\xc3(", 5);
    ASSERT_EQ(
        0, norvemu(h, {"set", "controllers.0.config.logicalDrives.0.name", name, "controllers.0.keyStore.keyId", keyId})
               .exitCode);
    EXPECT_EQ("{\"bytes\":\"fffe4c4480\"}\n", h.emu(words("get controllers.0.config.logicalDrives.0.name")).out);
    clitest::writeFile(h.dir() + "/fw.img", std::string(40000, '\xff'));
    Result r = h.cli(words("-PdFwDownload -PhysDrv[32:5] -f fw.img -mode 5 -a0"));
    EXPECT_EQ(0, r.exitCode) << r.out << r.err;
    EXPECT_EQ(std::string::npos, r.err.find("terminate")) << r.err;
    const emu::Controller c = clitest::loadState(h).controllers.at(0);
    EXPECT_EQ(name, c.config.logicalDrives[0].name);
    EXPECT_EQ(keyId, c.keyStore.keyId);
    bool found = false;
    for (const emu::Drive& d : c.drives)
        if (d.slot == 5) {
            found = true;
            EXPECT_EQ(std::string(4, '\xff'), d.firmware);
        }
    EXPECT_TRUE(found);
    // The next run reads the same state.
    EXPECT_EQ(0, h.cli(words("-LDInfo -L0 -a0")).exitCode);
}

// What decides a logical drive's current write policy is its default one and the battery, and only
// that: write back falls to write through while the battery cannot protect the cache (there is
// none, or it runs its learn cycle) unless the drive keeps its write cache with a bad battery, and
// comes back once it can; each change is logged as a change of the drive's properties.
struct CacheRow {
    const char* name;
    const char* create;
    const char* first;  // a command run first (a property set, a creation, an import); null: none
    bool learns;        // a learn cycle runs, then the clock runs past its end
    const char* during; // the current write policy meanwhile
    const char* after;
    int propertyEvents;                // changes of the drive's properties logged in all
    const char* foreignFrom = nullptr; // how the host made whose configuration arrives foreign
};

void PrintTo(const CacheRow& row, std::ostream* os) { *os << row.name; }

class CurrentCachePolicy : public ::testing::TestWithParam<CacheRow> {};

std::string currentWritePolicy(const EmuHost& h) {
    const Result r = h.cli(words("-LDInfo -L0 -a0"));
    EXPECT_EQ(0, r.exitCode) << r.out;
    const std::string key = "\nCurrent Cache Policy: ";
    const size_t at = r.out.find(key);
    return at == std::string::npos ? "" : r.out.substr(at + key.size(), r.out.find(',', at) - at - key.size());
}

TEST_P(CurrentCachePolicy, FollowsTheBattery) {
    const CacheRow& row = GetParam();
    EmuHost h(std::string("cache-policy-") + row.name);
    ASSERT_EQ(0, h.emu(words(std::string("create ") + row.create)).exitCode);
    if (row.foreignFrom) {
        EmuHost source(std::string("cache-policy-source-") + row.name);
        ASSERT_EQ(0, source.emu(words(std::string("create ") + row.foreignFrom)).exitCode);
        ASSERT_EQ(0, h.emu({"foreign", "add", "--from", source.stateFile()}).exitCode);
    }
    if (row.first) {
        ASSERT_EQ(0, h.cli(words(row.first)).exitCode);
    }
    if (row.learns) {
        ASSERT_EQ(0, h.cli(words("-AdpBbuCmd -BbuLearn -a0")).exitCode);
    }
    EXPECT_EQ(row.during, currentWritePolicy(h));
    const uint32_t learnSeconds = clitest::loadState(h).controllers.at(0).battery.learnSeconds;
    h.emu({"clock", "advance", std::to_string(learnSeconds + 1)});
    EXPECT_EQ(row.after, currentWritePolicy(h));
    const emu::Controller c = clitest::loadState(h).controllers.at(0);
    EXPECT_EQ(c.config.logicalDrives.at(0).defaultCachePolicy & ~1u,
              c.config.logicalDrives[0].currentCachePolicy & ~1u);
    int logged = 0;
    for (const emu::Event& e : c.events)
        logged += e.description == "Properties changed on VD 00/0" ? 1 : 0;
    EXPECT_EQ(row.propertyEvents, logged);
}

INSTANTIATE_TEST_SUITE_P(
    Battery, CurrentCachePolicy,
    ::testing::Values(
        CacheRow{"NoBattery", "--lds 1:2 --no-battery", nullptr, false, "WriteThrough", "WriteThrough", 0},
        CacheRow{"CreatedWithoutBattery", "--no-battery", "-CfgLdAdd -r1[32:0,32:1] WB -a0", false, "WriteThrough",
                 "WriteThrough", 0},
        CacheRow{"ImportedWithoutBattery", "--drives 2 --no-battery", "-CfgForeign -Import -a0", false, "WriteThrough",
                 "WriteThrough", 0, "--drives 4 --mixed-drives --drive-states 0=jbod,1=jbod --lds 1:2"},
        CacheRow{"LearnCycle", "--lds 1:2", nullptr, true, "WriteThrough", "WriteBack", 2},
        CacheRow{"WriteCacheOkIfBadBbu", "--lds 1:2", "-LDSetProp CachedBadBBU -L0 -a0", true, "WriteBack", "WriteBack",
                 1}),
    [](const ::testing::TestParamInfo<CacheRow>& info) { return std::string(info.param.name); });

} // namespace
