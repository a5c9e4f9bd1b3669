// The selector-only parsers of the logical-drive and configuration commands: lines scanned and
// checked by the grammar, then parsed by the parser the factory registered for the command word.

#include "frontend/ParsedObjectsLdCfg.h"
#include "support/ParseLine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using clitest::ParsedLine;

// Logical-drive objects expose their list through getLdAt, deletion objects through their own lds
// member; an object of neither kind, such as the one -CfgClr builds, gives an empty list.
std::vector<int> ldsOf(const ParsedObject* p) {
    std::vector<int> lds;
    if (const LdParsedObject* ld = dynamic_cast<const LdParsedObject*>(p))
        for (unsigned char i = 0; i < ld->getLdCount(); ++i)
            lds.push_back(ld->getLdAt(i));
    if (const LdDelParsedObject* del = dynamic_cast<const LdDelParsedObject*>(p))
        for (unsigned char i = 0; i < del->lds->getCount(); ++i)
            lds.push_back(del->lds->get(i));
    return lds;
}

// The force flag of the objects that carry one, else -1.
int forceOf(const ParsedObject* p) {
    // The checks run from LdInfoParsedObject down, and the first cast that succeeds decides the
    // value returned.
    if (const LdInfoParsedObject* info = dynamic_cast<const LdInfoParsedObject*>(p))
        return info->isForce();
    if (const LdDelParsedObject* del = dynamic_cast<const LdDelParsedObject*>(p))
        return del->force;
    if (const AdpCfgClrParsedObject* clr = dynamic_cast<const AdpCfgClrParsedObject*>(p))
        return clr->force;
    return -1;
}

// Each row gives the expected command id, one adapter per object in order, the list every object
// must carry, and the force flag.
TEST(LdSelectorParsers, OneObjectPerAdapterWithItsOwnLogicalDriveList) {
    struct Row {
        const char* line;
        uint16_t code;
        std::vector<int> adapters;
        std::vector<int> lds;
        int force; // -1: the object has no force flag
    } rows[] = {
        {"-LDInfo -L0,1 -a0,1", 27, {0, 1}, {0, 1}, 0},
        {"-LDInfo -Lall -aALL", 27, {252}, {64}, 0},
        {"-DiscardPreservedCache -Lall -force -aALL", 95, {252}, {64}, 1},
        {"-DiscardPreservedCache -L3 -a0", 95, {0}, {3}, 0},
        {"-CfgLdDel -LALL -Force -a0", 57, {0}, {64}, 1},
        {"-CfgVeltaMoreDel -L1 -a0", 112, {0}, {1}, 0},
        {"-LDBBMClr -L1,1 -a0,0,1", 99, {0, 1}, {1, 1}, -1},
        {"-GetBbtEntries -L2 -a0", 127, {0}, {2}, -1},
        {"-LDMakeSecure -L0 -a0", 92, {0}, {0}, -1},
        {"-GetLDExpansionInfo -L0 -a1", 106, {1}, {0}, -1},
        {"-CfgClr -aALL", 55, {252}, {}, 0},
        {"-CfgClr -Force -a1", 55, {1}, {}, 1},
        {"-CfgDsply -a0", 51, {0}, {}, -1},
        {"-CfgVeltaMoreDsply -a0", 131, {0}, {}, -1},
        {"-LdPdInfo -a0,1", 31, {0, 1}, {}, -1},
        {"-CfgFreeSpaceInfo -a0,1", 56, {0, 1}, {}, -1},
    };
    // A fresh ParsedLine for each row keeps a refused line from leaving the previous row's objects
    // behind.
    for (const Row& r : rows) {
        ParsedLine p;
        p.parse(r.line);
        // ASSERT rather than EXPECT, because a wrong count would index r.adapters out of range; it
        // also ends the whole test at the first such row.
        ASSERT_EQ(r.adapters.size(), p.count()) << r.line;
        for (unsigned i = 0; i < p.count(); ++i) {
            EXPECT_EQ(r.code, p.at(i)->getCommandId()) << r.line;
            EXPECT_EQ(r.adapters[i], p.at(i)->getAdapter()) << r.line;
            EXPECT_EQ(r.lds, ldsOf(p.at(i))) << r.line;
            EXPECT_EQ(r.force, forceOf(p.at(i))) << r.line;
        }
    }
}

// all is 1 only for -LALL, under either deletion command; an explicit list, even one holding 0,
// leaves it 0.
TEST(LdSelectorParsers, DeletionOfAllLogicalDrivesIsFlagged) {
    struct Row {
        const char* line;
        uint8_t all;
    } rows[] = {{"-CfgLdDel -LALL -a0", 1},
                {"-CfgVeltaMoreDel -LALL -a0", 1},
                {"-CfgLdDel -L2,0 -a0", 0},
                {"-CfgLdDel -L2 -a0", 0}};
    for (const Row& r : rows) {
        ParsedLine p;
        p.parse(r.line);
        ASSERT_EQ(1u, p.count()) << r.line;
        const LdDelParsedObject* del = dynamic_cast<const LdDelParsedObject*>(p.at(0));
        ASSERT_NE(nullptr, del) << r.line;
        EXPECT_EQ(r.all, del->all) << r.line;
    }
}

// -AdpCfgSave and -CfgSave are two spellings of the same command, id 52; restore is 53, and all
// three keep the name given after -f.
TEST(LdSelectorParsers, SaveAndRestoreCarryTheFileName) {
    struct Row {
        const char* line;
        uint16_t code;
    } rows[] = {
        {"-AdpCfgSave -f saved.cfg -a0", 52}, {"-CfgSave -f saved.cfg -a0", 52}, {"-CfgRestore -f saved.cfg -a0", 53}};
    for (const Row& r : rows) {
        ParsedLine p;
        p.parse(r.line);
        ASSERT_EQ(1u, p.count()) << r.line;
        const CfgSaveRestorePo* po = dynamic_cast<const CfgSaveRestorePo*>(p.at(0));
        ASSERT_NE(nullptr, po) << r.line;
        EXPECT_EQ(r.code, po->getCommandId()) << r.line;
        EXPECT_STREQ("saved.cfg", po->getFileName().c_str()) << r.line;
    }
}

TEST(LdSelectorParsers, AnAdapterAboveTheLastIsRefused) {
    ParsedLine p;
    // The refusal is read from stdout; a line whose adapter is refused yields no list at all.
    testing::internal::CaptureStdout();
    p.parse("-LDInfo -L0 -a251");
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("Invalid Adapter number.\n"));
    EXPECT_EQ(nullptr, p.list);
}

// Clones for -aALL are whole objects of their own.
TEST(LdSelectorParsers, ClonesKeepTheirOwnValues) {
    // The parse yields one object with adapter 252 standing for ALL; its clone is changed to
    // adapter 3 to show that the change does not reach the original, and that the clone keeps its
    // own lds, force flag and command id.
    ParsedLine p;
    p.parse("-DiscardPreservedCache -L4,2 -force -aALL");
    ASSERT_EQ(1u, p.count());
    std::unique_ptr<ParsedObject> copy(p.at(0)->clone());
    copy->setAdapter(3);
    EXPECT_EQ(3, copy->getAdapter());
    EXPECT_EQ(252, p.at(0)->getAdapter());
    EXPECT_EQ(std::vector<int>({4, 2}), ldsOf(copy.get()));
    EXPECT_EQ(1, forceOf(copy.get()));
    EXPECT_EQ(95, copy->getCommandId());
}

} // namespace
