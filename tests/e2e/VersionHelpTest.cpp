// Version and help end to end: the banner in the wording of each controller's OEM id, the usage
// text, every topic word's page, unknown topics, and all of it without any controller. The
// expected texts are the reviewed transcriptions in tests/unit/data.
#include "CpMgmt/CmdPro/help/HelpText.h"
#include "support/CliRun.h"
#include "support/EmuState.h"
#include "support/HostTemplate.h"
#include "support/RowName.h"

#include <gtest/gtest.h>

#include <cctype>
#include <tuple>

#include <map>
#include <string>
#include <vector>

namespace {

using clitest::exitLine;
using clitest::kBlankedLine;

using clitest::EmuHost;
using clitest::words;

const std::string kVersion = HelpText::kAppVersionText;
const std::string kBanner = "\n      NorvCLI SAS RAID Management Tool  Ver " + kVersion + "\n\n";
const std::string kOem8Banner = "\n\tOstra(R) RAID Command Line Utilities Version 2\n\t\tVer " + kVersion + "\n\n";

std::string unknownTopic(const std::string& shown) {
    return "Invalid input at or near token     " + shown + "\nUse -help to know command name\n";
}

std::string dataFile(const std::string& name) {
    return clitest::readFile(std::string(NORVCLI_SOURCE_DIR) + "/tests/unit/data/" + name);
}

struct Page {
    std::string word;
    std::string text;
};

// The pages of one expected file, each after its "==== WORD ====" marker line.
std::vector<Page> pagesOf(const std::string& file) {
    std::vector<Page> pages;
    const std::string text = dataFile(file);
    size_t at = 0;
    while ((at = text.find("==== ", at)) != std::string::npos) {
        size_t wordEnd = text.find(" ====\n", at);
        size_t next = text.find("\n==== ", wordEnd);
        size_t end = next == std::string::npos ? text.size() : next + 1;
        pages.push_back({text.substr(at + 5, wordEnd - at - 5), text.substr(wordEnd + 6, end - wordEnd - 6)});
        at = end;
    }
    return pages;
}

std::string page(const std::string& file, const std::string& word) {
    for (const Page& p : pagesOf(file))
        if (p.word == word)
            return p.text;
    ADD_FAILURE() << word << " not in " << file;
    return std::string();
}

// The program name replaced; the VERSION page's note names the "NorvCliKL" application whatever
// the program is called.
std::string withProgramName(std::string text, const std::string& name) {
    for (size_t at = 0; (at = text.find("NorvCli", at)) != std::string::npos;) {
        if (text.compare(at, 9, "NorvCliKL") == 0) {
            at += 9;
            continue;
        }
        text.replace(at, 7, name);
        at += name.size();
    }
    return text;
}

// The hosts the cases run on, by name.
const std::map<std::string, const char*> kHosts = {
    {"none", "create --controllers 0"},
    {"unloaded", "create --controllers 2 --driver-unloaded"},
    {"plain", "create --controllers 1"},
    {"oem8-oem2", "create --controllers 2 --oem-id 8,2"},
    {"oem2", "create --controllers 1 --oem-id 2"},
};

struct Case {
    const char* host;
    const char* args;
    std::string out; // after the blanked command line
    int exitCode;
};

std::ostream& operator<<(std::ostream& o, const Case& c) { return o << c.host << ": " << c.args; }

class BannerUsageAndTopics : public testing::TestWithParam<Case> {};

TEST_P(BannerUsageAndTopics, InEachControllersWording) {
    const Case& c = GetParam();
    EmuHost h(std::string("versionhelp-") + c.host);
    h.emu(words(kHosts.at(c.host)));
    clitest::Result r = h.cli(words(c.args));
    EXPECT_EQ(c.exitCode, r.exitCode);
    const std::string echo = std::string(c.args).find(',') != std::string::npos ? "," : "";
    EXPECT_EQ(echo + kBlankedLine + c.out + exitLine(c.exitCode), r.out);
    EXPECT_EQ("", r.err);
}

const std::string kUsage = dataFile("usage.txt");

INSTANTIATE_TEST_SUITE_P(
    VersionHelp, BannerUsageAndTopics,
    testing::ValuesIn(std::vector<Case>{
        // The version command: one banner per selected adapter, in that controller's wording.
        {"none", "-v", kBanner, 0},
        {"unloaded", "-v", kBanner, 0},
        {"none", "-v -a3", kBanner, 0},
        {"plain", "-v", kBanner, 0},
        {"oem8-oem2", "-v", kOem8Banner, 0},
        {"oem8-oem2", "-v -a1", kBanner, 0},
        {"oem8-oem2", "-v -a1,0", kBanner + kOem8Banner, 0},
        {"oem8-oem2", "-v -aALL", kOem8Banner, 0},
        // Help without a topic word, with DEFAULT, or an empty topic: the usage text.
        {"none", "-h", kBanner + kUsage, 0},
        {"none", "-help", kBanner + kUsage, 0},
        {"none", "?", kBanner + kUsage, 0},
        {"none", "-h default", kBanner + kUsage, 0},
        {"unloaded", "-h DEFAULT", kBanner + kUsage, 0},
        {"plain", "-h", kBanner + kUsage, 0},
        {"oem8-oem2", "-h", kOem8Banner + dataFile("usage-oem8.txt"), 0},
        {"oem2", "-h", kBanner + dataFile("usage-oem2.txt"), 0},
        {"oem2", "-h -NoLog", kBanner + dataFile("usage-oem2.txt"), 0},
        // Help is always for adapter 0, whatever adapter follows the topic.
        {"oem8-oem2", "-h AdpCount -a1",
         kOem8Banner + withProgramName(page("help-adapter.txt", "ADPCOUNT"), "Vastrel2"), 0},
        {"oem2", "-h -CfgForeign", kBanner + page("help-config-oem2.txt", "CFGFOREIGN"), 0},
        {"oem2", "-h DeleteSecurityKey", kBanner + page("help-security-oem2.txt", "DELETESECURITYKEY"), 0},
        {"oem2", "-h destroysecuritykey", kBanner + page("help-security-oem2.txt", "DESTROYSECURITYKEY"), 0},
        {"plain", "-h DeleteSecurityKey", kBanner + unknownTopic("DELETESECURITYKEY"), 1},
        {"none", "-h DeleteSecurityKey", kBanner + unknownTopic("DELETESECURITYKEY"), 1},
        {"oem8-oem2", "-h DeleteSecurityKey -a1", kOem8Banner + unknownTopic("DELETESECURITYKEY"), 1},
        // Unknown topics: the word after the help command is always the topic.
        {"none", "-h Foo", kBanner + unknownTopic("FOO"), 1},
        {"plain", "-h Foo", kBanner + unknownTopic("FOO"), 1},
        {"none", "-h --AdpAllInfo", kBanner + unknownTopic("-ADPALLINFO"), 1},
        {"none", "-h H", kBanner + unknownTopic("H"), 1},
        {"none", "-h ?", kBanner + unknownTopic("?"), 1},
        {"none", "-h KQ", kBanner + unknownTopic("KQ"), 1},
        {"plain", "-h -aALL", kBanner + unknownTopic("AALL"), 1},
        {"plain", "-h -a0", kBanner + unknownTopic("A0"), 1},
    }),
    [](const testing::TestParamInfo<Case>& info) {
        return clitest::testNameOf(std::string(info.param.host) + " " + info.param.args);
    });

// Version and help need no controller: a controller whose information cannot be read, refused with
// a status or by a failed driver call, leaves them the standard wording and no failure, and nothing
// of the host changes. Where the other controller answers, its banner keeps its own wording.
struct UnreadCase {
    const char* create;
    const char* args;
    std::string out; // after the blanked command line
    int exitCode;
};

std::ostream& operator<<(std::ostream& o, const UnreadCase& c) { return o << c.create << ": " << c.args; }

const char* const kUnreadableInfo[] = {"--status 0x3", "--errno 5"};

class UnreadableControllerInformation : public testing::TestWithParam<std::tuple<UnreadCase, int>> {};

TEST_P(UnreadableControllerInformation, LeavesTheStandardWordingAndNoFailure) {
    const UnreadCase& c = std::get<0>(GetParam());
    EmuHost h("versionhelp-unread");
    h.emu(words(c.create));
    // Controller 0 (SCSI host 0) answers no controller-information read, however often asked.
    const std::string fault = std::string("fault status --opcode 0x01010000 --host 0 --count -1 ") +
                              kUnreadableInfo[std::get<1>(GetParam())];
    ASSERT_EQ(0, h.emu(words(fault)).exitCode);
    const std::string before = clitest::controllersState(h);
    clitest::Result r = h.cli(words(c.args));
    EXPECT_EQ(c.exitCode, r.exitCode);
    const std::string echo = std::string(c.args).find(',') != std::string::npos ? "," : "";
    EXPECT_EQ(echo + kBlankedLine + c.out + exitLine(c.exitCode), r.out);
    EXPECT_EQ("", r.err);
    EXPECT_EQ(before, clitest::controllersState(h));
}

INSTANTIATE_TEST_SUITE_P(VersionHelp, UnreadableControllerInformation,
                         testing::Combine(testing::ValuesIn(std::vector<UnreadCase>{
                                              {"create --controllers 1", "-v", kBanner, 0},
                                              {"create --controllers 1", "-h", kBanner + kUsage, 0},
                                              {"create --controllers 1", "-Help", kBanner + kUsage, 0},
                                              {"create --controllers 1", "?", kBanner + kUsage, 0},
                                              {"create --controllers 1 --oem-id 2", "-h -CfgForeign",
                                               kBanner + page("help-config.txt", "CFGFOREIGN"), 0},
                                              {"create --controllers 1", "-h Foo", kBanner + unknownTopic("FOO"), 1},
                                              {"create --controllers 2 --oem-id 2,8", "-v -a1,0", kOem8Banner + kBanner,
                                               0},
                                          }),
                                          testing::Range(0, 2)),
                         [](const testing::TestParamInfo<std::tuple<UnreadCase, int>>& info) {
                             return clitest::testNameOf(std::string(std::get<0>(info.param).args) + " " +
                                                        (std::get<1>(info.param) == 0 ? "status" : "driver call") +
                                                        " " + std::get<0>(info.param).create);
                         });

// Every topic word prints its page: without a controller in the standard wording, on a controller
// of OEM id 8 with the other program name, and on one of OEM id 2 in its own wording. One ctest
// entry per wording and help file.
const char* const kStandardFiles[] = {
    "help-adapter.txt", "help-adapter-property.txt", "help-drive.txt",
    "help-config.txt",  "help-security.txt",         "help-version.txt",
};
const char* const kOem2Files[] = {
    "help-adapter.txt",     "help-adapter-property-oem2.txt", "help-drive.txt",
    "help-config-oem2.txt", "help-security-oem2.txt",         "help-version.txt",
};
struct Wording {
    const char* name;
    const char* create;
    const char* const* files;
    const std::string* banner;
    const char* programName;
};
const Wording kWordings[] = {
    {"NoController", "--controllers 0", kStandardFiles, &kBanner, "NorvCli"},
    {"Oem8", "--controllers 1 --oem-id 8", kStandardFiles, &kOem8Banner, "Vastrel2"},
    {"Oem2", "--controllers 1 --oem-id 2", kOem2Files, &kBanner, "NorvCli"},
};

class TopicPages : public testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(TopicPages, EveryTopicWordPrintsItsPage) {
    const Wording& w = kWordings[std::get<0>(GetParam())];
    const char* file = w.files[std::get<1>(GetParam())];
    EmuHost h = clitest::copiedHost("versionhelp-pages", w.create);
    for (const Page& p : pagesOf(file)) {
        SCOPED_TRACE(std::string(w.create) + ": " + p.word);
        // The topic as a user types it: lower case, after one dash.
        std::string typed = "-" + p.word;
        for (char& ch : typed)
            ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
        clitest::Result r = h.cli({"-h", typed});
        EXPECT_EQ(0, r.exitCode);
        EXPECT_EQ(kBlankedLine + *w.banner + withProgramName(p.text, w.programName) + exitLine(0), r.out);
    }
}

INSTANTIATE_TEST_SUITE_P(WordingsAndFiles, TopicPages, testing::Combine(testing::Range(0, 3), testing::Range(0, 6)),
                         [](const testing::TestParamInfo<std::tuple<int, int>>& info) {
                             std::string name = kWordings[std::get<0>(info.param)].name;
                             std::string file = kWordings[std::get<0>(info.param)].files[std::get<1>(info.param)];
                             name += "_";
                             for (char c : file.substr(0, file.size() - 4))
                                 name += isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// 114 topic words in each wording, and DELETESECURITYKEY under OEM id 2.
TEST(VersionHelp, EveryWordingHasItsTopicWords) {
    for (const Wording& w : kWordings) {
        size_t pages = 0;
        for (size_t f = 0; f < 6; ++f)
            pages += pagesOf(w.files[f]).size();
        EXPECT_EQ(w.files == kOem2Files ? 115u : 114u, pages) << w.name;
    }
}

} // namespace
