// One emulated host, whoever runs: runs of the tool and norvemu verbs at once each keep their
// change, one that finds the state locked waits for it, a change that cannot be written back fails
// the run, every spelling of the state path reaches the same host, and a state path that is no
// regular file is refused at once.
#include "emulator/HostState.h"
#include "emulator/SideFiles.h"
#include "support/CliRun.h"
#include "support/FileKinds.h"
#include "support/HostTemplate.h"
#include "support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <ftw.h>
#include <linux/fs.h>
#include <map>
#include <pwd.h>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/ioctl.h>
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

// PROGRAM ARGS against H, in its directory, on a disk that is full at BYTES: a write that reaches
// it is cut short and the next one fails (EFBIG) and raises the signal whose default ends a
// process. The limit is set hard, for the program's process alone (the emulated host's own files
// stand outside a soft one).
Result onFullDisk(const EmuHost& h, size_t bytes, const std::string& program, const std::vector<std::string>& args) {
    const std::string limit = std::to_string(bytes);
    std::vector<std::string> full = {"--fsize=" + limit + ":" + limit};
    if (*NORVCLI_LAUNCHER != '\0')
        full.push_back(NORVCLI_LAUNCHER);
    full.push_back(program);
    full.insert(full.end(), args.begin(), args.end());
    void (*previous)(int) = signal(SIGXFSZ, SIG_DFL);
    Result r = runProgram("/usr/bin/prlimit", full, h.dir(), {{"NORVCLI_EMULATOR", h.stateFile()}});
    signal(SIGXFSZ, previous);
    return r;
}

