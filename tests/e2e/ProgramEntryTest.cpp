// The program entry as a script sees it: exit status, standard output and the output log.

#include <gtest/gtest.h>

#include <string>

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
