// The command-line front end as a script sees it: refused lines, lines without a parser yet,
// and the scanner's own output.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/CliRun.h"

namespace {

const std::string kBlankedLine = "\r                                     \n";

std::string errorLine(const std::string& word)
{
    return "\rInvalid input at or near token " + word
        + "                                           \n";
}

std::string exitLine(int code)
{
    char text[32];
    snprintf(text, sizeof text, "\nExit Code: 0x%.2x\n", code);
    return text;
}

struct RunCase {
    const char* args;
    std::string out;
};

// None of these reach a parser, so nothing is copied into the output log.
const RunCase kRuns[] = {
    {"-Foo", errorLine("-Foo") + exitLine(1)},
    {"-AdpAllInfo", errorLine("-AdpAllInfo") + exitLine(1)},
    {"-aALL -AdpAllInfo", errorLine("-aALL") + exitLine(1)},
    {"-Silent", errorLine("-Silent") + exitLine(1)},
    // Global options stand last, each at most once, in their fixed order.
    {"-LDInfo -Lall -aALL -page -Silent", errorLine("-Silent") + exitLine(1)},
    {"-LDInfo -Lall -aALL -Silent -Silent", errorLine("-Silent") + exitLine(1)},
    {"-LDInfo -Lall -aALL -NoLog -AppLogFile x.log", errorLine("-AppLogFile") + exitLine(1)},
    // Grammatical lines whose command has no parser registered end without a message.
    {"-FullStrSeekTest -a0,1", "," + kBlankedLine + exitLine(1)},
    {"-AdpList", kBlankedLine + exitLine(1)},
    {"-FullStrSeekTest -aALL", kBlankedLine + exitLine(1)},
    // A number beyond 32 bits is no number: refused by the grammar, never cut.
    {"-PDList -a 4294967296", errorLine("4294967296") + exitLine(1)},
};

TEST(FrontEndTest, RefusedAndUnparsedLinesEndWithExitCodeOne)
{
    for (const RunCase& c : kRuns) {
        SCOPED_TRACE(c.args);
        const std::string dir = clitest::makeTempDir("frontend");
        const clitest::Result run = clitest::runProgram(NORVCLI_BIN, clitest::words(c.args), dir);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
        EXPECT_FALSE(clitest::fileExists(dir + "/NorvSAS.log"));
    }
}

TEST(FrontEndTest, AnArgumentWithBlanksBecomesSeveralWords)
{
    const std::string dir = clitest::makeTempDir("frontend");
    const clitest::Result run = clitest::runProgram(NORVCLI_BIN, {"-AdpAllInfo -Foo", "-aALL"}, dir);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, errorLine("-Foo") + exitLine(1));
}

TEST(FrontEndTest, LinesLongerThanTheTokenListAreRefused)
{
    const std::string dir = clitest::makeTempDir("frontend");
    std::vector<std::string> args = {"-PDList", "-a"};
    for (int i = 0; i < 300; ++i)
        args.push_back("7");
    const clitest::Result run = clitest::runProgram(NORVCLI_BIN, args, dir);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, errorLine("7") + exitLine(1));
}

TEST(FrontEndTest, AWordBeyondTheScannerBufferEndsTheProcessWithStatusTwo)
{
    const std::string dir = clitest::makeTempDir("frontend");
    const clitest::Result run =
        clitest::runProgram(NORVCLI_BIN, {"-h", std::string(9000, 'x')}, dir);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "token too large, exceeds YYLMAX\n");
    EXPECT_EQ(run.out, "");
}

} // namespace
