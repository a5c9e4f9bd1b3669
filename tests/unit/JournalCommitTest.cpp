// A change is in the journal exactly when the host holds it, whatever moment the run that makes it
// dies at: a run killed at each step of its changes' saves, round after round, leaves a journal and
// a state that agree, and the next run goes on from them.
#include "os/LowMemory.h"
#include "os/OsSeam.h"
#include "emulator/EmulatedHost.h"
#include "emulator/HostState.h"
#include "emulator/Journal.h"
#include "emulator/norvemu/Tool.h"
#include "support/CliRun.h"
#include "support/HostTemplate.h"
#include "support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <ftw.h>
#include <grp.h>
#include <memory>
#include <pwd.h>
#include <set>
#include <signal.h>
#include <string>
#include <tuple>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::words;

const char* const kSasNode = "/dev/norvraid_sas_ioctl_node";
const uint32_t kLocateStart = 0x02070100;
// More steps than any run's changes take.
const long kMaxSteps = 40;

void putLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The packet that starts the locate indication of drive DEVICEID on controller host 0; DATA, in
// LowMemory, takes what the command returns (nothing).
void locatePacket(uint8_t* b, uint16_t deviceId, uint8_t* data) {
    memset(b, 0, 276);
    putLe32(b + 4, 40);
    putLe32(b + 8, 1);
    b[20] = 5; // a firmware command
    b[22] = 0xFF;
    b[27] = 1;
    b[36] = 0x10;
    putLe32(b + 44, kLocateStart);
    b[48] = static_cast<uint8_t>(deviceId);
    b[49] = static_cast<uint8_t>(deviceId >> 8);
    const uint32_t address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data));
    putLe32(b + 60, address);
    putLe32(b + 148, address);
}

// A child process acting as AS (none: as the test's own user) that dies at the STEPth step of the
// host's writes (none: 0): 0 in the child, its id in the test, -1 where there is none.
pid_t forkActing(const struct passwd* as, long step) {
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        if (as && (setgroups(0, nullptr) != 0 || setgid(as->pw_gid) != 0 || setuid(as->pw_uid) != 0))
            _exit(5);
        if (step > 0)
            setenv("NORVEMU_CRASH_AFTER_STEP", std::to_string(step).c_str(), 1);
    }
    return child;
}

// The wait status of the child PID.
int waitFor(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return status;
}

// In a child process that acts as AS (see forkActing) and dies at the STEPth step of the host's
// writes (none: 0), ACT done on a seam of H's: its answer is the child's exit code (2 where the
// seam cannot be had). The child's wait status.
int seamInChild(const EmuHost& h, long step, const struct passwd* as, int (*act)(OsSeam&, int), int arg) {
    const pid_t child = forkActing(as, step);
    if (child < 0)
        return -1;
    if (child == 0) {
        std::string error;
        std::unique_ptr<OsSeam> seam(openEmulatedHost(h.stateFile().c_str(), error));
        _exit(seam ? act(*seam, arg) : 2);
    }
    return waitFor(child);
}

// As a run of the tool would: a second's sleep on the host's clock and the locate of drive
// DEVICEID started (none: -1), each a change with its journal line; in a child (see seamInChild).
int changeInChild(const EmuHost& h, long step, int deviceId, const struct passwd* as = nullptr) {
    return seamInChild(
        h, step, as,
        [](OsSeam& seam, int device) {
            if (seam.sleepSeconds(1) != 0)
                return 2;
            if (device < 0)
                return 0;
            const int fd = seam.openFd(kSasNode, O_RDONLY, 0);
            LowMemory area(4096);
            uint8_t packet[276];
            if (fd < 0 || !area.data())
                return 3;
            locatePacket(packet, static_cast<uint16_t>(device), area.data());
            return seam.ioctlFd(fd, 0xC1144D01UL, packet) == 0 && packet[22] == 0 ? 0 : 4;
        },
        deviceId);
}

// Whether the child of wait status STATUS lived to its end, and then that it ended well; one that
// did not was killed at its crash step.
bool livedToItsEnd(int status) {
    if (WIFEXITED(status)) {
        EXPECT_EQ(0, WEXITSTATUS(status));
        return true;
    }
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    return false;
}

