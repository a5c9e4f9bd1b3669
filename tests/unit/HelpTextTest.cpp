/*
 * Checks the help renderer against transcriptions kept under tests/unit/data, read relative to
 * NORVCLI_SOURCE_DIR. Every render call takes an OEM id, a sink callback and a context pointer,
 * and captureSink keeps both the joined text and each piece the renderer emitted, so tests can
 * check piece boundaries as well as content. The tests cover the usage text, every page of each
 * topic group, and topic lookup (case, one optional dash, OEM-only words, unknown words). They
 * also cover the version banner and that every piece is a format string taking only the program
 * name.
 */
#include "CpMgmt/CmdPro/help/HelpText.h"
#include "support/CliRun.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace {

// TEXT is every piece concatenated; PIECES has one entry per sink call, so its size counts how
// many pieces the renderer emitted.
struct Capture {
    std::string text;
    std::vector<std::string> pieces;
};

// CTX must be a Capture*, as every render call in this file passes.
void captureSink(void* ctx, const char* text) {
    Capture* capture = static_cast<Capture*>(ctx);
    capture->text += text;
    capture->pieces.push_back(text);
}

std::string dataFile(const char* name) {
    return clitest::readFile(std::string(NORVCLI_SOURCE_DIR) + "/tests/unit/data/" + name);
}

std::string usageText(uint8_t oemId) {
    Capture out;
    HelpText::renderUsage(oemId, captureSink, &out);
    return out.text;
}

// Every page of one group, reached through its topic word, each after a marker line so that the
// expected files can be read page by page.
std::string renderGroup(const HelpText::HelpTopicTable& table, uint8_t oemId) {
    // A row with a nonzero onlyOemId is rendered only under that OEM id. For example, a row with
    // onlyOemId 2 appears when OEM 2 is rendered and is skipped for OEM 1. A zero onlyOemId means
    // the row is rendered for every OEM.
    std::string text;
    for (size_t i = 0; i < table.count; ++i) {
        const HelpText::HelpTopic& row = table.rows[i];
        if (row.onlyOemId != 0 && row.onlyOemId != oemId) {
            continue;
        }
        Capture out;
        // The page is reached through its word rather than its page pointer, so a word that no
        // longer resolves shows up here as a nonzero return.
        EXPECT_EQ(0, HelpText::renderHelpTopic(row.word, oemId, captureSink, &out)) << row.word;
        // The marker line lets a mismatch against the expected file be traced to the page that
        // caused it.
        text += std::string("==== ") + row.word + " ====\n" + out.text;
    }
    return text;
}

TEST(HelpTextTest, UsageTextMatchesTranscriptionForEachOemWording) {
    struct Case {
        uint8_t oemId;
        const char* file;
    };
    // OEM id 5 expects the same file as the default id, so an id without its own wording renders
    // the default text. OEM ids 2 and 8 each have their own transcription.
    const Case cases[] = {
        {HelpText::kDefaultOemId, "usage.txt"},
        {5, "usage.txt"},
        {2, "usage-oem2.txt"},
        {8, "usage-oem8.txt"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dataFile(c.file), usageText(c.oemId)) << "OEM id " << int(c.oemId);
    }
}

TEST(HelpTextTest, UsageTextIsPrintedPieceByPiece) {
    Capture out;
    HelpText::renderUsage(1, captureSink, &out);
    // One sink call per usage piece, so the piece list must have exactly kUsagePieceCount entries,
    // first and last included.
    ASSERT_EQ(HelpText::kUsagePieceCount, out.pieces.size());
    EXPECT_EQ("\n\nNOTE: The following options may be given at the end of any command below: \n", out.pieces.front());
    EXPECT_EQ("NorvCli KQ -SolvantorInfo -iN | -iALL\n", out.pieces.back());
    // The secure-erase entry is five pieces that only together end their line.
    EXPECT_NE(out.text.find("NorvCli -SecureErase \n\tStart[\n\t\tSimple|\n\t\t[Normal   [ |"), std::string::npos);
}

