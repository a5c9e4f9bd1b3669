// The settings-file commands end to end: -AdpSettings -Read programs the emulated controller's
// default settings from a file (all or nothing) and the adapter report shows the result;
// -AdpSetVerify compares the controller's records with a file and names the differences.
#include "support/CliRun.h"
#include "support/EmuState.h"
#include "support/HostTemplate.h"
#include "support/ShownText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

using clitest::EmuHost;
using clitest::exitLine;
using clitest::kBlankedLine;
using clitest::Result;
using clitest::words;

using clitest::controllersState;
using clitest::controllerState;
using clitest::journalCount;

// A host of the OEM that takes settings files, with FILE holding TEXT.
void makeHost(const EmuHost& h, const std::string& text, const char* oemId = "8") {
    // The OEM id decides whether -AdpSettings is offered at all: "8" is accepted while "2" is
    // refused, so the id is set before any command runs.
    h.emu({"set", "controllers.0.identity.oemId", oemId});
    clitest::writeFile(h.dir() + "/settings.txt", text);
}

// Every apply in this file goes to adapter 0 and reads settings.txt from the host directory that
// makeHost wrote.
Result applySettings(const EmuHost& h) { return h.cli(words("-AdpSettings -Read -f settings.txt -a0")); }

TEST(AdpSettings, AFileAppliesPlainBitSecondGroupAndAddressKeys) {
    EmuHost h("adpsettings-apply");
    makeHost(h, "stripesize=5\n"
                "BackgroundRate = 50   # a comment after the pair\n"
                "SMARTERENABLED=1\n"
                "ENABLEPI=1\n"
                "BREAKMIRRORRAIDSUPPORT=3\n"
                "SASADDRESS=50:0a\n"
                "SPINDOWNTIME=45\n"
                "SUBVENDORID=1000\n"
                "OEM=Vastrel\n"
                "STRIPESIZE=\n"
                "\n");
    // Keys are matched without regard to case and may have blanks around "=" and a trailing "#"
    // comment. An empty value such as the final "STRIPESIZE=" is skipped rather than overwriting
    // the 5 read earlier.
    Result r = applySettings(h);
    // Of all the accepted pairs, only the OEM value is echoed to the output; the others show up
    // only in the controller state checked below.
    EXPECT_EQ(kBlankedLine + "OEM =Vastrel\n" + exitLine(0), r.out) << r.err;
    EXPECT_EQ(0, r.exitCode);
    // The whole file goes out as a single write under this opcode, so the count is exactly 1
    // however many keys the file holds.
    EXPECT_EQ(1u, journalCount(h, 0x010E0202));

    EXPECT_EQ("5", controllerState(h, "defaults.stripSizeExp"));
    EXPECT_EQ("50", controllerState(h, "defaults.backgroundRate"));
    // SMARTERENABLED lands as one bit of flags41 rather than in a field of its own.
    EXPECT_EQ("64", controllerState(h, "defaults.flags41"));
    // BREAKMIRRORRAIDSUPPORT=3 fills the two-bit field (4+8=12) and ENABLEPI adds 32, so the byte
    // reads 12+32=44.
    EXPECT_EQ("44", controllerState(h, "defaults.flags40")); // bit 5 and bits 2-3
    EXPECT_EQ("45", controllerState(h, "defaults.spinDownTimeMinutes"));
    // Each colon-separated group is a hex byte filled in from the most significant end, so "50:0a"
    // gives 0x500A followed by six zero bytes.
    EXPECT_EQ(std::to_string(0x500A000000000000ULL), controllerState(h, "identity.sasAddress"));

    // The adapter report must reflect the new defaults; stripe exponent 5 is displayed as "16kB".
    Result all = h.cli(words("-AdpAllInfo -a0"));
    for (const char* line : {"Background Rate                  : 50 \n", "Strip Size                       : 16kB\n",
                             "BreakMirror RAID Support         : Yes\n", "Default spin down time in minutes: 45 \n"})
        EXPECT_NE(std::string::npos, all.out.find(line)) << line << all.out;
}

