#include <gtest/gtest.h>

#include <functional>

#include "Exceptions.h"
#include "Numbers.h"
#include "Validators.h"

namespace {

using Check = std::function<void(const AnsiString&, const AnsiString&)>;

struct Case {
  const char* name;
  Check check;
  AnsiString text;
  bool passes;
};

class ValidatorTable : public ::testing::TestWithParam<Case> {};

TEST_P(ValidatorTable, PassesOrRaisesTheGivenMessage) {
  const Case& c = GetParam();
  if (c.passes) {
    EXPECT_NO_THROW(c.check(c.text, "msg")) << c.name << " [" << c.text << "]";
    return;
  }
  try {
    c.check(c.text, "请输入正确的数量!");
    ADD_FAILURE() << c.name << " passed [" << c.text << "]";
  } catch (const AppException& e) {
    EXPECT_EQ(e.Message(), "请输入正确的数量!");
  }
}

const Check kNotEmpty = CheckNotEmpty;
const Check kAlphaNum = CheckAlphaNum;
const Check kInteger = CheckInteger;
const Check kFloat = CheckFloat;

INSTANTIATE_TEST_SUITE_P(
    Cases, ValidatorTable,
    ::testing::Values(
        Case{"NotEmpty", kNotEmpty, "   ", true}, Case{"NotEmpty", kNotEmpty, "", false},
        Case{"AlphaNum", kAlphaNum, "", true}, Case{"AlphaNum", kAlphaNum, "AB12cd", true},
        Case{"AlphaNum", kAlphaNum, "AB-12", false}, Case{"AlphaNum", kAlphaNum, "AB 12", false},
        Case{"AlphaNum", kAlphaNum, "中国", false},
        Case{"Integer", kInteger, " 123", true}, Case{"Integer", kInteger, "-45", true},
        Case{"Integer", kInteger, "+7", true}, Case{"Integer", kInteger, "2147483647", true},
        Case{"Integer", kInteger, "-2147483648", true}, Case{"Integer", kInteger, "$7FFFFFFF", true},
        Case{"Integer", kInteger, "$ff", true}, Case{"Integer", kInteger, "123 ", false},
        Case{"Integer", kInteger, "", false}, Case{"Integer", kInteger, "1.5", false},
        Case{"Integer", kInteger, "2147483648", false}, Case{"Integer", kInteger, "-2147483649", false},
        Case{"Integer", kInteger, "-", false}, Case{"Integer", kInteger, "$", false},
        Case{"Integer", kInteger, "$1G", false}, Case{"Integer", kInteger, "1,000", false},
        Case{"Float", kFloat, "12.5 ", true}, Case{"Float", kFloat, "-1.5e-3", true},
        Case{"Float", kFloat, " 3E+2 ", true}, Case{"Float", kFloat, ".5", true}, Case{"Float", kFloat, "7", true},
        Case{"Float", kFloat, "1,000.5", false}, Case{"Float", kFloat, "", false},
        Case{"Float", kFloat, "   ", false}, Case{"Float", kFloat, "1e", false}, Case{"Float", kFloat, ".", false},
        Case{"Float", kFloat, "1.2.3", false}, Case{"Float", kFloat, "abc", false}));

TEST(Validators, ConditionChecksRaiseOnlyOnFalse) {
  for (auto check : {ThrowIfFalse, CheckInput, CheckValue}) {
    EXPECT_NO_THROW(check(true, "x"));
    EXPECT_THROW(check(false, "x"), AppException);
  }
}

TEST(Validators, TheFirstFailingCheckEndsTheRun) {
  AnsiString shown;
  try {
    CheckNotEmpty("", "first");
    CheckInteger("x", "second");
  } catch (const AppException& e) {
    shown = e.Message();
  }
  EXPECT_EQ(shown, "first");
}

}  // namespace

TEST(Numbers, StrToIntFollowsTheClassLibrarysRule) {
  const struct {
    const char* text;
    bool ok;
    int value;
  } cases[] = {
      {"42", true, 42},          {"  -7", true, -7},         {"+0031", true, 31},
      {"$1F", true, 31},         {"$FFFFFFFF", true, -1},    {"-$10", true, -16},
      {"2147483647", true, 2147483647}, {"-2147483648", true, -2147483647 - 1},
      {"2147483648", false, 0},  {"$100000000", false, 0},   {"", false, 0},
      {" ", false, 0},           {"12 ", false, 0},          {"4.5", false, 0},
      {"$", false, 0},           {"0x10", false, 0},         {"-", false, 0},
  };
  for (const auto& c : cases) {
    int v = 99;
    EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
      EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
    } else {
      EXPECT_EQ(v, 99) << c.text;
      EXPECT_THROW(StrToInt(c.text), AppException) << c.text;
      EXPECT_EQ(StrToIntDef(c.text, -5), -5) << c.text;
    }
  }
}
