// The creation parsers, -CfgLdAdd, -CfgEachDskRaid0 and -CfgSpanAdd: lines scanned and checked
// by the grammar, then parsed by the parser the factory registered for the command word, with
// the values each parsed object carries; and the lines whose typed numbers do not fit.

#include "frontend/CmdLineScan.h"
#include "frontend/ParsedObjectsLdCfg.h"
#include "frontend/ParserFactory.h"
#include "parsers/ld/CfgAddParsers.h"
#include "support/ParseLine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

typedef std::vector<std::pair<unsigned, unsigned>> Drives; // (enclosure, slot)

// This holds the expected content of one parsed object. The defaults are what a line yields when
// it leaves a value out: 0xFF for the byte-wide policies and the after-LD position, 0xFFFF for the
// strip size, 25 for the power policy and 0 for the flags.
struct Values {
    uint16_t code;
    unsigned raidLevel;
    std::vector<Drives> arrays;
    Drives hotSpares;
    std::vector<unsigned long long> sizes;
    unsigned writePolicy = 0xFF, readPolicy = 0xFF, ioPolicy = 0xFF, badBbu = 0xFF;
    unsigned stripSize = 0xFFFF, afterLd = 0xFF, encryption = 0, powerPolicy = 25;
    unsigned force = 0, pi = 0, cache = 0;
    // One entry per expected parsed object, in order; the parser makes one object per adapter
    // named on the line.
    std::vector<int> adapters = {0};
    // True when the object should have no array list at all, a case that comparing arrays alone
    // cannot tell from an empty list.
    bool arraysNull = false;
};

// A null list gives an empty vector, so a missing hot-spare list compares equal to none expected.
Drives drivesOf(const ArrayList<PdIdListObject*>* list) {
    Drives drives;
    for (unsigned i = 0; list && i < list->getCount(); ++i)
        drives.push_back({list->get(static_cast<unsigned char>(i))->getEnclId(),
                          list->get(static_cast<unsigned char>(i))->getSlotId()});
    return drives;
}

// The parse result of LINE, into OUT; null when the parser refused it. The tokens must pass the
// grammar.
void parseLine(const std::string& line, clitest::ParsedLine& out) {
    // An earlier result is freed first, so a ParsedLine passed in again does not keep its old
    // list.
    deleteParsedObjects(out.list);
    out.list = nullptr;
    // The trailing blank matches how the program joins its arguments, with each word followed by
    // one blank; a null return means the grammar refused the line.
    TokenList* tokens = tokenizeCommandLine((line + " ").c_str());
    EXPECT_NE(nullptr, tokens) << line;
    if (!tokens)
        return;
    // -CfgEachDskRaid0 has no registration until its processor exists; its parser is made here.
    const uint16_t code = tokens->get(0)->getId();
    // The first token's id picks the parser, and the unique_ptr deletes it when this function
    // returns.
    std::unique_ptr<Parser> parser(code == TOKEN_ADPCFGEACHDSKRAID0 ? new CfgAddParser(code)
                                                                    : ParserFactory::getInstance()->create(code));
    EXPECT_NE(nullptr, parser) << line;
    // A refused line leaves out.list null. The tokens are deleted only after parse has finished
    // with them.
    out.list = parser ? parser->parse(tokens) : nullptr;
    deleteTokenList(tokens);
}