TEST(AdpSettings, EveryByteOfTheBlockPersists) {
    EmuHost h("adpsettings-persist");
    const std::string text = "QUADPORTCONNECTORMAP=5\nFAILPDONSMARTER=1\nNONREVERTIBLESPARES=1\nSNAPVDSPACE=10\n"
                             "AUTOSNAPVDSPACE=11\nVIEWSPACE=12\nDETECTCMETIMER=13\nDISABLEHII=1\n";
    makeHost(h, text);
    ASSERT_EQ(0, applySettings(h).exitCode);
    EXPECT_EQ("5", controllerState(h, "defaults.quadPortConnectorMap"));
    EXPECT_EQ("1", controllerState(h, "defaults.failPdOnSmarter"));
    EXPECT_EQ("1", controllerState(h, "defaults.nonRevertibleSpares"));
    EXPECT_EQ("10", controllerState(h, "defaults.snapVdSpace"));
    EXPECT_EQ("11", controllerState(h, "defaults.autoSnapVdSpace"));
    EXPECT_EQ("12", controllerState(h, "defaults.viewSpace"));
    EXPECT_EQ("13", controllerState(h, "defaults.cmeDetectSeconds"));
    EXPECT_EQ("32", controllerState(h, "defaults.flags41"));
    // Read back by the compare: every key matches what was written.
    clitest::writeFile(h.dir() + "/mfg.txt", text);
    Result r = h.cli(words("-AdpSetVerify -f mfg.txt -a0"));
    EXPECT_EQ(kBlankedLine + "Adapter #0\n\n\nDifferences Found:\nNone\n" + exitLine(0), r.out);
}

TEST(AdpSettings, UnknownKeysAreReportedAndTheRestApplies) {
    EmuHost h("adpsettings-unknown");
    // A 64-byte block size makes the second group of keys (ENABLEPI here) unknown, while the SSD
    // SMARTer bit stays known.
    h.emu(words("set controllers.0.defaults.blockSize 64"));
    // The first FLUSHTIME=9 is applied. "  FLUSHTIME=10" keeps its leading blanks as part of the
    // key, so it is rejected and does not overwrite 9.
    makeHost(h, "Bogus=1\nFLUSHTIME=9\n  FLUSHTIME=10\nENABLEPI=1\nSSDSMARTERENABLED=1\n");
    Result r = applySettings(h);
    // A key written with a leading blank is no key this command knows; with a 64-byte block the
    // second group is unknown too, while the SMARTer bits stay known.
    EXPECT_EQ(kBlankedLine + "\nInvalid Key: BOGUS\n\nInvalid Key:   FLUSHTIME\n\nInvalid Key: ENABLEPI\n" +
                  exitLine(0),
              r.out)
        << r.err;
    // Unknown keys are reported, but they do not fail the run; the exit code stays 0 and the known
    // keys are still written.
    EXPECT_EQ(0, r.exitCode);
    // The application log names each unknown key at Error level, and no success.
    const std::string log = clitest::logEntriesWithoutStamps(clitest::readFile(h.dir() + "/Vastrel.log"));
    for (const char* key : {"BOGUS", "  FLUSHTIME", "ENABLEPI"})
        EXPECT_NE(std::string::npos, log.find(std::string(" : Invalid Key: ") + key + "\n")) << log;
    // Each match of the Error tag counts one entry. The search restarts at at+1 so the same entry
    // is not found twice, and exactly one error is expected per invalid key.
    size_t errors = 0;
    for (size_t at = log.find("(Vastrelon)(Error) "); at != std::string::npos;
         at = log.find("(Vastrelon)(Error) ", at + 1))
        ++errors;
    EXPECT_EQ(3u, errors) << log;
    EXPECT_EQ(std::string::npos, log.find("successfully")) << log;
    EXPECT_EQ("9", controllerState(h, "defaults.flushTime"));
    // flags40 stays 0 because ENABLEPI was refused, and flags41 holds only the SSD SMARTer bit
    // (128), unlike the 64 set by SMARTERENABLED.
    EXPECT_EQ("0", controllerState(h, "defaults.flags40"));
    EXPECT_EQ("128", controllerState(h, "defaults.flags41"));
}

TEST(AdpSettings, ALongLineIsReadAsTwo) {
    EmuHost h("adpsettings-long-line");
    std::string first = "PHYPOLARITY=3";
    // The first pair is padded with blanks to 254 characters, and the second pair follows on the
    // same physical line. Both values being applied shows that the reader splits the line after
    // that length and reads the rest as a new line.
    first += std::string(254 - first.size(), ' ');
    makeHost(h, first + "FLUSHTIME=8\n");
    Result r = applySettings(h);
    EXPECT_EQ(0, r.exitCode) << r.out;
    EXPECT_EQ("3", controllerState(h, "defaults.phyPolarity"));
    EXPECT_EQ("8", controllerState(h, "defaults.flushTime"));
}