// One topic table rendered under one OEM id; NAME only labels a failure.
struct GroupCase {
    const char* name;
    const HelpText::HelpTopicTable* table;
    uint8_t oemId;
    const char* file;
};

TEST(HelpTextTest, HelpPagesMatchTranscription) {
    const GroupCase cases[] = {
        {"adapter", &HelpText::kAdapterHelpTopics, 1, "help-adapter.txt"},
        {"adapter property", &HelpText::kAdapterPropertyHelpTopics, 1, "help-adapter-property.txt"},
        {"drive", &HelpText::kDriveHelpTopics, 1, "help-drive.txt"},
        {"configuration", &HelpText::kConfigHelpTopics, 1, "help-config.txt"},
        {"configuration OEM 2", &HelpText::kConfigHelpTopics, 2, "help-config-oem2.txt"},
        {"security", &HelpText::kSecurityHelpTopics, 1, "help-security.txt"},
        {"security OEM 2", &HelpText::kSecurityHelpTopics, 2, "help-security-oem2.txt"},
        {"version and host caching", &HelpText::kVersionHelpTopics, 1, "help-version.txt"},
        {"adapter property OEM 2", &HelpText::kAdapterPropertyHelpTopics, 2, "help-adapter-property-oem2.txt"},
    };
    for (const GroupCase& c : cases) {
        EXPECT_EQ(dataFile(c.file), renderGroup(*c.table, c.oemId)) << c.name;
    }
}

// Replacing every NorvCli in the OEM 1 usage with Vastrel2 must give the OEM 8 usage exactly. This
// shows the OEM wording changes nothing else.
TEST(HelpTextTest, OemProgramNameChangesOnlyTheProgramName) {
    std::string standard = usageText(1);
    std::string oem8 = usageText(8);
    size_t at = 0;
    // Seven characters are replaced and the search resumes eight characters on, past the inserted
    // "Vastrel2", so the new text is never searched again. For example, "NorvCli -X" becomes
    // "Vastrel2 -X" and the next search starts at index 8.
    while ((at = standard.find("NorvCli", at)) != std::string::npos) {
        standard.replace(at, 7, "Vastrel2");
        at += 8;
    }
    EXPECT_EQ(standard, oem8);

    Capture page;
    // The lower-case word also checks that the lookup ignores case when reached through
    // renderHelpTopic.
    ASSERT_EQ(0, HelpText::renderHelpTopic("adpgetprop", 8, captureSink, &page));
    EXPECT_NE(page.text.find("Syntax: Vastrel2 -AdpGetProp  CacheFlushInterval"), std::string::npos);
    EXPECT_EQ(page.text.find("NorvCli"), std::string::npos);
}

TEST(HelpTextTest, TopicIsMatchedWithOneOptionalDashInAnyCase) {
    // The upper-case lookup gives the reference page; every spelling below, with or without one
    // dash and in any mix of case, must give that same page object.
    const HelpText::HelpPage* page = HelpText::findHelpTopic("ADPSETPROP", 1).page;
    ASSERT_NE(nullptr, page);
    for (const char* topic : {"adpsetprop", "AdpSetProp", "-AdpSetProp", "-aDPsETpROP"}) {
        HelpText::HelpTopicMatch match = HelpText::findHelpTopic(topic, 1);
        EXPECT_EQ(HelpText::HelpTopicKind::Page, match.kind) << topic;
        EXPECT_EQ(page, match.page) << topic;
    }
}

