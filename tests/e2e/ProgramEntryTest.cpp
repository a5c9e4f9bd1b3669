// The program entry as a script sees it: exit status, standard output and the output log.

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "support/CliRun.h"

namespace {

TEST(ProgramEntryTest, NoArgumentIsTheWrongParametersError) {
    std::string dir = clitest::makeTempDir("entry");
    clitest::Result run = clitest::runProgram(NORVCLI_BIN, {}, dir);
    const std::string expected = "Fatal error - Vastrelon invoked with wrong parameters\nExit Code: 0x01\n";
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(clitest::readFile(dir + "/NorvSAS.log"), expected);
}

TEST(ProgramEntryTest, OutputLogIsAppendedAcrossRuns) {
    std::string dir = clitest::makeTempDir("entry");
    clitest::writeFile(dir + "/NorvSAS.log", "earlier\n");
    clitest::Result run = clitest::runProgram(NORVCLI_BIN, {}, dir);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(clitest::readFile(dir + "/NorvSAS.log"),
              "earlier\nFatal error - Vastrelon invoked with wrong parameters\nExit Code: 0x01\n");
}

} // namespace

namespace {

// A command line the grammar refuses reaches nothing of the platform: the emulated host's state
// file is neither read nor made (reading it takes its lock, making it adds the sandbox).
TEST(ProgramEntryTest, RunReachingNoPlatformLeavesTheStateFileAlone) {
    const char* const lines[] = {"-v -Foo", "-PDList"};
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        clitest::EmuHost h("entry-untouched");
        const std::string missing = h.dir() + "/missing.json";
        clitest::Result run = clitest::runProgram(NORVCLI_BIN, clitest::words(line), h.dir(),
                                                  {{"NORVCLI_EMULATOR", missing}});
        EXPECT_EQ(1, run.exitCode);
        EXPECT_EQ("", run.err);
        EXPECT_FALSE(clitest::fileExists(missing));
        EXPECT_FALSE(clitest::fileExists(missing + ".lock"));
        EXPECT_FALSE(clitest::fileExists(missing + ".sandbox"));

        h.emu(clitest::words("create"));
        const std::string before = clitest::readFile(h.stateFile());
        ASSERT_EQ(0, unlink((h.stateFile() + ".lock").c_str()));
        run = h.cli(clitest::words(line));
        EXPECT_EQ(1, run.exitCode);
        EXPECT_FALSE(clitest::fileExists(h.stateFile() + ".lock"));
        EXPECT_EQ(before, clitest::readFile(h.stateFile()));
    }
}

} // namespace
