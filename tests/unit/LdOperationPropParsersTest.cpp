// The parsers of -LDCC, -LDInit, -LDBI, -LDGetProp and -LDSetProp: lines scanned and checked by
// the grammar, then parsed by the parser the factory registered for the command word.

#include "frontend/ParsedObjectsLdCfg.h"
#include "support/ParseLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Row {
    const char* line;
    uint16_t code;
    uint16_t operation;
    int full;
    int force;
    std::vector<int> adapters;
    std::vector<int> lds;
};

const Row kRows[] = {
    {"-LDCC -Start -force -L0 -a0", 28, 353, 0, 1, {0}, {0}},
    {"-LDInit -Start -full -L0,1 -a0,1", 29, 353, 1, 0, {0, 1}, {0, 1}},
    {"-LDCC -Stop -L0 -a0", 28, 354, 0, 0, {0}, {0}},
    {"-LDCC -Abort -L0 -a0", 28, 354, 0, 0, {0}, {0}},
    {"-LDBI -Disable -L0 -a0", 30, 356, 0, 0, {0}, {0}},
    {"-LDBI -Dsbl -L0 -a0", 30, 356, 0, 0, {0}, {0}},
    {"-LDBI -Enbl -L0 -a0", 30, 355, 0, 0, {0}, {0}},
    {"-LDBI -GetSetting -LALL -aALL", 30, 366, 0, 0, {252}, {64}},
    {"-LDCC -Suspend -L0,0 -a0", 28, 627, 0, 0, {0}, {0, 0}},
    {"-LDBI -Resume -L1 -a0", 30, 628, 0, 0, {0}, {1}},
    {"-LDInit -ShowProg -L2 -a0", 29, 357, 0, 0, {0}, {2}},
    {"-LDCC -ProgDsply -LALL -a0", 28, 358, 0, 0, {0}, {64}},
};

class LdOperationParserTest : public ::testing::TestWithParam<Row> {};

TEST_P(LdOperationParserTest, OneObjectPerAdapterWithTheOperationAndFlags) {
    const Row& r = GetParam();
    // A null list means the grammar or the parser refused the line, so the assertion stops the
    // case before anything reads through it.
    const clitest::ParsedLine parsed(r.line);
    ParsedObjectList* list = parsed.list;
    ASSERT_NE(nullptr, list) << r.line;
    // The count is checked before the loop so that r.adapters[i] is never read past its end; each
    // adapter named after -a yields one object, in the order typed.
    ASSERT_EQ(r.adapters.size(), list->getCount()) << r.line;
    for (unsigned i = 0; i < list->getCount(); ++i) {
        // A null result from the cast means the factory picked a parser that builds another kind
        // of object for this command word.
        const LdOperationParsedObject* po = dynamic_cast<const LdOperationParsedObject*>(
            list->get(static_cast<unsigned char>(i)));
        ASSERT_NE(nullptr, po) << r.line;
        EXPECT_EQ(r.code, po->getCommandId()) << r.line;
        EXPECT_EQ(r.operation, po->getOperation()) << r.line;
        EXPECT_EQ(r.full, po->full) << r.line;
        EXPECT_EQ(r.force, po->force) << r.line;
        EXPECT_EQ(r.adapters[i], po->getAdapter()) << r.line;
        // Every object carries the whole -L list, so the comparison is against the same r.lds each
        // time, with order and duplicates kept: "-L0,0" must give {0, 0}.
        std::vector<int> lds;
        for (unsigned char j = 0; j < po->getLdCount(); ++j)
            lds.push_back(po->getLdAt(j));
        EXPECT_EQ(r.lds, lds) << r.line;
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, LdOperationParserTest, ::testing::ValuesIn(kRows));

} // namespace

namespace {

// Expected parse of a property line; name is "" when the line names none, and immediate is 1 only
// when -Immediate was typed.
struct PropRow {
    const char* line;
    uint16_t code;
    uint16_t property;
    int immediate;
    const char* name;
    std::vector<int> lds;
};

// -Name under -LDGetProp takes no value while -LDSetProp -Name takes the next word; "WB" without a
// dash still selects property 549, and -DsblPI maps to 634 for both get and set.
const PropRow kPropRows[] = {
    {"-LDGetProp -Cache -L0 -a0", 33, 340, 0, "", {0}},
    {"-LDGetProp -Name -LALL -a0", 33, 548, 0, "", {64}},
    {"-LDGetProp -DsblPI -L1 -a0", 33, 634, 0, "", {1}},
    {"-LDSetProp -Name Db1 -L0 -a0", 34, 548, 0, "Db1", {0}},
    {"-LDSetProp WB -Immediate -L0,1 -a0", 34, 549, 1, "", {0, 1}},
    {"-LDSetProp -RemoveBlocked -LALL -a0", 34, 646, 0, "", {64}},
    {"-LDSetProp -DsblPI -L2 -a0", 34, 634, 0, "", {2}},
};

class LdPropParserTest : public ::testing::TestWithParam<PropRow> {};

TEST_P(LdPropParserTest, PropertyNameAndImmediateFlag) {
    const PropRow& r = GetParam();
    const clitest::ParsedLine parsed(r.line);
    ParsedObjectList* list = parsed.list;
    ASSERT_NE(nullptr, list) << r.line;
    // Every row names the single adapter 0, so exactly one object is expected.
    ASSERT_EQ(1u, list->getCount()) << r.line;
    const LdPropParsedObject* po = dynamic_cast<const LdPropParsedObject*>(list->get(0));
    ASSERT_NE(nullptr, po) << r.line;
    EXPECT_EQ(r.code, po->getCommandId()) << r.line;
    EXPECT_EQ(r.property, po->getProperty()) << r.line;
    EXPECT_EQ(r.immediate, po->immediate) << r.line;
    // A null name is compared as "", so a parser that leaves the name unset and one that stores an
    // empty string both pass rows whose expected name is "".
    EXPECT_STREQ(r.name, po->getName() ? po->getName() : "") << r.line;
    std::vector<int> lds;
    for (unsigned char j = 0; j < po->getLdCount(); ++j)
        lds.push_back(po->getLdAt(j));
    EXPECT_EQ(r.lds, lds) << r.line;
}

INSTANTIATE_TEST_SUITE_P(Lines, LdPropParserTest, ::testing::ValuesIn(kPropRows));

} // namespace
