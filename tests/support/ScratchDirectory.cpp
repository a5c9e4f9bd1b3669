#include "support/ScratchDirectory.h"

#include "support/CliRun.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace clitest {

namespace {

std::string scratchBase() {
    const char* base = getenv("TMPDIR");
    return base && *base ? base : "/tmp";
}

std::string madeDirectory(const std::string& tag) {
    std::string tmpl = scratchBase() + "/norvcli-" + tag + "-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) {
        perror("mkdtemp");
        abort();
    }
    return std::string(buf.data());
}

// A directory and the failures of the program when it was made.
struct Made {
    std::string path;
    int failedTests;
    int failedSuites;
};

Made madeNow(const std::string& path) {
    const testing::UnitTest* unit = testing::UnitTest::GetInstance();
    return Made{path, unit->failed_test_count(), unit->failed_test_suite_count()};
}

// Removes MADE, or keeps it and names it where something failed while it lived.
void release(const Made& made) {
    const testing::UnitTest* unit = testing::UnitTest::GetInstance();
    const bool inTest = unit->current_test_info() != nullptr;
    const bool failed = (inTest && testing::Test::HasFailure()) || unit->failed_test_count() > made.failedTests ||
                        unit->failed_test_suite_count() > made.failedSuites || unit->ad_hoc_test_result().Failed();
    if (!failed) {
        removeTree(made.path);
    } else if (inTest) {
        printf("kept for this failure: %s\n", made.path.c_str());
        fflush(stdout);
    } else {
        fprintf(stderr, "kept %s: a test failed while it was in use\n", made.path.c_str());
    }
}

// The directories waiting for the end of the test, the suite or the program they were handed to.
struct Waiting {
    std::vector<Made> test, suite, program;
};

Waiting& waiting() {
    static Waiting lists;
    return lists;
}

void releaseAll(std::vector<Made>& list) {
    std::vector<Made> due;
    due.swap(list);
    for (const Made& made : due)
        release(made);
}

// What runs now: its list, or null where nothing does (before the first test, after the last).
std::vector<Made>* runningList(bool program) {
    const testing::UnitTest* unit = testing::UnitTest::GetInstance();
    if (unit->current_test_info())
        return &waiting().test;
    if (unit->current_test_suite())
        return &waiting().suite;
    return program ? &waiting().program : nullptr;
}

class ScratchCleanup : public testing::EmptyTestEventListener {
public:
    void OnTestEnd(const testing::TestInfo&) override { releaseAll(waiting().test); }
    void OnTestSuiteEnd(const testing::TestSuite&) override { releaseAll(waiting().suite); }
    void OnTestProgramEnd(const testing::UnitTest&) override { releaseAll(waiting().program); }
};

} // namespace

ScratchDirectory::ScratchDirectory(const std::string& tag)
    : path_(madeDirectory(tag)), maker_(getpid()), failedTests_(testing::UnitTest::GetInstance()->failed_test_count()),
      failedSuites_(testing::UnitTest::GetInstance()->failed_test_suite_count()) {
    // The lists outlive every directory, a host of the program's own included.
    waiting();
}

ScratchDirectory::~ScratchDirectory() {
    if (getpid() != maker_)
        return;
    const Made made{path_, failedTests_, failedSuites_};
    // A test may still check what the host gave it, and fail: what it held goes with its verdict.
    if (std::vector<Made>* list = runningList(false))
        list->push_back(made);
    else
        release(made);
}

void removeTree(const std::string& dir) {
    struct stat st;
    if (lstat(dir.c_str(), &st) != 0)
        return;
    if (!S_ISDIR(st.st_mode)) {
        unlink(dir.c_str());
        return;
    }
    // A test of a read-only host leaves directories nobody may change or list.
    if ((st.st_mode & S_IRWXU) != S_IRWXU)
        chmod(dir.c_str(), st.st_mode | S_IRWXU);
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (const struct dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(d);
    }
    for (const std::string& name : names)
        removeTree(dir + "/" + name);
    rmdir(dir.c_str());
}

std::string whyNoOtherUser() {
    if (geteuid() != 0)
        return "only root acts as another user";
    char resolved[PATH_MAX];
    if (!realpath(scratchBase().c_str(), resolved))
        return "cannot resolve " + scratchBase();
    // "/", then each directory down to the base itself.
    const std::string base = resolved;
    for (size_t end = 1;; end = base.find('/', end + 1)) {
        const std::string dir = end == std::string::npos ? base : base.substr(0, end);
        struct stat st;
        if (stat(dir.c_str(), &st) != 0 || !(st.st_mode & S_IXOTH))
            return "other users cannot search " + dir + ", where the tests make their hosts";
        if (end == std::string::npos)
            return std::string();
    }
}

std::string makeTempDir(const std::string& tag) {
    const std::string path = madeDirectory(tag);
    runningList(true)->push_back(madeNow(path));
    return path;
}

void installScratchCleanup() {
    // Last, so that it hears of a test's end first: what it prints is still the test's own, and
    // is told before the test's verdict.
    testing::UnitTest::GetInstance()->listeners().Append(new ScratchCleanup);
}

} // namespace clitest
