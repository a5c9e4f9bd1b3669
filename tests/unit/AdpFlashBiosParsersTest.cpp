// The parsers of -AdpFwFlash, -AdpBIOS, -AdpAutoRbld and -AdpBootDrive: lines scanned and checked
// by the grammar, then parsed by the parser the factory registered for the command word. Each row
// is one line and the fields every parsed object of it must carry (or a failed parse).

#include "frontend/ParsedObjectsAdapter.h"
#include "support/ParseLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using clitest::ParsedLine;

// Collects each parsed object's adapter number in list order, so one comparison checks both how
// many objects there are and their order. -aALL shows up as a single object with adapter 252.
std::vector<int> adaptersOf(const ParsedLine& o) {
    std::vector<int> v;
    for (ParsedObject* p : o.all())
        v.push_back(p->getAdapter());
    return v;
}

// One line, whether it parses, the adapter of each object, and the flag and firmware-type values
// every object must carry. The flags are compared as ints.
struct FlashRow {
    const char* line;
    bool parses;
    std::vector<int> adapters;
    int resetNow, noSigChk, noVerChk, fwType;
};

void PrintTo(const FlashRow& r, std::ostream* os) { *os << r.line; }

class AdpFlashParserTest : public testing::TestWithParam<FlashRow> {};

// parseCommandLine fills o.list and leaves it null on refusal. Every object must be an
// AdpFwFlashPo with command id 60 and the file fw.rom, whatever the flags are.
TEST_P(AdpFlashParserTest, ParsesTheLine) {
    const FlashRow& r = GetParam();
    ParsedLine o;
    clitest::parseCommandLine(r.line, o.list);
    ASSERT_EQ(r.parses, o.list != nullptr);
    if (!r.parses)
        return;
    EXPECT_EQ(r.adapters, adaptersOf(o));
    for (ParsedObject* p : o.all()) {
        AdpFwFlashPo* po = dynamic_cast<AdpFwFlashPo*>(p);
        ASSERT_NE(nullptr, po);
        EXPECT_EQ(60, po->getCommandId());
        EXPECT_STREQ("fw.rom", po->getFileName().c_str());
        EXPECT_EQ(r.resetNow, po->isResetNow());
        EXPECT_EQ(r.noSigChk, po->isNoSigChk());
        EXPECT_EQ(r.noVerChk, po->isNoVerChk());
        EXPECT_EQ(r.fwType, po->getFwType());
    }
}

// Flags are matched without regard to case (-nosigchk) and may come in any order. -a0,1 gives one
// object per adapter. -FWTYPE takes 255.
INSTANTIATE_TEST_SUITE_P(
    Lines, AdpFlashParserTest,
    testing::Values(FlashRow{"-AdpFwFlash -f fw.rom -a0", true, {0}, 0, 0, 0, 0},
                    FlashRow{"-AdpFwFlash -f fw.rom -ResetNow -NoVerChk -a0", true, {0}, 1, 0, 1, 0},
                    FlashRow{"-AdpFwFlash -f fw.rom -NoVerChk -NoSigChk -a0,1", true, {0, 1}, 0, 1, 1, 0},
                    FlashRow{"-AdpFwFlash -f fw.rom -nosigchk -a0", true, {0}, 0, 1, 0, 0},
                    FlashRow{"-AdpFwFlash -f fw.rom -ResetNow -NoSigChk -NoVerChk -FWTYPE 1 -a2", true, {2}, 1, 1, 1, 1},
                    FlashRow{"-AdpFwFlash -f fw.rom -FWTYPE 255 -aALL", true, {252}, 0, 0, 0, 255},
                    // A type that does not fit its 8 bits is refused, never cut: 257 would pass
                    // for type 1, which lifts the image size rule.
                    FlashRow{"-AdpFwFlash -f fw.rom -FWTYPE 257 -a0", false, {}, 0, 0, 0, 0},
                    FlashRow{"-AdpFwFlash -f fw.rom -FWTYPE 258 -a0", false, {}, 0, 0, 0, 0}));

// The clone of the first object of an -aALL line must carry every option. -NoVerChk is left off
// the line, so its 0 tells a copied false apart from a set flag, and FWTYPE 1 tells a copied type
// apart from the default 0.
TEST(AdpFlashParser, CloneCarriesEveryField) {
    ParsedLine o;
    clitest::parseCommandLine("-AdpFwFlash -f fw.rom -ResetNow -NoSigChk -FWTYPE 1 -aALL", o.list);
    ASSERT_NE(nullptr, o.list);
    // at(0) throws instead of reading past the end if the list is empty. unique_ptr frees the
    // clone.
    std::unique_ptr<ParsedObject> copy(o.all().at(0)->clone());
    AdpFwFlashPo* po = dynamic_cast<AdpFwFlashPo*>(copy.get());
    ASSERT_NE(nullptr, po);
    EXPECT_STREQ("fw.rom", po->getFileName().c_str());
    EXPECT_EQ(1, po->isResetNow());
    EXPECT_EQ(1, po->isNoSigChk());
    EXPECT_EQ(0, po->isNoVerChk());
    EXPECT_EQ(1, po->getFwType());
}

// One -AdpBIOS or -AdpAutoRbld line and the operation number each of its objects must carry.
struct OperationRow {
    const char* line;
    bool parses;
    std::vector<int> adapters;
    uint16_t operation;
};

void PrintTo(const OperationRow& r, std::ostream* os) { *os << r.line; }

class AdpOperationParserTest : public testing::TestWithParam<OperationRow> {};

