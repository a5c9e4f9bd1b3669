// The directories tests make: a test that passes leaves none behind, whatever it made them with and
// however long they lived; one that fails keeps each and names it. The cases run as children of
// this binary, each with a temporary directory of its own, which the parent looks into afterwards.
#include "support/ChildRun.h"
#include "support/CliRun.h"
#include "support/HostTemplate.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <sys/stat.h>

namespace {

// What a test makes: a host from a template and a copy of it that outlives the first, a plain
// directory holding a read-only directory with a file, and the host of a case table kept for the
// rest of the program.
void makeEverything() {
    std::unique_ptr<clitest::EmuHost> copy;
    {
        clitest::EmuHost host = clitest::copiedHost("scratch-host", "--drives 2");
        copy.reset(new clitest::EmuHost(host));
    }
    EXPECT_TRUE(clitest::fileExists(copy->stateFile()));
    const std::string plain = clitest::makeTempDir("scratch-plain");
    const std::string locked = plain + "/locked";
    EXPECT_EQ(0, mkdir(locked.c_str(), 0700));
    clitest::writeFile(locked + "/file", "x");
    EXPECT_EQ(0, chmod(locked.c_str(), 0500));
    static const clitest::EmuHost kept("scratch-kept");
    EXPECT_FALSE(kept.dir().empty());
}

TEST(ScratchDirectoryChild, Passes) {
    NORVCLI_CHILD_ONLY("ScratchDirectoryChild.Passes");
    makeEverything();
}

TEST(ScratchDirectoryChild, Fails) {
    NORVCLI_CHILD_ONLY("ScratchDirectoryChild.Fails");
    makeEverything();
    ADD_FAILURE() << "the failure the parent test asks for";
}

TEST(ScratchDirectoryChild, Throws) {
    NORVCLI_CHILD_ONLY("ScratchDirectoryChild.Throws");
    clitest::EmuHost host("scratch-thrown");
    throw std::runtime_error("the exception the parent test asks for");
}

std::set<std::string> entries(const std::string& dir) {
    std::set<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (const struct dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.insert(dir + "/" + e->d_name);
        closedir(d);
    }
    return names;
}

struct EndingCase {
    const char* test;
    int exitCode;
    // The directories the child keeps, by their tags.
    std::set<std::string> keptTags;
};

const EndingCase kEndings[] = {
    {"ScratchDirectoryChild.Passes", 0, {}},
    {"ScratchDirectoryChild.Fails", 1, {"scratch-host", "scratch-plain", "scratch-kept"}},
    {"ScratchDirectoryChild.Throws", 1, {"scratch-thrown"}},
};

TEST(ScratchDirectory, PassedTestsLeaveNothingAndFailedOnesKeepAndNameTheirs) {
    for (const EndingCase& c : kEndings) {
        SCOPED_TRACE(c.test);
        const std::string scratch = clitest::makeTempDir("scratch-parent");
        const std::string tmp = scratch + "/tmp";
        ASSERT_EQ(0, mkdir(tmp.c_str(), 0700));
        const clitest::Result r = clitest::runProgram(NORVCLI_TEST_BINARY, {"--gtest_filter=" + std::string(c.test)},
                                                      scratch, {{"NORVCLI_CHILD_TEST", c.test}, {"TMPDIR", tmp}});
        EXPECT_EQ(c.exitCode, r.exitCode) << r.out << r.err;
        const std::string said = r.out + r.err;
        std::set<std::string> tags;
        for (const std::string& kept : entries(tmp)) {
            const std::string name = kept.substr(tmp.size() + 1);
            tags.insert(name.substr(sizeof "norvcli-" - 1, name.rfind('-') - (sizeof "norvcli-" - 1)));
            EXPECT_NE(std::string::npos, said.find(kept)) << kept << " is not named in:\n" << said;
        }
        EXPECT_EQ(c.keptTags, tags) << said;
    }
}

} // namespace