// The tool with the command LINE against H on a disk that is full at BYTES.
Result cliOnFullDisk(const EmuHost& h, size_t bytes, const std::string& line) {
    return onFullDisk(h, bytes, NORVCLI_BIN, words(line));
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

// The lines of /proc/locks about the lock of LOCKFILE, found by the file's device and inode
// ("08:01:1234"): "1: FLOCK ADVISORY WRITE PID ..." for its holder, with "->" for a waiter.
std::vector<std::string> locksOn(const std::string& lockFile) {
    std::vector<std::string> lines;
    struct stat st;
    if (stat(lockFile.c_str(), &st) != 0)
        return lines;
    char file[64];
    snprintf(file, sizeof file, " %02x:%02x:%llu ", major(st.st_dev), minor(st.st_dev),
             static_cast<unsigned long long>(st.st_ino));
    std::istringstream locks(clitest::readFile("/proc/locks"));
    std::string line;
    while (std::getline(locks, line))
        if (line.find(file) != std::string::npos)
            lines.push_back(line);
    return lines;
}

bool someoneWaitsOn(const std::string& lockFile) {
    for (const std::string& line : locksOn(lockFile))
        if (line.find("->") != std::string::npos)
            return true;
    return false;
}

// The process that holds the lock of LOCKFILE; 0 for none.
long holderOf(const std::string& lockFile) {
    long pid = 0;
    for (const std::string& line : locksOn(lockFile))
        if (line.find("->") == std::string::npos && sscanf(line.c_str(), "%*d: %*s %*s %*s %ld", &pid) == 1)
            return pid;
    return 0;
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
// it, but the same for every user): every change fails as one that cannot be written back, and
// norvemu's journal verbs and create fail naming the journal; the state stays as it was. A read
// needs no write: it is answered, and the run says once that its reads go unjournaled.
TEST(SharedHost, AStepWhoseJournalLineCannotBeWrittenFails) {
    std::unique_ptr<EmuHost> h = twoLds().copy("shared-nojournal");
    ASSERT_EQ(0, cliAs(*h, h->stateFile(), "-PDList -a0").exitCode);
    const std::string journal = h->stateFile() + ".journal";
    ASSERT_EQ(0, unlink(journal.c_str()));
    ASSERT_EQ(0, mkdir(journal.c_str(), 0755));
    const std::string unwritable = "cannot write emulated host journal " + journal + ": Is a directory\n";
    const std::string unreadable = "emulated host journal " + journal + " is not a regular file\n";
    const std::string unjournaled = "emulated host: cannot write emulated host journal " + journal +
                                    ": Is a directory; the reads of this run go unjournaled\n";
    const std::string before = clitest::readFile(h->stateFile());
    const std::vector<FailedChange> rows = {
        {{false, "-LDSetProp -Name Lost -L0 -a0", "", ""},
         "Failed to set name to Lost on Adapter 0, VD 0.\n",
         unjournaled + "emulated host: " + unwritable},
        {{false, "-PdLocate -start -PhysDrv[32:11] -a0", "", ""},
         "Adapter: 0: Physical Device at EnclId-32 SlotId-11 could not be located\n",
         unjournaled + "emulated host: " + unwritable},
        {{true, "create --drives 4", "", ""}, "", "norvemu: " + unwritable},
        {{true, "journal clear", "", ""}, "", "norvemu: " + unwritable},
        {{true, "journal show", "", ""}, "", "norvemu: " + unreadable},
        {{true, "journal count", "", ""}, "", "norvemu: " + unreadable},
    };
    expectEachFails(*h, before, rows);
    Result read = cliAs(*h, h->stateFile(), "-LDInfo -L0 -a0");
    EXPECT_EQ(0, read.exitCode) << read.out << read.err;
    EXPECT_NE(std::string::npos, read.out.find("Name                :" + stateValue(*h, kLd0Name) + "\n")) << read.out;
    EXPECT_EQ(unjournaled, read.err);
    EXPECT_TRUE(before == clitest::readFile(h->stateFile()));
}

// A full disk stops the journal in the middle of a line; a crash can leave it so too. A line cut
// short is taken back (a read goes on unjournaled, and says so, and its process lives on); one a
// crash left is no line to norvemu (which says so) and the next run's lines follow the last whole
// one. The tool's own logs are left out of the full disk (-NoLog): a tool writing its own file past
// a hard limit ends as the shell's limit ends it, which is none of the host's doing.
TEST(SharedHost, AJournalLineCutShortIsNeverKeptNorContinued) {
    std::unique_ptr<EmuHost> h = twoLds().copy("shared-fulljournal");
    ASSERT_EQ(0, cliAs(*h, h->stateFile(), "-LDInfo -L0 -a0").exitCode);
    const std::string path = h->stateFile() + ".journal";
    const std::string journal = clitest::readFile(path);
    ASSERT_FALSE(journal.empty());
    ASSERT_EQ('\n', journal.back());
    const std::string count = std::to_string(clitest::journalCount(*h)) + "\n";
    {
        Result r = cliOnFullDisk(*h, journal.size() + 16, "-LDInfo -L0 -a0 -NoLog");
        EXPECT_EQ(0, r.exitCode) << r.out << r.err;
        EXPECT_NE(std::string::npos, r.out.find("Name                :" + stateValue(*h, kLd0Name) + "\n")) << r.out;
        EXPECT_EQ("emulated host: cannot write emulated host journal " + path +
                      ": File too large; the reads of this run go unjournaled\n",
                  r.err);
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

// Past a hard file-size limit a write of the host's journal or state fails as on a full disk,
// rather than end the process in the middle of a line or a save: the run or the norvemu verb fails
// naming the file, the state stays as it was, the journal holds no line cut short and none for the
// change, and no temporary is left behind. Where the journal is what is full, the reads the run
// makes before its change go unjournaled, said once, and the change is refused; the tool's own
// logs are left out of the full disk (-NoLog), so that what ends each run is the host's answer.
TEST(SharedHost, AWritePastAHardFileSizeLimitFailsAndLeavesNothingHalfWritten) {
    std::unique_ptr<EmuHost> h = twoLds().copy("shared-fsize");
    ASSERT_EQ(0, cliAs(*h, h->stateFile(), "-PDList -a0").exitCode);
    const std::string journal = h->stateFile() + ".journal";
    const std::string temp = h->stateFile() + ".tmp";
    const std::string before = clitest::readFile(h->stateFile());
    const size_t journalSize = clitest::readFile(journal).size();
    // Room for the lines of a run, not for a whole state: the save is what fails.
    const size_t midState = before.size() / 2;
    ASSERT_LT(journalSize + 16384, midState);
    const std::string stateTooLarge = "cannot write emulated host state " + temp + ": File too large\n";
    const std::string journalTooLarge = "cannot write emulated host journal " + journal + ": File too large";
    const std::string unjournaled = "emulated host: " + journalTooLarge + "; the reads of this run go unjournaled\n";
    const unsigned long kLocateStart = 0x02070100UL;
    struct Row {
        bool byNorvemu;
        std::string line;
        size_t limit;
        std::string err; // how the run's errors start, or all of norvemu's
    };
    const std::vector<Row> rows = {
        {false, "-PdLocate -start -PhysDrv[32:11] -a0 -NoLog", journalSize + 16,
         unjournaled + "emulated host: " + journalTooLarge + "\n"},
        {false, "-PdLocate -start -PhysDrv[32:11] -a0 -NoLog", midState, "emulated host: " + stateTooLarge},
        {false, "-LDSetProp -Name Lost -L0 -a0 -NoLog", midState, "emulated host: " + stateTooLarge},
        {true, "clock advance 5", midState, "norvemu: " + stateTooLarge},
        {true, "set controllers.0.drives.9.temperature 45", midState, "norvemu: " + stateTooLarge},
        {true, "create --drives 4", midState, "norvemu: " + stateTooLarge},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line + " within " + std::to_string(row.limit) + " bytes");
        const std::vector<std::string> args = words(row.line);
        std::vector<std::string> norvemuArgs = {"--state", h->stateFile()};
        norvemuArgs.insert(norvemuArgs.end(), args.begin(), args.end());
        Result r = row.byNorvemu ? onFullDisk(*h, row.limit, NORVEMU_BIN, norvemuArgs)
                                 : onFullDisk(*h, row.limit, NORVCLI_BIN, args);
        EXPECT_NE(0, r.exitCode);
        EXPECT_NE(128 + SIGXFSZ, r.exitCode) << r.err;
        if (row.byNorvemu)
            EXPECT_EQ(row.err, r.err);
        else
            EXPECT_EQ(0u, r.err.find(row.err)) << r.err;
        EXPECT_TRUE(before == clitest::readFile(h->stateFile()));
        const std::string lines = clitest::readFile(journal);
        EXPECT_TRUE(lines.empty() || lines.back() == '\n') << lines.substr(lines.rfind('\n') + 1);
        EXPECT_EQ(0u, clitest::journalCount(*h, kLocateStart));
        EXPECT_FALSE(clitest::fileExists(temp));
    }
}

// The file a shell pipeline of the tool writes lies in the host's tree: past a hard file-size limit
// its write fails as the pipeline's own would, and the tool lives on to the end of its report
// (its reads unjournaled, said once), whose other lines are whole.
TEST(SharedHost, APipelinesFileOnAFullDiskFailsItsWriteAndLeavesTheToolRunning) {
    std::unique_ptr<EmuHost> h = twoLds().copy("shared-fullpipe");
    // The first run makes the driver's node, which the host's tree then shows: the second builds
    // the tree the limited run finds in place.
    for (int run = 0; run < 2; ++run)
        ASSERT_EQ(0, cliAs(*h, h->stateFile(), "-AdpAlILog -a0 -NoLog").exitCode);
    const std::string journal = h->stateFile() + ".journal";
    const std::string lines = clitest::readFile(journal);
    Result r = cliOnFullDisk(*h, 16, "-AdpAlILog -a0 -NoLog");
    EXPECT_EQ(0, r.exitCode) << r.err;
    EXPECT_EQ("emulated host: cannot write emulated host journal " + journal +
                  ": File too large; the reads of this run go unjournaled\n",
              r.err);
    // The pipelines' lines, cut short by the limit, are failed reads: named, with no value.
    EXPECT_NE(std::string::npos, r.out.find("\nPhysical Memory:    Unknown\n")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("\nProcessor:          Unknown\n")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("Driver Version:     " + stateValue(*h, "driver.version"))) << r.out;
    EXPECT_EQ(lines, clitest::readFile(journal));
    EXPECT_FALSE(clitest::fileExists(h->stateFile() + ".sandbox/.current/..rdlog.tmp.tmp"));
}

// A host on a full disk: its files cannot be built beside the state, and a read is answered from a
// tree built in a directory of the user's own, as a user's who may only read the host is; the run
// says once that its reads go unjournaled. The disk is a small file system mounted in a namespace
// of the test's own, where the system allows one.
TEST(SharedHost, AReadOnAFullDiskIsAnsweredFromATreeOfTheUsersOwn) {
    if (access("/usr/bin/unshare", X_OK) != 0)
        GTEST_SKIP() << "no unshare here";
    std::unique_ptr<EmuHost> h = twoLds().copy("shared-fulltree");
    const std::string disk = h->dir() + "/disk", apart = h->dir() + "/apart";
    ASSERT_EQ(0, mkdir(disk.c_str(), 0755));
    ASSERT_EQ(0, mkdir(apart.c_str(), 0700));
    // Exit 77: no disk of the test's own could be had here.
    const std::string script = "mount -t tmpfs -o size=256k tmpfs \"$1\" || exit 77\n"
                               "cp \"$2\" \"$1/host.json\" || exit 77\n"
                               "head -c 1000000 /dev/zero > \"$1/filler\" 2>/dev/null\n"
                               "export NORVCLI_EMULATOR=\"$1/host.json\"\n"
                               "shift 2\n"
                               "exec \"$@\"\n";
    std::vector<std::string> args = {"-r", "-m", "/bin/sh", "-c", script, "sh", disk, h->stateFile()};
    if (*NORVCLI_LAUNCHER != '\0')
        args.push_back(NORVCLI_LAUNCHER);
    for (const std::string& w : {std::string(NORVCLI_BIN), std::string("-LDInfo"), std::string("-L0"),
                                 std::string("-a0"), std::string("-NoLog")})
        args.push_back(w);
    const Result r = clitest::runProgram("/usr/bin/unshare", args, h->dir(), {{"TMPDIR", apart}});
    if (r.exitCode == 77 || r.err.find("unshare: ") == 0)
        GTEST_SKIP() << "no file system of the test's own: " << r.err;
    EXPECT_EQ(0, r.exitCode) << r.out << r.err;
    EXPECT_NE(std::string::npos, r.out.find("Name                :" + stateValue(*h, kLd0Name) + "\n")) << r.out;
    EXPECT_EQ("emulated host: cannot write emulated host journal " + disk +
                  "/host.json.journal: No space left on device; the reads of this run go unjournaled\n",
              r.err);
}

// Lines can be added to an append-only file, but it cannot be cut or emptied: PATH is one while
// this lives (where the file system and the user allow it).
class AppendOnlyFile {
public:
    explicit AppendOnlyFile(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        set_ = fd_ >= 0 && changeFlag(true);
    }
    ~AppendOnlyFile() {
        if (set_)
            changeFlag(false);
        if (fd_ >= 0)
            close(fd_);
    }
    bool set() const { return set_; }

private:
    AppendOnlyFile(const AppendOnlyFile&);
    AppendOnlyFile& operator=(const AppendOnlyFile&);
    bool changeFlag(bool on) {
        int flags = 0;
        if (ioctl(fd_, FS_IOC_GETFLAGS, &flags) != 0)
            return false;
        flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
        return ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
    }

    int fd_;
    bool set_ = false;
};

// A journal that can be added to but not emptied (an append-only file): create and journal clear
// find that out before they replace anything, and fail naming it. A run whose change cannot be
// saved cannot take its line back there: the line stays without its end, no line to a reader, and
// no later run continues it: a read is answered unjournaled, said once, and a change is refused
// naming the journal.
TEST(SharedHost, AJournalThatCannotBeEmptiedIsFoundBeforeAnythingIsReplaced) {
    std::unique_ptr<EmuHost> h = twoLds().copy("shared-appendonly");
    ASSERT_EQ(0, cliAs(*h, h->stateFile(), "-PdLocate -start -PhysDrv[32:11] -a0").exitCode);
    const std::string journal = h->stateFile() + ".journal";
    AppendOnlyFile appendOnly(journal);
    if (!appendOnly.set())
        GTEST_SKIP() << "no append-only file can be made here";
    const std::string lines = clitest::readFile(journal);
    const std::string currentTree = h->stateFile() + ".sandbox/.current";
    char tree[PATH_MAX] = "";
    ASSERT_LT(0, readlink(currentTree.c_str(), tree, sizeof tree - 1));
    const std::string why = "cannot write emulated host journal " + journal + ": Operation not permitted\n";
    const std::string before = clitest::readFile(h->stateFile());
    const std::vector<FailedChange> rows = {
        {{true, "create --drives 4", "", ""}, "", "norvemu: " + why},
        {{true, "journal clear", "", ""}, "", "norvemu: " + why},
    };
    expectEachFails(*h, before, rows);
    EXPECT_EQ(lines, clitest::readFile(journal));
    char treeAfter[PATH_MAX] = "";
    EXPECT_LT(0, readlink(currentTree.c_str(), treeAfter, sizeof treeAfter - 1));
    EXPECT_STREQ(tree, treeAfter);

    const unsigned long kLocateStart = 0x02070100UL;
    const std::string temp = h->stateFile() + ".tmp";
    ASSERT_EQ(0, mkdir(temp.c_str(), 0755));
    Result lost = cliAs(*h, h->stateFile(), "-PdLocate -start -PhysDrv[32:10] -a0");
    EXPECT_NE(0, lost.exitCode);
    EXPECT_EQ(0u, lost.err.find("emulated host: cannot write emulated host state " + temp + ": Is a directory\n"))
        << lost.err;
    ASSERT_EQ(0, rmdir(temp.c_str()));
    EXPECT_EQ(1u, clitest::journalCount(*h, kLocateStart));
    const std::string cutShort = clitest::readFile(journal);
    ASSERT_FALSE(cutShort.empty());
    EXPECT_NE('\n', cutShort.back());
    const std::string unjournaled = "emulated host: " + why.substr(0, why.size() - 1) +
                                    "; the reads of this run go unjournaled\n";
    Result read = cliAs(*h, h->stateFile(), "-PDList -a0");
    EXPECT_EQ(0, read.exitCode) << read.out << read.err;
    EXPECT_NE(std::string::npos, read.out.find("Slot Number: 11\n")) << read.out;
    EXPECT_EQ(unjournaled, read.err);
    Result change = cliAs(*h, h->stateFile(), "-PdLocate -start -PhysDrv[32:10] -a0");
    EXPECT_NE(0, change.exitCode);
    EXPECT_EQ(0u, change.err.find(unjournaled + "emulated host: " + why)) << change.err;
    EXPECT_EQ(cutShort, clitest::readFile(journal));
    EXPECT_EQ(1u, clitest::journalCount(*h, kLocateStart));
    EXPECT_TRUE(before == clitest::readFile(h->stateFile()));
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

// Another user, nobody, for the hosts users share. It runs links to (or copies of) the tool and
// its library stand-in, which it may run wherever the build lies, with a directory of its own for
// temporary files.
class Nobody {
public:
    Nobody() : dir_(clitest::makeTempDir("shared-nobody")) {
        const struct passwd* nobody = getpwnam("nobody");
        if (!nobody)
            return;
        uid_ = nobody->pw_uid;
        gid_ = nobody->pw_gid;
        const std::string built = NORVCLI_BIN;
        const std::string library = built.substr(0, built.rfind('/')) + "/libpellanoxir-2.so";
        for (const auto& file :
             {std::make_pair(built, dir_ + "/NorvCli"), std::make_pair(library, dir_ + "/libpellanoxir-2.so")}) {
            std::error_code linked;
            std::filesystem::create_hard_link(file.first, file.second, linked);
            if (linked)
                std::filesystem::copy_file(file.first, file.second);
        }
        const std::string tmp = dir_ + "/tmp";
        if (chmod(dir_.c_str(), 0755) == 0 && mkdir(tmp.c_str(), 0700) == 0 && chown(tmp.c_str(), uid_, gid_) == 0)
            ready_ = true;
    }
    ~Nobody() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    bool ready() const { return ready_; }
    uid_t uid() const { return uid_; }
    gid_t gid() const { return gid_; }
    // The tool as nobody against H, in H's directory.
    Result cli(const EmuHost& h, const std::string& line) const {
        std::vector<std::string> args = {"--reuid=" + std::to_string(uid_), "--regid=" + std::to_string(gid_),
                                         "--clear-groups"};
        if (*NORVCLI_LAUNCHER != '\0')
            args.push_back(NORVCLI_LAUNCHER);
        args.push_back(dir_ + "/NorvCli");
        for (const std::string& w : words(line))
            args.push_back(w);
        return runProgram("/usr/bin/setpriv", args, h.dir(),
                          {{"NORVCLI_EMULATOR", h.stateFile()}, {"TMPDIR", dir_ + "/tmp"}});
    }

private:
    std::string dir_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    bool ready_ = false;
};

const Nobody& nobody() {
    static const Nobody user;
    return user;
}

// A host its user may only read (a state no one may write, as root; another user's host in a
// directory the user may not write, whose journal and sandbox are not the user's) answers every
// read, its controllers counted and its logical drive shown as the state holds them, though the
// driver's node cannot be recorded. Only a change is refused, naming the file that stopped it, and
// the state stays as it was; a journal that cannot be written is said once.
TEST(SharedHost, AHostTheUserMayOnlyReadAnswersItsReadsAndRefusesChanges) {
    const std::string noOtherUser = clitest::whyNoOtherUser();
    if (!noOtherUser.empty())
        GTEST_SKIP() << noOtherUser;
    ASSERT_TRUE(nobody().ready());
    const struct {
        const char* what;
        bool asNobody; // else as root, on a state no one may write
    } rows[] = {{"read-only state", false}, {"another user's host", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EmuHost h = clitest::copiedHost("shared-readonly", "--controllers 2 --lds 1:2");
        const std::string& file = h.stateFile();
        auto run = [&](const std::string& line) { return row.asNobody ? nobody().cli(h, line) : cliAs(h, file, line); };
        if (row.asNobody) {
            // Root's runs have made the node and built the files of a host before it.
            ASSERT_EQ(0, cliAs(h, file, "-PDList -a0").exitCode);
            ASSERT_EQ(0, chmod(h.dir().c_str(), 0755));
        } else {
            ASSERT_EQ(0, chmod(file.c_str(), 0444));
        }
        const std::string text = clitest::readFile(file);
        const std::string journal = file + ".journal";
        const std::string unjournaled = row.asNobody ? "emulated host: cannot write emulated host journal " + journal +
                                                           ": Permission denied; the reads of this run go unjournaled\n"
                                                     : "";
        const std::string refusal = row.asNobody ? "emulated host: cannot write emulated host journal " + journal
                                                 : "emulated host: cannot write emulated host state " + file;
        for (int again = 0; again < 2; ++again) {
            Result count = run("-AdpCount");
            EXPECT_EQ(2, count.exitCode) << count.out << count.err;
            EXPECT_NE(std::string::npos, count.out.find("\nController Count: 2.\n")) << count.out;
            EXPECT_EQ(unjournaled, count.err);
        }
        Result info = run("-LDInfo -L0 -a1");
        EXPECT_EQ(0, info.exitCode) << info.out << info.err;
        EXPECT_NE(std::string::npos, info.out.find("Name                :" +
                                                   stateValue(h, "controllers.1.config.logicalDrives.0.name") + "\n"))
            << info.out;
        Result locate = run("-PdLocate -start -PhysDrv[32:3] -a0");
        EXPECT_NE(0, locate.exitCode);
        EXPECT_NE(std::string::npos, locate.err.find(refusal + ": Permission denied\n")) << locate.err;
        EXPECT_TRUE(text == clitest::readFile(file));
    }
}

// Every side file of the state FILE (its lock, journal and sandbox, all that lies inside it) that
// does not belong to UID.
std::vector<std::string> sideFilesNotOwnedBy(const std::string& file, uid_t uid) {
    static std::vector<std::string>* found;
    static uid_t owner;
    std::vector<std::string> others;
    found = &others;
    owner = uid;
    for (const char* side : {".lock", ".journal", ".sandbox"})
        nftw((file + side).c_str(),
             [](const char* path, const struct stat* st, int, struct FTW*) {
                 if (st->st_uid != owner)
                     found->push_back(path);
                 return 0;
             },
             16, FTW_PHYS);
    return others;
}

// A host made and used by one user and changed by root (a run of the tool, a norvemu verb) stays
// its owner's: every side file root made or made again belongs to the state's owner, and the
// owner's next runs read and change the host as before.
TEST(SharedHost, SideFilesRootMakesForAnotherUsersHostAreTheOwners) {
    const std::string noOtherUser = clitest::whyNoOtherUser();
    if (!noOtherUser.empty())
        GTEST_SKIP() << noOtherUser;
    ASSERT_TRUE(nobody().ready());
    std::unique_ptr<EmuHost> h = twoLds().copy("shared-owner");
    const std::string& file = h->stateFile();
    ASSERT_EQ(0, chown(h->dir().c_str(), nobody().uid(), nobody().gid()));
    ASSERT_EQ(0, chown(file.c_str(), nobody().uid(), nobody().gid()));
    // The copy's side files are root's: the owner's first run makes them.
    for (const char* side : {".lock", ".journal", ".sandbox"})
        std::filesystem::remove_all(file + side);
    Result first = nobody().cli(*h, "-PdLocate -start -PhysDrv[32:10] -a0");
    ASSERT_EQ(0, first.exitCode) << first.out << first.err;
    // The node that run made changes the host's files: root's run builds them anew, and so does
    // root's norvemu for the host name it sets.
    Result byRoot = cliAs(*h, file, "-PdLocate -start -PhysDrv[32:11] -a0");
    ASSERT_EQ(0, byRoot.exitCode) << byRoot.out << byRoot.err;
    EXPECT_EQ(std::vector<std::string>(), sideFilesNotOwnedBy(file, nobody().uid()));
    Result named = norvemuAs(*h, file, "set facts.hostName shared");
    ASSERT_EQ(0, named.exitCode) << named.err;
    EXPECT_EQ(std::vector<std::string>(), sideFilesNotOwnedBy(file, nobody().uid()));
    Result again = nobody().cli(*h, "-PdLocate -stop -PhysDrv[32:11] -a0");
    EXPECT_EQ(0, again.exitCode) << again.out << again.err;
    EXPECT_EQ("", again.err);
    EXPECT_EQ("false", stateValue(*h, "controllers.0.drives.11.locate"));
    EXPECT_EQ("true", stateValue(*h, "controllers.0.drives.10.locate"));
}

// A run that finds one of the host's side locks held (the sandbox's build lock, as by a norvemu
// sandbox stopped while building; the journal's) says what it waits for and who holds it, as the
// holder wrote it or else as the kernel lists it, and goes on once the lock is free. A later run
// waits for the state's lock, which the waiting run holds meanwhile, and names that run, whose
// own wait is said.
TEST(SharedHost, AWaitForASideLockIsSaidWithItsHolder) {
    const struct {
        const char* lockFile; // beside the state
        bool writesHolder;
    } rows[] = {{".sandbox/.build.lock", true}, {".journal", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.lockFile);
        std::unique_ptr<EmuHost> h = twoLds().copy("shared-sidelock");
        ASSERT_EQ(0, cliAs(*h, h->stateFile(), "-PDList -a0").exitCode);
        const std::string lockFile = h->stateFile() + row.lockFile;
        const std::string stateLock = h->stateFile() + ".lock";
        Result result, later;
        long waiting = 0;
        std::atomic<bool> done(false);
        std::thread run, laterRun;
        {
            const int fd = open(lockFile.c_str(), O_RDWR | O_CLOEXEC);
            ASSERT_LE(0, fd);
            ASSERT_EQ(0, flock(fd, LOCK_EX));
            if (row.writesHolder)
                emu::writeLockHolder(fd, static_cast<long>(getpid()));
            run = std::thread([&] {
                result = cliAs(*h, h->stateFile(), "-LDInfo -L0 -a0");
                done = true;
            });
            // A waiter blocks once it has said that it waits.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(45);
            while (!someoneWaitsOn(lockFile) && !done && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            EXPECT_TRUE(someoneWaitsOn(lockFile)) << "nobody waits for the lock";
            EXPECT_FALSE(done) << "the run went ahead of the lock";
            waiting = holderOf(stateLock);
            laterRun = std::thread([&] { later = cliAs(*h, h->stateFile(), "-LDInfo -L0 -a0"); });
            while (!someoneWaitsOn(stateLock) && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            EXPECT_TRUE(someoneWaitsOn(stateLock)) << "the later run does not wait";
            if (row.writesHolder)
                emu::writeLockHolder(fd, 0);
            close(fd);
        }
        run.join();
        laterRun.join();
        EXPECT_EQ(0, result.exitCode) << result.out << result.err;
        EXPECT_EQ("emulated host: waiting for the lock " + lockFile + ", held by process " + std::to_string(getpid()) +
                      "\n",
                  result.err);
        EXPECT_NE(0, waiting);
        EXPECT_NE(static_cast<long>(getpid()), waiting);
        EXPECT_EQ(0, later.exitCode) << later.out << later.err;
        EXPECT_EQ("emulated host: waiting for the lock " + stateLock + ", held by process " + std::to_string(waiting) +
                      "\n",
                  later.err);
    }
}

} // namespace