// DestroySecurityKey finds the same page under OEM 1 and OEM 2. DeleteSecurityKey is a second word
// for that page under OEM 2 only, and is Unknown for OEM ids 1, 8 and 3.
TEST(HelpTextTest, DeleteSecurityKeyNamesTheDestroyPageOnlyUnderOem2) {
    const HelpText::HelpPage* destroy = HelpText::findHelpTopic("DestroySecurityKey", 1).page;
    ASSERT_NE(nullptr, destroy);
    EXPECT_EQ(destroy, HelpText::findHelpTopic("DestroySecurityKey", 2).page);
    EXPECT_EQ(destroy, HelpText::findHelpTopic("-deletesecuritykey", 2).page);
    for (uint8_t oemId : {1, 8, 3}) {
        EXPECT_EQ(HelpText::HelpTopicKind::Unknown, HelpText::findHelpTopic("DeleteSecurityKey", oemId).kind);
    }

    Capture oem2;
    // Rendered under OEM 2, the first three pieces carry the DeleteSecurityKey heading, underline
    // and syntax, so the page uses that name for this OEM.
    ASSERT_EQ(0, HelpText::renderHelpTopic("DESTROYSECURITYKEY", 2, captureSink, &oem2));
    EXPECT_EQ("\n\t\t\tDeleteSecurityKey\n", oem2.pieces[0]);
    EXPECT_EQ("\t\t\t------------------\n\n", oem2.pieces[1]);
    EXPECT_EQ("Syntax: NorvCli -DeleteSecurityKey | [-Force] -aN\n", oem2.pieces[2]);
}

TEST(HelpTextTest, EmptyOrDefaultTopicPrintsUsage) {
    // A null pointer, an empty string and "default" in any case, with or without a dash, all
    // return 0 and print exactly the usage text.
    for (const char* topic : {static_cast<const char*>(nullptr), "", "default", "DEFAULT", "-Default"}) {
        Capture out;
        EXPECT_EQ(0, HelpText::renderHelpTopic(topic, 1, captureSink, &out));
        EXPECT_EQ(usageText(1), out.text);
    }
}

TEST(HelpTextTest, UnknownTopicPrintsTwoLinesAndFails) {
    struct Case {
        const char* topic;
        const char* shown;
    };
    // A 40-character topic is echoed whole and upper-cased, so a long unknown word is not cut.
    const std::string longTopic(40, 'x');
    // The echoed token is upper-cased with at most one leading dash removed. "--AdpAllInfo" shows
    // as "-ADPALLINFO", and "-" alone shows as nothing. Option-like and one-letter words such as
    // "-a0", "H" and "?" are unknown topics too.
    const Case cases[] = {
        {"--AdpAllInfo", "-ADPALLINFO"},
        {"H", "H"},
        {"?", "?"},
        {"-aALL", "AALL"},
        {"-a0", "A0"},
        {"KQ", "KQ"},
        {"-", ""},
        {"adpsetpropx", "ADPSETPROPX"},
        {longTopic.c_str(), "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"},
    };
    for (const Case& c : cases) {
        Capture out;
        // An unknown topic returns -1 and emits exactly two pieces, the invalid-token line and the
        // hint.
        EXPECT_EQ(-1, HelpText::renderHelpTopic(c.topic, 1, captureSink, &out)) << c.topic;
        ASSERT_EQ(2u, out.pieces.size()) << c.topic;
        EXPECT_EQ(std::string("Invalid input at or near token     ") + c.shown + "\n", out.pieces[0]);
        EXPECT_EQ("Use -help to know command name\n", out.pieces[1]);
    }
}

TEST(HelpTextTest, VersionBannerFollowsOemWording) {
    EXPECT_EQ("\n      NorvCLI SAS RAID Management Tool  Ver 1.2\n\n", HelpText::formatVersionBanner(1, "1.2"));
    // OEM 2 shares the default banner wording; only OEM 8 gets its own two-line banner.
    EXPECT_EQ("\n      NorvCLI SAS RAID Management Tool  Ver 1.2\n\n", HelpText::formatVersionBanner(2, "1.2"));
    EXPECT_EQ("\n\tOstra(R) RAID Command Line Utilities Version 2\n\t\tVer 1.2\n\n",
              HelpText::formatVersionBanner(8, "1.2"));

    Capture out;
    HelpText::renderVersionBanner(1, HelpText::kAppVersionText, captureSink, &out);
    // The banner is emitted as a single piece equal to what formatVersionBanner returns.
    ASSERT_EQ(1u, out.pieces.size());
    EXPECT_EQ(HelpText::formatVersionBanner(1, HelpText::kAppVersionText), out.text);

    char copy[HelpText::kAppVersionTextLength + 1];
    // The buffer is pre-filled with 'z', so a copy without its terminating NUL would make strlen
    // run past kAppVersionTextLength. The call must also return the buffer it was given.
    std::memset(copy, 'z', sizeof copy);
    EXPECT_EQ(copy, HelpText::copyAppVersionString(copy));
    EXPECT_EQ(HelpText::kAppVersionTextLength, std::strlen(copy));
    EXPECT_STREQ(HelpText::kAppVersionText, copy);

    EXPECT_STREQ("Vastrel2", HelpText::programName(8));
    EXPECT_STREQ("NorvCli", HelpText::programName(1));
    EXPECT_STREQ("NorvCli", HelpText::programName(2));
}

