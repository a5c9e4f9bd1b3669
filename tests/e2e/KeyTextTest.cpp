// No part of a key is ever shown: every command that takes a security key, pass phrase or key id,
// with the secret typed out of place, without its option, twice, or too weak. A refusal names the
// option (or the command), never a word of the line; the screen, the output log, the application
// and debug logs at their most detailed, the state file and the firmware journal hold no part of
// any secret, and the emulated host is left as it was.
#include "support/CliRun.h"
#include "support/EmuState.h"
#include "support/HostTemplate.h"
#include "support/RowName.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::exitLine;
using clitest::LineRow;
using clitest::refusedAt;
using clitest::words;

// Their leading letters occur in no text the tool or the emulator writes, so that a part of a
// secret cut at a digit or a sign is found as well.
const char* const kSecrets[] = {"Qzvk!9Lmnop", "Wuxq#7Rstuv", "Jyhbkeyid5", "Qzvkweak9"};
const size_t kShownPrefix = 3;

const std::string kRules =
    clitest::kBlankedLine +
    "Security Key is case-sensitive.  It must be between eight and thirty-two \ncharacters and contain at least "
    "one number, one lowercase letter, one \nuppercase letter and one non-alphanumeric character(e.g. < > @ +). \n" +
    exitLine(1);

const LineRow kKeyRows[] = {
    {"CreateMisplaced", "-CreateSecurityKey -SecurityKey -a0 Qzvk!9Lmnop", refusedAt("-SecurityKey")},
    {"CreateKeyFirst", "-CreateSecurityKey Qzvk!9Lmnop -SecurityKey -a0", refusedAt("-SecurityKey")},
    {"CreateMissingOption", "-CreateSecurityKey Qzvk!9Lmnop -a0", refusedAt("-CreateSecurityKey")},
    {"CreateDigitsFirst", "-CreateSecurityKey 9Qzvk!Lmnop -a0", refusedAt("-CreateSecurityKey")},
    {"CreateDoubled", "-CreateSecurityKey -SecurityKey Qzvk!9Lmnop -SecurityKey Qzvk!9Lmnop -a0",
     refusedAt("-SecurityKey")},
    {"CreatePassphraseMisplaced", "-CreateSecurityKey -SecurityKey Qzvk!9Lmnop -Passphrase -a0 Wuxq#7Rstuv",
     refusedAt("-SecurityKey")},
    {"CreateSignedAdapter", "-CreateSecurityKey -SecurityKey Qzvk!9Lmnop -a-0", refusedAt("-SecurityKey")},
    {"CreateKeyIdMisplaced", "-CreateSecurityKey -SecurityKey Qzvk!9Lmnop -KeyID -a0 Jyhbkeyid5",
     refusedAt("-SecurityKey")},
    // Characters of the key that no pattern matches, and a fraction it begins with, are not echoed.
    {"CreateStrayCharacters", "-CreateSecurityKey -SecurityKey -a0 ,@Qzvk!9Lmnop", refusedAt("-SecurityKey")},
    {"VerifyFraction", "-VerifySecurityKey -SecurityKey -a0 1.5Qzvk!9Lmnop", refusedAt("-SecurityKey")},
    {"CreateWeak", "-CreateSecurityKey -SecurityKey Qzvkweak9 -a0", kRules},
    {"ChangeMisplaced", "-ChangeSecurityKey -OldSecurityKey -a0 Qzvk!9Lmnop -SecurityKey Wuxq#7Rstuv",
     refusedAt("-OldSecurityKey")},
    {"ChangeMissingOption", "-ChangeSecurityKey Qzvk!9Lmnop -SecurityKey Wuxq#7Rstuv -a0", refusedAt("-SecurityKey")},
    {"ChangeDoubled", "-ChangeSecurityKey -OldSecurityKey Qzvk!9Lmnop -OldSecurityKey Qzvk!9Lmnop -a0",
     refusedAt("-OldSecurityKey")},
    {"ChangePassphraseMissingOption", "-ChangeSecurityKey -OldPassphrase Qzvk!9Lmnop Wuxq#7Rstuv -a0",
     refusedAt("-OldPassphrase")},
    {"VerifyMissingOption", "-VerifySecurityKey Qzvk!9Lmnop -a0", refusedAt("-VerifySecurityKey")},
    {"VerifyDoubled", "-VerifySecurityKey -SecurityKey Qzvk!9Lmnop -Passphrase Wuxq#7Rstuv -a0",
     refusedAt("-SecurityKey")},
    {"VerifyMisplaced", "-VerifySecurityKey -Passphrase -a0 Wuxq#7Rstuv", refusedAt("-Passphrase")},
    {"SetKeyIdMisplaced", "-SetKeyID -KeyID -a0 Jyhbkeyid5", refusedAt("-KeyID")},
    {"SetKeyIdMissingOption", "-SetKeyID Jyhbkeyid5 -a0", refusedAt("-SetKeyID")},
    {"SetKeyIdDoubled", "-SetKeyID -KeyID Jyhbkeyid5 -KeyID Jyhbkeyid5 -a0", refusedAt("-KeyID")},
    {"ForeignMisplaced", "-CfgForeign -Import 0 -SecurityKey -a0 Qzvk!9Lmnop", refusedAt("-SecurityKey")},
    {"ForeignMissingOption", "-CfgForeign -Import Qzvk!9Lmnop -a0", refusedAt("-CfgForeign")},
    {"ForeignDoubled", "-CfgForeign -Import -SecurityKey Qzvk!9Lmnop -Passphrase Wuxq#7Rstuv -a0",
     refusedAt("-SecurityKey")},
};

class KeyText : public ::testing::TestWithParam<LineRow> {};

const clitest::HostCopies& keyHost() {
    static clitest::HostCopies copies({"create --drives 4"});
    return copies;
}

TEST_P(KeyText, NoPartOfAnySecretIsShownOrKept) {
    const LineRow& row = GetParam();
    std::unique_ptr<EmuHost> h = keyHost().copy(std::string("keytext-") + row.name);
    // The controllers are compared: the device node the tool makes to reach one is the host's.
    const std::string before = clitest::controllersState(*h);

    const clitest::Result plain = h->cli(words(row.line));
    EXPECT_EQ(row.out, plain.out);
    EXPECT_EQ(1, plain.exitCode);
    EXPECT_EQ(before, clitest::controllersState(*h));
    // Again with the debug log at its most detailed: the tail moves where the grammar stops, not
    // what it may show.
    const clitest::Result detailed = h->cli(words(std::string(row.line) + " -SetDbgLevel 4"));
    EXPECT_EQ(1, detailed.exitCode);
    EXPECT_EQ(before, clitest::controllersState(*h));

    const std::string dir = h->dir();
    const std::vector<std::string> places = {
        plain.out + plain.err + detailed.out + detailed.err,
        clitest::readFile(dir + "/NorvSAS.log"),
        clitest::readFile(dir + "/Vastrel.log"),
        clitest::readFile(dir + "/CtDbg.log"),
        clitest::readFile(h->stateFile()),
        h->emu(words("journal show")).out,
    };
    for (const char* secret : kSecrets)
        for (const std::string& place : places)
            EXPECT_EQ(std::string::npos, place.find(std::string(secret, kShownPrefix))) << secret << " in:\n" << place;
}

INSTANTIATE_TEST_SUITE_P(Rows, KeyText, ::testing::ValuesIn(kKeyRows), clitest::rowNameOf<LineRow>);

} // namespace
