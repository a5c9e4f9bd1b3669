// The command-line front end as a script sees it: refused lines, lines without a parser yet,
// and the scanner's own output.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/CliRun.h"
#include "support/HostTemplate.h"
#include "support/RowName.h"

namespace {

using clitest::exitLine;
using clitest::kBlankedLine;

std::string errorLine(const std::string& word) {
    return "\rInvalid input at or near token " + word + "                                           \n";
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

TEST(FrontEndTest, RefusedAndUnparsedLinesEndWithExitCodeOne) {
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

TEST(FrontEndTest, AnArgumentWithBlanksBecomesSeveralWords) {
    const std::string dir = clitest::makeTempDir("frontend");
    const clitest::Result run = clitest::runProgram(NORVCLI_BIN, {"-AdpAllInfo -Foo", "-aALL"}, dir);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, errorLine("-Foo") + exitLine(1));
}

TEST(FrontEndTest, LinesLongerThanTheTokenListAreRefused) {
    const struct {
        std::vector<std::string> head; // before the 300 numbers
        std::vector<std::string> tail; // after them
    } cases[] = {
        {{"-PDList", "-a"}, {}},
        {{"-LDInfo", "-L"}, {"-a0"}},
        {{"-CfgLdDel", "-L"}, {"-a0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head[0]);
        const std::string dir = clitest::makeTempDir("frontend");
        std::vector<std::string> args = c.head;
        for (int i = 0; i < 300; ++i)
            args.push_back("7");
        args.insert(args.end(), c.tail.begin(), c.tail.end());
        const clitest::Result run = clitest::runProgram(NORVCLI_BIN, args, dir);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, errorLine("7") + exitLine(1));
    }
}

// A typed number beyond what its field holds is refused before any controller is asked: -a256
// is not adapter 0, -L320 and a typed -L64 are not "all logical drives", slot 300 is not slot
// 44, and no typed enclosure passes for the no-enclosure or the only-enclosure placeholder.
struct TypedNumber {
    const char* name;
    const char* args;
    std::string out;
};

std::ostream& operator<<(std::ostream& o, const TypedNumber& r) { return o << r.args; }

class TypedNumberBeyondItsField : public testing::TestWithParam<TypedNumber> {};

TEST_P(TypedNumberBeyondItsField, IsRefusedNotCut) {
    const TypedNumber& c = GetParam();
    clitest::EmuHost host(std::string("frontend-typed-") + c.name);
    host.emu(clitest::words("create --controllers 1 --lds 0:1,1:2"));
    const std::string drives = host.emu(clitest::words("get controllers.0.config.logicalDrives")).out;
    host.emu(clitest::words("journal clear"));
    const clitest::Result run = host.cli(clitest::words(c.args));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(0u, clitest::journalCount(host));
    EXPECT_EQ(host.emu(clitest::words("get controllers.0.config.logicalDrives")).out, drives);
}

const std::string kParseFailed = "Failed to parse command. Use -h option for usage.\n";

// The parse refused for REASON, which names what was typed.
std::string refused(const std::string& reason) { return kBlankedLine + reason + kParseFailed + exitLine(1); }
std::string ldBeyond(int typed) {
    return "Invalid value " + std::to_string(typed) + " provided! Valid values are 0 ~ 63.\n";
}
std::string badDrive(const std::string& typed) {
    return "Invalid drive " + typed + ": give it as E:S, the enclosure's device id and a slot number of 0 ~ 255.\n";
}

INSTANTIATE_TEST_SUITE_P(
    FrontEndTest, TypedNumberBeyondItsField,
    testing::Values(TypedNumber{"adapter-256", "-AdpAllInfo -a256", refused("Invalid Adapter number.\n")},
                    TypedNumber{"adapter-list-251", "-AdpAllInfo -a 0 251", refused("Invalid Adapter number.\n")},
                    TypedNumber{"ld-320", "-CfgLdDel -L320 -a0", refused(ldBeyond(320))},
                    TypedNumber{"ld-64", "-CfgLdDel -L64 -a0", refused(ldBeyond(64))},
                    TypedNumber{"ld-list-320", "-LDInfo -L 0 320 -a0", refused(ldBeyond(320))},
                    TypedNumber{"slot-300", "-PDInfo -PhysDrv[32:300] -a0", refused(badDrive("32:300"))},
                    TypedNumber{"second-slot-256", "-PDInfo -PhysDrv[32:1,32:256] -a0", refused(badDrive("32:256"))},
                    TypedNumber{"enclosure-65535", "-PDInfo -PhysDrv[65535:4] -a0", refused(badDrive("65535:4"))},
                    TypedNumber{"enclosure-52428", "-PDInfo -PhysDrv[52428:4] -a0", refused(badDrive("52428:4"))},
                    TypedNumber{"enclosure-65536", "-PDInfo -PhysDrv[65536:4] -a0", refused(badDrive("65536:4"))}),
    clitest::rowNameOf<TypedNumber>);

// The catalog's screen buffer holds 2047 characters: a longer unknown word is cut there.
TEST(FrontEndTest, AnUnknownWordLongerThanTheScreenBufferIsCut) {
    const std::string dir = clitest::makeTempDir("frontend");
    const std::string word = "-" + std::string(2100, 'w');
    const clitest::Result run = clitest::runProgram(NORVCLI_BIN, {word}, dir);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, errorLine(word).substr(0, 2047) + exitLine(1));
    EXPECT_EQ(run.err, "");
}

TEST(FrontEndTest, AWordBeyondTheScannerBufferEndsTheProcessWithStatusTwo) {
    const std::string dir = clitest::makeTempDir("frontend");
    const clitest::Result run = clitest::runProgram(NORVCLI_BIN, {"-h", std::string(9000, 'x')}, dir);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "token too large, exceeds YYLMAX\n");
    EXPECT_EQ(run.out, "");
}

} // namespace

// A command line that parses but whose command the tool cannot carry out must not tell a script
// that it succeeded.