void expectValues(const std::string& line, const Values& want) {
    // Stdout is captured so the parser's messages stay out of the test output; the captured text
    // is dropped.
    testing::internal::CaptureStdout();
    clitest::ParsedLine parsed;
    parseLine(line, parsed);
    ParsedObjectList* objects = parsed.list;
    testing::internal::GetCapturedStdout();
    ASSERT_NE(nullptr, objects) << line;
    // The counts must match first, because the loop below indexes want.adapters by object
    // position.
    ASSERT_EQ(want.adapters.size(), objects->getCount()) << line;
    for (unsigned i = 0; i < objects->getCount(); ++i) {
        // Every object from a creation line must be a CfgAddParsedObject.
        auto* po = dynamic_cast<CfgAddParsedObject*>(objects->get(static_cast<unsigned char>(i)));
        ASSERT_NE(nullptr, po) << line;
        EXPECT_EQ(want.adapters[i], po->getAdapter()) << line;
        EXPECT_EQ(want.code, po->getCommandId()) << line;
        EXPECT_EQ(want.raidLevel, po->raidLevel) << line;
        std::vector<Drives> arrays;
        for (unsigned a = 0; po->getArrays() && a < po->getArrays()->getCount(); ++a)
            arrays.push_back(drivesOf(po->getArrays()->get(static_cast<unsigned char>(a))));
        EXPECT_EQ(want.arraysNull, po->getArrays() == nullptr) << line;
        EXPECT_EQ(want.arrays, arrays) << line;
        EXPECT_EQ(want.hotSpares, drivesOf(po->getHspList())) << line;
        std::vector<unsigned long long> sizes;
        for (unsigned s = 0; po->getSizes() && s < po->getSizes()->getCount(); ++s)
            sizes.push_back(*po->getSizes()->get(static_cast<unsigned char>(s)));
        EXPECT_EQ(want.sizes, sizes) << line;
        EXPECT_EQ(want.writePolicy, po->writePolicy) << line;
        EXPECT_EQ(want.readPolicy, po->readPolicy) << line;
        EXPECT_EQ(want.ioPolicy, po->ioPolicy) << line;
        EXPECT_EQ(want.badBbu, po->cachedBadBbu) << line;
        EXPECT_EQ(want.stripSize, po->stripSize) << line;
        EXPECT_EQ(want.afterLd, po->getAfterLd()) << line;
        EXPECT_EQ(want.encryption, po->encryption) << line;
        EXPECT_EQ(want.powerPolicy, po->getPowerPolicy()) << line;
        EXPECT_EQ(want.force, po->force) << line;
        EXPECT_EQ(want.pi, po->isEnblPI()) << line;
        EXPECT_EQ(want.cache, po->cache) << line;
    }
}

// Sizes count units of 1/2048 MB, so GB is 1024 × 2048 = 2^21 and TB is 1024 GB = 2^31.
const unsigned long long MB = 2048, GB = 1ull << 21, TB = 1ull << 31;

// Command id 49 with the given level and arrays; every other field keeps its default.
Values added(unsigned level, std::vector<Drives> arrays) {
    Values v;
    v.code = 49;
    v.raidLevel = level;
    v.arrays = std::move(arrays);
    return v;
}

// The same object with command id 50, for the spanned lines.
Values spanned(unsigned level, std::vector<Drives> arrays) {
    Values v = added(level, std::move(arrays));
    v.code = 50;
    return v;
}