// The rows of both commands run through one test, so each object type is tried in turn. Any other
// type records a failure and gives 0, which no row expects.
uint16_t operationOf(ParsedObject* p) {
    if (AdpBiosParsedObject* bios = dynamic_cast<AdpBiosParsedObject*>(p))
        return bios->getOperation();
    if (AdpAutoRbldParsedObject* rebuild = dynamic_cast<AdpAutoRbldParsedObject*>(p))
        return rebuild->getOperation();
    ADD_FAILURE() << "not a BIOS or auto-rebuild object";
    return 0;
}

// Every object on a line carries the same single operation, checked after the adapter list.
TEST_P(AdpOperationParserTest, TakesTheOneOperation) {
    const OperationRow& r = GetParam();
    ParsedLine o;
    clitest::parseCommandLine(r.line, o.list);
    ASSERT_EQ(r.parses, o.list != nullptr);
    if (!r.parses)
        return;
    EXPECT_EQ(r.adapters, adaptersOf(o));
    for (ParsedObject* p : o.all())
        EXPECT_EQ(r.operation, operationOf(p));
}

// -Disable and -Dsbl give the same operation. -AdpAutoRbld's Enbl, Dsbl and Dsply give the same
// numbers as -AdpBIOS's.
INSTANTIATE_TEST_SUITE_P(Lines, AdpOperationParserTest,
                         testing::Values(OperationRow{"-AdpBIOS -Dsply -a0,1", true, {0, 1}, 359},
                                         OperationRow{"-AdpBIOS -Disable -a0", true, {0}, 356},
                                         OperationRow{"-AdpBIOS -Dsbl -a0", true, {0}, 356},
                                         OperationRow{"-AdpBIOS -Enbl -a0", true, {0}, 355},
                                         OperationRow{"-AdpBIOS -SOE -a0", true, {0}, 258},
                                         OperationRow{"-AdpBIOS -BE -a0", true, {0}, 259},
                                         OperationRow{"-AdpBIOS -HCOE -aALL", true, {252}, 674},
                                         OperationRow{"-AdpBIOS -HSM -a0", true, {0}, 675},
                                         OperationRow{"-AdpBIOS -EnblAutoSelectBootLd -a0", true, {0}, 392},
                                         OperationRow{"-AdpBIOS -DsblAutoSelectBootLd -a0", true, {0}, 393},
                                         OperationRow{"-AdpAutoRbld -Enbl -a2", true, {2}, 355},
                                         OperationRow{"-AdpAutoRbld -Dsbl -a0", true, {0}, 356},
                                         OperationRow{"-AdpAutoRbld -Dsply -a0", true, {0}, 359}));

// One -AdpBootDrive line with its operation, the LD number (255 when the line names a drive
// instead of -L), and the first drive's enclosure and slot.
struct BootRow {
    const char* line;
    bool parses;
    std::vector<int> adapters;
    uint16_t operation;
    int ld;
    int drives; // -1: no drive list
    int enclosure, slot;
};

void PrintTo(const BootRow& r, std::ostream* os) { *os << r.line; }

class AdpBootDriveParserTest : public testing::TestWithParam<BootRow> {};

// Every object must be an AdpBootDriveParsedObject with command id 14. Only the first drive is
// compared, because no accepted row names more than one.
TEST_P(AdpBootDriveParserTest, TakesOperationAndDrive) {
    const BootRow& r = GetParam();
    ParsedLine o;
    clitest::parseCommandLine(r.line, o.list);
    ASSERT_EQ(r.parses, o.list != nullptr);
    if (!r.parses)
        return;
    EXPECT_EQ(r.adapters, adaptersOf(o));
    for (ParsedObject* p : o.all()) {
        AdpBootDriveParsedObject* po = dynamic_cast<AdpBootDriveParsedObject*>(p);
        ASSERT_NE(nullptr, po);
        EXPECT_EQ(14, po->getCommandId());
        EXPECT_EQ(r.operation, po->getOperation());
        EXPECT_EQ(r.ld, po->getLd());
        ArrayList<EnclSlotId*>* drives = po->getPhysDrvList();
        // A null list pointer is how "no drive list" shows. continue skips the drive checks for
        // this object only and goes on to the next.
        if (r.drives < 0) {
            EXPECT_EQ(nullptr, drives);
            continue;
        }
        ASSERT_NE(nullptr, drives);
        ASSERT_EQ(r.drives, drives->getCount());
        EXPECT_EQ(r.enclosure, drives->get(0)->getEnclosureId());
        EXPECT_EQ(r.slot, drives->get(0)->getSlot());
    }
}

// -PhysDrv[:4] leaves out the enclosure and expects enclosure 0xFFFF. A list of two drives is
// refused. -Get expects no LD (255) and no drive list.
INSTANTIATE_TEST_SUITE_P(
    Lines, AdpBootDriveParserTest,
    testing::Values(BootRow{"-AdpBootDrive -Set -L3 -a0", true, {0}, 360, 3, -1, 0, 0},
                    BootRow{"-AdpBootDrive -unSet -PhysDrv[32:4] -a0", true, {0}, 651, 255, 1, 32, 4},
                    BootRow{"-AdpBootDrive -Set -PhysDrv[:4] -a0", true, {0}, 360, 255, 1, 0xFFFF, 4},
                    BootRow{"-AdpBootDrive -Set -PhysDrv[32:4] -a0,1", true, {0, 1}, 360, 255, 1, 32, 4},
                    BootRow{"-AdpBootDrive -Set -PhysDrv[32:4,32:5] -a0", false, {}, 0, 0, 0, 0, 0},
                    BootRow{"-AdpBootDrive -Get -a0,1", true, {0, 1}, 361, 255, -1, 0, 0}));

} // namespace