TEST(AdpSettings, SpinDownTimeZeroChangesNothingAndBiosModesFollowTheController) {
    EmuHost h("adpsettings-special-ranges");
    // CI byte 0x7A6 bit 2: the controller offers the two further continue-on-error modes.
    h.emu(words("set controllers.0.capabilities.extendedCaps 8650881"));
    makeHost(h, "SPINDOWNTIME=0\nBIOSCONTINUEONERROR=3\nZCRCONFIG=17\n");
    Result r = applySettings(h);
    EXPECT_EQ(0, r.exitCode) << r.out;
    // SPINDOWNTIME=0 leaves the stored 30 in place instead of writing 0. By contrast, 29 is
    // rejected as too short in the invalid rows below.
    EXPECT_EQ("30", controllerState(h, "defaults.spinDownTimeMinutes"));
    // Mode 3 is accepted here only because of the capability bit set above. Without it, mode 2 is
    // refused (BiosModeNotOffered).
    EXPECT_EQ("3", controllerState(h, "defaults.biosContinueOnError"));
    EXPECT_EQ("17", controllerState(h, "defaults.zcrConfig"));
}

// One case of a file that must be refused as a whole: name labels the test, text is the file
// content, and key is the key the error message must name.
struct InvalidRow {
    const char* name;
    const char* text;
    const char* key;
};

// Gives gtest the row name to print in failure messages, instead of its default dump of the
// struct's bytes.
void PrintTo(const InvalidRow& r, std::ostream* os) { *os << r.name; }

// Several rows put a valid key before the bad one (RateAboveRange). FLUSHTIME=4294967297 is
// 2^32+1, which must be refused rather than wrapping to 1. PHYPOLARITY and CACHEDIO show that the
// byte range applies to any key.
const InvalidRow kInvalidRows[] = {
    {"RateAboveRange", "FLUSHTIME=9\nBACKGROUNDRATE=101\n", "BACKGROUNDRATE"},
    {"Negative", "BACKGROUNDRATE=-1\n", "BACKGROUNDRATE"},
    {"StripAboveController", "stripesize=12\n", "STRIPESIZE"},
    {"StripBelowController", "stripesize=3\n", "STRIPESIZE"},
    {"SpinDownTooShort", "SPINDOWNTIME=29\n", "SPINDOWNTIME"},
    {"SpinDownAboveSixteenBits", "SPINDOWNTIME=65536\n", "SPINDOWNTIME"},
    {"AnyKeyAboveByte", "PHYPOLARITY=256\n", "PHYPOLARITY"},
    {"AnyKeyNegative", "CACHEDIO=-3\n", "CACHEDIO"},
    {"BeyondThirtyTwoBits", "FLUSHTIME=4294967297\n", "FLUSHTIME"},
    {"BiosModeNotOffered", "BIOSCONTINUEONERROR=2\n", "BIOSCONTINUEONERROR"},
    {"ZcrGap", "ZCRCONFIG=2\n", "ZCRCONFIG"},
    {"BitKeyAboveOne", "SMARTERENABLED=2\n", "SMARTERENABLED"},
    {"TwoBitKeyAboveThree", "BREAKMIRRORRAIDSUPPORT=4\n", "BREAKMIRRORRAIDSUPPORT"},
    {"AddressGroupAboveByte", "SASADDRESS=100:0a\n", "SASADDRESS"},
    {"AddressOfNineGroups", "SASADDRESS=1:2:3:4:5:6:7:8:9\n", "SASADDRESS"},
};

class AdpSettingsInvalid : public testing::TestWithParam<InvalidRow> {};

TEST_P(AdpSettingsInvalid, NothingIsWritten) {
    const InvalidRow& r = GetParam();
    EmuHost h(std::string("adpsettings-invalid-") + r.name);
    makeHost(h, r.text);
    // The full controller state is taken before the run, so the comparison afterwards proves that
    // no key was written, not even the valid ones.
    const std::string before = controllersState(h);
    Result run = applySettings(h);
    EXPECT_EQ(kBlankedLine + "\nFailed to Program the Adapter because of invalid value of key: " + r.key + ".\n" +
                  exitLine(3),
              run.out)
        << run.err;
    EXPECT_EQ(3, run.exitCode);
    // No write opcode may reach the controller at all; the value check happens before anything is
    // sent.
    EXPECT_EQ(0u, journalCount(h, 0x010E0202));
    EXPECT_EQ(before, controllersState(h));
}

// The lambda names each instance after its row, so a failure reads, for example,
// Values/AdpSettingsInvalid.NothingIsWritten/ZcrGap.
INSTANTIATE_TEST_SUITE_P(Values, AdpSettingsInvalid, testing::ValuesIn(kInvalidRows),
                         [](const testing::TestParamInfo<InvalidRow>& i) { return std::string(i.param.name); });

