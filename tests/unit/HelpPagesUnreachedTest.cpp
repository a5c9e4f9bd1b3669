// The two adapter help pages that no topic word names: their text, and that help still does not
// reach them.
#include "CpMgmt/CmdPro/help/HelpText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Sink for the render calls: the renderer hands back the context pointer it was given, so CTX must
// point at a std::string, and each piece is appended in order.
void collect(void* ctx, const char* text) { *static_cast<std::string*>(ctx) += text; }

// The three adapter-selection convention lines both pages end with. Only the AdpSetVerifyRaw page
// adds a blank-padded line after them; the BBUMfgSet page ends right after them.
const char* const kAdapterLines = "          -aN         N specifies the adapter number for the command.\n"
                                  "          -a0,1,2     Specifies the command is for adapters 0, 1, and 2. You can \n"
                                  "             \t      select two or more adapters in this manner.\n"
                                  "          -aALL       Specifies the command is for all adapters.\n";

// Each page is rendered directly from its page object, not through a topic word, because no word
// leads to it. The expected texts show the program name coming from the OEM id: 1 gives NorvCli
// and 8 gives Vastrel2.
TEST(HelpPagesUnreached, PagesRenderWithTheProgramName) {
    std::string verifyRaw;
    HelpText::renderHelpPage(HelpText::kAdpSetVerifyRawPage, 1, collect, &verifyRaw);
    EXPECT_EQ(std::string("\n        \tAdpSetVerifyRaw\n        \t---------------\n\n"
                          "Syntax: NorvCli -AdpSetVerifyRaw -f fileName -aN|-a0,1,2|-aALL\n"
                          "\nDescription: \n"
                          "        Command validates the adapter configuration against a given ini file.\n"
                          "\nConvention:   \n") +
                  kAdapterLines + "         \n",
              verifyRaw);

    std::string bbu;
    HelpText::renderHelpPage(HelpText::kBbuMfgSetPage, 8, collect, &bbu);
    EXPECT_EQ(std::string("\n        \tBBUMfgSet\n        \t---------\n\n"
                          "Syntax: Vastrel2 -BBUMfgSet -f filename -aN|-a0,1,2|-aALL\n"
                          "\nDescription: \n"
                          "        Command resets the battery's manufacturing date and manufacturer name from the "
                          "named file.\n"
                          "\nConvention:   \n"
                          "          -f filename The first line of the file ends in the three-character manufacturer "
                          "name; its third line holds the date in YYWW form.\n") +
                  kAdapterLines,
              bbu);
}

// Two checks: looking up each page's own command word must give Unknown, with or without a leading
// dash. Scanning every row of every topic table also shows that no other word points at either
// page object.
TEST(HelpPagesUnreached, NoTopicWordNamesThem) {
    for (const char* word : {"AdpSetVerifyRaw", "-BBUMfgSet"})
        EXPECT_EQ(HelpText::HelpTopicKind::Unknown, HelpText::findHelpTopic(word, 1).kind) << word;
    for (const HelpText::HelpTopic& t : HelpText::allHelpTopics()) {
        EXPECT_NE(&HelpText::kAdpSetVerifyRawPage, t.page) << t.word;
        EXPECT_NE(&HelpText::kBbuMfgSetPage, t.page) << t.word;
    }
}

} // namespace