// The journal as readers see it and the state agree: a second on the clock past CLOCKBASE for each
// sleep line, a drive located for each locate line, and no line but these.
void expectAgreement(const EmuHost& h, uint64_t clockBase = 0) {
    std::vector<std::string> lines;
    bool torn = false;
    std::string error;
    ASSERT_TRUE(emu::readJournal(h.stateFile(), lines, torn, error)) << error;
    emu::Host state;
    bool existed = false;
    ASSERT_TRUE(emu::loadHost(h.stateFile(), state, existed, error)) << error;
    uint64_t sleeps = 0;
    std::set<unsigned> locatedByLine;
    for (const std::string& line : lines) {
        unsigned host = 0, opcode = 0, low = 0, high = 0;
        char rest[64] = "";
        if (line == "os sleep 1") {
            ++sleeps;
        } else if (sscanf(line.c_str(), "host %u opcode 0x%x mailbox %2x%2x%63s", &host, &opcode, &low, &high, rest) ==
                       5 &&
                   opcode == kLocateStart && line.find(" status 0x00") == line.size() - 12) {
            locatedByLine.insert(low | high << 8);
        } else {
            ADD_FAILURE() << "a line of no step taken: " << line;
        }
    }
    std::set<unsigned> located;
    for (const emu::Drive& d : state.controllers.at(0).drives)
        if (d.locate)
            located.insert(d.deviceId);
    EXPECT_EQ(clockBase + sleeps, state.clock.seconds);
    EXPECT_EQ(locatedByLine, located);
}

// A host made by norvemu CREATE, with the node the runs send their commands through.
void makeHostWithNode(const EmuHost& h, const std::string& create) {
    h.emu(words(create));
    std::string error;
    std::unique_ptr<OsSeam> seam(openEmulatedHost(h.stateFile().c_str(), error));
    ASSERT_NE(nullptr, seam) << error;
    ASSERT_EQ(0, seam->makeCharNode(kSasNode, S_IFCHR | 0400, makedev(251, 0)));
}

emu::Host loadedHost(const EmuHost& h) {
    emu::Host host;
    bool existed = false;
    std::string error;
    EXPECT_TRUE(emu::loadHost(h.stateFile(), host, existed, error)) << error;
    return host;
}

// The drives of a new host of 48 drives made in H, with its node, each the target of one run's
// locate.
std::vector<emu::Drive> drivesOfNewHost(const EmuHost& h) {
    makeHostWithNode(h, "create --drives 48");
    return loadedHost(h).controllers.at(0).drives;
}

// A host made by norvemu create whose one change since, a second's sleep, the state's mark names:
// the host as it stands then.
emu::Host hostMarkedBySleep(const EmuHost& h) {
    makeHostWithNode(h, "create");
    EXPECT_EQ(0, changeInChild(h, 0, -1));
    const emu::Host slept = loadedHost(h);
    EXPECT_EQ("os sleep 1", slept.journal.line);
    return slept;
}

TEST(JournalCommit, ARunKilledAtAnyStepOfItsChangesLeavesTheJournalAndTheStateAgreeing) {
    EmuHost h("commit-kill");
    const std::vector<emu::Drive> drives = drivesOfNewHost(h);
    size_t next = 0;
    // Each pass kills a run at every step in turn, up to the first run that lives to its end; the
    // second pass starts from whatever the first left.
    for (int pass = 0; pass < 2; ++pass) {
        long step = 1;
        for (; step <= kMaxSteps; ++step) {
            SCOPED_TRACE("pass " + std::to_string(pass) + ", killed after step " + std::to_string(step));
            ASSERT_LT(next, drives.size());
            const int status = changeInChild(h, step, static_cast<int>(drives[next++].deviceId));
            expectAgreement(h);
            const bool lived = livedToItsEnd(status);
            if (HasFailure())
                return;
            if (lived)
                break;
        }
        EXPECT_LT(step, kMaxSteps);
    }
    // A run that is not killed makes both changes, after whatever the killed ones left.
    const emu::Host before = loadedHost(h);
    ASSERT_LT(next, drives.size());
    EXPECT_EQ(0, changeInChild(h, 0, static_cast<int>(drives[next].deviceId)));
    expectAgreement(h);
    const emu::Host after = loadedHost(h);
    EXPECT_EQ(before.clock.seconds + 1, after.clock.seconds);
    EXPECT_TRUE(after.controllers.at(0).drives.at(next).locate);
}

