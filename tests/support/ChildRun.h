#ifndef NORVCLI_TESTS_CHILDRUN_H
#define NORVCLI_TESTS_CHILDRUN_H

// Runs one test of this test binary again as a child process against an emulated host whose
// NORVCLI_EMULATOR names it. Under the i386 launcher each child is a start of the whole binary:
// new tests install the host in-process instead (support/InstalledHost.h). The child test runs only when
// NORVCLI_CHILD_TEST is set (see childOnly).

#include "support/CliRun.h"

#include <cstdlib>
#include <map>
#include <string>

namespace clitest {

inline Result runChildTest(const EmuHost& host, const std::string& test, std::map<std::string, std::string> env = {}) {
    env["NORVCLI_EMULATOR"] = host.stateFile();
    env["NORVCLI_CHILD_TEST"] = test;
    return runProgram(NORVCLI_TEST_BINARY, {"--gtest_filter=" + test}, host.dir(), env);
}

inline bool isChildRun(const std::string& test) {
    const char* child = getenv("NORVCLI_CHILD_TEST");
    return child && test == child;
}

} // namespace clitest

// The first statement of a child test.
#define NORVCLI_CHILD_ONLY(test)                                                                                       \
    if (!clitest::isChildRun(test))                                                                                    \
    GTEST_SKIP() << "runs as a child of another test"

#endif
