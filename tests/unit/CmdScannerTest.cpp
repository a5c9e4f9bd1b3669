// The scanner alone: which codes it hands the grammar, which tokens it stores, and what it
// writes to standard output itself.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CmdLineScan.h"

namespace {

struct ScannedToken {
    unsigned short code;
    std::string text;
};

struct ScanCase {
    const char* line;
    std::vector<unsigned short> returned; // codes handed to the grammar, in order
    std::vector<ScannedToken> stored;     // tokens appended to the list
    const char* echoed;                   // written directly to standard output
    const char* errorText;                // the word read last
};

std::string textOf(const Token* token) {
    string* text = token->getValue()->toText();
    const std::string result = text->c_str();
    delete text;
    return result;
}

const ScanCase kCases[] = {
    {"-LDInfo -Lall -aALL ",
     {TOKEN_LDINFO, TOKEN_ALL_LOGICAL_DRIVE, TOKEN_ALL_ADAPTER},
     {{TOKEN_LDINFO, "LDInfo"}, {TOKEN_ALL_LOGICAL_DRIVE, "Lall"}, {TOKEN_ALL_ADAPTER, "aALL"}},
     "",
     "-aALL"},
    // clang-format off
    {"ldinfo LALL ", {TOKEN_LDINFO, TOKEN_ALL_LOGICAL_DRIVE},
     {{TOKEN_LDINFO, "ldinfo"}, {TOKEN_ALL_LOGICAL_DRIVE, "LALL"}}, "", "LALL"},
    {"- LdInfo - a ", {TOKEN_LDINFO, TOKEN_ADAPTER},
     {{TOKEN_LDINFO, "LdInfo"}, {TOKEN_ADAPTER, "a"}}, "", "- a"},
    // clang-format on
    {"-PDInfo -PhysDrv[252:3] -a0 ",
     {TOKEN_PDINFO, TOKEN_PHYSDRV, TOKEN_CHANNEL_TARGET_LIST, TOKEN_ADAPTER, TOKEN_NUMBER},
     {{TOKEN_PDINFO, "PDInfo"},
      {TOKEN_PHYSDRV, "PhysDrv"},
      {TOKEN_CHANNEL_TARGET_LIST, "252:3"},
      {TOKEN_ADAPTER, "a"},
      {TOKEN_NUMBER, "0"}},
     "",
     "0"},
    {"-PDInfo -PhysDrv[ :3,?:4 ] ",
     {TOKEN_PDINFO, TOKEN_PHYSDRV, TOKEN_CHANNEL_TARGET_LIST},
     {{TOKEN_PDINFO, "PDInfo"}, {TOKEN_PHYSDRV, "PhysDrv"}, {TOKEN_CHANNEL_TARGET_LIST, ":3,?:4"}},
     "",
     "[:3,?:4"},
    // clang-format off
    {"-PDInfo -PhysDrv[252 : 3 4:5] ", {TOKEN_PDINFO, TOKEN_PHYSDRV, TOKEN_CHANNEL_TARGET_LIST},
     {{TOKEN_PDINFO, "PDInfo"}, {TOKEN_PHYSDRV, "PhysDrv"},
      {TOKEN_CHANNEL_TARGET_LIST, "252 : 3 4:5"}},
     // clang-format on
     "",
     "[252 : 3 4:5"},
    // clang-format off
    {"-PdFwDownload -EncDevId[1 2,3] ", {TOKEN_PDFWDOWNLOAD, TOKEN_ENCDEVID, TOKEN_ENCDEVID_LIST},
     {{TOKEN_PDFWDOWNLOAD, "PdFwDownload"}, {TOKEN_ENCDEVID, "EncDevId"},
      {TOKEN_ENCDEVID_LIST, "1 2,3"}},
     // clang-format on
     "",
     "[1 2,3"},
    // A bracket mixing both list forms is no list: its stray characters are echoed.
    {"-PDInfo -PhysDrv[1:2,3] ",
     {TOKEN_PDINFO, TOKEN_PHYSDRV, TOKEN_NUMBER, TOKEN_NUMBER, TOKEN_NUMBER},
     {{TOKEN_PDINFO, "PDInfo"},
      {TOKEN_PHYSDRV, "PhysDrv"},
      {TOKEN_NUMBER, "1"},
      {TOKEN_NUMBER, "2"},
      {TOKEN_NUMBER, "3"}},
     "[:,] ",
     "3"},
    {"-LDInfo \"my  disk\" ",
     {TOKEN_LDINFO, TOKEN_ALPHANUM_CONSTANT},
     {{TOKEN_LDINFO, "LDInfo"}, {TOKEN_ALPHANUM_CONSTANT, "my  disk"}},
     "",
     "my  disk"},
    {"-CfgLdAdd -sz1.5 ",
     {TOKEN_ADPCFGADD, TOKEN_SIZE, TOKEN_DEC_NUMBER},
     {{TOKEN_ADPCFGADD, "CfgLdAdd"}, {TOKEN_SIZE, "sz"}, {TOKEN_DEC_NUMBER, "1.5"}},
     "yytext_dup is 1.5 ",
     "1.5"},
    // clang-format off
    {"-CfgLdAdd -sz .25 GB ", {TOKEN_ADPCFGADD, TOKEN_SIZE, TOKEN_DEC_NUMBER, TOKEN_SZ_GB},
     {{TOKEN_ADPCFGADD, "CfgLdAdd"}, {TOKEN_SIZE, "sz"}, {TOKEN_DEC_NUMBER, ".25"},
      {TOKEN_SZ_GB, "GB"}},
     // clang-format on
     "yytext_dup is .25",
     "GB"},
    // At most three decimals: the rest is a number of its own.
    {"-CfgLdAdd -sz 2.12345 ",
     // clang-format off
     {TOKEN_ADPCFGADD, TOKEN_SIZE, TOKEN_DEC_NUMBER, TOKEN_NUMBER},
     {{TOKEN_ADPCFGADD, "CfgLdAdd"}, {TOKEN_SIZE, "sz"}, {TOKEN_DEC_NUMBER, "2.123"},
      {TOKEN_NUMBER, "45"}},
     // clang-format on
     "yytext_dup is 2.123",
     "45"},
    // clang-format off
    {"-LDInfo -L0,1 ", {TOKEN_LDINFO, TOKEN_LOGICAL_DRIVE, TOKEN_NUMBER, TOKEN_NUMBER},
     {{TOKEN_LDINFO, "LDInfo"}, {TOKEN_LOGICAL_DRIVE, "L"}, {TOKEN_NUMBER, "0"},
      {TOKEN_NUMBER, "1"}},
     // clang-format on
     ",",
     "1"},
    {"-AdpSetProp -DefaultSnapshotSpace 10% ",
     {TOKEN_SET_ADPPROPERTY, TOKEN_DEFAULT_SNAPSHOT_SPACE, TOKEN_NUMBER, TOKEN_PERCENT},
     {{TOKEN_SET_ADPPROPERTY, "AdpSetProp"},
      {TOKEN_DEFAULT_SNAPSHOT_SPACE, "DefaultSnapshotSpace"},
      {TOKEN_NUMBER, "10"},
      {TOKEN_PERCENT, "%"}},
     "",
     "%"},
    // Numbers are not ranged here, but one beyond 32 bits is no number.
    {"-AdpAllInfo -a300 ",
     {TOKEN_ADPALLINFO, TOKEN_ADAPTER, TOKEN_NUMBER},
     {{TOKEN_ADPALLINFO, "AdpAllInfo"}, {TOKEN_ADAPTER, "a"}, {TOKEN_NUMBER, "300"}},
     "",
     "300"},
    {"-AdpAllInfo -a2147483647 ",
     {TOKEN_ADPALLINFO, TOKEN_ADAPTER, TOKEN_NUMBER},
     {{TOKEN_ADPALLINFO, "AdpAllInfo"}, {TOKEN_ADAPTER, "a"}, {TOKEN_NUMBER, "2147483647"}},
     "",
     "2147483647"},
    {"-AdpAllInfo -a2147483648 ",
     {TOKEN_ADPALLINFO, TOKEN_ADAPTER, TOKEN_UNKNOWN},
     {{TOKEN_ADPALLINFO, "AdpAllInfo"}, {TOKEN_ADAPTER, "a"}},
     "",
     "2147483648"},
    // After LDSetProp the word after -Name is free, unless it is a global option.
    // clang-format off
    {"-LDSetProp -Name -a0 ", {TOKEN_SET_LDPROPERTY, TOKEN_NAME, TOKEN_ALPHANUM_CONSTANT},
     {{TOKEN_SET_LDPROPERTY, "LDSetProp"}, {TOKEN_NAME, "Name"},
      {TOKEN_ALPHANUM_CONSTANT, "-a0"}},
     // clang-format on
     "",
     "-a0"},
    {"-LDSetProp -Name -Silent ",
     {TOKEN_SET_LDPROPERTY, TOKEN_NAME, TOKEN_SILENT},
     {{TOKEN_SET_LDPROPERTY, "LDSetProp"}, {TOKEN_NAME, "Name"}, {TOKEN_SILENT, "-Silent"}},
     "",
     "-Silent"},
    // clang-format off
    {"-LDInfo -Name x ", {TOKEN_LDINFO, TOKEN_NAME, TOKEN_UNKNOWN},
     {{TOKEN_LDINFO, "LDInfo"}, {TOKEN_NAME, "Name"}}, "", "x"},
    {"-h -Page ", {TOKEN_HELP_SHT, TOKEN_PAGEBRK},
     {{TOKEN_HELP_SHT, "h"}, {TOKEN_PAGEBRK, "-Page"}}, "", "-Page"},
    {"-h LDInfo ", {TOKEN_HELP_SHT, TOKEN_ALPHANUM_CONSTANT},
     {{TOKEN_HELP_SHT, "h"}, {TOKEN_ALPHANUM_CONSTANT, "LDInfo"}}, "", "LDInfo"},
    // clang-format on
    {"? -AppLogFile out.log -page ",
     {TOKEN_Q_MARK, TOKEN_APP_LOG_FILE_NAME, TOKEN_ALPHANUM_CONSTANT, TOKEN_PAGEBRK},
     {{TOKEN_Q_MARK, "?"},
      {TOKEN_APP_LOG_FILE_NAME, "-AppLogFile"},
      {TOKEN_ALPHANUM_CONSTANT, "out.log"},
      {TOKEN_PAGEBRK, "page"}},
     "",
     "-page"},
    {"-AdpSetSasA 5000abc -a0 ",
     // clang-format off
     {TOKEN_ADPSETSASA, TOKEN_ALPHANUM_CONSTANT, TOKEN_ADAPTER, TOKEN_NUMBER},
     {{TOKEN_ADPSETSASA, "AdpSetSasA"}, {TOKEN_ALPHANUM_CONSTANT, "5000abc"},
      {TOKEN_ADAPTER, "a"}, {TOKEN_NUMBER, "0"}},
     // clang-format on
     "",
     "0"},
    {"-AdpFwFlash -f fw-image.rom -a0 ",
     {TOKEN_ADPFWFLASH, TOKEN_FILE, TOKEN_ALPHANUM_CONSTANT, TOKEN_ADAPTER, TOKEN_NUMBER},
     {{TOKEN_ADPFWFLASH, "AdpFwFlash"},
      {TOKEN_FILE, "f"},
      {TOKEN_ALPHANUM_CONSTANT, "fw-image.rom"},
      {TOKEN_ADAPTER, "a"},
      {TOKEN_NUMBER, "0"}},
     "",
     "0"},
    {"-Foo ", {TOKEN_UNKNOWN}, {}, "", "-Foo"},
    {"-aALL -AdpAllInfo ", {TOKEN_ALL_ADAPTER, TOKEN_UNKNOWN}, {{TOKEN_ALL_ADAPTER, "aALL"}}, "", "-AdpAllInfo"},
    // Command words match only before a command keyword was read.
    {"-AdpAllInfo -LDInfo ", {TOKEN_ADPALLINFO, TOKEN_UNKNOWN}, {{TOKEN_ADPALLINFO, "AdpAllInfo"}}, "", "-LDInfo"},
    // Option rows that carry command codes match in either place.
    {"-FullStrSeekTest -AdpDowngrade ",
     {TOKEN_FULLSTRSEEKTEST, TOKEN_ADPDOWNGRADE},
     {{TOKEN_FULLSTRSEEKTEST, "FullStrSeekTest"}, {TOKEN_ADPDOWNGRADE, "AdpDowngrade"}},
     "",
     "-AdpDowngrade"},
    // A newline ends a command: command words match again after it.
    // clang-format off
    {"-LDInfo\n-PDList ", {TOKEN_LDINFO, TOKEN_PDLIST},
     {{TOKEN_LDINFO, "LDInfo"}, {TOKEN_PDLIST, "PDList"}}, "", "-PDList"},
    {"-LDInfo -Page ", {TOKEN_LDINFO, TOKEN_PAGEBRK},
     {{TOKEN_LDINFO, "LDInfo"}, {TOKEN_PAGEBRK, "Page"}}, "", "-Page"},
    // clang-format on
    // A sign before a number is no stray character: the signed number is a word the grammar
    // refuses, so the bare number never reaches a selector.
    {"-AdpSetProp RebuildRate -60 ",
     {TOKEN_SET_ADPPROPERTY, TOKEN_REBUILDRATE, TOKEN_UNKNOWN},
     {{TOKEN_SET_ADPPROPERTY, "AdpSetProp"}, {TOKEN_REBUILDRATE, "RebuildRate"}},
     "",
     "-60"},
    {"-PDList -a+0 ",
     {TOKEN_PDLIST, TOKEN_ADAPTER, TOKEN_UNKNOWN},
     {{TOKEN_PDLIST, "PDList"}, {TOKEN_ADAPTER, "a"}},
     "",
     "+0"},
    {"-LDInfo -L0,- 1",
     {TOKEN_LDINFO, TOKEN_LOGICAL_DRIVE, TOKEN_NUMBER, TOKEN_UNKNOWN},
     {{TOKEN_LDINFO, "LDInfo"}, {TOKEN_LOGICAL_DRIVE, "L"}, {TOKEN_NUMBER, "0"}},
     ",",
     "- 1"},
    {"-PDInfo -PhysDrv -[252:3]",
     {TOKEN_PDINFO, TOKEN_PHYSDRV, TOKEN_UNKNOWN, TOKEN_NUMBER, TOKEN_NUMBER},
     {{TOKEN_PDINFO, "PDInfo"}, {TOKEN_PHYSDRV, "PhysDrv"}, {TOKEN_NUMBER, "252"}, {TOKEN_NUMBER, "3"}},
     ":]",
     "3"},
    {"-CfgLdAdd -sz-1.5 ",
     {TOKEN_ADPCFGADD, TOKEN_SIZE, TOKEN_UNKNOWN},
     {{TOKEN_ADPCFGADD, "CfgLdAdd"}, {TOKEN_SIZE, "sz"}},
     "",
     "-1.5"},
    // On a line that carries a key any word may be the key: the word read last is never shown.
    {"-CreateSecurityKey Secretx ",
     {TOKEN_CREATESECURITYKEY, TOKEN_UNKNOWN},
     {{TOKEN_CREATESECURITYKEY, "CreateSecurityKey"}},
     "",
     "-CreateSecurityKey"},
    {"-CreateSecurityKey Secretx -SecurityKey ",
     {TOKEN_CREATESECURITYKEY, TOKEN_UNKNOWN, TOKEN_SECURITYKEY},
     {{TOKEN_CREATESECURITYKEY, "CreateSecurityKey"}, {TOKEN_SECURITYKEY, "SecurityKey"}},
     "",
     "-SecurityKey"},
};

TEST(CmdScannerTest, ScansEachLineIntoItsCodesTokensAndEcho) {
    // One process scans every line in turn: each scan starts from the command state.
    for (const ScanCase& c : kCases) {
        SCOPED_TRACE(c.line);
        TokenList* tokens = new TokenList(4);
        testing::internal::CaptureStdout();
        scanBegin(c.line, tokens);
        std::vector<unsigned short> returned;
        for (int code = cllex(); code != 0; code = cllex())
            returned.push_back(static_cast<unsigned short>(code));
        const std::string errorText = scanErrorText();
        scanEnd();
        fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.echoed);
        EXPECT_EQ(returned, c.returned);
        EXPECT_EQ(errorText, c.errorText);
        ASSERT_EQ(tokens->getCount(), c.stored.size());
        for (unsigned int i = 0; i < c.stored.size(); ++i) {
            const Token* token = tokens->get(static_cast<unsigned char>(i));
            EXPECT_EQ(token->getId(), c.stored[i].code) << "token " << i;
            EXPECT_EQ(textOf(token), c.stored[i].text) << "token " << i;
            EXPECT_EQ(token->getConsumed(), 0);
        }
        deleteTokenList(tokens);
    }
}

TEST(CmdScannerTest, NumbersCarryTheirValue) {
    TokenList* tokens = new TokenList(4);
    scanBegin("-AdpAllInfo -a 0042 ", tokens);
    while (cllex() != 0) {
    }
    scanEnd();
    ASSERT_EQ(tokens->getCount(), 3);
    ASSERT_NE(tokens->get(2)->number(), nullptr);
    EXPECT_EQ(tokens->get(2)->number()->getValue(), 42);
    EXPECT_EQ(tokens->get(1)->number(), nullptr);
    deleteTokenList(tokens);
}

} // namespace

namespace {

// A help topic of LENGTH characters, matched together with its one trailing blank.
std::string helpWithTopic(size_t length) { return "-h " + std::string(length, 'x') + " "; }

TEST(CmdScannerTest, AWordOfThousandsOfCharactersIsOneToken) {
    testing::internal::CaptureStdout();
    TokenList* tokens = tokenizeCommandLine(helpWithTopic(8000).c_str());
    testing::internal::GetCapturedStdout();
    ASSERT_NE(tokens, nullptr);
    EXPECT_EQ(tokens->get(1)->text()->getValue().length(), 8000);
    deleteTokenList(tokens);
}

} // namespace
