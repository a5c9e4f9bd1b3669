// The parsers of -LDRecon, -LdExpansion and the mirror commands: lines scanned and checked by the
// grammar, then parsed by the parser the factory registered for the command word.

#include "frontend/ParsedObjectsLdCfg.h"
#include "parsers/ld/LdExpansionParser.h"
#include "support/ParseLine.h"

#include <gtest/gtest.h>

#include <ctype.h>
#include <string>
#include <utility>
#include <vector>

namespace {

// Drive selections as (enclosure, slot) pairs, in the order the list holds them.
typedef std::vector<std::pair<int, int>> Drives;

std::vector<int> ldsOf(const LdParsedObject* po) {
    std::vector<int> lds;
    for (unsigned char j = 0; j < po->getLdCount(); ++j)
        lds.push_back(po->getLdAt(j));
    return lds;
}

// LINE parsed into OUT; false, after checking that the parser refused it, when PARSED says it must.
bool parsedOrRefused(const char* line, bool parsed, clitest::ParsedLine& out) {
    // The same ParsedLine receives the result, so the caller can keep reading out.list after this
    // returns.
    out.parse(line);
    // For a row that must be refused, a null list is the whole check, and false tells the caller
    // to stop.
    if (!parsed) {
        EXPECT_EQ(nullptr, out.list) << line;
        return false;
    }
    // A null list here both records a failure and returns false, so the caller returns instead of
    // dereferencing it.
    EXPECT_NE(nullptr, out.list) << line;
    return out.list != nullptr;
}

// A test name made of the line's letters and digits.
template <class Row>
std::string lineName(const ::testing::TestParamInfo<Row>& info) {
    // Only letters and digits are kept because gtest accepts just those and underscores in test
    // names: "-LDRecon -Start -r5 -L0 -a0" becomes "LDReconStartr5L0a0"; two rows that reduce to
    // the same name would clash.
    std::string name;
    for (const char* c = info.param.line; *c; ++c)
        if (isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    return name;
}

// 0xFFFF in addRemove means neither -Add nor -Rmv was typed, and level 255 means no -r; a drive
// typed without an enclosure, as "[:2]", carries enclosure 0xFFFF.
struct ReconRow {
    const char* line;
    bool parsed;
    uint16_t operation;
    uint16_t addRemove;
    int level;
    int ld;
    int force;
    Drives drives;
};

// Refused rows leave every other field at zero, since the test returns before reading them; the
// 300 of "252:300" is refused like the level 261.
const ReconRow kReconRows[] = {
    {"-LDRecon -Start -r5 -L0 -a0", true, 353, 0xFFFF, 5, 0, 0, {}},
    {"-LDRecon -Start -r5 -Add -PhysDrv[252:3,252:4] -L0 -a0", true, 353, 362, 5, 0, 0, {{252, 3}, {252, 4}}},
    {"-LDRecon -Start -r0 -Rmv -PhysDrv[:2] -L1 -Force -a0", true, 353, 363, 0, 1, 1, {{0xFFFF, 2}}},
    {"-LDRecon -ShowProg -L0 -a0", true, 357, 0xFFFF, 255, 0, 0, {}},
    {"-LDRecon -ProgDsply -L3 -a0", true, 358, 0xFFFF, 255, 3, 0, {}},
    // The two words reach the default handler, which reports them: no operation travels.
    {"-LDRecon -Suspend -L0 -a0", true, 0xFFFF, 0xFFFF, 255, 0, 0, {}},
    {"-LDRecon -Resume -L0 -a0", true, 0xFFFF, 0xFFFF, 255, 0, 0, {}},
    {"-LDRecon -Start -r5 -Add -PhysDrv[252:300] -L0 -a0", false, 0, 0, 0, 0, 0, {}},
    // A level that does not fit its byte would be cut into another level.
    {"-LDRecon -Start -r261 -L0 -a0", false, 0, 0, 0, 0, 0, {}},
};

// On failure gtest prints the command line for the row instead of a dump of its bytes.
void PrintTo(const ReconRow& r, std::ostream* os) { *os << r.line; }

class LdReconstructParserTest : public ::testing::TestWithParam<ReconRow> {};

TEST_P(LdReconstructParserTest, OneObjectWithTheOperationLevelAndSharedDrives) {
    const ReconRow& r = GetParam();
    clitest::ParsedLine parsed;
    if (!parsedOrRefused(r.line, r.parsed, parsed))
        return;
    ParsedObjectList* list = parsed.list;
    // Each row names adapter 0 alone, so exactly one object must come back.
    ASSERT_EQ(1u, list->getCount()) << r.line;
    const LdReconstructParsedObject* po = dynamic_cast<const LdReconstructParsedObject*>(list->get(0));
    ASSERT_NE(nullptr, po) << r.line;
    EXPECT_EQ(32, po->getCommandId());
    EXPECT_EQ(r.operation, po->getOperation()) << r.line;
    EXPECT_EQ(r.addRemove, po->getAddRemove()) << r.line;
    EXPECT_EQ(r.level, po->getRaidLevel()) << r.line;
    EXPECT_EQ(r.ld, po->getLd()) << r.line;
    EXPECT_EQ(r.force, po->force) << r.line;
    EXPECT_EQ(0, po->getAdapter()) << r.line;
    Drives drives;
    // getPhysDrvList is null when the line names no drives; the loop condition checks it before
    // each getCount, and those rows expect an empty list.
    for (unsigned char i = 0; po->getPhysDrvList() && i < po->getPhysDrvList()->getCount(); ++i)
        drives.push_back({po->getPhysDrvList()->get(i)->getEnclosureId(), po->getPhysDrvList()->get(i)->getSlot()});
    EXPECT_EQ(r.drives, drives) << r.line;
    // A clone shares the list; whichever goes last frees it.
    ParsedObject* clone = po->clone();
    EXPECT_EQ(po->getPhysDrvList(), dynamic_cast<LdReconstructParsedObject*>(clone)->getPhysDrvList());
    // The original list is freed first, with the clone still alive and holding the same drive
    // list; parsed is then left holding no pointer to the freed list.
    deleteParsedObjects(parsed.list);
    parsed.list = nullptr;
    delete clone;
}

INSTANTIATE_TEST_SUITE_P(Lines, LdReconstructParserTest, ::testing::ValuesIn(kReconRows), lineName<ReconRow>);

// percent is the value the object carries, after saturation, not the number typed.
struct ExpansionRow {
    const char* line;
    int percent;
    int dontExpandArray;
    std::vector<int> adapters;
    std::vector<int> lds;
};

// "-p300" carries 255, so a later range check still sees a value above 100.
const ExpansionRow kExpansionRows[] = {
    {"-LdExpansion -p50 -L0 -a0", 50, 0, {0}, {0}},
    {"-LdExpansion -p100 -dontExpandArray -L0,2 -a0", 100, 1, {0}, {0, 2}},
    {"-LdExpansion -p20 -LALL -aALL", 20, 0, {252}, {64}},
    {"-LdExpansion -p0 -L0 -a0", 0, 0, {0}, {0}},
    // Above the byte the percentage saturates: it reaches the refusal above 100, never 44.
    {"-LdExpansion -p300 -L0 -a0", 255, 0, {0}, {0}},
    {"-LdExpansion -p255 -L0 -a0", 255, 0, {0}, {0}},
};

void PrintTo(const ExpansionRow& r, std::ostream* os) { *os << r.line; }

class LdExpansionParserTest : public ::testing::TestWithParam<ExpansionRow> {};

TEST_P(LdExpansionParserTest, PercentageFlagAndDrivesPerAdapter) {
    const ExpansionRow& r = GetParam();
    clitest::ParsedLine parsed;
    // Every expansion row is expected to parse, so refusal is never the expected outcome here.
    if (!parsedOrRefused(r.line, true, parsed))
        return;
    ParsedObjectList* list = parsed.list;
    // Only the first object is inspected; -aALL yields one object with adapter 252.
    ASSERT_EQ(r.adapters.size(), list->getCount()) << r.line;
    const LdExpansionParsedObject* po = dynamic_cast<const LdExpansionParsedObject*>(list->get(0));
    ASSERT_NE(nullptr, po) << r.line;
    EXPECT_EQ(107, po->getCommandId());
    EXPECT_EQ(r.percent, po->getPercent()) << r.line;
    EXPECT_EQ(r.dontExpandArray, po->isDontExpandArray()) << r.line;
    EXPECT_EQ(r.adapters[0], po->getAdapter()) << r.line;
    EXPECT_EQ(r.lds, ldsOf(po)) << r.line;
}

INSTANTIATE_TEST_SUITE_P(Lines, LdExpansionParserTest, ::testing::ValuesIn(kExpansionRows), lineName<ExpansionRow>);

// A plain cut to a byte would turn 300 into 44 (300 - 256) and 356 into 100, and a cut to 16 bits
// would turn 65580 into 44; each must instead stay above 100, while 44 typed as itself passes
// through unchanged.
TEST(LdExpansionParserPercent, EveryNumberAboveTheByteStaysAboveOneHundred) {
    for (int32_t typed : {101, 255, 256, 300, 356, 65536 + 44, -1})
        EXPECT_GT(LdExpansionParser::carriedPercent(typed), 100) << typed;
    EXPECT_EQ(44, LdExpansionParser::carriedPercent(44));
}

// dataSrc 255 marks a line without -DataSrc; code is the command id each mirror word selects.
struct MirrorRow {
    const char* line;
    bool parsed;
    uint16_t code;
    int dataSrc;
    int force;
    std::vector<int> lds;
};

// 257 is refused because, cut to a byte, it would become source 1.
const MirrorRow kMirrorRows[] = {
    {"-LDViewMirror -L0 -a0", true, 117, 255, 0, {0}},
    {"-LDJoinMirror -DataSrc 1 -force -L2 -a0", true, 118, 1, 1, {2}},
    {"-LDJoinMirror -DataSrc 0 -L0,1 -a0", true, 118, 0, 0, {0, 1}},
    {"-LDBreakMirror -LALL -aALL", true, 116, 255, 0, {64}},
    // A source that does not fit its byte would be cut into another source.
    {"-LDJoinMirror -DataSrc 257 -L0 -a0", false, 0, 0, 0, {}},
};

void PrintTo(const MirrorRow& r, std::ostream* os) { *os << r.line; }

class LdMirrorParserTest : public ::testing::TestWithParam<MirrorRow> {};

TEST_P(LdMirrorParserTest, SourceForceAndDrives) {
    const MirrorRow& r = GetParam();
    clitest::ParsedLine parsed;
    if (!parsedOrRefused(r.line, r.parsed, parsed))
        return;
    ParsedObjectList* list = parsed.list;
    // With a single adapter or ALL, only the first object is read; no count is checked here.
    const LdMirrorParsedObject* po = dynamic_cast<const LdMirrorParsedObject*>(list->get(0));
    ASSERT_NE(nullptr, po) << r.line;
    EXPECT_EQ(r.code, po->getCommandId()) << r.line;
    EXPECT_EQ(r.dataSrc, po->getDataSrc()) << r.line;
    EXPECT_EQ(r.force, po->force) << r.line;
    EXPECT_EQ(r.lds, ldsOf(po)) << r.line;
}

INSTANTIATE_TEST_SUITE_P(Lines, LdMirrorParserTest, ::testing::ValuesIn(kMirrorRows), lineName<MirrorRow>);

} // namespace
