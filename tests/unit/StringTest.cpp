/*
 * Checks the string class of CppStr.h. Construction and copying give separate zero-terminated
 * buffers, and assignment reuses a buffer that is large enough. Appending, substr, find,
 * comparison, copyTo and the index check must match each table. Every test reads its results
 * through c_str() and length().
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

#include "CppStr.h"

// Lets failing assertions show the text instead of bytes.
void PrintTo(const apstring& text, std::ostream* out) { *out << '"' << text.c_str() << '"'; }

TEST(StringTest, ConstructionGivesOwnedZeroTerminatedText) {
    string empty;
    EXPECT_EQ(0, empty.length());
    EXPECT_STREQ("", empty.c_str());

    string text("abc");
    EXPECT_EQ(3, text.length());
    EXPECT_STREQ("abc", text.c_str());

    string copy(text);
    // The copy owns its own buffer: the pointers differ, and writing to the copy leaves the source
    // as it was.
    EXPECT_NE(text.c_str(), copy.c_str());
    copy[0] = 'x';
    EXPECT_STREQ("abc", text.c_str());
    EXPECT_STREQ("xbc", copy.c_str());

    string emptyCopy(empty);
    EXPECT_EQ(0, emptyCopy.length());
    EXPECT_STREQ("", emptyCopy.c_str());
}

TEST(StringTest, AssignmentReusesALargeEnoughBufferAndReplacesASmallOne) {
    string text("abcdef");
    const char* buffer = text.c_str();
    // Six characters of room hold "xy", so the buffer pointer must not change.
    text = "xy";
    EXPECT_EQ(buffer, text.c_str());
    EXPECT_STREQ("xy", text.c_str());
    text = "abcdef";
    EXPECT_EQ(buffer, text.c_str()); // the six-character buffer was kept
    text = "abcdefgh";
    EXPECT_STREQ("abcdefgh", text.c_str());
    EXPECT_EQ(8, text.length());

    text = 'q';
    EXPECT_STREQ("q", text.c_str());
    EXPECT_EQ(1, text.length());

    string other("other");
    text = other;
    EXPECT_STREQ("other", text.c_str());
    const string& itself = text;
    // Assigning a string to itself through a reference must keep its text.
    text = itself;
    EXPECT_STREQ("other", text.c_str());
}

TEST(StringTest, AppendingCopiesTheTailFirst) {
    string text("ab");
    // Appending a string to itself must read the original "ab" before the text grows, giving
    // "abab".
    text += text;
    EXPECT_STREQ("abab", text.c_str());
    EXPECT_EQ(4, text.length());
    text += 'c';
    EXPECT_STREQ("ababc", text.c_str());
    text += string();
    EXPECT_STREQ("ababc", text.c_str());

    EXPECT_EQ(string("abcd"), string("ab") + string("cd"));
    EXPECT_EQ(string("xab"), 'x' + string("ab"));
    EXPECT_EQ(string("abx"), string("ab") + 'x');
    EXPECT_EQ(string("ab.log"), string("ab") + ".log");
}

// A negative position counts as 0, a length past the end is cut, and INT_MAX as a length does not
// overflow. A position at or past the end, or a length of 0 or less, gives empty text.
TEST(StringTest, Substr) {
    struct Case {
        int pos;
        int len;
        const char* expected;
    } const cases[] = {
        {-3, 2, "ab"}, {4, 10, "ef"},          {6, 1, ""}, {2, 0, ""}, {0, 6, "abcdef"}, {1, 3, "bcd"}, {2, -1, ""},
        {7, 2, ""},    {3, 2147483647, "def"},
    };
    const string source("abcdef");
    for (const Case& c : cases) {
        const string part = source.substr(c.pos, c.len);
        EXPECT_STREQ(c.expected, part.c_str()) << "substr(" << c.pos << ", " << c.len << ")";
        EXPECT_EQ(static_cast<int>(strlen(c.expected)), part.length());
    }
}

// An empty pattern is found at 0, even in empty text; a miss, or a pattern longer than the text,
// gives -1.
TEST(StringTest, Find) {
    struct Case {
        const char* text;
        const char* sought;
        int expected;
    } const cases[] = {
        {"abcdef", "", 0},       {"abc", "abcd", -1},  {"abcabc", "ca", 2}, {"abcdef", "ef", 4},
        {"abcdef", "abcdef", 0}, {"abcdef", "eg", -1}, {"", "", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, string(c.text).find(string(c.sought))) << c.text << " / " << c.sought;

    EXPECT_EQ(2, string("abcabc").find('c'));
    EXPECT_EQ(-1, string("abc").find('z'));
    EXPECT_EQ(-1, string().find('z'));
}

// 'A' (0x41) sorts before 'a' (0x61), a prefix sorts before the longer text, and empty text sorts
// first.
TEST(StringTest, ComparisonsAreCaseSensitiveByteComparisons) {
    const string upper("ABC");
    const string lower("abc");
    EXPECT_TRUE(upper < lower);
    EXPECT_FALSE(lower == upper);
    EXPECT_TRUE(lower != upper);
    EXPECT_TRUE(lower > upper);
    EXPECT_TRUE(lower >= upper);
    EXPECT_TRUE(upper <= lower);
    EXPECT_TRUE(lower == string("abc"));
    EXPECT_TRUE(lower <= string("abc"));
    EXPECT_TRUE(lower >= string("abc"));
    EXPECT_FALSE(lower < string("abc"));
    EXPECT_TRUE(string("ab") < string("abc"));
    EXPECT_TRUE(string() < string("a"));
}

// With "abc" and length 3 the terminator lands at buffer[3]. With "ab", which is shorter than 3,
// even buffer[0] stays '#'.
TEST(StringTest, CopyToFillsThenCopiesOnlyWhenTheTextIsLongEnough) {
    char buffer[8];
    memset(buffer, '#', sizeof buffer);
    string("abc").copyTo(buffer, 3, ' ');
    EXPECT_STREQ("abc", buffer);

    memset(buffer, '#', sizeof buffer);
    string("ab").copyTo(buffer, 3, ' ');
    EXPECT_EQ('#', buffer[0]);
}

TEST(StringDeathTest, IndexOutsideTheTextIsAProgrammingError) {
    string text("abc");
    // An index equal to the length already trips the assertion, whose text EXPECT_DEATH matches.
    EXPECT_DEATH(text[3] = 'x', "0 <= k && k < myLength");
}
