// One emulated host, whoever runs: runs of the tool and norvemu verbs at once each keep their
// change, one that finds the state locked waits for it, a change that cannot be written back fails
// the run, every spelling of the state path reaches the same host, and a state path that is no
// regular file is refused at once.
#include "emulator/HostState.h"
#include "support/CliRun.h"
#include "support/FileKinds.h"
#include "support/HostTemplate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <pwd.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::Result;
using clitest::runProgram;
using clitest::stateValue;
using clitest::words;

// The tool with its state file named as SPELLING, run in the host's directory.
Result cliAs(const EmuHost& h, const std::string& spelling, const std::string& line) {
    return runProgram(NORVCLI_BIN, words(line), h.dir(), {{"NORVCLI_EMULATOR", spelling}});
}

// The tool against H on a disk that is full at BYTES: a write that reaches it is cut short and the
// next one fails (EFBIG). The limit is set hard, for the tool's process alone (the emulated host's
// own files stand outside a soft one), and the signal it raises is ignored so that the tool lives on.
Result cliOnFullDisk(const EmuHost& h, size_t bytes, const std::string& line) {
    const std::string limit = std::to_string(bytes);
    std::vector<std::string> args = {"--fsize=" + limit + ":" + limit};
    if (*NORVCLI_LAUNCHER != '\0')
        args.push_back(NORVCLI_LAUNCHER);
    args.push_back(NORVCLI_BIN);
    for (const std::string& w : words(line))
        args.push_back(w);
    void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
    Result r = runProgram("/usr/bin/prlimit", args, h.dir(), {{"NORVCLI_EMULATOR", h.stateFile()}});
    signal(SIGXFSZ, previous);
    return r;
}

// norvemu with its state file named as SPELLING, run in the host's directory.
Result norvemuAs(const EmuHost& h, const std::string& spelling, const std::string& args) {
    std::vector<std::string> full = {"--state", spelling};
    for (const std::string& w : words(args))
        full.push_back(w);
    return runProgram(NORVEMU_BIN, full, h.dir());
}

// One change made by a run of the tool or by norvemu, and what the state holds once it is made.
struct Change {
    bool byNorvemu;
    std::string line;
    std::string path;
    std::string value;
};

Result make(const EmuHost& h, const Change& c) {
    return c.byNorvemu ? norvemuAs(h, h.stateFile(), c.line) : cliAs(h, h.stateFile(), c.line);
}

const std::string kLd0Name = "controllers.0.config.logicalDrives.0.name";
const std::string kLd1Name = "controllers.0.config.logicalDrives.1.name";

// Two RAID 1 on the hard disks of slots 0, 1, 2 and 5; the other drives are free; the clock jumps.
clitest::HostCopies& twoLds() {
    static clitest::HostCopies copies({"create --drives 12 --lds 1:2,1:2"});
    return copies;
}