// The state keeps its mark of the last change's line when the journal is emptied: a later change
// whose line lands where that one ended, the same words, is not taken for it while its run may
// still die before the state holds it.
TEST(JournalCommit, AMarkLeftFromAnEmptiedJournalIsNeverTakenForALaterLine) {
    EmuHost h("commit-stale");
    const emu::Host slept = hostMarkedBySleep(h);
    ASSERT_FALSE(HasFailure());
    const std::string state = clitest::readFile(h.stateFile());
    long step = 1;
    for (; step <= kMaxSteps; ++step) {
        SCOPED_TRACE("killed after step " + std::to_string(step));
        clitest::writeFile(h.stateFile(), state);
        h.emu(words("journal clear"));
        const int status = changeInChild(h, step, -1);
        expectAgreement(h, slept.clock.seconds);
        if (HasFailure() || WIFEXITED(status))
            break;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    }
    EXPECT_LT(step, kMaxSteps);
}

// A read's line (written whole, with no save) that lands where a mark left from an emptied journal
// ended, in the same words, and is cut short at its break where it cannot be taken back (a full
// disk on an append-only journal): the mark goes before the line is written, so no reader takes
// the line for a change the state holds.
TEST(JournalCommit, AReadsLineCutShortIsNotTakenForTheChangeALeftMarkNames) {
    EmuHost h("commit-readmark");
    const emu::Host slept = hostMarkedBySleep(h);
    ASSERT_FALSE(HasFailure());
    h.emu(words("journal clear"));
    std::string error;
    {
        emu::StateLock lock(h.stateFile());
        ASSERT_TRUE(emu::appendJournal(h.stateFile(), "os sleep 1\n", error, emu::JournalKeep(), slept.journal))
            << error;
    }
    const std::string journal = emu::journalFileOf(h.stateFile());
    ASSERT_EQ("os sleep 1\n", clitest::readFile(journal));
    ASSERT_EQ(0, truncate(journal.c_str(), 10));
    std::vector<std::string> lines;
    bool torn = false;
    ASSERT_TRUE(emu::readJournal(h.stateFile(), lines, torn, error)) << error;
    EXPECT_TRUE(lines.empty()) << lines.front();
    EXPECT_TRUE(torn);
    EXPECT_EQ(slept.clock.seconds, loadedHost(h).clock.seconds);
}

// A write through the host's /proc or /sys that its file does not take (a full disk) fails at the
// stream's flush, as the kernel's file would have it, rather than pass for written.
TEST(JournalCommit, AHostFileWriteTheFileDoesNotTakeFailsAtTheStreamsFlush) {
    EmuHost h("commit-fullwrite");
    h.emu(words("create"));
    FILE* full = fopen("/dev/full", "w");
    if (!full)
        GTEST_SKIP() << "no /dev/full here";
    FILE* stream = emu::journaledStream(full, h.stateFile(), "/proc/scsi/scsi", "w");
    ASSERT_NE(nullptr, stream);
    EXPECT_LE(0, fputs("scsi remove-single-device 0 2 1 0\n", stream));
    errno = 0;
    EXPECT_EQ(EOF, fflush(stream));
    EXPECT_EQ(ENOSPC, errno);
    fclose(stream);
}

// A run that read the host before another run's save died goes on with the file at the path,
// whichever step the save died at: the lock file names the file a save puts there before its
// rename, so that a save killed between the rename and its record is not taken for another host
// moved into place.
TEST(JournalCommit, ARunThatReadTheHostReadsOnAfterAnotherDiedAtAnyStepOfItsSave) {
    EmuHost h("commit-reader");
    const std::vector<emu::Drive> drives = drivesOfNewHost(h);
    long step = 1;
    for (; step <= kMaxSteps; ++step) {
        SCOPED_TRACE("killed after step " + std::to_string(step));
        std::string error;
        std::unique_ptr<OsSeam> reader(openEmulatedHost(h.stateFile().c_str(), error));
        ASSERT_NE(nullptr, reader) << error;
        ASSERT_LT(static_cast<size_t>(step), drives.size());
        const int status = changeInChild(h, step, static_cast<int>(drives[static_cast<size_t>(step)].deviceId));
        EXPECT_EQ(0u, reader->sleepSeconds(1));
        expectAgreement(h);
        if (HasFailure() || WIFEXITED(status))
            break;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    }
    EXPECT_LT(step, kMaxSteps);
}