TEST(AdpSettings, OnlyReadingOnTheSettingsOemIsOffered) {
    // Each refusal says why on one line of its own.
    struct Row {
        const char* oemId;
        const char* line;
        const char* reason;
    } rows[] = {
        {"8", "-AdpSettings -Write -f settings.txt -a0",
         "Adapter 0: -AdpSettings -Write is not supported; -Read programs the settings from a file.\n"},
        {"2", "-AdpSettings -Read -f settings.txt -a0", "Adapter 0: -AdpSettings is not supported on this adapter.\n"},
        {"8", "-AdpSettings -Read -f missing.txt -a0", "ERROR: Failed to open file missing.txt.\n"}};
    // A fresh host is built for each row. Every refusal exits 1 with no write sent and no state
    // changed, whether it comes from the mode, the OEM or a missing file.
    for (const Row& r : rows) {
        EmuHost h("adpsettings-refused");
        makeHost(h, "FLUSHTIME=9\n", r.oemId);
        const std::string before = controllersState(h);
        Result run = h.cli(words(r.line));
        EXPECT_EQ(kBlankedLine + r.reason + exitLine(1), run.out) << r.line;
        EXPECT_EQ(1, run.exitCode) << r.line;
        EXPECT_EQ(0u, journalCount(h, 0x010E0202)) << r.line;
        EXPECT_EQ(before, controllersState(h)) << r.line;
    }
}

TEST(AdpSettings, ARefusedWriteIsReported) {
    EmuHost h("adpsettings-write-refused");
    makeHost(h, "FLUSHTIME=9\n");
    // The emulator answers the write with status 3, so the values pass the checks but the
    // controller refuses them.
    h.emu(words("fault status --opcode 0x010E0202 --status 3"));
    const std::string before = controllersState(h);
    Result run = applySettings(h);
    // find returning 0 means the output begins with this line. The key name is empty because no
    // single key was at fault.
    EXPECT_EQ(0u, run.out.find(kBlankedLine + "\nFailed to Program the Adapter because of invalid value of key: .\n"))
        << run.out;
    EXPECT_EQ(3, run.exitCode);
    EXPECT_EQ(before, controllersState(h));
}

// ---- -AdpSetVerify ---------------------------------------------------------------------------

const std::string kHeading = "Adapter #0\n\n\nDifferences Found:\n";

Result verify(const EmuHost& h, const std::string& text) {
    clitest::writeFile(h.dir() + "/mfg.txt", text);
    return h.cli(words("-AdpSetVerify -f mfg.txt -a0"));
}

// Turns a decimal state string into hex text, e.g. "4660" becomes "0x1234" with the prefix or
// "1234" without; the prefixed form uses upper-case digits. std::stoul throws if the text is not a
// number.
std::string hex(const std::string& decimal, bool prefix) {
    char text[16];
    // 16 bytes hold "0x", eight hex digits and the terminator, which is enough for any 32-bit
    // unsigned value.
    snprintf(text, sizeof text, prefix ? "0x%X" : "%x", static_cast<unsigned>(std::stoul(decimal)));
    return text;
}

TEST(AdpSetVerify, AFileOfCommentsHasNoDifferences) {
    EmuHost h("adpverify-comments");
    // Comments, blank lines, an empty value and a key like SERIALNUMBER produce no difference and
    // no invalid-key line.
    Result r = verify(h, "# nothing to compare\n\n   # indented comment\nSTRIPESIZE=\nSERIALNUMBER=SV1\n");
    EXPECT_EQ(kBlankedLine + kHeading + "None\n" + exitLine(0), r.out) << r.err;
    EXPECT_EQ(0, r.exitCode);
}

