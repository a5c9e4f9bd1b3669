// Files named by -f that a command reads: a directory, a device, a FIFO, a name that does not
// exist, and (where the command needs content) an empty or a short file are refused with the
// command's own open or file-failure text before anything reaches the controller, which keeps
// its state.
#include "support/CliRun.h"
#include "support/EmuState.h"
#include "support/FileKinds.h"
#include "support/HostTemplate.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::exitLine;
using clitest::FileKind;
using clitest::kBlankedLine;
using clitest::missingInOrder;
using clitest::words;

const clitest::HostCopies& plainHost() {
    static const clitest::HostCopies copies({"create"});
    return copies;
}

// What a command prints when its file cannot serve it.
struct Answer {
    std::vector<std::string> printed; // in this order; the exit line follows
    int exitCode;
};

struct FileCommand {
    const char* name;
    const char* setting;      // a norvemu "set PATH JSON", or empty
    const char* line;         // reads in.f
    Answer unreadable;        // a directory, a device, a FIFO or no file at all
    bool needsContent;        // whether an empty file is refused
    bool needsLength;         // whether a short file (100 bytes) is refused too
    Answer empty;             // also for a short file
    const char* neverPrinted; // a text that would show the file was taken as read
    const char* sentOpcode;   // the request that acts on the file's content
};

const char* const kDownloadFailed = "Firmware Download on Device at Enclosure - 32, Slot - 1 in Adapter 0 Failed \n";
const char* const kImageInvalid = "ERROR: Failed to Validate The Image File in.f. Stop!!!\n";
const char* const kOpenFailed = "ERROR: Failed to open file in.f.\n";

const FileCommand kCommands[] = {
    {"SettingsRead",
     "controllers.0.identity.oemId 8",
     "-AdpSettings -Read -f in.f -a0",
     {{kBlankedLine}, 1},
     false,
     false,
     {},
     "OEM =",
     "0x010E0202"},
    {"SetVerify",
     "",
     "-AdpSetVerify -f in.f -a0",
     {{kBlankedLine, "Adapter #0\n\n"}, 1},
     false,
     false,
     {},
     "Differences Found",
     ""},
    {"BbuProperties",
     "",
     "-AdpBbuCmd -SetBbuProperties -f in.f -a0",
     {{kBlankedLine, "Adapter 0: Failed open file.\n"}, 1},
     true,
     true,
     {{kBlankedLine, "Adapter 0: No Property match found in File. Set BBU Properties Failed.\n"}, 1},
     "Succeeded",
     "0x05050200"},
    {"AdpFwFlash",
     "",
     "-AdpFwFlash -f in.f -a0",
     {{kBlankedLine, kOpenFailed, kImageInvalid}, 17},
     true,
     true,
     {{kBlankedLine, kImageInvalid}, 17},
     "Flash",
     "0x010F0100"},
    {"PdFwDownload",
     "",
     "-PdFwDownload -PhysDrv[32:1] -f in.f -a0",
     {{kOpenFailed, kDownloadFailed}, 1},
     true,
     false,
     {{"ERROR: File in.f is empty.\n", kDownloadFailed}, 1},
     "Flashing firmware image",
     "0x01130200"},
    {"CfgRestore",
     "",
     "-CfgRestore -f in.f -a0",
     {{kBlankedLine, "Failed to restore config data.\n"}, 1},
     true,
     true,
     {{kBlankedLine, "Failed to restore config data.\n"}, 1},
     "restored",
     ""},
};

struct Row {
    const FileCommand* command;
    FileKind input;
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.command->name << "_" << clitest::fileKindName(r.input); }

std::vector<Row> allRows() {
    std::vector<Row> rows;
    for (const FileCommand& c : kCommands)
        for (FileKind input : {FileKind::Directory, FileKind::ZeroDevice, FileKind::NullDevice, FileKind::Fifo,
                               FileKind::Missing, FileKind::Empty, FileKind::Short})
            if ((input != FileKind::Empty || c.needsContent) && (input != FileKind::Short || c.needsLength))
                rows.push_back(Row{&c, input});
    return rows;
}

class InputFileTest : public ::testing::TestWithParam<Row> {};

TEST_P(InputFileTest, IsRefusedBeforeAnythingIsSent) {
    const FileCommand& c = *GetParam().command;
    const FileKind input = GetParam().input;
    std::unique_ptr<EmuHost> h = plainHost().copy(std::string("infile-") + c.name + "-" + clitest::fileKindName(input));
    if (*c.setting)
        h->emu(words(std::string("set ") + c.setting));
    clitest::makeFileKind(h->dir() + "/in.f", input);
    // The first run of a host adds its device nodes to the state.
    h->cli(words("-AdpCount"));
    const std::string before = clitest::readFile(h->stateFile());
    h->emu(words("journal clear"));

    const clitest::Result r = h->cli(words(c.line));

    const bool content = input == FileKind::Empty || input == FileKind::Short;
    const Answer& answer = content ? c.empty : c.unreadable;
    std::vector<std::string> printed = answer.printed;
    printed.push_back(exitLine(answer.exitCode));
    EXPECT_EQ("", missingInOrder(r.out, printed)) << r.out;
    EXPECT_EQ(std::string::npos, r.out.find(c.neverPrinted)) << r.out;
    EXPECT_EQ(answer.exitCode, r.exitCode) << r.out << r.err;
    if (*c.sentOpcode) {
        EXPECT_EQ(0u, clitest::journalCount(*h, c.sentOpcode));
    }
    EXPECT_EQ(before, clitest::readFile(h->stateFile()));
}

INSTANTIATE_TEST_SUITE_P(Inputs, InputFileTest, ::testing::ValuesIn(allRows()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.command->name) + "_" +
                                    clitest::fileKindName(info.param.input);
                         });

// The one file whose emptiness is an answer: a settings file without keys has no differences.
TEST(InputFileTest, EmptySettingsVerifyFileFindsNoDifferences) {
    std::unique_ptr<EmuHost> h = plainHost().copy("infile-verify-empty");
    clitest::makeFileKind(h->dir() + "/in.f", FileKind::Empty);
    const clitest::Result r = h->cli(words("-AdpSetVerify -f in.f -a0"));
    EXPECT_EQ(kBlankedLine + "Adapter #0\n\n\nDifferences Found:\nNone\n" + exitLine(0), r.out);
    EXPECT_EQ(0, r.exitCode);
}

} // namespace
