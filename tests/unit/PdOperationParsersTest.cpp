// The parsers of the drive operations (rebuild, copyback, clear) and of the drive firmware
// download: lines scanned and checked by the grammar, then parsed by the registered parser.
#include "frontend/ParsedObjectsPd.h"
#include "parsers/pd/PdOperationParsers.h"
#include "support/ParseLine.h"

#include <gtest/gtest.h>

#include <ctype.h>

#include <string>
#include <vector>

namespace {

using clitest::ParsedLine;

// Renders each element as " E:S" with a leading blank; a null list gives an empty string, just as
// an empty list does.
std::string drivesText(const ArrayList<EnclSlotId*>* list) {
    std::string text;
    for (unsigned char i = 0; list && i < list->getCount(); ++i)
        text += " " + std::to_string(list->get(i)->getEnclosureId()) + ":" + std::to_string(list->get(i)->getSlot());
    return text;
}

// Overload for the online-style drive records, whose accessors are getEnclId and getSlotId.
std::string drivesText(const ArrayList<PdIdListObject*>* list) {
    std::string text;
    for (unsigned char i = 0; list && i < list->getCount(); ++i)
        text += " " + std::to_string(list->get(i)->getEnclId()) + ":" + std::to_string(list->get(i)->getSlotId());
    return text;
}

// What an object carries, as one text, whichever command built it.
std::string describe(const ParsedObject* p) {
    // Every description starts with the code and the adapter. The first dynamic_cast that matches
    // adds that type's fields and returns, so a type not listed here gets only those two values.
    std::string text = "code " + std::to_string(p->getCommandId()) + " adapter " + std::to_string(p->getAdapter());
    if (auto* r = dynamic_cast<const PdRebuildParsedObject*>(p))
        return text + " op " + std::to_string(r->getOperation()) + " drives" + drivesText(r->drives);
    if (auto* c = dynamic_cast<const PdCopyBackParsedObject*>(p))
        return text + " op " + std::to_string(c->getOperation()) + " drives" + drivesText(c->drives);
    if (auto* c = dynamic_cast<const PdClrParsedObject*>(p))
        return text + " op " + std::to_string(c->operation) + " drives" + drivesText(c->getPhysDrvList());
    // The flags print as 0 or 1 through std::to_string.
    if (auto* f = dynamic_cast<const PdFwDownloadPo*>(p))
        return text + " file " + f->getFileName().c_str() + " mode " + std::to_string(f->getMode()) + " bridge " +
               std::to_string(f->isSataBridge()) + " activate " + std::to_string(f->isForceActivate()) + " devid " +
               std::to_string(f->isEncdevIdList()) + " drives" + drivesText(f->getPhysDrvList());
    return text;
}

struct ParseCase {
    const char* line;
    // An empty vector also requires a null list, as checked in Objects.
    std::vector<std::string> objects; // empty: the parse fails
    std::string printed;              // what the parser itself prints
};

// Lets gtest print a case as its command line instead of as raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.line; }

// Characters other than letters and digits become '_', and the index is appended so each test name
// is unique and valid for gtest. For example, "-a0" becomes "_a0".
std::string lineName(const ::testing::TestParamInfo<ParseCase>& info) {
    std::string name;
    for (const char* c = info.param.line; *c; ++c)
        name += isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name + "_" + std::to_string(info.index);
}

class PdOperationParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(PdOperationParseTest, Objects) {
    const ParseCase& c = GetParam();
    ParsedLine p;
    testing::internal::CaptureStdout();
    clitest::parseCommandLine(c.line, p.list);
    // The text is captured across the whole run, scanner and parser together.
    std::string printed = testing::internal::GetCapturedStdout();
    std::vector<std::string> objects;
    for (unsigned char i = 0; p.list && i < p.list->getCount(); ++i)
        objects.push_back(describe(p.list->get(i)));
    EXPECT_EQ(c.objects, objects);
    // Only a substring is required, so anything else printed around the parser's message does not
    // fail the check.
    if (!c.printed.empty()) {
        EXPECT_NE(std::string::npos, printed.find(c.printed)) << printed;
    }
    if (c.objects.empty()) {
        EXPECT_EQ(nullptr, p.list);
    }
}

// Each option word picks an operation value: -Start gives 353 for both rebuild and copyback, while
// PDClear numbers its options 0 to 3. The drive placeholders render as ":7" → 65535:7 and "?:2" →
// 52428:2. A blank before the colon fails the whole parse.
INSTANTIATE_TEST_SUITE_P(
    DriveOperations, PdOperationParseTest,
    ::testing::Values(
        ParseCase{"-PDRbld -Start -PhysDrv[32:0,32:1] -a0,1",
                  {"code 40 adapter 0 op 353 drives 32:0 32:1", "code 40 adapter 1 op 353 drives 32:0 32:1"},
                  ""},
        ParseCase{"-PDRbld -Start -PhysDrv[32:0,32:1] -aALL", {"code 40 adapter 252 op 353 drives 32:0 32:1"}, ""},
        ParseCase{"-PDRbld -Suspend -PhysDrv[:7,?:2] -a0", {"code 40 adapter 0 op 627 drives 65535:7 52428:2"}, ""},
        ParseCase{"-PDRbld -Resume -PhysDrv[32:0] -a0", {"code 40 adapter 0 op 628 drives 32:0"}, ""},
        ParseCase{"-PDRbld -ProgDsply -PhysDrv[32:0] -a0", {"code 40 adapter 0 op 358 drives 32:0"}, ""},
        ParseCase{"-PDRbld -Start -PhysDrv[32 :0] -a0", {}, ""},
        ParseCase{
            "-PDCpyBk -Start -PhysDrv[32:0,32:5,32:6] -a0", {"code 81 adapter 0 op 353 drives 32:0 32:5 32:6"}, ""},
        ParseCase{"-PDCpyBk -Abort -PhysDrv[32:0] -a0", {"code 81 adapter 0 op 354 drives 32:0"}, ""},
        ParseCase{"-PDCpyBk -ShowProg -PhysDrv[32:0] -a0", {"code 81 adapter 0 op 357 drives 32:0"}, ""},
        ParseCase{"-PDClear -Start -PhysDrv[32:5,32:6] -a0", {"code 41 adapter 0 op 0 drives 32:5 32:6"}, ""},
        ParseCase{"-PDClear -Abort -PhysDrv[32:5] -a0", {"code 41 adapter 0 op 1 drives 32:5"}, ""},
        ParseCase{"-PDClear -ShowProg -PhysDrv[32:5] -a0", {"code 41 adapter 0 op 2 drives 32:5"}, ""},
        ParseCase{"-PDClear -ProgDsply -PhysDrv[32:5] -a0", {"code 41 adapter 0 op 3 drives 32:5"}, ""},
        ParseCase{"-PDClear -Start -PhysDrv[32 :5] -a0", {}, ""}),
    lineName);

// Without -mode the object gets mode 7, and -mode 6 is refused. A .dlp file name counts as
// deprecated whatever its letter case. -EncdevId gives drives with slot 0 and sets the device-id
// flag. -Offline is refused as an invalid command.
INSTANTIATE_TEST_SUITE_P(
    FirmwareDownload, PdOperationParseTest,
    ::testing::Values(
        ParseCase{"-PdFwDownload -PhysDrv[32:2] -f fw.bin -a0",
                  {"code 73 adapter 0 file fw.bin mode 7 bridge 0 activate 0 devid 0 drives 32:2"},
                  ""},
        ParseCase{"-PdFwFlash -SataBridge -PhysDrv[32:2,:3] -f fw.dab -mode 5 -a0,1",
                  {"code 73 adapter 0 file fw.dab mode 5 bridge 1 activate 0 devid 0 drives 32:2 65535:3",
                   "code 73 adapter 1 file fw.dab mode 5 bridge 1 activate 0 devid 0 drives 32:2 65535:3"},
                  ""},
        ParseCase{"-PdFwDownload -ForceActivate -EncdevId[1,2] -f fw.Dlp -a0",
                  {"code 73 adapter 0 file fw.Dlp mode 7 bridge 0 activate 1 devid 1 drives 1:0 2:0"},
                  ""},
        ParseCase{"-PdFwDownload -EncdevId[ 12 ,65535] -f ./fw.dlp -a0",
                  {"code 73 adapter 0 file ./fw.dlp mode 7 bridge 0 activate 0 devid 1 drives 12:0 65535:0"},
                  ""},
        ParseCase{"-PdFwDownload -EncdevId[1 2] -f fw.bin -a0", {}, ""},
        ParseCase{"-PdFwDownload -EncdevId[70000] -f fw.bin -a0", {}, ""},
        ParseCase{"-PdFwDownload -PhysDrv[32:2] -f fw.bin -mode 6 -a0", {}, "Unsupported mode \n"},
        ParseCase{"-PdFwDownload -PhysDrv[32:2] -f fw.dlp -a0", {}, "This command is deprecated.\n"},
        ParseCase{"-PdFwDownload -PhysDrv[32:2] -f FW.DLP -a0", {}, "This command is deprecated.\n"},
        ParseCase{"-PdFwDownload -Offline -PhysDrv[32:2] -f fw.bin -a0", {}, "Invalid command.\n"},
        ParseCase{"-PdFwDownload -PhysDrv[32 :2] -f fw.bin -a0", {}, ""}),
    lineName);

// The device-id list text as the parser reads it: elements at commas, blanks around them, an empty
// element device 0, a trailing comma nothing more; anything but a decimal number up to 65535 fails.
struct DeviceIdCase {
    const char* name;
    const char* text;
    std::string drives; // "none": the list is refused
};

// The text is quoted so that empty and blank-only texts can be told apart in failure messages.
void PrintTo(const DeviceIdCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class DeviceIdListTest : public ::testing::TestWithParam<DeviceIdCase> {};

TEST_P(DeviceIdListTest, Drives) {
    EnclSlotList* list = PdFwDownloadParser::parseDeviceIdList(GetParam().text);
    // A refused list shows as "none", and an accepted empty list shows as "", so the two outcomes
    // stay distinct.
    EXPECT_EQ(GetParam().drives, list ? drivesText(list) : std::string("none"));
    ParserUtil::deleteEnclSlotList(list);
}

// An empty text gives an empty list, not a refusal. An empty element or a lone blank becomes
// device 0, and a trailing comma adds nothing. "0000012" is refused although its value is 12.
INSTANTIATE_TEST_SUITE_P(
    Texts, DeviceIdListTest,
    ::testing::Values(DeviceIdCase{"Empty", "", ""}, DeviceIdCase{"EmptyElement", "1,,2", " 1:0 0:0 2:0"},
                      DeviceIdCase{"TrailingComma", "1,", " 1:0"}, DeviceIdCase{"OneBlank", " ", " 0:0"},
                      DeviceIdCase{"BlanksAround", " 12 , 65535 ", " 12:0 65535:0"},
                      DeviceIdCase{"BlankInside", "1 2", "none"}, DeviceIdCase{"TooLarge", "70000", "none"},
                      DeviceIdCase{"NotADigit", "1a", "none"}, DeviceIdCase{"LongZeros", "0000012", "none"}),
    [](const ::testing::TestParamInfo<DeviceIdCase>& info) { return std::string(info.param.name); });

} // namespace
