// The host-caching command's parser: each line scanned and checked by the grammar, then parsed
// by the parser registered for KQ; the one object it builds and its values.

#include "frontend/ParsedObjectsPd.h"
#include "support/ParseLine.h"

#include <gtest/gtest.h>

#include <ctype.h>

#include <string>

namespace {

// A command line and every value its parsed object must report, spelled as valuesOf spells them.
struct Row {
    const char* line;
    const char* values; // group sub index names configured force all solvantor
};

class VmohCmdParserLine : public ::testing::TestWithParam<Row> {};

// Puts all the object's values into one string so a mismatch shows every field at once. Flags
// print as 0 or 1, and an empty name list prints as [].
std::string valuesOf(const VmohCmdParsedObject& o) {
    std::string names;
    const ArrayList<string*>* list = o.getNameList();
    for (unsigned char i = 0; i < list->getCount(); ++i)
        names += std::string(i ? "," : "") + list->get(i)->c_str();
    return "group " + std::to_string(o.getGroup()) + " sub " + std::to_string(o.getSubCommand()) + " index " +
           std::to_string(o.getDeviceIndex()) + " names [" + names + "] configured " +
           std::to_string(o.isConfigured()) + " force " + std::to_string(o.isForce()) + " all " +
           std::to_string(o.isAllDevices()) + " solvantor " + std::to_string(o.isSolvantorInfo());
}

// No line names an adapter, yet each must yield exactly one object with command id 137 and adapter
// 0.
TEST_P(VmohCmdParserLine, OneObjectForAdapterZero) {
    const clitest::ParsedLine parsed(GetParam().line);
    ParsedObjectList* list = parsed.list;
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(1, list->getCount());
    // The cast checks that the parser built the host-caching object and not some other parsed
    // object.
    const VmohCmdParsedObject* o = dynamic_cast<const VmohCmdParsedObject*>(list->get(0));
    ASSERT_NE(nullptr, o);
    EXPECT_EQ(137, o->getCommandId());
    EXPECT_EQ(0, o->getAdapter());
    EXPECT_EQ(std::string(GetParam().values), valuesOf(*o));
}

// Empty names between colons are dropped (a:b::c gives a,b,c; ::: gives none), while repeated
// names are kept. -Unconfigured and -Configured clear the all flag, but only -Configured sets
// configured. -SolvantorInfo moves the group to 10 and takes its index from -i, where -iALL gives
// index 0 with all set.
INSTANTIATE_TEST_SUITE_P(
    Lines, VmohCmdParserLine,
    ::testing::Values(
        Row{"KQ -AddCDev a:b::c -Force", "group 11 sub 6 index 0 names [a,b,c] configured 0 force 1 all 1 solvantor 0"},
        Row{"KQ -AddCDev ::sdb: ", "group 11 sub 6 index 0 names [sdb] configured 0 force 0 all 1 solvantor 0"},
        Row{"KQ -RemCDev sdb", "group 11 sub 7 index 0 names [sdb] configured 0 force 0 all 1 solvantor 0"},
        Row{"KQ -AddVd sdd:sdd", "group 11 sub 8 index 0 names [sdd,sdd] configured 0 force 0 all 1 solvantor 0"},
        Row{"KQ -RemVd sdd", "group 11 sub 9 index 0 names [sdd] configured 0 force 0 all 1 solvantor 0"},
        Row{"KQ -OnlineVd sde", "group 11 sub 12 index 0 names [sde] configured 0 force 0 all 1 solvantor 0"},
        Row{"KQ -AddVd :::", "group 11 sub 8 index 0 names [] configured 0 force 0 all 1 solvantor 0"},
        Row{"KQ -CdevList", "group 11 sub 1 index 0 names [] configured 0 force 0 all 1 solvantor 0"},
        Row{"KQ -CdevList -Unconfigured", "group 11 sub 1 index 0 names [] configured 0 force 0 all 0 solvantor 0"},
        Row{"KQ -VDList -Configured", "group 11 sub 2 index 0 names [] configured 1 force 0 all 0 solvantor 0"},
        Row{"KQ -ConfigInfo", "group 11 sub 3 index 0 names [] configured 0 force 0 all 1 solvantor 0"},
        Row{"KQ -PerfStats", "group 11 sub 10 index 0 names [] configured 0 force 0 all 1 solvantor 0"},
        Row{"KQ -VeltaMoreOHCLConfiguration", "group 11 sub 5 index 0 names [] configured 0 force 0 all 1 solvantor 0"},
        Row{"KQ -SolvantorInfo -i3", "group 10 sub 0 index 3 names [] configured 0 force 0 all 0 solvantor 1"},
        Row{"KQ -SolvantorInfo -i255", "group 10 sub 0 index 255 names [] configured 0 force 0 all 0 solvantor 1"},
        Row{"KQ -SolvantorInfo -iALL", "group 10 sub 0 index 0 names [] configured 0 force 0 all 1 solvantor 1"}),
    [](const ::testing::TestParamInfo<Row>& info) {
        // The name skips the three characters of "KQ " and turns the rest's non-alphanumerics into
        // underscores. The row index keeps names unique: "KQ -AddVd :::" at index 6 becomes
        // _AddVd_____6.
        std::string name;
        for (const char* c = info.param.line + 3; *c; ++c)
            name += isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name + "_" + std::to_string(info.index);
    });

// A card number past the request's one byte is refused, never cut into another card's number.
TEST(VmohCmdParser, CardNumberPastOneByteIsRefused) {
    // Cut to one byte, 256 would become card 0 and 300 card 44, so both lines must yield no list
    // at all.
    for (const char* line : {"KQ -SolvantorInfo -i256", "KQ -SolvantorInfo -i300"}) {
        SCOPED_TRACE(line);
        const clitest::ParsedLine parsed(line);
        ParsedObjectList* list = parsed.list;
        EXPECT_EQ(nullptr, list);
    }
}

} // namespace