TEST(CfgLdAddParser, AcceptedLinesCarryTheTypedValues) {
    struct Row {
        std::string line;
        Values want;
    };
    std::vector<Row> rows;
    {
        Values v = added(5, {{{32, 0}, {32, 1}, {32, 2}}});
        v.hotSpares = {{32, 3}};
        // The enclosure:slot pairs inside the brackets become one array, and -Hsp gives the
        // hot-spare list.
        rows.push_back({"-CfgLdAdd -r5[32:0,32:1,32:2] -Hsp[32:3] -a0", v});
    }
    {
        Values v = added(1, {{{32, 0}, {32, 1}}});
        // WT gives write policy 1, RA read policy 0 and Direct I/O policy 1. Each -sz adds one
        // size, and a bare number is taken as MB.
        v.writePolicy = 1, v.readPolicy = 0, v.ioPolicy = 1, v.sizes = {100 * MB, 200 * MB};
        rows.push_back({"-CfgLdAdd -r1[32:0,32:1] WT RA Direct -sz100 -sz200 -a0", v});
    }
    {
        Values v = added(0, {{{32, 0}}});
        v.force = 1;
        rows.push_back({"-CfgLdAdd -r0[32:0] -Force -a0", v});
    }
    {
        Values v = added(0, {{{32, 0}}});
        v.sizes = {100 * GB, 2 * TB, 3 * GB / 2, 10 * MB + MB / 2, 100 * MB};
        // The suffix sets the unit: -sz1.5GB is 3 × 2^20 = 3145728 units, and -sz10.5 without a
        // unit is 10.5 MB, 21504 units.
        rows.push_back({"-CfgLdAdd -r0[32:0] -sz100GB -sz2TB -sz1.5GB -sz10.5 -sz100MB -a0", v});
    }
    {
        Values v = added(6, {{{32, 0}, {32, 1}, {0xFFFF, 5}, {0xCCCC, 7}}});
        // Blanks are allowed inside the brackets. An empty enclosure before ':' is stored as
        // 0xFFFF and '?' as 0xCCCC, and -a3 makes the one object's adapter 3.
        rows.push_back({"-CfgLdAdd -r6[32:0, 32:1, :5, ?:7] -a3", v});
        rows.back().want.adapters = {3};
    }
    {
        Values v = added(5, {{{32, 0}, {32, 1}, {32, 2}}});
        // These are the opposite words: WB gives 0, NORA 2, Cached 0 and CachedBadBBU 1; -FDE sets
        // encryption 1 and -Automatic power policy 1.
        v.writePolicy = 0, v.readPolicy = 2, v.ioPolicy = 0, v.badBbu = 1, v.stripSize = 64;
        v.sizes = {10 * MB}, v.hotSpares = {{32, 3}, {32, 4}}, v.afterLd = 3, v.encryption = 1;
        v.powerPolicy = 1, v.cache = 1, v.pi = 1, v.force = 1;
        rows.push_back({"-CfgLdAdd -r5[32:0,32:1,32:2] WB NORA Cached CachedBadBBU -strpsz64 -sz10 "
                        "-Hsp[32:3,32:4] -AfterLd3 -FDE -Automatic -Cache -EnblPI -Force -a0",
                        v});
    }
    {
        Values v = added(1, {{{32, 0}, {32, 1}}});
        // These are the highest values still kept: strip size 65534 and -AfterLd254, one below the
        // 0xFFFF and 0xFF that mean "not given". -Secure sets encryption 3, and
        // -MaximumWithoutCaching sets power policy 6.
        v.badBbu = 0, v.stripSize = 65534, v.afterLd = 254, v.encryption = 3, v.powerPolicy = 6;
        rows.push_back({"-CfgLdAdd -r1[32:0,32:1] NoCachedBadBBU -strpsz65534 -AfterLd254 -Secure "
                        "-MaximumWithoutCaching -a0",
                        v});
    }
    {
        Values v = added(1, {{{32, 0}, {32, 1}}});
        // -CtrlBased sets encryption 2 and -Maximum power policy 2. v is reused, so each later row
        // changes only what its own line changes.
        v.encryption = 2, v.powerPolicy = 2;
        rows.push_back({"-CfgLdAdd -r1[32:0,32:1] -CtrlBased -Maximum -a0", v});
        // -None sets encryption 0 and power policy 254.
        v.encryption = 0, v.powerPolicy = 254;
        rows.push_back({"-CfgLdAdd -r1[32:0,32:1] -None -a0", v});
        v.powerPolicy = 0;
        rows.push_back({"-CfgLdAdd -r1[32:0,32:1] -Default -a0", v});
        // The adaptive read-ahead word has no handler: reported, and the read policy stays unset.
        v.powerPolicy = 25;
        rows.push_back({"-CfgLdAdd -r1[32:0,32:1] ADRA -a0", v});
    }
    {
        Values v = spanned(10, {{{32, 0}, {32, 1}}, {{32, 2}, {32, 3}}});
        rows.push_back({"-CfgSpanAdd -r10 -Array0[32:0,32:1] -Array1[32:2,32:3] -a0", v});
        // Arrays come back in the order typed, not by their index, so -Array1 typed first puts
        // 32:2 and 32:3 first.
        v.arrays = {{{32, 2}, {32, 3}}, {{32, 0}, {32, 1}}};
        rows.push_back({"-CfgSpanAdd -r10 -Array1[32:2,32:3] -Array0[32:0,32:1] -a0", v});
    }
    {
        Values v = spanned(50, {{{32, 0}, {32, 1}, {32, 2}}, {{32, 3}, {32, 4}, {32, 5}}, {{32, 6}, {32, 7}, {32, 8}}});
        v.sizes = {1 * GB}, v.stripSize = 128, v.force = 1, v.cache = 1;
        rows.push_back({"-CfgSpanAdd -r50 -Array0[32:0,32:1,32:2] -Array1[32:3,32:4,32:5] "
                        "-Array2[32:6,32:7,32:8] -sz1GB -strpsz128 -Force -Cache -a0",
                        v});
    }
    // These spanned levels above 10 are accepted, up to 254, each with the same two arrays.
    for (unsigned level : {11u, 60u, 100u, 254u}) {
        rows.push_back({"-CfgSpanAdd -r" + std::to_string(level) + " -Array0[32:0,32:1] -Array1[32:2,32:3] -a0",
                        spanned(level, {{{32, 0}, {32, 1}}, {{32, 2}, {32, 3}}})});
    }
    {
        Values v;
        // -CfgEachDskRaid0 gives command id 48, level 0xFF and no array list; -aALL yields a
        // single object whose adapter is 252.
        v.code = 48, v.raidLevel = 0xFF, v.arraysNull = true, v.writePolicy = 0, v.adapters = {252};
        rows.push_back({"-CfgEachDskRaid0 WB -aALL", v});
        // -a0,1 yields two objects, adapters 0 and 1, each with strip size 256 and -EnblPI set.
        // The write policy is back to unset because this line has no WB.
        v.writePolicy = 0xFF, v.stripSize = 256, v.adapters = {0, 1}, v.pi = 1;
        rows.push_back({"-CfgEachDskRaid0 -strpsz256 -EnblPI -a0,1", v});
    }
    for (const Row& row : rows)
        expectValues(row.line, row.want);
}