// Every change of a round starts at once; whatever order they reach the host in, each finds the
// others' changes made before it in the state and leaves them there.
TEST(SharedHost, RunsAndNorvemuVerbsAtOnceAllKeepTheirChange) {
    std::unique_ptr<EmuHost> h = twoLds().copy("shared-overlap");
    const std::vector<std::vector<Change>> rounds = {
        {
            {false, "-LDSetProp -Name First0 -L0 -a0", kLd0Name, "First0"},
            {false, "-LDSetProp -Name First1 -L1 -a0", kLd1Name, "First1"},
            {false, "-PdLocate -start -PhysDrv[32:10] -a0", "controllers.0.drives.10.locate", "true"},
            {false, "-PdLocate -start -PhysDrv[32:11] -a0", "controllers.0.drives.11.locate", "true"},
            {false, "KQ -AddCDev sdb -Force", "hostCaching.cacheDevices.0.configured", "true"},
            {true, "set controllers.0.drives.9.temperature 41", "controllers.0.drives.9.temperature", "41"},
            {true, "set controllers.0.drives.8.temperature 42", "controllers.0.drives.8.temperature", "42"},
            {true, "clock advance 7", "clock.seconds", "7"},
        },
        {
            {false, "-LDSetProp -Name Second0 -L0 -a0", kLd0Name, "Second0"},
            {false, "-LDSetProp -Name Second1 -L1 -a0", kLd1Name, "Second1"},
            {false, "-PdLocate -stop -PhysDrv[32:10] -a0", "controllers.0.drives.10.locate", "false"},
            {false, "-PdLocate -start -PhysDrv[32:7] -a0", "controllers.0.drives.7.locate", "true"},
            {false, "KQ -AddCDev sdc", "hostCaching.cacheDevices.1.configured", "true"},
            {true, "set controllers.0.drives.9.temperature 43", "controllers.0.drives.9.temperature", "43"},
            {true, "drive fail 32:6", "controllers.0.drives.6.state", "unconfigured-bad"},
            {true, "clock advance 7", "clock.seconds", "14"},
        },
    };
    // Each value as the last change of it left it: a change of an earlier round stays until a later
    // round makes it again.
    std::map<std::string, const Change*> expected;
    for (size_t round = 0; round < rounds.size(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::vector<Change>& changes = rounds[round];
        std::vector<Result> results(changes.size());
        std::vector<std::thread> runs;
        for (size_t i = 0; i < changes.size(); ++i)
            runs.emplace_back([&h, &changes, &results, i] { results[i] = make(*h, changes[i]); });
        for (std::thread& t : runs)
            t.join();
        for (size_t i = 0; i < changes.size(); ++i) {
            EXPECT_EQ(0, results[i].exitCode) << changes[i].line << "\n" << results[i].out << results[i].err;
            expected[changes[i].path] = &changes[i];
        }
        for (const auto& value : expected)
            EXPECT_EQ(value.second->value, stateValue(*h, value.first)) << value.second->line;
    }
}

// Whether a process waits for the lock of LOCKFILE: /proc/locks lists a waiter ("->") with the
// file's device and inode ("08:01:1234").
bool someoneWaitsOn(const std::string& lockFile) {
    struct stat st;
    if (stat(lockFile.c_str(), &st) != 0)
        return false;
    char file[64];
    snprintf(file, sizeof file, " %02x:%02x:%llu ", major(st.st_dev), minor(st.st_dev),
             static_cast<unsigned long long>(st.st_ino));
    const std::string inode = file;
    std::istringstream locks(clitest::readFile("/proc/locks"));
    std::string line;
    while (std::getline(locks, line))
        if (line.find("->") != std::string::npos && line.find(inode) != std::string::npos)
            return true;
    return false;
}

// A run or a norvemu verb that finds the state locked waits for the lock, says so and who holds it,
// and then makes its change on the state as the holder left it: the change the test made
// meanwhile stays.
TEST(SharedHost, AChangeWaitsForTheLockAndKeepsWhatTheHolderChanged) {
    const Change waiting[] = {
        {false, "-LDSetProp -Name Waited -L0 -a0", kLd0Name, "Waited"},
        {true, "set controllers.0.drives.9.temperature 44", "controllers.0.drives.9.temperature", "44"},
    };
    for (const Change& change : waiting) {
        SCOPED_TRACE(change.line);
        std::unique_ptr<EmuHost> h = twoLds().copy("shared-wait");
        // The run makes the driver's node first, so that the one under test has one change alone.
        ASSERT_EQ(0, cliAs(*h, h->stateFile(), "-PDList -a0").exitCode);
        Result result;
        std::atomic<bool> done(false);
        std::thread run;
        {
            emu::StateLock lock(h->stateFile());
            ASSERT_TRUE(lock.held());
            run = std::thread([&] {
                result = make(*h, change);
                done = true;
            });
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(45);
            while (!someoneWaitsOn(h->stateFile() + ".lock") && !done && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            EXPECT_TRUE(someoneWaitsOn(h->stateFile() + ".lock")) << "nobody waits for the lock";
            EXPECT_FALSE(done) << "the change went ahead of the lock";
            clitest::changeState(*h, {{"controllers.0.drives.10.temperature", "47"}});
        }
        run.join();
        EXPECT_EQ(0, result.exitCode) << result.out << result.err;
        // The wait is said, with the holder, once it has gone on for a while.
        EXPECT_EQ("emulated host: waiting for the lock " + h->stateFile() + ".lock, held by process " +
                      std::to_string(getpid()) + "\n",
                  result.err);
        EXPECT_EQ(change.value, stateValue(*h, change.path));
        EXPECT_EQ("47", stateValue(*h, "controllers.0.drives.10.temperature"));
    }
}

// A change (or a read) that must fail: what the tool prints of it and the error it reports.
struct FailedChange {
    Change change;
    std::string out; // a part of what it prints
    std::string err;
};

// Each of ROWS fails as its row says, and the state stays BEFORE.
void expectEachFails(const EmuHost& h, const std::string& before, const std::vector<FailedChange>& rows) {
    for (const FailedChange& row : rows) {
        SCOPED_TRACE(row.change.line);
        Result r = make(h, row.change);
        EXPECT_NE(0, r.exitCode);
        EXPECT_NE(std::string::npos, r.out.find(row.out)) << r.out;
        EXPECT_EQ(row.err, r.err);
        EXPECT_TRUE(before == clitest::readFile(h.stateFile()));
    }
}

// The state cannot be written back when its temporary's name is taken by a directory (as a full
// disk or a read-only directory would stop it, but the same for every user): every change fails
// and says why, and the state stays as it was; a run that changes nothing still works.
TEST(SharedHost, AChangeThatCannotBeWrittenBackFails) {
    std::unique_ptr<EmuHost> h = twoLds().copy("shared-nosave");
    ASSERT_EQ(0, cliAs(*h, h->stateFile(), "-PDList -a0").exitCode);
    const std::string temp = h->stateFile() + ".tmp";
    ASSERT_EQ(0, mkdir(temp.c_str(), 0755));
    const std::string why = "cannot write emulated host state " + temp + ": Is a directory\n";
    const std::string before = clitest::readFile(h->stateFile());
    // The tool reports the failed driver call (or the library's failure) as the command's failure.
    const std::vector<FailedChange> rows = {
        {{false, "-LDSetProp -Name Lost -L0 -a0", "", ""},
         "Failed to set name to Lost on Adapter 0, VD 0.\n",
         "emulated host: " + why},
        {{false, "-PdLocate -start -PhysDrv[32:11] -a0", "", ""},
         "Adapter: 0: Physical Device at EnclId-32 SlotId-11 could not be located\n",
         "emulated host: " + why},
        {{false, "KQ -AddCDev sdb -Force", "", ""}, "\n Internal Error. \n", ""},
        {{true, "set controllers.0.drives.9.temperature 45", "", ""}, "", "norvemu: " + why},
        {{true, "clock advance 5", "", ""}, "", "norvemu: " + why},
        {{true, "drive pull 32:6", "", ""}, "", "norvemu: " + why},
    };
    expectEachFails(*h, before, rows);
    Result read = cliAs(*h, h->stateFile(), "-LDInfo -L0 -a0");
    EXPECT_EQ(0, read.exitCode) << read.out << read.err;
    EXPECT_NE(std::string::npos, read.out.find("Name                :" + stateValue(*h, kLd0Name) + "\n")) << read.out;
}

// The journal cannot be written when a directory takes its name (as a read-only disk would stop
// it, but the same for every user): every run fails as one whose change cannot be written back,
// a read as well as a change, and norvemu's journal verbs and create fail naming the journal; the
// state stays as it was.
TEST(SharedHost, AStepWhoseJournalLineCannotBeWrittenFails) {
    std::unique_ptr<EmuHost> h = twoLds().copy("shared-nojournal");
    ASSERT_EQ(0, cliAs(*h, h->stateFile(), "-PDList -a0").exitCode);
    const std::string journal = h->stateFile() + ".journal";
    ASSERT_EQ(0, unlink(journal.c_str()));
    ASSERT_EQ(0, mkdir(journal.c_str(), 0755));
    const std::string unwritable = "cannot write emulated host journal " + journal + ": Is a directory\n";
    const std::string unreadable = "emulated host journal " + journal + " is not a regular file\n";
    // The first command the tool sends fails: the controller it names cannot be opened.
    const std::string noController = "\nAdapter 0: Failed to read controller information.\n";
    const std::string before = clitest::readFile(h->stateFile());
    const std::vector<FailedChange> rows = {
        {{false, "-LDSetProp -Name Lost -L0 -a0", "", ""}, noController, "emulated host: " + unwritable},
        {{false, "-PdLocate -start -PhysDrv[32:11] -a0", "", ""}, noController, "emulated host: " + unwritable},
        {{false, "-LDInfo -L0 -a0", "", ""}, noController, "emulated host: " + unwritable},
        {{true, "create --drives 4", "", ""}, "", "norvemu: " + unwritable},
        {{true, "journal clear", "", ""}, "", "norvemu: " + unwritable},
        {{true, "journal show", "", ""}, "", "norvemu: " + unreadable},
        {{true, "journal count", "", ""}, "", "norvemu: " + unreadable},
    };
    expectEachFails(*h, before, rows);
}

// A full disk stops the journal in the middle of a line; a crash can leave it so too. A line cut
// short is taken back and fails its run; one a crash left is no line to norvemu (which says so)
// and the next run's lines follow the last whole one.
TEST(SharedHost, AJournalLineCutShortIsNeverKeptNorContinued) {
    std::unique_ptr<EmuHost> h = twoLds().copy("shared-fulljournal");
    ASSERT_EQ(0, cliAs(*h, h->stateFile(), "-LDInfo -L0 -a0").exitCode);
    const std::string path = h->stateFile() + ".journal";
    const std::string journal = clitest::readFile(path);
    ASSERT_FALSE(journal.empty());
    ASSERT_EQ('\n', journal.back());
    const std::string count = std::to_string(clitest::journalCount(*h)) + "\n";
    {
        Result r = cliOnFullDisk(*h, journal.size() + 16, "-LDInfo -L0 -a0");
        EXPECT_NE(0, r.exitCode);
        EXPECT_EQ(0u, r.err.find("emulated host: cannot write emulated host journal " + path + ": File too large\n"))
            << r.err;
    }
    EXPECT_EQ(journal, clitest::readFile(path));

    clitest::writeFile(path, journal + "host 0 opcode 0x0101");
    const std::string flagged = "norvemu: " + path + " ends in an incomplete line, left out\n";
    Result counted = norvemuAs(*h, h->stateFile(), "journal count");
    EXPECT_EQ(0, counted.exitCode);
    EXPECT_EQ(count, counted.out);
    EXPECT_EQ(flagged, counted.err);
    Result shown = norvemuAs(*h, h->stateFile(), "journal show");
    EXPECT_EQ(0, shown.exitCode);
    EXPECT_EQ(journal, shown.out);
    EXPECT_EQ(flagged, shown.err);
    ASSERT_EQ(0, cliAs(*h, h->stateFile(), "-LDInfo -L0 -a0").exitCode);
    const std::string after = clitest::readFile(path);
    EXPECT_EQ(journal + journal, after);
}

// A lock that cannot be taken (its name taken by a directory, as a directory the user may not
// write would stop it, but the same for every user): the message names the lock file, and the
// run's carries the emulated host's prefix whether it comes at the start or from a change.
TEST(SharedHost, ALockThatCannotBeTakenIsNamed) {
    std::unique_ptr<EmuHost> h = twoLds().copy("shared-nolock");
    ASSERT_EQ(0, cliAs(*h, h->stateFile(), "-PDList -a0").exitCode);
    const std::string lockFile = h->stateFile() + ".lock";
    ASSERT_EQ(0, unlink(lockFile.c_str()));
    ASSERT_EQ(0, mkdir(lockFile.c_str(), 0755));
    const std::string why = "cannot take emulated host lock " + lockFile + ": Is a directory\n";
    const std::string before = clitest::readFile(h->stateFile());
    const struct {
        Change change;
        std::string err;
    } rows[] = {
        {{false, "-LDSetProp -Name Lost -L0 -a0", "", ""}, "emulated host: " + why},
        {{true, "set controllers.0.drives.9.temperature 45", "", ""}, "norvemu: " + why},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.change.line);
        Result r = make(*h, row.change);
        EXPECT_NE(0, r.exitCode);
        EXPECT_EQ(row.err, r.err);
        EXPECT_TRUE(before == clitest::readFile(h->stateFile()));
    }
    // A run on a host not written yet fails at its start, when it would write the default host.
    EmuHost fresh("shared-nolock-fresh");
    ASSERT_EQ(0, mkdir((fresh.stateFile() + ".lock").c_str(), 0755));
    Result r = cliAs(fresh, fresh.stateFile(), "-AdpCount");
    EXPECT_EQ(1, r.exitCode);
    EXPECT_EQ("emulated host: cannot take emulated host lock " + fresh.stateFile() + ".lock: Is a directory\n", r.err);
    EXPECT_FALSE(clitest::fileExists(fresh.stateFile()));
}

// A change keeps the state file's mode and owner (a private state stays private); a state that no
// one may write is refused, and left as it was, while a run that only reads it still works.
TEST(SharedHost, AStateKeepsItsModeAndOwnerAndAReadOnlyOneIsNotChanged) {
    const struct {
        const char* what;
        mode_t mode;
        bool toNobody; // given to nobody (by root only)
        bool refused;
    } rows[] = {
        {"private", 0600, false, false},
        {"group may read", 0640, false, false},
        {"owned by nobody", 0604, true, false},
        {"read-only", 0444, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.toNobody && geteuid() != 0)
            continue; // only root gives a file away
        std::unique_ptr<EmuHost> h = twoLds().copy("shared-mode");
        ASSERT_EQ(0, cliAs(*h, h->stateFile(), "-PDList -a0").exitCode);
        const std::string& file = h->stateFile();
        ASSERT_EQ(0, chmod(file.c_str(), row.mode));
        const struct passwd* nobody = getpwnam("nobody");
        if (row.toNobody) {
            ASSERT_NE(nullptr, nobody);
            ASSERT_EQ(0, chown(file.c_str(), nobody->pw_uid, nobody->pw_gid));
        }
        struct stat before;
        ASSERT_EQ(0, stat(file.c_str(), &before));
        const std::string text = clitest::readFile(file);
        const Change changes[] = {
            {false, "-LDSetProp -Name Kept -L0 -a0", kLd0Name, "Kept"},
            {true, "set controllers.0.drives.9.temperature 46", "controllers.0.drives.9.temperature", "46"},
        };
        const std::string why = "cannot write emulated host state " + file + ": Permission denied\n";
        for (const Change& change : changes) {
            SCOPED_TRACE(change.line);
            Result r = make(*h, change);
            if (row.refused) {
                EXPECT_NE(0, r.exitCode);
                EXPECT_EQ((change.byNorvemu ? "norvemu: " : "emulated host: ") + why, r.err);
                EXPECT_TRUE(text == clitest::readFile(file));
            } else {
                EXPECT_EQ(0, r.exitCode) << r.out << r.err;
                EXPECT_EQ(change.value, stateValue(*h, change.path));
            }
            struct stat after;
            ASSERT_EQ(0, stat(file.c_str(), &after));
            EXPECT_EQ(before.st_mode, after.st_mode);
            EXPECT_EQ(before.st_uid, after.st_uid);
            EXPECT_EQ(before.st_gid, after.st_gid);
        }
        Result read = cliAs(*h, file, "-LDInfo -L0 -a0");
        EXPECT_EQ(0, read.exitCode) << read.out << read.err;
    }
}

// Relative, with "." and "..", doubled slashes, through a link to the file or to its directory:
// each spelling reaches the one host, its lock, journal and files, and the link stays a link.
TEST(SharedHost, EverySpellingOfTheStatePathReachesTheSameHost) {
    EmuHost h = clitest::copiedHost("shared-spelling", "--controllers 2");
    const std::string& dir = h.dir();
    ASSERT_EQ(0, mkdir((dir + "/sub").c_str(), 0755));
    ASSERT_EQ(0, symlink("host.json", (dir + "/link.json").c_str()));
    ASSERT_EQ(0, symlink(dir.c_str(), (dir + "/linkdir").c_str()));
    const std::vector<std::string> spellings = {
        h.stateFile(),
        "host.json",
        "./host.json",
        "sub/../host.json",
        "/" + dir + "//./host.json",
        "link.json",
        dir + "/linkdir/link.json",
        "linkdir/sub/../host.json",
    };
    for (size_t i = 0; i < spellings.size(); ++i) {
        const std::string& spelling = spellings[i];
        SCOPED_TRACE(spelling);
        Result count = cliAs(h, spelling, "-AdpCount");
        EXPECT_EQ(2, count.exitCode) << count.out << count.err;
        EXPECT_NE(std::string::npos, count.out.find("\nController Count: 2.\n")) << count.out;
        const std::string slot = std::to_string(i);
        Result locate = cliAs(h, spelling, "-PdLocate -start -PhysDrv[32:" + slot + "] -a1");
        EXPECT_EQ(0, locate.exitCode) << locate.out << locate.err;
        EXPECT_EQ("true", stateValue(h, "controllers.1.drives." + slot + ".locate"));
        Result set = norvemuAs(h, spelling,
                               "set controllers.1.drives." + slot + ".temperature " + std::to_string(50 + i));
        EXPECT_EQ(0, set.exitCode) << set.err;
        EXPECT_EQ(std::to_string(50 + i), stateValue(h, "controllers.1.drives." + slot + ".temperature"));
    }
    // One journal holds every spelling's commands.
    EXPECT_EQ(spellings.size(), clitest::journalCount(h, 0x02070100UL));
    struct stat st;
    ASSERT_EQ(0, lstat((dir + "/link.json").c_str(), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    char target[64] = {};
    ASSERT_LT(0, readlink((dir + "/link.json").c_str(), target, sizeof target - 1));
    EXPECT_STREQ("host.json", target);
    for (const char* beside : {".lock", ".journal", ".sandbox", ".tmp"})
        EXPECT_FALSE(clitest::fileExists(dir + "/link.json" + beside)) << beside;
}

// A link whose file is not there yet: the default host is written where it leads, and the link stays.
TEST(SharedHost, ALinkToAMissingStateGetsTheDefaultHostBehindIt) {
    EmuHost h("shared-dangling");
    const std::string link = h.dir() + "/link.json";
    ASSERT_EQ(0, symlink("host.json", link.c_str()));
    Result count = cliAs(h, "link.json", "-AdpCount");
    EXPECT_EQ(1, count.exitCode) << count.out << count.err;
    EXPECT_NE(std::string::npos, count.out.find("\nController Count: 1.\n")) << count.out;
    struct stat st;
    ASSERT_EQ(0, lstat(link.c_str(), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(0, lstat(h.stateFile().c_str(), &st));
    EXPECT_TRUE(S_ISREG(st.st_mode));
    std::string drives;
    ASSERT_TRUE(emu::readField(emu::defaultHost(), "controllers.0.drives", drives));
    EXPECT_EQ(drives, stateValue(h, "controllers.0.drives"));
}

// Should a program open the FIFO at PATH to read the state, a writer meets it and closes at once
// (an empty state, refused as unusable) instead of leaving it waiting for ever; the writer's own
// wait ends when this goes.
class FifoWriter {
public:
    explicit FifoWriter(const std::string& path)
        : path_(path), writer_([this] {
              int fd = open(path_.c_str(), O_WRONLY | O_CLOEXEC);
              if (fd >= 0)
                  close(fd);
          }) {}
    ~FifoWriter() {
        int fd = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        writer_.join();
        if (fd >= 0)
            close(fd);
    }

private:
    std::string path_;
    std::thread writer_;
};

enum class NotAFile { Directory, Fifo, NullDevice, Socket };

void makeNotAFile(const std::string& path, NotAFile kind) {
    switch (kind) {
        case NotAFile::Directory: clitest::makeFileKind(path, clitest::FileKind::Directory); break;
        case NotAFile::Fifo: clitest::makeFileKind(path, clitest::FileKind::Fifo); break;
        case NotAFile::NullDevice: clitest::makeFileKind(path, clitest::FileKind::NullDevice); break;
        case NotAFile::Socket: {
            int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            ASSERT_LE(0, fd);
            struct sockaddr_un address = {};
            address.sun_family = AF_UNIX;
            ASSERT_LT(path.size(), sizeof address.sun_path);
            path.copy(address.sun_path, path.size());
            EXPECT_EQ(0, bind(fd, reinterpret_cast<const struct sockaddr*>(&address), sizeof address));
            close(fd);
            break;
        }
    }
}

class NotARegularFile : public ::testing::TestWithParam<NotAFile> {};

// The tool and norvemu refuse the path at once with the reason, create nothing beside it and leave
// it as it was.
TEST_P(NotARegularFile, IsRefusedAsTheStateFile) {
    EmuHost h("shared-notafile");
    const std::string path = h.stateFile();
    makeNotAFile(path, GetParam());
    struct stat before;
    ASSERT_EQ(0, lstat(path.c_str(), &before));
    const std::string refusal = "emulated host state " + path + " is not a regular file\n";
    {
        FifoWriter unblock(path);
        Result r = cliAs(h, path, "-AdpCount");
        EXPECT_EQ(1, r.exitCode);
        EXPECT_EQ("emulated host: " + refusal, r.err);
        EXPECT_EQ(std::string::npos, r.out.find("Controller Count")) << r.out;
    }
    for (const char* args : {"show", "create", "set controllers.0.hostNumber 3", "clock advance 1"}) {
        SCOPED_TRACE(args);
        FifoWriter unblock(path);
        Result r = norvemuAs(h, path, args);
        EXPECT_EQ(1, r.exitCode);
        EXPECT_EQ("norvemu: " + refusal, r.err);
    }
    struct stat after;
    ASSERT_EQ(0, lstat(path.c_str(), &after));
    EXPECT_EQ(before.st_mode, after.st_mode);
    EXPECT_EQ(before.st_ino, after.st_ino);
    for (const char* beside : {".lock", ".journal", ".sandbox", ".tmp"})
        EXPECT_FALSE(clitest::fileExists(path + beside)) << beside;
}

std::string notAFileName(const ::testing::TestParamInfo<NotAFile>& info) {
    static const char* const kNames[] = {"Directory", "Fifo", "NullDevice", "Socket"};
    return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotARegularFile,
                         ::testing::Values(NotAFile::Directory, NotAFile::Fifo, NotAFile::NullDevice, NotAFile::Socket),
                         notAFileName);

} // namespace