TEST(AdpSetVerify, MatchingValuesFromTheControllerHaveNoDifferences) {
    EmuHost h("adpverify-match");
    // Four different ids, so that each key is seen to read its own field.
    h.emu(words("set controllers.0.identity.subVendorId 4660"));
    // Hex values are given both with and without "0x", and with mixed case and blanks, to show
    // that verify reads ids as hex either way.
    const std::string text = "SUBDEVICEID=" + hex(controllerState(h, "identity.subDeviceId"), true) + "\n" +
                             "VENDORID=" + hex(controllerState(h, "identity.vendorId"), true) + "\n" +
                             "subvendorid = " + hex(controllerState(h, "identity.subVendorId"), false) +
                             "  # hex without 0x\n" +
                             "DEVICEID=" + hex(controllerState(h, "identity.deviceId"), false) + "\n" +
                             "OEM=" + controllerState(h, "identity.oemId") + "\n" +
                             "CLUSTERDISABLE=" + controllerState(h, "identity.oemClusterDisable") + "\n" +
                             "STRIPESIZE=" + controllerState(h, "defaults.stripSizeExp") + "\n" +
                             "writeback = " + controllerState(h, "defaults.writePolicy") + "\n" +
                             "SPINDOWNTIME=" + controllerState(h, "defaults.spinDownTimeMinutes") + "\n" +
                             "BREAKMIRRORRAIDSUPPORT=0\nSMARTERENABLED=0\n";
    Result r = verify(h, text);
    EXPECT_EQ(kBlankedLine + kHeading + "None\n" + exitLine(0), r.out) << text;
    EXPECT_EQ(0, r.exitCode);
}

TEST(AdpSetVerify, EachDifferingKeyIsNamed) {
    EmuHost h("adpverify-differ");
    h.emu(words("set controllers.0.defaults.flags40 12"));
    const std::string vendor = controllerState(h, "identity.vendorId");
    // A decimal id written without "0x" is parsed as hex, so the values differ. The leading "1" on
    // DEVICEID pushes it past 16 bits.
    const std::string text = "VENDORID=" + vendor + "\n" + // decimal text read as hexadecimal
                             "DEVICEID=0x1" + hex(controllerState(h, "identity.deviceId"), false) +
                             "\n" + // beyond 16 bits
                             "FLUSHTIME=" + std::to_string(std::stoul(controllerState(h, "defaults.flushTime")) + 1) +
                             "\n" + "BREAKMIRRORRAIDSUPPORT=3\n" + // both bits set: the same
                             "TTYLOGINFLASH=1\n" + "FLUSHTIME=256\n";
    Result r = verify(h, text);
    // Each differing line is named in the controller's own spelling, not the key's. A key given
    // twice is reported once per line, which is why flushTime appears twice.
    // BREAKMIRRORRAIDSUPPORT=3 is left out because flags40=12 already has both bits set.
    EXPECT_EQ(kBlankedLine + kHeading + "VendorId\nDeviceId\nflushTime\nttyLogInFlash\nflushTime\n" + exitLine(1), r.out)
        << text;
    EXPECT_EQ(1, r.exitCode);
}

TEST(AdpSetVerify, UnknownKeysAndTheSecondGroupOfAShortBlockAreInvalidKeys) {
    EmuHost h("adpverify-invalid-keys");
    h.emu(words("set controllers.0.defaults.blockSize 64"));
    Result r = verify(h, "bogus=1\nENABLEPI=1\nENABLEEMERGENCYSPARE=1\nSSDSMARTERENABLED=1\n");
    // Each invalid key is printed after a blank line. SSDSMARTERENABLED stays known with a 64-byte
    // block, and its value 1 differs from the cleared flags41.
    EXPECT_EQ(kBlankedLine + kHeading +
                  "\nInvalid Key: BOGUS\n\nInvalid Key: ENABLEPI\n\nInvalid Key: ENABLEEMERGENCYSPARE\n"
                  "SSDSMARTerEnabled\n" +
                  exitLine(1),
              r.out);
    EXPECT_EQ(1, r.exitCode);
}

TEST(AdpSetVerify, AFileThatCannotBeOpenedIsNamedAfterTheHeading) {
    EmuHost h("adpverify-missing");
    Result r = h.cli(words("-AdpSetVerify -f missing.txt -a0"));
    // Only the adapter line precedes the error; the "Differences Found" part of the heading is
    // never printed.
    EXPECT_EQ(kBlankedLine + "Adapter #0\n\nERROR: Failed to open file missing.txt.\n" + exitLine(1), r.out);
    EXPECT_EQ(1, r.exitCode);
}

TEST(AdpSetVerify, AChangeMadeBySettingsShowsAsAMatch) {
    EmuHost h("adpverify-after-settings");
    makeHost(h, "FLUSHTIME=21\nSMARTERENABLED=1\n");
    ASSERT_EQ(0, applySettings(h).exitCode);
    // OEM=8 matches because makeHost set the OEM id to "8" before the apply.
    Result r = verify(h, "FLUSHTIME=21\nSMARTERENABLED=1\nOEM=8\n");
    EXPECT_EQ(kBlankedLine + kHeading + "None\n" + exitLine(0), r.out);
}

} // namespace