// The line still parses: ADRA prints a message yet an object is made, as in the row of the test
// above.
TEST(CfgLdAddParser, AdaptiveReadAheadIsReportedAsUnexpected) {
    testing::internal::CaptureStdout();
    clitest::ParsedLine parsed;
    parseLine("-CfgLdAdd -r1[32:0,32:1] ADRA -a0", parsed);
    ParsedObjectList* objects = parsed.list;
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(nullptr, objects);
    EXPECT_NE(std::string::npos, out.find("Unexpected parameter ADRA given in the command line.\n")) << out;
}

// Lines the grammar admits whose values the parser refuses: a level below the spanned ones, and
// typed numbers that would otherwise be cut into another valid value or into "not given".
TEST(CfgLdAddParser, RefusedLinesGiveNoParsedObject) {
    // Worked cuts: -r266 would be 10 in a byte, a valid spanned level, and -r256 would be 0.
    // -strpsz65536 would be 0, and 131136, which is 2 × 65536 + 64, would be 64. -AfterLd257 would
    // be 1, slot 300 would be 44, and enclosure 65536 would be 0. -r255, -strpsz65535 and
    // -AfterLd255 would read as not given. 9999999999999.5 TB is about 2.1 × 10^22 units, past the
    // 1.8 × 10^19 that 64 bits hold.
    const char* lines[] = {
        "-CfgSpanAdd -r5 -Array0[32:0,32:1] -Array1[32:2,32:3] -a0",
        "-CfgSpanAdd -r1 -Array0[32:0,32:1] -Array1[32:2,32:3] -a0",
        "-CfgSpanAdd -r0 -Array0[32:0,32:1] -Array1[32:2,32:3] -a0",
        "-CfgSpanAdd -r9 -Array0[32:0,32:1] -Array1[32:2,32:3] -a0",
        "-CfgSpanAdd -r255 -Array0[32:0,32:1] -Array1[32:2,32:3] -a0",
        "-CfgSpanAdd -r266 -Array0[32:0,32:1] -Array1[32:2,32:3] -a0",
        "-CfgLdAdd -r256[32:0] -a0",
        "-CfgLdAdd -r255[32:0] -a0",
        "-CfgLdAdd -r0[32:0] -strpsz65536 -a0",
        "-CfgLdAdd -r0[32:0] -strpsz65535 -a0",
        "-CfgLdAdd -r0[32:0] -strpsz131136 -a0",
        "-CfgLdAdd -r0[32:0] -AfterLd255 -a0",
        "-CfgLdAdd -r0[32:0] -AfterLd257 -a0",
        "-CfgLdAdd -r0[32:0,32:300] -a0",
        "-CfgLdAdd -r0[65536:0] -a0",
        "-CfgLdAdd -r0[32:0] -sz99999999999999999999.5TB -a0",
        "-CfgLdAdd -r0[32:0] -sz9999999999999.5TB -a0",
    };
    // Stdout is captured for each line, so each refusal's message is swallowed.
    for (const char* line : lines) {
        testing::internal::CaptureStdout();
        clitest::ParsedLine parsed;
        parseLine(line, parsed);
        ParsedObjectList* objects = parsed.list;
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(nullptr, objects) << line;
    }
}

TEST(CfgLdAddParser, GrammarRefusesMalformedCreationLines) {
    // These lines are refused by the grammar itself, before any parser runs. They use '-' in place
    // of ':', or give -CfgLdAdd more than one adapter or -aALL, which -CfgEachDskRaid0 accepts.
    // One builds a span with a single array, and one puts -Cache before -Force, where the accepted
    // span line has them the other way round.
    const char* lines[] = {
        "-CfgLdAdd -r0[32-5] -a0",
        "-CfgLdAdd -r0[32:0] -a0,1",
        "-CfgLdAdd -r0[32:0] -aALL",
        "-CfgSpanAdd -r10 -Array0[32:0,32:1] -a0",
        "-CfgSpanAdd -r10 -Array0[32:0,32:1] -Array1[32:2,32:3] -Cache -Force -a0",
    };
    for (const char* line : lines) {
        testing::internal::CaptureStdout();
        // The same trailing blank is added as in parseLine; a refusal gives null tokens.
        TokenList* tokens = tokenizeCommandLine((std::string(line) + " ").c_str());
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(nullptr, tokens) << line;
        deleteTokenList(tokens);
    }
}

} // namespace