// Each piece is handed to vsnprintf with the program name as its only argument, so any other
// conversion would read past the arguments.
bool onlyNameConversions(const char* format) {
    // Walks the format string. A "%" must be followed by "s" or "%". "%%" is stepped over as a
    // literal, so "100%%" passes, while "%d" fails. A trailing lone "%" fails too, because the
    // next character is the terminating NUL.
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            continue;
        }
        if (p[1] != 's' && p[1] != '%') {
            return false;
        }
        ++p;
    }
    return true;
}

void checkPieces(const HelpText::HelpPiece* pieces, size_t count, const std::string& where) {
    for (size_t i = 0; i < count; ++i) {
        EXPECT_TRUE(onlyNameConversions(pieces[i].text)) << where << " piece " << i << ": " << pieces[i].text;
        // A piece may carry separate OEM 2 wording; when present it is checked the same way, since
        // it is printed in place of TEXT.
        if (pieces[i].oem2Text != nullptr) {
            EXPECT_TRUE(onlyNameConversions(pieces[i].oem2Text)) << where << " piece " << i;
        }
    }
}

TEST(HelpTextTest, EveryPieceIsASafeFormatThatFitsTheLineBuffer) {
    checkPieces(HelpText::kUsagePieces, HelpText::kUsagePieceCount, "usage");
    for (const HelpText::HelpTopic& topic : HelpText::allHelpTopics()) {
        checkPieces(topic.page->pieces, topic.page->pieceCount, topic.word);
        for (uint8_t oemId : {1, 2, 8}) {
            Capture out;
            HelpText::renderHelpPage(*topic.page, oemId, captureSink, &out);
            for (const std::string& piece : out.pieces) {
                // Every piece, rendered under each of OEM ids 1, 2 and 8 (so with each program
                // name), must come out shorter than 520 characters.
                EXPECT_LT(piece.size(), 520u) << topic.word;
            }
        }
    }
}

