// The emulated host's /proc, /sys and /dev while other processes build them again (a changed host
// name, a logical drive exposed or taken away): runs that read them without the host's lock, as
// discovery does, see the whole tree, old or new, never one half made or half removed.
#include "controller/LinuxDiscovery.h"
#include "emulator/EmulatedHost.h"
#include "emulator/HostState.h"
#include "emulator/Sandbox.h"
#include "os/OsSeam.h"
#include "support/CliRun.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <dirent.h>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <cstring>
#include <sys/resource.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::words;

const int kControllers = 2;
const char* const kCreate = "create --controllers 2 --drives 2 --lds 1:2";

// A run of the tool up to controller detection: the host opened (its tree built when the state
// asks for it), then the controllers enumerated through the seam with no lock held.
class Reader {
public:
    explicit Reader(const std::string& stateFile) {
        std::string error;
        seam_.reset(openEmulatedHost(stateFile.c_str(), error));
    }
    // The controllers found, or -1 when none was ("Could not detect controller").
    int detect() {
        if (!seam_)
            return -1;
        OsSeam& previous = osSeam();
        installOsSeam(*seam_);
        LinuxControllerExplorer::getInstance()->forget();
        ArrayList<ControllerId*>* ids = LinuxControllerMgmt::getInstance()->enumerate();
        const int found = ids ? ids->getCount() : -1;
        for (unsigned char i = 0; ids && i < ids->getCount(); ++i)
            delete ids->get(i);
        delete ids;
        LinuxControllerExplorer::getInstance()->forget();
        installOsSeam(previous);
        return found;
    }

private:
    std::unique_ptr<OsSeam> seam_;
};

// The host kept in STATEFILE.
emu::Host loaded(const std::string& stateFile) {
    emu::Host host;
    bool existed = false;
    std::string error;
    EXPECT_TRUE(emu::loadHost(stateFile, host, existed, error)) << error;
    return host;
}

// A build of the tree as a run makes it on finding the host changed (under the host's lock),
// from HOST with another host name every other ROUND and its first logical drive exposed or not
// every other two. Runs that start meanwhile find the tree unlike the state and build it back.
bool rebuild(const std::string& stateFile, emu::Host host, unsigned round) {
    emu::StateLock lock(stateFile);
    if (round % 2)
        host.facts.hostName += "-renamed";
    auto& lds = host.controllers[0].config.logicalDrives;
    if (!lds.empty() && round % 4 >= 2)
        lds[0].state = "offline";
    std::string error;
    return emu::Sandbox(emu::sandboxDirOf(stateFile)).build(host, error);
}

// Counters the forked writers and readers share with the test.
struct Shared {
    std::atomic<int> stop;
    std::atomic<int> rebuilds; // begun
    std::atomic<int> finished;
    std::atomic<int> failures;
    std::atomic<int> ready; // runs at the start line
};

Shared* sharedCounters() {
    void* p = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
    return new (p) Shared{{0}, {0}, {0}, {0}, {0}};
}

// A child running BODY; it ends with _exit so that nothing of the test process runs twice.
template <class Body>
pid_t forkChild(Body body) {
    pid_t pid = fork();
    if (pid == 0) {
        body();
        _exit(0);
    }
    return pid;
}

void waitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// Every entry below DIR (the directory itself not counted), links not followed.
int countEntries(const std::string& dir) {
    DIR* d = opendir(dir.c_str());
    if (!d)
        return 0;
    int n = 0;
    while (struct dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        ++n;
        struct stat st;
        if (lstat((dir + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            n += countEntries(dir + "/" + name);
    }
    closedir(d);
    return n;
}

// The entries of a tree built from the host in STATEFILE in a place of its own.
int freshTreeEntries(const EmuHost& h) {
    std::string error;
    const std::string fresh = h.dir() + "/fresh.sandbox";
    EXPECT_TRUE(emu::Sandbox(fresh).build(loaded(h.stateFile()), error)) << error;
    return countEntries(fresh);
}

TEST(Sandbox, ReadersSeeAWholeTreeWhileAnotherRunRebuildsIt) {
    EmuHost h("sandbox-readers");
    h.emu(words(kCreate));
    ASSERT_EQ(kControllers, Reader(h.stateFile()).detect());
    Shared* shared = sharedCounters();
    ASSERT_NE(nullptr, shared);
    const std::string state = h.stateFile();
    const emu::Host host = loaded(state);
    pid_t writer = forkChild([&] {
        for (unsigned round = 1; !shared->stop; ++round)
            if (rebuild(state, host, round))
                ++shared->rebuilds;
    });
    // Each run reads the tree more than once, as a report goes on reading it after discovery.
    const int kReaders = 4, kRounds = 40, kReads = 3;
    std::vector<pid_t> readers;
    for (int r = 0; r < kReaders; ++r)
        readers.push_back(forkChild([&] {
            for (int round = 0; round < kRounds; ++round) {
                Reader run(state);
                for (int read = 0; read < kReads; ++read)
                    if (run.detect() != kControllers)
                        ++shared->failures;
            }
        }));
    for (pid_t reader : readers)
        waitFor(reader);
    shared->stop = 1;
    waitFor(writer);
    EXPECT_EQ(0, shared->failures.load()) << "of " << kReaders * kRounds * kReads << " detections";
    // The readers ran while the tree was built again and again.
    EXPECT_LT(kRounds, shared->rebuilds.load());
    munmap(shared, sizeof(Shared));
}

// Runs starting on a new host at once, and norvemu's own build of the tree (which does not take
// the host's lock), all make the first tree together, and the runs all make the driver's node:
// a run that finds the node made meanwhile by another uses it.
TEST(Sandbox, RunsStartingOnANewHostAtOnceAllFindTheControllers) {
    EmuHost h("sandbox-first");
    h.emu(words(kCreate));
    const emu::Host host = loaded(h.stateFile());
    ASSERT_TRUE(host.deviceNodes.empty());
    Shared* shared = sharedCounters();
    ASSERT_NE(nullptr, shared);
    const int kRounds = 5, kRuns = 4;
    for (int round = 0; round < kRounds; ++round) {
        const std::string state = h.dir() + "/new-" + std::to_string(round) + ".json";
        std::filesystem::copy_file(h.stateFile(), state);
        std::vector<pid_t> runs;
        for (int r = 0; r < kRuns; ++r)
            runs.push_back(forkChild([&] {
                std::string error;
                if (r % 2 && !emu::Sandbox(emu::sandboxDirOf(state)).build(host, error))
                    ++shared->failures;
                Reader run(state);
                // Every run's discovery starts together, as their node checks and mknods then meet.
                ++shared->ready;
                while (shared->ready < (round + 1) * kRuns)
                    usleep(100);
                if (run.detect() != kControllers)
                    ++shared->failures;
            }));
        for (pid_t run : runs)
            waitFor(run);
    }
    EXPECT_EQ(0, shared->failures.load()) << "of " << kRounds * kRuns << " runs";
    munmap(shared, sizeof(Shared));
}

// A writer killed at any moment of a rebuild: a run that was reading goes on reading a whole
// tree, a new run finds one, and the next rebuild leaves no trace of the one that was cut short.
TEST(Sandbox, AWriterKilledMidRebuildLeavesAWholeTree) {
    EmuHost h("sandbox-killed");
    h.emu(words(kCreate));
    const std::string state = h.stateFile();
    const emu::Host host = loaded(state);
    Shared* shared = sharedCounters();
    ASSERT_NE(nullptr, shared);
    const int kRounds = 16;
    int failures = 0, cutShort = 0;
    for (int round = 0; round < kRounds; ++round) {
        Reader early(state);
        shared->rebuilds = 0;
        shared->finished = 0;
        pid_t writer = forkChild([&] {
            for (unsigned r = 1;; ++r) {
                ++shared->rebuilds;
                rebuild(state, host, r);
                ++shared->finished;
            }
        });
        // Once it is under way, at moments spread over the length of a rebuild or two.
        while (shared->rebuilds < 2)
            usleep(1000);
        usleep(static_cast<useconds_t>((round * 7919) % 20000));
        kill(writer, SIGKILL);
        waitFor(writer);
        cutShort += shared->rebuilds != shared->finished;
        failures += early.detect() != kControllers;
        failures += Reader(state).detect() != kControllers;
    }
    EXPECT_EQ(0, failures) << "of " << 2 * kRounds << " detections";
    // Writers were stopped in the middle of a rebuild.
    EXPECT_LT(0, cutShort);
    // The state as the runs left it (with the node discovery made).
    ASSERT_TRUE(rebuild(state, loaded(state), 1));
    ASSERT_TRUE(rebuild(state, loaded(state), 0));
    EXPECT_EQ(freshTreeEntries(h), countEntries(emu::sandboxDirOf(state)));
}

// A sandbox of the layout before trees were swapped whole (plain directories, the stamp beside
// them) gets the whole tree of the host.
TEST(Sandbox, AnOlderSandboxIsBuiltAnew) {
    EmuHost h("sandbox-older");
    h.emu(words(kCreate));
    const std::string sandbox = emu::sandboxDirOf(h.stateFile());
    std::filesystem::remove_all(sandbox);
    for (const char* dir : {"/proc", "/sys/class/scsi_host", "/dev"})
        std::filesystem::create_directories(sandbox + dir);
    clitest::writeFile(sandbox + "/proc/devices", "Character devices:\n");
    clitest::writeFile(sandbox + "/.generated", "older\n");
    EXPECT_EQ(kControllers, Reader(h.stateFile()).detect());
    EXPECT_NE(std::string::npos, clitest::readFile(sandbox + "/proc/devices").find(" norvraid_sas_ioctl\n"));
    EXPECT_FALSE(clitest::fileExists(sandbox + "/.generated"));
}

// A disk that fills while the tree is built (a hard limit, which the host's own files cannot lift):
// the build fails naming the sandbox, the file whose write failed and its reason, not that of a
// step that tidied up after it. In a child, whose limit goes with it.
TEST(Sandbox, ABuildOnAFullDiskSaysWhy) {
    EmuHost h("sandbox-full");
    const std::string root = h.dir() + "/tree";
    int said[2];
    ASSERT_EQ(0, pipe(said));
    pid_t child = fork();
    ASSERT_LE(0, child);
    if (child == 0) {
        close(said[0]);
        signal(SIGXFSZ, SIG_IGN);
        const struct rlimit full = {1, 1};
        std::string error = "no limit";
        emu::Sandbox box(root);
        if (setrlimit(RLIMIT_FSIZE, &full) == 0 && box.build(emu::Host(), error))
            error = "built";
        _exit(write(said[1], error.data(), error.size()) == static_cast<ssize_t>(error.size()) ? 0 : 1);
    }
    close(said[1]);
    std::string error;
    char buf[512];
    ssize_t n;
    while ((n = read(said[0], buf, sizeof buf)) > 0)
        error.append(buf, static_cast<size_t>(n));
    close(said[0]);
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    const std::string named = "cannot build the emulated host's files in " + root + ": " + root + "/.tree-";
    EXPECT_EQ(0u, error.find(named)) << error;
    const std::string why = "/proc/devices: " + std::string(strerror(EFBIG));
    EXPECT_EQ(error.size() - why.size(), error.rfind(why)) << error;
}

} // namespace
