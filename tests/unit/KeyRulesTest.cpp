// The rules a new security key or pass phrase must obey: 8 to 32 characters with a digit, a
// lower-case and an upper-case letter and a special character. Characters outside the printable
// classes count for none, the high bytes included (taken as signed, they fall below every class).
#include "CpMgmt/CmdPro/common/KeyRules.h"
#include "core/CppStr.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct KeyRuleCase {
    const char* name;
    std::string text;
    int accepted;
};

class KeyRules : public ::testing::TestWithParam<KeyRuleCase> {};

TEST_P(KeyRules, AcceptsOnlyKeysWithEveryClass) {
    testing::internal::CaptureStdout();
    int result = checkKeyRules(string(GetParam().text.c_str()), "Security Key");
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(GetParam().accepted, result);
    if (GetParam().accepted)
        EXPECT_EQ("", printed);
    else
        EXPECT_EQ(0u, printed.find("Security Key is case-sensitive.  It must be between eight and thirty-two \n"))
            << printed;
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeyRules,
    ::testing::Values(KeyRuleCase{"seven", "Ab1!cde", 0}, KeyRuleCase{"eight", "Ab1!cdef", 1},
                      KeyRuleCase{"thirtyTwo", "Ab1!" + std::string(28, 'x'), 1},
                      KeyRuleCase{"thirtyThree", "Ab1!" + std::string(29, 'x'), 0},
                      KeyRuleCase{"noDigit", "Abc!cdef", 0}, KeyRuleCase{"noLower", "AB1!CDEF", 0},
                      KeyRuleCase{"noUpper", "ab1!cdef", 0}, KeyRuleCase{"noSpecial", "Ab12cdef", 0},
                      KeyRuleCase{"blankNotSpecial", "Ab1 cdef", 0}, KeyRuleCase{"tabNotSpecial", "Ab1\tcdef", 0},
                      KeyRuleCase{"delNotSpecial",
                                  "Ab1\x7f"
                                  "cdef",
                                  0},
                      KeyRuleCase{"highByteNotSpecial",
                                  "Ab1\xe9"
                                  "cdef",
                                  0},
                      KeyRuleCase{"tildeIsSpecial", "Ab1~cdef", 1}, KeyRuleCase{"braceIsSpecial", "Ab1{cdef", 1},
                      KeyRuleCase{"colonIsSpecial", "Ab1:cdef", 1}),
    [](const ::testing::TestParamInfo<KeyRuleCase>& info) { return std::string(info.param.name); });

} // namespace