// A lock file that takes no write (a file sealed against writes in its place, as a disk that fails
// them) still locks, but a save that cannot name the file it puts in place there puts none: a run
// that read the host before reads on, the change fails naming the lock, and the state stays.
TEST(JournalCommit, ASaveWhoseFileTheLockCannotNameFailsAndLeavesReadersReadingOn) {
    EmuHost h("commit-lockwrite");
    const std::string& file = h.stateFile();
    h.emu(words("create"));
    h.emu(words("clock advance 1")); // a save that names its file in the lock
    emu::StateMark reader;
    emu::Host host;
    bool existed = false;
    std::string error;
    ASSERT_TRUE(emu::loadHost(file, host, existed, error, &reader)) << error;
    const std::string lockFile = file + ".lock";
    const std::string record = clitest::readFile(lockFile);
    const int sealed = memfd_create("lock", MFD_ALLOW_SEALING | MFD_CLOEXEC);
    ASSERT_LE(0, sealed);
    ASSERT_EQ(static_cast<ssize_t>(record.size()), write(sealed, record.data(), record.size()));
    if (fcntl(sealed, F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_SHRINK | F_SEAL_GROW) != 0) {
        close(sealed);
        GTEST_SKIP() << "no file sealed against writes here";
    }
    ASSERT_EQ(0, unlink(lockFile.c_str()));
    const std::string sealedPath = "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(sealed);
    ASSERT_EQ(0, symlink(sealedPath.c_str(), lockFile.c_str()));
    const std::string before = clitest::readFile(file);
    const clitest::Result r = clitest::runNorvemu({"--state", file, "set", "controllers.0.drives.9.temperature", "44"},
                                                  h.dir());
    EXPECT_EQ(1, r.exitCode);
    EXPECT_EQ("norvemu: cannot write emulated host lock " + lockFile + ": Operation not permitted\n", r.err);
    EXPECT_TRUE(emu::loadHost(file, host, existed, error, &reader)) << error;
    EXPECT_TRUE(before == clitest::readFile(file));
    unlink(lockFile.c_str());
    close(sealed);
    if (HasFailure())
        return; // the host stays for a look
    std::error_code ignored;
    std::filesystem::remove_all(h.dir(), ignored);
}

// In a child process acting as AS (none: as the test's own user), norvemu ARGS on H's state, the
// child killed at the STEPth step of the host's writes (none: 0). Its wait status.
int norvemuInChild(const EmuHost& h, const std::string& args, long step, const struct passwd* as) {
    const pid_t child = forkActing(as, step);
    if (child < 0)
        return -1;
    if (child == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet < 0 || dup2(quiet, 1) < 0 || dup2(quiet, 2) < 0 || chdir(h.dir().c_str()) != 0)
            _exit(6);
        std::vector<std::string> full = {"--state", h.stateFile()};
        for (const std::string& w : words(args))
            full.push_back(w);
        _exit(emu::norvemuMain(full));
    }
    return waitFor(child);
}

// DIR and everything in it given to OWNER.
void giveTree(const std::string& dir, const struct passwd* owner) {
    static const struct passwd* to;
    to = owner;
    nftw(
        dir.c_str(),
        [](const char* path, const struct stat*, int, struct FTW*) {
            return lchown(path, to->pw_uid, to->pw_gid) == 0 ? 0 : -1;
        },
        16, FTW_PHYS);
}

// Who owns a host, and who runs the verbs killed on it: the owner itself, or root on another
// user's host (whose killed runs must leave nothing the owner cannot use).
struct Users {
    const char* name;
    bool ownerIsNobody;
    bool verbsByNobody;
};

// A verb that writes the host, after PREP (none: "") on a new host; a run of the tool, a second's
// sleep, where ARGS is empty.
struct KilledVerb {
    const char* name;
    const char* prep;
    const char* args;
    bool empties; // the journal, once done
};

