// Files a command writes: a target that is not a regular file (a directory, a device, a FIFO) is
// refused with the command's open-failure text, and a report cut short by a file-size limit (as
// on a full disk) ends with the command's write-failure text and a non-zero exit instead of
// leaving part of the report behind as a success.
#include "support/CliRun.h"
#include "support/EmuState.h"
#include "support/FileKinds.h"
#include "support/HostTemplate.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::exitLine;
using clitest::kBlankedLine;
using clitest::missingInOrder;
using clitest::words;

// Two logical drives over eight drives, a stopped event capture of two segments and a
// performance monitor that has collected for two minutes: every report is larger than the limit.
const clitest::HostCopies& reportHost() {
    static const clitest::HostCopies copies({"create --drives 8 --lds 1:2,5:3",
                                             "set controllers.0.eventCapture.segments 2",
                                             "set controllers.0.eventCapture.started 0"});
    return copies;
}

// Where the report goes: a thing that is no regular file, or a new file under a size limit.
struct Target {
    const char* name;
    clitest::FileKind kind;
    bool sizeLimit;
};

const Target kTargets[] = {
    {"Directory", clitest::FileKind::Directory, false},
    {"NullDevice", clitest::FileKind::NullDevice, false},
    {"Fifo", clitest::FileKind::Fifo, false},
    {"SizeLimit", clitest::FileKind::Missing, true},
};

// The file-size limit of the run: the report is larger; the host's own files are not rewritten by
// a report.
const rlim_t kSizeLimit = 512;

// NorvCli LINE in H's directory under a file-size limit, with the signal the limit raises ignored
// so that the write fails instead of ending the process. Both are inherited by the program; this
// test process gets its own back before it writes anything itself.
clitest::Result underSizeLimit(const EmuHost& h, const std::string& line) {
    struct rlimit previous;
    EXPECT_EQ(0, getrlimit(RLIMIT_FSIZE, &previous));
    struct rlimit limited = previous;
    limited.rlim_cur = kSizeLimit;
    EXPECT_EQ(0, setrlimit(RLIMIT_FSIZE, &limited));
    void (*previousAction)(int) = signal(SIGXFSZ, SIG_IGN);
    const clitest::Result r = h.cli(words(line));
    signal(SIGXFSZ, previousAction);
    EXPECT_EQ(0, setrlimit(RLIMIT_FSIZE, &previous));
    return r;
}

struct ReportCommand {
    const char* name;
    std::vector<std::string> before; // NorvCli lines that prepare the report
    const char* line;                // writes out.f
    std::string openFailed;          // printed when out.f is no regular file ("" : nothing)
    std::string writeFailed;         // printed when the report did not reach the file whole
    bool overLimit;                  // whether the report is larger than the limit
};

const char* const kWriteFailed = "\n File write failed \n";

const ReportCommand kCommands[] = {
    {"ShowSummary", {}, "-ShowSummary -f out.f -a0", "Failed to open the file\n", kWriteFailed, true},
    {"GetEvents", {}, "-AdpEventLog -GetEvents -f out.f -a0", "", kWriteFailed, true},
    {"GetLatest", {}, "-AdpEventLog -GetLatest 20 -f out.f -a0", "", kWriteFailed, true},
    {"GetCCIncon",
     {},
     "-AdpEventLog -GetCCIncon -f out.f -L0 -a0",
     "ERROR: Failed to open file out.f.\n",
     kWriteFailed,
     false},
    {"PerfMon", {"-Perfmon -start -interval 10 -a0"}, "-Perfmon -getresults -f out.f -a0", "", kWriteFailed, true},
    {"AecGet", {}, "-AdpAEC -get -f out.f -a0", "", kWriteFailed, true},
    {"CfgSave", {}, "-CfgSave -f out.f -a0", "Failed to get config data.\n", "Failed to get config data.\n", true},
};

struct Row {
    const ReportCommand* command;
    const Target* target;
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.command->name << "_" << r.target->name; }

std::vector<Row> allRows() {
    std::vector<Row> rows;
    for (const ReportCommand& c : kCommands)
        for (const Target& target : kTargets)
            if (c.overLimit || !target.sizeLimit)
                rows.push_back(Row{&c, &target});
    return rows;
}

class OutputFileTest : public ::testing::TestWithParam<Row> {};

TEST_P(OutputFileTest, FailsUnlessTheReportIsWrittenWhole) {
    const ReportCommand& c = *GetParam().command;
    const Target& target = *GetParam().target;
    std::unique_ptr<EmuHost> h = reportHost().copy(std::string("outfile-") + c.name + "-" + target.name);
    h->cli(words("-AdpCount")); // the first run of a host adds its device nodes to the state
    for (const std::string& line : c.before)
        ASSERT_EQ(0, h->cli(words(line)).exitCode) << line;
    if (!c.before.empty())
        h->emu(words("clock advance 120"));
    clitest::makeFileKind(h->dir() + "/out.f", target.kind);

    const clitest::Result r = target.sizeLimit ? underSizeLimit(*h, c.line) : h->cli(words(c.line));

    const std::string& failure = target.sizeLimit ? c.writeFailed : c.openFailed;
    EXPECT_EQ("", missingInOrder(r.out, {failure, exitLine(1)})) << r.out << r.err;
    EXPECT_EQ(1, r.exitCode) << r.out << r.err;
    struct stat st;
    const std::string path = h->dir() + "/out.f";
    if (target.kind == clitest::FileKind::Directory) {
        ASSERT_EQ(0, stat(path.c_str(), &st));
        EXPECT_TRUE(S_ISDIR(st.st_mode));
    } else if (target.sizeLimit) {
        ASSERT_EQ(0, stat(path.c_str(), &st));
        EXPECT_LE(st.st_size, static_cast<off_t>(kSizeLimit));
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, OutputFileTest, ::testing::ValuesIn(allRows()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.command->name) + "_" + info.param.target->name;
                         });

} // namespace
