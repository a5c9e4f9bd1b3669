// The adapter parsers without options of their own, -adpCount, -ShowSummary and -Version: lines
// scanned and checked by the grammar, then parsed by the parser the factory registered for the
// command word.

#include "frontend/ParsedObjectsAdapter.h"
#include "support/ParseLine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// codes, adapters and objects run in parallel, with one entry per parsed object in list order. The
// object pointers come from line and are used only while this Parsed lives.
struct Parsed {
    bool ok = false;
    std::vector<uint16_t> codes;
    std::vector<int> adapters;
    std::vector<const ParsedObject*> objects;
    clitest::ParsedLine line;
};

// The function appends to out, so each call needs a fresh Parsed. When the parse fails, ok is
// false and the three vectors stay empty.
void parseLine(const std::string& line, Parsed& out) {
    out.line.parse(line);
    out.ok = out.line.list != nullptr;
    for (const ParsedObject* p : out.line.all()) {
        out.codes.push_back(p->getCommandId());
        out.adapters.push_back(p->getAdapter());
        out.objects.push_back(p);
    }
}

// A repeated adapter (-a1,1) yields a single object, -aALL yields one object with adapter 252, and
// -adpCount takes no -a and yields 255.
TEST(AdapterParsers, CommandWordAndAdaptersMakeOneObjectPerAdapter) {
    struct Row {
        const char* line;
        uint16_t code;
        std::vector<int> adapters;
    } rows[] = {
        {"-AdpShutDown -a0,1", 67, {0, 1}},
        {"-AdpShutDown -a1,1", 67, {1}},
        {"-AdpAllInfo -aALL", 5, {252}},
        {"-adpallinfo -a3", 5, {3}},
        {"-AdpGetPciInfo -a0,2", 120, {0, 2}},
        {"-AdpRestart -a0", 140, {0}},
        {"-AdpFacDefSet -a0", 8, {0}},
        {"-AdpAlILog -a0", 105, {0}},
        {"-AdpDowngrade -a0", 139, {0}},
        {"-AdpCacheFlush -aALL", 9, {252}},
        {"-EncStatus -a0", 113, {0}},
        {"-EncInfo -a0", 63, {0}},
        {"-PDGetNum -a0", 35, {0}},
        {"-LDGetNum -a0", 26, {0}},
        {"-adpCount", 6, {255}},
    };
    for (const Row& r : rows) {
        Parsed p;
        parseLine(r.line, p);
        ASSERT_TRUE(p.ok) << r.line;
        EXPECT_EQ(r.adapters, p.adapters) << r.line;
        // This loop passes on an empty parse, but the adapters comparison above already catches
        // that case.
        for (uint16_t code : p.codes)
            EXPECT_EQ(r.code, code) << r.line;
    }
}

// 251 lies above the last adapter number. The refusal is printed on standard output and the parse
// yields no list.
TEST(AdapterParsers, AdapterNumberAboveTheLastFailsTheParse) {
    Parsed p;
    testing::internal::CaptureStdout();
    parseLine("-AdpAllInfo -a251", p);
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("Invalid Adapter number.\n"));
    EXPECT_FALSE(p.ok);
}

// Each option selects a component value. -Pd with two adapters gives two objects, while -Driver
// with -aALL gives only one.
TEST(AdapterParsers, VersionComponent) {
    struct Row {
        const char* line;
        uint8_t component;
        size_t objects;
    } rows[] = {
        {"-Version -a0", 0, 1},       {"-Version -uEfi -a0", 3, 1}, {"-Version -Pd -a0,2", 5, 2},
        {"-Version -Ctrl -a0", 1, 1}, {"-Version -Cli -a0", 2, 1},  {"-Version -Driver -aALL", 4, 1},
    };
    for (const Row& r : rows) {
        Parsed p;
        parseLine(r.line, p);
        ASSERT_TRUE(p.ok) << r.line;
        ASSERT_EQ(r.objects, p.objects.size()) << r.line;
        for (const ParsedObject* o : p.objects)
            EXPECT_EQ(r.component, dynamic_cast<const CliVersionPo*>(o)->getComponent()) << r.line;
    }
}

// V makes one object per selected adapter; a help command always one, for adapter 0, and the
// word after it is the topic whatever it looks like ("default" when there is none).
TEST(AdapterParsers, VersionAndHelpTopicsAndAdapters) {
    // Unlike the adapter commands, -v -aALL gives adapter 0 rather than 252.
    struct Row {
        const char* line;
        uint16_t code;
        std::vector<int> adapters;
        const char* topic;
    } rows[] = {
        {"-v", 1, {0}, ""},
        {"-v -a0,1", 1, {0, 1}, ""},
        {"-v -a1,1", 1, {1}, ""},
        {"-v -aALL", 1, {0}, ""},
        {"-help", 2, {0}, "default"},
        {"-h", 3, {0}, "default"},
        {"?", 4, {0}, "default"},
        {"-h AdpAllInfo", 3, {0}, "AdpAllInfo"},
        {"-h -pdList -a1", 3, {0}, "-pdList"},
        {"-h -a0", 3, {0}, "-a0"},
        {"? -aALL", 4, {0}, "-aALL"},
    };
    for (const Row& r : rows) {
        Parsed p;
        parseLine(r.line, p);
        ASSERT_TRUE(p.ok) << r.line;
        EXPECT_EQ(r.adapters, p.adapters) << r.line;
        for (const ParsedObject* o : p.objects) {
            EXPECT_EQ(r.code, o->getCommandId()) << r.line;
            const AppVersionParsedObject* v = dynamic_cast<const AppVersionParsedObject*>(o);
            ASSERT_NE(nullptr, v) << r.line;
            EXPECT_STREQ(r.topic, v->getTopic().c_str()) << r.line;
        }
    }
}

TEST(AdapterParsers, ShowSummaryFileOption) {
    // The -f file name is shared by the whole program, so the line without -f comes first.
    struct Row {
        const char* line;
        const char* file;
        uint8_t given;
    } rows[] = {
        {"-ShowSummary -a0", "", 0},
        {"-ShowSummary -f sum.txt -a0", "sum.txt", 1},
    };
    for (const Row& r : rows) {
        Parsed p;
        parseLine(r.line, p);
        ASSERT_TRUE(p.ok) << r.line;
        ASSERT_EQ(1u, p.objects.size());
        // The cast is checked before s is used, because a wrong class would make it nullptr.
        const ShowSummaryPo* s = dynamic_cast<const ShowSummaryPo*>(p.objects[0]);
        ASSERT_NE(nullptr, s);
        EXPECT_STREQ(r.file, s->getFileName().c_str()) << r.line;
        // fileGiven becomes 1 only when -f appears on the line.
        EXPECT_EQ(r.given, s->fileGiven) << r.line;
    }
}

} // namespace