const KilledVerb kKilledVerbs[] = {
    {"create", "", "create --drives 12 --lds 1:2 --host-id 2", true},
    {"set", "", "set controllers.0.drives.9.temperature 41", false},
    {"foreignAdd", "", "foreign add --from OTHER", false},
    {"clockAdvance", "", "clock advance 5", false},
    {"clockPace", "", "clock pace jump", false},
    {"driveFail", "", "drive fail 32:9", false},
    {"drivePull", "", "drive pull 32:8", false},
    {"driveInsert", "drive pull 32:8", "drive insert 32:8", false},
    {"eventsAdd", "", "events add 3", false},
    {"faultDriverFailure", "", "fault driver-failure --count 2", false},
    {"faultStatus", "", "fault status --opcode 0x01010000 --status 1", false},
    {"faultScsi", "", "fault scsi --device 8 --cdb-opcode 0x12", false},
    {"faultInfoUnreadable", "", "fault info-unreadable --host 7", false},
    {"faultNodeMajor", "", "fault node-major --major 99 --node /dev/other_node", false},
    {"faultDriverUnloaded", "", "fault driver-unloaded", false},
    {"faultClear", "fault driver-failure --count 2", "fault clear", false},
    {"journalClear", "", "journal clear", true},
    {"toolRun", "", "", false},
};

void PrintTo(const Users& users, std::ostream* out) { *out << users.name; }
void PrintTo(const KilledVerb& verb, std::ostream* out) { *out << verb.name; }

class KilledVerbs : public ::testing::TestWithParam<std::tuple<Users, KilledVerb>> {};

// A verb that writes the host killed at each step of its writes leaves the host and its journal
// telling one story: the journal's lines are those of the host in place (none once a create's host
// is, the lines before it being another host's) and the owner's next change goes on from them.
// Another user's run killed where it makes the host's lock, journal or state's temporary leaves
// nothing the owner cannot use: each kill starts without a lock and a journal, which the killed
// run makes anew.
TEST_P(KilledVerbs, LeaveTheJournalOfTheHostInPlaceAndTheOwnerGoingOn) {
    const Users users = std::get<0>(GetParam());
    const KilledVerb verb = std::get<1>(GetParam());
    const std::string noOtherUser = clitest::whyNoOtherUser();
    if (!noOtherUser.empty())
        GTEST_SKIP() << noOtherUser;
    const struct passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nullptr, nobody);
    const struct passwd* owner = users.ownerIsNobody ? nobody : nullptr;
    const struct passwd* killed = users.verbsByNobody ? nobody : nullptr;
    EmuHost h("commit-verb");
    EmuHost other("commit-other");
    // A mirror in slots 10 and 11, which the host leaves free.
    other.emu(words("create --drives 12 --mixed-drives --drive-states "
                    "0=jbod,1=jbod,2=jbod,3=jbod,4=jbod,5=jbod,6=jbod,7=jbod,8=jbod,9=jbod --lds 1:2"));
    if (owner) {
        giveTree(other.dir(), owner);
        ASSERT_EQ(0, chmod(other.dir().c_str(), 0755));
    }
    std::string args = verb.args;
    const size_t named = args.find("OTHER");
    if (named != std::string::npos)
        args.replace(named, 5, other.stateFile());
    const bool creates = args.compare(0, 7, "create ") == 0;
    for (int round = 0; round < 2 && !HasFailure(); ++round) {
        // A host with lines of its own in the journal.
        h.emu(words("create --drives 10 --host-id 1"));
        if (*verb.prep)
            h.emu(words(verb.prep));
        if (owner)
            giveTree(h.dir(), owner);
        ASSERT_EQ(0, changeInChild(h, 0, -1, owner)) << "the owner cannot change its host";
        // Each kill finds the host as the round has it, whatever the kill before left standing.
        const std::string start = clitest::readFile(h.stateFile());
        long step = 1;
        for (; step <= kMaxSteps; ++step) {
            SCOPED_TRACE("round " + std::to_string(round) + ", killed after step " + std::to_string(step) + " in " +
                         h.dir());
            clitest::writeFile(h.stateFile(), start);
            if (killed != owner) {
                unlink((h.stateFile() + ".lock").c_str());
                unlink(emu::journalFileOf(h.stateFile()).c_str());
            }
            const std::vector<std::string> before = clitest::readJournalLines(h);
            const uint64_t clockBefore = loadedHost(h).clock.seconds;
            const int status = args.empty() ? changeInChild(h, step, -1, killed)
                                            : norvemuInChild(h, args, step, killed);
            const emu::Host after = loadedHost(h);
            std::vector<std::string> expected = before;
            if ((creates && after.hostId == 2) || (verb.empties && WIFEXITED(status)))
                expected.clear();
            else if (args.empty() && after.clock.seconds == clockBefore + 1)
                expected.push_back("os sleep 1");
            EXPECT_EQ(expected, clitest::readJournalLines(h));
            // The owner goes on: its change is made and told of, after whatever was left.
            ASSERT_EQ(0, changeInChild(h, 0, -1, owner)) << "the owner cannot change its host";
            expected.push_back("os sleep 1");
            EXPECT_EQ(expected, clitest::readJournalLines(h));
            EXPECT_EQ(after.clock.seconds + 1, loadedHost(h).clock.seconds);
            if (livedToItsEnd(status) || HasFailure())
                break;
        }
        EXPECT_LT(step, kMaxSteps);
    }
    if (HasFailure())
        return; // the hosts stay for a look
    std::error_code ignored;
    std::filesystem::remove_all(h.dir(), ignored);
    std::filesystem::remove_all(other.dir(), ignored);
}

