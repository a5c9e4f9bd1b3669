#include "support/ShardReport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <string>
#include <unistd.h>

namespace clitest {

namespace {

const char kResultsOption[] = "--norvcli_results=";
const char kSecondsOption[] = "--norvcli_test_seconds=";
// The status of a process the time limit stopped, as coreutils' timeout gives it.
const int kTimeLimitStatus = 124;

std::string gResultsDir;
unsigned gSeconds = 300;
// The line the time limit prints: made before the limit is armed, since the signal handler may
// only write what is ready.
char gTimeLimitLine[1024];

void onTimeLimit(int) {
    ssize_t written = write(2, gTimeLimitLine, strlen(gTimeLimitLine));
    (void)written;
    _exit(kTimeLimitStatus);
}

void armTimeLimit(const std::string& what) {
    snprintf(gTimeLimitLine, sizeof gTimeLimitLine, "\n[  TIMEOUT ] %s within %u s: the test process is stopped\n",
             what.c_str(), gSeconds);
    alarm(gSeconds);
}

std::string fullName(const testing::TestInfo& test) { return std::string(test.test_suite_name()) + "." + test.name(); }

std::string resultPath(const testing::TestInfo& test) {
    std::string name = fullName(test);
    for (char& c : name)
        if (c == '/')
            c = '~';
    return gResultsDir + "/" + name;
}

// Sends standard output and error of the process (and of every child it starts) to the running
// test's own file from its [ RUN ] line to its result line, and leaves its verdict beside it.
// It is put before GoogleTest's printer, so that it hears of a test's start first and of its end
// last.
class ShardReport : public testing::EmptyTestEventListener {
public:
    ShardReport() : shardOut_(fcntl(1, F_DUPFD_CLOEXEC, 10)), shardErr_(fcntl(2, F_DUPFD_CLOEXEC, 10)) {}

    void OnTestStart(const testing::TestInfo& test) override {
        flushAll();
        int out = open((resultPath(test) + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
            close(out);
        }
        armTimeLimit(fullName(test) + " did not end");
    }

    void OnTestEnd(const testing::TestInfo& test) override {
        flushAll();
        const testing::TestResult* result = test.result();
        const char* verdict = result->Failed() ? "failed" : result->Skipped() ? "skipped" : "passed";
        const std::string path = resultPath(test) + ".rc";
        // The runner takes a test as ended once its verdict exists: it appears whole or not at all.
        FILE* rc = fopen((path + ".tmp").c_str(), "w");
        if (rc) {
            fprintf(rc, "%s\n", verdict);
            if (fclose(rc) == 0)
                rename((path + ".tmp").c_str(), path.c_str());
        }
        dup2(shardOut_, 1);
        dup2(shardErr_, 2);
        armTimeLimit("the test process did not reach its next test after " + fullName(test));
    }

private:
    static void flushAll() {
        fflush(stdout);
        fflush(stderr);
    }

    int shardOut_;
    int shardErr_;
};

} // namespace

void takeShardOptions(int* argc, char** argv) {
    int kept = 1;
    for (int i = 1; i < *argc; ++i) {
        if (strncmp(argv[i], kResultsOption, sizeof kResultsOption - 1) == 0)
            gResultsDir = argv[i] + sizeof kResultsOption - 1;
        else if (strncmp(argv[i], kSecondsOption, sizeof kSecondsOption - 1) == 0)
            gSeconds = static_cast<unsigned>(strtoul(argv[i] + sizeof kSecondsOption - 1, nullptr, 10));
        else
            argv[kept++] = argv[i];
    }
    *argc = kept;
    argv[kept] = nullptr;
    // A test that crashes loses no more than its last unfinished line.
    if (!gResultsDir.empty())
        setvbuf(stdout, nullptr, _IOLBF, 0);
}

void installShardReport() {
    if (gResultsDir.empty())
        return;
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = onTimeLimit;
    sigaction(SIGALRM, &action, nullptr);
    testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
    testing::TestEventListener* printer = listeners.Release(listeners.default_result_printer());
    listeners.Append(new ShardReport);
    if (printer)
        listeners.Append(printer);
    armTimeLimit("the test process did not reach its first test");
}

} // namespace clitest
