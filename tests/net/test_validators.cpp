/*
 * Runs the input checks and the text-to-integer conversions over tables of accepted and refused
 * texts. A check returns quietly when the text passes and otherwise raises an AppException that
 * carries the caller's message, so one parameterised test can drive all four text checks through a
 * common function type. The conversions share one parsing rule and differ in how they report a
 * refusal: by a false result, an exception or a default value.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Exceptions.h"
#include "Numbers.h"
#include "Validators.h"

namespace {

using Check = std::function<void(const AnsiString&, const AnsiString&)>;

struct ValidatorCase {
  const char* name;
  Check check;
  AnsiString text;
  bool passes;
};

class ValidatorTable : public ::testing::TestWithParam<ValidatorCase> {};

// The message must come back exactly as given, since it is the caller's own wording. If nothing is
// raised, ADD_FAILURE reports it; an exception of another type isn't caught here and fails the
// test too.
TEST_P(ValidatorTable, PassesOrRaisesTheGivenMessage) {
  const ValidatorCase& c = GetParam();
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

// NotEmpty counts blanks as content, and AlphaNum lets the empty text pass. Integer takes leading
// blanks, a sign and "$" hex within 32 bits, but no trailing blank. Float takes blanks on both
// sides but needs a digit in the number and after an "e", so ".5" passes while "." and "1e" fail.
// Neither number check takes a thousands comma.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValidatorTable,
    ::testing::Values(
        ValidatorCase{"NotEmpty", kNotEmpty, "   ", true}, ValidatorCase{"NotEmpty", kNotEmpty, "", false},
        ValidatorCase{"AlphaNum", kAlphaNum, "", true}, ValidatorCase{"AlphaNum", kAlphaNum, "AB12cd", true},
        ValidatorCase{"AlphaNum", kAlphaNum, "AB-12", false}, ValidatorCase{"AlphaNum", kAlphaNum, "AB 12", false},
        ValidatorCase{"AlphaNum", kAlphaNum, "中国", false},
        ValidatorCase{"Integer", kInteger, " 123", true}, ValidatorCase{"Integer", kInteger, "-45", true},
        ValidatorCase{"Integer", kInteger, "+7", true}, ValidatorCase{"Integer", kInteger, "2147483647", true},
        ValidatorCase{"Integer", kInteger, "-2147483648", true}, ValidatorCase{"Integer", kInteger, "$7FFFFFFF", true},
        ValidatorCase{"Integer", kInteger, "$ff", true}, ValidatorCase{"Integer", kInteger, "123 ", false},
        ValidatorCase{"Integer", kInteger, "", false}, ValidatorCase{"Integer", kInteger, "1.5", false},
        ValidatorCase{"Integer", kInteger, "2147483648", false}, ValidatorCase{"Integer", kInteger, "-2147483649", false},
        ValidatorCase{"Integer", kInteger, "-", false}, ValidatorCase{"Integer", kInteger, "$", false},
        ValidatorCase{"Integer", kInteger, "$1G", false}, ValidatorCase{"Integer", kInteger, "1,000", false},
        ValidatorCase{"Float", kFloat, "12.5 ", true}, ValidatorCase{"Float", kFloat, "-1.5e-3", true},
        ValidatorCase{"Float", kFloat, " 3E+2 ", true}, ValidatorCase{"Float", kFloat, ".5", true}, ValidatorCase{"Float", kFloat, "7", true},
        ValidatorCase{"Float", kFloat, "1,000.5", false}, ValidatorCase{"Float", kFloat, "", false},
        ValidatorCase{"Float", kFloat, "   ", false}, ValidatorCase{"Float", kFloat, "1e", false}, ValidatorCase{"Float", kFloat, ".", false},
        ValidatorCase{"Float", kFloat, "1.2.3", false}, ValidatorCase{"Float", kFloat, "abc", false}));

// The three can stand in one list because they have the same signature.
TEST(Validators, ConditionChecksRaiseOnlyOnFalse) {
  for (auto check : {ThrowIfFalse, CheckInput, CheckValue}) {
    EXPECT_NO_THROW(check(true, "x"));
    EXPECT_THROW(check(false, "x"), AppException);
  }
}

// The exception leaves the try block before CheckInteger runs, so a user sees one message even
// when several inputs are wrong.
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

// Decimal texts must fit a signed int, while hex texts may fill all 32 bits: "$FFFFFFFF" is -1,
// but 2147483648 and the 33-bit "$100000000" are refused. The sign comes before the "$", so "-$10"
// is -16. The smallest int is spelled -2147483647 - 1 because 2147483648 is no int literal.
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
    // 99 is none of the expected values, so it shows below that a refused text leaves the target
    // untouched.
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
