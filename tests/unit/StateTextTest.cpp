// Texts of the state file: which byte strings JSON can carry as they are, and the hexadecimal
// form that carries the others back to the same bytes.
#include "emulator/StateText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Utf8Row {
    const char* name;
    std::string bytes;
    bool utf8;
};

// Names a failing row by its name instead of its bytes.
void PrintTo(const Utf8Row& row, std::ostream* os) { *os << row.name; }

class StateTextUtf8 : public ::testing::TestWithParam<Utf8Row> {};

// Every row, valid or not, must come back byte for byte through bytesToHex and hexToBytes,
// embedded NUL included.
TEST_P(StateTextUtf8, IsTellsJsonTextFromOtherBytes) {
    const Utf8Row& row = GetParam();
    EXPECT_EQ(row.utf8, emu::isUtf8(row.bytes));
    std::string back;
    ASSERT_TRUE(emu::hexToBytes(emu::bytesToHex(row.bytes), back));
    EXPECT_EQ(row.bytes, back);
}

// The refused rows are a byte no UTF-8 sequence starts with, a lone continuation byte, a cut
// sequence, overlong forms, a surrogate, and a code point past U+10FFFF. The lambda names each
// instance after its row.
INSTANTIATE_TEST_SUITE_P(
    Texts, StateTextUtf8,
    ::testing::Values(Utf8Row{"Empty", "", true}, Utf8Row{"Ascii", "LD 0", true},
                      Utf8Row{"TwoByteForm", "caf\xc3\xa9", true}, Utf8Row{"FourByteForm", "\xf0\x9f\x92\xbe", true},
                      Utf8Row{"Nul", std::string("a\0b", 3), true},
                      Utf8Row{"ErasedRevision", "\xff\xff\xff\xff", false}, Utf8Row{"LoneContinuation", "\x80", false},
                      Utf8Row{"CutShort", "ab\xe2\x82", false}, Utf8Row{"Overlong", "\xc0\xaf", false},
                      Utf8Row{"OverlongThreeBytes", "\xe0\x80\xaf", false}, Utf8Row{"Surrogate", "\xed\xa0\x80", false},
                      Utf8Row{"PastTheLastPlane", "\xf4\x90\x80\x80", false}),
    [](const ::testing::TestParamInfo<Utf8Row>& info) { return std::string(info.param.name); });

// An odd digit count or a non-hex digit fails and leaves the output untouched; digits in either
// case are read.
TEST(StateTextHex, RefusesWhatIsNotWholeBytes) {
    std::string bytes = "kept";
    EXPECT_FALSE(emu::hexToBytes("abc", bytes));
    EXPECT_FALSE(emu::hexToBytes("zz", bytes));
    EXPECT_EQ("kept", bytes);
    EXPECT_TRUE(emu::hexToBytes("FFfe", bytes));
    EXPECT_EQ("\xff\xfe", bytes);
}

} // namespace