INSTANTIATE_TEST_SUITE_P(EveryVerb, KilledVerbs,
                         ::testing::Combine(::testing::Values(Users{"root", false, false}, Users{"nobody", true, true},
                                                              Users{"rootOnNobodys", true, false}),
                                            ::testing::ValuesIn(kKilledVerbs)),
                         [](const ::testing::TestParamInfo<std::tuple<Users, KilledVerb>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// The node the runs send their commands through made on H and opened; in a child (see
// seamInChild).
int makeNodeInChild(const EmuHost& h, long step, const struct passwd* as) {
    return seamInChild(
        h, step, as,
        [](OsSeam& seam, int) {
            if (seam.makeCharNode(kSasNode, S_IFCHR | 0400, makedev(251, 0)) != 0 && errno != EEXIST)
                return 3;
            return seam.openFd(kSasNode, O_RDONLY, 0) >= 0 ? 0 : 4;
        },
        0);
}

// The files of H's directory that OWNER does not own, but for the state's temporary, which a dead
// run's leaves for the next save to replace.
std::vector<std::string> filesNotOwnedBy(const EmuHost& h, const struct passwd* owner) {
    std::vector<std::string> others;
    std::error_code ignored;
    for (auto it = std::filesystem::recursive_directory_iterator(h.dir(), ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        struct stat st;
        if (it->path() != h.stateFile() + ".tmp" && lstat(it->path().c_str(), &st) == 0 && st.st_uid != owner->pw_uid)
            others.push_back(it->path().string());
    }
    return others;
}

// The stand-in file that root makes for the node on another user's host is the owner's as soon
// as it has its name: wherever root's run dies, the host's files are all the owner's, and the
// owner makes and opens the node.
TEST(JournalCommit, ANodeRootMakesOnAnotherUsersHostIsTheOwnersWhereverItsRunDies) {
    const std::string noOtherUser = clitest::whyNoOtherUser();
    if (!noOtherUser.empty())
        GTEST_SKIP() << noOtherUser;
    const struct passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nullptr, nobody);
    EmuHost h("commit-node");
    h.emu(words("create --drives 4"));
    giveTree(h.dir(), nobody);
    const std::string start = clitest::readFile(h.stateFile());
    long step = 1;
    for (; step <= kMaxSteps; ++step) {
        SCOPED_TRACE("killed after step " + std::to_string(step) + " in " + h.dir());
        // The host without its node again; root's run makes the sandbox, the lock and the
        // journal anew.
        clitest::writeFile(h.stateFile(), start);
        std::error_code ignored;
        std::filesystem::remove_all(emu::sandboxDirOf(h.stateFile()), ignored);
        unlink((h.stateFile() + ".lock").c_str());
        unlink(emu::journalFileOf(h.stateFile()).c_str());
        const int status = makeNodeInChild(h, step, nullptr);
        EXPECT_EQ(std::vector<std::string>(), filesNotOwnedBy(h, nobody));
        ASSERT_EQ(0, makeNodeInChild(h, 0, nobody)) << "the owner cannot make and open the node";
        if (livedToItsEnd(status) || HasFailure())
            break;
    }
    EXPECT_LT(step, kMaxSteps);
}

} // namespace