TEST(HelpTextTest, EveryTopicWordReachesAPage) {
    const char* const words[] = {
        "ADPALLINFO",
        "ADPCOUNT",
        "ADPGETTIME",
        "ADPSETTIME",
        "ADPSETVERIFY",
        "ADPBIOS",
        "ADPBOOTDRIVE",
        "ADPAUTORBLD",
        "ADPCACHEFLUSH",
        "ADPPR",
        "ADPCCSCHED",
        "FWTERMLOG",
        "ADPDIAG",
        "ADPBATTEST",
        "ADPSHUTDOWN",
        "ADPRESTART",
        "PHYSETLINKSPEED",
        "ADPSETPROP",
        "ADPGETPROP",
        "PDLIST",
        "PDGETNUM",
        "PDINFO",
        "PDONLINE",
        "PDOFFLINE",
        "PDMAKEGOOD",
        "PDMAKEJBOD",
        "PDHSP",
        "PDRBLD",
        "PDCLEAR",
        "PDLOCATE",
        "PDMARKMISSING",
        "PDGETMISSING",
        "PDREPLACEMISSING",
        "PDPRPRMV",
        "ENCINFO",
        "ENCSTATUS",
        "PHYINFO",
        "LDINFO",
        "GETLDEXPANSIONINFO",
        "LDEXPANSION",
        "LDSETPROP",
        "LDGETPROP",
        "LDINIT",
        "LDCC",
        "LDBI",
        "LDRECON",
        "LDPDINFO",
        "LDGETNUM",
        "LDBBMCLR",
        "LDMAKESECURE",
        "CFGLDADD",
        "CFGVELTAMOREADD",
        "CFGEACHDSKRAID0",
        "CFGCLR",
        "CFGDSPLY",
        "CFGVELTAMOREDSPLY",
        "CFGLDDEL",
        "CFGVELTAMOREDEL",
        "CFGFREESPACEINFO",
        "CFGSPANADD",
        "CFGALLFREEDRV",
        "CFGSAVE",
        "CFGRESTORE",
        "CFGFOREIGN",
        "ADPEVENTLOG",
        "ADPBBUCMD",
        "ADPFACDEFSET",
        "ADPM0FLASH",
        "ADPGETCONNECTORMODE",
        "ADPSETCONNECTORMODE",
        "SHOWENCLLIST",
        "ENCLLOCATE",
        "PDFWDOWNLOAD",
        "PDCPYBK",
        "PDINSTANTSECUREERASE",
        "CREATESECURITYKEY",
        "CHANGESECURITYKEY",
        "DESTROYSECURITYKEY",
        "GETKEYID",
        "SETKEYID",
        "VERIFYSECURITYKEY",
        "ADPINFOCOMPARE",
        "ADPFWDUMP",
        "V",
        "HELP",
        "ADPFWFLASH",
        "ADPALILOG",
        "DIRECTPDMAPPING",
        "GETPRESERVEDCACHELIST",
        "DISCARDPRESERVEDCACHE",
        "PHYERRORCOUNTERS",
        "SHOWSUMMARY",
        "ADPGETPCIINFO",
        "VERSION",
        "PREVENTPIIMPORT",
        "ADPDOWNGRADE",
        "LDVIEWMIRROR",
        "LDJOINMIRROR",
        "LDSETPOWERPOLICY",
        "SECUREERASE",
        "GETBBTENTRIES",
        "VELTAMORE",
        "PERFMON",
        "DPMSTAT",
        "ADDVD",
        "REMVD",
        "ADDCDEV",
        "REMCDEV",
        "VDLIST",
        "CDEVLIST",
        "CONFIGINFO",
        "PERFSTATS",
        "ONLINEVD",
        "SOLVANTORINFO",
    };
    // insert returns false in .second when the page is already in the set, which flags two words
    // that lead to one page.
    std::set<const HelpText::HelpPage*> pages;
    for (const char* word : words) {
        HelpText::HelpTopicMatch match = HelpText::findHelpTopic(word, 1);
        ASSERT_EQ(HelpText::HelpTopicKind::Page, match.kind) << word;
        EXPECT_TRUE(pages.insert(match.page).second) << word << " shares a page";
    }
    // The table holds these words and DELETESECURITYKEY, nothing else.
    EXPECT_EQ(sizeof(words) / sizeof(words[0]) + 1, HelpText::allHelpTopics().size());

    // V and VERSION are different pages; the KQ command word itself is no topic.
    EXPECT_NE(HelpText::findHelpTopic("v", 1).page, HelpText::findHelpTopic("version", 1).page);
    Capture kq;
    // "-AddVd" reaches the ADDVD page. Its syntax line carries KQ before the option, while "KQ"
    // itself was shown above to be an unknown topic.
    ASSERT_EQ(0, HelpText::renderHelpTopic("-AddVd", 1, captureSink, &kq));
    EXPECT_NE(kq.text.find("Syntax: NorvCli KQ -AddVd <devList>\n"), std::string::npos);
}

TEST(HelpTextTest, TopicWordsAreUniqueUpperCaseAndShort) {
    std::set<std::string> seen;
    // Every row's word must be unique, at most 21 characters long, free of lower-case letters, and
    // must point at a page.
    for (const HelpText::HelpTopic& topic : HelpText::allHelpTopics()) {
        std::string word(topic.word);
        EXPECT_TRUE(seen.insert(word).second) << word;
        EXPECT_LE(word.size(), 21u) << word;
        for (char c : word) {
            EXPECT_FALSE(c >= 'a' && c <= 'z') << word;
        }
        EXPECT_NE(nullptr, topic.page) << word;
    }
}

} // namespace
